// The item data that classes with named items share: an item read by name into its name or index
// attribute, the entered item, and the selected names.
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kReplayActionOp = 2182;

bool Tutorial() {
    return _ui_trail_tutorial_mode() != 0;
}

std::vector<std::string> Strings(DBHandle component, int attribute) {
    std::vector<std::string> names;
    const int count = _ui_attr_count(component, attribute);
    const auto* values = static_cast<char* const*>(_ui_attr_retrieve_ptr(component, attribute));
    for (int i = 0; values != nullptr && i < count; ++i) {
        names.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    return names;
}

// The names items are looked up in: a MenuBar's visible ones, else every name.
std::vector<std::string> ItemNames(DBHandle component) {
    const bool bar = (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_MENU_BAR;
    return Strings(component, bar ? int(uiattr::kVisibleNames) : int(uiattr::kNames));
}

std::string FirstText(const ui_trail_value& value) {
    if (!value.texts.empty()) {
        return value.texts[0];
    }
    return value.wide_texts.empty() ? std::string() : std::string(value.wide_texts[0].begin(), value.wide_texts[0].end());
}

} // namespace

int _ui_trail_get_item(DBHandle component, int action, int name_attribute, int index_attribute,
                       const char16_t** cursor) {
    ui_trail_value value;
    if (read_attr(name_attribute, &value, cursor) != 0) {
        return -1;
    }
    const std::string name = FirstText(value);
    if (_ui_krn_has_attr(component, index_attribute) != 1) {
        if (Tutorial()) {
            _ui_krn_do_operation_v(component, kReplayActionOp, action, name.c_str());
            return 0;
        }
        return _ui_trail_set_attr_value(component, name_attribute, value) == 0 ? 0 : -1;
    }
    int32_t index = -1;
    int result = 0;
    if (!name.empty()) {
        const std::vector<std::string> names = ItemNames(component);
        const auto at = std::find(names.begin(), names.end(), name);
        if (at != names.end()) {
            index = int32_t(at - names.begin());
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: item '%s' is not in UI_names_Attr on %s", "_ui_trail_get_item",
                          name.c_str(), _ui_msg_component_path(component));
            result = -1;
        }
    }
    if (Tutorial()) {
        _ui_krn_do_operation_v(component, kReplayActionOp, action, index);
    } else {
        _ui_krn_class_modify(component, index_attribute, index, 0);
    }
    return result;
}

int _ui_trl_get_last_entered_item(DBHandle component, int action, const char16_t* data) {
    return _ui_trail_get_item(component, action, uiattr::k_LastEnteredItem, uiattr::k_LastEnteredItemId, &data);
}

int _ui_trail_write_last_entered_item(DBHandle component, int) {
    // Asked of the class: some classes derive the entered item from its index.
    char* item = nullptr;
    if (_ui_krn_class_inquire(component, uiattr::k_LastEnteredItem, &item, 0) != 0) {
        return -1;
    }
    ui_trail_value value;
    value.type = 3;
    value.texts.emplace_back(item != nullptr ? item : "");
    value.count = 1;
    _ui_attr_free(uiattr::k_LastEnteredItem, &item, 0);
    return _ui_trail_write_value_by_type(value, 3, 1, 1) == 0 ? 0 : -1;
}

int _ui_trl_get_selected_names(DBHandle component, int action, const char16_t* data) {
    ui_trail_value value;
    if (read_attr(uiattr::k_SelectedNames, &value, &data) != 0) {
        return -1;
    }
    if (Tutorial()) {
        std::vector<const char*> names;
        for (const std::string& name : value.texts) {
            names.push_back(name.c_str());
        }
        _ui_krn_do_operation_v(component, kReplayActionOp, action, int(names.size()), names.data());
        return 0;
    }
    if (_ui_trail_set_attr_value(component, uiattr::k_SelectedNames, value) != 0) {
        return -1;
    }
    // One name is also the entered item, where the class keeps one.
    if (value.texts.size() == 1 &&
        _ui_krn_class_has_attr(_ui_krn_class_name(uintptr_t(_ui_krn_get_class_id(component))), uiattr::k_LastEnteredItem) == 1) {
        _ui_krn_class_modify(component, uiattr::k_LastEnteredItem, reinterpret_cast<intptr_t>(value.texts[0].c_str()),
                             0);
    }
    return 0;
}

int _ui_trail_write_selected_names(DBHandle component, int) {
    return _ui_trail_write_attr_value(component, uiattr::k_SelectedNames, 1, 1) == 0 ? 0 : -1;
}
