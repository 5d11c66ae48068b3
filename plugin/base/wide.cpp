/*
 * Measures, cuts, converts and compares UTF-16 text, counting 16-bit units. wcopy takes its length
 * from wcut, so both keep surrogate pairs whole. The conversions copy their views into strings
 * first, because the ct_ functions get no length and need a terminating zero. The case functions
 * work unit by unit, so letters stored as surrogate pairs keep their case.
 */
#include "plugin/base/wide.h"

#include "coretools/ctwcfun/ct_convert.h"

#include <unicode/uchar.h>

#include <string>
#include <vector>

namespace tvq {

std::size_t wlen(const char16_t* text) {
    std::size_t n = 0;
    while (text && text[n]) {
        ++n;
    }
    return n;
}

std::u16string_view wview(const char16_t* text) {
    return text ? std::u16string_view(text, wlen(text)) : u"";
}

std::u16string_view wcut(std::u16string_view text, std::size_t max) {
    if (text.size() <= max) {
        return text;
    }
    // A high surrogate in the last place would lose its partner: for "a" plus a pair and max 2,
    // the result is just "a".
    if (max > 0 && text[max - 1] >= 0xD800 && text[max - 1] <= 0xDBFF) {
        --max;
    }
    return text.substr(0, max);
}

void wcopy(char16_t* out, std::size_t capacity, std::u16string_view text) {
    if (!out || capacity == 0) {
        return;
    }
    std::u16string_view part = wcut(text, capacity - 1);
    // Source and destination may overlap when a buffer is cut in place.
    std::u16string copy(part);
    copy.copy(out, copy.size());
    out[copy.size()] = 0;
}

std::u16string widen(std::string_view utf8) {
    std::string in(utf8);
    // UTF-8 never has fewer bytes than the UTF-16 result has units.
    std::vector<char16_t> out(in.size() + 1);
    if (!ct_mbs_to_wcs(out.data(), in.c_str())) {
        return std::u16string();
    }
    return std::u16string(out.data());
}

std::string narrow(std::u16string_view text) {
    std::u16string in(text);
    // One unit needs at most three bytes in UTF-8; a pair needs four for its two units.
    std::vector<char> out(in.size() * 3 + 1);
    if (!ct_wcs_to_mbs(out.data(), in.c_str())) {
        return std::string();
    }
    return std::string(out.data());
}

std::u16string wnum(long long value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string wupper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = static_cast<char16_t>(u_toupper(c));
    }
    return out;
}

std::u16string wlower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = static_cast<char16_t>(u_tolower(c));
    }
    return out;
}

bool wequal_nocase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (u_foldCase(a[i], U_FOLD_CASE_DEFAULT) != u_foldCase(b[i], U_FOLD_CASE_DEFAULT)) {
            return false;
        }
    }
    return true;
}

} // namespace tvq
