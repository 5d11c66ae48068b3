// The Tree's own events in a dialog: the popup menu a right press posts (the row's, else the Tree's),
// the popup key, and the hover look while the pointer is over the Tree.
#include "platform/win/test.h"
#include "platform/win/input.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/class.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/images.h"
#include "ui/native/views.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"
#include "ui/testing/test_class.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

// A right press posts the menu of the row under the pointer, else the Tree's own; one handed over
// for a row by name does the same there, and one for a node the Tree does not hold presses nothing.
TEST_F(TreeEvents, RightPressPostsTheRowsMenuOrTheTreesOwn) {
    const DBHandle own = ui_testing::component("ev", "own");
    const DBHandle row = ui_testing::component("ev", "rowmenu");
    struct Case {
        const char* node;
        bool handed_over;
        DBHandle posted;
    };
    const Case cases[] = {{"n0", false, row}, {"n1", false, own}, {"n0", true, row}, {"n1", true, own},
                          {"zz", true, DB_NULL_HANDLE}};
    for (const Case& c : cases) {
        if (c.handed_over) {
            EXPECT_EQ(tree_process_event(data->graph, kTreeRightPressAt, c.node, nullptr),
                      c.posted != DB_NULL_HANDLE ? 1 : 0)
                << c.node;
        } else {
            PointAt(c.node);
            wt::mouse_press(wt::MouseButton::right);
            ui_testing::run_until_idle();
            wt::mouse_release(wt::MouseButton::right);
        }
        ui_testing::run_until_idle();
        for (const DBHandle menu : {own, row}) {
            EXPECT_EQ(ui_testing::test_popup_posted(menu), menu == c.posted) << c.node << " " << c.handed_over;
        }
        if (c.posted != DB_NULL_HANDLE) {
            EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeCurrentNode))), c.node);
            ui_testing::unpost_test_popup(c.posted);
        }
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

int default_presses = 0;
int CountPress(void*, void*) {
    ++default_presses;
    return 0;
}

// The attribute window's pointer and the Tree's Return beside a default button.
class TreeCells : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device(
                      "cl", "(Dialog cl (Components (Tree t) (PushButton ok))"
                            " (Resources (.Layout (Grid (Rows 1) (Cols 1 0) t ok)) (ok.Label \"OK\")"
                            " (t.Gravity 5) (t.Columns 30) (t.TreeAttributeWindow 1) (t.SelectByCell 1)"
                            " (t.PopupHelpEnabled 1) (t.TreeColumnsNames \"size\" \"kind\")"
                            " (t.TreeColumnsWidths 8 8) (t.TreeInitialSashPercent 50)))"),
                  0);
        tree = ui_testing::component("cl", "t");
        data = tree_data_of(tree);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, "root", kLabel, u"Root", 0), 0);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, "n0", k_ParentName, "root", kLabel,
                                         u"Item", 0),
                  0);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "root", k_Expanded, 1, 0), 0);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, 2160, "n0", "kind", kHelpText, u"Kind of n0", 0), 0);
        ui_testing::run_until_idle();
    }
    void TearDown() override { ui_testing::destroy_device("cl"); }

    // The pointer onto the middle of the node's cell in the column (0 the first after the tree column).
    void PointAtCell(const char* name, int column) {
        const uiGraphNode* n = _ui_graph_find_node(data->graph, name);
        ASSERT_NE(n, nullptr) << name;
        uiRect panes[4];
        _ui_tree_pane_rects(tree, nullptr, &panes[0], &panes[1], &panes[2], &panes[3], data);
        int left = panes[2].x;
        TreeColumn* c = data->columns.next->next;
        for (int i = 0; i < column; ++i, c = c->next) {
            left += c->width_pixels;
        }
        ASSERT_TRUE(ui_testing::move_at(tree, left + c->width_pixels / 2, panes[2].y + n->y + n->height / 2));
        ui_testing::run_until_idle();
    }
    // A press of its own: the last one is past the double-click time.
    void Press() {
        ui_testing::advance(1000);
        wt::mouse_press(wt::MouseButton::left);
        ui_testing::run_until_idle();
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
    }
    std::string Text(int attribute) {
        const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute));
        return text != nullptr ? text : "";
    }

    DBHandle tree = DB_NULL_HANDLE;
    TreeData* data = nullptr;
};

