// Defined commands, palettes and contexts above the kernel: their definition calls, the access model,
// execution with its hooks, and the update of the components linked to a command.
#pragma once

#include "ui/kernel/commands.h"

#include <cstdint>

// Access states: lower is less accessible; combining takes the minimum.
enum : int32_t {
    ACCESS_REMOVE = -1,
    ACCESS_INVISIBLE = 0,
    ACCESS_UNAVAILABLE = 1,
    ACCESS_DISALLOW = 2,
    ACCESS_AVAILABLE = 3,
};

// Command flags beyond the placeholder bit.
enum : uint8_t {
    UI_CMD_GROUP_FIRST_SUCCESS = 0x04,
    UI_CMD_GROUP_SHARES_ATTRS = 0x08,
    UI_CMD_VALUE_WHEN_UNAVAILABLE = 0x10,
    UI_CMD_TOGGLE_MIXED = 0x80,
};

// Palette flags.
enum : uint8_t {
    UI_PAL_UPDATE_ON_ACTIVATE = 0x04,
    UI_PAL_GUI_UPDATE = 0x08,
    UI_PAL_SHOW_DISALLOW = 0x10,
    UI_PAL_KEEP_UNAVAILABLE = 0x20,
};

struct uiCmdContext;

// The action: the command, its value by address, the caller's extra argument; the execution's status.
typedef int (*uicmd_action_fn)(uiCmdCommand* command, uiCmdValue* value, void* extra);
// An access function: mode 0 for display, 1 for execution; an access state.
typedef int (*uicmd_access_fn)(int mode, void* user);
// Command pre and post functions: 0 stops the list.
typedef int (*uicmd_command_hook_fn)(uiCmdCommand* command, void* user);
// Command brackets: pre 1 before the action, 0 after it; 0 on the pre call refuses.
typedef int (*uicmd_command_bracket_fn)(uiCmdCommand* command, uiCmdValue* value, int pre, void* user);
// Palette pre, post, access pre and access post functions: 0 stops the list.
typedef int (*uicmd_palette_hook_fn)(uiCmdPaletteId palette, void* user);
// Palette and access brackets: both calls get the palette handle.
typedef int (*uicmd_palette_bracket_fn)(uiCmdPaletteId palette, int pre, void* user);
// Fills the command's current value.
typedef int (*uicmd_value_fn)(uiCmdCommand* command, uiCmdValue* value);
typedef int (*uicmd_order_fn)(uiCmdCommand** members, int count, uiCmdCommand** ordered);
// Told of a component (or one item of it, else null) linked to the command (linked 1) or unlinked (0).
typedef void (*uicmd_listen_fn)(uiCmdCommand* command, const char* device, const char* component,
                                const char* item, int linked, void* user);
// Called as (command, null, the command's hover flag) when a CommandHover action is processed.
typedef int (*uicmd_hover_fn)(uiCmdCommand* command, void* unused, int hover);
// Told after an update copied a group's shared attributes from its chosen member onto a component.
typedef void (*uicmd_attr_change_fn)(uiCmdCommand* group, uiCmdCommand* member, const char* device,
                                     const char* component, void* user);
// Told after an update changed the value a linked component shows.
typedef void (*uicmd_on_update_fn)(uiCmdCommand* command, const char* device, const char* component,
                                   const char* item, void* user);

// The kinds of a command's or a palette's function lists.
enum uicmd_list_kind : int {
    UICMD_PRE = 0,
    UICMD_POST = 1,
    UICMD_BRACKET = 2,
    UICMD_ACCESS_PRE = 3,    // palettes only
    UICMD_ACCESS_POST = 4,   // palettes only
    UICMD_ACCESS_BRACKET = 5 // palettes only
};

// Definitions. A command named by a resource before it was defined is a placeholder; defining it
// keeps its links. Null or -1 after a report.
uiCmdCommand* uicmd_define_command(const char* name, int32_t type, uicmd_action_fn action,
                                   const char* action_name);
