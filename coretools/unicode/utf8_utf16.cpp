/*
 * Converts text between UTF-8 and UTF-16 into a caller's buffer, into a newly built string, or as
 * a bare count. Two steps alternate: a run converts ordinary text and stops at a 0x01, a full
 * target or an invalid sequence with its pointers exactly there, then the caller deals with that
 * one spot and starts the next run. Runs use AVX2 blocks, SSE2 loops or scalar code; the vector
 * code takes what it can prove simple and leaves the verdict on the rest to the scalar code. The
 * helpers at the end handle single characters and byte order marks.
 */
#include "coretools/unicode/utf8_utf16.h"

#include "basictk/asyncore/srchelpers/wchunk_buffer.h"
#include "basictk/baselib/streamsrc/convbuffer.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/detail/utf8_loop.h"
#include "coretools/unicode/escapes.h"
#include "coretools/unicode/utf_primitives.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace {

// Both values are non-negative because the engine's failure codes are negative; the counting loops
// rely on this when they test r < 0.
enum : int32_t { kDone = 0, kAtEscape = 1 };

// Read once at the start of a run. Relaxed order is enough, since the flag only picks a loop and
// guards no other data.
std::atomic<bool> g_without_blocks{false};

// The text ends at the first NUL even when a length is given; a negative length means that only
// the NUL ends it.
const uint8_t* BytesEnd(const uint8_t* s, int32_t len) {
    if (len < 0)
        return s + std::strlen(reinterpret_cast<const char*>(s));
    const void* nul = std::memchr(s, 0, static_cast<size_t>(len));
    return nul ? static_cast<const uint8_t*>(nul) : s + len;
}

const char16_t* WideEnd(const char16_t* s, int32_t len) {
    const char16_t* p = s;
    // With no length this goes unit by unit: a 16-byte load could reach past the terminator into
    // memory that is not the caller's.
    if (len < 0) {
        while (*p)
            ++p;
        return p;
    }
    const char16_t* e = s + len;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (e - p >= 8) {
        const int nul =
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero));
        // The mask has two bits per unit, so the bit index is halved: a NUL in lane 3 sets bits 6
        // and 7, and 6 / 2 = 3.
        if (nul != 0)
            return p + __builtin_ctz(static_cast<unsigned>(nul)) / 2;
        p += 8;
    }
#endif
    while (p < e && *p)
        ++p;
    return p;
}

#if defined(__SSE2__)
// Byte shuffles that gather the 16-bit lanes whose bit is set in an 8-bit mask to the front.
struct LaneGather {
    alignas(16) uint8_t control[256][16];
    uint8_t count[256];
};

// Mask 0x05 selects lanes 0 and 2: the control starts 0, 1, 4, 5 and the count is 2. The remaining
// control bytes are 0x80, which the shuffle turns into zero bytes.
constexpr LaneGather MakeLaneGather() {
    LaneGather g{};
    for (int mask = 0; mask < 256; ++mask) {
        int n = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if (mask & (1 << lane)) {
                g.control[mask][2 * n] = uint8_t(2 * lane);
                g.control[mask][2 * n + 1] = uint8_t(2 * lane + 1);
                ++n;
            }
        }
        for (int at = 2 * n; at < 16; ++at)
            g.control[mask][at] = 0x80;
        g.count[mask] = uint8_t(n);
    }
    return g;
}

// Being constexpr, the table is ready before any static constructor runs, which matters because
// those may convert text too.
constexpr LaneGather kLaneGather = MakeLaneGather();

bool HasAvx2() {
    // Texts may be converted by static constructors, before the library's CPU check has run.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// The units of 16 places: each decoded as if a character started there, from its byte and the
// two after it (places at continuation bytes are dropped by the gather).
__attribute__((target("avx2"))) inline __m256i UnitsOfPlaces(const uint8_t* at) {
    // Reads 18 bytes from at. Each of the 16 lanes is computed as a one-, two- and three-byte
    // character, and the blends pick by the first byte: above 0xBF two, above 0xDF three. For E2
    // 82 AC the 16-bit shift by 12 drops the E and leaves 0x2000, then 0x80 and 0x2C join to
    // 0x20AC.
    const __m256i b0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    const __m256i b1 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)));
    const __m256i b2 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2)));
    const __m256i low6 = _mm256_set1_epi16(0x3F);
    const __m256i t1 = _mm256_and_si256(b1, low6);
    const __m256i two =
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6), t1);
    const __m256i three = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi16(b0, 12), _mm256_slli_epi16(t1, 6)), _mm256_and_si256(b2, low6));
    const __m256i one_or_two = _mm256_blendv_epi8(b0, two, _mm256_cmpgt_epi16(b0, _mm256_set1_epi16(0xBF)));
    return _mm256_blendv_epi8(one_or_two, three, _mm256_cmpgt_epi16(b0, _mm256_set1_epi16(0xDF)));
}

// Gathers the places of `units` whose bits are set in `starts` (16 bits) to d; returns their end.
__attribute__((target("avx2"))) inline char16_t* GatherPlaces(__m256i units, unsigned starts, char16_t* d) {
    const unsigned first = starts & 0xFF;
    const unsigned second = (starts >> 8) & 0xFF;
    const __m256i control = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kLaneGather.control[first]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneGather.control[second])), 1);
    const __m256i gathered = _mm256_shuffle_epi8(units, control);
    // Both stores write eight full units whatever the counts. The second starts where the first
    // one's useful units end and overwrites its leftovers, so the caller must provide room beyond
    // the units it gains.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(gathered));
    d += kLaneGather.count[first];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_extracti128_si256(gathered, 1));
    return d + kLaneGather.count[second];
}

