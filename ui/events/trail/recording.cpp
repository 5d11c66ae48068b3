/*
 * Turns user actions into lines of a text trail and holds the switches that shape them.
 * _ui_trail_write_action_line builds a line in pieces: the head with action, device and component,
 * then the values from the class's writer or from a registered attribute list, then the line end.
 * The pieces pass through _ui_trail_emit, which keeps them in rec.pending until
 * _ui_trail_open_output_stream runs and afterwards sends them to the trail file and the ghost
 * session. The file itself opens at the first text, so its name must be set before that. Comments,
 * the activity trace among them, go to the file alone. All state is file-wide and no lock is taken
 * here.
 */
#include "ui/events/trail/recording.h"

#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "pfa/pfa_time.h"
#include "ui/events/ghost.h"
#include "ui/events/hidden_env.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/name_fixers.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kTrailVersion = 1;
constexpr int kMaxListedAttributes = 10;
constexpr size_t kPrintfFormatMax = 498;

struct Recording {
    // Empty means that the default name is chosen at the first open; the chosen name is then kept
    // here, so _ui_trail_output_file_name reports it.
    std::string file_name;
    std::string application;
    bool enabled = true;
    bool hook_active = false; // the application opened
    // Set before the attempt, so that a failed open is tried and reported once from the output
    // hook and not again at each piece of text.
    bool open_tried = false;
    // Pieces of lines in the order emitted, not whole lines: an action's head, values and line end
    // may be separate entries.
    std::vector<std::u16string> pending;
};
Recording rec;

// Keyed by {class id, action}. An empty list counts as not registered, because operator[] creates
// the entry before it is filled.
std::map<std::pair<int, int>, std::vector<int32_t>> class_action_attrs;

} // namespace

// "<application>_trl.txt.<n>", n one above the highest version present in the folder.
std::string _ui_trail_default_file_name(const std::string& application, const char* folder) {
    // The folder is searched but is not part of the result. With "app_trl.txt.9" and
    // "app_trl.txt.12" present the answer is "app_trl.txt.13": versions compare as numbers, not as
    // text. A folder that cannot be opened, or one without a match, gives version 1.
    const std::string base = application + "_trl.txt.";
    int highest = 0;
    if (btk_dir* dir = btk_opendir(folder != nullptr ? folder : ".")) {
        while (const struct dirent* entry = btk_readdir(dir)) {
            const std::string_view name = entry->d_name;
            // A name no longer than the base has no digits after it; skipping it here keeps an
            // empty string away from std::stoi, which would throw.
            if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0) {
                continue;
            }
            const std::string_view digits = name.substr(base.size());
            // At most nine digits, so the largest value, 999999999, still fits an int and
            // std::stoi cannot throw for range. Suffixes with anything but digits, such as
            // "3.bak", are passed over.
            if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
                continue;
            }
            highest = std::max(highest, std::stoi(std::string(digits)));
        }
        btk_closedir(dir);
    }
    return base + std::to_string(highest + 1);
}

namespace {
} // namespace

// Needs rec.application to be set, since both the default file name and the header's second line
// come from it. The header goes out through tc_write_header, so it does not reach the ghost
// session.
bool _ui_trail_open_output_file() {
    if (rec.file_name.empty()) {
        rec.file_name = _ui_trail_default_file_name(rec.application, ".");
    }
    if (!tc_open_output(rec.file_name)) {
        _ui_msg_error(UI_MSG_USER, "Can not open output trail file '%s'", rec.file_name.c_str());
        return false;
    }
    std::u16string header = u"UI trail file version " + btk::u16::number(kTrailVersion) + u"\nApplication name " +
                            _ui_parser_write_wstr(btk::u16::widen(rec.application)) + u"\n";
    tc_write_header(header);
    return true;
}

// The output hook: the first text opens the file and writes the header in front of it.
void _ui_krn_write_trail_header(std::u16string_view text) {
    if (!rec.open_tried && !tc_output_open()) {
        rec.open_tried = true;
        if (!_ui_trail_open_output_file()) {
            return;
        }
    }
    tc_write_line(text);
}

namespace {

// Recorded text also reaches the ghost session, which keeps it beside its own files.
void WriteRecorded(std::u16string_view text) {
    // The ghost session gets the text even when the trail file could not be opened. The copy below
    // is needed because a string_view need not end in a null character.
    _ui_krn_write_trail_header(text);
    constexpr int kGhostTrailText = 16;
    _ui_ghost_event(kGhostTrailText, std::u16string(text).c_str());
}

// A null name becomes an empty string, which the action line writer treats as a failure.
std::string NameOf(DBHandle component, bool device) {
    char buffer[260] = {};
    const char* name =
        device ? _ui_krn_get_device_name(component, buffer) : _ui_krn_component_name(component);
    return name != nullptr ? name : std::string();
}

} // namespace

