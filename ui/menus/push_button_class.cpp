// The PushButton and StdButton classes: their table, application attributes, operations, trail
// actions and the methods through which the kernel creates, modifies, sizes and activates them.
#include "ui/menus/menu_classes.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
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
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/msg/msg.h"
#include "ui/menus/detail/push_button.h"
#include "ui/events/startup_services.h"
#include "ui/events/help_bubble.h"
#include "ui/kernel/global_flags.h"
#include "ui/native/routing.h"

#include <iterator>

namespace {

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// Local alias so that the tables below can name the attribute. PreCallback sets it to 1 around an
// ACTIVATE and PostCallback puts it back to 0.
constexpr int32_t k_InCallback = push_button::k_InCallback;

const ui_class_attr_name kPushButtonAttrNames[] = {
    {k_InCallback, "_InCallback"},
    {UI_ATTR_NONE, nullptr},
};

// Numbers are stored directly, strings and the font size by address. Some values are markers
// settled later: kKeyboardInput 2 becomes 0 or 1 in CreateInstance, and kUseStandardWidth 2 leaves
// the choice to JoinStandardWidth. The foreground 36 equals k3DText, which the menu and link looks
// compare against, so changing it here means changing that constant too.
const ui_attr_default kPushButtonDefaults[] = {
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
    {uiattr::kVisible, 1},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::k_ImageFG, -1},
    {uiattr::k_ImageBG, -1},
    {uiattr::kModalOverride, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::kButtonStyle, 1},
    {uiattr::kAlwaysAvailable, 0},
    {uiattr::kForegroundColor, 36},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kAlignment, 0},
    {uiattr::kWrap, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kAcceleratorCode, 0},
    {uiattr::kActivateCommand, 0},
    {uiattr::k_ActivateCommandID, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kSystemFunction, 0},
    {uiattr::kValidDragSite, 0},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kDragCursor, intptr_t("UI drag move cursor image")},
    {uiattr::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {uiattr::kTruncateLabel, 1},
    {uiattr::k_BoldShadow, 0},
    {uiattr::kKeyboardInput, 2},
    {uiattr::kDefaultButtonAction, 0},
    {uiattr::kButtonAlignment, 551},
    {uiattr::kResizeable, 0},
    {uiattr::kMapped, 0},
    {uiattr::kUseStandardWidth, 2},
    {uiattr::k_KeyPressed, 0},
    {uiattr::kColumns, 0},
    {uiattr::kMaxColumns, 0},
    {uiattr::kExtActivateCommand, 0},
    {uiattr::k_ExtActivateCommandID, 0},
    {uiattr::k_TrailTagList, 0},
    {uiattr::k_HTMLID, 0},
    {uiattr::k_HTMLAction, 0},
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
    {uiattr::k_ResizeHorz, 0},
    {uiattr::k_ResizeVert, 0},
    {uiattr::k_LastKeyPressed, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {UI_ATTR_NONE, 0},
};


// A subset of the attributes with defaults above. The attachments, offsets, sizes and working
// state such as k_StyleStates or k_InCallback are left out. k_OverlayPlane is listed, yet
// DoOperation answers 0 when asked about it.
const int32_t kApplicationAttrs[] = {
    uiattr::kWidthGroup,       uiattr::kHeightGroup,        uiattr::kHelpText,
    uiattr::kMouseInput,       uiattr::kSensitive,          uiattr::kStyle,
    uiattr::kStyleAware,       uiattr::kFontClass,          uiattr::kFontName,
    uiattr::kFontStyle,        uiattr::kFontSize,           uiattr::kVisible,
    uiattr::kLabel,            uiattr::kRichText,           uiattr::k_ImageFG,
    uiattr::k_ImageBG,         uiattr::kModalOverride,      uiattr::kSymbolNames,
    uiattr::kSymbolImages,     uiattr::k_TokenStart,        uiattr::k_TokenEnd,
    uiattr::kButtonStyle,      uiattr::kAlwaysAvailable,    uiattr::kForegroundColor,
    uiattr::kBackgroundColor,  uiattr::kBitmap,             uiattr::kAlignment,
    uiattr::kWrap,             uiattr::k_UserData,          uiattr::kAccelerator,
    uiattr::kAcceleratorCode,  uiattr::kActivateCommand,    uiattr::k_ActivateCommandID,
    uiattr::kCursor,           uiattr::kSystemFunction,     uiattr::kValidDragSite,
    uiattr::kValidDropSite,    uiattr::kValidDropTypes,     uiattr::kDragCursor,
    uiattr::kIllegalDragCursor, uiattr::kTruncateLabel,     uiattr::k_BoldShadow,
    uiattr::kKeyboardInput,    uiattr::kDefaultButtonAction, uiattr::kButtonAlignment,
    uiattr::kResizeable,       uiattr::kMapped,             uiattr::kUseStandardWidth,
    uiattr::k_KeyPressed,      uiattr::kColumns,            uiattr::kMaxColumns,
    uiattr::kExtActivateCommand, uiattr::k_ExtActivateCommandID, uiattr::k_TrailTagList,
    uiattr::k_HTMLID,          uiattr::k_HTMLAction,        uiattr::k_OverlayPlane,
};
// Adding or removing an entry above stops the build until this count is brought into line.
static_assert(std::size(kApplicationAttrs) == 57, "the application attributes of a push button");

// Operation numbers that DoOperation switches on. A number it does not finish itself goes on to
// the do_operation slot saved in super.
enum : int32_t {
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kGetImageSizeOp = 2073,
    kGetStringSizeOp = 2074,
    kSetFontOp = 2121,
    kDragEndRedrawOp = 2125,
    kTakeFocusOnActionOp = 2137,
    kRedrawComponentOp = 2142,
    kToolbarSelectionOp = 2152,
    kToolbarActivateOp = 2153,
    kIsApplAttrOp = 2181,
    kReplayActionOp = 2182,
    kIsResourceAttrOp = 2354,
};
// Just these three are announced through _ui_krn_add_available_operations. DoOperation handles the
// other numbers as well, without their being listed here.
const int32_t kOperations[] = {kSetFontOp, kGetImageSizeOp, kGetStringSizeOp};

// The HTML actions are not in this list. _ui_pushbtn_get_methods registers them separately,
// together with the attributes that go to the trail with them.
const int32_t kTrailActions[] = {UI_KEY_ACTION,        UI_ACTIVATE_ACTION,     UI_ARM_ACTION,
                                 UI_DISARM_ACTION,     UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION,
                                 UI_FOCUSIN_ACTION,    UI_FOCUSOUT_ACTION,     UI_ENTER_ACTION,
                                 UI_EXIT_ACTION};

// The width group that JoinStandardWidth gives to a button without a group of its own, so that all
// such buttons carry the same group value.
constexpr int32_t kStandardWidthGroup = -32768;
// Colour numbers compared and swapped as defaults: in a menu 36 becomes 25 and a background of 20
// becomes 24, and a link outside a menu turns 36 into 42.
constexpr int32_t k3DText = 36;
constexpr int32_t kMenuText = 25;
constexpr int32_t kWindowBackground = 20;
constexpr int32_t kMenuBackground = 24;
constexpr int32_t kLinkText = 42;
// Styles whose undecided kKeyboardInput becomes 0 in CreateInstance. The link style also gets its
// own cursor and text colour in InitResource.
enum : int32_t { kToolStyle = 2, kFlatStyle = 3, kLinkStyle = 4 };

// The method table as it stood before ShareMethods put this class's functions in. A slot may be
// null, so each use tests it first. It must never hold this file's own Destroy or DoOperation, or
// those would call themselves.
ui_inst_methods super{};

using push_button::Int;

// Stores the value through _ui_attr_modify. Where a change made this way has to be followed up,
// the caller does it: DoOperation calls HighlightStep itself after clearing k_Highlight.
void Set(DBHandle button, int attribute, intptr_t value) {
    _ui_attr_modify(button, attribute, value, 0);
}

// The id is masked before it is compared, so bits outside UI_CLASS_ID_MASK cannot make a StdButton
// look like another class.
int ClassId(DBHandle button) {
    return _ui_krn_get_class_id(button) & UI_CLASS_ID_MASK;
}

// Any answer other than 1 counts as not managed. PostModify resizes nothing in that case, and
// Validate lets the font and style attributes change.
bool Managed(DBHandle button) {
    return _ui_krn_is_managed(button) == 1;
}

// The mnemonic counts only where the placement code lets the text show.
uint32_t ShownMnemonic(DBHandle button) {
    // Works from the attribute values stored at this moment: called before a change it gives the
    // old letter, afterwards the new one. Modify and PostModify rely on that difference.
    uiCompositeLabel label{};
    label.position = Int(button, uiattr::kButtonAlignment);
    label.text = push_button::Text(button, uiattr::kLabel);
    int image = 0;
    int text = 0;
    int shortcut = 0;
    // All three flags are filled in, but just the text flag matters here. When it is 0 the result
    // is 0, even if the label has an ampersand.
    _ui_label_position_flags(&label, push_button::InMenu(button) ? UI_LABEL_MENU : 0, &image, &text, &shortcut);
    return text != 0 ? push_button::Mnemonic(label.text) : 0;
}

// A StdButton loses its four attachments, while other classes keep theirs. With the attachments
// gone, JoinStandardWidth treats the button as unattached.
void DetachStdButton(DBHandle button) {
    if (ClassId(button) == UI_CLASS_STD_BUTTON) {
        for (const int attach : {uiattr::kAttachLeft, uiattr::kAttachTop, uiattr::kAttachRight,
                                 uiattr::kAttachBottom}) {
            Set(button, attach, 0);
        }
    }
}

// Adjusts the attribute values before there is an instance. CreateInstance repeats the detaching
// and the menu look, but the link cursor and link colour are applied here alone.
int InitResource(DBHandle button, DBHandle) {
    DetachStdButton(button);
    if (push_button::InMenu(button)) {
        push_button::UseMenuLook(button, k3DText);
    }
    if (Int(button, uiattr::kButtonStyle) == kLinkStyle) {
        const char* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(button, uiattr::kCursor));
        // A null or empty name means that no cursor was chosen. A cursor named by the application
        // is kept.
        if (cursor == nullptr || cursor[0] == 0) {
            _ui_attr_modify(button, uiattr::kCursor, intptr_t("UI link cursor image"), 0);
        }
        // Replaces the text colour only while it is still the default 36. In a menu UseMenuLook
        // has already turned 36 into 25, so a link there keeps the menu text colour instead of
        // getting 42.
        if (Int(button, uiattr::kForegroundColor) == k3DText) {
            Set(button, uiattr::kForegroundColor, kLinkText);
        }
    }
    return 0;
}

