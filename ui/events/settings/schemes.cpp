// Colour schemes: the built-in table, the store under the schemes key, activation into the colour
// table, and the scheme text format.
#include "ui/events/settings/schemes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Names of the three values under a scheme's key: the flag (1 for a user's scheme, 0 for a
// built-in one), the user colours and the window colours.
constexpr int kFlag = 0;
constexpr int kUser = 1;
constexpr int kWindow = 2;
// Window colour i of a scheme lives at index 16 + i of the colour table, so the 29 of them take 16
// to 44.
constexpr int kFirstWindowColor = 16;
// An activated scheme's user colours start here; window values 0x80 to 0x87 refer to them, so 0x82
// means index 138.
constexpr int kFirstSchemeUser = 136;

struct BuiltIn {
    const char* name;
    const char* user;
    const char* window;
};

// Colours in the scheme text's own form: user colours as red, green, blue, window colours one pair
// each.
constexpr BuiltIn kBuiltIn[] = {
    {"Brick", "E1E0D2C2BFA58D8961B07440C8B870", "8081820081000F828100820F80010180818280810080818181810C8384"},
    {"Classic", "FFFFE11084D0B5B5B5", "0F07080007000F080700040F8000040F070807070007070707070C8182"},
    {"Desert", "EAE6DDD5CCBBA28D6884BDAAE8D080",
     "8081820081000F828100060F0F00060F81820F810080818181810C8384"},
    {"Eggplant", "C8D8D890B0A8588078834B83CBBDD2",
     "8081820081000F828100820F0F05820F818182810081818181810C8384"},
    {"High Contrast #1", "", "070F080F000B000A000F020F000B0C0F0C0E000E0F00000000000C0C0E"},
    {"High Contrast #2", "", "070F080F000A000A000A0C0F0B000E000E0C0F0C0A00000000000C0E0C"},
    {"High Contrast Black", "", "070F080F000F000A000F050F000F050F0B020F020F00000000000C0502"},
    {"High Contrast White", "", "070708000F000F0A0F00000F0F00000F080F0007000F0F0F0F0F0C000F"},
    {"Lilac", "D8D5ECAEA8D95A4EB1B68FCBB8B4D0", "8081820081000F828100820F0F00820F81080F810081818181810C8384"},
    {"Maple", "F2ECD7E6D8AEC6A646C09C38E0C888", "8081820081000F82810082000F00010F818280810080818181810C8384"},
    {"Marine", "C8E0D888C0B848908818B4C078CCD8",
     "80818200810080828100040F8000040F818207810080818181810C8384"},
    {"Modern", "D4D0C84040400A246AFFFFE1EFEBE7A6CAF0",
     "0F80088180000F088000820F8300820F800880800084808080800C8507"},
    {"Plum", "D8D0C8A89890786058D5CCC8300058484060A084B8A89878",
     "8081820081008082810006808384850F818281810080818181810C8687"},
    {"Pumpkin", "F5EACFECD59DD7A52FA0A0A4E0CC88D0CC90",
     "8081820081000F828100050F0F05820F818380810080818181810C8485"},
    {"Rainy Day", "C1CCD98399B14F657D80B4D0B0BCD0",
     "8081820081000F828100820F0F00820F810880810080818181810C8384"},
    {"Red, White, and Blue", "0010A8BABEC9", "0F07080007000F080700010F0F04010F070807070007070707070C8081"},
    {"Rose", "E7D8DCCFAFB79F6070A0A0A47D7D7DD8CCD0D0D4D0",
     "8081820081000F828100820F0F00820F818384810081818181810C8586"},
    {"Slate", "CEDCE39DB9C855809788B8D8A0BCC8", "8081820081000F828100820F0F00820F810807810080818181810C8384"},
    {"Spruce", "D0E3D3A2C8A959976498C8E8A8CCB0",
     "8081820081000F828100820F0F00820F810880810080818181810C8384"},
    {"Standard", "FFFFE1", "0F07080007000F080700040F8000040F070807070007070707070C0007"},
    {"Storm", "388CB0A8ACA8", "0F07080007000F080700050F0F05050F070807070007070707070C8081"},
    {"Teal", "FFFBF000CCD898C8B8", "0F07080007000F080700060F0F00060F070880070007070707070C8182"},
    {"Wheat", "EEEED0DEDEA0BCBC41C8B048B8B880", "8081820081000F828100030F0F00030F81820F810080818181810C8384"},
};
static_assert(std::size(kBuiltIn) == 23);

