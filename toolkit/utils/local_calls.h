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

// The typed value of the first argument whose label equals the label.
int tk_argument_by_label_get(OzmArgument* arguments, const char16_t* label, OzmValueData* value);
}
