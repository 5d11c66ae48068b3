// Filling message templates: "%0".."%9" placeholders with their flags, colour specifications, the
// alternative text after "|||", and the placeholder checker of translated texts.
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/build_code.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/text_origin.h"
#include "msgcat/internal/msg_state.h"
#include "msgcat/msg.h"

#include <cmath>
#include <cstring>

using namespace msg_detail;

namespace {

constexpr int kPiece = 1040;

struct Words {
    const intptr_t* array = nullptr;
    va_list* list = nullptr;
    intptr_t fetched[10] = {};
    int count = 0;
    intptr_t get(int d) {
        while (count <= d) {
            fetched[count] = array != nullptr ? array[count] : va_arg(*list, intptr_t);
            ++count;
        }
        return fetched[d];
    }
};

size_t wlen(const char16_t* s) {
    return std::char_traits<char16_t>::length(s);
}

int put_piece(char16_t* piece, const std::u16string& text, const char* what) {
    size_t n = std::min(text.size(), static_cast<size_t>(kPiece - 1));
    if (n < text.size()) {
        dbg_order_msg("ozme_conv_spec_proc", "Message truncated by %d char(s):\n  %s ...",
                      static_cast<int>(text.size() - n), btk::u16::to_utf8(text.substr(0, 50)).c_str());
    }
    (void)what;
    std::memcpy(piece, text.data(), n * sizeof(char16_t));
    piece[n] = 0;
    return 1;
}

int printf_conv(const char16_t* at, char16_t* piece, intptr_t word, const char16_t** after) {
    char16_t flags[64] = {};
    const char16_t* p = at;
    bool group = msg_fmt_parse_flags(at, flags, &p);
    char16_t letter = *p;
    if (std::u16string_view(u"dfegsN").find(letter) == std::u16string_view::npos || letter == 0) {
        return 0;
    }
    std::string narrow_flags;
    for (const char16_t* f = flags; *f; ++f) {
        // Integers are 32-bit words here; a long modifier would read the wrong width.
        if (*f != u'l') {
            narrow_flags += static_cast<char>(*f);
        }
    }
    if (!group && (letter == u'f' || letter == u'e')) {
        narrow_flags = "4.4";
    }
    char format[80];
    std::snprintf(format, sizeof format, "%%%s%c", narrow_flags.c_str(), static_cast<char>(letter));
    char out[kPiece * 3];
    out[0] = 0;
    switch (letter) {
    case u'd':
        btk_snprintf(out, sizeof out, format, word != 0 ? *reinterpret_cast<const int32_t*>(word) : 0);
        break;
    case u'f':
    case u'e':
    case u'g': {
        double value = word != 0 ? *reinterpret_cast<const double*>(word) : 0.0;
        if (letter == u'f' && !group) {
            msg_fmt_choose_float_format(format, value);
        }
        btk_snprintf(out, sizeof out, format, value);
        break;
    }
    case u's':
        btk_snprintf(out, sizeof out, format, word != 0 ? reinterpret_cast<const char*>(word) : "(null)");
        break;
    default: {
        std::u16string rest(p, std::min<size_t>(wlen(p), 9));
        std::string lower = btk::u16::to_utf8(rest);
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (lower != "nameofapp") {
            dbg_order_msg("printf_conv_spec_proc", "invalid substitution format %s",
                          btk::u16::to_utf8(at).c_str());
            return 0;
        }
        btk_snprintf(out, sizeof out, "%s", app_name_get());
        p += 8;
        break;
    }
    }
    put_piece(piece, btk::u16::from_utf8(out), "printf");
    *after = p + 1;
    return 1;
}

int ozme_conv(const char16_t* at, intptr_t word, char16_t* piece, const char16_t** after) {
    std::u16string text;
    switch (*at) {
    case u'w':
        text = word != 0 ? reinterpret_cast<const char16_t*>(word) : u"(null)";
        break;
    case u'W': {
        const auto* key = reinterpret_cast<const char16_t*>(word);
        const char16_t* found = key != nullptr ? msg_find_by_key(key, nullptr, 1) : nullptr;
        text = found != nullptr ? found : key != nullptr ? key : u"(null)";
        break;
    }
    case u'S': {
        const auto* key = reinterpret_cast<const char*>(word);
        const char* found = key != nullptr ? msg_key_to_narrow_text(key) : nullptr;
        text = btk::u16::from_utf8(found != nullptr ? found : key != nullptr ? key : "(null)");
        break;
    }
    default:
        return 0;
    }
    put_piece(piece, text, "text");
    *after = at + 1;
    return 1;
}

int format(char16_t* buffer, int n, const char16_t* tmpl, Words& words) {
    char16_t* out = buffer;
    const char16_t* p = tmpl;
    while (n > 1 && *p) {
        if (*p != u'%') {
            *out++ = *p++;
            --n;
            continue;
        }
        if (p[1] == u'%') {
            *out++ = u'%';
            p += 2;
            --n;
            continue;
        }
        if (p[1] < u'0' || p[1] > u'9') {
            std::string rest = btk::u16::to_utf8(p + 1);
            if (run_mode_is_active(1958)) {
                dbg_err_crash(" msg_fmt", "Missing digit after %% in message: \"%s\"\n", rest.c_str());
            }
            ct_printf("msg_fmt: Missing digit after %% in message: \"%s\"\n", rest.c_str());
            *out = 0;
            return -1;
        }
        intptr_t word = words.get(p[1] - u'0');
        char16_t piece[kPiece];
        const char16_t* after = nullptr;
        bool text_piece = false;
        if (!printf_conv(p + 2, piece, word, &after)) {
            if (!ozme_conv(p + 2, word, piece, &after)) {
                redir_printf(" msg_fmt : %%%c : unknown type\n", static_cast<char>(p[2]));
                redir_printf(" check messages text file ");
                *out = 0;
                return -1;
            }
            text_piece = true;
        }
        size_t len = wlen(piece);
        if (len >= static_cast<size_t>(n)) {
            dbg_order_msg("msg_fmt_va",
                          text_piece ? "truncating(3) msg by %d wchar" : "truncating(2) msg by %d wchar",
                          static_cast<int>(len - static_cast<size_t>(n) + 1));
            len = static_cast<size_t>(n) - 1;
        }
        std::memcpy(out, piece, len * sizeof(char16_t));
        out += len;
        n -= static_cast<int>(len);
        p = after;
    }
    *out = 0;
    msg_fmt_colour_specs(buffer);
    return 0;
}

struct CheckError {
    int code;
    int column;
};
CheckError check_errors[50];
int check_recorded = 0;

} // namespace

