/*
 * Runs the generic modify and inquire of component attributes, with helpers for images, labels,
 * indexes, classes and dialogs around them. A modify maps alias attributes to the stored ones,
 * asks the caller's hooks, lets HandleAttribute decide whether the value is stored, and then tells
 * the native layer, related components and sub components. An inquire tries Computed first and
 * falls back to the attribute store. Selections and item names are translated through the
 * component's Names, while drag data stays in the drag-and-drop layer. Order matters in a modify:
 * commands, images, redraw state and drop sites are compared with the old stored value, so that
 * work has to come before the store.
 */
#include "ui/kernel/genclass.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/native/base/dnd.h"
#include "ui/native/base/label_position.h"
#include "ui/native/base/symbol_images.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The display type on which accelerator texts use the alternate notation, and on which a modify of
// the Mac accelerator code also sets the ordinary one.
constexpr int kAlternateDisplay = 23;
// This selection policy and the next one make SingleSelection refuse to answer, even when just one
// item is selected.
constexpr int kMultipleSelect = 3;
constexpr int kExtendedSelect = 4;
// FollowUp runs this operation through Reposition with UI_UNPLACED for both arguments.
constexpr int kRepositionOperation = 2157;

// Asks for a value directly under the component's own key. The kernel's _ui_krn_has_attr is a
// separate question, and StoreItemIndex accepts either answer, so the two should not be swapped
// without checking the callers.
bool Holds(DBHandle component, int attribute) {
    return db_value_by_name(component, attribute) != DB_NULL_HANDLE;
}

// Reports under the generic modify's name with the attribute's name and the component's path.
void ReportModify(const char* format, DBHandle component, int attribute) {
    // The local string keeps the path text alive until the message call has returned.
    const std::string path = _ui_msg_component_path(component);
    _ui_msg_error(UI_MSG_INTERNAL, format, "_ui_genclass_modify", _ui_attr_name_text(component, attribute),
                  path.c_str());
}

void ReportInquire(const char* format, DBHandle component, int attribute) {
    const std::string path = _ui_msg_component_path(component);
    _ui_msg_error(UI_MSG_INTERNAL, format, "_ui_genclass_inquire", _ui_attr_name_text(component, attribute),
                  path.c_str());
}

// Store-owned names of the component's Names, with their count; -1 when it has none.
int NamesOf(DBHandle component, char*** names) {
    *names = nullptr;
    // On -1 the names pointer stays null, so a caller has to test the count before it indexes the
    // array.
    return Holds(component, uiattr::kNames) ? _ui_attr_retrieve(component, uiattr::kNames, names) : -1;
}

// A modify through the component's class, so its own checks and side effects run.
int ClassModify(DBHandle component, int attribute, intptr_t value, int count) {
    // A class without a modify method gets the plain store write, which runs no hooks, native
    // update or follow-up.
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods != nullptr && methods->modify != nullptr) {
        return methods->modify(component, attribute, value, count);
    }
    return _ui_attr_modify(component, attribute, value, count);
}

// Null with a count of 0 sends an empty list, which is how the selection helpers clear the
// selection.
int SetSelectedNames(DBHandle component, const char* const* names, int count) {
    return ClassModify(component, uiattr::k_SelectedNames, intptr_t(names), count);
}

// The index value that an item-name attribute stands for.
int ItemIndexAttribute(int attribute) {
    // StoreItemIndex writes the attribute chosen here and ItemName reads it back, so both
    // directions depend on the same pairs. Other attributes give UI_ATTR_NONE.
    switch (attribute) {
    case uiattr::k_LastEnteredItem:
        return uiattr::k_LastEnteredItemId;
    case uiattr::k_DragItem:
        return uiattr::k_DragItemIndex;
    case uiattr::k_DropItem:
        return uiattr::k_DropItemIndex;
    default:
        return UI_ATTR_NONE;
    }
}

bool IsAttachment(int attribute) {
    // The range tests rely on the numeric order of the attribute ids. An id added between the
    // bounds would count as an attachment and make FollowUp reposition the component.
    return (attribute >= uiattr::kAttachLeft && attribute <= uiattr::kAttachBottom) ||
           (attribute >= uiattr::kTopOffset && attribute <= uiattr::kRightOffset) ||
           attribute == uiattr::kAlwaysAbove || attribute == uiattr::kAlwaysOnTop;
}

// The drag's type and data belong to its source and its drop target.
bool IsDragEnd(DBHandle component) {
    // The null test comes first because a null component would otherwise match a source or target
    // that is itself null.
    return component != DB_NULL_HANDLE &&
           (component == _ui_dnd_get_source() || component == _ui_dnd_get_target());
}

// The kind of drag data an attribute carries, -1 for none.
int DragDataKind(int attribute) {
    // A modify and an inquire of drag data both pick their kind here, so a new drag attribute
    // needs its case here as well as in HandleAttribute and Computed.
    switch (attribute) {
    case uiattr::k_DragText:
        return UI_DND_DATA_TEXT;
    case uiattr::k_DragFiles:
        return UI_DND_DATA_FILES;
    case uiattr::k_DragDevice:
        return UI_DND_DATA_DEVICE;
    case uiattr::k_DragComponent:
        return UI_DND_DATA_COMPONENT;
    default:
        return -1;
    }
}

bool IsFont(int attribute) {
    // A change of any of these four rebuilds the font in FollowUp, although RebuildFont passes on
    // just the name, style and size.
    return attribute == uiattr::kFontName || attribute == uiattr::kFontStyle ||
           attribute == uiattr::kFontSize || attribute == uiattr::kFontClass;
}

// How step 4 of the generic modify left the value; StoreAndFail stores it, then the modify fails.
enum class Handling { Store, Skip, Fail, StoreAndFail };

// Swaps the image while the store still holds the old name, because _ui_replace_image reads that
// name to find out what is being replaced.
Handling ReplaceImage(DBHandle component, int attribute, intptr_t value) {
    const char* name = reinterpret_cast<const char*>(value);
    // These three attributes load through the cursor loader and follow a milder failure rule than
    // ordinary images.
    const bool cursor = attribute == uiattr::kCursor || attribute == uiattr::kDragCursor ||
                        attribute == uiattr::kIllegalDragCursor;
    if (_ui_replace_image(component, attribute, name, cursor ? 1 : 0) != 0) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL,
                      cursor ? "%s - error setting new cursor: %s, for component: %s"
                             : "%s - error setting new image: %s, for component: %s",
                      "_ui_genclass_modify", name != nullptr ? name : "", path.c_str());
        // A cursor that could not be replaced is reported and stored, and the modify goes on. An
        // ordinary image is stored too, but the modify then returns -1 and its follow-ups do not
        // run.
        if (!cursor) {
            return Handling::StoreAndFail;
        }
    }
    if (attribute != uiattr::kCursor && component == _ui_dnd_get_source()) {
        // The drag keeps its old cursor when it cannot take the new one; the value is stored all the same.
        (void)_ui_dnd_set_cursor(
            attribute == uiattr::kDragCursor ? UI_DND_DRAG_CURSOR : UI_DND_ILLEGAL_CURSOR, name);
    }
    return Handling::Store;
}

// Passes the value to the running drag and answers Skip on success, since the data belongs to the
// drag and is not written to the component. A component that is neither source nor target makes
// the modify fail.
Handling HandDragData(DBHandle component, int attribute, intptr_t value, int count) {
    if (!IsDragEnd(component)) {
        return Handling::Fail;
    }
    return _ui_dnd_set_kind_data(DragDataKind(attribute), value, count) == 0 ? Handling::Skip : Handling::Fail;
}

