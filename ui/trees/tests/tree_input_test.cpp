// The Tree's pointer input in a dialog: presses and releases under the selection policies with the
// SELECT callbacks they raise, a right press, range clicks, and a drag from a node onto another row
// with the scroll while it is held near the bottom; node texts laid out by RichText and the links
// of HTML labels.
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "platform/win/test.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/native/base/window_services.h"
#include "ui/native/text/layout.h"
#include "ui/testing/fixture.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_input.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace uiattr;

// Longer than the double-click time: a press after it starts a click of its own.
constexpr int kPastDoubleClick = 1000;
namespace wt = plat::win::test;

enum : int { kItemModify = 2201, kItemInquire = 2202, kInsertItemByIndex = 2332 };

// What each callback saw: the action and the _Closing flag (the key word for KEY).
struct Seen {
    int action;
    int closing;
};
std::vector<Seen> seen;
DBHandle watched = DB_NULL_HANDLE;

int LogSelect(void*, void*) {
    seen.push_back({UI_SELECT_ACTION, _ui_attr_retrieve_int(watched, k_Closing)});
    return 0;
}
int LogKey(void*, void*) {
    seen.push_back({UI_KEY_ACTION, _ui_attr_retrieve_int(watched, k_KeyPressed)});
    return 0;
}
int LogCell(void* action, void*) {
    seen.push_back({int(intptr_t(action)), 0});
    return 0;
}
int LogDrop(void*, void*) {
    seen.push_back({UI_DROP_ACTION, 0});
    return 0;
}

std::string Dialog(const std::string& name, const std::string& resources) {
    return "(Dialog " + name + " (Components (Tree t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t))" +
           " (t.Gravity 5) (t.Columns 20) " + resources + "))";
}

class TreeInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }

    // A dialog whose Tree holds the root and `count` children n0, n1, ... under it, expanded.
    void Build(const std::string& resources, int count, std::initializer_list<std::pair<int, int>> settings = {},
               const std::vector<std::u16string>& labels = {}) {
        // Each dialog gets a name of its own: a device's resources are kept under its name.
        static int made = 0;
        dev = "tin" + std::to_string(++made);
        const char* d = dev.c_str();
        ASSERT_EQ(ui_testing::create_device(dev, Dialog(dev, resources) + extra), 0);
        for (const auto& [attribute, value] : settings) {
            ASSERT_EQ(ui_modify(d, "t", attribute, value, 0), 0) << attribute;
        }
        tree = ui_testing::component(dev, "t");
        watched = tree;
        data = tree_data_of(tree);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, "root", kLabel, u"Root", 0), 0);
        for (int i = 0; i < count; ++i) {
            const std::string name = "n" + std::to_string(i);
            const std::u16string label =
                size_t(i) < labels.size() ? labels[size_t(i)] : u"Item " + std::u16string(1, char16_t(u'A' + i % 26));
            ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, name.c_str(), k_ParentName, "root",
                                             kLabel, label.c_str(), 0),
                      0);
        }
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "root", k_Expanded, 1, 0), 0);
        seen.clear();
        ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_SELECT_ACTION, LogSelect, nullptr, nullptr), 0);
        ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_DROP_ACTION, LogDrop, nullptr, nullptr), 0);
        ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_KEY_ACTION, LogKey, nullptr, nullptr), 0);
        ui_testing::run_until_idle();
    }
    void TearDown() override { ui_testing::destroy_device(dev); }

    // The pointer onto the middle of the node's row, dy pixels lower (in the Tree's coordinates, as
    // ItemInquire's _Rectangle gives them).
    void PointAt(const char* name, int dy = 0) {
        const uiGraphNode* n = _ui_graph_find_node(data->graph, name);
        ASSERT_NE(n, nullptr) << name;
        const uiGraphTop* g = data->graph;
        const int x = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + n->x - g->x_offset + n->width / 2;
        const int y = _ui_attr_retrieve_int(tree, k_ListItemHeight) + n->y - g->y_offset + n->height / 2 + dy;
        ASSERT_TRUE(ui_testing::move_at(tree, x, y)) << name;
    }
    // A click of its own: the last press is past the double-click time.
    void Click(const char* name, wt::MouseButton button = wt::MouseButton::left) {
        ui_testing::advance(kPastDoubleClick);
        PointAt(name);
        wt::mouse_press(button);
        ui_testing::run_until_idle();
        wt::mouse_release(button);
        ui_testing::run_until_idle();
    }
    std::vector<std::string> Selected() {
        std::vector<std::string> names;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "n" + std::to_string(i);
            if (uiGraphNode* n = _ui_graph_find_node(data->graph, name.c_str()); n != nullptr && (n->flags & kNodeSelected) != 0) {
                names.push_back(name);
            }
        }
        return names;
    }
    // KEY actions of keys that carry a character (a Shift alone is a key too).
    int Keys() {
        int count = 0;
        for (const Seen& s : seen) {
            count += s.action == UI_KEY_ACTION && (s.closing & 0xFFFF) != 0 ? 1 : 0;
        }
        return count;
    }
    int Selects() {
        int count = 0;
        for (const Seen& s : seen) {
            count += s.action == UI_SELECT_ACTION ? 1 : 0;
        }
        return count;
    }

    std::string dev;
    std::string extra; // more of the device's resource text, after the dialog
    DBHandle tree = DB_NULL_HANDLE;
    TreeData* data = nullptr;
};