// The places of bytes below `limit`, the bytes taken as signed.
__attribute__((target("avx2"))) inline uint32_t BytesBelow(__m256i v, char limit) {
    return uint32_t(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(limit), v)));
}

// Converts 32 bytes at a time while they hold only ASCII (no 0x01) and valid two- and three-byte
// sequences: a block of mixed text takes the characters that start in its first 30 bytes, each
// decoded in its place, with no branch per character. Stops, at a character boundary, before the
// first block with anything else (an escape, a four-byte or invalid sequence), less than 34 bytes
// from the end or with less than 32 units of room.
__attribute__((target("avx2"))) void Utf8ToUtf16Blocks(const uint8_t*& from, const uint8_t* e, char16_t*& to,
                                                       char16_t* de) {
    // Locals, since the vector stores may alias the caller's pointers.
    const uint8_t* s = from;
    char16_t* d = to;
    const __m256i one = _mm256_set1_epi8(1);
    // 34 bytes because the second UnitsOfPlaces call loads 16 bytes from s + 18. 32 units cover
    // the ASCII case, and also the gathers: the last store starts at most 24 units in and writes
    // eight.
    while (e - s >= 34 && de - d >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const uint32_t high = uint32_t(_mm256_movemask_epi8(v));
        const uint32_t escape = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, one)));
        if ((high | escape) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                                _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 16),
                                _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
            s += 32;
            d += 32;
            continue;
        }
        // Signed bytes: 0x80-0xBF are -128..-65, 0xC0-0xDF -64..-33, 0xE0-0xEF -32..-17.
        const uint32_t cont = BytesBelow(v, -64);
        // Bytes C0 to FF. The next mask keeps those from E0 up, which announce a second
        // continuation byte.
        const uint32_t lead = high & ~cont;
        const uint32_t lead3 = high & ~BytesBelow(v, -32);
        // C0 and C1 (overlong), F0-FF (four bytes or none) and the escape go the long way.
        const uint32_t refused = (lead & BytesBelow(v, -62)) | (high & ~BytesBelow(v, -16)) | escape;
        // Marks where continuation bytes must be: a lead at bit 0 wants bit 1, a three-byte lead
        // also bit 2. Comparing this with cont catches missing and stray continuation bytes at
        // once. Bits shifted out at the top belong to characters starting at byte 30 or 31, which
        // this round does not take.
        const uint32_t expected = lead << 1 | lead3 << 2;
        // E0 needs a second byte from A0 (else overlong), ED one below A0 (else a surrogate).
        const uint32_t from_a0 = ~BytesBelow(v, -96);
        const uint32_t e0 =
            uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(char(0xE0)))));
        const uint32_t ed =
            uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(char(0xED)))));
        // from_a0 is also set for ASCII and lead bytes, so the E0 and ED tests mean something only
        // together with cont == expected, which ensures that a continuation byte follows. On
        // refusal nothing of the block has been written and s still stands at its start.
        if (refused != 0 || cont != expected || ((e0 << 1) & ~from_a0) != 0 || ((ed << 1) & from_a0) != 0)
            break;
        // A start is any byte that is not a continuation byte. Only the first 30 count, because a
        // three-byte character starting at byte 29 is the last one sure to end inside the block.
        const uint32_t starts = ~cont & 0x3FFFFFFFu;
        d = GatherPlaces(UnitsOfPlaces(s), starts & 0xFFFF, d);
        d = GatherPlaces(UnitsOfPlaces(s + 16), starts >> 16, d);
        // The block ends before the first character that starts at byte 30 or later.
        const uint32_t cont30 = (cont >> 30) & 1;
        // Steps over the tail of a character begun before byte 30. One starting at 29 has its tail
        // at 30 and 31 and gives 32; one starting at 28 gives 31. A continuation byte at 31 alone
        // belongs to a character starting at 30, so the step stays 30 and that character is read
        // again.
        s += 30 + cont30 + (cont30 & (cont >> 31));
    }
    from = s;
    to = d;
}
#endif

// UTF-8 to UTF-16 of ordinary text, stopping at a 0x01 (kAtEscape), at a character that does not fit
// (-7) or at an invalid sequence (-42). Without W only n counts the units.
template <bool W>
int32_t Utf8ToUtf16Run(const uint8_t*& s, const uint8_t* e, char16_t*& d, char16_t* de, int64_t& n) {
#if defined(__SSE2__)
    // The choice is fixed for the whole run. Counting never uses vectors, as both vector branches
    // need W.
    const bool blocks = W && HasAvx2() && !g_without_blocks.load(std::memory_order_relaxed);
#else
    const bool blocks = false;
#endif
    // With blocks, the characters after a block the block loop refused are taken one at a time up
    // to this place, past that block.
    const uint8_t* resume = s;
    while (s < e) {
#if defined(__SSE2__)
        if (W && blocks) {
            Utf8ToUtf16Blocks(s, e, d, de);
            // Since s is now below resume, the scalar loop takes at least one character before the
            // blocks are tried again. This guarantees progress even when too little input or room
            // is left for a block.
            resume = s + 16;
        } else if constexpr (W) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i one = _mm_set1_epi8(1);
            while (e - s >= 16 && de - d >= 16) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                // The mask takes the top bit of each byte, so non-ASCII bytes are marked by their
                // own value and 0x01 by the comparison.
                const int stop = _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, one)));
                // All 16 units are stored even when a byte stops the run: the room is there, and
                // the units past the stop are written again by what follows.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
                if (stop == 0) {
                    s += 16;
                    d += 16;
                    continue;
                }
                const int ascii = __builtin_ctz(static_cast<unsigned>(stop));
                s += ascii;
                d += ascii;
                // Valid two- and three-byte sequences are decoded here, four bytes read at once, and an
                // ASCII byte after them goes back to the vector; anything else is for the loop below.
                while (e - s >= 4 && d < de) {
                    uint32_t w;
                    std::memcpy(&w, s, sizeof w);
                    // The first byte sits in the low eight bits of w, so this one test checks for
                    // E0 to EF followed by two continuation bytes. With E2 82 AC the parts below
                    // are 0x2000, 0x80 and 0x2C, together 0x20AC.
                    if ((w & 0xC0C0F0u) == 0x8080E0u) {
                        const uint32_t unit =
                            ((w & 0x0Fu) << 12) | ((w & 0x3F00u) >> 2) | ((w >> 16) & 0x3Fu);
                        // Overlong forms and surrogates leave the loop with s unmoved, so the
                        // scalar code reports them. The unsigned subtraction wraps for values
                        // below 0xD800, which makes one comparison cover D800 to DFFF.
                        if (unit < 0x800 || unit - 0xD800 < 0x800)
                            break;
                        *d++ = char16_t(unit);
                        s += 3;
                    } else if ((w & 0xC0E0u) == 0x80C0u) {
                        const uint32_t unit = ((w & 0x1Fu) << 6) | ((w >> 8) & 0x3Fu);
                        if (unit < 0x80)
                            break;
                        *d++ = char16_t(unit);
                        s += 2;
                    } else {
                        break;
                    }
                }
                // Ordinary ASCII next means another vector round; otherwise the scalar loop takes
                // over, as the vector would stop at once.
                if (s >= e || *s >= 0x80 || *s == 0x01)
                    break;
            }
        }