// Turns a list of item positions into a selection for a component that has no k_SelectedItems of
// its own. An empty list clears, a lone index may go to k_SelectedItem, and the rest become names.
// With Names "a", "b", "c" and indexes 2, 0 the names sent are "c", "a", in the caller's order.
Handling SelectItems(DBHandle component, intptr_t value, int count) {
    const auto* indexes = reinterpret_cast<const int32_t*>(value);
    if (count == 0) {
        return SetSelectedNames(component, nullptr, 0) == 0 ? Handling::Skip : Handling::Fail;
    }
    // A single index takes the class's own route for k_SelectedItem, provided the component holds
    // that attribute and the kernel allows it. Otherwise it is translated into a name like a
    // longer list.
    if (count == 1 && Holds(component, uiattr::k_SelectedItem) &&
        _ui_krn_appl_attr_allowed(component, uiattr::k_SelectedItem)) {
        return ClassModify(component, uiattr::k_SelectedItem, indexes[0], 0) == 0 ? Handling::Skip
                                                                                  : Handling::Fail;
    }
    char** names = nullptr;
    const int name_count = NamesOf(component, &names);
    if (name_count < 0 || indexes == nullptr) {
        return Handling::Fail;
    }
    // The entries are borrowed pointers into the stored Names; only the vector itself belongs to
    // this function.
    std::vector<const char*> chosen;
    for (int i = 0; i < count; ++i) {
        // One index out of range rejects the whole list before the selection has been touched, so
        // no partial selection results.
        if (indexes[i] < 0 || indexes[i] >= name_count) {
            return Handling::Fail;
        }
        chosen.push_back(names[indexes[i]]);
    }
    return SetSelectedNames(component, chosen.data(), int(chosen.size())) == 0 ? Handling::Skip
                                                                               : Handling::Fail;
}

// Counterpart of SelectItems for one position: a negative index clears the selection, and
// otherwise k_SelectedItems is preferred over a translation into a name.
Handling SelectItem(DBHandle component, intptr_t value) {
    const int index = int(value);
    if (index < 0) {
        return SetSelectedNames(component, nullptr, 0) == 0 ? Handling::Skip : Handling::Fail;
    }
    if (Holds(component, uiattr::k_SelectedItems) &&
        _ui_krn_appl_attr_allowed(component, uiattr::k_SelectedItems)) {
        // The one-element array lives on the stack, so its address is valid just for the duration
        // of this modify.
        int32_t one = index;
        return ClassModify(component, uiattr::k_SelectedItems, intptr_t(&one), 1) == 0 ? Handling::Skip
                                                                                       : Handling::Fail;
    }
    char** names = nullptr;
    // This test also covers a component without Names: NamesOf gives -1, and an index of 0 or more
    // is never below that, so names is not read while it is null.
    if (index >= NamesOf(component, &names)) {
        return Handling::Fail;
    }
    const char* one = names[index];
    return SetSelectedNames(component, &one, 1) == 0 ? Handling::Skip : Handling::Fail;
}

// An item name becomes its position in Names (searched from the last entry), -1 for an empty text.
Handling StoreItemIndex(DBHandle component, int attribute, intptr_t value) {
    char** names = nullptr;
    const int count = NamesOf(component, &names);
    // Without Names there is no position to compute. The text itself is then stored if the
    // component has the attribute, and otherwise the modify succeeds without storing; Computed
    // leaves the same case to the stored value.
    if (count < 0) {
        return Holds(component, attribute) || _ui_krn_has_attr(component, attribute) ? Handling::Store
                                                                                     : Handling::Skip;
    }
    const char* text = reinterpret_cast<const char*>(value);
    int position = -1;
    if (text != nullptr && text[0] != '\0') {
        // Searching from the end makes the last of equal names win: with Names "x", "y", "x" the
        // text "x" gives position 2. SelectedPositions searches from the front and would give 0.
        for (int i = count - 1; i >= 0 && position < 0; --i) {
            if (names[i] != nullptr && std::strcmp(names[i], text) == 0) {
                position = i;
            }
        }
        // A text that is not among the Names fails here, and the old index stays as it was.
        if (position < 0) {
            return Handling::Fail;
        }
    }
    // Only the index is written, directly to the store. Skip then keeps the caller from storing
    // the text under the name attribute, so ItemName can derive it from the index later.
    return _ui_attr_modify(component, ItemIndexAttribute(attribute), position, 0) == 0 ? Handling::Skip
                                                                                       : Handling::Fail;
}

// A changed command attribute moves the component's link from the old command to the new one.
Handling ReplaceCommand(DBHandle component, int attribute, intptr_t value) {
    // The old link is known only from the stored value, so this has to run before the caller
    // stores the new one.
    void* const old_command = _ui_attr_retrieve_ptr(component, attribute);
    void* const new_command = reinterpret_cast<void*>(value);
    // The same command again needs no relinking, and unregistering it just to register it once
    // more is avoided.
    if (old_command == new_command) {
        return Handling::Store;
    }
    // The action is derived from the attribute once, so the old link is removed under the same
    // action that the new one gets.
    const int action = _ui_krn_command_attr_action(attribute);
    // The old command is released before the new one is registered. A failure of either step is
    // reported but does not stop the store, so the attribute takes the new command in any case.
    if (old_command != nullptr && _ui_krn_unregister_command(component, old_command, action) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - Failed to unregister existing ACTIVATE commmand for component: %s",
                      "_ui_genclass_modify", _ui_msg_component_path(component));
    }
    if (new_command != nullptr && _ui_krn_register_command(component, new_command, action) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to modify ACTIVATE command for component: %s",
                      "_ui_genclass_modify", _ui_msg_component_path(component));
    }
    return Handling::Store;
}

