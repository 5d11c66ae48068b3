/*
 * Works out the session's language code, sets the C runtime's locale to match and answers
 * questions about codes. Names and codes are looked up in one table, built on the first lookup
 * from the built-in rows followed by those of an optional resource file. lang_get_language runs
 * the determination once, unless lang_set_language has fixed the code before. The determination
 * takes the code from the unicode layer when that is enabled, else from the environment. State is
 * process-wide. The file reader has to be registered before the first lookup if that first build
 * is to pick up the file's rows.
 */
#include "coretools/lang/lang.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/entry_points.h"

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kNameSize = 64;
constexpr int kLineSize = 260;
constexpr const char* kExtFile = "ozm_i18n.res";

// One row as the table keeps it: the name text lives in the row.
struct LocaleRow {
    // entry.name points at `text` of the same row, so a row that is copied or moved carries a
    // pointer into its old place until AppendRow sets it again.
    lang_locale_entry entry;
    char text[kNameSize];
};

struct BuiltInRow {
    const char* name;
    int32_t code;
    int32_t runtime_name;
};

// Order matters, since lookups by name and by code both stop at the first match. The name
// "usascii" stands for codes 0, 6 and 11 and resolves to 0. Code 9 gives "chinese_tw" in a plain
// lookup, but "cht" when a runtime name is asked for, because the earlier row has that flag at 0.
// A new row placed ahead of an old one can change either answer.
constexpr BuiltInRow kBuiltInRows[] = {
    {"usascii", 0, 0},
    {"C", 0, 1},
    {"japanese", 1, 1},
    {"french", 2, 1},
    {"german", 3, 1},
    {"russian", 4, 1},
    {"italian", 5, 1},
    {"spanish", 7, 1},
    {"usascii", 6, 1},
    {"korean", 8, 1},
    {"chinese_tw", 9, 0},
    {"chinese_cn", 10, 0},
    {"usascii", 11, 1},
    {"hebrew", 12, 1},
    {"greek", 13, 1},
    {"turkish", 14, 1},
    {"czech", 15, 1},
    {"polish", 16, 1},
    {"hungarian", 17, 1},
    {"slovenian", 18, 1},
    {"portuguese", 19, 1},
    {"slovak", 20, 1},
    {"portuguese_br", 21, 0},
    {"cht", 9, 1},
    {"chinese-traditional", 9, 0},
    {"chs", 10, 1},
    {"chinese-simplified", 10, 0},
    {"english", 0, 0},
    // Windows language ids.
    {"0x0404", 9, 0},
    {"0x0804", 10, 0},
    {"0x0c04", 10, 0},
    {"0x1004", 10, 0},
    {"0x1404", 10, 0},
    {"0x040c", 2, 0},
    {"0x080c", 2, 0},
    {"0x0c0c", 2, 0},
    {"0x100c", 2, 0},
    {"0x140c", 2, 0},
    {"0x180c", 2, 0},
    {"0x0407", 3, 0},
    {"0x0c07", 3, 0},
    {"0x0807", 3, 0},
    {"0x1007", 3, 0},
    {"0x1407", 3, 0},
    {"0x040d", 12, 0},
    {"0x0410", 5, 0},
    {"0x0810", 5, 0},
    {"0x0411", 1, 0},
    {"0x0412", 8, 0},
    {"0x0812", 8, 0},
    {"0x0419", 4, 0},
    {"0x040a", 7, 0},
    {"0x080a", 7, 0},
    {"0x0c0a", 7, 0},
    {"0x100a", 7, 0},
    {"0x140a", 7, 0},
    {"0x180a", 7, 0},
    {"0x1c0a", 7, 0},
    {"0x200a", 7, 0},
    {"0x240a", 7, 0},
    {"0x280a", 7, 0},
    {"0x2c0a", 7, 0},
    {"0x300a", 7, 0},
    {"0x340a", 7, 0},
    {"0x380a", 7, 0},
    {"0x3c0a", 7, 0},
    {"0x400a", 7, 0},
    {"0x440a", 7, 0},
    {"0x480a", 7, 0},
    {"0x4c0a", 7, 0},
    {"0x500a", 7, 0},
    {"0x540a", 7, 0},
    {"0x0408", 13, 0},
    {"0x041f", 14, 0},
    {"0x0405", 15, 0},
    {"0x0415", 16, 0},
    {"0x040e", 17, 0},
    {"0x0424", 18, 0},
    {"0x0416", 21, 0},
    {"0x0816", 19, 0},
    {"0x041b", 20, 0},
    {"0x0c09", 0, 0},
    {"0x2809", 0, 0},
    {"0x1009", 0, 0},
    {"0x2409", 0, 0},
    {"0x4009", 0, 0},
    {"0x1809", 0, 0},
    {"0x2009", 0, 0},
    {"0x4409", 0, 0},
    {"0x1409", 0, 0},
    {"0x3409", 0, 0},
    {"0x4809", 0, 0},
    {"0x1c09", 0, 0},
    {"0x2c09", 0, 0},
    {"0x0809", 0, 0},
    {"0x0409", 0, 0},
    {"0x3009", 0, 0},
};
static_assert(sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]) == 97);

