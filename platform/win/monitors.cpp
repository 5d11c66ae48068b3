// Monitors: ULMAR_WIN_SCREEN's layout or one 1280 x 1024 at 96 dpi, with handles that stand for a
// monitor's place in the list, and the look-ups by point, rectangle and window.
#include "platform/win/internal/monitors.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/sysvalues.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace plat::win {

using namespace detail;

namespace {

// Keeps one mutex-guarded list of monitors, built on first use, and answers look-ups from copies
// of it. The first entry is the primary, and a handle is just an encoded index, so after
// set_screen or reset_monitors replaces the list an old handle means whatever now stands at that
// place, or nothing. Points and windows are turned into rectangles and go through from_rect, which
// picks by shared area and then by the caller's flags. Screen texts are taken whole or refused
// whole.
constexpr uint32_t kKindMonitor = 12;

struct MonitorTable {
    std::mutex mutex;
    std::vector<Monitor> list;
};

std::vector<Monitor> default_monitors() {
    // An empty list from parse_screen means the text was refused, so one bad entry brings back the
    // single default monitor and not a part of the layout.
    if (const char* text = std::getenv("ULMAR_WIN_SCREEN"))
        if (std::vector<Monitor> list = parse_screen(text); !list.empty())
            return list;
    return {Monitor{Rect{0, 0, 1280, 1024}, 96}};
}

MonitorTable& table() {
    // The table is built once, under C++'s guard for local statics, and is not deleted, so code
    // that runs during static destruction can still use it.
    static MonitorTable* t = [] {
        auto* out = new MonitorTable;
        out->list = default_monitors();
        return out;
    }();
    return *t;
}

// Reads a decimal number below a million, with a sign where `sign` allows it.
bool number(const std::string& s, size_t& at, int& out, bool sign) {
    const size_t start = at;
    bool negative = false;
    if (sign && at < s.size() && (s[at] == '-' || s[at] == '+'))
        negative = s[at++] == '-';
    long value = 0;
    const size_t digits = at;
    // The test on value stops the loop at a million, so value never passes 9,999,999 and a long
    // run of digits cannot overflow a 32-bit long.
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && value < 1000000)
        value = value * 10 + (s[at++] - '0');
    // A failure puts `at` back before the sign, so the caller's position is as it was.
    if (at == digits || value >= 1000000) {
        at = start;
        return false;
    }
    out = static_cast<int>(negative ? -value : value);
    return true;
}

// What a screen may span, as Windows' coordinates do; a larger text is refused before anything is
// allocated for it.
constexpr int kMaxCoordinate = 32767;
constexpr int kMaxExtent = 16384;
constexpr int kMaxDpi = 960;

// Reads [left,top,]WIDTHxHEIGHT[@dpi]. The first number may be an origin or a width and only the
// character after it tells, so it is read with a sign and a width is checked for a <= 0 later.
// "1280,0,1920x1080@144" gives left 1280, top 0, right 3200, bottom 1080 and dpi 144. Without the
// @ part, dpi keeps the value Monitor starts with.
std::optional<Monitor> parse_one(const std::string& s) {
    size_t at = 0;
    int a = 0, b = 0;
    Monitor m;
    if (!number(s, at, a, true))
        return std::nullopt;
    if (at < s.size() && s[at] == ',') { // an origin first
        ++at;
        // The length is tested before s[at++], so the comma is read and stepped over only where
        // there is a character.
        if (!number(s, at, b, true) || at >= s.size() || s[at++] != ',')
            return std::nullopt;
        m.rect.left = a;
        m.rect.top = b;
        if (!number(s, at, a, false))
            return std::nullopt;
    }
    int height = 0;
    if (a <= 0 || at >= s.size() || s[at++] != 'x' || !number(s, at, height, false) || height <= 0)
        return std::nullopt;
    if (at < s.size() && s[at] == '@') {
        ++at;
        if (!number(s, at, m.dpi, false) || m.dpi <= 0)
            return std::nullopt;
    }
    if (at != s.size())
        return std::nullopt;
    // The limits come before the sums below, which therefore reach at most 32767 + 16384 = 49151.
    if (a > kMaxExtent || height > kMaxExtent || m.dpi > kMaxDpi || std::abs(m.rect.left) > kMaxCoordinate ||
        std::abs(m.rect.top) > kMaxCoordinate)
        return std::nullopt;
    m.rect.right = m.rect.left + a;
    m.rect.bottom = m.rect.top + height;
    return m;
}

