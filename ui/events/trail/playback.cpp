#include "ui/events/trail/playback.h"

#include "ui/events/trail/name_fixers.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "coretools/build_code.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "msgcat/msg.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/command_lines.h"
#include "ui/events/ghost.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/testing.h"
#include "ui/events/trail/tokens.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/notifiers.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/timers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr size_t kNameMax = 255;

struct Playback {
    ui_trail_line_source line_source = nullptr;
    int source_lines = 0; // lines taken from the line source
    ui_trail_state_hook state_hook = nullptr;
    ui_trail_name_fixers fixers{"_ui_trail_add_input_fixer", "_ui_trail_add_mapkey_input_fixer",
                                "_ui_trail_add_context_input_fixer"};
    std::string name;
    bool started = false;
    bool playing = false;
    bool ending = false;
    bool failed = false;
    bool line_failed = false; // the step's line was in error
    int ends = 0;             // how often playback has ended
    bool offer_unknown = true;
    std::string narrow_line; // the last line handed to the application
    // A line the application is offered (not a "~" line, or one that failed), until it reads it.
    std::optional<std::string> held;
    std::u16string data_line; // the continuation a reader took as its data
};
Playback play;

} // namespace

// The next line from the line source when one is installed, else from the file.
bool _ui_trail_next_line(std::u16string* line) {
    if (play.line_source != nullptr) {
        const char16_t* next = play.line_source();
        if (next == nullptr) {
            return false;
        }
        *line = next;
        ++play.source_lines;
        return true;
    }
    return tc_read_line(line);
}

namespace {

// The filter bound by the application decides whether bad data stops a line; none lets it go on.
using ErrorFilter = int (*)(void);
ErrorFilter error_filter = nullptr;

// The program binds its filter by name; looked up once. One set by ui_trail_set_error_filter goes first.
bool FilterLetsGoOn() {
    static const ErrorFilter bound = ozm_bound_or_null<ErrorFilter>("_dui_filter_last_error");
    const ErrorFilter filter = error_filter != nullptr ? error_filter : bound;
    return filter == nullptr || filter() != 0;
}

bool RunModeDirectiveAllowed() {
    const char* value = _ui_getenv_hidden(ui_hide("UI_TRAIL_RUN_MODE_DIRECTIVE"));
    return value != nullptr && *value != 0 && *value != '0';
}

} // namespace

void _ui_trail_comment_directive(const std::string& line) {
    const std::string_view text = std::string_view(line).substr(1);
    auto starts = [&](std::string_view word) { return text.compare(0, word.size(), word) == 0; };
    if (starts("single_step_mode")) {
        tc_set_driven(true);
    } else if (starts("breakpoint")) {
        msg_breakpoint();
    } else if (starts("checkmem_chain")) {
        memmgr_check_pools();
    } else if (starts("start_mouse_animation")) {
        mouse_animation_set(1);
    } else if (starts("stop_mouse_animation")) {
        mouse_animation_set(0);
    } else if (starts("run_mode ")) {
        const int mode = std::atoi(line.c_str() + 10);
        if (!RunModeDirectiveAllowed()) {
            _ui_msg_info(UI_MSG_APPLICATION, "Ignoring run mode %d in trail", mode);
        } else {
            _ui_msg_info(UI_MSG_APPLICATION, "Changing run mode in trail to %d", mode);
            run_mode_set(mode);
        }
    } else if (starts("!> trl_debug ")) {
        const std::string_view word = text.substr(std::strlen("!> trl_debug "));
        auto is = [&](std::string_view w) { return word.compare(0, w.size(), w) == 0; };
        if (is("ui_debug_apis_on")) {
            _ui_set_debug_apis(1);
        } else if (is("ui_debug_apis_off")) {
            _ui_set_debug_apis(0);
        } else if (is("ui_debug_functions_on")) {
            _ui_set_debug_functions(1);
        } else if (is("ui_debug_functions_off")) {
            _ui_set_debug_functions(0);
        }
    }
}

namespace {

int AskStatus(int kind);

} // namespace

void _ui_trail_out_of_sync() {
    _ui_krn_global_call_action(UI_TRAIL_OOS_ACTION);
    // The step window may intercept: it pauses the trail.
    AskStatus(1);
    if (!tc_continue()) {
        _ui_trail_end();
    }
}

