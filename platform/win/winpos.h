// The window manager of the headless window system: showing, z-order and placement, the flat frame,
// the tree walks and hit testing, default processing and the modal move, size and menu loops.
// Included by user.h; functions keep their Win32 names and numbers.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"

namespace plat::win {

// Window styles
inline constexpr Dword WS_OVERLAPPED = 0x00000000;
inline constexpr Dword WS_MINIMIZE = 0x20000000;
inline constexpr Dword WS_DISABLED = 0x08000000;
inline constexpr Dword WS_CLIPSIBLINGS = 0x04000000;
inline constexpr Dword WS_CLIPCHILDREN = 0x02000000;
inline constexpr Dword WS_MAXIMIZE = 0x01000000;
inline constexpr Dword WS_CAPTION = 0x00C00000;
inline constexpr Dword WS_BORDER = 0x00800000;
inline constexpr Dword WS_DLGFRAME = 0x00400000;
inline constexpr Dword WS_VSCROLL = 0x00200000;
inline constexpr Dword WS_HSCROLL = 0x00100000;
inline constexpr Dword WS_SYSMENU = 0x00080000;
inline constexpr Dword WS_THICKFRAME = 0x00040000;
inline constexpr Dword WS_GROUP = 0x00020000;
inline constexpr Dword WS_TABSTOP = 0x00010000;
inline constexpr Dword WS_MINIMIZEBOX = 0x00020000;
inline constexpr Dword WS_MAXIMIZEBOX = 0x00010000;
inline constexpr Dword WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

inline constexpr Dword WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr Dword WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr Dword WS_EX_TOPMOST = 0x00000008;
inline constexpr Dword WS_EX_TRANSPARENT = 0x00000020;
inline constexpr Dword WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr Dword WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr Dword WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr Dword WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr Dword WS_EX_STATICEDGE = 0x00020000;
inline constexpr Dword WS_EX_APPWINDOW = 0x00040000;
inline constexpr Dword WS_EX_LAYERED = 0x00080000;
inline constexpr Dword WS_EX_NOACTIVATE = 0x08000000;

// Messages of the window manager
inline constexpr Uint WM_ENABLE = 0x000A;
inline constexpr Uint WM_SETREDRAW = 0x000B;
inline constexpr Uint WM_SHOWWINDOW = 0x0018;
inline constexpr Uint WM_ACTIVATEAPP = 0x001C;
inline constexpr Uint WM_SETCURSOR = 0x0020;
inline constexpr Uint WM_MOUSEACTIVATE = 0x0021;
inline constexpr Uint WM_GETMINMAXINFO = 0x0024;
inline constexpr Uint WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr Uint WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr Uint WM_CONTEXTMENU = 0x007B;
inline constexpr Uint WM_NCCALCSIZE = 0x0083;
inline constexpr Uint WM_NCHITTEST = 0x0084;
inline constexpr Uint WM_NCPAINT = 0x0085;
inline constexpr Uint WM_NCACTIVATE = 0x0086;
inline constexpr Uint WM_COMMAND = 0x0111;
inline constexpr Uint WM_SYSCOMMAND = 0x0112;
inline constexpr Uint WM_INITMENU = 0x0116;
inline constexpr Uint WM_INITMENUPOPUP = 0x0117;
inline constexpr Uint WM_CHANGEUISTATE = 0x0127;
inline constexpr Uint WM_UPDATEUISTATE = 0x0128;
inline constexpr Uint WM_QUERYUISTATE = 0x0129;
inline constexpr Uint WM_ENTERIDLE = 0x0121;
inline constexpr Uint WM_ENTERMENULOOP = 0x0211;
inline constexpr Uint WM_EXITMENULOOP = 0x0212;
inline constexpr Uint WM_SIZING = 0x0214;
inline constexpr Uint WM_CAPTURECHANGED = 0x0215;
inline constexpr Uint WM_MOVING = 0x0216;
inline constexpr Uint WM_ENTERSIZEMOVE = 0x0231;
inline constexpr Uint WM_EXITSIZEMOVE = 0x0232;
inline constexpr Uint WM_PRINT = 0x0317;
inline constexpr Uint WM_PRINTCLIENT = 0x0318;
inline constexpr Uint WM_APPCOMMAND = 0x0319;

// WM_CHANGEUISTATE and WM_UPDATEUISTATE: the action in the low word of wParam, the flags in the
// high word; WM_QUERYUISTATE answers the flags. A top-level window's default processing of
// WM_CHANGEUISTATE updates it, a child's hands the message to its parent; WM_UPDATEUISTATE changes the
// window's flags and goes on to its children. With keyboard cues on, windows start with none.
inline constexpr Wparam UIS_SET = 1;
inline constexpr Wparam UIS_CLEAR = 2;
inline constexpr Wparam UIS_INITIALIZE = 3;
inline constexpr Wparam UISF_HIDEFOCUS = 0x1;
inline constexpr Wparam UISF_HIDEACCEL = 0x2;

// WM_PRINT and WM_PRINTCLIENT (lParam). The frame of PRF_NONCLIENT is not drawn here.
inline constexpr Lparam PRF_CHECKVISIBLE = 0x01;
inline constexpr Lparam PRF_NONCLIENT = 0x02;
inline constexpr Lparam PRF_CLIENT = 0x04;
inline constexpr Lparam PRF_ERASEBKGND = 0x08;
inline constexpr Lparam PRF_CHILDREN = 0x10;

// WM_ACTIVATE
inline constexpr Wparam WA_INACTIVE = 0;
inline constexpr Wparam WA_ACTIVE = 1;
inline constexpr Wparam WA_CLICKACTIVE = 2;

// WM_MOUSEACTIVATE answers
inline constexpr Lresult MA_ACTIVATE = 1;
inline constexpr Lresult MA_ACTIVATEANDEAT = 2;
inline constexpr Lresult MA_NOACTIVATE = 3;
inline constexpr Lresult MA_NOACTIVATEANDEAT = 4;

// WM_NCHITTEST answers
inline constexpr int HTERROR = -2;
inline constexpr int HTTRANSPARENT = -1;
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;
inline constexpr int HTSYSMENU = 3;
inline constexpr int HTSIZE = 4;
inline constexpr int HTMENU = 5;
inline constexpr int HTHSCROLL = 6;
inline constexpr int HTVSCROLL = 7;
inline constexpr int HTMINBUTTON = 8;
inline constexpr int HTMAXBUTTON = 9;
inline constexpr int HTLEFT = 10;
inline constexpr int HTRIGHT = 11;
inline constexpr int HTTOP = 12;
inline constexpr int HTTOPLEFT = 13;
inline constexpr int HTTOPRIGHT = 14;
inline constexpr int HTBOTTOM = 15;
inline constexpr int HTBOTTOMLEFT = 16;
inline constexpr int HTBOTTOMRIGHT = 17;
inline constexpr int HTBORDER = 18;
inline constexpr int HTCLOSE = 20;

// WM_SYSCOMMAND
inline constexpr Wparam SC_SIZE = 0xF000;
inline constexpr Wparam SC_MOVE = 0xF010;
inline constexpr Wparam SC_DRAGMOVE = 0xF012; // SC_MOVE + HTCAPTION: a move started from the caption
inline constexpr Wparam SC_MINIMIZE = 0xF020;
inline constexpr Wparam SC_MAXIMIZE = 0xF030;
inline constexpr Wparam SC_CLOSE = 0xF060;
inline constexpr Wparam SC_KEYMENU = 0xF100;
inline constexpr Wparam SC_RESTORE = 0xF120;

// WM_SIZING edges, added to SC_SIZE
inline constexpr Wparam WMSZ_LEFT = 1;
inline constexpr Wparam WMSZ_RIGHT = 2;
inline constexpr Wparam WMSZ_TOP = 3;
inline constexpr Wparam WMSZ_TOPLEFT = 4;
inline constexpr Wparam WMSZ_TOPRIGHT = 5;
inline constexpr Wparam WMSZ_BOTTOM = 6;
inline constexpr Wparam WMSZ_BOTTOMLEFT = 7;
inline constexpr Wparam WMSZ_BOTTOMRIGHT = 8;

// WM_SIZE
inline constexpr Wparam SIZE_RESTORED = 0;
inline constexpr Wparam SIZE_MINIMIZED = 1;
inline constexpr Wparam SIZE_MAXIMIZED = 2;

// ShowWindow
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos
inline constexpr Uint SWP_NOSIZE = 0x0001;
inline constexpr Uint SWP_NOMOVE = 0x0002;
inline constexpr Uint SWP_NOZORDER = 0x0004;
inline constexpr Uint SWP_NOREDRAW = 0x0008;
inline constexpr Uint SWP_NOACTIVATE = 0x0010;
inline constexpr Uint SWP_FRAMECHANGED = 0x0020;
inline constexpr Uint SWP_SHOWWINDOW = 0x0040;
inline constexpr Uint SWP_HIDEWINDOW = 0x0080;
inline constexpr Uint SWP_NOCOPYBITS = 0x0100;
inline constexpr Uint SWP_NOOWNERZORDER = 0x0200;
inline constexpr Uint SWP_NOSENDCHANGING = 0x0400;
inline constexpr Uint SWP_DEFERERASE = 0x2000;
inline constexpr Uint SWP_ASYNCWINDOWPOS = 0x4000;
inline const Hwnd HWND_TOP = nullptr;
inline const Hwnd HWND_BOTTOM = reinterpret_cast<Hwnd>(static_cast<intptr_t>(1));
inline const Hwnd HWND_TOPMOST = reinterpret_cast<Hwnd>(static_cast<intptr_t>(-1));
inline const Hwnd HWND_NOTOPMOST = reinterpret_cast<Hwnd>(static_cast<intptr_t>(-2));

// GetWindow
inline constexpr Uint GW_HWNDFIRST = 0;
inline constexpr Uint GW_HWNDLAST = 1;
inline constexpr Uint GW_HWNDNEXT = 2;
inline constexpr Uint GW_HWNDPREV = 3;
inline constexpr Uint GW_OWNER = 4;
inline constexpr Uint GW_CHILD = 5;
inline constexpr Uint GW_ENABLEDPOPUP = 6;

// GetAncestor
inline constexpr Uint GA_PARENT = 1;
inline constexpr Uint GA_ROOT = 2;
inline constexpr Uint GA_ROOTOWNER = 3;

// ChildWindowFromPointEx
inline constexpr Uint CWP_ALL = 0x0000;
inline constexpr Uint CWP_SKIPINVISIBLE = 0x0001;
inline constexpr Uint CWP_SKIPDISABLED = 0x0002;
inline constexpr Uint CWP_SKIPTRANSPARENT = 0x0004;

// WM_NCCALCSIZE answers
inline constexpr Lresult WVR_VALIDRECTS = 0x0400;

// GetWindowLongPtrW and SetWindowLongPtrW: a top-level window's owner (a child's parent to read);
// setting it leaves the z-order as it is.
inline constexpr int GWLP_HWNDPARENT = -8;

// AnimateWindow
inline constexpr Dword AW_HOR_POSITIVE = 0x00000001;
inline constexpr Dword AW_HOR_NEGATIVE = 0x00000002;
inline constexpr Dword AW_VER_POSITIVE = 0x00000004;
inline constexpr Dword AW_VER_NEGATIVE = 0x00000008;
inline constexpr Dword AW_CENTER = 0x00000010;
inline constexpr Dword AW_HIDE = 0x00010000;
inline constexpr Dword AW_ACTIVATE = 0x00020000;
inline constexpr Dword AW_SLIDE = 0x00040000;
inline constexpr Dword AW_BLEND = 0x00080000;

// Get/SetWindowPlacement
inline constexpr Uint WPF_SETMINPOSITION = 0x0001;
inline constexpr Uint WPF_RESTORETOMAXIMIZED = 0x0002;

// EnableMenuItem, on the system menu: Restore, Move, Size, Minimize, Maximize, a separator, Close
inline constexpr Uint MF_BYCOMMAND = 0x0000;
inline constexpr Uint MF_ENABLED = 0x0000;
inline constexpr Uint MF_GRAYED = 0x0001;
inline constexpr Uint MF_DISABLED = 0x0002;
inline constexpr Uint MF_BYPOSITION = 0x0400;

// TrackPopupMenuEx
inline constexpr Uint TPM_LEFTALIGN = 0x0000;
inline constexpr Uint TPM_RIGHTBUTTON = 0x0002;
inline constexpr Uint TPM_NONOTIFY = 0x0080;
inline constexpr Uint TPM_RETURNCMD = 0x0100;

// GetWindowRgn answers
inline constexpr int ERROR_REGION = 0;

struct WindowPos {
    Hwnd hwnd = nullptr;
    Hwnd hwndInsertAfter = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    Uint flags = 0;
};

struct NcCalcSizeParams {
    Rect rgrc[3];
    WindowPos* lppos = nullptr;
};

struct MinMaxInfo {
    Point ptReserved;
    Point ptMaxSize;
    Point ptMaxPosition;
    Point ptMinTrackSize;
    Point ptMaxTrackSize;
};

struct WindowPlacement {
    Uint length = sizeof(WindowPlacement);
    Uint flags = 0;
    Uint showCmd = 0;
    Point ptMinPosition;
    Point ptMaxPosition;
    Rect rcNormalPosition;
};

struct HdwpTag;
using Hdwp = HdwpTag*;

// Showing and placing
Bool ShowWindow(Hwnd hwnd, int command);
Bool IsWindowVisible(Hwnd hwnd);
Bool IsIconic(Hwnd hwnd);
Bool IsZoomed(Hwnd hwnd);
Bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int width, int height, Uint flags);
Bool BringWindowToTop(Hwnd hwnd);
// A batch of SetWindowPos calls applied together at EndDeferWindowPos, all or none.
Hdwp BeginDeferWindowPos(int count);
Hdwp DeferWindowPos(Hdwp batch, Hwnd hwnd, Hwnd insert_after, int x, int y, int width, int height,
                    Uint flags);
