// The List's data on action lines: the selection (a count of -1 stands for every selectable item, as
// Ctrl+A made it), the entered item's check state of UPDATE, the entered position with the link of
// LINK, and the dragged and dropped item or group. Reached through the List's attributes and
// operations only.
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/row_values.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"

#include <string>
#include <vector>

namespace {



enum : int { kListReplayOp = 2182 };

const uint32_t kListSelectAll = ui_key_code(UI_KEY_CTRL, 'A');

int ListSkipBlanks(const char16_t** data) {
    while (*data != nullptr && (**data == u' ' || **data == u'\t')) {
        ++*data;
    }
    return *data == nullptr || **data == 0 ? 0 : 1;
}

// The names of a List's selectable items: SelectableNames, or every name when all are selectable.
std::vector<std::string> ListSelectableNames(DBHandle list) {
    const int attribute = _ui_attr_count(list, uiattr::kSelectableNames) > 0 ? int(uiattr::kSelectableNames) : int(uiattr::kNames);
    return trail_rows::strings_of(list, attribute);
}

int ListReadName(const char16_t** data, std::string* name) {
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, data, 3) < 0 || value.texts.empty()) {
        return -1;
    }
    *name = value.texts[0];
    return 0;
}

} // namespace

int _ui_trail_write_list_selection(DBHandle list, int) {
    // Ctrl+A by its key and modifiers, whatever character the key brought.
    const uint32_t key = uint32_t(_ui_attr_retrieve_int(list, uiattr::k_LastKeyPressed));
    const bool all = ui_key_value(key) == ui_key_value(kListSelectAll) &&
                     ui_key_modifiers(key) == ui_key_modifiers(kListSelectAll);
    _ui_attr_modify(list, uiattr::k_LastKeyPressed, 0, 0);
    if (all) {
        ui_trail_value count;
        count.type = 1;
        count.ints.push_back(-1);
        count.count = 1;
        return _ui_trail_write_value_by_type(count, 1, 1, 1);
    }
    return _ui_trail_write_attr_value(list, uiattr::k_SelectedNames, 1, 1) == 0 ? 0 : -1;
}

int _ui_trl_get_list_selection(DBHandle list, int action, const char16_t* data) {
    std::vector<std::string> names;
    if (ListSkipBlanks(&data) != 0) {
        if (data[0] == u'-' && data[1] == u'1' && (data[2] == 0 || data[2] == u' ')) {
            names = ListSelectableNames(list);
        } else {
            ui_trail_value value;
            if (_ui_trail_read_value_by_type(&value, &data, _ui_attr_data_type(uiattr::k_SelectedNames)) < 0) {
                return -1;
            }
            names = value.texts;
        }
    }
    std::vector<const char*> words;
    words.reserve(names.size());
    for (const std::string& name : names) {
        words.push_back(name.c_str());
    }
    if (trail_rows::tutorial()) {
        // The List shows the choice step by step, checks it against its policy and fires the action.
        return _ui_krn_do_operation_v(list, kListReplayOp, action, int(words.size()), words.data()) == 0 ? -2
                                                                                                         : -1;
    }
    // The List's own checks refuse names it does not hold or its policy does not allow.
    if (_ui_krn_modify(list, uiattr::k_SelectedNames, int(words.size()), words.data(), 0) != 0) {
        return -1;
    }
    if (names.size() == 1) {
        _ui_krn_class_modify(list, uiattr::k_LastEnteredItem, words[0], 0);
    }
    return 0;
}

// EXPAND and COLLAPSE name the heading's group; no group stands for every group.
int _ui_trail_write_list_group(DBHandle list, int action) {
    return _ui_trail_write_last_entered_group(list, action);
}

int _ui_trail_read_list_group(DBHandle list, int action, const char16_t* data) {
    return _ui_trl_get_group_expand(list, action, data);
}

namespace {

// The entered position: the item's name, its position code and the group's name.
int ListWriteEntered(DBHandle list) {
    char* item = nullptr;
    char* group = nullptr;
    _ui_krn_class_inquire(list, uiattr::k_LastEnteredItem, &item, uiattr::k_LastEnteredGroup, &group, 0);
    ui_trail_value name;
    name.type = 3;
    name.texts.emplace_back(item != nullptr ? item : "");
    name.count = 1;
    ui_trail_value code;
    code.type = 1;
    code.ints.push_back(_ui_attr_retrieve_int(list, uiattr::k_LastEnteredItemId));
    code.count = 1;
    ui_trail_value heading;
    heading.type = 3;
    heading.texts.emplace_back(group != nullptr ? group : "");
    heading.count = 1;
    _ui_attr_free(uiattr::k_LastEnteredItem, &item, 0);
    _ui_attr_free(uiattr::k_LastEnteredGroup, &group, 0);
    if (_ui_trail_write_value_by_type(name, 3, 1, 0) != 0 || _ui_trail_write_value_by_type(code, 1, 0, 0) != 0) {
        return -1;
    }
    return _ui_trail_write_value_by_type(heading, 3, 0, 1);
}

// The position is found again by name (the recorded code alone could name another item); an unknown
// name is bad data.
int ListReadEntered(DBHandle list, const char16_t*& data) {
    std::string item;
    std::string group;
    ui_trail_value code;
    if (ListReadName(&data, &item) != 0 || _ui_trail_read_value_by_type(&code, &data, 1) < 0 ||
        ListReadName(&data, &group) != 0) {
        return -1;
    }
    if (!item.empty()) {
        return _ui_krn_class_modify(list, uiattr::k_LastEnteredItem, reinterpret_cast<intptr_t>(item.c_str()), 0) == 0
                   ? 0
                   : -1;
    }
    return _ui_krn_class_modify(list, uiattr::k_LastEnteredGroup, reinterpret_cast<intptr_t>(group.c_str()), 0) == 0
               ? 0
               : -1;
}

} // namespace

