// The List's operations: one row per operation id with its name in messages and the routine that
// reads its arguments, checks them and carries it out; ids without a row go to the inherited routine.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/native/text/layout.h"
#include "platform/win/user.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>

namespace list {

namespace a = uiattr;

namespace {

// Declared ahead because the Handler type takes a Row while a Row itself holds a Handler.
struct Row;
using Handler = int (*)(DBHandle list, const Row& row, ui_krn_args* args);

// One operation: its id, the words of its messages, and the routine.
struct Row {
    // Matched by list_do_operation. Routines that serve several ids, such as Obsolete and
    // DropPosition, branch on it, and the two that may decline an action pass it on to the
    // inherited routine.
    int32_t id;
    // Printed as the prefix of messages. In the Obsolete rows it is the old operation's name
    // instead, set into "List %s is obsolete". The rows that say just "List" have routines that do
    // not print it.
    const char* words; // "List InsertItems" and the like
    Handler handler;
    // Two schemes share this field. Insert, delete and move rows use 0 for names and 1 for
    // indexes; item, group, column and cell rows use 0 to modify, 1 to inquire and 2 to retrieve.
    // CellAddComponent has its own: 0 creates, 1 copies.
    int32_t kind;      // a routine's variant: by name 0, by index 1; retrieve 1 for inquiries
};

const char* Path(DBHandle list) {
    return _ui_msg_component_path(list);
}

// Each read moves the argument list on, so calls must stand in separate statements in the order
// the caller passed the values; two reads within one call's arguments would have no fixed order.
const char* Word(ui_krn_args* args) {
    return static_cast<const char*>(args->next_pointer());
}

// 1 to go on with the names or indexes, 0 for a count of 0 (nothing to do), -1 after the message.
int Counted(const Row& row, int count, const void* values, const char* what) {
    // Zero is tested before the array, so a count of 0 with a null array is a silent success,
    // while a count of 3 with a null array is reported and fails.
    if (count == 0) {
        return 0;
    }
    if (count < 0 || values == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No %s specified", row.words, what);
        return -1;
    }
    return 1;
}

// Reads the place (a relative name for kind 0, an index for kind 1), then the item's name. What
// follows is left unread in args, which InsertItems receives positioned just behind the name.
int InsertItem(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* relative = row.kind == 0 ? Word(args) : nullptr;
    // The place that was not given is passed as null or -1, so InsertItems gets only one of the
    // two from the caller. Reading both would take the item's name for an index.
    const int index = row.kind == 1 ? args->next_int() : -1;
    const char* name = Word(args);
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No item specified", row.words);
        return -1;
    }
    return InsertItems(list, relative, index, 1, &name, args);
}

// As InsertItem, but with a count and an array of names after the place. The remaining arguments
// again go on to InsertItems unread.
int InsertItemsOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* relative = row.kind == 0 ? Word(args) : nullptr;
    const int index = row.kind == 1 ? args->next_int() : -1;
    const int count = args->next_int();
    const auto* names = static_cast<const char* const*>(args->next_pointer());
    // Counted's 0 or -1 is already the operation's result: an empty insertion succeeds without
    // reaching InsertItems.
    if (const int go = Counted(row, count, names, "items"); go != 1) {
        return go;
    }
    return InsertItems(list, relative, index, count, names, args);
}

// The single name or index goes to the shared deletion as an array of one, by the address of a
// local, with the other array null to tell which way the items are given.
int DeleteItem(DBHandle list, const Row& row, ui_krn_args* args) {
    if (row.kind == 0) {
        const char* name = Word(args);
        return _ui_list_delete_items(list, 1, &name, nullptr);
    }
    const int32_t index = args->next_int();
    return _ui_list_delete_items(list, 1, nullptr, &index);
}

// The second argument is an untyped array: names for kind 0, 32-bit indexes for kind 1. Only the
// row tells which, so a row with the wrong kind would have pointers read as indexes.
int DeleteItemsOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const int count = args->next_int();
    const void* values = args->next_pointer();
    if (const int go = Counted(row, count, values, "items"); go != 1) {
        return go;
    }
    return row.kind == 0 ? _ui_list_delete_items(list, count, static_cast<const char* const*>(values), nullptr)
                         : _ui_list_delete_items(list, count, nullptr, static_cast<const int32_t*>(values));
}

// The kind governs both the destination and the items: a relative name goes with an array of
// names, a destination index with an array of indexes. The two cannot be mixed in one call.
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
    // The name is checked before the lookup so that a missing name and an unknown one get
    // different messages.
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: %s name is NULL for %s", row.words,
                      names_attribute == a::kNames ? "Item" : "Group", Path(list));
        return -1;
    }
    // A failed lookup returns its negative value after the message, so callers test for below 0.
    // The kind text carries its own article, as in "does not contain a group named".
    const int index = list_name_to_index(list, names_attribute, name);
    if (index < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "List: %s does not contain %s named %s", Path(list), kind, name);
    }
    return index;
}

