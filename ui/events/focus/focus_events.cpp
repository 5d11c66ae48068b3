/*
 * Chooses which component gets the keyboard focus and keeps the focus and accelerator cues of a
 * device. Tab and F6 arrive through _ui_focus_key; the functions that pick a target weigh the
 * pending focus against the focus recorded for the device, then fall back on searches in the
 * kernel. The choice ends in _ui_update_focus, and a newly chosen component is usually recorded
 * for its device first, so the record agrees with the update. Two flags stop the restoring and the
 * pending path from entering themselves again, as a focus change can lead back here.
 */
#include "ui/events/focus/focus_events.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

namespace {

constexpr int kActivateDialogOperation = 2010;
constexpr int kFocusOutDelayMs = 100;
// Each kind of cue has a group of two bits in the device's display flags and is hidden only when
// both are clear. This code switches just the upper one: with flags 0x3, turning the accelerator
// cues off leaves 0x1, and they still show.
constexpr int kAccelCueBits = 0x3;
constexpr int kFocusCueBits = 0xC;
constexpr int kAccelCueBit = 0x2;
constexpr int kFocusCueBit = 0x8;
constexpr int kRefreshFocusMode = 8;
constexpr int kRefreshAllMode = 4;

// A kept key such as the pending focus can outlive its component, so it is tested before use.
bool Valid(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

// The attribute is read only where the object has it; a missing one counts as off.
bool Flag(DBHandle key, int attribute) {
    return _ui_krn_has_attr(key, attribute) == 1 && _ui_attr_retrieve_int(key, attribute) != 0;
}

bool CanTakeInput(DBHandle component) {
    return _ui_dlg_can_get_user_input(component) == 0 || _ui_comp_has_modal_override(component) == 1;
}

void Activate(DBHandle device) {
    _ui_krn_do_operation_v(device, kActivateDialogOperation);
}

// Goes from the recorded focus, or the component itself, to the next or previous area, then tries
// the search from the device. Answers -1 when the result lies on the same device, so nothing
// moved, else 0.
int Area(DBHandle component, bool forward) {
    const DBHandle device = _ui_krn_get_device_value(component);
    const DBHandle recorded = _ui_krn_get_focus(component);
    const DBHandle start = recorded != DB_NULL_HANDLE ? recorded : component;
    DBHandle area = forward ? _ui_krn_next_area_component(start) : _ui_krn_previous_area_component(start);
    if (area == DB_NULL_HANDLE) {
        area = forward ? _ui_krn_next_area_component_from_device(start)
                       : _ui_krn_previous_area_component_from_device(start);
    }
    if (area == DB_NULL_HANDLE) {
        area = start;
    }
    if (_ui_krn_get_device_value(area) == device) {
        return -1;
    }
    // An area that already has a recorded focus gets it back; otherwise its first component is
    // chosen.
    if (const DBHandle focus = _ui_krn_get_focus(area); focus != DB_NULL_HANDLE) {
        _ui_update_focus(focus);
    } else {
        _ui_focus_first_component(area);
    }
    return 0;
}

int DisplayFlags(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    return device != DB_NULL_HANDLE ? _ui_attr_retrieve_int(device, uiattr::k_DisplayFlags) : 0;
}

void ShowCues(DBHandle component, int on, int bit, int group, bool every) {
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        return;
    }
    const int before = _ui_attr_retrieve_int(device, uiattr::k_DisplayFlags);
    const int after = on != 0 ? before | bit : before & ~bit;
    if (after == before) {
        return;
    }
    _ui_attr_modify_int(device, uiattr::k_DisplayFlags, after);
    // A redraw is needed only when the group as a whole changes between clear and set, on a
    // realized device that has the focus. Going from 0x4 to 0xC for the focus cues is stored but
    // changes nothing on the screen.
    if (((before & group) != 0) == ((after & group) != 0) || _ui_krn_is_realized(device) != 1 ||
        _ui_get_focus_device() != device) {
        return;
    }
    // Focus cues show on the focus component alone, so one refresh is enough. Accelerator cues can
    // be on any child, so the whole list is refreshed.
    if (!every) {
        if (const DBHandle focus = _ui_get_focus_component(); Valid(focus)) {
            _ui_krn_refresh_colors(focus, kRefreshFocusMode);
        }
        return;
    }
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_complete_child_list(device, 1, &children);
    for (int i = 0; i < count; ++i) {
        _ui_krn_refresh_colors(children[i], kRefreshAllMode);
    }
    // The child list is an allocated array that belongs to the caller.
    if (children != nullptr) {
        freemem(children);
    }
}

// Set while the function concerned is running; a nested call sees it and does not move the focus
// again.
bool restoring = false;
bool setting_pending = false;

} // namespace

int _ui_focus_out(DBHandle component) {
    const int begun = _ui_focus_out_begin(component, 1);
    // Any result but 0 ends the focus-out here: -1 is passed on as a failure, the others count as
    // done. Only 0 goes on to the 100 ms timer.
    if (begun != 0) {
        return begun == -1 ? -1 : 0;
    }
    return _ui_focus_out_start_timer(kFocusOutDelayMs);
}

// Same start as _ui_focus_out, but the rest runs before the call returns instead of after the
// timer.
int _ui_focus_out_now(DBHandle component) {
    const int begun = _ui_focus_out_begin(component, 0);
    if (begun != 0) {
        return begun == -1 ? -1 : 0;
    }
    _ui_focus_out_run_now(component);
    return 0;
}

