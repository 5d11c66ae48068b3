// Lower- and upper-casing of narrow (UTF-8) and wide (UTF-16) text that leaves symbol escapes (0x01, up
// to 17 characters of 0x20..0x9F, 0x02) untouched, behind a replaceable table of eight operations.
#pragma once

#include <cstdint>

// Flags of the buffer forms.
constexpr uint32_t kBtkCaseCountAll = 0x1;     // when the output is too small, count the full size
constexpr uint32_t kBtkCaseNoTerminator = 0x2; // do not store a terminating 0

// Buffer forms: output, its size in characters, produced count (or null), input, input length (-1: up
// to its terminator), status (or null; gets the result), flags. Result 0, 35 (output size 0), 68 (output
// too small, cut after a closed escape), 368 (invalid multibyte sequence).
using btk_mbs_case_fn = int32_t (*)(char* out, int32_t size, int32_t* count, const char* text, int32_t length,
                                    int32_t* status, uint32_t flags);
using btk_wcs_case_fn = int32_t (*)(char16_t* out, int32_t size, int32_t* count, const char16_t* text,
                                    int32_t length, int32_t* status, uint32_t flags);
// Allocating forms: a new terminated string from btk_malloc (freed with freemem), owned by the caller.
using btk_mbs_case_alloc_fn = int32_t (*)(char** out, const char* text, int32_t length, int32_t* status);
using btk_wcs_case_alloc_fn = int32_t (*)(char16_t** out, const char16_t* text, int32_t length,
                                          int32_t* status);

// A header word, then the eight operations in this order.
struct btk_text_case_table {
    uintptr_t header;
    btk_mbs_case_fn mbs_lower;
    btk_mbs_case_alloc_fn mbs_lower_alloc;
    btk_mbs_case_fn mbs_upper;
    btk_mbs_case_alloc_fn mbs_upper_alloc;
    btk_wcs_case_fn wcs_lower;
    btk_wcs_case_alloc_fn wcs_lower_alloc;
    btk_wcs_case_fn wcs_upper;
    btk_wcs_case_alloc_fn wcs_upper_alloc;
};

int32_t btk_mbs_lower(char* out, int32_t size, int32_t* count, const char* text, int32_t length,
                      int32_t* status, uint32_t flags);
int32_t btk_mbs_lower_alloc(char** out, const char* text, int32_t length, int32_t* status);
int32_t btk_mbs_upper(char* out, int32_t size, int32_t* count, const char* text, int32_t length,
                      int32_t* status, uint32_t flags);
int32_t btk_mbs_upper_alloc(char** out, const char* text, int32_t length, int32_t* status);
int32_t btk_wcs_lower(char16_t* out, int32_t size, int32_t* count, const char16_t* text, int32_t length,
                      int32_t* status, uint32_t flags);
int32_t btk_wcs_lower_alloc(char16_t** out, const char16_t* text, int32_t length, int32_t* status);
int32_t btk_wcs_upper(char16_t* out, int32_t size, int32_t* count, const char16_t* text, int32_t length,
                      int32_t* status, uint32_t flags);
int32_t btk_wcs_upper_alloc(char16_t** out, const char16_t* text, int32_t length, int32_t* status);

// Installs the operations of `table`, or the built-in ones when null. Until the first call (or the
// base library's start) every slot starts the base library and then calls through itself.
void btk_text_case_table_set(const btk_text_case_table* table);
// Puts the binding stubs back (the base library's stop).
void btk_text_case_table_unbind();
