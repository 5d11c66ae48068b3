// The RadioGroup class: its table, application attributes, operations and trail actions; the rules
// of its names and single selection, modify and inquire with their reactions, the item operations
// (checked whole before anything changes), the user selection, creation and destruction.
#include "ui/menus/menu_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "msgcat/msg.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/radio_group.h"
#include "ui/menus/selectable_names.h"
#include "ui/native/drag_drop.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace radio_group {

using namespace uiattr;

namespace {

// DoOperation answers these numbers, apart from kGetScreenPositionOp and kMoveCursorOp, which the
// group itself sends through _ui_krn_do_operation_v to learn its place on the screen and to move
// the pointer.
enum : int {
    kSetFontOp = 2121,
    kGetImageSizeOp = 2073,
    kGetStringSizeOp = 2074,
    kGetItemFromPositionOp = 2101,
    kGetHelpTextOp = 2113,
    kGetItemRectOp = 2148,
    kItemModifyOp = 2201,
    kItemInquireOp = 2202,
    kItemRetrieveOp = 2203,
    kItemIndexModifyOp = 2279,
    kItemIndexInquireOp = 2280,
    kItemIndexRetrieveOp = 2281,
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kToolbarSelectionOp = 2152,
    kToolbarActivateOp = 2153,
    kGetScreenPositionOp = 2005,
    kPopupMenuPrepareOp = 2198,
    kReplayActionOp = 2182,
    kGetDisplayTextOp = 2309,
    kDragEnterOp = 2122,
    kDragOverOp = 2123,
    kDragFinishedOp = 2125,
    kMoveCursorOp = 2185,
};

// The defaults table holds words of type intptr_t, so a double enters it by address. This object
// therefore has to keep static storage for as long as the table is used.
const double kUnsetFontSize = 0.0;
constexpr int kMenuCommandSound = 2;

// Names for the attributes that belong to this class's own bookkeeping. None of them appears in
// kApplicationAttrs. The table ends at the UI_ATTR_NONE entry, so a new row goes before it.
const ui_class_attr_name kAttrNames[] = {
    {k_ItemStyleIDs, "_ItemStyleIDs"}, {k_VisibleItems, "_VisibleItems"}, {k_ItemWidth, "_ItemWidth"},
    {k_ItemHeight, "_ItemHeight"},     {k_ItemStyleNames, "_ItemStyleNames"}, {UI_ATTR_NONE, nullptr},
};

// Starting values, closed by UI_ATTR_NONE. Some are placeholders settled later: kKeyboardInput 2
// becomes 0 or 1 in CreateInstance, and the colours and font class may be exchanged by
// UseSituationLook. An index of -1, as in k_MenuSelection, k_DropItemIndex and
// k_LastEnteredItemId, stands for no item.
const ui_attr_default kDefaults[] = {
    {kNames, 0}, {kLabels, 0}, {kVisibleNames, 0}, {kSelectableNames, 0}, {k_SelectedNames, 0},
    {k_MixedValue, 0}, {kButtonStyle, kCheckStyle}, {kOrientation, 0}, {kRows, -1}, {kColumns, -1},
    {kItemImage, 0}, {k_ItemImageFG, 0}, {k_ItemImageBG, 0}, {kUnselected_image, ui_default_empty_text},
    {kSelected_image, ui_default_empty_text}, {kUnselectedImages, 0}, {kSelectedImages, 0}, {kItemHelpText, 0},
    {k_ItemUserData, 0}, {kItemForegroundColors, 0}, {kItemBackgroundColors, 0}, {kItemAcceleratorCodes, 0},
    {kItemMacAcceleratorCodes, 0}, {k_BoldShadowNames, 0}, {kSymbolNames, 0}, {kSymbolImages, 0},
    {k_TokenStart, 60}, {k_TokenEnd, 62}, {kAlignment, 0}, {kButtonAlignment, 4}, {kWrap, 0},
    {kTruncateLabel, 1}, {kRichText, 0}, {kKeyboardInput, 2}, {kSelectCBRegardless, 0}, {kResizeable, 0},
    {kForegroundColor, 21}, {kBackgroundColor, 255}, {kFontName, ui_default_empty_text}, {kFontStyle, 0},
    {kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)}, {kFontClass, 0}, {kStyle, ui_default_empty_text},
    {kStyleAware, 0}, {kHelpText, ui_default_empty_wide}, {kCursor, ui_default_empty_text},
    {kDragCursor, intptr_t("UI drag move cursor image")}, {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {kValidDragSite, 0}, {kValidDropSite, 1}, {kValidDropTypes, 0}, {k_DragItemIndex, -1}, {k_DropItemIndex, -1},
    {k_LastEnteredItemId, -1}, {kSensitive, 1}, {kVisible, 1}, {kMapped, 0}, {kMouseInput, 1}, {kWidthGroup, 0},
    {kHeightGroup, 0}, {kModalOverride, 0}, {kSelectCommand, 0}, {k_SelectCommandID, 0}, {k_UserData, 0},
    {k_TrailTagList, 0}, {k_Redraw, 1}, {kAttachLeft, 1}, {kAttachRight, 1}, {kAttachTop, 1}, {kAttachBottom, 1},
    {kHorzOffset, -1}, {kVertOffset, -1}, {kTopOffset, -1}, {kBottomOffset, -1}, {kLeftOffset, -1},
    {kRightOffset, -1}, {k_Width, -1}, {k_Height, -1}, {k_Font, 0}, {k_FocusItem, 0}, {k_Highlight, 0},
    {k_MenuSelection, -1}, {k_StyleID, 0}, {k_SelectableItems, 0}, {k_StyleStates, 0}, {k_ClassParts, 0},
    {k_ItemStyleIDs, 0}, {k_VisibleItems, 0}, {k_ItemWidth, 0}, {k_ItemHeight, 0}, {k_ItemStyleNames, 0},
    {UI_ATTR_NONE, 0},
};

// The index lists k_SelectableItems and k_VisibleItems are kept off this table because they are
// derived from kSelectableNames and kVisibleNames. Writing one without its partner would make the
// two disagree.
const int32_t kApplicationAttrs[] = {
    kNames, kLabels, kVisibleNames, kSelectableNames, k_SelectedNames, k_SelectedName, k_SelectedItem,
    k_SelectedItems, k_MixedValue, kButtonStyle, kOrientation, kRows, kColumns, kItemImage, k_ItemImageFG,
    k_ItemImageBG, kUnselected_image, kSelected_image, kUnselectedImages, kSelectedImages, kItemHelpText,
    k_ItemUserData, kItemForegroundColors, kItemBackgroundColors, kItemAcceleratorCodes, kItemMacAcceleratorCodes,
    k_BoldShadowNames, kSymbolNames, kSymbolImages, k_TokenStart, k_TokenEnd, kAlignment, kButtonAlignment, kWrap,
    kTruncateLabel, kRichText, kKeyboardInput, kSelectCBRegardless, kResizeable, kForegroundColor,
    kBackgroundColor, kFontName, kFontStyle, kFontSize, kFontClass, kStyle, kStyleAware, kHelpText, kCursor,
    kDragCursor, kIllegalDragCursor, kValidDragSite, kValidDropSite, kValidDropTypes, k_DragItem, k_DropItem,
    k_LastEnteredItem, kSensitive, kVisible, kMapped, kMouseInput, kWidthGroup, kHeightGroup, kModalOverride,
    kSelectCommand, k_SelectCommandID, k_UserData, k_TrailTagList, k_Redraw,
};

// The operations announced for the class. DoOperation also answers menu, tool bar, drag and replay
// operations that are not announced here.
const int32_t kOperations[] = {kSetFontOp,         kGetImageSizeOp,     kGetStringSizeOp,    kItemModifyOp,
                               kItemIndexModifyOp, kItemInquireOp,      kItemIndexInquireOp, kItemRetrieveOp,
                               kItemIndexRetrieveOp, kGetItemFromPositionOp};

// Compared with kModifyArgs, k_Index and k_Rectangle stand here alone, since an item's position
// and place are results of the layout and the names. The message id arguments are found only on
// the modify side, where they are turned into texts.
const int32_t kInquireArgs[] = {k_Index,   k_Name,          kLabel,     kBitmap,           kHelpText,
                                kForegroundColor, kBackgroundColor, k_BoldShadow, kStyle, k_Selected,
                                kSensitive, kVisible,       kAcceleratorCode, kMacAcceleratorCode, kAccelerator,
                                kMacAccelerator, k_UserData, k_Rectangle};
const int32_t kModifyArgs[] = {k_Name,   kLabel,    k_LabelMsgID,     kBitmap,           kHelpText,
                               k_HelpTextMsgID, kForegroundColor, kBackgroundColor, k_BoldShadow, kStyle,
                               k_Selected, kSensitive, kVisible,     kAcceleratorCode,  kMacAcceleratorCode,
                               kAccelerator, kMacAccelerator, k_UserData};
// The by-name and by-index forms of an operation share one argument list, because they differ just
// in how the item is named before the pairs begin.
const ui_arg_attr_decl kArgAttrs[] = {
    {kItemInquireOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemIndexInquireOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemRetrieveOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemIndexRetrieveOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemModifyOp, kModifyArgs, int32_t(std::size(kModifyArgs))},
    {kItemIndexModifyOp, kModifyArgs, int32_t(std::size(kModifyArgs))},
};

const int32_t kTrailActions[] = {UI_SELECT_ACTION, UI_RBUTTON_ARM_ACTION, UI_TRIGGER_HIGHLIGHT_ACTION,
                                 UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION};

// The arrays that follow Names item for item.
const int32_t kPerItemArrays[] = {kLabels,        kItemImage,       k_ItemImageFG,        k_ItemImageBG,
                                  kItemHelpText,  k_ItemUserData,   kItemForegroundColors, kItemBackgroundColors,
                                  kItemAcceleratorCodes, kItemMacAcceleratorCodes, kUnselectedImages,
                                  kSelectedImages};

// The inherited methods, copied in _ui_radio_get_methods before this class puts its own in their
// place. Methods here call on through it, and test the pointer first because an inherited slot may
// be null.
ui_inst_methods super{};

const char* Path(DBHandle group) {
    return _ui_msg_component_path(group);
}

const char* Name(DBHandle group, int attribute) {
    return _ui_attr_name_text(group, attribute);
}

bool Managed(DBHandle group) {
    return _ui_krn_is_managed(group) == 1;
}

// A group in a menu counts as resizeable whatever its kResizeable says, so its names, labels and
// font may still change the layout after it is managed.
bool Resizable(DBHandle group) {
    return InMenu(group) || Int(group, kResizeable) != 0;
}

// Stores through _ui_attr_modify and not through this class's Modify, so the caller does the
// follow-up work itself (indexes, shortcuts, size, repaint). The pointer array borrows the strings
// of the list and lives no longer than this call.
void StoreStrings(DBHandle group, int attribute, const std::vector<std::string>& list) {
    std::vector<const char*> pointers;
    for (const std::string& s : list) {
        pointers.push_back(s.c_str());
    }
    _ui_attr_modify(group, attribute, intptr_t(pointers.data()), int(pointers.size()));
}

// As with StoreStrings, no Validate, PreModify or PostModify is run from here. An empty vector is
// passed as a count of 0.
void StoreInts(DBHandle group, int attribute, const std::vector<int32_t>& list) {
    _ui_attr_modify(group, attribute, intptr_t(list.data()), int(list.size()));
}

// The positions of the listed names that are items.
std::vector<int32_t> IndexesOf(DBHandle group, int list_attribute, bool ascending) {
    std::vector<int32_t> indexes;
    for (const std::string& name : Strings(group, list_attribute)) {
        // A listed name that is not among Names is left out instead of leaving a -1 in the index
        // list.
        if (const int index = _ui_name_to_index(group, kNames, name.c_str()); index >= 0) {
            indexes.push_back(index);
        }
    }
    // Ascending order is needed for k_VisibleItems, which Visible searches with a binary search.
    // With Names a, b, c and the list c, a the indexes come out as 2, 0 and are sorted to 0, 2.
    if (ascending) {
        std::sort(indexes.begin(), indexes.end());
    }
    return indexes;
}

// Has to run after each change of kVisibleNames or of the positions in Names, because Visible
// reads the indexes and never the names.
void SetVisibleItems(DBHandle group) {
    StoreInts(group, k_VisibleItems, IndexesOf(group, kVisibleNames, true));
}

// Selectable scans this list from front to back, so unlike k_VisibleItems it needs no particular
// order.
void SetSelectableItems(DBHandle group) {
    _ui_selectable_names_to_items(group, kNames, kSelectableNames, k_SelectableItems);
}

// The first selectable visible item, else the first visible one; -1 without any.
int DefaultItem(DBHandle group) {
    for (const int32_t index : Ints(group, k_SelectableItems)) {
        if (Visible(group, index)) {
            return index;
        }
    }
    // Visibility alone decides only while no selectable list is set. If a list is set and all its
    // items are hidden, the answer is -1 and InitInstance falls back to item 0.
    if (Ints(group, k_SelectableItems).empty()) {
        for (int i = 0; i < ItemCount(group); ++i) {
            if (Visible(group, i)) {
                return i;
            }
        }
    }
    return -1;
}

// The selection is stored as a name, not as an index. An index outside the items stores an empty
// selection, which PostModify uses by passing -1 for a group without names. Focus item, native
// state and SELECT callback are left to the caller.
void StoreSelection(DBHandle group, int item) {
    const std::vector<std::string> names = Strings(group, kNames);
    if (item < 0 || item >= int(names.size())) {
        StoreStrings(group, k_SelectedNames, {});
    } else {
        StoreStrings(group, k_SelectedNames, {names[size_t(item)]});
    }
}

// Answers 0 when the one given name may be selected, else reports why and answers -1. The count is
// tested before the array is read. Validate uses it for k_SelectedNames, and CheckItemPairs for
// k_Selected with a one-entry array of its own.
int CheckSelection(DBHandle group, intptr_t value, int count) {
    const auto* names = reinterpret_cast<const char* const*>(value);
    if (count != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select %d button(s) in RadioGroup: %s (single select only)",
                      count, Path(group));
        return -1;
    }
    const char* name = names != nullptr ? names[0] : nullptr;
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "No name found, modifying selection for RadioGroup: %s", Path(group));
        return -1;
    }
    if (ItemCount(group) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select %s in empty RadioGroup: %s", name, Path(group));
        return -1;
    }
    const int index = _ui_name_to_index(group, kNames, name);
    if (index < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select non-existent entry: %s, in RadioGroup: %s", name,
                      Path(group));
        return -1;
    }
    if (!Visible(group, index)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select invisible entry: %s, in RadioGroup: %s", name,
                      Path(group));
        return -1;
    }
    const std::vector<std::string> selectable = Strings(group, kSelectableNames);
    // An empty selectable list restricts nothing, so the name is looked for only when the list has
    // entries.
    if (!selectable.empty() && std::find(selectable.begin(), selectable.end(), name) == selectable.end()) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select non-selectable entry: %s, in RadioGroup: %s", name,
                      Path(group));
        return -1;
    }
    return 0;
}

