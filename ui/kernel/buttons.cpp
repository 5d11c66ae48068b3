/*
 * Turns <CR>, the middle button and the right button into a default button press or a popup menu.
 * The <CR> and middle-button handlers first ask whether the component's class uses the input
 * itself, and otherwise both go through _ui_krn_press_default_button, which runs the action on the
 * component's device. The right-button handler settles which component and which menu are meant,
 * then leaves the popup to _ui_krn_popup_menu. The one state kept between calls is a pending menu
 * name, set ahead of a right-button press and cleared once that name leads to a menu. Availability
 * decides whether a component may show a menu, but for the default button it leads to a report
 * alone.
 */
#include "ui/kernel/buttons.h"

#include "coretools/run_mode.h"
#include "ui/events/button_switches.h"
#include "ui/events/desktop_services.h"
#include "ui/events/help_bubble.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <cstring>
#include <string>

namespace {

// Each number selects an operation and fixes its arguments: an int to fill, a component with a
// handle to fill, the menu, and none for the last two.
constexpr int kShowsMenuOp = 2172;
constexpr int kMenuComponentOp = 2193;
constexpr int kMenuPopupNoticeOp = 2198;
constexpr int kMenuPopupActionOp = 2350;
constexpr int kMenuCloseOp = 2025;
// Under this run mode the default button's action is queued like any other instead of run at once.
constexpr int32_t kQueuedDefaultButtonMode = 6784;

// Main thread only, as all pointer handling is.
std::string& PopupMenuName() {
    // The string is never destroyed, so it stays usable while other statics are torn down at exit.
    static std::string* name = new std::string;
    return *name;
}

// Set and unset, as 0 or 1; an attribute the component does not hold counts as `absent`.
bool Flag(DBHandle component, int attribute, bool absent) {
    return _ui_krn_has_attr(component, attribute) == 1 ? _ui_attr_retrieve_int(component, attribute) != 0
                                                       : absent;
}

// Null covers an attribute that is not held; callers test for an empty string as well, since both
// mean that nothing is named.
const char* Text(DBHandle component, int attribute) {
    return _ui_krn_has_attr(component, attribute) == 1
               ? static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute))
               : nullptr;
}

// A handle can outlast its key, so being non-null is not enough before reading attributes or
// climbing to a parent.
bool Live(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) != 0;
}

// The named popup menu of the component or of its nearest ancestor that names one.
DBHandle PopupMenuOf(DBHandle component) {
    // A component's own name is tried before its InheritPopupMenu flag, so that flag blocks just
    // the climb to the parent. The climb also ends at the device.
    for (DBHandle at = component; Live(at); at = db_parent_key(at)) {
        const char* name = Text(at, uiattr::kPopupMenu);
        if (name != nullptr && *name != 0) {
            // The lookup starts from the original component even when an ancestor supplied the
            // name. Its result is final: a name that finds no menu does not send the walk further
            // up.
            return _ui_krn_find_menu(component, name);
        }
        if (!Flag(at, uiattr::kInheritPopupMenu, true) || _ui_krn_get_device_value(at) == at) {
            break;
        }
    }
    return DB_NULL_HANDLE;
}

} // namespace

DBHandle _ui_krn_find_default_button(DBHandle component) {
    static const char* const kName = "_ui_krn_find_default_button";
    // An application-modal dialog on top takes <CR> from every dialog, so its button answers.
    const DBHandle dialog = _ui_krn_default_button_dialog(component);
    if (dialog == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    // This asks for the component's own device, which may differ from the dialog chosen above;
    // without one there is no answer, even if a modal dialog was found.
    if (_ui_krn_get_device_value(component) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get device of component <%s>", kName,
                      _ui_msg_component_path(component));
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_has_attr(dialog, uiattr::kDefaultButton) != 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get default button for dialog <%s>", kName,
                      _ui_msg_component_path(dialog));
        return DB_NULL_HANDLE;
    }
    const char* name = Text(dialog, uiattr::kDefaultButton);
    // An empty name is the normal state of a dialog without a default button, so it is not
    // reported as an error, unlike a missing attribute or a name that finds no component.
    if (name == nullptr || *name == 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle button = _ui_krn_find_instance(dialog, name);
    if (button == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to find component for button <%s> in dialog <%s>", kName,
                      name, _ui_msg_component_path(dialog));
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_is_active(button) != 1 || !Flag(button, uiattr::kSensitive, true)) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - ignoring default button press in dialog <%s>", kName,
                     _ui_msg_component_path(dialog));
    }
    return button;
}

