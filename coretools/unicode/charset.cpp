/*
 * Finds the session's language, country and encodings, and starts and ends the Unicode layer
 * around main. A static object calls btk_unicode_layer_start, which prepares the indexes, the
 * mutex, the thread key and the published routines and then runs btk_locale_setup. That function
 * turns OZM_LANG, LANG or ICU's default into a row of the language table, sets the C runtime's
 * locale, describes the native encoding in entry 0 of the encoding table and builds the legacy
 * tables when the locale isn't a Unicode one. The results stay in btk_session_language and
 * btk_session_texts, which the other functions here read. btk_unicode_layer_end takes it all down
 * and shuts ICU last.
 */
#include "coretools/unicode/charset.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/unicode/breakiter.h"
#include "coretools/unicode/legacy_tables.h"
#include "coretools/unicode/overrides.h"
#include "coretools/unicode/utf8_utf16.h"

#include <unicode/ucasemap.h>
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The first field is the row's number, one more than its index. "zh" and "pt" each stand in two
// rows, so a search by language alone depends on the order of the rows.
const btkLanguageRow btk_language_table[kLanguageRows] = {
    {1, "usascii", "en", 0, "en_US", "english", 11, 11},
    {2, "japanese", "ja", 1, "ja_JP", "japanese", 47, 50},
    {3, "french", "fr", 2, "fr_FR", "french", 11, 11},
    {4, "german", "de", 3, "de_DE", "german", 11, 11},
    {5, "russian", "ru", 4, "ru_RU", "russian", 36, 36},
    {6, "italian", "it", 5, "it_IT", "italian", 11, 11},
    {7, "spanish", "es", 7, "es_ES", "spanish", 11, 11},
    {8, "korean", "ko", 8, "ko_KR", "korean", 48, 48},
    {9, "chinese_tw", "zh", 9, "zh_TW", "cht", 46, 46},
    {10, "chinese_cn", "zh", 10, "zh_CN", "chs", 45, 45},
    {11, "hebrew", "he", 12, "he_IL", "hebrew", 18, 18},
    {12, "greek", "el", 13, "el_GR", "greek", 38, 38},
    {13, "turkish", "tr", 14, "tr_TR", "turkish", 39, 39},
    {14, "czech", "cs", 15, "cs_CZ", "czech", 35, 35},
    {15, "polish", "pl", 16, "pl_PL", "polish", 35, 35},
    {16, "hungarian", "hu", 17, "hu_HU", "hungarian", 35, 35},
    {17, "slovenian", "sl", 18, "sl_SI", "slovenian", 35, 35},
    {18, "portuguese", "pt", 19, "pt_PT", "portuguese", 11, 11},
    {19, "slovak", "sk", 20, "sk_SK", "slovak", 35, 35},
    {20, "portuguese_br", "pt", 21, "pt_BR", "portuguese-brazilian", 11, 11},
};

// After setup row.locale points into btk_session_texts, as do iso and runtime when no table row
// matched. Clearing the texts therefore changes what the row shows.
btkSessionLanguage btk_session_language{};
btkSessionTexts btk_session_texts{};
wctype_t btk_class_keys[12];
wctrans_t btk_trans_keys[2];

