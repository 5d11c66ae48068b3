#include "plugin_runtime/string_arrays.h"

#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "plugin_runtime/pfu_streams.h"
#include "plugin_runtime/tests/arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plugin_runtime_test::contents;
using plugin_runtime_test::xar_of;

std::vector<std::string> texts(char** a) {
    std::vector<std::string> out;
    for (char* s : contents(a))
        out.push_back(s != nullptr ? s : "<null>");
    return out;
}

char** strings(const std::vector<const char*>& words) {
    char** a = nullptr;
    for (const char* w : words)
        str_xar_insert(&a, -1, w);
    return a;
}

TEST(StringArrays, ResizeFreesTheCutStringsAndAddsNulls) {
    char** a = strings({"a", "b", "c", "d", "e"});
    EXPECT_EQ(resize_string_xarray(&a, 2), 1);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(resize_string_xarray(&a, 5), 1);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "b", "<null>", "<null>", "<null>"}));
    str_xar_free(&a);
    EXPECT_EQ(a, nullptr);
    dbg_err_reporting_set(0);
    EXPECT_EQ(resize_string_xarray(nullptr, 1), 0);
    EXPECT_EQ(resize_string_xarray(&a, -1), 0);
    dbg_err_reporting_set(1);
}

TEST(StringArrays, SortedAddKeepsOrderAndRefusesAnExistingString) {
    struct Case {
        const char* word;
        int added;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"m", 1, {"m"}},           {"c", 1, {"c", "m"}},           {"x", 1, {"c", "m", "x"}},
        {"m", 0, {"c", "m", "x"}}, {"d", 1, {"c", "d", "m", "x"}},
    };
    char** a = nullptr;
    for (const Case& c : cases) {
        EXPECT_EQ(str_xar_sorted_add(&a, c.word), c.added) << c.word;
        EXPECT_EQ(texts(a), c.after) << c.word;
    }
    int32_t at = -1;
    EXPECT_EQ(str_xar_bsearch(a, "e", &at), 0);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(str_xar_find(a, "x"), 3);
    EXPECT_EQ(str_xar_find(a, "y"), -1);
    str_xar_free(&a);

    char16_t** w = nullptr;
    EXPECT_EQ(wstr_xar_sorted_add(&w, u"b"), 1);
    EXPECT_EQ(wstr_xar_sorted_add(&w, u"a"), 1);
    EXPECT_EQ(wstr_xar_sorted_add(&w, u"b"), 0);
    EXPECT_EQ(wstr_xar_find(w, u"b"), 1);
    wstr_xar_free(&w);
}

// The target is emptied, never appended to: its old strings go, a null one is kept as null.
TEST(StringArrays, WideArrayFromMultibyteReplacesTheTarget) {
    char** narrow = strings({"\u00e4b", "cd"});
    str_xar_insert(&narrow, -1, "e");
    narrow[2] = (freemem(narrow[2]), nullptr);
    char16_t** wide = nullptr;
    wstr_xar_add(&wide, u"old", 1);
    wstr_xar_add(&wide, u"older", 1);
    EXPECT_EQ(wstr_xar_from_mbs_array(narrow, &wide), 3);
    ASSERT_EQ(contents(wide).size(), 3u);
    EXPECT_EQ(ct_wcscmp(wide[0], u"\u00e4b"), 0);
    EXPECT_EQ(ct_wcscmp(wide[1], u"cd"), 0);
    EXPECT_EQ(wide[2], nullptr);
    char16_t** fresh = nullptr;
    EXPECT_EQ(wstr_xar_from_mbs_array(nullptr, &fresh), 0);
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(contents(fresh).empty());
    wstr_xar_free(&fresh);
    wstr_xar_free(&wide);
    str_xar_free(&narrow);
}

