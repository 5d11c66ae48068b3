// Point help's end of a pick and the stack of menus it opened.
#include "ui/builtin/point_help.h"
#include "ui/builtin/trail_step.h"
#include "ui/builtin/spy_window.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include "ui/events/button_switches.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns the release of a mouse button over the help shadow into a menu opening, a call for help or
// a cancelled chain. Ending the shadow's move gives end_pick the names under the pointer; it then
// opens a menu and queues another pick, or closes the open menus and may call the help function.
// The stack of open menus outlives a single pick, so a chain can go down through submenus and
// later picks can close them innermost first.
constexpr const char* kShadow = "tb_context_help_shadow";
enum : int {
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuCloseOp = 2025,
    kEndMoveOp = 2080,
    kGetItemFromPositionOp = 2101,
    kItemRetrieveOp = 2203,
};

enum class Kind { menu_bar, cascade_button, menu_pane };

// Close acts on component; CloseAbove compares pane, the menu that component opened. A popup has
// the same handle in both. The pane is null for a cascade button whose menu was not found.
struct OpenMenu {
    DBHandle component;
    DBHandle pane;
    Kind kind;
};

std::vector<OpenMenu>& stack() {
    static std::vector<OpenMenu> menus;
    return menus;
}

// Handles stay on the stack between picks, and the application may destroy their components
// meanwhile, so Close checks each one before touching it.
bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) == 1;
}

// Copies the values into strings of its own. A component without the attribute gives an empty
// list, which TabPageAt takes as the sign to try the other attribute; a null entry becomes an
// empty string.
std::vector<std::string> Strings(DBHandle component, int attribute) {
    std::vector<std::string> out;
    if (_ui_krn_has_attr(component, attribute) != 1) {
        return out;
    }
    char** values = nullptr;
    const int count = _ui_attr_retrieve(component, attribute, &values);
    for (int i = 0; i < count && values != nullptr; ++i) {
        out.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    return out;
}

void Close(const OpenMenu& entry) {
    if (!Live(entry.component)) {
        return;
    }
    switch (entry.kind) {
    case Kind::menu_bar:
        // Selecting zero names undoes the one-name selection with which end_pick opened the bar's
        // menu.
        _ui_krn_class_modify(entry.component, uiattr::k_SelectedNames, 0, nullptr, 0);
        break;
    case Kind::menu_pane:
        _ui_krn_do_operation_v(entry.component, kMenuCloseOp);
        break;
    case Kind::cascade_button:
        // The same operation as in OpenCascade, with 0 instead of 1 as its first argument.
        _ui_krn_do_operation_v(entry.component, kMenuItemSelectOp, 0, nullptr, -1, -1, 0);
        break;
    }
}

void CloseAll() {
    std::vector<OpenMenu>& menus = stack();
    while (!menus.empty()) {
        const OpenMenu top = menus.back();
        // Popped before it is closed, so whatever the close sets off finds a stack that no longer
        // lists this entry.
        menus.pop_back();
        Close(top);
    }
}

// Closes the submenus opened below the menu the button lies in.
void CloseAbove(DBHandle own_menu) {
    // With menus A, B and C opened one below the other, a pick on a button in A closes C, then B,
    // and stops at A. If no entry has own_menu as its pane, the whole stack is emptied.
    std::vector<OpenMenu>& menus = stack();
    while (!menus.empty() && menus.back().pane != own_menu) {
        const OpenMenu top = menus.back();
        menus.pop_back();
        Close(top);
    }
}

// While a pick opens menus they may not take the pointer (the permission is off): the next pick's
// shadow holds it, and a menu that lost it would close.
struct MenusTakeNoPointer : ui_popup_autoclose_scope {
    MenusTakeNoPointer() : ui_popup_autoclose_scope(0) {}
};

void OpenCascade(DBHandle button) {
    // A named object, so the scope lasts until the function returns and covers both operations; an
    // unnamed temporary would end on this line.
    const MenusTakeNoPointer no_grab;
    _ui_krn_do_operation_v(button, kMenuItemSelectOp, 1, nullptr, 0, 0, 0);
    _ui_krn_do_operation_v(button, kMenuItemActivateOp, 1);
    const char* menu = _ui_krn_cascade_menu_name(button);
    const DBHandle pane = menu != nullptr && *menu != 0 ? _ui_krn_find_menu(button, menu) : DB_NULL_HANDLE;
    // Pushed even when no pane was found, because the button has been selected and Close must
    // still deselect it.
    stack().push_back({button, pane, Kind::cascade_button});
}

// The name of the decorated Tab's page whose label holds the point, else the Tab's own. A Tab that
// names its visible pages is walked through those.
std::string TabPageAt(DBHandle tab, const std::string& tab_name, int x, int y) {
    std::vector<std::string> names = Strings(tab, uiattr::kVisibleNames);
    if (names.empty()) {
        names = Strings(tab, uiattr::kNames);
    }
    for (const std::string& page : names) {
        ui_krn_rect rect{};
        if (_ui_krn_do_operation_v(tab, kItemRetrieveOp, page.c_str(), uiattr::k_Rectangle, &rect, 0) == -1) {
            continue;
        }
        // Right and bottom edges are exclusive: a label at x 10 with width 50 holds 10 to 59, so a
        // neighbour starting at 60 never shares a point with it.
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height) {
            return page;
        }
    }
    return tab_name;
}

int ShadowEndMove(const char* device, char** dialog, char** component, int32_t* rectangle, int32_t* point) {
    return ui_do_operation(device, kShadow, kEndMoveOp, dialog, component, rectangle, point);
}

point_help::end_move_fn& EndMove() {
    static point_help::end_move_fn reader = ShadowEndMove;
    return reader;
}

