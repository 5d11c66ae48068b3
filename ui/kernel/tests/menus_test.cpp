// Closing menu chains, popup ancestors, the selection inside a menu-like container and the default
// button, with test-class popups on the active menu stack.
#include "ui/kernel/menus.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

using ui_testing::component;
using ui_testing::TestVariant;

class Menus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, TestVariant::button},
                                {UI_CLASS_MENU_PANE, TestVariant::popup}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device(
                      "d", "(Dialog d (Components (SubLayout row) (PushButton ok)) (Resources))"
                           " (Layout row (Components (PushButton a) (PushButton b)) (Resources))"
                           " (MenuPane one (Components (PushButton item)) (Resources))"
                           " (MenuPane two (Components (PushButton deep)) (Resources))"),
                  0);
        one_ = component("d", "one");
        two_ = component("d", "two");
    }
    void TearDown() override {
        _ui_krn_dismiss_menu_chain(DB_NULL_HANDLE, DB_NULL_HANDLE);
        ui_testing::destroy_device("d");
    }
    void PostBoth() {
        ASSERT_EQ(ui_testing::post_test_popup(one_), 0);
        ASSERT_EQ(ui_testing::post_test_popup(two_), 0);
    }
    DBHandle one_ = DB_NULL_HANDLE;
    DBHandle two_ = DB_NULL_HANDLE;
};

TEST_F(Menus, AChainClosesDownToTheComponentsOwnMenu) {
    PostBoth();
    const DBHandle item = component("d", "item");
    ASSERT_EQ(_ui_krn_logical_parent(item), one_);
    EXPECT_EQ(_ui_krn_dismiss_menu_chain(item, DB_NULL_HANDLE), 0);
    EXPECT_FALSE(ui_testing::test_popup_posted(two_));
    EXPECT_TRUE(ui_testing::test_popup_posted(one_));
    EXPECT_EQ(_ui_active_menu_top(), one_);
    // The menu to open stops the closing too: it and the menus below it stay.
    ASSERT_EQ(ui_testing::post_test_popup(two_), 0);
    EXPECT_EQ(_ui_krn_dismiss_menu_chain(component("d", "ok"), two_), 0);
    EXPECT_EQ(_ui_active_menu_top(), two_);
    EXPECT_EQ(_ui_krn_dismiss_menu_chain(DB_NULL_HANDLE, DB_NULL_HANDLE), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    EXPECT_FALSE(ui_testing::test_popup_posted(one_));
}

TEST_F(Menus, AChainStopsAtTheTopPopupAncestor) {
    ASSERT_EQ(ui_testing::post_test_popup(two_), 0);
    ASSERT_EQ(ui_testing::post_test_popup(one_), 0);
    // "two" is a popup of the chain that "one" heads; "deep" lies in "two".
    const DBHandle deep = component("d", "deep");
    ASSERT_EQ(_ui_attr_modify(one_, uiattr::k_PopupAncestor, intptr_t(one_), 0), 0);
    ASSERT_EQ(_ui_attr_modify(two_, uiattr::k_PopupAncestor, intptr_t(one_), 0), 0);
    EXPECT_EQ(_ui_krn_get_popup_ancestor(deep), one_);
    EXPECT_EQ(_ui_krn_in_popup(deep), 1);
    EXPECT_EQ(_ui_krn_in_popup(component("d", "ok")), 0);
    EXPECT_EQ(_ui_krn_get_popup_ancestor(component("d", "ok")), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_dismiss_menu_chain(deep, DB_NULL_HANDLE), 0);
    EXPECT_EQ(_ui_active_menu_top(), one_);
    // Out of that chain, "one" is closed and "deep"'s own pane stays.
    ASSERT_EQ(_ui_attr_modify(two_, uiattr::k_PopupAncestor, 0, 0), 0);
    EXPECT_EQ(_ui_krn_dismiss_menu_chain(deep, DB_NULL_HANDLE), 0);
    EXPECT_EQ(_ui_active_menu_top(), two_);
    EXPECT_FALSE(ui_testing::test_popup_posted(one_));
}

TEST_F(Menus, DismissingAComponentsMenusClosesEveryMenuOffItsChain) {
    PostBoth();
    EXPECT_EQ(_ui_krn_dismiss_menus(component("d", "a")), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    EXPECT_FALSE(ui_testing::test_popup_posted(one_));
    EXPECT_FALSE(ui_testing::test_popup_posted(two_));
}

TEST_F(Menus, TheSelectionMovesByPointAndByKeyWithoutWrapping) {
    const DBHandle row = component("d", "row");
    const DBHandle b = component("d", "b");
    ASSERT_EQ(_ui_attr_retrieve_int(row, uiattr::k_MenuSelection), -1);
    // The items stand one below the other in the row's own coordinates.
    const int bx = 0;
    const int by = 20;
    ASSERT_EQ(_ui_attr_modify(component("d", "a"), uiattr::k_X, 0, 0), 0);
    ASSERT_EQ(_ui_attr_modify(component("d", "a"), uiattr::k_Y, 0, 0), 0);
    ASSERT_EQ(_ui_attr_modify(b, uiattr::k_X, bx, 0), 0);
    ASSERT_EQ(_ui_attr_modify(b, uiattr::k_Y, by, 0), 0);
    ASSERT_EQ(_ui_attr_retrieve_int(b, uiattr::k_Height), 20);
    int handled = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(row, 2014, 1, &handled, bx + 1, by + 1, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(row, uiattr::k_MenuSelection), 1);
    EXPECT_EQ(handled, 0); // a button outside a menu takes no selection
    // Forwards from the last item: nobody takes the key, and nothing stays selected.
    constexpr int kForwards = 7 << 16;
    handled = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(row, 2016, kForwards, &handled), 0);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(_ui_attr_retrieve_int(row, uiattr::k_MenuSelection), -1);
    // A point on no item selects nothing; deselecting clears the index.
    EXPECT_EQ(_ui_krn_do_operation_v(row, 2014, 1, &handled, 30000, 30000, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(row, uiattr::k_MenuSelection), -1);
    ASSERT_EQ(_ui_attr_modify(row, uiattr::k_MenuSelection, 0, 0), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(row, 2014, 0, &handled, -1, -1, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(row, uiattr::k_MenuSelection), -1);
    // Keys of the selected item's own kinds default to handled without a selection.
    handled = 0;
    EXPECT_EQ(_ui_krn_do_operation_v(row, 2016, 4 << 16, &handled), 0);
    EXPECT_EQ(handled, 1);
}

TEST_F(Menus, AnInsensitiveDefaultButtonIsStillFound) {
    const DBHandle dialog = component("d", "d");
    const DBHandle ok = component("d", "ok");
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kDefaultButton, intptr_t("ok"), 0), 0);
    ASSERT_EQ(_ui_attr_modify(ok, uiattr::kSensitive, 0, 0), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_find_default_button(component("d", "a")), ok);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("ignoring default button press in dialog"), std::string::npos) << messages;
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kDefaultButton, intptr_t(""), 0), 0);
    EXPECT_EQ(_ui_krn_find_default_button(component("d", "a")), DB_NULL_HANDLE);
}

} // namespace
