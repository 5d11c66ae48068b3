// Command execution with its palette and command hooks, groups, the update of linked components and
// the replay of a trail's command line.
#include "ui/events/commands/detail/records.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The action a command's hover runs under.
constexpr int kCommandHoverAction = 136;

// The null test comes first, so db_key_is_valid is not asked about DB_NULL_HANDLE. Passing this
// test says nothing about class or visibility; callers check those themselves.
bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key);
}

// Returns 0 both for a component without the attribute and for one whose attribute holds 0, so
// callers treat 0 as "no palette of its own". The id is kept in a pointer attribute, hence the
// cast through uintptr_t.
uiCmdPaletteId ComponentPalette(DBHandle component) {
    if (_ui_krn_has_attr(component, uiattr::k_PaletteID) != 1) {
        return 0;
    }
    return uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(component, uiattr::k_PaletteID)));
}

// The palette a component's commands run in: its own, else the default one.
uiCmdPaletteId ActingPalette(DBHandle component) {
    // Unlike ComponentPalette, this falls back to the default palette, so a component without a
    // palette is judged by the default palette's context in ReplayTargetIn.
    const uiCmdPaletteId palette = ComponentPalette(component);
    return palette != 0 ? palette : _uicmd_default_palette();
}

// A link belongs to the palette's context: the same palette when it has none, else any palette of it.
bool InContext(_uiCmdComponent* link, uiCmdPaletteId palette) {
    // Palette 0 accepts every link and returns before the link's palette is filled in, so after
    // such a walk link->palette may still be 0.
    if (palette == 0) {
        return true;
    }
    // The link's palette is looked up on first need and then kept in the link.
    // _uicmd_command_update relies on this: it compares first->palette after a walk that went
    // through here.
    if (link->palette == 0) {
        link->palette = ComponentPalette(link->component);
    }
    // Example: palettes 1 and 2 share a context, so a link of palette 2 matches when 1 is asked
    // for. If palette 1 has no context, only links whose palette is 1 match.
    const uiCmdContext* context = _uicmd_palette_get_context(palette);
    return context == nullptr ? link->palette == palette
                              : _uicmd_palette_get_context(link->palette) == context;
}

// Command pre and post functions: 1 when all ran, 0 when one returned 0, -1 when a host function
// could not be called.
int RunCommandList(uiCmdCommand* command, const std::vector<uiCmdFuncNode>& list, bool post) {
    static const char* const kName = "_uicmd_cmd_execute";
    for (const uiCmdFuncNode& node : list) {
        int go = 0;
        // A node with host 0 holds a plain function pointer, called directly with its user data.
        // Any other node goes through the host's call function, looked up by name, which gets the
        // host and its data instead of a user pointer.
        if (node.host == 0) {
            go = reinterpret_cast<uicmd_command_hook_fn>(node.function)(command, node.user);
        } else if (auto call = reinterpret_cast<uicmd_tk_app_call_fn>(uicmd_host_function(kTkAppCallName))) {
            go = call(node.host, node.host_data, command);
        } else {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - No OzmToolkit app call function bound", kName);
            return -1;
        }
        // A 0 ends the walk, so later nodes of the list do not run. RunHooksAndAction skips the
        // brackets and the action when this happens in the pre list, but ignores the return value
        // for the post list.
        if (go == 0) {
            _ui_msg_info(UI_MSG_INTERNAL,
                         post ? "%s: Post function processing stopped by call to '%s'"
                              : "%s: Pre function processing stopped by call to '%s'",
                         kName, node.name.c_str());
            return 0;
        }
    }
    return 1;
}

// The action, local or the host toolkit's, logged to the host when the command carries host data.
int RunAction(uiCmdCommand* command, uiCmdValue* value, void* extra, int result) {
    // The result parameter is what the caller already holds. It comes back unchanged when there is
    // no action to run or the host function is not bound, so a command without an action keeps its
    // earlier result.
    static const char* const kName = "_uicmd_cmd_execute";
    uiCmdCommandDef* def = command->definition;
    const char* action_name = def->action_name.empty() ? "<NULL>" : def->action_name.c_str();
    // Logging needs both host data on the definition and a bound log function; log is null if
    // either is absent, and both log calls below test for that.
    auto log = def->host_data != nullptr ? reinterpret_cast<uicmd_tk_log_fn>(uicmd_host_function(kTkLogName))
                                         : nullptr;
    uicmd_tk_action_fn host = nullptr;
    // A host_action of -1 means none is set. Any other value takes precedence over def->action,
    // even when both are present, and an unbound host function does not fall back to the local
    // one.
    if (def->host_action != -1) {
        host = reinterpret_cast<uicmd_tk_action_fn>(uicmd_host_function(kTkActionName));
        if (host == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: call_tk_action_func was not bound", kName);
            return result;
        }
    } else if (def->action == nullptr) {
        return result;
    }
    if (log != nullptr) {
        log(def->host_data, 3, "CmdMgr action_func '%s' called for cmd '%s'", action_name, command->name);
    }
    result = host != nullptr ? host(def->host_data, def->host_action, command, value, extra)
                             : def->action(command, value, extra);
    if (log != nullptr) {
        log(def->host_data, 4, "CmdMgr action_func '%s' returned for cmd '%s'", action_name, command->name);
    }
    return result;
}

// Only reports that a function changed the value's type; nothing is converted or restored.
// RunHooksAndAction calls it after each bracket function, with the type it noted before any hook
// ran.
void CheckType(const uiCmdValue& value, uint32_t type) {
    if (value.type != type) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Value change not implemented", "_uicmd_cmd_execute");
    }
}

// Every palette of the context (and its super contexts) that holds the command takes the value.
void StoreExecutedValue(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                        const uiCmdValue& value) {
    uiCmdCommandDef* def = command->definition;
    // A value whose type is not the one the command's type calls for is not stored, so a hook or
    // action that switched the type cannot put a foreign value into the palettes.
    if (!def->keeps_values || value.type != uicmd_value_type(command->type)) {
        return;
    }
    std::vector<uiCmdPaletteId> palettes;
    // The walk starts with the given context, which may be null; the null test in the loop drops
    // it, and the palette alone is then used further down.
    std::vector<uiCmdContext*> pending{context};
    std::vector<uiCmdContext*> seen;
    while (!pending.empty()) {
        uiCmdContext* next = pending.back();
        pending.pop_back();
        // The seen list keeps super contexts that are reached twice, or that lead back to each
        // other, from being expanded again. With A above both B and C, and both of those above D,
        // the palettes of A are added once and the loop still ends.
        if (next == nullptr || std::find(seen.begin(), seen.end(), next) != seen.end()) {
            continue;
        }
        seen.push_back(next);
        palettes.insert(palettes.end(), next->palettes.begin(), next->palettes.end());
        pending.insert(pending.end(), next->supers.begin(), next->supers.end());
    }
    // Without a context the walk gathered nothing, so the executing palette is the only one that
    // can take the value.
    if (context == nullptr && palette != 0) {
        palettes.push_back(palette);
    }
    for (uiCmdPaletteId each : palettes) {
        // Sharing the context is not enough: a palette that does not hold the command gets no
        // entry, so def->stored grows only for palettes where the command can be found.
        if (_uicmd_palette_find_command(each, command) != 1) {
            continue;
        }
        // Values are stored per palette as pairs of palette id and value, searched linearly.
        // _uicmd_command_get_value reads them back by the same key.
        auto entry = std::find_if(def->stored.begin(), def->stored.end(),
                                  [&](const auto& stored) { return stored.first == each; });
        if (entry == def->stored.end()) {
            def->stored.emplace_back(each, uiCmdValue{});
            uicmd_init_value(&def->stored.back().second, value.type);
            // emplace_back may move the vector's storage, which makes the iterator found above
            // unusable, so it is taken again from the new end.
            entry = def->stored.end() - 1;
        }
        uicmd_copy_value(&entry->second, &value);
    }
}

// The value a link showed goes once the command ran.
int ForgetCachedValue(uiCmdCommand*, _uiCmdComponent* link, void*) {
    // With the cached type set to UI_CMD_VAL_NONE, the focused-field test in
    // _uicmd_command_update_component cannot match a typed value. The update that follows an
    // execution therefore writes the text even while the user's focus is in that field.
    uicmd_free_value(&link->cached);
    uicmd_init_value(&link->cached, UI_CMD_VAL_NONE);
    // Returning 1 keeps _uicmd_command_enum_links going, so the other links of the context are
    // cleared too.
    return 1;
}

