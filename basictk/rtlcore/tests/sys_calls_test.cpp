// The system calls beside the wrapper table: the file-status record, descriptor reads and writes,
// directory reading, patterns, polls, names and detached threads.
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

// Gives each test a new folder of its own under /tmp and removes it with all content afterwards,
// so tests may use the same file names.
class SysCallsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs an array that can be
        // changed.
        char pattern[] = "/tmp/sys_calls_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const char* name) const { return folder_ + "/" + name; }
    // A file of `size` bytes with the given permissions and last-write second.
    void MakeFile(const char* name, int size, mode_t mode, time_t mtime) const {
        const std::string path = Path(name);
        // The final mode is set by fchmod, because the umask reduces a mode given at creation.
        const int fd = btk_open(path.c_str(), BTK_O_WRONLY | BTK_O_CREAT | BTK_O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        const std::string bytes(static_cast<size_t>(size), 'x');
        ASSERT_EQ(btk_write(fd, bytes.data(), bytes.size()), size);
        ASSERT_EQ(btk_fchmod(fd, mode), 0);
        // The first entry is the access time, the second the last write, with a quarter second
        // that the status test looks for. They are set after the write, which would change the
        // time again.
        const timespec times[2] = {{mtime, 0}, {mtime, 250000000}};
        ASSERT_EQ(::futimens(fd, times), 0);
        ASSERT_EQ(btk_close(fd), 0);
    }

    std::string folder_;
};

TEST_F(SysCallsFolder, StatusRecordsTellTypePermissionsSizeAndTime) {
    MakeFile("plain", 5, 0640, 1234567890);
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0750), 0);
    ASSERT_EQ(btk_symlink("plain", Path("to_plain").c_str()), 0);
    ASSERT_EQ(btk_symlink("missing", Path("dangling").c_str()), 0);

    // link_form asks for the link itself. dangling shows the difference: following it fails with
    // ENOENT, while the link form succeeds. Links have permissions 0777 on Linux.
    struct Case {
        const char* name;
        bool link_form;
        int result;
        int32_t type;
        uint32_t permissions;
    } cases[] = {
        {"plain", false, 0, BTK_FILE_REGULAR, 0640}, {"plain", true, 0, BTK_FILE_REGULAR, 0640},
        {"sub", false, 0, BTK_FILE_DIRECTORY, 0750}, {"to_plain", false, 0, BTK_FILE_REGULAR, 0640},
        {"to_plain", true, 0, BTK_FILE_LINK, 0777},  {"dangling", false, -1, 0, 0},
        {"dangling", true, 0, BTK_FILE_LINK, 0777},  {"nothing", false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.link_form ? " (link form)" : ""));
        btk_file_status status{};
        // Cleared so that an ENOENT found later comes from this call.
        errno = 0;
        const std::string path = Path(c.name);
        const int result = c.link_form ? btk_link_status_of(path.c_str(), &status)
                                       : btk_file_status_of(path.c_str(), &status);
        ASSERT_EQ(result, c.result);
        if (result != 0) {
            EXPECT_EQ(errno, ENOENT);
            continue;
        }
        EXPECT_EQ(status.type, c.type);
        EXPECT_EQ(status.permissions, c.permissions);
        // Only the regular file has a size and time fixed by MakeFile; to_plain without the link
        // form arrives at the same file.
        if (c.type == BTK_FILE_REGULAR) {
            EXPECT_EQ(status.size, 5);
            EXPECT_EQ(status.mtime_seconds, 1234567890);
            EXPECT_EQ(status.mtime_nanoseconds, 250000000);
        }
    }

    const int fd = btk_open(Path("plain").c_str(), BTK_O_RDONLY);
    ASSERT_GE(fd, 0);
    btk_file_status by_descriptor{};
    ASSERT_EQ(btk_fd_status(fd, &by_descriptor), 0);
    EXPECT_EQ(by_descriptor.type, BTK_FILE_REGULAR);
    EXPECT_EQ(by_descriptor.size, 5);
    btk_close(fd);
    EXPECT_EQ(btk_fd_status(fd, &by_descriptor), -1);
    EXPECT_EQ(errno, EBADF);

    char target[64] = {};
    // The C call readlink adds no terminator; the zero-filled array supplies one.
    EXPECT_EQ(btk_readlink(Path("to_plain").c_str(), target, sizeof target), 5);
    EXPECT_STREQ(target, "plain");
}