// Step 4: whether the value is stored; labels may replace the value with the completed array.
Handling HandleAttribute(DBHandle component, int attribute, intptr_t* value, int count, char16_t*** labels) {
    // Many cases below turn a missing attribute into Skip, which counts as success. A modify of
    // something the component does not have therefore returns no error and still reaches the sub
    // components.
    const bool has = _ui_krn_has_attr(component, attribute) != 0;
    switch (attribute) {
    case uiattr::kLabels:
        // An empty label list skips the completion and is stored as it came.
        if (count > 0) {
            *labels =
                _ui_labels_from_names(component, reinterpret_cast<const char16_t* const*>(*value), count);
            // No array means that the component has no Names or that memory ran out. The modify
            // fails before anything is stored.
            if (*labels == nullptr) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create names from labels for component: %s",
                              "_ui_genclass_modify", _ui_msg_component_path(component));
                return Handling::Fail;
            }
            *value = intptr_t(*labels);
        }
        return has ? Handling::Store : Handling::Skip;
    case uiattr::k_ExtActivateCommandID:
    case uiattr::k_ActivateCommandID:
    case uiattr::k_SelectCommandID:
    case uiattr::k_ArmCommandID:
    case uiattr::k_NoOpCommandID:
    case uiattr::k_DisarmCommandID:
    case uiattr::k_UpdateCommandID:
        return has ? ReplaceCommand(component, attribute, *value) : Handling::Skip;
    case uiattr::k_Redraw:
        // Old and new are compared as truth values. Going from 1 to 5 leaves the redraw list alone
        // and just stores 5; going from 1 to 0 suspends the component, and from 0 to 1 removes it
        // from the list.
        if (has && (_ui_attr_retrieve_int(component, attribute) != 0) != (*value != 0)) {
            if (*value != 0) {
                _ui_redraw_list_remove(component);
            } else {
                _ui_redraw_list_suspend(component);
            }
        }
        return has ? Handling::Store : Handling::Skip;
    case uiattr::k_PaletteID:
        // The palette is taken over only when the id differs from the stored one, so setting the
        // same palette twice does the work once.
        if (has && uintptr_t(_ui_attr_retrieve_ptr(component, attribute)) != uintptr_t(*value)) {
            _uicmd_component_take_palette(component, uiCmdPaletteId(*value));
        }
        return has ? Handling::Store : Handling::Skip;
    case uiattr::kBitmap:
    case uiattr::kSelected_image:
    case uiattr::kUnselected_image:
    case uiattr::kDont_care_image:
    case uiattr::kGifImage:
    case uiattr::kTitleBarImage:
    case uiattr::kCursor:
    case uiattr::kDragCursor:
    case uiattr::kIllegalDragCursor:
        return has ? ReplaceImage(component, attribute, *value) : Handling::Skip;
    case uiattr::kImages:
    case uiattr::kItemImage:
    case uiattr::kGroupImages:
    case uiattr::kSymbolImages:
    case uiattr::kUnselectedImages:
    case uiattr::kSelectedImages:
        // Unlike a single image, a failure for an image array is only reported. The new names are
        // stored and the modify continues.
        if (has && _ui_replace_images(component, attribute, count,
                                      reinterpret_cast<const char* const*>(*value)) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting new images for component: %s",
                          "_ui_genclass_modify", _ui_msg_component_path(component));
        }
        return has ? Handling::Store : Handling::Skip;
    case uiattr::k_DragType:
        // The drag type belongs to the drag, so success means Skip and nothing is written to the
        // component.
        return IsDragEnd(component) && _ui_dnd_set_type(int(*value)) == 0 ? Handling::Skip : Handling::Fail;
    case uiattr::k_DropDevice:
    case uiattr::k_DropComponent:
        // Both are derived from the current drop target when they are inquired, so setting them
        // fails.
        return Handling::Fail;
    case uiattr::k_Managed:
        // The message names ui_modify and goes out at application level, as it is the
        // application's call that tried to set a computed attribute.
        _ui_msg_error(UI_MSG_APPLICATION,
                      "%s - Cannot modify read only attribute UI_managed_Attr on component '%s'", "ui_modify",
                      _ui_msg_component_path(component));
        return Handling::Fail;
    case uiattr::k_DragText:
    case uiattr::k_DragFiles:
    case uiattr::k_DragDevice:
    case uiattr::k_DragComponent:
        return HandDragData(component, attribute, *value, count);
    case uiattr::k_DragGroup:
    case uiattr::k_DropGroup:
    case uiattr::k_LastEnteredGroup:
    case uiattr::k_Owner:
        // Setting one of these is ignored and counts as success, whether or not the component has
        // it.
        return Handling::Skip;
    case uiattr::k_LastEnteredItem:
    case uiattr::k_DragItem:
    case uiattr::k_DropItem:
        return StoreItemIndex(component, attribute, *value);
    case uiattr::kValidDropTypes:
        // The drop site is registered just when its bit goes from clear to set. The old bits come
        // from the store, so the test would find no change once the new value had been written.
        if (has && (*value & UI_DND_DROP_SITE) != 0 &&
            (_ui_attr_retrieve_int(component, attribute) & UI_DND_DROP_SITE) == 0) {
            _ui_dnd_register_drop_site(UI_DND_DROP_SITE, component);
        }
        return has ? Handling::Store : Handling::Skip;
    case uiattr::k_SelectedItems:
        // A component that has the selection attribute stores it as given. For one that lacks it,
        // this case and the next two express the selection through k_SelectedNames instead.
        return has ? Handling::Store : SelectItems(component, *value, count);
    case uiattr::k_SelectedItem:
        return has ? Handling::Store : SelectItem(component, *value);
    case uiattr::k_SelectedName: {
        if (has) {
            return Handling::Store;
        }
        const char* name = reinterpret_cast<const char*>(*value);
        // Both a null and an empty name clear the selection, because an empty text is not taken as
        // the name of an item.
        const int status = name != nullptr && name[0] != '\0' ? SetSelectedNames(component, &name, 1)
                                                              : SetSelectedNames(component, nullptr, 0);
        return status == 0 ? Handling::Skip : Handling::Fail;
    }
    case uiattr::k_DragMenu: {
        const char* name = reinterpret_cast<const char*>(*value);
        // The menu is looked up by name under the component's device and kept as a handle in
        // k_DragMenuID. A null name stores the null handle, for which Computed answers an empty
        // text.
        const DBHandle menu = name != nullptr
                                  ? _ui_krn_find_instance(_ui_krn_get_device_value(component), name)
                                  : DB_NULL_HANDLE;
        return _ui_attr_modify(component, uiattr::k_DragMenuID, intptr_t(menu), 0) == 0 ? Handling::Skip
                                                                                        : Handling::Fail;
    }
    default:
        return has ? Handling::Store : Handling::Skip;
    }
}

// The variable arguments exist to build the va_list that the kernel's operation call takes. The
// compiler cannot check them, so their number and types have to match what the operation reads.
int Reposition(DBHandle component, ...) {
    va_list list;
    va_start(list, component);
    const int result = _ui_krn_do_operation(component, kRepositionOperation, &list);
    va_end(list);
    return result;
}

// The component's font from its font attributes; the font layer stores the new `_Font`.
void RebuildFont(DBHandle component) {
    // The values are read back from the store, so this must follow the write. Changing one font
    // attribute this way keeps the other two, and an attribute the component lacks counts as null,
    // 0 or 0.0.
    const bool named = _ui_krn_has_attr(component, uiattr::kFontName) != 0;
    const char* name =
        named ? static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::kFontName)) : nullptr;
    const int32_t style = _ui_krn_has_attr(component, uiattr::kFontStyle) != 0
                              ? _ui_attr_retrieve_int(component, uiattr::kFontStyle)
                              : 0;
    const double size = _ui_krn_has_attr(component, uiattr::kFontSize) != 0
                            ? _ui_attr_retrieve_double(component, uiattr::kFontSize)
                            : 0.0;
    // Whether the font changed matters only to callers that redraw; the generic modify does not.
    (void)_ui_comp_update_font(component, name, style, size);
}

// A component that turns insensitive gives up the focus when its real component holds it in the
// focus device.
void MoveFocusOff(DBHandle component) {
    // The comparison uses real components, so the focus also moves when it sits on another
    // component that shares this one's real component. A null focus is left alone.
    const DBHandle focus = _ui_get_focus_component();
    const DBHandle real = _ui_krn_get_real_component(component);
    if (focus != DB_NULL_HANDLE && _ui_krn_get_real_component(focus) == real &&
        _ui_krn_get_device_value(real) == _ui_get_focus_device()) {
        _ui_krn_move_focus_from_sub_tree(real);
    }
}

// Step 6: the follow-up of an attribute whose value changed; -1 only where the failure is returned.
int FollowUp(DBHandle component, int attribute, int32_t old_sensitive, intptr_t value) {
    if (attribute == uiattr::kSensitive) {
        // The old value was saved before the store, since the store already holds the new one by
        // now. An unchanged value triggers nothing, which spares both the focus move and the
        // notice.
        if (old_sensitive != int32_t(value)) {
            // The focus leaves first, and then the child change is announced. Turning sensitive
            // announces the change without moving the focus.
            if (value == 0) {
                MoveFocusOff(component);
            }
            _ui_krn_child_changed(component);
        }
        return 0;
    }
    if (attribute == uiattr::kHelpText) {
        _ui_help_bubble_event(component, UI_HELP_TEXT_CHANGED);
        return 0;
    }
    if (IsFont(attribute)) {
        RebuildFont(component);
        return 0;
    }
    if (attribute == uiattr::kStyleAware || attribute == uiattr::kStyle) {
        // The result goes straight back to the modify, where any nonzero value ends it before the
        // sub components and post_modify are reached.
        return _ui_comp_update_style(component);
    }
    if (attribute == uiattr::kStylePart) {
        return _ui_comp_update_style_part(component);
    }
    // A component that is its own device value has no parent layout to adjust, so its attachments
    // are stored without a follow-up.
    if (IsAttachment(attribute) && _ui_krn_get_device_value(component) != component) {
        const DBHandle parent = _ui_krn_logical_parent(component);
        // An unrealized parent is skipped. The tests for the component itself and for a valid key
        // also exclude a component without a usable parent.
        if (parent != component && db_key_is_valid(parent) && _ui_krn_is_realized(parent) == 1) {
            // A component that may set its own place is repositioned as unplaced; otherwise the
            // change is announced as a child change. The outcome of either call does not affect
            // the modify.
            if (_ui_krn_can_set_size_pos(component) == 1) {
                Reposition(component, UI_UNPLACED, UI_UNPLACED);
            } else {
                _ui_krn_child_changed(component);
            }
        }
    }
    return 0;
}

} // namespace