DBHandle _ui_trail_find_component(const std::string& device_name, const std::string& component_name,
                                  DBHandle* device) {
    // The dialog's component by both names; a dialog written "dlg.2" that is gone (or lacks the
    // component) falls back to the dialog "dlg" (the device names are unique).
    auto in = [&](const DBHandle dialog) {
        if (dialog == DB_NULL_HANDLE) {
            return DB_NULL_HANDLE;
        }
        return device_name == component_name ? dialog : _ui_krn_find_instance(dialog, component_name.c_str());
    };
    *device = _ui_krn_global_device_hash_find(device_name.c_str());
    DBHandle component = in(*device);
    const size_t dot = device_name.find('.');
    if (component == DB_NULL_HANDLE && dot != std::string::npos) {
        const DBHandle base = _ui_krn_global_device_hash_find(device_name.substr(0, dot).c_str());
        if (const DBHandle found = in(base); found != DB_NULL_HANDLE) {
            *device = base;
            component = found;
        }
    }
    return component;
}

namespace {

// A line may act on a component only as a user could: its dialog not blocked by a modal one, the
// component itself available. -1 when the line is in error, else 0.
int CheckAvailable(DBHandle device, DBHandle component, int action, const std::string& device_name,
                   const std::string& component_name, const std::string& word) {
    const bool takes_focus = _ui_krn_take_focus_on_action(component, action, "_ui_parse_action_component_id") != 0;
    if (takes_focus && (_ui_krn_get_class_id(device) & UI_CLASS_ID_MASK) == UI_CLASS_DIALOG) {
        const int input = _ui_dlg_can_get_user_input(device);
        if (input == 2) {
            const DBHandle top = _ui_krn_blocking_dialog();
            const char* blocker = top != DB_NULL_HANDLE ? _ui_krn_component_name(top) : nullptr;
            _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API,
                          "Device: %s, is blocked by device %s. Cannot do action: %s, on component: %s",
                          device_name.c_str(), blocker != nullptr ? blocker : "<INVALID>", word.c_str(),
                          component_name.c_str());
            return -1;
        }
        if (input == 1 && _ui_comp_has_modal_override(component) == 0) {
            _ui_msg_info(UI_MSG_APPLICATION, "Device: %s, is in callback. Cannot do action: %s, on component: %s",
                         device_name.c_str(), word.c_str(), component_name.c_str());
        }
    }
    if (component == device || !takes_focus || _ui_krn_is_available(component, 1) != 0) {
        return 0;
    }
    const bool sensitive_decides = action == UI_SELECT_ACTION || action == UI_ACTIVATE_ACTION ||
                                   action == UI_UPDATE_ACTION || action == UI_FOCUSIN_ACTION;
    const bool insensitive = sensitive_decides && _ui_krn_has_attr(component, uiattr::kSensitive) == 1 &&
                             _ui_attr_retrieve_int(component, uiattr::kSensitive) == 0;
    _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Component: %s is not available %s. Cannot do action: %s",
                  component_name.c_str(), insensitive ? "(insensitive)" : "(invisible)", word.c_str());
    if (!insensitive && _ui_get_invisible_pick_mode() != 0) {
        return 0;
    }
    if (FilterLetsGoOn()) {
        return 0;
    }
    play.failed = true;
    return -1;
}

// The component of an action line, its data read into it: 0 with *out set; -1 the line is in error;
// -2 the reader carried the action out (*out stays none).
int _ui_parse_action_component_id(const char16_t* at, int action, const std::string& device_name,
                    const std::string& component_name, const std::string& word, DBHandle* out) {
    DBHandle device = DB_NULL_HANDLE;
    const DBHandle component = _ui_trail_find_component(device_name, component_name, &device);
    if (component == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file device and component, '%s', '%s'",
                      device_name.c_str(), component_name.c_str());
        return -1;
    }
    const int usable = CheckAvailable(device, component, action, device_name, component_name, word);
    while (*at == u' ' || *at == u'\t') {
        ++at;
    }
    if (usable == -1) {
        // A continued line in error takes its continuation with it.
        if (*at == u'\\') {
            std::u16string rest;
            _ui_trail_next_line(&rest);
        }
        return -1;
    }
    // These classes read an empty cursor (a check button steps its state) or a lone backslash (the
    // value on the next line) themselves; for the others such data is none.
    const int class_id = _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
    const bool own_empty_data = action == UI_ACTIVATE_ACTION &&
                                (class_id == UI_CLASS_CHECK_BUTTON || class_id == UI_CLASS_INPUT_PANEL ||
                                 class_id == UI_CLASS_OPTION_MENU || class_id == UI_CLASS_TEXT_AREA);
    const char16_t* data = own_empty_data || (*at != 0 && *at != u'\\') ? at : nullptr;
    if (_ui_krn_class_trail_bit(_ui_krn_get_class_id(component), action) == 255) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API,
                      "Invalid action type <%s> in trail file for %s <%s> in device <%s>", word.c_str(),
                      _ui_krn_class_name(uintptr_t(_ui_krn_get_class_id(component))), component_name.c_str(),
                      device_name.c_str());
        return -1;
    }
    const int read = _ui_trail_read_class_data(component, action, data);
    if (read == -2) {
        return -2;
    }
    if (read == -1) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file data for, '%s', '%s'",
                      device_name.c_str(), component_name.c_str());
        play.failed = true;
        if (!FilterLetsGoOn()) {
            return -1;
        }
    }
    *out = component;
    return 0;
}

