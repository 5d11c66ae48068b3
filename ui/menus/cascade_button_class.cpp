// The CascadeButton class's table: its own attributes and the defaults every CascadeButton starts from.
#include "ui/menus/menu_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/events/help_bubble.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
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
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/cascade_button.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/push_button.h"
#include "ui/menus/detail/toolbar.h"
#include "ui/native/drag_drop.h"
#include "ui/native/routing.h"
#include "ui/native/text/composite_label.h"

#include <cstdarg>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace cascade_button;

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// The row with UI_ATTR_NONE ends the table. _ui_krn_declare_class gets no count for it, so a new
// attribute must go above that row.
const ui_class_attr_name kCascadeButtonAttrNames[] = {
    {k_CascadeAnimated, "_CascadeAnimated"},
    {k_CascadeAllowReplay, "_CascadeAllowReplay"},
    {k_CascadeGalleryGrab, "_CascadeGalleryGrab"},
    {k_CascadeActivating, "_CascadeActivating"},
    {k_CascadeButtonPressed, "_CascadeButtonPressed"},
    {k_CascadeForceOpen, "_CascadeForceOpen"},
    {k_InCallback, "_InCallback"},
    {k_CascadeArrowSize, "_CascadeArrowSize"},
    {k_CascadeArrowPart, "_CascadeArrowPart"},
    {k_CascadeStatus, "_CascadeStatus"},
    {UI_ATTR_NONE, nullptr},
};

// Each value travels as an intptr_t. Numbers stand as they are, while texts and the Float font
// size go in as addresses, so what they point to must live as long as the class. The UI_ATTR_NONE
// row ends the table, which is handed over without a count.
const ui_attr_default kCascadeButtonDefaults[] = {
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::k_MenuSensitive, 1},
    {uiattr::kVisible, 1},
    {uiattr::k_Shown, 1},
    {uiattr::kCascadeSensitive, 2},
    {uiattr::kValidDropSite, 1},
    {uiattr::kDragCursor, intptr_t("UI drag move cursor image")},
    {uiattr::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {uiattr::kButtonStyle, 1},
    {uiattr::kAutoHighlight, 1},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::kForegroundColor, 36},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kButtonAlignment, 651},
    {uiattr::kTruncateLabel, 1},
    {uiattr::kOrientation, 1},
    {uiattr::kCascadeDirection, 5},
    {uiattr::kKeyboardInput, 1},
    {k_CascadeAnimated, 1},
    {uiattr::k_PopupMenuID, ui_default_no_handle},
    {uiattr::k_ChildMenuID, ui_default_no_handle},
    {uiattr::k_Font, 0},
    {uiattr::k_FocusItem, ui_default_no_handle},
    {uiattr::k_StylePartID, -1},
    {uiattr::k_ImageFG, -1},
    {uiattr::k_ImageBG, -1},
    {k_CascadeArrowSize, -1},
    {k_CascadeArrowPart, -1},
    {k_CascadeAllowReplay, 0},
    {k_CascadeGalleryGrab, 0},
    {k_CascadeActivating, 0},
    {k_CascadeButtonPressed, 0},
    {k_CascadeForceOpen, 0},
    {k_InCallback, 0},
    {k_CascadeStatus, 0},
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kStylePart, ui_default_empty_text},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kUnselected_image, ui_default_empty_text},
    {uiattr::kSelected_image, ui_default_empty_text},
    {uiattr::kAlignment, 0},
    {uiattr::kLabelAlignment, 0},
    {uiattr::kWrap, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kValidDragSite, 0},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kResizeable, 0},
    {uiattr::k_ChildMenu, ui_default_empty_text},
    {uiattr::kMapped, 0},
    {uiattr::k_BoldShadow, 0},
    {uiattr::kActivateCommand, ui_default_empty_text},
    {uiattr::k_ActivateCommandID, 0},
    {uiattr::kAllowActivate, 0},
    {uiattr::kAllowCheck, 0},
    {uiattr::kSet, 0},
    {uiattr::kUseStandardWidth, 0},
    {uiattr::kDefaultButtonAction, 0},
    {uiattr::kAllowMouseWheel, 0},
    {uiattr::kAutoOpen, 0},
    {uiattr::kMenuOpen, 0},
    {uiattr::kClickOpen, 0},
    {uiattr::k_KeyPressed, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kAcceleratorCode, 0},
    {uiattr::k_Closing, 0},
    {uiattr::kCascadeHelpText, ui_default_empty_wide},
    {uiattr::kDefaultHelpText, ui_default_empty_wide},
    {uiattr::kReplayDismissEvent, 0},
    {uiattr::kExtActivateCommand, ui_default_empty_text},
    {uiattr::k_ExtActivateCommandID, 0},
    {uiattr::k_TrailTagList, 0},
    {uiattr::kCascadeUpdateMode, 0},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_StyleStates, 0},
    {uiattr::k_Highlight, 0},
    {uiattr::k_LastKeyPressed, 0},
    {uiattr::k_DisplayFlags, 0},
    {uiattr::k_ValueChanged, 0},
    {UI_ATTR_NONE, 0},
};

// None of the attributes named in kCascadeButtonAttrNames appears here; they have defaults but
// stay the button's own state. Unlike the two tables above, this one has no end row and is passed
// with its size.
const int32_t kApplicationAttrs[] = {
    uiattr::kForegroundColor,  uiattr::kBackgroundColor,   uiattr::kWidthGroup,
    uiattr::kHeightGroup,      uiattr::kMouseInput,        uiattr::kSensitive,
    uiattr::kCascadeSensitive, uiattr::kStyle,             uiattr::kStyleAware,
    uiattr::kStylePart,        uiattr::kFontClass,         uiattr::kFontName,
    uiattr::kFontStyle,        uiattr::kFontSize,          uiattr::kVisible,
    uiattr::kLabel,            uiattr::kRichText,          uiattr::kBitmap,
    uiattr::kButtonStyle,      uiattr::kUnselected_image,  uiattr::kSelected_image,
    uiattr::kAlignment,        uiattr::kLabelAlignment,    uiattr::kWrap,
    uiattr::kModalOverride,    uiattr::kSymbolNames,       uiattr::kSymbolImages,
    uiattr::k_TokenStart,      uiattr::k_TokenEnd,         uiattr::k_UserData,
    uiattr::k_ImageFG,         uiattr::k_ImageBG,          uiattr::kCursor,
    uiattr::kValidDragSite,    uiattr::kValidDropSite,     uiattr::kValidDropTypes,
    uiattr::kDragCursor,       uiattr::kIllegalDragCursor, uiattr::kHelpText,
    uiattr::kOrientation,      uiattr::kCascadeDirection,  uiattr::kTruncateLabel,
    uiattr::kAutoHighlight,    uiattr::kButtonAlignment,   uiattr::kResizeable,
    uiattr::k_ChildMenu,       uiattr::kMapped,            uiattr::k_BoldShadow,
    uiattr::kActivateCommand,  uiattr::k_ActivateCommandID, uiattr::kAllowActivate,
    uiattr::kAllowCheck,       uiattr::kSet,               uiattr::kUseStandardWidth,
    uiattr::kDefaultButtonAction, uiattr::kAllowMouseWheel, uiattr::kAutoOpen,
    uiattr::kMenuOpen,         uiattr::kClickOpen,         uiattr::kKeyboardInput,
    uiattr::k_KeyPressed,      uiattr::kAccelerator,       uiattr::kAcceleratorCode,
    uiattr::k_Closing,         uiattr::kCascadeHelpText,   uiattr::kDefaultHelpText,
    uiattr::kReplayDismissEvent, uiattr::kExtActivateCommand, uiattr::k_ExtActivateCommandID,
    uiattr::k_TrailTagList,    uiattr::kCascadeUpdateMode,
};
// Adding or removing an attribute above stops the build until this count is changed too, so the
// list can't grow or shrink unnoticed.
static_assert(std::size(kApplicationAttrs) == 71, "the application attributes of a cascade button");

