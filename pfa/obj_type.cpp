#include "pfa/obj_type.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/internal/obj_type_index.h"

#include <algorithm>
#include <atomic>

int long_native_names = 0;
int family_syntax_in_names = 0;

namespace {

constexpr int32_t kForeignModels[] = {1013, 1014, 1015, 819, 886, 890, 872, 737, 740, 738};

std::atomic<const obj_type_row*> last_found{&obj_type_table[0]};

const obj_type_row* CatchAll() {
    return &obj_type_table[OBJ_TYPE_ROWS - 1];
}

bool NativeLong(int32_t type) {
    return long_native_names && (type == 1 || type == 2 || type == 4);
}

} // namespace

const obj_type_row* search_by_type(int32_t type) {
    const obj_type_row* cached = last_found.load();
    if (cached->type == type) {
        return cached;
    }
    auto it = std::lower_bound(obj_type_rows_by_type.begin(), obj_type_rows_by_type.end(), type,
                               [](uint16_t row, int32_t t) { return obj_type_table[row].type < t; });
    if (it == obj_type_rows_by_type.end() || obj_type_table[*it].type != type) {
        return CatchAll();
    }
    last_found.store(&obj_type_table[*it]);
    return &obj_type_table[*it];
}

int32_t obj_type_of_extension(const char* ext) {
    if (ext == nullptr) {
        return -2;
    }
    const auto end = obj_type_rows_by_ext.begin() + obj_type_ext_count;
    auto it = std::lower_bound(obj_type_rows_by_ext.begin(), end, ext, [](uint16_t row, const char* key) {
        return obj_type_compare_ext(obj_type_table[row].ext, key) < 0;
    });
    if (it == end || obj_type_compare_ext(obj_type_table[*it].ext, ext) != 0) {
        return -2;
    }
    return obj_type_table[*it].type;
}

int32_t obj_type_of_extension_w(const char16_t* ext) {
    if (ext == nullptr) {
        return -2;
    }
    return obj_type_of_extension(btk::u16::narrow(ext).c_str());
}

const char* obj_type_get_ext(int32_t type) {
    return search_by_type(type)->ext;
}

int obj_type_get_ext_w(int32_t type, char16_t* buffer) {
    const obj_type_row* row = search_by_type(type);
    if (row == CatchAll() || buffer == nullptr) {
        return 0;
    }
    size_t i = 0;
    for (; row->ext[i]; ++i) {
        buffer[i] = char16_t(row->ext[i]);
    }
    buffer[i] = 0;
    return 1;
}

int obj_type_keeps_case(int32_t type) {
    return (search_by_type(type)->flags & OBJ_TYPE_NATIVE) ? 0 : 1;
}

int obj_type_long_names(int32_t type) {
    return (search_by_type(type)->flags & OBJ_TYPE_LONG_NAMES) || NativeLong(type) ? 1 : 0;
}

int obj_type_is_importable(int32_t type) {
    return int(search_by_type(type)->flags & OBJ_TYPE_IMPORTABLE);
}

int obj_type_has_instances(int32_t type) {
    return (search_by_type(type)->flags & OBJ_TYPE_INSTANCES) ? 1 : 0;
}

int32_t obj_type_name_limit(int32_t type) {
    return NativeLong(type) ? 81 : search_by_type(type)->name_limit;
}

int32_t obj_type_model_class(int32_t type) {
    return search_by_type(type)->model_class;
}

int obj_type_is_foreign_model(int32_t type) {
    return std::find(std::begin(kForeignModels), std::end(kForeignModels), type) != std::end(kForeignModels)
               ? 1
               : 0;
}
