// Binary searches over arrays, sorted integer sets in growable arrays, the
// Shell sort, the in-place record sorter and helpers for growable arrays of
// pointers.
#pragma once

#include <cstdint>

extern "C" {

// Comparators: negative when the first argument orders before the second.
typedef int (*array_compare_fn)(const void* key, const void* element, void* context);
typedef int (*ptr_compare_fn)(const void* user_data, const void* element);
typedef int (*record_compare_fn)(const void* a, const void* b, void* context);
typedef int (*record_compare_plain_fn)(const void* a, const void* b);

// Index of `key` in an ascending array, or -1.
int32_t int_bsearch(const int32_t* array, int32_t n, int32_t key);
// 1 when found (index of the match), else 0 (insertion index).
int array_bsearch_low(int32_t n, array_compare_fn compare, int32_t elem_size, const void* key,
                      const void* array, int32_t* index);
int array_bsearch(int32_t n, array_compare_fn compare, int32_t elem_size, const void* key, const void* array,
                  int32_t* index);
int ptr_array_bsearch(int32_t n, ptr_compare_fn compare, const void* user_data, void* const* array,
                      int32_t* index);
struct ptr_bsearch_record {
    int32_t n;
    ptr_compare_fn compare;
    const void* user_data;
    void* const* array;
};
int32_t ptr_array_bsearch_rec(const ptr_bsearch_record* record);

void int_shell_sort(int32_t* array, int32_t n);
// Sorts n records of record_size bytes in place by the comparator.
void ORDER_ARRAY(int32_t n, record_compare_fn compare, void* records, int32_t record_size, void* context);
void order_records(int32_t n, record_compare_plain_fn compare, void* records, int32_t record_size);

// Sorted growable arrays of 32-bit integers; `array` is the address of the element pointer.
int int_xar_sorted_insert(int32_t** array, int32_t value);
int32_t uint_xar_sorted_insert(uint32_t** array, uint32_t value);
int32_t uint_xar_sorted_insert_wrap(uint32_t** array, uint32_t value);
int int_xar_sorted_remove(int32_t** array, int32_t value);
int int_xar_sorted_contains(int32_t* const* array, int32_t value);
int32_t int_xar_find(int32_t* const* array, int32_t value);

// Growable arrays of pointers; `array` is the address of the element pointer.
void xar_free_ptrs(void*** array);
void xar_free_ptrs_wrap(void*** array);
void xar_for_each_ptr_clear(void*** array, void (*function)(void** element));
void xar_destroy_with(void*** array, void (*function)(void** element));
void xar_destroy_ptrs(void*** array);
void xar_copy(const void* source, int32_t elem_size, int32_t growth, void* out);
void argv_xar_set(char*** array, int32_t argc, const char* const* argv);
void* util_memcpy(void* destination, const void* source, int32_t n);
}
