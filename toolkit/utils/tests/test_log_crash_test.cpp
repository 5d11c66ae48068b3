// Crash mode (OZMTOOL_DEBUG=Crash, any case): every call is written; an unexpected failure writes
// "** CRASHED **" and ends the host session, an expected one does not.
#include "toolkit/utils/testlib/test_log.h"
#include "toolkit/utils/tests/engineer_abort.h"
#include "toolkit/utils/tests/test_log_support.h"

#include <gtest/gtest.h>

namespace {

TEST(TestLogCrash, OnlyAnUnexpectedFailureEndsTheSession) {
    const std::string folder = fresh_log_folder("crash-log");
    unsetenv("OZMTOOL_LOG_FILE");
    ASSERT_EQ(tk_test_run_mode(), TK_RUN_CRASH);
    ASSERT_EQ(tk_test_log_start("crash.run", "34.0", "7"), 0);
    tk_test_call_report("OzmSelect", "pick", -3, 1);
    tk_test_call_report("OzmSelect(filter)", "pick", -14, 1);
    EXPECT_EQ(engineer_aborts, 0) << "expected failures";
    tk_test_call_report("OzmModelitemNameGet", "name", -2, 1);
    EXPECT_EQ(engineer_aborts, 1);

    const std::vector<std::string> lines = lines_of(file_bytes(folder + "/crash.log").substr(3));
    ASSERT_EQ(lines.size(), 8u + 4u);
    char expected[256];
    std::snprintf(expected, sizeof expected, "%-37s %-37.37s%s", "OzmSelect", "pick", "-3");
    EXPECT_EQ(lines[8], expected);
    EXPECT_EQ(lines[10].substr(0, 19), "OzmModelitemNameGet");
    EXPECT_EQ(lines[11], "** CRASHED **");
}

} // namespace
