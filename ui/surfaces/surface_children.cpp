// Children of the drawing surfaces: per-child views, stacking order, placement by attachments, the
// child operations and slots, and the drag rectangle.
#include "ui/surfaces/surface_children.h"

#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace uiattr;

// The stacking order of each surface, topmost first. _ItemStates is a byte array in the attribute
// table and cannot hold component handles, so the order is kept here.
std::map<DBHandle, std::vector<DBHandle>>& Stacks() {
    static std::map<DBHandle, std::vector<DBHandle>> stacks;
    return stacks;
}

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

void Store(DBHandle component, int attribute, intptr_t value) {
    _ui_attr_modify(component, attribute, value, 0);
}

std::string Path(DBHandle component) {
    const char* path = _ui_msg_component_path(component);
    return path != nullptr ? path : "?";
}

bool Private(DBHandle child) {
    return _ui_krn_is_private_class(child) == 1;
}

uiView* FirstView(DBHandle component) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(component, k_ClassParts, &parts) < 0 || parts == nullptr) {
        return nullptr;
    }
    return static_cast<uiView*>(parts[0]);
}

// The offsets of a child: its own, else the surface's, else 0, scaled unless the surface draws in
// device pixels; all 0 without UseOffsets.
struct Offsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Offsets OffsetsOf(DBHandle surface, DBHandle child) {
    Offsets o;
    if (Int(surface, kUseOffsets) == 0) {
        return o;
    }
    const bool scale = Int(surface, kHighDPIEnabled) == 0;
    const auto pick = [&](int attribute) {
        int value = Int(child, attribute);
        if (value < 0) {
            value = std::max(0, Int(surface, attribute));
        }
        return scale ? _ui_scale_by_dpi(value) : value;
    };
    o.left = pick(kLeftOffset);
    o.top = pick(kTopOffset);
    o.right = pick(kRightOffset);
    o.bottom = pick(kBottomOffset);
    return o;
}

std::vector<DBHandle> Children(DBHandle surface) {
    std::vector<DBHandle> children;
    for (DBHandle child = db_first_subkey(surface); child != DB_NULL_HANDLE;
         child = db_next_subkey(surface, child)) {
        if (_ui_krn_get_class_id(child) >= 0) {
            children.push_back(child);
        }
    }
    return children;
}

// The view that stands for the child in the content view: its per-child view or its first view.
uiView* StackedView(const SurfaceKind& kind, DBHandle surface, DBHandle child) {
    SurfaceChildViews* views = surface_child_views(surface);
    const int position = surface_child_position(surface, child);
    if (kind.own_view(surface, child)) {
        return views != nullptr && position >= 0 && position < int(views->views.size()) ? views->views[position]
                                                                                          : nullptr;
    }
    return FirstView(child);
}

void ApplyPairs(DBHandle component, ui_krn_args* arguments, int* status) {
    va_list scan;
    ui_krn_args cursor = arguments->fork(&scan);
    if (cursor.over_list()) {
        *status = _ui_krn_appl_vmodify(component, 1, scan);
        va_end(scan);
        return;
    }
    for (int32_t id = cursor.next_int(); id != 0 && *status == 0; id = cursor.next_int()) {
        *status = _ui_krn_class_modify(component, id, cursor.next_word(), 0);
    }
}

} // namespace