// Checks a new kSelectableNames or kVisibleNames. A count of 0 passes without reading the array,
// since an empty list stands for no restriction. The scan does not stop at the first bad entry, so
// one call reports each of them and then answers -1.
int CheckNameList(DBHandle group, int attribute, intptr_t value, int count) {
    const char* word = attribute == kSelectableNames ? "selectable" : "visible";
    const auto* names = reinterpret_cast<const char* const*>(value);
    if (count > 0 && names == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to set: %d buttons %s without giving any names in RadioGroup: %s",
                      count, word, Path(group));
        return -1;
    }
    if (count > 0 && ItemCount(group) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to set: %d buttons %s in empty RadioGroup: %s", count, word,
                      Path(group));
        return -1;
    }
    int status = 0;
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "NULL found as item: #%d, setting buttons %s in RadioGroup: %s", i, word,
                          Path(group));
            status = -1;
        } else if (_ui_name_to_index(group, kNames, names[i]) < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to set %s non-existent entry: %s, in RadioGroup: %s", word,
                          names[i], Path(group));
            status = -1;
        }
    }
    return status;
}

// Handed to _ui_genclass_modify by Modify. A case answers -1 after its message when the group
// cannot take the value in its present state; attributes without a case are accepted.
int Validate(DBHandle group, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case kRows:
    case kColumns:
    case kOrientation:
        if (InMenu(group)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s of RadioGroup <%s> in menu", Name(group, attribute),
                          Path(group));
            return -1;
        }
        return 0;
    // Button style and font attributes are fixed once the group is managed. A later font change
    // comes through kSetFontOp instead, where SetFont replaces k_Font and lays the group out
    // again.
    case kButtonStyle:
    case kFontName:
    case kFontStyle:
    case kFontSize:
    case kFontClass:
        if (Managed(group)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing RadioGroup: %s", Name(group, attribute),
                          Path(group));
            return -1;
        }
        return 0;
    case kLabels:
    case kItemHelpText:
    case kItemImage:
    case k_ItemImageFG:
    case k_ItemImageBG:
    case kUnselectedImages:
    case kSelectedImages:
    case kItemForegroundColors:
    case kItemBackgroundColors:
    case k_ItemUserData:
        // Labels must always match the number of names, while the other arrays may also be
        // emptied. With 3 items, 0 labels are refused, 0 item images are accepted, and 2 item
        // images are refused.
        if ((attribute == kLabels || count != 0) && count != ItemCount(group)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, modifying RadioGroup: %s",
                          Name(group, attribute), Name(group, kNames), Path(group));
            return -1;
        }
        return 0;
    case kNames: {
        // New names change the size of the group, so a managed group must be able to resize.
        // PostModify relies on this test when it calls SizeChanged for kNames without asking
        // Resizable again.
        if (Managed(group) && !Resizable(group)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s of RadioGroup: %s, component is not resizeable",
                          Name(group, attribute), Path(group));
            return -1;
        }
        const auto* names = reinterpret_cast<const char* const*>(value);
        if (count > 0 && names == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s is NULL modifying RadioGroup: %s", Name(group, attribute), Path(group));
            return -1;
        }
        int status = 0;
        // Each null entry is reported with its position before the whole list is refused.
        for (int i = 0; i < count; ++i) {
            if (names[i] == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying RadioGroup: %s", Name(group, attribute), i,
                              Path(group));
                status = -1;
            }
        }
        return status;
    }
    case k_SelectedNames:
        return CheckSelection(group, value, count);
    case kSelectableNames:
    case kVisibleNames:
        return CheckNameList(group, attribute, value, count);
    default:
        return 0;
    }
}

constexpr int32_t kImageArrays[] = {kItemImage, kUnselectedImages, kSelectedImages};
constexpr int32_t kImageNames[] = {kUnselected_image, kSelected_image, kCursor, kDragCursor, kIllegalDragCursor};

// The group counts itself once among the users of each image it names, so that letting one go (a new
// item image, new names, the group destroyed) frees the image only when no other component shows it.
void DropImageUsers(DBHandle group, bool with_names) {
    for (const int32_t array : kImageArrays) {
        for (const std::string& name : Strings(group, array)) {
            _ui_image_drop_user(name.c_str());
        }
    }
    // The single images and cursors belong to the group and not to its items. They survive a
    // change of names, which passes false, and are let go in Destroy, which passes true.
    for (const int32_t one : kImageNames) {
        if (with_names) {
            _ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(group, one)));
        }
    }
}

// Prepares a change while the old values are still stored. The RegisterShortcuts(group, false)
// calls here are answered by RegisterShortcuts(group, true) in PostModify once the new value is in
// place.
int PreModify(DBHandle group, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case kNames:
        // Both calls come before the arrays are emptied below: DropImageUsers reads the image
        // names from those very arrays, and would find nothing to let go afterwards.
        RegisterShortcuts(group, false);
        DropImageUsers(group, false);
        // These arrays follow Names by position, so old entries would attach themselves to new
        // items that merely share an index. The labels go too, so shortcuts are registered again
        // when new labels arrive and PostModify handles kLabels.
        for (const int32_t array : std::initializer_list<int32_t>{kVisibleNames, kLabels, kItemImage, k_ItemImageFG, k_ItemImageBG, kItemHelpText,
                                    k_ItemUserData, kItemForegroundColors, kItemBackgroundColors, k_ItemStyleNames,
                                    k_ItemStyleIDs, kItemAcceleratorCodes, kItemMacAcceleratorCodes, kUnselectedImages,
                                    kSelectedImages, kSelectableNames, k_SelectableItems, k_VisibleItems}) {
            _ui_attr_modify(group, array, 0, 0);
        }
        return 0;
    case kLabels:
    case kButtonAlignment:
    case kVisibleNames:
    case kItemAcceleratorCodes:
        RegisterShortcuts(group, false);
        return 0;
    default:
        (void)value;
        (void)count;
        return 0;
    }
}

