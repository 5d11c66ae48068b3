// The window side of the headless window system: classes, windows and their procedures, per-thread
// message queues, sent and posted messages, timers and atoms. Functions keep their Win32 names.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"
#include "platform/win/user_more.h"
#include "platform/win/winpos.h"

#include <cstddef>

namespace plat::win {

struct WndClassExW {
    Uint cbSize = sizeof(WndClassExW);
    Uint style = 0;
    WndProc lpfnWndProc = nullptr;
    int32_t cbClsExtra = 0;
    int32_t cbWndExtra = 0;
    Hinstance hInstance = nullptr;
    Hicon hIcon = nullptr;
    Hcursor hCursor = nullptr;
    Hbrush hbrBackground = nullptr;
    const char16_t* lpszMenuName = nullptr;
    const char16_t* lpszClassName = nullptr;
    Hicon hIconSm = nullptr;
};

struct CreateStructW {
    void* lpCreateParams = nullptr;
    Hinstance hInstance = nullptr;
    Hmenu hMenu = nullptr;
    Hwnd hwndParent = nullptr;
    int32_t cy = 0;
    int32_t cx = 0;
    int32_t y = 0;
    int32_t x = 0;
    int32_t style = 0;
    const char16_t* lpszName = nullptr;
    const char16_t* lpszClass = nullptr;
    Dword dwExStyle = 0;
};

// Classes and windows
Atom RegisterClassExW(const WndClassExW* wc);
Bool UnregisterClassW(const char16_t* class_name, Hinstance instance);
Bool GetClassInfoExW(Hinstance instance, const char16_t* class_name, WndClassExW* out);
// The window's class name as registered, cut to count - 1 characters; its length, 0 on failure.
int GetClassNameW(Hwnd hwnd, char16_t* buffer, int count);
Hwnd CreateWindowExW(Dword ex_style, const char16_t* class_name, const char16_t* window_name, Dword style,
                     int x, int y, int width, int height, Hwnd parent, Hmenu menu, Hinstance instance,
                     void* param);
Bool DestroyWindow(Hwnd hwnd);
Bool IsWindow(Hwnd hwnd);
Hwnd GetParent(Hwnd hwnd);
intptr_t GetWindowLongPtrW(Hwnd hwnd, int index);
intptr_t SetWindowLongPtrW(Hwnd hwnd, int index, intptr_t value);
Dword GetWindowThreadProcessId(Hwnd hwnd, Dword* process_id);
Lresult DefWindowProcW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Lresult CallWindowProcW(WndProc proc, Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);

// Placement (more in winpos.h): MoveWindow is SetWindowPos without a z-order change or activation,
// and asked to repaint it paints the window again even where it only moved.
Bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, Bool repaint);
// In screen coordinates.
Bool GetWindowRect(Hwnd hwnd, Rect* rect);

// Messages and queues
Bool GetMessageW(Msg* msg, Hwnd hwnd, Uint first, Uint last);
Bool PeekMessageW(Msg* msg, Hwnd hwnd, Uint first, Uint last, Uint remove);
Bool PostMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Bool PostThreadMessageW(Dword thread_id, Uint msg, Wparam wp, Lparam lp);
void PostQuitMessage(int exit_code);
Lresult SendMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Bool SendNotifyMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Bool TranslateMessage(const Msg* msg);
Lresult DispatchMessageW(const Msg* msg);
Dword GetQueueStatus(Uint flags);
Dword MsgWaitForMultipleObjectsEx(Dword count, const WaitHandle* handles, Dword timeout_ms, Dword wake_mask,
                                  Dword flags);
Bool WaitMessage();
long GetMessageTime();
// Where the cursor was when the last retrieved message was queued: x in the low word, y in the high.
Dword GetMessagePos();
Dword GetCurrentThreadId();

// Painting, as far as queues derive WM_PAINT from it
Bool InvalidateRect(Hwnd hwnd, const Rect* rect, Bool erase);
Bool ValidateRect(Hwnd hwnd, const Rect* rect);

// Timers and time
uintptr_t SetTimer(Hwnd hwnd, uintptr_t id, Uint elapse_ms, TimerProc proc);
Bool KillTimer(Hwnd hwnd, uintptr_t id);
Dword GetTickCount();
uint64_t GetTickCount64();

