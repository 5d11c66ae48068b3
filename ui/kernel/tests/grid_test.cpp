// Putting entries into grids and taking them out: spans, inserted columns, occupied cells, names,
// removal with the rows and columns it empties, stepping between entries and sizeability.
#include "ui/kernel/grid.h"

#include "ui/kernel/msg/msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the grid functions directly on grids that the tests build, with plain numbers as
// component handles and no running kernel behind them. Cells lie in one array row by row, so the
// cell at a row and column has the index row * columns + column, and this helper lists the flags
// in that order. Insert and delete take the address of the grid pointer, because the first insert
// makes the grid and removing the last entry frees it and sets the pointer to null. Helpers give
// the size as one number, build a shared four-column layout and count error reports.
std::vector<int> Flags(const Grid* grid) {
    int rows = 0;
    int columns = 0;
    _ui_grid_get_size(grid, &rows, &columns);
    std::vector<int> flags;
    for (int i = 0; i < rows * columns; ++i) {
        flags.push_back(grid->cells[i].flags);
    }
    return flags;
}

// Packs the size into one number, rows * 100 + columns, so 204 means 2 rows and 4 columns.
int Size(const Grid* grid) {
    int rows = 0;
    int columns = 0;
    _ui_grid_get_size(grid, &rows, &columns);
    return rows * 100 + columns;
}

TEST(GridInsert, SpansAndInsertedColumns) {
    Grid* grid = nullptr;
    ASSERT_EQ(_ui_grid_insert_component(&grid, 7, 0, 0, 2, 2, 1, 1), 0);
    // Each cell of the 2 x 2 span has the spanned bit, 4. The first cell adds 1 and the last adds
    // 2, giving 5, 4, 4, 6.
    EXPECT_EQ(Flags(grid), (std::vector<int>{5, 4, 4, 6}));
    // A component in column 2, then one inserted in front at column -1: four columns.
    ASSERT_EQ(_ui_grid_insert_component(&grid, 8, 0, 2, 1, 1, 0, 0), 0);
    ASSERT_EQ(_ui_grid_insert_component(&grid, 9, 0, -1, 1, 1, 0, 0), 0);
    int rows = 0;
    int columns = 0;
    _ui_grid_get_size(grid, &rows, &columns);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(grid->cells[0].kind, UI_CELL_HANDLE);
    // Column -1 puts a new column in front, so 7 moves from cell 0 to cell 1 and 8 moves to column
    // 3.
    EXPECT_EQ(uintptr_t(grid->cells[1].content), 7u);
    _ui_free_grid(grid);
}

// Counts the occupied-cell reports while it stands.
class Reports {
public:
    // The listener is a lambda without captures, so it can reach nothing but the static counter,
    // which is reset here. Two of these objects must not overlap, since they would share the
    // counter and the listener.
    Reports() {
        count_ = 0;
        _ui_msg_set_error_listener([](int, const char* text) {
            if (std::strstr(text, "Attempt to add component to occupied cell") != nullptr) {
                ++count_;
            }
        });
    }
    // Removes the listener, so messages after the scope are not counted.
    ~Reports() { _ui_msg_set_error_listener(nullptr); }
    int count() const { return count_; }

private:
    static inline int count_ = 0;
};

// Row 0: 9, 7, 7, 8; row 1: free, 7, 7, free (7 spans 2 x 2).
Grid* FourColumns() {
    // Three inserts lead to this layout: the last one, at column -1, pushes 7 and 8 one column to
    // the right.
    Grid* grid = nullptr;
    EXPECT_EQ(_ui_grid_insert_component(&grid, 7, 0, 0, 2, 2, 1, 1), 0);
    EXPECT_EQ(_ui_grid_insert_component(&grid, 8, 0, 2, 1, 1, 0, 0), 0);
    EXPECT_EQ(_ui_grid_insert_component(&grid, 9, 0, -1, 1, 1, 0, 0), 0);
    return grid;
}

