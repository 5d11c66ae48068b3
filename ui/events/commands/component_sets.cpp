// Component sets: components that share a _CompSetID within one palette behave as one component shown
// in several places. The table is sorted by set id; each set keeps one member record per palette.
#include "ui/events/commands/commands.h"

#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// One palette's share of a set. The record outlives its components: leaving empties the component
// list, but the record and its attribute ids stay for whoever joins next.
struct MemberRecord {
    uiCmdPaletteId palette;
    // The front component is the one a newcomer copies from, so the order decides whose values
    // win.
    std::vector<DBHandle> components; // in joining order
    // Ids of the attributes the set has spread so far, without duplicates. Only the ids are kept;
    // a later joiner reads the values from the front component.
    std::vector<int> propagated;      // sorted attribute ids
};

// The same set id in two palettes gives one entry with two member records, and nothing passes
// between those records.
struct SetEntry {
    int32_t id;
    std::vector<MemberRecord> members;
};

// Built on first use, so no other static object has to exist before it. Inserting a set can move
// the entries, so a SetEntry or MemberRecord pointer taken earlier must not be used after an
// insertion.
std::vector<SetEntry>& Table() {
    static std::vector<SetEntry> table;
    return table;
}

// The id is kept in a pointer-typed attribute, hence the cast through uintptr_t; a null pointer
// reads as palette 0, which the callers take as no palette of its own.
uiCmdPaletteId StoredPalette(DBHandle key) {
    return uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(key, uiattr::k_PaletteID)));
}

// The palette half of a component's key: its own stored palette first, then that of its device,
// else 0. A component storing 0 on a device storing 7 is keyed under 7.
uiCmdPaletteId KeyPalette(DBHandle component) {
    const uiCmdPaletteId own = StoredPalette(component);
    if (own != 0) {
        return own;
    }
    const DBHandle device = _ui_krn_get_device_value(component);
    // A component that is its own device was already asked above, so it is not asked again.
    return device != DB_NULL_HANDLE && device != component ? StoredPalette(device) : 0;
}

// Binary search, which relies on the table staying sorted by id. Null when the set was never
// joined; the pointer is good only until the next insertion.
SetEntry* FindSet(int32_t id) {
    auto& table = Table();
    const auto at = std::lower_bound(table.begin(), table.end(), id,
                                     [](const SetEntry& entry, int32_t key) { return entry.id < key; });
    return at != table.end() && at->id == id ? &*at : nullptr;
}

// Like FindSet, but creates a missing set with no records.
SetEntry& FindOrInsertSet(int32_t id) {
    auto& table = Table();
    const auto at = std::lower_bound(table.begin(), table.end(), id,
                                     [](const SetEntry& entry, int32_t key) { return entry.id < key; });
    if (at != table.end() && at->id == id) {
        return *at;
    }
    // Inserting at the lower bound keeps the order the searches need: with ids 3 and 9 in the
    // table, 5 goes in front of 9.
    return *table.insert(at, SetEntry{id, {}});
}

// Takes a null entry so that the result of FindSet can be passed straight in. The palettes of a
// set are unsorted, so this is a linear search.
MemberRecord* FindRecord(SetEntry* entry, uiCmdPaletteId palette) {
    if (entry == nullptr) {
        return nullptr;
    }
    for (MemberRecord& record : entry->members) {
        if (record.palette == palette) {
            return &record;
        }
    }
    return nullptr;
}

// The record that holds the component, found by its own set key.
MemberRecord* RecordOf(DBHandle component) {
    // The key is worked out from the attributes as they are now, so callers that change the set id
    // or the palette have to leave the old record first.
    const int32_t id = _ui_attr_retrieve_int(component, uiattr::k_CompSetID);
    MemberRecord* record = id != 0 ? FindRecord(FindSet(id), KeyPalette(component)) : nullptr;
    // Carrying a set id is not enough: a virtual component, for instance, has one without ever
    // being joined. Null here makes the callers treat the component as standing alone.
    if (record == nullptr || std::find(record->components.begin(), record->components.end(), component) ==
                                 record->components.end()) {
        return nullptr;
    }
    return record;
}

// Inserts in sorted position and ignores an id already present, so repeated changes to one
// attribute do not grow the list.
void Remember(MemberRecord& record, int attribute) {
    const auto at = std::lower_bound(record.propagated.begin(), record.propagated.end(), attribute);
    if (at == record.propagated.end() || *at != attribute) {
        record.propagated.insert(at, attribute);
    }
}

