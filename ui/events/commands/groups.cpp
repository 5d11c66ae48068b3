// Command groups: their members, the attributes they share with them and the priority they take from
// the first member that is available.
#include "ui/events/commands/commands.h"
#include "ui/events/commands/detail/records.h"
#include "ui/kernel/msg/msg.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <vector>

std::vector<uiCmdCommand*> uicmd_ordered_members(const uiCmdCommandDef* def) {
    std::vector<uiCmdCommand*> members = def->members;
    if (def->order != nullptr && !members.empty()) {
        std::vector<uiCmdCommand*> ordered(members.size(), nullptr);
        def->order(members.data(), int(members.size()), ordered.data());
        members.assign(ordered.begin(), ordered.end());
    }
    return members;
}

namespace {

bool IsGroup(const uiCmdCommand* command) {
    return command->definition != nullptr && command->definition->is_group;
}

} // namespace

int32_t _uicmd_command_get_priority(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                                    int recompute) {
    if (recompute == 0 || !IsGroup(command)) {
        return command->priority;
    }
    const uiCmdCommandDef* def = command->definition;
    if (def->order != nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "function '%s' called to order group command '%s'", def->order_name.c_str(),
                     command->name);
    }
    for (uiCmdCommand* member : uicmd_ordered_members(def)) {
        if (member == nullptr ||
            _uicmd_command_is_accessible(member, palette, context, 0, 1, 2, 1) != ACCESS_AVAILABLE) {
            continue;
        }
        if (member->priority != UI_CMD_PRIORITY_UNSET) {
            _uicmd_command_set_priority(command, member->priority);
        }
        break;
    }
    return command->priority;
}

int _uicmd_command_group_cmd_inquire(uiCmdCommand* group, uiCmdCommand*** members, int* count) {
    static const char* const kName = "_uicmd_command_group_cmd_inquire";
    if (group == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Command group is NULL", kName);
        return -1;
    }
    if (!IsGroup(group)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: This not command group", kName);
        return -1;
    }
    if (members == nullptr || count == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Output arguments is NULL", kName);
        return -1;
    }
    const std::vector<uiCmdCommand*>& list = group->definition->members;
    *count = int(list.size());
    *members = static_cast<uiCmdCommand**>(getmem(int32_t(sizeof(uiCmdCommand*) * (list.size() + 1))));
    for (size_t i = 0; i < list.size(); ++i) {
        (*members)[i] = list[i];
    }
    return 0;
}

int _uicmd_command_group_is_shared_attrs(uiCmdCommand* group, uiCmdCommand* member) {
    if (group == nullptr || member == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Invalid NULL command id", "_uicmd_command_group_is_shared_attrs");
        return 0;
    }
    if (!IsGroup(group)) {
        return 1;
    }
    for (int attribute : group->definition->shared) {
        if (uicmd_default_attr_stored(member, nullptr, attribute) != 1) {
            return 0;
        }
    }
    return 1;
}
