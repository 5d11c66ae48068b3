// The message box played by a trail: the trail presses a button, the box returns its bit, and the
// recording trail holds the box's kind and each line of its text as comments.
#include "testing/files.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/action_calls.h"
#include "ui/kernel/api/event_loops.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_manager.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One trail for the whole program: each message box below consumes the line that presses its button.
struct Case {
    const char* trail_line;
    int buttons;
    int default_button;
    int result;
};
const Case kPresses[] = {
    {"~ Activate `UI Message Dialog` `no`", 8 | 16 | 128, 8, 16},
    {"~ Close `UI Message Dialog` `UI Message Dialog`", 8 | 16 | 128, 8, 128},
    {"~ Activate \"UI Message Dialog\" ok", 32, 32, 32},
};

bool StartedWithTrail() {
    static const bool written = [] {
        std::ofstream trail("press.txt");
        trail << "!UI trail file version 1\n";
        for (const Case& c : kPresses) {
            trail << c.trail_line << "\n";
        }
        return true;
    }();
    return written && apitest::Started({"-uitrail", "press", "-uitrailout", "recorded.txt"});
}

TEST(MessageDialogTrail, WorkingDialogDoesNotBlockDuringPlayback) {
    ASSERT_TRUE(StartedWithTrail());
    ASSERT_EQ(apitest::MakeDialog("busy", UI_WORKING), 0);
    EXPECT_EQ(ui_activate_device("busy"), 0);
    EXPECT_EQ(_ui_event_loop_level(), 0);
    EXPECT_EQ(ui_destroy_device("busy"), 0);
}

TEST(MessageDialogTrail, PressedButtonIsTheResultAndTheTextIsRecorded) {
    ASSERT_TRUE(StartedWithTrail());

    for (const Case& c : kPresses) {
        EXPECT_EQ(ui_message_dialog(3, u"T", u"l1\nl2", nullptr, c.buttons, c.default_button), c.result)
            << c.trail_line;
    }

    const std::string recorded = ulmar::test::read_file("recorded.txt");
    EXPECT_EQ(recorded.find("!UI trail file version 1\n"), 0u) << recorded;
    EXPECT_NE(recorded.find("! Message Dialog: Question\n"
                            "!               : l1\n"
                            "!               : l2\n"),
              std::string::npos)
        << recorded;
}

struct Inner {
    int result = 0;
    bool device_during = false;
    bool device_after = true;
};
Inner inner;

int ExitInner(void*, void*) {
    inner.device_during =
        _ui_mgr_find_component("UI Message Dialog 1", "UI Message Dialog 1") != DB_NULL_HANDLE;
    ui_exit_device("UI Message Dialog 1", 32);
    return 0;
}

int OpenInner(void*, void*) {
    ui_set_timer(10, ExitInner, nullptr, nullptr);
    inner.result = ui_message_dialog(0, u"inner", u"inside", nullptr, 32, 32);
    inner.device_after =
        _ui_mgr_find_component("UI Message Dialog 1", "UI Message Dialog 1") != DB_NULL_HANDLE;
    ui_exit_device("UI Message Dialog", 8);
    return 0;
}

// Runs after the trail above has ended, so timers drive the boxes.
TEST(MessageDialogTrail, BoxRaisedWhileOneIsUpGetsANumberedDialogOfItsOwn) {
    ASSERT_TRUE(StartedWithTrail());
    ASSERT_NE(ui_set_timer(10, OpenInner, nullptr, nullptr), nullptr);

    EXPECT_EQ(ui_message_dialog(1, u"outer", u"first", nullptr, 8 | 16, 16), 8);
    EXPECT_EQ(inner.result, 32);
    EXPECT_TRUE(inner.device_during);
    EXPECT_FALSE(inner.device_after);
    // The shared box hid OK, which the call before showed, and took its exit action away.
    EXPECT_EQ(ui_action_is_set("UI Message Dialog", "ok", UI_ACTIVATE_ACTION), 0);
    EXPECT_EQ(ui_action_is_set("UI Message Dialog", "yes", UI_ACTIVATE_ACTION), 1);

    const std::string recorded = ulmar::test::read_file("recorded.txt");
    EXPECT_NE(recorded.find("! Message Dialog: Warning\n!               : first\n"), std::string::npos)
        << recorded;
    EXPECT_EQ(recorded.find("Message Dialog: Error"), std::string::npos) << recorded;
}

} // namespace
