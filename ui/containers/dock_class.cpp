// The Dock class: an area of a dialog that holds one docked modeless dialog. The dock takes the
// docked dialog's size as its own and hands its own geometry on to it.
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_setup.h"

#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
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
#include "ui/native/view_parts.h"

#include <cstring>
#include <iterator>

namespace {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
constexpr int32_t k_DockedDevices = 696;
// The Dialog's own attribute that names the dock it lives in.
constexpr int32_t k_DockedParent = 627;

// The numbers are what dock_do_operation switches on. The same four constants are listed in
// kDockOperations, so a new operation needs an entry in both places.
enum : int {
    kAddDialogOp = 2310,
    kRemoveDialogOp = 2311,
    kGetContentSizeOp = 2077,
    kGetContentMinSizeOp = 2081,
};

// The dialog styles that may be docked: modeless, message modeless and menu modeless.
bool Modeless(int style) {
    return style == 1 || style == 4 || style == 5;
}

// Ends with UI_ATTR_NONE because the table is handed to the class setup without a count.
// kDockDefaults is closed the same way.
const ui_class_attr_name kDockAttrNames[] = {
    {k_DockedDevices, "_DockedDevices"},
    {UI_ATTR_NONE, nullptr},
};

// _Width and _Height start at -1, which no empty dock reports. While these defaults stand,
// dock_child_resized compares -1 x -1 with 0 x 0, sees a change, stores the zero size and tells
// the parent.
const ui_attr_default kDockDefaults[] = {
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kVisible, 1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::k_Redraw, 1},
    {uiattr::kMapped, 1},
    {uiattr::k_Managed, 0},
    {k_DockedDevices, 0},
    {UI_ATTR_NONE, 0},
};

// Has no end marker: its length is passed along with std::size, so an entry can be added without
// touching the call.
const int32_t kDockApplicationAttrs[] = {uiattr::kVisible,   uiattr::kModalOverride, uiattr::k_UserData,
                                         uiattr::kMouseInput, uiattr::kSensitive,    uiattr::k_Redraw,
                                         uiattr::kMapped};

const int32_t kDockOperations[] = {kAddDialogOp, kRemoveDialogOp, kGetContentSizeOp, kGetContentMinSizeOp};

// The method table as it was before the Dock put its own methods in, filled by
// _ui_dock_get_methods. dock_do_operation falls back on it for operations the Dock doesn't handle.
ui_inst_methods super_methods{};

int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

// Falls back to "?" so that the %s in the error messages never receives a null pointer.
const char* Path(DBHandle component) {
    const char* name = _ui_krn_component_name(component);
    return name != nullptr ? name : "?";
}

// The docked dialog, null for an empty dock.
DBHandle Docked(DBHandle dock) {
    // A dock holds at most one dialog, so only the first element is read. Both the count and the
    // pointer are tested, since a cleared list has neither.
    int32_t* devices = nullptr;
    const int count = _ui_attr_retrieve(dock, k_DockedDevices, &devices);
    return count > 0 && devices != nullptr ? DBHandle(devices[0]) : DB_NULL_HANDLE;
}

// A dock has no view until the first resize or nursery request, and EnsureRealized creates none at
// class level 0. Callers therefore test this before they touch the view.
bool Realized(DBHandle dock) {
    return _uint_view_part(dock) != nullptr;
}

// The view is shown only while the dock holds a dialog and is Visible.
bool ShouldShow(DBHandle dock) {
    return Docked(dock) != DB_NULL_HANDLE && Int(dock, uiattr::kVisible) != 0;
}

// The windowed level: create, attribute change, destroy, geometry.
int _uint_dock_create(DBHandle dock, DBHandle parent) {
    void* nursery = nullptr;
    // The parent supplies the native view in which this dock's own view is created, so without a
    // nursery there is nothing to build on and creation fails.
    if (_ui_krn_get_nursery(parent, dock, &nursery) == -1) {
        return -1;
    }
    uiView* view = _uint_view_part_create(dock, static_cast<uiView*>(nursery));
    if (view == nullptr) {
        return -1;
    }
    // MouseInput is applied here as well because _uint_dock_attr_changed does nothing without a
    // view. A value set before the view existed would otherwise be lost on it.
    _ui_view_set_mouse_transparent(view, Int(dock, uiattr::kMouseInput) == 0 ? 1 : 0);
    return 0;
}

