#include "plugin_runtime/record_order.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "plugin_runtime/detail/arrays.h"

#include "plugin_runtime/tests/arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using plugin_runtime_test::contents;
using plugin_runtime_test::xar_of;

struct Item {
    int32_t key;
    int32_t tag;
};

int by_key(const void* a, const void* b, void*) {
    return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

int compare_ints(const void* key, const void* element, void*) {
    return *static_cast<const int32_t*>(key) - *static_cast<const int32_t*>(element);
}

TEST(RecordOrder, PermuteFollowsTheAddressArray) {
    std::mt19937 random(104);
    for (int round = 0; round < 20; ++round) {
        const int32_t n = 1 + static_cast<int32_t>(random() % 40);
        std::vector<Item> items(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            items[i] = {i, i * 10};
        }
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            order[i] = i;
        }
        std::shuffle(order.begin(), order.end(), random);
        std::vector<void*> addresses;
        for (int32_t k : order) {
            addresses.push_back(&items[k]);
        }
        order_array_permute(n, items.data(), addresses.data(), sizeof(Item));
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(items[i].key, order[i]);
            EXPECT_EQ(addresses[i], &items[i]);
        }
    }
}

TEST(RecordOrder, ContextOrderIsStable) {
    std::vector<Item> items = {{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}, {2, 5}};
    const order_context context{&by_key, nullptr};
    order_array_ctx(static_cast<int32_t>(items.size()), items.data(), sizeof(Item), &context);
    std::vector<int32_t> tags;
    for (const Item& item : items) {
        tags.push_back(item.tag);
    }
    EXPECT_EQ(tags, (std::vector<int32_t>{4, 1, 3, 0, 2, 5}));
}

TEST(RecordOrder, DoublesAndPointsWithTolerance) {
    std::vector<double> v = {3.5, -1.0, 2.0, 2.0, 0.0};
    sort_doubles(static_cast<int32_t>(v.size()), v.data());
    EXPECT_EQ(v, (std::vector<double>{-1.0, 0.0, 2.0, 2.0, 3.5}));
    // The second point's x is within the tolerance of the first's, so y decides.
    double points[] = {1.0, 5.0, 0.0, 1.0005, 2.0, 0.0, 0.5, 9.0, 0.0};
    void** sorted = nullptr;
    sort_points(3, points, &sorted, 0.001);
    EXPECT_EQ(sorted[0], &points[6]);
    EXPECT_EQ(sorted[1], &points[3]);
    EXPECT_EQ(sorted[2], &points[0]);
    EXPECT_EQ(points[0], 1.0);
    xar_free(&sorted);
    sort_points(3, points, nullptr, 0.001);
    EXPECT_EQ((std::vector<double>(points, points + 9)),
              (std::vector<double>{0.5, 9.0, 0.0, 1.0005, 2.0, 0.0, 1.0, 5.0, 0.0}));
}

