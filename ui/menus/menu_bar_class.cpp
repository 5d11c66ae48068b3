// The MenuBar class: its table, application attributes, operations and trail actions; the item list
// (Names, VisibleNames, the labels and images copied from the panes), its validation, the item
// operations and the life cycle. No platform application menu bar exists, so the bar draws its own titles.
#include "ui/menus/menu_classes.h"

#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/menu_bar.h"
#include "ui/menus/detail/push_button.h"
#include "ui/menus/detail/toolbar.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/detail/superclass_ops.h"
#include "ui/kernel/menus.h"
#include "ui/native/views.h"
#include "ui/menus/selectable_names.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/actions.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace {

using menu_bar::ItemList;
using menu_bar::Strings;
using menu_bar::StoreStrings;

// Implements a bar of menu titles as class slots that _ui_menubar_get_methods installs over the
// inherited ones. Names lists the panes and VisibleNames, when not empty, narrows it; both feed
// ItemList, whose positions index labels, images and hit tests. A change enters through Modify, is
// checked by Validate and followed up in PostModify, which copies titles from the panes and
// measures the bar again. While k_Redraw is off, renaming and resizing are put down as flags and
// caught up when it is turned on. The inherited slots, the last sizes and the watched dialogs are
// state shared by all bars.
enum : int {
    kSetFontOp = 2121,
    kGetItemFromPositionOp = 2101,
    kGetDisplayTextOp = 2309,
    kInsertItemOp = 2331,
    kInsertItemByIndexOp = 2332,
    kInsertItemsOp = 2204,
    kInsertItemsByIndexOp = 2300,
    kDeleteItemOp = 2341,
    kDeleteItemByIndexOp = 2342,
    kDeleteItemsOp = 2205,
    kDeleteItemsByIndexOp = 2304,
    kItemIndexInquireOp = 2280,
    kItemInquireOp = 2202,
    kItemIndexRetrieveOp = 2281,
    kItemRetrieveOp = 2203,
    kItemIndexModifyOp = 2279,
    kItemModifyOp = 2201,
    kGetPopupScreenRectOp = 2088,
    kMenuPopupOp = 2024,
    kReplayActionOp = 2182,
    kMenuCloseOp = 2025,
    kPopupMenuAllowedOp = 2172,
    kGetScreenRectOp = 2268,
    kDragEnterOp = 2122,
    kDragOverOp = 2123,
    kDragEndRedrawOp = 2125,
    kGetItemRectOp = 2148,
    kIsApplAttrOp = 2181,
    kIsResourceAttrOp = 2354,
    kMenuItemShowOp = 2183,
    kRightButtonOp = 2198,
};

constexpr int kMenuText = 25;
// The Alt key alone: the bar's accelerator.
constexpr uint32_t kAltAlone = 0x4000000;
constexpr int kMenuBackground = 24;

// Neither this table nor the defaults below is handed over with a count, so the UI_ATTR_NONE row
// has to stay last in both; new attributes go above it.
const ui_class_attr_name kMenuBarAttrNames[] = {
    {menu_bar::k_MenuBarAnimated, "_MenuBarAnimated"},
    {menu_bar::k_WasResized, "_WasResized"},
    {menu_bar::k_AppMenuBar, "_AppMenuBar"},
    {menu_bar::k_ItemWidth, "_ItemWidth"},
    {menu_bar::k_ItemHeight, "_ItemHeight"},
    {UI_ATTR_NONE, nullptr},
};

// Starting values of a new bar. The item index attributes start at -1, which Inquire turns into an
// empty name, and kVisibleNames starts empty, which ItemList and PaneVisible read as no
// restriction on Names.
const ui_attr_default kMenuBarDefaults[] = {
    {menu_bar::k_MenuBarAnimated, 1},
    {menu_bar::k_WasResized, 0},
    // Asked for; the first size query finds no application menu bar here and turns it off.
    {menu_bar::k_AppMenuBar, 1},
    {menu_bar::k_ItemWidth, 0},
    {menu_bar::k_ItemHeight, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kFontClass, 1},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kVisible, 1},
    {uiattr::kMapped, 0},
    {uiattr::kValidDragSite, 0},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kDragCursor, intptr_t("UI drag move cursor image")},
    {uiattr::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {uiattr::k_DragItemIndex, -1},
    {uiattr::k_DropItemIndex, -1},
    {uiattr::k_LastEnteredItemId, -1},
    {uiattr::kForegroundColor, kMenuText},
    {uiattr::kBackgroundColor, kMenuBackground},
    {uiattr::kAllowMouseWheel, 0},
    {uiattr::kReplayDismissEvent, 0},
    {uiattr::k_Redraw, 1},
    {uiattr::kAttachLeft, 1},
    {uiattr::kAttachRight, 1},
    {uiattr::kAttachTop, 1},
    {uiattr::kAttachBottom, 1},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_StyleID, 0},
    {uiattr::k_Font, 0},
    {uiattr::k_Shown, 1},
    {uiattr::k_FocusItem, 0},
    {uiattr::k_MixedValue, 0},
    {uiattr::k_ValueChanged, 0},
    {uiattr::k_Changed, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::kNames, 0},
    {uiattr::kLabels, 0},
    {uiattr::kItemImage, 0},
    {uiattr::kItemForegroundColors, 0},
    {uiattr::kSelectableNames, 0},
    {uiattr::kItemHelpText, 0},
    {uiattr::k_SelectedNames, 0},
    {uiattr::kVisibleNames, 0},
    {uiattr::k_BoldShadowNames, 0},
    {uiattr::k_StyleStates, 0},
    {UI_ATTR_NONE, 0},
};

// k_LastEnteredItem, k_DragItem and k_DropItem have no row of their own in the defaults: Inquire
// works them out from the matching index attributes. The count asserted below has to move with any
// row added here.
const int32_t kApplicationAttrs[] = {
    uiattr::kHelpText,         uiattr::kMouseInput,       uiattr::kSensitive,
    uiattr::kStyle,            uiattr::kStyleAware,       uiattr::kFontClass,
    uiattr::kModalOverride,    uiattr::k_UserData,        uiattr::kNames,
    uiattr::kItemImage,        uiattr::kItemForegroundColors, uiattr::kSelectableNames,
    uiattr::kItemHelpText,     uiattr::k_SelectedNames,   uiattr::k_SelectedItems,
    uiattr::k_SelectedName,    uiattr::k_SelectedItem,    uiattr::kCursor,
    uiattr::kVisibleNames,     uiattr::kVisible,          uiattr::kMapped,
    uiattr::kValidDragSite,    uiattr::kValidDropSite,    uiattr::kValidDropTypes,
    uiattr::kDragCursor,       uiattr::kIllegalDragCursor, uiattr::k_DragItem,
    uiattr::k_DropItem,        uiattr::k_LastEnteredItem, uiattr::k_BoldShadowNames,
    uiattr::kForegroundColor,  uiattr::kBackgroundColor,  uiattr::kAllowMouseWheel,
    uiattr::kReplayDismissEvent, uiattr::k_Redraw,
};
static_assert(std::size(kApplicationAttrs) == 35, "the application attributes of a menu bar");

const ui_dependent_decl kDependents[] = {
    {uiattr::kNames, uiattr::kLabels, 1},
    {uiattr::kNames, uiattr::kItemImage, 0},
    {uiattr::kNames, uiattr::kItemForegroundColors, 0},
    {uiattr::kNames, uiattr::kItemHelpText, 0},
};

// The operations announced as accepted. DoOperation also answers others, such as kMenuPopupOp and
// kDragOverOp, that are left out of this list.
const int32_t kOperations[] = {kSetFontOp,          kGetItemFromPositionOp, kInsertItemOp,        kInsertItemByIndexOp,
                               kInsertItemsOp,      kInsertItemsByIndexOp,  kDeleteItemOp,        kDeleteItemByIndexOp,
                               kDeleteItemsOp,      kDeleteItemsByIndexOp,  kItemIndexInquireOp,  kItemInquireOp,
                               kItemIndexRetrieveOp, kItemRetrieveOp,       kItemIndexModifyOp,   kItemModifyOp,
                               kGetPopupScreenRectOp};
static_assert(std::size(kOperations) == 17, "the accepted operations of a menu bar");

// An insert of several items takes a placement and nothing else, while the single insert below
// also takes states for its one item. InsertItems enforces the same split, so table and code have
// to change together.
const int32_t kInsertArgs[] = {uiattr::k_RelativePlacement};
const int32_t kInsertOneArgs[] = {uiattr::k_RelativePlacement, uiattr::k_Selected, uiattr::k_BoldShadow,
                                  uiattr::kSensitive, uiattr::kVisible};
// These ids match the cases of ItemInquire, and kModifyArgs those of ItemModify; an id declared
// here without a case there would end in the error of the default branch.
const int32_t kInquireArgs[] = {uiattr::k_Index,   uiattr::k_Name,     uiattr::kLabel,      uiattr::kBitmap,
                                uiattr::kHelpText, uiattr::kForegroundColor, uiattr::k_Selected, uiattr::k_BoldShadow,
                                uiattr::kSensitive, uiattr::kVisible,  uiattr::k_Rectangle};
