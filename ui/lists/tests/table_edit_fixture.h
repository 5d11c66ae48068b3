// The dialog of the Table edit tests: a Table "t" from resource text with rows or columns of named,
// labelled cells, and the readers the tests compare.
#pragma once

#include "ui/testing/fixture.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace table_edits {

namespace a = uiattr;

// Operation codes of the kernel's table.
enum : int {
    UI_insert_rows_Op = 2130,
    UI_delete_rows_Op = 2131,
    UI_insert_columns_Op = 2132,
    UI_insert_rows_by_index_Op = 2227,
    UI_insert_columns_by_index_Op = 2228,
    UI_move_rows_Op = 2225,
    UI_move_columns_Op = 2226,
    UI_move_rows_by_index_Op = 2302,
    UI_move_columns_by_index_Op = 2303,
    UI_delete_rows_by_index_Op = 2305,
    UI_delete_columns_by_index_Op = 2306,
    UI_insert_row_Op = 2333,
    UI_insert_column_by_index_Op = 2336,
    UI_add_component_Op = 2053,
    UI_column_modify_Op = 2189,
    UI_column_index_modify_Op = 2234,
    UI_column_index_inquire_Op = 2235,
    UI_cell_index_modify_Op = 2237,
    UI_cell_index_inquire_Op = 2238,
    UI_row_modify_Op = 2186,
    UI_row_index_modify_Op = 2231,
    UI_row_index_inquire_Op = 2232,
    UI_set_row_cell_labels_Op = 2159,
    UI_set_column_cell_labels_Op = 2307,
    UI_select_row_cells_Op = 2199,
    UI_select_row_cells_by_index_Op = 2229,
    UI_select_column_cells_Op = 2200,
    UI_select_column_cells_by_index_Op = 2230,
    UI_reset_column_width_Op = 2180,
    UI_replay_action_Op = 2182,
};

