// Trail lines of the menu bar and the tool bar played in tutorial mode: each is shown as the user did
// it, with the pointer on the title or the chevron, and leaves the menus as a plain playback does.
#include "ui/events/desktop_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/menu_bar.h"
#include "ui/testing/fixture.h"

#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool Managed(DBHandle component) {
    return _ui_attr_retrieve_int(component, uiattr::k_Managed) == 1;
}

ui_testing::TrailResult Play(const std::string& name, const std::string& lines) {
    std::ofstream(name, std::ios::binary) << "!UI trail file version 1\n" << lines;
    return ui_testing::play_trail(name);
}

class Tutorial : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
};

// A dialog "mbt" with the menu bar "bar" of the titles File and Edit.
void CreateMenuBarDialog() {
    std::string text = "(Dialog mbt (Components (MenuBar bar File Edit) (PushButton ok)) (Resources (.Label \"Bars\")"
                       " (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))";
    for (const char* pane : {"File", "Edit"}) {
        text += std::string(" (MenuPane ") + pane + " (Components (PushButton " + pane + "Item)) (Resources (" +
                pane + "Item.Label \"Item\")))";
    }
    ASSERT_EQ(ui_testing::create_device("mbt", text), 0);
}

TEST_F(Tutorial, ASelectLineOpensTheTitlesPaneWithThePointerOnTheTitle) {
    CreateMenuBarDialog();
    ui_testing::run_until_idle();
    ASSERT_TRUE(plat::win::SetCursorPos(0, 0));
    const DBHandle bar = ui_testing::component("mbt", "bar");
    const ui_testing::TrailResult played = Play("bar_select.txt", "~ Select `mbt` `bar` 1 `Edit`\n");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(_ui_trail_tutorial_mode(), 1);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Managed(ui_testing::component("mbt", "Edit"))) << "the pane of the selected title is open";
    ui_krn_rect title{};
    ASSERT_TRUE(menu_bar::ItemScreenRect(bar, 1, &title));
    EXPECT_EQ(played.pointer.x, title.x + title.width / 2);
    EXPECT_EQ(played.pointer.y, title.y + title.height / 2);
    ui_testing::destroy_device("mbt");
}

// The bar's Close line is shown by the steps that follow it, so on its own it leaves the pane open.
TEST_F(Tutorial, ACloseLineLeavesTheOpenPaneAsItIs) {
    CreateMenuBarDialog();
    ui_testing::run_until_idle();
    const DBHandle bar = ui_testing::component("mbt", "bar");
    const ui_testing::TrailResult played =
        Play("bar_close.txt", "~ Select `mbt` `bar` 1 `File`\n~ Close `mbt` `bar`\n");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    ui_testing::run_until_idle();
    EXPECT_TRUE(Managed(ui_testing::component("mbt", "File")));
    char** selected = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(bar, uiattr::k_SelectedNames, &selected), 1) << "the selection stays";
    EXPECT_STREQ(selected[0], "File");
    ui_testing::destroy_device("mbt");
}