int _uint_dock_attr_changed(DBHandle dock, int attribute) {
    uiView* view = _uint_view_part(dock);
    // No view is not an error: ShouldShow and _uint_dock_create read the attributes afresh once
    // there is one.
    if (view == nullptr) {
        return 0;
    }
    if (attribute == uiattr::kVisible) {
        // The second argument is a hide flag: 0 shows the view, 1 hides it. Visible alone doesn't
        // decide, as an empty dock stays hidden even with Visible at 1.
        _ui_view_show(view, ShouldShow(dock) ? 0 : 1);
    } else if (attribute == uiattr::kMouseInput) {
        _ui_view_set_mouse_transparent(view, Int(dock, uiattr::kMouseInput) == 0 ? 1 : 0);
    }
    return 0;
}

int _uint_dock_set_geometry(DBHandle dock, int x, int y, int width, int height) {
    uiView* view = _uint_view_part(dock);
    if (view == nullptr) {
        return -1;
    }
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(view, &rect, 1, 1);
    // Comes after the geometry is set, so a hidden view appears at its new place. This step only
    // reveals; hiding is left to _uint_dock_attr_changed.
    if (view->hidden != 0 && ShouldShow(dock)) {
        _ui_view_show(view, 0);
    }
    return 0;
}

// Creates the view on first need, from dock_resize or dock_get_nursery, whichever comes first. It
// returns 0 without a view at class level 0, so success doesn't mean that a view exists.
int EnsureRealized(DBHandle dock) {
    if (Realized(dock) || _ui_sysdep_class_level() == 0) {
        return 0;
    }
    return _uint_dock_create(dock, _ui_krn_logical_parent(dock));
}

// Asked for its size, the dock is managed, also while empty: else nothing could be docked into it.
int dock_get_size(DBHandle dock, ui_krn_size* size, ui_krn_size* minimum) {
    _ui_attr_modify(dock, uiattr::k_Managed, 1, 0);
    const DBHandle dialog = Docked(dock);
    if (dialog == DB_NULL_HANDLE) {
        *size = {0, 0};
        *minimum = {0, 0};
        return 0;
    }
    // The dialog is managed before its size is read, so the four values below are those it has as
    // a managed dialog.
    if (_ui_krn_is_managed(dialog) != 1) {
        _ui_krn_manage_device(db_key_name(dialog));
    }
    *size = {Int(dialog, uiattr::k_Width), Int(dialog, uiattr::k_Height)};
    *minimum = {Int(dialog, uiattr::k_MinWidth), Int(dialog, uiattr::k_MinHeight)};
    return 0;
}

// The child argument is ignored, as only the docked dialog can matter. The new size is fetched
// through dock_get_size, which also marks the dock, and if need be the dialog, as managed.
int dock_child_resized(DBHandle dock, DBHandle) {
    if (Int(dock, uiattr::k_Redraw) == 0) {
        return 0;
    }
    const ui_krn_size old_size{Int(dock, uiattr::k_Width), Int(dock, uiattr::k_Height)};
    const ui_krn_size old_minimum{Int(dock, uiattr::k_MinWidth), Int(dock, uiattr::k_MinHeight)};
    ui_krn_size size{};
    ui_krn_size minimum{};
    dock_get_size(dock, &size, &minimum);
    const bool same_size = size.width == old_size.width && size.height == old_size.height;
    const bool same_minimum = minimum.width == old_minimum.width && minimum.height == old_minimum.height;
    if (same_size && same_minimum) {
        return _ui_krn_child_resize(dock, &size);
    }
    if (same_size) {
        return _ui_krn_child_min_resized(dock);
    }
    // Size and minimum are both stored before the parent hears of the change, so it finds current
    // values on the dock. For example, a dock of 200 x 100 whose dialog now has 300 x 100 stores
    // 300 x 100 first and then calls for the update.
    _ui_krn_set_size(dock, size.width, size.height);
    _ui_krn_set_min_size(dock, minimum.width, minimum.height);
    return _ui_krn_child_update(dock);
}

// What follows a change of the docked dialog: the dock's size and the view's visibility.
int AfterDockChange(DBHandle dock) {
    // An unmanaged dock is left alone: dock_child_resized would mark it managed through
    // dock_get_size. Its size is worked out when its own size is asked for.
    if (_ui_krn_is_managed(dock) != 1) {
        return 0;
    }
    const int result = dock_child_resized(dock, DB_NULL_HANDLE);
    if (Realized(dock)) {
        // Visible itself hasn't changed; passing it makes the view evaluate ShouldShow again.
        // After a removal Docked is null and the view is hidden, after an addition it is shown if
        // Visible is on.
        _uint_dock_attr_changed(dock, uiattr::kVisible);
    }
    return result;
}

