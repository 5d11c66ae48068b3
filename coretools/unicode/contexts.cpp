/*
 * Borrows an ICU converter for one conversion and fits it with a callback that decides what
 * becomes of text the encoding cannot map. An open takes the converter for the context's code and,
 * unless the encoding is stateful, sets the callback. ICU then calls it in mid-conversion with the
 * pending error in *err: a callback that writes a replacement clears the error, one that leaves it
 * makes the conversion fail. An encode callback reads its settings through a pointer into the
 * context, so the context must stay in place until its close hands the converter back.
 */
#include "coretools/unicode/contexts.h"

#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/escapes.h"

#include <unicode/ucnv_cb.h>

namespace {

// ICU also calls callbacks for reset, close and clone; those reasons give false here, so the
// encode callbacks leave at once. Unassigned characters count in every case, malformed input such
// as a lone surrogate only with all_reasons.
bool Acts(bool all_reasons, UConverterCallbackReason reason) {
    if (reason == UCNV_UNASSIGNED)
        return true;
    return all_reasons && (reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR);
}

// True when the euro sign was written as the encoding's euro byte.
bool WroteEuro(const btkEncodeCallbackData* data, UConverterFromUnicodeArgs* args, UChar32 cp,
               UErrorCode* err) {
    if (cp != 0x20AC || data == nullptr)
        return false;
    const btkEncodingRecord* record = btk_encoding_record(data->code);
    if (record == nullptr || record->euro_byte == 0)
        return false;
    char b = char(record->euro_byte);
    *err = U_ZERO_ERROR;
    // ICU's write functions do nothing while *err is a failure, and it still holds the error that
    // led to the callback, so it has to be cleared first.
    ucnv_cbFromUWriteBytes(args, &b, 1, 0, err);
    return true;
}

void SetLossy(int32_t* lossy) {
    if (lossy)
        *lossy = 1;
}

// The EUC code of an unassigned EUC-JP sequence, or 0.
uint32_t PackEuc(const uint8_t* b, int32_t n) {
    // The result stays at or below 0xFF, for example 8E B1 gives 0xB1, and so fails the decode
    // callback's test for codes above 0xFF.
    if (n == 2 && b[0] == 0x8E)
        return b[1] | 0x80;
    if (n == 2)
        return ((b[0] | 0x80u) << 8) | (b[1] | 0x80u);
    // The 0x8F prefix is dropped: 8F B0 A1 packs to 0xB021.
    if (n == 3 && b[0] == 0x8F)
        return ((uint32_t(b[1]) << 8) | (b[2] & 0x7Fu)) | 0x8000u;
    return 0;
}

} // namespace

// Two JIS rows share one Shift_JIS lead byte. For 0x3021 the lead is (0x31 >> 1) + 0x70 = 0x88 and
// the even row gives the trail 0x21 + 0x7E = 0x9F. From row 0x5F on the larger offset makes the
// lead jump from 0x9F to 0xE0, past the single-byte katakana range.
void btk_jis_to_sjis_pair(uint32_t jis, uint8_t* lead, uint8_t* trail) {
    uint32_t hi = (jis >> 8) & 0xFF, lo = jis & 0xFF;
    *lead = uint8_t((((hi + 1) >> 1) + (jis < 0x5F00 ? 0x70 : 0xB0)) & 0xFF);
    // Odd rows take the lower half of the trail bytes. The step from 0x1F to 0x20 leaves out 0x7F:
    // 0x5F becomes 0x7E and 0x60 becomes 0x80.
    if (hi & 1)
        *trail = uint8_t((lo + (lo < 0x60 ? 0x1F : 0x20)) & 0xFF);
    else
        *trail = uint8_t((lo + 0x7E) & 0xFF);
}

// Apart from the euro case *err is left as it came, so the conversion stops with ICU's error and
// the lossy flag is set as well.
void btk_cb_encode_none(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                        UChar32 cp, UConverterCallbackReason reason, UErrorCode* err) {
    auto* data = static_cast<const btkEncodeCallbackData*>(context);
    if (!Acts(data && data->all_reasons, reason))
        return;
    if (WroteEuro(data, args, cp, err))
        return;
    if (data)
        SetLossy(data->lossy);
}

