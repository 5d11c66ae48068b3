// Attribute changes on a dialog: which changes are allowed in which state, what is prepared before a
// value is stored, and the side effects after it; and the attributes that are computed when asked.
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_frame.h"
#include "ui/containers/dialog_placement.h"
#include "ui/containers/dialog_sizing.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/desktop_services.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"

#include "coretools/ctwcfun/ct_wcs.h"
#include "platform/win/user.h"

#include <cstring>
#include <string>

namespace {

// The native layer is asked for a frame's decoration it has not measured yet.
constexpr int kDecorationQueryOp = 2451;

// Kernel actions run on the dialog when it gains or loses the window focus.
constexpr int kFocusedNotice = UI_FIRST_USER_ACTION;
constexpr int kUnfocusedNotice = UI_FIRST_USER_ACTION + 1;

// The fallback keeps each %s in the messages below supplied with a string when the kernel knows no
// name for the attribute.
const char* AttrName(DBHandle dialog, int attribute) {
    const char* name = _ui_krn_attr_name(dialog, attribute);
    return name != nullptr ? name : "?";
}

// Only a result of exactly 1 counts as managed; any other return is taken as not managed.
bool Managed(DBHandle dialog) {
    return _ui_krn_is_managed(dialog) == 1;
}

// The attributes that shape the first layout: fixed once the dialog is managed.
bool FixedOnceManaged(int attribute) {
    // dialog_validate asks this together with Managed, so the same attributes pass this test
    // freely until the dialog is managed.
    switch (attribute) {
    case uiattr::kRows:
    case uiattr::kColumns:
    case uiattr::k_Width:
    case uiattr::k_Height:
    case uiattr::kSystemTitleBar:
    case uiattr::kSystemFrame:
    case uiattr::kMinColumns:
    case uiattr::kMinRows:
    case uiattr::kButtonAlignment:
    case uiattr::kSizeToFit:
    case uiattr::kLabelAlignment:
    case uiattr::kSizeBox:
    case uiattr::kTruncateLabel:
    case uiattr::kDropShadow:
        return true;
    default:
        return false;
    }
}

// Refused by dialog_validate in every state, managed or not. The four decoration dimensions are
// meant to be read: dialog_inquire computes its answer for them.
bool NeverModified(int attribute) {
    switch (attribute) {
    case uiattr::k_Virtual:
    case uiattr::k_TopDecorDim:
    case uiattr::k_BottomDecorDim:
    case uiattr::k_LeftDecorDim:
    case uiattr::k_RightDecorDim:
    case uiattr::k_SizingType:
        return true;
    default:
        return false;
    }
}

// Refuses a style change that would pull a dialog out from under a running wait. The stored style
// is read only for the messages; the moves between the stacks follow in dialog_post_modify, once
// the new style is stored.
int ValidateDialogStyle(DBHandle dialog, int style) {
    const int stored = dialog::Int(dialog, uiattr::kDialogStyle);
    // Among blocking dialogs only the current one may change its style. With A blocking and B
    // blocking on top of it, a change on A is refused and one on B goes on to the next test.
    if (_ui_dialog_is_blocking(dialog) == 1 && _ui_current_blocking_dialog() != dialog) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s for Dialog: %s from %d to %d whilst blocked",
                      AttrName(dialog, uiattr::kDialogStyle), _ui_dialog_name(dialog), stored, style);
        return -1;
    }
    // While k_InEventloop is set, the new style must still block. Changing from one blocking style
    // to another passes; changing to a style that does not block returns -1.
    if (dialog::Int(dialog, uiattr::k_InEventloop) != 0 && _ui_dialog_style_blocks(style) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s for Dialog: %s from %d to %d whilst running",
                      AttrName(dialog, uiattr::kDialogStyle), _ui_dialog_name(dialog), stored, style);
        return -1;
    }
    return 0;
}

// Checks the name in the order present, contained in the dialog, focusable, and then moves the
// focus itself. On a realized dialog the focus has therefore already been moved when this returns
// 0, before the generic path stores the name.
int ValidateFocus(DBHandle dialog, const char* name) {
    if (name == nullptr || *name == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "Name is NULL modifying %s for Dialog %s",
                      AttrName(dialog, uiattr::kFocus), _ui_dialog_name(dialog));
        return -1;
    }
    const DBHandle target = _ui_krn_find_instance(dialog, name);
    if (target == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog %s does not contain component %s, modifying %s",
                      _ui_dialog_name(dialog), name, AttrName(dialog, uiattr::kFocus));
        return -1;
    }
    if (_ui_krn_is_focusable(target) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Attempt to set focus on a non-focusable component %s, in Dialog %s", name,
                      _ui_dialog_name(dialog));
        return -1;
    }
    // An unrealized dialog has its name checked and nothing more; no focus is moved for it here.
    if (_ui_dialog_is_realized(dialog) == 1) {
        const DBHandle real = _ui_get_focus_component();
        // The dialog holding the focus device with no component focused counts as the focus standing
        // elsewhere in it: a component that gave the focus up stays the recorded one.
        const bool elsewhere_here =
            real != target && (real != DB_NULL_HANDLE ? _ui_krn_get_device_value(real) == dialog
                                                      : _ui_get_focus_device() == dialog);
        // The recorded component alone is not enough. If B is recorded but the real focus stands
        // on A in the same dialog, asking for B must still move it. If B is recorded and the real
        // focus is in another dialog, nothing is done, so the focus is not taken from that dialog.
        if (_ui_device_focus_component(dialog) != target || elsewhere_here) {
            // Set before _ui_update_focus, so the mark is already in place while the focus moves.
            _ui_attr_modify(dialog, uiattr::k_ProgFocusChange, 1, 0);
            _ui_msg_info(UI_MSG_INTERNAL, "Setting focus onto component <%s> in Dialog <%s>\n", name,
                         _ui_dialog_name(dialog));
            _ui_update_focus(target);
        }
    }
    return 0;
}

