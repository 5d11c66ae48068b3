// The Dialog's numbered operations, one row each: window operations, geometry, children, grid items,
// replayed actions and frame-part requests. Codes without a row go to the superclass.
#include "ui/containers/dialog_operations.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/component_values.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_frame.h"
#include "ui/containers/detail/grid_record.h"
#include "ui/containers/dialog_sizing.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/events/focus/focus_events.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/drag_drop.h"

#include <cstdarg>
#include <cstring>
#include <iterator>
#include <string>

namespace dialog_ops {
namespace {

using dialog::Int;
using dialog::Set;

// Goes in as the first %s of the reports built by Failed and of the managed-state report in
// ShowNewChild.
constexpr const char* kOpName = "dialog_do_operation";
constexpr int kReplayActionOp = 2182;
// Number of attribute pairs that dialog_add_component keeps for a new sub-grid; its array has room
// for one more pair, which stays zero and ends the list.
constexpr int kGridNameCount = 7;
// A sub-grid has no component key of its own, so this id selects a separate creation path in
// dialog_add_component and is the class id that an inquire answers for a sub-grid.
constexpr int kSubGridClassId = 38;

// The null test comes first, so the database is not asked about the null handle.
bool Valid(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

const char* Name(DBHandle dialog) {
    return _ui_dialog_name(dialog);
}

// A superclass without a do_operation method gives -1, so a code that nobody handles counts as a
// failure and not as a silent success.
int Super(DBHandle dialog, int operation, ui_krn_args* arguments) {
    const ui_inst_methods& super = _ui_dialog_super();
    return super.do_operation != nullptr ? super.do_operation(dialog, operation, arguments) : -1;
}

// The format must hold exactly two %s, filled with the operation function's name and then the
// dialog's name. The fixed -1 lets callers report and return in one statement.
int Failed(const char* format, DBHandle dialog) {
    _ui_msg_error(UI_MSG_INTERNAL, format, kOpName, Name(dialog));
    return -1;
}

// The native step of an operation; -1 from it is reported and answered.
int Native(DBHandle dialog, int operation, ui_krn_args* arguments) {
    // The comparison is with -1 alone: another value from the native layer is taken as success and
    // turned into 0, so callers cannot learn it from here.
    if (_ui_dialog_sysdep().do_operation(dialog, operation, arguments) == -1) {
        return Failed("%s: sysdep_dialog_do_operation FAILED for Dialog <%s>", dialog);
    }
    return 0;
}

// An unrealized dialog has nothing for the native step to act on and the operation succeeds. Use
// Native directly where the step must run whatever the realized state.
int NativeWhenRealized(DBHandle dialog, int operation, ui_krn_args* arguments) {
    return _ui_dialog_is_realized(dialog) == 1 ? Native(dialog, operation, arguments) : 0;
}

// 1, 0, or -1 after the report when the managed state cannot be read.
int Managed(DBHandle dialog) {
    // The -1 is passed on after the report, so callers have to test for it before they treat the
    // result as a yes or no.
    const int managed = _ui_krn_is_managed(dialog);
    if (managed == -1) {
        Failed("%s: _ui_krn_is_managed FAILED for Dialog <%s>", dialog);
    }
    return managed;
}

// The four values are read in separate statements because reading moves the cursor: x, y, width,
// height must come off in that order, which the arguments of a single call would not guarantee.
int Reconfigure(DBHandle dialog, ui_krn_args* arguments) {
    ui_krn_rect rect{};
    rect.x = arguments->next_int();
    rect.y = arguments->next_int();
    rect.width = arguments->next_int();
    rect.height = arguments->next_int();
    // The last argument is 0 here, while the operations that set only a position or only a size,
    // and the one that takes a rectangle by pointer, pass 1.
    if (dialog_reconfigure(dialog, &rect, 0) != 0) {
        return Failed("%s: error reconfiguring dialog <%s>", dialog);
    }
    return 0;
}

// Serves 2009 and 2119. The kernel-side raise needs both the kRaiseDialogOp code and a managed
// dialog; the native step follows for either code once the dialog is realized.
int Raise(DBHandle dialog, int operation, ui_krn_args* arguments) {
    if (operation == dialog::kRaiseDialogOp && _ui_krn_is_managed(dialog) == 1) {
        _ui_dialog_raise(dialog, 1, 0, nullptr);
    }
    return NativeWhenRealized(dialog, operation, arguments);
}

// Serves 2010 and 2120. Focus and state are settled before the native step. In tutorial mode or
// during a drag that part is skipped, but the native step still runs.
int Activate(DBHandle dialog, int operation, ui_krn_args* arguments) {
    // A running drag holds the focus in its feedback window until it finishes.
    if (_ui_trail_tutorial_mode() == 0 && _ui_dnd_feedback_running() == 0) {
        const DBHandle focus = _ui_krn_get_focus(dialog);
        // A valid focus component that can still take the focus is kept; otherwise the focus moves
        // to the first component, so the activated dialog is not left with a stale one.
        if (!Valid(focus) || _ui_krn_is_focusable(focus) != 1) {
            _ui_focus_first_component(dialog);
        }
        // The state exchange needs a dialog that is managed, mapped and not docked; if one of the
        // three fails, the focus choice above still stands.
        if (_ui_krn_is_managed(dialog) == 1 && Int(dialog, uiattr::kMapped) != 0 &&
            _ui_dialog_is_docked(dialog) == 0) {
            _ui_krn_exchange_state(0);
        }
    }
    return NativeWhenRealized(dialog, operation, arguments);
}

// Depends on the managed state, not on the realized state that NativeWhenRealized asks for. An
// unmanaged dialog succeeds with nothing done; an unreadable state fails.
int IconifyOrRestore(DBHandle dialog, int operation, ui_krn_args* arguments) {
    const int managed = Managed(dialog);
    if (managed == -1) {
        return -1;
    }
    return managed == 1 ? Native(dialog, operation, arguments) : 0;
}

// Forgets every remembered size in the dialog's tree so that managing it again takes the natural size.
void ResetSizes(DBHandle component) {
    // The mask leaves the plain class id, without which the comparisons with the class constants
    // below could miss.
    const int id = _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
    // Recursion stops at a place holder and at a menu pane that is its own popup ancestor: they
    // and what lies below them keep their values. A pane without that attribute yields the null
    // handle, which differs from the component, so it is reset like the rest.
    if (id == UI_CLASS_PHOLDER ||
        (id == UI_CLASS_MENU_PANE && DBHandle(_ui_attr_int_or(component, uiattr::k_PopupAncestor,
                                                              int32_t(DB_NULL_HANDLE))) == component)) {
        return;
    }
    // The attribute is looked up before it is written, because component classes differ in which
    // of these they carry.
    for (const int attribute : {uiattr::k_InitWidth, uiattr::k_InitHeight, uiattr::k_Width, uiattr::k_Height,
                                uiattr::k_MinWidth, uiattr::k_MinHeight}) {
        if (_ui_krn_has_attr(component, attribute) == 1) {
            Set(component, attribute, dialog::kUnset);
        }
    }
    if (_ui_krn_has_attr(component, uiattr::k_Resized) == 1) {
        Set(component, uiattr::k_Resized, 0);
    }
    // This clears the flag on the dialog itself too, as the recursion starts there;
    // ResetDialogSize saves the dialog's value beforehand for that reason.
    if (_ui_krn_has_attr(component, uiattr::k_Managed) == 1) {
        Set(component, uiattr::k_Managed, 0);
    }
    for (DBHandle child = db_first_subkey(component); child != DB_NULL_HANDLE;
         child = db_next_subkey(component, child)) {
        // A subkey with a negative class id is not treated as a component, and nothing below it is
        // visited.
        if (_ui_krn_get_class_id(child) >= 0) {
            ResetSizes(child);
        }
    }
}

// Clears the sizes in the tree, then manages the dialog again if it was managed, so that the
// layout is computed afresh.
int ResetDialogSize(DBHandle dialog) {
    // Must be read before ResetSizes, which sets the flag to 0; read later, a managed dialog would
    // look unmanaged and would not be managed again.
    const int32_t managed = Int(dialog, uiattr::k_Managed);
    ResetSizes(dialog);
    Set(dialog, uiattr::k_Managed, managed);
    // These two attributes belong to the dialog alone and are not among those ResetSizes clears,
    // so they are unset here.
    Set(dialog, dialog::k_NaturalWidth, dialog::kUnset);
    Set(dialog, dialog::k_NaturalHeight, dialog::kUnset);
    if (managed == 0) {
        return 0;
    }
    // The position setting is forced on just for the managing call and then gets its old value
    // back, also when managing fails. Returning early between the two would leave the dialog with
    // the changed setting.
    const int32_t remember = Int(dialog, uiattr::kRememberPosition);
    Set(dialog, uiattr::kRememberPosition, 1);
    const int result = _ui_krn_manage(dialog) == -1 ? -1 : 0;
    Set(dialog, uiattr::kRememberPosition, remember);
    return result;
}

// The content size of the stored outer size (or minimum); either out pointer may be null.
int ContentSize(DBHandle dialog, ui_krn_args* arguments, int width_attr, int height_attr) {
    // Both pointers are taken from the list before the work starts, since a null width pointer
    // still occupies its place in front of the height pointer.
    auto* width = static_cast<int*>(arguments->next_pointer());
    auto* height = static_cast<int*>(arguments->next_pointer());
    ui_krn_rect rect{0, 0, Int(dialog, width_attr), Int(dialog, height_attr)};
    // The call adjusts the rectangle in place, so the answers come from rect after it and not from
    // the stored attributes. The position is a dummy 0, 0.
    _ui_dialog_decor_rect(dialog, &rect, 0);
    if (width != nullptr) {
        *width = rect.width;
    }
    if (height != nullptr) {
        *height = rect.height;
    }
    return 0;
}

// Moves the dialog so that the named point of its outer frame lands on x, y. The points are
// numbered by rows from 1 at the top left to 9 at the bottom right. Anchor 6 gives column 5 % 3 =
// 2 and row 5 / 3 = 1, the middle of the right edge: for an outer size of 400 by 300 and the point
// 500, 400 the dialog goes to 100, 250.
int Anchor(DBHandle dialog, ui_krn_args* arguments) {
    int32_t x = arguments->next_int();
    int32_t y = arguments->next_int();
    const int anchor = arguments->next_int();
    // The decoration on both sides is added to the stored size; without it a right or bottom
    // anchor would be off by the frame's thickness.
    const int32_t width = Int(dialog, uiattr::k_Width) + Int(dialog, uiattr::k_LeftDecorDim) +
                          Int(dialog, uiattr::k_RightDecorDim);
    const int32_t height = Int(dialog, uiattr::k_Height) + Int(dialog, uiattr::k_TopDecorDim) +
                           Int(dialog, uiattr::k_BottomDecorDim);
    const int column = (anchor - 1) % 3;
    const int row = (anchor - 1) / 3;
    // Outside 1 to 9 the column and row have no meaning and are not used: x, y then stand
    // unchanged as the top left corner. Halves of odd sizes are cut towards zero, so a width of
    // 401 moves x by 200.
    if (anchor >= 1 && anchor <= 9) {
        x += column == 1 ? -width / 2 : column == 2 ? -width : 0;
        y += row == 1 ? -height / 2 : row == 2 ? -height : 0;
    }
    // Width and height go in as unset, which makes this a request for a position without a size.
    const ui_krn_rect rect{x, y, dialog::kUnset, dialog::kUnset};
    return dialog_reconfigure(dialog, &rect, 1);
}

// The list of (attribute, value) pairs that follows an operation's fixed arguments, as a va_list the
// kernel's creation calls take; the cursor must be a variadic one.
struct AttrList {
    // Forking fills list and leaves the caller's cursor where it was. The list is declared before
    // the cursor because the cursor's initializer writes to it. Create the object after the fixed
    // arguments have been read, so that it starts at the first attribute.
    explicit AttrList(ui_krn_args* arguments) : cursor(arguments->fork(&list)) {}
    // Ends the list that the fork started, on whichever path the function returns. Pass the
    // object's members on but do not copy it: a second destructor would end the same list again.
    ~AttrList() { va_end(list); }
    va_list list;
    ui_krn_args cursor;
};

// The managed dialog's new child gets its native instance (a menu pane) or its managed sub-tree, and
// a grid child makes the dialog recompute its size; 0 or -1.
int ShowNewChild(DBHandle dialog, DBHandle child, const char* realized_text) {
    // The caller supplies the report text, which must take two strings, the operation name and the
    // dialog name.
    const int managed = _ui_krn_is_managed(dialog);
    if (managed == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, realized_text, kOpName, Name(dialog));
        return -1;
    }
    // Nothing is shown while the dialog is unmanaged, and the child counts as successfully added.
    if (managed == 0) {
        return 0;
    }
    const int id = _ui_krn_get_class_id(child) & UI_CLASS_ID_MASK;
    // A menu pane gets an instance and nothing more; managing its sub-tree like that of other
    // children is left out on purpose of this branch. The differing results are brought to 0 or -1
    // for the pane.
    const int result = id == UI_CLASS_MENU_PANE ? (_ui_krn_create_instance(child) == -1 ? -1 : 0)
                                                : _ui_krn_manage_sub_tree(child);
    // A private child or one outside the grid has no cell that could change the dialog's size, so
    // the recomputation is skipped. Its result does not affect the answer.
    if (result == 0 && _ui_krn_is_private_class(child) != 1 && _ui_krn_comp_in_grid(child) == 1) {
        dialog_child_resized(dialog);
    }
    return result;
}

// Variadic just to obtain a va_list for the kernel's creation call. The 0 that the caller passes
// after the class id stands where the first attribute would be and ends the list at once.
DBHandle CreateChild(DBHandle dialog, const char* name, int class_id, ...) {
    va_list none;
    va_start(none, class_id);
    const DBHandle child = _ui_krn_vcreate_child(dialog, name, uintptr_t(class_id), none);
    va_end(none);
    return child;
}

// Expects the name, the class name and then attribute pairs. When a later step fails, the new
// child is destroyed, so a -1 leaves no half-made component in the dialog.
int dialog_add_component(DBHandle dialog, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    const auto* class_name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog AddComponent: New component name is NULL");
        return -1;
    }
    // A null class name becomes -1 here and so shares the path of a name that the kernel does not
    // know.
    const int class_id = class_name != nullptr ? _ui_krn_class_id_by_name(uintptr_t(class_name)) : -1;
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog AddComponent: New component class is NULL");
        return -1;
    }
    AttrList attributes(arguments);
    if (class_id == kSubGridClassId) {
        intptr_t pairs[2 * kGridNameCount + 2] = {};
        int used = 0;
        int status = 0;
        while (int id = _ui_krn_next_attr("Dialog AddComponent", dialog, &attributes.cursor, &status)) {
            const intptr_t value = attributes.cursor.next_word();
            // Room is left for a closing zero pair. The array has 16 words: with 12 used the
            // seventh pair still fits, since 14 < 16, but with 14 used the test 16 < 16 fails.
            // Further pairs are read, to reach the end of the list, and dropped.
            if (used + 2 < int(std::size(pairs))) {
                pairs[used++] = id;
                pairs[used++] = value;
            }
        }
        // A bad list is noticed before the sub-grid is created, so there is nothing to undo.
        if (status == -1) {
            return -1;
        }
        // The kernel's result is returned as it is. ShowNewChild is not called, as there is no
        // component to give an instance to.
        return _ui_krn_create_sub_grid(dialog, name, pairs[0], pairs[1], pairs[2], pairs[3], pairs[4],
                                       pairs[5], pairs[6], pairs[7], pairs[8], pairs[9], pairs[10], pairs[11],
                                       pairs[12], pairs[13], pairs[14], pairs[15]);
    }
    // The list goes on after creation, where the kernel also takes the grid placement from it. The
    // child was made without the list, so values its class keeps defaults for are applied too.
    DBHandle child = CreateChild(dialog, name, class_id, 0);
    // A child that refuses its attributes is destroyed and its handle nulled, which brings this
    // failure and a failed creation to the same report below.
    if (child != DB_NULL_HANDLE && _ui_krn_appl_vmodify(child, 1, attributes.list) != 0) {
        _ui_krn_destroy_sub_tree(child);
        child = DB_NULL_HANDLE;
    }
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create new component in Dialog '%s'",
                      "dialog_add_component", Name(dialog));
        return -1;
    }
    // Comes after the attributes because the grid placement is among them, and ShowNewChild asks
    // whether the child is in the grid.
    if (ShowNewChild(dialog, child, "%s - error determining if Dialog <%s> is managed") != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error creating instance of Dialog <%s>", name, Name(dialog));
        _ui_krn_destroy_sub_tree(child);
        return -1;
    }
    return 0;
}

