#include "plugin/toolkit/tools.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "platform/shell/shell.h"
#include "plugin/base/host_binding.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace {

bool is_name_char(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

void report_missing_path_variable(const std::u16string& name) {
    std::u16string text = u"$" + name + u" - NOT FOUND";
    CKRZ_OzmE::UI::MessageDialogDisplay(0, u"ERROR", text.c_str(), nullptr, 6, 6, -1);
}

bool readable(const std::string& path) {
    return std::ifstream(path).good();
}

void replace_all(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

int CKRZ_Tools::CText::GetPlaceholderData(const char16_t* text, const char16_t* key, char16_t* placeholder,
                                          char16_t* value, std::size_t value_size) {
    const char16_t* log_name = u"CKRZ_Tools::CText::GetPlaceholderData()";
    CKRZ_Text::TrailEnter(u"CKRZ_Tools::GetPlaceholderData()");
    if (g_iTrailLevel != 0) {
        std::u16string comment =
            u"SEARCH " + std::u16string(btk::u16::view(key)) + u" in " + std::u16string(btk::u16::view(text));
        CKRZ_Text::TrailComment(comment.c_str());
    }
    std::u16string_view all = btk::u16::view(text);
    std::size_t at = all.find(btk::u16::view(key));
    bool found = false;
    if (at != std::u16string_view::npos && !btk::u16::view(key).empty()) {
        std::u16string whole(btk::u16::cut(all.substr(at), 255));
        std::size_t close = whole.find(u'>');
        if (close != std::u16string::npos) {
            whole.resize(close + 1);
            std::size_t sep = whole.find(u'=');
            if (sep == std::u16string::npos) {
                sep = whole.find(u';');
            }
            if (sep != std::u16string::npos) {
                std::u16string rest(
                    btk::u16::cut(std::u16string_view(whole).substr(sep + 1), value_size - 1));
                std::size_t end = rest.find(u'>');
                if (end != std::u16string::npos) {
                    btk::u16::copy(placeholder, 256, whole);
                    btk::u16::copy(value, value_size, std::u16string_view(rest).substr(0, end));
                    found = true;
                }
            }
        }
    }
    if (!found) {
        CKRZ_Text::TrailFixedResult(u"NOT FOUND", log_name, u"OZM_TK_E_NOT_FOUND");
    }
    CKRZ_Text::TrailLeave(log_name);
    return found ? 0 : -4;
}

int CKRZ_Tools::CText::ReplaceAll(char16_t* text, std::size_t size, const char16_t* placeholder,
                                  const char16_t* replacement) {
    std::u16string work(btk::u16::view(text));
    std::u16string p(btk::u16::view(placeholder));
    std::u16string r(btk::u16::view(replacement));
    if (p.empty()) {
        return 0;
    }
    std::u16string lower = btk::u16::unicode_lower(p);
    std::u16string upper = btk::u16::unicode_upper(p);
    std::size_t from = 0;
    while (true) {
        std::size_t at = work.find(p, from);
        if (at == std::u16string::npos) {
            at = work.find(lower, from);
        }
        if (at == std::u16string::npos) {
            at = work.find(upper, from);
        }
        if (at == std::u16string::npos) {
            break;
        }
        work.replace(at, p.size(), r);
        from = at + r.size();
        if (work.size() > size - 1) {
            work.resize(size - 1);
        }
    }
    btk::u16::copy(text, size, work);
    return 0;
}

int CKRZ_Tools::CText::NumberToCode(long long number, int min_digits, int base, char16_t first,
                                    char16_t* out) {
    int m = min_digits < 0 ? 0 : min_digits;
    auto power = [base](int k) {
        long double p = 1;
        for (int i = 0; i < k; ++i) {
            p *= base;
        }
        return p;
    };
    while (static_cast<long double>(number) >= power(m)) {
        ++m;
        if (m >= 256) {
            return -32;
        }
    }
    std::u16string code;
    long long v = number;
    for (int k = m - 1; k >= 0; --k) {
        long long p = static_cast<long long>(power(k));
        code.push_back(static_cast<char16_t>(first + v / p));
        v %= p;
    }
    btk::u16::copy(out, 256, code);
    return 0;
}

namespace {

void replace_id(char16_t* text, long long number, const char16_t* key, int base, char16_t first) {
    char16_t placeholder[256];
    char16_t value[256];
    if (CKRZ_Tools::CText::GetPlaceholderData(text, key, placeholder, value, 256) != 0) {
        return;
    }
    char16_t code[256];
    int digits = std::atoi(btk::u16::narrow(btk::u16::view(value)).c_str());
    if (CKRZ_Tools::CText::NumberToCode(number, digits, base, first, code) == 0) {
        CKRZ_Tools::CText::ReplaceAll(text, 256, placeholder, code);
    }
}

} // namespace

void CKRZ_Tools::CText::ReplaceIdChar(char16_t* text, long long number) {
    replace_id(text, number, u"<IDCHAR=", 26, u'A');
}

void CKRZ_Tools::CText::ReplaceIdNum(char16_t* text, long long number) {
    replace_id(text, number, u"<IDNUM=", 10, u'0');
}

int CKRZ_Tools::CText::StripLeadingZero(const char16_t* number_text, char16_t* buffer) {
    std::u16string text(btk::u16::view(number_text));
    double value = std::atof(btk::u16::narrow(text).c_str());
    if (value > -1.0 && value < 1.0) {
        if (text.rfind(u"0.", 0) == 0) {
            text.erase(0, 1);
        } else if (text.rfind(u"-0.", 0) == 0) {
            text.erase(1, 1);
        }
    }
    btk::u16::copy(buffer, 256, text);
    return 0;
}

int CKRZ_Tools::GetEnvironmentVariable(const char16_t* name, char16_t* out, std::size_t size) {
    const char* value = std::getenv(btk::u16::narrow(btk::u16::view(name)).c_str());
    if (!value) {
        return -1;
    }
    std::u16string wide = btk::u16::widen(value);
    if (size == 0 || wide.size() >= size - 1) {
        return -6;
    }
    btk::u16::copy(out, size, wide);
    return 0;
}

int tvq::expand_variables(std::u16string_view path, std::u16string& out,
                          void (*report_missing)(const std::u16string&)) {
    out.clear();
    int replaced = 0;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] != u'$') {
            out.push_back(path[i++]);
            continue;
        }
        std::size_t end = i + 1;
        while (end < path.size() && is_name_char(path[end])) {
            ++end;
        }
        std::u16string name(path.substr(i + 1, end - i - 1));
        if (name.empty()) {
            out.push_back(path[i++]);
            continue;
        }
        char16_t value[256];
        if (CKRZ_Tools::GetEnvironmentVariable(name.c_str(), value, 256) != 0) {
            report_missing(name);
            out.append(path.substr(i));
            return replaced;
        }
        out.append(btk::u16::view(value));
        ++replaced;
        i = end;
    }
    return replaced;
}

