// A top-level dialog's own frame: when it draws its frame itself, the title bar it builds of
// components, the frame parts, the decoration around its content, its resize zones and its own
// system menu.
#pragma once

#include "platform/win/types.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <vector>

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
// Realizes the own title bar and its buttons once, when the dialog's window has been made; 0 or -1.
int _ui_dialog_realize_title_bar(DBHandle dialog);
// The own title bar's height, managing it first when needed; 0 without an own title bar.
int32_t _ui_dialog_title_height(DBHandle dialog);
// Lays the own title bar over the content rectangle, title_height above its top.
void _ui_dialog_place_title_bar(DBHandle dialog, const ui_krn_rect& content, int32_t title_height);
// At create instance: the decoration dimensions of a top-level dialog in the system's frame (its
// frame widths and caption), zeros for every other dialog; 0.
int _ui_dialog_system_decor(DBHandle dialog);
// Converts between the content rectangle and the outer one (outer 1: content to outer).
int _ui_dialog_decor_rect(DBHandle dialog, ui_krn_rect* rect, int outer);
// The resize zone of a point in the dialog (1 top left ... 9 bottom right, 0 none) and the cursor
// image name for it (the dialog's Cursor for none).
int _ui_dialog_resize_hit(DBHandle dialog, int x, int y, const char** cursor);
// The screen rectangle of the title bar, else of the menu icon, else of the dialog; 0 or -1.
int _ui_dialog_frame_rect(DBHandle dialog, ui_krn_rect* rect);
// The motion query of a dialog drawing its own frame: over a resize zone the zone (the window sizes
// from it) with its size cursor; elsewhere -1, the cursor left to the view under the pointer.
struct uiEvent;
int _ui_dialog_frame_cursor(const uiEvent* event);
// Opens the dialog's own system menu below the rectangle (null: over the dialog); 0 or -1.
int _ui_dialog_system_menu(DBHandle dialog, const ui_krn_rect* rect, int keyboard);

// A style-1 component measured against the client rectangle: its offset from the rectangle's top
// left corner and its size.
struct ui_dialog_measured {
    int32_t dx, dy, width, height;
};
// The insets {left, top, right, bottom} by which a style-1 frame reaches into the client area: a
// component nearer the left (top) side widens the left (top) inset to its far edge; one nearer the
// right (bottom) side widens the right (bottom) inset by its thickness from that side, measured from
// its near edge; insets that would meet cover the whole axis (-1 on both sides).
void _ui_dialog_frame_insets(const int32_t margins[4], int32_t content_width, int32_t content_height,
                             int32_t reference_width, int32_t reference_height,
                             const std::vector<ui_dialog_measured>& components, int32_t insets[4]);
// Shapes the window of a top-level dialog of size width by height through the style manager.
int _ui_dialog_set_window_shape(DBHandle dialog, plat::win::Hwnd window, int32_t width, int32_t height);

// The dialog's inner rectangle inside its own frame; true when its own style part paints the whole
// background, so that the face colour is not filled first.
bool _ui_dialog_background_layers(DBHandle dialog, const uiRect* whole, uiRect* inner);
// Draws the own frame over the whole dialog (the unfocused frame while it is not focused), then the
// dialog's own style part over the inner rectangle; 0 or -1.
int _ui_dialog_draw_frame(DBHandle dialog, uiGC* gc, const uiRect* whole, const uiRect* inner,
                          bool paints_whole);

// The draw_background slot: the superclass's background inside the frame (unless the dialog's own
// part paints it all), the frame and the own part; the dialog's origin in the context at offset.
int dialog_draw_background(DBHandle dialog, DBHandle child, const ui_krn_rect* area, void* target,
                           const ui_krn_point* offset, void* paint);

// Finds the frame parts among the dialog's components (SystemFunction 1 to 12, the first of each
// code), keeps them in _SystemFunctions and hands their presses and activations to the dialog; 0.
int _ui_dialog_collect_system_functions(DBHandle dialog);
// A frame part's action: the dialog performs the part's system function (0 when it does nothing).
int _ui_dialog_system_part_CB(DBHandle part, int action);

// After a resize: a dialog whose own style part is not flat is painted again as a whole; 1 when
// asked, else 0.
int _ui_dialog_update_transparency(DBHandle dialog);

// The style that draws the dialog's own frame: the composited frame's look where it has the frame,
// else the dialog's style.
int _ui_dialog_frame_style(DBHandle dialog);
// After a style change: the frame style again, and the frame parts that followed the dialog's look
// take it; the count of parts restyled.
int _ui_dialog_update_part_styles(DBHandle dialog);
