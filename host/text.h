// Text helpers of the host session: UTF-8 and UTF-16 conversion and bounded copies into the
// toolkit's fixed wide buffers.
#pragma once

#include <string>
#include <string_view>

namespace kormo {

std::u16string to_utf16(std::string_view text);
std::string to_utf8(std::u16string_view text);
// A terminated wide text as UTF-8; null gives the empty text.
std::string to_utf8(const char16_t* text);

// Copies at most capacity - 1 characters and the terminator; returns false when the text was cut.
bool copy_wide(char16_t* out, std::size_t capacity, std::u16string_view text);

// A new terminated wide or narrow block from malloc, for texts the host hands out.
char16_t* new_wide(std::u16string_view text);
char* new_narrow(std::string_view text);

} // namespace kormo
