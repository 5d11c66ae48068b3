#include "plugin/dialogs/cfg_pages.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/ui/lists.h"

#include <cctype>

namespace {

constexpr int kQuestion = 3;
constexpr int kButtonYes = 4;
constexpr int kButtonNo = 5;
constexpr int kLastCopyNumber = 1000;

} // namespace

namespace cfg_pages {

bool named(CKRZ_TKUIComponent* source, const char16_t* name) {
    return KRZ_CompareNoCase(source->m_Name.GetWide(), name) == 0;
}

bool dispatch(CDlg_Cfg_Main_OzmUi& dialog, const Route* routes, std::size_t count, CKRZ_TKUIComponent* source,
              int kind) {
    for (std::size_t i = 0; i < count; ++i) {
        if (named(source, routes[i].name)) {
            if (routes[i].kind == kAnyEvent || routes[i].kind == kind) {
                (dialog.*routes[i].handler)();
            }
            return true;
        }
    }
    return false;
}

std::u16string gui_text(const char16_t* key) {
    char16_t text[256] = {};
    // A missing text leaves the key, which GetText has already put there.
    g_GuiLanguage.GetText(key, text);
    return std::u16string(btk::u16::view(text));
}

std::u16string copy_name(std::u16string_view name, std::size_t cut, CKRZ_UIItem& list) {
    std::u16string base(btk::u16::cut(name, cut));
    if (!base.empty() && base.back() == u')') {
        if (const std::size_t open = base.rfind(u'('); open != std::u16string::npos) {
            base.resize(open);
        }
    }
    std::u16string candidate;
    for (int i = 1; i <= kLastCopyNumber; ++i) {
        candidate = base + u"(" + btk::u16::number(i) + u")";
        if (list.IndexOfItem(candidate.c_str(), CKRZ_UIItem::BY_LABEL) < 0) {
            break;
        }
    }
    return candidate;
}

bool confirm_delete(const char16_t* label, int* status) {
    const std::u16string question = std::u16string(btk::u16::view(label)) + u": " + gui_text(u"del") + u"?";
    int answer = kButtonNo;
    const int shown = CKRZ_OzmE::UI::MessageDialogDisplay(kQuestion, u"Tavolix", question.c_str(), &answer,
                                                          kButtonNo, kButtonYes, kButtonNo);
    if (status) {
        *status = shown;
    }
    return shown == 0 && answer != kButtonNo;
}

int leading_number(const char* name) {
    if (!name || !std::isdigit(static_cast<unsigned char>(*name))) {
        return -1;
    }
    int n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*name)); ++name) {
        n = n * 10 + (*name - '0');
    }
    return n;
}

} // namespace cfg_pages