namespace {

using RowIndex = std::array<const btkLanguageRow*, kLanguageRows>;

// Four sorted views of the table; they hold pointers to its rows, not copies.
struct Indexes {
    RowIndex by_name, by_code, by_iso, by_locale;
};

// strcmp with null allowed: null sorts before any text and equals null.
int CompareField(const char* a, const char* b) {
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    return std::strcmp(a, b);
}

// Built on the first call and constant from then on. The layer's start calls it once, so later
// lookups find it ready.
const Indexes& RowIndexes() {
    static const Indexes idx = [] {
        Indexes x;
        for (int i = 0; i < kLanguageRows; ++i)
            x.by_name[i] = x.by_code[i] = x.by_iso[i] = x.by_locale[i] = &btk_language_table[i];
        auto sort_by = [](RowIndex& r, auto field) {
            // Stable, so rows with the same key keep the table's order and a search finds the
            // first of them.
            std::stable_sort(r.begin(), r.end(),
                             [&](auto* a, auto* b) { return CompareField(field(a), field(b)) < 0; });
        };
        sort_by(x.by_name, [](const btkLanguageRow* r) { return r->name; });
        sort_by(x.by_iso, [](const btkLanguageRow* r) { return r->iso; });
        sort_by(x.by_locale, [](const btkLanguageRow* r) { return r->locale; });
        std::stable_sort(x.by_code.begin(), x.by_code.end(),
                         [](auto* a, auto* b) { return a->code < b->code; });
        return x;
    }();
    return idx;
}

// Binary search; the index must be sorted by the very field that is passed. Returns the first row
// with that key, or null when there is none or the key is null.
template <class Field> const btkLanguageRow* Find(const RowIndex& index, const char* key, Field field) {
    if (key == nullptr)
        return nullptr;
    auto it = std::lower_bound(index.begin(), index.end(), key, [&](const btkLanguageRow* r, const char* k) {
        return CompareField(field(r), k) < 0;
    });
    return (it != index.end() && CompareField(field(*it), key) == 0) ? *it : nullptr;
}

// Pairs of the original runtime names and ICU locale names, searched in order.
const char* const kRuntimeLocales[][2] = {
    {"english", "en_US"},
    {"french", "fr_FR"},
    {"italian", "it_IT"},
    {"japanese", "ja_JP"},
    {"korean", "ko_KR"},
    {"german", "de_DE"},
    {"russian", "ru_RU"},
    {"spanish", "es_ES"},
    {"chs", "zh_CN"},
    {"cht", "zh_TW"},
    {"czech", "cs_CZ"},
    {"danish", "da_DK"},
    {"dutch", "nl_NL"},
    {"belgian", "nl_BE"},
    {"australian", "en_AU"},
    {"canadian", "en_CA"},
    {"english-nz", "en_NZ"},
    {"english-uk", "en_GB"},
    {"finnish", "fi_FI"},
    {"french-belgian", "fr_BE"},
    {"french-canadian", "fr_CA"},
    {"french-swiss", "fr_CH"},
    {"german-austrian", "de_AT"},
    {"german-swiss", "de_CH"},
    {"greek", "el_GR"},
    {"hungarian", "hu_HU"},
    {"icelandic", "is_IS"},
    {"italian-swiss", "it_CH"},
    {"polish", "pl_PL"},
    {"ptg", "pt_PT"},
    {"portuguese-brazilian", "pt_BR"},
    {"slovak", "sk_SK"},
    {"spanish-mexican", "es_MX"},
    {"swedish", "sv_SE"},
    {"turkish", "tr_TR"},
};

// Used when a locale name has a language but no country. "zh" gets CN here, so it leads to the
// chinese_cn row, while a search by language alone would give chinese_tw.
const char* const kDefaultCountries[][2] = {
    {"en", "US"}, {"ja", "JP"}, {"fr", "FR"}, {"de", "DE"}, {"ru", "RU"}, {"it", "IT"},
    {"es", "ES"}, {"ko", "KR"}, {"zh", "CN"}, {"he", "IL"}, {"el", "GR"}, {"tr", "TR"},
    {"cs", "CZ"}, {"pl", "PL"}, {"hu", "HU"}, {"sl", "SI"}, {"pt", "PT"}, {"sk", "SK"},
};

enum class LanguageKind { Supported, Unknown, Invalid, Generic };

// Facts about the last setup, kept mainly for Report.
struct SetupState {
    char old_lang[170];
    bool had_lang;
    char new_lang[170];
    bool changed_lang;
    char ozm_lang[170];
    bool had_ozm;
    LanguageKind kind;
    int32_t euc_count;
    int32_t failed;
    int32_t fallback_wide;
    int32_t extra_wide;
    bool florin, mb_euro, wc_euro, uc_euro;
    // putenv stores the pointer and not a copy, so the string must live in static storage and not
    // on the stack.
    char lang_env[170];
};
SetupState g_state;

btkI18nRecord g_i18n;
// -1 while nothing is published; the layer's end withdraws only a real number.
int64_t g_i18n_publication = -1;
bool g_layer_started = false;
thrLocalObject* g_layer_key = nullptr;

// Takes null as empty, cuts a text that is too long and always terminates it.
void Copy(char* dst, size_t size, const char* src) {
    std::snprintf(dst, size, "%s", src ? src : "");
}

// "C.UTF-8" counts too, through its first two characters.
bool CLike(const char* lang) {
    return std::strcmp(lang, "C") == 0 || std::strcmp(lang, "POSIX") == 0 || std::strncmp(lang, "C.", 2) == 0;
}

// On this platform narrow text is UTF-8: a row's locale is asked for in its UTF-8 form; the original
// runtime names ("english", "german") are not names this C runtime knows.
const char* SetRuntime(const char* posix) {
    // "de_DE" is asked for as "de_DE.UTF-8". If that isn't installed, C.UTF-8 and then C are
    // tried, so the runtime is left in a known locale.
    const char* answer = nullptr;
    if (posix && *posix) {
        char name[200];
        std::snprintf(name, sizeof(name), "%s.UTF-8", posix);
        answer = std::setlocale(LC_ALL, name);
    }
    if (!answer)
        answer = std::setlocale(LC_ALL, "C.UTF-8");
    if (!answer)
        answer = std::setlocale(LC_ALL, "C");
    // LC_ALL has changed the number format as well. It goes back to C so that the decimal point
    // stays '.' in what printf writes and strtod reads.
    std::setlocale(LC_NUMERIC, "C");
    // With a null name setlocale changes nothing and just tells the current setting.
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    return ctype ? ctype : "C";
}

// ICU's list ends with a null pointer.
bool IsIsoLanguage(const char* lang) {
    for (const char* const* l = uloc_getISOLanguages(); *l; ++l)
        if (std::strcmp(*l, lang) == 0)
            return true;
    return false;
}

bool IsIsoCountry(const char* country) {
    for (const char* const* c = uloc_getISOCountries(); *c; ++c)
        if (std::strcmp(*c, country) == 0)
            return true;
    return false;
}

// The ISO language whose English display name begins the text, or "".
void LanguageByDisplayName(const char* text, char* out) {
    out[0] = 0;
    for (const char* const* l = uloc_getISOLanguages(); *l; ++l) {
        UChar wide[64];
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = uloc_getDisplayLanguage(*l, "en_US", wide, 64, &err);
        // A length of 64 or more would leave no room for the terminator, which the copy below
        // includes.
        if (U_FAILURE(err) || n <= 0 || n >= 64)
            continue;
        char name[64];
        for (int32_t i = 0; i <= n; ++i)
            name[i] = wide[i] < 0x80 ? char(wide[i]) : '?';
        // Compares just the length of the name, so "German_Germany" matches "German". The first
        // match in the order of ICU's list wins.
        if (strncasecmp(text, name, size_t(n)) == 0) {
            // ISO language codes have two or three letters, so 4 bytes hold them with the NUL.
            Copy(out, 4, *l);
            return;
        }
    }
}

void CountryByDisplayName(const char* text, char* out) {
    out[0] = 0;
    for (const char* const* c = uloc_getISOCountries(); *c; ++c) {
        char id[8];
        // ICU wants a locale, not a bare country; "_US" is one with an empty language.
        std::snprintf(id, sizeof(id), "_%s", *c);
        UChar wide[64];
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = uloc_getDisplayCountry(id, "en_US", wide, 64, &err);
        if (U_FAILURE(err) || n <= 0 || n >= 64)
            continue;
        char name[64];
        for (int32_t i = 0; i <= n; ++i)
            name[i] = wide[i] < 0x80 ? char(wide[i]) : '?';
        // The country's name may stand anywhere in the text, and the first hit in ICU's list wins.
        if (strcasecmp(text, name) == 0 || strcasestr(text, name) != nullptr) {
            Copy(out, 4, *c);
            return;
        }
    }
}

// The texts of the English session ("en", "US", "en_US").
void EnglishTexts(btkSessionTexts& t) {
    Copy(t.language, sizeof(t.language), "en");
    Copy(t.country, sizeof(t.country), "US");
    Copy(t.posix_name, sizeof(t.posix_name), "en_US");
}

// Language and country of a locale name the C runtime answered.
void DetectFromSystemName(const char* sys, btkSessionTexts& t) {
    // Takes names in POSIX form and names in plain English. "de_DE.UTF-8" gives "de" at once;
    // "german" is no ISO code and is then looked up by its display name, which gives "de" as well.
    char lang[64] = "";
    UErrorCode err = U_ZERO_ERROR;
    uloc_getLanguage(sys, lang, sizeof(lang), &err);
    if (U_FAILURE(err) || !IsIsoLanguage(lang))
        LanguageByDisplayName(sys, lang);
    if (lang[0] == 0) {
        // Nobody knows the language: the texts become English, but the kind stays Invalid, which
        // keeps the caller from taking the English row.
        g_state.kind = LanguageKind::Invalid;
        EnglishTexts(t);
        return;
    }
    Copy(t.language, sizeof(t.language), lang);
    char country[64] = "";
    const char* us = std::strchr(sys, '_');
    if (us) {
        char part[64];
        // Cuts off the code set and the modifier: from "de_DE.UTF-8" the part is "DE".
        size_t n = std::strcspn(us + 1, "._@");
        std::snprintf(part, sizeof(part), "%.*s", int(n), us + 1);
        if (IsIsoCountry(part))
            Copy(country, sizeof(country), part);
        else
            CountryByDisplayName(part, country);
    }
    // Without a country, Chinese would get CN from the defaults below, so the word "Traditional"
    // has to be looked for first.
    if (country[0] == 0 && std::strcmp(lang, "zh") == 0 && std::strstr(sys, "Traditional"))
        Copy(country, sizeof(country), "TW");
    if (country[0] == 0) {
        // If the language isn't in the list either, the country stays empty and the POSIX name is
        // the bare language.
        for (auto& dc : kDefaultCountries)
            if (std::strcmp(dc[0], lang) == 0)
                Copy(country, sizeof(country), dc[1]);
    }
    Copy(t.country, sizeof(t.country), country);
    if (country[0])
        std::snprintf(t.posix_name, sizeof(t.posix_name), "%s_%s", lang, country);
    else
        Copy(t.posix_name, sizeof(t.posix_name), lang);
}

const btkLanguageRow* FindRow(const btkSessionTexts& t) {
    // First the exact locale, then the language alone: "de_AT" isn't in the table, so it gets the
    // german row.
    char locale[16];
    std::snprintf(locale, sizeof(locale), "%s_%s", t.language, t.country);
    const btkLanguageRow* row = btk_language_by_locale(locale);
    return row ? row : btk_language_by_iso(t.language);
}

// ICU's start: it loads the converter aliases, the test that ICU's data can be read.
bool StartIcu() {
    UErrorCode err = U_ZERO_ERROR;
    u_init(&err);
    return U_SUCCESS(err);
}

// True when any alias of the converter's name matches the given name (ICU's name comparison).
bool AliasMatches(const char* converter_name, const char* name) {
    // A charset record may have no alias; null matches nothing.
    if (name == nullptr)
        return false;
    // ICU lists a converter's own name among its aliases: a direct match needs no look at the list.
    if (ucnv_compareNames(converter_name, name) == 0)
        return true;
    UErrorCode err = U_ZERO_ERROR;
    uint16_t n = ucnv_countAliases(converter_name, &err);
    for (uint16_t i = 0; i < n && U_SUCCESS(err); ++i) {
        const char* alias = ucnv_getAlias(converter_name, i, &err);
        if (alias && ucnv_compareNames(alias, name) == 0)
            return true;
    }
    return false;
}

// True when the opened native converter can stand for the legacy charset: the legacy charset's ICU
// converter is the same one, or the legacy charset's name or alias is among the converter's aliases.
bool StandsFor(UConverter* cnv, const char* cnv_name, const btkEncodingRecord& legacy) {
    // ICU's UTF-8 converter has Unicode names only, so it never stands for a charset of the table that
    // is not a Unicode one; asking ICU would load its converter aliases for that answer.
    if (ucnv_getType(cnv) == UCNV_UTF8 && !legacy.is_unicode)
        return false;
    // Opens the legacy charset in ICU and compares the converters' own names, which finds two
    // names for one converter. If that fails, the alias list of the native converter decides.
    UErrorCode err = U_ZERO_ERROR;
    UConverter* probe = ucnv_open(legacy.name, &err);
    const bool same = U_SUCCESS(err) && std::strcmp(ucnv_getName(probe, &err), cnv_name) == 0;
    if (probe)
        ucnv_close(probe);
    return same || AliasMatches(cnv_name, legacy.name) || AliasMatches(cnv_name, legacy.alias);
}

void SetupNativeEncoding(const btkLanguageRow* row) {
    // Fills entry 0 of the encoding table, which stands for the native encoding, and decides
    // whether the language's legacy charset fits it. The C runtime's locale must be set before, as
    // the code set is read from it.
    btkSessionTexts& t = btk_session_texts;
    btkEncodingRecord& native = btk_encoding_table[0];
    // The process code set names the native encoding here, asked of the C runtime: ICU's default
    // name is fixed to UTF-8 on this platform whatever the locale.
    const char* codeset = btk_locale_codeset();
    Copy(t.native_encoding, sizeof(t.native_encoding), codeset && *codeset ? codeset : ucnv_getDefaultName());
    if (t.native_encoding[0] == 0)
        Copy(t.native_encoding, sizeof(t.native_encoding), "ISO-8859-1");
    // The record points at the session's text and holds no copy, so that text must stay in place.
    native.name = t.native_encoding;
    native.use_fallback = 0;
    UConverter* cnv = nullptr;
    int32_t icu = 0;
    // Must be cleared here, since a setup may run again after one that set it.
    btk_session_language.compatible = false;
    // If no converter can be had for the code set's name, ISO-8859-1 is tried instead. If that
    // fails too, the function returns with the flags as they are.
    if (!btk_converter_take(&cnv, 0, &icu)) {
        native.name = "ISO-8859-1";
        Copy(t.native_encoding, sizeof(t.native_encoding), "ISO-8859-1");
        btk_converter_take(&cnv, 0, &icu);
    }
    if (cnv == nullptr)
        return;
    UErrorCode err = U_ZERO_ERROR;
    const char* cnv_name = ucnv_getName(cnv, &err);
    if (row) {
        const btkEncodingRecord& legacy = btk_encoding_table[row->legacy];
        if (legacy.name && StandsFor(cnv, cnv_name, legacy)) {
            // The native encoding serves as the legacy charset here, so it takes over that
            // record's alias, flags and euro byte.
            btk_session_language.compatible = true;
            native.alias = legacy.alias;
            native.is_multibyte = legacy.is_multibyte;
            native.is_stateful = legacy.is_stateful;
            native.euro_byte = legacy.euro_byte;
            native.use_fallback = legacy.use_fallback;
        }
    }
    // The encodings don't match, so ICU's fallback mappings are turned on to convert more
    // characters. This also holds for a session without a row, as compatible is still false for it
    // at this point.
    if (!btk_session_language.compatible) {
        ucnv_setFallback(cnv, true);
        native.use_fallback = 1;
    }
    // ICU's name comparison ignores case and hyphens, so "UTF8" finds "UTF-8".
    t.unicode_locale = AliasMatches(cnv_name, "UTF8");
    t.multibyte = ucnv_getMaxCharSize(cnv) > 1;
    // Comes last, because cnv_name belongs to the converter and may not be used once it is given
    // back.
    btk_converter_return(cnv, 0);
}

void BuildLegacyTables(const btkLanguageRow* row) {
    // Builds the tables for a locale that isn't Unicode. SetupNativeEncoding must have run, as
    // native.name is needed.
    btkEncodingRecord& native = btk_encoding_table[0];
    ENC_T assumed = row ? row->charset : 0;
    uint8_t euro = 0;
    if (btk_encoding_table[assumed].euro_byte) {
        // 0x80 is the assumption if the converter can't be opened or doesn't give the euro sign as
        // exactly one byte. For ISO-8859-15 the converter answers 0xA4, and that is used.
        euro = 0x80;
        UErrorCode err = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open(native.name, &err);
        if (U_SUCCESS(err)) {
            UChar e = 0x20AC;
            char b[8];
            // Without this ICU would write a substitute for a missing euro sign, and its one byte
            // would be taken for the euro.
            ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
            int32_t n = ucnv_fromUChars(cnv, b, 8, &e, 1, &err);
            if (U_SUCCESS(err) && n == 1)
                euro = uint8_t(b[0]);
        }
        if (cnv)
            ucnv_close(cnv);
        // Both records get the same byte, so the native and the assumed charset agree about the
        // euro sign.
        native.euro_byte = euro;
        btk_encoding_table[assumed].euro_byte = euro;
    }
    btk_legacy_tables_build(native.name, euro);
    const char* legacy = row ? btk_encoding_table[row->legacy].name : nullptr;
    // A second set of tables is built only if the legacy charset has a converter name and the
    // native tables can't serve for it.
    if (legacy && btk_needs_separate_legacy_tables()) {
        btkLegacyCounts counts = btk_legacy_tables_build_separate(legacy, native.name, euro);
        g_state.fallback_wide = counts.fallback_wide;
        g_state.extra_wide = counts.extra_wide;
    }
    // These facts are read from the tables, so this must come after they are built.
    g_state.euc_count = btk_mb_euc_table_size;
    g_state.mb_euro = euro != 0;
    g_state.uc_euro = btk_unicode_lookup_euc(0x20AC) != nullptr;
    g_state.wc_euro = btk_euc_lookup_unicode(0x20AC) != nullptr;
    uint8_t a4[2] = {0xA4, 0};
    g_state.florin = btk_mb_lookup_euc(a4, a4 + 1) != nullptr;
}

// The keys of wctype and wctrans hold just for the LC_CTYPE they were made in, so this must run
// after the last setlocale of the setup.
void FillClassKeys() {
    static const char* const kClasses[12] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                             "lower", "print", "punct", "space", "upper", "xdigit"};
    for (int i = 0; i < 12; ++i)
        btk_class_keys[i] = wctype(kClasses[i]);
    btk_trans_keys[0] = wctrans("toupper");
    btk_trans_keys[1] = wctrans("tolower");
}