// The Min/Maximize buttons and ToolStyle exclude each other: the button wins.
void ClearToolStyle(DBHandle dialog, const char* message) {
    // The text goes through "%s", so a percent sign in it would be printed and not read as a
    // format.
    _ui_msg_error(UI_MSG_APPLICATION, "%s", message);
    _ui_attr_modify(dialog, uiattr::kToolStyle, 0, 0);
}

// A window state that its frame button must offer: a true value without the button is refused.
int NeedsButton(DBHandle dialog, intptr_t value, int button, const char* message) {
    // The message is used as the format and must hold exactly one %s, for the dialog's name. A
    // zero value passes without looking at the button, so leaving the maximized or minimized state
    // is not refused here.
    if (value != 0 && dialog::Int(dialog, button) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, message, _ui_dialog_name(dialog));
        return -1;
    }
    return 0;
}

// The dialog named, or its parent when that is a virtual dialog.
DBHandle NamedDialog(const char* name) {
    // May return the null handle, which the caller has to test. Only one step is taken from a
    // virtual dialog to its parent.
    DBHandle found = _ui_krn_global_device_hash_find(name);
    if (found != DB_NULL_HANDLE && _ui_krn_is_virtual_dialog(found) == 1) {
        found = DBHandle(dialog::Int(found, uiattr::k_Parent));
    }
    return found;
}

// Turns the name into a handle and keeps it in k_Associate, while the name itself is stored later
// by the generic path. Both must change together, so every refusal returns before k_Associate is
// touched.
int ValidateAlwaysAbove(DBHandle dialog, const char* name) {
    // An empty name is a valid request: it ends the relation by clearing the handle.
    if (name == nullptr || *name == '\0') {
        _ui_attr_modify(dialog, uiattr::k_Associate, DB_NULL_HANDLE, 0);
        return 0;
    }
    const DBHandle other = NamedDialog(name);
    if (other == DB_NULL_HANDLE || db_key_is_valid(other) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog <%s> does not exist: %s", name, _ui_dialog_name(dialog));
        return -1;
    }
    // Handles are compared after NamedDialog has resolved the name, so naming a virtual dialog
    // whose parent is this dialog also counts as naming itself.
    if (other == dialog) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog <%s> cannot be AlwaysAbove itself", name);
        return -1;
    }
    // Only the bits under UI_CLASS_ID_MASK are compared here, whereas ValidateParentName compares
    // the whole class ids.
    if ((_ui_krn_get_class_id(other) & UI_CLASS_ID_MASK) != UI_CLASS_DIALOG) {
        _ui_msg_error(UI_MSG_APPLICATION, "Referenced component <%s> is not a dialog", name);
        return -1;
    }
    // The pair is compared by name: if B already holds "A" as its AlwaysAbove, setting A to be
    // above B is refused, since the two requests contradict each other.
    const char* back = dialog::Text(other, uiattr::kAlwaysAbove);
    if (back != nullptr && std::strcmp(back, _ui_dialog_name(dialog)) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog <%s> is mutually AlwaysAbove: %s", name,
                      _ui_dialog_name(dialog));
        return -1;
    }
    _ui_attr_modify(dialog, uiattr::k_Associate, other, 0);
    return 0;
}

// Accepts only a realized device of the same class id, and refuses without a message. Unlike
// AlwaysAbove, an empty name is refused and does not clear the parent. The handle goes to
// k_Parent, from which dialog_inquire later derives the name again.
int ValidateParentName(DBHandle dialog, const char* name) {
    const DBHandle parent =
        name != nullptr && *name != '\0' ? _ui_krn_global_device_hash_find(name) : DB_NULL_HANDLE;
    // The null test has to come first: it keeps the class and realized queries from being asked
    // about a null handle.
    if (parent == DB_NULL_HANDLE || _ui_krn_get_class_id(parent) != _ui_krn_get_class_id(dialog) ||
        _ui_dialog_is_realized(parent) != 1) {
        return -1;
    }
    _ui_attr_modify(dialog, uiattr::k_Parent, parent, 0);
    return 0;
}

