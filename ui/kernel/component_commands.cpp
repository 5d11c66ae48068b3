// The commands of components: resolving command names into commands, the component's links to them,
// its palette, and the lookups over the seven command attributes.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/detail/command_rows.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <cstring>
#include <string>

namespace {

constexpr int kItemInquireOp = 2202;
constexpr int kSelectAction = 3;
// Given to a found command of unset priority when its component has no resource dialog with a
// palette; with one, the command gets 0 instead.
constexpr int kUnresolvedPriority = 3;

// Rows searched from the last to the first.
const ui_krn_command_row* RowOfAction(int action) {
    // If two rows shared an action, the later one would win. An action in no row gives null, which
    // callers must test before they read the row.
    for (int i = int(std::size(kUiCommandRows)) - 1; i >= 0; --i) {
        if (kUiCommandRows[i].action == action) {
            return &kUiCommandRows[i];
        }
    }
    return nullptr;
}

// Whether the component holds the command attribute, with its command, in one read.
bool HoldsCommand(DBHandle component, int attribute, uiCmdCommand** command) {
    // True means that the attribute exists and could be read, not that a command is there: the
    // attribute may hold null. Callers that need the difference use the return value; on false the
    // command is null as well.
    void* held = nullptr;
    if (_ui_krn_has_attr(component, attribute) != 1 || _ui_attr_retrieve(component, attribute, &held) < 0) {
        *command = nullptr;
        return false;
    }
    *command = static_cast<uiCmdCommand*>(held);
    return true;
}

// Folds "no such attribute" and "attribute holding null" into one null answer, so a caller to whom
// the two differ has to test for the attribute itself.
uiCmdCommand* HeldCommand(DBHandle component, int attribute) {
    uiCmdCommand* command = nullptr;
    HoldsCommand(component, attribute, &command);
    return command;
}

// Asks the component for the activate command of the first selected name only; further selected
// names are ignored. Null when the component has no item commands, nothing is selected or the item
// operation fails.
uiCmdCommand* FirstSelectedItemCommand(DBHandle component) {
    char** names = nullptr;
    if (_ui_krn_has_attr(component, uiattr::k_ItemActivateCommandID) != 1 ||
        _ui_attr_retrieve(component, uiattr::k_SelectedNames, &names) < 1 || names == nullptr) {
        return nullptr;
    }
    // Starts as null so that an operation which succeeds without writing through the pointer still
    // gives no command. The argument words are the item name, then an attribute with its out
    // pointer, ended by 0.
    void* command = nullptr;
    const intptr_t words[] = {reinterpret_cast<intptr_t>(names[0]), uiattr::k_ActivateCommandID,
                              reinterpret_cast<intptr_t>(&command), 0};
    ui_krn_args arguments(words);
    return _ui_krn_do_operation_args(component, kItemInquireOp, &arguments) == -1
               ? nullptr
               : static_cast<uiCmdCommand*>(command);
}

// Palettes are stored as the word of a Void value.
uiCmdPaletteId StoredPalette(DBHandle component) {
    // The word is the handle itself, not an address to follow; a null pointer reads as palette 0,
    // which means none.
    return uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(component, uiattr::k_PaletteID)));
}

// The palette of a component: its own, else its device's, else the default one, which it then keeps.
uiCmdPaletteId PaletteOf(DBHandle component) {
    uiCmdPaletteId palette = StoredPalette(component);
    if (palette != 0) {
        return palette;
    }
    // A component without a device and one whose device has no palette end alike, with the default
    // palette.
    const DBHandle device = _ui_krn_get_device_value(component);
    palette = device != DB_NULL_HANDLE ? StoredPalette(device) : 0;
    if (palette == 0) {
        palette = _uicmd_default_palette();
    }
    // Storing the choice makes it stick. If the device has palette 5, the component stores 5, and
    // a later change of the device to 7 no longer reaches it here, because the next call returns
    // at the first test.
    _ui_attr_modify(component, uiattr::k_PaletteID, intptr_t(palette), 0);
    return palette;
}