// The key of the active scheme, meaningful only while current_is_set is true.
DBHandle current = DB_NULL_HANDLE;
bool current_is_set = false;

// Only capital letters count as digits. A small letter gives -1, which ends the list in Pairs.
int Hex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The pairs of hexadecimal digits of a value, up to the first that is not one.
std::vector<int> Pairs(const std::string& text) {
    std::vector<int> pairs;
    // The bound drops a single digit left at the end: "0F8" gives just 15.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = Hex(text[i]);
        const int low = Hex(text[i + 1]);
        if (high < 0 || low < 0) {
            break;
        }
        pairs.push_back(high * 16 + low);
    }
    return pairs;
}

// Three pairs to a colour, at most 8, an incomplete last one dropped; the rest ended.
void ReadUser(const std::string& text, int32_t* user) {
    const std::vector<int> pairs = Pairs(text);
    int taken = 0;
    // Five pairs such as "E1E0D2C2BF" give one colour, as the second lacks its blue.
    for (size_t i = 0; i + 2 < pairs.size() && taken < UI_SCHEME_USER_COLORS; i += 3) {
        const int32_t rgb = ui_color_rgb(pairs[i], pairs[i + 1], pairs[i + 2]);
        // UI_COLOR_NONE ends the list for every reader, so a real colour with that value is stored
        // as UI_SCHEME_BLACK instead of cutting the list short.
        user[taken++] = rgb == UI_COLOR_NONE ? UI_SCHEME_BLACK : rgb;
    }
    std::fill(user + taken, user + UI_SCHEME_USER_COLORS, UI_COLOR_NONE);
}

// Continues at *next; false for a 30th pair.
bool ReadWindow(const std::string& text, int32_t* window, int* next) {
    for (int value : Pairs(text)) {
        if (*next >= UI_SCHEME_WINDOW_COLORS) {
            return false;
        }
        // The position lives with the caller, so a list can be spread over several .Window lines.
        // A list long enough to reach 20 and 21 overwrites the copies made below: in "Brick" pair
        // 4 puts 0x81 into 21, and pair 21 then replaces it with 0x80.
        window[*next] = value;
        // Shorter lists still fill the two colours that follow these.
        if (*next == 4) {
            window[21] = value;
        } else if (*next == 5) {
            window[20] = value;
        }
        ++*next;
    }
    return true;
}

ui_color_scheme BuiltInRecord(const BuiltIn& scheme) {
    ui_color_scheme record{scheme.name, {}, {}};
    ReadUser(scheme.user, record.user);
    int next = 0;
    ReadWindow(scheme.window, record.window, &next);
    return record;
}

// The blank after "Contrast" is part of the test, so "High Contrast #1" passes and plain "High
// Contrast" does not.
bool IsHighContrastName(const char* name) {
    return name != nullptr && std::strlen(name) > 13 && std::strncmp(name, "High Contrast ", 14) == 0;
}

// The key is checked as well as the flag because it can be deleted from the database without
// passing through this code; the name is then null, as when no scheme is set.
const char* CurrentName() {
    return current_is_set && db_key_is_valid(current) ? db_key_name(current) : nullptr;
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    return text.substr(begin, end - begin);
}

} // namespace