uiCmdCommand* uicmd_define_group(const char* name, uint8_t flags);
int uicmd_group_add_member(uiCmdCommand* group, uiCmdCommand* member);
int uicmd_group_set_order(uiCmdCommand* group, uicmd_order_fn order, const char* name);
int uicmd_group_share_attribute(uiCmdCommand* group, int attribute);
int uicmd_group_set_attr_change(uiCmdCommand* group, uicmd_attr_change_fn function, void* user);
int uicmd_command_set_flags(uiCmdCommand* command, uint8_t flags);
int uicmd_command_add_access(uiCmdCommand* command, uicmd_access_fn function, void* user, const char* name);
int uicmd_command_add_hook(uiCmdCommand* command, uicmd_list_kind kind, uicmd_command_hook_fn function,
                           void* user, const char* name);
int uicmd_command_add_bracket(uiCmdCommand* command, uicmd_command_bracket_fn function, void* user,
                              const char* name);
// A command run by the host toolkit: an action or value identifier other than -1 goes to the host's
// bound action or value call, with host_data first; host_data also goes to the host's log.
int uicmd_command_set_host(uiCmdCommand* command, void* host_data, int action_id, int value_id);
// A pre or post function (id not 0) or an access function (id 0 or more) the host toolkit answers.
int uicmd_command_add_host_hook(uiCmdCommand* command, uicmd_list_kind kind, int id, void* host_data,
                                const char* name);
int uicmd_command_add_host_access(uiCmdCommand* command, int id, void* host_data, const char* name);
// A command attribute record (its index, or -1) and its access, pre and post functions.
int uicmd_command_add_attribute(uiCmdCommand* command);
int uicmd_attribute_add_access(uiCmdCommand* command, int attribute, uicmd_access_fn function, void* user,
                               const char* name);
int uicmd_attribute_add_hook(uiCmdCommand* command, int attribute, uicmd_list_kind kind,
                             uicmd_command_hook_fn function, void* user, const char* name);
int uicmd_command_set_value_function(uiCmdCommand* command, uicmd_value_fn function, const char* name);
int uicmd_command_set_hover(uiCmdCommand* command, uicmd_hover_fn function, const char* name);
int uicmd_command_add_listen(uiCmdCommand* command, uicmd_listen_fn function, void* user, const char* name);
int uicmd_command_add_on_update(uiCmdCommand* command, uicmd_on_update_fn function, void* user,
                                const char* name);
// The value the command starts with; keep 1 remembers each palette's last executed value.
int uicmd_command_set_default_value(uiCmdCommand* command, const uiCmdValue* value, int keep);

uiCmdPaletteId uicmd_define_palette(const char* name, uint8_t flags, uiCmdContext* context);
int uicmd_palette_add_access(uiCmdPaletteId palette, uicmd_access_fn function, void* user, const char* name);
int uicmd_palette_add_hook(uiCmdPaletteId palette, uicmd_list_kind kind, uicmd_palette_hook_fn function,
                           void* user, const char* name);
int uicmd_palette_add_bracket(uiCmdPaletteId palette, uicmd_list_kind kind, uicmd_palette_bracket_fn function,
                              void* user, const char* name);
uiCmdContext* uicmd_define_context(const char* name, DBHandle device);
int uicmd_context_add_super(uiCmdContext* context, uiCmdContext* super);

// Contexts.
uiCmdContext* _uicmd_context_find(const char* name);
const char* _uicmd_context_name(const uiCmdContext* context);
DBHandle _uicmd_context_device(const uiCmdContext* context);
uiCmdContext* _uicmd_palette_get_context(uiCmdPaletteId palette);

// The palette whose hooks are open, and its context (null when none).
uiCmdPaletteId _uicmd_get_update_palette();
uiCmdContext* _uicmd_get_update_context();