void** surface_parts(DBHandle surface) {
    void** parts = nullptr;
    return _ui_attr_retrieve(surface, k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

uiView* surface_content_view(DBHandle surface) {
    void** parts = surface_parts(surface);
    return parts != nullptr ? static_cast<uiView*>(parts[1]) : nullptr;
}

SurfaceChildViews* surface_child_views(DBHandle surface) {
    void** parts = surface_parts(surface);
    return parts != nullptr ? static_cast<SurfaceChildViews*>(parts[2]) : nullptr;
}

int surface_child_position(DBHandle surface, DBHandle child) {
    return db_parent_key(child) == surface ? db_key_index(child) : -1;
}

bool surface_accepts_class(int class_id) {
    return _ui_krn_class_accepts_child(UI_CLASS_DRAWING_AREA, class_id & UI_CLASS_ID_MASK) == 1;
}

const std::vector<DBHandle>& surface_stacking_order(DBHandle surface) {
    return Stacks()[surface];
}

void surface_forget(DBHandle surface) {
    Stacks().erase(surface);
}

DBHandle drawarea_list_child(DBHandle surface, DBHandle child, bool insert) {
    std::vector<DBHandle>& list = Stacks()[surface];
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
    if (!insert) {
        return DB_NULL_HANDLE;
    }
    auto place = list.begin();
    if (Int(child, kAlwaysOnTop) == 0) {
        while (place != list.end() && Int(*place, kAlwaysOnTop) != 0) {
            ++place;
        }
    }
    list.insert(place, child);
    const DBHandle device = _ui_krn_get_real_device(surface);
    const std::vector<DBHandle> copy = list;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        const auto* above = static_cast<const char*>(_ui_attr_retrieve_ptr(*it, kAlwaysAbove));
        if (above == nullptr || *above == '\0') {
            continue;
        }
        const DBHandle named = _ui_krn_find_instance(device, above);
        if (named == DB_NULL_HANDLE || named == *it || db_parent_key(named) != surface) {
            continue;
        }
        const auto from = std::find(list.begin(), list.end(), *it);
        const auto to = std::find(list.begin(), list.end(), named);
        if (from == list.end() || to == list.end() || to > from) {
            continue;
        }
        const DBHandle moved = *from;
        const auto target = to - list.begin();
        list.erase(from);
        list.insert(list.begin() + target, moved);
    }
    const auto at = std::find(list.begin(), list.end(), child);
    return at == list.begin() || at == list.end() ? DB_NULL_HANDLE : *(at - 1);
}

int drawarea_layout_child(const SurfaceKind& kind, DBHandle surface, DBHandle child, int x, int y, int w, int h,
                         bool force) {
    if (w >= 0 && h >= 0) {
        int width = 0;
        int height = 0;
        kind.available(surface, &width, &height);
        if (Int(surface, kUseAttachments) != 0) {
            const Offsets o = OffsetsOf(surface, child);
            const auto fit = [&](int near_attach, int far_attach, int near, int far, int span, int min_attr,
                                 int* pos, int* size) {
                if (Int(child, near_attach) != 0) {
                    *pos = near;
                    const int stretched = span - far - near;
                    if (Int(child, far_attach) != 0 && stretched >= 0 && (stretched != *size || force) &&
                        stretched >= Int(child, min_attr)) {
                        *size = stretched;
                        force = true;
                    }
                } else if (Int(child, far_attach) != 0) {
                    *pos = span - *size - far;
                }
            };
            fit(kAttachLeft, kAttachRight, o.left, o.right, width, k_MinWidth, &x, &w);
            fit(kAttachTop, kAttachBottom, o.top, o.bottom, height, k_MinHeight, &y, &h);
        }
        const bool own = kind.own_view(surface, child);
        int kx = own ? 0 : x;
        int ky = own ? 0 : y;
        if (!own && (x == kSurfaceUnset || y == kSurfaceUnset)) {
            kx = 0;
            ky = Int(surface, k_Height);
        }
        if (own) {
            w = std::max(w, Int(child, k_MinWidth));
            h = std::max(h, Int(child, k_MinHeight));
        }
        if (_ui_krn_is_managed(surface) == 1) {
            if (force || _ui_krn_is_realized(child) != 1) {
                _ui_krn_resize(child, kx, ky, w, h);
            } else if (_ui_krn_is_resized(child) == 1) {
                _ui_krn_reposition(child, kx, ky);
            }
        } else if (force) {
            Store(child, k_Width, w);
            Store(child, k_Height, h);
            Store(child, k_Resized, 0);
        }
        Store(child, k_X, x);
        Store(child, k_Y, y);
        w = Int(child, k_Width);
        h = Int(child, k_Height);
    }
    SurfaceChildViews* views = surface_child_views(surface);
    const int position = surface_child_position(surface, child);
    if (views == nullptr || position < 0 || position >= int(views->views.size())) {
        return 0;
    }
    uiView* view = StackedView(kind, surface, child);
    if (view == nullptr) {
        return 0;
    }
    uiRect rect{x, y, w, h};
    if (x == kSurfaceUnset || y == kSurfaceUnset) {
        rect = uiRect{0, 0, 0, 0};
    } else if (w < 0 || h < 0 || Int(child, kVisible) == 0) {
        rect.width = 0;
        rect.height = 0;
    }
    const DBHandle above = drawarea_list_child(surface, child, true);
    uiView* sibling = above != DB_NULL_HANDLE ? StackedView(kind, surface, above) : nullptr;
    kind.restack_child_view(surface, view, sibling, kind.own_view(surface, child) ? &rect : nullptr);
    if (kind.child_restacked != nullptr) {
        kind.child_restacked(surface, child, view);
    }
    _ui_krn_child_overlap_notify(child, 0);
    return 0;
}

int drawarea_resize_child(const SurfaceKind& kind, DBHandle surface, DBHandle child) {
    return drawarea_layout_child(kind, surface, child, Int(child, k_X), Int(child, k_Y), Int(child, k_Width),
                                Int(child, k_Height), true);
}

int surface_child_resized(const SurfaceKind& kind, DBHandle surface, DBHandle child) {
    if (child == DB_NULL_HANDLE) {
        return 0;
    }
    Store(child, k_Resized, 0);
    if (_ui_krn_class_has_action(child, UI_CHILD_RESIZE_ACTION) == 1 &&
        _ui_krn_action_is_set(child, UI_CHILD_RESIZE_ACTION) == 1) {
        _ui_krn_callback_with_data(child, UI_CHILD_RESIZE_ACTION, 0);
    }
    if (Int(surface, k_Resized) != 0 && Int(child, k_Resized) == 0) {
        return drawarea_resize_child(kind, surface, child);
    }
    return 0;
}

int surface_child_reposition(const SurfaceKind& kind, DBHandle surface, DBHandle child, const ui_krn_point* point) {
    if (point == nullptr) {
        return -1;
    }
    return drawarea_layout_child(kind, surface, child, point->x, point->y, Int(child, k_Width), Int(child, k_Height),
                                false);
}

int surface_child_resize(const SurfaceKind& kind, DBHandle surface, DBHandle child, const ui_krn_size* size) {
    if (size == nullptr) {
        return -1;
    }
    return drawarea_layout_child(kind, surface, child, Int(child, k_X), Int(child, k_Y), size->width, size->height,
                                true);
}

int surface_get_nursery(const SurfaceKind& kind, DBHandle surface, DBHandle child, void** nursery) {
    if (surface_parts(surface) == nullptr && kind.realize(surface) != 0) {
        return -1;
    }
    void** parts = surface_parts(surface);
    if (parts == nullptr || nursery == nullptr) {
        return -1;
    }
    *nursery = parts[1];
    const int position = surface_child_position(surface, child);
    if (position < 0 || !kind.own_view(surface, child)) {
        return 0;
    }
    auto* views = static_cast<SurfaceChildViews*>(parts[2]);
    if (views == nullptr) {
        views = new SurfaceChildViews;
        parts[2] = views;
    }
    if (position >= int(views->views.size())) {
        views->views.resize(size_t(position) + 1, nullptr);
    }
    if (views->views[position] == nullptr) {
        const char* name = db_key_name(child);
        views->views[position] = kind.create_child_view(surface, name != nullptr ? name : "");
    }
    if (views->views[position] == nullptr) {
        return -1;
    }
    *nursery = views->views[position];
    return 0;
}

int surface_pre_reparent_child(const SurfaceKind& kind, DBHandle surface, DBHandle child) {
    const int position = surface_child_position(surface, child);
    SurfaceChildViews* views = surface_child_views(surface);
    if (views != nullptr && position >= 0 && position < int(views->views.size())) {
        if (views->views[position] != nullptr) {
            kind.destroy_child_view(surface, views->views[position]);
        }
        views->views.erase(views->views.begin() + position);
    }
    drawarea_list_child(surface, child, false);
    return 0;
}

void surface_drop_child_views(const SurfaceKind& kind, DBHandle surface) {
    void** parts = surface_parts(surface);
    if (parts != nullptr && parts[2] != nullptr) {
        auto* views = static_cast<SurfaceChildViews*>(parts[2]);
        for (uiView* view : views->views) {
            if (view != nullptr) {
                kind.destroy_child_view(surface, view);
            }
        }
        delete views;
        parts[2] = nullptr;
    }
    Stacks().erase(surface);
}

namespace {

constexpr int kCursorAttributes[] = {kCursor, kDragCursor, kIllegalDragCursor};

} // namespace

int nakedwin_create_instance(DBHandle surface) {
    surface_load_cursors(surface);
    return 0;
}

void surface_load_cursors(DBHandle surface) {
    const int search = _ui_krn_get_search_id(surface);
    for (const int attribute : kCursorAttributes) {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(surface, attribute));
        if (name != nullptr && *name != '\0') {
            // A cursor that cannot be loaded leaves the default one in place.
            (void)_ui_image_load_user(name, search, 1);
        }
    }
}

