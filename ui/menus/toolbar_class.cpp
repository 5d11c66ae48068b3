// The ToolBar class: its table, application attributes, operations and trail actions; the chevron
// and its menu, the fly-out form, validation and the change handler, inquiry, the item operations,
// the entered item and its activation, focus movement and trail replay.
#include "ui/menus/menu_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/menus/component_copy.h"
#include "ui/menus/detail/toolbar.h"
#include "ui/kernel/shared_keyclass.h"

#include <cstring>
#include <iterator>
#include <string>

namespace toolbar {

using namespace uiattr;

namespace {

// Operation codes shared with the kernel and the other widget classes: DoOperation receives them,
// and this code sends some on to items, the chevron, the parent and the device. The numbers must
// therefore agree with what those senders and receivers use; they are not free to be renumbered
// here.
enum : int {
    kGetComponentSizeOp = 2003,
    kGetCompScreenPosOp = 2005,
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kMenuPointerTrackOp = 2023,
    kMenuPopupOp = 2024,
    kMenuCloseOp = 2025,
    kAddComponentOp = 2053,
    kInsertComponentOp = 2054,
    kDeleteComponentOp = 2085,
    kMoveComponentOp = 2086,
    kCopyComponentOp = 2087,
    kDropTargetOp = 2122,
    kItemAtPointOp = 2151,
    kToolbarSelectionOp = 2152,
    kActivateItemOp = 2153,
    kGetComponentPosOp = 2155,
    kReplayActionOp = 2182,
    kOwnerQueryOp = 2192,
    kMenuFindMnemonicOp = 2196,
    kItemModifyOp = 2201,
    kUpdateComponentsOp = 2206,
    kVAddWithNodeOp = 2240,
    kVInsertWithNodeOp = 2241,
    kGetNominalSizeOp = 2274,
    kPopupSubstituteOp = 2278,
    kItemDoOperationOp = 2287,
    kGetComponentRectOp = 2296,
    kSashOrientationOp = 2340,
    kGetCompScreenRectOp = 2348,
};

// Passed unchanged to _ui_krn_move_component as the side of the reference component. AddOrInsert
// uses -1, which is neither value, to mean a plain add that leaves the new item where creation put
// it.
enum Where : int { kBefore = 0, kAfter = 1 };
// Compared with bits 16 to 23 of the key word in MoveFocus. These two kinds walk the items
// backward; other kinds walk forward.
constexpr int kLeftArrowKey = 4;
constexpr int kUpArrowKey = 6;
constexpr int32_t kTransparent = 255;
constexpr int32_t kWindowBackground = 20;
constexpr int kBubbleEnter = 1;
constexpr int kBubbleLeave = 2;
constexpr int kBubbleHide = 4;

// The first two names are also part of the interface: callers of the item operations address the
// chevron and its menu by these exact strings, so renaming one breaks them as well as the creation
// code.
const char* const kChevronMenuName = ".ToolBarMenu";
const char* const kChevronName = ".ToolBarCascade";
const char* const kMenuToolBarName = ".ToolBarMenuToolbar";
const char* const kFlyOutMenuName = ".ToolBarFlyOutMenu";
const char* const kFlyOutCascadeName = ".ToolBarFlyOutCascade";

// Names for the attributes this class adds itself. The UI_ATTR_NONE entry ends the table, so new
// attributes go before it.
const ui_class_attr_name kAttrNames[] = {
    {k_ToolBarCascaded, "_ToolBarCascaded"},
    {k_ToolBarDrawShadow, "_ToolBarDrawShadow"},
    {k_ToolBarBackgroundColor, "_ToolBarBackgroundColor"},
    {k_ToolBarWidth, "_ToolBarWidth"},
    {k_ToolBarHeight, "_ToolBarHeight"},
    {UI_ATTR_NONE, nullptr},
};

// Starting values of a new bar. The two background attributes start out equal, and InitInstance
// copies the public one into the private one before working out the effective colour. Sizes start
// at -1, which GetNursery treats as not yet laid out, and k_MenuSelection and k_FirstObscuredChild
// use -1 for none. The table ends at UI_ATTR_NONE.
const ui_attr_default kDefaults[] = {
    {kHelpText, ui_default_empty_wide},
    {kVisible, 1},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kStyleAware, 0},
    {kStylePart, ui_default_empty_text},
    {kModalOverride, 0},
    {k_UserData, 0},
    {kValidDragSite, 0},
    {kValidDropSite, 1},
    {kValidDropTypes, 0},
    {kDragCursor, intptr_t("UI drag move cursor image")},
    {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {kForegroundColor, 21},
    {kBackgroundColor, kTransparent},
    {kOrientation, 0},
    {kResizeable, 0},
    {k_Redraw, 1},
    {kWrap, 1},
    {kFixedWidth, 0},
    {kFixedHeight, 0},
    {k_MaxWidth, -1},
    {k_MaxHeight, -1},
    {kLabel, ui_default_empty_wide},
    {kDecorated, 0},
    {kItemVisible, ui_default_empty_text},
    {k_LastEnteredItem, ui_default_empty_text},
    {kMapped, 0},
    {kCollapsable, 1},
    {kActivateCommand, 0},
    {k_ActivateCommandID, 0},
    {kMinVisibleItems, 0},
    {kRows, -1},
    {kColumns, -1},
    {k_FirstObscuredChild, -1},
    {kPopupType, 0},
    {kMouseInput, 1},
    {k_ToolBarCascaded, 0},
    {k_ToolBarDrawShadow, 0},
    {k_ToolBarBackgroundColor, kTransparent},
    {k_ToolBarWidth, 0},
    {k_ToolBarHeight, 0},
    {kAttachLeft, 1},
    {kAttachRight, 1},
    {kAttachTop, 1},
    {kAttachBottom, 1},
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_Width, -1},
    {k_Height, -1},
    {k_ClassParts, 0},
    {k_StyleID, 0},
    {k_StylePartID, -1},
    {k_ResizeHorz, 0},
    {k_InChildResize, 0},
    {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0},
    {k_LastEnteredItemId, ui_default_no_handle},
    {k_MenuSensitive, 1},
    {k_MenuSelection, -1},
    {UI_ATTR_NONE, 0},
};

// The attributes offered to applications: the leading entries of kDefaults in the same order, up
// to kMouseInput. What follows there, such as the private sizes, offsets and the last entered
// item's handle, is left out on purpose of this list.
const int32_t kApplicationAttrs[] = {
    kHelpText,
    kVisible,
    kCursor,
    kStyle,
    kStyleAware,
    kStylePart,
    kModalOverride,
    k_UserData,
    kValidDragSite,
    kValidDropSite,
    kValidDropTypes,
    kDragCursor,
    kIllegalDragCursor,
    kForegroundColor,
    kBackgroundColor,
    kOrientation,
    kResizeable,
    k_Redraw,
    kWrap,
    kFixedWidth,
    kFixedHeight,
    k_MaxWidth,
    k_MaxHeight,
    kLabel,
    kDecorated,
    kItemVisible,
    k_LastEnteredItem,
    kMapped,
    kCollapsable,
    kActivateCommand,
    k_ActivateCommandID,
    kMinVisibleItems,
    kRows,
    kColumns,
    k_FirstObscuredChild,
    kPopupType,
    kMouseInput,
};
// Adding or removing an application attribute stops the build until this count is changed too, so
// the list cannot grow unnoticed.
static_assert(std::size(kApplicationAttrs) == 37, "the application attributes of a tool bar");

// The operations announced for the class. DoOperation answers more than these, among them the
// with-node forms of add and insert and the menu navigation codes, which reach it without being
// listed.
const int32_t kOperations[] = {kAddComponentOp,  kInsertComponentOp, kCopyComponentOp,  kDeleteComponentOp,
                               kMoveComponentOp, kItemModifyOp,      kItemDoOperationOp};
const int32_t kCopyArgs[] = {k_CopyActions};
const int32_t kItemModifyArgs[] = {kHelpText, k_HelpTextMsgID};
const ui_arg_attr_decl kArgAttrs[] = {
    {kCopyComponentOp, kCopyArgs, int32_t(std::size(kCopyArgs))},
    {kItemModifyOp, kItemModifyArgs, int32_t(std::size(kItemModifyArgs))},
};
// The actions a trail line may name for a bar. ReplayAction has a case for each of them, so an
// action added here needs one there as well.
const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION, UI_EXIT_ACTION, UI_OPEN_ACTION, UI_CLOSE_ACTION};

// What the chevron, its menu and the fly-out menu read through the tool bar.
const int32_t kStyleShared[] = {kStyle, kStyleAware, k_StyleID};
// A longer list than the one above because the fly-out cascade stands in for the whole bar: it
// also reads the bar's label, help text and colours instead of holding its own.
const int32_t kFlyOutCascadeShared[] = {kHelpText, kStyle,           k_StyleID,       kStyleAware,
                                        kLabel,    kForegroundColor, kBackgroundColor};
// One keyclass slot for each kind of sub component, shared by the bars of the process. MakeSub
// hands the slot to the kernel, which is why these are file-level variables and not locals.
uint16_t menu_keyclass = UI_NO_KEYCLASS;
uint16_t chevron_keyclass = UI_NO_KEYCLASS;
uint16_t flyout_menu_keyclass = UI_NO_KEYCLASS;
uint16_t flyout_cascade_keyclass = UI_NO_KEYCLASS;

