// The Dialog class's table: its own attributes and the defaults every Dialog starts from.
#include "platform/win/user.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_tables.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_frame.h"
#include "ui/containers/detail/layout_internal.h"
#include "ui/containers/dialog_buttons.h"
#include "ui/containers/dialog_operations.h"
#include "ui/containers/dialog_placement.h"
#include "ui/containers/dialog_sizing.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/desktop/help.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/hidden_env.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/component_fonts.h"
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
#include "ui/kernel/buttons.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Names for the attributes that belong to the Dialog class itself. The list ends at the
// UI_ATTR_NONE entry, so a new attribute goes before it.
const ui_class_attr_name kDialogAttrNames[] = {
    {dialog::k_InsideScreenHorz, "_InsideScreenHorz"},
    {dialog::k_InsideScreenVert, "_InsideScreenVert"},
    {dialog::k_HaveChildResized, "_HaveChildResized"},
    {dialog::k_ProgResize, "_ProgResize"},
    {dialog::k_Focused, "_Focused"},
    {dialog::k_DelayedSelect, "_DelayedSelect"},
    {dialog::k_IssuedSelect, "_IssuedSelect"},
    {dialog::k_RegisteredSelect, "_RegisteredSelect"},
    {dialog::k_StdButtonCnt, "_StdButtonCnt"},
    {dialog::k_MenubarOffset, "_MenubarOffset"},
    {dialog::k_ScreenRectX, "_ScreenRectX"},
    {dialog::k_ScreenRectY, "_ScreenRectY"},
    {dialog::k_ScreenRectWidth, "_ScreenRectWidth"},
    {dialog::k_ScreenRectHeight, "_ScreenRectHeight"},
    {dialog::k_FrameStyleID, "_FrameStyleID"},
    {dialog::k_FrameMargins, "_FrameMargins"},
    {dialog::k_NaturalWidth, "_NaturalWidth"},
    {dialog::k_NaturalHeight, "_NaturalHeight"},
    {dialog::k_DockedParent, "_DockedParent"},
    {dialog::k_DialogXOffset, "_DialogXOffset"},
    {dialog::k_DialogYOffset, "_DialogYOffset"},
    {dialog::k_StdSeparator, "_StdSeparator"},
    {dialog::k_DependentData, "_DependentData"},
    {dialog::k_SystemFunctions, "_SystemFunctions"},
    {dialog::k_DialogRect, "_DialogRect"},
    {dialog::k_DialogClientRect, "_DialogClientRect"},
    {dialog::k_DialogGroupWidths, "_DialogGroupWidths"},
    {dialog::k_DialogGroupHeights, "_DialogGroupHeights"},
    {UI_ATTR_NONE, nullptr},
};

// The list ends at the UI_ATTR_NONE entry. The values for kSystemTitleBar and kDropShadow may be
// replaced in the copy that _ui_dialog_class_table makes. Those for kHelpTimer, kHelpReset and
// kHelpType have a second role: dialog_init_resource compares a dialog's value with the class's
// and takes a match to mean that none was given, so a change here also changes which resource
// values are kept.
const ui_attr_default kDialogDefaults[] = {
    {uiattr::kRememberPosition, 1},
    {uiattr::kRememberSize, 1},
    {dialog::k_InsideScreenHorz, 1},
    {dialog::k_InsideScreenVert, 1},
    {uiattr::kMapped, 1},
    {uiattr::k_BlockedInCB, 1},
    {uiattr::kDecorated, 1},
    {uiattr::kResizeable, 1},
    {uiattr::kTitleBar, 1},
    {uiattr::kSystemMenuButton, 1},
    {uiattr::kLowerButton, 1},
    {uiattr::kSystemFrame, 1},
    {uiattr::kSystemTitleBar, 1},
    {uiattr::kTruncateLabel, 1},
    {uiattr::k_OverlayPlane, 1},
    {uiattr::kAutoRaise, 1},
    {uiattr::kMouseInput, 1},
    {uiattr::kValidDropSite, 1},
    {uiattr::kCheckDefaultButton, 1},
    {uiattr::k_Redraw, 1},
    {uiattr::kTracking, 1},
    {uiattr::kCmdUpdateMode, 1},
    {dialog::k_IssuedSelect, 1},
    {uiattr::kCollapsable, 1},
    {uiattr::kForceOnScreen, 1},
    {uiattr::kAutoFocus, 1},
    {uiattr::kGravity, 1},
    {uiattr::kButtonAlignment, 1},
    {uiattr::kAcceptFirstMouse, 2},
    {uiattr::kTaskBarButton, 2},
    {uiattr::kCloseButton, 2},
    {uiattr::kHelpType, 2},
    {uiattr::kVertPoint, 3},
    {uiattr::kVertAtPoint, 3},
    {uiattr::k_DisplayFlags, 5},
    {uiattr::kBackgroundColor, 20},
    {uiattr::kAlphaValue, 255},
    {uiattr::kHelpTimer, 1000},
    {uiattr::kHelpReset, 500},
    {uiattr::kX_Pos, -32768},
    {uiattr::kY_Pos, -32768},
    {uiattr::kHorzPosition, -1},
    {uiattr::kHorzPosOffset, -1},
    {uiattr::kVertPosition, -1},
    {uiattr::kVertPosOffset, -1},
    {uiattr::k_TopScreenOffset, -1},
    {uiattr::k_BottomScreenOffset, -1},
    {uiattr::k_LeftScreenOffset, -1},
    {uiattr::k_RightScreenOffset, -1},
    {dialog::k_ScreenRectWidth, -1},
    {dialog::k_ScreenRectHeight, -1},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {dialog::k_NaturalWidth, -1},
    {dialog::k_NaturalHeight, -1},
    {dialog::k_FrameMargins, -1},
    {uiattr::k_StylePartID, -1},
    {uiattr::k_HorzSize, -1},
    {uiattr::k_VertSize, -1},
    {uiattr::k_ParentMenuIndex, -1},
    {uiattr::kHorzCascadeOffset, -1},
    {uiattr::kVertCascadeOffset, -1},
    {uiattr::k_Parent, ui_default_no_handle},
    {dialog::k_DockedParent, ui_default_no_handle},
    {uiattr::k_PopupAncestor, ui_default_no_handle},
    {uiattr::k_OverlappingAncestor, ui_default_no_handle},
    {uiattr::k_Associate, ui_default_no_handle},
    {uiattr::k_OwnerID, ui_default_no_handle},
    {uiattr::kHorzDialog, ui_default_empty_text},
    {uiattr::kVertDialog, ui_default_empty_text},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStylePart, ui_default_empty_text},
    {uiattr::kFocus, ui_default_empty_text},
    {uiattr::kRevertFocus, ui_default_empty_text},
    {uiattr::kRevertDialogFocus, ui_default_empty_text},
    {dialog::k_StdSeparator, ui_default_empty_text},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kTitleBarImage, ui_default_empty_text},
    {uiattr::kDefaultButton, ui_default_empty_text},
    {uiattr::kUserClass, ui_default_empty_text},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kCursor, intptr_t("UI arrow cursor image")},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzPoint, 0},
    {uiattr::kHorzMethod, 0},
    {uiattr::kHorzAtPoint, 0},
    {uiattr::kVertMethod, 0},
    {dialog::k_ScreenRectX, 0},
    {dialog::k_ScreenRectY, 0},
    {uiattr::kSizeToFit, 0},
    {dialog::k_DialogXOffset, 0},
    {dialog::k_DialogYOffset, 0},
    {uiattr::k_TopDecorDim, 0},
    {uiattr::k_BottomDecorDim, 0},
    {uiattr::k_LeftDecorDim, 0},
    {uiattr::k_RightDecorDim, 0},
    {uiattr::k_ListItemHeight, 0},
    {dialog::k_DialogGroupWidths, 0},
    {dialog::k_DialogGroupHeights, 0},
    {uiattr::kDialogStyle, 0},
    {uiattr::kToolStyle, 0},
    {uiattr::kCascade, 0},
    {dialog::k_StdButtonCnt, 0},
    {uiattr::kOrientation, 0},
    {uiattr::kLayout, 0},
    {uiattr::kGridFixedRows, 0},
    {uiattr::kGridFixedColumns, 0},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0},
    {dialog::k_FrameStyleID, 0},
    {uiattr::k_ProgFocusChange, 0},
    {uiattr::kAllowParentFocus, 0},
    {dialog::k_DependentData, 0},
    {dialog::k_DialogRect, 0},
    {dialog::k_DialogClientRect, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_InEventloop, 0},
    {uiattr::kStartLocation, 0},
    {uiattr::kPlaceHolderMenu, 0},
    {uiattr::k_PlaceHolderButton, 0},
    {uiattr::kFixedWidth, 0},
    {uiattr::kFixedHeight, 0},
    {uiattr::kSizeBox, 0},
    {uiattr::kHelpButton, 0},
    {uiattr::kMaximizeButton, 0},
    {uiattr::kMinimizeButton, 0},
    {uiattr::k_Minimized, 0},
    {uiattr::k_Maximized, 0},
    {uiattr::k_FullScreen, 0},
    {uiattr::kLabelAlignment, 0},
    {dialog::k_SystemFunctions, 0},
    {uiattr::kDropShadow, 0},
    {dialog::k_MenubarOffset, 0},
    {uiattr::k_Managed, 0},
    {uiattr::k_MenuNames, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kPalette, 0},
    {uiattr::k_ContextID, 0},
    {uiattr::kAllowBackgroundRaise, 0},
    {uiattr::k_ShortcutTable, 0},
    {uiattr::k_Container, 0},
    {uiattr::k_NakedWindow, 0},
    {uiattr::kAcceleratorCode, 0},
    {uiattr::kSelectCommand, 0},
    {uiattr::k_SelectCommandID, 0},
    {uiattr::kActivateCommand, 0},
    {uiattr::k_ActivateCommandID, 0},
    {uiattr::k_ResSearchId, 0},
    {uiattr::k_InChildResize, 0},
    {dialog::k_HaveChildResized, 0},
    {uiattr::k_UserResize, 0},
    {dialog::k_ProgResize, 0},
    {uiattr::kValidDropTypes, 0},
    {uiattr::k_FocusFollowsPointer, 0},
    {uiattr::kAlwaysAboveMenus, 0},
    {uiattr::k_SizingType, 0},
    {uiattr::k_Banding, 0},
    {dialog::k_Focused, 0},
    {uiattr::k_Virtual, 0},
    {uiattr::kColumns, 0},
    {uiattr::kMinColumns, 0},
    {uiattr::kRows, 0},
    {uiattr::kMinRows, 0},
    {uiattr::k_TrailTagList, 0},
    {dialog::k_DelayedSelect, 0},
    {dialog::k_RegisteredSelect, 0},
    {uiattr::k_BlockingID, 0},
    {uiattr::k_BlockingLevel, 0},
    {uiattr::k_HashTable, 0},
    {uiattr::kCascadeDirection, 0},
    {UI_ATTR_NONE, 0},
};

