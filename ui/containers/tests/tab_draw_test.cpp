// The Tab as it shows and takes input: the strip on each side, the keys that walk the items and the
// trail they record, mnemonics shared by two labels, presses on unselectable buttons, and a Tab
// without strip.
#include "ui/containers/tests/tab_test_support.h"

#include "platform/win/input.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace win = plat::win;
using plat::win::test::KeyAction;
using ui_testing::component;
using namespace tab_test;

class TabDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Start(); }
};

bool ClickItem(DBHandle tabs, int item, ui_testing::MouseButton button = ui_testing::MouseButton::left) {
    const ui_krn_rect r = tab::ItemRect(tabs, item);
    return r.width > 0 && ui_testing::click_at(tabs, r.x + r.width / 2, r.y + r.height / 2, button);
}

void Key(win::Uint vk) {
    ui_testing::key(vk);
    ui_testing::run_until_idle();
}

// The selected names at each SELECT.
int RecordSelect(void* data, void* component) {
    auto* seen = static_cast<std::vector<std::string>*>(data);
    seen->push_back(SelectedName(DBHandle(uintptr_t(component))));
    return 0;
}

std::vector<std::string>* Watch(const std::string& device) {
    static std::vector<std::string> seen;
    seen.clear();
    const DBHandle tabs = component(device, "tabs");
    ui_add_action(device.c_str(), "tabs", UI_SELECT_ACTION, RecordSelect, &seen,
                  reinterpret_cast<void*>(uintptr_t(tabs)));
    return &seen;
}

std::string Trails() {
    const char* folder = std::getenv("UI_CONTAINERS_TRAILS");
    return folder != nullptr ? folder : "trails";
}

std::vector<std::string> SelectLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("~ Select", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(TabDraw, PressesOfASharedMnemonicCycleThroughItsItems) {
    const DBHandle tabs = Make("mnemonic", "(.Decorated True)", "\"&Same\" \"Other\" \"&Second\"");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    auto alt_s = [] {
        ui_testing::key(win::VK_MENU, KeyAction::down);
        ui_testing::key('S');
        ui_testing::key(win::VK_MENU, KeyAction::up);
        ui_testing::run_until_idle();
    };
    ASSERT_TRUE(ClickItem(tabs, 1));
    ASSERT_TRUE(ClickItem(tabs, 1));
    EXPECT_EQ(SelectedName(tabs), "two");
    alt_s();
    EXPECT_EQ(SelectedName(tabs), "one");
    alt_s();
    EXPECT_EQ(SelectedName(tabs), "three");
    alt_s();
    EXPECT_EQ(SelectedName(tabs), "one");
    EXPECT_EQ(ui_testing::destroy_device("mnemonic"), 0);
}

TEST_F(TabDraw, TheStripOnEachSide) {
    struct Case {
        int side;
        const char* golden;
        const char* shows;
    };
    const Case cases[] = {
        {tab::kTop, "tab_top", "three raised tabs on top, Beta selected, taller, joined to the page below it"},
        {tab::kBottom, "tab_bottom", "the tabs below the page, Beta selected and joined to the page above it"},
        {tab::kLeft, "tab_left", "the tabs stacked left of the page, Beta selected and joined to it"},
        {tab::kRight, "tab_right", "the tabs stacked right of the page, Beta selected and joined to it"},
    };
    for (const Case& c : cases) {
        const std::string device = std::string("side") + std::to_string(c.side);
        const DBHandle tabs = Make(device, "(.Decorated True) (.LabelAlignment " + std::to_string(c.side) + ")");
        ASSERT_NE(tabs, DB_NULL_HANDLE) << c.golden;
        ASSERT_TRUE(ClickItem(tabs, 1)) << c.golden;
        EXPECT_EQ(SelectedName(tabs), "two") << c.golden;
        EXPECT_EQ(tab::Int(component(device, "two"), uiattr::kVisible), 1) << c.golden;
        EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component(device, device)), c.golden, c.shows));
        EXPECT_EQ(ui_testing::destroy_device(device), 0);
    }
}

