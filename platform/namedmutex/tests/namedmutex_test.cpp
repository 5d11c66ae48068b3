#include "platform/namedmutex/namedmutex.h"

#include <gtest/gtest.h>

#include <semaphore.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A child's answer for a marker name, as its exit code (1 exists, 0 not).
int marker_seen_by_child(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(plat::mutex::marker_exists(name.c_str()) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OwnerMarker, ExistsWhileItsHolderLives) {
    const std::string name = "marker_" + std::to_string(getpid());
    EXPECT_FALSE(plat::mutex::marker_exists(name.c_str()));
    EXPECT_EQ(marker_seen_by_child(name), 0);
    ASSERT_TRUE(plat::mutex::hold_marker(name.c_str()));
    EXPECT_TRUE(plat::mutex::marker_exists(name.c_str()));
    EXPECT_EQ(marker_seen_by_child(name), 1);
    EXPECT_TRUE(plat::mutex::drop_marker(name.c_str()));
    EXPECT_FALSE(plat::mutex::drop_marker(name.c_str()));
    EXPECT_EQ(marker_seen_by_child(name), 0);
}

TEST(OwnerMarker, GoesWithAnEndedHolder) {
    const std::string name = "ended_" + std::to_string(getpid());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        const char answer = plat::mutex::hold_marker(name.c_str()) ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_TRUE(plat::mutex::marker_exists(name.c_str()));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(plat::mutex::marker_exists(name.c_str()));
    close(ready[0]);
    close(ready[1]);
}

TEST(NamedMutex, SecondHolderWaitsForTheFirst) {
    const std::string name = "serial_" + std::to_string(getpid());
    const int mine = plat::mutex::create(name.c_str());
    ASSERT_GE(mine, 0);
    ASSERT_TRUE(plat::mutex::wait(mine));
    int order[2];
    ASSERT_EQ(pipe(order), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int theirs = plat::mutex::create(name.c_str());
        plat::mutex::wait(theirs);
        (void)!write(order[1], "c", 1);
        _exit(0);
    }
    // The child can write only after the release below; the parent writes first.
    (void)!write(order[1], "p", 1);
    plat::mutex::release(mine);
    waitpid(child, nullptr, 0);
    char seen[3] = {};
    ASSERT_EQ(read(order[0], seen, 2), 2);
    EXPECT_STREQ(seen, "pc");
    plat::mutex::close(mine);
    close(order[0]);
    close(order[1]);
}

TEST(NamedMutex, RefusesAnEmptyName) {
    EXPECT_EQ(plat::mutex::create(""), -1);
    EXPECT_EQ(plat::mutex::create(nullptr), -1);
    EXPECT_FALSE(plat::mutex::wait(-1));
}

} // namespace

namespace {

TEST(NamedMutex, OpenFindsOnlyAMutexThatWasMade) {
    const std::string name = "open_" + std::to_string(getpid());
    EXPECT_EQ(plat::mutex::open(name.c_str()), -1);
    const int made = plat::mutex::create(name.c_str());
    ASSERT_GE(made, 0);
    const int opened = plat::mutex::open(name.c_str());
    ASSERT_GE(opened, 0);
    // Both handles name one mutex: a child cannot take it while the opened handle holds it.
    ASSERT_TRUE(plat::mutex::wait(opened));
    const pid_t child = fork();
    if (child == 0) {
        const int mine = plat::mutex::open(name.c_str());
        _exit(flock(mine, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    plat::mutex::close(opened);
    plat::mutex::close(made);
    ::unlink((std::string(plat::mutex::folder()) + "/" + name).c_str());
}

TEST(Semaphore, APrivateSemaphoreCountsWhatItWasGiven) {
    void* semaphore = plat::mutex::create_semaphore(nullptr, 1);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_TRUE(plat::mutex::wait_semaphore(semaphore));
    // The count is used up: a second take must wait until one is given back.
    EXPECT_NE(sem_trywait(static_cast<sem_t*>(semaphore)), 0);
    EXPECT_TRUE(plat::mutex::release_semaphore(semaphore));
    EXPECT_TRUE(plat::mutex::wait_semaphore(semaphore));
    plat::mutex::close_semaphore(semaphore);
    EXPECT_EQ(plat::mutex::create_semaphore(nullptr, -1), nullptr);
}

} // namespace