// Applies one attribute change and returns 0 on success. The four callbacks may be null, and -1 is
// the answer by which validate, pre_modify and post_modify signal a refusal. The value can be
// rewritten twice, by the alias mapping and by label completion, so later steps have to use id and
// value and not the original attribute.
int _ui_genclass_modify(DBHandle component, int attribute, intptr_t value, int count,
                        ui_genclass_check_fn validate, ui_genclass_check_fn pre_modify,
                        ui_genclass_after_fn post_modify, ui_genclass_after_fn native_modify) {
    static const char* const kName = "_ui_genclass_modify";
    int id = attribute;
    // Read-only is the inverse of editable and is not stored under its own id: a value of 5
    // becomes editable 0, and a value of 0 becomes editable 1. The hooks below see the editable
    // attribute.
    if (id == uiattr::kReadOnly) {
        id = uiattr::kEditable;
        value = value ? 0 : 1;
    } else if (id == uiattr::kAccelerator || id == uiattr::kMacAccelerator) {
        id = id == uiattr::kAccelerator ? uiattr::kAcceleratorCode : uiattr::kMacAcceleratorCode;
        value = intptr_t(_ui_split_key_text(reinterpret_cast<const char16_t*>(value)));
    }
    // Nothing has been changed yet when validate refuses, so the failure needs no undoing.
    if (validate != nullptr && validate(component, id, value, count) == -1) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed validating attributes for %s: %s", kName,
                      _ui_krn_get_type_name(component), path.c_str());
        return -1;
    }
    // A -1 here also ends the modify before anything is stored, but the caller receives 0. A hook
    // that must make the modify fail has to do so in validate.
    if (pre_modify != nullptr && pre_modify(component, id, value, count) == -1) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed in pre_modify for %s: %s", kName,
                      _ui_krn_get_type_name(component), path.c_str());
        return 0;
    }
    // Saved now because FollowUp can no longer read it after the store. A component without the
    // attribute counts as 0.
    const int32_t old_sensitive = id == uiattr::kSensitive ? _ui_attr_int_or(component, id, 0) : 0;
    char16_t** labels = nullptr;
    // The value goes in by address because completed labels replace it with a newly made array.
    const Handling handling = HandleAttribute(component, id, &value, count, &labels);
    // Skip leaves the status at 0, so an attribute that was handled elsewhere or is missing still
    // gets the follow-ups. StoreAndFail starts at -1 and keeps it even when the store below
    // succeeds.
    int status = handling == Handling::Fail || handling == Handling::StoreAndFail ? -1 : 0;
    if (handling == Handling::Store || handling == Handling::StoreAndFail) {
        // The native layer is told only after a successful store, and its callback receives just
        // the attribute, so it has to read the new value from the store.
        if (_ui_attr_modify(component, id, value, count) != 0) {
            ReportModify("%s - failed to modify attribute: %s, for component: %s", component, id);
            status = -1;
        } else if (_ui_genclass_modify_notify(component, id, native_modify) != 0) {
            ReportModify("%s - dependent level modify of attribute: %s failed for component: %s", component,
                         id);
            status = -1;
        }
    }
    if (labels != nullptr) {
        _ui_attr_free(uiattr::kLabels, &labels, count);
    }
    // Nothing below runs after a failure, yet a value that was stored stays stored: there is no
    // return to the old one.
    if (status != 0) {
        return status;
    }
    const int follow_up = FollowUp(component, id, old_sensitive, value);
    if (follow_up != 0) {
        return follow_up;
    }
    // Sub components receive the mapped attribute and value, for example editable 0 for a
    // read-only request.
    if (_ui_krn_modify_sub_components(component, id, value, count) == -1) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - fail in modify of subcomponents of %s: %s", kName,
                      _ui_krn_get_type_name(component), path.c_str());
        return -1;
    }
    // This hook runs last among the shared steps, so it finds the store, the native layer and the
    // sub components already updated. Its -1 makes the modify fail without undoing them.
    if (post_modify != nullptr && post_modify(component, id) == -1) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed in post_modify of %s: %s", kName,
                      _ui_krn_get_type_name(component), path.c_str());
        return -1;
    }
    // On this display the Mac code also becomes the ordinary accelerator. The second modify goes
    // through the class with the code already converted, and it ends after one round because its
    // attribute no longer matches this test.
    if (id == uiattr::kMacAcceleratorCode && _ui_get_display_type() == kAlternateDisplay) {
        return ClassModify(component, uiattr::kAcceleratorCode, value, 0);
    }
    return 0;
}

// Tells the native layer about an attribute that has already been stored, and reduces its answer
// to 0 or -1.
int _ui_genclass_modify_notify(DBHandle component, int attribute, ui_genclass_after_fn native_modify) {
    // Turning a component visible while k_Resized is 0 is not passed on and counts as success.
    // Hiding it does go on to the native callback.
    if (attribute == uiattr::kVisible && _ui_attr_retrieve_int(component, uiattr::kVisible) != 0 &&
        _ui_attr_retrieve_int(component, uiattr::k_Resized) == 0) {
        return 0;
    }
    // Before the component is realized the stored value is enough, so a missing callback and an
    // unrealized component both count as success.
    if (native_modify != nullptr && _ui_krn_is_realized(component) == 1) {
        return native_modify(component, attribute) == -1 ? -1 : 0;
    }
    return 0;
}

namespace {

// The copy of a name for an inquire's text variable.
int AnswerText(void* value, const char* text) {
    *static_cast<char**>(value) = _ui_attr_copy_text(text);
    // A null copy is reported as failure, so an empty text must be passed as "" and not as null by
    // the callers.
    return *static_cast<char**>(value) != nullptr ? 0 : -1;
}

int AnswerInt(void* value, int32_t answer) {
    *static_cast<int32_t*>(value) = answer;
    return 0;
}

// The names of the children that the application sees, leaving out "_%" children.
int ChildNames(DBHandle component, void* value, int* count) {
    // The names are collected first because hidden children make the final count smaller than the
    // number of sub keys. With children "ok", "_%tmp" and "list" the count is 2.
    std::vector<const char*> names;
    for (int i = 0; i < db_num_subkeys(component); ++i) {
        const DBHandle child = db_subkey_by_index(component, i);
        if (_ui_krn_hidden_child_name(child) == 0) {
            names.push_back(db_key_name(child));
        }
    }
    *count = int(names.size());
    // A null value asks for the count alone, and no memory is taken.
    if (value == nullptr) {
        return 0;
    }
    // The array and the texts in it are separate blocks. Without visible children the answer is a
    // null array with a count of 0, and that is still a success.
    char** copy =
        names.empty() ? nullptr : static_cast<char**>(getmem(int32_t(sizeof(char*) * names.size())));
    for (size_t i = 0; copy != nullptr && i < names.size(); ++i) {
        copy[i] = _ui_attr_copy_text(names[i]);
    }
    *static_cast<char***>(value) = copy;
    return 0;
}

// The positions in Names of the selected names; -1 for a mixed value or without Names.
int SelectedPositions(DBHandle component, std::vector<int32_t>* positions) {
    char** names = nullptr;
    const int name_count = NamesOf(component, &names);
    // A mixed value has no definite selection, so it is refused, but only where the kernel allows
    // k_MixedValue on the component. The missing Names are tested first, as there would be nothing
    // to search.
    if (name_count < 0 || (_ui_attr_int_or(component, uiattr::k_MixedValue, 0) != 0 &&
                           _ui_krn_appl_attr_allowed(component, uiattr::k_MixedValue))) {
        return -1;
    }
    char** selected = nullptr;
    const int selected_count = Holds(component, uiattr::k_SelectedNames)
                                   ? _ui_attr_retrieve(component, uiattr::k_SelectedNames, &selected)
                                   : 0;
    // The result follows the order of the selected names, and a name no longer in Names is left
    // out. With Names "a", "b", "c" and the selection "c", "x", "a" the positions are 2, 0.
    for (int s = 0; s < selected_count; ++s) {
        for (int i = 0; i < name_count; ++i) {
            if (names[i] != nullptr && selected[s] != nullptr && std::strcmp(names[i], selected[s]) == 0) {
                positions->push_back(i);
                // Stopping at the first match gives one position for each selected name, even when
                // Names holds duplicates.
                break;
            }
        }
    }
    return 0;
}

// The single selection: -1 refused, else the position (-1 for none) in *position.
int SingleSelection(DBHandle component, int32_t* position) {
    const int policy = _ui_attr_int_or(component, uiattr::kSelectionPolicy, 0);
    std::vector<int32_t> positions;
    // The policy is tested first, then the positions are filled in, and only then is their number
    // looked at, so the order of these tests matters. More than one selected item is refused,
    // while none is a valid answer.
    if (policy == kMultipleSelect || policy == kExtendedSelect ||
        SelectedPositions(component, &positions) != 0 || positions.size() > 1) {
        return -1;
    }
    *position = positions.empty() ? -1 : positions[0];
    return 0;
}

int ItemName(DBHandle component, int attribute, void* value) {
    char** names = nullptr;
    const int count = NamesOf(component, &names);
    const int index_attribute = ItemIndexAttribute(attribute);
    // Names alone are not enough: the position has to be held by the component, or the inquire
    // fails with a message.
    if (!Holds(component, index_attribute)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire %s", "_ui_genclass_inquire",
                      _ui_attr_name_text(component, index_attribute));
        return -1;
    }
    const int32_t index = _ui_attr_retrieve_int(component, index_attribute);
    // The index may be left over from a longer list. With three Names an index of 3 is reported,
    // and the caller gets an empty text with success instead of a read past the end.
    if (index >= count) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - invalid %s value", "_ui_genclass_inquire",
                      _ui_attr_name_text(component, index_attribute));
        return AnswerText(value, "");
    }
    return AnswerText(value, index < 0 ? "" : names[index]);
}

