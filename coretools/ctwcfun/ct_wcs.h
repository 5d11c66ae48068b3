// The small text routines the base libraries use instead of the C runtime's: duplication (with the
// base allocator, an arena or a memory manager), duplication with conversion in the running mode's
// encoding, conversion into buffers, splitting, a tokenizer and the wide-string routines on char16_t.
#pragma once

#include <cstddef>
#include <cstdint>

struct btk_arena;
struct btk_memmgr;

extern "C" {

// The limit of names and short texts.
inline constexpr int STR_LEN = 260;

// Copies in getmem blocks (freed with freemem), arena pieces or a manager's blocks; null for null.
char* ct_strdup(const char* text);
char* ct_arena_strdup(btk_arena* arena, const char* text);
char16_t* ct_wcsdup(const char16_t* text);
// Null when n < 1; else at most n-1 characters and a terminator.
char* ct_strndup(const char* text, int32_t n);
char16_t* ct_wcsndup(const char16_t* text, int32_t n);

char16_t* ct_mbs_to_wcs_dup(const char* text);
char16_t* ct_mm_mbs_to_wcs_dup(btk_memmgr* manager, const char* text);
char* ct_wcs_to_mbs_dup(const char16_t* text);
char* ct_arena_wcs_to_mbs_dup(btk_arena* arena, const char16_t* text);

// 92 null text or output or capacity below 1; 65 no scratch memory; 11 conversion failed; 1 the
// text needs the capacity or more (output left empty); 0 copied.
int32_t ct_wcs_to_mbs_buf(const char16_t* text, char* output, int32_t capacity);
// The multibyte form in a buffer of the calling thread, valid until its next call.
char* str_ret(const char16_t* text);
// The wide form in one of four buffers of the calling thread that are used in turn.
char16_t* ct_mbs_to_wcs_ring(const char* text);
long ct_wcs_to_long(const char16_t* text);
int ct_wcs_cmp_mbs(const char16_t* wide, const char* text);

// Field count: separators, plus one unless the text ends with one; 1 for "", 0 for null.
int32_t ct_wcs_count_fields(const char16_t* text, char16_t separator);
// n fields as pointers into one copy of the text; freed with ct_free_wcs_split.
int32_t ct_wcs_split(const char16_t* text, char16_t separator, char16_t*** fields);
int32_t ct_str_split(const char* text, char separator, char*** fields);
int32_t ct_arena_str_split(btk_arena* arena, const char* text, char separator, char*** fields);
void ct_free_wcs_split(void* fields_address);
// Tokens of the text (null: go on with the last one of the calling thread); empty tokens kept.
char16_t* ct_wcstok(char16_t* text, const char16_t* delimiters);
// Index of the pattern in the text, -1 when absent; an empty pattern gives the text's length.
int32_t ct_wcs_find(const char16_t* text, const char16_t* pattern);

char16_t* ct_wcscat(char16_t* output, const char16_t* text);
const char16_t* ct_wcschr(const char16_t* text, char16_t unit);
int ct_wcscmp(const char16_t* a, const char16_t* b);
char16_t* ct_wcscpy(char16_t* output, const char16_t* text);
size_t ct_wcslen(const char16_t* text);
char16_t* ct_wcsncat(char16_t* output, const char16_t* text, size_t n);
int ct_wcsncmp(const char16_t* a, const char16_t* b, size_t n);
char16_t* ct_wcsncpy(char16_t* output, const char16_t* text, size_t n);
const char16_t* ct_wcsrchr(const char16_t* text, char16_t unit);
// Caseless by simple uppercase mapping.
int ct_wcsnicmp(const char16_t* a, const char16_t* b, size_t n);
// Lower-cases a multibyte text in place in the running mode's encoding (when the lower case would need
// more bytes than the text has, A to Z alone). The text, null for null.
char* ct_strlwr(char* text);
}
