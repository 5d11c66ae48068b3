#include "coretools/search_sort.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"

#include <cstring>

namespace {

constexpr int32_t kOrderStackRecords = 12;
constexpr int32_t kOrderStackBytes = 512;

// Elements of a growable array; NULL or an untagged block counts as empty.
int32_t sorted_count(const void* array_address) {
    if (array_address == nullptr || *static_cast<void* const*>(array_address) == nullptr) {
        return 0;
    }
    const int32_t n = xar_count_safe(array_address);
    return n < 0 ? 0 : n;
}

template <typename T> int32_t sorted_lower_bound(const T* data, int32_t n, T value, bool* found) {
    int32_t low = 0;
    int32_t high = n - 1;
    while (high >= low) {
        const int32_t middle = low + (high - low) / 2;
        if (data[middle] == value) {
            *found = true;
            return middle;
        }
        if (value < data[middle]) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    *found = false;
    return low;
}

template <typename T> int32_t sorted_insert(T** array, T value, bool* present) {
    if (*array == nullptr) {
        *array = static_cast<T*>(xar_alloc(0, sizeof(T), 16));
    }
    const int32_t n = sorted_count(array);
    const int32_t at = sorted_lower_bound(*array, n, value, present);
    if (!*present) {
        xar_insert(array, at, 1, &value);
    }
    return at;
}

} // namespace

extern "C" int32_t int_bsearch(const int32_t* array, int32_t n, int32_t key) {
    int32_t low = 0;
    int32_t high = n - 1;
    while (high >= low) {
        const int32_t middle = low + (high - low) / 2;
        if (array[middle] == key) {
            return middle;
        }
        if (key < array[middle]) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

extern "C" int array_bsearch_low(int32_t n, array_compare_fn compare, int32_t elem_size, const void* key,
                                 const void* array, int32_t* index) {
    const char* base = static_cast<const char*>(array);
    int32_t low = 0;
    int32_t high = n - 1;
    int32_t middle = 0;
    int c = 0;
    while (high >= low) {
        middle = low + (high - low) / 2;
        c = compare(key, base + static_cast<int64_t>(middle) * elem_size, nullptr);
        if (c == 0) {
            *index = middle;
            return 1;
        }
        if (c < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    *index = c > 0 ? middle + 1 : middle;
    return 0;
}

extern "C" int array_bsearch(int32_t n, array_compare_fn compare, int32_t elem_size, const void* key,
                             const void* array, int32_t* index) {
    return array_bsearch_low(n, compare, elem_size, key, array, index);
}

extern "C" int ptr_array_bsearch(int32_t n, ptr_compare_fn compare, const void* user_data, void* const* array,
                                 int32_t* index) {
    int32_t low = 0;
    int32_t high = n - 1;
    int32_t middle = 0;
    int c = 0;
    while (high >= low) {
        middle = low + (high - low) / 2;
        c = compare(user_data, array[middle]);
        if (c == 0) {
            *index = middle;
            return 1;
        }
        if (c < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    *index = c > 0 ? middle + 1 : middle;
    return 0;
}

extern "C" int32_t ptr_array_bsearch_rec(const ptr_bsearch_record* record) {
    int32_t index = 0;
    return ptr_array_bsearch(record->n, record->compare, record->user_data, record->array, &index) ? index
                                                                                                   : -1;
}

extern "C" void int_shell_sort(int32_t* array, int32_t n) {
    for (int32_t gap = n / 2; gap > 0; gap /= 2) {
        for (int32_t i = gap; i < n; ++i) {
            for (int32_t j = i - gap; j >= 0 && array[j] > array[j + gap]; j -= gap) {
                const int32_t t = array[j];
                array[j] = array[j + gap];
                array[j + gap] = t;
            }
        }
    }
}

extern "C" void ORDER_ARRAY(int32_t n, record_compare_fn compare, void* records, int32_t record_size,
                            void* context) {
    // The count is checked before anything is built from it.
    if (n < 0 || record_size <= 0) {
        dbg_err_crash("ORDER_ARRAY", "invalid input");
        return;
    }
    if (n < 2) {
        return;
    }
    char* base = static_cast<char*>(records);
    void* stack_addresses[kOrderStackRecords];
    void** sorted = n <= kOrderStackRecords
                        ? stack_addresses
                        : static_cast<void**>(getmem(n * static_cast<int32_t>(sizeof(void*))));
    for (int32_t i = 0; i < n; ++i) {
        sorted[i] = base + static_cast<int64_t>(i) * record_size;
    }
    sort_ptr_array_ctx(n, compare, sorted, context);

    alignas(16) char stack_temp[kOrderStackBytes];
    char* temp = record_size <= kOrderStackBytes ? stack_temp : static_cast<char*>(getmem(record_size));
    const size_t size = static_cast<size_t>(record_size);
    auto slot = [&](int32_t i) { return base + static_cast<int64_t>(i) * record_size; };
    bool bad = false;
    for (int32_t start = 0; start < n && !bad; ++start) {
        if (sorted[start] == slot(start)) {
            continue;
        }
        std::memcpy(temp, slot(start), size);
        int32_t j = start;
        for (;;) {
            const char* from = static_cast<const char*>(sorted[j]);
            const int64_t offset = from - base;
            if (offset < 0 || offset % record_size != 0 || offset / record_size >= n) {
                dbg_err_crash("ORDER_ARRAY", "invalid data");
                bad = true;
                break;
            }
            const auto k = static_cast<int32_t>(offset / record_size);
            sorted[j] = slot(j);
            if (k == start) {
                std::memcpy(slot(j), temp, size);
                break;
            }
            std::memcpy(slot(j), slot(k), size);
            j = k;
        }
    }
    if (temp != stack_temp) {
        freemem(temp);
    }
    if (sorted != stack_addresses) {
        freemem(sorted);
    }
}

namespace {
int order_plain_adapter(const void* a, const void* b, void* context) {
    return reinterpret_cast<record_compare_plain_fn>(context)(a, b);
}
} // namespace

extern "C" void order_records(int32_t n, record_compare_plain_fn compare, void* records,
                              int32_t record_size) {
    ORDER_ARRAY(n, order_plain_adapter, records, record_size, reinterpret_cast<void*>(compare));
}

extern "C" int int_xar_sorted_insert(int32_t** array, int32_t value) {
    bool present = false;
    sorted_insert(array, value, &present);
    return present ? 1 : 0;
}

extern "C" int32_t uint_xar_sorted_insert(uint32_t** array, uint32_t value) {
    if (array == nullptr) {
        return -1;
    }
    bool present = false;
    return sorted_insert(array, value, &present);
}

extern "C" int32_t uint_xar_sorted_insert_wrap(uint32_t** array, uint32_t value) {
    return uint_xar_sorted_insert(array, value);
}

extern "C" int int_xar_sorted_remove(int32_t** array, int32_t value) {
    bool found = false;
    const int32_t at =
        sorted_lower_bound(array == nullptr ? nullptr : *array, sorted_count(array), value, &found);
    if (!found) {
        return 0;
    }
    xar_remove(array, at, 1);
    return 1;
}

extern "C" int int_xar_sorted_contains(int32_t* const* array, int32_t value) {
    bool found = false;
    sorted_lower_bound(array == nullptr ? nullptr : *array, sorted_count(array), value, &found);
    return found ? 1 : 0;
}

extern "C" int32_t int_xar_find(int32_t* const* array, int32_t value) {
    const int32_t n = sorted_count(array);
    for (int32_t i = 0; i < n; ++i) {
        if ((*array)[i] == value) {
            return i;
        }
    }
    return -1;
}

extern "C" void xar_free_ptrs(void*** array) {
    const int32_t n = sorted_count(array);
    for (int32_t i = 0; i < n; ++i) {
        freemem_and_clear(&(*array)[i]);
    }
    if (array != nullptr && *array != nullptr) {
        xar_free(array);
    }
}

extern "C" void xar_free_ptrs_wrap(void*** array) {
    xar_free_ptrs(array);
}

extern "C" void xar_for_each_ptr_clear(void*** array, void (*function)(void** element)) {
    const int32_t n = sorted_count(array);
    for (int32_t i = 0; i < n; ++i) {
        if ((*array)[i] != nullptr) {
            function(&(*array)[i]);
        }
    }
    if (n > 0) {
        xar_resize(array, 0);
    }
}

extern "C" void xar_destroy_with(void*** array, void (*function)(void** element)) {
    xar_for_each_ptr_clear(array, function);
    if (array != nullptr && *array != nullptr) {
        xar_free(array);
    }
}

namespace {
void free_element(void** element) {
    freemem(*element);
    *element = nullptr;
}
} // namespace

extern "C" void xar_destroy_ptrs(void*** array) {
    xar_destroy_with(array, free_element);
}

extern "C" void xar_copy(const void* source, int32_t elem_size, int32_t growth, void* out) {
    const int32_t n = sorted_count(source);
    void* copy = xar_alloc(0, elem_size, growth);
    *static_cast<void**>(out) = copy;
    if (n > 0) {
        xar_append(out, n, *static_cast<void* const*>(source));
    }
}

extern "C" void argv_xar_set(char*** array, int32_t argc, const char* const* argv) {
    if (*array == nullptr) {
        *array = static_cast<char**>(xar_alloc(0, sizeof(char*), 8));
    }
    const int32_t n = sorted_count(array);
    for (int32_t i = 0; i < n; ++i) {
        freemem_and_clear(&(*array)[i]);
    }
    xar_resize(array, argc);
    for (int32_t i = 0; i < argc; ++i) {
        const size_t length = std::strlen(argv[i]) + 1;
        char* copy = static_cast<char*>(getmem(static_cast<int32_t>(length)));
        std::memcpy(copy, argv[i], length);
        (*array)[i] = copy;
    }
}

extern "C" void* util_memcpy(void* destination, const void* source, int32_t n) {
    if (n > 0) {
        std::memcpy(destination, source, static_cast<size_t>(n));
    }
    return destination;
}
