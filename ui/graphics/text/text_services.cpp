// The small text services the toolkit shares: mnemonic ampersands and the process-wide scratch
// buffers and conversions. Message-reference texts and translations are the resource manager's.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/text_origin.h"
#include "ui/graphics/text/text.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFirstSize = 1024;
constexpr int32_t kShrinkFrom = 65536;

// A buffer that grows to exact requests and shrinks back once it has grown very large.
template <class T> struct Scratch {
    // A pointer from get stays usable only until a later call on the same Scratch reallocates or
    // clears the block, so a result must be used or copied before the next request.
    std::vector<T> block;
    // Stays -1 until the first get, which is how that call is told from later ones; the size
    // accessors return it as it is.
    int32_t size = -1;

    T* get(int32_t wanted) {
        // Zero and negative requests count as 1, so the size never drops below one element.
        wanted = std::max(wanted, 1);
        if (size < 0) {
            size = std::max(wanted, kFirstSize);
        } else if (wanted > size) {
            // Growth takes the exact request with no headroom: after 1024, asking for 1500 makes
            // the size 1500.
            size = wanted;
        } else if (size >= kShrinkFrom) {
            // Reached when the request fits a block of 65536 or more: at size 70000 a request for
            // 10 resets the size to 1024, one for 5000 to 5000.
            size = std::max(wanted, kFirstSize);
        } else {
            // The old contents are kept here, whereas the path through assign zeroes every
            // element.
            return block.data();
        }
        block.assign(size_t(size), T{});
        return block.data();
    }
};

Scratch<char> narrow;
Scratch<char16_t> wide;

bool Space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0x3000 ||
           c == 0xA0;
}

// Whether the ampersand at p marks the character after it.
bool Marks(const char16_t* p) {
    // Reading p[1] is in bounds because p[0] is already known not to be the terminator. A trailing
    // ampersand, or one before a space, marks nothing and stays literal text.
    return p[0] == u'&' && p[1] != 0 && !Space(p[1]);
}

} // namespace

// Returns the index of the marked character itself, not of its ampersand, or -1 without one:
// "&File" gives 1, and "A && &B" gives 6 because the doubled pair is passed over.
int _ui_label_find_mnemonic(const char16_t* text, char16_t* mnemonic) {
    if (mnemonic != nullptr) {
        *mnemonic = 0;
    }
    if (text == nullptr) {
        return -1;
    }
    for (const char16_t* p = text; *p != 0; ++p) {
        if (!Marks(p)) {
            continue;
        }
        if (p[1] == u'&') {
            ++p; // a literal ampersand
            continue;
        }
        if (mnemonic != nullptr) {
            *mnemonic = p[1];
        }
        return int(p + 1 - text);
    }
    return -1;
}

const char16_t* _ui_text_strip_mnemonic(const char16_t* text, int32_t length, char16_t* mnemonic,
                                        int32_t* index) {
    // Shared by all calls, so a stripped result lasts only until the next call that has to strip.
    static Scratch<char16_t> buffer;
    if (mnemonic != nullptr) {
        *mnemonic = 0;
    }
    if (index != nullptr) {
        *index = -1;
    }
    if (text == nullptr) {
        return text;
    }
    const size_t n =
        length == UI_TEXT_TO_END || length < 0 ? std::char_traits<char16_t>::length(text) : size_t(length);
    // With no ampersand in the range the caller's own pointer comes back, neither copied nor cut
    // at length.
    if (std::find(text, text + n, u'&') == text + n) {
        return text;
    }
    // Stripping only removes characters, so n + 1 leaves room for the terminator.
    char16_t* out = buffer.get(int32_t(n + 1));
    size_t w = 0;
    bool found = false;
    for (size_t i = 0; i < n && text[i] != 0; ++i) {
        if (text[i] == u'&' && i + 1 < n && text[i + 1] != 0 && !Space(text[i + 1])) {
            ++i;
            // Only the first mnemonic is reported, though later markers are dropped too. The index
            // counts in the stripped text: "A && &B" becomes "A & B" with index 4.
            if (text[i] != u'&' && !found) {
                found = true;
                if (mnemonic != nullptr) {
                    *mnemonic = text[i];
                }
                if (index != nullptr) {
                    *index = int32_t(w);
                }
            }
        }
        out[w++] = text[i];
    }
    out[w] = 0;
    return out;
}

