// The private page pools: class rounding and alignment, refused frees, reuse through the thread cache,
// large blocks, and blocks handed between threads.
#include "basictk/rtlcore/srcwrappers/page_pools.h"

#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// Initializes the runtime before each test; a repeated call has to return 0 as well.
class PagePools : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(btk_rtl_ensure_init(), 0); }
};

uintptr_t address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST_F(PagePools, RoundsRequestsToTheirClass) {
    struct Case {
        int32_t size;
        int32_t block; // 0: refused
    };
    // Classes are powers of two from 16 to 4096, plus 65536 for exactly that size. A request of
    // 100 gets 128 bytes and 2049 gets 4096, while 4097 and 65535 are refused and not rounded up
    // to 65536.
    const Case cases[] = {{0, 0},     {-5, 0},        {1, 16},      {16, 16},     {17, 32},
                          {100, 128}, {2048, 2048},   {2049, 4096}, {4096, 4096}, {4097, 0},
                          {65535, 0}, {65536, 65536}, {65537, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* block = btk_pvtpgm_alloc(c.size);
        if (c.block == 0) {
            EXPECT_EQ(block, nullptr);
            continue;
        }
        ASSERT_NE(block, nullptr);
        // A block is aligned to its own class size: a request of 17 gives an address divisible by
        // 32.
        EXPECT_EQ(address(block) % static_cast<uintptr_t>(c.block), 0u);
        // Fills the whole class size and not just the requested bytes, since the caller may use
        // all of the block.
        std::memset(block, 0x5A, static_cast<size_t>(c.block));
        // Doubling works up to 2048, whose neighbour is 4096; twice 4096 or twice 65536 is no
        // class at all.
        if (c.block < 4096) {
            // The block is of the class size: the neighbouring class refuses it.
            EXPECT_EQ(btk_pvtpgm_free(block, c.block * 2, 0), 0);
        }
        // Freed with the size that was requested: 100 rounds to 128 again, so callers need not
        // know the class.
        EXPECT_EQ(btk_pvtpgm_free(block, c.size, 0), 1);
    }
}

TEST_F(PagePools, RefusesWrongSizesAndForeignBlocks) {
    void* block = btk_pvtpgm_alloc(32);
    ASSERT_NE(block, nullptr);
    // Returns 0 for a refused free and leaves the block in use, so the same block can still be
    // freed with its right size further down.
    EXPECT_EQ(btk_pvtpgm_free(block, 64, 0), 0);
    EXPECT_EQ(btk_pvtpgm_free(block, 16, 0), 0);
    // The address lies in the middle of a 32-byte block and is not where any block of that class
    // starts.
    EXPECT_EQ(btk_pvtpgm_free(static_cast<char*>(block) + 16, 32, 0), 0);
    // Still in use: the next block of the class is another one.
    void* other = btk_pvtpgm_alloc(32);
    EXPECT_NE(other, block);
    EXPECT_EQ(btk_pvtpgm_free(block, 32, 0), 1);
    EXPECT_EQ(btk_pvtpgm_free(other, 32, 0), 1);

    void* page = btk_pvtpgm_alloc(4096);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(btk_pvtpgm_free(page, 2048, 0), 0);
    EXPECT_EQ(btk_pvtpgm_free(page, 65536, 0), 0);
    EXPECT_EQ(btk_pvtpgm_free(page, 4096, 0), 1);

    void* large = btk_pvtpgm_alloc(65536);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(btk_pvtpgm_free(large, 4096, 0), 0);
    EXPECT_EQ(btk_pvtpgm_free(static_cast<char*>(large) + 4096, 65536, 0), 0);
    EXPECT_EQ(btk_pvtpgm_free(large, 65536, 0), 1);
    EXPECT_EQ(btk_pvtpgm_free(large, 65536, 0), 0) << "a piece is taken back once";

    void* heap = std::malloc(64);
    // The pools did not hand this block out and refuse it, so it still belongs to malloc and goes
    // back through std::free.
    EXPECT_EQ(btk_pvtpgm_free(heap, 64, 0), 0);
    std::free(heap);
    // Null counts as a successful free, whatever the size.
    EXPECT_EQ(btk_pvtpgm_free(nullptr, 64, 0), 1);
}

// Resident pages of the 2 MiB region that holds the block.
int resident_pages_of_region(const void* block) {
    constexpr uintptr_t kRegion = uintptr_t{1} << 21;
    const long page = sysconf(_SC_PAGESIZE);
    // mincore writes one byte per page: with 4096-byte pages, 2 MiB needs 512 entries.
    std::vector<unsigned char> resident(kRegion / static_cast<uintptr_t>(page));
    // Clearing the low 21 bits gives the start of the region, which is also the page-aligned
    // address that mincore requires.
    void* base = reinterpret_cast<void*>(address(block) & ~(kRegion - 1));
    if (mincore(base, kRegion, resident.data()) != 0) {
        // On failure -1 makes the caller's lower bound fail, so an error cannot pass as a low page
        // count.
        return -1;
    }
    // Bit 0 alone tells whether a page is resident; the other bits are masked off.
    return static_cast<int>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

TEST_F(PagePools, AFreshRegionTouchesOnlyThePagesItGivesOut) {
    constexpr uintptr_t kRegion = uintptr_t{1} << 21;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Whole pages until one is the first usable page of a new region (its header takes two pages).
    std::vector<void*> pages;
    void* first = nullptr;
    // Earlier tests may have left partly used regions, so pages are taken until a new one begins.
    // With 4096-byte pages a region holds at most 510 after its header, so 2000 pages span
    // several, and the limit ends the loop if none matches.
    while (first == nullptr && pages.size() < 2000) {
        void* p = btk_pvtpgm_alloc(static_cast<int32_t>(page));
        ASSERT_NE(p, nullptr);
        pages.push_back(p);
        if ((address(p) & (kRegion - 1)) == 2 * page) {
            first = p;
        }
    }
    ASSERT_NE(first, nullptr);
    // Writing makes the page resident; an allocation alone need not touch it.
    std::memset(first, 1, page);
    for (int i = 0; i < 10; ++i) {
        pages.push_back(btk_pvtpgm_alloc(static_cast<int32_t>(page)));
        std::memset(pages.back(), 1, page);
    }
    // The page in first and the ten after it were written, which gives at least 11; the two header
    // pages raise the upper bound to 13. Any more would mean that the pool had touched pages it
    // had not given out.
    const int resident = resident_pages_of_region(first);
    EXPECT_GE(resident, 11);
    EXPECT_LE(resident, 2 + 11) << "pages never given out were written";
    for (void* p : pages) {
        EXPECT_EQ(btk_pvtpgm_free(p, static_cast<int32_t>(page), 0), 1);
    }
}

TEST_F(PagePools, ReusesBlocksThroughCachesQueuesAndOwners) {
    void* block = btk_pvtpgm_alloc(48);
    ASSERT_EQ(btk_pvtpgm_free(block, 48, 0), 1);
    // 48 and 64 share the class of 64 bytes, so the block just freed fits this request.
    EXPECT_EQ(btk_pvtpgm_alloc(64), block) << "the thread's cache gives the newest block first";
    EXPECT_EQ(btk_pvtpgm_free(block, 64, 0), 1);

    // More than a cache keeps: the older blocks go through the block queue and come back.
    std::vector<void*> blocks(1000);
    for (void*& b : blocks) {
        b = btk_pvtpgm_alloc(128);
        ASSERT_NE(b, nullptr);
    }
    const std::set<void*> first(blocks.begin(), blocks.end());
    ASSERT_EQ(first.size(), blocks.size());
    for (void* b : blocks) {
        ASSERT_EQ(btk_pvtpgm_free(b, 128, 0), 1);
    }
    // All 1000 blocks were freed, so asking for as many again must give the same set; a missing
    // one would mean that a block was lost on the way through the queue.
    for (void*& b : blocks) {
        b = btk_pvtpgm_alloc(128);
    }
    const std::set<void*> second(blocks.begin(), blocks.end());
    EXPECT_EQ(second, first);

    // A chain given to its owners, or to the block queue, is served again.
    for (size_t i = 0; i + 1 < blocks.size(); ++i) {
        *static_cast<void**>(blocks[i]) = blocks[i + 1];
    }
    *static_cast<void**>(blocks.back()) = nullptr;
    // The chain runs through the first word of each block and ends at null, so one call gives back
    // all 1000 blocks.
    btk_pvtpgm_free_chain(blocks[0], 128, 1);
    // The pool serves what its pages still hold first, then the chain.
    blocks.resize(1100);
    // Asks for 100 more than the chain holds, to leave room for blocks the pool serves first. The
    // order is not checked, only that no block comes twice and that the whole first set is among
    // them.
    for (void*& b : blocks) {
        b = btk_pvtpgm_alloc(128);
    }
    const std::set<void*> third(blocks.begin(), blocks.end());
    EXPECT_EQ(third.size(), blocks.size());
    EXPECT_TRUE(std::includes(third.begin(), third.end(), first.begin(), first.end()));
    for (void* b : blocks) {
        ASSERT_EQ(btk_pvtpgm_free(b, 128, 1), 1);
    }
}

TEST_F(PagePools, ThreadsFreeEachOthersBlocks) {
    constexpr int kThreads = 8;
    constexpr int kBlocks = 3000;
    const int32_t sizes[] = {16, 24, 64, 200, 512, 1024, 2048, 4096};
    std::vector<std::vector<void*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i) {
                // The offset t makes the threads start on different sizes: thread 0 begins with
                // 16, thread 1 with 24. The freeing loop below has to repeat this formula.
                const int32_t size = sizes[(i + t) % 8];
                auto* block = static_cast<unsigned char*>(btk_pvtpgm_alloc(size));
                ASSERT_NE(block, nullptr);
                block[0] = static_cast<unsigned char>(t);
                // Each thread appends to its own list, and the outer vector was sized beforehand,
                // so no lock is needed.
                made[static_cast<size_t>(t)].push_back(block);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::set<void*> unique;
    for (const auto& list : made) {
        unique.insert(list.begin(), list.end());
    }
    EXPECT_EQ(unique.size(), static_cast<size_t>(kThreads * kBlocks)) << "no block handed out twice";
    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread frees its neighbour's list, and thread 7 that of thread 0, so no block
            // is freed by the thread that allocated it.
            const auto& list = made[static_cast<size_t>((t + 1) % kThreads)];
            for (size_t i = 0; i < list.size(); ++i) {
                // Recomputes the size from the index and the owner's number, not the freeing
                // thread's; a wrong size would be refused. The last argument alternates between 0
                // and 1 so that both ways of freeing run at once.
                ASSERT_EQ(btk_pvtpgm_free(list[i], sizes[(i + static_cast<size_t>(t + 1) % kThreads) % 8],
                                          static_cast<int>(i % 2)),
                          1);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

// Run with BTK_PVTPGM_NUM_POOLS, R_NUM_PROCESSOR_CORES and BTK_PVTPGM_ISOLATE_POOLS from the test's
// registration.
TEST_F(PagePools, PublishesItsRecordsUnlessIsolated) {
    const char* isolate = std::getenv("BTK_PVTPGM_ISOLATE_POOLS");
    auto* pools = static_cast<intptr_t*>(btk_env_record_get("PVTPGM_PGPOOLS"));
    // Looks at the first letter only, so any value starting with a small t counts as isolated.
    if (isolate != nullptr && isolate[0] == 't') {
        EXPECT_EQ(pools, nullptr);
        EXPECT_EQ(btk_env_record_get("PVTPGM_BUCKETS"), nullptr);
        EXPECT_EQ(btk_env_record_get("PVTPGM_BLKQUEUES"), nullptr);
        EXPECT_NE(btk_pvtpgm_alloc(16), nullptr) << "an isolated module has pools of its own";
        return;
    }
    ASSERT_NE(pools, nullptr);
    EXPECT_EQ(pools[0], 0);
    EXPECT_GE(pools[1], 2) << "at least two pools, whatever the setting";
    const char* count = std::getenv("BTK_PVTPGM_NUM_POOLS");
    // A setting of 0 or 1 is raised to 2.
    if (count != nullptr && std::atoi(count) < 2) {
        EXPECT_EQ(pools[1], 2);
    }
    const char* cores = std::getenv("R_NUM_PROCESSOR_CORES");
    // With 16 pools asked for and 4 cores, 4 are expected. A core count below 2 is left out,
    // because there the minimum of two pools decides.
    if (count != nullptr && cores != nullptr && std::atoi(cores) >= 2 &&
        std::atoi(count) > std::atoi(cores)) {
        EXPECT_EQ(pools[1], std::atoi(cores)) << "no more pools than cores";
    }
    auto* buckets = static_cast<int64_t*>(btk_env_record_get("PVTPGM_BUCKETS"));
    ASSERT_NE(buckets, nullptr);
    EXPECT_EQ(buckets[0], 64);
    EXPECT_NE(btk_env_record_get("PVTPGM_BLKQUEUES"), nullptr);
}

} // namespace
