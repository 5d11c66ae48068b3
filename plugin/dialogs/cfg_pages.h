// What the configuration dialog's hole-type and table-format pages share: typed lookups of their
// components, the dialog behind a host callback, GUI texts, copy names and the delete question.
#pragma once

#include "plugin/dialogs/cfg_main.h"

#include <string>
#include <string_view>

namespace cfg_pages {

// The colour kind of a colour that is set.
constexpr int kColourSet = 2;

template <class T> T* find_as(CKRZ_UIComponentContainer& dialog, const char16_t* name) {
    return dynamic_cast<T*>(dialog.FindChild(name));
}

inline CDlg_Cfg_Main_OzmUi* dialog_of(OzmAppData data) {
    return static_cast<CDlg_Cfg_Main_OzmUi*>(data);
}

// A page's component, the event kind it acts on (kAnyEvent: every kind) and its handler.
constexpr int kAnyEvent = -1;
struct Route {
    const char16_t* name;
    int kind;
    void (CDlg_Cfg_Main_OzmUi::*handler)();
};

// Whether the source bears the name (ASCII letter case ignored).
bool named(CKRZ_TKUIComponent* source, const char16_t* name);

// Whether one of the routes names the source; its handler runs when the kind is the route's.
bool dispatch(CDlg_Cfg_Main_OzmUi& dialog, const Route* routes, std::size_t count, CKRZ_TKUIComponent* source,
              int kind);

// The GUI text of the key, or the key itself when the catalogue lacks it.
std::u16string gui_text(const char16_t* key);

// "<base>(<i>)" with the first i from 1 that no label of the list bears (ASCII case ignored; the
// search stops at 1000). The base is the name cut to `cut` units, without a trailing "(...)".
std::u16string copy_name(std::u16string_view name, std::size_t cut, CKRZ_UIItem& list);

// The question "<label>: <del>?"; true only when the host answers and the answer is not "no". The
// host's status goes to status when one is given.
bool confirm_delete(const char16_t* label, int* status = nullptr);

// The leading decimal number of a cell component's name ("3_mass11" gives 3); -1 without one.
int leading_number(const char* name);

// A colour of 0-to-1 parts as the host's colour word: bit 24, then red, green and blue bytes.
inline int colour_word(const double* rgb) {
    auto part = [](double v) { return static_cast<int>(v * 255) & 0xFF; };
    return 16777216 + part(rgb[2]) * 65536 + part(rgb[1]) * 256 + part(rgb[0]);
}

// Names a local wrapper for a component the host holds but the dialog's tree does not (a copy
// in a table cell), so that the wrapper's calls reach it.
inline void name_wrapper(CKRZ_TKUIComponent& wrapper, const char* dialog, const char* component, int type) {
    wrapper.m_DialogName.SetUtf8(dialog);
    wrapper.m_Name.SetUtf8(component);
    wrapper.m_iType = type;
}

} // namespace cfg_pages
