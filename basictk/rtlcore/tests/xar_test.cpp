// Growable and chunked arrays, run once per style.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include "basictk/rtlcore/tests/death.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

bool slim() {
    return memmgr_is_slim() != 0;
}

TEST(Xar, MaxCountIsTheByteLimitOverTheElementSize) {
    struct Case {
        int32_t elem_size;
        int32_t max;
    };
    const Case cases[] = {{1, 2047984}, {4, 511996}, {8, 255998}, {12, 170665}, {65535, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(xar_max_count(c.elem_size), c.max) << c.elem_size;
    }
}

TEST(Xar, AppendGrowsAndKeepsElementsInOrder) {
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, 4, 1));
    for (int32_t i = 0; i < 10000; ++i) {
        int32_t* e = static_cast<int32_t*>(xar_append(&a, 1, &i));
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(*e, i);
    }
    ASSERT_EQ(xar_count(&a), 10000);
    for (int32_t i = 0; i < 10000; ++i) {
        ASSERT_EQ(a[i], i);
    }
    EXPECT_EQ(xar_check(&a), 0);
    EXPECT_GE(xar_reserved_size(&a), 10000);
    EXPECT_EQ(*static_cast<int32_t*>(xar_last(&a)), 9999);
    xar_free(&a);
    EXPECT_EQ(a, nullptr);
}

TEST(Xar, InsertRemoveReplicateMoveTheTail) {
    int32_t init[] = {0, 1, 2, 3, 4};
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, 4, 2));
    xar_append(&a, 5, init);
    int32_t two[] = {70, 71};
    xar_insert(&a, 1, 2, two);
    EXPECT_EQ((std::vector<int32_t>(a, a + xar_count(&a))), (std::vector<int32_t>{0, 70, 71, 1, 2, 3, 4}));
    xar_remove(&a, 0, 3);
    EXPECT_EQ((std::vector<int32_t>(a, a + xar_count(&a))), (std::vector<int32_t>{1, 2, 3, 4}));
    xar_replicate(&a, 3, 0);
    EXPECT_EQ((std::vector<int32_t>(a, a + xar_count(&a))), (std::vector<int32_t>{4, 1, 2, 3, 4}));
    xar_shrink(&a, 2);
    EXPECT_EQ(xar_count(&a), 3);
    EXPECT_EQ(xar_check(&a), 0);
    EXPECT_EQ(xar_shrink(&a, 3), nullptr);
    EXPECT_EQ(xar_count(&a), 0);
    EXPECT_EQ(xar_check(&a), 0);
    xar_free(&a);
}

// Past a full block the end of the used part is another object's memory: the allocator may put a
// caller's buffer right there, and inserting from it is no misuse.
TEST(Xar, InsertFromJustPastAFullBlockIsAllowed) {
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, 4, 1));
    while (xar_count(&a) < xar_reserved_size(&a) || xar_count(&a) == 0) {
        xar_append(&a, 1, nullptr);
    }
    const int32_t count = xar_count(&a);
    xar_insert(&a, count, 0, a + count);
    EXPECT_EQ(xar_count(&a), count);
    xar_free(&a);
}

TEST(Xar, AppendFromInsideTheArrayCopiesTheOldElements) {
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, 4, 1));
    int32_t v[] = {5, 6};
    xar_append(&a, 2, v);
    testing::internal::CaptureStdout();
    xar_append(&a, 2, a);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("xar_append: don't ask for trouble, use xar_replicate (MEMMGR_INFO)"),
              std::string::npos);
    EXPECT_EQ((std::vector<int32_t>(a, a + 4)), (std::vector<int32_t>{5, 6, 5, 6}));
    xar_free(&a);
}

