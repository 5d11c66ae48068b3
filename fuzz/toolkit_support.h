// What the toolkit harnesses share: the toolkit started once without a display, and an input read as
// the resources of one component in a dialog of its own.
#pragma once

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Starts the toolkit at level 0 on the first call; later calls answer whether that worked.
inline bool start_toolkit(const char* program, const char* class_name, const char* application) {
    static const bool started = [&] {
        std::vector<std::string> words{program, "-nographics"};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        int argc = int(words.size());
        return ui_initialize(&argc, argv.data(), class_name, application) == 0;
    }();
    return started;
}

// Reads the input as the resources of a dialog holding one component `name` of class `class_name`,
// manages the dialog, hands the component to `exercise` and destroys the dialog again.
template <typename Exercise>
void with_component_from_resources(const uint8_t* data, size_t size, const std::string& device_prefix,
                                   const char* class_name, const char* name, Exercise exercise) {
    std::string resources(reinterpret_cast<const char*>(data), size);
    // The text stands for the component's resources; a terminator inside it would only cut it short.
    resources.erase(std::find(resources.begin(), resources.end(), '\0'), resources.end());
    // A resource text is read once per name: every input gets a device of its own.
    static int inputs = 0;
    const std::string device = device_prefix + std::to_string(++inputs);
    const std::string text = "(Dialog " + device + " (Components (" + class_name + " " + name +
                             ")) (Resources (.Layout (Grid (Rows 1) (Cols 1) " + name + ")) " + resources + "))";
    if (ui_create_device_from_string(device.c_str(), device.c_str(), text.c_str()) != 0) {
        return;
    }
    const DBHandle dialog = _ui_krn_global_device_hash_find(device.c_str());
    const DBHandle component = dialog != DB_NULL_HANDLE ? _ui_krn_find_instance(dialog, name) : DB_NULL_HANDLE;
    if (component != DB_NULL_HANDLE) {
        _ui_krn_manage_sub_tree(dialog);
        exercise(device.c_str(), component);
    }
    ui_destroy_device(device.c_str());
}

// The dialog `device` made from the resource text and managed; its component `name`, or the null
// handle when a step fails.
inline DBHandle managed_component(const char* device, const char* text, const char* name) {
    if (ui_create_device_from_string(device, device, text) != 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle dialog = _ui_krn_global_device_hash_find(device);
    if (dialog == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    _ui_krn_manage_sub_tree(dialog);
    return _ui_krn_find_instance(dialog, name);
}

// UTF-8 as UTF-16 units, up to the first NUL; a bad byte stands for itself.
inline std::u16string widened(const uint8_t* data, size_t size) {
    std::u16string out;
    for (size_t i = 0; i < size; ++i) {
        uint32_t c = data[i];
        const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0 && i + size_t(more) < size) {
            c &= 0x3Fu >> more;
            for (int k = 0; k < more; ++k) {
                c = (c << 6) | (data[++i] & 0x3Fu);
            }
        }
        if (c == 0) {
            break;
        }
        if (c > 0xFFFF) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

} // namespace fuzz
