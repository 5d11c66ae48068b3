// Text utilities of the test collection: multibyte and wide copies, appends
// and comparisons (some without regard to case), case conversion, padded
// printing, time texts, and a wide-string array written to and read from a
// text file.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdint>

extern "C" {

int64_t OzmUtilTime(int64_t* out);
// The C library's text of the time ("Thu Dec 17 18:00:00 2026\n"); null for a null or negative time.
const char* OzmUtilCtime(const int64_t* time);
// The difference of the first characters whose upper-case forms differ, as they stand; 0 for equal texts.
int OzmUtilStrcmpNocase(const char* a, const char* b);
// Compares positions 0 to count (count + 1 characters).
int OzmUtilStrncmpNocase(const char* a, const char* b, int count);
// `out` may be `source`.
char* OzmUtilStrToUpper(const char* source, char* out);
char* OzmUtilStrToLower(const char* source, char* out);
int OzmUtilStrcpy(char* out, const char* source);
int OzmUtilStrcat(char* out, const char* source);
// Writes exactly count characters, padding with zeros; unterminated when the source is that long.
int OzmUtilStrncpy(char* out, const char* source, int count);
int OzmUtilWideStrcmp(const char16_t* a, const char16_t* b);
int OzmUtilWideStrcmpNocase(const char16_t* a, const char16_t* b);
int OzmUtilWideStrncmpNocase(const char16_t* a, const char16_t* b, int count);
char16_t* OzmUtilWideStrcpy(char16_t* out, const char16_t* source);
int OzmUtilWideStrlen(const char16_t* text);
char16_t* OzmUtilWideStrcat(char16_t* out, const char16_t* source);
int OzmUtilStrWstrCmp(const char* text, const char16_t* wide);
int OzmUtilStrWstrncmpNocase(const char* text, const char16_t* wide, int count);
char16_t* OzmUtilWideStrcatStr(char16_t* out, const char* text);
char* OzmUtilStrcatWstr(char* out, const char16_t* wide);
// Prints the text to standard output, left-aligned in a field of `width`.
int OzmUtilWideStrPrintPadded(const char16_t* text, int width);
// One line per string; -17 when the file cannot be made.
int OzmUtilWstringArrayToFile(OzmArray strings, const char16_t* file_name);
// Appends one string per line of at most 80 characters (with its line end); -24 when the file cannot
// be opened.
int OzmUtilFileToWstringArray(const char16_t* file_name, OzmArray* strings);
}

#ifdef __cplusplus
#include <string>

namespace testlib {
// The multibyte text of a wide text (empty for null).
std::string narrow(const char16_t* wide);
// The wide text of a multibyte text.
std::u16string widen(const char* text);
} // namespace testlib
#endif