// A non-empty name must belong to a button inside this dialog. An empty name skips these checks
// and only takes the look from the old default button.
int ValidateDefaultButton(DBHandle dialog, const char* name) {
    if (name != nullptr && *name != '\0') {
        const DBHandle button = _ui_krn_find_instance(dialog, name);
        if (button == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to set invalid default button <%s> in dialog <%s>",
                          name, _ui_dialog_name(dialog));
            return -1;
        }
        if (_ui_dialog_is_button_class(button) != 1) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Attempt to set non-button <%s> as default button in dialog <%s>", name,
                          _ui_dialog_name(dialog));
            return -1;
        }
    }
    // The old default button loses its look before the new name is stored.
    const char* old_name = dialog::Text(dialog, uiattr::kDefaultButton);
    // The handle must be found now, while the old name is still stored; after the next step the
    // attribute no longer leads to the old button.
    const DBHandle old_button =
        old_name != nullptr && *old_name != '\0' ? _ui_krn_find_instance(dialog, old_name) : DB_NULL_HANDLE;
    // The name is replaced before the redraw, so the old button is redrawn when the attribute no
    // longer names it. The new button gets its redraw in dialog_post_modify, after its name is
    // stored.
    _ui_attr_modify(dialog, uiattr::kDefaultButton, intptr_t(""), 0);
    if (old_button != DB_NULL_HANDLE) {
        _ui_krn_do_operation_v(old_button, dialog::kRedrawButtonOp);
    }
    return 0;
}

// The display and the layout again after the dialog was first shown by a change of Mapped.
void DisplayOnMap(DBHandle dialog) {
    // dialog_pre_modify calls this before the generic path stores Mapped, so the attribute is set
    // here first and display_dialog already finds the dialog mapped.
    int size_changed = 0;
    _ui_attr_modify(dialog, uiattr::kMapped, 1, 0);
    display_dialog(dialog, 1, &size_changed);
    if (size_changed == 0) {
        return;
    }
    // Width and height are read after display_dialog, so the layout works with the size the
    // display settled on.
    ui_krn_rect rect{0, 0, dialog::Int(dialog, uiattr::k_Width), dialog::Int(dialog, uiattr::k_Height)};
    DBHandle resized = DB_NULL_HANDLE;
    _ui_dialog_layout(dialog, &rect, 0, &resized);
    if (resized != DB_NULL_HANDLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - child '%s' resized in _ui_adjust_layout", "dialog_pre_modify",
                     _ui_dialog_name(resized));
        // A non-zero k_InChildResize means a child resize is already being handled, and it is not
        // entered a second time. A failure is only reported; the dialog still becomes mapped.
        if (dialog::Int(dialog, uiattr::k_InChildResize) == 0 && dialog_child_resized(dialog) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error resizing dialog <%s> after child resized",
                          "dialog_pre_modify", _ui_dialog_name(dialog));
        }
    }
}

// The null and validity tests come before the attribute is read, so a handle that no longer stands
// for an object is simply not shown.
bool ShownDevice(DBHandle device) {
    return device != DB_NULL_HANDLE && db_key_is_valid(device) != 0 && _ui_krn_is_managed(device) == 1 &&
           dialog::Int(device, uiattr::kMapped) != 0;
}

// A managed dialog about to be shown takes the device of the running action (or its own parent) as
// parent, and hands its own parent on to the devices it parented.
void ParentOnShow(DBHandle dialog) {
    // The device whose action is running is the natural parent for what it opens. When that action
    // runs on this very dialog, its stored parent is tried instead.
    DBHandle candidate = _ui_krn_current_action_device();
    if (candidate == dialog) {
        candidate = DBHandle(uint32_t(dialog::Int(dialog, uiattr::k_Parent)));
    }
    // If the candidate is not shown, is the dialog itself or is the desktop, the default parent is
    // left as it was.
    if (ShownDevice(candidate) && candidate != dialog && candidate != _ui_krn_get_desktop()) {
        // A candidate with a blocking style that is not blocking at the moment is not used: the
        // default parent is then set to the null handle, not left alone.
        if (_ui_dialog_style_blocks(dialog::Int(candidate, uiattr::kDialogStyle)) == 1 &&
            _ui_dialog_is_blocking(candidate) == 0) {
            candidate = DB_NULL_HANDLE;
        }
        _ui_krn_set_default_parent(candidate);
    }
    // A failure is reported but does not stop the showing; the rest of this method still runs with
    // whatever parent is stored.
    if (_ui_krn_parent_device(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to set parent of device: %s", "dialog_modify",
                      _ui_dialog_name(dialog));
    }
    // Read after the parent has been set, so the devices below receive the parent stored now. If
    // this dialog's parent is A and C's parent is this dialog, C ends up with A. Devices that are
    // not managed keep their parent.
    const int32_t own_parent = dialog::Int(dialog, uiattr::k_Parent);
    for (DBHandle device = _ui_krn_next_dialog(DB_NULL_HANDLE); device != DB_NULL_HANDLE;
         device = _ui_krn_next_dialog(device)) {
        if (device != dialog && _ui_krn_is_managed(device) == 1 &&
            DBHandle(uint32_t(dialog::Int(device, uiattr::k_Parent))) == dialog) {
            dialog::Set(device, uiattr::k_Parent, own_parent);
        }
    }
    dialog::Set(dialog, uiattr::k_DisplayFlags, 5);
}