void surface_release_cursors(DBHandle surface) {
    for (const int attribute : kCursorAttributes) {
        // Another component may show the same cursor: only its last user frees it.
        (void)_ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(surface, attribute)));
    }
}

int surface_add_component(const SurfaceKind& kind, DBHandle surface, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    const auto class_arg = uintptr_t(arguments->next_word());
    const std::string label = std::string(kind.class_label) + " AddComponent";
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", label.c_str());
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, kind.no_class_message, label.c_str());
        return -1;
    }
    const std::string function = std::string(kind.prefix) + "_add_component";
    const char* class_name = _ui_krn_class_name(class_arg);
    // The attribute list goes to the kernel as the creation list; at most 24 pairs.
    intptr_t words[49] = {};
    int used = 0;
    {
        va_list scan;
        ui_krn_args cursor = arguments->fork(&scan);
        for (int32_t id = cursor.next_int(); id != 0; id = cursor.next_int()) {
            const intptr_t value = cursor.next_word();
            if (used + 2 >= int(std::size(words))) {
                used = -1;
                break;
            }
            words[used++] = id;
            words[used++] = value;
        }
        if (cursor.over_list()) {
            va_end(scan);
        }
    }
    DBHandle child = DB_NULL_HANDLE;
    if (used >= 0) {
        const intptr_t* w = words;
        child = _ui_krn_create_component(surface, name, class_arg, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7],
                                         w[8], w[9], w[10], w[11], w[12], w[13], w[14], w[15], w[16], w[17], w[18],
                                         w[19], w[20], w[21], w[22], w[23], w[24], w[25], w[26], w[27], w[28],
                                         w[29], w[30], w[31], w[32], w[33], w[34], w[35], w[36], w[37], w[38],
                                         w[39], w[40], w[41], w[42], w[43], w[44], w[45], w[46], w[47],
                                         intptr_t(0));
    }
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", function.c_str(),
                      class_name != nullptr ? class_name : "?", Path(surface).c_str(), name);
        return -1;
    }
    Store(child, k_X, kSurfaceUnset);
    Store(child, k_Y, kSurfaceUnset);
    Store(child, k_Width, -1);
    Store(child, k_Height, -1);
    if (_ui_krn_is_managed(surface) == 1) {
        if (_ui_krn_manage_sub_tree(child) != 0) {
            return -1;
        }
        if (_ui_attr_int_or(child, k_Redraw, 1) != 0) {
            surface_child_resized(kind, surface, child);
        }
    }
    return 0;
}