// The instance search can hit a component deeper in the dialog, so its result counts just when the
// dialog is the direct parent. Otherwise the dialog's own subkeys are searched by name. The result
// may be null, and callers test it with Valid.
DBHandle ChildNamed(DBHandle dialog, const char* name) {
    const DBHandle found = _ui_krn_find_instance(dialog, name);
    if (Valid(found) && db_parent_key(found) == dialog) {
        return found;
    }
    return db_subkey_by_name(dialog, name);
}

int dialog_delete_component(DBHandle dialog, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "NULL name given, attempting to delete a component from a Dialog '%s'", Name(dialog));
        return -1;
    }
    const DBHandle child = ChildNamed(dialog, name);
    if (!Valid(child)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to find component named '%s' in Dialog '%s'",
                      "DeleteComponent", name, Name(dialog));
        return -1;
    }
    // Whether the dialog must be sized again is settled while the child still exists; after the
    // deletion its class and grid state can no longer be asked. A menu bar counts although it need
    // not be in the grid.
    const int id = _ui_krn_get_class_id(child) & UI_CLASS_ID_MASK;
    const bool resize =
        id == UI_CLASS_MENU_BAR || (_ui_krn_is_private_class(child) != 1 && _ui_krn_comp_in_grid(child) == 1);
    // The name is needed for the report after the delete call, and the caller's text might belong
    // to the child that goes away, so a copy is kept.
    const std::string kept = name;
    // The grid holds the child itself: it leaves the grid before its key goes.
    if (_ui_krn_comp_in_grid(child) == 1) {
        _ui_krn_grid_delete(child);
    }
    if (_ui_krn_delete_component_handle(dialog, child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to delete '%s' from Dialog '%s'",
                      "dialog_delete_component", kept.c_str(), Name(dialog));
        return -1;
    }
    // The child is already gone at this point: a -1 from here means that the new layout failed,
    // not that the component is still there.
    if (resize && dialog_child_resized(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to do child_resized_Op on Dialog '%s'",
                      "dialog_delete_component", Name(dialog));
        return -1;
    }
    return 0;
}

