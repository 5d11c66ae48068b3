// Global operations and global attributes. Images, fonts, colours, colour schemes and styles answer
// through their layers' calls. The operations and attributes whose layers (image texts and files,
// drag and drop, translations, trail playback, shortcuts, help and the command layer) are not in the
// tree yet are refused as not available, after their argument words are taken.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_time.h"
#include "platform/win/user.h"
#include "ui/events/button_switches.h"
#include "ui/events/desktop_services.h"
#include "ui/events/ghost.h"
#include "ui/events/help_bubble.h"
#include "ui/events/hidden_env.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/keyboard_language.h"
#include "ui/events/settings/schemes.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/notifiers.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/timers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kFirstUserStartLocation = 100;
// A toolkit colour that is an RGB value rather than a colour index.
constexpr int32_t kRgbColour = 0x01000000;
// The names of the images: a count and a list of copies.
constexpr int kImageNames = 4026;
// The colour schemes: the current one's name, the names of all (a count and a list of copies).
constexpr int kSchemeName = 4024;
constexpr int kSchemeNames = 4025;
// The help switches: the device and component name prefix of help texts, help on or off.
constexpr int kHelpNamePrefix = 4013;
constexpr int kHelpEnabled = 4063;
// The device and component whose message help is showing.
constexpr int kHelpDevice = 4014;
constexpr int kHelpComponent = 4015;
constexpr int kShortcutCandidates = 4068;
constexpr int kHighDpiEnabled = 490;
// The ghost event of a global modify.
constexpr int kGhostGlobalModify = 11;
// The style manager's attributes: the current style, the loaded styles.
constexpr int kStyleName = 4045;
constexpr int kStyleNames = 4047;
constexpr ui_hidden_name kNullActionDataSwitch = ui_hide("UI_REPORT_NULL_ACTION_DATA");
constexpr ui_hidden_name kApplicationFlagSwitch = ui_hide("UI_APPLICATION_FLAG");

using queue_move_fn = int (*)(void*);

struct StartLocation {
    int code;
    void* function;
};

intptr_t swap_word = intptr_t(DB_NULL_HANDLE);
int palette_auto_update = 1;
int alt_closes_menus = 1;
int stored_flag_4020 = 0;
int stored_flag_4059 = 1;
int application_flag = -1;
intptr_t label_marking = 0;
int menu_show_delay = 500;
std::vector<StartLocation> start_locations;
void* find_context_hook = nullptr;
void* default_context_hook = nullptr;

int Unavailable(const char* what, int id) {
    _ui_msg_error(UI_MSG_INTERNAL, "%s %d is not available", what, id);
    return -1;
}

int Refuse(const char* format, const char* name) {
    _ui_msg_error(UI_MSG_APPLICATION, format, name);
    return -1;
}

// A top-level dialog from a name and the attribute pairs after it; the pairs stay a variadic list.
int CreateDialogComponent(va_list* arguments) {
    const char* name = va_arg(*arguments, const char*);
    if (name == nullptr || name[0] == '\0') {
        return Refuse("%s: NULL dialog name specified", "UI_create_dialog_component_Op");
    }
    return _ui_krn_create_dialog_component(name, *arguments) != DB_NULL_HANDLE ? 0 : -1;
}

// The host's replacement of the queue's backup or restore, asked once, else the built-in one.
queue_move_fn QueueFunction(const char* name, queue_move_fn built_in) {
    if (ozm_is_bound(name)) {
        return reinterpret_cast<queue_move_fn>(ozm_call(name));
    }
    return built_in;
}

int BuiltInBackup(void* pointer) {
    return aq_save_queue(static_cast<aq_saved_queue**>(pointer));
}

int BuiltInRestore(void* pointer) {
    return aq_restore_queue(*static_cast<aq_saved_queue**>(pointer));
}

int QueueOperation(const char* name, void* pointer, queue_move_fn function) {
    if (pointer == nullptr) {
        return Refuse("%s: NULL action pointer specified", name);
    }
    // The operation answers 0 whatever the routine gives.
    function(pointer);
    return 0;
}

int AddStartLocation(int code, void* function) {
    static const char* const kName = "UI_global_add_start_location_func_Op";
    if (code < kFirstUserStartLocation) {
        return Refuse("%s: Invalid start_location code specified, must be > 100", kName);
    }
    if (function == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: NULL function specified for startlocation %d", kName, code);
        return -1;
    }
    for (StartLocation& entry : start_locations) {
        if (entry.code == code) {
            entry.function = function;
            return 0;
        }
    }
    start_locations.push_back({code, function});
    return 0;
}

int ComponentExists(ui_krn_args& a) {
    static const char* const kName = "UI_global_component_exist_Op";
    const auto* device_name = static_cast<const char*>(a.next_pointer());
    const auto* component_name = static_cast<const char*>(a.next_pointer());
    auto* status = static_cast<int*>(a.next_pointer());
    if (device_name == nullptr) {
        return Refuse("%s: No device name specified", kName);
    }
    if (component_name == nullptr) {
        return Refuse("%s: No component name specified", kName);
    }
    if (status == nullptr) {
        return Refuse("%s: No status pointer specified", kName);
    }
    // A question, not a lookup that failed: a missing device is reported by the answer alone.
    const DBHandle device = _ui_krn_global_device_hash_find(device_name);
    const DBHandle found = device == DB_NULL_HANDLE ? DB_NULL_HANDLE
                           : std::strcmp(device_name, component_name) == 0
                               ? device
                               : _ui_krn_find_instance(device, component_name);
    *status = found != DB_NULL_HANDLE ? 1 : 0;
    return 0;
}

