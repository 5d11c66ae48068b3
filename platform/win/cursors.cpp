// Cursors and icons: the system's shapes are drawn by code into monochrome 32 x 32 masks (AND on top,
// XOR below, as GetIconInfo hands them out) with fixed hotspots; black outline, white inside.
#include "platform/win/internal/handles.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/sysvalues.h"
#include "platform/win/internal/wm.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace plat::win {

namespace {

// Draws the built-in cursors and icons on first request and serves them, with the icons callers
// make, as handles into one table. load_shape finds a shape by id and kind, has draw_shape turn it
// into masks, and remembers the handle so that later loads return the same one. CreateIconIndirect
// and CopyIcon add unshared icons, which DestroyIcon removes, while it leaves shared ones in
// place. One mutex guards the state, and it is released before bitmaps are created, copied or
// deleted and before a mouse move is injected.
constexpr uint32_t kKindIcon = 12;
constexpr int kSide = 32;
constexpr int kRowBytes = 4; // 32 pixels, rows padded to 16 bits

struct Icon {
    bool is_icon = false;
    // Marks a system shape, which DestroyIcon keeps and cursors_in_use does not count.
    bool shared = false;
    Point hotspot;
    std::vector<uint8_t> mask; // kSide * 2 rows
    Hbitmap colour = nullptr;  // owned copy for colour icons
};

struct Cursors {
    std::mutex mutex;
    detail::HandleTable<Icon> icons{kKindIcon};
    std::vector<std::pair<uint32_t, Hicon>> system; // (resource id | icon flag << 16, handle)
    Hcursor current = nullptr;
    Point position{640, 512};
};

Cursors& cursors() {
    static Cursors* c = new Cursors;
    return *c;
}

// A 32-bit copy of a bitmap, none for none.
Hbitmap copy_bitmap(Hbitmap from) {
    BitmapDesc d;
    if (!from || !GetObjectW(from, sizeof d, &d))
        return nullptr;
    const Hbitmap to = CreateBitmap(d.bmWidth, d.bmHeight, 1, 32, nullptr);
    const Hdc src = CreateCompatibleDC(nullptr);
    const Hdc dst = CreateCompatibleDC(nullptr);
    const Hgdiobj old_src = SelectObject(src, from);
    const Hgdiobj old_dst = SelectObject(dst, to);
    BitBlt(dst, 0, 0, d.bmWidth, d.bmHeight, src, 0, 0, SRCCOPY);
    // The bitmaps are selected out before the contexts are deleted, so the copy is free for the
    // caller, who owns it.
    SelectObject(src, old_src);
    SelectObject(dst, old_dst);
    DeleteDC(src);
    DeleteDC(dst);
    return to;
}

using Shape = std::function<bool(int x, int y)>;

// Rows 0 to 11 form a triangle reaching column y; rows 12 to 18 are a tail three pixels wide that
// moves right by one every two rows, from columns 4-6 in row 12 to 7-9 in row 18.
bool arrow(int x, int y) {
    if (y >= 0 && y < 12)
        return x >= 0 && x <= y;
    if (y >= 12 && y < 19) {
        const int left = (y - 12) / 2 + 4;
        return x >= left && x <= left + 2;
    }
    return false;
}

// Both ends are included.
bool band(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

struct SystemShape {
    uint16_t id;
    bool icon;
    Point hotspot;
    Shape inside;
};

const std::vector<SystemShape>& shapes() {
    auto bar_we = [](int x, int y) {
        return (band(y, 15, 17) && band(x, 4, 28)) || ((band(x, 4, 7) || band(x, 25, 28)) && band(y, 12, 20));
    };
    // Swapping the coordinates turns the horizontal double bar into the vertical one.
    auto bar_ns = [bar_we](int x, int y) { return bar_we(y, x); };
    // The centre is 15.5 because pixels run from 0 to 31, which keeps the circle symmetric.
    auto circle = [](int x, int y) { return std::hypot(x - 15.5, y - 15.5) <= 13; };
    static const std::vector<SystemShape> list = {
        {IDC_ARROW, false, {0, 0}, arrow},
        {IDC_IBEAM,
         false,
         {16, 16},
         [](int x, int y) {
             return (band(x, 15, 17) && band(y, 4, 27)) ||
                    ((band(y, 4, 6) || band(y, 25, 27)) && band(x, 11, 21));
         }},
        {IDC_WAIT,
         false,
         {16, 16},
         [](int x, int y) { return band(y, 4, 28) && std::abs(x - 16) <= std::abs(y - 16) * 3 / 5 + 1; }},
        {IDC_CROSS,
         false,
         {16, 16},
         [](int x, int y) {
             return (band(x, 15, 17) && band(y, 4, 28)) || (band(y, 15, 17) && band(x, 4, 28));
         }},
        {IDC_UPARROW,
         false,
         {16, 4},
         [](int x, int y) {
             // The head starts at the hotspot in row 4 and widens by one pixel on each side per
             // row, so row 10 spans columns 10 to 22; the shaft carries on below it.
             return (band(y, 4, 14) && std::abs(x - 16) <= y - 4) || (band(x, 14, 18) && band(y, 14, 28));
         }},
        {IDC_SIZENWSE, false, {16, 16}, [](int x, int y) { return band(x, 6, 26) && std::abs(x - y) <= 1; }},
        {IDC_SIZENESW,
         false,
         {16, 16},
         [](int x, int y) { return band(x, 6, 26) && std::abs(x + y - 32) <= 1; }},
        {IDC_SIZEWE, false, {16, 16}, bar_we},
        {IDC_SIZENS, false, {16, 16}, bar_ns},
        {IDC_SIZEALL,
         false,
         {16, 16},
         [bar_we, bar_ns](int x, int y) { return bar_we(x, y) || bar_ns(x, y); }},
        {IDC_NO,
         false,
         {16, 16},
         [](int x, int y) {
             // A ring between radius 8 and 11, with a diagonal stroke that reaches just into it so
             // that no gap is left.
             const double d = std::hypot(x - 16, y - 16);
             return (d >= 8 && d <= 11) || (d < 9 && std::abs(x - y) <= 1);
         }},
        {IDC_HAND, false, {0, 0}, arrow},
        {IDC_APPSTARTING, false, {0, 0}, arrow},
        {IDC_HELP, false, {0, 0}, arrow},
        {IDI_APPLICATION, true, {16, 16}, circle},
        {IDI_ERROR, true, {16, 16}, circle},
        {IDI_QUESTION, true, {16, 16}, circle},
        {IDI_WARNING, true, {16, 16}, circle},
        {IDI_INFORMATION, true, {16, 16}, circle},
    };
    return list;
}

void set_bit(std::vector<uint8_t>& mask, int x, int y, bool on) {
    // The leftmost pixel is the highest bit: x = 10, y = 2 is byte 9, bit 0x20.
    uint8_t& byte = mask[static_cast<size_t>(y) * kRowBytes + x / 8];
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = on ? byte | bit : byte & static_cast<uint8_t>(~bit);
}

std::unique_ptr<Icon> draw_shape(const SystemShape& s) {
    auto icon = std::make_unique<Icon>();
    icon->is_icon = s.icon;
    icon->shared = true;
    icon->hotspot = s.hotspot;
    icon->mask.assign(kRowBytes * kSide * 2, 0);
    // Everything beyond the square counts as outside, so a shape touching the border gets an
    // outline there and no neighbour test runs past it.
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < kSide && y < kSide && s.inside(x, y); };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool on = in(x, y);
            // An outline pixel has at least one of its four neighbours outside the shape. It ends
            // with both bits 0, which draws black; a pixel outside the shape has AND 1 and XOR 0,
            // which leaves the screen as it is.
            const bool edge = on && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1));
            set_bit(icon->mask, x, y, !on);                 // AND: 0 where the shape is
            set_bit(icon->mask, x, kSide + y, on && !edge); // XOR: white inside
        }
    return icon;
}

