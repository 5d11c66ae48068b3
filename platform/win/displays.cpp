// Queries of the display and the frame that the toolkit makes once: title bar, display devices, the
// dialog base units, DPI awareness and the process's resource counts.
#include "platform/win/internal/frame.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/monitors.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/sysvalues.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"

#include <string>

namespace plat::win {

using namespace detail;

namespace {

// Copies with truncation and always terminates, so `size` must be at least 1. A buffer of 32 takes
// at most 31 characters, because copy() itself writes no terminator.
void copy_text(char16_t* out, size_t size, const std::u16string& text) {
    const size_t n = text.copy(out, size - 1);
    out[n] = 0;
}

std::u16string number(size_t n) {
    std::u16string digits;
    // The digits are plain ASCII, so each widens to one UTF-16 unit.
    for (char c : std::to_string(n))
        digits += static_cast<char16_t>(c);
    return digits;
}

std::u16string adapter_name(size_t index) {
    // Names count from 1 while indexes count from 0: index 0 gives DISPLAY1.
    return u"\\\\.\\DISPLAY" + number(index + 1);
}

} // namespace

Bool GetTitleBarInfo(Hwnd hwnd, TitleBarInfo* info) {
    // The caller must set cbSize beforehand; any other size is rejected before a field is written.
    if (!info || info->cbSize != sizeof(TitleBarInfo)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Rect window;
    if (!GetWindowRect(hwnd, &window))
        return 0;
    const Dword style = static_cast<Dword>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const Dword ex_style = static_cast<Dword>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    const int width = window.right - window.left, height = window.bottom - window.top;
    Rect r = caption_area(style, ex_style, width, height);
    // The caption area is relative to the window's corner, and the caller gets screen coordinates.
    r = {r.left + window.left, r.top + window.top, r.right + window.left, r.bottom + window.top};
    info->rcTitleBar = r;
    // An empty caption area means that the window has no title bar, and its state is then reported
    // as invisible.
    const bool caption = r.right > r.left && r.bottom > r.top;
    info->rgstate[0] = !caption                    ? STATE_SYSTEM_INVISIBLE
                       : GetActiveWindow() == hwnd ? STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED
                                                   : STATE_SYSTEM_FOCUSABLE;
    info->rgstate[1] = 0;
    // A button that isn't in the frame is invisible; one that is there but lacks its style bit is
    // unavailable. A `box` of 0 means that no style bit governs the button, as with close.
    auto button = [&](CaptionButton b, Dword box) -> Dword {
        if (!has_caption_button(style, ex_style, b))
            return STATE_SYSTEM_INVISIBLE;
        return box && !(style & box) ? STATE_SYSTEM_UNAVAILABLE : 0;
    };
    info->rgstate[2] = button(CaptionButton::minimize, WS_MINIMIZEBOX);
    info->rgstate[3] = button(CaptionButton::maximize, WS_MAXIMIZEBOX);
    info->rgstate[4] = STATE_SYSTEM_INVISIBLE; // no help button is drawn
    info->rgstate[5] = button(CaptionButton::close, 0);
    return 1;
}

// Builds on GetTitleBarInfo for the states and adds a screen rectangle for each element. Unlike
// that function it sets no error itself when the size is wrong.
Bool detail::title_bar_info_ex(Hwnd hwnd, TitleBarInfoEx* info) {
    if (!info || info->cbSize != sizeof(TitleBarInfoEx))
        return 0;
    TitleBarInfo basic;
    Rect window;
    if (!GetTitleBarInfo(hwnd, &basic) || !GetWindowRect(hwnd, &window))
        return 0;
    info->rcTitleBar = basic.rcTitleBar;
    // The bound is inclusive because element 0 is the title bar itself and its children follow.
    // Each rectangle starts empty, so elements that aren't drawn stay that way.
    for (int i = 0; i <= CCHILDREN_TITLEBAR; ++i) {
        info->rgstate[i] = basic.rgstate[i];
        info->rgrect[i] = Rect{};
    }
    if (!(basic.rgstate[0] & STATE_SYSTEM_INVISIBLE))
        info->rgrect[0] = basic.rcTitleBar;
    const Dword style = static_cast<Dword>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const Dword ex_style = static_cast<Dword>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    const int width = window.right - window.left, height = window.bottom - window.top;
    const struct {
        // The slot is the element's index in rgstate and rgrect, and must match the order
        // GetTitleBarInfo fills. Slot 4, the help button, has no entry and keeps its empty
        // rectangle.
        int slot;
        CaptionButton button;
    } buttons[] = {{2, CaptionButton::minimize}, {3, CaptionButton::maximize}, {5, CaptionButton::close}};
    for (const auto& b : buttons) {
        const Rect r = caption_button_area(style, ex_style, width, height, b.button);
        // An empty area means the button has no place in this frame.
        if (r.right > r.left && r.bottom > r.top)
            info->rgrect[b.slot] = {r.left + window.left, r.top + window.top, r.right + window.left,
                                    r.bottom + window.top};
    }
    return 1;
}

Bool EnumDisplayDevicesW(const char16_t* device, Dword index, DisplayDeviceW* out, Dword) {
    // A larger structure is accepted too, but only the fields known here are filled.
    if (!out || out->cb < sizeof(DisplayDeviceW)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t count = monitors().size();
    // The caller's size is kept across the reset, which would otherwise overwrite it.
    const Dword cb = out->cb;
    *out = DisplayDeviceW{};
    out->cb = cb;
    // Without a device name the call lists adapters, one for each monitor, and index 0 is the
    // primary. Running past the end returns 0 without setting an error, which is how a caller's
    // loop stops.
    if (!device) {
        if (index >= count)
            return 0;
        copy_text(out->DeviceName, std::size(out->DeviceName), adapter_name(index));
        copy_text(out->DeviceString, std::size(out->DeviceString), u"Headless Display Adapter");
        copy_text(out->DeviceID, std::size(out->DeviceID), u"HEADLESS\\ADAPTER");
        out->StateFlags =
            DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (index == 0 ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
        return 1;
    }
    // With a name the call lists that adapter's monitors. The name must match exactly what the
    // adapter listing gave out.
    const std::u16string asked = device;
    for (size_t a = 0; a < count; ++a) {
        if (asked != adapter_name(a))
            continue;
        // Each adapter has a single monitor, so only index 0 exists.
        if (index != 0)
            return 0;
        copy_text(out->DeviceName, std::size(out->DeviceName), adapter_name(a) + u"\\Monitor0");
        copy_text(out->DeviceString, std::size(out->DeviceString), u"Generic Monitor");
        copy_text(out->DeviceID, std::size(out->DeviceID), u"MONITOR\\HEADLESS");
        out->StateFlags = DISPLAY_DEVICE_ACTIVE | DISPLAY_DEVICE_ATTACHED;
        return 1;
    }
    return 0;
}

Bool SetProcessDPIAware() {
    return 1;
}

long GetDialogBaseUnits() {
    // The height is in the high word and the width in the low word: 8 * 65536 + 4 = 524292. This
    // is the same 4 x 8 that dialog templates are measured with.
    return 8L << 16 | 4;
}

Dword GetGuiResources(Handle process, Dword flags) {
    // Only the current process can be asked about, and only one of the two kinds at a time.
    if (process != GetCurrentProcess() || (flags != GR_GDIOBJECTS && flags != GR_USEROBJECTS)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags == GR_USEROBJECTS) {
        // Cursors are counted before the lock is taken and the windows are then added under it.
        Dword n = static_cast<Dword>(cursors_in_use());
        std::lock_guard lock(user().mutex);
        user().windows.for_each([&](const Window&) { ++n; });
        return n;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Dword n = 0;
    // Stock objects belong to the system and not to the caller, so they don't count. A table with
    // 3 pens, 2 of them stock, adds 1.
    auto count = [&](const auto& table) {
        table.for_each([&](const auto& object) { n += object.stock ? 0 : 1; });
    };
    // For the tables whose objects are counted without a stock test.
    auto count_all = [&](const auto& table) { table.for_each([&](const auto&) { ++n; }); };
    count_all(g.window_dcs);
    count_all(g.memory_dcs);
    count(g.bitmaps);
    count(g.pens);
    count(g.brushes);
    count(g.fonts);
    count(g.palettes);
    count_all(g.regions);
    return n;
}

} // namespace plat::win