// A copy of the drag data of the attribute's kind, on the drag's source or target only.
int DragData(DBHandle component, int attribute, void* value, int* count) {
    intptr_t data = 0;
    int data_count = 0;
    // The data is fetched only for a component that takes part in the drag, and a failed fetch is
    // answered in the same way as a component outside it.
    if (!IsDragEnd(component) || _ui_dnd_get_kind_data(DragDataKind(attribute), &data, &data_count) != 0) {
        return -1;
    }
    // Drag text is wide and is copied as such, while device and component are narrow names that go
    // through AnswerText.
    if (attribute == uiattr::k_DragText) {
        *static_cast<char16_t**>(value) = ct_wcsdup(reinterpret_cast<const char16_t*>(data));
        return 0;
    }
    if (attribute != uiattr::k_DragFiles) {
        return AnswerText(value, reinterpret_cast<const char*>(data));
    }
    *count = data_count;
    // For files, a null value asks for the count alone.
    if (value == nullptr) {
        return 0;
    }
    const auto* names = reinterpret_cast<const char* const*>(data);
    // The caller gets its own array and texts, so they do not depend on how long the drag keeps
    // its data. An empty list gives a null array.
    char** copy =
        data_count > 0 ? static_cast<char**>(getmem(int32_t(sizeof(char*) * size_t(data_count)))) : nullptr;
    for (int i = 0; copy != nullptr && i < data_count; ++i) {
        copy[i] = _ui_attr_copy_text(names[i]);
    }
    *static_cast<char***>(value) = copy;
    return 0;
}

// The font attributes of a component with a font come from that font; without one (`_Font` 0) the
// stored values answer.
int FontInfo(DBHandle component, int attribute, void* value, int* result) {
    const int32_t font = _ui_krn_has_attr(component, uiattr::k_Font) != 0
                             ? _ui_attr_retrieve_int(component, uiattr::k_Font)
                             : 0;
    // Returning 0 leaves the result untouched and sends the inquire on to the store.
    if (font == 0) {
        return 0;
    }
    const char* face = nullptr;
    int32_t style = 0;
    double size = 0.0;
    // A font that cannot be described is an error. Returning 1 with a result of -1 ends the
    // inquire instead of falling back to stored values that may not match the font.
    if (_ui_font_get_info(font, &face, &style, &size) != 0) {
        ReportInquire("%s - failed to inquire attribute: %s, of component: %s", component, attribute);
        *result = -1;
        return 1;
    }
    // The caller's variable has to fit the attribute: a char pointer for the name, a 32-bit
    // integer for the style and a double for the size.
    if (attribute == uiattr::kFontName) {
        *result = AnswerText(value, face != nullptr ? face : "");
    } else if (attribute == uiattr::kFontStyle) {
        *result = AnswerInt(value, style);
    } else {
        *static_cast<double*>(value) = size;
        *result = 0;
    }
    return 1;
}

} // namespace

// The text of the key code an accelerator attribute stands for; the Mac form always in the alternate
// notation, the other one on a display that uses it.
int ui_krn_accelerator_text(DBHandle component, int attribute, void* value) {
    // Reads the code that _ui_genclass_modify stored in place of the text. A component without the
    // code attribute is treated as having key 0, so the answer is whatever text that key gives.
    const bool mac = attribute == uiattr::kMacAccelerator;
    const int code = mac ? uiattr::kMacAcceleratorCode : uiattr::kAcceleratorCode;
    const uint32_t key =
        _ui_krn_has_attr(component, code) != 0 ? uint32_t(_ui_attr_retrieve_int(component, code)) : 0;
    const int alternate = mac || _ui_get_display_type() == kAlternateDisplay ? 1 : 0;
    *static_cast<char16_t**>(value) = ct_wcsdup(_ui_key_to_text(key, 0, alternate));
    return *static_cast<char16_t**>(value) != nullptr ? 0 : -1;
}

