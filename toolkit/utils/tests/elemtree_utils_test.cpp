// Element-tree utilities over element trees kept in this program (tests/testlib_fake_elements.cpp):
// trees built from tables, typed values set and read back, values at paths of feature trees, the
// selection filter and replacement, a sketch's new section, and values as text.
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/elemtree_utils.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/tests/testlib_fake_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

OzmUtilElemtreeRow row(int level, int id, int type = TK_ELEM_NO_VALUE) {
    OzmUtilElemtreeRow r{level, id, type, {}};
    r.value.type = type;
    return r;
}

std::vector<int> child_ids(OzmElement element) {
    std::vector<int> ids;
    for (const FakeElement* child : fake_element(element)->children) {
        ids.push_back(child->id);
    }
    return ids;
}

OzmSelection selection(int n) {
    return reinterpret_cast<OzmSelection>(static_cast<intptr_t>(0x100 * n));
}

class ElemtreeUtils : public testing::Test {
protected:
    void SetUp() override { fake_elements() = FakeElements{}; }
    void TearDown() override {
        for (auto& [feature, tree] : fake_elements().feature_trees) {
            OzmElementFree(&tree);
        }
    }
};

TEST_F(ElemtreeUtils, TableLevelsNestUnderTheLastElementOfTheLevelAbove) {
    OzmUtilElemtreeRow rows[] = {row(0, TK_ELEM_FEATURE_TREE), row(1, 387, OZM_VALUE_INT),
                                 row(2, 11, OZM_VALUE_DOUBLE), row(1, 12, OZM_VALUE_WSTRING)};
    rows[1].value.v.i = 931;
    rows[2].value.v.d = 2.5;
    rows[3].value.v.w = const_cast<char16_t*>(u"PNT0");
    OzmElement tree = nullptr;
    ASSERT_EQ(OzmUtilElemtreeCreate(rows, 4, nullptr, &tree), 0);
    EXPECT_EQ(fake_element(tree)->id, TK_ELEM_FEATURE_TREE);
    EXPECT_EQ(child_ids(tree), (std::vector<int>{387, 12}));
    OzmElement first = reinterpret_cast<OzmElement>(fake_element(tree)->children[0]);
    EXPECT_EQ(child_ids(first), std::vector<int>{11});
    EXPECT_EQ(fake_element(first)->i, 931);
    EXPECT_EQ(fake_element(tree)->children[1]->w, u"PNT0");

    // A root handed in stands for level 0; a row past the levels is refused.
    OzmElement extra = nullptr;
    OzmUtilElemtreeRow more[] = {row(1, 20), row(TK_ELEMTREE_LEVELS, 21)};
    EXPECT_EQ(OzmUtilElemtreeCreate(more, 1, tree, &extra), 0);
    EXPECT_EQ(extra, tree);
    EXPECT_EQ(child_ids(tree), (std::vector<int>{387, 12, 20}));
    EXPECT_EQ(OzmUtilElemtreeCreate(more + 1, 1, tree, &extra), OZM_TK_BAD_INPUTS);
    OzmElementFree(&tree);
}

