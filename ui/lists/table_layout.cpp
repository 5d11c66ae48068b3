// The Table's sizes: row height, header sizes, column widths (initial and fine), the division of the
// rectangle into headers, four cell areas and scroll bars, scroll extents and offsets, the preferred
// size, the scroll bars, the central refresh and the placing of components in cells.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/inputs/scroll_bar_sides.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/table_class.h"
#include "ui/native/drag_drop.h"
#include "ui/native/text/layout.h"

#include <algorithm>
#include <cstring>

namespace table {

namespace a = uiattr;

namespace {

// Measures a text in pixels with the Table's own token characters, style, text flags and cell
// font, so the result matches that formatting. A null or empty text skips the call and gives 0 by
// 0, so an unlabelled row or column adds nothing to the maxima taken by the callers.
ui_text_size Extent(DBHandle table, const char16_t* text, int part) {
    ui_text_size size{0, 0};
    if (text != nullptr && text[0] != 0) {
        uiTextFormat format{};
        format.token_start = char16_t(Int(table, a::k_TokenStart));
        format.token_end = char16_t(Int(table, a::k_TokenEnd));
        format.colour_override = -1;
        format.style = Style(table);
        format.style_part = part;
        _ui_richtext_extent(text, &format, TextFlags(table), CellFont(table), &size);
    }
    return size;
}

// One margin of a style part. The callers take sides 0 and 2 for widths and 1 and 3 for heights.
// When the style call returns non-zero the margin counts as 0, so callers can add it without a
// check.
int Margin(DBHandle table, int part, int side) {
    int32_t margins[4] = {0, 0, 0, 0};
    return _ui_style_get_margins(Style(table), part, margins) == 0 ? margins[side] : 0;
}

// Succeeds only when the style has the part in its normal state and reports a size for it. On
// false the caller must not use the size, which is why each caller tests the result before reading
// it.
bool PartSize(DBHandle table, int part, int32_t size[2]) {
    return _ui_style_has_part(Style(table), part, kNormal) == 1 && _ui_style_get_part_size(Style(table), part, size) == 0;
}

// A margin of a child: its own when not negative, else the Table's (negative as 0), scaled.
int ChildMargin(DBHandle table, DBHandle child, int attribute) {
    int32_t value = Int(child, attribute);
    if (value < 0) {
        value = std::max(0, Int(table, attribute));
    }
    return _ui_scaled_pixels(value);
}

// The pixel kept free for the grid line at a cell's edge, added to a child's needed size and taken
// off its room in table_place_component. A child that is itself a Table showing a grid gets 0, so
// it fills the cell up to the edge.
int GridPixel(DBHandle table, DBHandle child) {
    if (Int(table, a::kShowGrid) == 0) {
        return 0;
    }
    const bool grid_table = (_ui_krn_get_class_id(child) & UI_CLASS_ID_MASK) == UI_CLASS_TABLE &&
                            Int(child, a::kShowGrid) != 0;
    return grid_table ? 0 : 1;
}

// A negative initial size means the child has not been measured yet, so it is managed here and the
// attribute read again. The call can therefore change the child's state. If the size is still
// negative afterwards it counts as 0.
int InitSize(DBHandle child, int attribute) {
    int value = Int(child, attribute);
    if (value == -1 || value < 0) {
        _ui_krn_manage(child);
        value = Int(child, attribute);
    }
    return std::max(0, value);
}

// Tells cell components from the Table's other children: a null handle or a child of a private
// class does not count, so such children never raise the row height or widen a column.
bool CellChild(DBHandle child) {
    return child != DB_NULL_HANDLE && _ui_krn_is_private_class(child) != 1;
}

// The row count for the argument -1, from which the callers subtract the count for the locked rows
// to get the rows that scroll.
int ShownRows(DBHandle table) {
    return table_visible_row_count(table, -1);
}

} // namespace

void RowHeightUpdate(DBHandle table, bool with_children) {
    // A stored height is kept as it is unless the children are to be counted again. To force a new
    // calculation a caller passes with_children or first sets the attribute to 0.
    if (Int(table, a::k_ListItemHeight) != 0 && !with_children) {
        return;
    }
    ui_font_metrics metrics{0, 0};
    _ui_font_get_metrics(CellFont(table), &metrics);
    int height = metrics.line_height;
    const int symbols = Count(table, a::kSymbolImages);
    for (int i = 0; i < symbols; ++i) {
        int32_t size[2] = {0, 0};
        // A symbol image that is null or whose size cannot be read is passed over, so it leaves
        // the height at what the font and the other images need.
        if (const char* image = Texts(table, a::kSymbolImages)[i];
            image != nullptr && _ui_style_image_size(Style(table), -1, 0, image, size) == 0) {
            height = std::max(height, int(size[1]));
        }
    }
    // The spacing is added to text and images only. Children bring their own offsets and are
    // compared with the padded height: a line of 16, an image of 20 and spacing 2 give 24, and a
    // child of 22 with offsets 3 and 3 and a grid pixel then raises the row to 29.
    height += 2 * Int(table, k_TableVertSpacing);
    if (with_children || _ui_krn_is_managed(table) == 1) {
        DBHandle* children = nullptr;
        const int count = _ui_krn_build_child_list(table, &children);
        for (int i = 0; i < count; ++i) {
            if (!CellChild(children[i])) {
                continue;
            }
            const DBHandle child = children[i];
            height = std::max(height, InitSize(child, a::k_InitHeight) + ChildMargin(table, child, a::kTopOffset) +
                                          ChildMargin(table, child, a::kBottomOffset) + GridPixel(table, child));
        }
        // The child list belongs to this function once built, so it is released here, after the
        // last use of its handles.
        freemem(children);
    }
    SetInt(table, a::k_ListItemHeight, height);
}

// Each size is the largest label plus padding, raised to the style's part size if that is larger.
// A header that is switched off stores 0, and ComputeAreas and PreferredSize rely on that: they
// add the sizes without asking whether the headers exist.
void HeaderSizes(DBHandle table) {
    const bool rows = Int(table, k_TableRowHeaders) != 0;
    const bool columns = Int(table, k_TableColumnHeaders) != 0;
    int width = 0;
    int height = 0;
    if (rows) {
        const int labels = Count(table, a::kRowLabels);
        for (int i = 0; i < labels; ++i) {
            width = std::max(width, int(Extent(table, Wides(table, a::kRowLabels)[i], kHeaderVertPart).width));
        }
        const int spacing = Int(table, k_TableHorzSpacing);
        // On each side the larger of spacing and style margin is used, not their sum. A label of
        // 60 with spacing 4 and margins 6 and 2 gives 60 + 6 + 4 = 70, and a part size of 80 would
        // then raise it to 80.
        width += std::max(spacing, Margin(table, kHeaderVertPart, 0)) +
                 std::max(spacing, Margin(table, kHeaderVertPart, 2));
        if (int32_t size[2] = {0, 0}; PartSize(table, kHeaderVertPart, size)) {
            width = std::max(width, int(size[0]));
        }
    }
    if (columns) {
        const int labels = Count(table, a::kColumnLabels);
        for (int i = 0; i < labels; ++i) {
            height = std::max(height, int(Extent(table, Wides(table, a::kColumnLabels)[i], kHeaderHorzPart).height));
        }
        const int spacing = Int(table, k_TableVertSpacing);
        height += std::max(spacing, Margin(table, kHeaderHorzPart, 1)) +
                  std::max(spacing, Margin(table, kHeaderHorzPart, 3));
        if (int32_t size[2] = {0, 0}; PartSize(table, kHeaderHorzPart, size)) {
            height = std::max(height, int(size[1]));
        }
    }
    SetInt(table, k_TableRowHeaderWidth, width);
    SetInt(table, k_TableColumnHeaderHeight, height);
}

// The width a column needs for its contents: the larger of its header and its widest cell,
// measured over all rows. The cost grows with the number of rows, and InitialWidths calls it only
// for columns set to kContentWidth that have no width yet.
int ContentWidth(DBHandle table, int column) {
    const int spacing = Int(table, k_TableHorzSpacing);
    int header = 0;
    if (Int(table, k_TableColumnHeaders) != 0 && column < Count(table, a::kColumnLabels)) {
        header = Extent(table, Wides(table, a::kColumnLabels)[column], kHeaderHorzPart).width +
                 Margin(table, kHeaderHorzPart, 0) + Margin(table, kHeaderHorzPart, 2);
        // A sorted column needs room for its arrow beside the label, plus a gap of 16 scaled
        // pixels. The value 1 selects the up arrow and any other non-zero value the down arrow. An
        // arrow without a positive size adds neither its width nor the gap.
        if (column < Count(table, k_ColumnSortArrows) && Ints(table, k_ColumnSortArrows)[column] != 0) {
            const int part = Ints(table, k_ColumnSortArrows)[column] == 1 ? kHeaderUpArrowPart : kHeaderDownArrowPart;
            if (int32_t size[2] = {0, 0}; PartSize(table, part, size) && size[0] > 0 && size[1] > 0) {
                header += size[0] + _ui_scaled_pixels(16);
            }
        }
    }
    // Starting from the spacing alone gives a column without cells or labels a width of twice the
    // spacing rather than 0.
    int cells = 2 * spacing;
    const int rows = Count(table, k_Table);
    for (int r = 0; r < rows; ++r) {
        const TableCellRecord* cell = table_cell(table, r, column);
        if (cell == nullptr) {
            continue;
        }
        cells = std::max(cells, int(Extent(table, cell->label, kCellPart).width) + 2 * spacing);
        // Only components already managed are counted, because k_InitWidth is read directly here.
        // InitialWidths with fit_children goes through InitSize instead and so manages the others.
        if (cell->component != DB_NULL_HANDLE && _ui_krn_is_managed(cell->component) == 1) {
            cells = std::max(cells, Int(cell->component, a::k_InitWidth) +
                                        ChildMargin(table, cell->component, a::kLeftOffset) +
                                        ChildMargin(table, cell->component, a::kRightOffset) +
                                        GridPixel(table, cell->component));
        }
    }
    return std::max(header, cells);
}

// Passes on the initial widths, not the fine ones. The fine widths hold shares of spare room that
// depend on the Table's current size, so they must not become the stored widths.
void RewriteColumnWidths(DBHandle table) {
    const std::vector<int32_t> pixels = IntVector(table, k_InitColumnWidths);
    table_store_column_widths(table, pixels.data(), int(pixels.size()));
}

// Fills in the pixel width of each column that has none, then makes the fine widths equal to the
// initial ones until FineWidths next spreads the spare room.
void InitialWidths(DBHandle table, bool fit_children) {
    const int columns = Columns(table);
    std::vector<int32_t> initial = IntVector(table, k_InitColumnWidths);
    // New columns get -1, the mark for a width still to be calculated. Widths of 0 or more are
    // kept by the loop below, so a caller that wants a column measured again must first make its
    // entry negative.
    initial.resize(size_t(columns), -1);
    const int character = CharWidth(table);
    const int spacing = Int(table, k_TableHorzSpacing);
    for (int c = 0; c < columns; ++c) {
        if (initial[size_t(c)] >= 0) {
            continue;
        }
        const int32_t w = c < Count(table, a::kColumnWidths) ? Ints(table, a::kColumnWidths)[c]
                                                              : Int(table, a::kDefaultColumnWidth);
        // Other widths are counted in characters: 10 characters of 7 pixels with spacing 4 give 10
        // * 7 + 2 * 4 = 78. A width below 1 gives 0 without any spacing. The test for
        // kContentWidth comes first so that it is never taken for a count.
        initial[size_t(c)] = w == kContentWidth ? ContentWidth(table, c) : (w < 1 ? 0 : w * character + 2 * spacing);
    }
    // This pass also covers columns that already had a width. It only widens them, so a component
    // can enlarge a column but never shrink it.
    if (fit_children) {
        const int rows = Count(table, k_Table);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const TableCellRecord* cell = table_cell(table, r, c);
                if (cell != nullptr && CellChild(cell->component)) {
                    const int need = InitSize(cell->component, a::k_InitWidth) +
                                     ChildMargin(table, cell->component, a::kLeftOffset) +
                                     ChildMargin(table, cell->component, a::kRightOffset) +
                                     GridPixel(table, cell->component);
                    initial[size_t(c)] = std::max(initial[size_t(c)], need);
                }
            }
        }
    }
    SetInts(table, k_InitColumnWidths, initial);
    SetInts(table, k_FineColumnWidths, initial);
    // Has to follow the store above, since RewriteColumnWidths reads k_InitColumnWidths back from
    // the Table.
    RewriteColumnWidths(table);
}

