// The kernel's entries for operations and global attributes. The operation tables and the global
// attributes' values belong to layers that are not in the tree yet: codes in range reach the
// component's class; global attributes and operations in range are refused as not available.
#include "ui/kernel/operations.h"

#include "coretools/dbg_err.h"
#include "ui/kernel/args.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

int _ui_krn_do_operation(DBHandle component, int operation, va_list* arguments) {
    if (operation < UI_FIRST_OPERATION || operation > UI_LAST_OPERATION) {
        if (db_key_is_valid(component)) {
            const char* path = _ui_msg_component_path(component);
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Found unknown operation: (%d), accessing component: %s",
                          "ui_do_operation", operation, path);
            dbg_err_crash("ui_do_operation", "Found unknown operation: (%d), accessing component: %s",
                          operation, path);
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Found unknown operation: (%d)", "ui_do_operation",
                          operation);
            dbg_err_crash("ui_do_operation", "Found unknown operation: (%d)", operation);
        }
        return -1;
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods == nullptr || methods->do_operation == nullptr) {
        return -1;
    }
    ui_krn_args args(arguments);
    return methods->do_operation(component, operation, &args);
}

namespace {

bool KnownGlobalAttribute(int attribute) {
    if (attribute >= UI_FIRST_GLOBAL_ATTR && attribute <= UI_LAST_GLOBAL_ATTR) {
        return true;
    }
    _ui_msg_error(UI_MSG_APPLICATION, "Found unknown global attribute: (%d)", attribute);
    return false;
}

int Unavailable(const char* what, int id) {
    _ui_msg_error(UI_MSG_INTERNAL, "%s %d is not available", what, id);
    return -1;
}

} // namespace

int _ui_krn_global_vinquire(int attribute, va_list* list) {
    va_arg(*list, void*);
    return KnownGlobalAttribute(attribute) ? Unavailable("Global attribute", attribute) : -1;
}

int _ui_krn_global_vmodify(int attribute, va_list* list) {
    va_arg(*list, void*);
    return KnownGlobalAttribute(attribute) ? Unavailable("Global attribute", attribute) : -1;
}

int _ui_krn_global_vinquire_list(va_list* list) {
    for (int attribute = va_arg(*list, int); attribute != 0; attribute = va_arg(*list, int)) {
        if (_ui_krn_global_vinquire(attribute, list) == -1) {
            return -1;
        }
    }
    return 0;
}

int _ui_krn_global_vmodify_list(va_list* list) {
    for (int attribute = va_arg(*list, int); attribute != 0; attribute = va_arg(*list, int)) {
        if (_ui_krn_global_vmodify(attribute, list) == -1) {
            return -1;
        }
    }
    return 0;
}

int _ui_krn_global_do_voperation(int operation, va_list*) {
    if (operation < UI_FIRST_GLOBAL_OPERATION || operation > UI_LAST_GLOBAL_OPERATION) {
        _ui_msg_error(UI_MSG_APPLICATION, "Found unknown global operation: (%d)", operation);
        dbg_err_crash("ui_global_do_operation", "Found unknown global operation: (%d)", operation);
        return -1;
    }
    return Unavailable("Global operation", operation);
}