// Policy 1 selects at the press and reports after the delay as a closing select; a click on the
// selected node reports again at once.
TEST_F(TreeInput, ClickSelectsAtThePressAndReportsAfterTheDelay) {
    Build("(t.SelectDelay 200)", 4, {{kSelectionPolicy, 1}});
    PointAt("n1");
    wt::mouse_press(wt::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_EQ(Selected(), std::vector<std::string>{"n1"}) << "selected at the press";
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_EQ(Selects(), 0) << "the select waits for SelectDelay";
    ui_testing::advance(190);
    EXPECT_EQ(Selects(), 0);
    ui_testing::advance(20);
    ASSERT_EQ(Selects(), 1);
    EXPECT_EQ(seen.back().closing, 1);
    EXPECT_EQ(data->graph->current, _ui_graph_find_node(data->graph, "n1"));

    Click("n1");
    EXPECT_EQ(Selects(), 2) << "a click on the selected node reports at once";
    EXPECT_EQ(Selected(), std::vector<std::string>{}) << "and, under policy 1, unselects it";

    Click("n3");
    ui_testing::advance(210);
    EXPECT_EQ(Selected(), std::vector<std::string>{"n3"}) << "policy 1 keeps one node";
    EXPECT_EQ(Selects(), 3);
}

// A right press that selects (SelectOnRMB on a node with a menu, in a Tree that is no drag site, so
// that the release adds nothing) reports the select, at the latest after SelectDelay.
TEST_F(TreeInput, ARightPressThatSelectsReportsAfterTheDelay) {
    extra = " (MenuPane rowmenu (Components (PushButton b)) (Resources))";
    Build("(t.SelectDelay 200) (t.ValidDragSite False)", 4, {{kSelectionPolicy, 1}, {kSelectOnRMB, 1}});
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n1", kPopupMenu, "rowmenu", 0), 0);
    Click("n1", wt::MouseButton::right);
    EXPECT_EQ(Selected(), std::vector<std::string>{"n1"});
    ui_testing::advance(210);
    EXPECT_EQ(Selects(), 1);
}

// A press on a node's expander runs EXPAND, then COLLAPSE, naming the node; the Tree opens and
// closes the node itself only with AutoOpen, else the application's callback is to change it.
TEST_F(TreeInput, AnExpanderPressRunsExpandAndCollapse) {
    static std::vector<int> heard;
    for (const int auto_open : {0, 1}) {
        Build("(t.TreeLinkStyle 95)", 3, {{kAutoOpen, auto_open}});
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, "n1c", k_ParentName, "n1", 0), 0);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n1", k_Expanded, auto_open != 0 ? 0 : 1, 0), 0);
        heard.clear();
        for (const int action : {int(UI_EXPAND_ACTION), int(UI_COLLAPSE_ACTION)}) {
            ASSERT_EQ(ui_set_action(
                          dev.c_str(), "t", action,
                          [](void*, void* a) {
                              heard.push_back(int(intptr_t(a)));
                              return 0;
                          },
                          nullptr, reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
        ui_testing::run_until_idle();
        uiGraphTop* g = data->graph;
        uiGraphNode* n1 = _ui_graph_find_node(g, "n1");
        const bool expanded = (n1->flags & kNodeExpanded) != 0;
        int ex = 0, ey = 0, ew = 0, eh = 0;
        _ui_tree_expander_rect(g, n1, &ex, &ey, &ew, &eh);
        ASSERT_GT(ew, 0);
        const int x = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + ex - g->x_offset + ew / 2;
        const int y = _ui_attr_retrieve_int(tree, k_ListItemHeight) + ey - g->y_offset + eh / 2;
        ASSERT_TRUE(ui_testing::click_at(tree, x, y));
        ui_testing::run_until_idle();
        EXPECT_EQ(heard, std::vector<int>{expanded ? int(UI_COLLAPSE_ACTION) : int(UI_EXPAND_ACTION)})
            << auto_open;
        EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeExpColNode)), "n1");
        EXPECT_EQ((n1->flags & kNodeExpanded) != 0, auto_open != 0 ? !expanded : expanded)
            << "AutoOpen " << auto_open;
        TearDown();
    }
}

// A right press keeps the selection: on the selected node, and on another without a popup menu.
TEST_F(TreeInput, RightPressKeepsTheSelection) {
    Build("", 4, {{kSelectionPolicy, 4}, {kSelectOnRMB, 1}});
    Click("n0");
    Click("n2");
    ASSERT_EQ(Selected(), std::vector<std::string>{"n2"});
    Click("n2", wt::MouseButton::right);
    EXPECT_EQ(Selected(), std::vector<std::string>{"n2"});
    Click("n3", wt::MouseButton::right);
    EXPECT_EQ(Selected(), std::vector<std::string>{"n2"}) << "no popup menu: the right press selects nothing";
}

// Shift-clicks under policy 4 select the sensitive nodes from the anchor to the node, either way.
TEST_F(TreeInput, ShiftClickSelectsTheSensitiveRange) {
    Build("", 6, {{kSelectionPolicy, 4}});
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n2", kSensitive, 0, 0), 0);
    Click("n1");
    ui_testing::key(plat::win::Uint(0x10), wt::KeyAction::down); // Shift
    Click("n4");
    EXPECT_EQ(Selected(), (std::vector<std::string>{"n1", "n3", "n4"}));
    Click("n0");
    EXPECT_EQ(Selected(), (std::vector<std::string>{"n0", "n1"})) << "the anchor stays at n1";
    ui_testing::key(plat::win::Uint(0x10), wt::KeyAction::up);
    Click("n5");
    EXPECT_EQ(Selected(), std::vector<std::string>{"n5"});
}

// A drag that begins ends the click: a node the press selected is reported selected as the drag
// starts, once; dragging a node selected before reports nothing; neither release reports more. Each
// drag is one DRAG.
TEST_F(TreeInput, ADragBeginningEndsTheClickThatSelectedItsNode) {
    Build("", 5, {{kSelectionPolicy, 1}, {kValidDragSite, 1}, {kValidDropTypes, 8}});
    ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_DRAG_ACTION, LogCell, reinterpret_cast<void*>(intptr_t(UI_DRAG_ACTION)),
                            nullptr),
              0);
    for (const char* name : {"n1", "n2"}) {
        ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, name, kValidDragSite, 1, 0), 0);
    }
    Click("n2");
    ui_testing::run_until_idle();
    struct Case {
        const char* from;
        int selects;
    };
    for (const Case c : {Case{"n1", 1}, Case{"n1", 0}}) {
        seen.clear();
        ui_testing::advance(kPastDoubleClick);
        PointAt(c.from);
        wt::mouse_press(wt::MouseButton::left);
        ui_testing::run_until_idle();
        PointAt("n4");
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_attr_retrieve_int(tree, k_TreeDragging), 1) << c.from;
        EXPECT_EQ(Selects(), c.selects) << c.from << " as the drag starts";
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
        EXPECT_EQ(Selects(), c.selects) << c.from << " after the drop";
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.action == UI_DRAG_ACTION; }), 1)
            << c.from;
        EXPECT_EQ(Selected(), std::vector<std::string>{c.from});
    }
}

