// The Table's operations: one row per operation id with its name in messages and the routine that
// reads its arguments, turns names into indexes, checks counts and ranges and hands the work on; ids
// without a row go to the inherited routine.
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/help_bubble.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/table.h"
#include "ui/native/drag_drop.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>

namespace table {

namespace a = uiattr;

int (*super_do_operation)(DBHandle, int, ui_krn_args*) = nullptr;

namespace {

struct Row;
using Handler = int (*)(DBHandle table, const Row& row, ui_krn_args* args);

// One operation: its id, the words of its messages, the routine, and the routine's variant.
struct Row {
    int32_t id;
    const char* words; // "Table InsertRows" and the like
    Handler handler;
    int32_t kind;
};

enum Axis : int32_t { kRowsAxis = 0, kColumnsAxis = 1 };
// Variants: bit 0 by index, bit 1 the column axis, bits 2-3 modify 0, inquire 1, retrieve 2.
constexpr int32_t kByIndex = 1;
constexpr int32_t kColumnKind = 2;
constexpr int32_t kInquireKind = 4;
constexpr int32_t kRetrieveKind = 8;
// Cell position answers carry their attribute; this bit asks for indexes instead of names.
constexpr int32_t kIndexAnswer = 0x10000;

const char* Word(ui_krn_args* args) {
    return static_cast<const char*>(args->next_pointer());
}

int Super(DBHandle table, int operation, ui_krn_args* args) {
    return super_do_operation != nullptr ? super_do_operation(table, operation, args) : -1;
}

int AxisCount(DBHandle table, bool columns) {
    return columns ? Columns(table) : Rows(table);
}

// The index of a named row or column, -1 after the message.
int Named(DBHandle table, bool columns, const char* name) {
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table: %s name is NULL for %s", columns ? "Column" : "Row", Path(table));
        return -1;
    }
    const int index = columns ? ColumnIndex(table, name) : RowIndex(table, name);
    if (index < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table: %s does not contain a %s named %s", Path(table),
                      columns ? "column" : "row", name);
    }
    return index;
}

// An index in range, or -1 without a message.
int Indexed(DBHandle table, bool columns, int index) {
    return index >= 0 && index < AxisCount(table, columns) ? index : -1;
}

// The reference of an insertion or move: -1 before the first, clamped to the last.
int Reference(DBHandle table, bool columns, int index) {
    return index < 0 ? -1 : std::min(index, AxisCount(table, columns) - 1);
}

int ReferenceByName(DBHandle table, bool columns, const char* name) {
    const int index = name == nullptr ? -1 : (columns ? ColumnIndex(table, name) : RowIndex(table, name));
    return index;
}

// 1 to go on with the list, 0 for a count of 0, -1 after the message.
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

// A shape at or past the header bits is refused before any cell is made.
int ShapeCheck(DBHandle table, const Row& row, bool columns, int count) {
    const int64_t rows = Rows(table) + (columns ? 0 : int64_t(count));
    const int64_t cols = Columns(table) + (columns ? int64_t(count) : 0);
    if (!ShapeAllowed(rows, cols)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: %lld rows of %lld columns are too many cells for %s", row.words,
                      static_cast<long long>(rows), static_cast<long long>(cols), Path(table));
        return -1;
    }
    return 0;
}

int InsertOne(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const int reference = (row.kind & kByIndex) != 0 ? Reference(table, columns, args->next_int())
                                                     : ReferenceByName(table, columns, Word(args));
    const char* name = Word(args);
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No %s specified", row.words, columns ? "column" : "row");
        return -1;
    }
    if (ShapeCheck(table, row, columns, 1) != 0) {
        return -1;
    }
    return columns ? InsertColumns(table, reference, 1, &name, args) : InsertRows(table, reference, 1, &name, args);
}

int InsertMany(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const int reference = (row.kind & kByIndex) != 0 ? Reference(table, columns, args->next_int())
                                                     : ReferenceByName(table, columns, Word(args));
    const int count = args->next_int();
    const auto* names = static_cast<const char* const*>(args->next_pointer());
    if (const int go = Counted(row, count, names, columns ? "columns" : "rows"); go != 1) {
        return go;
    }
    if (ShapeCheck(table, row, columns, count) != 0) {
        return -1;
    }
    return columns ? InsertColumns(table, reference, count, names, args)
                   : InsertRows(table, reference, count, names, args);
}

int MoveMany(DBHandle table, const Row& row, ui_krn_args* args);