const int32_t kModifyArgs[] = {uiattr::k_Selected, uiattr::k_BoldShadow, uiattr::kSensitive, uiattr::kVisible};
const ui_arg_attr_decl kArgAttrs[] = {
    {kInsertItemOp, kInsertOneArgs, int32_t(std::size(kInsertOneArgs))},
    {kInsertItemByIndexOp, kInsertOneArgs, int32_t(std::size(kInsertOneArgs))},
    {kInsertItemsOp, kInsertArgs, int32_t(std::size(kInsertArgs))},
    {kInsertItemsByIndexOp, kInsertArgs, int32_t(std::size(kInsertArgs))},
    {kItemInquireOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemIndexInquireOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemRetrieveOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemIndexRetrieveOp, kInquireArgs, int32_t(std::size(kInquireArgs))},
    {kItemModifyOp, kModifyArgs, int32_t(std::size(kModifyArgs))},
    {kItemIndexModifyOp, kModifyArgs, int32_t(std::size(kModifyArgs))},
};

// SELECT, CLOSE, EXIT, RBUTTON_ARM.
const int32_t kTrailActions[] = {3, 5, 40, 21};

// The slots as they stood before this class replaced them. The functions below test a slot for
// null before calling it, because an ancestor need not fill it.
ui_inst_methods super{};

// The last measured size of each bar, to tell the parent only of real changes (main thread only).
std::map<DBHandle, ui_krn_size> last_size;

int Int(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_int(bar, attribute);
}

const char* Path(DBHandle bar) {
    return _ui_msg_component_path(bar);
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Position of the first match, or -1. Callers that index with the result have to rule out -1 or
// know that the name is there.
int IndexOf(const std::vector<std::string>& list, const std::string& name) {
    const auto at = std::find(list.begin(), list.end(), name);
    return at == list.end() ? -1 : int(at - list.begin());
}

// False for a bar outside a dialog as well as for one whose dialog is not realized yet; after a
// change of names, copying the titles waits for this.
bool DialogRealized(DBHandle bar) {
    const DBHandle dialog = _ui_krn_get_dialog_parent(bar);
    return dialog != DB_NULL_HANDLE && _ui_krn_is_realized(dialog) == 1;
}

std::u16string WideOf(DBHandle pane, int attribute) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(pane, attribute));
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Makes the bar the parent of the panes in Names, hidden ones included, since it walks Names and
// not ItemList. A missing pane turns the result into -1 but does not stop the walk, so the panes
// after it still get their parent and each gap is reported.
int ParentMenus(DBHandle bar) {
    int result = 0;
    for (const std::string& name : Strings(bar, uiattr::kNames)) {
        const DBHandle pane = _ui_krn_find_menu(bar, name.c_str());
        if (pane == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: Could not find Menu <%s> in MenuBar <%s", "menubar_parent_menus",
                          name.c_str(), Path(bar));
            result = -1;
            continue;
        }
        if (_ui_krn_has_attr(pane, uiattr::k_Parent) == 1) {
            _ui_attr_modify(pane, uiattr::k_Parent, intptr_t(bar), 0);
        }
    }
    return result;
}

// A title shows when it passes two tests: VisibleNames is empty or holds the name, and the pane
// itself has kVisibleInMenubar on. With VisibleNames {File, View}, Edit fails the first test even
// if its pane is visible. A pane whose flag cannot be read counts as hidden.
bool PaneVisible(DBHandle bar, const std::string& name) {
    const std::vector<std::string> visible = Strings(bar, uiattr::kVisibleNames);
    if (!visible.empty() && !Contains(visible, name)) {
        return false;
    }
    const DBHandle pane = _ui_krn_find_menu(bar, name.c_str());
    if (pane == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Could not find Menu <%s> in MenuBar <%s", "menubar_menupane_visible",
                      name.empty() ? "NoName" : name.c_str(), Path(bar));
        return false;
    }
    int32_t shown = 0;
    return _ui_attr_read_int(pane, uiattr::kVisibleInMenubar, &shown) && shown != 0;
}

// Natural size of the bar. LayOut is handed no item sizes, so MeasureItems goes first, here as in
// GetSize and AllowResize.
ui_krn_size Measure(DBHandle bar) {
    menu_bar::MeasureItems(bar);
    const menu_bar::BarLayout layout = menu_bar::LayOut(bar, -1, -1);
    return ui_krn_size{layout.width, layout.height};
}

// The child-resized step: measures again and tells the parent when the size changed.
int Relayout(DBHandle bar) {
    // With redrawing off the work is left as a flag; Modify looks at it when k_Redraw comes back
    // on and tells the parent then.
    if (Int(bar, uiattr::k_Redraw) == 0) {
        _ui_attr_modify(bar, menu_bar::k_WasResized, 1, 0);
        return 0;
    }
    // Both minimums go back to -1 before measuring, so that values from the old titles do not
    // outlive them.
    _ui_attr_modify(bar, uiattr::k_MinWidth, -1, 0);
    _ui_attr_modify(bar, uiattr::k_MinHeight, -1, 0);
    _ui_attr_modify(bar, menu_bar::k_WasResized, 0, 0);
    const ui_krn_size now = Measure(bar);
    menu_bar::LayOutAgain(bar);
    // A bar with no entry counts as changed. With 200x24 on record, a new 240x24 is reported and
    // another 200x24 is not.
    const auto known = last_size.find(bar);
    const bool changed = known == last_size.end() || known->second.width != now.width ||
                         known->second.height != now.height;
    // Recorded before the parent is told, so that if the parent's reaction leads back here the
    // sizes already agree and no second notice goes out.
    last_size[bar] = now;
    if (changed && _ui_krn_is_managed(bar) == 1) {
        _ui_krn_child_changed(bar);
    }
    return 0;
}

// The Alt-letter mnemonics of the titles, registered on the bar or taken away.
void Mnemonics(DBHandle bar, bool add) {
    // The letters are worked out from the labels stored at this moment, so removal finds the right
    // ones only while the labels they were registered from are still in place.
    const auto* labels = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(bar, uiattr::kLabels));
    const int count = labels != nullptr ? _ui_attr_count(bar, uiattr::kLabels) : 0;
    for (int i = 0; i < count; ++i) {
        if (const uint32_t letter = push_button::Mnemonic(labels[i]); letter != 0) {
            if (add) {
                _ui_krn_add_mnemonic(bar, letter);
            } else {
                _ui_krn_remove_mnemonic(bar, letter);
            }
        }
    }
}

// Copies title and image from the panes to the bar, one entry per item of ItemList and in its
// order. A missing pane leaves an empty entry instead of none, which keeps the items after it at
// their own index.
int SetLabels(DBHandle bar) {
    // The old letters go before kLabels is overwritten and the new ones come after it; this order
    // is what lets Mnemonics find both sets.
    Mnemonics(bar, false);
    std::vector<std::u16string> labels;
    std::vector<std::string> images;
    for (const std::string& name : ItemList(bar)) {
        const DBHandle pane = _ui_krn_find_menu(bar, name.c_str());
        labels.push_back(pane != DB_NULL_HANDLE ? WideOf(pane, uiattr::kLabel) : std::u16string());
        const auto* image = pane != DB_NULL_HANDLE ? static_cast<const char*>(_ui_attr_retrieve_ptr(pane, uiattr::kBitmap))
                                                   : nullptr;
        images.emplace_back(image != nullptr ? image : "");
    }
    // The pointers are taken once labels has stopped growing: a push_back may move the strings,
    // and short texts are usually held inside the string object, so pointers taken earlier could
    // dangle.
    std::vector<const char16_t*> label_words;
    for (const std::u16string& label : labels) {
        label_words.push_back(label.c_str());
    }
    int result = 0;
    if (_ui_attr_modify(bar, uiattr::kLabels, intptr_t(label_words.data()), int(label_words.size())) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_labels_Attr of menubar: %s", "menubar_set_labels",
                      Path(bar));
        result = -1;
    }
    Mnemonics(bar, true);
    menu_bar::Repaint(bar);
    if (StoreStrings(bar, uiattr::kItemImage, images) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_item_image_Attr of menubar: %s",
                      "menubar_set_labels", Path(bar));
        result = -1;
    }
    return result;
}

