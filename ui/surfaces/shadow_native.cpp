// The Shadow's window-system operations, one row per class level: without a display the parts made on
// manage are all a Shadow needs; with one, a view that catches input, laid over the associate's view
// as a sibling or made inside the associate's overlay view. The Shadow draws nothing: a band exists
// only as the value of `_Rectangle`.
#include "ui/surfaces/detail/shadow_internal.h"

#include "ui/events/help_bubble.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

namespace {

using namespace shadow;

ShadowView* NewView(DBHandle shadow, int embedded) {
    uiViewClass view_class;
    _ui_shadow_view_handlers(&view_class);
    auto* view = static_cast<ShadowView*>(_ui_view_create(sizeof(ShadowView), &view_class));
    if (view == nullptr) {
        return nullptr;
    }
    view->embedded = embedded;
    view->component = shadow;
    // It draws nothing, so what lies below must show through.
    _ui_view_set_opaque(view, 0);
    return view;
}

void DropView(ShadowParts* parts) {
    auto* view = parts->view;
    if (view == nullptr) {
        return;
    }
    // The bubble's timer must not outlive the Shadow it would name.
    if (auto* own = static_cast<ShadowView*>(view); own->in_help != 0) {
        own->in_help = 0;
        _ui_help_bubble_event(own->component, 2);
    }
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    _ui_view_destroy(&view);
    parts->view = nullptr;
}

// A sibling Shadow lies over the associate's view from outside, so the associate's view is shown
// again before it is let go.
void ReleaseAssociateView(ShadowParts* parts, bool show_first) {
    if (parts->associate_view != nullptr) {
        const auto* own = static_cast<const ShadowView*>(parts->view);
        if (show_first && own != nullptr && own->embedded == 0) {
            _ui_view_show(parts->associate_view, 0);
        }
        _ui_view_unref(parts->associate_view);
        parts->associate_view = nullptr;
    }
}

void ApplyInput(DBHandle shadow, uiView* view) {
    const bool takes = Int(shadow, uiattr::kSensitive) != 0 && Int(shadow, uiattr::kMouseInput) != 0;
    _ui_view_set_mouse_transparent(view, takes ? 0 : 1);
}

void ApplyCursor(DBHandle shadow, uiView* view) {
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(shadow, uiattr::kCursor));
    _ui_view_set_cursor(view, name != nullptr && *name != '\0' ? name : nullptr);
}

int _uint_shadow_set_geometry(DBHandle shadow) {
    ShadowParts* parts = PartsOf(shadow);
    auto* view = parts != nullptr ? static_cast<ShadowView*>(parts->view) : nullptr;
    uiView* under = parts != nullptr ? parts->associate_view : nullptr;
    if (view == nullptr || under == nullptr) {
        return 0;
    }
    uiRect rect{0, 0, under->width, under->height};
    if (view->embedded == 0) {
        rect.x = under->x;
        rect.y = under->y;
        _ui_view_translate_coords(view->parent, under->parent, &rect.x, &rect.y);
    }
    _ui_view_set_geometry(view, &rect, 1, 1);
    if (view->hidden != 0) {
        _ui_view_show(view, 0);
    }
    return 0;
}

