// Whether a component can take input: sensitive, not deleted, and neither it nor an ancestor hidden.
#include "ui/kernel/availability.h"

#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

constexpr const char* kName = "_ui_krn_is_available";

// The virtual bit is dropped so that a virtual component compares equal to its plain class, as a
// virtual dialog must with UI_CLASS_DIALOG. A negative id becomes -1 before the mask can alter it.
int ClassIndex(DBHandle component) {
    const int id = _ui_krn_get_class_id(component);
    return id < 0 ? -1 : id & ~UI_CLASS_VIRTUAL;
}

bool Flag(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute) != 0;
}

// True when the component has the flag and it is off.
// Sensitive and Visible are asked of a component and its ancestors every action; they change far
// less often, so the answers are kept until they do.
bool Off(DBHandle component, int attribute) {
    // -1 stands for a component without the attribute; it differs from 0, so a missing flag does
    // not count as off.
    return _ui_attr_int_or_kept(component, attribute, -1) == 0;
}

bool Sensitive(DBHandle component) {
    if (!Off(component, uiattr::kSensitive)) {
        return true;
    }
    // A cascade button may still open its menu.
    return ClassIndex(component) == UI_CLASS_CASCADE_BUTTON && Flag(component, uiattr::kAllowActivate) &&
           _ui_attr_retrieve_int(component, uiattr::kCascadeSensitive) == 1;
}

// The device stores its default button by name, not by handle, so the match compares key names.
bool IsDefaultButton(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    if (ClassIndex(component) != UI_CLASS_PUSH_BUTTON || device == DB_NULL_HANDLE ||
        _ui_krn_has_attr(device, uiattr::kDefaultButton) != 1) {
        return false;
    }
    const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(device, uiattr::kDefaultButton));
    const char* own = db_key_name(component);
    return name != nullptr && own != nullptr && std::strcmp(name, own) == 0;
}

// A virtual dialog is as managed as the dialog whose sub-tree it took over.
bool DialogManaged(DBHandle dialog) {
    // The attribute holds the other dialog's handle as an int; the step through uint32_t keeps a
    // set top bit from being sign-extended.
    const DBHandle decides = _ui_attr_int_or_kept(dialog, uiattr::k_Virtual, 0) != 0
                                 ? DBHandle(uint32_t(_ui_attr_retrieve_int(dialog, uiattr::k_Parent)))
                                 : dialog;
    return _ui_krn_is_managed(decides) == 1;
}

bool Visible(DBHandle component) {
    return !Off(component, uiattr::kVisible);
}

// The key at which the test fails, or the null handle when the component is reachable.
DBHandle FailingAncestor(DBHandle component) {
    // The walk starts at the parent, so the component's own Visible is left to the caller. Running
    // out of parents counts as reachable.
    for (DBHandle at = db_parent_key(component); at != DB_NULL_HANDLE; at = db_parent_key(at)) {
        const int class_index = ClassIndex(at);
        if (class_index < 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s - failed to get type of component: %s", kName,
                         _ui_msg_component_path(at));
            return at;
        }
        if (class_index == UI_CLASS_DESKTOP || class_index == UI_CLASS_MENU_PANE) {
            return DB_NULL_HANDLE;
        }
        // The dialog settles the answer by being managed or not; its own Visible and whatever lies
        // above it are not asked.
        if (class_index == UI_CLASS_DIALOG) {
            return DialogManaged(at) ? DB_NULL_HANDLE : at;
        }
        if (class_index == UI_CLASS_LAYOUT) {
            const DBHandle parent = db_parent_key(at);
            // A hidden layout does not fail when it sits directly in a visible scrolled layout.
            // With Visible 0 on the layout and 1 on the scroller, the walk passes both and goes on
            // to the dialog.
            const bool in_visible_scroller =
                parent != DB_NULL_HANDLE && ClassIndex(parent) == UI_CLASS_SCROLLED_LAYOUT && Visible(parent);
            if (!Visible(at) && !in_visible_scroller) {
                return at;
            }
        } else if (!Visible(at)) {
            return at;
        }
    }
    return DB_NULL_HANDLE;
}

} // namespace

// The tests run in a fixed order: sensitivity, own visibility, deletion, then the ancestors. The
// ancestor walk runs for either value of check_visibility.
int _ui_krn_is_available(DBHandle component, int check_visibility) {
    if (!Sensitive(component)) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - component <%s> is insensitive", kName,
                     _ui_msg_component_path(component));
        return 0;
    }
    const int class_index = ClassIndex(component);
    // Being hidden is noted rather than answered at once, because an always-available push button
    // may still pass further down.
    bool hidden = false;
    if (check_visibility && class_index != UI_CLASS_MENU_PANE && !Visible(component)) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - component <%s> is invisible", kName,
                     _ui_msg_component_path(component));
        // An invisible default button is reported but not held as hidden, so it can still be
        // pressed as long as its ancestors pass.
        hidden = !IsDefaultButton(component);
    }
    const char* name = db_key_name(component);
    // A key name starting with "_%" marks a deleted component. This precedes the always-available
    // test, so a deleted button cannot pass through it.
    if (name != nullptr && std::strncmp(name, "_%", 2) == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - component <%s> is DELETED", kName,
                     _ui_msg_component_path(component));
        return 0;
    }
    if (class_index == UI_CLASS_DESKTOP) {
        return 1;
    }
    // A hidden component is its own failing key, which spares the walk and makes the last message
    // name it.
    DBHandle failed = component;
    if (!hidden) {
        failed = class_index == UI_CLASS_DIALOG ? (DialogManaged(component) ? DB_NULL_HANDLE : component)
                                                : FailingAncestor(component);
    }
    if (failed == DB_NULL_HANDLE) {
        return 1;
    }
    // The override is reached after the visibility tests have failed, and it hands back the stored
    // value itself, not a plain 1.
    if (class_index == UI_CLASS_PUSH_BUTTON && _ui_krn_has_attr(component, uiattr::kAlwaysAvailable) == 1 &&
        Flag(component, uiattr::kAlwaysAvailable)) {
        return _ui_attr_retrieve_int(component, uiattr::kAlwaysAvailable);
    }
    _ui_msg_info(UI_MSG_INTERNAL, "%s - component <%s> is in an invisible ancestor", kName,
                 _ui_msg_component_path(failed));
    return 0;
}

// A hidden ancestor or an unmanaged dialog still gives 0 here.
int _ui_krn_is_active(DBHandle component) {
    return _ui_krn_is_available(component, 0);
}
