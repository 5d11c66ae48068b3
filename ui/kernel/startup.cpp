// Toolkit start-up, options and shut-down.
#include "ui/kernel/kernel.h"
#include "ui/kernel/settings_hooks.h"

#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/lang/lang.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_time.h"
#include "ui/events/event_driver.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel_calls.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/timers.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr ui_hidden_name kDebugFunctionsSwitch = ui_hide("UI_DEBUG_FUNCTIONS");
constexpr ui_hidden_name kDebugApisSwitch = ui_hide("UI_DEBUG_APIS");
constexpr ui_hidden_name kCloseOnExitSwitch = ui_hide("UI_CLOSE_ON_EXIT");

constexpr int kDbFormat = 29;
constexpr int kMaxDisplays = 32;
constexpr size_t kMaxVariableName = 1557;

int class_level = -1;
bool closed = true;
bool shutting_down = false;
int main_thread_id = -1;
int expected_thread_id = -1;
bool thread_safe = false;
bool debug_functions = false;
bool debug_apis = false;
DBHandle root_key = DB_NULL_HANDLE;
ui_krn_resource_hooks resource_hooks{};
ui_krn_manager_hooks manager_hooks{};
ui_krn_device_calls device_calls{};

int NoThread() {
    return -1;
}
int (*thread_id_function)() = NoThread;

// The system-dependent layer, one row per level.
struct Level {
    int (*open)(int* argc, char** argv, const char* class_name);
    int (*open_application)(const char* class_name, const char* application_name);
    int (*close)();
};
int OpenNothing(int*, char**, const char*) {
    return 0;
}
int OpenApplicationNothing(const char*, const char*) {
    return 0;
}
int CloseNothing() {
    return 0;
}
int OpenRefused(int*, char**, const char*) {
    return -1;
}
int OpenApplicationRefused(const char*, const char*) {
    return -1;
}
int CloseRefused() {
    return -1;
}
const Level kLevels[4] = {
    {OpenNothing, OpenApplicationNothing, CloseNothing},
    {OpenRefused, OpenApplicationRefused, CloseRefused},
    {_uint_open, OpenApplicationNothing, _uint_close},
    {OpenRefused, OpenApplicationRefused, CloseRefused},
};

const Level& CurrentLevel() {
    const int level = _ui_sysdep_level();
    return kLevels[level >= 0 && level < 4 ? level : 1];
}

bool SwitchIsTrue(const ui_hidden_name& name) {
    const char* value = _ui_getenv_hidden(name);
    return value != nullptr && (value[0] == 'T' || value[0] == 't');
}

// Takes argument i (and its value when it has one and one follows) out of the vector.
void RemoveArguments(int* argc, char** argv, int i, int count) {
    for (int j = i; j + count <= *argc; ++j) {
        argv[j] = argv[j + count];
    }
    *argc -= count;
}

void ReportLanguage() {
    lang_determine_locale();
    const int code = lang_get_language();
    const lang_locale_entry* entry = lang_get_locale_entry(code);
    const char* name =
        lang_is_generic(code) || entry == nullptr || entry->name == nullptr || *entry->name == 0
            ? "generic"
            : entry->name;
    _ui_msg_info(UI_MSG_INTERNAL, "Using %s language environment", name);
    _ui_msg_info(UI_MSG_INTERNAL, "Using %s character sets", btk_unicode_enabled() ? "Unicode" : "native");
}

void ReportDisplays() {
    ui_monitor_rect monitors[kMaxDisplays] = {};
    ui_monitor_rect work_areas[kMaxDisplays] = {};
    int32_t values[kMaxDisplays] = {};
    const int count = _ui_get_monitors(monitors, work_areas, values);
    for (int i = 0; i < count && i < kMaxDisplays; ++i) {
        const ui_monitor_rect& w = work_areas[i];
        const ui_monitor_rect& m = monitors[i];
        _ui_msg_info(UI_MSG_INTERNAL,
                     i == 0 ? "Using primary display %d (%d,%d) %dx%d in (%d,%d) %dx%d"
                            : "Using secondary display %d (%d,%d) %dx%d in (%d,%d) %dx%d",
                     i, w.x, w.y, w.width, w.height, m.x, m.y, m.width, m.height);
    }
}

bool CloseOnExitAsked() {
    const char* value = _ui_getenv_hidden(kCloseOnExitSwitch);
    return value != nullptr && (btk_stricmp(value, "TRUE") == 0 || btk_stricmp(value, "YES") == 0 ||
                                btk_stricmp(value, "ON") == 0);
}

// The desktop hears of the loaded images; a build without the desktop's class methods has no one to
// tell.
int NotifyDesktopImages() {
    const DBHandle desktop = _ui_krn_get_desktop();
    if (desktop == DB_NULL_HANDLE || _ui_krn_get_inst_methods(desktop) == nullptr) {
        return 0;
    }
    return _ui_krn_modify_notify(desktop, uiattr::kBitmap);
}

} // namespace

void _ui_krn_set_resource_hooks(const ui_krn_resource_hooks* hooks) {
    resource_hooks = hooks != nullptr ? *hooks : ui_krn_resource_hooks{};
}

