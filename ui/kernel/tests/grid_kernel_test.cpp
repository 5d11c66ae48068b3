// A container's grid as the kernel keeps it in Layout: inserting and removing components, sub-grids,
// copies that name their components, and renaming the cells of a copied sub-tree.
#include "ui/kernel/grid.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

using ui_testing::component;

// Tests grids stored in a dialog's Layout value, first through the kernel calls that find the grid
// from a component, then on copies taken from it. Each test gets a new device with buttons a, b
// and a_1, and SetUp removes the grid that the dialog came with. Cells in a live grid hold
// component handles; a copy holds names, which can be changed and then resolved against a device.
// Layout owns the live grid, while a copy has to be freed by the test.
class KernelGrid : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        // The names matter: a_1 exists and b_1 does not, so that adding the suffix 1 finds one
        // component and misses the other.
        ASSERT_EQ(ui_testing::create_device("g", "(Dialog g (Components (PushButton a) (PushButton b)"
                                                 " (PushButton a_1)) (Resources))"),
                  0);
        dialog_ = component("g", "g");
        // The test starts from a dialog without a grid of its own.
        Grid* grid = _ui_krn_layout_grid(dialog_);
        _ui_free_grid(grid);
        grid = nullptr;
        // Layout still holds the freed pointer, so null is written over it. This call reports
        // success with a nonzero value, unlike the kernel calls that return 0.
        ASSERT_NE(db_modify_value_by_name(dialog_, uiattr::kLayout, &grid, 0), 0);
    }
    void TearDown() override { ui_testing::destroy_device("g"); }
    DBHandle dialog_ = DB_NULL_HANDLE;
};

TEST_F(KernelGrid, InsertAndDeleteKeepTheParentsLayout) {
    const DBHandle a = component("g", "a");
    const DBHandle b = component("g", "b");
    EXPECT_EQ(_ui_krn_comp_in_grid(a), 0);
    // After the grid name come row, column, column span, row span, column weight and row weight. A
    // null name means the dialog's top grid.
    ASSERT_EQ(_ui_krn_grid_insert(a, nullptr, 0, 0, 1, 1, 1, 1), 0);
    ASSERT_NE(_ui_krn_layout_grid(dialog_), nullptr);
    EXPECT_EQ(_ui_krn_comp_in_grid(a), 1);
    // The attribute pairs end with 0. They put the sub-grid in column 1, beside a.
    ASSERT_EQ(_ui_krn_create_sub_grid(dialog_, "side", uiattr::k_GridRow, 0, uiattr::k_GridCol, 1, 0), 0);
    // Row 0 and column 0 count within "side", so b does not collide with a.
    ASSERT_EQ(_ui_krn_grid_insert(b, "side", 0, 0, 1, 1, 1, 1), 0);
    // The search returns the grid that holds the component directly, here the sub-grid and not the
    // dialog's grid.
    EXPECT_EQ(_ui_grid_find_comp(_ui_krn_layout_grid(dialog_), b, nullptr),
              _ui_grid_find_grid(_ui_krn_layout_grid(dialog_), "side", nullptr));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_grid_insert(b, "nowhere", 0, 0, 1, 1, 1, 1), -1);
    // kLabel is a real attribute but not one that places a grid, so it is refused with a message
    // of its own.
    EXPECT_EQ(_ui_krn_create_sub_grid(dialog_, "x", uiattr::kLabel, intptr_t(u"no"), 0), -1);
    // An internal id fails the attribute test as well; the list goes on past it.
    EXPECT_EQ(_ui_krn_create_sub_grid(dialog_, "y", 790, 0, uiattr::k_GridRow, 0, 0), -1);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Create SubGrid: Found unknown attribute: (790)"), std::string::npos) << errors;
    // The valid row pair after the bad attribute does not rescue the call: no sub-grid is left
    // behind.
    EXPECT_EQ(_ui_grid_find_grid(_ui_krn_layout_grid(dialog_), "y", nullptr), nullptr);
    EXPECT_NE(errors.find("Failed to find sub-grid named 'nowhere'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Create Subgrid: Invalid attribute"), std::string::npos) << errors;
    // Taking out the last components frees the grid and clears Layout.
    EXPECT_EQ(_ui_krn_grid_delete(b), 0);
    EXPECT_EQ(_ui_krn_grid_delete(a), 0);
    EXPECT_EQ(_ui_krn_layout_grid(dialog_), nullptr);
}

