// The rest of the window manager's calls: window properties, resource counts, dialogs without
// items, title bar and display device queries, sounds and accessibility events (which are logged,
// never played), joined input of threads and drawing icons.
#pragma once

#include "platform/win/types.h"

namespace plat::win {

// A kernel object's handle, here only the process's own (GetCurrentProcess).
using Handle = void*;
inline Handle GetCurrentProcess() {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(-1));
}

// Properties: keyed by a string or an atom, names compared as atoms compare them (ASCII case
// ignored); a window's properties go with it when it is destroyed.
using PropEnumProcExW = Bool (*)(Hwnd hwnd, char16_t* name, Handle data, uintptr_t param);
Bool SetPropW(Hwnd hwnd, const char16_t* name, Handle data);
Handle GetPropW(Hwnd hwnd, const char16_t* name);
Handle RemovePropW(Hwnd hwnd, const char16_t* name);
// Newest first; gives what the last call of `proc` returned, or -1 for a window without properties.
int EnumPropsExW(Hwnd hwnd, PropEnumProcExW proc, Lparam param);

inline constexpr Dword GR_GDIOBJECTS = 0;
inline constexpr Dword GR_USEROBJECTS = 1;
// The process's drawing objects (contexts, bitmaps, pens, brushes, fonts, regions, palettes, stock
// objects left out) or its windows, cursors and icons; 0 with ERROR_INVALID_PARAMETER otherwise.
Dword GetGuiResources(Handle process, Dword flags);

// Dialogs
#pragma pack(push, 2)
struct DlgTemplate {
    Dword style = 0;
    Dword dwExtendedStyle = 0;
    uint16_t cdit = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 0;
    int16_t cy = 0;
};
#pragma pack(pop)
static_assert(sizeof(DlgTemplate) == 18);