// Right, Home and End with recording on; the trail holds a Select line for each.
TEST_F(TabDraw, KeysWalkTheItemsAndRecordSelectLines) {
    const DBHandle tabs = Make("keys", "(.Decorated True)", "\"&A\" \"&B\" \"&C\"");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    ASSERT_TRUE(ClickItem(tabs, 0)) << "the focus to the Tab";
    EXPECT_EQ(_ui_get_focus_component(), tabs);
    std::vector<std::string>* seen = Watch("keys");
    _ui_trail_set_output_file_name("tab_keys_recorded.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("tabs");
    const std::string output = _ui_trail_output_file_name();
    const size_t before = SelectLines(output).size();
    Key(win::VK_RIGHT);
    Key(win::VK_HOME);
    Key(win::VK_END);
    _ui_trail_output_enable(0);
    EXPECT_EQ(*seen, (std::vector<std::string>{"two", "one", "three"}));
    std::vector<std::string> recorded = SelectLines(output);
    recorded.erase(recorded.begin(), recorded.begin() + std::min(before, recorded.size()));
    ASSERT_EQ(recorded.size(), 3u) << output;
    EXPECT_EQ(recorded, SelectLines(Trails() + "/tab_keys.txt")) << "the kept trail is what recording writes";
    // Keys the Tab leaves to the dialog change nothing.
    for (const win::Uint vk : {win::VK_RETURN, win::VK_PRIOR, win::VK_NEXT}) {
        Key(vk);
        EXPECT_EQ(SelectedName(tabs), "three") << vk;
        EXPECT_EQ(tab::HandleKey(tabs, (vk == win::VK_RETURN ? 13u : vk == win::VK_PRIOR ? 10u : 11u) << 16), 0) << vk;
    }
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component("keys", "keys")), "tab_keys",
                                          "the third tab C selected, its page of three labels shown"));
    EXPECT_EQ(ui_testing::destroy_device("keys"), 0);
}

TEST_F(TabDraw, TheTrailPlaysTheSameSelections) {
    ui_testing::destroy_device("keys");
    const DBHandle tabs = Make("keys", "(.Decorated True)", "\"&A\" \"&B\" \"&C\"");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    // The focus on the Tab and a key that changes nothing, as in the recorded run, so that the
    // selected button shows its focus rectangle there as well.
    ASSERT_TRUE(ClickItem(tabs, 0));
    Key(win::VK_LEFT);
    std::vector<std::string>* seen = Watch("keys");
    const ui_testing::TrailResult result = ui_testing::play_trail(Trails() + "/tab_keys.txt");
    EXPECT_TRUE(result.ok()) << "line " << result.failed_line;
    EXPECT_EQ(result.lines_played, 3);
    EXPECT_EQ(*seen, (std::vector<std::string>{"two", "one", "three"}));
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component("keys", "keys")), "tab_keys",
                                          "the third tab C selected, its page of three labels shown"));
    EXPECT_EQ(ui_testing::destroy_device("keys"), 0);
}

TEST_F(TabDraw, LeftSkipsUnselectableItems) {
    const DBHandle tabs = Make("left", "(.Decorated True) (.SelectableNames \"one\" \"three\")");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    // The second press on the selected button takes the focus.
    ASSERT_TRUE(ClickItem(tabs, 2));
    ASSERT_TRUE(ClickItem(tabs, 2));
    EXPECT_EQ(SelectedName(tabs), "three");
    Key(win::VK_LEFT);
    EXPECT_EQ(SelectedName(tabs), "one");
    Key(win::VK_LEFT);
    EXPECT_EQ(SelectedName(tabs), "one") << "nothing before the first";
    // A press on an unselectable button arms a drag from it and leaves the page.
    ASSERT_TRUE(ClickItem(tabs, 1));
    EXPECT_EQ(SelectedName(tabs), "one");
    EXPECT_EQ(tab::Int(tabs, uiattr::k_DragItemIndex), 1);
    EXPECT_EQ(DBHandle(uint32_t(tab::Int(tabs, tab::k_TabDragComponent))), tabs);
    EXPECT_EQ(ui_testing::destroy_device("left"), 0);
}

TEST_F(TabDraw, WithoutTheStripTheTabTakesNoFocusAndDrawsNoButtons) {
    const DBHandle tabs = Make("bare", "(.Decorated False)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    ASSERT_TRUE(ui_testing::click_at(tabs, 2, 2));
    EXPECT_NE(_ui_get_focus_component(), tabs);
    EXPECT_EQ(tab::ItemAtPoint(tabs, 2, 2), -1);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component("bare", "bare")), "tab_bare",
                                          "only the first page's label on the dialog's face, no tabs or frame"));
    EXPECT_EQ(ui_testing::destroy_device("bare"), 0);
}