// Takes device, source and new name, then attribute pairs. Once the copy exists, failures no
// longer return at once: they set result, the remaining steps are skipped and the end of the
// function destroys the copy.
int dialog_copy_component(DBHandle dialog, ui_krn_args* arguments) {
    static const char* const kName = "Dialog CopyComponent";
    const auto* device_name = static_cast<const char*>(arguments->next_pointer());
    const auto* source_name = static_cast<const char*>(arguments->next_pointer());
    const auto* new_name = static_cast<const char*>(arguments->next_pointer());
    if (device_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source device name is NULL", kName);
        return -1;
    }
    if (source_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source component name is NULL", kName);
        return -1;
    }
    const DBHandle device = _ui_krn_global_device_hash_find(device_name);
    // A source name equal to the device name means the device itself, which the search inside it
    // is not used for. An unknown device gives the null handle and ends in the same report as an
    // unknown component.
    const DBHandle source = Valid(device) ? (std::strcmp(source_name, device_name) == 0
                                                 ? device
                                                 : _ui_krn_find_instance(device, source_name))
                                          : DB_NULL_HANDLE;
    if (!Valid(source)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", kName,
                      source_name, device_name);
        return -1;
    }
    if (new_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", kName);
        return -1;
    }
    const DBHandle copy = _ui_krn_copy_instance(dialog, new_name, source);
    if (copy == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", kName,
                      _ui_krn_get_type_name(source), Name(dialog), new_name);
        return -1;
    }
    AttrList attributes(arguments);
    va_list scan;
    // The pairs are walked twice. This scan has its own fork, so attributes.list still stands at
    // the first pair when the modify call below takes it.
    ui_krn_args reader = attributes.cursor.fork(&scan);
    int status = 0;
    bool copy_actions = false;
    while (int id = _ui_krn_next_attr(kName, dialog, &reader, &status)) {
        const intptr_t value = reader.next_word();
        // If the attribute is given more than once, the last value counts. The other values are
        // read and passed over, which keeps the reader at the next id.
        copy_actions = id == uiattr::k_CopyActions ? value != 0 : copy_actions;
    }
    va_end(scan);
    // The scan's status becomes the first result, so a bad list skips the actions, the
    // modification and the showing, and goes straight to the clean-up.
    int result = status;
    if (result == 0 && copy_actions && _ui_krn_copy_actions(copy, source) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to copy actions", kName);
        result = -1;
    }
    // Runs after the copying, so the values in the list replace those taken over from the source,
    // and before the copy is shown.
    if (result == 0 && _ui_krn_appl_vmodify(copy, 1, attributes.list) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s", kName, new_name);
        result = -1;
    }
    if (result == 0 && ShowNewChild(dialog, copy, "%s - error determining if Dialog <%s> is realized") != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error creating instance of Dialog <%s>", "dialog_add_component",
                      Name(dialog));
        result = -1;
    }
    if (result != 0) {
        _ui_krn_destroy_sub_tree(copy);
    }
    return result;
}

