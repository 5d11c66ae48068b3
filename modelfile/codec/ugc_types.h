// The model format's type words and subclass words, their mapping to the
// object types of the file layer, and the start-up check that both agree.
#pragma once

#include <cstdint>

extern "C" {

// Reports "ugc type %d != %d for type %d" for every registry row whose
// format code differs from what `code_of` gives; returns how many differ.
int32_t obj_type_verify_ugc_types(int32_t (*code_of)(int32_t type));

// Object type of the first row with that file type, or -1.
int32_t ugc_type_to_obj_type(int32_t file_type);
// Type word of the first row with that file type, or null.
const char* ugc_type_to_name(int32_t file_type);
// File type of the first row with that object type, or 0.
int32_t ugc_obj_type_to_type(int32_t object_type);
// Exact word first, then the first word that is a prefix of the text; else 0.
int32_t ugc_type_from_name(const char* text);
int32_t ugc_max_type();
// Index of a subclass word, -1 for an empty or unknown one.
int32_t ugc_subclass_from_word(const char* word);
// "TYPE/SUBCLASS" to the subclass index, -1 when absent or not allowed.
int32_t find_sub_class_from_combo(const char* text);
int ugc_subclass_allowed(int32_t object_type, int32_t subclass);
int ugc_type_has_full_toc(int32_t file_type);
}
