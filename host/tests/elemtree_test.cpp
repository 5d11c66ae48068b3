// Element trees of the host: values copied into elements, children added once, visits in order with
// filters and a stopping action, and trees that feature creation refuses.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(seen, (std::vector<int>{21, 30}));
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

} // namespace
