#include "ui/kernel/images.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/name_hash.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kImageKeyclass = 0xFFFE;
constexpr int32_t kBuckets = 131;

DBHandle image_root = DB_NULL_HANDLE;
ui_name_hash_t* names = nullptr;
int counter = 0; // only grows: a removed image's number is never given again

int32_t IntValue(DBHandle key, int name) {
    int32_t value = 0;
    return db_inquire_value_by_name(key, name, &value, 0) != nullptr ? value : 0;
}

void* PointerValue(DBHandle key, int name) {
    void* value = nullptr;
    return db_inquire_value_by_name(key, name, &value, 0) != nullptr ? value : nullptr;
}

void SetPointer(DBHandle key, int name, void* value) {
    db_modify_value_by_name(key, name, &value, 0);
}

const int32_t* ArrayValue(DBHandle key, int name, int* count) {
    const DBHandle value = db_value_by_name(key, name);
    *count = 0;
    if (value == DB_NULL_HANDLE) {
        return nullptr;
    }
    db_value_info_count(value, count);
    int32_t* elements = nullptr;
    db_retrieve_value(value, &elements);
    return elements;
}

} // namespace

int _ui_krn_init_images(DBHandle kernel_key) {
    image_root = db_add_key_by_handle(kernel_key, "UI_IMAGE", kImageKeyclass);
    // A start after a shut-down finds the table of the store that was released: its entries name
    // keys and texts that are gone, so they go back to the pool with the table.
    _ui_name_hash_delete(&names, 0);
    names = _ui_name_hash_create(kBuckets);
    if (image_root == DB_NULL_HANDLE || names == nullptr ||
        db_add_value(image_root, 0, DB_Void, &names, 0) == DB_NULL_HANDLE) {
        return -1;
    }
    return 0;
}

