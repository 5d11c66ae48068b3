// The kernel wrappers of the geometry, child, reparent, colour, wheel and docking slots.
#include "ui/graphics/base/component_fonts.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/dispatch_common.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands for a position that was not set. It also serves as the fallback when x or y is missing,
// so one comparison covers both cases.
constexpr int32_t kNeverPlaced = -32768;
// Tested as a bit, not as a value: flags 3 and 6 restyle, flags 5 does not.
constexpr int kRestyle = 2; // refresh flags: the look changed

// The caller chooses `missing` to suit its test. A missing width is read as -1 where it must not
// match a requested one, and as 0 where it is used as a size.
int32_t IntOf(DBHandle key, int attribute, int32_t missing) {
    return _ui_attr_int_or(key, attribute, missing);
}

// The keys directly under the component database are the resource manager's database roots.
bool IsDatabaseRoot(DBHandle key) {
    // A key with nothing above it leaves `name` null and is therefore not a database root. Only
    // the name of the key directly above counts, not one further up.
    const DBHandle above = db_parent_key(key);
    const char* name = above != DB_NULL_HANDLE ? db_key_name(above) : nullptr;
    return name != nullptr && std::strcmp(name, "UI_COMPONENT_DB") == 0;
}

// Being a container is not enough: the stored device value must be the component's own handle.
// Handles are kept in 32-bit integer attributes, hence the cast before comparing.
bool IsDevice(DBHandle component) {
    return _ui_krn_is_container_class(component) == 1 &&
           IntOf(component, uiattr::k_DeviceValue, 0) == int32_t(component);
}

// A component is realized once it has native parts.
bool Realized(DBHandle component) {
    void* parts = nullptr;
    // A value that cannot be read counts as not realized, the same as a null pointer.
    return _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr;
}

// The shadow's path goes first into the message, so it is copied before the component's is built.
void ReportShadow(const char* wrapper, const char* format, DBHandle shadow, DBHandle component) {
    const std::string shadow_path = _ui_msg_component_path(shadow);
    _ui_msg_error(UI_MSG_INTERNAL, format, wrapper, shadow_path.c_str(), _ui_msg_component_path(component));
}

// The Dialog keeps, per size group, the largest size reported: pairs {group, size} on the device.
constexpr int kGroupWidths = 699;
constexpr int kGroupHeights = 700;

// Returns the size the component should take, which is at least `size`. With pairs {1,80, 2,60},
// group 2 and size 75 store {1,80, 2,75} and return 75, while group 2 and size 50 return 60 and
// store nothing. The kept size only grows here, so it does not follow a member that shrinks.
int32_t SizeGroup(DBHandle component, int groups_attribute, int32_t group, int32_t size) {
    const DBHandle device = DBHandle(IntOf(component, uiattr::k_DeviceValue, int32_t(DB_NULL_HANDLE)));
    // Without a valid device there is nowhere to share sizes, so the component keeps its own.
    if (!db_key_is_valid(device)) {
        return size;
    }
    int32_t* pairs = nullptr;
    const int count = _ui_krn_has_attr(device, groups_attribute) == 1 ? _ui_attr_retrieve(device, groups_attribute, &pairs) : 0;
    // The pairs are changed in a private copy and the whole list is then stored, so the
    // attribute's own memory is not edited in place. An absent or empty list gives an empty
    // vector.
    std::vector<int32_t> kept(pairs != nullptr && count > 0 ? pairs : nullptr,
                              pairs != nullptr && count > 0 ? pairs + count : nullptr);
    // Testing i + 1 keeps the read of the pair's second half inside the vector, so a stray odd
    // element at the end is ignored.
    for (size_t i = 0; i + 1 < kept.size(); i += 2) {
        if (kept[i] == group) {
            if (kept[i + 1] < size) {
                kept[i + 1] = size;
                _ui_attr_modify(device, groups_attribute, intptr_t(kept.data()), int(kept.size()));
            }
            return kept[i + 1];
        }
    }
    // The first member of a group sets its size, so it gets back exactly what it reported.
    kept.push_back(group);
    kept.push_back(size);
    // A group that cannot be kept only loses its sharing; the component keeps its own size.
    _ui_attr_modify(device, groups_attribute, intptr_t(kept.data()), int(kept.size()));
    return size;
}