// Names or indexes into indexes, every bad name reported; indexes go on unchecked, for the worker
// reports each one out of range. -1 when a name fails.
int Resolve(DBHandle table, const Row& row, bool columns, bool by_index, int count, const void* values,
            std::vector<int32_t>* out) {
    const bool move = (row.handler == MoveMany);
    int status = 0;
    for (int i = 0; i < count; ++i) {
        if (by_index) {
            out->push_back(static_cast<const int32_t*>(values)[i]);
            continue;
        }
        const char* name = static_cast<const char* const*>(values)[i];
        int index = -1;
        if (!move) {
            index = Named(table, columns, name);
        } else if (name == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s [%d] is NULL, modifying Table: %s", row.words,
                          _ui_attr_name_text(table, columns ? a::kColumnNames : a::kRowNames), i, Path(table));
        } else if (index = columns ? ColumnIndex(table, name) : RowIndex(table, name); index < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s does not contain \"%s\", modifying Table: %s", row.words,
                          _ui_attr_name_text(table, columns ? a::kColumnNames : a::kRowNames), name, Path(table));
        }
        if (index < 0) {
            status = -1;
        }
        out->push_back(index);
    }
    return status;
}

int DeleteOne(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const bool by_index = (row.kind & kByIndex) != 0;
    const int index = by_index ? args->next_int() : Named(table, columns, Word(args));
    if (!by_index && index < 0) {
        return -1;
    }
    const int32_t one = index;
    return columns ? DeleteColumns(table, 1, &one) : DeleteRows(table, 1, &one);
}

int DeleteMany(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const int count = args->next_int();
    const void* values = args->next_pointer();
    if (const int go = Counted(row, count, values, columns ? "columns" : "rows"); go != 1) {
        return go;
    }
    std::vector<int32_t> indexes;
    if (Resolve(table, row, columns, (row.kind & kByIndex) != 0, count, values, &indexes) != 0) {
        return -1;
    }
    return columns ? DeleteColumns(table, count, indexes.data()) : DeleteRows(table, count, indexes.data());
}

int MoveMany(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const bool by_index = (row.kind & kByIndex) != 0;
    const int reference = by_index ? Reference(table, columns, args->next_int())
                                   : ReferenceByName(table, columns, Word(args));
    const int count = args->next_int();
    const void* values = args->next_pointer();
    if (const int go = Counted(row, count, values, columns ? "columns" : "rows"); go != 1) {
        return go;
    }
    std::vector<int32_t> indexes;
    if (Resolve(table, row, columns, by_index, count, values, &indexes) != 0) {
        return -1;
    }
    return columns ? MoveColumns(table, reference, count, indexes.data())
                   : MoveRows(table, reference, count, indexes.data());
}

int AxisItem(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const int index = (row.kind & kByIndex) != 0 ? Indexed(table, columns, args->next_int())
                                                 : Named(table, columns, Word(args));
    if (index < 0) {
        return -1;
    }
    const bool retrieve = (row.kind & kRetrieveKind) != 0;
    if ((row.kind & (kInquireKind | kRetrieveKind)) == 0) {
        return columns ? ColumnModify(table, index, args) : table_row_modify(table, index, args);
    }
    return columns ? ColumnInquire(table, index, args, retrieve) : table_row_inquire(table, index, args, retrieve);
}

// The row and column of a cell operation; false when either fails.
bool CellOf(DBHandle table, const Row& row, ui_krn_args* args, int* r, int* c) {
    if ((row.kind & kByIndex) != 0) {
        *r = Indexed(table, false, args->next_int());
        *c = Indexed(table, true, args->next_int());
    } else {
        *r = Named(table, false, Word(args));
        *c = *r < 0 ? (Word(args), -1) : Named(table, true, Word(args));
    }
    return *r >= 0 && *c >= 0;
}

int CellItem(DBHandle table, const Row& row, ui_krn_args* args) {
    int r = -1;
    int c = -1;
    if (!CellOf(table, row, args, &r, &c)) {
        return -1;
    }
    if ((row.kind & (kInquireKind | kRetrieveKind)) == 0) {
        return CellModify(table, r, c, args);
    }
    return CellInquire(table, r, c, args, (row.kind & kRetrieveKind) != 0);
}

