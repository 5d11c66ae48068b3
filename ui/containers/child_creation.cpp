// A child that a container's AddComponent operation makes, with the attribute list that follows the
// operation's fixed arguments.
#include "ui/containers/detail/component_values.h"

#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"

#include <cstdarg>
#include <vector>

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

void HandRetrievedTexts(ui_krn_args* pairs) {
    std::vector<intptr_t> texts;
    for (int id = pairs->next_int(); id != 0; id = pairs->next_int()) {
        void* out = pairs->next_pointer();
        // Only texts come back as copies here (3 narrow, 4 wide).
        int type = 0;
        if (_ui_krn_attr_data_type(id, &type) == 0 && (type == 3 || type == 4)) {
            texts.push_back(id);
            texts.push_back(reinterpret_cast<intptr_t>(out));
        }
    }
    texts.push_back(0);
    _ui_krn_scan_arg_list(texts.data());
}

int RetrieveItem(ui_krn_args* arguments, int (*inquire)(void* data, ui_krn_args* arguments), void* data) {
    va_list storage;
    ui_krn_args copy = arguments->fork(&storage);
    const int result = inquire(data, arguments);
    if (result == 0) {
        (void)copy.next_word();
        HandRetrievedTexts(&copy);
    }
    if (copy.over_list()) {
        va_end(storage);
    }
    return result;
}

} // namespace containers_detail
