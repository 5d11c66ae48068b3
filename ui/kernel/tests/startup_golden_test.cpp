// What start-up without graphics reports to a toolkit developer, line for line.
#include "ui/kernel/tests/kernel_fixture.h"

#include "testing/files.h"

#include <filesystem>

namespace {

TEST(StartUpReport, MatchesTheRecordedReport) {
    // The toolkit-internal audience with information switched on; the application's directory
    // variable unset, so start-up reports it and sets it to ".".
    setenv("UI_MSG_AUDIENCE", "QUORVANT", 1);
    setenv("UI_MSG_LEVELS", "INFO", 1);
    unsetenv("UI_THREAD_SAFE");
    // The processor's hypervisor report is the machine's: the switch answers for it.
    setenv("UI_HYPERVISOR", "F", 1);
    unsetenv("T_DIRECTORY");
    // Without language variables the session is English.
    for (const char* variable : {"OZM_LANG", "LANG", "LC_ALL"}) {
        unsetenv(variable);
    }
    ui_msg_forget_settings();
    char program[] = "t";
    char nographics[] = "-nographics";
    char* argv[] = {program, nographics, nullptr};
    int argc = 2;
    const std::string report = kernel_test::Errors([&] {
        ASSERT_EQ(_ui_parse_options(&argc, argv), 0);
        ASSERT_EQ(_ui_initialize(&argc, argv, "T", "t"), 0);
        ASSERT_EQ(_ui_open_application("T", "t"), 0);
        ASSERT_EQ(_ui_shutdown(), 0);
    });
    const std::filesystem::path golden = std::filesystem::path(UI_KERNEL_FIXTURES) / "startup_nographics.txt";
    EXPECT_EQ(report, ulmar::test::read_file(golden));
    ASSERT_NE(getenv("T_DIRECTORY"), nullptr);
    EXPECT_STREQ(getenv("T_DIRECTORY"), ".");
}

} // namespace
