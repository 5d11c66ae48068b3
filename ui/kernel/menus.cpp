/*
 * Closes open menus, tells a component's ancestors about a child that needs attention, and answers
 * questions that need a walk through a menu or up the component tree. The closing functions work
 * on the shared active menu stack: they send a close operation and then read the top again, taking
 * an entry off themselves only when closing did not. The upward walks must stop at a component
 * that is its own parent, or they would never end. _ui_krn_dismiss_menus builds on
 * _ui_krn_dismiss_menu_chain, which hands a null or dead component to
 * _ui_krn_dismiss_active_menus.
 */
#include "ui/kernel/menus.h"

#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kMenuPopupOp = 2024;
constexpr int kMenuCloseOp = 2025;
constexpr int kFillRectsOp = 2064;
// The senders below keep one argument order: the child on the path, the component the notice is
// about, then one last word.
constexpr int kChildNoticeOp = 2183;

// A handle can outlive its key, for instance on the menu stack, so a non-null test alone is not
// enough.
bool Live(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) != 0;
}

// A null or dead component gives -1, so callers can compare the result with a class constant
// without testing the handle first.
int ClassOf(DBHandle component) {
    return Live(component) ? _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK : -1;
}

// This does not touch the stack itself, so a caller must read the top again to learn whether the
// menu really left.
void Close(DBHandle menu) {
    if (Live(menu)) {
        _ui_krn_do_operation_v(menu, kMenuCloseOp);
    }
}

// Visits the subtree depth first, calling the function on a key only after its children. The frame
// whose own call returned 0 or -1 records its key in *stopped; the frames above pass the result on
// and leave *stopped alone.
int AscendFrom(DBHandle key, ui_krn_menu_fn function, void* data, DBHandle* stopped) {
    // The next sibling is looked up from the child after the function has run on it, so the
    // function must leave that key in place.
    for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE; child = db_next_subkey(key, child)) {
        // Skipping a child here skips its whole subtree too.
        if (_ui_krn_is_virtual(child) || _ui_krn_get_class_id(child) < 0) {
            continue;
        }
        const int result = AscendFrom(child, function, data, stopped);
        if (result == 0 || result == -1) {
            return result;
        }
    }
    const int result = function(key, data);
    if (result == 0 || result == -1) {
        *stopped = key;
    }
    return result;
}

// Brackets a chain of closings: the desktop is told with no rectangles and a count of -1.
void BracketClosings() {
    const DBHandle desktop = _ui_krn_get_desktop();
    // Without a desktop class (no display) nobody listens.
    if (Live(desktop) && _ui_krn_get_inst_methods(desktop) != nullptr) {
        _ui_krn_do_operation_v(desktop, kFillRectsOp, static_cast<void*>(nullptr), -1);
    }
}

// The next parent on the way up for the walk of _ui_krn_dismiss_menus: a top-level component
// continues with its device.
DBHandle WalkParent(DBHandle component) {
    const DBHandle parent = _ui_krn_logical_parent(component);
    return parent == component ? _ui_krn_get_device_value(component) : parent;
}

} // namespace

// Finds where the component's logical parent chain ends, then closes menus from the top of the
// stack. A menu is first closed through its logical parent; if it is still on top in the next
// round it is closed directly, and in the third round it is reported and popped. That bound is
// what makes the loop end when a menu ignores the close.
int _ui_krn_dismiss_active_menus(DBHandle component) {
    DBHandle top_reached = DB_NULL_HANDLE; // A: the last component below the walk's end
    DBHandle walk_end = DB_NULL_HANDLE;    // S
    if (Live(component)) {
        const DBHandle device = _ui_krn_get_real_device(component);
        top_reached = component;
        for (DBHandle parent = _ui_krn_logical_parent(top_reached);;
             parent = _ui_krn_logical_parent(top_reached)) {
            // The walk ends at a null parent, a component that is its own parent, or the device.
            // Only in the second case do walk_end and top_reached become equal, which the loop
            // below relies on.
            if (parent == DB_NULL_HANDLE || parent == top_reached || parent == device) {
                walk_end = parent;
                break;
            }
            top_reached = parent;
        }
    }
    DBHandle target = DB_NULL_HANDLE;
    DBHandle previous = DB_NULL_HANDLE;
    int repeats = 0;
    while (_ui_active_menu_top() != DB_NULL_HANDLE) {
        const DBHandle menu = _ui_active_menu_top();
        if (menu == previous) {
            if (++repeats >= 2) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s: menu %s was not dismissed, avoiding loop!",
                              "_ui_krn_dismiss_active_menus", _ui_msg_component_path(menu));
                _ui_pop_active_menu();
                previous = DB_NULL_HANDLE;
                repeats = 0;
                continue;
            }
            target = menu;
        } else if (menu != walk_end) {
            // A live menu without a live parent is not closed in this round; the next round finds
            // it still on top and targets it directly.
            target = Live(menu) ? _ui_krn_logical_parent(menu) : menu;
            repeats = 0;
        } else if (walk_end == top_reached) {
            // The chain's own outermost component is the open menu, so it is closed and the loop
            // ends without looking at the menus beneath it.
            Close(menu);
            break;
        }
        if (Live(target)) {
            Close(target);
        } else if (!Live(menu)) {
            // A menu whose key is gone cannot close itself.
            _ui_pop_active_menu();
        }
        previous = menu;
    }
    // target still holds the last component aimed at, so the callback goes out when the final
    // closing went through a menu bar. A null or dead target gives class -1 and falls through to
    // 0.
    if (ClassOf(target) == UI_CLASS_MENU_BAR) {
        return _ui_krn_callback(target, UI_CLOSE_ACTION);
    }
    return 0;
}

