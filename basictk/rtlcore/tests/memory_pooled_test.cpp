// What only the pooled style promises: rounded sizes, per-thread managers, blocks freed by other threads
// waiting for their owner, the shared manager once 64 managers are taken, slot pools and the size
// classes of the small-block switch, and the pool check that finds damaged slots.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include "basictk/rtlcore/tests/death.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <set>
#include <thread>
#include <vector>

namespace {

// The address and thread sanitizers' heaps move every resized block, so only glibc's heap can keep an
// address.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_HEAP 1
#endif
#endif
#if defined(SANITIZER_HEAP)
constexpr bool kHeapResizesInPlace = false;
#else
constexpr bool kHeapResizesInPlace = true;
#endif

// Managers that take the general path: one with a lock, one that the main thread owns without
// holding it as its own. Made before any test runs, as one of them takes all 64 managers.
btk_memmgr* const g_locked_manager = memmgr_create(0, 0);
btk_memmgr* const g_owned_manager = memmgr_create(1, 0);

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

// Each block is filled, then resized: the kept bytes survive, grown bytes read zero, the counted bytes
// follow the new size, and a block whose heap chunk has the room keeps its address.
TEST(PooledMemory, RelocmemResizesInPlaceAndZeroFillsTheGrownPart) {
    struct Case {
        int32_t from;
        int32_t to;
        bool keeps_address; // the heap's chunk behind a 2,000-byte block has 8 bytes to spare
    };
    const Case cases[] = {
        {2000, 2008, true}, {2000, 100000, false}, {100000, 2000, false}, {64, 4096, false}};
    for (const Case& c : cases) {
        auto* p = static_cast<unsigned char*>(getmem(c.from));
        std::memset(p, 0xAB, static_cast<size_t>(c.from));
        int64_t before = 0, after = 0;
        memmgr_statistics(nullptr, &before, nullptr, nullptr);
        auto* q = static_cast<unsigned char*>(relocmem(p, c.to));
        memmgr_statistics(nullptr, &after, nullptr, nullptr);
        ASSERT_NE(q, nullptr) << c.from << " to " << c.to;
        if (c.keeps_address && kHeapResizesInPlace) {
            EXPECT_EQ(q, p) << c.from << " to " << c.to;
        }
        EXPECT_EQ(getmem_size(q), c.to);
        EXPECT_EQ(after - before, c.to - c.from) << c.from << " to " << c.to;
        const int32_t kept = std::min(c.from, c.to);
        for (int32_t i = 0; i < c.to; ++i) {
            ASSERT_EQ(q[i], i < kept ? 0xAB : 0) << c.from << " to " << c.to << " at " << i;
        }
        freemem(q);
    }
}

// Every size up to past the small-block limit, once on a fresh chunk and once on the chunk just freed
// (which the heap hands back first): the usable bytes read zero, the freed block reads 0xFF (glibc's
// per-thread cache writes only into the header), and the statistics follow the block and its header.
TEST(PooledMemory, PlainBlocksAreZeroedPoisonedAndCountedAtEverySize) {
    for (int32_t size = 1; size <= 1100; ++size) {
        for (int round = 0; round < 2; ++round) {
            int32_t blocks_before = 0;
            int64_t bytes_before = 0, with_headers_before = 0;
            memmgr_statistics(&blocks_before, &bytes_before, &with_headers_before, nullptr);
            auto* p = static_cast<unsigned char*>(getmem(size));
            ASSERT_NE(p, nullptr) << size;
            const int32_t usable = getmem_size(p);
            int32_t blocks = 0;
            int64_t bytes = 0, with_headers = 0;
            memmgr_statistics(&blocks, &bytes, &with_headers, nullptr);
            EXPECT_EQ(blocks - blocks_before, 1) << size;
            EXPECT_EQ(bytes - bytes_before, usable) << size;
            EXPECT_EQ(with_headers - with_headers_before, usable + 16) << size;
            for (int32_t i = 0; i < usable; ++i) {
                ASSERT_EQ(p[i], 0) << size << " round " << round << " at " << i;
            }
            std::memset(p, 0xAB, static_cast<size_t>(usable));
            freemem(p);
            memmgr_statistics(&blocks, &bytes, &with_headers, nullptr);
            EXPECT_EQ(blocks, blocks_before) << size;
            EXPECT_EQ(bytes, bytes_before) << size;
            EXPECT_EQ(with_headers, with_headers_before) << size;
            if (kHeapResizesInPlace && usable + 16 <= 1032) {
                for (int32_t i = 0; i < usable; ++i) {
                    ASSERT_EQ(p[i], 0xFF) << size << " at " << i;
                }
            }
        }
    }
}

struct Counts {
    int32_t blocks = 0;
    int64_t bytes = 0;
    int64_t with_headers = 0;
};
Counts counts() {
    Counts c;
    memmgr_statistics(&c.blocks, &c.bytes, &c.with_headers, nullptr);
    return c;
}

// What a block of `size` bytes shows while in use: its usable size, whether it reads zero, what it
// adds to the statistics and the heap chunk behind it. `freed` tells whether the whole block, from its
// header on, read 0xFF after the free, where the block can be read then.
struct BlockView {
    int32_t usable = 0;
    bool zeroed = false;
    bool chunk_holds_it = false;
    int64_t blocks = 0;
    int64_t bytes = 0;
    int64_t with_headers = 0;
    bool operator==(const BlockView&) const = default;
};

template <class Get> BlockView view_block(int32_t size, Get get, bool* freed = nullptr) {
    BlockView v;
    const Counts before = counts();
    auto* p = static_cast<unsigned char*>(get(size));
    const Counts during = counts();
    v.usable = getmem_size(p);
    v.zeroed = std::all_of(p, p + v.usable, [](unsigned char b) { return b == 0; });
    // Blocks come from glibc with a 16-byte header in front.
    v.chunk_holds_it = malloc_usable_size(p - 16) >= static_cast<size_t>(v.usable) + 16;
    v.blocks = during.blocks - before.blocks;
    v.bytes = during.bytes - before.bytes;
    v.with_headers = during.with_headers - before.with_headers;
    std::memset(p, 0xAB, static_cast<size_t>(v.usable));
    freemem(p);
    const Counts after = counts();
    EXPECT_EQ(after.blocks, before.blocks) << size;
    EXPECT_EQ(after.bytes, before.bytes) << size;
    EXPECT_EQ(after.with_headers, before.with_headers) << size;
    if (freed != nullptr) {
        *freed = std::all_of(p - 16, p + v.usable, [](unsigned char b) { return b == 0xFF; });
    }
    return v;
}

// The thread's own blocks, freed and taken again at once, come back the same way as blocks of a
// manager with a lock, which go through the general path every time: at the edges of the 8-byte
// classes, of the sizes freed blocks are kept for (up to 1 KiB) and of glibc's per-thread cache. A
// freed block of the thread's own that is kept for it reads 0xFF whole, its header too.
TEST(PooledMemory, BlocksTakenAgainAfterAFreeMatchTheGeneralPath) {
    btk_memmgr* locked = g_locked_manager;
    ASSERT_NE(locked, nullptr);
    const int32_t sizes[] = {1,   8,   9,    16,   17,   24,   63,   64,   65,   100,
                             128, 129, 1000, 1008, 1009, 1016, 1017, 1024, 1025, 1100};
    for (int32_t size : sizes) {
        const BlockView general = view_block(size, [locked](int32_t n) { return memmgr_getmem(locked, n); });
        EXPECT_EQ(general.usable, ((size - 1) & ~7) + 8) << size;
        EXPECT_TRUE(general.zeroed) << size;
        EXPECT_TRUE(general.chunk_holds_it) << size;
        for (int round = 0; round < 3; ++round) {
            bool freed = false;
            const bool readable = kHeapResizesInPlace && size <= 1024;
            EXPECT_EQ(view_block(
                          size, [](int32_t n) { return getmem(n); }, readable ? &freed : nullptr),
                      general)
                << size << " round " << round;
            EXPECT_EQ(freed, readable) << size << " round " << round;
        }
    }
}

// Many blocks of one size freed at once, more than any cache of freed blocks holds, and taken again:
// each comes back zeroed, distinct and counted, whether it was kept or went back to the heap; the
// blocks that other threads free join them once their owner frees.
TEST(PooledMemory, ManyFreedBlocksComeBackZeroedAndCounted) {
    struct Case {
        int32_t size;
        int count;
        bool freed_elsewhere;
    };
    const Case cases[] = {{16, 200, false}, {1024, 300, false}, {48, 100, true}, {1024, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << " x " << c.count << (c.freed_elsewhere ? " elsewhere" : ""));
        const Counts before = counts();
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<unsigned char*> blocks;
            for (int i = 0; i < c.count; ++i) {
                auto* p = static_cast<unsigned char*>(getmem(c.size));
                ASSERT_TRUE(std::all_of(p, p + getmem_size(p), [](unsigned char b) { return b == 0; }))
                    << "pass " << pass << " block " << i;
                ASSERT_GE(malloc_usable_size(p - 16), static_cast<size_t>(getmem_size(p)) + 16);
                std::memset(p, 0x5C, static_cast<size_t>(getmem_size(p)));
                blocks.push_back(p);
            }
            EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
            const Counts during = counts();
            EXPECT_EQ(during.blocks - before.blocks, c.count);
            EXPECT_EQ(during.bytes - before.bytes, static_cast<int64_t>(c.count) * getmem_size(blocks[0]));
            if (c.freed_elsewhere) {
                std::thread([&] {
                    for (unsigned char* p : blocks) {
                        freemem(p);
                    }
                }).join();
                EXPECT_EQ(counts().blocks, during.blocks) << "the owner has not freed yet";
                freemem(getmem(c.size)); // the owner's free takes the waiting blocks with it
            } else {
                for (unsigned char* p : blocks) {
                    freemem(p);
                }
            }
            const Counts after = counts();
            EXPECT_EQ(after.blocks, before.blocks);
            EXPECT_EQ(after.bytes, before.bytes);
            EXPECT_EQ(after.with_headers, before.with_headers);
        }
    }
}

