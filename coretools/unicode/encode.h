// Engines that produce legacy text: UTF-8 or UTF-16 into multibyte text of an encoding or into the
// session's EUC wide text, and legacy multibyte and EUC wide text into each other through the tables.
#pragma once

#include "coretools/unicode/contexts.h"

#include <cstdint>

struct btkTableContext {
    int32_t status = 0;
};

int32_t btk_utf8_to_legacy(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                           btkEncodeContext* ctx, uint32_t flags);
int32_t btk_wcs_to_legacy_mb(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                             int32_t in_length, btkEncodeContext* ctx, uint32_t flags);

int32_t btk_utf8_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                        btkEucEncodeContext* ctx, uint32_t flags);
int32_t btk_utf8_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                            btkEucEncodeContext* ctx);
int32_t btk_wcs_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                       int32_t in_length, btkEucEncodeContext* ctx, uint32_t flags);

int32_t btk_legacy_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          btkTableContext* ctx, uint32_t flags);
int32_t btk_legacy_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                              btkTableContext* ctx);
int32_t btk_euc_to_legacy(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                          btkTableContext* ctx, uint32_t flags);
int32_t btk_euc_to_legacy_dup(char** result, int32_t* length, const char16_t* in, int32_t in_length,
                              btkTableContext* ctx);

// C-runtime style: units or bytes written (capacity when full, no terminator then), the count needed
// for a null output, -1 with errno EILSEQ for a character not in the tables.
int32_t btk_legacy_mbstowcs(char16_t* out, const char* in, int32_t capacity);
int32_t btk_legacy_wcstombs(char* out, const char16_t* in, int32_t capacity);
