// Growable arrays whose elements own memory: narrow and wide (UTF-16) strings, blocks behind pointers
// and structures with offspring of their own; their searches, sorted insertion and printing, and a few
// single-string helpers used with them. Array arguments are the address of the caller's data pointer.
#pragma once

#include <cstdint>
#include <cstdio>

struct PF_File;

extern "C" {

typedef void (*ptr_release_fn)(void* element);
typedef void* (*ptr_copy_fn)(const void* element);
typedef void (*str_release_fn)(void* structure);
typedef void (*str_copy_fn)(const void* from, void* to);

// Strings: NULL elements are allowed and skipped.
int32_t resize_string_xarray(char*** array, int32_t n);
void str_xar_copy(char* const* source, char*** target);
void str_xar_free(char*** array);
void wstr_xar_free(char16_t*** array);
void wstr_xar_add(char16_t*** array, const char16_t* text, int duplicate);
char16_t** wstr_xar_copy(char16_t* const* const* array, char16_t*** result, int32_t growth);
// The copies of elements `from` to `to` inclusive; NULL (also in `*result`) for an empty range or one
// outside the array.
char16_t** wstr_xar_copy_range(char16_t* const* const* array, int32_t from, int32_t to, char16_t*** result,
                               int32_t growth);
void wstr_xar_append_from_mbs(const char* const* texts, int32_t n, char16_t*** array);
void str_xar_append_from_wcs(const char16_t* const* texts, int32_t n, char*** array);
void wstr_xar_set(const char16_t* const* texts, int32_t n, char16_t*** target);
// Empties `*target` (freeing its strings) or creates it, then appends wide copies of the array's
// multibyte strings; the count appended.
int32_t wstr_xar_from_mbs_array(char* const* texts, char16_t*** target);
int32_t str_xar_find(char* const* array, const char* text);
int32_t wstr_xar_find(char16_t* const* array, const char16_t* text);
// The same over a plain array of n strings.
int32_t str_plain_find(char* const* texts, int32_t n, const char* text);
int32_t wstr_plain_find(char16_t* const* texts, int32_t n, const char16_t* text);
int str_xar_bsearch(char* const* array, const char* text, int32_t* position);
int wstr_xar_bsearch(char16_t* const* array, const char16_t* text, int32_t* position);
void str_xar_insert(char*** array, int32_t position, const char* text);
void wstr_xar_insert(char16_t*** array, int32_t position, const char16_t* text);
int str_xar_sorted_add(char*** array, const char* text);
int wstr_xar_sorted_add(char16_t*** array, const char16_t* text);
char** str_xar_split_words(const char* text);
char16_t** wstr_xar_split_words(const char* text);
void str_xar_print(char* const* array);
void wstr_xar_print(char16_t* const* array, FILE* stream);

// Integer arrays.
int32_t int_xar_sort_dedup(int32_t** array);
// Sorts by insertion and removes neighbours that repeat; how many were removed.
int32_t int_xar_insertion_dedup(int32_t** array);
// Sorts values[first..last] (both included) ascending by insertion.
void int_insertion_sort(int32_t* values, int32_t first, int32_t last);
int int_xar_to_wtext(char16_t* buffer, const int32_t* array);

// Pointer arrays: each non-NULL element is a block released by `release` (when given), then freed.
void xar_clear_ptrs(void*** array);
void** ptr_xar_copy_with(void* const* array, ptr_copy_fn copy);
void** ptr_xar_deep_copy(void* const* array, int32_t block_size);
void xar_ptr_alloc_or_resize(void*** array, int32_t n, int32_t growth, void* (*create)(int),
                             ptr_release_fn release);
void xar_ptr_free_offsprings(void*** array, ptr_release_fn release);
void xar_ptr_free(void*** array, ptr_release_fn release);
// An array of pointer arrays: every inner element goes to `free_element`, then the inner arrays and
// the outer one are freed.
void ptr_xar_list_free_with(void**** array, ptr_release_fn free_element);
// The same with the allocator's free for the inner elements.
void ptr_xar_list_free(void**** array);
// A new array (growth 1) of copies made with ptr_xar_copy_with.
void*** ptr_xar_list_copy(void** const* array, ptr_copy_fn copy);
// Passes the address of each non-NULL element of the range to `take`, then removes the range.
void ptr_xar_remove_with(void*** array, int32_t index, int32_t n, void (*take)(void** element));
// The same, the elements of the range freed with the allocator.
void ptr_xar_remove_free(void*** array, int32_t index, int32_t n);
// Appends convert(value) for each of the n values; the first new element.
void* ptr_xar_append_converted(void*** array, int32_t n, void* const* values, void* (*convert)(void* value));
// Appends convert(element) for each element of `source`; how many were appended.
int32_t ptr_xar_append_converted_array(void*** array, void* const* source, void* (*convert)(void* value));
// A new array in `*result` (also returned) with a copy of the n elements of a plain array.
void* xar_from_array(const void* plain, int32_t n, int32_t size, int32_t growth, void* result);
// A new array in `*result` with the elements of `*array`, then copy(source element, new element) for
// each.
void xar_copy_with(const void* array, int32_t size, int32_t growth, void* result, str_copy_fn copy);

// Structure arrays: the array owns the structure bytes, `release` frees a structure's offspring.
void* str_alloc_or_copy(const void* source, void* target, int32_t size);
void* xar_str_alloc_or_resize(void* array, int32_t n, int32_t size, int32_t growth, str_release_fn release);
void xar_str_free(void* array, str_release_fn release);
void xar_str_delete(void* array, int32_t index, int32_t n, str_release_fn release);
void* xar_str_copy(const void* source, void* target, str_release_fn release, str_copy_fn copy);
// As xar_str_copy, from the n structures of a plain array; NULL for a NULL plain array.
void* array_to_xar_str_copy(const void* plain, void* target, int32_t n, int32_t size, int32_t growth,
                            str_release_fn release, str_copy_fn copy);

// The process's scratch arena for temporary strings, made on first use.
struct btk_arena* scratch_arena_create();
// A block of the scratch arena; a size of 0 or less empties the arena and answers NULL.
void* scratch_arena_alloc(int32_t size);
// Destroys the arena; the next use makes a new one.
void scratch_arena_destroy();
// Lets go of the arena without destroying it, for when its memory went with its manager.
void scratch_arena_forget();

// Lines of a pfu stream: at most 10,000 characters each, newline cut; NULL when a read fails or a
// line is longer. The narrow form keeps a last line without newline, the wide form drops it.
char16_t** wstr_xar_read_lines(PF_File* stream);
char** str_xar_read_lines(PF_File* stream);
// One line per non-NULL element; the status of the first failed write, else 1.
int wstr_xar_write_lines(PF_File* stream, char16_t* const* array);
int str_xar_write_lines(PF_File* stream, char* const* array);

// Single strings.
int str_wild_match(const char* text, const char* pattern);
int str_has_wildcard(const char* text);
// Flag bit 0: compare after lower-casing.
int wcs_wild_match(const char16_t* pattern, const char16_t* text, int flags);
char* str_trim_line(char* text);
char* str_cut_newline(char* text);
char16_t* wcs_cut_newline(char16_t* text);
char* str_dup_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
char16_t* wcs_dup_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void wcs_append_bounded(char16_t* buffer, const char16_t* text, int32_t size);
// Copies the text at the cursor and moves the cursor past it; the old cursor.
char* str_append_cursor(char** cursor, const char* text);
char16_t* wcs_append_cursor(char16_t** cursor, const char16_t* text);
// A multibyte copy; NULL for an empty (or NULL) text.
char* wcs_to_mbs_dup_nonempty(const char16_t* text);
// Appends the formatted text to `text`, which must have room for it; `text`.
char* str_cat_format(char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
}