TEST_F(KernelGrid, ASpanAbove127CellsIsRefused) {
    const DBHandle a = component("g", "a");
    ::testing::internal::CaptureStderr();
    // The limit applies to each direction by itself, so columns and rows are tried in turn.
    EXPECT_EQ(_ui_krn_grid_insert(a, nullptr, 0, 0, 128, 1, 1, 1), -1);
    EXPECT_EQ(_ui_krn_grid_insert(a, nullptr, 0, 0, 1, 128, 1, 1), -1);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("a span of 128 columns and 1 rows is above 127 cells"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("a span of 1 columns and 128 rows is above 127 cells"), std::string::npos)
        << errors;
    EXPECT_EQ(_ui_krn_layout_grid(dialog_), nullptr) << "a refused insert makes no grid";
    ASSERT_EQ(_ui_krn_grid_insert(a, nullptr, 0, 0, 127, 1, 1, 1), 0);
    // A span of 127 from column 0 fills cells 0 to 126. The last one repeats the span and carries
    // the last-cell flag.
    const GridCell& last = _ui_krn_layout_grid(dialog_)->cells[126];
    EXPECT_EQ(last.col_span, 127);
    EXPECT_EQ(last.flags & UI_CELL_LAST, UI_CELL_LAST);
}

// Turns attribute pairs ended by 0 into the va_list that _ui_krn_appl_vmodify takes. The result is
// kept so that va_end can run before the return.
int CreationList(DBHandle component, ...) {
    va_list list;
    va_start(list, component);
    const int result = _ui_krn_appl_vmodify(component, 0, list);
    va_end(list);
    return result;
}

TEST_F(KernelGrid, ACreationListPlacesTheComponentInTheGrid) {
    const DBHandle a = component("g", "a");
    ASSERT_EQ(CreationList(a, uiattr::k_GridRow, 1, uiattr::k_GridCol, 2, 0), 0);
    int rows = 0;
    int columns = 0;
    _ui_grid_get_size(_ui_krn_layout_grid(dialog_), &rows, &columns);
    // Row 1 and column 2 need 2 rows and 3 columns, which gives 2 * 10 + 3 = 23.
    EXPECT_EQ(rows * 10 + columns, 23);
    EXPECT_EQ(_ui_krn_comp_in_grid(a), 1);
}

TEST_F(KernelGrid, ACopyNamesItsComponentsAndRenamingResolvesThem) {
    const DBHandle a = component("g", "a");
    const DBHandle b = component("g", "b");
    ASSERT_EQ(_ui_krn_grid_insert(a, nullptr, 0, 0, 1, 1, 1, 1), 0);
    ASSERT_EQ(_ui_krn_grid_insert(b, nullptr, 0, 1, 1, 1, 1, 1), 0);
    Grid* copy = _ui_copy_grid(_ui_krn_layout_grid(dialog_), nullptr);
    ASSERT_NE(copy, nullptr);
    // The live cell held a handle; the copy holds the component's name instead.
    ASSERT_EQ(copy->cells[0].kind, UI_CELL_COMPONENT);
    EXPECT_STREQ(static_cast<const char*>(copy->cells[0].content), "a");
    // a_1 stands in the device, b_1 does not.
    Grid* prefixed = _ui_copy_grid(copy, nullptr);
    // "a" becomes "a_1", which the dialog has, so the cell turns into a handle. "b" becomes "b_1",
    // which it lacks, so the cell stays a name.
    EXPECT_EQ(_ui_grid_suffix_names(dialog_, copy, '_', "1"), 0);
    EXPECT_EQ(copy->cells[0].kind, UI_CELL_HANDLE);
    EXPECT_EQ(DBHandle(uintptr_t(copy->cells[0].content)), component("g", "a_1"));
    ASSERT_EQ(copy->cells[1].kind, UI_CELL_COMPONENT);
    EXPECT_STREQ(static_cast<const char*>(copy->cells[1].content), "b_1");
    // The prefix goes in front with the same separator. Neither x_a nor x_b exists in the device,
    // so both cells still hold names.
    _ui_grid_prefix_names(dialog_, prefixed, '_', "x");
    EXPECT_STREQ(static_cast<const char*>(prefixed->cells[0].content), "x_a");
    EXPECT_STREQ(static_cast<const char*>(prefixed->cells[1].content), "x_b");
    // A name cell resolves in the device when its component stands there.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_grid_comp_id_from_cell(a, &copy->cells[1]), DB_NULL_HANDLE);
    const std::string info = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(info.find("missing child 'b_1'"), std::string::npos) << info;
    Grid* named = _ui_copy_grid(_ui_krn_layout_grid(dialog_), nullptr);
    // Resolving a name also rewrites the cell as a handle, which the next check shows.
    EXPECT_EQ(_ui_grid_comp_id_from_cell(a, &named->cells[1]), b);
    EXPECT_EQ(named->cells[1].kind, UI_CELL_HANDLE);
    _ui_free_grid(named);
    _ui_free_grid(copy);
    _ui_free_grid(prefixed);
}

} // namespace
