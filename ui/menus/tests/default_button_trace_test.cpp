// The usage trace of the default button: activating the dialog's default button, by a click or by
// Space, writes one DEFAULT line with the button's name; other buttons write none.
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/focus.h"
#include "ui/testing/fixture.h"

#include "platform/win/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Runs a table of two-button dialogs against one trace file and checks what each activation adds
// to it. Written flushes the trace and reads the whole file, and DefaultLines reduces that to
// button names. The file keeps growing from case to case, so the test compares only the names that
// come after those present before the activation.
const char* const kOutput = "default_trace_out.txt";

std::string Written() {
    // Flushing first brings lines still held in memory into the file; without it a line just
    // traced could be missed.
    tc_flush_output();
    std::ifstream in(kOutput, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The DEFAULT lines written so far, as "name name ...".
std::string DefaultLines(const std::string& written) {
    // The time may be any digits in this shape; the group captures the name between the
    // parentheses. A line ending in "12:34:56.789 (ok)" adds "ok " to the result.
    const std::regex usage("! USAGE_INFO: DEFAULT \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\(([^)]*)\\)\n");
    std::string names;
    for (auto it = std::sregex_iterator(written.begin(), written.end(), usage); it != std::sregex_iterator();
         ++it) {
        names += (*it)[1].str() + " ";
    }
    return names;
}

TEST(DefaultButtonTrace, OnlyTheDefaultButtonsActivationIsTraced) {
    std::remove(kOutput);
    ui_trail_install();
    ASSERT_EQ(_ui_trail_set_output_file(kOutput), 0);
    ASSERT_TRUE(ui_testing::start());
    struct Case {
        const char* what;
        const char* default_name;
        const char* clicked; // null: Space on the focused default button
        const char* traced;
    };
    // The traced texts end in a space because DefaultLines puts one after each name. With "/" as
    // the default, the button that was clicked is the one traced.
    const Case cases[] = {
        {"a click on the default button", "ok", "ok", "ok "},
        {"a click on another button", "ok", "other", ""},
        {"Space on the default button", "ok", nullptr, "ok "},
        {"every button a default one", "/", "other", "other "},
        {"no default button", "", "ok", ""},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Numbers the devices trace1, trace2 and so on, so that no two cases share a name.
        const std::string device = "trace" + std::to_string(++made);
        std::string resources = " (ok.Label \"OK\") (other.Label \"Other\")";
        // A case without a default name leaves the resource out altogether.
        if (*c.default_name != '\0') {
            resources += std::string(" (.DefaultButton \"") + c.default_name + "\")";
        }
        ASSERT_EQ(ui_testing::create_device(device, "(Dialog " + device +
                                                        " (Components (PushButton ok) (PushButton other))"
                                                        " (Resources (.Layout (Grid (Rows 1) (Cols 1 1) ok other))" +
                                                        resources + "))"),
                  0);
        ui_testing::run_until_idle();
        const std::string before = DefaultLines(Written());
        if (c.clicked != nullptr) {
            ASSERT_TRUE(ui_testing::click(ui_testing::component(device, c.clicked)));
        } else {
            // Space goes to whatever has the focus, so the focus is set on ok and allowed to
            // settle before the key is sent.
            ASSERT_EQ(_ui_krn_set_focus(ui_testing::component(device, "ok")), 0);
            ui_testing::run_until_idle();
            ui_testing::key(plat::win::VK_SPACE);
        }
        ui_testing::run_until_idle();
        // The earlier names are a prefix of the new ones. In the third case "ok " is there before
        // and "ok ok " after, so cutting 3 characters leaves "ok ".
        EXPECT_EQ(DefaultLines(Written()).substr(before.size()), c.traced) << Written();
        ui_testing::destroy_device(device);
    }
}

} // namespace
