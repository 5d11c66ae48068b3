// The memory API as callers see it, run once per style (the test registration sets the style).
#include "basictk/rtlcore/srcwrappers/memory.h"

#include "basictk/rtlcore/tests/death.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

// Drives blocks, pool slots and arena pieces through the public calls and inspects the memory
// itself. The tests check that fresh memory is zero, then often write a non-zero pattern into it,
// so a later request that overlaps or reuses those bytes without clearing them fails in all_bytes.
// Sizes run from zero to beyond what an int32_t can hold, and counters or byte totals show whether
// everything came back.
bool all_bytes(const void* p, size_t n, unsigned char value) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != value) {
            return false;
        }
    }
    return true;
}

TEST(Memory, GetmemGivesZeroFilledBlocksAndNullForZero) {
    EXPECT_EQ(getmem(0), nullptr);
    for (int32_t size : {1, 7, 8, 100, 1024, 4096, 100000}) {
        void* p = getmem(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_TRUE(all_bytes(p, static_cast<size_t>(size), 0)) << size;
        // A lower bound, because a style may round the size up.
        EXPECT_GE(getmem_size(p), size);
        std::memset(p, 0xAB, static_cast<size_t>(size));
        freemem(p);
    }
}

TEST(Memory, FreeOfNullAndClearOfNullAddressDoNothing) {
    freemem(nullptr);
    freemem_and_clear(nullptr);
    char* p = static_cast<char*>(getmem(10));
    freemem_and_clear(&p);
    EXPECT_EQ(p, nullptr);
    // The pointer is already null here, so clearing twice must be harmless.
    freemem_and_clear(&p);
}

TEST(Memory, RelocmemKeepsContentsAndZeroFillsGrowth) {
    auto* p = static_cast<unsigned char*>(relocmem(nullptr, 16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 16);
    p = static_cast<unsigned char*>(relocmem(p, 5000));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_bytes(p, 16, 0x5A));
    EXPECT_TRUE(all_bytes(p + 16, 5000 - 16, 0));
    // Asks for the size the block reports, which may be above 5000, so it must stay in place.
    void* same = relocmem(p, getmem_size(p));
    EXPECT_EQ(same, p);
    p = static_cast<unsigned char*>(relocmem(p, 8));
    EXPECT_TRUE(all_bytes(p, 8, 0x5A));
    EXPECT_EQ(relocmem(p, 0), nullptr);
}

TEST(Memory, OperatorNewOfZeroIsUsableAndAligned) {
    // The test binary does not carry the hooks; the hook functions themselves are checked.
    btk_alloc_hooks* hooks = btk_get_alloc_hooks();
    // Unlike getmem(0), a zero request through the hooks must give a real block.
    void* p = hooks->malloc(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    p = hooks->realloc(p, 40);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_bytes(p, 40, 0));
    hooks->free(p);
    // 2^40 bytes do not fit an int32_t size; the call must answer null instead of stopping the
    // process.
    EXPECT_EQ(btk_malloc(size_t{1} << 40), nullptr);
}

TEST(Memory, BtkFreeTakesBackWhatBtkMallocAndBtkReallocGave) {
    int32_t before = 0;
    int64_t bytes = 0;
    int64_t with_overhead = 0;
    int64_t peak = 0;
    // Only the block counts are compared later; the other three outputs are there to fill the
    // parameters.
    memmgr_statistics(&before, &bytes, &with_overhead, &peak);
    btk_free(nullptr);
    // Covers a zero size, a plain block, a realloc that starts from null, and one that grows 8
    // bytes to 9000.
    void* blocks[] = {btk_malloc(0), btk_malloc(24), btk_realloc(nullptr, 300),
                      btk_realloc(btk_malloc(8), 9000)};
    for (void* block : blocks) {
        ASSERT_NE(block, nullptr);
        btk_free(block);
    }
    int32_t after = 0;
    memmgr_statistics(&after, &bytes, &with_overhead, &peak);
    EXPECT_EQ(after, before);
    EXPECT_EQ(memmgr_check_pools(), 0);
}

TEST(Memory, BlocksAreSixteenByteAligned) {
    for (int32_t size : {1, 8, 24, 100, 1000, 5000}) {
        void* p = getmem(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        freemem(p);
    }
}

TEST(Memory, SystemAllocatorKeepsExactSizes) {
    void* p = btk_sys_alloc(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(btk_sys_size(p), 10u);
    p = btk_sys_realloc(p, 300);
    EXPECT_EQ(btk_sys_size(p), 300u);
    btk_sys_free(p);
    btk_sys_free(nullptr);
}

TEST(Memory, PoolsGiveZeroFilledSlots) {
    btk_pool* pool = pool_create(24, 0, 0);
    ASSERT_NE(pool, nullptr);
    void* slots[100];
    for (void*& s : slots) {
        s = pool_getmem(pool);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(all_bytes(s, 24, 0));
        // All 100 slots are held at once, so a slot overlapping an earlier one would show 0x11
        // instead of zero.
        std::memset(s, 0x11, 24);
    }
    for (void* s : slots) {
        pool_freemem(pool, s);
    }
    pool_reset(pool);
    pool_destroy(pool);
}

TEST(Memory, ArenaPiecesAreRoundedAndCounted) {
    btk_arena* arena = arena_create(nullptr, 1000, 4);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena_check(arena), 1);
    void* first = arena_getmem(arena, 3);
    // The 3 bytes were rounded up to 8, so the next free place is first + 8; a zero request
    // returns that place without using any of it.
    EXPECT_EQ(arena_getmem(arena, 0), static_cast<char*>(first) + 8);
    EXPECT_EQ(arena_bytes_in_use(arena), 8);
    void* mark = arena_getmem(arena, 0);
    // Larger than the 1000-byte chunk size, and allowed with the flags given here; in use is then
    // 8 + 3000 = 3008.
    auto* big = static_cast<unsigned char*>(arena_getmem(arena, 3000));
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(all_bytes(big, 3000, 0));
    EXPECT_EQ(arena_bytes_in_use(arena), 3008);
    // 300 pieces of 16 bytes make 4800, so the arena has to go through several chunks before the
    // release.
    for (int i = 0; i < 300; ++i) {
        auto* piece = static_cast<unsigned char*>(arena_getmem(arena, 16));
        ASSERT_TRUE(all_bytes(piece, 16, 0));
        std::memset(piece, 0x77, 16);
    }
    // The oversize chunk went behind the current one, which had more room left: it counts as older.
    arena_release(arena, mark);
    EXPECT_EQ(arena_bytes_in_use(arena), 3008);
    // The released pieces were filled with 0x77, so zeros here show that memory is cleared when it
    // is handed out again.
    auto* again = static_cast<unsigned char*>(arena_getmem(arena, 64));
    EXPECT_TRUE(all_bytes(again, 64, 0));
    arena_reset(arena);
    EXPECT_EQ(arena_bytes_in_use(arena), 0);
    arena_destroy(arena);
}

// With flags 0, a request of 200 from chunks of 100 stops the process, whereas the test above
// passes 4 and gets its oversize piece.
TEST(MemoryDeath, OversizeArenaRequestWithoutFlagStops) {
    EXPECT_STOPS(
        {
            btk_arena* arena = arena_create(nullptr, 100, 0);
            arena_getmem(arena, 200);
        },
        "arena_getmem:  ");
}

} // namespace
