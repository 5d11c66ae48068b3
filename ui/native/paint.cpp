// Painting an expose from the view tree: back to front through an offscreen buffer as large as the
// box to paint, each view clipped by the opaque views stacked above it and drawing none of its opaque
// children's area, translucent views blended over what lies below them.
#include "ui/native/paint.h"

#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/graphics/draw/gc.h"

#include <vector>

namespace win = plat::win;

namespace {

constexpr uint32_t kNotOpaque = 0x4;
constexpr int kIntersect = 2;
constexpr int kSubtract = 1;
constexpr int kUnite = 3;

bool Covers(const uiView* v) {
    return v->hidden == 0 && v->opaque != 0 && v->opacity == 255 && v->width > 0 && v->height > 0;
}

uiRect Box(win::Hrgn region) {
    uiRect box{0, 0, 0, 0};
    _ui_gfx_get_region_box(region, &box);
    return box;
}

bool Meets(const uiRect& box, int x, int y, int width, int height) {
    return x < box.x + box.width && box.x < x + width && y < box.y + box.height && box.y < y + height;
}

bool IsEmpty(win::Hrgn region) {
    const uiRect box = Box(region);
    return box.width <= 0 || box.height <= 0;
}

// The view's part of `area`: its box there less every opaque sibling stacked above it.
win::Hrgn OwnRegion(const uiView* view, int ox, int oy, win::Hrgn area) {
    win::Hrgn r = _ui_gfx_create_region_copy(area);
    const uiRect mine{ox, oy, view->width, view->height};
    _ui_gfx_combine_region_rect(&r, &mine, kIntersect);
    uiRect box = Box(r);
    for (const uiView* above = view->prev; above != nullptr && box.width > 0; above = above->prev) {
        const int ax = ox - view->x + above->x;
        const int ay = oy - view->y + above->y;
        if (Covers(above) && Meets(box, ax, ay, above->width, above->height)) {
            const uiRect cut{ax, ay, above->width, above->height};
            _ui_gfx_combine_region_rect(&r, &cut, kSubtract);
            box = Box(r);
        }
    }
    return r;
}

struct Part {
    uiView* view;
    win::Hrgn region;
};

// Paints the view at (ox, oy) of the window's space, and its subtree, inside `r` (its own part of the
// area, which this takes) into the target, whose logical space is the window's and whose buffer starts
// at (base_x, base_y).
void _ui_view_paint_tree(uiView* view, int ox, int oy, win::Hrgn r, uiGC* target, int base_x, int base_y,
                         uiView** skip) {
    if (*skip == view) {
        *skip = nullptr;
    }
    const uiRect box = Box(r);
    if (box.width <= 0 || box.height <= 0) {
        _ui_gfx_destroy_region(&r);
        return;
    }
    // The children's parts, front to back: each child's box in r less the opaque children above it,
    // which are kept as one region that grows as the walk goes down. At the end it holds all of
    // them, which the view itself does not draw.
    std::vector<Part> parts;
    win::Hrgn above = nullptr;
    for (uiView* child = view->first_child; child != nullptr; child = child->next) {
        const uiRect rect{ox + child->x, oy + child->y, child->width, child->height};
        if (!Meets(box, rect.x, rect.y, rect.width, rect.height)) {
            continue;
        }
        if (child->hidden == 0 && child->opacity > 0 && child->window == nullptr) {
            win::Hrgn part = _ui_gfx_create_rect_region(&rect);
            _ui_gfx_combine_region(&part, part, r, kIntersect);
            if (above != nullptr) {
                _ui_gfx_combine_region(&part, part, above, kSubtract);
            }
            parts.push_back({child, part});
        }
        if (Covers(child)) {
            if (above == nullptr) {
                above = _ui_gfx_create_rect_region(&rect);
            } else {
                _ui_gfx_combine_region_rect(&above, &rect, kUnite);
            }
        }
    }
    uiGC layer{};
    uiGC* into = target;
    int into_x = base_x;
    int into_y = base_y;
    const bool translucent = view->opacity < 255;
    if (translucent && _ui_gfx_create_offscreen_gc(target, box.width, box.height, &layer) == 0) {
        _ui_gfx_set_origin(&layer, box.x, box.y);
        _ui_gfx_copy_area(&layer, box.x, box.y, box.width, box.height, target, box.x, box.y, 0);
        into = &layer;
        into_x = box.x;
        into_y = box.y;
    }
    if (*skip == nullptr) {
        win::Hrgn drawn = _ui_gfx_create_region_copy(r);
        if (above != nullptr) {
            _ui_gfx_combine_region(&drawn, drawn, above, kSubtract);
        }
        if (!IsEmpty(drawn)) {
            _ui_gfx_set_clip_region(into, drawn, 0);
            uiGC context = *into;
            _ui_gfx_set_origin(&context, into_x - ox, into_y - oy);
            context.view = view;
            context.rect = {0, 0, view->width, view->height};
            context.flags = view->opaque != 0 ? context.flags & ~kNotOpaque : context.flags | kNotOpaque;
            _ui_view_ref(view);
            view->draw(view, &context);
            _ui_view_unref(view);
            _ui_gfx_set_origin(into, into_x, into_y);
            _ui_gfx_set_clip_region(into, nullptr, 0);
        }
        _ui_gfx_destroy_region(&drawn);
    }
    if (above != nullptr) {
        _ui_gfx_destroy_region(&above);
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        uiView* child = part->view;
        _ui_view_paint_tree(child, ox + child->x, oy + child->y, part->region, into, into_x, into_y, skip);
    }
    if (into == &layer) {
        _ui_gfx_set_clip_region(target, r, 0);
        _ui_gfx_alpha_blend(target, box.x, box.y, box.width, box.height, &layer, box.x, box.y, box.width,
                            box.height, view->opacity, 1);
        _ui_gfx_set_clip_region(target, nullptr, 0);
        _ui_gfx_destroy_offscreen_gc(&layer);
    }
    _ui_gfx_destroy_region(&r);
}

} // namespace