int surface_delete_component(const SurfaceKind& kind, DBHandle surface, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s DeleteComponent: Component name is NULL", kind.class_label);
        return -1;
    }
    const DBHandle child = _ui_krn_find_instance(_ui_krn_get_real_device(surface), name);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s DeleteComponent: Could not find component named <%s>",
                      kind.class_label, name);
        return -1;
    }
    const std::string function = std::string(kind.prefix) + "_destroy_child";
    const char* class_name = _ui_krn_get_type_name(child);
    const std::string class_text = class_name != nullptr ? class_name : "?";
    // The kernel deletes direct children only; the position is known before the key goes.
    const int position = surface_child_position(surface, child);
    if (position < 0 || _ui_krn_delete_component_handle(surface, child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to destroy component instance of %s under %s",
                      function.c_str(), class_text.c_str(), Path(surface).c_str());
        return -1;
    }
    SurfaceChildViews* views = surface_child_views(surface);
    if (views != nullptr && position < int(views->views.size())) {
        if (views->views[position] != nullptr) {
            kind.destroy_child_view(surface, views->views[position]);
        }
        views->views.erase(views->views.begin() + position);
    }
    drawarea_list_child(surface, child, false);
    if (kind.child_deleted != nullptr) {
        kind.child_deleted(surface, position);
    }
    return 0;
}

