// The service rows: no display (level 0), the native window layer (level 2) and the two placeholder
// levels.
#include "ui/events/settings/detail/services.h"

#include "coretools/lang/lang.h"
#include "platform/registry/registry.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "ui/events/event_driver.h"
#include "ui/events/settings/keyboard_language.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;

// Answers the toolkit's questions about the desktop through tables of function pointers, one row
// for each level. _ui_sysdep_services picks the row from the current level at every call, and the
// caller then calls through the pointer it needs. Some entries are null, so a caller has to test
// such a pointer before using it. The rows are filled by position, which ties the order of the
// functions in them to the order of the fields in ui_sysdep_services. Display detection and the
// dots per inch are worked out on first use and then kept for the life of the process.
constexpr int kDebugChannel = 64;
constexpr int kWindowsGdi = 9;
constexpr int kWindowsXpLook = 6;
// System numbers the window system's headers leave out.
constexpr win::Uint kSpiGetMenuDropAlignment = 0x001B;
constexpr win::Uint kSpiGetComboBoxAnimation = 0x1004;
constexpr win::Uint kSpiGetToolTipAnimation = 0x1016;
constexpr win::Uint kSpiGetToolTipFade = 0x1018;
constexpr win::Uint kSpiGetSelectionFade = 0x1014;
constexpr win::Uint kSpiGetMenuFade = 0x1012;
constexpr win::Uint kSpiGetMouseVanish = 0x1020;
constexpr int kSmDigitizer = 94;
constexpr int kDigitizerIntegratedTouch = 0x01;
constexpr int kDigitizerReady = 0x80;
// Indexed by the kind given to WinBeepKind: kind 0 sends 0x10 and kind 3 sends 0x20. The range
// check there has to match the length of this array.
constexpr win::Uint kBeepKinds[] = {0x10, 0x30, 0x40, 0x20};

// Placeholder rows and the no-display row answer with these.
void Nothing() {}
void NothingOf(int) {}
int Refused() {
    return -1;
}
int RefusedOf(int) {
    return -1;
}
int Zero() {
    return 0;
}
int ZeroOf(int) {
    return 0;
}
// The refusing answers return -1 and leave the outputs untouched, so a caller must look at the
// result before it reads them.
int RefusedSize(int*, int*) {
    return -1;
}
int RefusedRect(ui_monitor_rect*) {
    return -1;
}
int RefusedMetrics(int*, int*, int*) {
    return -1;
}
int RefusedMonitors(ui_monitor_rect*, ui_monitor_rect*, ui_monitor_rect*) {
    return -1;
}

void NoDisplayBeep() {
    _ui_msg_debug(kDebugChannel, "In _uisg_beep");
}
int NoDisplayScreen(int* width, int* height) {
    if (width != nullptr) {
        *width = 1000;
    }
    if (height != nullptr) {
        *height = 1000;
    }
    return 0;
}
// A 10 by 10 box centred on the origin, reaching 5 pixels to each side.
int NoDisplayDragRect(ui_monitor_rect* rectangle) {
    if (rectangle != nullptr) {
        *rectangle = {-5, -5, 10, 10};
    }
    return 0;
}
int NoDisplayInfo() {
    return UI_DISPLAY_NONE;
}
int NoDisplayMetrics(int*, int*, int*) {
    return 0;
}
int NoDisplayScrollbar() {
    return 16;
}
int NoDisplayLanguage() {
    return _ui_check_language();
}
// Reports one empty monitor. Just the first element of each array is written, and any of the three
// pointers may be null.
int NoDisplayMonitors(ui_monitor_rect* work_area, ui_monitor_rect* monitors, ui_monitor_rect* work_areas) {
    for (ui_monitor_rect* r : {work_area, monitors, work_areas}) {
        if (r != nullptr) {
            *r = {0, 0, 0, 0};
        }
    }
    return 1;
}