int RegisterClass(ui_krn_args& a) {
    static const char* const kName = "UI_register_component_class_Op";
    const auto* name = static_cast<const char*>(a.next_pointer());
    auto setup = reinterpret_cast<ui_user_class_fn>(a.next_pointer());
    auto* id = static_cast<int*>(a.next_pointer());
    if (name == nullptr) {
        return Refuse("%s: class name is NULL", kName);
    }
    const int registered = _ui_krn_register_component_class(name, setup);
    if (id != nullptr) {
        *id = registered;
    }
    if (registered == -1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to create class '%s'", kName, name);
        return -1;
    }
    return 0;
}

// 6073 to 6075: the class must exist.
DBHandle NamedClass(const char* operation, const char* name) {
    if (name == nullptr) {
        Refuse("%s: class name is NULL", operation);
        return DB_NULL_HANDLE;
    }
    const DBHandle class_key = _ui_krn_get_class_handle(name);
    if (class_key == DB_NULL_HANDLE) {
        Refuse("%s: class not found", operation);
    }
    return class_key;
}

int PushDeviceRecord(const char* name) {
    if (name == nullptr || *name == 0) {
        return -1;
    }
    const DBHandle device = _ui_krn_device_by_name(name);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    _ui_krn_push_action_record(device, DB_NULL_HANDLE, 0);
    return 0;
}

int CommandQueued(ui_krn_args& a) {
    static const char* const kName = "UI_command_action_queue_Op";
    void* command = a.next_pointer();
    void* context = a.next_pointer();
    auto* state = static_cast<int*>(a.next_pointer());
    if (command == nullptr) {
        return Refuse("%s: No command ID given", kName);
    }
    if (state == nullptr) {
        return Refuse("%s: No state pointer given", kName);
    }
    *state = _ui_krn_command_is_queued(command, context);
    return 0;
}

// Adds (6008, 6009, 6013) or removes (6038, 6083, 6085) a notifier of dialog creation, destruction
// or managing.
int DialogNotifier(int operation, ui_krn_args& a) {
    const int kind = operation == 6008 || operation == 6038   ? UI_DIALOG_CREATED
                     : operation == 6009 || operation == 6083 ? UI_DIALOG_DESTROYED
                                                              : UI_DIALOG_MANAGED;
    auto function = reinterpret_cast<ui_dialog_notify_fn>(a.next_pointer());
    void* data = a.next_pointer();
    return operation == 6008 || operation == 6009 || operation == 6013
               ? _ui_krn_add_dialog_notifier(kind, function, data)
               : _ui_krn_remove_dialog_notifier(kind, function, data);
}

// The font layer's operations, with their words in order and the double of 6027 and 6028 apart.
int FontOperation(int operation, ui_krn_args& a) {
    intptr_t words[4] = {};
    double number = 0;
    switch (operation) {
    case 6027:
    case 6028:
        words[0] = operation == 6027 ? a.next_int() : a.next_word();
        number = a.next_double();
        words[1] = a.next_word();
        words[2] = a.next_word();
        break;
    case 6029:
        words[0] = a.next_word();
        words[1] = a.next_int();
        words[2] = a.next_word();
        words[3] = a.next_word();
        break;
    case 6094:
        words[0] = a.next_word();
        words[1] = a.next_word();
        words[2] = a.next_word();
        break;
    default:
        words[0] = a.next_word();
        break;
    }
    return _ui_font_global_operation(operation - 6001, words, number);
}

// The style manager's operations: unload a style (6070), a style's images (6076) and the look
// prefixes (6082, a count first).
int StyleOperation(int operation, ui_krn_args& a) {
    intptr_t words[3] = {};
    if (operation == 6082) {
        words[0] = a.next_int();
        words[1] = a.next_word();
        words[2] = a.next_word();
    } else if (operation == 6076) {
        for (intptr_t& word : words) {
            word = a.next_word();
        }
    } else {
        words[0] = a.next_word();
    }
    return _ui_style_global_operation(operation - 6001, words);
}

ui_krn_resource_operations resource_operations{};

int ResourceExists(ui_krn_args& a) {
    static const char* const kName = "UI_global_resource_exist_Op";
    const auto* name = static_cast<const char*>(a.next_pointer());
    auto* status = static_cast<int*>(a.next_pointer());
    if (name == nullptr) {
        return Refuse("%s: NULL dialog name specified", kName);
    }
    if (status == nullptr) {
        return Refuse("%s: No status pointer specified", kName);
    }
    *status =
        resource_operations.resource_exists != nullptr && resource_operations.resource_exists(name, 0) == 1;
    return 0;
}

int CompiledVersionMatches(ui_krn_args& a) {
    const auto* path = static_cast<const char*>(a.next_pointer());
    const auto* name = static_cast<const char*>(a.next_pointer());
    auto* same = static_cast<int*>(a.next_pointer());
    if (same == nullptr) {
        return -1;
    }
    *same = path != nullptr && resource_operations.compiled_version_matches != nullptr &&
            resource_operations.compiled_version_matches(path, name) == 1;
    return 0;
}

