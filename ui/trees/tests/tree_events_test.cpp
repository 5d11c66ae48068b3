// The Tree's own events in a dialog: the popup menu a right press posts (the row's, else the Tree's),
// the popup key, and the hover look while the pointer is over the Tree.
#include "platform/win/test.h"
#include "platform/win/input.h"
#include "ui/kernel/class.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"
#include "ui/testing/test_class.h"
#include "ui/trees/tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace uiattr;
namespace wt = plat::win::test;

enum : int { kItemModify = 2201, kInsertItemByIndex = 2332 };

class TreeEvents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // A posted pane is all the right button needs to show.
        options.test_classes = {{UI_CLASS_MENU_PANE, ui_testing::TestVariant::popup}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("ev", "(Dialog ev (Components (Tree t))"
                                                  " (Resources (.Layout (Grid (Rows 1) (Cols 1) t))"
                                                  " (t.Gravity 5) (t.Columns 20) (t.PopupMenu \"own\")))"
                                                  " (MenuPane own (Components (PushButton a)) (Resources))"
                                                  " (MenuPane rowmenu (Components (PushButton b)) (Resources))"),
                  0);
        tree = ui_testing::component("ev", "t");
        data = tree_data_of(tree);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, "root", kLabel, u"Root", 0), 0);
        for (const char* name : {"n0", "n1"}) {
            ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, name, k_ParentName, "root", kLabel,
                                             u"Item", 0),
                      0);
        }
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "root", k_Expanded, 1, 0), 0);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n0", kPopupMenu, "rowmenu", 0), 0);
        ui_testing::run_until_idle();
    }
    void TearDown() override { ui_testing::destroy_device("ev"); }

    void PointAt(const char* name) {
        const uiGraphNode* n = _ui_graph_find_node(data->graph, name);
        ASSERT_NE(n, nullptr) << name;
        const int x = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + n->x + n->width / 2;
        const int y = _ui_attr_retrieve_int(tree, k_ListItemHeight) + n->y + n->height / 2;
        ASSERT_TRUE(ui_testing::move_at(tree, x, y)) << name;
        ui_testing::run_until_idle();
    }

    DBHandle tree = DB_NULL_HANDLE;
    TreeData* data = nullptr;
};

// A right press posts the menu of the row under the pointer, else the Tree's own.
TEST_F(TreeEvents, RightPressPostsTheRowsMenuOrTheTreesOwn) {
    const DBHandle own = ui_testing::component("ev", "own");
    const DBHandle row = ui_testing::component("ev", "rowmenu");
    struct Case {
        const char* node;
        DBHandle posted;
        DBHandle not_posted;
    };
    for (const Case c : {Case{"n0", row, own}, Case{"n1", own, row}}) {
        PointAt(c.node);
        wt::mouse_press(wt::MouseButton::right);
        ui_testing::run_until_idle();
        wt::mouse_release(wt::MouseButton::right);
        ui_testing::run_until_idle();
        EXPECT_TRUE(ui_testing::test_popup_posted(c.posted)) << c.node;
        EXPECT_FALSE(ui_testing::test_popup_posted(c.not_posted)) << c.node;
        ui_testing::unpost_test_popup(c.posted);
    }
}

// The menu key opens the current row's menu without the pointer.
TEST_F(TreeEvents, PopupKeyPostsTheCurrentRowsMenu) {
    const DBHandle row = ui_testing::component("ev", "rowmenu");
    ASSERT_EQ(ui_modify("ev", "t", kFocus, "n0", 0), 0);
    _ui_krn_set_focus(tree);
    ui_testing::key(plat::win::VK_APPS);
    EXPECT_TRUE(ui_testing::test_popup_posted(row));
    ui_testing::unpost_test_popup(row);
}

// With a style whose frame has a hot look the Tree is highlighted while the pointer is over it.
TEST_F(TreeEvents, HoverLookFollowsThePointerWhenTheStyleHasOne) {
    const bool hot = _ui_style_has_part(_ui_attr_retrieve_int(tree, k_StyleID), 168, 1) != 0;
    PointAt("n1");
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_Highlight), hot ? 1 : 0);
    ASSERT_TRUE(ui_testing::move_at(ui_testing::component("ev", "ev"), 1, 1));
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_Highlight), 0);
}

} // namespace