extern "C" int msg_fmt_parse_flags(const char16_t* at, char16_t* flags, const char16_t** after) {
    if (*at != u'(') {
        return 0;
    }
    const char16_t* p = at + 1;
    while (*p && std::u16string_view(u"-0+ #").find(*p) != std::u16string_view::npos) {
        ++p;
    }
    while (*p >= u'0' && *p <= u'9') {
        ++p;
    }
    if (*p == u'.') {
        ++p;
        while (*p >= u'0' && *p <= u'9') {
            ++p;
        }
    }
    if (*p == u'l') {
        ++p;
    }
    if (*p != u')' || p - at - 1 >= 63) {
        return 0;
    }
    if (flags != nullptr) {
        std::memcpy(flags, at + 1, static_cast<size_t>(p - at - 1) * sizeof(char16_t));
        flags[p - at - 1] = 0;
    }
    if (after != nullptr) {
        *after = p + 1;
    }
    return 1;
}

extern "C" void msg_fmt_choose_float_format(char* fmt, double value) {
    double x = std::fabs(value);
    bool exponent = false;
    if (x > 1e16) {
        exponent = true;
    } else if (x < 1e-4 || x > 10000) {
        double y = x * 10000;
        double r = y - std::floor(y);
        exponent = r > 0.05 && r < 0.95;
    }
    if (exponent) {
        std::strcpy(fmt, "%4.4e");
    }
}

extern "C" int msg_fmt_colour_specs(char16_t* text) {
    if (text[0] != u'%' || text[1] != u'Q') {
        return 0;
    }
    std::u16string rest(text + 2, std::min<size_t>(wlen(text + 2), 261));
    char16_t* out = text;
    int count = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'%' && i + 1 < rest.size() && rest[i + 1] == u'Q') {
            *out++ = 3;
            *out++ = run_mode_get() == 1010 ? u'3' : u'2';
            ++i;
            ++count;
        } else if (rest[i] == u'%' && i + 2 < rest.size() && rest[i + 1] >= u'0' && rest[i + 1] <= u'9' &&
                   (rest[i + 2] == u'q' || rest[i + 2] == u'Q')) {
            *out++ = 3;
            *out++ = rest[i + 1];
            i += 2;
            ++count;
        } else {
            *out++ = rest[i];
        }
    }
    *out = 0;
    return count;
}

extern "C" char16_t* msg_cut_alt(char16_t* text) {
    std::u16string_view view(text);
    size_t at = view.find(u"|||");
    if (at == std::u16string_view::npos) {
        return nullptr;
    }
    text[at] = 0;
    return text + at + 3;
}