// The operations on the component in a cell go to that component.
int CellComponent(DBHandle table, const Row& row, ui_krn_args* args) {
    int r = -1;
    int c = -1;
    if (!CellOf(table, row, args, &r, &c)) {
        return -1;
    }
    const TableCellRecord* cell = table_cell(table, r, c);
    if (cell == nullptr || cell->component == DB_NULL_HANDLE) {
        return -1;
    }
    const DBHandle child = cell->component;
    if ((row.kind & 16) != 0) {
        const int operation = args->next_int();
        return _ui_krn_do_operation_args(child, operation, args);
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(child);
    if (methods == nullptr) {
        return -1;
    }
    // The list of attributes (and values) ends with 0.
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        const int status = (row.kind & (kInquireKind | kRetrieveKind)) == 0
                               ? _ui_krn_attr_vmodify(child, id, args, methods->modify)
                               : _ui_krn_attr_inquire(child, id, args, methods->inquire,
                                                      (row.kind & kRetrieveKind) != 0 ? 1 : 0, 0);
        if (status != 0) {
            return -1;
        }
    }
    return 0;
}

int RowLabels(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const int index = Named(table, columns, Word(args));
    const auto* text = static_cast<const char16_t*>(args->next_pointer());
    if (index < 0) {
        return -1;
    }
    return columns ? table_set_column_cell_labels(table, index, 1, &text, true) : table_set_row_cell_labels(table, index, 1, &text, true);
}

int SelectCells(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool columns = (row.kind & kColumnKind) != 0;
    const int count = args->next_int();
    const void* values = args->next_pointer();
    const bool select = args->next_int() != 0;
    if (const int go = Counted(row, count, values, columns ? "columns" : "rows"); go != 1) {
        return go;
    }
    const int policy = Int(table, a::kSelectionPolicy);
    if (policy != kMultiple && policy != kExtended) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table needs to be either UI_MULTIPLE_SELECT or UI_EXTENDED_SELECT");
        return -1;
    }
    std::vector<int32_t> indexes;
    if (Resolve(table, row, columns, (row.kind & kByIndex) != 0, count, values, &indexes) != 0 ||
        std::any_of(indexes.begin(), indexes.end(), [&](int32_t i) { return Indexed(table, columns, i) < 0; })) {
        return -1;
    }
    return columns ? table_select_column_cells(table, count, indexes.data(), select)
                   : table_select_row_cells(table, count, indexes.data(), select);
}

// Cell positions: the anchor, focus, last entered, drag and drop cells.
int Answer(DBHandle table, const Row& row, ui_krn_args* args) {
    const bool by_index = (row.kind & kIndexAnswer) != 0;
    void* out_row = args->next_pointer();
    void* out_column = args->next_pointer();
    if (out_row == nullptr && out_column == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, by_index ? "Table %s: Index is NULL" : "Table %s: Name is NULL",
                      Path(table));
        return -1;
    }
    const int32_t v = Int(table, row.kind & ~kIndexAnswer);
    const int columns = Columns(table);
    int r = -1;
    int c = -1;
    if (v >= 0 && (v & kRowHeader) != 0) {
        r = v & kHeaderMask;
    } else if (v >= 0 && (v & kColumnHeader) != 0) {
        c = v & kHeaderMask;
    } else if (v >= 0 && columns > 0) {
        r = v / columns;
        c = v % columns;
    }
    if (r >= Rows(table)) {
        r = -1;
    }
    if (c >= columns) {
        c = -1;
    }
    if (by_index) {
        if (out_row != nullptr) {
            *static_cast<int32_t*>(out_row) = r;
        }
        if (out_column != nullptr) {
            *static_cast<int32_t*>(out_column) = c;
        }
        return 0;
    }
    if (out_row != nullptr) {
        *static_cast<char**>(out_row) = _ui_attr_copy_text(r >= 0 ? Texts(table, a::kRowNames)[r] : "");
    }
    if (out_column != nullptr) {
        *static_cast<char**>(out_column) = _ui_attr_copy_text(c >= 0 ? Texts(table, a::kColumnNames)[c] : "");
    }
    return 0;
}

// The value a row and column set: a header position when one of them is negative.
int PositionOf(DBHandle table, int r, int c, int32_t* value) {
    if (r < 0 && c < 0) {
        *value = -1;
        return 0;
    }
    if (r >= Rows(table) || c >= Columns(table)) {
        return -1;
    }
    *value = r < 0 ? (kColumnHeader | c) : (c < 0 ? (kRowHeader | r) : r * Columns(table) + c);
    return 0;
}

