/*
 * Converts text into legacy forms: multibyte bytes through an ICU converter, or EUC units through
 * lookup tables, and turns those two legacy forms into each other. Each entry point handles null
 * and empty input, sets up a Sink and lets a walk feed it. The sink tracks capacity and failure,
 * so walks stop when it refuses a piece and the result comes from Finish or FinishAlloc. For
 * Unicode input the walk copies leading ASCII itself, passes symbol escapes to the sink and
 * collects the rest in a pending run, which a flush callback converts before anything later is
 * written.
 */
#include "coretools/unicode/encode.h"

#include "coretools/unicode/detail/sink.h"
#include "coretools/unicode/escapes.h"
#include "coretools/unicode/legacy_tables.h"
#include "coretools/unicode/utf_primitives.h"

#include <cerrno>

namespace {

using btk_udetail::Sink;

// Bounds the stack buffers: Unicode units go to the converter at most this many at a time.
constexpr int32_t kSlice = 512;

// A negative len means the text ends at its first zero unit. Otherwise len is an upper limit and
// an earlier zero still ends the text, so "ab\0cd" with len 5 yields an end two units in.
template <class Unit> const Unit* EncodeTextEnd(const Unit* s, int32_t len) {
    const Unit* p = s;
    if (len < 0) {
        while (*p)
            ++p;
        return p;
    }
    const Unit* e = s + len;
    while (p < e && *p)
        ++p;
    return p;
}

// Hands UTF-16 units to the from-Unicode converter in slices and puts the bytes of each source
// character whole.
bool FromUnicode(Sink<char>& sink, btkEncodeContext* ctx, const char16_t* s, const char16_t* e, bool flush) {
    char bytes[4 * kSlice + 64];
    int32_t offsets[4 * kSlice + 64];
    // With flush set the body runs even when nothing is left, so the converter is told once that
    // the text is over. ICU then emits what it still owes, such as the return to ASCII of a
    // stateful encoding, and resets itself.
    while (s < e || flush) {
        const char16_t* slice_end = e - s > kSlice ? s + kSlice : e;
        // Keeps a surrogate pair in one slice: if unit 512 is a high surrogate, the slice shrinks
        // to 511 units and the pair opens the next one. Testing slice_end < e first also prevents
        // reading before an empty slice.
        if (slice_end < e && btk_is_high_surrogate(slice_end[-1]))
            --slice_end;
        bool last = flush && slice_end == e;
        const UChar* src = reinterpret_cast<const UChar*>(s);
        // One slice may need several calls. After an overflow src has already advanced and ICU
        // keeps the bytes that did not fit, so the next round continues from there with an emptied
        // buffer.
        for (;;) {
            UErrorCode err = U_ZERO_ERROR;
            char* t = bytes;
            ucnv_fromUnicode(ctx->converter, &t, bytes + sizeof(bytes), &src,
                             reinterpret_cast<const UChar*>(slice_end), offsets, last, &err);
            int32_t n = int32_t(t - bytes);
            if (sink.Room() >= n) {
                sink.PutRun(bytes, n, [](const char*, int32_t k) { return k; });
            } else {
                // When space is short the bytes go out by character. offsets[i] is the index of
                // the source unit that produced byte i, so equal neighbours belong together:
                // offsets 0, 0, 1 give one put of two bytes and one of a single byte. The sink can
                // then refuse a character but never receives half of one.
                for (int32_t i = 0; i < n;) {
                    int32_t j = i + 1;
                    while (j < n && offsets[j] == offsets[i])
                        ++j;
                    if (!sink.Put(bytes + i, j - i))
                        return false;
                    i = j;
                }
            }
            if (err == U_BUFFER_OVERFLOW_ERROR)
                continue;
            // Tested only after the bytes were put, so the text converted ahead of a bad character
            // still reaches the output.
            if (U_FAILURE(err)) {
                ctx->icu_status = err;
                sink.Fail(btk_icu_status_to_status(err));
                return false;
            }
            break;
        }
        s = slice_end;
        if (last)
            return true;
    }
    return true;
}

// Decodes UTF-8 into UTF-16 chunks and passes them to FromUnicode. The two spare units are needed
// because the loop tests n before decoding: at n = 511 a character beyond the BMP still writes
// units 511 and 512.
bool FromUtf8(Sink<char>& sink, btkEncodeContext* ctx, const uint8_t* s, const uint8_t* e, bool flush) {
    char16_t units[kSlice + 2];
    // A do loop, so that an empty range with flush set still reaches the converter once.
    do {
        int32_t n = 0;
        while (s < e && n < kSlice) {
            uint32_t cp;
            int32_t len = btk_utf8_decode(s, e, &cp);
            // The characters decoded before the malformed sequence are converted first, without
            // flush, so they precede the failure in the output.
            if (len < 0) {
                FromUnicode(sink, ctx, units, units + n, false);
                ctx->icu_status = U_ILLEGAL_CHAR_FOUND;
                sink.Fail(BTK_E_INVALID_CHAR_SEQUENCE);
                return false;
            }
            n += btk_cp_append_utf16(cp, units + n, 2);
            s += len;
        }
        // Only the chunk that uses up the input may flush; an earlier flush would end the
        // converter's state in the middle of the text.
        if (!FromUnicode(sink, ctx, units, units + n, flush && s >= e))
            return false;
    } while (s < e);
    return true;
}

// The Unicode walk of the encoders: In is char (UTF-8) or char16_t; flush converts a pending run.
template <class Unit, class In, class Flush>
void EncodeWalk(Sink<Unit>& sink, const In* p, const In* e, Flush flush) {
    // Start of the text not yet converted, or null when there is none. Once set, it stays set
    // across ASCII as well, until a symbol escape or the end: in "ab", U+00E9, "cd" the first two
    // letters are put directly and the last two are converted together with U+00E9.
    const In* run = nullptr;
    while (p < e && !sink.Stopped()) {
        uint32_t b;
        if constexpr (sizeof(In) == 1)
            b = uint8_t(*p);
        else
            b = *p;
        if (b >= 0x80) {
            if (!run)
                run = p;
            ++p;
            continue;
        }
        // A 0x01 opens a symbol escape only if the parser reports a length. Otherwise it is an
        // ordinary character and joins the pending run, or starts one.
        if (b == 0x01) {
            uint32_t chars[BTK_SYMBOL_ESCAPE_MAX + 2];
            int32_t len, n = 0;
            if constexpr (sizeof(In) == 1) {
                const auto* u = reinterpret_cast<const uint8_t*>(p);
                len = btk_symbol_escape_utf8(u, reinterpret_cast<const uint8_t*>(e), BTK_SYMBOL_ESCAPE_MAX,
                                             nullptr, nullptr);
                // In UTF-8 an escape character from 0x80 to 0xBF takes two bytes, 0xC2 and then
                // the value itself, so dropping the lead byte restores it: C2 B0 becomes B0. That
                // is why n, the characters to put, can be smaller than len, the bytes to skip.
                for (int32_t i = 0; i < len; ++i)
                    chars[n++] = u[i] == 0xC2 ? u[++i] : u[i];
            } else {
                len = btk_symbol_escape_wide(p, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr);
                for (int32_t i = 0; i < len; ++i)
                    chars[n++] = p[i] & 0xFF;
            }
            if (len) {
                // The pending run stands before the escape in the source, so it has to be written
                // first. A null run is accepted by the flush callbacks as nothing to do.
                if (!flush(run, p))
                    return;
                run = nullptr;
                if (!sink.PutEscape(chars, n, false))
                    return;
                p += len;
                continue;
            }
            if (!run)
                run = p;
            ++p;
            continue;
        }
        // ASCII is written directly only while no run is pending; otherwise it would overtake the
        // run's characters.
        if (!run) {
            if (!sink.Put1(Unit(b)))
                return;
        }
        ++p;
    }
    if (!sink.Stopped())
        flush(run, p);
}

// Shared body of the two multibyte encoders. A null out is allowed and serves to measure through
// length. Empty input succeeds before capacity is examined, so an empty text with capacity 0 is no
// error, while other text with a non-null out and no capacity is refused.
template <class In>
int32_t ToLegacy(char* out, int32_t capacity, int32_t* length, const In* in, int32_t in_length,
                 btkEncodeContext* ctx, uint32_t flags) {
    bool no_term = flags & BTK_CONV_NO_TERMINATOR;
    if (length)
        *length = 0;
    if (in == nullptr || in_length == 0 || *in == 0) {
        if (out && capacity > 0 && !no_term)
            *out = 0;
        return BTK_E_OK;
    }
    if (out && capacity <= 0)
        return BTK_E_INVALID_ARG;
    // Opened only once there is text to convert. After a successful open control must reach
    // btk_encode_context_close below, so add no return in between.
    int32_t status = btk_encode_context_open(ctx, ctx->code, ctx->mode, ctx->data.lossy);
    if (status != BTK_E_OK) {
        if (out && !no_term)
            *out = 0;
        return status;
    }
    Sink<char> sink(out, capacity, flags);
    const In* e = EncodeTextEnd(in, in_length);
    auto flush = [&](const In* run, const In* end) {
        if (run == nullptr)
            return true;
        if constexpr (sizeof(In) == 1)
            return FromUtf8(sink, ctx, reinterpret_cast<const uint8_t*>(run),
                            reinterpret_cast<const uint8_t*>(end), true);
        else
            return FromUnicode(sink, ctx, run, end, true);
    };
    // A stateful encoding sends the whole text through the converter in one run. ASCII or escape
    // bytes written beside it could land while the output is shifted to another character set and
    // would be read as part of that set. Symbol escapes are therefore not recognized here.
    if (btk_encoding_record(ctx->code)->is_stateful)
        flush(in, e);
    else
        EncodeWalk(sink, in, e, flush);
    btk_encode_context_close(ctx);
    return sink.Finish(length);
}

// Code points of a pending Unicode run to EUC units.
template <class In> bool ToEucRun(Sink<char16_t>& sink, btkEucEncodeContext* ctx, const In* s, const In* e) {
    while (s && s < e) {
        uint32_t cp;
        int32_t len;
        if constexpr (sizeof(In) == 1) {
            len = btk_utf8_decode(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(e),
                                  &cp);
        } else {
            cp = *s;
            len = 1;
            // UTF-16 pairs are joined by hand: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. An unpaired surrogate gets a negative length and so takes the same failure
            // path as malformed UTF-8; only the sign is tested.
            if (btk_is_surrogate(cp)) {
                if (btk_is_high_surrogate(cp) && e - s >= 2 && btk_is_low_surrogate(s[1])) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(s[1]) - 0xDC00);
                    len = 2;
                } else {
                    len = -42;
                }
            }
        }
        if (len < 0) {
            ctx->status = BTK_ENGINE_INVALID;
            sink.Fail(BTK_E_INVALID_CHAR_SEQUENCE);
            return false;
        }
        const btkEucUnicodeEntry* entry = btk_unicode_lookup_euc(cp);
        bool ok;
        if (entry) {
            // A character without a table entry is handled by ctx->substitution: 0 fails the
            // conversion, -1 writes an escape built from its UTF-16 units, and another value is
            // written as the replacement unit.
            ok = sink.Put1(char16_t(entry->euc));
        } else if (ctx->substitution == 0) {
            ctx->status = BTK_ENGINE_INVALID;
            sink.Fail(BTK_E_INVALID_CHAR_SEQUENCE);
            return false;
        } else {
            // Changes only a zero flag, so a nonzero value the caller already holds is kept.
            if (ctx->lossy && *ctx->lossy == 0)
                *ctx->lossy = 1;
            if (ctx->substitution == -1) {
                char16_t units[2], escape[12];
                int32_t n = btk_cp_append_utf16(cp, units, 2);
                ok = sink.Put(escape, btk_uescape_write_wide(escape, units, n));
            } else {
                ok = sink.Put1(char16_t(ctx->substitution));
            }
        }
        if (!ok)
            return false;
        s += len;
    }
    return true;
}

