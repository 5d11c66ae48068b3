// The text that names a component in messages.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <string>

namespace {

constexpr size_t kKeptCapacity = 1024;

std::string path_buffer;

// A buffer grown far beyond the usual size gives its room back once a shorter text is built.
void Reserve(size_t need) {
    if (path_buffer.capacity() > kKeptCapacity && need < kKeptCapacity) {
        std::string().swap(path_buffer);
        path_buffer.reserve(kKeptCapacity);
    }
    path_buffer.reserve(need);
}

} // namespace

const char* _ui_msg_component_path(DBHandle component) {
    if (component == DB_NULL_HANDLE) {
        return "<DB_HANDLE_ERROR>";
    }
    if (!db_key_is_valid(component)) {
        return "<invalid>";
    }
    const DBHandle real = _ui_krn_get_real_component(component);
    const char* name = real != DB_NULL_HANDLE ? db_key_name(real) : nullptr;
    if (name == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - could not get name of component", "_ui_msg_component_path");
        return "<invalid>";
    }
    int32_t device = int32_t(DB_NULL_HANDLE);
    if (_ui_krn_has_attr(component, uiattr::k_DeviceValue) == 0 ||
        _ui_attr_retrieve(component, uiattr::k_DeviceValue, &device) < 0 ||
        DBHandle(device) == DB_NULL_HANDLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - could not get device of component: %s", "_ui_msg_component_path",
                     name);
        return name;
    }
    const char* device_name = db_key_is_valid(DBHandle(device)) ? db_key_name(DBHandle(device)) : nullptr;
    if (device_name == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - could not get name of device for component: %s",
                     "_ui_msg_component_path", name);
        return name;
    }
    const bool is_virtual = _ui_krn_is_virtual(component) != 0;
    const char* own = db_key_name(component);
    Reserve(std::char_traits<char>::length(name) + std::char_traits<char>::length(device_name) + 2 +
            (is_virtual ? std::char_traits<char>::length(own) + 5 : 0));
    path_buffer.assign(name).append("@").append(device_name);
    if (is_virtual) {
        path_buffer.append(" (").append(own).append(")");
    }
    return path_buffer.c_str();
}
