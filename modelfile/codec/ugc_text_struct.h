// The text structure reader: a structure read from the record lines of a text
// chapter, one field a line at the structure's level, array values and
// nested structures on the lines one level deeper.
#pragma once

#include "modelfile/codec/ugc_dd.h"

#include <cstdint>

extern "C" {

// Reads the fields of one structure at `level`: the file's error code, 26 for
// a field at an absolute address the file does not allow.
int32_t ugc_read_text_struct(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address);
}