// The native step handed to _ui_genclass_modify. Without a realized window there is nothing native
// to change, so it reports success and the change concerns the stored value alone.
int NativeModify(DBHandle dialog, int attribute) {
    return _ui_dialog_is_realized(dialog) == 1 ? _ui_dialog_sysdep().modify(dialog, attribute) : 0;
}

int Validate(DBHandle dialog, int attribute, intptr_t value, int count) {
    return dialog_validate(dialog, attribute, value, count);
}

int PreModify(DBHandle dialog, int attribute, intptr_t value, int count) {
    return dialog_pre_modify(dialog, attribute, value, count);
}

// Docked, a dialog's own title bar (when the system draws none) gives way to the dock; undocked, a
// shown dialog is displayed in its own window again.
void AfterDocking(DBHandle dialog) {
    // A handle that is set but no longer valid counts as undocked, so the dialog gets its own
    // title bar back in that case too.
    const auto dock = DBHandle(uint32_t(dialog::Int(dialog, dialog::k_DockedParent)));
    const bool docked = dock != DB_NULL_HANDLE && db_key_is_valid(dock) != 0;
    if (dialog::Int(dialog, uiattr::kSystemTitleBar) == 0) {
        const DBHandle bar = _ui_dialog_system_part(dialog, UI_PART_TITLE_BAR);
        // True only when the bar is in the wrong state: visible while docked, or hidden while
        // undocked. Docked with a visible bar gives 1 == 1 and hides it; docked with a hidden bar
        // gives 0 == 1 and changes nothing.
        if (bar != DB_NULL_HANDLE && (dialog::Int(bar, uiattr::kVisible) != 0) == docked) {
            _ui_krn_class_modify(bar, uiattr::kVisible, docked ? 0 : 1, 0);
        }
    }
    // The second half of a pair: dialog_pre_modify notifies the tree with 0 before the new parent
    // is stored, this call with 1 afterwards.
    _ui_krn_dock_notify_tree(dialog, 1, docked ? 1 : 0);
    const int action = docked ? UI_DOCKED_ACTION : UI_UNDOCKED_ACTION;
    if (_ui_krn_action_is_set(dialog, action) == 1) {
        _ui_krn_callback_with_data(dialog, action, 0);
    }
    // A dialog that is not managed or not mapped still gets its notices and callback above, but
    // nothing is drawn for it.
    if (!Managed(dialog) || dialog::Int(dialog, uiattr::kMapped) == 0) {
        return;
    }
    if (!docked) {
        int size_changed = 0;
        display_dialog(dialog, 1, &size_changed);
    } else if (auto* view = static_cast<uiView*>(_ui_dialog_main_view(dialog)); view != nullptr) {
        _ui_view_redraw(view);
    }
}

} // namespace

// Returns 0 to let the change go on and -1 to refuse it. It is more than a test: for Focus,
// AlwaysAbove, k_ParentName and DefaultButton the helpers also change state, so calling it merely
// to ask whether a value would be accepted has effects.
int dialog_validate(DBHandle dialog, int attribute, intptr_t value, int) {
    // Meaningful only for attributes whose value is a string; the cases with numbers use value and
    // must not read through this pointer.
    const char* text = reinterpret_cast<const char*>(value);
    if (FixedOnceManaged(attribute) && Managed(dialog)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s for Dialog: %s once it has been managed",
                      AttrName(dialog, attribute), _ui_dialog_name(dialog));
        return -1;
    }
    if (NeverModified(attribute)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s for Dialog: %s", AttrName(dialog, attribute),
                      _ui_dialog_name(dialog));
        return -1;
    }
    switch (attribute) {
    // Refused for every value and without a message, while k_OverlayPlane below accepts zero
    // alone.
    case uiattr::k_MinOverlayDepth:
        return -1;
    case uiattr::k_OverlayPlane:
        return value != 0 ? -1 : 0;
    case uiattr::kDialogStyle:
        return ValidateDialogStyle(dialog, int(value));
    case uiattr::kFocus:
        return ValidateFocus(dialog, text);
    case uiattr::k_Maximized:
        return NeedsButton(dialog, value, uiattr::kMaximizeButton,
                           "Attempt to maximize a dialog with no maximize button: %s");
    case uiattr::k_Minimized:
        return NeedsButton(dialog, value, uiattr::kMinimizeButton,
                           "Attempt to minimize a dialog with no minimize button: %s");
    case uiattr::kMaximizeButton:
    case uiattr::kMinimizeButton:
        if (dialog::Int(dialog, attribute) != 0 && dialog::Int(dialog, uiattr::kToolStyle) != 0) {
            ClearToolStyle(dialog, "Conflicting attributes: cannot have Min/Maximize button and ToolStyle");
        }
        return 0;
    case uiattr::kToolStyle:
        if (dialog::Int(dialog, uiattr::kToolStyle) != 0 &&
            dialog::Int(dialog, uiattr::kMinimizeButton) != 0) {
            ClearToolStyle(dialog, "Conflicting attributes: cannot have Minimize button and ToolStyle");
        }
        if (dialog::Int(dialog, uiattr::kToolStyle) != 0 &&
            dialog::Int(dialog, uiattr::kMaximizeButton) != 0) {
            ClearToolStyle(dialog, "Conflicting attributes: cannot have Maximize button and ToolStyle");
        }
        return 0;
    case uiattr::kAlwaysAbove:
        return ValidateAlwaysAbove(dialog, text);
    case uiattr::k_ParentName:
        return ValidateParentName(dialog, text);
    case uiattr::kDefaultButton:
        return ValidateDefaultButton(dialog, text);
    default:
        return 0;
    }
}