// The executing core once access was granted; the result and whether the action ran.
// Each command attribute's pre (or post) list, in attribute order; false when one of them stopped.
bool RunAttributeLists(uiCmdCommand* command, bool post) {
    static const char* const kName = "_uicmd_cmd_execute";
    bool all = true;
    for (const uiCmdAttrRecord& attribute : command->definition->attributes) {
        // The conditional picks one of the attribute's two lists. These nodes are always called
        // directly, without the host route that RunCommandList has.
        for (const uiCmdFuncNode& node : post ? attribute.post : attribute.pre) {
            if (reinterpret_cast<uicmd_command_hook_fn>(node.function)(command, node.user) == 0) {
                _ui_msg_info(UI_MSG_INTERNAL,
                             post ? "%s: Post function processing stopped by call to \"%s\""
                                  : "%s: Pre function processing stopped by call to \"%s\"",
                             kName, node.name.c_str());
                _ui_msg_error(UI_MSG_INTERNAL,
                              post ? "%s: error doing post func for attibute on command '%s'"
                                   : "%s: error doing pre func for attibute on command '%s'",
                              kName, command->name);
                all = false;
                // Leaves only the current attribute's list. The remaining attributes still run
                // theirs, and the false result is given once all have been walked.
                break;
            }
        }
    }
    return all;
}

// Runs the stages from outside in: palette pre function, palette brackets, command pre list,
// command brackets, action. It then closes them in reverse. The result passed in is returned
// unchanged by the stages that decline quietly, while failures give -1.
int RunHooksAndAction(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context, uiCmdValue* value,
                      void* extra, int result) {
    static const char* const kName = "_uicmd_cmd_execute";
    uiCmdCommandDef* def = command->definition;
    // Here a nonzero return means failure, the opposite of the command hooks, where 0 stops. The
    // palette's post function still runs to pair with the attempted pre function.
    if (_uicmd_palette_do_pre_func(palette) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Palette pre func did not return success - Command '%s' aborted",
                      kName, command->name);
        _uicmd_palette_do_post_func(palette);
        return -1;
    }
    // The opening walk returns the node that refused, or null when all accepted. That node is
    // handed to the closing walk so that it knows where the opening one ended. This exit skips the
    // command's own pre and post lists.
    if (const uiCmdFuncNode* refused = _uicmd_palette_do_bracket(palette, 1, nullptr)) {
        _uicmd_palette_do_bracket(palette, 0, refused);
        _uicmd_palette_do_post_func(palette);
        return result;
    }
    // Taken before the pre list runs, since value points at data that hooks and the action may
    // change. CheckType compares against this later.
    const uint32_t type = value->type;
    // Three outcomes are told apart: -1 turns the result into a failure, 0 skips the action but
    // leaves the result as it was passed in, and 1 goes on to the brackets.
    const int pre = RunCommandList(command, def->pre, false);
    if (pre == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Command pre func did not return success - Command '%s' aborted",
                      kName, command->name);
        result = -1;
    } else if (pre == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Command '%s' aborted by pre func", kName, command->name);
    } else {
        // Starts at one past the last bracket, which stands for "none refused". A refusing bracket
        // lowers it to its own index, and the test after the loop depends on that difference.
        size_t stop = def->brackets.size();
        for (size_t i = 0; i < def->brackets.size(); ++i) {
            const uiCmdFuncNode& node = def->brackets[i];
            // The third argument tells the function which side it is on: 1 when opening here, 0
            // when closing below. The same function serves both.
            const int go =
                reinterpret_cast<uicmd_command_bracket_fn>(node.function)(command, value, 1, node.user);
            CheckType(*value, type);
            if (go == 0) {
                _ui_msg_info(UI_MSG_INTERNAL, "%s: Brackets terminated by call to function (%s)", kName,
                             node.name.c_str());
                stop = i;
                break;
            }
        }
        // The action runs only when no bracket refused. With an empty bracket list stop and size
        // are both 0, so it runs as well.
        if (stop == def->brackets.size()) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s: Invoking action func '%s' for command '%s'", kName,
                         def->action_name.empty() ? "Null" : def->action_name.c_str(), command->name);
            // The order from here matters. The action may change the value, so it is stored
            // afterwards; cached link values are dropped next; the update comes last because it
            // reads the stored value and compares it with the cached ones.
            result = RunAction(command, value, extra, result);
            StoreExecutedValue(command, palette, context, *value);
            if (uicmd_value_type(command->type) != UI_CMD_VAL_NONE) {
                _uicmd_command_enum_links(command, palette, ForgetCachedValue, nullptr);
            }
            // A failed update is reported but does not alter the result, which stays that of the
            // action.
            if (_uicmd_command_update(command, palette, context) == -1) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s: failed to update command '%s'", kName, command->name);
            }
        }
        // Closes the brackets backwards, including the one that refused. With three brackets and a
        // refusal at index 1, the start is min(2, 3) = 2 and indexes 1 and 0 are closed. With no
        // refusal it is min(4, 3) = 3, which closes 2, 1 and 0.
        for (size_t i = std::min(stop + 1, def->brackets.size()); i-- > 0;) {
            const uiCmdFuncNode& node = def->brackets[i];
            reinterpret_cast<uicmd_command_bracket_fn>(node.function)(command, value, 0, node.user);
            CheckType(*value, type);
        }
    }
    // Runs after every outcome of the pre list, also when the action was skipped, so post
    // functions cannot take their call as proof that the action ran.
    RunCommandList(command, def->post, true);
    // The hooks and the action run arbitrary functions, after which the palette id may no longer
    // be valid, so it is tested again before the palette's closing hooks are called on it.
    if (_uicmd_palette_is_valid(palette) == 1) {
        _uicmd_palette_do_bracket(palette, 0, nullptr);
        _uicmd_palette_do_post_func(palette);
    }
    return result;
}

// Where a link's values live: the component's attributes, or, for a link that names an item, that
// item's, read and written through the item operations.
constexpr int kItemModifyOp = 2201;
constexpr int kItemInquireOp = 2202;

// A short-lived view used while one link is updated. It does not own the item text, which has to
// outlive it; a null item means the component itself is the target.
struct Target {
    DBHandle component;
    const char* item;

    // A component is asked directly whether it has the attribute. For an item the answer comes
    // from trying to read the attribute: status 0 from the inquire operation counts as having it.
    bool Has(int attribute) const {
        if (item == nullptr) {
            return _ui_krn_has_attr(component, attribute) == 1;
        }
        int32_t value = 0;
        return _ui_krn_do_operation_v(component, kItemInquireOp, item, attribute, &value, 0) == 0;
    }
    // An item attribute that cannot be read yields 0, the same as one that holds 0. Use Has first
    // where the two must be told apart, as WriteValue does for the mixed value.
    int Int(int attribute) const {
        if (item == nullptr) {
            return _ui_attr_retrieve_int(component, attribute);
        }
        int32_t value = 0;
        return _ui_krn_do_operation_v(component, kItemInquireOp, item, attribute, &value, 0) == 0 ? value : 0;
    }
    // One value (a pointer for texts and doubles), or an array with its count.
    bool Modify(int attribute, intptr_t value) const {
        // Both routes report success as 0, which is turned into true here so that callers can
        // chain the writes with || and &&.
        return item == nullptr ? _ui_krn_class_modify(component, attribute, value, 0) == 0
                               : _ui_krn_do_operation_v(component, kItemModifyOp, item, attribute, value, 0) == 0;
    }
    // The count goes before the array pointer in the argument list; a count of 0 is passed on when
    // nothing is selected.
    bool ModifyArray(int attribute, int count, void* values) const {
        return item == nullptr
                   ? _ui_krn_class_modify(component, attribute, count, values, 0) == 0
                   : _ui_krn_do_operation_v(component, kItemModifyOp, item, attribute, count, values, 0) == 0;
    }
};

// Each write names its own failure: a format taking the reporter and the component's path.
bool Failed(const Target& target, const char* report) {
    // The report must hold exactly two %s places, first the reporter and then the path, because it
    // is used directly as the format. The constant false result lets callers write "modify ||
    // Failed(...)".
    _ui_msg_error(UI_MSG_INTERNAL, report, "_uicmd_command_update_component",
                  _ui_msg_component_path(target.component));
    return false;
}

// Failed is evaluated only when the modification did not succeed, so a successful write prints
// nothing.
bool Writes(const Target& target, int attribute, intptr_t value, const char* report) {
    return target.Modify(attribute, value) || Failed(target, report);
}

// Takes the component rather than a Target and so writes to the component itself even when the
// link names an item. CascadeVisibility uses this form.
bool Writes(DBHandle component, int attribute, intptr_t value, const char* report) {
    return Writes(Target{component, nullptr}, attribute, value, report);
}