// A drag from a drag-site node starts only once the pointer leaves the row; the release over
// another row drops there.
TEST_F(TreeInput, DragFromANodeDropsOnAnotherRow) {
    Build("", 5, {{kSelectionPolicy, 1}, {kValidDragSite, 1}, {kValidDropTypes, 8}});
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n1", kValidDragSite, 1, 0), 0);
    PointAt("n1");
    wt::mouse_press(wt::MouseButton::left);
    ui_testing::run_until_idle();
    PointAt("n1", 3);
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_TreeDragging), 0) << "still inside the pressed row";
    PointAt("n3");
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_TreeDragging), 1);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeDragNode)), "n1");
    // The cursor-position request answers the pointer's place inside the drop node, in pixels.
    constexpr int kCursorPos = 2075;
    const uiGraphNode* over = _ui_graph_find_node(data->graph, "n3");
    int32_t at[2] = {-1, -1};
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kCursorPos, at), 0);
    EXPECT_NEAR(at[0], over->width / 2, 1);
    EXPECT_NEAR(at[1], over->height / 2, 1);
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_TreeDragging), 0);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeDropNode)), "n3");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().action, UI_DROP_ACTION);
}

// Held near the bottom during a drag, the view scrolls one row every 150 ms to the end.
TEST_F(TreeInput, DragHeldNearTheBottomScrollsToTheEnd) {
    Build("(t.Rows 5)", 30, {{kSelectionPolicy, 1}, {kValidDragSite, 1}, {kValidDropTypes, 8}, {kAutoHighlight, 1}});
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n0", kValidDragSite, 1, 0), 0);
    uiGraphTop* g = data->graph;
    ASSERT_GT(g->max_y_offset, 0);
    PointAt("n0");
    wt::mouse_press(wt::MouseButton::left);
    ui_testing::run_until_idle();
    // Onto the last row the pane shows, within a row of the pane's bottom edge.
    uiGraphNode* last = _ui_tree_last_visible_node(g);
    ASSERT_NE(last, nullptr);
    const int bottom = g->y_offset + g->window_height - g->hbar_height;
    PointAt(last->detail()->name, std::max(0, bottom - g->row_height / 2 - (last->y + last->height / 2)));
    ASSERT_EQ(_ui_attr_retrieve_int(tree, k_TreeDragging), 1);
    const int start = g->y_offset;
    ASSERT_GT(start, 0) << "the first step is made at once";
    const int row = g->row_height;
    ui_testing::advance(150);
    EXPECT_GE(g->y_offset - start, 1);
    EXPECT_LE(g->y_offset - start, row + 2) << "one row a step";
    for (int i = 0; i < 40 && g->y_offset < g->max_y_offset; ++i) {
        ui_testing::advance(150);
    }
    EXPECT_EQ(g->y_offset, g->max_y_offset);
    ui_testing::advance(150);
    EXPECT_EQ(g->autoscroll_timer, nullptr) << "the timer stops at the end";
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeDropNode)), "n29");
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
}

const std::vector<std::u16string> kLabels = {u"Apple", u"banana", u"  Berry", u"Cherry", u"bell",
                                             u"Beet",  u"Egg",    u"\uFB06ar",  u"\U00010400bc"};

const char* CurrentName(TreeData* data) {
    return data->graph->current != nullptr ? data->graph->current->detail()->name : "";
}

// Repeating one letter steps through the labels that start with it, in either case, past leading
// spaces and insensitive items, whether the letters come quickly (typed) or slowly (each after the
// caret blink time).
TEST_F(TreeInput, TypingOneLetterStepsThroughItsLabels) {
    Build("", int(kLabels.size()), {{kKeyboardAutoScroll, 1}}, kLabels);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n4", kSensitive, 0, 0), 0);
    const std::vector<std::string> steps = {"n1", "n2", "n5", "n1"};
    Click("n0");
    for (const std::string& want : steps) {
        ui_testing::type(u"b");
        EXPECT_STREQ(CurrentName(data), want.c_str()) << "quickly";
    }
    Click("n0");
    const uint32_t b = ui_key_code(0, 'B', 'b');
    uint32_t time = 50000;
    for (const std::string& want : steps) {
        EXPECT_EQ(tree_type_ahead(data, b, time), 1);
        EXPECT_STREQ(CurrentName(data), want.c_str()) << "slowly";
        time += 600;
    }
}

// Letters typed within the blink time search for the whole text; with no match the search starts
// again with the last letter. Case is folded per character: a ligature that folds to two letters
// and a character outside the basic plane match as typed.
TEST_F(TreeInput, TypedLettersFindTheWholeTextOrStartAgain) {
    Build("", int(kLabels.size()), {{kKeyboardAutoScroll, 1}}, kLabels);
    Click("n0");
    ui_testing::type(u"be");
    EXPECT_STREQ(CurrentName(data), "n2") << "banana is passed over for Berry";
    ui_testing::advance(600);
    ui_testing::type(u"ce");
    EXPECT_STREQ(CurrentName(data), "n6") << "no \"ce\" label: the search starts again with \"e\"";
    ui_testing::advance(600);
    ui_testing::type(u"ST");
    EXPECT_STREQ(CurrentName(data), "n7");
    ui_testing::advance(600);
    // The small letter of the label's first character, given as its two units.
    const std::u16string small = u"\U00010428";
    tree_type_ahead(data, small[0], 10000);
    EXPECT_EQ(tree_type_ahead(data, small[1], 10001), 1);
    EXPECT_STREQ(CurrentName(data), "n8");
}

// Type-ahead reads what a row shows: a node without a label by its name, an HTML label without its
// markup.
TEST_F(TreeInput, TypeAheadReadsTheShownText) {
    Build(" (t.RichText 2)", 2, {{kKeyboardAutoScroll, 1}}, {u"Apple", u"<html><b>Gold</b>"});
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, "zebra", k_ParentName, "root", 0), 0);
    Click("n0");
    ui_testing::type(u"z");
    EXPECT_STREQ(CurrentName(data), "zebra") << "by its name";
    ui_testing::advance(600);
    ui_testing::type(u"go");
    EXPECT_STREQ(CurrentName(data), "n1") << "past the markup";
}

