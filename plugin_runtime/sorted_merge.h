// Merging sorted growable arrays with duplicate folding: an element of A that compares equal to one of
// B is taken once, from A. Comparators answer negative, zero or positive.
#pragma once

#include <cstdint>

extern "C" {

typedef int (*merge_compare_fn)(const void* a, const void* b);
typedef int (*merge_compare_user_fn)(const void* a, const void* b, void* user);

// The arrays are growable arrays' data pointers (NULL for an empty one); results are addresses of
// the caller's array pointers, created or resized. The outcome array (may be NULL) receives each
// step's comparison outcome.
// Result: the first pointer-size word of each merged element.
int32_t merge_sorted_xarrays(void* a, void* b, merge_compare_fn compare, void** result);
// Result: the addresses of the merged elements.
int32_t merge_sorted_xarrays_ptrs(void* a, void* b, merge_compare_user_fn compare, void* user, void*** result,
                                  int32_t** outcomes);
// A new array holding copies of the merged elements.
void merge_sorted_xarrays_copy(void* a, void* b, merge_compare_user_fn compare, void* user, void** result,
                               int32_t** outcomes);
// A becomes the merge of A and B; gives A's new count.
int32_t xar_merge_sorted_into(void** a, void* b, merge_compare_user_fn compare);
// Inserts the sorted values into the sorted target, dropping those within the tolerance of an element.
int32_t merge_sorted_doubles(double** target, const double* values, int32_t count, double tolerance);
}