void _ui_krn_set_manager_hooks(const ui_krn_manager_hooks* hooks) {
    manager_hooks = hooks != nullptr ? *hooks : ui_krn_manager_hooks{};
}

const ui_krn_manager_hooks& ui_krn_manager() {
    return manager_hooks;
}

void _ui_krn_set_device_calls(const ui_krn_device_calls* calls) {
    device_calls = calls != nullptr ? *calls : ui_krn_device_calls{};
}

const ui_krn_device_calls& _ui_krn_device_calls() {
    return device_calls;
}

const ui_krn_resource_hooks& ui_krn_resources() {
    return resource_hooks;
}

int _ui_keypad_number(const char* text) {
    static const char kKeypad[26] = {'2', '2', '2', '3', '3', '3', '4', '4', '4', '5', '5', '5', '6',
                                     '6', '6', '7', 0,   '7', '7', '8', '8', '8', '9', '9', '9', 0};
    if (text == nullptr) {
        return 0;
    }
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    uint32_t value = 0;
    for (; *text != 0; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z' && kKeypad[(c | 0x20) - 'a'] != 0) {
            digit = kKeypad[(c | 0x20) - 'a'] - '0';
        }
        if (digit < 0) {
            break;
        }
        value = value * 10u + uint32_t(digit);
    }
    return negative ? -int32_t(value) : int32_t(value);
}

int _ui_parse_options(int* argc, char** argv) {
    int i = 0;
    while (i < *argc) {
        const char* word = argv[i];
        const bool has_value = i + 1 < *argc;
        const char* value = has_value ? argv[i + 1] : nullptr;
        if (word == nullptr) {
            ++i;
        } else if (std::strcmp(word, "-uitrail") == 0) {
            RemoveArguments(argc, argv, i, has_value ? 2 : 1);
            if (has_value && (_ui_trail_set_input_file(value) != 0 || _ui_krn_open_trail() != 0)) {
                _ui_msg_error(UI_MSG_USER, "Can not open trail file '%s'", value);
                return -1;
            }
        } else if (std::strcmp(word, "-uitrailout") == 0) {
            RemoveArguments(argc, argv, i, has_value ? 2 : 1);
            if (has_value && _ui_trail_set_output_file(value) != 0) {
                _ui_msg_error(UI_MSG_USER, "Can not open output trail file '%s'", value);
                return -1;
            }
        } else if (std::strcmp(word, "-uinolog") == 0) {
            RemoveArguments(argc, argv, i, 1);
            _ui_trail_set_output_enabled(0);
        } else if (std::strcmp(word, "-nographics") == 0) {
            RemoveArguments(argc, argv, i, 1);
            _ui_set_sysdep_level(0);
        } else if (std::strcmp(word, "-uirunmode") == 0) {
            RemoveArguments(argc, argv, i, has_value ? 2 : 1);
            if (value != nullptr) {
                // A refused change keeps the current mode; nothing to report.
                run_mode_set(_ui_keypad_number(value));
            }
        } else {
            ++i;
        }
    }
    return 0;
}

int _ui_initialize(int* argc, char** argv, const char* class_name, const char* application_name) {
    // The first call starts the clock that later time stamps count from.
    ct_elapsed_msec();
    const char* thread_safe_switch = btk_getenv("UI_THREAD_SAFE");
    _ui_set_thread_safe(thread_safe_switch == nullptr ||
                        (thread_safe_switch[0] != 'F' && thread_safe_switch[0] != 'f'));
    debug_functions = SwitchIsTrue(kDebugFunctionsSwitch);
    debug_apis = SwitchIsTrue(kDebugApisSwitch);
    ReportLanguage();
    _ui_krn_install_settings_hooks();
    if (_ui_sysdep_level() < 0) {
        _ui_set_sysdep_level(2);
    }
    class_level = _ui_sysdep_level() == 0 ? 0 : 4;
    if (CurrentLevel().open(argc, argv, class_name) != 0 || _ui_scale_by_dpi(100) == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to open system dependent level");
        return -1;
    }
    if (_ui_get_display_type() == -1 || _ui_get_display_flags() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize display");
        return -1;
    }
    root_key = db_initialize(kDbFormat) ? db_add_key("/", "UI", DB_DIRECT_KEY) : DB_NULL_HANDLE;
    if (_ui_krn_initialize(root_key) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize kernel");
        return -1;
    }
    if (_ui_timer_startup() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize timers");
        return -1;
    }
    // Callbacks queued from other threads wake the event loop on this thread.
    _ui_event_driver_init();
    _main_thread_set_wake_hook(_ui_event_wake);
    // Always 1.
    set_product_prefix(application_name);
    const char* variable = get_install_dir_var_name();
    if (variable == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_initialize: failed to get system variable name");
        return -1;
    }
    if (btk_getenv(variable) == nullptr) {
        const std::string name = std::string(variable).substr(0, kMaxVariableName);
        _ui_msg_error(UI_MSG_USER, "System resource directory variable %s not set", name.c_str());
        // The environment keeps the text it is given, so it must outlive the call.
        static std::string assignment;
        assignment = std::string(variable) + "=.";
        btk_putenv(assignment.data());
        set_product_prefix(application_name);
    }
    if (resource_hooks.search_paths_init != nullptr) {
        resource_hooks.search_paths_init();
    }
    _ui_load_extensions();
    return 0;
}

