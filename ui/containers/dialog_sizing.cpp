#include "ui/containers/dialog_sizing.h"

#include "coretools/dbg_err.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_frame.h"
#include "ui/containers/detail/dialog_geometry.h"
#include "ui/containers/dialog_buttons.h"
#include "ui/containers/dialog_placement.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/desktop_services.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dialog_sizing {
namespace {

constexpr int kMoveCursor = 2185;
constexpr int kRestoreRectOp = 2450;
constexpr int kSetCursorPos = 2184;
constexpr int kFillRects = 2064;
constexpr int kOutlineDraw = 4;
constexpr int kOutlineRedraw = 8;
constexpr int kOutlineBar = 4;
constexpr int kBandingLoop = 1;
constexpr int kBandingMoved = 2;
constexpr int kBandingResized = 4;

using dialog::Int;
using dialog::Set;
using namespace dialog_geometry;

bool Docked(DBHandle dialog) {
    return Valid(Handle(dialog, dialog::k_DockedParent));
}

// The stored geometry to the window, which stays hidden or shown as it is.
int ApplyGeometry(DBHandle dialog) {
    return _ui_dialog_sysdep().update != nullptr ? _ui_dialog_sysdep().update(dialog, 1) : 0;
}

void PassMinimum(DBHandle dialog) {
    if (_ui_dialog_sysdep().set_min_size != nullptr) {
        _ui_dialog_sysdep().set_min_size(dialog);
    }
}

// What the dialog draws around its content inside its own size: the own frame's margins and title
// bar, and the margins of the dialog's style part; nothing more while the system draws the frame.
Decor OwnDecorOf(DBHandle dialog) {
    ui_krn_rect rect{0, 0, 0, 0};
    _ui_dialog_decor_rect(dialog, &rect, 1);
    return Decor{-rect.x, -rect.y, rect.width + rect.x, rect.height + rect.y};
}

// The focus component when it lies in the dialog, to give the native focus back after a change.
DBHandle FocusIn(DBHandle dialog) {
    const DBHandle focus = _ui_get_focus_component();
    return Valid(focus) && _ui_krn_get_real_device(focus) == dialog ? focus : DB_NULL_HANDLE;
}

void RestoreFocus(DBHandle focus) {
    if (_ui_trail_playback_active() == 0 && Valid(focus)) {
        _ui_update_focus(focus);
    }
}

// Runs the pending recomputation once the outermost layout pass is over.
int ReplayChildResize(DBHandle dialog, bool pass_was_running, const char* function) {
    if (pass_was_running || Int(dialog, dialog::k_HaveChildResized) == 0) {
        return 0;
    }
    Set(dialog, dialog::k_HaveChildResized, 0);
    if (dialog_child_resized(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error resizing dialog <%s> after child resized", function,
                      _ui_msg_component_path(dialog));
        return -1;
    }
    return 0;
}

// The standard buttons counted afresh, the grid's measuring pass, then the menu bar and the button band.
int MeasureContent(DBHandle dialog) {
    if (_ui_count_std_buttons(dialog) < 0 || resize_layout(dialog, UI_LAYOUT_SIZE, 0, 0, 0, 0, nullptr) != 0) {
        return -1;
    }
    ui_krn_rect band{};
    return _ui_adjust_dialog(dialog, UI_ADJUST_MEASURE, &band);
}

void LogChildResize(DBHandle child, const char* function) {
    if (Valid(child)) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - child '%s' resized in _ui_adjust_layout", function,
                     _ui_msg_component_path(child));
    }
}

// The horizontal (column) and vertical (row) shifts that keep the Gravity's point in place.
int Shift(int gravity, int old_extent, int new_extent, bool horizontal) {
    const int index = horizontal ? (gravity - 1) % 3 : (gravity - 1) / 3;
    const int change = old_extent - new_extent;
    return index == 0 ? 0 : index == 1 ? change / 2 : change;
}

void Queue(DBHandle dialog, int action) {
    _ui_krn_callback_with_data(dialog, action, 0);
}

void RunNow(DBHandle dialog, int action) {
    _ui_krn_callback_with_data(dialog, action, 1);
}

// During an interactive move or size loop a change is noted once, by its _Banding bit, and reported
// as it happens only with Tracking; the loop's end reports it otherwise.
void NoteInLoop(DBHandle dialog, int bit, int action, bool tracking) {
    const int banding = Int(dialog, uiattr::k_Banding);
    if ((banding & bit) == 0) {
        Set(dialog, uiattr::k_Banding, banding | bit);
    }
    if (tracking) {
        Queue(dialog, action);
    }
}

