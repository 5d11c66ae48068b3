// Shell-style pattern matching of file names ("*", "?", "[!a-c]", "{a,b}",
// "\" escapes) in a multibyte and a wide form, the wildcard test, and in-place
// case conversion of multibyte names in either running mode.
#pragma once

#include <cstdint>

// 1 when the whole string matches the pattern. With `leading_dot` set, a '.'
// at the string's first position is matched by neither '*' nor '?'.
int ozm_glob_match(const char* pattern, const char* string, int leading_dot);
int ozm_glob_match_w(const char16_t* pattern, const char16_t* string, int leading_dot);
// The step after a '*': `pattern` is what follows the star.
int ozm_glob_match_after_star(const char* pattern, const char* string, int leading_dot);
int ozm_glob_match_after_star_w(const char16_t* pattern, const char16_t* string, int leading_dot);

// 1 when the text holds an unescaped '*', '?', '[' or '{'.
int pfa_has_wildcards(const char16_t* text);

// Upper- (1) or lower-cases (0) a multibyte text into `destination`, which
// may be the source and must be at least as large as it.
void ConvertCase_BothEncodings(char* destination, const char* source, int upper);
void ct_strupr(const char* source, char* destination);
void ct_strlwr(const char* source, char* destination);
