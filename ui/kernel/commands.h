// Commands: named application operations with a typed value, found by name in the command table,
// their attributes kept in the DB store, the palettes that hold them and the links to the components
// that run them. Only placeholders are made here: a command that a component names and that nobody
// defined yet.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdarg>
#include <cstdint>

enum : uint32_t {
    UI_CMD_VAL_NONE = 0,
    UI_CMD_VAL_INT = 1,
    UI_CMD_VAL_BOOL = 2,
    UI_CMD_VAL_DOUBLE = 3,
    UI_CMD_VAL_STRING = 4,
    UI_CMD_VAL_WSTRING = 5,
    UI_CMD_VAL_STRING_ARRAY = 6,
};

// A command's value; a double travels with two integers (both -1 when it was made as a double).
struct uiCmdValue {
    uint32_t type;
    union {
        int32_t integer;
        double number;
        char* text;
        char16_t* wide;
        char** texts; // growable array, its count in its header
    } data;
    int32_t extra[2];
};

uiCmdValue* uicmd_init_value(uiCmdValue* value, uint32_t type);
void uicmd_copy_value(uiCmdValue* destination, const uiCmdValue* source);
void uicmd_free_value(uiCmdValue* value);
void uicmd_set_char_value(uiCmdValue* value, const char* text);
void uicmd_set_wchar_value(uiCmdValue* value, const char16_t* text);
void uicmd_set_char_array_value(uiCmdValue* value, char** texts);
// -1, 0 or 1 (the difference for integers and array counts); -2 for values that do not compare.
int uicmd_value_compare(uiCmdValue a, uiCmdValue b);

struct uiCmdCommand;
// What a defined command carries beyond its name: its functions, hooks, values and group; null for a
// placeholder. Kept by the command layer above the kernel.
struct uiCmdCommandDef;
using uiCmdPaletteId = uint32_t;
// A palette's record, which only this layer reads.
struct uiCmdPalette;
// The record of a palette handle, null for the null handle and for an invalid one (a stale
// generation, bit 31, an index past the table); with the hidden switch UICMD_CHECK_PALETTES set an
// invalid handle is also reported as a serious internal error.
uiCmdPalette* _uicmd_lookup_palatte(uiCmdPaletteId handle);

// A link of a component (or of one item of it) to a command for an action; the command keeps its links
// in a circular queue whose head is a link with the head flag.
struct _uiCmdComponent {
    DBHandle component;
    int action;
    char* item;
    _uiCmdComponent* next;
    _uiCmdComponent* previous;
    uiCmdCommand* command;
    uint32_t flags;
    uiCmdValue cached;
    uiCmdPaletteId palette;
};

enum : uint8_t {
    UI_CMD_PLACEHOLDER = 0x02,
    UI_CMD_HOVER = 0x20, // a trail's CommandHover line sets and clears it
};
// What a command does with its value, and the component attribute that holds it.
enum : int32_t {
    UI_CMD_TYPE_PUSH = 0,
    UI_CMD_TYPE_TOGGLE = 1,
    UI_CMD_TYPE_BROWSE_SELECT = 2,
    UI_CMD_TYPE_INTEGER_VALUE = 3,
    UI_CMD_TYPE_DOUBLE_VALUE = 4,
    UI_CMD_TYPE_MULTI_SELECT = 5,
    UI_CMD_TYPE_STRING_VALUE = 6,
    UI_CMD_TYPE_WIDE_STRING_VALUE = 7,
};
// A command whose priority was never set.
inline constexpr int32_t UI_CMD_PRIORITY_UNSET = 999;

struct uiCmdCommand {
    char* name;
    uiCmdCommand* next;
    uiCmdCommand* previous;
    uiCmdCommand* hash_next;
    _uiCmdComponent components;
    int32_t component_count;
    uint8_t flags;
    int32_t type;
    DBHandle attributes;
    int32_t priority;
    uiCmdCommandDef* definition;
};

// The command of that name, or null ("%s: Bad Command name" for no name).
uiCmdCommand* _uicmd_command_find(const char* name);
uiCmdCommand* uicmd_cmd_find(const char* name);
// A new placeholder of that name with its attributes key; null for no name or a name taken.
uiCmdCommand* _uicmd_command_alloc_holder(const char* name);
// The command's key under CMD_ATTR_DB, made when missing; the null handle on failure.
DBHandle _uicmd_command_attributes(const char* name);
// Gives the command a key of attributes for the palette; 0 or -1.
int _uicmd_command_add_palette(uiCmdCommand* command, uiCmdPaletteId palette);
int32_t uicmd_cmd_get_priority(uiCmdCommand* command);
void _uicmd_command_set_priority(uiCmdCommand* command, int32_t priority);
// Always 1.
int uicmd_cmd_set_priority(uiCmdCommand* command, int32_t priority);