// Without KeyboardAutoScroll typing leaves the current node.
TEST_F(TreeInput, TypeAheadNeedsKeyboardAutoScroll) {
    Build("", int(kLabels.size()), {}, kLabels);
    Click("n0");
    ui_testing::type(u"b");
    EXPECT_STREQ(CurrentName(data), "n0");
}

// "+" on an expanded node and "-" on a collapsed one are KEY actions; "-" on an expanded node
// collapses it and "+" opens it again.
TEST_F(TreeInput, PlusAndMinusOpenAndCloseOrReportTheKey) {
    Build("", 3, {{kAutoOpen, 1}});
    uiGraphNode* root = _ui_graph_find_node(data->graph, "root");
    PointAt("root");
    wt::mouse_press(wt::MouseButton::left);
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
    ASSERT_EQ(data->graph->current, root);
    struct Step {
        const char16_t* typed;
        bool expanded_after;
        int keys_after;
    } steps[] = {{u"+", true, 1}, {u"-", false, 1}, {u"-", false, 2}, {u"+", true, 2}};
    for (const Step& step : steps) {
        ui_testing::type(step.typed);
        EXPECT_EQ((root->flags & kNodeExpanded) != 0, step.expanded_after) << char(step.typed[0]);
        EXPECT_EQ(Keys(), step.keys_after) << char(step.typed[0]);
    }
}

// A key handed over by operation goes where the Tree's focus is: the rows take navigation and typing;
// in the attribute window a letter is typed into the cell with TreeKeyboardInput, else it is the
// application's KEY.
TEST_F(TreeInput, InsertedKeysGoWhereTheFocusIs) {
    enum { kInsertKey = 2173 };
    Build("(t.KeyboardAutoScroll 1) (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")", int(kLabels.size()),
          {}, kLabels);
    ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_TREE_CELL_INPUT_ACTION, LogCell,
                            reinterpret_cast<void*>(intptr_t(UI_TREE_CELL_INPUT_ACTION)), nullptr),
              0);
    Click("n0");
    struct Case {
        int attribute_focus, keyboard_input;
        uint32_t key;
        const char* current;
        int keys, inputs;
    };
    const Case cases[] = {
        {0, 1, ui_key_code(0, 7), "n1", 0, 0},       // Down
        {0, 1, ui_key_code(0, 0, u'e'), "n6", 0, 0}, // type-ahead
        {1, 1, ui_key_code(0, 0, u'a'), "n6", 0, 1},
        {1, 0, ui_key_code(0, 0, u'a'), "n6", 1, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_attr_modify(tree, k_TreeAttributeFocus, c.attribute_focus, 0), 0);
        ASSERT_EQ(_ui_attr_modify(tree, kTreeKeyboardInput, c.keyboard_input, 0), 0);
        EXPECT_EQ(_ui_krn_do_operation_v(tree, kInsertKey, int(c.key)), 0);
        ui_testing::run_until_idle();
        EXPECT_STREQ(CurrentName(data), c.current) << std::hex << c.key;
        EXPECT_EQ(Keys(), c.keys) << std::hex << c.key;
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                [](const Seen& s) { return s.action == UI_TREE_CELL_INPUT_ACTION; }),
                  c.inputs)
            << std::hex << c.key;
    }
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(tree, k_TreeCellInput))), u"a");
}

// The menu key, and the menu's own key (Shift+F10 unless it is given another), post the current row's
// menu just below the row's left end; another key posts nothing.
TEST_F(TreeInput, MenuKeysPostTheCurrentRowsMenuBelowTheRow) {
    extra = " (MenuPane rowmenu (Components (PushButton b)) (Resources))";
    Build("", 3);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n1", kPopupMenu, "rowmenu", 0), 0);
    const DBHandle menu = ui_testing::component(dev, "rowmenu");
    ASSERT_NE(menu, DB_NULL_HANDLE);
    Click("n1");
    int32_t row[4] = {0, 0, 0, 0};
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemInquire, "n1", k_Rectangle, row, 0), 0);
    int sx = 0, sy = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(tree, &sx, &sy), 1);
    struct Case {
        const char* keys;
        std::vector<plat::win::Uint> held; // pressed in order, released in reverse
        bool posted;
    };
    const Case cases[] = {
        {"menu key", {plat::win::VK_APPS}, true},
        {"Shift+F10", {plat::win::VK_SHIFT, plat::win::VK_F10}, true},
        {"F9", {plat::win::Uint(0x78)}, false},
    };
    for (const Case& c : cases) {
        for (const plat::win::Uint vk : c.held) {
            ui_testing::key(vk, wt::KeyAction::down);
        }
        for (auto vk = c.held.rbegin(); vk != c.held.rend(); ++vk) {
            ui_testing::key(*vk, wt::KeyAction::up);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_active_menu_top() == menu, c.posted) << c.keys;
        if (c.posted) {
            EXPECT_EQ(_ui_attr_retrieve_int(menu, k_X), sx + row[0]) << c.keys;
            EXPECT_EQ(_ui_attr_retrieve_int(menu, k_Y), sy + row[1] + row[3]) << c.keys;
        }
        _ui_krn_dismiss_menus(tree);
        ui_testing::run_until_idle();
    }
}

// The arrow keys move the current node; Shift+Down under policy 4 extends the selection from the anchor.
TEST_F(TreeInput, ArrowsMoveTheCurrentNodeAndShiftExtends) {
    Build("", 5, {{kSelectionPolicy, 4}});
    Click("n1");
    ui_testing::key(plat::win::Uint(0x28)); // Down
    EXPECT_EQ(data->graph->current, _ui_graph_find_node(data->graph, "n2"));
    ui_testing::key(plat::win::Uint(0x26)); // Up
    ui_testing::key(plat::win::Uint(0x26));
    EXPECT_EQ(data->graph->current, _ui_graph_find_node(data->graph, "n0"));
    Click("n1");
    ui_testing::key(plat::win::Uint(0x10), wt::KeyAction::down);
    ui_testing::key(plat::win::Uint(0x28));
    ui_testing::key(plat::win::Uint(0x28));
    ui_testing::key(plat::win::Uint(0x10), wt::KeyAction::up);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"n1", "n2", "n3"}));
    ui_testing::key(plat::win::Uint(0x23)); // End
    EXPECT_EQ(data->graph->current, _ui_graph_find_node(data->graph, "n4"));
}

