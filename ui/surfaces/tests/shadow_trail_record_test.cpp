// The Shadow driven by injected clicks and a move ended by Escape, with recording on: the lines
// recorded are the kept trail, each button line carrying the target under the pointer as per-mille of
// its size.
#include "ui/surfaces/tests/shadow_trail_dialog.h"

#include "platform/win/input.h"
#include "ui/kernel/operations.h"

#include "testing/files.h"

#include <gtest/gtest.h>

namespace {

namespace win = plat::win;

TEST(ShadowTrailRecord, InputRecordsTheKeptTrail) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(shadow_trail::Make());
    const DBHandle s = shadow_trail::Shadow();
    // A double click a quarter into Beta, then a click at its bottom right after the double-click time.
    const DBHandle beta = ui_testing::component(shadow_trail::kDevice, "beta");
    ASSERT_TRUE(ui_testing::click_at(beta, 10, 5));
    ui_testing::advance(100);
    ASSERT_TRUE(ui_testing::click_at(beta, 10, 5));
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(beta, 30, 12));
    ui_testing::advance(1000);
    // A move that Escape ends over Alpha.
    ASSERT_EQ(_ui_krn_do_operation_v(s, 2079), 0);
    const DBHandle alpha = ui_testing::component(shadow_trail::kDevice, "alpha");
    ASSERT_TRUE(ui_testing::move_at(alpha, 6, 6));
    ASSERT_TRUE(ui_testing::move_at(alpha, 5, 5));
    ui_testing::key(win::VK_ESCAPE);
    _ui_trail_output_enable(0);
    tc_flush_output();
    // Named when the first line opened it.
    const std::string output = _ui_trail_output_file_name();
    EXPECT_EQ(ulmar::test::read_file(output), ulmar::test::read_file(shadow_trail::Trails() + "/shadow_moves.txt"))
        << "recorded in " << output << ": " << ulmar::test::read_file(output);
}

} // namespace
