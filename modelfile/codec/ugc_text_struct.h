// The text structure reader: a structure read from the record lines of a text
// chapter, one field a line at the structure's level, array values and
// nested structures on the lines one level deeper.
#pragma once

#include "modelfile/codec/ugc_dd.h"

#include <cstdint>

extern "C" {

// Reads the fields of one structure at `level`: the file's error code, 26 for
// a field at an absolute address the file does not allow.
// A pointer entry's structure is read into `preallocated`, or a new block, whose address goes to `address`.
int32_t ugc_read_text_struct(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address,
                             void* preallocated = nullptr);

// A text to copy and its direction: read from the file (1) or written to it (0).
struct ugc_conv_source {
    const char* text;
    int32_t reading;
};
// Copies a text into a string of `room` bytes, converted between the file's
// code page and the program's when the file's texts are (a transcoded copy
// holds at most 1,600 bytes); the room bounds it, a cut sets the file's
// string-truncated flag. 1, or 0 when the text does not convert.
int32_t ugc_conv_strcpy(char* destination, int32_t room, ugc_file* file, const ugc_conv_source* source);
// A new copy of a text read from the file, converted, in a block of its
// exact length (null for no text): 1, or 0 when it does not convert.
int32_t ugc_conv_make_scopy(const char* source, ugc_file* file, char** copy);
// A text read from the file converted and widened into `room` units: the
// units written, -2 when it was cut to the room, -1 when it does not convert.
int32_t ugc_conv_wcscpy(ugc_file* file, char16_t* destination, int32_t room, const char* source);
}
