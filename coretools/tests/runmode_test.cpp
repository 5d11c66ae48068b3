#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

struct Outcome {
    int exit_code = -1; // -1 when a signal ended the child
    int signal = 0;
    std::string output;
};

// Runs `body` in a child process (the reporter's modes are fixed once per
// process) with standard output captured; the child ends with body's result.
Outcome in_child(const std::function<int()>& body) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        close(fds[1]);
        int result = body();
        std::fflush(nullptr);
        _exit(result);
    }
    close(fds[1]);
    Outcome outcome;
    char buffer[512];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
        outcome.output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        outcome.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

TEST(SeriousError, IsSilentWhileReportingIsOff) {
    Outcome outcome = in_child([] {
        run_mode_set(9029);
        return dbg_err_crash("f", "bad %d", 1) + 10 * dbg_order_msg("f", "x");
    });
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.output, "");
}

TEST(SeriousError, ContinuesSilentlyInANormalRun) {
    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        return dbg_err_crash("f", "bad %d", 1);
    });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.output, "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n");
}

TEST(SeriousError, CrashesInARegressionRunWithoutAsking) {
    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        unsetenv("DBG_ERR_SHOW_DIALOG");
        dbg_err_confirm_callback_set([](const char*, const char*) {
            std::printf("asked\n");
            return 0;
        });
        run_mode_set(9029);
        dbg_err_crash("check_table", "row %d missing\n\n", 7);
        return 0;
    });
    EXPECT_EQ(outcome.signal, SIGABRT);
    EXPECT_EQ(outcome.output,
              "check_table:  row 7 missing\ndbg_err_crash() -- crashing out in ORDER_DEBUG ONLY.\n");
}

TEST(SeriousError, MessagesAreFormattedByTheSystemsEngine) {
    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        dbg_err_confirm_callback_set([](const char*, const char*) { return 0; });
        run_mode_set(7);
        return dbg_err_crash("f", "at %p", static_cast<void*>(nullptr));
    });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.output, "f:  at 0x0\ndbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n");
}

// The fatal-error log formats with the system's engine too (a null %p is 0x0, not glibc's "(nil)").
TEST(FatalError, TheLogIsFormattedByTheSystemsEngine) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string log = std::string(tmp != nullptr ? tmp : "/tmp") + "/fatal_engine.log";
    Outcome outcome = in_child([&log] {
        fatal_error_log_set(1, log.c_str());
        return fatal_error("f", "at %p", static_cast<void*>(nullptr));
    });
    EXPECT_EQ(outcome.exit_code, 1);
    std::FILE* file = std::fopen(log.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char text[256] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    std::remove(log.c_str());
    EXPECT_EQ(std::string(text, got), "\n*** FATAL ERROR in f : ***\n\tat 0x0\n");
}

TEST(SeriousError, AStaticInTheMTSafeSetIsReported) {
    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        dbg_err_confirm_callback_set([](const char*, const char*) { return 0; });
        run_mode_set(7);
        thr_mt_safe_static_add("g_table");
        const int other = AbortIfInMTSafeSet("g_cache");
        const int listed = AbortIfInMTSafeSet("g_table");
        thr_mt_safe_static_remove("g_table");
        return other * 10 + listed;
    });
    EXPECT_EQ(outcome.exit_code, 1) << "only the listed static is reported";
    EXPECT_EQ(outcome.output,
              "AbortIfInMTSafeSet:  The program uses static/global data (g_table) in an unproper "
              "way\ndbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n");
}

TEST(SeriousError, ConfirmCallbackMayLetTheRunGoOn) {
    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        setenv("DBG_ERR_SHOW_DIALOG", "", 1);
        static std::string seen;
        dbg_err_confirm_callback_set([](const char* name, const char* message) {
            seen = std::string(name) + "|" + message;
            return 0;
        });
        run_mode_set(9029);
        int result = dbg_err_crash("f", "text");
        std::printf("%s\n", seen.c_str());
        return result;
    });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.output,
              "f:  text\ndbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\nf|text\n");
}

TEST(SeriousError, DropsAReportMadeWhileOneIsHandled) {
    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        static int nested = -1;
        dbg_err_continue_log_hook_set([](const char*, const char*) { nested = dbg_err_crash("inner", "x"); });
        int result = dbg_err_crash("outer", "x");
        return result * 10 + nested;
    });
    EXPECT_EQ(outcome.exit_code, 10);
}

TEST(DebugMessages, OrderMessagesSkipRepeatsAndInfoMayHaveNoName) {
    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        run_mode_set(-151);
        dbg_order_msg("f", "same");
        dbg_order_msg("f", "same");
        dbg_order_msg("f", "other");
        dbg_order_msg("f", "same");
        dbg_info_msg(nullptr, "bare %s", "text");
        dbg_info_msg("g", nullptr);
        return 0;
    });
    EXPECT_EQ(outcome.output, "f:  same (ORDER_DEBUG)\nf:  other (ORDER_DEBUG)\nf:  same (ORDER_DEBUG)\n"
                              "bare text\ng:  (INFO MESSAGE)\n");
}

std::u16string crash_log;
char crash_log_level = 0;