bool CannotTakeInput(DBHandle dialog) {
    return _ui_dlg_can_get_user_input(dialog) == 2;
}

// The keypad column (0 left, 1 middle, 2 right) or row of the grab point of a replayed change.
int GrabIndex(int moved, int resized) {
    if (resized != 0) {
        return moved != 0 ? 0 : 2;
    }
    return 1;
}

int GrabOffset(int index, int near_decor, int extent, int far_decor) {
    return index == 0 ? -near_decor : index == 2 ? extent + far_decor : extent / 2;
}

// The outer rectangle as four bars on the desktop.
void Outline(DBHandle dialog, int x, int y, int width, int height, int mode) {
    const Decor d = DecorOf(dialog);
    const int left = x + Int(dialog, dialog::k_DialogXOffset);
    const int top = y + Int(dialog, dialog::k_DialogYOffset);
    const int outer_width = width + d.left + d.right;
    const int outer_height = height + d.top + d.bottom;
    ui_krn_rect bars[4] = {{left, top, outer_width, kOutlineBar},
                           {left, top + outer_height - kOutlineBar, outer_width, kOutlineBar},
                           {left, top, kOutlineBar, outer_height},
                           {left + outer_width - kOutlineBar, top, kOutlineBar, outer_height}};
    const DBHandle desktop = _ui_krn_get_desktop();
    if (Valid(desktop)) {
        // A desktop that draws no outline leaves the replay as it is.
        (void)_ui_krn_do_operation_v(desktop, kFillRects, bars, 4, mode);
    }
}

// Paints, then waits on the toolkit's clock (virtual in tests) until the deadline; *now follows.
// The clock is read only after a wait or when none was needed: a virtual clock counts a second read
// without a wait as a busy wait.
void FlushUntil(uint64_t deadline, uint64_t* now) {
    _ui_redraw_list_flush_all();
    bool waited = false;
    while (*now < deadline) {
        plat::win::MsgWaitForMultipleObjectsEx(0, nullptr, plat::win::Dword(deadline - *now), 0, 0);
        *now = plat::win::GetTickCount64();
        waited = true;
    }
    if (!waited) {
        *now = plat::win::GetTickCount64();
    }
}

} // namespace
} // namespace dialog_sizing

int _ui_dialog_layout(DBHandle dialog, ui_krn_rect* rect, int set_size, DBHandle* resized_child) {
    using namespace dialog_sizing;
    const int outer_width = rect->width;
    const int outer_height = rect->height;
    *rect = {0, 0, outer_width, outer_height};
    _ui_dialog_decor_rect(dialog, rect, 0);
    // The own title bar lies above the content; the client rectangle takes it in.
    const int32_t title_height = _ui_dialog_title_height(dialog);
    _ui_dialog_place_title_bar(dialog, *rect, title_height);
    int32_t client[4] = {rect->x, rect->y - title_height, rect->width, rect->height + title_height};
    _ui_attr_modify(dialog, dialog::k_DialogClientRect, intptr_t(client), 4);
    // The menu bar and the button band take their room; the rest is the grid area.
    if (_ui_adjust_dialog(dialog, UI_ADJUST_PLACE, rect) != 0) {
        return -1;
    }
    if (set_size != 0) {
        _ui_krn_set_size(dialog, outer_width, outer_height);
    }
    if (resized_child != nullptr) {
        *resized_child = DB_NULL_HANDLE;
    }
    _ui_adjust_layout(dialog, UI_LAYOUT_PLACE, rect->x, rect->y, rect->width, rect->height, resized_child);
    return 0;
}

int dialog_resize(DBHandle dialog, int x, int y, int width, int height) {
    using namespace dialog_sizing;
    const DBHandle focus = FocusIn(dialog);
    const bool pass_was_running = Int(dialog, uiattr::k_InChildResize) != 0;
    Set(dialog, uiattr::k_InChildResize, 1);
    ui_krn_rect rect{x, y, width, height};
    DBHandle resized = DB_NULL_HANDLE;
    _ui_dialog_layout(dialog, &rect, 0, &resized);
    LogChildResize(resized, "dialog_resize");
    _ui_krn_set_size(dialog, width, height);
    ApplyGeometry(dialog);
    RestoreFocus(focus);
    ReplayChildResize(dialog, pass_was_running, "dialog_resize");
    Set(dialog, uiattr::k_InChildResize, pass_was_running ? 1 : 0);
    return 0;
}