// A list change that no longer holds the selected item hands the selection on, without SELECT.
void KeepSelectionIn(DBHandle group, int attribute) {
    // The attribute is the name list that changed, kSelectableNames or kVisibleNames. Its index
    // list has to be rebuilt before this runs, because Visible and Selectable below read the
    // indexes.
    const std::vector<std::string> list = Strings(group, attribute);
    const int selected = SelectedIndex(group);
    // An empty list admits each item, so the selection cannot have fallen out of it.
    if (list.empty()) {
        return;
    }
    // The test selected >= 0 stands first in both conditions because SelectedIndex answers -1
    // without a selection, which must not be used as a subscript.
    const bool holds = selected >= 0 && std::find(list.begin(), list.end(), Strings(group, kNames)[size_t(selected)]) !=
                                            list.end();
    const bool usable = selected >= 0 && Visible(group, selected) && Selectable(group, selected);
    if (holds && usable) {
        return;
    }
    int next = -1;
    // The next selection is the first visible entry of the selectable list in its stored order.
    // Failing that it is the first name of the changed list: with Names a, b, c, a selected and
    // the visible names set to b, c, item 1 takes over.
    for (const int32_t index : Ints(group, k_SelectableItems)) {
        if (Visible(group, index)) {
            next = index;
            break;
        }
    }
    if (next < 0) {
        next = _ui_name_to_index(group, kNames, list[0].c_str());
    }
    // Nothing is stored or redrawn when the search comes back to the item already selected.
    if (next >= 0 && next != selected) {
        StoreSelection(group, next);
        Set(group, k_FocusItem, next);
        NativeUpdate(group, k_SelectedNames);
    }
}

// A change of the items' images or labels lays the items out again: a new size goes to the parent
// through SizeChanged, the same size as a resize request at the current size.
void ItemsChanged(DBHandle group, bool check_counts) {
    // With k_Redraw at 0 several changes can be made without a layout for each. Setting k_Redraw
    // afterwards brings PostModify here again, and the layout is then done once for all of them.
    if (Int(group, k_Redraw) == 0 || !Managed(group) || !Resizable(group)) {
        return;
    }
    // While arrays are being replaced one after another their lengths may disagree for a moment.
    // With 3 names and 3 labels but 2 images the layout waits; an array with no entries does not
    // hold it up.
    if (check_counts) {
        const int items = ItemCount(group);
        for (const int32_t array : {kLabels, kItemImage, kUnselectedImages, kSelectedImages}) {
            const int n = _ui_attr_count(group, array);
            if (n > 0 && n != items) {
                return;
            }
        }
    }
    // The size wanted by the items is compared with the size stored in k_Width and k_Height, which
    // decides between the two ways of telling the parent.
    ui_krn_size size{0, 0};
    GetSize(group, &size, nullptr);
    if (size.width != Int(group, k_Width) || size.height != Int(group, k_Height)) {
        SizeChanged(group);
    } else if (_ui_krn_is_realized(group) == 1) {
        _ui_krn_child_resize(group, &size);
    }
}

// The menu highlight: the help follows the highlighted item, and TRIGGER_HIGHLIGHT runs for whoever
// listens (the toolkit itself while its global flag asks for every highlight, or a trail).
void HighlightChanged(DBHandle group) {
    // The callers that switch the highlight on set k_MenuSelection first, since the help shown
    // here is taken from that item. With the selection at -1 the help is left as it is.
    if (Int(group, k_Highlight) != 0) {
        if (const int item = Int(group, k_MenuSelection); item >= 0) {
            HelpFollows(group, item);
            _ui_help_bubble_event(group, UI_HELP_ENTER);
        }
    } else {
        Set(group, k_MenuSelection, -1);
        Set(group, k_LastEnteredItemId, -1);
        _ui_help_bubble_event(group, UI_HELP_LEAVE);
    }
    if (ui_global_flag_b_get() != 0 || _ui_krn_action_is_set(group, UI_TRIGGER_HIGHLIGHT_ACTION) == 1 ||
        _ui_krn_get_trail_flag(group, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
        _ui_krn_callback(group, UI_TRIGGER_HIGHLIGHT_ACTION);
    }
}

// Runs when the new value is already stored, from Modify and, for k_SelectedNames, directly from
// ItemModify. It brings the derived state into line: index lists, focus item, shortcuts, help and
// size.
int PostModify(DBHandle group, int attribute) {
    switch (attribute) {
    case kItemHelpText:
        // If the pointer is on an item, its new help text replaces the old one at once and does
        // not wait for the next entry.
        if (const int item = Int(group, k_LastEnteredItemId); item >= 0) {
            HelpFollows(group, item);
        }
        return 0;
    case kSelected_image:
    case kUnselected_image:
    case kStyleAware:
    case k_TokenStart:
    case k_TokenEnd:
    case kSymbolImages:
    case kFontName:
    case kFontStyle:
    case kFontSize:
    case kFontClass:
    case kStyle:
        if (Managed(group) && Int(group, kResizeable) != 0) {
            SizeChanged(group);
        }
        return 0;
    case kItemImage:
    case kUnselectedImages:
    case kSelectedImages:
        ItemsChanged(group, true);
        return 0;
    case k_Redraw:
        ItemsChanged(group, false);
        return 0;
    case k_Highlight:
        HighlightChanged(group);
        return 0;
    case kVisible:
    case kMapped:
        if (Managed(group)) {
            _ui_attr_visibility_changed(group, attribute);
        }
        return 0;
    // New names make old positions meaningless, so focus and selection start again at the first
    // item, or at none in an empty group. No SELECT callback is made for it.
    case kNames: {
        _ui_forget_names(group);
        Set(group, k_FocusItem, 0);
        StoreSelection(group, ItemCount(group) > 0 ? 0 : -1);
        _ui_attr_modify(group, k_StyleStates, 0, 0);
        if (Managed(group)) {
            SizeChanged(group);
        }
        return 0;
    }
    case kLabels:
        RegisterShortcuts(group, true);
        ItemsChanged(group, true);
        return 0;
    case k_SelectedNames:
    case k_MixedValue: {
        // Choosing a button ends the mixed state; otherwise Inquire would go on refusing
        // k_SelectedNames after a selection had been made.
        if (attribute == k_SelectedNames) {
            Set(group, k_MixedValue, 0);
        }
        const int selected = SelectedIndex(group);
        // The focus item goes to 0 in the mixed state or without a selection, else to the selected
        // item. The condition before the question mark is the whole disjunction.
        Set(group, k_FocusItem, Int(group, k_MixedValue) != 0 || selected < 0 ? 0 : selected);
        return 0;
    }
    // The index list is rebuilt first, because KeepSelectionIn picks the next selection out of
    // k_SelectableItems.
    case kSelectableNames:
        SetSelectableItems(group);
        KeepSelectionIn(group, attribute);
        return 0;
    // The order matters: the indexes come first so that Visible answers for the new list, then the
    // selection moves off a hidden item, and the shortcuts removed in PreModify are registered for
    // the result.
    case kVisibleNames:
        SetVisibleItems(group);
        KeepSelectionIn(group, attribute);
        RegisterShortcuts(group, true);
        if (Managed(group)) {
            SizeChanged(group);
        }
        return 0;
    case kButtonAlignment:
        RegisterShortcuts(group, true);
        if (Managed(group) && Resizable(group)) {
            SizeChanged(group);
        }
        return 0;
    case kItemAcceleratorCodes:
        RegisterShortcuts(group, true);
        return 0;
    default:
        return 0;
    }
}

// Gives NativeUpdate the form that _ui_genclass_modify expects; it reports no failure.
int NativeModify(DBHandle group, int attribute) {
    NativeUpdate(group, attribute);
    return 0;
}

// The class's modify method. Validate, PreModify and NativeModify are handed to the general
// routine, and PostModify follows only if that routine succeeded, so a refused value does not
// touch selection, shortcuts or size.
int Modify(DBHandle group, int attribute, intptr_t value, int count) {
    if (_ui_genclass_modify(group, attribute, value, count, Validate, PreModify, nullptr, NativeModify) != 0) {
        return -1;
    }
    return PostModify(group, attribute);
}

// In the mixed state no single button speaks for the group, so asking for k_SelectedNames is an
// error although a name may still be stored. k_MixedValue itself can be inquired to find out
// beforehand.
int Inquire(DBHandle group, int attribute, void* value, int* count) {
    if (attribute == k_SelectedNames && Int(group, k_MixedValue) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - Cannot inquire attribute %s, of component: %s when it is in mixed-value state",
                      "radio_inquire", Name(group, attribute), Path(group));
        return -1;
    }
    if (_ui_genclass_inquire(group, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "radio_inquire",
                      Name(group, attribute), Path(group));
        return -1;
    }
    return 0;
}

// Reads attribute and value pairs up to an id of 0. They are collected in full before use because
// ItemModify goes through them more than once, which the argument cursor alone would not allow.
std::vector<std::pair<int, intptr_t>> Pairs(ui_krn_args* args) {
    std::vector<std::pair<int, intptr_t>> list;
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        list.emplace_back(id, args->next_word());
    }
    return list;
}

// The gate for item modification, asked by CheckItemPairs. An id added here also needs a case in
// ItemModify, whose default branch passes over unknown ids without a message.
bool ItemModifiable(int attribute) {
    switch (attribute) {
    case k_Name:
    case kLabel:
    case kHelpText:
    case kForegroundColor:
    case kBackgroundColor:
    case k_Selected:
    case kSensitive:
    case kVisible:
    case k_BoldShadow:
    case kStyle:
    case k_LabelMsgID:
    case k_HelpTextMsgID:
    case kAccelerator:
    case kMacAccelerator:
    case kBitmap:
    case kSelected_image:
    case kUnselected_image:
    case k_ImageFG:
    case k_ImageBG:
    case kAcceleratorCode:
    case kMacAcceleratorCode:
    case k_UserData:
        return true;
    default:
        return false;
    }
}

