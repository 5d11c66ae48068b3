// The Table's event routine: presses, double clicks, releases, motion with drag selection and
// auto-scroll, right presses with popup menus, drags from and over the Table, focus, keys, crossings,
// the scroll bars' reports, the select delay, and the row and column headers (hover, selection and
// column resizing by dragging a border).
#include "ui/events/help_bubble.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"
#include "ui/lists/detail/table.h"
#include "ui/native/drag_drop.h"
#include "ui/native/html/document.h"
#include "ui/native/paint.h"
#include "ui/native/window.h"
#include "ui/graphics/draw/gc.h"

#include <algorithm>

namespace table {

namespace a = uiattr;

namespace {

// Press tracking shared by all Tables: there is one pointer. Main thread only.
struct Press {
    // The Table the last press landed on. The other press fields mean something for a Table only
    // while this equals its handle, so the code compares it first.
    DBHandle table = DB_NULL_HANDLE;
    int x = 0;
    int y = 0;
    uint32_t modifiers = 0;
    int32_t hit = -1;
    // Time of the last press that may begin a double click. 0 means there is none, so a real time
    // of 0 is stored as 1.
    uint32_t time = 0;
    bool double_click = false;
    // The button is held on the cells: Motion extends the selection and Release has something to
    // finish. Header presses leave it alone and set only pending.
    bool down = false;
    // A select callback is still owed for this press. Whoever reports it clears the flag first, so
    // one press reports once.
    bool pending = false;
    // The press hit a cell that was already selected in a drag source. The selection is kept as it
    // was until it is known whether a drag or a plain click follows.
    bool on_selected = false;
    // One timer serves both the drag selection and the steps under a dragged object, so starting
    // either must first stop the other.
    void* auto_timer = nullptr;
    // Column border drags.
    bool border_drag = false;
    int column = -1;
    // Pointer position minus the border position at the press. Subtracting it while dragging keeps
    // the border from jumping to the pointer.
    int offset = 0;
    // Left edge of the column being resized. The new width is the border position minus this, and
    // the position is never taken below it, so the width cannot go negative.
    int left_limit = 0;
    // Last border position of the drag, or -1 while the pointer has not moved it. At -1 no band is
    // on the screen and the release changes no width.
    int band = -1;
    DBHandle header_table = DB_NULL_HANDLE;
    uint32_t header_time = 0;
};
Press press;

bool Has(DBHandle table, int action) {
    return _ui_krn_action_is_set(table, action) == 1;
}

void StopAutoScroll() {
    if (press.auto_timer != nullptr) {
        _ui_timer_kill(press.auto_timer);
        press.auto_timer = nullptr;
    }
}

int AutoScrollDue(void* data, void*) {
    // The timer that is calling is finished, since 0 is returned below. Its pointer is dropped
    // before the step runs, as the step may start a new timer and store it here.
    press.auto_timer = nullptr;
    Event(DBHandle(uintptr_t(data)), 0, 9, 0, 0, 0, 0);
    return 0;
}

void StartAutoScroll(DBHandle table) {
    // The old timer goes first. Overwriting its pointer would leave it running with no way to kill
    // it.
    StopAutoScroll();
    press.auto_timer = _ui_timer_add(50, AutoScrollDue, reinterpret_cast<void*>(uintptr_t(table)), nullptr);
}

int table_select_timer_callback(void* data, void*) {
    const auto table = DBHandle(uintptr_t(data));
    // Cleared before the event is sent. Otherwise Fire would find a pending SELECT, deliver it,
    // and then deliver its own, giving two callbacks for one selection.
    _ui_attr_modify(table, k_TableSelectTimer, 0, 0);
    // The event routine's answer decides whether the timer ticks again: 0 after the SELECT it fires.
    return Event(table, 0, 128, 0, 0, 0, 0);
}

int SelectDelay(DBHandle table) {
    // A negative delay stands for the system double click time, so a SELECT can be held back until
    // a second click is ruled out. Zero makes FireSelect report at once.
    const int delay = Int(table, a::kSelectDelay);
    return delay < 0 ? _ui_get_double_click_time() : delay;
}

void CancelDragArm() {
    // Arming with no Table takes back whatever ArmDrag set.
    _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
}

void ArmDrag(DBHandle table, int32_t position) {
    // The position is a cell index or a header value tagged with kRowHeader or kColumnHeader. If
    // no rectangle is found for it, nothing is armed.
    ui_krn_rect rect{};
    if (table_item_rect(table, position, false, &rect) == 0) {
        const uiRect box{rect.x, rect.y, rect.width, rect.height};
        _ui_dnd_arm(table, rect.x, rect.y, &box);
    }
}

// The point as the hit tests take it: from the left and top of the whole cell area.
void FromArea(DBHandle table, int area, int* x, int* y) {
    // Bit 2 of the area marks the locked columns and bit 1 the locked rows. An area without the
    // bit begins after the locked part, so that extent is added: with locked columns 40 wide, x 10
    // in area 0 becomes 50. UI_UNPLACED is a marker for header points and must pass through
    // unchanged.
    if ((area & 2) == 0 && *x != UI_UNPLACED) {
        *x += Int(table, k_LockedColumnWidth);
    }
    if ((area & 1) == 0 && *y != UI_UNPLACED) {
        *y += Int(table, k_LockedRowHeight);
    }
}

void Press1(DBHandle table, uint32_t time, uint32_t state, int x, int y) {
    _ui_help_bubble_event(uint32_t(table), 4);
    // The press is dropped before any shared state changes, so an insensitive Table does not
    // disturb the record of an earlier press.
    if (!Sensitive(table)) {
        return;
    }
    const uint32_t modifiers = state & kAnyModifier;
    const int32_t hit = table_cell_at_point(table, x, y, true, nullptr, nullptr);
    // A hit on a cell that is not sensitive takes neither branch: nothing is selected or armed,
    // and only the place of the press is recorded at the end.
    if (hit >= 0 && RangeSensitive(table, hit, modifiers)) {
        // A double click needs the same Table and the same cell as well as closeness in time and
        // place. Two quick presses on either side of a cell border are two single clicks.
        if (press.table == table && press.hit == hit && press.time != 0 &&
            _ui_is_double_click(press.time, press.x, press.y, time, x, y) != 0) {
            // Used up, so a third quick press begins a new single click. The activation itself
            // waits for Release, which looks at double_click.
            press.time = 0;
            press.double_click = true;
            if (!CellSelected(table, hit)) {
                table_select_cell(table, hit, modifiers, true);
            }
        } else {
            const bool drag_site = Int(table, a::kValidDragSite) != 0;
            press.on_selected = false;
            // Pressing a selected cell of a drag source must not reduce the selection yet, or
            // several cells could never be dragged together. Without modifiers only the focus
            // moves, and Release narrows the selection if no drag came of it.
            if (drag_site && CellSelected(table, hit)) {
                press.on_selected = true;
                if (modifiers != 0) {
                    table_select_cell(table, hit, modifiers, true);
                } else {
                    SetFocusCell(table, hit, true);
                }
            } else {
                table_select_cell(table, hit, modifiers, true);
            }
            // A cell index is row * columns + column: with 4 columns, hit 9 is row 2, column 1.
            const TableCellRecord* cell = table_cell(table, hit / Columns(table), hit % Columns(table));
            if (drag_site && cell != nullptr && (cell->flags & kCellDragSite) != 0) {
                // DragStarted reads k_DragItemIndex to learn what is being dragged, so it is set
                // together with the arming.
                SetInt(table, a::k_LastEnteredItemId, hit);
                SetInt(table, a::k_DragItemIndex, hit);
                ArmDrag(table, hit);
            }
            press.pending = true;
            press.down = true;
            press.double_click = false;
            press.time = time != 0 ? time : 1;
        }
        // Stored before the callback runs, so that an ARM callback can read the modifiers of this
        // press.
        SetInt(table, a::k_KeyPressed, int32_t(modifiers));
        Fire(table, UI_ARM_ACTION);
    } else if (hit < 0) {
        // A press beside the cells. Under kBrowse the selection is left alone; under the other
        // policies ARM is fired and the selection code is called with -1. Here ARM comes before
        // the selection changes, while for a cell it comes after.
        if (Int(table, a::kSelectionPolicy) != kBrowse) {
            SetInt(table, a::k_KeyPressed, int32_t(modifiers));
            Fire(table, UI_ARM_ACTION);
            table_select_cell(table, -1, modifiers, true);
        }
        press.pending = true;
        press.down = true;
        press.double_click = false;
        // A press beside the cells cannot be the first half of a double click.
        press.time = 0;
    }
    // Recorded last, because the double click test above still needs the place, the cell and the
    // Table of the previous press.
    press.table = table;
    press.x = x;
    press.y = y;
    press.modifiers = modifiers;
    press.hit = hit;
}

void Release(DBHandle table, bool grab_lost) {
    CancelDragArm();
    const bool mine = press.table == table;
    // DISARM is fired only when this Table still holds a press. One that was dropped, by a drag or
    // by a loss of focus, gives none.
    if (mine && (press.down || press.double_click)) {
        Fire(table, UI_DISARM_ACTION);
    }
    // A double click ends in ACTIVATE instead of another SELECT. The flags are cleared before the
    // callback, which may run any code, and Fire first delivers a SELECT that is still waiting
    // from the first click. If the grab was lost, no ACTIVATE is fired and the flag is just
    // dropped.
    if (!grab_lost && mine && press.double_click) {
        press.double_click = false;
        press.down = false;
        press.pending = false;
        CellNamesFromItems(table);
        Fire(table, UI_ACTIVATE_ACTION);
        return;
    }
    if (mine && press.down) {
        StopAutoScroll();
        press.down = false;
        // This part does not depend on grab_lost: a single press whose grab was taken away still
        // reports the selection it made.
        if (press.pending) {
            press.pending = false;
            // A click on a selected cell of a drag source that did not become a drag selects it alone.
            if (press.modifiers == 0 && press.on_selected && press.hit >= 0 && Int(table, a::kValidDragSite) != 0) {
                // For example, with cells 3, 4 and 5 selected, a plain click on 4 leaves {4}.
                SetInts(table, a::k_SelectedItems, {press.hit});
                table_refresh(table, 1);
            }
            // The name list is rebuilt from the selected items before the callback, so both agree
            // when it runs. DragStarted does the same but sets k_Closing to 0.
            CellNamesFromItems(table);
            SetInt(table, a::k_Closing, 1);
            FireSelect(table);
        }
    }
    press.double_click = false;
}

// The help text of the cell under the pointer (-1: none, the Table's default); the bubble is told
// when the text changes.
void ShowCellHelp(DBHandle table, int32_t hit) {
    // Columns can be 0, so it is tested before it is used as a divisor.
    const int columns = Columns(table);
    const TableCellRecord* cell =
        hit >= 0 && columns > 0 ? table_cell(table, hit / columns, hit % columns) : nullptr;
    const char16_t* help =
        cell != nullptr && cell->help_text != nullptr
            ? cell->help_text
            : static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kDefaultHelpText));
    const auto* current = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kHelpText));
    // Compared by content, with null and empty counted as equal. Moving between cells with the
    // same help text therefore does not disturb the bubble.
    if (std::u16string(current != nullptr ? current : u"") != std::u16string(help != nullptr ? help : u"")) {
        _ui_attr_modify(table, a::kHelpText, intptr_t(help != nullptr ? help : u""), 0);
        _ui_help_bubble_event(uint32_t(table), 7);
    }
}

