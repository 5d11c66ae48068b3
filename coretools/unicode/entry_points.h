// The conversion entry points the rest of the system calls: each fixes an encoding (the session's,
// the process's native one, UTF-8 or one the caller names), builds the engine's context and calls
// one engine. Also the case-mapping and caseless-comparison fronts, converter handles and the
// accessors of the language table.
#pragma once

#include "coretools/unicode/encoding.h"

#include <cstddef>
#include <cstdint>

class btkUConverter;

// Legacy multibyte text to Unicode: output, capacity, length out, input, input length.
int32_t btk_session_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                           int32_t in_length);
int32_t btk_session_to_wcs_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length);
int32_t btk_mbs_from_legacy(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length);
int32_t btk_enc_to_wcs(ENC_T code, char16_t* out, int32_t capacity, int32_t* length, const char* in,
                       int32_t in_length);
int32_t btk_enc_to_wcs_dup(ENC_T code, char16_t** result, int32_t* length, const char* in, int32_t in_length);
int32_t btk_enc_to_mbs(ENC_T code, char* out, int32_t capacity, int32_t* length, const char* in,
                       int32_t in_length);
int32_t btk_native_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                          int32_t in_length);
int32_t btk_native_to_mbs(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length);
int32_t btk_native_to_mbs_dup(char** result, int32_t* length, const char* in, int32_t in_length);

// Unicode to legacy multibyte text: ... substitution setting (see contexts.h), lossy flag out (1 when
// something could not be represented; the status stays 0 then).
int32_t btk_wcs_to_session(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                           int32_t in_length, int32_t substitution, int32_t* lossy);
int32_t btk_wcs_to_enc(ENC_T code, char* out, int32_t capacity, int32_t* length, const char16_t* in,
                       int32_t in_length, int32_t substitution, int32_t* lossy);
int32_t btk_wcs_to_native(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                          int32_t substitution, int32_t* lossy);
int32_t btk_mbs_to_legacy(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          int32_t substitution, int32_t* lossy);
int32_t btk_mbs_to_enc(ENC_T code, char* out, int32_t capacity, int32_t* length, const char* in,
                       int32_t in_length, int32_t substitution, int32_t* lossy);
int32_t btk_mbs_to_native(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          int32_t substitution, int32_t* lossy);

// The session's EUC wide text (one unit per legacy character).
int32_t btk_wcs_to_legacy(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                          int32_t in_length, int32_t substitution, int32_t* lossy);
int32_t btk_wcs_from_legacy(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                            int32_t in_length);
int32_t btk_euc_to_wcs_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length);
int32_t btk_euc_to_mbs(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length);
int32_t btk_mbs_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                       int32_t substitution, int32_t* lossy);
int32_t btk_mbs_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                           int32_t substitution, int32_t* lossy);

// The runtime's conversion entries in the legacy running mode: native multibyte and EUC wide text.
int32_t btk_native_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                          int32_t in_length);
int32_t btk_native_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length);
int32_t btk_native_to_euc_flags(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                                int32_t in_length, uint32_t flags);
int32_t btk_euc_to_native(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                          int32_t in_length);
int32_t btk_euc_to_native_dup(char** result, int32_t* length, const char16_t* in, int32_t in_length);
int32_t btk_euc_to_native_flags(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                                int32_t in_length, uint32_t flags);
long btk_legacy_mbstowcs_entry(char16_t* out, const char* in, size_t capacity);
long btk_legacy_wcstombs_entry(char* out, const char16_t* in, size_t capacity);

// UTF-16 case mapping into a caller buffer: the full mapping, or the simple one when `simple` is set.
int32_t btk_wcs_tolower(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                        int32_t in_length, int32_t simple);
int32_t btk_wcs_toupper(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                        int32_t in_length, int32_t simple);

// Caseless comparison. simple 0: full case folding; otherwise mapping 1 by simple uppercase, -1 by
// simple lowercase, other values by simple case folding.
int32_t btk_wcs_casecmp(const char16_t* a, const char16_t* b, int32_t simple, int32_t mapping);
int32_t btk_wcs_ncasecmp(const char16_t* a, const char16_t* b, int32_t count, int32_t simple,
                         int32_t mapping);

// Converter handles: 35 for a null out-parameter, 371 when ICU has no converter for the code, 112
// without memory.
int32_t btk_open_converter(btkUConverter** result, ENC_T code, int32_t substitution);
int32_t btk_release_converter(btkUConverter** handle);
int32_t btk_converter_from_unicode_pending(const btkUConverter* handle);
int32_t btk_converter_to_unicode_pending(const btkUConverter* handle);
int32_t btk_converter_to_unicode(btkUConverter* handle, char16_t** target, const char16_t* target_end,
                                 const char** source, const char* source_end, int32_t flush);
int32_t btk_converter_from_unicode(btkUConverter* handle, char** target, const char* target_end,
                                   const char16_t** source, const char16_t* source_end, int32_t flush);
void btk_converter_reset(btkUConverter* handle);
int32_t btk_converter_pivot(btkUConverter* to, char** target, const char* target_end, btkUConverter* from,
                            const char** source, int32_t source_length, int32_t reset, int32_t flush,
                            int32_t terminate);

// The language table: the session's row (1..20, -2 generic single-byte, -3 generic multibyte), the
// language code of a row, the row of a code and a row's encoding codes.
int32_t btk_session_language_row();
int32_t btk_language_row_code(int32_t row);
int32_t btk_language_code_row(int32_t code);
ENC_T btk_language_row_encoding(int32_t row);
ENC_T btk_language_row_legacy(int32_t row);

// Non-zero when the process code page is UTF-8.
bool btk_native_is_utf8();