// Moves a component that is already somewhere in the dialog's device. The kernel's pre and post
// calls enclose the move and the attribute changes and must keep that order.
int dialog_reparent_component(DBHandle dialog, ui_krn_args* arguments) {
    static const char* const kName = "Dialog ReparentComponent";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source component name is NULL", kName);
        return -1;
    }
    // The search starts at the real device, not at the dialog, because the component normally
    // still sits under another parent.
    const DBHandle device = _ui_krn_get_real_device(dialog);
    const DBHandle component = _ui_krn_find_instance(device, name);
    if (!Valid(component)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", kName,
                      name, Name(device));
        return -1;
    }
    const DBHandle old_parent = db_parent_key(component);
    // A component that is already a direct child is left as it is, and the attribute list is not
    // applied.
    if (old_parent == dialog) {
        return 0;
    }
    const int class_id = _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
    if (_ui_krn_class_accepts_child(UI_CLASS_DIALOG, class_id) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "%s: Component <%s> of class <%s> not allowed as child of Dialog <%s>", kName, name,
                      _ui_krn_get_type_name(component), Name(dialog));
        return 0;
    }
    if (_ui_krn_pre_reparent(component, dialog) == -1) {
        return -1;
    }
    if (_ui_krn_reparent(component, dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to reparent <%s> to Dialog <%s>",
                      "dialog_reparent_component", name, Name(dialog));
        return -1;
    }
    AttrList attributes(arguments);
    // Applied after the move, so that placement attributes in the list are read against the new
    // parent.
    if (_ui_krn_appl_vmodify(component, 1, attributes.list) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s", kName, name);
        return -1;
    }
    const int result = _ui_krn_post_reparent(component, dialog) == -1 ? -1 : 0;
    // The same test as for a new child: the size is recomputed when a managed dialog has gained a
    // public component in its grid.
    if (result == 0 && _ui_krn_is_managed(dialog) == 1 && _ui_krn_is_private_class(component) != 1 &&
        _ui_krn_comp_in_grid(component) == 1) {
        dialog_child_resized(dialog);
    }
    return result;
}

int DialogManaged(DBHandle dialog, ui_krn_args* arguments) {
    auto* out = static_cast<int*>(arguments->next_pointer());
    const DBHandle parent = DBHandle(_ui_attr_int_or(dialog, uiattr::k_Parent, int32_t(DB_NULL_HANDLE)));
    // A virtual dialog is answered with the managed state of its parent; if it has no valid
    // parent, its own state is used.
    const DBHandle asked = _ui_krn_is_virtual(dialog) == 1 && Valid(parent) ? parent : dialog;
    const int managed = Managed(asked);
    if (managed == -1) {
        return -1;
    }
    if (out != nullptr) {
        *out = managed;
    }
    return 0;
}

// The grid named by a sub-grid name inside the dialog's grid (the grid itself for none); the found
// flag is false for an unknown name.
Grid* GridNamed(DBHandle dialog, const char* sub_grid, bool* found) {
    Grid* grid = _ui_krn_layout_grid(dialog);
    *found = true;
    // No name or an empty one means the dialog's own grid, which may be null with found still
    // true. Callers must therefore check both the flag and the pointer.
    if (sub_grid == nullptr || *sub_grid == '\0') {
        return grid;
    }
    int index = 0;
    Grid* named = grid != nullptr ? _ui_grid_find_sub_grid(grid, sub_grid, &index) : nullptr;
    *found = named != nullptr;
    return named;
}

// A dialog without a grid is not an error and answers 0 columns and 0 rows; an unknown sub-grid
// name fails and leaves both outputs untouched.
int GridSize(DBHandle dialog, ui_krn_args* arguments) {
    const auto* sub_grid = static_cast<const char*>(arguments->next_pointer());
    auto* columns = static_cast<int*>(arguments->next_pointer());
    auto* rows = static_cast<int*>(arguments->next_pointer());
    bool found = false;
    const Grid* grid = GridNamed(dialog, sub_grid, &found);
    // The flag can be false just for a non-empty name, so sub_grid is not null in the report.
    if (!found) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: sub-grid '%s' not found", "Dialog GetGridSize", sub_grid);
        return -1;
    }
    const int column_count = grid != nullptr ? grid_record::Count(grid, 0) : 0;
    const int row_count = grid != nullptr ? grid_record::Count(grid, 1) : 0;
    if (columns != nullptr) {
        *columns = column_count;
    }
    if (rows != nullptr) {
        *rows = row_count;
    }
    return 0;
}

int ResetGrid(DBHandle dialog) {
    // The grid is freed before the attribute is cleared, since the pointer is obtained through the
    // dialog. Clearing it afterwards keeps the dialog from referring to freed memory.
    if (Grid* grid = _ui_krn_layout_grid(dialog); grid != nullptr) {
        _ui_free_grid(grid);
    }
    Set(dialog, uiattr::kLayout, 0);
    return 0;
}