struct Keyword {
    const char* keyword;
    int32_t code;
};

constexpr Keyword kKeywords[] = {
    {"ENGLISH", 0},     {"C", 0},           {"JAPANESE", 1},         {"FRENCH", 2},       {"GERMAN", 3},
    {"RUSSIAN", 4},     {"ITALIAN", 5},     {"SPANISH", 7},          {"GENERIC_LANG", 6}, {"KOREAN", 8},
    {"CHINESE_TW", 9},  {"CHINESE_CN", 10}, {"GENERIC_LANG_SB", 11}, {"HEBREW", 12},      {"GREEK", 13},
    {"TURKISH", 14},    {"CZECH", 15},      {"POLISH", 16},          {"HUNGARIAN", 17},   {"SLOVENIAN", 18},
    {"PORTUGUESE", 19}, {"SLOVAK", 20},     {"PORTUGUESE_BR", 21},   {"USASCII", 0},
};

// Windows code pages by language code 0..21.
constexpr int kCodePages[] = {0, 932,   0,    0,    1251, 0,    0,    0,    949, 950,  936,
                              0, 28598, 1253, 1254, 1250, 1250, 1250, 1250, 0,   1250, 0};

// Session state; the table is built on first use and lives for the process.
int g_language = 0;
// While this is false, lang_get_language runs the determination again; lang_set_language sets it
// too, so that a code given by the application is not replaced on the next query.
bool g_determined = false;
bool g_preset = false;
std::vector<LocaleRow>* g_table = nullptr;
int g_row_count = 0;
bool g_ext_parsed = false;
int g_ext_depth = 0;
bool g_generic_checked = false;
bool g_generic_mb = false;
std::string g_env_assignment;
lang_locale_entry g_no_row = {"", -1, 0};

// Writes to shared statics are refused once the thread library declared
// them safe for sharing.
void GuardStatic(const char* name) {
    // The argument is the key under which the thread library knows the variable, not its C++ name:
    // g_determined, for example, goes by "_locale_determined_". Call this before the write, so
    // that a refused write is reported before the value changes.
    if (thr_mt_safe_static_find(name)) {
        dbg_err_crash("AbortIfInMTSafeSet", "The program uses static/global data (%s) in an unproper way",
                      name);
    }
}

void SetLanguage(int code) {
    GuardStatic("language");
    g_language = code;
}

void MarkDetermined() {
    GuardStatic("_locale_determined_");
    g_determined = true;
}

