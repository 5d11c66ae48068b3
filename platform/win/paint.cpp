// Update regions and painting. A window's update region is kept in client coordinates, with flags for
// erasing and for its frame; WM_PAINT is derived from them, in z-order from the top with parents
// before their children. BeginPaint sends WM_NCPAINT and
// WM_ERASEBKGND as the update asks and lends a context clipped to what was to paint.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace plat::win {

using namespace detail;

namespace {

// Keeps, for each window, what is still to be painted: an update region in client coordinates
// whose origin is 0,0, and flags for erasing, the frame and an internal paint. Invalidating adds
// to these and wakes the window's thread, validating takes away, and both work out needs_paint
// again, which next_paint_window and UpdateWindow go by. All of it is guarded by the user mutex;
// the GDI mutex is taken alone or inside it. Messages are sent only after the locks are released,
// because handlers call back into these functions, so windows are carried across as handles and
// looked up again.
Rect client_extent(const Window& w) {
    const Rect c = client_rect_on_screen(w);
    return Rect{0, 0, c.right - c.left, c.bottom - c.top};
}

// Works out needs_paint from the region and the flags, and wakes the owning thread's queue only if
// something is due. A window whose thread has no queue just keeps the flag. It reads
// user().queues, so the user mutex must be held.
void note_paint(Window& w) {
    w.needs_paint = !w.update.empty() || w.update_frame || w.internal_paint;
    if (!w.needs_paint)
        return;
    auto q = user().queues.find(w.thread);
    if (q != user().queues.end()) {
        ++q->second->arrivals;
        wake(*q->second);
    }
}

// A null area validates everything, the frame included. A given area is only cut out of the region
// and leaves the frame flag alone: a 100 x 100 update less its upper half keeps the lower half and
// its erase flag.
void validate(Window& w, const Region* area) {
    if (area) {
        w.update = Region::combine(w.update, *area, RGN_DIFF);
    } else {
        w.update = Region();
        w.update_frame = false;
    }
    // Once no region is left there is nothing to erase, and a pending internal paint is dropped as
    // well, even if the region was empty before the call.
    if (w.update.empty()) {
        w.update_erase = false;
        w.internal_paint = false;
    }
    // Worked out here and not through note_paint, since taking work away need not wake the thread.
    w.needs_paint = !w.update.empty() || w.update_frame || w.internal_paint;
}

// The region object's copy, or nothing for a handle that is no region.
std::optional<Region> region_of(Hrgn region) {
    // The region is copied under the GDI mutex, so the caller can use it later without that lock.
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const RegionObject* r = g.regions.get(handle_value(region));
    return r ? std::optional<Region>(r->region) : std::nullopt;
}

// Returns false, changing nothing, if the handle is no region.
bool set_region(Hrgn target, const Region& value) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    RegionObject* r = g.regions.get(handle_value(target));
    if (r)
        r->region = value;
    return r != nullptr;
}