// A null or empty name and a missing store all give the null handle, so callers may pass on a name
// they have not checked.
DBHandle _ui_krn_color_get_scheme(const char* name) {
    const DBHandle schemes = _ui_krn_color_schemes_key();
    if (name == nullptr || name[0] == '\0' || schemes == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    return db_subkey_by_name(schemes, name);
}

// An existing scheme's key comes back with its values untouched. A new key gets all three values
// at once, because _ui_krn_color_set_scheme_values only modifies values that are there.
DBHandle _ui_krn_color_add_scheme(const char* name, int verbose) {
    const DBHandle found = _ui_krn_color_get_scheme(name);
    const DBHandle schemes = _ui_krn_color_schemes_key();
    if (found != DB_NULL_HANDLE || schemes == DB_NULL_HANDLE || name == nullptr || name[0] == '\0') {
        return found;
    }
    const DBHandle key = db_add_key_by_handle(schemes, name, DB_DIRECT_KEY);
    if (key == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    // One zeroed array of the longer length serves both lists; the user list takes its first 8
    // elements.
    const int32_t none[UI_SCHEME_WINDOW_COLORS] = {};
    db_add_value(key, kFlag, DB_Int32, db_int(0), 0);
    db_add_value(key, kUser, DB_IntArray, none, UI_SCHEME_USER_COLORS);
    db_add_value(key, kWindow, DB_IntArray, none, UI_SCHEME_WINDOW_COLORS);
    if (verbose != 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "Adding color scheme \"%s\"\n", name);
    }
    return key;
}

// Null arrays leave the stored lists as they are. The flag is written first, then the user and the
// window colours, so -1 can come after an earlier value was already stored.
int _ui_krn_color_set_scheme_values(DBHandle key, int flag, const int32_t* user, const int32_t* window) {
    if (key == DB_NULL_HANDLE || !db_key_is_valid(key) ||
        !db_modify_value_by_name(key, kFlag, db_int(flag), 0)) {
        return -1;
    }
    if (user != nullptr && !db_modify_value_array_by_name(key, kUser, user, UI_SCHEME_USER_COLORS)) {
        return -1;
    }
    if (window != nullptr && !db_modify_value_array_by_name(key, kWindow, window, UI_SCHEME_WINDOW_COLORS)) {
        return -1;
    }
    return 0;
}

int _ui_krn_color_get_scheme_values(DBHandle key, int* flag, int32_t* user, int32_t* window) {
    if (key == DB_NULL_HANDLE || !db_key_is_valid(key)) {
        return -1;
    }
    int32_t stored_flag = 0;
    // The flag is read even when the caller does not want it, so a key without one is refused as
    // not being a scheme.
    if (db_inquire_value_by_name(key, kFlag, &stored_flag, 0) == nullptr) {
        return -1;
    }
    if (flag != nullptr) {
        *flag = stored_flag;
    }
    const std::pair<int, int32_t*> arrays[] = {{kUser, user}, {kWindow, window}};
    for (const auto& [name, out] : arrays) {
        void* elements = nullptr;
        int kind = 0;
        int size = 0;
        int count = 0;
        if (out == nullptr) {
            continue;
        }
        if (db_retrieve_value_and_info(key, name, &elements, &kind, &size, &count) == DB_NULL_HANDLE) {
            return -1;
        }
        std::memcpy(out, elements, sizeof(int32_t) * size_t(count));
    }
    return 0;
}

int _ui_krn_color_delete_scheme(DBHandle key) {
    // Forgetting the scheme here makes CurrentName give null from now on. A caller that needs to
    // know whether it was the current one must find out before this call.
    if (key == current) {
        current_is_set = false;
    }
    return key != DB_NULL_HANDLE && db_del_key(key) == 1 ? 0 : -1;
}

// The keys and names arrays are optional and share one order. Both arrays and each name string are
// fresh allocations that pass to the caller; the keys still refer to the store.
int _ui_krn_color_list_schemes(int* count, DBHandle** keys, char*** names) {
    const DBHandle schemes = _ui_krn_color_schemes_key();
    if (schemes == DB_NULL_HANDLE || count == nullptr) {
        return -1;
    }
    std::vector<std::pair<std::string, DBHandle>> list;
    for (DBHandle key = db_first_subkey(schemes); key != DB_NULL_HANDLE; key = db_next_subkey(schemes, key)) {
        list.emplace_back(db_key_name(key), key);
    }
    // Case is ignored, and names that differ only in case keep the order of the store.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return strcasecmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    *count = int(list.size());
    // Room for at least one element is asked for, so an empty store does not lead to a request for
    // zero bytes.
    if (keys != nullptr) {
        *keys = static_cast<DBHandle*>(getmem(int32_t(sizeof(DBHandle) * std::max<size_t>(list.size(), 1))));
        for (size_t i = 0; i < list.size(); ++i) {
            (*keys)[i] = list[i].second;
        }
    }
    if (names != nullptr) {
        *names = static_cast<char**>(getmem(int32_t(sizeof(char*) * std::max<size_t>(list.size(), 1))));
        for (size_t i = 0; i < list.size(); ++i) {
            (*names)[i] = ct_strdup(list[i].first.c_str());
        }
    }
    return *count;
}

// Puts the window colours at their defaults, writes the built-in schemes into the store and picks
// the starting scheme. Stored schemes with a built-in name get the built-in colours and flag 0
// again.
int _ui_color_init_schemes() {
    for (int i = 0; i < UI_SCHEME_WINDOW_COLORS; ++i) {
        _ui_color_reset_index(kFirstWindowColor + i);
    }
    for (const BuiltIn& scheme : kBuiltIn) {
        const ui_color_scheme record = BuiltInRecord(scheme);
        const DBHandle key = _ui_krn_color_add_scheme(scheme.name, _ui_color_verbose());
        // A key that could not be added is null and is refused here, which ends the set-up with
        // -1.
        if (_ui_krn_color_set_scheme_values(key, 0, record.user, record.window) != 0) {
            return -1;
        }
    }
    // "Standard" is recorded without activating it: the loop at the top has already reset the
    // window colours, which is what activation would do to the table.
    current = _ui_krn_color_get_scheme("Standard");
    current_is_set = current != DB_NULL_HANDLE;
    // The Windows display keeps the system's colours; any other starts in "Modern", unless the system
    // shows a scheme of its own already.
    ui_color_scheme shown{nullptr, {}, {}};
    if (_ui_color_driver_system_scheme(&shown) == -1 && _ui_get_display_type() != UI_DISPLAY_WINDOWS) {
        _ui_set_color_scheme("Modern");
    }
    // Choosing the starting scheme may have marked the colours changed; clearing the mark last
    // keeps start-up from counting as a change.
    _ui_color_clear_changed();
    return 0;
}

// Looks the scheme up and reads it whole before touching any state, so an unknown or unreadable
// scheme gives -1 with the old one still active.
int _ui_set_color_scheme(const char* name) {
    const DBHandle key = _ui_krn_color_get_scheme(name);
    if (key == DB_NULL_HANDLE) {
        return -1;
    }
    ui_color_scheme record{name, {}, {}};
    if (_ui_krn_color_get_scheme_values(key, nullptr, record.user, record.window) != 0) {
        return -1;
    }
    // This must come before current is replaced, since _ui_color_high_contrast(0) judges by the
    // current scheme. Going from "Modern" to "High Contrast #1" compares true with false and marks
    // the change; going from "Modern" to "Brick" does not.
    if (IsHighContrastName(name) != (_ui_color_high_contrast(0) == 1)) {
        _ui_color_mark_changed();
    }
    current = key;
    current_is_set = true;
    // "Standard" means the default window colours, so its stored values are not used for the
    // table.
    if (std::strcmp(name, "Standard") == 0) {
        for (int i = 0; i < UI_SCHEME_WINDOW_COLORS; ++i) {
            _ui_color_reset_index(kFirstWindowColor + i);
        }
    } else {
        // The user colours go in first because window colours are mapped onto them below. Indexes
        // past the end of the list keep what an earlier scheme put there.
        for (int i = 0; i < UI_SCHEME_USER_COLORS && record.user[i] != UI_COLOR_NONE; ++i) {
            _ui_color_set_user_rgb(kFirstSchemeUser + i, record.user[i] & 0xFFFFFF);
        }
        for (int i = 0; i < UI_SCHEME_WINDOW_COLORS; ++i) {
            // A value takes one of three forms: with UI_COLOR_RGB set it is a colour itself, 0x80
            // to 0x87 is one of the scheme's user colours, and anything else is a table index in
            // its low four bits. 0x83 maps to 139 and 0x0F to 15.
            const int32_t value = record.window[i];
            if ((value & UI_COLOR_RGB) != 0) {
                _ui_color_set_index_rgb(kFirstWindowColor + i, value & 0xFFFFFF);
            } else if (value >= 0x80 && value <= 0x87) {
                _ui_color_map_index(kFirstWindowColor + i, kFirstSchemeUser + (value - 0x80));
            } else {
                _ui_color_map_index(kFirstWindowColor + i, value & 0x0F);
            }
        }
    }
    // The setters above mark the colours changed where they changed; the look changes only with the
    // high-contrast state.
    if (_ui_color_verbose() != 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "Using color scheme \"%s\"\n", name);
    }
    // The driver is told of the scheme unless the system shows it already; no driver here does more
    // with it than answer.
    ui_color_scheme shown{name, {}, {}};
    if (_ui_krn_color_get_scheme_values(key, nullptr, shown.user, shown.window) == 0 &&
        _ui_color_driver_system_scheme(&shown) == -1) {
        (void)_ui_color_driver_scheme_activated(&shown);
    }
    return 0;
}