int surface_reparent_component(const SurfaceKind& kind, DBHandle surface, ui_krn_args* arguments) {
    const std::string label = std::string(kind.class_label) + " ReparentComponent";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Component name is NULL", label.c_str());
        return -1;
    }
    const DBHandle component = _ui_krn_find_instance(_ui_krn_get_real_device(surface), name);
    if (component == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s>", label.c_str(), name);
        return -1;
    }
    const DBHandle old_parent = db_parent_key(component);
    if (old_parent == DB_NULL_HANDLE) {
        return -1;
    }
    if (old_parent == surface) {
        return 0;
    }
    // A refused class is a failure the caller must see, not a success.
    if (!surface_accepts_class(_ui_krn_get_class_id(component))) {
        const char* type = _ui_krn_get_type_name(component);
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Component <%s> of class <%s> not allowed as child of %s <%s>",
                      label.c_str(), Path(component).c_str(), type != nullptr ? type : "?", kind.class_label,
                      Path(surface).c_str());
        return -1;
    }
    const std::string function = std::string(kind.prefix) + "_reparent_component";
    const char* type = _ui_krn_get_type_name(component);
    const std::string class_text = type != nullptr ? type : "?";
    const auto fail = [&] {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to reparent component instance of %s under %s",
                      function.c_str(), class_text.c_str(), Path(surface).c_str());
        return -1;
    };
    if (kind.before_reparent != nullptr && kind.before_reparent(surface, component, arguments) != 0) {
        return fail();
    }
    if (_ui_krn_pre_reparent(component, old_parent) == -1) {
        return fail();
    }
    if (_ui_krn_reparent(component, surface) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to reparent <%s> to %s <%s>", function.c_str(),
                      class_text.c_str(), kind.class_label, Path(surface).c_str());
        return fail();
    }
    int status = 0;
    ApplyPairs(component, arguments, &status);
    if (status != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s", function.c_str(), name);
        return fail();
    }
    if (_ui_krn_post_reparent(component, surface) == -1) {
        return fail();
    }
    if (_ui_krn_is_managed(surface) == 1) {
        if (_ui_krn_is_managed(component) != 1 && _ui_krn_manage_sub_tree(component) != 0) {
            return fail();
        }
        if (_ui_attr_int_or(component, k_Redraw, 1) != 0) {
            surface_child_resized(kind, surface, component);
        }
    }
    return 0;
}

void surface_children_size(DBHandle surface, ui_krn_size* preferred, ui_krn_size* minimum) {
    const std::vector<DBHandle> children = Children(surface);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const DBHandle child = *it;
        const Offsets o = OffsetsOf(surface, child);
        const auto raise = [](int32_t* target, int value, int extra) {
            if (value >= 0) {
                *target = std::max(*target, value + extra);
            }
        };
        raise(&preferred->width, Int(child, k_InitWidth), o.left + o.right);
        raise(&preferred->height, Int(child, k_InitHeight), o.top + o.bottom);
        raise(&minimum->width, Int(child, k_MinWidth), o.left + o.right);
        raise(&minimum->height, Int(child, k_MinHeight), o.top + o.bottom);
    }
}

