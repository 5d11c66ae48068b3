/*
 * Converts single characters between wide codes and the session's bytes, choosing the route from
 * the UTF-8 switch, the EUC mode and the session language. Japanese text is the special case:
 * files hold EUC-JP while the system conversion works in Shift-JIS, so readers and writers go
 * through the JIS pair between the two. The stream readers and writers share one routine each and
 * differ only in the byte callback. Language switches also reset the remembered EUC mode, so later
 * conversions follow the new language. The message-format scanner and the status mapping stand
 * apart from this state.
 */
#include "plugin_runtime/codepage_chars.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/utf8_crt.h"
#include "pfa/pfa_file.h"
#include "toolkit/api/ozm_types.h"

#include <cctype>
#include <clocale>
#include <cstring>
#include <string>

namespace {

constexpr unsigned char kSet2Lead = 0x8E;
constexpr unsigned char kSet3Lead = 0x8F;
constexpr int kJapanese = 1;
constexpr int kGenericMultibyte = 6;
constexpr int kHebrewLanguage = 12;
constexpr int kShiftJis = 932;
constexpr int kHebrewCodePage = 28598;
// U+FFFF is a Unicode noncharacter, so this value cannot be confused with ordinary text.
constexpr char16_t kEnd = 0xFFFF;
constexpr int kBadSpecification = -30;

// The EUC mode as last set, and the session language it was set under: a new session language sets
// it anew (on for Japanese).
int g_euc_mode = 0;
int g_euc_mode_language = -1;

int session_code_page() {
    return lang_code_page(-1);
}

bool half_width_katakana(int byte) {
    return byte >= 0xA1 && byte <= 0xDF;
}

// Takes a 7-bit JIS pair. Two JIS rows share one Shift-JIS lead byte, and the parity of the row
// picks the lower or upper half of the trail bytes. For 0x30 0x21 the row is even, so the lead is
// (0x31 >> 1) + 0x70 = 0x88 and the trail is 0x21 + 0x7E = 0x9F. In odd rows the step from 0x1F to
// 0x20 skips the trail byte 0x7F. Both offsets are worked out before c[0] is overwritten.
void jis_to_sjis(unsigned char* c) {
    const int row = c[0] < 0x5F ? 0x70 : 0xB0;
    const int cell = (c[0] % 2) != 0 ? (c[1] > 0x5F ? 0x20 : 0x1F) : 0x7E;
    c[0] = static_cast<unsigned char>(((c[0] + 1) >> 1) + row);
    c[1] = static_cast<unsigned char>(c[1] + cell);
}

// The inverse of jis_to_sjis. A trail byte below 0x9F marks an odd row, hence the extra 1 taken
// off: 0x81 0x40 gives (0x11 << 1) - 1 = 0x21 and 0x40 - 0x1F = 0x21. The result is 7-bit; callers
// set the top bits themselves to get EUC.
void sjis_to_jis(unsigned char* c) {
    const int adjust = c[1] < 0x9F ? 1 : 0;
    const int row = c[0] < 0xA0 ? 0x70 : 0xB0;
    const int cell = adjust != 0 ? (c[1] > 0x7F ? 0x20 : 0x1F) : 0x7E;
    c[0] = static_cast<unsigned char>(((c[0] - row) << 1) - adjust);
    c[1] = static_cast<unsigned char>(c[1] - cell);
}

// One wide character from the bytes in a code page; 0 (with the error code) when there is none.
int to_wide(int code_page, const unsigned char* bytes, int n, char16_t* out, int32_t* error) {
    return btk_codepage_to_wide(code_page, reinterpret_cast<const char*>(bytes), n, out, 1, error);
}

// `out` needs room for 4 bytes, the limit passed on. Callers take a result of 0 as failure.
int from_wide(int code_page, char16_t c, unsigned char* out, int32_t* error) {
    return btk_codepage_from_wide(code_page, &c, 1, reinterpret_cast<char*>(out), 4, false, error);
}

// Whether the session language is multibyte, as first asked.
bool multibyte_session() {
    static const bool multibyte = lang_is_multibyte(lang_get_language()) != 0;
    return multibyte;
}

// The locale's own name, else this platform's name of the language in UTF-8, else C.UTF-8, as the
// session's language set-up does.
bool set_runtime_locale(const char* name, int language) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
        return true;
    }
    // Rows count from 1, so the table is read at row - 1 and a row below 1 means there is no name
    // to try.
    const int32_t row = btk_language_code_row(language);
    if (row >= 1) {
        const std::string posix = std::string(btk_language_table[row - 1].locale) + ".UTF-8";
        if (std::setlocale(LC_ALL, posix.c_str()) != nullptr) {
            return true;
        }
    }
    return std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
}

