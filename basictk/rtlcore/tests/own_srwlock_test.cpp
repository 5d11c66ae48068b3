// With BTK_USE_NATIVE_SRWLCK "f" the slim reader/writer lock runs the runtime's own algorithm.
#include "basictk/rtlcore/srcmtbase/locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(SRWLock, SwitchFSelectsTheOwnAlgorithm) {
    ASSERT_FALSE(rtl_native_srwlock());
    btkSRWLock lock;
    // None of the three bits that mark another kind of handle may be set on a freshly built lock.
    EXPECT_EQ(lock.handle.flags.load() & (kBtkHandleBuiltIn | kBtkHandleRaw | kBtkHandleInterface), 0u);
    std::atomic<int> inside{0};
    std::atomic<bool> violated{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                lock.WriteLock();
                // fetch_add returns the count before the addition, so anything but 0 means that
                // another writer is inside at the same time.
                if (inside.fetch_add(1) != 0) {
                    violated = true;
                }
                inside.fetch_sub(1);
                lock.Unlock();
                // Read locks mixed in make writers wait for readers too; the same Unlock ends both
                // modes.
                lock.ReadLock();
                lock.Unlock();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_FALSE(violated.load());
}

} // namespace
