// Activation while a trail plays: a working dialog does not block, since nothing but the trail would
// end its loop.
#include "ui/containers/blocking_dialogs.h"
#include "ui/kernel/api/event_loops.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

bool StartedWithTrail() {
    static const bool written = [] {
        std::ofstream trail("playing.txt");
        trail << "!UI trail file version 1\n~ Activate `busy` `go`\n";
        return true;
    }();
    return written && apitest::Started({"-uitrail", "playing"});
}

TEST(Playback, WorkingDialogDoesNotBlockDuringPlayback) {
    ASSERT_TRUE(StartedWithTrail());
    ASSERT_EQ(apitest::MakeDialog("busy", UI_WORKING), 0);
    EXPECT_EQ(ui_activate_device("busy"), 0);
    EXPECT_EQ(_ui_event_loop_level(), 0);
    EXPECT_EQ(ui_destroy_device("busy"), 0);
}

} // namespace
