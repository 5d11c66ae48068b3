// Element trees of the host: values copied into elements, children added once, visits in order with
// filters and a stopping action, and trees that feature creation refuses.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kormo;

OzmElement leaf(int id, int value, OzmElement parent) {
    OzmElement e = nullptr;
    OzmValue v = nullptr;
    OzmValueData data{};
    data.type = OZM_VALUE_INT;
    data.v.i = value;
    EXPECT_EQ(api::OzmElementAlloc_v(1, id, &e), 0);
    EXPECT_EQ(api::OzmValueAlloc_v(1, &v), 0);
    EXPECT_EQ(api::OzmValueDataSet_v(1, v, &data), 0);
    EXPECT_EQ(api::OzmElementValueSet_v(1, e, v), 0);
    if (parent) {
        EXPECT_EQ(api::OzmElemtreeElementAdd_v(1, parent, nullptr, e), 0);
    }
    return e;
}

int collect(OzmElement, OzmElement element, OzmElempath, void* data) {
    int id = 0;
    api::OzmElementIdGet_v(1, element, &id);
    static_cast<std::vector<int>*>(data)->push_back(id);
    return id == 30 ? OZM_TK_E_FOUND : 0;
}
int skip_20(OzmElement, OzmElement element, OzmElempath, void*) {
    int id = 0;
    api::OzmElementIdGet_v(1, element, &id);
    return id == 20 ? 1 : 0;
}

TEST(Elemtree, VisitsGoDepthFirstThroughFiltersUntilTheActionStops) {
    OzmElement root = nullptr;
    ASSERT_EQ(api::OzmElementAlloc_v(1, 1, &root), 0);
    OzmElement compound = nullptr;
    api::OzmElementAlloc_v(1, 20, &compound);
    ASSERT_EQ(api::OzmElemtreeElementAdd_v(1, root, nullptr, compound), 0);
    leaf(21, 5, compound);
    leaf(30, 6, root);
    leaf(40, 7, root);
    EXPECT_EQ(api::OzmElemtreeElementAdd_v(1, root, nullptr, compound), OZM_TK_BAD_INPUTS)
        << "an element has one parent";
    std::vector<int> seen;
    EXPECT_EQ(api::OzmElemtreeElementVisit_v(1, root, nullptr, skip_20, collect, &seen), OZM_TK_E_FOUND);
    EXPECT_EQ(seen, (std::vector<int>{1, 21, 30})) << "the root first";
    EXPECT_EQ(api::OzmElementFree_v(1, &root), 0);
    EXPECT_EQ(api::OzmElementIdGet_v(1, compound, nullptr), OZM_TK_BAD_INPUTS) << "freed with its tree";
}

TEST(Elemtree, TextValuesAreTheElementsOwnCopies) {
    OzmElement e = nullptr;
    OzmValue v = nullptr;
    api::OzmElementAlloc_v(1, 5, &e);
    api::OzmValueAlloc_v(1, &v);
    std::u16string text = u"MY_PNT0";
    OzmValueData data{};
    data.type = OZM_VALUE_WSTRING;
    data.v.w = text.data();
    ASSERT_EQ(api::OzmValueDataSet_v(1, v, &data), 0);
    ASSERT_EQ(api::OzmElementValueSet_v(1, e, v), 0);
    text = u"changed";
    OzmValue held = nullptr;
    ASSERT_EQ(api::OzmElementValueGet_v(1, e, &held), 0);
    OzmValueData read{};
    ASSERT_EQ(api::OzmValueDataGet_v(1, held, &read), 0);
    EXPECT_EQ(std::u16string(read.v.w), u"MY_PNT0");
    data.type = 3;
    EXPECT_EQ(api::OzmValueDataSet_v(1, v, &data), OZM_TK_BAD_INPUTS) << "no such value type";
    api::OzmElementFree_v(1, &e);
}