// Set, it takes the system title bar away from dialogs unless they ask for it.
constexpr ui_hidden_name kNoSystemTitleBarSwitch = ui_hide("UI_NO_SYSTEM_TITLE_BAR");
// The display type whose dialogs cast a shadow unless they ask for none.
constexpr int kShadowedDisplayType = 23;

} // namespace

// Registers the attribute names and stores the defaults for the class. The working copy takes in
// the end entry as well, so the array handed to the class record is still terminated.
int _ui_dialog_class_table(DBHandle class_key) {
    // The environment decides two defaults, so they go into the table before it is stored.
    std::vector<ui_attr_default> defaults(std::begin(kDialogDefaults), std::end(kDialogDefaults));
    // The entries are taken by reference because the new values have to land in the vector; the
    // constant table stays as it is.
    for (ui_attr_default& entry : defaults) {
        // The presence of the variable is what counts; its text is not looked at.
        if (entry.attribute == uiattr::kSystemTitleBar &&
            _ui_getenv_hidden(kNoSystemTitleBarSwitch) != nullptr) {
            entry.value = 0;
        } else if (entry.attribute == uiattr::kDropShadow && _ui_get_display_type() == kShadowedDisplayType) {
            entry.value = 1;
        }
    }
    // The names are registered first, and a failure there skips the class record.
    return _ui_krn_register_class_attrs(class_key, kDialogAttrNames) != 0 ||
                   _ui_create_class_record(class_key, defaults.data()) != 0
               ? -1
               : 0;
}

namespace {

// What an application may set or inquire on a Dialog; the kernel refuses the rest.
const int32_t kApplicationAttrs[] = {
    uiattr::kLabel,
    uiattr::kBitmap,
    uiattr::kTitleBarImage,
    uiattr::kX_Pos,
    uiattr::kY_Pos,
    uiattr::k_UserInput,
    uiattr::kFocus,
    uiattr::kRevertFocus,
    uiattr::kRevertDialogFocus,
    uiattr::kAllowParentFocus,
    uiattr::kVisible,
    uiattr::kMapped,
    uiattr::kGravity,
    uiattr::kDialogStyle,
    uiattr::kAcceptFirstMouse,
    uiattr::kTaskBarButton,
    uiattr::kSystemMenuButton,
    uiattr::kLowerButton,
    uiattr::kCloseButton,
    uiattr::kHelpButton,
    uiattr::kMaximizeButton,
    uiattr::kMinimizeButton,
    uiattr::k_Maximized,
    uiattr::k_FullScreen,
    uiattr::k_Minimized,
    uiattr::k_UserResize,
    uiattr::kSystemFrame,
    uiattr::kSystemTitleBar,
    uiattr::kLabelAlignment,
    uiattr::kButtonAlignment,
    uiattr::kTruncateLabel,
    uiattr::kStartLocation,
    uiattr::kForceOnScreen,
    uiattr::k_OverlayPlane,
    uiattr::kHorzPoint,
    uiattr::kHorzMethod,
    uiattr::kHorzPosition,
    uiattr::kHorzDialog,
    uiattr::kHorzAtPoint,
    uiattr::kHorzPosOffset,
    uiattr::kVertPoint,
    uiattr::kVertMethod,
    uiattr::kVertPosition,
    uiattr::kVertDialog,
    uiattr::kVertAtPoint,
    uiattr::kVertPosOffset,
    uiattr::kRememberPosition,
    uiattr::k_BlockedInCB,
    uiattr::kTitleBar,
    uiattr::kToolStyle,
    uiattr::kHelpType,
    uiattr::k_Width,
    uiattr::k_Height,
    uiattr::kDefaultButton,
    uiattr::k_HorzSize,
    uiattr::k_VertSize,
    uiattr::k_UserData,
    uiattr::kUserClass,
    uiattr::k_ContextID,
    uiattr::kAutoFocus,
    uiattr::kAutoRaise,
    uiattr::kAllowBackgroundRaise,
    uiattr::kPlaceHolderMenu,
    uiattr::kRememberSize,
    uiattr::kCursor,
    uiattr::kStyle,
    uiattr::kStyleAware,
    uiattr::kStylePart,
    uiattr::kPalette,
    uiattr::kSelectCommand,
    uiattr::k_SelectCommandID,
    uiattr::kActivateCommand,
    uiattr::k_ActivateCommandID,
    uiattr::kCmdUpdateMode,
    uiattr::k_TopScreenOffset,
    uiattr::k_BottomScreenOffset,
    uiattr::k_LeftScreenOffset,
    uiattr::k_RightScreenOffset,
    uiattr::kDecorated,
    uiattr::k_LeftDecorDim,
    uiattr::k_TopDecorDim,
    uiattr::k_RightDecorDim,
    uiattr::k_BottomDecorDim,
    uiattr::kValidDropSite,
    uiattr::kValidDropTypes,
    uiattr::kAlwaysAboveMenus,
    uiattr::kResizeable,
    uiattr::kFixedWidth,
    uiattr::kFixedHeight,
    uiattr::kCheckDefaultButton,
    uiattr::k_Owner,
    uiattr::k_Redraw,
    uiattr::kModalOverride,
    uiattr::kAccelerator,
    uiattr::kAcceleratorCode,
    uiattr::kAlphaValue,
    uiattr::kDropShadow,
    uiattr::k_SizingType,
    uiattr::kTracking,
    uiattr::k_Virtual,
    uiattr::kColumns,
    uiattr::kMinColumns,
    uiattr::kRows,
    uiattr::kMinRows,
    uiattr::k_TrailTagList,
    uiattr::kBackgroundColor,
    uiattr::kSizeBox,
    uiattr::kSizeToFit,
    uiattr::kCollapsable,
    uiattr::kGridFixedRows,
    uiattr::kGridFixedColumns,
    uiattr::k_Activated,
    uiattr::kCascadeDirection,
    uiattr::kMouseInput,
};
// Adding or removing an attribute stops the build until this number is changed along with the
// list.
static_assert(std::size(kApplicationAttrs) == 114, "a Dialog offers 114 attributes to applications");

// The operations an application may ask of a Dialog.
const int32_t kOperations[] = {2009, 2119, 2010, 2120, 2092, 2294, 2011, 2012, 2013, 2157,
                               2158, 2156, 2297, 2116, 2053, 2087, 2368, 2085, 2138, 2213,
                               2288, 2201, 2202, 2203, 2330, 2339, 2173, 2077, 2081};

// Sent by dialog_destroy to the docking parent, together with the name of the dialog that is going
// away.
constexpr int kRemoveDialogOp = 2311;
// Sent by _ui_dialog_snap_pointer to the default button, which fills in its rectangle on the
// screen.
constexpr int kGetCompScreenRectOp = 2348;
// The help bubble's event for a dialog going away or acting on its own.
constexpr int kHelpDialogGoes = 4;
// The style part whose font gives a dialog's character cell when it names none.
constexpr int kDialogTextPart = 193;

// The methods the class inherits, copied in _ui_dialog_get_methods before the Dialog's own take
// their places. An entry may be null, so the functions below test it before they call through it.
ui_inst_methods super_methods{};

// Resolves AlwaysAbove when the dialog is realized; a name that cannot be followed leaves none.
void ResolveAlwaysAbove(DBHandle dialog) {
    // Cleared before the checks, so that the early returns below do not leave an associate from an
    // earlier time.
    dialog::Set(dialog, uiattr::k_Associate, DB_NULL_HANDLE);
    const char* name = dialog::Text(dialog, uiattr::kAlwaysAbove);
    if (name == nullptr || *name == '\0') {
        return;
    }
    // The name is looked up at this moment, so the other dialog has to exist already; one that is
    // made later is not picked up here.
    const DBHandle other = _ui_krn_global_device_hash_find(name);
    if (other == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog <%s> does not exist: %s", name, _ui_dialog_name(dialog));
        return;
    }
    if (other == dialog) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog <%s> cannot be AlwaysAbove itself", name);
        return;
    }
    // Two dialogs cannot each lie above the other. The comparison covers the direct pair: when A
    // names B and B already names A, A gets no associate.
    const char* back = _ui_krn_has_attr(other, uiattr::kAlwaysAbove) == 1
                           ? dialog::Text(other, uiattr::kAlwaysAbove)
                           : nullptr;
    if (back != nullptr && std::strcmp(back, _ui_dialog_name(dialog)) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Dialog <%s> is AlwaysAbove: %s", name, _ui_dialog_name(dialog));
        return;
    }
    dialog::Set(dialog, uiattr::k_Associate, other);
}