// Under SelectByCell a press selects the cell under the pointer and a second one clears it; hovering
// a cell shows its help text and leaving the window empties it.
TEST_F(TreeCells, PressSelectsTheCellAndHoverShowsItsHelp) {
    struct Step {
        int column;
        const char* node;
        const char* col;
    };
    for (const Step step : {Step{1, "n0", "kind"}, Step{0, "n0", "size"}, Step{0, "", ""}}) {
        PointAtCell("n0", step.column);
        Press();
        EXPECT_EQ(Text(k_TreeCellSelNode), step.node) << step.column;
        EXPECT_EQ(Text(k_TreeCellSelCol), step.col) << step.column;
    }
    PointAtCell("n0", 1);
    const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(tree, kHelpText));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(std::u16string(help), u"Kind of n0");
    EXPECT_EQ(data->last_entered_column, _ui_tree_col_find(data, "kind"));
    ASSERT_TRUE(ui_testing::move_at(ui_testing::component("cl", "ok"), 2, 2));
    ui_testing::run_until_idle();
    help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(tree, kHelpText));
    EXPECT_TRUE(help == nullptr || help[0] == 0) << "leaving the window empties the help text";
    EXPECT_EQ(data->last_entered_column, nullptr);
}

// Over a column border of the attribute window's header the pointer shows the resize cursor; away
// from it the header inherits the Tree's cursor again.
TEST_F(TreeCells, HeaderBorderShowsTheResizeCursor) {
    const DBHandle resize = _ui_krn_image_handle("UI vert header cursor image");
    ASSERT_NE(resize, DB_NULL_HANDLE);
    uiRect panes[4];
    _ui_tree_pane_rects(tree, nullptr, &panes[0], &panes[1], &panes[2], &panes[3], data);
    const TreeColumn* size = _ui_tree_col_find(data, "size");
    struct Case {
        int x;
        bool resizing;
    };
    for (const Case c : {Case{size->width_pixels - 1, true}, Case{size->width_pixels / 2, false},
                         Case{size->width_pixels + 1, true}}) {
        ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + c.x, panes[3].y + panes[3].height / 2));
        ui_testing::run_until_idle();
        // The header under the pointer is the view that hovers.
        EXPECT_EQ(_ui_view_get_cursor(_ui_view_get_hover()) == resize, c.resizing) << c.x;
    }
}

int column_selects = 0;
int CountColumnSelect(void*, void*) {
    ++column_selects;
    return 0;
}

// Clicks on the attribute window's headers select columns by the policy (positions count "Default"
// as 0) and run COLUMN_SELECT; without a policy they move only the focus column. A drag from a
// column's border gives the column its new width.
TEST_F(TreeCells, HeaderClicksSelectColumnsAndABorderDragResizes) {
    ASSERT_EQ(ui_set_action("cl", "t", UI_COLUMN_SELECT_ACTION, CountColumnSelect, nullptr, nullptr), 0);
    uiRect panes[4];
    _ui_tree_pane_rects(tree, nullptr, &panes[0], &panes[1], &panes[2], &panes[3], data);
    const TreeColumn* size = _ui_tree_col_find(data, "size");
    const int kind_x = size->width_pixels + _ui_tree_col_find(data, "kind")->width_pixels / 2;
    const int header_y = panes[3].y + panes[3].height / 2;
    auto click = [&](int x) {
        ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + x, header_y));
        Press();
    };
    // The header under the pointer is hot; leaving the header row leaves none.
    ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + kind_x, header_y));
    EXPECT_EQ(data->last_entered_column, _ui_tree_col_find(data, "kind"));
    ASSERT_TRUE(ui_testing::move_at(ui_testing::component("cl", "ok"), 2, 2));
    EXPECT_EQ(data->last_entered_column, nullptr);
    struct Case {
        int policy;
        std::vector<int32_t> after_first, after_second;
        int selects;
    };
    const Case cases[] = {
        {1, {2}, {}, 2},  // a second click unselects
        {2, {2}, {2}, 2}, // browse keeps it
        {0, {}, {}, 0},   // no policy: no selection, no action
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ui_modify("cl", "t", kColumnSelectionPolicy, c.policy, 0), 0);
        tree_store_selected_columns(tree, {});
        column_selects = 0;
        click(kind_x);
        EXPECT_EQ(tree_selected_columns(tree), c.after_first) << c.policy;
        EXPECT_EQ(_ui_attr_retrieve_int(tree, k_FocusColumn), 2) << c.policy;
        click(kind_x);
        EXPECT_EQ(tree_selected_columns(tree), c.after_second) << c.policy;
        EXPECT_EQ(column_selects, c.selects) << c.policy;
    }
    // Pressing on the size column's right border and releasing 20 pixels further widens it by 20.
    const int before = size->width_pixels;
    ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + before - 1, header_y));
    wt::mouse_press(wt::MouseButton::left);
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + before + 19, header_y));
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_tree_col_find(data, "size")->width_pixels, before + 20);
    EXPECT_EQ(tree_selected_columns(tree), std::vector<int32_t>{}) << "a border drag selects nothing";

    // A double click on the border fits the column to its title, as a width of -1 characters does.
    ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + before + 19, header_y));
    ui_testing::advance(1000);
    for (int i = 0; i < 2; ++i) {
        wt::mouse_press(wt::MouseButton::left);
        ui_testing::run_until_idle();
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
    }
    const int fitted = _ui_tree_col_find(data, "size")->width_pixels;
    EXPECT_NE(fitted, before + 20);
    tree_reset_column_width(tree, 1);
    EXPECT_EQ(_ui_tree_col_find(data, "size")->width_pixels, fitted);
}

