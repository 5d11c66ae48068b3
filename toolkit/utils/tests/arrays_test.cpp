/*
 * Pins down the status codes, contents and cleared variables of the array and memory calls,
 * largely through tables of inputs with the expected status and what is left behind. The array
 * calls that change or free an array take the address of the caller's variable, so a successful
 * free can set that variable to null. The tables build a fresh array for each row, so no row
 * depends on the one before. String arrays and nested records have tests of their own, because
 * there the array also owns what its elements point to.
 */
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/arrays/arrays.h"
#include "toolkit/utils/arrays/memory_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Limit on count times element size, as the allocation table shows: of 24-byte elements 85332 fit
// (2047968 bytes), while 85333 would need 2047992.
constexpr int kByteLimit = 2047984;

std::vector<int> contents(OzmArray array) {
    int size = 0;
    OzmArraySizeGet(array, &size);
    const int* values = static_cast<const int*>(array);
    // A block that is no array reports size -1; the guard turns that into an empty vector instead
    // of a range that runs backwards.
    return std::vector<int>(values, values + (size > 0 ? size : 0));
}

// An int array holding 0, 1, ..., count - 1.
OzmArray counting(int count) {
    OzmArray array = nullptr;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(OzmArrayAlloc(count, sizeof(int), 1, &array), 0);
    for (int i = 0; i < count; ++i) {
        static_cast<int*>(array)[i] = i;
    }
    return array;
}

TEST(ToolkitArrays, AllocationLimitsPerElementSize) {
    struct Case {
        int count;
        int element_size;
        int status;
    } cases[] = {
        {0, 4, 0},
        {kByteLimit / 4, 4, 0},
        {kByteLimit / 4 + 1, 4, -10},
        {kByteLimit / 24, 24, 0},
        {kByteLimit / 24 + 1, 24, -10},
        {kByteLimit, 1, 0},
        {kByteLimit + 1, 1, -10},
        {1, 0, -2},
    };
    for (const Case& c : cases) {
        OzmArray array = nullptr;
        EXPECT_EQ(OzmArrayAlloc(c.count, c.element_size, 1, &array), c.status)
            << c.count << " x " << c.element_size;
        if (c.status == 0) {
            // A size that no row expects, so the comparison below proves that the call wrote it.
            int size = -5;
            EXPECT_EQ(OzmArraySizeGet(array, &size), 0);
            EXPECT_EQ(size, c.count);
            const auto* bytes = static_cast<const unsigned char*>(array);
            // The first and last byte stand for the zero fill. Count 0 is let through first, as
            // index -1 would lie outside the array.
            EXPECT_TRUE(c.count == 0 || (bytes[0] == 0 && bytes[c.count * c.element_size - 1] == 0));
            EXPECT_EQ(OzmArrayFree(&array), 0);
            EXPECT_EQ(array, nullptr);
        } else {
            EXPECT_EQ(array, nullptr);
        }
    }
    EXPECT_EQ(OzmArrayAlloc(1, 4, 1, nullptr), -2);
}