// Open menus are dismissed before the action starts. The result starts at -1, so a component
// without a device takes the same error path as a failed action.
int _ui_krn_press_default_button(DBHandle component) {
    _ui_krn_dismiss_active_menus(component);
    const DBHandle device = _ui_krn_get_device_value(component);
    int pressed = -1;
    if (device != DB_NULL_HANDLE) {
        pressed =
            run_mode_is_active(kQueuedDefaultButtonMode) != 0
                ? _ui_krn_callback(device, UI_DEFAULT_BUTTON_ACTION)
                : _ui_krn_process_act_prepost(device, UI_DEFAULT_BUTTON_ACTION, 0, 1, 0,
                                              _ui_krn_get_trail_flag(device, UI_DEFAULT_BUTTON_ACTION));
    }
    if (pressed == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to press default button over component <%s>",
                      "_ui_krn_press_default_button", _ui_msg_component_path(component));
        return -1;
    }
    // Whatever the action returned other than -1, 0 included, is answered as 1, which lets callers
    // tell a press from the 0 they use for input left alone.
    return 1;
}

int _ui_krn_process_CR(DBHandle component) {
    static const char* const kName = "_ui_krn_process_CR";
    const DBHandle real = _ui_krn_get_real_component(component);
    const int class_id = _ui_krn_get_class_id(real);
    // The sign is tested before the mask, because masking would turn an error into what looks like
    // a class.
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting type of component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    const int id = class_id & UI_CLASS_ID_MASK;
    // Editable counts as off when a text area does not hold it, so <CR> in a read-only text area
    // presses the default button.
    const bool takes_cr = (id == UI_CLASS_TEXT_AREA && Flag(real, uiattr::kEditable, false)) ||
                          id == UI_CLASS_BROWSER_WINDOW || id == UI_CLASS_INPUT_PANEL ||
                          id == UI_CLASS_LIST || id == UI_CLASS_OPTION_MENU || id == UI_CLASS_TREE;
    if (takes_cr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Component <%s> responds to <CR> - Not pressing DefaultButton",
                     kName, _ui_msg_component_path(real));
        return 0;
    }
    // A <CR> typed into a keyboard macro belongs to the macro.
    if (_ui_krn_key_macro_input() != 0) {
        return 0;
    }
    return _ui_krn_press_default_button(real);
}

// Answers 0 when nothing was pressed, 1 after a press and -1 when the press failed.
int _ui_krn_process_button2(DBHandle component) {
    if (_ui_button2_enabled_get() == 0 || !Live(component)) {
        return 0;
    }
    const DBHandle real = _ui_krn_get_real_component(component);
    const int id = _ui_krn_get_class_id(real) & UI_CLASS_ID_MASK;
    // Sensitive and Editable count as set when absent, the opposite of Editable in the <CR>
    // handling. A text area with Editable 0 does not respond, so the default button is pressed
    // over it.
    const bool sensitive = Flag(real, uiattr::kSensitive, true);
    bool responds = false;
    switch (id) {
    // Neither kind of button takes the middle button for itself; a press over one goes to the
    // dialog's default button.
    case UI_CLASS_CASCADE_BUTTON:
    case UI_CLASS_PUSH_BUTTON:
        break;
    case UI_CLASS_INPUT_PANEL:
    case UI_CLASS_OPTION_MENU:
    case UI_CLASS_TEXT_AREA:
        responds = sensitive && Flag(real, uiattr::kEditable, true);
        break;
    case UI_CLASS_SPIN_BOX:
        responds = sensitive;
        break;
    default:
        // Other classes let the press through unless they hold DefaultButtonAction with the value
        // 0.
        if (!Flag(real, uiattr::kDefaultButtonAction, true)) {
            return 0;
        }
        break;
    }
    if (responds) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Component <%s> responds to MB2 - Not pressing DefaultBtn",
                     "_ui_krn_process_button2", _ui_msg_component_path(real));
        return 0;
    }
    const int pressed = _ui_krn_press_default_button(real);
    if (pressed == -1) {
        _ui_sound_beep(0);
    }
    return pressed;
}

void _ui_set_popup_menu_name(const char* name) {
    // The empty string means that no name is pending, so null and "" have the same effect.
    PopupMenuName() = name != nullptr ? name : "";
}

