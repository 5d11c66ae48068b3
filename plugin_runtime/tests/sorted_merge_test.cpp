#include "plugin_runtime/sorted_merge.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include "plugin_runtime/tests/arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace {

using plugin_runtime_test::contents;
using plugin_runtime_test::xar_of;

int compare_values(const void* a, const void* b) {
    const int64_t x = *static_cast<const int64_t*>(a);
    const int64_t y = *static_cast<const int64_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compare_values_user(const void* a, const void* b, void*) {
    return compare_values(a, b);
}

void expect_merge(const std::vector<int64_t>& a, const std::vector<int64_t>& b,
                  const std::vector<int64_t>& expected) {
    int64_t* xa = xar_of(a);
    int64_t* ya = xar_of(b);
    void* words = nullptr;
    EXPECT_EQ(merge_sorted_xarrays(xa, ya, &compare_values, &words), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(contents(static_cast<int64_t*>(words)), expected);
    void* copy = nullptr;
    merge_sorted_xarrays_copy(xa, ya, &compare_values_user, nullptr, &copy, nullptr);
    EXPECT_EQ(contents(static_cast<int64_t*>(copy)), expected);
    for (void* p : {static_cast<void*>(xa), static_cast<void*>(ya), words, copy}) {
        xar_free(&p);
    }
}

TEST(SortedMerge, MatchesStdMergeOnRandomSortedInputs) {
    std::mt19937 random(1104);
    for (int round = 0; round < 200; ++round) {
        std::vector<int64_t> a(random() % 30);
        std::vector<int64_t> b(random() % 30);
        // Even values in A, odd ones in B: no equal pair, so the merge is std::merge.
        for (int64_t& x : a) {
            x = 2 * static_cast<int64_t>(random() % 40);
        }
        for (int64_t& x : b) {
            x = 2 * static_cast<int64_t>(random() % 40) + 1;
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::vector<int64_t> merged;
        std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged));
        expect_merge(a, b, merged);
        // Shared values: each equal pair is taken once, so a value appears as often as in the input that
        // holds it more often, which is std::set_union.
        for (int64_t& x : b) {
            x -= static_cast<int64_t>(random() % 2);
        }
        std::sort(b.begin(), b.end());
        std::vector<int64_t> folded;
        std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(folded));
        expect_merge(a, b, folded);
    }
}

TEST(SortedMerge, OutcomesAndAddressesFollowEachStep) {
    int64_t* a = xar_of<int64_t>({1, 3, 5});
    int64_t* b = xar_of<int64_t>({3, 4});
    void** addresses = nullptr;
    int32_t* outcomes = nullptr;
    EXPECT_EQ(merge_sorted_xarrays_ptrs(a, b, &compare_values_user, nullptr, &addresses, &outcomes), 4);
    EXPECT_EQ(std::vector<int32_t>(outcomes, outcomes + xar_count(&outcomes)),
              (std::vector<int32_t>{-1, 0, 1, -1}));
    const std::vector<void*> expected{&a[0], &a[1], &b[1], &a[2]};
    EXPECT_EQ(std::vector<void*>(addresses, addresses + xar_count(&addresses)), expected);
    for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(addresses),
                    static_cast<void*>(outcomes)}) {
        xar_free(&p);
    }
}

TEST(SortedMerge, ANullInputGivesACopyOfTheOther) {
    int64_t* a = xar_of<int64_t>({2, 7});
    void* copy = nullptr;
    merge_sorted_xarrays_copy(nullptr, a, &compare_values_user, nullptr, &copy, nullptr);
    EXPECT_EQ(contents(static_cast<int64_t*>(copy)), (std::vector<int64_t>{2, 7}));
    void* into = xar_of<int64_t>({1, 7, 9});
    EXPECT_EQ(xar_merge_sorted_into(&into, a, &compare_values_user), 4);
    EXPECT_EQ(contents(static_cast<int64_t*>(into)), (std::vector<int64_t>{1, 2, 7, 9}));
    for (void* p : {static_cast<void*>(a), copy, into}) {
        xar_free(&p);
    }
}

TEST(SortedMerge, UnequalElementSizesStop) {
    void* a = xar_alloc(1, 8, 1);
    void* b = xar_alloc(1, 16, 1);
    void* words = nullptr;
    EXPECT_DEATH(
        {
            std::fflush(stdout);
            dup2(fileno(stderr), fileno(stdout));
            merge_sorted_xarrays(a, b, &compare_values, &words);
        },
        "merge_sorted_xarrays:  unequal size");
    xar_free(&a);
    xar_free(&b);
}

TEST(SortedDoubles, InsertsValuesOutsideTheTolerance) {
    struct Case {
        std::vector<double> target;
        std::vector<double> values;
        double tolerance;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{1.0, 2.0}, {1.0005, 1.5, 3.0}, 0.001, {1.0, 1.5, 2.0, 3.0}},
        {{}, {0.5, 0.7}, 0.001, {0.5, 0.7}},
        {{5.0}, {1.0, 2.0, 6.0, 7.0}, 0.001, {1.0, 2.0, 5.0, 6.0, 7.0}},
        {{1.0, 2.0}, {1.05, 2.05}, 0.1, {1.0, 2.0}},
    };
    for (const Case& c : cases) {
        double* target = static_cast<double*>(xar_alloc(0, sizeof(double), 1));
        if (!c.target.empty()) {
            xar_append(&target, static_cast<int32_t>(c.target.size()), c.target.data());
        }
        EXPECT_EQ(merge_sorted_doubles(&target, c.values.data(), static_cast<int32_t>(c.values.size()),
                                       c.tolerance),
                  static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(std::vector<double>(target, target + xar_count(&target)), c.expected);
        xar_free(&target);
    }
}

} // namespace
