// The component class registry: one record per class (the 39 built-in classes, then the application's
// own), found by class id, by name, or from a component through its _ClassId value.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// Built-in class ids.
enum {
    UI_CLASS_DESKTOP = 0,
    UI_CLASS_BROWSER_WINDOW,
    UI_CLASS_CASCADE_BUTTON,
    UI_CLASS_CHECK_BUTTON,
    UI_CLASS_DIALOG,
    UI_CLASS_DRAWING_AREA,
    UI_CLASS_FLYOUT_BUTTON,
    UI_CLASS_GIF_WINDOW,
    UI_CLASS_HTML_WINDOW,
    UI_CLASS_INPUT_PANEL,
    UI_CLASS_LABEL,
    UI_CLASS_LAYOUT,
    UI_CLASS_LIST,
    UI_CLASS_MENU_BAR,
    UI_CLASS_MENU_PANE,
    UI_CLASS_NAKED_WINDOW,
    UI_CLASS_OPTION_MENU,
    UI_CLASS_ZGL_WINDOW,
    UI_CLASS_PHOLDER,
    UI_CLASS_PROGRESS_BAR,
    UI_CLASS_PUSH_BUTTON,
    UI_CLASS_RADIO_GROUP,
    UI_CLASS_SASH,
    UI_CLASS_SCROLL_BAR,
    UI_CLASS_SCROLLED_LAYOUT,
    UI_CLASS_SEPARATOR,
    UI_CLASS_SHADOW,
    UI_CLASS_SLIDER,
    UI_CLASS_SPIN_BOX,
    UI_CLASS_STD_BUTTON,
    UI_CLASS_TAB,
    UI_CLASS_TABLE,
    UI_CLASS_TEXT_AREA,
    UI_CLASS_THUMB_WHEEL,
    UI_CLASS_TOOL_BAR,
    UI_CLASS_DOCK,
    UI_CLASS_TREE,
    UI_CLASS_EXTERNAL_FILE,
    UI_CLASS_SUB_GRID,
    UI_BUILTIN_CLASS_COUNT,
    UI_MAX_CLASSES = 127,
};

// Class kinds.
enum { UI_CLASS_SIMPLE = 1, UI_CLASS_PRIVATE = 3, UI_CLASS_CONTAINER = 4 };

// Bits of a _ClassId value.
inline constexpr int UI_CLASS_ID_MASK = 0x7f;
inline constexpr int UI_CLASS_VIRTUAL = 0x80;

inline constexpr uint16_t UI_NO_KEYCLASS = 0xFFFF;

// The set-up of a user-defined class that the application registers; fills the out-pointers.
typedef int (*ui_user_class_fn)(const char* name, int* default_count, void** defaults, int* appl_attr_count,
                                int32_t** appl_attrs, int* action_count, int32_t** actions, void** user_words,
                                int* accepting_count, int32_t** accepting, int* child_count,
                                int32_t** children);

// {operation code, attribute ids, count} of _ui_krn_add_arg_attrs.
struct ui_arg_attr_decl {
    int32_t operation;
    const int32_t* attributes;
    int32_t count;
};
// {attribute, dependent attribute, flag} of _ui_krn_add_dependent_attrs.
struct ui_dependent_decl {
    int32_t attribute;
    int32_t dependent;
    int32_t flag;
};
// {attribute id, name} of _ui_krn_register_class_attrs, ended by UI_ATTR_NONE.
struct ui_class_attr_name {
    int32_t attribute;
    const char* name;
};

// The set-up function that registration gives a class: a built-in class by its id, the classes that
// the application registers under UI_USER_CLASS_SETUP. The component layers install theirs before
// start-up; a class without one has no methods.
enum { UI_USER_CLASS_SETUP = -1 };
void _ui_krn_set_class_setup(int class_id, ui_get_methods_fn setup);
// The set-up given for that id (UI_USER_CLASS_SETUP: the application classes'), null for none.
ui_get_methods_fn _ui_krn_get_class_setup(int class_id);

// Registration.
int _ui_krn_init_classes();
int _ui_krn_add_class(DBHandle class_root, const char* name, int class_id, ui_get_methods_fn setup);
int _ui_krn_register_component_class(const char* name, ui_user_class_fn setup);
// True while the application's class of that id is being added, before its own list is read.
bool _ui_krn_user_class_pending(int class_id);
// The class root "UI_CLASS" (null handle before start-up).
DBHandle _ui_krn_class_root();
void _ui_krn_set_class_root(DBHandle root);
// Empties the table (shut-down); the records stay in memory.
void _ui_krn_clear_classes();