void Motion(DBHandle table, int area, int x, int y, int raw_x, int raw_y) {
    // With the button held, motion drags or extends the selection and returns. The hover part
    // below runs only when no press of this Table is down.
    if (press.table == table && press.down) {
        // A motion report for the very point of the press is ignored, so a click held still starts
        // neither a drag nor a selection.
        if (x == press.x && y == press.y) {
            return;
        }
        StopAutoScroll();
        // Movement counts from the third pixel: pressed at x 100, x 102 is still a click and x 103
        // may start a drag.
        const bool outside = std::abs(x - press.x) > 2 || std::abs(y - press.y) > 2;
        // The drag code gets the point as it came in, relative to the area. On an answer of 0 the
        // press is given up, so the later release reports no selection.
        if (outside && Int(table, a::kValidDragSite) != 0 && _ui_dnd_check_start(table, raw_x, raw_y) == 0) {
            press.down = false;
            press.pending = false;
            press.double_click = false;
            return;
        }
        // In a drag source motion is reserved for dragging and does not extend the selection.
        if (Int(table, a::kValidDragSite) != 0) {
            return;
        }
        // Shift is added to the modifiers of the press, so each step extends the range as a
        // shifted press would.
        const uint32_t modifiers = press.modifiers | kShift;
        int row = -1;
        int column = -1;
        int32_t hit = table_cell_at_point(table, x, y, false, &row, &column);
        bool moved = false;
        // The press began in the scrolled part and the pointer is now over a locked column. If the
        // Table is scrolled, the columns hidden behind the locked ones are brought back so the
        // selection can run on into them. The rows below work alike.
        if ((area & 2) == 0 && column >= 0 && column < table_locked_columns(table) && Int(table, a::k_HorzScroll) > 0) {
            moved = table_scroll_horizontal(table, 0, 0, 0, true) != 0 || moved;
        }
        if ((area & 1) == 0 && row >= 0 && row < table_locked_rows(table) && Int(table, a::k_VertScroll) > 0) {
            moved = table_scroll_vertical(table, 0, 0, 0, true) != 0 || moved;
        }
        if (moved) {
            // After a scroll a different cell lies under the same point.
            hit = table_cell_at_point(table, x, y, false, &row, &column);
        }
        // Nothing is done while the pointer stays in the focus cell, so small movements do not
        // repeat the selection.
        if (hit >= 0 && RangeSensitive(table, hit, modifiers) && hit != Int(table, a::k_FocusItem)) {
            const int policy = Int(table, a::kSelectionPolicy);
            // Only these two policies select while dragging. Under the others the focus follows
            // the pointer and the selection stays.
            if (policy == kBrowse || policy == kExtended) {
                table_select_cell(table, hit, modifiers, true);
            } else {
                SetFocusCell(table, hit, true);
            }
        }
        // The stricter lookup finds no cell here, so the timer carries on without further motion.
        // Each motion stops the timer first, so moving back onto a cell ends the scrolling.
        if (table_cell_at_point(table, x, y, true, nullptr, nullptr) < 0) {
            StartAutoScroll(table);
        }
        return;
    }
    _ui_help_bubble_event(uint32_t(table), 3);
    const int32_t hit = table_cell_at_point(table, x, y, false, nullptr, nullptr);
    // Help and highlight are updated only when the pointer changes cells. The HTML move report at
    // the end goes out on every hover motion.
    if (hit != Int(table, a::k_LastEnteredItemId)) {
        _ui_html_hover_event(table, UI_EXIT_ACTION, raw_x, raw_y);
        ShowCellHelp(table, hit);
        // Set before the highlight callback, which can then read the new cell.
        SetInt(table, a::k_LastEnteredItemId, hit);
        if (Has(table, UI_TRIGGER_HIGHLIGHT_ACTION) && _ui_comp_can_get_input(table) == 1) {
            Fire(table, UI_TRIGGER_HIGHLIGHT_ACTION);
        }
    }
    _ui_html_hover_event(table, UI_MOVE_ACTION, raw_x, raw_y);
}