// Applies the size of a width or height group to one dimension.
void ApplyGroup(DBHandle component, int group_attribute, int32_t* size, int32_t* second) {
    // Group 0 means the component belongs to no group. Widths and heights are grouped apart, so
    // equal numbers in the two attributes do not mix.
    const int32_t group = IntOf(component, group_attribute, 0);
    if (group == 0 || !_ui_krn_has_attr(component, group_attribute)) {
        return;
    }
    const int32_t largest = SizeGroup(
        component, group_attribute == uiattr::kWidthGroup ? kGroupWidths : kGroupHeights, group, *size);
    if (*size < largest) {
        // `second` follows only when it equalled the first size, and must be compared before *size
        // is overwritten. With a largest of 80, sizes 50 and 50 become 80 and 80, while 50 and 30
        // become 80 and 30.
        if (second != nullptr && *second == *size) {
            *second = largest;
        }
        *size = largest;
    }
}

} // namespace

DBHandle _ui_krn_logical_parent(DBHandle component) {
    int32_t parent = int32_t(DB_NULL_HANDLE);
    // A device's _Parent is passed over even when set, so a device resolves through its enclosing
    // key instead.
    if (_ui_attr_read_int(component, uiattr::k_Parent, &parent) && DBHandle(parent) != DB_NULL_HANDLE &&
        !IsDevice(component)) {
        return DBHandle(parent);
    }
    const DBHandle enclosing = db_parent_key(component);
    // At the top of the tree the component is its own logical parent. The result can therefore
    // equal the argument, and a caller that climbs with this must stop when it does.
    if (enclosing == DB_NULL_HANDLE || IsDatabaseRoot(enclosing)) {
        return component;
    }
    return enclosing;
}

DBHandle _ui_krn_get_parent(DBHandle component) {
    return _ui_krn_logical_parent(component);
}

namespace {
// Stays null until the font layer registers its function, so each use has to test it.
int (*font_rescale)(DBHandle component) = nullptr;
} // namespace

void _ui_krn_set_font_rescale(int (*rescale)(DBHandle component)) {
    font_rescale = rescale;
}

int _ui_krn_refresh_colors(DBHandle component, int flags) {
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        ui_krn_report_no_methods("_ui_krn_refresh_colors", component);
        return 1;
    }
    // An empty slot leaves before the restyle, so a class without refresh_colors does not get its
    // style or font updated by this call either.
    if (m->refresh_colors == nullptr) {
        return 1;
    }
    // Style first, then font, then the method, so refresh_colors already finds the new look in
    // place. The result of the rescale is ignored.
    if ((flags & kRestyle) != 0) {
        _ui_comp_update_style(component);
        if (font_rescale != nullptr) {
            font_rescale(component);
        }
    }
    // The answer is turned round from the usual form: -1 from the method becomes 0, anything else
    // becomes 1.
    return m->refresh_colors(component, flags) == -1 ? 0 : 1;
}

int _ui_krn_get_size(DBHandle component, ui_krn_size* size, ui_krn_size* second) {
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        ui_krn_report_no_methods("_ui_krn_get_size", component);
        return -1;
    }
    // Unlike the optional slots, an empty get_size is reported as an error, since no size could be
    // made up for the component.
    if (m->get_size == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - No get_size method defined for component: %s",
                      "_ui_krn_get_size", _ui_msg_component_path(component));
        return -1;
    }
    return _ui_krn_compute_size(component, m, size, second);
}

