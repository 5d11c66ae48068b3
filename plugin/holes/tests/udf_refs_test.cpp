// Holes of user-defined features whose position reference is a datum point, on a part of kormo's
// session: no direction, the UDF's dimensions as parameters, and KRZ_NOCHART from a group feature.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/tests/block_recognizer.h"
#include "plugin/holes/utilities.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

// Has to be the same number in the registration of the suite and in the attach of each test.
constexpr int app_id = 7;

// Each test starts with an empty hole array and a type list that holds the one type UDF_PIN. The
// part is shared by the suite, so whatever a test adds to it must be taken off again.
class UdfPoints : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        part = &session().models.load(std::string(HOLES_FIXTURES) + "/udf_points.json");
    }

    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        session().current = part;
        ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes), 0);
        // The name is what the UDF's own name is compared with. The kind must contain "UDF#",
        // otherwise the search for the type passes this entry over.
        btk::u16::copy(pin.szName, 256, u"UDF_PIN");
        btk::u16::copy(pin.szKind, 256, u"UDF#UDF_PIN");
        types.Add(pin);
    }

    void TearDown() override {
        g_Options = saved;
        tvq::testing::delete_holes(&holes);
        for (OzmSelection s : selections) {
            OzmSelectionFree(&s);
        }
    }

    // The fixture keeps the selection and frees it in TearDown, so the caller must not free it. A
    // failed lookup is recorded without stopping the test.
    OzmSelection point(int id) {
        OzmModelitem item;
        EXPECT_EQ(OzmModelitemInit(handle_of(part), id, OZM_TYPE_POINT, &item), 0);
        OzmSelection sel = nullptr;
        EXPECT_EQ(OzmSelectionAlloc(nullptr, &item, &sel), 0);
        selections.push_back(sel);
        return sel;
    }

    const SHoleData* added(int i) const { return static_cast<SHoleData**>(holes)[i]; }

    // Returns the first entry of exactly that name, or null. The pointer leads into the record's
    // own array and is good only as long as the record is.
    static const SParameter* parameter(const SHoleData* h, std::u16string_view name) {
        for (INT_PTR i = 0; i < h->Parameters.GetSize(); ++i) {
            if (btk::u16::view(h->Parameters[i].szName) == name) {
                return &h->Parameters[i];
            }
        }
        return nullptr;
    }

    static inline Model* part = nullptr;
    SOptions saved;
    OzmArray holes = nullptr;
    SDefTypes pin;
    CArray<SDefTypes> types;
    std::vector<OzmSelection> selections;
};

TEST_F(UdfPoints, DatumPointGivesPositionWithoutDirection) {
    ASSERT_EQ(CUtilities::AddOzmEHolesFromSelUdfPosRef(point(112), nullptr, &types, &holes), 0);
    const SHoleData* h = added(0);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(h->szTypeName)), "UDF_PIN");
    // A point has no axes, so the direction stays zero: no component is 1 or -1, which gives "?",
    // and three zero cosines give 90 degrees each.
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(h->szDirection)), "?");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(h->AxisAngles[i], 90, 1e-9) << i;
    }
    // Without a chart coordinate system the chart position is the model position unchanged.
    EXPECT_NEAR(h->CsysPosition[0], 30, 1e-9);
    EXPECT_NEAR(h->CsysPosition[2], 20, 1e-9);
    const SParameter* dm = parameter(h, u"DM");
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->iType, OZM_PARAM_DOUBLE);
    EXPECT_EQ(dm->dValue, 8);
    EXPECT_EQ(h->iIgnore, 0) << "no KRZ_NOCHART in this UDF";
}

TEST_F(UdfPoints, DimensionsAsParametersAndNoChartFromAGroupFeature) {
    ASSERT_EQ(CUtilities::AddOzmEHolesFromSelUdfPosRef(point(102), nullptr, &types, &holes), 0);
    const SHoleData* h = added(0);
    const SParameter* dm = parameter(h, u"DM");
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dValue, -6) << "a dimension regenerated negative gives the negated value";
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(dm->szValueText)), "-6.000000");
    const SParameter* depth = parameter(h, u"DEPTH");
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->dValue, 10);
    int from_dims = 0;
    for (INT_PTR i = 0; i < h->Parameters.GetSize(); ++i) {
        // Entries made from dimensions are real numbers that also carry their value as text. DM
        // and DEPTH are the two expected.
        from_dims += h->Parameters[i].iType == OZM_PARAM_DOUBLE && h->Parameters[i].szValueText[0] ? 1 : 0;
    }
    EXPECT_EQ(from_dims, 2) << "the dimension without a name in the UDF is left out";
    EXPECT_NE(parameter(h, u"KRZ_NOCHART"), nullptr);
    // The hole is still added and the call returns 0; KRZ_NOCHART only sets the mark on the
    // record.
    EXPECT_EQ(h->iIgnore, 1) << "KRZ_NOCHART of a group feature keeps the hole off the chart";
}

// A merge feature stands for the UDFs of the model it brings in only when it brings a coordinate
// system or a point with it.
TEST_F(UdfPoints, MergeFeatureIsAReferenceOnlyWithACoordinateSystemOrPoint) {
    constexpr int merge_id = 130;
    kormo::Feature merge;
    merge.id = merge_id;
    merge.type = 935;
    merge.name = "MERGE";
    part->features.push_back(merge);
    const struct {
        const char* what;
        bool csys, point;
        int references;
    } cases[] = {
        {"nothing placed", false, false, 0},
        {"a coordinate system", true, false, 1},
        {"a point", false, true, 1},
    };
    for (const auto& c : cases) {
        // The coordinate system and the point name the merge feature's id as their feature, which
        // is what ties them to it.
        if (c.csys) {
            part->csys.push_back(kormo::Csys{131, "MERGE_CS", merge_id, {0, 0, 0}});
        }
        if (c.point) {
            part->points.push_back(kormo::Point{132, "MERGE_PNT", merge_id, {0, 0, 0}});
        }
        // Follows every change to the part's lists, here and after the clean-up at the end.
        part->touch();
        CGeometrie g;
        // The visit action gets the recognizer as its data, so model and component path are filled
        // in by hand before the direct call.
        g.m_Model = handle_of(part);
        g.m_CompPath = OzmAsmcomppath{};
        g.m_CompPath.owner = handle_of(part);
        OzmModelitem feature{OZM_TYPE_FEATURE, merge_id, handle_of(part)};
        // EXPECT lets the loop go on to the clean-up below even when the status is wrong.
        EXPECT_EQ(CGeometrie::SolidFeatVisitUdfPosRef(&feature, 0, &g), 0) << c.what;
        int n = 0;
        // The list may still be null when no reference was found, and that counts as 0.
        if (g.m_UdfPosRefList) {
            OzmArraySizeGet(g.m_UdfPosRefList, &n);
            for (int i = 0; i < n; ++i) {
                // The selections in the list are freed one by one before Clear is called on the
                // recognizer.
                OzmSelectionFree(&static_cast<OzmSelection*>(g.m_UdfPosRefList)[i]);
            }
        }
        EXPECT_EQ(n, c.references) << c.what;
        g.Clear();
        // Each case removes what it added. Otherwise the coordinate system of the second case
        // would still be there in the third, and the point would not be tested alone.
        if (c.csys) {
            part->csys.pop_back();
        }
        if (c.point) {
            part->points.pop_back();
        }
    }
    part->features.pop_back();
    part->touch();
}

} // namespace
