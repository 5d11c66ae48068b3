// Counted text buffers with copy-on-write for btkString and btkWString, and the UTF-8 multibyte
// function object.
#include "basictk/baselib/inc/btk_string.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/star_match.h"
#include "basictk/rtlcore/srcwrappers/utf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Implements narrow and wide strings as pointers to reference-counted text blocks, with searching,
// slicing, pattern matching and field splitting on top. A block is a header followed directly by
// the text; copying a string raises the count in that header, and code that changes a text first
// obtains an unshared buffer through set_text_length. Multibyte questions go to the one object
// held here, which mbs_func creates on first use when none is installed. Find, Mid and Splice
// speak in character indexes while buffers are sized in bytes, so the character functions convert
// between the two.
btkOBSFunc* btkMBStrFunc::mbsMode = nullptr;

namespace {

// The header sits immediately before the first character, so a text pointer alone is enough to
// reach its count. Valid only for pointers that came from alloc_text, never for a literal or a
// pointer into the middle of a text.
template <class C> btkTextHeader* text_header_of(C* text) {
    return reinterpret_cast<btkTextHeader*>(reinterpret_cast<char*>(text) - sizeof(btkTextHeader));
}

// The header was built by placement new inside raw storage, so it is destroyed by hand before the
// whole block is given back.
void release_text_block(btkTextHeader* h) {
    h->~btkTextHeader();
    ::operator delete(h);
}

// byte_size covers the characters and their terminator but not the header. The text itself is left
// unset: the caller has to write at least the terminator before the block is read as a string.
template <class C> C* alloc_text(int byte_size) {
    void* block = ::operator new(sizeof(btkTextHeader) + static_cast<size_t>(byte_size));
    auto* h = new (block) btkTextHeader;
    h->count.store(1, std::memory_order_relaxed);
    h->release = release_text_block;
    h->byte_size = byte_size;
    return reinterpret_cast<C*>(static_cast<char*>(block) + sizeof(btkTextHeader));
}

// A text beginning with NUL is the shared empty one and is never counted.
template <class C> void release_text(C*& text) {
    // The test reads the first character, so a block must not be emptied by writing NUL at its
    // start while it still holds a counted reference; set_text_length releases it instead.
    if (text && *text) {
        btkTextHeader* h = text_header_of(text);
        // The releasing half publishes this owner's accesses and the acquiring half lets the last
        // owner see them before it frees the block.
        if (h->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            h->release(h);
    }
    text = nullptr;
}

template <class C> C* share_text(C* text) {
    // Relaxed order is enough here: the caller already holds a reference, so the count cannot fall
    // to zero meanwhile.
    if (text && *text)
        text_header_of(text)->count.fetch_add(1, std::memory_order_relaxed);
    return text;
}

// Counts code units up to the terminator, so a surrogate pair in a wide text counts as two.
template <class C> int text_units(const C* text) {
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

// One block for each character type, made once and kept for the life of the process. Its count
// stays at 1 however many strings point to it, and nobody may write to it.
template <class C> C* shared_empty_text() {
    static C* const text = [] {
        C* t = alloc_text<C>(sizeof(C));
        t[0] = 0;
        return t;
    }();
    return text;
}

// Gives text (unshared) a buffer of byte_size bytes holding the first bytes it had.
template <class C> void resize_text(C*& text, int byte_size) {
    if (text && *text) {
        btkTextHeader* h = text_header_of(text);
        // Only a sole owner may keep the block. A shared one is copied below even when the size is
        // the same, which is what makes a text private before writing.
        if (h->count.load(std::memory_order_acquire) == 1) {
            if (byte_size == h->byte_size)
                return;
            if (byte_size < h->byte_size) {
                // Shrinking lowers the recorded size and keeps the block. The spare room is then
                // forgotten: a buffer of 11 bytes cut to 4 is reallocated when 6 are wanted later.
                h->byte_size = byte_size;
                return;
            }
        }
        C* fresh = alloc_text<C>(byte_size);
        // Growing "abc" from 4 to 6 bytes copies all 4, terminator included; the 2 new bytes stay
        // unset until the caller fills them.
        const int keep = h->byte_size < byte_size ? h->byte_size : byte_size;
        std::memcpy(fresh, text, static_cast<size_t>(keep));
        release_text(text);
        text = fresh;
        return;
    }
    text = alloc_text<C>(byte_size);
    text[0] = 0;
}

// The length rule shared by both classes: 0 takes the shared empty text, anything else a counted
// buffer of n + 1 characters; the content before n stays.
template <class C> void set_text_length(C*& text, int n) {
    if (n <= 0) {
        release_text(text);
        text = shared_empty_text<C>();
        return;
    }
    // A null text has no block and the shared empty one must not be written, so both get a new
    // block with no old content to keep.
    if (!text || !*text) {
        text = alloc_text<C>((n + 1) * static_cast<int>(sizeof(C)));
    } else {
        resize_text(text, (n + 1) * static_cast<int>(sizeof(C)));
    }
    // The resize moves no terminator, so it is written here for growth and for shrinking alike.
    // After growth the characters between the old end and n still have to be filled in.
    text[n] = 0;
}

// Copies n units from src, which may lie inside text's own buffer.
template <class C> void assign_text_units(C*& text, const C* src, int n) {
    if (n <= 0) {
        set_text_length(text, 0);
        return;
    }
    const bool inside = text && *text && src >= text && src < text + text_units(text);
    if (inside) {
        // The position is kept as an offset because making the text private may move it to another
        // block, after which src would point into the old one. With "hello", src at the second l's
        // predecessor (offset 2) and n = 3, the move gives "lloлo" in place and the cut to 3
        // leaves "llo".
        const int offset = static_cast<int>(src - text);
        const int old = text_units(text);
        set_text_length(text, old);
        std::memmove(text, text + offset, static_cast<size_t>(n) * sizeof(C));
        set_text_length(text, n);
        return;
    }
    // The old characters are about to be overwritten, so a shared block is let go first; otherwise
    // set_text_length would copy them into the new buffer for nothing.
    if (text && *text && text_header_of(text)->count.load(std::memory_order_acquire) != 1)
        release_text(text);
    set_text_length(text, n);
    std::memcpy(text, src, static_cast<size_t>(n) * sizeof(C));
}

// Steps through the set by whole characters, so a byte in the middle of one member cannot match
// the start of another. It uses mbsMode directly, which must therefore be set already.
bool char_in_set(const char* ch, int len, const char* set) {
    const btkOBSFunc* f = btkMBStrFunc::mbsMode;
    for (const char* p = set; *p;) {
        const int l = f->CharByteLength(p);
        if (l == len && std::memcmp(p, ch, static_cast<size_t>(len)) == 0)
            return true;
        p += l;
    }
    return false;
}

// ASCII bytes never occur inside a UTF-8 sequence, so an ASCII set is spanned bytewise.
bool is_ascii_set(const char* set) {
    // An empty set counts as ASCII, which sends it to the library scans: SpanOf then gives 0 and
    // SpanOutside the whole length.
    for (const char* p = set; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

btkOBSFunc* mbs_func() {
    if (!btkMBStrFunc::mbsMode)
        btkMBStrFunc::mbsMode = new btkMBSFunc;
    return btkMBStrFunc::mbsMode;
}

// Fields of a text under the separator rules of Token, Mid2 and CountOf.
class TextFieldWalker {
public:
    // Settles where the first field starts. Unless leading empty fields are wanted, the separators
    // at the front are skipped, so ",,a" starts at offset 2. The walker keeps the caller's
    // pointers, so text and separators must stay unchanged while it is in use.
    TextFieldWalker(const char* text, const char* seps, int flags)
        : text_(text ? text : ""), seps_(seps ? seps : ""), flags_(flags),
          sep_len_(static_cast<int>(std::strlen(seps_))), end_(static_cast<int>(std::strlen(text_))) {
        // One ASCII separator under the built-in multibyte rules, the common walk: ASCII never occurs
        // inside a UTF-8 sequence, so the separator is looked for bytewise over the known length.
        if (sep_len_ == 1 && static_cast<unsigned char>(seps_[0]) < 0x80 && !separator_text() &&
            typeid(*mbs_func()) == typeid(btkMBSFunc)) {
            // The exact type is compared, so a class derived from btkMBSFunc keeps its own rules
            // and goes through the virtual calls instead.
            byte_sep_ = seps_[0];
        }
        if (end_ == 0) {
            done_ = true;
            return;
        }
        if (!(flags_ & btkString::kLeadingEmpty)) {
            const int skipped = skip_run(0);
            pos_ = skipped;
            if (pos_ == end_) {
                // The text holds nothing but separators. It yields a single empty field when
                // trailing empty ones are wanted, and otherwise none.
                done_ = !(skipped > 0 && (flags_ & btkString::kTrailingEmpty));
                trailing_ = !done_;
            }
        }
    }

    // The next field as [start, stop); false when there is none.
    bool next(int* start, int* stop) {
        if (done_)
            return false;
        if (trailing_) {
            *start = *stop = pos_;
            done_ = true;
            return true;
        }
        *start = pos_;
        *stop = pos_ + field_length(pos_);
        // The field ran up to the end with no separator after it, so no empty field can follow,
        // whatever the flags say.
        if (*stop >= end_) {
            done_ = true;
            return true;
        }
        // With kEverySeparator "a,,b" gives "a", "" and "b"; without it the run of commas counts
        // as one separator and the fields are "a" and "b".
        pos_ = (flags_ & btkString::kEverySeparator) ? *stop + one_separator(*stop) : skip_run(*stop);
        if (pos_ >= end_) {
            // The text ended in a separator: "a," gives a last empty field only with
            // kTrailingEmpty.
            trailing_ = (flags_ & btkString::kTrailingEmpty) != 0;
            done_ = !trailing_;
        }
        return true;
    }

private:
    const char* text_;
    const char* seps_;
    int flags_;
    int sep_len_;
    int end_;
    int pos_ = 0;
    bool done_ = false;
    bool trailing_ = false;
    // Zero means that the bytewise walk does not apply; a separator is never NUL, so the value is
    // free for this.
    char byte_sep_ = 0;
    static constexpr int kNearBytes = 64;

    bool separator_text() const { return (flags_ & btkString::kSeparatorText) != 0; }

    int field_length(int at) const {
        if (byte_sep_ != 0) {
            // Fields are mostly short: a call of memchr costs more than comparing the first bytes
            // here, eight at a time.
            const int near_end = at + kNearBytes < end_ ? at + kNearBytes : end_;
            const uint64_t ones = 0x0101010101010101ull;
            // The multiplication repeats the separator in all eight bytes, so the exclusive or
            // below turns a matching byte into zero.
            const uint64_t pattern = ones * static_cast<unsigned char>(byte_sep_);
            int i = at;
            for (; i + 8 <= near_end; i += 8) {
                uint64_t word;
                std::memcpy(&word, text_ + i, sizeof word);
                const uint64_t x = word ^ pattern;
                // Sets the top bit of a zero byte. A borrow can mark a wrong byte only above a
                // real match, so the lowest mark is exact: a separator in the third byte gives bit
                // 23, and 23 / 8 = 2. This counts on the lowest address being the lowest byte of
                // the word.
                const uint64_t hit = (x - ones) & ~x & (ones << 7);
                if (hit != 0)
                    return i + __builtin_ctzll(hit) / 8 - at;
            }
            for (; i < near_end; ++i) {
                if (text_[i] == byte_sep_)
                    return i - at;
            }
            if (near_end == end_)
                return end_ - at;
            const void* hit = std::memchr(text_ + near_end, byte_sep_, static_cast<size_t>(end_ - near_end));
            return hit ? static_cast<int>(static_cast<const char*>(hit) - (text_ + at)) : end_ - at;
        }
        if (separator_text()) {
            // An empty separator text would match everywhere with length 0; treating it as not
            // found makes the rest of the text one field.
            const char* hit = sep_len_ ? std::strstr(text_ + at, seps_) : nullptr;
            return hit ? static_cast<int>(hit - (text_ + at)) : end_ - at;
        }
        return btkMBStrFunc::mbsMode->SpanOutside(text_ + at, seps_);
    }
    int one_separator(int at) const {
        return separator_text() ? sep_len_ : btkMBStrFunc::mbsMode->CharByteLength(text_ + at);
    }
    int skip_run(int at) const {
        if (byte_sep_ != 0) {
            // The separator is not NUL, so the loop ends at the terminator at the latest.
            while (text_[at] == byte_sep_)
                ++at;
            return at;
        }
        if (separator_text()) {
            // Without the length test an empty separator would compare equal for ever and the loop
            // would not advance.
            while (sep_len_ && std::strncmp(text_ + at, seps_, static_cast<size_t>(sep_len_)) == 0)
                at += sep_len_;
            return at;
        }
        return at + btkMBStrFunc::mbsMode->SpanOf(text_ + at, seps_);
    }
};

// One element of a pattern other than '*' against the character at text: the pattern after it when
// it takes the character, else nullptr.
const char* match_element(const btkOBSFunc* f, const char* pat, const char* text) {
    if (*pat == '?')
        return pat + 1;
    // Inside brackets "!" and the backslash are ordinary members, there is no negation, and "]"
    // ends the set even when it comes first. For "[a-c]" and the character b, both bounds hold and
    // the result points after the bracket.
    if (*pat == '[') {
        const char* p = pat + 1;
        bool hit = false;
        while (*p && *p != ']') {
            const int lo_len = f->CharByteLength(p);
            const char* lo = p;
            p += lo_len;
            // A "-" just before the closing bracket or the end of the pattern is not a range but a
            // member of its own, so "[a-]" takes "a" or "-".
            if (*p == '-' && p[1] && p[1] != ']') {
                const char* hi = p + 1;
                p = hi + f->CharByteLength(hi);
                if (f->CompareChars(text, lo) >= 0 && f->CompareChars(text, hi) <= 0)
                    hit = true;
            } else if (f->CompareChars(text, lo) == 0) {
                hit = true;
            }
        }
        // A set that is never closed takes nothing, even if one of its members matched.
        return *p == ']' && hit ? p + 1 : nullptr;
    }
    // A backslash makes the next character literal; as the last character of the pattern it stands
    // for itself.
    if (*pat == '\\' && pat[1])
        ++pat;
    return f->CompareChars(text, pat) == 0 ? pat + f->CharByteLength(pat) : nullptr;
}

// Both callbacks step by whole characters, so "?" takes one multibyte character and not one byte.
// The character functions must be installed before this is called.
bool match_pattern_at(const char* text, const char* pat) {
    const btkOBSFunc* f = btkMBStrFunc::mbsMode;
    return btk::star_match(
        pat, text, [f](const char* t) { return f->CharByteLength(t); },
        [f](const char* p, const char* t) { return match_element(f, p, t); });
}

} // namespace

int btkMBSFunc::CharByteLength(const char* at) const {
    const int len = btk::utf::utf8_lead_length(static_cast<unsigned char>(*at));
    for (int i = 1; i < len; ++i) {
        // A sequence cut short by the terminator counts as one byte, so that a walk adding this
        // length cannot jump over the end of the text. A lead byte for three bytes followed by one
        // byte and the NUL gives 1.
        if (!at[i])
            return 1;
    }
    return len;
}

// UTF-8 byte order is code point order, so comparing the shared bytes also orders characters of
// different lengths: their lead bytes already differ. The ranges of match_element depend on this
// ordering.
int btkMBSFunc::CompareChars(const char* a, const char* b) const {
    const int la = CharByteLength(a), lb = CharByteLength(b);
    const int n = la < lb ? la : lb;
    if (n == 1)
        return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
    const int c = std::memcmp(a, b, static_cast<size_t>(n));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Runs the converter without an output buffer just for its count. Any non-zero status becomes -1,
// which the stream input operator uses to turn away a word that does not decode.
int btkMBSFunc::CharCount(const char* text) const {
    int32_t count = 0;
    if (btk_mbs_to_wcs_flags(nullptr, 0, &count, text, 16777216, kBtkConvCountAll) != 0)
        return -1;
    return count;
}

int btkMBSFunc::Collate(const char* a, const char* b) const {
    return btk_strcoll(a, b);
}

// Stops at the terminator, so an index past the end gives the length in bytes and a negative one
// gives 0. Mid relies on this when it tests the byte at the resulting offset.
int btkMBSFunc::ByteOffsetOfChar(const char* text, int index) const {
    const char* p = text;
    for (int i = 0; i < index && *p; ++i)
        p += CharByteLength(p);
    return static_cast<int>(p - text);
}

// Counts the characters that start before offset. In "aéb" the b is at byte 3 and gives 2. The
// block loads read up to offset, so it must not lie beyond the text's buffer.
int btkMBSFunc::CharIndexOfByte(const char* text, int offset) const {
    const char* const end = text + offset;
    const char* p = text;
    // Sixteen, then eight ASCII bytes without a NUL are as many characters.
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Leaves the loop on a byte with its top bit set or on a NUL; the slower loops below then
        // find the exact place.
        if ((_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) != 0)
            break;
    }
#endif
    for (uint64_t w; end - p >= 8; p += 8) {
        std::memcpy(&w, p, 8);
        // The first term catches bytes of 0x80 and above, the subtraction catches a NUL. If
        // neither occurs, the eight bytes are eight characters.
        if (((w | ((w - 0x0101010101010101u) & ~w)) & 0x8080808080808080u) != 0)
            break;
    }
    // Everything passed so far was ASCII, so the byte distance is already the character count.
    int n = static_cast<int>(p - text);
    for (; p < end && *p; ++n)
        p += static_cast<unsigned char>(*p) < 0x80 ? 1 : CharByteLength(p);
    return n;
}

// Multibyte case mapping of the wrapper table: ASCII until the Unicode layer installs its own.
void btkMBSFunc::UpperInPlace(char* text) const {
    btk_mbsupr(text);
}
void btkMBSFunc::LowerInPlace(char* text) const {
    btk_mbslwr(text);
}

namespace {

#if defined(__SSE2__)
// The first place of `sub` (not empty) in `text`, both NUL-terminated, and whether every byte before
// it is ASCII, so that its byte offset is its character index. Sixteen places are tried at once by
// the needle's first two bytes. The loads are whole aligned blocks, which never cross a page, so
// the bytes read past the text's NUL are never used. After a few false candidates the library's
// search, linear in the worst case, takes the rest. The sanitizers are told, as they would take the
// bytes past the NUL for reads of a neighbouring block.
__attribute__((no_sanitize_address, no_sanitize_thread)) const char*
find_sub_blocks(const char* text, const char* sub, bool* ascii_before) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_set1_epi8(sub[0]);
    const __m128i second = _mm_set1_epi8(sub[1]);
    // A needle of one byte has no second byte to compare, so all places pass that half of the
    // test.
    const unsigned any_second = sub[1] == 0 ? 0xFFFFu : 0u;
    const unsigned lead = static_cast<unsigned>(reinterpret_cast<uintptr_t>(text) & 15u);
    const char* block = text - lead;
    // Masks out the bytes of the first block that lie before the text. With the text 5 bytes into
    // its block the mask is 0xFFE0.
    unsigned from = 0xFFFFu << lead & 0xFFFFu;
    bool high = false;
    int misses = 0;
    for (;; block += 16, from = 0xFFFFu) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & from;
        // Keeps the places up to and including the first NUL: for nul = 0x90 the result is 0x1F,
        // bits 0 to 4. Matches in whatever follows the text are dropped this way.
        const unsigned live = nul != 0 ? (nul ^ (nul - 1)) : 0xFFFFu;
        const unsigned seconds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, second))) | any_second;
        // The block's last place is always a candidate: its second byte is in the next block.
        unsigned candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, first))) &
                              (seconds >> 1 | 0x8000u) & from & live;
        // Marks the non-ASCII bytes of this block; high remembers whether an earlier block had
        // some.
        const unsigned top = static_cast<unsigned>(_mm_movemask_epi8(v)) & from;
        for (; candidates != 0; candidates &= candidates - 1) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(candidates));
            const char* p = block + at;
            // The text's NUL differs from every byte of the needle before the needle's own.
            size_t k = 1;
            while (sub[k] != 0 && p[k] == sub[k])
                ++k;
            if (sub[k] == 0) {
                *ascii_before = !high && (top & ((1u << at) - 1)) == 0;
                return p;
            }
            // The limit counts false candidates over the whole search, not for one block. The
            // places before p have been ruled out, so the library can go on from p + 1, but what
            // it passes over is not examined and the ASCII answer has to be false.
            if (++misses == 16) {
                *ascii_before = false;
                return std::strstr(p + 1, sub);
            }
        }
        if (nul != 0)
            return nullptr;
        high = high || top != 0;
    }
}
#endif