// Failures are left in the sink and in ctx->status, so callers take their result from the sink's
// finish call.
template <class In>
int32_t ToEuc(Sink<char16_t>& sink, const In* in, int32_t in_length, btkEucEncodeContext* ctx) {
    auto flush = [&](const In* run, const In* end) { return ToEucRun(sink, ctx, run, end); };
    EncodeWalk(sink, in, EncodeTextEnd(in, in_length), flush);
    return BTK_E_OK;
}

// Same rules for null, empty and zero-capacity arguments as ToLegacy, but without a converter
// context to open or close.
template <class In>
int32_t ToEucBuffer(char16_t* out, int32_t capacity, int32_t* length, const In* in, int32_t in_length,
                    btkEucEncodeContext* ctx, uint32_t flags) {
    if (length)
        *length = 0;
    if (in == nullptr || in_length == 0 || *in == 0) {
        if (out && capacity > 0 && !(flags & BTK_CONV_NO_TERMINATOR))
            *out = 0;
        return BTK_E_OK;
    }
    if (out && capacity <= 0)
        return BTK_E_INVALID_ARG;
    Sink<char16_t> sink(out, capacity, flags);
    ToEuc(sink, in, in_length, ctx);
    return sink.Finish(length);
}

// Legacy bytes to EUC units through btk_mb_to_euc.
void LegacyToEucWalk(Sink<char16_t>& sink, const uint8_t* p, const uint8_t* e, btkTableContext* ctx) {
    while (p < e && !sink.Stopped()) {
        uint32_t b = *p;
        if (b == 0x01) {
            int32_t len = btk_symbol_escape_bytes(p, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr);
            // With no valid escape the 0x01 falls through and is copied as ASCII below.
            if (len) {
                uint32_t chars[BTK_SYMBOL_ESCAPE_MAX + 2];
                for (int32_t i = 0; i < len; ++i)
                    chars[i] = p[i];
                if (!sink.PutEscape(chars, len, false))
                    return;
                p += len;
                continue;
            }
        }
        if (b < 0x80) {
            if (!sink.Put1(char16_t(b)))
                return;
            ++p;
            continue;
        }
        const btkMbEucEntry* entry = btk_mb_lookup_euc(p, e);
        if (entry == nullptr) {
            ctx->status = BTK_ENGINE_INVALID;
            sink.Fail(BTK_E_INVALID_CHAR_SEQUENCE);
            return;
        }
        if (!sink.Put1(char16_t(entry->euc)))
            return;
        // A table entry holds up to four bytes, zero-padded when shorter, so A4 A2 00 00 counts as
        // two. Starting at 1 guarantees that p advances.
        int32_t n = 1;
        while (n < 4 && entry->bytes[n])
            ++n;
        p += n;
    }
}

