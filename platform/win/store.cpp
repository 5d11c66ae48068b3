// Window stores and the contexts that draw into them. Each top-level window keeps the pixels of its
// whole rectangle, covered or not; its children draw into the same store. A window's context sees
// the store through a view whose origin is the window's (or its client area's) and may draw only
// within what its position in the tree leaves visible, taken when the context is got.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/wm.h"
#include "platform/win/user.h"

#include <algorithm>
#include <cstring>

namespace plat::win {

using namespace detail;

namespace {

Region operator&(const Region& a, const Region& b) {
    return Region::combine(a, b, RGN_AND);
}

Region operator-(const Region& a, const Region& b) {
    return Region::combine(a, b, RGN_DIFF);
}

// The window's shape on the screen: its rectangle, within its window region.
Region screen_shape(const Window& w) {
    const Rect r = window_rect_on_screen(w);
    Region shape(r);
    if (const Region* own = window_shape(w)) {
        Region moved = *own;
        moved.offset(r.left, r.top);
        shape = shape & moved;
    }
    return shape;
}

struct WindowDcRequest {
    bool whole_window = false;
    bool clip_children = false;
    bool clip_siblings = false;
    const Region* limit = nullptr; // screen coordinates
    bool exclude = false;          // take `limit` away rather than keep within it
    const Region* paint = nullptr; // client coordinates
};

// A window's context, clipped as asked (USER lock not held).
Hdc window_dc(Hwnd hwnd, const WindowDcRequest& request) {
    std::lock_guard user_lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Window* top = top_level_of(*w);
    const Rect tr = window_rect_on_screen(*top);
    const Rect area = request.whole_window ? window_rect_on_screen(*w) : client_rect_on_screen(*w);
    Region visible = visible_in_store(*w, request.whole_window, request.clip_children, request.clip_siblings);
    if (request.limit) {
        Region limit = *request.limit;
        limit.offset(-tr.left, -tr.top);
        visible = request.exclude ? visible - limit : visible & limit;
    }
    if (request.paint) {
        Region paint = *request.paint;
        const Rect client = client_rect_on_screen(*w);
        paint.offset(client.left - tr.left, client.top - tr.top);
        visible = visible & paint;
    }
    const int ox = area.left - tr.left, oy = area.top - tr.top;
    visible.offset(-ox, -oy);

    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    refresh_scene(g);
    std::shared_ptr<Store> store =
        store_for(g, handle_value(top->hwnd), tr.right - tr.left, tr.bottom - tr.top);
    if (layered_mode(*store, *top) == LayeredMode::pushed)
        visible = Region(); // only pushed pictures show
    const Hdc hdc = new_dc(g, false, hwnd);
    DeviceContext* dc = find_dc(g, hdc);
    if (!dc)
        return nullptr;
    dc->store = store;
    dc->view = view_of(store->pixels, ox, oy);
    dc->visible = visible;
    dc->screen_origin = Point{area.left, area.top};
    return hdc;
}

} // namespace

namespace detail {

// A surface that reads and writes another's pixels with its origin at (x, y) of it.
Surface view_of(Surface& s, int x, int y) {
    Surface v;
    v.width = std::max(0, s.width - x);
    v.height = std::max(0, s.height - y);
    v.bits_per_pixel = 32;
    v.stride = s.stride;
    v.bits = reinterpret_cast<uint8_t*>(reinterpret_cast<intptr_t>(s.bits) +
                                        static_cast<intptr_t>(y) * s.stride + static_cast<intptr_t>(x) * 4);
    return v;
}

Region visible_in_store(const Window& w, bool whole_window, bool clip_children, bool clip_siblings) {
    if (!shown(w))
        return {};
    Window* top = top_level_of(const_cast<Window&>(w));
    const Rect tr = window_rect_on_screen(*top);
    Region visible =
        Region(whole_window ? window_rect_on_screen(w) : client_rect_on_screen(w)) & screen_shape(w);
    bool siblings = clip_siblings || (w.style & WS_CLIPSIBLINGS);
    for (const Window* c = &w; !is_top_level(*c);) {
        const Window* p = find_window(c->parent);
        if (!p)
            break;
        visible = visible & Region(client_rect_on_screen(*p)) & screen_shape(*p);
        if (siblings) {
            const std::vector<Window*> list = children_bottom_up(p->hwnd);
            auto it = std::find(list.begin(), list.end(), c);
            if (it != list.end())
                for (++it; it != list.end() && !visible.empty(); ++it)
                    if (((*it)->style & WS_VISIBLE) && visible.overlaps(window_rect_on_screen(**it)))
                        visible = visible - screen_shape(**it);
        }
        c = p;
        siblings = (c->style & WS_CLIPSIBLINGS) != 0;
    }
    if (clip_children)
        for (const Window* child : children_bottom_up(w.hwnd))
            if ((child->style & WS_VISIBLE) && visible.overlaps(window_rect_on_screen(*child)))
                visible = visible - screen_shape(*child);
    visible.offset(-tr.left, -tr.top);
    return visible & Region(Rect{0, 0, tr.right - tr.left, tr.bottom - tr.top});
}

std::shared_ptr<Store> store_for(GdiState& g, uintptr_t hwnd, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::shared_ptr<Store>& slot = g.stores[hwnd];
    if (slot && slot->pixels.width == width && slot->pixels.height == height)
        return slot;
    auto store = std::make_shared<Store>();
    Surface& s = store->pixels;
    s.width = width;
    s.height = height;
    s.bits_per_pixel = 32;
    s.stride = width * 4;
    s.own.assign(static_cast<size_t>(s.stride) * height + 4, 0); // never empty, so bits is never null
    s.bits = s.own.data();
    if (slot) { // a resized window keeps what still fits, from its top left corner
        const Surface& old = slot->pixels;
        const int w = std::min(width, old.width), h = std::min(height, old.height);
        for (int y = 0; y < h; ++y)
            std::memcpy(s.row(y), old.row(y), static_cast<size_t>(w) * 4);
        store->mode = slot->mode;
        store->layered_resets = slot->layered_resets;
        store->layered_flags = slot->layered_flags;
        store->layered_alpha = slot->layered_alpha;
        store->layered_key = slot->layered_key;
        store->per_pixel_alpha = slot->per_pixel_alpha;
    }
    slot = store;
    return store;
}

} // namespace detail

Hdc GetDC(Hwnd hwnd) {
    if (!hwnd || hwnd == desktop_window()) { // the desktop's context is the screen's
        std::lock_guard user_lock(user().mutex);
        GdiState& g = gdi();
        std::lock_guard lock(g.mutex);
        ensure_stock(g);
        refresh_scene(g);
        const Hdc hdc = new_dc(g, false, nullptr);
        return hdc; // its view of the screen is taken at each use (gdi.cpp)
    }
    WindowDcRequest request;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        request.clip_children = (w->style & WS_CLIPCHILDREN) != 0;
        request.clip_siblings = (w->style & WS_CLIPSIBLINGS) != 0;
    }
    return window_dc(hwnd, request);
}

