// Small pieces the class rows share: names as trail values, the replay of tutorial mode, and whether
// data is left on the line.
#pragma once

#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/tokens.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/native/base/dnd.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"

#include <string>
#include <vector>

namespace trail_rows {

inline constexpr int kReplayActionOp = 2182;
inline constexpr int kMoveCursorOp = 2185;
inline constexpr int kItemInquireOp = 2202;
inline constexpr int32_t kMissing = -32768;

inline bool tutorial() {
    return _ui_trail_tutorial_mode() != 0;
}

// In tutorial mode the component shows the action itself, with the values read; its answer.
template <typename... Values> int replay(DBHandle component, int action, Values... values) {
    return _ui_krn_do_operation_v(component, kReplayActionOp, action, values...) == -1 ? -1 : 0;
}

// A drop of a kind the component does not take (its ValidDropTypes).
inline bool refuses_drop(DBHandle component) {
    const int type = _ui_dnd_get_type();
    return type != UI_DND_NONE && (_ui_attr_retrieve_int(component, uiattr::kValidDropTypes) & type) == 0;
}

// A played drop closes the open menus, as the user's did; tutorial mode leaves that to the replay.
inline void close_open_menus(DBHandle component) {
    if (!tutorial() && _ui_active_menu_top() != DB_NULL_HANDLE) {
        _ui_krn_dismiss_menus(component);
    }
}

// Whether anything but blanks is left at the cursor.
inline bool more(const char16_t* data) {
    while (data != nullptr && (*data == u' ' || *data == u'\t')) {
        ++data;
    }
    return data != nullptr && *data != 0;
}

// One text as a value of the type (Ascii, wide or a string array).
inline ui_trail_value text_value(const std::string& text, int type = 3) {
    ui_trail_value value;
    value.type = type;
    if (type == 4) {
        value.wide_texts.emplace_back(text.begin(), text.end());
    } else {
        value.texts.push_back(text);
    }
    value.count = 1;
    return value;
}

inline ui_trail_value int_value(int32_t number) {
    ui_trail_value value;
    value.type = 1;
    value.ints.push_back(number);
    value.count = 1;
    return value;
}

inline int write_text(const std::string& text, int first, int last, int type = 3) {
    return _ui_trail_write_value_by_type(text_value(text, type), type, first, last) == 0 ? 0 : -1;
}

// The first text of a value, wide or narrow.
inline std::string first_text(const ui_trail_value& value) {
    if (!value.texts.empty()) {
        return value.texts[0];
    }
    return value.wide_texts.empty() ? std::string()
                                    : std::string(value.wide_texts[0].begin(), value.wide_texts[0].end());
}

inline std::string text_of(DBHandle component, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
    return text != nullptr ? text : "";
}

// The attribute's text as the class answers it (a List keeps its entered item as a position).
inline std::string class_text(DBHandle component, int attribute) {
    char* stored = nullptr;
    _ui_krn_class_inquire(component, attribute, &stored, 0);
    std::string text = stored != nullptr ? stored : "";
    _ui_attr_free(attribute, &stored, 0);
    return text;
}

// The item attribute, then its group on the same line when the group attribute names one (0: none).
// last as for the value writer.
inline int write_item_and_group(DBHandle component, int item_attribute, int group_attribute, int last) {
    const std::string group = group_attribute != 0 ? class_text(component, group_attribute) : std::string();
    if (group.empty()) {
        return _ui_trail_write_item_attr(component, item_attribute, 1, last);
    }
    if (_ui_trail_write_item_attr(component, item_attribute, 1, -1) != 0) {
        return -1;
    }
    return _ui_trail_write_value_by_type(text_value(group, _ui_attr_data_type(group_attribute)),
                                         _ui_attr_data_type(group_attribute), 0, last) == 0
               ? 0
               : -1;
}

// The drop-position (or drag-over) values at the cursor; when they do not read, the cursor stays
// where it was and the item position missing. Whether they were read.
inline bool read_drop_values(DBHandle component, const char16_t** data, bool over, int32_t item[2]) {
    const char16_t* start = *data;
    item[0] = item[1] = kMissing;
    const bool placed = (over ? _ui_trail_read_drop_position_rel(component, data, item)
                              : _ui_trail_read_drop_position(component, data, item)) == 0;
    if (!placed) {
        *data = start;
        item[0] = item[1] = kMissing;
    }
    return placed;
}

inline std::vector<std::string> strings_of(DBHandle component, int attribute) {
    std::vector<std::string> names;
    const int count = _ui_attr_count(component, attribute);
    const auto* values = static_cast<char* const*>(_ui_attr_retrieve_ptr(component, attribute));
    for (int i = 0; values != nullptr && i < count; ++i) {
        names.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    return names;
}

inline std::vector<const char*> pointers_of(const std::vector<std::string>& names) {
    std::vector<const char*> pointers;
    pointers.reserve(names.size());
    for (const std::string& name : names) {
        pointers.push_back(name.c_str());
    }
    return pointers;
}

} // namespace trail_rows
