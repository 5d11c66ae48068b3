// The single main view of the passive menu classes.
#include "ui/menus/detail/main_view.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"

namespace main_view {

// Gives a component one view and records it in k_ClassParts as a heap array of three slots that
// hold the same pointer. Make hangs the view under the component's nursery, Place calls the
// caller's make on first use and then sets the geometry, and Destroy frees view and array. Until
// Make has succeeded, Of answers null.
uiView* Of(DBHandle component) {
    void** parts = nullptr;
    return _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView*>(parts[0])
               : nullptr;
}

uiView* Make(DBHandle component, void (*paint)(uiView*, uiGC*)) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(component), component, &nursery) == -1 || nursery == nullptr) {
        return nullptr;
    }
    uiViewClass view_class;
    view_class.draw = paint;
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return nullptr;
    }
    view->component = component;
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 0, nullptr);
    void** parts = new void* [3] { view, view, view };
    // Once stored, the array belongs to the attribute until Destroy; if storing fails, array and
    // view are both released here.
    if (_ui_attr_modify(component, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(&view);
        return nullptr;
    }
    _ui_view_set_mouse_transparent(view, _ui_attr_retrieve_int(component, uiattr::kMouseInput) == 0);
    return view;
}

int Place(DBHandle component, int x, int y, int width, int height, int (*make)(DBHandle component)) {
    if (Of(component) == nullptr && make(component) != 0) {
        return 0;
    }
    uiView* view = Of(component);
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(view, &rect, 1, 1);
    // The view is shown only when kVisible is set and it is hidden now, so placing an invisible
    // component does not reveal it.
    if (_ui_attr_retrieve_int(component, uiattr::kVisible) != 0 && view->hidden != 0) {
        _ui_view_show(view, 0);
    }
    return 0;
}

int Destroy(DBHandle component) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 0;
    }
    auto* view = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&view);
    delete[] parts;
    _ui_attr_modify(component, uiattr::k_ClassParts, 0, 0);
    return 0;
}

} // namespace main_view