// Having no current scheme is not an error: the result is 0 and the name is null.
int _ui_get_scheme_name(const char** name) {
    if (name == nullptr) {
        return -1;
    }
    *name = CurrentName();
    return 0;
}

// A store that cannot be listed is reported as an empty list with null arrays, not as a failure;
// only a null count gives -1.
int _ui_color_scheme_list(int* count, DBHandle** keys, char*** names) {
    if (count == nullptr) {
        return -1;
    }
    if (_ui_krn_color_list_schemes(count, keys, names) < 0) {
        *count = 0;
        if (keys != nullptr) {
            *keys = nullptr;
        }
        if (names != nullptr) {
            *names = nullptr;
        }
    }
    return 0;
}

// With null names this just counts the schemes.
int _ui_color_scheme_names(char*** names) {
    int count = 0;
    _ui_color_scheme_list(&count, nullptr, names);
    return count;
}

// The record's name goes in and its two colour arrays come out; a null or unknown name gives -1
// and leaves them alone.
int _ui_color_get_scheme_record(ui_color_scheme* record) {
    if (record == nullptr) {
        return -1;
    }
    const DBHandle key = _ui_krn_color_get_scheme(record->name);
    return key != DB_NULL_HANDLE ? _ui_krn_color_get_scheme_values(key, nullptr, record->user, record->window)
                                 : -1;
}

