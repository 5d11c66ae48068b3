// The definition calls: commands with their functions and values, groups, palettes and contexts.
#include "ui/events/commands/detail/records.h"
#include "coretools/bind.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

// Also the list access functions are marked stale through.
std::vector<uiCmdAccessFunc*>& AccessRecords() {
    // Allocated once and never deleted, so the list stays usable while other static objects are
    // being destroyed at exit. The reference returned is the live vector.
    static auto* records = new std::vector<uiCmdAccessFunc*>;
    return *records;
}

// Contexts stay in definition order, which decides the result when _uicmd_context_find meets two
// with the same name.
std::vector<uiCmdContext*>& Contexts() {
    static auto* contexts = new std::vector<uiCmdContext*>;
    return *contexts;
}

// Each record is reachable from two places: this shared list and the access list of the command,
// attribute or palette it is added to. Both hold the same raw pointer, so deleting a record
// through one would leave the other dangling.
uiCmdAccessFunc* NewAccess(uicmd_access_fn function, void* user, const char* name) {
    auto* record = new uiCmdAccessFunc;
    record->function = function;
    record->user = user;
    // std::string must not be built from a null pointer, so a missing name gets a visible
    // substitute.
    record->name = name != nullptr ? name : "<undefined>";
    AccessRecords().push_back(record);
    return record;
}

// Common guard of the command and group setters. A placeholder has a table entry but a null
// definition, so it is refused just like a null command. The caller's name goes in only for the
// message.
uiCmdCommandDef* Defined(uiCmdCommand* command, const char* caller) {
    if (command == nullptr || command->definition == nullptr) {
        _ui_msg_error(UI_MSG_API, "%s: command is not defined", caller);
        return nullptr;
    }
    return command->definition;
}

// The named command made defined: a placeholder keeps its links, a defined one is refused.
uiCmdCommand* Define(const char* name, const char* caller) {
    if (name == nullptr || name[0] == '\0') {
        _ui_msg_error(UI_MSG_API, "%s: Bad Command name", caller);
        return nullptr;
    }
    // Three outcomes follow: no entry, so a holder is allocated; an entry without a definition,
    // which is filled in place; an entry with a definition, which is an error. Filling in place
    // keeps the address, so a group that already lists the placeholder as a member sees the
    // finished command.
    uiCmdCommand* command = _uicmd_command_find(name);
    if (command != nullptr && command->definition != nullptr) {
        _ui_msg_error(UI_MSG_API, "%s: Command named '%s' already exists", caller, name);
        return nullptr;
    }
    if (command == nullptr) {
        command = _uicmd_command_alloc_holder(name);
    }
    if (command == nullptr) {
        return nullptr;
    }
    command->definition = new uiCmdCommandDef;
    // The bit is cleared together with attaching the definition, so the flag and the pointer
    // agree. The complement is computed as int, hence the cast back to eight bits.
    command->flags &= uint8_t(~UI_CMD_PLACEHOLDER);
    return command;
}

} // namespace

// The name must not be null, as it becomes a std::string key for the lookup.
void* uicmd_host_function(const char* name) {
    // Kept once found; a host that binds late is still found.
    static auto* found = new std::map<std::string, void*>;
    auto known = found->find(name);
    if (known != found->end()) {
        return known->second;
    }
    // A miss is not stored, so the next call asks again. Only a bound name reaches the map, and
    // later calls then return the stored address without asking the host.
    if (ozm_is_bound(name) == 0) {
        return nullptr;
    }
    // The bound name is itself called, and the integer it returns is taken as the address of the
    // function wanted. Callers must cast it to the matching uicmd_tk_ type.
    void* function = reinterpret_cast<void*>(ozm_call(name));
    found->emplace(name, function);
    return function;
}

// The command type is the index into the table, so the entries must stay in the order of the type
// numbers. Type 3 gives UI_CMD_VAL_INT, type 6 gives UI_CMD_VAL_STRING just as type 2 does, and -1
// or 8 falls outside and gives UI_CMD_VAL_NONE.
uint32_t uicmd_value_type(int32_t type) {
    static constexpr uint32_t kTypes[] = {UI_CMD_VAL_NONE,   UI_CMD_VAL_BOOL,   UI_CMD_VAL_STRING,
                                          UI_CMD_VAL_INT,    UI_CMD_VAL_DOUBLE, UI_CMD_VAL_STRING_ARRAY,
                                          UI_CMD_VAL_STRING, UI_CMD_VAL_WSTRING};
    return type >= 0 && type < 8 ? kTypes[type] : UI_CMD_VAL_NONE;
}

