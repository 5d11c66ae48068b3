#include "launcher/ui_interface.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/main_thread_task.h"
#include "launcher/internal/sysdeps.h"
#include "ui/builtin/point_help.h"
#include "ui/kernel/instances.h"

#include <cstdio>
#include <cstring>

int UiInterface::Initialize(int* argc, char** argv, const char* class_name, const char* application_name) {
    ui_builtin_install();
    return ui_initialize(argc, argv, class_name, application_name);
}
int UiInterface::CreateSearchPath(int count, const char** directories) {
    return ui_create_search_path(count, directories);
}
int UiInterface::PreloadImage(const char* name) {
    return ui_preload_image(name);
}
int UiInterface::CreateDevice(const char* device, const char* resource) {
    return ui_create_device(device, resource);
}
int UiInterface::CreateDeviceFromString(const char* device, const char* resource, const char* text) {
    return ui_create_device_from_string(device, resource, text);
}
int UiInterface::DestroyDevice(const char* device) {
    return ui_destroy_device(device);
}
namespace {

void (*before_show)() = nullptr;

void about_to_show() {
    if (before_show != nullptr) {
        before_show();
    }
}

} // namespace

int UiInterface::ActivateDevice(const char* device) {
    about_to_show();
    return ui_activate_device(device);
}
int UiInterface::ExitDevice(const char* device, int status) {
    return ui_exit_device(device, status);
}
int UiInterface::ManageDevice(const char* device) {
    return ui_manage_device(device);
}
int UiInterface::UnmanageDevice(const char* device) {
    return ui_unmanage_device(device);
}

int UiInterface::Inquire(const char* device, const char* component, ...) {
    va_list pairs;
    va_start(pairs, component);
    int result = ui_vinquire(device, component, pairs);
    va_end(pairs);
    return result;
}

int UiInterface::Free(void* ignored, ...) {
    va_list pairs;
    va_start(pairs, ignored);
    const int first = va_arg(pairs, int);
    int result = ui_vfree(first, pairs);
    va_end(pairs);
    return result;
}

int UiInterface::Retrieve(const char* device, const char* component, ...) {
    va_list pairs;
    va_start(pairs, component);
    int result = ui_vretrieve(device, component, pairs);
    va_end(pairs);
    return result;
}

int UiInterface::Modify(const char* device, const char* component, ...) {
    va_list pairs;
    va_start(pairs, component);
    int result = ui_vmodify(device, component, pairs);
    va_end(pairs);
    return result;
}

int UiInterface::DoOperation(const char* device, const char* component, int operation, ...) {
    va_list arguments;
    va_start(arguments, operation);
    int result = ui_do_voperation(device, component, operation, arguments);
    va_end(arguments);
    return result;
}

int UiInterface::SetAction(const char* device, const char* component, int action, ui_action_fn callback,
                           void* data1, void* data2) {
    return ui_set_action(device, component, action, callback, data1, data2);
}
int UiInterface::RemoveAction(const char* device, const char* component, int action, ui_action_fn callback) {
    return ui_remove_action(device, component, action, callback);
}
int UiInterface::PushAction(const char* device, const char* component, int action) {
    return ui_push_action(device, component, action);
}

int UiInterface::GlobalInquire(void* ignored, ...) {
    va_list pairs;
    va_start(pairs, ignored);
    int result = ui_global_vinquire(pairs);
    va_end(pairs);
    return result;
}

int UiInterface::GlobalModify(void* ignored, ...) {
    va_list pairs;
    va_start(pairs, ignored);
    int result = ui_global_vmodify(pairs);
    va_end(pairs);
    return result;
}

int UiInterface::GlobalDoOperation(int operation, ...) {
    va_list arguments;
    va_start(arguments, operation);
    int result = ui_global_do_voperation(operation, arguments);
    va_end(arguments);
    return result;
}

int UiInterface::GlobalSetAction(int action, ui_action_fn callback, void* data1, void* data2) {
    return ui_global_set_action(action, callback, data1, data2);
}
int UiInterface::GlobalRemoveAction(int action, ui_action_fn callback) {
    return ui_global_remove_action(action, callback);
}
void* UiInterface::SetTimer(int milliseconds, ui_action_fn callback, void* data, void* value) {
    return ui_set_timer(milliseconds, callback, data, value);
}
int UiInterface::KillTimer(void* timer) {
    return ui_kill_timer(timer);
}
int UiInterface::GetClipboard(int kind, void* destination) {
    return ui_get_clipboard(kind, destination);
}
int UiInterface::SetClipboard(int kind, const void* value) {
    return ui_set_clipboard(kind, value);
}
int UiInterface::SetCursor(const char* image) {
    return ui_set_cursor(image);
}
int UiInterface::Beep() {
    return ui_beep();
}
int UiInterface::SetTrailAction(ui_action_fn callback, void* data1, void* data2) {
    return ui_set_trail_action(callback, data1, data2);
}
int UiInterface::WriteTrail(const char* text) {
    return ui_write_trail(btk::u16::from_utf8(text != nullptr ? text : "").c_str());
}
int UiInterface::ReadTrail(char** line) {
    return ui_read_trail(line);
}
int UiInterface::BeginPointHelp(const char* device, ui_action_fn help, void* data1, void* data2) {
    return ui_begin_point_help(device, help, data1, data2);
}