// Reads the whole list into locals before it touches the item, so an unknown attribute or a bad
// list fails with nothing changed. A position then places the item in the grid, and an explicitly
// unset position removes it.
int dialog_item_modify(DBHandle dialog, ui_krn_args* arguments) {
    static const char* const kName = "Dialog ItemModify";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog ItemModify: Item name is NULL for %s", Name(dialog));
        return -1;
    }
    const DBHandle item = ChildNamed(dialog, name);
    if (!Valid(item)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog: %s does not contain an item named %s", Name(dialog), name);
        return -1;
    }
    const char* sub_grid = nullptr;
    int row = dialog::kUnsetPosition;
    int column = dialog::kUnsetPosition;
    // The flags tell a row or column that was given as unset from one that was not given. Row and
    // column both passed as unset remove the item; row 2 with no column changes nothing and
    // answers 0.
    bool row_given = false;
    bool column_given = false;
    // Index 0 is horizontal and 1 vertical, as the insert call below expects. An item with no such
    // attributes covers one cell.
    int spans[2] = {1, 1};
    int resize[2] = {1, 1};
    // Attachments are collected first and written after a successful insert, so a refused position
    // does not alter them.
    struct Attach {
        int attribute;
        bool given;
        intptr_t value;
    } attach[] = {{uiattr::kAttachLeft, false, 0},
                  {uiattr::kAttachTop, false, 0},
                  {uiattr::kAttachRight, false, 0},
                  {uiattr::kAttachBottom, false, 0}};
    int status = 0;
    while (int id = _ui_krn_next_attr(kName, dialog, arguments, &status)) {
        // Read before the id is examined, as the cursor has to move past the value to reach the
        // next id.
        const intptr_t value = arguments->next_word();
        switch (id) {
        case uiattr::k_ParentGridName:
            sub_grid = reinterpret_cast<const char*>(value);
            break;
        case uiattr::k_GridRow:
            row = int(value);
            row_given = true;
            break;
        case uiattr::k_GridCol:
            column = int(value);
            column_given = true;
            break;
        case uiattr::k_GridHorzCells:
            spans[0] = int(value);
            break;
        case uiattr::k_GridVertCells:
            spans[1] = int(value);
            break;
        case uiattr::k_GridHorzResize:
            resize[0] = int(value);
            break;
        case uiattr::k_GridVertResize:
            resize[1] = int(value);
            break;
        default: {
            bool known = false;
            for (Attach& entry : attach) {
                if (entry.attribute == id) {
                    entry.given = true;
                    entry.value = value;
                    known = true;
                }
            }
            if (!known) {
                return -1;
            }
        }
        }
    }
    if (status == -1) {
        return -1;
    }
    if (row == dialog::kUnsetPosition || column == dialog::kUnsetPosition) {
        // Both given as unset take the item out of the grid; anything less leaves it where it is.
        if (!(row_given && column_given)) {
            return 0;
        }
        if (_ui_krn_grid_delete(item) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to remove item '%s' from grid", kName, name);
            return -1;
        }
    } else {
        // A placed item is not moved directly: it has to be taken out with an unset row and column
        // first, then given its new cell.
        if (_ui_krn_comp_in_grid(item) == 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: item '%s' already has a grid position", kName, name);
            return -1;
        }
        if (_ui_krn_grid_insert(item, sub_grid, row, column, spans[0], spans[1], resize[0], resize[1]) < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to add item '%s' to grid", kName, name);
            return -1;
        }
        for (const Attach& entry : attach) {
            // An attachment that was not in the list keeps the value it has; writing the 0 default
            // would switch it off.
            if (entry.given) {
                _ui_attr_modify(item, entry.attribute, entry.value, 0);
            }
        }
    }
    // Reached after a placement and after a removal alike: the mark of an earlier resize does not
    // carry over to the new situation.
    if (_ui_krn_has_attr(item, uiattr::k_Resized) == 1) {
        Set(item, uiattr::k_Resized, 0);
    }
    // With redraw on, the dialog is laid out at once. With it off, the change is just noted on the
    // dialog, so a series of item changes does not cost a layout each.
    if (Int(dialog, uiattr::k_Redraw) != 0) {
        return dialog_child_resized_wrapper(dialog, item);
    }
    Set(dialog, dialog::k_HaveChildResized, 1);
    return 0;
}

// A located cell: its grid, index and content.
struct Located {
    // A null grid goes with index -1 and means that the item exists but has no cell.
    Grid* grid = nullptr;
    int index = -1;
    DBHandle component = DB_NULL_HANDLE;
    // Set when the cell holds a sub-grid. The component is then null, and the inquire code tests
    // this field first. With both null the cell is empty.
    Grid* sub_grid = nullptr;
};

// The caller owns the returned getmem block. A null text gives an empty string of one byte, not a
// null pointer; "abc" takes 4 bytes.
const char* CopyText(const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(getmem(int32_t(length + 1)));
    if (length > 0) {
        std::memcpy(copy, text, length);
    }
    copy[length] = '\0';
    return copy;
}

// Adds up the columns or rows that an item covers and stops at the last one. With sizes 50, 70 and
// 30, from 1 and span 3 the sum is 70 + 30 = 100.
int SumStrips(const GridStrip* strips, int from, int span) {
    int sum = 0;
    for (int i = from; i < from + span && i < grid_record::Count(strips); ++i) {
        sum += strips->elements[i].geometry[grid_record::kSize];
    }
    return sum;
}

