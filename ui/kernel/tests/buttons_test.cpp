// <CR> and the right button as the kernel handles them, driven by injected input into test-class
// components.
#include "ui/kernel/buttons.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

using ui_testing::TestVariant;

int default_presses = 0;

int CountPress(void*, void*) {
    ++default_presses;
    return 0;
}

class Buttons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_TEXT_AREA, TestVariant::text_field},
                                {UI_CLASS_PUSH_BUTTON, TestVariant::button},
                                {UI_CLASS_MENU_PANE, TestVariant::popup}};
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

} // namespace