int _ui_krn_process_button3(DBHandle component, DBHandle menu) {
    if (_ui_button3_enabled_get() == 0 || !Live(component)) {
        return 0;
    }
    DBHandle over = component;
    // A pending name outranks the menu passed in. If this component's dialog has no such menu, the
    // name stays for a later press and the given menu is used.
    if (!PopupMenuName().empty()) {
        // Only a pane of the component's own dialog: the name may come from a document.
        const DBHandle named = _ui_krn_find_menu(component, PopupMenuName().c_str());
        if (named != DB_NULL_HANDLE) {
            menu = named;
            PopupMenuName().clear();
        }
    }
    // With a menu already settled, the component is used as it stands; the questions below are
    // asked when the menu has yet to be found from the component.
    if (menu == DB_NULL_HANDLE) {
        // Starting at 1 means that a component which does not answer the operation still gets its
        // menu; it takes both a result of 0 and a cleared value to refuse.
        int shows = 1;
        if (_ui_krn_do_operation_v(component, kShowsMenuOp, &shows) == 0 && shows == 0) {
            return 0;
        }
        // A shadow stands in for another component, so the menu is looked up on its associate
        // while that one is alive.
        if ((_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_SHADOW) {
            const DBHandle associate =
                DBHandle(uint32_t(_ui_attr_retrieve_int(component, uiattr::k_Associate)));
            if (Live(associate)) {
                over = associate;
            }
        }
        // The parent tells which of its parts the menu is for.
        const DBHandle parent = _ui_krn_logical_parent(over);
        // A device has no enclosing part to ask about, and a component that is its own logical
        // parent would be asking itself.
        if (_ui_krn_get_device_value(over) != over && Live(parent) && parent != over) {
            DBHandle part = DB_NULL_HANDLE;
            if (_ui_krn_class_do_operation(parent, kMenuComponentOp, over, &part) == 0 && Live(part)) {
                over = part;
            }
        }
    }
    if (_ui_krn_popup_menu(over, menu, nullptr) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error popping up menu for component <%s>",
                      "_ui_krn_process_button3", _ui_msg_component_path(over));
        return -1;
    }
    return 0;
}

int _ui_krn_popup_menu(DBHandle component, DBHandle menu, DBHandle* shown) {
    static const char* const kName = "_ui_krn_popup_menu";
    // Cleared first, so that the returns below that show nothing leave the caller with a null
    // handle.
    if (shown != nullptr) {
        *shown = DB_NULL_HANDLE;
    }
    // A live SubCompCopy takes precedence over the real component; from here on the checks, the
    // notice and the activating name all use this target.
    const DBHandle copy = DBHandle(uint32_t(_ui_attr_retrieve_int(component, uiattr::k_SubCompCopy)));
    const DBHandle target = Live(copy) ? copy : _ui_krn_get_real_component(component);
    if (_ui_krn_is_active(target) != 1 && !Flag(target, uiattr::kPopupWhenInsen, false)) {
        return 0;
    }
    const DBHandle popup = menu != DB_NULL_HANDLE ? menu : PopupMenuOf(target);
    if (popup == DB_NULL_HANDLE) {
        return 0;
    }
    // A menu that is up as part of a menu bar or cascade stays with it; any other managed menu is in
    // use elsewhere and is left alone.
    const DBHandle parent = _ui_krn_logical_parent(popup);
    const int parent_class = _ui_krn_get_class_id(parent) & UI_CLASS_ID_MASK;
    if (_ui_krn_is_managed(popup) == 1 && parent != popup && parent_class != UI_CLASS_MENU_BAR &&
        parent_class != UI_CLASS_CASCADE_BUTTON) {
        return 0;
    }
    // The menu takes over the target's ModalOverride before it is shown.
    if (_ui_attr_modify(popup, uiattr::kModalOverride, _ui_attr_retrieve_int(target, uiattr::kModalOverride),
                        0) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Error setting modal override for popup menu <%s>",
                      _ui_msg_component_path(popup));
        return -1;
    }
    // The target hears of the menu before it appears, and a result other than 0 stops the popup.
    if (_ui_krn_do_operation_v(target, kMenuPopupNoticeOp, popup) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Error informing component <%s> of menu popup",
                      _ui_msg_component_path(target));
        return -1;
    }
    const char* name = db_key_name(target);
    // The menu records its activating component by key name, with an empty string for a key that
    // has none.
    if (_ui_attr_modify(popup, uiattr::k_MenuActivateComp, intptr_t(name != nullptr ? name : ""), 0) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Error setting activating component for popup menu <%s>",
                      _ui_msg_component_path(popup));
        return -1;
    }
    if (_ui_krn_do_operation_v(popup, kMenuPopupActionOp) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error popping up Menu: %s", kName,
                      _ui_msg_component_path(popup));
        return -1;
    }
    // Popping up can run code that destroys the target. The menu is then closed again, and the
    // call still answers 0 with *shown left null.
    if (!Live(target)) {
        _ui_krn_do_operation_v(popup, kMenuCloseOp);
        return 0;
    }
    // The menu ends any hover over the component.
    _ui_help_bubble_event(target, 4);
    if (shown != nullptr) {
        *shown = popup;
    }
    return 0;
}

// The null menu makes the search for a PopupMenu name run from the component upwards.
int _ui_krn_popup_menu_default(DBHandle component, DBHandle* shown) {
    return _ui_krn_popup_menu(component, DB_NULL_HANDLE, shown);
}

int _ui_krn_popup_menu_over(DBHandle component, DBHandle menu) {
    return _ui_krn_popup_menu(component, menu, nullptr);
}
