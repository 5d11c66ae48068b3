#include "ui/events/keyboard/shortcuts/key_processing.h"

#include "coretools/bind.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/hidden_env.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/detail/keys.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/operations.h"

namespace {

using ui_shortcut_detail::ClassIndex;
using ui_shortcut_detail::Named;
using ui_shortcut_detail::Valid;

constexpr ui_hidden_name kNoRevertKeysSwitch = ui_hide("UI_NO_REVERT_KEYS");
constexpr int kKeyAction = 34;
constexpr int kInsertKeyOp = 2173;
constexpr uint32_t kArrowFirst = 4;
constexpr uint32_t kArrowLast = 7;

template <typename F> struct MacroHook {
    bool looked_up = false;
    F function = nullptr;
    F Get(const char* name) {
        if (!looked_up) {
            looked_up = true;
            function = ozm_bound_or_null<F>(name);
        }
        return function;
    }
};

MacroHook<int (*)()> macro_input;
MacroHook<int (*)()> macro_clear;
MacroHook<int (*)(uint32_t key)> macro_process;
bool forwarding = false;

void ShowCues(DBHandle component, bool accelerators) {
    if (accelerators) {
        _ui_comp_show_accel_cues(component, 1);
    }
    _ui_comp_show_focus_cues(component, 1);
}

bool Accelerate(DBHandle component, uint32_t key) {
    return _ui_krn_accelerator_activate(component, key) == 0;
}

bool PlainButton(DBHandle component) {
    switch (ClassIndex(component)) {
    case UI_CLASS_CASCADE_BUTTON:
    case UI_CLASS_CHECK_BUTTON:
    case UI_CLASS_PUSH_BUTTON:
    case UI_CLASS_RADIO_GROUP:
    case UI_CLASS_STD_BUTTON:
        return true;
    default:
        return false;
    }
}

// A plain key on a button, tried as Alt and the key: the button's own owner table must hold it.
bool SecondPassMnemonic(DBHandle component, uint32_t key) {
    if (ui_key_modifiers(key) != 0 || !PlainButton(component)) {
        return false;
    }
    const uint32_t alt_key = ui_key_code(UI_KEY_ALT, ui_key_value(key), key & 0xFFFF);
    DBHandle owner = DB_NULL_HANDLE;
    if (_ui_krn_match_shortcut(component, alt_key, 1, 0, &owner, nullptr) == 0 || !Valid(owner) ||
        ClassIndex(owner) == UI_CLASS_MENU_BAR || _ui_attr_retrieve_int(owner, uiattr::k_Resized) == 0) {
        return false;
    }
    ShowCues(component, true);
    return _ui_krn_mnemonic_activate(component, alt_key, nullptr) == 1;
}

int ProcessKeyHook(DBHandle component, uint32_t key) {
    return _ui_process_key(component, key, 0);
}

const ui_krn_key_hooks kHooks = {
    _ui_krn_handles_key,      _ui_krn_accelerator_activate, _ui_dispatch_key,      ProcessKeyHook,
    _ui_keyboard_macro_input, _ui_keyboard_macro_clear,     _ui_krn_find_shortcut,
};

} // namespace

int _ui_keyboard_macro_input() {
    const auto f = macro_input.Get("_ui_keyboard_macro_input");
    return f != nullptr && f() != 0 ? 1 : 0;
}

int _ui_keyboard_macro_clear() {
    const auto f = macro_clear.Get("_ui_keyboard_macro_clear");
    return f != nullptr && f() == 0 ? 0 : 1;
}

int _ui_keyboard_macro_process(uint32_t key) {
    const auto f = macro_process.Get("_ui_keyboard_macro_process");
    return f != nullptr && f(key) != 0 ? 1 : 0;
}

