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
};

struct uiCmdAccessFunc {
    bool stale = false;
    bool cache_used = false;
    std::vector<std::pair<int, const uiCmdContext*>> cache;
    uicmd_access_fn function = nullptr;
    void* user = nullptr;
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