namespace {

// Step 2: 1 when the attribute is computed (its answer in *result), 0 when the stored value answers.
int Computed(DBHandle component, int attribute, void* value, int* count, int* result) {
    // Filled by NamesOf in the cases that need it; the array belongs to the store and is not freed
    // here.
    char** names = nullptr;
    switch (attribute) {
    case uiattr::k_DragType: {
        // The component under the drag pointer may also see the type, in addition to the source
        // and the target. Any other component gets -1 as the type, and the inquire still succeeds.
        const bool part = component != DB_NULL_HANDLE &&
                          (IsDragEnd(component) || component == _ui_dnd_get_pointer_component());
        *result = AnswerInt(value, part ? _ui_dnd_get_type() : -1);
        return 1;
    }
    case uiattr::k_DragText:
    case uiattr::k_DragFiles:
    case uiattr::k_DragDevice:
    case uiattr::k_DragComponent:
        *result = DragData(component, attribute, value, count);
        return 1;
    case uiattr::k_DropDevice:
    case uiattr::k_DropComponent: {
        // Outside the drag's two ends the inquire fails. The source may ask before there is a
        // target, and it then gets an empty text.
        if (!IsDragEnd(component)) {
            *result = -1;
            return 1;
        }
        DBHandle target = _ui_dnd_get_target();
        // The device form answers with the name of the target's device instead of the target's
        // own. The result is tested for null and validity again before its name is read.
        if (attribute == uiattr::k_DropDevice && target != DB_NULL_HANDLE) {
            target = _ui_krn_get_device_value(target);
        }
        *result =
            AnswerText(value, target != DB_NULL_HANDLE && db_key_is_valid(target) ? db_key_name(target) : "");
        return 1;
    }
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
        return FontInfo(component, attribute, value, result);
    case uiattr::k_FocusPrevious:
    case uiattr::k_FocusNext: {
        // Both directions answer with a name, and with an empty text when there is no component to
        // go to.
        const DBHandle next = attribute == uiattr::k_FocusNext ? _ui_krn_get_focus_target_in_parent(component)
                                                               : _ui_krn_previous_focusable(component);
        *result = AnswerText(value, next != DB_NULL_HANDLE ? db_key_name(next) : "");
        return 1;
    }
    case uiattr::k_Available:
        *result = AnswerInt(value, _ui_krn_is_available(component, 1));
        return 1;
    case uiattr::kAccelerator:
    case uiattr::kMacAccelerator:
        *result = ui_krn_accelerator_text(component, attribute, value);
        return 1;
    case uiattr::k_ClassName:
        *result = AnswerText(value, _ui_krn_get_type_name(component));
        return 1;
    case uiattr::k_ParentName: {
        // The answer is the name of the real component behind the device value, so it need not be
        // the direct parent in the tree.
        const DBHandle device = _ui_krn_get_device_value(component);
        *result = AnswerText(value,
                             device != DB_NULL_HANDLE ? db_key_name(_ui_krn_get_real_component(device)) : "");
        return 1;
    }
    case uiattr::k_ChildNames:
        *result = ChildNames(component, value, count);
        return 1;
    case uiattr::k_Managed:
        *result = AnswerInt(value, _ui_krn_is_managed(component) == 1 ? 1 : 0);
        return 1;
    // Mirrors the mapping in _ui_genclass_modify: the stored editable value 1 is answered as 0,
    // and 0 as 1.
    case uiattr::kReadOnly:
        *result = AnswerInt(value, _ui_attr_retrieve_int(component, uiattr::kEditable) ? 0 : 1);
        return 1;
    case uiattr::k_ResourceName: {
        // The stored id is tested before its name is asked for, because the resource may have been
        // deleted since. A null or dead id gives an empty text.
        const DBHandle resource = DBHandle(_ui_attr_retrieve_int(component, uiattr::k_ResourceId));
        *result = AnswerText(
            value, resource != DB_NULL_HANDLE && db_key_is_valid(resource) ? db_key_name(resource) : "");
        return 1;
    }
    case uiattr::k_LastEnteredItem:
    case uiattr::k_DragItem:
    case uiattr::k_DropItem:
        // Without Names the text itself was stored, so the store has to answer. With Names only
        // the position was kept and the name is looked up from it.
        if (NamesOf(component, &names) < 0) {
            return 0;
        }
        *result = ItemName(component, attribute, value);
        return 1;
    case uiattr::k_SelectedItems: {
        std::vector<int32_t> positions;
        // A component that stores its selected positions answers with them, and only the others
        // have them worked out from the selected names.
        if (Holds(component, attribute)) {
            return 0;
        }
        *result = SelectedPositions(component, &positions);
        if (*result == 0) {
            *count = int(positions.size());
            // A null value is allowed here because the attribute can be asked for its count alone,
            // which has been set already.
            if (value != nullptr) {
                auto* copy = positions.empty()
                                 ? nullptr
                                 : static_cast<int32_t*>(getmem(int32_t(sizeof(int32_t) * positions.size())));
                if (copy != nullptr) {
                    std::memcpy(copy, positions.data(), sizeof(int32_t) * positions.size());
                }
                *static_cast<int32_t**>(value) = copy;
            }
        }
        return 1;
    }
    case uiattr::k_SelectedName:
    case uiattr::k_SelectedItem: {
        // As for the positions, a value held by the component takes precedence over the one
        // derived from the selected names.
        if (Holds(component, attribute)) {
            return 0;
        }
        int32_t position = -1;
        *result = SingleSelection(component, &position);
        if (*result == 0 && attribute == uiattr::k_SelectedItem) {
            *result = AnswerInt(value, position);
        } else if (*result == 0) {
            // SingleSelection succeeded, so Names exists and the position came from it. That makes
            // the lookup without a test of the count valid; -1 stands for no selection and gives
            // an empty text.
            NamesOf(component, &names);
            *result = AnswerText(value, position < 0 ? "" : names[position]);
        }
        return 1;
    }
    case uiattr::k_DragMenu: {
        // Reverses the lookup made by the modify, from the stored handle back to the menu's name.
        // A menu deleted in the meantime gives an empty text.
        const DBHandle menu = DBHandle(_ui_attr_retrieve_int(component, uiattr::k_DragMenuID));
        *result = AnswerText(value, menu != DB_NULL_HANDLE && db_key_is_valid(menu) ? db_key_name(menu) : "");
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

// Reads one attribute into the caller's variable and returns 0 or -1. For an array the count is
// required and a null value asks for the count alone; for any other type the value is required and
// the count may be null.
int _ui_genclass_inquire(DBHandle component, int attribute, void* value, int* count) {
    const int type = _ui_attr_data_type(attribute);
    if (type == 0) {
        ReportInquire("%s - could not get data type of attribute: %s, for component: %s", component,
                      attribute);
        return -1;
    }
    const bool array = (type & DB_KIND_ARRAY) != 0;
    if (array && count == nullptr) {
        ReportInquire("%s - NULL count argument found inquiring attribute: %s, for component: %s", component,
                      attribute);
        return -1;
    }
    // Cleared before the work starts, so an array inquire that fails before it counts anything
    // leaves 0 and not an old number.
    if (array) {
        *count = 0;
    }
    if (!array && value == nullptr) {
        ReportInquire("%s - NULL argument found inquiring attribute: %s, for compoenent: %s", component,
                      attribute);
        return -1;
    }
    // A local count lets Computed write through the pointer without testing it. For a single value
    // the caller's count is therefore left untouched when the answer is computed.
    int computed_count = 0;
    int result = 0;
    if (Computed(component, attribute, value, array ? count : &computed_count, &result) == 1) {
        return result;
    }
    // With no place for the value, the store is asked for the number of entries instead of their
    // contents.
    const int stored = value != nullptr ? _ui_attr_inquire(component, attribute, value)
                                        : _ui_attr_count(component, attribute);
    if (stored < 0) {
        ReportInquire("%s - failed to inquire attribute: %s, of component: %s", component, attribute);
        return -1;
    }
    if (count != nullptr) {
        *count = stored;
    }
    return 0;
}

// Completes a label list with Names: a given label is copied, and a null one takes the name at the
// same position. With Names "a", "b" and the labels "One", null, null the result is "One", "b" and
// an empty text. The array and its texts are new and pass to the caller.
char16_t** _ui_labels_from_names(DBHandle component, const char16_t* const* labels, int count) {
    char** names = nullptr;
    const int name_count = NamesOf(component, &names);
    if (name_count < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_names_Attr of component: %s",
                      "_ui_labels_from_names", _ui_msg_component_path(component));
        return nullptr;
    }
    // At least one slot is requested even for a count of 0, so a null result means failure and not
    // an empty list.
    auto** made = static_cast<char16_t**>(getmem(int32_t(sizeof(char16_t*) * size_t(count > 0 ? count : 1))));
    for (int i = 0; made != nullptr && i < count; ++i) {
        if (labels != nullptr && labels[i] != nullptr) {
            made[i] = ct_wcsdup(labels[i]);
        } else {
            // Names are narrow texts and are widened here. Positions beyond the end of Names get
            // an empty text, so each slot goes through a copy.
            made[i] = ct_mbs_to_wcs_dup(i < name_count && names[i] != nullptr ? names[i] : "");
        }
    }
    return made;
}

// Finds the positions of names in a names attribute. Names that are not found are left out, so the
// result may be shorter than the input and does not line up with it: stored "a", "b" and the names
// "b", "z" give a single position, 1.
int _ui_names_to_indexes(DBHandle component, int names_attribute, int count, const char* const* names,
                         int32_t** indexes) {
    *indexes = nullptr;
    // A count of 0 or below is returned unchanged with a null array, so a negative count is passed
    // on to the caller.
    if (count <= 0) {
        return count;
    }
    char** stored = nullptr;
    // A component without the attribute acts like one with an empty list, which gives 0 positions
    // and no error.
    const int stored_count =
        Holds(component, names_attribute) ? _ui_attr_retrieve(component, names_attribute, &stored) : 0;
    std::vector<int32_t> found;
    for (int n = 0; n < count; ++n) {
        for (int i = 0; names[n] != nullptr && i < stored_count; ++i) {
            if (stored[i] != nullptr && std::strcmp(stored[i], names[n]) == 0) {
                found.push_back(i);
                // The first of equal stored names wins, and each given name adds at most one
                // position.
                break;
            }
        }
    }
    if (!found.empty()) {
        *indexes = static_cast<int32_t*>(getmem(int32_t(sizeof(int32_t) * found.size())));
        if (*indexes != nullptr) {
            std::memcpy(*indexes, found.data(), sizeof(int32_t) * found.size());
        }
    }
    return int(found.size());
}

// Brings a component into its parent's layout after its visible or mapped state changed. Other
// attributes, a missing k_MinWidth and a failed manage give -1.
int _ui_attr_visibility_changed(DBHandle component, int attribute) {
    if (attribute != uiattr::kVisible && attribute != uiattr::kMapped) {
        return -1;
    }
    // Visible and mapped are looked at as a pair: the one that changed is known, so the other one
    // is read.
    const int other = attribute == uiattr::kVisible ? uiattr::kMapped : uiattr::kVisible;
    if (!Holds(component, uiattr::k_MinWidth)) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - attribute: %s, not found for component: %s",
                      "_ui_attr_visibility_changed", _ui_attr_name_text(component, uiattr::k_MinWidth),
                      path.c_str());
        return -1;
    }
    // Nothing is done while the other attribute is nonzero or the minimum width is negative, and
    // that counts as success.
    if (_ui_attr_retrieve_int(component, other) != 0 ||
        _ui_attr_retrieve_int(component, uiattr::k_MinWidth) < 0) {
        return 0;
    }
    // The sub tree has to be managed before the child change is announced. One that is managed
    // already skips this step.
    if (_ui_krn_is_managed(component) != 1 && _ui_krn_manage_sub_tree(component) != 0) {
        return -1;
    }
    return _ui_krn_child_changed(component);
}

// Loads the new image and moves the component's use from the old name to the new one. It reads the
// old name from the store, so it must run before the new name is written.
int _ui_replace_image(DBHandle component, int attribute, const char* name, int cursor) {
    const int search_id = _ui_krn_get_search_id(component);
    uintptr_t handle = 0;
    if (name != nullptr && name[0] != '\0') {
        // A failed load is not returned as an error; it just leaves the handle at 0 for the
        // comparison below.
        const int loaded =
            cursor != 0 ? _ui_cursor_image_load(name, search_id) : _ui_image_load(name, search_id);
        handle = loaded == 0 ? _ui_image_handle_by_name(name) : 0;
    }
    char* current = nullptr;
    if (_ui_attr_retrieve(component, attribute, &current) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring UI_image_Attr of: %s", "_ui_replace_image",
                      _ui_msg_component_path(component));
        return -1;
    }
    const bool had = current != nullptr && current[0] != '\0';
    // Equal names, or two names that lead to the same image handle, mean that nothing is replaced
    // and the user counts stay as they are.
    if (had && (std::strcmp(current, name != nullptr ? name : "") == 0 ||
                _ui_image_handle_by_name(current) == handle)) {
        return 0;
    }
    // Other components may show the old image (a window may hold its native cursor): the component
    // moves its count from the old name to the new one, and the old image goes with its last user.
    // One that nobody counted may still be shown by a component that loaded it itself: it stays.
    if (name != nullptr && name[0] != '\0') {
        (void)_ui_image_add_user(name);
    }
    if (had) {
        (void)_ui_image_drop_user(current);
    }
    return 0;
}