// Finds the full width and height of what scrolls, with locked and hidden columns and locked rows
// left out. The initial widths are used on purpose: with the fine ones, stretched columns would
// count as content and could call up a scroll bar.
void ScrollExtents(DBHandle table) {
    // The smaller count is the bound because the width array may not yet have caught up with the
    // number of columns.
    const int columns = std::min(Columns(table), Count(table, k_InitColumnWidths));
    int width = 0;
    for (int c = table_locked_columns(table); c < columns; ++c) {
        if (ColumnVisible(table, c)) {
            width += Ints(table, k_InitColumnWidths)[c];
        }
    }
    SetInt(table, a::k_MaxWidth, width);
    const int locked = table_locked_rows(table);
    SetInt(table, a::k_MaxHeight, std::max(0, ShownRows(table) - table_visible_row_count(table, locked)) * RowHeight(table));
}

// Spreads the room left beside the columns according to their resize weights. It starts from the
// initial widths each time, so repeated calls do not add up. With no spare room or no positive
// weight, the fine widths are simply the initial ones.
void FineWidths(DBHandle table) {
    std::vector<int32_t> fine = IntVector(table, k_InitColumnWidths);
    const int spare = Int(table, a::k_LeftPos) - Int(table, a::k_MaxWidth);
    const std::vector<int32_t> resizings = IntVector(table, a::kColumnResizings);
    int64_t total = 0;
    for (const int32_t weight : resizings) {
        // Negative weights count as 0 here and again in the share below. Both places must agree,
        // or the shares would not fit the total.
        total += std::max(0, weight);
    }
    if (spare > 0 && total > 0) {
        int64_t remainder = spare % total;
        for (size_t c = 0; c < fine.size() && c < resizings.size(); ++c) {
            // The product is taken in 64 bits before dividing, so a large weight cannot overflow
            // it. With 90 spare pixels and weights 1 and 2 the columns gain 30 and 60.
            const int64_t share = int64_t(std::max(0, resizings[c])) * spare / total;
            if (share > 0) {
                fine[c] += int32_t(share);
                if (remainder > 0) {
                    ++fine[c];
                    --remainder;
                }
            }
        }
    }
    SetInts(table, k_FineColumnWidths, fine);
}

