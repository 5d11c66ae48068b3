// Attributes for ghost tests to record and replay, picked from what a component admits.
#pragma once

#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

#include <cstdint>
#include <initializer_list>

// The first attribute of one of the storage kinds that the application may set on the component.
inline int AttributeOfKind(DBHandle component, std::initializer_list<int> kinds) {
    const int32_t* attributes = nullptr;
    const int count = _ui_krn_get_appl_attrs(component, &attributes);
    for (int i = 0; i < count; ++i) {
        for (const int kind : kinds) {
            if (_ui_attr_data_type(attributes[i]) == kind) {
                return attributes[i];
            }
        }
    }
    return 0;
}
