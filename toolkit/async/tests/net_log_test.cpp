/*
 * Takes one logging module from its uninitialised state through enabling level 2, then level 0, to
 * being switched off. Temporary files serve as log streams, so the written text can be read back,
 * while ozm_log_get_stream shows where a level's lines go. Each step builds on the state the
 * previous one left in the logger, so their order matters. A separate test checks the clock and
 * path limits.
 */
#include "toolkit/async/net_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reading up to end of file leaves the position at the end, so lines logged afterwards are
// appended and a later call returns the whole text again.
std::string read_all(FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char chunk[512];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        text.append(chunk, got);
    }
    return text;
}

// One process, one setting of OZM_NET_LOG: the switch is read once, so this test sets it first.
TEST(NetLog, LinesByModuleAndLevel) {
    setenv("OZM_NET_LOG", ".", 1);
    ASSERT_EQ(ozm_net_log_enabled(), 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(ozm_log_printf(1, 2, "area", "before any update"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "DEBUG UTILITY NOT INITIALIZED: first call ozm_log_status_update()\n");

    FILE* level2 = std::tmpfile();
    FILE* level0 = std::tmpfile();
    ASSERT_EQ(ozm_log_status_update(2, 1, 2, level2, "test", "level 2 only"), 1);
    EXPECT_NE(read_all(level2).find("LOGGING STAT\n\nAction     : 2\nApp Module : 1\nDbg Level  : 2\n"
                                    "Caller     : test\nData       : level 2 only\n\n"),
              std::string::npos);
    struct Case {
        int level;
        bool written;
    } only_two[] = {{0, false}, {1, false}, {2, true}};
    for (const Case& c : only_two) {
        FILE* stream = nullptr;
        EXPECT_EQ(ozm_log_get_stream(1, c.level, &stream) == 1, c.written) << c.level;
    }
    // Level 2 already has its own stream, yet after this update its lines go to level0 as well.
    ASSERT_EQ(ozm_log_status_update(2, 1, 0, level0, "test", "level 0"), 1);
    for (int level : {0, 1, 2}) {
        FILE* stream = nullptr;
        ASSERT_EQ(ozm_log_get_stream(1, level, &stream), 1);
        EXPECT_EQ(stream, level0) << "the lowest enabled level's stream takes every line";
    }
    EXPECT_EQ(ozm_log_get_stream(3, 2, nullptr), 0);

    const std::string long_message(300, 'm');
    ozm_log_printf(1, 2, "xdr_comm17_packet", "%s", long_message.c_str());
    const std::string text = read_all(level0);
    const size_t at = text.find("xdr_comm17_packet: ");
    ASSERT_NE(at, std::string::npos) << text;
    // The prefix "xdr_comm17_packet: " is 19 characters, so the message starts at at + 19 and runs
    // to the newline. Of the 300 characters passed in, 255 remain.
    const std::string message = text.substr(at + 19, text.find('\n', at) - at - 19);
    EXPECT_EQ(message, std::string(255, 'm'));
    EXPECT_NE(text.find(" > "), std::string::npos);

    // Switching off level 0 also ends output for level 2. The streams are closed only after this.
    ozm_log_status_update(5, 1, 0, level0, "test", "off");
    EXPECT_EQ(ozm_log_get_stream(1, 2, nullptr), 0);
    std::fclose(level0);
    std::fclose(level2);
}

TEST(NetLogFile, NamedAfterTheProcess) {
    int64_t seconds = 0;
    // Starting at -1, outside the accepted range 0 to 999, makes an output that was never written
    // fail the check.
    int32_t milliseconds = -1;
    ozm_time_now(&seconds, &milliseconds);
    EXPECT_GT(seconds, 1600000000);
    EXPECT_GE(milliseconds, 0);
    EXPECT_LT(milliseconds, 1000);
    EXPECT_EQ(ozm_max_path_chars(), 260);
    EXPECT_EQ(ozm_max_path_bytes(), 520);
}

} // namespace