int SetPosition(DBHandle table, int32_t attribute, int r, int c) {
    int32_t value = -1;
    if (PositionOf(table, r, c, &value) != 0) {
        return -1;
    }
    switch (attribute) {
    case a::k_SelAnchorPos:
        // A header position is kept as it is, so that it reads back as the header.
        SetInt(table, a::k_SelAnchorPos, value < 1 && value > -2 ? std::max(0, value) : value);
        _ui_attr_modify(table, k_InitSelectedItems, 0, 0);
        return 0;
    case a::k_FocusItem:
        if (_ui_krn_is_managed(table) == 1 && value >= 0 && (value & (kRowHeader | kColumnHeader)) == 0) {
            const int policy = Int(table, a::kSelectionPolicy);
            if (policy == kBrowse || policy == kExtended) {
                table_select_cell(table, value, kShift, true);
                CellNamesFromItems(table);
            } else {
                SetFocusCell(table, value, true);
            }
        } else {
            SetInt(table, a::k_FocusItem, value);
        }
        return 0;
    default:
        SetInt(table, attribute, value);
        return 0;
    }
}

int SetByIndex(DBHandle table, const Row& row, ui_krn_args* args) {
    const int r = args->next_int();
    const int c = args->next_int();
    return SetPosition(table, row.kind, r, c);
}

int SetByName(DBHandle table, const Row& row, ui_krn_args* args) {
    const char* row_name = Word(args);
    const char* column_name = Word(args);
    int r = -1;
    int c = -1;
    if (row_name != nullptr && row_name[0] != 0 && (r = Named(table, false, row_name)) < 0) {
        return -1;
    }
    if (column_name != nullptr && column_name[0] != 0 && (c = Named(table, true, column_name)) < 0) {
        return -1;
    }
    return SetPosition(table, row.kind, r, c);
}

bool AcceptsClass(int class_id) {
    return _ui_krn_class_accepts_child(UI_CLASS_TABLE, class_id & UI_CLASS_ID_MASK) == 1;
}

// A child taller than the row makes the row taller.
void AfterNewChild(DBHandle table, DBHandle child) {
    SetInt(child, a::k_X, UI_UNPLACED);
    SetInt(child, a::k_Y, UI_UNPLACED);
    SetInt(child, a::k_Width, -1);
    SetInt(child, a::k_Height, -1);
    if (_ui_krn_is_managed(table) != 1) {
        return;
    }
    _ui_krn_manage_sub_tree(child);
    const int row = Int(table, a::k_ListItemHeight);
    if (row != 0 && Int(child, a::k_InitHeight) > row) {
        SetInt(table, a::k_ListItemHeight, Int(child, a::k_InitHeight));
        ScrollExtents(table);
        UpdateGeometry(table);
        table_refresh(table, 64);
    }
}

DBHandle AddComponentWith(DBHandle table, const char* words, ui_krn_args* args) {
    const char* name = Word(args);
    const auto class_arg = uintptr_t(args->next_word());
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", words);
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_find_instance(_ui_krn_get_device_value(table), name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: A component called '%s' already exists", words, name);
        return DB_NULL_HANDLE;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component class is NULL", words);
        return DB_NULL_HANDLE;
    }
    const DBHandle child = _ui_krn_create_component(table, name, class_arg, 0);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "table_do_operation",
                      _ui_krn_class_name(class_arg), Path(table), name);
        return DB_NULL_HANDLE;
    }
    AfterNewChild(table, child);
    return child;
}

DBHandle CopyComponentWith(DBHandle table, const char* words, ui_krn_args* args) {
    const char* device_name = Word(args);
    const char* source_name = Word(args);
    const char* name = Word(args);
    if (device_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source device name is NULL", words);
        return DB_NULL_HANDLE;
    }
    if (source_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source component name is NULL", words);
        return DB_NULL_HANDLE;
    }
    const DBHandle device = _ui_krn_global_device_hash_find(device_name);
    const DBHandle source = device == DB_NULL_HANDLE ? DB_NULL_HANDLE : _ui_krn_find_instance(device, source_name);
    if (source == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", words,
                      source_name, device_name);
        return DB_NULL_HANDLE;
    }
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", words);
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_find_instance(_ui_krn_get_device_value(table), name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: A component called \"%s\" already exists", words, name);
        return DB_NULL_HANDLE;
    }
    const int class_id = _ui_krn_get_class_id(source);
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid source component class", words);
        return DB_NULL_HANDLE;
    }
    if (!AcceptsClass(class_id)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: %s is not a valid component class", words,
                      _ui_krn_get_type_name(source));
        return DB_NULL_HANDLE;
    }
    const DBHandle copy = _ui_krn_copy_instance(table, name, source);
    if (copy == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "table_do_operation",
                      _ui_krn_get_type_name(source), Path(table), name);
        return DB_NULL_HANDLE;
    }
    AfterNewChild(table, copy);
    return copy;
}