// Puts the first accelerator and mnemonic in place, with 0 meaning none for either. Later changes
// are kept in step by PreModify, PostModify and push_button::Modify, and RemoveShortcuts takes
// both off again in Destroy.
int InitInstance(DBHandle, DBHandle button, const char*) {
    _ui_style_comp_update(button);
    _ui_comp_rescale_font(button);
    if (const int32_t key = Int(button, uiattr::kAcceleratorCode); key != 0) {
        _ui_krn_set_accelerator(button, uint32_t(key));
    }
    if (const uint32_t letter = ShownMnemonic(button); letter != 0) {
        _ui_krn_set_mnemonic(button, letter);
    }
    return 0;
}

int CreateInstance(DBHandle button) {
    // The resource values may reach the key after init_resource, and whether the button is in a menu
    // is known only once it has its place: a StdButton is detached and the menu look taken again.
    DetachStdButton(button);
    if (push_button::InMenu(button)) {
        push_button::UseMenuLook(button, k3DText);
    }
    const int32_t style = Int(button, uiattr::kButtonStyle);
    // The default 2 means undecided: a button of style 1 gets 1, one of style 3 gets 0. An
    // explicit 0 or 1 is not touched.
    if (Int(button, uiattr::kKeyboardInput) == 2) {
        Set(button, uiattr::kKeyboardInput, style == kToolStyle || style == kFlatStyle || style == kLinkStyle ? 0 : 1);
    }
    // Counts this button as a user of its cursors, symbol images and bitmap. Destroy gives up the
    // same attributes, so an attribute added here has to be added there too.
    push_button::LoadImageUsers(button, {uiattr::kCursor, uiattr::kDragCursor, uiattr::kIllegalDragCursor},
                                {uiattr::kBitmap});
    // Comes after DetachStdButton because attachments keep a button with kUseStandardWidth 2 out
    // of the standard group.
    push_button::JoinStandardWidth(button);
    return 0;
}

