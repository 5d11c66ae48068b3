// Command lines of a recorded trail: the command's name (and context) and its value as the command's
// type writes it, which playback reads back the same way.
#include "ui/events/trail/command_lines.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/name_fixers.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/tokens.h"
#include "ui/events/ghost.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kCaller = "_ui_trail_write_command";

// A value typed in a password field is a secret: it may come from the source or from any field the
// command is linked to, so one such link masks the text.
bool FromPasswordField(const uiCmdCommand* command, DBHandle source) {
    if (source != DB_NULL_HANDLE && _ui_trail_is_password(source)) {
        return true;
    }
    for (const _uiCmdComponent* link = command->components.next; link != nullptr && link != &command->components;
         link = link->next) {
        if (_ui_trail_is_password(link->component)) {
            return true;
        }
    }
    return false;
}

std::u16string Text(const char* text, bool secret) {
    const std::string plain = text != nullptr ? text : "";
    return _ui_parser_write_str(secret ? std::string(plain.size(), '*').c_str() : plain.c_str());
}

// The value type a command of the type writes (Push: none), or -1 for an unknown command type.
int ValueTypeOf(const uiCmdCommand* command) {
    switch (command->type) {
    case UI_CMD_TYPE_PUSH:
        return UI_CMD_VAL_NONE;
    case UI_CMD_TYPE_TOGGLE:
    case UI_CMD_TYPE_INTEGER_VALUE:
        return UI_CMD_VAL_INT;
    case UI_CMD_TYPE_DOUBLE_VALUE:
        return UI_CMD_VAL_DOUBLE;
    case UI_CMD_TYPE_BROWSE_SELECT:
    case UI_CMD_TYPE_STRING_VALUE:
        return UI_CMD_VAL_STRING;
    case UI_CMD_TYPE_WIDE_STRING_VALUE:
        return UI_CMD_VAL_WSTRING;
    case UI_CMD_TYPE_MULTI_SELECT:
        return UI_CMD_VAL_STRING_ARRAY;
    default:
        return -1;
    }
}

// The value's text, or false when the value is not of the type.
bool ValueText(int value_type, const uiCmdValue& value, bool secret, std::u16string* out) {
    const bool integer = value.type == UI_CMD_VAL_INT || value.type == UI_CMD_VAL_BOOL;
    if (value_type == UI_CMD_VAL_INT ? !integer : value.type != uint32_t(value_type)) {
        return false;
    }
    switch (value_type) {
    case UI_CMD_VAL_INT:
        *out = _ui_parser_write_int(value.data.integer);
        return true;
    case UI_CMD_VAL_DOUBLE:
        *out = _ui_parser_write_double(&value.data.number);
        return true;
    case UI_CMD_VAL_STRING:
        *out = Text(value.data.text, secret);
        return true;
    case UI_CMD_VAL_WSTRING: {
        std::u16string text = value.data.wide != nullptr ? value.data.wide : u"";
        if (secret) {
            text.assign(text.size(), u'*');
        }
        *out = _ui_parser_write_wstr(text);
        return true;
    }
    case UI_CMD_VAL_STRING_ARRAY: {
        const int count = value.data.texts != nullptr ? xar_count(&value.data.texts) : 0;
        *out = _ui_parser_write_int(count);
        for (int i = 0; i < count; ++i) {
            *out += Text(value.data.texts[i], secret);
        }
        return true;
    }
    default:
        return false;
    }
}

void EmitValues(std::u16string values) {
    if (!values.empty()) {
        _ui_trail_mapkey_concat(values, 0);
        _ui_trail_emit(values);
    }
}

} // namespace

namespace {

// Read once; "FALSE" in any case turns command lines off. The program's setting replaces it.
bool& CommandSwitch() {
    static bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_TRAIL_COMMAND_OUTPUT"));
        return value == nullptr || strcasecmp(value, "FALSE") != 0;
    }();
    return on;
}

} // namespace

void _ui_trail_set_cmd_output_switch(bool on) {
    CommandSwitch() = on;
}

bool _ui_trail_cmd_output_switch() {
    return CommandSwitch();
}

bool _ui_trail_cmd_output_enabled(DBHandle component) {
    // A ghost session records what the components did, not the commands they ran.
    if (!CommandSwitch() || _ui_trail_recording_on() == 0 || _ui_ghost_is_recording() != 0) {
        return false;
    }
    // The component's own value decides when it has one.
    int32_t own = 1;
    return component == DB_NULL_HANDLE || _ui_krn_has_attr(component, uiattr::kCmdTrailOutput) != 1 ||
           _ui_attr_retrieve(component, uiattr::kCmdTrailOutput, &own) < 0 || own != 0;
}

int _ui_trail_write_command(const char* context, const uiCmdCommand* command, const uiCmdValue* value,
                            int action, DBHandle source) {
    if (_ui_trail_recording_on() == 0) {
        return 0;
    }
    if (context != nullptr && *context == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s context id or name is NULL", kCaller);
        return -1;
    }
    if (command == nullptr || command->name == nullptr || *command->name == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s command id or name is NULL", kCaller);
        return -1;
    }
    if (action < 0 || action > UI_COMMAND_HOVER_ACTION) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s command action %d is invalid", kCaller, action);
        return -1;
    }
    const bool hover = action == UI_COMMAND_HOVER_ACTION;
    std::string name = command->name;
    if (context != nullptr) {
        std::string fixed = context;
        _ui_trail_fix_context(_ui_trail_output_fixers(), &fixed);
        name = name + "@" + fixed;
    }
    // Tags the program set on the command go in front of its line as sync lines.
    _ui_trail_record_tag_list(command->attributes);
    std::u16string line = hover ? u"~ CommandHover" : u"~ Command";
    line += _ui_parser_write_str(name.c_str());
    line += u' ';
    _ui_trail_mapkey_concat(line, 1);
    _ui_trail_emit(line);
    // A value that does not fit is left out; the line still ends.
    const int written = _uicmd_trail_write_values(command, action, value, source);
    _ui_trail_end_line();
    _ui_krn_global_call_action(UI_TRAIL_WRITTEN_ACTION);
    tc_flush_output();
    return written;
}

int _uicmd_trail_write_values(const uiCmdCommand* command, int action, const uiCmdValue* value, DBHandle source) {
    if (command == nullptr) {
        return -1;
    }
    if (action == UI_COMMAND_HOVER_ACTION) {
        EmitValues(_ui_parser_write_int((command->flags & UI_CMD_HOVER) != 0 ? 1 : 0));
        return 0;
    }
    if (value == nullptr) {
        return 0;
    }
    const int value_type = ValueTypeOf(command);
    if (value_type == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Unknown command value type, %d for cmd '%s'", kCaller, command->type,
                      command->name);
        return -1;
    }
    return _uicmd_trail_write_value(command, value_type, value, source);
}

int _uicmd_trail_write_value(const uiCmdCommand* command, int value_type, const uiCmdValue* value, DBHandle source) {
    if (command == nullptr || value == nullptr || value_type == UI_CMD_VAL_NONE) {
        return 0;
    }
    std::u16string values;
    if (!ValueText(value_type, *value, FromPasswordField(command, source), &values)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - conflicting cmd and value type for cmd '%s'\n", kCaller,
                      command->name);
        return -1;
    }
    EmitValues(values);
    return 0;
}