// Reads a command's value as its type writes it; false when the text does not hold one.
bool ReadCommandValue(const char16_t** at, const uiCmdCommand* command, uiCmdValue* value) {
    switch (command->type) {
    case UI_CMD_TYPE_PUSH:
        uicmd_init_value(value, UI_CMD_VAL_NONE);
        return true;
    case UI_CMD_TYPE_TOGGLE:
    case UI_CMD_TYPE_INTEGER_VALUE:
        uicmd_init_value(value, command->type == UI_CMD_TYPE_TOGGLE ? UI_CMD_VAL_BOOL : UI_CMD_VAL_INT);
        return _ui_parser_read_int(at, &value->data.integer) == 1;
    case UI_CMD_TYPE_DOUBLE_VALUE:
        uicmd_init_value(value, UI_CMD_VAL_DOUBLE);
        return _ui_parser_read_double(at, &value->data.number) == 1;
    case UI_CMD_TYPE_BROWSE_SELECT:
    case UI_CMD_TYPE_STRING_VALUE: {
        std::string text;
        uicmd_init_value(value, UI_CMD_VAL_STRING);
        if (_ui_parser_read_str(at, &text) != 1) {
            return false;
        }
        uicmd_set_char_value(value, text.c_str());
        return true;
    }
    case UI_CMD_TYPE_WIDE_STRING_VALUE: {
        std::u16string text;
        uicmd_init_value(value, UI_CMD_VAL_WSTRING);
        if (_ui_parser_read_wstr(at, &text) != 1) {
            return false;
        }
        uicmd_set_wchar_value(value, text.c_str());
        return true;
    }
    case UI_CMD_TYPE_MULTI_SELECT: {
        int32_t count = 0;
        uicmd_init_value(value, UI_CMD_VAL_STRING_ARRAY);
        if (_ui_parser_read_int(at, &count) != 1 || count < 0) {
            return false;
        }
        std::vector<std::string> texts(static_cast<size_t>(count));
        for (std::string& text : texts) {
            if (_ui_parser_read_str(at, &text) != 1) {
                return false;
            }
        }
        char** array = static_cast<char**>(xar_alloc(count, int32_t(sizeof(char*)), 3));
        for (int32_t i = 0; i < count; ++i) {
            array[i] = texts[size_t(i)].data();
        }
        uicmd_set_char_array_value(value, array);
        xar_free(&array);
        return true;
    }
    default:
        return false;
    }
}

int TutorialMode();

// A command line: "Command" (or "CommandHover") then `name` or `name@context` and the value the
// command's type writes. A hover line sets the hover flag at once and leaves nothing to replay.
bool _ui_parse_action_command(const char16_t* at, bool hover, std::string name, std::string context_name, bool has_context,
                      ui_trail_parsed_line* out) {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    if (hooks == nullptr || hooks->execute_action == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file command action type '%s'",
                      hover ? "CommandHover" : "Command");
        return false;
    }
    const size_t sign = has_context ? name.size() : std::string::npos;
    if (has_context) {
        _ui_trail_fix_context(play.fixers, &context_name);
    }
    uiCmdCommand* command = uicmd_cmd_find(name.c_str());
    if (command == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file command action, '%s'", name.c_str());
        return false;
    }
    // A line without a context plays in the default one, as the recorder left it out there.
    void* context = sign == std::string::npos ? _ui_krn_default_context()
                    : hooks->find_context != nullptr ? hooks->find_context(context_name.c_str())
                                                     : nullptr;
    if (sign != std::string::npos && context == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file command action, '%s@%s'",
                      name.c_str(), context_name.c_str());
        return false;
    }
    if (hover) {
        // A hover line carries the hover flag alone; nothing is executed.
        int32_t on = 0;
        if (_ui_parser_read_int(&at, &on) != 1) {
            _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file data for command '%s'",
                          name.c_str());
            return false;
        }
        command->flags = uint8_t(on != 0 ? command->flags | UI_CMD_HOVER : command->flags & ~UI_CMD_HOVER);
        return true;
    }
    if (!ReadCommandValue(&at, command, &out->value)) {
        uicmd_free_value(&out->value);
        uicmd_init_value(&out->value, UI_CMD_VAL_NONE);
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file data for command '%s'",
                      name.c_str());
        return false;
    }
    out->command = command;
    out->context = context;
    out->command_text = sign == std::string::npos ? name : name + "@" + context_name;
    if (_ui_modal_hook_active() != 0) {
        _ui_krn_call_mapkey_notifiers(UI_ACTIVATE_ACTION, out->command_text.c_str());
    }
    // A tutorial shows the command's step on a component linked to it before the command runs.
    if (TutorialMode() != 0 && hooks->replay != nullptr) {
        (void)hooks->replay(command, context, &out->value);
    }
    return true;
}

