// The component page of a UI Spy window: the simple view (identity, links, caption, images, style,
// class, geometry, flags) and the advanced view (every attribute with its value, the attributes of a
// picked item, the actions with their functions).
#pragma once

#include "ui/builtin/spy_window.h"
#include "ui/resources/db/db.h"

#include <string>
#include <vector>

void _dui_spy_simple_view(const char* spy, DBHandle component);
void _dui_spy_properties(const char* spy, DBHandle component, const char* item);
// Fills whichever view is showing.
void _dui_spy_refresh_view(const char* spy, DBHandle component, const char* item);

// The name of the function at the address from the process's symbols, empty when unknown.
std::string _dui_spy_function_name(const void* function);

// Actions of the page; data 1 is the selection record.
// Data 2: 1 for the advanced view, 0 for the simple one.
int _dui_spy_switch_view_action(void* record, void* advanced);
int _dui_spy_show_all_action(void* record, void* unused);
// `resource`, `prev`, `next`, `child_menu`, `popup_menu`: the browser moves to the button's key.
int _dui_spy_link_action(void* record, void* unused);
// `icon` (data 2: the Bitmap id) and `cursor` (the Cursor id).
int _dui_spy_image_link_action(void* record, void* attribute);
int _dui_spy_style_link_action(void* record, void* unused);
int _dui_spy_actions_action(void* record, void* unused);
int _dui_spy_action_copy_action(void* record, void* unused);
