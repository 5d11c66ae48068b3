// Toolkit calls that a toolkit module answers itself, without the host:
// text conversion, parameter value records and task arguments by label.
#pragma once

#include "toolkit/api/ozm_types_data.h"

#include <cstdarg>
#include <cstdio>

extern "C" {

// Wide strings; a null pointer gives OZM_TK_BAD_INPUTS. A length of -1 means the whole string.
int OzmWstringLength(const char16_t* string, int* length);
int OzmWstringCmp(const char16_t* first, const char16_t* second, int length, int* result);
// Length -1 copies with the terminator; another length copies exactly that many units, unterminated.
int OzmWstringCpy(const char16_t* source, char16_t* destination, int length);
// Appends the whole source (-1) or at most `length` units, and terminates.
int OzmWstringCat(const char16_t* source, char16_t* destination, int length);
int OzmWstringUpperCopy(char16_t* destination, const char16_t* source);
int OzmWstringLowerCopy(char16_t* destination, const char16_t* source);
// The 8-bit text of the wide text in the running mode's encoding; null when either is null.
char* OzmWstringToString(char* out, const char16_t* text);
// 0 when `size` is the width of a wide code unit (2, stored in *out when given), else -1.
int OzmWideCharSizeCheck(int size, int* out);

// Formatting and scanning through the runtime's engine; the engine's results.
int OzmPrintf(const char* format, ...);
int OzmVprintf(const char* format, va_list arguments);
int OzmWprintf(const char16_t* format, ...);
int OzmVwprintf(const char16_t* format, va_list arguments);
int OzmFprintf(FILE* stream, const char* format, ...);
int OzmVfprintf(FILE* stream, const char* format, va_list arguments);
int OzmFwprintf(FILE* stream, const char16_t* format, ...);
int OzmVfwprintf(FILE* stream, const char16_t* format, va_list arguments);
int OzmSprintf(char* buffer, const char* format, ...);
int OzmVsprintf(char* buffer, const char* format, va_list arguments);
int OzmSnprintf(char* buffer, size_t size, const char* format, ...);
int OzmVsnprintf(char* buffer, size_t size, const char* format, va_list arguments);
int OzmSwprintf(char16_t* buffer, const char16_t* format, ...);
int OzmVswprintf(char16_t* buffer, size_t size, const char16_t* format, va_list arguments);
int OzmScanf(const char* format, ...);
int OzmVscanf(const char* format, va_list arguments);
int OzmWscanf(const char16_t* format, ...);
int OzmVwscanf(const char16_t* format, va_list arguments);
int OzmFscanf(FILE* stream, const char* format, ...);
int OzmVfscanf(FILE* stream, const char* format, va_list arguments);
int OzmFwscanf(FILE* stream, const char16_t* format, ...);
int OzmVfwscanf(FILE* stream, const char16_t* format, va_list arguments);
int OzmSscanf(const char* text, const char* format, ...);
int OzmVsscanf(const char* text, const char* format, va_list arguments);
int OzmSwscanf(const char16_t* text, const char16_t* format, ...);
int OzmVswscanf(const char16_t* text, const char16_t* format, va_list arguments);

// The narrow text converted into the wide buffer; null when either is null.
char16_t* OzmStringToWstring(char16_t* out, const char* text);

// Converts multibyte text (length in bytes, -1 for terminated) into at most
// size wide characters with the terminator; without a buffer only checks.
// -2 for bad inputs, -6 when the buffer is too small (what fits is written,
// never half a character), -1 for text that is not valid multibyte text.
int tk_multibyte_to_wide(char16_t* out, int size, const char* text, int length);

// Code conversion through the Unicode layer, in six pairs. Each takes (source, source length,
// destination, destination length); the to-calls also take the substitution character (the byte
// written for a character the target cannot hold) and set *substituted (when given) to 1 when one had to
// be written, else 0. A null destination, a destination length below -1 (-1: unbounded) or a given
// source with a length of 0 or less give -2; then the converter's result: 0, -2 for bad arguments or
// text, -6 when the destination is too small, -1 otherwise.
// Wide text and the session's legacy wide form (one unit per legacy character).
int tk_wcs_to_legacy_wcs(const char16_t* source, int source_length, char16_t* destination,
                         int destination_length, int substitution, int* substituted);
int tk_legacy_wcs_to_wcs(const char16_t* source, int source_length, char16_t* destination,
                         int destination_length);
// Wide text and 8-bit text in the session charset.
int tk_wcs_to_session_mbs(const char16_t* source, int source_length, char* destination,
                          int destination_length, int substitution, int* substituted);
int tk_session_mbs_to_wcs(const char* source, int source_length, char16_t* destination,
                          int destination_length);
// Wide text and native 8-bit text (UTF-8 in a UTF-8 locale).
int tk_wcs_to_native_mbs(const char16_t* source, int source_length, char* destination, int destination_length,
                         int substitution, int* substituted);
int tk_native_mbs_to_wcs(const char* source, int source_length, char16_t* destination,
                         int destination_length);
// Wide text and the Unicode layer's charset-free byte form: UTF-8 with symbol escapes as raw bytes.
int tk_wcs_to_bytes(const char16_t* source, int source_length, char* destination, int destination_length,
                    int substitution, int* substituted);
int tk_bytes_to_wcs(const char* source, int source_length, char16_t* destination, int destination_length);
// Running-mode multibyte text and legacy 8-bit text of the session charset.
int tk_mbs_to_legacy_mbs(const char* source, int source_length, char* destination, int destination_length,
                         int substitution, int* substituted);
int tk_legacy_mbs_to_mbs(const char* source, int source_length, char* destination, int destination_length);
// Running-mode multibyte text and native 8-bit text.
int tk_mbs_to_native_mbs(const char* source, int source_length, char* destination, int destination_length,
                         int substitution, int* substituted);
int tk_native_mbs_to_mbs(const char* source, int source_length, char* destination, int destination_length);

// 50 real, 51 wide line, 52 and 54 integer, 53 16-bit boolean, 57 no value. A null record, a null value
// (but for 57) or another type gives OZM_TK_BAD_INPUTS before anything is stored. OzmParamvalueSet is
// the same call under its second name.
int OzmParamvalueStore(OzmParamvalue* record, const void* value, int type);
int OzmParamvalueSet(OzmParamvalue* record, const void* value, int type);
int OzmParamvalueTypeRead(const OzmParamvalue* record, int* type);
// Copies the value of the stored type (nothing for 57); another type gives OZM_TK_BAD_INPUTS.
// OzmParamvalueValueGet is the same call under its second name.
int OzmParamvalueRead(const OzmParamvalue* record, int type, void* out);
int OzmParamvalueValueGet(const OzmParamvalue* record, int type, void* out);
// 1 for a parameter value type (50 to 54, 57), else 0.
int tk_paramvalue_type_check(int type);

// A small tagged value: 1 a wide string of fewer than 32 characters, 3 an integer, 4 a 24-byte block,
// 5 a 40-byte block.
typedef struct {
    int32_t kind;
    union {
        char16_t text[32];
        int32_t integer;
        unsigned char block24[24];
        unsigned char block40[40];
        double alignment;
    } payload;
} OzmTaggedValue;
// One constructor a kind: a null payload (or a string of 32 characters or more) gives -2; the kind and
// the payload go into the out record when one is given.
int tk_tagged_text_init(const char16_t* text, OzmTaggedValue* out);
int tk_tagged_integer_init(const int32_t* value, OzmTaggedValue* out);
int tk_tagged_block24_init(const void* block, OzmTaggedValue* out);
int tk_tagged_block40_init(const void* block, OzmTaggedValue* out);

// The typed value of the first argument whose label equals the label.
int tk_argument_by_label_get(OzmArgument* arguments, const char16_t* label, OzmValueData* value);
}