// Answers an inquire list for a located cell.
int _ui_dialog_item_inquire(DBHandle dialog, const Located& cell, ui_krn_args* arguments, const char* name) {
    // Everything read from the cell below depends on this flag. Without a cell the divisor is 1
    // and unused, row and column answer as unset, and content stays null.
    const bool has_cell = cell.grid != nullptr && cell.index >= 0 && grid_record::HasCells(cell.grid);
    const int columns = has_cell ? grid_record::Count(cell.grid, 0) : 1;
    // Cells are stored row by row, so with 3 columns index 5 is row 5 / 3 = 1 and column 5 % 3 =
    // 2. dialog_grid_inquire computes the index the other way round.
    const int row = has_cell ? cell.index / columns : dialog::kUnsetPosition;
    const int column = has_cell ? cell.index % columns : dialog::kUnsetPosition;
    const GridCell* content = has_cell ? &cell.grid->cells[cell.index] : nullptr;
    int status = 0;
    while (int id = _ui_krn_next_attr("Dialog ItemInquire", dialog, arguments, &status)) {
        // In an inquire list the attribute id is followed by an address for the answer. It is read
        // before the null test, so a null address skips one answer without losing the place in the
        // list.
        void* out = arguments->next_pointer();
        if (out == nullptr) {
            continue;
        }
        switch (id) {
        // Attachments are attributes of a component. A sub-grid has no key to hold them and
        // answers 1 for all four sides.
        case uiattr::kAttachLeft:
        case uiattr::kAttachTop:
        case uiattr::kAttachRight:
        case uiattr::kAttachBottom:
            *static_cast<int*>(out) = cell.sub_grid != nullptr ? 1 : Int(cell.component, id);
            break;
        case uiattr::k_Rectangle: {
            // The output is four 32-bit values: x, y, width, height. Zeros are written first and
            // remain for an item outside the grid. The origin is that of the first column and row,
            // the size the sum over the span: two columns of 50 and 70 give 120.
            auto* rect = static_cast<int32_t*>(out);
            rect[0] = rect[1] = rect[2] = rect[3] = 0;
            if (content != nullptr) {
                rect[0] = cell.grid->cols->elements[column].geometry[grid_record::kOrigin];
                rect[1] = cell.grid->rows->elements[row].geometry[grid_record::kOrigin];
                rect[2] = SumStrips(cell.grid->cols, column, grid_record::Span(*content, 0));
                rect[3] = SumStrips(cell.grid->rows, row, grid_record::Span(*content, 1));
            }
            break;
        }
        // The text answers here and below are fresh copies that the caller has to free, also when
        // the text is empty.
        case uiattr::k_ClassName:
            *static_cast<const char**>(out) =
                CopyText(cell.sub_grid != nullptr ? "SubGrid"
                         : Valid(cell.component)  ? _ui_krn_get_type_name(cell.component)
                                                  : "");
            break;
        // An item directly in the dialog's own grid, or in none, answers an empty name, the same
        // value that selects the dialog's grid in GridNamed.
        case uiattr::k_ParentGridName:
            *static_cast<const char**>(out) = CopyText(
                cell.grid != nullptr && cell.grid != _ui_krn_layout_grid(dialog) ? ui_grid_name(cell.grid)
                                                                                 : "");
            break;
        case uiattr::k_GridRow:
            *static_cast<int*>(out) = row;
            break;
        case uiattr::k_GridCol:
            *static_cast<int*>(out) = column;
            break;
        case uiattr::k_GridHorzCells:
            *static_cast<int*>(out) = content != nullptr ? content->col_span : 0;
            break;
        case uiattr::k_GridVertCells:
            *static_cast<int*>(out) = content != nullptr ? content->row_span : 0;
            break;
        // The resize value belongs to the whole column or row, so items that start in the same
        // column answer the same number. For a wider item it is that of its first column.
        case uiattr::k_GridHorzResize:
            *static_cast<int*>(out) = content != nullptr ? cell.grid->cols->elements[column].value : 0;
            break;
        case uiattr::k_GridVertResize:
            *static_cast<int*>(out) = content != nullptr ? cell.grid->rows->elements[row].value : 0;
            break;
        case uiattr::k_Name:
            *static_cast<const char**>(out) = CopyText(cell.sub_grid != nullptr ? ui_grid_name(cell.sub_grid)
                                                       : Valid(cell.component)  ? db_key_name(cell.component)
                                                                                : "");
            break;
        // The id is answered as the kernel gives it, without the mask used elsewhere. An empty
        // cell gives -1.
        case uiattr::k_ClassId:
            *static_cast<int*>(out) = cell.sub_grid != nullptr ? kSubGridClassId
                                      : Valid(cell.component)  ? _ui_krn_get_class_id(cell.component)
                                                               : -1;
            break;
        // An unknown attribute ends the walk, but the answers before it have already been written.
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid attribute for component '%s'",
                          "Dialog ItemInquire", name);
            return -1;
        }
    }
    return status;
}

// Serves 2202 directly and 2203 through RetrieveItem; the code changes nothing but the text for a
// missing name.
int dialog_item_inquire(DBHandle dialog, int operation, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      operation == 2202 ? "Dialog ItemInquire: Item name is NULL for %s"
                                        : "Dialog ItemRetrieve: Item name is NULL for %s",
                      Name(dialog));
        return -1;
    }
    Located cell;
    Grid* grid = _ui_krn_layout_grid(dialog);
    const DBHandle item = ChildNamed(dialog, name);
    // A child is preferred to a sub-grid of the same name. A child without a cell is still a valid
    // answer, with a null grid.
    if (Valid(item)) {
        cell.component = item;
        cell.grid = grid != nullptr ? _ui_grid_find_component(grid, item, &cell.index) : nullptr;
    } else {
        cell.sub_grid = grid != nullptr ? _ui_grid_find_sub_grid(grid, name, &cell.index) : nullptr;
        if (cell.sub_grid == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to find '%s' in '%s'", "Dialog ItemInquire", name,
                          Name(dialog));
            return -1;
        }
        // Replaces the index from the sub-grid search with the one that goes with the enclosing
        // grid, where the sub-grid occupies a cell like an item.
        cell.grid = _ui_grid_find_parent_grid(grid, cell.sub_grid, &cell.index);
    }
    // The searches may have written an index although no grid came back, so it is reset to keep
    // grid and index in step.
    if (cell.grid == nullptr) {
        cell.index = -1;
    }
    return _ui_dialog_item_inquire(dialog, cell, arguments, name);
}

int dialog_grid_inquire(DBHandle dialog, ui_krn_args* arguments) {
    static const char* const kName = "Dialog GridInquire";
    const auto* sub_grid = static_cast<const char*>(arguments->next_pointer());
    // The column comes before the row in the list; swapping the two reads would exchange them
    // without an error in a square grid.
    const int column = arguments->next_int();
    const int row = arguments->next_int();
    bool found = false;
    Grid* grid = GridNamed(dialog, sub_grid, &found);
    if (!found) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: sub-grid '%s' not found in component '%s'", kName, sub_grid,
                      Name(dialog));
        return -1;
    }
    // The null test must come first, as the other tests read the grid. It is needed because a
    // dialog without a grid counts as found. Valid positions run from 0 to the count less 1.
    if (grid == nullptr || !grid_record::HasCells(grid) || row < 0 || column < 0 ||
        column >= grid_record::Count(grid, 0) || row >= grid_record::Count(grid, 1)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: grid row or column out of range for component '%s'", kName,
                      Name(dialog));
        return -1;
    }
    Located cell;
    cell.grid = grid;
    // Counted row by row: row 1, column 2 in a grid of 3 columns is index 1 * 3 + 2 = 5.
    cell.index = row * grid_record::Count(grid, 0) + column;
    GridCell& content = grid->cells[cell.index];
    cell.sub_grid = grid_record::SubGrid(content);
    // The component is looked up just for a cell without a sub-grid, which keeps the two fields
    // exclusive. There is no item name here, so reports use the dialog's name.
    if (cell.sub_grid == nullptr) {
        cell.component = _ui_grid_comp_id_from_cell(dialog, &content);
    }
    return _ui_dialog_item_inquire(dialog, cell, arguments, Name(dialog));
}