// One-element appends of every element size and source, into room left and across a growth: the new
// element sits after the old ones, holds the source's bytes (zeros for NULL, the old bytes for a source
// inside the used part), and the spare bytes stay zero.
void AppendOneOfEverySource(const char* where) {
    enum class Source { kNull, kOutside, kFirstElement, kLastElement, kJustPastTheCount };
    struct Case {
        int32_t elem_size;
        Source source;
        bool inside;
    };
    const Case cases[] = {
        {4, Source::kNull, false},
        {4, Source::kOutside, false},
        {4, Source::kFirstElement, true},
        {4, Source::kLastElement, true},
        {4, Source::kJustPastTheCount, false},
        {8, Source::kOutside, false},
        {8, Source::kLastElement, true},
        {1, Source::kOutside, false},
        {3, Source::kOutside, false},
        {3, Source::kLastElement, true},
        {12, Source::kNull, false},
        {12, Source::kFirstElement, true},
        {40, Source::kOutside, false},
        {40, Source::kJustPastTheCount, false},
    };
    // Through the typed entry (char pointers: elements of one byte go its own way) and the untyped one.
    for (const bool untyped : {false, true}) {
        for (const Case& c : cases) {
            const size_t size = static_cast<size_t>(c.elem_size);
            for (int32_t before = 1; before <= 24; ++before) {
                SCOPED_TRACE(testing::Message() << where << (untyped ? ", untyped" : ", typed")
                                                << ", element size " << c.elem_size << ", source "
                                                << static_cast<int>(c.source) << ", " << before << " before");
                char* a = static_cast<char*>(xar_alloc(0, c.elem_size, 8));
                for (int32_t i = 0; i < before; ++i) {
                    std::vector<char> item(size, static_cast<char>(i + 1));
                    xar_append(&a, 1, item.data());
                }
                std::vector<char> outside(size, 'o');
                const char* source = nullptr;
                switch (c.source) {
                case Source::kNull:
                    break;
                case Source::kOutside:
                    source = outside.data();
                    break;
                case Source::kFirstElement:
                    source = a;
                    break;
                case Source::kLastElement:
                    source = a + (before - 1) * c.elem_size;
                    break;
                case Source::kJustPastTheCount:
                    source = xar_reserved_size(&a) > before ? a + before * c.elem_size : outside.data();
                    break;
                }
                const std::vector<char> expected =
                    source != nullptr ? std::vector<char>(source, source + size) : std::vector<char>(size, 0);
                testing::internal::CaptureStdout();
                char* at = static_cast<char*>(untyped ? xar_append(static_cast<void*>(&a), 1, source)
                                                      : xar_append(&a, 1, source));
                const std::string out = testing::internal::GetCapturedStdout();
                EXPECT_EQ(out.find("don't ask for trouble") != std::string::npos, c.inside);
                ASSERT_EQ(at, a + before * c.elem_size);
                EXPECT_EQ(std::vector<char>(at, at + size), expected);
                EXPECT_EQ(xar_count(&a), before + 1);
                EXPECT_EQ(a[0], 1);
                EXPECT_EQ(xar_check(&a), 0);
                xar_free(&a);
            }
        }
    }
}

TEST(Xar, AppendOfOneElementFromEverySource) {
    AppendOneOfEverySource("plain blocks");
}

// The untyped inline one-element append against making room with xar_extend and copying, on twin
// arrays filled alike: every source, room or none, plain block or small-block slot, must leave both
// arrays alike.
TEST(Xar, InlineAppendMatchesExtendAndCopy) {
    struct Case {
        int32_t elem_size;
        int32_t growth;
        bool small_blocks;
    };
    const Case cases[] = {{4, 8, false},  {8, 1, false}, {1, 3, false}, {2, 200, false},
                          {12, 8, false}, {4, 8, true},  {8, 2, true},  {3, 8, true}};
    for (const Case& c : cases) {
        if (c.small_blocks && slim()) {
            continue;
        }
        memmgr_small_blocks(c.small_blocks ? 1 : 0, nullptr);
        const size_t size = static_cast<size_t>(c.elem_size);
        char* appended = static_cast<char*>(xar_alloc(0, c.elem_size, c.growth));
        char* extended = static_cast<char*>(xar_alloc(0, c.elem_size, c.growth));
        for (int32_t i = 0; i < 300; ++i) {
            SCOPED_TRACE(testing::Message() << "element size " << c.elem_size << ", growth " << c.growth
                                            << (c.small_blocks ? ", small blocks" : "") << ", append " << i);
            std::vector<char> item(size, static_cast<char>(i * 7 + 1));
            // Now and then NULL, or the array's own first element.
            const int kind = i % 5 == 3 ? 1 : (i % 7 == 5 && i > 0 ? 2 : 0);
            const char* source_a = kind == 1 ? nullptr : kind == 2 ? appended : item.data();
            const char* source_e = kind == 1 ? nullptr : kind == 2 ? extended : item.data();
            const std::vector<char> expected = source_e != nullptr
                                                   ? std::vector<char>(source_e, source_e + size)
                                                   : std::vector<char>(size, 0);
            testing::internal::CaptureStdout();
            char* at = static_cast<char*>(xar_append(static_cast<void*>(&appended), 1, source_a));
            testing::internal::GetCapturedStdout();
            char* room = static_cast<char*>(xar_extend(&extended, 1));
            ASSERT_NE(room, nullptr);
            std::memcpy(room, expected.data(), size);
            ASSERT_EQ(at - appended, room - extended);
            ASSERT_EQ(xar_count(&appended), xar_count(&extended));
            ASSERT_EQ(xar_reserved_size(&appended), xar_reserved_size(&extended));
            const size_t bytes = static_cast<size_t>(xar_reserved_size(&extended)) * size;
            ASSERT_EQ(std::memcmp(appended, extended, bytes), 0);
            ASSERT_EQ(xar_check(&appended), 0);
        }
        xar_free(&appended);
        xar_free(&extended);
        memmgr_small_blocks(0, nullptr);
    }
}