// Divides a rectangle of the given size, which need not be the Table's current one: PreferredSize
// passes trial sizes. It reads k_MaxWidth and k_MaxHeight, so ScrollExtents must have run before,
// and it stores the locked width and height in the Table as a side effect.
void ComputeAreas(DBHandle table, int width, int height, Areas* areas) {
    *areas = Areas{};
    const int left = Int(table, a::k_LeftDecorDim);
    const int top = Int(table, a::k_TopDecorDim);
    const int right = Int(table, a::k_RightDecorDim);
    const int bottom = Int(table, a::k_BottomDecorDim);
    const int columns = Columns(table);
    const int locked_columns = table_locked_columns(table);
    int locked_width = 0;
    for (int c = 0; c < locked_columns && c < Count(table, k_FineColumnWidths); ++c) {
        if (ColumnVisible(table, c)) {
            locked_width += Ints(table, k_FineColumnWidths)[c];
        }
    }
    (void)columns;
    // Without locked rows the factor is 0, so the locked height is 0 whatever the row count
    // returns.
    const int locked_height = table_visible_row_count(table, table_locked_rows(table)) * (table_locked_rows(table) > 0 ? RowHeight(table) : 0);
    SetInt(table, k_LockedColumnWidth, locked_width);
    SetInt(table, k_LockedRowHeight, locked_height);
    const int header_h = Int(table, k_TableColumnHeaderHeight);
    const int header_w = Int(table, k_TableRowHeaderWidth);
    const int x0 = left + header_w;
    const int y0 = top + header_h;
    // Locked columns may be wider than the Table, so the area is cut to the room left after header
    // and decoration. The attributes stored above keep the full width and height, which
    // table_place_component compares cell positions with.
    const int lock_w = std::max(0, std::min(locked_width, width - x0 - right));
    const int lock_h = std::max(0, std::min(locked_height, height - y0 - bottom));
    areas->column_header[1] = {x0, top, lock_w, header_h};
    areas->column_header[0] = {x0 + lock_w, top, std::max(0, width - right - x0 - lock_w), header_h};
    areas->row_header[1] = {left, y0, header_w, lock_h};
    areas->row_header[0] = {left, y0 + lock_h, header_w, std::max(0, height - bottom - y0 - lock_h)};
    const ui_krn_rect* ch = areas->column_header;
    const ui_krn_rect* rh = areas->row_header;
    ui_krn_rect* cells = areas->cells;
    // The index works as two bits: 2 for locked columns and 1 for locked rows. So 3 is locked both
    // ways, 2 scrolls only vertically, 1 only horizontally and 0 both ways. table_place_component
    // builds its area number by the same scheme.
    cells[3] = {ch[1].x, rh[1].y, ch[1].width, rh[1].height};
    cells[2] = {ch[1].x, rh[0].y, ch[1].width, rh[0].height};
    cells[1] = {ch[0].x, rh[1].y, ch[0].width, rh[1].height};
    cells[0] = {ch[0].x, rh[0].y, ch[0].width, rh[0].height};
    // Bars.
    const int sides = table_scrollbar_sides(table);
    const int shadow = 2 * Int(table, k_ListInnerShadow);
    const int bar_h = Int(table, a::k_HorzScrollHeight);
    const int bar_w = Int(table, a::k_VertScrollWidth);
    bool hbar = (sides & 1) != 0;
    bool vbar = (sides & 2) != 0;
    // In this mode a side is only permission for a bar, and the contents decide. The view must be
    // narrower or lower than the scroll extent, not equal to it.
    if (Int(table, a::kScrollBarsWhenNeeded) != 0) {
        hbar = hbar && cells[0].width - shadow < Int(table, a::k_MaxWidth);
        vbar = vbar && cells[0].height - (hbar ? bar_h : 0) - shadow < Int(table, a::k_MaxHeight);
        // A vertical bar takes width and can make a horizontal one necessary. With cells of 200 by
        // 100, contents of 190 by 120, bars of 15 and no shadow, 200 holds 190 at first, the
        // height calls for a vertical bar, and the remaining 185 is too narrow. No further round
        // is needed, as both bars are then on.
        if (vbar && !hbar && (sides & 1) != 0) {
            hbar = cells[0].width - bar_w - shadow < Int(table, a::k_MaxWidth);
        }
    }
    // The vertical bar stands beside the two areas with scrolling columns, so both lose the same
    // width and stay aligned. In the same way the horizontal bar takes its height from areas 0 and
    // 2.
    if (vbar) {
        cells[0].width = std::max(0, cells[0].width - bar_w);
        cells[1].width = std::max(0, cells[1].width - bar_w);
    }
    if (hbar) {
        cells[0].height = std::max(0, cells[0].height - bar_h);
        cells[2].height = std::max(0, cells[2].height - bar_h);
    }
    const int position = Int(table, a::kScrollBarPosition);
    // The corner is noted before the areas move, because a bar on the left or at the top takes the
    // place where the cells began.
    const int cells_left = cells[2].x;
    const int cells_top = cells[1].y;
    int dx = 0;
    int dy = 0;
    if (position == 1) {
        dx = vbar ? bar_w : 0;
        dy = hbar ? bar_h : 0;
    } else if (position == 2 || position == 3) {
        dy = hbar ? bar_h : 0;
    } else if (position == 4 || position == 7) {
        dx = vbar ? bar_w : 0;
    }
    // All four areas move together to make room for a bar on the left or at the top. Position 7,
    // for example, moves them right by the vertical bar's width while the horizontal bar goes
    // below them.
    for (ui_krn_rect& cell : areas->cells) {
        cell.x += dx;
        cell.y += dy;
    }
    const bool right_bar = position == 3 || position == 6 || position == 9;
    const bool bottom_bar = position == 7 || position == 8 || position == 9;
    if (vbar) {
        // The bar runs along the locked and the scrolling rows together, although only the latter
        // scroll. The horizontal bar likewise spans the locked columns.
        areas->vbar = {right_bar ? cells[0].x + cells[0].width : cells_left, cells[1].y, bar_w,
                       cells[1].height + cells[0].height};
    }
    if (hbar) {
        areas->hbar = {cells[2].x, bottom_bar ? cells[0].y + cells[0].height : cells_top,
                       cells[2].width + cells[0].width, bar_h};
    }
    areas->hbar_shown = hbar;
    areas->vbar_shown = vbar;
}