// Runs while the old value is still stored, which several cases depend on: the old accelerator is
// read from the attribute, and Mapped is compared with its previous state. A non-zero return
// reports failure.
int dialog_pre_modify(DBHandle dialog, int attribute, intptr_t value, int) {
    switch (attribute) {
    case uiattr::kStartLocation: {
        // The remembered position is forgotten where the next showing would find it too.
        const DBHandle resource = _ui_krn_get_resource(dialog);
        // Both the dialog and its resource are reset, where each exists and is valid. With X and Y
        // unset, the Mapped case below takes the DisplayOnMap path at the next showing.
        for (const DBHandle key : {dialog, resource}) {
            if (key != DB_NULL_HANDLE && db_key_is_valid(key) != 0) {
                _ui_attr_modify(key, uiattr::kX_Pos, dialog::kUnsetPosition, 0);
                _ui_attr_modify(key, uiattr::kY_Pos, dialog::kUnsetPosition, 0);
            }
        }
        return 0;
    }
    case uiattr::kMapped:
        // Only the step from hidden to shown on a managed dialog needs preparation. Mapping a
        // dialog that is already mapped, or hiding one, passes straight through.
        if (Managed(dialog) && dialog::Int(dialog, uiattr::kMapped) == 0 && value != 0) {
            // During trail playback both marks are left as they are. Otherwise k_ProgFocusChange
            // becomes 1 only if AutoFocus is exactly 1, and 0 for any other setting.
            if (_ui_trail_playback_active() == 0) {
                _ui_attr_modify(dialog, uiattr::k_ProgFocusChange,
                                dialog::Int(dialog, uiattr::kAutoFocus) == 1, 0);
                _ui_attr_modify(dialog, dialog::k_ProgResize, 1, 0);
            }
            // Both coordinates must be unset for the full display and layout. With X = 100 and Y
            // unset the second branch is taken, which updates a realized window and does nothing
            // for an unrealized one.
            if (dialog::Int(dialog, uiattr::kX_Pos) == dialog::kUnsetPosition &&
                dialog::Int(dialog, uiattr::kY_Pos) == dialog::kUnsetPosition) {
                DisplayOnMap(dialog);
            } else if (_ui_dialog_is_realized(dialog) == 1) {
                _ui_dialog_sysdep().update(dialog, 0);
            }
        }
        return 0;
    case uiattr::kAcceleratorCode:
        // The old key must be released before the new one is stored, since afterwards it could no
        // longer be read from the attribute. Zero means no accelerator. dialog_post_modify
        // registers the new key.
        if (const int32_t key = dialog::Int(dialog, uiattr::kAcceleratorCode); key != 0) {
            _ui_krn_remove_accelerator(dialog, uint32_t(key));
        }
        return 0;
    // The value is a name, but the relation is kept as a handle in k_OwnerID. An empty name stores
    // the null handle and so clears the owner; an unknown name or the dialog itself is refused
    // before k_OwnerID is touched.
    case uiattr::k_Owner: {
        const char* name = reinterpret_cast<const char*>(value);
        DBHandle owner = DB_NULL_HANDLE;
        if (name != nullptr && *name != '\0') {
            owner = _ui_krn_global_device_hash_find(name);
            if (owner == DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_APPLICATION, "Invalid owner device name specified for dialog '%s'",
                              _ui_dialog_name(dialog));
                return -1;
            }
            if (owner == dialog) {
                _ui_msg_error(UI_MSG_APPLICATION, "Attempted to set owner to be self for dialog '%s'",
                              _ui_dialog_name(dialog));
                return -1;
            }
        }
        _ui_attr_modify(dialog, uiattr::k_OwnerID, owner, 0);
        return 0;
    }
    case dialog::k_DockedParent:
        // The tree is told before the parent changes, and its answer is returned as the result of
        // this step, so a non-zero answer is reported as a failure.
        return _ui_krn_dock_notify_tree(dialog, 0, value != intptr_t(DB_NULL_HANDLE) ? 1 : 0);
    default:
        return 0;
    }
}

