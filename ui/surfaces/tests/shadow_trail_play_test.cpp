// The kept trail of the Shadow played in a fresh process with recording on: every line plays, the
// recording is the trail byte for byte, and the last button line gives the Shadow its target back.
#include "ui/surfaces/tests/shadow_trail_dialog.h"

#include "ui/kernel/attr_store.h"

#include "testing/files.h"

#include <gtest/gtest.h>

namespace {

TEST(ShadowTrailPlay, TheTrailPlaysAndRecordsItself) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(shadow_trail::Make());
    const std::string trail = shadow_trail::Trails() + "/shadow_moves.txt";
    const ui_testing::TrailResult played = ui_testing::play_trail(trail);
    _ui_trail_output_enable(0);
    tc_flush_output();
    const std::string output = _ui_trail_output_file_name();
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 10);
    EXPECT_EQ(ulmar::test::read_file(output), ulmar::test::read_file(trail)) << "the recording of the replay";
    // The last click's line names Beta with the point played over its size: 600 and 521 per mille of
    // 50 x 23 pixels.
    const DBHandle s = shadow_trail::Shadow();
    const DBHandle beta = ui_testing::component(shadow_trail::kDevice, "beta");
    ASSERT_EQ(_ui_attr_retrieve_int(beta, uiattr::k_Width), 50);
    ASSERT_EQ(_ui_attr_retrieve_int(beta, uiattr::k_Height), 23);
    EXPECT_EQ(DBHandle(uint32_t(_ui_attr_retrieve_int(s, 616))), beta);
    EXPECT_EQ(_ui_attr_retrieve_int(s, 617), 30);
    EXPECT_EQ(_ui_attr_retrieve_int(s, 618), 11);
}

} // namespace