// For callers that already hold the table. It does not test get_size, so the slot must be filled,
// and `size` must not be null. `second` may be null and is then skipped when the groups are
// applied.
int _ui_krn_compute_size(DBHandle component, const ui_inst_methods* methods, ui_krn_size* size,
                         ui_krn_size* second) {
    if (methods->get_size(component, size, second) == -1) {
        return -1;
    }
    // The groups are applied after measuring, because the method's answer is what gets compared
    // with the largest size in the group. A failed measurement returns earlier and so does not
    // enter the group.
    ApplyGroup(component, uiattr::kWidthGroup, &size->width, second ? &second->width : nullptr);
    ApplyGroup(component, uiattr::kHeightGroup, &size->height, second ? &second->height : nullptr);
    return 0;
}

int _ui_krn_resize(DBHandle component, int x, int y, int width, int height) {
    static const char* const kName = "_ui_krn_resize";
    // Repeating the current rectangle is dropped only for a realized component that is not a
    // container and whose _Resized is set. The fallbacks -32768 and -1 keep missing geometry from
    // matching an ordinary request. Containers go through every time, so their resize method runs
    // even at an unchanged size.
    if (IntOf(component, uiattr::k_Resized, 0) != 0 && _ui_krn_is_container_class(component) == 0 &&
        Realized(component) && IntOf(component, uiattr::k_X, kNeverPlaced) == x &&
        IntOf(component, uiattr::k_Y, kNeverPlaced) == y && IntOf(component, uiattr::k_Width, -1) == width &&
        IntOf(component, uiattr::k_Height, -1) == height) {
        return 0;
    }
    // This only reports; the resize still goes ahead.
    if (_ui_krn_has_attr(component, uiattr::k_Redraw) && IntOf(component, uiattr::k_Redraw, 1) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Component '%s' is being resized when UI_redraw_Attr = FALSE\n",
                      _ui_msg_component_path(component));
    }
    // The new rectangle is stored before the method runs, so a method that reads the attributes
    // sees the new values. The chain stops at the first failed store, and _Resized comes last so
    // that it is set only once all four numbers are in.
    if (_ui_attr_modify(component, uiattr::k_X, x, 0) != 0 ||
        _ui_attr_modify(component, uiattr::k_Y, y, 0) != 0 ||
        _ui_attr_modify(component, uiattr::k_Width, width, 0) != 0 ||
        _ui_attr_modify(component, uiattr::k_Height, height, 0) != 0 ||
        _ui_attr_modify(component, uiattr::k_Resized, 1, 0) != 0) {
        return -1;
    }
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    // A missing table or an empty slot is not a failure here: the stored attributes are then the
    // whole effect.
    if (m != nullptr && m->resize != nullptr && m->resize(component, x, y, width, height) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to resize component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    int32_t shadow = int32_t(DB_NULL_HANDLE);
    if (_ui_attr_retrieve(component, uiattr::k_Shadow, &shadow) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_shadow_Attr of component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    // The shadow gets the same rectangle through this same function, so its attributes and its own
    // shortcut are handled alike. A shadow that fails is reported, but the component itself has
    // been resized and the answer remains 0.
    if (DBHandle(shadow) != DB_NULL_HANDLE && db_key_is_valid(DBHandle(shadow)) &&
        _ui_krn_resize(DBHandle(shadow), x, y, width, height) != 0) {
        ReportShadow(kName, "%s - failed to resize shadow: %s, of component: %s", DBHandle(shadow),
                     component);
    }
    return 0;
}

int _ui_krn_reposition(DBHandle component, int x, int y) {
    static const char* const kName = "_ui_krn_reposition";
    void* parts = nullptr;
    if (_ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_class_parts_Attr of device: %s",
                      "_ui_krn_is_realized", _ui_msg_component_path(component));
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error determining if component <%s> is realized",
                      "_ui_krn_resize", _ui_msg_component_path(component));
        return -1;
    }
    // Before there are native parts nothing is moved and the new position is not stored, yet the
    // answer is 0.
    if (parts == nullptr) {
        return 0;
    }
    // A component whose _Resized is clear goes through the full resize with its stored width and
    // height, which also stores the position and sets _Resized. Moving it alone would leave its
    // size unapplied.
    if (IntOf(component, uiattr::k_Resized, 0) == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "Component '%s' is being repositioned when UI_resized_Attr = FALSE\n",
                     _ui_msg_component_path(component));
        return _ui_krn_resize(component, x, y, IntOf(component, uiattr::k_Width, 0),
                              IntOf(component, uiattr::k_Height, 0));
    }
    // Tested after the _Resized case, so a pending resize is still carried out when the position
    // is unchanged.
    if (IntOf(component, uiattr::k_X, kNeverPlaced) == x &&
        IntOf(component, uiattr::k_Y, kNeverPlaced) == y) {
        return 0;
    }
    // Stored before the method call, as in the resize, so the class code finds the new position in
    // the attributes.
    if (_ui_attr_modify(component, uiattr::k_X, x, 0) != 0 ||
        _ui_attr_modify(component, uiattr::k_Y, y, 0) != 0) {
        return -1;
    }
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    // A -1 here is not yet a failure: the class's resize gets a second try, called directly, since
    // the position is already stored and the size does not change. An empty reposition slot skips
    // both calls and counts as success.
    if (m != nullptr && m->reposition != nullptr && m->reposition(component, x, y) == -1) {
        // The default reposition moves a native frame window; a class that places views of its own
        // has none and is moved by its resize at its present size.
        if (m->resize == nullptr || m->resize(component, x, y, IntOf(component, uiattr::k_Width, 0),
                                              IntOf(component, uiattr::k_Height, 0)) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to reposition component: %s", kName,
                          _ui_msg_component_path(component));
            return -1;
        }
    }
    int32_t shadow = int32_t(DB_NULL_HANDLE);
    // The shadow follows only after the component has moved. Its failure is reported but does not
    // change the answer, and a shadow handle that is no longer valid is skipped.
    if (_ui_attr_retrieve(component, uiattr::k_Shadow, &shadow) >= 0 && DBHandle(shadow) != DB_NULL_HANDLE &&
        db_key_is_valid(DBHandle(shadow)) && _ui_krn_reposition(DBHandle(shadow), x, y) != 0) {
        ReportShadow(kName, "%s - failed to reposition shadow: %s, of component: %s", DBHandle(shadow),
                     component);
    }
    return 0;
}