// Calls the class's own modify method so that the class can react to the new value; a class
// without one gets the plain attribute store. The method is reached directly, once per member, as
// the set code does the spreading itself.
int ClassModify(DBHandle component, int attribute, intptr_t value, int count) {
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods == nullptr || methods->modify == nullptr) {
        return _ui_attr_modify(component, attribute, value, count);
    }
    return methods->modify(component, attribute, value, count);
}

// Writes the source's value of the attribute to the destination through its class, by data type.
void CopyAttribute(DBHandle source, DBHandle destination, int attribute) {
    const int type = _ui_attr_data_type(attribute);
    // These types are retrieved as a pointer, and the retrieve result doubles as the element count
    // handed on to modify. A negative result means the read failed, and the destination then keeps
    // what it has.
    if ((type & DB_KIND_ARRAY) != 0 || type == 3 || type == 4 || type == 5) {
        void* pointer = nullptr;
        const int count = _ui_attr_retrieve(source, attribute, &pointer);
        if (count >= 0) {
            ClassModify(destination, attribute, reinterpret_cast<intptr_t>(pointer), count);
        }
    } else if (type == 2) {
        double number = 0;
        if (_ui_attr_retrieve(source, attribute, &number) >= 0) {
            // A double goes by address, since casting it to intptr_t would cut 0.5 down to 0. The
            // address is that of a local, valid only during the call.
            ClassModify(destination, attribute, reinterpret_cast<intptr_t>(&number), 0);
        }
    } else {
        int32_t integer = 0;
        if (_ui_attr_retrieve(source, attribute, &integer) >= 0) {
            ClassModify(destination, attribute, intptr_t(integer), 0);
        }
    }
}

// Searches every set and palette instead of using the component's key, because the key may no
// longer lead to the record, for example after the device's palette changed. A component that is
// in no set is left alone. Emptied records are kept.
void Leave(DBHandle component) {
    for (SetEntry& entry : Table()) {
        for (MemberRecord& record : entry.members) {
            std::erase(record.components, component);
        }
    }
}

// The action result attributes of the classes that set members share.
struct ActionAttrs {
    // One row ties a group of actions of one class to the attributes those actions set. A class
    // can have several rows, and the first one that lists the action is used.
    int class_id;
    std::vector<int> actions;
    std::vector<int> attributes;
};