// A value of T for step i, different from its neighbours' so that a misplaced or lost element shows.
template <typename T> T ItemValue(int32_t i) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(
            static_cast<uintptr_t>(0x5A5A5A5A00000101u + static_cast<uint32_t>(i) * 0x10101u));
    } else {
        return static_cast<T>(static_cast<T>(i % 100 + 1) * static_cast<T>(3));
    }
}

// What an array is after each append: the offset of the returned element, the count, the capacity,
// every byte up to the end of the capacity and xar_check's verdict.
struct AppendStep {
    ptrdiff_t at;
    int32_t count;
    int32_t reserved;
    std::vector<char> bytes;
    int check;
    bool operator==(const AppendStep&) const = default;
};

// 400 one-element appends through `append`, now and then from NULL or from the array's own first
// element, with what the run printed.
template <typename T, typename Append>
std::pair<std::vector<AppendStep>, std::string> AppendSteps(int32_t elem_size, int32_t growth,
                                                            Append append) {
    std::vector<AppendStep> steps;
    T* a = static_cast<T*>(xar_alloc(0, elem_size, growth));
    testing::internal::CaptureStdout();
    for (int32_t i = 0; i < 400; ++i) {
        // As long as the array's element: the type's value first, then bytes of the same step.
        alignas(8) char item[16];
        std::memset(item, 0x40 + i % 50, sizeof item);
        const T value = ItemValue<T>(i);
        std::memcpy(item, &value, sizeof value);
        const T* source = i % 11 == 4 ? nullptr : i % 13 == 7 ? a : reinterpret_cast<const T*>(item);
        char* at = static_cast<char*>(append(&a, source));
        const char* first = reinterpret_cast<const char*>(a);
        const int32_t reserved = xar_reserved_size(&a);
        steps.push_back({at - first, xar_count(&a), reserved,
                         std::vector<char>(first, first + static_cast<ptrdiff_t>(reserved) * elem_size),
                         xar_check(&a)});
    }
    std::string said = testing::internal::GetCapturedStdout();
    xar_free(&a);
    return {std::move(steps), std::move(said)};
}

// The typed append of a scalar element against the table's general append, at every count through
// several growths: each step must leave the array as the general append leaves it, and print what it
// prints (the warning for a source inside the array). An array whose element size is not the type's
// (int32_t pointers on 8-byte elements) must be appended as elements of its own size.
template <typename T> void TypedAppendMatchesTheGeneralAppend(int32_t elem_size) {
    for (const bool small_blocks : {false, true}) {
        if (small_blocks && slim()) {
            continue;
        }
        memmgr_small_blocks(small_blocks ? 1 : 0, nullptr);
        for (const int32_t growth : {1, 8, 130}) {
            SCOPED_TRACE(testing::Message()
                         << "element of " << sizeof(T) << " bytes in " << elem_size << ", growth " << growth
                         << (small_blocks ? ", small blocks" : ""));
            const auto typed = AppendSteps<T>(
                elem_size, growth, [](T** a, const T* source) { return xar_append(a, 1, source); });
            const auto general = AppendSteps<T>(
                elem_size, growth, [](T** a, const T* source) { return xar_append_slot(a, 1, source); });
            EXPECT_EQ(typed.second, general.second);
            ASSERT_EQ(typed.first.size(), general.first.size());
            for (size_t i = 0; i < typed.first.size(); ++i) {
                ASSERT_EQ(general.first[i].count, static_cast<int32_t>(i) + 1);
                ASSERT_EQ(general.first[i].check, 0) << "append " << i;
                ASSERT_EQ(typed.first[i], general.first[i])
                    << "append " << i << ", count " << typed.first[i].count << " against "
                    << general.first[i].count << ", capacity " << typed.first[i].reserved << " against "
                    << general.first[i].reserved;
            }
        }
        memmgr_small_blocks(0, nullptr);
    }
}