void _ui_view_paint(uiView* view, uiGC* gc, int from_root) {
    if (view == nullptr || gc == nullptr || view->width < 1 || view->height < 1) {
        return;
    }
    // The view's place in the space of the window it draws into, clipped by its ancestors.
    uiView* top = view;
    int ox = 0;
    int oy = 0;
    for (; top->window == nullptr && top->parent != nullptr; top = top->parent) {
        ox += top->x;
        oy += top->y;
    }
    const uiRect own{ox, oy, view->width, view->height};
    win::Hrgn r = _ui_gfx_create_rect_region(&own);
    for (const uiView* at = view->parent; at != nullptr && at != top->parent; at = at->parent) {
        if (at->hidden != 0 || at->opacity <= 0) {
            _ui_gfx_destroy_region(&r);
            return;
        }
        int ax = 0;
        int ay = 0;
        for (const uiView* up = at; up != top; up = up->parent) {
            ax += up->x;
            ay += up->y;
        }
        const uiRect clip{ax, ay, at->width, at->height};
        _ui_gfx_combine_region_rect(&r, &clip, kIntersect);
    }
    if (gc->paint != nullptr) {
        const win::Rect& p = gc->paint->rcPaint;
        const uiRect asked{p.left, p.top, p.right - p.left, p.bottom - p.top};
        _ui_gfx_combine_region_rect(&r, &asked, kIntersect);
    }
    if (gc->region != nullptr) {
        _ui_gfx_combine_region(&r, r, gc->region, kIntersect);
    }
    if (IsEmpty(r) || top->opacity <= 0) {
        _ui_gfx_destroy_region(&r);
        return;
    }
    const uiRect box = Box(r);
    uiGC buffer{};
    if (_ui_gfx_create_offscreen_gc(gc, box.width, box.height, &buffer) == 0) {
        _ui_gfx_set_origin(&buffer, box.x, box.y);
        uiView* skip = from_root != 0 ? nullptr : view;
        _ui_view_paint_tree(top, 0, 0, OwnRegion(top, 0, 0, r), &buffer, box.x, box.y, &skip);
        _ui_gfx_copy_area(gc, box.x, box.y, box.width, box.height, &buffer, box.x, box.y, 0);
        _ui_gfx_destroy_offscreen_gc(&buffer);
    }
    _ui_gfx_destroy_region(&r);
}

int _ui_gfx_region_exclude_children(win::Hrgn* region, win::Hwnd window) {
    if (region == nullptr || *region == nullptr || window == nullptr) {
        return -1;
    }
    for (win::Hwnd child = win::GetWindow(window, win::GW_CHILD); child != nullptr;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
        const auto ex = win::Dword(win::GetWindowLongPtrW(child, win::GWL_EXSTYLE));
        if (win::IsWindowVisible(child) == 0 || (ex & win::WS_EX_TRANSPARENT) != 0) {
            continue;
        }
        win::Rect outer;
        win::GetWindowRect(child, &outer);
        win::Point origin{outer.left, outer.top};
        win::ScreenToClient(window, &origin);
        const uiRect area{origin.x, origin.y, outer.right - outer.left, outer.bottom - outer.top};
        win::Hrgn covered = _ui_gfx_create_rect_region(&area);
        win::Hrgn shape = win::CreateRectRgn(0, 0, 0, 0);
        if (win::GetWindowRgn(child, shape) != win::ERROR_REGION) {
            _ui_gfx_offset_region(shape, origin.x, origin.y);
            _ui_gfx_combine_region(&covered, covered, shape, kIntersect);
        }
        win::DeleteObject(shape);
        _ui_gfx_combine_region(region, *region, covered, kSubtract);
        _ui_gfx_destroy_region(&covered);
    }
    return 0;
}