// Naming a class here replaces what the class itself reports for all of its actions, so a new row
// for a class not yet listed must cover every action whose results the set should share.
const std::vector<ActionAttrs>& ResultTable() {
    using namespace uiattr;
    static const std::vector<ActionAttrs> table = {
        {UI_CLASS_CHECK_BUTTON, {UI_ACTIVATE_ACTION}, {kSet}},
        {UI_CLASS_DRAWING_AREA, {UI_KEY_ACTION}, {k_KeyPressed}},
        {UI_CLASS_DRAWING_AREA,
         {UI_LBUTTON_ARM_ACTION, UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION,
          UI_LBUTTON_DBLCLK_ACTION, UI_MBUTTON_ARM_ACTION, UI_MBUTTON_DISARM_ACTION,
          UI_MBUTTON_ACTIVATE_ACTION, UI_MBUTTON_DBLCLK_ACTION, UI_RBUTTON_ARM_ACTION,
          UI_RBUTTON_DISARM_ACTION, UI_RBUTTON_ACTIVATE_ACTION, UI_RBUTTON_DBLCLK_ACTION, UI_WHEEL_ACTION,
          UI_MOVE_ACTION, UI_ENTER_ACTION, UI_EXIT_ACTION},
         {k_CursorPos, k_KeyPressed}},
        {UI_CLASS_HTML_WINDOW, {UI_ACTIVATE_ACTION}, {k_Link}},
        {UI_CLASS_INPUT_PANEL, {UI_INPUT_ACTION, UI_UPDATE_ACTION, UI_ACTIVATE_ACTION}, {kValue}},
        {UI_CLASS_LIST, {UI_SELECT_ACTION, UI_ACTIVATE_ACTION}, {k_SelectedNames}},
        {UI_CLASS_LIST, {UI_UPDATE_ACTION}, {k_ItemStates, k_LastEnteredItemId}},
        {UI_CLASS_LIST, {UI_KEY_ACTION}, {k_LastKeyPressed, k_KeyPressed}},
        {UI_CLASS_LIST, {UI_TRIGGER_HIGHLIGHT_ACTION}, {k_LastEnteredItemId}},
        {UI_CLASS_NAKED_WINDOW, {UI_KEY_ACTION}, {k_KeyPressed}},
        {UI_CLASS_OPTION_MENU, {UI_SELECT_ACTION}, {k_SelectedNames}},
        {UI_CLASS_OPTION_MENU, {UI_ACTIVATE_ACTION, UI_INPUT_ACTION}, {kValue}},
        {UI_CLASS_OPTION_MENU, {UI_TRIGGER_HIGHLIGHT_ACTION}, {k_LastEnteredItemId}},
        {UI_CLASS_RADIO_GROUP, {UI_SELECT_ACTION}, {k_SelectedNames}},
        {UI_CLASS_RADIO_GROUP, {UI_RBUTTON_ARM_ACTION, UI_TRIGGER_HIGHLIGHT_ACTION}, {k_LastEnteredItemId}},
        {UI_CLASS_SASH, {UI_MOVE_ACTION}, {kSashPosition}},
        {UI_CLASS_SCROLL_BAR, {UI_UPDATE_ACTION}, {kInteger}},
        {UI_CLASS_SLIDER, {UI_UPDATE_ACTION}, {kInteger}},
        {UI_CLASS_TAB, {UI_SELECT_ACTION}, {k_SelectedNames}},
        {UI_CLASS_TABLE, {UI_ARM_ACTION}, {k_SelAnchorPos}},
        {UI_CLASS_TABLE, {UI_DISARM_ACTION}, {k_FocusItem}},
        {UI_CLASS_TABLE, {UI_SELECT_ACTION, UI_ACTIVATE_ACTION}, {k_SelectedNames}},
        {UI_CLASS_TABLE, {UI_KEY_ACTION}, {k_KeyPressed}},
        {UI_CLASS_TABLE, {UI_ROW_SELECT_ACTION}, {k_SelectedRowNames}},
        {UI_CLASS_TABLE, {UI_COLUMN_SELECT_ACTION}, {k_SelectedColumnNames}},
        {UI_CLASS_TABLE, {UI_RBUTTON_ARM_ACTION, UI_TRIGGER_HIGHLIGHT_ACTION}, {k_LastEnteredItemId}},
        {UI_CLASS_TEXT_AREA, {UI_ACTIVATE_ACTION, UI_INPUT_ACTION}, {kValue}},
        {UI_CLASS_TEXT_AREA, {UI_LINK_ACTION}, {k_Link}},
        {UI_CLASS_THUMB_WHEEL, {UI_DISARM_ACTION, UI_UPDATE_ACTION}, {kInteger}},
        {UI_CLASS_TOOL_BAR, {UI_ACTIVATE_ACTION}, {k_LastEnteredItemId}},
        {UI_CLASS_TREE,
         {UI_SELECT_ACTION, UI_ACTIVATE_ACTION},
         {k_SelectedNames, k_TreeAttributeFocus, k_LastModifier}},
        {UI_CLASS_TREE, {UI_UPDATE_ACTION, UI_TRIGGER_HIGHLIGHT_ACTION}, {k_LastEnteredItem, k_LastModifier}},
        {UI_CLASS_TREE, {UI_EXPAND_ACTION, UI_COLLAPSE_ACTION}, {k_TreeExpColNode}},
        {UI_CLASS_TREE,
         {UI_TREE_CELL_SELECT_ACTION, UI_TREE_CELL_ACTIVATE_ACTION},
         {k_TreeCellSelNode, k_TreeCellSelCol}},
        {UI_CLASS_TREE, {UI_TREE_CELL_INPUT_ACTION}, {k_TreeCellInput}},
        {UI_CLASS_TREE, {UI_KEY_ACTION}, {k_KeyPressed}},
        {UI_CLASS_TREE, {UI_RBUTTON_ARM_ACTION}, {k_TreeCurrentNode, k_TreeAttributeFocus}},
    };
    return table;
}