// Atoms
Atom AddAtomW(const char16_t* name);
Atom FindAtomW(const char16_t* name);
Atom DeleteAtom(Atom atom);
Uint GetAtomNameW(Atom atom, char16_t* buffer, int size);
// The global table and the registered messages number their names apart from the local table.
Atom GlobalAddAtomW(const char16_t* name);
Atom GlobalFindAtomW(const char16_t* name);
Atom GlobalDeleteAtom(Atom atom);
Uint GlobalGetAtomNameW(Atom atom, char16_t* buffer, int size);
// One message number from 0xC000 per name, ignoring ASCII case, until reset.
Uint RegisterWindowMessageW(const char16_t* name);

// Errors
Dword GetLastError();
void SetLastError(Dword code);

// System metrics, parameters and colours
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_CXMENUCHECK = 71;
inline constexpr int SM_CYMENUCHECK = 72;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
inline constexpr int SM_MAXIMUMTOUCHES = 95;

inline constexpr Uint SPI_GETICONTITLELOGFONT = 0x001F;
inline constexpr Uint SPI_GETNONCLIENTMETRICS = 0x0029;
inline constexpr Uint SPI_GETHIGHCONTRAST = 0x0042;
inline constexpr Uint SPI_GETWORKAREA = 0x0030;
inline constexpr Uint SPI_GETFONTSMOOTHING = 0x004A;
inline constexpr Uint SPI_GETWHEELSCROLLLINES = 0x0068;
inline constexpr Uint SPI_GETMENUSHOWDELAY = 0x006A;
inline constexpr Uint SPI_GETMENUANIMATION = 0x1002;
inline constexpr Uint SPI_GETKEYBOARDCUES = 0x100A;
inline constexpr Uint SPI_GETDROPSHADOW = 0x1024;
inline constexpr Uint SPI_GETCLIENTAREAANIMATION = 0x1042;
inline constexpr Uint SPI_GETFONTSMOOTHINGTYPE = 0x200A;
// Later versions' wheel routing (2: to the window under the mouse); the system here (6.2) does not
// know it, so it fails unless test::set_spi gives it.
inline constexpr Uint SPI_GETMOUSEWHEELROUTING = 0x201C;
inline constexpr int FE_FONTSMOOTHINGSTANDARD = 1;
inline constexpr int FE_FONTSMOOTHINGCLEARTYPE = 2;

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_DESKTOP = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_MENUBAR = 30;
inline constexpr Uint WM_SYSCOLORCHANGE = 0x0015;

inline constexpr Dword HCF_HIGHCONTRASTON = 0x00000001;

struct HighContrastW {
    Uint cbSize = sizeof(HighContrastW);
    Dword dwFlags = 0;
    char16_t* lpszDefaultScheme = nullptr;
};

struct NonClientMetricsW {
    Uint cbSize = sizeof(NonClientMetricsW);
    int32_t iBorderWidth = 0;
    int32_t iScrollWidth = 0;
    int32_t iScrollHeight = 0;
    int32_t iCaptionWidth = 0;
    int32_t iCaptionHeight = 0;
    LogFontW lfCaptionFont;
    int32_t iSmCaptionWidth = 0;
    int32_t iSmCaptionHeight = 0;
    LogFontW lfSmCaptionFont;
    int32_t iMenuWidth = 0;
    int32_t iMenuHeight = 0;
    LogFontW lfMenuFont;
    LogFontW lfStatusFont;
    LogFontW lfMessageFont;
    int32_t iPaddedBorderWidth = 0;
};
static_assert(sizeof(NonClientMetricsW) == 504);

int GetSystemMetrics(int index);
// The keyboard focus: one window per thread. Setting it sends WM_KILLFOCUS to the window losing it,
// then WM_SETFOCUS to the one gaining it, and gives the previous one; a window of another thread is
// refused with ERROR_ACCESS_DENIED.
Hwnd SetFocus(Hwnd hwnd);
Hwnd GetFocus();
// Keyboard layouts: one list for the process, the first layout active at start.
Hkl GetKeyboardLayout(Dword thread);
int GetKeyboardLayoutList(int count, Hkl* layouts);
// Activates an installed layout and gives the previous one; null for a layout not installed.
Hkl ActivateKeyboardLayout(Hkl layout, Uint flags);
Bool SystemParametersInfoW(Uint action, Uint param, void* out, Uint ini);
Dword GetSysColor(int index);
Hbrush GetSysColorBrush(int index);

// Clipboard and global memory
inline constexpr Uint CF_TEXT = 1;
inline constexpr Uint CF_BITMAP = 2;
inline constexpr Uint CF_DIB = 8;
inline constexpr Uint CF_UNICODETEXT = 13;
inline constexpr Uint GMEM_MOVEABLE = 0x0002;
inline constexpr Uint GMEM_ZEROINIT = 0x0040;

