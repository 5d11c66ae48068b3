// The CheckButton class: its table, application attributes, operations and trail actions, and the
// methods that differ from the push button's (the value, the mixed state, the fixed button style).
#include "ui/menus/menu_classes.h"

#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/menus/detail/push_button.h"

#include <iterator>

namespace {

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// Takes the push button's own id, so that push_button code and the tables of this class mean the
// same attribute.
constexpr int32_t k_InCallback = push_button::k_InCallback;

// Only _InCallback gets its name here; the other ids in the defaults come from uiattr. The table
// is passed on without a count, so the UI_ATTR_NONE entry has to stay last.
const ui_class_attr_name kCheckButtonAttrNames[] = {
    {k_InCallback, "_InCallback"},
    {UI_ATTR_NONE, nullptr},
};

// Ends at UI_ATTR_NONE, as no count goes with it. Two defaults double as markers for "not chosen":
// KeyboardInput 2 is settled to 0 or 1 in CreateInstance, and ForegroundColor 21 is the
// kWindowText that InitResource looks for. Changing either here means changing the test there.
const ui_attr_default kCheckButtonDefaults[] = {
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {uiattr::kVisible, 1},
    {uiattr::kValidDragSite, 0},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kDragCursor, intptr_t("UI drag move cursor image")},
    {uiattr::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kUnselected_image, ui_default_empty_text},
    {uiattr::kSelected_image, ui_default_empty_text},
    {uiattr::kDont_care_image, ui_default_empty_text},
    {uiattr::k3State, 0},
    {uiattr::kSet, 0},
    {uiattr::kButtonStyle, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::k_MixedValue, 0},
    {uiattr::k_ImageFG, -1},
    {uiattr::k_ImageBG, -1},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kAlignment, 0},
    {uiattr::kWrap, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kActivateCommand, 0},
    {uiattr::k_ActivateCommandID, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kTruncateLabel, 1},
    {uiattr::k_BoldShadow, 0},
    {uiattr::kKeyboardInput, 2},
    {uiattr::kButtonAlignment, 4},
    {uiattr::kResizeable, 0},
    {uiattr::kMapped, 0},
    {uiattr::kUseStandardWidth, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kAcceleratorCode, 0},
    {uiattr::k_KeyPressed, 0},
    {uiattr::kExtActivateCommand, 0},
    {uiattr::k_ExtActivateCommandID, 0},
    {uiattr::k_TrailTagList, 0},
    {uiattr::kColumns, 0},
    {uiattr::kMaxColumns, 0},
    {uiattr::k_OverlayPlane, 0},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_StyleStates, 0},
    {uiattr::k_Font, 0},
    {uiattr::k_Highlight, 0},
    {k_InCallback, 0},
    {uiattr::k_LastKeyPressed, 0},
    {UI_ATTR_NONE, 0},
};

// The leading run of the defaults, from kWidthGroup to k_OverlayPlane, in the same order. The
// attachments, offsets, sizes and style records that follow there are left out, and k_InCallback
// with them.
const int32_t kApplicationAttrs[] = {
    uiattr::kWidthGroup,         uiattr::kHeightGroup,          uiattr::kHelpText,
    uiattr::kMouseInput,         uiattr::kSensitive,            uiattr::kStyle,
    uiattr::kStyleAware,         uiattr::kFontClass,            uiattr::kFontName,
    uiattr::kFontStyle,          uiattr::kFontSize,             uiattr::kVisible,
    uiattr::kValidDragSite,      uiattr::kValidDropSite,        uiattr::kValidDropTypes,
    uiattr::kDragCursor,         uiattr::kIllegalDragCursor,    uiattr::kLabel,
    uiattr::kRichText,           uiattr::kBitmap,               uiattr::kUnselected_image,
    uiattr::kSelected_image,     uiattr::kDont_care_image,      uiattr::k3State,
    uiattr::kSet,                uiattr::kButtonStyle,          uiattr::kSymbolNames,
    uiattr::kSymbolImages,       uiattr::k_TokenStart,          uiattr::k_TokenEnd,
    uiattr::k_MixedValue,        uiattr::k_ImageFG,             uiattr::k_ImageBG,
    uiattr::kForegroundColor,    uiattr::kBackgroundColor,      uiattr::kAlignment,
    uiattr::kWrap,               uiattr::kModalOverride,        uiattr::k_UserData,
    uiattr::kActivateCommand,    uiattr::k_ActivateCommandID,   uiattr::kCursor,
    uiattr::kTruncateLabel,      uiattr::k_BoldShadow,          uiattr::kKeyboardInput,
    uiattr::kButtonAlignment,    uiattr::kResizeable,           uiattr::kMapped,
    uiattr::kUseStandardWidth,   uiattr::kAccelerator,          uiattr::kAcceleratorCode,
    uiattr::k_KeyPressed,        uiattr::kExtActivateCommand,   uiattr::k_ExtActivateCommandID,
    uiattr::k_TrailTagList,      uiattr::kColumns,              uiattr::kMaxColumns,
    uiattr::k_OverlayPlane,
};
// Stops the build when an entry is added or dropped unnoticed: 19 rows of three and a last one
// make 58.
static_assert(std::size(kApplicationAttrs) == 58, "the application attributes of a check button");