// The native window layer.
void WinBeep() {
    win::MessageBeep(0);
}
int WinScreen(int* width, int* height) {
    if (width != nullptr) {
        *width = win::GetSystemMetrics(win::SM_CXSCREEN);
    }
    if (height != nullptr) {
        *height = win::GetSystemMetrics(win::SM_CYSCREEN);
    }
    return 0;
}
void WinBeepKind(int kind) {
    // A kind outside 0 to 3 falls back to 0, the same plain beep as WinBeep, and never reads past
    // the table.
    win::MessageBeep(kind >= 0 && kind < 4 ? kBeepKinds[kind] : 0);
}
// The hook is optional, so it is tested before the call; without one a flush does nothing.
void WinFlushRedraw() {
    // A played trail repaints at its own pace.
    if (_ui_trail_playback_active() == 0 && _ui_settings_hooks().flush_redraw != nullptr) {
        _ui_settings_hooks().flush_redraw();
    }
}
// The box is centred on the origin by integer division, which rounds toward zero: a width of 4
// gives x = -2, and a width of 5 gives -2 as well. The width itself is passed on whole.
int WinDragRect(ui_monitor_rect* rectangle) {
    const int width = win::GetSystemMetrics(win::SM_CXDRAG);
    const int height = win::GetSystemMetrics(win::SM_CYDRAG);
    if (rectangle != nullptr) {
        *rectangle = {-width / 2, -height / 2, width, height};
    }
    return 0;
}
void WinMenuSound(int kind) {
    // Kinds other than 1 and 2 have no sound and end here silently.
    const char16_t* alias = kind == 1 ? u"MenuPopup" : kind == 2 ? u"MenuCommand" : nullptr;
    if (alias != nullptr) {
        // No default sound: a missing alias stays silent.
        constexpr win::Dword kNoDefault = 0x00000002;
        // SND_ALIAS has the name looked up among the system's sound events instead of as a file,
        // and SND_ASYNC returns at once, so opening a menu does not wait for the sound to end.
        win::PlaySoundW(alias, nullptr, win::SND_ALIAS | win::SND_ASYNC | kNoDefault);
    }
}
int WinDoubleClickTime() {
    return int(win::GetDoubleClickTime());
}
int WinCaretBlinkTime() {
    return int(win::GetCaretBlinkTime());
}

// A number a user setting holds as a plain text of at most 127 bytes; 0 when it is missing or not a
// text.
int UserNumber(const char* path, const char* value_name) {
    plat::reg::Key key = nullptr;
    if (plat::reg::open_key_ex_a(plat::reg::kCurrentUser, path, 0, plat::reg::kQueryValue, &key) !=
        plat::reg::kSuccess) {
        return 0;
    }
    char text[128] = {};
    // The last byte of the zeroed buffer is held back, because a registry text may be stored
    // without its terminator and strtol needs one.
    uint32_t size = sizeof text - 1;
    uint32_t type = 0;
    const int32_t status = plat::reg::query_value_ex_a(key, value_name, nullptr, &type, text, &size);
    plat::reg::close_key(key);
    // The type is checked because a binary number would be read here as characters. A text of
    // "400" gives 400, and one that does not start with a number gives 0.
    return status == plat::reg::kSuccess && type == plat::reg::kSz ? int(std::strtol(text, nullptr, 10)) : 0;
}

int WinMenuShowDelay() {
    return UserNumber("Control Panel\\Desktop", "MenuShowDelay");
}
// For parameters whose answer is a Bool. A failed query counts as off, and any other nonzero
// answer becomes 1.
int SystemFlag(win::Uint action) {
    win::Bool value = 0;
    return win::SystemParametersInfoW(action, 0, &value, 0) && value != 0 ? 1 : 0;
}
int WinMenuDropAlignment() {
    return SystemFlag(kSpiGetMenuDropAlignment);
}
int One() {
    return 1;
}
int WinDragFullWindows() {
    return UserNumber("Control Panel\\Desktop", "DragFullWindows") != 0 ? 1 : 0;
}
int WinLookAndFeel() {
    return kWindowsXpLook;
}

// Lower case for plain ASCII, with '?' for each other UTF-16 unit, so a character outside the
// basic plane gives two. A null text gives an empty string.
std::string Lower(const char16_t* text) {
    std::string out;
    for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
        out += *at < 0x80 ? char(std::tolower(int(*at))) : '?';
    }
    return out;
}

std::string Narrow(const char16_t* text) {
    std::string out;
    for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
        out += *at < 0x80 ? char(*at) : '?';
    }
    return out;
}