DBHandle _ui_krn_image_add(const char* name, int flag) {
    if (name == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle found = _ui_krn_image_handle(name);
    if (found != DB_NULL_HANDLE) {
        return found;
    }
    const DBHandle image =
        db_add_key_by_handle(image_root, std::to_string(counter++).c_str(), kImageKeyclass);
    if (image == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    void* none = nullptr;
    // The twelve values in one batch, as adding them one after another would leave them.
    DBNewValue values[12];
    values[0] = {0, DB_Int32, db_int(flag != 0 ? 1 : 0), 0};
    values[1] = {1, DB_Ascii, name, 0};
    for (int v = 2; v <= 5; ++v) {
        values[v] = {v, DB_Int32, db_int(0), 0};
    }
    for (int v = 6; v <= 10; ++v) {
        values[v] = {v, DB_Void, &none, 0};
    }
    values[11] = {11, DB_Int32, db_int(intptr_t(DB_NULL_HANDLE)), 0};
    if (db_add_values(image, values, 12) == -1) {
        for (const DBNewValue& v : values) {
            db_add_value(image, v.name, v.type, v.source, v.count);
        }
    }
    // The hash keeps the name's address: the copy stored in the key lives as long as the entry.
    const char* stored = nullptr;
    db_retrieve_value(db_value_by_name(image, 1), &stored);
    _ui_name_hash_insert(names, stored, image);
    return image;
}

DBHandle _ui_krn_image_handle(const char* name) {
    return name != nullptr && names != nullptr
               ? _ui_name_hash_get(names, name, int32_t(std::strlen(name)) + 1)
               : DB_NULL_HANDLE;
}

DBHandle _ui_krn_image_find_prefix(const char* name, int length) {
    return name != nullptr && names != nullptr ? _ui_name_hash_get(names, name, length) : DB_NULL_HANDLE;
}

const char* _ui_krn_image_name(DBHandle image) {
    const char* name = nullptr;
    const DBHandle value = db_value_by_name(image, 1);
    return value != DB_NULL_HANDLE && db_retrieve_value(value, &name) != nullptr ? name : nullptr;
}

int32_t _ui_krn_image_get_flag(DBHandle image) {
    return IntValue(image, 0);
}

int _ui_krn_image_set_flag(DBHandle image, int32_t flags) {
    return db_modify_value_by_name(image, 0, db_int(flags), 0) != 0 ? 0 : -1;
}

int _ui_krn_image_get_info(DBHandle image, int32_t* width, int32_t* height, int32_t* depth, int32_t* hot_spot,
                           void** data) {
    int32_t* outs[] = {width, height, depth, hot_spot};
    for (int v = 2; v <= 5; ++v) {
        if (outs[v - 2] != nullptr) {
            *outs[v - 2] = IntValue(image, v);
        }
    }
    if (data != nullptr) {
        *data = PointerValue(image, 6);
    }
    return 0;
}

int _ui_krn_image_set_info(DBHandle image, int32_t width, int32_t height, int32_t depth, int32_t hot_spot,
                           void* data) {
    const int32_t values[] = {width, height, depth, hot_spot};
    for (int v = 2; v <= 5; ++v) {
        db_modify_value_by_name(image, v, db_int(values[v - 2]), 0);
    }
    // A null data pointer with a real size keeps the pixels the image has.
    if (data != nullptr || width < 1 || height < 1) {
        SetPointer(image, 6, data);
    }
    return 0;
}

int _ui_krn_image_get_native(DBHandle image, void** v7, void** v8, void** v9, void** v10) {
    void** outs[] = {v7, v8, v9, v10};
    for (int v = 7; v <= 10; ++v) {
        if (outs[v - 7] != nullptr) {
            *outs[v - 7] = PointerValue(image, v);
        }
    }
    return 0;
}

int _ui_krn_image_set_native(DBHandle image, void* v7, void* v8, void* v9, void* v10) {
    void* values[] = {v7, v8, v9, v10};
    for (int v = 7; v <= 10; ++v) {
        if (values[v - 7] != nullptr) {
            SetPointer(image, v, values[v - 7]);
        }
    }
    return 0;
}

DBHandle _ui_krn_image_get_related(DBHandle image) {
    return db_value_by_name(image, 11) != DB_NULL_HANDLE ? DBHandle(IntValue(image, 11)) : DB_NULL_HANDLE;
}

int _ui_krn_image_set_related(DBHandle image, DBHandle related) {
    db_modify_value_by_name(image, 11, db_int(intptr_t(related)), 0);
    return 0;
}

int32_t _ui_krn_image_get_companion(DBHandle image) {
    return IntValue(image, 14);
}

int _ui_krn_image_set_companion(DBHandle image, int32_t value) {
    db_modify_value_by_name(image, 14, db_int(value), 0);
    return 0;
}

void* _ui_krn_image_get_companion_pointer(DBHandle image) {
    return PointerValue(image, 15);
}

int _ui_krn_image_set_companion_pointer(DBHandle image, void* value) {
    SetPointer(image, 15, value);
    return 0;
}

int _ui_krn_image_get_arrays(DBHandle image, const int32_t** first, const int32_t** second) {
    const int32_t flags = IntValue(image, 0);
    int count = 0;
    if (first != nullptr) {
        *first = flags & UI_IMAGE_FLAG_FIRST_ARRAY ? ArrayValue(image, 12, &count) : nullptr;
    }
    if (second != nullptr) {
        *second = flags & UI_IMAGE_FLAG_SECOND_ARRAY ? ArrayValue(image, 13, &count) : nullptr;
    }
    return count;
}

int _ui_krn_image_set_arrays(DBHandle image, int count, const int32_t* first, const int32_t* second) {
    int32_t flags = IntValue(image, 0);
    if (count >= 1 && first != nullptr) {
        if (db_value_by_name(image, 12) == DB_NULL_HANDLE) {
            db_add_value(image, 12, DB_IntArray, first, count);
            flags |= UI_IMAGE_FLAG_FIRST_ARRAY;
        } else {
            db_modify_value_array_by_name(image, 12, first, count);
        }
    } else if (db_value_by_name(image, 12) != DB_NULL_HANDLE) {
        db_modify_value_array_by_name(image, 12, nullptr, 0);
    }
    void* none = nullptr;
    if (second != nullptr) {
        if (db_value_by_name(image, 13) == DB_NULL_HANDLE) {
            db_add_value(image, 13, DB_IntArray, second, count > 0 ? count : 0);
            db_add_value(image, 14, DB_Int32, db_int(0), 0);
            db_add_value(image, 15, DB_Void, &none, 0);
            flags |= UI_IMAGE_FLAG_SECOND_ARRAY;
        } else {
            db_modify_value_array_by_name(image, 13, second, count > 0 ? count : 0);
            db_modify_value_by_name(image, 14, db_int(0), 0);
            SetPointer(image, 15, none);
        }
    } else if (db_value_by_name(image, 13) != DB_NULL_HANDLE) {
        db_modify_value_array_by_name(image, 13, nullptr, 0);
    }
    return db_modify_value_by_name(image, 0, db_int(flags), 0) != 0 ? 0 : -1;
}

int _ui_krn_image_get_all(DBHandle** keys) {
    const int n = db_num_subkeys(image_root);
    if (keys != nullptr) {
        *keys = n > 0 ? static_cast<DBHandle*>(getmem(int32_t(sizeof(DBHandle) * size_t(n)))) : nullptr;
        for (int i = 0; *keys != nullptr && i < n; ++i) {
            (*keys)[i] = db_subkey_by_index(image_root, i);
        }
    }
    return n > 0 ? n : 0;
}

int _ui_krn_image_remove(DBHandle image) {
    const char* name = _ui_krn_image_name(image);
    const int removed = name != nullptr ? _ui_name_hash_remove(names, name, image) : -1;
    db_del_key(image);
    return removed;
}
