// Access checks, owners and the write test as a user without privileges: run
// directly when the test is not root, otherwise in a child that drops to
// "nobody". The checks collect their failures as text for the parent.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa_access.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_rmdir.h"
#include "pfa/pfa_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <vector>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Failures are gathered in a string because RunChecks may run in a forked child, where a gtest
// EXPECT would be recorded only in the child's copy of memory.
struct Checker {
    std::string failures;
    // Adds one line per failed check and goes on, so later checks run even after an earlier
    // failure; an empty string means all passed. The text of `what` is built even when the check
    // holds.
    void Expect(bool ok, const std::string& what) {
        if (!ok) {
            failures += what + "\n";
        }
    }
};

void Write(const std::string& path, const char* text, mode_t mode) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd >= 0) {
        if (write(fd, text, std::strlen(text)) < 0) {
            std::perror("write");
        }
        close(fd);
    }
    // The mode passed to open is cut by the umask, so the exact bits are set here.
    chmod(path.c_str(), mode);
}

// A missing or unreadable file gives an empty string, just like an empty one, so comparing with
// non-empty text also proves that the file is there.
std::string Read(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) {
            text.append(buffer, n);
        }
        std::fclose(f);
    }
    return text;
}

// The checks use mode 0 for existence, 1 for execute, 2 for write and 4 for read. A name that
// yields no location gives -1, which fails checks expecting 0 as well as those expecting 1.
int Access(const std::string& name, int mode) {
    pfa* f = pfa_new_file_from_name(name.c_str());
    const int answer = f ? Win32_pfa_access_work(mode, f) : -1;
    pfa_free_ozm_file(&f);
    return answer;
}