// A cascade button keeps CascadeSensitive to 0 or 1 and hides only for a command whose defaults name
// its class; one that stays shown follows its child menu's showing.
bool CascadeVisibility(uiCmdCommand* command, DBHandle button, int* visible) {
    // Called with *visible already set from the access state; it may raise a 0 back to 1 or take
    // the menu's showing instead. The return value concerns only the write of the attribute.
    bool ok = true;
    const int cascade = _ui_attr_retrieve_int(button, uiattr::kCascadeSensitive);
    // Any value other than 0 and 1 is replaced by the button's current kSensitive. This happens
    // before the caller writes the new sensitivity, so it is the old one that is copied.
    if (cascade != 0 && cascade != 1) {
        ok = Writes(button, uiattr::kCascadeSensitive, _ui_attr_retrieve_int(button, uiattr::kSensitive),
                    "%s: error modifying UI_cascade_sensitive_Attr of component <%s>");
    }
    // A command that is to be shown needs no further decision; only a wish to hide is examined
    // below.
    if (*visible != 0) {
        return ok;
    }
    int32_t class_id = -1;
    // Hiding needs all three: a class id stored in the command's defaults, a successful read of
    // it, and that id being the cascade button's. If one is missing the button stays and follows
    // its menu.
    const bool hides = uicmd_default_attr_stored(command, nullptr, uiattr::k_ClassId) == 1 &&
                       uicmd_default_inquire(command, nullptr, int(uiattr::k_ClassId), &class_id, 0) == 0 &&
                       class_id == UI_CLASS_CASCADE_BUTTON;
    if (hides) {
        return ok;
    }
    *visible = 1;
    // The handle is read as an int; going through uint32_t first keeps a negative number from
    // being sign-extended. An attribute value of -1 becomes 4294967295 here.
    const auto menu = DBHandle(uint32_t(_ui_attr_retrieve_int(button, uiattr::k_ChildMenuID)));
    // Without a live child menu the value 1 set just above stands, so a cascade button with no
    // menu remains visible.
    if (menu != DB_NULL_HANDLE && menu != 0 && Live(menu)) {
        *visible = _ui_attr_retrieve_int(menu, uiattr::k_Shown) != 0 ? 1 : 0;
    }
    return ok;
}

// One shared attribute of a group: taken from the chosen member's default attributes, kept in the
// group's, and written to the component when it differs. False when it could not be written.
bool CopyShared(uiCmdCommand* group, uiCmdCommand* member, DBHandle component, int attribute, bool* changed) {
    static const char* const kName = "_uicmd_command_update_component";
    // The attribute's data type decides which C type the variadic calls below get. Reading with
    // the wrong one would fill a variable of the wrong size, so each group of cases has its own
    // local variable.
    const int type = _ui_attr_data_type(attribute);
    switch (type) {
    case 1:
    case 6:
    case 7:
    case 8: {
        int32_t value = 0;
        // When the member has no default for this attribute, nothing is copied and that counts as
        // success. The group's default and the component both keep what they have.
        if (uicmd_default_inquire(member, nullptr, attribute, &value, 0) != 0) {
            return true;
        }
        // The group's default is refreshed even if the component already shows the value, so that
        // both agree with the chosen member afterwards.
        uicmd_default_modify(group, nullptr, attribute, value, 0);
        if (_ui_attr_retrieve_int(component, attribute) == value) {
            return true;
        }
        *changed = true;
        // The changed flag is raised before the write, so the caller's attr_change function is
        // told even if this write fails.
        return _ui_krn_class_modify(component, attribute, value, 0) == 0;
    }
    case 2: {
        double value = 0;
        if (uicmd_default_inquire(member, nullptr, attribute, &value, 0) != 0) {
            return true;
        }
        uicmd_default_modify(group, nullptr, attribute, &value, 0);
        double now = 0;
        // The current value counts as equal only if it could be read at all; a failed read leads
        // to a write.
        if (_ui_attr_retrieve(component, attribute, &now) == 1 && now == value) {
            return true;
        }
        *changed = true;
        return _ui_krn_class_modify(component, attribute, &value, 0) == 0;
    }
    case 3:
    case 4:
    case 5: {
        void* value = nullptr;
        if (uicmd_default_inquire(member, nullptr, attribute, &value, 0) != 0) {
            return true;
        }
        uicmd_default_modify(group, nullptr, attribute, value, 0);
        const void* now = _ui_attr_retrieve_ptr(component, attribute);
        // Type 5 is compared by address, types 3 and 4 by their text. For the texts a null on
        // either side counts as different, so two nulls still lead to a write.
        const bool same =
            type == 5 ? now == value
            : type == 3 ? now != nullptr && value != nullptr &&
                              std::strcmp(static_cast<const char*>(now), static_cast<const char*>(value)) == 0
                        : now != nullptr && value != nullptr &&
                              std::u16string_view(static_cast<const char16_t*>(now)) ==
                                  std::u16string_view(static_cast<const char16_t*>(value));
        bool ok = true;
        if (!same) {
            *changed = true;
            ok = _ui_krn_class_modify(component, attribute, value, 0) == 0;
        }
        // For the two text types the value handed out by uicmd_default_inquire is released here,
        // after its last use in the comparison and the write. A type 5 pointer is left alone.
        if (type != 5) {
            _ui_attr_free(attribute, &value, 1);
        }
        return ok;
    }
    default:
        // An unsupported type is reported here but returns true, so the caller does not count it
        // as a failed component.
        _ui_msg_error(UI_MSG_INTERNAL, "%s: attribute '%s' not supported", kName,
                      _ui_attr_name_text(DB_NULL_HANDLE, attribute));
        return true;
    }
}

// Writes the value by the command's type; false when a write failed. *changed tells whether it differed.
// The value written by the command's type; an item's values are compared where they are integers
// and written in every other case.
bool WriteValue(uiCmdCommand* command, const Target& target, const uiCmdValue& value, bool* changed) {
    const DBHandle component = target.component;
    bool differs = true;
    // The component's own value is read into a temporary, compared by type and then content, and
    // freed again. Items have no such reader here, so only toggles and integers are compared for
    // them and differs stays true otherwise.
    if (target.item == nullptr) {
        uiCmdValue now;
        uicmd_init_value(&now, UI_CMD_VAL_NONE);
        _uicmd_command_get_component_value(command, component, &now);
        differs = now.type != value.type || uicmd_value_compare(now, value) != 0;
        uicmd_free_value(&now);
    } else if (command->type == UI_CMD_TYPE_TOGGLE) {
        // Both sides are reduced to zero or nonzero first, so a stored 1 and a new value of 5
        // count as the same toggle state.
        differs = (target.Int(uiattr::kSet) != 0) != (value.data.integer != 0);
    } else if (command->type == UI_CMD_TYPE_INTEGER_VALUE) {
        differs = target.Int(uiattr::kInteger) != value.data.integer;
    }
    *changed = differs;
    // Looked up once for the selection types below, where a label takes no list of selected names.
    const bool label = _ui_krn_get_class_id(component) == UI_CLASS_LABEL;
    switch (command->type) {
    case UI_CMD_TYPE_TOGGLE: {
        const int set = value.data.integer;
        const int mixed = target.Has(uiattr::k_MixedValue) ? target.Int(uiattr::k_MixedValue) : 0;
        // Example with the flag set: a value of 2 writes k_MixedValue 1 and reports a change if
        // the component was not mixed; a second 2 finds it mixed and writes nothing. Without the
        // flag, 2 falls through and sets kSet to 1.
        if ((command->flags & UI_CMD_TOGGLE_MIXED) != 0 && set != 0 && set != 1) {
            *changed = mixed == 0;
            return mixed != 0 || Writes(target, uiattr::k_MixedValue, 1,
                    "%s: error modifying UI_mixed_value_Attr of component <%s>");
        }
        // A mixed component is written even when its kSet already equals the new value, because
        // its present showing is neither on nor off.
        if (!differs && mixed == 0) {
            return true;
        }
        *changed = true;
        return Writes(target, uiattr::kSet, set != 0 ? 1 : 0, "%s: error modifying UI_set_Attr of component <%s>");
    }
    // Integers and doubles are written whether or not they differ. The comparison above only
    // decides what is reported through *changed, and with it whether the on-update functions are
    // told.
    case UI_CMD_TYPE_INTEGER_VALUE:
        return Writes(target, uiattr::kInteger, value.data.integer,
                "%s: error modifying UI_integer_Attr of component <%s>");
    case UI_CMD_TYPE_DOUBLE_VALUE:
        // The attribute takes the address of the double, not its value, so value has to stay alive
        // until the call returns. It points into the caller's value and does.
        return target.Modify(uiattr::kDouble, reinterpret_cast<intptr_t>(&value.data.number)) ||
               Failed(target, "%s: error modifying UI_double_Attr of component <%s>");
    // An unchanged string is not written. A null text is written as an empty string, so the
    // component is never handed a null here.
    case UI_CMD_TYPE_STRING_VALUE:
        return !differs ||
               Writes(target, uiattr::kString,
                      reinterpret_cast<intptr_t>(value.data.text != nullptr ? value.data.text : ""),
                      "%s: error modifying UI_string_Attr of component <%s>");
    case UI_CMD_TYPE_WIDE_STRING_VALUE: {
        static const char16_t kEmpty[] = {0};
        // Components differ in which attribute holds their wide text: kWideString is used when the
        // target has it, else kValue.
        const int attribute = target.Has(uiattr::kWideString) ? uiattr::kWideString : uiattr::kValue;
        return !differs ||
               Writes(target, attribute,
                      reinterpret_cast<intptr_t>(value.data.wide != nullptr ? value.data.wide : kEmpty),
                      "%s: error modifying UI_wstring_Attr/UI_value_Attr of component <%s>");
    }
    case UI_CMD_TYPE_BROWSE_SELECT:
    case UI_CMD_TYPE_MULTI_SELECT: {
        // The names are checked only for multi-select. The check ends at the first null or empty
        // name, so one message is given per update however many there are.
        if (command->type == UI_CMD_TYPE_MULTI_SELECT && value.data.texts != nullptr) {
            const int count = xar_count(&value.data.texts);
            for (int i = 0; i < count; ++i) {
                if (value.data.texts[i] == nullptr || value.data.texts[i][0] == '\0') {
                    _ui_msg_error(UI_MSG_USER,
                                  "%s: invalid NULL or empty string in value string array on command '%s'",
                                  "_uicmd_command_update_component", command->name);
                    // Such a list cannot be compared; it is written all the same.
                    differs = true;
                    *changed = true;
                    break;
                }
            }
        }
        // A label or a target without selected names counts as success without a write, so one
        // command can be linked to such components next to real lists.
        if (label || !target.Has(uiattr::k_SelectedNames) || !differs) {
            return true;
        }
        // A browse selection is wrapped in a one-element array so that both kinds go through the
        // same array write. A null text gives count 0, an empty selection; "A" gives count 1;
        // three names in a multi-select give 3.
        const char* one[] = {value.data.text};
        const bool browse = command->type == UI_CMD_TYPE_BROWSE_SELECT;
        const int count = browse ? (value.data.text != nullptr ? 1 : 0)
                                 : (value.data.texts != nullptr ? xar_count(&value.data.texts) : 0);
        void* names = browse ? static_cast<void*>(one) : static_cast<void*>(value.data.texts);
        return target.ModifyArray(uiattr::k_SelectedNames, count, names) || Failed(target,
                "%s: error modifying UI_sel_names_Attr of component <%s>");
    }
    // Command types without a value of their own write nothing, and the difference computed above
    // is withdrawn so that no on-update function is told.
    default:
        *changed = false;
        return true;
    }
}

