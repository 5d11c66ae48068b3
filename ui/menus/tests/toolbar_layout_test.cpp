// The geometry arithmetic of a tool bar: balanced wraps, common cells, slack, the single line with its
// chevron and the single line's minimum.
#include "ui/menus/toolbar_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using toolbar_layout::Item;
using toolbar_layout::Margins;
using toolbar_layout::Rect;
using toolbar_layout::Size;

// The split written as "10 20 | 30": lines in order, an empty line as "empty".
std::string Lines(const std::vector<int32_t>& lengths, const toolbar_layout::Wrap& wrap) {
    // A length of 0 is written as "0" while a line without items becomes "empty", so a line of
    // hidden items can be told from one that got nothing.
    std::string out;
    for (int line = 0; line < wrap.lines; ++line) {
        std::string words;
        for (size_t i = 0; i < lengths.size(); ++i) {
            if (wrap.line_of[i] == line) {
                words += (words.empty() ? "" : " ") + std::to_string(lengths[i]);
            }
        }
        out += (line == 0 ? "" : " | ") + (words.empty() ? std::string("empty") : words);
    }
    return out;
}

TEST(ToolBarLayout, BalancedWrapKeepsTheNarrowestSplitOfAtMostRowsLines) {
    struct Case {
        std::vector<int32_t> lengths;
        int rows;
        const char* lines;
        int32_t width;
    };
    // The width is the sum of the longest line: "50 | 10 10 10 10" has lines of 50 and 40, hence
    // 50. An empty line still counts as one of the lines, as the row with 4 shows.
    const Case cases[] = {
        {{10, 20, 30, 40, 50}, 2, "10 20 30 40 | 50", 100},
        {{10, 20, 30, 40, 50}, 3, "10 20 30 | 40 | 50", 60},
        {{30, 30, 30, 30}, 2, "30 30 | 30 30", 60},
        {{50, 10, 10, 10, 10}, 2, "50 | 10 10 10 10", 50},
        {{50, 30, 10, 20}, 4, "empty | 50 | 30 | 10 20", 50},
        {{10, 200, 30}, 1, "10 200 30", 240},
    };
    for (const Case& c : cases) {
        const toolbar_layout::Wrap wrap = toolbar_layout::balanced_wrap(c.lengths, c.rows);
        EXPECT_EQ(Lines(c.lengths, wrap), c.lines) << "Rows " << c.rows;
        EXPECT_EQ(wrap.longest, c.width) << c.lines;
    }
}

TEST(ToolBarLayout, TheHeightOfAWrapAddsTheTallestCellOfEachNonEmptyLine) {
    const std::vector<int32_t> widths = {50, 30, 10, 20};
    const toolbar_layout::Wrap wrap = toolbar_layout::balanced_wrap(widths, 4);
    ASSERT_EQ(Lines(widths, wrap), "empty | 50 | 30 | 10 20");
    // Heights are indexed like the widths. The 50 wide cell gives 20, the 30 wide one 24 and the
    // last line max(18, 30) = 30, together 74; the empty first line adds nothing.
    EXPECT_EQ(toolbar_layout::cross_size(wrap, {20, 24, 18, 30}), 20 + 24 + 30);
}

TEST(ToolBarLayout, LinesEndingInEmptyCellsStillEndTheWrap) {
    // Hidden items have length 0: a line of them gives no reduction and the re-flow can repeat itself;
    // a lone item pushed onto the second line gives the same split again and again.
    struct Case {
        std::vector<int32_t> lengths;
        int rows;
        int32_t width;
    };
    const Case cases[] = {
        {{30, 0, 0, 30, 0, 30}, 2, 60},     {{0, 0, 0, 0}, 3, 0}, {{40, 0, 40, 0}, 2, 40},
        {{25, 25, 0, 25, 25, 0, 0}, 3, 50}, {{40}, 3, 40},
    };
    for (const Case& c : cases) {
        const toolbar_layout::Wrap wrap = toolbar_layout::balanced_wrap(c.lengths, c.rows);
        // The split itself is not pinned here, only its longest line and the upper bound on the
        // number of lines.
        EXPECT_EQ(wrap.longest, c.width) << Lines(c.lengths, wrap);
        EXPECT_LE(wrap.lines, c.rows) << Lines(c.lengths, wrap);
    }
}