// Display detection, once. A virtual machine is told by the processor alone (the display flags),
// never by a maker's name in the device texts.
int WinDisplayInfo() {
    // The lambda runs on the first call alone, so the message is logged once and a later change of
    // display does not alter the answer.
    static const int info = [] {
        win::DisplayDeviceW device;
        // Without a device there is nothing to name: the plain class is returned before the touch
        // test and without a message.
        if (!win::EnumDisplayDevicesW(nullptr, 0, &device, 0)) {
            return UI_DISPLAY_WINDOWS;
        }
        int flags = UI_DISPLAY_WINDOWS;
        const char* touch = "";
        // Touch needs more than one contact and both digitizer bits. The mask is 0x81, so an
        // integrated digitizer that is not ready (0x01) does not count.
        if (win::GetSystemMetrics(win::SM_MAXIMUMTOUCHES) > 1 &&
            (win::GetSystemMetrics(kSmDigitizer) & (kDigitizerIntegratedTouch | kDigitizerReady)) ==
                (kDigitizerIntegratedTouch | kDigitizerReady)) {
            flags |= UI_DISPLAY_TOUCH;
            touch = "touch ";
        }
        // The key is lowered first so that its letter case does not matter. A remote display keeps
        // the touch flag found above.
        if (Lower(device.DeviceKey).find("\\rdp") != std::string::npos) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using remote %sdisplay", touch);
            return flags | UI_DISPLAY_REMOTE;
        }
        _ui_msg_info(UI_MSG_INTERNAL, "Using %s %sdisplay", Narrow(device.DeviceString).c_str(), touch);
        return flags;
    }();
    return info;
}

int WinGraphicsBackend() {
    return kWindowsGdi;
}
int WinSnapToDefaultButton() {
    return UserNumber("Control Panel\\Mouse", "SnapToDefaultButton") != 0 ? 1 : 0;
}
int WinMouseVanish() {
    return SystemFlag(kSpiGetMouseVanish);
}
int WinMenuMetrics(int* bar_height, int* check_width, int* check_height) {
    if (bar_height != nullptr) {
        *bar_height = win::GetSystemMetrics(win::SM_CYMENU);
    }
    if (check_width != nullptr) {
        *check_width = win::GetSystemMetrics(win::SM_CXMENUCHECK);
    }
    if (check_height != nullptr) {
        *check_height = win::GetSystemMetrics(win::SM_CYMENUCHECK);
    }
    return 0;
}
int WinScrollbarWidth() {
    return win::GetSystemMetrics(win::SM_CXVSCROLL);
}

// Turns edges into position and size: left 1280 and right 2304 become x 1280 and width 1024.
ui_monitor_rect FromRect(const win::Rect& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Lives on the stack of WinMonitors and reaches the callback through its Lparam. That works
// because the enumeration finishes before EnumDisplayMonitors returns.
struct MonitorList {
    std::vector<win::MonitorInfo> infos;
};

win::Bool CollectMonitor(win::Hmonitor monitor, win::Hdc, win::Rect*, win::Lparam data) {
    win::MonitorInfo info;
    if (win::GetMonitorInfoW(monitor, &info)) {
        auto* list = reinterpret_cast<MonitorList*>(data);
        // The primary monitor always comes first.
        if ((info.dwFlags & win::MONITORINFOF_PRIMARY) != 0) {
            list->infos.insert(list->infos.begin(), info);
        } else {
            list->infos.push_back(info);
        }
    }
    // A 0 would end the enumeration, so a monitor whose details cannot be read is skipped and the
    // rest are still visited.
    return 1;
}

// The work area is that of the primary monitor, or the whole screen when the system does not tell
// it. The two arrays share one order, may each be null, and otherwise need room for
// UI_MAX_MONITORS entries. The result is the number of monitors described.
int WinMonitors(ui_monitor_rect* work_area, ui_monitor_rect* monitors, ui_monitor_rect* work_areas) {
    if (work_area != nullptr) {
        win::Rect work;
        if (win::SystemParametersInfoW(win::SPI_GETWORKAREA, 0, &work, 0)) {
            *work_area = FromRect(work);
        } else {
            *work_area = {0, 0, win::GetSystemMetrics(win::SM_CXSCREEN),
                          win::GetSystemMetrics(win::SM_CYSCREEN)};
        }
    }
    MonitorList list;
    win::EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<win::Lparam>(&list));
    // Monitors beyond the limit are dropped from the end, so the primary one at the front is kept.
    const size_t count = std::min(list.infos.size(), size_t(UI_MAX_MONITORS));
    for (size_t i = 0; i < count; ++i) {
        if (monitors != nullptr) {
            monitors[i] = FromRect(list.infos[i].rcMonitor);
        }
        if (work_areas != nullptr) {
            work_areas[i] = FromRect(list.infos[i].rcWork);
        }
    }
    return int(count);
}

// The toolkit's dots per inch and the system's scale value, fixed on the first call.
int WinDpiScale(int value) {
    static const int dpi = [] {
        const int toolkit_dpi = _ui_dpi_aware() ? _uint_desktop_dpi() : 96;
        // In this value 256 stands for 100%: an aware process at 144 dots per inch stores 256 *
        // 144 / 96 = 384. It is set as a side effect of the first scaling call, not before.
        _ui_set_sys_value(4070, _ui_dpi_aware() ? 256 * toolkit_dpi / 96 : _uint_user_dpi(256));
        return toolkit_dpi;
    }();
    // The product is taken in 64 bits so that a large value cannot overflow before the division.
    // The result rounds toward zero: at 144 dots per inch 5 gives 7 and -5 gives -7.
    return int(int64_t(value) * dpi / 96);
}

