// Small helpers for the plug-in's fixed-size wide buffers (UTF-16 in
// char16_t): bounded copies that never split a character, and conversion to
// and from the system's narrow text (UTF-8).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tvq {

std::size_t wlen(const char16_t* text);
std::u16string_view wview(const char16_t* text);

// Copies at most capacity - 1 characters and terminates; a surrogate pair
// that would be cut is left out whole. Nothing is written for capacity 0.
void wcopy(char16_t* out, std::size_t capacity, std::u16string_view text);

// The text cut to at most max characters without splitting a surrogate pair.
std::u16string_view wcut(std::u16string_view text, std::size_t max);

std::u16string widen(std::string_view utf8);
std::string narrow(std::u16string_view text);

std::u16string wnum(long long value);

bool wequal_nocase(std::u16string_view a, std::u16string_view b);
std::u16string wupper(std::u16string_view text);
std::u16string wlower(std::u16string_view text);

} // namespace tvq