// Does not look at rec.enabled; callers test the switch before they start a line, so that a line
// is written whole or not at all.
void _ui_trail_emit(std::u16string_view text) {
    if (rec.hook_active) {
        WriteRecorded(text);
    } else {
        rec.pending.emplace_back(text);
    }
}

int _ui_trail_add_output_fixer(int (*fixer)(const char* device, char* fixed)) {
    // A ghost session records the names as they are, so that its lines find their components again.
    if (_ui_ghost_is_recording() != 0) {
        return 0;
    }
    return _ui_trail_fixers_add_device(&_ui_trail_output_fixers(), fixer);
}

int _ui_trail_add_mapkey_output_fixer(int (*fixer)(const char* device, char* fixed_device, const char* component,
                                                   char* fixed_component)) {
    return _ui_trail_fixers_add_mapkey(&_ui_trail_output_fixers(), fixer);
}

// Answers 0 without registering while a ghost session records, for the reason given at the device
// fixer, so 0 does not prove that the fixer will run.
int _ui_trail_add_context_output_fixer(const char* (*fixer)(const char* context)) {
    if (_ui_ghost_is_recording() != 0) {
        return 0;
    }
    return _ui_trail_fixers_add_context(&_ui_trail_output_fixers(), fixer);
}

namespace {
char16_t line_end_marker = 0;
char16_t comment_character = u'!';

// A character that a wide character cannot hold, or a line break itself, would break the line apart.
bool FitsInLine(int32_t character) {
    return character > 0 && character <= 0xffff && character != u'\n';
}

struct MapkeyConcat {
    bool on = true;
    bool looked_up = false;
    int (*function)(const char16_t* text, int flag) = nullptr;
};
MapkeyConcat mapkey_concat;
} // namespace

// With the marker '#' a line ends in "#\n", without one in "\n". The marker belongs to the line
// end and so comes after the last value.
std::u16string _ui_trail_line_end() {
    return line_end_marker != 0 ? std::u16string{line_end_marker, u'\n'} : std::u16string(u"\n");
}

// The mapkey text gets the marker without the line break, and nothing at all when no marker is
// set.
void _ui_trail_end_line() {
    _ui_trail_emit(_ui_trail_line_end());
    if (line_end_marker != 0) {
        _ui_trail_mapkey_concat(std::u16string(1, line_end_marker), 0);
    }
}

// A character that does not fit clears the marker, whereas _ui_trail_set_comment_character refuses
// such a character and keeps the old one.
void _ui_trail_set_line_end_marker(int32_t marker) {
    line_end_marker = FitsInLine(marker) ? char16_t(marker) : 0;
}

int32_t _ui_trail_line_end_marker() {
    return line_end_marker;
}

char16_t _ui_trail_comment_character() {
    return comment_character;
}

int _ui_trail_set_comment_character(int32_t character) {
    if (!FitsInLine(character)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: invalid comment character %d", "UI_trail_comment_char_Attr",
                      int(character));
        return -1;
    }
    comment_character = char16_t(character);
    return 0;
}

void _ui_trail_mapkey_concat(std::u16string_view text, int flag) {
    if (!mapkey_concat.on) {
        return;
    }
    // The lookup runs once, at the first text while the switch is on. Its result is kept even when
    // null, so a function bound later is not noticed.
    if (!mapkey_concat.looked_up) {
        mapkey_concat.looked_up = true;
        mapkey_concat.function = ozm_bound_or_null<decltype(MapkeyConcat::function)>("mapkey_wconcat");
    }
    if (mapkey_concat.function != nullptr) {
        const std::u16string copy(text);
        mapkey_concat.function(copy.c_str(), flag);
    }
}

// Answers the previous setting as 0 or 1, so that a caller can switch it for a while and put it
// back.
int _ui_trail_set_mapkey_concat(int flag) {
    const int old = mapkey_concat.on ? 1 : 0;
    mapkey_concat.on = flag != 0;
    return old;
}

void _ui_trail_record_tag_list(DBHandle key) {
    if (key == DB_NULL_HANDLE || _ui_krn_has_attr(key, uiattr::k_TrailTagList) != 1) {
        return;
    }
    // The list is stored as words, one tag index each.
    intptr_t* words = nullptr;
    const int count = _ui_attr_retrieve(key, uiattr::k_TrailTagList, &words);
    std::vector<int32_t> tags;
    for (int i = 0; words != nullptr && i < count; ++i) {
        tags.push_back(int32_t(words[i]));
    }
    tc_tags_written(tags.data(), int(tags.size()));
}