// Counts the rows that fit in k_TopPos, the height of the scrolling view. kVisibleRows rounds up
// and so includes a row cut off at the bottom, while k_VisibleLines counts whole rows only: 105
// pixels with rows of 20 give 6 and 5. The row height must be above 0.
void table_update_visible_rows(DBHandle table) {
    const int top = std::max(0, Int(table, a::k_TopPos));
    const int height = RowHeight(table);
    SetInt(table, a::kVisibleRows, (top + height - 1) / height);
    SetInt(table, a::k_VisibleLines, top / height);
}

// Brings all values that depend on the Table's size up to date. The order matters: the extents
// decide the bars, the bars decide the view size, and the view size decides visible rows, fine
// widths and scroll limits.
void UpdateGeometry(DBHandle table) {
    const int width = Int(table, a::k_Width);
    const int height = Int(table, a::k_Height);
    // A negative size means the Table has not been laid out yet, so the stored values are left
    // alone.
    if (width < 0 || height < 0) {
        return;
    }
    ScrollExtents(table);
    Areas areas{};
    ComputeAreas(table, width, height, &areas);
    const int shadow = 2 * Int(table, k_ListInnerShadow);
    SetInt(table, a::k_LeftPos, std::max(0, areas.cells[0].width - shadow));
    SetInt(table, a::k_TopPos, std::max(0, areas.cells[0].height - shadow));
    table_update_visible_rows(table);
    FineWidths(table);
    if (areas.hbar_shown) {
        // The largest horizontal offset, in pixels. The present offset is brought back into range,
        // which matters when the Table grows or columns get narrower while it is scrolled.
        const int most = std::max(0, Int(table, a::k_MaxWidth) - Int(table, a::k_LeftPos));
        SetInt(table, a::k_RightPos, most);
        SetInt(table, a::k_HorzScroll, std::clamp(Int(table, a::k_HorzScroll), 0, most));
    } else {
        SetInt(table, a::k_RightPos, 0);
        // Without a bar the offset returns to 0, so that no columns stay scrolled out of view.
        SetInt(table, a::k_HorzScroll, 0);
    }
    if (areas.vbar_shown) {
        const int scrolled = ShownRows(table) - table_visible_row_count(table, table_locked_rows(table));
        const int partial = Int(table, a::k_TopPos) % RowHeight(table) != 0 ? 1 : 0;
        // The vertical limit is in rows, and a row cut off at the bottom is not counted as seen.
        // With 100 scrolling rows and 6 visible, one of them partial, the limit is 100 - 5 = 95,
        // so the last row can be shown whole.
        const int most = std::max(0, scrolled - (Int(table, a::kVisibleRows) - partial));
        SetInt(table, a::k_BottomPos, most);
        SetInt(table, a::k_VertScroll, std::clamp(Int(table, a::k_VertScroll), 0, most));
    } else {
        SetInt(table, a::k_BottomPos, 0);
        SetInt(table, a::k_VertScroll, 0);
    }
    // The offsets place the scrolled contents inside the cell area. The horizontal scroll is
    // already in pixels, but the vertical one is in rows and is multiplied by the row height.
    SetInt(table, k_TableXOffset, Int(table, k_ListInnerShadow) - Int(table, a::k_HorzScroll));
    SetInt(table, k_TableYOffset, Int(table, k_ListInnerShadow) - RowHeight(table) * Int(table, a::k_VertScroll));
}