uiCmdCommand* uicmd_define_command(const char* name, int32_t type, uicmd_action_fn action,
                                   const char* action_name) {
    // Checked before Define, so that a refused type neither creates a table entry nor turns a
    // placeholder into a defined command.
    if (type < UI_CMD_TYPE_PUSH || type > UI_CMD_TYPE_WIDE_STRING_VALUE) {
        _ui_msg_error(UI_MSG_API, "%s: Unknown command type %d for command '%s'", "uicmd_define_command",
                      type, name != nullptr ? name : "");
        return nullptr;
    }
    uiCmdCommand* command = Define(name, "uicmd_define_command");
    if (command == nullptr) {
        return nullptr;
    }
    // The type is kept on the command itself; uicmd_command_set_default_value later derives from
    // it the value type it accepts.
    command->type = type;
    uiCmdCommandDef* def = command->definition;
    def->action = action;
    def->action_name = action_name != nullptr ? action_name : "";
    uicmd_init_value(&def->default_value, uicmd_value_type(type));
    // A command with a value remembers it, so that its components show what ran last.
    def->keeps_values = uicmd_value_type(type) != UI_CMD_VAL_NONE;
    return command;
}

uiCmdCommand* uicmd_define_group(const char* name, uint8_t flags) {
    uiCmdCommand* group = Define(name, "uicmd_define_group");
    if (group != nullptr) {
        group->definition->is_group = true;
        // Only the two group bits are taken from the caller; other bits passed in are dropped, and
        // bits already on the command stay because they are merged in.
        group->flags |= uint8_t(flags & (UI_CMD_GROUP_FIRST_SUCCESS | UI_CMD_GROUP_SHARES_ATTRS));
        uicmd_init_value(&group->definition->default_value, UI_CMD_VAL_NONE);
    }
    return group;
}

// Only the group has to be defined. The member may still be a placeholder, so groups can be built
// before their commands. Members keep the order of the calls, and adding one twice lists it twice.
int uicmd_group_add_member(uiCmdCommand* group, uiCmdCommand* member) {
    uiCmdCommandDef* def = Defined(group, "uicmd_group_add_member");
    if (def == nullptr || !def->is_group || member == nullptr || member == group) {
        _ui_msg_error(UI_MSG_API, "%s: This not command group", "uicmd_group_add_member");
        return -1;
    }
    def->members.push_back(member);
    return 0;
}

int uicmd_group_set_order(uiCmdCommand* group, uicmd_order_fn order, const char* name) {
    uiCmdCommandDef* def = Defined(group, "uicmd_group_set_order");
    if (def == nullptr || !def->is_group) {
        return -1;
    }
    // A single slot, not a list: a later call replaces the function, and null returns the group to
    // the order in which its members were added.
    def->order = order;
    def->order_name = name != nullptr ? name : "";
    return 0;
}

int uicmd_group_share_attribute(uiCmdCommand* group, int attribute) {
    uiCmdCommandDef* def = Defined(group, "uicmd_group_share_attribute");
    if (def == nullptr || !def->is_group) {
        return -1;
    }
    // The number is appended as given, without a check against any attribute list or against
    // earlier entries.
    def->shared.push_back(attribute);
    return 0;
}

int uicmd_group_set_attr_change(uiCmdCommand* group, uicmd_attr_change_fn function, void* user) {
    uiCmdCommandDef* def = Defined(group, "uicmd_group_set_attr_change");
    if (def == nullptr || !def->is_group) {
        return -1;
    }
    def->attr_change = function;
    def->attr_change_user = user;
    return 0;
}

// The flags are replaced, not merged: bits set earlier, such as the group bits from
// uicmd_define_group, are gone unless the caller passes them again.
int uicmd_command_set_flags(uiCmdCommand* command, uint8_t flags) {
    if (Defined(command, "uicmd_command_set_flags") == nullptr) {
        return -1;
    }
    // The placeholder bit belongs to the table, never to a definition.
    command->flags = uint8_t((command->flags & UI_CMD_PLACEHOLDER) | (flags & ~UI_CMD_PLACEHOLDER));
    return 0;
}

int uicmd_command_add_access(uiCmdCommand* command, uicmd_access_fn function, void* user, const char* name) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_add_access");
    if (def == nullptr || function == nullptr) {
        return -1;
    }
    def->access.push_back(NewAccess(function, user, name));
    return 0;
}

