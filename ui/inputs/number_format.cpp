/*
 * Turns doubles and integers into field text and reads integer text back. A double's format first
 * has its digits rule applied, then is checked by a small hand-written scanner, and only then
 * reaches snprintf, which measures the text before writing it. Integers use built-in formats, and
 * their reader clamps large values. The functions share no state.
 */
#include "ui/inputs/number_format.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMostFieldDigits = 3;

bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

// strchr also matches the terminator, so without the zero test a format ending in a bare "%" would
// pass and the scan would step past its end.
bool IsDoubleConversion(char c) {
    return std::strchr("fFeEgG", c) != nullptr && c != 0;
}

// Skips up to the limit of decimal digits; false when more follow.
bool SkipDigits(const char*& p) {
    int count = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (++count > kMostFieldDigits) {
            return false;
        }
        ++p;
    }
    return true;
}

// The format with the digits rule applied: "*" kept for digits above 0, else removed with its ".".
std::string ApplyDigits(const char* format, int digits) {
    std::string out = *format == 0 ? (digits > 0 ? "%.*lf" : "%lf") : format;
    if (digits > 0) {
        return out;
    }
    // For "%.*lf" the star is at 2 and the dot at 1, so two characters go and "%lf" remains.
    if (const size_t star = out.find('*'); star != std::string::npos) {
        const size_t from = star > 0 && out[star - 1] == '.' ? star - 1 : star;
        out.erase(from, star + 1 - from);
    }
    return out;
}

} // namespace

bool number_format_is_valid(const char* format) {
    if (format == nullptr) {
        return false;
    }
    int conversions = 0;
    for (const char* p = format; *p != 0; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p == '%') {
            continue;
        }
        // Leading zeros are taken here as flags and don't count towards the width's digit limit.
        while (IsFlag(*p)) {
            ++p;
        }
        if (!SkipDigits(p)) {
            return false;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
            } else if (!SkipDigits(p)) {
                return false;
            }
        }
        if (*p == 'l') {
            ++p;
        }
        // A "*" width, as in "%*f", stops here, since a star is accepted only after the dot.
        if (!IsDoubleConversion(*p) || ++conversions > 1) {
            return false;
        }
    }
    return conversions == 1;
}

std::string number_format_double(const char* format, int digits, double value) {
    const std::string applied = ApplyDigits(format != nullptr ? format : "", digits);
    // The check runs on the rewritten text, the same string that snprintf receives.
    if (!number_format_is_valid(applied.c_str())) {
        return {};
    }
    const bool star = applied.find('*') != std::string::npos;
    const auto print = [&](char* buffer, size_t size) {
        // The format was checked to one conversion of a double, with "*" its only argument before it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        return star ? std::snprintf(buffer, size, applied.c_str(), digits, value)
                    : std::snprintf(buffer, size, applied.c_str(), value);
#pragma GCC diagnostic pop
    };
    // With no buffer, snprintf only returns the length needed, or a negative value on error.
    const int length = print(nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::string text(size_t(length) + 1, '\0');
    print(text.data(), text.size());
    text.resize(size_t(length));
    // Width padding goes too: "%8.2f" with 3.5 gives "3.50".
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string number_format_integer(int digits, int32_t value) {
    char buffer[160];
    if (digits > 0) {
        std::snprintf(buffer, sizeof buffer, "%.*d", digits, value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d", value);
    }
    return buffer;
}

bool number_read_integer(const char16_t* text, int32_t* out) {
    if (text == nullptr) {
        return false;
    }
    const char16_t* p = text;
    while (*p == u' ' || *p == u'\t') {
        ++p;
    }
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    if (*p < u'0' || *p > u'9') {
        return false;
    }
    int64_t magnitude = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        // Accumulation stops once past the limit, so magnitude stays below 21474836480 however
        // many digits follow; the rest are still consumed.
        if (magnitude <= kFieldIntegerLimit) {
            magnitude = magnitude * 10 + (*p - u'0');
        }
    }
    while (*p == u' ' || *p == u'\t') {
        ++p;
    }
    if (*p != 0) {
        return false;
    }
    // Clamping precedes the sign, so "-2147483648" reads as -2147483647.
    if (magnitude > kFieldIntegerLimit) {
        magnitude = kFieldIntegerLimit;
    }
    *out = int32_t(negative ? -magnitude : magnitude);
    return true;
}
