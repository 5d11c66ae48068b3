// The frame of the public calls: the main-thread check, trap holding, the toolkit-wide words of the
// frame, start-up with the replaceable entry points, and the main and sub loops.
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/event_loops.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/bind.h"
#include "ui/classes/builtin_classes.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/events/commands/commands.h"
#include "ui/events/desktop/ghost.h"
#include "ui/events/desktop/install.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/loop/loop.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/graphics/images/install.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/install.h"
#include "ui/kernel/api/backdrops.h"
#include "ui/kernel/api/builtin_hooks.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/api/view_hooks.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/redraw_list.h"
#include "ui/native/html/hooks.h"
#include "ui/native/text/animation.h"
#include "ui/native/text/install.h"
#include "ui/resources/manager/device_manage.h"
#include "ui/resources/manager/placeholders.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/sub_trees.h"
#include "ui/resources/manager/translations.h"
#include "ui/resources/parser/search_path.h"

namespace {

bool initialized = false;
DBHandle innermost_device = DB_NULL_HANDLE;
ui_pre_manage_fn pre_manage_hook = nullptr;
// The manager keeps its open dialogs in the Dialog's lists, which tell the dialogs they block.
int PopBlocking(DBHandle dialog) {
    return _ui_blocking_pop(dialog) < 0 ? 0 : _ui_blocking_dialog_count();
}
const ui_mgr_dialog_lists kDialogLists{
    _ui_current_blocking_dialog, _ui_blocking_push,    PopBlocking,           _ui_dialog_is_blocking,
    _ui_blocking_list,           _ui_dialog_stack_add, _ui_dialog_stack_remove, _ui_which_blocking_dialog};

int CreateSearchPathHook(int count, const char** directories) {
    return _ui_create_search_path(count, directories);
}

// The resource layer's steps of start-up.
const ui_krn_resource_hooks kResourceHooks{
    _ui_mgr_init,         _ui_mgr_instance_root, _ui_search_path_init,   nullptr,
    CreateSearchPathHook, _ui_mgr_exit,          _ui_mgr_fixup_pholders, _ui_mgr_copy_sub_tree,
    _ui_mgr_descend_database,
};

const ui_krn_manager_hooks kManagerHooks{_ui_fixup_pholder_refs, _ui_mgr_manage, _ui_mgr_unmanage};

const ui_krn_device_calls kDeviceCalls{ui_activate_device, ui_destroy_device};

int CompiledVersionMatches(const char* path, const char* name) {
    return _ui_read_compiled_resource_file_version(path, name) == _ui_mgr_compiled_version() ? 1 : 0;
}

const ui_krn_resource_operations kResourceOperations{_ui_mgr_resource_exists, _ui_trans_translate_strings,
                                                     _ui_trans_create_specific, CompiledVersionMatches};

int UiUpdateEntry(...) {
    return ui_update();
}

void BindEntryPoints() {
    struct Entry {
        const char* name;
        ozm_bound_fn function;
    };
    const Entry entries[] = {
        {"_ui_activate_device", ui_untyped(_ui_activate_device)},
        {"_ui_event_loop", ui_untyped(_ui_event_loop)},
        {"ui_update", UiUpdateEntry},
        {"_ui_global_do_voperation", ui_untyped(_ui_global_do_voperation)},
        {"_ui_exit_device", ui_untyped(_ui_exit_device)},
        {"uicmd_cmd_find", ui_untyped(uicmd_cmd_find)},
    };
    for (const Entry& e : entries) {
        if (!ozm_is_bound(e.name)) {
            ozm_bind(e.name, e.function);
        }
    }
}

// The loops' own check, which has no record to write into.
bool LoopMayRun(const char* call) {
    if (!_ui_in_main_thread()) {
        _ui_msg_error(UI_API_MISUSE, "Cannot call %s from outside the main thread", call);
        return false;
    }
    _ui_msg_reset();
    _ui_end_callback_processing();
    return true;
}

} // namespace

bool ui_api_on_main_thread(UiApiTask* task, const char* call, bool has_result) {
    if (_ui_in_main_thread()) {
        return true;
    }
    _ui_msg_error(UI_API_MISUSE, "Cannot call %s from outside the main thread", call);
    if (has_result) {
        ui_api_result(task, -1);
    }
    return false;
}

bool ui_api_begin(UiApiTask* task, const char* call, bool has_result) {
    if (!ui_api_on_main_thread(task, call, has_result)) {
        return false;
    }
    _ui_msg_reset();
    return true;
}

ui_trap_hold::ui_trap_hold() : held_(thr_trap_is_enabled() != 0) {
    if (held_) {
        thr_trap_disable();
    }
}