// Carries out a parsed line: the action on its component, or the command replayed; false when the
// command layer refused it.
bool ExecuteParsed(ui_trail_parsed_line* parsed) {
    if (parsed->component != DB_NULL_HANDLE) {
        _ui_trail_execute_action(parsed->component, parsed->action, nullptr, nullptr, nullptr);
        return true;
    }
    if (parsed->command == nullptr) {
        return true;
    }
    // A played command is an action for no component, which ends a keyboard macro being typed.
    _ui_krn_keyboard_macro_rule(DB_NULL_HANDLE, 0);
    const bool played = _ui_trail_execute_action(DB_NULL_HANDLE, UI_ACTIVATE_ACTION, parsed->context,
                                                 parsed->command, &parsed->value) == 0;
    uicmd_free_value(&parsed->value);
    uicmd_init_value(&parsed->value, UI_CMD_VAL_NONE);
    return played;
}

} // namespace

int _ui_trail_parse_line(const std::u16string& line, ui_trail_parsed_line* out) {
    out->component = DB_NULL_HANDLE;
    out->action = 0;
    out->context = nullptr;
    out->command = nullptr;
    out->command_text.clear();
    uicmd_init_value(&out->value, UI_CMD_VAL_NONE);
    if (line.empty() || line[0] != u'~') {
        return -1;
    }
    const char16_t* at = line.c_str() + 1;
    std::string device_name;
    std::string component_name;
    std::string context_name;
    std::string command_name;
    bool has_context = false;
    int action = -1;
    if (parse_action(&at, &device_name, &component_name, &action, &context_name, &command_name, &has_context) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file line");
        return -1;
    }
    if (!command_name.empty() || action == UI_COMMAND_HOVER_ACTION || action == -1) {
        return _ui_parse_action_command(at, action == UI_COMMAND_HOVER_ACTION, command_name, context_name, has_context, out)
                   ? 0
                   : -1;
    }
    _ui_trail_fix_names(play.fixers, &device_name, &component_name);
    const int parsed =
        _ui_parse_action_component_id(at, action, device_name, component_name, _ui_trail_word_of_action(action), &out->component);
    out->action = out->component != DB_NULL_HANDLE ? action : 0;
    return parsed;
}

namespace {

bool EchoLines() {
    return !(_ui_msg_audience() == UI_MSG_USER && _ui_sysdep_level() > 0);
}

std::string WithExtension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? name + ".txt" : name;
}

int SetInputFile(const char* name) {
    if (name == nullptr || *name == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "NULL filename given for UI_trail_input_file_Attr");
        return -1;
    }
    // Once opened, the input is started for good, also after its trail ended.
    if (play.started) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Cannot modify UI_trail_input_file_Attr because trail input has started");
        return -1;
    }
    const std::string full = WithExtension(name);
    const size_t slash = full.find_last_of('/');
    const size_t dot = full.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (full.size() >= kNameMax || full.find('.', dot + 1) != std::string::npos) {
        return -1;
    }
    play.name = full;
    return 0;
}

int OpenTrail() {
    if (play.name.empty() || !tc_open_input(play.name)) {
        return -1;
    }
    tc_set_comment_hook(_ui_trail_comment_directive);
    tc_set_fallback_hook(_ui_trail_out_of_sync);
    std::u16string next;
    while (tc_peek_line(&next) && !next.empty() && next[0] == _ui_trail_comment_character()) {
        tc_read_line(&next);
    }
    play.playing = true;
    play.started = true;
    play.failed = false;
    return 0;
}

