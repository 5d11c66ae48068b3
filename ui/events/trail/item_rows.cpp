// The item data that classes with named items share: an item read by name into its name or index
// attribute (and, with a position inside it, the pointer moved there), an item or its group, the
// entered item and group, a link, an item's check state, a group expanded or collapsed, the selected
// names and the ToolBar's entered item.
#include "ui/events/trail/format.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/row_values.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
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

namespace tr = trail_rows;

namespace {

// Operation numbers for _ui_krn_do_operation_v. The Index forms take a position where their
// counterparts take a name, for items and for groups alike.
constexpr int kItemRowsModifyOp = 2201;
constexpr int kItemRowsIndexModifyOp = 2279;
constexpr int kItemRowsIndexInquireOp = 2280;
constexpr int kItemRowsGroupModifyOp = 2269;
constexpr int kItemRowsGroupIndexModifyOp = 2282;
constexpr int kItemRowsMenuCloseOp = 2025;

// The names items are looked up in: a MenuBar's visible ones, else every name (a MenuBar without
// visible names shows them all).
std::vector<std::string> ItemRowNames(DBHandle component) {
    // The position of a name in the returned list becomes the item's index, so for a MenuBar with
    // visible names the index counts those names and not all of them.
    if ((_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_MENU_BAR) {
        std::vector<std::string> visible = tr::strings_of(component, uiattr::kVisibleNames);
        if (!visible.empty()) {
            return visible;
        }
    }
    return tr::strings_of(component, uiattr::kNames);
}

// A text attribute through the class, which may keep it as an index.
int ItemSetText(DBHandle component, int attribute, const std::string& text) {
    // Any failure of the modify becomes -1, so callers can pass the result straight on.
    return _ui_krn_class_modify(component, attribute, reinterpret_cast<intptr_t>(text.c_str()), 0) == 0 ? 0 : -1;
}

// Asks whether the class defines the attribute, by class name, where _ui_krn_has_attr is asked
// about the component itself.
bool ItemClassHas(DBHandle component, int attribute) {
    return _ui_krn_class_has_attr(_ui_krn_class_name(uintptr_t(_ui_krn_get_class_id(component))), attribute) == 1;
}

// The pointer to the point of the item given in thousandths of its rectangle.
void ItemPointInto(DBHandle component, const std::string& name, const int32_t* relative) {
    // Both thousandths must be present. With one of them missing the pointer stays where it is,
    // and that is no error.
    if (relative == nullptr || relative[0] == tr::kMissing || relative[1] == tr::kMissing) {
        return;
    }
    ui_krn_rect rect{0, 0, 0, 0};
    if (_ui_krn_do_operation_v(component, tr::kItemInquireOp, name.c_str(), uiattr::k_Rectangle, &rect, 0) != 0) {
        return;
    }
    // The product is formed in 64 bits so that a large coordinate cannot overflow, and the
    // division drops the fraction. With rect.x 40, width 200 and 250 thousandths, the pointer goes
    // to 40 + 50 = 90.
    _ui_krn_do_operation_v(component, tr::kMoveCursorOp, int(rect.x + int64_t(relative[0]) * rect.width / 1000),
                           int(rect.y + int64_t(relative[1]) * rect.height / 1000), 0);
}

// The item as _ui_trail_get_item reads it; index gets the index set (-1 for none or by name only).
int ItemGet(DBHandle component, int action, int name_attribute, int index_attribute, const char16_t** cursor,
            const int32_t* relative, int32_t* index) {
    *index = -1;
    ui_trail_value value;
    if (read_attr(name_attribute, &value, cursor) != 0) {
        return -1;
    }
    const std::string name = tr::first_text(value);
    // Without an index attribute the item is kept by name alone: the name is not checked against
    // the list, the pointer is not moved, and index stays -1.
    if (_ui_krn_has_attr(component, index_attribute) != 1) {
        if (tr::tutorial()) {
            return tr::replay(component, action, name.c_str());
        }
        return _ui_trail_set_attr_value(component, name_attribute, value) == 0 ? 0 : -1;
    }
    int result = 0;
    // An empty name is valid and means no item; the index then set or replayed is -1.
    if (!name.empty()) {
        const std::vector<std::string> names = ItemRowNames(component);
        const auto at = std::find(names.begin(), names.end(), name);
        // With the names New, Open and Save, "Open" is found at position 1, and that becomes the
        // index.
        if (at != names.end()) {
            *index = int32_t(at - names.begin());
            ItemPointInto(component, name, relative);
        } else {
            // An unknown name is reported but does not return at once. The -1 is still set below,
            // so the item entered before does not remain the current one.
            _ui_msg_error(UI_MSG_APPLICATION, "%s: item '%s' is not in UI_names_Attr on %s", "_ui_trail_get_item",
                          name.c_str(), _ui_msg_component_path(component));
            result = -1;
        }
    }
    if (tr::tutorial()) {
        tr::replay(component, action, *index);
    } else {
        // Goes through the class rather than straight to the attribute store, so the class can act
        // on the new index. Only the name lookup decides the result returned.
        _ui_krn_class_modify(component, index_attribute, *index, 0);
    }
    return result;
}

// The attribute's text as the class answers it.
bool ItemInquireText(DBHandle component, int attribute, std::string* text) {
    char* stored = nullptr;
    if (_ui_krn_class_inquire(component, attribute, &stored, 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to get value of '%s' in write to trail file.",
                      _ui_attr_name_text(component, attribute));
        return false;
    }
    *text = stored != nullptr ? stored : "";
    // The text has been copied by now, which must come first because this call releases the
    // inquired value.
    _ui_attr_free(attribute, &stored, 0);
    return true;
}

} // namespace

int _ui_trail_get_item(DBHandle component, int action, int name_attribute, int index_attribute,
                       const char16_t** cursor, const int32_t* relative) {
    int32_t index = -1;
    return ItemGet(component, action, name_attribute, index_attribute, cursor, relative, &index);
}

int _ui_trail_get_group_item(DBHandle component, int action, int name_attribute, int index_attribute,
                             int group_attribute, const char16_t** cursor, const int32_t* relative) {
    // The index tells the code below whether the item was found by position. An unknown name has
    // already failed inside ItemGet, so -1 after success means an empty name or a component that
    // keeps names only.
    int32_t index = -1;
    if (ItemGet(component, action, name_attribute, index_attribute, cursor, relative, &index) != 0) {
        return -1;
    }
    // The group is needed only when no index settled the item. With index 3, for instance, a group
    // that follows on the line is left unread.
    if (!tr::more(*cursor) || index >= 0) {
        return 0;
    }
    ui_trail_value group;
    if (read_attr(group_attribute, &group, cursor) != 0) {
        return -1;
    }
    return ItemSetText(component, group_attribute, tr::first_text(group));
}

int _ui_trl_get_last_entered_item(DBHandle component, int action, const char16_t* data) {
    return _ui_trail_get_item(component, action, uiattr::k_LastEnteredItem, uiattr::k_LastEnteredItemId, &data);
}

int _ui_trail_write_last_entered_item(DBHandle component, int) {
    // Asked of the class: some classes derive the entered item from its index.
    return _ui_trail_write_item_attr(component, uiattr::k_LastEnteredItem, 1, 1);
}

int _ui_trl_get_last_entered_group_item(DBHandle component, int action, const char16_t* data) {
    // A null result ends the call before any attribute is touched.
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    return _ui_trail_get_group_item(component, action, uiattr::k_LastEnteredItem, uiattr::k_LastEnteredItemId,
                                    uiattr::k_LastEnteredGroup, &data);
}

int _ui_trail_write_last_entered_group_item(DBHandle component, int) {
    return tr::write_item_and_group(component, uiattr::k_LastEnteredItem, uiattr::k_LastEnteredGroup, 1);
}

int _ui_trail_write_last_entered_group(DBHandle component, int) {
    return _ui_trail_write_item_attr(component, uiattr::k_LastEnteredGroup, 1, 1);
}

namespace {

int ReadLink(DBHandle component, int action, const char16_t* data) {
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    int32_t index = -1;
    if (ItemGet(component, action, uiattr::k_LastEnteredItem, uiattr::k_LastEnteredItemId, &data, nullptr, &index) !=
        0) {
        return -1;
    }
    // Whether this value is the group or the link is not known until the rest of the line is
    // checked. With an empty item followed by "G" and "L", it first holds "G"; as more follows,
    // "G" becomes the entered group and "L" is read as the link. With only "L" after the item, it
    // is the link already.
    ui_trail_value value;
    if (read_attr(uiattr::k_Link, &value, &data) != 0) {
        return -1;
    }
    // A group stands between the item and the link only when a value follows it: a position without
    // item or group still reads its link.
    if (index < 0 && tr::more(data)) {
        // The group must be stored before the second read, which uses the same value again.
        if (ItemSetText(component, uiattr::k_LastEnteredGroup, tr::first_text(value)) != 0 ||
            read_attr(uiattr::k_Link, &value, &data) != 0) {
            return -1;
        }
    }
    return ItemSetText(component, uiattr::k_Link, tr::first_text(value));
}

} // namespace

int _ui_trl_get_link(DBHandle component, int action, const char16_t* data) {
    if (ReadLink(component, action, data) == 0) {
        return 0;
    }
    // A line the component refused leaves no link, not even an earlier one: the LINK that playback
    // may still fire opens nothing.
    _ui_attr_modify(component, uiattr::k_Link, reinterpret_cast<intptr_t>(""), 0);
    return -1;
}

int _ui_trail_write_link(DBHandle component, int) {
    if (tr::write_item_and_group(component, uiattr::k_LastEnteredItem, uiattr::k_LastEnteredGroup, 0) != 0) {
        return -1;
    }
    // The link is written last and ends the line, matching the order in which ReadLink takes the
    // values.
    return _ui_trail_write_item_attr(component, uiattr::k_Link, 0, 1);
}

int _ui_trl_get_item_set(DBHandle component, int action, const char16_t* data) {
    ui_trail_value name;
    ui_trail_value state;
    // Type 3 is the item's name and type 1 its new state. Both are read before anything is
    // changed, so a line that lacks one has no effect.
    if (_ui_trail_read_value_by_type(&name, &data, 3) < 0 || _ui_trail_read_value_by_type(&state, &data, 1) < 0 ||
        state.ints.empty()) {
        return -1;
    }
    const std::string item = tr::first_text(name);
    const int32_t set = state.ints[0];
    // In tutorial mode the step is only replayed; the entered item and the state are not set here.
    if (tr::tutorial()) {
        return tr::replay(component, action, item.c_str(), set);
    }
    // The name goes in through the class before the index is read back below, because the class
    // may derive the index from it. The other way round, the index could belong to the item
    // entered earlier.
    if (ItemSetText(component, uiattr::k_LastEnteredItem, item) != 0) {
        return -1;
    }
    // An empty name clears the entered item and succeeds without changing a state.
    if (item.empty()) {
        return 0;
    }
    // Only an item a user could reach changes.
    const bool by_index = _ui_krn_has_attr(component, uiattr::k_LastEnteredItemId) == 1;
    const int32_t index = _ui_attr_retrieve_int(component, uiattr::k_LastEnteredItemId);
    // Both start at 1, so an item counts as available unless the inquiry says otherwise.
    int32_t sensitive = 1;
    int32_t visible = 1;
    if (by_index) {
        _ui_krn_do_operation_v(component, kItemRowsIndexInquireOp, index, uiattr::kCheckSensitive, &sensitive,
                               uiattr::kCheckVisible, &visible, 0);
    } else {
        _ui_krn_do_operation_v(component, tr::kItemInquireOp, item.c_str(), uiattr::kCheckSensitive, &sensitive,
                               uiattr::kCheckVisible, &visible, 0);
    }
    // A refused item keeps its state, though it has already become the entered item. If it is both
    // invisible and insensitive, the message says invisible.
    if (visible == 0 || sensitive == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Item '%s' of component %s is not available %s", item.c_str(),
                      _ui_msg_component_path(component), visible == 0 ? "(invisible)" : "(insensitive)");
        return -1;
    }
    // The item is addressed in the same way as in the inquiry, by index or by name, so the item
    // checked is the item changed.
    const int result = by_index ? _ui_krn_do_operation_v(component, kItemRowsIndexModifyOp, index, uiattr::kSet, set, 0)
                                : _ui_krn_do_operation_v(component, kItemRowsModifyOp, item.c_str(), uiattr::kSet, set, 0);
    return result == 0 ? 0 : -1;
}