int _ui_trail_recording_on(void) {
    return rec.enabled ? 1 : 0;
}

// The global switch comes first, then the attribute on the component, then the one on its real
// device; a 0 in any of them stops the output. An attribute that cannot be retrieved counts as on.
bool _ui_trail_output_on_for(DBHandle component) {
    if (!rec.enabled) {
        return false;
    }
    int32_t on = 1;
    if (_ui_attr_retrieve(component, uiattr::kTrailOutput, &on) >= 0 && on == 0) {
        return false;
    }
    const DBHandle device = _ui_krn_get_real_device(component);
    if (device != DB_NULL_HANDLE && device != component &&
        _ui_attr_retrieve(device, uiattr::kTrailOutput, &on) >= 0 && on == 0) {
        return false;
    }
    return true;
}

int _ui_trail_write_action_line(DBHandle component, int action) {
    // The default button action is written even when the component or its device has trail output
    // turned off, but not when recording as a whole is off. A line left out this way answers 0,
    // like a written one.
    if (!_ui_trail_output_on_for(component) && !(rec.enabled && action == UI_DEFAULT_BUTTON_ACTION)) {
        return 0;
    }
    const DBHandle device = _ui_krn_get_real_device(component);
    std::string device_name = device != DB_NULL_HANDLE ? NameOf(device, false) : std::string();
    if (device_name.empty()) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to get name of device to write to trail file.\n");
        return -1;
    }
    std::string component_name = device == component ? device_name : NameOf(component, false);
    if (component_name.empty()) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to get name of component to write to trail file.\n");
        return -1;
    }
    const int class_id = _ui_krn_get_class_id(component);
    // Tested before the pre-write action, so an action that gets no line triggers neither of the
    // two global actions. Output already written is still flushed.
    if (_ui_krn_class_trail_bit(class_id, action) == 255) {
        tc_flush_output();
        return 0;
    }
    // Runs before the head is emitted, so text that a handler writes from here lands ahead of this
    // line and not inside it.
    _ui_krn_global_call_action(UI_TRAIL_PRE_WRITE_ACTION);
    // The program's fixers see only what is written.
    _ui_trail_fix_names(_ui_trail_output_fixers(), &device_name, &component_name);
    std::u16string head = u"~ " + btk::u16::widen(_ui_trail_word_of_action(action));
    head += _ui_parser_write_wstr(btk::u16::widen(device_name));
    head += _ui_parser_write_wstr(btk::u16::widen(component_name));
    _ui_trail_mapkey_concat(head, 1);
    _ui_trail_record_tag_list(component);
    _ui_trail_emit(head);
    // The line is ended once, by one of three: the class's writer, the last attribute of the
    // registered list, or the plain line end when neither has anything to write. A class writer
    // that answers -1 must therefore have emitted nothing.
    if (_ui_trail_write_class_data(component, action) == -1 &&
        _ui_trail_write_class_action_attrs(component, action) == 0) {
        _ui_trail_end_line();
    }
    _ui_krn_global_call_action(UI_TRAIL_WRITTEN_ACTION);
    tc_flush_output();
    return 0;
}

// Adds no line end; the text has to bring its own. Null is written as an empty text, and a
// disabled trail answers -1 here, not 0 as for action lines.
int _ui_trail_write_text_line(const char16_t* text) {
    if (!rec.enabled) {
        return -1;
    }
    _ui_trail_emit(btk::u16::view(text != nullptr ? text : u""));
    tc_flush_output();
    return 0;
}

// Formats twice, first to measure and then to write, each time from a fresh copy because a va_list
// is used up by one pass. The format is cut to kPrintfFormatMax characters, the finished text is
// not. A comment made before the application opened is dropped, and 0 is answered all the same.
int _ui_trail_vprintf(const char* format, va_list arguments) {
    if (!rec.enabled) {
        return 0;
    }
    // The public call supplies the blank after the comment character.
    std::string shape(format != nullptr ? format : "", 0, kPrintfFormatMax);
    va_list copy;
    va_copy(copy, arguments);
    const int length = btk_vsnprintf(nullptr, 0, shape.c_str(), copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    va_copy(copy, arguments);
    btk_vsnprintf(text.data(), text.size() + 1, shape.c_str(), copy);
    va_end(copy);
    // Comments go straight to the file, never through the pending list.
    if (rec.hook_active) {
        _ui_krn_write_trail_header(comment_character + btk::u16::widen(text));
        tc_flush_output();
    }
    return 0;
}

int _ui_trail_printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = _ui_trail_vprintf(format, arguments);
    va_end(arguments);
    return result;
}