void surface_resize_pass(DBHandle surface, int width, int height) {
    const std::vector<DBHandle> children = Children(surface);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const DBHandle child = *it;
        if (Private(child)) {
            continue;
        }
        const Offsets o = OffsetsOf(surface, child);
        bool changed = false;
        const auto pass = [&](int near_attach, int far_attach, int near, int far, int span, int size_attr,
                              int min_attr, int pos_attr) {
            const int stretched = span - far - near;
            if (Int(child, near_attach) != 0 && Int(child, far_attach) != 0 && stretched != Int(child, size_attr) &&
                stretched >= Int(child, min_attr)) {
                Store(child, size_attr, stretched);
                changed = true;
            }
            int pos = Int(child, pos_attr);
            if (Int(child, near_attach) != 0) {
                pos = near;
            } else if (Int(child, far_attach) != 0) {
                pos = span - far - Int(child, size_attr);
            }
            if (pos != Int(child, pos_attr)) {
                Store(child, pos_attr, pos);
                changed = true;
            }
        };
        pass(kAttachLeft, kAttachRight, o.left, o.right, width, k_Width, k_MinWidth, k_X);
        pass(kAttachTop, kAttachBottom, o.top, o.bottom, height, k_Height, k_MinHeight, k_Y);
        if (changed) {
            Store(child, k_Resized, 0);
        }
    }
}

void surface_place_children(const SurfaceKind& kind, DBHandle surface, bool unset_only) {
    for (const DBHandle child : Children(surface)) {
        if (Private(child)) {
            continue;
        }
        const bool realized = _ui_krn_is_realized(child) == 1;
        if (unset_only) {
            if (realized && (Int(child, k_X) == kSurfaceUnset || Int(child, k_Y) == kSurfaceUnset)) {
                drawarea_resize_child(kind, surface, child);
            }
        } else if (!realized || Int(child, k_Resized) == 0) {
            drawarea_resize_child(kind, surface, child);
        }
    }
}

int surface_modify_rectangle(DBHandle surface, intptr_t value) {
    auto* block = static_cast<int32_t*>(_ui_attr_retrieve_ptr(surface, k_Rectangle));
    if (value == 0) {
        delete[] block;
        Store(surface, k_Rectangle, 0);
        return 0;
    }
    if (block == nullptr) {
        block = new int32_t[4];
        Store(surface, k_Rectangle, intptr_t(block));
    }
    std::memcpy(block, reinterpret_cast<const int32_t*>(value), 4 * sizeof(int32_t));
    return 0;
}

int surface_inquire_rectangle(DBHandle surface, void* value) {
    static const char* const kName = "surface_inquire";
    if (value == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL argument found inquiring attribute: %s, for component: %s", kName,
                      "_Rectangle", Path(surface).c_str());
        return -1;
    }
    const auto* block = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(surface, k_Rectangle));
    if (block == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - can only inquire attribute: %s, of component: %s once it has been set",
                      kName, "_Rectangle", Path(surface).c_str());
        return -1;
    }
    std::memcpy(value, block, 4 * sizeof(int32_t));
    return 0;
}

void surface_free_rectangle(DBHandle surface) {
    delete[] static_cast<int32_t*>(_ui_attr_retrieve_ptr(surface, k_Rectangle));
    Store(surface, k_Rectangle, 0);
}

int surface_scaled(DBHandle surface, int value) {
    return Int(surface, kHighDPIEnabled) != 0 ? value : _ui_scale_by_dpi(value);
}

int surface_unscaled(DBHandle surface, int value) {
    if (Int(surface, kHighDPIEnabled) != 0) {
        return value;
    }
    const int hundred = _ui_scale_by_dpi(100);
    return hundred > 0 ? value * 100 / hundred : value;
}

int surface_out_pair(ui_krn_args* arguments, int first, int second) {
    auto* a = static_cast<int*>(arguments->next_pointer());
    auto* b = static_cast<int*>(arguments->next_pointer());
    if (a != nullptr) {
        *a = first;
    }
    if (b != nullptr) {
        *b = second;
    }
    return 0;
}

int surface_arm_of(int action) {
    switch (action) {
    case UI_MBUTTON_ARM_ACTION:
    case UI_MBUTTON_DISARM_ACTION:
        return UI_MBUTTON_ARM_ACTION;
    case UI_RBUTTON_ARM_ACTION:
    case UI_RBUTTON_DISARM_ACTION:
        return UI_RBUTTON_ARM_ACTION;
    default:
        return UI_LBUTTON_ARM_ACTION;
    }
}

