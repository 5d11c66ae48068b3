// The binary field codec of model-file chapters: the item codes 0xE0 to 0xFF,
// the coding of integers, characters, strings, wide strings, doubles and
// floats, and the per-type table of writers, comparators and readers.
//
// Readers work on a cursor that knows where the valid data ends: a value that
// runs past it, or an illegal code, stops the read with error 26 and delivers
// 0 instead of reading or writing past a buffer.
#pragma once

#include <cstdint>

struct ugc_file;

enum : uint8_t {
    UGC22C_DECLARATOR = 0xE0,
    UGC22C_NULL_PTR = 0xE1,
    UGC22C_STRUCT = 0xE2,
    UGC22C_POINTER = 0xE3,
    UGC22C_REPEAT_1 = 0xE4,
    UGC22C_REPEAT_N = 0xE7,
    UGC22C_ESCAPE = 0xE8,
    UGC22C_LONG_3 = 0xEA,
    UGC22C_LONG_4 = 0xEB,
    UGC22C_LONG_7 = 0xEC,
    UGC22C_LONG_8 = 0xED,
    UGC22C_LONG_REPEAT = 0xEE,
    UGC22C_POP_0 = 0xF0,
    UGC22C_POP_N = 0xF4,
    UGC22C_NEGATIVE = 0xF5,
    UGC22C_MINUS_ONE = 0xF6,
    UGC22C_NEXT_ID = 0xF7,
    UGC22C_SHAPE_1 = 0xF8,
    UGC22C_SHAPE_2 = 0xF9,
    UGC22C_SHAPE_N = 0xFA,
    UGC22C_SHAPE_NONE = 0xFB,
    UGC22C_SHAPE_FIRST = 0xFC,
};

// Data-definition types (the low four bits of a type word).
enum : int32_t {
    UGC_DD_STRUCT = 0,
    UGC_DD_INT = 1,
    UGC_DD_DOUBLE = 2,
    UGC_DD_STRING = 3,
    UGC_DD_CHAR = 4,
    UGC_DD_SHORT = 5,
    UGC_DD_FLOAT = 6,
    UGC_DD_UCHAR = 7,
    UGC_DD_USHORT = 8,
    UGC_DD_UINT = 9,
    UGC_DD_WSTRING = 10,
    UGC_DD_INT_B = 11,
    UGC_DD_TYPES = 12,
};

enum : int32_t { UGC_STRUCT_ABANDONED = 26 };

struct ugc22_cursor {
    const uint8_t* at;
    const uint8_t* end;
    // 0, or 26 once a value was illegal or ran past the end.
    int32_t error;
    // Set when a string was cut to its destination.
    int32_t truncated;
    // Name of the reader that met the fault, for the report.
    const char* fault;
    // The file read, whose converters and memory the string readers use; may be null.
    ugc_file* file = nullptr;
};

// Readers fill `destination` (of `size` bytes for strings and wide strings,
// ignored otherwise) and answer 1, or 0 after a fault.
using ugc22_reader = int32_t (*)(ugc22_cursor* cursor, void* destination, int32_t size);
// Writers store the value at `value` and answer the advanced write cursor;
// the caller keeps room for the value (strings: their length plus 2 bytes).
using ugc22_writer = uint8_t* (*)(uint8_t* out, const void* value);
using ugc22_comparator = int32_t (*)(const void* a, const void* b);

struct ugc_type_row {
    int32_t type;
    ugc22_writer writer;
    ugc22_comparator equal;
    ugc22_reader reader;
    int32_t size;
};

extern "C" {

uint8_t* ugc22_write_unsigned_int(uint8_t* out, const void* value);
uint8_t* ugc22_write_signed_int(uint8_t* out, const void* value);
uint8_t* ugc22_write_short(uint8_t* out, const void* value);
uint8_t* ugc22_write_unsigned_short(uint8_t* out, const void* value);
uint8_t* ugc22_write_char(uint8_t* out, const void* value);
uint8_t* ugc22_write_string(uint8_t* out, const void* value);
// UTF-16 text, written as its UTF-8 form.
uint8_t* ugc22_write_wstring(uint8_t* out, const void* value);
uint8_t* ugc22_write_double(uint8_t* out, const void* value);
uint8_t* ugc22_write_float(uint8_t* out, const void* value);

int32_t ugc22_read_unsigned_int(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_signed_int(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_short(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_unsigned_short(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_char(ugc22_cursor* cursor, void* destination, int32_t size);
// Strings longer than the destination are cut to size - 1 bytes (the rest is skipped).
int32_t ugc22_read_string_buf(ugc22_cursor* cursor, void* destination, int32_t size);
// `size` in bytes; the text is cut to whole code units that fit with the terminator.
int32_t ugc22_read_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_double(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_float(ugc22_cursor* cursor, void* destination, int32_t size);

int32_t ugc22_equal_int(const void* a, const void* b);
int32_t ugc22_equal_short(const void* a, const void* b);
int32_t ugc22_equal_char(const void* a, const void* b);
int32_t ugc22_equal_double(const void* a, const void* b);
int32_t ugc22_equal_float(const void* a, const void* b);

// The rows of fields held in place and of fields reached through a pointer
// (there only the two string types have a reader).
const ugc_type_row* ugc_type_table(int through_pointer);

// Builds the file's two tables, their string rows chosen by its converters;
// 0, or UGC_BAD_ARGS (92) when the converters were not set up first.
int32_t ugc_setup_type_tables(ugc_file* file);
// The file's table once set up, else the base one.
const ugc_type_row* ugc_file_type_table(const ugc_file* file, int through_pointer);

// String variants. The alloc readers store a new string (from the cursor's
// file's pool, freemem frees it) at the `char*` or `char16_t*` slot
// `destination` points to; `size` is unused.
int32_t ugc22_read_string_alloc(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t size);
// Files up to version 1418: texts widened by the legacy 8-bit conversion.
int32_t ugc22_read_legacy_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_read_legacy_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t size);
// Transcoding: file code page to native (mbconv, conv for 8-bit) or to UTF-16 (conv wide).
int32_t ugc22_conv_read_string_buf_low(ugc22_cursor* cursor, char* destination, int32_t size);
int32_t ugc22_conv_read_string_buf(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_mbconv_read_string_alloc(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_conv_read_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_conv_read_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_mbconv_read_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size);
int32_t ugc22_mbconv_read_wstring_alloc(ugc22_cursor* cursor, void* destination, int32_t size);
// Writers into the file's code page: they need the file's converters, so they take the file.
uint8_t* ugc22_conv_write_str_low(uint8_t* out, const char* text, ugc_file* file);
uint8_t* ugc22_conv_write_wstring(uint8_t* out, const char16_t* text, ugc_file* file);
uint8_t* ugc22_mbconv_write_wstring(uint8_t* out, const char16_t* text, ugc_file* file);
}