int _ui_trail_write_item_set(DBHandle component, int) {
    std::string item;
    // The result is not needed: a failed inquiry leaves the text empty, and the choice below takes
    // over.
    ItemInquireText(component, uiattr::k_LastEnteredItem, &item);
    if (item.empty()) {
        const std::vector<std::string> selectable = tr::strings_of(component, uiattr::kSelectableNames);
        // Without an entered item the first selectable name is used, and without selectable names
        // the first of all names. If there is none either, the function returns -1 with nothing
        // written.
        const std::vector<std::string> names = selectable.empty() ? tr::strings_of(component, uiattr::kNames) : selectable;
        if (!names.empty()) {
            item = names[0];
        }
    }
    if (item.empty()) {
        return -1;
    }
    int32_t state = 0;
    _ui_krn_do_operation_v(component, tr::kItemInquireOp, item.c_str(), uiattr::kSet, &state, 0);
    // A last of 0 continues the line, so the state written next belongs to the same action; that
    // write then ends the line.
    if (tr::write_text(item, 1, 0) != 0) {
        return -1;
    }
    return _ui_trail_write_value_by_type(tr::int_value(state), 1, 0, 1) == 0 ? 0 : -1;
}

int _ui_trl_get_group_expand(DBHandle component, int action, const char16_t* data) {
    // No data at all changes nothing, whereas an empty name that is present stands for every
    // group.
    if (!tr::more(data)) {
        return 0;
    }
    ui_trail_value value;
    if (read_attr(uiattr::k_LastEnteredGroup, &value, &data) != 0) {
        return -1;
    }
    const std::string group = tr::first_text(value);
    // Any action other than UI_EXPAND_ACTION that is routed here collapses the group.
    const int expanded = action == UI_EXPAND_ACTION ? 1 : 0;
    if (group.empty()) {
        // Every group, as the heading menu's entries for all groups change them.
        return _ui_krn_do_operation_v(component, kItemRowsGroupIndexModifyOp, -1, uiattr::k_Expanded, expanded, 0) == 0 ? 0
                                                                                                                 : -1;
    }
    // The group becomes the entered one before it changes, and a class that refuses it stops the
    // operation.
    if (ItemSetText(component, uiattr::k_LastEnteredGroup, group) != 0) {
        return -1;
    }
    return _ui_krn_do_operation_v(component, kItemRowsGroupModifyOp, group.c_str(), uiattr::k_Expanded, expanded, 0) == 0
               ? 0
               : -1;
}

