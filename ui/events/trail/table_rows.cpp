// The Table's data on action lines: cells by their row and column names (the anchor of ARM with the
// key held, the focus of DISARM, the entered cell of RBUTTON_ARM and TRIGGER_HIGHLIGHT, the drag and
// drop cells), and the cell selection of SELECT and ACTIVATE. Reached through the Table's attributes
// and operations only; in tutorial mode the Table shows each step itself.
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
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

enum : int {
    kTableGetAnchorCellOp = 2174,
    kTableGetFocusCellOp = 2175,
    kTableSetAnchorCellOp = 2176,
    kTableSetFocusCellOp = 2177,
    kTableGetLastEnteredCellOp = 2214,
    kTableSetLastEnteredCellOp = 2215,
    kTableGetDragCellOp = 2221,
    kTableGetDropCellOp = 2222,
    kTableSetDragCellOp = 2223,
    kTableSetDropCellOp = 2224,
    kTableCellInquireOp = 2161,
    kTableReplayOp = 2182,
};

struct TableCellNames {
    std::string row;
    std::string column;
    bool known() const { return !row.empty() && !column.empty(); }
};

// The names of a cell position, asked from the Table.
TableCellNames TableCellOf(DBHandle table, int get_operation) {
    char* row = nullptr;
    char* column = nullptr;
    TableCellNames names;
    if (_ui_krn_do_operation_v(table, get_operation, &row, &column) == 0) {
        names.row = row != nullptr ? row : "";
        names.column = column != nullptr ? column : "";
    }
    _ui_attr_free(uiattr::k_Name, &row, 0);
    _ui_attr_free(uiattr::k_Name, &column, 0);
    return names;
}

int TableWriteName(const std::string& name, int first, int last) {
    ui_trail_value value;
    value.type = 3;
    value.texts.push_back(name);
    value.count = 1;
    return _ui_trail_write_value_by_type(value, 3, first, last);
}

// A cell is written only when both of its names are known.
int TableWriteCell(const TableCellNames& cell, bool last) {
    if (!cell.known()) {
        return -1;
    }
    return TableWriteName(cell.row, 1, 0) == 0 && TableWriteName(cell.column, 0, last ? 1 : 0) == 0 ? 0 : -1;
}

bool TableMore(const char16_t* data) {
    while (data != nullptr && (*data == u' ' || *data == u'\t')) {
        ++data;
    }
    return data != nullptr && *data != 0;
}

int TableReadName(const char16_t** data, std::string* name) {
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, data, 3) < 0 || value.texts.empty()) {
        return -1;
    }
    *name = value.texts[0];
    return 0;
}

int TableReadCell(const char16_t** data, TableCellNames* cell) {
    return TableReadName(data, &cell->row) == 0 && TableReadName(data, &cell->column) == 0 ? 0 : -1;
}

bool TableTutorial() {
    return _ui_trail_tutorial_mode() != 0;
}

int TableGetOperation(int action) {
    switch (action) {
    case UI_ARM_ACTION:
        return kTableGetAnchorCellOp;
    case UI_DISARM_ACTION:
        return kTableGetFocusCellOp;
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return kTableGetLastEnteredCellOp;
    case UI_DRAG_ACTION:
        return kTableGetDragCellOp;
    default:
        return kTableGetDropCellOp;
    }
}

int TableSetOperation(int action) {
    switch (action) {
    case UI_ARM_ACTION:
        return kTableSetAnchorCellOp;
    case UI_DISARM_ACTION:
        return kTableSetFocusCellOp;
    case UI_RBUTTON_ARM_ACTION:
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return kTableSetLastEnteredCellOp;
    case UI_DRAG_ACTION:
        return kTableSetDragCellOp;
    default:
        return kTableSetDropCellOp;
    }
}

} // namespace