int uicmd_command_add_hook(uiCmdCommand* command, uicmd_list_kind kind, uicmd_command_hook_fn function,
                           void* user, const char* name) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_add_hook");
    // Command hooks have just the pre and post lists; other kinds are refused here, and brackets
    // go in through uicmd_command_add_bracket. Hooks are appended, so each list holds them in the
    // order of the calls.
    if (def == nullptr || function == nullptr || (kind != UICMD_PRE && kind != UICMD_POST)) {
        return -1;
    }
    (kind == UICMD_PRE ? def->pre : def->post)
        .push_back(uiCmdFuncNode{name != nullptr ? name : "", reinterpret_cast<void*>(function), user});
    return 0;
}

// Action and value are routed separately but share one host_data. With action_id 12 and value_id
// -1, the action goes to the host toolkit while the value still comes from the local function.
int uicmd_command_set_host(uiCmdCommand* command, void* host_data, int action_id, int value_id) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_set_host");
    if (def == nullptr) {
        return -1;
    }
    def->host_data = host_data;
    def->host_action = action_id;
    def->host_value = value_id;
    return 0;
}

int uicmd_command_add_host_hook(uiCmdCommand* command, uicmd_list_kind kind, int id, void* host_data,
                                const char* name) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_add_host_hook");
    // Identifier 0 marks a local function.
    if (def == nullptr || id == 0 || (kind != UICMD_PRE && kind != UICMD_POST)) {
        return -1;
    }
    // The node carries no local function. A non-zero host identifier is what tells the reader of
    // the list to use the host application call, so code walking these lists must test host before
    // calling function.
    uiCmdFuncNode node{name != nullptr ? name : "", nullptr, nullptr};
    node.host = id;
    node.host_data = host_data;
    (kind == UICMD_PRE ? def->pre : def->post).push_back(node);
    return 0;
}

int uicmd_command_add_host_access(uiCmdCommand* command, int id, void* host_data, const char* name) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_add_host_access");
    // The limits differ from those of host hooks: for access records a negative number means no
    // host function, so 0 is a valid identifier here, while uicmd_command_add_host_hook refuses
    // it.
    if (def == nullptr || id < 0) {
        return -1;
    }
    // Made through NewAccess like a local one, so _uicmd_access_mark_stale reaches host access
    // records too.
    uiCmdAccessFunc* record = NewAccess(nullptr, nullptr, name);
    record->host = id;
    record->host_data = host_data;
    def->access.push_back(record);
    return 0;
}

int uicmd_command_add_bracket(uiCmdCommand* command, uicmd_command_bracket_fn function, void* user,
                              const char* name) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_add_bracket");
    if (def == nullptr || function == nullptr) {
        return -1;
    }
    // The bracket function has another signature than a hook but is stored in the same node type
    // as a plain pointer. The list it sits in is the only sign of its real type, so it must be
    // cast back to uicmd_command_bracket_fn before a call.
    def->brackets.push_back(
        uiCmdFuncNode{name != nullptr ? name : "", reinterpret_cast<void*>(function), user});
    return 0;
}

int uicmd_command_add_attribute(uiCmdCommand* command) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_add_attribute");
    if (def == nullptr) {
        return -1;
    }
    def->attributes.emplace_back();
    // The result is the index of the new record: 0 for the first call, 2 for the third. Callers
    // keep the index rather than a pointer, because growing the vector moves the records.
    return int(def->attributes.size()) - 1;
}

namespace {
// Turns an index from uicmd_command_add_attribute back into its record. The pointer points into
// the vector and is good only until another attribute is added to the command, so use it at once
// and don't store it.
uiCmdAttrRecord* AttributeRecord(uiCmdCommand* command, int attribute, const char* caller) {
    uiCmdCommandDef* def = Defined(command, caller);
    if (def == nullptr || attribute < 0 || size_t(attribute) >= def->attributes.size()) {
        _ui_msg_error(UI_MSG_API, "%s: no attribute record %d", caller, attribute);
        return nullptr;
    }
    return &def->attributes[size_t(attribute)];
}
} // namespace

int uicmd_attribute_add_access(uiCmdCommand* command, int attribute, uicmd_access_fn function, void* user,
                               const char* name) {
    uiCmdAttrRecord* record = AttributeRecord(command, attribute, "uicmd_attribute_add_access");
    if (record == nullptr || function == nullptr) {
        return -1;
    }
    record->access.push_back(NewAccess(function, user, name));
    return 0;
}