const char* Bool(bool b) {
    return b ? "TRUE" : "FALSE";
}

// Prints what the setup found. It reads g_state, the session and the encoding table, so it has to
// run when all of them are final.
void Report() {
    const btkSessionTexts& t = btk_session_texts;
    std::printf("running mode = %s\n", btk_unicode_mode() ? "Unicode" : "Legacy");
    std::printf("env LANG = %s", g_state.had_lang ? g_state.old_lang : "(not set)");
    if (g_state.changed_lang)
        std::printf(" --> %s", g_state.new_lang);
    std::printf("\nenv OZM_LANG = %s\n", g_state.had_ozm ? g_state.ozm_lang : "(not set)");
    switch (g_state.kind) {
    case LanguageKind::Supported:
        std::printf("language = %s (supported by Ulmar)", btk_session_language.row.name);
        break;
    case LanguageKind::Unknown:
        std::printf("language = unknown (but OS is aware of the language)");
        break;
    case LanguageKind::Invalid:
        std::printf("language = invalid (neither OS nor ICU aware of it)");
        break;
    case LanguageKind::Generic:
        std::printf("language = generic (not supported officially)");
        break;
    }
    std::printf("%s\n", t.multibyte ? ", multibyte" : "");
    std::printf("native encoding = %s\n", t.native_encoding);
    const char* charset = btk_encoding_table[btk_session_language.row.charset].name;
    std::printf("is compatible to Ulmar-assumed native (%s) = %s\n", charset ? charset : "",
                Bool(btk_session_language.compatible));
    const char* legacy = btk_encoding_table[btk_session_language.row.legacy].name;
    std::printf("legacy Ulmar encoding = %s\n", legacy ? legacy : "");
    // In a Unicode locale the legacy tables aren't built, so there is nothing to tell about them.
    if (!t.unicode_locale) {
        std::printf("ICU-to-OS compatible charset size = %d (%d)\n", g_state.euc_count, 1 - g_state.failed);
        std::printf("==> has Florin = %s\n", Bool(g_state.florin));
        std::printf("==> has mbEuro = %s\n", Bool(g_state.mb_euro));
        std::printf("==> has wcEuro = %s\n", Bool(g_state.wc_euro));
        std::printf("==> has ucEuro = %s\n", Bool(g_state.uc_euro));
    }
    std::printf("detected locale = %s\n", t.detected_locale);
    std::printf("system supplied name for locale = %s\n", t.system_name);
    std::printf("POSIX name for locale = %s\n", t.posix_name);
    std::printf("is Unicode locale = %s\n", Bool(t.unicode_locale));
    if (btk_always_fallback)
        std::printf("fallback conversion = TRUE (always)\n");
    else if (btk_encoding_table[0].use_fallback)
        std::printf("fallback conversion = TRUE (on-demand)\n");
    else
        std::printf("fallback conversion = FALSE\n");
    std::printf("fallback wide chars = %d\n", g_state.fallback_wide);
    std::printf("extra wide chars = %d\n", g_state.extra_wide);
    std::fflush(stdout);
}

