// The kernel's entries for component operations: the code test, the operation trace, the class's
// do_operation method, and the two operation tables declared once in operations.def and
// ghost_operations.def.
#include "ui/kernel/operations.h"

#include "coretools/dbg_err.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <iterator>

namespace {

const ui_operation_row kOperations[] = {
#define UI_OPERATION(code, name, ...) {code, #name, {__VA_ARGS__}},
#include "ui/kernel/operations.def"
#undef UI_OPERATION
};

const ui_ghost_operation_row kGhostOperations[] = {
#define UI_GHOST_OPERATION(code, name, class_id, ...) {code, #name, {__VA_ARGS__}, class_id},
#include "ui/kernel/ghost_operations.def"
#undef UI_GHOST_OPERATION
};

static_assert(std::size(kOperations) == 417, "one row per named operation");
static_assert(std::size(kGhostOperations) == 240, "one row per recorded operation and class");

// The classes' own table of operations that a class key may be asked.
bool ClassLevelOperation(int operation) {
    return operation == 2181 || (operation >= 2354 && operation <= 2364) || operation == 2366 ||
           operation == 2367 || (operation >= 2370 && operation <= 2373) || operation == 2380 ||
           (operation >= 2391 && operation <= 2395);
}

} // namespace

const ui_operation_row* _ui_krn_operation_row(int operation) {
    const auto at = std::lower_bound(std::begin(kOperations), std::end(kOperations), operation,
                                     [](const ui_operation_row& row, int code) { return row.code < code; });
    return at != std::end(kOperations) && at->code == operation ? at : nullptr;
}

int _ui_krn_operation_row_count() {
    return int(std::size(kOperations));
}

const ui_ghost_operation_row* _ui_krn_ghost_operation_row(int operation, int class_id) {
    for (const ui_ghost_operation_row& row : kGhostOperations) {
        if (row.code == operation && (row.class_id == 0 || row.class_id == class_id)) {
            return &row;
        }
    }
    return nullptr;
}

int _ui_krn_ghost_operation_row_count() {
    return int(std::size(kGhostOperations));
}

int _ui_krn_op_test(const char* caller, DBHandle component, int operation) {
    if (operation >= UI_FIRST_OPERATION && operation <= UI_LAST_OPERATION) {
        return 1;
    }
    if (component != DB_NULL_HANDLE && db_key_is_valid(component)) {
        const char* path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Found unknown operation: (%d), accessing component: %s",
                      caller, operation, path);
        dbg_err_crash(caller, "Found unknown operation: (%d), accessing component: %s", operation, path);
    } else {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Found unknown operation: (%d)", caller, operation);
        dbg_err_crash(caller, "Found unknown operation: (%d)", operation);
    }
    return 0;
}

int _ui_krn_class_do_voperation(DBHandle component, int operation, ui_krn_args* arguments) {
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods == nullptr || methods->do_operation == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get instance methods from component: %s",
                      "_ui_krn_class_do_voperation", _ui_msg_component_path(component));
        return -1;
    }
    const int result = methods->do_operation(component, operation, arguments);
    if (result == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to perform operation: %d, for component: %s",
                      "_ui_krn_class_do_voperation", operation, _ui_msg_component_path(component));
    }
    return result;
}

int _ui_krn_class_do_operation(DBHandle component, int operation, ...) {
    va_list list;
    va_start(list, operation);
    ui_krn_args arguments(&list);
    const int result = _ui_krn_class_do_voperation(component, operation, &arguments);
    va_end(list);
    return result;
}

int _ui_krn_do_operation_args(DBHandle component, int operation, ui_krn_args* arguments) {
    if (_ui_krn_op_test("ui_do_operation", component, operation) == 0) {
        return -1;
    }
    // Ghost sessions, which see operations too, come with their own layer.
    va_list trace_storage;
    ui_krn_args trace_arguments = arguments->fork(&trace_storage);
    va_list set_storage;
    const ui_krn_args set_arguments = arguments->fork(&set_storage);
    const bool traced = _ui_debug_apis_on() != 0;
    const bool trace_after =
        traced && _ui_krn_trace_operation(component, operation, &trace_arguments, 0) == 1;
    const int result = _ui_krn_class_do_voperation(component, operation, arguments);
    // The other members of a component set follow; the caller hears this component's own result.
    if (const ui_krn_component_set_hooks* sets = _ui_krn_component_set_hooks_for(component)) {
        (void)sets->operation(component, operation, &set_arguments, result);
    }
    if (trace_after && result == 0) {
        _ui_krn_trace_operation(component, operation, &trace_arguments, 1);
    }
    va_end(set_storage);
    va_end(trace_storage);
    return result;
}

int _ui_krn_do_operation(DBHandle component, int operation, va_list* arguments) {
    ui_krn_args cursor(arguments);
    return _ui_krn_do_operation_args(component, operation, &cursor);
}

int _ui_krn_do_operation_v(DBHandle component, int operation, ...) {
    va_list list;
    va_start(list, operation);
    const int result = _ui_krn_do_operation(component, operation, &list);
    va_end(list);
    return result;
}

int _ui_krn_do_operation_class(int class_index, int operation, ui_krn_args* arguments) {
    if (_ui_krn_op_test("ui_do_operation_class", DB_NULL_HANDLE, operation) == 0 ||
        !ClassLevelOperation(operation)) {
        return -1;
    }
    const DBHandle class_key = _ui_krn_get_class_by_id(class_index);
    const ui_inst_methods* methods =
        class_key != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(class_key) : nullptr;
    if (methods == nullptr || methods->do_operation == nullptr) {
        return -1;
    }
    return methods->do_operation(class_key, operation, arguments);
}

int _ui_krn_do_voperation_class(int class_index, int operation, ...) {
    va_list list;
    va_start(list, operation);
    ui_krn_args arguments(&list);
    const int result = _ui_krn_do_operation_class(class_index, operation, &arguments);
    va_end(list);
    return result;
}

int _ui_krn_next_attr_checked(const char* caller, DBHandle component, int id, int* status) {
    if (_ui_krn_attr_test(caller, component, id) == 0) {
        if (status != nullptr) {
            *status = -1;
        }
        return 0;
    }
    return id;
}

int _ui_krn_next_operation(const char* caller, DBHandle component, ui_krn_args* cursor, int* status) {
    const int operation = cursor->next_int();
    if (operation == 0) {
        return 0;
    }
    if (_ui_krn_op_test(caller, component, operation) == 0) {
        if (status != nullptr) {
            *status = -1;
        }
        return 0;
    }
    return operation;
}