// An entry of a per-item array, the array made first (every entry `fill`) when it is empty.
template <typename T> void SetEntry(DBHandle group, int attribute, int item, T value, T fill) {
    // With 3 items, no list yet and a fill of -1, setting item 1 to 7 stores -1, 7, -1. Setting
    // item 1 to -1 instead leaves the list unmade, as an absent entry already reads as the fill
    // value.
    std::vector<int32_t> list = Ints(group, attribute);
    if (list.empty()) {
        if (value == fill) {
            return;
        }
        list.assign(size_t(ItemCount(group)), int32_t(fill));
    }
    // The entry is written only if the stored list reaches as far as the item; a shorter list is
    // left unchanged.
    if (item < int(list.size())) {
        list[size_t(item)] = int32_t(value);
        StoreInts(group, attribute, list);
    }
}

// Adds the item to or takes it out of an index list; an empty list means every item.
void SetMember(DBHandle group, int index_attribute, int names_attribute, int item, bool on) {
    std::vector<int32_t> list = Ints(group, index_attribute);
    if (list.empty()) {
        if (on) {
            return;
        }
        // Taking an item out of an unrestricted list needs the full list written out first. With 3
        // items, taking out item 1 turns the empty list into 0, 1, 2 and then into 0, 2.
        for (int i = 0; i < ItemCount(group); ++i) {
            list.push_back(i);
        }
    }
    const auto at = std::find(list.begin(), list.end(), item);
    if (on && at == list.end()) {
        list.push_back(item);
    } else if (!on && at != list.end()) {
        list.erase(at);
    } else {
        // The item already is as asked, so no list is stored and nothing is laid out again.
        return;
    }
    // A newly shown item was appended at the end, and the binary search in Visible needs the list
    // ascending. The selectable list keeps its order.
    if (index_attribute == k_VisibleItems) {
        std::sort(list.begin(), list.end());
    }
    StoreInts(group, index_attribute, list);
    // The name list is written again from the indexes so that the attribute an application reads
    // agrees with the one Visible and Selectable use.
    if (index_attribute == k_SelectableItems) {
        _ui_selectable_items_to_names(group, kNames, k_SelectableItems, kSelectableNames);
    } else {
        _ui_selectable_items_to_names(group, kNames, k_VisibleItems, kVisibleNames);
    }
    RegisterShortcuts(group, false);
    KeepSelectionIn(group, names_attribute);
    RegisterShortcuts(group, true);
    NativeUpdate(group, names_attribute);
    if (Managed(group)) {
        SizeChanged(group);
    }
}

// The item's style name and its resolved index; the arrays are made only for a style that is known.
void SetItemStyle(DBHandle group, int item, const char* name) {
    // An index of -1 stands for no style or for a name the style set does not know. Once the
    // arrays exist, an unknown name is stored with -1, so ResolveItemStyles can find it after the
    // style set has changed.
    const int id = name != nullptr && name[0] != 0 ? _ui_style_index_by_name(group, name) : -1;
    std::vector<std::string> names = Strings(group, k_ItemStyleNames);
    std::vector<int32_t> ids = Ints(group, k_ItemStyleIDs);
    if (names.empty() && id < 0) {
        return;
    }
    const auto count = size_t(ItemCount(group));
    // Both arrays are brought to the number of items so that they can be indexed by item; new
    // entries mean no style of its own.
    names.resize(count);
    ids.resize(count, -1);
    names[size_t(item)] = name != nullptr ? name : "";
    ids[size_t(item)] = id;
    StoreStrings(group, k_ItemStyleNames, names);
    StoreInts(group, k_ItemStyleIDs, ids);
    RepaintItem(group, item);
}

// The per-item image list an item's image attribute stands for.
int32_t ItemImageArray(int attribute) {
    // Takes kBitmap, kSelected_image or kUnselected_image. Any other id would be answered with
    // kUnselectedImages, so callers pass just these three.
    return attribute == kBitmap ? kItemImage : attribute == kSelected_image ? kSelectedImages : kUnselectedImages;
}

// An item's image: the old one, when another, is let go and the new one loaded; the list is made
// (every entry "") only for a real image.
void SetItemImage(DBHandle group, int32_t array, int item, const char* name) {
    // A null name is treated as the empty one, which takes the item's image away.
    const std::string image = name != nullptr ? name : "";
    std::vector<std::string> names = Strings(group, array);
    if (names.empty() && image.empty()) {
        return;
    }
    names.resize(size_t(ItemCount(group)));
    const std::string old = names[size_t(item)];
    // Returning here keeps the user counts right: giving an item the image it already has neither
    // adds a user nor drops one.
    if (old == image) {
        return;
    }
    _ui_image_load_user(image.c_str(), _ui_krn_get_search_id(group), 0);
    _ui_image_drop_user(old.c_str());
    names[size_t(item)] = image;
    StoreStrings(group, array, names);
    // Another image may have another size, so the group is measured again where it may resize. The
    // item is repainted in either case, since the picture changed.
    if (Managed(group) && Resizable(group)) {
        SizeChanged(group);
    }
    RepaintItem(group, item);
}

// After a change of the style set the item styles are looked up again by name.
void ResolveItemStyles(DBHandle group) {
    const std::vector<std::string> names = Strings(group, k_ItemStyleNames);
    if (names.empty()) {
        return;
    }
    std::vector<int32_t> ids;
    for (const std::string& name : names) {
        // An entry without a name keeps -1 and is not looked up. The result has one index for each
        // name, as SetItemStyle left them.
        ids.push_back(name.empty() ? -1 : _ui_style_index_by_name(group, name.c_str()));
    }
    StoreInts(group, k_ItemStyleIDs, ids);
}

// The catalogue's text of a message id; false when the catalogue has none.
bool MessageText(int32_t id, std::u16string* out) {
    // With a null out the function only tells whether a text exists, as CheckItemPairs asks;
    // ItemModify calls it again to get the text. Id 0 is never looked up.
    char16_t* text = nullptr;
    if (id == 0 || msg_translate(id, &text) != 1 || text == nullptr) {
        return false;
    }
    if (out != nullptr) {
        *out = text;
    }
    return true;
}

// Every pair is checked before any applies, so that a refused call changes nothing.
int CheckItemPairs(DBHandle group, int item, const std::vector<std::pair<int, intptr_t>>& pairs) {
    // The checks read the group as it is before the call. A hidden item given kVisible 1 and
    // k_Selected 1 together is therefore refused, because CheckSelection still finds it invisible.
    const std::vector<std::string> names = Strings(group, kNames);
    for (const auto& [id, value] : pairs) {
        if (!ItemModifiable(id)) {
            _ui_msg_error(UI_MSG_APPLICATION, "RadioGroup ItemModify: Cannot modify %s", Name(group, id));
            return -1;
        }
        if (id == k_Name) {
            const auto* name = reinterpret_cast<const char*>(value);
            if (name == nullptr || name[0] == 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "RadioGroup: item name is NULL for %s", Path(group));
                return -1;
            }
            // Giving an item its own present name is allowed. Another item with that name is an
            // error, since items are found by name and two alike could not be told apart.
            const int other = _ui_name_to_index(group, kNames, name);
            if (other >= 0 && other != item) {
                _ui_msg_error(UI_MSG_APPLICATION, "RadioGroup: %s already contains an item named %s", Path(group),
                              name);
                return -1;
            }
        }
        if ((id == k_LabelMsgID || id == k_HelpTextMsgID) && !MessageText(int32_t(value), nullptr)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x found modifying component: %s",
                          unsigned(value), Path(group));
            return -1;
        }
        // Single selection is changed by selecting another item, so deselecting the selected one
        // is refused, here without a message. Deselecting an item that is not selected passes, and
        // ItemModify has nothing to do for it.
        if (id == k_Selected && value == 0 && item == SelectedIndex(group)) {
            return -1;
        }
        if (id == k_Selected && value != 0) {
            // CheckSelection expects an array of names, so the address of this one pointer serves
            // as an array with a single entry.
            const char* name = names[size_t(item)].c_str();
            if (CheckSelection(group, intptr_t(&name), 1) != 0) {
                return -1;
            }
        }
    }
    return 0;
}

void RenameItem(DBHandle group, int item, const char* name) {
    // Names is stored through StoreStrings and not Modify, because PreModify would empty the
    // per-item arrays and PostModify would move the selection to the first item. A rename keeps
    // positions, so arrays and index lists remain valid.
    std::vector<std::string> names = Strings(group, kNames);
    const std::string old = names[size_t(item)];
    if (old == name) {
        return;
    }
    names[size_t(item)] = name;
    // These lists refer to items by name. An entry left with the old name would no longer be found
    // in Names, and the selection would be lost with it.
    for (const int32_t list_attribute : {k_SelectedNames, kSelectableNames, kVisibleNames}) {
        std::vector<std::string> list = Strings(group, list_attribute);
        bool changed = false;
        for (std::string& entry : list) {
            if (entry == old) {
                entry = name;
                changed = true;
            }
        }
        if (changed) {
            StoreStrings(group, list_attribute, list);
        }
    }
    StoreStrings(group, kNames, names);
    _ui_forget_names(group);
}

