#include "plugin_runtime/int_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "plugin_runtime/status_names.h"

#include "plugin_runtime/tests/arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using plugin_runtime_test::contents;
using plugin_runtime_test::xar_of;

void release(std::initializer_list<int32_t**> arrays) {
    for (int32_t** a : arrays) {
        if (*a != nullptr) {
            xar_free(a);
        }
    }
}

TEST(SortedIntArrays, AddFindsOrInsertsAtItsPlace) {
    struct Case {
        std::vector<int32_t> start;
        int32_t value;
        int unique;
        int found;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {{1, 5, 9}, 5, 1, 1, {1, 5, 9}},
        {{1, 5, 9}, 5, 0, 1, {1, 5, 5, 9}},
        {{1, 5, 9}, 0, 1, 0, {0, 1, 5, 9}},
        {{1, 5, 9}, 10, 1, 0, {1, 5, 9, 10}},
        {{}, 3, 1, 0, {3}},
    };
    for (const Case& c : cases) {
        int32_t* a = c.start.empty() ? nullptr : xar_of(c.start);
        int32_t position = -1;
        EXPECT_EQ(int_xar_sorted_add(&a, c.value, c.unique, &position), c.found);
        EXPECT_EQ(contents(a), c.after);
        EXPECT_EQ(a[position], c.value);
        release({&a});
    }
}

TEST(SortedIntArrays, SetOperations) {
    int32_t* a = xar_of<int32_t>({1, 3});
    int32_t* b = xar_of<int32_t>({2, 3});
    int32_t* out = nullptr;
    int_xar_sorted_union(a, b, &out);
    EXPECT_EQ(contents(out), (std::vector<int32_t>{1, 2, 3}));
    int_xar_intersect(a, b, &out);
    EXPECT_EQ(contents(out), (std::vector<int32_t>{3}));
    EXPECT_EQ(int_xar_sorted_intersects(a, b), 1);
    release({&a, &b, &out});

    a = xar_of<int32_t>({1, 2, 3, 5});
    b = xar_of<int32_t>({2, 3, 4});
    int_xar_remove_common(&a, &b);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(contents(b), (std::vector<int32_t>{4}));
    EXPECT_EQ(int_xar_sorted_intersects(a, b), 0);
    release({&a, &b});

    a = xar_of<int32_t>({1, 2, 2, 3, 4});
    b = xar_of<int32_t>({2, 4, 5});
    int_xar_sorted_subtract(&a, b);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 2, 3}));
    release({&a, &b});
}

TEST(SortedIntArrays, UnionMatchesStdOnRandomSets) {
    std::mt19937 random(110);
    for (int round = 0; round < 100; ++round) {
        std::vector<int32_t> x(random() % 20);
        std::vector<int32_t> y(random() % 20);
        for (auto* v : {&x, &y}) {
            for (int32_t& e : *v) {
                e = static_cast<int32_t>(random() % 30);
            }
            std::sort(v->begin(), v->end());
            v->erase(std::unique(v->begin(), v->end()), v->end());
        }
        std::vector<int32_t> expected;
        std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(expected));
        int32_t* a = xar_of(x);
        int32_t* b = xar_of(y);
        int32_t* out = nullptr;
        int_xar_sorted_union(a, b, &out);
        EXPECT_EQ(contents(out), expected);
        std::vector<int32_t> common;
        std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(common));
        int_xar_intersect(a, b, &out);
        EXPECT_EQ(contents(out), common);
        release({&a, &b, &out});
    }
}

