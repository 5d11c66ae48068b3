// What only the pooled style promises: rounded sizes, per-thread managers, blocks freed by other threads
// waiting for their owner, and the shared manager once 64 managers are taken.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include "basictk/rtlcore/tests/death.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

int32_t live_blocks() {
    int32_t blocks = 0;
    memmgr_statistics(&blocks, nullptr, nullptr, nullptr);
    return blocks;
}

TEST(PooledMemory, SizesRoundUpToEightBytes) {
    ASSERT_EQ(memmgr_is_slim(), 0);
    struct Case {
        int32_t request;
        int32_t usable;
    };
    const Case cases[] = {{1, 8}, {8, 8}, {9, 16}, {100, 104}, {1000, 1000}};
    for (const Case& c : cases) {
        void* p = getmem(c.request);
        EXPECT_EQ(getmem_size(p), c.usable) << c.request;
        EXPECT_EQ(relocmem(p, c.usable), p);
        freemem(p);
    }
}

TEST(PooledMemory, EachThreadGetsItsOwnManager) {
    btk_memmgr* mine = memmgr_current();
    ASSERT_NE(mine, nullptr);
    btk_memmgr* other = nullptr;
    std::thread([&] { other = memmgr_current(); }).join();
    EXPECT_NE(other, mine);
    void* p = getmem(40);
    EXPECT_EQ(memmgr_of_block(p), mine);
    freemem(p);
}

TEST(PooledMemory, BlockFreedByAnotherThreadWaitsForItsOwner) {
    void* p = getmem(64);
    const int32_t with_block = live_blocks();
    std::thread([&] { freemem(p); }).join();
    EXPECT_EQ(live_blocks(), with_block);
    void* q = getmem(16);
    freemem(q);
    EXPECT_EQ(live_blocks(), with_block - 1);
}

TEST(PooledMemory, ThreadsBeyondSixtyFourManagersUseTheSharedOne) {
    std::atomic<int> shared_users{0};
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 70; ++i) {
        threads.emplace_back([&] {
            if (memmgr_current() == memmgr_shared()) {
                shared_users.fetch_add(1);
            }
            ready.fetch_add(1);
            while (!stop.load()) {
                std::this_thread::yield();
            }
        });
    }
    while (ready.load() < 70) {
        std::this_thread::yield();
    }
    stop = true;
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_GE(shared_users.load(), 6);
}

TEST(PooledMemoryDeath, NegativeSizeStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_STOPS(getmem(-1), "getmem:  overmax request");
    testing::internal::CaptureStdout();
    EXPECT_EQ(getmem_null(INT32_MAX - 3), nullptr);
    testing::internal::GetCapturedStdout();
}

} // namespace