TEST(ToolBarLayout, CommonCellsShareTheAvailableSize) {
    struct Case {
        const char* what;
        bool vertical;
        int32_t largest_width, largest_height, width, height, max_width, max_height;
        int shown;
        toolbar_layout::Cells cells;
    };
    // The first row can be followed like this: 50 / 20 gives 2 rows, five items in 2 rows need 3
    // columns, and 100 / 3 is 33 wide. With a limit of 20 that is too wide, so there are 100 / 20
    // = 5 columns. Cells 30 high leave one row, whose four columns of 25 are narrower than the
    // largest item. Vertical swaps the roles: 70 / 30 = 2 columns, hence 3 rows of 90 / 3 = 30.
    const Case cases[] = {
        {"five items on 100 x 50, cells 30 x 20: 2 rows of 3",
         false,
         30,
         20,
         100,
         50,
         0,
         0,
         5,
         {2, 3, 33, 20}},
        {"a _MaxWidth of 20 gives 5 columns of 20", false, 30, 20, 100, 50, 20, 0, 5, {2, 5, 20, 20}},
        {"cells taller than half the height stay one row", false, 30, 30, 100, 50, 0, 0, 4, {1, 4, 25, 30}},
        {"no cell height gives one row, not a division by zero",
         false,
         30,
         0,
         100,
         50,
         0,
         0,
         2,
         {1, 2, 50, 0}},
        {"vertical: columns from the width, rows share the height",
         true,
         30,
         20,
         70,
         90,
         0,
         0,
         5,
         {3, 2, 30, 30}},
    };
    for (const Case& c : cases) {
        const toolbar_layout::Cells cells =
            toolbar_layout::common_cells(c.vertical, c.largest_width, c.largest_height, c.width, c.height,
                                         c.max_width, c.max_height, c.shown);
        EXPECT_EQ(cells.rows, c.cells.rows) << c.what;
        EXPECT_EQ(cells.columns, c.cells.columns) << c.what;
        EXPECT_EQ(cells.width, c.cells.width) << c.what;
        EXPECT_EQ(cells.height, c.cells.height) << c.what;
    }
    // An item with offsets 2 and 2 in a common cell of 33.
    EXPECT_EQ(toolbar_layout::common_cells(false, 30, 20, 100, 50, 0, 0, 5).width - 2 - 2, 29);
}

TEST(ToolBarLayout, SlackGoesToEveryLineTheLastTakingTheRest) {
    // The shares add up to the slack exactly: 41 / 2 is 20, and the pixel left over goes to the
    // last line. Zero lines give an empty result.
    EXPECT_EQ(toolbar_layout::share_slack(41, 2), (std::vector<int32_t>{20, 21}));
    EXPECT_EQ(toolbar_layout::share_slack(10, 3), (std::vector<int32_t>{3, 3, 4}));
    EXPECT_TRUE(toolbar_layout::share_slack(10, 0).empty());
    // Two lines of 20 in 81 pixels: the second line starts 20 + 20 lower and is 20 + 21 high.
    Item item;
    item.width = 40;
    item.height = 20;
    item.attach_top = item.attach_bottom = false;
    // 60 is too narrow for 40 + 40, so each item gets a line of 20. That leaves 81 - 40 = 41 to
    // share as 20 and 21, for lines of 40 and 41. The second item sits (41 - 20) / 2 = 10 below
    // its line's start at 40.
    const toolbar_layout::Flow flow = toolbar_layout::flow({item, item}, false, true, 60, 81, true);
    EXPECT_EQ(flow.line_sizes, (std::vector<int32_t>{40, 41}));
    EXPECT_EQ(flow.rects[1], (Rect{0, 40 + 10, 40, 20})) << "centred in its 41 pixel line";
    EXPECT_EQ(flow.used_height, 40) << "the used size is taken before the slack";
}

