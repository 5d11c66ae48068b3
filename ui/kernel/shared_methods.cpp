#include "ui/kernel/shared_methods.h"

#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"

namespace {

constexpr uint32_t kWheelUp = 6;
constexpr uint32_t kWheelDown = 7;
constexpr uint32_t kSingleStepFlag = UI_KEY_CTRL << UI_KEY_MODIFIER_SHIFT;

} // namespace

int _ui_comp_focus_mnemonic(DBHandle component, int) {
    if (_ui_krn_has_attr(component, uiattr::kFocus) != 1) {
        return 0;
    }
    const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::kFocus));
    const DBHandle child =
        name != nullptr && name[0] != '\0' ? db_subkey_by_name(component, name) : DB_NULL_HANDLE;
    if (child != DB_NULL_HANDLE && db_key_is_valid(child)) {
        // A failure is reported there; the key is taken either way.
        _ui_krn_set_focus(child);
    }
    return 0;
}

int _ui_comp_wheel_action(DBHandle component, intptr_t, intptr_t, intptr_t key, intptr_t count) {
    _ui_help_bubble_event(component, UI_HELP_INPUT);
    uint32_t code = uint32_t(key);
    const uint32_t value = ui_key_value(code);
    if ((value == kWheelUp || value == kWheelDown) && count == 1) {
        code |= kSingleStepFlag;
    }
    // Both report their own failures; the wheel counts as taken regardless.
    _ui_attr_modify(component, uiattr::k_KeyPressed, intptr_t(int32_t(code)), 0);
    _ui_krn_callback(component, UI_WHEEL_ACTION);
    return 1;
}

namespace {

int DialogDisplayFlags(DBHandle component) {
    const DBHandle dialog = _ui_krn_get_device_value(component);
    return dialog != DB_NULL_HANDLE ? _ui_attr_int_or(dialog, uiattr::k_DisplayFlags, 0) : 0;
}

} // namespace

int _ui_comp_display_allows_output(DBHandle component) {
    return (DialogDisplayFlags(component) & (1 | 2)) == 0 ? 1 : 0;
}

int _ui_comp_display_allows_input(DBHandle component) {
    return (DialogDisplayFlags(component) & (4 | 8)) == 0 ? 1 : 0;
}
