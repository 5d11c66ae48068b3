// The Tab as it shows and takes input: the strip on each side, the keys that walk the items and the
// trail they record, mnemonics shared by two labels, presses on unselectable buttons, and a Tab
// without strip.
#include "ui/containers/tests/tab_test_support.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/events/desktop/delay.h"
#include "platform/clock/tick.h"
#include "ui/native/base/dnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
    const ui_krn_rect r = tab::tab_item_rect(tabs, item);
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
        {tab::kTop, "tab_top", "three raised tabs on top, Beta selected, taller, joined to the page below it, its label "
                              "in the dotted focus mark"},
        {tab::kBottom, "tab_bottom", "the tabs below the page, Beta selected and joined to the page above it, its label in "
                                 "the dotted focus mark"},
        {tab::kLeft, "tab_left", "the tabs stacked left of the page, Beta selected and joined to it, its label in the "
                               "dotted focus mark"},
        {tab::kRight, "tab_right", "the tabs stacked right of the page, Beta selected and joined to it, its label in the "
                                "dotted focus mark"},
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
    EXPECT_EQ(tab::tab_item_at_point(tabs, 2, 2), -1);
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
    const ui_krn_rect r = tab::tab_item_rect(tabs, 2);
    ASSERT_TRUE(ui_testing::move_at(tabs, r.x + r.width / 2, r.y + r.height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(tab::Int(tabs, uiattr::k_LastEnteredItemId), 2);
    EXPECT_EQ(tab::Wide(tabs, uiattr::kHelpText), u"third help");
    // Without a hot state of the button part the move to another button paints nothing.
    ASSERT_EQ(_ui_style_has_part(0, 96 + tab::kButton, tab::kHot), 0);
    plat::win::test::trace_take();
    const ui_krn_rect first = tab::tab_item_rect(tabs, 0);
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

int CountPress(void* data, void*) {
    ++*static_cast<int*>(data);
    return 0;
}

// Return, which the Tab does not use, goes on to the dialog's key dispatch: it presses the dialog's
// default button (the press counted in place of the dialog's own).
TEST_F(TabDraw, ReturnOnTheTabPressesTheDialogsDefaultButton) {
    std::string text = TabDialog("withok", "(.Decorated True)");
    text.replace(text.find("(Tab tabs one two three)"), 24, "(Tab tabs one two three) (PushButton ok)");
    text.replace(text.find("(Grid (Rows 1) (Cols 1) tabs)"), 29,
                 "(Grid (Rows 1 1) (Cols 1) tabs ok)) (.DefaultButton \"ok\") (ok.Label \"OK\"");
    ASSERT_EQ(ui_testing::create_device("withok", text), 0) << text;
    ui_testing::run_until_idle();
    const DBHandle tabs = component("withok", "tabs");
    int presses = 0;
    ASSERT_EQ(_ui_krn_class_add_action(component("withok", "withok"), UI_DEFAULT_BUTTON_ACTION,
                                       reinterpret_cast<void*>(CountPress), &presses, nullptr),
              0);
    // The second press on the selected button takes the focus.
    ASSERT_TRUE(ClickItem(tabs, 1));
    ASSERT_TRUE(ClickItem(tabs, 1));
    ASSERT_EQ(_ui_get_focus_component(), tabs);
    Key(win::VK_RIGHT);
    EXPECT_EQ(presses, 0) << "a key the Tab uses stays with it";
    Key(win::VK_RETURN);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(ui_testing::destroy_device("withok"), 0);
}

// Whether some pixel of the rectangle is close to the colour (0xRRGGBB).
bool Shows(const win::test::Image& image, const ui_krn_rect& r, uint32_t rgb) {
    const int want[3] = {int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF};
    for (int y = std::max(0, r.y); y < std::min(image.height, r.y + r.height); ++y) {
        for (int x = std::max(0, r.x); x < std::min(image.width, r.x + r.width); ++x) {
            const auto at = (int64_t(y) * image.width + x) * 4;
            bool near = true;
            for (int c = 0; c < 3; ++c) {
                near = near && std::abs(int(image.rgba[size_t(at + c)]) - want[c]) < 40;
            }
            if (near) {
                return true;
            }
        }
    }
    return false;
}

// A label's text takes its item's colour; an entry of -1 or 36 the Tab's ForegroundColor, and with
// that 36 as well, the look's text colour.
TEST_F(TabDraw, ALabelsColourFallsBackFromItsItemToTheTabToTheLook) {
    const DBHandle tabs = Make("colours", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    // Toolkit colours hold blue in the high byte, pixels red.
    constexpr int32_t kRedColour = (1 << 24) | 0x0000FF, kBlueColour = (1 << 24) | 0xFF0000;
    constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000;
    const int32_t colours[] = {kRedColour, 36, -1};
    ASSERT_EQ(ModifyTab("colours", uiattr::kItemForegroundColors, intptr_t(colours), 3), 0);
    struct Case {
        int32_t foreground;
        uint32_t second, third;
    };
    const Case cases[] = {{kBlueColour, kBlue, kBlue}, {36, kBlack, kBlack}};
    for (const Case& c : cases) {
        ASSERT_EQ(ModifyTab("colours", uiattr::kForegroundColor, c.foreground), 0);
        ui_testing::run_until_idle();
        const win::test::Image shown = ui_testing::on_screen(tabs);
        ASSERT_FALSE(shown.rgba.empty());
        EXPECT_TRUE(Shows(shown, tab::tab_item_rect(tabs, 0), kRed)) << c.foreground;
        EXPECT_FALSE(Shows(shown, tab::tab_item_rect(tabs, 0), kBlue)) << c.foreground;
        EXPECT_TRUE(Shows(shown, tab::tab_item_rect(tabs, 1), c.second)) << c.foreground;
        EXPECT_FALSE(Shows(shown, tab::tab_item_rect(tabs, 1), kRed)) << c.foreground;
        EXPECT_TRUE(Shows(shown, tab::tab_item_rect(tabs, 2), c.third)) << c.foreground;
    }
    EXPECT_FALSE(Shows(ui_testing::on_screen(tabs), tab::tab_item_rect(tabs, 1), kBlue))
        << "the Tab's colour gone";
    EXPECT_EQ(ui_testing::destroy_device("colours"), 0);
}

// With a style whose tab buttons have a Hot state, moving from one button to another repaints.
TEST_F(TabDraw, AStyleWithAHotButtonRepaintsAsThePointerMoves) {
    const DBHandle tabs = Make("hotstyle", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const std::string path = ::testing::TempDir() + "hot_tabs";
    std::ofstream(path + ".sdf", std::ios::binary)
        << "Name = Hot Tabs\n[TabTopButton]\nFGColor = Black\n[TabTopButton(Hot)]\nFGColor = Blue\n";
    const int style = _ui_style_load(path.c_str(), 0, 0, nullptr);
    ASSERT_GE(style, 0);
    tab::Set(tabs, uiattr::k_StyleID, style);
    ASSERT_EQ(_ui_style_has_part(style, 96 + tab::kButton, tab::kHot), 1);
    const ui_krn_rect third = tab::tab_item_rect(tabs, 2);
    ASSERT_TRUE(ui_testing::move_at(tabs, third.x + third.width / 2, third.y + third.height / 2));
    ui_testing::run_until_idle();
    plat::win::test::trace_take();
    const ui_krn_rect first = tab::tab_item_rect(tabs, 0);
    ASSERT_TRUE(ui_testing::move_at(tabs, first.x + first.width / 2, first.y + first.height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(tab::Int(tabs, uiattr::k_LastEnteredItemId), 0);
    bool painted = false;
    for (const std::string& line : plat::win::test::trace_take()) {
        painted = painted || line.find("WM_PAINT") != std::string::npos;
    }
    EXPECT_TRUE(painted);
    // The event handler's answers: 1 where the look changes, so the Tab is to be repainted.
    struct Step {
        int action;
        int x, y;
        int with_hot, without_hot;
        int entered;
    };
    const ui_krn_rect second = tab::tab_item_rect(tabs, 1);
    const Step steps[] = {
        {UI_ENTER_ACTION, second.x + 2, second.y + 2, 1, 0, 1},
        {UI_MOVE_ACTION, second.x + 3, second.y + 2, 0, 0, 1},
        {UI_MOVE_ACTION, third.x + 2, third.y + 2, 1, 0, 2},
        {UI_EXIT_ACTION, 0, 0, 1, 0, -1},
        {UI_EXIT_ACTION, 0, 0, 0, 0, -1},
        {UI_ACTIVATE_ACTION, 0, 0, 0, 0, -1},
    };
    for (const int hot : {1, 0}) {
        tab::Set(tabs, uiattr::k_StyleID, hot != 0 ? style : 0);
        for (const Step& step : steps) {
            EXPECT_EQ(tab::tab_handle_event(tabs, step.action, step.x, step.y, 0),
                      hot != 0 ? step.with_hot : step.without_hot)
                << step.action << " hot " << hot;
            EXPECT_EQ(tab::Int(tabs, uiattr::k_LastEnteredItemId), step.entered) << step.action << " hot " << hot;
        }
    }
    tab::Set(tabs, uiattr::k_StyleID, 0);
    EXPECT_EQ(ui_testing::destroy_device("hotstyle"), 0);
    _ui_style_unload(style);
    std::remove((path + ".sdf").c_str());
}

// A drag over the strip opens the page of the button under it once per drag.
TEST_F(TabDraw, ADragOverAButtonOpensItsPageOncePerDrag) {
    const DBHandle tabs = Make("dragover", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    auto over = [&](int item) {
        const ui_krn_rect r = tab::tab_item_rect(tabs, item);
        int32_t accepted = -1;
        EXPECT_EQ(ui_do_operation("dragover", "tabs", 2123, r.x + r.width / 4, r.y + r.height / 2, &accepted), 0);
        return accepted;
    };
    const int redraws = OutlineRedraws();
    EXPECT_EQ(over(2), 1);
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(OutlineRedraws() - redraws, 2) << "the page opens between two outline redraws";
    const std::vector<int32_t> at = tab::Ints(tabs, uiattr::k_CursorPos);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], 250, 20) << "a quarter into the button";
    EXPECT_NEAR(at[1], 500, 40);
    over(1);
    EXPECT_EQ(SelectedName(tabs), "three") << "once per drag";
    EXPECT_EQ(OutlineRedraws() - redraws, 2);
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
    const std::string text = TabDialog("replay", "(.Decorated True) (.SelectableNames \"one\" \"three\")") +
                             " (MenuPane ctx (Components (PushButton go)) (Resources (go.Label \"Go\")))";
    ASSERT_EQ(ui_testing::create_device("replay", text), 0);
    ui_testing::run_until_idle();
    const DBHandle tabs = component("replay", "tabs");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    // An open menu closes first, and the step ends with the pause between replayed steps.
    ASSERT_EQ(_ui_krn_popup_menu(tabs, _ui_krn_find_menu(tabs, "ctx"), nullptr), 0);
    ui_testing::run_until_idle();
    ASSERT_NE(_ui_active_menu_top(), DB_NULL_HANDLE);
    const uint64_t before = plat::clock::tick_peek_ms();
    const char* three[] = {"three"};
    EXPECT_EQ(ui_do_operation("replay", "tabs", 2182, UI_SELECT_ACTION, 1, three), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    EXPECT_GE(plat::clock::tick_peek_ms() - before, uint64_t(_ui_delay_wait(-32768)));
    EXPECT_GT(_ui_delay_wait(-32768), 0);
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

namespace {

// The screen point of a point of the Tab.
void PointerTo(DBHandle tabs, int x, int y) {
    ASSERT_TRUE(ui_testing::move_at(tabs, x, y));
}

// The pixels that differ between two pictures of one size, inside the rectangle or outside it; -1
// for pictures that cannot be compared.
int Differing(const win::test::Image& a, const win::test::Image& b, const ui_krn_rect& r, bool inside) {
    if (a.rgba.empty() || a.rgba.size() != b.rgba.size()) {
        return -1;
    }
    int differing = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            if (in != inside) {
                continue;
            }
            const auto at = (int64_t(y) * b.width + x) * 4;
            differing += std::equal(a.rgba.begin() + at, a.rgba.begin() + at + 3, b.rgba.begin() + at) ? 0 : 1;
        }
    }
    return differing;
}

// A press on a button arms a drag of it; the drag starts only from a drag site and only once the
// pointer has left the pressed button, and the Tab shows it between two outline redraws.
TEST_F(TabDraw, ADragStartsFromTheStripOnceThePointerLeavesThePressedButton) {
    struct Case {
        const char* drag_site;
        bool starts;
    };
    const Case cases[] = {{"True", true}, {"False", false}};
    for (const Case& c : cases) {
        const std::string device = std::string("dragfrom") + c.drag_site;
        const DBHandle tabs = Make(device, std::string("(.Decorated True) (.ValidDragSite ") + c.drag_site + ")");
        ASSERT_NE(tabs, DB_NULL_HANDLE) << c.drag_site;
        const ui_krn_rect pressed = tab::tab_item_rect(tabs, 1);
        const ui_krn_rect other = tab::tab_item_rect(tabs, 2);
        PointerTo(tabs, pressed.x + pressed.width / 2, pressed.y + pressed.height / 2);
        win::test::mouse_press(win::test::MouseButton::left);
        ui_testing::run_until_idle();
        EXPECT_EQ(SelectedName(tabs), "two") << c.drag_site;
        EXPECT_EQ(tab::Int(tabs, uiattr::k_DragItemIndex), 1) << c.drag_site;
        const int redraws = OutlineRedraws();
        PointerTo(tabs, pressed.x + pressed.width / 2 + 2, pressed.y + pressed.height / 2);
        EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE) << c.drag_site << ": still inside the pressed button";
        const win::test::Image before = ui_testing::on_screen(tabs);
        PointerTo(tabs, other.x + other.width / 2, other.y + other.height / 2);
        EXPECT_EQ(_ui_dnd_get_source() == tabs, c.starts) << c.drag_site;
        EXPECT_EQ(OutlineRedraws() - redraws, c.starts ? 2 : 0) << c.drag_site;
        // The dragged button's label is framed while the drag runs.
        EXPECT_EQ(Differing(ui_testing::on_screen(tabs), before, pressed, true) > 0, c.starts) << c.drag_site;
        win::test::mouse_release(win::test::MouseButton::left);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE) << c.drag_site << ": the release ends it";
        EXPECT_EQ(SelectedName(tabs), "two") << c.drag_site << ": the drop on the own strip opens nothing";
        EXPECT_EQ(ui_testing::destroy_device(device), 0);
    }
}

// Captured as an application asks for it, the Tab draws its strip and its page frame into a bitmap
// of its own as the screen shows them (its pages draw their own part, or not, inside the frame).
TEST_F(TabDraw, TheCapturedTabShowsTheStripAndFrameOfTheScreen) {
    for (const int side : {tab::kTop, tab::kBottom, tab::kLeft, tab::kRight}) {
        const std::string device = "captured" + std::to_string(side);
        const DBHandle tabs = Make(device, "(.Decorated True) (.LabelAlignment " + std::to_string(side) + ")");
        ASSERT_NE(tabs, DB_NULL_HANDLE) << side;
        ASSERT_TRUE(ClickItem(tabs, 2)) << side;
        const win::test::Image shown = ui_testing::on_screen(tabs);
        ASSERT_FALSE(shown.rgba.empty()) << side;
        tab::Buttons b;
        ASSERT_TRUE(tab::tab_calc_btn_rects(tabs, &b)) << side;
        EXPECT_EQ(Differing(ui_testing::capture(device, "tabs"), shown, b.page, false), 0) << side;
        EXPECT_GT(int64_t(shown.width) * shown.height, int64_t(b.page.width) * b.page.height) << side;
        EXPECT_EQ(ui_testing::destroy_device(device), 0);
    }
}

// A right press on a button opens its page only when a popup menu applies to the Tab (here the
// dialog's, which the Tab inherits).
TEST_F(TabDraw, ARightPressSelectsOnlyWhenAPopupMenuApplies) {
    struct Case {
        const char* device;
        const char* dialog_resources;
        const char* selected;
    };
    const Case cases[] = {{"rpress", "", "one"}, {"rpressmenu", "(.PopupMenu \"ctx\") ", "three"}};
    for (const Case& c : cases) {
        std::string text = TabDialog(c.device, "(.Decorated True)") +
                           " (MenuPane ctx (Components (PushButton go)) (Resources (go.Label \"Go\")))";
        text.replace(text.find("(Resources "), 11, std::string("(Resources ") + c.dialog_resources);
        ASSERT_EQ(ui_testing::create_device(c.device, text), 0) << c.device;
        ui_testing::run_until_idle();
        const DBHandle tabs = component(c.device, "tabs");
        ASSERT_TRUE(ClickItem(tabs, 2, ui_testing::MouseButton::right)) << c.device;
        EXPECT_EQ(SelectedName(tabs), c.selected) << c.device;
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        ui_testing::run_until_idle();
        EXPECT_EQ(ui_testing::destroy_device(c.device), 0);
    }
}

// The trail lines that start so, each with its continued physical lines.
std::vector<std::string> LinesOf(const std::string& file, const std::string& start) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        std::string whole = line;
        while (!line.empty() && line.back() == '\\' && std::getline(in, line)) {
            whole += "\n" + line;
        }
        if (whole.rfind(start, 0) == 0) {
            lines.push_back(whole);
        }
    }
    return lines;
}

// The item of a right press, of a drag from the strip and of a drag passing over it is written by
// recording and, played in a fresh dialog, comes back as the same item.
TEST_F(TabDraw, PointerActionsRecordTheirItemAndPlayItBack) {
    struct Case {
        int action;
        const char* line; // how the line starts
        int index_attribute;
        int item;
        bool dragging; // a drag from the Tab runs afterwards
    };
    const Case cases[] = {
        {UI_RBUTTON_ARM_ACTION, "~ RButtonArm `ptrail` `tabs`", uiattr::k_LastEnteredItemId, 2, false},
        {UI_DRAG_ACTION, "~ Drag `ptrail` `tabs`", uiattr::k_DragItemIndex, 1, true},
        {UI_DRAG_OVER_ACTION, "~ DragOver `ptrail` `tabs`", uiattr::k_DropItemIndex, 2, true},
    };
    DBHandle tabs = Make("ptrail", "(.Decorated True) (.ValidDragSite True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    _ui_trail_set_output_file_name("tab_pointer_recorded.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("tabs");
    const std::string output = _ui_trail_output_file_name();
    for (const Case& c : cases) {
        tab::Set(tabs, c.index_attribute, c.item);
        _ui_trail_write_action_line(tabs, c.action);
    }
    _ui_trail_output_enable(0);
    ASSERT_EQ(ui_testing::destroy_device("ptrail"), 0);
    tabs = Make("ptrail", "(.Decorated True) (.ValidDragSite True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const std::string played = "tab_pointer_played.txt";
    for (const Case& c : cases) {
        const std::vector<std::string> lines = LinesOf(output, c.line);
        ASSERT_FALSE(lines.empty()) << c.line << " in " << output;
        const std::string name = c.item == 1 ? "`two`" : "`three`";
        EXPECT_NE(lines.back().find(name), std::string::npos) << lines.back();
        std::ofstream(played) << "!UI trail file version 1\n" << lines.back() << "\n";
        const ui_testing::TrailResult result = ui_testing::play_trail(played);
        EXPECT_TRUE(result.ok()) << c.line << ": line " << result.failed_line;
        EXPECT_EQ(tab::Int(tabs, c.index_attribute), c.item) << c.line;
        EXPECT_EQ(_ui_dnd_get_source() == tabs, c.dragging) << c.line;
    }
    EXPECT_EQ(SelectedName(tabs), "one") << "none of them selects";
    _ui_dnd_start(DB_NULL_HANDLE);
    // A recorded item the Tab does not have is refused with its name, and no item is entered, as in
    // every class that reads its items by name.
    ASSERT_GE(tab::Int(tabs, uiattr::k_LastEnteredItemId), 0);
    const std::string messages = Messages([&] {
        EXPECT_EQ(tab::ReadTrailData(tabs, UI_RBUTTON_ARM_ACTION, u" `nine`"), -1);
    });
    EXPECT_NE(messages.find("item 'nine' is not in UI_names_Attr"), std::string::npos) << messages;
    EXPECT_EQ(tab::Int(tabs, uiattr::k_LastEnteredItemId), -1);
    std::remove(played.c_str());
    EXPECT_EQ(ui_testing::destroy_device("ptrail"), 0);
}

// A drag entering the strip first closes the menus opened during the drag that are not the Tab's.
TEST_F(TabDraw, ADragEnteringTheStripClosesTheDragsMenu) {
    ASSERT_EQ(ui_testing::create_device("dragmenu", TabDialog("dragmenu", "(.Decorated True)") +
                                                        " (MenuPane ctx (Components (PushButton a))"
                                                        " (Resources (a.Label \"A\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle tabs = ui_testing::component("dragmenu", "tabs");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    ASSERT_EQ(ui_do_operation("dragmenu", "ctx", 2024), 0);
    ui_testing::run_until_idle();
    const DBHandle pane = _ui_active_menu_top();
    ASSERT_NE(pane, DB_NULL_HANDLE);
    ASSERT_STREQ(db_key_name(pane), "ctx");
    const ui_krn_rect r = tab::tab_item_rect(tabs, 1);
    int32_t accepted = -1;
    EXPECT_EQ(ui_do_operation("dragmenu", "tabs", 2122, r.x + 2, r.y + 2, &accepted), 0);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE) << "the open menu is closed";
    EXPECT_EQ(ui_testing::destroy_device("dragmenu"), 0);
}

} // namespace