enum : int32_t { kGetImageSizeOp = 2073, kGetStringSizeOp = 2074, kSetFontOp = 2121 };
const int32_t kOperations[] = {kSetFontOp, kGetImageSizeOp, kGetStringSizeOp};

const int32_t kTrailActions[] = {UI_KEY_ACTION,        UI_ACTIVATE_ACTION, UI_LBUTTON_ACTIVATE_ACTION,
                                 UI_LBUTTON_DBLCLK_ACTION, UI_RBUTTON_ARM_ACTION, UI_FOCUSIN_ACTION,
                                 UI_FOCUSOUT_ACTION,   UI_ENTER_ACTION,    UI_EXIT_ACTION};

constexpr int32_t kWindowText = 21;
constexpr int32_t k3DText = 36;
// A style of 1 has no name here: it would share the colour and the single bitmap of the tool and
// flat styles, but take keyboard input as the check style does.
enum : int32_t { kCheckStyle = 0, kToolStyle = 2, kFlatStyle = 3 };

// The inherited methods, one copy for the whole class, filled in by _ui_checkbtn_get_methods.
// Destroy goes on through it.
ui_inst_methods super{};

using push_button::Int;

// Stores the value without passing through Modify, so Validate does not run. Validate and Toggle
// rely on this when they clear the mixed state themselves.
void Set(DBHandle button, int attribute, intptr_t value) {
    _ui_attr_modify(button, attribute, value, 0);
}

// Settles the colours, and may run more than once. A button of style 2 outside a menu with
// foreground 21 gets 36; the next run finds 36, no longer kWindowText, and leaves it alone. A
// foreground other than 21 is kept outside a menu.
int InitResource(DBHandle button, DBHandle) {
    if (push_button::InMenu(button)) {
        push_button::UseMenuLook(button, kWindowText);
    } else if (Int(button, uiattr::kButtonStyle) != kCheckStyle &&
               Int(button, uiattr::kForegroundColor) == kWindowText) {
        Set(button, uiattr::kForegroundColor, k3DText);
    }
    return 0;
}

// The check style has one image for each state, the other styles a single bitmap. The lists live
// at namespace scope because an initializer_list does not own its elements, and both creation and
// destruction use them.
const std::initializer_list<int> kCheckImages = {uiattr::kUnselected_image, uiattr::kSelected_image,
                                                 uiattr::kDont_care_image};
const std::initializer_list<int> kBitmapImage = {uiattr::kBitmap};

int CreateInstance(DBHandle button) {
    // Whether the button is in a menu is known only once it has its place: the colours again.
    InitResource(button, DB_NULL_HANDLE);
    const int32_t style = Int(button, uiattr::kButtonStyle);
    // Only the default 2 is resolved: styles 2 and 3 get 0 and stay out of keyboard input, the
    // others get 1. A 0 or 1 given by the application is kept.
    if (Int(button, uiattr::kKeyboardInput) == 2) {
        Set(button, uiattr::kKeyboardInput, style == kToolStyle || style == kFlatStyle ? 0 : 1);
    }
    const bool check = style == kCheckStyle;
    push_button::LoadImageUsers(button, {uiattr::kCursor, uiattr::kDragCursor, uiattr::kIllegalDragCursor},
                                check ? kCheckImages : kBitmapImage);
    push_button::JoinStandardWidth(button);
    return 0;
}

// Modify hands this to push_button::Modify as the class's own check. It returns -1 after reporting
// a refused change and 0 for everything else.
int Validate(DBHandle button, int attribute, intptr_t, int) {
    switch (attribute) {
    case uiattr::kSet:
        // Setting the value always ends the mixed state.
        if (Int(button, uiattr::k_MixedValue) != 0) {
            // Inquire refuses Set as long as this flag is up, so clearing it also makes the value
            // readable again.
            Set(button, uiattr::k_MixedValue, 0);
        }
        return 0;
    case uiattr::kButtonStyle:
        // The keyboard default and the choice of images were derived from the style in
        // CreateInstance, and nothing here derives them again for a managed button.
        if (_ui_krn_is_managed(button) == 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing CheckButton: %s",
                          _ui_attr_name_text(button, attribute), _ui_msg_component_path(button));
            return -1;
        }
        return 0;
    default:
        return 0;
    }
}

