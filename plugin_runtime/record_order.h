// Ordering fixed-size records in place by a comparator, sorting through address arrays, searching sorted
// growable and chunked arrays from a start position, subtracting and comparing sorted arrays, and merging
// chunked arrays. Comparators answer negative, zero or positive.
#pragma once

#include "coretools/search_sort.h"

#include <cstdint>

extern "C" {

// Puts record i where entry i of the address array points; afterwards every entry points at its own
// position.
void order_array_permute(int32_t n, void* records, void** addresses, int32_t record_size);

struct order_context {
    record_compare_fn compare;
    void* user;
};
// Stable: equal records keep their order.
void order_array_ctx(int32_t n, void* records, int32_t record_size, const order_context* context);
void sort_doubles(int32_t n, double* values);
// Points of three doubles; with an address array the records stay and the array receives them in order.
void sort_points(int32_t n, double* points, void*** addresses, double tolerance);
typedef int (*value_compare_fn)(const void* a, const void* b);
void sort_value_index(int32_t n, value_compare_fn compare, const void* base, void*** result);
int32_t value_index_bsearch(int32_t n, ptr_compare_fn compare, const void* user, const void* base,
                            void* const* sorted);
void sort_ptrs_with_index(int32_t n, value_compare_fn compare, void** pointers, int32_t** index);
// Compares two {pointer, index} records of that sort by their pointers; 0, reported, without a compare function.
int with_index_ptr_compare_func(const void* a, const void* b);
// Quicksort of the pointers `*access(low)` to `*access(high)`: runs of up to 9 by insertion, else
// around the middle element, the smaller part first.
void sort_ptr_accessor(int32_t low, int32_t high, value_compare_fn compare, void** (*access)(int32_t index));
void har_sort_ptrs(void* har, value_compare_fn compare);
void order_harray(void* har, record_compare_plain_fn compare, int32_t record_size);
typedef int (*key_compare_fn)(const void* key, const void* element);
int32_t har_bsearch(key_compare_fn compare, const void* key, void* har, int32_t elem_size, int32_t* chunk,
                    int32_t* offset);

int xar_sorted_find_w_start(void* array, array_compare_fn compare, const void* key, void* user, int32_t start,
                            int32_t* position);
int xar_sorted_find(void* array, array_compare_fn compare, const void* key, void* user, int32_t* position);
int xar_sorted_insert(void* array, array_compare_fn compare, const void* key, void* user, int insert_always,
                      int32_t* position);
int32_t subtract_arrays(void* a, const void* b, array_compare_fn compare, void* user,
                        void (*remove)(void* element, void* user));
int32_t xar_compare(const void* a, const void* b, record_compare_fn compare, void* user);

// Chunked arrays (addresses of their directory pointers); results hold element addresses.
int32_t merge_sorted_harrays(void* a, void* b, record_compare_fn compare, void* user, void* result,
                             void* outcomes);
void merge_sorted_harrays_copy(void* a, void* b, record_compare_fn compare, void* user, void* result,
                               void* outcomes);
}