// The pixels where two pictures differ, as (x, y) pairs.
std::vector<std::pair<int, int>> Differences(const wt::Image& a, const wt::Image& b) {
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < std::min(a.height, b.height); ++y) {
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            const size_t j = (size_t(y) * size_t(b.width) + size_t(x)) * 4;
            if (a.rgba[i] != b.rgba[j] || a.rgba[i + 1] != b.rgba[j + 1] || a.rgba[i + 2] != b.rgba[j + 2]) {
                at.emplace_back(x, y);
            }
        }
    }
    return at;
}

// While a column border is dragged a 2-pixel line, inverted over the header, stands where the
// pointer is and follows it; a cancelled drag takes it away and leaves the column as it was.
TEST_F(TreeCells, ABorderDragShowsTheResizeLineUntilItEnds) {
    uiRect panes[4];
    _ui_tree_pane_rects(tree, nullptr, &panes[0], &panes[1], &panes[2], &panes[3], data);
    const int width = _ui_tree_col_find(data, "size")->width_pixels;
    const int header_y = panes[3].y + panes[3].height / 2;
    const DBHandle dialog = ui_testing::component("cl", "cl");
    ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + width - 1, header_y));
    ui_testing::run_until_idle();
    const wt::Image plain = ui_testing::snapshot(dialog);
    ASSERT_GT(plain.width, 0);
    wt::mouse_press(wt::MouseButton::left);
    ui_testing::run_until_idle();
    int first_x = -1;
    for (const int dx : {9, 19}) {
        ASSERT_TRUE(ui_testing::move_at(tree, panes[3].x + width + dx, header_y));
        ui_testing::run_until_idle();
        const wt::Image dragging = ui_testing::snapshot(dialog);
        const auto changed = Differences(plain, dragging);
        ASSERT_EQ(int(changed.size()), 2 * data->header_row_height) << dx;
        int left = changed.front().first, top = changed.front().second;
        for (const auto& [x, y] : changed) {
            left = std::min(left, x);
            top = std::min(top, y);
        }
        for (const auto& [x, y] : changed) {
            EXPECT_TRUE(x == left || x == left + 1) << dx << ": " << x << "," << y;
            const size_t i = (size_t(y) * size_t(plain.width) + size_t(x)) * 4;
            EXPECT_EQ(dragging.rgba[i], uint8_t(255 - plain.rgba[i])) << "inverted at " << x << "," << y;
        }
        if (first_x < 0) {
            first_x = left;
        } else {
            EXPECT_EQ(left, first_x + 10) << "the line follows the pointer";
        }
    }
    EXPECT_EQ(tree_header_event(data, kTreeHeaderResizeCancel, 0, 1, 0), 1);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Differences(plain, ui_testing::snapshot(dialog)).empty());
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_tree_col_find(data, "size")->width_pixels, width);
}

int cell_actions[2] = {0, 0}; // TREE_CELL_DELETE, TREE_CELL_ACTIVATE
int CountCellAction(void* which, void*) {
    ++cell_actions[intptr_t(which)];
    return 0;
}

