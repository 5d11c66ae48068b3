// The window tree as the pixel side reads it, from the window manager's z-order lists and
// rectangles.
#include "platform/win/internal/frame.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/wm.h"
#include "platform/win/messages.h"

#include <algorithm>

namespace plat::win::detail {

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
    for (auto it = user().top_levels.rbegin(); it != user().top_levels.rend(); ++it)
        if (Window* w = find_window(*it); w && !w->destroying)
            list.push_back(w);
    return list;
}

std::vector<Window*> children_bottom_up(Hwnd parent) {
    std::vector<Window*> list;
    const Window* p = find_window(parent);
    if (!p)
        return list;
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
        if (Window* w = find_window(*it); w && !w->destroying)
            list.push_back(w);
    return list;
}

bool shown(const Window& w) {
    for (const Window* p = &w; p; p = is_top_level(*p) ? nullptr : find_window(p->parent))
        if (!(p->style & WS_VISIBLE) || p->destroying)
            return false;
    return true;
}

Rect window_rect_on_screen(const Window& w) {
    return screen_rect(w);
}

Rect client_rect_on_screen(const Window& w) {
    return screen_client(w);
}

const Region* window_shape(const Window& w) {
    return w.region ? &*w.region : nullptr;
}

} // namespace plat::win::detail