int DeleteChild(DBHandle table, const char* words, DBHandle child, const char* name) {
    const bool tall = _ui_krn_is_managed(table) == 1 && Int(table, a::k_ListItemHeight) != 0 &&
                      Int(child, a::k_InitHeight) >= Int(table, a::k_ListItemHeight);
    int r = -1;
    int c = -1;
    while (table_find_component_cell(table, child, &r, &c)) {
        table_cell(table, r, c)->component = DB_NULL_HANDLE;
    }
    if (_ui_krn_delete_component_handle(table, child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to delete component instance of %s under %s", words, name,
                      Path(table));
        return -1;
    }
    if (tall) {
        SetInt(table, a::k_ListItemHeight, 0);
        RowHeightUpdate(table, false);
        ScrollExtents(table);
        UpdateGeometry(table);
        table_refresh(table, 64);
    }
    return 0;
}

int AddComponent(DBHandle table, const Row& row, ui_krn_args* args) {
    return AddComponentWith(table, row.words, args) != DB_NULL_HANDLE ? 0 : -1;
}

int CopyComponent(DBHandle table, const Row& row, ui_krn_args* args) {
    return CopyComponentWith(table, row.words, args) != DB_NULL_HANDLE ? 0 : -1;
}

int DeleteComponent(DBHandle table, const Row& row, ui_krn_args* args) {
    const char* name = Word(args);
    if (name == nullptr || name[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Component name is NULL", row.words);
        return -1;
    }
    const DBHandle child = _ui_krn_find_instance(_ui_krn_get_device_value(table), name);
    if (child == DB_NULL_HANDLE || db_parent_key(child) != table) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s>", row.words, name);
        return -1;
    }
    return DeleteChild(table, row.words, child, name);
}

int CellAddComponent(DBHandle table, const Row& row, ui_krn_args* args) {
    int r = -1;
    int c = -1;
    if (!CellOf(table, row, args, &r, &c)) {
        return -1;
    }
    const DBHandle child = (row.kind & 16) != 0 ? CopyComponentWith(table, row.words, args)
                                                : AddComponentWith(table, row.words, args);
    if (child == DB_NULL_HANDLE) {
        return -1;
    }
    table_cell(table, r, c)->component = child;
    ForgetCellComponents(table);
    table_place_cell_components(table, true);
    return 0;
}

int CellDeleteComponent(DBHandle table, const Row& row, ui_krn_args* args) {
    int r = -1;
    int c = -1;
    if (!CellOf(table, row, args, &r, &c)) {
        return -1;
    }
    const DBHandle child = table_cell(table, r, c)->component;
    if (child == DB_NULL_HANDLE) {
        return -1;
    }
    return DeleteChild(table, row.words, child, _ui_krn_get_type_name(child));
}

int SetFont(DBHandle table, const Row&, ui_krn_args* args) {
    const char* name = Word(args);
    const int32_t style = args->next_int();
    const double size = args->next_double();
    if (_ui_comp_update_font(table, name, style, size) == 1) {
        SetInt(table, a::k_ListItemHeight, 0);
        RowHeightUpdate(table, false);
        HeaderSizes(table);
        table_refresh(table, -1);
    }
    return 0;
}

int InsertKey(DBHandle table, const Row&, ui_krn_args* args) {
    table_key_navigation(table, uint32_t(args->next_int()), true);
    return 0;
}

int PopupScreenRect(DBHandle table, const Row&, ui_krn_args* args) {
    void* out = args->next_pointer();
    if (out == nullptr) {
        return 0;
    }
    const int open = Int(table, k_TableColumnMenuOpen);
    if (open < 0 || open >= Count(table, k_ColumnChildMenus)) {
        return -1;
    }
    constexpr int kGetCompScreenRectOp = 2348;
    return _ui_krn_do_operation_v(DBHandle(uint32_t(Ints(table, k_ColumnChildMenus)[open])), kGetCompScreenRectOp,
                                  out);
}

int Obsolete(DBHandle table, const Row& row, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_USER, "Table %s is obsolete - use %s", row.words,
                  row.id == 2178 ? "UI_row_inquire_Op" : "UI_column_modify_Op");
    const char* name = Word(args);
    if (row.id == 2178 || row.id == 2179) {
        auto* out = static_cast<int32_t*>(args->next_pointer());
        const int index = Named(table, row.id == 2179, name);
        if (out != nullptr) {
            *out = index;
        }
        return index < 0 ? -1 : 0;
    }
    const int column = Named(table, true, name);
    const bool force = args->next_int() != 0;
    return column < 0 ? -1 : table_fit_column_width(table, column, force);
}