int _ui_trl_get_selected_names(DBHandle component, int action, const char16_t* data) {
    ui_trail_value value;
    if (read_attr(uiattr::k_SelectedNames, &value, &data) != 0) {
        return -1;
    }
    if (tr::tutorial()) {
        // The pointers refer to the strings in value, which therefore has to outlive the call that
        // uses them.
        const std::vector<const char*> names = tr::pointers_of(value.texts);
        return tr::replay(component, action, int(names.size()), names.data());
    }
    // The class's own checks refuse names it does not hold or its policy does not allow, and its
    // side effects show the selection.
    const std::vector<const char*> names = tr::pointers_of(value.texts);
    if (_ui_krn_modify(component, uiattr::k_SelectedNames, int(names.size()), names.data(), 0) != 0) {
        return -1;
    }
    // One name is also the entered item, where the class keeps one.
    if (value.texts.size() == 1 && ItemClassHas(component, uiattr::k_LastEnteredItem)) {
        // The result is ignored because the selection itself has already been accepted.
        ItemSetText(component, uiattr::k_LastEnteredItem, value.texts[0]);
    }
    return 0;
}

int _ui_trail_write_selected_names(DBHandle component, int) {
    return _ui_trail_write_attr_value(component, uiattr::k_SelectedNames, 1, 1) == 0 ? 0 : -1;
}