// With a null or dead component the menu argument is ignored: everything is closed and nothing is
// popped up.
int _ui_krn_dismiss_menu_chain(DBHandle component, DBHandle menu) {
    if (!Live(component)) {
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        return 0;
    }
    const DBHandle parent = _ui_krn_logical_parent(component);
    const DBHandle popup = _ui_krn_get_popup_ancestor(component);
    // Without a popup ancestor this repeats the logical parent, so the test below simply has one
    // alternative fewer.
    const DBHandle top_popup = popup != DB_NULL_HANDLE ? popup : parent;
    const auto keeps = [&](DBHandle top) {
        return top == menu || top == component || top == parent || top == top_popup;
    };
    DBHandle top = _ui_active_menu_top();
    // Decided before the loop, so the opening and closing notices stay paired. It is true when a
    // menu will be closed or when the wanted menu is not yet on top; an empty stack with a menu to
    // open counts as the latter.
    const bool bracket = (top != DB_NULL_HANDLE && !keeps(top)) || (menu != DB_NULL_HANDLE && top != menu);
    if (bracket) {
        BracketClosings();
    }
    DBHandle previous = DB_NULL_HANDLE;
    int rounds = 0;
    while (top != DB_NULL_HANDLE && !keeps(top)) {
        // Counts the rounds in which the same menu stayed on top: 0 closes through the parent, 1
        // closes the menu directly, 2 gives up and pops it. A dead top is popped at once.
        rounds = top == previous ? rounds + 1 : 0;
        if (rounds >= 2 || !Live(top)) {
            // Closed through its parent and then directly, and still open: a pane that does not
            // leave the stack would hold this loop forever.
            _ui_msg_error(UI_MSG_INTERNAL, "%s: menu %s was not dismissed, avoiding loop!",
                          "_ui_krn_dismiss_menu_chain", _ui_msg_component_path(top));
            _ui_pop_active_menu();
            previous = DB_NULL_HANDLE;
        } else {
            const DBHandle target = top == previous ? top : _ui_krn_logical_parent(top);
            Close(Live(target) ? target : top);
            previous = top;
        }
        top = _ui_active_menu_top();
    }
    // The top is compared again because the loop may have uncovered the wanted menu, which then
    // needs no second popup. The operation goes to the component and carries the menu's key name,
    // not its handle.
    if (menu != DB_NULL_HANDLE && top != menu && Live(menu)) {
        _ui_krn_do_operation_v(component, kMenuPopupOp, db_key_name(menu));
    }
    if (bracket) {
        BracketClosings();
    }
    return 0;
}

int _ui_krn_dismiss_menus(DBHandle component) {
    const DBHandle real = _ui_krn_get_real_component(component);
    if (!Live(real)) {
        return 0;
    }
    _ui_krn_dismiss_menu_chain(real, DB_NULL_HANDLE);
    std::vector<DBHandle> ancestors; // R's ancestors along the walk, nearest first
    for (DBHandle at = real;;) {
        const DBHandle top = _ui_active_menu_top();
        const DBHandle parent = WalkParent(at);
        // The walk also stops short of the topmost open menu, so that menu and whatever lies above
        // it get no notice.
        if (parent == DB_NULL_HANDLE || parent == real || parent == top || at == top ||
            _ui_krn_get_device_value(at) == at || parent == at) {
            break;
        }
        ancestors.push_back(parent);
        at = parent;
    }
    int result = 0;
    // Going backwards reaches the outermost ancestor first. For ancestors {P, D} of R, D is told
    // of child P, then P of child R, and P's result is returned.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        // The child on the path is the next component below this ancestor.
        const DBHandle child = std::next(it) != ancestors.rend() ? *std::next(it) : real;
        result = _ui_krn_do_operation_v(*it, kChildNoticeOp, child, real, 0);
    }
    // Repeated after the notices, so that a menu they left open outside the component's chain is
    // closed as well.
    _ui_krn_dismiss_menu_chain(real, DB_NULL_HANDLE);
    // A tutorial replay shows each closing as it happens.
    if (_ui_trail_tutorial_mode() != 0) {
        _ui_redraw_list_flush_all();
        _ui_krn_flush_output();
    }
    return result;
}