// The DEFAULT_BUTTON action of every dialog: presses its default button when it can take input.
int dialog_press_default_button(void* data, void*) {
    // The handle itself travels as the data pointer, as dialog_create_instance registered it, so
    // there is nothing to dereference or free.
    const DBHandle dialog = DBHandle(uintptr_t(data));
    const DBHandle button = _ui_krn_find_default_button(dialog);
    int result = 0;
    // Having no default button, or one that cannot take input now, is no error: nothing is pressed
    // and the result stays 0.
    if (button != DB_NULL_HANDLE && _ui_comp_can_get_input(button) == 1) {
        // An activate command counts as much as an activate action. Arm is the second choice, and
        // a button with neither gives action 0, which skips the press.
        const char* command = dialog::Text(button, uiattr::kActivateCommand);
        const bool activates = _ui_krn_action_is_set(button, UI_ACTIVATE_ACTION) == 1 ||
                               (command != nullptr && *command != '\0');
        const int action = activates                                          ? UI_ACTIVATE_ACTION
                           : _ui_krn_action_is_set(button, UI_ARM_ACTION) == 1 ? UI_ARM_ACTION
                                                                               : 0;
        // The trail holds the dialog's DEFAULT_BUTTON line; the button's own line would replay it twice.
        const bool recording = action != 0 && _ui_trail_recording_on() != 0;
        // The trail output is switched off around the callback and on again below even when the
        // callback fails; otherwise what the user does next would be missing from the trail.
        if (recording) {
            dialog::Set(button, uiattr::kDefaultButtonAction, 1);
            _ui_trail_output_enable(0);
        }
        if (action != 0 && _ui_krn_callback_with_data(button, action, 1) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to press button <%s> in dialog <%s>",
                          "_ui_krn_press_default_button", _ui_dialog_name(button), _ui_dialog_name(dialog));
            result = -1;
        }
        if (recording) {
            _ui_trail_output_enable(1);
        }
    }
    // The help bubble is told whether or not a button was pressed.
    _ui_help_event(dialog, kHelpDialogGoes);
    return result;
}

// A new dialog resource takes the help bubble's timing and kind from the toolkit's settings, unless
// its resource gave values of its own.
int dialog_init_resource(DBHandle dialog, DBHandle) {
    const DBHandle klass = _ui_krn_get_class_by_id(UI_CLASS_DIALOG);
    for (const int attribute : {int(uiattr::kHelpTimer), int(uiattr::kHelpReset), int(uiattr::kHelpType)}) {
        int32_t value = 0;
        int32_t class_value = 0;
        // A value equal to the class's own is taken as not given. With a class value of 1000 for
        // kHelpTimer, a resource value of 700 stays, while 1000 is replaced by the toolkit's
        // setting even if the resource wrote it out.
        if (!_ui_attr_read_int(dialog, attribute, &value) ||
            (_ui_attr_read_int(klass, attribute, &class_value) && value == class_value)) {
            dialog::Set(dialog, attribute, _ui_get_sys_value(attribute));
        }
    }
    return 0;
}

// Focus changes of a dialog are always trailed; its own accelerator key reaches its accelerator slot.
int dialog_init_instance(DBHandle, DBHandle dialog, const char*) {
    _ui_comp_update_style(dialog);
    _ui_comp_update_style_part(dialog);
    // The bits are read, added to and written back, so that trail actions set earlier remain.
    uint64_t bits = _ui_krn_get_action_bits(dialog, uiattr::k_TrailActionList);
    for (const int action : {UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION}) {
        const int bit = _ui_krn_class_trail_bit(UI_CLASS_DIALOG, action);
        // The class may have no bit for an action. Such an answer is passed over, because shifting
        // by a negative number or by the full width of the type is undefined.
        if (bit >= 0 && bit < UI_MAX_CLASS_ACTIONS) {
            bits |= uint64_t(1) << bit;
        }
    }
    _ui_krn_set_action_bits(dialog, uiattr::k_TrailActionList, bits);
    // A code of 0 means that the dialog has no accelerator key, so there is nothing to register.
    if (const int32_t key = dialog::Int(dialog, uiattr::kAcceleratorCode); key != 0) {
        _ui_krn_set_accelerator(dialog, uint32_t(key));
    }
    return 0;
}