int TranslateStrings(ui_krn_args& a) {
    static const char* const kName = "UI_translate_strings_Op";
    const int file_count = a.next_int();
    const auto* files = static_cast<const char* const*>(a.next_pointer());
    const int count = a.next_int();
    const auto* contexts = static_cast<const char* const*>(a.next_pointer());
    const auto* strings = static_cast<const char* const*>(a.next_pointer());
    auto** texts = static_cast<char16_t**>(a.next_pointer());
    if (file_count <= 0) {
        return Refuse("%s: Invalid number of input files given", kName);
    }
    if (files == nullptr) {
        return Refuse("%s: No input files given", kName);
    }
    if (count <= 0) {
        return Refuse("%s: Invalid number of input strings given", kName);
    }
    if (strings == nullptr) {
        return Refuse("%s: No input strings given", kName);
    }
    if (texts == nullptr) {
        return Refuse("%s: No output strings given", kName);
    }
    if (resource_operations.translate_strings != nullptr) {
        return resource_operations.translate_strings(file_count, files, count, contexts, strings, texts);
    }
    for (int i = 0; i < count; ++i) {
        texts[i] = ct_mbs_to_wcs_dup(strings[i] != nullptr ? strings[i] : "");
    }
    return 0;
}

// A key's display text as a copy the caller frees: 6014 plain, 6015 symbolic, 6036 translated. A
// null out pointer does nothing.
int KeyText(int operation, ui_krn_args& a) {
    const uint32_t key = uint32_t(a.next_int());
    auto** out = static_cast<char16_t**>(a.next_pointer());
    if (out != nullptr) {
        *out = ct_wcsdup(_ui_key_to_text(key, operation == 6015 ? 1 : 0, operation == 6036 ? 1 : 0));
    }
    return 0;
}

int AnswerKey(void* out, int value) {
    if (out != nullptr) {
        *static_cast<int*>(out) = value;
    }
    return 0;
}

// The operations the trail library serves; without it they are not available.
int TrailOperation(int operation, void* argument) {
    const int result = _ui_trail_global_operation(operation, argument);
    // A refusal has been reported where it was made.
    if (result == UI_TRAIL_NOT_SERVED) {
        return Unavailable(operation < 6000 ? "Global attribute" : "Global operation", operation);
    }
    return result;
}

int SchemeOperation(int operation, ui_krn_args& a) {
    void* first = a.next_pointer();
    switch (operation) {
    case 6021:
        return _ui_color_get_scheme_record(static_cast<ui_color_scheme*>(first));
    case 6022:
        return _ui_color_add_scheme(static_cast<const ui_color_scheme*>(first));
    case 6023:
        return _ui_color_delete_scheme(static_cast<const char*>(first));
    case 6024: {
        auto* flag = static_cast<int*>(a.next_pointer());
        if (flag == nullptr) {
            return -1;
        }
        *flag = _ui_color_scheme_is_user(static_cast<const char*>(first));
        return 0;
    }
    case 6025:
        return _ui_parse_color_scheme(static_cast<const char**>(first),
                                      static_cast<ui_color_scheme*>(a.next_pointer()));
    default:
        return _ui_write_color_scheme(static_cast<const ui_color_scheme*>(first),
                                      static_cast<char**>(a.next_pointer()));
    }
}