// The methods as they stood before _ui_toolbar_get_methods put this class's own in their place. A
// slot may be null, so callers test it before calling through it.
ui_inst_methods super{};

const char* Name(DBHandle bar, int attribute) {
    return _ui_attr_name_text(bar, attribute);
}

const char* Text(DBHandle key, int attribute) {
    return static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute));
}

bool Empty(const char* text) {
    return text == nullptr || *text == '\0';
}

// Reports the message and returns -1, so an error path can be written as a single return
// statement.
template <typename... Args> int Report(int level, const char* format, Args... args) {
    _ui_msg_error(level, format, args...);
    return -1;
}

// Attributes hold a handle as an integer that may have been sign-extended on the way. Narrowing to
// 32 bits restores it: a stored int of -2 widens to a negative intptr_t and comes back as
// 0xFFFFFFFE.
DBHandle Handle(intptr_t value) {
    return DBHandle(uint32_t(value));
}

// The stored handle can outlive its item, so it is checked before use, and a dead one reads as no
// item. Code here should go through this method and not read k_LastEnteredItemId directly.
DBHandle LastEntered(DBHandle bar) {
    const DBHandle item = Handle(Int(bar, k_LastEnteredItemId));
    return Live(item) ? item : DB_NULL_HANDLE;
}

const char* ComponentName(DBHandle item) {
    return db_key_name(item);
}

// A direct child of the parent by name, or null.
DBHandle ChildNamed(DBHandle parent, const char* name) {
    // An empty or null name matches nothing, which lets callers pass ItemVisible without testing
    // it first. The comparison is case-sensitive and the first match in child order wins.
    if (parent == DB_NULL_HANDLE || Empty(name)) {
        return DB_NULL_HANDLE;
    }
    for (const DBHandle item : Items(parent)) {
        if (std::strcmp(ComponentName(item), name) == 0) {
            return item;
        }
    }
    return DB_NULL_HANDLE;
}

// An item without the attribute counts as sensitive.
bool IsSensitive(DBHandle item) {
    return _ui_attr_int_or(item, kSensitive, 1) != 0;
}

DBHandle FirstShown(DBHandle bar) {
    for (const DBHandle item : Items(bar)) {
        if (Shown(item)) {
            return item;
        }
    }
    return DB_NULL_HANDLE;
}

// The text is copied first so that a caller may pass a pointer into the attribute store itself,
// even the current value of the attribute being replaced. The copy ends with this call, so the
// store has to keep its own. Like Set, this goes round Validate and PostModify, so the caller must
// lay out again when that is needed.
void SetText(DBHandle bar, int attribute, const char* text) {
    const std::string copy = text != nullptr ? text : "";
    _ui_attr_modify(bar, attribute, intptr_t(copy.c_str()), 0);
}

// The effective background: a transparent colour on a decorated bar whose style fills the frame part
// is the window background.
void ComputeBackground(DBHandle bar) {
    // Starts from k_ToolBarBackgroundColor, the colour that was asked for, and stores the result
    // in kBackgroundColor, so it can be run again after a change of style or decoration without
    // losing the request. With 255 asked for, a decorated bar with a frame part that is not flat
    // gets 20; once kDecorated is 0 the same call gives 255 again.
    int32_t colour = Int(bar, k_ToolBarBackgroundColor);
    const int style = StyleOf(bar);
    if (colour == kTransparent && Int(bar, kDecorated) != 0 &&
        _ui_style_has_part(style, FramePart(bar), 0) == 1 &&
        _ui_style_part_is_flat(style, FramePart(bar), 0) != 1) {
        colour = kWindowBackground;
    }
    Set(bar, kBackgroundColor, colour);
    Repaint(bar);
}

int ChevronFill(DBHandle bar, int action);

// The data pointer of these three callbacks is the bar's handle, packed in by MakeChevron. The
// action runs on the menu or the chevron, and ChevronFill checks that the bar is still live before
// it does anything.
int OnChevronMenuPopup(void* data, void*) {
    return ChevronFill(Handle(intptr_t(data)), UI_OPEN_ACTION);
}
int OnChevronClose(void* data, void*) {
    return ChevronFill(Handle(intptr_t(data)), UI_CLOSE_ACTION);
}
int OnChevronExit(void* data, void*) {
    return ChevronFill(Handle(intptr_t(data)), UI_EXIT_ACTION);
}

// Makes one of the bar's own parts in the given position, with a keyclass that reads the shared
// attributes through the bar. The pairs are attribute and value in turn and must end with a single
// 0. Creation does not run the class's init_instance, so it is called here when there is one.
// Returns null on failure, and a null from creation itself is not reported here.
DBHandle MakeSub(DBHandle bar, int position, const char* name, int class_id, uint16_t* kept,
                 const int32_t* shared, int shared_count, const std::vector<intptr_t>& pairs) {
    const uint16_t keyclass = _ui_krn_shared_keyclass(bar, class_id, name, shared, shared_count, kept);
    if (keyclass == UI_NO_KEYCLASS) {
        Report(UI_MSG_INTERNAL, "%s - failed to make the shared keyclass of: %s", "toolbar_init_instance",
               Path(bar));
        return DB_NULL_HANDLE;
    }
    const DBHandle sub = _ui_krn_create_sub_component(bar, name, class_id, keyclass, position, pairs.data());
    if (sub != DB_NULL_HANDLE) {
        if (const ui_creation_methods* creation = _ui_krn_get_creation_methods(sub);
            creation != nullptr && creation->init_instance != nullptr) {
            creation->init_instance(bar, sub, name);
        }
    }
    return sub;
}

// Makes what is missing and leaves what exists, so a second call does nothing. The menu must come
// first, because the chevron's k_ChildMenuID needs its handle. Returns -1 as soon as one of the
// two cannot be made.
int MakeChevron(DBHandle bar) {
    void* self = reinterpret_cast<void*>(uintptr_t(bar));
    DBHandle menu = Sub(bar, kChevronMenu);
    if (menu == DB_NULL_HANDLE) {
        menu = MakeSub(bar, kChevronMenu, kChevronMenuName, UI_CLASS_MENU_PANE, &menu_keyclass, kStyleShared,
                       int(std::size(kStyleShared)), {kPopupCBRegardless, 1, kCmdUpdateMode, 1, 0});
        if (menu == DB_NULL_HANDLE) {
            return -1;
        }
        // When the menu is about to pop up, this callback moves the obscured items into it.
        // Without it the menu would open without them.
        _ui_krn_class_add_action(menu, UI_POPUP_ACTION, reinterpret_cast<void*>(OnChevronMenuPopup), self,
                                 nullptr);
    }
    if (Sub(bar, kChevron) == DB_NULL_HANDLE) {
        // The arrow follows the orientation at the time the chevron is made; nothing here changes
        // it afterwards.
        const char* image = Vertical(bar) ? "UI ToolBar down image" : "UI ToolBar right image";
        // The chevron starts mapped but not visible. Giving the same image for the selected and
        // unselected state keeps the arrow unchanged while it is pressed.
        const DBHandle chevron =
            MakeSub(bar, kChevron, kChevronName, UI_CLASS_CASCADE_BUTTON, &chevron_keyclass, kStyleShared,
                    int(std::size(kStyleShared)),
                    {k_ChildMenuID, intptr_t(menu), kMapped, 1, kVisible, 0, kButtonStyle, 3,
                     kUnselected_image, intptr_t(image), kSelected_image, intptr_t(image), 0});
        if (chevron == DB_NULL_HANDLE) {
            return -1;
        }
        _ui_krn_class_add_action(chevron, UI_CLOSE_ACTION, reinterpret_cast<void*>(OnChevronClose), self,
                                 nullptr);
        _ui_krn_class_add_action(chevron, UI_EXIT_ACTION, reinterpret_cast<void*>(OnChevronExit), self,
                                 nullptr);
    }
    return 0;
}

// The container of obscured items: the chevron menu, or with PopupType its tool bar, made when missing.
DBHandle ChevronContainer(DBHandle bar, bool make) {
    // With PopupType 0 the items go straight into the menu. Otherwise they go into a tool bar
    // inside it, made here on first need if make is set; with make false a missing one is returned
    // as null.
    const DBHandle menu = Sub(bar, kChevronMenu);
    if (menu == DB_NULL_HANDLE) {
        Report(UI_MSG_INTERNAL, "%s: Failed to get chevron menu for '%s'", "toolbar_create_chevron_container",
               Path(bar));
        return DB_NULL_HANDLE;
    }
    if (Int(bar, kPopupType) == 0) {
        return menu;
    }
    DBHandle inner = Sub(menu, 0);
    if (inner == DB_NULL_HANDLE && make) {
        // Collapsable 0 gives the inner bar a chevron of its own when it is initialised, and
        // PopupType 1 makes that chevron use a tool bar as well. Items that do not fit the inner
        // bar can thus go on to a further one, which is the chain ChevronItems walks.
        const intptr_t pairs[] = {kCollapsable, 0, kPopupType, 1, k_StyleID, Int(bar, k_StyleID), 0};
        inner = _ui_krn_create_sub_component(menu, kMenuToolBarName, UI_CLASS_TOOL_BAR, -1, 0, pairs);
        if (inner != DB_NULL_HANDLE) {
            if (const ui_creation_methods* creation = _ui_krn_get_creation_methods(inner);
                creation != nullptr && creation->init_instance != nullptr) {
                creation->init_instance(menu, inner, kMenuToolBarName);
            }
        }
    }
    return inner;
}