// The tool bar's Open line presses its chevron, a CascadeButton, through that button's own replay:
// the pointer goes onto the chevron and the menu of the obscured items opens.
TEST_F(Tutorial, AnOpenLinePressesTheChevronWithThePointerOnIt) {
    const std::string text =
        "(Dialog tbt (Components (SubToolBar tb) (PushButton ok))"
        " (Resources (.Label \"Tools\") (ok.Label \"OK\") (.Layout (Grid (Rows 1 1) (Cols 1) tb ok))))"
        " (ToolBar tb (Components (PushButton one) (PushButton two) (PushButton three))"
        " (Resources (.Collapsable 0) (one.Label \"One\") (two.Label \"Two\") (three.Label \"Three\")))";
    ASSERT_EQ(ui_testing::create_device("tbt", text), 0);
    ui_testing::run_until_idle();
    const DBHandle tb = ui_testing::component("tbt", "tb");
    const int narrow = _ui_attr_retrieve_int(ui_testing::component("tbt", "one"), uiattr::k_Width) +
                       _ui_attr_retrieve_int(ui_testing::component("tbt", "two"), uiattr::k_Width) + 5;
    // Narrowed directly: the trail's Resize line is itself replayed in tutorial mode.
    const DBHandle dialog = ui_testing::component("tbt", "tbt");
    int32_t rect[4] = {_ui_attr_retrieve_int(dialog, uiattr::k_X), _ui_attr_retrieve_int(dialog, uiattr::k_Y), narrow,
                       80};
    ASSERT_EQ(_ui_krn_do_operation_v(dialog, 2297, rect), 0);
    ui_testing::run_until_idle();
    const DBHandle chevron = _ui_krn_get_sub_component(tb, 2);
    const DBHandle menu = _ui_krn_get_sub_component(tb, 1);
    ASSERT_EQ(_ui_attr_retrieve_int(chevron, uiattr::kVisible), 1);
    ASSERT_FALSE(Managed(menu));
    ASSERT_TRUE(plat::win::SetCursorPos(0, 0));
    const ui_testing::TrailResult played = Play("tools_open.txt", "~ Open `tbt` `tb`\n");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    ui_testing::run_until_idle();
    EXPECT_TRUE(Managed(menu)) << "the chevron's menu is open";
    EXPECT_FALSE(ui_testing::child_names(menu).empty()) << "holding the obscured items";
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(chevron, &x, &y));
    EXPECT_LE(std::abs(played.pointer.x - x), _ui_attr_retrieve_int(chevron, uiattr::k_Width) / 2);
    EXPECT_LE(std::abs(played.pointer.y - y), _ui_attr_retrieve_int(chevron, uiattr::k_Height) / 2);
    ui_testing::destroy_device("tbt");
}

// Shown in tutorial playback, a fly-out's popup first has the pointer go onto the button's arrow part,
// right of the shown tool.
TEST_F(Tutorial, AFlyOutsPopupPutsThePointerOnItsArrowFirst) {
    const std::string text =
        "(Dialog flt (Components (FlyOutButton fly tools) (PushButton ok))"
        " (Resources (.Label \"Tools\") (ok.Label \"OK\") (.Layout (Grid (Rows 1 1) (Cols 1) fly ok))))"
        " (ToolBar tools (Components (PushButton pen) (PushButton brush))"
        " (Resources (pen.Label \"Pen\") (brush.Label \"Brush\")))";
    ASSERT_EQ(ui_testing::create_device("flt", text), 0);
    ui_testing::run_until_idle();
    const ui_testing::TrailResult played = Play("fly_start.txt", "");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    ASSERT_EQ(_ui_trail_tutorial_mode(), 1);
    ASSERT_TRUE(plat::win::SetCursorPos(0, 0));
    constexpr int kMenuPopupOp = 2024;
    ASSERT_EQ(ui_do_operation("flt", "fly", kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    const DBHandle fly = ui_testing::component("flt", "fly");
    EXPECT_EQ(_ui_attr_retrieve_int(fly, uiattr::k_Shown), 1);
    plat::win::Point at{};
    ASSERT_EQ(_ui_get_mouse_position(&at), 0);
    int fx = 0;
    int fy = 0;
    int px = 0;
    int py = 0;
    ASSERT_TRUE(ui_testing::point_of(fly, &fx, &fy));
    ASSERT_TRUE(ui_testing::point_of(ui_testing::component("flt", "pen"), &px, &py));
    const int pen_right = px + _ui_attr_retrieve_int(ui_testing::component("flt", "pen"), uiattr::k_Width) / 2;
    const int fly_right = fx + (_ui_attr_retrieve_int(fly, uiattr::k_Width) + 1) / 2;
    EXPECT_GT(at.x, pen_right) << "right of the shown tool";
    EXPECT_LE(at.x, fly_right);
    EXPECT_LE(std::abs(at.y - fy), 1);
    ui_testing::destroy_device("flt");
}

} // namespace
