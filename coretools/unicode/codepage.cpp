/*
 * Converts text between UTF-16 units and bytes, with the session language choosing the route.
 * wstostr and strtows are the string-level entry points: language 1 goes to the EUC routines,
 * code-page languages go through ICU, language 0 maps one unit to one byte, and the rest use
 * UTF-8. The ICU route runs through btk_codepage_from_wide and btk_codepage_to_wide, which share a
 * per-thread converter and report failure as a zero count plus an error code. The string routines
 * take no buffer size, so the caller must supply enough room for the converted text and its
 * terminator.
 */
#include "coretools/unicode/codepage.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/lang/lang.h"
#include "coretools/unicode/euc_text.h"
#include "coretools/unicode/utf8_crt.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>

namespace {

// The values are the Windows error codes whose names PrintFailure prints.
constexpr int32_t kErrorInvalidParameter = 87;
constexpr int32_t kErrorInsufficientBuffer = 122;
constexpr int32_t kErrorInvalidFlags = 1004;
constexpr int32_t kErrorNoUnicodeTranslation = 1113;

// Code page 0 selects UTF-8 here. An unlisted page gives null, which the conversion routines
// report as an invalid parameter.
const char* IcuName(int32_t code_page) {
    switch (code_page) {
    case 0:
        return "UTF-8";
    case 932:
        return "windows-932";
    case 936:
        return "windows-936";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1252:
        return "windows-1252";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 28598:
        return "ISO-8859-8";
    default:
        return nullptr;
    }
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// Opening a converter is costly and the EUC walk converts one character at a time: each thread keeps
// one converter per code page.
UConverter* ConverterOf(int32_t code_page) {
    // The map owns the converters and closes them when the thread ends. Callers borrow the pointer
    // and must neither close it nor hand it to another thread.
    thread_local std::map<int32_t, std::unique_ptr<UConverter, ConverterCloser>> cache;
    auto it = cache.find(code_page);
    if (it != cache.end()) {
        return it->second.get();
    }
    const char* name = IcuName(code_page);
    if (name == nullptr) {
        return nullptr;
    }
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &err);
    if (U_FAILURE(err)) {
        return nullptr;
    }
    // Only a successful open is stored, so a failed one is tried again on the next call.
    cache[code_page].reset(c);
    return c;
}

int32_t Length(const char16_t* s) {
    int32_t n = 0;
    while (s[n]) {
        ++n;
    }
    return n;
}

void PrintFailure(const char* function, int32_t error) {
    switch (error) {
    case kErrorInvalidParameter:
        ct_printf("%s:ERROR_INVALID_PARAMETER\n", function);
        break;
    case kErrorInsufficientBuffer:
        ct_printf("%s:ERROR_INSUFFICIENT_BUFFER\n", function);
        break;
    case kErrorInvalidFlags:
        ct_printf("%s:ERROR_INVALID_FLAGS\n", function);
        break;
    case kErrorNoUnicodeTranslation:
        ct_printf("%s:ERROR_NO_UNICODE_TRANSLATION\n", function);
        break;
    default:
        ct_printf("%s:Error - %d\n", function, error);
        break;
    }
}

// Languages whose text converts through their fixed code page.
bool CodePageLanguage(int language) {
    return language == 4 || (language >= 12 && language <= 18) || language == 20 ||
           lang_is_multibyte(language);
}

constexpr char16_t kEuroSign = 0x20AC;
constexpr unsigned char kEuroByte = 0x80;

} // namespace

// Returns the number of units written. Zero also results from empty input, and *error is written
// only on failure, so callers must check the input length to tell the two apart.
int32_t btk_codepage_to_wide(int32_t code_page, const char* in, int32_t in_length, char16_t* out,
                             int32_t capacity, int32_t* error) {
    UConverter* c = ConverterOf(code_page);
    if (c == nullptr || in == nullptr || out == nullptr) {
        *error = kErrorInvalidParameter;
        return 0;
    }
    UErrorCode err = U_ZERO_ERROR;
    // The converter is reused, so state left by an earlier conversion must not reach this one.
    ucnv_resetToUnicode(c);
    const int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out), capacity, in, in_length, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        *error = kErrorInsufficientBuffer;
        return 0;
    }
    if (U_FAILURE(err)) {
        *error = kErrorNoUnicodeTranslation;
        return 0;
    }
    // When the result exactly fills the buffer, ICU only warns and writes no terminator, so
    // callers must terminate the text themselves.
    return n;
}