int _ui_trail_write_list_entered(DBHandle list, int) {
    return ListWriteEntered(list);
}

int _ui_trail_read_list_entered(DBHandle list, int, const char16_t* data) {
    if (ListSkipBlanks(&data) == 0) {
        return 0;
    }
    return ListReadEntered(list, data);
}

int _ui_trail_write_list_link(DBHandle list, int action) {
    return _ui_trail_write_link(list, action);
}

// The List takes the link only when a label it shows holds it. Any other line leaves no link, not even
// an earlier one, for the LINK that playback may still fire.
int _ui_trail_read_list_link(DBHandle list, int, const char16_t* data) {
    std::string item;
    std::string group;
    std::string link;
    bool read = ListSkipBlanks(&data) != 0 && ListReadName(&data, &item) == 0;
    if (read && item.empty()) {
        read = ListReadName(&data, &group) == 0 &&
               _ui_krn_class_modify(list, uiattr::k_LastEnteredGroup, reinterpret_cast<intptr_t>(group.c_str()), 0) == 0;
    } else if (read) {
        read = _ui_krn_class_modify(list, uiattr::k_LastEnteredItem, reinterpret_cast<intptr_t>(item.c_str()), 0) == 0;
    }
    if (!read || ListReadName(&data, &link) != 0 ||
        _ui_krn_class_modify(list, uiattr::k_Link, reinterpret_cast<intptr_t>(link.c_str()), 0) != 0) {
        _ui_attr_modify(list, uiattr::k_Link, reinterpret_cast<intptr_t>(""), 0);
        return -1;
    }
    return 0;
}

namespace {

// The item by name (an unknown one is bad data), or, when no item is named and data remains, the
// group; each check stores the position's code in the index attribute.
int ListReadItemOrGroup(DBHandle list, const char16_t* data, int item_attribute, int group_attribute) {
    std::string item;
    if (ListReadName(&data, &item) != 0) {
        return -1;
    }
    if (!item.empty() || ListSkipBlanks(&data) == 0) {
        return _ui_krn_class_modify(list, item_attribute, reinterpret_cast<intptr_t>(item.c_str()), 0) == 0 ? 0 : -1;
    }
    std::string group;
    if (ListReadName(&data, &group) != 0) {
        return -1;
    }
    return _ui_krn_class_modify(list, group_attribute, reinterpret_cast<intptr_t>(group.c_str()), 0) == 0 ? 0 : -1;
}

} // namespace

int _ui_trail_read_list_drag(DBHandle list, int, const char16_t* data) {
    if (ListSkipBlanks(&data) == 0) {
        return 0;
    }
    if (ListReadItemOrGroup(list, data, uiattr::k_DragItem, uiattr::k_DragGroup) != 0) {
        return -1;
    }
    // The recorded drag starts from the List, which becomes its source.
    _ui_dnd_start(list);
    return 0;
}

int _ui_trail_write_list_drag(DBHandle list, int action) {
    return _ui_trail_write_drag_group_item(list, action);
}

int _ui_trail_write_list_drop(DBHandle list, int action) {
    return _ui_trail_write_drop_group_item(list, action);
}

int _ui_trail_write_list_drag_over(DBHandle list, int action) {
    return _ui_trail_write_drop_group_item_at(list, action);
}

namespace {

// The drop-position values (drag-over form when over), then the drop item or group.
int ListReadDrop(DBHandle list, bool over, const char16_t* data) {
    if (ListSkipBlanks(&data) == 0) {
        return 0;
    }
    int32_t place[2] = {0, 0};
    if ((over ? _ui_trail_read_drop_position_rel(list, &data, place) : _ui_trail_read_drop_position(list, &data, place)) !=
        0) {
        return -1;
    }
    if (!over) {
        // A drop of a kind the List does not take fails; otherwise the dialog's menus close.
        const int type = _ui_dnd_get_type();
        if (type != UI_DND_NONE && (_ui_attr_retrieve_int(list, uiattr::kValidDropTypes) & type) == 0) {
            return -1;
        }
        if (_ui_active_menu_top() != DB_NULL_HANDLE) {
            _ui_krn_dismiss_menus(list);
        }
    }
    if (ListSkipBlanks(&data) == 0) {
        return 0;
    }
    return ListReadItemOrGroup(list, data, uiattr::k_DropItem, uiattr::k_DropGroup);
}

} // namespace

int _ui_trail_read_list_drop(DBHandle list, int, const char16_t* data) {
    return ListReadDrop(list, false, data);
}

int _ui_trail_read_list_drag_over(DBHandle list, int, const char16_t* data) {
    return ListReadDrop(list, true, data);
}