#endif
        // One character at a time until two ASCII bytes in a row make the vector loop worth
        // trying again (trying it at every character of non-ASCII text costs more than converting),
        // or with blocks up to the place past the refused one.
        while (s < e) {
            if (blocks && s >= resume)
                break;
            const uint32_t b0 = *s;
            if (b0 < 0x80) {
                // s stays on the 0x01: the run cannot tell whether an escape starts here, and the
                // caller must move past it before calling again.
                if (b0 == 0x01)
                    return kAtEscape;
                if constexpr (W) {
                    if (d >= de)
                        return BTK_ENGINE_FULL;
                    *d++ = char16_t(b0);
                } else {
                    ++n;
                }
                ++s;
                if (W && !blocks && e - s >= 2 && (s[0] | s[1]) < 0x80)
                    break;
                continue;
            }
            // Three-byte sequences, most of East Asian text, decoded in place: both continuation
            // bytes, no overlong form, no surrogate.
            if ((b0 & 0xF0) == 0xE0 && e - s >= 3) {
                const uint32_t b1 = s[1];
                const uint32_t b2 = s[2];
                const uint32_t unit = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
                // A valid second byte leaves 0x80 and a valid third byte 0x20 after its shift, so
                // 0xA0 means both are continuation bytes. Sequences failing any of these tests go
                // to the full decoder below.
                if (((b1 & 0xC0) | ((b2 & 0xC0) >> 2)) == 0xA0 && unit >= 0x800 && unit - 0xD800 >= 0x800) {
                    if constexpr (W) {
                        if (d >= de)
                            return BTK_ENGINE_FULL;
                        *d++ = char16_t(unit);
                    } else {
                        ++n;
                    }
                    s += 3;
                    continue;
                }
            }
            uint32_t cp;
            // Decides everything the shortcuts left: two- and four-byte characters, cut sequences
            // at the end and invalid bytes.
            int32_t len = btk_utf8_decode(s, e, &cp);
            if (len < 0)
                return BTK_ENGINE_INVALID;
            if constexpr (W) {
                if (cp < 0x10000) {
                    if (d >= de)
                        return BTK_ENGINE_FULL;
                    *d++ = char16_t(cp);
                } else {
                    // A pair is written whole or not at all. With one unit left the run stops with
                    // s still at the character, so the caller can place it elsewhere.
                    if (de - d < 2)
                        return BTK_ENGINE_FULL;
                    // U+1F600 gives 0xF600 >> 10 = 0x3D, so D83D, then DE00. The low half needs no
                    // subtraction because 0x10000 has no bits in the lowest ten.
                    d[0] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                    d[1] = char16_t(0xDC00 + (cp & 0x3FF));
                    d += 2;
                }
            } else {
                n += cp < 0x10000 ? 1 : 2;
            }
            s += len;
        }
    }
    return kDone;
}

#if defined(__SSE2__)
// For 4 units of 1, 2 or 3 bytes (bit j of the low nibble: unit j is not ASCII; of the high
// nibble: unit j takes 3 bytes) the byte shuffle that packs their bytes, each unit's bytes first
// in its 32-bit lane, and the count of bytes packed.
struct ByteGather {
    alignas(16) uint8_t control[256][16];
    uint8_t count[256];
};

// For units of 1, 2, 3 and 1 bytes the index is 0x46 (bits 1 and 2 not ASCII, bit 2 of the high
// nibble three bytes), the control starts 0, 4, 5, 8, 9, 10, 12 and the count is 7. Four units
// need at most 12 bytes, so the bound of 16 never cuts.
constexpr ByteGather MakeByteGather() {
    ByteGather g{};
    for (int index = 0; index < 256; ++index) {
        int n = 0;
        for (int unit = 0; unit < 4; ++unit) {
            const int len = 1 + ((index >> unit) & 1) + ((index >> (4 + unit)) & 1);
            for (int b = 0; b < len && n < 16; ++b)
                g.control[index][n++] = uint8_t(4 * unit + b);
        }
        g.count[index] = uint8_t(n);
        for (int at = n; at < 16; ++at)
            g.control[index][at] = 0x80;
    }
    return g;
}

constexpr ByteGather kByteGather = MakeByteGather();