// Answers -1 for a key that is not used here. Tab always answers 0, whether or not the focus
// moved; F6 passes on the answer of the area search.
int _ui_focus_key(DBHandle component, uint32_t key) {
    const bool backward = (ui_key_modifiers(key) & UI_KEY_SHIFT) != 0;
    switch (ui_key_value(key)) {
    case UI_KEY_TAB:
        _ui_comp_show_focus_cues(component, 1);
        _ui_focus_move(component, backward ? 0 : 1, 1);
        return 0;
    case UI_KEY_F6:
        // F6 counts as a focus key only while this flag is on.
        if (_ui_krn_typing_accel_flag() == 0) {
            return -1;
        }
        _ui_comp_show_focus_cues(component, 1);
        return backward ? _ui_focus_previous_area(component) : _ui_focus_next_area(component);
    default:
        return -1;
    }
}

int _ui_focus_next_area(DBHandle component) {
    return Area(component, true);
}

int _ui_focus_previous_area(DBHandle component) {
    return Area(component, false);
}

DBHandle _ui_next_focus_component(DBHandle component) {
    return _ui_next_focus_candidate(component, 1);
}

DBHandle _ui_previous_focus_component(DBHandle component) {
    return _ui_next_focus_candidate(component, 0);
}

int _ui_focus_first_component(DBHandle dialog) {
    const DBHandle pending = _ui_get_pending_focus();
    // A pending focus goes first if its key is still valid, it is not the dialog itself and it can
    // take input. It may lie in another dialog, which is then raised only if it has kAutoRaise
    // set.
    if (Valid(pending) && pending != dialog && CanTakeInput(pending)) {
        const DBHandle device = _ui_krn_get_device_value(pending);
        if (device != _ui_krn_get_device_value(dialog) && Flag(device, uiattr::kAutoRaise)) {
            Activate(device);
        }
        _ui_record_device_focus(pending);
        _ui_update_focus(pending);
        return 0;
    }
    // Without a usable pending focus the recorded one is tried, then the first focusable
    // component, then the kernel's focus target.
    DBHandle target = _ui_krn_get_focus(dialog);
    if (target == DB_NULL_HANDLE) {
        target = _ui_krn_first_focusable(dialog);
    }
    if (target == DB_NULL_HANDLE) {
        target = _ui_krn_get_focus_target(dialog);
    }
    if (target == DB_NULL_HANDLE) {
        // A dialog with nothing to focus is only reported; the call still answers 0.
        _ui_msg_info(UI_MSG_INTERNAL, "There are no focusable components in the dialog <%s>",
                     _ui_msg_component_path(_ui_krn_get_device_value(dialog)));
        return 0;
    }
    _ui_record_device_focus(target);
    _ui_update_focus(target);
    return 0;
}

int _ui_restore_device_focus(DBHandle component) {
    if (restoring) {
        return 0;
    }
    restoring = true;
    const DBHandle recorded = _ui_krn_get_focus(component);
    DBHandle chosen = recorded;
    const DBHandle pending = _ui_get_pending_focus();
    // A focusable pending component is recorded for its device even when it cannot take input now,
    // but it becomes the choice only when it can.
    if (Valid(pending) && pending != recorded && _ui_krn_is_focusable(pending) == 1) {
        _ui_record_device_focus(pending);
        if (CanTakeInput(pending)) {
            const DBHandle device = _ui_krn_get_device_value(pending);
            if (device != _ui_krn_get_device_value(recorded) && Flag(device, uiattr::kAutoRaise)) {
                Activate(device);
            }
            chosen = pending;
        }
    }
    if (chosen != DB_NULL_HANDLE && _ui_krn_is_focusable(chosen) != 1) {
        chosen = _ui_krn_get_focus_target_in_parent(chosen);
    }
    if (chosen == DB_NULL_HANDLE) {
        chosen = _ui_krn_get_focus_target(component);
    }
    if (chosen != DB_NULL_HANDLE) {
        _ui_update_focus(chosen);
    }
    restoring = false;
    return 0;
}

void _ui_set_pending_focus(DBHandle component) {
    const DBHandle real = _ui_krn_get_real_component(component);
    // Stored before the guard is tested, so a nested call still changes the pending component
    // although it does not move the focus.
    _ui_set_pending_focus_component(real);
    if (setting_pending || !Valid(real)) {
        return;
    }
    setting_pending = true;
    _ui_record_device_focus(real);
    _ui_update_focus(real);
    const DBHandle device = _ui_krn_get_device_value(real);
    // Compared only after the focus update, so a device that has the focus by now is not activated
    // a second time.
    if (CanTakeInput(real) && device != _ui_get_focus_device() && Flag(device, uiattr::kAutoRaise)) {
        Activate(device);
    }
    setting_pending = false;
}

int _ui_comp_hides_focus_cues(DBHandle component) {
    // A component without a device reads flags of 0 and so counts as hiding its cues.
    return (DisplayFlags(component) & kFocusCueBits) == 0 ? 1 : 0;
}

int _ui_comp_hides_accel_cues(DBHandle component) {
    return (DisplayFlags(component) & kAccelCueBits) == 0 ? 1 : 0;
}

void _ui_comp_show_focus_cues(DBHandle component, int on) {
    ShowCues(component, on, kFocusCueBit, kFocusCueBits, false);
}

void _ui_comp_show_accel_cues(DBHandle component, int on) {
    ShowCues(component, on, kAccelCueBit, kAccelCueBits, true);
}

int _ui_focus_visual_state(DBHandle component, int style, int part) {
    constexpr int kNormal = 1;
    constexpr int kFocused = 3;
    // The normal state is used only below a popup ancestor whose style has no transition to the
    // focused state; in all other cases the focused state is answered.
    if (!_ui_krn_has_popup_ancestor(component) || _ui_style_transition_kind(style, part, 0, part, kFocused) != 0) {
        return kFocused;
    }
    return kNormal;
}
