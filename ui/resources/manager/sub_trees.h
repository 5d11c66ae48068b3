// Parts of resources and of live components instantiated inside live devices: sub-tree copies under
// suffixed names, the menu panes they reference, and the renaming of a placeholder's content. Names
// change as "name", a separator and "suffix", or "prefix", a separator and "name"; references between
// components (menu panes, tab pages, grid cells) follow the copies. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

using DBHandle = uint32_t;

// How a placeholder's content is named: for a component name n, the base is "prefix.name" (or the
// name without a prefix), the full name is the base for n == name, else "base.n", and a non-empty
// suffix follows after a ".". force: prefixed references are stored even when they name nothing.
struct ui_pholder_names_t {
    const char* prefix;
    const char* name;
    const char* suffix;
    int force;
};

// Copies a live component and its subtree under a new parent, named "name<sep>suffix"; the new
// instance or null.
DBHandle _ui_mgr_copy_sub_tree(DBHandle parent, char separator, const char* suffix,
                               DBHandle template_instance);
// Instantiates a resource subtree inside the parent's device (named "name<sep>suffix" with a suffix);
// menu panes already in the device are reused unless reuse_off. A placeholder scope looks menu panes up
// by their full placeholder names. New menu panes go to the front of *created_menus (when given and no
// suffix is in use); *created is 1 for a new instance, 0 for a reused one. The instance or null.
DBHandle _ui_mgr_create_sub_tree(DBHandle parent, char separator, const ui_pholder_names_t* names,
                                 const char* suffix, DBHandle resource, int reuse_off, DBHandle scope,
                                 std::vector<DBHandle>* created_menus, int* created);
// Instantiates the menu panes that a CascadeButton, Dialog, Layout or ScrolledLayout resource
// references; 0 or -1.
int _ui_mgr_create_menus(DBHandle device, char separator, const ui_pholder_names_t* names, const char* suffix,
                         int class_id, DBHandle resource, DBHandle scope,
                         std::vector<DBHandle>* created_menus);

// The template's values in the new instance, with its names, popup menus and grid; 0 or -1.
int _ui_mgr_copy_info_from_instance(DBHandle new_instance, DBHandle template_instance);
int _ui_mgr_copy_names_from_inst(DBHandle new_instance, DBHandle template_instance, int attribute);
int _ui_mgr_copy_popup_from_inst(DBHandle new_instance, DBHandle template_instance);
int _ui_mgr_copy_grid_from_inst(DBHandle new_instance, DBHandle template_instance);

// The base and full names of a component of a placeholder's content (new blocks, freemem); 0.
int _ui_mgr_pholder_names(const char* component, const ui_pholder_names_t* names, char** base, char** full);
// Visitor of _ui_mgr_descend_database (user: the ui_pholder_names_t): renames a component of a
// placeholder's content and the names it references; 1 to go on, -1 on failure.
int _ui_mgr_pholder_rename_visitor(DBHandle key, void* names);

// Suffixes of the names that a key references, read from source (null: the key itself) and stored in
// the key; nothing for a null or empty suffix. 0 or -1.
int add_suffix_to_submenu_name(DBHandle key, char separator, const char* suffix, DBHandle source);
int add_suffix_to_menu_names(DBHandle key, char separator, const char* suffix, DBHandle source);
int add_suffix_to_grid_names(DBHandle key, char separator, const char* suffix, DBHandle source);
int add_suffix_to_tab_names(DBHandle key, char separator, const char* suffix, DBHandle source);
// Prefixes: one name (stored when force is set or when the prefixed name is a component of the key's
// device), every name of a text array, every name of the grid. 0 or -1.
int add_prefix_to_attr(DBHandle key, int attribute, char separator, const char* prefix, int force);
int add_prefix_to_names(DBHandle key, int attribute, char separator, const char* prefix);
int add_prefix_to_grid_names(DBHandle key, char separator, const char* prefix);