TEST(StringArrays, CopiesOwnTheirStringsAndKeepNulls) {
    char** a = strings({"one", "two"});
    char** b = strings({"old"});
    str_xar_copy(a, &b);
    ASSERT_EQ(texts(b), texts(a));
    EXPECT_NE(a[0], b[0]);
    str_xar_free(&a);
    EXPECT_EQ(texts(b), (std::vector<std::string>{"one", "two"}));

    const char* mixed[] = {"x", nullptr, "z"};
    char16_t** w = nullptr;
    wstr_xar_append_from_mbs(mixed, 3, &w);
    ASSERT_EQ(xar_count(&w), 3);
    EXPECT_EQ(w[1], nullptr);
    EXPECT_EQ(ct_wcscmp(w[2], u"z"), 0);
    char** back = nullptr;
    str_xar_append_from_wcs(w, 3, &back);
    EXPECT_EQ(texts(back), (std::vector<std::string>{"x", "<null>", "z"}));
    str_xar_free(&back);
    str_xar_free(&b);
    wstr_xar_free(&w);
}

// The range copy owns its strings; an empty or outside range gives NULL. The plain-array searches find
// the first equal string and skip NULLs.
TEST(StringArrays, RangeCopiesAndPlainSearches) {
    const char* words[] = {"a", "b", "c", "d"};
    char16_t** w = nullptr;
    wstr_xar_append_from_mbs(words, 4, &w);
    struct Case {
        int32_t from;
        int32_t to;
        std::vector<std::u16string> copied; // empty: NULL
    };
    const Case cases[] = {{1, 2, {u"b", u"c"}}, {0, 0, {u"a"}}, {3, 3, {u"d"}},
                          {2, 1, {}},           {3, 4, {}},     {-1, 0, {}}};
    for (const Case& c : cases) {
        char16_t** out = reinterpret_cast<char16_t**>(1);
        char16_t** made = wstr_xar_copy_range(&w, c.from, c.to, &out, 2);
        EXPECT_EQ(made, out);
        if (c.copied.empty()) {
            EXPECT_EQ(made, nullptr) << c.from << ".." << c.to;
            continue;
        }
        std::vector<std::u16string> got;
        for (char16_t* t : contents(made))
            got.push_back(t);
        EXPECT_EQ(got, c.copied) << c.from << ".." << c.to;
        EXPECT_NE(made[0], w[c.from]);
        wstr_xar_free(&made);
    }
    wstr_xar_free(&w);

    char one[] = "one";
    char two[] = "two";
    char* plain[] = {one, nullptr, two, one};
    EXPECT_EQ(str_plain_find(plain, 4, "one"), 0);
    EXPECT_EQ(str_plain_find(plain, 4, "two"), 2);
    EXPECT_EQ(str_plain_find(plain, 2, "two"), -1) << "only the first n count";
    char16_t wide_one[] = u"one";
    char16_t* wide[] = {nullptr, wide_one};
    EXPECT_EQ(wstr_plain_find(wide, 2, u"one"), 1);
    EXPECT_EQ(wstr_plain_find(wide, 2, u"six"), -1);
}

TEST(IntArraySortDedup, InsertionFormSortsAndDropsRepeatedNeighbours) {
    struct Case {
        std::vector<int32_t> in;
        int32_t removed;
        std::vector<int32_t> out;
    };
    const Case cases[] = {
        {{3, 3, 1}, 1, {1, 3}}, {{5}, 0, {5}}, {{4, -1, 4, -1, 0}, 2, {-1, 0, 4}}, {{2, 1}, 0, {1, 2}}};
    for (const Case& c : cases) {
        int32_t* a = xar_of(c.in);
        EXPECT_EQ(int_xar_insertion_dedup(&a), c.removed);
        EXPECT_EQ(contents(a), c.out);
        xar_free(&a);
    }
    EXPECT_EQ(int_xar_insertion_dedup(nullptr), 0);
}

