// The redraw list and the common ancestor of two components.
#include "ui/kernel/redraw_list.h"

#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/base/window_services.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

struct Suspended {
    int depth;
    DBHandle component;
    bool operator<(const Suspended& other) const {
        return std::tie(depth, component) < std::tie(other.depth, other.component);
    }
};

std::vector<Suspended>& List() {
    static std::vector<Suspended>* list = new std::vector<Suspended>;
    return *list;
}

bool InPopup(DBHandle component) {
    return _ui_krn_get_class_id(component) == UI_CLASS_MENU_PANE &&
           _ui_krn_has_attr(component, uiattr::k_PopupAncestor) == 1 &&
           _ui_attr_retrieve_int(component, uiattr::k_PopupAncestor) != 0;
}

int Depth(DBHandle component) {
    int depth = 0;
    for (DBHandle at = component;;) {
        const int class_id = _ui_krn_get_class_id(at);
        if (class_id == UI_CLASS_DESKTOP || class_id == UI_CLASS_DIALOG) {
            return depth;
        }
        if (InPopup(at)) {
            return depth + 1;
        }
        const DBHandle parent = _ui_krn_logical_parent(at);
        if (parent == at || parent == DB_NULL_HANDLE) {
            return depth;
        }
        ++depth;
        at = parent;
    }
}

void Insert(DBHandle component) {
    std::vector<Suspended>& list = List();
    const Suspended entry{Depth(component), component};
    const auto at = std::lower_bound(list.begin(), list.end(), entry);
    if (at == list.end() || at->component != component) {
        list.insert(at, entry);
    }
}

void Release() {
    std::vector<Suspended>().swap(List());
}

} // namespace

DBHandle _ui_krn_common_ancestor(DBHandle a, DBHandle b) {
    std::vector<DBHandle> visited;
    const auto seen = [&visited](DBHandle key) {
        const auto at = std::lower_bound(visited.begin(), visited.end(), key);
        if (at != visited.end() && *at == key) {
            return true;
        }
        visited.insert(at, key);
        return false;
    };
    DBHandle x = a;
    DBHandle y = b;
    bool x_moved = true;
    bool y_moved = true;
    while (x_moved || y_moved) {
        if (x_moved && seen(x)) {
            return x;
        }
        if (y_moved && seen(y)) {
            return y;
        }
        const DBHandle next_x = _ui_krn_logical_parent(x);
        const DBHandle next_y = _ui_krn_logical_parent(y);
        if (next_x == DB_NULL_HANDLE || next_y == DB_NULL_HANDLE) {
            return DB_NULL_HANDLE;
        }
        x_moved = next_x != x;
        y_moved = next_y != y;
        x = next_x;
        y = next_y;
    }
    return DB_NULL_HANDLE;
}

int _ui_redraw_list_suspend(DBHandle component) {
    Insert(component);
    if (_ui_krn_get_class_id(component) == UI_CLASS_MENU_PANE) {
        return 0;
    }
    std::vector<Suspended>& list = List();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Suspended& entry) { return !db_key_is_valid(entry.component); }),
               list.end());
    const DBHandle device = _ui_krn_get_real_device(component);
    std::vector<DBHandle> ancestors;
    for (const Suspended& entry : list) {
        if (entry.component == component || _ui_krn_get_real_device(entry.component) != device) {
            continue;
        }
        const DBHandle ancestor = _ui_krn_common_ancestor(component, entry.component);
        if (ancestor != DB_NULL_HANDLE && _ui_krn_has_attr(ancestor, uiattr::k_Redraw) == 1 &&
            _ui_attr_retrieve_int(ancestor, uiattr::k_Redraw) != 0) {
            ancestors.push_back(ancestor);
        }
    }
    for (const DBHandle ancestor : ancestors) {
        _ui_attr_modify(ancestor, uiattr::k_Redraw, 0, 0);
        Insert(ancestor);
    }
    return 0;
}

int _ui_redraw_list_remove(DBHandle component) {
    static const char* const kName = "_ui_redraw_list_remove";
    std::vector<Suspended>& list = List();
    if (list.empty()) {
        return -1;
    }
    const Suspended key{Depth(component), component};
    const auto at = std::lower_bound(list.begin(), list.end(), key);
    if (at == list.end() || at->depth != key.depth) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: component '%s' is not on redraw list", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    if (at->component != component) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to find correct component '%s'", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    list.erase(at);
    if (list.empty()) {
        Release();
    }
    return 0;
}

int _ui_redraw_list_enable(DBHandle device) {
    static const char* const kName = "_ui_redraw_list_enable";
    int result = 0;
    std::vector<Suspended>& list = List();
    DBHandle previous = DB_NULL_HANDLE;
    for (size_t i = 0; i < list.size();) {
        const DBHandle component = list[i].component;
        if (component == previous) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s: looping on component '%s'\n", kName,
                         _ui_msg_component_path(component));
            list.erase(list.begin() + long(i));
            continue;
        }
        previous = component;
        if (!db_key_is_valid(component)) {
            list.erase(list.begin() + long(i));
            continue;
        }
        if (device != DB_NULL_HANDLE && _ui_krn_get_real_device(component) != device) {
            ++i;
            continue;
        }
        // The class's modify takes the component off the list.
        if (_ui_krn_class_modify(component, uiattr::k_Redraw, 1, 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: failed to enable redraw of component '%s'", kName,
                          _ui_msg_component_path(component));
            result = -1;
        }
        if (i < list.size() && list[i].component == component) {
            ++i;
        }
    }
    if (list.empty()) {
        Release();
    }
    return result;
}

void _ui_redraw_list_flush_all() {
    _ui_redraw_list_enable(DB_NULL_HANDLE);
    Release();
}

int _ui_redraw_pending() {
    return List().empty() ? 0 : 1;
}

namespace {

void (*output_flush)() = nullptr;

} // namespace

void _ui_krn_set_output_flush(void (*flush)()) {
    output_flush = flush;
}

void _ui_krn_flush_output() {
    if (output_flush != nullptr) {
        output_flush();
    }
}

void _ui_flush_redraw_list() {
    if (_ui_trail_playback_active() == 0 || _ui_trail_tutorial_mode() != 0) {
        _ui_sysdep_flush_redraw();
        return;
    }
    // A trail that plays outside tutorial mode repaints at its own pace: the view layer paints what it
    // holds back once no suspended component waits here any more.
    const ui_view_services& views = _ui_view_services();
    if (views.process_pending_repaints != nullptr && List().empty()) {
        views.process_pending_repaints();
    }
}