bool FixedOnceManaged(int attribute) {
    return attribute == uiattr::kButtonStyle || attribute == uiattr::kFontName ||
           attribute == uiattr::kFontStyle || attribute == uiattr::kFontSize || attribute == uiattr::kFontClass;
}

// Returns -1 to refuse a change and 0 to let it go ahead. Fixed attributes can still be set freely
// until the button is managed.
int Validate(DBHandle button, int attribute, intptr_t value, int) {
    if (FixedOnceManaged(attribute) && Managed(button)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing PushButton: %s",
                      _ui_attr_name_text(button, attribute), _ui_msg_component_path(button));
        return -1;
    }
    // A button becoming or ceasing to be a title-bar part: the dialog collects its parts again, and
    // must find the new value already stored.
    if (attribute == uiattr::kSystemFunction && Managed(button) &&
        (value == 0 || Int(button, uiattr::kSystemFunction) == 0)) {
        Set(button, uiattr::kSystemFunction, value);
        if (const DBHandle dialog = _ui_krn_get_dialog_parent(button); dialog != DB_NULL_HANDLE) {
            _ui_krn_class_modify(dialog, uiattr::kSystemFunction, 0, 0);
        }
    }
    return 0;
}

// The attribute still holds its old value here, and the cleanup depends on that: the animation of
// the old bitmap is stopped and the old accelerator taken off. PostModify does the matching work
// with the new value.
int PreModify(DBHandle button, int attribute, intptr_t, int) {
    if (attribute == uiattr::kBitmap) {
        push_button::StopAnimation(button);
    }
    if (attribute == uiattr::kAcceleratorCode) {
        // This is the outgoing key; 0 means that none was registered.
        if (const int32_t key = Int(button, attribute); key != 0) {
            _ui_krn_remove_accelerator(button, uint32_t(key));
        }
    }
    return 0;
}

// The help bubble follows the highlight as it follows the pointer; then ENTER or EXIT.
void HighlightStep(DBHandle button) {
    // k_Highlight must already hold its new value, since both this line and HighlightChanged read
    // it to tell coming from going.
    _ui_help_bubble_event(uint32_t(button), Int(button, uiattr::k_Highlight) != 0 ? UI_HELP_ENTER : UI_HELP_LEAVE);
    push_button::HighlightChanged(button);
}

