// A ghost session that records needs the trail as the session wrote it: output stays on whatever the
// program asks, the program's output fixers are not taken, commands are recorded as their
// components' action lines, and texts that do not convert are not reported. The session's text gets
// the recorded lines, not the program's comments.
#include "ui/events/ghost.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/command_lines.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/tokens.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kOutput = "ghost_rules_trail.txt";

int Rename(const char*, char* fixed) {
    std::strcpy(fixed, "renamed");
    return 1;
}

const char* RenameContext(const char*) {
    return "renamed";
}

TEST(GhostRecordingTrail, KeepsTheSessionsNamesAndActionLines) {
    ui_trail_install();
    ASSERT_EQ(_ui_trail_set_output_file(kOutput), 0);
    // As "-uinolog" leaves it: the session's recording turns output on again when the program opens.
    _ui_trail_set_output_enabled(0);
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(_ui_ghost_is_recording(), 1);
    EXPECT_EQ(_ui_trail_output_on(), 1);
    ASSERT_EQ(ui_global_modify(4005, 0, 0), 0);
    int32_t on = 0;
    ASSERT_EQ(ui_global_inquire(4005, &on, 0), 0);
    EXPECT_EQ(on, 1);

    EXPECT_EQ(_ui_krn_global_do_operation(6003, reinterpret_cast<void*>(&Rename)), 0);
    EXPECT_EQ(_ui_krn_global_do_operation(6098, reinterpret_cast<void*>(&RenameContext)), 0);
    ASSERT_EQ(ui_testing::create_device("rec", "(Dialog rec (Components (PushButton ok)) (Resources))"), 0);
    ASSERT_EQ(_ui_trail_write_action_line(ui_testing::component("rec", "ok"), UI_ACTIVATE_ACTION), 0);
    uiCmdCommand* go = _uicmd_command_alloc_holder("go");
    ASSERT_EQ(_ui_trail_write_command("main", go, nullptr, UI_ACTIVATE_ACTION, DB_NULL_HANDLE), 0);
    tc_flush_output();
    std::stringstream recorded;
    recorded << std::ifstream(kOutput, std::ios::binary).rdbuf();
    EXPECT_NE(recorded.str().find("\n~ Activate `rec` `ok`\n~ Command `go@main` \n"), std::string::npos)
        << recorded.str();
    EXPECT_FALSE(_ui_trail_cmd_output_enabled(DB_NULL_HANDLE));
    ASSERT_EQ(ui_trail_printf_comment("a program's note\n"), 0);
    std::stringstream ghost_text;
    ghost_text << std::ifstream("ghost_rules/ghost.txt", std::ios::binary).rdbuf();
    EXPECT_NE(ghost_text.str().find("~ Activate `rec` `ok`\n"), std::string::npos) << ghost_text.str();
    EXPECT_EQ(ghost_text.str().find("a program's note"), std::string::npos) << ghost_text.str();

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_parser_write_str("a\xff"), u" `a\xe000\xff`");
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("Found invalid text string"), std::string::npos) << messages;
    ui_testing::destroy_device("rec");
}

} // namespace