// The file's language as the checks take it: a code the locale table does not know is the session's.
int known_language(int file_language) {
    return lang_code_known(file_language) != 0 ? file_language : lang_get_language();
}

// The locale switch of an English session for a multibyte file; true when it happened.
bool switch_for_file(int file_language, const char* warning) {
    const int session = lang_get_language();
    const int language = known_language(file_language);
    if (language == session) {
        return false;
    }
    // Only an English session (language 0) may switch. Any other session stays as it is, with a
    // warning when the file is not English either; an English file passes silently.
    if (session != 0) {
        if (language != 0) {
            redir_printf("%s", warning);
        }
        return false;
    }
    if (lang_is_multibyte(language) == 0) {
        return false;
    }
    if (lang_switch_locale(language) != 0) {
        return true;
    }
    // A failed switch returns before it sets a language, so this call leaves the "C" locale and
    // language 0 in force.
    lang_reset_locale();
    return false;
}

int next_file_byte(void* user) {
    return std::fgetc(static_cast<FILE*>(user));
}

int next_pfa_byte(void* user) {
    unsigned char byte = 0;
    // The byte widens to a non-negative int, so a data byte 0xFF arrives as 255 and stays distinct
    // from the end mark -1.
    return pfa_fread(&byte, 1, 1, static_cast<pfa*>(user)) == 1 ? byte : -1;
}

void put_file_byte(int byte, void* user) {
    std::fputc(byte, static_cast<FILE*>(user));
}

void put_pfa_byte(int byte, void* user) {
    const unsigned char b = static_cast<unsigned char>(byte);
    pfa_write_file(static_cast<pfa*>(user), 1, &b);
}

// Gives 0 for bytes that cannot lead a character: the continuation bytes 0x80 to 0xBF and
// everything from 0xF8 up.
int utf8_length(int lead) {
    return lead < 0x80                   ? 1
           : lead >= 0xC0 && lead < 0xE0 ? 2
           : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF8 ? 4
                                         : 0;
}

} // namespace

