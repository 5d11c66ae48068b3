// The component classes that applications register: every such class shares the UserDefined methods,
// which call the ten user methods the application's set-up hands over (its user words, in order).
// Every user method gets the name of the component's dialog and the component's own name first.
#pragma once

#include "ui/kernel/methods.h"

// Word 0 and 9: create and init, with the parent's name.
using ui_userdef_create_fn = int (*)(const char* dialog, const char* name, const char* parent);
// Word 2: before a value is stored; -1 refuses it.
using ui_userdef_check_modify_fn = int (*)(const char* dialog, const char* name, int attribute, intptr_t value,
                                           int count);
// Word 3: after a value was stored.
using ui_userdef_modified_fn = int (*)(const char* dialog, const char* name, int attribute);
// Word 4.
using ui_userdef_inquire_fn = int (*)(const char* dialog, const char* name, int attribute, void* value,
                                      int* count);
// Word 5: the operation is the user's when *handled is set non-zero; the arguments follow the
// operation's own order.
using ui_userdef_operation_fn = int (*)(const char* dialog, const char* name, int* handled, int operation,
                                        ui_krn_args* arguments);
// Word 6.
using ui_userdef_get_size_fn = int (*)(const char* dialog, const char* name, ui_krn_size* size,
                                       ui_krn_size* minimum);
// Word 7.
using ui_userdef_resize_fn = int (*)(const char* dialog, const char* name, int x, int y, int width, int height);
// Word 8.
using ui_userdef_destroy_fn = int (*)(const char* dialog, const char* name);

enum {
    UI_USERDEF_CREATE = 0,
    UI_USERDEF_CHECK_MODIFY = 2,
    UI_USERDEF_MODIFIED = 3,
    UI_USERDEF_INQUIRE = 4,
    UI_USERDEF_DO_OPERATION = 5,
    UI_USERDEF_GET_SIZE = 6,
    UI_USERDEF_RESIZE = 7,
    UI_USERDEF_DESTROY = 8,
    UI_USERDEF_INIT = 9,
};

// The set-up every application class gets (the kernel's user-class set-up).
int _ui_userdef_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
