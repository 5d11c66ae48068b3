// Each lock kind's contract: recursion, try-lock, reader/writer exclusion, handle ownership.
#include "basictk/rtlcore/srcmtbase/locks.h"

#include "basictk/rtlcore/srcmtbase/atomics.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Exercises the runtime's locks, condition variable, thread keys and atomics through their C
// functions and lock classes, mostly by having a second thread attempt what the first one's hold
// should forbid. A probe thread is joined before its result is read, so those plain result
// variables need no lock of their own. Both reader/writer locks go through one shared stress
// routine, which counts the threads inside and records any overlap. Locks are released by the
// thread that took them, once per successful acquire.
TEST(RuntimeMutex, IsRecursiveAndTryLockFailsFromAnotherThread) {
    btk_rtl_handle h{};
    ASSERT_EQ(rtl_mutex_init(&h, 0), 0);
    EXPECT_EQ(h.flags.load(), kBtkHandleBuiltIn | kBtkHandleOwnsObject | kBtkHandleInitialised);
    rtl_mutex_lock(&h);
    EXPECT_TRUE(rtl_mutex_trylock(&h));
    bool other = true;
    std::thread([&] { other = rtl_mutex_trylock(&h); }).join();
    EXPECT_FALSE(other);
    // The lock and the successful try-lock above count as two holds, so two unlocks are needed
    // before another thread can get in.
    rtl_mutex_unlock(&h);
    rtl_mutex_unlock(&h);
    std::thread([&] {
        other = rtl_mutex_trylock(&h);
        if (other) {
            rtl_mutex_unlock(&h);
        }
    }).join();
    EXPECT_TRUE(other);
    rtl_mutex_destroy(&h);
    EXPECT_EQ(rtl_handle_is_initialised(&h), 0);
}

TEST(RuntimeMutex, HeapMutexIsFreedAndClearsThePointer) {
    int32_t error = -1;
    btk_rtl_handle* m = rtl_mutex_new(&error);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(m->flags.load(), 0x0AAu);
    rtl_mutex_lock(m);
    rtl_mutex_unlock(m);
    rtl_mutex_delete(&m);
    EXPECT_EQ(m, nullptr);
    // The pointer is already null here; deleting through it again, or passing no pointer at all,
    // must be harmless.
    rtl_mutex_delete(&m);
    rtl_mutex_delete(nullptr);
}

TEST(RuntimeMutex, SharedWrapperLeavesTheOwnersSectionUsable) {
    btk_rtl_handle owner{};
    ASSERT_EQ(rtl_mutex_init(&owner, 0), 0);
    btk_rtl_handle borrowed{};
    // The borrowed handle works on the owner's native section without owning it, so destroying the
    // wrapper must leave that section alive for the owner.
    ASSERT_EQ(rtl_mutex_init_shared(&borrowed, rtl_mutex_native(&owner), nullptr, kBtkCreateNoOwnership), 0);
    EXPECT_EQ(borrowed.flags.load() & kBtkHandleOwnsObject, 0u);
    rtl_mutex_lock(&borrowed);
    rtl_mutex_unlock(&borrowed);
    rtl_mutex_destroy(&borrowed);
    EXPECT_TRUE(rtl_mutex_trylock(&owner));
    rtl_mutex_unlock(&owner);
    // An embedded section cannot be handed over.
    EXPECT_FALSE(rtl_handle_set_owned(&owner, false));
    EXPECT_NE(owner.flags.load() & kBtkHandleOwnsObject, 0u);
    rtl_mutex_destroy(&owner);
}

TEST(RuntimeCond, TimedWaitTimesOutAndSignalWakes) {
    btk_rtl_handle m{};
    rtl_mutex_init(&m, 0);
    btk_rtl_handle* c = nullptr;
    ASSERT_EQ(rtl_cond_create(&c, 0), 0);
    rtl_mutex_lock(&m);
    EXPECT_FALSE(rtl_cond_timedwait(c, &m, 0));
    bool ready = false;
    // The main thread still holds the mutex, so this thread blocks until the wait below releases
    // it. The signal therefore cannot come before the main thread has either started waiting or
    // seen the flag.
    std::thread t([&] {
        rtl_mutex_lock(&m);
        ready = true;
        rtl_cond_signal(c);
        rtl_mutex_unlock(&m);
    });
    // The flag is tested under the mutex in a loop because a wait may return without a signal.
    while (!ready) {
        rtl_cond_timedwait(c, &m, -1);
    }
    rtl_mutex_unlock(&m);
    t.join();
    btk_rtl_handle uninitialised{};
    EXPECT_FALSE(rtl_cond_timedwait(c, &uninitialised, 10));
    rtl_cond_destroy(c);
    // Destroying the condition leaves its memory allocated, so the block that create returned is
    // freed separately.
    btk_sys_free(c);
    rtl_mutex_destroy(&m);
}

TEST(RuntimeTlsKey, ValuesArePerThreadAndWrappedKeysStayUsable) {
    btk_rtl_handle key{};
    ASSERT_EQ(rtl_tls_key_create(&key, 0), 0);
    EXPECT_EQ(key.flags.load(), 0x046u | kBtkHandleOwnsObject | kBtkHandleInitialised);
    int here = 1;
    EXPECT_TRUE(rtl_tls_set(&key, &here));
    // Starts non-null, so the null seen later must have come from the other thread's lookup.
    void* seen = &here;
    std::thread([&] { seen = rtl_tls_get(&key); }).join();
    EXPECT_EQ(seen, nullptr);
    btk_rtl_handle wrap{};
    // The key's index travels in the pointer argument itself; it is not an address to dereference.
    rtl_handle_wrap(&wrap, reinterpret_cast<void*>(rtl_tls_key_index(&key)), kBtkCreateNoOwnership);
    EXPECT_EQ(rtl_tls_get(&wrap), &here);
    rtl_tls_key_destroy(&wrap);
    EXPECT_EQ(rtl_tls_get(&key), &here);
    rtl_tls_key_destroy(&key);
    EXPECT_EQ(rtl_tls_key_index(&key), -1);
}