void AutoScrollStep(DBHandle table) {
    press.auto_timer = nullptr;
    const int columns = Columns(table);
    // The button may have come up, or another Table may have been pressed, since the timer was
    // started. Columns is also the divisor below.
    if (!press.down || press.table != table || columns == 0) {
        return;
    }
    int32_t focus = Int(table, a::k_FocusItem);
    int r = focus / columns;
    int c = focus % columns;
    int first_c = 0;
    int last_c = 0;
    table_visible_columns(table, &first_c, &last_c);
    int first_r = 0;
    int last_r = 0;
    table_visible_rows(table, &first_r, &last_r);
    const int before = focus;
    // The focus moves one column when it stands at or beyond the edge of the visible range, and
    // likewise one row below. With 4 columns, focus 9 (row 2, column 1) and rows 0 to 2 visible,
    // the row becomes 3 and the new focus is 13.
    if (c <= first_c && c > 0) {
        --c;
    } else if (c >= last_c && c < columns - 1) {
        ++c;
    }
    if (r <= first_r && r >= 1) {
        --r;
    } else if (r >= last_r) {
        if (r < Rows(table) - 1) {
            // On the last row there is nowhere left to step. If the view has not reached
            // k_BottomPos, only the view scrolls and the focus stays.
            ++r;
        } else if (Int(table, a::k_VertScroll) < Int(table, a::k_BottomPos)) {
            table_scroll_vertical(table, 7u << 16, 1, 0, true);
        }
    }
    focus = r * columns + c;
    // The timer is started again only after a real step, so the scrolling ends by itself once the
    // focus can go no further.
    if (focus != before) {
        table_select_cell(table, focus, press.modifiers | kShift, true);
        StartAutoScroll(table);
    }
}

