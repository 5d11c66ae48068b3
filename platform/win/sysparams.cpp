// System metrics, parameters and colours: the flat frame's numbers, one 1280 x 1024 screen whose work
// area leaves 40 pixels at the bottom, no animations, and one fixed light colour scheme. Tests change
// single values through test.h.
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/monitors.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/sysvalues.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <cstring>
#include <map>
#include <mutex>

namespace plat::win {

namespace {

// Answers system queries from one process-wide set of tables, built by values() on first use and
// guarded by its mutex. The getters read the tables, the functions in test overwrite single
// entries, and reset_sysvalues puts the defaults back. Screen sizes are not fixed entries but are
// computed from the monitor list over the defaults. Brushes are made on demand from the colour
// table and cached beside it, so a change of colour has to empty the matching brush slot. The
// mutex is not recursive, so nothing that takes it may be called while it is held.
struct Values {
    std::mutex mutex;
    std::map<int, int> metrics;
    std::map<Uint, int> spi;
    Dword colours[31] = {};
    Hbrush brushes[31] = {};
};

// The light scheme, COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30), as 0x00BBGGRR.
constexpr Dword kColours[31] = {0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464,
                                0x000000, 0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933,
                                0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF,
                                0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9,
                                0xF2E4D7, 0xFF9933, 0xF0F0F0};

// The screen entries here are placeholders: both users of this table run screen_metrics over their
// copy straight afterwards.
const std::map<int, int>& default_metrics() {
    static const std::map<int, int> m = {{SM_CXSCREEN, 1280},
                                         {SM_CYSCREEN, 1024},
                                         {SM_CXVSCROLL, 17},
                                         {SM_CYHSCROLL, 17},
                                         {SM_CYCAPTION, 23},
                                         {SM_CXBORDER, 1},
                                         {SM_CYBORDER, 1},
                                         {SM_CXFIXEDFRAME, 3},
                                         {SM_CYFIXEDFRAME, 3},
                                         {SM_CXICON, 32},
                                         {SM_CYICON, 32},
                                         {SM_CXCURSOR, 32},
                                         {SM_CYCURSOR, 32},
                                         {SM_CYMENU, 20},
                                         {SM_CYVSCROLL, 17},
                                         {SM_CXHSCROLL, 17},
                                         {SM_CXFRAME, 4},
                                         {SM_CYFRAME, 4},
                                         {SM_CXDOUBLECLK, 4},
                                         {SM_CYDOUBLECLK, 4},
                                         {SM_CXEDGE, 2},
                                         {SM_CYEDGE, 2},
                                         {SM_CXSMICON, 16},
                                         {SM_CYSMICON, 16},
                                         {SM_CYSMCAPTION, 18},
                                         {SM_CXDRAG, 4},
                                         {SM_CYDRAG, 4},
                                         {SM_CXMENUCHECK, 13},
                                         {SM_CYMENUCHECK, 13},
                                         {SM_XVIRTUALSCREEN, 0},
                                         {SM_YVIRTUALSCREEN, 0},
                                         {SM_CXVIRTUALSCREEN, 1280},
                                         {SM_CYVIRTUALSCREEN, 1024},
                                         {SM_CMONITORS, 1},
                                         {SM_MAXIMUMTOUCHES, 0}};
    return m;
}

// An action missing from this table makes SystemParametersInfoW return 0, except for those it
// answers before the lookup.
const std::map<Uint, int>& default_spi() {
    static const std::map<Uint, int> m = {{SPI_GETFONTSMOOTHING, 1},      {SPI_GETWHEELSCROLLLINES, 3},
                                          {SPI_GETMENUSHOWDELAY, 400},    {SPI_GETMENUANIMATION, 0},
                                          {SPI_GETKEYBOARDCUES, 1},       {SPI_GETDROPSHADOW, 0},
                                          {SPI_GETCLIENTAREAANIMATION, 0},
                                          // Glyphs are grey-scale smoothed, never sub-pixel.
                                          {SPI_GETFONTSMOOTHINGTYPE, FE_FONTSMOOTHINGSTANDARD}};
    return m;
}

// The screen's metrics follow the monitors.
void screen_metrics(std::map<int, int>& m) {
    // The list must hold at least one monitor, as its first is taken for the primary. Some callers
    // hold the values' mutex, so the monitor functions must not come back to GetSystemMetrics.
    const std::vector<detail::Monitor> list = detail::monitors();
    const Rect primary = list.front().rect, all = detail::virtual_screen();
    m[SM_CXSCREEN] = primary.right - primary.left;
    m[SM_CYSCREEN] = primary.bottom - primary.top;
    // The origin may be negative: a virtual screen from -1280 to 1280 gives SM_XVIRTUALSCREEN
    // -1280 and SM_CXVIRTUALSCREEN 2560.
    m[SM_XVIRTUALSCREEN] = all.left;
    m[SM_YVIRTUALSCREEN] = all.top;
    m[SM_CXVIRTUALSCREEN] = all.right - all.left;
    m[SM_CYVIRTUALSCREEN] = all.bottom - all.top;
    m[SM_CMONITORS] = static_cast<int>(list.size());
}

Values& values() {
    // Initialisation of the static runs once even if several threads arrive together. The object
    // is never deleted, so it stays valid for code that runs during process exit.
    static Values* v = [] {
        auto* out = new Values;
        out->metrics = default_metrics();
        screen_metrics(out->metrics);
        out->spi = default_spi();
        std::memcpy(out->colours, kColours, sizeof kColours);
        return out;
    }();
    return *v;
}

LogFontW sans(int weight) {
    LogFontW f;
    // A negative height asks for a character height of 12 pixels; a positive one would mean the
    // cell height, which includes internal leading.
    f.lfHeight = -12;
    f.lfWeight = weight;
    const char16_t name[] = u"DejaVu Sans";
    // The size includes the terminating zero: 11 letters and the zero make 24 bytes.
    std::memcpy(f.lfFaceName, name, sizeof name);
    return f;
}

} // namespace

int GetSystemMetrics(int index) {
    Values& v = values();
    std::lock_guard lock(v.mutex);
    // An unknown index gives 0, and find, unlike operator[], does not add it to the table.
    auto it = v.metrics.find(index);
    return it == v.metrics.end() ? 0 : it->second;
}

// The caller's buffer must be large enough for what the action writes, since the size parameter is
// ignored.
Bool SystemParametersInfoW(Uint action, Uint, void* out, Uint) {
    if (!out)
        return 0;
    if (action == SPI_GETWORKAREA) {
        const Rect work = detail::work_area(detail::monitors().front(), true);
        std::memcpy(out, &work, sizeof work);
        return 1;
    }
    if (action == SPI_GETNONCLIENTMETRICS) {
        // Filled in before the values' mutex is taken, because GetSystemMetrics locks it for each
        // number. Sizes changed with set_metric therefore show up here, while the border width
        // stays 1.
        NonClientMetricsW m;
        m.iBorderWidth = 1;
        m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        m.iCaptionWidth = m.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
        m.lfCaptionFont = sans(FW_BOLD);
        m.iSmCaptionWidth = m.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
        m.lfSmCaptionFont = sans(FW_NORMAL);
        m.iMenuWidth = m.iMenuHeight = GetSystemMetrics(SM_CYMENU);
        m.lfMenuFont = m.lfStatusFont = m.lfMessageFont = sans(FW_NORMAL);
        std::memcpy(out, &m, sizeof m);
        return 1;
    }
    if (action == SPI_GETICONTITLELOGFONT) {
        const LogFontW f = sans(FW_NORMAL);
        std::memcpy(out, &f, sizeof f);
        return 1;
    }
    Values& v = values();
    std::lock_guard lock(v.mutex);
    // Answered apart from the plain numbers because it fills a structure, and because a missing
    // entry here means off, not failure.
    if (action == SPI_GETHIGHCONTRAST) {
        // The flags come from the parameter's value (off unless a test sets it); no scheme is named.
        HighContrastW contrast;
        auto flags = v.spi.find(action);
        contrast.dwFlags = flags == v.spi.end() ? 0 : Dword(flags->second);
        std::memcpy(out, &contrast, sizeof contrast);
        return 1;
    }
    auto it = v.spi.find(action);
    if (it == v.spi.end())
        return 0;
    // Every remaining action writes exactly four bytes, yes-or-no parameters included.
    const int32_t value = it->second;
    std::memcpy(out, &value, sizeof value);
    return 1;
}

Dword GetSysColor(int index) {
    Values& v = values();
    std::lock_guard lock(v.mutex);
    return index >= 0 && index < 31 ? v.colours[index] : 0;
}

Hbrush GetSysColorBrush(int index) {
    if (index < 0 || index >= 31)
        return nullptr;
    // The brush is checked and made with the values unlocked: the compositor reads system colours
    // while it holds the GDI lock, so taking the GDI lock under this one could deadlock with it.
    static std::mutex making;
    // Held for the whole call, so two threads asking for the same colour cannot each make a brush.
    // It is taken before the values' mutex, and that order must be kept.
    std::lock_guard made(making);
    Values& v = values();
    Hbrush b = nullptr;
    Dword colour = 0;
    {
        // Brush and colour are read under one lock so that they belong together.
        std::lock_guard lock(v.mutex);
        b = v.brushes[index];
        colour = v.colours[index];
    }
    // The cached handle is checked because the object behind it may no longer exist; a new brush
    // then replaces it.
    if (b && GetObjectType(b) == OBJ_BRUSH)
        return b;
    b = CreateSolidBrush(colour);
    detail::mark_stock(b);
    // If the colour went from 0xF0F0F0 to 0x0000FF while the brush was being made, set_sys_color
    // has already emptied the slot. Storing the 0xF0F0F0 brush now would serve the old colour from
    // then on.
    std::lock_guard lock(v.mutex);
    if (v.colours[index] == colour) // else the colour changed meanwhile: the next call makes its brush
        v.brushes[index] = b;
    return b;
}

namespace detail {

// Overwrites the seven screen entries, including values a test gave them through set_metric, and
// leaves the other metrics alone.
void apply_screen_metrics() {
    Values& v = values();
    std::lock_guard lock(v.mutex);
    screen_metrics(v.metrics);
}

// Brush slots are emptied without deleting the brushes, so handles already given out are not
// invalidated here. Unlike set_sys_color, this sends no WM_SYSCOLORCHANGE.
void reset_sysvalues() {
    Values& v = values();
    std::lock_guard lock(v.mutex);
    v.metrics = default_metrics();
    screen_metrics(v.metrics);
    v.spi = default_spi();
    std::memcpy(v.colours, kColours, sizeof kColours);
    for (Hbrush& b : v.brushes)
        b = nullptr;
}

} // namespace detail

namespace test {

void set_metric(int index, int value) {
    Values& v = values();
    std::lock_guard lock(v.mutex);
    v.metrics[index] = value;
}

// Also makes an action known that the defaults lack. It has no effect on the work area, non-client
// metrics or icon title font, which are answered without this table.
void set_spi(Uint action, int value) {
    Values& v = values();
    std::lock_guard lock(v.mutex);
    v.spi[action] = value;
}

void set_sys_color(int index, Colorref colour) {
    {
        Values& v = values();
        std::lock_guard lock(v.mutex);
        if (index < 0 || index >= 31)
            return;
        // Only the three colour bytes are kept: 0xFF123456 is stored as 0x123456.
        v.colours[index] = colour & 0xFFFFFF;
        v.brushes[index] = nullptr; // a fresh brush of the new colour on next use
    }
    // The handles are gathered first and the messages sent with both locks released, so a window
    // that calls GetSysColor while handling the message does not deadlock.
    std::vector<Hwnd> tops;
    {
        detail::UserState& s = detail::user();
        std::lock_guard lock(s.mutex);
        s.windows.for_each([&](const detail::Window& w) {
            if (!w.parent)
                tops.push_back(w.hwnd);
        });
    }
    for (Hwnd h : tops)
        SendMessageW(h, WM_SYSCOLORCHANGE, 0, 0);
}

} // namespace test

} // namespace plat::win