// Folds ASCII letters only, so the result does not depend on the locale that this code is in the
// middle of changing. Null gives an empty string.
std::string Upper(const char* text) {
    std::string out(text ? text : "");
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

void AppendRow(const char* name, int32_t code, int32_t runtime_name) {
    g_table->push_back(LocaleRow{});
    LocaleRow& row = g_table->back();
    // The row starts zeroed and at most 63 characters are copied, so the text stays terminated; a
    // longer name is cut.
    std::strncpy(row.text, name, kNameSize - 1);
    row.entry.code = code;
    row.entry.runtime_name = runtime_name;
    // Growth moves the rows: every name points into its own row again.
    for (LocaleRow& r : *g_table) {
        r.entry.name = r.text;
    }
}

void EnsureTable() {
    if (g_table == nullptr) {
        lang_locale_init();
    }
}

// The cast keeps bytes from 0x80 up from counting as negative and so as blank. Control characters
// do count as blank.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Splits a line at blanks and tabs into at most two tokens.
int Tokens(char* line, char** first, char** second) {
    // Works in place by writing terminators into the line, so the tokens live only as long as the
    // caller's buffer. "GERMAN de_AT extra" gives "GERMAN" and "de_AT" with a result of 2, and the
    // third word is ignored. A token not found is returned as null.
    int n = 0;
    char* words[2] = {nullptr, nullptr};
    for (char* p = line; *p && n < 2;) {
        while (*p == ' ' || *p == '\t') {
            ++p;
        }
        if (*p == 0) {
            break;
        }
        words[n++] = p;
        while (*p && *p != ' ' && *p != '\t') {
            ++p;
        }
        if (*p) {
            *p++ = 0;
        }
    }
    *first = words[0];
    *second = words[1];
    return n;
}

// The file layer's reader; it stands above this library and registers itself.
const lang_file_reader* g_reader = nullptr;

bool ReadLine(void* file, char* line) {
    // One byte less than the buffer is asked for, which leaves room for the terminator.
    return g_reader->read_line(file, kLineSize - 1, line) != 0;
}

void CutLineEnd(char* line) {
    line[std::strcspn(line, "\r\n")] = 0;
}

// Three passes over one file position: find [LOCALE], find {WINDOWS} inside it, then read pairs of
// keyword and locale name. Lines starting with '!' are skipped throughout. A pair "GERMAN de_AT"
// appends a row named de_AT with code 3. The rows land behind the built-in ones, so they can add
// names but not redefine a built-in name.
void ParseExtensions(void* file) {
    char line[kLineSize];
    bool in_section = false;
    while (!in_section && ReadLine(file, line)) {
        if (line[0] == '!') {
            continue;
        }
        const char* bracket = std::strchr(line, '[');
        in_section = bracket != nullptr && std::strncmp(bracket, "[LOCALE]", 8) == 0;
    }
    if (!in_section) {
        return;
    }
    bool windows = false;
    while (!windows && ReadLine(file, line)) {
        if (line[0] == '!') {
            continue;
        }
        // Another section begins before the wanted group was seen, so there is nothing to read.
        if (std::strpbrk(line, "[]")) {
            return;
        }
        const char* brace = std::strchr(line, '{');
        windows = brace != nullptr && std::strncmp(brace, "{WINDOWS}", 9) == 0;
    }
    while (windows && ReadLine(file, line)) {
        if (line[0] == '!') {
            continue;
        }
        // A bracket or brace anywhere in the line ends the group, so a locale name cannot contain
        // one.
        if (std::strpbrk(line, "[]{}")) {
            return;
        }
        CutLineEnd(line);
        char* keyword = nullptr;
        char* locale = nullptr;
        // Blank lines and lines with a single word are passed over without a message.
        if (Tokens(line, &keyword, &locale) < 2) {
            continue;
        }
        const int code = lang_keyword_code(keyword);
        if (code < 0) {
            ct_printf("Unrecognized language \"%s\" in %s.\n", keyword, kExtFile);
        } else {
            AppendRow(locale, code, 0);
        }
    }
}

// The plain name is tried first, then the text folder under OZM_DIRECTORY. A non-null result
// implies that g_reader is set, which langLoadExtTbl relies on when it closes the file.
void* OpenExtensions() {
    if (g_reader == nullptr) {
        return nullptr;
    }
    void* file = g_reader->open(kExtFile);
    if (file != nullptr) {
        return file;
    }
    const char* dir = btk_getenv("OZM_DIRECTORY");
    if (dir == nullptr) {
        return nullptr;
    }
    std::string path = std::string(dir) + "/text/" + kExtFile;
    return g_reader->open(path.c_str());
}

void PutLang(const char* value) {
    // The assignment is kept in a static because lang_get_env_lang hands out a pointer into it;
    // the next call here replaces that text.
    g_env_assignment = std::string("LANG=") + value;
    btk_putenv(g_env_assignment.c_str());
}

// The C runtime here knows POSIX names only: a language it cannot set by
// the given name is set by its POSIX locale in UTF-8, then as C.UTF-8.
bool SetRuntimeLocale(const char* name, int code) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
        return true;
    }
    // Row numbers count from 1 here, hence the subtraction below; anything smaller means that the
    // language table has no row for the code.
    const int32_t row = btk_language_code_row(code);
    if (row >= 1) {
        const std::string posix = std::string(btk_language_table[row - 1].locale) + ".UTF-8";
        if (std::setlocale(LC_ALL, posix.c_str()) != nullptr) {
            return true;
        }
    }
    return std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
}

