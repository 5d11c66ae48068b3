#include "platform/process/process.h"
#include "testing/files.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

namespace proc = plat::proc;

// Runs `argv` with standard output on a file and gives back code and output.
std::pair<int, std::string> run(const std::vector<std::string>& argv, proc::SpawnRequest request = {}) {
    const std::string out_path = "spawn_out.txt";
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    request.argv = argv;
    request.std_out = out;
    proc::Process child;
    EXPECT_EQ(proc::spawn(request, child), proc::Result::kOk) << argv[0];
    close(out);
    int code = -1;
    EXPECT_EQ(child.wait(-1, &code), proc::Result::kOk);
    return {code, ulmar::test::read_file(out_path)};
}

TEST(Spawn, RunsTheShellWithOutputOnAFile) {
    auto [code, output] = run({"/bin/sh", "-c", "echo hi; exit 7"});
    EXPECT_EQ(code, 7);
    EXPECT_EQ(output, "hi\n");
}

TEST(Spawn, PassesArgumentsAsWordsWithoutAShell) {
    auto [code, output] = run({"printf", "[%s]", "a b", "$(id); echo no", "'q'"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output, "[a b][$(id); echo no]['q']");
}

TEST(Spawn, TakesEnvironmentAndWorkingFolder) {
    std::vector<std::string> environment = {"GREETING=hello there", "PATH=/usr/bin:/bin"};
    proc::SpawnRequest request;
    request.environment = &environment;
    request.working_dir = "/";
    auto [code, output] = run({"/bin/sh", "-c", "printf '%s|%s' \"$GREETING\" \"$(pwd)\""}, request);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output, "hello there|/");
}

TEST(Spawn, ReportsAMissingProgram) {
    proc::Process child;
    int error = 0;
    proc::SpawnRequest request;
    request.argv = {"/nonexistent/program"};
    EXPECT_EQ(proc::spawn(request, child, &error), proc::Result::kNotFound);
    EXPECT_EQ(error, ENOENT);
    request.argv = {"no-such-program-anywhere"};
    EXPECT_EQ(proc::spawn(request, child, &error), proc::Result::kNotFound);
    EXPECT_FALSE(child.valid());
}

TEST(Spawn, LeaksNoDescriptorsToTheChild) {
    int stray = open("/dev/null", O_RDONLY); // inheritable on purpose
    ASSERT_GE(stray, 3);
    auto [code, output] =
        run({"/bin/sh", "-c", "[ -e /proc/self/fd/" + std::to_string(stray) + " ] && echo open"});
    close(stray);
    EXPECT_EQ(output, "");
}

// A handle named on the child's command line reaches it under its number, close-on-exec or not; a
// stray one below it does not.
TEST(Spawn, TheChildInheritsTheDescriptorsItIsGiven) {
    int stray = open("/dev/null", O_RDONLY); // inheritable on purpose
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ASSERT_LT(stray, ends[1]);
    proc::SpawnRequest request;
    request.inherit = {ends[1]};
    const std::string kept = std::to_string(ends[1]);
    auto [code, output] = run({"/bin/sh", "-c",
                               "echo through >&" + kept + "; [ -e /proc/self/fd/" + std::to_string(stray) +
                                   " ] && echo stray; exit 0"},
                              request);
    close(ends[1]);
    close(stray);
    char text[16] = {};
    EXPECT_EQ(read(ends[0], text, sizeof text - 1), 8);
    close(ends[0]);
    EXPECT_STREQ(text, "through\n");
    EXPECT_EQ(output, "");
}

TEST(Wait, PollsAndTimesOutUntilTheChildEnds) {
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    proc::SpawnRequest request;
    request.argv = {"/bin/sh", "-c", "read line; exit 3"};
    request.std_in = pipe_fds[0];
    proc::Process child;
    ASSERT_EQ(proc::spawn(request, child), proc::Result::kOk);
    close(pipe_fds[0]);

    EXPECT_TRUE(child.running());
    EXPECT_EQ(child.wait(20), proc::Result::kTimeout);
    ASSERT_EQ(write(pipe_fds[1], "go\n", 3), 3);
    close(pipe_fds[1]);
    int code = -1;
    EXPECT_EQ(child.wait(10000, &code), proc::Result::kOk);
    EXPECT_EQ(code, 3);
    // A second wait gives the same code.
    code = -1;
    EXPECT_EQ(child.wait(0, &code), proc::Result::kOk);
    EXPECT_EQ(code, 3);
}

TEST(Wait, WaitsForAProcessThatIsNotAChild) {
    // The shell starts a sleeper in the background and ends; the sleeper is
    // then nobody's child of ours.
    auto [code, output] = run({"/bin/sh", "-c", "sleep 30 >/dev/null 2>&1 & echo $!"});
    ASSERT_EQ(code, 0);
    pid_t sleeper = static_cast<pid_t>(std::stol(output));

    proc::Process other;
    ASSERT_EQ(proc::open_process(sleeper, other), proc::Result::kOk);
    EXPECT_EQ(other.wait(20), proc::Result::kTimeout);
    // The background child is a copy of the shell until it has run sleep.
    std::string image;
    ulmar::test::wait_until([&] { return (image = proc::image_name(sleeper)) == "sleep"; });
    EXPECT_EQ(image, "sleep");
    EXPECT_EQ(other.terminate(), proc::Result::kOk);
    int exit_code = 0;
    EXPECT_EQ(other.wait(10000, &exit_code), proc::Result::kOk);
    EXPECT_EQ(exit_code, -1);
}

TEST(Wait, OpensOnlyRunningProcesses) {
    proc::Process none;
    EXPECT_EQ(proc::open_process(0, none), proc::Result::kNotFound);
    EXPECT_EQ(proc::open_process(0x3FFFFFFF, none), proc::Result::kNotFound);
}

TEST(Snapshot, ListsThisProcessAndAChildByImageName) {
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    proc::SpawnRequest request;
    request.argv = {"/bin/sh", "-c", "read line"};
    request.std_in = pipe_fds[0];
    proc::Process child;
    ASSERT_EQ(proc::spawn(request, child), proc::Result::kOk);
    close(pipe_fds[0]);

    // The shell's image is what /bin/sh resolves to.
    char target[256] = {};
    ASSERT_NE(realpath("/bin/sh", target), nullptr);
    std::string shell = target;
    shell = shell.substr(shell.find_last_of('/') + 1);

    bool found_self = false, found_child = false;
    for (const proc::ProcessEntry& entry : proc::snapshot()) {
        if (entry.pid == getpid()) {
            found_self = entry.name == "platform_process_test" && entry.parent == getppid();
        }
        if (entry.pid == child.pid()) {
            found_child = entry.name == shell && entry.parent == getpid();
        }
    }
    EXPECT_TRUE(found_self);
    EXPECT_TRUE(found_child);
    close(pipe_fds[1]);
    EXPECT_EQ(child.wait(10000), proc::Result::kOk);
}

TEST(Signal, BreaksANewProcessGroup) {
    proc::SpawnRequest request;
    request.argv = {"sleep", "30"};
    request.new_group = true;
    proc::Process child;
    ASSERT_EQ(proc::spawn(request, child), proc::Result::kOk);
    EXPECT_EQ(proc::signal_group(child.pid(), SIGINT), proc::Result::kOk);
    int code = 0;
    EXPECT_EQ(child.wait(10000, &code), proc::Result::kOk);
    EXPECT_EQ(code, 128 + SIGINT);
}

} // namespace
