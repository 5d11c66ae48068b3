#include "ui/builtin/chooser_common.h"

#include "msgcat/msg.h"
#include "ui/kernel/api/ui_api.h"

#include <cstdint>

namespace ui_builtin {

namespace {
constexpr int kComponentExists = 6006;
} // namespace

const char16_t* catalogue_text(int32_t id, const char16_t* built_in) {
    char16_t* text = nullptr;
    return msg_translate(id, &text) == 1 && text != nullptr ? text : built_in;
}

const char16_t* title_or_default(const char16_t* title, int32_t id, const char16_t* built_in) {
    return title != nullptr && title[0] != 0 ? title : catalogue_text(id, built_in);
}

bool make_dialog_once(const char* device, const char* resource_name, const char* resource_text) {
    int exists = 0;
    if (ui_global_do_operation(kComponentExists, device, device, &exists) == 0 && exists != 0) {
        return true;
    }
    return ui_create_device_from_string(device, resource_name, resource_text) == 0;
}

int exit_dialog_action(void* device, void* value) {
    return ui_exit_device(static_cast<const char*>(device), static_cast<int>(reinterpret_cast<intptr_t>(value)));
}

} // namespace ui_builtin