// What the named and indexed item and group operations differ in.
struct Entries {
    // Also decides whether NamedItem's message for a missing name says "Item" or "Group".
    int names_attribute;
    const char* kind;
    int (*count)(DBHandle);
    int (*modify)(DBHandle, int, ui_krn_args*);
    // The last argument is true for a retrieval and false for a plain inquiry; ByName and ByIndex
    // derive it from kind 2.
    int (*inquire)(DBHandle, int, ui_krn_args*, bool);
};
// These two tables let ByName and ByIndex serve both items and groups; the four small routines
// below only bind a table to the Handler signature.
const Entries kItems{a::kNames, "an item", ItemCount, list_item_vmodify, list_item_vinquire};
const Entries kGroups{a::kGroupNames, "a group", GroupCount, GroupModify, GroupInquire};

// Takes the name off the arguments first, so the modify or inquire routine finds its attribute
// list next. Operation 2203, for example, has kind 2 and ends in list_item_vinquire with true.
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
        // With 5 groups, index 5 fails here without a message, while index -1 passes the test and
        // reaches GroupModify.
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

// Groups are placed by relative name only, so the kind is not consulted. The relative name is
// passed on as it came, null included; only the new group's own name is required here.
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

// Unlike DeleteGroup, this does not look the names up first; after the count and array check they
// go straight to the deletion routine.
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
    // A managed List answers from its stored stops. An unmanaged one has its labels split and its
    // stops worked out on each call, so a mere range check through here also prepares the columns
    // for the routine that follows.
    if (_ui_krn_is_managed(list) != 1) {
        SplitColumnLabels(list);
        ColumnStops(list, true);
    }
    return Count(list, k_ListColumnStops);
}

// A retrieval hands the values it returned to the kernel, which frees them later.
int HandOver(ui_krn_args* args, int (*inquire)(DBHandle, int, int, ui_krn_args*), DBHandle list, int item,
             int column, bool retrieve) {
    // Holds a flat list of attribute id and destination pointer pairs, closed by a 0, the form in
    // which it is passed to the kernel.
    std::vector<intptr_t> returned;
    if (retrieve) {
        va_list scan;
        // The pairs are gathered from a forked copy because the inquiry consumes args itself;
        // scanning args directly would leave it nothing to read.
        ui_krn_args peek = args->fork(&scan);
        // Arguments (kLabel, &text, 0) give {kLabel, &text, 0}. The loop stops at the 0 id, so the
        // closing 0 is added separately afterwards.
        for (int id = peek.next_int(); id != 0; id = peek.next_int()) {
            returned.push_back(id);
            returned.push_back(intptr_t(peek.next_pointer()));
        }
        va_end(scan);
        returned.push_back(0);
    }
    const int result = inquire(list, item, column, args);
    // Only a successful retrieval is handed over. After a failure the destinations may not have
    // been filled, and the kernel must not be given them to free.
    if (result == 0 && retrieve) {
        _ui_krn_scan_arg_list(returned.data());
    }
    return result;
}

// Drops the item so that columns fit the item-and-column signature HandOver calls; ColumnOp passes
// -1 in its place.
int ColumnInquire(DBHandle list, int, int column, ui_krn_args* args) {
    return list_column_vinquire(list, column, args);
}

int ColumnOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const int column = args->next_int();
    // A negative column is refused before Columns is called. For others that call comes before the
    // modification or inquiry, so an unmanaged List has its stops by then.
    if (column < 0 || column >= Columns(list)) {
        return -1;
    }
    return row.kind == 0 ? list_column_vmodify(list, column, args)
                         : HandOver(args, ColumnInquire, list, -1, column, row.kind == 2);
}

// The column is tested first, which also makes Columns compute the stops of an unmanaged List
// before a cell is touched. Both ends are half-open: with 3 columns, 2 is the last one accepted.
bool CellInRange(DBHandle list, int item, int column) {
    return column >= 0 && column < Columns(list) && item >= 0 && item < ItemCount(list);
}

int CellOp(DBHandle list, const Row& row, ui_krn_args* args) {
    const int item = args->next_int();
    const int column = args->next_int();
    if (!CellInRange(list, item, column)) {
        return -1;
    }
    return row.kind == 0 ? list_cell_vmodify(list, item, column, args)
                         : HandOver(args, list_cell_vinquire, list, item, column, row.kind == 2);
}

