// Small generic services: bit arrays of 32-bit words and single-word flags, the generic callback argument
// block, callback lists, function tables by key, sorted growable arrays with binary search, int and
// pointer array helpers, an ordered difference of two arrays, float bytes, an exponent-form number
// formatter and white-space trimming.
#pragma once

#include <cstdint>

extern "C" {

// Bit arrays: `words` 32-bit words; bit lists given as further arguments end with a negative number.
int bit_array_locate(int32_t bit, int32_t words, int32_t* word, uint32_t* mask);
int bit_array_test(const uint32_t* array, int32_t words, int32_t bit);
int bit_array_test_and_set(uint32_t* array, int32_t words, int32_t bit);
int bit_array_test_and_clear(uint32_t* array, int32_t words, int32_t bit);
int bit_array_any(const uint32_t* array, int32_t words, int32_t bit, ...);
int bit_array_set_bits(uint32_t* array, int32_t words, int32_t bit, ...);
int bit_array_clear_bits(uint32_t* array, int32_t words, int32_t bit, ...);
int bit_array_equal(const uint32_t* a, const uint32_t* b, int32_t words);
int bit_array_intersects(const uint32_t* a, const uint32_t* b, int32_t words);
int bit_array_contains(const uint32_t* a, const uint32_t* b, int32_t words);
int bit_array_any_set(const uint32_t* array, int32_t words);
int bit_array_copy(uint32_t* destination, const uint32_t* source, int32_t words);
int bit_array_clear_all(uint32_t* array, int32_t words);
int bit_array_set_all(uint32_t* array, int32_t words);
int bit_array_or(uint32_t* a, const uint32_t* b, int32_t words);
int bit_array_and(uint32_t* a, const uint32_t* b, int32_t words);
int bit_array_and_not(uint32_t* a, const uint32_t* b, int32_t words);
int32_t bit_array_words(int32_t bits);

// Word flags: bit n is the mask 1 << (n - 1).
void flag_set(uint32_t* word, int32_t n);
void flag_clear(uint32_t* word, int32_t n);
void flag_toggle(uint32_t* word, int32_t n);
int flag_test(uint32_t word, int32_t n);
void flag_keep_low(uint32_t* word, int32_t n);

// The generic callback block: 20 pointer-size slots.
int32_t set_to_gencb_data(void** block, int32_t count, ...);
int32_t get_from_gencb_data(void* const* block, int32_t count, ...);

// Callback lists: each entry's function is called with the leading arguments, then its two arguments;
// an entry whose call answers non-zero leaves the list. -1 in a pattern field matches anything.
struct cb_entry {
    void* function;
    void* arg1;
    void* arg2;
};
void cb_list_add(cb_entry** list, void* function, void* arg1, void* arg2);
void cb_list_remove(cb_entry** list, void* function, void* arg1, void* arg2);
int32_t cb_list_copy_matching(cb_entry** list, const cb_entry* source, void* function, void* arg1,
                              void* arg2);
void cb_list_call(cb_entry** list);
void cb_list_call1(cb_entry** list, void* x);
void cb_list_call2(cb_entry** list, void* a, void* b);
void cb_global_add(void* function, void* arg1, void* arg2);
void cb_global_remove(void* function, void* arg1, void* arg2);
int32_t cb_global_copy_matching(cb_entry** list, void* function, void* arg1, void* arg2);
void cb_global_call1(void* x);
int cb_true();
int cb_false();

struct functab_entry {
    int32_t key;
    void* function;
};
// Entry [key] normally holds that key; the table ends with key -1.
void* get_func_from_functab(const functab_entry* table, int32_t key);
// The table ends with a NULL function.
void* functab_find(const functab_entry* table, int32_t key);
int32_t ptr_find(void* const* array, const void* pointer, int32_t n);
int ptr_contains(void* const* array, const void* pointer, int32_t n);

// Sorted growable arrays (address of the element pointer), compare(key, element).
typedef int (*bsearch_compare_fn)(const void* key, const void* element);
int32_t xar_bsearch_op(void* array, const void* key, bsearch_compare_fn compare, int insert, int* found);
int32_t xar_bsearch_insert(void* array, const void* key, bsearch_compare_fn compare);
int xar_bsearch_insert_found(void* array, const void* key, bsearch_compare_fn compare);
int xar_bsearch_found(void* array, const void* key, bsearch_compare_fn compare);
int32_t xar_bsearch_index(void* array, const void* key, bsearch_compare_fn compare);
int xar_bsearch_remove(void* array, const void* key, bsearch_compare_fn compare);

int32_t int_fill(int32_t* array, int32_t n, int32_t value);
int int_array_equal(const int32_t* a, const int32_t* b, int32_t n);
int32_t int_find(const int32_t* array, int32_t n, int32_t value);
int int_contains(const int32_t* array, int32_t value, int32_t n);
int32_t int_xar_index(int32_t* const* array, int32_t value);
int int_xar_contains(int32_t* const* array, int32_t value);
int32_t int_xar_list_find(int32_t* const* list, int32_t value, int32_t* which);
int32_t int_xar_list_find_equal(int32_t* const* list, const int32_t* array);
int32_t int_xar_union_into(int32_t** a, const int32_t* b);
void int_xar_sort_unique(int32_t** array);

int32_t ptr_xar_index1(void* const* array, const void* pointer);
int32_t ptr_xar_remove(const void* pointer, void*** array);
int32_t ptr_xar_remove_all(void*** array, void* const* remove);
int32_t ptr_xar_count_set(void* const* array);
int32_t ptr_xar_first_set(void* const* array);
void ptr_xar_clear(void** array);
void ptr_xar_add_unique(void* pointer, void*** array);
int ptr_xar_list_find(void** const* list, const void* pointer, int32_t* which, int32_t* position);
int32_t check_xar_access(const void* array, int32_t index);

void har_free_ptrs(void* har, void (*free_function)(void*));
void har_clear_ptrs(void* har, void (*free_function)(void*));
int32_t har_remove_ptr(void* har, const void* pointer);

// Lists (growable int arrays, NULL outs allowed) the B elements passed over and the A elements without
// a later match; gives the number listed.
int32_t array_diff(const void* a, const void* b, int32_t elem_size, int (*equal)(const void*, const void*),
                   int32_t count_a, int32_t count_b, int32_t** b_only, int32_t** a_only);
// A count of -1 is the array's own count (growable arrays).
int32_t int_array_diff(const int32_t* a, const int32_t* b, int32_t count_a, int32_t count_b, int32_t** b_only,
                       int32_t** a_only);
int32_t int_array_diff_values(const int32_t* a, const int32_t* b, int32_t count_a, int32_t count_b,
                              int32_t** b_only, int32_t** a_only);

void float_to_bytes(double value, unsigned char* buffer, int reverse);
void float_from_bytes(const unsigned char* buffer, double* value, int reverse);
void format_double_exp(double value, int32_t digits, char letter, int force_point, int leading_comma,
                       char* buffer);
int trim_trailing_space(char* buffer, int32_t n);
int trim_leading_space(char* buffer, int32_t n);
}
