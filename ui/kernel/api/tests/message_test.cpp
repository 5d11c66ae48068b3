// The message box played by a trail: the trail presses a button, the box returns its bit, and the
// recording trail holds the box's kind and each line of its text as comments.
#include "testing/files.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/ui_api.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(MessageDialogTrail, PressedButtonIsTheResultAndTheTextIsRecorded) {
    struct Case {
        const char* trail_line;
        int buttons;
        int default_button;
        int result;
    };
    const Case cases[] = {
        {"~ Activate `UI Message Dialog` `no`", 8 | 16 | 128, 8, 16},
        {"~ Close `UI Message Dialog` `UI Message Dialog`", 8 | 16 | 128, 8, 128},
        {"~ Activate \"UI Message Dialog\" ok", 32, 32, 32},
    };
    {
        std::ofstream trail("press.txt");
        trail << "!UI trail file version 1\n";
        for (const Case& c : cases) {
            trail << c.trail_line << "\n";
        }
    }
    ASSERT_TRUE(apitest::Started({"-uitrail", "press", "-uitrailout", "recorded.txt"}));

    for (const Case& c : cases) {
        EXPECT_EQ(ui_message_dialog(3, u"T", u"l1\nl2", nullptr, c.buttons, c.default_button), c.result)
            << c.trail_line;
    }

    const std::string recorded = ulmar::test::read_file("recorded.txt");
    EXPECT_EQ(recorded.find("!UI trail file version 1\n"), 0u) << recorded;
    EXPECT_NE(recorded.find("! Message Dialog: Question\n"
                            "!               : l1\n"
                            "!               : l2\n"),
              std::string::npos)
        << recorded;
}

} // namespace