// Asks the stat command, so that the expected owners come from outside the code under test. The
// path is put in single quotes for the shell and must not contain one itself. The line end is cut
// off to leave plain "user:group".
std::string StatOwners(const std::string& path) {
    const std::string command = "stat -c %U:%G '" + path + "'";
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) {
            text += buffer;
        }
        pclose(p);
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// Uses lstat, so a link would report its own mode. The mask drops the file type: 0100444 becomes
// 0444. If lstat fails, the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Must run without root rights, since root passes the permission checks that are expected to
// refuse here. `root` must be a folder the caller may write to. The steps build on each other: ro
// and rw are used again long after they are made.
std::string RunChecks(const std::string& root) {
    Checker c;
    const std::string ro = root + "/ro.txt", rw = root + "/rw.txt", tool = root + "/tool";
    Write(ro, "keep", 0444);
    Write(rw, "data", 0644);
    Write(tool, "#!/bin/sh\n", 0755);
    c.Expect(Access(ro, 2) == 0, "a 0444 file is refused for writing");
    c.Expect(Access(ro, 4) == 1 && Access(ro, 0) == 1, "a 0444 file can be read");
    c.Expect(Access(rw, 2) == 1, "a 0644 file of its owner can be written");
    c.Expect(Access(rw, 1) == 0 && Access(tool, 1) == 1, "execute follows the execute bit");
    c.Expect(Access(root + "/missing", 0) == 0, "a missing file does not exist");
    c.Expect(Access(rw, 3) == 0, "an unknown mode is refused");

    char owner[PFA_ACCOUNT_SIZE] = {}, group[PFA_ACCOUNT_SIZE] = {}, second[PFA_ACCOUNT_SIZE] = {};
    c.Expect(pfa_get_owners(rw.c_str(), owner, group, second) == 0, "owners are read");
    c.Expect(std::string(owner) + ":" + group == StatOwners(rw),
             std::string("owners ") + owner + ":" + group + " equal stat's " + StatOwners(rw));
    c.Expect(std::strcmp(owner, second) == 0, "both owner outputs agree");
    // Either output may be null, so a caller can ask for the group alone.
    char only_group[PFA_ACCOUNT_SIZE] = {};
    c.Expect(pfa_get_owners(rw.c_str(), nullptr, only_group, nullptr) == 0 &&
                 std::strcmp(only_group, group) == 0,
             "the group alone is read");
    // The same question put through the location's method instead of by path; both routes must
    // name the same owner.
    pfa* f = pfa_new_file_from_name(rw.c_str());
    char via_method[PFA_ACCOUNT_SIZE] = {};
    c.Expect(pfaloc_call_FPP(f, PfaGetOwners, via_method, nullptr) == 0 &&
                 std::strcmp(via_method, owner) == 0,
             "the location's owner method");
    pfa_free_ozm_file(&f);
    const std::u16string wide_rw = btk::u16::widen(rw.c_str());
    c.Expect(pfa_chown(wide_rw.c_str(), owner, group) == 0, "giving a file to its own owner");
    // Giving a file to another user needs privilege, so this 1 holds only because the process is
    // not root.
    c.Expect(pfa_chown(wide_rw.c_str(), "root", "root") == 1, "giving a file away is refused");
    c.Expect(pfa_chown(wide_rw.c_str(), "no-such-user-x", group) == 1, "an unknown account is refused");

    // The write test never touches a file of the user's, even one named like
    // the test file, and leaves the folder's times as they were.
    const std::string user_file = root + "/write.acc";
    // Made before the folder's times are taken, because creating a file moves the modification
    // time of the folder.
    Write(user_file, "user data", 0644);
    struct stat before {};
    stat(root.c_str(), &before);
    // The test creates and removes a file in the folder, which moves its modification time; the
    // comparison below goes down to nanoseconds, so the old time has to be restored exactly.
    c.Expect(write_test_by_file(root.c_str(), nullptr) == 1, "the folder is writable");
    struct stat after {};
    stat(root.c_str(), &after);
    c.Expect(Read(user_file) == "user data", "write.acc keeps its content");
    c.Expect(before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec,
             "the folder's modification time is put back");
    const std::string locked = root + "/locked";
    mkdir(locked.c_str(), 0555);
    c.Expect(write_test_by_file(locked.c_str(), nullptr) == 0, "a 0555 folder is not writable");
    c.Expect(can_open_for_write(ro.c_str()) == 0 && can_open_for_write(rw.c_str()) == 1,
             "opening for writing");

    // A link to an outside folder: listed as an entry of its own, and a
    // forced recursive removal of the tree leaves the outside untouched.
    const std::string outside = root + "/outside", tree = root + "/tree";
    mkdir(outside.c_str(), 0755);
    // Read-only on purpose: a removal that went through the link and made files writable first
    // would show up in the mode check below, even if it deleted nothing.
    Write(outside + "/keep.txt", "outside", 0444);
    mkdir(tree.c_str(), 0755);
    mkdir((tree + "/sub").c_str(), 0755);
    Write(tree + "/sub/inner.txt", "x", 0444);
    c.Expect(symlink(outside.c_str(), (tree + "/link").c_str()) == 0, "link made");
    pfa* dir = pfa_new_dir_from_name(tree.c_str());
    // The list is not freed here: without PFA_SCAN_CALLER_OWNS it does not belong to the caller.
    int32_t count = 0;
    pfa** list = nullptr;
    c.Expect(pfa_scandir_pattern(dir, PFA_SCAN_DIRS, u"", &count, &list, 2) == 0 && count == 1,
             "only the real folder is listed as a folder");
    c.Expect(pfa_delete_dir(dir, 1, 1) == 0, "the tree is removed");
    pfa_free_ozm_file(&dir);
    struct stat gone {};
    c.Expect(lstat(tree.c_str(), &gone) != 0, "the tree is gone");
    c.Expect(Read(outside + "/keep.txt") == "outside", "the outside file survives");
    c.Expect(ModeOf(outside + "/keep.txt") == 0444 && ModeOf(outside) == 0755,
             "the outside keeps its modes (nothing made writable)");

    // Network names map to the mount serving the share; read access there
    // is checked like any other.
    const std::string share = root + "/share";
    mkdir(share.c_str(), 0755);
    Write(share + "/open.txt", "o", 0644);
    // With mode 0000 not even the owner can read the file, while its folder stays open to
    // everyone.
    Write(share + "/secret.txt", "s", 0000);
    const std::string table = root + "/mountinfo";
    FILE* m = std::fopen(table.c_str(), "w");
    if (m) {
        // The second line mounts //srv/data on the share folder, so \\srv\data\open.txt stands for
        // share/open.txt below the test's root.
        std::fprintf(m, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n2 1 0:60 / %s rw - cifs //srv/data rw\n",
                     share.c_str());
        std::fclose(m);
    }
    // Makes the mount lookup read this table. It is unset again below because the checks may run
    // in the test process itself, where later tests would otherwise still see it.
    setenv("PFA_MOUNTINFO", table.c_str(), 1);
    c.Expect(Access("\\\\srv\\data\\open.txt", 4) == 1, "a readable file on a share");
    c.Expect(Access("\\\\srv\\data\\secret.txt", 4) == 0, "an unreadable file on a share is refused");
    c.Expect(Access("\\\\other\\data\\open.txt", 0) == 0, "a share no mount serves");
    // A server name without a share answers yes to existence and no to writing.
    c.Expect(Access("\\\\srv\\", 0) == 1 && Access("\\\\srv\\", 2) == 0, "a server: listing only");
    unsetenv("PFA_MOUNTINFO");
    return c.failures;
}

