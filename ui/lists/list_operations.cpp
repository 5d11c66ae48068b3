// The List's operations: one row per operation id with its name in messages and the routine that
// reads its arguments, checks them and carries it out; ids without a row go to the inherited routine.
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"
#include "ui/native/text/layout.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>

namespace list {

namespace a = uiattr;

namespace {

struct Row;
using Handler = int (*)(DBHandle list, const Row& row, ui_krn_args* args);

// One operation: its id, the words of its messages, and the routine.
struct Row {
    int32_t id;
    const char* words; // "List InsertItems" and the like
    Handler handler;
    int32_t kind;      // a routine's variant: by name 0, by index 1; retrieve 1 for inquiries
};

const char* Path(DBHandle list) {
    return _ui_msg_component_path(list);
}

const char* Word(ui_krn_args* args) {
    return static_cast<const char*>(args->next_pointer());
}

// 1 to go on with the names or indexes, 0 for a count of 0 (nothing to do), -1 after the message.
int Counted(const Row& row, int count, const void* values, const char* what) {
    if (count == 0) {
        return 0;
    }
    if (count < 0 || values == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No %s specified", row.words, what);
        return -1;
    }
    return 1;
}

int InsertItem(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* relative = row.kind == 0 ? Word(args) : nullptr;
    const int index = row.kind == 1 ? args->next_int() : -1;
    const char* name = Word(args);
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No item specified", row.words);
        return -1;
    }
    return InsertItems(list, relative, index, 1, &name, args);
}

int InsertItemsOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* relative = row.kind == 0 ? Word(args) : nullptr;
    const int index = row.kind == 1 ? args->next_int() : -1;
    const int count = args->next_int();
    const auto* names = static_cast<const char* const*>(args->next_pointer());
    if (const int go = Counted(row, count, names, "items"); go != 1) {
        return go;
    }
    return InsertItems(list, relative, index, count, names, args);
}

int DeleteItem(DBHandle list, const Row& row, ui_krn_args* args) {
    if (row.kind == 0) {
        const char* name = Word(args);
        return _ui_list_delete_items(list, 1, &name, nullptr);
    }
    const int32_t index = args->next_int();
    return _ui_list_delete_items(list, 1, nullptr, &index);
}

int DeleteItemsOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const int count = args->next_int();
    const void* values = args->next_pointer();
    if (const int go = Counted(row, count, values, "items"); go != 1) {
        return go;
    }
    return row.kind == 0 ? _ui_list_delete_items(list, count, static_cast<const char* const*>(values), nullptr)
                         : _ui_list_delete_items(list, count, nullptr, static_cast<const int32_t*>(values));
}

int MoveItemsOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* relative = row.kind == 0 ? Word(args) : nullptr;
    const int index = row.kind == 1 ? args->next_int() : -1;
    const int count = args->next_int();
    const void* values = args->next_pointer();
    if (const int go = Counted(row, count, values, "items"); go != 1) {
        return go;
    }
    return row.kind == 0 ? MoveItems(list, relative, -1, count, static_cast<const char* const*>(values), nullptr)
                         : MoveItems(list, nullptr, index, count, nullptr, static_cast<const int32_t*>(values));
}

// The item of a named operation, -1 after the message.
int NamedItem(DBHandle list, const Row& row, const char* name, int names_attribute, const char* kind) {
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: %s name is NULL for %s", row.words,
                      names_attribute == a::kNames ? "Item" : "Group", Path(list));
        return -1;
    }
    const int index = list_name_to_index(list, names_attribute, name);
    if (index < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "List: %s does not contain %s named %s", Path(list), kind, name);
    }
    return index;
}

// What the named and indexed item and group operations differ in.
struct Entries {
    int names_attribute;
    const char* kind;
    int (*count)(DBHandle);
    int (*modify)(DBHandle, int, ui_krn_args*);
    int (*inquire)(DBHandle, int, ui_krn_args*, bool);
};
const Entries kItems{a::kNames, "an item", ItemCount, list_item_vmodify, list_item_vinquire};
const Entries kGroups{a::kGroupNames, "a group", GroupCount, GroupModify, GroupInquire};