// The list must not be empty, since the box starts from its first monitor.
Rect bounds(const std::vector<Monitor>& list) {
    Rect box = list.front().rect;
    for (const Monitor& m : list) {
        box.left = std::min(box.left, m.rect.left);
        box.top = std::min(box.top, m.rect.top);
        box.right = std::max(box.right, m.rect.right);
        box.bottom = std::max(box.bottom, m.rect.bottom);
    }
    return box;
}

// The kind sits in the top four bits and index + 1 from bit 2 up, so the first monitor is
// 0xC0000004 and the second 0xC0000008. The + 1 keeps slot 0 free to mean no monitor.
Hmonitor monitor_handle(size_t index) {
    return to_handle<Hmonitor>(kKindMonitor << 28 | static_cast<uint32_t>(index + 1) << 2);
}

// Undoes monitor_handle. `count` is the present length of the list, so a handle from a longer,
// earlier list is refused when its slot no longer exists.
std::optional<size_t> monitor_index(Hmonitor monitor, size_t count) {
    const uintptr_t v = handle_value(monitor);
    const uintptr_t slot = (v >> 2) & 0x3FFFF;
    if (handle_kind(v) != kKindMonitor || (v & 3) || v >> 32 || slot == 0 || slot > count)
        return std::nullopt;
    return slot - 1;
}

