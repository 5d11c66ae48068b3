// With the revert-focus switch present, the focus returns after a callback to the component the
// dialog names in RevertFocus, and the dialog named in RevertDialogFocus is activated.
#include "ui/kernel/tests/focus_fixture.h"

#include "ui/kernel/actions.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/timers.h"

namespace {

using namespace focus_test;
using RevertFocusTest = FocusFixture;

TEST_F(RevertFocusTest, TheFocusReturnsToTheRevertComponentAfterTheCallback) {
    ASSERT_EQ(_ui_krn_revert_focus_enabled(), 0);
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kRevertFocus, intptr_t("c"), 0), 0);
    struct Case {
        const char* focused; // before the callback
        const char* acting;  // the component whose callback runs
        int action;
        const char* expected; // after the callback
    };
    const Case cases[] = {
        {"a", "a", UI_ACTIVATE_ACTION, "c"},
        {"a", "a", UI_FOCUSIN_ACTION, "a"},  // a callback of the highest priority keeps the focus
        {"c", "c", UI_ACTIVATE_ACTION, "c"}, // the revert component's own callback
        {"a", "b", UI_ACTIVATE_ACTION, "a"}, // a callback off the focus names no revert component
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_update_focus(buttons_[c.focused]), 0);
        EXPECT_EQ(_ui_krn_pre_callback(buttons_[c.acting], c.action), 0);
        EXPECT_EQ(Focused(), c.focused) << "nothing moves inside the callback";
        _ui_end_callback_processing();
        EXPECT_EQ(Focused(), c.expected) << c.focused << " " << c.acting << " " << c.action;
    }
    _ui_end_callback_processing();
    EXPECT_EQ(Focused(), "a") << "the pending target is used once";
}

TEST_F(RevertFocusTest, TheRevertDialogIsActivatedAfterTheCallback) {
    const DBHandle other = CreateDialog("other", uiattr::kDialogStyle, 1, 0);
    ASSERT_NE(other, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kRevertDialogFocus, intptr_t("other"), 0), 0);
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    EXPECT_EQ(_ui_krn_pre_callback(buttons_["a"], UI_ACTIVATE_ACTION), 0);
    // The test dialogs have no activation of their own, so the request shows as unsupported.
    const std::string messages = kernel_test::Errors([] { _ui_end_callback_processing(); });
    EXPECT_NE(messages.find("Unsupported operation 2010, for component: other"), std::string::npos)
        << messages;
    EXPECT_EQ(Focused(), "a");
    _ui_krn_destroy_sub_tree(other);
}

} // namespace
