#include "ui/native/view_parts.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <cstdlib>

namespace {

uiViewParts* PartsOf(DBHandle component) {
    void* parts = nullptr;
    return _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 ? static_cast<uiViewParts*>(parts)
                                                                          : nullptr;
}

} // namespace

uiView* _uint_view_part_create(DBHandle component, uiView* parent) {
    auto* parts = static_cast<uiViewParts*>(std::calloc(1, sizeof(uiViewParts)));
    uiView* view = parts != nullptr ? _ui_view_create(sizeof(uiView), nullptr) : nullptr;
    if (view == nullptr) {
        std::free(parts);
        return nullptr;
    }
    view->component = component;
    // It draws nothing of its own: what lies below it shows through.
    _ui_view_set_opaque(view, 0);
    if (parent != nullptr) {
        _ui_view_reparent(parent, view, 1, nullptr);
    }
    parts->views[0] = parts->views[1] = parts->views[2] = view;
    if (_ui_attr_modify(component, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        _ui_view_destroy(&view);
        std::free(parts);
        return nullptr;
    }
    return view;
}

uiView* _uint_view_part(DBHandle component) {
    const uiViewParts* parts = PartsOf(component);
    return parts != nullptr ? parts->views[0] : nullptr;
}

int _uint_view_part_destroy(DBHandle component) {
    uiViewParts* parts = PartsOf(component);
    if (parts == nullptr) {
        return 0;
    }
    uiView* view = parts->views[0];
    _ui_view_destroy(&view);
    std::free(parts);
    _ui_attr_modify(component, uiattr::k_ClassParts, 0, 0);
    return 0;
}

int _uint_comp_hide_view(DBHandle component) {
    uiViewParts* parts = PartsOf(component);
    if (parts != nullptr && parts->views[0] != nullptr) {
        _ui_view_show(parts->views[0], 1);
    }
    return 0;
}
