// Point help over a dialog with a menu bar (File with an item and a cascade to a submenu with a
// cascade of its own, Edit), a push button, a button with a popup menu and a decorated Tab, on the
// virtual clock: first with the shadow's releases pushed as its actions and what lies under the
// pointer put in its end-move's place, then with real clicks; the help function's calls and the
// menus left open.
#include "ui/builtin/point_help.h"
#include "ui/testing/fixture.h"

#include "platform/win/input.h"

#include "ui/events/button_switches.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/methods.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kShadow = "tb_context_help_shadow";

const char kDialog[] =
    "(Dialog app (Components (MenuBar bar File Edit) (PushButton ok) (PushButton pop) (Tab tabs first second))"
    " (Resources (.Label \"Help\") (ok.Label \"OK\") (ok.HelpText \"Closes\") (pop.Label \"Pop\")"
    " (pop.PopupMenu \"pop_pane\") (tabs.Decorated True) (.Layout (Grid (Rows 1 1 1) (Cols 1) ok pop tabs))))"
    " (Layout first (Components (Label a)) (Resources (.Label \"First\") (a.Label \"A\") (.Layout (Grid (Rows 1) (Cols 1) a))))"
    " (Layout second (Components (Label b)) (Resources (.Label \"Second\") (b.Label \"B\") (.Layout (Grid (Rows 1) (Cols 1) b))))"
    " (MenuPane File (Components (PushButton open) (CascadeButton recent))"
    " (Resources (.Label \"&File\") (open.Label \"&Open\") (open.HelpText \"Opens a file\")"
    " (recent.Label \"&Recent\") (recent.PopupMenu \"recent_pane\")))"
    " (MenuPane recent_pane (Components (PushButton one) (CascadeButton older))"
    " (Resources (one.Label \"One\") (one.HelpText \"First\") (older.Label \"Older\") (older.PopupMenu \"older_pane\")))"
    " (MenuPane older_pane (Components (PushButton two)) (Resources (two.Label \"Two\")))"
    " (MenuPane Edit (Components (PushButton copy)) (Resources (.Label \"&Edit\") (copy.Label \"&Copy\")))"
    " (MenuPane pop_pane (Components (PushButton cut)) (Resources (cut.Label \"Cut\")))";

std::vector<std::string> calls;

int Help(const char* device, const char* component, void* data1, void*) {
    calls.push_back(std::string(device) + "." + component + (data1 != nullptr ? " +" : ""));
    return 7;
}

// What lies under the pointer when the shadow's move ends.
struct Under {
    std::string dialog;
    std::string component;
    int x = 0;
    int y = 0;
} under;

int CopyText(const std::string& text, char** out) {
    *out = nullptr;
    if (!text.empty()) {
        *out = _ui_attr_copy_text(text.c_str());
    }
    return 0;
}

int EndMoveHere(const char*, char** dialog, char** component, int32_t* rectangle, int32_t* point) {
    CopyText(under.dialog, dialog);
    CopyText(under.component, component);
    rectangle[0] = rectangle[1] = rectangle[2] = rectangle[3] = 0;
    point[0] = under.x;
    point[1] = under.y;
    return 0;
}

