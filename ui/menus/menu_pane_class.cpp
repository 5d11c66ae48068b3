// The MenuPane class: its table, application attributes, operations and trail actions, and the
// methods of its life cycle (creation, modify, inquire, nursery, unrealize, destroy) and its
// operation switch, which hands items, layout, posting and selection to the pane's other files.
#include "ui/menus/menu_classes.h"

#include "ui/events/desktop_services.h"
#include "ui/events/help_bubble.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/push_button.h"
#include "ui/kernel/focus.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <iterator>

namespace {

// Registers the menu pane with the kernel and answers the calls that come in through its method
// table. _ui_menu_get_methods declares the tables, saves the inherited methods in super and puts
// the pane's own functions in their slots. Operations reach DoOperation, which offers them to
// ItemOperation first, then tries its own cases and leaves the rest to super. Attribute changes
// reach Modify, where redraw and parent changes take separate paths. What the functions share is
// kept in the pane's attributes, chiefly k_Parent, k_PopupAncestor, k_Redraw and k_CommandRevnum,
// with super as the one file-wide variable.
const ui_class_attr_name kMenuPaneAttrNames[] = {
    {menu_pane::k_MenuAnimated, "_MenuAnimated"},
    {menu_pane::k_MenuAllowReplay, "_MenuAllowReplay"},
    {menu_pane::k_MenuGalleryGrab, "_MenuGalleryGrab"},
    {menu_pane::kReuse, "Reuse"},
    {menu_pane::k_MenuManaged, "_MenuManaged"},
    {menu_pane::k_MenuCommandRevnum, "_MenuCommandRevnum"},
    {menu_pane::k_MenuSavedGrab, "_MenuSavedGrab"},
    {menu_pane::k_MenuFocus, "_MenuFocus"},
    {menu_pane::k_MenuFocusParent, "_MenuFocusParent"},
    {menu_pane::k_MenuFocusEmbedded, "_MenuFocusEmbedded"},
    {menu_pane::k_MenuPosition, "_MenuPosition"},
    {menu_pane::k_MenuExcludeRect, "_MenuExcludeRect"},
    {menu_pane::k_ItemHeight, "_ItemHeight"},
    {menu_pane::k_MenuModalOverrides, "_MenuModalOverrides"},
    {UI_ATTR_NONE, nullptr},
};

// Starting values, ended by UI_ATTR_NONE like the name table. Code in both menu files leans on
// some of them: -1 in k_CommandRevnum stands for no recorded command revision, and k_Redraw starts
// at 1, so item changes take effect at once until redraw is switched off. The cursor default is a
// pointer kept in an integer, which holds because a string literal lives as long as the program.
const ui_attr_default kMenuPaneDefaults[] = {
    {menu_pane::k_MenuAnimated, 1},
    {menu_pane::k_MenuAllowReplay, 0},
    {menu_pane::k_MenuGalleryGrab, 0},
    {menu_pane::kReuse, 0},
    {menu_pane::k_MenuManaged, 0},
    {menu_pane::k_MenuCommandRevnum, -1},
    {menu_pane::k_MenuSavedGrab, 0},
    {menu_pane::k_MenuFocus, 0},
    {menu_pane::k_MenuFocusParent, 0},
    {menu_pane::k_MenuFocusEmbedded, 0},
    {menu_pane::k_MenuPosition, 0},
    {menu_pane::k_MenuExcludeRect, 0},
    {menu_pane::k_ItemHeight, 0},
    {menu_pane::k_MenuModalOverrides, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::kCursor, intptr_t("UI arrow cursor image")},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::k_MenuSensitive, 1},
    {uiattr::kVisible, 1},
    {uiattr::k_Shown, 1},
    {uiattr::kVisibleInMenubar, 1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_NakedWindow, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kButtonAlignment, 551},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::k_MenuSelection, -1},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::k_Managed, 0},
    {uiattr::k_Parent, ui_default_no_handle},
    {uiattr::k_LastParent, ui_default_no_handle},
    {uiattr::k_OverlayPlane, 1},
    {uiattr::kForegroundColor, 25},
    {uiattr::kBackgroundColor, 24},
    {uiattr::k_MenuActivateComp, ui_default_empty_text},
    {uiattr::k_Redraw, 1},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::k_ShortcutTable, 0},
    {uiattr::k_MenuPos, 0},
    {uiattr::k_CommandRevnum, -1},
    {uiattr::kUseCmdRevnum, 1},
    {uiattr::kPopupCBRegardless, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::k_PopupAncestor, ui_default_no_handle},
    {uiattr::k_FocusFollowsPointer, 0},
    {uiattr::k_Rectangle, 0},
    {uiattr::k_Resizing, 0},
    {uiattr::k_Highlight, 0},
    {uiattr::kWrap, 0},
    {uiattr::k_VisibleLines, 1},
    {uiattr::k_MaxWidth, 0},
    {uiattr::k_MaxHeight, 0},
    {uiattr::kDecorated, 1},
    {uiattr::kMapped, 0},
    {uiattr::kScrollBarsWhenNeeded, 0},
    {uiattr::kVisibleRows, 8},
    {uiattr::k_VertScrollWidth, 0},
    {uiattr::k_VertScroll, -1},
    {uiattr::k_ListItemHeight, 0},
    {uiattr::kAllowMouseWheel, 0},
    {uiattr::kIdealWidth, -1},
    {uiattr::kIdealHeight, -1},
    {uiattr::kDropShadow, 1},
    {uiattr::kCmdUpdateMode, 0},
    {uiattr::kCmdUpdateOnOpen, 1},
    {uiattr::k_Closing, 1},
    {uiattr::kGalleryEventHandling, 0},
    {uiattr::kReplayDismissEvent, 0},
    {uiattr::kAutoFocus, 1},
    {uiattr::kAcceleratorCode, 18350080},
    {uiattr::k_Changed, 0},
    {UI_ATTR_NONE, 0},
};

