// Repaint requests of views, clipped to what shows and handed to the native window as regions;
// painting at once, contexts on a view's area, scrolling, and the merging of exposes during trail
// playback.
#include "ui/native/paint.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include "pfa/pfa_time.h"
#include "ui/events/hidden_env.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/krn.h"

namespace win = plat::win;

namespace {

constexpr int kRepaintSubtract = 1;
constexpr int kRepaintIntersect = 2;
constexpr int kRepaintUnite = 3;
constexpr uint32_t kRepaintNotOpaque = 0x4;

bool RegionEmpty(win::Hrgn region) {
    uiRect box{0, 0, 0, 0};
    _ui_gfx_get_region_box(region, &box);
    return box.width <= 0 || box.height <= 0;
}

bool ViewShows(const uiView* view) {
    return view->hidden == 0 && view->opacity > 0;
}

// The offset of the view in the space of its ancestor.
void OffsetInAncestor(const uiView* view, const uiView* ancestor, int* dx, int* dy) {
    *dx = *dy = 0;
    for (const uiView* at = view; at != nullptr && at != ancestor; at = at->parent) {
        *dx += at->x;
        *dy += at->y;
    }
}

// Foreign views draw their own content: what shows of them is no repaint of the owner's window.
void SubtractForeign(uiView* view, uiView* owner, win::Hrgn* region) {
    if (!ViewShows(view)) {
        return;
    }
    if (view->foreign != 0) {
        const uiRect whole{0, 0, view->width, view->height};
        win::Hrgn full = _ui_gfx_create_rect_region(&whole);
        uiView* own = nullptr;
        win::Hrgn shown = _ui_view_visible_region(view, full, 1, 1, &own);
        _ui_gfx_destroy_region(&full);
        if (shown != nullptr) {
            // Into the owner's space: from the foreign view's own window space, or from its owner's.
            int vx = 0;
            int vy = 0;
            int ox = 0;
            int oy = 0;
            OffsetInAncestor(view, nullptr, &vx, &vy);
            OffsetInAncestor(owner, nullptr, &ox, &oy);
            int sx = 0;
            int sy = 0;
            OffsetInAncestor(own, nullptr, &sx, &sy);
            if (own == view) {
                _ui_gfx_offset_region(shown, vx - ox, vy - oy);
            } else {
                _ui_gfx_offset_region(shown, sx - ox, sy - oy);
            }
            _ui_gfx_combine_region(region, *region, shown, kRepaintSubtract);
            _ui_gfx_destroy_region(&shown);
        }
        return;
    }
    for (uiView* child = view->first_child; child != nullptr; child = child->next) {
        SubtractForeign(child, owner, region);
    }
}

// A window context on the window of the view's nearest ancestor-or-self that owns one, clipped to
// the visible part of the area (view space, null for the whole view): in the window's space, or with
// the view's space mapped onto the window.
int OpenOnView(uiView* view, win::Hrgn area, int include_children, int clip_children, bool view_space, uiGC* gc) {
    *gc = uiGC{};
    uiView* owner = view;
    while (owner != nullptr && owner->window == nullptr) {
        owner = owner->parent;
    }
    if (owner == nullptr || owner->window->hwnd == nullptr) {
        return -1;
    }
    const int status = _ui_gfx_get_gc(owner->window->hwnd, include_children, gc);
    if (status != 0) {
        *gc = uiGC{};
        return status;
    }
    int dx = 0;
    int dy = 0;
    OffsetInAncestor(view, owner, &dx, &dy);
    const uiRect whole{0, 0, view->width, view->height};
    win::Hrgn asked = _ui_gfx_create_rect_region(&whole);
    if (area != nullptr) {
        _ui_gfx_combine_region(&asked, asked, area, kRepaintIntersect);
    }
    uiView* shown_in = nullptr;
    win::Hrgn clip = _ui_view_visible_region(view, asked, clip_children, 1, &shown_in);
    _ui_gfx_destroy_region(&asked);
    if (clip != nullptr && shown_in != owner) {
        // What shows of a view inside a foreign window is drawn in another window.
        _ui_gfx_destroy_region(&clip);
    }
    if (clip == nullptr) {
        const uiRect none{0, 0, 0, 0};
        clip = _ui_gfx_create_rect_region(&none);
    }
    if (view_space) {
        _ui_gfx_offset_region(clip, -dx, -dy);
        _ui_gfx_set_origin(gc, -dx, -dy);
        gc->rect = {0, 0, view->width, view->height};
    }
    gc->view = view;
    gc->flags = view->opaque != 0 ? gc->flags & ~kRepaintNotOpaque : gc->flags | kRepaintNotOpaque;
    gc->region = clip;
    _ui_gfx_set_clip_region(gc, clip, 0);
    return 0;
}

void PaintRegionNow(uiView* view, win::Hrgn area, int from_root, bool validate) {
    // The view's children are painted with it.
    uiGC gc;
    if (OpenOnView(view, area, 0, 0, false, &gc) != 0) {
        return;
    }
    _ui_view_paint(view, &gc, from_root);
    _ui_view_release_gc(&gc);
    if (validate) {
        _ui_view_invalidate_region(view, area, 0, 0);
    }
}

// The paint queue of trail playback.
struct QueuedPaint {
    uiNativeWindow* window;
    win::Hrgn region;
};
constexpr int kQueueSize = 256;
constexpr int64_t kPaintInterval = 100;
constexpr int kTrailEnd = 56;
constexpr int kTrailOutOfStep = 55;
// The switch that paints every expose at once during playback.
constexpr ui_hidden_name kNoPaintQueue = ui_hide("UI_NO_PAINT_QUEUE");

QueuedPaint queue[kQueueSize];
int queued = 0;
bool flushing = false;
bool queue_ready = false;
bool queue_off = false;
int64_t deadline = 0;

int FlushAction(void*, void*) {
    _ui_view_flush_paints();
    return 0;
}

void Flush() {
    flushing = true;
    for (int i = 0; i < queued; ++i) {
        QueuedPaint& entry = queue[i];
        uiNativeWindow* window = entry.window;
        uiGC gc;
        if (window->hidden == 0 && window->view != nullptr && window->hwnd != nullptr &&
            _ui_gfx_get_gc(window->hwnd, 0, &gc) == 0) {
            win::Hrgn former = gc.region;
            win::Hrgn clip = _ui_gfx_create_region_copy(entry.region);
            if (former != nullptr) {
                _ui_gfx_combine_region(&clip, clip, former, kRepaintIntersect);
            }
            gc.region = clip;
            _ui_gfx_set_clip_region(&gc, clip, 0);
            uiEvent expose;
            expose.type = UI_EVENT_EXPOSE;
            expose.window = window;
            expose.gc = &gc;
            _ui_view_dispatch_event(window->view, &expose);
            gc.region = former;
            _ui_gfx_set_clip_region(&gc, former, 0);
            _ui_gfx_release_gc(&gc);
            _ui_gfx_destroy_region(&clip);
        }
        _ui_gfx_destroy_region(&entry.region);
        _uint_window_unref(window);
        entry = {};
    }
    queued = 0;
    flushing = false;
    deadline = ct_elapsed_msec() + kPaintInterval;
}

} // namespace