// Rectangles that only touch share nothing and give 0. The sides are widened to 64 bits so that
// their product fits.
int64_t overlap(const Rect& a, const Rect& b) {
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The squared distance to the nearest pixel inside r. Right and bottom are exclusive, hence the +
// 1: with right at 1280, x = 1279 is inside and gives 0, while x = 1280 gives 1.
int64_t distance(const Rect& r, Point p) {
    const int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    const int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

// The monitor sharing most of the rectangle, else the one the flags name.
Hmonitor from_rect(const Rect& r, Dword flags) {
    const std::vector<Monitor> list = monitors();
    size_t best = 0;
    int64_t best_area = 0;
    // The strict comparison leaves a tie with the earlier monitor.
    for (size_t i = 0; i < list.size(); ++i)
        if (const int64_t a = overlap(list[i].rect, r); a > best_area) {
            best = i;
            best_area = a;
        }
    if (best_area)
        return monitor_handle(best);
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return monitor_handle(0);
    if (flags != MONITOR_DEFAULTTONEAREST)
        return nullptr;
    // Nearness is measured from the rectangle's centre, not from its edges.
    const Point centre{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    // -1 marks that nothing has been measured yet, because 0 is a real distance.
    int64_t best_distance = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (const int64_t d = distance(list[i].rect, centre); best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    return monitor_handle(best);
}

// Serves both info structures through the fields they share. On failure nothing is written to
// `out`.
template <class Info> Bool monitor_info(Hmonitor monitor, Info* out) {
    const std::vector<Monitor> list = monitors();
    const std::optional<size_t> i = monitor_index(monitor, list.size());
    if (!i || !out) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    out->rcMonitor = list[*i].rect;
    out->rcWork = work_area(list[*i], *i == 0);
    out->dwFlags = *i == 0 ? MONITORINFOF_PRIMARY : 0;
    return 1;
}

} // namespace

namespace detail {

// Returns a copy, so callers can walk the list, and EnumDisplayMonitors can run its callback,
// without holding the mutex.
std::vector<Monitor> monitors() {
    MonitorTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.list;
}

Rect virtual_screen() {
    return bounds(monitors());
}

// The primary loses 40 pixels at the bottom: 1280 x 1024 leaves a work area 984 high. The max
// keeps a screen lower than 40 from getting a bottom above its top.
Rect work_area(const Monitor& m, bool primary) {
    Rect r = m.rect;
    if (primary)
        r.bottom = std::max(r.top, r.bottom - 40);
    return r;
}

std::vector<Monitor> parse_screen(const char* text) {
    std::vector<Monitor> list;
    const std::string s = text ? text : "";
    size_t start = 0;
    // With <= an empty text, or one ending in ';', still gets a round with an empty piece, which
    // parse_one refuses. After a last piece without ';', start is size + 1 and the loop ends.
    while (start <= s.size()) {
        const size_t end = std::min(s.find(';', start), s.size());
        const std::optional<Monitor> m = parse_one(s.substr(start, end - start));
        if (!m)
            return {};
        list.push_back(*m);
        start = end + 1;
    }
    // The first monitor is the primary and has to have its corner at 0,0; the others may lie at
    // negative coordinates.
    if (list.empty() || list.front().rect.left != 0 || list.front().rect.top != 0)
        return {};
    const Rect box = bounds(list);
    if (box.right - box.left > kMaxExtent * 2 || box.bottom - box.top > kMaxExtent * 2)
        return {}; // the screen surface spans them all
    return list;
}

void reset_monitors() {
    MonitorTable& t = table();
    std::lock_guard lock(t.mutex);
    t.list = default_monitors();
}

} // namespace detail

// A point becomes a rectangle of one pixel, since an empty one would overlap no monitor.
Hmonitor MonitorFromPoint(Point point, Dword flags) {
    return from_rect(Rect{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

Hmonitor MonitorFromRect(const Rect* rect, Dword flags) {
    if (!rect) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return from_rect(*rect, flags);
}

Hmonitor MonitorFromWindow(Hwnd hwnd, Dword flags) {
    Rect r;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            // An unknown window still yields the primary monitor, unless the caller asked for
            // null.
            return flags == MONITOR_DEFAULTTONULL ? nullptr : monitor_handle(0);
        }
        r = window_rect_on_screen(*w);
    }
    if (r.right <= r.left || r.bottom <= r.top) // an empty window lies where its corner does
        r = Rect{r.left, r.top, r.left + 1, r.top + 1};
    return from_rect(r, flags);
}

Bool GetMonitorInfoW(Hmonitor monitor, MonitorInfo* out) {
    return monitor_info(monitor, out);
}

Bool GetMonitorInfoW(Hmonitor monitor, MonitorInfoExW* out) {
    if (!monitor_info(monitor, out))
        return 0;
    const std::u16string name = u"\\\\.\\DISPLAY" + [](size_t n) {
        std::u16string digits;
        for (char c : std::to_string(n))
            digits += static_cast<char16_t>(c);
        return digits;
    }(*monitor_index(monitor, monitors().size()) + 1);
    // The array is cleared first and the copy stops one short of its end, so the name is always
    // terminated. The first monitor is called \\.\DISPLAY1.
    std::memset(out->szDevice, 0, sizeof out->szDevice);
    name.copy(out->szDevice, std::size(out->szDevice) - 1);
    return 1;
}

Bool EnumDisplayMonitors(Hdc, const Rect* clip, MonitorEnumProc proc, Lparam data) {
    if (!proc)
        return 0;
    const std::vector<Monitor> list = monitors();
    for (size_t i = 0; i < list.size(); ++i) {
        Rect r = list[i].rect;
        // With a clip, monitors outside it are skipped and the callback gets only the shared part
        // of the others.
        if (clip) {
            if (!overlap(r, *clip))
                continue;
            r = Rect{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
                     std::min(r.bottom, clip->bottom)};
        }
        if (!proc(monitor_handle(i), nullptr, &r, data))
            break;
    }
    return 1;
}

namespace test {

bool set_screen(const std::string& text) {
    // The text is parsed before anything is touched, so a refused one leaves the screen as it was.
    std::vector<Monitor> list = parse_screen(text.c_str());
    if (list.empty())
        return false;
    {
        // The scope ends the lock early: std::mutex cannot be taken twice by one thread, so
        // whatever reaches monitors() has to run after it.
        MonitorTable& t = table();
        std::lock_guard lock(t.mutex);
        t.list = std::move(list);
    }
    apply_screen_metrics();
    // The user mutex is taken before the GDI one, the same order as in ScrollWindowEx; the
    // opposite order somewhere could deadlock.
    std::lock_guard user_lock(user().mutex);
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    resize_screen(g);
    return true;
}

} // namespace test

} // namespace plat::win