int _ui_krn_is_resized(DBHandle component) {
    static const char* const kName = "_ui_krn_is_resized";
    if (component == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - component is DB_HANDLE_ERROR", kName);
        return -1;
    }
    // A class without the _Resized attribute is judged by its x: any value other than kNeverPlaced
    // counts as resized, so x = 0 gives 1.
    if (!_ui_krn_has_attr(component, uiattr::k_Resized)) {
        int32_t x = 0;
        if (_ui_attr_retrieve(component, uiattr::k_X, &x) < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_x_Attr of comp: %s", kName,
                          _ui_msg_component_path(component));
            return -1;
        }
        return x != kNeverPlaced ? 1 : 0;
    }
    int32_t resized = 0;
    if (_ui_attr_retrieve(component, uiattr::k_Resized, &resized) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_resized_Attr of comp: %s", kName,
                      _ui_msg_component_path(component));
        return 0;
    }
    // Returns the stored value itself, which _ui_krn_resize sets to 1 and _ui_krn_child_resized
    // clears to 0.
    return resized;
}

int _ui_krn_set_size(DBHandle component, int width, int height) {
    if (_ui_attr_modify(component, uiattr::k_Width, width, 0) != 0 ||
        _ui_attr_modify(component, uiattr::k_Height, height, 0) != 0) {
        return -1;
    }
    struct Pair {
        int attribute;
        int value;
    };
    const Pair pairs[] = {{uiattr::k_InitWidth, width},
                          {uiattr::k_InitHeight, height},
                          {uiattr::k_MinWidth, width},
                          {uiattr::k_MinHeight, height}};
    // A negative value means not set yet, and only those are filled in. With a width of 200, an
    // initial width of -1 becomes 200 while a minimum of 40 stays 40. So the first call fixes the
    // initial and minimum sizes and later calls leave them alone.
    for (const Pair& pair : pairs) {
        int32_t current = 0;
        if (_ui_attr_retrieve(component, pair.attribute, &current) < 0) {
            return -1;
        }
        if (current < 0 && _ui_attr_modify(component, pair.attribute, pair.value, 0) != 0) {
            return -1;
        }
    }
    return 0;
}