// Receives no value, because the new one is already stored and is read back from the attribute. It
// returns 0 in every case, so nothing here can turn the change into a failure.
int dialog_post_modify(DBHandle dialog, int attribute) {
    switch (attribute) {
    case uiattr::kDialogStyle:
        if (Managed(dialog)) {
            // The stored style is already the new one, so it cannot tell where the dialog was;
            // _ui_dialog_is_blocking does. The dialog is taken out there first and then entered by
            // its new style. Going from non-blocking to blocking means _ui_dialog_stack_remove
            // followed by _ui_blocking_push.
            if (_ui_dialog_is_blocking(dialog) == 1) {
                _ui_blocking_pop(dialog);
            } else {
                _ui_dialog_stack_remove(dialog);
            }
            if (_ui_dialog_style_blocks(dialog::Int(dialog, uiattr::kDialogStyle)) == 1) {
                _ui_blocking_push(dialog);
            } else {
                _ui_dialog_stack_add(dialog);
            }
        }
        return 0;
    case uiattr::kX_Pos:
    case uiattr::kY_Pos: {
        const int32_t position = dialog::Int(dialog, attribute);
        // The unset marker is not a coordinate and must not reach k_X or k_Y, which then keep
        // their present values.
        if (position != dialog::kUnsetPosition) {
            _ui_attr_modify(dialog, attribute == uiattr::kX_Pos ? uiattr::k_X : uiattr::k_Y, position, 0);
        }
        return 0;
    }
    case uiattr::kDefaultButton: {
        const char* name = dialog::Text(dialog, uiattr::kDefaultButton);
        const DBHandle button =
            name != nullptr && *name != '\0' ? _ui_krn_find_instance(dialog, name) : DB_NULL_HANDLE;
        // Counterpart of the redraw in ValidateDefaultButton: the new button is drawn once its
        // name is stored, so it can be shown as the default.
        if (button != DB_NULL_HANDLE && _ui_dialog_is_button_class(button) == 1) {
            _ui_krn_do_operation_v(button, dialog::kRedrawButtonOp);
        }
        return 0;
    }
    case uiattr::kAcceleratorCode:
        if (const int32_t key = dialog::Int(dialog, uiattr::kAcceleratorCode); key != 0) {
            _ui_krn_set_accelerator(dialog, uint32_t(key));
        }
        return 0;
    case uiattr::kAlwaysOnTop:
        // Switching the attribute on raises a realized dialog at once; switching it off starts no
        // operation here.
        if (dialog::Int(dialog, uiattr::kAlwaysOnTop) != 0 && _ui_dialog_is_realized(dialog) == 1) {
            _ui_krn_do_operation_v(dialog, dialog::kRaiseDialogOp);
        }
        return 0;
    case uiattr::kMapped:
        // Showing gives the dialog its focus back. Hiding clears the pending focus only if this
        // dialog holds the focus device, so hiding some other dialog does not disturb it.
        if (dialog::Int(dialog, uiattr::kMapped) != 0) {
            _ui_restore_device_focus(dialog);
        } else if (_ui_get_focus_device() == dialog) {
            _ui_clear_pending_focus();
        }
        return 0;
    case uiattr::kBackgroundColor:
    case uiattr::kStylePart:
    case uiattr::kStyle:
    case uiattr::kStyleAware:
        if (_ui_dialog_is_realized(dialog) == 1) {
            _ui_dialog_sysdep().refresh_colors(dialog);
        }
        return 0;
    case dialog::k_Focused: {
        // The order matters to listeners: the look is refreshed and the dialog raised first, then
        // the kernel notices run, then the user's activate or deactivate callback, and SELECT
        // comes last.
        const bool focused = dialog::Int(dialog, dialog::k_Focused) != 0;
        // A system frame needs no request here: the window system repaints it in its new state as
        // it tells the window of the activation.
        _ui_dialog_refresh_focus_look(dialog);
        if (focused && Managed(dialog)) {
            _ui_dialog_raise(dialog, 0, 1, nullptr);
        }
        // The kernel's own focus notices (the MenuBar's title look listens) run at once.
        _ui_krn_call_action(dialog, focused ? kFocusedNotice : kUnfocusedNotice);
        const int action = focused ? UI_WINDOW_ACTIVATE_ACTION : UI_WINDOW_DEACTIVATE_ACTION;
        if (_ui_krn_action_is_set(dialog, action) == 1) {
            _ui_krn_callback_with_data(dialog, action, 0);
        }
        if (focused) {
            // A press on the frame owes its SELECT until it ends; any other activation selects now.
            if (dialog::Int(dialog, dialog::k_DelayedSelect) != 0) {
                // Zero marks the SELECT as still owed; the value 1 in the other branches means
                // none is outstanding.
                dialog::Set(dialog, dialog::k_IssuedSelect, 0);
            } else {
                // Marked as issued before the callback runs, so code called from it already finds
                // the SELECT accounted for. The mark is set even when no SELECT action is defined.
                dialog::Set(dialog, dialog::k_IssuedSelect, 1);
                if (_ui_krn_action_is_set(dialog, UI_SELECT_ACTION) == 1) {
                    _ui_krn_callback_with_data(dialog, UI_SELECT_ACTION, 0);
                }
            }
        } else {
            // Losing the focus drops a SELECT that was still waiting: the delay is cancelled, its
            // flag cleared and the SELECT marked as issued, so it does not arrive for a dialog
            // that is no longer active.
            _ui_dialog_cancel_delayed_select(dialog);
            dialog::Set(dialog, dialog::k_DelayedSelect, 0);
            dialog::Set(dialog, dialog::k_IssuedSelect, 1);
        }
        return 0;
    }
    case dialog::k_DockedParent:
        AfterDocking(dialog);
        return 0;
    default:
        return 0;
    }
}

