// Message numbers, flags and error codes of the window system, with the Win32 names and values the
// toolkit and its trail files rely on.
#pragma once

#include "platform/win/types.h"

namespace plat::win {

// Constants shared by the window code, defined inline so that the header can be included in many
// sources. Their numeric values matter as well as their names: messages are tested by range, queue
// bits are combined into masks and shifted into peek flags, and window words are negative indices.
// Changing a value can therefore change which range or mask it falls in.
inline constexpr Uint WM_NULL = 0x0000;
inline constexpr Uint WM_CREATE = 0x0001;
inline constexpr Uint WM_DESTROY = 0x0002;
inline constexpr Uint WM_MOVE = 0x0003;
inline constexpr Uint WM_SIZE = 0x0005;
inline constexpr Uint WM_ACTIVATE = 0x0006;
inline constexpr Uint WM_SETFOCUS = 0x0007;
inline constexpr Uint WM_KILLFOCUS = 0x0008;
inline constexpr Uint WM_PAINT = 0x000F;
inline constexpr Uint WM_CLOSE = 0x0010;
inline constexpr Uint WM_QUIT = 0x0012;
inline constexpr Uint WM_ERASEBKGND = 0x0014;
inline constexpr Uint WM_CANCELMODE = 0x001F;
inline constexpr Uint WM_INPUTLANGCHANGEREQUEST = 0x0050;
inline constexpr Uint WM_INPUTLANGCHANGE = 0x0051;
inline constexpr Uint WM_NCCREATE = 0x0081;
inline constexpr Uint WM_NCDESTROY = 0x0082;
// The FIRST and LAST names are inclusive bounds for range tests and not messages of their own.
// WM_KEYFIRST equals WM_KEYDOWN, so the two cannot both be case labels in one switch.
inline constexpr Uint WM_KEYFIRST = 0x0100;
inline constexpr Uint WM_KEYDOWN = 0x0100;
inline constexpr Uint WM_KEYUP = 0x0101;
inline constexpr Uint WM_CHAR = 0x0102;
inline constexpr Uint WM_SYSKEYDOWN = 0x0104;
inline constexpr Uint WM_KEYLAST = 0x0109;
inline constexpr Uint WM_TIMER = 0x0113;
inline constexpr Uint WM_MOUSEFIRST = 0x0200;
inline constexpr Uint WM_MOUSEMOVE = 0x0200;
inline constexpr Uint WM_LBUTTONDOWN = 0x0201;
inline constexpr Uint WM_LBUTTONUP = 0x0202;
inline constexpr Uint WM_MOUSELAST = 0x020E;
inline constexpr Uint WM_USER = 0x0400;
// Numbers from WM_USER up to this one belong to the window class that defines them; from here on
// they belong to the application.
inline constexpr Uint WM_APP = 0x8000;

// PeekMessageW
inline constexpr Uint PM_NOREMOVE = 0x0000;
// The PM_ flags here sit in the low word, which leaves the high word free for the PM_QS_ filters
// below.
inline constexpr Uint PM_REMOVE = 0x0001;
inline constexpr Uint PM_NOYIELD = 0x0002;

// GetQueueStatus and the wake masks
inline constexpr Uint QS_KEY = 0x0001;
inline constexpr Uint QS_MOUSEMOVE = 0x0002;
inline constexpr Uint QS_MOUSEBUTTON = 0x0004;
inline constexpr Uint QS_POSTMESSAGE = 0x0008;
inline constexpr Uint QS_TIMER = 0x0010;
inline constexpr Uint QS_PAINT = 0x0020;
inline constexpr Uint QS_SENDMESSAGE = 0x0040;
inline constexpr Uint QS_HOTKEY = 0x0080;
inline constexpr Uint QS_ALLPOSTMESSAGE = 0x0100;
inline constexpr Uint QS_RAWINPUT = 0x0400;
// The combined masks build on each other: QS_MOUSE is 0x0006 and QS_INPUT is 0x0407.
inline constexpr Uint QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
inline constexpr Uint QS_INPUT = QS_MOUSE | QS_KEY | QS_RAWINPUT;
// This comes to 0x04BF, and QS_ALLINPUT adds sent messages to make 0x04FF. QS_ALLPOSTMESSAGE is in
// neither.
inline constexpr Uint QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
inline constexpr Uint QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;

// The queue bits move to the high word so that they can be joined with PM_REMOVE: QS_PAINT,
// 0x0020, becomes 0x00200000.
inline constexpr Uint PM_QS_INPUT = QS_INPUT << 16;
// Timers and hot keys travel with posted messages: 0x0008, 0x0080 and 0x0010 make 0x0098, shifted
// to 0x00980000. A peek with this filter therefore takes WM_TIMER too.
inline constexpr Uint PM_QS_POSTMESSAGE = (QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16;
inline constexpr Uint PM_QS_PAINT = QS_PAINT << 16;
inline constexpr Uint PM_QS_SENDMESSAGE = QS_SENDMESSAGE << 16;

// MsgWaitForMultipleObjectsEx
inline constexpr Dword MWMO_WAITALL = 0x0001;
inline constexpr Dword MWMO_ALERTABLE = 0x0002;
inline constexpr Dword MWMO_INPUTAVAILABLE = 0x0004;
// The base of a range: a wait's result less this value is the index of the handle that ended it.
inline constexpr Dword WAIT_OBJECT_0 = 0;
inline constexpr Dword WAIT_TIMEOUT = 258;
inline constexpr Dword WAIT_FAILED = 0xFFFFFFFF;
// The same bits as WAIT_FAILED, but this one is a timeout passed in and the other a result handed
// back.
inline constexpr Dword INFINITE = 0xFFFFFFFF;

// Class and window styles
inline constexpr Uint CS_VREDRAW = 0x0001;
inline constexpr Uint CS_HREDRAW = 0x0002;
inline constexpr Uint CS_DBLCLKS = 0x0008;
inline constexpr Uint CS_OWNDC = 0x0020;
inline constexpr Uint CS_PARENTDC = 0x0080;
inline constexpr Dword WS_POPUP = 0x80000000;
inline constexpr Dword WS_CHILD = 0x40000000;
inline constexpr Dword WS_VISIBLE = 0x10000000;
// Several style bits in one, so a test for the whole style has to compare against the full mask; a
// non-zero result of a bitwise and shows only that some of them are set.
inline constexpr Dword WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Window text
inline constexpr Uint WM_SETTEXT = 0x000C;
inline constexpr Uint WM_GETTEXT = 0x000D;
inline constexpr Uint WM_GETTEXTLENGTH = 0x000E;
inline constexpr Uint WM_GETICON = 0x007F;
inline constexpr Uint WM_SETICON = 0x0080;
// WM_SETICON's and WM_GETICON's kinds; default processing keeps one big and one small icon.
inline constexpr Wparam ICON_SMALL = 0;
inline constexpr Wparam ICON_BIG = 1;
inline constexpr Wparam ICON_SMALL2 = 2;

// Window words
inline constexpr int GWLP_WNDPROC = -4;
// Negative indices name the system's own words; indices from zero up are offsets into the window's
// extra bytes.
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;

// A window filter that takes only messages posted to the thread, not to a window.
inline const Hwnd HWND_THREAD_ONLY = reinterpret_cast<Hwnd>(static_cast<intptr_t>(-1));

// Error codes (GetLastError)
inline constexpr Dword ERROR_SUCCESS = 0;
inline constexpr Dword ERROR_FILE_NOT_FOUND = 2;
inline constexpr Dword ERROR_ACCESS_DENIED = 5;
inline constexpr Dword ERROR_INVALID_HANDLE = 6;
inline constexpr Dword ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr Dword ERROR_INVALID_PARAMETER = 87;
inline constexpr Dword ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr Dword ERROR_MOD_NOT_FOUND = 126;
// For bad window handles. ERROR_INVALID_HANDLE is the general one, which GetMenuItemCount and
// FreeLibrary set for menus and modules.
inline constexpr Dword ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr Dword ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr Dword ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr Dword ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr Dword ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr Dword ERROR_INVALID_INDEX = 1413;
inline constexpr Dword ERROR_TIMER_NOT_FOUND = 1402;
inline constexpr Dword ERROR_INVALID_THREAD_ID = 1444;

// Object types (GetObjectType)
inline constexpr Dword OBJ_DC = 3;
inline constexpr Dword OBJ_BITMAP = 7;
inline constexpr Dword OBJ_MEMDC = 10;

} // namespace plat::win