// Searches only the first g_row_count rows, so rows being appended stay out of sight until the
// count is updated. With a count of 0 the table pointer is not touched.
int CodeOfRow(const char* name) {
    for (int i = 0; i < g_row_count; ++i) {
        if (btk_stricmp((*g_table)[i].text, name) == 0) {
            return (*g_table)[i].entry.code;
        }
    }
    return -1;
}

// Names of this platform ("de_DE.UTF-8", "de_DE@euro"): the code set and
// modifier are stripped and the language_COUNTRY part, then the language
// alone, is looked up in the language table.
int CodeOfPosixName(const char* name) {
    // For "de_DE.UTF-8" the base is "de_DE"; for "C.UTF-8" it is "C", which the locale table below
    // resolves to 0.
    std::string base(name, std::strcspn(name, ".@"));
    if (base.empty()) {
        return -1;
    }
    // The caller has already looked up the full name, so the locale table is searched again only
    // if something was cut off.
    if (base.size() != std::strlen(name)) {
        const int code = CodeOfRow(base.c_str());
        if (code >= 0) {
            return code;
        }
    }
    const btkLanguageRow* row = btk_language_by_locale(base.c_str());
    // The ISO lookup is tried only when the whole base is two characters long, such as "de";
    // "de_XX" is not shortened to "de".
    if (row == nullptr && base.size() == 2) {
        row = btk_language_by_iso(base.c_str());
    }
    return row ? row->code : -1;
}

void LegacyDetermine() {
    SetLanguage(0);
    EnsureTable();
    // The name is copied into a string of its own, as the entry belongs to the table. With the
    // built-in rows this is "USASCII", the first row of code 0.
    const std::string default_name = Upper(lang_get_locale_entry(0)->name);
    const char* lang = lang_get_env_lang();
    if (lang == nullptr) {
        if (run_mode_get() != 0) {
            ct_printf("\nWARNING: LANG environment is not set. Using default (%s).\n", default_name.c_str());
        }
        SetLanguage(0);
        return;
    }
    if (Upper(lang).find(".UTF") != std::string::npos) {
        std::setlocale(LC_ALL, "C");
        SetLanguage(0);
    }
    const int code = lang_code_from_name(lang);
    // Only the presence of the variable counts, not its value. It keeps a language selected
    // although the runtime refuses its locale.
    const bool allow = btk_getenv("ALLOW_UNSUPPORTED_LOCALE") != nullptr;
    if (code == -1) {
        // The name has no row, but if the runtime accepts it the session counts as a custom locale
        // and gets a generic code, 6 or 11.
        if (std::setlocale(LC_ALL, lang) != nullptr || allow) {
            SetLanguage(lang_generic_code());
        } else {
            std::setlocale(LC_ALL, "C");
            SetLanguage(0);
        }
    } else if (code == -2) {
        std::setlocale(LC_ALL, "C");
        SetLanguage(0);
    } else {
        SetLanguage(code);
        // SetRuntimeLocale has by now tried the given name, the POSIX name and C.UTF-8. If all
        // fail, code and runtime locale go back together, so that the two do not disagree.
        if (!SetRuntimeLocale(lang, code) && !allow) {
            std::setlocale(LC_ALL, "C");
            SetLanguage(0);
        }
    }
}

} // namespace

extern "C" int lang_get_language() {
    if (!g_determined) {
        lang_determine_locale();
    }
    return g_language;
}

extern "C" int lang_set_language(int code) {
    GuardStatic("preset_flag");
    g_preset = true;
    GuardStatic("language");
    GuardStatic("lang_is_japanese");
    // The C runtime's locale is left as it is; only the code changes. The previous code is 0 if no
    // language was determined before, since this call does not trigger the determination.
    const int previous = g_language;
    g_determined = true;
    g_language = code;
    return previous;
}

namespace {
int g_file_language = 0;
int g_save_language = 0;
} // namespace

