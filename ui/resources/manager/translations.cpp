// The translation table and its files: reading translation files, looking
// texts up by resource id and source text, and the keys of array items.
#include "ui/resources/manager/translations.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "coretools/pseudo_translate.h"
#include "coretools/run_mode.h"
#include "coretools/text_origin.h"
#include "msgcat/msg.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/display_ids.h"
#include "ui/resources/manager/message_refs.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/parser/parse_tree.h"
#include "ui/resources/parser/search_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The limit counts the closing line feed, so at most 8190 characters may come before it.
constexpr int32_t kMaxLine = 8191;
constexpr const char* kTooLong = "** TRANSLATION TOO LONG **";

using TransFile = ui_trans_file_t;

// One translation. The three pointers are blocks the table owns; there is no destructor, so
// copying an entry shares them and FreeEntry must run just once per stored entry. The source has
// to be set before an entry stays in the table, because the search by source compares it without a
// null check.
struct TransEntry {
    char* resource_id = nullptr;
    int32_t number = 0;
    char* source = nullptr;
    char16_t* translation = nullptr;
    bool used = false;
};

// Entries stand in load order, one file's block after the other, and nothing in an entry says
// which file it came from. The counts of the files must therefore add up to the number of entries:
// code that adds or drops an entry has to change the count of its file too.
struct TransTable {
    std::vector<TransFile> files;
    std::vector<TransEntry> entries;
};

TransTable* g_trans = nullptr;
// Backs the texts returned by the lookup functions. The next call of Scratch overwrites it, so a
// caller that keeps a text must copy it first.
std::u16string g_scratch;
char g_info[1600];
// Positions in the attribute records of the component at hand, parallel to kNameArrays; -1 where
// the component has no such array.
int32_t g_name_arrays[6] = {-1, -1, -1, -1, -1, -1};

void FreeEntry(TransEntry& entry) {
    freemem_and_clear(&entry.resource_id);
    freemem_and_clear(&entry.source);
    freemem_and_clear(&entry.translation);
}

constexpr int32_t kPseudoTranslationMode = 744;

// Through the display settings' check, which logs a change of language.
bool LanguageSet() {
    return _ui_check_language() != 0;
}

bool AnyTranslationSwitch() {
    return lang_translate_help_texts() || lang_translate_labels() || lang_translate_messages();
}

// Translations are taken from the resource libraries unless this switch begins with "f".
bool LibrarySwitch() {
    // The environment is read once, at the first call, so a later change of the variable has no
    // effect in this process. An unset variable leaves the libraries on.
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_TRANSLATION_LIBRARIES"));
        return !(value && (value[0] == 'f' || value[0] == 'F'));
    }();
    return on;
}

// Checks that an installation takes its translations from its libraries: on with "t", and only
// while the libraries are used at all.
bool DiagnosticsSwitch() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_TRANSLATION_DIAGNOSTICS"));
        return value && (value[0] == 't' || value[0] == 'T');
    }();
    return on && LibrarySwitch();
}

// Showing ids and tracking text origins both need the table even when no language is set; ordinary
// translation needs a language and at least one of the three switches.
bool TranslationWanted() {
    return _ui_trans_display_ids() || text_origin_tracking_enabled() ||
           (LanguageSet() && AnyTranslationSwitch());
}

const char16_t* Scratch(const std::u16string& text) {
    g_scratch = text;
    return g_scratch.c_str();
}

// An empty line counts as blank, and so does one that held just a carriage return, since
// LineReader has dropped that already.
bool IsBlank(const std::string& line) {
    for (char c : line) {
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f') {
            return false;
        }
    }
    return true;
}

// The decimal number between the first open and the next close character; def when absent or long.
int32_t NumberBetween(const std::string& line, char open, char close, int32_t def) {
    // For "# {5} (8) [1] a.b" the braces give 5, the parentheses 8 and the brackets 1. Digits are
    // read up to the first other character, and a pair with no digits gives 0, not def.
    const size_t start = line.find(open);
    if (start == std::string::npos) {
        return def;
    }
    const size_t end = line.find(close, start + 1);
    if (end == std::string::npos || end - start - 1 >= 32) {
        return def;
    }
    return static_cast<int32_t>(std::strtol(line.substr(start + 1, end - start - 1).c_str(), nullptr, 10));
}