// Applies the pairs to one item in the order given, after the check has passed for the whole call.
// First the pairs are rewritten so that message ids become texts and key texts become codes, which
// leaves fewer forms to handle in the switch.
int ItemModify(DBHandle group, int item, const std::vector<std::pair<int, intptr_t>>& given) {
    if (CheckItemPairs(group, item, given) != 0) {
        return -1;
    }
    // A text given by message id applies as the text itself.
    std::vector<std::u16string> texts;
    // The reserve is required. The pairs keep pointers into these strings, and a vector that grows
    // moves them, which would leave the pointer of a short text dangling. At most one text is
    // added for each given pair, so this room is enough.
    texts.reserve(given.size());
    std::vector<std::pair<int, intptr_t>> pairs;
    for (const auto& [id, value] : given) {
        if (id == k_LabelMsgID || id == k_HelpTextMsgID) {
            texts.emplace_back();
            MessageText(int32_t(value), &texts.back());
            pairs.emplace_back(id == k_LabelMsgID ? kLabel : kHelpText, intptr_t(texts.back().c_str()));
        } else if (id == kAccelerator || id == kMacAccelerator) {
            // A key text stands for its code.
            const auto* text = reinterpret_cast<const char16_t*>(value);
            // A null key text gives code 0, the value that the accelerator arrays use for none.
            pairs.emplace_back(id == kAccelerator ? kAcceleratorCode : kMacAcceleratorCode,
                               intptr_t(text != nullptr ? _ui_split_key_text(text) : 0));
        } else {
            pairs.emplace_back(id, value);
        }
    }
    for (const auto& [id, value] : pairs) {
        switch (id) {
        case k_Name:
            RenameItem(group, item, reinterpret_cast<const char*>(value));
            break;
        // The label array is stored as a whole, so it is rebuilt with one entry for each item, an
        // empty text where none was set. The shortcuts are taken down while the old labels are
        // still stored and put up again from the new ones.
        case kLabel: {
            RegisterShortcuts(group, false);
            std::vector<std::u16string> labels;
            for (int i = 0; i < ItemCount(group); ++i) {
                const char16_t* label = LabelOf(group, i);
                labels.emplace_back(label != nullptr ? label : u"");
            }
            const auto* text = reinterpret_cast<const char16_t*>(value);
            labels[size_t(item)] = text != nullptr ? text : u"";
            std::vector<const char16_t*> pointers;
            for (const std::u16string& l : labels) {
                pointers.push_back(l.c_str());
            }
            _ui_attr_modify(group, kLabels, intptr_t(pointers.data()), int(pointers.size()));
            RegisterShortcuts(group, true);
            NativeUpdate(group, kLabels);
            break;
        }
        case kHelpText: {
            const int count = ItemCount(group);
            std::vector<std::u16string> texts;
            const auto* const* old = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(group, kItemHelpText));
            const int old_count = _ui_attr_count(group, kItemHelpText);
            const auto* own = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(group, kHelpText));
            const auto* text = reinterpret_cast<const char16_t*>(value);
            // An item without help of its own takes the group's help text, and if that is empty
            // the text now given. With 3 items, no item help and the group's help "Pick one",
            // giving item 1 "Save" stores "Pick one", "Save", "Pick one".
            for (int i = 0; i < count; ++i) {
                texts.emplace_back(old != nullptr && i < old_count && old[i] != nullptr ? old[i]
                                   : own != nullptr && own[0] != 0                     ? own
                                   : text != nullptr                                   ? text
                                                                                       : u"");
            }
            texts[size_t(item)] = text != nullptr ? text : u"";
            std::vector<const char16_t*> pointers;
            for (const std::u16string& t : texts) {
                pointers.push_back(t.c_str());
            }
            _ui_attr_modify(group, kItemHelpText, intptr_t(pointers.data()), int(pointers.size()));
            break;
        }
        // An entry of -1 means that the item has no colour of its own, so setting -1 on a group
        // without such a list stores nothing.
        case kForegroundColor:
        case kBackgroundColor:
            SetEntry<int32_t>(group, id == kForegroundColor ? kItemForegroundColors : kItemBackgroundColors, item,
                              int32_t(value), -1);
            RepaintItem(group, item);
            break;
        // StoreSelection only writes the name, so focus item, mixed state and display are brought
        // along by hand. No SELECT callback runs, in contrast to UserSelect.
        case k_Selected:
            if (value != 0 && item != SelectedIndex(group)) {
                StoreSelection(group, item);
                PostModify(group, k_SelectedNames);
                NativeUpdate(group, k_SelectedNames);
            }
            break;
        // An item's sensitivity is its membership in the selectable list. The group's own
        // kSensitive is a separate switch that Selectable tests as well.
        case kSensitive:
            SetMember(group, k_SelectableItems, kSelectableNames, item, value != 0);
            break;
        case kVisible:
            SetMember(group, k_VisibleItems, kVisibleNames, item, value != 0);
            break;
        // The bold items are held as a set of names: the name is added once or taken out, and
        // asking for the present state leaves the set as it was.
        case k_BoldShadow: {
            std::vector<std::string> bold = Strings(group, k_BoldShadowNames);
            const std::string name = Strings(group, kNames)[size_t(item)];
            const auto at = std::find(bold.begin(), bold.end(), name);
            if (value != 0 && at == bold.end()) {
                bold.push_back(name);
            } else if (value == 0 && at != bold.end()) {
                bold.erase(at);
            }
            StoreStrings(group, k_BoldShadowNames, bold);
            RepaintItem(group, item);
            break;
        }
        case kStyle:
            SetItemStyle(group, item, reinterpret_cast<const char*>(value));
            break;
        case kBitmap:
        case kSelected_image:
        case kUnselected_image:
            SetItemImage(group, ItemImageArray(id), item, reinterpret_cast<const char*>(value));
            break;
        case k_ImageFG:
        case k_ImageBG:
            SetEntry<int32_t>(group, id == k_ImageFG ? k_ItemImageFG : k_ItemImageBG, item, int32_t(value), -1);
            RepaintItem(group, item);
            break;
        // The shortcuts have to come down before the code is replaced, while the old code can
        // still be read, and go up again with the new one. PreModify and PostModify do the same
        // when the whole array is set.
        case kAcceleratorCode:
            RegisterShortcuts(group, false);
            SetEntry<int32_t>(group, kItemAcceleratorCodes, item, int32_t(value), 0);
            RegisterShortcuts(group, true);
            break;
        case kMacAcceleratorCode:
            // Only stored: no display here takes the Mac codes.
            SetEntry<int32_t>(group, kItemMacAcceleratorCodes, item, int32_t(value), 0);
            break;
        // The array is made anew with one pointer for each item. Pointers already stored are
        // carried over, and items without one get null.
        case k_UserData: {
            std::vector<void*> data(size_t(ItemCount(group)), nullptr);
            const auto* old = static_cast<void* const*>(_ui_attr_retrieve_ptr(group, k_ItemUserData));
            for (int i = 0; old != nullptr && i < std::min(_ui_attr_count(group, k_ItemUserData), ItemCount(group)); ++i) {
                data[size_t(i)] = old[i];
            }
            data[size_t(item)] = reinterpret_cast<void*>(value);
            _ui_attr_modify(group, k_ItemUserData, intptr_t(data.data()), int(data.size()));
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

template <typename T> T EntryOr(const std::vector<T>& list, int item, T absent) {
    return item >= 0 && item < int(list.size()) ? list[size_t(item)] : absent;
}

// Reads pairs of an attribute id and a place for the answer, up to an id of 0, and fills each
// place as it goes. A null place or an unknown id ends the call with -1, and the answers already
// written stay written.
int ItemInquire(DBHandle group, int item, ui_krn_args* args) {
    const std::vector<std::string> names = Strings(group, kNames);
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        void* out = args->next_pointer();
        if (out == nullptr) {
            return -1;
        }
        auto* as_int = static_cast<int32_t*>(out);
        switch (id) {
        case k_Index:
            *as_int = item;
            break;
        case k_Name:
            *static_cast<char**>(out) = _ui_attr_copy_text(names[size_t(item)].c_str());
            break;
        case kLabel:
            *static_cast<char16_t**>(out) = ct_wcsdup(_ui_wide_entry(group, kLabels, item));
            break;
        case kHelpText:
            *static_cast<char16_t**>(out) = ct_wcsdup(_ui_wide_entry(group, kItemHelpText, item));
            break;
        case kBitmap:
        case kSelected_image:
        case kUnselected_image:
            *static_cast<char**>(out) =
                _ui_attr_copy_text(EntryOr(Strings(group, ItemImageArray(id)), item, std::string()).c_str());
            break;
        case k_ImageFG:
            *as_int = EntryOr(Ints(group, k_ItemImageFG), item, -1);
            break;
        case k_ImageBG:
            *as_int = EntryOr(Ints(group, k_ItemImageBG), item, -1);
            break;
        case kForegroundColor:
            *as_int = EntryOr(Ints(group, kItemForegroundColors), item, -1);
            break;
        case kBackgroundColor:
            *as_int = EntryOr(Ints(group, kItemBackgroundColors), item, -1);
            break;
        case kVisible:
            *as_int = Visible(group, item) ? 1 : 0;
            break;
        // This is the item's own state: the group's kSensitive is not considered, so an item may
        // answer 1 while Selectable refuses it because the group as a whole is insensitive.
        case kSensitive: {
            const std::vector<int32_t> selectable = Ints(group, k_SelectableItems);
            *as_int = selectable.empty() || std::find(selectable.begin(), selectable.end(), item) != selectable.end();
            break;
        }
        case k_Selected:
            *as_int = item == SelectedIndex(group) ? 1 : 0;
            break;
        case k_BoldShadow: {
            const std::vector<std::string> bold = Strings(group, k_BoldShadowNames);
            *as_int = std::find(bold.begin(), bold.end(), names[size_t(item)]) != bold.end() ? 1 : 0;
            break;
        }
        case kStyle:
            *static_cast<char**>(out) =
                _ui_attr_copy_text(EntryOr(Strings(group, k_ItemStyleNames), item, std::string()).c_str());
            break;
        case kAcceleratorCode:
            *as_int = EntryOr(Ints(group, kItemAcceleratorCodes), item, 0);
            break;
        // Only the code is stored, so the text is made from it here; code 0 gives an empty text.
        case kAccelerator: {
            const auto code = uint32_t(EntryOr(Ints(group, kItemAcceleratorCodes), item, 0));
            const char16_t* text = code != 0 ? _ui_key_to_text(code, 0, 1) : nullptr;
            *static_cast<char16_t**>(out) = ct_wcsdup(text != nullptr ? text : u"");
            break;
        }
        case k_UserData: {
            const auto* data = static_cast<void* const*>(_ui_attr_retrieve_ptr(group, k_ItemUserData));
            *static_cast<void**>(out) =
                data != nullptr && item < _ui_attr_count(group, k_ItemUserData) ? data[item] : nullptr;
            break;
        }
        // The place of an item follows from the group's present width and height. Before the group
        // is managed the answer is the empty rectangle.
        case k_Rectangle: {
            auto* rect = static_cast<ui_krn_rect*>(out);
            *rect = {};
            if (Managed(group)) {
                const std::vector<Rect> rects = ItemRects(group, Int(group, k_Width), Int(group, k_Height));
                if (item < int(rects.size())) {
                    *rect = {rects[size_t(item)].x, rects[size_t(item)].y, rects[size_t(item)].width,
                             rects[size_t(item)].height};
                }
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "RadioGroup ItemInquire: Cannot inquire %s", Name(group, id));
            return -1;
        }
    }
    return 0;
}

// The item an item operation names: by index, or by name; an unknown name is reported and answers -1,
// so that the caller sees that nothing happened.
int ItemOf(DBHandle group, int operation, ui_krn_args* args, int* item) {
    // Takes just the first argument and leaves the cursor at the pairs that follow, which
    // ItemModify and ItemInquire then read. It must therefore be called before them.
    const bool by_index =
        operation == kItemIndexModifyOp || operation == kItemIndexInquireOp || operation == kItemIndexRetrieveOp;
    // An index outside the items is refused without a message, while a missing or unknown name is
    // reported.
    if (by_index) {
        *item = args->next_int();
        return *item >= 0 && *item < ItemCount(group) ? 0 : -1;
    }
    const auto* name = static_cast<const char*>(args->next_pointer());
    if (name == nullptr || name[0] == 0) {
        const char* what = operation == kItemModifyOp    ? "ItemModify"
                           : operation == kItemInquireOp ? "ItemInquire"
                                                         : "ItemRetrieve";
        _ui_msg_error(UI_MSG_APPLICATION, "RadioGroup %s: Item name is NULL for %s", what, Path(group));
        return -1;
    }
    *item = _ui_name_to_index(group, kNames, name);
    if (*item < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "RadioGroup: %s does not contain an item named %s", Path(group), name);
        return -1;
    }
    return 0;
}

// A new font: the size follows when the group may resize, and the shown items repaint.
int SetFont(DBHandle group, const char* face, int32_t style, double size) {
    const DBHandle font = _ui_font_find(face, style, size);
    // A face, style and size for which no font is found leave the old font in use.
    if (font == DB_NULL_HANDLE) {
        return -1;
    }
    // The handle is kept in an integer attribute, so it goes through uint32_t before the
    // comparison to prevent a set top bit from being extended as a sign. The same font again costs
    // no layout or repaint.
    if (DBHandle(uint32_t(Int(group, k_Font))) == font) {
        return 0;
    }
    Set(group, k_Font, intptr_t(font));
    if (Managed(group)) {
        if (Resizable(group)) {
            SizeChanged(group);
        }
        NativeUpdate(group, k_Font);
    }
    return 0;
}

// The highlight moved onto the item at (x, y) (nearest), or taken away.
void HighlightAt(DBHandle group, int on, int x, int y) {
    if (on != 0) {
        const int item = ItemCount(group) > 0 ? ItemAt(group, x, y, true) : 0;
        // Moving the pointer inside one item does nothing, so help and the highlight callback are
        // not repeated for each movement.
        if (item != Int(group, k_MenuSelection)) {
            // The item is stored before the highlight is switched on, because HighlightChanged,
            // reached through Modify, takes the item for its help from k_MenuSelection.
            Set(group, k_MenuSelection, item);
            Set(group, k_LastEnteredItemId, item);
            Modify(group, k_Highlight, on, 0);
        }
    } else {
        Set(group, k_MenuSelection, -1);
        Set(group, k_LastEnteredItemId, -1);
        // Modify runs only if a highlight was showing; otherwise each pointer movement outside the
        // items would cause another highlight callback.
        if (Int(group, k_Highlight) != 0) {
            Modify(group, k_Highlight, 0, 0);
        }
    }
}

// A menu column is as wide as its pane: only y tells the items apart.
int MenuItemSelect(DBHandle group, int on, int* selectable, int y) {
    // The highlight is moved first, and the answer then describes the item it ended on. The answer
    // is 0 if no item is highlighted or the item cannot be chosen.
    HighlightAt(group, on, 0, y);
    if (selectable != nullptr) {
        const int item = Int(group, k_MenuSelection);
        *selectable = Int(group, kSensitive) != 0 && item >= 0 && Selectable(group, item) ? 1 : 0;
    }
    return 0;
}

// A tool bar highlights as a menu does: by the point's y alone.
int ToolbarSelection(DBHandle group, int on, int y) {
    // Taking the highlight away where there is none is passed over completely.
    if (on != 0 || Int(group, k_Highlight) != 0) {
        HighlightAt(group, on, 0, y);
    }
    return 0;
}

// The item an activation takes: the highlighted one, else the first visible selectable one.
int ActivationItem(DBHandle group) {
    // The highlighted item is answered even if it cannot be selected, since a look may highlight
    // insensitive items. Both callers test Selectable before they act on it.
    const int item = Int(group, k_MenuSelection);
    if (item >= 0 && item < ItemCount(group)) {
        return item;
    }
    for (int i = 0; i < ItemCount(group); ++i) {
        if (Visible(group, i) && Selectable(group, i)) {
            return i;
        }
    }
    return -1;
}

// Writes the attributes directly and not through Modify, so HighlightChanged does not run: there
// is no highlight callback, and k_MenuSelection is left for the caller to clear.
void EndHighlight(DBHandle group) {
    Set(group, k_Highlight, 0);
    Set(group, k_LastEnteredItemId, -1);
    NativeUpdate(group, k_Highlight);
}

// During the SELECT callback k_MenuSelection names the chosen item, and it is cleared afterwards.
// The choice is recorded first, while the item's place in the menu can still be read. An item that
// cannot be selected has no effect beyond clearing k_MenuSelection.
int MenuItemActivate(DBHandle group) {
    const int item = ActivationItem(group);
    if (item >= 0 && Selectable(group, item)) {
        EndHighlight(group);
        Set(group, k_MenuSelection, item);
        RecordMenuChoice(group, item);
        UserSelect(group, item);
    }
    Set(group, k_MenuSelection, -1);
    return 0;
}

int ToolbarActivate(DBHandle group) {
    // The item is taken before k_MenuSelection is cleared, because ActivationItem reads it. Unlike
    // in a menu, the highlight ends here even if the item cannot be selected, and it has ended
    // before the SELECT callback runs.
    const int item = ActivationItem(group);
    EndHighlight(group);
    Set(group, k_MenuSelection, -1);
    if (item >= 0 && Selectable(group, item)) {
        UserSelect(group, item);
    }
    return 0;
}

int MenuItemKey(DBHandle group, uint32_t key, int* handled) {
    // The kind of key is in bits 16 to 23: a key of 0x00070000 gives kind 7, which moves to the
    // next item, and kind 6 moves to the one before.
    const uint32_t kind = (key >> 16) & 0xFF;
    int done = 0;
    // These kinds are reported as handled although the highlight stays where it is.
    if (kind == 4 || kind == 5 || kind == 13) {
        done = 1;
    } else if (kind == 6 || kind == 7) {
        const int count = ItemCount(group);
        int item = Int(group, k_MenuSelection);
        const int step = kind == 7 ? 1 : -1;
        // Without a highlight the walk starts at the end it would come in from: with 3 items, kind
        // 7 starts at item 0 and kind 6 at item 2.
        item = item < 0 ? (kind == 7 ? 0 : count - 1) : item + step;
        // An insensitive item is passed over unless the menu's look shows it highlighted.
        const bool any_state = menu_pane::InsensitiveItemTakesHighlight(Int(group, k_StyleID));
        const bool sensitive = Int(group, kSensitive) != 0;
        // Hidden items are passed over in every look. The bounds are tested first, so the walk
        // also ends in a group without items.
        while (item >= 0 && item < count &&
               !(Visible(group, item) && (any_state || (sensitive && Selectable(group, item))))) {
            item += step;
        }
        // Past either end the highlight is taken away and done stays 0, which tells the caller
        // that the key found no further item here.
        if (item < 0 || item >= count) {
            MenuItemSelect(group, 0, nullptr, 0);
        } else {
            Set(group, k_MenuSelection, item);
            Set(group, k_LastEnteredItemId, item);
            Modify(group, k_Highlight, 1, 0);
            done = 1;
        }
    } else {
        // Other keys are not the group's: the caller's answer stands.
        return 0;
    }
    if (handled != nullptr) {
        *handled = done;
    }
    return 0;
}

// A replayed pointer action shown as a person does it: the pointer onto the item's middle, clicking
// for RBUTTON_ARM and DROP.
int ReplayPointer(DBHandle group, int action, int item) {
    _ui_krn_dismiss_active_menus(group);
    const bool drop = action == UI_DROP_ACTION || action == UI_DRAG_OVER_ACTION || action == UI_DRAG_ENTER_ACTION;
    // Drag actions are shown through the drop item, the others through the entered item, so that
    // the replay sets the same attribute the action belongs to.
    const int status = Modify(group, drop ? k_DropItemIndex : k_LastEnteredItemId, item, 0);
    const std::vector<Rect> rects = ItemRects(group, Int(group, k_Width), Int(group, k_Height));
    // Without a rectangle for the item there is no point to move to, so the help is taken away,
    // except for a drag action, and the pointer stays.
    if (item < 0 || item >= int(rects.size())) {
        if (!drop) {
            _ui_help_bubble_event(group, UI_HELP_LEAVE);
        }
        return status;
    }
    const Rect& rect = rects[size_t(item)];
    const int click = action == UI_RBUTTON_ARM_ACTION || action == UI_DROP_ACTION ? 1 : 0;
    // The point is the middle in whole numbers: an item at x 10 with width 25 gives 10 + 12 = 22.
    _ui_krn_do_operation_v(group, kMoveCursorOp, rect.x + rect.width / 2, rect.y + rect.height / 2, click);
    if (!drop) {
        HelpFollows(group, item);
    }
    return status;
}

// Each case takes its arguments from the cursor in the order the operation defines, including
// those it has no use for, as a skipped one would shift the rest. Operations unknown here go to
// the inherited method with their arguments unread.
int DoOperation(DBHandle group, int operation, ui_krn_args* args) {
    switch (operation) {
    case kItemModifyOp:
    case kItemIndexModifyOp: {
        int item = -1;
        if (ItemOf(group, operation, args, &item) != 0) {
            return -1;
        }
        return ItemModify(group, item, Pairs(args));
    }
    case kItemInquireOp:
    case kItemIndexInquireOp:
    case kItemRetrieveOp:
    case kItemIndexRetrieveOp: {
        int item = -1;
        if (ItemOf(group, operation, args, &item) != 0) {
            return -1;
        }
        return ItemInquire(group, item, args);
    }
    case kGetItemFromPositionOp: {
        const int x = args->next_int();
        const int y = args->next_int();
        auto* out = static_cast<char**>(args->next_pointer());
        // The last argument false asks for the item really under the point and not the nearest, so
        // a point beside the items gives a null name.
        const int item = ItemAt(group, x, y, false);
        if (out != nullptr) {
            *out = item >= 0 ? _ui_attr_copy_text(Strings(group, kNames)[size_t(item)].c_str()) : nullptr;
        }
        return 0;
    }
    case kGetItemRectOp: {
        // The operation still answers after the message, so older callers continue to get their
        // rectangle.
        _ui_msg_error(UI_MSG_APPLICATION, "RadioGroup UI_get_item_rect_Op is obsolete - use UI_item_inquire_Op");
        const auto* name = static_cast<const char*>(args->next_pointer());
        auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
        const int item = _ui_name_to_index(group, kNames, name);
        if (rect == nullptr || item < 0) {
            return -1;
        }
        const std::vector<Rect> rects = ItemRects(group, Int(group, k_Width), Int(group, k_Height));
        *rect = item < int(rects.size()) ? ui_krn_rect{rects[size_t(item)].x, rects[size_t(item)].y,
                                                       rects[size_t(item)].width, rects[size_t(item)].height}
                                         : ui_krn_rect{};
        return 0;
    }
    case kMenuItemSelectOp: {
        const int on = args->next_int();
        auto* selectable = static_cast<int*>(args->next_pointer());
        // The x coordinate is read only to bring the cursor to y.
        args->next_int();
        const int y = args->next_int();
        return MenuItemSelect(group, on, selectable, y);
    }
    case kMenuItemActivateOp:
        return MenuItemActivate(group);
    case kToolbarSelectionOp: {
        const int on = args->next_int();
        args->next_int();
        const int y = args->next_int();
        return ToolbarSelection(group, on, y);
    }
    case kToolbarActivateOp:
        return ToolbarActivate(group);
    case kMenuItemKeyOp: {
        const auto key = uint32_t(args->next_int());
        return MenuItemKey(group, key, static_cast<int*>(args->next_pointer()));
    }
    case kGetHelpTextOp: {
        const int x = args->next_int();
        const int y = args->next_int();
        auto* out = static_cast<char16_t**>(args->next_pointer());
        const int item = ItemAt(group, x, y, false);
        // Only help given per item counts here. Without it the answer is null and does not fall
        // back to the group's own text, as kGetDisplayTextOp does.
        if (out != nullptr) {
            *out = item >= 0 && item < _ui_attr_count(group, kItemHelpText) ? ct_wcsdup(_ui_wide_entry(group, kItemHelpText, item))
                                                                            : nullptr;
        }
        return 0;
    }
    case kGetDisplayTextOp: {
        const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
        auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
        auto* label = static_cast<char16_t**>(args->next_pointer());
        auto* help = static_cast<char16_t**>(args->next_pointer());
        const int item = point != nullptr ? ItemAt(group, point->x, point->y, false) : -1;
        const std::vector<Rect> rects = ItemRects(group, Int(group, k_Width), Int(group, k_Height));
        if (rect != nullptr) {
            *rect = item >= 0 && item < int(rects.size())
                        ? ui_krn_rect{rects[size_t(item)].x, rects[size_t(item)].y, rects[size_t(item)].width,
                                      rects[size_t(item)].height}
                        : ui_krn_rect{};
        }
        if (label != nullptr) {
            *label = item >= 0 ? ct_wcsdup(_ui_wide_entry(group, kLabels, item)) : nullptr;
        }
        // Item help is used as soon as the group has any, even if this item's entry is empty; the
        // group's own help text serves only when there is no such list.
        if (help != nullptr) {
            const auto* own = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(group, kHelpText));
            *help = item < 0 ? nullptr
                    : _ui_attr_count(group, kItemHelpText) > 0 ? ct_wcsdup(_ui_wide_entry(group, kItemHelpText, item))
                                                               : ct_wcsdup(own != nullptr ? own : u"");
        }
        return 0;
    }
    case kReplayActionOp: {
        // The action is read through a second cursor, so that for an action not handled here the
        // inherited method still finds the arguments from the start.
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        if (action == UI_RBUTTON_ARM_ACTION || action == UI_TRIGGER_HIGHLIGHT_ACTION || action == UI_DROP_ACTION ||
            action == UI_DRAG_OVER_ACTION || action == UI_DRAG_ENTER_ACTION) {
            return ReplayPointer(group, action, peek.cursor.next_int());
        }
        if (action != UI_SELECT_ACTION) {
            return super.do_operation != nullptr ? super.do_operation(group, operation, args) : -1;
        }
        const int count = peek.cursor.next_int();
        const auto* names = static_cast<const char* const*>(peek.cursor.next_pointer());
        // The replayed selection goes through Modify and so through CheckSelection: a recorded
        // name that is now hidden, not selectable or gone is reported and refused.
        return Modify(group, k_SelectedNames, intptr_t(names), count);
    }
    case kPopupMenuPrepareOp:
        _ui_krn_callback(group, UI_RBUTTON_ARM_ACTION);
        return 0;
    case kSetFontOp: {
        // The arguments are read in separate statements because C++ does not fix the order in
        // which the arguments of one call are evaluated.
        const auto* face = static_cast<const char*>(args->next_pointer());
        const int32_t style = args->next_int();
        const double size = args->next_double();
        return SetFont(group, face, style, size);
    }
    case kGetImageSizeOp:
    case kGetStringSizeOp: {
        const void* what = args->next_pointer();
        auto* size = static_cast<ui_krn_size*>(args->next_pointer());
        if (what == nullptr || size == nullptr) {
            return -1;
        }
        // One measuring function serves both operations: the image size is asked with a null text
        // and the text size with a null image.
        return operation == kGetImageSizeOp ? MeasureLabel(group, static_cast<const char*>(what), nullptr, size)
                                            : MeasureLabel(group, nullptr, static_cast<const char16_t*>(what), size);
    }
    case kDragEnterOp:
    case kDragOverOp: {
        const int x = args->next_int();
        const int y = args->next_int();
        if (operation == kDragEnterOp) {
            _ui_dnd_find_drag_menu(group);
        }
        // The drop item follows the pointer with each event and becomes -1 between the items.
        Set(group, k_DropItemIndex, ItemAt(group, x, y, false));
        return 0;
    }
    case kDragFinishedOp:
        NativeUpdate(group, k_BoldShadowNames);
        return 0;
    default:
        return super.do_operation != nullptr ? super.do_operation(group, operation, args) : -1;
    }
}

