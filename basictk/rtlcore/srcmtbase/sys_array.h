// A small growable array on the system allocator for the runtime's own records, which outlive any one
// module's memory manager and are changed by every module of the process.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstring>

template <typename T> struct btkSysArray {
    int32_t count;
    int32_t capacity;
    T* items;
};

// Inserts at the position; false when growing fails.
template <typename T> bool btk_sys_array_insert(btkSysArray<T>* a, int32_t at, const T& item) {
    if (a->count == a->capacity) {
        const int32_t capacity = a->capacity < 4 ? 4 : a->capacity * 2;
        auto* items = static_cast<T*>(btk_sys_realloc(a->items, sizeof(T) * static_cast<size_t>(capacity)));
        if (items == nullptr) {
            return false;
        }
        a->items = items;
        a->capacity = capacity;
    }
    std::memmove(static_cast<void*>(a->items + at + 1), static_cast<const void*>(a->items + at),
                 sizeof(T) * static_cast<size_t>(a->count - at));
    a->items[at] = item;
    ++a->count;
    return true;
}

template <typename T> bool btk_sys_array_push(btkSysArray<T>* a, const T& item) {
    return btk_sys_array_insert(a, a->count, item);
}

template <typename T> void btk_sys_array_erase(btkSysArray<T>* a, int32_t at) {
    std::memmove(static_cast<void*>(a->items + at), static_cast<const void*>(a->items + at + 1),
                 sizeof(T) * static_cast<size_t>(a->count - at - 1));
    --a->count;
}

template <typename T> void btk_sys_array_free(btkSysArray<T>* a) {
    btk_sys_free(a->items);
    a->items = nullptr;
    a->count = 0;
    a->capacity = 0;
}
