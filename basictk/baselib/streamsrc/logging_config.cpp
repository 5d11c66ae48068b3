/*
 * Finds, parses, merges and applies the logging configuration. btk_log_find_config_file picks a
 * path, btk_log_configure loads it once into a btkLogFileConfig, and btk_log_apply_config appends
 * that to the list of applied configurations and recomputes settings, levels and ties from the
 * whole list, the newest value winning. Plain settings are typed fields checked against one key
 * table, while enable, disable, tie and untie are sub-maps of named entries. The search result
 * must be in place before btk_log_configure runs, since without a found file it changes nothing.
 */
#include "basictk/baselib/streamsrc/logging_config.h"

#include "basictk/baselib/streamsrc/log_state.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// One directive and the single type its value may have. The type selects the parser in SetFromText
// and the writer in DumpKey, and a field stored with another type is treated as not usable by
// HoldsTyped and the getters.
struct LogKeyRow {
    const char* key;
    int32_t type;
};

// Sorted by key, so lookups are a binary search.
constexpr LogKeyRow kLogKeys[] = {
    {"columns", BTK_PROP_TEXT},
    {"columns_sep", BTK_PROP_TEXT},
    {"date_format", BTK_PROP_TEXT},
    {"disable", BTK_PROP_MAP},
    {"enable", BTK_PROP_MAP},
    {"log_base_name", BTK_PROP_TEXT},
    {"log_dir_path", BTK_PROP_TEXT},
    {"report_areas", BTK_PROP_BOOL},
    {"suppress_mute_loggers", BTK_PROP_BOOL},
    {"tie", BTK_PROP_MAP},
    {"time_format", BTK_PROP_TEXT},
    {"time_precision", BTK_PROP_INT},
    {"tm_comp_sep", BTK_PROP_CHAR},
    {"untie", BTK_PROP_MAP},
    {"use_local_time", BTK_PROP_BOOL},
    {"verbose_level", BTK_PROP_INT},
};

// The comparator asks whether the row's key sorts before `key`, so a row out of order in the table
// could become unfindable. lower_bound yields the first key not smaller, hence the equality test:
// "column" lands on "columns" and gives null.
const LogKeyRow* log_key_row(const std::string& key) {
    auto at =
        std::lower_bound(std::begin(kLogKeys), std::end(kLogKeys), key,
                         [](const LogKeyRow& row, const std::string& k) { return k.compare(row.key) > 0; });
    return at != std::end(kLogKeys) && key == at->key ? at : nullptr;
}

struct LogLevelName {
    const char* name;
    int32_t level;
};
// No name here is contained in another, so the order of the rows does not affect
// btk_log_replace_level_names. Matching is case-sensitive.
constexpr LogLevelName kLogLevelNames[] = {
    {"DISABLED", BTK_LOG_DISABLED}, {"WARNING", BTK_LOG_WARNING}, {"ERROR", BTK_LOG_ERROR},
    {"INFO", BTK_LOG_INFO},         {"DEBUG", BTK_LOG_DEBUG},     {"TRACE", BTK_LOG_TRACE},
};

struct LogColumnName {
    const char* name;
    uint32_t bit;
};
// Names are in upper case because the words of the "columns" text are upper-cased before the
// comparison, so "date" and "DATE" select the same bit.
constexpr LogColumnName kLogColumns[] = {
    {"DATE", BTK_LOG_COL_DATE},       {"TIME", BTK_LOG_COL_TIME},   {"TZ", BTK_LOG_COL_TZ},
    {"MSGTYPE", BTK_LOG_COL_MSGTYPE}, {"LOGID", BTK_LOG_COL_LOGID}, {"PID", BTK_LOG_COL_PID},
    {"TID", BTK_LOG_COL_TID},         {"AREA", BTK_LOG_COL_AREA},   {"MESSAGE", BTK_LOG_COL_MESSAGE},
};

// Keys the merged configuration takes over, in the order they are looked for.
constexpr const char* kLogMergedKeys[] = {
    "log_dir_path",          "log_base_name", "columns",        "date_format",   "time_format",
    "columns_sep",           "tm_comp_sep",   "time_precision", "verbose_level", "use_local_time",
    "suppress_mute_loggers", "report_areas",
};