int _ui_krn_set_min_size(DBHandle component, int width, int height) {
    // A failed store leaves the old minimum; callers take the minimum as a hint.
    if (width >= 0) {
        _ui_attr_modify(component, uiattr::k_MinWidth, width, 0);
    }
    // A negative argument leaves its dimension as it was, so (100, -1) changes the minimum width
    // only.
    if (height >= 0) {
        _ui_attr_modify(component, uiattr::k_MinHeight, height, 0);
    }
    return 0;
}

int _ui_krn_can_set_size_pos(DBHandle component) {
    const DBHandle parent = _ui_krn_logical_parent(component);
    if (parent == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get parent of component: %s",
                      "_ui_krn_can_set_size_pos", _ui_msg_component_path(component));
        return 0;
    }
    // This flag on the parent settles the matter before its class is looked at, so a parent of any
    // class can let its children be placed freely.
    if (IntOf(parent, uiattr::k_ComponentFlags, 0) & 2) {
        return 1;
    }
    const int class_id = _ui_krn_get_class_id(parent);
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get class of parent: %s", "_ui_krn_can_set_size_pos",
                      _ui_msg_component_path(parent));
        return 0;
    }
    // Without the flag, only these three parent classes allow it. The comparison gives 1 or 0.
    return class_id == UI_CLASS_DRAWING_AREA || class_id == UI_CLASS_NAKED_WINDOW ||
           class_id == UI_CLASS_ZGL_WINDOW;
}

int _ui_krn_child_changed(DBHandle child) {
    const DBHandle parent = _ui_krn_logical_parent(child);
    // A missing or invalid parent is no error: nobody is there to be told. A missing table is
    // equally silent here, unlike in the notifications that go through ChildDispatch.
    if (!db_key_is_valid(parent)) {
        return 0;
    }
    const ui_inst_methods* m = _ui_krn_get_inst_methods(parent);
    return m != nullptr && m->child_changed != nullptr ? m->child_changed(parent, child) : 0;
}

namespace {

// The parent's slot through the common form of the child notifications.
template <typename Call>
int ChildDispatch(DBHandle parent, DBHandle child, const char* name, const char* failure, bool child_first,
                  Call call) {
    const ui_inst_methods* m = _ui_krn_get_inst_methods(parent);
    if (m == nullptr) {
        ui_krn_report_no_methods(name, parent);
        return -1;
    }
    // `call` receives the table and tests its own slot, answering 0 when it is empty. The lambdas
    // can therefore rely on the table being there.
    const int result = call(*m);
    if (result == -1) {
        // The two format strings name parent and child in different orders, and `child_first` must
        // match the one given. The first path is copied into a string before the second is built,
        // as in ReportShadow.
        const std::string first = _ui_msg_component_path(child_first ? child : parent);
        _ui_msg_error(UI_MSG_INTERNAL, failure, name, first.c_str(),
                      _ui_msg_component_path(child_first ? parent : child));
    }
    return result;
}

} // namespace