int ByName(DBHandle list, const Row& row, ui_krn_args* args, const Entries& entries) {
    const int index = NamedItem(list, row, Word(args), entries.names_attribute, entries.kind);
    if (index < 0) {
        return -1;
    }
    return row.kind == 0 ? entries.modify(list, index, args) : entries.inquire(list, index, args, row.kind == 2);
}

// A negative index is the modification's own to judge (for groups: every group); an inquiry refuses it.
int ByIndex(DBHandle list, const Row& row, ui_krn_args* args, const Entries& entries) {
    const int index = args->next_int();
    if (row.kind == 0) {
        return index >= entries.count(list) ? -1 : entries.modify(list, index, args);
    }
    return index < 0 || index >= entries.count(list) ? -1 : entries.inquire(list, index, args, row.kind == 2);
}

int ItemByName(DBHandle list, const Row& row, ui_krn_args* args) {
    return ByName(list, row, args, kItems);
}
int ItemByIndex(DBHandle list, const Row& row, ui_krn_args* args) {
    return ByIndex(list, row, args, kItems);
}
int GroupByName(DBHandle list, const Row& row, ui_krn_args* args) {
    return ByName(list, row, args, kGroups);
}
int GroupByIndex(DBHandle list, const Row& row, ui_krn_args* args) {
    return ByIndex(list, row, args, kGroups);
}

int InsertGroup(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* relative = Word(args);
    const char* name = Word(args);
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No group specified", row.words);
        return -1;
    }
    return InsertGroups(list, relative, 1, &name, args);
}

int InsertGroupsOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* relative = Word(args);
    const int count = args->next_int();
    const auto* names = static_cast<const char* const*>(args->next_pointer());
    if (const int go = Counted(row, count, names, "groups"); go != 1) {
        return go;
    }
    return InsertGroups(list, relative, count, names, args);
}

int DeleteGroup(DBHandle list, const Row&, ui_krn_args* args) {
    const char* name = Word(args);
    // An unknown group fails without a message.
    if (list_name_to_index(list, a::kGroupNames, name) < 0) {
        return -1;
    }
    return _ui_list_delete_groups(list, 1, &name);
}

int DeleteGroupsOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const int count = args->next_int();
    const auto* names = static_cast<const char* const*>(args->next_pointer());
    if (const int go = Counted(row, count, names, "groups"); go != 1) {
        return go;
    }
    return _ui_list_delete_groups(list, count, names);
}

// Columns exist from the resource alone: before the List is managed they are computed here.
int Columns(DBHandle list) {
    if (_ui_krn_is_managed(list) != 1) {
        SplitColumnLabels(list);
        ColumnStops(list, true);
    }
    return Count(list, k_ListColumnStops);
}

int ColumnOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const int column = args->next_int();
    if (column < 0 || column >= Columns(list)) {
        return -1;
    }
    return row.kind == 0 ? list_column_vmodify(list, column, args) : list_column_vinquire(list, column, args);
}

int CellOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const int item = args->next_int();
    const int column = args->next_int();
    if (column < 0 || column >= Columns(list) || item < 0 || item >= ItemCount(list)) {
        return -1;
    }
    return row.kind == 0 ? list_cell_vmodify(list, item, column, args) : list_cell_vinquire(list, item, column, args);
}

bool AcceptsClass(int class_id) {
    return _ui_krn_class_accepts_child(UI_CLASS_LIST, class_id & UI_CLASS_ID_MASK) == 1;
}

int AddComponent(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* name = Word(args);
    const auto class_arg = uintptr_t(args->next_word());
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", row.words);
        return -1;
    }
    if (_ui_krn_find_instance(_ui_krn_get_device_value(list), name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: A component called '%s' already exists", row.words, name);
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component class is NULL", row.words);
        return -1;
    }
    const DBHandle child = _ui_krn_create_component(list, name, class_arg, 0);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "list_do_operation",
                      _ui_krn_class_name(class_arg), Path(list), name);
        return -1;
    }
    if (_ui_krn_is_managed(list) == 1) {
        _ui_krn_manage_sub_tree(child);
    }
    return 0;
}