// The first blank-separated token of `text` and the text from the second token to the end of the last.
void log_split_first(const std::string& text, const char* separators, std::string* first, std::string* rest) {
    // With blanks as separators, "enable  net  3 " gives "enable" and "net  3": outer blanks go,
    // blanks between later tokens stay. Text of separators alone gives two empty strings.
    const size_t start = text.find_first_not_of(separators);
    if (start == std::string::npos) {
        first->clear();
        rest->clear();
        return;
    }
    // A token that runs to the end of the text makes the search return npos; the minimum turns
    // that into the text's size so that the length stays correct.
    const size_t end = std::min(text.find_first_of(separators, start), text.size());
    *first = text.substr(start, end - start);
    const size_t next = text.find_first_not_of(separators, end);
    if (next == std::string::npos) {
        rest->clear();
        return;
    }
    const size_t last = text.find_last_not_of(separators);
    *rest = text.substr(next, last + 1 - next);
}

std::string log_upper(std::string text) {
    for (char& c : text) {
        // toupper is defined only for unsigned char values and EOF, so a negative char has to be
        // converted first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Requires a regular file as well as read permission, so a directory with the configuration's name
// is passed over. log_exists accepts an entry of any type.
bool log_readable_file(const std::string& path) {
    btk_file_status st{};
    return btk_file_status_of(path.c_str(), &st) == 0 && st.type == BTK_FILE_REGULAR &&
           btk_access(path.c_str(), BTK_R_OK) == 0;
}

bool log_exists(const std::string& path) {
    btk_file_status st{};
    return btk_file_status_of(path.c_str(), &st) == 0;
}

// Whole nanoseconds, so two writes within one second can still differ. A file whose status cannot
// be read gives 0.
int64_t log_mtime(const std::string& path) {
    btk_file_status st{};
    if (btk_file_status_of(path.c_str(), &st) != 0) {
        return 0;
    }
    return st.mtime_seconds * 1000000000LL + st.mtime_nanoseconds;
}

// Accepts the text only when strtol consumes all of it: "3" passes, "3x" and "DEBUG" fail. A
// number too large for long is refused through errno, while one that fits long but not int32_t is
// clamped to the nearer limit.
bool log_parse_decimal(const std::string& text, int32_t* value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0) {
        return false;
    }
    *value = static_cast<int32_t>(std::clamp<long>(parsed, INT32_MIN, INT32_MAX));
    return true;
}

// The found configuration file and the name searched for; decided before the rest of the state exists.
struct LogSearch {
    // The name used when a search is given none; btk_log_set_config_name replaces it.
    std::string name = "logging.cfg";
    std::string found;
};
LogSearch& log_search() {
    // Allocated once and never freed, so it stays usable while static objects are being destroyed.
    static LogSearch* search = new LogSearch;
    return *search;
}

} // namespace

int32_t btk_log_level_of_name(const std::string& word) {
    for (const auto& row : kLogLevelNames) {
        if (word == row.name) {
            return row.level;
        }
    }
    // An unknown word cannot answer -1, because that is the value of BTK_LOG_DISABLED.
    return -2;
}

std::string btk_log_replace_level_names(const std::string& line) {
    // Plain substrings, in keys and values and inside longer words alike.
    std::string out = line;
    for (const auto& row : kLogLevelNames) {
        const std::string name = row.name;
        const std::string number = std::to_string(row.level);
        // The search resumes behind the inserted number, so the loop moves forward whether the
        // text shrinks or not. "enable net DEBUG" becomes "enable net 3", which log_parse_decimal
        // can read later.
        for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + number.size())) {
            out.replace(at, name.size(), number);
        }
    }
    return out;
}

// The tables below a directive hold no further tables, so nesting ends at one level.
btkPropertyMap* btkLogLevel2Config::CreateSubMap(const char*, int32_t* status) {
    if (status != nullptr) {
        *status = BTK_E_UNSUPPORTED;
    }
    return nullptr;
}

bool btkLogConfig::IsValidKey(const char* key) const {
    return key != nullptr && log_key_row(key) != nullptr;
}

