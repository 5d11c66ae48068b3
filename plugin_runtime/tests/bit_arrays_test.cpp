#include "plugin_runtime/bit_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "plugin_runtime/status_names.h"

#include "plugin_runtime/tests/arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plugin_runtime_test::contents;
using plugin_runtime_test::xar_of;

TEST(BitArrays, TwoWordsHoldBitsZeroToSixtyThree) {
    uint32_t bits[2] = {};
    struct Case {
        int32_t bit;
        int accepted;
    };
    for (const Case& c : {Case{0, 1}, Case{31, 1}, Case{32, 1}, Case{63, 1}, Case{64, 0}, Case{-1, 0}}) {
        EXPECT_EQ(bit_array_test_and_set(bits, 2, c.bit), 0) << c.bit;
        EXPECT_EQ(bit_array_test(bits, 2, c.bit), c.accepted) << c.bit;
    }
    EXPECT_EQ(bits[0], 0x80000001u);
    EXPECT_EQ(bits[1], 0x80000001u);
    EXPECT_EQ(bit_array_test_and_clear(bits, 2, 31), 1);
    EXPECT_EQ(bit_array_test_and_clear(bits, 2, 31), 0);
    EXPECT_EQ(bit_array_words(64), 2);
    EXPECT_EQ(bit_array_words(65), 3);
}

TEST(BitArrays, BitListsStopAtTheFirstBadBit) {
    uint32_t bits[2] = {};
    EXPECT_EQ(bit_array_set_bits(bits, 2, 3, 70, 5, -1), 0);
    EXPECT_EQ(bits[0], 1u << 3);
    EXPECT_EQ(bit_array_set_bits(bits, 2, 5, 40, -1), 1);
    EXPECT_EQ(bit_array_any(bits, 2, 1, 2, 40, -1), 1);
    EXPECT_EQ(bit_array_any(bits, 2, 1, 2, -1), 0);
    EXPECT_EQ(bit_array_clear_bits(bits, 2, 3, 40, -1), 1);
    EXPECT_EQ(bits[0], 1u << 5);
    EXPECT_EQ(bits[1], 0u);
}

TEST(BitArrays, WholeArrayOperations) {
    uint32_t a[2] = {0x0F, 0x1};
    uint32_t b[2] = {0x03, 0x0};
    EXPECT_EQ(bit_array_contains(a, b, 2), 1);
    EXPECT_EQ(bit_array_contains(b, a, 2), 0);
    EXPECT_EQ(bit_array_intersects(a, b, 2), 1);
    EXPECT_EQ(bit_array_and_not(a, b, 2), 1);
    EXPECT_EQ(a[0], 0x0Cu);
    EXPECT_EQ(bit_array_intersects(a, b, 2), 0);
    EXPECT_EQ(bit_array_or(a, b, 2), 1);
    EXPECT_EQ(bit_array_equal(a, (const uint32_t[]){0x0F, 0x1}, 2), 1);
    EXPECT_EQ(bit_array_and(a, b, 2), 1);
    EXPECT_EQ(bit_array_equal(a, b, 2), 1);
    EXPECT_EQ(bit_array_clear_all(a, 2), 1);
    EXPECT_EQ(bit_array_any_set(a, 2), 0);
    EXPECT_EQ(bit_array_copy(nullptr, b, 2), 0);
    EXPECT_EQ(bit_array_equal(nullptr, b, 2), 0);
}

TEST(WordFlags, CountFromOne) {
    uint32_t word = 0;
    flag_set(&word, 1);
    flag_set(&word, 32);
    EXPECT_EQ(word, 0x80000001u);
    EXPECT_EQ(flag_test(word, 32), 1);
    flag_toggle(&word, 32);
    EXPECT_EQ(flag_test(word, 32), 0);
    word = 0xFF;
    flag_keep_low(&word, 4);
    EXPECT_EQ(word, 0x0Fu);
    flag_keep_low(&word, 32);
    EXPECT_EQ(word, 0x0Fu);
}

TEST(GenericCallbackData, NineteenPointersFitTwentyDoNot) {
    void* block[20];
    int cells[20];
    EXPECT_EQ(set_to_gencb_data(block, 2, &cells[0], &cells[1]), 2);
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(get_from_gencb_data(block, 2, &first, &second), 2);
    EXPECT_EQ(first, &cells[0]);
    EXPECT_EQ(second, &cells[1]);
    EXPECT_EQ(block[2], nullptr);
    EXPECT_EQ(set_to_gencb_data(block, 19, &cells[0], &cells[1], &cells[2], &cells[3], &cells[4], &cells[5],
                                &cells[6], &cells[7], &cells[8], &cells[9], &cells[10], &cells[11],
                                &cells[12], &cells[13], &cells[14], &cells[15], &cells[16], &cells[17],
                                &cells[18]),
              19);
    EXPECT_EQ(block[18], &cells[18]);
    EXPECT_NE(set_to_gencb_data(block, 20), 20);
    EXPECT_EQ(block[18], &cells[18]);
}