// Takes one to kMaxListedAttributes attributes, written later in the order given. A second
// registration for the same class and action is refused and leaves the first list as it was.
int _ui_trail_register_class_action_list(int class_id, int action, int count, const int32_t* attributes) {
    static const char* const kCaller = "_ui_trail_register_class_action";
    if (count < 1 || count > kMaxListedAttributes || attributes == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: invalid number of attributes", kCaller);
        return -1;
    }
    std::vector<int32_t>& list = class_action_attrs[{class_id, action}];
    if (!list.empty()) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: class and action already registered", kCaller);
        return -1;
    }
    list.assign(attributes, attributes + count);
    return 0;
}

int _ui_trail_register_class_action_attr(int class_id, int action, int attribute) {
    return _ui_trail_register_class_action_list(class_id, action, 1, &attribute);
}

// The pointer stays valid when further lists are registered, since std::map does not move its
// elements. Null means that nothing is registered.
const std::vector<int32_t>* _ui_trail_class_action_attrs(int class_id, int action) {
    const auto found = class_action_attrs.find({class_id, action});
    return found != class_action_attrs.end() && !found->second.empty() ? &found->second : nullptr;
}

int _ui_trail_write_class_action_attrs(DBHandle component, int action) {
    const std::vector<int32_t>* list = _ui_trail_class_action_attrs(_ui_krn_get_class_id(component), action);
    if (list == nullptr) {
        return 0;
    }
    const size_t n = list->size();
    for (size_t i = 0; i < n; ++i) {
        // Three attributes get the first and last flags (1,0), (0,0), (0,1); a single one gets
        // (1,1). The one flagged last ends the line.
        _ui_trail_write_attr_value(component, (*list)[i], i == 0 ? 1 : 0, i + 1 == n ? 1 : 0);
    }
    return 1;
}

// The secret is masked after the value is fetched and before it is written, so a password's text
// does not reach the trail, the pending list or the ghost session through here.
int _ui_trail_write_attr_value(DBHandle component, int attribute, int first, int last) {
    ui_trail_value value;
    if (!_ui_trail_value_of_attr(component, attribute, &value)) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to get value of '%s' in write to trail file.",
                      _ui_attr_name_text(component, attribute));
        // When the last value cannot be fetched the line is still closed, otherwise the next
        // action would continue on it. A last of -1 leaves the line open, as 0 does.
        if (last != 0 && last != -1) {
            _ui_trail_end_line();
        }
        return -1;
    }
    _ui_trail_mask_secret(component, attribute, &value);
    if (_ui_trail_write_value_by_type(value, value.type, first, last) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to write value of type <%d>",
                      "_ui_trail_write_value_by_type", value.type);
        return -1;
    }
    return 0;
}

int _ui_trail_set_output_file_name(const char* name) {
    if (name == nullptr || *name == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "NULL filename given for UI_trail_output_file_Attr");
        return -1;
    }
    // Once the output is open the name can no longer change, so rec.file_name keeps naming the
    // file in use.
    if (tc_output_open()) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Cannot modify UI_trail_output_file_Attr because trail output has started");
        return -1;
    }
    rec.file_name = name;
    return 0;
}

const char* _ui_trail_output_file_name() {
    return rec.file_name.c_str();
}

// Sets the switch as given. _ui_trail_output_modify lets a ghost session overrule the wish, and
// opening the stream applies that rule again to whatever was set here.
void _ui_trail_output_enable(int on) {
    rec.enabled = on != 0;
}

namespace {
// A ghost session decides: its recording needs the trail, its playback must not write one.
bool GhostDecided(bool on) {
    // Recording is asked first, so it wins if both should be reported.
    return _ui_ghost_is_recording() != 0 ? true : _ui_ghost_is_playing() != 0 ? false : on;
}
} // namespace

int _ui_trail_output_modify(int on) {
    const int old = rec.enabled ? 1 : 0;
    rec.enabled = GhostDecided(on != 0);
    return old;
}

// Ends the waiting phase. The application name, cut to 259 bytes, is stored before the pending
// text is written, because the first piece opens the file and needs the name. If recording is off,
// the pending text is thrown away.
int _ui_trail_open_output_stream(const char* application_name) {
    rec.hook_active = true;
    rec.enabled = GhostDecided(rec.enabled);
    if (rec.enabled) {
        rec.application = std::string(application_name != nullptr ? application_name : "").substr(0, 259);
        std::vector<std::u16string> pending = std::move(rec.pending);
        for (const std::u16string& text : pending) {
            WriteRecorded(text);
        }
        tc_flush_output();
    }
    rec.pending.clear();
    return 0;
}