// Works out both sizes from rows and characters, not from the actual column widths. Header sizes,
// row height and scroll extents must be current, since they are only read here.
void PreferredSize(DBHandle table, ui_krn_size* preferred, ui_krn_size* minimum) {
    const int rows = std::max(Int(table, a::kVisibleRows), Int(table, a::kMinRows));
    const int columns = std::max(Int(table, a::kColumns), Int(table, a::kMinColumns));
    const int shadow = 2 * Int(table, k_ListInnerShadow);
    const int sides = table_scrollbar_sides(table);
    const bool when_needed = Int(table, a::kScrollBarsWhenNeeded) != 0;
    // Bars that are always shown are counted from the start. Bars shown when needed start at 0 and
    // are added below, once the trial layout shows whether they appear.
    const int bar_w = !when_needed && (sides & 2) != 0 ? Int(table, a::k_VertScrollWidth) : 0;
    const int bar_h = !when_needed && (sides & 1) != 0 ? Int(table, a::k_HorzScrollHeight) : 0;
    const int decor_w = Int(table, a::k_LeftDecorDim) + Int(table, a::k_RightDecorDim);
    const int decor_h = Int(table, a::k_TopDecorDim) + Int(table, a::k_BottomDecorDim);
    const int character = CharWidth(table);
    const int row = RowHeight(table);
    const int header_w = Int(table, k_TableRowHeaderWidth);
    const int header_h = Int(table, k_TableColumnHeaderHeight);
    preferred->width = shadow + columns * character + bar_w + decor_w + header_w;
    preferred->height = shadow + rows * row + bar_h + decor_h + header_h;
    minimum->width = shadow + Int(table, a::kMinColumns) * character + bar_w + decor_w + header_w;
    minimum->height = shadow + Int(table, a::kMinRows) * row + bar_h + decor_h + header_h;
    if (when_needed) {
        for (ui_krn_size* size : {preferred, minimum}) {
            Areas areas{};
            // Lays out the size without bars to see which ones it would call for, then adds their
            // thickness. Each size is tried separately, so the minimum may gain a bar that the
            // preferred size does not need.
            ComputeAreas(table, size->width, size->height, &areas);
            size->width += areas.vbar_shown ? Int(table, a::k_VertScrollWidth) : 0;
            size->height += areas.hbar_shown ? Int(table, a::k_HorzScrollHeight) : 0;
        }
    }
    // Needed because of those separate trials: a preferred width of 200 without a bar would
    // otherwise lie below a minimum of 195 plus a bar of 15.
    preferred->width = std::max(preferred->width, minimum->width);
    preferred->height = std::max(preferred->height, minimum->height);
}

// Sets one column to a fixed pixel width. A negative width becomes 0, and an unknown column or an
// unchanged width does nothing, so no relayout or redraw follows.
void SetColumnWidth(DBHandle table, int column, int width) {
    width = std::max(0, width);
    if (column < 0 || column >= Count(table, k_FineColumnWidths) || Ints(table, k_FineColumnWidths)[column] == width) {
        return;
    }
    std::vector<int32_t> fine = IntVector(table, k_FineColumnWidths);
    std::vector<int32_t> initial = IntVector(table, k_InitColumnWidths);
    fine[size_t(column)] = width;
    if (size_t(column) < initial.size()) {
        // The initial width has to change too, because UpdateGeometry rebuilds the fine widths
        // from the initial ones and would otherwise undo the new value.
        initial[size_t(column)] = width;
    }
    SetInts(table, k_InitColumnWidths, initial);
    SetInts(table, k_FineColumnWidths, fine);
    if (column < Count(table, a::kColumnResizings)) {
        std::vector<int32_t> resizings = IntVector(table, a::kColumnResizings);
        // With its weight at 0 the column gets no share of spare room, so FineWidths leaves it at
        // exactly the width set here.
        resizings[size_t(column)] = 0;
        SetInts(table, a::kColumnResizings, resizings);
    }
    RewriteColumnWidths(table);
    // Called directly although the refresh below does it again: table_refresh returns early while
    // k_Redraw is 0, and the geometry must still be right then.
    UpdateGeometry(table);
    table_refresh(table, 64 | 1 | 8);
}

