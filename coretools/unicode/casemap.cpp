/*
 * Maps the case of UTF-8 and UTF-16 text through ICU and compares two texts without regard to
 * case. The mapping entry points go to MapBuffer, which fills the caller's buffer, or to MapDup,
 * which allocates; both walk the text, cut it at symbol escapes and hand the stretches between
 * them to MapRun. UTF-8 stretches are first turned into UTF-16, and the mapped units are encoded
 * again on their way into the sink. The sink carries the output and its status, so a walk ends
 * once the sink has stopped. The comparisons build no mapped copy: two cursors give out mapped
 * units until a difference or an end is met.
 */
#include "coretools/unicode/casemap.h"

#include "coretools/unicode/charclass.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/detail/sink.h"
#include "coretools/unicode/escapes.h"
#include "coretools/unicode/utf_primitives.h"

#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstring>
#include <string>

namespace {

using btk_udetail::Sink;

// Lower and Upper use ICU's full mappings, which depend on language and context and can change the
// length. The Simple kinds map one code point to one code point through SimpleMap and read no
// context.
enum class Mapping { Lower, Upper, SimpleLower, SimpleUpper };

// Finds the end of the input: the first NUL, or s + len if that comes sooner. A negative len means
// NUL-terminated. With len 5, the units 'a', 'b', 0, 'c', 'd' end after 2, so nothing behind an
// embedded NUL is mapped.
template <class Unit> const Unit* CaseTextEnd(const Unit* s, int32_t len) {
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

// Puts UTF-16 units in the sink's form; atomic puts them as one character.
bool PutWide(Sink<char16_t>& sink, const char16_t* u, int32_t n, bool atomic) {
    return atomic ? sink.Put(u, n) : sink.PutRun(u, n, btk_udetail::WideCharLen);
}
bool PutWide(Sink<char>& sink, const char16_t* u, int32_t n, bool atomic) {
    std::string bytes;
    // A unit of the basic plane takes at most 3 bytes, and a pair takes 4 bytes for its 2 units,
    // so 3 bytes a unit is enough.
    bytes.reserve(size_t(n) * 3);
    for (int32_t i = 0; i < n;) {
        uint8_t b[4];
        int32_t r = btk_utf16_char_to_utf8(u + i, n - i, b, 4);
        // A unit that can't be encoded, such as half of a pair, becomes U+FFFD, and just that one
        // unit is passed over.
        if (r < 0) {
            r = btk_cp_to_utf8(0xFFFD, b);
            ++i;
        } else {
            // Four bytes come only from a surrogate pair, so the length of the result tells how
            // many units were read.
            i += r == 4 ? 2 : 1;
        }
        bytes.append(reinterpret_cast<char*>(b), size_t(r));
    }
    return atomic ? sink.Put(bytes.data(), int32_t(bytes.size()))
                  : sink.PutRun(bytes.data(), int32_t(bytes.size()), btk_udetail::Utf8CharLen);
}

// Maps one code point to one code point. U+0130 (dotted capital I) and U+0131 (dotless small i)
// are taken as a pair of each other; ICU's simple mappings would send them to the ASCII letters
// 'i' and 'I', so a non-ASCII character would turn into an ASCII one.
uint32_t SimpleMap(uint32_t cp, bool upper) {
    if (cp < 0x80) {
        if (upper && cp >= 'a' && cp <= 'z')
            return cp - 0x20;
        if (!upper && cp >= 'A' && cp <= 'Z')
            return cp + 0x20;
        return cp;
    }
    if (cp == 0x130 || cp == 0x131)
        return upper ? 0x130 : 0x131;
    return uint32_t(upper ? u_toupper(UChar32(cp)) : u_tolower(UChar32(cp)));
}

// Maps a run of UTF-16 text and puts it; the run is the context of the full mappings.
template <class Unit>
bool MapRun(Sink<Unit>& sink, const char16_t* s, int32_t n, Mapping mapping, const btkCaseContext* ctx) {
    if (n == 0)
        return true;
    // The simple kinds go code point by code point and leave ctx unread, so no language rule can
    // apply to them.
    if (mapping == Mapping::SimpleLower || mapping == Mapping::SimpleUpper) {
        bool upper = mapping == Mapping::SimpleUpper;
        for (int32_t i = 0; i < n;) {
            uint32_t cp = s[i];
            int32_t len = 1;
            if (btk_is_high_surrogate(cp) && i + 1 < n && btk_is_low_surrogate(s[i + 1])) {
                // Joins the two halves: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
                len = 2;
            }
            char16_t out[2];
            int32_t k;
            // A whole pair was joined above, so a surrogate here stands alone. It is copied as it
            // is, since it has no case and is no code point to encode.
            if (btk_is_surrogate(cp)) {
                out[0] = char16_t(cp);
                k = 1;
            } else {
                k = btk_cp_append_utf16(SimpleMap(cp, upper), out, 2);
            }
            if (!PutWide(sink, out, k, true))
                return false;
            i += len;
        }
        return true;
    }
    // The 16 spare units leave room for mappings that grow, as German sharp s does when it becomes
    // "SS". A run that grows by more takes the second pass below.
    std::u16string mapped(size_t(n) + 16, u'\0');
    icu::Edits edits;
    UErrorCode err = U_ZERO_ERROR;
    auto run = [&](char16_t* dest, int32_t cap) {
        // Both must be reset for each pass: ICU does nothing when it is handed a failed status,
        // and the edits have to describe the pass whose text is used.
        err = U_ZERO_ERROR;
        edits.reset();
        if (mapping == Mapping::Lower)
            return icu::CaseMap::toLower(ctx->language, 0, s, n, dest, cap, &edits, err);
        return icu::CaseMap::toUpper(ctx->language, 0, s, n, dest, cap, &edits, err);
    };
    int32_t len = run(mapped.data(), int32_t(mapped.size()));
    // On overflow ICU still returns the full length needed, so the second pass has exactly the
    // room it asks for, plus one unit for a terminator.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        mapped.assign(size_t(len) + 1, u'\0');
        len = run(mapped.data(), int32_t(mapped.size()));
    }
    if (U_FAILURE(err)) {
        sink.Fail(btk_icu_status_to_status(err));
        return false;
    }
    // A quick way out when everything surely fits: 10 mapped units need at most 30 UTF-8 bytes.
    // For a UTF-16 sink the bound is three times too high, which merely picks the slower way below
    // a little earlier.
    if (sink.Room() >= int64_t(len) * 3)
        return PutWide(sink, mapped.data(), len, false);
    // Not all of it fits: put mapping by mapping, so a character's mapping is never cut.
    icu::Edits::Iterator it = edits.getFineIterator();
    UErrorCode e2 = U_ZERO_ERROR;
    // The fine iterator gives unchanged stretches as well as single changes. A change goes in as
    // one atomic piece, so "SS" made from one letter is put whole or not at all, while an
    // unchanged stretch may end between any two characters.
    while (it.next(e2)) {
        const char16_t* seg = mapped.data() + it.destinationIndex();
        if (!PutWide(sink, seg, it.newLength(), it.hasChange()))
            return false;
    }
    return true;
}

// The walk of UTF-16 text: runs mapped, symbol escapes copied.
void MapWide(Sink<char16_t>& sink, const char16_t* s, const char16_t* e, Mapping mapping,
             const btkCaseContext* ctx) {
    // run marks the start of the text not yet mapped. It is flushed just before an escape or at
    // the end, never earlier, because ICU needs the neighbours: a capital sigma becomes a final
    // sigma only at the end of a word. An escape therefore also ends the context.
    const char16_t* run = s;
    const char16_t* p = s;
    while (p < e && !sink.Stopped()) {
        if (*p == 0x01) {
            int32_t len = btk_symbol_escape_wide(p, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr);
            // A zero length means the 0x01 starts no escape; it then stays in the run like any
            // other character.
            if (len) {
                if (!MapRun(sink, run, int32_t(p - run), mapping, ctx))
                    return;
                // PutEscape takes 32-bit characters, so the units are widened first. The escape's
                // name is thus kept in its own case.
                uint32_t chars[BTK_SYMBOL_ESCAPE_MAX + 2];
                for (int32_t i = 0; i < len; ++i)
                    chars[i] = p[i];
                if (!sink.PutEscape(chars, len, false))
                    return;
                p += len;
                run = p;
                continue;
            }
        }
        ++p;
    }
    // The text after the last escape is still waiting here, or the whole text if it held none.
    if (!sink.Stopped())
        MapRun(sink, run, int32_t(p - run), mapping, ctx);
}

// A UTF-8 run: valid text is mapped through UTF-16; a byte that starts no valid sequence is copied.
bool MapUtf8Run(Sink<char>& sink, const uint8_t* s, const uint8_t* e, Mapping mapping,
                const btkCaseContext* ctx) {
    std::u16string wide;
    while (s < e) {
        wide.clear();
        // Collects valid characters up to the first bad byte and maps them in one go, so that the
        // context of the full mappings is as long as possible. The bad byte ends it.
        while (s < e) {
            uint32_t cp;
            int32_t len = btk_utf8_decode(s, e, &cp);
            if (len < 0)
                break;
            char16_t u[2];
            wide.append(u, size_t(btk_cp_append_utf16(cp, u, 2)));
            s += len;
        }
        if (!MapRun(sink, wide.data(), int32_t(wide.size()), mapping, ctx))
            return false;
        if (s < e) {
            // The bad byte is put unchanged and decoding starts again right behind it, so s moves
            // on in every round and the loop ends.
            if (!sink.Put(reinterpret_cast<const char*>(s), 1))
                return false;
            ++s;
        }
    }
    return true;
}

// The UTF-8 twin of MapWide: escapes are copied, and the stretches between them go to MapUtf8Run.
void MapUtf8(Sink<char>& sink, const uint8_t* s, const uint8_t* e, Mapping mapping,
             const btkCaseContext* ctx) {
    const uint8_t* run = s;
    const uint8_t* p = s;
    while (p < e && !sink.Stopped()) {
        if (*p == 0x01) {
            int32_t chars_n = 0;
            int32_t len = btk_symbol_escape_utf8(p, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, &chars_n);
            if (len) {
                if (!MapUtf8Run(sink, run, p, mapping, ctx))
                    return;
                uint32_t chars[BTK_SYMBOL_ESCAPE_MAX + 2];
                int32_t n = 0;
                // Turns the escape's bytes back into characters. U+0080 to U+00BF are written as
                // C2 followed by a byte equal to the code point, so C2 A1 gives A1 by dropping the
                // C2. This makes n smaller than len, while p below still moves by the bytes.
                for (int32_t i = 0; i < len; ++i)
                    chars[n++] = p[i] == 0xC2 ? p[++i] : p[i];
                if (!sink.PutEscape(chars, n, true))
                    return;
                p += len;
                run = p;
                continue;
            }
        }
        ++p;
    }
    if (!sink.Stopped())
        MapUtf8Run(sink, run, p, mapping, ctx);
}

// Maps into the caller's buffer. Null or empty input succeeds with length 0 and leaves an empty
// string, unless the flags ask for no terminator. A buffer without capacity is an error once there
// is text to map; a null out goes on to the sink.
template <class Unit>
int32_t MapBuffer(Unit* out, int32_t capacity, int32_t* length, const Unit* in, int32_t in_length,
                  btkCaseContext* ctx, uint32_t flags, Mapping mapping) {
    if (length)
        *length = 0;
    // The order counts: the length is tested before *in is read, so a zero-length input may point
    // at memory that must not be read.
    if (in == nullptr || in_length == 0 || *in == 0) {
        if (out && capacity > 0 && !(flags & BTK_CONV_NO_TERMINATOR))
            *out = 0;
        return BTK_E_OK;
    }
    if (out && capacity <= 0)
        return BTK_E_INVALID_ARG;
    Sink<Unit> sink(out, capacity, flags);
    const Unit* e = CaseTextEnd(in, in_length);
    if constexpr (sizeof(Unit) == 2)
        MapWide(sink, in, e, mapping, ctx);
    else
        MapUtf8(sink, reinterpret_cast<const uint8_t*>(in), reinterpret_cast<const uint8_t*>(e), mapping,
                ctx);
    return sink.Finish(length);
}

// Maps into newly allocated memory. Without a result pointer it turns into a MapBuffer call that
// has no buffer and yields just status and length. Null input succeeds and leaves *result null,
// whereas an empty text still goes through the sink.
template <class Unit>
int32_t MapDup(Unit** result, int32_t* length, const Unit* in, int32_t in_length, btkCaseContext* ctx,
               Mapping mapping) {
    if (result == nullptr)
        return MapBuffer<Unit>(nullptr, 0, length, in, in_length, ctx, 0, mapping);
    *result = nullptr;
    if (length)
        *length = 0;
    if (in == nullptr)
        return BTK_E_OK;
    // The length of the result isn't known beforehand, so the sink gathers chunks and FinishAlloc
    // makes the result from them.
    typename Sink<Unit>::Chunks chunks;
    Sink<Unit> sink(&chunks);
    const Unit* e = CaseTextEnd(in, in_length);
    if constexpr (sizeof(Unit) == 2)
        MapWide(sink, in, e, mapping, ctx);
    else
        MapUtf8(sink, reinterpret_cast<const uint8_t*>(in), reinterpret_cast<const uint8_t*>(e), mapping,
                ctx);
    return sink.FinishAlloc(result, length);
}

// Full folding can turn one character into several, so sharp s equals "ss". Simple, Lower and
// Upper give one code point for one, and there the two differ.
enum class Fold { Full, Simple, Lower, Upper };

// Yields the mapped UTF-16 units of a text, one character's mapping at a time.
struct WideCursor {
    // Kept so that CompareWide doesn't look at the unit before the first one.
    const char16_t* start;
    const char16_t* p;
    const char16_t* e;
    // The mapping of the current character: units bi up to bn are still to be given out.
    char16_t buf[8];
    int32_t bi = 0, bn = 0;
    // True when buf holds a surrogate pair, which code point order must tell from a lone
    // surrogate.
    bool pair = false;