// The menus a dialog names as its own hang from it.
int AdoptMenus(DBHandle dialog) {
    // Looks the menus up by name and makes the dialog their parent. A menu that fails is reported
    // and the loop goes on with the others; the final -1 tells that at least one was not found or
    // could not be changed.
    static const char* const kName = "dialog_create_instance";
    char** names = nullptr;
    const int count = _ui_attr_inquire(dialog, uiattr::k_MenuNames, &names);
    if (count < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring UI_menu_names_Attr of Dialog: %s", kName,
                      _ui_dialog_name(dialog));
        return -1;
    }
    int result = 0;
    for (int i = 0; i < count && names != nullptr; ++i) {
        // Empty places in the list are skipped and do not count as a failure.
        if (names[i] == nullptr || *names[i] == '\0') {
            continue;
        }
        const DBHandle menu = _ui_krn_find_menu(dialog, names[i]);
        if (menu == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding menu: %s, for Dialog: %s", kName, names[i],
                          _ui_dialog_name(dialog));
            result = -1;
        } else if (_ui_krn_class_modify(menu, uiattr::k_Parent, intptr_t(dialog), 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_parent_Attr of menu: %s", kName,
                          _ui_dialog_name(menu));
            result = -1;
        }
    }
    // The inquired names are this function's to free, also after a menu has failed, which is why
    // the loop records errors instead of returning.
    if (names != nullptr) {
        _ui_attr_free(uiattr::k_MenuNames, &names, count);
    }
    return result;
}

// An icon image of another size is scaled by the window system: said once, when it is loaded.
void _ui_dialog_check_icon_size(DBHandle dialog, int attribute, const char* attribute_name, int size) {
    // A missing name or an image that does not load ends the check without a message from here. A
    // wrong size is merely reported; neither the image nor the attribute is changed.
    const char* name = dialog::Text(dialog, attribute);
    if (name == nullptr || *name == '\0' || _ui_image_load(name, _ui_krn_get_search_id(dialog)) != 0) {
        return;
    }
    // The flags ask for the width and the height, the two fields compared below.
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
    // The nominal size is scaled for the display before the comparison, so the expected size
    // follows the display's resolution. Either side being off is enough for the message.
    const int scaled = _ui_scale_by_dpi(size);
    if (GetImageInfo(name, &frame, nullptr) == 0 && (frame.width != scaled || frame.height != scaled)) {
        _ui_msg_error(UI_MSG_USER, "%s \"%s\" is the wrong size (%dx%d) for %s", attribute_name, name,
                      frame.width, frame.height, _ui_dialog_name(dialog));
    }
}

// The dialogs that count themselves users of their images, from their making to their destruction.
// A new name moves the count through the generic modify, so a dialog lets go of the names it holds then.
std::unordered_set<DBHandle>& ImageUsers() {
    // The set is built on first use. Membership means that the dialog's image names have been
    // counted in and still have to be counted out.
    static std::unordered_set<DBHandle> users;
    return users;
}

// Counting in and counting out both walk this one list, so that an image attribute cannot gain a
// user in PreloadImages without losing it in ReleaseImages.
constexpr int kImageAttributes[] = {uiattr::kBitmap, uiattr::kTitleBarImage, uiattr::kCursor};

// The dialog's cursor and icons are loaded before its window needs them. Other dialogs may show the
// same images, so the dialog counts itself in as one of their users.
void PreloadImages(DBHandle dialog) {
    // The cursor is loaded here, the two icons inside _ui_dialog_check_icon_size, which has to
    // load an image before it can compare its size. The numbers 32 and 16 passed to it are sides
    // before scaling.
    if (const char* cursor = dialog::Text(dialog, uiattr::kCursor); cursor != nullptr && *cursor != '\0') {
        _ui_cursor_image_load(cursor, _ui_krn_get_search_id(dialog));
    }
    _ui_dialog_check_icon_size(dialog, uiattr::kBitmap, "Bitmap", 32);
    _ui_dialog_check_icon_size(dialog, uiattr::kTitleBarImage, "TitleBarImage", 16);
    // insert reports false for a dialog that is counted already. Without this return a second call
    // would count it twice, and the single release could not bring the number back down.
    if (!ImageUsers().insert(dialog).second) {
        return;
    }
    for (const int attribute : kImageAttributes) {
        if (const char* name = dialog::Text(dialog, attribute); name != nullptr && *name != '\0') {
            _ui_image_add_user(name);
        }
    }
}

// The dialog's images lose a user; the last user takes their native objects with it.
void ReleaseImages(DBHandle dialog) {
    // Nothing erased means that the dialog was not counted in, or has been counted out before.
    // Dropping a user then would take the image away from another dialog that still shows it.
    if (ImageUsers().erase(dialog) == 0) {
        return;
    }
    for (const int attribute : kImageAttributes) {
        if (const char* name = dialog::Text(dialog, attribute); name != nullptr && *name != '\0') {
            _ui_image_drop_user(name);
        }
    }
}

// Follows a fixed order: associate, images, frame style and title bar come before the window; the
// realized title bar, the system functions and the menus come after it. A step that fails turns
// the result into -1 while the later ones still run. A virtual or docked dialog is not given a
// window here.
int dialog_create_instance(DBHandle dialog) {
    int result = 0;
    // The toolkit's setting takes the place of the class default of 1.
    dialog::Set(dialog, uiattr::k_OverlayPlane, _ui_get_overlay_plane_enabled());
    ResolveAlwaysAbove(dialog);
    PreloadImages(dialog);
    dialog::Set(dialog, dialog::k_FrameStyleID, _ui_dialog_frame_style(dialog));
    // The frame decides the window's flags, so it is settled before the window is made.
    if (_ui_dialog_build_title_bar(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to build the title bar of dialog <%s>",
                      _ui_dialog_name(dialog));
        result = -1;
    }
    // A child that asked for the nursery first may have realized the dialog already.
    if (dialog::Int(dialog, uiattr::k_Virtual) == 0 && _ui_dialog_is_docked(dialog) == 0 &&
        _ui_dialog_is_realized(dialog) == 0 && _ui_dialog_sysdep().create(dialog) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to realize dialog <%s>", _ui_dialog_name(dialog));
        result = -1;
    }
    // This half of the title bar needs the realized window, so it is left out for a dialog that
    // has none. The test asks for the present state and thus also covers a window that
    // dialog_get_nursery made earlier.
    if (_ui_dialog_is_realized(dialog) == 1 && _ui_dialog_realize_title_bar(dialog) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to build the title bar of dialog <%s>",
                      _ui_dialog_name(dialog));
        result = -1;
    }
    _ui_dialog_collect_system_functions(dialog);
    _ui_dialog_system_decor(dialog);
    if (AdoptMenus(dialog) != 0) {
        result = -1;
    }
    // The class's own action: applications cannot set it, so the kernel's check of declared actions is
    // not asked.
    _ui_krn_class_set_action(dialog, UI_DEFAULT_BUTTON_ACTION, reinterpret_cast<void*>(dialog_press_default_button),
                       reinterpret_cast<void*>(uintptr_t(dialog)), nullptr);
    return result;
}

// Focus timers and a deferred focus that still wait for the dialog go with it.
void ForgetFocusTimers(DBHandle dialog) {
    // Both hiding and destroying call this near their start, before the window is touched, so that
    // no focus change arrives for a dialog that is half gone.
    _ui_cancel_focus_out(dialog);
    _ui_discard_deferred_focus_of(dialog);
}

void FreeGrid(DBHandle dialog) {
    void* grid = nullptr;
    // A dialog may have no grid. The attribute is cleared in either case, so that nothing can
    // reach a freed grid through it.
    if (_ui_attr_retrieve(dialog, uiattr::kLayout, &grid) >= 0 && grid != nullptr) {
        _ui_free_grid(static_cast<Grid*>(grid));
    }
    dialog::Set(dialog, uiattr::kLayout, 0);
}