const int32_t kApplicationAttrs[] = {
    uiattr::kVisible,           uiattr::kMouseInput,          uiattr::kVisibleInMenubar,
    uiattr::kStyle,             uiattr::kStyleAware,          uiattr::kForegroundColor,
    uiattr::kBackgroundColor,   uiattr::k_MenuActivateComp,   uiattr::k_Redraw,
    uiattr::kModalOverride,     uiattr::k_UserData,           uiattr::kHelpText,
    uiattr::kRichText,          uiattr::kLabel,               uiattr::kBitmap,
    uiattr::kButtonAlignment,   uiattr::kSymbolNames,         uiattr::kSymbolImages,
    uiattr::k_TokenStart,       uiattr::k_TokenEnd,           uiattr::kCursor,
    uiattr::kValidDropSite,     uiattr::kValidDropTypes,      uiattr::kWrap,
    uiattr::kDecorated,         uiattr::kMapped,              uiattr::kUseCmdRevnum,
    uiattr::kPopupCBRegardless, uiattr::kAccelerator,         uiattr::kAcceleratorCode,
    uiattr::kScrollBarsWhenNeeded, uiattr::kVisibleRows,      uiattr::kAllowMouseWheel,
    uiattr::kIdealWidth,        uiattr::kIdealHeight,         uiattr::kDropShadow,
    uiattr::k_Closing,          uiattr::kGalleryEventHandling, uiattr::kReplayDismissEvent,
    uiattr::kAutoFocus,         uiattr::k_FocusFollowsPointer, uiattr::kCmdUpdateOnOpen,
    uiattr::kCmdUpdateMode,
};
// Fourteen rows of three and one last entry make 43. Adding or dropping an attribute stops the
// build until the number is changed with it, so an entry cannot go missing unnoticed.
static_assert(std::size(kApplicationAttrs) == 43, "the application attributes of a menu pane");

// The numbers DoOperation switches on. The operations on items have their own list beside
// ItemOperation, which sees every call first, so a number given a case in both places would be
// handled there and not here.
enum : int32_t {
    kGetComponentSizeOp = 2003,
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kMenuPointerTrackOp = 2023,
    kMenuPopupOp = 2024,
    kMenuCloseOp = 2025,
    kGetContentSizeOp = 2077,
    kGetContentMinSizeOp = 2081,
    kRedrawComponentOp = 2142,
    kSetComponentSizeOp = 2156,
    kSetComponentPosOp = 2157,
    kSetComponentAnchorPosOp = 2158,
    kPopupMenuAllowedOp = 2172,
    kIsApplAttrOp = 2181,
    kReplayActionOp = 2182,
    kMoveCursorOp = 2185,
    kGetCompScreenRectOp = 2348,
    kMenuItemShowOp = 2183,
    kMenuFindMnemonicOp = 2196,
    kGetScreenRectOp = 2268,
    kSetComponentMinSizeOp = 2275,
    kMenuSetLocationOp = 2295,
    kGetComponentRectOp = 2296,
    kSetComponentRectOp = 2297,
    kMenuPopupActionOp = 2350,
    kIsResourceAttrOp = 2354,
};
// Passed to _ui_krn_declare_class as the operations of the class. This list and the switch in
// DoOperation are kept separately: a new case there does not add its number here. Some numbers,
// such as 2053 and 2054, are handled by ItemOperation.
const int32_t kOperations[] = {2053, 2054, 2087, 2368, 2085, 2086, 2020, 2019, 2021, 2024, 2025, 2022, 2206,
                               2003, 2296, 2268, 2157, 2158, 2156, 2297, 2295, 2310, 2311, 2142, 2077, 2081};
static_assert(std::size(kOperations) == 26, "the accepted operations of a menu pane");

const int32_t kTrailActions[] = {UI_OPEN_ACTION, UI_CLOSE_ACTION, UI_EXIT_ACTION, UI_POPUP_OVER_ACTION};

// The method table as it was before the pane replaced its slots, filled once by
// _ui_menu_get_methods. A slot may be null, so each use tests it first and has a fallback: 0 for
// destroy, -1 for an operation, the general class inquiry for an attribute.
ui_inst_methods super{};

using menu_pane::Int;
using menu_pane::Path;
using menu_pane::Set;

// The pane's own parent: once it is its own popup, the parent stays itself.
DBHandle ParentOf(DBHandle pane) {
    // Handles are kept in integer attributes. Going through uint32_t first keeps a handle with its
    // top bit set from being sign-extended on the way to DBHandle.
    return DBHandle(uint32_t(Int(pane, uiattr::k_Parent)));
}

int InitInstance(DBHandle, DBHandle pane, const char*) {
    _ui_style_comp_update(pane);
    Set(pane, uiattr::k_OverlayPlane, _ui_get_overlay_plane_enabled());
    // A new pane is its own popup ancestor. ModifyParent replaces this with the container's
    // ancestor when the pane is embedded, and MoveFocusSlot compares the two to decide whether the
    // focus wraps round.
    Set(pane, uiattr::k_PopupAncestor, intptr_t(pane));
    menu_pane::SetIntArray(pane, uiattr::k_MenuPos, {0, 0, 0, 0, 0, 0});
    return 0;
}