// Bits of the class id outside UI_CLASS_ID_MASK are dropped before the kernel is asked, so they do
// not influence the answer.
bool AcceptsClass(int class_id) {
    return _ui_krn_class_accepts_child(UI_CLASS_LIST, class_id & UI_CLASS_ID_MASK) == 1;
}

// Returns the child's handle rather than a status because it has two callers: AddComponent, which
// only needs success or failure, and CellAddComponent, which goes on to put the child in a cell.
DBHandle AddComponentWith(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* name = Word(args);
    const auto class_arg = uintptr_t(args->next_word());
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", row.words);
        return DB_NULL_HANDLE;
    }
    // The search covers the List's whole device, not just its own children, so a name used by a
    // component elsewhere on that device is refused too.
    if (_ui_krn_find_instance(_ui_krn_get_device_value(list), name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: A component called '%s' already exists", row.words, name);
        return DB_NULL_HANDLE;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component class is NULL", row.words);
        return DB_NULL_HANDLE;
    }
    const DBHandle child = _ui_krn_create_component(list, name, class_arg, 0);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "list_do_operation",
                      _ui_krn_class_name(class_arg), Path(list), name);
        return DB_NULL_HANDLE;
    }
    // The child follows the state of its parent: under a managed List it is managed at once, under
    // an unmanaged one it is left as created.
    if (_ui_krn_is_managed(list) == 1) {
        _ui_krn_manage_sub_tree(child);
    }
    return child;
}

// Reads the source device, the source component and then the new name, all before the first check.
// Like AddComponentWith it returns the handle, for use by both the plain and the cell operation.
DBHandle CopyComponentWith(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* device_name = Word(args);
    const char* source_name = Word(args);
    const char* name = Word(args);
    if (device_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source device name is NULL", row.words);
        return DB_NULL_HANDLE;
    }
    if (source_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source component name is NULL", row.words);
        return DB_NULL_HANDLE;
    }
    // The source is found by device name, so it may live on another device than the List. An
    // unknown device skips the component search and ends in the same message as an unknown
    // component.
    const DBHandle device = _ui_krn_global_device_hash_find(device_name);
    const DBHandle source =
        device == DB_NULL_HANDLE ? DB_NULL_HANDLE : _ui_krn_find_instance(device, source_name);
    if (source == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", row.words,
                      source_name, device_name);
        return DB_NULL_HANDLE;
    }
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", row.words);
        return DB_NULL_HANDLE;
    }
    // Uniqueness is tested on the List's device, where the copy will live, and not on the source's
    // device.
    if (_ui_krn_find_instance(_ui_krn_get_device_value(list), name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: A component called \"%s\" already exists", row.words, name);
        return DB_NULL_HANDLE;
    }
    const int class_id = _ui_krn_get_class_id(source);
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid source component class", row.words);
        return DB_NULL_HANDLE;
    }
    // The source may be of a class that a List cannot hold, so this is settled before anything is
    // copied.
    if (!AcceptsClass(class_id)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: %s is not a valid component class", row.words,
                      _ui_krn_get_type_name(source));
        return DB_NULL_HANDLE;
    }
    const DBHandle copy = _ui_krn_copy_instance(list, name, source);
    if (copy == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "list_do_operation",
                      _ui_krn_get_type_name(source), Path(list), name);
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_is_managed(list) == 1) {
        _ui_krn_manage_sub_tree(copy);
    }
    return copy;
}

int AddComponent(DBHandle list, const Row& row, ui_krn_args* args) {
    return AddComponentWith(list, row, args) != DB_NULL_HANDLE ? 0 : -1;
}

int CopyComponent(DBHandle list, const Row& row, ui_krn_args* args) {
    return CopyComponentWith(list, row, args) != DB_NULL_HANDLE ? 0 : -1;
}

// These ids must agree with the rows of kRows: the cell routines below call back through the
// kernel with them to reach CellOp and DeleteComponent.
constexpr int kCellIndexModifyOp = 2237;
constexpr int kCellIndexInquireOp = 2238;
constexpr int kDeleteComponentOp = 2085;

// A new or copied component goes into the cell.
int CellAddComponent(DBHandle list, const Row& row, ui_krn_args* args) {
    const int item = args->next_int();
    const int column = args->next_int();
    // The cell is checked before the component is made, so a bad item or column leaves no
    // component behind.
    if (!CellInRange(list, item, column)) {
        return -1;
    }
    // With item and column already read, the remaining arguments are laid out as for the plain add
    // or copy operation, which lets the same helpers read on from here.
    const DBHandle child = row.kind == 1 ? CopyComponentWith(list, row, args) : AddComponentWith(list, row, args);
    if (child == DB_NULL_HANDLE) {
        return -1;
    }
    // The cell refers to the component by its name, not by its handle. The last 0 ends the
    // attribute list.
    return _ui_krn_do_operation_v(list, kCellIndexModifyOp, item, column, a::kComponent,
                                  _ui_krn_component_name(child), 0);
}