extern "C" int msg_fmt_va(char16_t* buffer, int n, const char16_t* tmpl, va_list args) {
    va_list copy;
    va_copy(copy, args);
    Words words;
    words.list = &copy;
    int result = format(buffer, n, tmpl, words);
    va_end(copy);
    return result;
}

extern "C" int msg_fmt_words(char16_t* buffer, int n, const char16_t* tmpl, const intptr_t words_in[10]) {
    Words words;
    words.array = words_in;
    return format(buffer, n, tmpl, words);
}

extern "C" char16_t* msg_get_fmt_text(char16_t* buffer, int size, int32_t id, intptr_t a1, intptr_t a2,
                                      intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7,
                                      intptr_t a8, intptr_t a9, intptr_t a10) {
    if (buffer == nullptr) {
        return nullptr;
    }
    MessageLock guard;
    char16_t* found = nullptr;
    state().current_length = size;
    const int translated = msg_translate(id, &found);
    state().current_length = -1;
    if (!translated) {
        return nullptr;
    }
    const char16_t* text = found;
    text_origin_track(&text, TEXT_ORIGIN_ID, id, nullptr);
    std::u16string tmpl;
    for (const char16_t* p = text; *p; ++p) {
        if (p[0] == u'\\' && p[1] == u'n') {
            tmpl += u'\n';
            ++p;
        } else {
            tmpl += *p;
        }
    }
    const intptr_t words[10] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10};
    if (msg_fmt_words(buffer, size < 0 ? 1040 : size, tmpl.c_str(), words) != 0) {
        return nullptr;
    }
    msg_cut_alt(buffer);
    return buffer;
}

extern "C" int msg_check_format(const char* text, int strict) {
    int count = 0;
    check_recorded = 0;
    auto error = [&](int code, const char* at) {
        if (check_recorded < 50) {
            check_errors[check_recorded++] = {code, static_cast<int>(at - text) + 1};
        }
        ++count;
    };
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (const char* p = std::strchr(text, '%'); p != nullptr && *p; p = std::strchr(p, '%')) {
        const char* q = p + 1;
        if (*q == '%') {
            p = q + 1;
            continue;
        }
        if (blank(*q)) {
            error(0, q);
            p = q;
            continue;
        }
        if (*q == 'Q') {
            if (p != text) {
                error(7, p);
            }
            p = q + 1;
            continue;
        }
        const char* digits = q;
        while (*q >= '0' && *q <= '9') {
            ++q;
        }
        if (q == digits) {
            error(1, q);
            p = q;
            continue;
        }
        bool compliant = q - digits <= 1;
        bool group = false;
        const char* open = q;
        if (*q == '(') {
            group = true;
            ++q;
            while (blank(*q)) {
                ++q;
            }
            open = q;
        }
        if (*q == '-' || *q == '+') {
            ++q;
        }
        while (*q >= '0' && *q <= '9') {
            ++q;
        }
        if (*q == '.') {
            ++q;
            if (!(*q >= '0' && *q <= '9')) {
                error(2, q);
            }
            while (*q >= '0' && *q <= '9') {
                ++q;
            }
        }
        if (group) {
            while (blank(*q)) {
                ++q;
            }
            if (q == open) {
                error(4, q);
            }
            if (*q != ')') {
                error(3, q);
            } else {
                ++q;
            }
        } else if (q != open) {
            compliant = false;
        }
        if (*q == 0 || blank(*q)) {
            error(5, q);
        } else if (std::strchr("fdswegpSWN", *q) == nullptr) {
            error(6, q);
        } else if (q[0] == 'w' && q[1] == 's') {
            compliant = false;
            ++q;
        }
        if (strict && !compliant) {
            error(8, p);
        }
        p = *q ? q + 1 : q;
    }
    return count;
}

extern "C" int msg_check_format_error(int i, int* code, int* column) {
    if (i < 0 || i >= check_recorded) {
        return 0;
    }
    *code = check_errors[i].code;
    *column = check_errors[i].column;
    return 1;
}

extern "C" const char* msg_check_format_text(int code) {
    static const char* const texts[] = {"Use '%%' to display a '%'",
                                        "Missing argument index in format",
                                        "Missing precision specifier in format",
                                        "Missing ')' in format width/precision specifier",
                                        "Empty format width/precision specifier",
                                        "Missing conversion character",
                                        "Illegal conversion character",
                                        "Message color spec should start message",
                                        "Format is not Ozm/E compliant"};
    return code >= 0 && code <= 8 ? texts[code] : "";
}