int _ui_key_forward_to_revert_focus(DBHandle component, uint32_t key) {
    if (forwarding) {
        return 0;
    }
    static const bool switched_off = _ui_getenv_hidden(kNoRevertKeysSwitch) != nullptr;
    if (switched_off) {
        return 0;
    }
    forwarding = true;
    int result = 0;
    const DBHandle target = _ui_krn_revert_focus_target(component);
    if (Valid(target) && target != component && _ui_krn_action_is_set(target, kKeyAction) == 1) {
        if (_ui_krn_has_attr(target, uiattr::kKeyboardInput) == 1 &&
            _ui_attr_retrieve_int(target, uiattr::kKeyboardInput) == 0) {
            result = 0;
        } else {
            _ui_krn_do_operation_v(target, kInsertKeyOp, int(key));
            result = 1;
        }
    }
    forwarding = false;
    return result;
}

int _ui_process_key(DBHandle component, uint32_t key, int second_pass) {
    _ui_show_shortcuts_install();
    const bool playing = _ui_trail_playback_active() != 0;
    if (!playing && (Named(key) || ui_key_modifiers(key) == 0) &&
        _ui_key_forward_to_revert_focus(component, key) == 1) {
        return 1;
    }
    const uint32_t k = key & ~UI_KEY_KEYPAD;
    const uint32_t value = ui_key_value(k);
    const uint32_t modifiers = ui_key_modifiers(k);
    bool accelerate = false;
    if (_ui_krn_is_mnemonic_key(k) == 1) {
        ShowCues(component, true);
        if ((key & UI_KEY_KEYPAD) != 0) {
            return 1;
        }
        if (_ui_krn_mnemonic_activate(component, k, nullptr) == 1) {
            return 1;
        }
    } else if (value == UI_KEY_ENTER) {
        ShowCues(component, false);
        if (modifiers == UI_KEY_ALT || (modifiers != 0 && _ui_krn_handles_key(component, k) == 1)) {
            accelerate = true;
        } else if (_ui_krn_process_CR(component) == 1) {
            return 1;
        }
    } else if (value == UI_KEY_F6) {
        ShowCues(component, false);
        if (_ui_krn_handles_key(component, k) == 0 && _ui_key_command_hook(k) == 0 &&
            _ui_focus_key(component, k) == 0) {
            return 1;
        }
        accelerate = true;
    } else {
        if (value >= kArrowFirst && value <= kArrowLast) {
            ShowCues(component, false);
            // An arrow the focus did not take, or one with Alt, may still be an accelerator.
            if ((modifiers & UI_KEY_ALT) == 0 && _ui_krn_move_focus(component, int(k)) == 0) {
                return 1;
            }
        }
        const bool typing = _ui_key_is_typing(k) == 1;
        if (typing && (_ui_krn_typing_accel_flag() == 0 || _ui_keyboard_macro_input() == 1)) {
            accelerate = false;
        } else if (!Named(k)) {
            accelerate = false;
        } else {
            if (_ui_krn_handles_key(component, k) == 1) {
                ShowCues(component, false);
            }
            accelerate = true;
        }
    }
    if (accelerate && Accelerate(component, k)) {
        return 1;
    }
    if (second_pass != 0 && SecondPassMnemonic(component, k)) {
        return 1;
    }
    return 0;
}

void _ui_dispatch_key(DBHandle component, uint32_t key) {
    const uint32_t value = ui_key_value(key);
    if (((value >= kArrowFirst && value <= kArrowLast) || value == UI_KEY_TAB) &&
        _ui_keyboard_macro_input() == 0) {
        _ui_process_key(component, key, 0);
        return;
    }
    if (_ui_process_key(component, key, 0) == 1 || _ui_keyboard_macro_process(key) == 1) {
        return;
    }
    if ((ui_key_modifiers(key) & (UI_KEY_CTRL | UI_KEY_ALT)) == 0 && value >= 32) {
        _ui_process_key(component, key, 1);
    }
}

void ui_shortcuts_install() {
    _ui_krn_set_key_hooks(&kHooks);
}