// A valid UTF-8 needle can only match on character boundaries, so a byte search is exact.
const char* find_sub(const char* text, const char* sub, bool* ascii_before) {
    *ascii_before = false;
    // An empty needle is found at the start. It has to be settled here because the block search
    // reads the needle's second byte.
    if (sub[0] == 0) {
        *ascii_before = true;
        return text;
    }
#if defined(__SSE2__)
    return find_sub_blocks(text, sub, ascii_before);
#else
    return std::strstr(text, sub);
#endif
}

} // namespace

const char* btkMBSFunc::FindSub(const char* text, const char* sub) const {
    bool ascii_before;
    return find_sub(text, sub, &ascii_before);
}

int btkMBSFunc::SpanOf(const char* text, const char* set) const {
    // One ASCII separator, the common case of the field walks: the library's set scan costs more
    // to set up than the short runs it finds.
    if (set[0] != 0 && set[1] == 0 && static_cast<unsigned char>(set[0]) < 0x80) {
        const char* p = text;
        while (*p == set[0])
            ++p;
        return static_cast<int>(p - text);
    }
    // The character loop below is needed only when the set holds multibyte members, where a
    // bytewise scan could stop inside a character.
    if (is_ascii_set(set))
        return static_cast<int>(std::strspn(text, set));
    const char* p = text;
    while (*p) {
        const int l = CharByteLength(p);
        if (!char_in_set(p, l, set))
            break;
        p += l;
    }
    return static_cast<int>(p - text);
}