// The action's result attributes: from the table for the classes it names, else from the class.
std::vector<int> ResultAttributes(DBHandle component, int action) {
    const int class_id = _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
    bool listed = false;
    for (const ActionAttrs& row : ResultTable()) {
        if (row.class_id != class_id) {
            continue;
        }
        // Remembers that the class has rows even when this one does not list the action, so the
        // search goes on to its later rows.
        listed = true;
        if (std::find(row.actions.begin(), row.actions.end(), action) != row.actions.end()) {
            return row.attributes;
        }
    }
    // A listed class never falls back to the kernel's answer. For UI_CLASS_LIST, UI_UPDATE_ACTION
    // gives k_ItemStates and k_LastEnteredItemId, while an action in none of its rows gives an
    // empty list.
    if (listed) {
        return {};
    }
    int32_t* attributes = nullptr;
    int count = 0;
    if (_ui_krn_get_action_attrs(component, action, &attributes, &count) != 0 || attributes == nullptr) {
        return {};
    }
    // Copies the ids out, so the caller does not depend on the kernel's array. The clamp turns a
    // negative count into an empty range; without it the end would lie before the start.
    return std::vector<int>(attributes, attributes + std::max(count, 0));
}

// Tells whether an operation on one member has to be repeated on the others. The operations are
// chosen by name and turned into codes once, on the first call, so they follow any renumbering in
// operations.def.
bool SetWideOperation(int operation) {
    static const std::vector<int> codes = [] {
        static const char* const kNames[] = {"change_item_label",
                                             "increment_integer",
                                             "insert_text",
                                             "delete_text",
                                             "backspace",
                                             "set_selection",
                                             "set_fraction_value",
                                             "set_caret_position",
                                             "set_selection_position",
                                             "replace_text",
                                             "replace_line_text",
                                             "set_font",
                                             "undo",
                                             "redo",
                                             "insert_rows",
                                             "delete_rows",
                                             "insert_columns",
                                             "delete_columns",
                                             "clipboard_copy",
                                             "clipboard_cut",
                                             "clipboard_paste",
                                             "set_item_state",
                                             "increment_double",
                                             "set_row_cell_labels",
                                             "cell_modify",
                                             "cell_component_modify",
                                             "cell_component_do_operation",
                                             "insert_key",
                                             "set_anchor_cell",
                                             "set_focus_cell",
                                             "reset_column_width",
                                             "row_modify",
                                             "column_modify",
                                             "select_row_cells",
                                             "select_column_cells",
                                             "item_modify",
                                             "insert_items",
                                             "delete_items",
                                             "set_last_entered_cell",
                                             "move_rows",
                                             "move_columns",
                                             "insert_rows_by_index",
                                             "insert_columns_by_index",
                                             "select_row_cells_by_index",
                                             "select_column_cells_by_index",
                                             "row_index_modify",
                                             "column_index_modify",
                                             "cell_index_modify",
                                             "insert_rich_text",
                                             "replace_rich_text",
                                             "replace_line_rich_text",
                                             "insert_items_by_index",
                                             "move_rows_by_index",
                                             "move_columns_by_index",
                                             "delete_items_by_index",
                                             "delete_rows_by_index",
                                             "delete_columns_by_index"};
        struct Row {
            int code;
            const char* name;
        };
        // The macro turns each row of operations.def into its code and its name as a string and
        // drops the remaining arguments. A name in kNames that matches no row adds no code and
        // raises no error, so a misspelt name silently leaves that operation local to one member.
        static const Row kOperations[] = {
#define UI_OPERATION(code, name, ...) {code, #name},
#include "ui/kernel/operations.def"
#undef UI_OPERATION
        };
        std::vector<int> found;
        for (const Row& row : kOperations) {
            for (const char* name : kNames) {
                if (std::string_view(row.name) == name) {
                    found.push_back(row.code);
                }
            }
        }
        // The binary search below needs sorted codes, and the order of the definition file is not
        // relied on for that.
        std::sort(found.begin(), found.end());
        return found;
    }();
    return std::binary_search(codes.begin(), codes.end(), operation);
}

// Applies the change to a single member at class level. Removal is the default case and ignores
// both data arguments.
int ChangeOne(int change, DBHandle component, int action, void* function, void* data1, void* data2) {
    switch (change) {
    case UI_SET_SET_ACTION:
        return _ui_krn_class_set_action(component, action, function, data1, data2);
    case UI_SET_ADD_ACTION:
        return _ui_krn_class_add_action(component, action, function, data1, data2);
    default:
        return _ui_krn_class_remove_action_func(component, action, function);
    }
}