enum class LineStatus { kLine, kInvalid, kEnd };

// Lines of a translation text: each must end with a line feed.
struct LineReader {
    const char* text;
    int64_t size;
    int64_t position = 0;
    int32_t lines = 0;

    // Delivers one line without its line feed and with its escapes resolved. The position moves on
    // only after a good line, so after kInvalid the same line would be met again and the caller
    // has to stop. A NUL ends the text even before size is reached.
    LineStatus Next(std::string& out) {
        out.clear();
        if (position >= size || text[position] == '\0') {
            return LineStatus::kEnd;
        }
        int64_t end = position;
        while (end < size && text[end] != '\0' && text[end] != '\n') {
            ++end;
        }
        if (end >= size || text[end] != '\n') {
            return LineStatus::kInvalid;
        }
        // The count of lines read does not yet include this one, hence the plus one in the
        // message.
        if (end - position + 1 > kMaxLine) {
            _ui_msg_error(1, "Line in translation file at line %d too long (Max = %d)", lines + 1, kMaxLine);
            out = kTooLong;
            return LineStatus::kInvalid;
        }
        for (int64_t i = position; i < end; ++i) {
            const char c = text[i];
            if (c == '\r') {
                continue;
            }
            // Only \n, \t and a doubled backslash are escapes: the characters a\tb give a, a tab
            // and b. Before another character, or at the end of the line, the backslash stays as
            // text.
            if (c == '\\' && i + 1 < end && text[i + 1] != '\r') {
                const char n = text[i + 1];
                if (n == 'n' || n == 't' || n == '\\') {
                    out += n == 'n' ? '\n' : n == 't' ? '\t' : '\\';
                    ++i;
                    continue;
                }
            }
            out += c;
        }
        position = end + 1;
        ++lines;
        return LineStatus::kLine;
    }
};

void ParseIdLine(const std::string& line, TransEntry& entry) {
    // The number is taken from the line whether or not it begins with "#"; the resource id needs
    // the "#".
    entry.number = NumberBetween(line, '[', ']', 0);
    if (line.empty() || line[0] != '#') {
        return;
    }
    // In "# [3] dlg.ok" the mark is at 4, so the id starts at 6 and is "dlg.ok". It runs to the
    // end of the line, inner blanks included.
    const size_t mark = line.find("] ");
    if (mark != std::string::npos) {
        entry.resource_id = ct_strdup(line.c_str() + mark + 2);
        return;
    }
    _ui_msg_error(4, "trans_extract_resid() - can not extract resid from '%s'", line.c_str());
    size_t start = 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    entry.resource_id = ct_strdup(line.c_str() + start);
}

// Reads groups of three lines: id, source, translation. The first line does double duty, carrying
// the number and base of the file and also the id of the first entry. Returns 0 at the end of the
// text and -1 at a broken group; the groups read before that one stay in the table and remain
// usable.
int ReadEntries(TransFile& file, LineReader& reader) {
    std::string id_line;
    if (reader.Next(id_line) != LineStatus::kLine) {
        _ui_msg_error(2, "translation file '%s' is empty", file.name.c_str());
        return 0;
    }
    file.number = NumberBetween(id_line, '{', '}', 0);
    const int32_t base = NumberBetween(id_line, '(', ')', 10);
    // A base that is absent or written as 0 becomes 10.
    file.base = base == 0 ? 10 : base;
    for (;;) {
        // The entry is added before its lines are read, and the reference to it stays good only
        // until the next one is added, as the vector may move its elements.
        g_trans->entries.emplace_back();
        ++file.count;
        TransEntry& entry = g_trans->entries.back();
        // Takes the unfinished entry out again and sets the count back, so that files and entries
        // stay in step. The reference is dead afterwards, so a call must be followed by leaving
        // the function.
        auto fail = [&] {
            FreeEntry(entry);
            g_trans->entries.pop_back();
            --file.count;
            return -1;
        };
        std::string source;
        std::string translation;
        const LineStatus source_status = reader.Next(source);
        if (source_status != LineStatus::kLine) {
            _ui_msg_error(2, "Premature end of translation file '%s' on line %d", file.name.c_str(),
                          reader.lines);
            return fail();
        }
        // An invalid translation line is held back until the source has been checked, so that the
        // message further down can name the source whose translation is lost. An empty translation
        // line is accepted: _ui_trans_string then gives the source text.
        const LineStatus translation_status = reader.Next(translation);
        if (translation_status == LineStatus::kEnd) {
            _ui_msg_error(2, "Premature end of translation file '%s' on line %d", file.name.c_str(),
                          reader.lines);
            return fail();
        }
        if (source.empty()) {
            _ui_msg_error(2, "Missing source string in '%s', line %d", file.name.c_str(), reader.lines - 1);
            return fail();
        }
        if (translation_status == LineStatus::kInvalid) {
            _ui_msg_error(2, "ui_merge ERROR: invalid char in %s", file.name.c_str());
            _ui_msg_error(2, "Translation for '%s' is lost!", source.c_str());
            return fail();
        }
        entry.source = ct_strdup(source.c_str());
        // While ids are displayed, the source text is stored in place of the translation, so
        // lookups give the original wording.
        entry.translation = ct_mbs_to_wcs_dup(_ui_trans_display_ids() ? source.c_str() : translation.c_str());
        // Must come before the loop below, which reads the id line of the next group into the same
        // string.
        ParseIdLine(id_line, entry);
        LineStatus status;
        // Blank lines are skipped between groups only; inside a group they count as source or
        // translation. Whatever ends the reading here, even a last line without a line feed, is
        // taken as the normal end of the file.
        do {
            status = reader.Next(id_line);
        } while (status == LineStatus::kLine && IsBlank(id_line));
        if (status != LineStatus::kLine) {
            return 0;
        }
    }
}