int btkMBSFunc::SpanOutside(const char* text, const char* set) const {
    if (set[0] != 0 && set[1] == 0 && static_cast<unsigned char>(set[0]) < 0x80) {
        const char* hit = std::strchr(text, set[0]);
        // Without a hit the span is the rest of the text, so a caller can treat the result as the
        // end of a field.
        return static_cast<int>(hit ? hit - text : static_cast<std::ptrdiff_t>(std::strlen(text)));
    }
    if (is_ascii_set(set))
        return static_cast<int>(std::strcspn(text, set));
    const char* p = text;
    while (*p) {
        const int l = CharByteLength(p);
        if (char_in_set(p, l, set))
            break;
        p += l;
    }
    return static_cast<int>(p - text);
}

// The text starts as null, which the class treats as empty, and the character functions are made
// ready for the code that reads mbsMode directly.
btkString::btkString() : text_(nullptr) {
    mbs_func();
}

btkString::btkString(const btkString& other) : text_(share_text(other.text_)) {}

// Delegating sets the text to null first; the assignment releases whatever pointer it finds, so it
// must not meet an unset one.
btkString::btkString(const char* text) : btkString() {
    *this = text;
}

btkString::btkString(const char16_t* text) : btkString() {
    *this = text;
}

// Unlike a default-constructed string, this one has a non-null text: the shared empty block, which
// costs no allocation after the first use.
btkString btkString::MakeEmpty() {
    btkString s;
    s.text_ = shared_empty_text<char>();
    return s;
}