int _ui_trl_write_table_cell(DBHandle table, int action) {
    const TableCellNames cell = TableCellOf(table, TableGetOperation(action));
    if (action == UI_ARM_ACTION) {
        const int32_t key = _ui_attr_retrieve_int(table, uiattr::k_KeyPressed);
        if (key == 0) {
            return TableWriteCell(cell, true);
        }
        if (TableWriteCell(cell, false) != 0) {
            return -1;
        }
        ui_trail_value code;
        code.type = 1;
        code.ints.push_back(key);
        code.count = 1;
        ui_trail_value text;
        text.type = 4;
        const char16_t* name = _ui_key_to_text(uint32_t(key), 0, 0);
        text.wide_texts.emplace_back(name != nullptr ? name : u"");
        text.count = 1;
        return _ui_trail_write_value_by_type(code, 1, 0, 0) == 0 && _ui_trail_write_value_by_type(text, 4, 0, 1) == 0
                   ? 0
                   : -1;
    }
    if (action == UI_DROP_ACTION || action == UI_DRAG_ENTER_ACTION || action == UI_DRAG_OVER_ACTION ||
        action == UI_DRAG_LEAVE_ACTION) {
        // Where and what was dropped go in front of the names, the pointer also within the cell.
        if (!cell.known()) {
            return -1;
        }
        ui_krn_rect rect{0, 0, 0, 0};
        _ui_krn_do_operation_v(table, kTableCellInquireOp, cell.row.c_str(), cell.column.c_str(), uiattr::k_Rectangle,
                               &rect, 0);
        const bool over = action == UI_DRAG_OVER_ACTION || action == UI_DRAG_LEAVE_ACTION;
        if ((over ? _ui_trail_write_drop_position_rel(table, &rect, 0)
                  : _ui_trail_write_drop_position(table, &rect, 0)) != 0) {
            return -1;
        }
        return TableWriteName(cell.row, 0, 0) == 0 && TableWriteName(cell.column, 0, 1) == 0 ? 0 : -1;
    }
    return TableWriteCell(cell, true);
}

int _ui_trl_get_table_cell(DBHandle table, int action, const char16_t* data) {
    if (!TableMore(data)) {
        return 0;
    }
    if (action == UI_DROP_ACTION || action == UI_DRAG_ENTER_ACTION || action == UI_DRAG_OVER_ACTION ||
        action == UI_DRAG_LEAVE_ACTION) {
        int32_t item[2] = {0, 0};
        const bool over = action == UI_DRAG_OVER_ACTION || action == UI_DRAG_LEAVE_ACTION;
        if ((over ? _ui_trail_read_drop_position_rel(table, &data, item)
                  : _ui_trail_read_drop_position(table, &data, item)) != 0) {
            return -1;
        }
        if (!over) {
            // A drop the Table does not take fails; otherwise it closes the dialog's menus.
            const int type = _ui_dnd_get_type();
            if (type != UI_DND_NONE && (_ui_attr_retrieve_int(table, uiattr::kValidDropTypes) & type) == 0) {
                return -1;
            }
            if (!TableTutorial() && _ui_active_menu_top() != DB_NULL_HANDLE) {
                _ui_krn_dismiss_menus(table);
            }
        }
    }
    TableCellNames cell;
    if (TableReadCell(&data, &cell) != 0) {
        return -1;
    }
    int32_t key = 0;
    if (action == UI_ARM_ACTION && TableMore(data)) {
        ui_trail_value code;
        if (_ui_trail_read_value_by_type(&code, &data, 1) < 0 || code.ints.empty()) {
            return -1;
        }
        key = code.ints[0];
    }
    if (TableTutorial()) {
        if (action == UI_ARM_ACTION) {
            _ui_attr_modify(table, uiattr::k_KeyPressed, key, 0);
        }
        if (_ui_krn_do_operation_v(table, kTableReplayOp, action, cell.row.c_str(), cell.column.c_str()) != 0) {
            return -1;
        }
    } else {
        if (_ui_krn_do_operation_v(table, TableSetOperation(action), cell.row.c_str(), cell.column.c_str()) != 0) {
            return -1;
        }
        if (action == UI_ARM_ACTION) {
            _ui_attr_modify(table, uiattr::k_KeyPressed, key, 0);
        }
    }
    // The recorded drag starts from the Table, which becomes its source and target.
    if (action == UI_DRAG_ACTION) {
        _ui_dnd_start(table);
    }
    return 0;
}

int _ui_trl_write_table_selection(DBHandle table, int) {
    return _ui_trail_write_attr_value(table, uiattr::k_SelectedNames, 1, 1) == 0 ? 0 : -1;
}

// The recorded pairs are checked against the Table's policy by its own modify (or, in tutorial mode,
// by its replay, which then fires the action itself).
int _ui_trl_get_table_selection(DBHandle table, int action, const char16_t* data) {
    if (!TableMore(data)) {
        return 0;
    }
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, &data, _ui_attr_data_type(uiattr::k_SelectedNames)) < 0) {
        return -1;
    }
    std::vector<const char*> words;
    words.reserve(value.texts.size());
    for (const std::string& name : value.texts) {
        words.push_back(name.c_str());
    }
    if (TableTutorial()) {
        return _ui_krn_do_operation_v(table, kTableReplayOp, action, int(words.size()), words.data()) == 0 ? -2 : -1;
    }
    if (_ui_krn_class_modify(table, uiattr::k_SelectedNames, int(words.size()), words.data(), 0) != 0) {
        return -1;
    }
    if (words.size() == 2) {
        _ui_krn_do_operation_v(table, kTableSetLastEnteredCellOp, words[0], words[1]);
    }
    return 0;
}
