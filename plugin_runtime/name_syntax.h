// Object names and command words on wide text: which characters a name takes (with optional extra
// characters and a trailing "<...>" suffix), whether a name needs quotes, quoting, unquoting and
// tokenizing, escapes with a chosen escape character, renames by "*" wild cards, searches and trimming.
// New texts come from the memory manager and are freed by the caller.
#pragma once

#include <cstdint>

extern "C" {

// Status of the tokenizing and quoting calls.
enum name_text_status : int32_t {
    NAME_TEXT_DONE = 0,
    NAME_TEXT_TRUNCATED = 1,
    NAME_TEXT_OPEN_QUOTE = 11,
    NAME_TEXT_BAD_ARGUMENTS = 92,
};

// Characters from 128 up count as name characters when both flags are set.
int name_non_ascii_set(int flag);
int name_non_ascii_enable(int flag);
int name_non_ascii_get();
int name_non_ascii_active();
int name_char_ok_active_w(char16_t c);
int name_char_ok_active(char c);
// Mode 0: the name-character test; otherwise 1 for a digit, a letter, a character from 128 up or a
// name character.
int name_char_or_digit(char16_t c, int mode);
// 1 for an ASCII letter or digit, "_" or "-".
int char_is_name_char_narrow(char c);

int name_extras_set_wildcards();
int name_extras_clear();
// `old_extras` (when given) receives a copy of the previous extras, freed by the caller.
int name_extras_set(const char16_t* extras, char16_t** old_extras);
int name_extras_has(char16_t c);

int32_t name_valid_length(const char16_t* name, int non_ascii);
int32_t name_valid_length_active(const char16_t* name);
int name_has_invalid_char(const char16_t* name, int non_ascii);
int name_has_invalid_char_active(const char16_t* name);
// The narrow forms take each byte as one character.
int name_has_invalid_char_narrow(const char* name, int non_ascii);
int name_has_invalid_char_narrow_active(const char* name);

int name_needs_quotes_w(const char16_t* name, int dash_rule);
int name_needs_quotes_dash_w(const char16_t* name);
int name_needs_quotes_dotted_w(const char16_t* name);
int name_needs_quotes_spaced_w(const char16_t* name);
int is_quote_char(char16_t c);
void str_unquote_w(const char16_t* text, char16_t* out);
int32_t str_copy_doubling_backslash_w(const char16_t* source, char16_t* destination, int32_t size);
// Separators NULL: blanks and TABs.
int32_t str_next_token_w(const char16_t** text, const char16_t* separators, int32_t size, char16_t* token);
int32_t str_quote_if_needed_w(const char16_t* text, const char16_t* separators, int32_t size, char16_t* out);

char* str_escape(const char* text, char a, char b, char escape);
char* str_unescape(const char* text, char a, char b, char escape);
char16_t* str_escape_w(const char16_t* text, char16_t a, char16_t b, char16_t escape);
char16_t* str_unescape_w(const char16_t* text, char16_t a, char16_t b, char16_t escape);
char16_t* wstr_replace_char(const char16_t* text, char16_t c, char16_t replacement);

// `out` gets the template with each "*" replaced by what the same "*" of the pattern took.
int wildcard_rename_w(const char16_t* pattern, const char16_t* templ, const char16_t* input, char16_t* out);

int32_t wcs_index(const char16_t* text, const char16_t* sub);
int32_t str_index(const char* text, const char* sub);
int32_t str_index_nocase(const char* text, const char* sub);
// Array searches: exactly with `exact`, else ignoring case; null elements never match. Index or -1.
int32_t wstr_array_find(const char16_t* const* array, int32_t count, const char16_t* text, int exact);
// From `first` to `last`, both included.
int32_t wstr_array_find_range(const char16_t* const* array, int32_t first, int32_t last, const char16_t* text,
                              int exact);
// The first element from `start` on that contains the text.
int32_t wstr_array_find_containing(const char16_t* const* array, int32_t count, int32_t start,
                                   const char16_t* text, int exact);
int32_t str_array_find(const char* const* array, int32_t count, const char* text, int exact);
// The first index whose name and value both match.
int32_t str_arrays_find_pair(const char* const* names, const char* name, const char* const* values,
                             const char* value, int32_t count, int exact);
// The first non-zero comparison of elements at the same index, or 0.
int wstr_arrays_compare(const char16_t* const* a, const char16_t* const* b, int32_t count);
int str_compare_nocase(const char* a, const char* b);
int str_compare_nocase_n(const char* a, const char* b, int32_t n);
char* str_copy_printable(const char* source, char* destination);

void wstr_trim_w(char16_t* text);
void wstr_trim_right_w(char16_t* text);
int wstr_cut_trailing_blanks_w(char16_t* text);
int wstr_cut_trailing_cr_w(char16_t* text);
void wstr_skip_space_w(const char16_t** text);
int span_symbol_map_w(char16_t* text);

// A process-wide flag of the string services: the previous value, and the value.
int str_flag_set(int flag);
int str_flag_get();
}
