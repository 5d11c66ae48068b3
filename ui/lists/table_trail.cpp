// The Table under trail playback: the replay of recorded actions on screen, and the callback hooks
// around KEY and SELECT (a key queued by the application, and the key handed on to the dialog when
// the callbacks left it alone).
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/kernel/focus.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/events/trail/readers.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/table.h"
#include "ui/native/base/dnd.h"

#include <cstdarg>
#include <vector>

namespace table {

namespace a = uiattr;

namespace {

// The five cell operations are called below with a row name and a column name; kMoveCursorOp takes
// x, y and a flag instead.
constexpr int kSetAnchorCellOp = 2176;
constexpr int kSetFocusCellOp = 2177;
constexpr int kSetLastEnteredCellOp = 2215;
constexpr int kSetDragCellOp = 2223;
constexpr int kSetDropCellOp = 2224;
constexpr int kMoveCursorOp = 2185;

bool Empty(const char* name) {
    return name == nullptr || name[0] == 0;
}

// Cells count row by row: row 2, column 1 of a Table with 3 columns is 2 * 3 + 1 = 7. A null name
// or a negative index on either side gives -1, which ReplayAction turns into a failed replay.
int32_t CellOf(DBHandle table, const char* row, const char* column) {
    const int r = row != nullptr ? RowIndex(table, row) : -1;
    const int c = column != nullptr ? ColumnIndex(table, column) : -1;
    if (r < 0 || c < 0) {
        return -1;
    }
    return r * Columns(table) + c;
}

// Runs from the main thread's callback queue, after the KEY action that queued it. The Table may
// have been destroyed by then, so its handle is checked before the key is dispatched. Both values
// travel inside the pointer arguments.
int HandKeyOn(void* table, void* key) {
    const auto component = DBHandle(uintptr_t(table));
    if (db_key_is_valid(component)) {
        _ui_dispatch_key(component, uint32_t(uintptr_t(key)));
    }
    return 0;
}

} // namespace

// Answers -2 for an action that is not replayed here and -1 when a recorded cell or selection does
// not fit the Table. The arguments must be read in the recorded order: a count and an array for
// SELECT and ACTIVATE, a row name and a column name for the others.
int ReplayAction(DBHandle table, int action, ui_krn_args* args) {
    switch (action) {
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
    case UI_ARM_ACTION:
    case UI_DISARM_ACTION:
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
    case UI_DRAG_ACTION:
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        break;
    default:
        return -2;
    }
    // Open menus are dismissed after the action has been accepted, so an action answered with -2
    // leaves them as they are.
    if (_ui_active_menu_top() != DB_NULL_HANDLE) {
        _ui_krn_dismiss_menus(table);
    }
    _ui_help_bubble_event(uint32_t(table), 1);
    if (action == UI_SELECT_ACTION || action == UI_ACTIVATE_ACTION) {
        const int count = args->next_int();
        const auto* pairs = static_cast<const char* const*>(args->next_pointer());
        // The whole selection is checked before it is replayed; a misfit returns -1 without a call
        // to table_replay_select.
        if (table_check_cell_selection(table, pairs, count) != 0) {
            return -1;
        }
        return table_replay_select(table, count, pairs);
    }
    const auto* row = static_cast<const char*>(args->next_pointer());
    const auto* column = static_cast<const char*>(args->next_pointer());
    // Entering, moving over and leaving are grouped with the drop itself, because each of them can
    // be recorded with no cell under the pointer.
    const bool drop = action == UI_DROP_ACTION || action == UI_DRAG_ENTER_ACTION || action == UI_DRAG_OVER_ACTION ||
                      action == UI_DRAG_LEAVE_ACTION;
    if (drop && Empty(row) && Empty(column)) {
        // A drop outside the cells: the pointer goes to the recorded drop point.
        _ui_krn_do_operation_v(table, kSetDropCellOp, "", "");
        int32_t x = 0;
        int32_t y = 0;
        _ui_dnd_get_position(&x, &y);
        // The last argument is 1 for the drop itself and 0 for the drag moves, the same
        // distinction the call at the end makes for a drop on a cell.
        _ui_krn_do_operation_v(table, kMoveCursorOp, x, y, action == UI_DROP_ACTION ? 1 : 0);
        return 0;
    }
    const int32_t cell = CellOf(table, row, column);
    if (cell < 0) {
        return -1;
    }
    switch (action) {
    case UI_ARM_ACTION:
        _ui_krn_do_operation_v(table, kSetAnchorCellOp, row, column);
        table_point_at_cell(table, cell, true);
        return 0;
    case UI_DISARM_ACTION:
        // Order matters here: the pointer goes to the cell first, then the selection follows the
        // focus there, and the trail's delay comes last, when the step is complete.
        table_point_at_cell(table, cell, false);
        table_select_following_focus(table, cell, true);
        TrailDelayStep();
        return 0;
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        _ui_krn_do_operation_v(table, kSetLastEnteredCellOp, row, column);
        break;
    case UI_DRAG_ACTION:
        _ui_krn_do_operation_v(table, kSetDragCellOp, row, column);
        break;
    // What is left at this point is DROP and the drag enter, over and leave actions; SELECT and
    // ACTIVATE returned further up.
    default:
        _ui_krn_do_operation_v(table, kSetDropCellOp, row, column);
        break;
    }
    table_point_at_cell(table, cell, action == UI_DROP_ACTION);
    return 0;
}

int TrailPreCallback(DBHandle table, int action) {
    if (action == UI_SELECT_ACTION) {
        SetInt(table, a::k_Closing, 1);
    } else if (action == UI_KEY_ACTION && _ui_trail_playback_active() == 0) {
        // A key the application queued goes first.
        std::vector<int32_t> queued = IntVector(table, a::k_TreeKeyPressed);
        if (!queued.empty()) {
            // Both attributes get the same key, so that TrailPostCallback can compare them
            // afterwards and see whether a callback put another key in k_KeyPressed.
            SetInt(table, a::k_KeyPressed, queued.front());
            SetInt(table, a::k_LastKeyPressed, queued.front());
            // One key is taken per KEY action: a queue of {65, 66} delivers 65 now and keeps {66}
            // for the next one.
            queued.erase(queued.begin());
            SetInts(table, a::k_TreeKeyPressed, queued);
        }
    }
    return 0;
}

// During playback no key is handed on, and TrailPreCallback takes none from the queue then either.
int TrailPostCallback(DBHandle table, int action, int done) {
    if (action != UI_KEY_ACTION || done == 0 || _ui_trail_playback_active() != 0) {
        return 0;
    }
    // A callback that replaced the key took it; otherwise the dialog's key handling gets it once the
    // action is over.
    const int32_t key = Int(table, a::k_KeyPressed);
    // A key of 0 counts as taken. With 65 in both attributes the key is handed on; if a callback
    // changed k_KeyPressed to 66, it is not.
    if (key != 0 && key == Int(table, a::k_LastKeyPressed)) {
        // Tab moves the focus at once instead of being queued; Shift changes the direction
        // argument from 1 to 0.
        if (ui_key_value(uint32_t(key)) == UI_KEY_TAB) {
            _ui_focus_move(table, (uint32_t(key) & kShift) == 0 ? 1 : 0, 0);
            return 0;
        }
        // The key passes through uint32_t before it is widened, so a set top bit is not extended
        // into the upper half of the pointer. HandKeyOn undoes the same casts.
        _main_thread_add_callback(HandKeyOn, reinterpret_cast<void*>(uintptr_t(table)),
                                  reinterpret_cast<void*>(uintptr_t(uint32_t(key))));
    }
    return 0;
}

// The data of the Table's own actions goes through the shared cell writers; any other action is
// the superclass's.
int table_write_trail_data(DBHandle table, void* data, int (*up)(DBHandle, void*)) {
    // The pointer carries the action code itself and must not be dereferenced.
    const int action = int(intptr_t(data));
    switch (action) {
    case UI_ARM_ACTION:
        return _ui_trail_write_anchor_cell(table, action);
    case UI_DISARM_ACTION:
        return _ui_trail_write_focus_cell(table, action);
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
        return _ui_trail_write_selected_names(table, action);
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return _ui_trail_write_last_entered_cell(table, action);
    case UI_DRAG_ACTION:
        return _ui_trail_write_drag_cell(table, action);
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        return _ui_trail_write_drop_cell(table, action);
    // Drag over and drag leave have a writer of their own, apart from DROP and drag enter.
    // table_read_trail_data splits them the same way, and the two switches have to stay in step.
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        return _ui_trail_write_drop_cell_at(table, action);
    default:
        return up != nullptr ? up(table, data) : -1;
    }
}

// Counterpart of table_write_trail_data: word is the action code and data the address of UTF-16
// text. Other actions reach the superclass with both values unchanged.
int table_read_trail_data(DBHandle table, intptr_t word, intptr_t data, int (*up)(DBHandle, intptr_t, intptr_t)) {
    const int action = int(word);
    const auto* text = reinterpret_cast<const char16_t*>(data);
    switch (action) {
    case UI_ARM_ACTION:
        return _ui_trl_get_anchor_cell(table, action, text);
    case UI_DISARM_ACTION:
        return _ui_trl_get_focus_cell(table, action, text);
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
        return _ui_trl_get_table_selection(table, action, text);
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return _ui_trl_get_last_entered_cell(table, action, text);
    case UI_DRAG_ACTION:
        return _ui_trl_get_drag_cell(table, action, text);
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        return _ui_trl_get_drop_cell(table, action, text);
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        return _ui_trl_get_drop_cell_at(table, action, text);
    default:
        // Without a superclass reader the answer is 0, whereas the writer answers -1 in that case.
        return up != nullptr ? up(table, word, data) : 0;
    }
}

} // namespace table
