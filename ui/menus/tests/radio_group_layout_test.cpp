// The cell arithmetic of a radio group: preferred sizes and item rectangles for the line settings.
#include "ui/menus/radio_group_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using radio_group::Cell;
using radio_group::Lines;
using radio_group::Rect;

// Calls preferred_size and item_rects directly, with no toolkit running, and compares the results
// with numbers worked out by hand. Both functions take the line settings, the cells and a
// visibility flag per cell, so the two vectors run in parallel. The first test checks total sizes;
// the other two turn cells and a given area into rectangles, one per item, with hidden items
// keeping their index.
TEST(RadioGroupLayout, PreferredSizeFollowsTheLines) {
    struct Case {
        const char* what;
        Lines lines;
        std::vector<Cell> cells;
        std::vector<bool> visible;
        Cell size;
    };
    Lines one_row;
    one_row.gap_left = 2;
    one_row.gap_right = 3;
    Lines two_columns;
    two_columns.per_line = 2;
    Lines vertical;
    vertical.vertical = true;
    vertical.per_line = 2;
    // Five items at two per row need three rows (2 + 2 + 1), so 3 x 20 = 60 high and 2 x 50 = 100
    // wide. The vertical group swaps the directions: three items at two per column make two
    // columns, 100 wide and 2 x 20 = 40 high.
    const Case cases[] = {
        {"three labels in a row: their widths and two gaps of 5", one_row, {{30, 16}, {40, 16}, {50, 16}},
         {true, true, true}, {130, 16}},
        {"a hidden item takes no width and no gap", one_row, {{30, 16}, {0, 0}, {50, 16}}, {true, false, true},
         {85, 16}},
        {"Columns 2 with five items: three rows of the largest cell", two_columns,
         {{50, 20}, {50, 20}, {50, 20}, {50, 20}, {50, 20}}, {true, true, true, true, true}, {100, 60}},
        {"Rows 2 of a vertical group: columns side by side", vertical, {{50, 20}, {50, 20}, {50, 20}},
         {true, true, true}, {100, 40}},
        {"no items give nothing", one_row, {}, {}, {0, 0}},
        {"only hidden items give nothing", two_columns, {{0, 0}}, {false}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Cell size = radio_group::preferred_size(c.lines, c.cells, c.visible);
        EXPECT_EQ(size.width, c.size.width) << c.what;
        EXPECT_EQ(size.height, c.size.height) << c.what;
    }
}

TEST(RadioGroupLayout, RectanglesFillRowsAndSpreadTheExtraWidth) {
    Lines lines;
    lines.per_line = 2;
    lines.stretch_horizontal = true;
    const std::vector<Cell> cells(5, Cell{50, 20});
    const std::vector<bool> visible(5, true);
    // 103 pixels for two columns of 50: 1 and 2 extra, the first column one pixel wider.
    const std::vector<Rect> rects = radio_group::item_rects(lines, cells, visible, 103, 60);
    // The lone fifth item keeps the width of its column, 52, and does not spread over the 103
    // pixels.
    const std::vector<Rect> expected = {{0, 0, 52, 20}, {52, 0, 51, 20}, {0, 20, 52, 20}, {52, 20, 51, 20},
                                        {0, 40, 52, 20}};
    EXPECT_EQ(rects, expected);
}

TEST(RadioGroupLayout, AHiddenItemClosesItsGap) {
    Lines lines;
    lines.vertical = true;
    const std::vector<Cell> cells = {{40, 18}, {0, 0}, {40, 18}};
    const std::vector<Rect> rects = radio_group::item_rects(lines, cells, {true, false, true}, 40, 36);
    EXPECT_EQ(rects[0], (Rect{0, 0, 40, 18}));
    EXPECT_EQ(rects[1], (Rect{0, 0, 0, 0}));
    EXPECT_EQ(rects[2], (Rect{0, 18, 40, 18}));
}

} // namespace