class PointHelp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_builtin_install();
        point_help::set_end_move(EndMoveHere);
        ASSERT_TRUE(ui_testing::start());
    }
    void SetUp() override {
        calls.clear();
        ASSERT_EQ(ui_testing::create_device("app", kDialog), 0);
        ui_testing::write_resize_trail("wide_app.txt", "app", 240, 200);
        ASSERT_TRUE(ui_testing::play_trail("wide_app.txt").ok());
        _ui_button2_enabled_set(1);
        _ui_button3_enabled_set(0);
        ui_testing::run_until_idle();
    }
    void TearDown() override {
        ui_testing::destroy_device("app");
        ui_testing::advance(1000);
    }
    static DBHandle C(const char* name) { return ui_testing::component("app", name); }
    static bool Posted(const char* pane) { return _ui_attr_retrieve_int(C(pane), uiattr::k_Managed) == 1; }
    static bool InHelp() { return C(kShadow) != DB_NULL_HANDLE; }
    static void Begin() {
        ASSERT_EQ(ui_begin_point_help("app", reinterpret_cast<ui_action_fn>(Help), &calls, nullptr), 0);
        ui_testing::run_until_idle();
        ASSERT_TRUE(InHelp());
    }
    // The shadow's end action over the component (an empty name: over nothing) at the point.
    static void Release(const char* dialog, const char* name, int action = UI_LBUTTON_DISARM_ACTION, int x = 4,
                        int y = 4) {
        under = {dialog, name, x, y};
        ASSERT_EQ(ui_push_action("app", kShadow, action), 0) << name;
        ui_testing::run_until_idle();
    }
};

TEST_F(PointHelp, PlainComponentsGoToTheHelpFunctionAndOthersCancel) {
    struct Case {
        const char* dialog;
        const char* target;
        int action;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"app", "ok", UI_LBUTTON_DISARM_ACTION, {"app.ok +"}},
        // The right button on a component without a popup menu is a pick like the left.
        {"app", "ok", UI_RBUTTON_DISARM_ACTION, {"app.ok +"}},
        // The middle button cancels, as do a release over nothing and a lost capture.
        {"app", "ok", UI_MBUTTON_DISARM_ACTION, {}},
        {"", "", UI_LBUTTON_DISARM_ACTION, {}},
        {"app", "ok", UI_GRAB_REMOVED_ACTION, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        Begin();
        Release(c.dialog, c.target, c.action);
        EXPECT_EQ(calls, c.calls) << c.target << " " << c.action;
        EXPECT_FALSE(InHelp()) << c.target << " " << c.action;
        EXPECT_EQ(point_help::open_menu_count(), 0);
        // The conveniences are back as they were before the pick.
        EXPECT_EQ(_ui_button2_enabled_get(), 1);
        EXPECT_EQ(_ui_button3_enabled_get(), 0);
    }
}

