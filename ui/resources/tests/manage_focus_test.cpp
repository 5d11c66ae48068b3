// Showing a dialog with the real Dialog class: AutoFocus puts the focus on the first component once,
// and the activation that follows a manage moves it no further.
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/focus.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> focused;

int Log(void* component, void*) {
    focused.emplace_back(static_cast<const char*>(component));
    return 0;
}

TEST(ManageFocus, AnAutoFocusDialogFocusesItsFirstButtonOnce) {
    ASSERT_TRUE(ui_testing::start());
    struct Case {
        const char* auto_focus;
        std::vector<std::string> first_show;
    };
    const Case cases[] = {{"True", {"a"}}, {"False", {}}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.auto_focus);
        const std::string device = "focus" + std::to_string(n++);
        const std::string text = "(Dialog " + device +
                                 " (Components (PushButton a) (PushButton b)) (Resources (.AutoFocus " +
                                 c.auto_focus + ") (a.Label \"A\") (b.Label \"B\")"
                                 " (.Layout (Grid (Rows 1) (Cols 1 1) a b))))";
        ASSERT_EQ(ui_create_device_from_string(device.c_str(), device.c_str(), text.c_str()), 0);
        for (const char* button : {"a", "b"}) {
            ASSERT_EQ(ui_add_action(device.c_str(), button, UI_FOCUSIN_ACTION, Log, const_cast<char*>(button),
                                    nullptr),
                      0);
        }
        focused.clear();
        ASSERT_EQ(ui_manage_device(device.c_str()), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(focused, c.first_show);
        // Shown again while up: the dialog is activated again, its focus stays where it is.
        ASSERT_EQ(ui_manage_device(device.c_str()), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(focused, c.first_show);
        ASSERT_EQ(ui_testing::destroy_device(device), 0);
    }
}

} // namespace
