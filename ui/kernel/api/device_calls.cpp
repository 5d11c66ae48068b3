// The device calls: creating, managing, activating, exiting and destroying top-level dialogs, search
// paths and preloaded images.
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/event_loops.h"

#include "coretools/dbg_err.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/events/ghost.h"
#include "ui/kernel/notifiers.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/resources/manager/device_manage.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/search_path.h"

namespace {

enum GhostKind {
    kGhostCreateFromFile = 2,
    kGhostCreateFromText = 3,
    kGhostDestroy = 4,
    kGhostManage = 5,
    kGhostUnmanage = 6,
    kGhostActivate = 7,
    kGhostExit = 8,
};

using activate_fn = int (*)(DBHandle);
using exit_fn = int (*)(DBHandle, int);

// The device of a call's name, or a report naming what the call meant to do with it.
DBHandle FindOrReport(const char* name, const char* purpose) {
    const DBHandle device = ui_api_find_device(name);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_API_MISUSE, "Could not find device: %s, to %s", name, purpose);
    }
    return device;
}

// The device named by word 1 of a device call; the null handle after the call's report and -1 in its
// result word.
DBHandle NamedDevice(UiApiTask* task, const char* call, const char* purpose) {
    const char* name = ui_task_arg<const char*>(task, 1);
    if (name == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No device name specified for %s", call);
        ui_api_result(task, -1);
        return DB_NULL_HANDLE;
    }
    const DBHandle device = FindOrReport(name, purpose);
    if (device == DB_NULL_HANDLE) {
        ui_api_result(task, -1);
    }
    return device;
}

bool InBlockingLoop(DBHandle device) {
    return _ui_attr_retrieve_int(device, uiattr::k_InEventloop) != 0 &&
           _ui_dialog_style_blocks(_ui_attr_retrieve_int(device, uiattr::kDialogStyle));
}

void CreateDeviceBody(UiApiTask* task) {
    const char* call = ui_task_arg<const char*>(task, 1);
    if (!ui_api_begin(task, call)) {
        return;
    }
    ui_trap_hold hold;
    const char* device = ui_task_arg<const char*>(task, 2);
    const char* file = ui_task_arg<const char*>(task, 3);
    if (file == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No resource file specified for %s", call);
        return ui_api_result(task, -1);
    }
    if (device == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No device name specified for %s", call);
        return ui_api_result(task, -1);
    }
    if (_ui_mgr_create_device_in_context(device, file, 0) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_API_USER_FAILURE, "Failed to create device: %s, from resource file: %s", device,
                      file);
        return ui_api_result(task, -1);
    }
    _ui_ghost_event(kGhostCreateFromFile, device, file);
    _ui_krn_dialog_notify(UI_DIALOG_CREATED, device);
    ui_api_result(task, 0);
}

void CreateDeviceFromStringBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_create_device_from_string")) {
        return;
    }
    ui_trap_hold hold;
    const char* device = ui_task_arg<const char*>(task, 1);
    const char* resource = ui_task_arg<const char*>(task, 2);
    const char* text = ui_task_arg<const char*>(task, 3);
    if (resource == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No resource file specified for ui_create_device_from_string");
        return ui_api_result(task, -1);
    }
    if (device == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No device name specified for ui_create_device_from_string");
        return ui_api_result(task, -1);
    }
    if (text == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No buffer given for ui_create_device_from_string");
        return ui_api_result(task, -1);
    }
    if (_ui_mgr_create_device_from_string(device, resource, text) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_API_USER_FAILURE, "Failed to create device: %s, from resource file: %s", device,
                      resource);
        return ui_api_result(task, -1);
    }
    _ui_ghost_event(kGhostCreateFromText, device, resource, text);
    _ui_krn_dialog_notify(UI_DIALOG_CREATED, device);
    ui_api_result(task, 0);
}

void CreateSearchPathBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_create_search_path")) {
        return;
    }
    const int count = ui_task_arg<int>(task, 1);
    const char** directories = ui_task_arg<const char**>(task, 2);
    if (directories == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "NULL directories list specified in ui_create_search_path");
        return ui_api_result(task, -1);
    }
    const int number = _ui_create_search_path(count, directories);
    if (number == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to create search path");
    }
    ui_api_result(task, number);
}

void ManageDeviceBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_manage_device")) {
        return;
    }
    ui_trap_hold hold;
    const char* name = ui_task_arg<const char*>(task, 1);
    const DBHandle device = NamedDevice(task, "ui_manage_device", "manage");
    if (device == DB_NULL_HANDLE) {
        return;
    }
    const ui_pre_manage_fn hook = ui_api_pre_manage_hook();
    if ((hook != nullptr && hook(device) == -1) || _ui_mgr_manage(name) == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to manage device: %s", name);
        return ui_api_result(task, -1);
    }
    _ui_ghost_event(kGhostManage, name);
    ui_api_result(task, 0);
}

void UnmanageDeviceBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_unmanage_device")) {
        return;
    }
    ui_trap_hold hold;
    const char* name = ui_task_arg<const char*>(task, 1);
    const DBHandle device = NamedDevice(task, "ui_unmanage_device", "unmanage");
    if (device == DB_NULL_HANDLE) {
        return;
    }
    if (InBlockingLoop(device)) {
        _ui_msg_error(UI_API_MISUSE, "Tried to unmanage dialog inside event loop");
        return ui_api_result(task, -1);
    }
    if (_ui_mgr_unmanage(name) == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to unmanage device: %s", name);
        return ui_api_result(task, -1);
    }
    _ui_ghost_event(kGhostUnmanage, name);
    ui_api_result(task, 0);
}

void DestroyDeviceBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_destroy_device")) {
        return;
    }
    ui_trap_hold hold;
    const char* name = ui_task_arg<const char*>(task, 1);
    const DBHandle device = NamedDevice(task, "ui_destroy_device", "destroy");
    if (device == DB_NULL_HANDLE) {
        return;
    }
    if (InBlockingLoop(device)) {
        _ui_msg_error(UI_API_MISUSE, "Tried to destroy dialog inside event loop");
        return ui_api_result(task, -1);
    }
    if (_ui_mgr_destroy_notify(name) == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to notify pending destroy to device: %s", name);
        return ui_api_result(task, -1);
    }
    if (_ui_mgr_unmanage(name) == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to unmanage device: %s", name);
        return ui_api_result(task, -1);
    }
    if (_ui_mgr_destroy(device) == -1) {
        _ui_msg_error(UI_API_INTERNAL, "%s - failed to destroy device: %s", "ui_destroy_device", name);
        return ui_api_result(task, -1);
    }
    _ui_ghost_event(kGhostDestroy, name);
    _ui_krn_dialog_notify(UI_DIALOG_DESTROYED, name);
    ui_api_result(task, 0);
}

void ActivateDeviceBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_activate_device")) {
        return;
    }
    const char* name = ui_task_arg<const char*>(task, 1);
    const DBHandle device = NamedDevice(task, "ui_activate_device", "activate");
    if (device == DB_NULL_HANDLE) {
        return;
    }
    static const activate_fn activate = ui_bound_or<activate_fn>("_ui_activate_device", _ui_activate_device);
    _ui_ghost_event(kGhostActivate, name);
    const DBHandle saved = ui_api_set_innermost_device(device);
    const int result = activate(device);
    ui_api_set_innermost_device(saved);
    ui_api_result(task, result);
}

void ExitDeviceBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_exit_device")) {
        return;
    }
    const char* name = ui_task_arg<const char*>(task, 1);
    const int value = ui_task_arg<int>(task, 2);
    const DBHandle device = NamedDevice(task, "ui_exit_device", "exit");
    if (device == DB_NULL_HANDLE) {
        return;
    }
    if (_ui_krn_is_managed(device) != 1 || !_ui_dialog_is_blocking(device)) {
        return ui_api_result(task, 0);
    }
    if (device != ui_api_innermost_device()) {
        _ui_msg_error(UI_API_MISUSE, "Cannot exit device: %s in a higher level loop", name);
        dbg_err_crash("ui_exit_device", "Cannot exit device: %s in a higher level loop", name);
        return ui_api_result(task, -1);
    }
    static const exit_fn exit_device = ui_bound_or<exit_fn>("_ui_exit_device", _ui_exit_device);
    const int result = exit_device(device, value);
    if (result != -1) {
        _ui_ghost_event(kGhostExit, name);
    }
    ui_api_result(task, result);
}

void PreloadImageBody(UiApiTask* task) {
    const char* call = ui_task_arg<const char*>(task, 1);
    if (!ui_api_begin(task, call)) {
        return;
    }
    ui_trap_hold hold;
    const char* file = ui_task_arg<const char*>(task, 2);
    if (file == nullptr || *file == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "No image file specified for %s", call);
        return ui_api_result(task, -1);
    }
    // The global search context: no device asks for it.
    if (_ui_image_preload(file, -1) != 0) {
        _ui_msg_error(UI_MSG_USER, "Failed to preload image %s", file);
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

} // namespace

extern "C" {

int ui_create_device(const char* device, const char* resource_file) {
    return ui_call("ui_create_device", CreateDeviceBody, "ui_create_device", device, resource_file);
}

int ui_create_device_from_string(const char* device, const char* resource, const char* text) {
    return ui_call("ui_create_device_from_string", CreateDeviceFromStringBody, device, resource, text);
}

int ui_create_search_path(int count, const char** directories) {
    return ui_call("ui_create_search_path", CreateSearchPathBody, count, directories);
}

int ui_manage_device(const char* device) {
    return ui_call("ui_manage_device", ManageDeviceBody, device);
}

int ui_unmanage_device(const char* device) {
    return ui_call("ui_unmanage_device", UnmanageDeviceBody, device);
}

int ui_destroy_device(const char* device) {
    return ui_call("ui_destroy_device", DestroyDeviceBody, device);
}

int ui_activate_device(const char* device) {
    return static_cast<int>(
        ui_hand_over("ui_activate_device", ActivateDeviceBody, UI_TASK_SYNC_ACTIVATE, device).result);
}

int ui_exit_device(const char* device, int value) {
    return ui_call("ui_exit_device", ExitDeviceBody, device, value);
}

int ui_preload_image(const char* file_name) {
    return ui_call("ui_preload_image", PreloadImageBody, "ui_preload_image", file_name);
}
}
