// The arithmetic of a RadioGroup's cells: its preferred size and the rectangle of each item for a
// group rectangle, from the cell sizes and the line settings. No toolkit state; the class and the
// tests call these.
#pragma once

#include <cstdint>
#include <vector>

namespace radio_group {

struct Cell {
    int32_t width = 0;
    int32_t height = 0;
};

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Rect&) const = default;
};

struct Lines {
    bool in_menu = false;
    bool vertical = false;
    // Rows of a vertical group, Columns of a horizontal one.
    int per_line = -1;
    // A button style other than the check style.
    bool button_style = false;
    // The gaps on either side of an item in one row of check-style items.
    int gap_left = 0;
    int gap_right = 0;
    bool stretch_horizontal = false;
    bool stretch_vertical = false;
};

// Items per line: below 1, or at least the count, puts every item in one line.
int per_line(const Lines& lines, int count);
// Whether every visible item gets the largest cell.
bool uniform_cells(const Lines& lines, int count);
// The preferred size for the visible cells (hidden items have 0 x 0 cells); 0 x 0 without items.
Cell preferred_size(const Lines& lines, const std::vector<Cell>& cells, const std::vector<bool>& visible);
// One rectangle per item for a width x height group; hidden items keep 0,0 and their cell size.
std::vector<Rect> item_rects(const Lines& lines, const std::vector<Cell>& cells, const std::vector<bool>& visible,
                             int width, int height);

} // namespace radio_group