int CellDeleteComponent(DBHandle list, const Row&, ui_krn_args* args) {
    const int item = args->next_int();
    const int column = args->next_int();
    if (!CellInRange(list, item, column)) {
        return -1;
    }
    char* name = nullptr;
    if (_ui_krn_do_operation_v(list, kCellIndexInquireOp, item, column, a::kComponent, &name, 0) != 0) {
        return -1;
    }
    // The name is copied because the inquired string is freed on the next line, before the
    // deletion needs it.
    const std::string held = name != nullptr ? name : "";
    _ui_attr_free(a::kComponent, &name, 0);
    // A cell without a component fails. Otherwise the deletion runs as a normal operation and
    // reaches DeleteComponent, which also takes the component out of this cell.
    return held.empty() ? -1 : _ui_krn_do_operation_v(list, kDeleteComponentOp, held.c_str());
}

int DeleteComponent(DBHandle list, const Row& row, ui_krn_args* args) {
    const char* name = Word(args);
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Component name is NULL", row.words);
        return -1;
    }
    const DBHandle child = _ui_krn_find_instance(_ui_krn_get_device_value(list), name);
    // The lookup spans the whole device, so the parent is compared as well; a component of that
    // name belonging to another container is reported as not found and left alone.
    if (child == DB_NULL_HANDLE || db_parent_key(child) != list) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s>", row.words, name);
        return -1;
    }
    // Out of its cell first, so that no cell keeps the deleted component.
    _ui_list_remove_child(list, child);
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
    // The follow-up work is done only when the font routine answers 1. The operation itself
    // returns 0 either way.
    if (_ui_comp_update_font(list, name, style, size) == 1) {
        // The stored cell height goes to 0 before the post-modify step runs, so that a height
        // belonging to the previous font is not still there when the font change is processed.
        _ui_attr_modify(list, k_ListCellHeight, 0, 0);
        list_post_modify(list, a::kFontClass);
    }
    return 0;
}

// Like the cell ids above, these must match kRows. Going through the kernel with them lets the
// position and text routines reuse the item, group and column inquiries.
constexpr int kItemModifyOp = 2201;
constexpr int kItemInquireOp = 2202;
constexpr int kItemIndexInquireOp = 2280;
constexpr int kGroupIndexInquireOp = 2283;
constexpr int kColumnIndexInquireOp = 2235;

int ItemFromPosition(DBHandle list, const Row&, ui_krn_args* args) {
    const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
    auto** out = static_cast<char**>(args->next_pointer());
    if (point == nullptr || out == nullptr) {
        return -1;
    }
    *out = nullptr;
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    // The header is ruled out before the hit test. The range is half-open: for a header at y 0
    // with height 20, y 19 is in it and y 20 is not. The result is success with a null name.
    if (point->y >= areas.header.y && point->y < areas.header.y + areas.header.height) {
        return 0;
    }
    const HitResult hit = _ui_list_hit_test(list, point->x, point->y, true);
    // A heading, or a point that hits no item, leaves the name null and still returns 0, so
    // callers must look at the name and not only at the status.
    if (hit.code >= 0 && !IsHeading(hit.code) && hit.code < ItemCount(list)) {
        _ui_krn_do_operation_v(list, kItemIndexInquireOp, hit.code, a::k_Name, out, 0);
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
    // A closing negative entry is not a tab position and is left out of the measurement. IntVector
    // returned a copy, so the List's own stops stay as they are.
    if (!stops.empty() && stops.back() < 0) {
        stops.pop_back();
    }
    uiTextFormat format{};
    format.token_start = char16_t(Int(list, a::k_TokenStart));
    format.token_end = char16_t(Int(list, a::k_TokenEnd));
    format.style = Int(list, a::k_StyleID);
    // The part list_links.cpp calls kItemPart, used here for both the format and the font, so the
    // text is measured as an item and not as a heading.
    format.style_part = 68;
    ui_text_size size{0, 0};
    _ui_richtext_tabbed_extent(text, &format, (Int(list, a::kRichText) == 1 ? UI_RICH_RTF : 0) | UI_RICH_OWN_FONT,
                               int(stops.size()),
                               stops.data(), 0, _ui_style_get_font(format.style, 68, FontOf(list)), &size);
    *width = _ui_unscale_by_dpi(size.width);
    *height = _ui_unscale_by_dpi(size.height);
    return 0;
}

int InsertKey(DBHandle list, const Row&, ui_krn_args* args) {
    _ui_list_key(list, uint32_t(args->next_int()));
    return 0;
}

// The anchor, focus, last entered and drag cells all answer the last entered position with the last
// pressed column.
int CellIndex(DBHandle list, const Row&, ui_krn_args* args) {
    auto* out_row = static_cast<int32_t*>(args->next_pointer());
    auto* out_column = static_cast<int32_t*>(args->next_pointer());
    if (out_row == nullptr || out_column == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "List %s: Index is NULL", Path(list));
        return -1;
    }
    *out_row = Int(list, a::k_LastEnteredItemId);
    *out_column = Int(list, k_ListLastColumn);
    return 0;
}