// DoOperation answers these numbers, except kMoveCursorOp, which ReplayAction sends to the button
// and which falls through to the inherited do_operation. Several are also sent from here to menus
// and menu items, so a number must mean the same to sender and receiver.
enum : int32_t {
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kMenuPointerTrackOp = 2023,
    kMenuPopupOp = 2024,
    kMenuCloseOp = 2025,
    kGetImageSizeOp = 2073,
    kGetStringSizeOp = 2074,
    kGetPopupScreenRectOp = 2088,
    kSetFontOp = 2121,
    kRepaintOp = 2125,
    kTakeFocusOnActionOp = 2137,
    kPopupMenuAllowedOp = 2172,
    kMenuItemShowOp = 2183,
    kMenuFindMnemonicOp = 2196,
    kIsResourceAttrOp = 2354,
    kGetDisplayTextOp = 2309,
    kReplayActionOp = 2182,
    kDropTargetOp = 2122,
    kMoveCursorOp = 2185,
};
// The operations declared with the class. DoOperation answers more than these six; the others are
// not listed when the class is declared.
const int32_t kOperations[] = {kMenuPopupOp,  kMenuCloseOp,    kGetPopupScreenRectOp,
                               kSetFontOp,    kGetImageSizeOp, kGetStringSizeOp};

const int32_t kTrailActions[] = {UI_KEY_ACTION,   UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION, UI_ACTIVATE_ACTION,
                                 UI_SELECT_ACTION, UI_CLOSE_ACTION,  UI_COLLAPSE_ACTION, UI_ENTER_ACTION,
                                 UI_EXIT_ACTION,  UI_LBUTTON_DBLCLK_ACTION};

// The sensitivity notification a MenuPane runs when its _MenuSensitive changes.
constexpr int kMenuSensitivityAction = 128;
// Written to kWidthGroup by CreateInstance. kTrailPause has the same value but goes to _ui_delay,
// so the two must stay separate constants.
constexpr int32_t kStandardWidthGroup = -32768;
// The pause between replayed steps.
constexpr int kTrailPause = -32768;
constexpr int32_t k3DText = 36;

// The inherited instance methods, copied in _ui_cascadebtn_get_methods before this class puts in
// its own. A slot may be null, so each call through it tests the pointer first and picks its own
// answer for an empty one.
ui_inst_methods super{};

// Any answer other than 1 counts as not managed.
bool Managed(DBHandle button) {
    return _ui_krn_is_managed(button) == 1;
}

// The letter is worked out afresh from the current kLabel and is not stored. Taking it off must
// therefore happen while the old label is still in place, and adding it after the new one is
// stored; Validate and PostModify split the work that way.
uint32_t Mnemonic(DBHandle button) {
    return push_button::Mnemonic(push_button::Text(button, uiattr::kLabel));
}

void RemoveMnemonic(DBHandle button) {
    if (const uint32_t letter = Mnemonic(button); letter != 0) {
        _ui_krn_remove_mnemonic(button, letter);
    }
}

void AddMnemonic(DBHandle button) {
    if (const uint32_t letter = Mnemonic(button); letter != 0) {
        _ui_krn_set_mnemonic(button, letter);
    }
}

// --- the two functions the button leaves on its menu

int MenuDestroyed(void* data, void* menu_word) {
    // The two words are the ones Watch registered: the button as data and the menu itself. Both
    // are handles carried in pointer-sized words, not addresses to follow.
    const auto button = DBHandle(uintptr_t(data));
    const auto menu = DBHandle(uintptr_t(menu_word));
    if (!Valid(button)) {
        return 0;
    }
    // The menu is unposted here only while it is up under this button. If its logical parent is
    // another component, its posting is left alone.
    if (_ui_krn_is_managed(menu) == 1 && _ui_krn_logical_parent(menu) == button) {
        Unpost(button, menu);
    }
    // Clearing the id keeps the button from holding the handle of a menu that no longer exists. An
    // id that already names a different menu is kept.
    if (DBHandle(uint32_t(Int(button, uiattr::k_ChildMenuID))) == menu) {
        Set(button, uiattr::k_ChildMenuID, intptr_t(DB_NULL_HANDLE));
    }
    return 0;
}

// Runs when the menu's k_MenuSensitive changes and brings the button's visible sensitivity into
// line. The button's own k_MenuSensitive is read but not written, so its own setting survives
// while the menu is insensitive and counts again when the menu comes back.
int MenuSensitivityChanged(void* data, void* menu_word) {
    const auto button = DBHandle(uintptr_t(data));
    const auto menu = DBHandle(uintptr_t(menu_word));
    if (!Valid(button) || Menu(button) != menu) {
        return 0;
    }
    // Both sides must agree. With menu 0 and button 1 the value is 0; when the menu returns to 1
    // the value is 1 again, unless the button's own k_MenuSensitive was set to 0 meanwhile.
    const int value = Int(menu, uiattr::k_MenuSensitive) != 0 && Int(button, uiattr::k_MenuSensitive) != 0 ? 1 : 0;
    // On a button that also activates, the menu's state touches kCascadeSensitive alone, so
    // kSensitive and with it the activating part keep their value. A button without activation has
    // one sensitivity, kSensitive.
    const int attribute = Int(button, uiattr::kAllowActivate) != 0 ? uiattr::kCascadeSensitive : uiattr::kSensitive;
    if (Int(button, attribute) != value) {
        Set(button, attribute, value);
        AttributeChanged(button, attribute);
    }
    return 0;
}

// Packs a handle into a callback word. Watch and Unwatch both build their words with it, so a
// removal names the same data as the registration.
void* Word(DBHandle handle) {
    return reinterpret_cast<void*>(uintptr_t(handle));
}

// Registers the button's two functions on its menu. A null or otherwise invalid menu is ignored,
// so callers may pass the result of a failed lookup.
void Watch(DBHandle button, DBHandle menu) {
    if (!Valid(menu)) {
        return;
    }
    _ui_krn_add_action(menu, UI_DESTROY_NOTIFY_ACTION, reinterpret_cast<void*>(MenuDestroyed), Word(button),
                       Word(menu));
    // The sensitivity follows the menu only for a button outside menus whose menu has
    // kCmdUpdateOnOpen at 0. The destroy notice above is needed in either case, since it clears
    // the stored menu id.
    if (Int(menu, uiattr::kCmdUpdateOnOpen) == 0 && !InMenu(button)) {
        _ui_krn_add_action(menu, kMenuSensitivityAction, reinterpret_cast<void*>(MenuSensitivityChanged),
                           Word(button), Word(menu));
    }
}

// Takes off both functions without repeating the conditions in Watch, because kCmdUpdateOnOpen or
// the button's place may have changed since the registration.
void Unwatch(DBHandle button, DBHandle menu) {
    if (!Valid(menu)) {
        return;
    }
    _ui_krn_class_remove_action(menu, UI_DESTROY_NOTIFY_ACTION, reinterpret_cast<void*>(MenuDestroyed),
                                Word(button), Word(menu));
    _ui_krn_class_remove_action(menu, kMenuSensitivityAction, reinterpret_cast<void*>(MenuSensitivityChanged),
                                Word(button), Word(menu));
}