int GlobalOperation(int operation, ui_krn_args& a) {
    switch (operation) {
    case 6004:
        _ui_krn_push_retrieve_frame();
        return 0;
    case 6005:
        return _ui_krn_pop_retrieve_frame();
    case 6006:
        return ComponentExists(a);
    case 6007: {
        const int code = a.next_int();
        return AddStartLocation(code, a.next_pointer());
    }
    case 6008:
    case 6009:
    case 6013:
    case 6038:
    case 6083:
    case 6085:
        return DialogNotifier(operation, a);
    case 6010: {
        auto function = reinterpret_cast<ui_action_notify_fn>(a.next_pointer());
        return _ui_krn_add_action_notifier(function, a.next_pointer());
    }
    case 6011:
        return 0;
    case 6012: {
        auto* point = static_cast<plat::win::Point*>(a.next_pointer());
        _ui_msg_info(UI_MSG_APPLICATION,
                     "UI_get_screen_cursor_pos_Op is obsolete - use %s UI_get_cursor_pos_Op", "UI Desktop");
        if (point == nullptr) {
            return Refuse("%s: NULL point specified", "UI_get_screen_cursor_pos_Op");
        }
        // The toolkit's pointer: during tutorial playback the replayed one.
        return _ui_get_mouse_position(point);
    }
    case 6002:
    case 6003:
    case 6058:
    case 6059:
    case 6097:
    case 6098:
    case 6060:
    case 6061:
    case 6063:
        return TrailOperation(operation, a.next_pointer());
    case 6016:
        return TrailOperation(operation, nullptr);
    case 6014:
    case 6015:
    case 6036:
        return KeyText(operation, a);
    case 6086: {
        const uint32_t key = uint32_t(a.next_int());
        return AnswerKey(a.next_pointer(), _ui_key_is_accelerator(key));
    }
    case 6095:
    case 6096: {
        const auto* text = static_cast<const char16_t*>(a.next_pointer());
        return AnswerKey(a.next_pointer(), text != nullptr ? int(_ui_split_key_text(text)) : 0);
    }
    case 6037:
        return TrailOperation(operation, reinterpret_cast<void*>(intptr_t(a.next_int() != 0 ? 1 : 0)));
    case 6039:
        _ui_init_invisible_pick_mode(a.next_int());
        return 0;
    case 6047:
        find_context_hook = a.next_pointer();
        return 0;
    case UI_global_resource_exist_Op:
        return ResourceExists(a);
    case 6065:
        return CompiledVersionMatches(a);
    case 6050: {
        auto function = reinterpret_cast<ui_action_notify_fn>(a.next_pointer());
        return _ui_krn_remove_action_notifier(function, a.next_pointer()) == 0
                   ? 0
                   : Refuse("%s: No matching callback to remove", "UI_global_remove_action_notifier_Op");
    }
    case 6051:
        default_context_hook = a.next_pointer();
        return 0;
    case 6052: {
        static const queue_move_fn backup = QueueFunction("ozmmenu_backup_stack", BuiltInBackup);
        return QueueOperation("UI_global_backup_actions_Op", a.next_pointer(), backup);
    }
    case 6053: {
        static const queue_move_fn restore = QueueFunction("ozmmenu_restore_stack", BuiltInRestore);
        return QueueOperation("UI_global_restore_actions_Op", a.next_pointer(), restore);
    }
    case 6057:
        while (_ui_krn_actions_pending() > 0) {
            _ui_krn_process_queued_action();
        }
        return 0;
    case 6067: {
        auto* out = static_cast<int*>(a.next_pointer());
        if (out == nullptr) {
            return -1;
        }
        *out = int(ct_elapsed_msec());
        return 0;
    }
    case 6072:
        return RegisterClass(a);
    case 6073: {
        const auto* name = static_cast<const char*>(a.next_pointer());
        const int attribute = a.next_int();
        const auto* attribute_name = static_cast<const char*>(a.next_pointer());
        const DBHandle class_key = NamedClass("UI_register_component_class_attribute_Op", name);
        return class_key == DB_NULL_HANDLE
                   ? -1
                   : _ui_krn_register_component_attr(class_key, attribute, attribute_name);
    }
    case 6074:
    case 6075: {
        const auto* name = static_cast<const char*>(a.next_pointer());
        const char* operation_name = operation == 6074 ? "UI_register_component_class_user_action_Op"
                                                       : "UI_set_component_class_action_trail_attrs_Op";
        NamedClass(operation_name, name);
        return -1;
    }
    case 6077: {
        auto function = reinterpret_cast<ui_mapkey_notify_fn>(a.next_pointer());
        return _ui_krn_add_mapkey_notifier(function, a.next_pointer());
    }
    case 6078: {
        auto function = reinterpret_cast<ui_mapkey_notify_fn>(a.next_pointer());
        return _ui_krn_remove_mapkey_notifier(function, a.next_pointer()) == 0
                   ? 0
                   : Refuse("%s: No matching callback to remove",
                            "UI_global_remove_mapkey_command_notifier_Op");
    }
    case UI_translate_strings_Op:
        return TranslateStrings(a);
    case 6048: {
        const auto* lookups = static_cast<const char* const*>(a.next_pointer());
        const auto* ids = static_cast<const int32_t*>(a.next_pointer());
        const auto count = int32_t(a.next_int());
        return resource_operations.create_specific_table != nullptr
                   ? resource_operations.create_specific_table(lookups, ids, count)
                   : 0;
    }
    case 6062:
        _ui_set_modal_hook(reinterpret_cast<ui_modal_hook_fn>(a.next_pointer()));
        return 0;
    case 6087:
        return PushDeviceRecord(static_cast<const char*>(a.next_pointer()));
    case 6088:
        _ui_krn_pop_action_record();
        return 0;
    case 6090:
        return CommandQueued(a);
    case 6027:
    case 6028:
    case 6029:
    case 6091:
    case 6092:
    case 6093:
    case 6094:
        return FontOperation(operation, a);
    case 6030:
    case 6031: {
        const auto* name = static_cast<const char*>(a.next_pointer());
        auto* frame = static_cast<uiImageFrame*>(a.next_pointer());
        void* third = a.next_pointer();
        return operation == 6030 ? GetImageInfo(name, frame, static_cast<const uiRect*>(third))
                                 : _ui_image_define(name, frame, third);
    }
    case 6032:
        return RemoveImage(static_cast<const char*>(a.next_pointer()));
    case 6033: {
        const auto* name = static_cast<const char*>(a.next_pointer());
        const auto* text = static_cast<const char*>(a.next_pointer());
        return text == nullptr ? -1 : DefineImageText(name, text, a.next_pointer());
    }
    case 6046: {
        const auto* name = static_cast<const char*>(a.next_pointer());
        const void* bytes = a.next_pointer();
        const int32_t size = a.next_int();
        return bytes == nullptr || size <= 0 ? -1 : DefineImageData(name, bytes, size, a.next_pointer());
    }
    case 6017: {
        const int index = a.next_int();
        return _ui_color_set_user_rgb(index, a.next_int());
    }
    case 6018: {
        const int32_t code = a.next_int();
        auto* colour = static_cast<int32_t*>(a.next_pointer());
        if (colour == nullptr) {
            return -1;
        }
        if (code & kRgbColour) {
            *colour = code;
            return 0;
        }
        return _ui_get_color_by_index(code, colour);
    }
    case 6019: {
        const int logical = a.next_int();
        return _ui_color_map_index(logical, a.next_int());
    }
    case 6020:
        return _ui_color_reset_index(a.next_int());
    case 6021:
    case 6022:
    case 6023:
    case 6024:
    case 6025:
    case 6026:
        return SchemeOperation(operation, a);
    case 6055: {
        // A scheme for a while (a flag pointer), then the saved window colours back (none).
        const auto* name = static_cast<const char*>(a.next_pointer());
        const auto* flag = static_cast<const int*>(a.next_pointer());
        if (_ui_color_set_temp_scheme(name, flag) != 0) {
            return -1;
        }
        _ui_image_refresh_all();
        return 0;
    }
    case 6035: {
        const int index = a.next_int();
        auto* changed = static_cast<int*>(a.next_pointer());
        if (changed == nullptr) {
            return -1;
        }
        *changed = _ui_color_is_changed(index);
        return 0;
    }
    case 6069: {
        const auto* name = static_cast<const char*>(a.next_pointer());
        auto* frame = static_cast<uiImageFrame*>(a.next_pointer());
        return name == nullptr || frame == nullptr ? -1 : _ui_image_get_rgba(name, frame);
    }
    case 6070:
    case 6076:
    case 6082:
        return StyleOperation(operation, a);
    default:
        return Unavailable("Global operation", operation);
    }
}