// Common path of the three action changes. The component itself is among the members walked, so it
// gets its change here too. `routine` is the public function's name, used only in the error
// report.
int ChangeAction(const char* routine, int change, DBHandle component, int action, void* function, void* data1,
                 void* data2) {
    const int32_t id = _ui_attr_retrieve_int(component, uiattr::k_CompSetID);
    // Belonging to no set is not an error, and nothing has been changed when 0 comes back this
    // way.
    if (id == 0) {
        return 0;
    }
    MemberRecord* record = FindRecord(FindSet(id), KeyPalette(component));
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get component set ID list", routine);
        return -1;
    }
    // A member may leave while an action change runs; walk a copy.
    const std::vector<DBHandle> members = record->components;
    for (DBHandle member : members) {
        // The answer of a single member is not collected; the result only tells whether the set
        // was found.
        ChangeOne(change, member, action, function, data1, data2);
    }
    return 0;
}

// The kernel has one hook for all action changes, and this sends each kind to the public function
// that reports errors under its own name.
int HookChangeAction(int change, DBHandle component, int action, void* function, void* data1, void* data2) {
    switch (change) {
    case UI_SET_SET_ACTION:
        return _ui_component_set_set_action(component, action, function, data1, data2);
    case UI_SET_ADD_ACTION:
        return _ui_component_set_add_action(component, action, function, data1, data2);
    default:
        return _ui_component_set_remove_action(component, action, function);
    }
}

// The entries are matched by position, so their order must follow the fields of
// ui_krn_component_set_hooks.
constexpr ui_krn_component_set_hooks kSetHooks{
    _ui_component_set_add,          _ui_component_set_remove, _ui_component_set_attr_modified,
    _ui_component_set_do_operation, HookChangeAction,         _ui_component_set_pre_action,
    _ui_component_set_post_action,
};

} // namespace

// Puts the component into the record for its set id and palette, creating both levels when needed,
// and brings it in line with the set. The set id must already be stored, since it is read from the
// component. Joining twice changes nothing.
void _ui_component_set_add(DBHandle component) {
    const int32_t id = _ui_attr_retrieve_int(component, uiattr::k_CompSetID);
    if (id == 0 || _ui_krn_is_virtual(component) == 1) {
        return;
    }
    const uiCmdPaletteId palette = KeyPalette(component);
    SetEntry& entry = FindOrInsertSet(id);
    MemberRecord* record = FindRecord(&entry, palette);
    if (record == nullptr) {
        entry.members.push_back(MemberRecord{palette, {}, {}});
        // Taken after the push_back, which may have moved the records.
        record = &entry.members.back();
    }
    if (std::find(record->components.begin(), record->components.end(), component) !=
        record->components.end()) {
        return;
    }
    record->components.push_back(component);
    const DBHandle first = record->components.front();
    // The first component of a record has nobody to copy from and keeps its own values. A later
    // one takes over each remembered attribute from the front component, overwriting its own.
    // While no attribute has been remembered, it keeps its attributes and actions as they are.
    if (first != component && !record->propagated.empty()) {
        for (int attribute : record->propagated) {
            CopyAttribute(first, component, attribute);
        }
        _ui_krn_copy_actions(component, first);
    }
    // Fixes a palette inherited from the device onto the component. Say it was keyed under 7
    // through its device: it now stores 7 itself, and a later change of the device's palette to 9
    // does not change its key, so RecordOf still finds it.
    if (StoredPalette(component) != palette) {
        _ui_attr_modify(component, uiattr::k_PaletteID, intptr_t(palette), 0);
    }
}

// Needs no set id or palette from the component, and does nothing for one that never joined.
void _ui_component_set_remove(DBHandle component) {
    Leave(component);
}

