// Holders release their resource once, when cleared or unwound; step arrays grow in whole steps.
#include "basictk/asyncore/srchelpers/holders.h"
#include "basictk/asyncore/srchelpers/small_arrays.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>

namespace {

struct Counted : btkRefCountable {
    explicit Counted(int* deleted) : deleted_(deleted) {}
    ~Counted() override { ++*deleted_; }
    int* deleted_;
};

TEST(Holders, ReferenceHolderDropsOneReference) {
    int deleted = 0;
    auto* object = new Counted(&deleted);
    object->AddRef();
    { btkRefHolder holder(object); }
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_EQ(deleted, 0);
    {
        btkRefHolder holder(object);
        holder.Release();
        EXPECT_EQ(holder.Get(), nullptr);
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 1);
}

// Whether another thread can take the mutex now.
bool free_elsewhere(btk_rtl_handle* mutex) {
    bool taken = false;
    std::thread([&] {
        taken = rtl_mutex_trylock(mutex);
        if (taken) {
            (void)rtl_mutex_unlock(mutex);
        }
    }).join();
    return taken;
}

TEST(Holders, LockGuardHoldsTheMutexUntilReleased) {
    btk_rtl_handle* mutex = rtl_mutex_new(nullptr);
    ASSERT_NE(mutex, nullptr);
    {
        btkLockGuard guard(mutex);
        EXPECT_EQ(guard.Get(), mutex);
        EXPECT_FALSE(free_elsewhere(mutex));
        guard.Release();
        EXPECT_EQ(guard.Get(), nullptr);
        EXPECT_TRUE(free_elsewhere(mutex));
        guard.Release(); // an empty guard is left alone
    }
    { btkLockGuard scoped(mutex); }
    EXPECT_TRUE(free_elsewhere(mutex)) << "unlocked at the end of its scope";
    btkLockGuard none(nullptr);
    EXPECT_EQ(none.Get(), nullptr);
    rtl_mutex_delete(&mutex);
}

TEST(Holders, ObjectAndUserDataHolders) {
    int deleted = 0;
    {
        btkObjectHolder<Counted> holder(new Counted(&deleted));
        Counted* kept = nullptr;
        {
            btkObjectHolder<Counted> other(new Counted(&deleted));
            kept = other.Detach();
        }
        EXPECT_EQ(deleted, 0);
        delete kept;
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);

    static int released;
    released = 0;
    auto release = [](void* data) { released += *static_cast<int*>(data); };
    int five = 5;
    { btkUserDataHolder both(&five, release); }
    { btkUserDataHolder no_function(&five, nullptr); }
    { btkUserDataHolder no_data(nullptr, release); }
    EXPECT_EQ(released, 5);
}

TEST(Holders, HandleHolderClosesAllButTheInvalidHandle) {
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    { btkHandleHolder holder(fd); }
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    btkHandleHolder empty;
    EXPECT_EQ(empty.Get(), -1);
    empty.Release();
}

TEST(Holders, LockHoldersUnlock) {
    btk_critical_section cs;
    ASSERT_TRUE(btk_cs_init(&cs));
    btk_cs_enter(&cs);
    { btkCriticalSectionHolder holder(&cs); }
    bool other_entered = false;
    std::thread([&] {
        other_entered = btk_cs_try_enter(&cs);
        if (other_entered)
            btk_cs_leave(&cs);
    }).join();
    EXPECT_TRUE(other_entered);
    btk_cs_delete(&cs);

    btkSRWLock lock;
    lock.WriteLock();
    { btkSRWLockHolder holder(&lock); }
    lock.WriteLock(); // would block for ever had the holder not unlocked
    lock.Unlock();
}

TEST(Holders, MemoryHolderFreesItsBlock) {
    btkMemoryHolder holder(btk_sys_alloc(64));
    EXPECT_NE(holder.Get(), nullptr);
    holder.Set(btk_sys_alloc(32));
    holder.Release();
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST(StepArrays, ReserveGrowsInWholeStepsAndZeroFills) {
    struct Case {
        int32_t reserve;
        int32_t capacity;
    } steps[] = {{1, 8}, {8, 8}, {9, 16}, {20, 24}, {3, 24}};
    btkIntArray ints;
    for (const Case& c : steps) {
        ASSERT_TRUE(ints.Reserve(c.reserve));
        EXPECT_EQ(ints.Capacity(), c.capacity) << c.reserve;
    }
    for (int32_t i = 0; i < ints.Capacity(); ++i)
        EXPECT_EQ(ints[i], 0);

    btkPointerArray pointers;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pointers.Append(&pointers));
    EXPECT_EQ(pointers.Count(), 5);
    EXPECT_EQ(pointers.Capacity(), 6);
    EXPECT_EQ(pointers[5], nullptr);
    pointers.Remove(0);
    EXPECT_EQ(pointers.Count(), 4);
    EXPECT_EQ(pointers[4], nullptr);

    btkWakeCheckList checks;
    EXPECT_TRUE(checks.Append({&checks, nullptr}));
    EXPECT_EQ(checks.Capacity(), 8);
    EXPECT_FALSE(checks.Reserve(INT32_MAX));
    EXPECT_EQ(checks.Capacity(), 8);
    EXPECT_EQ(checks[0].first, &checks);
}

} // namespace