// Reverse of LegacyToEucWalk, one unit at a time. Here too a unit missing from the table ends the
// conversion; these table walks have no substitution.
void EucToLegacyWalk(Sink<char>& sink, const char16_t* p, const char16_t* e, btkTableContext* ctx) {
    while (p < e && !sink.Stopped()) {
        uint32_t u = *p;
        if (u == 0x01) {
            int32_t len = btk_symbol_escape_wide(p, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr);
            if (len) {
                uint32_t chars[BTK_SYMBOL_ESCAPE_MAX + 2];
                for (int32_t i = 0; i < len; ++i)
                    chars[i] = p[i] & 0xFF;
                if (!sink.PutEscape(chars, len, false))
                    return;
                p += len;
                continue;
            }
        }
        if (u < 0x80) {
            if (!sink.Put1(char(u)))
                return;
            ++p;
            continue;
        }
        const btkMbEucEntry* entry = btk_euc_lookup_mb(uint16_t(u));
        if (entry == nullptr) {
            ctx->status = BTK_ENGINE_INVALID;
            sink.Fail(BTK_E_INVALID_CHAR_SEQUENCE);
            return;
        }
        int32_t n = 1;
        while (n < 4 && entry->bytes[n])
            ++n;
        // One put for the whole character, so that a full buffer cannot end in part of it.
        if (!sink.Put(reinterpret_cast<const char*>(entry->bytes), n))
            return;
        ++p;
    }
}