// Takes the dialog apart from the outside in: timers, dock, window, then images and grid, then the
// inherited part. Images and grid have to go before the inherited destroy, because their names and
// pointer are read from the dialog's attributes.
int dialog_destroy(DBHandle dialog, intptr_t word) {
    static const char* const kName = "dialog_destroy";
    const bool realized = _ui_dialog_is_realized(dialog) == 1;
    ForgetFocusTimers(dialog);
    if (_ui_dialog_is_docked(dialog) == 1) {
        const char* name = _ui_dialog_name(dialog);
        // The dock is told by name while the dialog still exists and its window is still up.
        _ui_krn_do_operation_v(DBHandle(dialog::Int(dialog, dialog::k_DockedParent)), kRemoveDialogOp, name);
    }
    int result = 0;
    if (realized && _ui_dialog_sysdep().destroy(dialog) == -1) {
        // What the dialog owns goes even when its window would not.
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to destroy dependent level - %s", kName,
                      _ui_dialog_name(dialog));
        result = -1;
    }
    ReleaseImages(dialog);
    FreeGrid(dialog);
    // The inherited destroy runs only once the window is gone or when there was none. After a
    // failed window destroy it is skipped, and the caller gets -1.
    if (result == 0 && super_methods.destroy != nullptr && super_methods.destroy(dialog, word) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: - failed to destroy independant level - %s", kName,
                      _ui_dialog_name(dialog));
        result = -1;
    }
    _ui_krn_delete_shortcut_table(dialog);
    return result;
}

// A docked dialog's new size is its dock's business.
void TellDock(DBHandle dialog) {
    // Does nothing for a dialog that is not docked, so the manage method can call it without
    // asking first.
    if (_ui_dialog_is_docked(dialog) == 1) {
        _ui_krn_child_resized(DBHandle(dialog::Int(dialog, dialog::k_DockedParent)), dialog);
    }
}

// Columns and Rows count character cells of the dialog's font.
void ApplyCharacterCells(DBHandle dialog) {
    // Without any of the four counts the measured sizes stand and no font is looked up.
    if (dialog::Int(dialog, uiattr::kColumns) <= 0 && dialog::Int(dialog, uiattr::kMinColumns) <= 0 &&
        dialog::Int(dialog, uiattr::kRows) <= 0 && dialog::Int(dialog, uiattr::kMinRows) <= 0) {
        return;
    }
    DBHandle font = layout::FontOf(dialog);
    // The font of a style takes the place of the dialog's own. A style part of -1 means that none
    // was named, and kDialogTextPart is used instead.
    if (const int style = dialog::Int(dialog, uiattr::k_StyleID); style > 0) {
        const int32_t part = dialog::Int(dialog, uiattr::k_StylePartID);
        font = _ui_style_get_font(style, part == -1 ? kDialogTextPart : part, font);
    }
    ui_font_metrics cell{0, 0};
    if (_ui_font_get_metrics(font, &cell) != 0) {
        return;
    }
    // Raises an attribute and does not lower it. The product arrives in 64 bits and is capped at
    // INT16_MAX, so 5000 columns of 8 ask for 32767 instead of 40000.
    const auto raise = [dialog](int attribute, int64_t at_least) {
        const int32_t floor = int32_t(std::min<int64_t>(at_least, INT16_MAX));
        if (dialog::Int(dialog, attribute) < floor) {
            dialog::Set(dialog, attribute, floor);
        }
    };
    // The minimum count raises the count and the minimum size; the count raises the size.
    const auto axis = [&](int count_attr, int min_count_attr, int size_attr, int min_size_attr, int unit) {
        // With kColumns 20, kMinColumns 30 and an average width of 7, the count becomes 30, and
        // the width and the minimum width both rise to at least 210. Without a minimum count, the
        // 20 columns raise just the width, to at least 140.
        int32_t count = dialog::Int(dialog, count_attr);
        if (const int32_t min_count = dialog::Int(dialog, min_count_attr); min_count > 0) {
            count = std::max(count, min_count);
            dialog::Set(dialog, count_attr, count);
            raise(min_size_attr, int64_t(min_count) * unit);
        }
        if (count > 0) {
            raise(size_attr, int64_t(count) * unit);
        }
    };
    axis(uiattr::kColumns, uiattr::kMinColumns, uiattr::k_Width, uiattr::k_MinWidth, cell.average_width);
    axis(uiattr::kRows, uiattr::kMinRows, uiattr::k_Height, uiattr::k_MinHeight, cell.line_height);
}

} // namespace