void btk_cb_encode_escape(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                          int32_t length, UChar32 cp, UConverterCallbackReason reason, UErrorCode* err) {
    auto* data = static_cast<const btkEncodeCallbackData*>(context);
    if (!Acts(data && data->all_reasons, reason))
        return;
    if (WroteEuro(data, args, cp, err))
        return;
    if (data)
        SetLossy(data->lossy);
    uint8_t escape[3 * 2 + 6];
    // One character is at most two UTF-16 units, and the buffer above is sized for two, hence the
    // limit.
    int32_t n = btk_uescape_write(escape, reinterpret_cast<const char16_t*>(units), length > 2 ? 2 : length);
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, reinterpret_cast<const char*>(escape), n, 0, err);
}

// Without data, or with a count of 0, the error is cleared and nothing is written, so the
// character is dropped and the conversion goes on.
void btk_cb_encode_bytes(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                         UChar32 cp, UConverterCallbackReason reason, UErrorCode* err) {
    auto* data = static_cast<const btkEncodeCallbackData*>(context);
    if (!Acts(data && data->all_reasons, reason))
        return;
    if (WroteEuro(data, args, cp, err))
        return;
    *err = U_ZERO_ERROR;
    if (data == nullptr)
        return;
    SetLossy(data->lossy);
    if (data->count > 0)
        ucnv_cbFromUWriteBytes(args, reinterpret_cast<const char*>(data->bytes), data->count, 0, err);
}

// It never clears *err, so the conversion still fails; with the null context that
// btk_decode_context_open sets, it does nothing else.
void btk_cb_decode_report(const void* context, UConverterToUnicodeArgs*, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode*) {
    auto* data = static_cast<const btkDecodeCallbackData*>(context);
    if (data && reason <= UCNV_IRREGULAR)
        SetLossy(data->lossy);
}

// Gives an unassigned EUC sequence a second chance through windows-932, by way of its Shift_JIS
// pair. If that fails too, *err stays set unless the data asks for all_reasons, in which case the
// raw bytes are written as units of the same value.
void btk_cb_decode_eucjp(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                         int32_t length, UConverterCallbackReason reason, UErrorCode* err) {
    auto* data = static_cast<const btkDecodeCallbackData*>(context);
    if (reason > UCNV_IRREGULAR)
        return;
    if (reason == UCNV_UNASSIGNED && length >= 2) {
        uint32_t code = PackEuc(reinterpret_cast<const uint8_t*>(bytes), length);
        if (code > 0xFF) {
            uint8_t pair[2];
            // The mask clears the high bit of both bytes: EUC B0 A1 packs to 0xB0A1, becomes JIS
            // 0x3021 and then the pair 88 9F.
            btk_jis_to_sjis_pair(code & 0x7F7F, &pair[0], &pair[1]);
            UErrorCode e = U_ZERO_ERROR;
            UConverter* sjis = ucnv_open("windows-932", &e);
            if (U_SUCCESS(e)) {
                ucnv_setFallback(sjis, true);
                // With ICU's default callback an unmapped pair would come back as U+FFFD and look
                // like a success; the stop callback turns it into an error.
                ucnv_setToUCallBack(sjis, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
                UChar out[4];
                int32_t n = ucnv_toUChars(sjis, out, 4, reinterpret_cast<const char*>(pair), 2, &e);
                ucnv_close(sjis);
                if (U_SUCCESS(e) && n > 0) {
                    *err = U_ZERO_ERROR;
                    ucnv_cbToUWriteUChars(args, out, n, 0, err);
                    return;
                }
            } else if (sjis) {
                ucnv_close(sjis);
            }
        }
    }
    if (data == nullptr)
        return;
    SetLossy(data->lossy);
    if (data->all_reasons) {
        UChar out[8];
        for (int32_t i = 0; i < length && i < 8; ++i)
            out[i] = UChar(uint8_t(bytes[i]));
        *err = U_ZERO_ERROR;
        ucnv_cbToUWriteUChars(args, out, length < 8 ? length : 8, 0, err);
    }
}

void btk_cb_decode_latin1(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                          int32_t length, UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR)
        return;
    auto* data = static_cast<const btkDecodeCallbackData*>(context);
    if (data)
        SetLossy(data->lossy);
    UChar out[32];
    int32_t n = length < 32 ? length : 32;
    for (int32_t i = 0; i < n; ++i)
        out[i] = UChar(uint8_t(bytes[i]));
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, out, n, 0, err);
}

// Writes one replacement unit for each bad sequence, whatever its length, and leaves the lossy
// flag alone.
void btk_cb_decode_unit(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                        UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR)
        return;
    auto* data = static_cast<const btkDecodeCallbackData*>(context);
    UChar unit = data ? UChar(data->unit) : UChar(0xFFFD);
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &unit, 1, 0, err);
}

