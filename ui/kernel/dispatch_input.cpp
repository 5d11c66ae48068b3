// The kernel wrappers of the key, trail-data and reparent slots.
#include "ui/kernel/dispatch.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/dispatch_common.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/base/window_services.h"

#include <cstring>

namespace {

// A key slot runs only for a component that may get input now; an empty slot or blocked input
// answers -1.
template <typename Call>
int KeySlot(DBHandle component, const char* name, bool (*filled)(const ui_inst_methods&), Call call) {
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        ui_krn_report_no_methods(name, component);
        return -1;
    }
    if (!filled(*m) || _ui_comp_can_get_input(component) == 0) {
        return -1;
    }
    return call(*m);
}

// A trail-data slot: an empty slot answers 0; -1 from the method is reported.
template <typename Call> int TrailSlot(DBHandle component, const char* name, bool filled, Call call) {
    if (!filled) {
        return 0;
    }
    const int result = call();
    if (result == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to perform trail data method for component: %s", name,
                      _ui_msg_component_path(component));
    }
    return result;
}

} // namespace

int _ui_krn_call_mnemonic(DBHandle component, int key) {
    static const char* const kName = "_ui_krn_call_mnemonic";
    const int result = KeySlot(
        component, kName, [](const ui_inst_methods& m) { return m.mnemonic != nullptr; },
        [&](const ui_inst_methods& m) {
            const int answer = m.mnemonic(component, key);
            if (answer == -1) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to perform mnemonic for component: %s", kName,
                              _ui_msg_component_path(component));
            }
            return answer;
        });
    return result;
}

int _ui_krn_call_accelerator(DBHandle component, int key) {
    return KeySlot(
        component, "_ui_krn_call_accelerator",
        [](const ui_inst_methods& m) { return m.accelerator != nullptr; },
        [&](const ui_inst_methods& m) { return m.accelerator(component, key); });
}

int _ui_krn_accepts_first_mouse(DBHandle component) {
    const int function = _ui_krn_has_attr(component, uiattr::kSystemFunction)
                             ? _ui_attr_retrieve_int(component, uiattr::kSystemFunction)
                             : 0;
    const bool insensitive = _ui_krn_has_attr(component, uiattr::kSensitive) &&
                             _ui_attr_retrieve_int(component, uiattr::kSensitive) == 0;
    if (function == 0 || insensitive) {
        return _ui_krn_get_device_value(component) == component ? 1 : 0;
    }
    const int plain = function & ~0x60;
    return plain >= 1 && plain <= 12 && plain != 8 ? 1 : 0;
}

int _ui_krn_write_trail_data(DBHandle component, void* trail_data) {
    static const char* const kName = "_ui_krn_write_trail_data";
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        ui_krn_report_no_methods(kName, component);
        return -1;
    }
    return TrailSlot(component, kName, m->write_trail_data != nullptr,
                     [&] { return m->write_trail_data(component, trail_data); });
}

int _ui_krn_read_trail_data(DBHandle component, intptr_t word1, intptr_t word2) {
    static const char* const kName = "_ui_krn_read_trail_data";
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        ui_krn_report_no_methods(kName, component);
        return -1;
    }
    return TrailSlot(component, kName, m->read_trail_data != nullptr,
                     [&] { return m->read_trail_data(component, word1, word2); });
}

int _ui_krn_reparent(DBHandle component, DBHandle parent) {
    static const char* const kName = "_ui_krn_reparent";
    // The hash keeps the key's name text, which moves with the key: take the entry out and put it back.
    const DBHandle device = _ui_krn_get_device_value(component);
    const bool hashed = device != DB_NULL_HANDLE && _ui_krn_has_device_hash(device) == 1 &&
                        _ui_krn_remove_from_device_hash(device, component) == 0;
    const bool listed = component == device &&
                        _ui_krn_global_device_hash_find(db_key_name(component)) == component &&
                        _remove_dialog_from_global_hash(component) == 0;
    const bool moved = db_reparent_key(component, parent) != 0;
    if (listed) {
        _add_dialog_to_global_hash(component);
    }
    if (hashed) {
        _ui_krn_device_hash_add(device, component);
    }
    if (!moved) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to reparent component handle", kName);
        return -1;
    }
    void* parts = nullptr;
    if (_ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 0;
    }
    // The parts block is the class's own; its first word is read without assuming its alignment.
    void* native = nullptr;
    std::memcpy(&native, parts, sizeof native);
    if (native == nullptr) {
        return 0;
    }
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(parent, component, &nursery) == -1) {
        return 0;
    }
    // Without a nursery in the new parent the native parts go; with one they move into it.
    if (nursery == nullptr) {
        _ui_krn_unrealize(component);
    } else {
        _ui_reparent_view(native, nursery);
    }
    return 0;
}