// All checks come before the first change, so a refused dialog leaves both dock and dialog as they
// were.
int AddDialog(DBHandle dock, const char* name) {
    if (name == nullptr || *name == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "AddDialog: No Dialog name specified for Dock '%s'", Path(dock));
        return -1;
    }
    const DBHandle dialog = _ui_krn_device_by_name(name);
    if (dialog == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "AddDialog: Dialog '%s' not found for Dock '%s'", name, Path(dock));
        return -1;
    }
    if (!Modeless(Int(dialog, uiattr::kDialogStyle))) {
        _ui_msg_error(UI_MSG_APPLICATION, "AddDialog: Dialog '%s' is not modeless", name);
        return -1;
    }
    // Adding the dialog that is already docked here is refused too, since any occupant counts.
    if (Docked(dock) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "AddDialog: Dock '%s' is already occupied", Path(dock));
        return -1;
    }
    // Dock and dialog must both be managed or both be unmanaged. A mismatch is refused with -1 and
    // no message.
    if ((_ui_krn_is_managed(dialog) == 1) != (_ui_krn_is_managed(dock) == 1)) {
        return -1;
    }
    // The link is kept on both sides: the dialog names its dock, and the dock lists the dialog.
    // RemoveDialog and dock_destroy undo both.
    if (_ui_krn_class_modify(dialog, k_DockedParent, intptr_t(dock), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set docked parent for Dialog '%s' in Dock '%s'",
                      "dock_do_operation", name, Path(dock));
        return -1;
    }
    const int32_t devices[] = {int32_t(dialog)};
    if (_ui_attr_modify(dock, k_DockedDevices, intptr_t(devices), 1) != 0) {
        return -1;
    }
    return AfterDockChange(dock);
}

int RemoveDialog(DBHandle dock, const char* name) {
    if (name == nullptr || *name == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "RemoveDialog: No Dialog name specified for Dock '%s'", Path(dock));
        return -1;
    }
    const DBHandle dialog = _ui_krn_device_by_name(name);
    if (dialog == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "RemoveDialog: Dialog '%s' does not exist for Dock '%s'", name,
                      Path(dock));
        return -1;
    }
    const DBHandle docked = Docked(dock);
    // An empty dock answers -1 without a message, unlike the wrong dialog name below.
    if (docked == DB_NULL_HANDLE) {
        return -1;
    }
    if (docked != dialog) {
        _ui_msg_error(UI_MSG_APPLICATION, "RemoveDialog: Dialog '%s' not found in Dock '%s'", name, Path(dock));
        return -1;
    }
    // The dialog is released before the dock's list is cleared. If that fails, the list still
    // names the dialog and the two sides agree.
    if (_ui_krn_class_modify(dialog, k_DockedParent, intptr_t(DB_NULL_HANDLE), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to unset docked parent for Dialog '%s' in Dock '%s'",
                      "dock_do_operation", name, Path(dock));
        return -1;
    }
    // A count of 0 empties the list, so Docked returns the null handle from here on and
    // AfterDockChange works out an empty dock of 0 x 0.
    _ui_attr_modify(dock, k_DockedDevices, 0, 0);
    return AfterDockChange(dock);
}

// A null target is skipped, so a caller may ask for the width or the height alone.
void Answer(void* out, int32_t value) {
    if (out != nullptr) {
        *static_cast<int32_t*>(out) = value;
    }
}

int dock_do_operation(DBHandle dock, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case kAddDialogOp:
        return AddDialog(dock, static_cast<const char*>(arguments->next_pointer()));
    case kRemoveDialogOp:
        return RemoveDialog(dock, static_cast<const char*>(arguments->next_pointer()));
    case kGetContentSizeOp:
    case kGetContentMinSizeOp: {
        const bool minimum = operation == kGetContentMinSizeOp;
        // The arguments are consumed in sequence, width first. Separate statements keep that order
        // fixed.
        void* width = arguments->next_pointer();
        void* height = arguments->next_pointer();
        // Answers from the values stored on the dock rather than through dock_get_size, so a query
        // manages nothing.
        Answer(width, Int(dock, minimum ? uiattr::k_MinWidth : uiattr::k_Width));
        Answer(height, Int(dock, minimum ? uiattr::k_MinHeight : uiattr::k_Height));
        return 0;
    }
    default:
        return super_methods.do_operation != nullptr ? super_methods.do_operation(dock, operation, arguments)
                                                     : -1;
    }
}

// Receives no value, only the attribute: _uint_dock_attr_changed reads the current value from the
// attribute store.
int NativeModify(DBHandle dock, int attribute) {
    return _uint_dock_attr_changed(dock, attribute);
}

