#include "ui/kernel/api/view_hooks.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/superclass.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

namespace view_hooks {

// The view in a word of the component's class parts, or null. A parts record that holds some other
// record where a view would be is not handed to the view calls: the kernel is told -1 and takes its
// own way, as before a view layer is there.
enum class PartsWord { kNone, kView, kOther };

PartsWord PartsView(DBHandle component, int index, uiView** view) {
    void** parts = nullptr;
    *view = nullptr;
    if (_ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr ||
        parts[index] == nullptr) {
        return PartsWord::kNone;
    }
    if (_ui_view_is_live(parts[index]) != 1) {
        return PartsWord::kOther;
    }
    *view = static_cast<uiView*>(parts[index]);
    return PartsWord::kView;
}

int Resize(DBHandle component, int x, int y, int width, int height) {
    uiView* view = nullptr;
    const PartsWord word = PartsView(component, 0, &view);
    if (word != PartsWord::kView) {
        return word == PartsWord::kNone ? 0 : -1;
    }
    if (view->x != x || view->y != y || view->width != width || view->height != height) {
        const uiRect rect{x, y, width, height};
        _ui_view_set_geometry(view, &rect, 1, 1);
    }
    if (_ui_attr_retrieve_int(component, uiattr::kVisible) != 0 && view->hidden != 0) {
        _ui_view_show(view, 0);
    }
    return 0;
}

int Refresh(DBHandle component) {
    uiView* view = nullptr;
    const PartsWord word = PartsView(component, 0, &view);
    if (word == PartsWord::kView) {
        _ui_view_invalidate(view, nullptr);
    }
    return word == PartsWord::kOther ? -1 : 0;
}

int Focus(DBHandle component) {
    uiView* view = nullptr;
    const PartsWord word = PartsView(component, 1, &view);
    if (word == PartsWord::kView) {
        _ui_view_set_focus(view);
    }
    return word == PartsWord::kOther ? -1 : 0;
}

int Reposition(void* frame, int x, int y) {
    if (_ui_view_is_live(frame) != 1) {
        return -1;
    }
    auto* view = static_cast<uiView*>(frame);
    if (view->x != x || view->y != y) {
        _ui_view_move(view, x, y, 1, 1);
    }
    return 0;
}

} // namespace view_hooks

void ui_view_hooks_install() {
    static const ui_superclass_view_hooks kHooks{view_hooks::Resize, view_hooks::Refresh, view_hooks::Focus,
                                                 view_hooks::Reposition};
    _ui_superclass_set_view_hooks(&kHooks);
}
