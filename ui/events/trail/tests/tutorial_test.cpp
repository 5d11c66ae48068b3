// Tutorial playback on the native layer: the recorded action runs once, while the component's own
// raises are left out, so that a replayed step does not run twice.
#include "ui/events/startup_services.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

int activations = 0;

int CountActivate(void*, void*) {
    ++activations;
    return 0;
}

TEST(TutorialPlayback, TheRecordedActionRunsAndTheComponentsOwnRaiseDoesNot) {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("tour", "(Dialog tour (Components (PushButton ok)) (Resources))"), 0);
    ASSERT_EQ(ui_set_action("tour", "ok", UI_ACTIVATE_ACTION, CountActivate, nullptr, nullptr), 0);
    const DBHandle ok = ui_testing::component("tour", "ok");
    // Before any trail was opened the mode is undecided and a raise goes through.
    EXPECT_EQ(_ui_trail_tutorial_mode(), 0);
    EXPECT_EQ(_ui_krn_callback(ok, UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 1);

    std::ofstream("tour_trail.txt", std::ios::binary)
        << "!UI trail file version 1\n!Application name  `tour`\n~ Activate `tour` `ok`\n";
    ASSERT_EQ(_ui_trail_set_input_file("tour_trail.txt"), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    EXPECT_EQ(_ui_trail_tutorial_mode(), 1);
    EXPECT_EQ(_ui_krn_callback(ok, UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(_ui_trail_play_step(), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 2);
    _ui_trail_stop_playback();
    ui_testing::destroy_device("tour");
}

} // namespace
