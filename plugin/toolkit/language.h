// CKRZ_Language: the plug-in's interface language (from the host's
// translation options, OZM_LANG, LANG and the user's language) and one text
// catalogue of key/text records loaded from the language's text directory.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <string>

class CKRZ_Language {
public:
    CKRZ_Language() = default;
    virtual ~CKRZ_Language();
    CKRZ_Language(const CKRZ_Language&) = delete;
    CKRZ_Language& operator=(const CKRZ_Language&) = delete;

    static std::u16string DetermineLanguage();
    static std::u16string NormalizeLanguage(const char* variable);
    static std::u16string LanguageName();
    static bool MsgTranslation();
    static bool MenuTranslation();
    static bool DialogTranslation();
    static bool HelpTranslation();
    static std::u16string LanguageDir(bool translate);
    static std::u16string MsgLanguageDir();
    static std::u16string MenuLanguageDir();
    static std::u16string GuiLanguageDir();
    static std::u16string HelpLanguageDir();

    int Init(const char16_t* file, const char16_t* prefix);
    // 0 with the text, -28 with the key itself, -1 when nothing is loaded.
    int GetText(const char16_t* key, char16_t* out) const;

    int mStatus = 0;
    char16_t mFile[40] = u"";
    char16_t mPrefix[81] = u"";
    int mSize = 0;
    OzmArray mList = nullptr;
};

// The dialog-text catalogue that start-up loads.
extern CKRZ_Language g_GuiLanguage;