// Does its work on the child before telling the parent, so a parent that lays out its children
// inside the method finds the flag and the focus already settled. A null child skips this part,
// and the parent is still notified.
int _ui_krn_child_resized(DBHandle parent, DBHandle child) {
    if (child != DB_NULL_HANDLE) {
        // A child without the Visible attribute counts as visible.
        const bool visible =
            !_ui_krn_has_attr(child, uiattr::kVisible) || IntOf(child, uiattr::kVisible, 1) != 0;
        // Clearing _Resized defeats the early return in _ui_krn_resize, so the child is laid out
        // again even if the parent gives it the same rectangle. Containers are left out, since
        // that early return does not apply to them.
        if (visible && _ui_krn_is_container_class(child) == 0) {
            _ui_attr_modify(child, uiattr::k_Resized, 0, 0);
        }
        if (!visible) {
            // A hidden child cannot keep the keys.
            _ui_krn_move_focus_from_sub_tree(child);
        }
    }
    return ChildDispatch(parent, child, "_ui_krn_child_resized",
                         "%s - failed notify component '%s' that child '%s' resized", false,
                         [&](const ui_inst_methods& m) {
                             return m.child_resized != nullptr ? m.child_resized(parent, child) : 0;
                         });
}

// Resolves the logical parent and then takes the full resized path, including the clearing of
// _Resized and the focus move for a hidden child.
int _ui_krn_child_update(DBHandle child) {
    return _ui_krn_child_resized(_ui_krn_logical_parent(child), child);
}

// Only tells the parent. Unlike _ui_krn_child_resized it leaves the child's _Resized flag and the
// focus alone.
int _ui_krn_child_min_resized(DBHandle child) {
    const DBHandle parent = _ui_krn_logical_parent(child);
    return ChildDispatch(parent, child, "_ui_krn_child_min_resized",
                         "%s - failed notify component '%s' that child '%s' resized", false,
                         [&](const ui_inst_methods& m) {
                             return m.child_min_resized != nullptr ? m.child_min_resized(parent, child) : 0;
                         });
}

// `request` goes to the parent's method unread. The method's answer comes back as it is, and an
// empty slot gives 0, so 0 alone does not show that the parent acted.
int _ui_krn_child_reposition(DBHandle child, void* request) {
    const DBHandle parent = _ui_krn_logical_parent(child);
    return ChildDispatch(
        parent, child, "_ui_krn_child_reposition", "%s - failed to reposition child '%s' of component '%s'",
        true, [&](const ui_inst_methods& m) {
            return m.child_reposition != nullptr ? m.child_reposition(parent, child, request) : 0;
        });
}

int _ui_krn_child_resize(DBHandle child, void* request) {
    const DBHandle parent = _ui_krn_logical_parent(child);
    return ChildDispatch(parent, child, "_ui_krn_child_resize",
                         "%s - failed to resize child '%s' of component '%s'", true,
                         [&](const ui_inst_methods& m) {
                             return m.child_resize != nullptr ? m.child_resize(parent, child, request) : 0;
                         });
}

// Climbs from one overlapping ancestor to the next: read the current key's _OverlappingAncestor,
// tell it, then go on from the key above it. Each method receives the component the call began
// with, not the step in between. A result other than 0, -1 included, ends the climb and is
// returned.
int _ui_krn_child_overlap_notify(DBHandle component, intptr_t word) {
    int result = 0;
    DBHandle current = component;
    while (true) {
        int32_t ancestor_word = int32_t(DB_NULL_HANDLE);
        if (!_ui_attr_read_int(current, uiattr::k_OverlappingAncestor, &ancestor_word)) {
            break;
        }
        const DBHandle ancestor = DBHandle(ancestor_word);
        if (ancestor == DB_NULL_HANDLE || !db_key_is_valid(ancestor)) {
            break;
        }
        const ui_inst_methods* m = _ui_krn_get_inst_methods(ancestor);
        // An ancestor without the slot is passed over and the climb continues, keeping the last
        // result, which can only be 0 at this point.
        if (m != nullptr && m->child_overlap_notify != nullptr) {
            result = m->child_overlap_notify(ancestor, component, word);
            if (result != 0) {
                break;
            }
        }
        // Starting again from the ancestor itself could find the same ancestor once more, so the
        // climb moves one key up first.
        const DBHandle next = db_parent_key(ancestor);
        if (next == DB_NULL_HANDLE || next == ancestor) {
            break;
        }
        current = next;
    }
    return result;
}