// Starts the layer before main and ends it after.
struct LayerLifetime {
    LayerLifetime() { btk_unicode_layer_start(); }
    ~LayerLifetime() { btk_unicode_layer_end(); }
};
// Defined after the other variables of this namespace, so they are constructed before it and
// destroyed after it; start and end can both use them.
LayerLifetime g_layer;

} // namespace

const btkLanguageRow* btk_language_by_locale(const char* locale) {
    return Find(RowIndexes().by_locale, locale, [](const btkLanguageRow* r) { return r->locale; });
}
// For a language with two rows this gives the first: "zh" finds chinese_tw and "pt" finds
// portuguese.
const btkLanguageRow* btk_language_by_iso(const char* iso) {
    return Find(RowIndexes().by_iso, iso, [](const btkLanguageRow* r) { return r->iso; });
}
const btkLanguageRow* btk_language_by_name(const char* name) {
    return Find(RowIndexes().by_name, name, [](const btkLanguageRow* r) { return r->name; });
}

// The address stays the same for the whole run; the contents are filled in by the layer's start.
const btkI18nRecord* btk_i18n_record() {
    return &g_i18n;
}

// The native tables serve for the legacy charset only if the encodings are compatible and the row
// names one charset for both. The german row has 11 twice and can give 0; the japanese row has 47
// and 50 and always gives 1.
int32_t btk_needs_separate_legacy_tables() {
    const btkSessionLanguage& s = btk_session_language;
    return (s.compatible && s.row.charset == s.row.legacy) ? 0 : 1;
}