// Internal operations of the toolkit.
int DragStart(DBHandle table, const Row&, ui_krn_args*) {
    return Event(table, 0, 27, 0, 0, 0, 0);
}

int DragEnterOp(DBHandle table, const Row& row, ui_krn_args* args) {
    if (row.id == 2122) {
        _ui_dnd_find_drag_menu(table);
    }
    const int x = args->next_int() - Int(table, a::k_LeftDecorDim) - Int(table, k_TableRowHeaderWidth);
    const int y = args->next_int() - Int(table, a::k_TopDecorDim) - Int(table, k_TableColumnHeaderHeight);
    auto* accepted = static_cast<int32_t*>(args->next_pointer());
    Event(table, 0, 59, 0, 0, x, y);
    if (accepted != nullptr) {
        *accepted = 1;
    }
    return 0;
}

int DragLeaveOp(DBHandle table, const Row&, ui_krn_args*) {
    return Event(table, 0, 60, 0, 0, 0, 0);
}

int ShowChild(DBHandle table, const Row&, ui_krn_args* args) {
    const auto child = DBHandle(uintptr_t(args->next_word()));
    int r = -1;
    int c = -1;
    if (_ui_krn_is_managed(table) == 1 && table_find_component_cell(table, child, &r, &c)) {
        const bool moved = table_show_column(table, c, true, false) != 0;
        if ((table_show_row(table, r, false, false) != 0 || moved)) {
            table_refresh(table, 1);
        }
    }
    return 0;
}

int PopupRequest(DBHandle table, const Row&, ui_krn_args*) {
    // The selection the press made is told before the menu, whether or not the Table answers the press.
    DeliverPendingSelect(table);
    Fire(table, UI_RBUTTON_ARM_ACTION);
    return 0;
}

int DisplayText(DBHandle table, const Row&, ui_krn_args* args) {
    const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
    auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
    auto** label = static_cast<char16_t**>(args->next_pointer());
    auto** help = static_cast<char16_t**>(args->next_pointer());
    if (point == nullptr) {
        return -1;
    }
    const int columns = Columns(table);
    const int x = point->x - Int(table, a::k_LeftDecorDim) - Int(table, k_TableRowHeaderWidth);
    const int y = point->y - Int(table, a::k_TopDecorDim) - Int(table, k_TableColumnHeaderHeight);
    const char16_t* text = nullptr;
    const char16_t* help_text = nullptr;
    ui_krn_rect found{0, 0, 0, 0};
    int32_t position = -1;
    if (y < 0 && x >= 0) {
        const int column = table_column_at_x(table, x, nullptr, true);
        if (column >= 0) {
            position = kColumnHeader | column;
            text = column < Count(table, a::kColumnLabels) ? Wides(table, a::kColumnLabels)[column] : nullptr;
            help_text = column < Count(table, k_ColumnHelpText) ? Wides(table, k_ColumnHelpText)[column] : nullptr;
        }
    } else if (x < 0 && y >= 0) {
        const int r = table_row_at_y(table, y, true);
        if (r >= 0) {
            position = kRowHeader | r;
            text = r < Count(table, a::kRowLabels) ? Wides(table, a::kRowLabels)[r] : nullptr;
        }
    } else {
        position = table_cell_at_point(table, x, y, true, nullptr, nullptr);
        if (position >= 0 && columns > 0) {
            const TableCellRecord* cell = table_cell(table, position / columns, position % columns);
            text = cell != nullptr ? cell->label : nullptr;
            help_text = cell != nullptr ? cell->help_text : nullptr;
        }
    }
    if (position >= 0) {
        table_item_rect(table, position, false, &found);
    }
    if (help_text == nullptr || help_text[0] == 0) {
        help_text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kDefaultHelpText));
    }
    if (rect != nullptr) {
        *rect = found;
    }
    if (label != nullptr) {
        *label = text != nullptr ? ct_wcsdup(text) : nullptr;
    }
    if (help != nullptr) {
        *help = ct_wcsdup(help_text != nullptr ? help_text : u"");
    }
    return 0;
}

int TakeFocusOnAction(DBHandle table, const Row& row, ui_krn_args* args) {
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
    return Super(table, row.id, args);
}

int ForeignMenu(DBHandle, const Row&, ui_krn_args* args) {
    if (auto* out = static_cast<int32_t*>(args->next_pointer()); out != nullptr) {
        *out = 0;
    }
    return 0;
}

