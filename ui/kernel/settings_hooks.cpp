// What the settings below the kernel ask of it: redraws, global actions, the input test, the device
// list and the colour refresh of the images and every shown device.
#include "ui/kernel/settings_hooks.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/native.h"
#include "ui/kernel/redraw_list.h"
#include "ui/native/base/window_services.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kColorUpdateAction = 74;

std::vector<DBHandle> Devices();

// What waits is drawn now: the suspended components wake, and every managed, visible device repaints
// at once, the last first; nothing without a managed device.
void FlushRedraw() {
    const std::vector<DBHandle> devices = Devices();
    const auto shown = [](DBHandle device) {
        return db_key_is_valid(device) && _ui_krn_is_managed(device) == 1;
    };
    if (std::none_of(devices.begin(), devices.end(), shown)) {
        return;
    }
    _ui_redraw_list_flush_all();
    constexpr int kRepaintNow = 2;
    for (auto device = devices.rbegin(); device != devices.rend(); ++device) {
        if (shown(*device) && _ui_attr_int_or(*device, uiattr::kVisible, 0) != 0) {
            _ui_redraw_component(*device, nullptr, kRepaintNow);
        }
    }
}

void GlobalAction(int action) {
    _ui_krn_global_call_action(action);
}

void ChildOverlap(DBHandle component, int x, int y, int width, int height) {
    const int32_t rectangle[4] = {x, y, width, height};
    _ui_krn_child_overlap_notify(component, reinterpret_cast<intptr_t>(rectangle));
}

std::vector<DBHandle> Devices() {
    DBHandle* list = nullptr;
    const int count = _ui_krn_get_device_list(&list);
    std::vector<DBHandle> devices(list, list + (count > 0 && list != nullptr ? count : 0));
    if (list != nullptr) {
        freemem(list);
    }
    return devices;
}

DBHandle PreviousDevice(DBHandle device) {
    const std::vector<DBHandle> devices = Devices();
    if (device == DB_NULL_HANDLE) {
        return devices.empty() ? DB_NULL_HANDLE : devices.back();
    }
    for (size_t i = devices.size(); i-- > 1;) {
        if (devices[i] == device) {
            return devices[i - 1];
        }
    }
    return DB_NULL_HANDLE;
}

void RefreshTree(DBHandle component, int mode) {
    // An explicit stack: trees may be deep.
    std::vector<DBHandle> pending{component};
    while (!pending.empty()) {
        const DBHandle at = pending.back();
        pending.pop_back();
        _ui_krn_refresh_colors(at, mode);
        for (DBHandle child = db_last_subkey(at); child != DB_NULL_HANDLE;
             child = db_prev_subkey(at, child)) {
            pending.push_back(child);
        }
    }
}

void RefreshColors(int mode, int look_changed) {
    if (look_changed != 0) {
        _ui_font_refresh();
    }
    // Images of look-dependent colours are made again on their next use.
    _ui_image_refresh_all();
    _ui_krn_global_call_action(kColorUpdateAction);
    for (const DBHandle device : Devices()) {
        if (db_key_is_valid(device) && _ui_krn_is_realized(device) == 1 && _ui_krn_is_managed(device) == 1) {
            RefreshTree(device, mode);
        }
    }
}

} // namespace

void _ui_krn_install_settings_hooks() {
    static const ui_settings_hooks hooks = {
        FlushRedraw,    GlobalAction,       _ui_comp_can_get_input,       ChildOverlap,
        PreviousDevice, _ui_krn_is_managed, _uint_app_window_add_handler, RefreshColors,
    };
    _ui_settings_set_hooks(&hooks);
}