bool KnownAttribute(const char* caller, int attribute) {
    if (attribute >= UI_FIRST_GLOBAL_ATTR && attribute <= UI_LAST_GLOBAL_ATTR) {
        return true;
    }
    _ui_msg_error(UI_MSG_APPLICATION, "Found unknown global attribute: (%d)", attribute);
    dbg_err_crash(caller, "Found unknown global attribute: (%d)", attribute);
    return false;
}

template <typename T> int Answer(void* out, T value) {
    *static_cast<T*>(out) = value;
    return 0;
}

// The name of the record's key as a copy the caller frees, the empty text for none.
int AnswerName(void* out, const char* name) {
    const char* text = name != nullptr ? name : "";
    char* copy = static_cast<char*>(getmem(int32_t(std::strlen(text) + 1)));
    std::strcpy(copy, text);
    return Answer(out, copy);
}

const char* ActionAttributeName(int attribute) {
    switch (attribute) {
    case 4003:
        return "UI_action_device_Attr";
    case 4004:
        return "UI_action_component_Attr";
    case 4010:
        return "UI_action_command_Attr";
    case 4035:
        return "UI_action_type_Attr";
    case 4055:
        return "UI_action_context_Attr";
    default:
        return "UI_action_palette_Attr";
    }
}

int AnswerActionWord(int attribute, void* out, intptr_t value, bool present) {
    if (!present && _ui_getenv_hidden(kNullActionDataSwitch) != nullptr) {
        dbg_err_crash(ActionAttributeName(attribute), "Returned data is NULL");
    }
    return Answer(out, value);
}

int CurrentAction(int attribute, void* out) {
    DBHandle device = DB_NULL_HANDLE;
    DBHandle component = DB_NULL_HANDLE;
    void* command = nullptr;
    void* palette = nullptr;
    void* context = nullptr;
    int action = 0;
    const bool present =
        _ui_krn_current_action(&device, &component, &command, &palette, &context, &action) == 0;
    switch (attribute) {
    case 4003:
        return AnswerActionWord(attribute, out, intptr_t(device), present && device != DB_NULL_HANDLE);
    case 4004:
        return AnswerActionWord(attribute, out, intptr_t(component), present && component != DB_NULL_HANDLE);
    case 4010:
        return AnswerActionWord(attribute, out, reinterpret_cast<intptr_t>(command), present);
    case 4035:
        return AnswerActionWord(attribute, out, intptr_t(action), present);
    case 4055:
        return AnswerActionWord(attribute, out, reinterpret_cast<intptr_t>(context),
                                present && context != nullptr);
    default:
        return AnswerActionWord(attribute, out, reinterpret_cast<intptr_t>(palette),
                                present && palette != nullptr);
    }
}

int ApplicationFlag() {
    if (application_flag == -1) {
        const char* value = _ui_getenv_hidden(kApplicationFlagSwitch);
        if (value != nullptr) {
            application_flag =
                value[0] == 'T' || value[0] == 't' || value[0] == 'Y' || value[0] == 'y' ? 1 : 0;
        } else {
            application_flag = run_mode_is_normal() == 0 ? 1 : 0;
        }
    }
    return application_flag;
}

// The chosen component's device, or the component itself, while a shortcut choice runs.
const char* ChoiceName(bool device) {
    const ui_krn_shortcut_choice* record = _ui_krn_shortcut_choice_top();
    if (record == nullptr || record->chosen == DB_NULL_HANDLE || db_key_is_valid(record->chosen) == 0) {
        return "";
    }
    const DBHandle key = device ? _ui_krn_get_device_value(record->chosen) : record->chosen;
    const char* name = key != DB_NULL_HANDLE ? db_key_name(key) : nullptr;
    return name != nullptr ? name : "";
}

// Chooses the device of the name, or the component of the name within the chosen component's device;
// an empty name chooses nothing.
int Choose(bool device, const char* name) {
    ui_krn_shortcut_choice* record = _ui_krn_shortcut_choice_top();
    if (record == nullptr) {
        return -1;
    }
    if (name == nullptr || name[0] == 0) {
        record->chosen = DB_NULL_HANDLE;
        return 0;
    }
    const DBHandle found = device ? _ui_krn_device_by_name(name)
                                  : _ui_krn_find_instance(_ui_krn_get_device_value(record->chosen), name);
    record->chosen = found;
    return found != DB_NULL_HANDLE ? 0 : -1;
}

