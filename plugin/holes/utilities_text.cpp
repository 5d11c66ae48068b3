#include "plugin/holes/utilities.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/tools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

std::u16string fixed(double value, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return btk::u16::widen(text);
}

std::u16string general(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return btk::u16::widen(text);
}

// The position of "<name;" or "<+name;" in any of the three spellings.
std::size_t find_spec(const std::u16string& text, std::u16string_view name, bool& plus) {
    for (bool with_plus : {false, true}) {
        std::u16string open = std::u16string(with_plus ? u"<+" : u"<") + std::u16string(name) + u";";
        for (const std::u16string& form :
             {open, btk::u16::unicode_upper(open), btk::u16::unicode_lower(open)}) {
            std::size_t at = text.find(form);
            if (at != std::u16string::npos) {
                plus = with_plus;
                return at;
            }
        }
    }
    return std::u16string::npos;
}

} // namespace

int CUtilities::FormatValue(char16_t* text, std::size_t size, const char16_t* name, double value,
                            int decimals) {
    double shown = std::fabs(value) < 0.0001 ? 0.0 : value;
    std::u16string plain = decimals == -1 ? general(shown) : fixed(shown, decimals);
    std::u16string signed_text = value < 0 ? plain : u"+" + plain;
    std::u16string n(btk::u16::view(name));
    CKRZ_Tools::CText::ReplaceAll(text, size, (u"<" + n + u">").c_str(), plain.c_str());
    CKRZ_Tools::CText::ReplaceAll(text, size, (u"<+" + n + u">").c_str(), signed_text.c_str());
    return 0;
}

int CUtilities::FormatLimits(char16_t* text, std::size_t size, const char16_t* name, double value,
                             int decimals, int prefix_flag, const char16_t* prefix) {
    std::u16string all(btk::u16::view(text));
    std::u16string_view n = btk::u16::view(name);
    bool plus = false;
    std::size_t at = find_spec(all, n, plus);
    if (at == std::u16string::npos) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::size_t close = all.find(u'>', at);
    if (close == std::u16string::npos) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::u16string placeholder = all.substr(at, close - at + 1);
    std::size_t open_length = n.size() + (plus ? 3 : 2);
    std::u16string spec = btk::u16::unicode_upper(
        std::u16string_view(placeholder).substr(open_length, placeholder.size() - open_length - 1));
    std::string narrow_spec = btk::u16::narrow(spec);
    int d = decimals;
    if (!spec.empty() && spec[0] == u'(') {
        if (d == -1) {
            d = std::atoi(narrow_spec.c_str() + 1);
        } else if (spec.size() > 1 && spec[1] == u'-') {
            d = -d;
        }
    } else if (spec.find(u"ALL") != std::u16string::npos) {
        d = !spec.empty() && spec[0] == u'-' ? -99 : 99;
    } else if (spec.find(u"MAX=") != std::u16string::npos) {
        d = narrow_spec.size() > 4 ? std::atoi(narrow_spec.c_str() + 4) : 0;
    } else {
        d = std::atoi(narrow_spec.c_str());
    }
    std::u16string lead = prefix_flag == 1 && prefix ? std::u16string(btk::u16::view(prefix)) : u"";
    int k = std::abs(d);
    std::u16string number;
    if (spec.find(u"ALL") != std::u16string::npos) {
        number = general(value);
    } else if (spec.find(u"MAX=") != std::u16string::npos) {
        number = fixed(value, k);
        if (number.find(u'.') != std::u16string::npos) {
            while (!number.empty() && number.back() == u'0') {
                number.pop_back();
            }
            if (!number.empty() && number.back() == u'.') {
                number.pop_back();
            }
        }
    } else {
        number = fixed(value, k);
    }
    std::u16string value_text = lead + number;
    if (d < 0) {
        char16_t stripped[256];
        CKRZ_Tools::CText::StripLeadingZero(value_text.c_str(), stripped);
        value_text = stripped;
    }
    if (plus && value >= 0) {
        value_text = u"+" + value_text;
    }
    return CKRZ_Tools::CText::ReplaceAll(text, size, placeholder.c_str(), value_text.c_str());
}

int CUtilities::FormatDate(const char16_t* pattern, char16_t* out) {
    char16_t work[512];
    btk::u16::copy(work, 512, btk::u16::view(pattern));
    static const std::pair<const char16_t*, const char16_t*> words[] = {
        {u"dd", u"%d"}, {u"mm", u"%m"}, {u"month", u"%B"}, {u"mon", u"%b"}, {u"yyyy", u"%Y"}, {u"yy", u"%y"},
    };
    for (const auto& [word, conversion] : words) {
        // Whole-case spellings only: ReplaceAll also tries both cases of the word.
        CKRZ_Tools::CText::ReplaceAll(work, 512, word, conversion);
    }
    std::time_t now = std::time(nullptr);
    std::tm local;
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) {
        return -1;
    }
    std::string format = btk::u16::narrow(btk::u16::view(work));
    char formatted[512];
    std::size_t n = std::strftime(formatted, sizeof formatted, format.c_str(), &local);
    formatted[n] = 0;
    btk::u16::copy(out, 256, btk::u16::widen(formatted));
    return 0;
}

int CUtilities::ReplaceParamPlaceholder(const OzmModelitem* item, char16_t* text, std::size_t size) {
    char16_t placeholder[256];
    char16_t name[256];
    std::u16string done;
    // Each placeholder is replaced once; a value that holds another
    // placeholder text is not read again.
    while (CKRZ_Tools::CText::GetPlaceholderData(text, u"<PARAM=", placeholder, name, 256) == 0) {
        char16_t value[81];
        std::u16string replacement;
        if (CKRZ_Parameter::Lese(item, OZM_PARAM_VOID, name, value, nullptr, nullptr) == 0) {
            replacement = value;
        } else {
            replacement = std::u16string(btk::u16::view(name)) + u"=?";
        }
        std::u16string all(btk::u16::view(text));
        std::size_t at = all.find(btk::u16::view(placeholder));
        done += all.substr(0, at) + replacement;
        std::u16string rest = all.substr(at + btk::u16::length(placeholder));
        btk::u16::copy(text, size, rest);
    }
    btk::u16::copy(text, size, done + std::u16string(btk::u16::view(text)));
    return 0;
}

int CUtilities::ExpandConfigPath(const char16_t* path, char16_t* out, std::size_t size) {
    return FileData::ExpandConfigPath(path, out, size);
}

void CUtilities::StripLineEnd(char16_t* text, std::size_t size) {
    std::size_t n = btk::u16::length(text);
    if (n > 0 && n <= size && (text[n - 1] == u'\n' || text[n - 1] == u'\r')) {
        text[n - 1] = 0;
    }
}

int CUtilities::ParseDirections(const char16_t* text, int directions[7]) {
    static const char16_t* flags[7] = {u"+X", u"-X", u"+Y", u"-Y", u"+Z", u"-Z", u"?"};
    std::u16string_view all = btk::u16::view(text);
    for (int i = 0; i < 7; ++i) {
        directions[i] = all.find(flags[i]) != std::u16string_view::npos ? 1 : 0;
    }
    return 0;
}
