// Signal handler sets installed and restored as a group, and the signal layer
// under them.
#include "coretools/signal_sets.h"
#include "coretools/tests/core/report_capture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

namespace {

// The handlers write only these counters: volatile sig_atomic_t is a type the language lets a
// signal handler write. A test zeroes a counter before it relies on the count.
volatile sig_atomic_t heard_usr1 = 0;
volatile sig_atomic_t heard_usr2 = 0;

// The group test also installs this for SIGUSR2, so the counter tells which handler ran, not which
// signal arrived.
void on_usr1(int) {
    heard_usr1 = heard_usr1 + 1;
}
void on_usr2(int) {
    heard_usr2 = heard_usr2 + 1;
}

// A null new action turns sigaction into a plain query, so reading the handler does not disturb
// it.
ctsu_handler_fn current_handler(int number) {
    struct sigaction action {};
    sigaction(number, nullptr, &action);
    return action.sa_handler;
}

TEST(SignalSets, InstallAndRestoreAsAGroup) {
    core_test::collect_reports();
    // The -1 is an unsupported signal placed among two real ones. Its record gets the UNSUPPORTED
    // suffix, and the group still initialises and installs with a result of 1.
    const int32_t signals[] = {SIGUSR1, SIGUSR2, -1};
    // SIGUSR2 gets a handler of its own first, so that after the restore an earlier handler can be
    // told from a plain reset to SIG_DFL.
    btk_signal(SIGUSR2, on_usr2);
    ctsu_signal_set set{};
    // With a null name the records take the name ctsu_set_signal_handlers.
    ASSERT_EQ(ctsu_init_signal_handlers(&set, signals, 3, on_usr1, nullptr), 1);
    EXPECT_STREQ(set.records[0].name, "ctsu_set_signal_handlers");
    EXPECT_STREQ(set.records[2].name, "ctsu_set_signal_handlersUNSUPPORTED");

    ASSERT_EQ(ctsu_set_signal_handlers(&set), 1);
    EXPECT_EQ(current_handler(SIGUSR1), on_usr1);
    EXPECT_EQ(current_handler(SIGUSR2), on_usr1);
    heard_usr1 = 0;
    // on_usr1 now serves SIGUSR2 as well, so raising SIGUSR2 has to move heard_usr1 from 0 to 1.
    EXPECT_EQ(ctsu_raise(SIGUSR2), CTSU_DONE);
    EXPECT_EQ(heard_usr1, 1);
    // A set that is already installed is refused with 0 and a report. A second install would
    // otherwise save the set's own handlers as the earlier ones.
    EXPECT_EQ(ctsu_set_signal_handlers(&set), 0);

    ASSERT_EQ(ctsu_restore_signal_handlers(&set), 1);
    EXPECT_EQ(current_handler(SIGUSR1), SIG_DFL);
    EXPECT_EQ(current_handler(SIGUSR2), on_usr2) << "the earlier handler is back";
    EXPECT_EQ(ctsu_restore_signal_handlers(&set), 0);
    EXPECT_EQ(core_test::reports(),
              (std::vector<std::string>{"ctsu_set_signal_handlers: Handlers already in use.",
                                        "ctsu_restore_signal_handlers: Can't restore handlers twice."}));
    // Handlers belong to the whole process, so SIGUSR2 goes back to the default here and does not
    // carry over into later tests.
    ctsu_release_signal_handlers(&set);
    btk_signal(SIGUSR2, SIG_DFL);
}

TEST(SignalSets, NeverInstalledSetCannotBeRestored) {
    core_test::collect_reports();
    const int32_t signals[] = {SIGUSR1};
    ctsu_signal_set set{};
    ctsu_init_signal_handlers(&set, signals, 1, on_usr1, "reader");
    // A set that was initialised but not installed gets the same answer and the same report as one
    // restored twice.
    EXPECT_EQ(ctsu_restore_signal_handlers(&set), 0);
    EXPECT_EQ(core_test::reports(),
              std::vector<std::string>{"ctsu_restore_signal_handlers: Can't restore handlers twice."});
    EXPECT_EQ(ctsu_init_signal_handlers(&set, signals, 0, on_usr1, nullptr), 0);
    EXPECT_EQ(ctsu_init_signal_handlers(nullptr, signals, 1, on_usr1, nullptr), 0);
    ctsu_release_signal_handlers(&set);
}

TEST(SignalSets, RecordNamesAndMasks) {
    ctsu_signal_record record;
    const std::string long_name(30, 'n');
    // The name is cut to 27 characters before the suffix is added: 30 letters become 27, and the
    // 11 of UNSUPPORTED make 38.
    ctsu_signal_record_init(&record, -1, on_usr1, nullptr, nullptr, 0, long_name.c_str());
    EXPECT_EQ(std::string(record.name), std::string(27, 'n') + "UNSUPPORTED");

    sigset_t mask;
    ctsu_sigemptyset(&mask);
    ctsu_sigaddset(&mask, SIGUSR2);
    const int32_t flags = SA_RESTART;
    // Flags and mask go in by address; the other records pass null for both.
    ctsu_signal_record_init(&record, SIGUSR1, on_usr1, &flags, &mask, 0, "masked");
    ctsu_signal_record previous;
    // The record filled in here describes the handler that was replaced, and handing it to
    // ctsu_restore_signal_handler is what undoes the install.
    ASSERT_EQ(ctsu_install_signal_handler(&record, &previous), 1);
    struct sigaction action {};
    sigaction(SIGUSR1, nullptr, &action);
    EXPECT_EQ(sigismember(&action.sa_mask, SIGUSR2), 1) << "the mask blocks SIGUSR2 in the handler";
    EXPECT_NE(action.sa_flags & SA_RESTART, 0);
    EXPECT_EQ(previous.handler, SIG_DFL);
    ASSERT_EQ(ctsu_restore_signal_handler(&previous), 1);
    EXPECT_EQ(current_handler(SIGUSR1), SIG_DFL);

    ctsu_signal_record unsupported;
    ctsu_signal_record_init(&unsupported, -1, on_usr1, nullptr, nullptr, 0, "x");
    // The two layers answer differently for an unsupported record: the install counts it as done
    // with 1, while ctsu_signal returns CTSU_NOT_SUPPORTED.
    EXPECT_EQ(ctsu_install_signal_handler(&unsupported, &previous), 1);
    EXPECT_EQ(previous.signal, -1);
    EXPECT_EQ(ctsu_signal(&unsupported, &previous), CTSU_NOT_SUPPORTED);
    EXPECT_EQ(ctsu_signal(nullptr, &previous), CTSU_BAD_ARGS);
    ctsu_signal_record bad;
    // Unlike -1, the number 999 is not classed as unsupported, so it is the system call that turns
    // it down.
    ctsu_signal_record_init(&bad, 999, on_usr1, nullptr, nullptr, 0, "bad");
    EXPECT_EQ(ctsu_signal(&bad, &previous), CTSU_SYSTEM_ERROR);
}

TEST(SignalLayer, ThreadMaskBlocksAndPending) {
    sigset_t block;
    ctsu_sigemptyset(&block);
    ctsu_sigaddset(&block, SIGUSR2);
    EXPECT_EQ(ctsu_sigismember(&block, SIGUSR2), 1);
    EXPECT_EQ(ctsu_sigismember(&block, SIGUSR1), 0);
    EXPECT_EQ(ctsu_sigaddset(nullptr, SIGUSR2), 0);
    EXPECT_EQ(ctsu_sigprocmask(nullptr, nullptr), 0);

    btk_signal(SIGUSR2, on_usr2);
    heard_usr2 = 0;
    sigset_t old;
    // The old mask is kept because restoring it is what unblocks SIGUSR2 further down.
    ASSERT_EQ(ctsu_sigprocmask(&block, &old), 1);
    ctsu_raise(SIGUSR2);
    EXPECT_EQ(heard_usr2, 0) << "blocked";
    sigset_t pending;
    // Success is 0 here, while ctsu_sigprocmask reports success with 1.
    ASSERT_EQ(ctsu_sigpending(&pending), 0);
    EXPECT_EQ(ctsu_sigismember(&pending, SIGUSR2), 1);
    // POSIX delivers a pending signal that this call unblocks before the call returns, so the
    // counter can be checked on the next line.
    ASSERT_EQ(ctsu_sigprocmask(&old, nullptr), 1);
    EXPECT_EQ(heard_usr2, 1) << "delivered once unblocked";
    btk_signal(SIGUSR2, SIG_DFL);
}

TEST(SignalLayer, RaiseSignalReportsTheOutcome) {
    // The default action of SIGUSR1 ends the process, so a handler must be in place before the
    // raise.
    btk_signal(SIGUSR1, on_usr1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ctsu_raise_signal(SIGUSR1), 1);
    // The refused signal prints nothing: the expected text holds only the two lines of the
    // successful raise.
    EXPECT_EQ(ctsu_raise_signal(-1), 0);
    EXPECT_EQ(ctsu_raise(-1), CTSU_NOT_SUPPORTED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "RAISING SIGNAL : Signal number : " + std::to_string(SIGUSR1) +
                  "\nRaised Signal number : " + std::to_string(SIGUSR1) + "\n");
    btk_signal(SIGUSR1, SIG_DFL);
}

} // namespace
