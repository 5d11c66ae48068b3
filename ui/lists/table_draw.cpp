// How a Table paints: the frame and its decoration, the cells of each area (colours by cell, row,
// column and alternate rows, selection and focus, labels placed by the cell's attachments and run on
// into empty neighbours), the grid, the column and row headers, and the whole Table into one context.
// Every area is composed offscreen and copied once.
#include "ui/events/focus/focus_events.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/lists/detail/table.h"
#include "ui/native/html/document.h"
#include "ui/native/text/layout.h"

#include <algorithm>
#include <vector>

namespace table {

namespace a = uiattr;

// Null until it is set, so DrawBackground tests it before the call.
int (*super_draw_background)(DBHandle, DBHandle, const ui_krn_rect*, void*, const ui_krn_point*, void*) = nullptr;

namespace {

// Apart from kNoColour these are the colours to fall back on when neither the Table nor its style
// supplies one.
enum : int32_t { kNoColour = 255, kWindowText = 21, kGreyText = 23, kFace = 20, kHeaderText = 36,
                 kHighlightBg = 26, kHighlightText = 27, kShadowColour = 16 };

// Both -1 and 255 mean that no colour is set, so colours taken from attributes are tested here
// rather than compared with one of them.
bool None(int32_t colour) {
    return colour == -1 || colour == kNoColour;
}

bool HasPart(DBHandle table, int part, int state) {
    return _ui_style_has_part(Style(table), part, state) == 1;
}

// Empty and negative sizes draw nothing, so callers may pass the result of a subtraction
// unchecked.
void Fill(uiGC* gc, int32_t colour, int x, int y, int width, int height) {
    if (width > 0 && height > 0) {
        _ui_gfx_set_foreground(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
    }
}

uiTextFormat Format(DBHandle table, int part, int state) {
    uiTextFormat format{};
    format.token_start = char16_t(Int(table, a::k_TokenStart));
    format.token_end = char16_t(Int(table, a::k_TokenEnd));
    format.colour_override = -1;
    format.style = Style(table);
    format.style_part = part;
    format.style_state = state;
    return format;
}

// Null and empty texts have width 0. The text is measured with state 0 whatever state it is drawn
// in, so the width does not change with selection or hover.
int TextWidth(DBHandle table, const char16_t* text, int part, DBHandle font) {
    ui_text_size size{0, 0};
    if (text != nullptr && text[0] != 0) {
        const uiTextFormat format = Format(table, part, 0);
        _ui_richtext_extent(text, &format, TextFlags(table), font, &size);
    }
    return size.width;
}

// Horizontal 0 left, 1 right, 2 centred; vertical 3 top, 4 bottom, else centred; clipped to the box.
void DrawText(DBHandle table, uiGC* gc, const char16_t* text, int part, int state, DBHandle font, int32_t colour,
              const uiRect& box, int horizontal, int vertical) {
    if (text == nullptr || text[0] == 0 || box.width <= 0 || box.height <= 0) {
        return;
    }
    const uiTextFormat format = Format(table, part, state);
    uiRect rect = box;
    if (horizontal == 1 || horizontal == 2) {
        // The text layer aligns lines among themselves: the box is ours to align in.
        const int slack = std::max(0, box.width - TextWidth(table, text, part, font));
        // For a box 100 wide and a text of 60 the slack is 40: a right-aligned text starts 40
        // further in and a centred one 20. A text wider than the box has slack 0 and starts at the
        // left edge.
        rect.x += horizontal == 1 ? slack : slack / 2;
        rect.width -= horizontal == 1 ? slack : slack / 2;
    }
    if (vertical == 3) {
        rect.y = box.y;
    }
    _ui_gfx_set_foreground(gc, colour);
    const uiTextDrawRequest request{text, &format, TextFlags(table), font, &rect, horizontal, vertical, &box, gc};
    _ui_richtext_draw_ex(&request);
}

// A missing entry gives -1, which None takes for an unset colour, so short or absent colour arrays
// need no test of their own.
int32_t Entry(DBHandle table, int attribute, int index) {
    return index >= 0 && index < Count(table, attribute) ? Ints(table, attribute)[index] : -1;
}

// A hidden column has width 0, so sums over the columns pass over it without a separate check.
int FineWidth(DBHandle table, int column) {
    return column >= 0 && column < Count(table, k_FineColumnWidths) && ColumnVisible(table, column)
               ? Ints(table, k_FineColumnWidths)[column]
               : 0;
}

// The rows and columns an area shows, with the Table coordinate where each starts.
struct Span {
    std::vector<int> index;
    std::vector<int> at;
};

// Bit 1 of the area (value 2) stands for the locked columns, which start at left and do not
// scroll; without it the columns between the locked ones and the last visible one are laid out.
// Hidden columns are left out, so a position in the span is not a column index.
Span AreaColumns(DBHandle table, int area, int left) {
    Span span;
    const int columns = std::min(Columns(table), Count(table, k_FineColumnWidths));
    const int locked = table_locked_columns(table);
    if ((area & 2) != 0) {
        int x = left;
        for (int c = 0; c < locked; ++c) {
            if (ColumnVisible(table, c)) {
                span.index.push_back(c);
                span.at.push_back(x);
                x += FineWidth(table, c);
            }
        }
        return span;
    }
    int first = 0;
    int last = -1;
    table_visible_columns(table, &first, &last);
    // The scrolled columns are measured from the first unlocked one, including those before the
    // first visible column, whose widths still move x. With left 10, scroll 70 and widths 50, 40
    // and 60, x starts at -60; if the second column is the first visible, it lands at -10 and the
    // third at 30.
    int x = left - Int(table, a::k_HorzScroll);
    for (int c = locked; c < columns && first >= 0 && c <= last; ++c) {
        if (c >= first && ColumnVisible(table, c)) {
            span.index.push_back(c);
            span.at.push_back(x);
        }
        x += FineWidth(table, c);
    }
    return span;
}

// Value 1 in the area stands for the locked rows. The others scroll by whole rows: the first
// visible row sits exactly at top, with no pixel offset as the columns have.
Span AreaRows(DBHandle table, int area, int top) {
    Span span;
    const int height = RowHeight(table);
    const int locked = table_locked_rows(table);
    if ((area & 1) != 0) {
        int y = top;
        for (int r = 0; r < locked; ++r) {
            if (RowVisible(table, r)) {
                span.index.push_back(r);
                span.at.push_back(y);
                y += height;
            }
        }
        return span;
    }
    int first = 0;
    int last = -1;
    table_visible_rows(table, &first, &last);
    int y = top;
    // A negative first means that no row is visible, and the span stays empty.
    for (int r = first; first >= 0 && r <= last; ++r) {
        if (RowVisible(table, r)) {
            span.index.push_back(r);
            span.at.push_back(y);
            y += height;
        }
    }
    return span;
}

// Holds what is the same for the cells of one area, looked up once by DrawCells before its loops,
// so that Draw reads just what differs from cell to cell.
struct CellPainter {
    DBHandle table;
    uiGC* gc;
    // The Table coordinates that fall on the context's (0, 0). Draw takes Table coordinates and
    // subtracts these.
    int ox;
    int oy;
    bool focused;
    bool sensitive;
    int columns;
    int32_t text;
    // The colour the area has already been filled with; Draw compares against it to decide whether
    // a cell needs a fill of its own.
    int32_t background;
    int32_t alternate;
    int32_t link;
    int32_t insensitive_text;
    int spacing;
    DBHandle font;
    int selected_state;
    // Flat index of the focus cell, row * columns + column.
    int32_t focus;

    bool SelectedCell(int32_t index) const { return CellSelected(table, index); }

    // May the label of the cell before run on into this one?
    bool TakesRun(int row, int column) const {
        const TableCellRecord* cell = table_cell(table, row, column);
        if (cell == nullptr || (cell->label != nullptr && cell->label[0] != 0) || SelectedCell(row * columns + column)) {
            return false;
        }
        // A visible component occupies the cell even when its label is empty, so a label must not
        // run beneath it.
        if (cell->component != DB_NULL_HANDLE && Int(cell->component, a::kVisible) != 0) {
            return false;
        }
        // The cell's own colour or its column's stops a run, because the running label would paint
        // over it. A row colour does not, since the cell the label starts in lies in the same row.
        return None(cell->background) && None(Entry(table, a::k_ColumnBackgroundColors, column));
    }

    // Draws the cell at (x, y) and returns how many following cells its label covered.
    int Draw(int row, int column, int x, int y, int width, int height, const Span& columns_span, size_t position) {
        const TableCellRecord* cell = table_cell(table, row, column);
        if (cell == nullptr) {
            return 0;
        }
        const int32_t index = row * columns + column;
        // While the Table's value is mixed no cell is drawn as selected, although the selection
        // itself is kept.
        const bool selected = SelectedCell(index) && Int(table, a::k_MixedValue) == 0;
        const bool focus_cell = focused && focus == index;
        // The first colour that is set wins: link, then cell, row, column, and last the Table's
        // text colour. A cell with a link ignores its own foreground.
        int32_t fg = text;
        if (cell->link != nullptr && cell->link[0] != 0) {
            fg = link;
        } else if (!None(cell->foreground)) {
            fg = cell->foreground;
        } else if (!None(Entry(table, a::k_RowForegroundColors, row))) {
            fg = Entry(table, a::k_RowForegroundColors, row);
        } else if (!None(Entry(table, a::k_ColumnForegroundColors, column))) {
            fg = Entry(table, a::k_ColumnForegroundColors, column);
        }
        // Here too the first colour set wins: cell, row, column, the alternate colour, then the
        // Table's background.
        int32_t bg = background;
        if (!None(cell->background)) {
            bg = cell->background;
        } else if (!None(Entry(table, a::k_RowBackgroundColors, row))) {
            bg = Entry(table, a::k_RowBackgroundColors, row);
        } else if (!None(Entry(table, a::k_ColumnBackgroundColors, column))) {
            bg = Entry(table, a::k_ColumnBackgroundColors, column);
        } else if (!None(alternate) && row % 2 == 1) {
            // The row's index decides, not its place on screen: with row 1 hidden, rows 0 and 2
            // stand together and both go without the alternate colour.
            bg = alternate;
        }
        // Comes after the choice above so that it overrides it, link colour included. One
        // insensitive cell is greyed even in a sensitive Table.
        if (!sensitive || (cell->flags & kCellSensitive) == 0) {
            fg = insensitive_text;
        }
        // The label runs on into empty neighbours when it does not fit and may.
        int run = 0;
        int span_width = width;
        const int label_width = TextWidth(table, cell->label, kCellPart, font);
        // Selected and focused cells keep to their own width, so that the highlight or the focus
        // rectangle covers just that cell.
        if (label_width > width - 2 * spacing && (cell->flags & kCellTruncate) == 0 && !selected && !focus_cell) {
            // Neighbours are added until the label fits or one refuses. With width 50, spacing 3
            // and a label of 100 the cell offers 44; two empty neighbours of 40 raise that to 84
            // and then 124, so run becomes 2.
            for (size_t next = position + 1;
                 next < columns_span.index.size() && label_width > span_width - 2 * spacing &&
                 TakesRun(row, columns_span.index[next]);
                 ++next) {
                span_width += FineWidth(table, columns_span.index[next]);
                ++run;
            }
        }
        // Uses the widened span, so that the background reaches under the whole label.
        const uiRect box{x - ox, y - oy, span_width, height};
        // -1 means no styled state. The focus look is used only if the style has a transition from
        // normal to focused for the cell part; otherwise the cell keeps its ordinary background.
        int state = -1;
        if (selected) {
            state = selected_state;
        } else if (focus_cell && _ui_style_transition_kind(Style(table), kCellPart, kNormal, kCellPart, kFocused) > 0) {
            state = kFocused;
        }
        if (state >= 0 && HasPart(table, kCellPart, state)) {
            _ui_style_draw_part(gc, Style(table), kCellPart, state, &box, nullptr, nullptr);
            // The style's text colour replaces the chosen one in a sensitive Table only, so a
            // disabled Table stays grey even on its selected cells. A negative value means the
            // style has none.
            const int32_t styled = _ui_style_get_fg_color(Style(table), kCellPart, state);
            fg = sensitive && styled >= 0 ? styled : fg;
        } else if (selected) {
            // A look without a cell part highlights a selected cell as a filled box.
            Fill(gc, kHighlightBg, box.x, box.y, box.width, box.height);
            fg = sensitive ? kHighlightText : fg;
        } else if (bg != background) {
            // Cells in the Table's own background are not filled, which leaves the body part drawn
            // behind them visible.
            Fill(gc, bg, box.x, box.y, box.width, box.height);
        }
        if (cell->label != nullptr && cell->label[0] != 0) {
            const uiRect inner{box.x + spacing, box.y, std::max(0, span_width - 2 * spacing), height};
            // Left wins when both sides are attached, and a cell attached to neither is centred.
            // The vertical choice below works alike, with top before bottom.
            const int horizontal = (cell->flags & kCellAttachLeft) != 0 ? 0
                                   : (cell->flags & kCellAttachRight) != 0 ? 1
                                                                           : 2;
            const int vertical = (cell->flags & kCellAttachTop) != 0      ? 3
                                 : (cell->flags & kCellAttachBottom) != 0 ? 4
                                                                          : 5;
            if (label_width > inner.width) {
                // Still too wide: its plain text shortened to the space it may use.
                char16_t* plain = nullptr;
                const uiTextFormat format = Format(table, kCellPart, 0);
                if (_ui_richtext_plain_text(cell->label, &format, TextFlags(table), &plain) == 0 && plain != nullptr) {
                    // When no shortened text comes back the full plain text is drawn, and the
                    // clipping in DrawText cuts it at the box. Both strings belong to this code
                    // and are released after drawing.
                    char16_t* cut = _ui_richtext_truncate(plain, &format, 0, font, inner.width);
                    DrawText(table, gc, cut != nullptr ? cut : plain, kCellPart, 0, font, fg, inner, horizontal,
                             vertical);
                    freemem(cut);
                    freemem(plain);
                }
            } else {
                DrawText(table, gc, cell->label, kCellPart, 0, font, fg, inner, horizontal, vertical);
            }
        }
        // Drawn last so that it lies over the background and the label. It depends on the display
        // flags of the device, not of the Table, and is left out inside a popup.
        if (focus_cell && (_ui_attr_int_or(_ui_krn_get_device_value(table), a::k_DisplayFlags, 0) & 0xC) != 0 &&
            _ui_krn_in_popup(table) != 1) {
            _ui_gfx_draw_focus_rect(gc, &box);
        }
        // The caller must skip this many columns; drawing them would paint their backgrounds over
        // the label that has just run across them.
        return run;
    }
};

} // namespace

// The origin is the Table coordinate at the context's (0, 0). With fill false the Table's
// background is not painted, as when DrawForeground draws the frame; the decoration, the corner
// between the bars and the corner between the headers are drawn either way.
void DrawFrame(DBHandle table, uiGC* gc, int origin_x, int origin_y, bool fill) {
    const int width = std::max(0, Int(table, a::k_Width));
    const int height = std::max(0, Int(table, a::k_Height));
    Areas areas{};
    ComputeAreas(table, width, height, &areas);
    // One side with a decoration is enough to draw the part; with all four at 0 there is no frame
    // to show.
    const bool decorated = Int(table, a::k_LeftDecorDim) != 0 || Int(table, a::k_TopDecorDim) != 0 ||
                           Int(table, a::k_RightDecorDim) != 0 || Int(table, a::k_BottomDecorDim) != 0;
    int part = kTablePart;
    const int position = Int(table, a::kScrollBarPosition);
    // Only at these positions does the part depend on which bars are shown. Elsewhere the plain
    // Table part is used whatever bars are visible.
    if (position == 6 || position == 8 || position == 9) {
        part = areas.hbar_shown && areas.vbar_shown ? kTableBothScrollPart
               : areas.hbar_shown                   ? kTableHorzScrollPart
               : areas.vbar_shown                   ? kTableVertScrollPart
                                                    : kTablePart;
    }
    // The tests run in order of rank: disabled hides hover, and hover hides focus.
    int state = kNormal;
    const bool focused = _ui_get_focus_component() == table;
    if (!Sensitive(table)) {
        state = kDisabled;
    } else if (Int(table, a::k_DisplayFlags) == 1 && (focused || _ui_krn_focus_follows_pointer(table) == 0)) {
        // A Table that takes the focus from the pointer shows no hover while another component holds it.
        state = kHot;
    } else if (focused && _ui_focus_visual_state(table, Style(table), part) == kFocused) {
        // The focus look only where the kernel gives the focused state; a popup without it stays normal.
        state = kFocused;
    }
    const uiRect rect{-origin_x, -origin_y, width, height};
    const int32_t background = Int(table, a::kBackgroundColor);
    if (fill) {
        Fill(gc, None(background) ? kFace : background, rect.x, rect.y, width, height);
    }
    if (decorated && HasPart(table, part, state)) {
        _ui_style_draw_part(gc, Style(table), part, state, &rect, nullptr, nullptr);
    }
    if (areas.hbar_shown && areas.vbar_shown && None(background)) {
        // Without a colour of its own the Table shows its parent where the bars meet.
        // In the context's coordinates, where the Table's corner stands at minus the origin.
        const ui_krn_rect where{areas.vbar.x - origin_x, areas.hbar.y - origin_y, areas.vbar.width, areas.hbar.height};
        const ui_krn_point at{-origin_x, -origin_y};
        _ui_krn_parent_draw_background(table, &where, nullptr, &at, gc);
    } else if (areas.hbar_shown && areas.vbar_shown) {
        // The style's colour counts only if it also has the part in this state; otherwise the
        // corner is filled with the face colour.
        int32_t corner = _ui_style_get_bg_color(Style(table), kScrolledAreaPart, state);
        if (corner < 0 || !HasPart(table, kScrolledAreaPart, state)) {
            corner = kFace;
        }
        // The corner takes its x and width from the vertical bar and its y and height from the
        // horizontal one. With the vertical bar at x 180, 20 wide, and the horizontal at y 90, 10
        // high, it is the 20 by 10 box at (180, 90).
        Fill(gc, corner, areas.vbar.x - origin_x, areas.hbar.y - origin_y, areas.vbar.width, areas.hbar.height);
    }
    // The row and column headers leave a corner at the top left that belongs to neither, so it is
    // painted here. It exists only when both have a size.
    const int corner_w = Int(table, k_TableRowHeaderWidth);
    const int corner_h = Int(table, k_TableColumnHeaderHeight);
    if (corner_w > 0 && corner_h > 0) {
        const uiRect corner{Int(table, a::k_LeftDecorDim) - origin_x, Int(table, a::k_TopDecorDim) - origin_y,
                            corner_w, corner_h};
        // The corner does not react to hover or focus: whatever the Table's state, it is drawn as
        // disabled or normal.
        if (HasPart(table, kHeaderVertPart, state == kDisabled ? kDisabled : kNormal)) {
            _ui_style_draw_part(gc, Style(table), kHeaderVertPart, state == kDisabled ? kDisabled : kNormal, &corner,
                                nullptr, nullptr);
        } else {
            Fill(gc, kFace, corner.x, corner.y, corner.width, corner.height);
        }
    }
}

// Paints one of the four cell areas: 0 scrolls both ways, 1 has the locked rows, 2 the locked
// columns and 3 the cells where these cross. The background comes first, then the cells, then the
// grid, and the finished picture is copied to the target.
void DrawCells(DBHandle table, uiGC* target, int area, int origin_x, int origin_y, bool focused) {
    Areas areas{};
    ComputeAreas(table, std::max(0, Int(table, a::k_Width)), std::max(0, Int(table, a::k_Height)), &areas);
    const ui_krn_rect& rect = areas.cells[area];
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    uiGC offscreen{};
    // If no offscreen context can be made, the area is drawn straight into the target. The steps
    // below are the same; just the origin differs.
    const bool buffered = _ui_gfx_create_offscreen_gc(target, rect.width, rect.height, &offscreen) == 0;
    uiGC* gc = buffered ? &offscreen : target;
    // Offscreen, the area's corner is at (0, 0); drawn directly, the caller's origin applies. For
    // an area at x 30, a column at Table coordinate 45 is drawn at 15 offscreen.
    const int ox = buffered ? rect.x : origin_x;
    const int oy = buffered ? rect.y : origin_y;
    const bool sensitive = Sensitive(table);
    CellPainter p{};
    p.table = table;
    p.gc = gc;
    p.ox = ox;
    p.oy = oy;
    p.focused = focused;
    p.sensitive = sensitive;
    p.columns = Columns(table);
    p.spacing = Int(table, k_TableHorzSpacing);
    p.font = CellFont(table);
    p.focus = Int(table, a::k_FocusItem);
    const int style = Style(table);
    // The Table's own colour comes first, then the style's, then the window text colour.
    int32_t text = Int(table, a::kForegroundColor);
    if (None(text)) {
        text = _ui_style_get_fg_color(style, kCellPart, kNormal);
        text = text < 0 ? kWindowText : text;
    }
    p.text = text;
    p.background = Int(table, a::kBackgroundColor);
    int32_t disabled_text = _ui_style_get_fg_color(style, kCellPart, kDisabled);
    // The style's disabled colour is used only when it also has a disabled cell part; otherwise
    // insensitive text is grey. The value is needed in a sensitive Table too, for single
    // insensitive cells.
    p.insensitive_text = disabled_text < 0 || !HasPart(table, kCellPart, kDisabled) ? kGreyText : disabled_text;
    // A disabled Table gives up its own text colour, and its background as well if the style has a
    // disabled Table part.
    if (!sensitive) {
        p.text = p.insensitive_text;
        if (HasPart(table, kTablePart, kDisabled)) {
            p.background = _ui_style_get_bg_color(style, kTablePart, kDisabled);
        }
    }
    // Must follow the disabled case, because it also catches a background that was replaced there
    // by none.
    if (None(p.background)) {
        p.background = kFace;
    }
    p.alternate = Int(table, a::kAlternateColor);
    p.link = Int(table, a::kLinkColor);
    // With kSelectionVisible off, selected cells are still marked, but in the pressed look.
    p.selected_state = Int(table, a::kSelectionVisible) != 0 ? kSelected : kPressed;
    const uiRect whole{rect.x - ox, rect.y - oy, rect.width, rect.height};
    // Fills the whole area before the body part goes over it, so that a body part with gaps does
    // not show old contents of the context.
    Fill(gc, p.background, whole.x, whole.y, whole.width, whole.height);
    if (HasPart(table, kBodyPart, sensitive ? kNormal : kDisabled)) {
        _ui_style_draw_part(gc, style, kBodyPart, sensitive ? kNormal : kDisabled, &whole, nullptr, nullptr);
    }
    const int shadow = Int(table, k_ListInnerShadow);
    const int height = RowHeight(table);
    if (Rows(table) == 0 || p.columns == 0) {
        // The empty-Table label is drawn with the scrolling area only, or it would appear again in
        // each locked area.
        if (area == 0) {
            const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kLabel));
            // Leaves the first row's height free above the label. With shadow 2, row height 20 and
            // an area of 200 by 100, the box starts at y 22 and measures 196 by 76.
            const uiRect box{whole.x + shadow, whole.y + shadow + height, std::max(0, whole.width - 2 * shadow),
                             std::max(0, whole.height - 2 * shadow - height)};
            if (label != nullptr && label[0] != 0) {
                DrawText(table, gc, label, kCellPart, 0, p.font, p.text, box, 2, 3);
            } else if (focused && (_ui_attr_int_or(_ui_krn_get_device_value(table), a::k_DisplayFlags, 0) & 0xC) != 0) {
                // With no cell to carry the focus, the rectangle goes where the first row would
                // be.
                const uiRect first{whole.x + shadow, whole.y + shadow, box.width, height};
                _ui_gfx_draw_focus_rect(gc, &first);
            }
        }
    } else {
        const Span columns = AreaColumns(table, area, rect.x + shadow);
        const Span rows = AreaRows(table, area, rect.y + shadow);
        // The links of the area under the pointer are found again in what is drawn now.
        const bool hot = area == Int(table, k_TableHotArea);
        if (hot) {
            _ui_html_clear_hover(0, 0);
        }
        for (size_t ri = 0; ri < rows.index.size(); ++ri) {
            for (size_t ci = 0; ci < columns.index.size(); ++ci) {
                const int column = columns.index[ci];
                // Adds the number of columns the label ran across, so that the loop passes over
                // them. If the cell at position 1 covered two neighbours, ci becomes 3 and the
                // loop goes on at 4.
                ci += size_t(p.Draw(rows.index[ri], column, columns.at[ci], rows.at[ri], FineWidth(table, column),
                                    height, columns, ci));
            }
        }
        if (hot) {
            _ui_html_refresh_hover();
        }
        // Drawn after the cells so that their fills cannot cover it; as a result the lines also
        // cross labels that run on. The locked areas take the separator's read-only colour.
        if (Int(table, a::kShowGrid) != 0) {
            const int grid_state = area == 0 ? kNormal : kReadOnly;
            int32_t grid = _ui_style_get_fg_color(style, kSeparatorPart, grid_state);
            if (grid < 0) {
                grid = kShadowColour;
            }
            for (size_t ri = 0; ri < rows.index.size(); ++ri) {
                // The line is the last pixel row inside the row: a row at 40 that is 20 high gets
                // it at 59. It spans the whole area, beyond the last column too.
                Fill(gc, grid, whole.x, rows.at[ri] + height - 1 - oy, whole.width, 1);
            }
            for (size_t ci = 0; ci < columns.index.size(); ++ci) {
                Fill(gc, grid, columns.at[ci] + FineWidth(table, columns.index[ci]) - 1 - ox, whole.y, 1, whole.height);
            }
        }
    }
    if (buffered) {
        // The copy uses the caller's origin, which the offscreen drawing did not, and must be made
        // before the offscreen context is destroyed.
        _ui_gfx_copy_area(target, rect.x - origin_x, rect.y - origin_y, rect.width, rect.height, &offscreen, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
}

// Part 0 is the header over the scrolling columns and part 1 the one over the locked columns.
void DrawColumnHeaders(DBHandle table, uiGC* gc, int part_index, int origin_x, int origin_y) {
    Areas areas{};
    ComputeAreas(table, std::max(0, Int(table, a::k_Width)), std::max(0, Int(table, a::k_Height)), &areas);
    const ui_krn_rect& header = areas.column_header[part_index];
    if (header.width <= 0 || header.height <= 0 || Int(table, k_TableColumnHeaders) == 0) {
        return;
    }
    const bool sensitive = Sensitive(table);
    const int style = Style(table);
    Fill(gc, kFace, header.x - origin_x, header.y - origin_y, header.width, header.height);
    const int shadow = Int(table, k_ListInnerShadow);
    // Takes the columns from the same AreaColumns layout as the cells below, starting at the cell
    // area's edge plus the shadow, so that headers and cells line up while scrolling.
    const Span columns = AreaColumns(table, part_index == 0 ? 0 : 2, areas.cells[part_index == 0 ? 0 : 2].x + shadow);
    const DBHandle font = CellFont(table);
    const int32_t hot = Int(table, a::k_DragItemIndex);
    const bool selectable = Int(table, a::kColumnSelectionPolicy) != kNoSelect;
    const int menu_width = Int(table, k_TableColumnMenuWidth);
    for (size_t i = 0; i < columns.index.size(); ++i) {
        const int column = columns.index[i];
        const int arrow = int(Entry(table, k_ColumnSortArrows, column));
        // A sort value of 0 or less takes the plain header part, 1 the upward one and larger
        // values the downward one.
        const int part = arrow <= 0 ? kHeaderHorzPart : (arrow == 1 ? kHeaderUpPart : kHeaderDownPart);
        // Disabled outranks selected, and selected outranks hover. The header itself shows hover
        // only if columns can be selected and k_TableColumnMenu is 0; otherwise the hover belongs
        // to the menu button drawn below.
        int state = kNormal;
        if (!sensitive) {
            state = kDisabled;
        } else if (ColumnSelected(table, column)) {
            state = kPressed;
        } else if (selectable && hot == (kColumnHeader | column) && Int(table, k_TableColumnMenu) == 0) {
            state = HasPart(table, part, kHover) ? kHover : kHot;
        }
        int left = columns.at[i];
        int width = FineWidth(table, column);
        // The first header also covers the shadow strip at its left, or a gap would show there.
        // With shadow 2 a column at 2 that is 80 wide gets a header at 0 that is 82 wide.
        if (i == 0) {
            left -= shadow;
            width += shadow;
        }
        const uiRect cell{left - origin_x, header.y - origin_y, width, header.height};
        if (HasPart(table, part, state)) {
            // A state the style marks transparent leaves the header's background showing.
            if (_ui_style_part_flag(style, part, state) != 0) {
                _ui_style_draw_part(gc, style, part, state, &cell, nullptr, nullptr);
            }
        } else {
            // A look without header parts separates the columns with a line.
            Fill(gc, kShadowColour, cell.x + cell.width - 1, cell.y, 1, cell.height);
            Fill(gc, kShadowColour, cell.x, cell.y + cell.height - 1, cell.width, 1);
        }
        // Left, top, right and bottom, all 0 unless the style supplies them. They are taken from
        // the plain header part even for a sorted column, so the label does not shift with the
        // sort.
        int32_t margins[4] = {0, 0, 0, 0};
        _ui_style_get_margins(style, kHeaderHorzPart, margins);
        const bool menu = Entry(table, k_ColumnChildMenus, column) > 0;
        // The menu button's width is taken off the right side, so the label and the sort arrow end
        // before the button.
        uiRect text{cell.x + margins[0], cell.y + margins[1],
                    std::max(0, cell.width - margins[0] - margins[2] - (menu ? menu_width : 0)),
                    std::max(0, cell.height - margins[1] - margins[3])};
        if (arrow != 0) {
            const int arrow_part = arrow == 1 ? kHeaderUpArrowPart : kHeaderDownArrowPart;
            int32_t size[2] = {0, 0};
            if (_ui_style_get_part_size(style, arrow_part, size) == 0 && size[0] > 0) {
                // The arrow follows the label but stays inside the text box. With a box of 120, an
                // arrow of 10 and a gap of 16, a label of 40 puts the arrow at 56; a label of 200
                // is held to 94, which puts it at 110, flush with the end.
                const int label_w = std::min(text.width - size[0] - _ui_scaled_pixels(16),
                                             TextWidth(table, column < Count(table, a::kColumnLabels)
                                                                  ? Wides(table, a::kColumnLabels)[column]
                                                                  : nullptr,
                                                       kHeaderHorzPart, font));
                const uiRect box{text.x + std::max(0, label_w) + _ui_scaled_pixels(16),
                                 text.y + (text.height - size[1]) / 2, size[0], size[1]};
                _ui_style_draw_part(gc, style, arrow_part, state, &box, nullptr, nullptr);
                // The label gives up the room for the arrow and the gap, so that a long one is
                // clipped before the arrow.
                text.width = std::max(0, text.width - size[0] - _ui_scaled_pixels(16));
            }
        }
        // ColumnLabels may be shorter than ColumnNames; a column beyond its end has a header
        // without text.
        if (column < Count(table, a::kColumnLabels)) {
            const int align = Int(table, a::kAlignment);
            const int horizontal = align == 1 ? 1 : (align == 2 ? 2 : 0);
            int32_t colour = _ui_style_get_fg_color(style, kHeaderHorzPart, state);
            if (colour < 0) {
                colour = sensitive ? kHeaderText : kGreyText;
            }
            DrawText(table, gc, Wides(table, a::kColumnLabels)[column], kHeaderHorzPart, state, font, colour, text,
                     horizontal, 5);
        }
        if (menu && menu_width > 0) {
            const uiRect button{cell.x + cell.width - menu_width, cell.y, menu_width, cell.height};
            // Pressed while this column's menu is open, even with the pointer elsewhere. Otherwise
            // the hot look needs k_TableColumnMenu to be set along with this column's index, the
            // opposite of the test for the header's own hover, so the two do not light up
            // together.
            const int button_state = !sensitive                                      ? kDisabled
                                     : Int(table, k_TableColumnMenuOpen) == column ? kPressed
                                     : (Int(table, k_TableColumnMenu) != 0 && hot == (kColumnHeader | column))
                                         ? (HasPart(table, kSplitButtonPart, kHover) ? kHover : kHot)
                                         : kNormal;
            // The split part goes first, as the button is drawn into the same rectangle on top of
            // it.
            _ui_style_draw_part(gc, style, kSplitPart, button_state, &button, nullptr, nullptr);
            _ui_style_draw_part(gc, style, kSplitButtonPart, button_state, &button, nullptr, nullptr);
        }
    }
}

// The counterpart of DrawColumnHeaders: part 0 stands beside the scrolling rows and part 1 beside
// the locked ones. Row headers have neither sort arrows nor menus.
void DrawRowHeaders(DBHandle table, uiGC* gc, int part_index, int origin_x, int origin_y) {
    Areas areas{};
    ComputeAreas(table, std::max(0, Int(table, a::k_Width)), std::max(0, Int(table, a::k_Height)), &areas);
    const ui_krn_rect& header = areas.row_header[part_index];
    if (header.width <= 0 || header.height <= 0 || Int(table, k_TableRowHeaders) == 0) {
        return;
    }
    const bool sensitive = Sensitive(table);
    const int style = Style(table);
    Fill(gc, kFace, header.x - origin_x, header.y - origin_y, header.width, header.height);
    const int shadow = Int(table, k_ListInnerShadow);
    // Locked rows are area 1, while locked columns are area 2, so the area number here differs
    // from the one used for the column headers.
    const Span rows = AreaRows(table, part_index == 0 ? 0 : 1, areas.cells[part_index == 0 ? 0 : 1].y + shadow);
    const DBHandle font = CellFont(table);
    const int32_t hot = Int(table, a::k_DragItemIndex);
    const bool selectable = Int(table, a::kRowSelectionPolicy) != kNoSelect;
    const int height = RowHeight(table);
    int32_t margins[4] = {0, 0, 0, 0};
    _ui_style_get_margins(style, kHeaderVertPart, margins);
    for (size_t i = 0; i < rows.index.size(); ++i) {
        const int row = rows.index[i];
        int state = kNormal;
        if (!sensitive) {
            state = kDisabled;
        } else if (RowSelected(table, row)) {
            // A selected row is shown as pressed and does not change under the pointer.
            state = kPressed;
        } else if (selectable && hot == (kRowHeader | row)) {
            // Looks without a hover state for this part get the hot state instead.
            state = HasPart(table, kHeaderVertPart, kHover) ? kHover : kHot;
        }
        int top = rows.at[i];
        int h = height;
        if (i == 0) {
            // The first header reaches up over the shadow strip, as the first column header does
            // to the left: at shadow 2 a row at 22, 20 high, gets a header at 20 that is 22 high.
            top -= shadow;
            h += shadow;
        }
        const uiRect cell{header.x - origin_x, top - origin_y, header.width, h};
        if (HasPart(table, kHeaderVertPart, state)) {
            _ui_style_draw_part(gc, style, kHeaderVertPart, state, &cell, nullptr, nullptr);
        } else {
            // Without a header part, lines at the bottom and right edges separate the headers.
            Fill(gc, kShadowColour, cell.x, cell.y + cell.height - 1, cell.width, 1);
            Fill(gc, kShadowColour, cell.x + cell.width - 1, cell.y, 1, cell.height);
        }
        if (row < Count(table, a::kRowLabels)) {
            int32_t colour = _ui_style_get_fg_color(style, kHeaderVertPart, state);
            if (colour < 0) {
                colour = kHeaderText;
            }
            // Just the left and right margins are applied; the label is centred in the full height
            // of the row.
            const uiRect text{cell.x + margins[0], cell.y, std::max(0, cell.width - margins[0] - margins[2]),
                              cell.height};
            DrawText(table, gc, Wides(table, a::kRowLabels)[row], kHeaderVertPart, state, font, colour, text, 0, 5);
        }
    }
}

// The background under the asker: the frame for the Table and its bars, the cell body for a component
// in a cell.
int DrawBackground(DBHandle table, DBHandle asker, const ui_krn_rect* area, void* target, const ui_krn_point* offset,
                   void* paint) {
    // The asker's context comes as the paint word; the target is its clip region.
    auto* gc = static_cast<uiGC*>(paint);
    // Nothing is painted unless the context, the area and the offset are all given; -1 tells the
    // caller so.
    if (gc == nullptr || area == nullptr || offset == nullptr) {
        return -1;
    }
    // The offset says where the Table's corner stands in the context, while the drawing routines
    // want the Table coordinate at the context's (0, 0), which is its negative.
    const int origin_x = -offset->x;
    const int origin_y = -offset->y;
    if (asker == table || asker == _ui_krn_get_sub_component(table, 0) ||
        asker == _ui_krn_get_sub_component(table, 1)) {
        if (!HasPart(table, kTablePart, kNormal) && super_draw_background != nullptr) {
            super_draw_background(table, asker, area, target, offset, paint);
        }
        // The fill is requested here because this call supplies the background itself.
        DrawFrame(table, gc, origin_x, origin_y, true);
        return 0;
    }
    const bool sensitive = Sensitive(table);
    const uiRect rect{area->x - origin_x, area->y - origin_y, area->width, area->height};
    int32_t background = Int(table, a::kBackgroundColor);
    if (None(background)) {
        background = kFace;
    }
    Fill(gc, background, area->x, area->y, area->width, area->height);
    if (HasPart(table, kBodyPart, sensitive ? kNormal : kDisabled)) {
        _ui_style_draw_part(gc, Style(table), kBodyPart, sensitive ? kNormal : kDisabled, &rect, nullptr, nullptr);
    }
    return 0;
}

// Paints the complete Table into the given context, its corner at the corner of the rectangle.
// Returns -1 without painting when the arguments do not yield a rectangle and a context.
int DrawForeground(DBHandle table, void* target, void* paint) {
    ui_krn_rect rect{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &rect, &gc)) {
        return -1;
    }
    const ui_krn_rect* area = &rect;
    // The origin is the negated corner: for a rectangle at (100, 50) it is (-100, -50), and Table
    // coordinate 0 lands on 100 and 50. The headers and cells below are given the same origin.
    DrawFrame(table, gc, -area->x, -area->y, false);
    // Sub-components 0 and 1 are the two scroll bars. They draw themselves, so each that exists
    // and is visible gets its own rectangle, shifted by the Table's corner.
    for (const int index : {0, 1}) {
        if (const DBHandle bar = _ui_krn_get_sub_component(table, index);
            bar != DB_NULL_HANDLE && Int(bar, a::kVisible) != 0) {
            ui_krn_rect at{area->x + Int(bar, a::k_X), area->y + Int(bar, a::k_Y), Int(bar, a::k_Width),
                           Int(bar, a::k_Height)};
            _ui_krn_draw_foreground(bar, &at, gc);
        }
    }
    DrawColumnHeaders(table, gc, 1, -area->x, -area->y);
    DrawColumnHeaders(table, gc, 0, -area->x, -area->y);
    DrawRowHeaders(table, gc, 1, -area->x, -area->y);
    DrawRowHeaders(table, gc, 0, -area->x, -area->y);
    // Goes through the four cell areas, from the crossing of locked rows and columns to the
    // scrolling one. Each call draws into its own rectangle and returns early when that is empty,
    // as in a Table without locked rows or columns.
    for (const int cells : {3, 1, 2, 0}) {
        DrawCells(table, gc, cells, -area->x, -area->y, HasFocus(table));
    }
    return 0;
}

} // namespace table
