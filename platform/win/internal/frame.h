// The one flat frame every window wears: its metrics and the geometry that AdjustWindowRectEx,
// WM_NCCALCSIZE, WM_NCHITTEST and the frame's drawing share, so they can never disagree.
#pragma once

#include "platform/win/types.h"

namespace plat::win {
struct TitleBarInfoEx;
}

namespace plat::win::detail {

// Thicknesses in pixels, read from the system metrics so a test's change reaches every user.
struct FrameMetrics {
    int border = 1;        // WS_BORDER alone
    int fixed = 3;         // WS_DLGFRAME, WS_CAPTION, WS_EX_DLGMODALFRAME
    int sizing = 4;        // WS_THICKFRAME
    int client_edge = 2;   // WS_EX_CLIENTEDGE
    int caption = 23;      // WS_CAPTION
    int tool_caption = 18; // WS_CAPTION with WS_EX_TOOLWINDOW
};
FrameMetrics frame_metrics();

// How far the client area lies inside the window rectangle on each side, for a style.
struct FrameInsets {
    int left = 0;
    int top = 0; // the caption included
    int right = 0;
    int bottom = 0;
};
FrameInsets frame_insets(Dword style, Dword ex_style);
// The outer frame's thickness alone (no caption, no client edge).
int frame_thickness(Dword style, Dword ex_style);
int caption_height(Dword style, Dword ex_style); // 0 without WS_CAPTION

// Rectangles in window coordinates (origin at the window's top left) of a width x height window.
Rect client_area(Dword style, Dword ex_style, int width, int height);
Rect caption_area(Dword style, Dword ex_style, int width, int height); // empty without a caption
// The caption buttons, right to left: close, maximize, minimize. Each is a square as high as the
// caption; a window shows close with WS_SYSMENU, and maximize and minimize (both, one perhaps
// disabled) when either box style is set, except tool windows, which only close.
enum class CaptionButton { close, maximize, minimize };
bool has_caption_button(Dword style, Dword ex_style, CaptionButton button);
Rect caption_button_area(Dword style, Dword ex_style, int width, int height, CaptionButton button);

// The default WM_GETTITLEBARINFOEX answer: the title bar and its buttons in screen coordinates.
Bool title_bar_info_ex(Hwnd hwnd, TitleBarInfoEx* info);

// The default WM_NCHITTEST answer for a point in window coordinates of a width x height window.
int frame_hit_test(Dword style, Dword ex_style, int width, int height, Point at);

} // namespace plat::win::detail
