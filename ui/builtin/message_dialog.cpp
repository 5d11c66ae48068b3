// The built-in message box: one shared dialog assembled component by component on first use and
// reused, a numbered dialog of its own for a box raised while another is up. Buttons keep their
// actions and visibility from one call to the next, so a call applies only the differences.
#include "ui/builtin/chooser_common.h"

#include "coretools/dbg_err.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/api/action_calls.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

namespace a = uiattr;

// The bit has two uses: it asks for the button in the caller's mask, and it is the exit value
// attached to the button's action.
struct Button {
    int bit;
    const char* component;
    int32_t label_id;
    const char16_t* label;
};

// Build adds the buttons to the tool bar in this order, whatever the order of the caller's bits.
const Button kButtons[] = {
    {1, "abort", 18104321, u"&Abort"},     {2, "retry", 18104322, u"&Retry"},
    {4, "ignore", 18104323, u"&Ignore"},   {8, "yes", 18104324, u"&Yes"},
    {16, "no", 18104325, u"&No"},          {32, "ok", 18104326, u"OK"},
    {64, "confirm", 18104327, u"Confirm"}, {128, "cancel", 18104328, u"Cancel"},
    {256, "close", 18104424, u"Close"},
};

constexpr int kCancelBit = 128;
constexpr int kCloseBit = 256;
// The two lowest flag bits give a kind from 0 to 3, which always fits the three four-element
// tables below. The modality flags start at 8 and do not overlap them.
constexpr int kKindMask = 3;
constexpr int kParentModalFlag = 8;
constexpr int kMenuModalFlag = 16;
// Dialog styles.
constexpr int kMenuModal = 0;
constexpr int kParentModal = 2;
constexpr int kApplicationModal = 3;

enum : int {
    kResetDialogSizeOp = 2013,
    kAddComponentOp = 2053,
    kGetStringSizeOp = 2074,
    kAddInstanceOp = 2106,
    kDelInstanceOp = 2108,
    kDialogManagedOp = 2138,
    kGetScreenRectOp = 2268,
    kBackupActionsOp = 6052,
    kRestoreActionsOp = 6053,
};

// The device and component of the action being processed.
constexpr int kCurrentActionDevice = 4003;
constexpr int kCurrentActionComponent = 4004;

// These three tables are parallel and indexed by kind: the word for the trail, the item of the
// icon label and the image of that item.
const char* const kKindWords[] = {"Error", "Warning", "Info", "Question"};
const char* const kKindItems[] = {"error", "warning", "info", "question"};
const char* const kKindImages[] = {"UI error image", "UI warning image", "UI info image", "UI question image"};
constexpr const char* kSharedName = "UI Message Dialog";
constexpr const char* kInstance = "0";
constexpr int32_t kDefaultTextId = 18104329;
constexpr const char16_t* kDefaultText = u"Message";

// True once the shared box has been built whole; a failed build leaves it false and the next call
// tries again.
bool shared_built = false;
// Only counts up, so a numbered box does not take the name of an earlier one.
int extra_dialogs = 0;

const char16_t* Text(int32_t id, const char16_t* built_in) {
    return ui_builtin::catalogue_text(id, built_in);
}

// FOCUSIN of every button: the focused button becomes the default one. The kernel answers the acting
// device and component as keys.
int DefaultFollowsFocus(void*, void*) {
    intptr_t device_key = 0;
    intptr_t component_key = 0;
    // Both keys are checked for null and validity before their names are asked for; if one fails,
    // the focus change is ignored.
    if (ui_global_inquire(kCurrentActionDevice, &device_key, kCurrentActionComponent, &component_key, 0) != 0 ||
        device_key == 0 || component_key == 0 || db_key_is_valid(DBHandle(device_key)) == 0 ||
        db_key_is_valid(DBHandle(component_key)) == 0) {
        return 0;
    }
    const char* device = db_key_name(DBHandle(device_key));
    const char* component = db_key_name(DBHandle(component_key));
    if (device == nullptr || component == nullptr) {
        return 0;
    }
    char* current = nullptr;
    ui_inquire(device, device, a::kDefaultButton, &current, 0);
    // The attribute is modified only when the focused button is not the default already. The
    // inquired name is released after the comparison.
    if (current == nullptr || std::string_view(current) != component) {
        ui_modify(device, device, a::kDefaultButton, component, 0);
    }
    if (current != nullptr) {
        ui_free(a::kDefaultButton, &current, 0);
    }
    return 0;
}