int dialog_child_resized(DBHandle dialog) {
    using namespace dialog_sizing;
    static const char* const kName = "dialog_child_resized";
    int result = 0;
    const int managed = _ui_krn_is_managed(dialog);
    if (managed == 0) {
        return 0;
    }
    if (managed < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get the managed state of the dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        result = -1;
    }
    const bool maximized = Int(dialog, uiattr::k_Maximized) != 0 || Int(dialog, uiattr::k_FullScreen) != 0;
    const bool mapped = Int(dialog, uiattr::kMapped) != 0;
    const bool docked = Docked(dialog);
    const int old_x = Int(dialog, uiattr::kX_Pos);
    const int old_y = Int(dialog, uiattr::kY_Pos);
    const int old_width = Int(dialog, uiattr::k_Width);
    const int old_height = Int(dialog, uiattr::k_Height);

    if (MeasureContent(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error calculating new size of whole dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        _ui_krn_set_size(dialog, old_width, old_height);
        return -1;
    }
    const Decor d = OwnDecorOf(dialog);
    int width = old_width;
    int height = old_height;
    if (!maximized) {
        const int min_width = Int(dialog, uiattr::k_MinWidth) + d.left + d.right;
        const int min_height = Int(dialog, uiattr::k_MinHeight) + d.top + d.bottom;
        width = std::max(Int(dialog, uiattr::k_Width) + d.left + d.right, min_width);
        height = std::max(Int(dialog, uiattr::k_Height) + d.top + d.bottom, min_height);
        _ui_krn_set_min_size(dialog, Int(dialog, uiattr::kCollapsable) != 0 ? min_width : width,
                             Int(dialog, uiattr::kCollapsable) != 0 ? min_height : height);
        Set(dialog, uiattr::k_Width, width);
        Set(dialog, uiattr::k_Height, height);
    } else {
        Set(dialog, uiattr::k_Width, old_width);
        Set(dialog, uiattr::k_Height, old_height);
        Set(dialog, uiattr::kX_Pos, old_x);
        Set(dialog, uiattr::kY_Pos, old_y);
    }

    const bool inside_horz = Int(dialog, dialog::k_InsideScreenHorz) != 0;
    const bool inside_vert = Int(dialog, dialog::k_InsideScreenVert) != 0;
    if (!maximized && !docked && (inside_horz || inside_vert) &&
        (mapped || old_x != UI_UNPLACED || old_y != UI_UNPLACED)) {
        const bool unset = old_x == UI_UNPLACED || old_y == UI_UNPLACED || old_width < 0 || old_height < 0;
        const int gravity = unset ? 1 : std::clamp(Int(dialog, uiattr::kGravity), 1, 9);
        const int dx = Shift(gravity, old_width, width, true);
        const int dy = Shift(gravity, old_height, height, false);
        int x = old_x != UI_UNPLACED ? old_x + dx : old_x;
        int y = old_y != UI_UNPLACED ? old_y + dy : old_y;
        int layout_x = Int(dialog, uiattr::k_X);
        int layout_y = Int(dialog, uiattr::k_Y);
        if (layout_x != UI_UNPLACED && layout_y != UI_UNPLACED) {
            layout_x += dx;
            layout_y += dy;
            if (Int(dialog, uiattr::kSizeToFit) == 0) {
                x = inside_horz ? layout_x : x;
                y = inside_vert ? layout_y : y;
            }
        }
        Set(dialog, uiattr::kX_Pos, x);
        Set(dialog, uiattr::kY_Pos, y);
        int fit_width = width;
        int fit_height = height;
        _ui_force_on_screen(dialog, &x, &y, &fit_width, &fit_height);
        if (inside_horz) {
            Set(dialog, uiattr::k_X, x);
            Set(dialog, uiattr::kX_Pos, x);
        }
        if (inside_vert) {
            Set(dialog, uiattr::k_Y, y);
            Set(dialog, uiattr::kY_Pos, y);
        }
    }
    if (!maximized) {
        Set(dialog, dialog::k_NaturalWidth, width);
        Set(dialog, dialog::k_NaturalHeight, height);
    }
    const bool changed = width != old_width || height != old_height;
    const int x = Int(dialog, uiattr::kX_Pos);
    const int y = Int(dialog, uiattr::kY_Pos);
    if (docked) {
        if (changed) {
            _ui_krn_child_resized(Handle(dialog, dialog::k_DockedParent), dialog);
        }
        if (_ui_krn_is_resized(dialog) != 1 && dialog_resize(dialog, x, y, width, height) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error resizing dialog <%s>", kName,
                          _ui_msg_component_path(dialog));
            result = -1;
        }
        Queue(dialog, UI_RESIZE_ACTION);
        return result;
    }
    if (mapped && Int(dialog, uiattr::k_Minimized) == 0 && changed) {
        Set(dialog, dialog::k_ProgResize, 1);
    }
    if (dialog_resize(dialog, x, y, width, height) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error resizing dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        result = -1;
    }
    return result;
}