// An empty or null name gives DB_NULL_HANDLE silently, while a name that leads nowhere also logs
// an error in the caller's name. Since the results look alike, CreateInstance tests the name
// itself before it counts a menu as missing.
DBHandle FindMenu(DBHandle button, const char* name, const char* caller) {
    if (name == nullptr || name[0] == 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle menu = _ui_krn_find_menu(button, name);
    if (menu == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to find menu pane '%s'", caller, name);
    }
    return menu;
}

// The pointer may be null as well as point to an empty text; callers have to allow for both.
const char* TextAttr(DBHandle button, int attribute) {
    return static_cast<const char*>(_ui_attr_retrieve_ptr(button, attribute));
}

// A menu the button let go of is put away unless it stands in a popup of its own.
void LetGo(DBHandle old_menu, DBHandle new_menu) {
    // Naming the same menu again changes nothing here, so a posted menu stays up when its name is
    // set to the value it already had.
    if (old_menu != new_menu && Valid(old_menu) && _ui_krn_is_managed(old_menu) == 1 &&
        _ui_krn_in_popup(old_menu) != 1) {
        _ui_krn_unmanage(old_menu);
    }
}

// --- class and creation slots

void RefuseCheckStyle(DBHandle button) {
    // The check style is replaced by the toggle style and reported, but it does not fail the
    // creation: both callers carry on with the corrected style.
    if (Int(button, uiattr::kButtonStyle) == kCheckStyle) {
        _ui_msg_error(UI_MSG_APPLICATION, "UI_CHECK_STYLE is not allowed for CascadeButton %s", db_key_name(button));
        Set(button, uiattr::kButtonStyle, kToggleStyle);
    }
}

int InitResource(DBHandle button, DBHandle) {
    if (InMenu(button)) {
        push_button::UseMenuLook(button, k3DText);
    }
    RefuseCheckStyle(button);
    const char16_t* help = push_button::Text(button, uiattr::kHelpText);
    // kDefaultHelpText keeps the button's own help text for kGetDisplayTextOp, which hands it out
    // for the main part. A missing text is stored as an empty one.
    _ui_attr_modify(button, uiattr::kDefaultHelpText, intptr_t(help != nullptr ? help : u""), 0);
    return 0;
}

int InitInstance(DBHandle, DBHandle button, const char*) {
    _ui_style_comp_update(button);
    _ui_comp_rescale_font(button);
    // k_MenuSensitive starts from the attribute that governs the menu. Without activation that is
    // kSensitive. With it, kCascadeSensitive counts only when it is 0 or 1; its default of 2
    // leaves k_MenuSensitive at its own default of 1.
    if (Int(button, uiattr::kAllowActivate) == 0) {
        Set(button, uiattr::k_MenuSensitive, Int(button, uiattr::kSensitive));
    } else if (const int32_t cascade = Int(button, uiattr::kCascadeSensitive); cascade == 0 || cascade == 1) {
        Set(button, uiattr::k_MenuSensitive, cascade);
    }
    // A code of 0 means no accelerator; Validate, PostModify and Destroy use the same test.
    if (const int32_t key = Int(button, uiattr::kAcceleratorCode); key != 0) {
        _ui_krn_set_accelerator(button, uint32_t(key));
    }
    AddMnemonic(button);
    return 0;
}

// The images the button draws, counted in while it lives: each goes with its last user.
void CountImageUsers(DBHandle button, bool in) {
    std::vector<const char*> names;
    // The names are read at the time of the call. Counting in and counting out share this one
    // walk, so an image attribute added here is covered in both directions.
    for (const int attribute : {int(uiattr::kUnselected_image), int(uiattr::kSelected_image), int(uiattr::kBitmap)}) {
        names.push_back(TextAttr(button, attribute));
    }
    // The symbol images are an array whose length comes from _ui_attr_count; a null array adds no
    // names.
    const auto* const* symbols = static_cast<const char* const*>(_ui_attr_retrieve_ptr(button, uiattr::kSymbolImages));
    for (int i = 0; symbols != nullptr && i < _ui_attr_count(button, uiattr::kSymbolImages); ++i) {
        names.push_back(symbols[i]);
    }
    for (const char* name : names) {
        if (name != nullptr && name[0] != '\0') {
            in ? (void)_ui_image_add_user(name) : (void)_ui_image_drop_user(name);
        }
    }
}

// Resolves the menu names to handles, loads cursors and images and settles the width group. A name
// that can't be found does not stop the work: it is remembered in missing and turned into -1 at
// the very end, after the rest has been set up.
int CreateInstance(DBHandle button) {
    static const char* const kName = "cascadebtn_create_instance";
    // The resource values may reach the key after init_resource.
    RefuseCheckStyle(button);
    const char16_t* help = push_button::Text(button, uiattr::kHelpText);
    _ui_attr_modify(button, uiattr::kDefaultHelpText, intptr_t(help != nullptr ? help : u""), 0);
    bool missing = false;
    const char* popup_name = TextAttr(button, uiattr::kPopupMenu);
    if (popup_name != nullptr && popup_name[0] != 0) {
        const DBHandle popup = FindMenu(button, popup_name, kName);
        missing = popup == DB_NULL_HANDLE;
        if (!missing) {
            Set(button, uiattr::k_PopupMenuID, intptr_t(popup));
        }
    }
    // The child menu is looked up by name only when Menu still gives none after the popup id was
    // stored above. A menu that is already known is not replaced.
    if (Menu(button) == DB_NULL_HANDLE) {
        const char* name = _ui_krn_cascade_menu_name(button);
        if (name != nullptr && name[0] != 0) {
            const DBHandle menu = FindMenu(button, name, kName);
            missing = missing || menu == DB_NULL_HANDLE;
            if (menu != DB_NULL_HANDLE) {
                Set(button, uiattr::k_ChildMenuID, intptr_t(menu));
            }
        }
    }
    // Asked again because the id may have just been set. The functions are registered once here,
    // whichever way the menu was found.
    if (const DBHandle menu = Menu(button); menu != DB_NULL_HANDLE) {
        Watch(button, menu);
    }
    toolbar::PreloadCursors(button);
    push_button::PreloadImages(button, {}, {uiattr::kUnselected_image, uiattr::kSelected_image, uiattr::kBitmap});
    CountImageUsers(button, true);
    // A width group set by the application wins, as the standard group is considered only while
    // kWidthGroup is 0.
    if (Int(button, uiattr::kWidthGroup) == 0) {
        const int32_t standard = Int(button, uiattr::kUseStandardWidth);
        const bool attached = Int(button, uiattr::kAttachLeft) != 0 || Int(button, uiattr::kAttachRight) != 0 ||
                              Int(button, uiattr::kAttachTop) != 0 || Int(button, uiattr::kAttachBottom) != 0;
        // The value 1 asks for the standard width outright. Any other nonzero value gives it only
        // to a toggle-style button outside menus with no attachment: with 2 and all four kAttach
        // values at 0 the group becomes -32768, but with kAttachLeft set it stays 0. The default
        // of 0 gives no group.
        if (standard == 1 ||
            (standard != 0 && Int(button, uiattr::kButtonStyle) == kToggleStyle && !attached && !InMenu(button))) {
            Set(button, uiattr::kWidthGroup, kStandardWidthGroup);
        }
    }
    return missing ? -1 : 0;
}

// --- modify

int ForceModify(DBHandle button, int attribute, intptr_t value, int) {
    const bool on = value != 0;
    if (attribute == uiattr::kVisible) {
        return (Int(button, uiattr::k_Shown) != 0) != on ? 1 : 0;
    }
    const bool activates = Int(button, uiattr::kAllowActivate) != 0;
    // Uses the same choice as PostModify: kSensitive speaks for the menu on a button without
    // activation, kCascadeSensitive on one with it. The other attribute of the pair gets 0.
    if ((attribute == uiattr::kSensitive && !activates) || (attribute == uiattr::kCascadeSensitive && activates)) {
        return (Int(button, uiattr::k_MenuSensitive) != 0) != on ? 1 : 0;
    }
    return 0;
}

// These attributes can be set only until the button is managed. A later font change comes in
// through kSetFontOp, which stores k_Font directly and does not pass through Validate.
bool FixedOnceManaged(int attribute) {
    return attribute == uiattr::kButtonStyle || attribute == uiattr::kFontName || attribute == uiattr::kFontStyle ||
           attribute == uiattr::kFontSize || attribute == uiattr::kFontClass;
}

// Refuses changes the button can't take and removes the keys tied to the old value. The refusals
// come first, so a refused change leaves the mnemonic and accelerator registered.
int Validate(DBHandle button, int attribute, intptr_t, int) {
    // kSet is a check state, so it needs a button that both activates and allows checking. With
    // either at 0 the change is refused with an error.
    if (attribute == uiattr::kSet &&
        (Int(button, uiattr::kAllowActivate) == 0 || Int(button, uiattr::kAllowCheck) == 0)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s for CascadeButton: %s",
                      _ui_attr_name_text(button, attribute), _ui_msg_component_path(button));
        return -1;
    }
    if (FixedOnceManaged(attribute) && Managed(button)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing CascadeButton: %s",
                      _ui_attr_name_text(button, attribute), _ui_msg_component_path(button));
        return -1;
    }
    // The old label is still stored at this point, so the letter found is the one in use.
    // PostModify adds the new letter for the same two attributes; the two lists must be kept alike
    // or a mnemonic is lost or left behind.
    if (attribute == uiattr::kLabel || attribute == uiattr::kButtonAlignment) {
        RemoveMnemonic(button);
    }
    if (attribute == uiattr::kAcceleratorCode) {
        // Reads the old code, as the new one is not stored yet. PostModify registers the new one.
        if (const int32_t key = Int(button, attribute); key != 0) {
            _ui_krn_remove_accelerator(button, uint32_t(key));
        }
    }
    return 0;
}