// The linked component the trail replays on: a visible, active one first, else the first other, else
// the first one inside a popup; only links of the context when one is given.
_uiCmdComponent* ReplayTargetIn(uiCmdCommand* command, const uiCmdContext* context) {
    _uiCmdComponent* fallback = nullptr;
    _uiCmdComponent* popup = nullptr;
    // The links form a ring in which the command's own components member is the head and carries
    // no component. Coming back to it ends the walk, and an empty ring ends at once.
    for (_uiCmdComponent* link = command->components.next; link != &command->components; link = link->next) {
        if (!Live(link->component) || _ui_krn_get_class_id(link->component) == UI_CLASS_LABEL) {
            continue;
        }
        // Uses the acting palette, so a component without a palette belongs to the default
        // palette's context here.
        if (context != nullptr && _uicmd_palette_get_context(ActingPalette(link->component)) != context) {
            continue;
        }
        // Popup components are set apart before visibility is tested, so a visible one inside a
        // popup never wins over a hidden one outside.
        const bool in_popup = _ui_krn_in_popup(link->component) != 0;
        if (in_popup) {
            popup = popup != nullptr ? popup : link;
            continue;
        }
        if (_ui_attr_retrieve_int(link->component, uiattr::kVisible) != 0) {
            // The first visible link outside a popup ends the search. For the other two kinds only
            // the first one met is remembered.
            return link;
        }
        fallback = fallback != nullptr ? fallback : link;
    }
    return fallback != nullptr ? fallback : popup;
}

// The context's links first, when it has any.
_uiCmdComponent* ReplayTarget(uiCmdCommand* command, const uiCmdContext* context) {
    // If the context has no usable link, the search is repeated over all links, so a replay can
    // land on a component of another context rather than fail.
    _uiCmdComponent* link = context != nullptr ? ReplayTargetIn(command, context) : nullptr;
    return link != nullptr ? link : ReplayTargetIn(command, nullptr);
}

// A queued command entry: the hover runs the command's hover function, every other action the
// kernel's command processing, which executes the command back through this layer.
int ExecuteAction(ui_krn_command_entry* entry) {
    if (entry->action == kCommandHoverAction) {
        // The result is stored in the entry as well as returned, so it can be read from either
        // place after a hover.
        entry->result = _uicmd_cmd_action_execute(entry->command, entry->palette,
                                                  static_cast<uiCmdContext*>(entry->context), entry->value,
                                                  entry->action);
        return entry->result;
    }
    return _ui_krn_process_command(entry);
}

// The value is dereferenced and passed by value, so value must not be null, and changes made by
// hooks or the action do not reach the caller's copy.
int Execute(uiCmdCommand* command, uiCmdPaletteId palette, void* context, const uiCmdValue* value) {
    return _uicmd_cmd_execute(command, palette, static_cast<uiCmdContext*>(context), *value, nullptr);
}

// The first palette of the context, then of its super contexts (depth first), that holds the command and
// in which the command is available.
uiCmdPaletteId FindPalette(void* context_word, uiCmdCommand* command) {
    // The callback is a plain function without captures, so everything it needs and the palette it
    // finds travel through this struct by pointer.
    struct Lookup {
        uiCmdCommand* command;
        uiCmdContext* context;
        uiCmdPaletteId found;
    } lookup{command, static_cast<uiCmdContext*>(context_word), 0};
    if (lookup.context == nullptr) {
        return 0;
    }
    _uicmd_context_enum_palettes(
        lookup.context,
        [](uiCmdPaletteId palette, void* user) {
            auto* l = static_cast<Lookup*>(user);
            // Returning 0 ends the enumeration at the first match, 1 continues it. If no palette
            // fits, found keeps its initial 0, which callers get as "none".
            if (_uicmd_palette_find_command(palette, l->command) == 1 &&
                _uicmd_cmd_is_accessible(l->command, palette, l->context, 1, 1) == ACCESS_AVAILABLE) {
                l->found = palette;
                return 0;
            }
            return 1;
        },
        &lookup);
    return lookup.found;
}

DBHandle ContextDevice(const void* context) {
    return context != nullptr ? _uicmd_context_device(static_cast<const uiCmdContext*>(context)) : DB_NULL_HANDLE;
}

int Replay(uiCmdCommand* command, void* context, const uiCmdValue* value) {
    return _uicmd_command_replay(command, static_cast<uiCmdContext*>(context), value);
}

// The context of the palette that components without their own take.
void* DefaultContext() {
    return _uicmd_palette_get_context(_uicmd_default_palette());
}

int UpdateInterface() {
    return _uicmd_palette_update_interface();
}

void* PaletteContext(uiCmdPaletteId palette) {
    return _uicmd_palette_get_context(palette);
}

void* FindContext(const char* name) {
    return _uicmd_context_find(name);
}

const char* ContextName(const void* context) {
    return _uicmd_context_name(static_cast<const uiCmdContext*>(context));
}

// The palette that single-component updates opened, with where its bracket walk stopped.
struct OpenUpdate {
    // The palette alone cannot show whether an update is open, since a component without a palette
    // opens one for palette 0. That is why open is a separate flag.
    uiCmdPaletteId palette = 0;
    bool bracketed = false;
    const uiCmdFuncNode* stop = nullptr;
    bool open = false;
};
// Shared by OpenPalette, _uicmd_end_component_update and _uicmd_command_one_component_update. It
// holds one update at a time, so another palette can be opened only after the current one is
// closed.
OpenUpdate open_update;

void OpenPalette(uiCmdPaletteId palette) {
    static const char* const kName = "_uicmd_command_one_component_update";
    // The palette is made the update palette and is not put back when the update closes; only the
    // action record pushed below is popped there.
    _uicmd_set_update_palette(palette);
    // Marked open before any hook runs. If the pre function fails, the later close still runs the
    // post function and pops the action record.
    open_update = OpenUpdate{palette, false, nullptr, true};
    // The palette's device is the one acting while its components are brought up to date.
    _ui_krn_push_action_record(_uicmd_palette_get_device(palette), DB_NULL_HANDLE, 0);
    const char* name = _uicmd_palette_name(palette) != nullptr ? _uicmd_palette_name(palette) : "";
    // A failure is only reported. The function returns with bracketed still false, so the closing
    // walk of the brackets is skipped, yet the component itself is still updated by the caller.
    if (_uicmd_pal_do_access_pre_func(palette) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access pre funcs for palette '%s'", kName, name);
        return;
    }
    open_update.bracketed = true;
    // The node that stopped the opening walk is kept for the closing walk, which may come much
    // later, after many components.
    open_update.stop = _uicmd_pal_do_access_bracket_func(palette, 1, nullptr);
    if (open_update.stop != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access bracket funcs for palette '%s'", kName, name);
    }
}