// Brings VisibleNames in line with the panes' own visibility, then reparents the panes and
// measures again. It can shorten VisibleNames but not lengthen it, because the names it tests come
// from that list when it is not empty; a pane that turns visible again is put back by
// ChildResized.
int UpdateNames(DBHandle bar) {
    if (Int(bar, uiattr::k_Redraw) == 0) {
        // Noted for later: Modify runs this function again when k_Redraw is turned on.
        _ui_attr_modify(bar, uiattr::k_Changed, 1, 0);
        return 0;
    }
    const std::vector<std::string> names = Strings(bar, uiattr::kNames);
    std::vector<std::string> visible = Strings(bar, uiattr::kVisibleNames);
    const bool from_names = visible.empty();
    const std::vector<std::string> items = from_names ? names : visible;
    std::vector<std::string> kept;
    bool hidden = false;
    for (const std::string& name : items) {
        if (PaneVisible(bar, name)) {
            kept.push_back(name);
        } else {
            hidden = true;
        }
    }
    // With VisibleNames empty and no pane hidden the list stays empty, so there is no second list
    // to keep up. Names {File, Edit, View} with Edit hidden stores {File, View}.
    if (hidden || !from_names) {
        StoreStrings(bar, uiattr::kVisibleNames, kept);
    }
    // The steps below are left out while the dialog is not managed; CreateInstance therefore does
    // its own parenting and measuring.
    if (_ui_krn_is_managed(_ui_krn_get_dialog_parent(bar)) != 1) {
        return 0;
    }
    if (menu_bar::MainView(bar) != nullptr) {
        // Six entries per item, reset to -1: four items give 24. ItemList is read afresh because
        // the store above may have shortened it.
        std::vector<int32_t> states(ItemList(bar).size() * 6, -1);
        _ui_attr_modify(bar, uiattr::k_StyleStates, intptr_t(states.data()), int(states.size()));
        menu_bar::NativeChanged(bar, uiattr::kNames);
        menu_bar::NativeChanged(bar, uiattr::kLabels);
    }
    int result = 0;
    if (ParentMenus(bar) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting parent of menus in MenuBar %s", "menubar_update_names",
                      Path(bar));
        result = -1;
    }
    Relayout(bar);
    return result;
}

// Clears the selection through the class modify call and not the plain attribute store, and does
// nothing when there is no selection to clear.
void CloseSelection(DBHandle bar) {
    if (_ui_attr_count(bar, uiattr::k_SelectedNames) > 0) {
        _ui_krn_class_modify(bar, uiattr::k_SelectedNames, 0, nullptr, 0);
    }
}

// Follow-up for Names, VisibleNames and Labels. A change of labels needs the titles copied again
// and no more; a change of names also rebuilds the visible list and drops the selection, which
// might name an item that is gone. Errors are collected and not returned at once, so the later
// steps still run.
int NamesChanged(DBHandle bar, bool labels_only) {
    int result = 0;
    if (DialogRealized(bar) && SetLabels(bar) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting labels modifying UI_names_Attr for menubar: %s",
                      "menubar_post_modify", Path(bar));
        result = -1;
    }
    if (!labels_only) {
        if (UpdateNames(bar) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error updating UI_names_Attr for menubar: %s",
                          "menubar_post_modify", Path(bar));
            result = -1;
        }
        // Copied a second time because UpdateNames may have shortened VisibleNames and labels
        // follow ItemList by position. Going from {File, Edit, View} to {File, View}, the label of
        // Edit would otherwise stay at index 1.
        if (DialogRealized(bar)) {
            SetLabels(bar);
        }
        CloseSelection(bar);
    }
    return result;
}

// Checks an incoming SelectableNames or VisibleNames list against the Names stored now, so Names
// has to be set first. A count of 0 passes and clears the list; a null entry or a name outside
// Names refuses the whole list.
int ValidateSelectables(DBHandle bar, int attribute, intptr_t value, int count) {
    const std::vector<std::string> names = Strings(bar, uiattr::kNames);
    const auto* entries = reinterpret_cast<const char* const*>(value);
    if (count > 0 && names.empty()) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to set: %d buttons selectable in empty menubar: %s", count,
                      Path(bar));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const char* entry = entries != nullptr ? entries[i] : nullptr;
        if (entry == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "NULL found as item: #%d, setting %s attribute in menubar: %s", i,
                          _ui_attr_name_text(bar, attribute), Path(bar));
            return -1;
        }
        if (!Contains(names, entry)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to set selectable non-existent entry: %s, in menubar: %s",
                          entry, Path(bar));
            return -1;
        }
    }
    return 0;
}

// Checks a new selection and also prepares the panes: it repaints the old title, closes an old
// pane that is open and sets k_Resizing on the new one. A new name that is refused is refused
// before these steps, though k_MenuBarAnimated is back at 1 even then.
int ValidateSelection(DBHandle bar, intptr_t value, int count) {
    // Read before it is set back to 1, so switching the flag off holds for the next selection
    // check alone.
    const bool animated = Int(bar, menu_bar::k_MenuBarAnimated) != 0;
    if (!animated) {
        _ui_attr_modify(bar, menu_bar::k_MenuBarAnimated, 1, 0);
    }
    const auto* entries = reinterpret_cast<const char* const*>(value);
    if (count > 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select %d button(s) in menubar: %s (single select only)",
                      count, Path(bar));
        return -1;
    }
    std::string chosen;
    // A count of 0 is valid too. It leaves chosen empty, which stands for no selection in the
    // steps below.
    if (count == 1) {
        const char* name = entries != nullptr ? entries[0] : nullptr;
        if (name == nullptr || *name == '\0') {
            _ui_msg_error(UI_MSG_APPLICATION, "No name found, modifying selection for menubar: %s", Path(bar));
            return -1;
        }
        chosen = name;
        const std::vector<std::string> names = Strings(bar, uiattr::kNames);
        if (names.empty()) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select %s in empty menubar: %s", name, Path(bar));
            return -1;
        }
        // Being in Names is not enough: a title that is not shown cannot be selected either.
        if (!Contains(names, chosen) || !PaneVisible(bar, chosen)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select non-existent entry: %s, in menubar: %s", name,
                          Path(bar));
            return -1;
        }
        // An empty SelectableNames puts no limit on the choice, in the same way as an empty
        // VisibleNames.
        const std::vector<std::string> selectable = Strings(bar, uiattr::kSelectableNames);
        if (!selectable.empty() && !Contains(selectable, chosen)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select non-selectable entry: %s, in menubar: %s", name,
                          Path(bar));
            return -1;
        }
    }
    const std::vector<std::string> old = Strings(bar, uiattr::k_SelectedNames);
    if (!old.empty()) {
        menu_bar::RepaintItem(bar, IndexOf(ItemList(bar), old[0]));
    }
    const DBHandle new_pane = chosen.empty() ? DB_NULL_HANDLE : _ui_krn_find_menu(bar, chosen.c_str());
    if (!old.empty()) {
        const DBHandle old_pane = _ui_krn_find_menu(bar, old[0].c_str());
        if (old_pane == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Could not find MenuPane - %s", "menubar_validate_selection",
                          old[0].c_str());
            return -1;
        }
        // An old pane that is open takes this way out. For a plain close the selection is cleared
        // before the pane is told, so code run by the close already finds none; for a switch the
        // old name stays in k_SelectedNames until the caller stores the new one.
        if (_ui_krn_is_managed(old_pane) == 1) {
            _ui_attr_modify(bar, uiattr::kAllowMouseWheel, 0, 0);
            if (chosen.empty()) {
                _ui_attr_modify(bar, uiattr::k_SelectedNames, 0, 0);
            }
            _ui_krn_do_operation_v(old_pane, kMenuCloseOp);
            // A switch from one open pane to another gives the new pane 0 whatever animated says;
            // the choice further down is for a pane opened when no other was open.
            if (new_pane != DB_NULL_HANDLE) {
                _ui_attr_modify(new_pane, uiattr::k_Resizing, 0, 0);
            }
            return 0;
        }
    }
    if (new_pane != DB_NULL_HANDLE) {
        _ui_attr_modify(new_pane, uiattr::k_Resizing, animated ? 8 : 0, 0);
    }
    return 0;
}

// Attributes without a case here are accepted as they are. The cases report what is wrong in
// detail, and Validate adds the name of the attribute on top.
int Check(DBHandle bar, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case uiattr::kItemHelpText: {
        const int names = _ui_attr_count(bar, uiattr::kNames);
        if (names < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to count number of: %s, for menubar: %s",
                          "menubar_validate_char_array", "Names", Path(bar));
            return -1;
        }
        // Help texts pair with Names by position, so the counts have to agree: with three names,
        // three texts pass and two are refused.
        if (count != names && !(count == 0 && names == 0)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, modifying menubar: %s",
                          _ui_attr_name_text(bar, attribute), "Names", Path(bar));
            return -1;
        }
        return 0;
    }
    case uiattr::kNames: {
        const auto* entries = reinterpret_cast<const char* const*>(value);
        // The loop runs on after a null entry, so that one call reports each bad position.
        int result = 0;
        for (int i = 0; i < count; ++i) {
            if (entries == nullptr || entries[i] == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying menubar: %s", "Names", i, Path(bar));
                result = -1;
            }
        }
        return result;
    }
    case uiattr::kSelectableNames:
    case uiattr::kVisibleNames:
        return ValidateSelectables(bar, attribute, value, count);
    case uiattr::k_SelectedNames:
        return ValidateSelection(bar, value, count);
    default:
        return 0;
    }
}