std::vector<std::string> g_calls;

int record_call(void* a1, void* a2) {
    g_calls.push_back(std::string(static_cast<const char*>(a1)) + static_cast<const char*>(a2));
    return 0;
}

int record_once(void* x, void* a1, void*) {
    g_calls.push_back(std::string(static_cast<const char*>(x)) + static_cast<const char*>(a1));
    return 1;
}

TEST(CallbackLists, AddMovesAnEqualEntryToTheEndAndCallsRunLastFirst) {
    cb_entry* list = nullptr;
    char a[] = "a";
    char b[] = "b";
    char c[] = "c";
    cb_list_add(&list, reinterpret_cast<void*>(&record_call), a, b);
    cb_list_add(&list, reinterpret_cast<void*>(&record_call), b, c);
    cb_list_add(&list, reinterpret_cast<void*>(&record_call), a, b);
    ASSERT_EQ(xar_count(&list), 2);
    g_calls.clear();
    cb_list_call(&list);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ab", "bc"}));
    EXPECT_EQ(xar_count(&list), 2);
    void* any = reinterpret_cast<void*>(intptr_t{-1});
    cb_list_remove(&list, any, any, any);
    EXPECT_EQ(xar_count(&list), 0);
    xar_free(&list);

    cb_global_add(reinterpret_cast<void*>(&record_once), a, nullptr);
    cb_global_add(reinterpret_cast<void*>(&record_once), b, nullptr);
    cb_entry* copy = nullptr;
    EXPECT_EQ(cb_global_copy_matching(&copy, any, b, any), 1);
    g_calls.clear();
    cb_global_call1(c);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"cb", "ca"}));
    g_calls.clear();
    cb_global_call1(c);
    EXPECT_TRUE(g_calls.empty());
    xar_free(&copy);
}

int first_function() {
    return 1;
}
int second_function() {
    return 2;
}

TEST(FunctionTables, AMisplacedKeyIsReportedAndStillFound) {
    const functab_entry good[] = {{0, reinterpret_cast<void*>(&first_function)},
                                  {1, reinterpret_cast<void*>(&second_function)},
                                  {-1, nullptr}};
    EXPECT_EQ(get_func_from_functab(good, 1), reinterpret_cast<void*>(&second_function));
    const functab_entry bad[] = {{0, reinterpret_cast<void*>(&first_function)},
                                 {1, reinterpret_cast<void*>(&first_function)},
                                 {3, reinterpret_cast<void*>(&second_function)},
                                 {-1, nullptr}};
    EXPECT_EQ(get_func_from_functab(bad, 3), reinterpret_cast<void*>(&second_function));
    EXPECT_EQ(get_func_from_functab(bad, 7), nullptr);
    EXPECT_EQ(get_func_from_functab(nullptr, 0), nullptr);
    const functab_entry listed[] = {{9, reinterpret_cast<void*>(&first_function)}, {4, nullptr}};
    EXPECT_EQ(functab_find(listed, 9), reinterpret_cast<void*>(&first_function));
    EXPECT_EQ(functab_find(listed, 4), nullptr);
}

int compare_int_keys(const void* key, const void* element) {
    return *static_cast<const int32_t*>(key) - *static_cast<const int32_t*>(element);
}

TEST(SortedSearch, InsertFindAndRemoveKeepTheOrder) {
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, sizeof(int32_t), 4));
    for (int32_t v : {5, 1, 9, 5}) {
        xar_bsearch_insert_found(&a, &v, &compare_int_keys);
    }
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 5, 9}));
    const int32_t nine = 9;
    const int32_t two = 2;
    EXPECT_EQ(xar_bsearch_index(&a, &nine, &compare_int_keys), 2);
    EXPECT_EQ(xar_bsearch_index(&a, &two, &compare_int_keys), -1);
    EXPECT_EQ(xar_bsearch_insert(&a, &two, &compare_int_keys), 1);
    EXPECT_EQ(xar_bsearch_remove(&a, &nine, &compare_int_keys), 1);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 2, 5}));
    xar_free(&a);
}

