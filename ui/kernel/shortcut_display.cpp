#include "ui/kernel/shortcut_display.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/operations.h"

namespace {

constexpr int32_t kShortcutDisplayBit = 0x4;
constexpr int kRedrawComponentOp = 2142;

} // namespace

int _ui_set_shortcut_display(DBHandle component, int on) {
    const DBHandle dialog = _ui_krn_get_dialog_parent(component);
    if (dialog == DB_NULL_HANDLE || _ui_krn_has_attr(dialog, uiattr::k_DisplayFlags) != 1) {
        return -1;
    }
    const int32_t before = _ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags);
    const int32_t after = on != 0 ? (before | kShortcutDisplayBit) : (before & ~kShortcutDisplayBit);
    if (after != before) {
        _ui_attr_modify(dialog, uiattr::k_DisplayFlags, after, 0);
        _ui_krn_do_operation_v(dialog, kRedrawComponentOp);
    }
    return 0;
}
