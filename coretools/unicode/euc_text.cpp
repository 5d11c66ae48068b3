/*
 * Converts zero-terminated text between a session's legacy bytes and UTF-16 units, and does the
 * arithmetic between JIS and Shift_JIS byte pairs. The code page comes from the language layer; a
 * Japanese session is read as EUC by turning each pair into Shift_JIS for code page 932, and
 * written as EUC by the reverse step. The two wide-to-byte functions share WideToBytes and differ
 * in whether its EUC rules apply. Symbol escapes are copied in both directions without conversion.
 */
#include "coretools/unicode/euc_text.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/lang/lang.h"
#include "coretools/unicode/codepage.h"

#include <cstring>

namespace {

constexpr int32_t kShiftJis = 932;
constexpr int kJapanese = 1;
// EUC prefix for a half-width katakana byte, A1 to DF, which without it would read as the first
// byte of a pair.
constexpr uint8_t kSingleShift2 = 0x8E;

// The session language and its code page, determining the locale on first use.
int SessionLanguage(int32_t* code_page) {
    const int language = lang_get_language();
    *code_page = lang_code_page(language);
    return language;
}

bool InJisRange(uint8_t b) {
    return b >= 0xA1 && b <= 0xFE;
}

// One character of the code page as one unit, or 0 when it gives none or more.
char16_t OneUnit(int32_t code_page, const uint8_t* bytes, int32_t count, int32_t* error) {
    // The second slot leaves room for a two-unit result, which the count test below then turns
    // into 0.
    char16_t out[2] = {};
    *error = 0;
    const int32_t n =
        btk_codepage_to_wide(code_page, reinterpret_cast<const char*>(bytes), count, out, 2, error);
    return n == 1 ? out[0] : 0;
}

// The byte after p, or 0xFF at the end of the input (which is then not consumed).
uint8_t Next(const uint8_t*& p) {
    // Looks ahead without moving, so at the end p stays on the last byte and the caller's loop
    // step lands on the terminator.
    if (p[1] == 0) {
        return 0xFF;
    }
    ++p;
    return *p;
}

// Expects w at the 0x01. Returns the position after the closing 0x02, or the terminator when the
// escape is not closed, and WideToBytes goes on from there.
template <class Out> const char16_t* CopyEscape(Out*& out, const char16_t* w) {
    *out++ = 0x01;
    ++w;
    while (*w) {
        // A unit such as U+0102 also ends the escape, since its low byte would read as the end
        // mark. It is not consumed, so WideToBytes converts it next as ordinary text.
        if ((*w & 0xFF) == 0x02) {
            if (*w == 0x0002) {
                *out++ = 0x02;
                ++w;
            }
            break;
        }
        *out++ = static_cast<Out>(*w & 0xFF);
        ++w;
    }
    return w;
}

// Wide text to bytes, one unit at a time; the Japanese rules only in an EUC walk.
char* WideToBytes(char* output, const char16_t* input, int32_t code_page, bool euc, const char* function) {
    char* out = output;
    for (const char16_t* w = input; *w;) {
        if (*w == 0x0001) {
            w = CopyEscape(out, w);
            continue;
        }
        uint8_t bytes[4];
        int32_t error = 0;
        const int32_t n =
            btk_codepage_from_wide(code_page, w, 1, reinterpret_cast<char*>(bytes), 4, false, &error);
        ++w;
        // A unit the code page cannot hold becomes a space and the walk goes on; the error is only
        // printed.
        if (n == 0) {
            redir_printf("%s:Error - %d\n", function, error);
            *out++ = ' ';
        } else if (euc && n == 1 && bytes[0] >= 0xA1 && bytes[0] <= 0xDF) {
            *out++ = static_cast<char>(kSingleShift2);
            *out++ = static_cast<char>(bytes[0]);
        } else if (euc && n == 2) {
            // The pair is taken as Shift_JIS; EUC is its JIS form with the high bit set on both
            // bytes. 88 9F becomes 30 21 and is written as B0 A1.
            shift_jis_to_jis(&bytes[0], &bytes[1]);
            *out++ = static_cast<char>(bytes[0] | 0x80);
            *out++ = static_cast<char>(bytes[1] | 0x80);
        } else {
            std::memcpy(out, bytes, static_cast<size_t>(n));
            out += n;
        }
    }
    *out = 0;
    return output;
}

} // namespace