extern "C" int lang_set_file_language(int code) {
    const int previous = g_file_language;
    g_file_language = code;
    return previous;
}

extern "C" int lang_get_file_language() {
    return g_file_language;
}

extern "C" int lang_set_save_language_flag(int on) {
    const int previous = g_save_language;
    g_save_language = on != 0 ? 1 : 0;
    return previous;
}

extern "C" int lang_save_language_flag() {
    return g_save_language;
}

extern "C" int lang_determine_locale() {
    if (btk_unicode_enabled()) {
        // A session row without a code comes back negative and is taken as 0.
        const int32_t code = btk_language_row_code(btk_session_language_row());
        SetLanguage(code < 0 ? 0 : code);
        const char* lang = btk_getenv("LANG");
        if (lang != nullptr) {
            // A name this runtime refuses leaves the locale the charset set-up chose.
            std::setlocale(LC_ALL, lang);
        }
    } else {
        LegacyDetermine();
    }
    // This must follow the LC_ALL calls above, which also set the numeric category. Without it a
    // German locale would make printf and strtod use a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    MarkDetermined();
    return g_language;
}

extern "C" int lang_is_generic(int code) {
    return code == 6 || code == 11;
}

extern "C" int lang_is_multibyte(int code) {
    return code == 1 || code == 6 || code == 8 || code == 9 || code == 10;
}

extern "C" int lang_is_hebrew(int code) {
    return code == 12;
}

extern "C" int lang_code_page(int code) {
    if (code == -1) {
        code = lang_get_language();
    }
    // Codes outside 0 to 21, including other negative ones, give the same 0 as a language without
    // a page of its own.
    if (code < 0 || code >= static_cast<int>(sizeof(kCodePages) / sizeof(kCodePages[0]))) {
        return 0;
    }
    return kCodePages[code];
}

// The environment is read once; later changes to the variable have no effect on the result. Only
// "true", in either case, selects 6.
extern "C" int lang_generic_code() {
    if (!g_generic_checked) {
        GuardStatic("generic_mb_checked");
        g_generic_checked = true;
        const char* value = btk_getenv("CUSTOM_LOCALE_IS_MULTIBYTE");
        const size_t n = value ? std::strlen(value) : 0;
        if (n >= 1 && n <= 31 && btk_stricmp(value, "true") == 0) {
            GuardStatic("generic_mb");
            g_generic_mb = true;
        }
    }
    return g_generic_mb ? 6 : 11;
}

extern "C" int lang_custom_locale_text_dir(char* out) {
    if (out == nullptr || !lang_is_generic(lang_get_language())) {
        return 0;
    }
    const char* value = btk_getenv("CUSTOM_LOCALE_TEXT_DIR");
    const size_t n = value ? std::strlen(value) : 0;
    // The limit of 31 characters plus the terminator fits the caller's 32 bytes. A longer value is
    // refused, not cut, and `out` stays untouched.
    if (n < 1 || n > 31) {
        return 0;
    }
    std::memcpy(out, value, n + 1);
    return 1;
}

extern "C" int lang_code_from_name(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    while (*name && IsBlank(*name)) {
        ++name;
    }
    if (*name == 0) {
        return -2;
    }
    EnsureTable();
    // The table is asked first, so a row from the resource file wins over the POSIX interpretation
    // of the same name.
    const int code = CodeOfRow(name);
    return code >= 0 ? code : CodeOfPosixName(name);
}

// The result is never null, so callers may read the name at once. It points into the table's
// storage and holds only until the table is changed.
extern "C" const lang_locale_entry* lang_get_locale_entry(int code) {
    EnsureTable();
    for (int i = 0; i < g_row_count; ++i) {
        if ((*g_table)[i].entry.code == code) {
            return &(*g_table)[i].entry;
        }
    }
    return &g_no_row;
}

extern "C" const lang_locale_entry* lang_get_crt_locale_entry(int code) {
    EnsureTable();
    for (int i = 0; i < g_row_count; ++i) {
        const lang_locale_entry& e = (*g_table)[i].entry;
        if (e.code == code && e.runtime_name) {
            return &e;
        }
    }
    return &g_no_row;
}

extern "C" int lang_code_known(int code) {
    // The entry returned for an unknown code has an empty name, which is what this tests.
    return lang_get_locale_entry(code)->name[0] != 0 ? 1 : 0;
}

