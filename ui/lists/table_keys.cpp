// The Table's geometry between positions and pixels (rectangles, hit tests, visible ranges, steps over
// hidden rows and columns), its scrolling by lines, pages, ends, wheel and into view, and the keyboard
// navigation of the focus cell.
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/table.h"

#include <algorithm>
#include <cstdarg>
#include <unordered_map>
#include <vector>

namespace table {

namespace a = uiattr;

namespace {

// A column that is hidden, out of range or without a stored width counts as 0 pixels, so the loops
// below can add up widths over a run of columns without testing each one.
int FineWidth(DBHandle table, int column) {
    return column >= 0 && column < Count(table, k_FineColumnWidths) && ColumnVisible(table, column)
               ? Ints(table, k_FineColumnWidths)[column]
               : 0;
}

// The code sits in bits 16 to 23, the same bits that hold the special key in table_key_navigation,
// so 10u << 16 comes back as 10.
int ScrollCode(uint32_t code) {
    return int((code >> 16) & 0xFF);
}

// The visible column nearest before (or at) the index, -1 for none.
int VisibleColumnAtOrBefore(DBHandle table, int column) {
    // An index past the end starts at the last column, and a negative one skips the loop and gives
    // -1.
    for (int c = std::min(column, Columns(table) - 1); c >= 0; --c) {
        if (ColumnVisible(table, c)) {
            return c;
        }
    }
    return -1;
}

} // namespace

int table_locked_rows(DBHandle table) {
    // A lock counts only while at least one row is left to scroll: with 5 rows, a value of 4 locks
    // four rows, but 5 or more locks none.
    const int locked = Int(table, a::kLockedRows);
    return locked > 0 && locked < Rows(table) ? locked : 0;
}

int table_locked_columns(DBHandle table) {
    const int locked = Int(table, a::kLockedColumns);
    return locked > 0 && locked < Columns(table) ? locked : 0;
}

// Walks from start until it has passed the given number of shown items, and stays on the last one
// found when the end comes first. With item 2 hidden, start 1 and one step give 3. An empty Table
// gives -1. With 0 steps a shown start is returned as it is, and a hidden one gives way to the
// nearest shown item at a lower index.
int table_step_visible(DBHandle table, int visibility_attribute, int start, int steps) {
    const int count = visibility_attribute == a::k_RowVisibilities ? Rows(table) : Columns(table);
    if (count == 0) {
        return -1;
    }
    const auto visible = [&](int i) {
        return visibility_attribute == a::k_RowVisibilities ? RowVisible(table, i) : ColumnVisible(table, i);
    };
    int at = std::clamp(start, 0, count - 1);
    int last = visible(at) ? at : -1;
    const int direction = steps < 0 ? -1 : 1;
    int left = std::abs(steps);
    for (int i = at + direction; left > 0 && i >= 0 && i < count; i += direction) {
        if (visible(i)) {
            last = i;
            --left;
        }
    }
    if (last < 0) {
        // The start was hidden and nothing was found that way: the nearest shown one the other way.
        for (int i = at; i >= 0 && i < count; i -= direction) {
            if (visible(i)) {
                return i;
            }
        }
        // Nothing shown was found in either direction, so the clamped start itself is returned;
        // the caller can therefore receive a hidden index, but not one out of range.
        return at;
    }
    return last;
}

namespace {

// The count of shown rows before each row, kept per Table while its visibilities stay the same array,
// so that the geometry of a large Table does not walk all its rows at every step. Main thread only.
struct ShownRows {
    // Kept only to be compared with the current array address; the flags are not read through this
    // pointer later.
    const void* flags = nullptr;
    // This and the row count start at -1, which no real count equals, so a new entry is filled at
    // its first use.
    int flag_count = -1;
    int rows = -1;
    // With no row hidden, the n-th shown row is row n, and NthShownRow can skip its search.
    bool all = true;
    std::vector<int32_t> before; // before[r]: shown rows among rows 0 .. r-1
};

std::unordered_map<DBHandle, ShownRows>& ShownRowCache() {
    static std::unordered_map<DBHandle, ShownRows> cache;
    return cache;
}

// Rebuilds the counts when the flag array, its length or the row count differs from the last call.
// The reference points into the cache: it lasts until ForgetShownRows erases the entry, and
// another call for the same Table may refill it in place.
const ShownRows& ShownOf(DBHandle table) {
    const int rows = Rows(table);
    const int flag_count = Count(table, a::k_RowVisibilities);
    const int32_t* flags = Ints(table, a::k_RowVisibilities);
    ShownRows& entry = ShownRowCache()[table];
    if (entry.flags != flags || entry.flag_count != flag_count || entry.rows != rows) {
        entry.flags = flags;
        entry.flag_count = flag_count;
        entry.rows = rows;
        // One entry more than there are rows, so that the last one holds the total of shown rows
        // and the entry for row 0 exists even in an empty Table.
        entry.before.assign(size_t(rows) + 1, 0);
        for (int r = 0; r < rows; ++r) {
            // Rows beyond the end of the flag array count as shown. Flags 1, 0, 1 with four rows
            // give the counts 0, 1, 1, 2, 3.
            entry.before[size_t(r) + 1] = entry.before[size_t(r)] + (r >= flag_count || flags[r] != 0 ? 1 : 0);
        }
        entry.all = entry.before[size_t(rows)] == rows;
    }
    return entry;
}

// The row that is the n-th shown one (from 0), -1 past the last.
int NthShownRow(DBHandle table, int n) {
    const ShownRows& shown = ShownOf(table);
    if (n < 0 || n >= shown.before[size_t(shown.rows)]) {
        return -1;
    }
    if (shown.all) {
        return n;
    }
    // The counts never fall, so a binary search works. The first count above n stands just after
    // the wanted row: in 0, 1, 1, 2, 3 with n = 1 that is index 3, hence row 2, and the hidden row
    // 1 is passed over.
    const auto at = std::upper_bound(shown.before.begin(), shown.before.end(), n);
    return int(at - shown.before.begin()) - 1;
}

} // namespace

// ShownOf compares only the array address and the two counts, so flags changed within the same
// array go unnoticed until the entry is dropped here.
void ForgetShownRows(DBHandle table) {
    ShownRowCache().erase(table);
}

// Counts the shown rows among the first `rows` rows, or in the whole Table when `rows` is
// negative. Given a row index, the result is that row's number among the shown rows, which is how
// the other methods use it.
int table_visible_row_count(DBHandle table, int rows) {
    const ShownRows& shown = ShownOf(table);
    const int n = rows < 0 ? shown.rows : std::min(rows, shown.rows);
    return shown.before[size_t(n)];
}

void table_visible_rows(DBHandle table, int* first, int* last) {
    // Rounded up so that a row cut off at the bottom still counts: a height of 95 with rows of 20
    // gives 5. RowHeight must not be 0 here.
    const int fit = (std::max(0, Int(table, a::k_TopPos)) + RowHeight(table) - 1) / RowHeight(table);
    // k_VertScroll counts shown rows, not pixels, so it can be added to the number of shown locked
    // rows. k_HorzScroll, in contrast, is in pixels.
    const int start = table_visible_row_count(table, table_locked_rows(table)) + Int(table, a::k_VertScroll);
    *first = fit > 0 ? NthShownRow(table, start) : -1;
    if (*first < 0) {
        *last = -1;
        return;
    }
    // Still a number among the shown rows, cut to the last one there is; the next line turns it
    // into a row index.
    const int end = std::min(start + fit, table_visible_row_count(table, -1)) - 1;
    *last = NthShownRow(table, end);
}

// Lays the columns after the locked ones side by side from x = 0 and reports the first and last
// that overlap the scrolled window, partly covered ones included. Both results are -1 when none
// does.
void table_visible_columns(DBHandle table, int* first, int* last) {
    const int columns = std::min(Columns(table), Count(table, k_FineColumnWidths));
    const int scroll = Int(table, a::k_HorzScroll);
    const int end = scroll + std::max(0, Int(table, a::k_LeftPos));
    *first = -1;
    *last = -1;
    int x = 0;
    for (int c = table_locked_columns(table); c < columns; ++c) {
        const int width = FineWidth(table, c);
        // A hidden column has no width, but its position may still lie inside the window; without
        // this test it could be reported as the first or last column in view.
        if (width <= 0 && !ColumnVisible(table, c)) {
            continue;
        }
        // With scroll 30, an area of 100 and widths 40, 50 and 60, the window is 30 to 130, and
        // the columns at 0 to 40, 40 to 90 and 90 to 150 all overlap it.
        if (x + width > scroll && x < end) {
            if (*first < 0) {
                *first = c;
            }
            *last = c;
        }
        x += width;
    }
}

// Takes a cell index (row * columns + column) or a header index marked by a flag bit, and finds x
// from the column and y from the row independently. With `relative` the area's origin and the
// shadow are left out for those two. Returns -1 for a negative position and leaves the rectangle
// untouched.
int table_item_rect(DBHandle table, int32_t position, bool relative, ui_krn_rect* rect) {
    Areas areas{};
    ComputeAreas(table, std::max(0, Int(table, a::k_Width)), std::max(0, Int(table, a::k_Height)), &areas);
    const int columns = Columns(table);
    if (Count(table, k_FineColumnWidths) == 0 || columns == 0) {
        *rect = areas.cells[0];
        return 0;
    }
    int row = -1;
    int column = -1;
    // The sign is tested first because a negative number has its high bits set and could pass for
    // a header.
    if (position >= 0 && (position & kRowHeader) != 0) {
        row = position & kHeaderMask;
    } else if (position >= 0 && (position & kColumnHeader) != 0) {
        column = position & kHeaderMask;
    } else if (position >= 0) {
        // With 4 columns, position 9 is row 2, column 1.
        row = position / columns;
        column = position % columns;
    } else {
        return -1;
    }
    const int locked_columns = table_locked_columns(table);
    const int locked_rows = table_locked_rows(table);
    const int shadow = Int(table, k_ListInnerShadow);
    ui_krn_rect out{0, 0, 0, 0};
    if (column >= 0) {
        const bool locked = column < locked_columns;
        const ui_krn_rect& area = areas.cells[locked ? 2 : 0];
        int x = relative ? 0 : area.x + shadow;
        for (int c = locked ? 0 : locked_columns; c < column; ++c) {
            x += FineWidth(table, c);
        }
        // Locked columns keep their place; the others move left by the scroll, and x may lie
        // outside the area.
        out.x = locked ? x : x - Int(table, a::k_HorzScroll);
        out.width = FineWidth(table, column);
    }
    if (row >= 0) {
        const bool locked = row < locked_rows;
        const ui_krn_rect& area = areas.cells[locked ? 1 : 0];
        const int skipped = locked ? 0 : locked_rows;
        // Only shown rows take up height. With 2 locked rows, nothing hidden and a scroll of 3,
        // row 7 has 5 rows before it in its area and is placed 2 row heights below the top.
        const int before = table_visible_row_count(table, row) - table_visible_row_count(table, skipped);
        out.y = (relative ? 0 : area.y + shadow) +
                RowHeight(table) * (before - (locked ? 0 : Int(table, a::k_VertScroll)));
        out.height = RowHeight(table);
    }
    // A row header has no column, so its horizontal extent is taken from the header area; the next
    // block does the same vertically for a column header.
    if (column < 0) {
        out.x = areas.row_header[0].x;
        out.width = areas.row_header[0].width;
    }
    if (row < 0) {
        out.y = areas.column_header[0].y;
        out.height = areas.column_header[0].height;
    }
    *rect = out;
    return 0;
}

// Expects x measured from inside the shadow. With `exact`, a point outside the columns in view
// gives -1; without it, the nearest usable column is returned. `left` may be null and is written
// only when a column is actually hit.
int table_column_at_x(DBHandle table, int x, int* left, bool exact) {
    const int columns = std::min(Columns(table), Count(table, k_FineColumnWidths));
    if (columns == 0) {
        return -1;
    }
    const int locked_width = Int(table, k_LockedColumnWidth);
    const int scroll = Int(table, a::k_HorzScroll);
    const bool in_locked = locked_width > 0 && x >= 0 && x < locked_width;
    int first = 0;
    int last = table_locked_columns(table) - 1;
    int relative = x;
    int position = x;
    int origin = 0;
    int area = locked_width;
    if (!in_locked) {
        table_visible_columns(table, &first, &last);
        if (first < 0) {
            return -1;
        }
        // Two measures are kept from here: `relative` is the distance from the left edge of the
        // scrolling area, `position` the distance within the scrolled content. With 80 pixels
        // locked and a scroll of 30, x = 100 gives 20 and 50.
        relative = x - locked_width;
        position = relative + scroll;
        // The columns scrolled out on the left still take up content width, so the first one in
        // view starts at their sum.
        for (int c = table_locked_columns(table); c < first; ++c) {
            origin += FineWidth(table, c);
        }
        area = std::max(0, Int(table, a::k_LeftPos));
    }
    const int character = CharWidth(table);
    int answer = -1;
    // The answers one before the first and one past the last column mark a point outside; the code
    // at the end turns them into -1 or a clamped column. A point in the locked part cannot reach
    // these two branches.
    if (relative < -character) {
        answer = first - 1;
    } else if (relative >= area + character) {
        answer = last + 1;
    } else {
        int at = origin;
        for (int c = first; c <= last && answer < 0; ++c) {
            const int width = FineWidth(table, c);
            if (position >= at && position < at + width) {
                answer = c;
                if (left != nullptr) {
                    *left = in_locked ? at : at - scroll + locked_width;
                }
            }
            at += width;
        }
        if (answer < 0) {
            answer = position < origin ? first - 1 : last + 1;
        }
    }
    if (exact) {
        return answer < first || answer > last || x < 0 ? -1 : answer;
    }
    const int before = VisibleColumnAtOrBefore(table, first - 1);
    // To the left the answer may go one shown column past the view, which can be a locked one; to
    // the right it stops at the last column in view. The inner maximum keeps the upper bound from
    // falling below `first`.
    return std::clamp(answer, before >= 0 ? before : first, std::max(first, std::min(last, columns - 1)));
}

// Works in numbers among the shown rows and converts to a row index only at the end, so hidden
// rows never receive a hit.
int table_row_at_y(DBHandle table, int y, bool exact) {
    const int rows = Rows(table);
    if (rows == 0) {
        return -1;
    }
    const int height = RowHeight(table);
    const int locked_height = Int(table, k_LockedRowHeight);
    const int locked = table_locked_rows(table);
    int number = 0;
    int lowest = 0;
    int highest = 0;
    if (locked_height > 0 && y >= 0 && y < locked_height) {
        number = y / height;
        highest = table_visible_row_count(table, locked) - 1;
    } else {
        const int from = y - locked_height;
        // A point above the scrolling rows needs its own -1, since integer division rounds toward
        // zero and -5 / 20 would be 0. With 2 locked rows, a scroll of 3 and a height of 20, 45
        // pixels down gives 2 + 3 + 2 = 7.
        number = table_visible_row_count(table, locked) + Int(table, a::k_VertScroll) + (from < 0 ? -1 : from / height);
        lowest = table_visible_row_count(table, locked) + Int(table, a::k_VertScroll);
        int first = 0;
        int last = 0;
        table_visible_rows(table, &first, &last);
        // With no row in view the range is made empty, so that an exact test fails for every y.
        highest = last < 0 ? lowest - 1 : table_visible_row_count(table, last + 1) - 1;
        // Above the Table, an inexact test may then answer the row just before the first one in
        // view, even a locked one.
        if (!exact && locked_height > 0 && from < 0) {
            lowest = 0;
        }
    }
    if (exact && (number < lowest || number > highest || y < 0)) {
        return -1;
    }
    number = std::clamp(number, lowest, std::max(lowest, highest));
    // The visible-row number becomes the index of that row.
    const int row = NthShownRow(table, number);
    return row >= 0 || exact ? row : table_step_visible(table, a::k_RowVisibilities, rows - 1, 0);
}

// Both coordinates are stored when their pointers are given, even if only one was hit; the
// returned cell index is -1 unless both are valid.
int32_t table_cell_at_point(DBHandle table, int x, int y, bool exact, int* row, int* column) {
    const int shadow = Int(table, k_ListInnerShadow);
    const int c = table_column_at_x(table, x - shadow, nullptr, exact);
    const int r = table_row_at_y(table, y - shadow, exact);
    if (row != nullptr) {
        *row = r;
    }
    if (column != nullptr) {
        *column = c;
    }
    return r < 0 || c < 0 ? -1 : r * Columns(table) + c;
}

// Gives the right edge of the column, since its own width is included in the sum. A negative
// column gives the left edge of column 0, and a column without a stored width gives 0.
int table_column_x(DBHandle table, int column) {
    const int base = Int(table, k_TableRowHeaderWidth) + Int(table, a::k_LeftDecorDim) + Int(table, k_ListInnerShadow);
    if (column < 0) {
        return base;
    }
    if (column >= Count(table, k_FineColumnWidths)) {
        return 0;
    }
    int x = base;
    for (int c = 0; c <= column; ++c) {
        x += FineWidth(table, c);
    }
    return column < table_locked_columns(table) ? x : x - Int(table, a::k_HorzScroll);
}

// Gives the top edge of the row, unlike table_column_x, which gives the far edge. A row out of
// range gives 0.
int table_row_y(DBHandle table, int row) {
    if (row < 0 || row >= Rows(table)) {
        return 0;
    }
    int count = table_visible_row_count(table, row);
    // A row with at least as many shown rows before it as are locked lies in the scrolling part,
    // and only there does the scroll apply.
    if (count >= table_visible_row_count(table, table_locked_rows(table))) {
        count -= Int(table, a::k_VertScroll);
    }
    return Int(table, a::k_TopDecorDim) + Int(table, k_ListInnerShadow) + RowHeight(table) * count;
}

// Finds the shown column whose right edge is nearest to x. Without bit 2 in flags, x is measured
// from the scrolling area and is first moved into the coordinates of the whole row of columns.
int table_column_edge_at_x(DBHandle table, int flags, int x, bool* resizable) {
    if ((flags & 2) == 0) {
        x += Int(table, a::k_HorzScroll) + Int(table, k_LockedColumnWidth);
    }
    x -= Int(table, k_ListInnerShadow);
    const int columns = std::min(Columns(table), Count(table, k_FineColumnWidths));
    int best = -1;
    int distance = 65535;
    int edge = 0;
    for (int c = 0; c < columns; ++c) {
        if (!ColumnVisible(table, c)) {
            continue;
        }
        edge += FineWidth(table, c);
        const int d = std::abs(edge - x);
        // On a tie the later column wins, so a shown column of zero width is preferred to the one
        // before it that shares its edge.
        if (d <= distance) {
            distance = d;
            best = c;
        }
        // Edges only grow from here, so no later one can be nearer. With three columns of 50 and x
        // = 90 the distances are 40, 10 and 60, and column 1 is the answer.
        if (edge - x > distance) {
            break;
        }
    }
    // A column beyond the end of the array counts as resizable, but the point must also be within
    // 5 scaled pixels of the edge.
    if (resizable != nullptr) {
        *resizable = best >= 0 && (best >= Count(table, a::kColumnResizables) ||
                                   Ints(table, a::kColumnResizables)[best] != 0) &&
                     distance < _ui_scaled_pixels(5);
    }
    return best;
}

int table_row_boundary_at_y(DBHandle table, int flags, int y) {
    if ((flags & 1) == 0) {
        y += Int(table, k_LockedRowHeight);
    }
    y -= Int(table, k_ListInnerShadow);
    const int height = RowHeight(table);
    int k = y / height + Int(table, a::k_VertScroll);
    const int rest = y % height;
    // Picks the row whose bottom edge is nearest. With a height of 20 and no scroll, y = 45 is 5
    // below the edge at 40 and gives 1, while y = 55 is nearer to 60 and stays 2.
    if (k > 0 && rest < height - rest) {
        --k;
    }
    return table_step_visible(table, a::k_RowVisibilities, 0, k);
}

// Scrolling.

namespace {

// The position a scroll code asks for from `current`: a step, a page, an end or the given position;
// clipped to 0 .. most.
int ScrollTarget(uint32_t code, int current, int step, int page, int most, int position) {
    const bool control = (code & kControl) != 0;
    int next = current;
    switch (ScrollCode(code)) {
    case 4:
    case 6:
        next = control ? 0 : current - step;
        break;
    case 5:
    case 7:
        next = control ? most : current + step;
        break;
    case 10:
        next = current - page;
        break;
    case 11:
        next = current + page;
        break;
    case 12:
        next = 0;
        break;
    case 14:
        next = most;
        break;
    case 0:
        next = position;
        break;
    default:
        break;
    }
    // An unknown code leaves `next` at the current position. The inner maximum keeps the range
    // valid when `most` is negative.
    return std::clamp(next, 0, std::max(0, most));
}

} // namespace

// Returns 1 only when the Table moved and the redraw is left to the caller; a move that was
// redrawn returns 0, just like no move. Callers that need to know whether it moved compare
// k_HorzScroll before and after.
int table_scroll_horizontal(DBHandle table, uint32_t code, int steps, int position, bool redraw) {
    const int current = Int(table, a::k_HorzScroll);
    const int next = ScrollTarget(code, current, steps * CharWidth(table), Int(table, a::k_LeftPos),
                                  Int(table, a::k_RightPos), position);
    if (next == current) {
        return 0;
    }
    SetInt(table, a::k_HorzScroll, next);
    // The offset must change together with the scroll: a shadow of 2 and a scroll of 30 give -28.
    SetInt(table, k_TableXOffset, Int(table, k_ListInnerShadow) - next);
    table_refresh(table, redraw ? 8 | 2 | 1 : 8 | 2);
    return redraw ? 0 : 1;
}

// Rows have no Control form: a step is at most the lines in view.
int table_scroll_vertical(DBHandle table, uint32_t code, int steps, int position, bool redraw) {
    const int current = Int(table, a::k_VertScroll);
    const int lines = Int(table, a::k_VisibleLines);
    const int next = ScrollTarget(code & ~kControl, current, std::min(steps, std::max(lines, 1)), lines,
                                  Int(table, a::k_BottomPos), position);
    if (next == current) {
        return 0;
    }
    SetInt(table, a::k_VertScroll, next);
    // The scroll is in rows, so the pixel offset multiplies it by the row height.
    SetInt(table, k_TableYOffset, Int(table, k_ListInnerShadow) - RowHeight(table) * next);
    table_refresh(table, redraw ? 16 | 4 | 1 : 16 | 4);
    return redraw ? 0 : 1;
}

// Returns 1 when either scroll position changed. It compares the positions because the scroll
// calls return 0 whenever they redraw.
int MouseWheel(DBHandle table, uint32_t code, int steps) {
    _ui_help_bubble_event(uint32_t(table), 4);
    const int kind = ScrollCode(code);
    const int before_v = Int(table, a::k_VertScroll);
    const int before_h = Int(table, a::k_HorzScroll);
    if (kind != 4 && kind != 5 && Int(table, a::k_BottomPos) != 0) {
        table_scroll_vertical(table, code, steps, 0, true);
    } else if (Int(table, a::k_RightPos) != 0) {
        // A vertical wheel on a Table that scrolls only sideways moves it sideways.
        const uint32_t sideways = kind == 6 || kind == 10 ? (4u << 16) : (kind == 7 || kind == 11 ? (5u << 16) : code);
        table_scroll_horizontal(table, kind == 4 || kind == 5 ? code : sideways, steps, 0, true);
    }
    return Int(table, a::k_VertScroll) != before_v || Int(table, a::k_HorzScroll) != before_h ? 1 : 0;
}

// Returns the smallest scroll change that brings the column into view, as an absolute position, or
// -1 when none is needed or the column is locked or has no stored width.
int ColumnScrollTarget(DBHandle table, int column, bool whole) {
    if (column < table_locked_columns(table) || column >= Count(table, k_FineColumnWidths)) {
        return -1;
    }
    int x = 0;
    for (int c = table_locked_columns(table); c < column; ++c) {
        x += FineWidth(table, c);
    }
    const int scroll = Int(table, a::k_HorzScroll);
    const int width = FineWidth(table, column);
    const int area = std::max(0, Int(table, a::k_LeftPos));
    const int end = whole ? x + width + 1 : x;
    int target = scroll;
    if (x < scroll) {
        target = x;
    } else if (end > scroll + area) {
        // Aligns the right edge with the area's end: with x = 120, a width of 40 and an area of
        // 100 the target is 60. A column wider than the area shows its left edge instead.
        target = width > area ? x : x + width - area;
    }
    return target == scroll ? -1 : target;
}

int table_show_column(DBHandle table, int column, bool whole, bool redraw) {
    const int target = ColumnScrollTarget(table, column, whole);
    if (target < 0) {
        return 0;
    }
    const int scroll = Int(table, a::k_HorzScroll);
    // Code 0 asks ScrollTarget for the given position, which it still cuts to the permitted range,
    // so there may be no move after all.
    const int moved = table_scroll_horizontal(table, 0, 0, target, redraw);
    return moved != 0 || Int(table, a::k_HorzScroll) != scroll ? 1 : 0;
}

int RowScrollTarget(DBHandle table, int row, bool whole_page) {
    const int locked = table_locked_rows(table);
    if (row < locked || row >= Rows(table)) {
        return -1;
    }
    // The row's distance from the first scrolling row in shown rows, the same unit as
    // k_VertScroll.
    const int d = table_visible_row_count(table, row) - table_visible_row_count(table, locked);
    const int scroll = Int(table, a::k_VertScroll);
    const int h = std::max(1, whole_page ? Int(table, a::k_VisibleLines) : Int(table, a::kVisibleRows));
    int target = scroll;
    if (d < scroll) {
        target = d;
    } else if (d >= scroll + h) {
        // Makes the row the last one in view: with 5 rows in view and d = 7 the target is 3, which
        // shows 3 to 7.
        target = d - h + 1;
    }
    return target == scroll ? -1 : target;
}

int table_show_row(DBHandle table, int row, bool whole_page, bool redraw) {
    const int target = RowScrollTarget(table, row, whole_page);
    if (target < 0) {
        return 0;
    }
    const int scroll = Int(table, a::k_VertScroll);
    table_scroll_vertical(table, 0, 0, target, redraw);
    return Int(table, a::k_VertScroll) != scroll ? 1 : 0;
}

int table_set_focus_row(DBHandle table, int row, bool redraw) {
    const bool changed = Int(table, k_FocusRow) != row;
    SetInt(table, k_FocusRow, row);
    // The call stands before `changed` because || stops at the first true operand; the other way
    // round, a new focus row would not be scrolled into view.
    return table_show_row(table, row, false, redraw) != 0 || changed ? 1 : 0;
}

// Moves the focus without touching the selection. Returns false for a negative index or a Table
// without columns, and otherwise whether the focus or a scroll position changed.
bool SetFocusCell(DBHandle table, int32_t index, bool redraw) {
    const int columns = Columns(table);
    if (index < 0 || columns == 0) {
        return false;
    }
    const bool changed = Int(table, a::k_FocusItem) != index;
    SetInt(table, a::k_FocusItem, index);
    // Both results are stored before they are combined, so the row is brought into view even if
    // the columns scrolled. Neither call redraws, which leaves a single refresh at the end.
    const bool scrolled = table_show_column(table, index % columns, true, false) != 0;
    const bool rows = table_show_row(table, index / columns, false, false) != 0;
    if ((changed || scrolled || rows) && redraw) {
        table_refresh(table, 1);
    }
    return changed || scrolled || rows;
}

namespace {

bool Has(DBHandle table, int action) {
    return _ui_krn_action_is_set(table, action) == 1;
}

// A key the movement did not use goes to the component in the focus cell.
int OfferToCellComponent(DBHandle table, uint32_t key) {
    const int columns = Columns(table);
    if (columns == 0) {
        return 0;
    }
    const int32_t focus = Int(table, a::k_FocusItem);
    TableCellRecord* cell = table_cell(table, focus / columns, focus % columns);
    if (cell == nullptr || cell->component == DB_NULL_HANDLE) {
        return 0;
    }
    // The record can still hold the handle of a component that is gone; clearing it makes the cell
    // count as empty from now on.
    if (db_key_is_valid(cell->component) == 0) {
        cell->component = DB_NULL_HANDLE;
        return 0;
    }
    // The menu key is 27 (Escape is 1 here), as in the List and the Tree.
    const uint32_t special = (key >> 16) & 0xFF;
    const int32_t accelerator = _ui_attr_int_or(cell->component, a::kAcceleratorCode, 0);
    // The accelerator is compared with the whole key code, modifiers included.
    if (special == 27 || (accelerator != 0 && uint32_t(accelerator) == key)) {
        ui_krn_rect rect{};
        table_item_rect(table, focus, false, &rect);
        ui_krn_point point{rect.x, rect.y + rect.height};
        constexpr int kMenuSetLocationOp = 2295;
        _ui_krn_class_do_operation(cell->component, kMenuSetLocationOp, &point, &rect);
        return 1;
    }
    return 0;
}

// Zero steps from the last index finds the nearest shown item at or before it.
int LastVisible(DBHandle table, int attribute) {
    const int count = attribute == a::k_RowVisibilities ? Rows(table) : Columns(table);
    return table_step_visible(table, attribute, count - 1, 0);
}

int FirstVisible(DBHandle table, int attribute) {
    return table_step_visible(table, attribute, 0, 0);
}

} // namespace

// Returns 1 when the key was used and 0 when it is left to others. Return and Space act on the
// focus cell; the movement keys work out a target cell, scroll to it, select or focus it, and then
// fire the actions.
int table_key_navigation(DBHandle table, uint32_t key, bool redraw) {
    if ((key & kAlt) != 0) {
        return 0;
    }
    const int rows = Rows(table);
    const int columns = Columns(table);
    const uint32_t special = (key >> 16) & 0xFF;
    const bool control = (key & kControl) != 0;
    const uint32_t modifiers = key & kAnyModifier;
    const int policy = Int(table, a::kSelectionPolicy);
    // Handled before the test for an empty Table, so Tab can leave a Table without rows or
    // columns.
    if (special == 9) {
        _ui_help_bubble_event(uint32_t(table), 4);
        if (Int(table, a::k_AllowTab) != 0) {
            return 0;
        }
        _ui_focus_move(table, (key & kShift) == 0 ? 1 : 0, 0);
        return 1;
    }
    if (rows == 0 || columns == 0) {
        return 0;
    }
    // A stored focus that is negative or past the end becomes a real cell, so the first movement
    // starts from a valid row and column.
    const int32_t focus = std::clamp(Int(table, a::k_FocusItem), 0, rows * columns - 1);
    int r = focus / columns;
    int c = focus % columns;
    const int32_t key_char = int32_t(key & 0xFFFF);
    // A modified Return or Space that some component has as its accelerator is left to the kernel.
    const auto accelerator = [&] {
        DBHandle owner = DB_NULL_HANDLE;
        return modifiers != 0 && _ui_krn_find_accelerator(table, key, &owner) == 1 && owner != DB_NULL_HANDLE;
    };
    if (special == 13 || (special == 0 && key_char == 13)) {
        if (Int(table, a::k_AllowReturn) != 0 || accelerator()) {
            return 0;
        }
        if (Int(table, a::kActivateOnReturn) != 0) {
            // The focus cell is selected before the select and activate actions fire, so both run
            // with it selected.
            if (!CellSelected(table, focus)) {
                table_select_cell(table, focus, 0, redraw);
                CellNamesFromItems(table);
            }
            SetInt(table, a::k_Closing, 0);
            StopSelectTimer(table);
            Fire(table, UI_SELECT_ACTION);
            Fire(table, UI_ACTIVATE_ACTION);
        } else {
            _ui_krn_press_default_button(table);
        }
        return 1;
    }
    if (special == 32 || (special == 0 && key_char == 32)) {
        if (Int(table, a::k_AllowSpace) != 0 || accelerator()) {
            return 0;
        }
        table_select_cell(table, focus, 0, redraw);
        CellNamesFromItems(table);
        FireSelect(table);
        return 1;
    }
    const int row_steps = std::max(1, Int(table, a::k_VisibleLines));
    int first_row = 0;
    int last_row = 0;
    table_visible_rows(table, &first_row, &last_row);
    int first_column = 0;
    int last_column = 0;
    table_visible_columns(table, &first_column, &last_column);
    switch (special) {
    case 4:
        c = control ? FirstVisible(table, a::k_ColumnVisibilities) : table_step_visible(table, a::k_ColumnVisibilities, c, -1);
        break;
    case 5:
        c = control ? LastVisible(table, a::k_ColumnVisibilities) : table_step_visible(table, a::k_ColumnVisibilities, c, 1);
        break;
    case 6:
        r = control ? FirstVisible(table, a::k_RowVisibilities) : table_step_visible(table, a::k_RowVisibilities, r, -1);
        break;
    case 7:
        r = control ? LastVisible(table, a::k_RowVisibilities) : table_step_visible(table, a::k_RowVisibilities, r, 1);
        break;
    case 10:
        if (control) {
            // At the first column in view, the Table scrolls back a page first. The range must
            // then be read again, or the old first column would be the target.
            if (c == first_column) {
                table_scroll_horizontal(table, 10u << 16, 1, 0, redraw);
                table_visible_columns(table, &first_column, &last_column);
            }
            c = first_column >= 0 ? first_column : columns - 1;
        } else {
            // The first press goes to the top row in view, and only from there does the next move
            // a page. With rows 10 to 19 in view and none hidden, row 15 goes to 10 and then to 0.
            r = r == first_row || first_row < 0 ? table_step_visible(table, a::k_RowVisibilities, r, -row_steps) : first_row;
        }
        break;
    case 11:
        if (control) {
            if (c == last_column) {
                table_scroll_horizontal(table, 11u << 16, 1, 0, redraw);
                table_visible_columns(table, &first_column, &last_column);
            }
            c = last_column >= 0 ? last_column : 0;
        } else {
            r = r == last_row || last_row < 0 ? table_step_visible(table, a::k_RowVisibilities, r, row_steps) : last_row;
        }
        break;
    case 12:
        (control ? c : r) = 0;
        break;
    case 14:
        if (control) {
            c = columns - 1;
        } else {
            r = rows - 1;
        }
        break;
    default:
        _ui_help_bubble_event(uint32_t(table), 4);
        return OfferToCellComponent(table, key);
    }
    _ui_help_bubble_event(uint32_t(table), 4);
    r = std::clamp(r, 0, rows - 1);
    c = std::clamp(c, 0, columns - 1);
    const int32_t target = r * columns + c;
    const TableCellRecord* cell = table_cell(table, r, c);
    const bool ranged = (modifiers & kShift) != 0 && (policy == kBrowse || policy == kExtended);
    // At the edge of the Table a step ends on the cell it started from; that key, like one aimed
    // at an insensitive cell, is offered to the cell's component.
    if (target == focus || cell == nullptr || (cell->flags & kCellSensitive) == 0 ||
        (ranged && !RangeSensitive(table, target, modifiers))) {
        return OfferToCellComponent(table, key);
    }
    table_show_column(table, c, true, false);
    // The page keys measure the view by k_VisibleLines, the others by kVisibleRows.
    table_show_row(table, r, special == 10 || special == 11, false);
    // Under the other policies a movement key moves only the focus and leaves the selection as it
    // is.
    if (policy == kBrowse || policy == kExtended) {
        table_select_cell(table, target, modifiers, false);
        CellNamesFromItems(table);
    } else {
        SetFocusCell(table, target, false);
    }
    if (Has(table, UI_ARM_ACTION)) {
        // Stored before the arm action fires, so its callback can read the modifiers of this key.
        SetInt(table, a::k_KeyPressed, int32_t(modifiers));
        Fire(table, UI_ARM_ACTION);
    }
    if (Has(table, UI_DISARM_ACTION)) {
        Fire(table, UI_DISARM_ACTION);
    }
    if (policy == kBrowse || policy == kExtended) {
        FireSelect(table);
    }
    // Set before the highlight action fires, so its callback finds the new cell here.
    SetInt(table, a::k_LastEnteredItemId, target);
    if (Has(table, UI_TRIGGER_HIGHLIGHT_ACTION)) {
        Fire(table, UI_TRIGGER_HIGHLIGHT_ACTION);
    }
    if (redraw) {
        // The scrolling and selecting above were told not to redraw, so this one refresh shows
        // their result after the actions have run.
        table_refresh(table, 1);
    }
    return 1;
}

} // namespace table
