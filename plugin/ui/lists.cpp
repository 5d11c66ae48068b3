#include "plugin/ui/lists.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

char16_t fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// The tokens of the text: separator runs count as one, so no token is empty.
std::vector<std::u16string_view> tokens(std::u16string_view text, std::u16string_view separators) {
    std::vector<std::u16string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(separators, at);
        if (at == std::u16string_view::npos) {
            break;
        }
        std::size_t end = text.find_first_of(separators, at);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

bool equal_nocase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

int compare_folded(std::u16string_view a, std::u16string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return fold(a[i]) < fold(b[i]) ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The leading floating-point number of the text, 0 when there is none.
double leading_number(std::u16string_view text) {
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7f) {
            break;
        }
        narrow.push_back(char(c));
    }
    return std::strtod(narrow.c_str(), nullptr);
}

int order(double a, double b) {
    return a < b ? 1 : (a > b ? -1 : 0);
}

} // namespace

char16_t* Utf8ToWide(char16_t* destination, const char* source) {
    if (source && destination) {
        std::u16string wide = btk::u16::from_utf8(source);
        std::memcpy(destination, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    }
    return destination;
}

char* WideToUtf8(char* destination, const char16_t* source) {
    if (source && destination) {
        std::string utf8 = btk::u16::to_utf8(source);
        std::memcpy(destination, utf8.c_str(), utf8.size() + 1);
    }
    return destination;
}

std::string KRZ_CharacterName(std::u16string name) {
    constexpr std::size_t kMost = 31;
    if (name.size() > kMost) {
        std::size_t n = kMost;
        if (name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) {
            --n; // the first half of a pair whose second half does not fit
        }
        name.resize(n);
    }
    return btk::u16::to_utf8(name);
}

char* KRZ_CopyName(char* destination, const char* source, int size) {
    int n = 0;
    if (source) {
        n = int(std::strlen(source));
        if (n > size - 1) {
            n = size - 1;
            while (n > 0 && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80) {
                --n; // a continuation byte: the character it belongs to does not fit
            }
        }
        std::memcpy(destination, source, std::size_t(n));
    }
    destination[n] = 0;
    return destination;
}

void KRZ_SplitListWide(const char16_t* list, char16_t*** items, int* count) {
    std::u16string copy(btk::u16::view(list));
    std::vector<std::u16string_view> parts = tokens(copy, u";");
    int n = parts.empty() ? 1 : int(parts.size());
    *items = new char16_t*[n];
    *count = n;
    if (parts.empty()) {
        (*items)[0] = new char16_t[256]();
        return;
    }
    for (int i = 0; i < n; ++i) {
        (*items)[i] = new char16_t[parts[i].size() + 3]();
        std::memcpy((*items)[i], parts[i].data(), parts[i].size() * sizeof(char16_t));
    }
}

std::vector<std::u16string> KRZ_ListItems(const char16_t* list) {
    std::vector<std::u16string> out;
    for (std::u16string_view item : tokens(btk::u16::view(list ? list : u""), u";")) {
        out.emplace_back(item);
    }
    return out;
}

void KRZ_SplitListUtf8(const char* list, char*** items, int* count) {
    std::u16string copy = btk::u16::from_utf8(list ? list : "");
    std::vector<std::u16string_view> parts = tokens(copy, u";");
    int n = parts.empty() ? 1 : int(parts.size());
    *items = new char*[n];
    *count = n;
    if (parts.empty()) {
        (*items)[0] = new char[256]();
        return;
    }
    for (int i = 0; i < n; ++i) {
        std::string utf8 = btk::u16::to_utf8(parts[i]);
        (*items)[i] = new char[utf8.size() + 1];
        std::memcpy((*items)[i], utf8.c_str(), utf8.size() + 1);
    }
}

void KRZ_FreeStringArray(int count, char16_t** items) {
    for (int i = 0; i < count; ++i) {
        delete[] items[i];
    }
    if (count > 0) {
        delete[] items;
    }
}

void KRZ_FreeStringArray(int count, char** items) {
    for (int i = 0; i < count; ++i) {
        delete[] items[i];
    }
    if (count > 0) {
        delete[] items;
    }
}

int KRZ_CountTokens(const char16_t* text, const char16_t* separators) {
    return int(tokens(btk::u16::view(text), btk::u16::view(separators)).size());
}

char16_t* KRZ_GetToken(const char16_t* text, int index, const char16_t* separators, char16_t* destination) {
    destination[0] = 0;
    std::vector<std::u16string_view> parts = tokens(btk::u16::view(text), btk::u16::view(separators));
    if (index >= 0 && index < int(parts.size())) {
        std::memcpy(destination, parts[index].data(), parts[index].size() * sizeof(char16_t));
        destination[parts[index].size()] = 0;
    }
    return destination;
}

int KRZ_IsInList(const char16_t* list, const char16_t* item) {
    for (std::u16string_view part : tokens(btk::u16::view(list), u";")) {
        if (equal_nocase(part, btk::u16::view(item))) {
            return 1;
        }
    }
    return 0;
}

int KRZ_CompareNoCase(const char16_t* a, const char16_t* b) {
    return compare_folded(btk::u16::view(a), btk::u16::view(b));
}

int KRZ_CompareNatural(const char16_t* a_text, const char16_t* b_text) {
    std::u16string a(btk::u16::view(a_text));
    std::u16string b(btk::u16::view(b_text));
    for (std::u16string* s : {&a, &b}) {
        for (char16_t& c : *s) {
            c = fold(c);
        }
    }
    auto numeric = [](const std::u16string& s) {
        return s.find_first_not_of(u"0123456789.-") == std::u16string::npos;
    };
    if (numeric(a) && numeric(b)) {
        return order(leading_number(a), leading_number(b));
    }
    if (equal_nocase(a, b)) {
        return 0;
    }
    std::size_t i = 0, j = 0;
    auto step_minus = [](const std::u16string& s, std::size_t& k) {
        if (s[k] == u'-' && k + 1 < s.size() && is_digit(s[k + 1])) {
            ++k;
        }
    };
    auto number_at = [](const std::u16string& s, std::size_t k) {
        double v = leading_number(std::u16string_view(s).substr(k));
        return k > 0 && s[k - 1] == u'-' ? -v : v;
    };
    while (i < a.size() && j < b.size()) {
        step_minus(a, i);
        step_minus(b, j);
        if (is_digit(a[i]) && is_digit(b[j])) {
            if (int r = order(number_at(a, i), number_at(b, j))) {
                return r;
            }
            while (i < a.size() && is_digit(a[i])) {
                ++i;
            }
            while (j < b.size() && is_digit(b[j])) {
                ++j;
            }
            continue;
        }
        if (a[i] != b[j]) {
            return a[i] < b[j] ? 1 : -1;
        }
        ++i;
        ++j;
    }
    return -compare_folded(a, b);
}
