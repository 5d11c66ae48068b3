/*
 * Translates Windows keyboard layout handles into toolkit language codes and finds an installed
 * layout for a code. The query and activate calls go through the current level's service row,
 * while the two _uint_ functions do the work with the Windows keyboard calls. Reading a layout and
 * searching for one share the language table and the same split of the handle into primary
 * language and sublanguage. The recorded input language is a separate value that activating a
 * layout does not change.
 */
#include "ui/events/settings/keyboard_language.h"

#include "platform/win/user.h"
#include "ui/events/settings/detail/services.h"

#include <vector>

namespace {

constexpr int kUnknownLanguage = -1;
constexpr int kChineseTaiwan = 9;
constexpr int kChineseChina = 10;
constexpr int kPortuguese = 19;
constexpr int kPortugueseBrazil = 21;
constexpr int kGenericMultibyte = 6;
constexpr int kGenericSingleByte = 11;

// Primary languages of layouts and their codes; Chinese and Portuguese also tell sublanguage 1 apart.
struct LanguageRow {
    int primary;
    int code;
};
// Primaries 0 and 9 both read as code 0, so the way back is not unique; Matches settles code 0 as
// primary 9 before it searches here.
constexpr LanguageRow kLanguages[] = {{0, 0},   {9, 0},   {5, 15},  {7, 3},   {8, 13}, {10, 7},
                                      {12, 2},  {13, 12}, {14, 17}, {16, 5},  {17, 1}, {18, 8},
                                      {21, 16}, {25, 4},  {27, 20}, {31, 14}, {36, 18}};
constexpr int kChinese = 4;
constexpr int kPortuguesePrimary = 22;
constexpr int kEnglish = 9;

int Primary(uintptr_t layout) {
    return int(layout & 0x3FF);
}

// The masks drop the handle's high word. 0x0404 splits into primary 4 and sublanguage 1, which
// gives code 9; 0x0804 has sublanguage 2 and gives 10.
int Sublanguage(uintptr_t layout) {
    return int((layout >> 10) & 0x3F);
}

// Whether an installed layout is one of the language: its primary language, and for Chinese and
// Portuguese the sublanguage that tells the two codes apart.
bool Matches(uintptr_t layout, int code) {
    switch (code) {
    case kChineseTaiwan:
    case kChineseChina:
        // Comparing the two truths serves both codes: for code 10 and sublanguage 2 both sides are
        // false, so the layout matches.
        return Primary(layout) == kChinese && (Sublanguage(layout) == 1) == (code == kChineseTaiwan);
    case kPortuguese:
    case kPortugueseBrazil:
        return Primary(layout) == kPortuguesePrimary &&
               (Sublanguage(layout) == 1) == (code == kPortugueseBrazil);
    case 0:
        return Primary(layout) == kEnglish;
    default:
        break;
    }
    for (const LanguageRow& row : kLanguages) {
        if (row.code == code && row.primary != 0 && row.primary != kEnglish) {
            return Primary(layout) == row.primary;
        }
    }
    // A language without a layout of its own looks for a neutral one.
    return Primary(layout) == 0;
}

int& InputLanguage() {
    static int language = kUnknownLanguage;
    return language;
}

} // namespace

int _ui_layout_language(uintptr_t layout) {
    const int primary = Primary(layout);
    if (primary == kChinese) {
        return Sublanguage(layout) == 1 ? kChineseTaiwan : kChineseChina;
    }
    if (primary == kPortuguesePrimary) {
        return Sublanguage(layout) == 1 ? kPortugueseBrazil : kPortuguese;
    }
    for (const LanguageRow& row : kLanguages) {
        if (row.primary == primary) {
            return row.code;
        }
    }
    return kUnknownLanguage;
}

int _ui_query_keyboard_language() {
    return _ui_sysdep_services().keyboard_language();
}

int _ui_activate_keyboard_language(int code) {
    return _ui_sysdep_services().activate_language_layout(code);
}

int _uint_keyboard_language() {
    return _ui_layout_language(reinterpret_cast<uintptr_t>(plat::win::GetKeyboardLayout(0)));
}

int _uint_activate_language_layout(int code) {
    // The generic codes name no single language, so they succeed with the active layout left
    // alone.
    if (code == kGenericMultibyte || code == kGenericSingleByte) {
        return 0;
    }
    // With no buffer the call only gives the number of layouts; the second call fills the list and
    // tells how many it really wrote.
    const int count = plat::win::GetKeyboardLayoutList(0, nullptr);
    std::vector<plat::win::Hkl> layouts(size_t(count > 0 ? count : 0));
    const int listed = count > 0 ? plat::win::GetKeyboardLayoutList(count, layouts.data()) : 0;
    for (int i = 0; i < listed; ++i) {
        if (Matches(reinterpret_cast<uintptr_t>(layouts[size_t(i)]), code)) {
            // The call gives the previous layout, or null on failure. Only the first match is
            // tried.
            return plat::win::ActivateKeyboardLayout(layouts[size_t(i)], 0) != nullptr ? 0 : -1;
        }
    }
    return -1;
}

int _ui_get_input_language() {
    return InputLanguage();
}

void _ui_set_input_language(int code) {
    InputLanguage() = code;
}
