// Element-tree printing: the element-name table and the tree drawing of a fixture feature tree,
// compared with a drawing written by hand from the prefix rules.
#include "toolkit/utils/testlib/elemtree_print.h"

#include "toolkit/utils/tests/test_log_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

OzmValueData integer(int value) {
    OzmValueData data{};
    data.type = 1;
    data.v.i = value;
    return data;
}

TEST(ElemtreePrint, NamesAndIds) {
    char name[64];
    EXPECT_EQ(OzmUtilElemIdToName(2213, name), 0);
    EXPECT_STREQ(name, "STD_SURF_COLLECTION_APPL");
    EXPECT_EQ(OzmUtilElemIdToName(5, name), -4);
    EXPECT_STREQ(name, "not exist");
    int id = 77;
    EXPECT_EQ(OzmUtilElemNameToId("SKETCHER", &id), 0);
    EXPECT_EQ(id, 458);
    id = 77;
    OzmUtilElemNameToId("sketcher", &id);
    EXPECT_EQ(id, 77) << "names match exactly";
}

TEST(ElemtreePrint, DrawsTheFixtureTree) {
    const std::string folder = fresh_log_folder("elemtree");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/elemtree.inf";
    testlib::ElemtreePrintData data;
    data.file = std::fopen(path.c_str(), "w");
    ASSERT_NE(data.file, nullptr);
    char16_t section[] = u"S2D0001";
    OzmValueData wide{};
    wide.type = 5;
    wide.v.w = section;
    OzmValueData sides{};
    sides.type = 2;
    sides.v.d = 2.5;
    // The elements in the order the host's visit hands them.
    const testlib::ElementFacts tree[] = {
        {386, true, false, 0, false, 4, {}},
        {387, false, false, 1, false, 0, {integer(917)}},
        {447, true, false, 1, false, 1, {}},
        {458, false, false, 2, false, 0, {wide}},
        {999, false, false, 1, true, 0, {integer(1), integer(2), integer(3)}},
        {7, true, false, 1, false, 1, {}},
        {514, false, false, 2, false, 0, {sides}},
    };
    testlib::elemtree_print_header(data.file);
    for (const testlib::ElementFacts& element : tree) {
        ASSERT_EQ(testlib::elemtree_element_print(element, data), 0) << element.id;
    }
    std::fclose(data.file);
    EXPECT_EQ(file_bytes(path), file_bytes(TESTLIB_FIXTURES "/elemtree.inf"));
}

TEST(ElemtreePrint, UnreadableLeafIsSkipped) {
    testlib::ElemtreePrintData data;
    data.file = std::tmpfile();
    data.counters[0] = 2;
    EXPECT_EQ(testlib::elemtree_element_print({387, false, false, -1, false, 0, {}}, data), -2);
    EXPECT_EQ(data.counters[0], 2) << "the counters are not updated for it";
    std::fclose(data.file);
}

} // namespace