// Applies RedrawWindow's invalidating and validating flags to a window and, as asked, its children;
// `area` is in the window's client coordinates, or null for all of it.
void redraw_tree(Window& w, const Region* area, Uint flags, bool top) {
    // The order of these steps decides what mixed flags do. Adding comes first, then validating,
    // and the RDW_NO flags clear last, so RDW_NOERASE wins over RDW_ERASE in the same call and
    // also drops an erase left from earlier.
    if (flags & RDW_INVALIDATE) {
        if (area)
            invalidate_client(w, *area, (flags & RDW_ERASE) != 0);
        else
            invalidate_client(w, Region(client_extent(w)), (flags & RDW_ERASE) != 0);
        // A child reached with only part of the area keeps its frame as it is; the window the call
        // started from, or any window redrawn whole, has its frame marked.
        if ((flags & RDW_FRAME) && (top || !area))
            w.update_frame = true;
    }
    // This alone is enough to make needs_paint true, with an empty update region.
    if (flags & RDW_INTERNALPAINT)
        w.internal_paint = true;
    if (flags & RDW_VALIDATE)
        validate(w, area ? area : nullptr);
    if (flags & RDW_NOERASE)
        w.update_erase = false;
    if (flags & RDW_NOFRAME)
        w.update_frame = false;
    if (flags & RDW_NOINTERNALPAINT)
        w.internal_paint = false;
    note_paint(w);
    // RDW_NOCHILDREN stops the descent whatever else is set. With neither children flag, the
    // window's own WS_CLIPCHILDREN style decides.
    if ((flags & RDW_NOCHILDREN) || (!(flags & RDW_ALLCHILDREN) && (w.style & WS_CLIPCHILDREN)))
        return;
    const Rect c = client_rect_on_screen(w);
    for (Window* child : children_bottom_up(w.hwnd)) {
        if (!area) {
            redraw_tree(*child, nullptr, flags, false);
            continue;
        }
        const Rect cc = client_rect_on_screen(*child);
        Region part = *area;
        // Moves the area from the parent's client coordinates to the child's. With the parent's
        // client corner at 100,100 on the screen and the child's at 150,120 the shift is -50,-20,
        // so the parent's point 60,30 is the child's 10,10.
        part.offset(c.left - cc.left, c.top - cc.top);
        Region within = Region::combine(part, Region(client_extent(*child)), RGN_AND);
        // A child the area does not touch is skipped, except when validating, where it is still
        // visited so that the clearing flags and the checks in validate apply to it.
        if (!within.empty() || (flags & RDW_VALIDATE))
            redraw_tree(*child, &within, flags, false);
    }
}

// The windows to paint now, parents first (lock held).
void collect_paint(Window& w, bool children, std::vector<Hwnd>& out) {
    // Handles are gathered and not pointers, because the messages sent later may destroy windows
    // on the list.
    if (w.needs_paint)
        out.push_back(w.hwnd);
    if (children)
        for (Window* c : children_bottom_up(w.hwnd))
            collect_paint(*c, true, out);
}

// Sends WM_NCPAINT and WM_ERASEBKGND now for what asks for them.
void erase_now(Hwnd hwnd) {
    bool frame = false, erase = false;
    {
        std::lock_guard lock(user().mutex);
        Window* w = find_window(hwnd);
        if (!w)
            return;
        // The flags are taken and cleared before anything is sent, so a handler that comes back
        // here does not send the same messages again. needs_paint is worked out anew, as the frame
        // may have been all that was due.
        frame = std::exchange(w->update_frame, false);
        erase = std::exchange(w->update_erase, false);
        note_paint(*w);
    }
    if (frame)
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    if (erase) {
        // The update region itself is left in place, so the context can be clipped to it and
        // WM_PAINT still follows.
        const Hdc hdc = GetDCEx(hwnd, nullptr, DCX_INTERSECTUPDATE | DCX_USESTYLE);
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<Wparam>(hdc), 0);
        ReleaseDC(hwnd, hdc);
    }
}

// Looks at the window first and then at its children from the top down, hence the reverse walk
// over a bottom-up list. A window of another thread, or one the filter excludes, is not returned,
// but its children are still searched.
Hwnd paint_walk(const Window& w, const Queue& q, Hwnd filter) {
    if (w.needs_paint && w.thread == q.thread && (!filter || filter == w.hwnd))
        return w.hwnd;
    const std::vector<Window*> children = children_bottom_up(w.hwnd);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Hwnd found = paint_walk(**it, q, filter))
            return found;
    return nullptr;
}

} // namespace