void RightPress(DBHandle table, int area, uint32_t state, int x, int y) {
    int32_t hit = -1;
    // An unplaced x means a press on a row header, an unplaced y one on a column header. The hit
    // is then the row or column number tagged with a header bit, in the same form k_DragItemIndex
    // uses.
    if (x == UI_UNPLACED) {
        FromArea(table, area, &x, &y);
        const int row = table_row_at_y(table, y, true);
        hit = row >= 0 ? (kRowHeader | row) : -1;
    } else if (y == UI_UNPLACED) {
        FromArea(table, area, &x, &y);
        const int column = table_column_at_x(table, x - Int(table, k_ListInnerShadow), nullptr, true);
        hit = column >= 0 ? (kColumnHeader | column) : table_cell_at_point(table, x, y, true, nullptr, nullptr);
    } else {
        FromArea(table, area, &x, &y);
        hit = table_cell_at_point(table, x, y, true, nullptr, nullptr);
    }
    // The place and the modifiers are stored before any menu opens or callback runs, so those can
    // tell what was pressed.
    SetInt(table, a::k_LastEnteredItemId, hit);
    SetInt(table, a::k_KeyPressed, int32_t(state & kAnyModifier));
    const int columns = Columns(table);
    // Header values are excluded by their tag bits, since dividing them by the column count would
    // not give a cell.
    const TableCellRecord* cell = hit >= 0 && (hit & (kRowHeader | kColumnHeader)) == 0 && columns > 0
                                      ? table_cell(table, hit / columns, hit % columns)
                                      : nullptr;
    if (cell != nullptr && (cell->flags & kCellSensitive) != 0) {
        // While the left button holds a press on this Table, its selection is not touched from
        // here.
        if (!(press.table == table && press.down)) {
            // A right press on a selected cell keeps the whole selection, so a menu can act on all
            // of it. An unselected cell is selected first if kSelectOnRMB asks for it; otherwise
            // only the focus moves.
            if (Int(table, a::kSelectOnRMB) != 0 && !CellSelected(table, hit)) {
                table_select_cell(table, hit, 0, true);
                CellNamesFromItems(table);
                FireSelect(table);
            } else {
                SetFocusCell(table, hit, true);
            }
        }
        StopAutoScroll();
        if (cell->popup_menu != DB_NULL_HANDLE) {
            if (db_key_is_valid(cell->popup_menu) != 0) {
                _ui_krn_popup_menu(table, cell->popup_menu, nullptr);
                return;
            }
            // The menu no longer exists. The handle is removed from the record so it is not tried
            // again, and the test at the end decides whether a menu is inherited.
            table_cell(table, hit / columns, hit % columns)->popup_menu = DB_NULL_HANDLE;
        }
    } else if (hit >= 0 && (hit & kColumnHeader) != 0) {
        const int column = hit & kHeaderMask;
        // The list may be shorter than the number of columns. Columns past its end have no menu of
        // their own.
        if (column < Count(table, k_ColumnPopupMenus)) {
            const auto menu = DBHandle(uint32_t(Ints(table, k_ColumnPopupMenus)[column]));
            if (menu != DB_NULL_HANDLE && menu != 0 && db_key_is_valid(menu) != 0) {
                _ui_krn_popup_menu(table, menu, nullptr);
                return;
            }
            if (menu != DB_NULL_HANDLE && menu != 0) {
                std::vector<int32_t> menus = IntVector(table, k_ColumnPopupMenus);
                menus[size_t(column)] = int32_t(DB_NULL_HANDLE);
                SetInts(table, k_ColumnPopupMenus, menus);
            }
        }
    }
    // Reached when no menu of the cell or header was opened. Headers and empty space always ask
    // for the inherited menu; a cell does so only with its flag set.
    if (cell == nullptr || (cell->flags & kCellInheritPopup) != 0) {
        _ui_krn_popup_menu(table, DB_NULL_HANDLE, nullptr);
    }
}

void DragStarted(DBHandle table) {
    StopAutoScroll();
    // The selection must include the dragged item before the drag goes on. If the press has
    // already been reported, nothing is left to do but clear the state.
    if (press.table == table && press.pending) {
        const int32_t item = Int(table, a::k_DragItemIndex);
        if (item >= 0 && (item & kRowHeader) != 0) {
            // An item outside the selection is selected with the control modifier. One already in
            // it is left alone, so the other selected items go along.
            if (!RowSelected(table, item & kHeaderMask)) {
                table_select_row(table, item & kHeaderMask, kControl, true);
            }
            RowNamesFromItems(table);
            Fire(table, UI_ROW_SELECT_ACTION);
        } else if (item >= 0 && (item & kColumnHeader) != 0) {
            if (!ColumnSelected(table, item & kHeaderMask)) {
                SelectColumn(table, item & kHeaderMask, kControl, true);
            }
            ColumnNamesFromItems(table);
            Fire(table, UI_COLUMN_SELECT_ACTION);
        } else if (item >= 0) {
            // A plain press on a selected cell changed nothing, so no SELECT is reported for it.
            const bool quiet = press.on_selected && press.modifiers == 0;
            if (!CellSelected(table, item)) {
                table_select_cell(table, item, kControl, true);
            }
            if (!quiet) {
                CellNamesFromItems(table);
                SetInt(table, a::k_Closing, 0);
                // Fired directly and not through FireSelect, so the select delay does not postpone
                // it into the drag.
                Fire(table, UI_SELECT_ACTION);
            }
        }
    }
    // The press now belongs to the drag. A release that follows finds nothing to report.
    press.down = false;
    press.pending = false;
    press.double_click = false;
}

// A drop position: a row header for x UI_UNPLACED, a column header for y UI_UNPLACED, else a cell.
int32_t DropHit(DBHandle table, int x, int y) {
    if (x == UI_UNPLACED && y >= 0) {
        const int row = table_row_at_y(table, y, true);
        return row >= 0 ? (kRowHeader | row) : -1;
    }
    if (y == UI_UNPLACED && x >= 0) {
        const int column = table_column_at_x(table, x - Int(table, k_ListInnerShadow), nullptr, true);
        return column >= 0 ? (kColumnHeader | column) : -1;
    }
    // Any other negative coordinate is no drop position.
    if (x < 0 || y < 0) {
        return -1;
    }
    return table_cell_at_point(table, x, y, true, nullptr, nullptr);
}

void DragEnter(DBHandle table, int x, int y) {
    StopAutoScroll();
    // The point is kept because DragOver runs from a timer, which brings no coordinates, and must
    // find the target again after scrolling.
    const int32_t xy[2] = {x, y};
    _ui_attr_modify(table, a::k_CursorPos, intptr_t(xy), 2);
    const int32_t hit = DropHit(table, x, y);
    SetInt(table, a::k_LastEnteredItemId, hit);
    SetInt(table, a::k_DropItemIndex, hit);
    const int columns = Columns(table);
    if (hit >= 0 && columns > 0) {
        int first_r = 0;
        int last_r = 0;
        int first_c = 0;
        int last_c = 0;
        table_visible_rows(table, &first_r, &last_r);
        table_visible_columns(table, &first_c, &last_c);
        const int r = hit / columns;
        const int c = hit % columns;
        // Only a target on the edge of the visible cells starts the timer. With 5 columns, rows 0
        // to 9 and columns 0 to 4 visible, hit 47 (row 9) does and hit 27 (row 5, column 2) does
        // not.
        if (r <= first_r || r >= last_r || c <= first_c || c >= last_c) {
            press.auto_timer = _ui_timer_add(50, [](void* data, void*) {
                // As with the selection timer, the pointer is dropped before the event runs. Code
                // 50 leads to DragOver.
                press.auto_timer = nullptr;
                Event(DBHandle(uintptr_t(data)), 0, 50, 0, 0, 0, 0);
                return 0;
            }, reinterpret_cast<void*>(uintptr_t(table)), nullptr);
        }
    }
}

