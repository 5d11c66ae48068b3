// The one family of UTF-16 (char16_t) text helpers for our own C++: terminated texts as views,
// bounded copies into fixed buffers, conversion to and from narrow text, numbers, case, and
// malloc'ed copies. The system's own wide routines (ct_wcs* and the wrapper table) stay its API.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace btk::u16 {

// Length and view of a terminated text; null reads as the empty text.
std::size_t length(const char16_t* text);
std::u16string_view view(const char16_t* text);

// The text cut to at most max units; a high surrogate left last by the cut goes too, so a pair is
// never split.
std::u16string_view cut(std::u16string_view text, std::size_t max);

// Stores cut(text, capacity - 1) and a terminator into out; true when the whole text fit. The text
// may overlap out. With capacity 0 or a null out nothing is stored and the answer is false.
bool copy(char16_t* out, std::size_t capacity, std::u16string_view text);

// The system's narrow text, converted by the wrapper table's converters: UTF-8 with symbol escapes
// carried through, in the running mode's encoding once the Unicode layer has installed its own.
// Conversion ends at an embedded NUL; a null text reads as empty. try_widen fails on an invalid
// sequence; widen and narrow give the empty text instead; widen_or_bytes takes each byte of an
// invalid text as one unit (U+0000 to U+00FF), so that a text in a single-byte code page still shows.
std::optional<std::u16string> try_widen(std::string_view text);
std::u16string widen(std::string_view text);
std::u16string widen(const char* text);
std::u16string widen_or_bytes(std::string_view text);
std::string narrow(std::u16string_view text);
std::string narrow(const char16_t* text);

// Plain UTF-8 in both directions, whatever the running mode; nothing fails: each invalid part of
// the UTF-8 (the longest start of a sequence that could still be valid, else one byte) and each lone
// surrogate becomes U+FFFD. Embedded NULs are kept; a null text reads as empty.
std::u16string from_utf8(std::string_view text);
std::string to_utf8(std::u16string_view text);
std::string to_utf8(const char16_t* text);

// Decimal digits with a leading '-' for a negative value.
std::u16string number(long long value);

// Case by the system's character table (the wrapper table's towupper/towlower); compare_nocase
// gives the difference of the first upper-case units that differ, else of the lengths.
char16_t upper(char16_t c);
char16_t lower(char16_t c);
int compare_nocase(std::u16string_view a, std::u16string_view b);

// Unicode's simple (one unit to one unit) case mappings and case folding, unit by unit.
std::u16string unicode_upper(std::u16string_view text);
std::u16string unicode_lower(std::u16string_view text);
bool unicode_equal_nocase(std::u16string_view a, std::u16string_view b);

// A terminated copy in a block from malloc (null when none could be had), for texts that are handed
// to code that frees them with free().
char16_t* malloc_copy(std::u16string_view text);
char* malloc_copy(std::string_view text);

} // namespace btk::u16