// The names the listen and on-update functions get; false for the null component or one without a
// device, which tell nobody.
bool LinkNames(DBHandle component, const char** device, const char** name) {
    if (component == DB_NULL_HANDLE || !db_key_is_valid(component)) {
        return false;
    }
    *device = _ui_krn_get_device_name(component, nullptr);
    *name = db_key_name(component);
    // A device without a name is treated like no device. Tell then returns before any function is
    // called, although both out parameters have been filled in.
    return *device != nullptr && *device[0] != '\0';
}

const char* NodeName(const uiCmdFuncNode& node) {
    return node.name.empty() ? "<NO NAME>" : node.name.c_str();
}

// Calls each function of the command's list with the component's device and name.
template <typename Call>
void Tell(uiCmdCommand* command, DBHandle component, std::vector<uiCmdFuncNode> uiCmdCommandDef::*list,
          const char* caller, const char* format, Call call) {
    const char* device = nullptr;
    const char* name = nullptr;
    // The names are fetched once for the whole list, so every function in it is given the same
    // device and component names.
    if (command->definition == nullptr || !LinkNames(component, &device, &name)) {
        return;
    }
    // A function may define more functions: the walk keeps its own copy.
    const std::vector<uiCmdFuncNode> functions = command->definition->*list;
    // The list to walk is chosen by a pointer to member, and the call argument casts the node's
    // function to the signature that belongs to that list. Pairing a list with the wrong cast
    // would call functions with the wrong arguments.
    for (const uiCmdFuncNode& node : functions) {
        _ui_msg_info(UI_MSG_INTERNAL, format, caller, NodeName(node));
        call(node, device, name);
    }
}

// linked is passed through as given, so one listen list serves both the making and the undoing of
// a link.
void LinkChanged(uiCmdCommand* command, DBHandle component, const char* item, int linked) {
    Tell(command, component, &uiCmdCommandDef::listen, "_uicmd_call_listen_funcs",
         "%s: Invoking listen function '%s'", [&](const uiCmdFuncNode& node, const char* device, const char* name) {
             reinterpret_cast<uicmd_listen_fn>(node.function)(command, device, name, item, linked, node.user);
         });
}

void ValueUpdated(uiCmdCommand* command, DBHandle component, const char* item) {
    Tell(command, component, &uiCmdCommandDef::on_update, "_uicmd_call_on_update_funcs",
         "%s: Invoking on update function '%s'", [&](const uiCmdFuncNode& node, const char* device, const char* name) {
             reinterpret_cast<uicmd_on_update_fn>(node.function)(command, device, name, item, node.user);
         });
}

// The initialisers are matched to the fields of uicmd_hooks by position, so an entry added or
// moved there must be added or moved here too. The table has static storage, so the pointer given
// to _uicmd_set_hooks stays good.
constexpr uicmd_hooks kHooks{ExecuteAction,
                             UpdateInterface,
                             Replay,
                             FindContext,
                             ContextName,
                             _uicmd_command_one_component_update,
                             LinkChanged,
                             DefaultContext,
                             _uicmd_get_update_palette,
                             _uicmd_set_update_palette,
                             _uicmd_end_component_update,
                             PaletteContext,
                             Execute,
                             FindPalette,
                             _uicmd_command_enum_links,
                             ContextDevice};

} // namespace

// Value and palette are used in full only for a normal execution. On a hover the value is ignored
// and the palette goes only into the command record.
int _uicmd_cmd_action_execute(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                              uiCmdValue value, int action) {
    if (action != kCommandHoverAction) {
        return _uicmd_cmd_execute(command, palette, context, value, nullptr);
    }
    // A command without a hover function is no error: 0 is returned and no record is pushed.
    if (command == nullptr || command->definition == nullptr || command->definition->hover == nullptr) {
        return 0;
    }
    // The hover runs as an action of its own for whoever asks what is running.
    _ui_krn_push_command_record(DB_NULL_HANDLE, DB_NULL_HANDLE, command, reinterpret_cast<void*>(uintptr_t(palette)),
                                context, kCommandHoverAction);
    // The last argument tells the function whether UI_CMD_HOVER is set in the command's flags. The
    // push above and the pop below have to enclose this call, with no return in between.
    const int result = command->definition->hover(command, nullptr, (command->flags & UI_CMD_HOVER) != 0 ? 1 : 0);
    _ui_krn_pop_action_record();
    return result;
}

// Works in two parts. The access check runs first inside the palette's access hooks and closes
// them again; only then do the command's own hooks and action run. While both go on, palette is
// the update palette.
int _uicmd_cmd_execute(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context, uiCmdValue value,
                       void* extra) {
    static const char* const kName = "_uicmd_cmd_execute";
    if (command == nullptr) {
        return -1;
    }
    // Groups leave before the update palette is touched. Each member comes back through this
    // function and sets and restores it for itself.
    if (command->definition != nullptr && command->definition->is_group) {
        return _uicmd_cmd_group_execute(command, palette, context, value, extra);
    }
    // Executions can nest, for instance when an action runs another command, so the previous
    // update palette is remembered and put back on both ways out.
    const uiCmdPaletteId saved = _uicmd_get_update_palette();
    _uicmd_set_update_palette(palette);
    int result = 0;
    if (_uicmd_pal_do_access_pre_func(palette) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access pre funcs for palette", kName);
        result = -1;
    }
    // Remembers that the pre function succeeded, which result alone can no longer tell once a
    // bracket or the access check has failed.
    const bool bracketed = result == 0;
    const uiCmdFuncNode* stop = bracketed ? _uicmd_pal_do_access_bracket_func(palette, 1, nullptr) : nullptr;
    if (stop != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access bracket funcs for palette", kName);
        result = -1;
    }
    // Asked only while the hooks have all succeeded. Any state but ACCESS_AVAILABLE refuses the
    // command, including ACCESS_DISALLOW, which an update still shows as sensitive.
    if (result == 0 &&
        _uicmd_command_is_accessible(command, palette, context, 1, 0, 2, 0) != ACCESS_AVAILABLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Command '%s' not accessible", kName, command->name);
        result = -1;
    }
    // Pairs with the opening walk, which was made only if the pre function succeeded. When a
    // bracket refused, stop names it; otherwise it is null and the whole walk is closed.
    if (bracketed) {
        _uicmd_pal_do_access_bracket_func(palette, 0, stop);
    }
    // Runs even after a failed pre function, and its own failure stops the command although access
    // may have been granted.
    if (_uicmd_pal_do_access_post_func(palette) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access post funcs for palette", kName);
        result = -1;
    }
    if (result != 0) {
        // The hooks may have removed the saved palette in the meantime, in which case 0 is set
        // instead of an id that is no longer valid.
        _uicmd_set_update_palette(_uicmd_palette_is_valid(saved) == 1 ? saved : 0);
        return result;
    }
    if (command->definition != nullptr && !RunAttributeLists(command, false)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Attribute pre func did not return success - Command '%s' aborted",
                      kName, command->name);
        result = -1;
    }
    result = RunHooksAndAction(command, palette, context, &value, extra, result);
    _uicmd_set_update_palette(_uicmd_palette_is_valid(saved) == 1 ? saved : 0);
    // The post lists run whatever the result was, and after the update palette has been put back,
    // so they see the caller's palette as current.
    if (command->definition != nullptr) {
        RunAttributeLists(command, true);
    }
    return result;
}

namespace {

// Gathers the variable arguments because _ui_trail_comment_printf is handed a va_list.
void TrailComment(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    _ui_trail_comment_printf(format, arguments);
    va_end(arguments);
}

} // namespace

int _uicmd_cmd_group_execute(uiCmdCommand* group, uiCmdPaletteId palette, uiCmdContext* context,
                             uiCmdValue value, void* extra) {
    static const char* const kName = "_uicmd_cmd_group_execute";
    uiCmdCommandDef* def = group->definition;
    // A group without members cannot do anything and fails before its access is looked at.
    if (def->members.empty()) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: attempt to enumerate empty list", kName);
        return -1;
    }
    // Tests the group as a whole. Each member is tested again by _uicmd_cmd_execute, so an
    // accessible group may still have members that fail.
    if (_uicmd_cmd_is_accessible(group, palette, context, 1, 0) != ACCESS_AVAILABLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Command '%s' not accessible", kName, group->name);
        return -1;
    }
    if (def->order != nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s called for order %s group command", def->order_name.c_str(),
                     group->name);
    }
    // The members are held in a local vector for the loop, so a member command that alters the
    // group's definition does not disturb the walk.
    const std::vector<uiCmdCommand*> members = uicmd_ordered_members(def);
    // Stays -1 if every member is null, so a group that ran nothing reports failure.
    int result = -1;
    for (uiCmdCommand* member : members) {
        if (member == nullptr) {
            continue;
        }
        result = _uicmd_cmd_execute(member, palette, context, value, extra);
        if (result != -1) {
            TrailComment(" Executed sub-command %s.\n", member->name != nullptr ? member->name : "<NONE>");
        }
        // Without the flag all members run and the last one's result is returned: results 0 and
        // then -1 give -1. With the flag the first result other than -1 ends the loop, so the same
        // group returns 0 and the second member does not run.
        if (result != -1 && (group->flags & UI_CMD_GROUP_FIRST_SUCCESS) != 0) {
            break;
        }
    }
    return result;
}