// Called by the generic modify, by ReadSelect and by ValidateSelectionOf. For k_SelectedNames it
// does more than look, since ValidateSelection may close an open pane, so it belongs right before
// the selection is stored.
int Validate(DBHandle bar, int attribute, intptr_t value, int count) {
    if (Check(bar, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed validating attribute: %s, for menubar: %s", "menubar_validate",
                      _ui_attr_name_text(bar, attribute), Path(bar));
        return -1;
    }
    return 0;
}

// Visible or Mapped: the parent hears of it when the other flag is off (later, while _Redraw is off).
void VisibilityChanged(DBHandle bar, int attribute) {
    const int other = attribute == uiattr::kVisible ? uiattr::kMapped : uiattr::kVisible;
    if (Int(bar, uiattr::k_Redraw) == 0) {
        // While redrawing is off the notice is kept in k_WasResized, and Modify passes it to the
        // parent as a child change once redrawing resumes.
        if (Int(bar, other) == 0 && _ui_krn_is_managed(bar) == 1) {
            _ui_attr_modify(bar, menu_bar::k_WasResized, 1, 0);
        }
        return;
    }
    _ui_attr_visibility_changed(bar, attribute);
}

// Follow-up after a value is stored. ItemModify and ChildResized call it by hand, since they write
// their lists with StoreStrings, which goes past Modify.
int PostModify(DBHandle bar, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        // A hidden bar answers no Alt-letter.
        Mnemonics(bar, false);
        if (Int(bar, uiattr::kVisible) != 0) {
            Mnemonics(bar, true);
        }
        VisibilityChanged(bar, attribute);
        return 0;
    case uiattr::kMapped:
        VisibilityChanged(bar, attribute);
        return 0;
    case uiattr::kNames:
    case uiattr::kVisibleNames:
        return NamesChanged(bar, false);
    case uiattr::kLabels:
        return NamesChanged(bar, true);
    case uiattr::k_SelectedNames:
        return menu_bar::SelectionChanged(bar);
    default:
        return 0;
    }
}

// Fits NativeChanged to the callback form that _ui_genclass_modify takes; it reports success in
// any case.
int NativeModify(DBHandle bar, int attribute) {
    menu_bar::NativeChanged(bar, attribute);
    return 0;
}

// Entry for attribute changes. Value and count go to the generic modify together with the class's
// callbacks, and what was held back while k_Redraw was off is done here at the moment it turns on.
int Modify(DBHandle bar, int attribute, intptr_t value, int count) {
    // The titles come from the panes, so a label set on the bar itself is ignored, and the caller
    // sees no error.
    if (attribute == uiattr::kLabel) {
        return 0;
    }
    // Read before the modify call, which may change it. Together with the test after the call it
    // finds the step from off to on, and not a 1 that is set again.
    const bool was_off = Int(bar, uiattr::k_Redraw) == 0;
    const int result = _ui_genclass_modify(bar, attribute, value, count, Validate, nullptr, PostModify, NativeModify);
    if (result == 0 && attribute == uiattr::k_Redraw && was_off && Int(bar, uiattr::k_Redraw) != 0) {
        // Names go first. UpdateNames normally ends in Relayout, which clears k_WasResized and
        // tells the parent itself, so the second test does not report the same change again; it
        // still fires when UpdateNames stops early.
        if (Int(bar, uiattr::k_Changed) != 0) {
            _ui_attr_modify(bar, uiattr::k_Changed, 0, 0);
            UpdateNames(bar);
        }
        if (Int(bar, menu_bar::k_WasResized) != 0) {
            _ui_attr_modify(bar, menu_bar::k_WasResized, 0, 0);
            _ui_krn_child_changed(bar);
        }
    }
    return result;
}

// Checks a bar read as a resource: labels and help texts may be missing, but when present they
// must match Names in number. Three names with no labels pass, three names with two labels fail.
// Both lists are checked before the result goes back, so one call can report both.
int InitResource(DBHandle bar, DBHandle) {
    const int names = _ui_attr_count(bar, uiattr::kNames);
    if (names < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed counting names for MenuBar resource: %s",
                      "menubar_init_resource", db_key_name(bar));
        return -1;
    }
    int result = 0;
    for (const int attribute : {int(uiattr::kLabels), int(uiattr::kItemHelpText)}) {
        const int count = _ui_attr_count(bar, attribute);
        if (count < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed counting attribute: %s, of MenuBar resource: %s",
                          "menubar_init_resource", _ui_attr_name_text(bar, attribute), db_key_name(bar));
            result = -1;
        } else if (count > 0 && count != names) {
            _ui_msg_error(UI_MSG_USER, "Number of: %s does not match number of Names for MenuBar resource: %s",
                          _ui_attr_name_text(bar, attribute), db_key_name(bar));
            result = -1;
        }
    }
    return result;
}

int InitInstance(DBHandle, DBHandle bar, const char*) {
    _ui_style_comp_update(bar);
    _ui_comp_rescale_font(bar);
    // Destroy takes this accelerator off again; the two calls have to name the same key.
    _ui_krn_add_accelerator(bar, kAltAlone);
    return 0;
}

// The dialog's two notices that its titles lose or regain their plain look.
constexpr int kPlainLookAction = 128;
constexpr int kMixedLookAction = 129;

int SetMixed(DBHandle bar, int value) {
    // The key is tested because the handles come from a stored list and a bar on it could be gone
    // by the time a notice arrives.
    if (bar == DB_NULL_HANDLE || db_key_is_valid(bar) == 0) {
        return 0;
    }
    _ui_attr_modify(bar, uiattr::k_MixedValue, value, 0);
    menu_bar::Repaint(bar);
    return 0;
}

// The bars of each dialog that hear its look notices: the dialog keeps one record per function, so
// the record names the dialog and the notice goes to every bar of it.
std::map<DBHandle, std::vector<DBHandle>>& Watchers() {
    static std::map<DBHandle, std::vector<DBHandle>> watchers;
    return watchers;
}

int SetMixedAll(void* data, int value) {
    // The word is the dialog's handle, packed into a pointer by Notices; it is turned back into a
    // number and must not be followed.
    const auto found = Watchers().find(DBHandle(uintptr_t(data)));
    if (found == Watchers().end()) {
        return 0;
    }
    // Works on a copy, so that a bar which joins or leaves the list while the loop runs cannot
    // invalidate the iteration.
    const std::vector<DBHandle> bars = found->second;
    for (const DBHandle bar : bars) {
        SetMixed(bar, value);
    }
    return 0;
}

int PlainLook(void* data, void*) {
    return SetMixedAll(data, 0);
}

int MixedLook(void* data, void*) {
    return SetMixedAll(data, 1);
}

// Adds or removes both look notices of a dialog. Removal finds its record by the function pointer,
// so the same two functions have to be used both ways.
void Notices(DBHandle dialog, bool on) {
    void* word = reinterpret_cast<void*>(uintptr_t(dialog));
    const std::pair<int, void*> notices[] = {{kPlainLookAction, reinterpret_cast<void*>(PlainLook)},
                                             {kMixedLookAction, reinterpret_cast<void*>(MixedLook)}};
    for (const auto& [action, function] : notices) {
        if (on) {
            _ui_krn_class_add_action(dialog, action, function, word, nullptr);
        } else if (db_key_is_valid(dialog) != 0) {
            // Reached only while the dialog's key is still valid; for a deleted dialog there is
            // nothing to remove.
            _ui_krn_class_remove_action_func(dialog, action, function);
        }
    }
}

void WatchDialog(DBHandle bar, bool watch) {
    if (!watch) {
        // Wherever the bar was listed: its dialog may already be on its way out.
        for (auto it = Watchers().begin(); it != Watchers().end();) {
            // The notices go when the last bar leaves: a dialog with two bars keeps them for the
            // one that remains.
            std::erase(it->second, bar);
            if (it->second.empty()) {
                Notices(it->first, false);
                // The erased iterator cannot be advanced, so the loop goes on from the one that
                // erase returns, and the step forward is left to the other branch.
                it = Watchers().erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    const DBHandle dialog = _ui_krn_get_dialog_parent(bar);
    // A bar with no dialog above it is not listed and hears no look notices.
    if (dialog == DB_NULL_HANDLE || dialog == bar) {
        return;
    }
    std::vector<DBHandle>& bars = Watchers()[dialog];
    // Watching a bar twice must not list it twice, or it would be repainted twice for each notice.
    if (std::find(bars.begin(), bars.end(), bar) == bars.end()) {
        bars.push_back(bar);
    }
    Notices(dialog, true);
}

// Completes a new bar. A failing step marks the result and the others still run, so the remaining
// titles are set up even when one pane is missing.
int CreateInstance(DBHandle bar) {
    int result = 0;
    // Done here although UpdateNames does it too, because UpdateNames returns before that point
    // while the dialog is not managed.
    if (ParentMenus(bar) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting parent of menus in MenuBar %s",
                      "menubar_create_instance", Path(bar));
        result = -1;
    }
    if (UpdateNames(bar) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting up visible names in MenuBar %s",
                      "menubar_create_instance", Path(bar));
        result = -1;
    }
    if (SetLabels(bar) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting labels for menubar: %s", "menubar_create_instance",
                      Path(bar));
        result = -1;
    }
    // Gives Relayout a size to compare with. Without an entry the next relayout would count as a
    // change even if the size had stayed the same.
    last_size[bar] = Measure(bar);
    toolbar::PreloadCursors(bar);
    WatchDialog(bar, true);
    return result;
}