extern "C" {

// Bits 0x8000 and 0x80 of the code select the EUC code set. 0xB0A1 has both and gives 0xB0 0xA1;
// 0x00B1 has only the low one and gives 0x8E 0xB1; 0xB021 has only the high one and gives 0x8F
// 0xB0 0xA1. With neither, a single 7-bit byte is written and the high byte is dropped.
int euc_code_to_bytes(unsigned char* out, uint16_t code) {
    const unsigned char high = static_cast<unsigned char>(code >> 8);
    const unsigned char low = static_cast<unsigned char>(code);
    const bool wide = (code & 0x8000) != 0;
    const bool marked = (code & 0x80) != 0;
    if (wide && marked) {
        out[0] = high;
        out[1] = low;
        return 2;
    }
    if (marked) {
        out[0] = kSet2Lead;
        out[1] = low;
        return 2;
    }
    if (wide) {
        out[0] = kSet3Lead;
        out[1] = high;
        out[2] = static_cast<unsigned char>(low | 0x80);
        return 3;
    }
    out[0] = static_cast<unsigned char>(low & 0x7F);
    return 1;
}

int euc_bytes_to_code(uint16_t* out, const unsigned char* bytes, int available) {
    const unsigned char first = bytes[0];
    // Tested before any later byte is read, so a cut-off character yields 0 and leaves `out`
    // untouched.
    if (available < native_char_length(first))
        return 0;
    if (first < 0x80) {
        *out = first;
        return 1;
    }
    if (first == kSet2Lead) {
        // A zero byte after a lead ends the text: the lead stands as a character of its own and
        // the zero is not consumed, so the caller still meets the terminator. The same rule holds
        // for the other leads below.
        if (bytes[1] == 0) {
            *out = first;
            return 1;
        }
        *out = static_cast<uint16_t>(bytes[1] | 0x80);
        return 2;
    }
    if (first == kSet3Lead) {
        if (bytes[1] == 0) {
            *out = first;
            return 1;
        }
        // With only the third byte missing, the second one becomes the code and two bytes count as
        // used. In the full case 0x8F 0xB0 0xA1 gives 0xB021: the low byte loses its top bit,
        // which tells set 3 from set 1.
        if (bytes[2] == 0) {
            *out = bytes[1];
            return 2;
        }
        *out = static_cast<uint16_t>((bytes[1] << 8 | (bytes[2] & 0x7F)) | 0x8000);
        return 3;
    }
    if (bytes[1] == 0) {
        *out = first;
        return 1;
    }
    *out = static_cast<uint16_t>((first << 8 | bytes[1]) | 0x8080);
    return 2;
}

// Turns a plain two-byte value into its set 1 process code, 0x3021 into 0xB0A1; euc_code_set3
// makes 0xB021 of it. Values below 256 pass unchanged in both.
uint16_t euc_code_set1(uint16_t value) {
    return value >= 256 ? static_cast<uint16_t>(value | 0x8080) : value;
}

uint16_t euc_code_set3(uint16_t value) {
    return value >= 256 ? static_cast<uint16_t>(value | 0x8000) : value;
}

int native_char_length(unsigned char first) {
    return first < 0x80 ? 1 : first == kSet3Lead ? 3 : 2;
}

void euc_mode_set(int on) {
    g_euc_mode = on != 0 ? 1 : 0;
    g_euc_mode_language = lang_get_language();
}

int euc_mode_get() {
    const int language = lang_get_language();
    // A stored mode counts only while the language it was set under is still current. The value
    // -1, written by the locale switches, makes the default apply again.
    return language == g_euc_mode_language ? g_euc_mode : language == kJapanese ? 1 : 0;
}

int ozm_wctomb(char* out, char16_t c) {
    if (btk_unicode_enabled()) {
        return btk_utf8_wctomb(out, c);
    }
    // In EUC mode `c` is a process code, not a Unicode value, so it is unpacked without any code
    // page.
    if (euc_mode_get() != 0) {
        return euc_code_to_bytes(reinterpret_cast<unsigned char*>(out), c);
    }
    int32_t error = 0;
    const int n = from_wide(session_code_page(), c, reinterpret_cast<unsigned char*>(out), &error);
    if (n == 0) {
        redir_printf("ozm_wctomb:Error - %d\n", error);
        return -1;
    }
    return n;
}

int ozm_mbtowc(char16_t* out, const char* bytes, int available) {
    if (bytes == nullptr) {
        return -1;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const bool japanese = lang_get_language() == kJapanese;
    const int length = japanese                                            ? native_char_length(b[0])
                       : btk_codepage_lead_byte(session_code_page(), b[0]) ? 2
                                                                           : 1;
    // The length query is answered before `available` is looked at.
    if (out == nullptr) {
        return length;
    }
    // For Japanese the result is the EUC process code, not the Unicode value that the code page
    // route below delivers.
    if (japanese) {
        uint16_t code = 0;
        const int used = euc_bytes_to_code(&code, b, available < 0 ? 0 : available);
        if (used == 0) {
            return -1;
        }
        *out = code;
        return used;
    }
    if (available != -1 && available < length) {
        dbg_order_msg("ozm_mbtowc", "input spec says convert <=%d bytes; local rule says convert more (%d)",
                      available, length);
    }
    int32_t error = 0;
    if (to_wide(session_code_page(), b, length, out, &error) == 0) {
        redir_printf("ozm_mbtowc:Error - %d\n", error);
        return -1;
    }
    return length;
}

int ozm_mbtowc_any(char16_t* out, const char* bytes, int available) {
    if (!btk_unicode_enabled()) {
        return ozm_mbtowc(out, bytes, available);
    }
    if (bytes == nullptr) {
        return -1;
    }
    // Four bytes is the longest UTF-8 sequence, so an unknown count is passed as 4.
    const size_t length = available < 0 ? 4 : static_cast<size_t>(available);
    char16_t ignored = 0;
    return btk_utf8_mbtowc(out != nullptr ? out : &ignored, bytes, length);
}

// Goes through bytes: the code is unpacked to its EUC form and strtows converts that text, of
// which the first wide character is kept. The zeroed buffer of 4 ends the at most 3 bytes written.
// Outside a multibyte session the value is left alone.
int wc16towc32(char16_t* c) {
    if (!multibyte_session()) {
        return 1;
    }
    char bytes[4] = {};
    euc_code_to_bytes(reinterpret_cast<unsigned char*>(bytes), *c);
    char16_t wide[4] = {};
    strtows(wide, bytes);
    *c = wide[0];
    return 1;
}

int unicode_to_process_code(uint16_t* out, char16_t c) {
    if (!multibyte_session()) {
        *out = c;
        return 1;
    }
    const char16_t text[2] = {c, 0};
    unsigned char bytes[16] = {};
    wstostr(reinterpret_cast<char*>(bytes), text, 0);
    const size_t n = std::strlen(reinterpret_cast<char*>(bytes));
    // An empty conversion counts as failure. That includes c = 0, whose text is empty from the
    // start.
    if (n == 0) {
        return -1;
    }
    // Packs the bytes as they come: 0xB0 0xA1 gives 0xB0A1. A lead 0x8E or 0x8F is dropped, so
    // 0x8E 0xB1 gives 0x00B1, and 0x8F 0xB0 0xA1 gives 0xB021 with the low top bit cleared.
    if (n == 1) {
        *out = bytes[0];
    } else if (bytes[0] == kSet2Lead) {
        *out = bytes[1];
    } else if (bytes[0] == kSet3Lead && n >= 3) {
        *out = static_cast<uint16_t>(bytes[1] << 8 | (bytes[2] & 0x7F));
    } else {
        *out = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    }
    return 1;
}

uint16_t unicode_to_wchar(char16_t c) {
    const int language = lang_get_language();
    // Japanese goes from Unicode to Shift-JIS, then JIS, then EUC, and ozm_mbtowc packs the EUC
    // bytes. U+4E9C becomes 0x88 0x9F, 0x30 0x21, 0xB0 0xA1 and at last 0xB0A1.
    if (language == kJapanese) {
        unsigned char bytes[4] = {};
        int32_t error = 0;
        const int n = from_wide(kShiftJis, c, bytes, &error);
        if (n == 0 || n > 2) {
            redir_printf("unicode_to_wchar:Error - %d\n", error);
            return 0;
        }
        unsigned char euc[3] = {};
        // Both EUC forms built below are two bytes long: 0x8E with a katakana byte, or a pair with
        // its top bits set. Other single bytes have returned before that.
        constexpr int length = 2;
        if (n == 1) {
            if (!half_width_katakana(bytes[0])) {
                return bytes[0];
            }
            euc[0] = kSet2Lead;
            euc[1] = bytes[0];
        } else {
            sjis_to_jis(bytes);
            euc[0] = static_cast<unsigned char>(bytes[0] | 0x80);
            euc[1] = static_cast<unsigned char>(bytes[1] | 0x80);
        }
        char16_t code = 0;
        return ozm_mbtowc(&code, reinterpret_cast<const char*>(euc), length) > 0 ? code : 0;
    }
    if (lang_is_multibyte(language) != 0) {
        uint16_t code = 0;
        return unicode_to_process_code(&code, c) == 1 ? code : 0;
    }
    // A Hebrew letter maps to one byte of the code page, U+05D0 to 0xE0; a character without a
    // one-byte form gives 0.
    if (language == kHebrewLanguage) {
        unsigned char bytes[4] = {};
        int32_t error = 0;
        return from_wide(kHebrewCodePage, c, bytes, &error) == 1 ? bytes[0] : 0;
    }
    return c;
}

// Takes from the source just the bytes the character needs, since nothing can be put back. An end
// in the middle of a character gives kEnd, and the bytes read so far are lost.
char16_t fget_unicode_wc(int (*next_byte)(void* user), void* user) {
    const int first = next_byte(user);
    if (first < 0) {
        return kEnd;
    }
    unsigned char bytes[4] = {static_cast<unsigned char>(first)};
    if (btk_unicode_enabled()) {
        const int n = utf8_length(first);
        for (int i = 1; i < n; ++i) {
            const int b = next_byte(user);
            if (b < 0) {
                return kEnd;
            }
            bytes[i] = static_cast<unsigned char>(b);
        }
        char16_t c = 0;
        // An invalid lead has n = 0 and is rejected without a conversion, with only that byte
        // consumed. A use count of 0 stands for the null character, which is returned as 0 and not
        // as an end.
        const int used =
            n == 0 ? -1 : btk_utf8_mbtowc(&c, reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
        return used < 0 ? kEnd : used == 0 ? 0 : c;
    }
    const int language = lang_get_language();
    int n = 1;
    int32_t error = 0;
    char16_t c = 0;
    if (language == kJapanese) {
        // The input is EUC-JP; code page 932 converts it once turned into Shift-JIS.
        if (first <= 0xA0 || first == 0xFF) {
            if (first == kSet2Lead) {
                const int b = next_byte(user);
                if (b < 0) {
                    return kEnd;
                }
                // Shift-JIS holds half-width katakana as a single byte, so the lead 0x8E is
                // dropped: 0x8E 0xB1 is converted as 0xB1 alone. With any other second byte the
                // pair is passed on unchanged.
                if (half_width_katakana(b)) {
                    bytes[0] = static_cast<unsigned char>(b);
                } else {
                    bytes[1] = static_cast<unsigned char>(b);
                    n = 2;
                }
            }
        } else {
            const int b = next_byte(user);
            if (b < 0) {
                return kEnd;
            }
            bytes[1] = static_cast<unsigned char>(b);
            n = 2;
            // Two bytes in the EUC range lose their top bits and move to Shift-JIS: 0xB0 0xA1
            // becomes 0x30 0x21, then 0x88 0x9F. A pair with a second byte outside that range
            // reaches the code page as read.
            if (b > 0xA0 && b != 0xFF) {
                bytes[0] &= 0x7F;
                bytes[1] &= 0x7F;
                jis_to_sjis(bytes);
            }
        }
        return to_wide(kShiftJis, bytes, n, &c, &error) == 0 ? 0 : c;
    }
    // For other languages the code page itself tells whether a second byte belongs to the
    // character.
    if (btk_codepage_lead_byte(session_code_page(), bytes[0])) {
        const int b = next_byte(user);
        if (b < 0) {
            return kEnd;
        }
        bytes[1] = static_cast<unsigned char>(b);
        n = 2;
    }
    if (to_wide(session_code_page(), bytes, n, &c, &error) == 0) {
        redir_printf("fget_unicode_wc:Error - %d\n", error);
        return kEnd;
    }
    return c;
}

char16_t fget_unicode_wc_file(FILE* stream) {
    return fget_unicode_wc(next_file_byte, stream);
}

char16_t fget_unicode_wc_pfa(pfa* file) {
    return fget_unicode_wc(next_pfa_byte, file);
}

char16_t put_unicode_wc(char16_t c, void (*put_byte)(int byte, void* user), void* user) {
    const bool japanese = lang_get_language() == kJapanese;
    unsigned char bytes[4] = {};
    int32_t error = 0;
    const int n = from_wide(session_code_page(), c, bytes, &error);
    // A character the code page cannot express is written as one blank, yet the return value is
    // still `c`; the caller cannot tell the failure from the result.
    if (n == 0) {
        redir_printf("put_unicode_wc:Error - %d\n", error);
        put_byte(' ', user);
        return c;
    }
    // The bytes are taken as Shift-JIS and written as EUC-JP. Katakana 0xB1 gets 0x8E in front of
    // it, and the pair 0x88 0x9F becomes 0x30 0x21, then 0xB0 0xA1. Everything else is written as
    // converted.
    if (n == 1 && japanese && half_width_katakana(bytes[0])) {
        put_byte(kSet2Lead, user);
    } else if (n == 2 && japanese) {
        sjis_to_jis(bytes);
        bytes[0] |= 0x80;
        bytes[1] |= 0x80;
    }
    for (int i = 0; i < n; ++i) {
        put_byte(bytes[i], user);
    }
    return c;
}

char16_t put_unicode_wc_file(char16_t c, FILE* stream) {
    return put_unicode_wc(c, put_file_byte, stream);
}

char16_t put_unicode_wc_pfa(char16_t c, pfa* file) {
    return put_unicode_wc(c, put_pfa_byte, file);
}

// May switch the locale but, unlike the save check, records no file language.
int lang_check_file_load(int file_language) {
    return switch_for_file(file_language,
                           "Warning:: Loading a non-english file into another non-english session\n"
                           "Data integrity is not guaranteed\n")
               ? 1
               : 0;
}

int lang_check_file_save(int file_language) {
    const bool switched =
        switch_for_file(file_language, "Warning:: A non-english file is saved under a non-english session\n"
                                       "Data integrity is not guaranteed\n");
    // Read after the possible switch, so a session that has just changed counts with its new
    // language. In session 8 an English file is recorded as 8; a file of language 9 stays 9 unless
    // the save flag is set, which makes it 8.
    const int session = lang_get_language();
    const bool take_session = session != 0 && (file_language == 0 || lang_save_language_flag() != 0);
    lang_set_file_language(take_session ? session : file_language);
    return switched ? 1 : 0;
}

int lang_switch_locale(int language) {
    const char* name = language == kJapanese ? "japanese"
                       : language == 8       ? "korean"
                       : language == 9       ? "cht"
                       : language == 10      ? "chs"
                                             : nullptr;
    // The generic multibyte code needs no runtime locale. Any other code without a name here, or
    // whose locale cannot be set, returns 0 with the session language unchanged.
    if (language != kGenericMultibyte && (name == nullptr || !set_runtime_locale(name, language))) {
        return 0;
    }
    lang_set_language(language);
    g_euc_mode_language = -1; // follows the new language
    // Setting the locale replaced the numeric category too; "C" brings back the decimal point for
    // printing and parsing numbers.
    std::setlocale(LC_NUMERIC, "C");
    return 1;
}

void lang_reset_locale() {
    std::setlocale(LC_ALL, "C");
    lang_set_language(0);
    // Drops a mode set by hand, so euc_mode_get falls back to the default, which is off for
    // language 0.
    g_euc_mode_language = -1;
}

int lang_code_is_hebrew(int language) {
    return language == kHebrewLanguage ? 1 : 0;
}

int is_hebrew_letter_byte(unsigned char byte, int restricted) {
    if (byte < 0xE0 || byte > 0xFA)
        return 0;
    // Only the value 1 restricts the test; with any other value the byte range alone decides.
    return restricted != 1 || lang_get_language() == kHebrewLanguage ? 1 : 0;
}

// These 27 code points correspond one to one to the bytes 0xE0 to 0xFA tested above.
int is_hebrew_letter(char16_t c) {
    return c >= 0x05D0 && c <= 0x05EA ? 1 : 0;
}

// Records the kind of each numbered argument and leaves its value alone. A specification is a
// percent sign, one digit for the argument, optional non-letters and a type letter: "%0s %1.3f"
// gives a string, a real number and a count of 2. On a malformed specification the count is not
// written, though kinds found earlier already are.
int msg_fmt_scan_args(const char* format, msg_fmt_args* table) {
    const char* p = format;
    if (std::strncmp(p, "%C", 2) == 0) {
        p += 2;
    }
    int highest = -1;
    while (*p != '\0') {
        if (*p != '%') {
            ++p;
            continue;
        }
        // "%%" and "%Q" use no argument.
        if (p[1] == '%' || p[1] == 'Q') {
            p += 2;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(p[1])) == 0) {
            return kBadSpecification;
        }
        // One digit keeps the index within the 10 entries. In "%10d" the argument is 1 and the 0
        // is skipped as part of the format.
        const int n = p[1] - '0';
        p += 2;
        while (*p != '\0' && std::isalpha(static_cast<unsigned char>(*p)) == 0) {
            ++p;
        }
        int32_t kind = MSG_ARG_NONE;
        switch (*p) {
        case 'S':
        case 's':
            kind = MSG_ARG_STRING;
            break;
        case 'W':
        case 'w':
            kind = MSG_ARG_WSTRING;
            break;
        case 'd':
            kind = MSG_ARG_INT;
            break;
        case 'e':
        case 'f':
        case 'g':
            kind = MSG_ARG_REAL;
            break;
        // Accepted as well formed, but it records no kind and does not raise the count.
        case 'q':
            break;
        default:
            return kBadSpecification;
        }
        if (kind != MSG_ARG_NONE) {
            table->args[n].kind = kind;
            highest = n > highest ? n : highest;
        }
        ++p;
    }
    // Entries from the count upward are cleared. An argument skipped below it, such as 0 in "%1d",
    // keeps what the table held before the call.
    table->count = highest + 1;
    for (int i = table->count; i < 10; ++i) {
        table->args[i] = {MSG_ARG_NONE, 0};
    }
    return 0;
}

// Codes other than 4, 9 and 105, 0 among them, give the general error. Returning `status` lets the
// call be used directly as an argument.
int* msg_code_to_status(int code, int* status) {
    *status = code == 4     ? OZM_TK_E_NOT_FOUND
              : code == 9   ? OZM_TK_CANT_OPEN
              : code == 105 ? OZM_TK_E_FOUND
                            : OZM_TK_GENERAL_ERROR;
    return status;
}

} // extern "C"