int dialog_child_resized_wrapper(DBHandle dialog, DBHandle child) {
    using namespace dialog_sizing;
    if (Int(dialog, uiattr::k_Redraw) == 0) {
        Set(dialog, dialog::k_HaveChildResized, 1);
        if (Valid(child)) {
            Set(child, uiattr::k_Resized, 0);
        }
        return 0;
    }
    const bool placed =
        Valid(child) && Int(child, uiattr::k_X) != UI_UNPLACED && Int(child, uiattr::k_Y) != UI_UNPLACED;
    const bool relevant = !Valid(child) || placed || _ui_krn_get_class_id(child) == UI_CLASS_MENU_BAR ||
                          _ui_krn_logical_parent(child) == dialog;
    if (!relevant) {
        return 0;
    }
    int result = 0;
    if (dialog_child_resized(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error resizing dialog <%s> after child resized",
                      "dialog_child_resized_wrapper", _ui_msg_component_path(dialog));
        result = -1;
    }
    if (Int(dialog, uiattr::k_InChildResize) != 0) {
        Set(dialog, dialog::k_HaveChildResized, 1);
    }
    return result;
}

int dialog_child_min_resized(DBHandle dialog, DBHandle child) {
    using namespace dialog_sizing;
    const int managed = _ui_krn_is_managed(dialog);
    if (managed == 0) {
        return 0;
    }
    int result = 0;
    if (managed < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get the managed state of the dialog <%s>",
                      "dialog_child_min_resized", _ui_msg_component_path(dialog));
        result = -1;
    }
    const int old_width = Int(dialog, uiattr::k_Width);
    const int old_height = Int(dialog, uiattr::k_Height);
    const int old_min_width = Int(dialog, uiattr::k_MinWidth);
    const int old_min_height = Int(dialog, uiattr::k_MinHeight);
    if (MeasureContent(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error calculating new size of whole dialog <%s>",
                      "dialog_child_min_resized", _ui_msg_component_path(dialog));
        _ui_krn_set_size(dialog, old_width, old_height);
        return -1;
    }
    const Decor d = OwnDecorOf(dialog);
    const int min_width = Int(dialog, uiattr::k_MinWidth) + d.left + d.right;
    const int min_height = Int(dialog, uiattr::k_MinHeight) + d.top + d.bottom;
    const int width = Int(dialog, uiattr::k_Width) + d.left + d.right;
    const int height = Int(dialog, uiattr::k_Height) + d.top + d.bottom;
    Set(dialog, uiattr::k_MinWidth, min_width);
    Set(dialog, uiattr::k_MinHeight, min_height);
    Set(dialog, uiattr::k_Width, width);
    Set(dialog, uiattr::k_Height, height);
    if (old_width < min_width || old_height < min_height) {
        return dialog_child_resized_wrapper(dialog, child) != 0 ? -1 : result;
    }
    if (width != old_width || height != old_height) {
        // The dialog keeps the size it has.
        dialog_resize(dialog, 0, 0, old_width, old_height);
    } else if (min_width != old_min_width || min_height != old_min_height) {
        PassMinimum(dialog);
    }
    return result;
}