// Encodes 8 units of up to three bytes each (no surrogates, no escape marks) from s to d, which has
// room for 32 bytes; returns the end of the bytes written.
__attribute__((target("avx2"))) inline uint8_t* EncodeBmpBlock(const char16_t* s, uint8_t* d) {
    // Units are widened to 32 bits so that a lane can hold all three bytes of one.
    const __m256i u = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    const __m256i low6 = _mm256_set1_epi32(0x3F);
    const __m256i cont = _mm256_set1_epi32(0x80);
    // Each lane is built in all three forms and the blends choose by value. For U+20AC the parts
    // are E2, 82 and AC, and the lane becomes 0xAC82E2, which lies in memory as E2 82 AC. The
    // forms not chosen may hold nonsense.
    const __m256i last = _mm256_or_si256(_mm256_and_si256(u, low6), cont);
    const __m256i middle = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 6), low6), cont);
    const __m256i two = _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0xC0)),
                                        _mm256_slli_epi32(last, 8));
    const __m256i three =
        _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 12), _mm256_set1_epi32(0xE0)),
                        _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(last, 16)));
    const __m256i wide = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7F));
    const __m256i widest = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7FF));
    const __m256i bytes = _mm256_blendv_epi8(_mm256_blendv_epi8(u, two, wide), three, widest);
    const unsigned m1 = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(wide)));
    const unsigned m2 = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(widest)));
    // Lanes 0 to 3 index the table for the first half, lanes 4 to 7 for the second: not-ASCII bits
    // go to the low nibble and three-byte bits to the high one.
    const unsigned first = (m1 & 0xF) | ((m2 & 0xF) << 4);
    const unsigned second = (m1 >> 4) | (m2 & 0xF0);
    const __m256i control = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByteGather.control[first]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kByteGather.control[second])), 1);
    const __m256i packed = _mm256_shuffle_epi8(bytes, control);
    // Each store writes 16 bytes. The first half uses at most 12 of them, so the two together
    // reach no further than 28, within the 32 the caller checked.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
    d += kByteGather.count[first];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_extracti128_si256(packed, 1));
    return d + kByteGather.count[second];
}

// Converts blocks of 8 units while they hold no escape mark and no surrogate and the room lasts;
// stops at the first block that does not qualify.
__attribute__((target("avx2"))) void Utf16ToUtf8Blocks(const char16_t*& s, const char16_t* e, uint8_t*& d,
                                                        uint8_t* de) {
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i surrogate_bits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    // Checked once for both forms of block: ASCII stores 16 bytes at most, the general encoder up
    // to 28.
    while (e - s >= 8 && de - d >= 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (e - s >= 16) {
            // Two blocks of ASCII at once, the common case of ASCII-heavy text.
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8));
            if (_mm_testz_si128(_mm_or_si128(v, w), high) &&
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, one), _mm_cmpeq_epi16(w, one))) == 0) {
                // Saturating to bytes changes nothing here, as the test has shown each unit to be
                // below 0x80.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, w));
                s += 16;
                d += 16;
                continue;
            }
        }
        const __m128i marks = _mm_cmpeq_epi16(v, one);
        if (_mm_testz_si128(v, high)) {
            if (_mm_movemask_epi8(marks) != 0)
                return;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
            s += 8;
            d += 8;
            continue;
        }
        // The mask 0xF800 leaves 0xD800 for exactly D800 to DFFF. Surrogates are left to the
        // scalar code because a pair can straddle two blocks and its halves must be checked
        // against each other.
        const __m128i bad = _mm_or_si128(marks, _mm_cmpeq_epi16(_mm_and_si128(v, surrogate_bits), surrogate));
        if (_mm_movemask_epi8(bad) != 0)
            return;
        d = EncodeBmpBlock(s, d);
        s += 8;
    }
}
#endif

// UTF-16 to UTF-8 of ordinary text, with the same results.
template <bool W>
int32_t Utf16ToUtf8Run(const char16_t*& s, const char16_t* e, uint8_t*& d, uint8_t* de, int64_t& n) {
#if defined(__SSE2__)
    const bool blocks = W && HasAvx2() && !g_without_blocks.load(std::memory_order_relaxed);
#else
    const bool blocks = false;
#endif
    while (s < e) {
#if defined(__SSE2__)
        if (W && blocks) {
            // A block the loop refused is taken a character at a time below, then blocks again.
            Utf16ToUtf8Blocks(s, e, d, de);
            if (s >= e)
                break;
        } else if constexpr (W) {
            const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
            const __m128i zero = _mm_setzero_si128();
            const __m128i one = _mm_set1_epi16(1);
            while (e - s >= 8 && de - d >= 8) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                // A unit is bad when it is 0x01 or has a bit above the low seven; the exclusive-or
                // with all ones inverts the is-ASCII comparison.
                __m128i bad = _mm_or_si128(
                    _mm_cmpeq_epi16(v, one),
                    _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero), _mm_set1_epi16(-1)));
                if (_mm_movemask_epi8(bad) != 0)
                    break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
                s += 8;
                d += 8;
            }
            if (s >= e)
                break;
        }
#endif
        uint32_t u = *s;
        if (u < 0x80) {
            if (u == 0x01)
                return kAtEscape;
            if constexpr (W) {
                if (d >= de)
                    return BTK_ENGINE_FULL;
                *d++ = uint8_t(u);
            } else {
                ++n;
            }
            ++s;
            continue;
        }
        if constexpr (W) {
            int32_t r = btk_utf16_char_to_utf8(s, int32_t(e - s), d, int32_t(de - d));
            if (r < 0)
                return r;
            d += r;
            // Four bytes come only from a surrogate pair, so the result's length also tells how
            // many units were taken.
            s += r == 4 ? 2 : 1;
        } else {
            if (btk_is_surrogate(u)) {
                // The counting form has to check the pairing itself, since it does not call the
                // encoder: a high half must be followed by a low half before the end.
                if (!btk_is_high_surrogate(u) || e - s < 2 || !btk_is_low_surrogate(s[1]))
                    return BTK_ENGINE_INVALID;
                n += 4;
                s += 2;
            } else {
                n += u < 0x800 ? 2 : 3;
                ++s;
            }
        }
    }
    return kDone;
}