int _ui_krn_initialize(DBHandle root) {
    const DBHandle class_root = db_add_key_by_handle(root, "UI_CLASS", DB_DIRECT_KEY);
    if (class_root == DB_NULL_HANDLE) {
        return -1;
    }
    _ui_krn_set_class_root(class_root);
    const DBHandle kernel = db_add_key_by_handle(root, "UI_KERNEL", DB_DIRECT_KEY);
    if (kernel == DB_NULL_HANDLE) {
        return -1;
    }
    const DBHandle component_db = db_add_key_by_handle(root, "UI_COMPONENT_DB", DB_DIRECT_KEY);
    if (component_db == DB_NULL_HANDLE) {
        return -1;
    }
    db_set_value_namer([](int name) { return _ui_krn_attr_name(DB_NULL_HANDLE, name); });
    if (_ui_krn_init_attr_db(kernel) != 0 || _ui_krn_init_fonts(kernel) != 0 ||
        _ui_krn_init_colors(kernel) != 0 || _ui_krn_init_images(kernel) != 0) {
        return -1;
    }
    if (resource_hooks.manager_init != nullptr && resource_hooks.manager_init(component_db) != 0) {
        return -1;
    }
    if (_ui_krn_create_device_hash() != 0) {
        return -1;
    }
    return _ui_krn_init_classes();
}

int _ui_open_application(const char* class_name, const char* application_name) {
    if (!closed) {
        return 0;
    }
    if (CurrentLevel().open_application(class_name, application_name) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize system dependent layer");
        return -1;
    }
    if (_ui_color_open() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize colors");
        return -1;
    }
    if (_ui_image_startup() == -1 || NotifyDesktopImages() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize images");
        return -1;
    }
    if (_ui_font_startup() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize fonts");
        return -1;
    }
    if (_ui_help_start() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize help text");
        return -1;
    }
    if (_ui_style_startup(_ui_get_look_and_feel()) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to initialize style manager");
        return -1;
    }
    // Always succeeds.
    _ui_trail_open_output(application_name);
    if (CloseOnExitAsked()) {
        std::atexit(_ui_shutdown_at_exit);
        _ui_msg_info(UI_MSG_INTERNAL, "Closing UI toolkit upon application exit");
    }
    ReportDisplays();
    closed = false;
    return 0;
}

void _ui_krn_shutdown() {
    if (resource_hooks.destroy_all_devices != nullptr) {
        resource_hooks.destroy_all_devices();
    }
    _ui_krn_clear_classes();
}

int _ui_shutdown() {
    if (closed || shutting_down) {
        return 0;
    }
    shutting_down = true;
    _ui_krn_shutdown();
    if (_ui_timer_shutdown() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to destroy timers");
    }
    if (_ui_font_shutdown() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to destroy fonts");
    }
    if (_ui_image_shutdown() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to destroy images");
    }
    const int result = _ui_help_shutdown();
    if (result == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to destroy help text");
    }
    if (resource_hooks.search_paths_release != nullptr) {
        resource_hooks.search_paths_release();
    }
    if (CurrentLevel().close() == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to destroy system dependent layer");
    }
    _ui_krn_release_attr_db();
    _ui_krn_release_desktop();
    _ui_krn_global_device_hash_release();
    _ui_krn_set_class_root(DB_NULL_HANDLE);
    db_set_value_namer(nullptr);
    db_terminate();
    root_key = DB_NULL_HANDLE;
    shutting_down = false;
    closed = true;
    return result;
}

void _ui_shutdown_at_exit() {
    _ui_shutdown();
}

int _ui_sysdep_class_level() {
    return class_level;
}

int _ui_set_thread_safe(int on) {
    const bool want = on != 0;
    if (want == thread_safe) {
        return thread_safe ? 1 : 0;
    }
    const int previous = thread_safe ? 1 : 0;
    if (main_thread_id == -1) {
        main_thread_id = btk_thread_id();
    }
    thread_safe = want;
    expected_thread_id = want ? main_thread_id : -1;
    thread_id_function = want ? btk_thread_id : NoThread;
    _ui_msg_info(UI_MSG_INTERNAL, "%ssing thread-safe API", want ? "U" : "Not u");
    return previous;
}

int _ui_thread_safe_enabled() {
    return thread_id_function == btk_thread_id ? 1 : 0;
}

extern "C" int _ui_in_main_thread(void) {
    return thread_id_function() == expected_thread_id ? 1 : 0;
}

int _ui_set_debug_functions(int on) {
    const int previous = debug_functions ? 1 : 0;
    debug_functions = on != 0;
    return previous;
}

int _ui_set_debug_apis(int on) {
    const int previous = debug_apis ? 1 : 0;
    debug_apis = on != 0;
    return previous;
}

int _ui_debug_functions_on() {
    return debug_functions ? 1 : 0;
}

int _ui_debug_apis_on() {
    return debug_apis ? 1 : 0;
}