// Space selects the current node as a click does, with its SELECT at once.
TEST_F(TreeInput, SpaceSelectsTheCurrentNode) {
    Build("", 4, {{kSelectionPolicy, 1}});
    Click("n0");
    ui_testing::advance(1000);
    ui_testing::key(plat::win::Uint(0x28)); // Down: n1 is current, n0 stays selected
    ASSERT_EQ(data->graph->current, _ui_graph_find_node(data->graph, "n1"));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"n0"}));
    seen.clear();
    ui_testing::key(plat::win::Uint(0x20)); // Space
    EXPECT_EQ(Selected(), (std::vector<std::string>{"n1"}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().action, UI_SELECT_ACTION);
}

// The attribute window's keys move the selected cell: Home to the root's first column after
// "Default", Ctrl+Down a page, Right and End along the columns; Del and Backspace delete the cell.
TEST_F(TreeInput, AttributeWindowKeysMoveTheSelectedCell) {
    Build("(t.TreeAttributeWindow 1) (t.TreeColumnsNames \"size\" \"kind\" \"note\")"
          " (t.TreeColumnsTitles \"Size\" \"Kind\" \"Note\") (t.TreeColumnsWidths 6 6 6) (t.Rows 5)",
          20);
    for (const int action : {UI_TREE_CELL_SELECT_ACTION, UI_TREE_CELL_DELETE_ACTION}) {
        ASSERT_EQ(ui_set_action(dev.c_str(), "t", action, LogCell, reinterpret_cast<void*>(intptr_t(action)), nullptr), 0);
    }
    auto cell = [&]() {
        return std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeCellSelNode))) + "/" +
               static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeCellSelCol));
    };
    auto press = [&](uint32_t modifiers, uint32_t code) {
        const int used = tree_key_input(data, 1, ui_key_code(modifiers, code), 0);
        ui_testing::run_until_idle();
        return used;
    };
    // Without a selected cell the keys move nothing, yet a key without a character stays the Tree's.
    EXPECT_EQ(press(0, 7), 1);
    EXPECT_EQ(cell(), "/") << "no selected cell: the keys move nothing";
    _ui_tree_set_cell_selected(data, "n3", "kind");
    EXPECT_EQ(press(0, 12), 1);
    EXPECT_EQ(cell(), "root/size");
    EXPECT_EQ(press(0, 7), 1);
    EXPECT_EQ(cell(), "n0/size");
    // Ctrl is the toolkit's Ctrl bit: a page (five rows less one) further down.
    press(UI_KEY_CTRL, 7);
    const std::string paged = cell();
    EXPECT_NE(paged, "n1/size") << "Ctrl+Down moved one row only";
    EXPECT_NE(paged, "n0/size");
    press(0, 5);
    EXPECT_EQ(cell().substr(cell().find('/')), "/kind");
    press(0, 14);
    EXPECT_EQ(cell(), "n19/note");
    const size_t before = seen.size();
    EXPECT_EQ(press(0, 3), 1);
    EXPECT_EQ(press(0, 8), 1);
    ASSERT_EQ(seen.size(), before + 2);
    EXPECT_EQ(seen[before].action, UI_TREE_CELL_DELETE_ACTION) << "Del";
    EXPECT_EQ(seen[before + 1].action, UI_TREE_CELL_DELETE_ACTION) << "Backspace";
    EXPECT_EQ(cell(), "n19/note");
}

// The wheel, as the kernel hands it to the Tree, scrolls the rows through the vertical bar: towards
// the user down, away from the user up.
TEST_F(TreeInput, WheelScrollsTheRows) {
    Build("(t.Rows 5)", 30);
    uiGraphTop* g = data->graph;
    ASSERT_GT(g->max_y_offset, 0);
    DBHandle target = DB_NULL_HANDLE;
    EXPECT_EQ(_ui_krn_mousewheel(tree, 10, 10, ui_key_code(0, 7), 1, &target), 1);
    EXPECT_EQ(target, tree);
    ui_testing::run_until_idle();
    const int down = g->y_offset;
    EXPECT_GT(down, 0);
    _ui_krn_mousewheel(tree, 10, 10, ui_key_code(0, 6), 1, &target);
    ui_testing::run_until_idle();
    EXPECT_LT(g->y_offset, down);
}

// A wheel turn with the pointer over the rows hovers the row that scrolled under it.
TEST_F(TreeInput, WheelMovesTheHoverToTheRowUnderThePointer) {
    Build("(t.Rows 5)", 30);
    uiGraphTop* g = data->graph;
    PointAt("n1");
    ui_testing::run_until_idle();
    ASSERT_EQ(g->hovered, _ui_graph_find_node(g, "n1"));
    int x = 0, y = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(tree, &x, &y), 1);
    const uiGraphNode* n1 = g->hovered;
    const int px = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + n1->x + n1->width / 2;
    const int py = _ui_attr_retrieve_int(tree, k_ListItemHeight) + n1->y + n1->height / 2;
    for (int turn = 0; turn < 3; ++turn) {
        _ui_krn_mousewheel(tree, x + px, y + py, ui_key_code(0, 7), 1, nullptr);
        ui_testing::run_until_idle();
    }
    ASSERT_GT(g->y_offset, 0);
    const uiGraphNode* under = _ui_tree_node_at(g, n1->x + n1->width / 2, n1->y + n1->height / 2 + g->y_offset);
    ASSERT_NE(under, nullptr);
    EXPECT_NE(under, n1);
    EXPECT_EQ(g->hovered, under);
}

// Managed in its dialog, the Tree says so and ItemInquire places a row where the pointer finds it.
TEST_F(TreeInput, ManagedTreeGivesItsRowRectangles) {
    Build("", 3);
    int32_t managed = 0;
    ASSERT_EQ(ui_inquire(dev.c_str(), "t", k_Managed, &managed, 0), 0);
    EXPECT_EQ(managed, 1);
    int32_t rect[4] = {};
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemInquire, "n1", k_Rectangle, rect, 0), 0);
    const uiGraphNode* n = _ui_graph_find_node(data->graph, "n1");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(rect[1], _ui_attr_retrieve_int(tree, k_ListItemHeight) + n->y - data->graph->y_offset);
    EXPECT_GT(rect[2], 0);
    EXPECT_EQ(rect[3], n->height);
    EXPECT_GT(rect[3], 0);
}