int CreateInstance(DBHandle pane) {
    // Loaded ahead so that the first posting does not wait on the image search; the pane counts
    // itself among their users, so that it can let them go.
    push_button::LoadImageUsers(pane, {uiattr::kCursor}, {uiattr::kBitmap});
    // kUnplaced in both coordinates marks a pane that has no position yet. The same mark in a
    // rectangle makes kSetComponentRectOp skip the move.
    menu_pane::SetRectangle(pane, menu_pane::kUnplaced, menu_pane::kUnplaced, 0, 0);
    return 0;
}

// Switching redraw back on is the step that does work. The flag is stored as 0 or 1 whatever the
// value, so 5 becomes 1. Going from 1 to 1, or to 0, ends after the store; going from 0 to 1
// continues and catches up on what was held back while redraw was off.
int ModifyRedraw(DBHandle pane, intptr_t value) {
    const int old = Int(pane, uiattr::k_Redraw);
    Set(pane, uiattr::k_Redraw, value != 0 ? 1 : 0);
    if (old != 0 || value == 0) {
        return 0;
    }
    // The initial sizes are dropped before the pane is managed or its parent told, so that neither
    // step works from sizes that predate the changes made while redraw was off.
    Set(pane, uiattr::k_InitWidth, -1);
    Set(pane, uiattr::k_InitHeight, -1);
    const DBHandle parent = ParentOf(pane);
    if (parent != DB_NULL_HANDLE && parent != pane) {
        if (menu_pane::ClassOf(parent) < 0) {
            menu_pane::Message(UI_MSG_INTERNAL, "%s - failed to get type of parent <%s>, of menu <%s>",
                               "menu_modify_redraw", Path(parent), Path(pane));
            return -1;
        }
        // A pane inside an embedding parent has to be brought back in its container. If it is
        // still realized, managing it is enough. If its family was destroyed meanwhile, setting
        // the same parent again runs the whole parent change, which manages it.
        if (menu_pane::Embedding(parent)) {
            if (menu_pane::Realized(pane)) {
                _ui_krn_manage(pane);
            } else {
                _ui_krn_class_modify(pane, uiattr::k_Parent, intptr_t(parent), 0);
            }
            // The container is told of the change when at least one of its initial dimensions is
            // set; with both at -1 the notice is left out.
            if (Int(parent, uiattr::k_InitWidth) != -1 || Int(parent, uiattr::k_InitHeight) != -1) {
                _ui_krn_child_changed(pane);
            }
            return 0;
        }
    }
    // Reached by a pane that is not embedded. Forgetting the revision makes the next command
    // update run in full, and the refresh tells the watchers if the items' joint sensitivity
    // changed in the meantime.
    Set(pane, uiattr::k_CommandRevnum, -1);
    menu_pane::RefreshSensitivity(pane);
    return 0;
}

// Tells four cases apart by whether the old and the new parent embed the pane: no parent at all,
// the same parent, one popup parent for another, and a change into or out of an embedding
// container. The last needs the pane torn down and built again; for the middle two it is enough
// that the pane is managed.
int ModifyParent(DBHandle pane, DBHandle parent) {
    static const char* const kName = "menu_modify_parent";
    const DBHandle old = ParentOf(pane);
    if (Int(pane, uiattr::k_Redraw) == 0 && parent != old) {
        if (menu_pane::FamilyDestroy(pane) != 0) {
            menu_pane::Message(UI_MSG_INTERNAL, "%s - error unrealizing menu: %s", kName, Path(pane));
            return -1;
        }
        return 0;
    }
    // A null parent and the pane itself are ruled out before Embedding is asked, since a pane that
    // is its own popup has itself as parent and is not embedded in anything.
    const bool old_embedded = old != DB_NULL_HANDLE && old != pane && menu_pane::Embedding(old);
    const bool new_embedded = parent != DB_NULL_HANDLE && parent != pane && menu_pane::Embedding(parent);
    // A managed popup is closed through its old parent, and this happens while k_Parent still
    // names that parent. After the store below, the pane would already belong to the new one.
    if (!old_embedded && menu_pane::Managed(pane) && parent != old && old != DB_NULL_HANDLE && old != pane) {
        _ui_krn_do_operation_v(old, kMenuCloseOp);
    }
    Set(pane, uiattr::k_Parent, intptr_t(parent));
    // An embedded pane takes over the popup ancestor of its container, so a chain of embedded
    // panes ends at the same popup. Any other pane is its own ancestor.
    Set(pane, uiattr::k_PopupAncestor,
        new_embedded ? intptr_t(uint32_t(Int(parent, uiattr::k_PopupAncestor))) : intptr_t(pane));
    // Losing the parent keeps the old one in k_LastParent and takes the pane down. It is not
    // managed again here; that waits until it is given a parent.
    if (parent == DB_NULL_HANDLE) {
        Set(pane, uiattr::k_LastParent, intptr_t(old));
        if (menu_pane::FamilyDestroy(pane) != 0) {
            menu_pane::Message(UI_MSG_INTERNAL, "%s - error unrealizing menu: %s", kName, Path(pane));
            return -1;
        }
        return 0;
    }
    // With no embedding on either side, or with the parent unchanged, what is built can stay. For
    // example, a popup moved from one cascade button to another is not torn down, and is managed
    // only if it was not managed already.
    if (parent == old || (!old_embedded && !new_embedded)) {
        if (!menu_pane::Managed(pane) && _ui_krn_manage(pane) == -1) {
            menu_pane::Message(UI_MSG_INTERNAL, "%s - error managing children of menu: %s", kName, Path(pane));
            return -1;
        }
        return 0;
    }
    // One side embeds the pane and the other does not, so the built pane does not fit its new
    // place. It is unrealized first and managed afterwards, when k_Parent and k_PopupAncestor
    // already describe the new place.
    if (menu_pane::FamilyDestroy(pane) != 0) {
        menu_pane::Message(UI_MSG_INTERNAL, "%s - error unrealizing menu: %s", kName, Path(pane));
        return -1;
    }
    if (_ui_krn_manage(pane) == -1) {
        menu_pane::Message(UI_MSG_INTERNAL, "%s - error managing children of menu: %s", kName, Path(pane));
        return -1;
    }
    Set(pane, uiattr::k_Managed, new_embedded ? 1 : 0);
    return 0;
}