// The sources are tried in a fixed order: host value function, local value function, then the
// default or the value stored for the palette. The first two return their own status; the last
// ones return 0.
int _uicmd_command_get_value(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdValue* value) {
    uiCmdCommandDef* def = command->definition;
    if (def == nullptr) {
        return -1;
    }
    // As with host_action, -1 means none. A host function that is set but not bound is an error
    // and does not fall through to the local function.
    if (def->host_value != -1) {
        auto host = reinterpret_cast<uicmd_tk_value_fn>(uicmd_host_function(kTkValueName));
        if (host == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: call_tk_value_func was not bound", "uicmd_command_get_value");
            return -1;
        }
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Invoking tk value function ID=%d for command '%s'",
                     "uicmd_command_get_value", def->host_value, command->name);
        return host(def->host_data, def->host_value, command, value);
    }
    if (def->value_function != nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Invoking value function (%s) for command '%s'",
                     "uicmd_command_get_value", def->value_name.empty() ? "Null" : def->value_name.c_str(),
                     command->name);
        return def->value_function(command, value);
    }
    if (!def->keeps_values) {
        *value = def->default_value;
        return 0;
    }
    // Finds what StoreExecutedValue kept for this palette, so the same command can show different
    // values in palettes of different contexts.
    auto entry = std::find_if(def->stored.begin(), def->stored.end(),
                              [&](const auto& stored) { return stored.first == palette; });
    if (entry != def->stored.end()) {
        *value = entry->second;
        return 0;
    }
    // The first read in a palette creates its entry from the default, and later reads find it
    // above. Palette 0 and a default of the wrong type get no entry, so they are answered with the
    // default each time.
    if (palette != 0 && def->default_value.type == uicmd_value_type(command->type)) {
        def->stored.emplace_back(palette, uiCmdValue{});
        uicmd_init_value(&def->stored.back().second, def->default_value.type);
        uicmd_copy_value(&def->stored.back().second, &def->default_value);
    }
    *value = def->default_value;
    return 0;
}

namespace {

// The value an update shows: fetched when the command is available (or shows values regardless).
uiCmdValue ValueToShow(uiCmdCommand* command, uiCmdPaletteId palette, int state) {
    // Starts as UI_CMD_VAL_NONE. If the command is not available and lacks the flag, this is what
    // is returned, and _uicmd_command_update_component then leaves the shown value alone.
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_NONE);
    if (state == ACCESS_AVAILABLE || (command->flags & UI_CMD_VALUE_WHEN_UNAVAILABLE) != 0) {
        uicmd_init_value(&value, uicmd_value_type(command->type));
        // A command type without a value, such as a push, does not call the value function at all.
        if (value.type != UI_CMD_VAL_NONE) {
            _uicmd_command_get_value(command, palette, &value);
        }
        // Only tells the user. The null text is still returned, and WriteValue turns it into an
        // empty selection.
        if (command->type == UI_CMD_TYPE_BROWSE_SELECT && value.data.text == nullptr) {
            _ui_msg_error(UI_MSG_USER, "%s - no value set for BrowseSelect command <%s>", "_uicmd_command_update",
                          command->name);
        }
    }
    return value;
}

// A palette given that is invalid or has its GUI update off updates no component (told once here).
bool GuiUpdateOff(uiCmdPaletteId palette) {
    // Palette 0 cannot have its updates turned off, so updates without a palette go ahead.
    if (palette == 0 ||
        (_uicmd_palette_is_valid(palette) == 1 && (_uicmd_palette_flags(palette) & UI_PAL_GUI_UPDATE) != 0)) {
        return false;
    }
    _ui_msg_info(UI_MSG_INTERNAL, "Not updating command as GUI update is disabled for palette '%s'",
                 _uicmd_palette_name(palette) != nullptr ? _uicmd_palette_name(palette) : "");
    return true;
}

} // namespace

namespace {

// A component in a popup that is not open waits for it when the popup updates its commands as it
// opens.
bool WaitsInClosedPopup(DBHandle component) {
    // All conditions must hold for waiting: a live popup ancestor that is not managed and whose
    // kCmdUpdateOnOpen is present and nonzero. A popup without that attribute has its components
    // updated while it is closed.
    const DBHandle popup = _ui_krn_get_popup_ancestor(component);
    return popup != DB_NULL_HANDLE && Live(popup) && _ui_krn_is_managed(popup) != 1 &&
           _ui_krn_has_attr(popup, uiattr::kCmdUpdateOnOpen) == 1 &&
           _ui_attr_retrieve_int(popup, uiattr::kCmdUpdateOnOpen) != 0;
}

// The first live link of the context that does not wait in a closed popup stops the walk there.
int FindLive(uiCmdCommand*, _uiCmdComponent* link, void* user) {
    // Returning 1 moves on to the next link; a dead component is skipped just like a waiting one.
    if (!Live(link->component) || WaitsInClosedPopup(link->component)) {
        return 1;
    }
    *static_cast<_uiCmdComponent**>(user) = link;
    return 0;
}

// Carries the state and value worked out once for the command to every link. The value is borrowed
// from _uicmd_command_update's stack and must not be kept beyond the walk.
struct ComponentUpdate {
    uiCmdPaletteId palette;
    int state;
    const uiCmdValue* value;
    bool failed;
};

int UpdateLink(uiCmdCommand* command, _uiCmdComponent* link, void* user) {
    auto* update = static_cast<ComponentUpdate*>(user);
    // A link to a dead component is passed over and not counted as a failure.
    if (Live(link->component) &&
        _uicmd_command_update_component(command, update->palette, link, update->state, update->value) == 0) {
        update->failed = true;
    }
    // Goes on after a failed component so that the rest are still brought up to date; the failure
    // is remembered in the struct.
    return 1;
}

} // namespace

// Returns -1 both for null arguments and when the callback ends the walk with 0, so a callback
// that looks for something should report through user, as FindLive does.
int _uicmd_command_enum_links(uiCmdCommand* command, uiCmdPaletteId palette, uicmd_link_fn callback, void* user) {
    if (command == nullptr || callback == nullptr) {
        return -1;
    }
    for (_uiCmdComponent* link = command->components.next; link != &command->components;) {
        // The callback may unlink the link it is given.
        _uiCmdComponent* next = link->next;
        // The next link was read before this call, so the callback may remove the link it is given
        // but must leave the following one in place.
        if (InContext(link, palette) && callback(command, link, user) == 0) {
            return -1;
        }
        link = next;
    }
    return 0;
}

int _uicmd_command_update(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context) {
    const uicmd_access_trace_scope scope(command);
    if (_uicmd_command_traced(command)) {
        // The links are counted only for a traced command, since counting means walking the whole
        // ring.
        int count = 0;
        for (_uiCmdComponent* link = command->components.next; link != &command->components; link = link->next) {
            ++count;
        }
        _uicmd_trace("Checking info of command '%s' - com_count = %d\n", command->name, count);
    }
    _uiCmdComponent* first = nullptr;
    _uicmd_command_enum_links(command, palette, FindLive, &first);
    // The links wait for a component of this palette that shows now.
    if (first == nullptr || command->definition == nullptr || (palette != 0 && first->palette != palette)) {
        return 1;
    }
    const int state = _uicmd_command_is_accessible(command, palette, context, 0, 1, 0, 0);
    // The value is fetched before the GUI flag is tested, so value functions run even for a
    // palette whose components are not updated.
    const uiCmdValue value = ValueToShow(command, palette, state);
    if (GuiUpdateOff(palette)) {
        return 1;
    }
    ComponentUpdate update{palette, state, &value, false};
    // UpdateLink tests only that the component is alive. Once one link shows now, links inside
    // closed popups are updated along with it.
    _uicmd_command_enum_links(command, palette, UpdateLink, &update);
    const bool failed = update.failed;
    if (failed) {
        _ui_msg_error(UI_MSG_INTERNAL, "_uicmd_command_update: failed to update commands");
        return -1;
    }
    return 1;
}