int32_t btk_codepage_from_wide(int32_t code_page, const char16_t* in, int32_t in_length, char* out,
                               int32_t capacity, bool default_char, int32_t* error) {
    UConverter* c = ConverterOf(code_page);
    if (c == nullptr || in == nullptr || out == nullptr) {
        *error = kErrorInvalidParameter;
        return 0;
    }
    UErrorCode err = U_ZERO_ERROR;
    // The callback stays set on the cached converter, so it is chosen anew on each call. With
    // default_char an unmappable character is substituted; otherwise it stops the conversion with
    // an error.
    if (default_char) {
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &err);
    } else {
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    ucnv_resetFromUnicode(c);
    const int32_t n = ucnv_fromUChars(c, out, capacity, reinterpret_cast<const UChar*>(in), in_length, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        *error = kErrorInsufficientBuffer;
        return 0;
    }
    if (U_FAILURE(err)) {
        *error = kErrorNoUnicodeTranslation;
        return 0;
    }
    return n;
}

bool btk_codepage_lead_byte(int32_t code_page, uint8_t byte) {
    switch (code_page) {
    case 932:
        // The gap matters: in code page 932, bytes 0xA1 to 0xDF are single-byte half-width
        // katakana, so 0xB1 is a whole character.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

extern "C" char* wstostr(char* output, const char16_t* input, int form) {
    if (output == nullptr || input == nullptr) {
        ct_printf("WSTOSTR :  Illegal NULL pointer !!!");
        return output;
    }
    const int language = lang_get_language();
    if (language == 1) {
        return form == 1 ? unicode_str_to_multibyte_str(output, input)
                         : unicode_str_to_euc_str(output, input);
    }
    if (CodePageLanguage(language)) {
        const int32_t units = Length(input);
        // Allows four bytes per unit plus the terminator: 10 units give 41. The product is taken
        // in 64 bits and then capped, because ICU takes an int32_t capacity.
        const int64_t room = 4 * static_cast<int64_t>(units) + 1;
        int32_t error = 0;
        const int32_t n =
            btk_codepage_from_wide(lang_code_page(language), input, units, output,
                                   static_cast<int32_t>(room > INT_MAX ? INT_MAX : room), true, &error);
        // A failed conversion is only printed; n is then 0, so the caller gets an empty string.
        if (n == 0 && units > 0) {
            PrintFailure("wstostr", error);
        }
        output[n] = 0;
        return output;
    }
    char* out = output;
    if (language == 0) {
        for (const char16_t* w = input; *w; ++w) {
            *out++ = *w == kEuroSign ? static_cast<char>(kEuroByte) : static_cast<char>(*w & 0xFF);
        }
        *out = 0;
        return output;
    }
    for (const char16_t* w = input; *w;) {
        // A run from 0x0001 through 0x0002 bypasses UTF-8 encoding, and both marks are kept: 0001
        // 0041 0002 becomes 01 41 02. A run without its end mark stops at the terminator.
        if (*w == 0x0001) {
            do {
                *out++ = static_cast<char>(*w & 0xFF);
            } while (*w++ != 0x0002 && *w);
            continue;
        }
        const int n = btk_utf8_wctomb(out, *w);
        // A unit that cannot be encoded ends the conversion, keeping the text produced so far.
        if (n < 0) {
            break;
        }
        out += n;
        ++w;
    }
    *out = 0;
    return output;
}

extern "C" char16_t* strtows(char16_t* output, const char* input) {
    if (output == nullptr || input == nullptr) {
        ct_printf("STRTOWS :Illegal NULL pointer !!!");
        return output;
    }
    const int language = lang_get_language();
    if (language == 1) {
        euc_str_to_unicode_str(output, input);
        return output;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(input);
    if (CodePageLanguage(language)) {
        const auto bytes = static_cast<int32_t>(std::strlen(input));
        int32_t error = 0;
        // No character of these pages yields more units than it has bytes, so the byte count plus
        // one for the terminator is enough capacity.
        const int32_t n =
            btk_codepage_to_wide(lang_code_page(language), input, bytes, output, bytes + 1, &error);
        if (n == 0 && bytes > 0) {
            PrintFailure("strtows", error);
        }
        output[n] = 0;
        return output;
    }
    char16_t* out = output;
    if (language == 0) {
        for (; *in; ++in) {
            *out++ = *in == kEuroByte ? kEuroSign : static_cast<char16_t>(*in);
        }
        *out = 0;
        return output;
    }
    while (*in) {
        // Marked runs are widened byte by byte, mirroring wstostr, so their contents are never
        // parsed as UTF-8.
        if (*in == 0x01) {
            do {
                *out++ = static_cast<char16_t>(*in);
            } while (*in++ != 0x02 && *in);
            continue;
        }
        // Three bytes are the longest UTF-8 form of a character that fits one 16-bit unit.
        const int n = btk_utf8_mbtowc(out, reinterpret_cast<const char*>(in), 3);
        // Zero must stop the loop as well, since the input would otherwise not advance.
        if (n <= 0) {
            break;
        }
        ++out;
        in += n;
    }
    *out = 0;
    return output;
}