// A thread that ends leaves its manager, freed blocks and all, to a later thread, whose blocks read
// zero as any others.
TEST(PooledMemory, AManagerLeftByAnEndedThreadGivesZeroedBlocks) {
    const int32_t sizes[] = {8, 40, 512, 1024};
    for (int t = 0; t < 4; ++t) {
        std::thread([&] {
            std::vector<unsigned char*> blocks;
            for (int32_t size : sizes) {
                for (int i = 0; i < 10; ++i) {
                    auto* p = static_cast<unsigned char*>(getmem(size));
                    EXPECT_TRUE(std::all_of(p, p + getmem_size(p), [](unsigned char b) { return b == 0; }))
                        << "thread " << t << " size " << size;
                    EXPECT_EQ(memmgr_of_block(p), memmgr_current());
                    std::memset(p, 0x77, static_cast<size_t>(getmem_size(p)));
                    blocks.push_back(p);
                }
            }
            for (unsigned char* p : blocks) {
                freemem(p);
            }
        }).join();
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

class SmallBlocks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(memmgr_small_blocks(1, nullptr), 0); }
    void TearDown() override { memmgr_small_blocks(0, nullptr); }
};

uint8_t kind_of(const void* block) {
    return static_cast<const uint8_t*>(block)[-4];
}