// Readers share, a writer excludes everyone: counted by the threads inside.
template <typename Lock> void check_exclusion(Lock& lock) {
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<bool> violated{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Each thread writes on 400 of its 2000 turns, staggered by its number: thread 0
                // at 0, 5, 10 and thread 1 at 4, 9, 14.
                if ((i + t) % 5 == 0) {
                    lock.WriteLock();
                    // The add returns the count before it, so anything but zero means another
                    // writer is already inside.
                    if (writers.fetch_add(1) != 0 || readers.load() != 0) {
                        violated = true;
                    }
                    writers.fetch_sub(1);
                    lock.Unlock();
                } else {
                    lock.ReadLock();
                    // Readers announce themselves before checking for writers, and writers do the
                    // reverse. With sequentially consistent atomics, at least one side of an
                    // overlapping pair sees the other.
                    readers.fetch_add(1);
                    if (writers.load() != 0) {
                        violated = true;
                    }
                    readers.fetch_sub(1);
                    lock.Unlock();
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_FALSE(violated.load());
}

TEST(SRWLock, NativeLockExcludesWritersFromReaders) {
    ASSERT_TRUE(rtl_native_srwlock());
    btkSRWLock lock;
    EXPECT_NE(lock.handle.flags.load() & kBtkHandleBuiltIn, 0u);
    check_exclusion(lock);
    lock.WriteLock();
    EXPECT_NE(lock.handle.flags.load() & kBtkHandleExclusiveHeld, 0u);
    lock.Unlock();
    EXPECT_EQ(lock.handle.flags.load() & kBtkHandleExclusiveHeld, 0u);
}

struct OwnRecord {
    btkReRWLock lock;
    // Must stay declared after the lock, since members initialise in declaration order and this
    // one is read out of the lock's handle.
    btk_rwlock_record* record;
    static btk_rwlock_record* make() {
        int32_t error = -1;
        btk_rwlock_record* r = rtl_own_rwlock_new(&error);
        EXPECT_EQ(error, 0);
        return r;
    }
    OwnRecord() : lock(0, make()), record(static_cast<btk_rwlock_record*>(lock.handle.impl)) {}
};

TEST(ReRWLock, OwnAlgorithmExcludesWritersFromReaders) {
    OwnRecord own;
    check_exclusion(own.lock);
}

TEST(ReRWLock, WriterMayReenterForWritingAndReading) {
    OwnRecord own;
    own.lock.WriteLock();
    own.lock.WriteLock();
    own.lock.ReadLock();
    EXPECT_EQ(rtl_own_rwlock_write_holds(own.record), 2);
    EXPECT_EQ(rtl_own_rwlock_read_holds(own.record), 1);
    bool other = true;
    std::thread([&] { other = own.lock.TryWriteLock(); }).join();
    EXPECT_FALSE(other);
    // Unlock serves both kinds of hold, so three calls undo two writes and one read.
    own.lock.Unlock();
    own.lock.Unlock();
    own.lock.Unlock();
    EXPECT_EQ(rtl_own_rwlock_write_holds(own.record), 0);
    EXPECT_EQ(rtl_own_rwlock_read_holds(own.record), 0);
    EXPECT_TRUE(rtl_own_rwlock_no_readers(own.record));
}

TEST(ReRWLock, TryWriteFailsWhileAnotherThreadReads) {
    OwnRecord own;
    own.lock.ReadLock();
    bool other = true;
    std::thread([&] { other = own.lock.TryWriteLock(); }).join();
    EXPECT_FALSE(other);
    own.lock.Unlock();
    std::thread([&] {
        other = own.lock.TryWriteLock();
        if (other) {
            own.lock.Unlock();
        }
    }).join();
    EXPECT_TRUE(other);
}

TEST(Atomics, CompareExchangeGivesTheOldValue) {
    int32_t word = 5;
    EXPECT_EQ(btk_atomic_compare_exchange(&word, 4, 9), 5);
    EXPECT_EQ(word, 5);
    EXPECT_EQ(btk_atomic_compare_exchange(&word, 5, 9), 5);
    EXPECT_EQ(word, 9);
    int64_t wide = 1;
    // The new value needs more than 32 bits, so a truncated exchange would show.
    EXPECT_EQ(btk_atomic_compare_exchange64(&wide, 1, int64_t{1} << 40), 1);
    EXPECT_EQ(wide, int64_t{1} << 40);
    // Add, increment and decrement return the new value (9 + 3 = 12, then 13, then 12), while
    // exchange returns the old one, 12, and leaves 2.
    EXPECT_EQ(btk_atomic_add(&word, 3), 12);
    EXPECT_EQ(btk_atomic_increment(&word), 13);
    EXPECT_EQ(btk_atomic_decrement(&word), 12);
    EXPECT_EQ(btk_atomic_exchange(&word, 2), 12);
    EXPECT_EQ(btk_atomic_load(&word), 2);
}

} // namespace