// Every type the element calls carry, added below a parent and read back as a value record.
TEST_F(ElemtreeUtils, TypedValuesAddedAndReadBack) {
    OzmElement parent = nullptr;
    ASSERT_EQ(OzmElementAlloc(TK_ELEM_FEATURE_TREE, &parent), 0);
    int integer = 7;
    double real = -1.25;
    OzmBoolean yes = 1;
    char text[] = "narrow";
    char16_t wide[] = u"wide";
    int marker = 0;
    OzmMatrix matrix = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
    struct Case {
        int id;
        int type;
        void* value;
    };
    const Case cases[] = {
        {1, OZM_VALUE_INT, &integer},     {2, OZM_VALUE_DOUBLE, &real},
        {3, OZM_VALUE_POINTER, &marker},  {4, OZM_VALUE_STRING, text},
        {5, OZM_VALUE_WSTRING, wide},     {6, OZM_VALUE_SELECTION, selection(3)},
        {7, OZM_VALUE_TRANSFORM, matrix}, {8, OZM_VALUE_BOOLEAN, &yes},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(OzmUtilElemtreeElementAdd(parent, c.id, c.type, c.value), 0) << c.type;
    }
    EXPECT_EQ(OzmUtilElemtreeElementAdd(parent, 9, 10, &integer), OZM_TK_GENERAL_ERROR)
        << "no setter for type 10";
    ASSERT_EQ(fake_element(parent)->children.size(), 8u);

    for (const Case& c : cases) {
        OzmElement element = reinterpret_cast<OzmElement>(fake_element(parent)->children[c.id - 1]);
        OzmMatrix read = {};
        OzmUtilElemValue value{};
        value.v.t = read;
        ASSERT_EQ(OzmUtilElementValueGet(element, &value), 0) << c.type;
        EXPECT_EQ(value.type, c.type);
        switch (c.type) {
        case OZM_VALUE_INT:
            EXPECT_EQ(value.v.i, 7);
            break;
        case OZM_VALUE_DOUBLE:
            EXPECT_EQ(value.v.d, -1.25);
            break;
        case OZM_VALUE_POINTER:
            EXPECT_EQ(value.v.p, &marker);
            break;
        case OZM_VALUE_STRING:
            EXPECT_STREQ(value.v.s, "narrow");
            break;
        case OZM_VALUE_WSTRING:
            EXPECT_EQ(std::u16string(value.v.w), u"wide");
            break;
        case OZM_VALUE_SELECTION:
            EXPECT_EQ(value.v.r, selection(3));
            break;
        case OZM_VALUE_TRANSFORM:
            EXPECT_EQ(std::memcmp(read, matrix, sizeof(OzmMatrix)), 0);
            break;
        case OZM_VALUE_BOOLEAN:
            EXPECT_EQ(value.v.b, 1);
            break;
        }
        if (c.type == OZM_VALUE_STRING || c.type == OZM_VALUE_WSTRING) {
            EXPECT_EQ(OzmUtilElementValueDataFree(&value), 0);
        }
    }
    OzmElementFree(&parent);
}

// The root and the collection elements read by their ids, not by the type they report.
TEST_F(ElemtreeUtils, RootStaysUntouchedAndCollectionsReadAsCollections) {
    OzmElement root = nullptr;
    OzmElement surfaces = nullptr;
    OzmElementAlloc(TK_ELEM_FEATURE_TREE, &root);
    OzmElementAlloc(TK_ELEM_STD_SURF_COLLECTION_APPL, &surfaces);
    OzmElementIntegerSet(root, 5);
    OzmElementIntegerSet(surfaces, 5);
    fake_element(surfaces)->c = reinterpret_cast<OzmCollection>(0x77);

    OzmUtilElemValue value{42, {}};
    value.v.i = 99;
    EXPECT_EQ(OzmUtilElementValueGet(root, &value), 0);
    EXPECT_EQ(value.type, 42);
    EXPECT_EQ(value.v.i, 99);

    EXPECT_EQ(OzmUtilElementValueGet(surfaces, &value), 0);
    EXPECT_EQ(value.type, OZM_VALUE_COLLECTION);
    EXPECT_EQ(value.v.c, reinterpret_cast<OzmCollection>(0x77));
    EXPECT_EQ(OzmUtilElementValueDataFree(&value), 0);
    EXPECT_EQ(fake_elements().freed_collections, 1);
    OzmElementFree(&root);
    OzmElementFree(&surfaces);
}

// A feature's tree is extracted, read at the path and freed: the feature type, a missing element,
// a feature without a tree.
TEST_F(ElemtreeUtils, FeatureValuesAtAPath) {
    OzmUtilElemtreeRow rows[] = {row(0, TK_ELEM_FEATURE_TREE), row(1, TK_ELEM_FEATURE_TYPE, OZM_VALUE_INT)};
    rows[1].value.v.i = 931;
    OzmElement tree = nullptr;
    ASSERT_EQ(OzmUtilElemtreeCreate(rows, 2, nullptr, &tree), 0);
    fake_elements().feature_trees[40] = tree;
    const OzmModelitem point{OZM_TYPE_FEATURE, 40, nullptr};
    const OzmModelitem plain{OZM_TYPE_FEATURE, 41, nullptr};
    int type = 0;
    EXPECT_EQ(OzmUtilFeatureTypeByElemtree(&point, &type), 0);
    EXPECT_EQ(type, 931);
    type = 0;
    EXPECT_EQ(OzmUtilFeatureTypeByElemtree(&plain, &type), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(type, 0);

    const OzmElempathItem missing[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, 999}};
    OzmUtilElemValue value{};
    EXPECT_EQ(OzmUtilFeatureElemValueGet(&point, missing, 1, &value), OZM_TK_E_NOT_FOUND);
    OzmElement found = nullptr;
    EXPECT_EQ(OzmUtilElemtreeElementGet(tree, missing, 1, &found), OZM_TK_E_NOT_FOUND);
    const OzmElempathItem feature_type[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, TK_ELEM_FEATURE_TYPE}};
    EXPECT_EQ(OzmUtilElemtreeElementGet(tree, feature_type, 1, &found), 0);
    EXPECT_EQ(fake_element(found)->id, TK_ELEM_FEATURE_TYPE);
}