// The symbol escape at s in the narrow form (0 when none), its UTF-16 units in units.
int32_t NarrowEscape(const uint8_t* s, const uint8_t* e, bool raw, char16_t* units, int32_t* count) {
    // The return value counts narrow bytes and count counts units; they differ when, without raw,
    // a C2 pair becomes one unit. C2 A9 is two bytes but the single unit 0x00A9. In raw form each
    // byte is a unit.
    int32_t len = raw ? btk_symbol_escape_bytes(s, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr)
                      : btk_symbol_escape_utf8(s, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr);
    if (len == 0)
        return 0;
    int32_t k = 0;
    for (int32_t i = 0; i < len; ++i) {
        if (!raw && s[i] == 0xC2) {
            units[k++] = s[i + 1];
            ++i;
        } else {
            units[k++] = s[i];
        }
    }
    *count = k;
    return len;
}

// The symbol escape at s in UTF-16 (0 when none): its narrow bytes and each character's start.
int32_t WideEscape(const char16_t* s, const char16_t* e, bool raw, uint8_t* bytes, int32_t* count,
                   int32_t* starts) {
    // A unit of 0x80 or more takes two bytes unless raw. With two ASCII units and then 0xA9,
    // starts is 0, 1, 2, 4. The extra entry after the last unit is the total, so that a
    // character's end can be read as the start of the next.
    int32_t len = btk_symbol_escape_wide(s, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr);
    if (len == 0)
        return 0;
    int32_t k = 0;
    for (int32_t i = 0; i < len; ++i) {
        starts[i] = k;
        uint32_t u = s[i];
        if (u >= 0x80 && !raw) {
            bytes[k++] = 0xC2;
            bytes[k++] = uint8_t(u);
        } else {
            bytes[k++] = uint8_t(u);
        }
    }
    starts[len] = k;
    *count = k;
    return len;
}

// Runs the same alternation as the writing loop but only adds up. It works on its own copy of s,
// so the caller's position stays put. At an invalid sequence it returns the count so far with the
// flag set.
int64_t CountNarrowToWide(const uint8_t* s, const uint8_t* e, bool raw, bool* invalid) {
    int64_t n = 0;
    char16_t* none = nullptr;
    *invalid = false;
    for (;;) {
        int32_t r = Utf8ToUtf16Run<false>(s, e, none, none, n);
        if (r == kDone)
            return n;
        if (r < 0) {
            *invalid = true;
            return n;
        }
        char16_t units[BTK_SYMBOL_ESCAPE_MAX + 2];
        int32_t count = 0;
        int32_t len = NarrowEscape(s, e, raw, units, &count);
        if (len) {
            n += count;
            s += len;
        } else {
            // A 0x01 that opens no escape counts as one ordinary unit and must be stepped over, or
            // the next run would stop at it again.
            ++n;
            ++s;
        }
    }
}

// The same for bytes. Its count must agree with what WideToNarrow writes, so a change to the
// escape handling belongs in both.
int64_t CountWideToNarrow(const char16_t* s, const char16_t* e, bool raw, bool* invalid) {
    int64_t n = 0;
    uint8_t* none = nullptr;
    *invalid = false;
    for (;;) {
        int32_t r = Utf16ToUtf8Run<false>(s, e, none, none, n);
        if (r == kDone)
            return n;
        if (r < 0) {
            *invalid = true;
            return n;
        }
        uint8_t bytes[2 * BTK_SYMBOL_ESCAPE_MAX + 2];
        int32_t starts[BTK_SYMBOL_ESCAPE_MAX + 3];
        int32_t count = 0;
        int32_t len = WideEscape(s, e, raw, bytes, &count, starts);
        if (len) {
            n += count;
            s += len;
        } else {
            ++n;
            ++s;
        }
    }
}

int32_t SetLength(int32_t* length, int64_t n) {
    if (length)
        *length = static_cast<int32_t>(n);
    return 0;
}