// Reads the attributes with their new values in place. Resizing is limited to managed buttons, but
// mnemonics, accelerators, the highlight and the animation watch are followed in either state.
int PostModify(DBHandle button, int attribute) {
    switch (attribute) {
    case uiattr::kBitmap:
        if (Managed(button)) {
            push_button::SizeUpdate(button, false);
            push_button::WatchAnimation(button);
        }
        break;
    case uiattr::kLabel:
    case uiattr::kButtonAlignment:
        // push_button::Modify has already taken the old letter off. If the new alignment hides the
        // text, the result is 0 and the button is left without a mnemonic.
        if (const uint32_t letter = ShownMnemonic(button); letter != 0) {
            _ui_krn_set_mnemonic(button, letter);
        }
        if (Managed(button)) {
            push_button::SizeUpdate(button, false);
        }
        break;
    // Validate refuses the font attributes on a managed button, so they reach the resize below
    // only through a caller of push_button::Modify that brings a more lenient validator.
    case uiattr::kStyleAware:
    case uiattr::k_TokenStart:
    case uiattr::k_TokenEnd:
    case uiattr::kSymbolImages:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kFontClass:
    case uiattr::kStyle:
    case uiattr::kUnselected_image:
    case uiattr::kSelected_image:
    case uiattr::kDont_care_image:
        if (Managed(button)) {
            push_button::SizeUpdate(button, false);
        }
        break;
    case uiattr::k_StyleID:
        // A new style changes every part's margins: a check button follows only when Resizeable.
        if (Managed(button)) {
            push_button::SizeUpdate(button, !push_button::IsCheckButton(button));
        }
        break;
    case uiattr::kVisible:
    case uiattr::kMapped:
        if (attribute == uiattr::kVisible) {
            push_button::WatchAnimation(button);
        }
        if (Managed(button)) {
            _ui_attr_visibility_changed(button, attribute);
        }
        break;
    case uiattr::kSensitive:
        push_button::WatchAnimation(button);
        // A button that stops taking input must not stay highlighted. The test on k_Highlight
        // avoids a pointless change when there is no highlight to remove.
        if (Int(button, uiattr::kSensitive) == 0 && Int(button, uiattr::k_Highlight) != 0) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
        }
        break;
    case uiattr::k_Highlight:
        HighlightStep(button);
        break;
    case uiattr::kAcceleratorCode:
        // The incoming key; PreModify removed the outgoing one. Changing the code to 0 therefore
        // leaves the button without an accelerator.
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
    push_button::AttributeChanged(button, attribute);
    return 0;
}

// Joins this class's Validate to the shared routine. Another class can call push_button::Modify
// with rules of its own and keep the same mnemonic, accelerator and size handling.
int Modify(DBHandle button, int attribute, intptr_t value, int count) {
    return push_button::Modify(button, attribute, value, count, Validate);
}

// Acts on ACTIVATE alone, and PostCallback undoes the flag once the callback is over. The two must
// stay paired, or the button would keep k_InCallback at 1.
int PreCallback(DBHandle button, int action) {
    if (action != UI_ACTIVATE_ACTION) {
        return 0;
    }
    // Stored before the redraw, so that the drawing runs with the flag already set; PostCallback
    // likewise clears it before its own redraw.
    Set(button, k_InCallback, 1);
    push_button::Redraw(button);
    _ui_krn_revert_focus(button);
    return 0;
}

// Unpacks the handle and key that KeyDone cast into the two pointer arguments. Neither is a real
// address, so there is nothing to free.
int DispatchLater(void* button, void* key) {
    _ui_dispatch_key(DBHandle(uintptr_t(button)), uint32_t(uintptr_t(key)));
    return 0;
}

} // namespace

// The letter after the first single ampersand of the label, upper-cased; 0 for none.
uint32_t push_button::Mnemonic(const char16_t* label) {
    // The test on the following character makes a trailing ampersand count for nothing, and a null
    // label gives 0. For "Save && E&xit" the doubled pair is stepped over and the ampersand before
    // x gives 'X'.
    for (size_t i = 0; label != nullptr && label[i] != 0 && label[i + 1] != 0; ++i) {
        if (label[i] != u'&') {
            continue;
        }
        if (label[i + 1] == u'&') {
            // Steps over the second ampersand of the pair; otherwise "&&x" would be read as having
            // the mnemonic X.
            ++i;
            continue;
        }
        const char16_t letter = label[i + 1];
        // Upper-casing covers a to z only. A digit or an accented letter is returned as it stands.
        return letter >= u'a' && letter <= u'z' ? uint32_t(letter - u'a' + u'A') : uint32_t(letter);
    }
    return 0;
}

// ENTER or EXIT as the highlight comes or goes, when the button has it and takes input.
void push_button::HighlightChanged(DBHandle button) {
    const bool on = Int(button, uiattr::k_Highlight) != 0;
    const int action = on ? UI_ENTER_ACTION : UI_EXIT_ACTION;
    // While the toolkit asks for every highlight callback, the action is raised whoever listens.
    if (ui_global_flag_b_get() != 0) {
        _ui_krn_callback(button, action);
    } else if (_ui_krn_action_is_set(button, action) == 1 && _ui_comp_can_get_input(button) == 1) {
        _ui_krn_push_action(button, action, 1, 0);
    }
}

// text_colour is the caller's own default, so only an untouched colour is replaced: with 36
// passed, 36 becomes 25 but a chosen 7 stays. A second call finds 25 and 24 and changes nothing,
// which lets both InitResource and CreateInstance call it. The font class is set to 1 whatever it
// was.
void push_button::UseMenuLook(DBHandle button, int32_t text_colour) {
    Set(button, uiattr::kFontClass, 1);
    if (Int(button, uiattr::kForegroundColor) == text_colour) {
        Set(button, uiattr::kForegroundColor, kMenuText);
    }
    if (Int(button, uiattr::kBackgroundColor) == kWindowBackground) {
        Set(button, uiattr::kBackgroundColor, kMenuBackground);
    }
}