namespace {

// Spares later calls the check of a local static: get starts at InitEmpty and is switched to Made
// once the object exists.
template <class S> struct EmptyAccess {
    static std::atomic<const S& (*)()> get;
    static std::atomic<const S*> made;
    static const S& Made() { return *made.load(std::memory_order_acquire); }
};
// Both members start from constants, so Empty() also works when it is called from a static
// initialiser in another file.
template <class S> std::atomic<const S& (*)()> EmptyAccess<S>::get{&S::InitEmpty};
template <class S> std::atomic<const S*> EmptyAccess<S>::made{nullptr};

} // namespace

const btkString& btkString::Empty() {
    return EmptyAccess<btkString>::get.load(std::memory_order_acquire)();
}

const btkString& btkString::InitEmpty() {
    // Threads that meet here together make the string once.
    static const btkString* const empty = new btkString(MakeEmpty());
    // The object is published before the function that reads it. A thread that gets Made from the
    // acquiring load is thus sure to find made filled in; the other order could let it dereference
    // null.
    EmptyAccess<btkString>::made.store(empty, std::memory_order_release);
    EmptyAccess<btkString>::get.store(&EmptyAccess<btkString>::Made, std::memory_order_release);
    return *empty;
}

btkString btkString::FromInt(int value) {
    return Format("%d", value);
}