int32_t NarrowToWide(char16_t* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                     uint32_t flags) {
    bool no_term = flags & BTK_CONV_NO_TERMINATOR;
    bool raw = flags & BTK_CONV_RAW_ESCAPES;
    // Set first so that the early returns leave a defined length.
    SetLength(length, 0);
    const auto* s = reinterpret_cast<const uint8_t*>(in);
    const uint8_t* e = (in && in_length != 0) ? BytesEnd(s, in_length) : s;
    if (s == e) {
        if (out && capacity > 0 && !no_term)
            *out = 0;
        return BTK_E_OK;
    }
    // No output means counting; the capacity is ignored and the terminator is not included in the
    // length.
    if (out == nullptr) {
        bool invalid;
        SetLength(length, CountNarrowToWide(s, e, raw, &invalid));
        return invalid ? BTK_E_INVALID_CHAR_SEQUENCE : BTK_E_OK;
    }
    if (capacity <= 0)
        return BTK_E_INVALID_ARG;
    char16_t* d = out;
    // One unit is kept back for the terminator, so the final store at d always has room, also
    // after an error.
    char16_t* de = out + capacity - (no_term ? 0 : 1);
    int32_t status = BTK_E_OK;
    int64_t dummy = 0;
    for (;;) {
        int32_t r = Utf8ToUtf16Run<true>(s, e, d, de, dummy);
        if (r == kDone)
            break;
        if (r == BTK_ENGINE_INVALID) {
            status = BTK_E_INVALID_CHAR_SEQUENCE;
            break;
        }
        if (r == BTK_ENGINE_FULL) {
            status = BTK_E_BUFFER_OVERFLOW;
            break;
        }
        char16_t units[BTK_SYMBOL_ESCAPE_MAX + 2];
        int32_t count = 0;
        int32_t len = NarrowEscape(s, e, raw, units, &count);
        // The 0x01 opens no escape, so it is copied as a character of its own; without this the
        // loop would never get past it.
        if (len == 0) {
            units[0] = 0x01;
            count = 1;
            len = 1;
        }
        if (count <= de - d) {
            std::memcpy(d, units, sizeof(char16_t) * size_t(count));
            d += count;
            s += len;
            continue;
        }
        // When counting on overflow, nothing of the escape is written and s stays at its start, so
        // the count below includes it exactly once. Otherwise the room left may take a shortened
        // copy.
        if (!(flags & BTK_CONV_COUNT_ON_OVERFLOW) && len > 1) {
            int32_t written = 0;
            btk_escape_chunk_copy(d, int32_t(de - d), &written, units, count);
            d += written;
        }
        status = BTK_E_BUFFER_OVERFLOW;
        break;
    }
    int64_t n = d - out;
    // The length becomes what was written plus what the rest would need. "abcdef" with capacity 4
    // writes three units and the terminator, counts three more and reports 6. If the rest holds an
    // invalid sequence the count ends there, and the status stays overflow.
    if (status == BTK_E_BUFFER_OVERFLOW && (flags & BTK_CONV_COUNT_ON_OVERFLOW)) {
        bool invalid;
        n += CountNarrowToWide(s, e, raw, &invalid);
    }
    if (!no_term)
        *d = 0;
    SetLength(length, n);
    return status;
}

int32_t WideToNarrow(char* out, int32_t capacity, int32_t* length, const char16_t* in, int32_t in_length,
                     uint32_t flags) {
    bool no_term = flags & BTK_CONV_NO_TERMINATOR;
    bool raw = flags & BTK_CONV_RAW_ESCAPES;
    SetLength(length, 0);
    const char16_t* s = in;
    const char16_t* e = (in && in_length != 0) ? WideEnd(s, in_length) : s;
    if (s == e) {
        if (out && capacity > 0 && !no_term)
            *out = 0;
        return BTK_E_OK;
    }
    if (out == nullptr) {
        bool invalid;
        SetLength(length, CountWideToNarrow(s, e, raw, &invalid));
        return invalid ? BTK_E_INVALID_CHAR_SEQUENCE : BTK_E_OK;
    }
    if (capacity <= 0)
        return BTK_E_INVALID_ARG;
    auto* o = reinterpret_cast<uint8_t*>(out);
    uint8_t* d = o;
    // One byte is kept back for the terminator, as in the other direction.
    uint8_t* de = o + capacity - (no_term ? 0 : 1);
    int32_t status = BTK_E_OK;
    int64_t dummy = 0;
    for (;;) {
        int32_t r = Utf16ToUtf8Run<true>(s, e, d, de, dummy);
        if (r == kDone)
            break;
        if (r == BTK_ENGINE_INVALID) {
            status = BTK_E_INVALID_CHAR_SEQUENCE;
            break;
        }
        if (r == BTK_ENGINE_FULL) {
            status = BTK_E_BUFFER_OVERFLOW;
            break;
        }
        uint8_t bytes[2 * BTK_SYMBOL_ESCAPE_MAX + 2];
        int32_t starts[BTK_SYMBOL_ESCAPE_MAX + 3];
        int32_t count = 0;
        int32_t len = WideEscape(s, e, raw, bytes, &count, starts);
        if (len == 0) {
            bytes[0] = 0x01;
            count = 1;
            len = 1;
        }
        if (count <= de - d) {
            std::memcpy(d, bytes, size_t(count));
            d += count;
            s += len;
            continue;
        }
        if (!(flags & BTK_CONV_COUNT_ON_OVERFLOW) && len > 1) {
            // Keep the whole characters that fit and close the escape early on the last of them.
            int32_t room = int32_t(de - d);
            int32_t chars = 0;
            // Finds how many characters fit whole, by the start of the one after each.
            while (chars + 1 <= len && starts[chars + 1] <= room)
                ++chars;
            int32_t written = starts[chars];
            // The last character that fits gives its place to the closing 0x02. With one-byte
            // characters and room for 5, four are copied and 0x02 is the fifth. If fewer than 4
            // bytes fit, nothing of the escape is written.
            if (written >= 4) {
                std::memcpy(d, bytes, size_t(starts[chars - 1]));
                d += starts[chars - 1];
                *d++ = 0x02;
            }
        }
        status = BTK_E_BUFFER_OVERFLOW;
        break;
    }
    int64_t n = d - o;
    if (status == BTK_E_BUFFER_OVERFLOW && (flags & BTK_CONV_COUNT_ON_OVERFLOW)) {
        bool invalid;
        n += CountWideToNarrow(s, e, raw, &invalid);
    }
    if (!no_term)
        *d = 0;
    SetLength(length, n);
    return status;
}

// Writes units into the chunk buffer, moving on at a full chunk; false when no chunk could be had.
template <class Buffer, class Unit>
bool ChunkPut(Buffer& buffer, Unit*& d, Unit*& de, const Unit* units, int32_t count) {
    return btk_escape_chunk_copy(buffer, d, de, units, count);
}

int32_t ChunkFailure(bool at_last) {
    // Failing in the last chunk means the result has reached the buffer's limit; failing earlier
    // means that a new chunk could not be allocated.
    return at_last ? BTK_E_BUFFER_OVERFLOW : BTK_E_NO_MEMORY;
}