TEST(Xar, TypedAppendMatchesTheGeneralAppendAroundEveryGrowth) {
    TypedAppendMatchesTheGeneralAppend<uint8_t>(1);
    TypedAppendMatchesTheGeneralAppend<int16_t>(2);
    TypedAppendMatchesTheGeneralAppend<int32_t>(4);
    TypedAppendMatchesTheGeneralAppend<double>(8);
    TypedAppendMatchesTheGeneralAppend<const char*>(8);
    TypedAppendMatchesTheGeneralAppend<int32_t>(8);
    TypedAppendMatchesTheGeneralAppend<uint8_t>(3);
}

// Arrays in small-block slots: the slot's header is no size word, so an append must ask the slot's
// pool for its capacity, fill it where it stands and move only beyond it, leaving the next slot alone.
TEST(Xar, AppendInSmallBlockSlotsStaysWithinTheSlot) {
    if (slim()) {
        GTEST_SKIP() << "the slim style has no small-block slots";
    }
    struct SmallBlocksOn {
        SmallBlocksOn() { memmgr_small_blocks(1, nullptr); }
        ~SmallBlocksOn() { memmgr_small_blocks(0, nullptr); }
    } on;
    AppendOneOfEverySource("small-block slots");
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, 4, 8));
    auto* neighbour = static_cast<unsigned char*>(getmem(12));
    std::memset(neighbour, 0xA5, 12);
    const int32_t room = xar_reserved_size(&a);
    ASSERT_GE(room, 2);
    int32_t* const first = a;
    for (int32_t i = 0; i < room; ++i) {
        xar_append(&a, 1, &i);
        ASSERT_EQ(a, first) << "moved at " << i + 1 << " of " << room;
    }
    const int32_t past = room;
    xar_append(&a, 1, &past);
    EXPECT_NE(a, first);
    for (int32_t i = 0; i <= room; ++i) {
        EXPECT_EQ(a[i], i);
    }
    EXPECT_EQ(xar_check(&a), 0);
    EXPECT_EQ(std::vector<unsigned char>(neighbour, neighbour + 12), std::vector<unsigned char>(12, 0xA5));
    freemem(neighbour);
    xar_free(&a);
}

// Made before any test runs, as another test of the same program may take all 64 managers; none in
// the slim style.
btk_memmgr* const g_no_zero_manager = memmgr_create(2, 0);

// A manager made without zero fill hands out blocks as the heap left them; an array's new elements
// read zero all the same, at its making and at every growth.
TEST(Xar, ArraysOfAManagerWithoutZeroFillStillGrowZeroed) {
    if (slim()) {
        GTEST_SKIP() << "the slim style has no managers";
    }
    btk_memmgr* mgr = g_no_zero_manager;
    ASSERT_NE(mgr, nullptr);
    for (const int32_t size : {64, 4096, 65536}) {
        // Leaves dirty memory for the heap to hand out again.
        void* dirty = memmgr_getmem(mgr, size);
        std::memset(dirty, 0xC3, static_cast<size_t>(size));
        freemem(dirty);
    }
    auto* a = static_cast<unsigned char*>(memmgr_xar_alloc(mgr, 16, 1, 8));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(a, a + 16), std::vector<unsigned char>(16, 0));
    std::memset(a, 1, 16);
    for (int32_t step = 0; step < 12; ++step) {
        const int32_t before = xar_count(&a);
        ASSERT_NE(xar_extend(&a, before), nullptr);
        EXPECT_EQ(std::vector<unsigned char>(a + before, a + 2 * before),
                  std::vector<unsigned char>(static_cast<size_t>(before), 0))
            << "growth to " << 2 * before;
        std::memset(a + before, 1, static_cast<size_t>(before));
        EXPECT_EQ(xar_check(&a), 0);
    }
    xar_free(&a);
}