Hicon load_shape(Hinstance instance, const char16_t* name, bool want_icon) {
    // Only the system's shapes, named by integer id and without a module instance, can be loaded.
    if (instance || !is_int_atom(name)) {
        detail::set_last_error(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const uint16_t id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    // The id fits in 16 bits, so bit 16 keeps a cursor and an icon with the same id apart.
    const uint32_t key = id | (want_icon ? 1u << 16 : 0u);
    // The lock is held from this search to the insertion below, so two threads cannot both draw
    // the same shape.
    for (const auto& [k, h] : c.system)
        if (k == key)
            return h;
    for (const SystemShape& s : shapes())
        if (s.id == id && s.icon == want_icon) {
            const Hicon h = detail::to_handle<Hicon>(c.icons.add(draw_shape(s)));
            c.system.push_back({key, h});
            return h;
        }
    detail::set_last_error(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

Icon* find_icon(Cursors& c, Hicon h) {
    return c.icons.get(detail::handle_value(h));
}

} // namespace

Hcursor LoadCursorW(Hinstance instance, const char16_t* name) {
    return load_shape(instance, name, false);
}

Hicon LoadIconW(Hinstance instance, const char16_t* name) {
    return load_shape(instance, name, true);
}

Hcursor SetCursor(Hcursor cursor) {
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    // The handle is stored without a lookup, null included, and the previous one is returned.
    return std::exchange(c.current, cursor);
}

Hcursor GetCursor() {
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    return c.current;
}

Bool SetCursorPos(int x, int y) {
    {
        Cursors& c = cursors();
        std::lock_guard lock(c.mutex);
        // Stored before the move is injected, so code that reacts to the move already reads the
        // new position.
        c.position = {x, y};
    }
    // The move reaches the window under the cursor as a person's would.
    detail::inject_mouse_move(x, y);
    return 1;
}

Bool GetCursorPos(Point* out) {
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    *out = c.position;
    return 1;
}

Bool GetIconInfo(Hicon handle, IconInfo* out) {
    // The fields are copied under the lock so that the bitmaps can be made after it is released.
    Icon copy;
    {
        Cursors& c = cursors();
        std::lock_guard lock(c.mutex);
        const Icon* icon = find_icon(c, handle);
        if (!icon || !out) {
            detail::set_last_error(ERROR_INVALID_HANDLE);
            return 0;
        }
        copy.is_icon = icon->is_icon;
        copy.hotspot = icon->hotspot;
        copy.mask = icon->mask;
        copy.colour = icon->colour;
    }
    out->fIcon = copy.is_icon ? 1 : 0;
    out->xHotspot = static_cast<Dword>(copy.hotspot.x);
    out->yHotspot = static_cast<Dword>(copy.hotspot.y);
    // With a colour bitmap only the AND half, 32 rows, is handed out; a monochrome icon needs all
    // 64 because the XOR half holds its picture.
    const int rows = copy.colour ? kSide : kSide * 2;
    out->hbmMask = CreateBitmap(kSide, rows, 1, 1, copy.mask.data());
    // Like the mask, this is a new bitmap that the caller has to delete; it is null for a
    // monochrome icon.
    out->hbmColor = copy_bitmap(copy.colour);
    return 1;
}

Hicon CreateIconIndirect(const IconInfo* info) {
    if (!info || !info->hbmMask) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BitmapDesc d;
    if (!GetObjectW(info->hbmMask, sizeof d, &d) || d.bmBitsPixel != 1) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_unique<Icon>();
    icon->is_icon = info->fIcon != 0;
    icon->hotspot = {static_cast<int32_t>(info->xHotspot), static_cast<int32_t>(info->yHotspot)};
    // Bits that a mask smaller than 32 x 64 does not reach stay 1; a larger mask is cut off.
    icon->mask.assign(kRowBytes * kSide * 2, 0xFF);
    // Read the mask through a 32-bit copy, one pixel at a time, whatever its size.
    const Hdc dc = CreateCompatibleDC(nullptr);
    const Hgdiobj old = SelectObject(dc, info->hbmMask);
    for (int y = 0; y < std::min(d.bmHeight, kSide * 2); ++y)
        for (int x = 0; x < std::min(d.bmWidth, kSide); ++x)
            set_bit(icon->mask, x, y, GetPixel(dc, x, y) != 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The caller keeps its bitmaps: the icon holds a copy of the colours.
    icon->colour = copy_bitmap(info->hbmColor);
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    return detail::to_handle<Hicon>(c.icons.add(std::move(icon)));
}

Hicon CopyIcon(Hicon handle) {
    Cursors& c = cursors();
    auto copy = std::make_unique<Icon>();
    {
        std::lock_guard lock(c.mutex);
        const Icon* icon = find_icon(c, handle);
        if (!icon) {
            detail::set_last_error(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        *copy = *icon;
    }
    // Even a copy of a system shape is the caller's own, so DestroyIcon will remove it.
    copy->shared = false;
    // Until here the copy names the source's bitmap. It needs its own, or destroying one icon
    // would delete the colours of the other.
    copy->colour = copy_bitmap(copy->colour);
    std::lock_guard lock(c.mutex);
    return detail::to_handle<Hicon>(c.icons.add(std::move(copy)));
}

Bool DestroyIcon(Hicon handle) {
    Cursors& c = cursors();
    Hbitmap colour = nullptr;
    {
        std::lock_guard lock(c.mutex);
        const Icon* icon = find_icon(c, handle);
        if (!icon)
            return 0;
        if (icon->shared) // the system's shapes stay for the whole run
            return 1;
        // Taken out first because the record disappears with the removal, while the bitmap is
        // deleted after the lock is released.
        colour = icon->colour;
        c.icons.remove(detail::handle_value(handle));
    }
    if (colour)
        DeleteObject(colour);
    return 1;
}

Bool DestroyCursor(Hcursor cursor) {
    // Cursors and icons live in the same table, so one routine serves both.
    return DestroyIcon(cursor);
}

namespace detail {

void reset_cursors() {
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    c.icons.clear();
    // Must go together with the icons: a remembered handle would otherwise be returned by
    // load_shape with no icon behind it.
    c.system.clear();
    c.current = nullptr;
    c.position = {640, 512};
}

int cursors_in_use() {
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    int n = 0;
    // Counts the icons that callers created or copied and have not destroyed yet.
    c.icons.for_each([&](const Icon& icon) { n += icon.shared ? 0 : 1; });
    return n;
}

} // namespace detail

} // namespace plat::win