// Serves the chevron's three callbacks. Close and Exit are passed on as the bar's own actions if
// the bar has them set. Open moves the items from k_FirstObscuredChild onward into the container
// and then runs the bar's Popup action. Returns 0 for a dead bar, and -1 if there is no container
// to move items to.
int ChevronFill(DBHandle bar, int action) {
    if (!Live(bar)) {
        return 0;
    }
    if (action == UI_CLOSE_ACTION || action == UI_EXIT_ACTION) {
        if (_ui_krn_action_is_set(bar, action) == 1) {
            _ui_krn_push_action_simple(bar, action);
        }
        return 0;
    }
    const int first = Int(bar, k_FirstObscuredChild);
    if (first >= 0) {
        const std::vector<DBHandle> items = Items(bar);
        DBHandle container = DB_NULL_HANDLE;
        // Runs from the last item down to the first obscured one. With items a b c d and first 2,
        // it takes d, then c, and stops. On a second call the bar holds only a and b, so 2 > 2
        // fails at once and nothing is moved twice.
        for (size_t i = items.size(); i-- > size_t(first);) {
            const DBHandle item = items[i];
            if (_ui_krn_is_virtual(item) == 1) {
                continue;
            }
            // Has to come before the reparent, while the item still belongs to the bar its
            // mnemonics were registered under.
            RemoveMnemonics(item);
            // The container is looked up at the first item that really moves, so a bar whose
            // obscured children are all virtual does not get an inner tool bar made for nothing.
            if (container == DB_NULL_HANDLE) {
                container = ChevronContainer(bar, true);
                if (container == DB_NULL_HANDLE) {
                    return -1;
                }
            }
            // A realized item cannot simply be hung under a container that has no native parts
            // yet, so it gives up its own first.
            if (!Realized(container) && _ui_krn_is_realized(item) == 1) {
                _ui_krn_unrealize(item);
            }
            _ui_krn_reparent(item, container);
            // Each item is put in front of those moved earlier, which undoes the backward walk: d
            // goes in, then c before d, and the menu reads c d as the bar did.
            if (db_num_subkeys(container) > 1) {
                _ui_krn_move_component(db_subkey_by_index(container, 0), kBefore, item);
            }
        }
    }
    // Runs after the items have moved, so an application's Popup callback finds the menu filled.
    // Open is pushed only when such an action is set.
    if (_ui_krn_action_is_set(bar, UI_POPUP_ACTION) == 1) {
        _ui_krn_call_action(bar, UI_POPUP_ACTION);
        _ui_krn_push_action_simple(bar, UI_OPEN_ACTION);
    }
    return 0;
}

// Called by _ui_genclass_modify before a value is stored; a result of -1 refuses it. Internal
// writes through Set and SetText do not pass here, which is how the sash operation can change the
// orientation of a managed bar.
int Validate(DBHandle bar, int attribute, intptr_t value, int) {
    switch (attribute) {
    case kOrientation:
    case kAttachLeft:
    case kAttachRight:
    case kAttachTop:
    case kAttachBottom:
        if (Managed(bar)) {
            return Report(UI_MSG_APPLICATION, "ToolBar: %s: Cannot modify %s after managing", Path(bar),
                          Name(bar, attribute));
        }
        return 0;
    // The shown item must be a child of the bar at this moment and not of a private class. An
    // empty name is refused too, so an application cannot clear the selection once it has been
    // made.
    case kItemVisible: {
        const auto* name = reinterpret_cast<const char*>(value);
        if (Empty(name)) {
            return Report(UI_MSG_APPLICATION, "ToolBar: %s: Must specify a selection", Path(bar));
        }
        const DBHandle child = ChildNamed(bar, name);
        if (child == DB_NULL_HANDLE) {
            return Report(UI_MSG_APPLICATION, "ToolBar: %s has no child named %s", Path(bar), name);
        }
        if (_ui_krn_is_private_class(child) == 1) {
            return Report(UI_MSG_APPLICATION, "ToolBar: %s: Child %s must not be a Shadow", Path(bar), name);
        }
        return 0;
    }
    default:
        return 0;
    }
}

// What follows from a value that has been stored. Other attributes need nothing more and return 0;
// for the layout attributes the result of the layout is handed back to Modify's caller.
int PostModify(DBHandle bar, int attribute) {
    switch (attribute) {
    case kVisible:
    case kMapped:
        // Does nothing while k_Redraw is off or the bar is not managed. Turning k_Redraw on comes
        // through its own case below, which lays the whole bar out again.
        if (Int(bar, k_Redraw) != 0 && Managed(bar)) {
            _ui_attr_visibility_changed(bar, attribute);
        }
        return 0;
    case kRows:
    case kColumns:
        return Managed(bar) ? ChildResized(bar, DB_NULL_HANDLE) : 0;
    // The item under the pointer may have changed with the layout, so a help bubble still up for
    // the bar is hidden after it.
    case kItemVisible: {
        const int result = Relayout(bar);
        _ui_help_bubble_event(uint32_t(bar), kBubbleHide);
        return result;
    }
    case k_Redraw:
        return Relayout(bar);
    case kBackgroundColor:
        // The new value must be saved as the requested colour before ComputeBackground, which
        // overwrites kBackgroundColor with the effective one.
        Set(bar, k_ToolBarBackgroundColor, Int(bar, kBackgroundColor));
        ComputeBackground(bar);
        return 0;
    case kStyle:
    case kStyleAware:
    case kStylePart:
        // The style ids must be brought up to date first: ComputeBackground asks the style about
        // the frame part by those ids.
        _ui_style_comp_update(bar);
        _ui_style_comp_update_part(bar);
        ComputeBackground(bar);
        return 0;
    case kDecorated:
        ComputeBackground(bar);
        return 0;
    case kMinVisibleItems:
        return ChildMinResized(bar, DB_NULL_HANDLE);
    default:
        return 0;
    }
}

int NativeModify(DBHandle bar, int attribute) {
    return AttributeChanged(bar, attribute);
}

// The change handler runs before the native parts hear of the change.
int Modify(DBHandle bar, int attribute, intptr_t value, int count) {
    // A refused or failed change returns here, with neither the handler nor the native parts told.
    // Otherwise the caller gets the handler's result; what NativeModify returns is not passed on,
    // and it runs only for a realized bar.
    if (_ui_genclass_modify(bar, attribute, value, count, Validate, nullptr, nullptr, nullptr) != 0) {
        return -1;
    }
    const int result = PostModify(bar, attribute);
    if (Realized(bar)) {
        NativeModify(bar, attribute);
    }
    return result;
}