// Checks the arrays as they come from the resource, where nothing has passed through Validate. An
// empty array is accepted, labels included, and each mismatch is reported before the answer is -1.
int CheckCounts(DBHandle group) {
    const int names = ItemCount(group);
    int status = 0;
    for (const int32_t array : kPerItemArrays) {
        const int count = _ui_attr_count(group, array);
        if (count > 0 && count != names) {
            _ui_msg_error(UI_MSG_USER, "Number of: %s does not match number of Names for radio resource: %s",
                          Name(group, array), Path(group));
            status = -1;
        }
    }
    return status;
}

// Exchanges the standard colours and font class between their menu and window values and leaves
// other values alone. A second run changes nothing further, so both InitResource and InitInstance
// may call it.
void UseSituationLook(DBHandle group) {
    if (InMenu(group)) {
        if (Int(group, kFontClass) == 0) {
            Set(group, kFontClass, 1);
        }
        if (const int fg = Int(group, kForegroundColor); fg == 21 || fg == 36) {
            Set(group, kForegroundColor, 25);
        }
        if (Int(group, kBackgroundColor) == 20) {
            Set(group, kBackgroundColor, 24);
        }
        return;
    }
    if (Int(group, kFontClass) == 1) {
        Set(group, kFontClass, 0);
    }
    if (Int(group, kForegroundColor) == 25) {
        Set(group, kForegroundColor, 21);
    }
    if (Int(group, kBackgroundColor) == 24) {
        Set(group, kBackgroundColor, 255);
    }
    // This comes after 25 has been turned back into 21, so a group that is not in check style and
    // arrives with 25 ends up with 36.
    if (Int(group, kButtonStyle) != kCheckStyle && Int(group, kForegroundColor) == 21) {
        Set(group, kForegroundColor, 36);
    }
}