using DlgProc = intptr_t (*)(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
inline constexpr Uint WM_INITDIALOG = 0x0110;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr Dword DS_ABSALIGN = 0x01;
inline constexpr Dword DS_SETFONT = 0x40;
// The dialog words: what a handled message answers, the dialog procedure and the caller's word.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(intptr_t));
inline constexpr int DWLP_USER = static_cast<int>(2 * sizeof(intptr_t));
inline constexpr int DLGWINDOWEXTRA = static_cast<int>(3 * sizeof(intptr_t));

// The template is followed by its menu, class and title (each 0, 0xFFFF and an ordinal, or a
// string), and with DS_SETFONT by a point size and a face name; one with items is refused with
// ERROR_INVALID_PARAMETER. The base units are 4 x 8, so the template's numbers are pixels: x, y,
// cx and cy give the client area, relative to the owner's client area unless DS_ABSALIGN. The
// dialog procedure gets WM_INITDIALOG with `init` before a WS_VISIBLE dialog shows. The menu and the
// font are not used; a class named in the template is used as it stands, without the dialog procedure.
Hwnd CreateDialogIndirectParamW(Hinstance instance, const DlgTemplate* dialog_template, Hwnd owner,
                                DlgProc dialog_proc, Lparam init);
// Horizontal base unit in the low word, vertical in the high word.
long GetDialogBaseUnits();

// Title bar
inline constexpr int CCHILDREN_TITLEBAR = 5;
inline constexpr Dword STATE_SYSTEM_UNAVAILABLE = 0x00000001;
inline constexpr Dword STATE_SYSTEM_FOCUSED = 0x00000004;
inline constexpr Dword STATE_SYSTEM_INVISIBLE = 0x00008000;
inline constexpr Dword STATE_SYSTEM_FOCUSABLE = 0x00100000;
struct TitleBarInfo {
    Dword cbSize = sizeof(TitleBarInfo);
    Rect rcTitleBar;
    // The title bar, a reserved slot, then the minimize, maximize, help and close buttons.
    Dword rgstate[CCHILDREN_TITLEBAR + 1] = {};
};
static_assert(sizeof(TitleBarInfo) == 44);
// The caption in screen coordinates and its parts' states, from the frame the window wears.
Bool GetTitleBarInfo(Hwnd hwnd, TitleBarInfo* info);
// The same with each part's rectangle in screen coordinates (empty for a part the frame lacks), sent
// to a window as WM_GETTITLEBARINFOEX with the record in lparam; the default procedure answers it.
inline constexpr Uint WM_GETTITLEBARINFOEX = 0x033F;
struct TitleBarInfoEx {
    Dword cbSize = sizeof(TitleBarInfoEx);
    Rect rcTitleBar;
    Dword rgstate[CCHILDREN_TITLEBAR + 1] = {};
    Rect rgrect[CCHILDREN_TITLEBAR + 1] = {};
};
static_assert(sizeof(TitleBarInfoEx) == 140);

// Display devices: one adapter "\\.\DISPLAYn" per monitor, each with one monitor
// "\\.\DISPLAYn\Monitor0".
inline constexpr Dword DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x00000001;
inline constexpr Dword DISPLAY_DEVICE_ACTIVE = 0x00000001;
inline constexpr Dword DISPLAY_DEVICE_ATTACHED = 0x00000002;
inline constexpr Dword DISPLAY_DEVICE_PRIMARY_DEVICE = 0x00000004;
struct DisplayDeviceW {
    Dword cb = sizeof(DisplayDeviceW);
    char16_t DeviceName[32] = {};
    char16_t DeviceString[128] = {};
    Dword StateFlags = 0;
    char16_t DeviceID[128] = {};
    char16_t DeviceKey[128] = {};
};
static_assert(sizeof(DisplayDeviceW) == 840);
// The adapters with a null device, else the monitors of the adapter named.
Bool EnumDisplayDevicesW(const char16_t* device, Dword index, DisplayDeviceW* out, Dword flags);
Bool SetProcessDPIAware();

// Sounds and accessibility events: logged (test::log_take), nothing played.
inline constexpr Dword SND_ASYNC = 0x00000001;
inline constexpr Dword SND_MEMORY = 0x00000004;
inline constexpr Dword SND_ALIAS = 0x00010000;
inline constexpr Dword SND_FILENAME = 0x00020000;
inline constexpr Dword SND_ALIAS_ID = 0x00110000;
Bool MessageBeep(Uint type);
Bool Beep(Dword frequency, Dword duration_ms);
Bool PlaySoundW(const char16_t* sound, Hmodule module, Dword flags);
inline constexpr Dword EVENT_OBJECT_FOCUS = 0x8005;
inline constexpr Dword EVENT_OBJECT_VALUECHANGE = 0x800E;
inline constexpr int32_t OBJID_WINDOW = 0;
inline constexpr int32_t OBJID_CLIENT = -4;
inline constexpr int32_t OBJID_CARET = -8;
inline constexpr int32_t CHILDID_SELF = 0;
void NotifyWinEvent(Dword event, Hwnd hwnd, int32_t object, int32_t child);

// Joins two threads' input state: while attached they share one focus, one active window and one
// capture, and either may focus the other's windows. Detaching leaves each thread what is its own.
Bool AttachThreadInput(Dword attach, Dword attach_to, Bool join);

// Icons
inline constexpr Uint DI_MASK = 0x0001;
inline constexpr Uint DI_IMAGE = 0x0002;
inline constexpr Uint DI_NORMAL = 0x0003;
inline constexpr Uint DI_DEFAULTSIZE = 0x0008;
// Draws the mask (AND) and the image (XOR) stretched to width x height
// (the icon's own size for 0, the system's icon size with DI_DEFAULTSIZE); one of them alone is
// copied. `step` and `flicker_free` are ignored.
Bool DrawIconEx(Hdc hdc, int x, int y, Hicon icon, int width, int height, Uint step, Hbrush flicker_free,
                Uint flags);

} // namespace plat::win