void DragOver(DBHandle table) {
    const int columns = Columns(table);
    const int32_t target = Int(table, a::k_DropItemIndex);
    if (target < 0 || columns == 0) {
        return;
    }
    const int r = target / columns;
    const int c = target % columns;
    int first_r = 0;
    int last_r = 0;
    int first_c = 0;
    int last_c = 0;
    table_visible_rows(table, &first_r, &last_r);
    table_visible_columns(table, &first_c, &last_c);
    // A step shows the edge row (or column) whole first, and only then the next shown one.
    const auto row_step = [&](int edge, int direction) {
        return table_show_row(table, edge, false, true) != 0 ||
               table_show_row(table, table_step_visible(table, a::k_RowVisibilities, edge, direction), false, true) != 0;
    };
    const auto column_step = [&](int edge, int direction) {
        return table_show_column(table, edge, true, true) != 0 ||
               table_show_column(table, table_step_visible(table, a::k_ColumnVisibilities, edge, direction), true, true) !=
                   0;
    };
    bool moved = false;
    // A negative edge means that no row is visible, and then there is nothing to step from.
    if (r >= last_r && last_r >= 0) {
        moved = row_step(last_r, 1);
    } else if (r <= first_r && first_r >= 0) {
        moved = row_step(first_r, -1);
    }
    if (c >= last_c && last_c >= 0) {
        // The step is written before the "or" so that it runs even when the rows have moved. A
        // target in a corner scrolls both ways.
        moved = column_step(last_c, 1) || moved;
    } else if (c <= first_c && first_c >= 0) {
        moved = column_step(first_c, -1) || moved;
    }
    if (!moved) {
        return;
    }
    // The pointer has not moved but the cells have, so the target is looked up again at the stored
    // point. No timer is started here; the next DragEnter does that.
    const int32_t* xy = Ints(table, a::k_CursorPos);
    const int32_t hit = Count(table, a::k_CursorPos) >= 2 ? DropHit(table, xy[0], xy[1]) : -1;
    SetInt(table, a::k_LastEnteredItemId, hit);
    SetInt(table, a::k_DropItemIndex, hit);
    table_refresh(table, 1);
}

int FocusChange(DBHandle table, bool in) {
    if (in) {
        _ui_focus_in(table);
    } else {
        _ui_focus_out(table);
        _ui_help_bubble_event(uint32_t(table), 2);
        // Losing the focus gives up a held press, so its release fires neither DISARM nor SELECT.
        if (press.table == table) {
            press.down = false;
            press.pending = false;
        }
    }
    table_refresh(table, 1 | 32);
    // The answer is 1 if the style has a look for the new state, else 0.
    return _ui_style_has_part(Style(table), kTablePart, in ? kFocused : kNormal) == 1 ? 1 : 0;
}

int Key(DBHandle table, uint32_t key) {
    // Navigation has the first claim. Only a key it does not use reaches the KEY action, and
    // without such a callback the key is reported as unused.
    if (const int used = table_key_navigation(table, key, true); used != 0) {
        return used;
    }
    if (key == 0 || !Has(table, UI_KEY_ACTION)) {
        return 0;
    }
    // Typed keys are added to the list except during playback. The callback runs in both cases.
    if (_ui_trail_playback_active() == 0) {
        std::vector<int32_t> typed = IntVector(table, a::k_TreeKeyPressed);
        typed.push_back(int32_t(key));
        SetInts(table, a::k_TreeKeyPressed, typed);
    }
    SetInt(table, a::k_KeyPressed, int32_t(key));
    SetInt(table, a::k_LastKeyPressed, int32_t(key));
    Fire(table, UI_KEY_ACTION);
    return 1;
}

int Crossing(DBHandle table, int area, int code, uint32_t state, int x, int y) {
    // A negative area is a crossing of the Table as a whole; 39 is entering and any other code is
    // leaving. No cell is involved, so only the display flag and the help bubble change.
    if (area < 0) {
        SetInt(table, a::k_DisplayFlags, code == 39 ? 1 : 0);
        if (state != 0) {
            _ui_help_bubble_event(uint32_t(table), code == 39 ? 1 : 2);
        }
        return _ui_style_has_part(Style(table), kTablePart, kHot) == 1 ? 1 : 0;
    }
    if (code == 39) {
        SetInt(table, k_TableHotArea, area);
        // Repainted so that the hover layer finds the links of this area.
        if (Has(table, UI_HTML_ENTER_ACTION) || Has(table, UI_HTML_EXIT_ACTION) || Has(table, UI_HTML_ACTIVATE_ACTION) ||
            Has(table, UI_HTML_RBUTTON_ARM_ACTION)) {
            table_refresh(table, 1);
        }
        // Entering an area counts as a motion, so the cell under the pointer is hot at once,
        // without waiting for the next move.
        Motion(table, area, x, y, x, y);
        return 0;
    }
    SetInt(table, k_TableHotArea, -1);
    if (Int(table, a::k_Highlight) != 0) {
        SetInt(table, a::k_Highlight, 0);
        ApplyCursor(table);
    }
    // Reported only if a cell was hot. The index becomes -1 before the callback, which thus sees
    // that the pointer is on no cell.
    if (Int(table, a::k_LastEnteredItemId) != -1) {
        SetInt(table, a::k_LastEnteredItemId, -1);
        ShowCellHelp(table, -1);
        if (Has(table, UI_TRIGGER_HIGHLIGHT_ACTION) && _ui_comp_can_get_input(table) == 1) {
            Fire(table, UI_TRIGGER_HIGHLIGHT_ACTION);
        }
    }
    return 0;
}

// A header pressed for selection: armed as a drag source, its selection pending under a policy.
void PressHeader(DBHandle table, int32_t header, int policy_attribute) {
    if (Int(table, a::kValidDragSite) != 0) {
        SetInt(table, a::k_DragItemIndex, header);
        ArmDrag(table, header);
    }
    press.table = table;
    // With kNoSelect there is no selection to report at release. press.down is not set, so the
    // cell handlers do not take this for a press of theirs.
    press.pending = Int(table, policy_attribute) != kNoSelect;
}

