#include "pfa/obj_type.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

int long_native_names = 0;
int family_syntax_in_names = 0;

namespace {

constexpr int32_t kForeignModels[] = {1013, 1014, 1015, 819, 886, 890, 872, 737, 740, 738};

std::mutex registry_lock;
std::atomic<bool> type_index_built{false};
std::atomic<bool> ext_index_built{false};
std::vector<const obj_type_row*> by_type;
std::vector<const obj_type_row*> by_ext;
std::atomic<const obj_type_row*> last_found{nullptr};

const obj_type_row* CatchAll() {
    return &obj_type_table[OBJ_TYPE_ROWS - 1];
}

void BuildTypeIndex() {
    std::lock_guard<std::mutex> hold(registry_lock);
    if (type_index_built.load(std::memory_order_relaxed)) {
        return;
    }
    by_type.reserve(OBJ_TYPE_ROWS);
    for (const auto& row : obj_type_table) {
        if (row.type >= OBJ_TYPE_DYNAMIC_BASE) {
            dbg_err_crash("search_by_type", "dynamic base %d < static type %d", OBJ_TYPE_DYNAMIC_BASE,
                          row.type);
        }
        by_type.push_back(&row);
    }
    // Pointers into one array: equal types keep table order.
    std::sort(by_type.begin(), by_type.end(), [](const obj_type_row* a, const obj_type_row* b) {
        return a->type != b->type ? a->type < b->type : a < b;
    });
    last_found.store(&obj_type_table[0]);
    type_index_built.store(true, std::memory_order_release);
}

void BuildExtIndex() {
    search_by_type(2);
    std::lock_guard<std::mutex> hold(registry_lock);
    if (ext_index_built.load(std::memory_order_relaxed)) {
        return;
    }
    for (const obj_type_row* row : by_type) {
        if (row->ext[0] || row->type == -1) {
            by_ext.push_back(row);
        }
    }
    std::sort(by_ext.begin(), by_ext.end(), [](const obj_type_row* a, const obj_type_row* b) {
        const int d = std::strcmp(a->ext, b->ext);
        return d != 0 ? d < 0 : a < b;
    });
    ext_index_built.store(true, std::memory_order_release);
}

bool NativeLong(int32_t type) {
    return long_native_names && (type == 1 || type == 2 || type == 4);
}

} // namespace

const obj_type_row* search_by_type(int32_t type) {
    if (!type_index_built.load(std::memory_order_acquire)) {
        BuildTypeIndex();
    }
    const obj_type_row* cached = last_found.load();
    if (cached && cached->type == type) {
        return cached;
    }
    auto it = std::lower_bound(by_type.begin(), by_type.end(), type,
                               [](const obj_type_row* row, int32_t t) { return row->type < t; });
    if (it == by_type.end() || (*it)->type != type) {
        return CatchAll();
    }
    last_found.store(*it);
    return *it;
}

int32_t obj_type_of_extension(const char* ext) {
    if (ext == nullptr) {
        return -2;
    }
    if (!ext_index_built.load(std::memory_order_acquire)) {
        BuildExtIndex();
    }
    std::string upper(ext);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 32);
        }
    }
    auto it = std::lower_bound(
        by_ext.begin(), by_ext.end(), upper,
        [](const obj_type_row* row, const std::string& e) { return std::strcmp(row->ext, e.c_str()) < 0; });
    if (it == by_ext.end() || upper != (*it)->ext) {
        return -2;
    }
    return (*it)->type;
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