// The name that defines the child menu changes: the old menu loses the button's functions and,
// when it is to be another menu, its parent.
int PreModify(DBHandle button, int attribute, intptr_t value, int) {
    const char* child = TextAttr(button, uiattr::k_ChildMenu);
    // The popup menu's name stands in for the child menu's name only while k_ChildMenu is empty.
    // With a child name set, a change of kPopupMenu leaves the child menu as it is.
    const bool defines =
        attribute == uiattr::k_ChildMenu || (attribute == uiattr::kPopupMenu && (child == nullptr || child[0] == 0));
    if (!defines) {
        return 0;
    }
    const DBHandle old_menu = Menu(button);
    if (old_menu == DB_NULL_HANDLE) {
        return 0;
    }
    // Removed even when the new name leads to the same menu, because MenuNameChanged calls Watch
    // again and would otherwise register the functions twice.
    Unwatch(button, old_menu);
    const char* name = reinterpret_cast<const char*>(value);
    // A plain lookup that reports nothing; MenuNameChanged looks the name up again through
    // FindMenu, which logs a failure once.
    const DBHandle next = name != nullptr && name[0] != 0 ? _ui_krn_find_menu(button, name) : DB_NULL_HANDLE;
    // The parent is cleared only if it is this button. A menu shared with another button and now
    // under that one keeps its parent.
    if (next != old_menu && DBHandle(uint32_t(Int(old_menu, uiattr::k_Parent))) == button) {
        _ui_krn_class_modify(old_menu, uiattr::k_Parent, intptr_t(DB_NULL_HANDLE), 0);
    }
    return 0;
}

// Second half of a change of menu name, run once the name is stored. PreModify has already taken
// the functions off the old menu.
void MenuNameChanged(DBHandle button, int attribute) {
    // Must be read before the ids below are written, or the old menu could no longer be found and
    // put away.
    const DBHandle old_menu = Menu(button);
    const DBHandle menu = FindMenu(button, TextAttr(button, attribute), "cascadebtn_modify");
    if (attribute == uiattr::kPopupMenu) {
        Set(button, uiattr::k_PopupMenuID, intptr_t(menu));
        const char* child = TextAttr(button, uiattr::k_ChildMenu);
        // k_ChildMenu has its own name, so only the popup id changes. PreModify made the same test
        // and left the functions on the child menu, so they need no new registration.
        if (child != nullptr && child[0] != 0) {
            return;
        }
    }
    // An empty name or a failed lookup makes the new menu null: the old one is still put away, the
    // id becomes null, and Watch ignores it.
    LetGo(old_menu, menu);
    Set(button, uiattr::k_ChildMenuID, intptr_t(menu));
    Watch(button, menu);
}

// The preferred size is measured again; a Resizeable button takes it and tells its parent.
void RecomputeSize(DBHandle button) {
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    if (GetSize(button, &size, &minimum) != 0 || Int(button, uiattr::kResizeable) == 0) {
        return;
    }
    // An unchanged size ends here, so the parent isn't told of a change that did not happen.
    if (size.width == Int(button, uiattr::k_Width) && size.height == Int(button, uiattr::k_Height)) {
        return;
    }
    _ui_krn_set_size(button, size.width, size.height);
    // The initial and minimum sizes follow the new one. If a longer label takes a button from 80
    // by 24 to 95 by 24, the width, k_InitWidth and k_MinWidth all become 95 before the parent
    // hears of it.
    Set(button, uiattr::k_InitWidth, size.width);
    Set(button, uiattr::k_InitHeight, size.height);
    Set(button, uiattr::k_MinWidth, size.width);
    Set(button, uiattr::k_MinHeight, size.height);
    _ui_krn_child_changed(button);
}

// Runs after the new value is stored and brings what depends on it up to date: size, keys, menu,
// sensitivity and help. Attributes not named here need no further step.
int PostModify(DBHandle button, int attribute) {
    switch (attribute) {
    case uiattr::kBitmap:
    case uiattr::kSelected_image:
    case uiattr::kUnselected_image:
    case uiattr::kStyleAware:
    case uiattr::k_TokenStart:
    case uiattr::k_TokenEnd:
    case uiattr::kSymbolImages:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kLabelAlignment:
    case uiattr::kFontClass:
    case uiattr::kAllowActivate:
    case uiattr::kStyle:
    case uiattr::kStylePart:
        // An unmanaged button is not measured here; its size is asked for through GetSizeSlot.
        if (Managed(button)) {
            RecomputeSize(button);
        }
        break;
    case uiattr::kLabel:
    case uiattr::kButtonAlignment:
        // The mnemonic goes back on whether or not the button is managed, because Validate took it
        // off in both cases.
        AddMnemonic(button);
        if (Managed(button)) {
            RecomputeSize(button);
        }
        break;
    case uiattr::kVisible:
        Set(button, uiattr::k_Shown, Int(button, uiattr::kVisible));
        // A change of kVisible or kMapped is reported only while the other is 0. If the other is
        // nonzero it settles the matter alone: with kMapped at 1, turning kVisible off reports
        // nothing, and with kMapped at 0 it does.
        if (Int(button, uiattr::kMapped) == 0 && Managed(button)) {
            _ui_attr_visibility_changed(button, attribute);
        }
        break;
    case uiattr::kMapped:
        if (Int(button, uiattr::kVisible) == 0 && Managed(button)) {
            _ui_attr_visibility_changed(button, attribute);
        }
        break;
    case uiattr::kSensitive:
        // With activation allowed, kSensitive covers the activating part alone and k_MenuSensitive
        // is left to the kCascadeSensitive case. Setting kSensitive to 0 there does not make the
        // menu insensitive.
        if (Int(button, uiattr::kAllowActivate) == 0) {
            _ui_krn_class_modify(button, uiattr::k_MenuSensitive, intptr_t(Int(button, uiattr::kSensitive)), 0);
        }
        break;
    case uiattr::kCascadeSensitive:
        if (Int(button, uiattr::kAllowActivate) != 0) {
            _ui_krn_class_modify(button, uiattr::k_MenuSensitive, intptr_t(Int(button, uiattr::kCascadeSensitive)),
                                 0);
        }
        break;
    case uiattr::kHelpText: {
        const char16_t* help = push_button::Text(button, uiattr::kHelpText);
        _ui_attr_modify(button, uiattr::kDefaultHelpText, intptr_t(help != nullptr ? help : u""), 0);
        break;
    }
    case uiattr::k_Highlight:
        // The help bubble follows the highlight, but not onto a button whose menu opens or is open.
        if (Int(button, uiattr::k_Highlight) == 0) {
            _ui_help_bubble_event(uint32_t(button), UI_HELP_LEAVE);
        } else if (!ShowTimerFor(button) && !PostedFrom(button)) {
            _ui_help_bubble_event(uint32_t(button), UI_HELP_ENTER);
        }
        push_button::HighlightChanged(button);
        break;
    case uiattr::kPopupMenu:
    case uiattr::k_ChildMenu:
        MenuNameChanged(button, attribute);
        break;
    case uiattr::kAcceleratorCode:
        if (const int32_t key = Int(button, attribute); key != 0) {
            _ui_krn_set_accelerator(button, uint32_t(key));
        }
        break;
    default:
        break;
    }
    return 0;
}