// Items that have moved away still count as the bar's. The bar has either the fly-out menu, whose
// items are then added, or at most the chevron's, so both are not read together. The bar's own
// items come first.
std::vector<DBHandle> AllItems(DBHandle bar) {
    std::vector<DBHandle> all = Items(bar);
    const DBHandle flyout = Sub(bar, kFlyOutMenu);
    const std::vector<DBHandle> more = flyout != DB_NULL_HANDLE ? Items(flyout) : ChevronItems(bar);
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

int Inquire(DBHandle bar, int attribute, void* value, int* count) {
    static const char* const kName = "toolbar_inquire";
    switch (attribute) {
    // Answers with the colour that was asked for, not the effective one. A bar set to transparent
    // that is drawn with the window background still reads back 255 and not 20.
    case kBackgroundColor:
        *static_cast<int32_t*>(value) = Int(bar, k_ToolBarBackgroundColor);
        return 0;
    // The count argument is required. With a null value only the count is given, so a caller can
    // ask for the number alone. Otherwise it receives an array from getmem holding a copy of each
    // name; nothing here keeps a pointer to them, so releasing them falls to the caller. A bar
    // without items gives a count of 0 and a null array.
    case k_ChildNames: {
        if (count == nullptr) {
            return Report(UI_MSG_APPLICATION,
                          "NULL count argument found inquiring attribute: %s, for component: %s",
                          Name(bar, attribute), Path(bar));
        }
        const std::vector<DBHandle> items = AllItems(bar);
        *count = int(items.size());
        if (value == nullptr) {
            return 0;
        }
        char** names =
            items.empty() ? nullptr : static_cast<char**>(getmem(int32_t(sizeof(char*) * items.size())));
        for (size_t i = 0; names != nullptr && i < items.size(); ++i) {
            names[i] = _ui_attr_copy_text(ComponentName(items[i]));
        }
        *static_cast<char***>(value) = names;
        return 0;
    }
    case k_LastEnteredItem:
        if (value == nullptr) {
            return Report(UI_MSG_APPLICATION,
                          "%s - NULL argument found inquiring attribute: %s, for compoenent: %s", kName,
                          Name(bar, attribute), Path(bar));
        }
        break;
    default:
        break;
    }
    if (_ui_genclass_inquire(bar, attribute, value, count) != 0) {
        return Report(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                      Name(bar, attribute), Path(bar));
    }
    return 0;
}

// Makes the item, applies its attributes, moves it if a side was given and then lets the bar take
// it in. A where of -1 means no move, and existing is not read in that case. The attributes are
// read from the rest of the argument list, so the caller must already have taken everything before
// them.
int InsertComponent(DBHandle bar, const char* name, const char* class_name, int where, const char* existing,
                    DBHandle node, ui_krn_args* list) {
    static const char* const kName = "toolbar_vinsert_component";
    std::string remembered;
    // ItemVisible may name an item that does not exist, for instance after the last shown one was
    // deleted. The new item then takes that place, but only if it turns out to be shown, which is
    // known further down.
    if (const char* visible = Text(bar, kItemVisible);
        !Empty(visible) && ChildNamed(bar, visible) == DB_NULL_HANDLE) {
        remembered = name;
    }
    const std::vector<intptr_t> pairs = ui_krn_attr_list_words(list);
    const int class_id = _ui_krn_class_id_by_name(uintptr_t(class_name));
    DBHandle item = DB_NULL_HANDLE;
    // The class must be known and allowed as a child of a tool bar. Otherwise the item stays null
    // and the shared failure report below is used.
    if (class_id >= 0 && _ui_krn_class_accepts_child(UI_CLASS_TOOL_BAR, class_id) == 1) {
        item = node != DB_NULL_HANDLE ? _ui_krn_create_new_instance(bar, name, class_id, node)
                                      : _ui_krn_create_component(bar, name, uintptr_t(class_name), 0);
    }
    // A list without attributes still holds its closing 0, hence the test for more than one word.
    // If an attribute is refused the half-made item is destroyed, so none is left in the bar.
    if (item != DB_NULL_HANDLE && pairs.size() > 1 && _ui_krn_res_vmodify(item, pairs.data()) != 0) {
        _ui_krn_destroy_sub_tree(item);
        item = DB_NULL_HANDLE;
    }
    if (item == DB_NULL_HANDLE) {
        return Report(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", kName,
                      class_name, Path(bar), name);
    }
    if (where == kBefore || where == kAfter) {
        const DBHandle reference = ChildNamed(bar, existing);
        if (reference == DB_NULL_HANDLE || _ui_krn_move_component(reference, where, item) != 0) {
            return Report(UI_MSG_INTERNAL, "%s - failed to move the new %s instance %s %s %s", kName,
                          class_name, name, where == kAfter ? "after" : "before", existing);
        }
    }
    // A managed bar needs the native side of the item at once, and a new sensitive item can make a
    // fly-out button usable. Before that the item is created later together with the bar, and only
    // its commands are resolved.
    if (Managed(bar) && _ui_krn_is_realized(item) != 1) {
        _ui_krn_create_instance(item);
        ComputeMenuSensitive(bar);
    } else if (_ui_krn_is_virtual(item) != 1) {
        // The names the attribute list gave its command attributes.
        _ui_krn_resolve_commands(item);
    }
    if (Shown(item)) {
        if (!remembered.empty()) {
            SetText(bar, kItemVisible, remembered.c_str());
        }
        // An item without k_Redraw counts as 1. With 0 the bar is not laid out now, so several
        // items can be added and laid out together later.
        int redraw = 1;
        if (!_ui_attr_read_int(item, k_Redraw, &redraw) || redraw != 0) {
            return ChildResized(bar, item);
        }
    } else if (Int(bar, k_Redraw) != 0 && Managed(bar)) {
        _ui_krn_manage(item);
    }
    return 0;
}

// The arguments have to be taken in the order they were passed: side and existing name for an
// insert, then name and class, then the node for the with-node forms. The attribute list comes
// after them and is read by InsertComponent. The checks therefore wait until these have been read.
int AddOrInsert(DBHandle bar, int operation, ui_krn_args* args) {
    const bool insert = operation == kInsertComponentOp || operation == kVInsertWithNodeOp;
    const bool with_node = operation == kVAddWithNodeOp || operation == kVInsertWithNodeOp;
    const char* who = insert ? "ToolBar InsertComponent" : "ToolBar AddComponent";
    int where = -1;
    const char* existing = nullptr;
    if (insert) {
        where = args->next_int();
        existing = static_cast<const char*>(args->next_pointer());
    }
    const auto* name = static_cast<const char*>(args->next_pointer());
    const auto* class_name = static_cast<const char*>(args->next_pointer());
    const DBHandle node = with_node ? Handle(args->next_word()) : DB_NULL_HANDLE;
    if (insert && where != kBefore && where != kAfter) {
        return Report(UI_MSG_APPLICATION,
                      "%s: New component must be inserted before (%s) or after (%s) an existing component",
                      who, "UI_BEFORE", "UI_AFTER");
    }
    if (insert && existing == nullptr) {
        return Report(UI_MSG_APPLICATION, "%s: Existing component name is NULL", who);
    }
    if (name == nullptr) {
        return Report(UI_MSG_APPLICATION, "%s: New component name is NULL", who);
    }
    if (class_name == nullptr || (with_node && node == DB_NULL_HANDLE)) {
        return Report(UI_MSG_APPLICATION, "%s: New component class is NULL", who);
    }
    return InsertComponent(bar, name, class_name, where, existing, node, args);
}

// Looks in the bar first and then in the chevron menu and the fly-out menu, because an obscured or
// cascaded item is no longer a child of the bar. The parent is tracked along with the item, since
// the kernel deletes by both.
int DeleteComponent(DBHandle bar, const char* name) {
    if (name == nullptr) {
        return Report(UI_MSG_APPLICATION, "ToolBar DeleteComponent: Component name is NULL");
    }
    DBHandle item = ChildNamed(bar, name);
    DBHandle parent = bar;
    for (const int position : {int(kChevronMenu), int(kFlyOutMenu)}) {
        if (item == DB_NULL_HANDLE && Sub(bar, position) != DB_NULL_HANDLE) {
            parent = Sub(bar, position);
            item = ChildNamed(parent, name);
        }
    }
    if (item == DB_NULL_HANDLE) {
        return Report(UI_MSG_APPLICATION, "ToolBar DeleteComponent: Could not find component named <%s>",
                      name);
    }
    // Copied because the name is still needed after the deletion, and the caller's pointer may
    // belong to the component that goes away.
    const std::string kept = name;
    // Cleared before the deletion, so that neither the handle nor the name of the last entered
    // item refers to something that is gone.
    if (LastEntered(bar) == item) {
        Set(bar, k_LastEnteredItemId, intptr_t(DB_NULL_HANDLE));
        SetText(bar, k_LastEnteredItem, "");
    }
    // Read now because the item cannot be asked afterwards. Removing a hidden item changes nothing
    // on screen, so it saves a layout.
    const bool was_shown = Shown(item);
    if (_ui_krn_delete_component_handle(parent, item) != 0) {
        return Report(UI_MSG_INTERNAL, "%s - failed to delete component instance of %s under %s",
                      "toolbar_do_operation", kept.c_str(), Path(bar));
    }
    // The next shown item takes over. If there is none the old name stays, and InsertComponent
    // uses that: after deleting pen, the only item, ItemVisible still says pen, has no such child,
    // and adding brush makes brush the shown one.
    if (const char* visible = Text(bar, kItemVisible); visible != nullptr && kept == visible) {
        if (const DBHandle next = FirstShown(bar); next != DB_NULL_HANDLE) {
            SetText(bar, kItemVisible, ComponentName(next));
        }
    }
    if (was_shown) {
        Relayout(bar);
    }
    ComputeMenuSensitive(bar);
    return 0;
}

// Takes the name, the side and the reference name, in that order. Both items must be children of
// the bar itself; one that is in the chevron or fly-out menu is reported as not found. The order
// in the bar changes first, then the layout follows from it.
int MoveComponent(DBHandle bar, ui_krn_args* args) {
    const auto* name = static_cast<const char*>(args->next_pointer());
    const int where = args->next_int();
    const auto* reference_name = static_cast<const char*>(args->next_pointer());
    if (name == nullptr) {
        return Report(UI_MSG_APPLICATION, "ToolBar MoveComponent: Component name is NULL");
    }
    const DBHandle item = ChildNamed(bar, name);
    if (item == DB_NULL_HANDLE) {
        return Report(UI_MSG_APPLICATION, "ToolBar MoveComponent: Could not find component named <%s>", name);
    }
    if (where != kBefore && where != kAfter) {
        return Report(
            UI_MSG_APPLICATION,
            "ToolBar MoveComponent: Component must be moved before (%s) or after (%s) an existing component",
            "UI_BEFORE", "UI_AFTER");
    }
    if (reference_name == nullptr) {
        return Report(UI_MSG_APPLICATION, "ToolBar MoveComponent: Reference component name is NULL");
    }
    const DBHandle reference = ChildNamed(bar, reference_name);
    if (reference == DB_NULL_HANDLE) {
        return Report(UI_MSG_APPLICATION, "ToolBar MoveComponent: Could not find component named <%s>",
                      reference_name);
    }
    if (_ui_krn_move_component(reference, where, item) != 0) {
        return Report(UI_MSG_INTERNAL, "%s - failed to move %s %s %s", "toolbar_do_operation", name,
                      where == kAfter ? "after" : "before", reference_name);
    }
    return Relayout(bar);
}

// The copy itself is made by the code shared with the other menu classes; this method reads the
// arguments in their passed order and then takes the copy in as InsertComponent does with a new
// item: create it if the bar is managed, then lay out for a shown item or just manage a hidden
// one.
int CopyComponent(DBHandle bar, ui_krn_args* args) {
    ui_menus_copy_request request{};
    request.device_name = static_cast<const char*>(args->next_pointer());
    request.source_name = static_cast<const char*>(args->next_pointer());
    request.where = args->next_int();
    request.neighbour = static_cast<const char*>(args->next_pointer());
    request.name = static_cast<const char*>(args->next_pointer());
    const ui_menus_copy_texts texts{"ToolBar CopyComponent", "%s: Invalid source component class",
                                    "%s: %s is not an allowed component class"};
    DBHandle copy = DB_NULL_HANDLE;
    if (ui_menus_copy_component(bar, UI_CLASS_TOOL_BAR, request, texts, "toolbar_do_operation", &copy) != 0) {
        return -1;
    }
    if (Managed(bar)) {
        if (_ui_krn_is_realized(copy) != 1) {
            _ui_krn_create_instance(copy);
        }
        ComputeMenuSensitive(bar);
    }
    if (Shown(copy)) {
        return ChildResized(bar, copy);
    }
    if (Int(bar, k_Redraw) != 0 && Managed(bar)) {
        _ui_krn_manage(copy);
    }
    return 0;
}

// Reaches only the chevron, by its name, and accepts just the two help text attributes declared in
// kItemModifyArgs. The list of attribute and value ends at an id of 0. A bar without a chevron
// answers as it does for a wrong name.
int ItemModify(DBHandle bar, ui_krn_args* args) {
    const auto* name = static_cast<const char*>(args->next_pointer());
    if (Empty(name)) {
        return Report(UI_MSG_APPLICATION, "Toolbar ItemModify: Item name is NULL for %s", Path(bar));
    }
    const DBHandle chevron = Sub(bar, kChevron);
    if (std::strcmp(name, kChevronName) != 0 || chevron == DB_NULL_HANDLE) {
        return Report(UI_MSG_APPLICATION, "Toolbar ItemModify: Invalid item name for %s", Path(bar));
    }
    // Checked whole before the chevron hears of any of it.
    std::vector<std::pair<int, intptr_t>> pairs;
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        if (id != kHelpText && id != k_HelpTextMsgID) {
            return Report(UI_MSG_APPLICATION, "Toolbar ItemModify: Invalid operation for %s", Path(bar));
        }
        pairs.emplace_back(id, args->next_word());
    }
    for (const auto& [id, value] : pairs) {
        if (_ui_krn_class_modify(chevron, id, value, 0) != 0) {
            return -1;
        }
    }
    return 0;
}

