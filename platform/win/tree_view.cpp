// The window tree as the pixel side reads it, from the window manager's z-order lists (top first)
// and rectangles.
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/wm.h"
#include "platform/win/messages.h"

namespace plat::win::detail {

namespace {

// Gives the window manager's top-first lists in reverse, so that drawing in list order lets upper
// windows cover lower ones, and answers visibility and geometry questions about single windows.
// Handles that no longer resolve and windows being destroyed are left out of the lists.
std::vector<Window*> bottom_up(const std::vector<Hwnd>& top_first) {
    std::vector<Window*> list;
    list.reserve(top_first.size());
    for (auto it = top_first.rbegin(); it != top_first.rend(); ++it)
        if (Window* w = find_window(*it); w && !w->destroying)
            list.push_back(w);
    return list;
}

} // namespace

bool is_top_level(const Window& w) {
    return !is_child_window(w);
}

// Falls back to the window itself when no root is found.
Window* top_level_of(Window& w) {
    Window* top = root_of(&w);
    return top ? top : &w;
}

std::vector<Window*> top_levels_bottom_up() {
    return bottom_up(user().top_levels);
}

std::vector<Window*> children_bottom_up(Hwnd parent) {
    const Window* p = find_window(parent);
    return p ? bottom_up(p->children) : std::vector<Window*>{};
}

bool shown(const Window& w) {
    // Every ancestor up to the top-level window must be visible too. The climb stops there, so a
    // top-level window's own parent field has no say.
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
    // Points into the window's own region, so it must not outlive a change to it; null means no
    // shape is set.
    return w.region ? &*w.region : nullptr;
}

} // namespace plat::win::detail