void StopPlayback() {
    tc_close_input();
    play.playing = false;
}

} // namespace

void _ui_trail_test_reset_input() {
    if (play.playing) {
        StopPlayback();
    }
    play.started = false;
}

namespace {

// The step window runs its own loop inside the status hook; meanwhile playback waits and the loops
// take input as without a trail.
bool asking_status = false;

int AskStatus(int kind) {
    if (asking_status) {
        return -1;
    }
    asking_status = true;
    const int status = tc_call_status_hook(kind);
    asking_status = false;
    return status;
}

// The program's answer when it has a playback-state hook, else the playing flag.
bool Playing() {
    return play.state_hook != nullptr ? play.state_hook() != 0 : play.playing;
}

int PlaybackActive() {
    return Playing() && !play.ending && !asking_status ? 1 : 0;
}

int Noninteractive();

} // namespace

int _ui_trail_get_pending_line(char** line) {
    std::u16string wide;
    // Only a running playback hands out lines, unless a driver feeds the trail.
    if (line == nullptr || ((!Playing() || play.ending) && Noninteractive() == 0)) {
        return -1;
    }
    if (play.held) {
        play.narrow_line = *std::exchange(play.held, std::nullopt);
        *line = play.narrow_line.data();
        return 0;
    }
    // From the program's own line source when it installed one, as playback reads.
    if (!_ui_trail_next_line(&wide)) {
        return -1;
    }
    play.narrow_line = btk::u16::narrow(wide);
    *line = play.narrow_line.data();
    return 0;
}

namespace {

// The line reached, also once playback ended on it: a failed line is named after the run stopped.
int LineNumber() {
    return play.line_source != nullptr ? play.source_lines : tc_current_line();
}

} // namespace

int _ui_trail_current_line() {
    return Playing() ? LineNumber() : 0;
}

namespace {

int CommentPrintf(const char* format, va_list arguments) {
    return _ui_trail_vprintf(format, arguments);
}

// Decided once: a hidden switch on a display. Its delay switch paces the desktop; the mouse
// animation it turns on (or a directive did) keeps the answer on.
int TutorialMode() {
    // Only a trail that was opened is played in tutorial mode; the decision waits for it.
    if (!play.started) {
        return 0;
    }
    static const bool decided = [] {
        const char* on = _ui_getenv_hidden(ui_hide("UI_TRAIL_TUTORIAL"));
        const bool use = on != nullptr && *on != 0 && *on != '0' && _ui_get_display_type() == 17;
        _ui_msg_info(UI_MSG_INTERNAL, "%ssing tutorial mode for trail file playback", use ? "U" : "Not u");
        if (use) {
            const char* delay = _ui_getenv_hidden(ui_hide("UI_TRAIL_TUTORIAL_DELAY"));
            const int milliseconds = delay != nullptr ? std::atoi(delay) : 0;
            const DBHandle desktop = _ui_krn_get_desktop();
            if (milliseconds > 0 && desktop != DB_NULL_HANDLE) {
                _ui_attr_modify(desktop, uiattr::kDelay, milliseconds, 0);
            }
            mouse_animation_set(1);
        }
        if (mouse_animation_get() != 0 &&
            (btk_getenv("TEST_TRAINING_MODE_LINE") != nullptr ||
             btk_getenv("TEST_TRAINING_MODE_TIME") != nullptr) &&
            dbg_err_reporting_enabled() != 0) {
            tc_set_driven(true);
        }
        return use;
    }();
    return decided || mouse_animation_get() != 0 ? 1 : 0;
}

} // namespace

// Global operation 6016: an opened trail still playing ends at once.
int _ui_trail_terminate() {
    if (play.started && PlaybackActive() != 0) {
        _ui_msg_info(UI_MSG_APPLICATION, "Trail file processing terminated by application");
        _ui_trail_end();
    }
    return 0;
}

namespace {

// Global operation 6063: one line played at once; -1 when it does not parse.
int PlayGivenLine(const char16_t* text) {
    if (text == nullptr) {
        return -1;
    }
    std::u16string line = text;
    if (line.empty() || line[0] != u'~') {
        line.insert(line.begin(), u'~');
    }
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) {
        line.pop_back();
    }
    ui_trail_parsed_line parsed;
    if (_ui_trail_parse_line(line, &parsed) == -1) {
        return -1;
    }
    return ExecuteParsed(&parsed) ? 0 : -1;
}

} // namespace

