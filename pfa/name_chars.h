// The small shared rules for file names: which characters may stand in a
// name, family names (instance<generic>), trailing separators, version
// suffixes and joining a directory with a name.
#pragma once

#include <cstddef>
#include <cstdint>

int is_valid_wc_low(char16_t c, int allow_non_ascii);
int32_t name_span(const char16_t* name, int allow_non_ascii);
int name_has_invalid_char(const char16_t* name, int allow_non_ascii);
int name_has_special_chars(const char16_t* name);

// 92 for a null argument, else 0.
int32_t split_family_name(const char16_t* source, char16_t* generic, char16_t* instance);
// generic and instance hold `size` bytes each; 1 (both left empty) when a part does not fit.
int32_t split_family_name_mb(const char* source, char* generic, char* instance, size_t size);
int32_t build_family_path_name(const char16_t* dir, const char16_t* name, const char16_t* generic,
                               const char16_t* suffix1, const char16_t* suffix2, char16_t* out);
int32_t build_family_name(const char16_t* name, const char16_t* generic, char16_t* out);
int32_t split_path_name_ext(const char16_t* path, char16_t* dir, char16_t* base, char16_t* ext);

int add_dir_delim(char* path, int32_t capacity, char separator, int allow_empty);
int add_dir_delim_w(char16_t* path, int32_t capacity, char16_t separator, int allow_empty);
int strip_dir_delim(char* path, int keep_root);
int strip_dir_delim_w(char16_t* path, int keep_root);

const char16_t* find_version_suffix(const char16_t* name);
// Writes ".<n>" over the name's version suffix, n being one above the highest version that exists (1
// when none does); the name's buffer has room for it. Gives n, 0 for a null name.
int32_t append_next_version(char16_t* name);
int16_t parse_short_int_w(const char16_t* text);
int cat_dir_name_ext_vers(const char16_t* dir, int32_t loc_type, const char16_t* name, const char16_t* ext,
                          int32_t version, char16_t* out);