// Climbs by structural parent, nearest first, the reverse of the order in _ui_krn_dismiss_menus.
int _ui_krn_notify_ancestors(DBHandle component, int flag) {
    DBHandle child = component;
    for (DBHandle parent = db_parent_key(component); Live(parent) && _ui_krn_get_class_id(parent) >= 0;
         parent = db_parent_key(parent)) {
        switch (ClassOf(parent)) {
        // These classes end the walk without hearing the notice, whereas a top-level component of
        // another class hears it before the walk ends.
        case UI_CLASS_DESKTOP:
        case UI_CLASS_CASCADE_BUTTON:
        case UI_CLASS_DIALOG:
        case UI_CLASS_FLYOUT_BUTTON:
        case UI_CLASS_MENU_BAR:
        case UI_CLASS_MENU_PANE:
            return 0;
        default:
            break;
        }
        _ui_krn_do_operation_v(parent, kChildNoticeOp, child, component, flag);
        if (_ui_krn_get_device_value(parent) == parent) {
            return 0;
        }
        child = parent;
    }
    return 0;
}

int _ui_krn_show_in_ancestors(DBHandle component) {
    if (!Live(component)) {
        return 0;
    }
    std::vector<DBHandle> chain; // the component and its ancestors, nearest first
    for (DBHandle at = component; Live(at) && _ui_krn_get_class_id(at) >= 0;) {
        chain.push_back(at);
        const DBHandle parent = _ui_krn_logical_parent(at);
        if (parent == at || _ui_krn_get_device_value(at) == at) {
            break;
        }
        at = parent;
    }
    int result = 0;
    // For a chain {C, P, D}, index 2 tells D about P and index 1 tells P about C. Index 0 is the
    // component itself and gets no notice, so a chain of one sends nothing.
    for (size_t i = chain.size(); i-- > 1;) {
        result = _ui_krn_do_operation_v(chain[i], kChildNoticeOp, chain[i - 1], component, nullptr);
    }
    if (_ui_trail_playback_active() != 0) {
        _ui_redraw_list_flush_all();
        _ui_krn_flush_output();
    }
    return result;
}

int _ui_krn_ascend_menu(DBHandle menu, ui_krn_menu_fn function, void* data) {
    if (!Live(menu) || function == nullptr) {
        return -1;
    }
    DBHandle stopped = DB_NULL_HANDLE;
    if (AscendFrom(menu, function, data, &stopped) == -1) {
        // The first path is copied before the second is asked for, so the message does not depend
        // on the first pointer surviving that call.
        const std::string at = _ui_msg_component_path(stopped);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error doing kernel function on child: %s. of menu: %s",
                      "_ui_krn_ascend_menu", at.c_str(), _ui_msg_component_path(menu));
        return -1;
    }
    return 0;
}

DBHandle _ui_krn_get_popup_menu(DBHandle component) {
    for (DBHandle at = component; Live(at);) {
        const char* name = _ui_krn_has_attr(at, uiattr::kPopupMenu) == 1
                               ? static_cast<const char*>(_ui_attr_retrieve_ptr(at, uiattr::kPopupMenu))
                               : nullptr;
        // An empty name counts as no menu and the search goes on upward. A name that is set ends
        // the search, even if the lookup finds nothing, and is resolved from the component
        // carrying it rather than the one asked about.
        if (name != nullptr && *name != 0) {
            return _ui_krn_find_menu(at, name);
        }
        // Tested after the component's own name, so a component that refuses inheritance can still
        // supply its own menu. Without the attribute, inheritance is allowed.
        if (_ui_krn_has_attr(at, uiattr::kInheritPopupMenu) == 1 &&
            _ui_attr_retrieve_int(at, uiattr::kInheritPopupMenu) == 0) {
            return DB_NULL_HANDLE;
        }
        const DBHandle parent = _ui_krn_logical_parent(at);
        if (parent == at || _ui_krn_get_device_value(at) == at) {
            return DB_NULL_HANDLE;
        }
        at = parent;
    }
    return DB_NULL_HANDLE;
}

int _ui_krn_in_toolbar(DBHandle component, DBHandle* parent_out) {
    static const char* const kName = "_ui_krn_in_toolbar";
    const DBHandle parent = Live(component) ? _ui_krn_logical_parent(component) : DB_NULL_HANDLE;
    // Written before the checks, so the caller receives null when there is no parent and still
    // gets the parent when only its class is unreadable.
    if (parent_out != nullptr) {
        *parent_out = parent;
    }
    if (parent == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get parent of component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    const int class_id = ClassOf(parent);
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get class of parent: %s", kName,
                      _ui_msg_component_path(parent));
        return -1;
    }
    return class_id == UI_CLASS_DIALOG || class_id == UI_CLASS_LAYOUT || class_id == UI_CLASS_SCROLLED_LAYOUT
               ? 1
               : 0;
}
