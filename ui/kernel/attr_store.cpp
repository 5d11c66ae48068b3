#include "ui/kernel/attr_store.h"

#include "ui/kernel/attr.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

int _ui_attr_retrieve(DBHandle key, int attribute, void* slot) {
    if (db_value_by_name(key, attribute) == DB_NULL_HANDLE) {
        return -1;
    }
    int type = 0;
    int size = 0;
    int count = 0;
    if (db_retrieve_value_and_info(key, attribute, slot, &type, &size, &count) == DB_NULL_HANDLE) {
        return -1;
    }
    return (type & DB_KIND_ARRAY) ? count : 1;
}

int32_t _ui_attr_retrieve_int(DBHandle key, int attribute) {
    int32_t value = 0;
    return _ui_attr_retrieve(key, attribute, &value) < 0 ? 0 : value;
}

int _ui_krn_has_attr(DBHandle key, int attribute) {
    return db_key_is_valid(key) && db_value_by_name(key, attribute) != DB_NULL_HANDLE ? 1 : 0;
}

int _ui_attr_modify(DBHandle key, int attribute, intptr_t value, int count) {
    int kind = 0;
    if (_ui_krn_attr_kind(attribute, &kind) != 0) {
        return -1;
    }
    int data_type = 0;
    if (_ui_krn_attr_data_type(attribute, &data_type) != 0 || data_type == 0) {
        return -1;
    }
    const bool array = (data_type & DB_KIND_ARRAY) != 0;
    // The store takes integers as the value word, a double and an address through their address.
    const void* source = reinterpret_cast<const void*>(value);
    if (kind == DB_Void) {
        source = &value;
    }
    if (db_value_by_name(key, attribute) == DB_NULL_HANDLE) {
        return db_add_value(key, attribute, kind, source, array ? count : 0) != DB_NULL_HANDLE ? 0 : -1;
    }
    if (array) {
        return db_modify_value_array_by_name(key, attribute, source, count) ? 0 : -1;
    }
    return db_modify_value_by_name(key, attribute, source, 0) ? 0 : -1;
}

int _ui_class_replace_defaults(DBHandle class_key, int count, const ui_attr_default* defaults) {
    for (int i = 0; i < count && defaults[i].attribute != UI_ATTR_NONE; ++i) {
        if (db_value_by_name(class_key, defaults[i].attribute) != DB_NULL_HANDLE) {
            db_del_value(class_key, defaults[i].attribute);
        }
        if (_ui_attr_modify(class_key, defaults[i].attribute, defaults[i].value, 0) != 0) {
            return -1;
        }
    }
    return 0;
}

int _ui_krn_add_instance_defaults(DBHandle class_key) {
    static const ui_attr_default kDefaults[] = {
        {uiattr::k_InitWidth, -1}, {uiattr::k_InitHeight, -1},  {uiattr::k_MinWidth, -1},
        {uiattr::k_MinHeight, -1}, {uiattr::k_X, -32768},       {uiattr::k_Y, -32768},
        {uiattr::k_Resized, 0},    {uiattr::k_InstancePos, -1}, {uiattr::k_UserInput, 0},
    };
    for (const ui_attr_default& entry : kDefaults) {
        if (_ui_attr_modify(class_key, entry.attribute, entry.value, 0) != 0) {
            return -1;
        }
    }
    // Handles are stored as integer words.
    if (_ui_attr_modify(class_key, uiattr::k_Shadow, intptr_t(DB_NULL_HANDLE), 0) != 0 ||
        _ui_attr_modify(class_key, uiattr::k_DragMenuID, intptr_t(DB_NULL_HANDLE), 0) != 0) {
        return -1;
    }
    return 0;
}

int _ui_krn_add_generic_appl_attrs(DBHandle) {
    // The generic application attributes arrive with the generic class methods; until then classes
    // list only the attributes their own set-up declares.
    return 0;
}

int _ui_attr_free(int attribute, void* variable, int count) {
    int data_type = 0;
    if (_ui_krn_attr_data_type(attribute, &data_type) != 0 || data_type == 0) {
        return -1;
    }
    if (variable == nullptr) {
        return 0;
    }
    void** slot = static_cast<void**>(variable);
    const bool array = (data_type & DB_KIND_ARRAY) != 0;
    const int element = data_type & ~DB_KIND_ARRAY;
    if (!array && element != 3 && element != 4) {
        return 0; // numbers and addresses own nothing
    }
    if (array && (element == 3 || element == 4) && *slot != nullptr) {
        void** texts = static_cast<void**>(*slot);
        for (int i = 0; i < count; ++i) {
            freemem(texts[i]);
        }
    }
    freemem(*slot);
    *slot = nullptr;
    return 0;
}
