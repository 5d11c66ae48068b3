// Small services of the base library: environment references in texts, the
// trail-variable lookup, byte buffers for the drawing code, the time source,
// bounded formatting and the hidden switch lookup.
#pragma once

#include <cstdint>

extern "C" {

// Replaces each "$NAME" in place by the variable's value (nothing when
// unset); the text must have room for the result. Null for a null or empty text.
char16_t* env_substitute_w(char16_t* text);
int env_put(const char* assignment);

// Trail variables: records of 282 wide characters, the name in the first 31
// and the value in the other 251, sorted by name; owned by the trail code.
enum { TRAIL_VAR_NAME_SIZE = 31, TRAIL_VAR_VALUE_SIZE = 251, TRAIL_VAR_RECORD_SIZE = 282 };
void trail_var_table_set(const char16_t* records, int32_t count);
// 125 when the name is in the table (value and index set), else 4 (index 0
// when there is no table).
int32_t trail_var_lookup(const char16_t* name, const char16_t** value, int32_t* index);
// Finds the next "${name}" in the text: start at "$", end after "}"; 1 or 0.
int trail_var_next_ref(const char16_t* text, const char16_t** start, const char16_t** end);

// Growable byte arrays of 1-byte elements growing by 256.
unsigned char* char_xar_create();
void char_xar_free(unsigned char** buffer);
void char_xar_truncate(unsigned char** buffer);
// Appends n bytes, then zero bytes up to a multiple of 4 of the appended length.
void byte_buf_append(unsigned char** buffer, int32_t n, const void* bytes);
void byte_buf_append_int(unsigned char** buffer, int32_t value);
void byte_buf_append_double(unsigned char** buffer, double value);

int str_has_prefix(const char* text, const char* prefix);

// The time source: 100 ns units since 1601-01-01 UTC.
typedef uint64_t (*btk_time_source_fn)();
btk_time_source_fn btk_time_source_set(btk_time_source_fn source);
uint64_t btk_time_now();
struct btk_time_pair {
    int32_t seconds;
    int32_t microseconds;
};
void btk_gettimeofday(btk_time_pair* out);

// C formatting; the length, or -1 on any error.
int util_snprintf(char* buffer, uint32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The value of the environment switch whose scrambled name is given, or null.
const char* hidden_switch_get(const char* scrambled_name);
// The scrambled form of a name (the inverse of the lookup's unscrambling), into `out`.
char* hidden_switch_scramble(const char* name, char* out, int32_t size);

void default_product_flag_set(int flag, int value);
int default_product_is_running();
}
