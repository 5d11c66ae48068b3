/*
 * Registers a container class in two steps, attribute names with defaults first, then its
 * application attributes; a failing step ends it with -1, and 0 means both succeeded.
 */
#include "ui/containers/detail/class_setup.h"

#include "ui/kernel/msg/msg.h"

int _ui_container_class_setup(DBHandle class_key, const ui_class_attr_name* names, const ui_attr_default* defaults,
                              const int32_t* application, int count, const char* setup) {
    if (_ui_krn_add_class_table(class_key, names, defaults, setup) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, application, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", setup);
        return -1;
    }
    return 0;
}