// Global attribute 4043: with a playback-state hook the flag is taken as it is and becomes the input
// mode; without, playback is on only when it was asked for and a trail was opened.
int _ui_trail_set_playback_active(bool on) {
    if (play.state_hook != nullptr) {
        play.playing = on;
        tc_set_input_mode(on ? 1 : 0);
        return 0;
    }
    play.playing = on && play.started;
    return 0;
}

namespace {

int GlobalOperation(int code, void* argument) {
    switch (code) {
    case 6002:
        _ui_trail_add_input_fixer(reinterpret_cast<ui_trail_input_fixer>(argument));
        return 0;
    case 6058:
        _ui_trail_add_mapkey_input_fixer(reinterpret_cast<ui_trail_mapkey_fixer>(argument));
        return 0;
    case 6097:
        _ui_trail_add_context_input_fixer(reinterpret_cast<ui_trail_context_fixer>(argument));
        return 0;
    case 6003:
        return _ui_trail_add_output_fixer(reinterpret_cast<ui_trail_input_fixer>(argument));
    case 6059:
        return _ui_trail_add_mapkey_output_fixer(reinterpret_cast<ui_trail_mapkey_fixer>(argument));
    case 6098:
        return _ui_trail_add_context_output_fixer(reinterpret_cast<ui_trail_context_fixer>(argument));
    case 4033:
        _ui_trail_set_cmd_output_switch(argument != nullptr);
        return 0;
    case 4030:
        _ui_trail_set_line_end_marker(int32_t(reinterpret_cast<intptr_t>(argument)));
        return 0;
    case 4029:
        return _ui_trail_set_comment_character(int32_t(reinterpret_cast<intptr_t>(argument)));
    case 6060:
        _ui_trail_set_line_source(reinterpret_cast<ui_trail_line_source>(argument));
        return 0;
    case 6061:
        _ui_trail_set_playback_state_hook(reinterpret_cast<ui_trail_state_hook>(argument));
        return 0;
    case 6016:
        return _ui_trail_terminate();
    case 6063:
        return PlayGivenLine(static_cast<const char16_t*>(argument));
    case 6037:
        tc_set_driven(argument != nullptr);
        return 0;
    case 4043:
        return _ui_trail_set_playback_active(argument != nullptr);
    default:
        return UI_TRAIL_NOT_SERVED;
    }
}

int GlobalInquire(int attribute, int32_t* out) {
    switch (attribute) {
    case 4029:
        *out = _ui_trail_comment_character();
        return 0;
    case 4030:
        *out = _ui_trail_line_end_marker();
        return 0;
    case 4033:
        *out = _ui_trail_cmd_output_switch() ? 1 : 0;
        return 0;
    default:
        return UI_TRAIL_NOT_SERVED;
    }
}

const char* FileName(int output) {
    return output != 0 ? _ui_trail_output_file_name() : play.name.c_str();
}

int RecordCommand(const char* context, const void* command, const void* value, int action, uint32_t source) {
    return _ui_trail_write_command(context, static_cast<const uiCmdCommand*>(command),
                                   static_cast<const uiCmdValue*>(value), action, DBHandle(source));
}

void SetOutputEnabled(int on) {
    _ui_trail_output_modify(on);
}

int CommandOutputOn(uint32_t component) {
    return _ui_trail_cmd_output_enabled(DBHandle(component)) ? 1 : 0;
}

int Noninteractive() {
    constexpr int32_t kRunModeTrailDriven = 1111;
    return tc_is_driven() || run_mode_get() == kRunModeTrailDriven ? 1 : 0;
}

const ui_trail_hooks kHooks = {
    SetInputFile,
    OpenTrail,
    StopPlayback,
    PlaybackActive,
    _ui_trail_get_pending_line,
    LineNumber,
    _ui_trail_set_output_file_name,
    SetOutputEnabled,
    _ui_trail_open_output_stream,
    _ui_trail_recording_on,
    CommentPrintf,
    _ui_trail_write_text_line,
    _ui_trail_write_action_line,
    _ui_trail_register_class_action_list,
    TutorialMode,
    _ui_trail_trace_activity,
    GlobalOperation,
    FileName,
    RecordCommand,
    CommandOutputOn,
    GlobalInquire,
    Noninteractive,
};

} // namespace

void ui_trail_install() {
    _ui_trail_set_hooks(&kHooks);
}

