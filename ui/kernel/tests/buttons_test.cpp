// <CR> and the right button as the kernel handles them, driven by injected input into test-class
// components.
#include "ui/kernel/buttons.h"

#include "ui/events/button_switches.h"
#include "ui/events/loop/native_events.h"
#include "ui/testing/test_class.h"

#include "coretools/bind.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui_testing::TestVariant;

int default_presses = 0;
int macro_entered = 0;
int CountPress(void*, void*) {
    ++default_presses;
    return 0;
}

int macro_clears = 0;

int MacroEntered() {
    return macro_entered;
}

int ClearMacro() {
    ++macro_clears;
    return 0;
}

class Buttons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_TEXT_AREA, TestVariant::text_field},
                                {UI_CLASS_PUSH_BUTTON, TestVariant::button},
                                {UI_CLASS_MENU_PANE, TestVariant::popup}};
        // Bound before the first key: the key layer looks the macro state up once.
        ozm_bind("_ui_keyboard_macro_input", reinterpret_cast<ozm_bound_fn>(MacroEntered));
        ozm_bind("_ui_keyboard_macro_clear", reinterpret_cast<ozm_bound_fn>(ClearMacro));
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("d",
                                            "(Dialog d (Components (TextArea field) (PushButton ok))"
                                            " (Resources (ok.Label \"OK\")"
                                            " (ok.PopupMenu \"menu\")))"
                                            " (MenuPane menu (Components (PushButton item)) (Resources))"),
                  0);
        ASSERT_EQ(_ui_attr_modify(ui_testing::component("d", "d"), uiattr::kDefaultButton, intptr_t("ok"), 0),
                  0);
        // DEFAULT_BUTTON is the dialog's own action, which the Dialog class sets up; it stands in here.
        ASSERT_EQ(_ui_krn_class_add_action(ui_testing::component("d", "d"), UI_DEFAULT_BUTTON_ACTION,
                                           reinterpret_cast<void*>(CountPress), nullptr, nullptr),
                  0);
        default_presses = 0;
    }
    void TearDown() override { ui_testing::destroy_device("d"); }
};

TEST_F(Buttons, ReturnInAnEditableFieldPressesNoDefaultButtonAndInAReadOnlyOneItDoes) {
    const DBHandle field = ui_testing::component("d", "field");
    ASSERT_TRUE(ui_testing::click(field));
    ui_testing::key(plat::win::VK_RETURN);
    EXPECT_EQ(default_presses, 0);
    ASSERT_EQ(ui_modify("d", "field", uiattr::kEditable, 0, 0), 0);
    ui_testing::key(plat::win::VK_RETURN);
    EXPECT_EQ(default_presses, 1);
    EXPECT_EQ(_ui_krn_find_default_button(field), ui_testing::component("d", "ok"));
}

TEST_F(Buttons, ReturnWhileAKeyboardMacroIsEnteredGoesToTheMacro) {
    const DBHandle field = ui_testing::component("d", "field");
    ASSERT_EQ(ui_modify("d", "field", uiattr::kEditable, 0, 0), 0);
    macro_entered = 1;
    EXPECT_EQ(_ui_krn_process_CR(field), 0);
    EXPECT_EQ(default_presses, 0);
    macro_entered = 0;
    EXPECT_EQ(_ui_krn_process_CR(field), 1);
    EXPECT_EQ(default_presses, 1);
}