ui_trap_hold::~ui_trap_hold() {
    if (held_) {
        thr_trap_enable();
    }
}

DBHandle ui_api_find_component(UiApiTask* task, const char* call, const char* purpose) {
    const char* device = ui_task_arg<const char*>(task, 1);
    const char* component = ui_task_arg<const char*>(task, 2);
    DBHandle key = DB_NULL_HANDLE;
    if (device == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No device name specified for %s", call);
    } else if (component == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No component name specified for %s", call);
    } else if ((key = _ui_mgr_find_component(device, component)) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_API_MISUSE, "Could not find component: %s, in device: %s, %s", component, device,
                      purpose);
    }
    if (key == DB_NULL_HANDLE) {
        ui_api_result(task, -1);
    }
    return key;
}

DBHandle ui_api_find_device(const char* name) {
    return _ui_mgr_find_component(name, name);
}

DBHandle ui_api_innermost_device() {
    return innermost_device;
}

DBHandle ui_api_set_innermost_device(DBHandle device) {
    const DBHandle previous = innermost_device;
    innermost_device = device;
    return previous;
}

ui_pre_manage_fn ui_api_pre_manage_hook() {
    return pre_manage_hook;
}

namespace {

// The trail player asks the built-in step window, when that layer is installed.
int TrailStepStatus(int kind) {
    const ui_builtin_hooks* hooks = _ui_get_builtin_hooks();
    return hooks != nullptr && hooks->trail_step != nullptr ? hooks->trail_step(kind) : -1;
}

int GhostModify(const char* device, const char* component, int attribute, intptr_t value, int integer) {
    if (integer != 0) {
        return ui_modify(device, component, attribute, int(value), 0);
    }
    return ui_modify(device, component, attribute, reinterpret_cast<void*>(value), 0);
}

const ui_ghost_device_calls kGhostCalls = {ui_create_device,   ui_destroy_device, ui_manage_device, ui_unmanage_device,
                                           ui_activate_device, ui_exit_device,    GhostModify};

} // namespace

extern "C" int ui_initialize(int* argc, char** argv, const char* class_name, const char* application_name) {
    _ui_msg_reset();
    if (initialized) {
        return 0;
    }
    initialized = true;
    pre_manage_hook = _ui_normalize_dialog_style;
    BindEntryPoints();
    // The options name the trail files, so the trail library stands behind its calls first.
    ui_trail_install();
    tc_set_status_hook(TrailStepStatus);
    ui_commands_install();
    ui_desktop_install();
    _ui_ghost_set_device_calls(&kGhostCalls);
    ui_shortcuts_install();
    _ui_krn_set_event_processing_probe(_uint_event_processing);
    _ui_krn_set_output_flush(_uint_flush);
    ui_text_install();
    _ui_krn_set_font_charset_map(_ui_font_charset_for_language);
    _ui_krn_set_font_rescale(_ui_comp_rescale_font);
    ui_view_hooks_install();
    ui_richtext_install();
    ui_animation_install();
    ui_html_install();
    ui_images_install();
    ui_styles_install();
    if (class_name == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No class name specified for ui_initialize");
        return -1;
    }
    if (application_name == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No application name specified for ui_initialize");
        return -1;
    }
    if (_ui_parse_options(argc, argv) == -1) {
        _ui_msg_error(UI_API_USER_FAILURE, "Error in command line arguments");
        return -1;
    }
    _ui_krn_set_resource_hooks(&kResourceHooks);
    _ui_krn_set_resource_operations(&kResourceOperations);
    _ui_krn_set_manager_hooks(&kManagerHooks);
    _ui_krn_set_device_calls(&kDeviceCalls);
    ui_install_builtin_classes();
    _ui_mgr_set_dialog_lists(&kDialogLists);
    if (_ui_initialize(argc, argv, class_name, application_name) == -1) {
        _ui_msg_error(UI_API_USER_FAILURE, "Initialization failed");
        return -1;
    }
    const int opened = _ui_open_application(class_name, application_name);
    if (opened == -1) {
        _ui_msg_error(UI_API_INTERNAL, "%s - failed to open application", "ui_initialize");
        return -1;
    }
    _ui_install_backdrops();
    return opened;
}

extern "C" void ui_main_loop(void) {
    if (!LoopMayRun("ui_main_loop")) {
        return;
    }
    _ui_main_loop_body();
}

extern "C" void ui_sub_loop(void) {
    if (!LoopMayRun("ui_sub_loop")) {
        return;
    }
    _ui_update();
}
