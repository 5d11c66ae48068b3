// Searching, sorting, set operations and element moves over plain and growable arrays of fixed-size
// elements, 32-bit integers, unsigned 64-bit values, pointers and doubles. "sorted" int arrays are sets
// kept in ascending order; doubles compare with a tolerance. Binary searches give a found flag and the
// match or insertion index; comparators get the key first.
#pragma once

#include "coretools/search_sort.h"

#include <cstdint>

extern "C" {

int array_bsearch_data(int32_t n, array_compare_fn compare, int32_t elem_size, const void* key,
                       const void* base, int32_t* index, void* data);
int32_t array_bsearch_index(int32_t n, array_compare_fn compare, int32_t elem_size, const void* key,
                            const void* base);
int32_t array_bsearch_key(int32_t n, ptr_compare_fn compare, const void* user, const void* base,
                          int32_t elem_size);
int double_bsearch_tol(int32_t n, const double* values, double x, double tolerance, int32_t* index);
int32_t u64_bsearch(const uint64_t* values, int32_t n, uint64_t key);
int32_t double_interval_find(int32_t n, const double* values, double x);

// `array` arguments named so are the address of the caller's element pointer.
int xar_sorted_add(void* array, const void* key, int32_t elem_size, array_compare_fn compare);
int32_t u64_xar_sorted_op(uint64_t** array, uint64_t value, int insert, int* found);
int32_t u64_xar_sorted_insert(uint64_t** array, uint64_t value);
int u64_xar_sorted_insert_found(uint64_t** array, uint64_t value);
int32_t u64_xar_sorted_find(uint64_t** array, uint64_t value);
int u64_xar_sorted_contains(uint64_t** array, uint64_t value);
int u64_xar_sorted_remove(uint64_t** array, uint64_t value);
int double_xar_add_tol(double value, double** array, double tolerance);
int double_xar_add(double value, double** array);

int int_xar_sorted_add(int32_t** array, int32_t value, int unique, int32_t* position);
int int_xar_sorted_find(const int32_t* array, int32_t value, int32_t* position);
void int_xar_sorted_subtract(int32_t** a, const int32_t* b);
void int_xar_intersect(const int32_t* a, const int32_t* b, int32_t** result);
void int_xar_sorted_union(const int32_t* a, const int32_t* b, int32_t** result);
void int_xar_remove_common(int32_t** a, int32_t** b);
int int_xar_sorted_intersects(const int32_t* a, const int32_t* b);
int32_t int_xar_sort_unique_minus1(int32_t** array);

int int_xar_in(int32_t value, const int32_t* array);
int int_xar_subset(const int32_t* a, const int32_t* b);
int32_t int_xar_remove_listed(int32_t** a, const int32_t* b);
int32_t int_xar_compare(const int32_t* a, const int32_t* b);
int int_array_lex_compare(const int32_t* a, int32_t na, const int32_t* b, int32_t nb);
int int_xar_lex_compare(const int32_t* a, const int32_t* b);
int int_array_is_prefix(const int32_t* a, int32_t na, const int32_t* b, int32_t nb);
int int_compare(int32_t a, int32_t b);
int int_compare_ptr(const void* a, const void* b);
void int_xar_sort(int32_t* array);
void int_xar_fill(int32_t* array, int32_t value);
void u64_shell_sort(uint64_t* values, int32_t n);
int u64_compare(uint64_t a, uint64_t b);

int ptr_equal(const void* a, const void* b);
int ptr_equal_at(const void* a, const void* b);
int32_t ptr_xar_compact(void*** array);
int32_t ptr_xar_drop_adjacent_dups(void*** array, int32_t count);
int32_t ptr_xar_sort_unique(void*** array, int (*compare)(const void*, const void*));
int check_pointers(const void* a, const void* b);

void xar_swap(void* array, int32_t i, int32_t j);
int32_t xar_move(void* array, int32_t from, int32_t to);
int32_t xar_sort(void* array, record_compare_plain_fn compare);
int array_rotate(void* elements, int32_t elem_size, int32_t k, int32_t n);
int array_reverse(void* elements, int32_t n, int32_t elem_size);
int bytes_compare(const void* a, const void* b, int32_t n);
// 16-byte entries up to and including the first whose second field is NULL.
void* table_to_xar(const void* table);
// A new growable array of count elements of the chunked array from start.
void* har_extract(void* har, int32_t start, int32_t count, int32_t growth);

int double_compare_tol(double a, double b);
}