// The insertion sort orders only the range it is given, both ends included.
TEST(IntArraySortDedup, InsertionSortKeepsWhatLiesOutsideTheRange) {
    struct Case {
        std::vector<int32_t> in;
        int32_t first, last;
        std::vector<int32_t> out;
    };
    const Case cases[] = {{{9, 3, 2, 1, 0}, 1, 3, {9, 1, 2, 3, 0}},
                          {{5, 4, 3}, 0, 2, {3, 4, 5}},
                          {{2, 1}, 1, 1, {2, 1}},
                          {{3, -3, 3, -3}, 0, 3, {-3, -3, 3, 3}}};
    for (const Case& c : cases) {
        std::vector<int32_t> v = c.in;
        int_insertion_sort(v.data(), c.first, c.last);
        EXPECT_EQ(v, c.out);
    }
}

TEST(IntArraySortDedup, SortsOnlyWhenNeededAndCountsTheRemoved) {
    struct Case {
        std::vector<int32_t> in;
        int32_t removed;
        std::vector<int32_t> out;
    };
    const Case cases[] = {
        {{3, 3, 1}, 1, {1, 3}}, {{1, 2, 3}, 0, {1, 2, 3}},          {{5}, 0, {5}},
        {{2, 2, 2, 2}, 3, {2}}, {{4, -1, 4, -1, 0}, 2, {-1, 0, 4}},
    };
    for (const Case& c : cases) {
        int32_t* a = xar_of(c.in);
        EXPECT_EQ(int_xar_sort_dedup(&a), c.removed);
        EXPECT_EQ(contents(a), c.out);
        xar_free(&a);
    }
    EXPECT_EQ(int_xar_sort_dedup(nullptr), 0);
}

TEST(IntArrayText, ListsTheValuesAndCutsALongList) {
    int32_t* a = xar_of(std::vector<int32_t>{1, 2, 3});
    char16_t text[256];
    EXPECT_EQ(int_xar_to_wtext(text, a), 1);
    EXPECT_EQ(ct_wcscmp(text, u"1, 2, 3"), 0);
    xar_free(&a);

    EXPECT_EQ(int_xar_to_wtext(text, nullptr), 0);
    EXPECT_EQ(text[0], 0);

    int32_t* many = xar_of(std::vector<int32_t>(100, 123456));
    EXPECT_EQ(int_xar_to_wtext(text, many), 1);
    const std::u16string got(text);
    EXPECT_LE(got.size(), 171u + 5u);
    EXPECT_EQ(got.substr(got.size() - 5), u", ...");
    xar_free(&many);
}

