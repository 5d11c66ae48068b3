// Statistic mode (OZMTOOL_DEBUG=stat): the log's mark and header, then one sorted count line per call
// and status.
#include "toolkit/utils/testlib/test_log.h"
#include "toolkit/utils/tests/test_log_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TestLogStatistic, HeaderThenSortedCounts) {
    const std::string folder = fresh_log_folder("stat-log");
    // The name ends in .txt, yet the test reads back stat_run.log from the folder, so it also pins
    // how the log's file name is formed.
    setenv("OZMTOOL_LOG_FILE", "stat_run.txt", 1);
    ASSERT_EQ(tk_test_run_mode(), TK_RUN_STATISTIC);
    ASSERT_EQ(tk_test_log_start("ignored", "34.0", "2019292"), 0);
    // These six reports hold five different pairs of name and status: OzmSolidInit comes twice
    // with 0 and so must end as one line with count 2, while OzmArrayAlloc with -4 and with 0 stay
    // apart.
    tk_test_call_report("OzmSolidInit", "one", 0, 0);
    tk_test_call_report("OzmArrayAlloc", "two", -4, 1);
    tk_test_call_report("OzmArrayAlloc", "three", 0, 0);
    tk_test_call_report("OzmSolidInit", "four", 0, 0);
    tk_test_call_report("OzmArrayAlloc(count)", "five", 0, 0);
    tk_test_call_report("OzmAVeryLongToolkitCallNameThatGoesOnAndOn", "six", -1, 1);
    ASSERT_EQ(tk_test_log_close(), 0);

    const std::string bytes = file_bytes(folder + "/stat_run.log");
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "the log starts with the UTF-8 mark";
    const std::vector<std::string> lines = lines_of(bytes.substr(3));
    // This has to stop the test when it fails, because the checks below index up to lines[12]
    // without looking at the size again.
    ASSERT_EQ(lines.size(), 8u + 5u);
    EXPECT_EQ(lines[0], "# Ozm/TOOLKIT Regression Test Log");
    EXPECT_EQ(lines[1], "#--------------------------------");
    EXPECT_EQ(lines[2], "# Ozm/ENGINEER version : 34.0");
    EXPECT_EQ(lines[3], "# Ozm/ENGINEER build   : 2019292");
    EXPECT_EQ(lines[4].rfind("# Started at           : ", 0), 0u);
    EXPECT_EQ(lines[4].size(), 25u + 24u) << "the C library's 24-character time";
    EXPECT_EQ(lines[5], "#");
    EXPECT_EQ(lines[6], "# Ozm/TOOLKIT Function         Called From                   Status");
    EXPECT_EQ(lines[7], "#");
    // The rows stand in byte order of the name, then by status: 'V' sorts before 'r', -4 before 0,
    // and a name before a longer one that begins with it.
    struct Count {
        std::string name;
        int status;
        int count;
    } expected[] = {
        {"OzmAVeryLongToolkitCallNameThatGoe..", -1, 1}, // 34 characters and ".."
        {"OzmArrayAlloc", -4, 1},
        {"OzmArrayAlloc", 0, 1},
        {"OzmArrayAlloc(count)", 0, 1},
        {"OzmSolidInit", 0, 2},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        std::istringstream fields(lines[8 + i]);
        std::string name;
        std::string where;
        // If the line ends before the status, the stream has already failed and 99 stays, which no
        // expected row holds.
        int status = 99;
        int count = 0;
        fields >> name >> where >> status >> count;
        EXPECT_EQ(name, expected[i].name) << lines[8 + i];
        EXPECT_EQ(where, "internal()");
        EXPECT_EQ(status, expected[i].status) << lines[8 + i];
        EXPECT_EQ(count, expected[i].count) << lines[8 + i];
    }

    // A second start appends to the same file without a second mark.
    ASSERT_EQ(tk_test_log_start(nullptr, "34.0", "2019292"), 0);
    ASSERT_EQ(tk_test_log_close(), 0);
    const std::string again = file_bytes(folder + "/stat_run.log");
    // The search starts at 3 to pass over the mark that opens the file.
    EXPECT_EQ(again.find("\xEF\xBB\xBF", 3), std::string::npos);
    EXPECT_EQ(again.rfind(bytes, 0), 0u);
}

} // namespace
