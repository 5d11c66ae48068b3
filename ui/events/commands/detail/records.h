// The records the definition calls fill and the access and execution code read.
#pragma once

#include "ui/events/commands/commands.h"

#include <string>
#include <utility>
#include <vector>

// One entry of a function list.
struct uiCmdFuncNode {
    std::string name;
    void* function = nullptr;
    void* user = nullptr;
    // A node naming a host function (not 0) goes through the host application call.
    int host = 0;
    void* host_data = nullptr;
};

struct uiCmdAccessFunc {
    bool stale = false;
    bool cache_used = false;
    std::vector<std::pair<int, const uiCmdContext*>> cache;
    uicmd_access_fn function = nullptr;
    void* user = nullptr;
    void* host_data = nullptr;
    int host = -1; // negative: none
    std::string name;
};

// A command attribute record: its own access functions and the pre and post functions around an
// execution.
struct uiCmdAttrRecord {
    std::vector<uiCmdFuncNode> pre, post;
    std::vector<uiCmdAccessFunc*> access;
};

struct uiCmdCommandDef {
    std::vector<uiCmdAttrRecord> attributes;
    uicmd_action_fn action = nullptr;
    std::string action_name;
    // -1 selects the local action or value function; any other identifier goes to the host toolkit,
    // called with the host data first.
    int host_action = -1;
    int host_value = -1;
    void* host_data = nullptr;
    std::vector<uiCmdFuncNode> brackets, pre, post, listen, on_update;
    std::vector<uiCmdAccessFunc*> access;
    uicmd_hover_fn hover = nullptr;
    std::string hover_name;
    uicmd_value_fn value_function = nullptr;
    std::string value_name;
    bool keeps_values = false;
    std::vector<std::pair<uiCmdPaletteId, uiCmdValue>> stored;
    uiCmdValue default_value{};
    bool is_group = false;
    std::vector<uiCmdCommand*> members;
    uicmd_order_fn order = nullptr;
    std::string order_name;
    uiCmdCommand* chosen = nullptr;
    std::vector<int> shared;
    uicmd_attr_change_fn attr_change = nullptr;
    void* attr_change_user = nullptr;
};

struct uiCmdPaletteDef {
    uiCmdContext* context = nullptr;
    std::vector<uiCmdFuncNode> lists[6];
    std::vector<uiCmdAccessFunc*> access;
};

struct uiCmdContext {
    std::string name;
    std::vector<uiCmdPaletteId> palettes;
    std::vector<uiCmdContext*> supers;
    DBHandle device = DB_NULL_HANDLE;
};

// The host toolkit's functions, looked up by name until found: null while unbound.
typedef int (*uicmd_tk_access_fn)(void* host_data, int id, int mode);
typedef int (*uicmd_tk_action_fn)(void* host_data, int id, uiCmdCommand* command, uiCmdValue* value, void* extra);
typedef int (*uicmd_tk_value_fn)(void* host_data, int id, uiCmdCommand* command, uiCmdValue* value);
typedef int (*uicmd_tk_app_call_fn)(int id, void* host_data, uiCmdCommand* command);
typedef void (*uicmd_tk_log_fn)(void* host_data, int level, const char* format, ...);
void* uicmd_host_function(const char* name);
inline constexpr char kTkAccessName[] = "call_tk_access_command_func";
inline constexpr char kTkActionName[] = "call_tk_action_command_func";
inline constexpr char kTkValueName[] = "call_tk_value_command_func";
inline constexpr char kTkAppCallName[] = "call_tk_app_command_func";
inline constexpr char kTkLogName[] = "OzmTkLog";

// The palette's record, made on first use; null for an invalid handle.
uiCmdPaletteDef* uicmd_palette_def(uiCmdPaletteId palette);
// Every context in the order they were defined.
const std::vector<uiCmdContext*>& uicmd_contexts();
// A command attribute record's own access state, traced when below available.
int _uicmd_attr_is_accessible(const uiCmdAttrRecord* attribute, int mode, int threshold, int use_cache,
                              uiCmdContext* context);
// A group's members, in the order function's order when it has one.
std::vector<uiCmdCommand*> uicmd_ordered_members(const uiCmdCommandDef* def);
// The value type a command type carries.
uint32_t uicmd_value_type(int32_t type);
