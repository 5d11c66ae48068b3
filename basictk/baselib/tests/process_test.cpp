#include "basictk/baselib/streamsrc/filestream.h"
#include "basictk/baselib/streamsrc/process.h"
#include "basictk/baselib/timeval.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A stream that has no descriptor to give a child.
class NoHandleStream : public btkProcess::IStream, public btkProcess::OStream {
public:
    int GetHandle() const override { return -1; }
};

TEST(Process, TimedWaitTimesOutThenSucceedsAndCollectsTheCode) {
    btkProcess process;
    ASSERT_TRUE(process.Run("sleep 1", nullptr, 0));
    EXPECT_TRUE(process.IsRunning());
    // The start returns once the program runs, so its image is already the program's.
    btkWString image;
    EXPECT_EQ(process.GetImageName(&image), 0);
    EXPECT_TRUE(btkString(image.Text()).EndsWith("/sleep"));
    EXPECT_FALSE(process.WaitTimeout(btkTimeVal{0, 200000}));
    EXPECT_TRUE(process.IsActive());
    EXPECT_TRUE(process.WaitTimeout(btkTimeVal{5, 0}));
    EXPECT_FALSE(process.IsRunning());
    int32_t code = -7;
    EXPECT_TRUE(process.Wait(&code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(process.IsActive());
    EXPECT_TRUE(process.ExitCollected());
}

TEST(Process, WaitOnARunningChildFailsAndKeepsItActive) {
    btkProcess process;
    ASSERT_TRUE(process.Run("sleep 1", nullptr, 0));
    int32_t code = 0;
    EXPECT_FALSE(process.Wait(&code));
    EXPECT_EQ(process.Status(), btkProcess::kNotEnded);
    EXPECT_TRUE(process.IsActive());
    // A zero time-out looks once and returns at once.
    EXPECT_FALSE(process.WaitTimeout(btkTimeVal{0, 0}));
    EXPECT_TRUE(process.WaitTimeout(btkTimeVal{btkTimeVal::kNoLimit, 0}));
    EXPECT_TRUE(process.Wait(&code));
}

TEST(Process, ExitCodeOfAFailingCommand) {
    btkProcess process;
    ASSERT_TRUE(process.Run("/bin/sh -c \"exit 3\"", nullptr, 0));
    ASSERT_TRUE(process.WaitTimeout(btkTimeVal{5, 0}));
    int32_t code = 0;
    ASSERT_TRUE(process.Wait(&code));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(process.ExitCode(), 3);
    btkWString image;
    EXPECT_EQ(process.GetImageName(&image), 1);
}

TEST(Process, StreamsWithoutHandlesRefuseTheStartBeforeAnythingRuns) {
    NoHandleStream none;
    struct Case {
        const btkProcess::IStream& in;
        const btkProcess::OStream& out;
        const btkProcess::OStream& err;
        uint32_t status;
    };
    const Case cases[] = {
        {none, btkProcess::StdStream, btkProcess::StdStream, btkProcess::kNoInputHandle},
        {btkProcess::StdStream, none, btkProcess::StdStream, btkProcess::kNoOutputHandle},
        {btkProcess::StdStream, btkProcess::StdStream, none, btkProcess::kNoErrorHandle},
    };
    for (const Case& c : cases) {
        unlink("started.txt");
        btkProcess process;
        EXPECT_FALSE(process.Run("touch started.txt", c.in, c.out, c.err, nullptr, 0));
        EXPECT_EQ(process.Status(), c.status);
        EXPECT_FALSE(process.IsActive());
        EXPECT_NE(access("started.txt", F_OK), 0);
    }
}

TEST(Process, StartAndWaitFailures) {
    btkProcess process;
    EXPECT_FALSE(process.Run("no-such-program-here", nullptr, 0));
    EXPECT_EQ(process.Status(), btkProcess::kStartFailed);
    int32_t code = 0;
    EXPECT_FALSE(process.Wait(&code));
    EXPECT_EQ(process.Status(), btkProcess::kNotActive);
    EXPECT_FALSE(process.Attach(999999999));
    EXPECT_EQ(process.Status(), btkProcess::kStartFailed);
    // A process that never was has no event and never fires.
    EXPECT_FALSE(process.WaitTimeout(btkTimeVal{0, 0}));
}

TEST(Process, ChildWritesIntoAFileStreamInItsWorkingFolder) {
    mkdir("work", 0700);
    btkFileStream out;
    ASSERT_TRUE(out.OpenTruncate("out.txt"));
    btkProcess process;
    ASSERT_TRUE(process.Run("pwd", btkProcess::StdStream, out, btkProcess::StdStream, "work", 0));
    ASSERT_TRUE(process.WaitTimeout(btkTimeVal{5, 0}));
    int32_t code = -1;
    ASSERT_TRUE(process.Wait(&code));
    EXPECT_EQ(code, 0);
    out.Close();
    const std::string text = ulmar::test::read_file("out.txt");
    EXPECT_EQ(text.substr(text.size() - 6), "/work\n");
}

TEST(Process, ShellFlagRunsTheWordsThroughTheShell) {
    btkProcess process;
    ASSERT_TRUE(process.Run("touch shell.txt", nullptr, btkProcess::kShell | btkProcess::kNewGroup));
    EXPECT_TRUE(process.IsNewGroup());
    ASSERT_TRUE(process.WaitTimeout(btkTimeVal{5, 0}));
    EXPECT_TRUE(process.Wait(nullptr));
    EXPECT_EQ(access("shell.txt", F_OK), 0);
}

TEST(Process, AttachToANonChildEndsWithoutExitCode) {
    btkProcess starter;
    ASSERT_TRUE(starter.Run("/bin/sh -c \"sleep 0.3 & echo $! > pid.txt\"", nullptr, 0));
    ASSERT_TRUE(starter.WaitTimeout(btkTimeVal{5, 0}));
    ASSERT_TRUE(starter.Wait(nullptr));
    const int32_t pid = std::stoi(ulmar::test::read_file("pid.txt"));

    btkProcess attached;
    ASSERT_TRUE(attached.Attach(pid));
    EXPECT_EQ(attached.Pid(), pid);
    EXPECT_FALSE(attached.Attach(pid));
    EXPECT_EQ(attached.Status(), btkProcess::kNotEnded);
    btkWString image;
    EXPECT_EQ(attached.GetImageName(&image), 0);
    EXPECT_TRUE(btkString(image.Text()).StartsWith("/"));
    EXPECT_TRUE(attached.WaitTimeout(btkTimeVal{5, 0}));
    int32_t code = 0;
    EXPECT_TRUE(attached.Wait(&code));
    EXPECT_EQ(code, -1);
}

TEST(Process, WaitOnAnUnwaitableHandleIsRefused) {
    btkProcessOps& ops = btk_process_ops();
    ops.waitable = [](const plat::proc::Process*) { return false; };
    btkProcess process;
    const bool attached = process.Attach(static_cast<int32_t>(getpid()));
    ops = btk_process_default_ops();
    ASSERT_TRUE(attached);
    EXPECT_FALSE(process.IsWaitable());
    EXPECT_FALSE(process.Wait(nullptr));
    EXPECT_EQ(process.Status(), btkProcess::kNotWaitable);
    EXPECT_FALSE(process.WaitTimeout(btkTimeVal{0, 0}));
}

TEST(Process, DestroyingTheObjectLeavesTheChildRunning) {
    int32_t pid = 0;
    {
        btkProcess process;
        ASSERT_TRUE(process.Run("sleep 1", nullptr, 0));
        pid = process.Pid();
    }
    EXPECT_EQ(kill(pid, 0), 0);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