int Closing(DBHandle table, const Row& row, ui_krn_args* args) {
    va_list scan;
    ui_krn_args peek = args->fork(&scan);
    const int kind = peek.next_int();
    auto* out = static_cast<int32_t*>(peek.next_pointer());
    va_end(scan);
    if (kind == 3) {
        if (out != nullptr) {
            *out = Int(table, a::k_Closing);
        }
        return 0;
    }
    return Super(table, row.id, args);
}

// Playback shows a recorded action on the Table; others go to the inherited routine.
int Replay(DBHandle table, const Row& row, ui_krn_args* args) {
    va_list scan;
    ui_krn_args peek = args->fork(&scan);
    const int action = peek.next_int();
    const int result = ReplayAction(table, action, &peek);
    va_end(scan);
    return result == -2 ? Super(table, row.id, args) : result;
}

const Row kRows[] = {
    {2333, "Table InsertRow", InsertOne, 0},
    {2334, "Table InsertRowByIndex", InsertOne, kByIndex},
    {2130, "Table InsertRows", InsertMany, 0},
    {2227, "Table InsertRowsByIndex", InsertMany, kByIndex},
    {2343, "Table DeleteRow", DeleteOne, 0},
    {2344, "Table DeleteRowByIndex", DeleteOne, kByIndex},
    {2131, "Table DeleteRows", DeleteMany, 0},
    {2305, "Table DeleteRowsByIndex", DeleteMany, kByIndex},
    {2225, "Table MoveRows", MoveMany, 0},
    {2302, "Table MoveRowsByIndex", MoveMany, kByIndex},
    {2335, "Table InsertColumn", InsertOne, kColumnKind},
    {2336, "Table InsertColumnByIndex", InsertOne, kColumnKind | kByIndex},
    {2132, "Table InsertColumns", InsertMany, kColumnKind},
    {2228, "Table InsertColumnsByIndex", InsertMany, kColumnKind | kByIndex},
    {2345, "Table DeleteColumn", DeleteOne, kColumnKind},
    {2346, "Table DeleteColumnByIndex", DeleteOne, kColumnKind | kByIndex},
    {2133, "Table DeleteColumns", DeleteMany, kColumnKind},
    {2306, "Table DeleteColumnsByIndex", DeleteMany, kColumnKind | kByIndex},
    {2226, "Table MoveColumns", MoveMany, kColumnKind},
    {2303, "Table MoveColumnsByIndex", MoveMany, kColumnKind | kByIndex},
    {2174, "Table GetAnchorCell", Answer, a::k_SelAnchorPos},
    {2175, "Table GetFocusCell", Answer, a::k_FocusItem},
    {2214, "Table GetLastEnteredCell", Answer, a::k_LastEnteredItemId},
    {2221, "Table GetDragCell", Answer, a::k_DragItemIndex},
    {2222, "Table GetDropCell", Answer, a::k_DropItemIndex},
    {2320, "Table GetAnchorCellIndex", Answer, kIndexAnswer | a::k_SelAnchorPos},
    {2322, "Table GetFocusCellIndex", Answer, kIndexAnswer | a::k_FocusItem},
    {2324, "Table GetLastEnteredCellIndex", Answer, kIndexAnswer | a::k_LastEnteredItemId},
    {2326, "Table GetDragCellIndex", Answer, kIndexAnswer | a::k_DragItemIndex},
    {2328, "Table GetDropCellIndex", Answer, kIndexAnswer | a::k_DropItemIndex},
    {2176, "Table SetAnchorCell", SetByName, a::k_SelAnchorPos},
    {2177, "Table SetFocusCell", SetByName, a::k_FocusItem},
    {2215, "Table SetLastEnteredCell", SetByName, a::k_LastEnteredItemId},
    {2223, "Table SetDragCell", SetByName, a::k_DragItemIndex},
    {2224, "Table SetDropCell", SetByName, a::k_DropItemIndex},
    {2321, "Table SetAnchorCellByIndex", SetByIndex, a::k_SelAnchorPos},
    {2323, "Table SetFocusCellByIndex", SetByIndex, a::k_FocusItem},
    {2325, "Table SetLastEnteredCellByIndex", SetByIndex, a::k_LastEnteredItemId},
    {2327, "Table SetDragCellByIndex", SetByIndex, a::k_DragItemIndex},
    {2329, "Table SetDropCellByIndex", SetByIndex, a::k_DropItemIndex},
    {2186, "Table RowModify", AxisItem, 0},
    {2231, "Table RowIndexModify", AxisItem, kByIndex},
    {2187, "Table RowInquire", AxisItem, kInquireKind},
    {2232, "Table RowIndexInquire", AxisItem, kInquireKind | kByIndex},
    {2188, "Table RowRetrieve", AxisItem, kRetrieveKind},
    {2233, "Table RowIndexRetrieve", AxisItem, kRetrieveKind | kByIndex},
    {2189, "Table ColumnModify", AxisItem, kColumnKind},
    {2234, "Table ColumnIndexModify", AxisItem, kColumnKind | kByIndex},
    {2190, "Table ColumnInquire", AxisItem, kColumnKind | kInquireKind},
    {2235, "Table ColumnIndexInquire", AxisItem, kColumnKind | kInquireKind | kByIndex},
    {2191, "Table ColumnRetrieve", AxisItem, kColumnKind | kRetrieveKind},
    {2236, "Table ColumnIndexRetrieve", AxisItem, kColumnKind | kRetrieveKind | kByIndex},
    {2160, "Table CellModify", CellItem, 0},
    {2237, "Table CellIndexModify", CellItem, kByIndex},
    {2161, "Table CellInquire", CellItem, kInquireKind},
    {2238, "Table CellIndexInquire", CellItem, kInquireKind | kByIndex},
    {2162, "Table CellRetrieve", CellItem, kRetrieveKind},
    {2239, "Table CellIndexRetrieve", CellItem, kRetrieveKind | kByIndex},
    {2163, "Table CellComponentModify", CellComponent, 0},
    {2313, "Table CellIndexComponentModify", CellComponent, kByIndex},
    {2164, "Table CellComponentInquire", CellComponent, kInquireKind},
    {2314, "Table CellIndexComponentInquire", CellComponent, kInquireKind | kByIndex},
    {2165, "Table CellComponentRetrieve", CellComponent, kRetrieveKind},
    {2315, "Table CellIndexComponentRetrieve", CellComponent, kRetrieveKind | kByIndex},
    {2166, "Table CellComponentDoOperation", CellComponent, 16},
    {2316, "Table CellIndexComponentDoOperation", CellComponent, 16 | kByIndex},
    {2159, "Table SetRowCellLabels", RowLabels, 0},
    {2307, "Table SetColumnCellLabels", RowLabels, kColumnKind},
    {2199, "Table SelectRowCells", SelectCells, 0},
    {2229, "Table SelectRowCellsByIndex", SelectCells, kByIndex},
    {2200, "Table SelectColumnCells", SelectCells, kColumnKind},
    {2230, "Table SelectColumnCellsByIndex", SelectCells, kColumnKind | kByIndex},
    {2053, "Table AddComponent", AddComponent, 0},
    {2087, "Table CopyComponent", CopyComponent, 0},
    {2085, "Table DeleteComponent", DeleteComponent, 0},
    {2167, "Table CellAddComponent", CellAddComponent, 0},
    {2317, "Table CellIndexAddComponent", CellAddComponent, kByIndex},
    {2168, "Table CellCopyComponent", CellAddComponent, 16},
    {2318, "Table CellIndexCopyComponent", CellAddComponent, 16 | kByIndex},
    {2169, "Table CellDeleteComponent", CellDeleteComponent, 0},
    {2319, "Table CellIndexDeleteComponent", CellDeleteComponent, kByIndex},
    {2121, "Table SetFont", SetFont, 0},
    {2173, "Table InsertKey", InsertKey, 0},
    {2088, "Table GetPopupScreenRect", PopupScreenRect, 0},
    {2178, "UI_get_row_index_Op", Obsolete, 0},
    {2179, "UI_get_column_index_Op", Obsolete, 0},
    {2180, "UI_reset_column_width_Op", Obsolete, 0},
    {2112, "Table", DragStart, 0},
    {2122, "Table", DragEnterOp, 0},
    {2123, "Table", DragEnterOp, 0},
    {2124, "Table", DragLeaveOp, 0},
    {2137, "Table", TakeFocusOnAction, 0},
    {2172, "Table", ForeignMenu, 0},
    {2183, "Table", ShowChild, 0},
    {2198, "Table", PopupRequest, 0},
    {2309, "Table", DisplayText, 0},
    {2312, "Table", Closing, 0},
    {2182, "Table ReplayAction", Replay, 0},
};

} // namespace

int table_do_operation(DBHandle table, int operation, ui_krn_args* args) {
    const auto row = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.id == operation; });
    if (row == std::end(kRows)) {
        return Super(table, operation, args);
    }
    return row->handler(table, *row, args);
}

} // namespace table