// The superclass carries out the operation while the dialog looks focused. The flag was 0 on this
// path, so writing 0 afterwards restores it, whatever the result. The look is refreshed after both
// changes because setting the flag alone does not do that here.
int ComponentImage(DBHandle dialog, int operation, ui_krn_args* arguments) {
    if (Int(dialog, dialog::k_Focused) != 0) {
        return Super(dialog, operation, arguments);
    }
    Set(dialog, dialog::k_Focused, 1);
    _ui_dialog_refresh_focus_look(dialog);
    const int result = Super(dialog, operation, arguments);
    Set(dialog, dialog::k_Focused, 0);
    _ui_dialog_refresh_focus_look(dialog);
    return result;
}

// An undocked dialog answers empty strings, not null pointers. Both texts are copies that the
// caller has to free.
int DockedParent(DBHandle dialog, ui_krn_args* arguments) {
    auto* device_out = static_cast<const char**>(arguments->next_pointer());
    auto* dock_out = static_cast<const char**>(arguments->next_pointer());
    const DBHandle dock = DBHandle(_ui_attr_int_or(dialog, dialog::k_DockedParent, int32_t(DB_NULL_HANDLE)));
    const bool docked = Valid(dock);
    if (device_out != nullptr) {
        *device_out = CopyText(docked ? db_key_name(_ui_krn_get_real_device(dock)) : "");
    }
    if (dock_out != nullptr) {
        *dock_out = CopyText(docked ? db_key_name(dock) : "");
    }
    return 0;
}

// The attribute and the output pointer are read from a fork, so the superclass still finds its
// arguments from the start. The overlay plane alone is answered here, with 0.
int IsApplAttr(DBHandle dialog, int operation, ui_krn_args* arguments) {
    va_list scan;
    ui_krn_args peek = arguments->fork(&scan);
    const int attribute = peek.next_int();
    auto* out = static_cast<int*>(peek.next_pointer());
    va_end(scan);
    if (attribute == uiattr::k_OverlayPlane) {
        if (out != nullptr) {
            *out = 0;
        }
        return 0;
    }
    return Super(dialog, operation, arguments);
}

// Looks at the action through a fork, so that an action without a case reaches the superclass with
// its arguments unread. The open menus are closed before the geometry, focus or state is changed.
int ReplayAction(DBHandle dialog, int operation, ui_krn_args* arguments) {
    va_list scan;
    ui_krn_args peek = arguments->fork(&scan);
    const int action = peek.next_int();
    // A played Resize line comes as x, y, width and height, a Move line as x and y.
    int32_t data[4] = {0, 0, 0, 0};
    // The number of values depends on the action, because reading an argument that was not passed
    // is undefined behaviour. Other actions read none.
    const int count = action == UI_RESIZE_ACTION ? 4 : action == UI_MOVE_ACTION ? 2 : 0;
    for (int i = 0; i < count; ++i) {
        data[i] = peek.next_int();
    }
    va_end(scan);
    switch (action) {
    case UI_ACTIVATE_ACTION:
        _ui_dialog_close_menus(dialog);
        return _ui_krn_do_operation_v(dialog, dialog::kActivateDialogOp);
    case UI_CLOSE_ACTION:
        return 0;
    case UI_RESIZE_ACTION:
    case UI_MOVE_ACTION: {
        _ui_dialog_close_menus(dialog);
        const bool resize = action == UI_RESIZE_ACTION;
        // A move passes an unset size; the zeros left in data[2] and data[3] would otherwise be
        // taken as a width and height.
        return dialog_replay_geometry(dialog, data[0], data[1], resize ? data[2] : dialog::kUnset,
                                      resize ? data[3] : dialog::kUnset);
    }
    case UI_MINIMIZE_ACTION:
    case UI_RESTORE_ACTION:
        _ui_dialog_close_menus(dialog);
        // Minimizing goes through the attribute, with 1 for minimize and 0 for restore, so the
        // stored state and the window follow the same path.
        return _ui_krn_modify(dialog, uiattr::k_Minimized, action == UI_MINIMIZE_ACTION ? 1 : 0, 0);
    case UI_FOCUSIN_ACTION:
        _ui_dialog_close_menus(dialog);
        return 0;
    case UI_DEFAULT_BUTTON_ACTION: {
        const DBHandle button = _ui_krn_find_default_button(dialog);
        if (!Valid(button)) {
            _ui_dialog_close_menus(dialog);
            return 0;
        }
        // The button receives the same replay operation with an activate action, as if it had been
        // played for the button itself. Without a valid default button the menus are closed and
        // the action counts as done.
        return _ui_krn_do_operation_v(button, kReplayActionOp, int(UI_ACTIVATE_ACTION), nullptr);
    }
    default:
        return Super(dialog, operation, arguments);
    }
}

// Codes 1 to 3, 5 to 7, 10 to 12, 33, 38 and 43 move, size or show the window of a top-level dialog.
bool TopLevelOnly(int code) {
    // Codes 4, 8 and 9 lie between the ranges and so reach the native layer for a dialog that is
    // not top-level too.
    return (code >= 1 && code <= 3) || (code >= 5 && code <= 7) || (code >= 10 && code <= 12) || code == 33 ||
           code == 38 || code == 43;
}

// The code is read from a fork because the native step reads the arguments again from the start.
// An unrealized dialog, code 0, or a window code for a dialog that is not top-level succeeds with
// nothing done.
int SystemFunction(DBHandle dialog, int operation, ui_krn_args* arguments) {
    if (_ui_dialog_is_realized(dialog) != 1) {
        return 0;
    }
    va_list scan;
    ui_krn_args peek = arguments->fork(&scan);
    const int code = peek.next_int();
    va_end(scan);
    if (code == 0 || (TopLevelOnly(code) && _ui_dialog_is_top_level(dialog) != 1)) {
        return 0;
    }
    return Native(dialog, operation, arguments);
}

int InsertKey(DBHandle dialog, ui_krn_args* arguments) {
    const auto key = uint32_t(arguments->next_int());
    const DBHandle focus = _ui_get_focus_component();
    // The key goes to the focus component if that lies in this dialog, otherwise to the dialog
    // itself, so a focus in another dialog does not receive it.
    _ui_krn_key_dispatch(Valid(focus) && _ui_krn_get_real_device(focus) == dialog ? focus : dialog, key);
    return 0;
}

using Handler = int (*)(DBHandle dialog, int operation, ui_krn_args* arguments);

