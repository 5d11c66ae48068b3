// The UI Spy window's tree `db` over the toolkit's DB store: nodes named by key paths, filled one
// level at a time, with readable labels for the known keys, a browsable styles subtree and the
// property page chosen for the selected node.
#pragma once

#include "ui/builtin/spy_window.h"
#include "ui/resources/db/db.h"

#include <string>

// Fixed key paths by level (0 "/", 1 "/UI", 4 "/UI/UI_COMPONENT_DB", ...), -1 for none.
const std::string& _dui_spy_level_path(int level);
int _dui_spy_path_level(const std::string& path);

// Fills the children of one node (recursive: its whole subtree), expanding it when asked.
void _dui_spy_database_browser(const char* spy, const char* tree, const std::string& path, int recursive,
                               int expand);
// Rebuilds the synthesised styles subtree below a key; the key's first subkey.
DBHandle _dui_spy_db_prepare_children(DBHandle key, int create);
void _dui_spy_db_collapse(const char* spy, const char* tree, const std::string& path);
// Opens the tree down to the key (or the path) and selects it.
void _dui_spy_db_goto(dui_spy_selection* record, const char* spy, const char* tree, DBHandle key,
                      const char* item, const char* path);
// Follows the tree's selection; a null device: called from an action, the item name is dropped.
void _dui_spy_db_selection_changed(dui_spy_selection* record, const char* spy);
void _dui_spy_show_property_page(const char* spy, const std::string& path, const char* item);
void _dui_spy_db_init(dui_spy_selection* record, const char* spy);

// Actions of the tree and its menus; data 1 is the selection record.
int _dui_spy_db_select_action(void* record, void* unused);
int _dui_spy_db_activate_action(void* record, void* unused);
int _dui_spy_db_expand_action(void* record, void* unused);
int _dui_spy_db_collapse_action(void* record, void* unused);
// Data 2: 0 one level, 1 the whole branch.
int _dui_spy_db_expand_one_action(void* record, void* branch);
int _dui_spy_db_expand_all_action(void* record, void* unused);
int _dui_spy_db_collapse_branch_action(void* record, void* unused);
int _dui_spy_db_refresh_action(void* record, void* unused);
int _dui_spy_db_popup_action(void* record, void* unused);