// The texts the layer below the rich-text layout is asked to draw, with their fonts; measuring and
// drawing still go to the graphics layer.
struct DrawnText {
    std::u16string text;
    DBHandle font;
};
std::vector<DrawnText> texts_drawn;
const ui_richtext_primitives* graphics_primitives = nullptr;

int RecordDraw(const char16_t* text, uint32_t flags, DBHandle font, ui_text_point at, ui_text_size size,
               int alignment, uiGC* gc) {
    texts_drawn.push_back({text, font});
    return graphics_primitives->draw_text(text, flags, font, at, size, alignment, gc);
}

int RecordStyleDraw(uiGC* gc, int style, int part, int state, DBHandle font, const char16_t* text, uint32_t flags,
                    const uiRect* rect) {
    texts_drawn.push_back({text, font});
    return graphics_primitives->style_draw_text(gc, style, part, state, font, text, flags, rect);
}

class RecordedTexts {
public:
    RecordedTexts() {
        graphics_primitives = _ui_richtext_set_primitives(nullptr);
        recording_ = *graphics_primitives;
        recording_.draw_text = RecordDraw;
        recording_.style_draw_text = RecordStyleDraw;
        _ui_richtext_set_primitives(&recording_);
        texts_drawn.clear();
    }
    ~RecordedTexts() { _ui_richtext_set_primitives(nullptr); }

private:
    ui_richtext_primitives recording_{};
};

// A label laid out under the Tree's resources and a font style, and the pieces it is drawn in.
struct LabelCase {
    const char* resources;
    std::u16string label;
    int32_t font_style;
    std::vector<std::u16string> texts; // the label's pieces as drawn
    bool first_in_tree_font;
};

// Checks the last drawing of a label, found by its first piece: its pieces in order, the first in the
// Tree's font (the root's) or not, and the piece after a bold part back in the Tree's font.
void ExpectLastDrawing(const std::vector<std::u16string>& texts, bool first_in_tree_font) {
    size_t at = texts_drawn.size();
    for (size_t i = texts_drawn.size(); i-- > 0;) {
        if (texts_drawn[i].text == texts[0]) {
            at = i;
            break;
        }
    }
    ASSERT_LT(at, texts_drawn.size()) << "the label is drawn";
    ASSERT_GE(texts_drawn.size() - at, texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts_drawn[at + i].text, texts[i]);
    }
    const DBHandle root_font = [&] {
        for (const DrawnText& d : texts_drawn) {
            if (d.text == u"Root") {
                return d.font;
            }
        }
        return DBHandle(DB_NULL_HANDLE);
    }();
    ASSERT_NE(root_font, DB_NULL_HANDLE) << "the root is drawn in the Tree's font";
    EXPECT_EQ(texts_drawn[at].font == root_font, first_in_tree_font);
    if (texts.size() > 1) {
        EXPECT_EQ(texts_drawn[at + 1].font, root_font) << "after the bold part";
    }
}

// A label is drawn as it stands, as rich text or as HTML by the Tree's RichText: the markup is not
// drawn and its bold part gets a font of its own; a node's font style changes a plain label's font.
TEST_F(TreeInput, NodeTextsAreLaidOutByRichText) {
    const LabelCase cases[] = {
        {"", u"\\b Bold\\b0  x", 0, {u"\\b Bold\\b0  x"}, true},
        {"(t.RichText 1)", u"\\b Bold\\b0  x", 0, {u"Bold", u" x"}, false},
        {"(t.RichText 2)", u"<b>Bold</b> x", 0, {u"Bold", u" x"}, false},
        {"", u"Styled", UI_FONT_BOLD, {u"Styled"}, false},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.resources + std::string(c.font_style != 0 ? " font style" : ""));
        RecordedTexts recorded;
        Build(c.resources, 1, {}, {c.label});
        if (c.font_style != 0) {
            ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "n0", kFontStyle, c.font_style, 0), 0);
            ui_testing::run_until_idle();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectLastDrawing(c.texts, c.first_in_tree_font));
        TearDown();
    }
}

// A cell's label is measured and drawn as the Tree's RichText says, as a node's label is: the markup
// is not drawn and the bold part gets a font of its own; the cell's font style changes its font.
// Without RichText the label is drawn as it stands, markup and all.
TEST_F(TreeInput, CellTextsAreLaidOutByRichText) {
    const LabelCase cases[] = {
        {"(t.RichText 1)", u"\\b Bold\\b0  x", 0, {u"Bold", u" x"}, false},
        {"(t.RichText 2)", u"<b>Bold</b> x", 0, {u"Bold", u" x"}, false},
        {"(t.RichText 2)", u"Styled", UI_FONT_BOLD, {u"Styled"}, false},
        {"(t.RichText 1)", u"Plain", 0, {u"Plain"}, true},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.resources + std::string(c.font_style != 0 ? " font style" : ""));
        RecordedTexts recorded;
        Build(std::string(c.resources) + " (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"size\")"
                                         " (t.TreeColumnsWidths 30) (t.TreeInitialSashPercent 40)",
              1);
        ASSERT_EQ(_ui_krn_do_operation_v(tree, 2160, "n0", "size", kLabel, c.label.c_str(), 0), 0);
        if (c.font_style != 0) {
            ASSERT_EQ(_ui_krn_do_operation_v(tree, 2160, "n0", "size", kFontStyle, c.font_style, 0), 0);
        }
        ui_testing::run_until_idle();
        ASSERT_NO_FATAL_FAILURE(ExpectLastDrawing(c.texts, c.first_in_tree_font));
        TearDown();
    }
    // Without RichText the markup stays: the bold piece is never drawn on its own.
    RecordedTexts recorded;
    Build(std::string(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"size\")"
                      " (t.TreeColumnsWidths 30) (t.TreeInitialSashPercent 40)"),
          1);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2160, "n0", "size", kLabel, u"<b>Bold</b> x", 0), 0);
    ui_testing::run_until_idle();
    for (const DrawnText& d : texts_drawn) {
        EXPECT_NE(d.text, u"Bold");
    }
}

int LogHtmlActivate(void*, void*) {
    seen.push_back({UI_HTML_ACTIVATE_ACTION, 0});
    return 0;
}