// Frame for the table conversions into a caller's buffer; walk supplies the direction.
template <class Unit, class In, class WalkFn>
int32_t TableBuffer(Unit* out, int32_t capacity, int32_t* length, const In* in, int32_t in_length,
                    uint32_t flags, WalkFn walk) {
    if (length)
        *length = 0;
    if (in == nullptr || in_length == 0 || *in == 0) {
        if (out && capacity > 0 && !(flags & BTK_CONV_NO_TERMINATOR))
            *out = 0;
        return BTK_E_OK;
    }
    if (out && capacity <= 0)
        return BTK_E_INVALID_ARG;
    Sink<Unit> sink(out, capacity, flags);
    walk(sink, in, EncodeTextEnd(in, in_length));
    return sink.Finish(length);
}

// Allocating counterpart of TableBuffer. Without a result pointer it only measures, and Unit must
// then be named because nullptr gives nothing to deduce it from. Null input leaves *result null
// and succeeds, whereas an empty but non-null text still goes through the sink.
template <class Unit, class In, class WalkFn>
int32_t TableDup(Unit** result, int32_t* length, const In* in, int32_t in_length, WalkFn walk) {
    if (result == nullptr)
        return TableBuffer<Unit>(nullptr, 0, length, in, in_length, 0, walk);
    *result = nullptr;
    if (length)
        *length = 0;
    if (in == nullptr)
        return BTK_E_OK;
    typename Sink<Unit>::Chunks chunks;
    Sink<Unit> sink(&chunks);
    walk(sink, in, EncodeTextEnd(in, in_length));
    return sink.FinishAlloc(result, length);
}