// The labels of every pane in Names, hidden ones too; a name without a pane gives an empty text.
int InquireLabels(DBHandle bar, void* value, int* count) {
    if (value == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - invalid NULL pointer given for '%s'", "menubar_inquire",
                      _ui_attr_name_text(bar, uiattr::kLabels));
        return -1;
    }
    // The stored kLabels follow ItemList and may lack the hidden panes, so the answer is built
    // anew from Names.
    const std::vector<std::string> names = Strings(bar, uiattr::kNames);
    // Array and texts are allocated for this answer and no pointer to them is kept here, so they
    // pass to the caller, also when a missing pane makes the result -1. With no names the array is
    // null and the count 0.
    auto** labels = names.empty() ? nullptr
                                  : static_cast<char16_t**>(getmem(int32_t(sizeof(char16_t*) * names.size())));
    int result = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const DBHandle pane = _ui_krn_find_menu(bar, names[i].c_str());
        if (pane == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s - No menu for item '%s'", "menubar_inquire", names[i].c_str());
            result = -1;
        }
        labels[i] = ct_wcsdup(pane != DB_NULL_HANDLE ? WideOf(pane, uiattr::kLabel).c_str() : u"");
    }
    *static_cast<char16_t***>(value) = labels;
    if (count != nullptr) {
        *count = int(names.size());
    }
    return result;
}

// Answers the attributes that are worked out on demand and leaves the rest to the inherited slot.
// The three item attributes share one path: each picks the index attribute behind it, and the
// index is turned into a name through ItemList.
int Inquire(DBHandle bar, int attribute, void* value, int* count) {
    int index_attribute = 0;
    switch (attribute) {
    case uiattr::k_LastEnteredItem:
        index_attribute = uiattr::k_LastEnteredItemId;
        break;
    case uiattr::k_DragItem:
        index_attribute = uiattr::k_DragItemIndex;
        break;
    case uiattr::k_DropItem:
        index_attribute = uiattr::k_DropItemIndex;
        break;
    case uiattr::kLabels:
        return InquireLabels(bar, value, count);
    default:
        return super.inquire != nullptr ? super.inquire(bar, attribute, value, count) : -1;
    }
    if (value == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - invalid NULL pointer given for '%s'", "menubar_inquire",
                      _ui_attr_name_text(bar, attribute));
        return -1;
    }
    const int index = Int(bar, index_attribute);
    const std::vector<std::string> items = ItemList(bar);
    std::string name;
    // An index past the end, possible after the list got shorter, is reported but still answered
    // with success and an empty text; -1 gives the empty text without a message.
    if (index >= int(items.size())) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - invalid %s value", "menubar_inquire",
                      _ui_attr_name_text(bar, index_attribute));
    } else if (index >= 0) {
        name = items[size_t(index)];
    }
    *static_cast<char**>(value) = _ui_attr_copy_text(name.c_str());
    return 0;
}

// {id, value} pairs of an item call, ending with 0.
std::vector<std::pair<int, intptr_t>> Pairs(ui_krn_args* args) {
    std::vector<std::pair<int, intptr_t>> list;
    // Each value is taken as one word whatever its id, and no value follows the closing 0.
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        list.emplace_back(id, args->next_word());
    }
    return list;
}

// Applies the pairs to one item in the order given; pairs ahead of one that fails stay applied.
// Visible, sensitive, bold and selected are not stored per item but as membership of its name in a
// list on the bar.
int ItemModify(DBHandle bar, const std::string& name, const std::vector<std::pair<int, intptr_t>>& pairs) {
    for (const auto& [id, value] : pairs) {
        switch (id) {
        case uiattr::kVisible:
        case uiattr::kSensitive: {
            const int list_id = id == uiattr::kVisible ? uiattr::kVisibleNames : uiattr::kSelectableNames;
            std::vector<std::string> list = Strings(bar, list_id);
            if (list.empty()) {
                break;
            }
            // A request that matches the present state leaves by the break below, so nothing is
            // stored and no layout is run for it.
            const bool present = Contains(list, name);
            if (value != 0 && !present) {
                list.push_back(name);
            } else if (value == 0 && present) {
                list.erase(list.begin() + IndexOf(list, name));
            } else {
                break;
            }
            // StoreStrings goes past Modify, so the native side and PostModify are called here;
            // for VisibleNames that copies the titles and measures the bar again.
            StoreStrings(bar, list_id, list);
            menu_bar::NativeChanged(bar, list_id);
            PostModify(bar, list_id);
            break;
        }
        case uiattr::k_BoldShadow: {
            std::vector<std::string> bold = Strings(bar, uiattr::k_BoldShadowNames);
            const bool present = Contains(bold, name);
            if (value != 0 && !present) {
                bold.push_back(name);
            } else if (value == 0 && present) {
                bold.erase(bold.begin() + IndexOf(bold, name));
            }
            StoreStrings(bar, uiattr::k_BoldShadowNames, bold);
            menu_bar::NativeChanged(bar, uiattr::k_BoldShadowNames);
            break;
        }
        case uiattr::k_Selected: {
            const std::vector<std::string> selected = Strings(bar, uiattr::k_SelectedNames);
            const bool is_selected = Contains(selected, name);
            // Selecting goes through Modify because it has to pass ValidateSelection, which
            // refuses hidden and non-selectable titles and closes an open pane. Setting uses the
            // single-name attribute; clearing uses the list attribute with count 0.
            if (value != 0 && !is_selected) {
                if (Modify(bar, uiattr::k_SelectedName, intptr_t(name.c_str()), 0) != 0) {
                    return -1;
                }
            } else if (value == 0 && is_selected) {
                if (Modify(bar, uiattr::k_SelectedNames, 0, 0) != 0) {
                    return -1;
                }
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "MenuBar ItemModify: Cannot modify %s", _ui_attr_name_text(bar, id));
            return -1;
        }
    }
    return 0;
}

// Reads pairs of id and output pointer up to the closing 0. A null pointer or an unknown id ends
// the call with -1, and outputs written before that stay written.
int ItemInquire(DBHandle bar, const std::string& name, ui_krn_args* args) {
    const std::vector<std::string> names = Strings(bar, uiattr::kNames);
    // An empty list means opposite things: for VisibleNames and SelectableNames it sets no limit,
    // so the answer is 1; for SelectedNames and BoldShadowNames it holds no item, so the answer is
    // 0.
    auto member = [&](int list_id, int when_empty) {
        const std::vector<std::string> list = Strings(bar, list_id);
        return list.empty() ? when_empty : int(Contains(list, name));
    };
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        void* out = args->next_pointer();
        if (out == nullptr) {
            return -1;
        }
        switch (id) {
        case uiattr::kLabel:
        case uiattr::kBitmap:
        case uiattr::kHelpText:
        case uiattr::kForegroundColor: {
            // These four values live on the pane and not on the bar, so the question is passed on
            // with the caller's own output pointer.
            const DBHandle pane = _ui_krn_find_menu(bar, name.c_str());
            if (pane == DB_NULL_HANDLE || _ui_attr_inquire(pane, id, out) < 0) {
                return -1;
            }
            break;
        }
        case uiattr::kVisible:
            *static_cast<int32_t*>(out) = member(uiattr::kVisibleNames, 1);
            break;
        case uiattr::kSensitive:
            *static_cast<int32_t*>(out) = member(uiattr::kSelectableNames, 1);
            break;
        case uiattr::k_Selected:
            *static_cast<int32_t*>(out) = member(uiattr::k_SelectedNames, 0);
            break;
        case uiattr::k_BoldShadow:
            *static_cast<int32_t*>(out) = member(uiattr::k_BoldShadowNames, 0);
            break;
        case uiattr::k_Name:
            *static_cast<char**>(out) = _ui_attr_copy_text(name.c_str());
            break;
        case uiattr::k_Index:
            *static_cast<int32_t*>(out) = IndexOf(names, name);
            break;
        case uiattr::k_Rectangle: {
            // The rectangle is looked up by place in ItemList, while k_Index counts in Names, so
            // the two can differ: with Edit hidden, View in {File, Edit, View} has index 2 but
            // stands at place 1.
            const std::vector<std::string> items = ItemList(bar);
            const int index = IndexOf(items, name);
            menu_bar::ItemRect(bar, index, static_cast<ui_krn_rect*>(out));
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "MenuBar ItemInquire: Cannot inquire %s", _ui_attr_name_text(bar, id));
            return -1;
        }
    }
    return 0;
}

