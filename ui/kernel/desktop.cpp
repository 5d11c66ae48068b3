// Registering the built-in classes and making the "UI Desktop" device.
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"

namespace {

DBHandle desktop = DB_NULL_HANDLE;

} // namespace

int _ui_krn_init_classes() {
    int result = _ui_krn_register_classes();
    const ui_krn_resource_hooks& hooks = ui_krn_resources();
    const DBHandle instance_root = hooks.instance_root != nullptr ? hooks.instance_root() : DB_NULL_HANDLE;
    const DBHandle desktop_class = _ui_krn_get_class_by_id(UI_CLASS_DESKTOP);
    // Without an instance database (no resource layer) there is no desktop device.
    if (instance_root == DB_NULL_HANDLE || desktop_class == DB_NULL_HANDLE) {
        return result;
    }
    const uint16_t keyclass = _ui_krn_get_inst_keyclass(desktop_class);
    desktop = db_copy_node(instance_root, "UI Desktop", keyclass == UI_NO_KEYCLASS ? DB_DIRECT_KEY : keyclass,
                           desktop_class);
    if (desktop != DB_NULL_HANDLE && _ui_krn_init_resource(desktop, DB_NULL_HANDLE) != 0) {
        db_del_key(desktop);
        desktop = DB_NULL_HANDLE;
    }
    // The shortcuts that hold in every dialog (a class without set-up declares no table).
    if (desktop != DB_NULL_HANDLE && _ui_krn_has_attr(desktop, uiattr::k_ShortcutTable) != 1) {
        _ui_attr_modify(desktop, uiattr::k_ShortcutTable, 0, 0);
    }
    if (desktop != DB_NULL_HANDLE) {
        _ui_krn_resolve_commands(desktop);
        // Its own device: in its hash and the global one, with the class's instance layout.
        _ui_krn_setup_instance(desktop, DB_NULL_HANDLE, desktop);
    }
    return result;
}

DBHandle _ui_krn_get_desktop() {
    return desktop;
}

void _ui_krn_release_desktop() {
    desktop = DB_NULL_HANDLE;
}
