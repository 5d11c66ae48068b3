// UTF-8 <-> UTF-16 conversion of texts with strict UTF-8 validation and symbol escapes passed through,
// byte-order-mark detection and writing, and the one-character helpers of the case engines.
#pragma once

#include "coretools/unicode/encoding.h"

#include <cstdint>

// Caller-buffer and counting forms: a null output counts. Capacity in output units; input length in
// input units, or -1 for a terminated input. Flags: BTK_CONV_COUNT_ON_OVERFLOW, BTK_CONV_NO_TERMINATOR,
// BTK_CONV_RAW_ESCAPES (symbol escape characters as single bytes 0x20..0x9F on the narrow side).
int32_t btkStrMultibyteToWideLow(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                                 int32_t in_length);
int32_t btkStrMultibyteToWideEx(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                                int32_t in_length, uint32_t flags);
int32_t btkStrWideToMultibyte(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                              int32_t in_length);
int32_t btkStrWideToMultibyteEx(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                                int32_t in_length, uint32_t flags);

// Allocating forms: the result is freed with freemem(); a null result pointer counts.
int32_t btkStrMultibyteToWideDup(char16_t** result, int32_t* length, const char* in, int32_t in_length);
int32_t btkStrMultibyteToWideDupEx(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                                   uint32_t flags);
int32_t btkStrWideToMultibyteDup(char** result, int32_t* length, const char16_t* in, int32_t in_length);

// errno-style forms over terminated input: errno 0, 12 (no memory), or 7/42 when conversion stopped
// early (the text converted so far is returned).
char16_t* btk_utf8_to_wide_dup(const char* in);
char* btk_wide_to_utf8_dup(const char16_t* in);

// One-character helpers; -1 with errno set to the codec code on failure.
int32_t btk_wchar_to_utf8(char* out, int32_t capacity, const char16_t* in, int32_t count);
int32_t btk_cp_to_wide(char16_t* out, uint32_t cp, int32_t capacity);
int32_t btk_utf8_to_cp(uint32_t* out, const char* in, int32_t length);

// Byte-order marks: codes 1 UTF-8, 2 UTF-16LE, 3 UTF-16BE, 4 UTF-32LE, 5 UTF-32BE.
int32_t btk_detect_bom(int32_t* code, const uint8_t* bytes, int32_t length);
int32_t btk_write_bom(uint8_t* buffer, int32_t capacity, int32_t code);