int compare_u64(const void* a, const void* b) {
    const uint64_t x = *static_cast<const uint64_t*>(a);
    const uint64_t y = *static_cast<const uint64_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int find_u64(const void* user, const void* value) {
    return compare_u64(user, value);
}

TEST(RecordOrder, ValueIndexSortsAddressesAndFindsTheBaseIndex) {
    const uint64_t values_[] = {40, 10, 30, 20};
    void** sorted = nullptr;
    sort_value_index(4, &compare_u64, values_, &sorted);
    EXPECT_EQ(sorted[0], &values_[1]);
    EXPECT_EQ(sorted[3], &values_[0]);
    const uint64_t key = 30;
    EXPECT_EQ(value_index_bsearch(4, &find_u64, &key, values_, sorted), 2);
    const uint64_t missing = 35;
    EXPECT_EQ(value_index_bsearch(4, &find_u64, &missing, values_, sorted), -1);
    EXPECT_EQ(value_index_bsearch(4, &find_u64, &key, values_, nullptr), -1);
    xar_free(&sorted);
}

int compare_pointed_ints(const void* a, const void* b) {
    return *static_cast<const int32_t*>(a) - *static_cast<const int32_t*>(b);
}

TEST(RecordOrder, PointersSortWithTheirFormerIndices) {
    int32_t cells[] = {30, 10, 20};
    void* pointers[] = {&cells[0], &cells[1], &cells[2]};
    int32_t* index = nullptr;
    sort_ptrs_with_index(3, &compare_pointed_ints, pointers, &index);
    EXPECT_EQ(pointers[0], &cells[1]);
    EXPECT_EQ(contents(index), (std::vector<int32_t>{1, 2, 0}));
    xar_free(&index);
}

int keep_going(const char*, const char*) {
    return 0;
}

// Without a compare function the sort is reported and leaves the pointers in their order, not a crash.
TEST(RecordOrder, PointersWithoutACompareFunctionAreReportedAndKeepTheirOrder) {
    int32_t cells[] = {30, 10, 20};
    void* pointers[] = {&cells[0], &cells[1], &cells[2]};
    int32_t* index = nullptr;
    run_mode_set(1);
    dbg_err_reporting_set(1);
    const dbg_err_confirm_fn before = dbg_err_confirm_callback_set(keep_going);
    testing::internal::CaptureStdout();
    sort_ptrs_with_index(3, nullptr, pointers, &index);
    const std::string printed = testing::internal::GetCapturedStdout();
    dbg_err_confirm_callback_set(before);
    run_mode_set(0);
    EXPECT_NE(printed.find("No compare function"), std::string::npos) << printed;
    EXPECT_EQ(pointers[0], &cells[0]);
    EXPECT_EQ(pointers[2], &cells[2]);
    EXPECT_EQ(contents(index), (std::vector<int32_t>{0, 1, 2}));
    xar_free(&index);
}

TEST(SortedFind, StartPositionsAndInsertion) {
    int32_t* a = xar_of<int32_t>({1, 3, 5, 7});
    int32_t position = -1;
    const int32_t five = 5;
    EXPECT_EQ(xar_sorted_find_w_start(&a, &compare_ints, &five, nullptr, 1, &position), 1);
    EXPECT_EQ(position, 1);
    const int32_t four = 4;
    EXPECT_EQ(xar_sorted_find(&a, &compare_ints, &four, nullptr, &position), 0);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(xar_sorted_insert(&a, &compare_ints, &four, nullptr, 0, &position), 1);
    EXPECT_EQ(xar_sorted_insert(&a, &compare_ints, &four, nullptr, 0, &position), 0);
    EXPECT_EQ(xar_sorted_insert(&a, &compare_ints, &four, nullptr, 1, &position), 1);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 3, 4, 4, 5, 7}));
    xar_free(&a);
    int32_t* three = xar_of<int32_t>({1, 2, 3});
    // Start 3 on three elements is reported; the search then finds nothing after the end.
    EXPECT_EQ(xar_sorted_find_w_start(&three, &compare_ints, &five, nullptr, 3, &position), 0);
    xar_free(&three);
}

std::vector<int32_t> g_removed;

void note_removed(void* element, void*) {
    g_removed.push_back(*static_cast<int32_t*>(element));
}

TEST(SortedFind, SubtractAndCompare) {
    int32_t* a = xar_of<int32_t>({1, 2, 3, 4});
    int32_t* b = xar_of<int32_t>({2, 4, 5});
    g_removed.clear();
    EXPECT_EQ(subtract_arrays(&a, b, &compare_ints, nullptr, &note_removed), 2);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(g_removed, (std::vector<int32_t>{2, 4}));
    int32_t* c = xar_of<int32_t>({1, 3});
    EXPECT_EQ(xar_compare(a, c, nullptr, nullptr), 0);
    int32_t* d = xar_of<int32_t>({1, 4});
    EXPECT_LT(xar_compare(a, d, &compare_ints, nullptr), 0);
    EXPECT_EQ(xar_compare(nullptr, d, nullptr, nullptr), -1);
    EXPECT_EQ(xar_compare(d, nullptr, nullptr, nullptr), 1);
    EXPECT_GT(xar_compare(b, a, nullptr, nullptr), 0);
    for (int32_t** p : {&a, &b, &c, &d}) {
        xar_free(p);
    }
}

void* chunked(const std::vector<int32_t>& v, int32_t per_chunk) {
    void* h = har_alloc(sizeof(int32_t), per_chunk);
    for (int32_t x : v) {
        har_append(&h, 1, &x);
    }
    return h;
}

std::vector<int32_t> chunked_values(void* h) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < har_count(&h); ++i) {
        out.push_back(*static_cast<int32_t*>(plugin_runtime_detail::har_element(&h, i)));
    }
    return out;
}

int compare_records(const void* a, const void* b, void*) {
    return *static_cast<const int32_t*>(a) - *static_cast<const int32_t*>(b);
}

int compare_plain(const void* a, const void* b) {
    return compare_records(a, b, nullptr);
}

int key_in(const void* key, const void* element) {
    return compare_records(key, element, nullptr);
}