// Row headers.
int RowHeaderEvent(DBHandle table, int code, uint32_t time, uint32_t state, int y) {
    (void)time;
    switch (code) {
    case 0x8003: {
        _ui_help_bubble_event(uint32_t(table), 3);
        // Hot tracking is done only if rows can be selected, the style has a hot look, and no drag
        // is showing its feedback, because k_DragItemIndex holds the hot header here and the
        // dragged item during a drag.
        if (Int(table, a::kRowSelectionPolicy) != kNoSelect &&
            _ui_style_has_part(Style(table), kHeaderHorzPart, kHot) == 1 && _ui_dnd_feedback_running() == 0) {
            const int row = y < 0 ? -1 : table_row_at_y(table, y, true);
            const int32_t hot = row >= 0 ? (kRowHeader | row) : -1;
            if (hot != Int(table, a::k_DragItemIndex)) {
                SetInt(table, a::k_DragItemIndex, hot);
                table_refresh(table, 16);
            }
        }
        return 0;
    }
    case 0x8004: {
        _ui_help_bubble_event(uint32_t(table), 4);
        const int row = table_row_at_y(table, y, true);
        if (row < 0) {
            return 1;
        }
        // The row is selected at once, but its callback waits for the release (0x8006) or for the
        // start of a drag.
        table_select_row(table, row, state & kAnyModifier, true);
        PressHeader(table, kRowHeader | row, a::kRowSelectionPolicy);
        return 1;
    }
    case 0x8006:
        CancelDragArm();
        if (press.table == table && press.pending) {
            press.pending = false;
            RowNamesFromItems(table);
            Fire(table, UI_ROW_SELECT_ACTION);
        }
        return 0;
    default:
        return 0;
    }
}

// Column headers: x runs along the header from the left of the whole cell area, unscrolled for
// the locked part.
int ColumnAtHeader(DBHandle table, int x) {
    return table_column_at_x(table, x - Int(table, k_ListInnerShadow), nullptr, true);
}

int BorderAt(DBHandle table, int area, int x, bool* resizable) {
    // Edges are found from the left of the columns: the locked part is not scrolled.
    const int flags = (area & 2) != 0 ? 2 : 0;
    // Takes back what FromArea added for the scrolled part: 50 with locked columns 40 wide becomes
    // 10 again.
    const int along = (area & 2) != 0 ? x : x - Int(table, k_LockedColumnWidth);
    return table_column_edge_at_x(table, flags, along, resizable);
}

int ColumnRight(DBHandle table, int column) {
    int right = Int(table, k_ListInnerShadow);
    // Hidden columns add nothing. With an inner shadow of 2 and widths 50, 60 and 70, the middle
    // one hidden, the right edge of column 2 is 2 + 50 + 70 = 122.
    for (int c = 0; c <= column && c < Count(table, k_FineColumnWidths); ++c) {
        right += ColumnVisible(table, c) ? Ints(table, k_FineColumnWidths)[c] : 0;
    }
    return right;
}

// A header point in unscrolled column coordinates.
int Unscrolled(DBHandle table, int area, int x) {
    // Scrolled points get the scroll position added, so they compare directly with ColumnRight: x
    // 50 at scroll 100 is 150. Locked columns do not scroll and need no change.
    return (area & 2) != 0 ? x : x + Int(table, a::k_HorzScroll);
}

// The column's menu pops up at its button; its closing reports back and ends the open state.
int ColumnMenuClosed(void* data, void* menu_word) {
    const auto table = DBHandle(uintptr_t(data));
    // The action removes itself, so opening the same menu again does not leave it registered
    // twice.
    _ui_krn_remove_action(DBHandle(uintptr_t(menu_word)), UI_CLOSE_ACTION, reinterpret_cast<void*>(ColumnMenuClosed));
    SetInt(table, k_TableColumnMenuOpen, -1);
    SetInt(table, k_TableColumnMenu, 0);
    table_refresh(table, 8);
    return 0;
}

void OpenColumnMenu(DBHandle table, int column, DBHandle menu) {
    ui_krn_rect cell{};
    table_item_rect(table, kColumnHeader | column, false, &cell);
    const int width = Int(table, k_TableColumnMenuWidth);
    // The button is the right end of the header: a header at x 200, 80 wide, with a button width
    // of 16 gives x 264.
    ui_krn_rect button{cell.x + cell.width - width, cell.y, width, cell.height};
    // The Table's frame origin on the screen.
    int sx = 0;
    int sy = 0;
    // Without a frame or window the offsets stay 0 and the header's own coordinates are used.
    if (ClassParts* parts = PartsOf(table); parts != nullptr) {
        if (uiNativeWindow* window = _ui_view_nearest_window(parts->frame); window != nullptr) {
            _ui_view_translate_coords(window->view, parts->frame, &sx, &sy);
            _uint_window_map_coords(nullptr, window, &sx, &sy);
        }
    }
    button.x += sx;
    button.y += sy;
    ui_krn_point point{button.x, button.y + button.height};
    constexpr int kMenuSetLocationOp = 2295;
    _ui_krn_class_do_operation(menu, kMenuSetLocationOp, &point, &button);
    // The close action and the open state are in place before the menu is shown, so a close that
    // happens during the popup call is not missed.
    _ui_krn_add_action(menu, UI_CLOSE_ACTION, reinterpret_cast<void*>(ColumnMenuClosed),
                       reinterpret_cast<void*>(uintptr_t(table)), reinterpret_cast<void*>(uintptr_t(menu)));
    SetInt(table, k_TableColumnMenuOpen, column);
    table_refresh(table, 8);
    _ui_krn_popup_menu(table, menu, nullptr);
}

// The 2-pixel band over the column header that follows a border drag (inverted: drawn twice it is gone).
void InvertBand(DBHandle table, int position) {
    ClassParts* parts = PartsOf(table);
    // A negative position means no band. This lets the first move of a drag "erase" the old band
    // without a special case.
    if (parts == nullptr || position < 0) {
        return;
    }
    const bool locked = press.column >= 0 && press.column < table_locked_columns(table);
    // From column coordinates to the frame: with 2 of left border, a row header of 30, position
    // 150 and scroll 100, the band is drawn at x 82. A locked column is not moved by the scroll.
    const int x = Int(table, a::k_LeftDecorDim) + Int(table, k_TableRowHeaderWidth) + position -
                  (locked ? 0 : Int(table, a::k_HorzScroll));
    uiGC gc{};
    if (_ui_view_get_gc(parts->frame, nullptr, 1, &gc) == 0) {
        const uiRect rect{x, Int(table, a::k_TopDecorDim), 2, Int(table, k_TableColumnHeaderHeight)};
        _ui_gfx_invert_rect(&gc, &rect);
        _ui_view_release_gc(&gc);
    }
}