// Inserts next to `where` (after it with placement 1, the default; before it with 0).
int InsertItems(DBHandle bar, const std::string* where, const std::vector<const char*>& added,
                const std::vector<std::pair<int, intptr_t>>& pairs, bool single) {
    // A null or repeated name and an attribute that is not accepted are refused before the first
    // store, so such a call leaves the lists as they were.
    std::vector<std::string> names = Strings(bar, uiattr::kNames);
    std::vector<std::string> fresh;
    for (size_t i = 0; i < added.size(); ++i) {
        if (added[i] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying MenuBar: %s", "Names", int(i), Path(bar));
            return -1;
        }
        // Items are looked up by name, so a name may occur once. The second test catches one given
        // twice within the same call.
        if (Contains(names, added[i]) || Contains(fresh, added[i])) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s already contains \"%s\" modifying MenuBar: %s", "Names", added[i],
                          Path(bar));
            return -1;
        }
        fresh.emplace_back(added[i]);
    }
    int placement = 1;
    std::vector<std::pair<int, intptr_t>> item_pairs;
    for (const auto& [id, value] : pairs) {
        // These states belong to one item, so they are collected for a single insert and refused
        // for a group.
        const bool item_attr = id == uiattr::kSensitive || id == uiattr::kVisible || id == uiattr::k_Selected ||
                               id == uiattr::k_BoldShadow;
        if (id == uiattr::k_RelativePlacement) {
            placement = int(value);
        } else if (single && item_attr) {
            item_pairs.emplace_back(id, value);
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "MenuBar InsertItems: Cannot modify %s", _ui_attr_name_text(bar, id));
            return -1;
        }
    }
    auto insert_into = [&](std::vector<std::string>& list) {
        // The place is worked out for each list separately. In {A, B, C} next to B, placement 1
        // gives position 2 and A, B, X, C; placement 0 gives position 1 and A, X, B, C. When the
        // list lacks the anchor, placement 1 puts the items in front and 0 at the end.
        const int at = where != nullptr ? IndexOf(list, *where) : -1;
        const size_t position = at < 0 ? (placement != 0 ? 0 : list.size()) : size_t(at + (placement != 0 ? 1 : 0));
        list.insert(list.begin() + std::ptrdiff_t(position), fresh.begin(), fresh.end());
    };
    std::vector<std::string> visible = Strings(bar, uiattr::kVisibleNames);
    insert_into(names);
    StoreStrings(bar, uiattr::kNames, names);
    // A non-empty VisibleNames overrules Names in ItemList, so it has to get the new items too or
    // they would not show.
    if (!visible.empty()) {
        insert_into(visible);
        StoreStrings(bar, uiattr::kVisibleNames, visible);
    }
    const bool realized = DialogRealized(bar);
    if (realized && SetLabels(bar) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting labels modifying UI_names_Attr for menubar: %s",
                      "menubar_insert_items", Path(bar));
    }
    // The states are applied after the name is in the lists, because ItemModify works by changing
    // membership there. The titles are worked out again afterwards, since this may have altered
    // VisibleNames.
    int result = item_pairs.empty() ? 0 : ItemModify(bar, fresh.front(), item_pairs);
    if (realized) {
        UpdateNames(bar);
        SetLabels(bar);
    }
    return result;
}

// Expects indexes into Names that are in range; DoOperation checks them before the call.
int DeleteItems(DBHandle bar, std::vector<int> indexes) {
    std::vector<std::string> names = Strings(bar, uiattr::kNames);
    // Sorted, freed of repeats and then erased from the back, so that an erasure does not shift
    // the positions still to come. For {3, 1, 1} on A, B, C, D it removes D, then B, and leaves A,
    // C.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<std::string> gone;
    for (auto at = indexes.rbegin(); at != indexes.rend(); ++at) {
        gone.push_back(names[size_t(*at)]);
        names.erase(names.begin() + *at);
    }
    StoreStrings(bar, uiattr::kNames, names);
    // These lists refer to items by name, so a deleted name has to leave them too; a list is
    // written back only if it lost something.
    for (const int list_id : {int(uiattr::kSelectableNames), int(uiattr::k_SelectedNames), int(uiattr::kVisibleNames)}) {
        std::vector<std::string> list = Strings(bar, list_id);
        const size_t before = list.size();
        list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& n) { return Contains(gone, n); }),
                   list.end());
        if (list.size() != before) {
            StoreStrings(bar, list_id, list);
        }
    }
    if (DialogRealized(bar)) {
        SetLabels(bar);
        UpdateNames(bar);
        // UpdateNames may have dropped items from VisibleNames, and the labels have to follow.
        SetLabels(bar);
    }
    // A selection that survived the removal above is closed as well, even if its own item was not
    // deleted.
    CloseSelection(bar);
    return 0;
}

// The item a call names, by name or by index into Names; empty when there is none.
std::string ItemOf(DBHandle bar, ui_krn_args* args, bool by_index) {
    const std::vector<std::string> names = Strings(bar, uiattr::kNames);
    // An index is tested against Names, while a name is passed on unchecked. For queries and
    // changes an empty result is an error; for inserts it means no anchor, so an out-of-range
    // index with the default placement puts the new item at the front.
    if (by_index) {
        const int index = args->next_int();
        return index >= 0 && index < int(names.size()) ? names[size_t(index)] : std::string();
    }
    const auto* name = static_cast<const char*>(args->next_pointer());
    return name != nullptr ? std::string(name) : std::string();
}