// Walks. A palette callback answering 0 stops a walk and -1 is reported and the walk goes on; the
// result is -1 when the last callback gave -1, else 0.
typedef int (*uicmd_palette_visit_fn)(uiCmdPaletteId palette, void* user);
int _uicmd_palette_enum(uicmd_palette_visit_fn visit, void* user);
// The context's own palettes, then each super context's the same way; a null context: every palette.
int _uicmd_context_enum_palettes(uiCmdContext* context, uicmd_palette_visit_fn visit, void* user);
// A circular list of data pointers: the list variable points at the first node, null when empty.
struct _uicmd_list {
    void* data;
    _uicmd_list* next;
    _uicmd_list* previous;
};
// Appends a node at the end; -1 for a null list address (reported).
int _uicmd_list_add(_uicmd_list** list, void* data);
// Frees every node; the list becomes empty.
void _uicmd_list_free(_uicmd_list** list);
// Calls the callback with each node's data in order: -1 stops with -1 (reported), 0 stops with 0, 1
// goes on; at the end 0, or the last answer when it was neither 0 nor 1. A null list gives 0.
typedef int (*uicmd_list_fn)(void* data, void* user);
int _uicmd_list_enum(_uicmd_list* list, uicmd_list_fn callback, void* user);
// What a command callback of a palette walk gets as its user data.
struct uicmd_palette_user {
    void* user;
    uiCmdPaletteId palette;
};
// The palette's commands in order: -1 from the callback stops with -1 (reported), 0 stops with 0, 1
// goes on; at the end 0, or the last answer when it was neither 0 nor 1. An invalid palette gives -1.
typedef int (*uicmd_command_visit_fn)(uiCmdCommand* command, uicmd_palette_user* user);
int _uicmd_palette_enum_commands(uiCmdPaletteId palette, uicmd_command_visit_fn visit, void* user);
void _uicmd_set_update_palette(uiCmdPaletteId palette);
// Closes the palette that updates of single components opened (its bracket and access post hooks)
// and clears the update palette; nothing when none is open.
// Closes the palette single-component updates opened: 1, or 0 when its access post functions failed.
int _uicmd_end_component_update();

struct uiCmdFuncNode;

// Access states.
int _uicmd_palette_is_accessible(uiCmdPaletteId palette, int mode, int threshold, int use_cache,
                                 uiCmdContext* context);
int _uicmd_command_is_accessible(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                                 int mode, int use_cache, int threshold, int exact);
int _uicmd_command_group_is_accessible(uiCmdCommand* group, uiCmdPaletteId palette, uiCmdContext* context,
                                       int mode, int use_cache, int exact);
// With the palette's access hooks around the check when asked.
int _uicmd_cmd_is_accessible(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                             int with_brackets, int exact);
// Marks every access function's cache stale.
void _uicmd_access_mark_stale();
const char* _uicmd_access_name(int state);

// Traced commands: the hidden switch UICMD_TRACE_COMMAND, read once, names the command to trace, an
// empty value every command. Trace lines go to standard output, cut to 511 characters, and to the
// hook when one is set.
bool _uicmd_command_traced(const uiCmdCommand* command);
void _uicmd_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
typedef void (*uicmd_trace_fn)(const char* line);
void _uicmd_set_trace_hook(uicmd_trace_fn hook);
// While a traced command is checked with error reporting on outside the normal run mode, the access
// functions' states are traced too.
class uicmd_access_trace_scope {
public:
    explicit uicmd_access_trace_scope(const uiCmdCommand* command);
    ~uicmd_access_trace_scope();
    uicmd_access_trace_scope(const uicmd_access_trace_scope&) = delete;
    uicmd_access_trace_scope& operator=(const uicmd_access_trace_scope&) = delete;

private:
    bool saved_;
};

// Visits the command's links that belong to the palette's context (the palette itself when it has no
// context; every link for palette 0) in queue order; a callback answer of 0 stops the walk (-1), else 0.
typedef int (*uicmd_link_fn)(uiCmdCommand* command, _uiCmdComponent* link, void* user);
int _uicmd_command_enum_links(uiCmdCommand* command, uiCmdPaletteId palette, uicmd_link_fn callback, void* user);

// Hook lists of a palette: pre and post functions (palette and access ones) answer 0, or -1 when one
// stopped the walk or the palette is invalid. A bracket walk with `pre` 1 calls each bracket until one
// answers 0 and gives that node (null when none did); with `pre` 0 it calls each from `start` (null:
// the last) back to the first, and gives null.
int _uicmd_palette_do_pre_func(uiCmdPaletteId palette);
int _uicmd_palette_do_post_func(uiCmdPaletteId palette);
const uiCmdFuncNode* _uicmd_palette_do_bracket(uiCmdPaletteId palette, int pre, const uiCmdFuncNode* start);
int _uicmd_pal_do_access_pre_func(uiCmdPaletteId palette);
int _uicmd_pal_do_access_post_func(uiCmdPaletteId palette);
const uiCmdFuncNode* _uicmd_pal_do_access_bracket_func(uiCmdPaletteId palette, int pre, const uiCmdFuncNode* start);
// Updates one palette: unless forced only an active one or one marked for update; as the current
// palette, under a frame naming its device, with its access hooks around when asked, `update` runs for
// each of `commands` (all of the palette's when null) until it answers 0 or -1. 1, or -1 on error;
// the palette is no longer marked afterwards.
typedef int (*uicmd_command_update_fn)(uiCmdCommand* command, uiCmdPaletteId palette, void* user);
int _uicmd_palette_update_func(uiCmdPaletteId palette, int with_brackets, uiCmdCommand* const* commands, int count,
                               int force, uicmd_command_update_fn update, void* user);