// The text is read back from the local buffer, so a result has at most 1023 bytes. A negative
// return from the formatter gives the empty string.
btkString btkString::Format(const char* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    const int n = btk_vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0)
        return MakeEmpty();
    return btkString(buf);
}

btkString& btkString::operator=(btkString&& other) noexcept {
    // Moving a string onto itself would otherwise release the text and then take the pointer to it
    // back.
    if (this != &other) {
        release_text(text_);
        text_ = other.text_;
        other.text_ = nullptr;
    }
    return *this;
}

btkString& btkString::Assign(const btkString& other) {
    if (this == &other || text_ == other.text_)
        return *this;
    ShareFrom(other);
    return *this;
}

void btkString::ShareFrom(const btkString& other) {
    // The new reference is taken before the old one is dropped, so the block survives even if
    // other is this same string and its only owner.
    char* shared = share_text(other.text_);
    release_text(text_);
    text_ = shared;
}

// The new buffer is unset and the old text is gone, so the caller must write a terminated text
// before the string is read.
void btkString::AllocBuffer(int byte_size) {
    release_text(text_);
    text_ = alloc_text<char>(byte_size);
}

// Null and "" differ: null drops the buffer and leaves a null text, "" selects the shared empty
// one. The source may point into this string's own buffer.
btkString& btkString::operator=(const char* text) {
    if (!text) {
        release_text(text_);
        return *this;
    }
    assign_text_units(text_, text, static_cast<int>(std::strlen(text)));
    return *this;
}

btkString& btkString::operator=(const char16_t* text) {
    if (!text) {
        release_text(text_);
        return *this;
    }
    char local[8192];
    int32_t n = 0;
    // The first attempt goes to the stack, so that the length is known before a buffer is
    // allocated.
    const int32_t st = btk_wcs_to_native_flags(local, sizeof local, &n, text, -1, kBtkConvCountAll);
    if (st == 0) {
        AssignBytes(local, n);
    } else if (st == 68) {
        release_text(text_);
        set_text_length(text_, n);
        if (btk_wcs_to_native_flags(text_, n + 1, &n, text, -1, 0) != 0)
            set_text_length(text_, 0);
    } else {
        set_text_length(text_, 0);
    }
    return *this;
}

// The bytes need no terminator and may come from this string itself. A NUL among them ends the
// text early, because Length looks for the first one.
void btkString::AssignBytes(const char* bytes, int n) {
    assign_text_units(text_, bytes, n);
}

int btkString::Length() const {
    return text_ ? static_cast<int>(std::strlen(text_)) : 0;
}

// Gives 0 for a null text and 1 for the shared empty one, however many strings use it. Other
// threads may change the count right after it is read.
int32_t btkString::ShareCount() const {
    return text_ ? text_header_of(text_)->count.load(std::memory_order_relaxed) : 0;
}

// Counts bytes including the terminator, where SetLength counts characters without it. Cutting a
// text short this way writes no new terminator.
void btkString::Resize(int byte_size) {
    resize_text(text_, byte_size);
}

void btkString::SetLength(int n) {
    // A text that is already empty keeps its buffer; a null one goes on to receive the shared
    // empty text.
    if (n == 0 && text_ && !*text_)
        return;
    set_text_length(text_, n);
}

void btkString::ReleaseBuffer() {
    release_text(text_);
}

void btkString::ReleaseAndFree() {
    release_text(text_);
    text_ = shared_empty_text<char>();
}

