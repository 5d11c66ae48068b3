// The trail and command-update bits of a class with more than 32 actions, and the limit of 64.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <vector>

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

// Rows of {action, attribute count, 4 attribute words} for the first n toolkit actions.
std::vector<int32_t> ActionRows(int n) {
    std::vector<int32_t> rows;
    for (int action = 1; action <= n; ++action) {
        rows.insert(rows.end(), {action, 0, 0, 0, 0, 0});
    }
    return rows;
}

template <int N>
int WideClass(const char*, int*, void**, int*, int32_t**, int* action_count, int32_t** actions, void**, int*,
              int32_t**, int*, int32_t**) {
    static std::vector<int32_t> rows = ActionRows(N);
    *action_count = N;
    *actions = rows.data();
    return 0;
}

int PlainSetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return 0;
}

class ActionBits : public KernelTest {
protected:
    void SetUp() override {
        _ui_krn_set_class_setup(UI_USER_CLASS_SETUP, PlainSetup);
        KernelTest::SetUp();
    }
    void TearDown() override {
        KernelTest::TearDown();
        _ui_krn_set_class_setup(UI_USER_CLASS_SETUP, nullptr);
    }
};

TEST_F(ActionBits, AFortyActionClassKeepsBit37OfEachSetApart) {
    const int id = _ui_krn_register_component_class("Wide", WideClass<40>);
    ASSERT_GE(id, UI_BUILTIN_CLASS_COUNT);
    const DBHandle component = db_add_key_by_handle(root_, "wide", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(component, uiattr::k_ClassId, id, 0), 0);
    ASSERT_EQ(_ui_krn_add_instance_attrs(component), 0);
    // The 38th listed action (position 37) holds bit 37 of both sets.
    const int action = 38;
    ASSERT_EQ(_ui_krn_class_trail_bit(id, action), 37);
    for (int attribute : {uiattr::k_TrailActionList, uiattr::k_ActionCmdUpdate}) {
        EXPECT_EQ(_ui_krn_get_action_bits(component, attribute), ~uint64_t(0)) << "every bit starts on";
        ASSERT_EQ(_ui_krn_set_action_bits(component, attribute, 0), 0);
    }
    EXPECT_EQ(_ui_krn_do_operation_v(component, 2251, action, 1), 0);
    EXPECT_EQ(_ui_krn_set_action_cmd_update(component, action, 1), 0);
    for (int attribute : {uiattr::k_TrailActionList, uiattr::k_ActionCmdUpdate}) {
        EXPECT_EQ(_ui_krn_get_action_bits(component, attribute), uint64_t(1) << 37) << attribute;
    }
    EXPECT_EQ(_ui_krn_get_trail_flag(component, action), 1);
    EXPECT_EQ(_ui_krn_get_trail_flag(component, action - 1), 0);
    EXPECT_EQ(_ui_krn_get_action_cmd_update(component, action), 1);
    EXPECT_EQ(_ui_krn_get_action_cmd_update(component, action - 1), 0);
    // Clearing the high bit leaves the low word alone; an action the class lacks has no bit to set.
    ASSERT_EQ(_ui_krn_set_trail_flag(component, action - 37, 1), 0);
    EXPECT_EQ(_ui_krn_set_trail_flag(component, action, 0), 0);
    EXPECT_EQ(_ui_krn_get_action_bits(component, uiattr::k_TrailActionList), uint64_t(1));
    EXPECT_EQ(_ui_krn_set_trail_flag(component, 41, 1), -1);
    EXPECT_EQ(_ui_krn_get_trail_flag(component, 41), 0);
}

// A component that holds no command-update word has every bit off; setting the action at position 3
// writes bit 3 alone.
TEST_F(ActionBits, WithoutACommandUpdateWordEveryBitIsOff) {
    const int id = _ui_krn_register_component_class("Bare", WideClass<8>);
    ASSERT_GE(id, UI_BUILTIN_CLASS_COUNT);
    const DBHandle component = db_add_key_by_handle(root_, "bare", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(component, uiattr::k_ClassId, id, 0), 0);
    const int action = 4; // position 3
    std::string errors = Errors([&] { EXPECT_EQ(_ui_krn_get_action_cmd_update(component, action), 0); });
    EXPECT_EQ(errors, "") << "a missing word is an answer";
    errors = Errors([&] { EXPECT_EQ(_ui_krn_set_action_cmd_update(component, action, 1), 0); });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(_ui_krn_get_action_bits(component, uiattr::k_ActionCmdUpdate), uint64_t(1) << 3);
    EXPECT_EQ(_ui_krn_get_action_cmd_update(component, action), 1);
    EXPECT_EQ(_ui_krn_get_action_cmd_update(component, action + 1), 0);
    EXPECT_EQ(_ui_krn_get_action_cmd_update(component, 9), -1) << "the class lacks it";
}

TEST_F(ActionBits, MoreThanSixtyFourActionsAreRefused) {
    EXPECT_GE(_ui_krn_register_component_class("Full", WideClass<64>), UI_BUILTIN_CLASS_COUNT);
    int result = 0;
    const std::string errors =
        Errors([&] { result = _ui_krn_register_component_class("Over", WideClass<65>); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("_ui_krn_register_component_class: Too many actions for class 'Over'"),
              std::string::npos)
        << errors;
}

} // namespace