int32_t btkLogConfig::GetKeyType(const char* key, int32_t* type) {
    if (key == nullptr || *key == '\0' || type == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    const LogKeyRow* row = log_key_row(key);
    if (row == nullptr) {
        return BTK_E_UNSUPPORTED;
    }
    *type = row->type;
    return 0;
}

// True only for a known key whose field has the table's type. The merge and the apply step use it
// to pass over a missing or mistyped field and go on to an older configuration. `key` must not be
// null, since it is turned into a std::string.
bool btkLogConfig::HoldsTyped(const char* key) const {
    const LogKeyRow* row = log_key_row(key);
    const PropField* field = FindField(key, nullptr);
    return row != nullptr && field != nullptr && field->type == row->type;
}

namespace {

// Shared by the four getters. It tells a missing field from one of another type through `status`,
// and a getter writes its output only when a field comes back, so the caller's value survives a
// failure.
const btkProperties::PropField* log_typed_field(const btkLogConfig& config, const char* key, int32_t type,
                                                int32_t* status) {
    const btkProperties::PropField* field = config.FindField(key, nullptr);
    if (field == nullptr) {
        *status = BTK_E_NOT_FOUND;
        return nullptr;
    }
    if (field->type != type) {
        *status = BTK_E_TYPE_MISMATCH;
        return nullptr;
    }
    *status = 0;
    return field;
}

} // namespace

int32_t btkLogConfig::GetText(const char* key, std::string* value) const {
    int32_t status = 0;
    if (const PropField* field = log_typed_field(*this, key, BTK_PROP_TEXT, &status)) {
        *value = field->value.text != nullptr ? field->value.text->c_str() : "";
    }
    return status;
}

int32_t btkLogConfig::GetChar(const char* key, char* value) const {
    int32_t status = 0;
    if (const PropField* field = log_typed_field(*this, key, BTK_PROP_CHAR, &status)) {
        *value = static_cast<char>(field->value.number & 0xFF);
    }
    return status;
}

int32_t btkLogConfig::GetInt(const char* key, int32_t* value) const {
    int32_t status = 0;
    if (const PropField* field = log_typed_field(*this, key, BTK_PROP_INT, &status)) {
        *value = static_cast<int32_t>(field->value.number);
    }
    return status;
}

int32_t btkLogConfig::GetBool(const char* key, bool* value) const {
    int32_t status = 0;
    if (const PropField* field = log_typed_field(*this, key, BTK_PROP_BOOL, &status)) {
        *value = (field->value.number & 0xFF) != 0;
    }
    return status;
}

// Copies a directive's table into name and text pairs, in table order. A missing table gives an
// empty list, so callers can loop over the result without testing for the directive first.
std::vector<std::pair<std::string, std::string>> btkLogConfig::Entries(const char* directive) {
    std::vector<std::pair<std::string, std::string>> entries;
    int32_t status = 0;
    btkPropertyMap* table = GetSubMap(directive, &status);
    if (table == nullptr) {
        return entries;
    }
    for (int32_t i = 0; i < table->Count(); ++i) {
        const PropField* field = table->FieldAt(i);
        btkString text;
        table->DumpKey(field->name.c_str(), &text);
        entries.emplace_back(field->name.c_str(), text.c_str());
    }
    return entries;
}

// Drops the creation status, so callers see only a null field; SetFromText reports that as
// BTK_E_NO_MEMORY.
btkProperties::PropField* btkLogConfig::Store(const char* key, int32_t type) {
    int32_t status = 0;
    return CreateField(key, type, &status);
}

// Parses one directive by the type its key has in the table. Plain values are checked before Store
// is called, so a number, character or flag that fails to parse leaves the field as it was.
int32_t btkLogConfig::SetFromText(const char* key_text, const char* value_text) {
    if (key_text == nullptr || *key_text == '\0') {
        return BTK_E_INVALID_ARG;
    }
    const std::string key = key_text;
    const LogKeyRow* row = log_key_row(key);
    if (row == nullptr) {
        return BTK_E_UNSUPPORTED;
    }
    std::string value;
    // Both kinds of quote are removed wherever they stand. They let a value keep outer blanks past
    // log_split_first: the line columns_sep ": " arrives here as ": " in quotes and is stored as a
    // colon and a blank.
    for (const char* c = value_text != nullptr ? value_text : ""; *c != '\0'; ++c) {
        if (*c != '"' && *c != '\'') {
            value += *c;
        }
    }
    if (value.empty()) {
        return BTK_E_EMPTY_STRING;
    }
    PropField* field = nullptr;
    switch (row->type) {
    case BTK_PROP_TEXT:
        if ((field = Store(key_text, BTK_PROP_TEXT)) != nullptr) {
            field->SetText(value.c_str());
        }
        break;
    case BTK_PROP_INT: {
        int32_t number = 0;
        // One successful conversion is enough; what follows the number is not examined.
        if (btk_sscanf(value.c_str(), "%d", &number) != 1) {
            return BTK_E_PARSE_INT;
        }
        if ((field = Store(key_text, BTK_PROP_INT)) != nullptr) {
            field->value.number = number;
        }
        break;
    }
    case BTK_PROP_CHAR: {
        char character = 0;
        if (btk_sscanf(value.c_str(), "%c", &character) != 1) {
            return BTK_E_PARSE_CHAR;
        }
        if ((field = Store(key_text, BTK_PROP_CHAR)) != nullptr) {
            // Stored as an unsigned value from 0 to 255, which GetChar masks and turns back into a
            // char.
            field->value.number = static_cast<unsigned char>(character);
        }
        break;
    }
    case BTK_PROP_BOOL: {
        const std::string upper = log_upper(value);
        bool flag = false;
        if (upper == "Y" || upper == "YES" || upper == "T" || upper == "TRUE") {
            flag = true;
        } else if (upper != "N" && upper != "NO" && upper != "F" && upper != "FALSE") {
            return BTK_E_PARSE_BOOL;
        }
        if ((field = Store(key_text, BTK_PROP_BOOL)) != nullptr) {
            field->value.number = flag ? 1 : 0;
        }
        break;
    }
    // The four map directives. The first token names the entry and the rest is its text: "enable
    // net 3" stores "net" with "3" in the "enable" table.
    default: {
        int32_t status = 0;
        std::string name, rest;
        const bool adds = key == "enable" || key == "tie";
        log_split_first(value, adds ? " \t" : " \t\r\n", &name, &rest);
        if (!adds) {
            if (name.empty()) {
                return BTK_E_INVALID_ARG;
            }
            // A disable or untie first cancels a matching enable or tie of the same configuration
            // and then records nothing: "enable net 3" followed by "disable net" leaves neither
            // entry. Without a match the entry is kept, so that btk_log_apply_config can cancel
            // one from an older configuration.
            btkPropertyMap* counterpart = GetSubMap(key == "disable" ? "enable" : "tie", &status);
            if (counterpart != nullptr && counterpart->FindField(name.c_str(), nullptr) != nullptr) {
                counterpart->RemoveField(name.c_str());
                return 0;
            }
        }
        // The counterpart lookup may have left a failure in `status`, so it is cleared before the
        // next lookup; the same is done before the table is created.
        status = 0;
        btkPropertyMap* table = GetSubMap(key_text, &status);
        if (table == nullptr) {
            status = 0;
            table = GetOrCreateSubMap(key_text, &status);
        }
        if (table == nullptr) {
            return status;
        }
        status = table->SetFromText(name.c_str(), rest.c_str());
        // A repeated entry counts as success, so a duplicate line does not make Load report a
        // failure.
        return status == BTK_E_ALREADY_EXISTS ? 0 : status;
    }
    }
    // Reached by the plain types only, after their value has parsed; a null field here means that
    // Store could not provide one.
    return field != nullptr ? 0 : BTK_E_NO_MEMORY;
}

// Writes a directive back in the form in which Load reads it, with text in double quotes, a
// character in single quotes and a flag as YES or NO. A map directive gives one line per entry,
// each ended by a newline. `text` is changed only on success.
int32_t btkLogConfig::DumpKey(const char* key_text, btkString* text) {
    if (key_text == nullptr || *key_text == '\0' || text == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    const std::string key = key_text;
    const LogKeyRow* row = log_key_row(key);
    // These two keys can be set and read but are refused here, as an unknown key is.
    if (row == nullptr || key == "report_areas" || key == "suppress_mute_loggers") {
        return BTK_E_UNSUPPORTED;
    }
    int32_t status = 0;
    std::string out;
    switch (row->type) {
    case BTK_PROP_TEXT: {
        std::string value;
        if ((status = GetText(key_text, &value)) == 0) {
            out = key + " \"" + value + "\"";
        }
        break;
    }
    case BTK_PROP_CHAR: {
        char value = 0;
        if ((status = GetChar(key_text, &value)) == 0) {
            out = key + " '" + value + "'";
        }
        break;
    }
    case BTK_PROP_INT: {
        int32_t value = 0;
        if ((status = GetInt(key_text, &value)) == 0) {
            out = key + " " + std::to_string(value);
        }
        break;
    }
    case BTK_PROP_BOOL: {
        bool value = false;
        if ((status = GetBool(key_text, &value)) == 0) {
            out = key + (value ? " YES" : " NO");
        }
        break;
    }
    default:
        if (GetSubMap(key_text, &status) == nullptr) {
            break;
        }
        for (const auto& entry : Entries(key_text)) {
            out += key + " " + entry.first + " " + entry.second + "\n";
        }
        break;
    }
    if (status == 0) {
        *text = out.c_str();
    }
    return status;
}

int32_t btkLogFileConfig::Load(const char* path) {
    if (path == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    btk_file_status st{};
    if (btk_file_status_of(path, &st) != 0) {
        return BTK_E_NOT_FOUND;
    }
    if (st.type != BTK_FILE_REGULAR) {
        return BTK_E_NOT_FILE;
    }
    std::ifstream in(path);
    if (!in) {
        return BTK_E_NOT_ACCESSIBLE;
    }
    // Cleared only after the file has opened, so a missing or inaccessible file leaves the earlier
    // contents in place. Reload relies on this.
    Clear();
    int32_t last_failure = 0;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the newline, so a file with CR LF line ends would otherwise carry a
        // carriage return into its values.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The comment is cut before quotes are looked at, so "//" ends the line inside a quoted
        // value too.
        const size_t comment = line.find("//");
        if (comment != std::string::npos) {
            line.resize(comment);
        }
        if (line.empty()) {
            continue;
        }
        line = btk_log_replace_level_names(line);
        if (line.empty()) {
            continue;
        }
        std::string key, value;
        log_split_first(line, " \t", &key, &value);
        const int32_t status = SetFromText(key.c_str(), value.c_str());
        // A failing line does not stop the reading: later lines are still stored, and the last
        // failure becomes the result.
        if (status != 0 && status != BTK_E_ALREADY_EXISTS) {
            last_failure = status;
        }
    }
    path_ = path;
    // Recorded even when some lines failed, so IsStale reports the file again only once it changes
    // or can no longer be read.
    modification_time_ = log_mtime(path_);
    return last_failure;
}

btkPropertyMap* btkLogFileConfig::CreateSubMap(const char* name_text, int32_t* status) {
    const std::string name = name_text != nullptr ? name_text : "";
    // Only these four directives own a table. `status` is written on failure alone, so a caller
    // has to set it to 0 beforehand.
    if (name != "enable" && name != "disable" && name != "tie" && name != "untie") {
        if (status != nullptr) {
            *status = BTK_E_UNSUPPORTED;
        }
        return nullptr;
    }
    auto* table = new (std::nothrow) btkLogLevel2Config;
    if (table == nullptr && status != nullptr) {
        *status = BTK_E_NO_MEMORY;
    }
    return table;
}

// A configuration that was never loaded is not stale. A file that has vanished or become
// unreadable is, even though its time can no longer be compared.
bool btkLogFileConfig::IsStale() const {
    if (path_.empty()) {
        return false;
    }
    return !log_readable_file(path_) || log_mtime(path_) != modification_time_;
}

int32_t btkLogFileConfig::Reload() {
    if (path_.empty()) {
        return BTK_E_NO_CHANGE;
    }
    if (!log_exists(path_)) {
        // A deleted file empties the configuration once; the next call finds no fields and reports
        // no change.
        if (Count() == 0) {
            return BTK_E_NO_CHANGE;
        }
        Clear();
        return 0;
    }
    // Load assigns its argument to path_, so it is given a copy and not a pointer into path_
    // itself.
    const std::string path = path_;
    const int32_t status = Load(path.c_str());
    // An inaccessible file left the fields untouched, which to the caller is no change.
    return status == BTK_E_NOT_ACCESSIBLE ? BTK_E_NO_CHANGE : status;
}

btkLogMemConfig::btkLogMemConfig(const std::vector<btkLogConfig*>& applied) {
    for (const char* key : kLogMergedKeys) {
        // Configurations are held oldest first, so walking from the back lets the newest usable
        // value win. With verbose_level 1 in the first and 3 in the second, 3 is taken; if the
        // second lacks the key, 1 is.
        for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
            if (!(*it)->HoldsTyped(key)) {
                continue;
            }
            const PropField* source = (*it)->FindField(key, nullptr);
            if (PropField* field = Store(key, source->type)) {
                // None of the merged keys is a map, so a field is either text or a number, and
                // copying the one member is enough.
                if (source->type == BTK_PROP_TEXT) {
                    field->SetText(source->value.text != nullptr ? source->value.text->c_str() : "");
                } else {
                    field->value.number = source->value.number;
                }
            }
            break;
        }
    }
    // Defaults are added after the merge and only where no field exists, so they cannot displace a
    // configured value. report_areas gets no default and may therefore stay absent.
    auto text = [this](const char* key, const std::string& value) {
        if (FindField(key, nullptr) == nullptr) {
            if (PropField* field = Store(key, BTK_PROP_TEXT)) {
                field->SetText(value.c_str());
            }
        }
    };
    auto number = [this](const char* key, int32_t type, int64_t value) {
        if (FindField(key, nullptr) == nullptr) {
            if (PropField* field = Store(key, type)) {
                field->value.number = value;
            }
        }
    };
    text("log_dir_path", ".");
    btkString program;
    // As for the running base name, an unreadable module gives the empty name.
    btk_program_base_name(&program);
    text("log_base_name", program.c_str());
    text("time_format", "%T");
    text("date_format", "%Y-%m-%d");
    text("columns", "date time tz msgtype logid tid area message");
    text("columns_sep", ": ");
    number("tm_comp_sep", BTK_PROP_CHAR, 'T');
    number("verbose_level", BTK_PROP_INT, 0);
    number("time_precision", BTK_PROP_INT, 1000);
    number("use_local_time", BTK_PROP_BOOL, 0);
    number("suppress_mute_loggers", BTK_PROP_BOOL, 0);
}

btkPropertyMap* btkLogMemConfig::CreateSubMap(const char*, int32_t* status) {
    if (status != nullptr) {
        *status = BTK_E_UNSUPPORTED;
    }
    return nullptr;
}

// Returns whether any configuration file is known, not whether this search succeeded: a failed
// search keeps the path found earlier and still answers true if there is one.
bool btk_log_find_config_file(const char* name_text, const char* directory) {
    LogSearch& search = log_search();
    std::string name = name_text != nullptr ? name_text : "";
    if (name.empty()) {
        name = search.name;
    }
    // An absolute name that exists is decided here and not searched for elsewhere, even if it is
    // unreadable. One that does not exist falls through, and only its last component is looked
    // for.
    const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
    if (absolute && log_exists(name)) {
        if (log_readable_file(name)) {
            search.found = name;
            return true;
        }
        return !search.found.empty();
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is the
    // leaf. "conf/a.cfg" gives "a.cfg", and a name ending in a slash gives an empty leaf.
    const std::string leaf = name.substr(name.find_last_of("/\\") + 1);
    if (leaf.empty()) {
        return !search.found.empty();
    }
    std::vector<std::string> candidates;
    // The order is the precedence: working directory, home directory, then `directory`. The
    // installation's text directory is tried only when no `directory` was given.
    candidates.push_back(leaf);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        candidates.push_back(std::string(home) + "/" + leaf);
    }
    if (directory != nullptr && *directory != '\0') {
        candidates.push_back(std::string(directory) + "/" + leaf);
    } else if (const char* install = std::getenv("OZM_DIRECTORY"); install != nullptr && *install != '\0') {
        candidates.push_back(std::string(install) + "/text/" + leaf);
    }
    for (const std::string& candidate : candidates) {
        if (log_readable_file(candidate)) {
            if (candidate == leaf) {
                char cwd[4096];
                // The working directory is put in front so that the path still holds after the
                // process changes directory. If it cannot be obtained, the relative name is kept.
                search.found = btk_getcwd(cwd, static_cast<int>(sizeof cwd)) != nullptr
                                   ? std::string(cwd) + "/" + leaf
                                   : leaf;
            } else {
                search.found = candidate;
            }
            return true;
        }
    }
    return !search.found.empty();
}

// Affects later searches that are given no name; a path already found stays.
void btk_log_set_config_name(const std::string& name) {
    log_search().name = name;
}

std::vector<btkLogConfig*> btk_log_applied_configs() {
    btkLogState* state = btk_log_active_state();
    if (state == nullptr) {
        return {};
    }
    // The list is copied under the lock, but no references are added to the configurations in it.
    std::lock_guard<std::mutex> hold(state->configs_lock);
    return state->configs;
}

int32_t btk_log_apply_config(btkLogConfig* config) {
    btkLogState* state = btk_log_active_state();
    if (state == nullptr || config == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    // The locks are taken in the order loggers, streams, format, and configs_lock is held only for
    // the append and copy. They are recursive, so a function called below may take them again on
    // this thread. The areas and level_table are used without taking areas_lock here;
    // btk_log_configure holds it around the call.
    std::lock_guard<std::recursive_mutex> loggers(state->loggers_lock);
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    std::lock_guard<std::recursive_mutex> format_hold(state->format_lock);
    // This reference belongs to the list entry and is not given back here.
    config->AddRef();
    std::vector<btkLogConfig*> applied;
    {
        std::lock_guard<std::mutex> hold(state->configs_lock);
        state->configs.push_back(config);
        applied = state->configs;
    }
    btkLogFormat& format = state->format;
    // Picks the newest configuration with a usable value for the key. Null means that none has
    // one, and the current setting then stays.
    auto newest = [&applied](const char* key) -> btkLogConfig* {
        for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
            if ((*it)->HoldsTyped(key)) {
                return *it;
            }
        }
        return nullptr;
    };
    std::string text;
    int32_t number = 0;
    char character = 0;
    bool flag = false;
    if (btkLogConfig* c = newest("log_dir_path");
        c != nullptr && c->GetText("log_dir_path", &text) == 0 && text != state->log_dir) {
        // A directory that cannot be used leaves the current one; the configuration still applies.
        btk_log_set_dir_locked(text.c_str());
    }
    if (btkLogConfig* c = newest("log_base_name"); c != nullptr && c->GetText("log_base_name", &text) == 0) {
        state->base_name = text;
    }
    if (btkLogConfig* c = newest("columns"); c != nullptr && c->GetText("columns", &text) == 0) {
        // The mask starts empty, so the text replaces the whole selection. Unknown words are
        // ignored, and the order of the words is lost: "tid date" and "date tid" give the same
        // mask.
        uint32_t mask = 0;
        size_t at = 0;
        while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
            const size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
            const std::string word = log_upper(text.substr(at, end - at));
            for (const auto& column : kLogColumns) {
                if (word == column.name) {
                    mask |= column.bit;
                }
            }
            at = end;
        }
        format.column_mask = mask;
    }
    if (btkLogConfig* c = newest("date_format"); c != nullptr && c->GetText("date_format", &text) == 0 &&
                                                 !text.empty() && text != format.date_pattern) {
        format.SetDateFormat(text);
    }
    if (btkLogConfig* c = newest("time_format"); c != nullptr && c->GetText("time_format", &text) == 0 &&
                                                 !text.empty() && text != format.time_pattern) {
        btk_log_prepare_time_format(format, text);
    }
    if (btkLogConfig* c = newest("columns_sep"); c != nullptr && c->GetText("columns_sep", &text) == 0) {
        format.columns_sep = text;
    }
    if (btkLogConfig* c = newest("tm_comp_sep");
        c != nullptr && c->GetChar("tm_comp_sep", &character) == 0 && character != format.tm_comp_sep) {
        btk_log_set_tm_comp_sep(character);
    }
    if (btkLogConfig* c = newest("use_local_time");
        c != nullptr && c->GetBool("use_local_time", &flag) == 0 && flag != format.use_local_time) {
        btk_log_set_use_local_time(flag);
    }
    if (btkLogConfig* c = newest("suppress_mute_loggers");
        c != nullptr && c->GetBool("suppress_mute_loggers", &flag) == 0) {
        format.suppress_mute_loggers = flag;
    }
    if (btkLogConfig* c = newest("time_precision");
        c != nullptr && c->GetInt("time_precision", &number) == 0 && number != format.fraction_unit) {
        btk_log_set_time_precision_locked(number);
    }
    if (btkLogConfig* c = newest("verbose_level"); c != nullptr && c->GetInt("verbose_level", &number) == 0) {
        btk_log_set_verbose_level_locked(number);
    }

    // Built after log_base_name has been taken over, so a new base name also moves the catch-all
    // tie: "app" gives "app.log".
    const std::string default_file = state->base_name + ".log";
    btk_log_tie_file("*", nullptr, default_file.c_str());

    std::map<std::string, int32_t> levels;
    std::map<std::string, std::string> ties;
    // Replays the configurations oldest first, so later ones override earlier ones. Within one,
    // disable and untie come before enable and tie, so its own additions survive. If the first
    // enables "net" at 3 and the second disables it, no level remains; a third that enables it at
    // 9 gives 4 after the clamp.
    for (btkLogConfig* c : applied) {
        for (const auto& entry : c->Entries("disable")) {
            levels.erase(entry.first);
        }
        for (const auto& entry : c->Entries("enable")) {
            int32_t level = 0;
            if (log_parse_decimal(entry.second, &level)) {
                levels[entry.first] = std::clamp(level, -1, 4);
            }
        }
        for (const auto& entry : c->Entries("untie")) {
            ties.erase(entry.first);
        }
        for (const auto& entry : c->Entries("tie")) {
            ties[entry.first] = entry.second;
        }
    }
    for (const auto& tie : ties) {
        const size_t slash = tie.first.find('/');
        const std::string pattern = tie.first.substr(0, slash);
        const std::string exclusion = slash == std::string::npos ? "" : tie.first.substr(slash + 1);
        btk_log_tie_file(pattern.c_str(), exclusion.c_str(), tie.second.c_str());
    }
    // Ties that no configuration asks for any more are collected first and removed afterwards,
    // because untying may change the list being walked. The walk starts at 1, so the first tie is
    // left alone.
    std::vector<std::pair<std::string, std::string>> stale;
    for (size_t i = 1; i < state->ties.size(); ++i) {
        const btkLogTie* tie = state->ties[i];
        const std::string key = tie->exclusion.empty() ? tie->pattern : tie->pattern + "/" + tie->exclusion;
        if (ties.count(key) == 0) {
            stale.emplace_back(tie->pattern, tie->exclusion);
        }
    }
    for (const auto& tie : stale) {
        btk_log_untie(tie.first.c_str(), tie.second.c_str());
    }

    // Rebuilt from nothing, so names that are no longer enabled drop out. A name without an
    // existing area is still entered in the table.
    state->level_table.clear();
    for (const auto& entry : levels) {
        auto area = state->areas.find(entry.first);
        if (area != state->areas.end() && area->second->own_level.load() != entry.second) {
            btk_log_set_area_level_locked(area->second, entry.second);
        }
        state->level_table[entry.first] = entry.second;
    }
    // Turns off each existing area that got no level above, which is how a disable reaches an area
    // enabled earlier. The area with the empty key is exempt.
    for (const auto& area : state->areas) {
        if (!area.first.empty() && levels.count(area.first) == 0) {
            btk_log_set_area_level_locked(area.second, BTK_LOG_DISABLED);
        }
    }
    return 0;
}