void ui_trail_set_error_filter(int (*filter)(void)) {
    error_filter = filter;
}

bool _ui_trail_failed() {
    return play.failed;
}

void _ui_trail_end() {
    _ui_msg_info(UI_MSG_APPLICATION, "End of trail file");
    play.playing = false;
    ++play.ends;
    tc_close_input();
    tc_call_status_hook(2);
    if (_ui_krn_global_action_exists(UI_TRAIL_END_ACTION) || _ui_sysdep_level() > 0) {
        _ui_krn_global_call_action(UI_TRAIL_END_ACTION);
        _ui_timer_restart_timers();
        // What the trail left waiting is shown now, and the user takes over in the dialog that has
        // the focus, on the component it recorded.
        _ui_flush_redraw_list();
        _ui_krn_flush_output();
        if (const DBHandle device = _ui_get_focus_device(); device != DB_NULL_HANDLE && db_key_is_valid(device)) {
            constexpr int kActivateDialogOp = 2010;
            _ui_krn_do_operation_v(device, kActivateDialogOp);
            if (const DBHandle focus = _ui_device_focus_component(device); focus != DB_NULL_HANDLE) {
                _ui_krn_set_focus(focus);
            }
        }
        return;
    }
    std::fputs("Unable to continue processing input - Exiting.\n", stderr);
    std::fflush(stdout);
    std::exit(play.failed ? 1 : 0);
}

int _ui_trail_ask_status(int kind) {
    return AskStatus(kind);
}

int _ui_trail_run_held(int (*body)(void*), void* data) {
    const bool was = std::exchange(asking_status, true);
    const int result = body(data);
    asking_status = was;
    return result;
}

int _ui_trail_set_offer_unknown(int on) {
    return std::exchange(play.offer_unknown, on != 0) ? 1 : 0;
}

int _ui_trail_line_ready(void) {
    return _ui_trail_comment_character() != u'!' || tc_line_may_proceed() ? 1 : 0;
}

void _ui_trail_begin_wait(void) {
    tc_begin_wait();
}

void _ui_trail_check_continue() {
    if (play.ending) {
        return;
    }
    play.ending = true;
    // The step window's answer: 0 ends playback, 2 stops stepping and lets the trail run on.
    const int status = AskStatus(0);
    if (status == 0) {
        _ui_trail_end();
    } else if (status == 2) {
        tc_set_driven(false);
    }
    play.ending = false;
}

bool _ui_trail_next_command(ui_trail_parsed_line* out) {
    play.line_failed = false;
    for (;;) {
        std::u16string line;
        if (!_ui_trail_next_line(&line)) {
            _ui_trail_end();
            return false;
        }
        // A ghost session's lines stand for what the application did.
        const int ghost = _ui_ghost_replay_trail_line(line.c_str());
        if (ghost == 0) {
            // A replayed ghost line may have ended the run.
            if (Playing() && !play.ending) {
                continue;
            }
            return false;
        }
        if (ghost == -2) {
            return false;
        }
        if (line.empty() || line[0] != u'~') {
            play.held.reset();
            if (_ui_krn_global_action_exists(UI_TRAIL_ACTION)) {
                play.held = btk::u16::narrow(line);
                _ui_krn_global_call_action(UI_TRAIL_ACTION);
                if (_ui_krn_global_action_callable(UI_TRAIL_ACTION) == 0) {
                    _ui_msg_error(UI_MSG_USER, "Invalid trail file command prefix, '%c'",
                                  line.empty() ? ' ' : char(line[0]));
                }
                // What the application queued runs before the next line is read.
                if (_ui_krn_actions_pending() > 0) {
                    return false;
                }
                continue;
            }
            _ui_msg_error(UI_MSG_USER, "Invalid trail file command prefix, '%c'",
                          line.empty() ? ' ' : char(line[0]));
            play.failed = play.line_failed = true;
            continue;
        }
        if (_ui_trail_parse_line(line, out) != -1) {
            if (EchoLines()) {
                // "<line>::  <text>", ending in one new line: put together and written in one piece.
                std::string echo = std::to_string(tc_current_line());
                echo += "::  ";
                echo += _ui_trail_narrow_line(line);
                if (echo.back() != '\n') {
                    echo += '\n';
                }
                std::fwrite(echo.data(), 1, echo.size(), stdout);
            }
            return true;
        }
        play.failed = play.line_failed = true;
        // During a ghost session's playback no handler of the program stands in for a failed line.
        if (play.offer_unknown && _ui_ghost_is_playing() == 0) {
            play.held = btk::u16::narrow(line);
            tc_handle_unknown_line();
        }
        return false;
    }
}

