#include "coretools/objdata.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <vector>

namespace {

struct ObjdataKeyType {
    objdata_free_fn free_value;
    objdata_copy_fn copy;
    objdata_postcopy_fn post_copy;
};

std::vector<ObjdataKeyType>& key_types() {
    static std::vector<ObjdataKeyType> table;
    return table;
}

const ObjdataKeyType* key_type(int32_t key) {
    auto& table = key_types();
    return key >= 0 && static_cast<size_t>(key) < table.size() ? &table[static_cast<size_t>(key)] : nullptr;
}

int32_t pair_count(objdata_pair* const* data) {
    return data == nullptr || *data == nullptr ? 0 : xar_count(data);
}

} // namespace

extern "C" int objdata_key_register(objdata_free_fn free_value, objdata_copy_fn copy,
                                    objdata_postcopy_fn post_copy, int32_t* key) {
    if (*key == -1) {
        auto& table = key_types();
        table.push_back({free_value, copy, post_copy});
        *key = static_cast<int32_t>(table.size() - 1);
    }
    return 1;
}

extern "C" void** objdata_slot_get(objdata_pair** data, int32_t key, int create) {
    const int32_t n = pair_count(data);
    for (int32_t i = 0; i < n; ++i) {
        if ((*data)[i].key == key) {
            return &(*data)[i].value;
        }
    }
    if (create == 0) {
        return nullptr;
    }
    if (*data == nullptr) {
        *data = static_cast<objdata_pair*>(xar_alloc(0, sizeof(objdata_pair), 4));
    }
    const objdata_pair pair{key, nullptr};
    auto* added = static_cast<objdata_pair*>(xar_append(data, 1, &pair));
    return &added->value;
}

extern "C" void objdata_free(objdata_pair** data) {
    const int32_t n = pair_count(data);
    for (int32_t i = 0; i < n; ++i) {
        const ObjdataKeyType* type = key_type((*data)[i].key);
        if (type != nullptr && type->free_value != nullptr) {
            type->free_value((*data)[i].value);
        }
    }
    if (data != nullptr && *data != nullptr) {
        xar_free(data);
    }
}

extern "C" void objdata_copy(objdata_pair* const* source, objdata_pair** destination, void* context) {
    *destination = nullptr;
    const int32_t n = pair_count(source);
    bool post = false;
    for (int32_t i = 0; i < n; ++i) {
        const objdata_pair pair = (*source)[i];
        const ObjdataKeyType* type = key_type(pair.key);
        if (type == nullptr) {
            continue;
        }
        post = post || type->post_copy != nullptr;
        if (type->copy != nullptr) {
            type->copy(pair.value, objdata_slot_get(destination, pair.key, 1));
        }
    }
    if (!post) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const objdata_pair pair = (*source)[i];
        const ObjdataKeyType* type = key_type(pair.key);
        if (type != nullptr && type->post_copy != nullptr) {
            type->post_copy(pair.value, objdata_slot_get(destination, pair.key, 1), context);
        }
    }
}