// An action of a component ends a keyboard macro being entered, unless it only moves the focus or the
// pointer (and the like) or nothing hangs on it.
TEST_F(Buttons, AnActionThatIsRecordedOrHasACallbackEndsTheKeyboardMacroBeingEntered) {
    const struct {
        const char* what;
        int entered;
        int action;
        int clears;
    } cases[] = {
        {"a recorded click", 1, UI_ACTIVATE_ACTION, 1},
        {"a focus move", 1, UI_FOCUSIN_ACTION, 0},
        {"a move of the dialog", 1, UI_MOVE_ACTION, 0},
        {"no macro being entered", 0, UI_ACTIVATE_ACTION, 0},
    };
    for (const auto& c : cases) {
        macro_entered = c.entered;
        macro_clears = 0;
        ASSERT_EQ(_ui_krn_callback(ui_testing::component("d", "ok"), c.action), 0) << c.what;
        EXPECT_EQ(macro_clears, c.clears) << c.what;
        ui_testing::run_until_idle();
    }
    macro_entered = 0;
}

// Which dialog's default button <CR> presses: "d" (parent modal unless the case makes it modeless)
// with a second dialog of each style beside it.
TEST_F(Buttons, TheDefaultButtonComesFromAnApplicationModalDialogOnTopElseTheModelessOwnDialog) {
    const struct {
        int d_style;
        int other_style;
        bool from_d;        // <CR> comes from d's field, else from the other dialog's button
        const char* answer; // "d", "other" or "" for none: whose default button answers
    } cases[] = {
        {2, 1, false, "other"}, // modeless: its own
        {2, 5, false, "other"}, // menu-modeless: its own
        {2, 1, true, "d"},      // from the parent-modal one on top: that one
        {2, 4, false, "d"},     // message-modeless: the blocking dialog on top
        {2, 2, false, "other"}, // parent-modal, on top itself now
        {2, 2, true, "other"},  // the parent-modal one below: the one on top
        {2, 3, true, "other"},  // application-modal on top: it answers for every dialog
        {1, 1, true, "d"},      // both modeless: each its own
        {1, 4, false, ""},      // message-modeless with no blocking dialog: none
        {1, 3, true, "other"},
    };
    int made = 0;
    for (const auto& c : cases) {
        // Each its own name: the resource text of a device name is read once.
        const std::string other = "other" + std::to_string(++made);
        const std::string what = std::to_string(c.d_style) + "/" + std::to_string(c.other_style) +
                                 (c.from_d ? " from d" : " from the other");
        ASSERT_EQ(ui_modify("d", "d", uiattr::kDialogStyle, c.d_style, 0), 0) << what;
        const std::string text = "(Dialog " + other +
                                 " (Components (PushButton ok)) (Resources (.DialogStyle " +
                                 std::to_string(c.other_style) + ") (.DefaultButton \"ok\")))";
        ASSERT_EQ(ui_testing::create_device(other, text), 0) << what;
        const DBHandle from =
            c.from_d ? ui_testing::component("d", "field") : ui_testing::component(other, "ok");
        const std::string answer = c.answer == std::string("other") ? other : c.answer;
        EXPECT_EQ(_ui_krn_default_button_dialog(from),
                  answer.empty() ? DB_NULL_HANDLE : ui_testing::component(answer, answer))
            << what;
        EXPECT_EQ(_ui_krn_find_default_button(from),
                  answer.empty() ? DB_NULL_HANDLE : ui_testing::component(answer, "ok"))
            << what;
        ui_testing::destroy_device(other);
    }
}

TEST_F(Buttons, AnInsensitiveComponentPopsUpItsMenuOnlyWithPopupWhenInsen) {
    const DBHandle ok = ui_testing::component("d", "ok");
    const DBHandle menu = ui_testing::component("d", "menu");
    ASSERT_EQ(ui_modify("d", "ok", uiattr::kSensitive, 0, 0), 0);
    ASSERT_TRUE(ui_testing::click(ok, ui_testing::MouseButton::right));
    EXPECT_FALSE(ui_testing::test_popup_posted(menu));
    ASSERT_EQ(ui_modify("d", "ok", uiattr::kPopupWhenInsen, 1, 0), 0);
    ASSERT_TRUE(ui_testing::click(ok, ui_testing::MouseButton::right));
    EXPECT_TRUE(ui_testing::test_popup_posted(menu));
    ui_testing::unpost_test_popup(menu);
}

