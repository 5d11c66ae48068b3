// The built-in message box: one shared dialog made on first use and reused, a numbered dialog of its
// own for a box raised while another is up. Only the buttons asked for are shown, each leaving the
// box with its bit.
//
// The dialog is made from resource text held here rather than component by component: the
// add-component, sizing and instance operations and the global-action backup belong to classes
// that are not in the tree yet, so the box keeps one flat layout and its size.
#include "ui/kernel/api/action_calls.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "msgcat/msg.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <string>
#include <string_view>

namespace {

struct Button {
    int bit;
    const char* component;
    int32_t label_id;
    const char16_t* label;
};

const Button kButtons[] = {
    {1, "abort", 18104321, u"&Abort"},     {2, "retry", 18104322, u"&Retry"},
    {4, "ignore", 18104323, u"&Ignore"},   {8, "yes", 18104324, u"&Yes"},
    {16, "no", 18104325, u"&No"},          {32, "ok", 18104326, u"OK"},
    {64, "confirm", 18104327, u"Confirm"}, {128, "cancel", 18104328, u"Cancel"},
    {256, "close", 18104424, u"Close"},
};

constexpr int kCancelBit = 128;
constexpr int kCloseBit = 256;
constexpr int kKindMask = 3;
constexpr int kParentModalFlag = 8;
constexpr int kMenuModalFlag = 16;
constexpr int kParentModal = 2;
constexpr int kMenuModal = 0;
constexpr int kApplicationModal = 3;

const char* const kKindWords[] = {"Error", "Warning", "Info", "Question"};
const char* const kKindItems[] = {"error", "warning", "info", "question"};
constexpr const char* kSharedName = "UI Message Dialog";
constexpr int32_t kDefaultTextId = 18104329;
constexpr const char16_t* kDefaultText = u"Message";

bool shared_built = false;

// The catalogue's text of the message, else the built-in text.
const char16_t* Text(int32_t id, const char16_t* built_in) {
    char16_t* text = nullptr;
    return msg_translate(id, &text) == 1 ? text : built_in;
}
int extra_dialogs = 0;

// The device and component of the action being processed.
constexpr int kCurrentActionDevice = 4003;
constexpr int kCurrentActionComponent = 4004;

// FOCUSIN of every button: the focused button becomes the default one.
int DefaultFollowsFocus(void*, void*) {
    char* device = nullptr;
    char* component = nullptr;
    if (ui_global_inquire(kCurrentActionDevice, &device, kCurrentActionComponent, &component, 0) == 0 &&
        device != nullptr && component != nullptr) {
        char* current = nullptr;
        ui_inquire(device, device, uiattr::kDefaultButton, &current, 0);
        if (current == nullptr || std::string_view(current) != component) {
            ui_modify(device, device, uiattr::kDefaultButton, component, 0);
        }
        if (current != nullptr) {
            ui_free(uiattr::kDefaultButton, &current, 0);
        }
    }
    return 0;
}

int ExitDeviceAction(void* name, void* value) {
    return ui_exit_device(static_cast<const char*>(name),
                          static_cast<int>(reinterpret_cast<intptr_t>(value)));
}

std::string ResourceText(const std::string& resource) {
    std::string text = "(Dialog " + resource + " (Components (Label icon) (Label message)";
    for (const Button& b : kButtons) {
        text += " (PushButton ";
        text += b.component;
        text += ")";
    }
    text += ") (Resources";
    for (const Button& b : kButtons) {
        text += " (";
        text += b.component;
        text += ".Label \"" + btk::u16::to_utf8(b.label) + "\")";
    }
    return text + "))";
}

// Makes a dialog of the box's layout with every button hidden.
bool Build(const char* device, const std::string& resource) {
    if (ui_create_device_from_string(device, resource.c_str(), ResourceText(resource).c_str()) != 0) {
        return false;
    }
    ui_modify(device, device, uiattr::kAlwaysOnTop, 1, uiattr::kResizeable, 0, 0);
    for (const Button& b : kButtons) {
        ui_modify(device, b.component, uiattr::kLabel, Text(b.label_id, b.label), uiattr::kVisible, 0, 0);
        ui_set_action(device, b.component, UI_FOCUSIN_ACTION, DefaultFollowsFocus, nullptr, nullptr);
    }
    return true;
}

void WriteTrailComments(int kind, const char16_t* message) {
    ui_trail_printf_comment("Message Dialog: %s\n", kKindWords[kind]);
    std::u16string_view rest = message;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find(u'\n'), rest.size());
        const std::u16string line(rest.substr(0, end));
        ui_trail_printf_comment("              : %ws\n", line.c_str());
        rest.remove_prefix(end == rest.size() ? end : end + 1);
    }
}

