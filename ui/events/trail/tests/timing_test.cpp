// The timing comments that the timing switch puts in front of each output line.
#include "ui/events/trail/coordinator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(TrailTiming, EachWholeLineGetsATimingCommentInFront) {
    ASSERT_TRUE(tc_open_output("timing_out.txt"));
    // A line written in two pieces gets one comment; a continued line none before its second half.
    ASSERT_TRUE(tc_write_line(u"~ Activate `d`"));
    ASSERT_TRUE(tc_write_line(u" `ok`\n"));
    ASSERT_TRUE(tc_write_line(u"~ Input `d` `f` \\\n"));
    ASSERT_TRUE(tc_write_line(u" `x`\n"));
    tc_flush_output();
    std::ifstream in("timing_out.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::regex expected("!TRAIL_TIMING: session time (\\d+) \\(ms\\), interval = \\1 \\(ms\\)\n"
                              "~ Activate `d` `ok`\n"
                              "!TRAIL_TIMING: session time \\d+ \\(ms\\), interval = \\d+ \\(ms\\)\n"
                              "~ Input `d` `f` \\\\\n `x`\n");
    EXPECT_TRUE(std::regex_match(text.str(), expected)) << text.str();
}

} // namespace