char* ReadFound(pfa* file, const char16_t* path, int64_t* size) {
    char* narrow = ct_wcs_to_mbs_dup(path);
    _ui_msg_info(2, "Found file %s", narrow ? narrow : "");
    freemem(narrow);
    int32_t length = 0;
    char* text = _ui_mgr_read_open_file(file, &length);
    *size = length;
    return text;
}

} // namespace

// Tries three places in turn: the user's search path, the translation library, then the
// translation search path. The first hit wins, so a user's file hides the library's. The text is a
// new block for the caller to free with freemem, and null means that nothing was found or that
// memory ran out.
char* _ui_trans_find_file(const char* name, int64_t* size, bool* expected) {
    *size = 0;
    if (expected != nullptr) {
        *expected = true;
    }
    char16_t path[UI_FIND_PATH_MAX + 1] = {};
    if (pfa* found = _ui_find_file(_ui_search_path(-1, UI_SP_USER), name, ".txt", "r", path)) {
        return ReadFound(found, path, size);
    }
    int32_t length = 0;
    if (const void* data =
            LibrarySwitch() ? _ui_find_in_translation_library(name, ".txt", 0, 1, &length) : nullptr) {
        // The library's data is copied with a NUL behind it, so the caller can free the result in
        // the same way whichever place it came from.
        auto* text = static_cast<char*>(getmem_null(length + 1));
        if (text) {
            std::memcpy(text, data, size_t(length));
            text[length] = 0;
            *size = length;
        }
        return text;
    }
    if (pfa* found = _ui_find_file(_ui_translation_search_path(0), name, ".txt", "r", path)) {
        // A loose file where a library should have held it.
        if (expected != nullptr) {
            *expected = !DiagnosticsSwitch();
        }
        return ReadFound(found, path, size);
    }
    return nullptr;
}

const ui_trans_file_t* _ui_trans_file_record(const char* key) {
    if (!g_trans) {
        return nullptr;
    }
    // With a single file there is nothing to decide, so the key is not looked up.
    if (g_trans->files.size() == 1) {
        return &g_trans->files[0];
    }
    int32_t entry = _ui_trans_entry_by_resid(key);
    if (entry < 0) {
        entry = _ui_trans_entry_by_source(key);
    }
    if (entry >= 0) {
        return &g_trans->files[_ui_trans_file_of_entry(entry)];
    }
    // A key that matches no entry is put down to the first file.
    return g_trans->files.empty() ? nullptr : &g_trans->files[0];
}

namespace {

std::string TrimmedRight(const char* text) {
    std::string out = text;
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' ||
                            out.back() == '\r' || out.back() == '\v' || out.back() == '\f')) {
        out.pop_back();
    }
    return out;
}

bool OnlyWhiteSpace(const char* text) {
    return TrimmedRight(text).empty();
}

