// The ID-based message system: started once with an index of catalogue
// files, it formats messages by numeric id with their "%0".."%9" arguments.
#pragma once

#include <cstdint>

extern "C" {

// Starts the message system with the index file of that base name; a second
// call is a serious internal error.
void msg_init(const char16_t* index_name);

// Formats message `id` into the buffer (at most `size` wide characters with
// the terminator), substituting up to ten arguments; null when the message
// is not found.
char16_t* msg_get_fmt_text(char16_t* buffer, int size, int32_t id, intptr_t a1, intptr_t a2, intptr_t a3,
                           intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
                           intptr_t a10);
}