TEST(ToolkitArrays, AddAtEveryIndex) {
    struct Case {
        int index;
        int status;
        std::vector<int> after;
    } cases[] = {
        {-1, 0, {0, 1, 2, 7, 8}}, {0, 0, {7, 8, 0, 1, 2}},
        {1, 0, {0, 7, 8, 1, 2}},  {3, 0, {0, 1, 2, 7, 8}}, // index equal to the size appends
        {4, -2, {0, 1, 2}},                                // size + 1
        {100, -2, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        OzmArray array = counting(3);
        int objects[] = {7, 8};
        EXPECT_EQ(OzmArrayObjectAdd(&array, c.index, 2, objects), c.status) << c.index;
        // Compared after refused adds too: a refusal must leave 0, 1, 2 in place.
        EXPECT_EQ(contents(array), c.after) << c.index;
        OzmArrayFree(&array);
    }
    OzmArray array = nullptr;
    int one = 1;
    EXPECT_EQ(OzmArrayObjectAdd(&array, 0, 1, &one), -2) << "null array";
    array = counting(1);
    EXPECT_EQ(OzmArrayObjectAdd(&array, 0, 1, nullptr), -2);
    EXPECT_EQ(OzmArrayObjectAdd(nullptr, 0, 1, &one), -2);
    OzmArrayFree(&array);

    // Growth up to the limit of the element size and not one further.
    OzmArray wide = nullptr;
    // One short of the limit, 255997 elements of 8 bytes. The first add reaches 255998 and fills
    // the limit exactly; the second is refused with -10 and must leave size and last value as they
    // were.
    ASSERT_EQ(OzmArrayAlloc(kByteLimit / 8 - 1, 8, 1, &wide), 0);
    double value = 2.5;
    EXPECT_EQ(OzmArrayObjectAdd(&wide, -1, 1, &value), 0);
    EXPECT_EQ(OzmArrayObjectAdd(&wide, -1, 1, &value), -10);
    int size = 0;
    EXPECT_EQ(OzmArraySizeGet(wide, &size), 0);
    EXPECT_EQ(size, kByteLimit / 8);
    EXPECT_EQ(static_cast<double*>(wide)[size - 1], 2.5);
    OzmArrayFree(&wide);
}

TEST(ToolkitArrays, RemoveRanges) {
    struct Case {
        int index;
        int count;
        int status;
        std::vector<int> after;
    } cases[] = {
        {-1, 2, 0, {0, 1}},
        {-1, 4, -2, {0, 1, 2, 3}}, // from the end, the count must stay below the size
        {0, 4, 0, {}},             // the whole array from index 0
        {1, 2, 0, {0, 3}},
        {3, 1, 0, {0, 1, 2}},
        {4, 0, -2, {0, 1, 2, 3}}, // index at the size
        {2, 3, -2, {0, 1, 2, 3}}, // past the end
        {-2, 1, -2, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Index -1 counts the range from the end, so {-1, 2} drops 2 and 3 from 0, 1, 2, 3.
        OzmArray array = counting(4);
        EXPECT_EQ(OzmArrayObjectRemove(&array, c.index, c.count), c.status) << c.index << "," << c.count;
        EXPECT_EQ(contents(array), c.after) << c.index << "," << c.count;
        OzmArrayFree(&array);
    }
}

TEST(ToolkitArrays, SizeAndFreeOfNullAndDamagedArrays) {
    int size = 7;
    // The size is written on failure as well: 0 for a null array, and -1 further down for a block
    // that is no array.
    EXPECT_EQ(OzmArraySizeGet(nullptr, &size), -2);
    EXPECT_EQ(size, 0);
    OzmArray array = nullptr;
    EXPECT_EQ(OzmArrayFree(&array), 0);
    EXPECT_EQ(OzmArrayFree(nullptr), -2);
    array = counting(2);
    EXPECT_EQ(OzmArrayFree(&array), 0);
    EXPECT_EQ(OzmArrayFree(&array), 0) << "a second free through the same variable";

    // A block that is no array is neither measured nor freed.
    auto* block = static_cast<char*>(getmem(64));
    // Sixteen bytes into the block, so that memory just in front of the pointer still belongs to
    // the test.
    OzmArray fake = block + 16;
    EXPECT_EQ(OzmArraySizeGet(fake, &size), -2);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(OzmArrayFree(&fake), -2);
    EXPECT_EQ(fake, block + 16);
    // The refused free left the block with the test, and it has to go back through its start
    // address, not through fake.
    freemem(block);
}

// A null entry becomes a marker text, since building a string from a null pointer is undefined.
std::u16string text_at(OzmArray array, int index) {
    const char16_t* text = static_cast<char16_t**>(array)[index];
    return text != nullptr ? std::u16string(text) : u"(null)";
}

TEST(ToolkitArrays, WideStringArraysOwnTheirCopies) {
    OzmArray array = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(char16_t*), 1, &array), 0);
    char16_t first[] = u"alpha";
    char16_t second[] = u"beta";
    char16_t* strings[] = {first, second};
    ASSERT_EQ(OzmWstringArrayObjectAdd(&array, -1, 2, strings), 0);
    // Changing the source after the add tells a copied string from a stored pointer.
    first[0] = u'X';
    EXPECT_EQ(text_at(array, 0), u"alpha") << "the array holds copies";
    char16_t* middle[] = {second};
    // The array now holds alpha, beta, beta, so the growth to 5 below adds null entries at 3 and
    // 4.
    ASSERT_EQ(OzmWstringArrayObjectAdd(&array, 1, 1, middle), 0);
    EXPECT_EQ(text_at(array, 1), u"beta");
    EXPECT_EQ(OzmWstringArrayObjectAdd(&array, 9, 1, middle), -2);
    EXPECT_EQ(OzmWstringArrayObjectAdd(&array, 0, 0, middle), -2);

    ASSERT_EQ(OzmWstringArraySizeSet(&array, 5), 0);
    int size = 0;
    OzmArraySizeGet(array, &size);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(text_at(array, 4), u"(null)");
    // Shrinking keeps the leading entries, and size 0 keeps the array itself; the variable becomes
    // null with the free. A resize after that answers -19, not the -2 of a negative size.
    ASSERT_EQ(OzmWstringArraySizeSet(&array, 1), 0);
    OzmArraySizeGet(array, &size);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(text_at(array, 0), u"alpha");
    ASSERT_EQ(OzmWstringArraySizeSet(&array, 0), 0);
    EXPECT_NE(array, nullptr) << "an empty array stays allocated";
    EXPECT_EQ(OzmWstringArraySizeSet(&array, -1), -2);
    EXPECT_EQ(OzmWstringArrayFree(&array), 0);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(OzmWstringArraySizeSet(&array, 1), -19);
    EXPECT_EQ(OzmStringFree(nullptr), 0);
    EXPECT_EQ(OzmWstringFree(nullptr), 0);
}