// Adds the dialog's components under the desktop as the box's layout, every button hidden.
bool Build(const char* device) {
    if (!ui_builtin::add_desktop_dialog(device)) {
        return false;
    }
    ui_modify(device, device, a::kLeftOffset, 10, a::kTopOffset, 10, a::kRightOffset, 10, a::kBottomOffset, 10,
              a::kRememberPosition, 0, a::kRememberSize, 0, a::kResizeable, 0, a::kLowerButton, 0,
              a::kAlwaysOnTop, 1, a::kAcceleratorCode, 65536, 0);
    // One empty label for each of the four kinds, so the icon items show an image without text.
    const char16_t* no_labels[] = {u"", u"", u"", u""};
    // The steps are joined by &&, so the first failure skips the rest. Their order follows the
    // nesting: "grid" before the components placed in it, "scroll" before "message" and "size",
    // and "buttons" before the push buttons.
    bool built =
        ui_do_operation(device, device, kAddComponentOp, "grid", "SubGrid", a::k_GridRow, 0, a::k_GridCol, 0,
                        0) == 0 &&
        ui_do_operation(device, device, kAddComponentOp, "icon", "Label", a::kTopOffset, 16, a::kBottomOffset,
                        16, a::k_ParentGridName, "grid", a::k_GridRow, 0, a::k_GridCol, 0, a::k_GridHorzResize, 0,
                        0) == 0 &&
        ui_modify(device, "icon", a::kNames, 4, kKindItems, a::kLabels, 4, no_labels, a::kItemImage, 4, kKindImages,
                  0) == 0 &&
        ui_do_operation(device, device, kAddComponentOp, "scroll", "ScrolledLayout", a::kLeftOffset, 0,
                        a::kTopOffset, 16, a::kRightOffset, 10, a::kBottomOffset, 16, a::kVisibleRows, 1,
                        a::kScrollBarPosition, 6, a::kDecorated, 0, a::kBackgroundColor, 255,
                        a::k_ParentGridName, "grid", a::k_GridRow, 0, a::k_GridCol, 1, 0) == 0 &&
        ui_do_operation(device, "scroll", kAddComponentOp, "message", "Label", a::kAttachLeft, 1,
                        a::kAttachTop, 1, a::kAttachRight, 1, a::kAttachBottom, 1, a::kColumns, 1,
                        a::kMaxColumns, 80, a::kAlignment, 0, a::kFontClass, 3, a::kRichText, 2, 0) == 0 &&
        ui_do_operation(device, "scroll", kAddComponentOp, "size", "NakedWindow", 0) == 0 &&
        ui_do_operation(device, device, kAddComponentOp, "separator", "Separator", a::k_GridRow, 1,
                        a::k_GridCol, 0, a::k_GridVertResize, 0, 0) == 0 &&
        ui_do_operation(device, device, kAddComponentOp, "buttons", "ToolBar", a::kAttachLeft, 0,
                        a::kAttachTop, 0, a::kAttachRight, 1, a::kAttachBottom, 0, a::kLeftOffset, 2,
                        a::k_GridRow, 2, a::k_GridCol, 0, a::k_GridVertResize, 0, 0) == 0;
    // Buttons start hidden and without an activate action. ApplyButtons relies on that pairing.
    for (const Button& b : kButtons) {
        built = built &&
                ui_do_operation(device, "buttons", kAddComponentOp, b.component, "PushButton", a::kLeftOffset, 8,
                                a::kVisible, 0, a::kLabel, Text(b.label_id, b.label), a::kFontClass, 3, 0) == 0 &&
                ui_set_action(device, b.component, UI_FOCUSIN_ACTION, DefaultFollowsFocus, nullptr, nullptr) == 0;
    }
    // The dialog takes a default button it holds; the focus goes to a shown button, so every call
    // sets it with the buttons it shows.
    built = built && ui_modify(device, device, a::kDefaultButton, "ok", 0) == 0;
    if (!built) {
        // Creation reported what failed; a half-made box must not be taken for the whole one.
        ui_destroy_device(device);
    }
    return built;
}

// Writes a heading and then one comment for each line of the message. "A\nB" gives two lines, and
// "A\n" gives one, because nothing remains after the newline. An empty message leaves only the
// heading.
void WriteTrailComments(int kind, const char16_t* message) {
    ui_trail_printf_comment("Message Dialog: %s\n", kKindWords[kind]);
    std::u16string_view rest = message;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find(u'\n'), rest.size());
        // The view's piece is not zero-terminated, so it is copied into a string before printing.
        const std::u16string line(rest.substr(0, end));
        ui_trail_printf_comment("              : %ws\n", line.c_str());
        rest.remove_prefix(end == rest.size() ? end : end + 1);
    }
}

