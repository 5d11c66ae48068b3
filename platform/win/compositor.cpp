// The screen, composed when it is read: the desktop colour, then the visible top-level windows
// bottom-up within their shapes from their stores, layered ones blended by constant or per-pixel
// alpha and colour key. Only damaged parts are composed again, so what a screen context drew stays
// until something below it changes.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/log.h"
#include "platform/win/internal/monitors.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/state.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace plat::win {

using namespace detail;

namespace {

// Builds the screen picture on demand from the stores of the top-level windows. refresh_scene
// compares the shown windows with the scene kept from the last time and adds damage where they
// differ; compose then repaints the damaged area, so it has to run second. Layered windows get
// their blending settings through SetLayeredWindowAttributes or UpdateLayeredWindow, which write
// them to the window's store and damage its rectangle. Calls that need both locks take the user
// lock before the GDI lock, and that order must stay the same to avoid deadlock. Pixels hold red
// in bits 16 to 23, while a Colorref holds it in the low byte.
uint32_t times_alpha(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

// Constant alpha: each channel (source x a + below x (255 - a)) / 255.
uint32_t blend_constant(uint32_t src, uint32_t below, uint32_t a) {
    // Adding 127 before the division rounds to the nearest value: 200 over 100 at alpha 128 gives
    // (25600 + 12700 + 127) / 255 = 150. The top byte is left 0.
    uint32_t out = 0;
    for (int c = 0; c < 24; c += 8)
        out |= ((((src >> c) & 0xFF) * a + ((below >> c) & 0xFF) * (255 - a) + 127) / 255) << c;
    return out;
}

// Premultiplied source over: source + below x (255 - source alpha) / 255, the source first scaled
// by the constant alpha.
uint32_t blend_premultiplied(uint32_t src, uint32_t below, uint32_t constant) {
    // Both alphas count: a source alpha of 128 under a constant of 128 gives 64, so 191/255 of the
    // pixel below remains.
    const uint32_t sa = times_alpha(src >> 24, constant);
    uint32_t out = 0;
    for (int c = 0; c < 24; c += 8) {
        const uint32_t s = times_alpha((src >> c) & 0xFF, constant);
        // Without the cap, a colour larger than its alpha could pass 255 and carry into the next
        // channel.
        out |= std::min<uint32_t>(255, s + times_alpha((below >> c) & 0xFF, 255 - sa)) << c;
    }
    return out;
}

// Puts the part r of a window's store on the screen. Both r and origin are in screen coordinates,
// origin being where the store's first pixel lies; any of r beyond the store is left as it was.
void lay(Surface& screen, const Rect& vs, const Store& store, bool layered, Point origin, const Rect& r) {
    const Surface& src = store.pixels;
    for (int y = r.top; y < r.bottom; ++y) {
        const int sy = y - origin.y;
        if (sy < 0 || sy >= src.height)
            continue;
        const int x0 = std::max(r.left, origin.x), x1 = std::min(r.right, origin.x + src.width);
        if (x0 >= x1)
            continue;
        // The surface starts at the corner of the virtual screen, which may be negative: with
        // vs.left at -1280, x0 = -1000 lands in column 280.
        uint8_t* out = screen.row(y - vs.top) + static_cast<size_t>(x0 - vs.left) * 4;
        const uint8_t* in = src.row(sy) + static_cast<size_t>(x0 - origin.x) * 4;
        if (!layered) { // stores of windows that are not layered hold alpha 0, as the screen does
            std::memcpy(out, in, static_cast<size_t>(x1 - x0) * 4);
            continue;
        }
        const Colorref key = store.layered_key;
        // Swaps red and blue to turn the Colorref into a pixel value: 0x0000FF becomes 0xFF0000.
        const uint32_t key_pixel = (key >> 16 & 0xFF) | (key & 0xFF00) | (key & 0xFF) << 16;
        // A window with only a colour key blends at 255, which returns its source colours exactly.
        const uint32_t constant =
            (store.layered_flags & LWA_ALPHA) || store.per_pixel_alpha ? store.layered_alpha : 255;
        for (int x = x0; x < x1; ++x, in += 4, out += 4) {
            uint32_t s, d;
            std::memcpy(&s, in, 4);
            std::memcpy(&d, out, 4);
            // The alpha byte is ignored in the match, and a matching pixel keeps what was already
            // composed below it.
            if ((store.layered_flags & LWA_COLORKEY) && (s & 0xFFFFFF) == key_pixel)
                continue;
            const uint32_t v =
                store.per_pixel_alpha ? blend_premultiplied(s, d, constant) : blend_constant(s, d, constant);
            std::memcpy(out, &v, 4);
        }
    }
}

// Turns the part r of a surface into red, green, blue, alpha bytes. The rectangle may reach past
// the surface; pixels out there come out opaque black, and an inverted rectangle gives an empty
// image.
test::Image opaque_image(const Surface& s, const Rect& r) {
    test::Image img;
    img.width = std::max(0, r.right - r.left);
    img.height = std::max(0, r.bottom - r.top);
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            const int sx = r.left + x, sy = r.top + y;
            if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height) {
                const uint32_t v = s.get(sx, sy);
                p[0] = static_cast<uint8_t>(v >> 16);
                p[1] = static_cast<uint8_t>(v >> 8);
                p[2] = static_cast<uint8_t>(v);
            }
            p[3] = 255;
        }
    return img;
}