int CopyComponent(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* device_name = Word(args);
    const char* source_name = Word(args);
    const char* name = Word(args);
    if (device_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source device name is NULL", row.words);
        return -1;
    }
    if (source_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source component name is NULL", row.words);
        return -1;
    }
    const DBHandle device = _ui_krn_global_device_hash_find(device_name);
    const DBHandle source =
        device == DB_NULL_HANDLE ? DB_NULL_HANDLE : _ui_krn_find_instance(device, source_name);
    if (source == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", row.words,
                      source_name, device_name);
        return -1;
    }
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", row.words);
        return -1;
    }
    if (_ui_krn_find_instance(_ui_krn_get_device_value(list), name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: A component called \"%s\" already exists", row.words, name);
        return -1;
    }
    const int class_id = _ui_krn_get_class_id(source);
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid source component class", row.words);
        return -1;
    }
    if (!AcceptsClass(class_id)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: %s is not a valid component class", row.words,
                      _ui_krn_get_type_name(source));
        return -1;
    }
    const DBHandle copy = _ui_krn_copy_instance(list, name, source);
    if (copy == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "list_do_operation",
                      _ui_krn_get_type_name(source), Path(list), name);
        return -1;
    }
    if (_ui_krn_is_managed(list) == 1) {
        _ui_krn_manage_sub_tree(copy);
    }
    return 0;
}

int DeleteComponent(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* name = Word(args);
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Component name is NULL", row.words);
        return -1;
    }
    const DBHandle child = _ui_krn_find_instance(_ui_krn_get_device_value(list), name);
    if (child == DB_NULL_HANDLE || db_parent_key(child) != list) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s>", row.words, name);
        return -1;
    }
    if (_ui_krn_delete_component(list, name) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to notify component instance of %s under %s of impending destruction",
                      "list_do_operation", name, Path(list));
        return -1;
    }
    return 0;
}

int SetFont(DBHandle list, const Row&, ui_krn_args* args) {
    const char* name = Word(args);
    const int32_t style = args->next_int();
    const double size = args->next_double();
    if (_ui_comp_update_font(list, name, style, size) == 1) {
        _ui_attr_modify(list, k_ListCellHeight, 0, 0);
        list_post_modify(list, a::kFontClass);
    }
    return 0;
}

int ItemFromPosition(DBHandle list, const Row&, ui_krn_args* args) {
    const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
    auto** out = static_cast<char**>(args->next_pointer());
    if (point == nullptr || out == nullptr) {
        return -1;
    }
    *out = nullptr;
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    if (point->y >= areas.header.y && point->y < areas.header.y + areas.header.height) {
        return 0;
    }
    const HitResult hit = _ui_list_hit_test(list, point->x, point->y, true);
    if (hit.code >= 0 && !IsHeading(hit.code) && hit.code < ItemCount(list)) {
        *out = _ui_attr_copy_text(Texts(list, a::kNames)[hit.code]);
    }
    return 0;
}

int StringSize(DBHandle list, const Row&, ui_krn_args* args) {
    const auto* text = static_cast<const char16_t*>(args->next_pointer());
    auto* width = static_cast<int32_t*>(args->next_pointer());
    auto* height = static_cast<int32_t*>(args->next_pointer());
    if (text == nullptr || width == nullptr || height == nullptr) {
        return -1;
    }
    std::vector<int32_t> stops = IntVector(list, k_ListColumnStops);
    if (!stops.empty() && stops.back() < 0) {
        stops.pop_back();
    }
    uiTextFormat format{};
    format.token_start = char16_t(Int(list, a::k_TokenStart));
    format.token_end = char16_t(Int(list, a::k_TokenEnd));
    format.style = Int(list, a::k_StyleID);
    format.style_part = 68;
    ui_text_size size{0, 0};
    _ui_richtext_tabbed_extent(text, &format, Int(list, a::kRichText) == 1 ? UI_RICH_RTF : 0, int(stops.size()),
                               stops.data(), 0, _ui_style_get_font(format.style, 68, FontOf(list)), &size);
    *width = _ui_unscale_by_dpi(size.width);
    *height = _ui_unscale_by_dpi(size.height);
    return 0;
}

int InsertKey(DBHandle list, const Row&, ui_krn_args* args) {
    _ui_list_key(list, uint32_t(args->next_int()));
    return 0;
}