// Setting the length to its present value changes no character, but makes resize_text copy the
// block when others hold it. Needed before text_ is written in place; empty texts are left out
// because they are not written.
void btkString::MakeUnshared() {
    if (text_ && *text_)
        set_text_length(text_, Length());
}

bool btkString::StartsWith(const char* text) const {
    return !text || std::strncmp(c_str(), text, std::strlen(text)) == 0;
}

bool btkString::EndsWith(const char* text) const {
    if (!text)
        return true;
    // The length is compared first, so that the start of the compared tail cannot fall before the
    // text.
    const size_t n = std::strlen(text), len = static_cast<size_t>(Length());
    return n <= len && std::memcmp(c_str() + len - n, text, n) == 0;
}

// Gives a character index, not a byte offset: "a" in "éa" is at byte 2 and the result is 1. Null
// and "" are found at 0.
int btkString::Find(const char* text) const {
    const btkOBSFunc* f = mbs_func();
    const char* sub = text ? text : "";
    if (typeid(*f) == typeid(btkMBSFunc)) {
        // The built-in search also tells whether the bytes before the hit are all ASCII, so
        // that the common hit needs no second pass to count its characters.
        bool ascii_before;
        const char* hit = find_sub(c_str(), sub, &ascii_before);
        if (hit == nullptr)
            return -1;
        const int offset = static_cast<int>(hit - c_str());
        return ascii_before ? offset : f->CharIndexOfByte(c_str(), offset);
    }
    const char* hit = f->FindSub(c_str(), sub);
    return hit ? f->CharIndexOfByte(c_str(), static_cast<int>(hit - c_str())) : -1;
}

int btkString::FindLast(const char* text) const {
    // Null and "" give -1 here, while Find gives 0 for them.
    if (!text || !*text)
        return -1;
    const size_t n = std::strlen(text);
    const char* last = nullptr;
    // The search resumes after the whole match, so overlapping ones are not seen: "aa" in "aaa"
    // gives 0, not 1.
    for (const char* p = mbs_func()->FindSub(c_str(), text); p; p = mbs_func()->FindSub(p + n, text))
        last = p;
    return last ? mbs_func()->CharIndexOfByte(c_str(), static_cast<int>(last - c_str())) : -1;
}

int btkString::FindChar(char c) const {
    const char* hit = std::strchr(c_str(), c);
    // strchr finds the terminator when c is NUL; the test of c turns that into -1.
    return hit && c ? mbs_func()->CharIndexOfByte(c_str(), static_cast<int>(hit - c_str())) : -1;
}

bool btkString::MatchPattern(const char* pattern) const {
    // Called only to have the character functions installed, since match_pattern_at reads mbsMode
    // itself.
    mbs_func();
    return match_pattern_at(c_str(), pattern ? pattern : "");
}

int btkString::CharLength() const {
    return mbs_func()->CharCount(c_str());
}

// Accepts a number followed by other text, so "12ab" gives 12. No digits or a value out of range
// give false and leave *out alone.
bool btkString::ToLong(long* out) const {
    const int saved = errno;
    // strtol reports overflow only through errno, which has to be cleared first; the caller's
    // value is put back afterwards.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(c_str(), &end, 10);
    const bool ok = end != c_str() && errno == 0;
    errno = saved;
    if (ok)
        *out = v;
    return ok;
}

btkString& btkString::operator+=(const btkString& other) {
    // The extra reference serves s += s: it keeps the old characters in their own block while this
    // string moves to a larger one.
    const btkString keep(other);
    const int a = Length(), b = keep.Length();
    if (b == 0)
        return *this;
    set_text_length(text_, a + b);
    std::memcpy(text_ + a, keep.c_str(), static_cast<size_t>(b));
    return *this;
}

btkString& btkString::operator+=(char c) {
    if (!c)
        return *this;
    const int a = Length();
    set_text_length(text_, a + 1);
    text_[a] = c;
    return *this;
}

btkString& btkString::operator+=(const char* text) {
    if (!text || !*text)
        return *this;
    // The text may point into this string's buffer, which the append can free, so it is copied
    // first.
    btkString copy(text);
    return *this += copy;
}

btkString operator+(const btkString& a, const btkString& b) {
    return a + b.c_str();
}

btkString operator+(const btkString& a, const char* b) {
    btkString r = btkString::MakeEmpty();
    const int la = a.Length(), lb = b ? static_cast<int>(std::strlen(b)) : 0;
    r.SetLength(la + lb);
    // When both parts are empty r holds the shared empty text, which must not be written.
    // Otherwise SetLength has just given it a buffer of its own, so writing through Text() touches
    // no other string.
    if (la + lb) {
        char* t = const_cast<char*>(r.Text());
        std::memcpy(t, a.c_str(), static_cast<size_t>(la));
        std::memcpy(t + la, b, static_cast<size_t>(lb));
    }
    return r;
}

btkString operator+(const char* a, const btkString& b) {
    return btkString(a) + b;
}

bool operator==(const btkString& a, const btkString& b) {
    // Strings sharing one block are equal without a comparison. A null text equals an empty one.
    return a.Text() == b.Text() || std::strcmp(a.c_str(), b.c_str()) == 0;
}
bool operator==(const btkString& a, const char* b) {
    return std::strcmp(a.c_str(), b ? b : "") == 0;
}

// Both ends are character indexes and last is included; a negative last means up to the end.
// Mid(1, 2) of "héllo" starts at byte 1, adds the 3 bytes of two characters and gives "él".
btkString btkString::Mid(int32_t first, int32_t last) const {
    if (first < 0 || (last >= 0 && last < first))
        return MakeEmpty();
    const char* t = c_str();
    const int from = mbs_func()->ByteOffsetOfChar(t, first);
    if (!t[from])
        return MakeEmpty();
    const int to = last < 0 ? Length() : from + mbs_func()->ByteOffsetOfChar(t + from, last - first + 1);
    btkString r;
    r.AssignBytes(t + from, to - from);
    return r;
}

