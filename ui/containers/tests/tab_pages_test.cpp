// Page selection and the Tab's size: the focus when the selected item is chosen again, two items on
// one page, the largest page's room without Collapsable, and the animated size of a collapsable Tab.
#include "ui/containers/tests/tab_test_support.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/grid.h"

#include <gtest/gtest.h>

namespace {

using ui_testing::component;
using namespace tab_test;

class TabPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Start(); }
};

int Height(DBHandle key) {
    return tab::Int(key, uiattr::k_Height);
}

int Selects(void* data, void*) {
    ++*static_cast<int*>(data);
    return 0;
}

TEST_F(TabPages, SelectingTheSelectedItemOnlyMovesTheFocus) {
    const DBHandle tabs = Make("again", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    int selects = 0;
    ASSERT_EQ(ui_add_action("again", "tabs", UI_SELECT_ACTION, Selects, &selects, nullptr), 0);
    EXPECT_EQ(tab::tab_select_page(tabs, 0, true, false, true), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_get_focus_component(), tabs);
    EXPECT_EQ(selects, 0);
    EXPECT_EQ(tab::tab_select_page(tabs, 2, false, false, true), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(ui_testing::destroy_device("again"), 0);
}

TEST_F(TabPages, TwoItemsOfOnePageSwitchWithoutHidingIt) {
    const DBHandle tabs = Make("shared", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* pages[] = {"one", "one", "two"};
    ASSERT_EQ(ModifyTab("shared", uiattr::kVisibleNames, intptr_t(pages), 3), 0);
    const char* items[] = {"a", "b", "c"};
    ASSERT_EQ(ModifyTab("shared", uiattr::kNames, intptr_t(items), 3), 0);
    ui_testing::run_until_idle();
    const DBHandle one = component("shared", "one");
    EXPECT_EQ(tab::Int(one, uiattr::kVisible), 1);
    EXPECT_EQ(tab::tab_select_page(tabs, 1, false, false, false), 1);
    EXPECT_EQ(SelectedName(tabs), "b");
    EXPECT_EQ(tab::Int(one, uiattr::kVisible), 1) << "the shared page stays";
    EXPECT_EQ(tab::tab_select_page(tabs, 2, false, false, false), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(tab::Int(one, uiattr::kVisible), 0);
    EXPECT_EQ(tab::Int(component("shared", "two"), uiattr::kVisible), 1);
    EXPECT_EQ(ui_testing::destroy_device("shared"), 0);
}

TEST_F(TabPages, WithoutCollapsableTheTabHoldsItsLargestPage) {
    const DBHandle tabs = Make("largest", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const int width = tab::Int(tabs, uiattr::k_Width);
    const int height = Height(tabs);
    ui_krn_rect outer{0, 0, width, height};
    ui_krn_rect page{};
    tab::tab_calc_areas(tabs, 1, -1, &outer, &page);
    EXPECT_GE(page.height, Height(component("largest", "three"))) << "room for the tallest page";
    for (const int item : {2, 1, 0}) {
        tab::tab_select_page(tabs, item, false, false, false);
        ui_testing::run_until_idle();
        EXPECT_EQ(tab::Int(tabs, uiattr::k_Width), width) << item;
        EXPECT_EQ(Height(tabs), height) << item;
    }
    EXPECT_EQ(ui_testing::destroy_device("largest"), 0);
}

// The animation runs on the virtual clock: 150 ms from the first page's size to the third's.
TEST_F(TabPages, ACollapsableTabGrowsOverTimeAndANewSelectionStopsIt) {
    const DBHandle tabs = Make("grow", "(.Decorated True) (.Collapsable True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const int small = Height(tabs);
    tab::tab_select_page(tabs, 2, false, false, false);
    EXPECT_TRUE(tab::Animating(tabs));
    ui_testing::advance(20);
    const int between = Height(tabs);
    EXPECT_GT(between, small);
    ui_testing::advance(100);
    EXPECT_TRUE(tab::Animating(tabs)) << "still growing after 120 ms";
    ui_testing::advance(100);
    EXPECT_FALSE(tab::Animating(tabs));
    const int large = Height(tabs);
    EXPECT_GT(large, between) << "grown to the third page";
    // Back to the first page, and in the middle to the second: the first animation stops where it is.
    tab::tab_select_page(tabs, 0, false, false, false);
    ui_testing::advance(20);
    const int stopped = Height(tabs);
    EXPECT_LT(stopped, large);
    tab::tab_select_page(tabs, 1, false, false, false);
    EXPECT_EQ(Height(tabs), stopped) << "the new animation starts where the old one stood";
    ui_testing::advance(300);
    EXPECT_FALSE(tab::Animating(tabs));
    EXPECT_EQ(ui_testing::destroy_device("grow"), 0);
}

} // namespace

namespace {

// FixedWidth keeps the widest page's width while the height follows the selected page.
TEST_F(TabPages, FixedWidthKeepsTheWidestPageWhileTheHeightFollowsTheSelection) {
    const DBHandle tabs = Make("fixed", "(.Decorated True) (.Collapsable True) (.FixedWidth True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    tab::tab_select_page(tabs, 2, false, false, false);
    ui_testing::advance(300);
    const int wide = tab::Int(tabs, uiattr::k_Width);
    const int tall = Height(tabs);
    tab::tab_select_page(tabs, 0, false, false, false);
    ui_testing::advance(300);
    EXPECT_EQ(tab::Int(tabs, uiattr::k_Width), wide) << "the widest page's width";
    EXPECT_LT(Height(tabs), tall) << "the first page is lower";
    EXPECT_EQ(ui_testing::destroy_device("fixed"), 0);
}

} // namespace

namespace {

// With Collapsable the Tab's column in the dialog's grid stretches only while the selected page can.
TEST_F(TabPages, TheTabsColumnStretchesOnlyWithItsSelectedPage) {
    const std::string text =
        "(Dialog stretch (Components (Tab tabs wide fixed) (Label other)) (Resources"
        " (.Layout (Grid (Rows 1) (Cols 1 1) tabs other)) (other.Label \"Other\") (tabs.Decorated True)"
        " (tabs.Collapsable True)))"
        "(Layout wide (Components (Label w)) (Resources (.Label \"Wide\") (w.Label \"stretches\")"
        " (.Layout (Grid (Rows 1) (Cols 1) w))))"
        "(Layout fixed (Components (Label f)) (Resources (.Label \"Fixed\") (f.Label \"does not\")"
        " (.Layout (Grid (Rows 1) (Cols 0) f))))";
    ASSERT_EQ(ui_testing::create_device("stretch", text), 0);
    ui_testing::run_until_idle();
    const DBHandle tabs = component("stretch", "tabs");
    Grid* grid = _ui_krn_layout_grid(component("stretch", "stretch"));
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(_ui_grid_get_sizeability(grid, tabs, 0), 0);
    tab::tab_select_page(tabs, 1, false, false, false);
    ui_testing::advance(300);
    EXPECT_EQ(_ui_grid_get_sizeability(grid, tabs, 0), 0) << "the fixed page holds the column";
    EXPECT_GT(_ui_grid_get_sizeability(grid, tabs, 1), 0) << "its row still stretches";
    tab::tab_select_page(tabs, 0, false, false, false);
    ui_testing::advance(300);
    EXPECT_GT(_ui_grid_get_sizeability(grid, tabs, 0), 0) << "back to the resource's weight";
    EXPECT_EQ(ui_testing::destroy_device("stretch"), 0);
}

} // namespace