TEST(WildMatch, StarTakesAnyRunAndQuestionMarkOneCharacter) {
    struct Case {
        const char* text;
        const char* pattern;
        int match;
    };
    const Case cases[] = {
        {"abc", "a?c", 1}, {"abc", "a*", 1},      {"abc", "a?", 0},   {"abc", "*c", 1},
        {"abc", "*", 1},   {"", "*", 1},          {"", "?", 0},       {"abcbc", "a*bc", 1},
        {"abd", "a*c", 0}, {"aXbXc", "a*b*c", 1}, {"abc", "abcd", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str_wild_match(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
    EXPECT_EQ(str_has_wildcard("a?"), 1);
    EXPECT_EQ(str_has_wildcard("a*"), 1);
    EXPECT_EQ(str_has_wildcard("abc"), 0);

    EXPECT_EQ(wcs_wild_match(u"A*C", u"abc", 1), 1);
    EXPECT_EQ(wcs_wild_match(u"A*C", u"abc", 0), 0);
    EXPECT_EQ(wcs_wild_match(u"a*b*", u"aXXbYY", 0), 1);
}

TEST(SingleStrings, TrimCutAndBoundedAppend) {
    char line[] = "  \t value with space \t\nrest";
    EXPECT_STREQ(str_trim_line(line), "value with space");
    char16_t buffer[8] = u"abc";
    wcs_append_bounded(buffer, u"defghij", 6);
    EXPECT_EQ(ct_wcscmp(buffer, u"abcde"), 0);
    wcs_append_bounded(buffer, u"x", 5);
    EXPECT_EQ(ct_wcscmp(buffer, u"abcde"), 0);
    char* formatted = str_dup_format("%d-%s", 7, "x");
    EXPECT_STREQ(formatted, "7-x");
    freemem(formatted);
    // The cursor helpers build a text piece by piece, each answering where its piece began.
    char narrow[16] = "";
    char* cursor = narrow;
    EXPECT_EQ(str_append_cursor(&cursor, "ab"), narrow);
    EXPECT_EQ(str_append_cursor(&cursor, ""), narrow + 2);
    EXPECT_EQ(str_append_cursor(&cursor, "cd"), narrow + 2);
    EXPECT_STREQ(narrow, "abcd");
    EXPECT_EQ(cursor, narrow + 4);
    char16_t wide[16] = u"";
    char16_t* wide_cursor = wide;
    wcs_append_cursor(&wide_cursor, u"x\u00e9");
    EXPECT_EQ(wcs_append_cursor(&wide_cursor, u"z"), wide + 2);
    EXPECT_EQ(ct_wcscmp(wide, u"x\u00e9z"), 0);
    char appended[16] = "n=";
    EXPECT_STREQ(str_cat_format(appended, "%d,%s", 12, "k"), "n=12,k");
    char* copy = wcs_to_mbs_dup_nonempty(u"\u00e9t\u00e9");
    EXPECT_STREQ(copy, "\u00e9t\u00e9");
    freemem(copy);
    EXPECT_EQ(wcs_to_mbs_dup_nonempty(u""), nullptr);
    EXPECT_EQ(wcs_to_mbs_dup_nonempty(nullptr), nullptr);
    char** words = str_xar_split_words("  one two\tthree\n");
    EXPECT_EQ(texts(words), (std::vector<std::string>{"one", "two", "three"}));
    str_xar_free(&words);
}

struct Holder {
    char* name;
    int32_t value;
};

void release_holder(void* p) {
    freemem_and_clear(&static_cast<Holder*>(p)->name);
}

void copy_holder(const void* from, void* to) {
    const auto* f = static_cast<const Holder*>(from);
    auto* t = static_cast<Holder*>(to);
    t->name = ct_strdup(f->name);
    t->value = f->value;
}

TEST(StructureArrays, CopyDeleteAndSizeChecks) {
    Holder* a = nullptr;
    xar_str_alloc_or_resize(&a, 3, sizeof(Holder), 2, release_holder);
    ASSERT_EQ(xar_count(&a), 3);
    for (int i = 0; i < 3; ++i)
        a[i] = {ct_strdup(std::to_string(i).c_str()), i};
    Holder* b = nullptr;
    ASSERT_NE(xar_str_copy(&a, &b, release_holder, copy_holder), nullptr);
    ASSERT_EQ(xar_count(&b), 3);
    EXPECT_STREQ(b[2].name, "2");
    EXPECT_NE(b[2].name, a[2].name);
    xar_str_delete(&b, 0, 2, release_holder);
    ASSERT_EQ(xar_count(&b), 1);
    EXPECT_EQ(b[0].value, 2);

    fatal_error_crash_set(0);
    fatal_error_log_set(0, nullptr);
    xar_str_delete(&b, 0, 2, release_holder);
    EXPECT_EQ(xar_count(&b), 1);
    EXPECT_EQ(xar_str_copy(&a, &a, release_holder, copy_holder), nullptr);
    int32_t* ints = xar_of(std::vector<int32_t>{1});
    EXPECT_EQ(xar_str_alloc_or_resize(&ints, 4, sizeof(Holder), 2, nullptr), ints);
    EXPECT_EQ(xar_count(&ints), 1);
    xar_free(&ints);

    char small[16] = "abc";
    void* big = str_alloc_or_copy(nullptr, nullptr, 20480);
    EXPECT_NE(big, nullptr);
    freemem(big);
    EXPECT_EQ(str_alloc_or_copy(nullptr, nullptr, 20481), nullptr);
    EXPECT_EQ(str_alloc_or_copy(small, small, 16), nullptr);
    void* copy = str_alloc_or_copy(small, nullptr, 16);
    EXPECT_STREQ(static_cast<char*>(copy), "abc");
    freemem(copy);

    xar_str_free(&a, release_holder);
    xar_str_free(&b, release_holder);
    EXPECT_EQ(a, nullptr);
}

TEST(StructureArrays, CopiesFromPlainArraysAndWithACopyFunction) {
    fatal_error_crash_set(0);
    fatal_error_log_set(0, nullptr);
    const Holder plain[2] = {{const_cast<char*>("p0"), 10}, {const_cast<char*>("p1"), 11}};
    Holder* target = nullptr;
    xar_str_alloc_or_resize(&target, 1, sizeof(Holder), 2, release_holder);
    target[0] = {ct_strdup("old"), 1};
    // The old structure's offspring is released; each new one is its own copy.
    ASSERT_EQ(array_to_xar_str_copy(plain, &target, 2, sizeof(Holder), 2, release_holder, copy_holder),
              target);
    ASSERT_EQ(xar_count(&target), 2);
    EXPECT_STREQ(target[1].name, "p1");
    EXPECT_NE(target[1].name, plain[1].name);
    EXPECT_EQ(target[1].value, 11);

    struct Bad {
        const void* plain;
        void* target;
        int32_t n;
        int32_t size;
        int32_t growth;
    };
    Holder* other = nullptr;
    const Bad bad[] = {
        {plain, nullptr, 2, sizeof(Holder), 2},
        {target, &target, 2, sizeof(Holder), 2},
        {plain, &other, -1, sizeof(Holder), 2},
        {nullptr, &other, 1, sizeof(Holder), 2},
        {plain, &other, 2, 0, 2},
        {plain, &other, 2, sizeof(Holder), -1},
    };
    for (const Bad& c : bad)
        EXPECT_EQ(
            array_to_xar_str_copy(c.plain, c.target, c.n, c.size, c.growth, release_holder, copy_holder),
            nullptr);
    EXPECT_EQ(array_to_xar_str_copy(nullptr, &other, 0, sizeof(Holder), 2, release_holder, copy_holder),
              nullptr);
    EXPECT_EQ(other, nullptr);

    Holder* copied = nullptr;
    xar_copy_with(&target, sizeof(Holder), 4, &copied, copy_holder);
    ASSERT_EQ(xar_count(&copied), 2);
    EXPECT_STREQ(copied[0].name, "p0");
    EXPECT_NE(copied[0].name, target[0].name);
    xar_str_free(&copied, release_holder);
    xar_str_free(&target, release_holder);
}

TEST(ScratchArena, OneArenaForTheProcess) {
    btk_arena* arena = scratch_arena_create();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(scratch_arena_create(), arena);
    char* text = static_cast<char*>(arena_getmem(arena, 40000)); // beyond one chunk
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[39999], 0);
    arena_reset(arena);
}

// The array check answers 0 for a sound array: such an array is printed, not refused.
TEST(StringArrays, PrintingSkipsNullsAndRefusesABadArray) {
    char** a = strings({"one", "two", "three"});
    freemem_and_clear(&a[1]);
    testing::internal::CaptureStdout();
    str_xar_print(a);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0::one\n2::three\n");
    char16_t** w = nullptr;
    wstr_xar_from_mbs_array(a, &w);
    testing::internal::CaptureStdout();
    wstr_xar_print(w, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0::one\n2::three\n");
    // No array at all fails the array check as well.
    testing::internal::CaptureStdout();
    str_xar_print(nullptr);
    wstr_xar_print(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad xarray.\n\nBad xarray.\n\n");
    wstr_xar_free(&w);
    str_xar_free(&a);
}

TEST(ScratchArena, AllocatesResetsAndIsMadeAfreshAfterItsEnd) {
    char* first = static_cast<char*>(scratch_arena_alloc(16));
    ASSERT_NE(first, nullptr);
    std::strcpy(first, "scratch");
    EXPECT_EQ(scratch_arena_alloc(0), nullptr);
    // After the reset the arena hands out its memory from the start again.
    EXPECT_EQ(scratch_arena_alloc(16), first);
    EXPECT_EQ(scratch_arena_alloc(-1), nullptr);

    scratch_arena_destroy();
    scratch_arena_destroy(); // once destroyed, nothing is left to destroy
    btk_arena* after = scratch_arena_create();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(scratch_arena_alloc(8), nullptr);

    // A forgotten arena is not the one the next use gets; it is still the caller's to destroy.
    scratch_arena_forget();
    btk_arena* fresh = scratch_arena_create();
    EXPECT_NE(fresh, after);
    arena_destroy(after);
}

int g_released = 0;
void count_release(void*) {
    ++g_released;
}
void* make_block(int) {
    return getmem(4);
}

TEST(OwningPointerArrays, ResizeReleasesTheCutAndKeptElementsAndCreatesNewOnes) {
    void** a = nullptr;
    g_released = 0;
    xar_ptr_alloc_or_resize(&a, 3, 2, make_block, count_release);
    ASSERT_EQ(xar_count(&a), 3);
    EXPECT_NE(a[2], nullptr);
    EXPECT_EQ(g_released, 0);
    xar_ptr_alloc_or_resize(&a, 1, 2, make_block, count_release);
    EXPECT_EQ(xar_count(&a), 1);
    EXPECT_EQ(g_released, 3); // two cut, one kept
    void** deep = ptr_xar_deep_copy(a, 4);
    EXPECT_NE(deep[0], a[0]);
    xar_ptr_free(&deep, nullptr);
    xar_ptr_free(&a, count_release);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(g_released, 4);
}

int g_taken = 0;
void* tag_copy(const void* element) {
    return ct_strdup(static_cast<const char*>(element));
}
void free_string(void* element) {
    ++g_taken;
    freemem(element);
}
void take_string(void** element) {
    free_string(*element);
    *element = nullptr;
}
void* string_of_number(void* value) {
    return str_dup_format("#%d", static_cast<int>(reinterpret_cast<intptr_t>(value)));
}

TEST(OwningPointerArrays, ListsRangesAndConversions) {
    void** inner = reinterpret_cast<void**>(strings({"a", "b"}));
    void** second = reinterpret_cast<void**>(strings({"c"}));
    void*** list = static_cast<void***>(xar_alloc(0, sizeof(void*), 1));
    xar_append(&list, 1, &inner);
    xar_append(&list, 1, &second);
    void*** copy = ptr_xar_list_copy(list, tag_copy);
    ASSERT_EQ(xar_count(&copy), 2);
    EXPECT_EQ(texts(reinterpret_cast<char**>(copy[0])), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(copy[0][0], list[0][0]);
    g_taken = 0;
    ptr_xar_list_free_with(&list, free_string);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(g_taken, 3);

    void** flat = copy[0];
    void* const numbers[] = {reinterpret_cast<void*>(7), reinterpret_cast<void*>(8)};
    void* first = ptr_xar_append_converted(&flat, 2, numbers, string_of_number);
    EXPECT_STREQ(static_cast<char*>(first), "#7");
    EXPECT_EQ(texts(reinterpret_cast<char**>(flat)), (std::vector<std::string>{"a", "b", "#7", "#8"}));
    g_taken = 0;
    ptr_xar_remove_with(&flat, 1, 2, take_string);
    EXPECT_EQ(g_taken, 2);
    EXPECT_EQ(texts(reinterpret_cast<char**>(flat)), (std::vector<std::string>{"a", "#8"}));
    fatal_error_crash_set(0);
    fatal_error_log_set(0, nullptr);
    ptr_xar_remove_with(&flat, 1, 2, take_string); // past the end: refused
    EXPECT_EQ(xar_count(&flat), 2);
    copy[0] = flat;
    ptr_xar_list_free_with(&copy, free_string);

    const int32_t plain[] = {4, 5, 6};
    int32_t* made = nullptr;
    EXPECT_EQ(xar_from_array(plain, 3, sizeof(int32_t), 2, &made), made);
    EXPECT_EQ(contents(made), (std::vector<int32_t>{4, 5, 6}));
    xar_free(&made);
}

// The allocator-freeing forms and the array-to-array conversion.
TEST(OwningPointerArrays, AllocatorFormsAndArrayConversion) {
    void** flat = reinterpret_cast<void**>(strings({"a", "b", "c"}));
    ptr_xar_remove_free(&flat, 0, 2);
    EXPECT_EQ(texts(reinterpret_cast<char**>(flat)), (std::vector<std::string>{"c"}));
    void** source = nullptr;
    void* const numbers[] = {reinterpret_cast<void*>(1), reinterpret_cast<void*>(2)};
    ptr_xar_append_converted(&source, 2, numbers, [](void* v) { return v; });
    EXPECT_EQ(ptr_xar_append_converted_array(&flat, source, string_of_number), 2);
    EXPECT_EQ(texts(reinterpret_cast<char**>(flat)), (std::vector<std::string>{"c", "#1", "#2"}));
    EXPECT_EQ(ptr_xar_append_converted_array(&flat, nullptr, string_of_number), 0);
    xar_free(&source);
    void*** list = static_cast<void***>(xar_alloc(0, sizeof(void*), 1));
    xar_append(&list, 1, &flat);
    ptr_xar_list_free(&list);
    EXPECT_EQ(list, nullptr);
}

// Arrays as lines of a stream, in a folder of the test's own.
TEST(StringArrayLines, WriteAndReadBack) {
    namespace fs = std::filesystem;
    const fs::path file = fs::current_path() / "string_array_lines.txt";
    char** lines = strings({"first", "", "third line"});
    str_xar_insert(&lines, 1, nullptr);
    PF_File* out = nullptr;
    ASSERT_EQ(pfu_fopen(file.c_str(), 6, PFU_TEXT, 512, &out), 1);
    EXPECT_EQ(str_xar_write_lines(out, lines), 1);
    char16_t** wide = nullptr;
    wstr_xar_add(&wide, u"wide \u00e9", 1);
    EXPECT_EQ(wstr_xar_write_lines(out, wide), 1);
    pfu_fputs(out, "no newline");
    pfu_fclose(&out);
    std::stringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    EXPECT_EQ(bytes.str().substr(0, 18), "first\n\nthird line\n");

    PF_File* in = nullptr;
    ASSERT_EQ(pfu_fopen(file.c_str(), 1, PFU_TEXT, 512, &in), 1);
    char** back = str_xar_read_lines(in);
    pfu_fclose(&in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(texts(back),
              (std::vector<std::string>{"first", "", "third line", "wide \xc3\xa9", "no newline"}));
    ASSERT_EQ(pfu_fopen(file.c_str(), 1, PFU_TEXT, 512, &in), 1);
    char16_t** wide_back = wstr_xar_read_lines(in);
    pfu_fclose(&in);
    ASSERT_NE(wide_back, nullptr);
    ASSERT_EQ(xar_count(&wide_back), 4); // the last line without newline is dropped
    EXPECT_EQ(ct_wcscmp(wide_back[3], u"wide \u00e9"), 0);

    std::ofstream(file) << std::string(10001, 'x') << "\n";
    ASSERT_EQ(pfu_fopen(file.c_str(), 1, PFU_TEXT, 512, &in), 1);
    EXPECT_EQ(str_xar_read_lines(in), nullptr);
    pfu_fclose(&in);
    str_xar_free(&lines);
    str_xar_free(&back);
    wstr_xar_free(&wide);
    wstr_xar_free(&wide_back);
    fs::remove(file);
}

} // namespace