// Runs before a value is stored, so a refused change leaves the pane as it was. Attachments are
// refused at any time, the overlay plane only while the pane is managed. InitInstance sets the
// overlay plane with Set and so does not pass through here.
int Validate(DBHandle pane, int attribute, intptr_t, int) {
    switch (attribute) {
    case uiattr::kAttachLeft:
    case uiattr::kAttachRight:
    case uiattr::kAttachTop:
    case uiattr::kAttachBottom:
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s of a MenuPane", _ui_attr_name_text(pane, attribute));
        return -1;
    case uiattr::k_OverlayPlane:
        if (menu_pane::Managed(pane)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s for MenuPane: %s once it has been managed",
                          _ui_attr_name_text(pane, attribute), Path(pane));
            return -1;
        }
        return 0;
    default:
        return 0;
    }
}

// Follows a stored change with what the surroundings need. Text, bitmap and alignment matter to a
// menu bar, which shows them for the pane, so the bar is told; under any other parent those
// attributes need nothing more here.
int PostModify(DBHandle pane, int attribute) {
    const DBHandle parent = ParentOf(pane);
    const bool in_bar = parent != DB_NULL_HANDLE && menu_pane::ClassOf(parent) == UI_CLASS_MENU_BAR;
    switch (attribute) {
    case uiattr::kBitmap:
    case uiattr::kLabel:
    case uiattr::kButtonAlignment:
    case uiattr::kRichText:
        if (in_bar) {
            _ui_krn_child_changed(pane);
        }
        break;
    case uiattr::kBackgroundColor:
        // A pane that is not realized has no outer view, so there is nothing to repaint.
        if (menu_pane::Parts* parts = menu_pane::PartsOf(pane); parts != nullptr && parts->outer != nullptr) {
            _ui_view_invalidate(parts->outer, nullptr);
        }
        break;
    case uiattr::kVisibleInMenubar:
        // The value is already stored by now. Without a parent no bar can follow it, which is
        // worth an information message but is not a failure.
        if (parent == DB_NULL_HANDLE) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s - No parent for menu %s", "menu_post_modify_menubar_vis", Path(pane));
        } else if (in_bar) {
            _ui_krn_child_changed(pane);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Adapts NativeAttributeChanged to the callback _ui_genclass_modify takes. It has no failure to
// report, so it answers 0.
int NativeModify(DBHandle pane, int attribute) {
    menu_pane::NativeAttributeChanged(pane, attribute);
    return 0;
}

// Validation comes first, then the two attributes with a path of their own. These return directly:
// neither _ui_genclass_modify nor PostModify sees a change of k_Redraw or k_Parent, so their
// functions must store the value themselves.
int Modify(DBHandle pane, int attribute, intptr_t value, int count) {
    if (Validate(pane, attribute, value, count) != 0) {
        return -1;
    }
    if (attribute == uiattr::k_Redraw) {
        return ModifyRedraw(pane, value);
    }
    if (attribute == uiattr::k_Parent) {
        return ModifyParent(pane, DBHandle(uint32_t(value)));
    }
    // Read before the change, since afterwards the old value is gone. It lets the code below spare
    // the menu bar a notice.
    const int old_visible_in_bar = Int(pane, uiattr::kVisibleInMenubar);
    if (_ui_genclass_modify(pane, attribute, value, count, nullptr, nullptr, nullptr, NativeModify) != 0) {
        return -1;
    }
    // Setting the visibility to the value it had, say 1 over 1, stops here when the pane has a
    // parent. A pane without a parent goes on to PostModify even then, and gets the message about
    // the missing parent.
    if (attribute == uiattr::kVisibleInMenubar && old_visible_in_bar == Int(pane, attribute) &&
        ParentOf(pane) != DB_NULL_HANDLE) {
        return 0;
    }
    return PostModify(pane, attribute);
}

int Inquire(DBHandle pane, int attribute, void* value, int* count) {
    // The name reported is that of the nearest ancestor that is not virtual. The first step reads
    // the k_Parent attribute, the later ones climb the database. The caller receives a copy of the
    // name, or null when no such ancestor exists.
    if (attribute == uiattr::k_ParentName) {
        DBHandle ancestor = ParentOf(pane);
        while (ancestor != DB_NULL_HANDLE && _ui_krn_is_virtual(ancestor)) {
            ancestor = db_parent_key(ancestor);
        }
        if (value != nullptr) {
            const char* name = ancestor != DB_NULL_HANDLE ? db_key_name(ancestor) : nullptr;
            *static_cast<char**>(value) = name != nullptr ? _ui_attr_copy_text(name) : nullptr;
        }
        return 0;
    }
    // Asking for this attribute does work before it answers: SetSensitive may call the popup
    // action, update commands and manage items, and then stores the fresh value that the inquiry
    // below reads.
    if (attribute == uiattr::k_MenuSensitive && menu_pane::SetSensitive(pane) != 0) {
        // The stored value still answers.
    }
    const int result = super.inquire != nullptr ? super.inquire(pane, attribute, value, count)
                                                : _ui_genclass_inquire(pane, attribute, value, count);
    if (result != 0) {
        menu_pane::Message(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s",
                           "menu_inquire", _ui_attr_name_text(pane, attribute), Path(pane));
        return -1;
    }
    return 0;
}

// Gives the native view a child is to be created in. The pane is realized on demand, because its
// views do not exist before that. The result is cleared first, so a failure, or a pane without
// parts, leaves null behind.
int GetNursery(DBHandle pane, DBHandle child, void** nursery) {
    *nursery = nullptr;
    if (!menu_pane::Realized(pane) && menu_pane::Realize(pane) != 0) {
        menu_pane::Message(UI_MSG_INTERNAL, "%s - failed to realize menu - %s", "menu_get_nursery", Path(pane));
        return -1;
    }
    menu_pane::Parts* parts = menu_pane::PartsOf(pane);
    if (parts == nullptr) {
        return 0;
    }
    // The pane's own scroll bar sits in the outer view beside the content; the items go into the
    // content view. The class is tested as well as the slot, so that another component found in
    // that slot is treated as an item.
    if (child != DB_NULL_HANDLE && child == _ui_krn_get_sub_component(pane, menu_pane::kScrollBarSlot) &&
        menu_pane::ClassOf(child) == menu_pane::ScrollBarClass()) {
        *nursery = parts->outer;
    } else {
        *nursery = parts->content;
    }
    return 0;
}

int UnrealizeSlot(DBHandle pane) {
    if (menu_pane::Realized(pane)) {
        // Items go before the pane, because their views were made inside the pane's content view.
        for (const DBHandle item : menu_pane::Items(pane)) {
            _ui_krn_unrealize(item);
        }
        menu_pane::Unrealize(pane);
    }
    // Done for an unrealized pane too. With -1 stored, the next UpdateComponents finds no matching
    // revision and goes through the items again.
    Set(pane, uiattr::k_CommandRevnum, -1);
    return 0;
}

// The order matters: pointer tracking stops first, a managed pane is unmanaged before it is
// unrealized, images are let go when no view shows them, and the inherited destroy comes last
// because the steps before it still use the pane's attributes.
int Destroy(DBHandle pane, intptr_t word) {
    _ui_krn_delete_shortcut_table(pane);
    menu_pane::FreeRectangle(pane);
    Set(pane, uiattr::k_CommandRevnum, -1);
    if (menu_pane::Realized(pane)) {
        menu_pane::TrackOff(pane);
        if (menu_pane::Managed(pane)) {
            menu_pane::Unmanage(pane);
        }
        menu_pane::Unrealize(pane);
    }
    push_button::DropSymbolImages(pane);
    // Releases the user counts taken by CreateInstance for the same two attributes. An attribute
    // added to one call has to be added to the other, or the counts no longer match.
    push_button::DropImages(pane, {uiattr::kBitmap, uiattr::kCursor});
    return super.destroy != nullptr ? super.destroy(pane, word) : 0;
}

int ResizeSlot(DBHandle pane, int x, int y, int width, int height) {
    return menu_pane::MenuResize(pane, x, y, width, height, 0);
}

int GetSize(DBHandle pane, ui_krn_size* size, ui_krn_size* minimum) {
    return menu_pane::GetComponentSize(pane, size, minimum, 1, 1);
}

// The pane does not scroll by itself: the wheel event is passed unchanged to its scroll bar.
// Without a scroll bar, or with one that has no wheel method, the answer is 0.
int MouseWheel(DBHandle pane, intptr_t word1, intptr_t word2, intptr_t flags, intptr_t count) {
    const DBHandle bar = _ui_krn_get_sub_component(pane, menu_pane::kScrollBarSlot);
    if (bar == DB_NULL_HANDLE || menu_pane::ClassOf(bar) != menu_pane::ScrollBarClass()) {
        return 0;
    }
    const ui_inst_methods* m = _ui_krn_get_inst_methods(bar);
    return m != nullptr && m->mousewheel != nullptr ? m->mousewheel(bar, word1, word2, flags, count) : 0;
}

// Takes the frame off the stored size: margins 0 and 2 from the width, 1 and 3 from the height. A
// width of 200 with margins of 3 on either side gives 194. The caller may pass null for a
// dimension it does not need, but the two pointers still have to be there, width first.
int ContentSize(DBHandle pane, ui_krn_args* args, int width_attr, int height_attr) {
    int32_t margins[4];
    menu_pane::FrameMargins(pane, margins);
    if (auto* width = static_cast<int*>(args->next_pointer()); width != nullptr) {
        *width = Int(pane, width_attr) - margins[0] - margins[2];
    }
    if (auto* height = static_cast<int*>(args->next_pointer()); height != nullptr) {
        *height = Int(pane, height_attr) - margins[1] - margins[3];
    }
    return 0;
}

// Callers may pass null for an answer they do not want.
void PutInt(void* out, int value) {
    if (out != nullptr) {
        *static_cast<int*>(out) = value;
    }
}

// A recorded popup-over shown as it happened: the pointer goes onto the component the menu opened
// over, with that component's help bubble.
int ReplayPopupOver(DBHandle pane, const char* name) {
    // The name is stored before the component is looked up, so the attribute is set even when the
    // component is not found. In that case the rest is left out and the replay still counts as
    // done.
    if (_ui_attr_modify(pane, uiattr::k_MenuActivateComp, intptr_t(name != nullptr ? name : ""), 0) != 0) {
        return -1;
    }
    const DBHandle device = _ui_krn_get_device_value(pane);
    const DBHandle over = name != nullptr && device != DB_NULL_HANDLE ? _ui_krn_find_instance(device, name)
                                                                      : DB_NULL_HANDLE;
    if (over == DB_NULL_HANDLE) {
        return 0;
    }
    _ui_krn_dismiss_menus(over);
    ui_krn_rect rect{};
    plat::win::Point mouse{};
    // The rectangle is half open: with x 100 and width 50, pointer positions 100 to 149 are inside
    // and 150 is not. If the rectangle or the pointer position cannot be had, the test is false
    // and the pointer is moved.
    const bool inside = _ui_krn_do_operation_v(over, kGetCompScreenRectOp, &rect) == 0 &&
                        _ui_get_mouse_position(&mouse) == 0 && mouse.x >= rect.x && mouse.y >= rect.y &&
                        mouse.x < rect.x + rect.width && mouse.y < rect.y + rect.height;
    if (!inside) {
        _ui_krn_do_operation_v(over, kMoveCursorOp, -32768, -32768, 1);
        _ui_help_bubble_event(uint32_t(over), 1);
    }
    return 0;
}

// Arguments are a sequence read by a moving cursor, so each case must read them in the sender's
// order and with the right type. Where a case needs several, the earlier ones go into locals
// first, because C++ leaves open the order in which the arguments of one call are evaluated. A
// case that passes the operation on to super must leave args unread.
int DoOperation(DBHandle pane, int operation, ui_krn_args* args) {
    int result = 0;
    // A false answer means that no argument was read, so the switch below starts at the first one.
    if (menu_pane::ItemOperation(pane, operation, args, &result)) {
        return result;
    }
    switch (operation) {
    case kGetComponentSizeOp:
    case kGetComponentRectOp:
        // The size of an unmanaged pane may be out of date. It is measured and stored here before
        // the inherited operation runs, so the attributes hold current numbers by then. A managed
        // pane keeps its stored size.
        if (!menu_pane::Managed(pane)) {
            ui_krn_size size{0, 0};
            ui_krn_size minimum{0, 0};
            menu_pane::GetComponentSize(pane, &size, &minimum, 0, 0);
            Set(pane, uiattr::k_Width, size.width);
            Set(pane, uiattr::k_Height, size.height);
        }
        return super.do_operation != nullptr ? super.do_operation(pane, operation, args) : -1;
    case kMenuItemSelectOp: {
        const int on = args->next_int();
        auto* accepted = static_cast<int*>(args->next_pointer());
        const int x = args->next_int();
        const int y = args->next_int();
        const int flag = args->next_int();
        return menu_pane::Selection(pane, on, accepted, x, y, flag);
    }
    case kMenuItemActivateOp:
        return menu_pane::Activate(pane, uint32_t(args->next_int()));
    case kMenuItemKeyOp: {
        const auto key = uint32_t(args->next_int());
        return menu_pane::Keypress(pane, key, static_cast<int*>(args->next_pointer()));
    }
    case kMenuPointerTrackOp: {
        const int x = args->next_int();
        const int y = args->next_int();
        auto* inside = static_cast<int*>(args->next_pointer());
        auto* over = static_cast<int*>(args->next_pointer());
        return menu_pane::PointerTrack(pane, x, y, inside, over, args->next_int());
    }
    case kMenuPopupOp:
        return menu_pane::DelayedPopup(pane, 0);
    case kMenuPopupActionOp:
        return menu_pane::DelayedPopup(pane, 1);
    case kMenuCloseOp:
        // Any failure code from Close becomes -1 for the sender.
        return menu_pane::Close(pane) == 0 ? 0 : -1;
    case kGetContentSizeOp:
        return ContentSize(pane, args, uiattr::k_Width, uiattr::k_Height);
    case kGetContentMinSizeOp:
        return ContentSize(pane, args, uiattr::k_MinWidth, uiattr::k_MinHeight);
    case kRedrawComponentOp:
        if (menu_pane::Parts* parts = menu_pane::PartsOf(pane); parts != nullptr && parts->outer != nullptr) {
            _ui_view_redraw(parts->outer);
        }
        return 0;
    case kSetComponentSizeOp:
    case kSetComponentMinSizeOp: {
        // The width is read by itself first; two reads inside the call could be evaluated in
        // either order and swap width and height.
        const int width = args->next_int();
        return menu_pane::SetComponentSize(pane, width, args->next_int());
    }
    case kSetComponentPosOp:
    case kSetComponentAnchorPosOp: {
        const DBHandle parent = ParentOf(pane);
        // A pane whose parent is neither itself nor a cascade button is placed by the inherited
        // operation. A popup, with no parent, itself or a cascade button as parent, is positioned
        // here.
        if (parent != DB_NULL_HANDLE && parent != pane && menu_pane::ClassOf(parent) != UI_CLASS_CASCADE_BUTTON) {
            return super.do_operation != nullptr ? super.do_operation(pane, operation, args) : -1;
        }
        const int x = args->next_int();
        const int y = args->next_int();
        // The anchor form carries a third integer, which is read only for that operation. For the
        // plain form the fixed value 1 is used, and reading on would go past the arguments sent.
        return menu_pane::SetPosition(pane, x, y, operation == kSetComponentAnchorPosOp ? args->next_int() : 1);
    }
    case kSetComponentRectOp: {
        const auto* rect = static_cast<const ui_krn_rect*>(args->next_pointer());
        if (rect == nullptr) {
            return -1;
        }
        // Sent as the two operations, so that an embedded pane is placed as its container places it.
        int status = 0;
        // The position counts only if both coordinates are set, and the size only if both
        // dimensions are positive. A rectangle at 10, 20 with size 0 by 0 therefore moves the pane
        // and leaves its size alone, while one with neither part usable answers 0.
        if (rect->x != menu_pane::kUnplaced && rect->y != menu_pane::kUnplaced) {
            status = _ui_krn_do_operation_v(pane, kSetComponentPosOp, rect->x, rect->y);
        }
        if (rect->width > 0 && rect->height > 0) {
            status = _ui_krn_do_operation_v(pane, kSetComponentSizeOp, rect->width, rect->height);
        }
        return status;
    }
    case kPopupMenuAllowedOp:
        PutInt(args->next_pointer(), 0);
        return 0;
    case kIsApplAttrOp:
    case kIsResourceAttrOp: {
        // The attribute is read from a fork, so that args is still at its start if the inherited
        // operation has to answer. The fork's storage is ended once, after the last read from it
        // and before either return.
        va_list storage;
        ui_krn_args peek = args->fork(&storage);
        const int attribute = peek.next_int();
        int answer = -1;
        // Two attributes are answered here instead of by super. k_FocusFollowsPointer gets 0 for
        // both questions. kAllowMouseWheel gets 1 when asked as an application attribute and 0
        // when asked as a resource attribute. An answer of -1 means that the attribute is neither
        // of them.
        if (attribute == uiattr::k_FocusFollowsPointer) {
            answer = 0;
        } else if (attribute == uiattr::kAllowMouseWheel) {
            answer = operation == kIsApplAttrOp ? 1 : 0;
        }
        if (answer >= 0) {
            PutInt(peek.next_pointer(), answer);
        }
        va_end(storage);
        if (answer >= 0) {
            return 0;
        }
        return super.do_operation != nullptr ? super.do_operation(pane, operation, args) : -1;
    }
    case kMenuItemShowOp: {
        const auto item = DBHandle(uint32_t(args->next_word()));
        const std::vector<DBHandle> items = menu_pane::Items(pane);
        for (size_t i = 0; i < items.size(); ++i) {
            // The item is turned into its index, which ItemShow expects. There is something to
            // scroll only when the pane is realized and k_VertScroll is not negative. An item that
            // is not in the pane is no error and answers 0.
            if (items[i] == item) {
                return menu_pane::Realized(pane) && Int(pane, uiattr::k_VertScroll) >= 0
                           ? menu_pane::ItemShow(pane, int(i))
                           : 0;
            }
        }
        return 0;
    }
    case kMenuFindMnemonicOp: {
        const auto key = uint32_t(args->next_int());
        auto* found = static_cast<int*>(args->next_pointer());
        auto* container = static_cast<int*>(args->next_pointer());
        return menu_pane::FindKey(pane, key, found, container, static_cast<int*>(args->next_pointer()));
    }
    case kGetScreenRectOp:
        // An embedded pane leaves its screen rectangle to the inherited operation; a popup works
        // it out itself.
        if (menu_pane::Embedded(pane)) {
            return super.do_operation != nullptr ? super.do_operation(pane, operation, args) : -1;
        }
        return menu_pane::GetScreenRect(pane, static_cast<ui_krn_rect*>(args->next_pointer()));
    case kMenuSetLocationOp: {
        const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
        return menu_pane::SetLocation(pane, point, static_cast<const ui_krn_rect*>(args->next_pointer()));
    }
    case kReplayActionOp: {
        // The action number is peeked at through a fork, which can be ended at once because only
        // the integer is kept. Actions not known here then reach super with their arguments
        // unread.
        va_list storage;
        ui_krn_args peek = args->fork(&storage);
        const int action = peek.next_int();
        va_end(storage);
        switch (action) {
        case UI_CLOSE_ACTION:
            return 0;
        case UI_EXIT_ACTION:
            return menu_pane::CloseWithNotification(pane);
        case UI_OPEN_ACTION:
            // The open menu chain is dismissed before the pane is posted again, so the replayed
            // opening does not start with menus left over from an earlier step.
            _ui_krn_dismiss_menu_chain(pane, DB_NULL_HANDLE);
            return menu_pane::DelayedPopup(pane, 0);
        case UI_POPUP_OVER_ACTION: {
            ui_krn_args_peek over(*args);
            // Skips the action number, already read above, to get to the component name behind it.
            over.cursor.next_int();
            return ReplayPopupOver(pane, static_cast<const char*>(over.cursor.next_pointer()));
        }
        default:
            return super.do_operation != nullptr ? super.do_operation(pane, operation, args) : -1;
        }
    }
    default:
        return super.do_operation != nullptr ? super.do_operation(pane, operation, args) : -1;
    }
}

// The native focus of a posted pane: its window becomes the active one, its outer view takes the keys.
void NativeFocus(DBHandle pane) {
    const menu_pane::Parts* parts = menu_pane::PartsOf(pane);
    // An embedded pane lives in its container's window, so it must not activate one of its own. An
    // unrealized pane has no outer view to focus.
    if (menu_pane::Embedded(pane) || parts == nullptr || parts->outer == nullptr || parts->outer->window == nullptr) {
        return;
    }
    // A popup window is not made the active one by the window system: it takes the keyboard focus.
    _uint_window_activate(parts->outer->window);
    _uint_window_set_focus(parts->outer->window);
    _ui_view_set_focus(parts->outer);
}

bool FirstItemIsLayout(DBHandle pane) {
    const std::vector<DBHandle> items = menu_pane::Items(pane);
    return !items.empty() && menu_pane::ClassOf(items.front()) == UI_CLASS_LAYOUT;
}

// A pane led by a Layout takes the keys for the focus inside it, or for the Layout.
int SetFocusSlot(DBHandle pane) {
    // A pane that is not realized or does not start with a Layout answers 0 without touching the
    // focus.
    if (!menu_pane::Realized(pane) || !FirstItemIsLayout(pane)) {
        return 0;
    }
    NativeFocus(pane);
    // A focus already somewhere inside the pane is kept, so setting the focus again does not throw
    // the user back to the start. If it is outside, or on the pane itself, the leading Layout
    // receives it.
    const DBHandle focus = _ui_get_focus_component();
    return _ui_krn_set_focus(focus != DB_NULL_HANDLE && focus != pane && menu_pane::Contains(pane, focus)
                                 ? focus
                                 : menu_pane::Items(pane).front());
}

// A focus key from an item: the items in turn, backwards for Left and Up, until one takes the focus;
// only a pane that is its own popup ancestor wraps round.
int MoveFocusSlot(DBHandle pane, DBHandle from, int key) {
    if (key == 0) {
        return -1;
    }
    // A popup gallery that does not yet hold the focus takes the native focus first, so that its
    // window gets the keys before an item is asked.
    if (menu_pane::Realized(pane) && !menu_pane::Embedded(pane) && menu_pane::IsGallery(pane) &&
        !menu_pane::Contains(pane, _ui_get_focus_component())) {
        NativeFocus(pane);
    }
    const std::vector<DBHandle> items = menu_pane::Items(pane);
    const int count = int(items.size());
    int start = -1;
    for (int i = 0; i < count; ++i) {
        if (items[size_t(i)] == from) {
            start = i;
        }
    }
    // The search is relative to the item the key came from; if that item is not among the pane's
    // items there is no place to start.
    if (count == 0 || start < 0) {
        return -1;
    }
    // The key's kind is in bits 16 to 23: a key of 0x00060000 gives kind 6 and a step of -1, while
    // kind 5 gives a step of 1.
    const uint32_t kind = (uint32_t(key) >> 16) & 0xFF;
    const int step = kind == 4 || kind == 6 ? -1 : 1;
    const bool wraps = DBHandle(uint32_t(Int(pane, uiattr::k_PopupAncestor))) == pane;
    // With three items and a forward key from index 2, i becomes 3, wraps to 0, and items 0 and 1
    // are asked before i meets the start again and the answer is -1. Without wrapping the search
    // ends at 3. The test against the start comes after the wrap, which also ends the loop for a
    // pane with a single item.
    for (int i = start + step;; i += step) {
        if (i < 0 || i >= count) {
            if (!wraps) {
                return -1;
            }
            i = i < 0 ? count - 1 : 0;
        }
        if (i == start) {
            return -1;
        }
        // Each item is asked to take the focus itself; an item asked with a start refuses.
        if (_ui_krn_call_move_focus(items[size_t(i)], DB_NULL_HANDLE, key) == 0) {
            return 0;
        }
    }
}

int UnmanageSlot(DBHandle pane) {
    return menu_pane::Unmanage(pane);
}

int ChildChangedSlot(DBHandle pane, DBHandle child) {
    return menu_pane::ChildChanged(pane, child);
}

int ChildResizedSlot(DBHandle pane, DBHandle child) {
    return menu_pane::ChildResized(pane, child);
}

int ChildMinResizedSlot(DBHandle pane, DBHandle child) {
    return menu_pane::ChildMinResized(pane, child);
}

} // namespace

// The class is declared and its trail actions added before the method tables are changed, so a
// failure returns -1 with the tables still as the caller passed them. Slots not assigned here keep
// their inherited method.
int _ui_menu_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                         ui_inst_methods* methods) {
    static const char* const kName = "_ui_menu_get_methods";
    if (_ui_krn_declare_class(class_key, kMenuPaneAttrNames, kMenuPaneDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // This copy has to be made before the slots below are overwritten. Taken later, super.destroy
    // would be Destroy itself, and the call at its end would recurse without end.
    super = *methods;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->do_operation = DoOperation;
    methods->unmanage = UnmanageSlot;
    methods->destroy = Destroy;
    methods->resize = ResizeSlot;
    methods->accelerator = menu_pane::AcceleratorSlot;
    methods->set_focus = SetFocusSlot;
    methods->move_focus = MoveFocusSlot;
    methods->get_size = GetSize;
    methods->mousewheel = MouseWheel;
    methods->get_nursery = GetNursery;
    methods->child_changed = ChildChangedSlot;
    methods->child_resized = ChildResizedSlot;
    methods->child_min_resized = ChildMinResizedSlot;
    methods->unrealize = UnrealizeSlot;
    methods->draw_background = menu_pane::DrawBackground;
    methods->draw_foreground = menu_pane::DrawForeground;
    return 0;
}