std::vector<int64_t> peaks_seen;

// A slot resized within its own size class stays where it is, growing or shrinking; another class
// moves it, keeping the bytes that fit.
TEST_F(SmallBlocks, RelocmemWithinTheSlotsSizeClassKeepsTheSlot) {
    struct Case {
        int32_t from;
        int32_t to;
        bool stays;
    };
    const Case cases[] = {{200, 193, true},  {200, 195, true},  {193, 200, true},
                          {200, 192, false}, {200, 201, false}, {16, 9, true}};
    for (const Case& c : cases) {
        auto* p = static_cast<unsigned char*>(getmem(c.from));
        ASSERT_EQ(kind_of(p), 's') << c.from;
        std::memset(p, 0x5A, static_cast<size_t>(c.from));
        auto* q = static_cast<unsigned char*>(relocmem(p, c.to));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q == p, c.stays) << c.from << " to " << c.to;
        const int32_t kept = std::min(c.from, c.to);
        EXPECT_EQ(std::vector<unsigned char>(q, q + kept), std::vector<unsigned char>(kept, 0x5A))
            << c.from << " to " << c.to;
        freemem(q);
    }
}

TEST(PooledMemory, PeakHookHearsEachNewPeakOnce) {
    peaks_seen.clear();
    int64_t peak = 0;
    memmgr_statistics(nullptr, nullptr, nullptr, &peak);
    memmgr_set_peak_hook([](int64_t size) { peaks_seen.push_back(size); });
    memmgr_update_peak(peak + 4096);
    memmgr_update_peak(peak + 100);
    memmgr_update_peak(peak + 4096);
    memmgr_set_peak_hook(nullptr);
    memmgr_update_peak(peak + 8192);
    EXPECT_EQ(peaks_seen, std::vector<int64_t>{peak + 4096});
    int64_t now = 0;
    memmgr_statistics(nullptr, nullptr, nullptr, &now);
    EXPECT_EQ(now, peak + 8192);
}

