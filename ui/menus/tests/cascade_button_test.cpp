// CascadeButton from resource text, in a dialog and as an item of a popup pane, driven by injected
// input and its operations: the changes it refuses, hiding with an empty menu, its default-button
// clean-up, posting its sub-menu after the show delay and where, the keys that close it, its split
// main part, its size with the arrow part and the parts it draws.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/clock/tick.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/cascade_button.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/push_button.h"
#include "ui/menus/tests/fade_recorder.h"
#include "ui/menus/tests/image_calls.h"
#include "ui/menus/tests/see_through_parts.h"
#include "ui/native/drag_drop.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include "ui/inputs/tests/help_heard.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::TestVariant;

enum : int {
    kMenuItemKeyOp = 2016,
    kMenuPopupOp = 2024,
    kGetStringSizeOp = 2074,
    kSetFontOp = 2121,
    kTakeFocusOnActionOp = 2137,
    kMenuItemShowOp = 2183,
    kGetDisplayTextOp = 2309,
    kReplayActionOp = 2182,
    kDropTargetOp = 2122,
};
constexpr uint32_t kEscape = 1u << 16;

std::vector<std::string> fired;

int Log(void* name, void* action) {
    const char* action_name = _ui_action_short_name(int(intptr_t(action)));
    fired.push_back(std::string(static_cast<const char*>(name)) + " " +
                    (action_name != nullptr ? std::string(action_name) : std::to_string(intptr_t(action))));
    return 0;
}

class CascadeButtons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override { fired.clear(); }
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
        ui_testing::run_until_idle();
    }
    // A dialog of the given components and resources, the popup pane "ctx" whose cascade item "more"
    // posts "sub", and the pane "sub" of the given items.
    static void Create(const std::string& components, const std::string& resources,
                       const std::string& sub_items = "(PushButton one) (PushButton two)",
                       const std::string& sub_resources = "(one.Label \"One\") (two.Label \"Two\")",
                       int status = 0) {
        device = "k" + std::to_string(++made);
        const std::string text = "(Dialog " + device + " (Components " + components + ")" +
                                 " (Resources (.Label \"Cascades\") " + resources + "))" +
                                 " (MenuPane ctx (Components (PushButton open) (CascadeButton more) (PushButton quit))" +
                                 " (Resources (open.Label \"Open\") (more.Label \"&More\") (more.PopupMenu \"sub\")" +
                                 " (quit.Label \"Quit\")))" + " (MenuPane sub (Components " + sub_items +
                                 ") (Resources " + sub_resources + "))";
        ASSERT_EQ(ui_testing::create_device(device, text), status);
    }
    static void CreatePlain() {
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    }
    // The same dialog, its button's menu of other items.
    static void CreatePlain(const std::string& sub_items, const std::string& sub_resources) {
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\")"
               " (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
               sub_items, sub_resources);
    }
    static DBHandle C(const char* name) { return ui_testing::component(device, name); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    static bool Managed(const char* name) { return _ui_attr_retrieve_int(C(name), uiattr::k_Managed) == 1; }
    // A click on "c" posts its menu "sub".
    static void ClickToPost() {
        ASSERT_TRUE(ui_testing::click(C("c")));
        ui_testing::run_until_idle();
        ASSERT_TRUE(Managed("sub"));
    }
    // A click posts the gallery of "c", whose completed post gives its first entry "one" the focus.
    static void PostGalleryAndFocusItsFirstEntry() {
        ASSERT_NO_FATAL_FAILURE(ClickToPost());
        constexpr int kMenuItemActivateOp = 2015;
        ASSERT_EQ(ui_do_operation(device.c_str(), "c", kMenuItemActivateOp, 1), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_view_get_focus(), push_button::ViewOf(C("one")));
    }
    static void PostContext() {
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPopupOp), 0);
        ui_testing::run_until_idle();
        ASSERT_TRUE(Managed("ctx"));
    }
    static uiNativeWindow* Window(const char* pane) {
        const menu_pane::Parts* parts = menu_pane::PartsOf(C(pane));
        return parts != nullptr && parts->outer != nullptr ? parts->outer->window : nullptr;
    }
    static void Watch(const char* name, std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(_ui_krn_class_add_action(C(name), action, reinterpret_cast<void*>(Log),
                                               const_cast<char*>(name), reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    static ui_krn_size SizeOf(const char* name) {
        ui_krn_size size{0, 0};
        ui_krn_size minimum{0, 0};
        ui_inst_methods* methods = _ui_krn_get_inst_methods(C(name));
        EXPECT_NE(methods, nullptr);
        if (methods != nullptr) {
            EXPECT_EQ(methods->get_size(C(name), &size, &minimum), 0);
        }
        return size;
    }
    static inline std::string device;
    static inline int made = 0;
};

// --- the component and its attribute rules

// A popup asked for twice while other actions wait is posted once the queue reaches it, not queued
// again for ever behind its own second wait.
TEST_F(CascadeButtons, APopupAskedForTwiceWhileActionsWaitIsPostedOnce) {
    CreatePlain();
    Watch("p", {UI_ACTIVATE_ACTION});
    ASSERT_EQ(_ui_krn_push_action_simple(C("p"), UI_ACTIVATE_ACTION), 0);
    ASSERT_NE(_ui_krn_actions_pending(), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPopupOp), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPopupOp), 0);
    EXPECT_FALSE(Managed("ctx")) << "the popup waits for the queue";
    ui_testing::run_until_idle();
    EXPECT_TRUE(Managed("ctx"));
    EXPECT_EQ(_ui_krn_actions_pending(), 0);
}

TEST_F(CascadeButtons, ACheckStyleInAResourceIsReportedAndGivesAToggleButton) {
    ::testing::internal::CaptureStderr();
    Create("(CascadeButton c)", "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.ButtonStyle 0)");
    ui_testing::run_until_idle();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("UI_CHECK_STYLE is not allowed for CascadeButton c"), std::string::npos) << messages;
    EXPECT_EQ(Int("c", uiattr::kButtonStyle), cascade_button::kToggleStyle);
}

TEST_F(CascadeButtons, RefusesTheFontOnceManagedAndSetWithoutActivateAndCheck) {
    CreatePlain();
    ::testing::internal::CaptureStderr();
    const double size = 14.0;
    EXPECT_EQ(ui_modify(device.c_str(), "c", uiattr::kFontSize, &size, 0), -1);
    EXPECT_EQ(ui_modify(device.c_str(), "c", uiattr::kSet, 1, 0), -1);
    ui_testing::run_until_idle();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Cannot modify FontSize after managing CascadeButton: "), std::string::npos) << messages;
    EXPECT_NE(messages.find("Cannot modify Set for CascadeButton: "), std::string::npos) << messages;
    EXPECT_EQ(Int("c", uiattr::kSet), 0) << "the refused value is not stored";
    const int32_t font = Int("c", uiattr::k_Font);
    EXPECT_EQ(ui_do_operation(device.c_str(), "c", kSetFontOp, "DejaVu Sans", 1, 20.0), 0);
    EXPECT_NE(Int("c", uiattr::k_Font), font) << "set_font still changes the font";
}

TEST_F(CascadeButtons, ClassAttributeNamesResolvePerClass) {
    struct Case {
        int class_id;
        int attribute;
        const char* name;
    };
    const Case cases[] = {
        {UI_CLASS_CASCADE_BUTTON, cascade_button::k_InCallback, "_InCallback"},
        {UI_CLASS_PUSH_BUTTON, 600, "_InCallback"},
        {UI_CLASS_CASCADE_BUTTON, 600, "_CascadeAnimated"},
        {UI_CLASS_CASCADE_BUTTON, cascade_button::k_CascadeStatus, "_CascadeStatus"},
    };
    for (const Case& c : cases) {
        bool has_names = false;
        const char* name = _ui_krn_class_attr_name(c.class_id, c.attribute, &has_names);
        EXPECT_STREQ(name != nullptr ? name : "(none)", c.name) << c.class_id << " " << c.attribute;
    }
}

TEST_F(CascadeButtons, ACheckingSplitButtonTakesSet) {
    Create("(CascadeButton c)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (c.AllowCheck 1)");
    EXPECT_EQ(ui_modify(device.c_str(), "c", uiattr::kSet, 1, 0), 0);
    EXPECT_EQ(Int("c", uiattr::kSet), 1);
}