// The priority of a found command that nobody set: resource dialogs with a palette rank first.
int32_t FoundPriority(DBHandle component) {
    const DBHandle dialog = _ui_krn_get_resource_dialog(component);
    return dialog != DB_NULL_HANDLE && StoredPalette(dialog) != 0 ? 0 : kUnresolvedPriority;
}

// A dialog that names no palette is a success and stays unchanged. A named palette is only looked
// up, not created, so it must exist before the dialog is resolved.
int ResolveDialogPalette(DBHandle dialog) {
    const char* name = _ui_krn_has_attr(dialog, uiattr::kPalette) == 1
                           ? static_cast<const char*>(_ui_attr_retrieve_ptr(dialog, uiattr::kPalette))
                           : nullptr;
    if (name == nullptr || name[0] == '\0') {
        return 0;
    }
    const uiCmdPaletteId palette = _uicmd_palette_find(name);
    if (palette == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Failed to find palette '%s' on component: %s, attribute: %s", name,
                      _ui_msg_component_path(dialog), _ui_attr_name_text(dialog, uiattr::kPalette));
        return -1;
    }
    return _ui_attr_modify(dialog, uiattr::k_PaletteID, intptr_t(palette), 0);
}

// Returns -1 so that callers can report and fail in one statement. The format must match the item:
// with one it takes text, number, text, text, number; without one it takes text, number, text,
// number.
int RegisterFailure(const char* format, DBHandle component, void* command, int action, const char* item) {
    const std::string path = _ui_msg_component_path(component);
    // Keeps the low 31 bits of the pointer, so that %d prints a number that is not negative:
    // 0x9ABCDEF0 becomes 0x1ABCDEF0. It helps to match up messages but is not the full address.
    const int id = int(uintptr_t(command) & 0x7FFFFFFF);
    if (item != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, format, "_ui_krn_register_command", id, item, path.c_str(), action);
    } else {
        _ui_msg_error(UI_MSG_INTERNAL, format, "_ui_krn_register_command", id, path.c_str(), action);
    }
    return -1;
}

} // namespace

int _ui_krn_command_attr_action(int attribute) {
    for (int i = int(std::size(kUiCommandRows)) - 1; i >= 0; --i) {
        if (kUiCommandRows[i].id_attribute == attribute) {
            return kUiCommandRows[i].action;
        }
    }
    return 0;
}

uiCmdCommand* _ui_krn_comp_command(DBHandle component, int action) {
    const ui_krn_command_row* row = RowOfAction(action);
    uiCmdCommand* command = nullptr;
    if (row == nullptr || !HoldsCommand(component, row->id_attribute, &command)) {
        return nullptr;
    }
    // The fallback needs the select row's ID attribute to be present but null; a component without
    // that attribute has already returned null. With "a" and "b" selected, the answer is the
    // command of item "a".
    if (command == nullptr && action == kSelectAction) {
        command = FirstSelectedItemCommand(component);
    }
    return command;
}

int _ui_krn_comp_has_any_command(DBHandle component) {
    for (int i = int(std::size(kUiCommandRows)) - 1; i >= 0; --i) {
        if (HeldCommand(component, kUiCommandRows[i].id_attribute) != nullptr) {
            return 1;
        }
    }
    return 0;
}

int _ui_krn_comp_has_command(DBHandle component, int action) {
    const ui_krn_command_row* row = RowOfAction(action);
    return row != nullptr && _ui_krn_has_attr(component, row->id_attribute) == 1
               ? _ui_krn_comp_has_any_command(component)
               : 0;
}

int _ui_krn_comp_command_action(DBHandle component, uiCmdCommand* command) {
    // Runs forward, unlike the other lookups, so a command held in two rows gives the action of
    // the earlier one. The attribute test matters for a null command: without it, a row the
    // component lacks would read as null and match.
    for (const ui_krn_command_row& row : kUiCommandRows) {
        if (_ui_krn_has_attr(component, row.id_attribute) == 1 &&
            HeldCommand(component, row.id_attribute) == command) {
            return row.action;
        }
    }
    return 0;
}

