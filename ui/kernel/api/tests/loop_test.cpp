// Blocking loops on the test clock: timers open and leave nested modal dialogs, exits of dialogs
// that are not innermost are refused, and modeless dialogs do not block.
#include "ui/containers/blocking_dialogs.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/api/event_loops.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/resources/manager/resource_manager.h"

#include <gtest/gtest.h>

namespace {

using apitest::Errors;

// What the timer callbacks saw, kept at file scope because they are plain functions and are given
// null data. The test reads it once the outer activation has returned.
struct Nested {
    int inner_result = 0;
    int inner_level = 0;
    int outer_exit_while_inner = 0;
    std::string refusal;
};
Nested nested;

// Runs from the inner dialog's loop. It first tries to leave the outer dialog, which is refused
// with -1 because that loop is not the innermost, and then ends the inner loop with 5.
int LeaveInner(void*, void*) {
    nested.inner_level = _ui_event_loop_level();
    nested.refusal = Errors([] { nested.outer_exit_while_inner = ui_exit_device("outer", 9); });
    ui_exit_device("inner", 5);
    return 0;
}

int OpenInner(void*, void*) {
    // The timer must be set before the activation, which blocks until LeaveInner exits the dialog.
    ui_set_timer(20, LeaveInner, nullptr, nullptr);
    nested.inner_result = ui_activate_device("inner");
    ui_unmanage_device("inner");
    // By now the inner loop has ended, so outer is innermost again and the same kind of exit that
    // was refused before succeeds.
    ui_exit_device("outer", 7);
    return 0;
}

TEST(BlockingLoops, NestedModalDialogsReturnTheirExitValues) {
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("outer", UI_APPLICATION_MODAL), 0);
    ASSERT_EQ(apitest::MakeDialog("inner", UI_MENU_MODAL), 0);
    ASSERT_NE(ui_set_timer(10, OpenInner, nullptr, nullptr), nullptr);

    // Blocks while the whole nesting plays out: at 10 OpenInner raises inner, 20 later LeaveInner
    // ends it with 5, and OpenInner then ends this loop with 7. The level goes from 1 to 2 and is
    // back at 0 here.
    EXPECT_EQ(ui_activate_device("outer"), 7);
    EXPECT_EQ(nested.inner_result, 5);
    EXPECT_EQ(nested.inner_level, 2);
    EXPECT_EQ(nested.outer_exit_while_inner, -1);
    EXPECT_NE(nested.refusal.find("Cannot exit device: outer in a higher level loop"), std::string::npos)
        << nested.refusal;
    EXPECT_EQ(_ui_event_loop_level(), 0);
    EXPECT_EQ(ui_unmanage_device("outer"), 0);
}

struct Again {
    int result = 0;
    int level_before = 0;
    int level_after = 0;
    std::string errors;
};
Again again;

// Activates the dialog again from inside its own loop. The levels taken around the refused call
// are both 1, so the refusal entered no loop, and the exit with 4 ends the one that is running.
int ActivateAgain(void*, void*) {
    again.level_before = _ui_event_loop_level();
    again.errors = Errors([] { again.result = ui_activate_device("twice"); });
    again.level_after = _ui_event_loop_level();
    ui_exit_device("twice", 4);
    return 0;
}

TEST(BlockingLoops, MenuModalBlocksAsParentModalAndRefusesASecondLoop) {
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("twice", UI_MENU_MODAL), 0);
    ASSERT_NE(ui_set_timer(10, ActivateAgain, nullptr, nullptr), nullptr);
    EXPECT_EQ(ui_activate_device("twice"), 4);
    EXPECT_EQ(again.result, -1);
    EXPECT_NE(again.errors.find("Dialog twice is already in an event loop"), std::string::npos)
        << again.errors;
    EXPECT_EQ(again.level_before, 1);
    EXPECT_EQ(again.level_after, 1);
    int style = -1;
    EXPECT_EQ(ui_inquire("twice", "twice", uiattr::kDialogStyle, &style, 0), 0);
    // The style reads back as parent modal: the activation changed what was set.
    EXPECT_EQ(style, UI_PARENT_MODAL);
    EXPECT_EQ(ui_unmanage_device("twice"), 0);
}

TEST(BlockingLoops, ModelessDialogsReturnAtOnceAndStayManaged) {
    ASSERT_TRUE(apitest::Started());
    struct Case {
        const char* name;
        int style;
        int style_after;
    };
    const Case cases[] = {
        {"plain", UI_MODELESS, UI_MODELESS},
        {"message", UI_MESSAGE_MODELESS, UI_MESSAGE_MODELESS},
        {"menu", UI_MENU_MODELESS, UI_MODELESS},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(apitest::MakeDialog(c.name, c.style), 0);
        EXPECT_EQ(ui_activate_device(c.name), 0) << c.name;
        EXPECT_EQ(_ui_event_loop_level(), 0) << c.name;
        int style = -1;
        EXPECT_EQ(ui_inquire(c.name, c.name, uiattr::kDialogStyle, &style, 0), 0);
        EXPECT_EQ(style, c.style_after) << c.name;
        // Activation returned without a loop, yet the dialog is still up until it is destroyed
        // below.
        EXPECT_EQ(_ui_krn_is_managed(_ui_mgr_find_component(c.name, c.name)), 1) << c.name;
        EXPECT_EQ(ui_destroy_device(c.name), 0) << c.name;
    }
}

// Writes through a pointer to the test's local variable. That stays valid because the test is
// blocked in the activation while this runs.
int DestroyInsideLoop(void* result, void*) {
    *static_cast<int*>(result) = ui_destroy_device("busy");
    // The refused destroy leaves the dialog in its loop, so this exit is still needed to let the
    // activation return.
    ui_exit_device("busy", 1);
    return 0;
}

TEST(BlockingLoops, DialogInItsLoopIsNotDestroyed) {
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("busy", UI_APPLICATION_MODAL), 0);
    int destroyed = 0;
    ASSERT_NE(ui_set_timer(10, DestroyInsideLoop, &destroyed, nullptr), nullptr);
    const std::string errors = Errors([] { EXPECT_EQ(ui_activate_device("busy"), 1); });
    EXPECT_EQ(destroyed, -1);
    EXPECT_NE(errors.find("Tried to destroy dialog inside event loop"), std::string::npos) << errors;
    EXPECT_EQ(ui_unmanage_device("busy"), 0);
    // The same call succeeds once the loop has ended and the dialog is unmanaged.
    EXPECT_EQ(ui_destroy_device("busy"), 0);
}

TEST(BlockingLoops, LeavingADialogOutsideItsLoopIsRefused) {
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("idle", UI_MODELESS), 0);
    // Managing shows the dialog without entering a loop, so there is none for the exit to end.
    ASSERT_EQ(ui_manage_device("idle"), 0);
    const std::string errors =
        Errors([] { EXPECT_EQ(_ui_exit_device(_ui_mgr_find_component("idle", "idle"), 2), -1); });
    EXPECT_NE(errors.find("Dialog idle is not in an event loop"), std::string::npos) << errors;
    EXPECT_EQ(_dui_get_alien_eventloop_flag(), 0);
}

} // namespace