// Doubles the ampersands that mark nothing: "R&D & Co" becomes "R&D && Co". A null result means
// that nothing needed doubling (or text was null) and leaves length untouched; otherwise the
// caller owns an array made with new[].
char16_t* _ui_text_escape_ampersands(const char16_t* text, int32_t* length) {
    if (text == nullptr) {
        return nullptr;
    }
    std::u16string out;
    bool doubled = false;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (Marks(p)) {
            out += p[0];
            out += p[1];
            // Both characters are consumed together; otherwise the second half of "&&" before a
            // space would be examined again and doubled.
            ++p;
        } else if (*p == u'&') {
            out += u"&&";
            doubled = true;
        } else {
            out += *p;
        }
    }
    if (!doubled) {
        return nullptr;
    }
    auto* copy = new char16_t[out.size() + 1];
    std::copy_n(out.c_str(), out.size() + 1, copy);
    if (length != nullptr) {
        *length = int32_t(out.size());
    }
    return copy;
}

char* _ui_scratch_buf(int32_t bytes) {
    return narrow.get(bytes);
}

char16_t* _ui_scratch_wbuf(int32_t characters) {
    return wide.get(characters);
}

int32_t _ui_scratch_buf_size() {
    return narrow.size;
}

int32_t _ui_scratch_wbuf_size() {
    return wide.size;
}

char* _ui_scratch_strcpy(const char* text) {
    const char* source = text != nullptr ? text : "";
    char* out = _ui_scratch_buf(int32_t(std::strlen(source) + 1));
    std::strcpy(out, source);
    return out;
}

char16_t* _ui_scratch_wcscpy(const char16_t* text) {
    const char16_t* source = text != nullptr ? text : u"";
    const size_t n = std::char_traits<char16_t>::length(source);
    char16_t* out = _ui_scratch_wbuf(int32_t(n + 1));
    std::copy_n(source, n + 1, out);
    return out;
}

char16_t* _ui_scratch_to_wide(const char* text) {
    const char* source = text != nullptr ? text : "";
    // Each wide unit comes from at least one byte, so the byte count plus the terminator is
    // enough.
    char16_t* out = _ui_scratch_wbuf(int32_t(std::strlen(source) + 1));
    if (ct_mbs_to_wcs(out, source) == nullptr) {
        return out; // the text up to the fault
    }
    return out;
}

char* _ui_scratch_to_utf8(const char16_t* text) {
    const char16_t* source = text != nullptr ? text : u"";
    // A UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair takes four for its two
    // units.
    char* out = _ui_scratch_buf(int32_t(std::char_traits<char16_t>::length(source) * 3 + 1));
    ct_wcs_to_mbs(out, source);
    return out;
}

// The limit counts characters without the terminator, and a negative one means no limit. The
// caller owns the block, which comes from the given manager or, without one, from getmem.
char16_t* _ui_wcs_to_crlf(btk_memmgr* manager, const char16_t* text, int32_t max_length, int) {
    std::u16string out;
    for (const char16_t* at = text != nullptr ? text : u""; *at != 0; ++at) {
        // A CR LF already there stays one line end; an LF alone gets its CR.
        const bool pair = *at == u'\r' && at[1] == u'\n';
        const bool end = pair || *at == u'\n';
        // A line end is kept whole or left out: "a\nb" with a limit of 2 yields just "a", since CR
        // LF would make three characters.
        if (max_length >= 0 && out.size() + (end ? 2 : 1) > size_t(max_length)) {
            break;
        }
        if (end) {
            out += u"\r\n";
            at += pair ? 1 : 0;
        } else {
            out.push_back(*at);
        }
    }
    const auto bytes = int32_t((out.size() + 1) * sizeof(char16_t));
    auto* copy = static_cast<char16_t*>(manager != nullptr ? memmgr_getmem(manager, bytes) : getmem(bytes));
    std::memcpy(copy, out.c_str(), size_t(bytes));
    return copy;
}

// Drops a CR only when an LF follows, so a lone CR survives. A caller's buffer needs room for the
// whole source and its terminator; with a null out the result sits in a static buffer that the
// next such call overwrites.
char16_t* _ui_strip_cr(char16_t* out, const char16_t* text) {
    static std::vector<char16_t> own;
    const char16_t* source = text != nullptr ? text : u"";
    const size_t n = std::char_traits<char16_t>::length(source);
    if (out == nullptr) {
        own.assign(n + 1, 0);
        out = own.data();
    }
    size_t w = 0;
    for (size_t i = 0; i < n; ++i) {
        // At the last character, i + 1 reads the terminator, so the look-ahead stays in bounds.
        if (source[i] == u'\r' && source[i + 1] == u'\n') {
            continue;
        }
        // The write index never passes the read index, so out may be the same buffer as text.
        out[w++] = source[i];
    }
    out[w] = 0;
    return out;
}
