// The format record through which applications read and change a TextArea's formatting: version 1
// is its first 28 bytes, version 2 all 60.
#pragma once

#include <cstdint>

struct textarea_format_record {
    int32_t version;    // 1 or 2
    int32_t start;      // the first position, -1: the caret or the selection
    int32_t length;     // characters, -1: to the end of the selection or text
    int32_t mask;       // bit 0 foreground, 1 background, 2-9 the style flags, 16-23 the user values
    int32_t effects;    // bits 0-7 the style flags' values, 16-23 which user values are on
    int32_t foreground; // colour, -1 none
    int32_t background; // colour, -1 none
    int32_t values[8];  // the user values (version 2)
};
static_assert(sizeof(textarea_format_record) == 60, "a version 2 record is 60 bytes");