TEST(ToolBarLayout, FlowWrapsAndAlignsByAttachments) {
    // The variants below only take attachments away, so they rely on an Item being attached at top
    // and bottom by default. Offsets of 1 on both sides turn a width of 30 into a cell of 32.
    Item plain;
    plain.width = 30;
    plain.height = 10;
    plain.left = plain.right = 1;
    Item top = plain;
    top.attach_bottom = false;
    Item bottom = plain;
    bottom.attach_top = false;
    Item centred = plain;
    centred.attach_top = centred.attach_bottom = false;
    Item tall = plain;
    tall.height = 20;
    Item hidden;
    hidden.shown = false;
    // Tall, top and bottom fill 3 * 32 = 96 of the 100; a fourth cell would end at 128, so centred
    // and plain go to a second line. The hidden item keeps its entry in rects, so indexes match
    // the input.
    const toolbar_layout::Flow flow =
        toolbar_layout::flow({tall, top, hidden, bottom, centred, plain}, false, true, 100, 0, false);
    struct Case {
        const char* what;
        size_t index;
        Rect rect;
    } cases[] = {
        {"the tall item sets the first line's height", 0, {1, 0, 30, 20}},
        {"attached at the top only: the line's top", 1, {33, 0, 30, 10}},
        {"a hidden item takes no room", 2, {0, 0, 0, 0}},
        {"attached at the bottom only: the line's bottom", 3, {65, 10, 30, 10}},
        {"the fourth cell of 32 wraps; centred in its line", 4, {1, 20, 30, 10}},
        {"attached at both: stretched to the line", 5, {33, 20, 30, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flow.rects[c.index], c.rect) << c.what;
    }
    EXPECT_EQ(flow.used_width, 96);
    EXPECT_EQ(flow.used_height, 30);
}

TEST(ToolBarLayout, TheSingleLineHidesWhatDoesNotFitBehindTheChevron) {
    Item item;
    item.width = 40;
    item.height = 20;
    const std::vector<Item> items(3, item);
    struct Case {
        int32_t width;
        int first_obscured;
        bool chevron;
        int32_t chevron_x;
    };
    // Three items need 120, and at exactly 120 they fit without a chevron. At 100 the chevron
    // takes 12, the 88 left hold two items of 40, and item 2 is the first obscured. At 50 only 38
    // are left, so even item 0 goes. -1 stands for none obscured.
    const Case cases[] = {
        {100, 2, true, 88}, {90, 1, true, 78}, {130, -1, false, 0}, {120, -1, false, 0}, {50, 0, true, 38},
    };
    for (const Case& c : cases) {
        const toolbar_layout::SingleLine line =
            toolbar_layout::single_line(items, false, c.width, 20, 12, 20, Margins{}, 0, 0);
        EXPECT_EQ(line.first_obscured, c.first_obscured) << "width " << c.width;
        EXPECT_EQ(line.chevron, c.chevron) << "width " << c.width;
        if (c.chevron) {
            EXPECT_EQ(line.chevron_rect, (Rect{c.chevron_x, 0, 12, 20})) << "width " << c.width;
            for (int i = c.first_obscured; i < 3; ++i) {
                EXPECT_EQ(line.rects[size_t(i)].x, c.width)
                    << "item " << i << " moved out at width " << c.width;
                EXPECT_EQ(line.rects[size_t(i)].y, 20);
            }
        }
    }
}

TEST(ToolBarLayout, AVerticalSingleLinePutsTheChevronAtTheBottom) {
    Item item;
    item.width = 20;
    item.height = 30;
    // The three items need 90 of the 70 there are. Less 10 for the chevron, 60 remain, which two
    // items of 30 fill exactly, so the chevron starts right below them.
    const toolbar_layout::SingleLine line =
        toolbar_layout::single_line({item, item, item}, true, 24, 70, 24, 10, Margins{}, 0, 0);
    EXPECT_EQ(line.first_obscured, 2);
    EXPECT_EQ(line.rects[0], (Rect{0, 0, 24, 30})) << "attached left and right: as wide as the bar";
    EXPECT_EQ(line.chevron_rect, (Rect{0, 60, 24, 10}));
}

TEST(ToolBarLayout, TheSingleLineMinimumCountsTheFirstItemsAndTheChevron) {
    Item a;
    a.width = 40;
    a.height = 20;
    Item b = a;
    b.width = 30;
    b.height = 24;
    Item c = a;
    c.width = 50;
    Item hidden;
    hidden.shown = false;
    const std::vector<Item> items = {a, hidden, b, c};
    struct Case {
        int min_visible;
        Size minimum;
    };
    // For 2 the width is 40 + 30 + 12 for the chevron = 82; the hidden item is skipped, not
    // counted. 3 covers all shown items, so no chevron is added: 40 + 30 + 50 = 120. The height
    // stays 24 even for 0, so b's height counts although b itself is not among the visible ones.
    const Case cases[] = {{2, {82, 24}}, {3, {120, 24}}, {0, {12, 24}}};
    for (const Case& row : cases) {
        EXPECT_EQ(toolbar_layout::single_line_minimum(items, false, row.min_visible, Size{12, 16}),
                  row.minimum)
            << "MinVisibleItems " << row.min_visible;
    }
}

} // namespace