TEST(ChunkedArrays, MergeOrderAndSearchAcrossChunks) {
    void* a = chunked({1, 3, 5, 7, 9}, 2);
    void* b = chunked({3, 4, 10}, 2);
    void* merged = nullptr;
    void* outcomes = nullptr;
    merge_sorted_harrays_copy(&a, &b, &compare_records, nullptr, &merged, &outcomes);
    EXPECT_EQ(chunked_values(merged), (std::vector<int32_t>{1, 3, 4, 5, 7, 9, 10}));
    EXPECT_EQ(chunked_values(outcomes), (std::vector<int32_t>{-1, 0, 1, -1, -1, -1, 1}));
    int32_t chunk = -1;
    int32_t offset = -1;
    const int32_t nine = 9;
    EXPECT_EQ(har_bsearch(&key_in, &nine, &merged, sizeof(int32_t), &chunk, &offset), 5);
    const int32_t six = 6;
    EXPECT_EQ(har_bsearch(&key_in, &six, &merged, sizeof(int32_t), &chunk, &offset), -1);

    // Large enough to span chunks; the search reports the element's own chunk and offset.
    std::vector<int32_t> many(120000);
    for (size_t k = 0; k < many.size(); ++k) {
        many[k] = static_cast<int32_t>(2 * k);
    }
    void* big = chunked(many, 1000);
    for (int32_t k : {0, 49151, 49152, 119999}) {
        const int32_t key = 2 * k;
        EXPECT_EQ(har_bsearch(&key_in, &key, &big, sizeof(int32_t), &chunk, &offset), k);
        int32_t own_chunk = -1;
        int32_t own_offset = -1;
        har_access(&big, k, &own_chunk, &own_offset);
        EXPECT_EQ(chunk, own_chunk);
        EXPECT_EQ(offset, own_offset);
    }
    const int32_t odd = 99999;
    EXPECT_EQ(har_bsearch(&key_in, &odd, &big, sizeof(int32_t), &chunk, &offset), -1);
    har_free(&big);

    void* unsorted = chunked({5, 2, 8, 1, 9, 3, 7}, 3);
    order_harray(&unsorted, &compare_plain, sizeof(int32_t));
    EXPECT_EQ(chunked_values(unsorted), (std::vector<int32_t>{1, 2, 3, 5, 7, 8, 9}));
    for (void** p : {&a, &b, &merged, &outcomes, &unsorted}) {
        har_free(p);
    }
}

} // namespace

namespace {

// Bad addresses are found before any record moves: the records stay as they were.
TEST(RecordOrder, PermuteRefusesBadAddressesWithoutMovingARecord) {
    std::vector<Item> items = {{0, 0}, {1, 10}, {2, 20}};
    const std::vector<Item> before = items;
    struct Case {
        const char* what;
        std::vector<int32_t> order; // -1: an address inside a record
    };
    const Case cases[] = {{"a record named twice", {1, 1, 0}}, {"an address inside a record", {2, -1, 0}}};
    for (const Case& c : cases) {
        std::vector<void*> addresses;
        for (int32_t k : c.order) {
            addresses.push_back(k >= 0 ? static_cast<void*>(&items[size_t(k)])
                                       : static_cast<void*>(reinterpret_cast<char*>(&items[0]) + 2));
        }
        testing::internal::CaptureStdout();
        order_array_permute(3, items.data(), addresses.data(), sizeof(Item));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ORDER_ARRAY:  invalid data"), std::string::npos)
            << c.what;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].key, before[i].key) << c.what;
        }
    }
    // Already in place: nothing moves.
    std::vector<void*> own = {&items[0], &items[1], &items[2]};
    order_array_permute(3, items.data(), own.data(), sizeof(Item));
    EXPECT_EQ(items[2].tag, 20);
}

int compare_pointed(const void* a, const void* b) {
    return *static_cast<const int32_t*>(a) - *static_cast<const int32_t*>(b);
}

// Pointers and records spread over many chunks are sorted across them.
TEST(ChunkedArrays, PointersAndRecordsSortAcrossChunks) {
    std::mt19937 random(1041);
    // Enough pointers for several chunks.
    std::vector<int32_t> values(300000);
    for (int32_t& v : values) {
        v = static_cast<int32_t>(random() % 3000);
    }
    void* pointers = har_alloc(sizeof(void*), 4);
    for (int32_t& v : values) {
        int32_t* p = &v;
        har_append(&pointers, 1, &p);
    }
    har_sort_ptrs(&pointers, &compare_pointed);
    std::vector<int32_t> sorted;
    for (int32_t i = 0; i < har_count(&pointers); ++i) {
        sorted.push_back(**static_cast<int32_t**>(plugin_runtime_detail::har_element(&pointers, i)));
    }
    std::vector<int32_t> expected = values;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    int32_t last_chunk = -1;
    int32_t last_offset = -1;
    har_access(&pointers, har_count(&pointers) - 1, &last_chunk, &last_offset);
    ASSERT_GT(last_chunk, 0) << "the pointers span chunks";
    har_free(&pointers);

    // Records across chunks are ordered in place by the cycles of their sorted addresses.
    std::vector<int32_t> shuffled(600000);
    for (size_t k = 0; k < shuffled.size(); ++k) {
        shuffled[k] = static_cast<int32_t>(k);
    }
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    void* records = chunked(shuffled, 1000);
    har_access(&records, har_count(&records) - 1, &last_chunk, &last_offset);
    ASSERT_GT(last_chunk, 0);
    order_harray(&records, &compare_plain, sizeof(int32_t));
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(chunked_values(records), shuffled);
    har_free(&records);
}

} // namespace