// Returns 1 when the kind is animated and then sets either slide or fade to 1. The other output,
// and both when the result is 0, keep what the caller put there, so they should be cleared first.
int WinAnimation(int kind, int* slide, int* fade) {
    auto set = [](int* out) {
        if (out != nullptr) {
            *out = 1;
        }
    };
    // The kinds are single values, not a mask: a sum such as 3 reaches the default and counts as
    // not animated.
    switch (kind) {
    case 1:
    case 2: {
        // The general switch comes first, for tooltips (1) or menus (2). The fade setting then
        // just chooses between the two effects.
        if (SystemFlag(kind == 1 ? kSpiGetToolTipAnimation : win::SPI_GETMENUANIMATION) == 0) {
            return 0;
        }
        set(SystemFlag(kind == 1 ? kSpiGetToolTipFade : kSpiGetMenuFade) != 0 ? fade : slide);
        return 1;
    }
    case 4:
        // Selections have one effect, the fade, so a single setting decides both whether and how.
        if (SystemFlag(kSpiGetSelectionFade) == 0) {
            return 0;
        }
        set(fade);
        return 1;
    case 8:
        // Combo boxes, in contrast, can only slide.
        if (SystemFlag(kSpiGetComboBoxAnimation) == 0) {
            return 0;
        }
        set(slide);
        return 1;
    default:
        return 0;
    }
}
int WinDropShadow() {
    return SystemFlag(win::SPI_GETDROPSHADOW);
}

// Entries must stay in field order. Many neighbours share one signature, so two swapped entries
// would still compile and answer the wrong question.
constexpr ui_sysdep_services kNoDisplay = {
    NoDisplayBeep,
    NoDisplayScreen,
    NothingOf,
    Nothing,
    NoDisplayDragRect,
    ZeroOf,
    nullptr,
    Zero,
    Zero,
    Zero,
    Zero,
    Zero,
    Zero,
    Zero,
    NoDisplayInfo,
    Zero,
    Zero,
    Zero,
    NoDisplayMetrics,
    NoDisplayScrollbar,
    NoDisplayLanguage,
    NoDisplayMonitors,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

constexpr ui_sysdep_services kWindows = {
    WinBeep,
    WinScreen,
    WinBeepKind,
    WinFlushRedraw,
    WinDragRect,
    _uint_activate_language_layout,
    WinMenuSound,
    WinDoubleClickTime,
    WinCaretBlinkTime,
    WinMenuShowDelay,
    WinMenuDropAlignment,
    One,
    WinDragFullWindows,
    WinLookAndFeel,
    WinDisplayInfo,
    WinGraphicsBackend,
    WinSnapToDefaultButton,
    WinMouseVanish,
    WinMenuMetrics,
    WinScrollbarWidth,
    _uint_keyboard_language,
    WinMonitors,
    nullptr,
    WinDpiScale,
    WinAnimation,
    WinDropShadow,
};

// Both placeholder levels are built here; the last one differs in having two more entries, which
// are null in the other.
constexpr ui_sysdep_services Placeholder(bool last) {
    return {Nothing,
            RefusedSize,
            NothingOf,
            Nothing,
            RefusedRect,
            RefusedOf,
            nullptr,
            Refused,
            Refused,
            Refused,
            Zero,
            Zero,
            Zero,
            Zero,
            Refused,
            Zero,
            Zero,
            Zero,
            RefusedMetrics,
            Zero,
            NoDisplayLanguage,
            RefusedMonitors,
            last ? RefusedOf : nullptr,
            nullptr,
            nullptr,
            last ? Zero : nullptr};
}

// The position is the level, so the native layer has to stay third.
constexpr ui_sysdep_services kRows[] = {kNoDisplay, Placeholder(false), kWindows, Placeholder(true)};

} // namespace

void _ui_sysdep_flush_redraw() {
    if (const auto flush = _ui_sysdep_services().flush_redraw) {
        flush();
    }
}

const ui_sysdep_services& _ui_sysdep_services() {
    const int level = _ui_sysdep_level();
    // A level outside 0 to 3, such as -1 or 7, gets the first placeholder row. The rows are
    // static, so the reference stays valid, but one kept across a change of level still names the
    // old row.
    return kRows[level >= 0 && level < 4 ? level : 1];
}