// Attributes that hold in every palette (DEFAULT_CMD_ATTR); a null command is looked up by name.
// Pairs of id and value (arrays: id, count, elements) or of id and out pointer (arrays: id, count
// pointer, array pointer), ending in 0; 0 or -1. Inquired texts and arrays are the caller's.
int uicmd_default_attr_stored(uiCmdCommand* command, const char* name, int attribute);
int uicmd_default_modify(uiCmdCommand* command, const char* name, ...);
int uicmd_default_inquire(uiCmdCommand* command, const char* name, ...);
// The attributes stored for the command in the palette (pairs as for uicmd_default_inquire; a null
// array pointer gives only the count); one the key lacks is first taken from the command's linked
// components of the palette. 0 or -1.
int _uicmd_command_vinquire(uiCmdCommand* command, uiCmdPaletteId palette, va_list* list);
int uicmd_cmd_inquire(uiCmdCommand* command, uiCmdPaletteId palette, ...);
// 1 when the command's key for the palette (0: the default key) holds the attribute.
int _uicmd_attr_stored_in_palette(uiCmdCommand* command, uiCmdPaletteId palette, int attribute);
// Writes what differs of the attributes stored for the component's palette onto the component.
int _uicmd_command_set_component_values(uiCmdCommand* command, DBHandle component);
// Copies the command's default attributes and then those of the palette onto the component through its
// class; 0 or -1.
int _uicmd_modify_comp_from_palette(uiCmdCommand* command, uiCmdPaletteId palette, DBHandle component);
int _uicmd_attribute_to_comp(uiCmdCommand* command, DBHandle attributes, DBHandle component);
// The command's value as the component holds it now (typed UI_CMD_VAL_NONE when the component has no
// such attribute); the value owns what it holds. 0 or -1.
int _uicmd_command_get_component_value(uiCmdCommand* command, DBHandle component, uiCmdValue* value);

// Palettes: handles of the palette table, 0 for none. The default palette is made on first use.
uiCmdPaletteId _uicmd_palette_find(const char* name);
// The palette of that name, made when missing; 0 for no name.
uiCmdPaletteId _uicmd_palette_create(const char* name);
// The palette's flags (0x04 update on activation, 0x08 GUI update, 0x10, 0x20 access rules); -1 when
// invalid. Setting gives 0 or -1.
int _uicmd_palette_flags(uiCmdPaletteId palette);
int _uicmd_palette_set_flags(uiCmdPaletteId palette, uint8_t flags);
int _uicmd_palette_needs_update(uiCmdPaletteId palette);
void _uicmd_palette_clear_update(uiCmdPaletteId palette);
// The palette's commands in order (the count, -1 when invalid); the array lives until the next change.
int _uicmd_palette_commands(uiCmdPaletteId palette, uiCmdCommand* const** commands);
// The slot where the command layer keeps the palette's hooks and context; null when invalid.
void** _uicmd_palette_extension(uiCmdPaletteId palette);
// Every palette in the order they were made.
int _uicmd_palette_count();
uiCmdPaletteId _uicmd_palette_at(int index);
uiCmdPaletteId _uicmd_default_palette();
const char* _uicmd_palette_name(uiCmdPaletteId palette);
int _uicmd_palette_is_valid(uiCmdPaletteId palette);
// 0 or -1; a command already in the palette stays once.
int _uicmd_palette_add_command(uiCmdPaletteId palette, uiCmdCommand* command);
// 1 found, 0 not, -1 for an invalid palette.
int _uicmd_palette_find_command(uiCmdPaletteId palette, uiCmdCommand* command);

// The active flag; changing it marks a palette with flag 0x04 for update. 0, or -1 for an invalid palette.
int _uicmd_palette_set_active(uiCmdPaletteId palette, int on);
int _uicmd_palette_is_active(uiCmdPaletteId palette);
// A palette that is not active is switched on and at once off again.
void _uicmd_palette_touch(uiCmdPaletteId palette);
// The one device (a dialog) a palette remembers for its update pass; 0 or -1.
int _uicmd_palette_register_device(uiCmdPaletteId palette, DBHandle device);
int _uicmd_palette_unregister_device(uiCmdPaletteId palette);
DBHandle _uicmd_palette_get_device(uiCmdPaletteId palette);

// Links of components to commands; 0 or -1. Registering a link that exists adds nothing (for the whole
// component any link of the action counts, for an item one of that item); unregistering the whole
// component removes its links for the action, whatever their item.
int _uicmd_cmd_register_action(uiCmdCommand* command, DBHandle component, int action);
int _uicmd_cmd_register_item_action(uiCmdCommand* command, DBHandle component, const char* item, int action);
int _uicmd_cmd_unregister_action(uiCmdCommand* command, DBHandle component, int action);
int _uicmd_cmd_unregister_item_action(uiCmdCommand* command, DBHandle component, const char* item,
                                      int action);
// A fresh link record, in no queue (null after a report for the null component), and its release:
// the queue head is refused, a link still in a queue is reported and freed. 0 or -1.
_uiCmdComponent* _uicmd_component_alloc(DBHandle component, const char* item, int action);
int _uicmd_component_free(_uiCmdComponent* link);
// The link of (component, action), or null.
_uiCmdComponent* _uicmd_command_find_link(uiCmdCommand* command, DBHandle component, int action);
// Every link of the component takes the palette, which is then touched when valid.
void _uicmd_component_take_palette(DBHandle component, uiCmdPaletteId palette);

