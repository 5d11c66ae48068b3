// Document bytes to the text of a text run.
#include "ui/native/html/html_doc.h"
#include "ui/native/html/html_internal.h"
#include "ui/native/html/html_text.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/unicode/breakiter.h"
#include "coretools/unicode/charclass.h"
#include "coretools/unicode/entry_points.h"

#include <cstring>
#include <string>

namespace {

// Turns a document's bytes into the UTF-16 text of a run in three steps. to_wide converts by
// character set, decode then resolves references and treats white space, and the style's transform
// changes case last. References are resolved on wide text, so they work alike in every character
// set. The steps pass buffers from hand to hand: _ui_html_convert_text frees the intermediate one
// and gives the last to its caller, who releases it.
constexpr int32_t kGb2312 = 45;
constexpr int32_t kGbk = 51;
constexpr int32_t kUtf8 = 1;
// Numbers above every code point saturate here, so long digit runs cannot overflow.
constexpr uint32_t kSaturated = 0x110000;

// Puts the text into a getmem buffer, so the caller can free it in the same way as the buffers
// from the other conversions. Null when the allocation fails.
char16_t* wide_copy(const std::u16string& text) {
    auto* out = static_cast<char16_t*>(getmem(int32_t((text.size() + 1) * sizeof(char16_t))));
    if (out != nullptr) {
        std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    }
    return out;
}

// Bytes to wide text by the document's character set.
char16_t* to_wide(int32_t charset, const char* bytes) {
    // Declared outside the block because bytes may point into it until the function returns.
    std::string patched;
    if (charset == kGb2312 || charset == kGbk) {
        // A full-width blank some writers put as A3 A0, which GB 2312 does not hold.
        patched = bytes;
        for (size_t i = 0; i + 1 < patched.size(); ++i) {
            // The casts matter where char is signed: the byte A3 would be negative there and never
            // equal 0xA3. For example "a A3 A0 z" becomes "a A1 A1 z", which reads as U+3000
            // between the letters.
            if (uint8_t(patched[i]) == 0xA3 && uint8_t(patched[i + 1]) == 0xA0) {
                patched[i] = char(0xA1);
                patched[i + 1] = char(0xA1);
            }
        }
        bytes = patched.c_str();
    }
    const bool unicode = btk_unicode_enabled();
    char16_t* wide = nullptr;
    int32_t length = 0;
    // The document's own character set comes first. A zero return with a null buffer counts as a
    // failure and falls through to the next way.
    if (unicode && btk_enc_to_wcs_dup(charset, &wide, &length, bytes, int32_t(std::strlen(bytes))) == 0 &&
        wide != nullptr) {
        return wide;
    }
    freemem_and_clear(&wide);
    // With the Unicode layer off, UTF-8 is decoded here, and U+FFFD, which stands for bad bytes,
    // becomes "?".
    if (charset == kUtf8 && !unicode) {
        std::u16string text = btk::u16::from_utf8(bytes);
        for (char16_t& c : text) {
            if (c == 0xFFFD) {
                c = u'?';
            }
        }
        return wide_copy(text);
    }
    // Second choice is the session's character set, but not for a UTF-8 document, which goes
    // straight on to the conversions below.
    if (unicode && charset != kUtf8 &&
        btk_session_to_wcs_dup(&wide, &length, bytes, int32_t(std::strlen(bytes))) == 0 && wide != nullptr) {
        return wide;
    }
    freemem_and_clear(&wide);
    if ((wide = ct_mbs_to_wcs_dup(bytes)) != nullptr) {
        return wide;
    }
    return wide_copy(btk::u16::widen_or_bytes(bytes));
}

// The range check has to come before the cast, which would fold U+0120 to 0x20, a blank. It also
// keeps the no-break space U+00A0 out, so that one survives collapsing.
bool wide_space(char16_t c) {
    return c < 0x80 && ui_html::is_space(uint8_t(c));
}


// The characters of a numeric reference ("#" digits or "#x" hex digits): 1 or 2 units, 0 when it is
// none or names no character that may be written so.
int numeric_entity(const char16_t* name, int32_t length, char16_t out[2]) {
    if (length < 2 || name[0] != '#') {
        return 0;
    }
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const int32_t first = hex ? 2 : 1;
    // "#x" without digits ends here, as first and length are both 2.
    if (first >= length) {
        return 0;
    }
    uint32_t value = 0;
    for (int32_t i = first; i < length; ++i) {
        const int d = hex ? ui_html::hex_value(name[i]) : (name[i] >= '0' && name[i] <= '9' ? name[i] - '0' : -1);
        if (d < 0) {
            return 0;
        }
        // The value is below 0x110000 when multiplied, so the product fits 32 bits; once past the
        // limit it stays there however many digits follow.
        value = value >= kSaturated ? kSaturated : value * (hex ? 16 : 10) + uint32_t(d);
    }
    // Blanks and control characters, surrogates and values past the last code point give 0, so
    // decode leaves the reference as written.
    if (value < 33 || value >= kSaturated || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    if (value <= 0xFFFF) {
        out[0] = char16_t(value);
        return 1;
    }
    // For 0x1F600 the rest is 0xF600: its upper bits 0x3D give D83D and its lower ten bits 0x200
    // give DE00.
    value -= 0x10000;
    out[0] = char16_t(0xD800 + (value >> 10));
    out[1] = char16_t(0xDC00 + (value & 0x3FF));
    return 2;
}

// Entities and white space in one pass; the result is never longer than the text.
char16_t* decode(const char16_t* text, bool pre) {
    const size_t length = ct_wcslen(text);
    auto* out = static_cast<char16_t*>(getmem(int32_t((length + 1) * sizeof(char16_t))));
    if (out == nullptr) {
        return nullptr;
    }
    size_t n = 0;
    for (size_t i = 0; i < length;) {
        const char16_t c = text[i];
        if (c == '&') {
            size_t end = i + 1;
            // Stopping at "&" lets a new reference start there: in "&&lt;" the first "&" stays and
            // the rest becomes "<".
            while (end < length && text[end] != ';' && text[end] != '&' && !wide_space(text[end])) {
                ++end;
            }
            if (end < length && text[end] == ';') {
                const char16_t* name = text + i + 1;
                const int32_t name_length = int32_t(end - i - 1);
                char16_t units[2];
                int count = numeric_entity(name, name_length, units);
                if (count == 0 && _ui_html_entity_value(name, name_length, &units[0])) {
                    count = 1;
                }
                if (count > 0) {
                    for (int k = 0; k < count; ++k) {
                        out[n++] = units[k];
                    }
                    // Goes on after the semicolon, so a decoded character is not read again:
                    // "&amp;lt;" gives "&lt;", not "<".
                    i = end + 1;
                    continue;
                }
            }
            // No reference, so only the "&" is copied and the characters after it go through the
            // loop as ordinary text.
            out[n++] = c;
            ++i;
            continue;
        }
        if (wide_space(c)) {
            if (pre) {
                out[n++] = c == '\n' ? u'\n' : u' ';
                ++i;
            } else {
                // A run of blanks gives one space, also at the start or end of the text; nothing
                // is trimmed here.
                out[n++] = u' ';
                while (i < length && wide_space(text[i])) {
                    ++i;
                }
            }
            continue;
        }
        out[n++] = c;
        ++i;
    }
    out[n] = 0;
    return out;
}

void capitalise(char16_t* text) {
    if (text[0] == 0) {
        return;
    }
    // Done apart from the loop, which begins at the boundary after the start; it also holds when
    // no iterator can be opened.
    text[0] = char16_t(btk_towupper(uint32_t(text[0])));
    btkUBreakIter* iter = nullptr;
    if (btk_break_iter_open(&iter, BTK_BREAK_LINE, 0) != 0 || iter == nullptr) {
        return;
    }
    const int32_t length = int32_t(ct_wcslen(text));
    if (btk_break_iter_set_text(iter, text) == 0) {
        btk_break_iter_first(iter);
        // Boundaries are places where a line may break, so in "hello big" the first is 6, the "b".
        // The last equals the length, 9, and ends the loop before the terminator is touched.
        for (int32_t at = btk_break_iter_next(iter); at >= 0 && at < length; at = btk_break_iter_next(iter)) {
            text[at] = char16_t(btk_towupper(uint32_t(text[at])));
        }
    }
    btk_break_iter_close(&iter);
}

} // namespace

char16_t* _ui_html_convert_text(const uiHtmlStyle* style, const char* bytes, int32_t* reorder) {
    // Cleared before any early return, so the caller reads 0 even when the result is null.
    if (reorder != nullptr) {
        *reorder = 0;
    }
    if (bytes == nullptr) {
        return nullptr;
    }
    char16_t* wide = to_wide(style->charset, bytes);
    if (wide == nullptr) {
        return nullptr;
    }
    char16_t* text = decode(wide, style->pre != 0);
    freemem_and_clear(&wide);
    if (text == nullptr) {
        return nullptr;
    }
    // Looks at the decoded text, so a letter written as a reference counts too, and stops at the
    // first right-to-left one.
    if (reorder != nullptr) {
        // The runtime's direction test decides; by default it knows no right-to-left letters.
        for (const char16_t* p = text; *p != 0 && *reorder == 0; ++p) {
            *reorder = *p != u' ' && *p != u'\n' && btk_iswrtl(int(*p)) != 0 ? 1 : 0;
        }
    }
    switch (style->transform) {
    case 1:
        capitalise(text);
        break;
    case 2:
    case 3:
        // Each unit is replaced in place by one unit, so the length never changes.
        for (char16_t* p = text; *p; ++p) {
            *p = char16_t(style->transform == 2 ? btk_towupper(uint32_t(*p)) : btk_towlower(uint32_t(*p)));
        }
        break;
    default:
        break;
    }
    return text;
}