int Modify(DBHandle button, int attribute, intptr_t value, int count) {
    return push_button::Modify(button, attribute, value, count, Validate);
}

// While mixed, a modify of Set is carried out even when the value is unchanged.
int ForceModify(DBHandle button, int attribute, intptr_t, int) {
    // Hands back the mixed flag itself, nonzero meaning yes. With Set stored as 1 and the button
    // mixed, setting 1 again changes no value; without this answer the modify would be skipped and
    // the button would stay mixed.
    return attribute == uiattr::kSet ? Int(button, uiattr::k_MixedValue) : 0;
}

// Fails with a report while the button is mixed, before the generic inquire is reached, so the
// caller's value is not written. Code in this class reads the stored value through Int instead and
// is not held up by the mixed state.
int Inquire(DBHandle button, int attribute, void* value, int* count) {
    if (attribute == uiattr::kSet && Int(button, uiattr::k_MixedValue) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - Cannot inquire attribute %s, of component: %s when it is in mixed-value state",
                      "checkbtn_inquire", _ui_attr_name_text(button, attribute), _ui_msg_component_path(button));
        return -1;
    }
    if (_ui_genclass_inquire(button, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "checkbtn_inquire",
                      _ui_attr_name_text(button, attribute), _ui_msg_component_path(button));
        return -1;
    }
    return 0;
}

int PostCallback(DBHandle button, int action, int flag) {
    if (action == UI_ACTIVATE_ACTION) {
        // Cleared before the redraw, so that the repaint already starts from the state after the
        // callback.
        Set(button, k_InCallback, 0);
        push_button::Redraw(button);
    } else if (action == UI_KEY_ACTION) {
        push_button::KeyDone(button, flag);
    }
    return 0;
}

// The button's own parts, images and shortcuts go first, while its attributes can still be read:
// the style decides which image list is dropped. The inherited destroy comes last and gives the
// result, or 0 when there is none.
int Destroy(DBHandle button, intptr_t word) {
    push_button::DestroyParts(button);
    push_button::DropImages(button, Int(button, uiattr::kButtonStyle) == kCheckStyle ? kCheckImages : kBitmapImage);
    push_button::DropSymbolImages(button);
    push_button::DropImages(button, {uiattr::kCursor, uiattr::kDragCursor, uiattr::kIllegalDragCursor});
    push_button::RemoveShortcuts(button);
    return super.destroy != nullptr ? super.destroy(button, word) : 0;
}

} // namespace

// The user's toggle stores the value directly: no modify step runs, the view repaints.
void push_button::Toggle(DBHandle button) {
    // A mixed button goes to 1 whatever value is stored beneath the mixed state.
    int32_t next = 1;
    if (Int(button, uiattr::k_MixedValue) != 0) {
        // Has to be done here, since the direct store below does not reach Validate.
        Set(button, uiattr::k_MixedValue, 0);
    } else {
        const int32_t value = Int(button, uiattr::kSet);
        // With 3State the value runs 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0. Without it 0
        // becomes 1 and any other value becomes 0, so a stored 2 also goes to 0.
        next = Int(button, uiattr::k3State) != 0 ? (value + 1) % 3 : (value == 0 ? 1 : 0);
    }
    Set(button, uiattr::kSet, next);
    // The store alone tells the view nothing; this call passes the change on.
    push_button::AttributeChanged(button, uiattr::kSet);
}

// Registers the tables first and fills in the methods only when they are accepted; a failure
// returns -1 with the method tables untouched.
int _ui_checkbtn_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                             ui_inst_methods* methods) {
    if (_ui_krn_add_class_table(class_key, kCheckButtonAttrNames, kCheckButtonDefaults,
                                "_ui_checkbtn_get_methods") != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", "_ui_checkbtn_get_methods");
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // Must come before the methods are replaced: copied later, super.destroy would be this class's
    // Destroy, which would then call itself without end.
    super = *methods;
    // The shared push button methods go in first, so that the assignments below have the last word
    // where both supply a method.
    push_button::ShareMethods(creation, methods);
    class_methods->init_resource = InitResource;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->force_modify = ForceModify;
    methods->inquire = Inquire;
    methods->post_callback = PostCallback;
    methods->destroy = Destroy;
    return 0;
}