    // Reads one character at p, moves p past it and fills buf with its mapping. The caller must
    // make sure that p < e. It leaves at least one unit in buf, which Next relies on.
    void Load(Fold fold) {
        uint32_t cp = *p;
        int32_t len = 1;
        if (btk_is_high_surrogate(cp) && e - p >= 2 && btk_is_low_surrogate(p[1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
            len = 2;
        }
        p += len;
        pair = len == 2;
        bi = 0;
        // ASCII folds and maps by ASCII rules in every mode: no need to ask ICU.
        if (cp < 0x80) {
            if (fold == Fold::Upper)
                buf[0] = char16_t(cp >= 'a' && cp <= 'z' ? cp - 0x20 : cp);
            else
                buf[0] = char16_t(cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp);
            bn = 1;
            return;
        }
        if (btk_is_surrogate(cp)) {
            buf[0] = char16_t(cp);
            bn = 1;
            return;
        }
        if (fold == Fold::Full) {
            char16_t src[2];
            int32_t n = btk_cp_append_utf16(cp, src, 2);
            UErrorCode err = U_ZERO_ERROR;
            bn = u_strFoldCase(reinterpret_cast<UChar*>(buf), 8, reinterpret_cast<const UChar*>(src), n,
                               U_FOLD_CASE_DEFAULT, &err);
            // If folding fails or gives nothing, the character stands for itself, so that buf
            // isn't left empty.
            if (U_FAILURE(err) || bn <= 0) {
                std::memcpy(buf, src, sizeof(char16_t) * size_t(n));
                bn = n;
            }
            // The length alone isn't enough: the folding "ss" also has 2 units but is no pair.
            pair = bn == 2 && btk_is_high_surrogate(buf[0]);
            return;
        }
        uint32_t m = fold == Fold::Simple  ? uint32_t(u_foldCase(UChar32(cp), U_FOLD_CASE_DEFAULT))
                     : fold == Fold::Lower ? SimpleMap(cp, false)
                                           : SimpleMap(cp, true);
        bn = btk_cp_append_utf16(m, buf, 2);
        pair = bn == 2;
    }
    // True before the first Load and again when a mapping is used up, that is, when p lies on a
    // character border.
    bool Empty() const { return bi == bn; }
    // The next mapped unit, or -1 at the end.
    int32_t Next(Fold fold) {
        if (bi == bn) {
            if (p >= e)
                return -1;
            Load(fold);
        }
        return buf[bi++];
    }
};

// Makes units sort by code point. Surrogates lie below E000..FFFF though their characters lie
// above, so other units from D800 up are moved down by 0x2800. Comparing U+FF21 with U+1F600: FF21
// becomes D721, which is now less than the D83D of the pair.
int32_t CodePointOrder(int32_t c, bool pair) {
    return (c >= 0xD800 && !pair) ? c - 0x2800 : c;
}

// Unlike CaseTextEnd, a given end is taken as it is, so NULs before it are compared too.
const char16_t* WideLimit(const char16_t* s, const char16_t* end) {
    if (end)
        return end;
    const char16_t* p = s;
    while (*p)
        ++p;
    return p;
}

// Compares the mapped units of both texts one by one. The two may use up their sources at
// different speeds: for sharp s against "ss" the first cursor gives two units from one character,
// the second one unit from each of two.
int32_t CompareWide(const char16_t* a, const char16_t* a_end, const char16_t* b, const char16_t* b_end,
                    uint32_t options, Fold fold) {
    WideCursor x{a, a, WideLimit(a, a_end), {}, 0, 0, false};
    WideCursor y{b, b, WideLimit(b, b_end), {}, 0, 0, false};
    for (;;) {
        // Equal source units can be skipped without mapping, but just when neither cursor has
        // mapped units waiting; otherwise the two sources aren't at matching places.
        if (x.Empty() && y.Empty()) {
            while (x.p < x.e && y.p < y.e && *x.p == *y.p) {
                ++x.p;
                ++y.p;
            }
            // Never stop between the halves of a pair. A high surrogate that neither text pairs is
            // the same lone unit in both, so it stays passed (stepping back would never end).
            if (x.p > x.start && btk_is_high_surrogate(x.p[-1]) &&
                ((x.p < x.e && btk_is_low_surrogate(*x.p)) || (y.p < y.e && btk_is_low_surrogate(*y.p)))) {
                --x.p;
                --y.p;
            }
            if (x.p >= x.e && y.p >= y.e)
                return 0;
        }
        int32_t c1 = x.Next(fold), c2 = y.Next(fold);
        if (c1 < 0 || c2 < 0) {
            if (c1 < 0 && c2 < 0)
                return 0;
            // The text that ends first is the smaller one.
            return c1 < 0 ? -1 : 1;
        }
        if (c1 == c2)
            continue;
        // Below D800 unit order and code point order agree, so the correction matters only when
        // both units lie above.
        if ((options & BTK_CMP_CODE_POINT_ORDER) && c1 >= 0xD800 && c2 >= 0xD800) {
            c1 = CodePointOrder(c1, x.pair && btk_is_surrogate(uint32_t(c1)));
            c2 = CodePointOrder(c2, y.pair && btk_is_surrogate(uint32_t(c2)));
        }
        return c1 - c2;
    }
}

// Yields the folded UTF-8 bytes of a text; symbol escapes come through unchanged and marked.
struct Utf8Cursor {
    const uint8_t* start;
    const uint8_t* p;
    const uint8_t* e;
    // End of the escape being given out; null until the first one is met.
    const uint8_t* escape_end = nullptr;
    uint8_t buf[16]{};
    int32_t bi = 0, bn = 0;

    // The next byte (-1 at the end); escaped tells whether it lies in a symbol escape.
    int32_t Next(bool* escaped) {
        *escaped = false;
        // Waiting bytes of a folding come first, as p already stands behind their source
        // character.
        if (bi < bn)
            return buf[bi++];
        if (p >= e)
            return -1;
        if (escape_end && p < escape_end) {
            *escaped = true;
            // Bytes of an escape come out raw, so letters in its name compare case-sensitively.
            return *p++;
        }
        if (*p == 0x01) {
            int32_t len = btk_symbol_escape_utf8(p, e, BTK_SYMBOL_ESCAPE_MAX, nullptr, nullptr);
            if (len) {
                escape_end = p + len;
                *escaped = true;
                return *p++;
            }
        }
        uint32_t cp;
        int32_t len = btk_utf8_decode(p, e, &cp);
        // A byte that starts no valid sequence stands for itself and is compared by its value.
        if (len < 0)
            return *p++;
        p += len;
        char16_t src[2], folded[8];
        int32_t n = btk_cp_append_utf16(cp, src, 2);
        UErrorCode err = U_ZERO_ERROR;
        // Folds through UTF-16, since that is what ICU's function takes, and encodes the result
        // into buf again. Sharp s (C3 9F) gives the two bytes 's' and 's'.
        int32_t m = u_strFoldCase(reinterpret_cast<UChar*>(folded), 8, reinterpret_cast<const UChar*>(src), n,
                                  U_FOLD_CASE_DEFAULT, &err);
        if (U_FAILURE(err) || m <= 0) {
            std::memcpy(folded, src, sizeof(char16_t) * size_t(n > 0 ? n : 0));
            m = n;
        }
        bn = 0;
        for (int32_t i = 0; i < m;) {
            int32_t r = btk_utf16_char_to_utf8(folded + i, m - i, buf + bn, 16 - bn);
            if (r < 0)
                break;
            bn += r;
            i += r == 4 ? 2 : 1;
        }
        bi = 0;
        return buf[bi++];
    }
};

} // namespace

// Keeps the part before the first '-' or '_': "tr_TR" gives "tr", which makes ICU use the Turkish
// i rules. The field holds 3 characters and the NUL, so a longer part is dropped altogether
// instead of being cut; ICU then uses the rules that belong to no language.
void btk_case_context_init(btkCaseContext* ctx, const char* locale) {
    if (locale == nullptr)
        locale = btk_session_language.row.locale ? btk_session_language.row.locale : "";
    size_t n = std::strcspn(locale, "-_");
    if (n > 3)
        n = 0;
    std::memcpy(ctx->language, locale, n);
    ctx->language[n] = 0;
    ctx->cache = 0;
    ctx->status = 0;
}

// The full mappings read ctx->language, so btk_case_context_init must have filled the context
// first.
int32_t btk_case_utf8_lower_dup(char** result, int32_t* length, const char* in, int32_t in_length,
                                btkCaseContext* ctx) {
    return MapDup(result, length, in, in_length, ctx, Mapping::Lower);
}
int32_t btk_case_utf8_upper_dup(char** result, int32_t* length, const char* in, int32_t in_length,
                                btkCaseContext* ctx) {
    return MapDup(result, length, in, in_length, ctx, Mapping::Upper);
}
int32_t btk_case_utf8_lower(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                            btkCaseContext* ctx, uint32_t flags) {
    return MapBuffer(out, capacity, length, in, in_length, ctx, flags, Mapping::Lower);
}
int32_t btk_case_utf8_upper(char* out, int32_t capacity, int32_t* length, const char* in, int32_t in_length,
                            btkCaseContext* ctx, uint32_t flags) {
    return MapBuffer(out, capacity, length, in, in_length, ctx, flags, Mapping::Upper);
}
int32_t btk_case_wcs_lower_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length,
                               btkCaseContext* ctx) {
    return MapDup(result, length, in, in_length, ctx, Mapping::Lower);
}
int32_t btk_case_wcs_upper_dup(char16_t** result, int32_t* length, const char16_t* in, int32_t in_length,
                               btkCaseContext* ctx) {
    return MapDup(result, length, in, in_length, ctx, Mapping::Upper);
}
int32_t btk_case_wcs_lower(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                           int32_t in_length, btkCaseContext* ctx, uint32_t flags) {
    return MapBuffer(out, capacity, length, in, in_length, ctx, flags, Mapping::Lower);
}
int32_t btk_case_wcs_upper(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                           int32_t in_length, btkCaseContext* ctx, uint32_t flags) {
    return MapBuffer(out, capacity, length, in, in_length, ctx, flags, Mapping::Upper);
}
// The simple mappings leave ctx unread; the same text gives the same result in every language.
int32_t btk_case_wcs_lower_simple(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                                  int32_t in_length, btkCaseContext* ctx, uint32_t flags) {
    return MapBuffer(out, capacity, length, in, in_length, ctx, flags, Mapping::SimpleLower);
}
int32_t btk_case_wcs_upper_simple(char16_t* out, int32_t capacity, int32_t* length, const char16_t* in,
                                  int32_t in_length, btkCaseContext* ctx, uint32_t flags) {
    return MapBuffer(out, capacity, length, in, in_length, ctx, flags, Mapping::SimpleUpper);
}

// The four comparisons differ just in the mapping. Sharp s equals "ss" here, but not in the other
// three, where one character stays one character.
int32_t btk_wcs_casecmp_fold(const char16_t* a, const char16_t* a_end, const char16_t* b,
                             const char16_t* b_end, uint32_t options) {
    return CompareWide(a, a_end, b, b_end, options, Fold::Full);
}
int32_t btk_wcs_casecmp_simple_fold(const char16_t* a, const char16_t* a_end, const char16_t* b,
                                    const char16_t* b_end, uint32_t options) {
    return CompareWide(a, a_end, b, b_end, options, Fold::Simple);
}
// Lower and upper can disagree: small sigma and final sigma are both lower case already and differ
// here, while both have the same capital and are equal in btk_wcs_casecmp_upper.
int32_t btk_wcs_casecmp_lower(const char16_t* a, const char16_t* a_end, const char16_t* b,
                              const char16_t* b_end, uint32_t options) {
    return CompareWide(a, a_end, b, b_end, options, Fold::Lower);
}
int32_t btk_wcs_casecmp_upper(const char16_t* a, const char16_t* a_end, const char16_t* b,
                              const char16_t* b_end, uint32_t options) {
    return CompareWide(a, a_end, b, b_end, options, Fold::Upper);
}

// Compares folded bytes. The options aren't read: UTF-8 bytes sort in code point order by their
// nature, so there is no order to choose. A negative length means up to the NUL.
int32_t btk_utf8_casecmp(const char* a, int32_t a_length, const char* b, int32_t b_length, uint32_t) {
    const auto* sa = reinterpret_cast<const uint8_t*>(a);
    const auto* sb = reinterpret_cast<const uint8_t*>(b);
    Utf8Cursor x{sa, sa, CaseTextEnd(sa, a_length)};
    Utf8Cursor y{sb, sb, CaseTextEnd(sb, b_length)};
    for (;;) {
        bool ex = false, ey = false;
        int32_t c1 = x.Next(&ex), c2 = y.Next(&ey);
        if (c1 < 0 || c2 < 0) {
            if (c1 < 0 && c2 < 0)
                return 0;
            return c1 < 0 ? -1 : 1;
        }
        if (c1 != c2)
            return c1 - c2;
    }
}
