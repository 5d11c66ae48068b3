// Helpers the renderer's units share: arrays and strings that come from an arena or from the memory
// manager, and upper-casing of names read from documents.
#pragma once

#include <cstdint>

struct btk_arena;
struct uiHtmlBox;

namespace ui_html {

// Growable arrays. Without an arena they are the memory manager's growable arrays; in an arena the
// element count stands in the word before the first element, and a full array moves to a new piece
// of twice its room (`growth` at first; the old piece stays in the arena).
int32_t array_count(btk_arena* arena, const void* array);
// Inserts one element (a copy of `element`) at `index` (0..count); gives the new element.
void* array_insert(btk_arena* arena, void* array_address, int32_t elem_size, int32_t growth, int32_t index,
                   const void* element);
void* array_append(btk_arena* arena, void* array_address, int32_t elem_size, int32_t growth,
                   const void* element);
void array_free(btk_arena* arena, void* array_address);

// A terminated copy of `length` bytes, from the arena or from getmem.
char* copy_bytes(btk_arena* arena, const char* bytes, int32_t length);
void free_string(btk_arena* arena, char** text);

// Upper-cases a name in place by the running mode's case conversion. A character whose upper-case
// form is longer than itself keeps its case, so the text never grows past its room.
void upper_in_place(char* text);

// The units of a terminated wide text; 0 for none.
inline int32_t text_length(const char16_t* text) {
    int32_t n = 0;
    while (text != nullptr && text[n] != 0) {
        ++n;
    }
    return n;
}

// The children of a box.
int32_t child_count(const uiHtmlBox* box);

// Keywords of documents compare ignoring case; a missing value matches none.
bool is(const char* value, const char* keyword);
// Sets the field when the text is a colour.
void set_colour(char* text, int32_t* field);

// The value of a hexadecimal digit of either case, -1 for any other character.
inline int hex_value(char16_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The C library's white space, for bytes below 128 only.
inline bool is_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace ui_html