int32_t btk_decode_context_open(btkDecodeContext* ctx, ENC_T code) {
    ctx->code = code;
    ctx->icu_status = 0;
    if (!btk_converter_take(&ctx->converter, code, &ctx->icu_status))
        return btk_icu_status_to_status(ctx->icu_status);
    const btkEncodingRecord* record = btk_encoding_record(code);
    if (!record->is_stateful) {
        ENC_T resolved = btk_encoding_resolve(code);
        UErrorCode err = U_ZERO_ERROR;
        UConverterToUCallback cb =
            (resolved == 49 || resolved == 50) ? btk_cb_decode_eucjp : btk_cb_decode_report;
        // The context pointer is null, so nothing of this call stays behind in the pooled
        // converter and the close need not take the callback off.
        ucnv_setToUCallBack(ctx->converter, cb, nullptr, nullptr, nullptr, &err);
        if (U_FAILURE(err)) {
            // Must be set before the close, which resets the converter only when it sees an error
            // here. The close leaves the value for the caller to read.
            ctx->icu_status = err;
            btk_decode_context_close(ctx);
            return btk_icu_status_to_status(err);
        }
    }
    return BTK_E_OK;
}

void btk_decode_context_close(btkDecodeContext* ctx) {
    // A second close, or one after the converter was already given back, ends here.
    if (ctx->converter == nullptr)
        return;
    // ICU errors are positive and warnings negative, so a warning causes no reset.
    if (ctx->icu_status > 0)
        ucnv_resetToUnicode(ctx->converter);
    btk_converter_return(ctx->converter, ctx->code);
    ctx->converter = nullptr;
}

// The lossy pointer may be null; otherwise it must stay valid until the close, since the callbacks
// write through it. The flag is only ever set to 1 here, so clearing it is up to the caller.
int32_t btk_encode_context_open(btkEncodeContext* ctx, ENC_T code, int32_t mode, int32_t* lossy) {
    ctx->code = code;
    ctx->mode = mode;
    ctx->icu_status = 0;
    ctx->data = btkEncodeCallbackData{};
    ctx->data.lossy = lossy;
    // The callbacks look up the euro byte by the resolved code, while ctx->code keeps the code as
    // given for taking and returning the converter.
    ctx->data.code = btk_encoding_resolve(code);
    if (mode == BTK_SUBST_SYMBOL) {
        ctx->data.bytes[0] = 0x01;
        ctx->data.bytes[1] = 'o';
        ctx->data.bytes[2] = 0x02;
        ctx->data.count = 3;
    } else if (mode != BTK_SUBST_NONE && mode != BTK_SUBST_ESCAPE) {
        // Only the low byte of the mode is kept: mode 63 substitutes '?'. The error and escape
        // modes leave count at 0 because their callbacks do not read the bytes.
        ctx->data.bytes[0] = uint8_t(mode);
        ctx->data.count = 1;
    }
    return btk_converter_take_for_encode(ctx);
}

int32_t btk_converter_take_for_encode(btkEncodeContext* ctx) {
    if (!btk_converter_take(&ctx->converter, ctx->code, &ctx->icu_status))
        return btk_icu_status_to_status(ctx->icu_status);
    const btkEncodingRecord* record = btk_encoding_record(ctx->code);
    if (!record->is_stateful) {
        UConverterFromUCallback cb = ctx->mode == BTK_SUBST_NONE     ? btk_cb_encode_none
                                     : ctx->mode == BTK_SUBST_ESCAPE ? btk_cb_encode_escape
                                                                     : btk_cb_encode_bytes;
        UErrorCode err = U_ZERO_ERROR;
        // The converter now points into ctx, so copying or moving an open context would leave it
        // with the old address.
        ucnv_setFromUCallBack(ctx->converter, cb, &ctx->data, nullptr, nullptr, &err);
        if (U_FAILURE(err)) {
            ctx->icu_status = err;
            btk_encode_context_close(ctx);
            return btk_icu_status_to_status(err);
        }
    }
    return BTK_E_OK;
}

void btk_encode_context_close(btkEncodeContext* ctx) {
    if (ctx->converter == nullptr)
        return;
    if (ctx->icu_status > 0)
        ucnv_resetFromUnicode(ctx->converter);
    const btkEncodingRecord* record = btk_encoding_record(ctx->code);
    if (!record->is_stateful) {
        // The callback data lives in the context; leave no pointer to it in the pooled converter.
        UErrorCode err = U_ZERO_ERROR;
        ucnv_setFromUCallBack(ctx->converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    // Last, because once returned the converter may be handed to another conversion.
    btk_converter_return(ctx->converter, ctx->code);
    ctx->converter = nullptr;
}
