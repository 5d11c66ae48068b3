#include "plugin/toolkit/language.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/host_binding.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

CKRZ_Language g_GuiLanguage;

namespace {

// One catalogue record: key, the second line (kept, never returned), text.
struct Entry {
    char16_t key[256];
    char16_t second[256];
    char16_t text[256];
};

struct Alias {
    const char* dir;
    std::initializer_list<const char*> names;
};

const Alias aliases[] = {
    {"usascii", {"USASCII", "ENGLISH", "ENG", "C"}},
    {"chinese_cn",
     {"CHINESE_CN", "CHINESE-CN", "CHINESE-SIMPLIFIED", "CHS", "ZH", "ZH_CN.EUC", "CHINESE", "ZH_CN.HP15CN",
      "ZH_CN.GBK", "ZH_CN.EUCGBK", "ZH_CN.UGB", "ZH_CN", "ZH_CN.IBM-EUCCN", "ZH_CN.DECHANZI",
      "ZH_HK.DECHANZI"}},
    {"chinese_tw",
     {"CHINESE-TW", "CHINESE_TW", "CHINESE-TRADITIONAL", "CHT", "ZH_TW.BIG5", "BIG5", "ZH_TW",
      "Chinese_Taiwan.950", "Chinese_Taiwan"}},
    {"french",
     {"FRENCH", "FR", "FR_BE", "FR_CA", "FR_CH", "FR_FR", "FR_FR.ISO8859-1", "FR_BE.ISO8859-1",
      "FR_CA.ISO8859-1", "FR_CH.ISO8859-1", "C-FRENCH", "C-FRENCH.ISO88591", "FR_CA.ISO88591",
      "FRENCH.ISO88591", "FR_FR.ISO88591"}},
    {"german",
     {"GERMAN", "GERMAN.ISO88591", "DE", "DE_CH", "DE_DE", "AT", "DE_AT", "DE_DE.ISO88591", "DE_DE.ISO8859-1",
      "DE_CH.ISO8859-1"}},
    {"italian", {"ITALIAN", "IT", "IT_CH", "IT_IT", "ITALIAN.ISO88591", "IT_IT.ISO88591", "IT_IT.ISO8859-1"}},
    {"japanese",
     {"JAPANESE", "JAPANESE.EUC", "JA", "JA_JP.EUC", "JA_JP.EUCJP", "JA_JP", "JA_JP.IBM-EUCJP", "JA_JA"}},
    {"korean", {"KOREAN", "KO", "KO_KR", "KO_KR.IBM-EUCKR", "KO_KR.EUCKR", "KO_KR.DECKOREAN", "KO_KR.EUC"}},
    {"spanish", {"SPANISH", "SPANISH.ISO88591", "ES"}},
    {"portuguese_br", {"PORTUGUESE_BR", "PORTUGUESE", "PT_BR", "PT-BR"}},
    {"russian", {"RUSSIAN", "RU"}},
    {"czech", {"CZECH"}},
    {"greek", {"GREEK"}},
    {"hebrew", {"HEBREW"}},
    {"hungarian", {"HUNGARIAN"}},
    {"polish", {"POLISH"}},
    {"slovak", {"SLOVAK"}},
    {"slovenian", {"SLOVENIAN"}},
    {"turkish", {"TURKISH"}},
    {"DEBUGMODE", {"DEBUGMODE"}},
};

// The user's primary language (ISO 639 code) to a directory.
const std::pair<const char*, const char*> primary_languages[] = {
    {"cs", "czech"},    {"de", "german"}, {"el", "greek"},     {"es", "spanish"},
    {"fr", "french"},   {"he", "hebrew"}, {"hu", "hungarian"}, {"it", "italian"},
    {"ja", "japanese"}, {"ko", "korean"}, {"pl", "polish"},    {"pt", "portuguese_br"},
    {"ru", "russian"},  {"sk", "slovak"}, {"tr", "turkish"},   {"sl", "slovenian"},
};

const char* match_alias(const std::string& value) {
    for (const Alias& row : aliases) {
        for (const char* name : row.names) {
            if (strcasecmp(value.c_str(), name) == 0) {
                return row.dir;
            }
        }
    }
    return nullptr;
}

std::u16string ascii(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

bool translation(const char* option) {
    char16_t value[256] = u"";
    if (OzmConfigoptGet(option, value) != 0) {
        return true;
    }
    return !btk::u16::unicode_equal_nocase(btk::u16::view(value), u"NO");
}

// Lines of a UTF-8 file, each at most 999 characters; the rest of a longer
// line is the next line.
class LineReader {
public:
    // A byte-order mark at the start is no text: the UTF-8 reading mode of the original drops it too.
    explicit LineReader(std::FILE* file) : file_(file) {
        const int bom[3] = {0xEF, 0xBB, 0xBF};
        int read[3];
        int n = 0;
        while (n < 3 && (read[n] = std::fgetc(file_)) == bom[n]) {
            ++n;
        }
        if (n < 3) {
            if (read[n] != EOF) {
                std::ungetc(read[n], file_);
            }
            // Fewer than three bytes of a mark are text after all.
            for (int i = n - 1; i >= 0; --i) {
                pushed_.insert(pushed_.begin(), static_cast<char>(bom[i]));
            }
        }
    }

    bool Read(std::u16string& line) {
        if (pending_.empty() && !Fill()) {
            return false;
        }
        std::size_t end = pending_.find(u'\n');
        std::size_t take = end == std::u16string::npos ? pending_.size() : end + 1;
        if (take > 999) {
            take = 999;
        }
        line = pending_.substr(0, take);
        pending_.erase(0, take);
        return true;
    }

private:
    bool Fill() {
        std::string raw = std::move(pushed_);
        pushed_.clear();
        int c;
        while ((c = std::fgetc(file_)) != EOF) {
            raw.push_back(static_cast<char>(c));
            if (c == '\n') {
                break;
            }
        }
        if (raw.empty()) {
            return false;
        }
        // UTF-8 whatever the running mode; an invalid part becomes U+FFFD, the records after it stay.
        pending_ = btk::u16::from_utf8(raw);
        return !pending_.empty();
    }

    std::FILE* file_;
    std::string pushed_;
    std::u16string pending_;
};

void trim_line_end(std::u16string& line) {
    if (!line.empty() && line.back() == u'\n') {
        line.pop_back();
    }
    if (!line.empty() && line.back() == u'\r') {
        line.pop_back();
    }
}

} // namespace

CKRZ_Language::~CKRZ_Language() {
    if (mList) {
        mStatus = OzmArrayFree(&mList);
        mList = nullptr;
    }
    mSize = 0;
}

std::u16string CKRZ_Language::NormalizeLanguage(const char* variable) {
    const char* raw = std::getenv(variable);
    if (!raw) {
        return u"";
    }
    std::string value = raw;
    if (const char* dir = match_alias(value)) {
        return ascii(dir);
    }
    // Values such as "de_DE.UTF-8" or "de_DE@euro": without codeset and modifier.
    std::string stripped = value.substr(0, value.find_first_of(".@"));
    if (const char* dir = stripped != value ? match_alias(stripped) : nullptr) {
        return ascii(dir);
    }
    return u"usascii";
}

std::u16string CKRZ_Language::LanguageName() {
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) {
        return u"usascii";
    }
    std::string code(locale);
    std::string primary = code.substr(0, code.find_first_of("_.@"));
    if (strcasecmp(primary.c_str(), "zh") == 0) {
        std::string region = code.size() > 3 ? code.substr(3, 2) : "";
        bool traditional = strcasecmp(region.c_str(), "TW") == 0 || strcasecmp(region.c_str(), "HK") == 0 ||
                           strcasecmp(region.c_str(), "MO") == 0;
        return traditional ? u"chinese_tw" : u"chinese_cn";
    }
    for (const auto& [iso, dir] : primary_languages) {
        if (strcasecmp(primary.c_str(), iso) == 0) {
            return ascii(dir);
        }
    }
    return u"usascii";
}