int Inquire(int attribute, void* out) {
    switch (attribute) {
    case 4001:
        return Answer(out, plat::win::GetSystemMetrics(plat::win::SM_CXSCREEN));
    case 4002:
        return Answer(out, plat::win::GetSystemMetrics(plat::win::SM_CYSCREEN));
    case 4003:
    case 4004:
    case 4010:
    case 4035:
    case 4055:
    case 4062:
        return CurrentAction(attribute, out);
    case 4005:
        return Answer(out, _ui_trail_output_on());
    case 4008:
        return Answer(out, menu_show_delay);
    case 4064:
    case 4069:
    case 4070:
        return Answer(out, _ui_get_sys_value(attribute));
    case 4058:
        return Answer(out, _ui_get_display_flags());
    case 4034:
        return Answer(out, _ui_get_input_language());
    case 4006:
    case 4043:
        return Answer(out, _ui_trail_playback_active());
    case 4017:
        return AnswerName(out, ChoiceName(true));
    case 4018:
        return AnswerName(out, ChoiceName(false));
    case 4067: {
        const ui_krn_shortcut_choice* record = _ui_krn_shortcut_choice_top();
        return Answer(out, int32_t(record != nullptr ? record->key : 0));
    }
    case 4007:
        return Answer(out, _ui_trail_playback_active() != 0 ? _ui_trail_line_number() : 0);
    case 4036:
    case 4037:
        return AnswerName(out, _ui_trail_file_name(attribute == 4037 ? 1 : 0));
    case 4029:
    case 4030:
    case 4033: {
        int32_t value = 0;
        const int result = _ui_trail_global_inquire(attribute, &value);
        return result == UI_TRAIL_NOT_SERVED ? Unavailable("Global attribute", attribute) : Answer(out, value);
    }
    case 4009:
    case 4011:
    case 4012:
        _ui_msg_error(UI_MSG_APPLICATION, "Found unknown global attribute: %d", attribute);
        return -1;
    case 4016:
        return Answer(out, _ui_krn_idle_delay());
    case 4019:
        return Answer(out, alt_closes_menus);
    case 4020:
        return Answer(out, stored_flag_4020);
    case 4027:
        return Answer(out, _ui_get_sound_enabled());
    case 4032:
        return Answer(out, label_marking);
    case 4038:
        return Answer(out, _ui_sysdep_level() > 0 ? 1 : 0);
    case 4039:
        return Answer(out, _ui_redraw_pending());
    case 4040:
        return Answer(out, ApplicationFlag());
    case 4041:
        return Answer(out, _ui_get_app_instance());
    case 4042:
        return Answer(out, _ui_thread_safe_enabled());
    case 4044:
        return Answer(out, palette_auto_update);
    case 4046:
        return Answer(out, _ui_get_graph_select_flag());
    case 4048:
        return Answer(out, _ui_debug_functions_on());
    case 4049:
        return Answer(out, _ui_debug_apis_on());
    case 4050:
    case 4051: {
        DBHandle component = DB_NULL_HANDLE;
        if (_ui_krn_queued_dialog_action(&component, nullptr) == 0) {
            return AnswerName(out, nullptr);
        }
        return AnswerName(out, attribute == 4050 ? db_key_name(_ui_krn_get_real_device(component))
                                                 : db_key_name(component));
    }
    case 4056:
        return Answer(out, _ui_krn_typing_accel_flag());
    case 4057:
        return Answer(out, _ui_button2_enabled_get());
    case 4059:
        return Answer(out, stored_flag_4059);
    case 4065: {
        const int written = _ui_krn_current_action_written();
        return written == -1 ? -1 : Answer(out, written);
    }
    case kHelpNamePrefix:
        return Answer(out, _ui_help_get_switch(UI_HELP_NAME_PREFIX));
    case kHelpDevice:
    case kHelpComponent: {
        const auto component = DBHandle(_ui_help_message_component());
        if (component == DB_NULL_HANDLE || !db_key_is_valid(component)) {
            return AnswerName(out, nullptr);
        }
        return AnswerName(out, attribute == kHelpDevice ? db_key_name(_ui_krn_get_real_device(component))
                                                        : db_key_name(component));
    }
    case kHelpEnabled:
        return Answer(out, _ui_help_get_switch(UI_HELP_ENABLED));
    case kSchemeName: {
        const char* name = nullptr;
        _ui_get_scheme_name(&name);
        return AnswerName(out, name);
    }
    case kStyleName:
    case kStyleNames:
        return _ui_style_global_inquire(attribute, out);
    default:
        return Unavailable("Global attribute", attribute);
    }
}

// Global attribute 4036: the trail input file, whose playback opens at once.
int SetTrailInput(const char* name) {
    if (_ui_trail_set_input_file(name) != 0) {
        return -1;
    }
    if (_ui_krn_open_trail() != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Can not open trail file '%s'", name);
        return -1;
    }
    return 0;
}

int ReadOnly(const char* message) {
    _ui_msg_error(UI_MSG_APPLICATION, "%s", message);
    return -1;
}