// Obsolete operations report and run their successor with the same item: (name, label) and (name,
// state) as modifications, (name, out state) and (name, out rectangle) as inquiries.
int Obsolete(DBHandle list, const Row& row, ui_krn_args* args) {
    // 2146 and 2148 ask for a value; the other two ids routed here, 2001 and 2145, set one.
    const bool inquire = row.id == 2146 || row.id == 2148;
    _ui_msg_error(UI_MSG_APPLICATION, "List %s is obsolete - use %s", row.words,
                  inquire ? "UI_item_inquire_Op" : "UI_item_modify_Op");
    const char* name = Word(args);
    const int attribute = row.id == 2001 ? a::kLabel : row.id == 2148 ? a::k_Rectangle : a::kSet;
    // Only 2145 passes its value as an int; the others pass a label or an output pointer. So 2145
    // with (name, 1) becomes an item modification of (name, kSet, 1, 0).
    const intptr_t value = row.id == 2145 ? intptr_t(args->next_int()) : intptr_t(args->next_pointer());
    return _ui_krn_do_operation_v(list, inquire ? kItemInquireOp : kItemModifyOp, name, attribute, value, 0);
}

int FinishPress(DBHandle list, const Row&, ui_krn_args*) {
    return _ui_list_event(list, 61, 0, 0, 0, 0);
}

int DropPosition(DBHandle list, const Row& row, ui_krn_args* args) {
    // Only 2122 looks for the drag menu; 2123 shares the rest.
    if (row.id == 2122) {
        _ui_dnd_find_drag_menu(list);
    }
    const int x = args->next_int();
    const int y = args->next_int();
    auto* flag = static_cast<int32_t*>(args->next_pointer());
    const HitResult hit = _ui_list_hit_test(list, x, y, false);
    // The hit code is stored in both attributes whatever it is, so a point that hits no item
    // replaces the previous drop item instead of leaving it in place.
    SetInt(list, a::k_LastEnteredItemId, hit.code);
    SetInt(list, a::k_DropItemIndex, hit.code);
    if (flag != nullptr) {
        *flag = 1;
    }
    return 0;
}

// Answers success without reading the arguments; having a row keeps the operation from reaching
// the inherited routine.
int Accepted(DBHandle, const Row&, ui_krn_args*) {
    return 0;
}

int TakeFocusOnAction(DBHandle list, const Row& row, ui_krn_args* args) {
    va_list scan;
    // The action is read from a fork so that args is still at its start if the inherited routine
    // has to take the call. SelectCloses and ReplayAction do the same.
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
    // Only for SELECT is the answer the List's k_Closing value; other actions are left to the
    // inherited routine.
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
    // The two arrays run in parallel: the entry at i in k_ListChildItems is the item holding child
    // i. Both lengths bound the loop, since the second may be shorter.
    for (int i = 0; i < slots && i < Count(list, k_ListChildItems); ++i) {
        if (DBHandle(uint32_t(Ints(list, k_ListChildren)[i])) == child) {
            _ui_list_scroll_into_view(list, Ints(list, k_ListChildItems)[i], true, true);
            break;
        }
    }
    return 0;
}