TEST_F(CascadeButtons, AnItemWhoseMenuShowsNothingHidesAtItsNextSizeQuery) {
    struct Case {
        const char* what;
        std::string sub_resources;
        int update_mode;
        int visible;
    };
    const Case cases[] = {
        {"a menu with a sensitive item", "(one.Label \"One\") (two.Label \"Two\")", 0, 1},
        {"a menu with no visible item", "(one.Visible 0) (two.Visible 0)", 0, 0},
        {"insensitive items, update mode 0", "(one.Sensitive 0) (two.Sensitive 0)", 0, 1},
        {"insensitive items, update mode 1", "(one.Sensitive 0) (two.Sensitive 0)", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Create("(PushButton p)", "(p.Label \"Plain\")", "(PushButton one) (PushButton two)", c.sub_resources);
        ASSERT_EQ(ui_modify(device.c_str(), "more", uiattr::kCascadeUpdateMode, c.update_mode, 0), 0);
        SizeOf("more");
        EXPECT_EQ(Int("more", uiattr::kVisible), c.visible);
        if (c.visible == 0) {
            EXPECT_EQ(Int("more", uiattr::kSensitive), 1) << "a hidden button stays sensitive";
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(CascadeButtons, NamingAnotherMenuClearsTheOldMenusParent) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    PostContext();
    ASSERT_EQ(ui_do_operation(device.c_str(), "more", kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(DBHandle(uint32_t(Int("sub", uiattr::k_Parent))), C("more"));
    ASSERT_EQ(ui_modify(device.c_str(), "more", uiattr::kPopupMenu, "ctx", 0), 0);
    EXPECT_NE(DBHandle(uint32_t(Int("sub", uiattr::k_Parent))), C("more"));
    EXPECT_EQ(DBHandle(uint32_t(Int("more", uiattr::k_ChildMenuID))), C("ctx"));
}

TEST_F(CascadeButtons, DestroyingTheDefaultButtonClearsIt) {
    Create("(CascadeButton c) (PushButton p)",
           "(.DefaultButton \"c\") (c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\")"
           " (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    ASSERT_EQ(_ui_krn_destroy_sub_tree(C("c")), 0);
    const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(C(device.c_str()), uiattr::kDefaultButton));
    EXPECT_STREQ(name != nullptr ? name : "(null)", "");
}

// --- posting

TEST_F(CascadeButtons, AHoveredItemPostsItsSubMenuAtTheShowDelayAndNotBefore) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    int delay = 0;
    ASSERT_EQ(ui_global_inquire(4008, &delay, 0), 0);
    ASSERT_EQ(delay, 500) << "the toolkit's menu show delay";
    PostContext();
    ASSERT_TRUE(ui_testing::move_at(C("more"), 4, 4));
    ASSERT_TRUE(ui_testing::move_at(C("more"), 5, 5));
    ui_testing::run_until_idle();
    ASSERT_EQ(Int("more", uiattr::k_Highlight), 1);
    ui_testing::advance(499);
    EXPECT_FALSE(Managed("sub")) << "499 ms after the hover";
    ui_testing::advance(1);
    EXPECT_TRUE(Managed("sub")) << "500 ms after the hover";
    EXPECT_EQ(Int("more", uiattr::kAllowMouseWheel), 1) << "the posted marker";
    const uiNativeWindow* outer = Window("ctx");
    const uiNativeWindow* inner = Window("sub");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_GT(inner->x, outer->x + outer->width / 2) << "the sub-menu opens right of the item";
}

// With a menu show delay of 0 the sub-menu posts as the pointer arrives and closes as it leaves,
// with no timer asked for no time.
TEST_F(CascadeButtons, AZeroShowDelayPostsAndClosesTheSubMenuAtOnce) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    ASSERT_EQ(ui_global_modify(4008, 0, 0), 0);
    PostContext();
    const auto hover = [](const char* name) {
        ASSERT_TRUE(ui_testing::move_at(C(name), 4, 4));
        ASSERT_TRUE(ui_testing::move_at(C(name), 5, 5));
        ui_testing::run_until_idle();
    };
    ::testing::internal::CaptureStderr();
    hover("more");
    const bool posted = Managed("sub");
    hover("open");
    const bool closed = !Managed("sub");
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(ui_global_modify(4008, 500, 0), 0);
    EXPECT_TRUE(posted) << "posted with no time passing";
    EXPECT_TRUE(closed) << "closed with no time passing";
    EXPECT_EQ(said.find("duration must be"), std::string::npos) << said;
}

// trails/cascade_select.txt: the pane opened, then More selected: the played Select posts the sub-menu.
TEST_F(CascadeButtons, APlayedSelectPostsTheSubMenu) {
    device = "trailed";
    const std::string text = "(Dialog trailed (Components (PushButton p)) (Resources (p.Label \"Plain\")))"
                             " (MenuPane ctx (Components (CascadeButton more)) (Resources (more.Label \"More\")"
                             " (more.PopupMenu \"sub\")))"
                             " (MenuPane sub (Components (PushButton one)) (Resources (one.Label \"One\")))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_MENUS_TRAILS")) + "/cascade_select.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 2);
    EXPECT_TRUE(Managed("sub")) << "posted with no time passing";
    EXPECT_EQ(_ui_attr_retrieve_int(C("more"), uiattr::k_Highlight), 1);
}

TEST_F(CascadeButtons, LeavingTheItemClosesItsSubMenuAfterTheDelayUnlessThePointerReachesIt) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    PostContext();
    const auto hover = [](const char* name) {
        ASSERT_TRUE(ui_testing::move_at(C(name), 4, 4));
        ASSERT_TRUE(ui_testing::move_at(C(name), 5, 5));
        ui_testing::run_until_idle();
    };
    hover("more");
    ui_testing::advance(500);
    ASSERT_TRUE(Managed("sub"));
    hover("open");
    ui_testing::advance(499);
    EXPECT_TRUE(Managed("sub")) << "499 ms after leaving the item";
    ui_testing::advance(1);
    EXPECT_FALSE(Managed("sub")) << "500 ms after leaving the item";
    hover("more");
    ui_testing::advance(500);
    ASSERT_TRUE(Managed("sub"));
    hover("open");
    hover("two");
    ui_testing::advance(600);
    EXPECT_TRUE(Managed("sub")) << "the pointer reached the sub-menu in time";
    EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), 1) << "the item is selected again";
}

TEST_F(CascadeButtons, TheSubMenuOpensLeftAtTheWorkAreasRightEdge) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    ui_monitor_rect monitor{};
    ui_monitor_rect area{};
    const ui_monitor_rect probe{0, 0, 1, 1};
    _ui_get_comp_screen_rect(DB_NULL_HANDLE, &probe, &monitor, &area, nullptr, nullptr);
    win::test::mouse_move(area.x + area.width - 2, area.y + 40);
    ui_testing::run_until_idle();
    PostContext();
    ASSERT_EQ(ui_do_operation(device.c_str(), "more", kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    const uiNativeWindow* outer = Window("ctx");
    const uiNativeWindow* inner = Window("sub");
    ASSERT_NE(inner, nullptr);
    EXPECT_LT(inner->x, outer->x) << "no room on the right: the sub-menu opens on the left";
    EXPECT_LE(inner->x + inner->width, area.x + area.width);
}

TEST_F(CascadeButtons, ASubMenuTallerThanTheWorkAreaStartsAtItsTop) {
    std::string items;
    for (int i = 0; i < 80; ++i) {
        items += "(PushButton i" + std::to_string(i) + ")";
    }
    Create("(PushButton p)", "(p.Label \"Plain\")", items, "");
    ui_monitor_rect monitor{};
    ui_monitor_rect area{};
    const ui_monitor_rect probe{0, 0, 1, 1};
    _ui_get_comp_screen_rect(DB_NULL_HANDLE, &probe, &monitor, &area, nullptr, nullptr);
    win::test::mouse_move(area.x + 20, area.y + area.height / 2);
    ui_testing::run_until_idle();
    PostContext();
    ASSERT_EQ(ui_do_operation(device.c_str(), "more", kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    const uiNativeWindow* inner = Window("sub");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->y, area.y);
    EXPECT_LE(inner->height, area.height);
}

TEST_F(CascadeButtons, EscapeInASubMenuWithoutAHighlightClosesItAndTheOuterPaneStays) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    PostContext();
    ASSERT_EQ(ui_do_operation(device.c_str(), "more", kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    ASSERT_EQ(Int("sub", uiattr::k_MenuSelection), -1);
    int answer = -1;
    ASSERT_EQ(ui_do_operation(device.c_str(), "more", kMenuItemKeyOp, int(kEscape), &answer), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(answer, 0) << "the outer pane is not to close";
    EXPECT_FALSE(Managed("sub"));
    EXPECT_TRUE(Managed("ctx"));
}

TEST_F(CascadeButtons, KeysWalkOntoTheItemWithoutPostingAndRightAndEscapeOpenAndCloseIt) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    PostContext();
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_DOWN);
    ui_testing::advance(600);
    ASSERT_EQ(Int("ctx", uiattr::k_MenuSelection), 1);
    EXPECT_EQ(Int("more", uiattr::k_Highlight), 1);
    EXPECT_FALSE(Managed("sub")) << "walking onto the item only highlights it";
    ui_testing::key(win::VK_RIGHT);
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    EXPECT_EQ(Int("sub", uiattr::k_MenuSelection), 0) << "Right selects the sub-menu's first item";
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::advance(600);
    EXPECT_FALSE(Managed("sub"));
    EXPECT_TRUE(Managed("ctx"));
    EXPECT_EQ(Int("more", uiattr::k_Highlight), 1) << "the item stays selected in the outer pane";
}

TEST_F(CascadeButtons, AClickPostsTheMenuBelowTheButtonAndAPressOnItClosesIt) {
    CreatePlain();
    Watch("c", {UI_CLOSE_ACTION});
    ASSERT_TRUE(ui_testing::click(C("c")));
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    int bx = 0;
    int by = 0;
    int bw = 0;
    int bh = 0;
    ASSERT_TRUE(cascade_button::ScreenRect(C("c"), &bx, &by, &bw, &bh));
    const uiNativeWindow* inner = Window("sub");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->x, bx) << "below the button, left edges aligned";
    EXPECT_EQ(inner->y, by + bh);
    ASSERT_TRUE(ui_testing::click(C("c")));
    EXPECT_FALSE(Managed("sub"));
    EXPECT_EQ(Take(), std::vector<std::string>{"c CLOSE"});
}

// Tab on a button of the dialog moves the focus on in the dialog's order and shows the focus cues.
TEST_F(CascadeButtons, TabMovesTheFocusOnAndShowsTheFocusCues) {
    Create("(CascadeButton c) (PushButton p)", "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.KeyboardInput True)"
                                               " (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    ui_testing::run_until_idle();
    const DBHandle dialog = C(device.c_str());
    _ui_view_set_focus(push_button::ViewOf(C("c")));
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_get_focus_component(), C("c"));
    _ui_attr_modify(dialog, uiattr::k_DisplayFlags, _ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags) & ~0xC, 0);
    ui_testing::run_until_idle();
    ui_testing::key(plat::win::VK_TAB);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_get_focus_component(), C("p"));
    EXPECT_NE(_ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags) & 0xC, 0) << "Tab shows the focus cues";
    EXPECT_FALSE(Managed("sub"));
}