TEST_F(PointHelp, AMenuBarEntryOpensItsMenuAndAnItemEndsThePick) {
    Begin();
    Release("app", "bar", UI_LBUTTON_DISARM_ACTION, 8, 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(InHelp());
    EXPECT_TRUE(Posted("File"));
    EXPECT_EQ(point_help::open_menu_count(), 1);

    Release("app", "open");
    EXPECT_EQ(calls, std::vector<std::string>{"app.open +"});
    EXPECT_FALSE(InHelp());
    EXPECT_FALSE(Posted("File"));
    EXPECT_EQ(point_help::open_menu_count(), 0);
    EXPECT_EQ(_ui_button2_enabled_get(), 1);
}

TEST_F(PointHelp, ABarReleaseBetweenItemsKeepsHelpWithNoMenu) {
    Begin();
    Release("app", "bar", UI_LBUTTON_DISARM_ACTION, 230, 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(InHelp());
    EXPECT_FALSE(Posted("File"));
    EXPECT_EQ(point_help::open_menu_count(), 0);
    Release("app", "ok");
    EXPECT_EQ(calls, std::vector<std::string>{"app.ok +"});
}

TEST_F(PointHelp, ACascadeInAMenuOpensItsSubmenuAndTheMiddleButtonClosesAll) {
    Begin();
    Release("app", "bar", UI_LBUTTON_DISARM_ACTION, 8, 6);
    ASSERT_TRUE(Posted("File"));
    Release("app", "recent");
    EXPECT_TRUE(InHelp());
    EXPECT_TRUE(Posted("recent_pane"));
    EXPECT_EQ(point_help::open_menu_count(), 2);
    // The same cascade again closes what it had opened before and opens it once more.
    Release("app", "recent");
    EXPECT_TRUE(Posted("recent_pane"));
    EXPECT_EQ(point_help::open_menu_count(), 2);

    Release("app", "one", UI_MBUTTON_DISARM_ACTION);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(InHelp());
    EXPECT_FALSE(Posted("File"));
    EXPECT_FALSE(Posted("recent_pane"));
    EXPECT_EQ(point_help::open_menu_count(), 0);
}

TEST_F(PointHelp, TheRightButtonOpensAPopupMenuInHelpMode) {
    Begin();
    Release("app", "pop", UI_RBUTTON_DISARM_ACTION);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(InHelp());
    EXPECT_TRUE(Posted("pop_pane"));
    Release("app", "cut");
    EXPECT_EQ(calls, std::vector<std::string>{"app.cut +"});
    EXPECT_FALSE(Posted("pop_pane"));
    EXPECT_EQ(point_help::open_menu_count(), 0);
}

TEST_F(PointHelp, ADecoratedTabsLabelNamesItsPage) {
    // The second page's label in the Tab's own coordinates.
    ui_krn_rect label{};
    ASSERT_EQ(ui_do_operation("app", "tabs", 2203, "second", uiattr::k_Rectangle, &label, 0), 0);
    ASSERT_GT(label.width, 0);
    struct Case {
        int x, y;
        int decorated;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {label.x + label.width / 2, label.y + label.height / 2, 1, {"app.second +"}},
        // Below every label: the Tab itself.
        {label.x + label.width / 2, label.y + label.height + 40, 1, {"app.tabs +"}},
        // An undecorated Tab is picked as itself wherever its labels are.
        {label.x + label.width / 2, label.y + label.height / 2, 0, {"app.tabs +"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        ASSERT_EQ(ui_modify("app", "tabs", uiattr::kDecorated, c.decorated, 0), 0);
        ui_testing::run_until_idle();
        Begin();
        Release("app", "tabs", UI_LBUTTON_DISARM_ACTION, c.x, c.y);
        EXPECT_EQ(calls, c.calls) << c.x << "," << c.y << " " << c.decorated;
    }
}

} // namespace

namespace {

using ui_testing::MouseButton;

// Real clicks: the shadow over the whole dialog follows the pointer and ends its move where the
// button is released, over the dialog's components and over the menus the chain opened.
class PointHelpLive : public PointHelp {
protected:
    void SetUp() override {
        PointHelp::SetUp();
        point_help::set_end_move(nullptr);
    }
    void TearDown() override {
        point_help::set_end_move(EndMoveHere);
        PointHelp::TearDown();
    }
    static void ClickAt(const char* name, int dx, int dy, MouseButton button = MouseButton::left) {
        ASSERT_TRUE(ui_testing::click_at(C(name), dx, dy, button)) << name;
        ui_testing::run_until_idle();
    }
    static void Click(const char* name, MouseButton button = MouseButton::left) { ClickAt(name, 4, 4, button); }
};

TEST_F(PointHelpLive, AClickPicksTheComponentUnderThePointer) {
    ui_krn_rect label{};
    ASSERT_EQ(ui_do_operation("app", "tabs", 2203, "second", uiattr::k_Rectangle, &label, 0), 0);
    struct Case {
        const char* target;
        int dx, dy;
        MouseButton button;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"ok", 4, 4, MouseButton::left, {"app.ok +"}},
        {"ok", 4, 4, MouseButton::right, {"app.ok +"}},
        {"ok", 4, 4, MouseButton::middle, {}},
        {"tabs", label.x + label.width / 2, label.y + label.height / 2, MouseButton::left, {"app.second +"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        Begin();
        ClickAt(c.target, c.dx, c.dy, c.button);
        EXPECT_EQ(calls, c.calls) << c.target;
        EXPECT_FALSE(InHelp()) << c.target;
        EXPECT_EQ(_ui_button2_enabled_get(), 1);
        EXPECT_EQ(_ui_button3_enabled_get(), 0);
    }
}

TEST_F(PointHelpLive, AMenuBarEntryOpensItsMenuAndAnItemInItIsPicked) {
    Begin();
    ClickAt("bar", 8, 6);
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(InHelp());
    EXPECT_TRUE(Posted("File"));
    Click("open");
    EXPECT_EQ(calls, std::vector<std::string>{"app.open +"});
    EXPECT_FALSE(InHelp());
    EXPECT_FALSE(Posted("File"));
    EXPECT_EQ(point_help::open_menu_count(), 0);
}

TEST_F(PointHelpLive, CascadesOpenTheirSubmenusAndPickingAnOuterOneClosesTheDeeper) {
    Begin();
    ClickAt("bar", 8, 6);
    Click("recent");
    ASSERT_TRUE(Posted("recent_pane"));
    Click("older");
    ASSERT_TRUE(Posted("older_pane"));
    EXPECT_EQ(point_help::open_menu_count(), 3);
    // The outer cascade again: the submenu two levels down closes, its own stays.
    Click("recent");
    EXPECT_FALSE(Posted("older_pane"));
    EXPECT_TRUE(Posted("recent_pane"));
    EXPECT_TRUE(Posted("File"));
    EXPECT_EQ(point_help::open_menu_count(), 2);
    Click("one");
    EXPECT_EQ(calls, std::vector<std::string>{"app.one +"});
    EXPECT_FALSE(Posted("recent_pane"));
    EXPECT_FALSE(Posted("File"));
    EXPECT_FALSE(InHelp());
}

TEST_F(PointHelpLive, TheRightButtonOpensAPopupMenuWhoseItemIsThenPicked) {
    Begin();
    Click("pop", MouseButton::right);
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(InHelp());
    EXPECT_TRUE(Posted("pop_pane"));
    Click("cut");
    EXPECT_EQ(calls, std::vector<std::string>{"app.cut +"});
    EXPECT_FALSE(Posted("pop_pane"));
    EXPECT_FALSE(InHelp());
}

// The right-button menu that a pick switches off: while the switch is off a right click posts no
// menu, once it is on again the dialog's own menu comes up.
TEST_F(PointHelpLive, TheRightButtonMenuFollowsItsSwitch) {
    ASSERT_EQ(ui_testing::create_device(
                  "menued", "(Dialog menued (Components (PushButton b) (PushButton c)) (Resources"
                            " (.PopupMenu \"own_pane\") (c.PopupMenu \"c_pane\")"
                            " (b.Label \"Button\") (c.Label \"Other\") (.Layout (Grid (Rows 1 1) (Cols 1) b c))))"
                            " (MenuPane own_pane (Components (PushButton item)) (Resources (item.Label \"Item\")))"
                            " (MenuPane c_pane (Components (PushButton citem)) (Resources (citem.Label \"C\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle pane = ui_testing::component("menued", "own_pane");
    const DBHandle button = ui_testing::component("menued", "b");
    // A component with a menu of its own posts that one, not its dialog's.
    _ui_button3_enabled_set(1);
    ASSERT_TRUE(ui_testing::click_at(ui_testing::component("menued", "c"), 4, 4, MouseButton::right));
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("menued", "c_pane"), uiattr::k_Managed), 1);
    EXPECT_NE(_ui_attr_retrieve_int(pane, uiattr::k_Managed), 1);
    ui_testing::key(plat::win::VK_ESCAPE);
    ui_testing::run_until_idle();
    for (const int on : {0, 1}) {
        _ui_button3_enabled_set(on);
        ASSERT_TRUE(ui_testing::click_at(button, 4, 4, MouseButton::right));
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_attr_retrieve_int(pane, uiattr::k_Managed) == 1, on == 1) << on;
    }
    ui_testing::destroy_device("menued");
}

} // namespace
