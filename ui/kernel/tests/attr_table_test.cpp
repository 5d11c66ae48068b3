// The kernel attribute table: value types, names and the lookups of the id space.
#include "ui/kernel/tests/kernel_fixture.h"

#include <map>
#include <set>
#include <vector>

namespace {

using kernel_test::KernelTest;

using AttributeTable = KernelTest;

// Checks that the lookups for kind, data type and name agree with one another and with the table
// in the store. The walk goes from an id to its name and back and counts the kinds; later tests
// probe known ids, ids without an attribute and names registered on a class. A kind is one of the
// DB_ constants, and the data type is what db_type_kind makes of it. The last test swaps the
// stored table under the lookups.
TEST_F(AttributeTable, EveryListedIdHasANameAndEachTypeItsShare) {
    // Row counts per value type as the attribute list declares them: 601 rows over 14 types.
    const std::map<int, int> expected = {
        {DB_Int32, 96},    {DB_Float, 7},      {DB_Ascii, 75},      {DB_Wchar, 15},      {DB_Void, 27},
        {DB_IntArray, 27}, {DB_FloatArray, 1}, {DB_AsciiArray, 30}, {DB_WcharArray, 12}, {DB_VoidArray, 8},
        {DB_Int1, 153},    {DB_Int8, 71},      {DB_Int16, 74},      {DB_Int1Array, 5}};
    std::map<int, int> counted;
    std::set<std::string> names;
    for (int id = 1; id <= UI_ATTR_MAX; ++id) {
        // These ranges hold 576 and 25 ids, together the 601 rows that the expected counts add up
        // to.
        const bool listed = id <= 576 || (id >= 776 && id <= 800);
        if (!listed) {
            continue;
        }
        int kind = -1;
        ASSERT_EQ(_ui_krn_attr_kind(id, &kind), 0) << id;
        int type = 0;
        ASSERT_EQ(_ui_krn_attr_data_type(id, &type), 0) << id;
        EXPECT_EQ(type, db_type_kind(kind)) << id;
        const char* name = _ui_krn_attr_name(DB_NULL_HANDLE, id);
        ASSERT_NE(name, nullptr) << id;
        EXPECT_NE(*name, 0) << id;
        // Names must be unique, or the lookup by name on the next line could not lead back to both
        // ids.
        EXPECT_TRUE(names.insert(name).second) << "two ids named " << name;
        EXPECT_EQ(_ui_krn_attr_by_name(name), id) << name;
        ++counted[kind];
    }
    EXPECT_EQ(counted, expected);
}

TEST_F(AttributeTable, KnownIdsKeepTheirNamesAndTypes) {
    struct Case {
        int id;
        const char* name;
        int type;
    };
    // In these rows an array's type is its element type plus 0x100: Label is 4 and Labels 0x104,
    // Double is 2 and Doubles 0x102.
    const Case cases[] = {
        {1, "Bitmap", 3},
        {2, "Label", 4},
        {50, "3State", 6},
        {68, "Labels", 0x104},
        {252, "Double", 2},
        {463, "Doubles", 0x102},
        {551, "_ClassId", 7},
        {576, "MouseInput", 6},
        {776, "_ActionList", 0x105},
        {789, "_X", 8},
        {800, "_TimerTrailList", 0x105},
        {243, "GroupStates", 0x106},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(_ui_krn_attr_name(DB_NULL_HANDLE, c.id), c.name) << c.id;
        int type = 0;
        EXPECT_EQ(_ui_krn_attr_data_type(c.id, &type), 0);
        EXPECT_EQ(type, c.type) << c.id;
    }
}

TEST_F(AttributeTable, IdsWithoutAttributeAnswerAsTheirRangeSays) {
    struct Case {
        int id;
        // Kept apart from type_result because id 0 splits them: the kind lookup fails with -1
        // while the type lookup returns 0.
        int kind_result;
        int type_result;
        int type;
        // True when the name lookup gives a string, which is empty in these rows, and false when
        // it gives null.
        bool named;
    };
    const Case cases[] = {
        {0, -1, 0, 0, false},     // no attribute, but a type lookup of 0 succeeds
        {-1, -1, -1, 0, false},   // negative ids fail
        {577, 0, 0, 0, false},    // unassigned
        {599, 0, 0, 0, false},    // the end mark
        {600, 0, 0, 6, true},     // class-specific Int1 block, empty name
        {632, 0, 0, 2, true},     // Float block
        {775, 0, 0, 0x105, true}, // last VoidArray id
        {801, 0, 0, 1, true},     // Int32 block above the kernel ids
        {809, -1, -1, 0, false},  // beyond the store's value names
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_krn_attr_kind(c.id, nullptr), c.kind_result) << c.id;
        int type = 0;
        EXPECT_EQ(_ui_krn_attr_data_type(c.id, &type), c.type_result) << c.id;
        if (c.type_result == 0) {
            EXPECT_EQ(type, c.type) << c.id;
        }
        const char* name = _ui_krn_attr_name(DB_NULL_HANDLE, c.id);
        if (c.named) {
            EXPECT_STREQ(name, "") << c.id;
        } else {
            EXPECT_EQ(name, nullptr) << c.id;
        }
    }
}