// The parent flag wins when both are set: flags 8 and 24 give style 2, 16 gives 0, and neither
// flag gives 3.
int Style(int flags) {
    return (flags & kParentModalFlag) != 0 ? kParentModal
           : (flags & kMenuModalFlag) != 0 ? kMenuModal
                                           : kApplicationModal;
}

// Shows the asked buttons and hides the others; the default button among them, or null.
const char* ApplyButtons(const char* device, int buttons, int default_button) {
    // Stays null when the default button is not among the asked ones. With buttons 24 (yes and
    // no), a default of 16 finds "no" and a default of 32 finds nothing.
    const char* found = nullptr;
    for (const Button& b : kButtons) {
        int visible = 0;
        ui_inquire(device, b.component, a::kVisible, &visible, 0);
        if ((buttons & b.bit) != 0) {
            // Visibility also records whether the exit action is set. An already shown button is
            // left alone, since a reused box still has its action from the last call. Showing and
            // hiding must therefore keep action and visibility together.
            if (visible == 0) {
                // The action is given the device name as a bare pointer, so that string has to
                // live as long as the action can run.
                ui_set_action(device, b.component, UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action,
                              const_cast<char*>(device), reinterpret_cast<void*>(intptr_t(b.bit)));
                ui_modify(device, b.component, a::kVisible, 1, 0);
            }
            if (b.bit == default_button) {
                found = b.component;
            }
        } else if (visible != 0) {
            ui_modify(device, b.component, a::kVisible, 0, 0);
            ui_remove_action(device, b.component, UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action);
        }
    }
    return found;
}

// Sets the kind's icon and takes the image it shows as the dialog's.
void ShowKind(const char* device, int kind, const char16_t* title, int flags) {
    // The Label selects by its list of selected names; the single-name form is only stored.
    const char* selected[] = {kKindItems[kind]};
    ui_modify(device, "icon", a::k_SelectedNames, 1, selected, 0);
    char* bitmap = nullptr;
    // The image name is asked of the label after the selection, so it is the one for this kind. It
    // is released only after the dialog has been modified with it.
    ui_inquire(device, "icon", a::kBitmap, &bitmap, 0);
    ui_modify(device, device, a::kLabel, title, a::kBitmap, bitmap != nullptr ? bitmap : "", a::kDialogStyle,
              Style(flags), 0);
    if (bitmap != nullptr) {
        ui_free(a::kBitmap, &bitmap, 0);
    }
}

// A text taller than two thirds of the screen scrolls in a box of that height.
void FitToScreen(const char* device, const char16_t* message) {
    // The shared box may still have the size of an earlier message, so the size is reset before
    // the new one is measured.
    ui_do_operation(device, device, kResetDialogSizeOp);
    int32_t screen[4] = {};
    ui_do_operation("UI Desktop", "UI Desktop", kGetScreenRectOp, screen);
    // Integer arithmetic: a screen height of 1080 allows 720.
    const int most = screen[3] * 2 / 3;
    ui_krn_size text{};
    if (ui_do_operation(device, "message", kGetStringSizeOp, message, &text) == 0 && text.height >= most) {
        // The "size" window serves as the measure for the scrolled area: it gets the text's own
        // width but the limited height, and the scroll layout is then told to size itself by it.
        ui_modify(device, "size", a::kNakedWidth, text.width, a::kNakedHeight, most, 0);
        ui_modify(device, "scroll", a::kSizingTemplate, "size", 0);
    }
}