// args is a cursor that moves with each read, so the cases take their arguments in the order the
// caller passed them and finish the fixed ones before Pairs or ItemInquire reads the rest.
// Operations without an answer here go on to the inherited slot.
int DoOperation(DBHandle bar, int operation, ui_krn_args* args) {
    switch (operation) {
    case kItemModifyOp:
    case kItemIndexModifyOp: {
        const std::string name = ItemOf(bar, args, operation == kItemIndexModifyOp);
        if (name.empty()) {
            _ui_msg_error(UI_MSG_APPLICATION, "MenuBar ItemModify: Item name is NULL for %s", Path(bar));
            return -1;
        }
        return ItemModify(bar, name, Pairs(args));
    }
    case kItemInquireOp:
    case kItemIndexInquireOp:
    case kItemRetrieveOp:
    case kItemIndexRetrieveOp: {
        // Retrieve and inquire run the same code; the flag chooses the wording of the error and
        // nothing else.
        const bool retrieve = operation == kItemRetrieveOp || operation == kItemIndexRetrieveOp;
        const std::string name = ItemOf(bar, args, operation == kItemIndexInquireOp || operation == kItemIndexRetrieveOp);
        if (name.empty()) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          retrieve ? "MenuBar ItemRetrieve: Item name is NULL for %s"
                                   : "MenuBar ItemInquire: Item name is NULL for %s",
                          Path(bar));
            return -1;
        }
        return ItemInquire(bar, name, args);
    }
    case kInsertItemOp:
    case kInsertItemByIndexOp: {
        const std::string where = ItemOf(bar, args, operation == kInsertItemByIndexOp);
        const auto* name = static_cast<const char*>(args->next_pointer());
        if (name == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "MenuBar InsertItem: No item specified");
            return -1;
        }
        return InsertItems(bar, &where, {name}, Pairs(args), true);
    }
    case kInsertItemsOp:
    case kInsertItemsByIndexOp: {
        const std::string where = ItemOf(bar, args, operation == kInsertItemsByIndexOp);
        const int count = args->next_int();
        const auto* names = static_cast<const char* const*>(args->next_pointer());
        // Nothing to insert is a success. This is tested before the null check, since a caller
        // with no items may pass no array.
        if (count == 0) {
            return 0;
        }
        if (count < 0 || names == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "MenuBar InsertItems: No items specified");
            return -1;
        }
        return InsertItems(bar, &where, std::vector<const char*>(names, names + count), Pairs(args), false);
    }
    case kDeleteItemOp:
    case kDeleteItemByIndexOp:
    case kDeleteItemsOp:
    case kDeleteItemsByIndexOp: {
        // The four delete calls are reduced to one list of indexes into Names, and nothing is
        // deleted until that list is complete.
        const bool by_index = operation == kDeleteItemByIndexOp || operation == kDeleteItemsByIndexOp;
        const std::vector<std::string> names = Strings(bar, uiattr::kNames);
        std::vector<int> indexes;
        if (operation == kDeleteItemOp || operation == kDeleteItemByIndexOp) {
            if (by_index) {
                const int index = args->next_int();
                if (index < 0 || index >= int(names.size())) {
                    return -1;
                }
                indexes.push_back(index);
            } else {
                const auto* name = static_cast<const char*>(args->next_pointer());
                const int index = name != nullptr ? IndexOf(names, name) : -1;
                if (index < 0) {
                    return -1;
                }
                indexes.push_back(index);
            }
        } else {
            const int count = args->next_int();
            const void* items = args->next_pointer();
            if (count == 0) {
                return 0;
            }
            if (count < 0 || items == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "MenuBar DeleteItems: No items specified");
                return -1;
            }
            // An index out of range is skipped, but an unknown name refuses the whole call; as
            // deletion comes after the loop, the bar is then unchanged.
            for (int i = 0; i < count; ++i) {
                if (by_index) {
                    const int index = static_cast<const int32_t*>(items)[i];
                    if (index >= 0 && index < int(names.size())) {
                        indexes.push_back(index);
                    }
                    continue;
                }
                const char* name = static_cast<const char* const*>(items)[i];
                const int index = name != nullptr ? IndexOf(names, name) : -1;
                if (index < 0) {
                    return -1;
                }
                indexes.push_back(index);
            }
        }
        return DeleteItems(bar, indexes);
    }
    case kMenuPopupOp:
        return menu_bar::PopupItem(bar, static_cast<const char*>(args->next_pointer()));
    case kReplayActionOp: {
        // Read through a separate cursor, because the inherited slot gets the same args afterwards
        // when the bar does not replay the action itself.
        ui_krn_args_peek peek(*args);
        const int result = menu_bar::ReplayAction(bar, &peek.cursor);
        if (result != menu_bar::kNotReplayed) {
            return result;
        }
        return super.do_operation != nullptr ? super.do_operation(bar, operation, args) : -1;
    }
    case kMenuCloseOp:
        _ui_krn_class_modify(bar, uiattr::k_SelectedNames, 0, nullptr, 0);
        return 0;
    case kSetFontOp: {
        const auto* face = static_cast<const char*>(args->next_pointer());
        const int32_t style = args->next_int();
        const double size = args->next_double();
        const DBHandle font = _ui_font_find(face, style, size);
        if (font == DB_NULL_HANDLE) {
            return -1;
        }
        // Setting the same font again costs no relayout. The cast through uint32_t keeps a handle
        // with its top bit set from being sign-extended, should DBHandle be wider than 32 bits.
        if (DBHandle(uint32_t(Int(bar, uiattr::k_Font))) != font) {
            _ui_attr_modify(bar, uiattr::k_Font, intptr_t(font), 0);
            menu_bar::Repaint(bar);
            Relayout(bar);
        }
        return 0;
    }
    case kGetItemFromPositionOp: {
        const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
        auto* name = static_cast<char**>(args->next_pointer());
        if (point == nullptr || name == nullptr) {
            return -1;
        }
        const std::vector<std::string> items = ItemList(bar);
        // A point beside the titles is a success with a null name; -1 is kept for missing
        // pointers.
        const int index = menu_bar::ItemAt(bar, point->x, point->y);
        *name = index >= 0 && index < int(items.size()) ? _ui_attr_copy_text(items[size_t(index)].c_str()) : nullptr;
        return 0;
    }
    case kGetDisplayTextOp: {
        const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
        auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
        auto* label = static_cast<char16_t**>(args->next_pointer());
        auto* help = static_cast<char16_t**>(args->next_pointer());
        // The three outputs are optional. With no point, or no title under it, they are still
        // written, as an empty rectangle and null texts, so the caller need not clear them first.
        const int index = point != nullptr ? menu_bar::ItemAt(bar, point->x, point->y) : -1;
        ui_krn_rect item{0, 0, 0, 0};
        const bool over = index >= 0 && menu_bar::ItemRect(bar, index, &item);
        if (rect != nullptr) {
            *rect = over ? item : ui_krn_rect{0, 0, 0, 0};
        }
        if (label != nullptr) {
            *label = over ? ct_wcsdup(_ui_wide_entry(bar, uiattr::kLabels, index)) : nullptr;
        }
        if (help != nullptr) {
            // The item's own help text wins; when it is empty the bar's text stands in for it, and
            // a bar without one gives an empty text and not null.
            const auto* own = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(bar, uiattr::kHelpText));
            *help = !over ? nullptr
                    : _ui_wide_entry(bar, uiattr::kItemHelpText, index)[0] != 0
                        ? ct_wcsdup(_ui_wide_entry(bar, uiattr::kItemHelpText, index))
                        : ct_wcsdup(own != nullptr ? own : u"");
        }
        return 0;
    }
    case kGetPopupScreenRectOp: {
        auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
        if (rect == nullptr) {
            return 0;
        }
        // The rectangle is that of the pane of the first selected name, so the question goes on to
        // that pane; with nothing selected the answer is -1.
        const std::vector<std::string> selected = Strings(bar, uiattr::k_SelectedNames);
        const DBHandle pane = selected.empty() ? DB_NULL_HANDLE : _ui_krn_find_menu(bar, selected[0].c_str());
        return pane != DB_NULL_HANDLE ? _ui_krn_do_operation_v(pane, kGetScreenRectOp, rect) : -1;
    }
    case kDragEnterOp:
    case kDragOverOp: {
        const int x = args->next_int();
        const int y = args->next_int();
        auto* over = static_cast<int*>(args->next_pointer());
        // Entering and moving are treated alike. Without a main view the call ends as a success
        // and leaves the output unwritten.
        if (menu_bar::MainView(bar) == nullptr) {
            return 0;
        }
        return menu_bar::DragOver(bar, x, y, over);
    }
    case kPopupMenuAllowedOp:
        return 0;
    case kDragEndRedrawOp:
        menu_bar::Repaint(bar);
        return 0;
    case kGetItemRectOp: {
        const auto* name = static_cast<const char*>(args->next_pointer());
        auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
        if (name == nullptr || rect == nullptr) {
            return -1;
        }
        menu_bar::ItemRect(bar, IndexOf(ItemList(bar), name), rect);
        return 0;
    }
    case kIsApplAttrOp:
    case kIsResourceAttrOp: {
        // kAllowMouseWheel counts as an application attribute but not as a resource one, and the
        // two message id attributes count as neither. Other attributes break out to the inherited
        // slot, which needs args unread, hence the peek.
        ui_krn_args_peek peek(*args);
        const int attribute = peek.cursor.next_int();
        void* answer = peek.cursor.next_pointer();
        if (attribute == uiattr::kAllowMouseWheel) {
            ui_krn_put_out(answer, operation == kIsApplAttrOp ? 1 : 0);
            return 0;
        }
        if (attribute == uiattr::k_LabelsMsgIDs || attribute == uiattr::k_ItemHelpTextMsgIDs) {
            ui_krn_put_out(answer, 0);
            return 0;
        }
        break;
    }
    case kMenuItemShowOp:
        _ui_krn_dismiss_active_menus(DBHandle(uint32_t(args->next_word())));
        return 0;
    case kRightButtonOp:
        _ui_krn_callback(bar, UI_RBUTTON_ARM_ACTION);
        return 0;
    default:
        break;
    }
    return super.do_operation != nullptr ? super.do_operation(bar, operation, args) : -1;
}

// While this is on, AllowResize accepts what it is offered and the mnemonic and accelerator slots
// answer 0; once GetSize has turned it off they do their work.
bool AppMenuBar(DBHandle bar) {
    return Int(bar, menu_bar::k_AppMenuBar) != 0;
}

int GetSize(DBHandle bar, ui_krn_size* size, ui_krn_size* second) {
    // No platform application menu bar takes the titles: from now on the bar draws them.
    if (AppMenuBar(bar)) {
        _ui_attr_modify(bar, menu_bar::k_AppMenuBar, 0, 0);
    }
    menu_bar::MeasureItems(bar);
    const menu_bar::BarLayout layout = menu_bar::LayOut(bar, -1, -1);
    if (size != nullptr) {
        *size = ui_krn_size{layout.width, layout.height};
    }
    // Both sizes come from one layout: the first has its natural width, the second its least
    // width, and the height is the same.
    if (second != nullptr) {
        *second = ui_krn_size{layout.min_width, layout.height};
    }
    return 0;
}

// Returns 1 when the offered size can stand, and 0 after writing a size that fits into the
// request.
int AllowResize(DBHandle bar, void* request) {
    auto* size = static_cast<ui_krn_size*>(request);
    if (size == nullptr || AppMenuBar(bar)) {
        return 1;
    }
    menu_bar::MeasureItems(bar);
    const menu_bar::BarLayout layout = menu_bar::LayOut(bar, size->width, size->height);
    // Spare width is accepted, but the height has to match exactly. Offered 300x40 where the
    // layout gives 280x25, the answer is 300x25; offered 100x25 where it gives 120x50, the answer
    // is 120x50.
    if (layout.width <= size->width && layout.height == size->height) {
        return 1;
    }
    *size = ui_krn_size{std::max(layout.width, size->width), layout.height};
    return 0;
}

int MnemonicSlot(DBHandle bar, int key) {
    return AppMenuBar(bar) ? 0 : menu_bar::Mnemonic(bar, uint32_t(key));
}

