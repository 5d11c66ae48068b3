// The data-definition helpers: element addresses by index or by indexes and
// dimensions, array lengths and dimensions, array storage, defaults and the
// freeing of a replaced structure's string copies.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_dd.h"
#include "modelfile/tests/dd_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

struct Frame {
    int32_t grid[2][3];
    int32_t count;
    double* values;
    uint8_t small_count;
    int8_t signed_count;
    char label[8];
    char16_t* title;
    int32_t* weight;
    char names[2][4];
};

constexpr uint32_t kAllocated = 0x40; // an allocated array kind

const ugc_dd_entry kFrame[] = {
    dd::dimensioned(dd::field("grid", dd::kFixedArray | UGC_DD_INT, 4, offsetof(Frame, grid), 2, "5"), 3),
    dd::field("count", UGC_DD_INT, 4, offsetof(Frame, count), 0, "3"),
    [] {
        ugc_dd_entry e = dd::field("values", kAllocated | UGC_DD_DOUBLE, 8, offsetof(Frame, values), 0, "NULL");
        e.length_field = "count";
        return e;
    }(),
    dd::field("small_count", UGC_DD_UCHAR, 1, offsetof(Frame, small_count)),
    dd::field("signed_count", UGC_DD_CHAR, 1, offsetof(Frame, signed_count)),
    dd::field("label", UGC_DD_STRING, 1, offsetof(Frame, label), 8, "NULL"),
    dd::field("title", UGC_DD_WSTRING | UGC_DD_POINTER, 2, offsetof(Frame, title), 0, "NULL"),
    dd::field("weight", UGC_DD_INT | UGC_DD_POINTER, 4, offsetof(Frame, weight), 0, "12"),
    dd::dimensioned(dd::field("names", dd::kFixedArray | UGC_DD_STRING, 1, offsetof(Frame, names), 4, "NULL"), 2),
};
constexpr int32_t kFrameCount = int32_t(sizeof kFrame / sizeof kFrame[0]);

TEST(DdHelpers, ElementAddressesByIndexAndByIndexes) {
    Frame frame{};
    const ugc_dd_entry& grid = kFrame[0];
    EXPECT_EQ(ugc_dd_element_address(nullptr, &grid, &frame, -1, nullptr, nullptr, 0), &frame.grid);
    EXPECT_EQ(ugc_dd_element_address(nullptr, &grid, &frame, 4, nullptr, nullptr, 0), &frame.grid[1][1]);
    const int32_t dims[2] = {2, 3};
    const int32_t at[2] = {1, 2};
    EXPECT_EQ(ugc_dd_element_address(nullptr, &grid, &frame, 0, dims, at, 2), &frame.grid[1][2]) << "row by row";
    // An allocated array's elements lie in its storage; without storage there is no element.
    const ugc_dd_entry& values = kFrame[2];
    EXPECT_EQ(ugc_dd_element_address(nullptr, &values, &frame, 1, nullptr, nullptr, 0), nullptr);
    double storage[3] = {};
    frame.values = storage;
    EXPECT_EQ(ugc_dd_element_address(nullptr, &values, &frame, 2, nullptr, nullptr, 0), &storage[2]);
    EXPECT_EQ(ugc_dd_element_address(nullptr, &values, &frame, -1, nullptr, nullptr, 0), &frame.values)
        << "-1 is the field itself";
}

TEST(DdHelpers, LengthsAndDimensions) {
    Frame frame{};
    frame.count = 7;
    int32_t dims[4];
    EXPECT_EQ(ugc_get_effective_length(&kFrame[0], kFrame, kFrameCount, &frame, nullptr, dims), 6);
    EXPECT_EQ(dims[0], 2);
    EXPECT_EQ(dims[1], 3);
    EXPECT_EQ(dims[2], 0);
    EXPECT_EQ(ugc_get_effective_length(&kFrame[2], kFrame, kFrameCount, &frame, nullptr, dims), 7)
        << "a variable array's length comes from its length field";
    EXPECT_EQ(dims[0], 7);
    EXPECT_EQ(dims[1], 0);
    EXPECT_EQ(ugc_get_effective_length(&kFrame[1], kFrame, kFrameCount, &frame, nullptr, dims), -1) << "no array";

    // A length field of type 7 holding 200 is 200; of type 4 the same byte is -56.
    struct Case {
        const char* length_field;
        int32_t length;
    };
    frame.small_count = 200;
    frame.signed_count = int8_t(-56);
    for (const Case c : {Case{"small_count", 200}, Case{"signed_count", -56}}) {
        ugc_dd_entry array = kFrame[2];
        array.length_field = c.length_field;
        EXPECT_EQ(ugc_get_virtual_length(&array, kFrame, kFrameCount, &frame, nullptr), c.length) << c.length_field;
    }
}

