// The List's selection on action lines: a count of -1 stands for every selectable item, as Ctrl+A
// made it. Reached through the List's attributes and operations only.
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/row_values.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"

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