// Entry for a change: it does what must happen around the generic path and hands
// _ui_genclass_modify the four hooks for checking, preparing, following up and the native window.
// Parenting comes before that call and the updates of frame parts, pointer and held resizes after
// it.
int dialog_modify(DBHandle dialog, int attribute, intptr_t value, int count) {
    // Visible is another name for Mapped here; translating it first lets all later tests look for
    // Mapped alone. dialog_inquire does the same for reading.
    if (attribute == uiattr::kVisible) {
        attribute = uiattr::kMapped;
    }
    // What is read before the change is read only for the attributes that need it.
    const int32_t redraw_before = attribute == uiattr::k_Redraw ? dialog::Int(dialog, uiattr::k_Redraw) : 0;
    const bool mapped_before = attribute == uiattr::kMapped && dialog::Int(dialog, uiattr::kMapped) != 0;
    // Truth values are compared, not numbers: storing 2 over 1 is no change of state. The parent
    // is settled here, before the generic path, because dialog_pre_modify may already display the
    // dialog.
    if (attribute == uiattr::kMapped && (value != 0) != (dialog::Int(dialog, uiattr::kMapped) != 0) &&
        Managed(dialog)) {
        if (value != 0) {
            ParentOnShow(dialog);
        } else if (_ui_krn_reset_device_parent(dialog) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to set active, parent of device: %s", "dialog_modify",
                          _ui_dialog_name(dialog));
        }
    }
    // Only 1 and 0 are ever passed on: a value of 2, for example, becomes 0.
    if (attribute == uiattr::kButtonAlignment && value != 1) {
        value = 0;
    }
    int result = 0;
    switch (attribute) {
    case uiattr::k_UserInput:
        // Setting the value it already has is treated as success without running any of the hooks.
        if (value != dialog::Int(dialog, attribute)) {
            result = _ui_genclass_modify(dialog, attribute, value, count, Validate, PreModify,
                                         dialog_post_modify, NativeModify);
        }
        break;
    case uiattr::k_Activated:
        // Nothing is stored under k_Activated: a true value runs the activate operation, and a
        // false one is refused with -1. The state is read back through k_Focused in
        // dialog_inquire.
        result = value != 0 ? _ui_krn_do_operation_v(dialog, dialog::kActivateDialogOp) : -1;
        break;
    case uiattr::kSystemFunction:
        // A component that became or stopped being a frame part: the parts are collected again.
        return _ui_dialog_collect_system_functions(dialog);
    default:
        result = _ui_genclass_modify(dialog, attribute, value, count, Validate, PreModify, dialog_post_modify,
                                     NativeModify);
        break;
    }
    // A refused or failed change ends here, so the frame parts, the pointer and the focus stay as
    // they were.
    if (result != 0) {
        return result;
    }
    // The own frame's parts show the title and whether the dialog is maximized.
    if (attribute == uiattr::kLabel) {
        _ui_dialog_update_system_part(dialog, UI_PART_TITLE, 0);
    } else if (attribute == uiattr::kBitmap || attribute == uiattr::kTitleBarImage) {
        _ui_dialog_update_system_part(dialog, UI_PART_MENU_ICON, 0);
    } else if (attribute == uiattr::k_Maximized || attribute == uiattr::k_FullScreen) {
        _ui_dialog_update_system_part(dialog, UI_PART_MAXIMIZE, 1);
        _ui_dialog_update_system_part(dialog, UI_PART_GROUP_CLOSE + 2, 1);
    }
    // Compares the state read before the change with the one stored now, so a request that did not
    // flip Mapped does nothing here.
    if (attribute == uiattr::kMapped && Managed(dialog) && mapped_before != (dialog::Int(dialog, uiattr::kMapped) != 0)) {
        // While a trail is played back, this step neither restores the focus nor snaps the pointer
        // to the default button.
        if (!mapped_before && _ui_trail_playback_active() == 0) {
            _ui_restore_device_focus(dialog);
            if (_ui_get_snap_to_default_button() != 0) {
                _ui_dialog_snap_pointer(dialog);
            }
        }
        // The pointer over the dialog shown or gone takes the toolkit's cursor again.
        _ui_set_cursor_image(_ui_get_cursor_image_name(), 0);
    }
    // Only the step from 0 to non-zero counts, and only if a child was resized meanwhile. However
    // many children were resized, one dialog_child_resized call makes up for them.
    if (attribute == uiattr::k_Redraw && redraw_before == 0 && dialog::Int(dialog, uiattr::k_Redraw) != 0 &&
        dialog::Int(dialog, dialog::k_HaveChildResized) != 0) {
        // Cleared before the call, so a resize noted during it is not wiped out afterwards. The
        // result of that call becomes the result of the whole change.
        _ui_attr_modify(dialog, dialog::k_HaveChildResized, 0, 0);
        return dialog_child_resized(dialog);
    }
    return 0;
}