Hglobal GlobalAlloc(Uint flags, size_t bytes);
void* GlobalLock(Hglobal memory);
Bool GlobalUnlock(Hglobal memory);
size_t GlobalSize(Hglobal memory);
Hglobal GlobalFree(Hglobal memory);
Bool OpenClipboard(Hwnd owner);
Bool CloseClipboard();
Bool EmptyClipboard();
// The clipboard takes the memory over.
Hglobal SetClipboardData(Uint format, Hglobal memory);
Hglobal GetClipboardData(Uint format);
Bool IsClipboardFormatAvailable(Uint format);
Uint RegisterClipboardFormatW(const char16_t* name);

// Cursors and icons
struct IconInfo {
    Bool fIcon = 0;
    Dword xHotspot = 0;
    Dword yHotspot = 0;
    Hbitmap hbmMask = nullptr;
    Hbitmap hbmColor = nullptr;
};

inline const char16_t* make_int_resource(uint16_t id) {
    return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(id));
}
inline constexpr uint16_t IDC_ARROW = 32512;
inline constexpr uint16_t IDC_IBEAM = 32513;
inline constexpr uint16_t IDC_WAIT = 32514;
inline constexpr uint16_t IDC_CROSS = 32515;
inline constexpr uint16_t IDC_UPARROW = 32516;
inline constexpr uint16_t IDC_SIZENWSE = 32642;
inline constexpr uint16_t IDC_SIZENESW = 32643;
inline constexpr uint16_t IDC_SIZEWE = 32644;
inline constexpr uint16_t IDC_SIZENS = 32645;
inline constexpr uint16_t IDC_SIZEALL = 32646;
inline constexpr uint16_t IDC_NO = 32648;
inline constexpr uint16_t IDC_HAND = 32649;
inline constexpr uint16_t IDC_APPSTARTING = 32650;
inline constexpr uint16_t IDC_HELP = 32651;
inline constexpr uint16_t IDI_APPLICATION = 32512;
inline constexpr uint16_t IDI_ERROR = 32513;
inline constexpr uint16_t IDI_QUESTION = 32514;
inline constexpr uint16_t IDI_WARNING = 32515;
inline constexpr uint16_t IDI_INFORMATION = 32516;

// Only the system's shapes (a null instance) are found.
Hcursor LoadCursorW(Hinstance instance, const char16_t* name);
Hicon LoadIconW(Hinstance instance, const char16_t* name);
Hcursor SetCursor(Hcursor cursor);
Hcursor GetCursor();
Bool SetCursorPos(int x, int y);
Bool GetCursorPos(Point* out);
// The bitmaps handed out are the caller's to delete.
Bool GetIconInfo(Hicon icon, IconInfo* out);
Hicon CreateIconIndirect(const IconInfo* info);
Hicon CopyIcon(Hicon icon);
Bool DestroyIcon(Hicon icon);
Bool DestroyCursor(Hcursor cursor);

struct PaintStruct {
    Hdc hdc = nullptr;
    Bool fErase = 0;
    Rect rcPaint;
    Bool fRestore = 0;
    Bool fIncUpdate = 0;
    uint8_t rgbReserved[32] = {};
};

// Painting. BeginPaint sends WM_NCPAINT for a frame still to draw and WM_ERASEBKGND when the update
// asked for erasing, validates the window and lends a context clipped to what was to paint.
Hdc BeginPaint(Hwnd hwnd, PaintStruct* paint);
Bool EndPaint(Hwnd hwnd, const PaintStruct* paint);

inline constexpr Dword DCX_WINDOW = 0x00000001;
inline constexpr Dword DCX_CACHE = 0x00000002;
inline constexpr Dword DCX_CLIPCHILDREN = 0x00000008;
inline constexpr Dword DCX_CLIPSIBLINGS = 0x00000010;
inline constexpr Dword DCX_PARENTCLIP = 0x00000020;
inline constexpr Dword DCX_EXCLUDERGN = 0x00000040;
inline constexpr Dword DCX_INTERSECTRGN = 0x00000080;
inline constexpr Dword DCX_INTERSECTUPDATE = 0x00000200;
inline constexpr Dword DCX_USESTYLE = 0x00010000;
inline constexpr Dword DCX_VALIDATE = 0x00200000;
inline constexpr Uint RDW_INVALIDATE = 0x0001;
inline constexpr Uint RDW_INTERNALPAINT = 0x0002;
inline constexpr Uint RDW_ERASE = 0x0004;
inline constexpr Uint RDW_VALIDATE = 0x0008;
inline constexpr Uint RDW_NOINTERNALPAINT = 0x0010;
inline constexpr Uint RDW_NOERASE = 0x0020;
inline constexpr Uint RDW_NOCHILDREN = 0x0040;
inline constexpr Uint RDW_ALLCHILDREN = 0x0080;
inline constexpr Uint RDW_UPDATENOW = 0x0100;
inline constexpr Uint RDW_ERASENOW = 0x0200;
inline constexpr Uint RDW_FRAME = 0x0400;
inline constexpr Uint RDW_NOFRAME = 0x0800;
inline constexpr Uint SW_SCROLLCHILDREN = 0x0001;
inline constexpr Uint SW_INVALIDATE = 0x0002;
inline constexpr Uint SW_ERASE = 0x0004;