// Declarations that set-up functions make on their class key.
int _ui_krn_add_appl_attrs(DBHandle class_key, const int32_t* attributes, int count);
int _ui_krn_add_available_operations(DBHandle class_key, const int32_t* operations, int count);
int _ui_krn_add_arg_attrs(DBHandle class_key, const ui_arg_attr_decl* declarations, int count);
int _ui_krn_add_dependent_attr(DBHandle class_key, int attribute, int dependent, int flag);
int _ui_krn_add_dependent_attrs(DBHandle class_key, const ui_dependent_decl* declarations, int count);
int _ui_krn_register_class_attrs(DBHandle class_key, const ui_class_attr_name* names);
int _ui_krn_register_component_attr(DBHandle class_key, int attribute, const char* name);
// Stores a class's table on its class key: the names of its own attributes (none for null) and its
// defaults (ended by UI_ATTR_NONE). 0, or -1 with "%s: Failed to create class record" for the caller.
struct ui_attr_default;
int _ui_krn_add_class_table(DBHandle class_key, const ui_class_attr_name* names,
                            const ui_attr_default* defaults, const char* caller);
// The class table, the application attributes and the available operations a class declares at
// set-up; -1 after the report, which names `caller`.
int _ui_krn_declare_class(DBHandle class_key, const ui_class_attr_name* names, const ui_attr_default* defaults,
                          const int32_t* application, int application_count, const int32_t* operations,
                          int operation_count, const char* caller);
// Trail bits of the class's actions: add gives each listed action without a bit the lowest free bit
// number; set gives the i-th listed action bit i. At most 64 bits; 0 or -1.
int _ui_krn_add_trail_actions(DBHandle class_key, const int32_t* actions, int count);
int _ui_krn_set_trail_actions(DBHandle class_key, const int32_t* actions, int count);

// Lookups; a class key is accepted wherever a component is.
DBHandle _ui_krn_get_class_handle(const char* name);
DBHandle _ui_krn_get_class_by_id(int class_id);
DBHandle _ui_krn_get_class_by_comp(DBHandle component);
int _ui_krn_get_class_id(DBHandle component);
int _ui_krn_is_virtual(DBHandle component);
// The nearest component at or above the key that is not virtual.
DBHandle _ui_krn_get_real_component(DBHandle component);
const char* _ui_krn_get_type_name(DBHandle component);
// A value below the class count is an id, anything else a name (compared exactly).
const char* _ui_krn_class_name(uintptr_t id_or_name);
int _ui_krn_class_id_by_name(uintptr_t id_or_name);
int _ui_krn_class_count();
DBHandle _ui_krn_first_class(const char** name);
// The class key after the given one, in class-id order, with its name; the null handle after the last.
DBHandle _ui_krn_next_class(DBHandle position, const char** name);
int _ui_krn_is_container_class(DBHandle component);
int _ui_krn_is_private_class(DBHandle component);
int _ui_krn_class_accepts_child(int class_id, int child_class_id);
int _ui_krn_allowed_child_classes(int class_id, const int32_t** children);
int _ui_krn_class_has_action(DBHandle component, int action);
// A new block (getmem) of the class's action types; the caller frees it.
int _ui_krn_get_class_actions(int class_id, int32_t** actions);
int _ui_krn_get_appl_attrs(DBHandle component, const int32_t** attributes);
int _ui_krn_get_available_operations(DBHandle component, const int32_t** operations);
int _ui_krn_get_arg_attrs(DBHandle component, int operation, const int32_t** attributes);
// The attribute whose element count an array attribute must match, UI_ATTR_NONE for none.
int _ui_krn_attr_count_partner(DBHandle component, int attribute);
ui_inst_methods* _ui_krn_get_inst_methods(DBHandle component);
ui_class_methods* _ui_krn_get_class_methods(DBHandle component);
ui_creation_methods* _ui_krn_get_creation_methods(DBHandle component);
void** _ui_krn_get_user_class_methods(int class_id);
uint16_t _ui_krn_get_inst_keyclass(DBHandle component);
uint16_t _ui_krn_get_shared_keyclass(DBHandle component);
// The keyclass of any key, as the store holds it (0xFFFF for a direct key).
uint16_t _ui_krn_get_keyclass(DBHandle key);
void _ui_krn_set_inst_keyclass(int class_id, uint16_t keyclass);
int _ui_krn_class_owns_attr(const char* class_name, int attribute);
// The class-specific name of an id, null when the class has none; "has names" tells whether the class
// registered any.
const char* _ui_krn_class_attr_name(int class_id, int attribute, bool* has_names);
// The bit of an action in _TrailActionList, 255 when not traced.
int _ui_krn_class_trail_bit(int class_id, int action);
const char* _ui_krn_action_type_name(int action);