int ChevronFillOpen(DBHandle bar) {
    return ChevronFill(bar, UI_OPEN_ACTION);
}

// Lets a caller run a few operations on the chevron or its menu by name. The arguments left after
// the name and the operation are handed on untouched, so the target reads them as if it had been
// called directly.
int ItemDoOperation(DBHandle bar, ui_krn_args* args) {
    const auto* name = static_cast<const char*>(args->next_pointer());
    if (Empty(name)) {
        return Report(UI_MSG_APPLICATION, "Toolbar ItemDoOperation: Item name is NULL for %s", Path(bar));
    }
    DBHandle item = DB_NULL_HANDLE;
    if (std::strcmp(name, kChevronName) == 0) {
        item = Sub(bar, kChevron);
    } else if (std::strcmp(name, kChevronMenuName) == 0) {
        item = Sub(bar, kChevronMenu);
    }
    if (item == DB_NULL_HANDLE) {
        return Report(UI_MSG_APPLICATION, "Toolbar ItemDoOperation: Invalid item name for %s", Path(bar));
    }
    const int operation = args->next_int();
    switch (operation) {
    case kGetComponentSizeOp:
    case kGetCompScreenPosOp:
    case kGetComponentPosOp:
    case kGetComponentRectOp:
    case kGetCompScreenRectOp:
        return _ui_krn_do_operation_args(item, operation, args);
    // Popping up and closing go to the chevron even when the menu was named, since the chevron is
    // the button that posts the menu.
    case kMenuPopupOp:
    case kMenuCloseOp:
        return Sub(bar, kChevron) != DB_NULL_HANDLE
                   ? _ui_krn_do_operation_args(Sub(bar, kChevron), operation, args)
                   : -1;
    // The obscured items are moved into the menu first, so that the update reaches them there and
    // not just the items of an earlier popup.
    case kUpdateComponentsOp:
        ChevronFillOpen(bar);
        return Sub(bar, kChevronMenu) != DB_NULL_HANDLE
                   ? _ui_krn_do_operation_args(Sub(bar, kChevronMenu), operation, args)
                   : -1;
    default:
        return Report(UI_MSG_APPLICATION, "Toolbar ItemDoOperation: Invalid operation for %s", Path(bar));
    }
}

// The item under a point of the bar, with the point inside it.
DBHandle ItemAtPoint(DBHandle bar, int x, int y, int* inner_x, int* inner_y) {
    // The right and bottom edges are outside: an item at x 10 with width 20 is hit from 10 to 29,
    // giving inner positions 0 to 19. The inner point is written only on a hit.
    if (x < 0 || y < 0 || x >= Int(bar, k_Width) || y >= Int(bar, k_Height)) {
        return DB_NULL_HANDLE;
    }
    // Sub components are included, so the chevron can be found as well as the items. When two
    // overlap, the first in the list wins.
    for (const DBHandle item : KernelChildren(bar, true)) {
        const int ix = Int(item, k_X);
        const int iy = Int(item, k_Y);
        if (_ui_attr_int_or(item, kVisible, 1) != 0 && x >= ix && y >= iy && x < ix + Int(item, k_Width) &&
            y < iy + Int(item, k_Height)) {
            *inner_x = x - ix;
            *inner_y = y - iy;
            return item;
        }
    }
    return DB_NULL_HANDLE;
}

// Moves the pointer's place from one item to another, and the old item hears that it is left
// before the new one hears that it is entered. Staying on the same item sends nothing. An
// insensitive item gets only help bubble events, so it can explain itself without looking
// selected. A null or dead item means the pointer is on none.
DBHandle EnterItem(DBHandle bar, DBHandle item, int x, int y) {
    if (!Live(item)) {
        item = DB_NULL_HANDLE;
    }
    const DBHandle previous = LastEntered(bar);
    if (item != previous) {
        if (previous != DB_NULL_HANDLE) {
            if (IsSensitive(previous)) {
                _ui_krn_do_operation_v(previous, kToolbarSelectionOp, 0, 0, 0);
            } else {
                _ui_help_bubble_event(uint32_t(previous), kBubbleLeave);
            }
        }
        if (item != DB_NULL_HANDLE) {
            if (IsSensitive(item)) {
                _ui_krn_do_operation_v(item, kToolbarSelectionOp, 1, x, y);
            } else {
                _ui_help_bubble_event(uint32_t(item), kBubbleEnter);
            }
        }
        Set(bar, k_LastEnteredItemId, intptr_t(item));
    }
    return item;
}

// The name is stored before the bar's Activate action runs, because the action's callbacks,
// PostCallback and the trail read it. The item's own activation comes after the bar's. The handle
// is cleared in every case, so a second activation does nothing until an item is entered again.
int ActivateItem(DBHandle bar) {
    const DBHandle item = LastEntered(bar);
    int result = 0;
    if (item != DB_NULL_HANDLE && IsSensitive(item)) {
        SetText(bar, k_LastEnteredItem, ComponentName(item));
        _ui_krn_callback(bar, UI_ACTIVATE_ACTION);
        result = _ui_krn_do_operation_v(item, kActivateItemOp);
    }
    Set(bar, k_LastEnteredItemId, intptr_t(DB_NULL_HANDLE));
    return result;
}

// Applies when the bar is inside a menu and has its fly-out cascade; otherwise the superclass
// handles the operation. The cascade does the work, and the bar then copies the menu's selection
// into its own last entered item.
int MenuNavigation(DBHandle bar, int operation, ui_krn_args* args) {
    const DBHandle cascade = Sub(bar, kFlyOutCascade);
    if (_ui_krn_in_menu(bar, nullptr) != 1 || cascade == DB_NULL_HANDLE) {
        return super.do_operation != nullptr ? super.do_operation(bar, operation, args) : -1;
    }
    const int result = _ui_krn_do_operation_args(cascade, operation, args);
    if (result != 0) {
        return result;
    }
    // These two leave the last entered item as it was, so the copying below is skipped.
    if (operation == kMenuCloseOp || operation == kMenuFindMnemonicOp) {
        return 0;
    }
    // Stays null after an activation, or when the menu is closed or has no selection, which clears
    // the bar's last entered item. The bounds check covers the -1 of no selection and an index
    // left over from a longer list.
    DBHandle entered = DB_NULL_HANDLE;
    if (operation != kMenuItemActivateOp) {
        const DBHandle menu = Sub(bar, kFlyOutMenu);
        if (menu != DB_NULL_HANDLE && Managed(menu)) {
            const std::vector<DBHandle> items = Items(menu);
            const int selection = Int(menu, k_MenuSelection);
            if (selection >= 0 && selection < int(items.size())) {
                entered = items[size_t(selection)];
            }
        }
    }
    if (entered != bar) {
        Set(bar, k_LastEnteredItemId, intptr_t(entered));
    }
    return 0;
}

// Returns -2 for an action it does not know, which DoOperation takes as a request to ask the
// superclass; -1 is a real failure, here a bar without a chevron. An Activate line needs nothing
// from the bar and succeeds.
int ReplayAction(DBHandle bar, int action) {
    const DBHandle chevron = Sub(bar, kChevron);
    switch (action) {
    case UI_ACTIVATE_ACTION:
        return 0;
    case UI_CLOSE_ACTION:
    case UI_EXIT_ACTION:
        return chevron != DB_NULL_HANDLE ? _ui_krn_do_operation_v(chevron, kReplayActionOp, action) : -1;
    // Opening is something the user does by pressing the chevron, so the bar's Open is replayed as
    // the chevron's Select. The menu then posts in the usual way and fills itself.
    case UI_OPEN_ACTION:
        return chevron != DB_NULL_HANDLE ? _ui_krn_do_operation_v(chevron, kReplayActionOp, UI_SELECT_ACTION)
                                         : -1;
    default:
        return -2;
    }
}

