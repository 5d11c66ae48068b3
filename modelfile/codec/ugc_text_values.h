// Values of text chapters: decimal and hexadecimal numbers by data type,
// array value lists with their repeat marks, element positions and the
// bracketed dimensions of array fields.
#pragma once

#include <cstdint>

enum : int32_t { UGC_STR_LEN = 259, UGC_MOST_DIMENSIONS = 4 };

struct ugc_array_value {
    int32_t start;
    // Where "*" stands in the value, -1 without a repeat mark.
    int32_t repeat_mark;
    int32_t length;
};

extern "C" {

// The bit pattern of a double or float in hexadecimal (most significant digit
// first, "0"-"9" and "A"-"F", missing digits 0, "R" repeats the digit before
// it to the end): 1, or 0 for a text with "." (it is decimal) or that is not
// this form (then the value is 0).
int32_t ugc_hex_to_double(const char* text, double* value);
int32_t ugc_hex_to_float(const char* text, float* value);
// One value of a data type from its text, hexadecimal for doubles and floats
// when `unformatted` is set; 1 when stored.
int32_t ugc_parse_text_value(int32_t type, const char* text, int32_t unformatted, void* destination);
// Splits a value line at ","; the number of values (one more when the text
// does not end with ","), at most `capacity` described in `values`.
int32_t ugc_split_array_values(const char* text, ugc_array_value* values, int32_t capacity);
// The row-major position of an element.
int64_t ugc_flat_index(const int32_t* dimensions, const int32_t* indexes, int32_t count);
// The numbers of up to four "[n]" groups in the text; the count found.
int32_t ugc_parse_index_brackets(int32_t dimensions[UGC_MOST_DIMENSIONS], const char* text);
}
