// A top-level dialog's own frame: when it draws its frame itself, the title bar it builds of
// components, the frame parts, the decoration around its content, its resize zones and its own
// system menu.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

// Frame-part codes (the SystemFunction value without its flag bits).
enum ui_dialog_part {
    UI_PART_TITLE_BAR = 1,
    UI_PART_MENU_ICON = 2,
    UI_PART_TITLE = 3,
    UI_PART_CLOSE = 4,
    UI_PART_MINIMIZE = 5,
    UI_PART_MAXIMIZE = 6,
    UI_PART_HELP = 7,
    UI_PART_GROUP = 8,
    UI_PART_GROUP_CLOSE = 9,
    UI_PART_GROUP_HELP = 12,
    UI_PART_SIZE = 13,
    UI_PART_RESTORE = 38,
};
inline constexpr int UI_PART_MAXIMIZED_BIT = 0x20;
inline constexpr int UI_PART_INACTIVE_BIT = 0x40;

// 1 for a top-level dialog that draws its own frame (SystemFrame off).
int _ui_dialog_has_own_frame(DBHandle dialog);
// At create instance: decides the frame and builds the title bar when the dialog draws its own; 0 or -1.
int _ui_dialog_build_title_bar(DBHandle dialog);
// The frame part of the code, the null handle when the dialog has none.
DBHandle _ui_dialog_system_part(DBHandle dialog, int code);
// Brings the part's label, visibility, sensitivity and flag bits up to date with the dialog; with
// full also its style and help text.
void _ui_dialog_update_system_part(DBHandle dialog, int code, int full);
// The inactive look of the title bar follows the dialog's _Focused.
void _ui_dialog_refresh_focus_look(DBHandle dialog);
// Converts between the content rectangle and the outer one (outer 1: content to outer).
int _ui_dialog_decor_rect(DBHandle dialog, ui_krn_rect* rect, int outer);
// The resize zone of a point in the dialog (1 top left ... 9 bottom right, 0 none) and the cursor
// image name for it (the dialog's Cursor for none).
int _ui_dialog_resize_hit(DBHandle dialog, int x, int y, const char** cursor);
// Opens the dialog's own system menu below the rectangle (null: over the dialog); 0 or -1.
int _ui_dialog_system_menu(DBHandle dialog, const ui_krn_rect* rect, int keyboard);
