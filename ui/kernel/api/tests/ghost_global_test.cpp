// A ghost session records the application's global operations that were done, with the arguments
// they were given, and leaves out those that failed.
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kTrail = "ghost_global_trail.txt";

// Flushes the recording, reads it whole and returns the part from the "! global" marker on, so
// whatever start-up recorded is left out. A missing marker gives an empty string, which fails the
// test's search for the recorded line.
std::string Recorded() {
    tc_flush_output();
    std::ifstream in(kTrail, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string trail = text.str();
    const size_t at = trail.find("! global\n");
    return at == std::string::npos ? std::string() : trail.substr(at);
}

TEST(GhostGlobal, OnlyDoneGlobalOperationsAreRecorded) {
    // A trail left by an earlier run could otherwise supply the expected line.
    std::remove(kTrail);
    ui_trail_install();
    // The output file is named before start-up.
    ASSERT_EQ(_ui_trail_set_output_file(kTrail), 0);
    ASSERT_TRUE(ui_testing::start());
    _ui_trail_write_text(u"! global\n");
    EXPECT_EQ(ui_global_do_operation(6020, 130), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_global_do_operation(6020, 9999), -1);
    ::testing::internal::GetCapturedStderr();
    _ui_trail_write_text(u"! end\n");
    const std::string lines = Recorded();
    EXPECT_NE(lines.find("GhostGlobalExecute `ResetColor` 6020 \\\n 130\n"), std::string::npos) << lines;
    // The refused call's argument is unique to it, so its absence shows that the call left no
    // line.
    EXPECT_EQ(lines.find("9999"), std::string::npos) << lines;
}

} // namespace
