/*
 * Walks legacy text once and writes it to a sink as UTF-8 or UTF-16, handling euro bytes and the
 * two kinds of escape itself and leaving the rest to a converter. Text for the converter is
 * gathered as a pending run, which is flushed through ICU for multibyte input or the EUC table for
 * wide input before anything else is written, so the output keeps the order of the input. The sink
 * hides whether the result is counted, put in a caller's buffer or allocated, and holds the first
 * error, which ends the walk. Stateful encodings skip the walk and go to ICU whole.
 */
#include "coretools/unicode/decode.h"

#include "coretools/unicode/detail/sink.h"
#include "coretools/unicode/escapes.h"
#include "coretools/unicode/legacy_tables.h"
#include "coretools/unicode/utf_primitives.h"

#include <cstring>

namespace {

using btk_udetail::Sink;

// Also the largest n that PutUnits may be given for UTF-8 output, as its local buffer is sized
// from this value.
constexpr int32_t kDecodePiece = 1024;

// A negative len means the text runs to its terminator; otherwise the text ends at len or at an
// earlier zero unit, whichever comes first.
template <class Unit> const Unit* DecodeTextEnd(const Unit* s, int32_t len) {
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

// Writes UTF-16 units in the sink's form; a trailing high surrogate is held back in held.
bool PutUnits(Sink<char16_t>& sink, const char16_t* u, int32_t n, char16_t*) {
    return sink.PutRun(u, n, btk_udetail::WideCharLen);
}
// ICU may fill a piece between the two halves of a surrogate pair, so a high surrogate at the end
// waits in *held for the next piece. A unit gives at most 3 bytes and a pair 4, so 3 *
// kDecodePiece bytes cover a piece and the 8 spare ones cover the character held over.
bool PutUnits(Sink<char>& sink, const char16_t* u, int32_t n, char16_t* held) {
    char bytes[3 * kDecodePiece + 8];
    int32_t k = 0;
    int32_t i = 0;
    char16_t pair[2];
    if (*held && n > 0) {
        pair[0] = *held;
        pair[1] = u[0];
        // With D83D held and DE00 first in this piece, the result is the 4 bytes of U+1F600 and
        // u[0] is used up. If the two do not pair, the held unit becomes U+FFFD and u[0] is
        // handled by the loop below.
        int32_t r = btk_utf16_char_to_utf8(pair, 2, reinterpret_cast<uint8_t*>(bytes), 4);
        if (r < 0)
            r = btk_cp_to_utf8(0xFFFD, reinterpret_cast<uint8_t*>(bytes));
        k = r;
        i = r == 4 ? 1 : 0;
        *held = 0;
    }
    for (; i < n; ++i) {
        uint32_t c = u[i];
        if (btk_is_high_surrogate(c)) {
            if (i + 1 == n) {
                *held = char16_t(c);
                break;
            }
            if (btk_is_low_surrogate(u[i + 1])) {
                k += btk_utf16_char_to_utf8(u + i, 2, reinterpret_cast<uint8_t*>(bytes + k), 4);
                ++i;
                continue;
            }
        }
        // Reached by a low surrogate with no high one before it, or a high one followed by
        // something else; UTF-8 cannot carry either.
        if (btk_is_surrogate(c))
            c = 0xFFFD;
        k += btk_cp_to_utf8(c, reinterpret_cast<uint8_t*>(bytes + k));
    }
    return sink.PutRun(bytes, k, btk_udetail::Utf8CharLen);
}

// The units go to the sink in a single Put, so a full buffer takes the whole character or none of
// it.
bool PutCodePoint(Sink<char16_t>& sink, uint32_t cp) {
    char16_t u[2];
    int32_t n = btk_cp_append_utf16(cp, u, 2);
    return n > 0 && sink.Put(u, n);
}
bool PutCodePoint(Sink<char>& sink, uint32_t cp) {
    uint8_t b[4];
    int32_t n = btk_cp_to_utf8(cp, b);
    return n > 0 && sink.Put(reinterpret_cast<char*>(b), n);
}

// Converts a pending run of legacy bytes through ICU with flush.
template <class Unit>
bool FlushRun(Sink<Unit>& sink, btkDecodeContext* ctx, const uint8_t* s, const uint8_t* e) {
    // The walk flushes without checking whether a run is open; a null or empty run counts as
    // success.
    if (s == nullptr || s >= e)
        return true;
    const char* src = reinterpret_cast<const char*>(s);
    const char* src_end = reinterpret_cast<const char*>(e);
    char16_t piece[kDecodePiece];
    char16_t held = 0;
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        UChar* t = reinterpret_cast<UChar*>(piece);
        // The flush argument is true because the run is all the input there is: a sequence cut off
        // at its end is an error, not something to keep for later. ICU moves src on, so the next
        // round continues where this one stopped.
        ucnv_toUnicode(ctx->converter, &t, t + kDecodePiece, &src, src_end, nullptr, true, &err);
        int32_t n = int32_t(reinterpret_cast<char16_t*>(t) - piece);
        // Done before the error check, so the text ahead of a bad sequence still reaches the
        // output.
        if (!PutUnits(sink, piece, n, &held))
            return false;
        // Only the local piece is full, not the sink; go round again with it empty.
        if (err == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(err)) {
            // Closing the context resets the converter on seeing this, so a half-read sequence
            // does not leak into its next use.
            ctx->icu_status = err;
            sink.Fail(btk_icu_status_to_status(err));
            return false;
        }
        return true;
    }
}

template <class Unit>
bool FlushEucRun(Sink<Unit>& sink, const char16_t* s, const char16_t* e, int32_t* status) {
    for (; s && s < e; ++s) {
        // A unit below 0x80 is its ASCII character; only the others are in the table.
        if (*s < 0x80) {
            if (!sink.Put1(Unit(*s)))
                return false;
            continue;
        }
        const btkEucUnicodeEntry* entry = btk_euc_lookup_unicode(*s);
        // A unit missing from the table, or one whose entry is no valid character, fails the
        // conversion; nothing is substituted. Units already written stay in the sink.
        if (entry == nullptr || btk_is_surrogate(entry->cp) || entry->cp > 0x10FFFF) {
            *status = BTK_ENGINE_INVALID;
            sink.Fail(BTK_E_INVALID_CHAR_SEQUENCE);
            return false;
        }
        if (!PutCodePoint(sink, entry->cp))
            return false;
    }
    return true;
}

// Writes the units of a closed Unicode escape, or fails the conversion on invalid units.
template <class Unit, class In> bool PutUnicodeEscape(Sink<Unit>& sink, const In* p, int32_t triplets) {
    // The whole escape is checked before its first unit is written, so a bad one leaves no partial
    // output.
    if (btk_uescape_check(p, triplets) < 0) {
        sink.Fail(BTK_E_INVALID_CHAR_SEQUENCE);
        return false;
    }
    for (int32_t i = 0; i < triplets; ++i) {
        uint32_t u = btk_uescape_unit(p, i);
        if (btk_is_high_surrogate(u)) {
            // Takes the following unit as the low half without a test of its own, relying on the
            // check above. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            uint32_t lo = btk_uescape_unit(p, ++i);
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        }
        if (!PutCodePoint(sink, u))
            return false;
    }
    return true;
}

template <class In> bool OpensUnicodeEscape(const In* p, const In* e) {
    // The length test comes first so that no unit at or beyond e is read.
    return e - p >= 4 && p[0] == '=' && p[1] == '%' && p[2] == '%' && p[3] == '%';
}

// The walk over legacy bytes (Unit is the output unit) or EUC units, with flush doing the pending runs.
template <class Unit, class In, class Flush>
void Walk(Sink<Unit>& sink, const In* p, const In* e, uint8_t euro1, uint8_t euro2, Flush flush) {
    // Start of the input not yet converted, or null when there is none. Every branch that writes
    // to the sink itself must flush first and then clear it.
    const In* run = nullptr;
    while (p < e && !sink.Stopped()) {
        uint32_t b = *p;
        // Tested before the range check below, which would otherwise put a euro byte of 0x80 or
        // more into the run. A value of 0 switches the test off, as the EUC callers do.
        if ((euro1 && b == euro1) || (euro2 && b == euro2)) {
            if (!flush(run, p))
                return;
            run = nullptr;
            if (!PutCodePoint(sink, 0x20AC))
                return;
            ++p;
            continue;
        }
        if (b >= 0x80) {
            if (!run)
                run = p;
            ++p;
            continue;
        }
        if (b == 0x01) {
            int32_t stop = 0, eq = -1;
            int32_t len;
            if constexpr (sizeof(In) == 1)
                len = btk_symbol_escape_bytes(p, e, BTK_SYMBOL_ESCAPE_MAX, &stop, &eq);
            else
                len = btk_symbol_escape_wide(p, e, BTK_SYMBOL_ESCAPE_MAX, &stop, &eq);
            // A length of 0 means no complete symbol escape starts here; the units are then
            // ordinary text and join the run.
            if (len) {
                if (!flush(run, p))
                    return;
                run = nullptr;
                uint32_t chars[BTK_SYMBOL_ESCAPE_MAX + 2];
                for (int32_t i = 0; i < len; ++i)
                    chars[i] = p[i];
                if (!sink.PutEscape(chars, len, sizeof(Unit) == 1))
                    return;
                p += len;
                continue;
            }
            if (!run)
                run = p;
            // Skips what the scan has already looked at: eq if it is not negative, else a positive
            // stop, else one unit. With eq -1 and stop 5, five units join the run.
            p += eq >= 0 ? eq : (stop > 0 ? stop : 1);
            continue;
        }
        if (b == '=' && OpensUnicodeEscape(p, e)) {
            btkUEscapeScan scan;
            if constexpr (sizeof(In) == 1)
                scan = btk_uescape_scan_bytes(p, e);
            else
                scan = btk_uescape_scan_wide(p, e);
            if (scan.closed) {
                if (!flush(run, p))
                    return;
                run = nullptr;
                if (!PutUnicodeEscape(sink, p, scan.triplets))
                    return;
                p += scan.next;
                continue;
            }
            if (!run)
                run = p;
            // An unclosed escape is converted as plain text. At least the four units of the opener
            // are passed, so the walk always moves on.
            p += scan.next > 4 ? scan.next : 4;
            continue;
        }
        // An '=' that opens no escape goes through the conversion, as text after other bytes does.
        if (run || b == '=') {
            if (!run)
                run = p;
            ++p;
            continue;
        }
        if (!sink.Put1(Unit(b)))
            return;
        ++p;
    }
    // When a failure or a full buffer has stopped the sink, the rest of the run is dropped.
    if (!sink.Stopped())
        flush(run, p);
}

template <class Unit>
void DecodeLegacy(Sink<Unit>& sink, const char* in, int32_t in_length, btkDecodeContext* ctx, uint8_t euro1,
                  uint8_t euro2) {
    const auto* s = reinterpret_cast<const uint8_t*>(in);
    const uint8_t* e = DecodeTextEnd(s, in_length);
    auto flush = [&](const uint8_t* run, const uint8_t* end) { return FlushRun(sink, ctx, run, end); };
    const btkEncodingRecord* record = btk_encoding_record(ctx->code);
    // Here the meaning of a byte depends on the shift sequences before it, so the text can be
    // neither cut into runs nor searched for escapes and euro bytes byte by byte.
    if (record->is_stateful)
        flush(s, e);
    else
        Walk(sink, s, e, euro1, euro2, flush);
}

// The caller sets ctx->code beforehand; the converter is opened and closed in here, and
// ctx->icu_status can be read afterwards.
template <class Unit>
int32_t LegacyBuffer(Unit* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                     btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2) {
    if (length)
        *length = 0;
    // Comes before the capacity check, so empty input succeeds even with no room. The length is
    // tested before *in is read.
    if (in == nullptr || in_length == 0 || *in == 0) {
        if (out && capacity > 0)
            *out = 0;
        return BTK_E_OK;
    }
    if (out && capacity <= 0)
        return BTK_E_INVALID_ARG;
    // No flags: one unit is kept for the terminator, and an overflow stops the walk, so the length
    // is then that of the part written, not the size needed.
    Sink<Unit> sink(out, capacity, 0);
    int32_t status = btk_decode_context_open(ctx, ctx->code);
    if (status != BTK_E_OK) {
        if (out)
            *out = 0;
        return status;
    }
    DecodeLegacy(sink, in, in_length, ctx, euro1, euro2);
    btk_decode_context_close(ctx);
    return sink.Finish(length);
}

template <class Unit>
int32_t LegacyDup(Unit** result, int32_t* length, const char* in, int32_t in_length, btkDecodeContext* ctx,
                  uint8_t euro1, uint8_t euro2) {
    if (result == nullptr)
        return LegacyBuffer<Unit>(nullptr, 0, length, in, in_length, ctx, euro1, euro2);
    *result = nullptr;
    if (length)
        *length = 0;
    // Null input leaves a null result, while empty input goes on to FinishAlloc like any other
    // text.
    if (in == nullptr)
        return BTK_E_OK;
    typename Sink<Unit>::Chunks chunks;
    Sink<Unit> sink(&chunks);
    int32_t status = BTK_E_OK;
    if (in_length != 0 && *in != 0) {
        status = btk_decode_context_open(ctx, ctx->code);
        if (status == BTK_E_OK) {
            DecodeLegacy(sink, in, in_length, ctx, euro1, euro2);
            btk_decode_context_close(ctx);
        }
    }
    // Runs on the error paths as well, so *result can be set although the status is an error. A
    // failed open takes precedence over the status of the join.
    int32_t joined = sink.FinishAlloc(result, length);
    return status != BTK_E_OK ? status : joined;
}

// Works from the table alone, with no converter to open or close. ctx->status is written only when
// a unit fails and otherwise keeps its earlier value.
template <class Unit>
int32_t EucBuffer(Unit* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                  btkEucDecodeContext* ctx) {
    if (length)
        *length = 0;
    if (in == nullptr || in_length == 0 || *in == 0) {
        if (out && capacity > 0)
            *out = 0;
        return BTK_E_OK;
    }
    if (out && capacity <= 0)
        return BTK_E_INVALID_ARG;
    Sink<Unit> sink(out, capacity, 0);
    auto flush = [&](const char16_t* run, const char16_t* end) {
        return FlushEucRun(sink, run, end, &ctx->status);
    };
    // EUC wide text has no euro bytes to look for, hence the two zeros.
    Walk(sink, in, DecodeTextEnd(in, in_length), 0, 0, flush);
    return sink.Finish(length);
}

} // namespace