int _uint_shadow_create(DBHandle parent, DBHandle shadow, const char*) {
    ShadowParts* parts = PartsOf(shadow);
    void* nursery = nullptr;
    if (parts == nullptr || _ui_krn_get_nursery(parent, shadow, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    ShadowView* view = NewView(shadow, 0);
    if (view == nullptr) {
        return -1;
    }
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 1, nullptr);
    parts->view = view;
    parts->reserved = 0;
    ApplyInput(shadow, view);
    ApplyCursor(shadow, view);
    return 0;
}

int ModifyAssociate(DBHandle shadow, ShadowParts* parts) {
    ReleaseAssociateView(parts, true);
    const DBHandle associate = Handle(shadow, uiattr::k_Associate);
    auto* view = static_cast<ShadowView*>(parts->view);
    if (!Realized(associate)) {
        if (view != nullptr && view->embedded != 0) {
            DropView(parts);
        }
        return 0;
    }
    void** associate_parts = static_cast<void**>(_ui_attr_retrieve_ptr(associate, uiattr::k_ClassParts));
    if (associate_parts == nullptr) {
        return -1;
    }
    if (view == nullptr || view->embedded != 0) {
        auto* overlay = static_cast<uiView*>(associate_parts[2]);
        DropView(parts);
        if (overlay == nullptr) {
            return -1;
        }
        view = NewView(shadow, 1);
        if (view == nullptr) {
            return -1;
        }
        _ui_view_reparent(overlay, view, 1, nullptr);
        parts->view = view;
        parts->associate_view = _ui_view_ref(overlay);
        ApplyInput(shadow, view);
        ApplyCursor(shadow, view);
        return _uint_shadow_set_geometry(shadow);
    }
    auto* under = static_cast<uiView*>(associate_parts[0]);
    if (under == nullptr) {
        return -1;
    }
    parts->associate_view = _ui_view_ref(under);
    return _uint_shadow_set_geometry(shadow);
}

int _uint_shadow_modify(DBHandle shadow, int attribute) {
    ShadowParts* parts = PartsOf(shadow);
    if (parts == nullptr) {
        return 0;
    }
    auto* view = static_cast<ShadowView*>(parts->view);
    switch (attribute) {
    case uiattr::k_Associate:
        return ModifyAssociate(shadow, parts);
    case uiattr::k_Banding:
        return view != nullptr ? _ui_shadow_banding_changed(shadow) : 0;
    default:
        break;
    }
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kSensitive:
    case uiattr::kMouseInput:
        ApplyInput(shadow, view);
        break;
    case uiattr::kShowResizeMarks:
        if (view->embedded == 0) {
            _ui_view_redraw(view);
        }
        break;
    case uiattr::kCursor:
        ApplyCursor(shadow, view);
        break;
    default:
        break;
    }
    return 0;
}

int _uint_shadow_destroy(DBHandle shadow) {
    ShadowParts* parts = PartsOf(shadow);
    if (parts == nullptr) {
        return 0;
    }
    ReleaseAssociateView(parts, Handle(shadow, uiattr::k_Associate) != DB_NULL_HANDLE);
    DropView(parts);
    parts->reserved = 0;
    return 0;
}

int _uint_shadow_do_operation(DBHandle shadow, int operation) {
    ShadowView* view = ViewOf(shadow);
    if (operation == 2142 && view != nullptr && view->embedded == 0) {
        _ui_view_redraw(view);
    }
    return 0;
}

// Without a display the class parts made on manage already mark the Shadow realized.
int Level0Create(DBHandle, DBHandle, const char*) {
    return 0;
}

int NoCreate(DBHandle, DBHandle, const char*) {
    return 0;
}
int NoDestroy(DBHandle) {
    return 0;
}
int NoModify(DBHandle, int) {
    return 0;
}
int NoGeometry(DBHandle) {
    return 0;
}
int NoOperation(DBHandle, int) {
    return 0;
}

constexpr SysdepOps kLevel0 = {Level0Create, nullptr, nullptr, nullptr, nullptr};
constexpr SysdepOps kInert = {NoCreate, NoDestroy, NoModify, NoGeometry, NoOperation};
constexpr SysdepOps kLevel4 = {_uint_shadow_create, _uint_shadow_destroy, _uint_shadow_modify, _uint_shadow_set_geometry, _uint_shadow_do_operation};

} // namespace

namespace shadow {

const SysdepOps* sysdep_level(int level) {
    switch (level) {
    case 0:
        return &kLevel0;
    case 4:
        return &kLevel4;
    default:
        return &kInert;
    }
}

const SysdepOps& sysdep() {
    const int level = _ui_sysdep_class_level();
    return *sysdep_level(level < 0 ? 0 : level);
}

} // namespace shadow
