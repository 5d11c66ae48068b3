// The public printf and scanf calls of the base runtime, used by the libraries instead of the runtime
// library's, and a few small string functions. Wide-format calls convert the format to narrow text,
// so their output or input is narrow. The grammar is the engine's own (wide strings are char16_t, %I64d,
// %pf ...), so the compiler's printf checks do not apply to these calls.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

int btk_printf(const char* format, ...);
int btk_vprintf(const char* format, va_list args);
int btk_fprintf(FILE* stream, const char* format, ...);
int btk_vfprintf(FILE* stream, const char* format, va_list args);
int btk_vwprintf(const char16_t* format, va_list args);
int btk_vfwprintf(FILE* stream, const char16_t* format, va_list args);
int btk_sprintf(char* buffer, const char* format, ...);
int btk_vsprintf(char* buffer, const char* format, va_list args);
int btk_snprintf(char* buffer, size_t size, const char* format, ...);
int btk_swprintf(char16_t* buffer, const char16_t* format, ...);

int btk_sscanf(const char* text, const char* format, ...);
int btk_vsscanf(const char* text, const char* format, va_list args);
int btk_fscanf(FILE* stream, const char* format, ...);
int btk_vscanf(const char* format, va_list args);
int btk_vfscanf(FILE* stream, const char* format, va_list args);
int btk_vwscanf(const char16_t* format, va_list args);
int btk_vfwscanf(FILE* stream, const char16_t* format, va_list args);
int btk_swscanf(const char16_t* text, const char16_t* format, ...);
int btk_vswscanf(const char16_t* text, const char16_t* format, va_list args);

char* btk_stpcpy(char* destination, const char* source);
char* btk_stpncpy(char* destination, const char* source, size_t n);
char* btk_strdup(const char* text);
// 32-bit signed value; saturates with ERANGE.
int32_t btk_strtol(const char* text, char** end, int base);
int btk_setvbuf(FILE* stream, char* buffer, int mode, size_t size);
// Splits a path into drive ("X:"), directory (with its final separator), name and extension (with
// its point); any output may be NULL.
void btk_splitpath(const char* path, char* drive, char* directory, char* name, char* extension);
