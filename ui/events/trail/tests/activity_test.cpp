// The usage trace: the kinds its switch selects become comment lines of the recorded trail.
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

const char* const kOutput = "activity_out.txt";

// The words of the switch this program runs with, lower-cased.
std::string Selected() {
    const char* value = std::getenv("UI_TRAIL_ACTIVITY");
    std::string words = value != nullptr ? value : "";
    for (char& c : words) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return words;
}

// The usage lines of the recorded trail: their kind words and the whole text.
std::string UsageKinds(std::string* written) {
    tc_flush_output();
    std::ifstream in(kOutput, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    *written = text.str();
    const std::regex usage("! USAGE_INFO: ([A-Z]+) \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d( \\(.*\\))?\n");
    std::string kinds;
    for (auto it = std::sregex_iterator(written->begin(), written->end(), usage); it != std::sregex_iterator();
         ++it) {
        kinds += (*it)[1].str() + " ";
    }
    return kinds;
}

// The toolkit recording into the output, with dialog a holding button b.
bool StartRecording() {
    std::remove(kOutput);
    ui_trail_install();
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    return _ui_trail_set_output_file(kOutput) == 0 && ui_testing::start(options) &&
           ui_testing::create_device("a", "(Dialog a (Components (PushButton b)) (Resources))") == 0;
}

int clicked = 0;

// With actions selected: an action that runs callbacks is one ACTION line naming its component.
TEST(ActivityTrace, AnActionWithCallbacksNamesItsComponent) {
    if (Selected().find("action") == std::string::npos) {
        GTEST_SKIP() << "the program's switch does not select actions";
    }
    ASSERT_TRUE(StartRecording());
    const DBHandle button = ui_testing::component("a", "b");
    ASSERT_EQ(_ui_krn_add_action(button, UI_ACTIVATE_ACTION,
                                 reinterpret_cast<void*>(+[](void*, void*) -> int {
                                     ++clicked;
                                     return 0;
                                 }), nullptr, nullptr),
              0);
    ASSERT_TRUE(ui_testing::click(button));
    EXPECT_EQ(clicked, 1);
    std::string written;
    EXPECT_EQ(UsageKinds(&written), "ACTION ") << written;
    EXPECT_NE(written.find(" (b@a)\n"), std::string::npos) << written;
    ui_testing::destroy_device("a");
}

TEST(ActivityTrace, AClickIsOneMouseDownAndOneMouseUpAndMovesAreLeftOut) {
    if (Selected().find("mouse") == std::string::npos) {
        GTEST_SKIP() << "the program's switch does not select the buttons";
    }
    ASSERT_TRUE(StartRecording());
    // The times count from the toolkit's start-up.
    ui_testing::advance(61000);
    ASSERT_TRUE(ui_testing::move_at(ui_testing::component("a", "b"), 3, 3));
    ASSERT_TRUE(ui_testing::click(ui_testing::component("a", "b")));
    std::string written;
    EXPECT_EQ(UsageKinds(&written), "MOUSEDOWN MOUSEUP ") << written;
    EXPECT_NE(written.find("! USAGE_INFO: MOUSEDOWN 00:01:0"), std::string::npos) << written;
    ui_testing::destroy_device("a");
}

} // namespace