std::u16string CKRZ_Language::DetermineLanguage() {
    std::u16string language = NormalizeLanguage("OZM_LANG");
    if (language.empty()) {
        language = NormalizeLanguage("LANG");
    }
    if (language.empty()) {
        language = LanguageName();
    }
    return language.empty() ? u"usascii" : language;
}

bool CKRZ_Language::MsgTranslation() {
    return translation("msg_translation");
}
bool CKRZ_Language::MenuTranslation() {
    return translation("menu_translation");
}
bool CKRZ_Language::DialogTranslation() {
    return translation("dialog_translation");
}
bool CKRZ_Language::HelpTranslation() {
    return translation("help_translation");
}

std::u16string CKRZ_Language::LanguageDir(bool translate) {
    return translate ? DetermineLanguage() : u"usascii";
}
std::u16string CKRZ_Language::MsgLanguageDir() {
    return LanguageDir(MsgTranslation());
}
std::u16string CKRZ_Language::MenuLanguageDir() {
    return LanguageDir(MenuTranslation());
}
std::u16string CKRZ_Language::GuiLanguageDir() {
    return LanguageDir(DialogTranslation());
}
std::u16string CKRZ_Language::HelpLanguageDir() {
    return LanguageDir(HelpTranslation());
}

int CKRZ_Language::Init(const char16_t* file, const char16_t* prefix) {
    std::u16string log_name = u"CKRZ_Language::Init(" + std::u16string(btk::u16::view(file)) + u"|" +
                              std::u16string(btk::u16::view(prefix)) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    if (mList) {
        mStatus = OzmArrayFree(&mList);
        mList = nullptr;
        mSize = 0;
        if (mStatus != 0) {
            CKRZ_Text::TrailResult(u"OzmArrayFree()", log_name.c_str(), mStatus, true);
            return mStatus;
        }
    }
    mStatus = OzmArrayAlloc(0, sizeof(Entry), 1, &mList);
    if (mStatus != 0) {
        CKRZ_Text::TrailResult(u"OzmArrayAlloc()", log_name.c_str(), mStatus, true);
        mList = nullptr;
        return mStatus;
    }
    char16_t text_dir[260] = u"";
    int status = tk_appl_text_path_get(text_dir);
    if (status != 0) {
        return status;
    }
    std::u16string dir(btk::u16::cut(btk::u16::view(text_dir), 259));
    if (!dir.empty() && (dir.back() == u'\\' || dir.back() == u'/')) {
        dir.pop_back();
    }
    std::u16string upper = btk::u16::unicode_upper(btk::u16::cut(btk::u16::view(prefix), 80));
    std::u16string language;
    if (upper.find(u"MNU") != std::u16string::npos) {
        language = MenuLanguageDir();
    } else if (upper.find(u"MSG") != std::u16string::npos) {
        language = MsgLanguageDir();
    } else if (upper.find(u"GUI") != std::u16string::npos) {
        language = GuiLanguageDir();
    } else if (upper.find(u"HELP") != std::u16string::npos) {
        language = HelpLanguageDir();
    } else {
        language = DetermineLanguage();
    }
    btk::u16::copy(mFile, 40, btk::u16::view(file));
    btk::u16::copy(mPrefix, 81, btk::u16::view(prefix));

    std::u16string name(btk::u16::view(file));
    std::FILE* in = nullptr;
    for (const std::u16string& candidate :
         {dir + u"/text/" + language + u"/" + name, dir + u"/text/" + name, dir + u"/text/usascii/" + name}) {
        in = std::fopen(btk::u16::narrow(btk::u16::cut(candidate, 259)).c_str(), "r");
        if (in) {
            break;
        }
    }
    if (!in) {
        CKRZ_Text::TrailFixedResult(u"_tfopen_s(MSGFILE)", log_name.c_str(), u"OZM_TK_CANT_OPEN");
        return OZM_TK_CANT_OPEN;
    }
    LineReader reader(in);
    std::u16string lines[4];
    while (reader.Read(lines[0])) {
        if (!reader.Read(lines[1]) || !reader.Read(lines[2])) {
            break;
        }
        reader.Read(lines[3]);
        bool comment = false;
        for (int i = 0; i < 3; ++i) {
            comment = comment || (!lines[i].empty() && lines[i][0] == u'!');
        }
        if (comment) {
            continue;
        }
        Entry entry;
        for (int i = 0; i < 3; ++i) {
            trim_line_end(lines[i]);
        }
        btk::u16::copy(entry.key, 256, lines[0]);
        btk::u16::copy(entry.second, 256, lines[1]);
        btk::u16::copy(entry.text, 256, lines[2]);
        OzmArrayObjectAdd(&mList, -1, 1, &entry);
    }
    std::fclose(in);
    mStatus = OzmArraySizeGet(mList, &mSize);
    CKRZ_Text::TrailResult(u"OzmArraySizeGet()", log_name.c_str(), mStatus, mStatus != 0);
    return mStatus;
}

int CKRZ_Language::GetText(const char16_t* key, char16_t* out) const {
    std::u16string log_name = u"CKRZ_Language::GetText(" + std::u16string(btk::u16::view(key)) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    btk::u16::copy(out, 256, btk::u16::view(key));
    if (!mList) {
        CKRZ_Text::TrailFixedResult(u"mList = NULL", log_name.c_str(), u"OZM_TK_GENERAL_ERROR");
        return -1;
    }
    std::u16string full = std::u16string(btk::u16::view(mPrefix)) + std::u16string(btk::u16::view(key));
    const Entry* entries = static_cast<const Entry*>(mList);
    for (int i = 0; i < mSize; ++i) {
        if (btk::u16::unicode_equal_nocase(full, btk::u16::view(entries[i].key))) {
            btk::u16::copy(out, 256, btk::u16::view(entries[i].text));
            CKRZ_Text::TrailComment(entries[i].text);
            return 0;
        }
    }
    return OZM_TK_MSG_NOT_FOUND;
}