// In the attribute window Del and Return run the cell's actions, unless the dialog holds the key as
// an accelerator: then the key is left to it.
TEST_F(TreeCells, DelAndReturnLeaveTheDialogsAcceleratorsToIt) {
    ASSERT_EQ(ui_set_action("cl", "t", UI_TREE_CELL_DELETE_ACTION, CountCellAction, reinterpret_cast<void*>(0),
                            nullptr),
              0);
    ASSERT_EQ(ui_set_action("cl", "t", UI_TREE_CELL_ACTIVATE_ACTION, CountCellAction, reinterpret_cast<void*>(1),
                            nullptr),
              0);
    _ui_tree_set_cell_selected(data, "n0", "size");
    _ui_krn_set_focus(tree);
    const DBHandle ok = ui_testing::component("cl", "ok");
    struct Case {
        uint32_t code;
        int action;
    };
    for (const Case c : {Case{3, 0}, Case{13, 1}}) {
        const uint32_t key = ui_key_code(0, c.code);
        cell_actions[0] = cell_actions[1] = 0;
        EXPECT_EQ(tree_key_input(data, 1, key, 0), 1) << c.code;
        ui_testing::run_until_idle();
        EXPECT_EQ(cell_actions[c.action], 1) << c.code;
        ASSERT_EQ(_ui_krn_set_accelerator(ok, key), 0) << c.code;
        EXPECT_EQ(tree_key_input(data, 1, key, 0), 0) << c.code << " is the button's accelerator";
        ui_testing::run_until_idle();
        EXPECT_EQ(cell_actions[c.action], 1) << c.code;
        _ui_krn_remove_accelerator(ok, key);
    }
}

// Tab takes the focus from the Tree to the next component, in either pane.
TEST_F(TreeCells, TabMovesTheFocusOn) {
    const DBHandle dialog = ui_testing::component("cl", "cl");
    auto focus = [&] {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(dialog, kFocus));
        return std::string(name != nullptr ? name : "");
    };
    for (const int attr_window : {0, 1}) {
        _ui_krn_modify(dialog, kFocus, "t", 0);
        _ui_krn_set_focus(tree);
        ui_testing::run_until_idle();
        ASSERT_EQ(focus(), "t");
        EXPECT_EQ(tree_key_input(data, attr_window, ui_key_code(0, 9), 0), 1);
        ui_testing::run_until_idle();
        EXPECT_EQ(focus(), "ok") << attr_window;
    }
}

int right_arms = 0;
int CountRightArm(void*, void*) {
    ++right_arms;
    return 0;
}

// A right press handed over for a cell enters that cell of the attribute window and runs RBUTTON_ARM;
// a column the Tree does not show presses nothing.
TEST_F(TreeCells, RightPressAtACellEntersIt) {
    ASSERT_EQ(_ui_krn_class_add_action(tree, UI_RBUTTON_ARM_ACTION, reinterpret_cast<void*>(CountRightArm), nullptr,
                                       nullptr),
              0);
    struct Case {
        const char* column;
        int result;
        int arms;
    };
    right_arms = 0;
    for (const Case c : {Case{"kind", 1, 1}, Case{"size", 1, 2}, Case{"nosuch", 0, 2}}) {
        EXPECT_EQ(tree_process_event(data->graph, kTreeRightPressAt, "n0", c.column), c.result) << c.column;
        ui_testing::run_until_idle();
        EXPECT_EQ(right_arms, c.arms) << c.column;
        if (c.result == 1) {
            EXPECT_EQ(data->last_entered_column, _ui_tree_col_find(data, c.column)) << c.column;
            ASSERT_NE(data->graph->last_entered, nullptr) << c.column;
            EXPECT_STREQ(data->graph->last_entered->detail()->name, "n0") << c.column;
        }
    }
}

// Return activates the current row, or with ActivateOnReturn FALSE presses the dialog's default button.
TEST_F(TreeCells, ReturnPressesTheDefaultButtonWithoutActivateOnReturn) {
    const DBHandle dialog = ui_testing::component("cl", "cl");
    ASSERT_EQ(_ui_attr_modify(dialog, kDefaultButton, intptr_t("ok"), 0), 0);
    // DEFAULT_BUTTON is the dialog's own action, which the Dialog class sets up; it stands in here.
    ASSERT_EQ(_ui_krn_class_add_action(dialog, UI_DEFAULT_BUTTON_ACTION, reinterpret_cast<void*>(CountPress),
                                       nullptr, nullptr),
              0);
    ASSERT_EQ(ui_modify("cl", "t", kFocus, "n0", 0), 0);
    for (const int activate : {1, 0}) {
        default_presses = 0;
        ASSERT_EQ(ui_modify("cl", "t", kActivateOnReturn, activate, 0), 0);
        _ui_krn_set_focus(tree);
        ui_testing::key(plat::win::VK_RETURN);
        EXPECT_EQ(default_presses, activate != 0 ? 0 : 1) << activate;
    }
}

} // namespace
