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
// The action of CLOSE and `exit`: data 1 the record.
int _dui_spy_close_action(void* record, void* unused);