// Releases the images in the stored list and loads those in the new one. Only an unreadable old
// list returns -1; single images that fail are reported by name and the rest go on.
int _ui_replace_images(DBHandle component, int attribute, int count, const char* const* names) {
    static const char* const kName = "_ui_replace_images";
    const std::string path = _ui_msg_component_path(component);
    char** current = nullptr;
    const int current_count = _ui_attr_retrieve(component, attribute, &current);
    if (current_count < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring %s of: %s", kName,
                      _ui_attr_name_text(component, attribute), path.c_str());
        return -1;
    }
    // Each entry is one user of its image, so an image another component still shows stays; one that
    // nobody counted goes at once, as it always did.
    const bool counted = attribute != uiattr::kSymbolImages;
    // The old entries go before the new ones are loaded, so an image in both lists is released
    // first and then requested again.
    for (int i = 0; current != nullptr && i < current_count; ++i) {
        if (current[i] == nullptr || current[i][0] == '\0') {
            continue;
        }
        // Symbol images are not counted and always take the route of -1, which destroys the image
        // by name. A counted image takes it only when the drop answers -1, and an answer of -2 is
        // reported without a destroy.
        const int left = counted ? _ui_image_drop_user(current[i]) : -1;
        if (left == -2 || (left == -1 && _ui_image_destroy_by_name(current[i]) != 0)) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error removing image: %s, from component: %s", kName,
                          current[i], path.c_str());
        }
    }
    const int search_id = _ui_krn_get_search_id(component);
    for (int i = 0; names != nullptr && i < count; ++i) {
        if (names[i] == nullptr || names[i][0] == '\0') {
            continue;
        }
        // Symbol images have a loader of their own, and like the others they are searched under
        // the component's search id.
        const int loaded = attribute == uiattr::kSymbolImages ? _ui_symbol_image_load(names[i], search_id)
                                                              : _ui_image_load(names[i], search_id);
        if (loaded != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error loading image: %s, on component: %s", kName, names[i],
                          path.c_str());
        }
        // The entry is counted even if its load failed. That matches the loop above, which later
        // drops a user for each non-empty stored entry without knowing how the load went.
        if (counted) {
            (void)_ui_image_add_user(names[i]);
        }
    }
    return 0;
}

int _ui_attr_button_alignment(DBHandle component) {
    // A component without the attribute gets 1 and its parent is not looked at.
    if (_ui_krn_has_attr(component, uiattr::kButtonAlignment) == 0) {
        return 1;
    }
    const DBHandle parent = _ui_krn_logical_parent(component);
    // A component that is its own parent, or whose parent key is not valid, counts as outside a
    // menu, since -1 is used as the class.
    const int parent_class =
        parent != component && db_key_is_valid(parent) ? _ui_krn_get_class_id(parent) : -1;
    // The same stored alignment can be decoded differently in a menu pane or menu bar, so the
    // parent's class is passed on as a flag.
    const bool in_menu = parent_class == UI_CLASS_MENU_PANE || parent_class == UI_CLASS_MENU_BAR;
    return _ui_label_decode_position(_ui_attr_retrieve_int(component, uiattr::kButtonAlignment),
                                     in_menu ? UI_LABEL_IN_MENU : 0);
}

// Clears the class parts and, for a component that is not virtual, runs the user data check. A
// failed reset is reported but neither stops the check nor changes the result of 0.
int _ui_attr_reset_class_parts(DBHandle component) {
    if (_ui_attr_modify(component, uiattr::k_ClassParts, 0, 0) != 0) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attribute: %s, for component: %s",
                      "_ui_attr_reset_class_parts", _ui_attr_name_text(component, uiattr::k_ClassParts),
                      path.c_str());
    }
    if (_ui_krn_is_virtual(component) != 1) {
        _ui_krn_check_user_data_on_destroy(component);
    }
    return 0;
}

// Creates a resource as a copy of its class key and then lays the values of source over it. The
// copy brings in the class's attributes and defaults, so source needs to hold just the values that
// differ. Returns the null handle on failure.
DBHandle _ui_create_genclass_resource(DBHandle class_key, DBHandle parent, const char* resource_name,
                                      DBHandle source) {
    static const char* const kName = "_ui_create_genclass_resource";
    const DBHandle database = _ui_krn_in_instance_db(parent);
    // The class has separate key classes for the instance database (1) and the shared one (0). Any
    // other answer leaves none, and the copy below then uses a direct key.
    const uint16_t keyclass = database == 1   ? _ui_krn_get_inst_keyclass(class_key)
                              : database == 0 ? _ui_krn_get_shared_keyclass(class_key)
                                              : UI_NO_KEYCLASS;
    const char* class_name = db_key_name(class_key);
    // Names must be unique under a parent, and this is tested before the copy so that an existing
    // child is not touched.
    if (db_subkey_by_name(parent, resource_name) != DB_NULL_HANDLE) {
        const std::string path = _ui_msg_component_path(parent);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - component child named '%s' already under component '%s'", kName,
                      resource_name, path.c_str());
        return DB_NULL_HANDLE;
    }
    const DBHandle key =
        db_copy_node(parent, resource_name, keyclass == UI_NO_KEYCLASS ? DB_DIRECT_KEY : keyclass, class_key);
    const char* parent_name = db_key_is_valid(parent) ? db_key_name(parent) : "";
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - failed to copy ClassRecord for class: %s, creating resource: %s@%s", kName,
                      class_name, resource_name, parent_name);
        return DB_NULL_HANDLE;
    }
    const bool placeholder = _ui_krn_get_class_id(class_key) == UI_CLASS_PHOLDER;
    // A null source runs no round of this loop, and the resource keeps the plain class values.
    for (int i = 0; source != DB_NULL_HANDLE && i < db_num_values(source); ++i) {
        const DBHandle from = db_value_by_index(source, i);
        int attribute = 0;
        db_value_info_name(from, &attribute);
        // The value must already exist in the copied class record, because source may change
        // attributes but not add any. For the placeholder class an unknown attribute is passed
        // over silently; for other classes it is an error.
        const DBHandle target = db_value_by_name(key, attribute);
        const char* format = nullptr;
        if (target == DB_NULL_HANDLE) {
            format = placeholder ? nullptr : "%s - could not find attribute: %s, on resource: %s@%s";
        } else if (!db_copy_value(target, from)) {
            format = "%s - failed to copy attribute: %s, to resource: %s@%s";
        }
        if (format != nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, format, kName, _ui_attr_name_text(key, attribute), resource_name,
                          parent_name);
            // A partly filled resource is deleted, so the caller gets either a complete key or the
            // null handle.
            db_del_key(key);
            return DB_NULL_HANDLE;
        }
    }
    return key;
}