// The pointer over the strip: the item under it and its help text; the classic look has no hot
// state for tab buttons.
TEST_F(TabDraw, MovingOverTheStripFollowsTheItemUnderThePointer) {
    const DBHandle tabs = Make("hover", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char16_t* help[] = {u"first help", u"second help", u"third help"};
    ASSERT_EQ(ModifyTab("hover", uiattr::kItemHelpText, intptr_t(help), 3), 0);
    const ui_krn_rect r = tab::ItemRect(tabs, 2);
    ASSERT_TRUE(ui_testing::move_at(tabs, r.x + r.width / 2, r.y + r.height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(tab::Int(tabs, uiattr::k_LastEnteredItemId), 2);
    EXPECT_EQ(tab::Wide(tabs, uiattr::kHelpText), u"third help");
    // Without a hot state of the button part the move to another button paints nothing.
    ASSERT_EQ(_ui_style_has_part(0, 96 + tab::kButton, tab::kHot), 0);
    plat::win::test::trace_take();
    const ui_krn_rect first = tab::ItemRect(tabs, 0);
    ASSERT_TRUE(ui_testing::move_at(tabs, first.x + first.width / 2, first.y + first.height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(tab::Int(tabs, uiattr::k_LastEnteredItemId), 0);
    for (const std::string& line : plat::win::test::trace_take()) {
        EXPECT_EQ(line.find("WM_PAINT"), std::string::npos) << line;
    }
    EXPECT_EQ(ui_testing::destroy_device("hover"), 0);
}

} // namespace

namespace {

// A drag over the strip opens the page of the button under it once per drag.
TEST_F(TabDraw, ADragOverAButtonOpensItsPageOncePerDrag) {
    const DBHandle tabs = Make("dragover", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    auto over = [&](int item) {
        const ui_krn_rect r = tab::ItemRect(tabs, item);
        int32_t accepted = -1;
        EXPECT_EQ(ui_do_operation("dragover", "tabs", 2123, r.x + r.width / 4, r.y + r.height / 2, &accepted), 0);
        return accepted;
    };
    EXPECT_EQ(over(2), 1);
    EXPECT_EQ(SelectedName(tabs), "three");
    const std::vector<int32_t> at = tab::Ints(tabs, uiattr::k_CursorPos);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], 250, 20) << "a quarter into the button";
    EXPECT_NEAR(at[1], 500, 40);
    over(1);
    EXPECT_EQ(SelectedName(tabs), "three") << "once per drag";
    EXPECT_EQ(ui_do_operation("dragover", "tabs", 2124), 0);
    over(1);
    EXPECT_EQ(SelectedName(tabs), "two") << "after the drag left, the next one opens again";
    int32_t accepted = -1;
    EXPECT_EQ(ui_do_operation("dragover", "tabs", 2123, -5, -5, &accepted), 0);
    EXPECT_EQ(accepted, 0) << "nothing under the point";
    EXPECT_EQ(ui_testing::destroy_device("dragover"), 0);
}

} // namespace

namespace {

// A recorded selection shown as it happened: the pointer goes to the button, then the page opens.
TEST_F(TabDraw, AReplayedSelectionPointsAtTheButtonAndSelects) {
    const DBHandle tabs = Make("replay", "(.Decorated True) (.SelectableNames \"one\" \"three\")");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* three[] = {"three"};
    EXPECT_EQ(ui_do_operation("replay", "tabs", 2182, UI_SELECT_ACTION, 1, three), 0);
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(tab::Int(component("replay", "three"), uiattr::kVisible), 1);
    const char* two[] = {"two"};
    EXPECT_EQ(ui_do_operation("replay", "tabs", 2182, UI_SELECT_ACTION, 1, two), -1) << "not selectable";
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(ui_do_operation("replay", "tabs", 2182, UI_RBUTTON_ARM_ACTION, 0), 0);
    EXPECT_EQ(tab::Int(tabs, uiattr::k_LastEnteredItemId), 0);
    EXPECT_EQ(ui_testing::destroy_device("replay"), 0);
}

} // namespace
