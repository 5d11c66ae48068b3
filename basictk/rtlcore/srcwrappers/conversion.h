// Conversion between narrow text (UTF-8, this platform's code page) and wide text (UTF-16 in char16_t),
// carrying symbol escapes (0x01, up to 17 characters of 0x20-0x9F, 0x02) through unchanged; the
// Unicode-mode switch.
#pragma once

#include <cstddef>
#include <cstdint>

// Symbol escapes: *at stands on a 0x01 before end. True when an escape starts there, with *at left on
// its closing 0x02; false with *at on the first character that broke the rule (or on end).
bool btk_is_symbol_escape_mb(const char** at, const char* end);
bool btk_is_symbol_escape_w(const char16_t** at, const char16_t* end);

// Length of the symbol escape at s[0] == 0x01 within avail characters (0x01 and 0x02 included), or 0.
inline size_t btk_symbol_escape_length(const char* s, size_t avail) {
    const char* at = s;
    return btk_is_symbol_escape_mb(&at, s + avail) ? static_cast<size_t>(at - s) + 1 : 0;
}
inline size_t btk_symbol_escape_length(const char16_t* s, size_t avail) {
    const char16_t* at = s;
    return btk_is_symbol_escape_w(&at, s + avail) ? static_cast<size_t>(at - s) + 1 : 0;
}

// Flags of the buffer converters.
constexpr uint32_t kBtkConvCountAll = 0x1;     // on overflow go on counting the whole source
constexpr uint32_t kBtkConvNoTerminator = 0x2; // do not store a terminating 0

// Buffer converters: output (or NULL), its capacity in output characters, produced count (or NULL),
// source, source length (-1: up to its terminator). Status 0, 35 (capacity 0), 68 (output full),
// 368 (invalid sequence). The count never includes the terminator.
int32_t btk_mbs_to_wcs_flags(char16_t* out, int32_t capacity, int32_t* count, const char* source,
                             int32_t length, uint32_t flags);
int32_t btkStrMultibyteToWide(char16_t* out, int32_t capacity, int32_t* count, const char* source,
                              int32_t length);
int32_t btk_wcs_to_native_flags(char* out, int32_t capacity, int32_t* count, const char16_t* source,
                                int32_t length, uint32_t flags);
int32_t btk_wcs_to_native(char* out, int32_t capacity, int32_t* count, const char16_t* source,
                          int32_t length);

// Allocating converters: a new terminated string from the memory API (freed with freemem); NULL source
// gives NULL, an empty one an empty string. 112 when the result cannot be allocated.
int32_t btk_mbs_to_wcs_alloc(char16_t** result, int32_t* count, const char* source, int32_t length);
int32_t btk_wcs_to_native_alloc(char** result, int32_t* count, const char16_t* source, int32_t length);

// mbstowcs/wcstombs forms: characters written without the terminator, the capacity when the output
// filled up (then unterminated), -1 with errno EILSEQ; with NULL output the count needed.
long btk_mbs_to_wcs_esc(char16_t* out, const char* source, size_t capacity);
long btk_wcs_to_mbs_esc(char* out, const char16_t* source, size_t capacity);

// Byte copy of narrow text that cuts an escape that does not fit; always terminated.
int32_t btk_native_copy(char* out, int32_t capacity, int32_t* count, const char* source, int32_t length);
// Copy of at most length bytes up to the first 0 into a new block from btk_malloc.
int32_t btk_native_dup(char** result, int32_t* count, const char* source, int32_t length);

bool btk_unicode_enabled();
void btk_unicode_disable();

// The four converters of the "i18n" component's record (its last four routines: wide to multibyte,
// the same allocating, multibyte to wide, the same allocating). They are the built-in converters
// until the component is announced, and again after it is removed or the Unicode mode is turned off.
struct btk_i18n_converters {
    int32_t (*wcs_to_mbs)(char* out, int32_t capacity, int32_t* count, const char16_t* source,
                          int32_t length);
    int32_t (*wcs_to_mbs_alloc)(char** result, int32_t* count, const char16_t* source, int32_t length);
    int32_t (*mbs_to_wcs)(char16_t* out, int32_t capacity, int32_t* count, const char* source,
                          int32_t length);
    int32_t (*mbs_to_wcs_alloc)(char16_t** result, int32_t* count, const char* source, int32_t length);
};
const btk_i18n_converters* btk_i18n_conversion();

namespace btk::conv {
// Run by the runtime's one-shot callbacks for the "i18n" component: takes the four converters from
// the component's data record, or sets the built-in ones back.
void take_over_i18n(const void* record);
void reset_i18n();
} // namespace btk::conv