// A List serving as a menu's drop-down tracks the pointer as a menu does. A point on the vertical bar
// (when asked to forward) is the bar's to track.
int MenuTrack(DBHandle list, const Row& row, ui_krn_args* args) {
    const int tracking = args->next_int();
    auto* sensitive = static_cast<int32_t*>(args->next_pointer());
    const int x = args->next_int();
    const int y = args->next_int();
    const int forward = args->next_int();
    const DBHandle bar = _ui_krn_get_sub_component(list, 1);
    if (forward != 0 && bar != DB_NULL_HANDLE && Int(bar, a::kVisible) != 0 && Int(bar, a::k_X) <= x) {
        // The point is made relative to the bar before it is forwarded: with the bar at x 180, a
        // pointer at 185 arrives as 5. The bar gets the same operation id.
        return _ui_krn_do_operation_v(bar, row.id, tracking, sensitive, x - Int(bar, a::k_X), y - Int(bar, a::k_Y),
                                      forward);
    }
    int result = 0;
    int32_t code = -1;
    if (tracking != 0) {
        code = _ui_list_hit_test(list, x, y, true).code;
        if (code == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting button at ypos for List: %s", "list_do_operation",
                          Path(list));
            // Tracking goes on to the sensitivity answer after this failure; with the code at -1
            // that answer is 0. The stored selection is left unchanged.
            result = -1;
        } else if (Int(list, a::k_MenuSelection) != code || Int(list, a::k_LastEnteredItemId) != code) {
            // Reached only when the position differs from what is stored, so motion within one
            // item sends no repeated events. Both attributes are set first, so the event finds the
            // new position.
            SetInt(list, a::k_MenuSelection, code);
            SetInt(list, a::k_LastEnteredItemId, code);
            _ui_list_event(list, 12, 0, 0, x, y);
        }
    } else {
        // When tracking ends, both are cleared, and the code stays -1, so the sensitivity reported
        // below is 0.
        SetInt(list, a::k_MenuSelection, -1);
        SetInt(list, a::k_LastEnteredItemId, -1);
    }
    if (sensitive != nullptr) {
        *sensitive = Int(list, a::kSensitive) != 0 ? 1 : 0;
        // An insensitive List answers 0 outright. Otherwise the position itself must be a
        // selectable item, which a heading is not.
        if (*sensitive != 0) {
            *sensitive = code >= 0 && !IsHeading(code) && list_item_selectable(list, code) ? 1 : 0;
        }
    }
    return result;
}

// The tracked item is chosen as by the pointer: a left press and release at its middle.
int MenuPress(DBHandle list, const Row&, ui_krn_args*) {
    const int32_t code = Int(list, a::k_MenuSelection);
    // The selection is cleared before the checks, so it is gone even if there turns out to be
    // nothing to press.
    SetInt(list, a::k_MenuSelection, -1);
    ui_krn_rect rect{};
    if (code < 0 || _ui_list_position_rect(list, code, true, true, &rect) != 0) {
        return 0;
    }
    // Press and release carry the same time and the same point. For a rectangle at x 10 with width
    // 100, that point is x 60.
    const auto now = uint32_t(plat::win::GetTickCount());
    const int x = rect.x + rect.width / 2;
    const int y = rect.y + rect.height / 2;
    _ui_list_event(list, 1, now, 0, x, y);
    _ui_list_event(list, 2, now, 0, x, y);
    return 0;
}

// May a right press pop up a menu that is not the List's own: not while a heading menu is open; over
// a heading only when the List takes input and the heading has a menu of the application's.
int PopupAllowed(DBHandle list, const Row&, ui_krn_args* args) {
    auto* out = static_cast<int32_t*>(args->next_pointer());
    const int32_t entered = Int(list, a::k_LastEnteredItemId);
    int32_t allowed = 1;
    if (Int(list, k_ListGroupMenuShown) != 0) {
        allowed = 0;
    } else if (IsHeading(entered)) {
        allowed = _ui_comp_can_get_input(list) == 1 && ApplicationMenu(list, GroupOf(entered)) != DB_NULL_HANDLE ? 1 : 0;
    }
    if (out != nullptr) {
        *out = allowed;
    }
    return 0;
}

// The context-menu request: over a heading its menu pops up (which fires RBUTTON_ARM through this
// request again, the menu now open); otherwise RBUTTON_ARM fires.
int PopupRequest(DBHandle list, const Row&, ui_krn_args*) {
    const int32_t entered = Int(list, a::k_LastEnteredItemId);
    if (Int(list, k_ListGroupMenuShown) == 0 && IsHeading(entered)) {
        const DBHandle menu = _ui_list_group_menu(list, GroupOf(entered));
        // A heading without a menu falls through to the action, as does a request made while a
        // heading menu is already open.
        if (menu != DB_NULL_HANDLE) {
            return _ui_krn_popup_menu_over(list, menu) == 0 ? 0 : -1;
        }
    }
    FireAction(list, UI_RBUTTON_ARM_ACTION);
    return 0;
}

