// The usage trace: the kinds its switch selects become comment lines of the recorded trail.
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

const char* const kOutput = "activity_out.txt";

TEST(ActivityTrace, AClickIsOneMouseDownAndOneMouseUpAndMovesAreLeftOut) {
    std::remove(kOutput);
    ui_trail_install();
    ASSERT_EQ(_ui_trail_set_output_file(kOutput), 0);
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("a", "(Dialog a (Components (PushButton b)) (Resources))"), 0);
    // The times count from the toolkit's start-up.
    ui_testing::advance(61000);
    ASSERT_TRUE(ui_testing::move_at(ui_testing::component("a", "b"), 3, 3));
    ASSERT_TRUE(ui_testing::click(ui_testing::component("a", "b")));
    tc_flush_output();
    std::ifstream in(kOutput, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    const std::regex usage("! USAGE_INFO: ([A-Z]+) \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\n");
    std::string kinds;
    for (auto it = std::sregex_iterator(written.begin(), written.end(), usage); it != std::sregex_iterator();
         ++it) {
        kinds += (*it)[1].str() + " ";
    }
    EXPECT_EQ(kinds, "MOUSEDOWN MOUSEUP ") << written;
    EXPECT_NE(written.find("! USAGE_INFO: MOUSEDOWN 00:01:0"), std::string::npos) << written;
    ui_testing::destroy_device("a");
}

} // namespace