int _ui_dialog_resize_CB(DBHandle dialog, const ui_krn_rect* native_rect) {
    using namespace dialog_sizing;
    static const char* const kName = "_ui_dialog_resize_CB";
    const DBHandle focus = FocusIn(dialog);
    const bool program = Int(dialog, dialog::k_ProgResize) != 0;
    Set(dialog, uiattr::k_UserResize, program ? 0 : 1);
    Set(dialog, dialog::k_ProgResize, 0);

    bool moved = false;
    if (native_rect->x != Int(dialog, uiattr::kX_Pos) || native_rect->y != Int(dialog, uiattr::kY_Pos)) {
        Set(dialog, uiattr::kX_Pos, native_rect->x);
        Set(dialog, uiattr::kY_Pos, native_rect->y);
        Set(dialog, uiattr::k_X, native_rect->x);
        Set(dialog, uiattr::k_Y, native_rect->y);
        moved = true;
    }
    const int old_width = Int(dialog, uiattr::k_Width);
    const int old_height = Int(dialog, uiattr::k_Height);
    const bool sized = native_rect->width >= 0 && native_rect->height >= 0;
    const int width = sized ? native_rect->width : old_width;
    const int height = sized ? native_rect->height : old_height;
    StoreScreenOf(dialog, {native_rect->x, native_rect->y, width, height});

    const bool managed = _ui_krn_is_managed(dialog) == 1;
    const bool in_loop = (Int(dialog, uiattr::k_Banding) & kBandingLoop) != 0;
    const bool tracking = Int(dialog, uiattr::kTracking) != 0;
    if (!sized || (width == old_width && height == old_height)) {
        if (managed) {
            PassMinimum(dialog);
        }
        if (program) {
            Queue(dialog, UI_RESIZE_ACTION);
            Queue(dialog, UI_MOVE_ACTION);
            RestoreFocus(focus);
            return 0;
        }
    } else {
        const bool pass_was_running = Int(dialog, uiattr::k_InChildResize) != 0;
        Set(dialog, uiattr::k_InChildResize, 1);
        ui_krn_rect rect{native_rect->x, native_rect->y, width, height};
        DBHandle resized = DB_NULL_HANDLE;
        _ui_dialog_layout(dialog, &rect, 1, &resized);
        LogChildResize(resized, kName);
        ReplayChildResize(dialog, pass_was_running, kName);
        if (managed) {
            ApplyGeometry(dialog);
        }
        Set(dialog, uiattr::k_InChildResize, pass_was_running ? 1 : 0);
        if (program || CannotTakeInput(dialog)) {
            Queue(dialog, UI_RESIZE_ACTION);
            if (program) {
                Queue(dialog, UI_MOVE_ACTION);
                RestoreFocus(focus);
                return 0;
            }
        } else if (in_loop) {
            NoteInLoop(dialog, kBandingResized, UI_RESIZE_ACTION, tracking);
        } else {
            RunNow(dialog, UI_RESIZE_ACTION);
        }
    }
    if (moved) {
        if (CannotTakeInput(dialog)) {
            Queue(dialog, UI_MOVE_ACTION);
        } else if (in_loop) {
            NoteInLoop(dialog, kBandingMoved, UI_MOVE_ACTION, tracking);
        } else {
            RunNow(dialog, UI_MOVE_ACTION);
        }
    }
    RestoreFocus(focus);
    return 0;
}

