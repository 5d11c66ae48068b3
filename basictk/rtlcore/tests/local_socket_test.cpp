// User-only local sockets: a socket file is used only while it is the user's and no wider than
// 0600; otherwise the connection is refused with the reason.
#include "basictk/rtlcore/srcwrappers/local_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <csignal>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// The program's own listen and chmod stand in for the system's, so a test can make the step after bind
// fail; they pass through unless a failure is armed.
namespace listen_failure {
enum Step { kNone, kChmod, kListen };
Step armed = kNone;
// When set, the bound socket is swapped for a plain file before the step fails.
std::string swap_at;

int fail(Step step) {
    armed = kNone;
    if (!swap_at.empty()) {
        unlink(swap_at.c_str());
        const int fd = open(swap_at.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
        }
        swap_at.clear();
    }
    errno = step == kChmod ? EPERM : EADDRINUSE;
    return -1;
}
} // namespace listen_failure

extern "C" int listen(int fd, int backlog) noexcept {
    if (listen_failure::armed == listen_failure::kListen) {
        return listen_failure::fail(listen_failure::kListen);
    }
    return static_cast<int>(syscall(SYS_listen, fd, backlog));
}

extern "C" int chmod(const char* path, mode_t mode) noexcept {
    if (listen_failure::armed == listen_failure::kChmod) {
        return listen_failure::fail(listen_failure::kChmod);
    }
    return fchmodat(AT_FDCWD, path, mode, 0);
}

namespace {

namespace fs = std::filesystem;
namespace ls = btk::local_socket;

// Another user's id, for socket files handed to someone else; only root can do that.
constexpr uid_t kOtherUser = 4242;

class LocalSocket : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/local-socket-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(LocalSocket, ListensWithTheUsersModeAndConnects) {
    const std::string at = path("s");
    std::string error;
    const int listener = ls::listen_at(at, 4, &error);
    ASSERT_GE(listener, 0) << error;
    struct stat status;
    ASSERT_EQ(lstat(at.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    bool refused = true;
    const int client = ls::connect_to(at, &error, &refused);
    EXPECT_GE(client, 0) << error;
    EXPECT_FALSE(refused);
    close(client);
    close(listener);
    ls::remove_file(at);
    EXPECT_FALSE(fs::exists(at));
}

TEST_F(LocalSocket, RefusesWhatOthersMayUse) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        const char* reason;
        bool needs_root;
    };
    const Case cases[] = {
        {"group may write", [](const std::string& p) { chmod(p.c_str(), 0660); },
         "may be used by others (mode 0660, wider than 0600); refused", false},
        {"anyone may write", [](const std::string& p) { chmod(p.c_str(), 0666); }, "(mode 0666,", false},
        {"owner may execute", [](const std::string& p) { chmod(p.c_str(), 0700); }, "(mode 0700,", false},
        {"another owner",
         [](const std::string& p) { ASSERT_EQ(chown(p.c_str(), kOtherUser, kOtherUser), 0); },
         "is owned by another user (uid 4242); refused", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && geteuid() != 0) {
            continue;
        }
        const std::string at = path("s");
        std::string error;
        const int listener = ls::listen_at(at, 4, &error);
        ASSERT_GE(listener, 0) << error;
        c.spoil(at);
        bool refused = false;
        EXPECT_EQ(ls::connect_to(at, &error, &refused), -1);
        EXPECT_TRUE(refused);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(at), std::string::npos) << error;
        close(listener);
        unlink(at.c_str());
    }
}