void _ui_view_invalidate_region(uiView* view, win::Hrgn region, int invalidate, int paint_pending) {
    uiView* owner = nullptr;
    win::Hrgn r = _ui_view_visible_region(view, region, int(view->foreign), 1, &owner);
    if (r == nullptr) {
        return;
    }
    if (view->foreign == 0) {
        for (uiView* child = view->first_child; child != nullptr; child = child->next) {
            SubtractForeign(child, owner, &r);
        }
    }
    if (!RegionEmpty(r)) {
        if (invalidate != 0) {
            _uint_window_invalidate(owner->window, r);
        } else {
            _uint_window_validate(owner->window, r, paint_pending);
        }
    }
    _ui_gfx_destroy_region(&r);
}

void _ui_view_invalidate_rect(uiView* view, const uiRect* rect, int invalidate, int paint_pending) {
    if (view == nullptr || !ViewShows(view)) {
        return;
    }
    const uiRect area = rect != nullptr ? *rect : uiRect{0, 0, view->width, view->height};
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    win::Hrgn region = _ui_gfx_create_rect_region(&area);
    _ui_view_invalidate_region(view, region, invalidate, paint_pending);
    _ui_gfx_destroy_region(&region);
}

void _ui_view_invalidate(uiView* view, const uiRect* rect) {
    _ui_view_invalidate_rect(view, rect, 1, 0);
}

void _ui_view_validate(uiView* view, const uiRect* rect, int paint_pending) {
    _ui_view_invalidate_rect(view, rect, 0, paint_pending);
}