// The next pick of a chain starts once the work the ended pick left queued has run: ending its
// move gives the dialog its focus back, which would otherwise take the focus from the new shadow
// and so end the new pick at once.
struct NextPick {
    ui_point_help_pick pick;
    // The device name is held as a string because the pointer inside the copied pick may not last
    // until the callback runs; StartNextPick uses this copy only.
    std::string device;
};

int StartNextPick(void* data, void*) {
    // Takes over the object Restart allocated and frees it on return, after the new pick has been
    // started from its values.
    const std::unique_ptr<NextPick> next(static_cast<NextPick*>(data));
    ui_begin_point_help(next->device.c_str(), next->pick.help, next->pick.data1, next->pick.data2);
    return 0;
}

int Restart(const ui_point_help_pick& pick, const std::string& device) {
    _main_thread_add_callback(StartNextPick, new NextPick{pick, device}, nullptr);
    return 0;
}

} // namespace

namespace point_help {

void set_end_move(end_move_fn reader) {
    EndMove() = reader != nullptr ? reader : ShadowEndMove;
}

int open_menu_count() {
    return int(stack().size());
}

int end_pick(const ui_point_help_pick* pick, void* button2_was_on, void* button3_was_on) {
    // The two pointers serve as flags: non-null means the button is to be enabled again, and what
    // they point to is not read.
    if (button2_was_on != nullptr) {
        _ui_button2_enabled_set(1);
    }
    if (button3_was_on != nullptr) {
        _ui_button3_enabled_set(1);
    }
    // The saved pick is overwritten by a restart: keep what this one needs.
    const ui_point_help_pick saved = *pick;
    const std::string device = pick->device != nullptr ? pick->device : "";
    int action = -1;
    _ui_krn_current_action(nullptr, nullptr, nullptr, nullptr, nullptr, &action);
    char* dialog_name = nullptr;
    char* component_name = nullptr;
    int32_t rectangle[4] = {};
    int32_t point[2] = {};
    // After a removed grab the move is not ended here, so both names stay empty, no component is
    // looked up and the chain is closed below.
    if (action != UI_GRAB_REMOVED_ACTION) {
        EndMove()(device.c_str(), &dialog_name, &component_name, rectangle, point);
    }
    const std::string dialog = dialog_name != nullptr ? dialog_name : "";
    std::string name = component_name != nullptr ? component_name : "";
    freemem(dialog_name);
    freemem(component_name);
    // Deleted only after EndMove has used the shadow, and before any of the returns below, so no
    // outcome leaves it behind.
    ui_do_operation(device.c_str(), device.c_str(), UI_DELETE_COMPONENT_OP, kShadow);

    const DBHandle picked =
        dialog.empty() || name.empty() ? DB_NULL_HANDLE : _ui_mgr_find_component(dialog.c_str(), name.c_str());
    // The middle button cancels the whole chain, and so does a release over nothing that can be
    // found.
    if (action == UI_MBUTTON_DISARM_ACTION || !Live(picked)) {
        CloseAll();
        return 0;
    }
    const int class_id = _ui_krn_get_class_id(picked);
    DBHandle own_menu = DB_NULL_HANDLE;
    const bool in_menu = _ui_krn_in_menu(picked, &own_menu) == 1;
    // Tested before CloseAll, since the menus that lead to this button must stay open for its
    // submenu to hang from.
    if (class_id == UI_CLASS_CASCADE_BUTTON && in_menu) {
        CloseAbove(own_menu);
        OpenCascade(picked);
        return Restart(saved, device);
    }
    CloseAll();
    if (class_id == UI_CLASS_MENU_BAR) {
        const ui_krn_point at{point[0], point[1]};
        char* item = nullptr;
        _ui_krn_do_operation_v(picked, kGetItemFromPositionOp, &at, &item);
        // No entry at that point: a beep, no menu, yet a new pick still starts, so the user can
        // aim again.
        if (item == nullptr) {
            ui_beep();
        } else {
            const char* list[] = {item};
            const MenusTakeNoPointer no_grab;
            _ui_krn_class_modify(picked, uiattr::k_SelectedNames, 1, list, 0);
            stack().push_back({picked, _ui_krn_find_menu(picked, item), Kind::menu_bar});
            freemem(item);
        }
        return Restart(saved, device);
    }
    if (class_id == UI_CLASS_CASCADE_BUTTON) {
        OpenCascade(picked);
        return Restart(saved, device);
    }
    // When no popup comes up, control falls through and the right click asks for help like any
    // other.
    if (action == UI_RBUTTON_DISARM_ACTION && !in_menu) {
        DBHandle shown = DB_NULL_HANDLE;
        const MenusTakeNoPointer no_grab;
        if (_ui_krn_popup_menu_default(picked, &shown) == 0 && Live(shown)) {
            stack().push_back({shown, shown, Kind::menu_pane});
            return Restart(saved, device);
        }
    }
    if (class_id == UI_CLASS_TAB && _ui_attr_retrieve_int(picked, uiattr::kDecorated) != 0) {
        name = TabPageAt(picked, name, point[0], point[1]);
    }
    // Without a help function the pick still did its work of closing the menus.
    if (saved.help == nullptr) {
        return 0;
    }
    // Kept as an action function, it was given as a point-help function: through the generic type.
    const auto help = reinterpret_cast<ui_point_help_fn>(reinterpret_cast<void (*)()>(saved.help));
    return help(dialog.c_str(), name.c_str(), saved.data1, saved.data2);
}

} // namespace point_help

extern "C" void ui_builtin_install(void) {
    // Static, so the table handed over by address is still there after this function returns.
    static const ui_builtin_hooks hooks{point_help::end_pick, trail_step::hook, _dui_spy_open_window};
    _ui_set_builtin_hooks(&hooks);
}