btkLogManager* btk_log_configure(int32_t* status) {
    btk_log_hook();
    btkLogState* state = btk_log_active_state();
    // A failure passed in, inactive logging or no file found each leave the configuration alone;
    // the manager is returned in every case.
    if ((status != nullptr && *status != 0) || state == nullptr || log_search().found.empty()) {
        return btkLogManager::Instance();
    }
    static std::mutex configure_lock;
    std::lock_guard<std::mutex> once(configure_lock);
    // Tested under the lock, so of several threads arriving together one applies the file and the
    // others find it done. The flag is set only on success, so a failed attempt is repeated by the
    // next call.
    if (state->applied) {
        return btkLogManager::Instance();
    }
    auto* config = new btkLogFileConfig;
    config->AddRef();
    int32_t result = config->Load(log_search().found.c_str());
    // Any failure from Load, even a single rejected line, keeps the file from being applied.
    if (result == 0) {
        // areas_lock is taken before the locks inside btk_log_apply_config; code that needs both
        // must keep that order to avoid a deadlock.
        std::lock_guard<std::mutex> areas(state->areas_lock);
        result = btk_log_apply_config(config);
        if (result == 0) {
            state->applied = true;
        }
    }
    // The list holds its own reference when the configuration was applied.
    config->Release();
    if (status != nullptr && result != 0) {
        *status = result;
    }
    return btkLogManager::Instance();
}