TEST_F(CascadeButtons, TheItemsMnemonicPostsItsSubMenu) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    PostContext();
    ui_testing::type(u"m");
    ui_testing::run_until_idle();
    EXPECT_TRUE(Managed("sub")) << "M of \"&More\"";
    EXPECT_EQ(Int("ctx", uiattr::k_MenuSelection), 1);
    EXPECT_TRUE(Managed("ctx"));
}

// --- the pointer while a posted button holds the grab

// Two buttons side by side, each posting its own menu; c's menu is open. Whether moving onto d or
// pressing on it hands the open menu over depends on the buttons' AutoOpen and ClickOpen.
TEST_F(CascadeButtons, AnotherButtonTakesOverTheOpenMenuAsItsOpeningModeSays) {
    struct Case {
        const char* opening;
        bool press;
        bool c_open;
        bool d_open;
    };
    const Case cases[] = {
        {"AutoOpen", false, false, true},  // hovering hands over without a press
        {"AutoOpen", true, false, false},  // a press is a dismissal without ClickOpen
        {"ClickOpen", false, true, false}, // hovering does nothing
        {"ClickOpen", true, false, true},  // the press closes c's menu and opens d's
        {"MenuOpen", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opening) + (c.press ? " press" : " move"));
        const std::string opening = c.opening;
        Create("(CascadeButton c) (CascadeButton d)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (d.Label \"Other\") (d.PopupMenu \"ctx\") (c." + opening +
                   " 1) (d." + opening + " 1) (.Layout (Grid (Rows 1) (Cols 1 1) c d))");
        Watch("c", {UI_CLOSE_ACTION});
        ASSERT_TRUE(ui_testing::click(C("c")));
        ui_testing::run_until_idle();
        ASSERT_TRUE(Managed("sub"));
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(C("d"), &x, &y));
        win::test::mouse_move(x, y);
        ui_testing::run_until_idle();
        if (c.press) {
            win::test::mouse_press(win::test::MouseButton::left, x, y);
            ui_testing::run_until_idle();
            win::test::mouse_release(win::test::MouseButton::left, x, y);
            ui_testing::run_until_idle();
        }
        EXPECT_EQ(Managed("sub"), c.c_open);
        EXPECT_EQ(Managed("ctx"), c.d_open);
        EXPECT_EQ(Take(), c.c_open ? std::vector<std::string>{} : std::vector<std::string>{"c CLOSE"});
        if (Managed("ctx")) {
            EXPECT_EQ(_ui_krn_logical_parent(C("ctx")), C("d")) << "posted from d";
            ASSERT_TRUE(ui_testing::click(C("d")));
        }
        if (Managed("sub")) {
            ASSERT_TRUE(ui_testing::click(C("c")));
        }
        ui_testing::run_until_idle();
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
        fired.clear();
    }
}

TEST_F(CascadeButtons, APressAndReleaseOnAnItemOfThePostedMenuActivatesIt) {
    CreatePlain();
    Watch("c", {UI_CLOSE_ACTION});
    Watch("two", {UI_ACTIVATE_ACTION});
    ASSERT_TRUE(ui_testing::click(C("c")));
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    ASSERT_TRUE(ui_testing::click(C("two")));
    ui_testing::run_until_idle();
    EXPECT_FALSE(Managed("sub"));
    const std::vector<std::string> log = Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "two ACTIVATE"), 1) << ::testing::PrintToString(log);
}

// An action queued while c's menu is open closes the menu first when it belongs to a component inside
// the menu and dismisses menus.
TEST_F(CascadeButtons, AQueuedActionInsideTheOpenMenuClosesItFirst) {
    struct Case {
        const char* component;
        int action;
        bool closes;
    };
    const Case cases[] = {
        {"one", UI_ACTIVATE_ACTION, true},
        {"one", UI_SELECT_ACTION, true},
        {"one", UI_ENTER_ACTION, false},
        {"deeper", UI_SELECT_ACTION, false}, // a cascade item's SELECT keeps the menus
        {"p", UI_ACTIVATE_ACTION, false},    // outside the menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + _ui_action_short_name(c.action));
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
               "(PushButton one) (CascadeButton deeper)", "(one.Label \"One\") (deeper.Label \"Deeper\") (deeper.PopupMenu \"ctx\")");
        Watch("c", {UI_CLOSE_ACTION});
        Watch(c.component, {c.action});
        ASSERT_TRUE(ui_testing::click(C("c")));
        ui_testing::run_until_idle();
        ASSERT_TRUE(Managed("sub"));
        ASSERT_EQ(Take(), std::vector<std::string>{});
        ASSERT_EQ(_ui_krn_push_action_simple(C(c.component), c.action), 0);
        const std::string ran = std::string(c.component) + " " + _ui_action_short_name(c.action);
        EXPECT_EQ(Take(), c.closes ? (std::vector<std::string>{"c CLOSE", ran}) : std::vector<std::string>{ran});
        EXPECT_EQ(Managed("sub"), !c.closes);
        if (Managed("sub")) {
            ASSERT_TRUE(ui_testing::click(C("c")));
        }
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
        fired.clear();
    }
}

// A gallery menu lets the pointer work in it: over an item the button keeps the grab, elsewhere over
// the menu it lets the grab go, and Escape closes the menu.
// Completing the post of a gallery menu by key hands the keys on to the gallery: its first entry takes
// the focus.
TEST_F(CascadeButtons, ACompletedGalleryPostGivesItsFirstEntryTheFocus) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
           "(PushButton one) (PushButton two)", "(one.Label \"One\") (two.Label \"Two\") (.GalleryEventHandling 1)");
    ASSERT_NE(_ui_get_popup_autoclose(), 0);
    ASSERT_TRUE(ui_testing::click(C("c")));
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    constexpr int kMenuItemActivateOp = 2015;
    ASSERT_EQ(ui_do_operation(device.c_str(), "c", kMenuItemActivateOp, 1), 0);
    EXPECT_EQ(_ui_view_get_focus(), push_button::ViewOf(C("one"))) << "at once";
    ui_testing::run_until_idle();
    uiView* const focused = _ui_view_get_focus();
    EXPECT_EQ(focused, push_button::ViewOf(C("one")))
        << (focused != nullptr && focused->component != DB_NULL_HANDLE ? db_key_name(focused->component) : "none");
}

// The focus a gallery's entry took comes back to its cascade button when the gallery closes, as the
// button takes keys; from one that takes none it goes back where it was before the post.
TEST_F(CascadeButtons, ClosingAGalleryGivesTheFocusBackToItsButtonOrWhereItWas) {
    for (const int keys : {1, 0}) {
        SCOPED_TRACE(keys);
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.KeyboardInput " + std::to_string(keys) +
                   ") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
               "(PushButton one) (PushButton two)", "(one.Label \"One\") (two.Label \"Two\") (.GalleryEventHandling 1)");
        ASSERT_TRUE(ui_testing::click(C("p")));
        ui_testing::run_until_idle();
        ASSERT_NO_FATAL_FAILURE(PostGalleryAndFocusItsFirstEntry());
        ui_testing::key(0x1B);
        ui_testing::run_until_idle();
        ASSERT_FALSE(Managed("sub"));
        uiView* focused = _ui_view_get_focus();
        EXPECT_EQ(focused, push_button::ViewOf(C(keys != 0 ? "c" : "p")))
            << (focused != nullptr && focused->component != DB_NULL_HANDLE ? db_key_name(focused->component) : "none");
        ui_testing::destroy_device(device);
    }
}

TEST_F(CascadeButtons, AGalleryMenuTakesThePointerAndEscapeClosesIt) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
           "(PushButton one) (PushButton two)", "(one.Label \"One\") (two.Label \"Two\") (.GalleryEventHandling 1)");
    Watch("c", {UI_CLOSE_ACTION});
    ASSERT_TRUE(ui_testing::click(C("c")));
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    uiView* const view = push_button::ViewOf(C("c"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(_ui_view_get_grab(), view) << "posted, the button holds the grab";
    int ox = 0;
    int oy = 0;
    ASSERT_TRUE(ui_testing::point_of(C("one"), &ox, &oy));
    win::test::mouse_move(ox, oy);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_grab(), view) << "over an item of the gallery the grab stays";
    const uiNativeWindow* menu = Window("sub");
    ASSERT_NE(menu, nullptr);
    win::test::mouse_move(menu->x + 1, menu->y + 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_grab(), nullptr) << "over the gallery's own frame";
    EXPECT_TRUE(Managed("sub"));
    ui_testing::key(0x1B);
    ui_testing::run_until_idle();
    EXPECT_FALSE(Managed("sub"));
    EXPECT_EQ(Take(), std::vector<std::string>{"c CLOSE"});
}