extern "C" int lang_keyword_code(const char* keyword) {
    if (keyword == nullptr) {
        return -1;
    }
    for (const Keyword& k : kKeywords) {
        // Keywords are matched with case, unlike locale names: "GERMAN" gives 3, "german" gives
        // -1.
        if (std::strcmp(k.keyword, keyword) == 0) {
            return k.code;
        }
    }
    return -1;
}

extern "C" void lang_locale_init() {
    if (g_table != nullptr) {
        ct_printf("lang_locale_init: The locale table is already initialized!\n");
        return;
    }
    // If this fails, g_row_count stays 0 and the lookups report no row instead of reaching through
    // the null table.
    g_table = new (std::nothrow) std::vector<LocaleRow>;
    if (g_table == nullptr) {
        dbg_order_msg("lang_locale_init:", "Mem alloc failed for locale_table!");
        return;
    }
    // Room for eight rows from the file before the vector has to grow and move its rows.
    g_table->reserve(sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]) + 8);
    for (const BuiltInRow& row : kBuiltInRows) {
        AppendRow(row.name, row.code, row.runtime_name);
    }
    // Counted before the file is read, so that a lookup made meanwhile already finds the built-in
    // rows; the second count adds those of the file.
    g_row_count = static_cast<int>(g_table->size());
    langLoadExtTbl(1);
    g_row_count = static_cast<int>(g_table->size());
}

extern "C" int langLoadExtTbl(int keep) {
    ++g_ext_depth;
    void* file = OpenExtensions();
    if (file == nullptr) {
        // At depth 2 the call comes from the table set-up that an outer call started. That outer
        // call has opened the file, so only depth 1 reports a failure.
        if (run_mode_get() != 0 && g_ext_depth == 1) {
            ct_printf("\nlangLoadExtTbl: File \"%s\" could not be opened.\n", kExtFile);
        }
        --g_ext_depth;
        return -1;
    }
    // This builds the table and reads the file in a nested call. The outer call then finds
    // g_ext_parsed set and does not append the rows a second time.
    if (g_table == nullptr) {
        lang_locale_init();
    }
    if (!keep) {
        g_table->clear();
    }
    if (!g_ext_parsed) {
        g_ext_parsed = true;
        ParseExtensions(file);
    }
    g_row_count = static_cast<int>(g_table->size());
    g_reader->close(file);
    --g_ext_depth;
    return 0;
}

extern "C" void lang_set_file_reader(const lang_file_reader* reader) {
    // Only the pointer is kept, so the reader record has to outlive its use here. Null makes the
    // resource file count as not found.
    g_reader = reader;
}

extern "C" const char* lang_get_env_lang() {
    const char* ozm = btk_getenv("OZM_LANG");
    if (ozm != nullptr) {
        // Only a blank value is rejected. An unknown name such as "xx" gives -1 and is still
        // copied to LANG, to be judged by the determination.
        if (lang_code_from_name(ozm) == -2) {
            ct_printf("WARNING: OZM_LANG=%s is an invalid setting.\n", ozm);
        } else {
            PutLang(ozm);
            // Skips the five characters of "LANG=" to return the value alone.
            return g_env_assignment.c_str() + 5;
        }
    }
    const char* lang = btk_getenv("LANG");
    if (lang != nullptr) {
        return lang;
    }
    // No user default language id exists here: without either variable the
    // session stays English.
    return nullptr;
}

namespace {
std::atomic<int> g_translate[3] = {1, 1, 1};
} // namespace

int lang_translate_help_texts() {
    return g_translate[LANG_TRANSLATE_HELP_TEXTS].load();
}

int lang_translate_messages() {
    return g_translate[LANG_TRANSLATE_MESSAGES].load();
}

int lang_translate_labels() {
    return g_translate[LANG_TRANSLATE_LABELS].load();
}

int lang_set_translate(int which, int on) {
    if (which < 0 || which > 2) {
        return -1;
    }
    // The exchange stores the new value and fetches the old one in one step, so two threads
    // setting the same switch each see a true predecessor. Old values are 0 or 1, which keeps -1
    // free for a bad index.
    return g_translate[which].exchange(on ? 1 : 0);
}
