#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/async/net_log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Run twice by CTest: without OZM_NET_LOG, and with it naming a folder that cannot take the file.
TEST(NetLogSetting, OffWritesNothingAndAnUnusableFolderFallsBackToStandardError) {
    const bool set = std::getenv("OZM_NET_LOG") != nullptr;
    EXPECT_EQ(ozm_net_log_enabled(), set ? 1 : 0);
    EXPECT_EQ(ozm_net_log_stream(), btk_stderr());
    testing::internal::CaptureStderr();
    EXPECT_EQ(ozm_log_printf(1, 2, "area", "%s", "a line"), 1);
    const std::string before_update = testing::internal::GetCapturedStderr();
    EXPECT_EQ(before_update.empty(), !set) << before_update;
    EXPECT_EQ(ozm_log_status_update(3, 1, 0, btk_stderr(), "test", "all levels"), 1);
    FILE* stream = nullptr;
    EXPECT_EQ(ozm_log_get_stream(1, 2, &stream), set ? 1 : 0);
}

} // namespace