Bool EndDeferWindowPos(Hdwp batch);
Bool GetClientRect(Hwnd hwnd, Rect* rect);
Bool ClientToScreen(Hwnd hwnd, Point* point);
Bool ScreenToClient(Hwnd hwnd, Point* point);
// Gives the offset added to the points, x in the low word and y in the high word.
int MapWindowPoints(Hwnd from, Hwnd to, Point* points, Uint count);
Bool AdjustWindowRectEx(Rect* rect, Dword style, Bool menu, Dword ex_style);
Bool GetWindowPlacement(Hwnd hwnd, WindowPlacement* placement);
Bool SetWindowPlacement(Hwnd hwnd, const WindowPlacement* placement);
// The window takes the region over; null removes it. Window coordinates.
int SetWindowRgn(Hwnd hwnd, Hrgn region, Bool redraw);
// Copies the window's region into `region`; ERROR_REGION when it has none.
int GetWindowRgn(Hwnd hwnd, Hrgn region);
// Acts at once, as ShowWindow would (AW_ACTIVATE activates), and logs the animation asked for;
// fails for a window already shown or hidden as asked.
Bool AnimateWindow(Hwnd hwnd, Dword time_ms, Dword flags);
// No window stops answering here.
Bool IsHungAppWindow(Hwnd hwnd);
Bool EnableWindow(Hwnd hwnd, Bool enable);
Bool IsWindowEnabled(Hwnd hwnd);