int ColumnHeaderEvent(DBHandle table, int area, int code, uint32_t time, uint32_t state, int x) {
    switch (code) {
    case 0x8008: {
        _ui_help_bubble_event(uint32_t(table), 3);
        // The pointer has left the header. During a drag the index belongs to the drag and is
        // kept.
        if (x < 0) {
            if (_ui_dnd_feedback_running() == 0 && Int(table, a::k_DragItemIndex) != -1) {
                SetInt(table, a::k_DragItemIndex, -1);
                SetInt(table, k_TableColumnMenu, 0);
                table_refresh(table, 8);
            }
            return 0;
        }
        bool resizable = false;
        BorderAt(table, area, x, &resizable);
        const int column = ColumnAtHeader(table, x);
        bool on_menu = false;
        // A border that can be dragged wins over the menu button, which lies at the same end of
        // the header.
        if (!resizable && column >= 0 && column < Count(table, k_ColumnChildMenus) &&
            Ints(table, k_ColumnChildMenus)[column] > 0) {
            // For a right edge of 122 and a button width of 16, the button begins at 106.
            on_menu = Unscrolled(table, area, x) >= ColumnRight(table, column) - Int(table, k_TableColumnMenuWidth);
        }
        const int32_t hot = column >= 0 ? (kColumnHeader | column) : -1;
        // Compared before the attributes are overwritten below; afterwards no difference would
        // show.
        const bool changed = Int(table, a::k_DragItemIndex) != hot || (Int(table, k_TableColumnMenu) != 0) != on_menu;
        SetInt(table, k_TableColumnMenu, on_menu ? 1 : 0);
        if (_ui_dnd_feedback_running() == 0) {
            SetInt(table, a::k_DragItemIndex, hot);
        }
        if (column >= 0 && column < Count(table, k_ColumnHelpText)) {
            const char16_t* help = Wides(table, k_ColumnHelpText)[column];
            const auto* current = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kHelpText));
            if (std::u16string(current != nullptr ? current : u"") != std::u16string(help != nullptr ? help : u"")) {
                _ui_attr_modify(table, a::kHelpText, intptr_t(help != nullptr ? help : u""), 0);
                _ui_help_bubble_event(uint32_t(table), 7);
            }
        }
        // Child menus and hot-looking selectable headers follow the pointer within a header too.
        const std::vector<int32_t> child_menus = IntVector(table, k_ColumnChildMenus);
        const bool follows =
            std::any_of(child_menus.begin(), child_menus.end(), [](int32_t m) { return m > 0; }) ||
            (Int(table, a::kColumnSelectionPolicy) != kNoSelect &&
             _ui_style_has_part(Style(table), kHeaderHorzPart, kHot) == 1);
        if (changed || follows) {
            table_refresh(table, 8);
        }
        // 1 tells the caller that the pointer is over a border that can be dragged.
        return resizable ? 1 : 0;
    }
    case 0x8009: {
        bool resizable = false;
        const int border = BorderAt(table, area, x, &resizable);
        if (resizable) {
            // A second press on a border within the double click time fits the column. The
            // unsigned difference stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10.
            if (press.header_table == table && press.header_time != 0 &&
                time - press.header_time <= uint32_t(_ui_get_double_click_time())) {
                press.header_time = 0;
                table_fit_column_width(table, border, true);
                return 0;
            }
            press.header_table = table;
            press.header_time = time != 0 ? time : 1;
            press.border_drag = true;
            press.column = border;
            const int right = ColumnRight(table, border);
            // With the right edge at 122, a width of 70 and a press at 120, the offset is -2 and
            // the left limit 52. Moving to 150 gives position 152 and so a width of 100.
            press.offset = Unscrolled(table, area, x) - right;
            press.left_limit = right - Ints(table, k_FineColumnWidths)[border];
            press.band = -1;
            return 1;
        }
        const int column = ColumnAtHeader(table, x);
        if (column < 0) {
            return 1;
        }
        // The flag was set by the last hover report, so a press on the button opens the menu and
        // does not select the column.
        if (Int(table, k_TableColumnMenu) != 0 && column < Count(table, k_ColumnChildMenus)) {
            const auto menu = DBHandle(uint32_t(Ints(table, k_ColumnChildMenus)[column]));
            SetInt(table, a::k_LastEnteredItemId, kColumnHeader | column);
            if (db_key_is_valid(menu) != 0) {
                OpenColumnMenu(table, column, menu);
            } else {
                // The menu no longer exists: its entry is cleared in a copy and the whole list is
                // stored back. The press then does nothing more.
                std::vector<int32_t> menus = IntVector(table, k_ColumnChildMenus);
                menus[size_t(column)] = int32_t(DB_NULL_HANDLE);
                SetInts(table, k_ColumnChildMenus, menus);
            }
            return 0;
        }
        SelectColumn(table, column, state & kAnyModifier, true);
        PressHeader(table, kColumnHeader | column, a::kColumnSelectionPolicy);
        // Cleared so that the moves and the release that follow are handled as a selection and not
        // as a resize.
        press.border_drag = false;
        return 1;
    }
    case 0x800A: {
        if (!press.border_drag) {
            return 0;
        }
        const int position = std::max(press.left_limit, Unscrolled(table, area, x) - press.offset);
        if (position == press.band) {
            return 0;
        }
        // With full window dragging the column itself changes at each move. Otherwise only the
        // band moves, and the width is set at the release.
        if (_ui_get_drag_full_windows() != 0) {
            press.band = position;
            SetColumnWidth(table, press.column, position - press.left_limit);
        } else {
            // The old band is inverted away before press.band changes, since the erasing must hit
            // exactly the pixels that were drawn.
            InvertBand(table, press.band);
            press.band = position;
            InvertBand(table, press.band);
        }
        return 0;
    }
    case 0x800B:
        if (press.border_drag) {
            press.border_drag = false;
            if (_ui_get_drag_full_windows() == 0) {
                // Erased before the width is set, because the change of width may repaint or move
                // what lies under the band.
                InvertBand(table, press.band);
            }
            // A click on the border without a move left the band at -1, and the width stays as it
            // was.
            if (press.band >= 0) {
                SetColumnWidth(table, press.column, press.band - press.left_limit);
            }
            press.band = -1;
            return 0;
        }
        CancelDragArm();
        if (press.table == table && press.pending) {
            press.pending = false;
            ColumnNamesFromItems(table);
            Fire(table, UI_COLUMN_SELECT_ACTION);
        }
        return 0;
    case 0x800C:
        // The drag is abandoned: the band is erased and no width is set from it.
        if (press.border_drag && _ui_get_drag_full_windows() == 0) {
            InvertBand(table, press.band);
        }
        press.border_drag = false;
        press.band = -1;
        return 0;
    default:
        return 0;
    }
}

} // namespace

