// Per-call conversion contexts shared by the engines and the ICU converter callbacks, and the callbacks
// that give legacy text its euro byte, substitutions and Unicode escapes.
#pragma once

#include "coretools/unicode/encoding.h"

#include <unicode/ucnv.h>

#include <cstdint>

// Substitution modes of an encode: 0 error, -1 Unicode escape, -2 the symbol escape of "o", n the byte n.
inline constexpr int32_t BTK_SUBST_NONE = 0;
inline constexpr int32_t BTK_SUBST_ESCAPE = -1;
inline constexpr int32_t BTK_SUBST_SYMBOL = -2;

struct btkEncodeCallbackData {
    uint8_t bytes[4];
    int32_t count;
    int32_t* lossy;
    ENC_T code;
    bool all_reasons; // substitute illegal and irregular input too (the converter object)
};

struct btkDecodeCallbackData {
    char16_t unit; // U+FFFD for the Unicode encodings
    int32_t count;
    int32_t* lossy;
    bool all_reasons;
};

struct btkDecodeContext {
    int32_t icu_status = 0;
    ENC_T code = 0;
    UConverter* converter = nullptr;
};

struct btkEncodeContext {
    int32_t icu_status = 0;
    btkEncodeCallbackData data{};
    int32_t mode = 0;
    ENC_T code = 0;
    UConverter* converter = nullptr;
};

struct btkEucDecodeContext {
    int32_t status = 0;
};

struct btkEucEncodeContext {
    int32_t status = 0;
    int32_t* lossy = nullptr;
    int16_t substitution = 0; // -1 Unicode escape, 0 error, other: the unit written instead
};

// Opens a context: takes the converter and sets the callbacks. Returns a runtime status.
int32_t btk_decode_context_open(btkDecodeContext* ctx, ENC_T code);
int32_t btk_encode_context_open(btkEncodeContext* ctx, ENC_T code, int32_t mode, int32_t* lossy);
// Resets the converter after an ICU error and returns it to the pool.
void btk_decode_context_close(btkDecodeContext* ctx);
void btk_encode_context_close(btkEncodeContext* ctx);
// The open's second half: takes the converter of the context's encoding and, for an encoding that is
// not stateful, sets the encode callback of the context's mode; 0 or the status of the ICU error.
int32_t btk_converter_take_for_encode(btkEncodeContext* ctx);

// ICU callbacks. The context of the encode callbacks is a btkEncodeCallbackData.
void btk_cb_encode_none(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                        int32_t length, UChar32 cp, UConverterCallbackReason reason, UErrorCode* err);
void btk_cb_encode_escape(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                          int32_t length, UChar32 cp, UConverterCallbackReason reason, UErrorCode* err);
void btk_cb_encode_bytes(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                         int32_t length, UChar32 cp, UConverterCallbackReason reason, UErrorCode* err);
// Decode callbacks; their context is a btkDecodeCallbackData or null.
void btk_cb_decode_report(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                          int32_t length, UConverterCallbackReason reason, UErrorCode* err);
void btk_cb_decode_eucjp(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                         int32_t length, UConverterCallbackReason reason, UErrorCode* err);
void btk_cb_decode_latin1(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                          int32_t length, UConverterCallbackReason reason, UErrorCode* err);
void btk_cb_decode_unit(const void* context, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                        UConverterCallbackReason reason, UErrorCode* err);

// The Shift_JIS pair of a JIS X 0208 code.
void btk_jis_to_sjis_pair(uint32_t jis, uint8_t* lead, uint8_t* trail);