// The rectangle, label and help text of what lies under the point: a header column, a heading or an
// item. A header column has no help text of its own.
int DisplayText(DBHandle list, const Row&, ui_krn_args* args) {
    const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
    auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
    auto** label = static_cast<char16_t**>(args->next_pointer());
    auto** help = static_cast<char16_t**>(args->next_pointer());
    // These stay empty if nothing lies under the point, and the caller then gets a zero rectangle
    // and null texts with a result of 0.
    ui_krn_rect found{0, 0, 0, 0};
    char16_t* text = nullptr;
    char16_t* help_text = nullptr;
    if (point == nullptr) {
        return -1;
    }
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    // The header is tested first, and a point in it never reaches the hit test, even where no
    // column lies under it.
    if (point->y >= areas.header.y && point->y < areas.header.y + areas.header.height) {
        const int column = _ui_list_header_column_at(list, point->x).column;
        if (column >= 0) {
            _ui_krn_do_operation_v(list, kColumnIndexInquireOp, column, a::k_Rectangle, &found, a::kLabel, &text, 0);
        }
    } else if (const int32_t code = _ui_list_hit_test(list, point->x, point->y, true).code; IsHeading(code)) {
        _ui_krn_do_operation_v(list, kGroupIndexInquireOp, GroupOf(code), a::k_Rectangle, &found, a::kLabel, &text,
                               a::kHelpText, &help_text, 0);
    } else if (code >= 0) {
        _ui_krn_do_operation_v(list, kItemIndexInquireOp, code, a::k_Rectangle, &found, a::kLabel, &text, 0);
        // An item without a help text of its own has the default one.
        if (code < Count(list, a::kItemHelpText) && Wides(list, a::kItemHelpText)[code] != nullptr &&
            Wides(list, a::kItemHelpText)[code][0] != 0) {
            _ui_krn_do_operation_v(list, kItemIndexInquireOp, code, a::kHelpText, &help_text, 0);
        } else {
            const auto* fallback = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kDefaultHelpText));
            // The default text belongs to the List, so it is duplicated; the caller, or the
            // freemem at the end, can then treat it like a text obtained from the inquiry.
            help_text = fallback != nullptr ? ct_wcsdup(fallback) : nullptr;
        }
    }
    if (rect != nullptr) {
        *rect = found;
    }
    if (label != nullptr) {
        *label = text;
    } else {
        // A text the caller gave no place for is freed here, since nobody else would hold it. The
        // help text is treated likewise.
        freemem(text);
    }
    if (help != nullptr) {
        *help = help_text;
    } else {
        freemem(help_text);
    }
    return 0;
}

// A replayed position comes from a recording, so it is checked against the items the List has now
// before it is scrolled to.
bool ValidItem(DBHandle list, int32_t position) {
    return position >= 0 && !IsHeading(position) && position < ItemCount(list);
}

void ShowHelpOf(DBHandle list, int32_t position) {
    // The bubble is told only when the update returns nonzero.
    if (_ui_list_update_help_text(list, position) != 0) {
        _ui_help_bubble_event(uint32_t(list), 7);
    }
}

// kRows has no row for this id, so a List passes it to the inherited routine.
constexpr int kMoveCursorOp = 2185;

// Trail playback shows a recorded action on the List, which first comes into view. The recorded values
// by action: SELECT and ACTIVATE (count, names); UPDATE (item name, check state); RBUTTON_ARM,
// TRIGGER_HIGHLIGHT, DRAG, DROP, DRAG_OVER and DRAG_ENTER (position); COLUMN_SELECT (count, columns).
int ReplayAction(DBHandle list, const Row& row, ui_krn_args* args) {
    va_list scan;
    ui_krn_args peek = args->fork(&scan);
    const int action = peek.next_int();
    // Both values are read as full words because their meaning depends on the action: a count, a
    // position, or a pointer to a name or an array.
    const intptr_t first = peek.next_word();
    const intptr_t second = peek.next_word();
    va_end(scan);
    // This first switch only separates the actions handled here, for which the List is brought
    // into view, from the rest, which go to the inherited routine with args unread.
    switch (action) {
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
    case UI_UPDATE_ACTION:
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
    case UI_DRAG_ACTION:
    case UI_DROP_ACTION:
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_ENTER_ACTION:
    case UI_COLUMN_SELECT_ACTION:
        _ui_krn_show_in_ancestors(list);
        break;
    default:
        return super_do_operation != nullptr ? super_do_operation(list, row.id, args) : 0;
    }
    const auto position = int32_t(first);
    switch (action) {
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION: {
        const auto count = int(first);
        const auto* names = reinterpret_cast<const char* const*>(second);
        // The recorded names are checked before the selection is replayed, so a name that fails
        // the check ends the playback step with the selection untouched.
        if (_ui_list_check_selected_names(list, count, names) != 0) {
            return -1;
        }
        _ui_list_replay_selection(list, action, count, names);
        _ui_help_bubble_event(uint32_t(list), 1);
        return 0;
    }
    case UI_UPDATE_ACTION: {
        // UPDATE applies to check lists only; in other List types the item becomes -1 and the
        // replay fails, just as for an unknown name.
        const int item = (Int(list, a::kListType) & kCheckList) != 0
                             ? list_name_to_index(list, a::kNames, reinterpret_cast<const char*>(first))
                             : -1;
        if (item < 0) {
            return -1;
        }
        _ui_list_scroll_into_view(list, item, true, true);
        _ui_list_set_focus_item(list, item, true);
        ShowHelpOf(list, item);
        _ui_list_set_check_state(list, item, int(second), true, true, true);
        return 0;
    }
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
    case UI_DRAG_ACTION:
        // The position is stored even if it is a heading or out of range; only the scrolling and
        // the help text need a real item.
        _ui_krn_class_modify(list, action == UI_DRAG_ACTION ? a::k_DragItemIndex : a::k_LastEnteredItemId,
                             intptr_t(position), 0);
        if (ValidItem(list, position)) {
            _ui_list_scroll_into_view(list, position, true, true);
            ShowHelpOf(list, position);
        }
        return 0;
    case UI_DROP_ACTION:
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_ENTER_ACTION:
        _ui_krn_class_modify(list, a::k_DropItemIndex, intptr_t(position), 0);
        if (ValidItem(list, position)) {
            _ui_list_scroll_into_view(list, position, true, true);
        } else if (action == UI_DROP_ACTION) {
            // A drop that is not on an item has nothing to scroll to, so the cursor is moved to
            // the position given by the drag-and-drop state instead.
            int32_t x = 0;
            int32_t y = 0;
            _ui_dnd_get_position(&x, &y);
            _ui_krn_do_operation_v(list, kMoveCursorOp, x, y, 1);
        }
        return 0;
    default: // COLUMN_SELECT
        // The first switch has already returned for unlisted actions, so only COLUMN_SELECT
        // arrives here. Its count and column array are passed together as the one attribute's
        // value.
        return _ui_krn_class_modify(list, a::k_SelectedColumns, int(first), second, 0) == 0 ? 0 : -1;
    }
}