TEST_F(ElemtreeUtils, SketchGetsTheNewSectionAndIsRedefined) {
    OzmUtilElemtreeRow rows[] = {row(0, TK_ELEM_FEATURE_TREE), row(1, TK_ELEM_STD_SECTION),
                                 row(2, TK_ELEM_SKETCHER)};
    OzmElement tree = nullptr;
    ASSERT_EQ(OzmUtilElemtreeCreate(rows, 3, nullptr, &tree), 0);
    fake_elements().feature_trees[50] = tree;
    const OzmModelitem sketch{OZM_TYPE_FEATURE, 50, nullptr};
    int section_data = 0;
    void* section = &section_data;
    EXPECT_EQ(OzmUtilSketchFeatureReset(&sketch, &section), 0);
    ASSERT_EQ(fake_elements().redefinitions.size(), 1u);
    EXPECT_EQ(fake_elements().redefinitions[0].feature, 50);
    EXPECT_EQ(fake_elements().redefinitions[0].sketcher_value, section);
    EXPECT_EQ(fake_elements().redefinitions[0].options, 1);
}

// Arrays and compounds are skipped; a multivalued element needs at least one reference.
TEST_F(ElemtreeUtils, SelectionFilter) {
    struct Case {
        const char* what;
        bool is_array;
        bool compound;
        bool multivalued;
        int references;
        bool single;
        int expected;
    };
    const Case cases[] = {
        {"single with a reference", false, false, false, 0, true, 0},
        {"single without", false, false, false, 0, false, OZM_TK_CONTINUE},
        {"multivalued, empty", false, false, true, 0, false, OZM_TK_CONTINUE},
        {"multivalued, two", false, false, true, 2, false, 0},
        {"array", true, false, false, 0, true, OZM_TK_CONTINUE},
        {"compound", false, true, false, 0, true, OZM_TK_CONTINUE},
    };
    for (const Case& c : cases) {
        OzmElement element = nullptr;
        OzmElementAlloc(1, &element);
        FakeElement* e = fake_element(element);
        e->is_array = c.is_array;
        e->compound = c.compound;
        e->multivalued = c.multivalued;
        for (int i = 0; i < c.references; ++i) {
            e->references.push_back(fake_reference(selection(i + 1)));
        }
        e->reference = c.single ? fake_reference(selection(9)) : nullptr;
        EXPECT_EQ(OzmUtilElemWithSelectionFilter(nullptr, element, nullptr), c.expected) << c.what;
        OzmElementFree(&element);
    }
}

// The callback replaces selection 1 by 4 wherever it stands and keeps the others.
TEST_F(ElemtreeUtils, ReplacesTheSelectionsATreeRefersTo) {
    OzmElement tree = nullptr;
    OzmUtilElemtreeRow rows[] = {row(0, TK_ELEM_FEATURE_TREE), row(1, 410), row(2, 413), row(1, 420)};
    ASSERT_EQ(OzmUtilElemtreeCreate(rows, 4, nullptr, &tree), 0);
    FakeElement* holder = fake_element(tree)->children[0];
    holder->compound = true;
    FakeElement* single = holder->children[0];
    single->reference = fake_reference(selection(1));
    FakeElement* multi = fake_element(tree)->children[1];
    multi->multivalued = true;
    multi->references = {fake_reference(selection(2)), fake_reference(selection(1))};

    int calls = 0;
    const OzmUtilSelectionReplace replace = [](OzmSelection old, OzmSelection* replacement,
                                               void* data) -> int {
        ++*static_cast<int*>(data);
        if (old != selection(1)) {
            return OZM_TK_CONTINUE;
        }
        *replacement = selection(4);
        return OZM_TK_NO_ERROR;
    };
    EXPECT_EQ(OzmUtilElemtreeReplaceSelection(tree, replace, &calls), 0);
    EXPECT_EQ(calls, 3);
    auto selection_of = [](OzmReference reference) {
        OzmSelection s = nullptr;
        OzmReferenceToSelection(reference, &s);
        return s;
    };
    EXPECT_EQ(selection_of(single->reference), selection(4));
    ASSERT_EQ(multi->references.size(), 2u);
    EXPECT_EQ(selection_of(multi->references[0]), selection(2));
    EXPECT_EQ(selection_of(multi->references[1]), selection(4));
    OzmElementFree(&tree);
}

