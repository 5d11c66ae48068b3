// The C-runtime character and string routines with the meaning they must have when narrow text is
// UTF-8 and wide text is UTF-16: the runtime's override table binds its character entries to these.
#pragma once

#include <cstdint>
#include <cwchar>
#include <wctype.h>

inline constexpr int32_t BTK_WEOF = 0xFFFF;

// One character. Results as the C runtime's: bytes taken, 0 for NUL, -1 with errno EILSEQ (invalid) or
// E2BIG (the character does not fit the wide output).
int btk_utf8_mblen(const char* text, size_t length);
int btk_utf8_mbtowc(char16_t* out, const char* text, size_t length);
// As btk_utf8_mbtowc, writing a character beyond U+FFFF as a surrogate pair when capacity (2 without
// an output) allows.
int btk_utf8_mbtowc_n(char16_t* out, int32_t capacity, const char* text, size_t length);
// Restartable decoder: -2 while a character is incomplete; the state is the caller's, or one shared
// internal state when null.
int btk_utf8_mbrtowc(char16_t* out, const char* text, size_t length, mbstate_t* state);
int btk_utf8_wctomb(char* out, char16_t unit);
int32_t btk_utf8_btowc(int c);
int btk_utf8_wctob(int32_t unit);
// The restartable entries that the layer does not support: always -1, errno untouched.
int btk_utf8_mbrlen(const char* text, size_t length, mbstate_t* state);
int btk_utf8_wcrtomb(char* out, char16_t unit, mbstate_t* state);
int btk_utf8_wcsrtombs(char* out, const char16_t** text, size_t n, mbstate_t* state);
int btk_utf8_mbsrtowcs(char16_t* out, const char** text, size_t n, mbstate_t* state);

// Whole texts, symbol escapes copied through: units (bytes) written, n when the output was filled,
// the count needed without an output, -1 with errno EILSEQ for invalid input.
int32_t btk_utf8_mbstowcs(char16_t* out, const char* text, int32_t n);
int32_t btk_utf8_wcstombs(char* out, const char16_t* text, int32_t n);

// Classes and transforms by the keys that wctype and wctrans gave at start-up; an unknown key gives 0
// and the unchanged unit.
int btk_utf8_iswctype(uint32_t unit, wctype_t key);
uint32_t btk_utf8_towctrans(uint32_t unit, wctrans_t key);
// Hebrew letters and the Arabic block; the session form answers only in a Hebrew session.
int btk_utf8_is_rtl(uint32_t unit);
int btk_utf8_is_rtl_session(uint32_t unit);

// Comparisons: caseless by case folding, collation in code-point order.
int btk_utf8_wcsicmp(const char16_t* a, const char16_t* b);
int btk_utf8_wcsnicmp(const char16_t* a, const char16_t* b, size_t n);
int btk_utf8_wcscoll(const char16_t* a, const char16_t* b);
int btk_utf8_stricmp(const char* a, const char* b);
int btk_utf8_strnicmp(const char* a, const char* b, size_t n);
int btk_utf8_strcoll(const char* a, const char* b);
int btk_utf8_strncoll(const char* a, const char* b, size_t n);

// Multibyte strings, stepping by characters without validation.
int btk_utf8_mbclen(const char* p);
char* btk_utf8_mbslwr(char* text);
char* btk_utf8_mbsupr(char* text);
size_t btk_utf8_mbsnbcnt(const char* text, size_t n);
size_t btk_utf8_mbsnccnt(const char* text, size_t n);
size_t btk_utf8_mbscspn(const char* text, const char* set);
size_t btk_utf8_mbsspn(const char* text, const char* set);
const char* btk_utf8_mbsstr(const char* text, const char* part);