int _uicmd_command_update_component(uiCmdCommand* command, uiCmdPaletteId, _uiCmdComponent* link, int state,
                                    const uiCmdValue* value) {
    const DBHandle component = link->component;
    // ACCESS_DISALLOW stays sensitive and visible and is marked through k_UserInput further down.
    // ACCESS_INVISIBLE and ACCESS_REMOVE give 0 for both, and a remaining state gives an
    // insensitive but visible component.
    const int sensitive = state == ACCESS_AVAILABLE || state == ACCESS_DISALLOW ? 1 : 0;
    int visible = state == ACCESS_INVISIBLE || state == ACCESS_REMOVE ? 0 : 1;
    bool ok = true;
    if ((_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_CASCADE_BUTTON) {
        ok = CascadeVisibility(command, component, &visible);
    }
    const Target target{component, link->item};
    // The attribute is written only when it differs, which avoids needless modifications. The
    // write stands before "&& ok", here and below, so that an earlier failure does not skip it.
    if (target.Int(uiattr::kSensitive) != sensitive) {
        ok = Writes(target, uiattr::kSensitive, sensitive,
                "%s: error modifying UI_sensitive_Attr of component <%s>") && ok;
    }
    // Only a sensitive component gets this: 3 under ACCESS_DISALLOW and 0 when available, which
    // also undoes an earlier 3.
    if (sensitive == 1 && target.Has(uiattr::k_UserInput)) {
        ok = Writes(target, uiattr::k_UserInput, state == ACCESS_DISALLOW ? 3 : 0,
                "%s: error modifying UI_user_input_Attr of component <%s>") && ok;
    }
    // A nonzero kCmdUpdateMode on the component keeps commands from touching its visibility; the
    // other attributes are still updated.
    const bool own_visibility = _ui_krn_has_attr(component, uiattr::kCmdUpdateMode) == 1 &&
                                _ui_attr_retrieve_int(component, uiattr::kCmdUpdateMode) != 0;
    if (!own_visibility && target.Int(uiattr::kVisible) != visible) {
        ok = Writes(target, uiattr::kVisible, visible, "%s: error modifying UI_visible_Attr of component <%s>") && ok;
    }
    const uiCmdCommandDef* def = command->definition;
    // A group takes over the shared attributes of its chosen member. Without a chosen member the
    // component's own attributes stay as they are.
    if (def != nullptr && def->is_group && def->chosen != nullptr) {
        bool shared_changed = false;
        for (int attribute : def->shared) {
            if (!CopyShared(command, def->chosen, component, attribute, &shared_changed)) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s: error modifying %s of component <%s>",
                              "_uicmd_command_update_component", _ui_attr_name_text(component, attribute),
                              _ui_msg_component_path(component));
                ok = false;
            }
        }
        // Called once per component after all shared attributes were handled, not once for each
        // attribute that changed.
        if (shared_changed && def->attr_change != nullptr) {
            def->attr_change(command, def->chosen, _ui_krn_get_device_name(component, nullptr),
                             db_key_name(component), def->attr_change_user);
        }
    }
    // From here on only the value is concerned. It is left alone when the command is unavailable
    // without the flag, when there is no value, or when the component has k_NoOpCommandID; the
    // earlier writes still decide the result.
    if ((state != ACCESS_AVAILABLE && (command->flags & UI_CMD_VALUE_WHEN_UNAVAILABLE) == 0) ||
        value->type == UI_CMD_VAL_NONE || _ui_krn_has_attr(component, uiattr::k_NoOpCommandID) == 1) {
        return ok ? 1 : 0;
    }
    // The user may be typing into the focused field: an unchanged value leaves the text alone.
    const bool editable = _ui_krn_has_attr(component, uiattr::kEditable) == 1;
    // The comparison is with the value last written by an update, not with the text in the field,
    // which may be half typed. A different value from the command still overwrites that text.
    if (editable && _ui_attr_retrieve_int(component, uiattr::kEditable) != 0 &&
        _ui_krn_get_real_component(component) == _ui_get_focus_component() &&
        link->cached.type == value->type && uicmd_value_compare(link->cached, *value) == 0) {
        return ok ? 1 : 0;
    }
    bool changed = false;
    ok = WriteValue(command, target, *value, &changed) && ok;
    if (editable) {
        // Remembers what was just shown for the focus test of the next update. Only components
        // with kEditable need it, and ForgetCachedValue clears it once the command runs.
        uicmd_init_value(&link->cached, value->type);
        uicmd_copy_value(&link->cached, value);
    }
    // The on-update functions are told after the write, so they find the new value in the
    // component.
    if (changed) {
        ValueUpdated(command, component, link->item);
    }
    return ok ? 1 : 0;
}

// Can be called at any time: with nothing open it returns 1 and does nothing, which lets
// _uicmd_command_one_component_update call it before each change of palette.
int _uicmd_end_component_update() {
    if (!open_update.open) {
        return 1;
    }
    // The shared state is cleared before the hooks run, so a hook that ends up here again finds
    // nothing open and cannot close the same update twice.
    const OpenUpdate closing = open_update;
    open_update = OpenUpdate{};
    if (closing.bracketed) {
        _uicmd_pal_do_access_bracket_func(closing.palette, 0, closing.stop);
    }
    // The result reflects the post function only; errors of the opening hooks were reported when
    // the palette was opened.
    int result = 1;
    if (_uicmd_pal_do_access_post_func(closing.palette) != 0) {
        const char* name = _uicmd_palette_name(closing.palette);
        _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access post funcs for palette \"%s\"",
                      "_uicmd_end_component_update", name != nullptr ? name : "");
        result = 0;
    }
    // The palette stays current: only its hooks and its frame close here.
    _ui_krn_pop_action_record();
    return result;
}

int _uicmd_command_one_component_update(DBHandle component, uiCmdCommand* command, int action) {
    static const char* const kName = "_uicmd_command_one_component_update";
    if (command == nullptr || !Live(component)) {
        return -1;
    }
    int result = 0;
    // The missing palette is reported and fixes the result at -1, but the component is still
    // updated, using palette 0.
    if (_ui_krn_has_attr(component, uiattr::k_PaletteID) != 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring palette of component <%s>", kName,
                      _ui_msg_component_path(component));
        result = -1;
    }
    const uiCmdPaletteId palette = ComponentPalette(component);
    // Updates in a row for one palette share a single opening. For components of palettes 1, 1, 2
    // the hooks of 1 open once, close when 2 arrives, and those of 2 stay open until
    // _uicmd_end_component_update is called.
    if (!open_update.open || open_update.palette != palette) {
        _uicmd_end_component_update();
        OpenPalette(palette);
    }
    uiCmdContext* context = palette != 0 ? _uicmd_palette_get_context(palette) : nullptr;
    const int state = _uicmd_command_is_accessible(command, palette, context, 0, 0, 0, 0);
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_NONE);
    if (command->definition != nullptr) {
        value = ValueToShow(command, palette, state);
    }
    if (GuiUpdateOff(palette)) {
        return result;
    }
    for (_uiCmdComponent* link = command->components.next; link != &command->components; link = link->next) {
        // A component can be linked to the command under several actions, so both must match; the
        // first match is the only link updated.
        if (link->component == component && link->action == action) {
            // The component update reports 1 or 0, which is translated to this function's 0 or -1.
            // A result that is already -1 from the missing palette is kept.
            return _uicmd_command_update_component(command, palette, link, state, &value) == 1 ? result : -1;
        }
    }
    _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding command <%s>/component <%s> details", kName,
                  command->name != nullptr ? command->name : "", _ui_msg_component_path(component));
    return -1;
}

namespace {

// The update pass's work for one command of a palette.
int UpdateInPalette(uiCmdCommand* command, uiCmdPaletteId palette, void*) {
    // Every outcome but failure becomes 1, because 0 would make _uicmd_palette_update_func stop
    // after this command.
    return _uicmd_command_update(command, palette, _uicmd_palette_get_context(palette)) == -1 ? -1 : 1;
}

} // namespace