int uicmd_attribute_add_hook(uiCmdCommand* command, int attribute, uicmd_list_kind kind,
                             uicmd_command_hook_fn function, void* user, const char* name) {
    uiCmdAttrRecord* record = AttributeRecord(command, attribute, "uicmd_attribute_add_hook");
    // The record is looked up first, so a bad index is reported even when the function is null as
    // well; a null function or a wrong kind alone returns -1 without a message.
    if (record == nullptr || function == nullptr || (kind != UICMD_PRE && kind != UICMD_POST)) {
        return -1;
    }
    (kind == UICMD_PRE ? record->pre : record->post)
        .push_back(uiCmdFuncNode{name != nullptr ? name : "", reinterpret_cast<void*>(function), user});
    return 0;
}

int uicmd_command_set_value_function(uiCmdCommand* command, uicmd_value_fn function, const char* name) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_set_value_function");
    if (def == nullptr) {
        return -1;
    }
    // Replaces any earlier function; null removes it. It is the local choice, in effect while
    // host_value is -1.
    def->value_function = function;
    def->value_name = name != nullptr ? name : "";
    return 0;
}

namespace {

// The pointer to member picks which list of the definition gets the node, so listen and on_update
// share one body. The function arrives already cast to void pointer, so nothing here checks that
// it fits the list; each caller must pair them correctly.
int AddNode(uiCmdCommand* command, std::vector<uiCmdFuncNode> uiCmdCommandDef::*list, void* function,
            void* user, const char* name, const char* caller) {
    uiCmdCommandDef* def = Defined(command, caller);
    if (def == nullptr || function == nullptr) {
        return -1;
    }
    (def->*list).push_back(uiCmdFuncNode{name != nullptr ? name : "", function, user});
    return 0;
}

} // namespace

int uicmd_command_set_hover(uiCmdCommand* command, uicmd_hover_fn function, const char* name) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_set_hover");
    if (def == nullptr) {
        return -1;
    }
    // One slot, as for the value function: the last call wins and null clears it.
    def->hover = function;
    def->hover_name = name != nullptr ? name : "";
    return 0;
}

int uicmd_command_add_listen(uiCmdCommand* command, uicmd_listen_fn function, void* user, const char* name) {
    return AddNode(command, &uiCmdCommandDef::listen, reinterpret_cast<void*>(function), user, name,
                   "uicmd_command_add_listen");
}

int uicmd_command_add_on_update(uiCmdCommand* command, uicmd_on_update_fn function, void* user,
                                const char* name) {
    return AddNode(command, &uiCmdCommandDef::on_update, reinterpret_cast<void*>(function), user, name,
                   "uicmd_command_add_on_update");
}

int uicmd_command_set_default_value(uiCmdCommand* command, const uiCmdValue* value, int keep) {
    uiCmdCommandDef* def = Defined(command, "uicmd_command_set_default_value");
    // The order of the tests matters: a non-null def proves that command is not null, and value is
    // tested before its type is read. The types must match exactly, with no conversion: a command
    // of type 3 accepts only a UI_CMD_VAL_INT value.
    if (def == nullptr || value == nullptr || value->type != uicmd_value_type(command->type)) {
        _ui_msg_error(UI_MSG_API, "%s: value does not match the command's type",
                      "uicmd_command_set_default_value");
        return -1;
    }
    // The target was set up by uicmd_init_value when the command was defined, so the copy goes
    // over an initialised value. The keep argument then overrides the choice made at definition
    // from the command's type.
    uicmd_copy_value(&def->default_value, value);
    def->keeps_values = keep != 0;
    return 0;
}

uiCmdPaletteDef* uicmd_palette_def(uiCmdPaletteId palette) {
    // The palette table offers one untyped slot per palette, and this function fills it on first
    // use. The cast at the end holds only as long as nothing else stores another type in that
    // slot.
    void** slot = _uicmd_palette_extension(palette);
    if (slot == nullptr) {
        return nullptr;
    }
    if (*slot == nullptr) {
        *slot = new uiCmdPaletteDef;
    }
    return static_cast<uiCmdPaletteDef*>(*slot);
}

uiCmdPaletteId uicmd_define_palette(const char* name, uint8_t flags, uiCmdContext* context) {
    const uiCmdPaletteId palette = _uicmd_palette_create(name);
    uiCmdPaletteDef* def = uicmd_palette_def(palette);
    if (def == nullptr) {
        return 0;
    }
    _uicmd_palette_set_flags(palette, flags);
    // Linking goes both ways: the record points to its context and the context lists the palette.
    // Repeating the call with the context already set adds no second entry, and a null context
    // leaves the present link alone.
    if (context != nullptr && def->context != context) {
        def->context = context;
        context->palettes.push_back(palette);
    }
    return palette;
}