int _ui_view_get_gc(uiView* view, win::Hrgn region, int include_children, uiGC* gc) {
    if (gc == nullptr) {
        return -1;
    }
    if (view == nullptr) {
        *gc = uiGC{};
        return -1;
    }
    return OpenOnView(view, region, include_children, include_children != 0 ? 0 : 1, true, gc);
}

void _ui_view_release_gc(uiGC* gc) {
    win::Hrgn clip = gc->region;
    gc->region = nullptr;
    _ui_gfx_set_clip_region(gc, nullptr, 0);
    _ui_gfx_release_gc(gc);
    _ui_gfx_destroy_region(&clip);
}

void _ui_view_paint_now(uiView* view, const uiRect* rect, int from_root) {
    if (view == nullptr) {
        return;
    }
    if (rect == nullptr) {
        PaintRegionNow(view, nullptr, from_root, false);
        return;
    }
    win::Hrgn region = _ui_gfx_create_rect_region(rect);
    PaintRegionNow(view, region, from_root, true);
    _ui_gfx_destroy_region(&region);
}

void _ui_view_paint_region_now(uiView* view, win::Hrgn region, int from_root) {
    if (view != nullptr) {
        PaintRegionNow(view, region, from_root, region != nullptr);
    }
}

void _ui_view_scroll(uiView* view, const uiRect* rect, int dx, int dy) {
    if (view == nullptr || rect == nullptr) {
        return;
    }
    win::Hrgn area = _ui_gfx_create_rect_region(rect);
    uiView* owner = nullptr;
    win::Hrgn here = _ui_view_visible_region(view, area, 0, 0, &owner);
    if (here == nullptr) {
        _ui_gfx_destroy_region(&area);
        return;
    }
    _ui_gfx_offset_region(area, dx, dy);
    win::Hrgn there = _ui_view_visible_region(view, area, 0, 0, nullptr);
    _ui_gfx_destroy_region(&area);
    if (there == nullptr) {
        _ui_gfx_destroy_region(&here);
        return;
    }
    _ui_gfx_offset_region(there, -dx, -dy);
    // What shows both where it is and where it goes is moved; the rest is painted again.
    _ui_gfx_combine_region(&here, here, there, kRepaintIntersect);
    _uint_window_scroll(owner->window, here, dx, dy);
    _ui_gfx_combine_region(&there, there, here, kRepaintSubtract);
    if (!RegionEmpty(there)) {
        _ui_gfx_offset_region(there, dx, dy);
        _uint_window_invalidate(owner->window, there);
    }
    _ui_gfx_destroy_region(&here);
    _ui_gfx_destroy_region(&there);
}

int _ui_view_queue_paint(const uiEvent* expose) {
    if (flushing) {
        return 0;
    }
    if (expose == nullptr || _ui_trail_playback_active() == 0) {
        Flush();
        return 0;
    }
    if (!queue_ready) {
        queue_ready = true;
        if (_ui_getenv_hidden(kNoPaintQueue) != nullptr) {
            queue_off = true;
        } else {
            _ui_krn_global_add_action(kTrailEnd, FlushAction, nullptr, nullptr);
            _ui_krn_global_add_action(kTrailOutOfStep, FlushAction, nullptr, nullptr);
        }
    }
    if (queue_off) {
        return 0;
    }
    const bool early = ct_elapsed_msec() < deadline;
    int answer = 0;
    QueuedPaint* found = nullptr;
    for (int i = 0; i < queued && expose->window != nullptr; ++i) {
        if (queue[i].window == expose->window) {
            found = &queue[i];
        }
    }
    win::Hrgn region = expose->gc != nullptr ? expose->gc->region : nullptr;
    if (found != nullptr) {
        if (region != nullptr) {
            _ui_gfx_combine_region(&found->region, found->region, region, kRepaintUnite);
        }
        answer = 1;
    } else if (early && expose->window != nullptr) {
        if (queued == kQueueSize) {
            Flush();
            return 0;
        }
        _uint_window_ref(expose->window);
        QueuedPaint& entry = queue[queued++];
        entry.window = expose->window;
        if (region != nullptr) {
            entry.region = _ui_gfx_create_region_copy(region);
        } else {
            const uiRect whole{0, 0, expose->window->width, expose->window->height};
            entry.region = _ui_gfx_create_rect_region(&whole);
        }
        answer = 1;
    }
    if (!early) {
        Flush();
    }
    return answer;
}

void _ui_view_flush_paints() {
    uiEvent none;
    none.type = UI_EVENT_EXPOSE;
    _ui_view_queue_paint(&none);
}