int DoOperation(DBHandle bar, int operation, ui_krn_args* args) {
    switch (operation) {
    case kAddComponentOp:
    case kInsertComponentOp:
    case kVAddWithNodeOp:
    case kVInsertWithNodeOp:
        return AddOrInsert(bar, operation, args);
    case kDeleteComponentOp:
        return DeleteComponent(bar, static_cast<const char*>(args->next_pointer()));
    case kMoveComponentOp:
        return MoveComponent(bar, args);
    case kCopyComponentOp:
        return CopyComponent(bar, args);
    case kItemModifyOp:
        return ItemModify(bar, args);
    case kItemDoOperationOp:
        return ItemDoOperation(bar, args);
    // Either address may be null if the caller wants just one of the two sizes. With both null the
    // mistake is reported, yet the operation still returns 0.
    case kGetNominalSizeOp: {
        auto* width = static_cast<int32_t*>(args->next_pointer());
        auto* height = static_cast<int32_t*>(args->next_pointer());
        if (width == nullptr && height == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "GetNominalComponentSize, Arguments are NULL for %s", Path(bar));
            return 0;
        }
        ui_krn_size size{};
        ui_krn_size minimum{};
        GetSize(bar, &size, &minimum);
        if (width != nullptr) {
            *width = size.width;
        }
        if (height != nullptr) {
            *height = size.height;
        }
        return 0;
    }
    case kSashOrientationOp: {
        const int flag = args->next_int();
        // The flag is the opposite of the attribute: a flag other than 0 gives orientation 0, a
        // horizontal bar, and 0 gives a vertical one.
        Set(bar, kOrientation, flag != 0 ? 0 : 1);
        // The old sizes belong to the other orientation, so they go back to -1 and are worked out
        // afresh.
        for (const int attribute : {k_Width, k_Height, k_InitWidth, k_InitHeight}) {
            Set(bar, attribute, -1);
        }
        // Must follow the change of orientation, because the frame part, and with it the margins,
        // is chosen by it.
        const toolbar_layout::Margins m = MarginsOf(bar);
        Set(bar, k_ToolBarDrawShadow, m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0 ? 1 : 0);
        if (Int(bar, kValidDragSite) != 0) {
            int32_t grip[2] = {0, 0};
            _ui_style_get_part_size(StyleOf(bar), GripPart(bar), grip);
            if (Vertical(bar)) {
                // The grip gets 2 extra pixels only where no margin already keeps it off the
                // items: a grip of 6 gives 8 with a margin of 0, and 6 with a margin of 3. The
                // other side is set to 0, as the grip has moved away from it.
                Set(bar, k_TopDecorDim, grip[1] + (m.top > 0 ? 0 : 2));
                Set(bar, k_LeftDecorDim, 0);
            } else {
                Set(bar, k_LeftDecorDim, grip[0] + (m.left > 0 ? 0 : 2));
                Set(bar, k_TopDecorDim, 0);
            }
        }
        return 0;
    }
    case kReplayActionOp: {
        const int action = args->next_int();
        const int result = ReplayAction(bar, action);
        if (result != -2) {
            return result;
        }
        return super.do_operation != nullptr ? super.do_operation(bar, operation, args) : -1;
    }
    // Closes the chevron's menu chain, if the chevron is showing, so that an open menu does not
    // stay up over the bar during a drop.
    case kDropTargetOp: {
        const DBHandle chevron = Sub(bar, kChevron);
        if (chevron != DB_NULL_HANDLE && Int(chevron, kVisible) != 0) {
            _ui_krn_dismiss_menu_chain(chevron, Sub(bar, kChevronMenu));
        }
        return 0;
    }
    // More than a question: the item found also becomes the entered one, so the previous item is
    // told it was left. The found address may be null.
    case kItemAtPointOp: {
        const int x = args->next_int();
        const int y = args->next_int();
        auto* found = static_cast<int*>(args->next_pointer());
        int ix = 0;
        int iy = 0;
        const DBHandle item = EnterItem(bar, ItemAtPoint(bar, x, y, &ix, &iy), ix, iy);
        if (found != nullptr) {
            *found = item != DB_NULL_HANDLE ? 1 : 0;
        }
        return 0;
    }
    case kToolbarSelectionOp: {
        const int flag = args->next_int();
        const int x = args->next_int();
        const int y = args->next_int();
        int ix = 0;
        int iy = 0;
        EnterItem(bar, flag != 0 ? ItemAtPoint(bar, x, y, &ix, &iy) : DB_NULL_HANDLE, ix, iy);
        return 0;
    }
    case kActivateItemOp:
        return ActivateItem(bar);
    case kOwnerQueryOp: {
        // Asked as the drag layer asks a parent: the component, then the address of the answer.
        args->next_word();
        void* out = args->next_pointer();
        // The query is passed up with the bar in place of the item that was asked about, so each
        // level answers for its own direct child. Without a parent the answer is -1.
        const DBHandle parent = _ui_krn_logical_parent(bar);
        return parent != DB_NULL_HANDLE ? _ui_krn_do_operation_v(parent, kOwnerQueryOp, intptr_t(bar), out)
                                        : -1;
    }
    // Lets the device name another bar to stand in for this one. If that bar is live, different
    // and has a child with the same name, the caller's key is switched to that child. In the other
    // cases the key stays as it was, and the result is 0 either way.
    case kPopupSubstituteOp: {
        auto* key = static_cast<DBHandle*>(args->next_pointer());
        if (key == nullptr || !Live(*key)) {
            return 0;
        }
        DBHandle substitute = bar;
        const DBHandle device = _ui_krn_get_device(bar);
        if (device != DB_NULL_HANDLE &&
            _ui_krn_do_operation_v(device, kPopupSubstituteOp, intptr_t(&substitute)) == 0 &&
            substitute != bar && Live(substitute)) {
            if (const DBHandle same = ChildNamed(substitute, ComponentName(*key)); same != DB_NULL_HANDLE) {
                *key = same;
            }
        }
        return 0;
    }
    case kMenuItemSelectOp:
    case kMenuItemActivateOp:
    case kMenuItemKeyOp:
    case kMenuPointerTrackOp:
    case kMenuCloseOp:
    case kMenuFindMnemonicOp:
        return MenuNavigation(bar, operation, args);
    default:
        return super.do_operation != nullptr ? super.do_operation(bar, operation, args) : -1;
    }
}

int PreCallback(DBHandle, int) {
    return 0;
}

// A bar under a FlyOutButton with AutoCopy shows the tool used last.
int PostCallback(DBHandle bar, int action, int) {
    // Applies only directly under the fly-out button, and only when both names are set and differ,
    // so picking the tool already shown causes no layout.
    if (action != UI_ACTIVATE_ACTION) {
        return 0;
    }
    const DBHandle parent = _ui_krn_logical_parent(bar);
    if (parent == DB_NULL_HANDLE || _ui_krn_get_class_id(parent) != UI_CLASS_FLYOUT_BUTTON ||
        _ui_attr_retrieve_int(parent, kAutoCopy) == 0) {
        return 0;
    }
    const char* entered = Text(bar, k_LastEnteredItem);
    const char* visible = Text(bar, kItemVisible);
    if (!Empty(entered) && !Empty(visible) && std::strcmp(entered, visible) != 0) {
        // Copied because the text belongs to the attribute store, which is about to change. Modify
        // is used here and not SetText, so that the name is validated and the bar laid out again.
        const std::string name = entered;
        Modify(bar, kItemVisible, intptr_t(name.c_str()), 0);
    }
    return 0;
}

// Offers the focus to the items after the given one, or before it for the left and up arrows,
// until one accepts. It does not wrap: past the end it returns -1 and the caller looks elsewhere.
int MoveFocus(DBHandle bar, DBHandle from, int key) {
    const int kind = (key >> 16) & 0xFF;
    const bool backward = kind == kLeftArrowKey || kind == kUpArrowKey;
    const std::vector<DBHandle> items = Items(bar);
    int position = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == from) {
            position = int(i);
        }
    }
    if (position < 0) {
        // An item that is not in the bar, or none at all, means entering from outside. With 5
        // items, going backward starts at 5 and tries 4 first; going forward starts at -1 and
        // tries 0 first.
        position = backward ? int(items.size()) : -1;
    }
    for (int i = position + (backward ? -1 : 1); i >= 0 && i < int(items.size()); i += backward ? -1 : 1) {
        if (_ui_krn_call_move_focus(items[size_t(i)], DB_NULL_HANDLE, key) == 0) {
            return 0;
        }
    }
    return -1;
}

int ChildChangedSlot(DBHandle bar, DBHandle item) {
    return ChildChanged(bar, item);
}

// The style ids come first, because the background depends on them. The chevron is made only with
// Collapsable 0. The colour asked for is saved before ComputeBackground replaces it with the
// effective one.
int InitInstance(DBHandle, DBHandle bar, const char*) {
    _ui_style_comp_update(bar);
    _ui_style_comp_update_part(bar);
    if (!Collapsable(bar) && MakeChevron(bar) != 0) {
        return -1;
    }
    Set(bar, k_ToolBarBackgroundColor, Int(bar, kBackgroundColor));
    ComputeBackground(bar);
    return 0;
}