int _uicmd_palette_update_func(uiCmdPaletteId palette, int with_brackets, uiCmdCommand* const* commands, int count,
                               int force, uicmd_command_update_fn update, void* user) {
    static const char* const kName = "_uicmd_palette_update_func";
    if (_uicmd_palette_is_valid(palette) != 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "_uicmd_palette_update_func: NULL palette passed");
        return -1;
    }
    // Unless forced, an inactive palette with no update pending is skipped and reported as
    // success, before any hook runs.
    if (force == 0 && _uicmd_palette_is_active(palette) != 1 && _uicmd_palette_needs_update(palette) != 1) {
        return 1;
    }
    const char* name = _uicmd_palette_name(palette) != nullptr ? _uicmd_palette_name(palette) : "";
    const uiCmdPaletteId saved = _uicmd_get_update_palette();
    _uicmd_set_update_palette(palette);
    // Makes the palette's device the acting one for the pass. There is no return between this push
    // and the pop near the end, which keeps the two paired.
    _ui_krn_push_action_record(_uicmd_palette_get_device(palette), DB_NULL_HANDLE, 0);
    bool failed = false;
    bool bracketed = false;
    const uiCmdFuncNode* stop = nullptr;
    if (with_brackets != 0) {
        if (_uicmd_pal_do_access_pre_func(palette) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access pre funcs for palette \"%s\"", kName, name);
            failed = true;
        } else {
            // Set before the brackets are opened, so that a walk that stops partway is still
            // closed below with its stopping node.
            bracketed = true;
            stop = _uicmd_pal_do_access_bracket_func(palette, 1, nullptr);
            if (stop != nullptr) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access bracket funcs for palette \"%s\"", kName, name);
                failed = true;
            }
        }
    }
    // A failed pre function or bracket leaves out the whole command loop, while the closing steps
    // below still run.
    if (!failed && update != nullptr) {
        std::vector<uiCmdCommand*> list;
        if (commands != nullptr) {
            // A negative count is taken as 0 and gives an empty list. A null commands pointer, by
            // contrast, means all commands of the palette.
            list.assign(commands, commands + std::max(count, 0));
        } else {
            uiCmdCommand* const* own = nullptr;
            const int own_count = _uicmd_palette_commands(palette, &own);
            // A copy: an update may add commands to the palette.
            list.assign(own, own + std::max(own_count, 0));
        }
        for (uiCmdCommand* command : list) {
            // The update function steers the loop: -1 fails and stops, 0 stops without an error,
            // and any other value goes on to the next command.
            const int done = update(command, palette, user);
            if (done == -1) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s: error updating commands in palette \"%s\"", kName, name);
                failed = true;
            }
            if (done == -1 || done == 0) {
                break;
            }
        }
    }
    if (with_brackets != 0) {
        if (bracketed) {
            _uicmd_pal_do_access_bracket_func(palette, 0, stop);
        }
        // Runs whenever brackets were asked for, even if the pre function failed, and can turn a
        // good pass into a failed one.
        if (_uicmd_pal_do_access_post_func(palette) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error doing access post funcs for palette \"%s\"", kName, name);
            failed = true;
        }
    }
    _ui_krn_pop_action_record();
    _uicmd_set_update_palette(_uicmd_palette_is_valid(saved) == 1 ? saved : 0);
    // The pending mark is cleared after a failed pass too, so an inactive palette is not tried
    // again on account of the old mark.
    _uicmd_palette_clear_update(palette);
    return failed ? -1 : 1;
}

int _uicmd_palette_update_interface() {
    const uiCmdPaletteId saved = _uicmd_get_update_palette();
    _uicmd_access_mark_stale();
    int result = 0;
    // Palettes of contexts in context order; then those that belong to none.
    std::vector<uiCmdPaletteId> order;
    // The order is collected completely before the first update. Hooks that create palettes or
    // contexts during the pass do not disturb the loop, and what they create is not part of it.
    for (uiCmdContext* context : uicmd_contexts()) {
        order.insert(order.end(), context->palettes.begin(), context->palettes.end());
    }
    for (int i = 0; i < _uicmd_palette_count(); ++i) {
        const uiCmdPaletteId palette = _uicmd_palette_at(i);
        // Palettes with a context were collected above, so only those without one are added here,
        // which keeps a palette from being listed through both routes. An id of 0 is passed over.
        if (palette != 0 && _uicmd_palette_get_context(palette) == nullptr) {
            order.push_back(palette);
        }
    }
    for (uiCmdPaletteId palette : order) {
        if (_uicmd_palette_is_active(palette) != 1 && _uicmd_palette_needs_update(palette) != 1) {
            continue;
        }
        // Called without force and with a null command list, so all commands of the palette are
        // updated, each through UpdateInPalette.
        if (_uicmd_palette_update_func(palette, 1, nullptr, 0, 0, UpdateInPalette, nullptr) == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "_uicmd_palette_update_interface: error updating palettes");
            result = -1;
            // The first failing palette ends the pass; those after it keep their pending marks.
            break;
        }
    }
    _uicmd_set_update_palette(saved);
    // The global action is called even when a palette failed, so its listeners cannot read it as a
    // sign of success.
    _ui_krn_global_call_action(UI_POST_CMD_UPDATE_INTERFACE_ACTION);
    return result;
}

namespace {

constexpr int kReplayActionOp = 2182;
constexpr int kMoveCursorOp = 2185;
constexpr int kNoPosition = -32768;

// The command's step shown on the component by the command's type, as its class replays the action
// the step stands for; a value component without the typed attribute shows the number as its text.
void ShowReplay(uiCmdCommand* command, const _uiCmdComponent& link, const uiCmdValue& value) {
    const DBHandle component = link.component;
    const auto has = [component](int attribute) { return _ui_krn_has_attr(component, attribute) == 1; };
    // A class shows what it can; one without the operation shows nothing.
    switch (command->type) {
    case UI_CMD_TYPE_PUSH:
        // A push linked through an action other than activate does not replay it: active menus are
        // dismissed and the cursor operation is sent instead.
        if (link.action == UI_ACTIVATE_ACTION) {
            (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_ACTIVATE_ACTION));
        } else {
            _ui_krn_dismiss_active_menus(component);
            (void)_ui_krn_do_operation_v(component, kMoveCursorOp, kNoPosition, kNoPosition, 0);
        }
        break;
    case UI_CMD_TYPE_TOGGLE:
        // For an item the update action is replayed with the item's name before the value. The
        // component itself gets the activate action with the value alone, and only if it has kSet.
        if (link.item != nullptr) {
            (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_UPDATE_ACTION), link.item,
                                         value.data.integer);
        } else if (has(uiattr::kSet)) {
            (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_ACTIVATE_ACTION), value.data.integer);
        }
        break;
    case UI_CMD_TYPE_BROWSE_SELECT:
        if (has(uiattr::k_SelectedNames)) {
            const char* one[] = {value.data.text};
            // An empty text counts as no selection here, while WriteValue gives it a count of 1.
            // So "" replays with count 0 and "A" with count 1.
            const int count = value.data.text != nullptr && value.data.text[0] != '\0' ? 1 : 0;
            (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_SELECT_ACTION), count, one);
        }
        break;
    case UI_CMD_TYPE_MULTI_SELECT: {
        const int count = value.data.texts != nullptr ? xar_count(&value.data.texts) : 0;
        (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_SELECT_ACTION), count, value.data.texts);
        break;
    }
    case UI_CMD_TYPE_INTEGER_VALUE:
    case UI_CMD_TYPE_DOUBLE_VALUE: {
        const bool integer = command->type == UI_CMD_TYPE_INTEGER_VALUE;
        // Without kValue the number is passed in its own type, int or double, since a variadic
        // call does not convert it for the receiver.
        if (!has(uiattr::kValue)) {
            if (integer) {
                (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_UPDATE_ACTION), value.data.integer);
            } else {
                (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_UPDATE_ACTION), value.data.number);
            }
            break;
        }
        // Large enough for either format. 42 becomes "42"; %g keeps six significant digits, so
        // 1234567.0 is shown as "1.23457e+06".
        char text[64];
        if (integer) {
            std::snprintf(text, sizeof text, "%d", value.data.integer);
        } else {
            std::snprintf(text, sizeof text, "%g", value.data.number);
        }
        // The wide text is a named local because the operation gets a bare pointer into it, which
        // has to stay good during the call.
        const std::u16string wide = btk::u16::from_utf8(text);
        (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_UPDATE_ACTION), wide.c_str());
        break;
    }
    case UI_CMD_TYPE_STRING_VALUE:
        // A string command on a component without kValue shows nothing, though the replay still
        // counts as done.
        if (has(uiattr::kValue)) {
            const std::u16string wide = btk::u16::from_utf8(value.data.text != nullptr ? value.data.text : "");
            (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_UPDATE_ACTION), wide.c_str());
        }
        break;
    case UI_CMD_TYPE_WIDE_STRING_VALUE:
        if (has(uiattr::kValue)) {
            (void)_ui_krn_do_operation_v(component, kReplayActionOp, int(UI_UPDATE_ACTION),
                                         value.data.wide != nullptr ? value.data.wide : u"");
        }
        break;
    default:
        break;
    }
}

} // namespace

int _uicmd_command_replay(uiCmdCommand* command, const uiCmdContext* context, const uiCmdValue* value) {
    // Fails only for want of a component or a value. Whether the component could show the step is
    // not checked, and the command itself is not executed here.
    _uiCmdComponent* link = ReplayTarget(command, context);
    if (link == nullptr || value == nullptr) {
        return -1;
    }
    ShowReplay(command, *link, *value);
    return 0;
}

void ui_commands_install() {
    // From this call on the kernel's command processing can reach this layer through the table.
    // Only the address is passed, which is why kHooks must exist for the whole run.
    _uicmd_set_hooks(&kHooks);
    ui_callbacks_install();
    ui_component_sets_install();
}