int32_t NarrowToWideDup(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                        uint32_t flags) {
    if (result == nullptr)
        return NarrowToWide(nullptr, 0, length, in, in_length, 0);
    *result = nullptr;
    SetLength(length, 0);
    if (in == nullptr)
        return BTK_E_OK;
    bool raw = flags & BTK_CONV_RAW_ESCAPES;
    const auto* s = reinterpret_cast<const uint8_t*>(in);
    const uint8_t* e = in_length != 0 ? BytesEnd(s, in_length) : s;
    // Runs write straight into the current chunk between d and de. A character or escape that does
    // not fit is built in units and handed to ChunkPut, which may move d and de to a new chunk.
    btkWChunkBuffer buffer;
    char16_t* d = buffer.Start();
    char16_t* de = buffer.End();
    int32_t status = BTK_E_OK;
    int64_t dummy = 0;
    while (status == BTK_E_OK) {
        int32_t r = Utf8ToUtf16Run<true>(s, e, d, de, dummy);
        if (r == kDone)
            break;
        if (r == BTK_ENGINE_INVALID) {
            status = BTK_E_INVALID_CHAR_SEQUENCE;
            break;
        }
        char16_t units[BTK_SYMBOL_ESCAPE_MAX + 2];
        int32_t count = 0;
        int32_t len;
        if (r == BTK_ENGINE_FULL) {
            uint32_t cp = 0;
            // The run reports a full target only after it has decoded the character, so s is at a
            // valid one and this decode cannot fail.
            len = btk_utf8_decode(s, e, &cp);
            count = btk_cp_append_utf16(cp, units, 2);
        } else {
            len = NarrowEscape(s, e, raw, units, &count);
            if (len == 0) {
                units[0] = 0x01;
                count = 1;
                len = 1;
            }
        }
        // A failure sets the status and the loop condition ends the work.
        if (!ChunkPut(buffer, d, de, units, count))
            status = ChunkFailure(buffer.AtLastChunk());
        s += len;
    }
    bool failed = false;
    *result = buffer.Detach(length, buffer.Start(), d, &failed, 0);
    // A failure to build the result replaces the earlier status. After an invalid sequence the
    // text before it is still handed over, so the caller has to look at the status, not only at
    // the pointer.
    if (failed)
        return BTK_E_NO_MEMORY;
    return status;
}

int32_t WideToNarrowDup(char** result, int32_t* length, const char16_t* in, int32_t in_length) {
    if (result == nullptr)
        return WideToNarrow(nullptr, 0, length, in, in_length, 0);
    *result = nullptr;
    SetLength(length, 0);
    if (in == nullptr)
        return BTK_E_OK;
    const char16_t* s = in;
    const char16_t* e = in_length != 0 ? WideEnd(s, in_length) : s;
    btkConvBuffer buffer;
    auto* d = reinterpret_cast<uint8_t*>(buffer.Start());
    auto* de = reinterpret_cast<uint8_t*>(buffer.End());
    int32_t status = BTK_E_OK;
    int64_t dummy = 0;
    while (status == BTK_E_OK) {
        int32_t r = Utf16ToUtf8Run<true>(s, e, d, de, dummy);
        if (r == kDone)
            break;
        if (r == BTK_ENGINE_INVALID) {
            status = BTK_E_INVALID_CHAR_SEQUENCE;
            break;
        }
        uint8_t bytes[2 * BTK_SYMBOL_ESCAPE_MAX + 2];
        int32_t count = 0;
        int32_t len;
        if (r == BTK_ENGINE_FULL) {
            // One character needs at most four bytes, so it is encoded aside and then put through
            // the buffer. Four bytes mean that a pair was taken.
            count = btk_utf16_char_to_utf8(s, int32_t(e - s), bytes, 4);
            len = count == 4 ? 2 : 1;
        } else {
            int32_t starts[BTK_SYMBOL_ESCAPE_MAX + 3];
            len = WideEscape(s, e, false, bytes, &count, starts);
            if (len == 0) {
                bytes[0] = 0x01;
                count = 1;
                len = 1;
            }
        }
        // The run works on unsigned bytes and the buffer on char. Both pointers are copied out and
        // back because the put may have switched to another chunk.
        char* cd = reinterpret_cast<char*>(d);
        char* cde = reinterpret_cast<char*>(de);
        if (!ChunkPut(buffer, cd, cde, reinterpret_cast<const char*>(bytes), count))
            status = ChunkFailure(buffer.AtLastChunk());
        d = reinterpret_cast<uint8_t*>(cd);
        de = reinterpret_cast<uint8_t*>(cde);
        s += len;
    }
    bool failed = false;
    *result = buffer.TakeString(length, reinterpret_cast<char*>(d), reinterpret_cast<char*>(de), &failed, 0);
    if (failed)
        return BTK_E_NO_MEMORY;
    return status;
}

int ErrnoOf(int32_t status) {
    switch (status) {
    case BTK_E_OK:
        return 0;
    case BTK_E_NO_MEMORY:
        return ENOMEM;
    case BTK_E_BUFFER_OVERFLOW:
        return E2BIG;
    // Anything not named above, the invalid sequence included, becomes EILSEQ.
    default:
        return EILSEQ;
    }
}

} // namespace

bool btk_udetail::Utf8BlocksAvailable() {
#if defined(__SSE2__)
    return HasAvx2();
#else
    return false;
#endif
}

void btk_udetail::SetUtf8Loop(Utf8Loop loop) {
    // Affects runs in both directions that start after the store; a run already going keeps the
    // loop it chose.
    g_without_blocks.store(loop == Utf8Loop::WithoutBlocks, std::memory_order_relaxed);
}

int32_t btkStrMultibyteToWideLow(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                                 int32_t in_length) {
    // Flags of 0 mean a terminated result, two-byte forms inside escapes, and no count of the rest
    // on overflow.
    return NarrowToWide(out, capacity, length, in, in_length, 0);
}

