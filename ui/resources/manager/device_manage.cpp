// The least of managing: the device's class is told and the device is marked; realising windows and
// managing the components below waits for the native layer.
#include "ui/resources/manager/device_manage.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/manager/resource_manager.h"

namespace {

DBHandle Device(const char* name) {
    return name != nullptr ? _ui_mgr_find_component(name, name) : DB_NULL_HANDLE;
}

int Mark(DBHandle device, int managed) {
    return _ui_attr_modify(device, uiattr::k_Managed, managed, 0) == 0 ? 0 : -1;
}

int NotifyVisitor(DBHandle key, void*) {
    return _ui_krn_destroy_notify(key);
}

// Tells the class (its manage or unmanage method) and marks the device, unless it is marked already.
int ChangeManaged(const char* name, int managed) {
    const DBHandle device = Device(name);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    if ((_ui_attr_retrieve_int(device, uiattr::k_Managed) != 0) == (managed != 0)) {
        return 0;
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(device);
    int (*method)(DBHandle) = methods == nullptr ? nullptr
                              : managed != 0     ? methods->manage
                                                 : methods->unmanage;
    if (method != nullptr && method(device) == -1) {
        return -1;
    }
    return Mark(device, managed);
}

} // namespace

int _ui_mgr_manage(const char* name) {
    return ChangeManaged(name, 1);
}

int _ui_mgr_unmanage(const char* name) {
    return ChangeManaged(name, 0);
}

int _ui_mgr_destroy_notify(const char* name) {
    const DBHandle device = Device(name);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    // Children before their parents, as the destroy walk goes, so each part hears it before its container.
    int status = 1;
    _ui_mgr_walk_destroy(device, nullptr, NotifyVisitor, nullptr, &status);
    if (status == -1) {
        _ui_msg_error(4, "Unable to notify destroy to all parts of dialog <%s>",
                      _ui_msg_component_path(device));
        return -1;
    }
    return 0;
}
