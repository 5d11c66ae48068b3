#include "ui/kernel/help_settings.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"

namespace {

int OfDevice(DBHandle component, int attribute) {
    const DBHandle device = _ui_krn_get_device(component);
    return device != DB_NULL_HANDLE && device != 0 ? _ui_attr_int_or(device, attribute, 0) : -1;
}

} // namespace

int _ui_krn_inq_help_type(DBHandle component) {
    if (_ui_krn_has_attr(component, uiattr::kHelpType) == 1) {
        return _ui_attr_retrieve_int(component, uiattr::kHelpType);
    }
    return OfDevice(component, uiattr::kHelpType);
}

int _ui_krn_inq_help_timer(DBHandle component) {
    return OfDevice(component, uiattr::kHelpTimer);
}

int _ui_krn_inq_help_reset(DBHandle component) {
    return OfDevice(component, uiattr::kHelpReset);
}