int surface_disarm_of(int arm) {
    return arm == UI_MBUTTON_ARM_ACTION   ? UI_MBUTTON_DISARM_ACTION
           : arm == UI_RBUTTON_ARM_ACTION ? UI_RBUTTON_DISARM_ACTION
                                          : UI_LBUTTON_DISARM_ACTION;
}

int surface_activate_of(int arm, bool double_click) {
    if (arm == UI_MBUTTON_ARM_ACTION) {
        return double_click ? UI_MBUTTON_DBLCLK_ACTION : UI_MBUTTON_ACTIVATE_ACTION;
    }
    if (arm == UI_RBUTTON_ARM_ACTION) {
        return double_click ? UI_RBUTTON_DBLCLK_ACTION : UI_RBUTTON_ACTIVATE_ACTION;
    }
    return double_click ? UI_LBUTTON_DBLCLK_ACTION : UI_LBUTTON_ACTIVATE_ACTION;
}

void surface_draw_children(DBHandle surface, uiGC* gc, const uiRect& inner) {
    const std::vector<DBHandle>& order = surface_stacking_order(surface);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const DBHandle child = *it;
        if (Int(child, kVisible) == 0) {
            continue;
        }
        const uiRect box{inner.x + Int(child, k_X), inner.y + Int(child, k_Y), Int(child, k_Width),
                         Int(child, k_Height)};
        if (box.width <= 0 || box.height <= 0 || box.x >= inner.x + inner.width || box.y >= inner.y + inner.height ||
            box.x + box.width <= inner.x || box.y + box.height <= inner.y) {
            continue;
        }
        uiGC under{};
        if (_ui_gfx_create_offscreen_gc(gc, box.width, box.height, &under) != 0) {
            continue;
        }
        _ui_gfx_copy_area(&under, 0, 0, box.width, box.height, gc, box.x, box.y, 0);
        const ui_krn_rect whole{0, 0, box.width, box.height};
        _ui_krn_draw_foreground(child, const_cast<ui_krn_rect*>(&whole), &under);
        _ui_gfx_copy_area(gc, box.x, box.y, box.width, box.height, &under, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&under);
    }
}

namespace {

// The watchers of each dialog; the kernel keeps one record of a function per action, so the dialog
// carries one record and this list names them all.
constexpr int kBlockedStateAction = 130;
constexpr int kInputBlocked = 2;

std::map<DBHandle, std::vector<std::pair<DBHandle, SurfaceBlockedFn>>>& BlockingWatchers() {
    static std::map<DBHandle, std::vector<std::pair<DBHandle, SurfaceBlockedFn>>> watchers;
    return watchers;
}

int BlockingChanged(void* data, void*) {
    const auto dialog = DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)));
    const auto found = BlockingWatchers().find(dialog);
    if (found == BlockingWatchers().end()) {
        return 0;
    }
    // A watcher may make or destroy components: walk a copy.
    const auto watching = found->second;
    for (const auto& [component, tell] : watching) {
        if (db_key_is_valid(component)) {
            tell(component, _ui_dlg_can_get_user_input(component) == kInputBlocked ? 1 : 0);
        }
    }
    return 0;
}

} // namespace

void surface_watch_blocking(DBHandle component, bool watch, SurfaceBlockedFn tell) {
    const DBHandle dialog = _ui_krn_get_real_device(component);
    if (dialog == DB_NULL_HANDLE) {
        return;
    }
    void* function = reinterpret_cast<void*>(BlockingChanged);
    auto& list = BlockingWatchers()[dialog];
    std::erase_if(list, [component](const auto& entry) { return entry.first == component; });
    if (watch) {
        list.emplace_back(component, tell);
        _ui_krn_class_add_action(dialog, kBlockedStateAction, function, reinterpret_cast<void*>(uintptr_t(dialog)),
                                 nullptr);
    } else if (list.empty()) {
        BlockingWatchers().erase(dialog);
        _ui_krn_class_remove_action_func(dialog, kBlockedStateAction, function);
    }
}