TEST_F(SmallBlocks, DetailedStatisticsListTheSlotsOfEveryPool) {
    // The slots in use of one size class in the pools this thread may use, from the detail form.
    auto slots_of = [](int32_t slot_size) {
        btk_memmgr_pool_slots entries[256];
        btk_memmgr_pool_list pools{entries, 256, 0};
        EXPECT_EQ(memmgr_statistics_detail(1, &pools, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_LE(pools.count, pools.capacity);
        int32_t in_use = 0;
        for (int32_t i = 0; i < pools.count; ++i) {
            if (entries[i].slot_size == slot_size) {
                EXPECT_GE(entries[i].pages, 1);
                in_use += entries[i].in_use;
            }
        }
        return in_use;
    };
    void* first = getmem(200);
    const int32_t before = slots_of(200);
    std::vector<void*> more;
    for (int i = 0; i < 5; ++i) {
        more.push_back(getmem(200));
    }
    EXPECT_EQ(slots_of(200), before + 5);
    for (void* p : more) {
        freemem(p);
    }
    EXPECT_EQ(slots_of(200), before);
    freemem(first);

    btk_memmgr_pool_list untouched{nullptr, 0, -1};
    EXPECT_EQ(memmgr_statistics_detail(0, &untouched, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(untouched.count, -1) << "without the detail flag no pool is listed";
}

TEST_F(SmallBlocks, SizesUpToOneKilobyteAreAlignedZeroedSlots) {
    struct Case {
        int32_t request;
        bool slot;
    };
    const Case cases[] = {{1, true}, {8, true}, {9, true}, {100, true}, {1024, true}, {1025, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        auto* p = static_cast<unsigned char*>(getmem(c.request));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(kind_of(p) == 's', c.slot);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_GE(getmem_size(p), c.request);
        EXPECT_EQ(memmgr_of_block(p), memmgr_current());
        for (int32_t i = 0; i < getmem_size(p); ++i) {
            ASSERT_EQ(p[i], 0);
        }
        std::memset(p, 0xAB, static_cast<size_t>(getmem_size(p)));
        freemem(p);
    }
    EXPECT_EQ(memmgr_check_pools(), 0);
}

TEST_F(SmallBlocks, FreedSlotsArePoisonedAndReusedFirst) {
    auto* p = static_cast<unsigned char*>(getmem(100));
    const int32_t usable = getmem_size(p);
    const int32_t blocks = live_blocks();
    freemem(p);
    EXPECT_EQ(live_blocks(), blocks - 1);
    for (int32_t i = 0; i < usable; ++i) {
        ASSERT_EQ(p[i], 0xFF) << i;
    }
    EXPECT_EQ(getmem(97), p) << "same size class, newest free slot first";
    EXPECT_EQ(p[0], 0) << "zero-filled again";
    void* grown = relocmem(p, 2000);
    EXPECT_NE(kind_of(grown), 's');
    freemem(grown);
}

// A slot on a page that is already there counts as a block of its usable size and adds nothing to
// the bytes with headers, which the page brought in whole.
TEST_F(SmallBlocks, ASlotCountsItsBytesButNoHeader) {
    for (int32_t size : {8, 100, 1024}) {
        void* first = getmem(size);
        ASSERT_EQ(kind_of(first), 's') << size;
        int32_t blocks_before = 0, blocks = 0;
        int64_t bytes_before = 0, with_headers_before = 0, bytes = 0, with_headers = 0;
        memmgr_statistics(&blocks_before, &bytes_before, &with_headers_before, nullptr);
        void* second = getmem(size);
        memmgr_statistics(&blocks, &bytes, &with_headers, nullptr);
        EXPECT_EQ(blocks - blocks_before, 1) << size;
        EXPECT_EQ(bytes - bytes_before, getmem_size(second)) << size;
        EXPECT_EQ(with_headers, with_headers_before) << size;
        freemem(second);
        memmgr_statistics(&blocks, &bytes, &with_headers, nullptr);
        EXPECT_EQ(blocks, blocks_before) << size;
        EXPECT_EQ(bytes, bytes_before) << size;
        EXPECT_EQ(with_headers, with_headers_before) << size;
        freemem(first);
    }
}

TEST_F(SmallBlocks, ManyPagesComeAndGo) {
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i) {
        blocks.push_back(getmem(24));
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    EXPECT_EQ(memmgr_check_pools(), 0);
    // Free every other slot, then the rest: full pages move to the front as they get room.
    for (size_t i = 0; i < blocks.size(); i += 2) {
        freemem(blocks[i]);
    }
    EXPECT_EQ(memmgr_check_pools(), 0);
    for (size_t i = 1; i < blocks.size(); i += 2) {
        freemem(blocks[i]);
    }
    EXPECT_EQ(memmgr_check_pools(), 0);
}

// The page a slot lives on, from the position its header records (8-byte units from the page start).
uintptr_t page_of(const void* slot) {
    uint16_t position = 0;
    std::memcpy(&position, static_cast<const char*>(slot) - 2, 2);
    return reinterpret_cast<uintptr_t>(slot) - 8 - position * 8u;
}

// One run of takes and frees over several pages of one size class: pages filled, thinned out, emptied
// and filled again, slots freed by another thread, the rest freed in a mixed order. Every slot taken
// reads zero and differs from the live ones, every freed slot whose page stays reads 0xFF, the pools
// pass their check; the counts after each step are returned.
template <class Get> std::vector<int64_t> run_slots(int32_t size, Get get) {
    std::vector<int64_t> steps;
    const Counts before = counts();
    std::vector<unsigned char*> live;
    auto note = [&] {
        const Counts now = counts();
        steps.push_back(now.blocks - before.blocks);
        steps.push_back(now.bytes - before.bytes);
        EXPECT_EQ(memmgr_check_pools(), 0);
    };
    auto take = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto* p = static_cast<unsigned char*>(get(size));
            ASSERT_EQ(kind_of(p), 's');
            const int32_t usable = getmem_size(p);
            ASSERT_GE(usable, size);
            ASSERT_TRUE(std::all_of(p, p + usable, [](unsigned char b) { return b == 0; }));
            ASSERT_EQ(std::count(live.begin(), live.end(), p), 0);
            std::memset(p, 0x3C, static_cast<size_t>(usable));
            live.push_back(p);
        }
        note();
    };
    auto release = [&](auto&& which) {
        std::vector<unsigned char*> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            if (!which(i, live[i])) {
                kept.push_back(live[i]);
                continue;
            }
            unsigned char* p = live[i];
            const int32_t usable = getmem_size(p);
            // Read from the header before the free: the free may hand the whole page back.
            const uintptr_t page = page_of(p);
            freemem(p);
            const bool page_stays = std::any_of(kept.begin(), kept.end(),
                                                [page](unsigned char* q) { return page_of(q) == page; }) ||
                                    std::any_of(live.begin() + static_cast<std::ptrdiff_t>(i) + 1, live.end(),
                                                [page](unsigned char* q) { return page_of(q) == page; });
            if (page_stays) {
                ASSERT_TRUE(std::all_of(p, p + usable, [](unsigned char b) { return b == 0xFF; })) << i;
            }
        }
        live = kept;
        note();
    };
    take(300);
    release([](size_t i, unsigned char*) { return i % 3 == 0; });
    take(120);
    const uintptr_t first_page = page_of(live.front());
    release([first_page](size_t, unsigned char* p) { return page_of(p) == first_page; });
    take(200);
    // Another thread's frees wait until the owner frees again.
    std::vector<unsigned char*> theirs(live.end() - 60, live.end());
    live.resize(live.size() - 60);
    std::thread([&] {
        for (unsigned char* p : theirs) {
            freemem(p);
        }
    }).join();
    note();
    release([](size_t i, unsigned char*) { return i == 0; });
    std::vector<size_t> order(live.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = (i * 7919) % order.size();
    }
    std::vector<unsigned char*> mixed;
    for (size_t i : order) {
        mixed.push_back(live[i]);
    }
    live = mixed;
    release([](size_t, unsigned char*) { return true; });
    EXPECT_TRUE(live.empty());
    return steps;
}

// The thread's own size classes hand out and take back slots without the general path where the
// page's lists allow; a manager made for the test, which the thread owns but does not hold as its
// own, goes through the general path every time. Both give the same counts after every step.
TEST_F(SmallBlocks, OwnSlotsTakenAndFreedMatchTheGeneralPath) {
    btk_memmgr* general = g_owned_manager;
    ASSERT_NE(general, nullptr);
    for (int32_t size : {8, 56, 136, 520, 1016, 1024}) {
        SCOPED_TRACE(size);
        const std::vector<int64_t> expected =
            run_slots(size, [general](int32_t n) { return memmgr_getmem(general, n); });
        EXPECT_EQ(run_slots(size, [](int32_t n) { return getmem(n); }), expected);
        EXPECT_EQ(expected.back(), 0);
    }
}

TEST_F(SmallBlocks, SlotFreedByAnotherThreadWaitsForItsOwner) {
    void* p = getmem(48);
    ASSERT_EQ(kind_of(p), 's');
    const int32_t with_block = live_blocks();
    std::thread([&] { freemem(p); }).join();
    EXPECT_EQ(live_blocks(), with_block);
    EXPECT_EQ(kind_of(p), 's') << "still in use until the owner frees";
    freemem(getmem(16));
    EXPECT_EQ(live_blocks(), with_block - 1);
}

// Threads beyond the 64 managers share the one with a block lock, so its slots take the locked path:
// several such threads taking and freeing slots at once each get slots no other thread holds, and
// the pools and counts come out whole.
TEST_F(SmallBlocks, ThreadsOnTheSharedManagerTakeAndFreeSlotsOneAtATime) {
    constexpr int kThreads = 76;
    const Counts before = counts();
    std::atomic<int> ready{0};
    std::atomic<int> done{0};
    std::atomic<int> shared_users{0};
    std::atomic<int> faults{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Every thread holds its manager until all are done, so the last ones find none free.
            const bool shared = memmgr_current() == memmgr_shared();
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            if (shared) {
                shared_users.fetch_add(1);
                const auto mark = static_cast<unsigned char>(i + 1);
                for (int round = 0; round < 300; ++round) {
                    unsigned char* slots[16];
                    for (unsigned char*& p : slots) {
                        p = static_cast<unsigned char*>(getmem(round % 2 == 0 ? 48 : 200));
                        const int32_t usable = getmem_size(p);
                        if (kind_of(p) != 's' ||
                            !std::all_of(p, p + usable, [](unsigned char b) { return b == 0; })) {
                            faults.fetch_add(1);
                        }
                        std::memset(p, mark, static_cast<size_t>(usable));
                    }
                    for (unsigned char* p : slots) {
                        const int32_t usable = getmem_size(p);
                        if (!std::all_of(p, p + usable, [mark](unsigned char b) { return b == mark; })) {
                            faults.fetch_add(1);
                        }
                        freemem(p);
                    }
                }
            }
            done.fetch_add(1);
            while (!stop.load()) {
                std::this_thread::yield();
            }
        });
    }
    while (done.load() < kThreads) {
        std::this_thread::yield();
    }
    EXPECT_EQ(memmgr_check_pools(), 0);
    stop = true;
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_GE(shared_users.load(), 4);
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(counts().blocks, before.blocks);
    EXPECT_EQ(counts().bytes, before.bytes);
}