TEST(CrashLog, TheHookHearsTheNamedMessageAndTheCallerGoesOn) {
    dbg_err_crash_log_hook_set(nullptr);
    fatal_crash_log_hook("nobody", "%s", "hears this");
    dbg_err_crash_log_hook_set([](const char16_t* text, char level) {
        crash_log += text;
        crash_log_level = level;
    });
    fatal_crash_log_hook("get_session_message", "Unexpected message type %d", 9);
    dbg_err_crash_log_hook_set(nullptr);
    EXPECT_EQ(crash_log, u"get_session_message  :Unexpected message type 9");
    EXPECT_EQ(crash_log_level, 'E');
}

TEST(SeriousError, InternalErrorExitsWithTwoOrRaisesInSignalMode) {
    Outcome exits = in_child([] {
        exit_handler_add([](int kind) { std::printf("kind %d\n", kind); });
        serious_internal_error();
        return 99;
    });
    EXPECT_EQ(exits.exit_code, 2);
    EXPECT_EQ(exits.output, "Serious internal error; cannot continue.\nkind 4\n");

    Outcome raises = in_child([] {
        // A sanitizer's own SIGSEGV handler would turn the raise into a report and an exit code.
        signal(SIGSEGV, SIG_DFL);
        serious_error_signal_mode_set(1);
        serious_internal_error();
        return 99;
    });
    EXPECT_EQ(raises.signal, SIGSEGV);
}

TEST(AppExit, ChecksTheExpectedStatus) {
    struct Case {
        const char* expected;
        int status;
        int exit_code;
        std::string output;
    };
    const Case cases[] = {
        {"3", 3, 0, "Status - expected: 3, actual: 3\nkind 1\n"},
        {"0", 2, 2, "Status - expected: 0, actual: 2\nkind 2\n"},
        {"0", 0, 0, "kind 1\n"},
        {"", 3, 3, "kind 3\n"},
        {"junk", 0, 0, "kind 1\n"},
    };
    for (const Case& c : cases) {
        Outcome outcome = in_child([&] {
            setenv("OZM_EXPECTED_EXIT_STATUS", c.expected, 1);
            exit_handler_add([](int kind) { std::printf("kind %d\n", kind); });
            app_exit(c.status);
            return 99;
        });
        EXPECT_EQ(outcome.exit_code, c.exit_code) << c.expected << " " << c.status;
        EXPECT_EQ(outcome.output, c.output) << c.expected << " " << c.status;
    }
}

TEST(AppExit, AnExceptionInTheExitStillCleansUpOnce) {
    Outcome outcome = in_child([] {
        exit_handler_add([](int) { throw 1; });
        app_exit_shutdown_callbacks_set([](int kind) { std::printf("first %d\n", kind); },
                                        [](int kind) { std::printf("second %d\n", kind); });
        return app_exit(0) + 40;
    });
    EXPECT_EQ(outcome.exit_code, 40);
    EXPECT_EQ(outcome.output, "first 1\nsecond 3\n");
}

TEST(ExitHandlers, RunOnceAndRemoveTemporaryFiles) {
    namespace fs = std::filesystem;
    fs::create_directories("tmp_outer/inner_busy");
    fs::create_directories("tmp_outer/inner_empty");
    std::FILE* file = std::fopen("tmp_outer/inner_busy/keep.txt", "w");
    std::fclose(file);
    file = std::fopen("tmp_outer/readonly.txt", "w");
    std::fclose(file);
    chmod("tmp_outer/readonly.txt", 0444);

    Outcome outcome = in_child([] {
        dbg_err_reporting_set(1);
        run_mode_set(-151);
        setenv("DBG_ERR_SHOW_DIALOG", "1", 1);
        dbg_err_confirm_callback_set([](const char*, const char*) { return 0; });
        static int calls = 0;
        exit_handler_add([](int) { ++calls; });
        app_exit_temp_file_add(u"tmp_outer/readonly.txt");
        app_exit_temp_dir_add(u"tmp_outer");
        app_exit_temp_dir_add(u"tmp_outer/inner_empty");
        app_exit_temp_dir_add(u"tmp_outer/inner_busy");
        exit_handlers_run(APP_EXIT_NORMAL);
        exit_handlers_run(APP_EXIT_NORMAL);
        return calls;
    });
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.output.find("SysRemoveDirAsyncSafe:  dir tmp_outer/inner_busy is not empty\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists("tmp_outer/readonly.txt"));
    EXPECT_FALSE(fs::exists("tmp_outer/inner_empty"));
    EXPECT_TRUE(fs::exists("tmp_outer/inner_busy/keep.txt"));
    fs::remove_all("tmp_outer");
}

TEST(RunMode, RefusesSingleStepDuringRegressionUnlessAllowed) {
    Outcome outcome = in_child([] {
        unsetenv("ALLOW_SINGLE_STEP");
        run_mode_set(9129);
        int first = run_mode_set(1111);
        int kept = run_mode_get();
        // The inline reader of hot paths sees every change, and every refusal, as run_mode_get does.
        bool agree = run_mode_current() == kept;
        setenv("ALLOW_SINGLE_STEP", "yes", 1);
        run_mode_set(1111);
        int switched = run_mode_get();
        agree = agree && run_mode_current() == switched;
        run_mode_set(0);
        agree = agree && run_mode_current() == 0;
        run_mode_set(1111);
        int from_normal = run_mode_get();
        agree = agree && run_mode_current() == from_normal;
        std::printf("%d %d %d %d %d %d %d\n", first, kept, switched, from_normal, run_mode_is_active(1111),
                    run_mode_is_regression(), agree ? 1 : 0);
        return 0;
    });
    EXPECT_EQ(outcome.output, "9129 9129 1111 1111 1 0 1\n");
}

} // namespace
