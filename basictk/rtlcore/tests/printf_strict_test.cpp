// Format errors in strict mode (BTK_USE_STRICT_PRINTF is set for this program) go through the
// abort path; when the abort hook handles them the engine goes on as in the default mode.
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Report {
    std::string message, file, detail;
    int line;
};
std::vector<Report> g_reports;

// Returns 0 so that the engine goes on after the report; the tests check the count and the buffer
// of the finished call.
int keep_report(const char* message, const char* file, int line, const char* detail) {
    // The braces fill the members in their declared order, in which detail comes before line,
    // unlike in the parameter list.
    g_reports.push_back({message, file, detail, line});
    return 0;
}

class Strict : public ::testing::Test {
protected:
    void SetUp() override {
        btk_rtl_ensure_init();
        btk_set_abort_hook(keep_report);
        // The list is a global of the whole program, so the reports of an earlier test must go
        // first.
        g_reports.clear();
    }
    void TearDown() override { btk_set_abort_hook(nullptr); }
};

TEST_F(Strict, ErrorsAreReportedWithTheEnginesLabel) {
    char buf[64];
    EXPECT_EQ(btk_snprintf(buf, sizeof buf, "%hs|%d", "ab", 5), 4);
    EXPECT_EQ(std::string(buf), "ab|5") << "the conversion proceeds after the report";
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].message, "btk_vsnprintf: invalid modifier and specifier combination");
    EXPECT_EQ(g_reports[0].detail, "pfAbortLow");
    EXPECT_EQ(g_reports[0].file, "basictk/rtlcore/srcwrappers/btkprintf");
    EXPECT_EQ(g_reports[0].line, 1828);
    g_reports.clear();
    EXPECT_EQ(btk_snprintf(buf, sizeof buf, "ok%y"), 0);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].message, "btk_vsnprintf: invalid format specification");
    g_reports.clear();
    // The byte that starts no valid character is still copied: a, the byte and 1 make 3.
    EXPECT_EQ(btk_snprintf(buf, sizeof buf, "a\xff%d", 1), 3);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].message, "btk_vsnprintf: invalid multibyte character sequence");
    g_reports.clear();
    // The 7 is written, then the second use of argument 1 fails and takes the space before it
    // along, which leaves a count of 1.
    EXPECT_EQ(btk_snprintf(buf, sizeof buf, "%1$d %1$s", 7), 1);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].message, "btk_vsnprintf: redefinition of specifier");
    EXPECT_EQ(g_reports[1].message, "btk_vsnprintf: invalid format specification")
        << "a number is never followed as a string";
}

TEST_F(Strict, OverlappingBuffersAreAlwaysReported) {
    char buf[32] = "";
    // The x is stored before %s reads its argument, so buf then holds x and the output becomes xx.
    EXPECT_EQ(btk_sprintf(buf, "x%s", buf), 2);
    EXPECT_EQ(std::string(buf), "xx") << "the argument is taken as the text stored so far";
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].message, "btk_vsnprintf: I/O buffers overlapping is not allowed");
}

} // namespace