namespace {

// A copy (getmem) of the name of the component the attribute holds, an empty one for none.
char* NameCopy(DBHandle dialog, int attribute) {
    // A handle whose object is gone is treated like no handle, so its name is not asked for.
    const auto held = DBHandle(uint32_t(dialog::Int(dialog, attribute)));
    const char* name = held != DB_NULL_HANDLE && db_key_is_valid(held) != 0 ? db_key_name(held) : nullptr;
    return ct_strdup(name != nullptr ? name : "");
}

// The size in per mille of the screen's extent, rounded to nearest.
int32_t PerMille(int32_t size, int screen_metric) {
    // Doubling both sides gives the rounding in integers: 800 of 1920 is (1600000 + 1920) / 3840 =
    // 417, for an exact 416.67. The 64-bit type is needed because size * 2000 leaves the 32-bit
    // range above 1073741. A screen extent of zero gives 0 and avoids the division.
    const int64_t screen = plat::win::GetSystemMetrics(screen_metric);
    return screen > 0 ? int32_t((int64_t(size) * 2000 + screen) / (2 * screen)) : 0;
}

} // namespace

// The attribute decides what value points to: a char* for names, an int32_t for the sizes and
// dimensions computed here. Names are fresh ct_strdup copies that belong to the caller.
int dialog_inquire(DBHandle dialog, int attribute, void* value, int* count) {
    switch (attribute) {
    case uiattr::kFocus: {
        const DBHandle real = _ui_get_focus_component();
        // The live focus wins over the stored name when it is on a focusable component of this
        // dialog. Otherwise the generic inquire below answers with the stored attribute.
        if (real != DB_NULL_HANDLE && db_key_is_valid(real) != 0 &&
            _ui_krn_get_device_value(real) == dialog && _ui_krn_is_focusable(real) == 1) {
            *static_cast<char**>(value) = ct_strdup(db_key_name(real));
            return 0;
        }
        break;
    }
    // SM_CXSCREEN and SM_CYSCREEN describe the primary display, so the share is relative to that
    // one even if the dialog stands on another.
    case uiattr::k_HorzSize:
        *static_cast<int32_t*>(value) =
            PerMille(dialog::Int(dialog, uiattr::k_Width), plat::win::SM_CXSCREEN);
        return 0;
    case uiattr::k_VertSize:
        *static_cast<int32_t*>(value) =
            PerMille(dialog::Int(dialog, uiattr::k_Height), plat::win::SM_CYSCREEN);
        return 0;
    case uiattr::k_ParentName:
        *static_cast<char**>(value) = NameCopy(dialog, uiattr::k_Parent);
        return 0;
    case uiattr::k_Owner:
        *static_cast<char**>(value) = NameCopy(dialog, uiattr::k_OwnerID);
        return 0;
    case uiattr::kVisible:
        attribute = uiattr::kMapped;
        break;
    case uiattr::k_Activated:
        attribute = dialog::k_Focused;
        break;
    case uiattr::k_TopDecorDim:
    case uiattr::k_BottomDecorDim:
    case uiattr::k_LeftDecorDim:
    case uiattr::k_RightDecorDim: {
        // A top dimension of 0 is taken as not measured yet. The query is made only for a managed
        // top-level dialog without its own frame that has a decoration or title bar; for others
        // there is no system decoration to ask about.
        if (Managed(dialog) && _ui_dialog_is_top_level(dialog) == 1 && _ui_dialog_has_own_frame(dialog) == 0 &&
            (dialog::Int(dialog, uiattr::kDecorated) != 0 || dialog::Int(dialog, uiattr::kTitleBar) != 0) &&
            dialog::Int(dialog, uiattr::k_TopDecorDim) == 0) {
            _ui_krn_do_operation_v(dialog, kDecorationQueryOp);
        }
        // Read after the query, so a size stored by it is already seen. An unmanaged dialog
        // answers 0, and a negative stored size is raised to 0.
        int32_t dimension = Managed(dialog) ? dialog::Int(dialog, attribute) : 0;
        if (dimension < 0) {
            dimension = 0;
        }
        // Added after the negative size was raised: a stored -1 with a k_ListItemHeight of 20
        // gives 20, and a stored 8 gives 28.
        if (attribute == uiattr::k_BottomDecorDim && Managed(dialog)) {
            dimension += dialog::Int(dialog, uiattr::k_ListItemHeight);
        }
        *static_cast<int32_t*>(value) = dimension;
        return 0;
    }
    default:
        break;
    }
    // Everything not answered above is read here, including Visible and k_Activated under their
    // replaced attribute. A failure message therefore names Mapped when Visible was asked for.
    if (_ui_genclass_inquire(dialog, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of Dialog: %s",
                      "dialog_inquire", AttrName(dialog, attribute), _ui_dialog_name(dialog));
        return -1;
    }
    return 0;
}