int InitResource(DBHandle group, DBHandle) {
    if (CheckCounts(group) != 0) {
        return -1;
    }
    if (const int images = _ui_attr_count(group, kItemImage); images > 0) {
        for (const int32_t attribute : {k_ItemImageFG, k_ItemImageBG}) {
            std::vector<int32_t> list = Ints(group, attribute);
            if (!list.empty() && int(list.size()) != images) {
                list.resize(size_t(images), -1);
                StoreInts(group, attribute, list);
            }
        }
    }
    UseSituationLook(group);
    return 0;
}

// The cursors, symbol and item images are loaded once here, so that the first drawing does not wait for them.
void Preload(DBHandle group) {
    const int search_id = _ui_krn_get_search_id(group);
    for (const int32_t cursor : {kCursor, kDragCursor, kIllegalDragCursor}) {
        if (const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(group, cursor));
            name != nullptr && name[0] != 0) {
            _ui_cursor_image_load(name, search_id);
        }
    }
    // A user is counted for each entry of the three arrays whatever the button style, because
    // DropImageUsers later lets go of the same entries without asking the style. Changing one side
    // alone would upset the counts.
    for (const int32_t array : kImageArrays) {
        for (const std::string& name : Strings(group, array)) {
            _ui_image_add_user(name.c_str());
        }
    }
    for (const int32_t one : kImageNames) {
        _ui_image_add_user(static_cast<const char*>(_ui_attr_retrieve_ptr(group, one)));
    }
    std::vector<std::string> images = Strings(group, kSymbolImages);
    const int style = Int(group, kButtonStyle);
    // Loading does depend on the style: check style needs the selected and unselected images, link
    // style no item images, and the remaining styles the item images. Symbol images are loaded for
    // each style.
    if (style == kCheckStyle) {
        for (const int32_t one : {kUnselected_image, kSelected_image}) {
            const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(group, one));
            images.emplace_back(name != nullptr ? name : "");
        }
        for (const int32_t list : {kUnselectedImages, kSelectedImages}) {
            const std::vector<std::string> names = Strings(group, list);
            images.insert(images.end(), names.begin(), names.end());
        }
    } else if (style != kLinkStyle) {
        const std::vector<std::string> names = Strings(group, kItemImage);
        images.insert(images.end(), names.begin(), names.end());
    }
    for (const std::string& name : images) {
        if (!name.empty()) {
            _ui_image_load(name.c_str(), search_id);
        }
    }
}