int _ui_krn_resolve_commands(DBHandle instance) {
    if (_ui_krn_get_class_id(instance) == UI_CLASS_DIALOG) {
        return ResolveDialogPalette(instance);
    }
    int status = 0;
    for (const ui_krn_command_row& row : kUiCommandRows) {
        const char* name = _ui_krn_has_attr(instance, row.name_attribute) == 1
                               ? static_cast<const char*>(_ui_attr_retrieve_ptr(instance, row.name_attribute))
                               : nullptr;
        if (name == nullptr || name[0] == '\0') {
            continue;
        }
        uiCmdCommand* command = _uicmd_command_find(name);
        const bool found = command != nullptr;
        if (!found) {
            // The placeholder lets a component name a command before it is defined: the ID
            // attribute gets a valid record and the row counts as resolved.
            command = _uicmd_command_alloc_holder(name);
            // A placeholder is never accessible, so the control it drives disappears: say why.
            if (command != nullptr) {
                _ui_msg_info(UI_MSG_APPLICATION, "Command '%s' of component %s is not defined", name,
                             _ui_msg_component_path(instance));
            }
        }
        if (command == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Failed to find command '%s' on component: %s, attribute: %s",
                          name, _ui_msg_component_path(instance),
                          _ui_attr_name_text(instance, row.name_attribute));
            status = -1;
        }
        // After a failure the rest are still looked up but no longer stored.
        if (command == nullptr || status == -1) {
            // The failure lasts for the whole call. If the second of three names fails, the first
            // stays stored, the second and third are not, and the result is -1; a placeholder made
            // for the third remains.
            continue;
        }
        _ui_attr_modify(instance, row.id_attribute, reinterpret_cast<intptr_t>(command), 0);
        if (_ui_krn_has_attr(instance, uiattr::kModalOverride) == 1) {
            _ui_attr_modify(instance, uiattr::kModalOverride, 3, 0);
        }
        // The first component to resolve a found command settles its priority. Once that is 0 or 3
        // it no longer equals the unset value 999, so later components leave it alone. A
        // placeholder made just above is skipped.
        if (found && uicmd_cmd_get_priority(command) == UI_CMD_PRIORITY_UNSET) {
            uicmd_cmd_set_priority(command, FoundPriority(instance));
        }
    }
    return status;
}

int _ui_krn_register_command(DBHandle component, void* command, int action) {
    auto* record = static_cast<uiCmdCommand*>(command);
    // Injection comes before the link is made, so on a first registration it finds no link and
    // stops after setting the stored values. If the link step then fails, the command stays in the
    // palette.
    if (_ui_krn_inject_command(component, command, action) != 0 ||
        _uicmd_cmd_register_action(record, component, action) != 0) {
        return RegisterFailure("%s - Failed to register cmd '%d' on component '%s' for action %d", component,
                               command, action, nullptr);
    }
    return 0;
}

namespace {

// Visitor for the walk over a component's commands. Without a command layer, or without its update
// hook, it reports success, so the kernel can work alone.
int UpdateOneCommand(DBHandle component, void* command, int action, void*) {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    return hooks != nullptr && hooks->one_component_update != nullptr
               ? hooks->one_component_update(component, static_cast<uiCmdCommand*>(command), action)
               : 0;
}

} // namespace