Hdc GetWindowDC(Hwnd hwnd) {
    if (!hwnd || hwnd == desktop_window())
        return GetDC(nullptr);
    WindowDcRequest request;
    request.whole_window = true;
    return window_dc(hwnd, request);
}

Hdc GetDCEx(Hwnd hwnd, Hrgn clip, Dword flags) {
    if (!hwnd || hwnd == desktop_window())
        return GetDC(nullptr);
    WindowDcRequest request;
    request.whole_window = (flags & DCX_WINDOW) != 0;
    Dword style = 0;
    Region update;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        style = w->style;
        update = w->update;
        const Rect c = client_rect_on_screen(*w);
        update.offset(c.left, c.top);
    }
    const bool styles = (flags & DCX_USESTYLE) != 0;
    request.clip_children = (flags & DCX_CLIPCHILDREN) || (styles && (style & WS_CLIPCHILDREN));
    request.clip_siblings = (flags & DCX_CLIPSIBLINGS) || (styles && (style & WS_CLIPSIBLINGS));
    Region limit;
    bool limited = false;
    if (flags & (DCX_EXCLUDERGN | DCX_INTERSECTRGN)) {
        // A region of 1 (as WM_NCPAINT's wParam has it) means the whole window.
        if (handle_value(clip) == 1) {
            limit = Region(Rect{-0x4000000, -0x4000000, 0x4000000, 0x4000000});
        } else {
            GdiState& g = gdi();
            std::lock_guard lock(g.mutex);
            if (const RegionObject* r = g.regions.get(handle_value(clip)))
                limit = r->region;
        }
        limited = true;
        request.exclude = (flags & DCX_EXCLUDERGN) != 0;
    }
    if (flags & DCX_INTERSECTUPDATE) {
        limit = !limited ? update : request.exclude ? update - limit : update & limit;
        limited = true;
        request.exclude = false;
    }
    if (limited)
        request.limit = &limit;
    const Hdc hdc = window_dc(hwnd, request);
    if (hdc && (flags & DCX_VALIDATE) && (flags & DCX_INTERSECTUPDATE))
        ValidateRgn(hwnd, nullptr);
    return hdc;
}

} // namespace plat::win
