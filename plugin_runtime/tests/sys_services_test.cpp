#include "plugin_runtime/sys_services.h"

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <csignal>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(CrashPolicy, ALockedModeYieldsOnlyToAnotherLockedSetting) {
    struct Step {
        int mode;
        int lock;
        int previous;
        int after;
    };
    const Step steps[] = {
        {2, 0, -1, 2}, // -1: whatever the environment decided
        {1, 1, 2, 1},  {2, 0, 1, 1}, {3, 1, 1, 3}, {2, 0, 3, 3},
    };
    const int decided = crash_mode_get();
    EXPECT_TRUE(decided == 2 || decided == 3);
    for (const Step& s : steps) {
        const int previous = crash_mode_set_locked(s.mode, s.lock);
        if (s.previous != -1) {
            EXPECT_EQ(previous, s.previous) << s.mode << "/" << s.lock;
        }
        EXPECT_EQ(crash_mode_get(), s.after) << s.mode << "/" << s.lock;
    }
}

TEST(ConstantAnswers, RoundingAndPlaceholders) {
    struct Case {
        double x;
        double rounded;
    };
    const Case cases[] = {{2.5, 3.0}, {2.49, 2.0}, {-0.4, 0.0}, {0.0, 0.0}, {7.0, 7.0}};
    for (const Case& c : cases)
        EXPECT_EQ(round_half_up(c.x), c.rounded) << c.x;
    EXPECT_EQ(sys_true(), 1);
    EXPECT_EQ(sys_minus_one(), -1);
    EXPECT_EQ(user_id_get(), 0);
    EXPECT_EQ(group_id_get(), 0);
}

std::atomic<int> g_calls{0};
std::atomic<int> g_value{0};
void on_alarm(int value) {
    g_value = value;
    ++g_calls;
}

TEST(AlarmTimer, FiresOnceWithTenAndACancelledAlarmNever) {
    EXPECT_EQ(signal_set(ALARM_SIGNAL, on_alarm), on_alarm);
    EXPECT_EQ(alarm_start(3600), 0);
    alarm_cancel();
    EXPECT_EQ(alarm_start(0), 0);
    ulmar::test::wait_until([] { return g_calls.load() != 0; });
    EXPECT_EQ(g_calls.load(), 1);
    EXPECT_EQ(g_value.load(), 10);
    // A new alarm replaces a pending one: only the second may fire, and it is cancelled too.
    alarm_start(3600);
    alarm_start(3600);
    alarm_cancel();
    EXPECT_EQ(g_calls.load(), 1);
    signal_set(ALARM_SIGNAL, nullptr);
}

std::atomic<int> g_signalled{0};
void on_signal(int number) {
    g_signalled = number;
}

// Other signals than the alarm's go to the C library's handlers.
TEST(AlarmTimer, OtherSignalsAreTheLibrarysToHandle) {
    EXPECT_EQ(signal_set(SIGUSR1, on_signal), nullptr); // the default before
    std::raise(SIGUSR1);
    EXPECT_EQ(g_signalled.load(), SIGUSR1);
    EXPECT_EQ(signal_set(SIGUSR1, SIG_DFL), on_signal);
}

TEST(Placeholders, SpeakOnlyWhileARunModeIsSet) {
    const int32_t old = run_mode_set(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(get_key_buffer(), 0);
    x_setup_gc();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    run_mode_set(9029);
    testing::internal::CaptureStdout();
    EXPECT_EQ(get_key_buffer(), 0);
    x_setup_gc();
    EXPECT_EQ(set_init_active_area_func(), 0);
    EXPECT_EQ(user_id_get(), 0);
    EXPECT_EQ(user_id_get(), 0);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "DUMMY - get_key_buffer\nDUMMY - x_setup_gc\nDUMMY - set_init_active_area_func\nDUMMY - getpid\n");
    run_mode_set(old);
}

TEST(HostServices, ComputerNameAndAddress) {
    std::string expected;
    std::getline(std::ifstream("/proc/sys/kernel/hostname"), expected);
    char16_t name[80];
    ASSERT_NE(computer_name_w(name, 80), 0);
    std::string narrow;
    for (const char16_t* p = name; *p != 0; ++p)
        narrow += static_cast<char>(*p);
    EXPECT_EQ(narrow, expected.substr(0, 64));
    EXPECT_EQ(std::u16string(computer_name_w_cached()), std::u16string(name));
    ASSERT_NE(computer_name_w(name, 3), 0);
    EXPECT_EQ(std::u16string(name).size(), std::min<size_t>(2, expected.size()));
    unsigned char address[16] = {};
    const int length = local_host_address(address);
    EXPECT_TRUE(length == 0 || length == 4 || length == 16) << length;
    EXPECT_GT(process_id_get(), 0);
}

TEST(Printer, BytesReachAFilePrinterAndWritesNeedAnOpenPrinter) {
    dbg_err_reporting_set(0);
    void* printer = nullptr;
    EXPECT_EQ(WIN32_write_printer(&printer, "x", 1), -1);
    EXPECT_EQ(WIN32_close_printer(&printer), 1);
    const std::filesystem::path file = std::filesystem::current_path() / "printer_output.prn";
    ASSERT_EQ(WIN32_open_printer(file.c_str(), "report", &printer), 1);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(WIN32_write_printer(&printer, "page one\f", 9), 9);
    EXPECT_EQ(WIN32_write_printer(&printer, "two", 3), 3);
    EXPECT_EQ(WIN32_close_printer(&printer), 1);
    EXPECT_EQ(printer, nullptr);
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    EXPECT_EQ(bytes.str(), "page one\ftwo");
    std::filesystem::remove(file);
    EXPECT_EQ(WIN32_open_printer("/no/such/folder/out.prn", "report", &printer), 0);
    EXPECT_EQ(printer, nullptr);
    dbg_err_reporting_set(1);
}

} // namespace