int CKRZ_Tools::ExpandEnvironmentPath(const char16_t* path, char16_t* out) {
    std::u16string expanded;
    int replaced = tvq::expand_variables(btk::u16::cut(btk::u16::view(path), 259), expanded,
                                         report_missing_path_variable);
    btk::u16::copy(out, 260, expanded);
    return replaced != 0 ? 0 : -12;
}

void CKRZ_Tools::StripTrailingSlashString(CString& text) {
    std::u16string_view view = text.View();
    if (!view.empty() && (view.back() == u'\\' || view.back() == u'/')) {
        text = CString(view.substr(0, view.size() - 1));
    }
}

int CKRZ_Tools::CopyPathNoSlash(char16_t* buffer, const char16_t* path) {
    CString text(btk::u16::cut(btk::u16::view(path), 259));
    StripTrailingSlashString(text);
    btk::u16::copy(buffer, 260, text.View());
    return 0;
}

int CKRZ_Tools::GetOnlineHelpFileName(const char16_t* file_name, CString& path) {
    std::u16string log_name = u"GetOnlineHelpFileName(" + std::u16string(btk::u16::view(file_name)) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    std::u16string language = CKRZ_Language::HelpLanguageDir();
    char16_t text_dir[260];
    int status = tk_appl_text_path_get(text_dir);
    if (status != 0) {
        CKRZ_Text::TrailResult(u"CKRZ_OzmE::Toolkit::ApplTextPathGet()", log_name.c_str(), status, true);
        return status;
    }
    CString dir(btk::u16::cut(btk::u16::view(text_dir), 259));
    StripTrailingSlashString(dir);
    std::string base = btk::u16::narrow(dir.View()) + "/docu/";
    std::string lang = btk::u16::narrow(language);
    std::string file = btk::u16::narrow(btk::u16::view(file_name));
    for (const std::string& candidate : {base + lang + "/" + file, base + lang + "/start.htm",
                                         base + "usascii/" + file, base + "usascii/start.htm"}) {
        if (readable(candidate)) {
            path = CString(btk::u16::widen(candidate));
            return 0;
        }
    }
    return -24;
}

int CKRZ_Tools::OpenOnlineHelp(const char16_t* file_name, const char16_t* topic, bool activate) {
    std::u16string log_name = u"OpenOnlineHelp(" + std::u16string(btk::u16::view(file_name)) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    int window = 0;
    OzmWindowCurrentGet(&window);
    CString page;
    int status = GetOnlineHelpFileName(file_name, page);
    if (status != 0) {
        CKRZ_Text::TrailResult(u"CKRZ_Tools::GetOnlineHelpFileName()", log_name.c_str(), status, true);
        return status;
    }
    bool chm = btk::u16::unicode_lower(btk::u16::view(file_name)).find(u".chm") != std::u16string::npos;
    std::u16string address(page.View());
    replace_all(address, u"\\", u"/");
    replace_all(address, u"//", u"/");
    if (topic && *topic) {
        address += chm ? u"::/" : u"#";
        address += btk::u16::view(topic);
    }
    replace_all(address, u" ", u"%20");
    if (chm) {
        address = u"mk:@MSITStore:" + address;
    } else if (address.find(u"file:") == std::u16string::npos) {
        // The page path is absolute here, so its own "/" completes "file://".
        address = u"file://" + address;
    }
    if (plat::shell::open_document(btk::u16::narrow(address)) != plat::shell::Opened::kRan) {
        return -24;
    }
    if (activate) {
        OzmWindowActivate(window);
    }
    return 0;
}
