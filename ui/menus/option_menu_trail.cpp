// The OptionMenu's trail data: the chosen name of a SELECT and the item under the pointer of a
// TRIGGER_HIGHLIGHT, written and read back; the other actions go to the superclass.
#include "ui/menus/detail/option_menu.h"

#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/tokens.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/msg/msg.h"
#include "ui/menus/selectable_names.h"

#include <string>
#include <vector>

namespace option_menu {

using namespace uiattr;

namespace {

ui_inst_methods trail_super{};

bool ReadOne(int attribute, const char16_t* data, ui_trail_value* out) {
    const char16_t* cursor = data;
    while (cursor != nullptr && (*cursor == u' ' || *cursor == u'\t')) {
        ++cursor;
    }
    return cursor != nullptr && *cursor != 0 && _ui_trail_read_value_by_type(out, &cursor, _ui_attr_data_type(attribute)) >= 0;
}

std::vector<std::string> Narrow(const ui_trail_value& value) {
    std::vector<std::string> out = value.texts;
    for (const std::u16string& wide : value.wide_texts) {
        out.emplace_back(wide.begin(), wide.end());
    }
    return out;
}

int ReadSelect(DBHandle menu, const char16_t* data) {
    ui_trail_value value;
    if (!ReadOne(k_SelectedNames, data, &value)) {
        return -1;
    }
    const std::vector<std::string> names = Narrow(value);
    if (const int selected = PopupSelection(menu); selected >= 0 && Int(menu, k_FocusItem) == -1) {
        Set(menu, k_FocusItem, selected);
    }
    std::vector<const char*> pointers;
    for (const std::string& name : names) {
        pointers.push_back(name.c_str());
    }
    if (_ui_krn_modify(menu, k_SelectedNames, int(pointers.size()), pointers.data(), 0) != 0) {
        return -1;
    }
    if (_ui_trail_tutorial_mode() == 0) {
        SetShown(menu, 0, false);
    }
    Set(menu, k_TextChanged, 1);
    return 0;
}

int ReadHighlight(DBHandle menu, const char16_t* data) {
    ui_trail_value value;
    if (!ReadOne(k_LastEnteredItem, data, &value)) {
        return -1;
    }
    const std::vector<std::string> names = Narrow(value);
    Set(menu, k_LastEnteredItemId, names.empty() ? -1 : _ui_name_to_index(menu, kNames, names.front().c_str()));
    return 0;
}

bool IsDropAction(int action) {
    return action == UI_DROP_ACTION || action == UI_DRAG_ENTER_ACTION || action == UI_DRAG_OVER_ACTION ||
           action == UI_DRAG_LEAVE_ACTION;
}

bool IsOverAction(int action) {
    return action == UI_DRAG_OVER_ACTION || action == UI_DRAG_LEAVE_ACTION;
}

// Where the drag stood (over the component, or relative to it while it passes over) and the item.
int WriteDrop(DBHandle menu, int action) {
    const int item = Int(menu, k_DropItemIndex);
    const std::vector<std::string> names = Strings(menu, kNames);
    const std::string name = item >= 0 && item < int(names.size()) ? names[size_t(item)] : std::string();
    Set(menu, k_DropItem, intptr_t(name.c_str()));
    const int placed = IsOverAction(action) ? _ui_trail_write_drop_position_rel(menu, nullptr, 0)
                                            : _ui_trail_write_drop_position(menu, nullptr, 0);
    if (placed != 0) {
        return -1;
    }
    return _ui_trail_write_attr_value(menu, k_DropItem, 0, 1) == 0 ? 0 : -1;
}

int ReadDrop(DBHandle menu, int action, const char16_t* data) {
    int32_t item[2] = {0, 0};
    const int placed = IsOverAction(action) ? _ui_trail_read_drop_position_rel(menu, &data, item)
                                            : _ui_trail_read_drop_position(menu, &data, item);
    if (placed != 0) {
        return -1;
    }
    ui_trail_value value;
    if (!ReadOne(k_DropItem, data, &value)) {
        return -1;
    }
    const std::vector<std::string> names = Narrow(value);
    const std::string name = names.empty() ? std::string() : names.front();
    Set(menu, k_DropItem, intptr_t(name.c_str()));
    Set(menu, k_DropItemIndex, name.empty() ? -1 : _ui_name_to_index(menu, kNames, name.c_str()));
    return 0;
}

int WriteTrailData(DBHandle menu, void* trail_data) {
    const int action = int(intptr_t(trail_data));
    if (IsDropAction(action)) {
        return WriteDrop(menu, action);
    }
    if (action == UI_DRAG_ACTION && _ui_krn_has_attr(menu, k_DragItem) == 1) {
        return _ui_trail_write_attr_value(menu, k_DragItem, 1, 1) == 0 ? 0 : -1;
    }
    switch (action) {
    case UI_SELECT_ACTION:
        return _ui_trail_write_attr_value(menu, k_SelectedNames, 1, 1) == 0 ? 0 : -1;
    case UI_TRIGGER_HIGHLIGHT_ACTION: {
        const int item = Int(menu, k_LastEnteredItemId);
        const std::vector<std::string> names = Strings(menu, kNames);
        const std::string name = item >= 0 && item < int(names.size()) ? names[size_t(item)] : std::string();
        Set(menu, k_LastEnteredItem, intptr_t(name.c_str()));
        return _ui_trail_write_attr_value(menu, k_LastEnteredItem, 1, 1) == 0 ? 0 : -1;
    }
    case UI_LINK_ACTION:
        // Written from the class's action list.
        return -1;
    default:
        if (trail_super.write_trail_data != nullptr) {
            return trail_super.write_trail_data(menu, trail_data);
        }
        // An action without data of its own: the line ends here.
        _ui_trail_write_text_line(u"\n");
        return 0;
    }
}

int ReadTrailData(DBHandle menu, intptr_t word1, intptr_t word2) {
    const auto* data = reinterpret_cast<const char16_t*>(word2);
    if (IsDropAction(int(word1))) {
        return ReadDrop(menu, int(word1), data);
    }
    if (int(word1) == UI_DRAG_ACTION && _ui_krn_has_attr(menu, k_DragItem) == 1) {
        ui_trail_value value;
        if (!ReadOne(k_DragItem, data, &value)) {
            return -1;
        }
        return _ui_trail_set_attr_value(menu, k_DragItem, value) == 0 ? 0 : -1;
    }
    switch (int(word1)) {
    case UI_SELECT_ACTION:
        return ReadSelect(menu, data);
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return ReadHighlight(menu, data);
    default:
        return trail_super.read_trail_data != nullptr ? trail_super.read_trail_data(menu, word1, word2) : 0;
    }
}

} // namespace

void InstallTrailMethods(ui_inst_methods* methods) {
    trail_super = *methods;
    methods->write_trail_data = WriteTrailData;
    methods->read_trail_data = ReadTrailData;
}

} // namespace option_menu