int surface_replay_pointer(DBHandle surface, int action, int x, int y) {
    constexpr int kMoveCursorOp = 2185;
    constexpr int kStandardPause = -32768;
    _ui_krn_dismiss_active_menus(surface);
    const int result = _ui_krn_do_operation_v(surface, kMoveCursorOp, x, y, 0);
    _ui_help_bubble_event(uint32_t(surface), UI_HELP_ENTER);
    switch (action) {
    case UI_LBUTTON_ARM_ACTION:
    case UI_LBUTTON_DISARM_ACTION:
    case UI_MBUTTON_ARM_ACTION:
    case UI_MBUTTON_DISARM_ACTION:
    case UI_RBUTTON_ARM_ACTION:
    case UI_RBUTTON_DISARM_ACTION:
        _ui_delay(kStandardPause);
        break;
    default:
        break;
    }
    return result;
}

void surface_apply_cursor(DBHandle component, uiView* view) {
    if (view == nullptr) {
        return;
    }
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(component, kCursor));
    _ui_view_set_cursor(view, Int(component, kSensitive) != 0 && cursor != nullptr && *cursor != '\0' ? cursor
                                                                                                     : nullptr);
}

void surface_place_view(DBHandle component, uiView* view, const uiRect& rect) {
    _ui_view_set_geometry(view, &rect, 1, 1);
    if (view->hidden != 0 && Int(component, kVisible) != 0) {
        _ui_view_show(view, 0);
    }
}

int surface_view_enter(uiView* view, uiEvent* event) {
    if ((event->detail & 2) == 0 && Int(view->component, kSensitive) != 0) {
        _ui_help_bubble_event(uint32_t(view->component), UI_HELP_ENTER);
    }
    return 0;
}

int surface_view_leave(uiView* view, uiEvent* event) {
    if ((event->detail & 2) == 0 && Int(view->component, kSensitive) != 0) {
        _ui_help_bubble_event(uint32_t(view->component), UI_HELP_LEAVE);
    }
    return 0;
}

int surface_view_motion(uiView* view, uiEvent*) {
    if (Int(view->component, kSensitive) != 0) {
        _ui_help_bubble_event(uint32_t(view->component), UI_HELP_MOVE);
    }
    return 0;
}

void surface_view_modified(DBHandle component, uiView* view, int attribute) {
    if (view == nullptr) {
        return;
    }
    switch (attribute) {
    case kVisible:
        _ui_view_show(view, Int(component, kVisible) == 0 ? 1 : 0);
        break;
    case kSensitive:
    case kCursor:
        surface_apply_cursor(component, view);
        break;
    case kForegroundColor:
    case kBackgroundColor:
        _ui_view_invalidate(view, nullptr);
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(component, kMouseInput) == 0 ? 1 : 0);
        break;
    default:
        break;
    }
}

int surface_destroy_view_parts(DBHandle component) {
    void** parts = surface_parts(component);
    if (parts == nullptr) {
        return 0;
    }
    auto* view = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&view);
    delete[] parts;
    _ui_attr_modify(component, k_ClassParts, 0, 0);
    return 0;
}

namespace {

bool ShowsBackground(int32_t colour) {
    return colour != 255 && colour != -1;
}

void PaintChildBackground(uiView* view, uiGC* gc) {
    const int32_t background = Int(view->component, kBackgroundColor);
    if (ShowsBackground(background)) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
    }
}

} // namespace

uiView* surface_make_child_view(DBHandle surface, uiView* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    uiViewClass child_class;
    child_class.draw = PaintChildBackground;
    uiView* view = _ui_view_create(sizeof(uiView), &child_class);
    if (view == nullptr) {
        return nullptr;
    }
    view->component = surface;
    _ui_view_set_opaque(view, ShowsBackground(Int(surface, kBackgroundColor)) ? 1 : 0);
    _ui_view_reparent(parent, view, 1, nullptr);
    return view;
}

void surface_restack_view(uiView* parent, uiView* view, uiView* sibling, const uiRect* rect) {
    if (parent == nullptr || view == nullptr) {
        return;
    }
    if (rect != nullptr) {
        _ui_view_set_geometry(view, rect, 1, 1);
        if (view->hidden != 0 && rect->width > 0 && rect->height > 0) {
            _ui_view_show(view, 0);
        }
    }
    if (sibling == nullptr || sibling->parent != parent) {
        sibling = nullptr;
    }
    _ui_view_reparent(parent, view, 1, sibling);
}
