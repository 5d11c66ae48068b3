// Engines that turn legacy text (multibyte text of an encoding, or the session's EUC wide text) into
// UTF-8 or UTF-16, honouring symbol escapes, Unicode escapes and the euro bytes.
#pragma once

#include "coretools/unicode/contexts.h"

#include <cstdint>

// Allocating forms (result freed with freemem(); a null result pointer counts).
int32_t btk_legacy_to_utf8_dup(char** result, int32_t* length, const char* in, int32_t in_length,
                               btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2);
int32_t btk_legacy_to_wcs_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                              btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2);
int32_t btk_euc_to_wcs_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length,
                           btkEucDecodeContext* ctx);

// Caller-buffer forms (a null output counts).
int32_t btk_legacy_to_utf8(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                           btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2);
int32_t btk_legacy_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2);
int32_t btk_euc_to_utf8(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                        btkEucDecodeContext* ctx);
int32_t btk_euc_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                       int32_t in_length, btkEucDecodeContext* ctx);