// The anchor, focus, last entered and drag cells: each answers its own position with the last pressed
// column.
int CellIndex(DBHandle list, const Row& row, ui_krn_args* args) {
    auto* out_row = static_cast<int32_t*>(args->next_pointer());
    auto* out_column = static_cast<int32_t*>(args->next_pointer());
    if (out_row == nullptr || out_column == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "List %s: Index is NULL", Path(list));
        return -1;
    }
    *out_row = Int(list, row.kind);
    *out_column = Int(list, k_ListLastColumn);
    return 0;
}

// Obsolete operations report and run their successor with the same item.
int Obsolete(DBHandle list, const Row& row, ui_krn_args* args) {
    static const char* const kSuccessor[] = {"UI_item_modify_Op", "UI_item_inquire_Op"};
    const bool inquire = row.id == 2146 || row.id == 2148;
    _ui_msg_error(UI_MSG_APPLICATION, "List %s is obsolete - use %s", row.words, kSuccessor[inquire ? 1 : 0]);
    const Row successor{inquire ? 2202 : 2201, inquire ? "List ItemInquire" : "List ItemModify", ItemByName,
                        inquire ? 1 : 0};
    return ItemByName(list, successor, args);
}

int FinishPress(DBHandle list, const Row&, ui_krn_args*) {
    return _ui_list_event(list, 61, 0, 0, 0, 0);
}

int DropPosition(DBHandle list, const Row&, ui_krn_args* args) {
    const int x = args->next_int();
    const int y = args->next_int();
    auto* flag = static_cast<int32_t*>(args->next_pointer());
    const HitResult hit = _ui_list_hit_test(list, x, y, false);
    SetInt(list, a::k_LastEnteredItemId, hit.code);
    SetInt(list, a::k_DropItemIndex, hit.code);
    if (flag != nullptr) {
        *flag = 1;
    }
    return 0;
}

int Accepted(DBHandle, const Row&, ui_krn_args*) {
    return 0;
}

int TakeFocusOnAction(DBHandle list, const Row& row, ui_krn_args* args) {
    va_list scan;
    ui_krn_args peek = args->fork(&scan);
    const int action = peek.next_int();
    auto* out = static_cast<int32_t*>(peek.next_pointer());
    va_end(scan);
    if (action == UI_TRIGGER_HIGHLIGHT_ACTION || action == UI_FOCUS_ACTION) {
        if (out != nullptr) {
            *out = 0;
        }
        return 0;
    }
    return super_do_operation != nullptr ? super_do_operation(list, row.id, args) : 0;
}

int SelectCloses(DBHandle list, const Row& row, ui_krn_args* args) {
    va_list scan;
    ui_krn_args peek = args->fork(&scan);
    const int action = peek.next_int();
    auto* out = static_cast<int32_t*>(peek.next_pointer());
    va_end(scan);
    if (action == UI_SELECT_ACTION) {
        if (out != nullptr) {
            *out = Int(list, a::k_Closing);
        }
        return 0;
    }
    return super_do_operation != nullptr ? super_do_operation(list, row.id, args) : 0;
}

int ShowChild(DBHandle list, const Row&, ui_krn_args* args) {
    const auto child = DBHandle(uintptr_t(args->next_word()));
    if (_ui_krn_is_managed(list) != 1) {
        return 0;
    }
    const int slots = Count(list, k_ListChildren);
    for (int i = 0; i < slots && i < Count(list, k_ListChildItems); ++i) {
        if (DBHandle(uint32_t(Ints(list, k_ListChildren)[i])) == child) {
            _ui_list_scroll_into_view(list, Ints(list, k_ListChildItems)[i]);
            break;
        }
    }
    return 0;
}

int ReplayAction(DBHandle list, const Row& row, ui_krn_args* args) {
    va_list scan;
    ui_krn_args peek = args->fork(&scan);
    const int action = peek.next_int();
    const int count = peek.next_int();
    const auto* names = static_cast<const char* const*>(peek.next_pointer());
    va_end(scan);
    if (action == UI_SELECT_ACTION || action == UI_ACTIVATE_ACTION) {
        if (_ui_list_check_selected_names(list, count, names) != 0) {
            return -1;
        }
        _ui_list_replay_selection(list, action, count, names);
        _ui_help_bubble_event(uint32_t(list), 1);
        return 0;
    }
    return super_do_operation != nullptr ? super_do_operation(list, row.id, args) : 0;
}

