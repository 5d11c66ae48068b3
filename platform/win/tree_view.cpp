// The window tree as the pixel side reads it: z-order by creation (later windows above, topmost ones
// above the rest), rectangles from the window records, a child's relative to its parent's client
// area, and client areas inside the frame.
#include "platform/win/internal/frame.h"
#include "platform/win/internal/pixels.h"

#include <algorithm>

namespace plat::win::detail {

namespace {

void offset(Rect& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

std::vector<Window*> sorted(std::vector<Window*> list) {
    std::sort(list.begin(), list.end(), [](const Window* a, const Window* b) {
        const bool ta = (a->ex_style & WS_EX_TOPMOST) != 0, tb = (b->ex_style & WS_EX_TOPMOST) != 0;
        return ta != tb ? tb : a->number < b->number;
    });
    return list;
}

} // namespace

bool is_top_level(const Window& w) {
    return !(w.style & WS_CHILD) || !w.parent;
}

Window* top_level_of(Window& w) {
    Window* t = &w;
    while (!is_top_level(*t)) {
        Window* p = find_window(t->parent);
        if (!p)
            break;
        t = p;
    }
    return t;
}

std::vector<Window*> top_levels_bottom_up() {
    std::vector<Window*> list;
    user().windows.for_each([&](const Window& w) {
        if (is_top_level(w) && !w.destroying)
            list.push_back(const_cast<Window*>(&w));
    });
    return sorted(std::move(list));
}

std::vector<Window*> children_bottom_up(Hwnd parent) {
    std::vector<Window*> list;
    user().windows.for_each([&](const Window& w) {
        if (w.parent == parent && !is_top_level(w) && !w.destroying)
            list.push_back(const_cast<Window*>(&w));
    });
    return sorted(std::move(list));
}

bool shown(const Window& w) {
    for (const Window* p = &w; p; p = is_top_level(*p) ? nullptr : find_window(p->parent))
        if (!(p->style & WS_VISIBLE) || p->destroying)
            return false;
    return true;
}

Rect window_rect_on_screen(const Window& w) {
    Rect r = w.rect;
    if (!is_top_level(w))
        if (const Window* p = find_window(w.parent)) {
            const Rect c = client_rect_on_screen(*p);
            offset(r, c.left, c.top);
        }
    return r;
}

Rect client_rect_on_screen(const Window& w) {
    Rect r = window_rect_on_screen(w);
    const FrameInsets f = frame_insets(w.style, w.ex_style);
    r.left += f.left;
    r.top += f.top;
    r.right = std::max(r.left, r.right - f.right);
    r.bottom = std::max(r.top, r.bottom - f.bottom);
    return r;
}

const Region* window_shape(const Window& w) {
    return w.region ? &*w.region : nullptr;
}

} // namespace plat::win::detail