btkString btkString::SubstrCopy(int n) const {
    if (n <= 0)
        return MakeEmpty();
    const char* t = c_str();
    btkString r;
    r.AssignBytes(t, mbs_func()->ByteOffsetOfChar(t, n));
    return r;
}

// Copies the bytes instead of sharing them, so a non-empty result has a block of its own from the
// start. A null text stays null.
btkString btkString::DetachedCopy2() const {
    btkString r;
    if (text_)
        r.AssignBytes(text_, Length());
    return r;
}

btkString btkString::Trim() const {
    const char* t = c_str();
    int from = 0, to = Length();
    while (t[from] == ' ' || t[from] == '\t')
        ++from;
    // A newline is removed only at the end, not at the front. Stopping at from keeps the length
    // from going negative when the text is all blanks.
    while (to > from && (t[to - 1] == ' ' || t[to - 1] == '\t' || t[to - 1] == '\n'))
        --to;
    btkString r;
    r.AssignBytes(t + from, to - from);
    return r;
}

void btkString::Splice(int start, int count, const char* text) {
    // Copied before anything changes, because text may point into this string.
    const btkString keep(text ? text : "");
    const char* t = c_str();
    const int len = Length();
    // Offsets are computed instead of pointers, since the buffer may move below. Replacing 2
    // characters from 1 in "abcdef" by "XYZ" gives from = 1, to = 3 and total = 7; the tail "def"
    // moves from 3 to 4 and the result is "aXYZdef".
    const int from = mbs_func()->ByteOffsetOfChar(t, start < 0 ? 0 : start);
    const int to = from + mbs_func()->ByteOffsetOfChar(t + from, count < 0 ? 0 : count);
    const int add = keep.Length();
    const int total = len - (to - from) + add;
    if (total == 0) {
        SetLength(0);
        return;
    }
    // A longer result needs its room before the tail moves. A shorter one keeps the old length
    // until afterwards, as cutting first would overwrite part of the tail with the terminator.
    if (total > len)
        set_text_length(text_, total);
    else
        MakeUnshared();
    std::memmove(text_ + from + add, text_ + to, static_cast<size_t>(len - to));
    std::memcpy(text_ + from, keep.c_str(), static_cast<size_t>(add));
    set_text_length(text_, total);
}

// Occurrences count from 1; those before first are kept, and a negative max sets no limit. With
// "a-a-a", "a" to "b", first 2 and max 1 the result is "a-b-a" and the return value 1. Inserted
// text is not searched again.
int btkString::Replace(const char* pattern, const char* replacement, int first, int max) {
    if (!pattern || !*pattern || max == 0)
        return 0;
    if (!replacement)
        replacement = "";
    if (std::strcmp(pattern, replacement) == 0)
        return 0;
    const size_t pl = std::strlen(pattern), rl = std::strlen(replacement);
    std::string out;
    const char* t = c_str();
    const char* p = t;
    int occurrence = 0, replaced = 0;
    for (const char* hit = mbs_func()->FindSub(p, pattern); hit; hit = mbs_func()->FindSub(p, pattern)) {
        ++occurrence;
        if (occurrence < first) {
            out.append(p, static_cast<size_t>(hit - p) + pl);
        } else {
            out.append(p, static_cast<size_t>(hit - p));
            out.append(replacement, rl);
            ++replaced;
        }
        p = hit + pl;
        if (max > 0 && replaced == max)
            break;
    }
    if (!replaced)
        return 0;
    // Adds what follows the last match handled, including matches left alone because max was
    // reached.
    out.append(p);
    if (static_cast<int>(out.size()) > Length()) {
        btkString fresh(out.c_str());
        *this = fresh;
    } else {
        MakeUnshared();
        AssignBytes(out.data(), static_cast<int>(out.size()));
    }
    return replaced;
}

// Fields count from 0. A missing field and an empty one both give an empty string, so CountOf is
// needed to tell them apart.
btkString btkString::Token(int index, const char* separators, int flags) const {
    TextFieldWalker w(c_str(), separators, flags);
    int start, stop;
    for (int i = 0; w.next(&start, &stop); ++i) {
        if (i == index) {
            btkString r;
            r.AssignBytes(c_str() + start, stop - start);
            return r;
        }
    }
    return MakeEmpty();
}

// Takes count fields from index on, with the separators between them unchanged: index 1 and count
// 2 of "a,b,c,d" give "b,c". A negative count takes the rest, and too large a count ends at the
// last field.
btkString btkString::Mid2(int index, int count, const char* separators, int flags) const {
    if (count == 0 || index < 0)
        return MakeEmpty();
    TextFieldWalker w(c_str(), separators, flags);
    int start, stop, from = -1, to = -1;
    for (int i = 0; w.next(&start, &stop); ++i) {
        if (i == index)
            from = start;
        if (i >= index) {
            to = stop;
            if (count > 0 && i == index + count - 1)
                break;
        }
    }
    if (from < 0)
        return MakeEmpty();
    btkString r;
    r.AssignBytes(c_str() + from, to - from);
    return r;
}

int btkString::CountOf(const char* separators, int flags) const {
    TextFieldWalker w(c_str(), separators, flags);
    int start, stop, n = 0;
    while (w.next(&start, &stop))
        ++n;
    return n;
}

btkString btkString::ToUpper() const {
    btkString r;
    r.AssignBytes(c_str(), Length());
    // AssignBytes has given r a private buffer, so it may be changed in place; an empty one is the
    // shared block and is left alone.
    if (r.text_ && *r.text_)
        mbs_func()->UpperInPlace(r.text_);
    return r;
}

