// Eight threads allocate blocks of random sizes and hand many of them to other threads through MPSC
// queues, which free them; at the end the pools are consistent and nothing is left allocated. The
// small-block switch is on, so blocks up to 1 KiB are slots of the managers' size-class pools.
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 20000;

int32_t live_blocks() {
    int32_t blocks = 0;
    memmgr_statistics(&blocks, nullptr, nullptr, nullptr);
    return blocks;
}

class MemoryStress : public ::testing::Test {
protected:
    void SetUp() override { memmgr_small_blocks(1, nullptr); }
    void TearDown() override { memmgr_small_blocks(0, nullptr); }
};

TEST_F(MemoryStress, EightThreadsFreeEachOthersBlocks) {
    const int32_t blocks_before = live_blocks();
    std::vector<btkMPSCQueueBase> inboxes(kThreads);
    std::atomic<int64_t> allocated{0};
    std::atomic<int64_t> freed{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t) * 7919u + 1u);
            std::uniform_int_distribution<int32_t> size(8, 4096);
            std::vector<void*> mine;
            auto drain = [&] {
                void* block = nullptr;
                while (inboxes[static_cast<size_t>(t)].Pop(&block)) {
                    freemem(block);
                    freed.fetch_add(1, std::memory_order_relaxed);
                }
            };
            for (int i = 0; i < kRounds; ++i) {
                const int32_t n = size(rng);
                auto* block = static_cast<unsigned char*>(getmem(n));
                ASSERT_NE(block, nullptr);
                ASSERT_EQ(block[n - 1], 0);
                std::memset(block, t + 1, static_cast<size_t>(n));
                allocated.fetch_add(1, std::memory_order_relaxed);
                if (rng() % 2 == 0) {
                    inboxes[(static_cast<size_t>(t) + 1 + rng() % (kThreads - 1)) % kThreads].Push(block);
                } else {
                    mine.push_back(block);
                }
                if (mine.size() > 64) {
                    freemem(mine.front());
                    mine.erase(mine.begin());
                    freed.fetch_add(1, std::memory_order_relaxed);
                }
                if (i % 16 == 0) {
                    drain();
                }
            }
            for (void* block : mine) {
                freemem(block);
                freed.fetch_add(1, std::memory_order_relaxed);
            }
            finished.fetch_add(1);
            while (finished.load() < kThreads) {
                drain();
                std::this_thread::yield();
            }
            drain();
            memmgr_trim();
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(allocated.load(), freed.load());
    EXPECT_EQ(memmgr_check_pools(), 0);
    if (memmgr_is_slim() == 0) {
        EXPECT_EQ(live_blocks(), blocks_before);
    }
}

// Owner threads end together, contending for the manager table, while other threads free the blocks
// they allocated: each block is either freed directly or deferred and drained by its ending owner,
// never left behind in a released manager.
TEST_F(MemoryStress, ThreadEndRacesForeignFrees) {
    constexpr int kTrials = 40;
    constexpr int kPairs = 4;
    constexpr int kBlocks = 512;
    const int32_t blocks_before = live_blocks();
    for (int trial = 0; trial < kTrials; ++trial) {
        std::vector<std::vector<void*>> blocks(kPairs, std::vector<void*>(kBlocks));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < kPairs; ++p) {
            threads.emplace_back([&, p] {
                for (void*& block : blocks[static_cast<size_t>(p)]) {
                    block = getmem(48);
                }
                ready.fetch_add(1);
                while (ready.load() < kPairs) {
                    std::this_thread::yield();
                }
            });
            threads.emplace_back([&, p] {
                while (ready.load() < kPairs) {
                    std::this_thread::yield();
                }
                for (void* block : blocks[static_cast<size_t>(p)]) {
                    freemem(block);
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    EXPECT_EQ(memmgr_check_pools(), 0);
    if (memmgr_is_slim() == 0) {
        EXPECT_EQ(live_blocks(), blocks_before);
    }
}

} // namespace
