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

// The method table as it stood before InstallTrailMethods replaced two of its entries; the default
// cases below call through it.
ui_inst_methods trail_super{};

// Skips leading blanks, then lets the attribute's data type choose how the value is read. A null
// pointer, or text with nothing but blanks, fails before the reader is called.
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
    // The popup's selection becomes the focus item just when no focus item is set (-1); one
    // already set is kept.
    if (const int selected = PopupSelection(menu); selected >= 0 && Int(menu, k_FocusItem) == -1) {
        Set(menu, k_FocusItem, selected);
    }
    // These pointers refer to the strings in names, so names must stay alive and unchanged until
    // the modify below returns.
    std::vector<const char*> pointers;
    for (const std::string& name : names) {
        pointers.push_back(name.c_str());
    }
    if (_ui_krn_modify(menu, k_SelectedNames, int(pointers.size()), pointers.data(), 0) != 0) {
        return -1;
    }
    // Reached after the modify has succeeded; a refused selection returns earlier and leaves the
    // shown state and k_TextChanged alone.
    if (_ui_trail_tutorial_mode() == 0) {
        SetShown(menu, 0, false);
    }
    Set(menu, k_TextChanged, 1);
    return 0;
}

bool IsDropAction(int action) {
    return action == UI_DROP_ACTION || action == UI_DRAG_ENTER_ACTION || action == UI_DRAG_OVER_ACTION ||
           action == UI_DRAG_LEAVE_ACTION;
}

bool IsOverAction(int action) {
    return action == UI_DRAG_OVER_ACTION || action == UI_DRAG_LEAVE_ACTION;
}

// The menu keeps the drop and entered items by index; the lines carry their names.
void NameFromIndex(DBHandle menu, int index_attribute, int name_attribute) {
    const int item = Int(menu, index_attribute);
    const std::vector<std::string> names = Strings(menu, kNames);
    // An index outside the names, such as -1 for no item, stores an empty name, so the line does
    // not carry the name of an earlier item.
    const std::string name = item >= 0 && item < int(names.size()) ? names[size_t(item)] : std::string();
    Set(menu, name_attribute, intptr_t(name.c_str()));
}

// The action number is packed into the pointer value itself; trail_data is not dereferenced here.
// For drops and highlights the name attribute is refreshed first, because the writer called next
// is given just the menu and the action.
int WriteTrailData(DBHandle menu, void* trail_data) {
    const int action = int(intptr_t(trail_data));
    if (IsDropAction(action)) {
        NameFromIndex(menu, k_DropItemIndex, k_DropItem);
        return IsOverAction(action) ? _ui_trail_write_drop_item_at(menu, action) : _ui_trail_write_drop_item(menu, action);
    }
    // A drag on a menu without k_DragItem falls through to the switch, whose default hands it to
    // the superclass.
    if (action == UI_DRAG_ACTION && _ui_krn_has_attr(menu, k_DragItem) == 1) {
        return _ui_trail_write_drag_item(menu, action);
    }
    switch (action) {
    case UI_SELECT_ACTION:
        return _ui_trail_write_selected_names(menu, action);
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        NameFromIndex(menu, k_LastEnteredItemId, k_LastEnteredItem);
        return _ui_trail_write_last_entered_item(menu, action);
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

// word1 is the action and word2 the address of its text. The cases are tested in the same order as
// in WriteTrailData, so a drop, drag, select or highlight line goes to the reader that matches its
// writer; keep the two in step.
int ReadTrailData(DBHandle menu, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    const auto* data = reinterpret_cast<const char16_t*>(word2);
    if (IsDropAction(action)) {
        return IsOverAction(action) ? _ui_trl_get_drop_item_at(menu, action, data)
                                    : _ui_trl_get_drop_item(menu, action, data);
    }
    if (action == UI_DRAG_ACTION && _ui_krn_has_attr(menu, k_DragItem) == 1) {
        return _ui_trl_get_drag_item(menu, action, data);
    }
    switch (action) {
    case UI_SELECT_ACTION:
        // Its own reader: the selection goes through the class's modify, which moves the shown item.
        return ReadSelect(menu, data);
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return _ui_trl_get_last_entered_item(menu, action, data);
    default:
        return trail_super.read_trail_data != nullptr ? trail_super.read_trail_data(menu, word1, word2) : 0;
    }
}

} // namespace

void InstallTrailMethods(ui_inst_methods* methods) {
    // The copy must come before the two assignments; otherwise trail_super would hold the methods
    // below and their default cases would call themselves without end.
    trail_super = *methods;
    methods->write_trail_data = WriteTrailData;
    methods->read_trail_data = ReadTrailData;
}

} // namespace option_menu