TEST(DdHelpers, ArrayStorageByKind) {
    Frame frame{};
    EXPECT_EQ(ugc_dd_alloc_array(nullptr, &kFrame[2], -1, &frame), nullptr);
    EXPECT_EQ(frame.values, nullptr) << "a negative count stores none";
    auto* block = static_cast<double*>(ugc_dd_alloc_array(nullptr, &kFrame[2], 5, &frame));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(frame.values, block);
    EXPECT_GE(getmem_size(block), int32_t(5 * sizeof(double)));
    freemem(block);

    // Kind 0x10 makes a growable array of the count, growing by the declared length.
    struct Holder {
        int32_t* items;
    } holder{};
    ugc_dd_entry growable = dd::field("items", 0x10 | UGC_DD_INT, 4, offsetof(Holder, items), 6);
    ASSERT_NE(ugc_dd_alloc_array(nullptr, &growable, 3, &holder), nullptr);
    int32_t element = 0;
    int32_t growth = 0;
    int32_t count = 0;
    int32_t most = 0;
    xar_params(&holder.items, &element, &growth, &count, &most);
    EXPECT_EQ(element, 4);
    EXPECT_EQ(growth, 6);
    EXPECT_EQ(count, 3);
    xar_free(&holder.items);
}

TEST(DdHelpers, DefaultsFillFieldsAndTellAPointerThatGotAValue) {
    Frame frame;
    std::memset(&frame, 0x5A, sizeof frame);
    int32_t pointer_set = 0;
    ugc_dd_set_defaults(nullptr, kFrame, kFrameCount, &frame, &pointer_set);
    for (const auto& row : frame.grid) {
        for (const int32_t v : row) {
            EXPECT_EQ(v, 5);
        }
    }
    EXPECT_EQ(frame.count, 3);
    EXPECT_EQ(frame.label[0], '\0');
    EXPECT_EQ(frame.title, nullptr);
    EXPECT_EQ(std::memcmp(frame.names, "\0\0\0\0\0\0\0\0", 8), 0) << "every unit of the array's strings";
    ASSERT_NE(frame.weight, nullptr) << "the pointer receives its default";
    EXPECT_EQ(*frame.weight, 12);
    EXPECT_EQ(pointer_set, 1);
    freemem(frame.weight);

    // A global field is filled at its own address.
    static int32_t limit = 0;
    const ugc_dd_entry globals[] = {[] {
        ugc_dd_entry e = dd::global("limit", UGC_DD_INT | UGC_DD_GLOBAL, 4, &limit);
        e.default_text = "40";
        return e;
    }()};
    pointer_set = 0;
    ugc_dd_set_defaults(nullptr, globals, 1, &frame, &pointer_set);
    EXPECT_EQ(limit, 40);
    EXPECT_EQ(pointer_set, 0);
}

TEST(DdHelpers, AReplacedStructureFreesOnlyTheCopiesItDoesNotShare) {
    auto* shared = static_cast<char16_t*>(getmem(8));
    auto* own = static_cast<char16_t*>(getmem(8));
    auto* old_structure = static_cast<Frame*>(getmem(sizeof(Frame)));
    Frame replacement{};
    old_structure->title = shared;
    replacement.title = shared;
    ugc_dd_free_replaced(nullptr, kFrame, kFrameCount, &replacement, old_structure);
    EXPECT_EQ(getmem_size(shared), 8) << "still held by the new structure";
    old_structure = static_cast<Frame*>(getmem(sizeof(Frame)));
    old_structure->title = own;
    ugc_dd_free_replaced(nullptr, kFrame, kFrameCount, &replacement, old_structure);
    freemem(shared);
}

} // namespace