TEST(ToolkitMemory, BlocksAreZeroAndFreedThroughTheirAddress) {
    EXPECT_EQ(OzmMemoryAllocate(0), nullptr);
    auto* block = static_cast<unsigned char*>(OzmMemoryAllocate(100));
    ASSERT_NE(block, nullptr);
    bool zero = true;
    for (int i = 0; i < 100; ++i) {
        zero = zero && block[i] == 0;
    }
    EXPECT_TRUE(zero);
    block[0] = 9;
    // The block may move, so the returned pointer replaces the old one. What was stored in the
    // first 100 bytes is kept.
    block = static_cast<unsigned char*>(OzmMemoryReallocate(block, 4000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 9);
    EXPECT_EQ(block[3999], 0) << "the grown part is zero";
    void* held = block;
    EXPECT_EQ(OzmMemoryFree(&held), 0);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(OzmMemoryFree(&held), 0);
    EXPECT_EQ(OzmMemoryFree(nullptr), 0);
    EXPECT_EQ(OzmMemoryReallocate(OzmMemoryAllocate(8), 0), nullptr);
}

TEST(ToolkitMemory, SecondFreeAnswersCommErrorForANullAddress) {
    void* held = OzmMemoryAllocate(16);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(tk_memory_free(&held), 0);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(tk_memory_free(&held), 0) << "a pointer that holds null is freed as nothing";
    // A null address is an error here, whereas OzmMemoryFree answers 0 for it.
    EXPECT_EQ(tk_memory_free(nullptr), OZM_TK_COMM_ERROR);
}

TEST(ToolkitArrays, SimplerSetAddsAndRemovesOneObject) {
    OzmArray array = nullptr;
    EXPECT_EQ(tk_array_simple_alloc(0, sizeof(int), nullptr), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_array_simple_alloc(0, sizeof(int), &array), 0);
    int size = -1;
    // An array variable holding null counts as empty with status 0, where OzmArraySizeGet answers
    // -2 for a null array.
    OzmArray none = nullptr;
    EXPECT_EQ(tk_array_simple_size(&none, &size), 0);
    EXPECT_EQ(size, 0) << "a null array variable";
    int values[3] = {1, 2, 3};
    // OzmArrayObjectAdd appends at an index equal to the size; this call refuses it, and appending
    // takes -1.
    EXPECT_EQ(tk_array_simple_add(&array, 0, &values[0]), OZM_TK_BAD_INPUTS) << "index equal to the count";
    ASSERT_EQ(tk_array_simple_add(&array, -1, &values[0]), 0);
    ASSERT_EQ(tk_array_simple_add(&array, -1, &values[2]), 0);
    // Turns 1, 3 into 1, 2, 3. The removals below drop the 3 and then the 1, which leaves 2.
    ASSERT_EQ(tk_array_simple_add(&array, 1, &values[1]), 0) << "below the count inserts";
    EXPECT_EQ(tk_array_simple_add(&array, -1, nullptr), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_array_simple_size(&array, &size), 0);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(static_cast<int*>(array)[1], 2);
    EXPECT_EQ(tk_array_simple_remove(&array, 3), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_array_simple_remove(&array, -1), 0) << "drops the last";
    ASSERT_EQ(tk_array_simple_remove(&array, 0), 0);
    ASSERT_EQ(tk_array_simple_size(&array, &size), 0);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(static_cast<int*>(array)[0], 2);
    EXPECT_EQ(tk_array_simple_release(&array), 0);
    EXPECT_EQ(array, nullptr);
}

TEST(ToolkitArrays, RecordFrees) {
    struct ThreeArrays {
        OzmArray a, b, c;
    };
    OzmArray records = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(ThreeArrays), 2, &records), 0);
    for (int i = 0; i < 2; ++i) {
        ThreeArrays record{};
        for (OzmArray* held : {&record.a, &record.b, &record.c}) {
            ASSERT_EQ(OzmArrayAlloc(4, sizeof(double), 1, held), 0);
        }
        // The add stores the record's three handles in records, so from here on the inner arrays
        // are released through records and not through the local.
        ASSERT_EQ(OzmArrayObjectAdd(&records, -1, 1, &record), 0);
    }
    EXPECT_EQ(tk_triple_array_records_free(nullptr), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_triple_array_records_free(&records), 0);
    EXPECT_EQ(records, nullptr);

    // Holds an array of separately allocated blocks and one single block. The call gets the
    // record's size along with its address.
    struct Sent {
        int number;
        OzmArray blocks;
        void* further;
    } sent{};
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(void*), 2, &sent.blocks), 0);
    for (int i = 0; i < 2; ++i) {
        void* block = getmem(16);
        ASSERT_EQ(OzmArrayObjectAdd(&sent.blocks, -1, 1, &block), 0);
    }
    sent.further = getmem(8);
    EXPECT_EQ(tk_sent_record_free(nullptr, sizeof sent), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_sent_record_free(&sent, sizeof sent), 0);
    EXPECT_EQ(sent.blocks, nullptr);
    EXPECT_EQ(sent.further, nullptr);

    void* block = getmem(4);
    EXPECT_EQ(tk_block_free(&block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(tk_block_release(nullptr), 0);
}

} // namespace