TEST(Xar, ResizeWithCheckRefusesCountsAboveTheLimit) {
    double* a = static_cast<double*>(xar_alloc(3, 8, 1));
    EXPECT_EQ(xar_resize_w_check(&a, 255999), BTK_E_OVERFLOW);
    EXPECT_EQ(xar_count(&a), 3);
    EXPECT_EQ(xar_resize_w_check(&a, 100), 0);
    EXPECT_EQ(xar_count(&a), 100);
    xar_resize(&a, 1);
    EXPECT_EQ(xar_count(&a), 1);
    EXPECT_EQ(xar_check(&a), 0);
    xar_free(&a);
}

TEST(Xar, CheckSeesBytesWrittenPastTheCount) {
    char* a = static_cast<char*>(xar_alloc(4, 1, 1));
    xar_extend(&a, 1);
    xar_shrink(&a, 1);
    if (xar_reserved_size(&a) > xar_count(&a)) {
        a[xar_count(&a)] = 1;
        EXPECT_EQ(xar_check(&a), 1);
        a[xar_count(&a)] = 0;
    }
    EXPECT_EQ(xar_check(&a), 0);
    char* none = nullptr;
    EXPECT_EQ(xar_check(&none), 1);
    xar_free(&a);
}

TEST(Xar, NullArraysReadAsEmpty) {
    int32_t* a = nullptr;
    EXPECT_EQ(xar_count(&a), 0);
    EXPECT_EQ(xar_last(&a), nullptr);
    EXPECT_EQ(xar_reserved_size(&a), 0);
    EXPECT_EQ(xar_resize(&a, 0), nullptr);
    EXPECT_EQ(xar_cpy(&a, nullptr), nullptr);
    xar_free(&a);
}

TEST(Xar, CopyAndConcat) {
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, 4, 1));
    int32_t v[] = {1, 2, 3};
    xar_append(&a, 3, v);
    int32_t* b = nullptr;
    xar_cpy(&a, &b);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    xar_concat(&b, &a);
    EXPECT_EQ((std::vector<int32_t>(b, b + xar_count(&b))), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
    xar_free(&a);
    xar_free(&b);
}

TEST(Xar, GrowthParameterIsStoredWithinItsRange) {
    if (slim()) {
        GTEST_SKIP() << "the slim style grows exactly";
    }
    struct Case {
        int32_t given;
        int32_t stored;
    };
    const Case cases[] = {{1, 1}, {137, 137}, {138, 120}, {200, 120}};
    for (const Case& c : cases) {
        void* a = xar_alloc(1, 4, c.given);
        int32_t growth = 0;
        xar_params(&a, nullptr, &growth, nullptr, nullptr);
        EXPECT_EQ(growth, c.stored) << c.given;
        xar_free(&a);
    }
    EXPECT_EQ(xar_alloc(0, 4, 0), nullptr);
    void* one = xar_alloc(0, 4, 1);
    EXPECT_EQ(xar_count(&one), 0);
    EXPECT_GE(xar_reserved_size(&one), 1);
    xar_free(&one);
}

// Capacities in elements after each growth of an array that starts with room for one: blocks round up
// to 8 bytes; a parameter below 128 adds that many elements and then grows, one of 128 or more adds the
// capacity shifted right by (parameter - 128); a grown capacity is cut to whole elements (12-byte
// elements: 16 + 8 x 12 = 112 bytes hold 9). Spare bytes stay zero throughout.
TEST(Xar, GrowsByItsGrowthParameter) {
    if (slim()) {
        GTEST_SKIP() << "the slim style grows exactly";
    }
    struct Case {
        int32_t elem_size;
        int32_t growth;
        std::vector<int32_t> capacities;
    };
    const Case cases[] = {
        {4, 8, {2, 10, 20, 32, 46, 62}}, {4, 1, {2, 4, 6, 10, 14, 20}}, {4, 128, {2, 4, 8, 16, 32, 64}},
        {4, 129, {2, 4, 6, 10, 16, 24}}, {12, 8, {1, 9, 19, 31, 45}},
    };
    for (const Case& c : cases) {
        char* a = static_cast<char*>(xar_alloc(0, c.elem_size, c.growth));
        std::vector<int32_t> seen{xar_reserved_size(&a)};
        for (int32_t i = 0; seen.size() < c.capacities.size(); ++i) {
            const std::vector<char> item(static_cast<size_t>(c.elem_size), static_cast<char>(i + 1));
            xar_append(&a, 1, item.data());
            ASSERT_EQ(xar_check(&a), 0) << "growth " << c.growth << ", count " << i + 1;
            if (xar_reserved_size(&a) != seen.back()) {
                seen.push_back(xar_reserved_size(&a));
            }
        }
        EXPECT_EQ(seen, c.capacities) << "element size " << c.elem_size << ", growth " << c.growth;
        xar_shrink(&a, xar_count(&a) / 2);
        EXPECT_EQ(xar_check(&a), 0) << "growth " << c.growth;
        xar_free(&a);
    }
}

