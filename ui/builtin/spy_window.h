// The UI Spy window: a modeless dialog with the DB browser on the left and the property pages on the
// right, opened by the global operations 6084 and 6089; several may be open at once.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// What a spy window's actions share: the selected key, the item picked inside it (owned), the
// attribute being modified and the window's device name (owned).
struct dui_spy_selection {
    DBHandle key;
    char* item_name;
    int32_t attribute;
    char* device;
};

namespace spy_window {
constexpr const char* kFirstName = "UI Spy";
constexpr const char* kDesktop = "UI Desktop";
constexpr const char* kHotkey = "spy hotkey";
constexpr int32_t kHotkeyCode = 0x3460046;
constexpr const char* kTree = "db";
} // namespace spy_window

// Opens a window (with `text_search`, unmapped and with the text finder started); 0 or the error of
// creating the dialog.
int _dui_spy_open_window(int text_search);
// Closes the window the record belongs to: its action leaves the hot key, which goes with the last
// window; the record is freed and the dialog destroyed.
int _dui_spy_close_window(dui_spy_selection* record);
// The number of spy windows open.
int _dui_spy_open_count();
// The window's actions (data 1 the record): CLOSE and `exit` close it; Highlight flashes the selected
// component, Take Snapshot saves its picture in a file the user names, the Debug menu's entries show
// the memory and focus reports, and the Style menu's radio group sets a high-contrast scheme.
int _dui_spy_window_closed(void* record, void* unused);
int _dui_spy_flash_component(void* record, void* unused);
int _dui_spy_snapshot(void* record, void* unused);
int _dui_dump_component_db(void* record, void* unused);
int _dui_spy_show_focus(void* record, void* unused);
int _dui_spy_select_scheme(void* record, void* unused);