int NativeModify(DBHandle button, int attribute) {
    AttributeChanged(button, attribute);
    return 0;
}

// The generic modify is given the four steps in order. Validate and PreModify work with the old
// values, PostModify and NativeModify with the new ones, so code that needs the former value
// belongs in the first two.
int Modify(DBHandle button, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(button, attribute, value, count, Validate, PreModify, PostModify, NativeModify);
}

// --- callbacks

int PreCallback(DBHandle button, int action) {
    if (action != UI_ACTIVATE_ACTION) {
        return 0;
    }
    // Marks the button as activating while its callback runs. PostCallback clears the mark under
    // the same condition; the two tests must match, or the mark would stay on.
    if (!InMenu(button) && Int(button, uiattr::kAllowCheck) == 0) {
        Set(button, k_CascadeActivating, 1);
        AttributeChanged(button, k_CascadeActivating);
    }
    _ui_krn_revert_focus(button);
    return 0;
}

int PostCallback(DBHandle button, int action, int flag) {
    switch (action) {
    case UI_ACTIVATE_ACTION:
        if (!InMenu(button) && Int(button, uiattr::kAllowCheck) == 0) {
            Set(button, k_CascadeActivating, 0);
            AttributeChanged(button, k_CascadeActivating);
        }
        // Reset after each activation, so a value set for one callback does not carry over to the
        // next.
        Set(button, uiattr::kDefaultButtonAction, 0);
        return 0;
    case UI_KEY_ACTION:
        // Keys are not passed on while a trail is played back or a modal hook is active.
        if (_ui_trail_playback_active() == 0 && _ui_modal_hook_active() == 0) {
            push_button::KeyDone(button, flag);
        }
        return 0;
    case UI_CLOSE_NOTIFY_ACTION: {
        // The close notice matters only while k_Closing is set; otherwise the button's state is
        // left as it is.
        if (Int(button, uiattr::k_Closing) == 0) {
            return 0;
        }
        int status = 0;
        // k_InCallback covers both the unpost and the collapse callback and is cleared on success
        // and failure alike. A failing unpost is remembered, and the steps after it still run.
        Set(button, k_InCallback, 1);
        if (Unpost(button, Menu(button)) != 0) {
            status = -1;
        }
        if (ui_global_flag_b_get() != 0) {
            _ui_krn_callback_with_data(button, UI_COLLAPSE_ACTION, 1);
        }
        Set(button, k_InCallback, 0);
        if (Int(button, uiattr::k_Highlight) != 0) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
        }
        return status;
    }
    default:
        return 0;
    }
}

// --- life cycle

int Unmanage(DBHandle button) {
    Forget(button);
    const DBHandle menu = Menu(button);
    if (menu != DB_NULL_HANDLE && DBHandle(uint32_t(Int(menu, uiattr::k_Parent))) == button &&
        _ui_krn_class_modify(menu, uiattr::k_Parent, intptr_t(DB_NULL_HANDLE), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_parent_Attr of menu: %s", "cascadebtn_unmanage",
                      Path(menu));
        return -1;
    }
    return super.unmanage != nullptr ? super.unmanage(button) : 0;
}

// Undoes what creation registered and calls the inherited destroy last, after the steps here have
// read the button's attributes. Errors do not stop it: the button's own failure is kept and
// returned ahead of the inherited status.
int Destroy(DBHandle button, intptr_t word) {
    int status = 0;
    DestroyParts(button);
    Forget(button);
    if (const DBHandle menu = Menu(button); menu != DB_NULL_HANDLE) {
        // The functions carry the button's handle as data, so they must come off before the button
        // goes, or the menu would call them with a dead handle.
        Unwatch(button, menu);
        if (DBHandle(uint32_t(Int(menu, uiattr::k_Parent))) == button &&
            _ui_krn_class_modify(menu, uiattr::k_Parent, intptr_t(DB_NULL_HANDLE), 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_parent_Attr of menu: %s", "cascadebtn_destroy",
                          Path(menu));
            status = -1;
        }
    }
    // The dialog must not go on naming a button that is gone, so its default button becomes an
    // empty text. A name that starts with a slash is left as it is.
    if (push_button::IsDefaultButton(button)) {
        const DBHandle dialog = _ui_krn_get_dialog_parent(button);
        const char* name = TextAttr(dialog, uiattr::kDefaultButton);
        if (name != nullptr && name[0] != '/') {
            _ui_krn_class_modify(dialog, uiattr::kDefaultButton, intptr_t(""), 0);
        }
    }
    if (const int32_t key = Int(button, uiattr::kAcceleratorCode); key != 0) {
        _ui_krn_remove_accelerator(button, uint32_t(key));
    }
    RemoveMnemonic(button);
    CountImageUsers(button, false);
    toolbar::DropCursors(button);
    const int chained = super.destroy != nullptr ? super.destroy(button, word) : 0;
    return status != 0 ? status : chained;
}

// The native parts are made at the first resize rather than at creation, then placed. With
// UI_DISPLAY_NONE none are made, and the call succeeds without placing anything.
int Resize(DBHandle button, int x, int y, int width, int height) {
    static const char* const kName = "cascadebtn_resize";
    int status = 0;
    if (!Realized(button) && _ui_get_display_type() != UI_DISPLAY_NONE) {
        // The eleven stored states go back to -1 before new parts are made, so states left from
        // parts destroyed by Unrealize are not carried over.
        const int32_t never[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        _ui_attr_modify(button, uiattr::k_StyleStates, intptr_t(never), 11);
        if (CreateParts(button) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to realize CascadeButton: %s", kName, Path(button));
            status = -1;
        }
    }
    // Tested again because the parts may have been made just above. If making them failed and the
    // button is still not realized, the placing is skipped and the first error stands.
    if (Realized(button) && push_button::Place(button, x, y, width, height) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to resize CascadeButton: %s", kName, Path(button));
        status = -1;
    }
    return status;
}

// Destroys the parts but leaves menu, keys and images registered. The next Resize finds the button
// unrealized and builds the parts again.
int Unrealize(DBHandle button) {
    DestroyParts(button);
    return 0;
}

// Measures first and then lets SetHidden decide whether the button should be hidden. A failure of
// either gives -1, but only the second is logged here.
int GetSizeSlot(DBHandle button, ui_krn_size* size, ui_krn_size* minimum) {
    if (GetSize(button, size, minimum) != 0) {
        return -1;
    }
    if (SetHidden(button) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to determine if CascadeButton <%s> should be hidden",
                      "cascadebtn_get_size", Path(button));
        return -1;
    }
    return 0;
}