TEST_F(SysCallsFolder, PositionedReadsAndWritesLeaveTheOffsetAlone) {
    const std::string path = Path("data");
    const int fd = btk_open(path.c_str(), BTK_O_RDWR | BTK_O_CREAT | BTK_O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(btk_write(fd, "abcdef", 6), 6);
    // The last two arguments are size and offset: bytes 1 and 2 change, and the descriptor's
    // offset stays at 6.
    ASSERT_EQ(btk_pwrite(fd, "XY", 2, 1), 2);
    char buffer[8] = {};
    ASSERT_EQ(btk_pread(fd, buffer, sizeof buffer, 0), 6);
    EXPECT_STREQ(buffer, "aXYdef");
    ASSERT_EQ(btk_write(fd, "!", 1), 1) << "the descriptor's own offset stays after the last plain write";
    ASSERT_EQ(btk_ftruncate(fd, 3), 0);
    btk_file_status status{};
    ASSERT_EQ(btk_fd_status(fd, &status), 0);
    EXPECT_EQ(status.size, 3);
    // The next read stores only 3 bytes; without the clearing, def would still follow them.
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(btk_pread(fd, buffer, sizeof buffer, 0), 3);
    EXPECT_STREQ(buffer, "aXY");
    btk_close(fd);

    EXPECT_EQ(btk_open(path.c_str(), BTK_O_WRONLY | BTK_O_CREAT | BTK_O_EXCL, 0600), -1);
    EXPECT_EQ(errno, EEXIST);
}

TEST_F(SysCallsFolder, DirectoryReadingGivesEveryNameThenEndsWithoutError) {
    MakeFile("one", 0, 0600, 1);
    MakeFile("two", 0, 0600, 1);
    btk_dir* dir = btk_opendir(folder_.c_str());
    ASSERT_NE(dir, nullptr);
    std::set<std::string> names;
    // A null result means the end or an error, and only errno tells which, so it must be 0 before
    // the loop.
    errno = 0;
    while (const dirent* entry = btk_readdir(dir)) {
        const char* name = entry->d_name;
        names.insert(name);
    }
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(btk_closedir(dir), 0);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "one", "two"}));

    EXPECT_EQ(btk_opendir(Path("absent").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(SysCalls, PatternsMatchAsTheShellDoes) {
    // The pattern has to match the whole name, with case: run.log.1 fails *.log because of its
    // tail, and ? stands for exactly one character.
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.log", "run.log", true},  {"*.log", "run.log.1", false},
        {"run.?", "run.7", true},    {"run.?", "run.17", false},
        {"[ab]*", "beta", true},     {"[ab]*", "gamma", false},
        {"*.LOG", "run.log", false}, {"libbaselib*.so*", "libbaselib.so.2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(btk_fnmatch(c.pattern, c.name) == 0, c.matches) << c.pattern << " " << c.name;
    }
}

TEST(SysCalls, PollTellsReadableHangUpAndTimeOut) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    btk_pollfd entries[2] = {{ends[0], BTK_POLLIN, 0}, {ends[1], BTK_POLLOUT, 0}};
    EXPECT_EQ(btk_poll(entries, 1, 0), 0) << "nothing written yet";
    // The count is of entries with an event, here the write end of the empty pipe.
    EXPECT_EQ(btk_poll(entries, 2, 0), 1);
    EXPECT_EQ(entries[1].revents & BTK_POLLOUT, BTK_POLLOUT);
    ASSERT_EQ(btk_write(ends[1], "x", 1), 1);
    EXPECT_EQ(btk_poll(entries, 1, -1), 1);
    EXPECT_EQ(entries[0].revents & BTK_POLLIN, BTK_POLLIN);
    btk_close(ends[1]);
    char byte;
    ASSERT_EQ(btk_read(ends[0], &byte, 1), 1);
    // The byte has been read and the writer is closed, so hang-up is all that is left; it is
    // reported though only BTK_POLLIN was asked for.
    EXPECT_EQ(btk_poll(entries, 1, -1), 1);
    EXPECT_EQ(entries[0].revents & BTK_POLLHUP, BTK_POLLHUP);
    btk_close(ends[0]);
    // A closed descriptor counts as an entry with an event and does not make the call fail.
    EXPECT_EQ(btk_poll(entries, 1, 0), 1);
    EXPECT_EQ(entries[0].revents, BTK_POLLNVAL);
}

TEST(SysCalls, NamesOfProcessUserAndSystem) {
    EXPECT_EQ(btk_process_id(), static_cast<int32_t>(::getpid()));

    // The first call asks for the length alone; the buffer then needs one byte more for the
    // terminator, which resize drops again.
    const long length = btk_password_user_name(nullptr, 0);
    ASSERT_GT(length, 0) << "the test runs as a user with a password entry";
    std::string name(static_cast<size_t>(length) + 1, '\0');
    EXPECT_EQ(btk_password_user_name(name.data(), name.size()), length);
    name.resize(static_cast<size_t>(length));
    char cut[2] = {'?', '?'};
    EXPECT_EQ(btk_password_user_name(cut, sizeof cut), length) << "a short buffer still tells the length";
    EXPECT_EQ(cut[0], name[0]);
    EXPECT_EQ(cut[1], '\0');

    char release[128] = {'?'};
    btk_os_release(release, sizeof release);
    EXPECT_GT(std::strlen(release), 0u);
    EXPECT_NE(release[0], '?');
}

// Shared by the test and the thread it starts. The plain fields need no lock because the thread
// writes them before done and the test reads them after it has seen done change.
struct ThreadProbe {
    std::atomic<int> done{0};
    int niceness_result = -2;
    int niceness_read = 0;
    long thread_id = 0;
};

TEST(SysCalls, DetachedThreadRunsWithItsOwnNiceness) {
    // A single byte is too small for a thread stack, yet the start must succeed with it too.
    for (size_t stack : {size_t{0}, size_t{1}, size_t{1} << 20}) {
        SCOPED_TRACE(stack);
        ThreadProbe probe;
        const int before = ::getpriority(PRIO_PROCESS, 0);
        ASSERT_TRUE(btk_thread_start_detached(
            [](void* argument) -> void* {
                auto* p = static_cast<ThreadProbe*>(argument);
                // The kernel's thread id, since Linux keeps niceness per thread and getpriority
                // takes this id.
                p->thread_id = ::syscall(SYS_gettid);
                p->niceness_result = btk_thread_set_niceness(19);
                errno = 0;
                p->niceness_read = ::getpriority(PRIO_PROCESS, static_cast<id_t>(p->thread_id));
                // Must be the last use of the probe: it lives on the stack of the test, which goes
                // on as soon as it sees 1.
                p->done.store(1);
                return nullptr;
            },
            &probe, stack));
        while (probe.done.load() == 0) {
            std::this_thread::yield();
        }
        EXPECT_NE(probe.thread_id, ::syscall(SYS_gettid));
        EXPECT_EQ(probe.niceness_result, 0);
        EXPECT_EQ(probe.niceness_read, 19);
        EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), before) << "the starting thread keeps its niceness";
    }
}

} // namespace