int _ui_krn_update_component_commands(DBHandle component) {
    const int class_id = _ui_krn_get_class_id(component);
    // A component whose class cannot be told (a negative id) is passed over like a virtual one,
    // without a report.
    if (class_id < 0 || (class_id & UI_CLASS_VIRTUAL) != 0) {
        return 0;
    }
    if (_ui_krn_each_command(component, UpdateOneCommand, nullptr) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error updating commands for component <%s>",
                      "_ui_krn_update_component_commands", _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

int _ui_krn_update_component_commands_alone(DBHandle component) {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    // All three hooks are needed to set the outer update aside and bring it back; if one is
    // missing, the update runs plainly.
    if (hooks == nullptr || hooks->get_update_palette == nullptr || hooks->set_update_palette == nullptr ||
        hooks->end_component_update == nullptr) {
        return _ui_krn_update_component_commands(component);
    }
    const uiCmdPaletteId saved = hooks->get_update_palette();
    hooks->set_update_palette(0);
    const int status = _ui_krn_update_component_commands(component);
    // The close comes before the restore, so that it applies to the palette this update opened and
    // not to the outer one. Both steps also run when the update failed, and its status is returned
    // afterwards.
    hooks->end_component_update();
    hooks->set_update_palette(saved);
    return status;
}

namespace {

// The component and every key below it, until one update fails.
bool UpdateSubtree(DBHandle key) {
    // A parent is updated before its children, depth first. If the second of three children fails,
    // its own subtree and the third child are not visited, and false passes up through every
    // level.
    if (_ui_krn_update_component_commands(key) == -1) {
        return false;
    }
    // The count is read again on each pass, because an update may change the keys below.
    for (int i = 0; i < db_num_subkeys(key); ++i) {
        if (!UpdateSubtree(db_subkey_by_index(key, i))) {
            return false;
        }
    }
    return true;
}

} // namespace

int _ui_krn_update_commands_in_tree(DBHandle component) {
    if (db_num_subkeys(component) == 0) {
        return _ui_krn_update_component_commands(component);
    }
    // The outcome is dropped on purpose of the contract: a failure below was already reported for
    // the component concerned, and the caller gets 0.
    UpdateSubtree(component);
    return 0;
}

int _ui_krn_register_item_command(DBHandle component, const char* item, void* command, int action) {
    auto* record = static_cast<uiCmdCommand*>(command);
    // Injection is not told of the item: palette membership and attribute values concern the whole
    // component, and the item name goes into the link alone.
    if (_ui_krn_inject_command(component, command, action) != 0 ||
        _uicmd_cmd_register_item_action(record, component, item, action) != 0) {
        return RegisterFailure(
            "%s - Failed to register cmd '%d' on item '%s' in component '%s' for action %d", component,
            command, action, item);
    }
    return 0;
}

int _ui_krn_unregister_command(DBHandle component, void* command, int action) {
    // Removes links only. The command remains in the component's palette, and the component's ID
    // attribute is not cleared here.
    if (_uicmd_cmd_unregister_action(static_cast<uiCmdCommand*>(command), component, action) != 0) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to unregister cmd '%d' on component '%s' for action %d",
                      "_ui_krn_unregister_command", int(uintptr_t(command) & 0x7FFFFFFF), path.c_str(),
                      action);
        return -1;
    }
    return 0;
}

int _ui_krn_inject_command(DBHandle component, void* command, int action) {
    auto* record = static_cast<uiCmdCommand*>(command);
    // This may write the default or device palette onto the component, and it has to come first,
    // since the values set below are those stored for the component's palette.
    const uiCmdPaletteId palette = PaletteOf(component);
    if (_uicmd_palette_add_command(palette, record) != 0) {
        return -1;
    }
    // A component that cannot take the values was reported; it stays linked all the same.
    _uicmd_command_set_component_values(record, component);
    // Without a link for this action the work ends here with success. The steps below serve a
    // component that was linked earlier and is injected again.
    if (_uicmd_command_find_link(record, component, action) == nullptr) {
        return 0;
    }
    // Switching an inactive palette on and off changes its active flag, which marks a palette with
    // flag 0x04 for update; an active palette is left as it is.
    _uicmd_palette_touch(palette);
    const int result = _uicmd_modify_comp_from_palette(record, palette, component);
    // Linked while its command runs: the component gets the pre-action step the components linked
    // before the run had.
    void* running = nullptr;
    void* running_palette = nullptr;
    void* running_context = nullptr;
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    // Contexts are compared, not palettes: if the command runs from palette 3 and this component
    // uses palette 5, the step is still due when both have the same context. The result returned
    // stays that of the palette copy.
    if (palette != 0 && hooks != nullptr && hooks->palette_context != nullptr &&
        _ui_krn_current_action(nullptr, nullptr, &running, &running_palette, &running_context, nullptr) ==
            0 &&
        running == record &&
        hooks->palette_context(uiCmdPaletteId(reinterpret_cast<uintptr_t>(running_palette))) ==
            hooks->palette_context(palette)) {
        _ui_krn_pre_action(component, action);
    }
    return result;
}
