// A child that a container's AddComponent operation makes, with the attribute list that follows the
// operation's fixed arguments.
#include "ui/containers/detail/component_values.h"

#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"

#include <cstdarg>

namespace containers_detail {

DBHandle CreateChildWithAttributes(DBHandle parent, const char* name, uintptr_t class_arg, ui_krn_args* arguments) {
    // The creation applies the whole list: an attribute that fails is reported and the rest still apply.
    if (arguments->over_list()) {
        va_list list;
        (void)arguments->fork(&list); // the list from its first pair on
        const DBHandle child = _ui_krn_vcreate_child(parent, name, class_arg, list);
        va_end(list);
        return child;
    }
    const DBHandle child = _ui_krn_create_component(parent, name, class_arg, 0);
    if (child == DB_NULL_HANDLE) {
        return child;
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(child);
    for (int id = arguments->next_int(); id != 0; id = arguments->next_int()) {
        // An unknown id leaves its value unread, so nothing after it can be read either.
        if (id > UI_ATTR_MAX || id < 0) {
            break;
        }
        _ui_krn_attr_vmodify(child, id, arguments, methods != nullptr ? methods->modify : nullptr);
    }
    return child;
}

} // namespace containers_detail