TEST(ArrayDiff, ListsIndicesOnlyInOneSide) {
    struct Case {
        std::vector<int32_t> a;
        std::vector<int32_t> b;
        std::vector<int32_t> a_only;
        std::vector<int32_t> b_only;
    };
    const Case cases[] = {
        {{1, 2, 3}, {2, 3, 4}, {0}, {2}},
        {{1, 2, 3}, {1, 2, 3}, {}, {}},
        {{}, {7, 8}, {}, {0, 1}},
        // 3 matches B's second element, passing over B's 1; A's 1 finds no later match.
        {{3, 1}, {1, 3}, {1}, {0}},
    };
    for (const Case& c : cases) {
        int32_t* b_only = nullptr;
        int32_t* a_only = nullptr;
        EXPECT_EQ(int_array_diff(c.a.data(), c.b.data(), static_cast<int32_t>(c.a.size()),
                                 static_cast<int32_t>(c.b.size()), &b_only, &a_only),
                  static_cast<int32_t>(c.a_only.size() + c.b_only.size()));
        EXPECT_EQ(contents(a_only), c.a_only);
        EXPECT_EQ(contents(b_only), c.b_only);
        for (int32_t** p : {&a_only, &b_only}) {
            if (*p != nullptr) {
                xar_free(p);
            }
        }
    }
    const int32_t a[] = {1, 2, 3};
    const int32_t b[] = {2, 3, 4};
    int32_t* b_values = nullptr;
    int_array_diff_values(a, b, 3, 3, &b_values, nullptr);
    EXPECT_EQ(contents(b_values), (std::vector<int32_t>{4}));
    xar_free(&b_values);
}

TEST(IntAndPointerHelpers, UniqueSortUnionAndRemoval) {
    int32_t* a = static_cast<int32_t*>(xar_alloc(0, sizeof(int32_t), 2));
    for (int32_t v : {4, -2, 4, 1, -5}) {
        xar_append(&a, 1, &v);
    }
    int_xar_sort_unique(&a);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 4}));
    int32_t* b = static_cast<int32_t*>(xar_alloc(0, sizeof(int32_t), 2));
    for (int32_t v : {4, 6}) {
        xar_append(&b, 1, &v);
    }
    EXPECT_EQ(int_xar_union_into(&a, b), 2);
    EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 4, 6}));
    int32_t** list = static_cast<int32_t**>(xar_alloc(0, sizeof(int32_t*), 1));
    xar_append(&list, 1, &b);
    xar_append(&list, 1, &a);
    int32_t which = -1;
    EXPECT_EQ(int_xar_list_find(list, 6, &which), 1);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(int_xar_list_find(list, 1, &which), 0);
    EXPECT_EQ(which, 1);
    EXPECT_EQ(int_xar_list_find(list, 2, &which), -1);
    EXPECT_EQ(int_xar_list_find_equal(list, a), 1);
    xar_free(&list);
    EXPECT_EQ(check_xar_access(&a, 3), ULMAR_E_ABORT);
    EXPECT_EQ(check_xar_access(&a, 2), 0);
    xar_free(&a);
    xar_free(&b);

    int cells[3];
    void** p = nullptr;
    for (int k : {0, 1, 0, 2}) {
        ptr_xar_add_unique(&cells[k], &p);
    }
    EXPECT_EQ(xar_count(&p), 3);
    EXPECT_EQ(ptr_xar_index1(p, &cells[2]), 3);
    EXPECT_EQ(ptr_xar_remove(&cells[1], &p), 0);
    EXPECT_EQ(ptr_xar_remove(&cells[1], &p), E_NOT_FOUND);
    EXPECT_EQ(ptr_xar_first_set(p), 0);
    ptr_xar_clear(p);
    EXPECT_EQ(ptr_xar_count_set(p), 0);
    EXPECT_EQ(ptr_xar_first_set(p), -1);
    xar_free(&p);
}

TEST(NumberText, ExponentFormAndFloatBytes) {
    struct Case {
        double value;
        int32_t digits;
        int force_point;
        int comma;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, 7, 0, 0, "1.2345E3"}, {-0.00125, 7, 0, 0, "-1.25E-3"}, {0.0, 7, 0, 0, "0E0"},
        {1e-20, 7, 1, 0, "0.E0"},      {5.0, 3, 1, 1, ",5.E0"},         {1.0000001, 7, 0, 0, "1.0000001E0"},
    };
    for (const Case& c : cases) {
        char text[64];
        format_double_exp(c.value, c.digits, 'E', c.force_point, c.comma, text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    unsigned char bytes[4];
    float_to_bytes(1.5, bytes, 1);
    EXPECT_EQ(bytes[0], 0x3F);
    EXPECT_EQ(bytes[1], 0xC0);
    double back = 0;
    float_from_bytes(bytes, &back, 1);
    EXPECT_EQ(back, 1.5);
}

TEST(WhiteSpace, TrimBothEnds) {
    char text[16] = "  ab c \t ";
    EXPECT_EQ(trim_leading_space(text, sizeof text), 1);
    EXPECT_STREQ(text, "ab c \t ");
    EXPECT_EQ(trim_leading_space(text, sizeof text), 0);
    EXPECT_EQ(trim_trailing_space(text, sizeof text), 1);
    EXPECT_STREQ(text, "ab c");
    EXPECT_EQ(trim_trailing_space(text, 0), 0);
}

} // namespace
