// Character classes and simple case mapping of wide characters over ICU's character properties, for
// the runtime's iswalpha family and towupper/towlower in the Unicode running mode.
#pragma once

#include <cstdint>

typedef int (*btkWideClassFn)(uint32_t c);
typedef uint32_t (*btkWideCaseFn)(uint32_t c);
typedef int (*btkIntClassFn)(int c);
typedef int (*btkIntCaseFn)(int c);

// Order: alnum, alpha, blank, cntrl, digit, graph, lower, print, punct, space, upper, xdigit.
extern const btkWideClassFn btk_wide_class_table[12];
// Order: toupper, tolower.
extern const btkWideCaseFn btk_wide_case_table[2];
extern const btkIntClassFn btk_int_class_table[12];
extern const btkIntCaseFn btk_int_case_table[2];

// The character's bidirectional class in the Unicode tables: 0 for left-to-right, 1 right-to-left,
// 2 European number, and on in the tables' order.
int ct_char_direction(uint32_t c);

uint32_t btk_towupper(uint32_t c);
uint32_t btk_towlower(uint32_t c);