TEST(GridInsert, AnOccupiedCellIsReportedAndTheFreeCellsOfTheSpanAreFilled) {
    // Row 1 covers cells 4 to 7, and component 7 holds 5 and 6. Column 0 with span 2 hits cell 5
    // and gets cell 4; column 1 with span 3 hits 5 and 6 and gets cell 7.
    struct Case {
        int column, span;
        int reports;
        int free_cell;  // the free cell of row 1 that takes the entry
        int flags;      // its flags
    } const cases[] = {
        {0, 2, 1, 4, UI_CELL_FIRST | UI_CELL_SPANNED}, // 7 holds the second cell
        {1, 3, 2, 7, UI_CELL_LAST | UI_CELL_SPANNED},  // 7 holds the first two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Grid* grid = FourColumns();
        {
            const Reports reports;
            // The result -1 does not mean that nothing changed: the free cells of the span have
            // been filled.
            EXPECT_EQ(_ui_grid_insert_component(&grid, 10, 1, c.column, c.span, 1, 0, 0), -1);
            EXPECT_EQ(reports.count(), c.reports);
        }
        EXPECT_EQ(uintptr_t(grid->cells[c.free_cell].content), 10u);
        EXPECT_EQ(grid->cells[c.free_cell].flags, c.flags);
        EXPECT_EQ(uintptr_t(grid->cells[5].content), 7u);
        EXPECT_EQ(uintptr_t(grid->cells[6].content), 7u);
        // Taking it out again leaves the entry that held the occupied cells.
        EXPECT_EQ(_ui_grid_delete_component(&grid, 10), 1);
        EXPECT_EQ(_ui_grid_find_comp(grid, 10, nullptr), nullptr);
        // Each row and column still has an entry after the removal, so the grid keeps its 2 rows
        // and 4 columns.
        EXPECT_EQ(Size(grid), 204);
        EXPECT_EQ(uintptr_t(grid->cells[5].content), 7u);
        EXPECT_EQ(grid->cells[6].flags, UI_CELL_LAST | UI_CELL_SPANNED);
        _ui_free_grid(grid);
    }
    // A sub-grid that took only some cells of its span is found there and freed once.
    Grid* grid = FourColumns();
    {
        const Reports reports;
        // The sub-grid wants cells 4 and 5; 5 is held by component 7, so the sub-grid stands in
        // cell 4 alone.
        EXPECT_EQ(_ui_grid_insert_sub_grid(&grid, "s", 1, 0, 2, 1, 1, 1), -1);
        EXPECT_EQ(reports.count(), 1);
    }
    Grid* sub = _ui_grid_find_grid(grid, "s", nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(grid->cells[4].content, sub);
    EXPECT_EQ(_ui_grid_insert_component(&sub, 11, 0, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(_ui_grid_find_comp(grid, 11, nullptr), sub);
    // Freeing the outer grid takes the sub-grid with it, so sub must not be freed separately.
    _ui_free_grid(grid);
}

TEST(GridInsert, NamesAndSubGrids) {
    Grid* grid = nullptr;
    ASSERT_EQ(_ui_grid_insert_sub_grid(&grid, "inner", 0, 0, 1, 1, 1, 1), 0);
    // A grid without a name is called after its number, which starts at 0.
    EXPECT_STREQ(_ui_grid_get_name(grid), "anon_0");
    grid->number = 7;
    EXPECT_STREQ(_ui_grid_get_name(grid), "anon_7");
    const Grid* inner = static_cast<const Grid*>(grid->cells[0].content);
    EXPECT_STREQ(_ui_grid_get_name(inner), "inner");
    _ui_free_grid(grid);
}

TEST(GridDelete, RemovesTheSpanAndTheRowsAndColumnsItEmpties) {
    Grid* grid = nullptr;
    // Deletion has three results: -1 without a grid, 0 when the component is not found, 1 when it
    // was removed.
    EXPECT_EQ(_ui_grid_delete_component(&grid, 7), -1);
    ASSERT_EQ(_ui_grid_insert_component(&grid, 7, 0, 0, 2, 2, 1, 1), 0);
    ASSERT_EQ(_ui_grid_insert_component(&grid, 8, 0, 2, 1, 1, 0, 0), 0);
    EXPECT_EQ(_ui_grid_delete_component(&grid, 9), 0);
    EXPECT_EQ(_ui_grid_delete_component(&grid, 7), 1);
    ASSERT_NE(grid, nullptr);
    // Before the deletion the grid had 2 rows and 3 columns. Row 1 and columns 0 and 1 held
    // nothing but 7, so they go and 8 moves from cell 2 to cell 0.
    EXPECT_EQ(Size(grid), 101); // one row, one column: 8 alone
    EXPECT_EQ(uintptr_t(grid->cells[0].content), 8u);
    // The last component goes with the grid.
    EXPECT_EQ(_ui_grid_delete_component(&grid, 8), 1);
    EXPECT_EQ(grid, nullptr);
}

TEST(GridDelete, ASubGridLeftEmptyLeavesItsParentsCell) {
    Grid* grid = nullptr;
    ASSERT_EQ(_ui_grid_insert_sub_grid(&grid, "inner", 0, 0, 1, 1, 1, 1), 0);
    Grid* inner = _ui_grid_find_grid(grid, "inner", nullptr);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(_ui_grid_insert_component(&inner, 5, 0, 0, 1, 1, 1, 1), 0);
    ASSERT_EQ(_ui_grid_insert_component(&grid, 6, 0, 1, 1, 1, 1, 1), 0);
    int index = -1;
    // The search goes down into sub-grids. It returns the grid that holds the component, and the
    // index counts within that grid.
    EXPECT_EQ(_ui_grid_find_comp(grid, 5, &index), inner);
    EXPECT_EQ(index, 0);
    // For a sub-grid the index is that of its cell in the parent.
    EXPECT_EQ(_ui_grid_find_parent(grid, inner, &index), grid);
    EXPECT_EQ(_ui_comp_in_grid(grid, 6), 1);
    EXPECT_EQ(_ui_grid_delete_component(&grid, 5), 1);
    // Removing 5 emptied the inner grid, which was freed, so the old pointer is no longer valid
    // and the grid is looked up by name. Its column went too, leaving one cell.
    EXPECT_EQ(_ui_grid_find_grid(grid, "inner", nullptr), nullptr);
    EXPECT_EQ(Size(grid), 101);
    EXPECT_EQ(_ui_comp_in_grid(grid, 6), 1);
    _ui_free_grid(grid);
}

TEST(GridNext, StepsWrapInARowAndLeaveSubGridsUpAndDown) {
    // The direction codes stand in the upper 16 bits of the argument.
    constexpr int kLeft = 4 << 16;
    constexpr int kRight = 5 << 16;
    constexpr int kUp = 6 << 16;
    constexpr int kDown = 7 << 16;
    Grid* row = nullptr;
    // Components 1, 2 and 3 stand in columns 0, 1 and 2 of a single row.
    for (int column = 0; column < 3; ++column) {
        ASSERT_EQ(_ui_grid_insert_component(&row, uint32_t(1 + column), 0, column, 1, 1, 1, 1), 0);
    }
    EXPECT_EQ(_ui_grid_next_component(row, 3, kRight), 1u);
    EXPECT_EQ(_ui_grid_next_component(row, 1, kLeft), 3u);
    EXPECT_EQ(_ui_grid_next_component(row, 2, kRight), 3u);
    // Without a starting component, a step to the left begins at the right end.
    EXPECT_EQ(_ui_grid_next_component(row, DB_NULL_HANDLE, kLeft), 3u);
    // There is no wrapping between rows: a single row has nothing below it.
    EXPECT_EQ(_ui_grid_next_component(row, 1, kDown), DB_NULL_HANDLE);
    _ui_free_grid(row);
    // A column: a sub-grid of 10 over 11, then 12 below it.
    Grid* grid = nullptr;
    ASSERT_EQ(_ui_grid_insert_sub_grid(&grid, "s", 0, 0, 1, 1, 1, 1), 0);
    Grid* sub = _ui_grid_find_grid(grid, "s", nullptr);
    ASSERT_EQ(_ui_grid_insert_component(&sub, 10, 0, 0, 1, 1, 1, 1), 0);
    ASSERT_EQ(_ui_grid_insert_component(&sub, 11, 1, 0, 1, 1, 1, 1), 0);
    ASSERT_EQ(_ui_grid_insert_component(&grid, 12, 1, 0, 1, 1, 1, 1), 0);
    // 11 is the bottom entry of the sub-grid, so the step leaves it for 12. Going up from 12
    // enters the sub-grid at that same bottom entry.
    EXPECT_EQ(_ui_grid_next_component(grid, 11, kDown), 12u);
    EXPECT_EQ(_ui_grid_next_component(grid, 12, kUp), 11u);
    EXPECT_EQ(_ui_grid_next_component(grid, DB_NULL_HANDLE, kDown), 10u);
    // 10 is at the top of both grids, and a vertical step does not wrap round.
    EXPECT_EQ(_ui_grid_next_component(grid, 10, kUp), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_grid_next_component(grid, 11, kRight), DB_NULL_HANDLE); // one column
    _ui_free_grid(grid);
}

TEST(GridSizeability, WeightsOfTheComponentsRowAndColumn) {
    // A missing grid gives -1, and a component that is not in the grid gives -2, further down.
    EXPECT_EQ(_ui_grid_get_sizeability(nullptr, 7, 1), -1);
    Grid* grid = nullptr;
    ASSERT_EQ(_ui_grid_insert_component(&grid, 7, 0, 0, 1, 1, 2, 3), 0);
    ASSERT_EQ(_ui_grid_insert_component(&grid, 8, 0, 1, 1, 1, 0, 5), 0);
    // The last argument selects the row weight with 1 and the column weight with 0. Both
    // components share row 0, so the second insert's 5 replaces the first one's 3.
    EXPECT_EQ(_ui_grid_get_sizeability(grid, 7, 1), 5); // the row's weight, set by the last insert
    EXPECT_EQ(_ui_grid_get_sizeability(grid, 7, 0), 2);
    EXPECT_EQ(_ui_grid_get_sizeability(grid, 8, 0), 0);
    EXPECT_EQ(_ui_grid_get_sizeability(grid, 9, 0), -2);
    // A null component asks for the total over the columns: 2 + 0 = 2. After column 1 is set to 4
    // the total is 6.
    EXPECT_EQ(_ui_grid_sizeability(grid, DB_NULL_HANDLE, 0), 2);
    // Setting a weight returns 1 when the component is found and 0 when it is not.
    EXPECT_EQ(_ui_grid_set_sizeability(grid, 8, 0, 4), 1);
    EXPECT_EQ(_ui_grid_set_sizeability(grid, 9, 0, 4), 0);
    EXPECT_EQ(_ui_grid_sizeability(grid, DB_NULL_HANDLE, 0), 6);
    EXPECT_EQ(_ui_grid_sizeability(grid, 8, 1), 5);
    _ui_free_grid(grid);
}

} // namespace