namespace {

// The kinds a word of the switch selects, as bits by kind number.
uint32_t SelectedKinds() {
    const char* value = _ui_getenv_hidden(ui_hide("UI_TRAIL_ACTIVITY"));
    if (value == nullptr) {
        return 0;
    }
    // Words are found as substrings in lower case, so separators and case do not matter:
    // "Ready,Key" selects READY, BUSY, KEYDOWN and KEYUP. It also means that "mousemove" selects
    // the groups of both "mouse" and "move".
    std::string words(value, std::min<size_t>(std::strlen(value), 1023));
    // The cast matters: std::tolower is undefined for a negative char.
    for (char& c : words) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto has = [&](const char* word) { return words.find(word) != std::string::npos; };
    const auto bit = [](int kind) { return uint32_t(1) << kind; };
    uint32_t kinds = 0;
    if (has("all")) {
        kinds = ~uint32_t(0);
    }
    if (has("ready")) {
        kinds |= bit(UI_ACTIVITY_READY) | bit(UI_ACTIVITY_BUSY);
    }
    if (has("action")) {
        kinds |= bit(UI_ACTIVITY_ACTION) | bit(UI_ACTIVITY_COMMAND) | bit(UI_ACTIVITY_DEFAULT);
    }
    if (has("move")) {
        kinds |= bit(UI_ACTIVITY_MOUSEMOVE) | bit(UI_ACTIVITY_MOUSEDRAG);
    }
    if (has("mouse")) {
        kinds |= bit(UI_ACTIVITY_MOUSEDOWN) | bit(UI_ACTIVITY_MOUSEUP);
    }
    if (has("wheel")) {
        kinds |= bit(UI_ACTIVITY_MOUSEWHEEL);
    }
    if (has("key")) {
        kinds |= bit(UI_ACTIVITY_KEYDOWN) | bit(UI_ACTIVITY_KEYUP);
    }
    return kinds;
}

// The last state reported. It starts as busy, so a BUSY before the first READY is not written.
bool activity_ready = false;

void Comment(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    _ui_trail_vprintf(format, arguments);
    va_end(arguments);
}

} // namespace

void _ui_trail_trace_activity(int kind, const char* name) {
    // Read once, at the first call; a later change of the switch has no effect. The words below
    // are indexed by kind number, so they must stay in the order of the UI_ACTIVITY constants.
    static const uint32_t kinds = SelectedKinds();
    static const char* const kWords[] = {"",          "READY",     "BUSY",      "ACTION",  "COMMAND",
                                         "MOUSEMOVE", "MOUSEDOWN", "MOUSEDRAG", "MOUSEUP", "MOUSEWHEEL",
                                         "KEYDOWN",   "KEYUP",     "DEFAULT"};
    // The range tests come first so that neither the shift nor the index into kWords sees a kind
    // out of range.
    if (kind < UI_ACTIVITY_READY || kind > UI_ACTIVITY_DEFAULT || (kinds & (uint32_t(1) << kind)) == 0) {
        return;
    }
    if (kind == UI_ACTIVITY_READY || kind == UI_ACTIVITY_BUSY) {
        // Writes changes only: a second READY in a row, or a second BUSY, is dropped.
        if (activity_ready == (kind == UI_ACTIVITY_READY)) {
            return;
        }
        activity_ready = kind == UI_ACTIVITY_READY;
    }
    // Since the toolkit's start-up, which made the first time query.
    const long long elapsed = ct_elapsed_msec();
    // An elapsed time of 3725042 ms gives ms 42 and seconds 3725, printed as 01:02:05.042. Hours
    // do not wrap at 24.
    const long long ms = elapsed % 1000;
    const long long seconds = elapsed / 1000;
    char text[400];
    if (name != nullptr) {
        // The name is cut to 300 bytes so that the closing bracket and the line break still fit
        // into the buffer.
        std::snprintf(text, sizeof text, "%s: %s %02lld:%02lld:%02lld.%03lld (%.300s)\n", "USAGE_INFO",
                      kWords[kind], seconds / 3600, seconds / 60 % 60, seconds % 60, ms, name);
    } else {
        std::snprintf(text, sizeof text, "%s: %s %02lld:%02lld:%02lld.%03lld\n", "USAGE_INFO", kWords[kind],
                      seconds / 3600, seconds / 60 % 60, seconds % 60, ms);
    }
    // The text is passed as an argument and not as the format, so a percent sign in a name stays
    // as it is and the format limit does not cut the line. The leading blank separates it from the
    // comment character.
    Comment(" %s", text);
}
