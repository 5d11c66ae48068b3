// Full and simple case mapping of UTF-8 and UTF-16 text in the session language, leaving symbol escapes
// untouched, and caseless comparison by case folding or simple case mappings.
#pragma once

#include "coretools/unicode/encoding.h"

#include <cstdint>

struct btkCaseContext {
    char language[4]; // the session locale's language, empty for a part of 4 or more characters
    int32_t cache = 0;
    int32_t status = 0;
};

// Sets up a context for the session language (or the given locale name).
void btk_case_context_init(btkCaseContext* ctx, const char* locale = nullptr);

int32_t btk_case_utf8_lower_dup(char** result, int32_t* length, const char* in, int32_t in_length,
                                btkCaseContext* ctx);
int32_t btk_case_utf8_upper_dup(char** result, int32_t* length, const char* in, int32_t in_length,
                                btkCaseContext* ctx);
int32_t btk_case_utf8_lower(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                            btkCaseContext* ctx, uint32_t flags);
int32_t btk_case_utf8_upper(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                            btkCaseContext* ctx, uint32_t flags);
int32_t btk_case_wcs_lower_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length,
                               btkCaseContext* ctx);
int32_t btk_case_wcs_upper_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length,
                               btkCaseContext* ctx);
int32_t btk_case_wcs_lower(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                           int32_t in_length, btkCaseContext* ctx, uint32_t flags);
int32_t btk_case_wcs_upper(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                           int32_t in_length, btkCaseContext* ctx, uint32_t flags);
int32_t btk_case_wcs_lower_simple(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                                  int32_t in_length, btkCaseContext* ctx, uint32_t flags);
int32_t btk_case_wcs_upper_simple(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                                  int32_t in_length, btkCaseContext* ctx, uint32_t flags);

inline constexpr uint32_t BTK_CMP_CODE_POINT_ORDER = 0x8000;
// The options the folding comparisons are given: code point order and the caseless bit.
inline constexpr uint32_t BTK_CMP_FOLD_OPTIONS = 0x18000;

// Caseless comparisons: negative, 0 or positive. A null end means up to the NUL.
int32_t btk_wcs_casecmp_fold(const char16_t* a, const char16_t* a_end, const char16_t* b,
                             const char16_t* b_end, uint32_t options);
int32_t btk_wcs_casecmp_simple_fold(const char16_t* a, const char16_t* a_end, const char16_t* b,
                                    const char16_t* b_end, uint32_t options);
int32_t btk_wcs_casecmp_lower(const char16_t* a, const char16_t* a_end, const char16_t* b,
                              const char16_t* b_end, uint32_t options);
int32_t btk_wcs_casecmp_upper(const char16_t* a, const char16_t* a_end, const char16_t* b,
                              const char16_t* b_end, uint32_t options);
int32_t btk_utf8_casecmp(const char* a, int32_t a_length, const char* b, int32_t b_length, uint32_t options);