// Sets up the whole session for a language name, which may be null. The steps build on each other:
// name, row, runtime locale, native encoding, legacy tables, case map, class keys. It always
// returns 0; a language nobody knows gets English texts instead of an error.
int32_t btk_locale_setup(const char* ozm_lang) {
    btkSessionTexts& t = btk_session_texts;
    t = btkSessionTexts{};
    g_state = SetupState{};
    const char* lang = std::getenv("LANG");
    g_state.had_lang = lang != nullptr;
    Copy(g_state.old_lang, sizeof(g_state.old_lang), lang);
    g_state.had_ozm = ozm_lang != nullptr;
    Copy(g_state.ozm_lang, sizeof(g_state.ozm_lang), ozm_lang);
    // OZM_LANG wins over LANG and is written into the environment, so whoever reads LANG later
    // sees the same language. If both are equal, nothing is changed.
    if (ozm_lang && (!lang || std::strcmp(lang, ozm_lang) != 0)) {
        // "LANG=" takes 5 characters, so with 162 more and the NUL at most 168 of the 170 bytes
        // are used.
        std::snprintf(g_state.lang_env, sizeof(g_state.lang_env), "LANG=%.162s", ozm_lang);
        putenv(g_state.lang_env);
        g_state.changed_lang = true;
        Copy(g_state.new_lang, sizeof(g_state.new_lang), ozm_lang);
        lang = ozm_lang;
    }
    const btkLanguageRow* row = nullptr;
    // No language is given at all: ICU's default locale decides, or English if ICU can't start.
    if (lang == nullptr || *lang == 0) {
        if (StartIcu()) {
            char l[64] = "", c[64] = "";
            UErrorCode e2 = U_ZERO_ERROR;
            uloc_getLanguage(uloc_getDefault(), l, sizeof(l), &e2);
            uloc_getCountry(uloc_getDefault(), c, sizeof(c), &e2);
            Copy(t.language, sizeof(t.language), l);
            Copy(t.country, sizeof(t.country), c);
            Copy(t.posix_name, sizeof(t.posix_name), uloc_getDefault());
        } else {
            EnglishTexts(t);
        }
        row = FindRow(t);
        // The row's locale is preferred, because the default's country may not be in the table:
        // "de_AT" runs as de_DE.
        const char* answer = SetRuntime(row ? row->locale : t.posix_name);
        Copy(t.detected_locale, sizeof(t.detected_locale), answer);
        Copy(t.system_name, sizeof(t.system_name), answer);
    } else {
        Copy(t.detected_locale, sizeof(t.detected_locale), lang);
        if (CLike(lang)) {
            // The C locale is the English one of the original platform: "en_US", whose texts ICU would
            // read as "en" and "US" whether it starts or not. ICU is not started for them, as that
            // would load its converter aliases, which a UTF-8 code page never asks for.
            Copy(t.system_name, sizeof(t.system_name), SetRuntime(nullptr));
            EnglishTexts(t);
        } else {
            const bool icu_ok = StartIcu();
            const char* answer = std::setlocale(LC_ALL, lang);
            // The runtime doesn't know the name. It is still analysed below as it was given, since
            // ICU may recognise it.
            if (answer == nullptr) {
                t.invalid_for_os = true;
                Copy(t.system_name, sizeof(t.system_name), lang);
            } else {
                // LC_CTYPE is asked because with LC_ALL the runtime may answer with a list of all
                // categories.
                Copy(t.system_name, sizeof(t.system_name), std::setlocale(LC_CTYPE, nullptr));
                std::setlocale(LC_NUMERIC, "C");
            }
            if (icu_ok)
                DetectFromSystemName(t.system_name, t);
            else {
                EnglishTexts(t);
            }
        }
        // For an invalid language the texts say "en_US". Searching with them would find the
        // English row and hide that nothing was recognised.
        if (g_state.kind != LanguageKind::Invalid)
            row = FindRow(t);
        // With "german" the runtime refuses the name, but the detection finds "de" and so the
        // german row. The runtime is then set to de_DE and the mark is cleared. Without a row the
        // C locale is used and the language counts as invalid.
        if (t.invalid_for_os) {
            const char* answer = SetRuntime(row ? row->locale : nullptr);
            Copy(t.system_name, sizeof(t.system_name), answer);
            if (row)
                t.invalid_for_os = false;
            else
                g_state.kind = LanguageKind::Invalid;
        }
        UErrorCode e3 = U_ZERO_ERROR;
        // ICU calls without a locale of their own follow the session from here on.
        uloc_setDefault(t.posix_name, &e3);
    }
    btkSessionLanguage& s = btk_session_language;
    // A setup that runs again must close the earlier case map before it opens a new one, or that
    // one would leak.
    if (s.casemap) {
        ucasemap_close(s.casemap);
        s.casemap = nullptr;
    }
    if (row) {
        s.row = *row;
        g_state.kind = LanguageKind::Supported;
    } else {
        s.row = btkLanguageRow{-1, "usascii", nullptr, 0, nullptr, nullptr, 0, 0};
        // The language was recognised but has no row in the table.
        if (g_state.kind != LanguageKind::Invalid)
            g_state.kind = LanguageKind::Generic;
    }
    // Replaces the table's locale by the real one: for "de_AT" the german row then says "de_AT"
    // and not "de_DE".
    s.row.locale = t.posix_name;
    if (!row) {
        s.row.iso = t.language;
        s.row.runtime = t.detected_locale;
    }
    btk_session_legacy_code = s.row.legacy;
    btk_always_fallback = std::getenv("BTK_UNICODE_ALWAYS_USE_FALLBACK") != nullptr;
    SetupNativeEncoding(row);
    // Must follow SetupNativeEncoding, which clears the flag. Without a row there is no legacy
    // charset to differ from, so no separate tables are needed.
    if (!row)
        s.compatible = true;
    if (!t.unicode_locale)
        BuildLegacyTables(row);
    else
        t.multibyte = true;
    // Entry 0 gets the final values here; without a row, multibyte also picks the row number
    // below.
    btk_encoding_table[0].is_unicode = t.unicode_locale;
    btk_encoding_table[0].is_multibyte = t.multibyte;
    UErrorCode e4 = U_ZERO_ERROR;
    s.casemap = ucasemap_open(t.posix_name, 0, &e4);
    if (!row)
        s.row.row = t.multibyte ? -3 : -2;
    FillClassKeys();
    if (std::getenv("BTK_UNICODE_PRINT_INIT_STATUS"))
        Report();
    return 0;
}