TEST(SlotPools, GiveZeroedSlotsAndResetToOnePage) {
    struct Case {
        int32_t slot_size;
        int32_t chunk;
        int32_t flags;
    };
    const Case cases[] = {{8, 0, 0}, {40, 512, 0}, {100, 1000, 4}, {3000, 0, 1}, {16, 64, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot_size);
        btk_pool* pool = pool_create(c.slot_size, c.chunk, c.flags);
        ASSERT_NE(pool, nullptr);
        std::vector<unsigned char*> slots;
        for (int i = 0; i < 50; ++i) {
            auto* slot = static_cast<unsigned char*>(pool_getmem(pool));
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(slot) % 16, 0u);
            if ((c.flags & 2) == 0) {
                EXPECT_EQ(slot[c.slot_size - 1], 0);
            }
            std::memset(slot, 0x11, static_cast<size_t>(c.slot_size));
            slots.push_back(slot);
        }
        EXPECT_EQ(std::set<unsigned char*>(slots.begin(), slots.end()).size(), slots.size());
        pool_freemem(pool, slots[3]);
        if ((c.flags & 2) == 0) {
            EXPECT_EQ(slots[3][0], 0xFF);
        }
        EXPECT_EQ(pool_getmem(pool), slots[3]);
        pool_reset(pool);
        const std::set<unsigned char*> before(slots.begin(), slots.end());
        EXPECT_EQ(before.count(static_cast<unsigned char*>(pool_getmem(pool))), 1u)
            << "the kept page is formatted again";
        pool_destroy(pool);
    }
}

