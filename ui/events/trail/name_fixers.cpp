#include "ui/events/trail/name_fixers.h"

#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/msg/msg.h"

namespace {

constexpr size_t kFixedName = 260;

template <typename Fixer>
int Add(std::vector<Fixer>* list, Fixer fixer, const char* adder) {
    if (fixer == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - NULL function ptr", adder);
        return -1;
    }
    list->push_back(fixer);
    return 0;
}

} // namespace

int _ui_trail_fixers_add_device(ui_trail_name_fixers* fixers, ui_trail_input_fixer fixer) {
    return Add(&fixers->device, fixer, fixers->adder_names[0]);
}

int _ui_trail_fixers_add_mapkey(ui_trail_name_fixers* fixers, ui_trail_mapkey_fixer fixer) {
    return Add(&fixers->mapkey, fixer, fixers->adder_names[1]);
}

int _ui_trail_fixers_add_context(ui_trail_name_fixers* fixers, ui_trail_context_fixer fixer) {
    return Add(&fixers->context, fixer, fixers->adder_names[2]);
}

void _ui_trail_fix_names(const ui_trail_name_fixers& fixers, std::string* device_name, std::string* component_name) {
    for (const ui_trail_input_fixer fixer : fixers.device) {
        char fixed[kFixedName] = {};
        if (fixer(device_name->c_str(), fixed) != 0) {
            fixed[kFixedName - 1] = 0;
            if (*component_name == *device_name) {
                *component_name = fixed;
            }
            *device_name = fixed;
            break;
        }
    }
    if (_ui_modal_hook_active() == 0) {
        return;
    }
    for (const ui_trail_mapkey_fixer fixer : fixers.mapkey) {
        char device[kFixedName] = {};
        char component[kFixedName] = {};
        if (fixer(device_name->c_str(), device, component_name->c_str(), component) != 0) {
            device[kFixedName - 1] = 0;
            component[kFixedName - 1] = 0;
            if (*device != 0) {
                *device_name = device;
            }
            if (*component != 0) {
                *component_name = component;
            }
            break;
        }
    }
}

void _ui_trail_fix_context(const ui_trail_name_fixers& fixers, std::string* context_name) {
    for (const ui_trail_context_fixer fixer : fixers.context) {
        if (const char* fixed = fixer(context_name->c_str())) {
            *context_name = fixed;
            break;
        }
    }
}

ui_trail_name_fixers& _ui_trail_output_fixers() {
    static ui_trail_name_fixers fixers("_ui_trail_add_output_fixer", "_ui_trail_add_mapkey_output_fixer",
                                       "_ui_trail_add_context_output_fixer");
    return fixers;
}
