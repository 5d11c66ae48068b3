// Condition texts of hole-type elements: "D >= 5", "D = H7", "D=10H7".
#include "plugin/base/records.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <cstdlib>

namespace {

bool is_separator(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'>' || c == u'<' || c == u'=';
}

bool is_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c > 0x7f;
}

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

int SElement::ParseCondition(const char16_t* text, std::vector<std::u16string>& words) {
    words.clear();
    std::u16string_view all = btk::u16::view(text);
    std::size_t i = 0;
    while (i < all.size()) {
        while (i < all.size() && is_separator(all[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < all.size() && !is_separator(all[i])) {
            ++i;
        }
        if (i > start) {
            words.emplace_back(all.substr(start, i - start));
        }
    }
    return static_cast<int>(words.size());
}

int SElement::ReadCondition(const char16_t* line, char16_t* name, double* limit, int* op,
                            std::u16string* text) {
    name[0] = 0;
    *limit = kNoLimit;
    *op = 0;
    if (text) {
        text->clear();
    }
    std::vector<std::u16string> words;
    if (ParseCondition(line, words) == 0) {
        return -1;
    }
    btk::u16::copy(name, 256, words[0]);
    std::u16string_view all = btk::u16::view(line);
    bool equal = all.find(u'=') != all.npos;
    bool greater = all.find(u'>') != all.npos;
    bool less = all.find(u'<') != all.npos;
    *op = equal ? (greater ? 4 : less ? 5 : 1) : greater ? 2 : less ? 3 : 0;
    if (words.size() == 1) {
        return OZM_TK_E_NOT_FOUND;
    }
    int result = OZM_TK_E_NOT_FOUND;
    const std::u16string& second = words[1];
    char16_t first = second[0];
    if (is_digit(first) || first == u'-' || first == u'+' || first == u'.') {
        *limit = std::strtod(btk::u16::narrow(second).c_str(), nullptr);
        result = 0;
    }
    if (text) {
        if (words.size() == 2 && is_letter(first)) {
            *text = second;
            result = 0;
        } else if (words.size() == 2 && is_digit(first)) {
            std::size_t at = 0;
            while (at < second.size() && !is_letter(second[at])) {
                ++at;
            }
            *text = second.substr(at);
            result = 0;
        } else if (words.size() == 3 && is_letter(words[2][0])) {
            *text = words[2];
            result = 0;
        }
    }
    return result;
}