int CreateInstance(DBHandle group) {
    Preload(group);
    // The value 2 means that the resource left the choice open: tool and flat style then take no
    // keyboard input, the others do. An explicit value is kept.
    if (Int(group, kKeyboardInput) == 2) {
        const int style = Int(group, kButtonStyle);
        Set(group, kKeyboardInput, style == kToolStyle || style == kFlatStyle ? 0 : 1);
    }
    return 0;
}

int InitInstance(DBHandle, DBHandle group, const char*) {
    _ui_style_comp_update(group);
    _ui_comp_rescale_font(group);
    // The resource's own values may reach the key after init_resource.
    UseSituationLook(group);
    _ui_forget_names(group);
    // Both index lists have to exist before DefaultItem, which reads k_SelectableItems directly
    // and k_VisibleItems through Visible.
    SetVisibleItems(group);
    SetSelectableItems(group);
    // A selection given by the resource is kept. Otherwise a group with items never starts without
    // one: if no default item is found, item 0 is taken.
    if (_ui_attr_count(group, k_SelectedNames) <= 0 && ItemCount(group) > 0) {
        const int item = DefaultItem(group);
        StoreSelection(group, item >= 0 ? item : 0);
    }
    const int selected = SelectedIndex(group);
    Set(group, k_FocusItem, selected >= 0 ? selected : 0);
    // Registered last, when labels, visible items and selection are settled.
    RegisterShortcuts(group, true);
    return 0;
}

// For SELECT the focus is handed back before the callback runs, so that a handler which sets the
// focus itself has the last word.
int PreCallback(DBHandle group, int action) {
    if (action == UI_SELECT_ACTION) {
        _ui_krn_revert_focus(group);
    }
    return super.pre_callback != nullptr ? super.pre_callback(group, action) : 0;
}

// The group's own cleanup comes first because it still reads attributes, such as the image names
// in DropImageUsers. The inherited method runs after it and gives the result.
int Destroy(DBHandle group, intptr_t word) {
    Unrealize(group);
    RegisterShortcuts(group, false);
    DropImageUsers(group, true);
    _ui_forget_names(group);
    return super.destroy != nullptr ? super.destroy(group, word) : 0;
}

int RefreshColors(DBHandle group, int flags) {
    // With this flag set the item styles are resolved again before the repaint, which then uses
    // the new indexes.
    if ((flags & 4) != 0) {
        ResolveItemStyles(group);
    }
    NativeUpdate(group, kForegroundColor);
    return 0;
}

} // namespace

int Int(DBHandle group, int attribute) {
    return _ui_attr_retrieve_int(group, attribute);
}

// Stores a single value with a count of 0, without the checks and follow-up work of Modify.
void Set(DBHandle group, int attribute, intptr_t value) {
    _ui_attr_modify(group, attribute, value, 0);
}

// A null entry becomes an empty string and is not left out, so that positions still match the
// items. The result is a copy, which callers may change and then store back.
std::vector<std::string> Strings(DBHandle group, int attribute) {
    std::vector<std::string> out;
    const auto* const* list = static_cast<const char* const*>(_ui_attr_retrieve_ptr(group, attribute));
    const int count = _ui_attr_count(group, attribute);
    for (int i = 0; list != nullptr && i < count; ++i) {
        out.emplace_back(list[i] != nullptr ? list[i] : "");
    }
    return out;
}

// Answers an empty vector both for a missing list and for one without entries; callers read either
// as no restriction or no own values.
std::vector<int32_t> Ints(DBHandle group, int attribute) {
    const auto* list = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(group, attribute));
    const int count = _ui_attr_count(group, attribute);
    return list != nullptr && count > 0 ? std::vector<int32_t>(list, list + count) : std::vector<int32_t>();
}

// The length of Names defines the number of items, and a negative count from the store is read as
// 0.
int ItemCount(DBHandle group) {
    return std::max(0, _ui_attr_count(group, kNames));
}

bool InMenu(DBHandle group) {
    DBHandle menu = DB_NULL_HANDLE;
    return _ui_krn_in_menu(group, &menu) == 1;
}

bool Visible(DBHandle group, int item) {
    if (item < 0 || item >= ItemCount(group)) {
        return false;
    }
    // The binary search relies on the ascending order kept by SetVisibleItems and SetMember. An
    // empty list shows each item.
    const std::vector<int32_t> shown = Ints(group, k_VisibleItems);
    return shown.empty() || std::binary_search(shown.begin(), shown.end(), item);
}

// Combines the states that let a person choose the item: the group is sensitive, k_UserInput is 0,
// the item is visible, and the selectable list is empty or holds it.
bool Selectable(DBHandle group, int item) {
    if (Int(group, kSensitive) == 0 || Int(group, k_UserInput) != 0 || !Visible(group, item)) {
        return false;
    }
    const std::vector<int32_t> selectable = Ints(group, k_SelectableItems);
    return selectable.empty() || std::find(selectable.begin(), selectable.end(), item) != selectable.end();
}

// Only the first stored name counts, as there is a single selection. The answer is -1 without a
// selection, and negative too if the name is not in Names, so callers test the sign.
int SelectedIndex(DBHandle group) {
    const auto* const* selected = static_cast<const char* const*>(_ui_attr_retrieve_ptr(group, k_SelectedNames));
    if (selected == nullptr || _ui_attr_count(group, k_SelectedNames) <= 0) {
        return -1;
    }
    return _ui_name_to_index(group, kNames, selected[0]);
}

// Answers a pointer into the stored array, which is not to be kept across a change of kLabels. It
// is null for an item without an entry.
const char16_t* LabelOf(DBHandle group, int item) {
    const auto* const* labels = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(group, kLabels));
    return labels != nullptr && item >= 0 && item < _ui_attr_count(group, kLabels) ? labels[item] : nullptr;
}

// Does nothing unless the group is realized inside a menu pane. The pane is given the chosen
// item's rectangle in screen coordinates: a group at x 300 with the item at 4 gives 304. The sound
// is played even if that place is not known.
void RecordMenuChoice(DBHandle group, int item) {
    DBHandle pane = DB_NULL_HANDLE;
    if (_ui_krn_is_realized(group) != 1 || _ui_krn_in_menu(group, &pane) != 1 || pane == DB_NULL_HANDLE) {
        return;
    }
    const std::vector<Rect> rects = ItemRects(group, Int(group, k_Width), Int(group, k_Height));
    int32_t x = 0;
    int32_t y = 0;
    if (item >= 0 && item < int(rects.size()) && _ui_krn_do_operation_v(group, kGetScreenPositionOp, &x, &y) == 0) {
        const Rect& r = rects[size_t(item)];
        menu_pane::SetRectangle(pane, x + r.x, y + r.y, r.width, r.height);
    }
    _ui_play_menu_sound(kMenuCommandSound);
}

// Makes the inherited background drawing available outside the unnamed namespace, where super
// cannot be reached. Answers -1 if the parent class has none.
int SuperDrawBackground(DBHandle group, const ui_krn_rect* area, const ui_krn_point* group_origin, void* paint) {
    return super.draw_background != nullptr ? super.draw_background(group, group, area, nullptr, group_origin, paint)
                                            : -1;
}

// Copies the item's own help into the group's kHelpText, which serves as the current text. A null
// entry clears it, while an item beyond the help list leaves the former text standing.
void HelpFollows(DBHandle group, int item) {
    if (const auto* const* help = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(group, kItemHelpText));
        help != nullptr && item >= 0 && item < _ui_attr_count(group, kItemHelpText)) {
        Set(group, kHelpText, intptr_t(help[item] != nullptr ? help[item] : u""));
    }
}

int UserSelect(DBHandle group, int item) {
    // The help changes even if the item turns out not to be selectable, so a person can read about
    // an item they cannot choose.
    HelpFollows(group, item);
    const int previous = SelectedIndex(group);
    if (!Selectable(group, item)) {
        return previous;
    }
    const bool was_mixed = Int(group, k_MixedValue) != 0;
    if (was_mixed) {
        Set(group, k_MixedValue, 0);
        NativeUpdate(group, k_MixedValue);
    }
    Set(group, k_FocusItem, item);
    // Choosing the selected item again makes no callback, unless kSelectCBRegardless asks for it
    // or the group was mixed, in which case any choice is a change. Store and display are updated
    // first, so the handler already finds the new selection.
    if (was_mixed || Int(group, kSelectCBRegardless) != 0 || item != previous) {
        StoreSelection(group, item);
        NativeUpdate(group, k_SelectedNames);
        _ui_krn_callback(group, UI_SELECT_ACTION);
    }
    return previous;
}

} // namespace radio_group

// Registers the tables of the class and then fills in its methods. A failure to add the class
// table, the application attributes or the trail actions ends it with -1 before any method is
// replaced.
int _ui_radio_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                          ui_inst_methods* methods) {
    using namespace radio_group;
    static const char* const kName = "_ui_radio_get_methods";
    if (_ui_krn_add_class_table(class_key, kAttrNames, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    // Declares the arrays that hang on Names. Labels are declared apart from the others, in
    // keeping with Validate, which accepts an empty array for the others but not for the labels.
    _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kLabels, 1);
    for (const int32_t dependent : {uiattr::kUnselectedImages, uiattr::kSelectedImages, uiattr::kItemImage,
                                    uiattr::k_ItemImageFG, uiattr::k_ItemImageBG, uiattr::kItemHelpText,
                                    uiattr::k_ItemUserData, uiattr::kItemForegroundColors,
                                    uiattr::kItemBackgroundColors, uiattr::kItemAcceleratorCodes,
                                    uiattr::kItemMacAcceleratorCodes}) {
        _ui_krn_add_dependent_attr(class_key, uiattr::kNames, dependent, 0);
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // The copy has to be made before the assignments below. Taken later, super.do_operation would
    // be DoOperation itself, and an operation unknown here would call itself without end.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    // Slots not assigned here, such as draw_background, keep the inherited method.
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->do_operation = DoOperation;
    methods->pre_callback = PreCallback;
    methods->destroy = Destroy;
    methods->refresh_colors = RefreshColors;
    methods->resize = Resize;
    methods->set_focus = SetFocus;
    methods->mnemonic = Mnemonic;
    methods->accelerator = Accelerator;
    methods->move_focus = MoveFocus;
    methods->get_size = GetSize;
    methods->unrealize = Unrealize;
    methods->draw_foreground = DrawForeground;
    return 0;
}