TEST_F(Buttons, TheMiddleButtonAloneOverAComponentPressesTheDefaultButton) {
    const DBHandle ok = ui_testing::component("d", "ok");
    ASSERT_TRUE(ui_testing::click(ok, ui_testing::MouseButton::middle));
    EXPECT_EQ(default_presses, 1);
    // With the left button held the middle button's release does nothing.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(ok, &x, &y));
    plat::win::test::mouse_press(ui_testing::MouseButton::left, x, y);
    plat::win::test::mouse_press(ui_testing::MouseButton::middle, x, y);
    plat::win::test::mouse_release(ui_testing::MouseButton::middle, x, y);
    plat::win::test::mouse_release(ui_testing::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(default_presses, 1);
}

// The middle and right buttons' switches hold on the toolkit's own loop and on a host's loop alike.
TEST_F(Buttons, TheButtonSwitchesTurnTheMiddleAndRightButtonsOffOnEitherLoop) {
    const DBHandle ok = ui_testing::component("d", "ok");
    const DBHandle menu = ui_testing::component("d", "menu");
    const plat::win::Hwnd window = ui_testing::test_class_window(ok);
    ASSERT_NE(window, nullptr);
    const auto host = [&](plat::win::Uint message) {
        plat::win::Msg m;
        m.hwnd = window;
        m.message = message;
        int queued = 0;
        _uint_process_ozme_event(&m, &queued);
        ui_testing::run_until_idle();
    };
    struct Case {
        const char* path;
        bool on;
        int presses;
        bool posted;
    };
    const Case cases[] = {
        {"own loop", false, 0, false}, {"host loop", false, 0, false}, {"host loop", true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.on ? ", on" : ", off"));
        default_presses = 0;
        _ui_button2_enabled_set(c.on ? 1 : 0);
        _ui_button3_enabled_set(c.on ? 1 : 0);
        if (std::string(c.path) == "own loop") {
            ASSERT_TRUE(ui_testing::click(ok, ui_testing::MouseButton::middle));
            ASSERT_TRUE(ui_testing::click(ok, ui_testing::MouseButton::right));
        } else {
            host(plat::win::WM_MBUTTONUP);
            host(plat::win::WM_RBUTTONDOWN);
        }
        EXPECT_EQ(default_presses, c.presses);
        EXPECT_EQ(ui_testing::test_popup_posted(menu), c.posted);
        if (ui_testing::test_popup_posted(menu)) {
            ui_testing::unpost_test_popup(menu);
        }
    }
    _ui_button2_enabled_set(1);
    _ui_button3_enabled_set(1);
}

// A pane named while the pointer is over a link wins over the menu the caller gives, once.
TEST_F(Buttons, APendingPopupMenuNameWinsOverTheGivenMenuOnce) {
    ASSERT_EQ(ui_testing::create_device(
                  "links", "(Dialog links (Components (PushButton b)) (Resources (b.Label \"B\")))"
                           " (MenuPane one (Components (PushButton i)) (Resources))"
                           " (MenuPane two (Components (PushButton j)) (Resources))"),
              0);
    const DBHandle b = ui_testing::component("links", "b");
    const DBHandle one = ui_testing::component("links", "one");
    const DBHandle two = ui_testing::component("links", "two");
    _ui_set_popup_menu_name("two");
    ASSERT_EQ(_ui_krn_process_button3(b, one), 0);
    EXPECT_TRUE(ui_testing::test_popup_posted(two));
    EXPECT_FALSE(ui_testing::test_popup_posted(one));
    ui_testing::unpost_test_popup(two);
    ASSERT_EQ(_ui_krn_process_button3(b, one), 0);
    EXPECT_TRUE(ui_testing::test_popup_posted(one));
    EXPECT_FALSE(ui_testing::test_popup_posted(two));
    ui_testing::unpost_test_popup(one);
    ui_testing::destroy_device("links");
}

} // namespace
