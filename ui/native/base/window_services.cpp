/*
 * Passes repaint, reparent and position requests to one table of functions: the row the view layer
 * installed, or kNoDisplay while none is installed. Callers name components, and ViewsOf turns
 * them into view pointers by reading the class parts record; it gives nulls while no layer is
 * installed. The installed row is kept by pointer, not copied, so it must stay alive as long as it
 * is installed.
 */
#include "ui/native/base/window_services.h"

#include <cstdint>

namespace {

constexpr int kClassParts = 787;
constexpr int kClassId = 551;
constexpr int kDesktopClass = 0;

// The two views of _ClassParts.
struct Views {
    void* outer = nullptr;
    void* inner = nullptr;
};

const ui_view_services* view_layer = nullptr;

// The view layer's classes begin their parts record with the two view words; without that layer the
// record is a class's own, with no views in it.
Views ViewsOf(DBHandle component) {
    Views views;
    void* parts = nullptr;
    if (view_layer == nullptr || db_key_is_valid(component) == 0 ||
        db_value_by_name(component, kClassParts) == DB_NULL_HANDLE ||
        db_inquire_value_by_name(component, kClassParts, &parts, 0) == nullptr || parts == nullptr) {
        return views;
    }
    void* const* words = static_cast<void* const*>(parts);
    views.outer = words[0];
    // A component without a separate inner view reports the outer one for both, so a caller can
    // compare the two and not repaint the same view twice.
    views.inner = words[1] != nullptr ? words[1] : words[0];
    return views;
}

bool HasNativeParts(DBHandle component) {
    void* parts = nullptr;
    return db_key_is_valid(component) && db_value_by_name(component, kClassParts) != DB_NULL_HANDLE &&
           db_inquire_value_by_name(component, kClassParts, &parts, 0) != nullptr && parts != nullptr;
}

void NoRedraw(void*, const int32_t*, int) {}

int NoDisplayPosition(DBHandle component, int* x, int* y) {
    const int answer = HasNativeParts(component) ? 1 : 0;
    if (x != nullptr) {
        *x = answer;
    }
    if (y != nullptr) {
        *y = answer;
    }
    return answer;
}

int NoPointerComponent(DBHandle*) {
    return -1;
}

void NoReparent(void*, void*) {}

int NoDisplayOffset(void*, void*, int* x, int* y) {
    if (x != nullptr) {
        *x = 1;
    }
    if (y != nullptr) {
        *y = 1;
    }
    return 1;
}

// The last entry is null in this row, so a caller has to test process_pending_repaints before
// calling it.
constexpr ui_view_services kNoDisplay = {NoRedraw, NoDisplayPosition, NoPointerComponent, NoReparent,
                                         NoDisplayOffset, nullptr};

bool IsDesktop(DBHandle component) {
    // The start value -1 masks to 127, which is not the desktop class.
    intptr_t id = -1;
    return db_value_by_name(component, kClassId) != DB_NULL_HANDLE &&
           db_inquire_value_by_name(component, kClassId, &id, 0) != nullptr &&
           (int32_t(id) & 0x7F) == kDesktopClass;
}

} // namespace

void _ui_set_view_services(const ui_view_services* services) {
    view_layer = services;
}

const ui_view_services& _ui_view_services() {
    return view_layer != nullptr ? *view_layer : kNoDisplay;
}

void* _ui_comp_outer_view(DBHandle component) {
    return ViewsOf(component).outer;
}

void* _ui_comp_inner_view(DBHandle component) {
    return ViewsOf(component).inner;
}

void _ui_redraw_view(void* view, int flags) {
    _ui_view_services().redraw_view(view, nullptr, flags);
}

void _ui_redraw_component(DBHandle component, void* view, int flags) {
    if (view != nullptr) {
        _ui_view_services().redraw_view(view, nullptr, flags);
        return;
    }
    const Views views = ViewsOf(component);
    if (views.outer == nullptr) {
        return;
    }
    _ui_view_services().redraw_view(views.outer, nullptr, flags);
    // Bit 0 limits the request to the outer view. With flags 2, a separate inner view is repainted
    // as well.
    if ((flags & 1) == 0 && views.inner != views.outer) {
        _ui_view_services().redraw_view(views.inner, nullptr, flags);
    }
}

void _ui_reparent_view(void* view, void* parent) {
    _ui_view_services().reparent_view(view, parent);
}

int _ui_get_comp_screen_pos(DBHandle component, int* x, int* y) {
    // The outputs are zeroed first, so they hold 0, 0 if the row's function answers without
    // writing them.
    if (x != nullptr) {
        *x = 0;
    }
    if (y != nullptr) {
        *y = 0;
    }
    return _ui_view_services().screen_position(component, x, y);
}

int _ui_get_comp_offset(DBHandle component, DBHandle reference, void* view, int* x, int* y) {
    if (x != nullptr) {
        *x = 0;
    }
    if (y != nullptr) {
        *y = 0;
    }
    // Without a reference, or with the desktop, the offset is the screen position and the view
    // argument is not used.
    if (reference == 0 || reference == DB_NULL_HANDLE || IsDesktop(reference)) {
        return _ui_view_services().screen_position(component, x, y);
    }
    void* from = view != nullptr ? view : ViewsOf(component).outer;
    void* to = ViewsOf(reference).outer;
    if (from == nullptr || to == nullptr) {
        return 0;
    }
    // The offset of a view from itself is 0, 0, which the outputs already hold.
    if (from == to) {
        return 1;
    }
    return _ui_view_services().view_offset(from, to, x, y);
}