// The handler is a plain function pointer. The lambdas in the table convert to it because they
// capture nothing; a capture would not compile.
struct Row {
    int operation;
    Handler handler;
};

// Searched from the top until the first match, so a code must have one row; a second one would be
// unreachable. The order of the rows has no other effect. Some codes share a handler that tells
// them apart by the operation argument.
const Row kRows[] = {
    {2002, [](DBHandle d, int, ui_krn_args* a) { return Reconfigure(d, a); }},
    {2009, Raise},
    {2119, Raise},
    {2010, Activate},
    {2120, Activate},
    {2011, IconifyOrRestore},
    {2012, IconifyOrRestore},
    {2013, [](DBHandle d, int, ui_krn_args*) { return ResetDialogSize(d); }},
    {2053,
     [](DBHandle d, int, ui_krn_args* a) {
         // The function has reported the exact cause already; this adds a second report that names
         // the dialog and brings the failure to -1.
         if (dialog_add_component(d, a) != 0) {
             return Failed("%s: error adding component to dialog <%s>", d);
         }
         return 0;
     }},
    {2077,
     [](DBHandle d, int, ui_krn_args* a) { return ContentSize(d, a, uiattr::k_Width, uiattr::k_Height); }},
    {2081, [](DBHandle d, int,
              ui_krn_args* a) { return ContentSize(d, a, uiattr::k_MinWidth, uiattr::k_MinHeight); }},
    {2085,
     [](DBHandle d, int, ui_krn_args* a) {
         if (dialog_delete_component(d, a) != 0) {
             return Failed("%s: error deleting component from dialog <%s>", d);
         }
         return 0;
     }},
    {2087,
     [](DBHandle d, int, ui_krn_args* a) {
         if (dialog_copy_component(d, a) != 0) {
             return Failed("%s: error copying component to dialog <%s>", d);
         }
         return 0;
     }},
    {2092,
     [](DBHandle d, int op, ui_krn_args* a) {
         va_list scan;
         // The superclass and the native step both read the arguments. The fork has to be made
         // before the superclass moves the original cursor. The native step runs just after a 0
         // from the superclass, and the fork is ended in either case.
         ui_krn_args again = a->fork(&scan);
         const int result = Super(d, op, a);
         const int native = result == 0 ? NativeWhenRealized(d, op, &again) : result;
         va_end(scan);
         return native;
     }},
    {2116,
     [](DBHandle d, int, ui_krn_args*) {
         if (dialog_reposition(d) != 0) {
             return Failed("%s: error repositioning dialog <%s>", d);
         }
         return 0;
     }},
    {2138, [](DBHandle d, int, ui_krn_args* a) { return DialogManaged(d, a); }},
    {2156,
     [](DBHandle d, int, ui_krn_args* a) {
         const int32_t width = a->next_int();
         const int32_t height = a->next_int();
         // Changes the size without the position. The unset marker of a position is a different
         // constant from that of a size, so the two must not be exchanged.
         const ui_krn_rect rect{dialog::kUnsetPosition, dialog::kUnsetPosition, width, height};
         return dialog_reconfigure(d, &rect, 1);
     }},
    {2157,
     [](DBHandle d, int, ui_krn_args* a) {
         const int32_t x = a->next_int();
         const int32_t y = a->next_int();
         const ui_krn_rect rect{x, y, dialog::kUnset, dialog::kUnset};
         return dialog_reconfigure(d, &rect, 1);
     }},
    {2158, [](DBHandle d, int, ui_krn_args* a) { return Anchor(d, a); }},
    {2173, [](DBHandle d, int, ui_krn_args* a) { return InsertKey(d, a); }},
    {2181, IsApplAttr},
    {2354, IsApplAttr},
    {2182, ReplayAction},
    {2183,
     [](DBHandle d, int, ui_krn_args*) {
         // The results are stored first so that the activation runs even when raising fails;
         // joining the calls with && would skip it.
         const int raised = _ui_krn_do_operation_v(d, dialog::kRaiseDialogOp);
         const int activated = _ui_krn_do_operation_v(d, dialog::kActivateDialogOp);
         return raised == 0 && activated == 0 ? 0 : -1;
     }},
    {2201, [](DBHandle d, int, ui_krn_args* a) { return dialog_item_modify(d, a); }},
    {2202, dialog_item_inquire},
    {2203,
     [](DBHandle d, int, ui_krn_args* a) {
         // The callback gets its context as an untyped pointer, so the dialog handle travels
         // through it as an integer and is converted back inside. It refers to no variable of this
         // function.
         return containers_detail::RetrieveItem(
             a,
             [](void* dialog, ui_krn_args* args) {
                 return dialog_item_inquire(DBHandle(uintptr_t(dialog)), 2203, args);
             },
             reinterpret_cast<void*>(uintptr_t(d)));
     }},
    {2213, [](DBHandle d, int, ui_krn_args* a) { return GridSize(d, a); }},
    {2288, [](DBHandle d, int, ui_krn_args*) { return ResetGrid(d); }},
    {2294, ComponentImage},
    {2297,
     [](DBHandle d, int, ui_krn_args* a) {
         // The rectangle comes by address here, unlike the four separate numbers of 2002, and is
         // passed on as the caller filled it.
         const auto* rect = static_cast<const ui_krn_rect*>(a->next_pointer());
         if (rect == nullptr) {
             _ui_msg_error(UI_MSG_APPLICATION, "SetComponentRect: Arguments are NULL for %s", Name(d));
             return 0;
         }
         return dialog_reconfigure(d, rect, 1);
     }},
    {2330, [](DBHandle d, int, ui_krn_args* a) { return dialog_grid_inquire(d, a); }},
    {2339, [](DBHandle d, int, ui_krn_args* a) { return DockedParent(d, a); }},
    {2368,
     [](DBHandle d, int, ui_krn_args* a) {
         if (dialog_reparent_component(d, a) != 0) {
             return Failed("%s: error reparenting component to dialog <%s>", d);
         }
         return 0;
     }},
    {2449, SystemFunction},
    {2450, NativeWhenRealized},
    {2451, [](DBHandle d, int op, ui_krn_args* a) { return Native(d, op, a); }},
};

} // namespace
} // namespace dialog_ops

// A row replaces the superclass's handling of its code, unless the handler calls Super itself, as
// those of 2092, 2181, 2182, 2294 and 2354 do. The argument cursor is handed over unread.
int dialog_do_operation(DBHandle dialog, int operation, ui_krn_args* arguments) {
    for (const dialog_ops::Row& row : dialog_ops::kRows) {
        if (row.operation == operation) {
            return row.handler(dialog, operation, arguments);
        }
    }
    return dialog_ops::Super(dialog, operation, arguments);
}