// A press on a link of an HTML label that has a callback of its own fires that callback and presses
// no node: nothing is selected or reported. Beside the link the press selects the node as usual.
TEST_F(TreeInput, ALinkInAnHtmlLabelTakesThePress) {
    Build("(t.RichText 2) (t.SelectionPolicy 1)", 1, {}, {u"<HTML><A ID='go' ONCLICK='run'>Go</A> and more words</HTML>"});
    ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_HTML_ACTIVATE_ACTION, LogHtmlActivate, nullptr, nullptr), 0);
    const uiGraphNode* n = _ui_graph_find_node(data->graph, "n0");
    ASSERT_NE(n, nullptr);
    const uiGraphTop* g = data->graph;
    ASSERT_LT(n->width, 200) << "the document is measured, not its markup";
    const int left = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + n->x - g->x_offset;
    const int y = _ui_attr_retrieve_int(tree, k_ListItemHeight) + n->y - g->y_offset + n->height / 2;
    const auto Press = [&](int x) {
        ASSERT_TRUE(ui_testing::move_at(tree, x, y));
        ui_testing::run_until_idle();
        wt::mouse_press(wt::MouseButton::left);
        ui_testing::run_until_idle();
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
        ui_testing::advance(1000);
        ui_testing::run_until_idle();
    };
    Press(left + 4);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].action, UI_HTML_ACTIVATE_ACTION);
    EXPECT_TRUE(Selected().empty()) << "the link took the press";
    EXPECT_EQ(_ui_attr_retrieve_int(tree, kTreeDragEnabled), 0);

    seen.clear();
    Press(left + 60);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"n0"})) << "beside the link";
    EXPECT_EQ(Selects(), 1);
    EXPECT_EQ(seen.size(), 1u) << "no link callback beside the link";
}

} // namespace

namespace {

int LogActivate(void*, void*) {
    seen.push_back({UI_ACTIVATE_ACTION, 0});
    return 0;
}

// A second press on a node within the double-click time activates it: the node is selected first
// under policies 1 and 3 and ACTIVATE runs once; under policy 0 nothing is activated.
TEST_F(TreeInput, ADoubleClickSelectsAndActivatesTheNode) {
    struct Case {
        int policy;
        std::vector<std::string> selected;
        int activates;
    } const cases[] = {{1, {"n2"}, 1}, {3, {"n2"}, 1}, {0, {}, 0}};
    for (const Case& c : cases) {
        Build("", 4, {{kSelectionPolicy, c.policy}});
        ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_ACTIVATE_ACTION, LogActivate, nullptr, nullptr), 0);
        Click("n2");
        wt::mouse_press(wt::MouseButton::left);
        ui_testing::run_until_idle();
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.action == UI_ACTIVATE_ACTION; }),
                  c.activates)
            << c.policy;
        EXPECT_EQ(Selected(), c.selected) << c.policy;
        TearDown();
    }
}

// With ActivateOnReturn, Return activates the current node: ACTIVATE runs, not SELECT.
TEST_F(TreeInput, ReturnActivatesTheCurrentNode) {
    Build("(t.ActivateOnReturn True) (t.SelectDelay 0)", 3, {{kSelectionPolicy, 1}});
    ASSERT_EQ(ui_set_action(dev.c_str(), "t", UI_ACTIVATE_ACTION, LogActivate, nullptr, nullptr), 0);
    Click("n1");
    seen.clear();
    ui_testing::key(plat::win::Uint(0x0D));
    ui_testing::run_until_idle();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.action == UI_ACTIVATE_ACTION; }), 1);
    EXPECT_EQ(Selects(), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"n1"});
}

// A click below the last row clears the selection and reports SELECT at once; under browse policy
// the current node stays selected.
TEST_F(TreeInput, AClickOnNoRowClearsTheSelection) {
    struct Case {
        int policy;
        std::vector<std::string> selected;
        int selects;
    } const cases[] = {{1, {}, 1}, {4, {}, 1}, {2, {"n1"}, 0}};
    for (const Case& c : cases) {
        Build("(t.SelectDelay 0)", 2, {{kSelectionPolicy, c.policy}});
        Click("n1");
        ASSERT_EQ(Selected(), std::vector<std::string>{"n1"}) << c.policy;
        seen.clear();
        ui_testing::advance(kPastDoubleClick);
        PointAt("n1", 3 * _ui_graph_find_node(data->graph, "n1")->height);
        wt::mouse_press(wt::MouseButton::left);
        ui_testing::run_until_idle();
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
        EXPECT_EQ(Selected(), c.selected) << c.policy;
        EXPECT_EQ(Selects(), c.selects) << c.policy;
        TearDown();
    }
}

// The same press asked for outside an input event (by a program, not the pointer) clears nothing.
TEST_F(TreeInput, ASelectRequestOnNoRowOutsideAnEventKeepsTheSelection) {
    Build("(t.SelectDelay 0)", 2, {{kSelectionPolicy, 1}});
    Click("n1");
    ASSERT_EQ(Selected(), std::vector<std::string>{"n1"});
    uiGraphNode* n1 = _ui_graph_find_node(data->graph, "n1");
    int result = -1;
    _ui_graph_process_select_action(data->graph, nullptr, nullptr, n1->x + 2, n1->y + 3 * n1->height, 0, 129, &result);
    ui_testing::run_until_idle();
    EXPECT_EQ(Selected(), std::vector<std::string>{"n1"});
}

} // namespace

namespace {

// Under policy 5 a Shift-click adds the range from the anchor to the node and keeps what was
// selected before; under policy 4 the range replaces the selection.
TEST_F(TreeInput, ShiftClickUnderSparseSelectionAddsTheRange) {
    struct Case {
        int policy;
        std::vector<std::string> selected;
    } const cases[] = {{5, {"n0", "n2", "n3", "n4"}}, {4, {"n2", "n3", "n4"}}};
    for (const Case& c : cases) {
        Build("", 5, {{kSelectionPolicy, c.policy}});
        Click("n0");
        ui_testing::key(plat::win::VK_CONTROL, wt::KeyAction::down);
        Click("n4");
        ui_testing::key(plat::win::VK_CONTROL, wt::KeyAction::up);
        ui_testing::key(plat::win::VK_SHIFT, wt::KeyAction::down);
        Click("n2");
        ui_testing::key(plat::win::VK_SHIFT, wt::KeyAction::up);
        std::vector<std::string> selected = Selected();
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.selected) << c.policy;
        TearDown();
    }
}

} // namespace