// The scroll bars.

namespace {

constexpr int kFillRectsOp = 2064;

// A drag in progress whose target is the Table.
bool DragTarget(DBHandle table) {
    return _ui_dnd_get_source() != DB_NULL_HANDLE && _ui_dnd_get_target() == table;
}

// The same operation takes the outline off and puts it back, so the calls must come in pairs.
// Without a desktop nothing is sent.
void ToggleDragOutline() {
    const DBHandle desktop = _ui_krn_get_desktop();
    if (desktop != DB_NULL_HANDLE) {
        _ui_krn_do_operation_v(desktop, kFillRectsOp, static_cast<const int32_t*>(nullptr), -1);
    }
}

// Turns a movement of a bar into an event of the Table: 0x8001 for horizontal and 0x8002 for
// vertical, with the new position. The data word is the one packed by MakeBar, with the bar's
// index in the lowest bit and the Table's handle above it.
int table_scrollbar_callback(void* data, void*) {
    const auto word = uintptr_t(data);
    const auto table = DBHandle(uint32_t(word >> 1));
    const bool horizontal = (word & 1) == 0;
    const DBHandle bar = _ui_krn_get_sub_component(table, horizontal ? 0 : 1);
    int position = horizontal ? Int(table, a::k_HorzScroll) : Int(table, a::k_VertScroll);
    if (bar != DB_NULL_HANDLE) {
        // The vertical bar's value lies one page beyond the top row, as UpdateBar writes it, so
        // the page is taken off again: a value of 15 with a page of 5 means the scroll position is
        // 10.
        position = horizontal ? Int(bar, a::kInteger) : Int(bar, a::kInteger) - Int(bar, a::kPageIntervals);
    }
    return Event(table, 0, horizontal ? 0x8001 : 0x8002, 0, 0, position, 0);
}

DBHandle MakeBar(DBHandle table, int index) {
    const bool horizontal = index == 0;
    // The vertical bar runs from a high minimum to a maximum of 0, so that its value grows
    // downwards. UpdateBar later changes only the far end of each range and relies on the 0 set
    // here for the other. The final 0 ends the list.
    const intptr_t pairs[] = {
        a::kButtonAspect,    0,
        a::kOrientation,     horizontal ? 0 : 1,
        a::kLength,          1,
        a::kMinInteger,      horizontal ? 0 : 100,
        a::kMaxInteger,      horizontal ? 100 : 0,
        a::kIntervals,       100,
        a::kLineIntervals,   horizontal ? CharWidth(table) : 1,
        a::kPageIntervals,   0,
        a::kAllowMouseWheel, 0,
        a::kKeyboardInput,   0,
        a::kAlwaysAvailable, 1,
        0,
    };
    const DBHandle bar = _ui_krn_create_sub_component(table, horizontal ? ".TableHorzScroll" : ".TableVertScroll",
                                                      UI_CLASS_SCROLL_BAR, -1, index, pairs);
    if (bar != DB_NULL_HANDLE) {
        // Handle and index travel in one pointer-sized word, so there is no allocation to release.
        // Any change to this packing must be made in table_scrollbar_callback as well.
        _ui_krn_set_action(bar, UI_UPDATE_ACTION, reinterpret_cast<void*>(table_scrollbar_callback),
                           reinterpret_cast<void*>((uintptr_t(table) << 1) | uintptr_t(index)), nullptr);
    }
    return bar;
}

void SetIfDiffers(DBHandle bar, int attribute, int32_t value) {
    if (Int(bar, attribute) != value) {
        _ui_krn_class_modify(bar, attribute, intptr_t(value), 0);
    }
}

} // namespace

// Creates the bars that the Table's sides allow and stores their thickness, which ComputeAreas
// needs to make room for them. Existing bars are measured again only with recheck, for instance
// after a change that may alter their size.
void MakeScrollBars(DBHandle table, bool recheck) {
    if (PartsOf(table) == nullptr) {
        return;
    }
    const int sides = table_scrollbar_sides(table);
    for (const int index : {0, 1}) {
        if ((sides & (1 << index)) == 0) {
            continue;
        }
        const bool horizontal = index == 0;
        DBHandle bar = _ui_krn_get_sub_component(table, index);
        if (bar == DB_NULL_HANDLE) {
            bar = MakeBar(table, index);
        } else if (!recheck) {
            continue;
        }
        if (bar == DB_NULL_HANDLE) {
            continue;
        }
        // A bar without an initial thickness has not been measured, so it is managed before its
        // size is read.
        if (Int(bar, horizontal ? a::k_InitHeight : a::k_InitWidth) < 1) {
            _ui_krn_manage(bar);
        }
        SetInt(table, horizontal ? a::k_HorzScrollHeight : a::k_VertScrollWidth,
               std::max(0, Int(bar, horizontal ? a::k_Height : a::k_Width)));
    }
}