// Groups. The priority: the stored one, which with recompute a group first takes from its first
// available member (in the order function's order) when that member's own is set.
int32_t _uicmd_command_get_priority(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                                    int recompute);
// A fresh array (freemem) of the group's members in list order and their count; 0 or -1.
int _uicmd_command_group_cmd_inquire(uiCmdCommand* group, uiCmdCommand*** members, int* count);
// 1 for a plain command, and for a group whose every shared attribute the member stores by default.
int _uicmd_command_group_is_shared_attrs(uiCmdCommand* group, uiCmdCommand* member);

// The executor of a command action: the CommandHover action (136) runs the hover function (0 without
// one), any other action executes the command (as a group for a group).
int _uicmd_cmd_action_execute(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context,
                              uiCmdValue value, int action);

// Execution: the action's result, or -1.
int _uicmd_cmd_execute(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context, uiCmdValue value,
                       void* extra);
int _uicmd_cmd_group_execute(uiCmdCommand* group, uiCmdPaletteId palette, uiCmdContext* context,
                             uiCmdValue value, void* extra);
// The command's current value for the palette; the value shares what the command holds.
int _uicmd_command_get_value(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdValue* value);
// Brings the linked components of the palette's context up to date: 1, or -1.
int _uicmd_command_update(uiCmdCommand* command, uiCmdPaletteId palette, uiCmdContext* context);
// One component's link to the command for the action, brought up to date in the component's
// palette, which is opened (the previous one closed) when it is not the open one and stays open for
// the next component: 0, or -1.
int _uicmd_command_one_component_update(DBHandle component, uiCmdCommand* command, int action);
// Writes the state and value to one link's component: 1, or 0 when a write failed.
int _uicmd_command_update_component(uiCmdCommand* command, uiCmdPaletteId palette, _uiCmdComponent* link,
                                    int state, const uiCmdValue* value);
// Every active or marked palette of every context, then those without one; 0 or -1.
int _uicmd_palette_update_interface();
// Shows a command line of a tutorial trail on the best linked component (its class replays the step
// the value stands for); -1 when no linked component qualifies.
int _uicmd_command_replay(uiCmdCommand* command, const uiCmdContext* context, const uiCmdValue* value);

// Component sets: members of one set in one palette share attribute changes, set-wide operations,
// action changes and the result of each other's actions. Joining happens at creation and when the
// component's _CompSetID or _PaletteID changes; leaving at destruction or before a move.
void _ui_component_set_add(DBHandle component);
void _ui_component_set_remove(DBHandle component);
// 1 when the set did the modification (the kernel then modifies nothing).
int _ui_component_set_attr_modified(DBHandle component, int attribute, intptr_t value, int count);
// Runs a set-wide operation on the other members with the same arguments: the last member's result,
// else `result`.
int _ui_component_set_do_operation(DBHandle component, int operation, const ui_krn_args* arguments,
                                   int result);
// On every member, the component included: 0 (also for no set), or -1 when its set cannot be found.
int _ui_component_set_add_action(DBHandle component, int action, void* function, void* data1, void* data2);
int _ui_component_set_remove_action(DBHandle component, int action, void* function);
int _ui_component_set_set_action(DBHandle component, int action, void* function, void* data1, void* data2);
// Around a member's action: the others take its result attributes and their pre and post callbacks.
void _ui_component_set_pre_action(DBHandle component, int action);
void _ui_component_set_post_action(DBHandle component, int action, int result);
DBHandle _ui_component_set_representative(DBHandle component);

// Installs the kernel's hooks: commands, the application actions and timers of components, and
// component sets.
void ui_commands_install();
void ui_callbacks_install();
void ui_component_sets_install();