int32_t btkStrMultibyteToWideEx(char16_t* out, int32_t capacity, int32_t* length, const char* in,
                                int32_t in_length, uint32_t flags) {
    return NarrowToWide(out, capacity, length, in, in_length, flags);
}

int32_t btkStrWideToMultibyte(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                              int32_t in_length) {
    return WideToNarrow(out, capacity, length, in, in_length, 0);
}

int32_t btkStrWideToMultibyteEx(char* out, int32_t capacity, int32_t* length, const char16_t* in,
                                int32_t in_length, uint32_t flags) {
    return WideToNarrow(out, capacity, length, in, in_length, flags);
}

int32_t btkStrMultibyteToWideDup(char16_t** result, int32_t* length, const char* in, int32_t in_length) {
    return NarrowToWideDup(result, length, in, in_length, 0);
}

int32_t btkStrMultibyteToWideDupEx(char16_t** result, int32_t* length, const char* in, int32_t in_length,
                                   uint32_t flags) {
    return NarrowToWideDup(result, length, in, in_length, flags);
}

int32_t btkStrWideToMultibyteDup(char** result, int32_t* length, const char16_t* in, int32_t in_length) {
    return WideToNarrowDup(result, length, in, in_length);
}

char16_t* btk_utf8_to_wide_dup(const char* in) {
    if (in == nullptr)
        return nullptr;
    char16_t* result = nullptr;
    int32_t status = NarrowToWideDup(&result, nullptr, in, -1, 0);
    // errno is written on success too, as 0, and tells whether the result is the whole text. A
    // null input returns earlier and leaves errno alone.
    errno = ErrnoOf(status);
    return result;
}

char* btk_wide_to_utf8_dup(const char16_t* in) {
    if (in == nullptr)
        return nullptr;
    char* result = nullptr;
    int32_t status = WideToNarrowDup(&result, nullptr, in, -1);
    errno = ErrnoOf(status);
    return result;
}

int32_t btk_wchar_to_utf8(char* out, int32_t capacity, const char16_t* in, int32_t count) {
    if (out == nullptr || in == nullptr || count == 0)
        return 0;
    // A NUL unit is written like other ASCII and gives 1. With no capacity even ASCII goes to the
    // encoder below.
    if (in[0] < 0x80 && capacity >= 1) {
        out[0] = char(in[0]);
        return 1;
    }
    int32_t r = btk_utf16_char_to_utf8(in, count, reinterpret_cast<uint8_t*>(out), capacity);
    if (r < 0) {
        errno = -r;
        return -1;
    }
    return r;
}

int32_t btk_cp_to_wide(char16_t* out, uint32_t cp, int32_t capacity) {
    if (out == nullptr)
        return 0;
    // Values below 0xD800 are neither surrogates nor in need of a pair, so they are stored
    // directly; the rest are left to btk_cp_append_utf16.
    if (cp < 0xD800 && capacity >= 1) {
        out[0] = char16_t(cp);
        return 1;
    }
    int32_t r = btk_cp_append_utf16(cp, out, capacity);
    if (r < 0) {
        errno = -r;
        return -1;
    }
    return r;
}

int32_t btk_utf8_to_cp(uint32_t* out, const char* in, int32_t length) {
    if (in == nullptr || length == 0 || *in == 0)
        return 0;
    const auto* s = reinterpret_cast<const uint8_t*>(in);
    if (s[0] < 0x80) {
        if (out)
            *out = s[0];
        return 1;
    }
    uint32_t cp = 0;
    // A negative length gives the decoder a window of four bytes, the longest a character can be.
    int32_t r = btk_utf8_decode(s, s + (length < 0 ? 4 : length), &cp);
    if (r < 0) {
        errno = -r;
        return -1;
    }
    if (out)
        *out = cp;
    return r;
}

// Returns the length of the mark, 0 when there is none, and then leaves code untouched. The codes
// are 1 for UTF-8, 2 and 3 for UTF-16 little and big endian, 4 and 5 for UTF-32 little and big
// endian.
int32_t btk_detect_bom(int32_t* code, const uint8_t* bytes, int32_t length) {
    if (bytes == nullptr || length < 2)
        return 0;
    int32_t found = 0, len = 0;
    if (length > 3 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF) {
        found = 5, len = 4;
    } else if (length > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        found = 1, len = 3;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        found = 3, len = 2;
    } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // The UTF-32 little-endian mark begins with the UTF-16 one, so the two bytes after it
        // decide. FF FE 00 00 is thus read as UTF-32, even if it was UTF-16 text starting with a
        // NUL.
        if (length > 3 && bytes[2] == 0 && bytes[3] == 0)
            found = 4, len = 4;
        else
            found = 2, len = 2;
    }
    if (found && code)
        *code = found;
    return len;
}

int32_t btk_write_bom(uint8_t* buffer, int32_t capacity, int32_t code) {
    // Indexed by the codes btk_detect_bom gives; entry 0 is a filler, as there is no code 0.
    static const uint8_t kMarks[6][4] = {{},           {0xEF, 0xBB, 0xBF}, {0xFF, 0xFE},
                                         {0xFE, 0xFF}, {0xFF, 0xFE, 0, 0}, {0, 0, 0xFE, 0xFF}};
    static const int32_t kLengths[6] = {0, 3, 2, 2, 4, 4};
    // The range of code is tested before it is used as an index. A mark that does not fit is not
    // written in part: the result is 0 and the buffer stays unchanged.
    if (buffer == nullptr || code < 1 || code > 5 || capacity < kLengths[code])
        return 0;
    std::memcpy(buffer, kMarks[code], size_t(kLengths[code]));
    return kLengths[code];
}
