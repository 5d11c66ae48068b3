// Component operations (codes 2001-2448), global attributes (ids 4001-4070) and global operations
// (codes 6001-6098) as the public calls reach them. The argument lists stay the callers'.
#pragma once

#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/resources/db/db.h"

#include <cstdarg>
#include <cstdint>

enum {
    UI_FIRST_OPERATION = 2001,
    UI_LAST_OPERATION = 2448,
    UI_FIRST_GLOBAL_ATTR = 4001,
    UI_LAST_GLOBAL_ATTR = 4070,
    UI_FIRST_GLOBAL_OPERATION = 6001,
    UI_LAST_GLOBAL_OPERATION = 6098,
};

// Global operations answered through the resource layer.
enum {
    UI_create_dialog_component_Op = 6045,
    UI_global_resource_exist_Op = 6049,
    UI_translate_strings_Op = 6080,
};

// Operations that the public calls name.
enum {
    UI_ADD_COMPONENT_OP = 2053,
    UI_START_MOVE_OP = 2079,
    UI_DELETE_COMPONENT_OP = 2085,
};

// One row of the operation description table: argument type codes ended by 0. The names are held in
// the rows, so that the tables need no relocation when a program starts and stay unread until used.
struct ui_operation_row {
    int32_t code;
    char name[36];
    int32_t types[16];
};
// One row of the ghost operation table: argument kinds ended by 0; class id 0 for any class.
struct ui_ghost_operation_row {
    int32_t code;
    char name[32];
    int32_t kinds[16];
    int32_t class_id;
};

// The operation's row, null for a private or unknown code.
const ui_operation_row* _ui_krn_operation_row(int operation);
int _ui_krn_operation_row_count();
// The ghost row of the operation for the class (its own row first, else the any-class row), or null.
const ui_ghost_operation_row* _ui_krn_ghost_operation_row(int operation, int class_id);
int _ui_krn_ghost_operation_row_count();

// Runs the operation through the component's class with the kernel's checks and trace: the class's
// result, -1 for an unknown code or a class without operations.
int _ui_krn_do_operation(DBHandle component, int operation, va_list* arguments);
int _ui_krn_do_operation_args(DBHandle component, int operation, ui_krn_args* arguments);
int _ui_krn_do_operation_v(DBHandle component, int operation, ...);
// The class's do_operation method alone; 0 or -1.
int _ui_krn_class_do_voperation(DBHandle component, int operation, ui_krn_args* arguments);
int _ui_krn_class_do_operation(DBHandle component, int operation, ...);
// An operation asked of a class (by its index) instead of a component; -1 for other codes.
int _ui_krn_do_operation_class(int class_index, int operation, ui_krn_args* arguments);
int _ui_krn_do_voperation_class(int class_index, int operation, ...);
// 1 for 2001-2448, else 0 after a report naming the caller.
int _ui_krn_op_test(const char* caller, DBHandle component, int operation);
// The next id of an attribute (or operation) list inside an operation's arguments; 0 at its end, and
// 0 with *status -1 for an id that fails its test.
// The test and its message for an id read off a list that is not in the public range.
int _ui_krn_next_attr_checked(const char* caller, DBHandle component, int id, int* status);
// Every pair of every list passes here: the public range is answered in the caller.
inline int _ui_krn_next_attr(const char* caller, DBHandle component, ui_krn_args* cursor, int* status) {
    const int id = cursor->next_int();
    if (id > 0 && id < UI_ATTR_FIRST_INTERNAL) {
        return id;
    }
    return id == 0 ? 0 : _ui_krn_next_attr_checked(caller, component, id, status);
}
int _ui_krn_next_operation(const char* caller, DBHandle component, ui_krn_args* cursor, int* status);
// The operation trace of the debug-APIs switch: before the call it answers 1 when it must run again
// after the call (to show outputs); `after` tells which run this is.
int _ui_krn_trace_operation(DBHandle component, int operation, ui_krn_args* arguments, int after);

// One pair whose value word is next on the list; 0 or -1.
int _ui_krn_global_vinquire(int attribute, va_list* list);
int _ui_krn_global_vmodify(int attribute, va_list* list);
// Every pair up to the id 0, stopping at the first failure; 0 or -1.
int _ui_krn_global_vinquire_list(va_list* list);
int _ui_krn_global_vmodify_list(va_list* list);
// The variable-argument forms: the first pair, then, when it succeeded, the rest of the list up to
// the id 0; 0 or -1.
int _ui_krn_global_inquire(int attribute, ...);
int _ui_krn_global_modify(int attribute, ...);
// One global operation: its result, -1 for an unknown code.
int _ui_krn_global_do_voperation(int operation, va_list* arguments);
int _ui_krn_global_do_operation(int operation, ...);
// Stores the value and answers the one it replaces.
intptr_t _ui_krn_exchange_state(intptr_t value);
// The function registered for a start-location code (100 and above), or null.
void* _ui_krn_get_start_location_func(int code);
// The palette auto-update flag of the event loop (initially 1).
int _ui_krn_palette_auto_update(void);
void _ui_krn_set_palette_auto_update(int on);
// The Alt-closes-menus flag (initially 1); the typing-keys-as-accelerators flag is the keyboard's
// (ui/events/keyboard/keyboard.h).
int _ui_krn_alt_closes_menus(void);