int _ui_krn_parent_draw_background(DBHandle child, const ui_krn_rect* area, void* target,
                                   const ui_krn_point* point, void* paint) {
    static const char* const kName = "_ui_krn_parent_draw_background";
    if (paint == nullptr || *static_cast<const intptr_t*>(paint) == 0) {
        return -1;
    }
    // Takes the enclosing key rather than the logical parent, because the child's x and y are
    // subtracted below as its offset inside this key.
    const DBHandle parent = db_parent_key(child);
    const ui_inst_methods* m = _ui_krn_get_inst_methods(parent);
    if (m == nullptr) {
        ui_krn_report_no_methods(kName, parent);
        return -1;
    }
    const int32_t x = IntOf(child, uiattr::k_X, kNeverPlaced);
    const int32_t y = IntOf(child, uiattr::k_Y, kNeverPlaced);
    // The child's whole area in its own coordinates, hence the origin 0, 0. It is used when the
    // caller gives no area, and it has to outlive the reference taken to it on the next line.
    const ui_krn_rect whole{0, 0, IntOf(child, uiattr::k_Width, 0), IntOf(child, uiattr::k_Height, 0)};
    const ui_krn_rect& drawn = area != nullptr ? *area : whole;
    // A child without a position cannot be related to its parent's background, and an empty area
    // has nothing to paint. Both give -1 without a report.
    if (x == kNeverPlaced || y == kNeverPlaced || drawn.width <= 0 || drawn.height <= 0) {
        return -1;
    }
    // Shifts by the child's position. For a child at (30, 20), no point gives (-30, -20), and the
    // point (100, 50) gives (70, 30).
    const ui_krn_point offset =
        point != nullptr ? ui_krn_point{point->x - x, point->y - y} : ui_krn_point{-x, -y};
    if (m->draw_background == nullptr) {
        return 0;
    }
    return m->draw_background(parent, child, &drawn, target, &offset, paint);
}

// Asks the component first and the new parent second, and either can stop the move with -1. A
// component without a table is let through, but a new parent without one is refused.
int _ui_krn_pre_reparent(DBHandle component, DBHandle parent) {
    static const char* const kName = "_ui_krn_pre_reparent";
    const ui_inst_methods* own = _ui_krn_get_inst_methods(component);
    if (own != nullptr && own->pre_reparent != nullptr && own->pre_reparent(component) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to perform reparent for component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    const ui_inst_methods* m = _ui_krn_get_inst_methods(parent);
    if (m == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get instance methods from parent: %s", kName,
                      _ui_msg_component_path(parent));
        return -1;
    }
    if (m->pre_reparent_child != nullptr && m->pre_reparent_child(parent, component) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to perform reparent for parent: %s", kName,
                      _ui_msg_component_path(parent));
        return -1;
    }
    return 0;
}