int dock_modify(DBHandle dock, int attribute, intptr_t value, int count) {
    const int result = _ui_genclass_modify(dock, attribute, value, count, nullptr, nullptr, nullptr, NativeModify);
    // Showing or hiding a dock whose other flag is off changes what its parent lays out.
    if (result == 0 && (attribute == uiattr::kVisible || attribute == uiattr::kMapped) &&
        _ui_krn_is_managed(dock) == 1 && Int(dock, uiattr::k_Redraw) != 0 &&
        Int(dock, attribute == uiattr::kVisible ? uiattr::kMapped : uiattr::kVisible) == 0) {
        _ui_krn_child_update(dock);
    }
    return result;
}

// Takes the docked dialog down with the dock but keeps it docked. The next dock_get_size manages
// both again.
int dock_unmanage(DBHandle dock) {
    const DBHandle dialog = Docked(dock);
    if (dialog != DB_NULL_HANDLE && _ui_krn_is_managed(dialog) == 1) {
        _ui_krn_unmanage_device(db_key_name(dialog));
    }
    _ui_attr_modify(dock, uiattr::k_Managed, 0, 0);
    return 0;
}

int dock_destroy(DBHandle dock, intptr_t) {
    const DBHandle dialog = Docked(dock);
    // The dialog may have been destroyed before the dock, so its handle is checked before its
    // docked parent is cleared.
    if (dialog != DB_NULL_HANDLE && db_key_is_valid(dialog)) {
        _ui_krn_class_modify(dialog, k_DockedParent, intptr_t(DB_NULL_HANDLE), 0);
    }
    _ui_attr_modify(dock, k_DockedDevices, 0, 0);
    if (Realized(dock)) {
        _uint_view_part_destroy(dock);
    }
    _ui_attr_modify(dock, uiattr::k_ClassParts, 0, 0);
    return 0;
}

int dock_resize(DBHandle dock, int x, int y, int width, int height) {
    if (EnsureRealized(dock) != 0) {
        return -1;
    }
    // With no view, as at class level 0, the dock has nothing of its own to place, and that counts
    // as success. The dialog below is still resized.
    int result = Realized(dock) ? _uint_dock_set_geometry(dock, x, y, width, height) : 0;
    if (const DBHandle dialog = Docked(dock); dialog != DB_NULL_HANDLE) {
        // The dialog gets the dock's own x and y, not 0, 0. With a dialog docked, its result
        // replaces that of the dock's view.
        result = _ui_krn_resize(dialog, x, y, width, height);
    }
    return result;
}

// Returns 0 even when the view can't be created; a failure shows only as a null nursery.
int dock_get_nursery(DBHandle dock, DBHandle, void** nursery) {
    *nursery = EnsureRealized(dock) == 0 ? _uint_view_part(dock) : nullptr;
    return 0;
}

// Passes the focus into the docked dialog, preferring the component recorded as its focus. An
// empty dock, or a dialog with no target, gives 0 and leaves the focus where it is.
int dock_set_focus(DBHandle dock) {
    const DBHandle dialog = Docked(dock);
    if (dialog == DB_NULL_HANDLE) {
        return 0;
    }
    DBHandle candidate = _ui_device_focus_component(dialog);
    if (candidate == DB_NULL_HANDLE || db_key_is_valid(candidate) == 0) {
        // Nothing recorded: the dialog's own first focus target.
        candidate = _ui_krn_get_focus_target(dialog);
    } else if (_ui_krn_is_focusable(candidate) != 1) {
        // The recorded component exists but can't take the focus now, so a target is sought in its
        // parent first, and from the component itself only if that finds none.
        const DBHandle in_parent = _ui_krn_get_focus_target_in_parent(candidate);
        candidate = in_parent != DB_NULL_HANDLE ? in_parent : _ui_krn_get_focus_target(candidate);
    }
    return candidate != DB_NULL_HANDLE ? _ui_update_focus(candidate) : 0;
}

} // namespace

int _ui_dock_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    if (_ui_container_class_setup(class_key, kDockAttrNames, kDockDefaults, kDockApplicationAttrs, int(std::size(kDockApplicationAttrs)), "_ui_dock_get_methods") != 0) {
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kDockOperations, int(std::size(kDockOperations)));
    // The copy must be taken before the slots are replaced. Taken later, it would hold
    // dock_do_operation, which would then call itself without end for an unknown operation. Slots
    // not assigned below keep the method they came with.
    super_methods = *methods;
    methods->modify = dock_modify;
    methods->do_operation = dock_do_operation;
    methods->get_size = dock_get_size;
    methods->unmanage = dock_unmanage;
    methods->destroy = dock_destroy;
    methods->resize = dock_resize;
    methods->set_focus = dock_set_focus;
    methods->get_nursery = dock_get_nursery;
    methods->child_resized = dock_child_resized;
    return 0;
}