int32_t btk_legacy_to_utf8_dup(char** result, int32_t* length, const char* in, int32_t in_length,
                               btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2) {
    return LegacyDup(result, length, in, in_length, ctx, euro1, euro2);
}

int32_t btk_legacy_to_wcs_dup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                              btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2) {
    return LegacyDup(result, length, in, in_length, ctx, euro1, euro2);
}

int32_t btk_euc_to_wcs_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length,
                           btkEucDecodeContext* ctx) {
    if (result == nullptr)
        return EucBuffer<char16_t>(nullptr, 0, length, in, in_length, ctx);
    *result = nullptr;
    if (length)
        *length = 0;
    if (in == nullptr)
        return BTK_E_OK;
    btkWChunkBuffer chunks;
    Sink<char16_t> sink(&chunks);
    auto flush = [&](const char16_t* run, const char16_t* end) {
        return FlushEucRun(sink, run, end, &ctx->status);
    };
    // Empty input needs no test of its own here: the text end equals its start, so the walk writes
    // nothing.
    Walk(sink, in, DecodeTextEnd(in, in_length), 0, 0, flush);
    return sink.FinishAlloc(result, length);
}

int32_t btk_legacy_to_utf8(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                           btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2) {
    return LegacyBuffer(out, capacity, length, in, in_length, ctx, euro1, euro2);
}

int32_t btk_legacy_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                          btkDecodeContext* ctx, uint8_t euro1, uint8_t euro2) {
    return LegacyBuffer(out, capacity, length, in, in_length, ctx, euro1, euro2);
}

int32_t btk_euc_to_utf8(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                        btkEucDecodeContext* ctx) {
    return EucBuffer(out, capacity, length, in, in_length, ctx);
}

int32_t btk_euc_to_wcs(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                       int32_t in_length, btkEucDecodeContext* ctx) {
    return EucBuffer(out, capacity, length, in, in_length, ctx);
}