// Sorts a modification into three cases: a new set id and a new palette move the component to
// another record, and any other attribute is spread over the members. With 0 the kernel carries on
// with its normal modification; with 1 the value has been written here already.
int _ui_component_set_attr_modified(DBHandle component, int attribute, intptr_t value, int count) {
    if (_ui_krn_is_virtual(component) == 1 || _ui_krn_has_attr(component, uiattr::k_CompSetID) != 1) {
        return 0;
    }
    if (attribute == uiattr::k_CompSetID) {
        // Setting the same id again must not leave and rejoin, which would put the component at
        // the end of the joining order and copy the front component's values over its own.
        if (_ui_attr_retrieve_int(component, uiattr::k_CompSetID) == int32_t(value)) {
            return 0;
        }
        // The order matters: leave the old record, store the new id, then join, because joining
        // reads the stored id. With a new id of 0 the last step returns at once and the component
        // ends up in no set.
        Leave(component);
        _ui_attr_modify(component, uiattr::k_CompSetID, value, 0);
        _ui_component_set_add(component);
        return 1;
    }
    if (attribute == uiattr::k_PaletteID) {
        // Outside a set the palette is an ordinary attribute. The comparison is with the effective
        // palette, so storing 7 on a component that already inherits 7 from its device moves
        // nothing, and the kernel just stores it.
        if (_ui_attr_retrieve_int(component, uiattr::k_CompSetID) == 0 ||
            uiCmdPaletteId(uintptr_t(value)) == KeyPalette(component)) {
            return 0;
        }
        Leave(component);
        _ui_attr_modify(component, uiattr::k_PaletteID, value, 0);
        // A new palette of 0 makes the join fall back to the device's palette, which is then
        // stored on the component.
        _ui_component_set_add(component);
        return 1;
    }
    MemberRecord* record = RecordOf(component);
    if (record == nullptr) {
        return 0;
    }
    // Noted before spreading, so that a component joining later also receives this attribute.
    Remember(*record, attribute);
    // The class methods may cause components to join or leave, which would disturb a walk over the
    // live list. The originating component is in the copy and gets its value in the same loop.
    const std::vector<DBHandle> members = record->components;
    for (DBHandle member : members) {
        ClassModify(member, attribute, value, count);
    }
    return 1;
}

// The component itself is skipped, and `result` is what it has to show for the operation so far.
// With members A, B and C and the operation started on A, the answer is that of C; with A alone it
// is `result` unchanged.
int _ui_component_set_do_operation(DBHandle component, int operation, const ui_krn_args* arguments,
                                   int result) {
    MemberRecord* record = SetWideOperation(operation) ? RecordOf(component) : nullptr;
    if (record == nullptr) {
        return result;
    }
    const std::vector<DBHandle> members = record->components;
    for (DBHandle member : members) {
        if (member == component) {
            continue;
        }
        va_list storage;
        // Reading a variable argument list uses it up, so each member gets a fresh fork of the
        // caller's arguments. The fork lives in `storage`, which has to be closed with va_end
        // before the next round.
        ui_krn_args cursor = arguments->fork(&storage);
        result = _ui_krn_class_do_voperation(member, operation, &cursor);
        va_end(storage);
    }
    return result;
}

int _ui_component_set_add_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    return ChangeAction("_ui_component_set_add_action", UI_SET_ADD_ACTION, component, action, function, data1,
                        data2);
}

// Removal looks for the function alone, so no data pointers are passed on.
int _ui_component_set_remove_action(DBHandle component, int action, void* function) {
    return ChangeAction("_ui_component_set_remove_action", UI_SET_REMOVE_ACTION, component, action, function,
                        nullptr, nullptr);
}

int _ui_component_set_set_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    return ChangeAction("_ui_component_set_set_action", UI_SET_SET_ACTION, component, action, function, data1,
                        data2);
}

// The component on which the action occurs is the source: its result attributes, such as the
// selected names of a list, are copied to the others so that their callbacks see the same state.
void _ui_component_set_pre_action(DBHandle component, int action) {
    MemberRecord* record = RecordOf(component);
    if (record == nullptr) {
        return;
    }
    const std::vector<DBHandle> members = record->components;
    for (int attribute : ResultAttributes(component, action)) {
        // Action results count as spread attributes as well, so later joiners pick them up from
        // the front component.
        Remember(*record, attribute);
        for (DBHandle member : members) {
            if (member != component) {
                CopyAttribute(component, member, attribute);
                _ui_krn_pre_callback(member, action);
            }
        }
    }
}

// The record is looked up anew, because the action that ran in between may have moved the
// component. If it has left its set by now, nobody is told.
void _ui_component_set_post_action(DBHandle component, int action, int result) {
    MemberRecord* record = RecordOf(component);
    if (record == nullptr) {
        return;
    }
    // Copied because a post callback may change the membership during the walk.
    const std::vector<DBHandle> members = record->components;
    for (DBHandle member : members) {
        if (member != component) {
            _ui_krn_post_callback(member, action, result);
        }
    }
}

// No set is consulted: the component is given back as it came, whether it is in a set or not.
DBHandle _ui_component_set_representative(DBHandle component) {
    return component;
}

// The hook table has static storage, so the address handed to the kernel stays valid for the whole
// run.
void ui_component_sets_install() {
    _ui_krn_set_component_set_hooks(&kSetHooks);
}