int AcceleratorSlot(DBHandle bar, int) {
    return AppMenuBar(bar) ? 0 : menu_bar::Accelerator(bar);
}

int Unmanage(DBHandle bar) {
    // The view is hidden before the inherited slot runs, and only if it is showing now; the 1 sets
    // the hidden state, as the 0 in main_view clears it.
    if (uiView* main = menu_bar::MainView(bar); main != nullptr && main->hidden == 0) {
        _ui_view_show(main, 1);
    }
    return super.unmanage != nullptr ? super.unmanage(bar) : 0;
}

// A played selection is checked as the user's would be and stored; the pane opens when the action
// is handed on (pre_callback).
int ReadSelect(DBHandle bar, const char16_t* data) {
    std::vector<std::string> read;
    if (!menu_bar::ReadSelectedNames(data, &read)) {
        return -1;
    }
    // These pointers refer to the strings in read, so read must stay unchanged until the calls
    // below are done.
    std::vector<const char*> names;
    for (const std::string& name : read) {
        names.push_back(name.c_str());
    }
    const intptr_t list = intptr_t(names.empty() ? nullptr : names.data());
    // Validate is called by hand because _ui_attr_modify does not go through the class's Modify.
    // It has to come first, as it compares with the old selection, which the store overwrites.
    if (Validate(bar, uiattr::k_SelectedNames, list, int(names.size())) != 0 ||
        _ui_attr_modify(bar, uiattr::k_SelectedNames, list, int(names.size())) != 0) {
        return -1;
    }
    if (names.size() == 1) {
        _ui_krn_class_modify(bar, uiattr::k_LastEnteredItem, intptr_t(names[0]), 0);
    }
    return 0;
}

// In tutorial playback a recorded SELECT is shown through the replay; otherwise it is played as the
// class's listed attribute.
int ReadTrailData(DBHandle bar, intptr_t word1, intptr_t word2) {
    // word1 is the action and word2 a pointer to its recorded wide text. Tutorial mode has to be
    // tested first, or the plain path would take the action.
    if (int(word1) == UI_SELECT_ACTION && _ui_trail_tutorial_mode() != 0) {
        return menu_bar::ReadTutorialSelect(bar, reinterpret_cast<const char16_t*>(word2));
    }
    if (int(word1) == UI_SELECT_ACTION) {
        return ReadSelect(bar, reinterpret_cast<const char16_t*>(word2));
    }
    return super.read_trail_data != nullptr ? super.read_trail_data(bar, word1, word2) : 0;
}

// A played SELECT posts the pane as the user's selection did.
int PreCallback(DBHandle bar, int action) {
    // Makes up for the follow-up that ReadSelect leaves out by storing directly. Outside playback
    // this is skipped, and so it is for a played selection that is empty. The inherited slot gets
    // the action in either case.
    if (action == UI_SELECT_ACTION && _ui_trail_playback_active() != 0 && _ui_attr_count(bar, uiattr::k_SelectedNames) == 1) {
        menu_bar::Repaint(bar);
        menu_bar::NativeChanged(bar, uiattr::k_SelectedNames);
        _ui_attr_modify(bar, uiattr::k_Shown, 1, 0);
        menu_bar::SelectionChanged(bar);
    }
    return super.pre_callback != nullptr ? super.pre_callback(bar, action) : 0;
}

// Hears from panes and from other children. For a pane listed in Names the visibility flag is
// carried over into VisibleNames; the titles are then copied again, as a pane's label may have
// changed too. The relayout at the end runs for any child.
int ChildResized(DBHandle bar, DBHandle child) {
    if (child != DB_NULL_HANDLE && (_ui_krn_get_class_id(child) & UI_CLASS_ID_MASK) == UI_CLASS_MENU_PANE) {
        const char* name = db_key_name(child);
        const std::vector<std::string> names = Strings(bar, uiattr::kNames);
        int32_t shown = 0;
        const bool visible = _ui_attr_read_int(child, uiattr::kVisibleInMenubar, &shown) && shown != 0;
        if (name != nullptr && Contains(names, name)) {
            std::vector<std::string> list = Strings(bar, uiattr::kVisibleNames);
            const bool in_use = !list.empty();
            // An unused VisibleNames stands for the whole of Names, so it is filled in before one
            // name is taken out: hiding Edit in {File, Edit, View} gives {File, View}. With the
            // list unused and the pane visible there is nothing to change.
            if (!in_use && !visible) {
                list = names;
            }
            const bool present = Contains(list, name);
            bool changed = false;
            // A returning pane is put back in the order of Names and not at the end: {File, View}
            // plus Edit becomes {File, Edit, View}.
            if (visible && in_use && !present) {
                std::vector<std::string> ordered;
                for (const std::string& n : names) {
                    if (Contains(list, n) || n == name) {
                        ordered.push_back(n);
                    }
                }
                list = ordered;
                changed = true;
            } else if (!visible && present) {
                list.erase(list.begin() + IndexOf(list, name));
                changed = true;
            }
            if (changed) {
                StoreStrings(bar, uiattr::kVisibleNames, list);
                PostModify(bar, uiattr::kVisibleNames);
            }
        }
        PostModify(bar, uiattr::kLabels);
    }
    return Relayout(bar);
}

// Undoes what InitInstance and CreateInstance set up and takes the bar out of the shared tables,
// so that a later bar with the same handle would find no old size. The inherited slot goes last,
// since steps before it, such as Mnemonics, still read the bar's attributes.
int Destroy(DBHandle bar, intptr_t word) {
    last_size.erase(bar);
    WatchDialog(bar, false);
    menu_bar::Forget(bar);
    Mnemonics(bar, false);
    _ui_krn_remove_accelerator(bar, kAltAlone);
    menu_bar::Unrealize(bar);
    toolbar::DropCursors(bar);
    return super.destroy != nullptr ? super.destroy(bar, word) : 0;
}

} // namespace

namespace menu_bar {

// Copies a string list attribute, so the result does not change with the attribute. Null entries
// become empty texts to keep the positions; a negative count from a failed read skips the loop and
// looks like an empty list.
std::vector<std::string> Strings(DBHandle bar, int attribute) {
    char** values = nullptr;
    const int count = _ui_attr_retrieve(bar, attribute, &values);
    std::vector<std::string> out;
    for (int i = 0; values != nullptr && i < count; ++i) {
        out.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    return out;
}

// The pointers refer to the strings in values, which must therefore stay alive during the call. An
// empty list is stored as null with count 0.
int StoreStrings(DBHandle bar, int attribute, const std::vector<std::string>& values) {
    std::vector<const char*> words;
    for (const std::string& value : values) {
        words.push_back(value.c_str());
    }
    return _ui_attr_modify(bar, attribute, intptr_t(words.empty() ? nullptr : words.data()), int(words.size()));
}

// Checks one name as the complete new selection, with the effects ValidateSelection has on the
// panes; storing the name is left to the caller.
int ValidateSelectionOf(DBHandle bar, const std::string& name) {
    const char* list[] = {name.c_str()};
    return Validate(bar, uiattr::k_SelectedNames, intptr_t(list), 1);
}

// The titles as shown, in order. Label, drag, drop and hit indexes count in this list, whereas the
// index arguments of the item operations count in Names.
std::vector<std::string> ItemList(DBHandle bar) {
    std::vector<std::string> visible = Strings(bar, uiattr::kVisibleNames);
    return visible.empty() ? Strings(bar, uiattr::kNames) : visible;
}

} // namespace menu_bar

// Sets up the class: first its tables, then its slots. A failure returns before a slot is touched,
// so the slots are not left half replaced.
int _ui_menubar_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                            ui_inst_methods* methods) {
    static const char* const kName = "_ui_menubar_get_methods";
    if (_ui_krn_add_class_table(class_key, kMenuBarAttrNames, kMenuBarDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_dependent_attrs(class_key, kDependents, int(std::size(kDependents)));
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    _ui_trail_register_class_action_attr(UI_CLASS_MENU_BAR, UI_SELECT_ACTION, uiattr::k_SelectedNames);
    // Saved before the slots below are overwritten. Taken afterwards, super.inquire and its like
    // would be this class's own functions and would call themselves without end.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->do_operation = DoOperation;
    methods->destroy = Destroy;
    methods->unmanage = Unmanage;
    methods->get_size = GetSize;
    methods->child_resized = ChildResized;
    // Set to null because a slot not assigned here keeps what it came in with, and an inherited
    // set_focus would stay in force.
    methods->set_focus = nullptr;
    methods->allow_resize = AllowResize;
    methods->mnemonic = MnemonicSlot;
    methods->accelerator = AcceleratorSlot;
    methods->mousewheel = menu_bar::MouseWheel;
    methods->pre_callback = PreCallback;
    methods->read_trail_data = ReadTrailData;
    methods->resize = menu_bar::Resize;
    methods->unrealize = menu_bar::Unrealize;
    methods->draw_foreground = menu_bar::DrawForeground;
    return 0;
}
