// Cells on action lines as a string array {row, column}: the anchor (with the key held), the focus,
// the entered, dragged and dropped cell, each set through the component's cell operations or, in
// tutorial mode, shown by its replay. A drop line puts the drop-position (or drag-over) values in
// front, the pointer also within the cell.
#include "ui/events/trail/format.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/row_values.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"

#include <string>
#include <vector>

namespace tr = trail_rows;

namespace {

enum : int {
    kCellRowsInquireOp = 2161,
    kCellRowsGetAnchorOp = 2174,
    kCellRowsGetFocusOp = 2175,
    kCellRowsSetAnchorOp = 2176,
    kCellRowsSetFocusOp = 2177,
    kCellRowsGetEnteredOp = 2214,
    kCellRowsSetEnteredOp = 2215,
    kCellRowsGetDragOp = 2221,
    kCellRowsGetDropOp = 2222,
    kCellRowsSetDragOp = 2223,
    kCellRowsSetDropOp = 2224,
};
constexpr int kCellRowsStringArray = 0x103;

// The cell's names as the component answers them; empty when it cannot say.
std::vector<std::string> CellRowsCellOf(DBHandle component, int get_operation) {
    char* row = nullptr;
    char* column = nullptr;
    std::vector<std::string> names{"", ""};
    if (_ui_krn_do_operation_v(component, get_operation, &row, &column) == 0) {
        names = {row != nullptr ? row : "", column != nullptr ? column : ""};
    }
    _ui_attr_free(uiattr::k_Name, &row, 0);
    _ui_attr_free(uiattr::k_Name, &column, 0);
    return names;
}

int CellRowsWriteCell(const std::vector<std::string>& cell, int last) {
    ui_trail_value value;
    value.type = kCellRowsStringArray;
    value.texts = cell;
    value.count = int(cell.size());
    return _ui_trail_write_value_by_type(value, kCellRowsStringArray, 1, last) == 0 ? 0 : -1;
}

bool CellRowsRect(DBHandle component, const std::string& row, const std::string& column, ui_krn_rect* rect) {
    return !row.empty() && !column.empty() &&
           _ui_krn_do_operation_v(component, kCellRowsInquireOp, row.c_str(), column.c_str(), uiattr::k_Rectangle, rect,
                                  0) == 0;
}

int CellRowsWriteDrop(DBHandle component, bool over) {
    const std::vector<std::string> cell = CellRowsCellOf(component, kCellRowsGetDropOp);
    ui_krn_rect rect{0, 0, 0, 0};
    const ui_krn_rect* place = CellRowsRect(component, cell[0], cell[1], &rect) ? &rect : nullptr;
    const int placed = over ? _ui_trail_write_drop_position_rel(component, place, 0)
                            : _ui_trail_write_drop_position(component, place, 0);
    return placed == 0 ? CellRowsWriteCell(cell, 1) : -1;
}

int CellRowsReadDrop(DBHandle component, int action, const char16_t* data, bool over) {
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    int32_t item[2] = {tr::kMissing, tr::kMissing};
    if ((over ? _ui_trail_read_drop_position_rel(component, &data, item)
              : _ui_trail_read_drop_position(component, &data, item)) != 0) {
        return -1;
    }
    if (!over) {
        if (tr::refuses_drop(component)) {
            return -1;
        }
        tr::close_open_menus(component);
    }
    return _ui_trl_cell_op(component, action, kCellRowsSetDropOp, &data, item);
}

} // namespace

int _ui_trl_cell_op(DBHandle component, int action, int operation, const char16_t** cursor, const int32_t* relative) {
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, cursor, kCellRowsStringArray) < 0 || value.texts.size() < 2) {
        return -1;
    }
    const std::string& row = value.texts[0];
    const std::string& column = value.texts[1];
    ui_krn_rect rect{0, 0, 0, 0};
    if (relative != nullptr && relative[0] != tr::kMissing && relative[1] != tr::kMissing &&
        CellRowsRect(component, row, column, &rect)) {
        _ui_krn_do_operation_v(component, tr::kMoveCursorOp, int(rect.x + int64_t(relative[0]) * rect.width / 1000),
                               int(rect.y + int64_t(relative[1]) * rect.height / 1000), 0);
    }
    if (tr::tutorial()) {
        return tr::replay(component, action, row.c_str(), column.c_str());
    }
    return _ui_krn_do_operation_v(component, operation, row.c_str(), column.c_str()) == 0 ? 0 : -1;
}

int _ui_trl_get_anchor_cell(DBHandle component, int action, const char16_t* data) {
    // The key held after the cell; a replayed press shows with its key already down.
    const char16_t* after = data;
    ui_trail_value cell;
    if (_ui_trail_read_value_by_type(&cell, &after, kCellRowsStringArray) < 0) {
        return -1;
    }
    int32_t key = 0;
    if (tr::more(after)) {
        ui_trail_value code;
        if (read_attr(uiattr::k_KeyPressed, &code, &after) != 0 || code.ints.empty()) {
            return -1;
        }
        key = code.ints[0];
    }
    if (tr::tutorial()) {
        _ui_attr_modify(component, uiattr::k_KeyPressed, key, 0);
    }
    if (_ui_trl_cell_op(component, action, kCellRowsSetAnchorOp, &data) != 0) {
        return -1;
    }
    _ui_attr_modify(component, uiattr::k_KeyPressed, key, 0);
    return 0;
}

int _ui_trl_get_drag_cell(DBHandle component, int action, const char16_t* data) {
    if (_ui_trl_cell_op(component, action, kCellRowsSetDragOp, &data) != 0) {
        return -1;
    }
    // The recorded drag starts from the component, which becomes its source.
    _ui_dnd_start(component);
    return 0;
}

int _ui_trl_get_drop_cell(DBHandle component, int action, const char16_t* data) {
    return CellRowsReadDrop(component, action, data, false);
}

int _ui_trl_get_drop_cell_at(DBHandle component, int action, const char16_t* data) {
    return CellRowsReadDrop(component, action, data, true);
}

int _ui_trl_get_focus_cell(DBHandle component, int action, const char16_t* data) {
    return _ui_trl_cell_op(component, action, kCellRowsSetFocusOp, &data);
}

int _ui_trl_get_last_entered_cell(DBHandle component, int action, const char16_t* data) {
    return _ui_trl_cell_op(component, action, kCellRowsSetEnteredOp, &data);
}

int _ui_trail_write_anchor_cell(DBHandle component, int action) {
    const std::vector<std::string> cell = CellRowsCellOf(component, kCellRowsGetAnchorOp);
    if (_ui_attr_retrieve_int(component, uiattr::k_KeyPressed) == 0) {
        return CellRowsWriteCell(cell, 1);
    }
    return CellRowsWriteCell(cell, 0) == 0 ? _ui_trail_write_key_pressed(component, action) : -1;
}

int _ui_trail_write_drag_cell(DBHandle component, int) {
    return CellRowsWriteCell(CellRowsCellOf(component, kCellRowsGetDragOp), 1);
}

int _ui_trail_write_focus_cell(DBHandle component, int) {
    return CellRowsWriteCell(CellRowsCellOf(component, kCellRowsGetFocusOp), 1);
}

int _ui_trail_write_last_entered_cell(DBHandle component, int) {
    return CellRowsWriteCell(CellRowsCellOf(component, kCellRowsGetEnteredOp), 1);
}

int _ui_trail_write_drop_cell(DBHandle component, int) {
    return CellRowsWriteDrop(component, false);
}

int _ui_trail_write_drop_cell_at(DBHandle component, int) {
    return CellRowsWriteDrop(component, true);
}