TEST(Xar, EmptyTokenOwnsNothing) {
    if (!slim()) {
        GTEST_SKIP() << "only the slim style has the token";
    }
    void* a = xar_alloc(0, 12, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a), 193u);
    EXPECT_EQ(xar_count(&a), 0);
    int32_t size = 0;
    int32_t growth = 0;
    xar_params(&a, &size, &growth, nullptr, nullptr);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(growth, 1);
    char item[12] = {1};
    xar_append(&a, 1, item);
    EXPECT_EQ(xar_count(&a), 1);
    xar_free(&a);
    void* t = xar_alloc(0, 12, 0);
    xar_free(&t);
    EXPECT_EQ(t, nullptr);
}

TEST(Har, ChunksHoldTheMaximumAndAccessFindsEveryElement) {
    void* h = har_alloc(1000, 100);
    const int32_t per_chunk = xar_max_count(1000);
    const int32_t total = per_chunk * 2 + 5;
    std::vector<char> batch(1000 * 100);
    for (int32_t i = 0; i < total; i += 100) {
        const int32_t n = total - i < 100 ? total - i : 100;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t v = i + k;
            std::memcpy(batch.data() + 1000 * k, &v, sizeof v);
        }
        ASSERT_NE(har_append(&h, n, batch.data()), nullptr);
    }
    EXPECT_EQ(har_count(&h), total);
    EXPECT_EQ(xar_count(&h), 3);
    for (int32_t i : {0, per_chunk - 1, per_chunk, total - 1}) {
        int32_t chunk = 0;
        int32_t offset = 0;
        auto* e = static_cast<char*>(har_access(&h, i, &chunk, &offset));
        ASSERT_NE(e, nullptr);
        int32_t stored = 0;
        std::memcpy(&stored, e, sizeof stored);
        EXPECT_EQ(stored, i);
        EXPECT_EQ(chunk, i / per_chunk);
        EXPECT_EQ(offset, i % per_chunk);
    }
    int32_t chunk = 0;
    int32_t offset = 0;
    EXPECT_EQ(har_access(&h, total, &chunk, &offset), nullptr);
    EXPECT_EQ(chunk, -1);
    EXPECT_EQ(offset, -1);
    har_remove(&h, 0, 1);
    int32_t first = 0;
    std::memcpy(&first, har_access(&h, 0, &chunk, &offset), sizeof first);
    EXPECT_EQ(first, 1);
    har_shrink(&h, per_chunk - 10);
    EXPECT_EQ(har_count(&h), total - 1 - per_chunk + 10);
    EXPECT_EQ(xar_count(&h), 2);
    void* copy = har_cpy(&h, nullptr);
    EXPECT_EQ(har_count(&copy), har_count(&h));
    har_free(&copy);
    har_free(&h);
    EXPECT_EQ(h, nullptr);
}

TEST(SortPtrArray, SortsSmallAndLargeRanges) {
    for (int32_t n : {0, 1, 5, 8, 9, 1000}) {
        std::vector<void*> items(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            items[static_cast<size_t>(i)] =
                reinterpret_cast<void*>(static_cast<uintptr_t>((i * 7919) % 1009 + 1));
        }
        sort_ptr_array(
            n, [](const void* a, const void* b) { return a < b ? -1 : (a > b ? 1 : 0); }, items.data());
        for (int32_t i = 1; i < n; ++i) {
            ASSERT_LE(items[static_cast<size_t>(i - 1)], items[static_cast<size_t>(i)]) << n;
        }
    }
}

