// Point help: a pick over a dialog through a Shadow component that follows the pointer until a button
// is released, with the mouse conveniences off meanwhile.
#include "ui/kernel/api/api_task.h"

#include "ui/events/button_switches.h"
#include "ui/kernel/api/builtin_hooks.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstring>

namespace {

constexpr const char* kShadow = "tb_context_help_shadow";
constexpr const char* kHelpName = "Context help";
constexpr size_t kDeviceNameBytes = 256;
constexpr int kEndActions[] = {UI_LBUTTON_DISARM_ACTION, UI_MBUTTON_DISARM_ACTION, UI_RBUTTON_DISARM_ACTION,
                               UI_GRAB_REMOVED_ACTION};

// The pick in progress.
struct Pick {
    ui_action_fn help;
    void* data1;
    void* data2;
    char device[kDeviceNameBytes];
};
Pick pick{};

void* Word(int value) {
    return reinterpret_cast<void*>(intptr_t(value));
}

const ui_builtin_hooks* hooks = nullptr;

// The end of a pick, on the release of a button over the shadow or the loss of the capture. The
// built-in layer finds what was picked; without it the conveniences that were on come back and the
// shadow goes.
int EndPick(void* button2_was_on, void* button3_was_on) {
    if (hooks != nullptr && hooks->point_help_end != nullptr) {
        const ui_point_help_pick saved{pick.help, pick.data1, pick.data2, pick.device};
        return hooks->point_help_end(&saved, button2_was_on, button3_was_on);
    }
    if (button2_was_on != nullptr) {
        _ui_button2_enabled_set(1);
    }
    if (button3_was_on != nullptr) {
        _ui_button3_enabled_set(1);
    }
    ui_do_operation(pick.device, pick.device, UI_DELETE_COMPONENT_OP, kShadow);
    return 0;
}

void BeginPointHelpBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_begin_point_help")) {
        return;
    }
    const char* device = ui_task_arg<const char*>(task, 1);
    if (device == nullptr || *device == 0) {
        return ui_api_result(task, 0);
    }
    if (ui_api_find_device(device) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: error initiating - device '%s' does not exist", kHelpName,
                      device);
        return ui_api_result(task, -1);
    }
    if (_ui_mgr_find_component(device, kShadow) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: error initiating - help already in progress", kHelpName);
        return ui_api_result(task, -1);
    }
    pick.help = ui_task_arg<ui_action_fn>(task, 2);
    pick.data1 = ui_task_arg<void*>(task, 3);
    pick.data2 = ui_task_arg<void*>(task, 4);
    std::strncpy(pick.device, device, kDeviceNameBytes - 1);
    pick.device[kDeviceNameBytes - 1] = 0;
    const int added =
        ui_do_operation(device, device, UI_ADD_COMPONENT_OP, kShadow, "Shadow", uiattr::kComponent, device,
                        uiattr::kDragCursor, "UI help cursor image", uiattr::kHelpText, u"",
                        uiattr::kModalOverride, 1, uiattr::kTracking, 0, 0);
    if (added == -1) {
        // Without a shadow no release would end the pick and switch the conveniences back on.
        return ui_api_result(task, -1);
    }
    const int button2 = _ui_button2_enabled_get();
    const int button3 = _ui_button3_enabled_get();
    _ui_button2_enabled_set(0);
    _ui_button3_enabled_set(0);
    for (int action : kEndActions) {
        ui_set_action(device, kShadow, action, EndPick, Word(button2), Word(button3));
    }
    ui_do_operation(device, kShadow, UI_START_MOVE_OP);
    ui_api_result(task, added);
}

} // namespace

void _ui_set_builtin_hooks(const ui_builtin_hooks* table) {
    hooks = table;
}

const ui_builtin_hooks* _ui_get_builtin_hooks() {
    return hooks;
}

extern "C" int ui_begin_point_help(const char* device, ui_action_fn help, void* data1, void* data2) {
    return ui_call("ui_begin_point_help", BeginPointHelpBody, device, help, data1, data2);
}