// Fills a box, activates it and undoes the changes that must not reach the next call. The result
// is what activation returns. Passing through the clean-up matters for the shared box, because it
// is used again.
int RunMessageDialog(int flags, const char16_t* title, const char16_t* message, int buttons,
                     int default_button) {
    const int kind = flags & kKindMask;
    if (!shared_built) {
        shared_built = Build(kSharedName);
    }
    std::string numbered;
    const char* device = kSharedName;
    int managed = 0;
    // The shared box is already up, so a message raised meanwhile gets its own box, "UI Message
    // Dialog 1" for the first.
    if (shared_built && ui_do_operation(kSharedName, kSharedName, kDialogManagedOp, &managed) == 0 &&
        managed == 1) {
        numbered = std::string(kSharedName) + " " + std::to_string(++extra_dialogs);
        // The pointer refers into numbered, and the button actions keep it, so numbered must not
        // change until the box is destroyed.
        device = numbered.c_str();
        if (Build(device)) {
            // A numbered box has trail output turned off, and the trail comments are written only
            // for the shared one.
            ui_modify(device, device, a::kTrailOutput, 0, 0);
        }
    } else {
        WriteTrailComments(kind, message != nullptr ? message : u"");
    }
    if (title == nullptr || *title == 0) {
        title = Text(kDefaultTextId, kDefaultText);
    }
    ShowKind(device, kind, title, flags);
    if (message == nullptr || *message == 0) {
        dbg_err_crash("ui_message_dialog", "No message");
        message = Text(kDefaultTextId, kDefaultText);
    }
    ui_modify(device, "message", a::kLabel, message, 0);
    // The message is put into the scroll area as an instance; the shared box takes it out again at
    // the end, so that the next call can add it anew.
    ui_do_operation(device, "scroll", kAddInstanceOp, kInstance, "message");
    const char* default_component = ApplyButtons(device, buttons, default_button);
    // The window's close button works only when Cancel or Close is offered, and then gives 128,
    // the cancel bit, even if Close is the button shown.
    const bool closable = (buttons & (kCancelBit | kCloseBit)) != 0;
    if (closable) {
        ui_set_action(device, device, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action, const_cast<char*>(device),
                      reinterpret_cast<void*>(intptr_t(kCancelBit)));
    }
    if (default_component != nullptr) {
        ui_modify(device, device, a::kDefaultButton, default_component, a::kFocus, default_component, 0);
    }
    void* saved_actions = nullptr;
    // The actions are set aside for the time the box is up and restored as soon as activation
    // returns, before the clean-up.
    ui_global_do_operation(kBackupActionsOp, &saved_actions);
    FitToScreen(device, message);
    // Activation alone leaves the components of a dialog made at run time unsized: they are realized
    // and sized here, and activation then shows the dialog.
    _ui_krn_manage_sub_tree(ui_api_find_device(device));
    ui_message_beep(kind);
    // Asked before activation, to remember the dialog that this box covers.
    const DBHandle under = ui_api_innermost_device();
    const int result = ui_activate_device(device);
    ui_global_do_operation(kRestoreActionsOp, &saved_actions);
    // The shared box keeps its attributes, so the default button is cleared lest a later call
    // without one inherit it.
    ui_modify(device, device, a::kDefaultButton, "", 0);
    // Without this a later box with neither Cancel nor Close could still be closed from its
    // window.
    if (closable) {
        ui_remove_action(device, device, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action);
    }
    // The box was made on the desktop, not in the dialog it covered: that dialog takes its focus
    // back itself.
    const auto give_focus_back = [under] {
        // The covered dialog may have been destroyed while the box was up, so its key is checked
        // again, as is the key of its focus.
        const bool live = under != DB_NULL_HANDLE && db_key_is_valid(under) != 0;
        const DBHandle focus = live ? _ui_krn_get_focus(under) : DB_NULL_HANDLE;
        if (focus != DB_NULL_HANDLE && db_key_is_valid(focus) != 0) {
            _ui_krn_set_focus(focus);
        }
    };
    // An empty name means the shared box: it is unmanaged, and its sizing template and message
    // instance are removed. A numbered box is destroyed with all it holds and needs no such
    // undoing.
    if (numbered.empty()) {
        ui_unmanage_device(device);
        ui_modify(device, "scroll", a::kSizingTemplate, "", 0);
        ui_do_operation(device, "scroll", kDelInstanceOp, kInstance, "message");
    } else {
        ui_destroy_device(device);
    }
    // Comes last, once the box is off the screen or destroyed.
    give_focus_back();
    return result;
}

// Argument 4 is the entry point's unused pointer, which is why the reading goes from 3 to 5.
void MessageDialogBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_message_dialog")) {
        return;
    }
    ui_api_result(task, RunMessageDialog(ui_task_arg<int>(task, 1), ui_task_arg<const char16_t*>(task, 2),
                                         ui_task_arg<const char16_t*>(task, 3), ui_task_arg<int>(task, 5),
                                         ui_task_arg<int>(task, 6)));
}

} // namespace

// The unused pointer is still passed on, because the body finds its arguments by position;
// dropping it would shift the button arguments.
extern "C" int ui_message_dialog(int flags, const char16_t* title, const char16_t* message, void* unused,
                                 int buttons, int default_button) {
    return ui_call("ui_message_dialog", MessageDialogBody, flags, title, message, unused, buttons,
                   default_button);
}