TEST_F(ElemtreeUtils, CollectedElementsCarryTheirOwnPaths) {
    OzmElement tree = nullptr;
    OzmUtilElemtreeRow rows[] = {row(0, TK_ELEM_FEATURE_TREE), row(1, 447), row(2, 458), row(1, 387)};
    ASSERT_EQ(OzmUtilElemtreeCreate(rows, 4, nullptr, &tree), 0);
    OzmArray elements = nullptr;
    ASSERT_EQ(OzmUtilCollectElemtreeElements(tree, nullptr, &elements), 0);
    int count = 0;
    OzmArraySizeGet(elements, &count);
    ASSERT_EQ(count, 4);
    const auto* records = static_cast<const testlib::ElemtreeElementRecord*>(elements);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        OzmElement at = nullptr;
        ASSERT_EQ(OzmElemtreeElementGet(tree, records[i].path, &at), 0);
        EXPECT_EQ(at, records[i].element);
        ids.push_back(fake_element(at)->id);
    }
    EXPECT_EQ(ids, (std::vector<int>{TK_ELEM_FEATURE_TREE, 447, 458, 387}))
        << "the tree first, by an empty path";
    EXPECT_EQ(OzmUtilElemtreeElementArrayFree(&elements), 0);
    EXPECT_EQ(elements, nullptr);

    OzmElementFree(&tree);
}

// One buffer for every text: the second call's text replaces the first's; long texts are cut
// before a character that would not fit whole.
TEST_F(ElemtreeUtils, ValuesAsTextShareOneBuffer) {
    struct Case {
        int type;
        const char* expected;
    };
    const Case cases[] = {
        {OZM_VALUE_INT, "-12"},
        {OZM_VALUE_DOUBLE, "0.500000"},
        {OZM_VALUE_POINTER, "pointer"},
        {OZM_VALUE_STRING, "abcdefghijklmnopqrstuvwxyz01234"},
        {OZM_VALUE_WSTRING, "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                            "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"},
        {OZM_VALUE_SELECTION, "Selection"},
        {OZM_VALUE_BOOLEAN, "unknown"},
    };
    const char* first = nullptr;
    for (const Case& c : cases) {
        OzmElement element = nullptr;
        OzmElementAlloc(1, &element);
        switch (c.type) {
        case OZM_VALUE_INT:
            OzmElementIntegerSet(element, -12);
            break;
        case OZM_VALUE_DOUBLE:
            OzmElementDoubleSet(element, 0.5);
            break;
        case OZM_VALUE_POINTER:
            OzmElementSpecialvalueSet(element, &first);
            break;
        case OZM_VALUE_STRING:
            OzmElementStringSet(element, "abcdefghijklmnopqrstuvwxyz0123456789");
            break;
        case OZM_VALUE_WSTRING:
            OzmElementWstringSet(element, std::u16string(20, u'\u00e4').c_str());
            break;
        case OZM_VALUE_SELECTION:
            OzmElementReferenceSet(element, fake_reference(selection(1)));
            break;
        case OZM_VALUE_BOOLEAN:
            OzmElementBooleanSet(element, 1);
            break;
        }
        const char* text = OzmUtilValueToString(element);
        EXPECT_STREQ(text, c.expected) << c.type;
        if (!first) {
            first = text;
        }
        EXPECT_EQ(text, first) << "one buffer";
        OzmElementFree(&element);
    }
    EXPECT_STREQ(first, "unknown");
    EXPECT_EQ(fake_elements().freed_references, 1);
}

TEST(ElemtreeErrorlist, PrintsEachErrorFromOneAndNoMoreThanTheListHolds) {
    OzmUtilErrorlist list{};
    list.count = 2;
    list.errors[0] = {447, 3, -18};
    list.errors[1] = {458, 1, -2};
    testing::internal::CaptureStdout();
    EXPECT_EQ(OzmUtilErrorlistPrint(&list), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error 1: Error ID 447, Type 3, Error -18\nError 2: Error ID 458, Type 1, Error -2\n");

    // A count past the capacity prints the entries the list has; a negative one prints none.
    list.count = OZM_UTIL_ERRORLIST_MAX + 5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(OzmUtilErrorlistPrint(&list), 0);
    const std::string all = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), OZM_UTIL_ERRORLIST_MAX);
    EXPECT_NE(all.find("Error 32: Error ID 0, Type 0, Error 0\n"), std::string::npos);
    list.count = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(OzmUtilErrorlistPrint(&list), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(OzmUtilErrorlistPrint(nullptr), OZM_TK_BAD_INPUTS);
}

} // namespace
