#include "toolkit/async/named_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class NamedLock : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static std::string folder = std::filesystem::current_path().string() + "/lock-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
};

// A child that takes the lock, says so through a pipe and then waits to be ended.
pid_t hold_in_child(const char* name) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        ulmar_lock lock = -1;
        const bool held = ulmar_lock_create(name, &lock) && ulmar_write_lock(lock);
        (void)!write(ready[1], held ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    EXPECT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    close(ready[0]);
    close(ready[1]);
    return pid;
}

TEST_F(NamedLock, TestOfAFreeLockLeavesItFree) {
    ulmar_lock lock = -1;
    ASSERT_TRUE(lock_create_prefixed("free", &lock));
    EXPECT_EQ(ulmar_is_locked(lock, 50), 0);
    EXPECT_EQ(ulmar_is_locked_now(lock), 0);
    // Still free: this process takes it at once.
    EXPECT_EQ(ulmar_write_lock(lock), 1);
    EXPECT_EQ(ulmar_nt_release_one_lock(lock), 1);
    lock_close(lock);
}

TEST_F(NamedLock, AnotherProcessHoldsItUntilItEnds) {
    const pid_t holder = hold_in_child("held");
    ulmar_lock lock = -1;
    ASSERT_TRUE(ulmar_lock_open("held", &lock));
    EXPECT_EQ(ulmar_is_locked(lock, 50), 1);
    EXPECT_EQ(ulmar_is_locked_now(lock), 1);
    // The holder ends without releasing: the operating system frees the lock.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(ulmar_is_locked(lock, 1000), 0);
    EXPECT_EQ(ulmar_read_lock(lock), 1);
    EXPECT_EQ(release_lock_fully(lock), 1);
    lock_close(lock);
}

TEST_F(NamedLock, RecursionCountAndFullRelease) {
    ulmar_lock lock = -1;
    ASSERT_TRUE(ulmar_lock_create("recursive", &lock));
    EXPECT_EQ(release_lock_fully(lock), 0) << "not held";
    EXPECT_EQ(ulmar_nt_release_one_lock(lock), 0) << "not held";
    ASSERT_EQ(ulmar_write_lock(lock), 1);
    ASSERT_EQ(ulmar_read_lock(lock), 1);
    // Held here: a test from this process takes it again, as a recursive mutex.
    EXPECT_EQ(ulmar_is_locked_now(lock), 0);
    EXPECT_EQ(release_lock_fully(lock), 1);
    EXPECT_EQ(ulmar_nt_release_one_lock(lock), 0) << "both takes were released";

    // Released once of twice, the lock stays held for other processes.
    ASSERT_EQ(ulmar_write_lock(lock), 1);
    ASSERT_EQ(ulmar_write_lock(lock), 1);
    EXPECT_EQ(ulmar_nt_release_one_lock(lock), 1);
    const pid_t pid = fork();
    if (pid == 0) {
        ulmar_lock other = -1;
        _exit(ulmar_lock_open("recursive", &other) && ulmar_is_locked_now(other) == 1 ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ulmar_nt_release_one_lock(lock), 1);
    lock_close(lock);
}

TEST_F(NamedLock, UnknownHandleFails) {
    EXPECT_EQ(ulmar_read_lock(12345), 0);
    EXPECT_EQ(ulmar_write_lock(12345), 0);
    EXPECT_EQ(ulmar_is_locked_now(12345), 0);
    EXPECT_STREQ(get_lock_name_prefix(), "");
}

} // namespace