void push_button::JoinStandardWidth(DBHandle button) {
    // A group already chosen wins over the standard one, even with kUseStandardWidth at 1.
    if (Int(button, uiattr::kWidthGroup) != 0) {
        return;
    }
    const int32_t standard = Int(button, uiattr::kUseStandardWidth);
    const bool attached = Int(button, uiattr::kAttachLeft) != 0 || Int(button, uiattr::kAttachRight) != 0 ||
                          Int(button, uiattr::kAttachTop) != 0 || Int(button, uiattr::kAttachBottom) != 0;
    // The value 1 always joins and 0 never does. Another value such as the default 2 joins only
    // for style 1, unattached and outside a menu, so a StdButton in a dialog joins while a style 3
    // button does not.
    if (standard == 1 ||
        (standard != 0 && Int(button, uiattr::kButtonStyle) == 1 && !attached && !push_button::InMenu(button))) {
        Set(button, uiattr::kWidthGroup, kStandardWidthGroup);
    }
}

int push_button::Modify(DBHandle button, int attribute, intptr_t value, int count,
                        int (*validate)(DBHandle, int, intptr_t, int)) {
    // The old letter has to go before the new value is stored, because it is worked out from the
    // stored label and alignment and could not be found afterwards. The alignment counts too,
    // since it can show or hide the text. PostModify registers the new letter.
    if (attribute == uiattr::kLabel || attribute == uiattr::kButtonAlignment) {
        if (const uint32_t letter = ShownMnemonic(button); letter != 0) {
            _ui_krn_remove_mnemonic(button, letter);
        }
    }
    return _ui_genclass_modify(button, attribute, value, count, validate, PreModify, PostModify, NativeModify);
}