// The order of rows has no effect, but each id must appear once, since the search stops at the
// first match. Several ids may share a routine, as the four cell index rows do.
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
    {2236, "List ColumnIndexRetrieve", ColumnOp, 2},
    {2237, "List CellIndexModify", CellOp, 0},
    {2238, "List CellIndexInquire", CellOp, 1},
    {2239, "List CellIndexRetrieve", CellOp, 2},
    {2053, "List AddComponent", AddComponent, 0},
    {2087, "List CopyComponent", CopyComponent, 0},
    {2085, "List DeleteComponent", DeleteComponent, 0},
    {2121, "List SetFont", SetFont, 0},
    {2101, "List GetItemFromPosition", ItemFromPosition, 0},
    {2074, "List GetStringSize", StringSize, 0},
    {2173, "List InsertKey", InsertKey, 0},
    {2320, "List GetAnchorCellIndex", CellIndex, 0},
    {2322, "List GetFocusCellIndex", CellIndex, 0},
    {2324, "List GetLastEnteredCellIndex", CellIndex, 0},
    {2326, "List GetDragCellIndex", CellIndex, 0},
    {2182, "List ReplayAction", ReplayAction, 0},
    {2317, "List AddComponent", CellAddComponent, 0},
    {2318, "List CopyComponent", CellAddComponent, 1},
    {2319, "List DeleteComponent", CellDeleteComponent, 0},
    {2001, "UI_change_item_label_Op", Obsolete, 0},
    {2145, "UI_set_item_state_Op", Obsolete, 0},
    {2146, "UI_get_item_state_Op", Obsolete, 0},
    {2148, "UI_get_item_rect_Op", Obsolete, 0},
    {2112, "List", FinishPress, 0},
    {2122, "List", DropPosition, 0},
    {2123, "List", DropPosition, 0},
    {2124, "List", Accepted, 0},
    {2014, "List", MenuTrack, 0},
    {2015, "List", MenuPress, 0},
    {2172, "List", PopupAllowed, 0},
    {2198, "List", PopupRequest, 0},
    {2309, "List", DisplayText, 0},
    {2137, "List", TakeFocusOnAction, 0},
    {2183, "List", ShowChild, 0},
    {2312, "List", SelectCloses, 0},
};

} // namespace

// The row is passed along with the call, which is how a shared routine learns the id, message
// words and variant it was called for.
int list_do_operation(DBHandle list, int operation, ui_krn_args* args) {
    const auto row = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.id == operation; });
    if (row == std::end(kRows)) {
        // An operation without a row fails with -1 if there is no inherited routine to take it.
        return super_do_operation != nullptr ? super_do_operation(list, operation, args) : -1;
    }
    return row->handler(list, *row, args);
}

} // namespace list