btkString btkString::ToLower() const {
    btkString r;
    r.AssignBytes(c_str(), Length());
    if (r.text_ && *r.text_)
        mbs_func()->LowerInPlace(r.text_);
    return r;
}

// Reads one white-space separated word; text that is not valid UTF-8 leaves the string empty.
std::istream& operator>>(std::istream& in, btkString& s) {
    std::string word;
    in >> word;
    if (word.empty() || mbs_func()->CharCount(word.c_str()) < 0)
        s = btkString::MakeEmpty();
    else
        s = word.c_str();
    return in;
}

std::ostream& operator<<(std::ostream& out, const btkString& s) {
    return out << s.c_str();
}

btkWString::btkWString(const btkWString& other) : text_(share_text(other.text_)) {}

btkWString::btkWString(const char16_t* text) : text_(nullptr) {
    *this = text;
}

btkWString::btkWString(const char* text) : text_(nullptr) {
    *this = text;
}

const btkWString& btkWString::Empty() {
    return EmptyAccess<btkWString>::get.load(std::memory_order_acquire)();
}

const btkWString& btkWString::InitEmpty() {
    static const btkWString* const empty = [] {
        auto* w = new btkWString;
        w->text_ = shared_empty_text<char16_t>();
        return w;
    }();
    // As in the narrow class, the object must be stored before the accessor that reads it.
    EmptyAccess<btkWString>::made.store(empty, std::memory_order_release);
    EmptyAccess<btkWString>::get.store(&EmptyAccess<btkWString>::Made, std::memory_order_release);
    return *empty;
}

btkWString& btkWString::operator=(const btkWString& other) {
    // Also covers self-assignment, where releasing first could free the text.
    if (text_ == other.text_)
        return *this;
    char16_t* shared = share_text(other.text_);
    release_text(text_);
    text_ = shared;
    return *this;
}

btkWString& btkWString::operator=(btkWString&& other) noexcept {
    if (this != &other) {
        release_text(text_);
        text_ = other.text_;
        other.text_ = nullptr;
    }
    return *this;
}

btkWString& btkWString::operator=(const char16_t* text) {
    if (!text) {
        release_text(text_);
        return *this;
    }
    assign_text_units(text_, text, text_units(text));
    return *this;
}

btkWString& btkWString::operator=(const char* text) {
    if (!text) {
        release_text(text_);
        return *this;
    }
    char16_t local[8192];
    int32_t n = 0;
    // The capacity is given in units here, not in bytes as for the narrow conversion.
    const int32_t st = btk_mbs_to_wcs_flags(local, 8192, &n, text, -1, kBtkConvCountAll);
    if (st == 0) {
        AssignUnits(local, n);
    } else if (st == 68) {
        release_text(text_);
        set_text_length(text_, n);
        if (btk_mbs_to_wcs_flags(text_, n + 1, &n, text, -1, 0) != 0)
            set_text_length(text_, 0);
    } else {
        set_text_length(text_, 0);
    }
    return *this;
}

void btkWString::AssignUnits(const char16_t* units, int n) {
    assign_text_units(text_, units, n);
}

int btkWString::Length() const {
    return text_ ? text_units(text_) : 0;
}

int32_t btkWString::ShareCount() const {
    return text_ ? text_header_of(text_)->count.load(std::memory_order_relaxed) : 0;
}

void btkWString::SetLength(int n) {
    if (n == 0 && text_ && !*text_)
        return;
    set_text_length(text_, n);
}

void btkWString::ReleaseBuffer() {
    release_text(text_);
}

bool btkWString::StartsWith(const char16_t* text) const {
    if (!text)
        return true;
    const char16_t* t = text_ ? text_ : u"";
    for (int i = 0; text[i]; ++i) {
        // The end of this string differs from any remaining unit of the prefix, so the loop cannot
        // read past it.
        if (t[i] != text[i])
            return false;
    }
    return true;
}

bool operator==(const btkWString& a, const char16_t* b) {
    const char16_t* x = a.Text() ? a.Text() : u"";
    const char16_t* y = b ? b : u"";
    for (;; ++x, ++y) {
        if (*x != *y)
            return false;
        if (!*x)
            return true;
    }
}

btkWString btkWStringConcat(const btkWString& first, const char16_t* second) {
    btkWString r;
    const int la = first.Length(), lb = second ? text_units(second) : 0;
    r.SetLength(la + lb);
    // A null string has no text to copy from, even for a count of 0.
    if (la > 0) {
        std::memcpy(r.text_, first.Text(), static_cast<size_t>(la) * 2);
    }
    if (lb > 0) {
        std::memcpy(r.text_ + la, second, static_cast<size_t>(lb) * 2);
    }
    return r;
}

int btk_mbs_char_count(const char* text) {
    // Null and other addresses below 256 count as no text and are not read. Text that does not
    // decode gives -1, as in CharCount.
    if (reinterpret_cast<uintptr_t>(text) < 256 || !*text)
        return 0;
    return mbs_func()->CharCount(text);
}

// The caller owns the copy and frees it with delete[]. Null gives null.
char* btk_mbs_copy_new(const char* text) {
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// Walks a block of NUL-terminated strings. With "ab", NUL, "c", NUL and 5 bytes remaining, the
// first call gives "ab", moves the cursor by 3 and leaves 2. If no terminator lies within the
// remaining bytes the result is false and none of the arguments change.
bool btk_next_string(const char** cursor, int* remaining, const char** out) {
    const char* p = *cursor;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(*remaining > 0 ? *remaining : 0));
    if (!nul)
        return false;
    const int n = static_cast<int>(static_cast<const char*>(nul) - p) + 1;
    *out = p;
    *cursor = p + n;
    *remaining -= n;
    return true;
}
