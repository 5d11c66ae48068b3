// How a NakedWindow's children that may overlap are painted: into another context (its own foreground
// and a child's background), and the siblings above a changed child repainted where they overlap it.
#include "ui/surfaces/detail/naked_window_native.h"
#include "ui/surfaces/surface_children.h"

#include "ui/graphics/draw/gc.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/native/views.h"

#include <algorithm>
#include <vector>

namespace {

using namespace uiattr;

constexpr int32_t kNoColour = 255;

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

ui_krn_rect RectOf(DBHandle component) {
    return ui_krn_rect{Int(component, k_X), Int(component, k_Y), Int(component, k_Width), Int(component, k_Height)};
}

bool Overlap(const ui_krn_rect& a, const ui_krn_rect& b, ui_krn_rect* both = nullptr) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return false;
    }
    if (both != nullptr) {
        *both = ui_krn_rect{left, top, right - left, bottom - top};
    }
    return true;
}

// The child's foreground drawn into the context's area through an offscreen context of its size.
void DrawChildInto(DBHandle child, const ui_krn_rect& area, uiGC* gc) {
    const ui_krn_rect own = RectOf(child);
    ui_krn_rect both{};
    if (own.width <= 0 || own.height <= 0 || !Overlap(own, area, &both)) {
        return;
    }
    uiGC offscreen{};
    if (_ui_gfx_create_offscreen_gc(gc, own.width, own.height, &offscreen) != 0) {
        return;
    }
    _ui_gfx_copy_area(&offscreen, 0, 0, own.width, own.height, gc, own.x, own.y, 0);
    ui_krn_rect whole{0, 0, own.width, own.height};
    _ui_krn_draw_foreground(child, &whole, &offscreen);
    _ui_gfx_copy_area(gc, both.x, both.y, both.width, both.height, &offscreen, both.x - own.x, both.y - own.y, 0);
    _ui_gfx_destroy_offscreen_gc(&offscreen);
}

} // namespace

int nakedwin_draw_foreground(DBHandle naked, void* target, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    const auto* area = static_cast<const ui_krn_rect*>(target);
    if (gc == nullptr || area == nullptr) {
        return 0;
    }
    const int32_t background = Int(naked, kBackgroundColor);
    if (background != kNoColour && background != -1) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, area->x, area->y, area->width, area->height);
    }
    const std::vector<DBHandle>& order = surface_stacking_order(naked);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (Int(*it, kVisible) != 0) {
            DrawChildInto(*it, *area, gc);
        }
    }
    return 0;
}

void naked_window_draw_children_below(DBHandle naked, DBHandle child, const ui_krn_rect* area, void* paint) {
    if (Int(naked, kClipChildren) != 0 || area == nullptr || paint == nullptr) {
        return;
    }
    const std::vector<DBHandle> order = surface_stacking_order(naked);
    const auto at = std::find(order.begin(), order.end(), child);
    if (at == order.end()) {
        return;
    }
    for (auto it = order.end() - 1; it != at; --it) {
        if (_ui_krn_is_realized(*it) == 1) {
            DrawChildInto(*it, *area, static_cast<uiGC*>(paint));
        }
    }
}

int nakedwin_child_overlap_notify(DBHandle naked, DBHandle component, intptr_t word) {
    if (Int(naked, kClipChildren) != 0) {
        return 0;
    }
    DBHandle direct = component;
    while (direct != DB_NULL_HANDLE && db_parent_key(direct) != naked) {
        direct = db_parent_key(direct);
    }
    if (direct == DB_NULL_HANDLE) {
        return 0;
    }
    ui_krn_rect changed = RectOf(direct);
    if (const auto* given = reinterpret_cast<const ui_krn_rect*>(word)) {
        changed = *given;
    }
    const std::vector<DBHandle> order = surface_stacking_order(naked);
    for (const DBHandle sibling : order) {
        if (sibling == direct) {
            break;
        }
        ui_krn_rect both{};
        if (_ui_krn_is_realized(sibling) != 1 || !Overlap(RectOf(sibling), changed, &both)) {
            continue;
        }
        void** parts = nullptr;
        if (_ui_attr_retrieve(sibling, k_ClassParts, &parts) >= 0 && parts != nullptr && parts[0] != nullptr) {
            const ui_krn_rect own = RectOf(sibling);
            const uiRect part{both.x - own.x, both.y - own.y, both.width, both.height};
            _ui_view_invalidate(static_cast<uiView*>(parts[0]), &part);
        }
    }
    return 0;
}

