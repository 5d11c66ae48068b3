// PushButton and StdButton in a dialog, driven by injected pointer and key input: the actions each
// gesture fires, the attributes creation decides, the changes refused once managed, and the looks.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;
using win::test::MouseButton;

std::vector<std::string> fired;

int Log(void* name, void* action) {
    fired.push_back(std::string(static_cast<const char*>(name)) + " " +
                    _ui_action_short_name(int(intptr_t(action))));
    return 0;
}

const char kDialog[] =
    "(Dialog b (Components (PushButton start) (StdButton cancel))"
    " (Resources (.Label \"Buttons\") (.Layout (Grid (Rows 1) (Cols 1 1) start cancel))"
    " (start.Label \"&Start\") (cancel.Label \"Cancel\")))";

class PushButtons : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override { fired.clear(); }
    void TearDown() override { ui_testing::destroy_device("b"); }

    static void Create(const std::string& extra = "") {
        std::string text = kDialog;
        text.insert(text.size() - 2, extra);
        ASSERT_EQ(ui_testing::create_device("b", text), 0);
    }
    static void Watch(const char* name, std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(ui_add_action("b", name, action, Log, const_cast<char*>(name),
                                    reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    static DBHandle C(const char* name) { return ui_testing::component("b", name); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
};

TEST_F(PushButtons, AClickArmsDisarmsAndActivates) {
    Create();
    Watch("start", {UI_ARM_ACTION, UI_DISARM_ACTION, UI_ACTIVATE_ACTION, UI_LBUTTON_ACTIVATE_ACTION});
    ASSERT_TRUE(ui_testing::click(C("start")));
    EXPECT_EQ(Take(), (std::vector<std::string>{"start Arm", "start Disarm", "start Activate",
                                                 "start LButtonActivate"}));
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C("b")), "buttons_normal",
                                          "a dialog titled \"Buttons\" with two raised grey buttons "
                                          "\"Start\" and \"Cancel\""));
}

} // namespace