namespace {

// Only the values that differ are written, with the bar's redraw held while several change.
void UpdateBar(DBHandle table, int index) {
    const DBHandle bar = _ui_krn_get_sub_component(table, index);
    if (bar == DB_NULL_HANDLE || Int(bar, a::kVisible) == 0) {
        return;
    }
    const bool horizontal = index == 0;
    const int most = Int(table, horizontal ? a::k_RightPos : a::k_BottomPos);
    // With nothing to scroll, or in an insensitive Table, the bar is only made insensitive. Its
    // range and position stay as they were until it can be used again.
    if (!Sensitive(table) || most <= 0) {
        SetIfDiffers(bar, a::kSensitive, 0);
        return;
    }
    SetIfDiffers(bar, a::kSensitive, 1);
    int32_t values[4][2] = {};
    if (horizontal) {
        const int range = std::max(1, Int(table, a::k_MaxWidth));
        // The page is the visible part of the range. With contents of 500 and a limit of 300 it is
        // 200, so the bar's thumb shows the share in view. The lower bounds of 1 keep range and
        // page from becoming 0.
        const int32_t wanted[4][2] = {{a::kMaxInteger, range},
                                      {a::kIntervals, range},
                                      {a::kPageIntervals, std::max(1, Int(table, a::k_MaxWidth) - most)},
                                      {a::kInteger, Int(table, a::k_HorzScroll)}};
        std::memcpy(values, wanted, sizeof values);
    } else {
        const int rows = ShownRows(table) - table_visible_row_count(table, table_locked_rows(table));
        const int32_t wanted[4][2] = {{a::kMinInteger, std::max(1, rows)},
                                      {a::kIntervals, std::max(1, rows)},
                                      {a::kPageIntervals, std::max(1, rows - most)},
                                      {a::kInteger, Int(table, a::k_VertScroll) + (rows - most)}};
        std::memcpy(values, wanted, sizeof values);
    }
    int differing = 0;
    for (const auto& [attribute, value] : values) {
        differing += Int(bar, attribute) != value ? 1 : 0;
    }
    // Holding the redraw pays only for several changes. This test and the one after the loop use
    // the same count, so a redraw that was switched off is always switched on again.
    if (differing > 1) {
        _ui_krn_modify(bar, a::k_Redraw, 0, 0);
    }
    for (const auto& [attribute, value] : values) {
        SetIfDiffers(bar, attribute, value);
    }
    if (differing > 1) {
        _ui_krn_modify(bar, a::k_Redraw, 1, 0);
    }
}

} // namespace

void table_update_hscrollbar(DBHandle table) {
    UpdateBar(table, 0);
}

void table_update_vscrollbar(DBHandle table) {
    UpdateBar(table, 1);
}

// Components in cells.

void table_hide_component(DBHandle child, bool keep_size) {
    DBHandle* siblings = nullptr;
    const int count = _ui_krn_build_child_list(db_parent_key(child), &siblings);
    // Only the number of siblings is wanted, so the list is released at once.
    freemem(siblings);
    // In a Table with more than 256 children a hidden one is unrealized instead of being moved
    // away. It then takes the branch below, which only records the unplaced position.
    if (count > 256 && _ui_krn_is_realized(child) == 1) {
        _ui_krn_unrealize(child);
    }
    if (_ui_krn_is_realized(child) != 1) {
        // table_place_component looks for this mark and then does a full resize instead of a mere
        // move when the child comes back into view.
        SetInt(child, a::k_X, UI_UNPLACED);
        SetInt(child, a::k_Y, UI_UNPLACED);
        return;
    }
    _ui_krn_resize(child, UI_UNPLACED, UI_UNPLACED, keep_size ? Int(child, a::k_Width) : Int(child, a::k_Width),
                   Int(child, a::k_Height));
}

// Fits a component into its cell. The box is given in coordinates of the whole unscrolled
// contents, with the locked columns and rows at the start. The result is in coordinates of the
// area the cell belongs to.
void table_place_component(DBHandle table, DBHandle child, ui_krn_rect box, bool force) {
    const int grid = GridPixel(table, child);
    int x = box.x + ChildMargin(table, child, a::kLeftOffset);
    int y = box.y + ChildMargin(table, child, a::kTopOffset);
    const int inner_w = box.width - (x - box.x) - ChildMargin(table, child, a::kRightOffset) - grid;
    const int inner_h = box.height - (y - box.y) - ChildMargin(table, child, a::kBottomOffset) - grid;
    bool left = Int(child, a::kAttachLeft) != 0;
    bool right = Int(child, a::kAttachRight) != 0;
    bool top = Int(child, a::kAttachTop) != 0;
    bool bottom = Int(child, a::kAttachBottom) != 0;
    const int init_w = std::max(0, Int(child, a::k_InitWidth));
    const int init_h = std::max(0, Int(child, a::k_InitHeight));
    // A child attached to neither side is centred, but only if it fits. When the cell is too small
    // it is treated as attached to both sides, so it shrinks to the cell. Height follows the same
    // rule.
    if (!left && !right && inner_w < init_w) {
        left = right = true;
    }
    if (!top && !bottom && inner_h < init_h) {
        top = bottom = true;
    }
    int width = left && right ? inner_w : std::min(init_w, inner_w);
    int height = top && bottom ? inner_h : std::min(init_h, inner_h);
    // Left attachment keeps the start, right alone moves the child to the end, and neither centres
    // it. With 100 pixels of room and a width of 60 the shift is 0, 40 or 20.
    x = left ? x : (right ? x + inner_w - width : x + (inner_w - width) / 2);
    y = top ? y : (bottom ? y + inner_h - height : y + (inner_h - height) / 2);
    int area = 0;
    // A cell past the locked columns belongs to a scrolling area, whose origin lies after them.
    // With 80 locked pixels, a shadow of 1 and a scroll of 50 the offset is -49, so an x of 200
    // becomes 200 - 49 - 80 = 71. Locked cells keep their coordinates and set a bit of the area
    // number.
    if (box.x >= Int(table, k_LockedColumnWidth)) {
        x += Int(table, k_TableXOffset) - Int(table, k_LockedColumnWidth);
    } else {
        area |= 2;
    }
    if (box.y >= Int(table, k_LockedRowHeight)) {
        y += Int(table, k_TableYOffset) - Int(table, k_LockedRowHeight);
    } else {
        area |= 1;
    }
    // A component with no room left or wholly outside the Table's size is hidden rather than
    // placed. It does not reach the adoption step below.
    if (width <= 0 || height <= 0 || x >= Int(table, a::k_Width) || y >= Int(table, a::k_Height) || x + width <= 0 ||
        y + height <= 0) {
        table_hide_component(child, force);
        return;
    }
    // A resize is done only when it is forced, when the child was hidden or when its size changes.
    // Plain scrolling thus costs a move per component.
    if (force || Int(child, a::k_X) == UI_UNPLACED || Int(child, a::k_Y) == UI_UNPLACED ||
        Int(child, a::k_Width) != width || Int(child, a::k_Height) != height) {
        _ui_krn_resize(child, x, y, width, height);
    } else {
        _ui_krn_reposition(child, x, y);
    }
    if (Ops().adopt_child != nullptr && PartsOf(table) != nullptr) {
        Ops().adopt_child(table, child, area);
    }
}