TEST(Elemtree, CreationRefusesTreesItCannotBuild) {
    auto part = std::make_unique<Model>();
    part->name = "TREE_PART";
    Model& m = session().models.add(std::move(part));
    SelectionRecord record;
    record.item = OzmModelitem{OZM_MDL_PART, 0, handle_of(&m)};
    OzmSelection target = session().add_selection(record);
    struct Case {
        int type;
        int status;
        int element;
    };
    const Case cases[] = {{917, OZM_TK_NOT_IMPLEMENTED, 387},
                          {OZM_FEAT_DATUM_POINT, OZM_TK_BAD_INPUTS, 3114}};
    for (const Case& c : cases) {
        OzmElement root = nullptr;
        api::OzmElementAlloc_v(1, 386, &root);
        leaf(387, c.type, root);
        OzmModelitem feature{};
        OzmErrorlist errors{};
        EXPECT_EQ(api::OzmFeatureCreate_v(1, target, root, nullptr, 0, &feature, &errors), c.status);
        ASSERT_EQ(errors.error_count, 1);
        EXPECT_EQ(errors.element_ids[0], c.element);
        api::OzmElementFree_v(1, &root);
    }
    EXPECT_TRUE(m.features.empty());
}

TEST(Elemtree, PathsFindElementsAndTypedValuesReadBackOnlyAsTheirType) {
    OzmElement root = nullptr;
    ASSERT_EQ(api::OzmElementAlloc_v(1, 1, &root), 0);
    OzmElement compound = nullptr;
    api::OzmElementAlloc_v(1, 20, &compound);
    api::OzmElemtreeElementAdd_v(1, root, nullptr, compound);
    OzmElement first = leaf(21, 5, compound);
    OzmElement second = leaf(22, 6, compound);

    OzmElempath path = nullptr;
    ASSERT_EQ(api::OzmElempathAlloc_v(1, &path), 0);
    OzmElempathItem steps[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, 20}, {OZM_ELEM_PATH_ITEM_TYPE_INDEX, 1}};
    ASSERT_EQ(api::OzmElempathDataSet_v(1, path, steps, 2), 0);
    int size = 0;
    EXPECT_EQ(api::OzmElempathSizeGet_v(1, path, &size), 0);
    EXPECT_EQ(size, 2);
    OzmElement found = nullptr;
    EXPECT_EQ(api::OzmElemtreeElementGet_v(1, root, path, &found), 0);
    EXPECT_EQ(found, second);
    OzmElempath copy = nullptr;
    api::OzmElempathAlloc_v(1, &copy);
    EXPECT_EQ(api::OzmElempathCopy_v(1, path, copy), 0);
    steps[1].value = 2;
    api::OzmElempathDataSet_v(1, path, steps, 2);
    EXPECT_EQ(api::OzmElemtreeElementGet_v(1, root, path, &found), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmElemtreeElementGet_v(1, root, copy, &found), 0) << "the copy keeps its own steps";
    EXPECT_EQ(found, second);

    int type = 0;
    EXPECT_EQ(api::OzmElementValuetypeGet_v(1, first, &type), 0);
    EXPECT_EQ(type, OZM_VALUE_INT);
    EXPECT_EQ(api::OzmElementValuetypeGet_v(1, compound, &type), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmElementDoubleSet_v(1, first, 2.5), 0);
    int i = 0;
    double d = 0;
    EXPECT_EQ(api::OzmElementIntegerGet_v(1, first, &i), OZM_TK_INVALID_TYPE);
    EXPECT_EQ(api::OzmElementDoubleGet_v(1, first, &d), 0);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(api::OzmElementWstringSet_v(1, second, u"PNT0"), 0);
    char16_t* text = nullptr;
    ASSERT_EQ(api::OzmElementWstringGet_v(1, second, &text), 0);
    EXPECT_EQ(std::u16string(text), u"PNT0");
    std::free(text);

    OzmBoolean yes = 1;
    EXPECT_EQ(api::OzmElementIsCompound_v(1, compound, &yes), 0);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(api::OzmElementIsCompound_v(1, first, &yes), 0);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(api::OzmElementIsArray_v(1, compound, &yes), 0);
    EXPECT_EQ(yes, 0);
    OzmElement* children = nullptr;
    ASSERT_EQ(api::OzmElementChildrenGet_v(1, compound, &children), 0);
    int count = 0;
    EXPECT_EQ(api::OzmArraySizeGet_v(1, children, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(children[0], first);
    EXPECT_EQ(children[1], second);
    OzmArray held_children = children;
    api::OzmArrayFree_v(1, &held_children);

    api::OzmElempathFree_v(1, &copy);
    EXPECT_EQ(api::OzmElempathFree_v(1, &path), 0);
    EXPECT_EQ(api::OzmElempathSizeGet_v(1, path, &size), OZM_TK_BAD_INPUTS);
    api::OzmElementFree_v(1, &root);
}

} // namespace