// The command attributes of components (the seven rows of ID attribute, name attribute and action).
// The action of the row whose ID attribute it is, 0 for any other attribute.
int _ui_krn_command_attr_action(int attribute);
// The command the component holds for the action, or null.
uiCmdCommand* _ui_krn_comp_command(DBHandle component, int action);
int _ui_krn_comp_has_command(DBHandle component, int action);
// The action of the first row whose ID attribute holds the command, 0 for none.
int _ui_krn_comp_command_action(DBHandle component, uiCmdCommand* command);
int _ui_krn_comp_has_any_command(DBHandle component);

// A dialog's palette from its Palette name, or every other component's commands from their names
// (placeholders for names nobody defined); 0, or -1 after a report.
int _ui_krn_resolve_commands(DBHandle instance);
// The component's link to the command for the action (and its palette when it has none); 0 or -1.
int _ui_krn_register_command(DBHandle component, void* command, int action);
// Brings every command a real component holds up to date through the command layer: 0, or -1 (also
// reported); a virtual component gives 0 at once.
int _ui_krn_update_component_commands(DBHandle component);
// The same outside whatever palette update is under way: the update palette is cleared for the
// duration and the palette the update opened is closed again.
int _ui_krn_update_component_commands_alone(DBHandle component);
// The same for a component without sub-keys (its result), else for it and every component below it
// until one fails (0).
int _ui_krn_update_commands_in_tree(DBHandle component);
int _ui_krn_register_item_command(DBHandle component, const char* item, void* command, int action);
int _ui_krn_unregister_command(DBHandle component, void* command, int action);
// Adds the command to the component's palette (its own, its device's, else the default one, which the
// component then keeps); 0 or -1.
int _ui_krn_inject_command(DBHandle component, void* command, int action);

// What the command layer above the kernel does for it: run a queued command entry, bring every
// palette's components up to date, show a tutorial's command line on a linked component, and find a
// context by name (null when none has it) or a context's name (null for no name).
struct ui_krn_command_entry;
struct uicmd_hooks {
    // Runs a queued command entry (the hover action, or the command through the kernel's processing).
    int (*execute_action)(ui_krn_command_entry* entry);
    int (*update_interface)();
    int (*replay)(uiCmdCommand* command, void* context, const uiCmdValue* value);
    void* (*find_context)(const char* name);
    const char* (*context_name)(const void* context);
    // Brings one link of a component (its command for the action) up to date: 0, or -1.
    int (*one_component_update)(DBHandle component, uiCmdCommand* command, int action);
    // Tells of a link added (linked 1) or about to be removed (0).
    void (*link_changed)(uiCmdCommand* command, DBHandle component, const char* item, int linked);
    // The command layer's own default context (null for none).
    void* (*default_context)();
    // The update palette (the one whose hooks are open), setting it, and closing the palette that
    // single-component updates left open: what brackets a batch of component updates.
    uiCmdPaletteId (*get_update_palette)();
    void (*set_update_palette)(uiCmdPaletteId palette);
    int (*end_component_update)();
    // The context a palette's commands run in (null for none).
    void* (*palette_context)(uiCmdPaletteId palette);
    // Executes the command in the palette and context (a group through its members): its result.
    int (*execute)(uiCmdCommand* command, uiCmdPaletteId palette, void* context, const uiCmdValue* value);
    // The palette of the context (with its super contexts) in which the command is available; 0 for none.
    uiCmdPaletteId (*find_palette)(void* context, uiCmdCommand* command);
    // Calls visit for each link of the command in the palette's context (0 from visit stops: -1).
    int (*enum_links)(uiCmdCommand* command, uiCmdPaletteId palette,
                      int (*visit)(uiCmdCommand* command, _uiCmdComponent* link, void* user), void* user);
    // The device a context was defined for (the null handle for none).
    DBHandle (*context_device)(const void* context);
};
void _uicmd_set_hooks(const uicmd_hooks* hooks);
// The context a command runs in when nothing names one: the program's default-context hook's answer
// (global operation 6051) when it installed one, else the command layer's; null for none.
void* _ui_krn_default_context();
// The program's find-context hook (global operation 6047): the context for a device name; null when
// none is installed.
using ui_krn_find_context_fn = void* (*)(const char* device_name);
ui_krn_find_context_fn _ui_krn_find_context_hook();

class ui_krn_args;
// The application actions, timers and trail actions of components: the superclass hands their
// operations here (true when the operation was one of them, its result in *result) and tells of a
// destroyed component, whose records go with it.
struct ui_krn_callback_hooks {
    bool (*operation)(DBHandle component, int operation, ui_krn_args* arguments, int* result);
    void (*destroyed)(DBHandle component);
    // Gives the component the Trail or Timer function for a replayed UI_TRAIL_ACTION or
    // UI_TIMER_ACTION when it has none.
    void (*replayed_action)(DBHandle component, int action);
};
void _ui_krn_set_callback_hooks(const ui_krn_callback_hooks* hooks);
const ui_krn_callback_hooks* _ui_krn_get_callback_hooks();
// The installed hooks, or null.
const uicmd_hooks* _uicmd_get_hooks();