thrLocalObject* btk_unicode_layer_key() {
    return g_layer_key;
}

// Brings the layer up. The order matters: indexes, mutex and thread key have to exist before the
// overrides that may use them, and the record is filled before it is published.
int32_t btk_unicode_layer_start() {
    // The layer's status stays 0 whatever the runtime reports: conversions need only its allocator.
    btk_rtl_ensure_init();
    g_layer_started = true;
    RowIndexes();
    btk_unicode_pool_mutex_start();
    // A key that is still there is kept, so a second start doesn't lose it.
    if (g_layer_key == nullptr) {
        g_layer_key = thr_local_new();
    }
    // The overrides may be installed at once: the key they use exists first.
    btk_unicode_register_overrides();
    g_i18n.version = 1;
    // The place in the array tells a routine's purpose, so some routines stand in two places.
    // Entries must not be moved or joined.
    void* routines[12] = {reinterpret_cast<void*>(&btkStrMultibyteToWideLow),
                          reinterpret_cast<void*>(&btkStrMultibyteToWideEx),
                          reinterpret_cast<void*>(&btkStrWideToMultibyte),
                          reinterpret_cast<void*>(&btkStrWideToMultibyteEx),
                          reinterpret_cast<void*>(&btkStrMultibyteToWideDup),
                          reinterpret_cast<void*>(&btkStrMultibyteToWideDupEx),
                          reinterpret_cast<void*>(&btkStrWideToMultibyteDup),
                          reinterpret_cast<void*>(&btk_utf8_to_wide_dup),
                          reinterpret_cast<void*>(&btkStrWideToMultibyte),
                          reinterpret_cast<void*>(&btkStrWideToMultibyteDup),
                          reinterpret_cast<void*>(&btkStrMultibyteToWideLow),
                          reinterpret_cast<void*>(&btkStrMultibyteToWideDup)};
    std::memcpy(g_i18n.routines, routines, sizeof(routines));
    g_i18n_publication =
        btk_ntf_publish("i18n", &g_i18n, &g_i18n, nullptr, nullptr); // listeners are optional
    return btk_locale_setup(std::getenv("OZM_LANG"));
}

void btk_unicode_layer_end() {
    // Makes a second call harmless: after an explicit end, the static object's destructor calls
    // this again and finds nothing to do.
    if (!g_layer_started) {
        return;
    }
    g_layer_started = false;
    // The routines are withdrawn first, while what they need still exists.
    if (g_i18n_publication >= 0) {
        btk_ntf_unpublish(g_i18n_publication);
        g_i18n_publication = -1;
    }
    btk_unicode_unregister_overrides();
    if (btk_session_language.casemap) {
        ucasemap_close(btk_session_language.casemap);
        btk_session_language.casemap = nullptr;
    }
    // Iterators, converters and the case map must all be closed before u_cleanup, which frees the
    // data that open ICU objects use. The mutex goes after the converter pool has been released.
    btk_break_iter_cache_release();
    btk_converter_pool_release();
    btk_legacy_tables_free();
    btk_unicode_pool_mutex_delete();
    // The overrides use this key, so it is deleted only after they are unregistered.
    if (g_layer_key != nullptr) {
        thr_obj_delete(g_layer_key);
        g_layer_key = nullptr;
    }
    u_cleanup();
    // The runtime ends with its last user and then reads as not initialised.
    btk_rtl_unbind();
}