// Accepts an index or a pointer to a class name in one argument. With 40 classes, 12 is returned
// as it is, 500 gives -1, and a value from 0x10000 upward is read as a text pointer.
int _ui_krn_class_index(uintptr_t name_or_index) {
    const int count = _ui_krn_class_count();
    if (name_or_index < uintptr_t(count)) {
        return int(name_or_index);
    }
    // Numbers this low are taken as bad indexes and not as addresses, so they are never read as
    // text.
    if (name_or_index < 0x10000) {
        return -1;
    }
    const char* name = reinterpret_cast<const char*>(name_or_index);
    // The search runs from the end, so the last class wins if two share a name. The comparison is
    // exact, including case.
    for (int i = count - 1; i >= 0; --i) {
        const char* candidate = _ui_krn_class_name(uintptr_t(i));
        if (candidate != nullptr && std::strcmp(candidate, name) == 0) {
            return i;
        }
    }
    return -1;
}

int _ui_krn_class_index_has_attr(int index, int attribute) {
    return _ui_krn_has_attr(_ui_krn_get_class_by_id(index), attribute);
}

// Gives null for an index outside the class range, so _ui_krn_class_name receives real indexes
// from here and not a number it might read as a pointer.
const char* _ui_krn_class_name_of(int index) {
    return index >= 0 && index < _ui_krn_class_count() ? _ui_krn_class_name(uintptr_t(index)) : nullptr;
}

// Writes to the class's own key and not to a component. It goes straight to the store, so neither
// hooks nor follow-ups run.
int _ui_krn_class_default_modify(int index, int attribute, intptr_t value, int count) {
    const DBHandle class_key = _ui_krn_get_class_by_id(index);
    return class_key != DB_NULL_HANDLE ? _ui_attr_modify(class_key, attribute, value, count) : -1;
}

int _ui_krn_class_has_operation(DBHandle component, int operation) {
    const int32_t* operations = nullptr;
    // The list is borrowed from the kernel and not freed here. A count of 0 or below runs no round
    // and gives 0.
    const int count = _ui_krn_get_available_operations(component, &operations);
    for (int i = 0; i < count; ++i) {
        if (operations[i] == operation) {
            return 1;
        }
    }
    return 0;
}

int _ui_krn_operation_has_attr(DBHandle component, int operation, int attribute) {
    const int32_t* attributes = nullptr;
    const int count = _ui_krn_get_arg_attrs(component, operation, &attributes);
    for (int i = 0; i < count; ++i) {
        if (attributes[i] == attribute) {
            return 1;
        }
    }
    return 0;
}

// Answers with a pointer into the class record, so the caller must not free it, and it is valid
// only as long as the record keeps that list. No record or no entry gives null and 0.
int _ui_krn_attr_dependents(DBHandle component, int attribute, const int32_t** dependents) {
    *dependents = nullptr;
    const ui_class_record* record = ui_krn_class_record_of(component);
    for (size_t i = 0; record != nullptr && i < record->dependents.size(); ++i) {
        if (record->dependents[i].attribute == attribute) {
            *dependents = record->dependents[i].dependents.data();
            return int(record->dependents[i].dependents.size());
        }
    }
    return 0;
}

// Searches the dependents lists the other way round, from a dependent to the attribute it hangs
// on. If several entries list the attribute, the first in record order answers.
int _ui_krn_attr_depends_on(DBHandle component, int attribute, int* flag) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    for (size_t i = 0; record != nullptr && i < record->dependents.size(); ++i) {
        const ui_dependent_entry& entry = record->dependents[i];
        for (size_t k = 0; k < entry.dependents.size(); ++k) {
            if (entry.dependents[k] == attribute) {
                if (flag != nullptr) {
                    *flag = entry.flags[k];
                }
                return entry.attribute;
            }
        }
    }
    return UI_ATTR_NONE;
}

int _ui_krn_has_component_flags(DBHandle component) {
    return _ui_krn_has_attr(component, uiattr::k_ComponentFlags);
}

int _ui_krn_is_virtual_dialog(DBHandle component) {
    // The value is read only after Holds has found it, so a component without the attribute counts
    // as not virtual.
    return Holds(component, uiattr::k_Virtual) && _ui_attr_retrieve_int(component, uiattr::k_Virtual) != 0
               ? 1
               : 0;
}

int _ui_krn_has_command(DBHandle component) {
    // The ids that count as having a command. k_NoOpCommandID is not among them, so a component
    // linked to that command alone answers 0.
    static constexpr int kCommandIds[] = {uiattr::k_ActivateCommandID, uiattr::k_SelectCommandID,
                                          uiattr::k_UpdateCommandID,   uiattr::k_ExtActivateCommandID,
                                          uiattr::k_ArmCommandID,      uiattr::k_DisarmCommandID};
    for (int attribute : kCommandIds) {
        void* command = nullptr;
        // Holding the attribute is not enough: it may hold a null command, and then the search
        // goes on to the next id.
        if (Holds(component, attribute) && _ui_attr_retrieve(component, attribute, &command) >= 0 &&
            command != nullptr) {
            return 1;
        }
    }
    return 0;
}

// Answers 1 for a component that has no place on the screen: a null one, a hidden one, one with an
// unplaced coordinate, or certain virtual ones. The null test must come first, as the later ones
// read from the component.
int _ui_krn_is_unplaced(DBHandle component) {
    if (component == DB_NULL_HANDLE) {
        return 1;
    }
    // A virtual component counts as unplaced when its real component has no component flags. With
    // the flags it goes on to the visibility and position tests like any other.
    if (_ui_krn_is_virtual(component) == 1 &&
        _ui_krn_has_component_flags(_ui_krn_get_real_component(component)) == 0) {
        return 1;
    }
    // A component without kVisible is not taken as hidden; only a held value of 0 is.
    if (Holds(component, uiattr::kVisible) && _ui_attr_retrieve_int(component, uiattr::kVisible) == 0) {
        return 1;
    }
    // One unplaced coordinate is enough. A component that is its own device value is never
    // unplaced by its coordinates, so they are not read for it.
    return _ui_krn_get_device_value(component) != component &&
                   (_ui_attr_retrieve_int(component, uiattr::k_X) == UI_UNPLACED ||
                    _ui_attr_retrieve_int(component, uiattr::k_Y) == UI_UNPLACED)
               ? 1
               : 0;
}

int _ui_krn_is_dialog_class_name(const char* text) {
    return text != nullptr && std::strcmp(text, "Dialog") == 0 ? 1 : 0;
}

int _ui_krn_hidden_child_name(DBHandle component) {
    const char* name = db_key_is_valid(component) ? db_key_name(component) : nullptr;
    // Only the first two characters count: "_%tmp" is hidden, while "_tmp" is not. An invalid key
    // has no name and counts as visible.
    return name != nullptr && std::strncmp(name, "_%", 2) == 0 ? 1 : 0;
}

DBHandle _ui_krn_attr_by_index(DBHandle component, int position, int* attribute) {
    // The range is tested here, so a caller can walk positions from 0 upward until it gets the
    // null handle. In that case the attribute is not written.
    const DBHandle value = position >= 0 && position < db_num_values(component)
                               ? db_value_by_index(component, position)
                               : DB_NULL_HANDLE;
    if (value != DB_NULL_HANDLE && attribute != nullptr) {
        db_value_info_name(value, attribute);
    }
    return value;
}

void _ui_krn_free_block(void* block) {
    if (block != nullptr) {
        freemem(block);
    }
}

// Frees the block and clears the caller's pointer, so a second call on the same pointer frees
// nothing. A null address is ignored.
void _ui_krn_free_and_clear(void** block) {
    if (block != nullptr) {
        _ui_krn_free_block(*block);
        *block = nullptr;
    }
}

// Walks the container components that lie beside the desktop. Start with the null handle and pass
// each result back in until null returns. The step is taken from the given key, so a caller that
// deletes a dialog has to fetch the next one first.
DBHandle _ui_krn_next_dialog(DBHandle position) {
    const DBHandle desktop = _ui_krn_get_desktop();
    const DBHandle root = desktop != DB_NULL_HANDLE ? db_parent_key(desktop) : DB_NULL_HANDLE;
    if (root == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    DBHandle key = position == DB_NULL_HANDLE ? db_first_subkey(root) : db_next_subkey(root, position);
    // Siblings that are not containers are passed over, so a result is either a container or the
    // null handle that ends the walk.
    while (key != DB_NULL_HANDLE && _ui_krn_is_container_class(key) != 1) {
        key = db_next_subkey(root, key);
    }
    return key;
}
