// Input state of the headless window system: activation, the foreground, capture, mouse tracking,
// key state, the caret and the thread's GUI information. Included by user.h; functions keep their
// Win32 names and numbers.
#pragma once

#include "platform/win/messages.h"
#include "platform/win/types.h"

namespace plat::win {

// Keyboard and mouse messages
inline constexpr Uint WM_DEADCHAR = 0x0103;
inline constexpr Uint WM_SYSKEYUP = 0x0105;
inline constexpr Uint WM_SYSCHAR = 0x0106;
inline constexpr Uint WM_SYSDEADCHAR = 0x0107;
inline constexpr Uint WM_NCMOUSEMOVE = 0x00A0;
inline constexpr Uint WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr Uint WM_NCLBUTTONUP = 0x00A2;
inline constexpr Uint WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr Uint WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr Uint WM_NCRBUTTONUP = 0x00A5;
inline constexpr Uint WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr Uint WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr Uint WM_NCMBUTTONUP = 0x00A8;
inline constexpr Uint WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr Uint WM_NCXBUTTONDOWN = 0x00AB;
inline constexpr Uint WM_NCXBUTTONUP = 0x00AC;
inline constexpr Uint WM_NCXBUTTONDBLCLK = 0x00AD;
inline constexpr Uint WM_LBUTTONDBLCLK = 0x0203;
inline constexpr Uint WM_RBUTTONDOWN = 0x0204;
inline constexpr Uint WM_RBUTTONUP = 0x0205;
inline constexpr Uint WM_RBUTTONDBLCLK = 0x0206;
inline constexpr Uint WM_MBUTTONDOWN = 0x0207;
inline constexpr Uint WM_MBUTTONUP = 0x0208;
inline constexpr Uint WM_MBUTTONDBLCLK = 0x0209;
inline constexpr Uint WM_MOUSEWHEEL = 0x020A;
inline constexpr Uint WM_XBUTTONDOWN = 0x020B;
inline constexpr Uint WM_XBUTTONUP = 0x020C;
inline constexpr Uint WM_XBUTTONDBLCLK = 0x020D;
inline constexpr Uint WM_MOUSEHWHEEL = 0x020E;
inline constexpr Uint WM_NCMOUSEHOVER = 0x02A0;
inline constexpr Uint WM_MOUSEHOVER = 0x02A1;
inline constexpr Uint WM_NCMOUSELEAVE = 0x02A2;
inline constexpr Uint WM_MOUSELEAVE = 0x02A3;

// Mouse key state in wParam
inline constexpr Wparam MK_LBUTTON = 0x0001;
inline constexpr Wparam MK_RBUTTON = 0x0002;
inline constexpr Wparam MK_SHIFT = 0x0004;
inline constexpr Wparam MK_CONTROL = 0x0008;
inline constexpr Wparam MK_MBUTTON = 0x0010;
inline constexpr Wparam MK_XBUTTON1 = 0x0020;
inline constexpr Wparam MK_XBUTTON2 = 0x0040;
inline constexpr Wparam XBUTTON1 = 0x0001;
inline constexpr Wparam XBUTTON2 = 0x0002;
inline constexpr int WHEEL_DELTA = 120;

// Signed coordinates packed in a mouse message's lParam.
inline constexpr int get_x_lparam(Lparam lp) {
    return static_cast<int16_t>(lp & 0xFFFF);
}
inline constexpr int get_y_lparam(Lparam lp) {
    return static_cast<int16_t>((lp >> 16) & 0xFFFF);
}
inline constexpr Lparam make_lparam(int low, int high) {
    return static_cast<Lparam>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                               static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
}

// Virtual keys
inline constexpr Uint VK_LBUTTON = 0x01;
inline constexpr Uint VK_RBUTTON = 0x02;
inline constexpr Uint VK_CANCEL = 0x03;
inline constexpr Uint VK_MBUTTON = 0x04;
inline constexpr Uint VK_XBUTTON1 = 0x05;
inline constexpr Uint VK_XBUTTON2 = 0x06;
inline constexpr Uint VK_BACK = 0x08;
inline constexpr Uint VK_TAB = 0x09;
inline constexpr Uint VK_RETURN = 0x0D;
inline constexpr Uint VK_SHIFT = 0x10;
inline constexpr Uint VK_CONTROL = 0x11;
inline constexpr Uint VK_MENU = 0x12;
inline constexpr Uint VK_PAUSE = 0x13;
inline constexpr Uint VK_CAPITAL = 0x14;
inline constexpr Uint VK_ESCAPE = 0x1B;
inline constexpr Uint VK_SPACE = 0x20;
inline constexpr Uint VK_PRIOR = 0x21;
inline constexpr Uint VK_NEXT = 0x22;
inline constexpr Uint VK_END = 0x23;
inline constexpr Uint VK_HOME = 0x24;
inline constexpr Uint VK_LEFT = 0x25;
inline constexpr Uint VK_UP = 0x26;
inline constexpr Uint VK_RIGHT = 0x27;
inline constexpr Uint VK_DOWN = 0x28;
inline constexpr Uint VK_INSERT = 0x2D;
inline constexpr Uint VK_DELETE = 0x2E;
inline constexpr Uint VK_LWIN = 0x5B;
inline constexpr Uint VK_RWIN = 0x5C;
inline constexpr Uint VK_APPS = 0x5D;
inline constexpr Uint VK_NUMPAD0 = 0x60;
inline constexpr Uint VK_MULTIPLY = 0x6A;
inline constexpr Uint VK_ADD = 0x6B;
inline constexpr Uint VK_SUBTRACT = 0x6D;
inline constexpr Uint VK_DECIMAL = 0x6E;
inline constexpr Uint VK_DIVIDE = 0x6F;
inline constexpr Uint VK_F1 = 0x70;
inline constexpr Uint VK_F4 = 0x73;
inline constexpr Uint VK_F10 = 0x79;
inline constexpr Uint VK_F12 = 0x7B;
inline constexpr Uint VK_NUMLOCK = 0x90;
inline constexpr Uint VK_SCROLL = 0x91;
inline constexpr Uint VK_LSHIFT = 0xA0;
inline constexpr Uint VK_RSHIFT = 0xA1;
inline constexpr Uint VK_LCONTROL = 0xA2;
inline constexpr Uint VK_RCONTROL = 0xA3;
inline constexpr Uint VK_LMENU = 0xA4;
inline constexpr Uint VK_RMENU = 0xA5; // AltGr on layouts that have it
inline constexpr Uint VK_OEM_1 = 0xBA;
inline constexpr Uint VK_OEM_PLUS = 0xBB;
inline constexpr Uint VK_OEM_COMMA = 0xBC;
inline constexpr Uint VK_OEM_MINUS = 0xBD;
inline constexpr Uint VK_OEM_PERIOD = 0xBE;
inline constexpr Uint VK_OEM_2 = 0xBF;
inline constexpr Uint VK_OEM_3 = 0xC0;
inline constexpr Uint VK_OEM_4 = 0xDB;
inline constexpr Uint VK_OEM_5 = 0xDC;
inline constexpr Uint VK_OEM_6 = 0xDD;
inline constexpr Uint VK_OEM_7 = 0xDE;
inline constexpr Uint VK_OEM_102 = 0xE2;
// A key that carries one character of typed text (its scan code field holds the character).
inline constexpr Uint VK_PACKET = 0xE7;

// Key message lParam bits
inline constexpr Lparam KF_EXTENDED_BIT = 1 << 24;
inline constexpr Lparam KF_ALTDOWN_BIT = 1 << 29;
inline constexpr Lparam KF_REPEAT_BIT = 1 << 30;
inline constexpr Lparam KF_UP_BIT = Lparam(1) << 31;

// MapVirtualKeyExW
inline constexpr Uint MAPVK_VK_TO_VSC = 0;
inline constexpr Uint MAPVK_VSC_TO_VK = 1;
inline constexpr Uint MAPVK_VK_TO_CHAR = 2;

// TrackMouseEvent
inline constexpr Dword TME_HOVER = 0x00000001;
inline constexpr Dword TME_LEAVE = 0x00000002;
inline constexpr Dword TME_NONCLIENT = 0x00000010;
inline constexpr Dword TME_QUERY = 0x40000000;
inline constexpr Dword TME_CANCEL = 0x80000000;
inline constexpr Dword HOVER_DEFAULT = 0xFFFFFFFF;

struct TrackMouseEventInfo {
    Dword cbSize = sizeof(TrackMouseEventInfo);
    Dword dwFlags = 0;
    Hwnd hwndTrack = nullptr;
    Dword dwHoverTime = 0;
};

// GetGUIThreadInfo
inline constexpr Dword GUI_CARETBLINKING = 0x00000001;
inline constexpr Dword GUI_INMOVESIZE = 0x00000002;
inline constexpr Dword GUI_INMENUMODE = 0x00000004;
inline constexpr Dword GUI_SYSTEMMENUMODE = 0x00000008;
inline constexpr Dword GUI_POPUPMENUMODE = 0x00000010;

struct GuiThreadInfo {
    Dword cbSize = sizeof(GuiThreadInfo);
    Dword flags = 0;
    Hwnd hwndActive = nullptr;
    Hwnd hwndFocus = nullptr;
    Hwnd hwndCapture = nullptr;
    Hwnd hwndMenuOwner = nullptr;
    Hwnd hwndMoveSize = nullptr;
    Hwnd hwndCaret = nullptr;
    Rect rcCaret;
};

// Activation: one active window per thread, one foreground window for the system.
Hwnd SetActiveWindow(Hwnd hwnd);
Hwnd GetActiveWindow();
Bool SetForegroundWindow(Hwnd hwnd);
Hwnd GetForegroundWindow();

// The mouse capture of the calling thread.
Hwnd SetCapture(Hwnd hwnd);
Bool ReleaseCapture();
Hwnd GetCapture();
// WM_MOUSELEAVE once the mouse leaves the window, WM_MOUSEHOVER once it rests there for the hover
// time (400 ms by default).
Bool TrackMouseEvent(TrackMouseEventInfo* info);

// A thread's GUI state; thread 0 is the foreground window's thread.
Bool GetGUIThreadInfo(Dword thread, GuiThreadInfo* info);

// Key state: GetKeyState as of the last message the thread retrieved (bit 15 down, bit 0 toggled),
// GetAsyncKeyState as of the last injection (bit 15 down).
int16_t GetKeyState(int vk);
int16_t GetAsyncKeyState(int vk);
Uint MapVirtualKeyExW(Uint code, Uint map_type, Hkl layout);
Uint MapVirtualKeyW(Uint code, Uint map_type);
// The characters a key gives with the key state of 256 bytes (bit 7 down, bit 0 toggled), through
// a layout: the count written, 0 for none.
int ToUnicodeEx(Uint vk, Uint scan, const uint8_t* key_state, char16_t* out, int size, Uint flags,
                Hkl layout);
Uint GetDoubleClickTime();

// The caret: kept and logged (test::log_take), never drawn.
Bool CreateCaret(Hwnd hwnd, Hbitmap bitmap, int width, int height);
Bool DestroyCaret();
Bool SetCaretPos(int x, int y);
Bool GetCaretPos(Point* point);
Bool ShowCaret(Hwnd hwnd);
Bool HideCaret(Hwnd hwnd);
Uint GetCaretBlinkTime();

} // namespace plat::win