// mkdtemp replaces the X characters in place, hence the writable string. An empty TMPDIR counts as
// unset, and an empty result means that no folder could be made.
std::string MakeRoot() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pfa_access_XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

TEST(PfaAccess, ChecksAsAnUnprivilegedUser) {
    const std::string root = MakeRoot();
    ASSERT_FALSE(root.empty());
    if (geteuid() != 0) {
        EXPECT_EQ(RunChecks(root), "");
        return;
    }
    passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        GTEST_SKIP() << "no unprivileged account to run as";
    }
    // mkdtemp creates the folder with mode 0700 for root alone. It is opened up and handed to
    // nobody before the fork, as the child can no longer do so once it has dropped its rights.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(chown(root.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path, so gtest and the inherited stdio buffers are
    // not finished twice. Status 3 means the rights could not be dropped, 4 that the report could
    // not be sent, and 0 that the checks ran, whatever they found.
    if (child == 0) {
        close(pipe_fds[0]);
        // The groups go first and the user id last: after setuid the process would no longer be
        // allowed to change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
            _exit(3);
        }
        const std::string failures = RunChecks(root);
        if (write(pipe_fds[1], failures.data(), failures.size()) < 0) {
            _exit(4);
        }
        _exit(0);
    }
    // The parent has to close its own write end, otherwise the read loop would never see the end
    // of the pipe.
    close(pipe_fds[1]);
    std::string failures;
    char buffer[512];
    ssize_t n = 0;
    // Read to the end before waiting: a child blocked on a full pipe could not exit, and both
    // processes would hang.
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        failures.append(buffer, size_t(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        GTEST_SKIP() << "could not drop to nobody";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failures, "");
    // Runs in the parent, still root, which can also remove what is left in the locked folder and
    // the files without write permission.
    const std::string cleanup = "rm -rf '" + root + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

// The names the write test creates in a folder, as the folder's watcher sees them.
std::vector<std::string> CreatedByWriteTest(const std::string& folder) {
    std::vector<std::string> names;
    // Non-blocking, so that the read loop below ends once the queued events are used up.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The watch has to stand before the write test runs, as only later events are reported. If it
    // fails, the placeholder name makes the caller's comparison fail visibly.
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) {
        names.push_back("(no watch)");
        return names;
    }
    const int answer = write_test_by_file(folder.c_str(), nullptr);
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            names.push_back(event->len ? event->name : "");
            // Records vary in length: `len` counts the name with its zero padding. For "write.acc"
            // the 9 characters are padded to 16, so with the 16-byte header the next record starts
            // 32 bytes on.
            p += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    // The answer goes last, so one comparison covers both the names and the result.
    names.push_back(answer == 1 ? "writable" : "not writable");
    return names;
}

TEST(PfaAccess, TheWriteTestCreatesWriteAccOrItsVersion937) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/pfa_writeacc_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    EXPECT_EQ(CreatedByWriteTest(dir), (std::vector<std::string>{"write.acc", "writable"}));
    // The user's own write.acc is left alone: the version takes its place.
    Write(dir + "/write.acc", "mine", 0644);
    // Each call opens a new watch, so the creation of write.acc by the test itself is not among
    // the names.
    EXPECT_EQ(CreatedByWriteTest(dir), (std::vector<std::string>{"write.acc.937", "writable"}));
    EXPECT_EQ(Read(dir + "/write.acc"), "mine");
    struct stat left {};
    EXPECT_NE(stat((dir + "/write.acc.937").c_str(), &left), 0) << "the test file is removed";
    const std::string cleanup = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

} // namespace