TEST(SlotPools, HandOutEverySlotOfAPageOnceBeforeTheNextPage) {
    // 40-byte slots have a 48-byte stride: a 512-byte chunk holds ten of them.
    constexpr int kSlots = 10;
    constexpr ptrdiff_t kStride = 48;
    btk_pool* pool = pool_create(40, 512, 0);
    ASSERT_NE(pool, nullptr);
    std::vector<char*> page;
    for (int i = 0; i < kSlots; ++i) {
        page.push_back(static_cast<char*>(pool_getmem(pool)));
        EXPECT_EQ(page[i] - page[0], i * kStride) << "fresh slots go in order";
    }
    pool_freemem(pool, page[3]);
    pool_freemem(pool, page[7]);
    EXPECT_EQ(pool_getmem(pool), page[7]);
    EXPECT_EQ(pool_getmem(pool), page[3]);
    auto* next = static_cast<char*>(pool_getmem(pool));
    EXPECT_TRUE(next < page[0] || next > page[kSlots - 1]) << "a full page gives no slot twice";
    // The freed slots of the second page come back before its never-used ones.
    auto* after = static_cast<char*>(pool_getmem(pool));
    EXPECT_EQ(after - next, kStride);
    pool_freemem(pool, next);
    EXPECT_EQ(pool_getmem(pool), next);
    EXPECT_EQ(pool_getmem(pool), after + kStride);
    pool_destroy(pool);
}