// The central refresh. Flag 64 asks for a new layout, 2 and 4 follow a horizontal or vertical
// scroll, and 8 and 16 stand for column and row headers. It returns the flags it really used, or 0
// when redraw is off or the Table has no parts or size yet.
int table_refresh(DBHandle table, int flags) {
    if (Int(table, a::k_Redraw) == 0 || PartsOf(table) == nullptr || Int(table, a::k_Width) < 0 ||
        Int(table, a::k_Height) < 0) {
        return 0;
    }
    if (flags == -1) {
        flags = 64 | 1 | 8 | 16;
    }
    if ((flags & 64) != 0) {
        Areas areas{};
        UpdateGeometry(table);
        // The areas are computed again after UpdateGeometry, because its own pass ran before the
        // fine widths were renewed and the locked columns may have changed since.
        ComputeAreas(table, Int(table, a::k_Width), Int(table, a::k_Height), &areas);
        if (Ops().set_geometry != nullptr) {
            Ops().set_geometry(table, nullptr, &areas);
        }
        // A bar that is not shown is passed as null, which makes table_place_scrollbars hide it.
        table_place_scrollbars(table, areas.hbar_shown ? &areas.hbar : nullptr,
                               areas.vbar_shown ? &areas.vbar : nullptr);
        table_update_min_size(table);
        table_place_cell_components(table, true);
        // A new layout shows new headers and cells as well as new bars.
        flags = (flags & ~64) | 1 | 2 | 4 | 8 | 16;
    }
    if (Int(table, k_TableRowHeaders) == 0) {
        flags &= ~16;
    }
    if (Int(table, k_TableColumnHeaders) == 0) {
        flags &= ~8;
    }
    // The Desktop's outline of a drag over the Table is taken off before the repaint and put back
    // after it, so that the repaint neither keeps a stale piece of it nor paints over it.
    const bool drop_target = DragTarget(table);
    if (drop_target) {
        ToggleDragOutline();
    }
    // Components are moved and bars updated before the redraw, so the repaint meets them at their
    // new places.
    if ((flags & (2 | 4)) != 0) {
        table_place_cell_components(table, false);
        if ((flags & 2) != 0) {
            table_update_hscrollbar(table);
        }
        if ((flags & 4) != 0) {
            table_update_vscrollbar(table);
        }
    }
    if (Ops().redraw != nullptr) {
        Ops().redraw(table, flags);
    }
    // Uses the answer taken before the repaint, so that the outline is restored exactly when it
    // was removed, even if the drag has changed meanwhile.
    if (drop_target) {
        ToggleDragOutline();
    }
    return flags;
}

} // namespace table

// Packs the two answers into one number, horizontal in bit 0 and vertical in bit 1. The bit number
// equals the bar's sub-component index, which MakeScrollBars uses in its test.
int table_scrollbar_sides(DBHandle component) {
    int horizontal = 0;
    int vertical = 0;
    _ui_scrollbar_position_sides(component, &horizontal, &vertical);
    return horizontal | (vertical << 1);
}

void table_place_scrollbars(DBHandle component, const ui_krn_rect* horizontal, const ui_krn_rect* vertical) {
    const ui_krn_rect* rects[2] = {horizontal, vertical};
    for (const int index : {0, 1}) {
        const DBHandle bar = _ui_krn_get_sub_component(component, index);
        if (bar == DB_NULL_HANDLE) {
            continue;
        }
        const ui_krn_rect* rect = rects[index];
        // A missing rectangle and one without width or height both hide the bar.
        const bool shown = rect != nullptr && rect->width > 0 && rect->height > 0;
        // Visibility is written only when it changes, which avoids needless modifications at each
        // layout. A hidden bar keeps its old position, since only a shown one is resized.
        if ((_ui_attr_retrieve_int(bar, uiattr::kVisible) != 0) != shown) {
            _ui_krn_class_modify(bar, uiattr::kVisible, intptr_t(shown ? 1 : 0), 0);
        }
        if (shown) {
            _ui_krn_resize(bar, rect->x, rect->y, rect->width, rect->height);
        }
    }
}