// Answers the button's mnemonic in two ways. Inside a menu, the menu's selection moves to this
// item and the item is told to post. Outside, the button acts directly: a split button activates
// or posts depending on where its label stands, and any other posts its menu.
int MnemonicSlot(DBHandle button, int) {
    static const char* const kName = "cascadebtn_mnemonic";
    DBHandle menu = DB_NULL_HANDLE;
    const int in_menu = _ui_krn_in_menu(button, &menu);
    if (in_menu == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error determing if CascadeButton <%s> is in a menu", kName, Path(button));
        return -1;
    }
    if (in_menu == 1 && menu != DB_NULL_HANDLE) {
        DBHandle item = button;
        // Climbs to the component directly under the menu, since that is the one compared with the
        // menu's child list. For a button inside a frame inside the menu, item ends up as the
        // frame.
        while (item != DB_NULL_HANDLE && db_parent_key(item) != menu) {
            item = db_parent_key(item);
        }
        DBHandle* children = nullptr;
        const int count = _ui_krn_build_complete_child_list(menu, 0, &children);
        if (count <= 0 || children == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error building list of children for Menu <%s>", kName, Path(menu));
            return -1;
        }
        int index = -1;
        for (int i = 0; i < count; ++i) {
            if (children[i] == item) {
                index = i;
            }
        }
        // The old selection is taken out of the array now, because the list is freed right after.
        // A selection outside 0 to count - 1, such as -1, means there is none.
        const DBHandle previous = [&] {
            const int selection = Int(menu, uiattr::k_MenuSelection);
            return selection >= 0 && selection < count ? children[selection] : DB_NULL_HANDLE;
        }();
        freemem(children);
        if (index < 0) {
            const std::string menu_path = Path(menu);
            _ui_msg_error(UI_MSG_INTERNAL, "%s - could not find CascadeButton <%s> in child list of parent Menu <%s>",
                          kName, Path(button), menu_path.c_str());
            return -1;
        }
        // The former item is deselected before the new one is selected, so two items are not
        // highlighted together. The first argument, 0, asks for the deselection, and the order
        // matches what kMenuItemSelectOp reads in DoOperation.
        if (previous != DB_NULL_HANDLE && previous != item) {
            int accepted = 0;
            if (_ui_krn_do_operation_v(previous, kMenuItemSelectOp, 0, &accepted, -1, -1, 0) == -1) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error removing previous selection from Menu <%s>", kName,
                              Path(menu));
                return -1;
            }
        }
        int answer = 0;
        // The selection is read again, as the deselection above may have changed it. The new index
        // is stored before the item gets its first key, and that key is left out when the item is
        // already selected.
        if (Int(menu, uiattr::k_MenuSelection) != index) {
            Set(menu, uiattr::k_MenuSelection, index);
            if (_ui_krn_do_operation_v(item, kMenuItemKeyOp, int(7u << 16), &answer) == -1) {
                return -1;
            }
        }
        // Key words hold their code above the low 16 bits, so 5u << 16 is 327680. This one is sent
        // whether or not the selection moved, and it is the step that posts the menu.
        if (_ui_krn_do_operation_v(item, kMenuItemKeyOp, int(5u << 16), &answer) == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error posting menu for CascadeButton <%s>", kName, Path(button));
            return -1;
        }
        return 0;
    }
    _ui_help_bubble_event(uint32_t(button), UI_HELP_INPUT);
    // Only a realized split button has two parts to choose between. With the label on the left or
    // top it activates; otherwise the menu is posted, provided it is sensitive. Either way the
    // answer is 0.
    if (Split(button) && Realized(button)) {
        const int32_t alignment = Int(button, uiattr::kLabelAlignment);
        if (alignment == kLeft || alignment == kTop) {
            ActivateHighlighted(button);
        } else if (MenuSensitivity(button) != 0) {
            MenuPopup(button);
        }
        return 0;
    }
    return MenuPopup(button) == -1 ? -1 : 0;
}

// The key activates only a sensitive, visible button that allows activation and has k_UserInput at
// 0. In any other state nothing happens and the answer is still 0.
int AcceleratorSlot(DBHandle button, int) {
    if (Int(button, uiattr::kSensitive) != 0 && Int(button, uiattr::kAllowActivate) != 0 &&
        Int(button, uiattr::kVisible) != 0 && Int(button, uiattr::k_UserInput) == 0) {
        Activate(button);
    }
    return 0;
}

// The keys go to the button's view.
int SetFocus(DBHandle button) {
    if (push_button::View* view = push_button::ViewOf(button); view != nullptr) {
        _ui_view_set_focus(view);
    }
    return 0;
}

// The button takes the focus only for itself: a given target, or a button that can't have the
// focus, gives -1.
int MoveFocus(DBHandle button, DBHandle target, int) {
    if (target != DB_NULL_HANDLE || _ui_krn_is_focusable(button) != 1) {
        return -1;
    }
    return _ui_krn_set_focus(button);
}

// The wheel is passed to the menu's own method with its words unchanged. The answer is 0 when
// there is no menu, the menu doesn't allow the wheel, or its class has no such method.
int MouseWheel(DBHandle button, intptr_t word1, intptr_t word2, intptr_t flags, intptr_t count) {
    const DBHandle menu = Menu(button);
    if (menu == DB_NULL_HANDLE || Int(menu, uiattr::kAllowMouseWheel) == 0) {
        return 0;
    }
    ui_inst_methods* methods = _ui_krn_get_inst_methods(menu);
    return methods != nullptr && methods->mousewheel != nullptr ? methods->mousewheel(menu, word1, word2, flags, count)
                                                                 : 0;
}

// A label laid out with one text or one image alone: the size it takes.
int MeasureAlone(DBHandle button, const char16_t* text, const char* image, ui_krn_size* size) {
    if (size == nullptr) {
        return -1;
    }
    uiCompositeLabel label{};
    uint32_t flags = push_button::FillLabel(button, &label, 0, 1, 0, 0, 0);
    label.position = 551;
    label.text = text;
    label.image = image;
    if (InMenu(button)) {
        flags |= UI_LABEL_MENU;
    }
    _ui_label_set(&label, flags);
    size->width = label.width;
    size->height = label.height;
    // A text reports its own extent, not that of the whole label, and inside a menu the side
    // margins are added. With a text width of 40 and margins of 6 each, the width is 52 in a menu
    // and 40 outside.
    if (text != nullptr) {
        size->width = label.text_width + (InMenu(button) ? label.margin_left + label.margin_right : 0);
        size->height = label.text_height;
    }
    return 0;
}

// Closes the menus above the button's own chain, then posts the button's menu when one is given and
// it is not already the top; the highlight stays as it was meanwhile.
int MenuItemShow(DBHandle button, DBHandle menu) {
    const int highlight = Int(button, uiattr::kAutoHighlight);
    Set(button, uiattr::kAutoHighlight, 0);
    const DBHandle parent = _ui_krn_logical_parent(button);
    const DBHandle ancestor = _ui_krn_get_popup_ancestor(button);
    // Each round closes one menu; the stack is never deeper than the menus of the process.
    for (int round = 0; round < 256; ++round) {
        // Closing stops at the first menu that belongs to the button's chain or is the one to be
        // shown. With the button in menu A, and B and C stacked on it, C and B close and the loop
        // ends at A, its parent.
        const DBHandle top = _ui_active_menu_top();
        if (top == DB_NULL_HANDLE || top == menu || top == button || top == parent || top == ancestor) {
            break;
        }
        // The button's own menu closes through the button, which also lets go of its posted state.
        _ui_krn_do_operation_v(top == Menu(button) ? button : top, kMenuCloseOp);
        // The same menu still on top means the close did not take effect, so another round would
        // only repeat it.
        if (_ui_active_menu_top() == top) {
            break;
        }
    }
    int status = 0;
    // Sent to the button rather than called directly, so it goes through the kMenuPopupOp case
    // with k_CascadeForceOpen set around the posting.
    if (menu != DB_NULL_HANDLE && _ui_active_menu_top() != menu) {
        status = _ui_krn_do_operation_v(button, kMenuPopupOp);
    }
    // Closing and posting menus may leave the button destroyed, so its handle is checked before
    // the saved highlight setting goes back.
    if (Valid(button)) {
        Set(button, uiattr::kAutoHighlight, highlight);
    }
    return status;
}