namespace {

// Moving the selected cell to a column the attribute window does not show scrolls the window
// sideways until the column shows whole.
TEST_F(TreeInput, MovingToAHiddenColumnScrollsItIntoView) {
    Build("(t.TreeAttributeWindow 1) (t.TreeColumnsNames \"size\" \"kind\" \"note\")"
          " (t.TreeColumnsTitles \"Size\" \"Kind\" \"Note\") (t.TreeColumnsWidths 20 20 20) (t.Rows 5)",
          3);
    ASSERT_GT(data->h_max, 0) << "the columns must not fit";
    _ui_tree_set_cell_selected(data, "n0", "size");
    EXPECT_EQ(data->h_offset, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(tree_key_input(data, 1, ui_key_code(0, 5), 0), 1);
        ui_testing::run_until_idle();
    }
    ASSERT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeCellSelCol)), "note");
    const TreeColumn* note = _ui_tree_col_find(data, "note");
    const int left = _ui_tree_col_find(data, "size")->width_pixels + _ui_tree_col_find(data, "kind")->width_pixels;
    const int room = data->pane_width - data->graph->attr_vbar_width;
    EXPECT_GT(data->h_offset, 0);
    EXPECT_LE(left + note->width_pixels - data->h_offset, room) << "the right edge shows";
    EXPECT_GE(left - data->h_offset, 0) << "the left edge shows";
}

} // namespace

namespace {

int LogFocus(void* action, void*) {
    seen.push_back({int(intptr_t(action)), 0});
    return 0;
}

// The keyboard focus coming to the Tree from another dialog's component runs its FOCUSIN, and
// leaving again its FOCUSOUT.
// A replayed selection selects as a user would: the pointer goes onto each node it selects, so the
// last one selected is the node under the pointer.
TEST_F(TreeInput, AReplayedSelectionPointsAtTheNodesItSelects) {
    Build("", 4, {{kSelectionPolicy, 3}});
    const char* names[] = {"n1", "n3"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2182, int(UI_SELECT_ACTION), 2, names), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Selected(), (std::vector<std::string>{"n1", "n3"}));
    int32_t rect[4] = {0, 0, 0, 0};
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemInquire, "n3", k_Rectangle, rect, 0), 0);
    int mx = 0, my = 0;
    ASSERT_TRUE(ui_testing::point_of(tree, &mx, &my));
    const int left = mx - _ui_attr_retrieve_int(tree, k_Width) / 2;
    const int top = my - _ui_attr_retrieve_int(tree, k_Height) / 2;
    plat::win::Point at{};
    ASSERT_NE(plat::win::GetCursorPos(&at), 0);
    EXPECT_GE(at.x, left + rect[0]);
    EXPECT_LT(at.x, left + rect[0] + rect[2]);
    EXPECT_GE(at.y, top + rect[1]);
    EXPECT_LT(at.y, top + rect[1] + rect[3]);
}

TEST_F(TreeInput, FocusComingAndGoingRunsTheFocusActions) {
    Build("", 2);
    ASSERT_EQ(ui_testing::create_device(
                  "away", "(Dialog away (Components (PushButton b)) (Resources (.DialogStyle 1) "
                          "(.Layout (Grid (Rows 1) (Cols 1) b))))"),
              0);
    for (const int action : {UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION}) {
        ASSERT_EQ(ui_add_action(dev.c_str(), "t", action, LogFocus, reinterpret_cast<void*>(intptr_t(action)), nullptr),
                  0);
    }
    const DBHandle away = ui_testing::component("away", "b");
    ASSERT_NE(away, DB_NULL_HANDLE);
    ASSERT_TRUE(ui_testing::click(away));
    ui_testing::run_until_idle();
    // Out of the Tree's way, keeping the focus.
    ASSERT_EQ(ui_modify("away", "away", kX_Pos, 0, kY_Pos, 0, 0), 0);
    ui_testing::run_until_idle();
    seen.clear();
    // A press on a row gives the Tree the keyboard focus.
    Click("n1");
    ui_testing::advance(1000);
    ui_testing::run_until_idle();
    auto count = [](int action) {
        return std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.action == action; });
    };
    EXPECT_EQ(count(UI_FOCUSIN_ACTION), 1);
    seen.clear();
    ASSERT_TRUE(ui_testing::click(away));
    ui_testing::advance(1000);
    ui_testing::run_until_idle();
    EXPECT_EQ(count(UI_FOCUSOUT_ACTION), 1);
    ui_testing::destroy_device("away");
}

// The window system activating the Tree's dialog again (as the task switch does, with no press on
// the Tree) gives the keyboard focus back to the Tree, and its FOCUSIN runs.
TEST_F(TreeInput, ItsDialogActivatedAgainGivesTheTreeTheFocusBack) {
    Build("", 2);
    ASSERT_EQ(ui_testing::create_device(
                  "back", "(Dialog back (Components (PushButton b)) (Resources (.DialogStyle 1) "
                          "(.Layout (Grid (Rows 1) (Cols 1) b))))"),
              0);
    ASSERT_EQ(ui_modify("back", "back", kX_Pos, 0, kY_Pos, 0, 0), 0);
    ASSERT_EQ(ui_add_action(dev.c_str(), "t", UI_FOCUSIN_ACTION, LogFocus,
                            reinterpret_cast<void*>(intptr_t(UI_FOCUSIN_ACTION)), nullptr),
              0);
    Click("n1");
    ui_testing::advance(1000);
    ui_testing::run_until_idle();
    const plat::win::Hwnd own = plat::win::GetActiveWindow();
    ASSERT_TRUE(ui_testing::click(ui_testing::component("back", "b")));
    ui_testing::advance(1000);
    ui_testing::run_until_idle();
    ASSERT_NE(plat::win::GetActiveWindow(), own);
    seen.clear();
    plat::win::SetActiveWindow(own);
    ui_testing::advance(1000);
    ui_testing::run_until_idle();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.action == UI_FOCUSIN_ACTION; }),
              1);
    EXPECT_EQ(_ui_get_focus_component(), tree);
    ui_testing::destroy_device("back");
}

} // namespace