void _ui_dialog_snap_pointer(DBHandle dialog) {
    // Puts the pointer on the middle of the named default button: one at x 100 and 75 wide gets it
    // at 137. Without a name, a component of that name or a realized one, the pointer stays where
    // it is.
    const char* name = dialog::Text(dialog, uiattr::kDefaultButton);
    const DBHandle button =
        name != nullptr && *name != '\0' ? _ui_krn_find_instance(dialog, name) : DB_NULL_HANDLE;
    if (button == DB_NULL_HANDLE || _ui_krn_is_realized(button) != 1) {
        return;
    }
    ui_krn_rect rect{};
    if (_ui_krn_do_operation_v(button, kGetCompScreenRectOp, &rect) == 0) {
        plat::win::SetCursorPos(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
}

namespace {

// Where the focus goes once a dialog is shown for the first time.
void FocusOnManage(DBHandle dialog) {
    // With AutoFocus the focus moves into the dialog. Without it, a dialog that has no focus
    // component yet is given one: the first focusable one or, failing that, its focus target, but
    // not the dialog itself.
    if (dialog::Int(dialog, uiattr::kAutoFocus) == 1) {
        _ui_focus_first_component(dialog);
    } else if (DBHandle focus = _ui_krn_get_focus(dialog); focus == DB_NULL_HANDLE) {
        // Without AutoFocus the dialog still names the component its focus goes to.
        focus = _ui_krn_first_focusable(dialog);
        if (focus == DB_NULL_HANDLE) {
            focus = _ui_krn_get_focus_target(dialog);
        }
        if (focus != DB_NULL_HANDLE && focus != dialog) {
            _ui_krn_set_device_focus(focus);
        }
    }
    // An unmapped dialog is not on the screen, so neither a pending focus nor the pointer is sent
    // to it.
    if (dialog::Int(dialog, uiattr::kMapped) == 0) {
        return;
    }
    // While a trail is played the pointer is left alone. A focus that is still pending for a
    // component of this dialog is set again instead, now that the dialog is shown.
    if (_ui_trail_playback_active() != 0) {
        const DBHandle pending = _ui_get_pending_focus();
        if (dialog::Int(dialog, uiattr::kAutoFocus) == 1 && pending != DB_NULL_HANDLE &&
            _ui_krn_get_device(pending) == dialog) {
            _ui_set_pending_focus(pending);
        }
    } else if (_ui_get_snap_to_default_button() != 0) {
        _ui_dialog_snap_pointer(dialog);
    }
}

// The dialog's distances from the edges of its screen's work area, for its next showing.
void RememberScreenOffsets(DBHandle dialog) {
    // The work area is the one rectangle wanted here; the other results are declined with null.
    ui_monitor_rect work{};
    _ui_get_comp_screen_rect(dialog, nullptr, nullptr, &work, nullptr, nullptr);
    const auto coordinate = [dialog](int attribute) {
        // The unset position is a marker and not a coordinate, so it must not enter the sums; it
        // counts as 0, as a negative size does below.
        const int32_t value = dialog::Int(dialog, attribute);
        return value == dialog::kUnsetPosition ? 0 : value;
    };
    const int32_t x = coordinate(uiattr::kX_Pos);
    const int32_t y = coordinate(uiattr::kY_Pos);
    const int32_t width = std::max(0, dialog::Int(dialog, uiattr::k_Width));
    const int32_t height = std::max(0, dialog::Int(dialog, uiattr::k_Height));
    dialog::Set(dialog, dialog::k_ScreenRectX, work.x);
    dialog::Set(dialog, dialog::k_ScreenRectY, work.y);
    dialog::Set(dialog, dialog::k_ScreenRectWidth, work.width);
    dialog::Set(dialog, dialog::k_ScreenRectHeight, work.height);
    // In a work area of 1920 by 1040 at 0,0, a dialog of 400 by 300 at 100,50 gets left 100, top
    // 50, right 1920 - 500 = 1420 and bottom 1040 - 350 = 690. A dialog that sticks out of the
    // area gets a negative distance on that side.
    dialog::Set(dialog, uiattr::k_LeftScreenOffset, x - work.x);
    dialog::Set(dialog, uiattr::k_TopScreenOffset, y - work.y);
    dialog::Set(dialog, uiattr::k_RightScreenOffset, work.x + work.width - (x + width));
    dialog::Set(dialog, uiattr::k_BottomScreenOffset, work.y + work.height - (y + height));
}

// Measures the dialog, sets its size, lays it out and shows it; the display result.
int dialog_manage(DBHandle dialog) {
    // The size kept from an earlier showing has to be read before the measuring, which writes its
    // results into the same attributes.
    const int32_t remembered_width = dialog::Int(dialog, uiattr::k_Width);
    const int32_t remembered_height = dialog::Int(dialog, uiattr::k_Height);
    _ui_adjust_layout(dialog, 0, 0, 0, 0, 0, nullptr);
    // Has to come between the two measurements: the character cells raise the size of the content,
    // and the menu bar and the button band are then added on top of it.
    ApplyCharacterCells(dialog);
    ui_krn_rect band{};
    // The rectangle is filled by the call and not used afterwards; the measuring pass leaves its
    // results in the dialog's attributes.
    _ui_adjust_dialog(dialog, UI_ADJUST_MEASURE, &band);
    // The outer size is the content size with its menu bar, button band and the own frame's title
    // bar and margins.
    ui_krn_rect min_rect{0, 0, std::max(0, dialog::Int(dialog, uiattr::k_MinWidth)),
                         std::max(0, dialog::Int(dialog, uiattr::k_MinHeight))};
    _ui_dialog_decor_rect(dialog, &min_rect, 1);
    ui_krn_rect size_rect{0, 0, std::max(0, dialog::Int(dialog, uiattr::k_Width)),
                          std::max(0, dialog::Int(dialog, uiattr::k_Height))};
    _ui_dialog_decor_rect(dialog, &size_rect, 1);
    const int32_t min_width = min_rect.width;
    const int32_t min_height = min_rect.height;
    // Content that measures smaller than its own minimum still opens at the minimum.
    int32_t width = std::max(size_rect.width, min_width);
    int32_t height = std::max(size_rect.height, min_height);
    _ui_krn_set_min_size(dialog, min_width, min_height);
    // A dialog that is not collapsable may not become smaller than its full size, so the size just
    // computed becomes the minimum.
    if (dialog::Int(dialog, uiattr::kCollapsable) == 0) {
        _ui_krn_set_min_size(dialog, width, height);
    }
    // One side may be remembered without the other, and the measured value then fills the gap. The
    // pair is accepted or dropped as a whole: with a floor of 300 by 200, a remembered 400 by 150
    // is dropped and both sides are the measured ones.
    if (remembered_width > 0 || remembered_height > 0) {
        const int32_t kept_width = remembered_width > 0 ? remembered_width : width;
        const int32_t kept_height = remembered_height > 0 ? remembered_height : height;
        const int32_t floor_width = dialog::Int(dialog, uiattr::k_MinWidth);
        const int32_t floor_height = dialog::Int(dialog, uiattr::k_MinHeight);
        if (kept_width >= floor_width && kept_height >= floor_height) {
            width = kept_width;
            height = kept_height;
        } else {
            _ui_msg_info(
                UI_MSG_INTERNAL, "%s - remembered size of dialog %s [%d,%d] less than min size [%d,%d]",
                "dialog_manage", _ui_dialog_name(dialog), kept_width, kept_height, floor_width, floor_height);
        }
    }
    _ui_krn_set_size(dialog, width, height);
    ui_krn_rect rect{0, 0, width, height};
    DBHandle resized = DB_NULL_HANDLE;
    _ui_dialog_layout(dialog, &rect, 1, &resized);
    // Set before the display, so that code which runs while the window comes up already finds the
    // dialog managed.
    dialog::Set(dialog, uiattr::k_Managed, 1);
    int size_changed = 0;
    const int result = display_dialog(dialog, 1, &size_changed);
    // The window may come up in another size than the one asked for. The children were laid out
    // for the old size, so the layout is repeated with what the attributes now hold.
    if (size_changed != 0) {
        ui_krn_rect again{0, 0, dialog::Int(dialog, uiattr::k_Width), dialog::Int(dialog, uiattr::k_Height)};
        _ui_dialog_layout(dialog, &again, 1, &resized);
    }
    // The layout is not expected to make a child resize itself. One that does is named in a
    // message, but the result stays that of the display.
    if (resized != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Unexpected child resize from component '%s'", "dialog_manage",
                      _ui_dialog_name(resized));
    }
    // The window system is given the minimum after the display, when the window and its final
    // attributes are there.
    _ui_dialog_sysdep().set_min_size(dialog);
    return result;
}

int dialog_manage_method(DBHandle dialog) {
    // A dialog that is managed already is measured, laid out and shown again, without a new count
    // of its buttons, a move of the focus or a second registration of its palette. The mark is off
    // in the meantime; dialog_manage sets it again.
    if (dialog::Int(dialog, uiattr::k_Managed) != 0) {
        dialog::Set(dialog, uiattr::k_Managed, 0);
        const int result = dialog_manage(dialog);
        TellDock(dialog);
        return result;
    }
    dialog::Set(dialog, uiattr::k_DisplayFlags, 5);
    // Both states are taken off for the first display, so that the dialog is measured and laid out
    // at its normal size, and are put back through dialog_modify afterwards.
    const bool minimized = dialog::Int(dialog, uiattr::k_Minimized) != 0;
    const bool maximized = dialog::Int(dialog, uiattr::k_Maximized) != 0;
    const int32_t auto_focus = dialog::Int(dialog, uiattr::kAutoFocus);
    if (minimized) {
        dialog::Set(dialog, uiattr::k_Minimized, 0);
        // A dialog about to be minimized should not draw the focus while it is first displayed.
        // The old value is put back before FocusOnManage reads it.
        if (auto_focus == 1) {
            dialog::Set(dialog, uiattr::kAutoFocus, 0);
        }
    }
    if (maximized) {
        dialog::Set(dialog, uiattr::k_Maximized, 0);
    }
    _ui_redraw_list_enable(dialog);
    _ui_blocking_dialog_managed(dialog);
    // Has to come before dialog_manage, whose measuring pass reads the button count and the menu
    // bar mark. It also sees to it that the separator exists when the band is measured.
    _ui_count_std_buttons(dialog);
    const int result = dialog_manage(dialog);
    TellDock(dialog);
    // Maximizing comes before minimizing, so that a dialog with both marks is minimized last.
    if (maximized) {
        dialog_modify(dialog, uiattr::k_Maximized, 1, 0);
    }
    if (minimized) {
        dialog::Set(dialog, uiattr::kAutoFocus, auto_focus);
        dialog_modify(dialog, uiattr::k_Minimized, 1, 0);
    }
    FocusOnManage(dialog);
    // The palette learns which dialog shows it; unmanage_dialog takes the registration back.
    if (const int32_t palette = dialog::Int(dialog, uiattr::k_PaletteID); palette != 0) {
        _uicmd_palette_register_device(uiCmdPaletteId(palette), dialog);
    }
    return result;
}

// The open menus of the dialog close with it; a menu of another dialog on top stops the walk.
} // namespace

void _ui_dialog_close_menus(DBHandle dialog) {
    // Works down from the top of the menu stack until it is empty or its top belongs to another
    // dialog. A pass that does not return has to remove the top entry, since that is what brings
    // the loop to its end.
    for (;;) {
        const DBHandle menu = _ui_active_menu_top();
        if (menu == DB_NULL_HANDLE) {
            return;
        }
        // A menu destroyed while it was open leaves a dead handle behind. It is popped before
        // anything else is asked of it, and the walk goes on with the menu below.
        if (db_key_is_valid(menu) == 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Stale menu handle left on active menu stack",
                          "unmanage_dialog");
            _ui_pop_active_menu();
            continue;
        }
        if (_ui_krn_get_device_value(menu) != dialog) {
            return;
        }
        _ui_krn_unmanage_sub_tree(menu);
        // Unmanaging may have popped the menu already. Popping without this test would then remove
        // the menu below it, and not popping at all could keep the loop on the same entry for
        // ever.
        if (_ui_active_menu_top() == menu) {
            _ui_pop_active_menu();
        }
    }
}