// Whether something in the menu, or in a sub-menu of a cascade item in it, takes the dragged data.
bool MenuTakesDrop(DBHandle menu, int depth) {
    // The walk's callback takes a plain data pointer and can't capture, so the depth and the
    // answer travel in this local struct.
    struct Search {
        int depth;
        bool found;
    } search{depth, false};
    _ui_krn_ascend_menu(
        menu,
        [](DBHandle component, void* data) {
            auto* s = static_cast<Search*>(data);
            const DBHandle sub = (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_CASCADE_BUTTON ? Menu(component)
                                                                                            : DB_NULL_HANDLE;
            // A chain of sub-menus naming each other must not spin.
            s->found = _ui_dnd_accepts(component) == 1 ||
                       (sub != DB_NULL_HANDLE && s->depth < 16 && MenuTakesDrop(sub, s->depth + 1));
            // The walk has to stop at the first hit, because found is assigned anew for each
            // component and a later one would overwrite it. The depth starts at 0 and a sub-menu
            // is entered only below 16.
            return s->found ? 0 : 1;
        },
        &search);
    return search.found;
}

// A drag over the button posts its menu when something there takes the drop; otherwise only the
// menus off its chain close.
int DropTarget(DBHandle button) {
    const DBHandle menu = Menu(button);
    return MenuItemShow(button, menu != DB_NULL_HANDLE && MenuTakesDrop(menu, 0) ? menu : DB_NULL_HANDLE);
}

// A recorded action shown as it happened (tutorial playback): the button is brought into view along
// its menus and the pointer goes onto it first.
int ReplayAction(DBHandle button, ui_krn_args* args) {
    // Read through a copy, so the inherited do_operation in the default case still gets the
    // arguments from the start.
    ui_krn_args_peek peek(*args);
    const int action = peek.cursor.next_int();
    switch (action) {
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
    case UI_ENTER_ACTION:
        _ui_krn_dismiss_menus(button);
        _ui_krn_do_operation_v(button, kMoveCursorOp, -32768, -32768, action == UI_SELECT_ACTION ? 1 : 0);
        _ui_help_bubble_event(uint32_t(button), 1);
        break;
    default:
        break;
    }
    switch (action) {
    case UI_SELECT_ACTION: {
        const int result = MenuSelect(button, 1, nullptr, 0, 0, 0, 1) == -1 ? -1 : 0;
        _ui_delay(kTrailPause);
        return result;
    }
    case UI_ACTIVATE_ACTION: {
        int result = 0;
        // A check button expects the recorded state as a second argument, and any nonzero value
        // becomes 1. Without kAllowCheck no second argument is read, which is why ReadTrailData
        // can send ACTIVATE with the action alone.
        if (Int(button, uiattr::kAllowActivate) != 0 && Int(button, uiattr::kAllowCheck) != 0) {
            const int value = peek.cursor.next_int();
            result = _ui_krn_class_modify(button, uiattr::kSet, intptr_t(value != 0 ? 1 : 0), 0) == 0 ? 0 : -1;
        }
        _ui_delay(kTrailPause);
        return result;
    }
    case UI_CLOSE_ACTION:
    case UI_ENTER_ACTION:
        return 0;
    // Goes through the close operation, so the grab, the menu and the highlight are all let go, as
    // with any other close.
    case UI_COLLAPSE_ACTION:
        return _ui_krn_do_operation_v(button, kMenuCloseOp);
    case UI_EXIT_ACTION:
        _ui_help_bubble_event(uint32_t(button), 2);
        return 0;
    default:
        return super.do_operation != nullptr ? super.do_operation(button, kReplayActionOp, args) : -1;
    }
}

// A played SELECT posts as a press does; an ACTIVATE needs an activating button. In tutorial playback
// both are shown through the replay.
int ReadTrailData(DBHandle button, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    const bool tutorial = _ui_trail_tutorial_mode() != 0;
    if (action == UI_SELECT_ACTION) {
        if (MenuSensitivity(button) == 0) {
            return -1;
        }
        if (tutorial) {
            return _ui_krn_do_operation_v(button, kReplayActionOp, UI_SELECT_ACTION) == -1 ? -1 : 0;
        }
        // CompletePost runs only when the selection succeeded with 0; a failure of either makes
        // the played step fail.
        return MenuSelect(button, 1, nullptr, 0, 0, 0, 1) == 0 && CompletePost(button, 1) == 0 ? 0 : -1;
    }
    if (action == UI_ACTIVATE_ACTION) {
        if (Int(button, uiattr::kSensitive) == 0 || Int(button, uiattr::kAllowActivate) == 0) {
            return -1;
        }
        // The replay only shows the step and its result is not used. The inherited read_trail_data
        // below still handles the action.
        if (tutorial && Int(button, uiattr::kAllowCheck) == 0) {
            _ui_krn_do_operation_v(button, kReplayActionOp, UI_ACTIVATE_ACTION);
        }
    }
    return super.read_trail_data != nullptr ? super.read_trail_data(button, word1, word2) : 0;
}

// Reading an argument uses it up, so each case reads them in the order they were sent. A case that
// may hand the operation on to the inherited method looks at them through a copy first.
int DoOperation(DBHandle button, int operation, ui_krn_args* args) {
    switch (operation) {
    case kMenuItemSelectOp: {
        // Each argument goes into a local of its own. Written directly inside the call, C++ would
        // not guarantee the order in which they are read.
        const int select = args->next_int();
        auto* enabled = static_cast<int*>(args->next_pointer());
        const int x = args->next_int();
        const int y = args->next_int();
        const int use_point = args->next_int();
        return MenuSelect(button, select, enabled, x, y, use_point, 1) == -1 ? -1 : 0;
    }
    case kMenuItemActivateOp: {
        const int result = CompletePost(button, uint32_t(args->next_int()));
        if (result != -1 && _ui_get_popup_autoclose() != 0) {
            FocusGalleryEntry(button);
        }
        return result;
    }
    case kMenuItemKeyOp: {
        const auto key = uint32_t(args->next_int());
        auto* answer = static_cast<int*>(args->next_pointer());
        return MenuKeypress(button, Menu(button), key, answer, nullptr);
    }
    case kMenuPointerTrackOp: {
        const int x = args->next_int();
        const int y = args->next_int();
        auto* inside = static_cast<int*>(args->next_pointer());
        auto* over = static_cast<int*>(args->next_pointer());
        const int flag = args->next_int();
        const DBHandle menu = Menu(button);
        // The answer is set before the early return, so the caller gets 0 when the menu is not
        // posted from this button. The pointer may be null, hence the local in used below.
        if (inside != nullptr) {
            *inside = 0;
        }
        if (menu == DB_NULL_HANDLE || !PostedFrom(button)) {
            return 0;
        }
        int in = 0;
        const int status = _ui_krn_do_operation_v(menu, kMenuPointerTrackOp, x, y, &in, over, flag);
        if (inside != nullptr) {
            *inside = in;
        }
        // The pointer is inside the menu, so the button is told to keep it posted.
        if (in != 0) {
            KeepPosted(button);
        }
        return status;
    }
    case kMenuPopupOp: {
        // Set only around this one call and cleared whatever the outcome, so an ordinary MenuPopup
        // elsewhere does not run as a forced one.
        Set(button, k_CascadeForceOpen, 1);
        const int status = MenuPopup(button);
        Set(button, k_CascadeForceOpen, 0);
        return status;
    }
    case kMenuCloseOp: {
        // Both halves count: a failing unpost is a failing close.
        int status = 0;
        // A grab is let go only on a realized button, while the unpost below runs either way, as a
        // menu may be up without it.
        if (Realized(button)) {
            SetGrab(button, 0);
        }
        if (Unpost(button, Menu(button)) != 0) {
            status = -1;
        }
        if (Int(button, uiattr::k_Highlight) != 0) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
        }
        return status;
    }
    case kGetImageSizeOp: {
        const auto* image = static_cast<const char*>(args->next_pointer());
        return MeasureAlone(button, nullptr, image, static_cast<ui_krn_size*>(args->next_pointer()));
    }
    case kGetStringSizeOp: {
        const auto* text = static_cast<const char16_t*>(args->next_pointer());
        return MeasureAlone(button, text, nullptr, static_cast<ui_krn_size*>(args->next_pointer()));
    }
    case kGetPopupScreenRectOp: {
        auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
        const DBHandle menu = Menu(button);
        if (menu == DB_NULL_HANDLE || rect == nullptr) {
            return -1;
        }
        return menu_pane::GetScreenRect(menu, rect);
    }
    case kSetFontOp: {
        const auto* face = static_cast<const char*>(args->next_pointer());
        const int32_t style = args->next_int();
        const double size = args->next_double();
        const DBHandle font = _ui_font_find(face, style, size);
        if (font == DB_NULL_HANDLE) {
            return -1;
        }
        // Setting the font already in use does nothing. A new one is stored before the size is
        // measured, because the measure depends on it; an unknown font gives -1 and leaves the old
        // one.
        if (DBHandle(uint32_t(Int(button, uiattr::k_Font))) != font) {
            Set(button, uiattr::k_Font, intptr_t(font));
            if (Managed(button)) {
                RecomputeSize(button);
            }
            if (Realized(button)) {
                AttributeChanged(button, uiattr::k_Font);
            }
        }
        return 0;
    }
    case kRepaintOp:
        push_button::Redraw(button);
        return 0;
    case kTakeFocusOnActionOp: {
        // The action is read from a copy, as other actions go on to the inherited method with the
        // arguments untouched. SELECT takes its answer from _ui_get_popup_autoclose, while
        // collapse, enter and exit answer 0.
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        auto* value = static_cast<int*>(peek.cursor.next_pointer());
        if (action == UI_SELECT_ACTION || action == UI_COLLAPSE_ACTION || action == UI_ENTER_ACTION ||
            action == UI_EXIT_ACTION) {
            if (value != nullptr) {
                *value = action == UI_SELECT_ACTION ? _ui_get_popup_autoclose() : 0;
            }
            return 0;
        }
        return super.do_operation != nullptr ? super.do_operation(button, operation, args) : -1;
    }
    case kMenuItemShowOp:
        return MenuItemShow(button, DBHandle(uint32_t(args->next_word())));
    case kReplayActionOp:
        return ReplayAction(button, args);
    case kDropTargetOp:
        return DropTarget(button);
    case kGetDisplayTextOp: {
        // The pointers are picked out before the inherited method uses up the arguments. That
        // method runs first, and its rectangle and help text are then replaced by the button's
        // own.
        ui_krn_args_peek peek(*args);
        const auto* point = static_cast<const ui_krn_point*>(peek.cursor.next_pointer());
        auto* rect = static_cast<ui_krn_rect*>(peek.cursor.next_pointer());
        peek.cursor.next_pointer();
        auto* help = static_cast<const void**>(peek.cursor.next_pointer());
        const int status = super.do_operation != nullptr ? super.do_operation(button, operation, args) : 0;
        const int width = Int(button, uiattr::k_Width);
        const int height = Int(button, uiattr::k_Height);
        // The arrow part is meant only for a split button with a point outside the main part.
        // Without a point, a 100 by 24 button reports the rectangle 0, 0, 100, 24 and its default
        // help text.
        const bool arrow = Split(button) && point != nullptr && !InMainPart(button, point->x, point->y);
        if (rect != nullptr) {
            *rect = arrow ? ArrowRect(button, width, height) : ui_krn_rect{0, 0, width, height};
        }
        if (help != nullptr) {
            *help = _ui_attr_retrieve_ptr(button, arrow ? uiattr::kCascadeHelpText : uiattr::kDefaultHelpText);
        }
        return status;
    }
    case kPopupMenuAllowedOp: {
        auto* allowed = static_cast<int*>(args->next_pointer());
        const DBHandle popup = DBHandle(uint32_t(Int(button, uiattr::k_PopupMenuID)));
        // Three things must hold: the button's menu is insensitive, kPopupWhenInsen is set, and
        // the popup is not the same menu the button itself opens.
        const bool yes = MenuSensitivity(button) == 0 && Int(button, uiattr::kPopupWhenInsen) != 0 &&
                         popup != Menu(button);
        if (allowed != nullptr) {
            *allowed = yes ? 1 : 0;
        }
        return 0;
    }
    case kMenuFindMnemonicOp: {
        const DBHandle menu = Menu(button);
        if (menu == DB_NULL_HANDLE) {
            return -1;
        }
        // The arguments are read one by one in the order sent and passed on to the menu unchanged;
        // without a menu the answer is -1.
        const int a = args->next_int();
        void* b = args->next_pointer();
        void* c = args->next_pointer();
        void* d = args->next_pointer();
        return _ui_krn_do_operation_v(menu, operation, a, b, c, d);
    }
    case kIsResourceAttrOp: {
        va_list storage;
        // Works on a fork, so the inherited method can still read the arguments from the start.
        // The forked list lives in storage and must be ended before the case returns.
        ui_krn_args peek = args->fork(&storage);
        const int attribute = peek.next_int();
        auto* flag = static_cast<int*>(peek.next_pointer());
        if (args->over_list()) {
            va_end(storage);
        }
        // The posted marker is the button's own state, never a resource value.
        if (attribute == uiattr::kAllowMouseWheel) {
            if (flag != nullptr) {
                *flag = 0;
            }
            return 0;
        }
        return super.do_operation != nullptr ? super.do_operation(button, operation, args) : -1;
    }
    default:
        return super.do_operation != nullptr ? super.do_operation(button, operation, args) : -1;
    }
}

} // namespace