// Runs in the reverse order of the pre step: the new parent first, then the component. The demands
// are reversed too, as here the parent's table is optional and the component's is required.
int _ui_krn_post_reparent(DBHandle component, DBHandle parent) {
    static const char* const kName = "_ui_krn_post_reparent";
    const ui_inst_methods* m = _ui_krn_get_inst_methods(parent);
    if (m != nullptr && m->post_reparent_child != nullptr &&
        m->post_reparent_child(parent, component) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to perform reparent for parent: %s", kName,
                      _ui_msg_component_path(parent));
        return -1;
    }
    const ui_inst_methods* own = _ui_krn_get_inst_methods(component);
    if (own == nullptr) {
        ui_krn_report_no_methods(kName, component);
        return -1;
    }
    if (own->post_reparent != nullptr && own->post_reparent(component) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to perform reparent for component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

namespace {

bool TakesWheel(DBHandle x, bool upward) {
    if (!_ui_krn_has_attr(x, uiattr::kAllowMouseWheel)) {
        return false;
    }
    const int32_t allow = IntOf(x, uiattr::kAllowMouseWheel, 0);
    // On the way up the tree only the value 1 takes the wheel, while for the focus component any
    // non-zero value does. A component with the value 2 is thus passed over under the pointer but
    // can still scroll when it has the focus.
    if (upward ? allow != 1 : allow == 0) {
        return false;
    }
    const bool sensitive = !_ui_krn_has_attr(x, uiattr::kSensitive) || IntOf(x, uiattr::kSensitive, 1) != 0;
    // An insensitive component still qualifies when CascadeSensitive is 1 and AllowActivate is
    // present and non-zero; both are needed.
    if (!sensitive &&
        !(IntOf(x, uiattr::kCascadeSensitive, 0) == 1 && _ui_krn_has_attr(x, uiattr::kAllowActivate) &&
          IntOf(x, uiattr::kAllowActivate, 0) != 0)) {
        return false;
    }
    return _ui_comp_can_get_input(x) != 0;
}

} // namespace

int _ui_krn_mousewheel(DBHandle component, intptr_t word1, intptr_t word2, intptr_t flags, intptr_t count,
                       DBHandle* target) {
    if (target != nullptr) {
        *target = DB_NULL_HANDLE;
    }
    // The wheel part of `flags` is bits 16 to 23. With 0x010000 and a count of 1 the search goes
    // on; with 0x00FFFF, or a count of 0, it ends here with no target.
    if ((flags & 0xFF0000) == 0 || count <= 0) {
        return 0;
    }
    DBHandle x = component;
    DBHandle found = DB_NULL_HANDLE;
    // Climbs from the component until a key takes the wheel, and the nearest one wins. The
    // validity test also ends the climb if a docked parent's handle no longer refers to a key.
    while (x != DB_NULL_HANDLE && db_key_is_valid(x)) {
        if (TakesWheel(x, true)) {
            found = x;
            break;
        }
        int32_t docked = int32_t(DB_NULL_HANDLE);
        DBHandle next = DB_NULL_HANDLE;
        // A docked dialog continues at the component it is docked in rather than at its enclosing
        // key, so the wheel can reach what surrounds it on the screen.
        if (_ui_krn_get_class_id(x) == UI_CLASS_DIALOG &&
            _ui_attr_retrieve(x, kDialogDockedParent, &docked) >= 0 && DBHandle(docked) != DB_NULL_HANDLE) {
            next = DBHandle(docked);
        } else {
            next = db_parent_key(x);
        }
        if (next == x) {
            break;
        }
        x = next;
    }
    // The focus is consulted only when nobody on the way up took the wheel, so a component under
    // the pointer comes before the focused one.
    if (found == DB_NULL_HANDLE) {
        const DBHandle focus = _ui_get_focus_component();
        if (focus != DB_NULL_HANDLE && TakesWheel(focus, false)) {
            found = focus;
        } else if (focus != DB_NULL_HANDLE) {
            // The focus may lie on a component that stands for another, so the real one gets its
            // own test, but only when it differs from the focus.
            const DBHandle real = _ui_krn_get_real_component(focus);
            if (real != focus && real != DB_NULL_HANDLE && TakesWheel(real, false)) {
                found = real;
            }
        }
    }
    if (found == DB_NULL_HANDLE) {
        return 0;
    }
    // Filled in before the method is looked up, so the caller learns who was chosen even when the
    // answer below is 0.
    if (target != nullptr) {
        *target = found;
    }
    const ui_inst_methods* m = _ui_krn_get_inst_methods(found);
    if (m == nullptr) {
        ui_krn_report_no_methods("_ui_krn_mousewheel", found);
        return 0;
    }
    // An empty slot answers 1, which sets it apart from the 0 given when no component was found.
    // The method's own answer, -1 included, is passed on without a report.
    return m->mousewheel != nullptr ? m->mousewheel(found, word1, word2, flags, count) : 1;
}