// The top-level window's store (made if missing), for a window that exists (both locks held).
Store* store_of(GdiState& g, Window& w) {
    // Stores are kept under the top-level window's handle, so a child window resolves to the store
    // it shares with its parent.
    Window* top = top_level_of(w);
    const Rect tr = window_rect_on_screen(*top);
    return store_for(g, handle_value(top->hwnd), tr.right - tr.left, tr.bottom - tr.top).get();
}

void damage_window(GdiState& g, const Window& w) {
    damage_screen(g, Region(window_rect_on_screen(w)));
}

} // namespace

namespace detail {

// Brings the store's layered settings up to date with the window, then tells which mode applies.
// The window's counter differs from the store's copy once the settings have become stale, and they
// are dropped here on first use. Call it before writing new settings, or the next call would take
// them for stale and wipe them.
LayeredMode layered_mode(Store& store, const Window& top) {
    if (store.layered_resets != top.layered_resets) {
        store.mode = LayeredMode::none;
        store.layered_flags = 0;
        store.layered_alpha = 255;
        store.per_pixel_alpha = false;
        store.layered_resets = top.layered_resets;
    }
    // With the layered style off, the answer is none even if the store still holds a mode.
    return (top.ex_style & WS_EX_LAYERED) ? store.mode : LayeredMode::none;
}

namespace {

std::atomic<uint64_t> screen_damages{0};

} // namespace

// Two equal readings mean no damage was reported between them; the read needs no GDI lock.
uint64_t screen_changes() {
    return screen_damages.load(std::memory_order_acquire);
}

void damage_screen(GdiState& g, const Region& area) {
    if (area.empty())
        return;
    // Counted before the shortcut below, because the pixels may have changed again even if their
    // area is already waiting to be composed.
    screen_damages.fetch_add(1, std::memory_order_release);
    // A region of one rectangle equals its box, so comparing boxes is enough to prove the new area
    // lies inside. With several rectangles the box could include gaps that are not damaged.
    if (g.damage.rects().size() == 1) { // drawing again where a window already drew costs nothing
        const Rect d = g.damage.box(), a = area.box();
        if (a.left >= d.left && a.top >= d.top && a.right <= d.right && a.bottom <= d.bottom)
            return;
    }
    g.damage = g.damage.empty() ? area : Region::combine(g.damage, area, RGN_OR);
}

void resize_screen(GdiState& g) {
    const Rect v = virtual_screen();
    g.virtual_screen = v;
    if (!g.screen)
        g.screen = std::make_unique<Surface>();
    Surface& s = *g.screen;
    s.width = v.right - v.left;
    s.height = v.bottom - v.top;
    s.bits_per_pixel = 32;
    s.stride = s.width * 4;
    s.own.assign(static_cast<size_t>(s.stride) * s.height, 0);
    // The assignment may have moved the buffer, so the pointer has to be taken again after it.
    s.bits = s.own.data();
    // The new pixels are all 0, so everything must be composed again; older damage is replaced
    // because it referred to the previous picture.
    g.damage = Region(v);
    screen_damages.fetch_add(1, std::memory_order_release);
}

// Needs both locks held, since it walks the windows and changes the scene, the damage and the
// stores.
void refresh_scene(GdiState& g) {
    ensure_stock(g);
    std::vector<SceneEntry> now;
    for (Window* w : top_levels_bottom_up()) {
        if (!shown(*w))
            continue;
        SceneEntry e;
        e.hwnd = handle_value(w->hwnd);
        const Rect r = window_rect_on_screen(*w);
        e.origin = Point{r.left, r.top};
        e.shape = Region(r);
        // A window's own shape is relative to its top left corner, so it is moved into screen
        // coordinates and then cut to the window's rectangle.
        if (const Region* own = window_shape(*w)) {
            Region moved = *own;
            moved.offset(r.left, r.top);
            e.shape = Region::combine(e.shape, moved, RGN_AND);
        }
        e.layered = (w->ex_style & WS_EX_LAYERED) != 0;
        // Kept in the entry so that a reset of the layered settings counts as a change even when
        // the window has not moved.
        e.layered_resets = w->layered_resets;
        now.push_back(std::move(e));
    }
    // What kept its place, shape and position in the stack needs nothing; the rest is redone where it
    // was and where it is.
    for (size_t i = 0; i < g.scene.size(); ++i) {
        const SceneEntry& old = g.scene[i];
        const bool same = i < now.size() && now[i].hwnd == old.hwnd && now[i].origin.x == old.origin.x &&
                          now[i].origin.y == old.origin.y && now[i].shape == old.shape &&
                          now[i].layered == old.layered && now[i].layered_resets == old.layered_resets;
        if (!same) {
            damage_screen(g, old.shape);
            if (i < now.size())
                damage_screen(g, now[i].shape);
        }
    }
    for (size_t i = g.scene.size(); i < now.size(); ++i)
        damage_screen(g, now[i].shape);
    g.scene = std::move(now);
    // A store lasts as long as its window exists and is top-level, so a hidden window keeps its
    // picture for when it is shown again.
    for (auto it = g.stores.begin(); it != g.stores.end();) {
        const Window* w = find_window(to_handle<Hwnd>(static_cast<uint32_t>(it->first)));
        it = w && is_top_level(*w) ? std::next(it) : g.stores.erase(it);
    }
}

void compose(GdiState& g) {
    if (g.damage.empty() || !g.screen)
        return;
    const Rect vs = g.virtual_screen;
    // Cutting the damage to the virtual screen keeps the row and column offsets below inside the
    // surface.
    const Region area = Region::combine(g.damage, Region(vs), RGN_AND);
    g.damage = Region();
    // From the top down, what each window shows: its part of the area not under an opaque window
    // above it. Then the desktop where none is opaque, and the windows' parts from the bottom up, so
    // that a layered window blends over what is below it.
    struct Part {
        const SceneEntry* entry;
        Store* store;
        bool layered;
        Region shows;
    };
    std::vector<Part> parts;
    Region covered;
    const Rect box = area.box();
    for (auto e = g.scene.rbegin(); e != g.scene.rend(); ++e) {
        auto it = g.stores.find(e->hwnd);
        // A window without a store is passed over before it can cover anything, so what lies below
        // shows in its place.
        if (it == g.stores.end() || !e->shape.overlaps(box))
            continue;
        // The entry's counter is checked against the store's because a mode set before the last
        // reset no longer holds. The store itself is not changed here.
        const LayeredMode mode =
            it->second->layered_resets == e->layered_resets ? it->second->mode : LayeredMode::none;
        if (e->layered && mode == LayeredMode::none)
            continue; // a layered window shows nothing before its attributes or first picture
        const Region mine = Region::combine(e->shape, area, RGN_AND);
        Region shows = covered.empty() ? mine : Region::combine(mine, covered, RGN_DIFF);
        const bool layered = e->layered;
        // Layered windows are left out of the covered area, since what is below may show through
        // them.
        if (!layered)
            covered = covered.empty() ? mine : Region::combine(covered, mine, RGN_OR);
        if (!shows.empty())
            parts.push_back(Part{&*e, it->second.get(), layered, std::move(shows)});
        // Once a single opaque window fills the whole area, the walk down the stack can stop.
        if (!layered && mine == area)
            break; // nothing below shows
    }
    const Colorref desktop = GetSysColor(COLOR_DESKTOP);
    // The same red and blue swap as for the colour key; the alpha byte stays 0.
    const uint32_t fill = (desktop >> 16 & 0xFF) | (desktop & 0xFF00) | (desktop & 0xFF) << 16;
    Surface& screen = *g.screen;
    // The desktop is also filled under layered windows, which gives them fresh pixels to blend
    // over rather than their own earlier result.
    const Region desktop_part = covered.empty() ? area : Region::combine(area, covered, RGN_DIFF);
    for (const Rect& r : desktop_part.rects())
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(screen.row(y - vs.top)) + (r.left - vs.left),
                        r.right - r.left, fill);
    for (auto p = parts.rbegin(); p != parts.rend(); ++p)
        for (const Rect& r : p->shows.rects())
            lay(screen, vs, *p->store, p->layered, p->entry->origin, r);
}

} // namespace detail

