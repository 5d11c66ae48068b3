/*
 * Works out a radio group's preferred size and one rectangle per item from plain numbers. Visible
 * items are dealt into lines: per_line gives the length of a line and LineCount the number of
 * lines, and since preferred_size and item_rects both divide this way, they agree on the grid.
 * Hidden items must arrive with 0 x 0 cells, because item_rects adds up widths without looking at
 * the visibility flags.
 */
#include "ui/menus/radio_group_layout.h"

#include <algorithm>

namespace radio_group {

namespace {

int VisibleCount(const std::vector<bool>& visible) {
    return int(std::count(visible.begin(), visible.end(), true));
}

// Lines of g items holding n; no items hold no lines.
int LineCount(int n, int g) {
    // Rounds up: 5 items in lines of 2 give (5 + 2 - 1) / 2 = 3 lines, the last one short. The
    // test of g also keeps the division away from zero.
    return n <= 0 || g <= 0 ? 0 : (n + g - 1) / g;
}

} // namespace

int per_line(const Lines& lines, int count) {
    if (lines.in_menu) {
        return count;
    }
    return lines.per_line < 1 || lines.per_line >= count ? count : lines.per_line;
}

bool uniform_cells(const Lines& lines, int count) {
    return lines.in_menu || lines.vertical || per_line(lines, count) < count || lines.button_style;
}

Cell preferred_size(const Lines& lines, const std::vector<Cell>& cells, const std::vector<bool>& visible) {
    const int n = VisibleCount(visible);
    if (n == 0) {
        return {};
    }
    const int b = per_line(lines, n);
    const int count = LineCount(n, b);
    int max_w = 0;
    int max_h = 0;
    int64_t sum_w = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i < visible.size() && visible[i]) {
            max_w = std::max(max_w, cells[i].width);
            max_h = std::max(max_h, cells[i].height);
            sum_w += cells[i].width;
        }
    }
    if (lines.in_menu || lines.vertical) {
        // A line of a vertical group is a column, so 5 items with 2 per line take 3 columns and 2
        // rows.
        return {count * max_w, b * max_h};
    }
    if (uniform_cells(lines, n)) {
        return {b * max_w, count * max_h};
    }
    // Gaps lie between neighbours, not at the ends: 3 items with gaps 2 and 3 add 2 * 5 = 10.
    const int gaps = n >= 2 ? (n - 1) * (lines.gap_left + lines.gap_right) : 0;
    return {int32_t(std::min<int64_t>(sum_w + gaps, INT32_MAX)), max_h};
}

std::vector<Rect> item_rects(const Lines& lines, const std::vector<Cell>& cells, const std::vector<bool>& visible,
                             int width, int height) {
    std::vector<Rect> rects(cells.size());
    const int nvis = VisibleCount(visible);
    Cell cell;
    int64_t sum_w = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        rects[i].width = lines.in_menu ? width : cells[i].width;
        rects[i].height = cells[i].height;
        sum_w += cells[i].width;
        // The first cell with a real size stands for the whole grid; hidden 0 x 0 cells are passed
        // over.
        if (cell.width == 0 && cells[i].width > 0 && cells[i].height > 0) {
            cell = cells[i];
        }
    }
    if (nvis == 0) {
        return rects;
    }
    const int g = per_line(lines, nvis);
    const int count = LineCount(nvis, g);
    const auto shown = [&](size_t i) { return i < visible.size() && visible[i]; };
    if (!lines.in_menu && !lines.vertical) {
        int per = 0;
        int rem = 0;
        int gap = 0;
        if (g > 1) {
            const bool one_row_of_checks = !(g < nvis || lines.button_style);
            gap = one_row_of_checks ? lines.gap_left + lines.gap_right : 0;
            const int64_t natural = one_row_of_checks ? sum_w + int64_t(nvis - 1) * gap : int64_t(g) * cell.width;
            const int64_t extra = width - natural;
            // Spare width goes to the items of a row, the odd pixels to the first ones: 3 buttons
            // of 30 in a width of 100 leave 10, so per is 3, rem is 1 and the slots are 34, 33 and
            // 33.
            per = int(extra / g);
            rem = int(extra % g);
        }
        int row_h = height;
        int leftover = 0;
        if (count >= 2) {
            row_h = cell.height + (height - count * cell.height) / count;
            // Pixels that do not divide go to the top rows: height 50 with 3 rows of 15 gives
            // row_h 16 and leftover 2, so the rows are 17, 17 and 16.
            leftover = height - row_h * count;
        }
        int k = 0;
        int row = 0;
        int x = 0;
        int y = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!shown(i)) {
                continue;
            }
            if (k == g) {
                // Uses the height of the row just finished, so it must run before row is advanced.
                y += row_h + (row < leftover ? 1 : 0);
                ++row;
                k = 0;
                x = 0;
            }
            const int own = cells[i].width + per + (k < rem ? 1 : 0);
            rects[i].x = x;
            rects[i].y = y;
            if (lines.stretch_horizontal) {
                // Without stretching the item keeps its cell size at the top left of its slot.
                rects[i].width = own;
            }
            if (lines.stretch_vertical) {
                rects[i].height = row_h + (row < leftover ? 1 : 0);
            }
            x += own + gap;
            ++k;
        }
        return rects;
    }
    int row_h = cell.height;
    int leftover_rows = 0;
    if (g > 1) {
        // Here g counts the rows of a column, so spare height is shared down the column; a single
        // row keeps the cell's height.
        row_h = cell.height + (height - g * cell.height) / g;
        leftover_rows = height - row_h * g;
    }
    int col_w = width;
    int leftover_cols = 0;
    if (count >= 2) {
        col_w = cell.width + (width - count * cell.width) / count;
        leftover_cols = width - col_w * count;
    }
    int k = 0;
    int column = 0;
    int x = 0;
    int y = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!shown(i)) {
            continue;
        }
        if (k == g) {
            x += col_w + (column < leftover_cols ? 1 : 0);
            ++column;
            k = 0;
            y = 0;
        }
        const int slot_h = row_h + (k < leftover_rows ? 1 : 0);
        rects[i].x = x;
        rects[i].y = y;
        if (lines.stretch_horizontal) {
            rects[i].width = col_w + (column < leftover_cols ? 1 : 0);
        }
        if (lines.stretch_vertical) {
            rects[i].height = slot_h;
        }
        y += slot_h;
        ++k;
    }
    return rects;
}

} // namespace radio_group