TEST_F(CascadeButtons, AnItemOfAnOpenGalleryRunsItsEnterAndExitAsInADialog) {
    struct Case {
        const char* gallery;
        std::vector<std::string> fired;
        int part;      // the hovered part kept while inside
        int highlight; // while inside
    } cases[] = {
        // A plain menu item only lights up (its highlight tells of the entry and exit).
        {"0", {"inner ENTER", "inner EXIT"}, 0, 1},
        // In a gallery it acts as in a dialog: its own entry and exit, once each, and the hovered part.
        {"1", {"inner ENTER", "inner EXIT"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gallery);
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
               "(CascadeButton inner) (PushButton two)",
               std::string("(inner.Label \"Inner\") (inner.PopupMenu \"ctx\") (two.Label \"Two\") (.GalleryEventHandling ") + c.gallery + ")");
        ASSERT_TRUE(ui_testing::click(C("c")));
        ui_testing::run_until_idle();
        ASSERT_TRUE(Managed("sub"));
        Watch("inner", {UI_ENTER_ACTION, UI_EXIT_ACTION});
        cascade_button::Hover(C("inner"), 1, 2, 2);
        EXPECT_EQ(Int("inner", uiattr::k_DisplayFlags), c.part);
        EXPECT_EQ(Int("inner", uiattr::k_Highlight), c.highlight);
        cascade_button::Hover(C("inner"), 0, -1, -1);
        EXPECT_EQ(Int("inner", uiattr::k_Highlight), 0);
        EXPECT_EQ(Take(), c.fired);
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// A split button's arrow part moves below the label when LabelAlignment becomes UI_TOP once managed:
// only a Resizeable button takes the new size.
TEST_F(CascadeButtons, AResizeableButtonTakesItsNewSizeOnceManaged) {
    for (const int resizeable : {0, 1}) {
        SCOPED_TRACE(resizeable);
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (c.Resizeable " +
                   std::to_string(resizeable) + ") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
        const int width = Int("c", uiattr::k_Width);
        const int height = Int("c", uiattr::k_Height);
        ASSERT_EQ(_ui_krn_class_modify(C("c"), uiattr::kLabelAlignment, cascade_button::kTop, 0), 0);
        ui_testing::run_until_idle();
        const ui_krn_size wanted = SizeOf("c");
        ASSERT_GT(wanted.height, height) << "the arrow part lies below the label";
        if (resizeable != 0) {
            EXPECT_EQ(Int("c", uiattr::k_Height), wanted.height);
            EXPECT_EQ(Int("c", uiattr::k_MinHeight), wanted.height);
            EXPECT_EQ(Int("c", uiattr::k_InitWidth), wanted.width);
        } else {
            EXPECT_EQ(Int("c", uiattr::k_Width), width);
            EXPECT_EQ(Int("c", uiattr::k_Height), height);
        }
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// A new label or font gives a managed Resizeable button its new width, and its parent hears of it.
TEST_F(CascadeButtons, AResizeableButtonFollowsANewLabelAndANewFont) {
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a longer label", [] { ASSERT_EQ(ui_modify(device.c_str(), "c", uiattr::kLabel, u"Recently opened files", 0), 0); }},
        {"a larger font", [] { ASSERT_EQ(ui_do_operation(device.c_str(), "c", kSetFontOp, "DejaVu Sans", 0, 30.0), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.Resizeable 1) (p.Label \"Plain\")"
               " (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
        const int width = Int("c", uiattr::k_Width);
        c.change();
        ui_testing::run_until_idle();
        EXPECT_GT(Int("c", uiattr::k_Width), width);
        EXPECT_EQ(Int("c", uiattr::k_Width), SizeOf("c").width);
        EXPECT_EQ(Int("c", uiattr::k_MinWidth), Int("c", uiattr::k_Width));
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// The keyboard's highlight stands for the pointer with the help bubbles, except on a button whose
// menu is open.
TEST_F(CascadeButtons, TheHelpBubblesFollowTheHighlightButNotOntoAnOpenMenu) {
    CreatePlain();
    ui_testing::run_until_idle();
    const help_testing::HelpHeard help;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    } steps[] = {
        {"highlight", [] { _ui_krn_class_modify(C("c"), uiattr::k_Highlight, 1, 0); }, {"c 1"}},
        {"unhighlight", [] { _ui_krn_class_modify(C("c"), uiattr::k_Highlight, 0, 0); }, {"c 2"}},
        {"menu posted", [] { ASSERT_EQ(ui_do_operation(device.c_str(), "c", kMenuPopupOp), 0); }, {}},
        {"highlight over the open menu", [] { _ui_krn_class_modify(C("c"), uiattr::k_Highlight, 1, 0); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ui_testing::run_until_idle();
        const std::vector<std::string> heard = help_testing::HelpHeard::Take("c");
        if (std::string(step.what) == "menu posted") {
            ASSERT_TRUE(Managed("sub"));
            continue;
        }
        EXPECT_EQ(heard, step.heard);
    }
    ui_do_operation(device.c_str(), "c", 2025);
    ui_testing::run_until_idle();
}

// Posting its menu changes the button's look to pressed; with a time from the style the change
// cross-fades over that time, without one it shows at once. The fades' animations come to the test
// instead of a timer.
TEST_F(CascadeButtons, AChangeOfLookTheStyleTimesCrossFades) {
    for (const int ms : {0, 150}) {
        SCOPED_TRACE(ms);
        CreatePlain();
        {
            FadeRecorder fades(Int("c", uiattr::k_StyleID), ms);
            ASSERT_TRUE(fades.valid());
            const auto Picture = [] { return ui_testing::snapshot(ui_testing::component(device, device)); };
            const win::test::Image before = Picture();
            ASSERT_TRUE(ui_testing::click(C("c")));
            ui_testing::run_until_idle();
            ASSERT_TRUE(Managed("sub"));
            EXPECT_NE(Picture(), before);
            if (ms == 0) {
                EXPECT_TRUE(fades.durations.empty()) << "the pressed look at once";
            } else {
                EXPECT_EQ(fades.durations, std::vector<int>{ms}) << "one fade over the style's time";
                EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
            }
            fades.Finish();
            ui_testing::run_until_idle();
            EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        }
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// A button that takes no keyboard input remembers the component that had the focus when the focus
// comes to its view, so that the focus can go back there; one that takes keys remembers nothing.
TEST_F(CascadeButtons, AButtonWithoutKeyboardInputRemembersTheFocusItTookOver) {
    for (const int keyboard : {0, 1}) {
        SCOPED_TRACE(keyboard);
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.KeyboardInput " + std::to_string(keyboard) +
                   ") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
        ASSERT_EQ(_ui_krn_set_focus(C("p")), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_krn_get_focus(C("p")), C("p"));
        _ui_view_set_focus(push_button::ViewOf(C("c")));
        ui_testing::run_until_idle();
        EXPECT_EQ(DBHandle(uint32_t(Int("c", uiattr::k_FocusItem))), keyboard != 0 ? DB_NULL_HANDLE : C("p"));
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// Over a split button the help text follows the part under the pointer.
TEST_F(CascadeButtons, TheHelpTextFollowsThePartOfASplitButtonUnderThePointer) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (c.HelpText \"Run it\")"
           " (c.CascadeHelpText \"Pick one\") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    const int width = Int("c", uiattr::k_Width);
    const int arrow = Int("c", cascade_button::k_CascadeArrowSize);
    ASSERT_GT(arrow, 0);
    struct Step {
        int x;
        int part;
        const char16_t* help;
    };
    const Step steps[] = {{3, 1, u"Run it"}, {width - arrow / 2, 7, u"Pick one"}, {4, 1, u"Run it"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        ASSERT_TRUE(ui_testing::move_at(C("c"), step.x, 3));
        ui_testing::run_until_idle();
        EXPECT_EQ(Int("c", uiattr::k_DisplayFlags), step.part);
        const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(C("c"), uiattr::kHelpText));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(std::u16string(help), step.help);
    }
}

// --- the split button, its size and parts

TEST_F(CascadeButtons, ASplitMainPartActivatesOnlyWhenReleasedInside) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (p.Label \"Plain\")"
           " (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    Watch("c", {UI_ACTIVATE_ACTION});
    ASSERT_GT(Int("c", cascade_button::k_CascadeArrowSize), 0);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("c"), &x, &y));
    const int left = x - Int("c", uiattr::k_Width) / 2 + 3;
    win::test::mouse_press(win::test::MouseButton::left, left, y);
    ui_testing::run_until_idle();
    int px = 0;
    int py = 0;
    ASSERT_TRUE(ui_testing::point_of(C("p"), &px, &py));
    win::test::mouse_release(win::test::MouseButton::left, px, py);
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "released outside";
    EXPECT_FALSE(Managed("sub"));
    ASSERT_TRUE(ui_testing::click_at(C("c"), 3, 3));
    EXPECT_EQ(Take(), std::vector<std::string>{"c ACTIVATE"}) << "released inside";
    EXPECT_FALSE(Managed("sub")) << "the main part posts nothing";
    ASSERT_TRUE(ui_testing::click_at(C("c"), Int("c", uiattr::k_Width) - 3, 3));
    EXPECT_TRUE(Managed("sub")) << "a press on the arrow part posts the menu";
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

// A split item in a menu shows its arrow at the row's right end behind a parting line; a click left
// of the line activates the item, and the arrow part posts its menu.
TEST_F(CascadeButtons, ASplitItemInAMenuActivatesLeftOfItsArrow) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    ASSERT_EQ(ui_modify(device.c_str(), "more", uiattr::kAllowActivate, 1, 0), 0);
    Watch("more", {UI_ACTIVATE_ACTION});
    PostContext();
    const int width = Int("more", uiattr::k_Width);
    const int arrow = Int("more", cascade_button::k_CascadeArrowSize);
    ASSERT_GT(arrow, width / 2) << "the main part ends before the arrow at the right end";
    ASSERT_LT(arrow, width);
    const win::test::Image shown = ui_testing::on_screen(C("more"));
    ASSERT_EQ(shown.width, width);
    const int y = shown.height / 2;
    const auto pixel = [&](int x) {
        const size_t at = (size_t(y) * size_t(shown.width) + size_t(x)) * 4;
        return std::vector<uint8_t>(shown.rgba.begin() + long(at), shown.rgba.begin() + long(at) + 3);
    };
    EXPECT_NE(pixel(arrow), pixel(arrow - 2)) << "the parting line";
    ASSERT_TRUE(ui_testing::click_at(C("more"), arrow / 4, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(Take(), std::vector<std::string>{"more ACTIVATE"});
    EXPECT_FALSE(Managed("sub")) << "the main part posts nothing";
}

// The pointer shows the Cursor over a button one of whose parts can be used: a split button whose main
// part is insensitive still opens its menu.
TEST_F(CascadeButtons, TheCursorShowsWhileEitherPartCanBeUsed) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (c.Cursor \"UI link cursor image\")"
           " (c.Sensitive 0) (c.CascadeSensitive 1) (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    const push_button::View* view = push_button::ViewOf(C("c"));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(_ui_view_get_cursor(view), DB_NULL_HANDLE) << "the menu part can be used";
    ASSERT_EQ(ui_modify(device.c_str(), "c", uiattr::kCascadeSensitive, 0, 0), 0);
    EXPECT_EQ(_ui_view_get_cursor(view), DB_NULL_HANDLE) << "neither part can";
    ASSERT_EQ(ui_modify(device.c_str(), "c", uiattr::kCascadeSensitive, 1, 0), 0);
    EXPECT_NE(_ui_view_get_cursor(view), DB_NULL_HANDLE);
}

// The item lit in a menu takes the caret, which the screen's followers of the focus read.
TEST_F(CascadeButtons, TheHighlightedItemTakesTheCaret) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    PostContext();
    ASSERT_EQ(_ui_krn_class_modify(C("more"), uiattr::k_Highlight, 1, 0), 0);
    ui_testing::run_until_idle();
    const uiNativeWindow* window = _uint_get_caret_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->caret.width, Int("more", uiattr::k_Width));
    EXPECT_EQ(window->caret.height, Int("more", uiattr::k_Height));
}

// The help a point shows: over a split button's arrow strip the menu's help, elsewhere the button's.
TEST_F(CascadeButtons, TheDisplayTextNamesTheArrowStripOfASplitButton) {
    Create("(CascadeButton c) (CascadeButton d)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (d.Label \"Plain\") (d.PopupMenu \"sub\")"
           " (.Layout (Grid (Rows 1 1) (Cols 1) c d))");
    for (const char* name : {"c", "d"}) {
        ASSERT_EQ(ui_modify(device.c_str(), name, uiattr::kHelpText, u"Main", 0), 0);
        ASSERT_EQ(ui_modify(device.c_str(), name, uiattr::kCascadeHelpText, u"Arrow", 0), 0);
    }
    const int width = Int("c", uiattr::k_Width);
    const int height = Int("c", uiattr::k_Height);
    const int arrow = Int("c", cascade_button::k_CascadeArrowSize);
    ASSERT_GT(arrow, 0);
    const struct {
        const char* what;
        const char* button;
        ui_krn_point point;
        ui_krn_rect rect;
        std::u16string help;
    } cases[] = {
        {"the main part of a split button", "c", {3, 3}, {0, 0, width, height}, u"Main"},
        {"its arrow part", "c", {width - 2, 3}, {width - arrow, 0, arrow, height}, u"Arrow"},
        {"a plain button at its right end", "d", {Int("d", uiattr::k_Width) - 2, 3},
         {0, 0, Int("d", uiattr::k_Width), Int("d", uiattr::k_Height)}, u"Main"},
    };
    for (const auto& c : cases) {
        ui_krn_point point = c.point;
        ui_krn_rect rect{-1, -1, -1, -1};
        const char16_t* label = nullptr;
        const char16_t* help = nullptr;
        ASSERT_EQ(ui_do_operation(device.c_str(), c.button, kGetDisplayTextOp, &point, &rect, &label, &help), 0)
            << c.what;
        EXPECT_EQ(std::vector<int>({rect.x, rect.y, rect.width, rect.height}),
                  std::vector<int>({c.rect.x, c.rect.y, c.rect.width, c.rect.height}))
            << c.what;
        EXPECT_EQ(std::u16string(help != nullptr ? help : u"?"), c.help) << c.what;
        EXPECT_NE(label, nullptr) << c.what;
    }
}

TEST_F(CascadeButtons, TakingTheFocusOnAnActionFollowsThePopupKeyClosing) {
    CreatePlain();
    const int popup_keys = _ui_get_popup_autoclose();
    const struct {
        int action;
        int expected;
    } cases[] = {
        {UI_SELECT_ACTION, popup_keys}, {UI_COLLAPSE_ACTION, 0}, {UI_ENTER_ACTION, 0}, {UI_EXIT_ACTION, 0},
    };
    for (const auto& c : cases) {
        int value = -1;
        ASSERT_EQ(ui_do_operation(device.c_str(), "c", kTakeFocusOnActionOp, c.action, &value), 0) << c.action;
        EXPECT_EQ(value, c.expected) << _ui_action_short_name(c.action);
    }
    int value = -1;
    ASSERT_EQ(ui_do_operation(device.c_str(), "c", kTakeFocusOnActionOp, UI_ACTIVATE_ACTION, &value), 0);
    int plain = -1;
    ASSERT_EQ(ui_do_operation(device.c_str(), "p", kTakeFocusOnActionOp, UI_ACTIVATE_ACTION, &plain), 0);
    EXPECT_EQ(value, plain) << "other actions answer as any button";
}

// Showing an item posts its menu unless that menu is already the top one; the highlight rule is the
// same afterwards.
TEST_F(CascadeButtons, ShowingAnItemPostsItsMenuOnce) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    PostContext();
    for (const char* what : {"posts the menu", "already the top menu: nothing happens"}) {
        ASSERT_EQ(ui_do_operation(device.c_str(), "more", kMenuItemShowOp, int(C("sub"))), 0) << what;
        ui_testing::run_until_idle();
        EXPECT_TRUE(Managed("sub")) << what;
        EXPECT_TRUE(Managed("ctx")) << what;
        EXPECT_EQ(Int("more", uiattr::kAutoHighlight), 1) << what;
    }
}

// Tutorial playback shows a recorded Select as a post of the sub-menu and a Collapse as its close; a
// checking split button takes the recorded Set of an Activate.
TEST_F(CascadeButtons, ReplayedActionsPostCloseAndSet) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (c.AllowCheck 1) (p.Label \"Plain\")"
           " (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    PostContext();
    win::test::mouse_move(2, 2);
    ui_testing::run_until_idle();
    const int pause = _ui_delay_wait(-32768);
    ASSERT_GT(pause, 0);
    uint64_t before = plat::clock::tick_peek_ms();
    ASSERT_EQ(ui_do_operation(device.c_str(), "more", kReplayActionOp, UI_SELECT_ACTION), 0);
    EXPECT_GE(plat::clock::tick_peek_ms() - before, uint64_t(pause)) << "the pause between replayed steps";
    ui_testing::advance(500);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Managed("sub")) << "a replayed Select posts the sub-menu";
    EXPECT_EQ(ui_do_operation(device.c_str(), "more", kReplayActionOp, UI_CLOSE_ACTION), 0);
    EXPECT_TRUE(Managed("sub")) << "a replayed Close leaves it to the pane's own line";
    ASSERT_EQ(ui_do_operation(device.c_str(), "more", kReplayActionOp, UI_COLLAPSE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_FALSE(Managed("sub")) << "a replayed Collapse closes it";
    for (const int value : {1, 0}) {
        before = plat::clock::tick_peek_ms();
        ASSERT_EQ(ui_do_operation(device.c_str(), "c", kReplayActionOp, UI_ACTIVATE_ACTION, value), 0);
        EXPECT_EQ(Int("c", uiattr::kSet), value);
        EXPECT_GE(plat::clock::tick_peek_ms() - before, uint64_t(pause));
    }
}

// The images and cursors the button names are loaded when it is made, ready for its first paint;
// empty names load nothing.
TEST_F(CascadeButtons, TheImagesAndCursorsItNamesAreLoadedWhenItIsMade) {
    ImageCalls calls;
    Create("(CascadeButton c)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.Bitmap \"cb bitmap\") (c.Selected_image \"cb on\")"
           " (c.Unselected_image \"cb off\") (c.SymbolImages \"cb star\" \"\") (c.Cursor \"cb hand\")"
           " (c.DragCursor \"cb drag\") (c.IllegalDragCursor \"cb no\")");
    EXPECT_EQ(ImageCalls::of("cb "),
              (std::vector<std::string>{"cursor cb hand", "cursor cb drag", "cursor cb no", "image cb star",
                                        "image cb off", "image cb on", "image cb bitmap"}));
}

// The button counts itself among the users of what it loaded: an image or cursor another button
// still uses stays when one goes, and goes with the last.
TEST_F(CascadeButtons, WhatItLoadedGoesWithTheLastButtonUsingIt) {
    ImageCalls calls;
    std::vector<std::string> made;
    for (const char* own : {"cb first", "cb second"}) {
        Create("(CascadeButton c)", std::string("(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.Cursor \"cb shared\")"
                                                " (c.Bitmap \"") + own + "\") (c.DragCursor \"\") (c.IllegalDragCursor \"\")");
        made.push_back(device);
    }
    ImageCalls::of("cb ");
    ASSERT_EQ(ui_testing::destroy_device(made[0]), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(ImageCalls::of("cb "), std::vector<std::string>{"destroy cb first"}) << "the cursor is still in use";
    ASSERT_EQ(ui_testing::destroy_device(made[1]), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(ImageCalls::of("cb "), (std::vector<std::string>{"destroy cb second", "destroy cb shared"}));
}

// A drag over the item opens its sub-menu only when something there, down to a sub-menu of a cascade
// item in it, takes the dragged data.
TEST_F(CascadeButtons, ADragOverTheItemOpensItsMenuOnlyForATakingEntry) {
    const struct {
        const char* what;
        const char* sub_items;
        const char* sub_resources;
        bool posted;
    } cases[] = {
        {"no entry takes text", "(PushButton one)", "(one.Label \"One\")", false},
        {"an entry takes text", "(PushButton one)", "(one.Label \"One\") (one.ValidDropTypes 1)", true},
        {"an entry takes only images", "(PushButton one)", "(one.Label \"One\") (one.ValidDropTypes 2)", false},
        {"sub-menus naming each other, none taking", "(CascadeButton deeper)",
         "(deeper.Label \"Deeper\") (deeper.PopupMenu \"ctx\")", false},
    };
    for (const auto& c : cases) {
        Create("(PushButton p)", "(p.Label \"Plain\")", c.sub_items, c.sub_resources);
        PostContext();
        win::test::mouse_move(2, 2);
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_dnd_set_data(1, u"dragged"), 0);
        ASSERT_EQ(ui_do_operation(device.c_str(), "more", kDropTargetOp), 0) << c.what;
        ui_testing::run_until_idle();
        EXPECT_EQ(Managed("sub"), c.posted) << c.what;
        _ui_dnd_set_data(0);
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

TEST_F(CascadeButtons, ASecondPressWithinTheDoubleClickTimeRunsTheDoubleClickAction) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (p.Label \"Plain\")"
           " (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
    Watch("c", {UI_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION});
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(C("c"), 3, 3));
    ui_testing::advance(50);
    ASSERT_TRUE(ui_testing::click_at(C("c"), 3, 3));
    EXPECT_EQ(Take(), (std::vector<std::string>{"c ACTIVATE", "c ACTIVATE", "c LBUTTON_DBLCLK"}));
    ui_testing::advance(uint64_t(_ui_get_double_click_time()) + 1);
    ASSERT_TRUE(ui_testing::click_at(C("c"), 3, 3));
    EXPECT_EQ(Take(), std::vector<std::string>{"c ACTIVATE"}) << "too late for a double click";
}

TEST_F(CascadeButtons, TextRightOfTheImageGoesIntoTheArrowPart) {
    Create("(CascadeButton text) (CascadeButton bare)",
           "(text.Label \"Recent\") (text.Bitmap \"UI Cascade unsel image\") (text.LabelAlignment 1)"
           " (text.AllowActivate 1) (text.PopupMenu \"sub\")"
           " (bare.Bitmap \"UI Cascade unsel image\") (bare.LabelAlignment 1) (bare.AllowActivate 1)"
           " (bare.PopupMenu \"sub\") (.Layout (Grid (Rows 1 1) (Cols 1) text bare))");
    const ui_krn_size with_text = SizeOf("text");
    const int text_arrow = Int("text", cascade_button::k_CascadeArrowSize);
    const ui_krn_size without = SizeOf("bare");
    const int bare_arrow = Int("bare", cascade_button::k_CascadeArrowSize);
    ui_krn_size text{0, 0};
    ASSERT_EQ(ui_do_operation(device.c_str(), "text", kGetStringSizeOp, u"Recent", &text), 0);
    ASSERT_GT(text.width, 0);
    EXPECT_EQ(with_text.width - without.width, text.width) << "width = image + text-and-arrow";
    EXPECT_EQ(text_arrow - bare_arrow, text.width) << "the arrow part holds the text";
    EXPECT_EQ(with_text.width - text_arrow, without.width - bare_arrow) << "the image part keeps its width";
}

TEST_F(CascadeButtons, TheDirectionStyleAndDefaultButtonPickTheParts) {
    struct Case {
        const char* what;
        const char* resources;
        int main;
        int arrow;
    };
    const Case cases[] = {
        {"automatic, Orientation 0", "(c.Orientation 0)", 9, 11},
        {"UI_BOTTOM_MIDDLE, Orientation 0", "(c.Orientation 0) (c.CascadeDirection 8)", 9, 12},
        {"UI_MIDDLE_RIGHT, Orientation 1", "(c.CascadeDirection 6)", 9, 11},
        {"flat", "(c.Orientation 0) (c.ButtonStyle 3)", 23, 25},
        {"flat default button", "(c.Orientation 0) (c.ButtonStyle 3) (.DefaultButton \"c\")", 16, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Create("(CascadeButton c)", std::string("(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) ") +
                                        c.resources);
        SizeOf("c");
        EXPECT_EQ(cascade_button::MainPart(C("c")), c.main);
        EXPECT_EQ(Int("c", cascade_button::k_CascadeArrowPart), c.arrow) << "the arrow part drawn beside the label";
        ui_testing::destroy_device(device);
    }
}

} // namespace

namespace {

// The screen's pixels within the rectangle.
win::test::Image Crop(const win::test::Image& screen, int x, int y, int width, int height) {
    win::test::Image part;
    part.width = width;
    part.height = height;
    part.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const size_t from = (size_t(y + row) * size_t(screen.width) + size_t(x + column)) * 4;
            const size_t to = (size_t(row) * size_t(width) + size_t(column)) * 4;
            for (int channel = 0; channel < 4; ++channel) {
                part.rgba[to + size_t(channel)] = screen.rgba[from + size_t(channel)];
            }
        }
    }
    return part;
}

TEST_F(CascadeButtons, LookOfASubMenuPostedFromACascadeItem) {
    Create("(PushButton p)", "(p.Label \"Plain\")");
    win::test::mouse_move(40, 40);
    ui_testing::run_until_idle();
    PostContext();
    ASSERT_TRUE(ui_testing::move_at(C("more"), 4, 4));
    ASSERT_TRUE(ui_testing::move_at(C("more"), 5, 5));
    ui_testing::advance(500);
    ASSERT_TRUE(Managed("sub"));
    const uiNativeWindow* outer = Window("ctx");
    const uiNativeWindow* inner = Window("sub");
    ASSERT_NE(inner, nullptr);
    const int left = std::min(outer->x, inner->x);
    const int top = std::min(outer->y, inner->y);
    const int right = std::max(outer->x + outer->width, inner->x + inner->width);
    const int bottom = std::max(outer->y + outer->height, inner->y + inner->height);
    const win::test::Image screen = win::test::snapshot_screen();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::opaque(Crop(screen, left, top, right - left, bottom - top)), "cascade_posted",
        "the grey pane \"Open\", More's row highlighted (white \"More\" on blue, its check column empty and "
        "a white arrow at the row's right end), \"Quit\"; right of the pane, its top at More's row, the sub-menu \"One\", "
        "\"Two\"; the black desktop above and below the sub-menu"));
}

} // namespace

namespace {

// The right button: on an idle button it opens the button's own popup menu, looked up past the
// PopupMenu that names the button's sub-menu. Over an item of the posted menu it opens that item's
// menu: a gallery stays under it until it closes, then lets go at once; another menu loses the
// pointer to the context menu and closes, taking the context menu with it.
TEST_F(CascadeButtons, TheRightButtonOpensTheContextMenuOfWhatLiesUnderIt) {
    const struct {
        const char* gallery;
        bool both_up; // the context menu and the posted menu both up after the press
    } cases[] = {{"1", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gallery);
        Create("(CascadeButton c) (PushButton p)",
               "(.PopupMenu \"ctx\") (c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\")"
               " (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
               "(PushButton one) (PushButton two)",
               std::string("(one.Label \"One\") (one.PopupMenu \"ctx\") (two.Label \"Two\") (.GalleryEventHandling ") +
                   c.gallery + ")");
        ASSERT_TRUE(ui_testing::click(C("c"), ui_testing::MouseButton::right));
        ui_testing::run_until_idle();
        EXPECT_TRUE(Managed("ctx")) << "the dialog's menu, not the sub-menu as a popup";
        EXPECT_FALSE(Managed("sub"));
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2025), 0);
        ui_testing::run_until_idle();
        ASSERT_FALSE(Managed("ctx"));

        Watch("c", {UI_CLOSE_ACTION});
        ASSERT_TRUE(ui_testing::click(C("c")));
        ui_testing::run_until_idle();
        ASSERT_TRUE(Managed("sub"));
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(ui_testing::click(C("one"), ui_testing::MouseButton::right));
        ui_testing::run_until_idle();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Managed("ctx"), c.both_up);
        EXPECT_EQ(Managed("sub"), c.both_up);
        EXPECT_EQ(Take(), c.both_up ? std::vector<std::string>{} : std::vector<std::string>{"c CLOSE"});
        if (c.both_up) {
            ui_testing::key(0x1B);
            ui_testing::run_until_idle();
            EXPECT_FALSE(Managed("ctx"));
            EXPECT_FALSE(Managed("sub")) << "closing the context menu lets the gallery go";
            EXPECT_EQ(Take(), std::vector<std::string>{"c CLOSE"});
        }
        // A closed pane holds no view: the button's view would outlive the button.
        for (const char* pane : {"ctx", "sub"}) {
            EXPECT_EQ(_ui_attr_retrieve_ptr(C(pane), menu_pane::k_MenuSavedGrab), nullptr) << pane;
        }
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// The PopupMenu that names the button's sub-menu is set aside while the context menu is looked up, not
// skipped: a button that inherits no popup menu then has none, and afterwards its sub-menu is its own.
TEST_F(CascadeButtons, TheRightButtonSetsThePopupMenuAsideWhileItLooksUpTheContextMenu) {
    const struct {
        const char* inherit;
        bool context;
    } cases[] = {{"True", true}, {"False", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inherit);
        Create("(CascadeButton c) (PushButton p)",
               std::string("(.PopupMenu \"ctx\") (c.Label \"Recent\") (c.PopupMenu \"sub\") (c.InheritPopupMenu ") +
                   c.inherit + ") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
        ASSERT_TRUE(ui_testing::click(C("c"), ui_testing::MouseButton::right));
        ui_testing::run_until_idle();
        EXPECT_EQ(Managed("ctx"), c.context);
        EXPECT_FALSE(Managed("sub")) << "the sub-menu is no context menu";
        if (c.context) {
            ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", 2025), 0);
            ui_testing::run_until_idle();
        }
        char* name = nullptr;
        ASSERT_EQ(ui_inquire(device.c_str(), "c", uiattr::kPopupMenu, &name, 0), 0);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "sub") << "given back";
        freemem(name);
        ASSERT_TRUE(ui_testing::click(C("c")));
        ui_testing::run_until_idle();
        EXPECT_TRUE(Managed("sub")) << "a left click still posts it";
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

} // namespace

namespace {

std::vector<std::string> focused;

int RecordFocus(DBHandle component) {
    focused.emplace_back(db_key_name(component));
    return 0;
}

// While a gallery is posted its button holds the pointer: over an item the item is given the focus
// and the grab stays; over the gallery's frame the grab is let go; away from the menus (back over the
// dialog, outside the gallery's window) the button takes it again.
TEST_F(CascadeButtons, AGalleryGivesUpThePointerOverItsFrameAndTakesItBackAwayFromIt) {
    Create("(CascadeButton c) (PushButton p)",
           "(c.Label \"Recent\") (c.PopupMenu \"sub\") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))",
           "(PushButton one) (PushButton two)", "(one.Label \"One\") (two.Label \"Two\") (.GalleryEventHandling 1)");
    ASSERT_TRUE(ui_testing::click(C("c")));
    ui_testing::run_until_idle();
    ASSERT_TRUE(Managed("sub"));
    uiView* const view = push_button::ViewOf(C("c"));
    ASSERT_EQ(_ui_view_get_grab(), view);
    // The item's class is asked to take the focus; the window layer keeps it off a popup that is
    // not the active window, so the request is what can be seen here.
    ui_inst_methods* methods = _ui_krn_get_inst_methods(C("one"));
    ASSERT_NE(methods, nullptr);
    const auto saved = methods->set_focus;
    methods->set_focus = RecordFocus;
    focused.clear();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("one"), &x, &y));
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    methods->set_focus = saved;
    EXPECT_EQ(focused, std::vector<std::string>{"one"});
    EXPECT_EQ(_ui_view_get_grab(), view) << "over an item";
    const uiNativeWindow* menu = Window("sub");
    ASSERT_NE(menu, nullptr);
    win::test::mouse_move(menu->x + 1, menu->y + 1);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_view_get_grab(), nullptr) << "over the frame";
    ASSERT_TRUE(ui_testing::point_of(C("c"), &x, &y));
    ASSERT_TRUE(y < menu->y || x < menu->x || x >= menu->x + menu->width) << "a point outside the gallery";
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_grab(), view) << "away from the menus";
    EXPECT_TRUE(Managed("sub"));
}

} // namespace

namespace {

// The pixel's red, green and blue as a colour value.
int32_t PixelAt(const win::test::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return ui_color_rgb(p[0], p[1], p[2]);
}

int32_t ColourOf(int index) {
    int32_t rgb = 0;
    _ui_get_color_by_index(index, &rgb);
    return rgb;
}


// With BackgroundColor 255 a button whose part leaves its rectangle uncovered shows the dialog's
// background there, not what the window held before.
TEST_F(CascadeButtons, WithoutABackgroundColourTheDialogsBackgroundShowsThrough) {
    constexpr int32_t kRed = 0x01000000 | 0xFF;
    const SeeThroughParts look(0, {2}); // ToggleButton
    Create("(CascadeButton c)", "(.BackgroundColor " + std::to_string(kRed) +
                                    ") (c.Label \"\") (c.Width 40) (c.Height 24) (c.Unselected_image \"\")"
                                    " (c.Selected_image \"\") (c.PopupMenu \"sub\") (.Layout (Grid (Rows 1) (Cols 1) c))");
    ASSERT_EQ(Int("c", uiattr::k_StyleID), 0);
    ASSERT_EQ(cascade_button::MainPart(C("c")), 2);
    ASSERT_EQ(Int("c", uiattr::kBackgroundColor), 255);
    ui_testing::run_until_idle();
    const win::test::Image shown = ui_testing::on_screen(C("c"));
    ASSERT_GT(shown.width, 4);
    EXPECT_EQ(PixelAt(shown, 1, 1), ui_color_rgb(255, 0, 0)) << "the dialog's red in the button's corner";
}

// The bold look frames the whole button, the arrow part of a split button too, in the darkest shadow.
TEST_F(CascadeButtons, TheBoldFrameRunsAlongTheWholeButton) {
    Create("(CascadeButton c)", "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.AllowActivate 1) (c.Orientation 0)"
                                " (.Layout (Grid (Rows 1) (Cols 1) c))");
    ASSERT_GT(Int("c", cascade_button::k_CascadeArrowSize), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "c", uiattr::k_BoldShadow, 1, 0), 0);
    ui_testing::run_until_idle();
    const win::test::Image shown = ui_testing::on_screen(C("c"));
    ASSERT_GT(shown.width, 4);
    const int32_t frame = ColourOf(19);
    EXPECT_EQ(PixelAt(shown, shown.width - 1, shown.height / 2), frame) << "right edge, in the arrow part";
    EXPECT_EQ(PixelAt(shown, shown.width - 2, shown.height / 2), frame) << "two pixels wide";
    EXPECT_EQ(PixelAt(shown, 0, shown.height / 2), frame) << "left edge";
    EXPECT_EQ(PixelAt(shown, shown.width / 2, shown.height - 1), frame) << "bottom edge";
    // Drawn into another context, the look drawn last: the frame again.
    const win::test::Image captured = ui_testing::capture(device, "c");
    ASSERT_EQ(captured.width, shown.width);
    EXPECT_EQ(PixelAt(captured, captured.width - 1, captured.height / 2), frame);
}

// An item of a pane that shows a Bitmap draws its arrow apart, at the row's right end, as an item
// whose arrow is its label's image; an empty item is as large as the menu's check mark.
TEST_F(CascadeButtons, AnItemShowingABitmapStillDrawsItsArrow) {
    device = "k" + std::to_string(++made);
    const std::string text =
        "(Dialog " + device + " (Components (PushButton p)) (Resources (.Label \"Cascades\") (p.Label \"P\")))" +
        " (MenuPane ctx (Components (CascadeButton plain) (CascadeButton pictured) (PushButton none)"
        " (CascadeButton empty))"
        " (Resources (plain.Label \"Plain\") (plain.PopupMenu \"sub\") (pictured.Label \"Pictured\")"
        " (pictured.Bitmap \"UI Cascade unsel image\") (pictured.PopupMenu \"sub\") (none.Label \"None\")"
        " (empty.Label \"\") (empty.PopupMenu \"sub\")))" +
        " (MenuPane sub (Components (PushButton one)) (Resources (one.Label \"One\")))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    int check_width = 0;
    int check_height = 0;
    _ui_get_menu_metrics(nullptr, &check_width, &check_height);
    const ui_krn_size empty = SizeOf("empty");
    EXPECT_GE(empty.width, check_width);
    EXPECT_GE(empty.height, check_height);
    PostContext();
    const win::test::Image plain = ui_testing::on_screen(C("plain"));
    const win::test::Image pictured = ui_testing::on_screen(C("pictured"));
    const win::test::Image none = ui_testing::on_screen(C("none"));
    ASSERT_EQ(plain.width, pictured.width);
    ASSERT_EQ(plain.width, none.width);
    ASSERT_GT(plain.width, 24);
    const int height = std::min({plain.height, pictured.height, none.height});
    const auto End = [&](const win::test::Image& row) { return Crop(row, row.width - 20, 0, 20, height); };
    EXPECT_NE(End(plain), End(none)) << "the plain item shows its arrow";
    EXPECT_EQ(End(pictured), End(plain)) << "the pictured item's arrow where the plain item's is";
}

} // namespace

namespace {

// The kernel's focus reaches the button, set on it or moved onto it: its view takes the keys, and the
// next Space posts its menu.
TEST_F(CascadeButtons, TheKernelsFocusGivesTheButtonTheKeys) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        CreatePlain();
        ASSERT_TRUE(ui_testing::click(C("p")));
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_view_get_focus(), push_button::ViewOf(C("p")));
        ui_inst_methods* methods = _ui_krn_get_inst_methods(C("c"));
        ASSERT_NE(methods, nullptr);
        ASSERT_NE(methods->move_focus, nullptr);
        EXPECT_EQ(moved ? methods->move_focus(C("c"), DB_NULL_HANDLE, 0) : _ui_krn_set_focus(C("c")), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_view_get_focus(), push_button::ViewOf(C("c")));
        ui_testing::key(win::VK_SPACE);
        ui_testing::run_until_idle();
        EXPECT_TRUE(Managed("sub"));
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// Space on a focused button posts its menu, but not when Space is the button's own accelerator.
TEST_F(CascadeButtons, SpaceThatIsTheButtonsAcceleratorDoesNotPostItsMenu) {
    for (const bool accelerator : {false, true}) {
        SCOPED_TRACE(accelerator);
        Create("(CascadeButton c) (PushButton p)",
               std::string("(c.Label \"Recent\") (c.PopupMenu \"sub\") ") +
                   (accelerator ? "(c.Accelerator \"Space\") " : "") +
                   "(p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
        ASSERT_EQ(Int("c", uiattr::kAcceleratorCode) != 0, accelerator);
        ASSERT_EQ(_ui_krn_set_focus(C("c")), 0);
        ui_testing::run_until_idle();
        ui_testing::key(win::VK_SPACE);
        ui_testing::run_until_idle();
        EXPECT_EQ(Managed("sub"), !accelerator);
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// Escape on the selected button of an open menu with nothing highlighted closes the menu as a CLOSE
// does: the close notification comes first.
TEST_F(CascadeButtons, EscapeOnTheSelectedButtonClosesItsMenuWithTheNotification) {
    CreatePlain();
    ASSERT_NO_FATAL_FAILURE(ClickToPost());
    ASSERT_EQ(Int("c", uiattr::k_Highlight), 1);
    ASSERT_EQ(Int("sub", uiattr::k_MenuSelection), -1);
    Watch("c", {UI_CLOSE_NOTIFY_ACTION, UI_CLOSE_ACTION});
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    EXPECT_FALSE(Managed("sub"));
    const std::vector<std::string> ran = Take();
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.front(), "c CLOSE_NOTIFY");
}

// A press arms a drag of the button from the press point: a button that is a drag site is dragged
// once the held pointer leaves it; one that is not stays put.
TEST_F(CascadeButtons, APressArmsADragOfTheButton) {
    for (const int site : {1, 0}) {
        SCOPED_TRACE(site);
        Create("(CascadeButton c) (PushButton p)",
               "(c.Label \"Recent\") (c.PopupMenu \"sub\") (c.ValidDragSite " + std::to_string(site) +
                   ") (p.Label \"Plain\") (.Layout (Grid (Rows 1 1) (Cols 1) c p))");
        Watch("c", {UI_DRAG_ACTION});
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(C("c"), &x, &y));
        win::test::mouse_press(win::test::MouseButton::left, x, y);
        ui_testing::run_until_idle();
        win::test::mouse_move(x + 3, y + 1);
        ui_testing::run_until_idle();
        EXPECT_EQ(Take(), std::vector<std::string>{}) << "within the button";
        win::test::mouse_move(x, y + 3 * Int("c", uiattr::k_Height));
        ui_testing::run_until_idle();
        EXPECT_EQ(Take(), site != 0 ? std::vector<std::string>{"c DRAG"} : std::vector<std::string>{});
        win::test::mouse_release(win::test::MouseButton::left, x, y + 3 * Int("c", uiattr::k_Height));
        ui_testing::run_until_idle();
        ui_testing::destroy_device(device);
        ui_testing::run_until_idle();
    }
}

// While a dialog's button holds the pointer for its open menu, the help bubble hears the pointer
// move over the menu and a leave over the button itself.
TEST_F(CascadeButtons, WhileTheMenuIsOpenTheHelpBubbleFollowsOnlyTheMenu) {
    CreatePlain();
    ASSERT_NO_FATAL_FAILURE(ClickToPost());
    const help_testing::HelpHeard help;
    // The events without a component.
    const std::string leave = " " + std::to_string(UI_HELP_LEAVE);
    const std::string move = " " + std::to_string(UI_HELP_MOVE);
    int bx = 0;
    int by = 0;
    ASSERT_TRUE(ui_testing::point_of(C("c"), &bx, &by));
    int ox = 0;
    int oy = 0;
    ASSERT_TRUE(ui_testing::point_of(C("one"), &ox, &oy));
    const struct {
        const char* what;
        int x, y;
        std::string heard;
    } cases[] = {
        {"on the button", bx + 1, by, leave},
        {"over the menu", ox, oy, move},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int over = 0;
        help_testing::HelpHeard::lines.clear();
        cascade_button::Move(C("c"), c.x, c.y, &over);
        const std::vector<std::string> heard = help_testing::HelpHeard::Take("");
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), c.heard);
    }
    ui_do_operation(device.c_str(), "c", 2025);
    ui_testing::run_until_idle();
}

// A character that picks an item of the open menu closes the menu from the selected button at once,
// with the close notification, as Return does.
TEST_F(CascadeButtons, ACharacterThatPicksAnItemClosesTheMenuAtOnce) {
    CreatePlain("(PushButton one) (PushButton two)", "(one.Label \"&One\") (two.Label \"&Two\")");
    ASSERT_NO_FATAL_FAILURE(ClickToPost());
    ASSERT_EQ(Int("c", uiattr::k_Highlight), 1);
    Watch("c", {UI_CLOSE_NOTIFY_ACTION});
    Watch("two", {UI_ACTIVATE_ACTION});
    EXPECT_EQ(cascade_button::Key(C("c"), ui_key_code(0, 'T', 't')), 1);
    EXPECT_FALSE(Managed("sub")) << "closed before the picked item runs";
    const std::vector<std::string> ran = Take();
    EXPECT_NE(std::find(ran.begin(), ran.end(), "c CLOSE_NOTIFY"), ran.end());
    EXPECT_NE(std::find(ran.begin(), ran.end(), "two ACTIVATE"), ran.end());
}

// A shortcut of an entry of the open gallery is no key of the selected button: the button leaves it
// unhandled, for the key dispatch to give to its owner; other keys it keeps.
TEST_F(CascadeButtons, TheSelectedButtonLeavesItsGallerysShortcutsToTheirOwners) {
    CreatePlain("(PushButton one) (PushButton two)",
                "(one.Label \"One\") (two.Label \"Two\") (two.Accelerator \"Ctrl+K\")"
                " (.GalleryEventHandling 1)");
    ASSERT_NO_FATAL_FAILURE(PostGalleryAndFocusItsFirstEntry());
    ASSERT_EQ(Int("c", uiattr::k_Highlight), 1);
    constexpr uint32_t kCtrl = 2;
    EXPECT_EQ(cascade_button::Key(C("c"), ui_key_code(kCtrl, 'K')), 0) << "the entry's accelerator";
    EXPECT_EQ(cascade_button::Key(C("c"), ui_key_code(kCtrl, 'J')), 1) << "no one's shortcut";
}

std::vector<std::pair<DBHandle, int>> walked;

// While its gallery is open, the arrows on the selected button go to the gallery's focus walk from
// the entry that has the keys: Up as it is, Left, Right and Down as Down with their modifiers. The
// gallery stays open and other keys are not walked.
TEST_F(CascadeButtons, ArrowsOnTheSelectedButtonWalkItsOpenGallery) {
    CreatePlain("(PushButton one) (PushButton two)",
                "(one.Label \"One\") (two.Label \"Two\") (.GalleryEventHandling 1)");
    ASSERT_NO_FATAL_FAILURE(PostGalleryAndFocusItsFirstEntry());
    ASSERT_EQ(Int("c", uiattr::k_Highlight), 1);
    ui_inst_methods* methods = _ui_krn_get_inst_methods(C("sub"));
    ASSERT_NE(methods, nullptr);
    const auto saved = methods->move_focus;
    walked.clear();
    methods->move_focus = [](DBHandle, DBHandle from, int key) {
        walked.emplace_back(from, key);
        return 0;
    };
    constexpr uint32_t kShift = 1u << 24;
    const struct {
        uint32_t key;
        int walked; // the key the walk is given, 0 for none
    } cases[] = {
        {6u << 16, int(6u << 16)}, {kShift | 6u << 16, int(kShift | 6u << 16)}, {7u << 16, int(7u << 16)},
        {4u << 16, int(7u << 16)}, {kShift | 5u << 16, int(kShift | 7u << 16)}, {13u << 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        walked.clear();
        cascade_button::Key(C("c"), c.key);
        if (c.walked != 0) {
            EXPECT_EQ(walked, (std::vector<std::pair<DBHandle, int>>{{C("one"), c.walked}}));
            EXPECT_TRUE(Managed("sub"));
        } else {
            EXPECT_TRUE(walked.empty());
        }
    }
    methods->move_focus = saved;
}

// The gallery's walk asks each entry to take the focus: Down and Up on the selected button move the
// keys between its entries, and the gallery stays open.
TEST_F(CascadeButtons, TheArrowsMoveTheGallerysFocusFromEntryToEntry) {
    CreatePlain("(PushButton one) (PushButton two)",
                "(one.Label \"One\") (two.Label \"Two\") (.GalleryEventHandling 1)");
    ASSERT_NO_FATAL_FAILURE(PostGalleryAndFocusItsFirstEntry());
    cascade_button::Key(C("c"), 7u << 16);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_focus(), push_button::ViewOf(C("two")));
    cascade_button::Key(C("c"), 6u << 16);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_focus(), push_button::ViewOf(C("one")));
    EXPECT_TRUE(Managed("sub"));
}

} // namespace