namespace detail {

// The area is cut to the client area first: in a client 200 wide, 150 to 300 becomes 150 to 200.
// If nothing is left the call has no effect, and not even `erase` is recorded.
void invalidate_client(Window& w, const Region& area, bool erase) {
    const Region within = Region::combine(area, Region(client_extent(w)), RGN_AND);
    if (within.empty())
        return;
    w.update = Region::combine(w.update, within, RGN_OR);
    w.update_erase = w.update_erase || erase;
    note_paint(w);
}

// The region is replaced and not merged, since the whole client area covers whatever was pending.
// The frame flag makes the window due for painting even when its client area is empty.
void invalidate_all(Window& w, bool erase) {
    w.update_frame = true;
    w.update = Region(client_extent(w));
    w.update_erase = w.update_erase || erase;
    note_paint(w);
}

// HWND_THREAD_ONLY asks for messages that belong to no window, so no paint can match it.
Hwnd next_paint_window(const Queue& q, Hwnd filter) {
    if (filter == HWND_THREAD_ONLY)
        return nullptr;
    const std::vector<Window*> tops = top_levels_bottom_up();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (Hwnd found = paint_walk(**it, q, filter))
            return found;
    return nullptr;
}

} // namespace detail

Bool InvalidateRect(Hwnd hwnd, const Rect* rect, Bool erase) {
    if (!hwnd) { // the whole screen: every window is painted again
        std::lock_guard lock(user().mutex);
        // RDW_ALLCHILDREN is needed to reach the children of windows with WS_CLIPCHILDREN. The
        // `erase` argument plays no part here; everything is erased.
        for (Window* w : top_levels_bottom_up())
            redraw_tree(*w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN, true);
        return 1;
    }
    std::lock_guard lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    invalidate_client(*w, Region(rect ? *rect : client_extent(*w)), erase);
    return 1;
}

Bool InvalidateRgn(Hwnd hwnd, Hrgn region, Bool erase) {
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    // The region is copied before the user mutex is taken, so the two mutexes are not held
    // together here.
    const std::optional<Region> area = region_of(region);
    std::lock_guard lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w || !area) {
        // If both handles are bad, the window's error is the one reported.
        set_last_error(w ? ERROR_INVALID_HANDLE : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    invalidate_client(*w, *area, erase);
    return 1;
}

Bool ValidateRect(Hwnd hwnd, const Rect* rect) {
    std::lock_guard lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const Region area(rect ? *rect : Rect{});
    // Null and an empty rectangle differ: null validates the whole window with its frame, an empty
    // rectangle takes nothing out of the region.
    validate(*w, rect ? &area : nullptr);
    return 1;
}

Bool ValidateRgn(Hwnd hwnd, Hrgn region) {
    std::optional<Region> area;
    // A null region stands for the whole window, while a handle that is no region is an error.
    if (region && !(area = region_of(region))) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    validate(*w, area ? &*area : nullptr);
    return 1;
}

Bool GetUpdateRect(Hwnd hwnd, Rect* rect, Bool erase) {
    Rect box;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Read before erase_now, whose handlers may change the region, so the answer describes the
        // update as it was at the call.
        box = w->update.box();
    }
    if (erase)
        erase_now(hwnd);
    if (rect)
        *rect = box;
    return box.right > box.left && box.bottom > box.top ? 1 : 0;
}

int GetUpdateRgn(Hwnd hwnd, Hrgn region, Bool erase) {
    Region update;
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return ERROR;
        }
        update = w->update;
    }
    // The handle is proved by writing to it before anything is sent, so a bad one fails without
    // side effects.
    if (!set_region(region, update)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (erase)
        erase_now(hwnd);
    return update.kind();
}