void StopSelectTimer(DBHandle table) {
    // Drops the waiting SELECT without delivering it. Use DeliverPendingSelect where it must still
    // be reported.
    if (void* timer = _ui_attr_retrieve_ptr(table, k_TableSelectTimer); timer != nullptr) {
        _ui_timer_kill(timer);
        _ui_attr_modify(table, k_TableSelectTimer, 0, 0);
    }
}

void DeliverPendingSelect(DBHandle table) {
    if (_ui_attr_retrieve_ptr(table, k_TableSelectTimer) != nullptr) {
        // Stopped before the callback, so that anything fired from within it does not deliver the
        // same SELECT again.
        StopSelectTimer(table);
        if (Has(table, UI_SELECT_ACTION)) {
            _ui_krn_callback(table, UI_SELECT_ACTION);
        }
    }
}

void Fire(DBHandle table, int action) {
    // An action without a callback ends here and leaves a waiting SELECT on its timer.
    if (!Has(table, action)) {
        return;
    }
    // A pending delayed SELECT goes first.
    DeliverPendingSelect(table);
    _ui_krn_callback(table, action);
}

void FireSelect(DBHandle table) {
    // A SELECT still waiting is replaced, not delivered, so several selections within the delay
    // lead to one callback after the last of them.
    StopSelectTimer(table);
    const int delay = SelectDelay(table);
    if (delay == 0) {
        Fire(table, UI_SELECT_ACTION);
        return;
    }
    // With no callback to run, no timer is started.
    if (!Has(table, UI_SELECT_ACTION)) {
        return;
    }
    _ui_attr_modify(table, k_TableSelectTimer,
                    intptr_t(_ui_timer_add(delay, table_select_timer_callback, reinterpret_cast<void*>(uintptr_t(table)), nullptr)), 0);
}

void ForgetPress(DBHandle table) {
    // For a Table that must no longer be referred to. The scroll timer is killed before the reset,
    // which would otherwise lose its pointer while it still holds the handle.
    if (press.table == table || press.header_table == table) {
        StopAutoScroll();
        press = Press{};
    }
    // Kept per Table and not in the shared press, so it is stopped whether or not the press was
    // this Table's.
    StopSelectTimer(table);
}

int Event(DBHandle table, int area, int code, uint32_t time, uint32_t state, int x, int y) {
    // The HTML and drag code take the point as it came in, relative to the area; the cell code
    // takes it shifted by FromArea. Both forms are needed below.
    const int raw_x = x;
    const int raw_y = y;
    switch (code) {
    case 1:
        // A press on a link belongs to the link.
        if (Sensitive(table) && _ui_html_hover_event(table, UI_LBUTTON_ARM_ACTION, raw_x, raw_y) != 0) {
            _ui_help_bubble_event(uint32_t(table), 4);
            return 1;
        }
        FromArea(table, area, &x, &y);
        Press1(table, time, state, x, y);
        return 1;
    case 2:
    // 52 is a release caused by losing the grab.
    case 52:
        Release(table, code == 52);
        return 1;
    case 12:
        FromArea(table, area, &x, &y);
        Motion(table, area, x, y, raw_x, raw_y);
        return 0;
    // Codes 9, 50 and 128 are also sent by this module's own timers, with no area or point.
    case 9:
        AutoScrollStep(table);
        return 0;
    case 21:
        // A header press has an unplaced coordinate and cannot be on a link. RightPress shifts the
        // point itself, so it gets the original one.
        if (x != UI_UNPLACED && y != UI_UNPLACED && _ui_html_hover_event(table, UI_RBUTTON_ARM_ACTION, raw_x, raw_y) != 0) {
            return 1;
        }
        RightPress(table, area, state, x, y);
        return 1;
    case 27:
        DragStarted(table);
        return 0;
    case 59:
        DragEnter(table, x, y);
        return 0;
    case 50:
        DragOver(table);
        return 0;
    case 60:
        StopAutoScroll();
        return 0;
    case 31:
    case 32:
        return FocusChange(table, code == 31);
    case 34:
        // For keys, state carries the key.
        return Key(table, state);
    case 39:
    case 40:
        if (area >= 0) {
            _ui_html_hover_event(table, code == 39 ? UI_ENTER_ACTION : UI_EXIT_ACTION, raw_x, raw_y);
            FromArea(table, area, &x, &y);
        }
        return Crossing(table, area, code, state, x, y);
    case 128:
        // The 0 returned here ends the select timer.
        Fire(table, UI_SELECT_ACTION);
        return 0;
    case 0x8000:
        Fire(table, UI_FOCUS_ACTION);
        return 0;
    case 0x8001:
        // The scroll bars pass their value in x, the vertical one too.
        table_scroll_horizontal(table, 0, 0, x, true);
        return 0;
    case 0x8002:
        table_scroll_vertical(table, 0, 0, x, true);
        return 0;
    case 0x8003:
    case 0x8004:
    case 0x8005:
    case 0x8006:
    case 0x8007:
        FromArea(table, area, &x, &y);
        // The original y must be tested as well: -5 above a locked part 20 high becomes 15 after
        // the shift and would pass for a row.
        return RowHeaderEvent(table, code, time, state, y >= 0 && raw_y >= 0 ? y : -1);
    case 0x8008:
    case 0x8009:
    case 0x800A:
    case 0x800B:
    case 0x800C:
        FromArea(table, area, &x, &y);
        // Only hovering turns a negative x into "left the header". A border drag keeps the true
        // value, so it can go on past the left end.
        return ColumnHeaderEvent(table, area, code, time, state, raw_x < 0 && code == 0x8008 ? -1 : x);
    default:
        return 0;
    }
}

} // namespace table