TEST_F(AttributeTable, ClassSpecificNamesComeFromTheComponentsClass) {
    const DBHandle plain = _ui_krn_get_class_by_id(UI_CLASS_PUSH_BUTTON);
    const DBHandle named = _ui_krn_get_class_by_id(UI_CLASS_TREE);
    // 601 is registered twice, and the later name must win. Once the class has a name of its own,
    // the unregistered 600 answers null, whereas the button class, with none registered here,
    // still answers an empty string.
    ASSERT_EQ(_ui_krn_register_component_attr(named, 601, "TreeFirst"), 0);
    ASSERT_EQ(_ui_krn_register_component_attr(named, 601, "TreeLater"), 0);
    EXPECT_STREQ(_ui_krn_attr_name(plain, 600), "");
    EXPECT_EQ(_ui_krn_attr_name(named, 600), nullptr);
    EXPECT_STREQ(_ui_krn_attr_name(named, 601), "TreeLater");
    EXPECT_STREQ(_ui_krn_attr_name(named, 2), "Label");
}

// Without the table the lookups must answer -1 or null, even for id 2, which is Label once the
// kernel runs.
TEST(AttributeTableWithoutKernel, LookupsFailWhenTheTableIsNotBuilt) {
    int type = 0;
    EXPECT_EQ(_ui_krn_attr_data_type(2, &type), -1);
    EXPECT_EQ(_ui_krn_attr_kind(2, nullptr), -1);
    EXPECT_EQ(_ui_krn_attr_name(DB_NULL_HANDLE, 2), nullptr);
}

// The lookups answer from whatever table the store holds, also right after the table was read: a
// table put in its place, and then the first one again, are seen at once.
TEST_F(AttributeTable, LookupsFollowTheTableTheStoreHolds) {
    const DBHandle key = db_key_by_name("/UI/UI_KERNEL/UI_KRN_ATTR_DB");
    ASSERT_NE(key, DB_NULL_HANDLE);
    void* address = nullptr;
    ASSERT_NE(db_retrieve_value_and_info(key, 0, &address, nullptr, nullptr, nullptr), DB_NULL_HANDLE);
    const auto* first = static_cast<const ui_krn_attr_entry*>(address);
    // The id is the index into the table, so slot 0 counts as well and the copy takes UI_ATTR_MAX
    // + 1 entries.
    std::vector<ui_krn_attr_entry> other(first, first + UI_ATTR_MAX + 1);
    other[2].kind = DB_Int32;
    other[2].data_type = db_type_kind(DB_Int32);
    int kind = -1, type = -1;
    // Asking before the swap gives the lookups a chance to remember the first table; an answer
    // kept from here would show up as a wrong kind below.
    ASSERT_EQ(_ui_krn_attr_kind(2, &kind), 0);
    ASSERT_EQ(_ui_krn_attr_data_type(2, &type), 0);
    // If entry 2 already had this kind, the swap could not be seen.
    ASSERT_NE(kind, DB_Int32);
    const int first_kind = kind, first_type = type;
    const ui_krn_attr_entry* replacement = other.data();
    // The value is a pointer to the rows, so the address of that pointer is passed. The vector
    // lives until the end of the test, and the first table is back in place by then.
    ASSERT_EQ(db_modify_value_by_name(key, 0, &replacement, 0), 1);
    ASSERT_EQ(_ui_krn_attr_kind(2, &kind), 0);
    ASSERT_EQ(_ui_krn_attr_data_type(2, &type), 0);
    EXPECT_EQ(kind, DB_Int32);
    EXPECT_EQ(type, db_type_kind(DB_Int32));
    ASSERT_EQ(db_modify_value_by_name(key, 0, &first, 0), 1);
    ASSERT_EQ(_ui_krn_attr_kind(2, &kind), 0);
    ASSERT_EQ(_ui_krn_attr_data_type(2, &type), 0);
    EXPECT_EQ(kind, first_kind);
    EXPECT_EQ(type, first_type);
}

} // namespace