// Replaces the colours of an existing scheme or makes a new one, announced only when new. Flag 1
// turns even a built-in name into a user scheme. The colour table is not touched, so new colours
// of the active scheme show only after _ui_set_color_scheme.
int _ui_color_add_scheme(const ui_color_scheme* record) {
    if (record == nullptr || record->name == nullptr || record->name[0] == '\0') {
        return -1;
    }
    const bool existed = _ui_krn_color_get_scheme(record->name) != DB_NULL_HANDLE;
    const DBHandle key = _ui_krn_color_add_scheme(record->name, existed ? 0 : 1);
    return _ui_krn_color_set_scheme_values(key, 1, record->user, record->window);
}

int _ui_color_delete_scheme(const char* name) {
    const DBHandle key = _ui_krn_color_get_scheme(name);
    // "Standard" must stay, as it is what deleting the current scheme falls back to. A null name
    // has already given a null key, so the comparison never sees it.
    if (key == DB_NULL_HANDLE || std::strcmp(name, "Standard") == 0) {
        return -1;
    }
    // Asked before the deletion, which clears current_is_set.
    const bool was_current = current_is_set && key == current;
    if (_ui_krn_color_delete_scheme(key) != 0) {
        return -1;
    }
    return was_current ? _ui_set_color_scheme("Standard") : 0;
}

// An unknown scheme reads as 0, the same as a built-in one.
int _ui_color_scheme_is_user(const char* name) {
    int flag = 0;
    const DBHandle key = _ui_krn_color_get_scheme(name);
    return key != DB_NULL_HANDLE && _ui_krn_color_get_scheme_values(key, &flag, nullptr, nullptr) == 0 ? flag
                                                                                                       : 0;
}

// Reads the next scheme and moves *text past the lines used, so repeated calls walk through
// several schemes. The name points to a static buffer that the next scheme read overwrites. Text
// that ends without a scheme also gives 0 and leaves the record alone, so a caller can set the
// name to null first to tell the two apart. Colours the text does not give keep the caller's
// values.
int _ui_parse_color_scheme(const char** text, ui_color_scheme* record) {
    static char name[256];
    if (text == nullptr || *text == nullptr || record == nullptr) {
        return -1;
    }
    bool inside = false;
    bool user_read = false;
    int next_window = 0;
    while (**text != '\0') {
        const char* end = std::strchr(*text, '\n');
        std::string line(*text, end != nullptr ? size_t(end - *text) : std::strlen(*text));
        *text = end != nullptr ? end + 1 : *text + line.size();
        size_t at = 0;
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) != 0) {
            ++at;
        }
        // At most 255 characters count after the leading blanks; a full window list needs 58
        // digits.
        line = line.substr(at, 255);
        // The opening parenthesis is not part of the word: "(.User      E1E0D2)" splits into
        // ".User" and the rest of the line.
        size_t word_start = !line.empty() && line[0] == '(' ? 1 : 0;
        size_t word_end = word_start;
        while (word_end < line.size() && std::isspace(static_cast<unsigned char>(line[word_end])) == 0) {
            ++word_end;
        }
        const std::string word = line.substr(word_start, word_end - word_start);
        std::string value = line.substr(word_end);
        // Lines before a Scheme line are skipped, whatever they hold.
        if (!inside) {
            if (word == "Scheme") {
                std::snprintf(name, sizeof name, "%s", Trimmed(value).c_str());
                record->name = name;
                inside = true;
            }
            continue;
        }
        // Only a parenthesis that starts a line ends the scheme; one that closes a value is
        // blanked below and trimmed away.
        if (!word.empty() && word[0] == ')') {
            return 0;
        }
        if (const size_t close = value.find(')'); close != std::string::npos) {
            value[close] = ' ';
        }
        value = Trimmed(value);
        // The first .User line counts and later ones are ignored, while .Window lines add to each
        // other through next_window until a 30th pair fails the parse.
        if (word == ".User" && !user_read) {
            ReadUser(value, record->user);
            user_read = true;
        } else if (word == ".Window" && !ReadWindow(value, record->window, &next_window)) {
            return -1;
        }
    }
    return 0;
}

