// Putting entries into grids: spans, inserted columns, occupied cells and names.
#include "ui/kernel/grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

TEST(GridInsert, SpansColumnsAndOccupiedCells) {
    Grid* grid = nullptr;
    ASSERT_EQ(_ui_grid_insert_component(&grid, 7, 0, 0, 2, 2, 1, 1), 0);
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
    EXPECT_EQ(uintptr_t(grid->cells[1].content), 7u);
    // A span that meets an occupied cell changes nothing.
    const std::vector<int> before = Flags(grid);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_grid_insert_component(&grid, 10, 1, 0, 2, 1, 0, 0), -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Flags(grid), before);
    EXPECT_EQ(grid->cells[4].kind, UI_CELL_EMPTY);
    _ui_free_grid(grid);
}

TEST(GridInsert, NamesAndSubGrids) {
    Grid* grid = nullptr;
    ASSERT_EQ(_ui_grid_insert_sub_grid(&grid, "inner", 0, 0, 1, 1, 1, 1), 0);
    EXPECT_STREQ(_ui_grid_get_name(grid), "anon_0");
    grid->name = 7;
    EXPECT_STREQ(_ui_grid_get_name(grid), "anon_7");
    const Grid* inner = static_cast<const Grid*>(grid->cells[0].content);
    EXPECT_STREQ(_ui_grid_get_name(inner), "inner");
    _ui_free_grid(grid);
}

} // namespace
