#include "plugin_runtime/memstat.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MemoryUsageReports, ManagersWithoutABlockWalkAnswerTwoAndPrintNothing) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(memstat_report(nullptr), 2);
    EXPECT_EQ(memstat_increment_report(nullptr), 2);
    EXPECT_EQ(memstat_report_kept(nullptr), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    auto record = std::make_unique<memstat_record>();
    record->words[0] = 77;
    EXPECT_EQ(memstat_gather_sorted(record.get()), 0);
    EXPECT_EQ(record->words[0], 77);
    EXPECT_EQ(memstat_key_listed("getmem"), 0);
}

} // namespace