// Loads the cursors, which Destroy gives back, and creates the chevron if the bar has one. It then
// stores the room the grip takes, at the left of a horizontal bar or the top of a vertical one, by
// the same rule as the sash operation: 2 pixels more without a margin, and 0 if the bar cannot be
// dragged. A shadow is drawn when some margin is not 0.
int CreateInstance(DBHandle bar) {
    PreloadCursors(bar);
    if (!Collapsable(bar) && Sub(bar, kChevron) != DB_NULL_HANDLE) {
        _ui_krn_create_instance(Sub(bar, kChevron));
    }
    const toolbar_layout::Margins m = MarginsOf(bar);
    int32_t grip[2] = {0, 0};
    if (Int(bar, kValidDragSite) != 0) {
        _ui_style_get_part_size(StyleOf(bar), GripPart(bar), grip);
    }
    if (!Vertical(bar)) {
        Set(bar, k_LeftDecorDim, Int(bar, kValidDragSite) != 0 ? grip[0] + (m.left > 0 ? 0 : 2) : 0);
    } else {
        Set(bar, k_TopDecorDim, Int(bar, kValidDragSite) != 0 ? grip[1] + (m.top > 0 ? 0 : 2) : 0);
    }
    Set(bar, k_ToolBarDrawShadow, m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0 ? 1 : 0);
    return 0;
}

// The cursor names are read from the bar's attributes, so this has to happen before the superclass
// tears the bar down. k_ClassParts is zeroed so that nothing later follows it to the destroyed
// parts.
int Destroy(DBHandle bar, intptr_t word) {
    DestroyParts(bar);
    Set(bar, k_ClassParts, 0);
    DropCursors(bar);
    return super.destroy != nullptr ? super.destroy(bar, word) : 0;
}

// Asking for the nursery creates the native parts if they do not exist yet. They are placed only
// when both sizes are above 0, since an unset size is -1. A null nursery is returned as -1.
int GetNursery(DBHandle bar, DBHandle, void** nursery) {
    if (!Realized(bar) && CreateParts(bar) == 0 && Int(bar, k_Width) > 0 && Int(bar, k_Height) > 0) {
        PlaceParts(bar, Int(bar, k_X), Int(bar, k_Y), Int(bar, k_Width), Int(bar, k_Height));
    }
    *nursery = Nursery(bar);
    return *nursery != nullptr ? 0 : -1;
}

int Reposition(DBHandle bar, int x, int y) {
    if (!Realized(bar)) {
        CreateParts(bar);
    }
    return PlaceParts(bar, x, y, Int(bar, k_Width), Int(bar, k_Height));
}

// Behind a child the bar draws itself, moved by the child's offset: the frame part over whatever the
// superclass draws when the frame leaves it showing.
int DrawBackgroundSlot(DBHandle bar, DBHandle child, const ui_krn_rect* area, void* target,
                       const ui_krn_point* offset, void* paint) {
    // There are three cases. Without a frame part the superclass alone draws. With a flat one the
    // superclass draws first and the frame goes over it. With one that is not flat the frame
    // covers everything, and the superclass is skipped.
    const int style = StyleOf(bar);
    const bool framed = Int(bar, kDecorated) != 0 && _ui_style_has_part(style, FramePart(bar), 0) == 1;
    if (!framed || _ui_style_part_is_flat(style, FramePart(bar), 0) == 1) {
        const int status =
            super.draw_background != nullptr ? super.draw_background(bar, child, area, target, offset, paint) : 0;
        if (!framed) {
            return status;
        }
    }
    if (paint == nullptr) {
        return -1;
    }
    // The frame is placed at its full size from the child's offset, so the piece seen behind the
    // child lines up with the rest of the bar. The clip limits drawing to the requested area, or
    // to the whole bar when none is given.
    const uiRect whole{offset != nullptr ? offset->x : 0, offset != nullptr ? offset->y : 0, Int(bar, k_Width),
                       Int(bar, k_Height)};
    const uiRect clip = area != nullptr ? uiRect{area->x, area->y, area->width, area->height} : whole;
    return _ui_style_draw_part(static_cast<uiGC*>(paint), style, FramePart(bar), 0, &whole, &clip,
                               static_cast<plat::win::Hrgn>(target));
}

// Items go before the bar's own parts, as their native parts live inside them.
int Unrealize(DBHandle bar) {
    for (const DBHandle item : Items(bar)) {
        _ui_krn_unrealize(item);
    }
    DestroyParts(bar);
    return 0;
}

} // namespace

int Int(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_int(bar, attribute);
}

// Writes the attribute directly, without Validate or PostModify. ComputeBackground depends on
// that: it is called from PostModify and sets kBackgroundColor itself, so going through Modify
// would never end.
void Set(DBHandle bar, int attribute, intptr_t value) {
    _ui_attr_modify(bar, attribute, value, 0);
}

const char* Path(DBHandle bar) {
    return _ui_msg_component_path(bar);
}

bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

bool Managed(DBHandle bar) {
    return _ui_krn_is_managed(bar) == 1;
}

bool Vertical(DBHandle bar) {
    return Int(bar, kOrientation) != 0;
}

bool Collapsable(DBHandle bar) {
    return Int(bar, kCollapsable) != 0;
}

DBHandle Sub(DBHandle bar, int position) {
    return _ui_krn_get_sub_component(bar, position);
}

// Loads the cursor images and counts this component as a user of each. DropCursors gives back the
// same three, so the two calls must be paired.
void PreloadCursors(DBHandle component) {
    const int search = _ui_krn_get_search_id(component);
    for (const int attribute : {kCursor, kDragCursor, kIllegalDragCursor}) {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
        if (name != nullptr && *name != '\0') {
            _ui_cursor_image_load(name, search);
            _ui_image_add_user(name);
        }
    }
}

void DropCursors(DBHandle component) {
    for (const int attribute : {kCursor, kDragCursor, kIllegalDragCursor}) {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
        if (name != nullptr && *name != '\0') {
            _ui_image_drop_user(name);
        }
    }
}

// Returns a copy and frees the kernel's array at once. Callers rely on the copy: several of them
// reparent or unrealize items while walking the list. A negative count gives an empty list.
std::vector<DBHandle> KernelChildren(DBHandle bar, bool with_sub_components) {
    DBHandle* children = nullptr;
    const int count = with_sub_components ? _ui_krn_build_complete_child_list(bar, 1, &children)
                                          : _ui_krn_build_child_list(bar, &children);
    std::vector<DBHandle> items(children, children + std::max(count, 0));
    if (children != nullptr) {
        freemem(children);
    }
    return items;
}

std::vector<DBHandle> Items(DBHandle bar) {
    return KernelChildren(bar, false);
}

// A private child is not counted as shown whatever its attribute says, and an item without
// kVisible is.
bool Shown(DBHandle item) {
    return _ui_krn_is_private_class(item) != 1 && _ui_attr_int_or(item, kVisible, 1) != 0;
}

bool HasItemVisible(DBHandle bar) {
    return !Empty(Text(bar, kItemVisible));
}

// Null when ItemVisible is empty, and also when it names something that is no longer or not yet a
// child. HasItemVisible tells the two apart.
DBHandle ItemVisibleChild(DBHandle bar) {
    return ChildNamed(bar, Text(bar, kItemVisible));
}

bool InFlyOut(DBHandle bar) {
    const DBHandle parent = _ui_krn_logical_parent(bar);
    return parent != DB_NULL_HANDLE && _ui_krn_get_class_id(parent) == UI_CLASS_FLYOUT_BUTTON &&
           _ui_krn_in_menu(bar, nullptr) == 1;
}

std::vector<DBHandle> ChevronItems(DBHandle bar) {
    std::vector<DBHandle> items;
    const DBHandle menu = Sub(bar, kChevronMenu);
    if (menu == DB_NULL_HANDLE) {
        return items;
    }
    // With PopupType 0 there is one level, the menu itself.
    if (Int(bar, kPopupType) == 0) {
        return Items(menu);
    }
    // Each tool bar of the chain holds the next one's container in its own chevron menu.
    DBHandle inner = Sub(menu, 0);
    // The depth limit ends the walk even if the bars were ever linked in a circle.
    for (int depth = 0; inner != DB_NULL_HANDLE && depth < 64; ++depth) {
        const std::vector<DBHandle> more = Items(inner);
        items.insert(items.end(), more.begin(), more.end());
        const DBHandle next_menu = Sub(inner, kChevronMenu);
        inner = next_menu != DB_NULL_HANDLE ? Sub(next_menu, 0) : DB_NULL_HANDLE;
    }
    return items;
}

// An unset or failed style id may be negative; it is used as style 0.
int StyleOf(DBHandle bar) {
    return std::max(0, Int(bar, k_StyleID));
}

// A part chosen through StylePart wins; with -1 the part follows the orientation.
int FramePart(DBHandle bar) {
    const int32_t part = Int(bar, k_StylePartID);
    return part != -1 ? part : (Vertical(bar) ? kToolBarVertPart : kToolBarHorzPart);
}

int GripPart(DBHandle bar) {
    return Vertical(bar) ? kToolBarVertButtonPart : kToolBarHorzButtonPart;
}

toolbar_layout::Margins MarginsOf(DBHandle bar) {
    toolbar_layout::Margins margins;
    int32_t m[4] = {0, 0, 0, 0};
    if (Int(bar, kDecorated) != 0 &&
        _ui_style_get_margins(StyleOf(bar), FramePart(bar), m) == 0) {
        margins = {m[0], m[1], m[2], m[3]};
    }
    return margins;
}

