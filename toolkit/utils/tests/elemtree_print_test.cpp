// Element-tree printing: the element-name table and the tree drawing of a fixture feature tree,
// compared with a drawing written by hand from the prefix rules.
#include "toolkit/utils/testlib/elemtree_print.h"

#include "toolkit/utils/tests/test_log_support.h"
#include "toolkit/utils/tests/testlib_fake_elements.h"

#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The same tree kept by the host and drawn through its element visit: "elemtree.inf" is the fixture
// behind the file opener's UTF-8 mark, and the information window shows it.
TEST(ElemtreePrint, HostTreeDrawnIntoTheFile) {
    fake_elements() = FakeElements{};
    OzmElement tree = nullptr;
    auto add = [](OzmElement parent, int id) {
        OzmElement element = nullptr;
        OzmElementAlloc(id, &element);
        OzmElemtreeElementAdd(parent, nullptr, element);
        return element;
    };
    OzmElementAlloc(386, &tree);
    fake_element(tree)->compound = true;
    OzmElementIntegerSet(add(tree, 387), 917);
    OzmElement section = add(tree, 447);
    fake_element(section)->compound = true;
    OzmElementWstringSet(add(section, 458), u"S2D0001");
    FakeElement* multi = fake_element(add(tree, 999));
    multi->multivalued = true;
    multi->values = {integer(1), integer(2), integer(3)};
    OzmElement attributes = add(tree, 7);
    fake_element(attributes)->compound = true;
    OzmElementDoubleSet(add(attributes, 514), 2.5);

    std::remove("elemtree.inf");
    EXPECT_EQ(OzmUtilElemtreeFilePrint(tree), 0);
    EXPECT_EQ(file_bytes("elemtree.inf"), "\xEF\xBB\xBF" + file_bytes(TESTLIB_FIXTURES "/elemtree.inf"));
    EXPECT_EQ(fake_elements().shown_files, std::vector<std::u16string>{u"elemtree.inf"});
    std::remove("elemtree.inf");

    // Without GRAPH_WINDOW no window is opened and nothing is drawn.
    int window = 0;
    unsetenv("GRAPH_WINDOW");
    EXPECT_EQ(OzmUtilElementtreePrint(tree, 1, &window), 0);
    EXPECT_EQ(window, -1);
    EXPECT_TRUE(fake_elements().drawn.empty());

    // Asked for, the tree is drawn line by line into a new window, from (0, 800) down by 35 a line,
    // each piece of a line 22.5 a character right of the last; the first window is current again.
    setenv("GRAPH_WINDOW", "Yes", 1);
    EXPECT_EQ(OzmUtilElementtreePrint(tree, 1, &window), 0);
    unsetenv("GRAPH_WINDOW");
    EXPECT_EQ(window, 2);
    EXPECT_EQ(fake_elements().current_window, 1);
    const std::vector<std::string> drawn = fake_elements().drawn;
    ASSERT_GE(drawn.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + 8),
              (std::vector<std::string>{"0,800 Element tree", "0,765 ============", "0,695 FEATURE_TREE  ",
                                        "315,695  (COMPOUND) ", "0,660  |---FEATURE_TYPE  ",
                                        "427.5,660 VALUE (INT)       = 917", "0,625  |---STD_SECTION  ",
                                        "405,625  (COMPOUND) "}));
    EXPECT_EQ(file_bytes("elemtree.inf"), "\xEF\xBB\xBF" + file_bytes(TESTLIB_FIXTURES "/elemtree.inf"));
    std::remove("elemtree.inf");
    OzmElementFree(&tree);
}

} // namespace