namespace {

// Turns both a missing and an empty name into nullptr, so that callers need a single test.
const char* ImageName(DBHandle component, int attribute) {
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

} // namespace

namespace {

// The symbol images are loaded as the other images are: counted among their users when counting.
void LoadImages(DBHandle component, std::initializer_list<int> cursors, std::initializer_list<int> images,
                bool count_users) {
    const int search_id = _ui_krn_get_search_id(component);
    for (const int cursor : cursors) {
        if (const char* name = ImageName(component, cursor); name != nullptr) {
            // The last argument of the counting loader is 1 for a cursor and 0 for a picture. The
            // form without counting uses a separate function for each instead.
            count_users ? (void)_ui_image_load_user(name, search_id, 1) : (void)_ui_cursor_image_load(name, search_id);
        }
    }
    // The attribute is an array of names with its length kept beside it. The array may be null,
    // and null or empty entries in it are skipped.
    const auto* const* symbols =
        static_cast<const char* const*>(_ui_attr_retrieve_ptr(component, uiattr::kSymbolImages));
    const int count = _ui_attr_count(component, uiattr::kSymbolImages);
    for (int i = 0; symbols != nullptr && i < count; ++i) {
        if (symbols[i] != nullptr && symbols[i][0] != '\0') {
            count_users ? (void)_ui_image_load_user(symbols[i], search_id, 0) : (void)_ui_image_load(symbols[i], search_id);
        }
    }
    for (const int image : images) {
        if (const char* name = ImageName(component, image); name != nullptr) {
            count_users ? (void)_ui_image_load_user(name, search_id, 0) : (void)_ui_image_load(name, search_id);
        }
    }
}

} // namespace

// Loads without counting a user, so no DropImages or DropSymbolImages call belongs to it.
void push_button::PreloadImages(DBHandle component, std::initializer_list<int> cursors,
                                std::initializer_list<int> images) {
    LoadImages(component, cursors, images, false);
}

// Counts one use for each name found, including the symbol images. DropImages and DropSymbolImages
// must later give those uses back.
void push_button::LoadImageUsers(DBHandle component, std::initializer_list<int> cursors,
                                 std::initializer_list<int> images) {
    LoadImages(component, cursors, images, true);
}

// Another component may show the same picture or cursor: only its last user frees it.
void push_button::DropImages(DBHandle component, std::initializer_list<int> images) {
    // The names are read from the attributes again, so this has to run while they are still
    // stored; Destroy does it before the inherited destroy.
    for (const int image : images) {
        if (const char* name = ImageName(component, image); name != nullptr) {
            (void)_ui_image_drop_user(name);
        }
    }
}

// Skips the same null and empty entries as LoadImages, so that uses counted there and uses dropped
// here match.
void push_button::DropSymbolImages(DBHandle component) {
    const auto* const* symbols =
        static_cast<const char* const*>(_ui_attr_retrieve_ptr(component, uiattr::kSymbolImages));
    const int count = _ui_attr_count(component, uiattr::kSymbolImages);
    for (int i = 0; symbols != nullptr && i < count; ++i) {
        if (symbols[i] != nullptr && symbols[i][0] != '\0') {
            (void)_ui_image_drop_user(symbols[i]);
        }
    }
}

// Both keys are worked out again from the stored attributes, which must therefore still be in
// place. The mnemonic is removed only if it is shown, the same test by which it was registered.
void push_button::RemoveShortcuts(DBHandle button) {
    if (const int32_t key = Int(button, uiattr::kAcceleratorCode); key != 0) {
        _ui_krn_remove_accelerator(button, uint32_t(key));
    }
    if (const uint32_t letter = ShownMnemonic(button); letter != 0) {
        _ui_krn_remove_mnemonic(button, letter);
    }
}

void push_button::TabKey(DBHandle button, uint32_t key) {
    // A plain dialog has no owner that moves the focus on a Tab.
    if (_ui_krn_move_focus(button, int(key)) != 0) {
        // A nonzero result means that _ui_krn_move_focus did not deal with the Tab, so the key is
        // offered to the focus code instead.
        _ui_focus_key(button, key);
    }
}

// A key the callback left alone goes on to the dialog.
void push_button::KeyDone(DBHandle button, int flag) {
    // A trail being played back carries its own key lines.
    if (flag == 0 || _ui_trail_playback_active() != 0 ||
        Int(button, uiattr::k_KeyPressed) != Int(button, uiattr::k_LastKeyPressed)) {
        // Nothing is passed on either when k_KeyPressed and k_LastKeyPressed differ: the key goes
        // further only while both still hold the same word.
        return;
    }
    const uint32_t key = uint32_t(Int(button, uiattr::k_KeyPressed));
    // Only the key value is compared, but TabKey gets the whole word, so whatever else it carries
    // is kept. A Tab is handled at once, any other key later on the main thread.
    if (ui_key_value(key) == UI_KEY_TAB) {
        TabKey(button, key);
        _ui_help_bubble_event(uint32_t(button), UI_HELP_INPUT);
    } else {
        // Once the KEY action is over: the dialog's own handling may run actions of its own.
        _main_thread_add_callback(DispatchLater, reinterpret_cast<void*>(uintptr_t(button)),
                                  reinterpret_cast<void*>(uintptr_t(key)));
    }
}

namespace {

// Closes what PreCallback opened for ACTIVATE. ARM and ACTIVATE both end with kDefaultButtonAction
// at 0, and flag matters to KEY alone.
int PostCallback(DBHandle button, int action, int flag) {
    switch (action) {
    case UI_ARM_ACTION:
        Set(button, uiattr::kDefaultButtonAction, 0);
        break;
    case UI_ACTIVATE_ACTION:
        Set(button, k_InCallback, 0);
        push_button::Redraw(button);
        Set(button, uiattr::kDefaultButtonAction, 0);
        break;
    case UI_KEY_ACTION:
        push_button::KeyDone(button, flag);
        break;
    default:
        break;
    }
    return 0;
}

// The order matters: the native parts go first, then the shortcuts and image uses, which are
// looked up through the button's attributes, and the inherited destroy comes last.
int Destroy(DBHandle button, intptr_t word) {
    push_button::DestroyParts(button);
    // A dialog whose default button goes has none; "/" (every button) stays.
    if (push_button::IsDefaultButton(button)) {
        const DBHandle dialog = _ui_krn_get_dialog_parent(button);
        const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(dialog, uiattr::kDefaultButton));
        // Only a dialog with one named default button has the name cleared; a null name needs no
        // change.
        if (name != nullptr && name[0] != '/') {
            _ui_krn_class_modify(dialog, uiattr::kDefaultButton, intptr_t(""), 0);
        }
    }
    push_button::RemoveShortcuts(button);
    push_button::DropSymbolImages(button);
    push_button::DropImages(
        button, {uiattr::kBitmap, uiattr::kCursor, uiattr::kDragCursor, uiattr::kIllegalDragCursor});
    return super.destroy != nullptr ? super.destroy(button, word) : 0;
}

// The native parts are made here, at the first resize that finds no view, and not when the
// instance is created. Later calls just place them.
int Resize(DBHandle button, int x, int y, int width, int height) {
    if (push_button::ViewOf(button) == nullptr) {
        // LookCount says how many of these entries are stored, so it must not exceed seven; a
        // further look needs a longer array.
        const int32_t never[7] = {-1, -1, -1, -1, -1, -1, -1};
        _ui_attr_modify(button, uiattr::k_StyleStates, intptr_t(never), push_button::LookCount(button));
        // A failure returns 0 with nothing placed. As long as ViewOf gives null, the next resize
        // tries again.
        if (push_button::CreateParts(button) != 0 || push_button::ViewOf(button) == nullptr) {
            return 0;
        }
    }
    const int placed = push_button::Place(button, x, y, width, height);
    // Also catches a button whose animation could not be watched before it had a view. The test
    // keeps repeated resizes from starting the watch again.
    if (!push_button::WatchesAnimation(button)) {
        push_button::WatchAnimation(button);
    }
    return placed;
}

// Gives up the native parts alone. Attributes, shortcuts and image uses remain until Destroy, and
// a later Resize that finds no view builds the parts anew.
int Unrealize(DBHandle button) {
    push_button::DestroyParts(button);
    return 0;
}

// Measures the label with its present contents, then bends the width to the column limits. The
// height comes from the label alone.
int GetSize(DBHandle button, ui_krn_size* size, ui_krn_size* minimum) {
    uiCompositeLabel label{};
    const uint32_t flags = push_button::FillLabel(button, &label, 0, 1, 0, 0, 0);
    _ui_label_set(&label, flags);
    int32_t width = label.width;
    int32_t height = label.height;
    const int32_t columns = Int(button, uiattr::kColumns);
    const int32_t most = Int(button, uiattr::kMaxColumns);
    if (columns > 0 || most > 0) {
        // With a style part the text is drawn in the font the style resolves, so the columns are
        // measured in that one; a negative part means that the label's own font applies.
        const DBHandle font = label.format.style_part >= 0
                                  ? _ui_style_get_font(label.format.style, label.format.style_part, label.font)
                                  : label.font;
        ui_font_metrics metrics{0, 0};
        _ui_font_get_metrics(font, &metrics);
        // With an average width of 8 and 10 columns, a label 50 wide grows to 80, while one of 100
        // stays as it is.
        if (columns > 0 && width < columns * metrics.average_width) {
            width = columns * metrics.average_width;
        }
        // Applied after the lower limit, so it wins when the two conflict: 10 columns with a
        // maximum of 5 at width 8 gives 40.
        if (most > 0 && width > most * metrics.average_width) {
            width = most * metrics.average_width;
        }
    }
    size->width = width;
    size->height = height;
    // The caller may leave the minimum out. A direction in which the button may be resized has a
    // minimum of 0, otherwise it equals the natural size.
    if (minimum != nullptr) {
        minimum->width = Int(button, uiattr::k_ResizeHorz) != 0 ? 0 : width;
        minimum->height = Int(button, uiattr::k_ResizeVert) != 0 ? 0 : height;
    }
    return 0;
}

// A hidden button, or one with k_UserInput set, ignores its mnemonic. MenuFeedback comes before
// the activation here, which the accelerator does without.
int MnemonicSlot(DBHandle button, int) {
    if (Int(button, uiattr::kVisible) != 0 && Int(button, uiattr::k_UserInput) == 0) {
        push_button::MenuFeedback(button);
        push_button::ActivationSequence(button);
    }
    return 0;
}

int AcceleratorSlot(DBHandle button, int) {
    if (Int(button, uiattr::kSensitive) != 0 && Int(button, uiattr::kVisible) != 0 &&
        Int(button, uiattr::k_UserInput) == 0) {
        push_button::ActivationSequence(button);
    }
    return 0;
}

// Bits 0x20 and 0x40 are masked off before the range test: 0x23 counts as 3 and is accepted, while
// 0x60 becomes 0 and 0x48 becomes 8, both refused. Without a view the answer is 0.
int AllowEvent(DBHandle button, void*) {
    const int32_t function = Int(button, uiattr::kSystemFunction) & ~0x60;
    return push_button::ViewOf(button) != nullptr && function >= 1 && function <= 7 ? 1 : 0;
}

// Without native parts there is nothing to focus, and the call still reports 0.
int SetFocus(DBHandle button) {
    if (push_button::View* view = push_button::ViewOf(button); view != nullptr) {
        _ui_view_set_focus(view);
    }
    return 0;
}

// Arguments must be read in the order the caller passed them. Cases that may end in
// super.do_operation look at them through a peek instead, so that the inherited method can still
// read them. With no inherited method the result is -1.
int DoOperation(DBHandle button, int operation, ui_krn_args* args) {
    switch (operation) {
    case kMenuItemSelectOp:
    case kToolbarSelectionOp: {
        const int on = args->next_int();
        // Both sides are reduced to true or false, so selecting a button that is already
        // highlighted changes nothing and raises no second ENTER.
        if ((Int(button, uiattr::k_Highlight) != 0) != (on != 0)) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(on != 0), 0);
        }
        // Only the menu form passes a pointer for the sensitivity; the toolbar form has no further
        // argument to read.
        if (operation == kMenuItemSelectOp) {
            if (auto* sensitive = static_cast<int*>(args->next_pointer()); sensitive != nullptr) {
                *sensitive = Int(button, uiattr::kSensitive);
            }
        }
        return 0;
    }
    case kMenuItemActivateOp:
    case kToolbarActivateOp:
        // The toolbar form always gets in, so its highlight is cleared even when the button is
        // insensitive. The menu form leaves an insensitive button alone entirely.
        if (operation == kToolbarActivateOp ||
            (Int(button, uiattr::kSensitive) != 0 && Int(button, uiattr::k_UserInput) == 0)) {
            Set(button, uiattr::k_Highlight, 0);
            // Set only stores the value, so outside a menu the native side is told here, and
            // HighlightStep follows by hand.
            if (!push_button::InMenu(button)) {
                push_button::AttributeChanged(button, uiattr::k_Highlight);
            }
            HighlightStep(button);
            if (operation == kMenuItemActivateOp) {
                push_button::MenuFeedback(button);
            }
            // For the toolbar form this is the first test. For the menu form it is a second one,
            // since the steps above can raise EXIT and the state may have changed by now.
            if (Int(button, uiattr::kSensitive) != 0 && Int(button, uiattr::k_UserInput) == 0) {
                push_button::ActivationSequence(button);
            }
        }
        return 0;
    case kMenuItemKeyOp: {
        const auto key = uint32_t(args->next_int());
        return push_button::MenuItemKey(button, key, static_cast<int*>(args->next_pointer()));
    }
    case kGetStringSizeOp: {
        // Read in a statement of its own because C++ does not fix the order in which two
        // next_pointer calls in one argument list would run.
        const auto* text = static_cast<const char16_t*>(args->next_pointer());
        return push_button::StringSize(button, text, static_cast<ui_krn_size*>(args->next_pointer()));
    }
    case kSetFontOp: {
        const auto* face = static_cast<const char*>(args->next_pointer());
        const int32_t style = args->next_int();
        return push_button::SetFont(button, face, style, args->next_double());
    }
    case kDragEndRedrawOp:
        // No attribute is changed here; reporting k_ImageFG as changed is the way the redraw is
        // brought about.
        push_button::AttributeChanged(button, uiattr::k_ImageFG);
        return 0;
    case kTakeFocusOnActionOp:
        if (push_button::IsCheckButton(button)) {
            break;
        }
        {
            ui_krn_args_peek peek(*args);
            const int action = peek.cursor.next_int();
            // Entering and leaving must not move the focus to the button, so the answer is 0.
            // Other actions, and all actions of a check button, are left to the inherited method.
            if (action == UI_ENTER_ACTION || action == UI_EXIT_ACTION) {
                if (auto* takes = static_cast<int*>(peek.cursor.next_pointer()); takes != nullptr) {
                    *takes = 0;
                }
                return 0;
            }
        }
        break;
    case kIsApplAttrOp:
    case kIsResourceAttrOp: {
        ui_krn_args_peek peek(*args);
        // Answered with 0 although the attribute stands in kApplicationAttrs. Questions about
        // other attributes go to the inherited method.
        if (peek.cursor.next_int() == uiattr::k_OverlayPlane) {
            if (auto* answer = static_cast<int*>(peek.cursor.next_pointer()); answer != nullptr) {
                *answer = 0;
            }
            return 0;
        }
        break;
    }
    case kReplayActionOp: {
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        // A value follows the action only when a check button is activated; reading one in other
        // cases would take an argument that is not there.
        const int value = action == UI_ACTIVATE_ACTION && push_button::IsCheckButton(button) ? peek.cursor.next_int() : 0;
        bool handled = false;
        const int status = push_button::ReplayAction(button, action, value, &handled);
        // When ReplayAction does not handle the action, its status is ignored and the inherited
        // method gets its turn.
        if (handled) {
            return status;
        }
        break;
    }
    case kGetImageSizeOp: {
        const auto* image = static_cast<const char*>(args->next_pointer());
        auto* size = static_cast<ui_krn_size*>(args->next_pointer());
        if (image == nullptr || size == nullptr) {
            return -1;
        }
        uiCompositeLabel label{};
        // The label is first filled from the button, so that its format applies, and then its text
        // and image are replaced. The size is thus that of the given image within this button's
        // look, without its text.
        const uint32_t flags = push_button::FillLabel(button, &label, 0, 1, 0, 0, 0);
        label.text = nullptr;
        label.image = image;
        _ui_label_set(&label, flags);
        size->width = label.width;
        size->height = label.height;
        return 0;
    }
    case kRedrawComponentOp:
        push_button::Redraw(button);
        return 0;
    default:
        break;
    }
    return super.do_operation != nullptr ? super.do_operation(button, operation, args) : -1;
}

} // namespace