int _ui_trl_get_option_select(DBHandle component, int action, const char16_t* data) {
    // The tutorial case is handled inside this call, which then replays the selection instead of
    // setting it.
    if (_ui_trl_get_selected_names(component, action, data) != 0) {
        return -1;
    }
    if (!tr::tutorial()) {
        _ui_krn_do_operation_v(component, kItemRowsMenuCloseOp);
    }
    // The flag is set in both modes, but only after the selection succeeded.
    _ui_attr_modify(component, uiattr::k_TextChanged, 1, 0);
    return 0;
}

int _ui_trail_write_item_attr(DBHandle component, int attribute, int first, int last) {
    // Text of type 3 or 4 is asked of the class, which may hold it in another form such as an
    // index. Other types are written from the attribute directly.
    const int type = _ui_attr_data_type(attribute);
    if (type != 3 && type != 4) {
        return _ui_trail_write_attr_value(component, attribute, first, last) == 0 ? 0 : -1;
    }
    std::string text;
    if (!ItemInquireText(component, attribute, &text)) {
        // A failed inquiry still ends the line if this value was to be its last; otherwise the
        // next action would be appended to the unfinished line. With 0 or -1 the line is left to
        // the caller.
        if (last != 0 && last != -1) {
            _ui_trail_end_line();
        }
        return -1;
    }
    return tr::write_text(text, first, last, type);
}

int _ui_trl_get_toolbar_item(DBHandle component, int, const char16_t* data) {
    ui_trail_value value;
    if (read_attr(uiattr::k_LastEnteredItem, &value, &data) != 0) {
        return -1;
    }
    // Only the name is stored. There is no lookup in the list of names and no separate tutorial
    // case.
    return ItemSetText(component, uiattr::k_LastEnteredItem, tr::first_text(value));
}

int _ui_trail_write_toolbar_item(DBHandle component, int) {
    return _ui_trail_write_item_attr(component, uiattr::k_LastEnteredItem, 1, 1);
}

int _ui_trl_get_toolbar_close(DBHandle component, int action, const char16_t*) {
    // Outside tutorial mode the line is accepted without any effect.
    return tr::tutorial() ? tr::replay(component, action) : 0;
}

int _ui_trl_get_toolbar_open(DBHandle component, int action, const char16_t*) {
    if (tr::tutorial()) {
        return tr::replay(component, action);
    }
    // Playback fires the popup callback directly, while tutorial mode leaves the step to the
    // replay and returns its result.
    _ui_krn_callback(component, UI_POPUP_ACTION);
    return 0;
}