// The C-runtime style result of a table conversion.
template <class Unit> int32_t CrtResult(int32_t status, int32_t written, int32_t capacity, Unit* out) {
    if (status == BTK_E_INVALID_CHAR_SEQUENCE) {
        errno = EILSEQ;
        return -1;
    }
    // A filled buffer reports its capacity whether the text was cut or fitted exactly. With a null
    // out, written is the size needed and capacity plays no part.
    if (status == BTK_E_BUFFER_OVERFLOW || (out && written >= capacity))
        return capacity;
    return written;
}

} // namespace

int32_t btk_utf8_to_legacy(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                           btkEncodeContext* ctx, uint32_t flags) {
    return ToLegacy(out, capacity, length, in, in_length, ctx, flags);
}

int32_t btk_wcs_to_legacy_mb(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                             int32_t in_length, btkEncodeContext* ctx, uint32_t flags) {
    return ToLegacy(out, capacity, length, in, in_length, ctx, flags);
}

int32_t btk_utf8_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                        btkEucEncodeContext* ctx, uint32_t flags) {
    return ToEucBuffer(out, capacity, length, in, in_length, ctx, flags);
}

// Allocates the result through chunks; with a null result it only measures, and null input
// succeeds with *result null.
int32_t btk_utf8_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                            btkEucEncodeContext* ctx) {
    if (result == nullptr)
        return ToEucBuffer<char>(nullptr, 0, length, in, in_length, ctx, 0);
    *result = nullptr;
    if (length)
        *length = 0;
    if (in == nullptr)
        return BTK_E_OK;
    btkWChunkBuffer chunks;
    Sink<char16_t> sink(&chunks);
    ToEuc(sink, in, in_length, ctx);
    return sink.FinishAlloc(result, length);
}

int32_t btk_wcs_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                       int32_t in_length, btkEucEncodeContext* ctx, uint32_t flags) {
    return ToEucBuffer(out, capacity, length, in, in_length, ctx, flags);
}

int32_t btk_legacy_to_euc(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          btkTableContext* ctx, uint32_t flags) {
    return TableBuffer(
        out, capacity, length, reinterpret_cast<const uint8_t*>(in), in_length, flags,
        [ctx](Sink<char16_t>& s, const uint8_t* p, const uint8_t* e) { LegacyToEucWalk(s, p, e, ctx); });
}

int32_t btk_legacy_to_euc_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                              btkTableContext* ctx) {
    return TableDup(
        result, length, reinterpret_cast<const uint8_t*>(in), in_length,
        [ctx](Sink<char16_t>& s, const uint8_t* p, const uint8_t* e) { LegacyToEucWalk(s, p, e, ctx); });
}

int32_t btk_euc_to_legacy(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                          btkTableContext* ctx, uint32_t flags) {
    return TableBuffer(
        out, capacity, length, in, in_length, flags,
        [ctx](Sink<char>& s, const char16_t* p, const char16_t* e) { EucToLegacyWalk(s, p, e, ctx); });
}

int32_t btk_euc_to_legacy_dup(char** result, int32_t* length, const char16_t* in, int32_t in_length,
                              btkTableContext* ctx) {
    return TableDup(
        result, length, in, in_length,
        [ctx](Sink<char>& s, const char16_t* p, const char16_t* e) { EucToLegacyWalk(s, p, e, ctx); });
}

int32_t btk_legacy_mbstowcs(char16_t* out, const char* in, int32_t capacity) {
    btkTableContext ctx;
    int32_t written = 0;
    if (out && capacity <= 0)
        return 0;
    // Asking for no terminator lets the text use the entire capacity; the zero is added below only
    // if a unit is left. With capacity 4, "abc" returns 3 and sets out[3], while "abcd" returns 4
    // and stays unterminated.
    int32_t status = btk_legacy_to_euc(out, capacity, &written, in, -1, &ctx, BTK_CONV_NO_TERMINATOR);
    int32_t result = CrtResult(status, written, capacity, out);
    if (out && result >= 0 && result < capacity)
        out[result] = 0;
    return result;
}

int32_t btk_legacy_wcstombs(char* out, const char16_t* in, int32_t capacity) {
    btkTableContext ctx;
    int32_t written = 0;
    if (out && capacity <= 0)
        return 0;
    int32_t status = btk_euc_to_legacy(out, capacity, &written, in, -1, &ctx, BTK_CONV_NO_TERMINATOR);
    int32_t result = CrtResult(status, written, capacity, out);
    // The test for a non-negative result keeps the -1 of an invalid character from being used as
    // an index.
    if (out && result >= 0 && result < capacity)
        out[result] = 0;
    return result;
}