// Update regions are in client coordinates. RedrawWindow's rectangle or region is in client
// coordinates too (the screen's for no window, the desktop); with neither it means the whole window.
Bool InvalidateRgn(Hwnd hwnd, Hrgn region, Bool erase);
Bool ValidateRgn(Hwnd hwnd, Hrgn region);
Bool GetUpdateRect(Hwnd hwnd, Rect* rect, Bool erase);
int GetUpdateRgn(Hwnd hwnd, Hrgn region, Bool erase);
Bool RedrawWindow(Hwnd hwnd, const Rect* rect, Hrgn region, Uint flags);
Bool UpdateWindow(Hwnd hwnd);
// Moves the client's pixels in the store; what is uncovered goes to `update_region`/`update_rect` and,
// with SW_INVALIDATE, into the update region.
int ScrollWindowEx(Hwnd hwnd, int dx, int dy, const Rect* scroll, const Rect* clip, Hrgn update_region,
                   Rect* update_rect, Uint flags);
Bool ScrollWindow(Hwnd hwnd, int dx, int dy, const Rect* scroll, const Rect* clip);

Bool SetWindowTextW(Hwnd hwnd, const char16_t* text);
int GetWindowTextW(Hwnd hwnd, char16_t* buffer, int size);
int GetWindowTextLengthW(Hwnd hwnd);

// Layered windows: constant alpha and colour key for what the window draws itself, or a bitmap with
// per-pixel alpha pushed by UpdateLayeredWindow.
inline constexpr Dword LWA_COLORKEY = 0x00000001;
inline constexpr Dword LWA_ALPHA = 0x00000002;
inline constexpr Dword ULW_COLORKEY = 0x00000001;
inline constexpr Dword ULW_ALPHA = 0x00000002;
inline constexpr Dword ULW_OPAQUE = 0x00000004;
Bool SetLayeredWindowAttributes(Hwnd hwnd, Colorref key, uint8_t alpha, Dword flags);
Bool GetLayeredWindowAttributes(Hwnd hwnd, Colorref* key, uint8_t* alpha, Dword* flags);
Bool UpdateLayeredWindow(Hwnd hwnd, Hdc screen, const Point* position, const Size* size, Hdc source,
                         const Point* source_at, Colorref key, const BlendFunction* blend, Dword flags);

// Monitors
struct HmonitorTag;
using Hmonitor = HmonitorTag*;
inline constexpr Dword MONITOR_DEFAULTTONULL = 0;
inline constexpr Dword MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr Dword MONITOR_DEFAULTTONEAREST = 2;
inline constexpr Dword MONITORINFOF_PRIMARY = 1;
struct MonitorInfo {
    Dword cbSize = sizeof(MonitorInfo);
    Rect rcMonitor;
    Rect rcWork;
    Dword dwFlags = 0;
};
struct MonitorInfoExW {
    Dword cbSize = sizeof(MonitorInfoExW);
    Rect rcMonitor;
    Rect rcWork;
    Dword dwFlags = 0;
    char16_t szDevice[32] = {};
};
static_assert(sizeof(MonitorInfo) == 40 && sizeof(MonitorInfoExW) == 104);
using MonitorEnumProc = Bool (*)(Hmonitor, Hdc, Rect*, Lparam);
Hmonitor MonitorFromPoint(Point point, Dword flags);
Hmonitor MonitorFromRect(const Rect* rect, Dword flags);
Hmonitor MonitorFromWindow(Hwnd hwnd, Dword flags);
Bool GetMonitorInfoW(Hmonitor monitor, MonitorInfo* out);
Bool GetMonitorInfoW(Hmonitor monitor, MonitorInfoExW* out);
// The monitors meeting `clip` (all without it), each with its rectangle cut to `clip`.
Bool EnumDisplayMonitors(Hdc hdc, const Rect* clip, MonitorEnumProc proc, Lparam data);

} // namespace plat::win