// Each test first makes a dialog with Create or one of the helpers built on it. The readers and Op
// then find that dialog through the static `device`, so they work on the dialog made last, and a
// test may go through several in turn.
class TableEdits : public ::testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // Tests with a loop or a second dialog also call this themselves. The framework calls it once
    // more after the body; the lookup then finds nothing and the second call does no harm.
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // A dialog holding the Table "t" with the given resources and the PushButton "b".
    static int Create(const std::string& resources) {
        // The name is set before the dialog is made, because T(), Op and TearDown go by it. The
        // counter rises first, so the first dialog is "edits1".
        device = "edits" + std::to_string(++made);
        // `resources` goes in unchecked before the two closing parentheses, so it must be a run of
        // complete items such as "(t.SelectionPolicy 2)". The button is a component but has no
        // place in the default layout.
        return ui_testing::create_device(device, "(Dialog " + device + " (Components (Table t) (PushButton b)) "
                                                 "(Resources (.Layout " + layout + ") (t.Columns 40) "
                                                 "(t.VisibleRows 5) " + resources + "))");
    }
    // Rows r0 .. r<n-1> whose single cell is labelled with the row name.
    static int CreateRows(int n, const std::string& more = "") {
        std::string names;
        std::string labels;
        for (int i = 0; i < n; ++i) {
            names += " \"r" + std::to_string(i) + "\"";
            labels += " \"r" + std::to_string(i) + "\"";
        }
        // With one column and each label equal to its row name, Names and Labels give the same
        // string as long as every cell has stayed with its row.
        return Create("(t.RowNames" + names + ") (t.ColumnNames \"c\") (t.ColumnWidths 4) (t.Labels" + labels + ") " +
                      more);
    }
    // Columns c0 .. c<n-1> of one row; the cells are labelled with the column names.
    static int CreateColumns(int n, const std::string& more = "") {
        std::string names;
        std::string widths;
        std::string label;
        for (int i = 0; i < n; ++i) {
            names += " \"c" + std::to_string(i) + "\"";
            widths += " 4";
            // A row's labels are one string with tabs between the cells: three columns give "c0",
            // tab, "c1", tab, "c2". The std::string in the middle makes this a concatenation,
            // since two char pointers cannot be added.
            label += (i > 0 ? "\t" : "") + std::string("c") + std::to_string(i);
        }
        return Create("(t.RowNames \"r\") (t.ColumnNames" + names + ") (t.ColumnWidths" + widths + ") (t.Labels \"" +
                      label + "\") " + more);
    }
    // rows x columns cells named r<i> and c<j>, each labelled "r<i>c<j>".
    static int CreateGrid(int rows, int columns, const std::string& more = "") {
        std::string row_names;
        std::string column_names;
        std::string widths;
        std::string labels;
        for (int c = 0; c < columns; ++c) {
            column_names += " \"c" + std::to_string(c) + "\"";
            widths += " 4";
        }
        // One label string per row: for two rows and two columns the first holds r0c0 and r0c1,
        // the second r1c0 and r1c1, so a cell that strays shows both where it came from and where
        // it is.
        for (int r = 0; r < rows; ++r) {
            row_names += " \"r" + std::to_string(r) + "\"";
            std::string label;
            for (int c = 0; c < columns; ++c) {
                label += (c > 0 ? "\t" : "") + ("r" + std::to_string(r)) + "c" + std::to_string(c);
            }
            labels += " \"" + label + "\"";
        }
        return Create("(t.RowNames" + row_names + ") (t.ColumnNames" + column_names + ") (t.ColumnWidths" + widths +
                      ") (t.Labels" + labels + ") " + more);
    }
    // Looked up anew at each call, so no handle of a destroyed dialog is kept when a test goes on
    // to the next one.
    static DBHandle T() { return ui_testing::component(device, "t"); }
    static int Int(int attribute) { return _ui_attr_retrieve_int(T(), attribute); }
    static std::vector<int32_t> Ints(int attribute) { return table::IntVector(T(), attribute); }
    static std::string Names(int attribute) {
        std::string out;
        for (int i = 0; i < table::Count(T(), attribute); ++i) {
            out += (i > 0 ? " " : "") + std::string(table::Texts(T(), attribute)[i]);
        }
        return out;
    }
    // Every cell's label, row by row, "-" for none; shows whether the store moved with the names.
    static std::string Labels() {
        std::string out;
        for (int r = 0; r < table::Rows(T()); ++r) {
            for (int c = 0; c < table::Columns(T()); ++c) {
                const table::TableCellRecord* cell = table::table_cell(T(), r, c);
                // "?" stays when the Table has no record for the cell, which keeps a missing cell
                // apart from one without a label.
                std::string text = "?";
                if (cell != nullptr) {
                    // The label is a null-terminated char16_t string and each unit is narrowed to
                    // a char. That is exact for the ASCII labels used here and would garble
                    // others.
                    text = cell->label == nullptr ? "-" : std::string(cell->label, cell->label + std::char_traits<char16_t>::length(cell->label));
                }
                out += (out.empty() ? "" : " ") + text;
            }
        }
        return out;
    }
    // The arguments are taken by value, so arrays and string literals arrive as plain pointers.
    // Calls that pass attributes end the list with 0; nothing here adds it.
    template <class... Args> static int Op(int operation, Args... args) {
        return ui_do_operation(device.c_str(), "t", operation, args...);
    }
    static inline std::string device;
    // The dialog's layout; the next dialog takes it.
    static inline std::string layout = "(Grid (Rows 1) (Cols 1) t)";
    // Runs on through all tests and is not set back, so no two dialogs share a name, even if one
    // was left behind.
    static inline int made = 0;
};

// Returns what `step` wrote to stderr. googletest allows one stderr capture at a time, so `step`
// must not call Captured itself.
inline std::string Captured(const std::function<void()>& step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

} // namespace table_edits
