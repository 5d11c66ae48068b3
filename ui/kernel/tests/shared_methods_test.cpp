// The mnemonic and wheel methods that several classes share: a Dialog's focus child among test-class
// text fields, and the wheel on a PushButton (a class with `_KeyPressed`).
#include "ui/kernel/shared_methods.h"

#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

// Counts the runs of CountWheel. It lives outside the fixture object, so SetUp has to put it back
// to zero before each test.
int wheel_actions = 0;

int CountWheel(void*, void*) {
    ++wheel_actions;
    return 0;
}

class SharedMethods : public ::testing::Test {
protected:
    void SetUp() override {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_TEXT_AREA, ui_testing::TestVariant::text_field}};
        options.keyboard = true;
        ASSERT_TRUE(ui_testing::start(options));
        const char* const resource =
            "(Dialog panel (Components (TextArea a) (TextArea b) (PushButton button)) (Resources))";
        ASSERT_EQ(ui_testing::create_device("panel", resource), 0);
        panel_ = ui_testing::component("panel", "panel");
        button_ = ui_testing::component("panel", "button");
        ASSERT_NE(button_, DB_NULL_HANDLE);
        a_ = ui_testing::component("panel", "a");
        b_ = ui_testing::component("panel", "b");
        ASSERT_NE(a_, DB_NULL_HANDLE);
        ASSERT_NE(b_, DB_NULL_HANDLE);
        wheel_actions = 0;
    }
    void TearDown() override { ui_testing::destroy_device("panel"); }

    // Puts the focus on a as a known starting point, so that a later move to b can be told from no
    // move. The events run until idle before the focus is read back.
    void FocusA() {
        ASSERT_EQ(_ui_krn_set_focus(a_), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_get_focus_component(), a_);
    }

    DBHandle panel_ = DB_NULL_HANDLE;
    DBHandle button_ = DB_NULL_HANDLE;
    DBHandle a_ = DB_NULL_HANDLE;
    DBHandle b_ = DB_NULL_HANDLE;
};

TEST_F(SharedMethods, TheMnemonicGivesTheFocusToTheChildThatFocusNames) {
    FocusA();
    // The mnemonic call answers 0 although no child has this name, so its result does not show
    // whether the focus moved; the focus component itself has to be read.
    ASSERT_EQ(_ui_attr_modify(panel_, uiattr::kFocus, intptr_t("nobody"), 0), 0);
    EXPECT_EQ(_ui_comp_focus_mnemonic(panel_, 'B'), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_get_focus_component(), a_) << "no such child: the focus stays";
    ASSERT_EQ(_ui_attr_modify(panel_, uiattr::kFocus, intptr_t("b"), 0), 0);
    EXPECT_EQ(_ui_comp_focus_mnemonic(panel_, 'B'), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_get_focus_component(), b_);
}

TEST_F(SharedMethods, TheWheelStoresItsKeyCodeAndRunsTheWheelAction) {
    // The button's class declares no WHEEL action: set it past the declaration check.
    ASSERT_EQ(_ui_krn_class_set_action(button_, UI_WHEEL_ACTION, reinterpret_cast<void*>(CountWheel), nullptr,
                                       nullptr),
              0);
    struct Case {
        const char* what;
        uint32_t value;
        int count;
        uint32_t stored_modifiers;
    };
    // The incoming key code carries no modifier, so the Ctrl in the stored code comes from the
    // wheel method. Value 7 with count 1 is stored as ui_key_code(UI_KEY_CTRL, 7), while value 7
    // with count 3 keeps modifier 0.
    const Case cases[] = {
        {"one step up is marked", 6, 1, UI_KEY_CTRL},
        {"one step down is marked", 7, 1, UI_KEY_CTRL},
        {"three lines down are not", 7, 3, 0},
        {"a page is not", 11, 1, 0},
    };
    int expected_actions = 0;
    for (const Case& c : cases) {
        const uint32_t key = ui_key_code(0, c.value);
        // A wheel step that was taken answers 1, unlike the focus calls above, which answer 0.
        EXPECT_EQ(_ui_comp_wheel_action(button_, 10, 10, intptr_t(key), c.count), 1) << c.what;
        ui_testing::run_until_idle();
        EXPECT_EQ(uint32_t(_ui_attr_retrieve_int(button_, uiattr::k_KeyPressed)),
                  ui_key_code(c.stored_modifiers, c.value))
            << c.what;
        // The expected count goes up by one per case, so a case that runs the action twice, or not
        // at all, fails here.
        EXPECT_EQ(wheel_actions, ++expected_actions) << c.what;
    }
}

} // namespace