int Modify(int attribute, intptr_t value) {
    const int on = value != 0 ? 1 : 0;
    switch (attribute) {
    case 4001:
    case 4002:
        return ReadOnly("Cannot modify the width or height of the screen\n");
    case 4003:
    case 4004:
    case 4010:
    case 4035:
    case 4055:
    case 4062:
    case 4065:
        return ReadOnly("Cannot modify the current action device, component, command or type\n");
    case 4005:
        _ui_trail_set_output_enabled(on);
        return 0;
    case 4008:
        menu_show_delay = int(value);
        return 0;
    case 4034:
        _ui_set_input_language(int(value));
        return 0;
    case 4006:
    case 4007:
        return ReadOnly("Cannot modify the trail file state\n");
    case 4033:
        _ui_ghost_event(kGhostGlobalModify, on);
        return TrailOperation(attribute, reinterpret_cast<void*>(intptr_t(on)));
    case 4043:
        return TrailOperation(attribute, reinterpret_cast<void*>(intptr_t(on)));
    case 4029:
    case 4030:
        _ui_ghost_event(kGhostGlobalModify, int(value));
        return TrailOperation(attribute, reinterpret_cast<void*>(value));
    case 4036:
        return SetTrailInput(reinterpret_cast<const char*>(value));
    case 4037:
        return _ui_trail_set_output_file(reinterpret_cast<const char*>(value)) == 0 ? 0 : -1;
    case 4009:
        _ui_set_dialog_top_offset(int(value));
        return 0;
    case 4058:
        _ui_msg_error(UI_MSG_APPLICATION, "Bad global attribute: %d", attribute);
        return -1;
    case 4064:
        // The factor comes from the scaling set-up; an application only turns scaling on or off.
        return _ui_set_sys_value(kHighDpiEnabled, int(value));
    case 4068:
        return -1;
    case 4069:
        return _ui_set_sys_value(attribute, int(value));
    case 4016:
        return _ui_krn_set_idle_delay(int(value));
    case 4019:
        alt_closes_menus = on;
        return 0;
    case 4020:
        stored_flag_4020 = int(value);
        return 0;
    case 4027:
        _ui_set_sound_enabled(on);
        return 0;
    case 4032:
        label_marking = value;
        return 0;
    case 4039:
        _ui_msg_error(UI_MSG_APPLICATION, "UI_redraw_pending_Attr cannot be modified");
        return 0;
    case 4040:
        application_flag = int(value);
        return 0;
    case 4041:
        // The recorded instance stays; the modify succeeds either way.
        _ui_set_app_instance(reinterpret_cast<plat::win::Hinstance>(value));
        return 0;
    case 4042:
        _ui_set_thread_safe(on);
        return 0;
    case 4044:
        palette_auto_update = on;
        return 0;
    case 4046:
        _ui_set_graph_select_flag(int(value));
        return 0;
    case 4048:
        _ui_set_debug_functions(on);
        return 0;
    case 4049:
        _ui_set_debug_apis(on);
        return 0;
    case 4050:
    case 4051:
    case 4052:
    case 4053:
    case 4054:
    case 4060:
    case 4066:
        return ReadOnly("Cannot modify the pending action device, component command or type\n");
    case 4056:
        _ui_krn_set_typing_accel_flag(int(value));
        return 0;
    case 4017:
    case 4018:
        return Choose(attribute == 4017, reinterpret_cast<const char*>(value));
    case 4067:
        if (ui_krn_shortcut_choice* record = _ui_krn_shortcut_choice_top(); record != nullptr) {
            record->key = uint32_t(value);
        }
        return 0;
    case 4057:
        _ui_button2_enabled_set(on);
        return 0;
    case 4059:
        stored_flag_4059 = on;
        return 0;
    case 4070:
        return 0;
    case kImageNames:
        return ReadOnly("Cannot modify the list of images\n");
    case kHelpNamePrefix:
        _ui_help_set_switch(UI_HELP_NAME_PREFIX, on);
        return 0;
    case kHelpDevice:
    case kHelpComponent:
        return ReadOnly("Cannot modify the current help device or component\n");
    case kHelpEnabled:
        _ui_help_set_switch(UI_HELP_ENABLED, on);
        return 0;
    case kSchemeName:
        return _ui_set_color_scheme(reinterpret_cast<const char*>(value));
    case kSchemeNames:
        return ReadOnly("Cannot modify the list of available color schemes\n");
    case kStyleName:
        if (_ui_style_global_modify(attribute, value) != 0) {
            return -1;
        }
        return 0;
    case kStyleNames:
        return ReadOnly("Cannot modify the list of loaded styles\n");
    default:
        return Unavailable("Global attribute", attribute);
    }
}

const char* CandidateName(DBHandle candidate) {
    const char* name = db_key_is_valid(candidate) ? db_key_name(candidate) : nullptr;
    return name != nullptr ? name : "";
}

// The names of the current shortcut choice's candidates, in one block that goes with the choice.
int ShortcutCandidates(int* count, const char*** names) {
    ui_krn_shortcut_choice* record = _ui_krn_shortcut_choice_top();
    *count = record != nullptr ? record->count : 0;
    if (names == nullptr) {
        return 0;
    }
    *names = nullptr;
    if (record == nullptr || record->count <= 0) {
        return 0;
    }
    size_t size = sizeof(const char*) * size_t(record->count);
    for (int i = 0; i < record->count; ++i) {
        size += std::strlen(CandidateName(record->candidates[i])) + 1;
    }
    if (record->scratch != nullptr) {
        freemem(record->scratch);
    }
    record->scratch = getmem(int32_t(size));
    auto** list = static_cast<const char**>(record->scratch);
    char* text = reinterpret_cast<char*>(list + record->count);
    for (int i = 0; i < record->count; ++i) {
        const char* name = CandidateName(record->candidates[i]);
        std::strcpy(text, name);
        list[i] = text;
        text += std::strlen(name) + 1;
    }
    *names = list;
    return 0;
}

