// The texts of typed numbers in the numeric fields: the check of a printf format for a double that
// comes from a resource, the double and integer texts with their precision, and the reading of a plain
// integer text that saturates instead of overflowing. No toolkit state; the fuzz target calls these.
#pragma once

#include <cstdint>
#include <string>

// The format a field falls back to when a resource's format is refused.
inline constexpr const char* kDefaultDoubleFormat = "%.*lf";
// The largest integer a field holds; its negation is the smallest.
inline constexpr int32_t kFieldIntegerLimit = 2147483647;

// True when the format holds exactly one conversion "%[flags][width][.precision or .*][l]" ending in
// one of f F e E g G, amid literal text and "%%". Width and precision have at most three digits, so a
// formatted number stays short.
bool number_format_is_valid(const char* format);

// The double as a field shows it: an empty format means "%lf" without digits and "%.*lf" with them;
// a "*" takes the digits when they are above 0, else the "*" and a "." before it are dropped; leading
// white space is dropped. Empty when the format is refused.
std::string number_format_double(const char* format, int digits, double value);

// "%d", or "%.*d" zero-padded to the digits when they are above 0.
std::string number_format_integer(int digits, int32_t value);

// A plain decimal integer text (sign, digits, spaces around) read with saturation at
// -2147483647 .. 2147483647; false, out untouched, for any other text.
bool number_read_integer(const char16_t* text, int32_t* out);