// Pairs an array attribute with the attribute whose array names its items: the items of 457 are
// named by 67, those of 350 by 348.
struct NamesOf {
    int32_t attribute;
    int32_t names;
};
constexpr NamesOf kItemNames[] = {{41, 67},   {68, 67},   {457, 67},  {458, 67},  {80, 77},   {170, 77},
                                  {103, 102}, {110, 109}, {111, 109}, {112, 109}, {350, 348}, {351, 349}};
constexpr int32_t kNameArrays[6] = {67, 77, 102, 109, 348, 349};

// The catalogue text of a message id written as a number ("%p" notation or decimal); the reference
// text for id 0; null when the text is no number.
const char16_t* MessageIdText(const char* text) {
    if (!text || !*text) {
        return nullptr;
    }
    char* end = nullptr;
    // Base 0 lets the prefix choose the notation: "0x10" is 16, "16" is 16 and "010" is 8. The
    // whole text has to be used up, so "12a" is no number.
    const unsigned long long id = std::strtoull(text, &end, 0);
    if (end == text || *end) {
        return nullptr;
    }
    // An id without a catalogue text falls back to its reference text, the same as id 0.
    const char16_t* found = id != 0 ? _ui_translate_text(static_cast<int32_t>(id), 1) : nullptr;
    return Scratch(found ? found : _ui_msgref_text(static_cast<int32_t>(id)));
}

} // namespace

std::u16string _ui_trans_wide(const char* text) {
    char16_t* wide = ct_mbs_to_wcs_dup(text ? text : "");
    std::u16string out = wide ? wide : u"";
    freemem(wide);
    return out;
}

// Starts a new table, dropping the one in use with all its texts. If the file is not found the
// result is -1, but the empty table stays and further files can be added to it.
int _ui_trans_init(const char* file_name, const char* directory) {
    if (g_trans) {
        free_trans();
    }
    g_trans = new (std::nothrow) TransTable;
    if (!g_trans) {
        _ui_msg_error(4, "%s - Failed to alloc trans table header", "_ui_trans_init");
        return -1;
    }
    return read_trans_file(file_name, directory);
}

int _ui_trans_start(const char* file_name) {
    return _ui_trans_init(file_name, nullptr);
}

int _ui_trans_add_file(const char* file_name) {
    return g_trans ? read_trans_file(file_name, nullptr) : -1;
}

// Does nothing and returns 0 when no translation is wanted, so 0 does not mean that entries were
// loaded. The second parameter is ignored.
int read_trans_file(const char* file_name, const char*) {
    if (!TranslationWanted() || !file_name) {
        return 0;
    }
    if (!g_trans) {
        _ui_msg_error(1, "Translation table structure not initialized. Loading %s field", file_name);
        return 0;
    }
    // The language may have changed since the search paths were set.
    (void)_ui_set_ozmtk_translation_folder(); // a negative language leaves the folder as it was
    _ui_msg_info(2, "Searching for translation file \"%s%s\"", file_name, ".txt");
    std::string name = file_name;
    int64_t size = 0;
    bool expected = true;
    char* text = _ui_trans_find_file(name.c_str(), &size, &expected);
    if (!text) {
        // Second try with the ASCII capitals lowered, for file systems that tell case apart. It is
        // skipped when it would repeat the same search.
        std::string lower = name;
        for (char& c : lower) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (lower != name) {
            text = _ui_trans_find_file(lower.c_str(), &size, &expected);
        }
    }
    if (!text) {
        // The missing file still gets a record without entries, so it is counted and can be named
        // by _ui_trans_file_name.
        g_trans->files.push_back(TransFile{file_name});
        _ui_msg_error(1, "Did not find resource translation file \"%s.txt\"", file_name);
        return -1;
    }
    if (!expected) {
        dbg_err_crash(
            "read_trans_file",
            "Failed to find translation file '%s' in a resource DLL\nCheck that translations have been "
            "compiled and if necessary\nhave also been copied into your local-install\n",
            file_name);
    }
    const int result = _ui_trans_read_text(file_name, text, size);
    freemem(text);
    return result;
}

