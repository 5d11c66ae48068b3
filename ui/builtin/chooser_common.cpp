/*
 * Makes, shows and leaves the built-in dialogs through the kernel's device calls, addressing each
 * dialog by its device name. A dialog comes from resource text or is added empty under the
 * desktop, and it must exist before manage_dialog is called. The action functions receive that
 * name as untyped data and act on the dialog while it runs. Icons are painted into a pixel buffer
 * first and handed to the kernel by a separate call.
 */
#include "ui/builtin/chooser_common.h"

#include "msgcat/msg.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace ui_builtin {

const char16_t* catalogue_text(int32_t id, const char16_t* built_in) {
    char16_t* text = nullptr;
    // Both the status and the pointer must be good; otherwise the caller gets back its own
    // built_in pointer, not a copy.
    return msg_translate(id, &text) == 1 && text != nullptr ? text : built_in;
}

std::vector<std::string> names_of(const char* device, const char* component, int attribute) {
    int count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_inquire(device, component, attribute, &count, &names, 0) != 0 || names == nullptr) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        // A null name becomes an empty string, so positions in the result still match the
        // component's list.
        out.emplace_back(names[i] != nullptr ? names[i] : "");
    }
    ui_free(attribute, count, &names, 0);
    return out;
}

const char16_t* title_or_default(const char16_t* title, int32_t id, const char16_t* built_in) {
    return title != nullptr && title[0] != 0 ? title : catalogue_text(id, built_in);
}

bool make_dialog_once(const char* device, const char* resource_name, const char* resource_text) {
    // The name alone decides: an existing device is reused whatever resource text is passed now.
    if (_ui_krn_global_device_hash_find(device) != DB_NULL_HANDLE) {
        return true;
    }
    return ui_create_device_from_string(device, resource_name, resource_text) == 0;
}

bool add_desktop_dialog(const char* device) {
    constexpr int kAddComponentOp = 2053;
    constexpr const char* kDesktop = "UI Desktop";
    // Unlike make_dialog_once, this doesn't look for an existing device of that name first.
    return ui_do_operation(kDesktop, kDesktop, kAddComponentOp, device, "Dialog", 0) == 0;
}

int manage_dialog(const char* device) {
    const DBHandle dialog = _ui_krn_global_device_hash_find(device);
    if (dialog == DB_NULL_HANDLE || _ui_krn_manage_sub_tree(dialog) == -1) {
        return -1;
    }
    return ui_manage_device(device);
}

int exit_dialog_action(void* device, void* value) {
    return ui_exit_device(static_cast<const char*>(device), static_cast<int>(reinterpret_cast<intptr_t>(value)));
}

int default_follows_focus_action(void* device, void*) {
    constexpr int kActionComponent = 4004;
    intptr_t focused = 0;
    // With no focused component, or a handle that's no longer valid, the default button stays as
    // it is.
    if (ui_global_inquire(kActionComponent, &focused, 0) != 0 || focused == 0 ||
        db_key_is_valid(DBHandle(focused)) == 0) {
        return 0;
    }
    const char* d = static_cast<const char*>(device);
    const char* wanted = std::strcmp(db_key_name(DBHandle(focused)), "cancel") == 0 ? "cancel" : "ok";
    // Starts as null, so an inquiry that sets nothing leads to the wanted button being set and
    // nothing being freed.
    char* current = nullptr;
    ui_inquire(d, d, uiattr::kDefaultButton, &current, 0);
    if (current == nullptr || std::strcmp(current, wanted) != 0) {
        ui_modify(d, d, uiattr::kDefaultButton, wanted, 0);
    }
    if (current != nullptr) {
        ui_free(uiattr::kDefaultButton, &current, 0);
    }
    return 0;
}

void DialogIcon::fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
    // Clipped to the square, so parts outside it are dropped and an empty or reversed rectangle
    // paints nothing.
    for (int y = std::max(0, y0); y < std::min(kSide, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(kSide, x1); ++x) {
            // Rows of four bytes a pixel, in the order red, green, blue, alpha: pixel (2, 1)
            // starts at (1·32 + 2)·4 = 136. The alpha of 0xFF makes it opaque.
            uint8_t* p = &pixels_[(size_t(y) * kSide + size_t(x)) * 4];
            p[0] = uint8_t(rgb >> 16);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb);
            p[3] = 0xFF;
        }
    }
}

void DialogIcon::frame(int x0, int y0, int x1, int y1, uint32_t rgb) {
    fill(x0, y0, x1, y0 + 1, rgb);
    // The upper bounds are exclusive, so the last row and column are y1 - 1 and x1 - 1.
    fill(x0, y1 - 1, x1, y1, rgb);
    fill(x0, y0, x0 + 1, y1, rgb);
    fill(x1 - 1, y0, x1, y1, rgb);
}

void DialogIcon::define(const char* name) const {
    constexpr int kDefineImage = 6031;
    // The copy gives the frame a writable pointer although this method is const; it lives only
    // until the method returns.
    std::vector<uint8_t> pixels = pixels_;
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, kSide, kSide, 32, -1, -1,
                       pixels.data()};
    ui_global_do_operation(kDefineImage, name, &frame, nullptr);
}

} // namespace ui_builtin