// Two JIS rows share one Shift_JIS lead: odd row bytes take the lower trail range, even ones the
// upper. For 30 21 the lead is (0x31 >> 1) + 0x70 = 0x88 and the trail 0x21 + 0x7E = 0x9F.
extern "C" void jis_to_shift_jis(uint8_t* lead, uint8_t* trail) {
    const uint8_t j1 = *lead;
    const uint8_t j2 = *trail;
    if (j1 == 0) {
        return;
    }
    *lead = static_cast<uint8_t>(((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0));
    // Trails of an odd row skip 0x7F, so cells from 0x60 move up by one: 5F gives 7E, 60 gives 80.
    if (j1 & 1) {
        *trail = static_cast<uint8_t>(j2 + 0x1F + (j2 >= 0x60 ? 1 : 0));
    } else {
        *trail = static_cast<uint8_t>(j2 + 0x7E);
    }
}

extern "C" void shift_jis_to_jis(uint8_t* lead, uint8_t* trail) {
    const uint8_t s1 = *lead;
    const uint8_t s2 = *trail;
    if (s1 == 0) {
        return;
    }
    // A trail below 0x9F means the odd row of the two that share this lead. 81 40 gives 2 * 0x11 -
    // 1 = 0x21 and 0x40 - 0x1F = 0x21.
    const uint8_t adjust = s2 < 0x9F ? 1 : 0;
    const uint8_t offset = s1 < 0xA0 ? 0x70 : 0xB0;
    *lead = static_cast<uint8_t>(2 * (s1 - offset) - adjust);
    if (!adjust) {
        *trail = static_cast<uint8_t>(s2 - 0x7E);
    } else {
        *trail = static_cast<uint8_t>(s2 >= 0x80 ? s2 - 0x20 : s2 - 0x1F);
    }
}

extern "C" char16_t* euc_str_to_unicode_str(char16_t* output, const char* input) {
    int32_t code_page = 0;
    const int language = SessionLanguage(&code_page);
    char16_t* out = output;
    for (const auto* p = reinterpret_cast<const uint8_t*>(input); *p; ++p) {
        if (*p == 0x01) {
            *out++ = 0x0001;
            // An unclosed escape runs to the end of the text. p is left on the last byte copied,
            // so the loop step moves past it.
            while (p[1]) {
                *out++ = *++p;
                if (*p == 0x02) {
                    break;
                }
            }
            continue;
        }
        uint8_t bytes[2] = {*p, 0};
        int32_t count = 1;
        int32_t error = 0;
        if (language == kJapanese) {
            if (InJisRange(*p)) {
                bytes[1] = Next(p);
                count = 2;
                // Only a full pair is turned into Shift_JIS; with another second byte, both go to
                // the code page as they were read.
                if (InJisRange(bytes[1])) {
                    bytes[0] &= 0x7F;
                    bytes[1] &= 0x7F;
                    jis_to_shift_jis(&bytes[0], &bytes[1]);
                }
            } else if (*p == kSingleShift2) {
                bytes[1] = Next(p);
                if (bytes[1] >= 0xA1 && bytes[1] <= 0xDF) {
                    // Half-width katakana is a single byte in Shift_JIS, so the prefix is dropped.
                    bytes[0] = bytes[1];
                } else {
                    count = 2;
                }
            }
            *out++ = OneUnit(kShiftJis, bytes, count, &error);
            continue;
        }
        if (btk_codepage_lead_byte(code_page, *p)) {
            bytes[1] = Next(p);
            count = 2;
        }
        const char16_t unit = OneUnit(code_page, bytes, count, &error);
        // Outside a Japanese session, a character that does not give exactly one unit ends the
        // conversion; the text so far is kept and terminated.
        if (unit == 0) {
            redir_printf("euc_str_to_unicode_str:Error - %d\n", error);
            break;
        }
        *out++ = unit;
    }
    *out = 0;
    return output;
}

extern "C" char* unicode_str_to_euc_str(char* output, const char16_t* input) {
    int32_t code_page = 0;
    const int language = SessionLanguage(&code_page);
    return WideToBytes(output, input, code_page, language == kJapanese, "unicode_str_to_euc_str");
}

extern "C" char* unicode_str_to_multibyte_str(char* output, const char16_t* input) {
    // The EUC rules are off even in a Japanese session, so pairs are written as the code page
    // gives them.
    return WideToBytes(output, input, lang_code_page(-1), false, "unicode_str_to_multibyte_str");
}