Bool RedrawWindow(Hwnd hwnd, const Rect* rect, Hrgn region, Uint flags) {
    std::optional<Region> area;
    // A region takes precedence over `rect`; with neither, `area` stays empty and the whole window
    // is meant.
    if (region) {
        if (!(area = region_of(region))) {
            set_last_error(ERROR_INVALID_HANDLE);
            return 0;
        }
    } else if (rect) {
        area = Region(*rect);
    }
    std::vector<Hwnd> targets;
    {
        std::lock_guard lock(user().mutex);
        std::vector<Window*> roots;
        if (hwnd) {
            Window* w = find_window(hwnd);
            if (!w) {
                set_last_error(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            roots.push_back(w);
        } else {
            roots = top_levels_bottom_up();
        }
        for (Window* w : roots) {
            if (!hwnd && area) {
                // No window is the desktop: the area is the screen's, each window takes its part.
                Region part = *area;
                const Rect c = client_rect_on_screen(*w);
                part.offset(-c.left, -c.top);
                redraw_tree(*w, &part, flags, true);
            } else {
                redraw_tree(*w, area ? &*area : nullptr, flags, true);
            }
            // Gathered after the flags were applied, so windows this call has just validated are
            // left out and those it has just invalidated are in.
            if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
                collect_paint(*w, (flags & RDW_ALLCHILDREN) != 0, targets);
        }
    }
    // RDW_UPDATENOW wins over RDW_ERASENOW. UpdateWindow also paints the target's children, so a
    // later target may already be done; it then finds nothing due and sends nothing.
    for (Hwnd target : targets) {
        if (flags & RDW_UPDATENOW)
            UpdateWindow(target);
        else
            erase_now(target);
    }
    return 1;
}

Bool UpdateWindow(Hwnd hwnd) {
    std::vector<Hwnd> targets;
    {
        std::lock_guard lock(user().mutex);
        Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        collect_paint(*w, true, targets);
    }
    for (Hwnd target : targets) {
        // Each target is checked again just before its message, because an earlier handler may
        // have painted, validated or destroyed it.
        bool still = false;
        {
            std::lock_guard lock(user().mutex);
            const Window* w = find_window(target);
            still = w && w->needs_paint;
        }
        if (still)
            SendMessageW(target, WM_PAINT, 0, 0);
    }
    return 1;
}

Hdc BeginPaint(Hwnd hwnd, PaintStruct* paint) {
    if (!paint) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Region update;
    Rect client;
    bool frame = false, erase = false;
    {
        std::lock_guard lock(user().mutex);
        Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // The update is copied and then validated before any message goes out, so whatever
        // handlers invalidate while painting counts as new and leads to another WM_PAINT.
        update = w->update;
        frame = w->update_frame;
        erase = w->update_erase;
        client = client_rect_on_screen(*w);
        validate(*w, nullptr);
    }
    *paint = PaintStruct{};
    if (frame)
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    // GetDCEx takes its region in screen coordinates.
    Region limit = update;
    limit.offset(client.left, client.top);
    // This region exists only to hand the limit to GetDCEx and is deleted right after the call.
    const Hrgn clip = CreateRectRgn(0, 0, 0, 0);
    set_region(clip, limit);
    paint->hdc = GetDCEx(hwnd, clip, DCX_INTERSECTRGN | DCX_USESTYLE);
    DeleteObject(clip);
    // Taken from `update` and not from `limit`, as rcPaint is in client coordinates.
    paint->rcPaint = update.box();
    // fErase becomes 1 when the handler returns 0, which tells the painter that the background is
    // still to be filled.
    if (erase && paint->hdc)
        paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<Wparam>(paint->hdc), 0) ? 0 : 1;
    return paint->hdc;
}

Bool EndPaint(Hwnd hwnd, const PaintStruct* paint) {
    return paint && ReleaseDC(hwnd, paint->hdc) ? 1 : 0;
}

// Moves pixels in the top-level window's store, shifts what was still to be painted along with
// them, and returns the kind of the region left uncovered. In a fully visible 100 x 100 client
// with dy = -10, rows 10 to 100 land on 0 to 90 and rows 90 to 100 are uncovered.
int ScrollWindowEx(Hwnd hwnd, int dx, int dy, const Rect* scroll, const Rect* clip, Hrgn update_region,
                   Rect* update_rect, Uint flags) {
    Region uncovered;
    std::vector<Hwnd> children;
    {
        std::lock_guard user_lock(user().mutex);
        Window* w = find_window(hwnd);
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return ERROR;
        }
        const Rect extent = client_extent(*w);
        // The pixels of the scroll rectangle move and may land outside it, within the clip rectangle
        // (the client area without one).
        Region bounds(extent);
        if (clip)
            bounds = Region::combine(bounds, Region(*clip), RGN_AND);
        Region area(scroll ? *scroll : extent);
        area = Region::combine(area, bounds, RGN_AND);
        // Pixels move within what the window may draw; what they leave, and what had nothing visible to
        // bring, is to be painted.
        const Rect c = client_rect_on_screen(*w);
        const Rect tr = window_rect_on_screen(*top_level_of(*w));
        Region visible = visible_in_store(*w, false, (w->style & WS_CLIPCHILDREN) != 0, true);
        // The visible region is relative to the top-level window's corner. With the client corner
        // 8,30 inside that window, the shift is -8,-30.
        visible.offset(tr.left - c.left, tr.top - c.top); // client coordinates
        const Region source = Region::combine(area, visible, RGN_AND);
        Region moved = source;
        moved.offset(dx, dy);
        // What moved is kept only where it lands within the bounds and on visible pixels, so every
        // target pixel has a visible source at -dx,-dy.
        const Region target = Region::combine(moved, Region::combine(bounds, visible, RGN_AND), RGN_AND);
        uncovered = Region::combine(Region::combine(area, visible, RGN_AND), target, RGN_DIFF);
        if (w->update.overlaps(area.box())) { // what was still to paint moves with the pixels
            // Pending paint inside the scrolled area moves by the same offset and is cut to the
            // bounds; the rest stays put. With dy = -10, a strip due at rows 50 to 60 is then due
            // at 40 to 50.
            Region pending = Region::combine(w->update, area, RGN_AND);
            Region rest = Region::combine(w->update, area, RGN_DIFF);
            pending.offset(dx, dy);
            w->update = Region::combine(rest, Region::combine(pending, bounds, RGN_AND), RGN_OR);
        }
        {
            GdiState& g = gdi();
            std::lock_guard lock(g.mutex);
            Surface& s =
                store_for(g, handle_value(top_level_of(*w)->hwnd), tr.right - tr.left, tr.bottom - tr.top)
                    ->pixels;
            // The offset of the client corner within the store, which belongs to the top-level
            // window and so begins at that window's corner.
            const int ox = c.left - tr.left, oy = c.top - tr.top;
            std::vector<uint32_t> copy;
            for (const Rect& r : target.rects()) {
                const int width = r.right - r.left;
                // Each rectangle is first read into a buffer, since its old and new places usually
                // overlap.
                copy.resize(static_cast<size_t>(width) * (r.bottom - r.top));
                for (int y = r.top; y < r.bottom; ++y)
                    std::memcpy(&copy[static_cast<size_t>(y - r.top) * width],
                                s.row(y - dy + oy) + static_cast<ptrdiff_t>(r.left - dx + ox) * 4,
                                static_cast<size_t>(width) * 4);
                for (int y = r.top; y < r.bottom; ++y)
                    std::memcpy(s.row(y + oy) + static_cast<ptrdiff_t>(r.left + ox) * 4,
                                &copy[static_cast<size_t>(y - r.top) * width],
                                static_cast<size_t>(width) * 4);
            }
            Region on_screen = target;
            on_screen.offset(c.left, c.top);
            damage_screen(g, on_screen);
        }
        if (flags & SW_INVALIDATE)
            invalidate_client(*w, uncovered, (flags & SW_ERASE) != 0);
        if ((flags & SW_SCROLLCHILDREN) || !scroll)
            for (Window* child : children_bottom_up(hwnd))
                children.push_back(child->hwnd);
    }
    // Runs with the lock released, and each child is looked up again because moving one may
    // destroy another.
    if (flags & SW_SCROLLCHILDREN)
        for (Hwnd child : children) {
            Rect r;
            {
                std::lock_guard lock(user().mutex);
                const Window* cw = find_window(child);
                if (!cw)
                    continue;
                r = cw->rect;
            }
            MoveWindow(child, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, 0);
        }
    if (update_region && !set_region(update_region, uncovered)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (update_rect)
        *update_rect = uncovered.box();
    return uncovered.kind();
}

Bool ScrollWindow(Hwnd hwnd, int dx, int dy, const Rect* scroll, const Rect* clip) {
    // Children move along only when the whole client area scrolls; with a scroll rectangle they
    // stay where they are.
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

} // namespace plat::win