extern "C" int _ui_trail_play_step(void) {
    if (PlaybackActive() == 0) {
        return 0;
    }
    if (!tc_line_may_proceed()) {
        return 1;
    }
    const int ends = play.ends;
    _ui_trail_check_continue();
    if (play.ends != ends) {
        return 0;
    }
    ui_trail_parsed_line parsed;
    if (!_ui_trail_next_command(&parsed)) {
        return play.line_failed ? -1 : play.ends != ends ? 0 : 1;
    }
    if (!ExecuteParsed(&parsed)) {
        play.failed = true;
        return -1;
    }
    return 1;
}

void _ui_trail_set_line_source(ui_trail_line_source source) {
    play.line_source = source;
    play.source_lines = 0;
}

int parse_action(const char16_t** cursor, std::string* device, std::string* component, int* action,
                 std::string* context, std::string* command, bool* has_context) {
    if (cursor == nullptr || *cursor == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL line argument", "parse_action");
        return -1;
    }
    const char16_t* at = *cursor;
    while (*at == u' ') {
        ++at;
    }
    // The word up to the first blank, at most 63 characters, each reduced to 7 bits.
    std::string word;
    while (*at != 0 && *at != u' ' && word.size() < 63) {
        word += char(*at & 0x7F);
        ++at;
    }
    *action = -1;
    *has_context = false;
    if (word.compare(0, 7, "Command") == 0) {
        if (word != "Command" && word != "CommandHover") {
            _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file command action type '%s'",
                          word.c_str());
            return -1;
        }
        std::string name;
        if (_ui_parser_read_str(&at, &name) != 1) {
            return -1;
        }
        const size_t sign = name.find('@');
        *has_context = sign != std::string::npos;
        *context = *has_context ? name.substr(sign + 1) : std::string();
        *command = *has_context ? name.substr(0, sign) : name;
        *action = word == "CommandHover" ? int(UI_COMMAND_HOVER_ACTION) : -1;
        *cursor = at;
        return 0;
    }
    *action = _ui_trail_action_of_word(word);
    if (*action < 0) {
        _ui_msg_error(UI_MSG_APPLICATION | UI_MSG_API, "Invalid trail file action type '%s'", word.c_str());
        return -1;
    }
    if (_ui_parser_read_str(&at, device) != 1 || _ui_parser_read_str(&at, component) != 1) {
        return -1;
    }
    *cursor = at;
    return 0;
}

const char16_t* _ui_trail_line_source_read(const char16_t** cursor) {
    const char16_t* at = *cursor;
    while (at != nullptr && (*at == u' ' || *at == u'\t')) {
        ++at;
    }
    if (at != nullptr && *at != 0) {
        return *cursor;
    }
    if (!_ui_trail_next_line(&play.data_line)) {
        _ui_msg_error(UI_MSG_INTERNAL, "Unexpected end of trail file");
        *cursor = nullptr;
        return nullptr;
    }
    *cursor = play.data_line.c_str();
    return *cursor;
}

int _ui_trail_read_line(ui_trail_value* out, const char16_t** cursor, ui_parser_reader reader) {
    const char16_t* at = *cursor;
    while (at != nullptr && (*at == u' ' || *at == u'\t')) {
        ++at;
    }
    if (at != nullptr && *at != 0) {
        return reader(cursor, out);
    }
    // The value stands alone on the next line; what follows it there is not read.
    std::u16string line;
    if (!_ui_trail_next_line(&line)) {
        _ui_msg_error(UI_MSG_INTERNAL, "Unexpected end of trail file");
        return -1;
    }
    const char16_t* next = line.c_str();
    return reader(&next, out);
}

void _ui_trail_set_playback_state_hook(ui_trail_state_hook hook) {
    play.state_hook = hook;
}

void _ui_trail_set_modal_state_hook(ui_trail_state_hook hook) {
    _ui_set_modal_hook(hook);
}

void _ui_trail_add_input_fixer(ui_trail_input_fixer fixer) {
    _ui_trail_fixers_add_device(&play.fixers, fixer);
}

void _ui_trail_add_mapkey_input_fixer(ui_trail_mapkey_fixer fixer) {
    _ui_trail_fixers_add_mapkey(&play.fixers, fixer);
}

void _ui_trail_add_context_input_fixer(ui_trail_context_fixer fixer) {
    _ui_trail_fixers_add_context(&play.fixers, fixer);
}