// Makes the table if there is none and does not ask whether translation is wanted. The entries
// hold copies, so the caller may free the text afterwards.
int _ui_trans_read_text(const char* file_name, const char* text, int64_t size) {
    if (!g_trans) {
        g_trans = new (std::nothrow) TransTable;
        if (!g_trans) {
            return -1;
        }
    }
    g_trans->files.push_back(TransFile{file_name ? file_name : ""});
    LineReader reader{text, size};
    return ReadEntries(g_trans->files.back(), reader);
}

// Having no table is an error here, which is why callers that merely want a clean start test
// g_trans first.
int free_trans() {
    if (!g_trans) {
        _ui_msg_error(4, "NULL ui_message_t array passed to free_trans");
        return -1;
    }
    for (TransEntry& entry : g_trans->entries) {
        FreeEntry(entry);
    }
    delete g_trans;
    g_trans = nullptr;
    return 0;
}

int _ui_trans_close() {
    if (free_trans() != 0) {
        _ui_msg_error(4, "%s - failed to free translation table", "_ui_trans_close");
        return -1;
    }
    return 0;
}

// Scans in load order, so of several entries with the same id the first one loaded wins. A hit is
// marked as used; the search by source leaves that mark alone.
int32_t _ui_trans_entry_by_resid(const char* resource_id) {
    if (!g_trans || !resource_id) {
        return -1;
    }
    for (size_t i = 0; i < g_trans->entries.size(); ++i) {
        TransEntry& entry = g_trans->entries[i];
        if (entry.resource_id && std::strcmp(entry.resource_id, resource_id) == 0) {
            entry.used = true;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t _ui_trans_entry_by_source(const char* text) {
    if (!g_trans || !text) {
        return -1;
    }
    for (size_t i = 0; i < g_trans->entries.size(); ++i) {
        if (std::strcmp(g_trans->entries[i].source, text) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t _ui_trans_file_of_entry(int32_t entry) {
    if (!g_trans || entry < 0 || entry >= static_cast<int32_t>(g_trans->entries.size())) {
        return -1;
    }
    int32_t sum = 0;
    // Adds up the counts until the sum passes the entry. With counts 3 and 2, entry 2 is below 3
    // and belongs to file 0; entry 3 is not below 3 but is below 5, so it belongs to file 1.
    for (size_t f = 0; f < g_trans->files.size(); ++f) {
        sum += g_trans->files[f].count;
        if (entry < sum) {
            return static_cast<int32_t>(f);
        }
    }
    return -1;
}

// Returns 0 for a match, as strcmp does. White space at the right is ignored, and the shorter text
// needs only to be the tail of the longer: "File Open" and "Open " match, because "Open" stands at
// position 5 of "File Open". A text that trims to nothing matches everything.
int _ui_trans_text_matches(const char* entry_source, const char* text) {
    const std::string a = TrimmedRight(entry_source), b = TrimmedRight(text);
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    return longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0 ? 0 : 1;
}

// The result lives in the scratch string or with the origin tracker, so it must be copied before
// the next lookup and never freed by the caller. Null means that there is no translation; an empty
// source gives an empty text instead.
const char16_t* _ui_trans_string(const char* resource_id, const char* source) {
    if (!source) {
        _ui_msg_error(4, "%s - NULL lookup string", "_ui_trans_string");
        return nullptr;
    }
    if (!*source) {
        return Scratch(u"");
    }
    if (run_mode_get() == kPseudoTranslationMode) {
        const std::u16string wide = _ui_trans_wide(source);
        // Room for three characters per source character and the NUL; the text is then cut back to
        // the length actually written.
        std::u16string pseudo(wide.size() * 3 + 1, u'\0');
        msg_pseudo_translate(pseudo.data(), wide.c_str(), int(pseudo.size()));
        pseudo.resize(std::char_traits<char16_t>::length(pseudo.c_str()));
        return Scratch(pseudo);
    }
    if (OnlyWhiteSpace(source)) {
        return Scratch(_ui_trans_wide(source));
    }
    const char16_t* result = nullptr;
    if (g_trans) {
        int32_t found = _ui_trans_entry_by_resid(resource_id);
        // An entry found by id counts only while its source still fits the text, otherwise a text
        // changed since the translation was made would get the old wording. The search by source,
        // which wants an exact match, then has its turn.
        if (found >= 0 && _ui_trans_text_matches(g_trans->entries[found].source, source) != 0) {
            found = -1;
        }
        if (found < 0) {
            found = _ui_trans_entry_by_source(source);
        }
        if (found >= 0) {
            const TransEntry& entry = g_trans->entries[found];
            result = !entry.translation || !*entry.translation ? Scratch(_ui_trans_wide(entry.source))
                                                               : Scratch(entry.translation);
        }
    }
    if (text_origin_tracking_enabled()) {
        // Tracking needs a text to mark, so an untranslated source is passed on as it is. The
        // result is then not null even though nothing was found.
        if (!result) {
            result = Scratch(_ui_trans_wide(source));
        }
        const ui_trans_file_t* file = _ui_trans_file_record(resource_id);
        const char* file_name = file && !file->name.empty() ? file->name.c_str() : nullptr;
        // The marked text is the tracker's, kept for the process.
        text_origin_track(&result, TEXT_ORIGIN_NAMES, reinterpret_cast<intptr_t>(file_name), resource_id);
    }
    return result;
}

// Null tells the caller to keep its own text: the attribute is not translatable, its switch is
// off, or no translation exists. Message ids are handled before the switches and so do not depend
// on them.
const char16_t* _ui_trans_attr_text(const char* key, const char* text, int32_t attribute) {
    switch (attribute) {
    case 209: // Accelerator, Values and MacAccelerator are never translated.
    case 407:
    case 572:
        return nullptr;
    case 455: // Message ids give their catalogue texts.
    case 456:
    case 457:
    case 458:
        return MessageIdText(text);
    case 25: // Help texts follow their own switch, every other text the label switch.
    case 41:
    case 110:
    case 335:
        if (!lang_translate_help_texts()) {
            return nullptr;
        }
        break;
    default:
        if (!lang_translate_labels()) {
            return nullptr;
        }
        break;
    }
    const char16_t* result = _ui_trans_string(key, text);
    if (!result && LanguageSet()) {
        _ui_msg_info(2, "No translation for ' (%s) %s=%s'", _ui_trans_file_info(key), key ? key : "",
                     text ? text : "");
    }
    return result;
}

// Gives a text for messages in every case: a file name, or a remark in parentheses. A name sits in
// a shared buffer that the next call overwrites.
const char* _ui_trans_file_info(const char* key) {
    if (!g_trans) {
        return "(empty trans. table)";
    }
    const TransFile* file = _ui_trans_file_record(key);
    if (!file) {
        return "(info not found)";
    }
    if (file->name.empty()) {
        return "(file name not specified)";
    }
    std::snprintf(g_info, sizeof g_info, "%s", file->name.c_str());
    return g_info;
}

int32_t _ui_trans_file_count() {
    return g_trans ? static_cast<int32_t>(g_trans->files.size()) : 0;
}

const char* _ui_trans_file_name(int32_t file) {
    return g_trans && file >= 0 && file < _ui_trans_file_count() ? g_trans->files[file].name.c_str()
                                                                 : nullptr;
}

int32_t _ui_trans_file_number(int32_t file) {
    return g_trans && file >= 0 && file < _ui_trans_file_count() ? g_trans->files[file].number : -1;
}

int32_t _ui_trans_file_base(int32_t file) {
    return g_trans && file >= 0 && file < _ui_trans_file_count() ? g_trans->files[file].base : -1;
}

int32_t _ui_trans_entry_count() {
    return g_trans ? static_cast<int32_t>(g_trans->entries.size()) : 0;
}

int32_t _ui_trans_entry_number(int32_t entry) {
    return g_trans && entry >= 0 && entry < _ui_trans_entry_count() ? g_trans->entries[entry].number : -1;
}

// Has to be called for a component's records before item names are looked up in them, since
// trans_get_array_item_name trusts the positions and has no record count to check them against.
// Positions are reset first, so none is left over from the component before.
void _ui_trans_note_name_arrays(const ui_attr_record_t* records, int32_t count) {
    for (int k = 0; k < 6; ++k) {
        g_name_arrays[k] = -1;
        for (int32_t i = 0; records && i < count; ++i) {
            if (records[i].id == kNameArrays[k]) {
                g_name_arrays[k] = i;
                break;
            }
        }
    }
}

// Gives the name of an item from the matching name array, so that a translation key survives
// reordering of the items. Without a name it falls back to the index as text, in a static buffer
// that the next fallback overwrites.
const char* trans_get_array_item_name(const char* class_name, const ui_attr_record_t* records,
                                      int32_t attribute, int32_t item) {
    static char index_text[32];
    int32_t names = -1;
    for (const NamesOf& entry : kItemNames) {
        if (entry.attribute == attribute) {
            names = entry.names;
        }
    }
    for (int k = 0; names != -1 && k < 6; ++k) {
        const int32_t position = g_name_arrays[k];
        if (kNameArrays[k] != names || position < 0 || !records) {
            continue;
        }
        const ui_attr_record_t& array = records[position];
        if (item >= 0 && item < array.count && array.string_array && array.string_array[item]) {
            return array.string_array[item];
        }
    }
    const char* name = _ui_krn_attr_name(_ui_krn_get_class_handle(class_name), attribute);
    _ui_msg_error(4, "%s: %s (Attr = %s [%i])", "trans_get_array_item_name",
                  "No name array found for this attribute. Using array index instead.", name ? name : "",
                  attribute);
    std::snprintf(index_text, sizeof index_text, "%i", item);
    return index_text;
}

// Builds the key under which a text is looked up: component "main" and attribute "Label" give
// "main.Label", and with records an item named "ok" gives "main.Label.ok". The buffer must hold
// 1024 bytes; longer keys are cut off, and a null component leaves it untouched.
void _ui_trans_item_key(char* buffer, const char* component, const char* class_name, int32_t attribute,
                        const ui_attr_record_t* records, int32_t item) {
    if (!component) {
        return;
    }
    const char* name = _ui_krn_attr_name(_ui_krn_get_class_handle(class_name), attribute);
    if (records) {
        std::snprintf(buffer, 1024, "%s.%s.%s", component, name ? name : "",
                      trans_get_array_item_name(class_name, records, attribute, item));
    } else {
        std::snprintf(buffer, 1024, "%s.%s", component, name ? name : "");
    }
}

int _ui_trans_load_for_resource(const ui_parse_context_t* context, const char* resource_path) {
    pfa* file = pfa_new_file_from_name(resource_path ? resource_path : "");
    char name[1600] = {};
    if (file) {
        pfa_get_name_mb(file, name);
        pfa_free_ozm_file(&file);
    }
    // Starting a table drops the previous one, so the resource's own file has to come first and
    // the files of its includes are added after it. As searches take the first hit, the own file
    // wins over the includes. Files that fail to load do not change the result of 0.
    _ui_trans_start(name);
    for (int32_t i = 0; context && i < _ui_parse_include_count(context) && g_trans; ++i) {
        read_trans_file(_ui_parse_include_name(context, i), nullptr);
    }
    return 0;
}

// The counterpart of trans_get_array_item_name for a component in the database: the name array is
// read from the component itself, so no positions need to be noted beforehand. An item outside the
// array, or a value of another kind, gives the index as text.
const char* trans_get_array_item_name_for_compiled(DBHandle component, int32_t attribute, int32_t item) {
    static char index_text[32];
    for (const NamesOf& entry : kItemNames) {
        if (entry.attribute != attribute) {
            continue;
        }
        const DBHandle names = db_value_by_name(component, entry.names);
        int kind = 0;
        int count = 0;
        if (names != DB_NULL_HANDLE && db_value_info_tsc(names, &kind, nullptr, &count) && kind == 0x103 &&
            item >= 0 && item < count) {
            const char* name = static_cast<const char*>(db_inquire_value(names, nullptr, item));
            if (name) {
                return name;
            }
        }
    }
    const char* name = _ui_krn_attr_name(component, attribute);
    _ui_msg_error(4, "%s: %s (Attr = %s [%i])", "trans_get_array_item_name_for_compiled",
                  "No name array found for this attribute. Using array index instead.", name ? name : "",
                  attribute);
    std::snprintf(index_text, sizeof index_text, "%i", item);
    return index_text;
}

void _ui_trans_item_key_compiled(char* buffer, const char* component, int32_t attribute, DBHandle key,
                                 int32_t item) {
    if (!component) {
        return;
    }
    const char* name = _ui_krn_attr_name(key, attribute);
    // Without a key there is no array to ask, so the result has two parts, like that of
    // _ui_trans_item_key without records.
    if (key == DB_NULL_HANDLE) {
        std::snprintf(buffer, 1024, "%s.%s", component, name ? name : "");
        return;
    }
    // The item name may live in the store's scratch buffer, so it is copied before the next lookup.
    const std::string item_name = trans_get_array_item_name_for_compiled(key, attribute, item);
    std::snprintf(buffer, 1024, "%s.%s.%s", component, name ? name : "", item_name.c_str());
}

// Replaces the text in place, so *value must be a block that freemem can release. The result is 1
// for a non-null value pointer whether or not the text changed; it does not tell if a translation
// was found.
int _ui_trans_fix_value(const char* component, int32_t attribute, DBHandle key, int32_t item,
                        char16_t** value) {
    if (!value) {
        return 0;
    }
    char resource_id[1024] = {};
    _ui_trans_item_key_compiled(resource_id, component, attribute, key, item);
    const int32_t message = _ui_msgref_parse(*value);
    const char16_t* result = nullptr;
    // A text that is a message reference is resolved through the message catalogue and never
    // looked up in the table.
    if (message != 0) {
        result = _ui_translate_text(message, 1);
    } else {
        char* narrow = ct_wcs_to_mbs_dup(*value ? *value : u"");
        result = narrow ? _ui_trans_attr_text(resource_id, narrow, attribute) : nullptr;
        freemem(narrow);
    }
    if (result && *result) {
        // The copy is made before the old text is released, so a failed allocation leaves the
        // value as it was.
        char16_t* copy = ct_wcsdup(result);
        if (copy) {
            freemem(*value);
            *value = copy;
        }
    }
    return 1;
}

// Builds a table from message ids instead of a file, replacing the one in use. The entries get no
// resource id, so only the search by source finds them. One failed string makes the result -1, but
// the others are still stored.
int _ui_trans_create_specific(const char* const* lookups, const int32_t* ids, int32_t count) {
    static const char* const op = "_ui_trans_create_specific";
    if (!LanguageSet() || !AnyTranslationSwitch()) {
        return 0;
    }
    if (g_trans) {
        _ui_trans_close();
    }
    g_trans = new (std::nothrow) TransTable;
    if (!g_trans) {
        _ui_msg_error(4, "%s - Failed to alloc trans table header", op);
        return -1;
    }
    TransFile file;
    file.name = "(msg file)";
    file.number = 5;
    g_trans->files.push_back(file);
    int result = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!lookups || !lookups[i]) {
            _ui_msg_error(4, "%s: Lookup string %d is NULL", op, i);
            result = -1;
            continue;
        }
        char16_t* text = nullptr;
        if (!ids || msg_translate(ids[i], &text) != 1) {
            _ui_msg_error(2, "%s: Failed to find translation for string '%s'", op, lookups[i]);
            result = -1;
            continue;
        }
        TransEntry entry;
        entry.number = ids[i];
        entry.source = ct_strdup(lookups[i]);
        entry.translation = ct_wcsdup(text);
        g_trans->entries.push_back(entry);
        // Counted only once the entry is stored; skipped strings must not be counted, or entries
        // would no longer map to their file.
        ++g_trans->files.back().count;
    }
    return result;
}

// Loads the files, translates the strings and closes the table again, so a table open before the
// call is gone afterwards. At least one file name is needed, since the first is read before the
// count is looked at. The texts are new blocks for the caller to free, with the source itself
// where there is no translation.
int _ui_trans_translate_strings(int file_count, const char* const* files, int count,
                                const char* const* contexts, const char* const* strings, char16_t** texts) {
    // A file that is missing or broken leaves its strings untranslated; it was reported as it was read.
    (void)_ui_trans_start(files[0]);
    for (int i = 1; i < file_count; ++i) {
        (void)_ui_trans_add_file(files[i]);
    }
    for (int i = 0; i < count; ++i) {
        const char* source = strings[i] ? strings[i] : "";
        const char16_t* translated = _ui_trans_string(contexts ? contexts[i] : nullptr, source);
        // Copied at once, because the next turn of the loop overwrites the scratch string.
        texts[i] = translated ? ct_wcsdup(translated) : ct_mbs_to_wcs_dup(source);
    }
    _ui_trans_close();
    return 0;
}

// A failed inquiry counts as no marking and gives 0.
int _ui_help_label_option() {
    constexpr int kLabelMarking = 4032;
    intptr_t marking = 0;
    return _ui_krn_global_inquire(kLabelMarking, &marking, 0) == 0 && marking != 0 ? 1 : 0;
}
