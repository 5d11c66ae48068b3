// Component operations (codes 2001-2448), global attributes (ids 4001-4070) and global operations
// (codes 6001-6098) as the public calls reach them. The argument lists stay the callers'.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdarg>

enum {
    UI_FIRST_OPERATION = 2001,
    UI_LAST_OPERATION = 2448,
    UI_FIRST_GLOBAL_ATTR = 4001,
    UI_LAST_GLOBAL_ATTR = 4070,
    UI_FIRST_GLOBAL_OPERATION = 6001,
    UI_LAST_GLOBAL_OPERATION = 6098,
};

// Operations that the public calls name.
enum {
    UI_ADD_COMPONENT_OP = 2053,
    UI_START_MOVE_OP = 2079,
    UI_DELETE_COMPONENT_OP = 2085,
};

// Runs the operation through the component's class: its result, -1 for an unknown code or a class
// without operations.
int _ui_krn_do_operation(DBHandle component, int operation, va_list* arguments);
// One pair whose value word is next on the list; 0 or -1.
int _ui_krn_global_vinquire(int attribute, va_list* list);
int _ui_krn_global_vmodify(int attribute, va_list* list);
// Every pair up to the id 0, stopping at the first failure; 0 or -1.
int _ui_krn_global_vinquire_list(va_list* list);
int _ui_krn_global_vmodify_list(va_list* list);
// One global operation: its result, -1 for an unknown code.
int _ui_krn_global_do_voperation(int operation, va_list* arguments);