int dialog_reconfigure(DBHandle dialog, const ui_krn_rect* rect, int rect_mode) {
    using namespace dialog_sizing;
    static const char* const kName = "dialog_reconfigure";
    const int managed_state = _ui_krn_is_managed(dialog);
    if (managed_state < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get the managed state of the dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        return -1;
    }
    const bool managed = managed_state == 1;
    if (managed && _ui_redraw_list_enable(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to enabled redraw list for dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        return -1;
    }
    if (Int(dialog, uiattr::k_FullScreen) != 0) {
        return -1;
    }
    const bool mapped = Int(dialog, uiattr::kMapped) != 0;
    const bool complete =
        rect->x != UI_UNPLACED && rect->y != UI_UNPLACED && rect->width >= 0 && rect->height >= 0;
    // Leaving the maximized state goes through the class, so that the window follows.
    if (managed && Int(dialog, uiattr::k_Maximized) != 0 && (!mapped || !complete)) {
        dialog_modify(dialog, uiattr::k_Maximized, 0, 0);
    }
    const int old_x = Int(dialog, uiattr::kX_Pos);
    const int old_y = Int(dialog, uiattr::kY_Pos);
    const int old_width = Int(dialog, uiattr::k_Width);
    const int old_height = Int(dialog, uiattr::k_Height);
    int x = rect->x != UI_UNPLACED ? rect->x : old_x;
    int y = rect->y != UI_UNPLACED ? rect->y : old_y;
    int width = rect->width >= 0 ? std::max(rect->width, Int(dialog, uiattr::k_MinWidth)) : old_width;
    int height = rect->height >= 0 ? std::max(rect->height, Int(dialog, uiattr::k_MinHeight)) : old_height;
    if (managed && (x == UI_UNPLACED || y == UI_UNPLACED)) {
        const int keep_x = x;
        const int keep_y = y;
        dialog_position_pre_display(dialog, width, height);
        x = keep_x != UI_UNPLACED ? keep_x : Int(dialog, uiattr::kX_Pos);
        y = keep_y != UI_UNPLACED ? keep_y : Int(dialog, uiattr::kY_Pos);
    }
    Set(dialog, uiattr::kX_Pos, x);
    Set(dialog, uiattr::kY_Pos, y);
    if (rect->x != UI_UNPLACED) {
        Set(dialog, uiattr::k_X, x);
    }
    if (rect->y != UI_UNPLACED) {
        Set(dialog, uiattr::k_Y, y);
    }
    if (!managed) {
        Set(dialog, uiattr::k_Width, width);
        Set(dialog, uiattr::k_Height, height);
        return 0;
    }
    if (!mapped || rect_mode != 0) {
        StoreScreenOf(dialog, {x, y, width, height});
    }
    _ui_force_on_screen(dialog, &x, &y, &width, &height);
    if (Int(dialog, uiattr::k_Maximized) != 0 && mapped && complete) {
        ui_krn_rect restore{x, y, width, height};
        _ui_krn_do_operation_v(dialog, kRestoreRectOp, &restore);
        dialog_modify(dialog, uiattr::k_Maximized, 0, 0);
    }
    Set(dialog, uiattr::kX_Pos, x);
    Set(dialog, uiattr::kY_Pos, y);
    Set(dialog, dialog::k_NaturalWidth, width);
    Set(dialog, dialog::k_NaturalHeight, height);
    if (mapped && Int(dialog, uiattr::k_Minimized) == 0) {
        const bool same_size = width == old_width && height == old_height;
        const bool moved = x != old_x || y != old_y;
        if (same_size) {
            if (moved && _ui_krn_action_or_trail_is_set(dialog, UI_MOVE_ACTION) == 1) {
                Set(dialog, dialog::k_ProgResize, 1);
            }
            if (rect_mode != 0) {
                if (moved && _ui_krn_is_realized(dialog) == 1 && _ui_dialog_sysdep().modify != nullptr) {
                    _ui_dialog_sysdep().modify(dialog, uiattr::kX_Pos);
                }
                return 0;
            }
        } else if (_ui_krn_action_or_trail_is_set(dialog, UI_RESIZE_ACTION) == 1) {
            Set(dialog, dialog::k_ProgResize, 1);
        }
    }
    if (dialog_resize(dialog, x, y, width, height) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error reconfiguring dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        return -1;
    }
    return 0;
}

int dialog_reposition(DBHandle dialog) {
    using namespace dialog_sizing;
    static const char* const kName = "dialog_reposition";
    if (Int(dialog, uiattr::kMapped) == 0 || _ui_krn_is_realized(dialog) != 1) {
        Set(dialog, uiattr::kX_Pos, UI_UNPLACED);
        Set(dialog, uiattr::kY_Pos, UI_UNPLACED);
        Set(dialog, uiattr::k_X, UI_UNPLACED);
        Set(dialog, uiattr::k_Y, UI_UNPLACED);
        return 0;
    }
    int size_changed = 0;
    if (display_dialog(dialog, 1, &size_changed) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error displaying dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        return -1;
    }
    if (size_changed != 0) {
        ui_krn_rect rect{0, 0, Int(dialog, uiattr::k_Width), Int(dialog, uiattr::k_Height)};
        DBHandle resized = DB_NULL_HANDLE;
        if (_ui_dialog_layout(dialog, &rect, 0, &resized) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error adjusting dialog <%s>", kName,
                          _ui_msg_component_path(dialog));
            return -1;
        }
        if (Valid(resized)) {
            dbg_err_crash(kName, "Got an unexpected child_resize");
            return -1;
        }
    }
    return 0;
}

