// Element-tree printing: the element-name table and the tree drawing of a fixture feature tree,
// compared with a drawing written by hand from the prefix rules.
#include "toolkit/utils/testlib/elemtree_print.h"
#include "toolkit/utils/testlib/test_log.h"

#include "toolkit/utils/tests/test_log_support.h"
#include "toolkit/utils/tests/testlib_fake_host.h"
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

// What one value line writes into the file and, besides, to standard output.
struct ValuePrinted {
    int status;
    std::string file, out;
};

template <class Print> ValuePrinted value_printed(Print print) {
    // The run mode's banner goes out once, before what is captured here.
    tk_test_run_mode();
    testlib::ElemtreePrintData data;
    data.file = std::tmpfile();
    testing::internal::CaptureStdout();
    const int status = print(data);
    std::fflush(stdout);
    ValuePrinted result{status, {}, testing::internal::GetCapturedStdout()};
    std::rewind(data.file);
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, data.file) != nullptr) {
        result.file += chunk;
    }
    std::fclose(data.file);
    return result;
}

// Each value type's line, read through the element's typed getters; a type without a line (a
// boolean) and an element without a value leave the file empty.
TEST(ElemtreeValueLines, EachTypeHasItsLine) {
    struct Case {
        const char* what;
        void (*set)(OzmElement);
        int status;
        const char* file;
        const char* out;
    };
    static char marker = 0;
    const Case cases[] = {
        {"int", [](OzmElement e) { OzmElementIntegerSet(e, -17); }, 0, ">VALUE (INT)       = -17\n", ""},
        {"double", [](OzmElement e) { OzmElementDoubleSet(e, 0.125); }, 0, ">VALUE (DOUBLE)    = 0.125000\n",
         ""},
        {"string", [](OzmElement e) { OzmElementStringSet(e, "PLANE"); }, 0, ">VALUE (STRING)    = PLANE\n", ""},
        {"wide", [](OzmElement e) { OzmElementWstringSet(e, u"S2D\u00e9"); }, 0,
         ">VALUE (WSTRING)   = S2D\xC3\xA9\n", ""},
        {"null pointer", [](OzmElement e) { OzmElementSpecialvalueSet(e, nullptr); }, 0,
         ">POINTER           = 0\n", "0\n"},
        {"pointer", [](OzmElement e) { OzmElementSpecialvalueSet(e, &marker); }, 0, ">POINTER           = **\n",
         nullptr},
        {"transform",
         [](OzmElement e) {
             OzmMatrix m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2.5, -3, 0, 1}};
             OzmElementTransformSet(e, m);
         },
         0, ">VALUE (TRANSFORM)\n",
         " 1.00000  0.00000  0.00000  0.00000\n 0.00000  1.00000  0.00000  0.00000\n"
         " 0.00000  0.00000  1.00000  0.00000\n 2.50000 -3.00000  0.00000  1.00000\n"},
        {"boolean", [](OzmElement e) { OzmElementBooleanSet(e, 1); }, -1, "", ""},
        {"no value", [](OzmElement) {}, OZM_TK_E_NOT_FOUND, "", ""},
    };
    for (const Case& c : cases) {
        fake_elements() = FakeElements{};
        OzmElement element = nullptr;
        OzmElementAlloc(387, &element);
        c.set(element);
        const ValuePrinted p = value_printed([&](testlib::ElemtreePrintData& data) {
            return OzmUtilValuePrint(element, ">", &data);
        });
        EXPECT_EQ(p.status, c.status) << c.what;
        EXPECT_EQ(p.file, c.file) << c.what;
        if (c.out != nullptr) {
            EXPECT_EQ(p.out, c.out) << c.what;
        } else {
            EXPECT_FALSE(p.out.empty()) << c.what << ": the pointer goes to standard output";
        }
        OzmElementFree(&element);
    }
}

// A selection's line names the item in the file and tells its type, owner and component path on
// standard output; the reference read for it is given back.
TEST(ElemtreeValueLines, SelectionTellsItsItemAndPath) {
    fake_elements() = FakeElements{};
    fake_host() = FakeHost{};
    OzmAsmcomppath path{};
    path.owner = reinterpret_cast<OzmMdl>(0x2a0);
    path.table_num = 2;
    path.comp_id_table[0] = 11;
    path.comp_id_table[1] = 4;
    OzmModelitem item{OZM_TYPE_AXIS, 30, reinterpret_cast<OzmMdl>(0xbee)};
    OzmSelection selection = nullptr;
    ASSERT_EQ(OzmSelectionAlloc(&path, &item, &selection), 0);
    OzmReference reference = nullptr;
    OzmSelectionToReference(selection, &reference);
    OzmElement element = nullptr;
    OzmElementAlloc(413, &element);
    OzmElementReferenceSet(element, reference);
    const ValuePrinted p =
        value_printed([&](testlib::ElemtreePrintData& data) { return OzmUtilValuePrint(element, "", &data); });
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.file, "VALUE (SELECTION)   id = 30\n");
    EXPECT_EQ(p.out, "VALUE (SELECTION) Id = 30 Type = " + std::to_string(OZM_TYPE_AXIS) +
                         " Owner = bee Path =  11 4 Owner 2a0\n");
    EXPECT_EQ(fake_elements().freed_references, 1);
    OzmElementFree(&element);
}

// The values of a multivalued element: the first on the element's line, the others led by the
// continuation and 17 spaces; the record form prints the same lines.
TEST(ElemtreeValueLines, MultivaluedValuesContinueUnderTheFirst) {
    fake_elements() = FakeElements{};
    OzmElement element = nullptr;
    OzmElementAlloc(999, &element);
    FakeElement* multi = fake_element(element);
    multi->multivalued = true;
    multi->values = {integer(1), integer(2)};
    const ValuePrinted p = value_printed([&](testlib::ElemtreePrintData& data) {
        return OzmUtilElemValuePrint(element, 1, " |  ", &data);
    });
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.file, "VALUE (INT)       = 1\n |                   VALUE (INT)       = 2\n");
    const OzmValueData boolean{OZM_VALUE_BOOLEAN, {}};
    const ValuePrinted record = value_printed([&](testlib::ElemtreePrintData& data) {
        const OzmValueData two = integer(2);
        const int first = OzmUtilValuePrintDeprecated(&two, "  ", &data);
        return first != 0 ? first : OzmUtilValuePrintDeprecated(&boolean, "", &data);
    });
    EXPECT_EQ(record.status, -1) << "a record of a type without a line";
    EXPECT_EQ(record.file, "  VALUE (INT)       = 2\n");
    OzmElementFree(&element);
}

} // namespace