// The tree
Hwnd GetDesktopWindow();
Hwnd SetParent(Hwnd child, Hwnd parent);
Hwnd GetWindow(Hwnd hwnd, Uint command);
Hwnd GetAncestor(Hwnd hwnd, Uint flags);
Hwnd GetTopWindow(Hwnd hwnd);
Bool IsChild(Hwnd parent, Hwnd hwnd);
using WndEnumProc = Bool (*)(Hwnd, Lparam);
Bool EnumWindows(WndEnumProc proc, Lparam lp);
Bool EnumChildWindows(Hwnd parent, WndEnumProc proc, Lparam lp);
Bool EnumThreadWindows(Dword thread, WndEnumProc proc, Lparam lp);
// The topmost top-level window of that class (null: any) and title (null: any).
Hwnd FindWindowW(const char16_t* class_name, const char16_t* title);
Hwnd WindowFromPoint(Point point);
// Point in the parent's client coordinates.
Hwnd ChildWindowFromPointEx(Hwnd parent, Point point, Uint flags);
Hwnd ChildWindowFromPoint(Hwnd parent, Point point);

// The system menu: `revert` gives it back unchanged; here it is an opaque handle of the window.
Hmenu GetSystemMenu(Hwnd hwnd, Bool revert);
// The system menu's items by command or position: the previous state, or -1 for no such item.
int EnableMenuItem(Hmenu menu, Uint item, Uint flags);
int GetMenuItemCount(Hmenu menu);
// The command at a position: 0 for the separator, (Uint)-1 for none.
Uint GetMenuItemID(Hmenu menu, int position);
// The area a menu must not cover, screen coordinates.
struct TpmParams {
    Uint cbSize = sizeof(TpmParams);
    Rect rcExclude;
};
// Runs the menu loop; with TPM_RETURNCMD it gives the chosen command, else it posts it. Before
// WM_INITMENU the system menu's items are enabled as the window's state allows; a greyed or
// disabled command chosen counts as no choice. Nothing is drawn: where the menu would open is
// logged as "menu at X,Y flags F" with " exclude L,T,R,B" when `params` (a TpmParams) is given.
Bool TrackPopupMenuEx(Hmenu menu, Uint flags, int x, int y, Hwnd owner, const void* params);

} // namespace plat::win