int dialog_replay_geometry(DBHandle dialog, int x, int y, int width, int height) {
    using namespace dialog_sizing;
    const int start_x = Int(dialog, uiattr::kX_Pos);
    const int start_y = Int(dialog, uiattr::kY_Pos);
    const int start_width = Int(dialog, uiattr::k_Width);
    const int start_height = Int(dialog, uiattr::k_Height);
    x = x == UI_UNPLACED ? start_x : x;
    y = y == UI_UNPLACED ? start_y : y;
    width = width < 0 ? start_width : width;
    height = height < 0 ? start_height : height;
    const int dx = x - start_x;
    const int dy = y - start_y;
    const int dw = width - start_width;
    const int dh = height - start_height;
    if (dx == 0 && dy == 0 && dw == 0 && dh == 0) {
        return 0;
    }
    const Decor d = DecorOf(dialog);
    const int column = GrabIndex(dx != 0 && dw != 0, dw);
    const int row = GrabIndex(dy != 0 && dh != 0, dh);
    const int point = dw == 0 && dh == 0 ? 5 : 1 + 3 * row + column;
    const auto grab = [&](int w, int h, int* gx, int* gy) {
        *gx = point == 5 ? w / 2 : GrabOffset(column, d.left, w, d.right);
        *gy = point == 5 ? h / 2 : GrabOffset(row, d.top, h, d.bottom);
    };
    int gx = 0;
    int gy = 0;
    grab(start_width, start_height, &gx, &gy);
    const uint64_t start = plat::win::GetTickCount64();
    // The pointer is the window system's to move; without it the replay still paces and lands.
    (void)_ui_krn_do_operation_v(dialog, kMoveCursor, gx, gy);
    // The cursor of the edge or corner the replay drags by, the move cursor in the centre.
    static const char* const kGrabCursors[] = {
        nullptr,
        "UI NWSE size cursor image",
        "UI vert size cursor image",
        "UI NESW size cursor image",
        "UI horz size cursor image",
        "UI all size cursor image",
        "UI horz size cursor image",
        "UI NESW size cursor image",
        "UI vert size cursor image",
        "UI NWSE size cursor image",
    };
    _ui_set_cursor_image(kGrabCursors[point], 0);
    Outline(dialog, start_x, start_y, start_width, start_height, kOutlineDraw);

    const int steps = std::max({std::abs(dx), std::abs(dy), std::abs(dw), std::abs(dh)});
    const int64_t distance = std::max(std::llround(std::hypot(double(dw), double(dh))),
                                      std::llround(std::hypot(double(dx), double(dy))));
    const int64_t extent = std::max<int64_t>(
        {int64_t(start_width) + d.left + d.right, int64_t(start_height) + d.top + d.bottom, 1});
    const DBHandle desktop = _ui_krn_get_desktop();
    const int64_t delay = Valid(desktop) ? std::max(Int(desktop, uiattr::kDelay), 0) : 0;
    // The whole replay in thousandths of a millisecond: about Delay x distance / extent milliseconds.
    const int64_t total =
        distance * 1000 < extent ? distance * delay * 1000 / extent : delay * (distance * 1000 / extent);
    uint64_t now = start;
    for (int step = 1; step <= steps; ++step) {
        const int sx = start_x + int(int64_t(step) * dx / steps);
        const int sy = start_y + int(int64_t(step) * dy / steps);
        const int sw = start_width + int(int64_t(step) * dw / steps);
        const int sh = start_height + int(int64_t(step) * dh / steps);
        Outline(dialog, sx, sy, sw, sh, kOutlineRedraw);
        grab(sw, sh, &gx, &gy);
        (void)_ui_krn_do_operation_v(dialog, kSetCursorPos, gx + sx - start_x, gy + sy - start_y);
        FlushUntil(start + uint64_t(int64_t(step) * total / (int64_t(steps) * 1000)), &now);
        // Behind time: jump to the step the elapsed time has reached.
        const int64_t elapsed_us = int64_t(now - start) * 1000;
        if (total > 0) {
            const int due = int(std::min<int64_t>(steps, elapsed_us * steps / total));
            step = std::max(step, due);
        }
    }
    Outline(dialog, x, y, width, height, kOutlineDraw);
    _ui_set_cursor_image(_ui_default_cursor_name(), 0);
    Set(dialog, uiattr::kX_Pos, x);
    Set(dialog, uiattr::kY_Pos, y);
    const int result = _ui_krn_resize(dialog, x, y, width, height);
    _ui_delay(UI_UNPLACED);
    return result;
}
