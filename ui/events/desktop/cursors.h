// The pointer's per-driver operation table and the cursor state (row = the system-dependent level).
#pragma once

#include "platform/win/types.h"

struct ui_cursor_driver {
    int (*set_cursor)(plat::win::Hcursor cursor);
    // Restore 0 hides the pointer for the window (1 when it did); else the window shows it again.
    int (*hide_pointer)(plat::win::Hwnd window, int restore);
    int (*set_pointer_pos)(int x, int y);
    int (*get_pointer_pos)(plat::win::Point* out);
    int (*cursor_extents)(int* left, int* top, int* right, int* bottom);
    int (*tutorial_cursor_image)(const char* name);
    int (*tutorial_cursor_move)(const char* name, int x, int y);
    int (*tutorial_cursor_supported)();
};

inline constexpr int UI_CURSOR_DRIVERS = 4;

// The row of a driver, null outside the table.
const ui_cursor_driver* _ui_cursor_driver(int driver);
// The row of the current level.
const ui_cursor_driver& _ui_current_cursor_driver();

// 1 when the driver draws a replayed pointer and the switch UI_TUTORIAL_CURSOR does not begin with
// "f" or "F"; decided once. During tutorial playback the pointer position is then the replayed one,
// shown by a small layered window, until the trail ends.
int _ui_tutorial_cursor_enabled();
int _ui_desktop_set_cursor_image(const char* name, int flags);
const char* _ui_desktop_cursor_image_name();
int _ui_desktop_get_mouse_position(plat::win::Point* out);
int _ui_desktop_set_mouse_position(int x, int y);
int _ui_desktop_get_cursor_extents(int* left, int* top, int* right, int* bottom);