int UiInterface::SubLoop() {
    if (!_ui_in_main_thread()) {
        _ui_msg_error(10, "Cannot call %s from outside the main thread", "ui_sub_loop");
        return -1;
    }
    _ui_msg_reset();
    _ui_end_callback_processing();
    _ui_update();
    return 0;
}

namespace {
void run_ui_update(MainThreadTask* /*record*/) {
    _ui_update();
}
} // namespace

int UiInterface::Update() {
    MainThreadTask task{run_ui_update};
    return MainThread_do_task("ui_update", &task, WT_TASK_SYNC) == 1 ? 0 : -1;
}

int UiInterface::MessageDialog(int flags, const char16_t* title, const char16_t* message, void* unused,
                               int buttons, int default_button) {
    about_to_show();
    return ui_message_dialog(flags, title, message, unused, buttons, default_button);
}
char* UiInterface::FileSelectDialog(const char16_t* title, int type_count, const char** patterns,
                                    const char16_t** labels, const char* filter, const char* file_name,
                                    const char* search_list, int flags) {
    return ui_file_select_dialog(title, type_count, patterns, labels, filter, file_name, search_list, flags);
}
char* UiInterface::DirSelectDialog(const char16_t* title, const char* initial_path, int flags) {
    return ui_dir_select_dialog(title, initial_path, flags);
}
int UiInterface::RgbSelectDialog(const char16_t* title, int initial_colour) {
    return ui_rgb_select_dialog(title, initial_colour);
}
int UiInterface::FontSelectDialog(const char16_t* title, char** family, int* code, double* size) {
    return ui_font_select_dialog(title, family, code, size);
}
int UiInterface::AppearanceDialog(const char16_t* title) {
    return ui_appearance_dialog(title);
}

namespace {

UiInterface* toolkit_interface() {
    // Made before the launcher's entry runs and kept for the whole process.
    static UiInterface* const object = new (getmem(sizeof(UiInterface))) UiInterface();
    return object;
}
UiInterface* const made_at_start = toolkit_interface();
UiInterface* installed = nullptr;

bool ui_log_requested = false;
bool trail_output_requested = false;

} // namespace

UiInterface* uiInterface() {
    return installed != nullptr ? installed : made_at_start;
}

void uiInterfaceInstall(UiInterface* ui) {
    installed = ui;
}

void uiSetBeforeShowHook(void (*hook)()) {
    before_show = hook;
}

bool uiInitialize(int* argc, char** argv, const char* class_name, const char* application_name) {
    std::string variable = rvn::sys::to_upper(application_name) + "_DIRECTORY";
    if (!rvn::sys::has_env(variable.c_str())) {
        rvn::sys::set_env(variable, ".");
    }
    ui_log_requested = false;
    trail_output_requested = false;
    int count = *argc;
    for (int i = 0; i < count;) {
        std::string word = argv[i] != nullptr ? argv[i] : "";
        if (word == "-uilog") {
            ui_log_requested = true;
            for (int j = i; j + 1 <= count; ++j) {
                argv[j] = j + 1 < count ? argv[j + 1] : nullptr;
            }
            --count;
            --*argc;
            continue;
        }
        if (word == "-uitrailout") {
            if (i + 1 >= count) {
                std::fprintf(stderr, "uiInitialize: -uitrailout must be followed by filename!\n");
                return false;
            }
            trail_output_requested = true;
        }
        ++i;
    }
    if (ui_log_requested && trail_output_requested) {
        std::fprintf(stderr, "uiInitialize: -uilog & -uitrailout are not compatible!\n");
        return false;
    }
    if (uiInterface()->Initialize(argc, argv, class_name, application_name) == -1) {
        return false;
    }
    if (!trail_output_requested &&
        uiInterface()->GlobalModify(nullptr, UI_GLOBAL_UI_LOG, ui_log_requested ? 1 : 0, 0) == -1) {
        return false;
    }
    return true;
}

int uiShowMessage(int flags, const char16_t* title, const char16_t* message, void* unused, int buttons,
                  int default_button) {
    return uiInterface()->MessageDialog(flags, title, message, unused, buttons, default_button);
}

char16_t* rvnWideDup(const char16_t* text) {
    size_t n = 0;
    while (text != nullptr && text[n] != 0) {
        ++n;
    }
    auto* copy = static_cast<char16_t*>(getmem(static_cast<int32_t>((n + 1) * sizeof(char16_t))));
    if (copy != nullptr && n > 0) {
        std::memcpy(copy, text, n * sizeof(char16_t));
    }
    return copy;
}