TEST(PooledMemoryDeath, PoolCheckFindsDamagedSlots) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int offset; // byte of the slot's header, counted back from the slot
        uint8_t value;
        const char* report;
    };
    const Case cases[] = {
        {4, 'x', "memmgr_pool_visit_slots: invalid password found in slot"},
        {2, 7, "pool slot_statistics: invalid slot id 7 found in used slot"},
    };
    for (const Case& c : cases) {
        EXPECT_STOPS(
            {
                memmgr_small_blocks(1, nullptr);
                auto* p = static_cast<uint8_t*>(getmem(32));
                p[-c.offset] = c.value;
                memmgr_check_pools();
            },
            c.report);
    }
    EXPECT_STOPS(
        {
            memmgr_small_blocks(1, nullptr);
            auto* p = static_cast<uint8_t*>(getmem(64));
            auto* q = static_cast<uint8_t*>(getmem(64));
            freemem(q);
            freemem(p);
            q[-4] = 's';
            memmgr_check_pools();
        },
        "pool statistics: slot id [0-9]+ is on free list with bad password");
}

// A freed slot whose page has lost its marker stops the process, whichever way the free goes: the
// thread's own size class with the page staying partly used, the last slot of its page, a slot of a
// pool of its own.
TEST(PooledMemoryDeath, FreeOfASlotOnADamagedPageStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The marker's two bytes sit 28 bytes into the page.
    auto damage = [](void* slot) { reinterpret_cast<unsigned char*>(page_of(slot))[28] ^= 0x40; };
    EXPECT_STOPS(
        {
            memmgr_small_blocks(1, nullptr);
            getmem(64);
            void* p = getmem(64);
            getmem(64);
            damage(p);
            freemem(p);
        },
        "pool_freemem:  invalid pool page");
    EXPECT_STOPS(
        {
            memmgr_small_blocks(1, nullptr);
            void* p = getmem(200);
            damage(p);
            freemem(p);
        },
        "pool_freemem:  invalid pool page");
    EXPECT_STOPS(
        {
            btk_pool* pool = pool_create(40, 512, 0);
            void* p = pool_getmem(pool);
            pool_getmem(pool);
            damage(p);
            pool_freemem(pool, p);
        },
        "pool_freemem:  invalid pool page");
}

TEST(PooledMemoryDeath, NegativeSizeStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_STOPS(getmem(-1), "getmem:  overmax request");
    testing::internal::CaptureStdout();
    EXPECT_EQ(getmem_null(INT32_MAX - 3), nullptr);
    testing::internal::GetCapturedStdout();
}

} // namespace