namespace {

// Hides the dialog and settles what it keeps for its next showing. Focus timers, help and menus
// are dealt with first, while the window is still up. A dialog that is not realized has nothing to
// hide, so its result is 0 and its position and size attributes are left alone.
int unmanage_dialog(DBHandle dialog) {
    const bool realized = _ui_dialog_is_realized(dialog) == 1;
    ForgetFocusTimers(dialog);
    _ui_help_event(dialog, kHelpDialogGoes);
    _ui_dialog_close_menus(dialog);
    const int result = realized ? _ui_dialog_sysdep().hide(dialog) : 0;
    // What is remembered is also copied to the resource the dialog came from, provided it is still
    // valid, so that the values outlast this instance.
    const DBHandle resource = _ui_krn_get_resource(dialog);
    const bool from_resource = resource != DB_NULL_HANDLE && db_key_is_valid(resource) != 0;
    // With kRememberPosition the offsets are worked out from the present position and kept.
    // Without it, position and offsets are set back to unset, so that the next showing does not
    // start from the old place.
    if (realized && dialog::Int(dialog, uiattr::kRememberPosition) != 0) {
        RememberScreenOffsets(dialog);
        if (from_resource) {
            for (const int attribute :
                 {int(uiattr::kX_Pos), int(uiattr::kY_Pos), int(dialog::k_ScreenRectX), int(dialog::k_ScreenRectY),
                  int(dialog::k_ScreenRectWidth), int(dialog::k_ScreenRectHeight),
                  int(uiattr::k_LeftScreenOffset), int(uiattr::k_TopScreenOffset),
                  int(uiattr::k_RightScreenOffset), int(uiattr::k_BottomScreenOffset)}) {
                _ui_attr_modify(resource, attribute, dialog::Int(dialog, attribute), 0);
            }
        }
    } else if (realized) {
        for (const int attribute :
             {uiattr::k_InitWidth, uiattr::k_InitHeight, uiattr::k_LeftScreenOffset,
              uiattr::k_TopScreenOffset, uiattr::k_RightScreenOffset, uiattr::k_BottomScreenOffset}) {
            dialog::Set(dialog, attribute, dialog::kUnset);
        }
        dialog::Set(dialog, uiattr::kX_Pos, dialog::kUnsetPosition);
        dialog::Set(dialog, uiattr::kY_Pos, dialog::kUnsetPosition);
    }
    // These sizes are kept or dropped together. dialog_manage later takes a kept _Width or _Height
    // above 0 as the remembered size.
    static const int kSizes[] = {uiattr::k_Width,        uiattr::k_Height,   dialog::k_NaturalWidth,
                                 dialog::k_NaturalHeight, uiattr::k_MinWidth, uiattr::k_MinHeight};
    if (realized && dialog::Int(dialog, uiattr::kRememberSize) != 0) {
        if (from_resource) {
            for (const int attribute : kSizes) {
                _ui_attr_modify(resource, attribute, dialog::Int(dialog, attribute), 0);
            }
        }
    } else if (realized) {
        for (const int attribute : kSizes) {
            dialog::Set(dialog, attribute, dialog::kUnset);
        }
    }
    _ui_blocking_dialog_unmanaged(dialog);
    // With the mark at 0 the next showing takes the full path through dialog_manage_method,
    // including the count of the buttons and the focus.
    dialog::Set(dialog, uiattr::k_Managed, 0);
    // The id is cleared only when the unregistering answers something other than 0; otherwise it
    // stays, and the next showing registers the dialog under it again.
    if (const int32_t palette = dialog::Int(dialog, uiattr::k_PaletteID);
        palette != 0 && _uicmd_palette_unregister_device(uiCmdPaletteId(palette)) != 0) {
        dialog::Set(dialog, uiattr::k_PaletteID, 0);
    }
    dialog::Set(dialog, uiattr::k_Parent, DB_NULL_HANDLE);
    return result;
}

int dialog_set_callback(DBHandle dialog, int action) {
    // The close and help parts of the own frame are sensitive exactly while the action is set.
    if (action == UI_CLOSE_ACTION || action == UI_HELP_ACTION) {
        // The sum below counts on the group parts lying in the same order as the plain ones: the
        // distance from the close part to its group variant also leads from the help part to its
        // own.
        const int part = action == UI_CLOSE_ACTION ? UI_PART_CLOSE : UI_PART_HELP;
        _ui_dialog_update_system_part(dialog, part, 0);
        _ui_dialog_update_system_part(dialog, part + UI_PART_GROUP_CLOSE - UI_PART_CLOSE, 0);
    }
    // The window itself is told about the close action too, which is possible only once it exists.
    if (action == UI_CLOSE_ACTION && _ui_dialog_is_realized(dialog) == 1) {
        _ui_dialog_sysdep().modify(dialog, uiattr::k_Action);
    }
    // The inherited handler runs after the frame is up to date and decides the result; without one
    // the answer is 0.
    return super_methods.set_callback != nullptr ? super_methods.set_callback(dialog, action) : 0;
}

int dialog_pre_callback(DBHandle dialog, int action) {
    // An embedded or docked dialog is raised here when the focus enters it; a top-level one is
    // not.
    if (action == UI_FOCUSIN_ACTION && _ui_dialog_is_top_level(dialog) == 0) {
        _ui_krn_do_operation_v(dialog, dialog::kRaiseDialogOp);
    }
    return super_methods.pre_callback != nullptr ? super_methods.pre_callback(dialog, action) : 0;
}

int dialog_refresh_colors(DBHandle dialog, int flags) {
    // The part styles are renewed on a style change even when there is no window yet, while the
    // colours are refreshed just for a realized dialog.
    constexpr int kStyleChanged = 4;
    if ((flags & kStyleChanged) != 0) {
        _ui_dialog_update_part_styles(dialog);
    }
    return _ui_dialog_is_realized(dialog) == 1 ? _ui_dialog_sysdep().refresh_colors(dialog) : 0;
}

int dialog_set_focus(DBHandle dialog) {
    return _ui_dialog_is_realized(dialog) == 1 ? _ui_dialog_sysdep().set_focus(dialog) : 0;
}

int dialog_accelerator(DBHandle dialog, int) {
    // The accelerator key runs the dialog's close action. When the dialog cannot take input the
    // key is answered with a beep, and the method still returns 0.
    if (_ui_comp_can_get_input(dialog) == 1) {
        return _ui_krn_callback_with_data(dialog, UI_CLOSE_ACTION, 0);
    }
    plat::win::MessageBeep(0);
    return 0;
}

// The focus walks the dialog's grid from the component on, in the key's direction, until a
// component takes it.
int dialog_move_focus(DBHandle dialog, DBHandle from, int key_flags) {
    Grid* grid = _ui_krn_layout_grid(dialog);
    // A null start is accepted and passed on to the grid. A start that this grid does not hold
    // gives no place to walk from, so the answer is -1 and the focus stays put.
    if (grid == nullptr || (from != DB_NULL_HANDLE && _ui_comp_in_grid(grid, from) != 1)) {
        return -1;
    }
    const DBHandle first = _ui_grid_next_component(grid, from, key_flags);
    // Each cell once: a direction that wraps comes back to the first.
    for (DBHandle candidate = first; candidate != DB_NULL_HANDLE;) {
        // An answer of 0 means that the candidate took the focus; any other sends the walk on to
        // the next one.
        if (_ui_krn_call_move_focus(candidate, DB_NULL_HANDLE, key_flags) == 0) {
            return 0;
        }
        candidate = _ui_grid_next_component(grid, candidate, key_flags);
        if (candidate == first) {
            break;
        }
    }
    return -1;
}

int dialog_allow_event(DBHandle dialog, void* event) {
    return _ui_dialog_is_realized(dialog) == 1 ? _ui_dialog_sysdep().allow_event(dialog, event) : 0;
}

int dialog_get_nursery(DBHandle dialog, DBHandle, void** nursery) {
    // The window may be needed before the dialog has been realized in its turn, so it is made on
    // demand. When that fails the method still returns 0 and the nursery is null: a caller has to
    // test the pointer and not the result.
    if (_ui_dialog_is_realized(dialog) != 1 && _ui_sysdep_class_level() != 0 &&
        _ui_dialog_sysdep().create(dialog) != 0) {
        *nursery = nullptr;
        return 0;
    }
    // The realized parts form an array: entry 1 is the nursery, entry 0 the main view that
    // _ui_dialog_main_view hands out.
    void** parts = nullptr;
    *nursery =
        _ui_attr_retrieve(dialog, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr ? parts[1] : nullptr;
    return 0;
}

int dialog_write_trail_data(DBHandle dialog, void* data) {
    // The action number is carried in the pointer itself, so data must not be dereferenced here.
    const int action = int(intptr_t(data));
    // A resize or a move is written with the class's own data; the other actions go to the
    // inherited writer if there is one.
    if (action == UI_RESIZE_ACTION || action == UI_MOVE_ACTION) {
        return _ui_trail_write_class_data(dialog, action);
    }
    if (super_methods.write_trail_data != nullptr) {
        return super_methods.write_trail_data(dialog, data);
    }
    // Without a superclass writer the line ends as the recorder would end it; answering -1 would be
    // reported as a failed trail method.
    if (_ui_trail_write_class_action_attrs(dialog, action) == 0) {
        _ui_trail_end_line();
    }
    return 0;
}

int dialog_read_trail_data(DBHandle dialog, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    // The first word is the action number, the second a pointer to the UTF-16 text of the trail
    // line.
    const auto* data = reinterpret_cast<const char16_t*>(word2);
    switch (action) {
    case UI_RESIZE_ACTION:
    case UI_MOVE_ACTION: {
        const int result = action == UI_RESIZE_ACTION ? _ui_trl_get_resize(dialog, action, data)
                                                      : _ui_trl_get_move(dialog, action, data);
        // Set whatever the reader answered: a size or position played from a trail counts as the
        // user's own.
        dialog::Set(dialog, uiattr::k_UserResize, 1);
        return result;
    }
    case UI_MINIMIZE_ACTION:
        return _ui_trl_get_minimize(dialog, action, data);
    case UI_RESTORE_ACTION:
        return _ui_trl_get_restore(dialog, action, data);
    // A focus-in line is accepted here without any effect and does not reach the inherited reader.
    case UI_FOCUSIN_ACTION:
        return 0;
    default:
        return super_methods.read_trail_data != nullptr ? super_methods.read_trail_data(dialog, word1, word2)
                                                        : 0;
    }
}

int dialog_resize_method(DBHandle dialog, int x, int y, int width, int height) {
    return dialog_resize(dialog, x, y, width, height);
}

int dialog_pre_reparent_child(DBHandle dialog, DBHandle child) {
    void* grid = nullptr;
    if (_ui_attr_retrieve(dialog, uiattr::kLayout, &grid) >= 0 && grid != nullptr) {
        Grid* layout = static_cast<Grid*>(grid);
        // The grid code gets the address of the pointer and may leave another one there, so what
        // it holds afterwards is stored back.
        _ui_grid_delete_component(&layout, child);
        dialog::Set(dialog, uiattr::kLayout, intptr_t(layout));
    }
    return 0;
}

int dialog_post_reparent_child(DBHandle dialog, DBHandle) {
    // A managed dialog has to adapt to the change at once, with no particular child named. One
    // that is not managed is measured when it is shown, so nothing is done for it here.
    return _ui_krn_is_managed(dialog) == 1 ? dialog_child_resized_wrapper(dialog, DB_NULL_HANDLE) : 0;
}

} // namespace

// Lets the Dialog's other sources call the inherited methods. The table is empty until
// _ui_dialog_get_methods has run, and its entries may be null.
const ui_inst_methods& _ui_dialog_super() {
    return super_methods;
}

// Does not return null: a null handle or a component without a name gives a question mark. The
// messages rely on this when they pass the result straight to %s.
const char* _ui_dialog_name(DBHandle component) {
    const char* name = component != DB_NULL_HANDLE ? db_key_name(component) : nullptr;
    return name != nullptr ? name : "?";
}

int _ui_dialog_is_embedded(DBHandle dialog) {
    return dialog::Int(dialog, uiattr::k_Container) != 0 ? 1 : 0;
}

int _ui_dialog_is_docked(DBHandle dialog) {
    return DBHandle(dialog::Int(dialog, dialog::k_DockedParent)) != DB_NULL_HANDLE ? 1 : 0;
}

int _ui_dialog_is_top_level(DBHandle dialog) {
    return _ui_dialog_is_embedded(dialog) == 0 && _ui_dialog_is_docked(dialog) == 0 ? 1 : 0;
}

// The parts stored in k_ClassParts are themselves the sign that the dialog is realized, so there
// is no separate flag to keep in step. An attribute that cannot be read counts as not realized.
int _ui_dialog_is_realized(DBHandle dialog) {
    void* parts = nullptr;
    return _ui_attr_retrieve(dialog, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr ? 1 : 0;
}

void* _ui_dialog_main_view(DBHandle dialog) {
    void** parts = nullptr;
    return _ui_attr_retrieve(dialog, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr ? parts[0]
                                                                                            : nullptr;
}

int _ui_dialog_is_button_class(DBHandle component) {
    // The mask strips the extra bits from the id, so that the comparisons see the class alone.
    const int id = _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
    return id == UI_CLASS_PUSH_BUTTON || id == UI_CLASS_STD_BUTTON || id == UI_CLASS_CASCADE_BUTTON ? 1 : 0;
}

int _ui_dialog_has_attachment(DBHandle component) {
    // One attached side is enough.
    return dialog::Int(component, uiattr::kAttachLeft) != 0 ||
                   dialog::Int(component, uiattr::kAttachRight) != 0 ||
                   dialog::Int(component, uiattr::kAttachTop) != 0 ||
                   dialog::Int(component, uiattr::kAttachBottom) != 0
               ? 1
               : 0;
}

// Installs the class: attributes and defaults, then what applications may use, then the methods.
// The method table arrives with the inherited entries, and those not assigned here stay in force.
// A failure in the first two steps returns -1 with the table untouched.
int _ui_dialog_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    // What a user does to a dialog window is recorded in trails and played from them.
    static const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION, UI_FOCUSIN_ACTION,  UI_FOCUSOUT_ACTION,
                                            UI_CLOSE_ACTION,    UI_MINIMIZE_ACTION, UI_RESTORE_ACTION,
                                            UI_RESIZE_ACTION,   UI_MOVE_ACTION,     UI_DEFAULT_BUTTON_ACTION};
    if (_ui_dialog_class_table(class_key) != 0 ||
        _ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // The copy has to be taken before the assignments below. Taken after them, super_methods would
    // hold the Dialog's own functions, and dialog_destroy or dialog_set_callback would call itself
    // without end.
    super_methods = *methods;
    class_methods->init_resource = dialog_init_resource;
    creation->init_instance = dialog_init_instance;
    creation->create_instance = dialog_create_instance;
    methods->modify = dialog_modify;
    methods->inquire = dialog_inquire;
    methods->do_operation = dialog_do_operation;
    methods->set_callback = dialog_set_callback;
    methods->pre_callback = dialog_pre_callback;
    methods->manage = dialog_manage_method;
    methods->unmanage = unmanage_dialog;
    methods->destroy = dialog_destroy;
    methods->refresh_colors = dialog_refresh_colors;
    methods->resize = dialog_resize_method;
    methods->set_focus = dialog_set_focus;
    methods->accelerator = dialog_accelerator;
    methods->move_focus = dialog_move_focus;
    methods->allow_event = dialog_allow_event;
    methods->get_nursery = dialog_get_nursery;
    methods->child_resized = dialog_child_resized_wrapper;
    methods->child_min_resized = dialog_child_min_resized;
    methods->write_trail_data = dialog_write_trail_data;
    methods->read_trail_data = dialog_read_trail_data;
    methods->pre_reparent_child = dialog_pre_reparent_child;
    methods->post_reparent_child = dialog_post_reparent_child;
    methods->draw_background = dialog_draw_background;
    methods->draw_foreground = dialog_draw_foreground;
    layout::InstallBackgroundFill();
    _ui_blocking_dialogs_install();
    return 0;
}