// Gives code outside this file access to the inherited background drawing, since super is private
// to it. The area is the whole button from 0, 0, and an empty width or height draws nothing.
void cascade_button::DrawSuperBackground(DBHandle button, void* gc, int width, int height) {
    if (super.draw_background != nullptr && width > 0 && height > 0) {
        const ui_krn_rect whole{0, 0, width, height};
        const ui_krn_point origin{0, 0};
        super.draw_background(button, button, &whole, nullptr, &origin, gc);
    }
}

// Declares the class and fills in its method tables. If the declaration or the trail actions fail,
// -1 is returned before super or a single slot has been touched.
int _ui_cascadebtn_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                               ui_inst_methods* methods) {
    static const char* const kName = "_ui_cascadebtn_get_methods";
    if (_ui_krn_declare_class(class_key, kCascadeButtonAttrNames, kCascadeButtonDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // The copy must come before the assignments below. Taken afterwards, super would hold this
    // class's own functions, and Destroy or DoOperation would call itself without end. Slots not
    // assigned here keep the inherited method.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->force_modify = ForceModify;
    methods->modify = Modify;
    methods->do_operation = DoOperation;
    methods->pre_callback = PreCallback;
    methods->post_callback = PostCallback;
    methods->unmanage = Unmanage;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->mnemonic = MnemonicSlot;
    methods->accelerator = AcceleratorSlot;
    methods->set_focus = SetFocus;
    methods->move_focus = MoveFocus;
    methods->get_size = GetSizeSlot;
    methods->mousewheel = MouseWheel;
    methods->unrealize = Unrealize;
    methods->draw_foreground = DrawForeground;
    methods->read_trail_data = ReadTrailData;
    return 0;
}