TEST(DoubleArrays, IntervalAndToleranceSearches) {
    const double grid[] = {0, 1, 2, 3, 4};
    struct Case {
        double x;
        int32_t interval;
    };
    for (const Case& c :
         {Case{2.5, 2}, Case{0.5, 0}, Case{4.0, 3}, Case{5.0, 4}, Case{-1.0, -1}, Case{3.0, 3}}) {
        EXPECT_EQ(double_interval_find(5, grid, c.x), c.interval) << c.x;
    }
    EXPECT_EQ(double_interval_find(0, grid, 1.0), -1);
    int32_t index = -1;
    EXPECT_EQ(double_bsearch_tol(5, grid, 2.0000001, 1e-3, &index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(double_bsearch_tol(5, grid, 2.5, 1e-3, &index), 0);
    EXPECT_EQ(index, 3);

    double* values = nullptr;
    EXPECT_EQ(double_xar_add_tol(2.0, &values, 0.01), 1);
    EXPECT_EQ(double_xar_add_tol(1.0, &values, 0.01), 1);
    EXPECT_EQ(double_xar_add_tol(2.005, &values, 0.01), 0);
    EXPECT_EQ(double_xar_add_tol(3.0, &values, 0.01), 1);
    EXPECT_EQ(std::vector<double>(values, values + xar_count(&values)), (std::vector<double>{1.0, 2.0, 3.0}));
    xar_free(&values);
    EXPECT_EQ(double_compare_tol(1.0, 1.0 + 1e-12), 0);
    EXPECT_EQ(double_compare_tol(2.0, 1.0), 1);
}

TEST(U64Arrays, SortedInsertFindAndRemove) {
    uint64_t* a = nullptr;
    for (uint64_t v : {40ull, 10ull, 30ull, 20ull}) {
        u64_xar_sorted_insert(&a, v);
    }
    EXPECT_EQ(std::vector<uint64_t>(a, a + xar_count(&a)), (std::vector<uint64_t>{10, 20, 30, 40}));
    EXPECT_EQ(u64_xar_sorted_find(&a, 30), 2);
    EXPECT_EQ(u64_xar_sorted_find(&a, 35), -1);
    EXPECT_EQ(u64_xar_sorted_insert_found(&a, 20), 1);
    EXPECT_EQ(u64_xar_sorted_remove(&a, 20), 1);
    EXPECT_EQ(u64_xar_sorted_contains(&a, 20), 0);
    EXPECT_EQ(u64_bsearch(a, xar_count(&a), 40), 2);
    xar_free(&a);
    uint64_t raw[] = {5, 1, 4, 1};
    u64_shell_sort(raw, 4);
    EXPECT_EQ(std::vector<uint64_t>(raw, raw + 4), (std::vector<uint64_t>{1, 1, 4, 5}));
}

TEST(ElementMoves, MoveRotateReverseAndSwap) {
    struct Case {
        int32_t from;
        int32_t to;
        std::vector<int32_t> after;
    };
    for (const Case& c : {Case{0, 2, {2, 3, 1}}, Case{2, 0, {3, 1, 2}}, Case{1, 1, {1, 2, 3}}}) {
        int32_t* a = xar_of<int32_t>({1, 2, 3});
        EXPECT_EQ(xar_move(&a, c.from, c.to), 0);
        EXPECT_EQ(contents(a), c.after) << c.from << " to " << c.to;
        release({&a});
    }
    int32_t* a = xar_of<int32_t>({1, 2, 3});
    EXPECT_EQ(xar_move(&a, 0, 3), E_INVALID_INPUT);
    xar_swap(&a, 0, 2);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{3, 2, 1}));
    release({&a});

    int32_t raw[] = {1, 2, 3};
    EXPECT_EQ(array_rotate(raw, sizeof(int32_t), 1, 3), 1);
    EXPECT_EQ(std::vector<int32_t>(raw, raw + 3), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(array_rotate(raw, sizeof(int32_t), 3, 3), 0);
    std::vector<int32_t> big(300);
    for (int32_t k = 0; k < 300; ++k) {
        big[k] = k;
    }
    EXPECT_EQ(array_rotate(big.data(), sizeof(int32_t), 299, 300), 1);
    EXPECT_EQ(big.front(), 299);
    EXPECT_EQ(big[1], 0);
    EXPECT_EQ(array_reverse(raw, 3, sizeof(int32_t)), 1);
    EXPECT_EQ(std::vector<int32_t>(raw, raw + 3), (std::vector<int32_t>{1, 3, 2}));
}

TEST(UnsortedIntArrays, ComparisonsAndMembership) {
    const int32_t x[] = {1, 2, 3};
    const int32_t y[] = {1, 2, 4};
    EXPECT_EQ(int_array_lex_compare(x, 3, y, 3), -1);
    EXPECT_EQ(int_array_lex_compare(x, 2, y, 3), -1);
    EXPECT_EQ(int_array_lex_compare(y, 3, x, 3), 1);
    EXPECT_EQ(int_array_lex_compare(x, 2, y, 2), 0);
    EXPECT_EQ(int_array_is_prefix(x, 2, y, 3), 1);
    EXPECT_EQ(int_array_is_prefix(x, 3, y, 3), 0);
    int32_t* a = xar_of<int32_t>({3, 1, 2, 1});
    int32_t* b = xar_of<int32_t>({1, 2});
    EXPECT_EQ(int_xar_subset(b, a), 1);
    EXPECT_EQ(int_xar_subset(a, b), 0);
    EXPECT_EQ(int_xar_compare(a, b), -2);
    EXPECT_EQ(int_xar_remove_listed(&a, b), 2);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{3, 1}));
    int_xar_sort(a);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 3}));
    release({&a, &b});
    int32_t* dups = xar_of<int32_t>({4, -1, 2, 4, -1});
    EXPECT_EQ(int_xar_sort_unique_minus1(&dups), 2);
    EXPECT_EQ(contents(dups), (std::vector<int32_t>{2, 4}));
    release({&dups});
}

TEST(PointerArrays, CompactDropDuplicatesAndCheckPointers) {
    int cells[3];
    void** a = static_cast<void**>(xar_alloc(0, sizeof(void*), 2));
    void* items[] = {&cells[0], nullptr, &cells[1], &cells[1], nullptr, &cells[2]};
    xar_append(&a, 6, items);
    EXPECT_EQ(ptr_xar_drop_adjacent_dups(&a, xar_count(&a)), 3);
    EXPECT_EQ(std::vector<void*>(a, a + 3), (std::vector<void*>{&cells[0], &cells[1], &cells[2]}));
    xar_free(&a);
    EXPECT_EQ(check_pointers(nullptr, nullptr), 0);
    EXPECT_EQ(check_pointers(nullptr, &cells[0]), -1);
    EXPECT_EQ(check_pointers(&cells[0], nullptr), 1);
    EXPECT_EQ(check_pointers(&cells[0], &cells[1]), 0);
}

TEST(TableToArray, CopiesUpToTheFirstEntryWithoutSecondField) {
    int mark;
    void* table[] = {&mark, &mark, nullptr, &mark, &mark, nullptr, &mark, &mark};
    void* out = table_to_xar(table);
    EXPECT_EQ(xar_count(&out), 3);
    xar_free(&out);
    EXPECT_EQ(table_to_xar(nullptr), nullptr);
    const char p[] = {1, 2, -3};
    const char q[] = {1, 2, 5};
    EXPECT_EQ(bytes_compare(p, q, 3), -8);
    EXPECT_EQ(bytes_compare(p, q, 2), 0);
}

} // namespace