const Row kRows[] = {
    {2331, "List InsertItem", InsertItem, 0},
    {2332, "List InsertItemByIndex", InsertItem, 1},
    {2204, "List InsertItems", InsertItemsOp, 0},
    {2300, "List InsertItemsByIndex", InsertItemsOp, 1},
    {2341, "List DeleteItem", DeleteItem, 0},
    {2342, "List DeleteItemByIndex", DeleteItem, 1},
    {2205, "List DeleteItems", DeleteItemsOp, 0},
    {2304, "List DeleteItemsByIndex", DeleteItemsOp, 1},
    {2286, "List MoveItems", MoveItemsOp, 0},
    {2301, "List MoveItemsByIndex", MoveItemsOp, 1},
    {2201, "List ItemModify", ItemByName, 0},
    {2202, "List ItemInquire", ItemByName, 1},
    {2203, "List ItemRetrieve", ItemByName, 2},
    {2279, "List ItemIndexModify", ItemByIndex, 0},
    {2280, "List ItemIndexInquire", ItemByIndex, 1},
    {2281, "List ItemIndexRetrieve", ItemByIndex, 2},
    {2337, "List InsertGroup", InsertGroup, 0},
    {2272, "List InsertGroups", InsertGroupsOp, 0},
    {2347, "List DeleteGroup", DeleteGroup, 0},
    {2273, "List DeleteGroups", DeleteGroupsOp, 0},
    {2269, "List GroupModify", GroupByName, 0},
    {2270, "List GroupInquire", GroupByName, 1},
    {2271, "List GroupRetrieve", GroupByName, 2},
    {2282, "List GroupIndexModify", GroupByIndex, 0},
    {2283, "List GroupIndexInquire", GroupByIndex, 1},
    {2284, "List GroupIndexRetrieve", GroupByIndex, 2},
    {2234, "List ColumnIndexModify", ColumnOp, 0},
    {2235, "List ColumnIndexInquire", ColumnOp, 1},
    {2236, "List ColumnIndexRetrieve", ColumnOp, 1},
    {2237, "List CellIndexModify", CellOp, 0},
    {2238, "List CellIndexInquire", CellOp, 1},
    {2239, "List CellIndexRetrieve", CellOp, 1},
    {2053, "List AddComponent", AddComponent, 0},
    {2087, "List CopyComponent", CopyComponent, 0},
    {2085, "List DeleteComponent", DeleteComponent, 0},
    {2121, "List SetFont", SetFont, 0},
    {2101, "List GetItemFromPosition", ItemFromPosition, 0},
    {2074, "List GetStringSize", StringSize, 0},
    {2173, "List InsertKey", InsertKey, 0},
    {2320, "List GetAnchorCellIndex", CellIndex, a::k_SelAnchorPos},
    {2322, "List GetFocusCellIndex", CellIndex, a::k_FocusItem},
    {2324, "List GetLastEnteredCellIndex", CellIndex, a::k_LastEnteredItemId},
    {2326, "List GetDragCellIndex", CellIndex, a::k_DragItemIndex},
    {2182, "List ReplayAction", ReplayAction, 0},
    {2001, "UI_change_item_label_Op", Obsolete, 0},
    {2145, "UI_set_item_state_Op", Obsolete, 0},
    {2146, "UI_get_item_state_Op", Obsolete, 0},
    {2148, "UI_get_item_rect_Op", Obsolete, 0},
    {2112, "List", FinishPress, 0},
    {2122, "List", DropPosition, 0},
    {2123, "List", DropPosition, 0},
    {2124, "List", Accepted, 0},
    {2137, "List", TakeFocusOnAction, 0},
    {2183, "List", ShowChild, 0},
    {2312, "List", SelectCloses, 0},
};

} // namespace

int list_do_operation(DBHandle list, int operation, ui_krn_args* args) {
    const auto row = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.id == operation; });
    if (row == std::end(kRows)) {
        return super_do_operation != nullptr ? super_do_operation(list, operation, args) : -1;
    }
    return row->handler(list, *row, args);
}

} // namespace list