int Style(int flags) {
    return (flags & kParentModalFlag) != 0 ? kParentModal
           : (flags & kMenuModalFlag) != 0 ? kMenuModal
                                           : kApplicationModal;
}

// Shows the asked buttons and hides the others; the default button among them, or null.
const char* ApplyButtons(const char* device, int buttons, int default_button) {
    const char* found = nullptr;
    for (const Button& b : kButtons) {
        int visible = 0;
        ui_inquire(device, b.component, uiattr::kVisible, &visible, 0);
        const void* name = device;
        if ((buttons & b.bit) != 0) {
            if (visible == 0) {
                ui_set_action(device, b.component, UI_ACTIVATE_ACTION, ExitDeviceAction,
                              const_cast<void*>(name), reinterpret_cast<void*>(intptr_t(b.bit)));
                ui_modify(device, b.component, uiattr::kVisible, 1, 0);
            }
            if (b.bit == default_button) {
                found = b.component;
            }
        } else if (visible != 0) {
            ui_modify(device, b.component, uiattr::kLabel, Text(b.label_id, b.label), uiattr::kVisible, 0, 0);
            ui_remove_action(device, b.component, UI_ACTIVATE_ACTION, ExitDeviceAction);
        }
    }
    return found;
}

int RunMessageDialog(int flags, const char16_t* title, const char16_t* message, int buttons,
                     int default_button) {
    const int kind = flags & kKindMask;
    if (!shared_built) {
        shared_built = Build(kSharedName, "ui_message_dialog");
    }
    std::string numbered;
    const char* device = kSharedName;
    const DBHandle shared = ui_api_find_device(kSharedName);
    if (shared != DB_NULL_HANDLE && _ui_krn_is_managed(shared) == 1) {
        numbered = std::string(kSharedName) + " " + std::to_string(++extra_dialogs);
        Build(numbered.c_str(), "ui_message_dialog_" + std::to_string(extra_dialogs));
        device = numbered.c_str();
        ui_modify(device, device, uiattr::kTrailOutput, 0, 0);
    } else {
        WriteTrailComments(kind, message != nullptr ? message : u"");
    }
    if (title == nullptr || *title == 0) {
        title = Text(kDefaultTextId, kDefaultText);
    }
    ui_modify(device, "icon", uiattr::k_SelectedName, kKindItems[kind], 0);
    ui_modify(device, device, uiattr::kLabel, title, uiattr::kDialogStyle, Style(flags), 0);
    if (message == nullptr || *message == 0) {
        dbg_err_crash("ui_message_dialog", "No message");
        message = Text(kDefaultTextId, kDefaultText);
    }
    ui_modify(device, "message", uiattr::kLabel, message, 0);
    const char* default_component = ApplyButtons(device, buttons, default_button);
    const bool closable = (buttons & (kCancelBit | kCloseBit)) != 0;
    if (closable) {
        ui_set_action(device, device, UI_CLOSE_ACTION, ExitDeviceAction, const_cast<char*>(device),
                      reinterpret_cast<void*>(intptr_t(kCancelBit)));
    }
    if (default_component != nullptr) {
        ui_modify(device, device, uiattr::kDefaultButton, default_component, uiattr::kFocus,
                  default_component, 0);
    }
    ui_message_beep(kind);
    const int result = ui_activate_device(device);
    ui_modify(device, device, uiattr::kDefaultButton, "", 0);
    if (closable) {
        ui_remove_action(device, device, UI_CLOSE_ACTION, ExitDeviceAction);
    }
    if (numbered.empty()) {
        ui_unmanage_device(device);
    } else {
        ui_destroy_device(device);
    }
    return result;
}

void MessageDialogBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_message_dialog")) {
        return;
    }
    ui_api_result(task, RunMessageDialog(ui_task_arg<int>(task, 1), ui_task_arg<const char16_t*>(task, 2),
                                         ui_task_arg<const char16_t*>(task, 3), ui_task_arg<int>(task, 5),
                                         ui_task_arg<int>(task, 6)));
}

} // namespace

extern "C" int ui_message_dialog(int flags, const char16_t* title, const char16_t* message, void* unused,
                                 int buttons, int default_button) {
    return ui_call("ui_message_dialog", MessageDialogBody, flags, title, message, unused, buttons,
                   default_button);
}