// Only a bar directly under a fly-out button keeps this value up to date; for others it returns 1
// and stores nothing. One sensitive item is enough for 1, and a bar without items gives 0.
int ComputeMenuSensitive(DBHandle bar) {
    const DBHandle parent = _ui_krn_logical_parent(bar);
    if (parent == DB_NULL_HANDLE || _ui_krn_get_class_id(parent) != UI_CLASS_FLYOUT_BUTTON) {
        return 1;
    }
    int value = 0;
    for (const DBHandle item : Items(bar)) {
        if (IsSensitive(item)) {
            value = 1;
            break;
        }
    }
    Set(bar, k_MenuSensitive, value);
    return value;
}

int ChildChanged(DBHandle bar, DBHandle item) {
    // The full computation stores its answer: the parent hears of a change against the value before.
    const int before = Int(bar, k_MenuSensitive);
    // A sensitive item settles the answer as 1 without looking at the others. If it is insensitive
    // or null, they are all checked. With the last sensitive item switched off, the value goes
    // from 1 to 0 and the parent is told; switching off one of two leaves it at 1 and nothing is
    // sent.
    int candidate = item != DB_NULL_HANDLE && IsSensitive(item) ? 1 : 0;
    if (candidate == 0) {
        candidate = ComputeMenuSensitive(bar);
    }
    if (candidate != before) {
        Set(bar, k_MenuSensitive, candidate);
        _ui_krn_child_changed(bar);
    }
    return 0;
}

namespace {

// The letters after a single ampersand, one for each label at most. A doubled ampersand is a
// literal one and is skipped, and one at the end of the text is ignored. So "Cu&t" gives T, and "A
// && &b" gives B. Only a to z are raised to upper case. Labels is used when it has entries, and
// Label otherwise.
std::vector<char16_t> MnemonicsOf(DBHandle item) {
    std::vector<char16_t> letters;
    const auto take = [&](const char16_t* label) {
        for (const char16_t* p = label; p != nullptr && *p != 0; ++p) {
            if (*p == u'&' && p[1] != 0) {
                if (p[1] != u'&') {
                    letters.push_back(p[1] >= u'a' && p[1] <= u'z' ? char16_t(p[1] - 32) : p[1]);
                    return;
                }
                ++p;
            }
        }
    };
    if (_ui_krn_has_attr(item, kLabels) == 1 && _ui_attr_count(item, kLabels) > 0) {
        const auto* const* labels = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(item, kLabels));
        for (int i = _ui_attr_count(item, kLabels); labels != nullptr && i-- > 0;) {
            take(labels[i]);
        }
    } else if (_ui_krn_has_attr(item, kLabel) == 1) {
        take(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(item, kLabel)));
    }
    return letters;
}

} // namespace

// The letters are worked out from the label each time and not remembered, so the label must not
// change between adding and removing, or the old letter stays registered.
void RemoveMnemonics(DBHandle item) {
    for (const char16_t letter : MnemonicsOf(item)) {
        _ui_krn_remove_mnemonic(item, letter);
    }
}

void RestoreMnemonics(DBHandle item) {
    for (const char16_t letter : MnemonicsOf(item)) {
        _ui_krn_add_mnemonic(item, letter);
    }
}

// Turns the bar into a single cascade button with its items in a menu, and gives the size of that
// button. The k_ToolBarCascaded flag makes the change happen once; later calls only read the size.
// Both sizes are zero if there is no cascade. LeaveFlyOutForm undoes it.
void EnterFlyOutForm(DBHandle bar, ui_krn_size* size, ui_krn_size* minimum) {
    if (Int(bar, k_ToolBarCascaded) == 0) {
        Set(bar, k_ToolBarCascaded, 1);
        DBHandle menu = Sub(bar, kFlyOutMenu);
        if (menu == DB_NULL_HANDLE) {
            menu = MakeSub(bar, kFlyOutMenu, kFlyOutMenuName, UI_CLASS_MENU_PANE, &flyout_menu_keyclass,
                           kStyleShared, int(std::size(kStyleShared)), {kCmdUpdateMode, 1, 0});
            if (menu != DB_NULL_HANDLE) {
                _ui_krn_create_instance(menu);
                // The items move when the menu is made, after it has been created, so they arrive
                // in a live parent. Virtual children stay with the bar. k_Resized is cleared
                // because a size given in the bar does not apply in the menu.
                for (const DBHandle item : Items(bar)) {
                    if (_ui_krn_is_virtual(item) != 1) {
                        _ui_krn_reparent(item, menu);
                        Set(item, k_Resized, 0);
                    }
                }
            }
        }
        // Made after the menu, whose handle it needs, and managed at once, as it is what the bar
        // now shows.
        if (menu != DB_NULL_HANDLE && Sub(bar, kFlyOutCascade) == DB_NULL_HANDLE) {
            const DBHandle cascade =
                MakeSub(bar, kFlyOutCascade, kFlyOutCascadeName, UI_CLASS_CASCADE_BUTTON,
                        &flyout_cascade_keyclass, kFlyOutCascadeShared, int(std::size(kFlyOutCascadeShared)),
                        {k_ChildMenuID, intptr_t(menu), kCmdUpdateMode, 1, 0});
            if (cascade != DB_NULL_HANDLE) {
                _ui_krn_create_instance(cascade);
                _ui_krn_manage(cascade);
            }
        }
    }
    const DBHandle cascade = Sub(bar, kFlyOutCascade);
    *size = cascade != DB_NULL_HANDLE ? ui_krn_size{Int(cascade, k_Width), Int(cascade, k_Height)}
                                      : ui_krn_size{};
    *minimum = cascade != DB_NULL_HANDLE ? ui_krn_size{Int(cascade, k_MinWidth), Int(cascade, k_MinHeight)}
                                         : ui_krn_size{};
}

namespace {

// Brings the items of a menu back into the bar. The menu is taken off the screen first, so that it
// is not showing while it is emptied.
void TakeBackFrom(DBHandle bar, DBHandle menu) {
    if (Managed(menu)) {
        _ui_krn_unmanage(menu);
    }
    // When the menu holds nothing but a tool bar, as with PopupType, the items are inside that bar
    // and are taken from there.
    DBHandle source = menu;
    if (const std::vector<DBHandle> items = Items(menu);
        items.size() == 1 && _ui_krn_get_class_id(items[0]) == UI_CLASS_TOOL_BAR) {
        source = items[0];
    }
    for (const DBHandle item : Items(source)) {
        if (_ui_krn_is_virtual(item) == 1) {
            continue;
        }
        // The item is first given its new parent, then loses the native parts made under the menu,
        // and is then managed again so that they are made under the bar.
        _ui_krn_reparent(item, bar);
        _ui_krn_unrealize(item);
        _ui_krn_manage_sub_tree(item);
        Set(item, k_Resized, 0);
    }
}

} // namespace

// Undoes the fly-out form if it is on. Otherwise it only fetches back items that a popup left in
// the chevron menu, and that menu and the chevron are kept for the next time.
void LeaveFlyOutForm(DBHandle bar) {
    if (Int(bar, k_ToolBarCascaded) != 0) {
        Set(bar, k_ToolBarCascaded, 0);
        // The cascade goes before the menu because it refers to it as its child menu.
        if (const DBHandle cascade = Sub(bar, kFlyOutCascade); cascade != DB_NULL_HANDLE) {
            _ui_krn_unmanage(cascade);
            _ui_krn_destroy_sub_tree(cascade);
        }
        if (const DBHandle menu = Sub(bar, kFlyOutMenu); menu != DB_NULL_HANDLE) {
            // The items must be out before the menu's tree is destroyed, or they would be
            // destroyed with it.
            TakeBackFrom(bar, menu);
            _ui_krn_destroy_sub_tree(menu);
        }
        return;
    }
    const DBHandle menu = Sub(bar, kChevronMenu);
    if (menu != DB_NULL_HANDLE && !ChevronItems(bar).empty()) {
        TakeBackFrom(bar, menu);
    }
}

} // namespace toolbar

// Registers the tables first and replaces the methods last, so a failure returns -1 with the
// methods still those of the superclass.
int _ui_toolbar_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                            ui_inst_methods* methods) {
    using namespace toolbar;
    static const char* const kName = "_ui_toolbar_get_methods";
    if (_ui_krn_add_class_table(class_key, kAttrNames, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
    // Static so that the array outlives this call. It makes a recorded Activate line carry the
    // name of the item that was activated, which ActivateItem stores before the action runs.
    static const int32_t kActivateAttrs[] = {uiattr::k_LastEnteredItem};
    _ui_trail_register_class_action_list(UI_CLASS_TOOL_BAR, UI_ACTIVATE_ACTION, 1, kActivateAttrs);
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // Must come before the assignments below. Copied later, super would hold this class's own
    // methods, and a call passed up by DoOperation would come straight back to it without end.
    super = *methods;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->do_operation = DoOperation;
    methods->pre_callback = PreCallback;
    methods->post_callback = PostCallback;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->move_focus = MoveFocus;
    methods->get_size = GetSize;
    methods->get_nursery = GetNursery;
    methods->reposition = Reposition;
    methods->child_changed = ChildChangedSlot;
    methods->child_resized = ChildResized;
    methods->child_min_resized = ChildMinResized;
    methods->allow_resize = AllowResize;
    methods->unrealize = Unrealize;
    methods->draw_background = DrawBackgroundSlot;
    methods->draw_foreground = DrawForeground;
    return 0;
}