// Produces the layout that _ui_parse_color_scheme reads. The text is a copy that passes to the
// caller.
int _ui_write_color_scheme(const ui_color_scheme* record, char** text) {
    if (record == nullptr || text == nullptr || record->name == nullptr) {
        return -1;
    }
    std::string out = std::string("(Scheme ") + record->name + "\n    (.User      ";
    // Holds the longest piece, six digits and the ending null.
    char pair[8];
    for (int i = 0; i < UI_SCHEME_USER_COLORS && record->user[i] != UI_COLOR_NONE; ++i) {
        const int32_t rgb = record->user[i];
        // Red is the low byte of a stored colour and comes first in the text, so 0xD2E0E1 is
        // written as "E1E0D2".
        std::snprintf(pair, sizeof pair, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        out += pair;
    }
    out += ")\n    (.Window    ";
    for (int32_t value : record->window) {
        std::snprintf(pair, sizeof pair, "%02X", value & 0xFF);
        out += pair;
    }
    out += ")\n)\n";
    *text = ct_strdup(out.c_str());
    return *text != nullptr ? 0 : -1;
}

// With ask 0 a current scheme other than "Standard" decides by its name alone. "Standard", no
// scheme at all or a nonzero ask leaves the answer to the driver.
int _ui_color_high_contrast(int ask) {
    const char* name = CurrentName();
    if (ask == 0 && name != nullptr && std::strcmp(name, "Standard") != 0) {
        return IsHighContrastName(name) ? 1 : 0;
    }
    return _ui_color_driver_high_contrast() != 0 ? 1 : 0;
}

// Shows a scheme by writing pixels straight into the colour table, with the current scheme's name
// unchanged. The flag matters only by being null or not: null puts the saved window pixels back,
// anything else applies the scheme. The name is required in both cases.
int _ui_color_set_temp_scheme(const char* name, const int* flag) {
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: NULL color scheme name specified", "UI_global_set_temp_color_scheme_Op");
        return -1;
    }
    static int32_t saved[UI_SCHEME_WINDOW_COLORS];
    static bool kept = false;
    int32_t* pixels = _ui_krn_color_get_colors();
    if (pixels == nullptr) {
        return -1;
    }
    if (flag == nullptr) {
        // Restoring before any scheme was applied does nothing and still gives 0.
        if (kept) {
            std::copy(std::begin(saved), std::end(saved), pixels + kFirstWindowColor);
        }
        return 0;
    }
    ui_color_scheme record{name, {}, {}};
    // The scheme is read before the pixels are saved, so an unknown name does not disturb an
    // earlier saved set.
    if (_ui_color_get_scheme_record(&record) != 0) {
        return -1;
    }
    std::copy(pixels + kFirstWindowColor, pixels + kFirstWindowColor + UI_SCHEME_WINDOW_COLORS, saved);
    kept = true;
    bool ended = false;
    for (int i = 0; i < UI_SCHEME_USER_COLORS; ++i) {
        // Once the end mark is met, it and all later user colours become white, whatever the
        // record holds after it.
        ended = ended || record.user[i] == UI_COLOR_NONE;
        _ui_color_set_user_rgb(UI_COLOR_FIRST_USER + i, ended ? 0xFFFFFF : record.user[i] & 0xFFFFFF);
    }
    // An RGB value becomes its pixel; any other value names the colour whose current pixel is taken.
    for (int i = 0; i < UI_SCHEME_WINDOW_COLORS; ++i) {
        pixels[kFirstWindowColor + i] = _ui_color_to_pixel(record.window[i]);
    }
    return 0;
}
