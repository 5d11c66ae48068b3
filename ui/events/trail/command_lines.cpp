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

// The value's text after the command name, or false with the report when the value does not fit.
bool ValueText(const uiCmdCommand* command, const uiCmdValue& value, bool secret, std::u16string* out) {
    auto conflicting = [&] {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - conflicting cmd and value type for cmd '%s'\n", kCaller,
                      command->name);
        return false;
    };
    switch (command->type) {
    case UI_CMD_TYPE_PUSH:
        return true;
    case UI_CMD_TYPE_TOGGLE:
    case UI_CMD_TYPE_INTEGER_VALUE:
        if (value.type != UI_CMD_VAL_INT && value.type != UI_CMD_VAL_BOOL) {
            return conflicting();
        }
        *out += _ui_parser_write_int(value.data.integer);
        return true;
    case UI_CMD_TYPE_DOUBLE_VALUE:
        if (value.type != UI_CMD_VAL_DOUBLE) {
            return conflicting();
        }
        *out += _ui_parser_write_double(&value.data.number);
        return true;
    case UI_CMD_TYPE_BROWSE_SELECT:
    case UI_CMD_TYPE_STRING_VALUE:
        if (value.type != UI_CMD_VAL_STRING) {
            return conflicting();
        }
        *out += Text(value.data.text, secret);
        return true;
    case UI_CMD_TYPE_WIDE_STRING_VALUE: {
        if (value.type != UI_CMD_VAL_WSTRING) {
            return conflicting();
        }
        std::u16string text = value.data.wide != nullptr ? value.data.wide : u"";
        if (secret) {
            text.assign(text.size(), u'*');
        }
        *out += _ui_parser_write_wstr(text);
        return true;
    }
    case UI_CMD_TYPE_MULTI_SELECT: {
        if (value.type != UI_CMD_VAL_STRING_ARRAY) {
            return conflicting();
        }
        const int count = value.data.texts != nullptr ? xar_count(&value.data.texts) : 0;
        *out += _ui_parser_write_int(count);
        for (int i = 0; i < count; ++i) {
            *out += Text(value.data.texts[i], secret);
        }
        return true;
    }
    default:
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Unknown command value type, %d for cmd '%s'", kCaller, command->type,
                      command->name);
        return false;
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
    int32_t own = 1;
    return component == DB_NULL_HANDLE || _ui_krn_has_attr(component, uiattr::kCmdTrailOutput) != 1 ||
           (_ui_attr_retrieve(component, uiattr::kCmdTrailOutput, &own) >= 0 && own != 0);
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
    std::u16string values;
    bool written = true;
    if (hover) {
        values = _ui_parser_write_int((command->flags & UI_CMD_HOVER) != 0 ? 1 : 0);
    } else if (value != nullptr) {
        written = ValueText(command, *value, FromPasswordField(command, source), &values);
    }
    // A value that does not fit is left out; the line still ends.
    _ui_trail_mapkey_concat(line, 1);
    _ui_trail_emit(line);
    if (written && !values.empty()) {
        _ui_trail_mapkey_concat(values, 0);
        _ui_trail_emit(values);
    }
    _ui_trail_end_line();
    _ui_krn_global_call_action(UI_TRAIL_WRITTEN_ACTION);
    tc_flush_output();
    return written ? 0 : -1;
}