int uicmd_palette_add_access(uiCmdPaletteId palette, uicmd_access_fn function, void* user, const char* name) {
    uiCmdPaletteDef* def = uicmd_palette_def(palette);
    if (def == nullptr || function == nullptr) {
        _ui_msg_error(UI_MSG_API, "%s: NULL palette id", "uicmd_palette_add_access");
        return -1;
    }
    def->access.push_back(NewAccess(function, user, name));
    return 0;
}

int uicmd_palette_add_hook(uiCmdPaletteId palette, uicmd_list_kind kind, uicmd_palette_hook_fn function,
                           void* user, const char* name) {
    uiCmdPaletteDef* def = uicmd_palette_def(palette);
    // The kind is used directly as the index into lists. The two bracket kinds are refused because
    // their lists hold functions of another signature, added by uicmd_palette_add_bracket.
    if (def == nullptr || function == nullptr || kind == UICMD_BRACKET || kind == UICMD_ACCESS_BRACKET) {
        _ui_msg_error(UI_MSG_API, "%s: NULL palette id", "uicmd_palette_add_hook");
        return -1;
    }
    def->lists[kind].push_back(
        uiCmdFuncNode{name != nullptr ? name : "", reinterpret_cast<void*>(function), user});
    return 0;
}

int uicmd_palette_add_bracket(uiCmdPaletteId palette, uicmd_list_kind kind, uicmd_palette_bracket_fn function,
                              void* user, const char* name) {
    uiCmdPaletteDef* def = uicmd_palette_def(palette);
    // The mirror image of the test in uicmd_palette_add_hook: only the two bracket kinds pass, so
    // each list holds functions of a single signature.
    if (def == nullptr || function == nullptr || (kind != UICMD_BRACKET && kind != UICMD_ACCESS_BRACKET)) {
        _ui_msg_error(UI_MSG_API, "%s: NULL palette id", "uicmd_palette_add_bracket");
        return -1;
    }
    def->lists[kind].push_back(
        uiCmdFuncNode{name != nullptr ? name : "", reinterpret_cast<void*>(function), user});
    return 0;
}

uiCmdContext* uicmd_define_context(const char* name, DBHandle device) {
    if (name == nullptr || name[0] == '\0') {
        _ui_msg_error(UI_MSG_API, "%s: Bad Context name", "uicmd_define_context");
        return nullptr;
    }
    // The name is not compared with existing contexts, so a second context with the same name gets
    // its own record. Palettes and other contexts keep the raw address, so it must stay valid
    // after this call.
    auto* context = new uiCmdContext;
    context->name = name;
    context->device = device;
    Contexts().push_back(context);
    return context;
}

int uicmd_context_add_super(uiCmdContext* context, uiCmdContext* super) {
    if (context == nullptr || super == nullptr || context == super) {
        _ui_msg_error(UI_MSG_API, "%s: NULL context", "uicmd_context_add_super");
        return -1;
    }
    // Supers are kept in the order added. The test above refuses a context as its own super.
    context->supers.push_back(super);
    return 0;
}

const std::vector<uiCmdContext*>& uicmd_contexts() {
    // This is the live list, not a copy: defining a context while looping over it can invalidate
    // the iterators.
    return Contexts();
}

uiCmdContext* _uicmd_context_find(const char* name) {
    for (uiCmdContext* context : Contexts()) {
        // A null name matches nothing and ends in a null result. With equal names the context
        // defined first is returned.
        if (name != nullptr && context->name == name) {
            return context;
        }
    }
    return nullptr;
}

const char* _uicmd_context_name(const uiCmdContext* context) {
    // The text belongs to the context and must not be freed by the caller.
    return context != nullptr ? context->name.c_str() : nullptr;
}

DBHandle _uicmd_context_device(const uiCmdContext* context) {
    return context != nullptr ? context->device : DB_NULL_HANDLE;
}

uiCmdContext* _uicmd_palette_get_context(uiCmdPaletteId palette) {
    // Validity is tested first, so an invalid handle gives null. For a valid palette without a
    // record, uicmd_palette_def creates an empty one even though this is a query, and the result
    // is then null as well.
    const uiCmdPaletteDef* def = _uicmd_palette_is_valid(palette) == 1 ? uicmd_palette_def(palette) : nullptr;
    return def != nullptr ? def->context : nullptr;
}

void _uicmd_access_mark_stale() {
    // Reaches the access functions of commands, attributes and palettes alike, since all of them
    // are made by NewAccess. Only the flag is set; the cached results stay in the record, so a
    // reader must look at stale before using them.
    for (uiCmdAccessFunc* record : AccessRecords()) {
        record->stale = true;
    }
}