struct MisuseCase {
    const char* name;
    void (*run)();
    const char* message;
};

// Each row: the misuse and the labelled message the process stops with.
const MisuseCase kMisuse[] = {
    {"negative count", [] { xar_alloc(-1, 4, 1); }, "xar_alloc:  invalid request"},
    {"element size zero", [] { xar_alloc(1, 0, 1); }, "xar_alloc:  invalid request"},
    {"element size too big", [] { xar_alloc(1, 65536, 1); }, "xar_alloc:  invalid request"},
    {"count above the extension limit", [] { xar_alloc(1073741825, 1, 1); }, "xar_alloc:  too large"},
    {"append to NULL",
     [] {
         void* a = nullptr;
         xar_append(&a, 1, nullptr);
     },
     "xar_append:  invalid xar"},
    {"append to an unmarked header",
     [] {
         char* block = static_cast<char*>(getmem(64));
         void* a = block + 8;
         int32_t one = 1;
         xar_append(&a, 1, &one);
     },
     "xar_append:  invalid xar"},
    {"negative append",
     [] {
         void* a = xar_alloc(1, 4, 1);
         xar_append(&a, -1, nullptr);
     },
     "xar_append:  invalid request"},
    {"negative extension",
     [] {
         void* a = xar_alloc(1, 4, 1);
         xar_extend(&a, -1);
     },
     "xar_extend:  invalid request"},
    {"shrink below zero",
     [] {
         void* a = xar_alloc(1, 4, 1);
         xar_shrink(&a, 2);
     },
     "xar_shrink:  invalid request"},
    {"unmarked header",
     [] {
         char* block = static_cast<char*>(getmem(64));
         void* a = block + 8;
         xar_count(&a);
     },
     "xar_count:  invalid xar"},
    {"insert beyond the count",
     [] {
         void* a = xar_alloc(1, 4, 1);
         xar_insert(&a, 5, 1, nullptr);
     },
     "arr_insert:  wrong call."},
    {"insert from inside",
     [] {
         int32_t* a = static_cast<int32_t*>(xar_alloc(2, 4, 1));
         xar_insert(&a, 0, 1, a);
     },
     "xar_insert:  xarray may be relocated"},
    {"insert from the end of the used part, inside the block",
     [] {
         int32_t* a = static_cast<int32_t*>(xar_alloc(2, 4, 1));
         xar_shrink(&a, 1);
         xar_insert(&a, 0, 1, a + 1);
     },
     "xar_insert:  xarray may be relocated"},
    {"remove beyond the count",
     [] {
         void* a = xar_alloc(1, 4, 1);
         xar_remove(&a, 0, 2);
     },
     "arr_delete:  wrong call."},
    {"resize of NULL",
     [] {
         void* a = nullptr;
         xar_resize(&a, 1);
     },
     "xar_resize:  invalid xar"},
    {"concat of different sizes",
     [] {
         void* a = xar_alloc(1, 4, 1);
         void* b = xar_alloc(1, 8, 1);
         xar_concat(&a, &b);
     },
     "xar_concat: different object size numbers 4 - 8 !!! \\(MEMMGR_INFO\\)"},
};

TEST(XarDeath, MisuseStopsWithTheLabelledMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const MisuseCase& c : kMisuse) {
        EXPECT_STOPS(c.run(), c.message) << c.name;
    }
}

TEST(XarDeath, CountTimesSizeDoesNotWrapIntoAShortBlock) {
    if (slim()) {
        // The slim style refuses counts above the byte limit before any size is computed.
        EXPECT_STOPS(xar_alloc(70000, 65535, 1), "xar_alloc:  too big array");
        return;
    }
    // 65,536 elements of 65,535 bytes are about 4 GiB: a 32-bit product wraps to a tiny block.
    testing::internal::CaptureStdout();
    void* a = xar_alloc(65537, 65535, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(out.find("xar_alloc:  out of memory"), std::string::npos);
    void* small = xar_alloc(1, 65535, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(xar_extend(&small, 65536), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(xar_count(&small), 1);
    // A growth that failed leaves the whole header as it was, its growth parameter too.
    int32_t growth = 0;
    xar_params(&small, nullptr, &growth, nullptr, nullptr);
    EXPECT_EQ(growth, 1);
    xar_free(&small);
}

} // namespace