Bool SetLayeredWindowAttributes(Hwnd hwnd, Colorref key, uint8_t alpha, Dword flags) {
    std::lock_guard user_lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w || !(w->ex_style & WS_EX_LAYERED) || !is_top_level(*w)) {
        // The error tells an unknown handle apart from a window that exists but is not a layered
        // top-level one.
        set_last_error(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Store* s = store_of(g, *w);
    // Called for its effect: it brings the store's reset counter level with the window's, so the
    // settings written next are not discarded later.
    layered_mode(*s, *w);
    // Attributes replace pushed pictures, and from here UpdateLayeredWindow is refused until the
    // window's reset counter changes.
    s->mode = LayeredMode::attributes;
    s->layered_flags = flags & (LWA_ALPHA | LWA_COLORKEY);
    s->layered_alpha = (flags & LWA_ALPHA) ? alpha : 255;
    s->layered_key = key;
    s->per_pixel_alpha = false;
    damage_window(g, *w);
    return 1;
}

Bool GetLayeredWindowAttributes(Hwnd hwnd, Colorref* key, uint8_t* alpha, Dword* flags) {
    std::lock_guard user_lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w || !(w->ex_style & WS_EX_LAYERED)) {
        set_last_error(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Store* s = store_of(g, *w);
    if (layered_mode(*s, *w) != LayeredMode::attributes) { // none set, or pictures pushed instead
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (key)
        *key = s->layered_key;
    if (alpha)
        *alpha = s->layered_alpha;
    if (flags)
        *flags = s->layered_flags;
    return 1;
}

Bool UpdateLayeredWindow(Hwnd hwnd, Hdc, const Point* position, const Size* size, Hdc source,
                         const Point* source_at, Colorref key, const BlendFunction* blend, Dword flags) {
    {
        // The lock is held for the check alone and released before the window is moved.
        std::lock_guard user_lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w || !(w->ex_style & WS_EX_LAYERED) || !is_top_level(*w) ||
            (size && (size->cx < 0 || size->cy < 0))) {
            set_last_error(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    // This must come before store_of, which asks for a store of the window's current size.
    // Whichever of place and size is not given is taken from the present rectangle.
    if (position || size) { // the window takes the pushed place and size first
        Rect r;
        GetWindowRect(hwnd, &r);
        const Point at = position ? *position : Point{r.left, r.top};
        const Size extent = size ? *size : Size{r.right - r.left, r.bottom - r.top};
        MoveWindow(hwnd, at.x, at.y, extent.cx, extent.cy, 0);
    }
    std::lock_guard user_lock(user().mutex);
    // Looked up again because the lock was free during the move and the window may have gone.
    Window* w = find_window(hwnd);
    if (!w)
        return 0;
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Store* s = store_of(g, *w);
    if (layered_mode(*s, *w) == LayeredMode::attributes) { // until the layered style is set afresh
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    s->mode = LayeredMode::pushed;
    // With no source the stored pixels stay and only the blending settings change.
    if (source) {
        DeviceContext* dc = find_dc(g, source);
        const Surface* from = dc ? target_surface(g, *dc) : nullptr;
        if (!from || from->bits_per_pixel != 32) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const Point at = source_at ? *source_at : Point{};
        Surface& to = s->pixels;
        for (int y = 0; y < to.height; ++y)
            for (int x = 0; x < to.width; ++x) {
                // The copy covers the store's size, not the source's. Pixels outside the source
                // become 0: fully transparent with per-pixel alpha, otherwise black.
                const int sx = at.x + x, sy = at.y + y;
                const bool inside = sx >= 0 && sy >= 0 && sx < from->width && sy < from->height;
                to.put(x, y, inside ? from->get(sx, sy) : 0);
            }
    }
    // The blend function counts only together with ULW_ALPHA; otherwise the constant alpha is 255.
    const bool alpha = (flags & ULW_ALPHA) && blend;
    s->per_pixel_alpha = alpha && (blend->AlphaFormat & AC_SRC_ALPHA);
    s->layered_alpha = alpha ? blend->SourceConstantAlpha : 255;
    // LWA_ALPHA is set for constant alpha alone. With AC_SRC_ALPHA and a constant of 128 the flag
    // stays off, yet lay still applies the 128 because it also looks at per_pixel_alpha.
    s->layered_flags =
        (alpha && !s->per_pixel_alpha ? LWA_ALPHA : 0) | (flags & ULW_COLORKEY ? LWA_COLORKEY : 0);
    s->layered_key = key;
    damage_window(g, *w);
    log_event("layered push #" + std::to_string(w->number) + " " + std::to_string(s->pixels.width) + "x" +
              std::to_string(s->pixels.height) + " alpha " + std::to_string(s->layered_alpha) +
              (s->per_pixel_alpha ? " per-pixel" : "") + ((flags & ULW_COLORKEY) ? " key" : ""));
    return 1;
}

namespace test {

Image snapshot_screen() {
    std::lock_guard user_lock(user().mutex);
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    refresh_scene(g);
    compose(g);
    return opaque_image(*g.screen, Rect{0, 0, g.screen->width, g.screen->height});
}

Image snapshot_window(Hwnd hwnd, Area area) {
    std::lock_guard user_lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w)
        return {};
    const Rect tr = window_rect_on_screen(*top_level_of(*w));
    Rect r = area == Area::client ? client_rect_on_screen(*w) : window_rect_on_screen(*w);
    // Moves the rectangle into the store's coordinates: a client area at 108, 80 in a window at
    // 100, 50 starts at 8, 30.
    r = Rect{r.left - tr.left, r.top - tr.top, r.right - tr.left, r.bottom - tr.top};
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    ensure_stock(g);
    // Reads the store directly, so windows on top, the window's shape and its layered blending do
    // not appear in the image.
    return opaque_image(store_of(g, *w)->pixels, r);
}

} // namespace test

} // namespace plat::win