// The socket file may be ours with mode 0600 and still be served by another user's process (one that
// took it over after its check): the peer's own user is checked too. Only root can start one.
TEST_F(LocalSocket, RefusesAPeerThatRunsAsAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a listener as another user";
    }
    const std::string at = path("s");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at.c_str());
        const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                        chmod(at.c_str(), 0600) == 0 && setgid(kOtherUser) == 0 && setuid(kOtherUser) == 0 &&
                        listen(fd, 4) == 0;
        (void)!write(ready[1], ok ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    if (answer == 'y') {
        std::string error;
        bool refused = false;
        EXPECT_EQ(ls::connect_to(at, &error, &refused), -1);
        EXPECT_TRUE(refused);
        EXPECT_NE(error.find("runs as another user (uid 4242); refused"), std::string::npos) << error;
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(answer, 'y') << "the other user's listener did not start";
}

TEST_F(LocalSocket, AMissingSocketOrAFileIsNoPipe) {
    std::string error;
    bool refused = true;
    EXPECT_EQ(ls::connect_to(path("none"), &error, &refused), -1);
    EXPECT_FALSE(refused);
    std::ofstream(path("plain")) << "x";
    chmod(path("plain").c_str(), 0600);
    EXPECT_EQ(ls::connect_to(path("plain"), &error, &refused), -1);
    EXPECT_TRUE(refused);
    EXPECT_NE(error.find("is not a socket; refused"), std::string::npos) << error;
}

TEST_F(LocalSocket, ReplacesItsOwnOldSocketButNotAnotherUsersFile) {
    const std::string at = path("s");
    std::string error;
    const int first = ls::listen_at(at, 4, &error);
    ASSERT_GE(first, 0) << error;
    close(first);
    const int second = ls::listen_at(at, 4, &error);
    EXPECT_GE(second, 0) << error;
    close(second);

    std::ofstream(path("file")) << "x";
    EXPECT_EQ(ls::listen_at(path("file"), 4, &error), -1);
    EXPECT_NE(error.find("is not a socket; refused"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(path("file")));
    if (geteuid() == 0) {
        ASSERT_EQ(chown(at.c_str(), kOtherUser, kOtherUser), 0);
        EXPECT_EQ(ls::listen_at(at, 4, &error), -1);
        EXPECT_NE(error.find("owned by another user"), std::string::npos) << error;
        ls::remove_file(at);
        EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
    }
}

// A failure after bind leaves no socket file behind, so the next listener finds the place free; a file
// that took the socket's place meanwhile is not the one bound and stays.
TEST_F(LocalSocket, AFailedListenLeavesNoSocketFileBehind) {
    struct Case {
        const char* what;
        listen_failure::Step step;
        bool swapped;
        const char* reason;
    };
    const Case cases[] = {
        {"chmod fails", listen_failure::kChmod, false, "Operation not permitted"},
        {"listen fails", listen_failure::kListen, false, "Address already in use"},
        {"socket swapped, then listen fails", listen_failure::kListen, true, "Address already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string at = path("s");
        listen_failure::armed = c.step;
        listen_failure::swap_at = c.swapped ? at : "";
        std::string error;
        EXPECT_EQ(ls::listen_at(at, 4, &error), -1);
        EXPECT_EQ(listen_failure::armed, listen_failure::kNone) << "the step did not run";
        listen_failure::armed = listen_failure::kNone;
        EXPECT_NE(error.find("cannot listen at \"" + at + "\": " + c.reason), std::string::npos) << error;
        if (c.swapped) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
            unlink(at.c_str());
            continue;
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(at)));
        const int listener = ls::listen_at(at, 4, &error);
        EXPECT_GE(listener, 0) << error;
        close(listener);
        ls::remove_file(at);
    }
}

TEST_F(LocalSocket, WithoutARuntimeFolderAPrivateOneUnderTheTemporaryFolder) {
    const char* saved_runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtime = saved_runtime != nullptr ? saved_runtime : "";
    const char* saved_temp = std::getenv("TMPDIR");
    const std::string temp = saved_temp != nullptr ? saved_temp : "";
    setenv("TMPDIR", folder_.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    std::string error;
    const std::string own = ls::folder(&error);
    EXPECT_EQ(own, path("ulmar-" + std::to_string(geteuid()))) << error;
    struct stat status;
    ASSERT_EQ(lstat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(own.c_str(), kOtherUser, kOtherUser), 0);
        EXPECT_EQ(ls::folder(&error), "");
        EXPECT_NE(error.find("cannot be used"), std::string::npos) << error;
    }
    setenv("XDG_RUNTIME_DIR", "/run/user/somewhere", 1);
    EXPECT_EQ(ls::folder(&error), "/run/user/somewhere");
    if (saved_runtime != nullptr) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    if (saved_temp != nullptr) {
        setenv("TMPDIR", temp.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

} // namespace