void push_button::DrawInheritedBackground(DBHandle button, void* gc, const uiRect& area) {
    // Draws through the table saved in super, so it does nothing before ShareMethods has run. An
    // empty area is skipped as well.
    if (super.draw_background != nullptr && area.width > 0 && area.height > 0) {
        const ui_krn_rect whole{area.x, area.y, area.width, area.height};
        const ui_krn_point origin{area.x, area.y};
        super.draw_background(button, button, &whole, nullptr, &origin, gc);
    }
}

// Installs the slots that can be shared with another button class. The caller supplies modify,
// post_callback, destroy and allow_event itself.
void push_button::ShareMethods(ui_creation_methods* creation, ui_inst_methods* methods) {
    // Must come before the assignments below: copied later, super.do_operation would be
    // DoOperation itself and an unknown operation would recurse without end.
    super = *methods;
    creation->init_instance = InitInstance;
    methods->pre_callback = PreCallback;
    methods->do_operation = DoOperation;
    methods->resize = Resize;
    methods->unrealize = Unrealize;
    methods->get_size = GetSize;
    methods->mnemonic = MnemonicSlot;
    methods->accelerator = AcceleratorSlot;
    methods->set_focus = SetFocus;
    methods->draw_foreground = push_button::DrawForeground;
}

// Fills in the class tables first and the methods last; a failed registration returns -1 before
// any method slot has been touched.
int _ui_pushbtn_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                            ui_inst_methods* methods) {
    if (_ui_krn_add_class_table(class_key, kPushButtonAttrNames, kPushButtonDefaults,
                                "_ui_pushbtn_get_methods") != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", "_ui_pushbtn_get_methods");
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    // The link of an HTML label that an HTML action names goes to the trail with the action.
    static const int32_t kHtmlTrailAttrs[] = {uiattr::k_HTMLID, uiattr::k_HTMLAction};
    for (const int action : {UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION,
                             UI_HTML_RBUTTON_ARM_ACTION}) {
        // The 2 is the length of kHtmlTrailAttrs and has to change with it. The array is static,
        // so its address stays valid after this function returns.
        _ui_trail_register_class_action_list(_ui_krn_get_class_id(class_key) & UI_CLASS_ID_MASK, action, 2, kHtmlTrailAttrs);
    }
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // Has to precede the slots set below, because it saves the inherited table: if destroy were
    // replaced first, Destroy would find itself in super.
    push_button::ShareMethods(creation, methods);
    class_methods->init_resource = InitResource;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->post_callback = PostCallback;
    methods->destroy = Destroy;
    methods->allow_event = AllowEvent;
    return 0;
}
