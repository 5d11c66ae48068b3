// A ghost session that plays back writes no trail, and a trail line that fails is not offered to the
// program's handlers: the session's own lines stand for what the program did.
#include "ui/events/ghost.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/class.h"
#include "ui/kernel/krn.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

int out_of_sync = 0;
int CountOutOfSync(void*, void*) {
    ++out_of_sync;
    return 0;
}

int activations = 0;
int CountActivate(void*, void*) {
    ++activations;
    return 0;
}

TEST(GhostPlaybackTrail, WritesNoTrailAndOffersNoFailedLine) {
    ui_trail_install();
    ASSERT_EQ(_ui_trail_set_output_file("ghost_play_rules_trail.txt"), 0);
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(_ui_ghost_is_playing(), 1);
    EXPECT_EQ(_ui_trail_output_on(), 0);
    ASSERT_EQ(ui_global_modify(4005, 1, 0), 0);
    EXPECT_EQ(_ui_trail_output_on(), 0);

    ASSERT_EQ(_ui_krn_global_add_action(UI_TRAIL_OOS_ACTION, CountOutOfSync, nullptr, nullptr), 0);
    // Were the failed line offered, going out of sync would not end the trail.
    tc_set_continue(true);
    ASSERT_EQ(ui_testing::create_device("play", "(Dialog play (Components (PushButton ok)) (Resources))"), 0);
    ASSERT_EQ(ui_set_action("play", "ok", UI_ACTIVATE_ACTION, CountActivate, nullptr, nullptr), 0);
    std::ofstream("ghost_play_rules.txt", std::ios::binary)
        << "!UI trail file version 1\n~ Activate `nowhere` `x`\n~ Activate `play` `ok`\n~ Activate `play` `ok`\n";
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file("ghost_play_rules.txt"), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    EXPECT_EQ(_ui_trail_play_step(), -1);
    EXPECT_EQ(_ui_trail_play_step(), 1);
    ui_testing::run_until_idle();
    // Stopped before its end, which would end the program during a ghost session's playback.
    _ui_trail_stop_playback();
    EXPECT_EQ(out_of_sync, 0);
    EXPECT_EQ(activations, 1);
    ui_testing::destroy_device("play");
}

} // namespace
