// Walks over palettes, the palettes of a context and its super contexts, and a palette's commands.
#include "ui/events/commands/commands.h"
#include "ui/events/commands/detail/records.h"
#include "ui/kernel/msg/msg.h"

#include <vector>

namespace {

// One palette visited; false when the walk stops.
bool Visit(uiCmdPaletteId palette, uicmd_palette_visit_fn visit, void* user, int* last) {
    *last = visit(palette, user);
    if (*last == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error calling enumeration function", "_uicmd_palette_enum");
    }
    return *last != 0;
}

bool WalkContext(const uiCmdContext* context, uicmd_palette_visit_fn visit, void* user, int* last,
                 std::vector<const uiCmdContext*>* seen) {
    for (const uiCmdContext* done : *seen) {
        if (done == context) {
            return true;
        }
    }
    seen->push_back(context);
    for (uiCmdPaletteId palette : context->palettes) {
        if (!Visit(palette, visit, user, last)) {
            return false;
        }
    }
    for (const uiCmdContext* super : context->supers) {
        if (!WalkContext(super, visit, user, last, seen)) {
            return false;
        }
    }
    return true;
}

} // namespace

uiCmdContext* _uicmd_get_update_context() {
    const uiCmdPaletteId palette = _uicmd_get_update_palette();
    return palette != 0 ? _uicmd_palette_get_context(palette) : nullptr;
}

int _uicmd_palette_enum(uicmd_palette_visit_fn visit, void* user) {
    int last = 0;
    const int count = _uicmd_palette_count();
    for (int i = 0; i < count; ++i) {
        if (!Visit(_uicmd_palette_at(i), visit, user, &last)) {
            break;
        }
    }
    return last == -1 ? -1 : 0;
}

int _uicmd_context_enum_palettes(uiCmdContext* context, uicmd_palette_visit_fn visit, void* user) {
    if (context == nullptr) {
        return _uicmd_palette_enum(visit, user);
    }
    int last = 0;
    // A context met again through two supers is walked once.
    std::vector<const uiCmdContext*> seen;
    WalkContext(context, visit, user, &last, &seen);
    return last == -1 ? -1 : 0;
}

int _uicmd_palette_enum_commands(uiCmdPaletteId palette, uicmd_command_visit_fn visit, void* user) {
    static const char* const kName = "_uicmd_palette_enum_commands";
    uiCmdCommand* const* commands = nullptr;
    const int count = _uicmd_palette_commands(palette, &commands);
    if (count < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: palette is NULL", kName);
        return -1;
    }
    if (count == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: no commands found in palette \"%s\"", kName,
                     _uicmd_palette_name(palette));
        return 0;
    }
    // The callback may change the palette: the walk keeps its own list.
    const std::vector<uiCmdCommand*> list(commands, commands + count);
    uicmd_palette_user data{user, palette};
    int last = 1;
    for (uiCmdCommand* command : list) {
        last = visit(command, &data);
        if (last == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error calling function for list item", "_uicmd_list_enum");
            return -1;
        }
        if (last == 0) {
            return 0;
        }
    }
    return last == 1 ? 0 : last;
}
