#include "platform/debugger/debugger.h"

#include "platform/clock/tick.h"

#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that asks to be traced by this test sees a tracer; the test itself runs untraced.
TEST(DebuggerPresent, FollowsTheTracer) {
    ASSERT_FALSE(plat::dbg::debugger_present());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(3);
        }
        _exit(plat::dbg::debugger_present() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) {
        GTEST_SKIP() << "this machine refuses ptrace";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The answer is kept a tenth of a second of the (here virtual) clock; a tracer that comes later shows
// once it has run out.
TEST(DebuggerPresent, SeesALaterTracerWithinATenthOfASecond) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (plat::dbg::debugger_present()) {
            _exit(1);
        }
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(3);
        }
        plat::clock::tick_advance(99);
        if (plat::dbg::debugger_present()) {
            _exit(4); // the kept answer ran out early
        }
        plat::clock::tick_advance(1);
        _exit(plat::dbg::debugger_present() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) {
        GTEST_SKIP() << "this machine refuses ptrace";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DebugOutput, GoesWholeToStandardError) {
    testing::internal::CaptureStderr();
    plat::dbg::output_debug_string_a("one line\n");
    plat::dbg::output_debug_string_a(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "one line\n");
}

} // namespace
