// The few reads and writes of component values that the container classes' files share.
#pragma once

#include "ui/graphics/base/images.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>

class ui_krn_args;

namespace containers_detail {

inline int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

inline void Set(DBHandle key, int attribute, int32_t value) {
    _ui_attr_modify(key, attribute, value, 0);
}

inline bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

// The component's path for messages.
inline const char* Path(DBHandle component) {
    const char* path = _ui_msg_component_path(component);
    return path != nullptr ? path : "?";
}

// The child of an AddComponent operation, made with the attribute pairs the arguments go on with;
// a refused attribute is reported and the ones after it still apply. The null handle on failure.
DBHandle CreateChildWithAttributes(DBHandle parent, const char* name, uintptr_t class_arg,
                                   ui_krn_args* arguments);

// After an item retrieval answered: the text copies it handed out through the {attribute, out place}
// pairs (ended by 0) that the cursor stands at become the kernel's, freed with the caller's frame.
void HandRetrievedTexts(ui_krn_args* pairs);
// An item retrieval: the inquiry of the arguments (the item word, then the pairs), and on success the
// copies it handed out go to the kernel as above; the inquiry's result.
int RetrieveItem(ui_krn_args* arguments, int (*inquire)(void* data, ui_krn_args* arguments), void* data);

} // namespace containers_detail