// The two-word attributes take a second word from the list.
bool TakesTwoWords(int attribute) {
    return attribute == kSchemeNames || attribute == kImageNames || attribute == kShortcutCandidates;
}

} // namespace

void _ui_krn_set_resource_operations(const ui_krn_resource_operations* operations) {
    resource_operations = operations != nullptr ? *operations : ui_krn_resource_operations{};
}

const ui_krn_resource_operations& _ui_krn_resource_operations() {
    return resource_operations;
}

int _ui_krn_global_vinquire(int attribute, va_list* list) {
    void* out = va_arg(*list, void*);
    if (!KnownAttribute("ui_global_inquire", attribute)) {
        return -1;
    }
    if (attribute == kImageNames) {
        auto* names = static_cast<char***>(va_arg(*list, void*));
        if (out == nullptr) {
            return -1;
        }
        *static_cast<int*>(out) = _ui_image_get_names(names);
        return 0;
    }
    if (attribute == kSchemeNames) {
        auto* names = static_cast<char***>(va_arg(*list, void*));
        if (out == nullptr || names == nullptr) {
            return -1;
        }
        *static_cast<int*>(out) = _ui_color_scheme_names(names);
        return 0;
    }
    if (attribute == kShortcutCandidates) {
        auto* names = static_cast<const char***>(va_arg(*list, void*));
        return out == nullptr ? -1 : ShortcutCandidates(static_cast<int*>(out), names);
    }
    if (TakesTwoWords(attribute)) {
        va_arg(*list, void*);
    }
    return out == nullptr ? -1 : Inquire(attribute, out);
}

int _ui_krn_global_vmodify(int attribute, va_list* list) {
    const intptr_t value = reinterpret_cast<intptr_t>(va_arg(*list, void*));
    if (!KnownAttribute("ui_global_modify", attribute)) {
        return -1;
    }
    if (TakesTwoWords(attribute)) {
        va_arg(*list, void*);
    }
    const int result = Modify(attribute, value);
    if (result == 0) {
        // Ghost sessions keep the changes they can replay.
        _ui_ghost_event(kGhostGlobalModify, attribute, value);
    }
    return result;
}

int _ui_krn_global_vinquire_list(va_list* list) {
    for (int attribute = va_arg(*list, int); attribute != 0; attribute = va_arg(*list, int)) {
        if (_ui_krn_global_vinquire(attribute, list) == -1) {
            return -1;
        }
    }
    return 0;
}

int _ui_krn_global_vmodify_list(va_list* list) {
    for (int attribute = va_arg(*list, int); attribute != 0; attribute = va_arg(*list, int)) {
        if (_ui_krn_global_vmodify(attribute, list) == -1) {
            return -1;
        }
    }
    return 0;
}

int _ui_krn_global_inquire(int attribute, ...) {
    va_list list;
    va_start(list, attribute);
    int result = _ui_krn_global_vinquire(attribute, &list);
    if (result == 0) {
        result = _ui_krn_global_vinquire_list(&list);
    }
    va_end(list);
    return result;
}

int _ui_krn_global_modify(int attribute, ...) {
    va_list list;
    va_start(list, attribute);
    int result = _ui_krn_global_vmodify(attribute, &list);
    if (result == 0) {
        result = _ui_krn_global_vmodify_list(&list);
    }
    va_end(list);
    return result;
}

int _ui_krn_global_do_voperation(int operation, va_list* arguments) {
    if (operation < UI_FIRST_GLOBAL_OPERATION || operation > UI_LAST_GLOBAL_OPERATION) {
        _ui_msg_error(UI_MSG_APPLICATION, "Found unknown global operation: (%d)", operation);
        dbg_err_crash("ui_global_do_operation", "Found unknown global operation: (%d)", operation);
        return -1;
    }
    if (operation == UI_create_dialog_component_Op) {
        return CreateDialogComponent(arguments);
    }
    ui_krn_args cursor(arguments);
    return GlobalOperation(operation, cursor);
}

int _ui_krn_global_do_operation(int operation, ...) {
    va_list list;
    va_start(list, operation);
    const int result = _ui_krn_global_do_voperation(operation, &list);
    va_end(list);
    return result;
}

intptr_t _ui_krn_exchange_state(intptr_t value) {
    const intptr_t previous = swap_word;
    swap_word = value;
    return previous;
}

void* _ui_krn_get_start_location_func(int code) {
    for (const StartLocation& entry : start_locations) {
        if (entry.code == code) {
            return entry.function;
        }
    }
    return nullptr;
}

int _ui_krn_palette_auto_update(void) {
    return palette_auto_update;
}

void _ui_krn_set_palette_auto_update(int on) {
    palette_auto_update = on;
}

int _ui_krn_alt_closes_menus(void) {
    return alt_closes_menus;
}

ui_krn_find_context_fn _ui_krn_find_context_hook() {
    return reinterpret_cast<ui_krn_find_context_fn>(find_context_hook);
}

void* _ui_krn_default_context() {
    if (default_context_hook != nullptr) {
        return reinterpret_cast<void* (*)()>(default_context_hook)();
    }
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    return hooks != nullptr && hooks->default_context != nullptr ? hooks->default_context() : nullptr;
}
