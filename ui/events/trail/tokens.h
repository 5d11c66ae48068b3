// Token strings and value texts of trail files. Texts stand in backquotes with a few escapes and are
// broken over physical lines when long; numbers are plain decimal. Readers take a cursor into a wide
// text, answer 1 or -1 and leave the cursor after the value and the blanks behind it; writers answer
// the text to append to the line, which begins with a blank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Wide text token.
std::u16string _ui_parser_write_wstr(std::u16string_view text);
// Narrow text token; bytes that do not convert travel behind U+E000, one character a byte.
std::u16string _ui_parser_write_str(const char* text);
int _ui_parser_read_wstr(const char16_t** cursor, std::u16string* out);
int _ui_parser_read_str(const char16_t** cursor, std::string* out);

// Numbers; a text that does not start with a number is refused.
int _ui_parser_read_int(const char16_t** cursor, int32_t* out);
int _ui_parser_read_double(const char16_t** cursor, double* out);
std::u16string _ui_parser_write_int(int32_t value);
std::u16string _ui_parser_write_double(const double* value);

// The narrow text the token text stands for (the inverse of the U+E000 form).
std::string _ui_parser_narrow_of(std::u16string_view text);

// A line read from a trail as wide text (bytes that do not convert, one character a byte), and a
// wide line as bytes to show. Lines are mostly ASCII, whose characters stay as they are.
std::u16string _ui_trail_widen_line(std::string_view bytes);
std::string _ui_trail_narrow_line(std::u16string_view text);

// One value of a DB type code: a scalar (count 0 when written) or an array. Only the member of the
// type's kind is used.
struct ui_trail_value {
    int type = 0;
    int count = 0; // elements read; 1 for a scalar
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::vector<std::string> texts;
    std::vector<std::u16string> wide_texts;
};

using ui_parser_reader = int (*)(const char16_t** cursor, ui_trail_value* out);
using ui_parser_writer = std::u16string (*)(const ui_trail_value& value);

// The array form: " %d" with the count, then the elements, broken before an element that would take
// the current piece above 78 characters. The reader answers the element count or -1.
int _ui_parser_build_read_array(const char16_t** cursor, ui_trail_value* out, int element_kind);
std::u16string _ui_parser_build_write_array(const ui_trail_value& value, int element_kind);

// The reader and writer of the value table for the DB type code; null for none (pointers).
ui_parser_reader _ui_parser_reader_of_type(int type);
ui_parser_writer _ui_parser_writer_of_type(int type);
