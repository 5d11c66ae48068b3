// Device contexts and bitmaps as handle records: enough for contexts borrowed from a cache and the
// bitmaps selected into them. A new memory context holds the stock 1 x 1 monochrome bitmap, and a
// bitmap is selected into one context at a time.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <mutex>

namespace plat::win {

namespace {

using detail::handle_value;
using detail::HandleTable;
using detail::to_handle;

struct DeviceContext {
    bool memory = false;
    Hwnd window = nullptr;
    Hbitmap bitmap = nullptr;
};

struct Bitmap {
    int width = 1;
    int height = 1;
    int bits_per_pixel = 1;
    Hdc selected_in = nullptr;
};

struct GdiState {
    std::mutex mutex;
    HandleTable<DeviceContext> window_dcs{OBJ_DC};
    HandleTable<DeviceContext> memory_dcs{OBJ_MEMDC};
    HandleTable<Bitmap> bitmaps{OBJ_BITMAP};
    Hbitmap stock_bitmap = nullptr;
};

GdiState& gdi() {
    static GdiState* state = new GdiState;
    return *state;
}

// The stock bitmap is the first bitmap of a run, so its handle is the same every time (lock held).
Hbitmap stock_bitmap(GdiState& g) {
    if (!g.stock_bitmap)
        g.stock_bitmap = to_handle<Hbitmap>(g.bitmaps.add(std::make_unique<Bitmap>()));
    return g.stock_bitmap;
}

DeviceContext* find_dc(GdiState& g, Hdc hdc) {
    const uintptr_t v = handle_value(hdc);
    if (DeviceContext* dc = g.memory_dcs.get(v))
        return dc;
    return g.window_dcs.get(v);
}

} // namespace

Hdc GetDC(Hwnd hwnd) {
    if (hwnd && !IsWindow(hwnd)) {
        detail::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    auto dc = std::make_unique<DeviceContext>();
    dc->window = hwnd;
    return to_handle<Hdc>(g.window_dcs.add(std::move(dc)));
}

int ReleaseDC(Hwnd, Hdc hdc) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    return g.window_dcs.remove(handle_value(hdc)) ? 1 : 0;
}

Hdc CreateCompatibleDC(Hdc reference) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    if (reference && !find_dc(g, reference)) {
        detail::set_last_error(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    dc->bitmap = stock_bitmap(g);
    return to_handle<Hdc>(g.memory_dcs.add(std::move(dc)));
}

Bool DeleteDC(Hdc hdc) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    std::unique_ptr<DeviceContext> dc = g.memory_dcs.remove(handle_value(hdc));
    if (!dc)
        dc = g.window_dcs.remove(handle_value(hdc));
    if (!dc) {
        detail::set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (Bitmap* b = g.bitmaps.get(handle_value(dc->bitmap)); b && b->selected_in == hdc)
        b->selected_in = nullptr;
    return 1;
}

Hbitmap CreateCompatibleBitmap(Hdc hdc, int width, int height) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    if (!find_dc(g, hdc) || width < 0 || height < 0) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (width == 0 || height == 0)
        return stock_bitmap(g);
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    // A memory context still on its stock bitmap makes monochrome bitmaps, as GDI does.
    const DeviceContext* dc = find_dc(g, hdc);
    b->bits_per_pixel = dc->memory && dc->bitmap == g.stock_bitmap ? 1 : 32;
    return to_handle<Hbitmap>(g.bitmaps.add(std::move(b)));
}

Hgdiobj SelectObject(Hdc hdc, Hgdiobj object) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = g.memory_dcs.get(handle_value(hdc));
    Bitmap* b = g.bitmaps.get(handle_value(object));
    if (!dc || !b || (b->selected_in && b->selected_in != hdc)) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Hbitmap previous = dc->bitmap;
    if (Bitmap* old = g.bitmaps.get(handle_value(previous)); old && previous != g.stock_bitmap)
        old->selected_in = nullptr;
    if (object != g.stock_bitmap)
        b->selected_in = hdc;
    dc->bitmap = object;
    return previous;
}

Bool DeleteObject(Hgdiobj object) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    if (object && object == g.stock_bitmap)
        return 1; // stock objects outlive every caller
    const Bitmap* b = g.bitmaps.get(handle_value(object));
    if (!b || b->selected_in)
        return 0;
    g.bitmaps.remove(handle_value(object));
    return 1;
}

Dword GetObjectType(Hgdiobj object) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const uintptr_t v = handle_value(object);
    if (g.bitmaps.get(v))
        return OBJ_BITMAP;
    if (g.memory_dcs.get(v))
        return OBJ_MEMDC;
    if (g.window_dcs.get(v))
        return OBJ_DC;
    detail::set_last_error(ERROR_INVALID_HANDLE);
    return 0;
}

namespace detail {

std::vector<std::string> gdi_leaks() {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    std::vector<std::string> lines;
    int dcs = 0;
    int bitmaps = 0;
    g.window_dcs.for_each([&](const DeviceContext&) { ++dcs; });
    g.memory_dcs.for_each([&](const DeviceContext&) { ++dcs; });
    g.bitmaps.for_each([&](const Bitmap&) { ++bitmaps; });
    if (g.stock_bitmap)
        --bitmaps;
    if (dcs)
        lines.push_back(std::to_string(dcs) + " device context(s)");
    if (bitmaps)
        lines.push_back(std::to_string(bitmaps) + " bitmap(s)");
    return lines;
}

void clear_gdi() {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    g.window_dcs.clear();
    g.memory_dcs.clear();
    g.bitmaps.clear();
    g.stock_bitmap = nullptr;
}

} // namespace detail

} // namespace plat::win
