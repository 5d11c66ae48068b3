// Hole recognition on a part of kormo's session built by the part builder, with the plug-in's
// wrappers attached to kormo's own host functions: surface records, regions, classification by the
// built-in hole types, user-defined features, coordinate-system keys and chart counters.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/tests/block_recognizer.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/text.h"
#include "testing/files.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 7;

// HOLES_FIXTURES has to be defined by the build as the folder of the test models, without a
// closing slash.
std::string fixture(const char* name) {
    return std::string(HOLES_FIXTURES) + "/" + name;
}

// The tests walk the recognizer's steps in order: collect() gathers the surfaces,
// ErmittleFlaechenbereiche joins them into regions, DiameterSummary and CheckThruOrBlind work on
// one region, and classify() runs on to finished holes. The recognizer and the hole list are new
// for each test; the block is loaded once and shared.
class Recognition : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        // Changes to the block outlast the test that makes them, so a test that adds something
        // another could trip over has to take it back, as those with CS17 and KRZ_NOCHART do.
        block = &session().models.load(fixture("holes_block.json"));
    }

    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        // Some tests make a drawing or another part current, so the block is set again before each
        // one.
        session().current = block;
    }

    void TearDown() override {
        g_Options = saved;
        recognizer.Clear();
        // Many tests stop at the regions and allocate no hole list.
        if (holes) {
            tvq::testing::delete_holes(&holes);
        }
    }

    // The recognizer bound to the block's coordinate system, with every valid surface collected.
    void collect() { tvq::testing::bind_and_collect_surfaces(block, recognizer); }

    // The array handle points at its first element, which here is itself a pointer. There is no
    // range check: i must be below m_nFlaechenbereiche, and the result is good until the
    // recognizer is cleared.
    SFlaechenbereich* region(int i) const {
        return static_cast<SFlaechenbereich**>(recognizer.m_FlaechenbereichsListe)[i];
    }

    SHoleData* hole(int i) const { return static_cast<SHoleData**>(holes)[i]; }

    // A region of cylinders {diameter, axial start, axial end} in axis order, held (and freed) by the
    // recognizer's region list.
    SFlaechenbereich* region_of(const std::vector<std::array<double, 3>>& cylinders) {
        // A test that has not searched for regions has no list yet; later calls in the same test
        // append to the one made here. m_nFlaechenbereiche is not raised, so callers work with the
        // returned pointer.
        if (!recognizer.m_FlaechenbereichsListe) {
            EXPECT_EQ(OzmArrayAlloc(0, sizeof(SFlaechenbereich*), 1, &recognizer.m_FlaechenbereichsListe), 0);
        }
        auto* made = new SFlaechenbereich;
        EXPECT_EQ(OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &made->Surfaces), 0);
        for (const auto& c : cylinders) {
            auto* s = new SInnenRotFl;
            s->iSurfaceType = OZM_SRF_CYL;
            // Both diameters get the same value, as befits a cylinder.
            s->dDiameter = s->dDiameter2 = c[0];
            s->dAxialStart = c[1];
            s->dAxialEnd = c[2];
            EXPECT_EQ(OzmArrayObjectAdd(&made->Surfaces, -1, 1, &s), 0);
        }
        EXPECT_EQ(OzmArrayObjectAdd(&recognizer.m_FlaechenbereichsListe, -1, 1, &made), 0);
        return made;
    }

    // Needs collect() before it and an empty holes pointer, since it allocates the list itself. It
    // searches the regions, loads the built-in types from a folder of its own and lets
    // GetHoleTypesFromAxes fill the fixture's list.
    void classify() {
        ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
        std::filesystem::path dir = tvq::testing::start_folder / "holes_recognition_cfg";
        std::filesystem::create_directories(dir);
        int count = 0;
        tvq::testing::load_default_types(dir, &count);
        // A fatal assertion inside a helper returns from that helper alone, so it has to be asked
        // for here before the types are used.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(count, 0);
        ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes), 0);
        // The recognizer gets the address of the fixture's list, so the holes it appends are read
        // through hole() and deleted in TearDown.
        recognizer.m_OzmEHolesList = &holes;
        recognizer.m_pDefTypes = &FileData::DefTypes();
        ASSERT_EQ(recognizer.GetHoleTypesFromAxes(), 0);
    }

    int hole_count() const {
        // Starts at 0 so that a size call that sets nothing reads as no holes.
        int n = 0;
        OzmArraySizeGet(holes, &n);
        return n;
    }

    static Model* block;
    SOptions saved;
    CGeometrie recognizer;
    OzmArray holes = nullptr;
};

Model* Recognition::block = nullptr;

TEST_F(Recognition, RegionsFollowTheAxesInCollectionOrder) {
    g_Options.COLOR_HOLES = 1;
    collect();
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    // Axes in the order of their first surface: through hole, counterbore, blind hole, the coaxial
    // pair (one axis, two runs), the tapped hole.
    ASSERT_EQ(recognizer.m_nFlaechenbereiche, 6);
    // Five axes give six regions because the two runs at (10, 30) have a gap between them. A plain
    // cylinder counts 2 surfaces, its halves; the tapped hole counts 4, two of the core and two of
    // the thread.
    struct Case {
        double x, y;
        int surfaces;
        int feature;
    } cases[] = {{10, 10, 2, 22}, {30, 10, 4, 30}, {50, 10, 4, 45},
                 {10, 30, 2, 55}, {10, 30, 2, 64}, {50, 30, 4, 73}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(region(i)->AxisPoint[0], cases[i].x, 1e-9);
        EXPECT_NEAR(region(i)->AxisPoint[1], cases[i].y, 1e-9);
        EXPECT_EQ(region(i)->iSurfaceCount, cases[i].surfaces);
        EXPECT_EQ(region(i)->iFeatureId, cases[i].feature);
        for (int k = 0; k < region(i)->iSurfaceCount; ++k) {
            EXPECT_NE(region(i)->Surface(k)->iSurfaceType, OZM_SRF_PLANE) << "a plane joined a run";
        }
    }
    // The counterbore region: Ø10 first, then Ø6, each as two halves.
    EXPECT_DOUBLE_EQ(region(1)->Surface(0)->dDiameter, 10);
    // Index 2, because 0 and 1 are the two halves of the larger cylinder.
    EXPECT_DOUBLE_EQ(region(1)->Surface(2)->dDiameter, 6);
    // The coaxial pair shares its axis and lies apart along it.
    EXPECT_NEAR(region(3)->dAxialEnd, 5, 1e-9);
    // The first run ends at 5 and the second starts at 15, so 10 of solid material parts them and
    // they must not become one region.
    EXPECT_NEAR(region(4)->dAxialStart, 15, 1e-9);
    // The thread surface follows the core it is cut into.
    EXPECT_EQ(region(5)->Surface(2)->iThread, 1);
}

// Cylinders {id, position, direction} merge into the first axis they lie on: parallel within the
// tolerance, and at the axis's point or within the tolerance of its line, however far along it.
TEST_F(Recognition, SurfacesJoinTheFirstAxisTheyLieOn) {
    struct Cylinder {
        int id;
        std::array<double, 3> position, direction;
    };
    struct Case {
        const char* name;
        std::vector<Cylinder> cylinders;
        std::vector<std::vector<int>> regions; // ids per region, in the order of the axes
    };
    // In radians, just below the tolerance of 0.0001 set further down. Over a distance of 3000 it
    // adds up to 3000 * 0.00009 = 0.27, far more than the tolerance, so a test of the distance has
    // to use the cylinder's own position.
    const double tilt = 0.9e-4;
    // The offsets sit on both sides of 0.0001: 0.00005 joins and 0.00015 does not. In the case of
    // two axes within reach, cylinder 3 lies 0.000075 from both and goes to the earlier one. The
    // position that is not a number must neither join an axis nor draw the cylinders after it into
    // its own.
    std::vector<Case> cases = {
        {"far along one axis",
         {{1, {1000, 0, 0}, {0, 0, 1}}, {2, {1000, 0, 5000}, {0, 0, 1}}, {3, {1000, 20, 0}, {0, 0, 1}}},
         {{1, 2}, {3}}},
        {"tilted within the tolerance far from the origin",
         {{1, {5000, 0, 0}, {0, 0, 1}}, {2, {5000.00005, 0, 3000}, {std::sin(tilt), 0, std::cos(tilt)}}},
         {{1, 2}}},
        {"just beyond the tolerance",
         {{1, {0, 0, 0}, {0, 0, 1}}, {2, {0.00015, 0, 7}, {0, 0, 1}}},
         {{1}, {2}}},
        {"opposite directions", {{1, {3, 4, 0}, {0, 0, 1}}, {2, {3, 4, -50}, {0, 0, -1}}}, {{1, 2}}},
        {"the first of two axes within reach",
         {{1, {0.00015, 0, 0}, {0, 0, 1}}, {2, {0, 0, 0}, {0, 0, 1}}, {3, {0.000075, 0, 1}, {0, 0, 1}}},
         {{1, 3}, {2}}},
        {"a direction not of unit length",
         {{1, {0, 0, 500}, {0, 0, 2}}, {2, {0, 0, 0}, {0, 0, 1}}},
         {{1, 2}}},
        {"a position that is not a number",
         {{1, {std::nan(""), 0, 0}, {0, 0, 1}}, {2, {0, 0, 0}, {0, 0, 1}}, {3, {0, 0, 5}, {0, 0, 1}}},
         {{1}, {2, 3}}},
    };
    // Many axes, each with a second cylinder tilted in its own direction 3000 along it: the feet
    // of the two lines lie apart by 0.27, across the cells of any grid finer than that.
    Case many{"many tilted axes", {}, {}};
    const int axes = 300;
    for (int k = 0; k < axes; ++k) {
        // A grid of 20 columns and 15 rows, 300 apart, with x from -3000 to 2700 and y from -2000
        // to 2200; k / 20 is a whole-number division. Neighbours are far beyond the tolerance, so
        // a wrong match cannot come from closeness.
        double x = 300.0 * (k % 20) - 3000, y = 300.0 * (k / 20) - 2000;
        many.cylinders.push_back({k + 1, {x, y, 0}, {0, 0, 1}});
        many.regions.push_back({k + 1, k + 1 + axes});
    }
    // A second loop, so that the partners come after the whole set of axes and each has to find
    // its own among 300. Cylinder 301 belongs to axis 1, 302 to axis 2 and so on.
    for (int k = 0; k < axes; ++k) {
        // A reference into the vector that push_back may move. It is read while the argument is
        // built, before the vector grows, and must not be used after that call.
        const auto& first = many.cylinders[k].position;
        double phi = k * 0.7;
        many.cylinders.push_back(
            {k + 1 + axes,
             {first[0] + 3e-5 * std::cos(phi + 1), first[1] + 3e-5 * std::sin(phi + 1), 3000},
             {std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt)}});
    }
    cases.push_back(many);

    // The cases' offsets and the tilt are chosen around this value, so it is set here instead of
    // relying on the default.
    g_Options.EPSILON_BORETABLE = 0.0001;
    for (const Case& c : cases) {
        // Drops the surfaces and regions of the case before; the surface list is then allocated
        // anew, and the recognizer holds the records added to it.
        recognizer.Clear();
        ASSERT_EQ(OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &recognizer.m_InnenRotFlListe), 0);
        for (const Cylinder& cyl : c.cylinders) {
            auto* s = new SInnenRotFl;
            s->iSurfaceId = cyl.id;
            s->iSurfaceType = OZM_SRF_CYL;
            s->dDiameter = s->dDiameter2 = 4;
            // Min and Max are to lie 10000 to either side whatever the direction's length. For the
            // direction (0, 0, 2) the length is 2, and 10000 * 2 / 2 gives 10000 again.
            double length = std::hypot(cyl.direction[0], cyl.direction[1], cyl.direction[2]);
            for (int k = 0; k < 3; ++k) {
                s->Position[k] = cyl.position[k];
                s->Direction[k] = cyl.direction[k];
                // Long enough that the cylinders of one axis touch along it.
                s->Min[k] = cyl.position[k] - 1e4 * cyl.direction[k] / length;
                s->Max[k] = cyl.position[k] + 1e4 * cyl.direction[k] / length;
            }
            ASSERT_EQ(OzmArrayObjectAdd(&recognizer.m_InnenRotFlListe, -1, 1, &s), 0);
        }
        ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0) << c.name;
        std::vector<std::vector<int>> regions;
        for (int i = 0; i < recognizer.m_nFlaechenbereiche; ++i) {
            std::vector<int> ids;
            for (int k = 0; k < region(i)->iSurfaceCount; ++k) {
                ids.push_back(region(i)->Surface(k)->iSurfaceId);
            }
            // The order inside a region is not under test, so the ids are sorted; the order of the
            // regions is, and stays as found.
            std::sort(ids.begin(), ids.end());
            regions.push_back(ids);
        }
        EXPECT_EQ(regions, c.regions) << c.name;
    }
}

// The block's through hole is one cylinder split into two half surfaces. SameSurfacesFind marks
// the first as merged and the second as absorbed, and with that done CheckSlot does not take the
// two halves for a slot.
TEST_F(Recognition, SplitCylinderIsOneSurfaceOfTwoHalves) {
    collect();
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    SFlaechenbereich* thru = region(0);
    ASSERT_EQ(recognizer.SameSurfacesFind(thru), 0);
    EXPECT_EQ(thru->Surface(0)->iMerged, 1);
    EXPECT_EQ(thru->Surface(1)->iAbsorbed, 1);
    g_Options.IGNORE_SLOTS = 1;
    SHoleData h;
    recognizer.CheckSlot(thru, &h);
    EXPECT_EQ(h.iIgnore, 0);
}

TEST_F(Recognition, DebugLogCountsTheRegions) {
    std::filesystem::path dir = tvq::testing::start_folder / "holes_recognition_log";
    std::filesystem::create_directories(dir);
    // The log is written to the working directory under a fixed name. The change of directory
    // lasts beyond this test, and later log tests take their path from current_path().
    std::filesystem::current_path(dir);
    // A log left by an earlier run could already hold the expected line.
    std::filesystem::remove(dir / "holechart.log");
    // Must be set before the region search, whose count is the line looked for.
    g_Options.TVQ_DEBUG_INFO = 1;
    collect();
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    const std::string text = ulmar::test::read_file(dir / "holechart.log");
    EXPECT_NE(text.find("    Number of axis-areas found = 6\n"), std::string::npos) << text;
}

// Runs the whole chain from surfaces to holes. The block is 20 high: a hole that opens at the top
// has direction -Z and z 20. The second run of the coaxial pair, from 15 on along the axis, opens
// at the bottom and gets +Z and z 0. "?" stands where no built-in type fits.
TEST_F(Recognition, HolesGetTheirTypesDirectionsAndChartPositions) {
    collect();
    classify();
    ASSERT_EQ(hole_count(), 6);
    struct Case {
        const char* type;
        int kind;
        const char* direction;
        double x, y, z;
    } cases[] = {{"T_Cy", HOLE_THRU, "-Z", 10, 10, 20},    {"T_CyCy", HOLE_THRU, "-Z", 30, 10, 20},
                 {"B_CyCo", HOLE_BLIND, "-Z", 50, 10, 20}, {"?", HOLE_BLIND, "-Z", 10, 30, 20},
                 {"?", HOLE_BLIND, "+Z", 10, 30, 0},       {"T_CyTh", HOLE_THRU, "-Z", 50, 30, 20}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const SHoleData* h = hole(i);
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(h->szTypeName)), cases[i].type);
        EXPECT_EQ(h->iKind, cases[i].kind);
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(h->szDirection)), cases[i].direction);
        // Positions are compared within a millionth because they have gone through the
        // transformation into the chart's coordinate system.
        EXPECT_NEAR(h->CsysPosition[0], cases[i].x, 1e-6);
        EXPECT_NEAR(h->CsysPosition[1], cases[i].y, 1e-6);
        EXPECT_NEAR(h->CsysPosition[2], cases[i].z, 1e-6);
    }
    // The counterbore: Ø10 over 5, then Ø6 over the remaining 15.
    const SHoleData* cbore = hole(1);
    ASSERT_EQ(cbore->Elements.GetSize(), 2);
    EXPECT_DOUBLE_EQ(cbore->Elements[0].dValue, 10);
    EXPECT_NEAR(cbore->Elements[0].dDepth, 5, 1e-9);
    EXPECT_DOUBLE_EQ(cbore->Elements[1].dValue, 6);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(hole(2)->Elements[1].szKind)), "CONE");
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(hole(5)->Elements[1].szKind)), "THREAD");
    EXPECT_DOUBLE_EQ(hole(5)->dThreadDiameter, 10);
}

// In the first row 10.00005 exceeds 10, so the largest extent restarts at 8 to 12, while the
// smallest takes over the diameter but only widens to 0 to 12. In the third row the later 10
// replaces 10.00005 although it is smaller, and both extents widen.
TEST_F(Recognition, DiameterSummaryStartsTheLargestExtentAnewOnlyAboveTheLargest) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> cylinders;
        double max, max_start, max_end;
        double min, min_start, min_end;
    } cases[] = {
        {"larger within the tolerance", {{10, 0, 5}, {10.00005, 8, 12}}, 10.00005, 8, 12, 10.00005, 0, 12},
        {"equal", {{10, 0, 5}, {10, 8, 12}}, 10, 0, 12, 10, 0, 12},
        {"smaller within the tolerance", {{10.00005, 0, 5}, {10, 8, 12}}, 10, 0, 12, 10, 0, 12},
        // A strictly smaller diameter widens the smallest extent instead of starting it anew.
        {"clearly larger, then smaller", {{6, 0, 5}, {10, 8, 12}, {4, 12, 20}}, 10, 8, 12, 4, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Regions of earlier rows stay in the recognizer's list until TearDown clears it; this
        // does no harm, since DiameterSummary is handed one region.
        SFlaechenbereich* r = region_of(c.cylinders);
        ASSERT_EQ(recognizer.DiameterSummary(r), 0);
        EXPECT_EQ(r->iSurfaceCount, static_cast<int>(c.cylinders.size()));
        EXPECT_DOUBLE_EQ(r->dMaxDiameter, c.max);
        EXPECT_DOUBLE_EQ(r->dMaxStart, c.max_start);
        EXPECT_DOUBLE_EQ(r->dMaxEnd, c.max_end);
        EXPECT_DOUBLE_EQ(r->dMinDiameter, c.min);
        EXPECT_DOUBLE_EQ(r->dMinStart, c.min_start);
        EXPECT_DOUBLE_EQ(r->dMinEnd, c.min_end);
    }
}

TEST_F(Recognition, ThroughOrBlindNamesTheRegionsFeatureWhateverThePlacementOption) {
    collect();
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        g_Options.CHECK_HOLE_PLACEMENT_SURF_FOR_SIDE = option;
        SFlaechenbereich* thru = region(0);
        // Set back to no feature in each round, so that the second option cannot pass on what the
        // first one left.
        thru->HoleFeature = {OZM_TYPE_FEATURE, -1, nullptr};
        // CheckThruOrBlind works on a region that has been summarised, so DiameterSummary goes
        // first here and in the tests below.
        recognizer.DiameterSummary(thru);
        SHoleData h;
        int sign = 0;
        ASSERT_EQ(recognizer.CheckThruOrBlind(thru, recognizer.m_CsysSel, &h, &sign), 0);
        EXPECT_EQ(thru->HoleFeature.type, OZM_TYPE_FEATURE);
        EXPECT_EQ(thru->HoleFeature.id, 22);
        EXPECT_EQ(thru->HoleFeature.owner, handle_of(block));
        // kormo's hole features carry no placement, so the ray's direction stands.
        EXPECT_EQ(sign, 1);
    }
    SFlaechenbereich* none = region(1);
    // A negative id means that no feature made the region; HoleFeature must then keep an id of -1.
    none->iFeatureId = -2;
    recognizer.DiameterSummary(none);
    SHoleData h;
    int sign = 0;
    ASSERT_EQ(recognizer.CheckThruOrBlind(none, recognizer.m_CsysSel, &h, &sign), 0);
    EXPECT_EQ(none->HoleFeature.id, -1) << "a region without a feature names none";
}

// Seen from the end of a hole that opens against its axis, each thread comes before the core it is
// cut into: a core and two thread surfaces become thread, thread, core, as copies of the records.
TEST_F(Recognition, AHoleOpenAgainstItsAxisPutsItsThreadsBeforeTheirCore) {
    collect();
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    SFlaechenbereich* blind = region(2);
    // Turns the axis round without moving the hole: the direction changes sign, and the ends are
    // swapped and negated. A run from 0 to 12 becomes -12 to 0, so the start stays below the end
    // and the opening now lies at the end.
    for (double& c : blind->AxisDirection) {
        c = -c;
    }
    std::swap(blind->dAxialStart, blind->dAxialEnd);
    blind->dAxialStart = -blind->dAxialStart;
    blind->dAxialEnd = -blind->dAxialEnd;
    // The region's first surface as a core with two thread surfaces after it.
    const SInnenRotFl core = *blind->Surface(0);
    for (int id : {902, 901}) { // each put right after the core: core, 901, 902
        auto* thread = new SInnenRotFl(core);
        // As a copy of the core the thread has the same diameter and extent and differs in the
        // thread mark and the id.
        thread->iThread = 1;
        thread->iSurfaceId = id;
        ASSERT_EQ(OzmArrayObjectAdd(&blind->Surfaces, 1, 1, &thread), 0);
    }
    recognizer.DiameterSummary(blind);
    SHoleData h;
    int sign = 0;
    ASSERT_EQ(recognizer.CheckThruOrBlind(blind, recognizer.m_CsysSel, &h, &sign), 0);
    // The sign -1 says that the hole opens against its axis, which is the condition for the
    // reordering. The two threads keep their order between themselves: core, 901, 902 becomes 901,
    // 902, core.
    ASSERT_EQ(sign, -1);
    std::vector<int> ids;
    for (int k = 0; k < 3; ++k) {
        ids.push_back(blind->Surface(k)->iSurfaceId);
    }
    EXPECT_EQ(ids, (std::vector<int>{901, 902, core.iSurfaceId}));
    EXPECT_EQ(blind->Surface(2)->iThread, 0);
}

TEST_F(Recognition, FailedRayLeavesTheHoleUndecided) {
    collect();
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    SFlaechenbereich* blind = region(2);
    recognizer.DiameterSummary(blind);
    // First the same region with its proper direction, to show that it can be decided and that the
    // failure below comes from the direction alone.
    SHoleData decided;
    int sign = 0;
    ASSERT_EQ(recognizer.CheckThruOrBlind(blind, recognizer.m_CsysSel, &decided, &sign), 0);
    EXPECT_EQ(decided.iKind, HOLE_BLIND);
    EXPECT_EQ(sign, 1);
    // A ray the host refuses (no direction) decides nothing: -3, kind 0, the sign left as it was.
    for (double& c : blind->AxisDirection) {
        c = 0;
    }
    SHoleData failed;
    // A value other than 0, so that a sign left alone can be told from one that was reset.
    sign = 1;
    EXPECT_EQ(recognizer.CheckThruOrBlind(blind, recognizer.m_CsysSel, &failed, &sign), OZM_TK_USER_ABORT);
    EXPECT_EQ(failed.iKind, HOLE_UNDECIDED);
    EXPECT_EQ(sign, 1);
}

// The RADIUS type fails its condition but leaves the hole's element a radius of half the value; the
// cylinder type after it then no longer matches, so the look-ahead finds no type and the RADIUS type is
// taken with its failed condition.
TEST_F(Recognition, RadiusTypeKeepsTheHoleARadiusWhenItIsNotTaken) {
    collect();
    classify();
    // A copy, since CheckHoleType changes the elements and the type name of the hole it gets.
    SHoleData h = *hole(0);
    CArray<SDefTypes> types;
    SDefTypes radius;
    btk::u16::copy(radius.szName, 256, u"T_R");
    btk::u16::copy(radius.szKind, 256, u"THRU");
    SElement element;
    btk::u16::copy(element.szKind, 32, u"RADIUS");
    element.iOperator[0] = 1;
    element.dLimit1 = 99; // a radius the hole does not have
    radius.Elements.Add(element);
    types.Add(radius);
    // Relies on the cylinder type being the first of the built-in ones.
    types.Add(FileData::DefTypes()[0]); // T_Cy: its diameter condition holds
    // classify() has already given this hole a type, so the name is emptied to make sure that the
    // one found below comes from this call.
    btk::u16::copy(h.szTypeName, 256, u"");
    CGeometrie::CheckHoleType(&h, &types);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(h.szTypeName)), "T_R");
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(h.Elements[0].szKind)), "RADIUS");
    // The hole's diameter is 6, and 6 / 2 = 3 remains in the element although the condition asked
    // for 99.
    EXPECT_DOUBLE_EQ(h.Elements[0].dValue, 3);
    EXPECT_TRUE(h.iState & HOLE_STATE_CONDITIONS_FAILED);
}

// The first type whose elements fit is taken unless one after it fits as well (the look-ahead); a
// type taken with a failed condition, a missing parameter or a direction it does not allow marks the
// hole with 0x10, 8 or 0x1000.
TEST_F(Recognition, TypeTakenWithWhatFailedAndTheLookAhead) {
    collect();
    classify();
    const SDefTypes cylinder = FileData::DefTypes()[0]; // T_Cy: its diameter condition holds
    // Each variant is the matching cylinder type under another name, so that a single changed
    // property decides what happens.
    auto variant = [&](const char16_t* name) {
        SDefTypes t = cylinder;
        btk::u16::copy(t.szName, 256, name);
        return t;
    };
    SDefTypes too_wide = variant(u"WIDE");
    too_wide.Elements[0].iOperator[0] = 1;
    // The hole does not have this diameter, so the elements fit but the condition fails.
    too_wide.Elements[0].dLimit1 = 99;
    SDefTypes with_material = variant(u"STEEL");
    SParameter material;
    btk::u16::copy(material.szName, 32, u"MATERIAL");
    btk::u16::copy(material.szRequired, 256, u"STEEL");
    with_material.Parameters.Add(material);
    SDefTypes sideways = variant(u"PLUS_X");
    // The constructed type allows further directions, so they are cleared before one is allowed.
    // The hole looks along -Z and is therefore excluded.
    std::fill(std::begin(sideways.iDirections), std::end(sideways.iDirections), 0);
    sideways.iDirections[0] = 1; // +X only
    struct Case {
        const char* what;
        std::vector<SDefTypes> types;
        const char* taken;
        int state;
    };
    // When the wide type stands first and the cylinder follows, the look-ahead passes over the
    // failed one and the state stays 0. With the order reversed, the cylinder is kept because the
    // wide type after it does not fit.
    const Case cases[] = {
        {"condition fails, nothing after", {too_wide}, "WIDE", HOLE_STATE_CONDITIONS_FAILED},
        {"condition fails, a later type fits", {too_wide, cylinder}, "T_Cy", 0},
        {"parameter missing", {with_material}, "STEEL", HOLE_STATE_PARAMETERS_MISSING},
        {"direction not allowed", {sideways}, "PLUS_X", HOLE_STATE_DIRECTION_EXCLUDED},
        {"all pass", {cylinder, too_wide}, "T_Cy", 0},
    };
    const int flags =
        HOLE_STATE_CONDITIONS_FAILED | HOLE_STATE_PARAMETERS_MISSING | HOLE_STATE_DIRECTION_EXCLUDED;
    const int must_exist = g_Options.PARAMETER_MUST_EXIST;
    // A missing parameter counts as a failure only with this option, which the STEEL row needs.
    g_Options.PARAMETER_MUST_EXIST = 1;
    for (const Case& c : cases) {
        SHoleData h = *hole(0);
        // The bits from classify() are cleared so that the state read below was set by this call.
        h.iState &= ~flags;
        CArray<SDefTypes> types;
        for (const SDefTypes& t : c.types) {
            types.Add(t);
        }
        CGeometrie::CheckHoleType(&h, &types);
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(h.szTypeName)), c.taken) << c.what;
        EXPECT_EQ(h.iState & flags, c.state) << c.what;
    }
    g_Options.PARAMETER_MUST_EXIST = must_exist;
}

TEST_F(Recognition, KeyGivesTheViewsCoordinateSystem) {
    auto drawing = std::make_unique<Model>();
    drawing->kind = kormo::ModelKind::drawing;
    drawing->name = "HOLES_DRW";
    drawing->drawing_models.push_back("HOLES_BLOCK");
    kormo::View view;
    view.id = 3;
    view.model = "HOLES_BLOCK";
    drawing->views.push_back(view);
    // Coordinate system 17 is what the key names; the last line of the test removes it from the
    // shared block again.
    block->csys.push_back({17, "CS17", 20, {5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Model& d = session().models.add(std::move(drawing));
    // CsysSelectionFromKey gets nothing but the key, so the drawing that holds view 3 has to be
    // current before the call.
    session().current = &d;
    // In this key 0 is the number of components on the path, 17 the coordinate system and 3 the
    // view; the direction follows the bar.
    char16_t key[] = u"0_5_17_3|+Z";
    OzmSelection s = CUtilities::CsysSelectionFromKey(key);
    ASSERT_NE(s, nullptr);
    OzmModelitem item;
    ASSERT_EQ(OzmSelectionModelitemGet(s, &item), 0);
    EXPECT_EQ(item.type, OZM_TYPE_CSYS);
    EXPECT_EQ(item.id, 17);
    EXPECT_EQ(item.owner, handle_of(block));
    int view_id = -1;
    ASSERT_EQ(CUtilities::GetViewIDFromSelection(handle_of(&d), s, &view_id), 0);
    EXPECT_EQ(view_id, 3);
    // Two stored keys that differ in the view, 4 and 3. The lookup has to pick by view and not
    // take the first slot, and view 4 does not exist in the drawing.
    d.extdata.push_back({"krz_hc", "tab_4_1", std::u16string(u"0_5_17_4|+Z"), false});
    d.extdata.push_back({"krz_hc", "tab_3_2", std::u16string(u"0_5_17_3|+Z"), false});
    // The slots must be in the drawing before the cache is set up, because GetViewCsysSelection
    // gets only the view number.
    ASSERT_EQ(ViewExtdataCache().Init(handle_of(&d)), 0);
    OzmSelection found = nullptr;
    ASSERT_EQ(CUtilities::GetViewCsysSelection(3, &found), 0);
    ASSERT_EQ(OzmSelectionModelitemGet(found, &item), 0);
    EXPECT_EQ(item.id, 17);
    EXPECT_EQ(CUtilities::GetViewCsysSelection(4, &found), OZM_TK_E_NOT_FOUND) << "view 4 is gone";
    char16_t gone[] = u"0_5_17_4|+Z";
    EXPECT_EQ(CUtilities::CsysSelectionFromKey(gone), nullptr);
    // A component count beyond the deepest path is refused.
    char16_t deep[] = u"99_5_17_3";
    EXPECT_EQ(CUtilities::CsysSelectionFromKey(deep), nullptr);
    // Takes CS17 out of the shared block.
    block->csys.pop_back();
}

TEST_F(Recognition, DrawingSettingsGroupsAndDetails) {
    auto drawing = std::make_unique<Model>();
    drawing->kind = kormo::ModelKind::drawing;
    drawing->name = "HOLES_SETTINGS_DRW";
    // The sheet's scale of 0.5 is what GetDrawingInfo returns; the height of 3.5 comes back
    // without any having been set.
    drawing->sheets.push_back({1, 0.5});
    kormo::Note note;
    note.id = 7;
    drawing->notes.push_back(note);
    Model& d = session().models.add(std::move(drawing));
    OzmMdl dwg = handle_of(&d);
    double height = 0, scale = 0;
    ASSERT_EQ(CUtilities::GetDrawingInfo(dwg, &height, &scale), 0);
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_DOUBLE_EQ(height, 3.5);
    // A negative option is a factor on the current height: -1.5 with 2.0 gives 3.0, and -1.0 keeps
    // 2.5. A positive option is the height itself, so 5 replaces 2.0.
    struct Case {
        double option, current, expected;
    } cases[] = {{-1.5, 2.0, 3.0}, {5, 2.0, 5}, {-1.0, 2.5, 2.5}};
    for (const Case& c : cases) {
        g_Options.TABLE_TEXT_HEIGHT = c.option;
        double set = 0;
        CUtilities::SetDrawingTextHeightLog(dwg, c.current, &set);
        EXPECT_DOUBLE_EQ(set, c.expected);
        // Reads the height back from the drawing, so the value must have been stored there and not
        // merely returned.
        CUtilities::GetDrawingInfo(dwg, &height, &scale);
        EXPECT_DOUBLE_EQ(height, c.expected);
    }
    // The id is that of the note, but the type is refused, so the note is still there for the next
    // call to delete.
    EXPECT_EQ(CUtilities::DeleteDetail(dwg, OZM_TYPE_DRAWING_TABLE, 7), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(CUtilities::DeleteDetail(dwg, OZM_TYPE_DETAIL_NOTE, 7), 0);
    EXPECT_TRUE(d.notes.empty());

    OzmMdl model = handle_of(block);
    CArray<int> ids;
    ids.Add(22);
    ids.Add(30);
    // The placeholder stands for four digits, and with the 27 characters before it the name would
    // reach 31, which is too long. The id list is emptied even on this failure, so it has to be
    // filled again for the next call.
    EXPECT_EQ(
        CUtilities::CreateAxesPointsGroup(model, ids, u"HOLE_AXES_OF_THIS_CHART_NO_<IDNUM=4>", u"AXISGRP"),
        OZM_TK_BAD_INPUTS)
        << "a name of 31 characters";
    EXPECT_EQ(ids.GetSize(), 0);
    ids.Add(22);
    ids.Add(30);
    ASSERT_EQ(CUtilities::CreateAxesPointsGroup(model, ids, u"AXES_<IDNUM=3>", u"AXISGRP"), 0);
    const kormo::Feature* grouped = block->feature(22);
    ASSERT_NE(grouped, nullptr);
    // A member carries the id of its group's head, and the group's name sits on that head. Three
    // digits are asked for, so the first number becomes 001.
    const kormo::Feature* head = block->feature(grouped->group_head);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->name, "AXES_001");
}

TEST_F(Recognition, CountersStayInTheDrawing) {
    OzmMdl model = handle_of(block);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int number = -1;
    EXPECT_EQ(CUtilities::GetMaxId(model, 0, -1, &number), 0);
    EXPECT_EQ(number, 0);
    char16_t letter = 0;
    CUtilities::GetMaxChar(model, &letter);
    // '@' is the character just before 'A', so counting on from it gives A as the first letter.
    EXPECT_EQ(letter, u'@');
    CUtilities::SetMaxId(model, 0, -1, 12);
    CUtilities::SetMaxChar(model, u'C');
    CUtilities::SetMaxIdValue(model, u"AXIS", 4);
    // The flag 1 asks for the counter of view 3. There is none, so the 12 stored without a view is
    // returned.
    CUtilities::GetMaxId(model, 1, 3, &number);
    EXPECT_EQ(number, 12) << "a view without its own counter takes the drawing's";
    CUtilities::GetMaxChar(model, &letter);
    EXPECT_EQ(letter, u'C');
    CUtilities::GetMaxIdValue(model, u"AXIS", &number);
    EXPECT_EQ(number, 4);
    // Named counters are kept apart: AXIS is at 4 while POINT has not been stored and reads 0.
    CUtilities::GetMaxIdValue(model, u"POINT", &number);
    EXPECT_EQ(number, 0);
}

TEST_F(Recognition, CountersSurviveSavingAndLoadingAgain) {
    std::filesystem::path dir = tvq::testing::start_folder / "holes_counters_save";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "counters_plate.json";
    // OzmMdlSave writes to the model's file, so the test works on a copy and the fixture stays as
    // it is. An old copy is overwritten, which removes counters saved by an earlier run.
    std::filesystem::copy_file(fixture("counters_plate.json"), file,
                               std::filesystem::copy_options::overwrite_existing);
    Model& plate = session().models.load(file.string());
    OzmMdl model = handle_of(&plate);
    // One counter of each kind: a number for view 3, a letter, and a named value.
    CUtilities::SetMaxId(model, 1, 3, 21);
    CUtilities::SetMaxChar(model, u'D');
    CUtilities::SetMaxIdValue(model, u"PNT", 9);
    ASSERT_EQ(OzmMdlSave(model), 0);

    // A fresh store does not know the plate yet, so what it returns has been read from the saved
    // file and not from the session's memory.
    kormo::ModelStore again;
    Model& loaded = again.load(file.string());
    auto parameter = [&](const std::string& name) -> const kormo::Parameter* {
        for (const kormo::Parameter& p : loaded.parameters) {
            if (p.name == name) {
                return &p;
            }
        }
        return nullptr;
    };
    const kormo::Parameter* max_id = parameter("KRZ_HOLECHART_MAXID_3");
    ASSERT_NE(max_id, nullptr);
    // The number and the letter are model parameters, a long and a text, and the view's number is
    // part of the parameter's name. The named value is an extdata slot instead and holds its 9 as
    // text.
    EXPECT_EQ(std::get<long>(max_id->value), 21);
    const kormo::Parameter* max_char = parameter("KRZ_HOLECHART_MAXCHAR");
    ASSERT_NE(max_char, nullptr);
    EXPECT_EQ(std::get<std::u16string>(max_char->value), u"D");
    ASSERT_EQ(loaded.extdata.size(), 1u);
    EXPECT_EQ(loaded.extdata[0].class_name, "KRZ_TVQ_MAX_ID");
    EXPECT_EQ(loaded.extdata[0].slot, "PNT");
    EXPECT_EQ(std::get<std::u16string>(loaded.extdata[0].value), u"9");
    EXPECT_EQ(loaded.surfaces.size(), plate.surfaces.size()) << "the builder's part is made again";
}

// Feature 1 is marked itself. Feature 2 is a marked group head and 3 its unmarked member. Surface
// 10 comes from feature 1; 11 and 12 come from the member, and 12 has a mark of its own besides.
TEST_F(Recognition, ExclusionMarksOfFeaturesAndGroups) {
    auto part = std::make_unique<Model>();
    part->name = "HOLES_MARKS";
    kormo::Feature marked;
    marked.id = 1;
    marked.type = 911;
    marked.name = "MARKED";
    marked.parameters.push_back({"KRZ_HC_IGNORE", 52, 1L});
    kormo::Feature head;
    head.id = 2;
    head.type = 1104;
    head.name = "GROUP";
    // The head names itself as its group's head, as the members do.
    head.group_head = 2;
    head.parameters.push_back({"KRZ_HC_IGNORE", 52, 1L});
    kormo::Feature member;
    member.id = 3;
    member.type = 911;
    member.name = "MEMBER";
    member.group_head = 2;
    part->features = {marked, head, member};
    for (int id : {10, 11, 12}) {
        kormo::Surface s;
        s.id = id;
        s.type = kormo::SurfaceType::cylinder;
        s.feature = id == 10 ? 1 : 3;
        s.orientation = -1;
        s.radius = 2;
        s.v1 = 5;
        if (id == 12) {
            s.name = "MARKED_FACE";
            s.parameters.push_back({"KRZ_HC_IGNORE", 52, 1L});
        }
        part->surfaces.push_back(s);
    }
    Model& m = session().models.add(std::move(part));
    // GetExcludeSelectionList is given no model, so the part has to be the current one.
    session().current = &m;
    OzmModelitem own_mark{OZM_TYPE_SURFACE, 10, handle_of(&m)};
    OzmModelitem group_mark{OZM_TYPE_SURFACE, 11, handle_of(&m)};
    int type = 0, orientation = 0;
    // The mark of the creating feature is decided elsewhere; the group's mark refuses the surface.
    EXPECT_EQ(CUtilities::IsGiValidRotFl(&own_mark, &type, &orientation), 0);
    EXPECT_EQ(type, OZM_SRF_CYL);
    EXPECT_EQ(orientation, -1);
    // Surface 11 and its feature carry no mark; the refusal comes from the head of the feature's
    // group. The two outputs may be null when just the answer is wanted.
    EXPECT_EQ(CUtilities::IsGiValidRotFl(&group_mark, nullptr, nullptr), OZM_TK_INVALID_TYPE);

    CArray<OzmSelection> list;
    ASSERT_EQ(CUtilities::GetExcludeSelectionList(list), 0);
    std::vector<int> ids;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        OzmModelitem item;
        ASSERT_EQ(OzmSelectionModelitemGet(list[i], &item), 0);
        ids.push_back(item.id);
    }
    // Each marked item once: the two features and the surface of the group's member.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 12}));
}

// The picked coordinate system 102 belongs to feature 101, whose group head is UDF_M6. The head's
// name leads to the hole type, and the parameter on feature 101 gives the direction.
TEST_F(Recognition, UdfDirectionFromItsCoordinateSystem) {
    auto part = std::make_unique<Model>();
    part->name = "HOLES_UDF";
    kormo::Feature head;
    head.id = 100;
    head.type = 1104;
    head.name = "UDF_M6";
    head.group_head = 100;
    kormo::Feature ref;
    ref.id = 101;
    ref.type = 979;
    ref.name = "REF";
    ref.group_head = 100;
    ref.parameters.push_back({"KRZ_HC_UDF_DIR", 51, std::u16string(u"-Y")});
    kormo::Feature chart;
    chart.id = 104;
    chart.type = 979;
    chart.name = "CHART";
    part->features = {head, ref, chart};
    part->csys.push_back({102, "REF_CS", 101, {5, 5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // The chart's system lies at the origin with unit axes, so the hole keeps its x of 5 and the
    // direction -Y stays (0, -1, 0).
    part->csys.push_back({103, "CHART_CS", 104, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Model& m = session().models.add(std::move(part));
    OzmMdl model = handle_of(&m);
    OzmModelitem reference, chart_csys;
    OzmSelection ref_sel = nullptr, csys_sel = nullptr;
    ASSERT_EQ(OzmModelitemInit(model, 102, OZM_TYPE_CSYS, &reference), 0);
    ASSERT_EQ(OzmModelitemInit(model, 103, OZM_TYPE_CSYS, &chart_csys), 0);
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &reference, &ref_sel), 0);
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &chart_csys, &csys_sel), 0);
    CArray<SDefTypes> types;
    // The kind joins "UDF#" with the name of the group head; this is what the lookup has to match.
    tvq::testing::add_type(types, u"UDF_M6", u"UDF#UDF_M6");
    // The fixture's own list, so TearDown deletes the hole that is added here.
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes), 0);
    ASSERT_EQ(CUtilities::AddOzmEHolesFromSelUdfPosRef(ref_sel, csys_sel, &types, &holes), 0);
    ASSERT_EQ(hole_count(), 1);
    const SHoleData* h = hole(0);
    EXPECT_EQ(h->iKind, HOLE_FEATURE);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(h->szTypeName)), "UDF_M6");
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(h->szDirection)), "-Y");
    EXPECT_NEAR(h->CsysDirection[1], -1, 1e-9);
    EXPECT_NEAR(h->CsysPosition[0], 5, 1e-9);
    // Without a matching UDF type and without KRZ_UDF_NAME there is no hole.
    CArray<SDefTypes> none;
    EXPECT_EQ(CUtilities::AddOzmEHolesFromSelUdfPosRef(ref_sel, csys_sel, &none, &holes),
              OZM_TK_INVALID_ITEM);
    // The failed call must leave the list as it was, with the hole of the first call.
    EXPECT_EQ(hole_count(), 1);
}

TEST_F(Recognition, EscapeAsksWhetherToAbort) {
    struct Case {
        const char* script;
        // Without the escape key there is no question and the result is 0. After it, answer 5 goes
        // on and answer 4 aborts.
        int expected;
    } cases[] = {{"", 0}, {"escape\nanswer 5\n", 0}, {"escape\nanswer 4\n", OZM_TK_USER_ABORT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        session().script = kormo::Script::parse(c.script, "abort.script");
        EXPECT_EQ(CUtilities::CheckUserAbort(), c.expected);
        // A line left over would mean that the key was not read or the question was not asked.
        EXPECT_TRUE(session().script.at_end());
    }
}

// Every way out of the region search leaves the trail, also the user's abort.
TEST_F(Recognition, UserAbortInTheRegionSearchLeavesTheTrail) {
    collect();
    // The trail level is not part of SOptions, so TearDown does not restore it and the test does
    // so itself.
    const int level = g_iTrailLevel;
    g_iTrailLevel = 1;
    // Closed before the new name is set, and the old file is removed, so that the trail read below
    // holds the lines of this search alone.
    session().close_trail();
    session().settings.trail_file = "regions_abort_trail.txt";
    std::remove("regions_abort_trail.txt");
    // Set after collect(), so that the region search is the first to meet the escape key.
    session().script = kormo::Script::parse("escape\nanswer 4\n", "abort.script");
    EXPECT_EQ(recognizer.ErmittleFlaechenbereiche(), OZM_TK_USER_ABORT);
    EXPECT_TRUE(session().script.at_end());
    // The file is read next, so the trail has to be closed and written out first.
    session().close_trail();
    g_iTrailLevel = level;
    std::string trail = ulmar::test::read_file("regions_abort_trail.txt");
    std::size_t enter = trail.find("-> CGeometrie::ErmittleFlaechenbereiche() ->");
    std::size_t leave = trail.find("<- CGeometrie::ErmittleFlaechenbereiche() <-");
    ASSERT_NE(enter, std::string::npos) << trail;
    ASSERT_NE(leave, std::string::npos) << trail;
    EXPECT_LT(enter, leave);
}

// A thread surface no member of the run can carry stays out of it, with a line in the log.
TEST_F(Recognition, ThreadWithoutACoreIsIgnoredWithALogLine) {
    g_Options.TVQ_DEBUG_INFO = 1;
    collect();
    int count = 0;
    OzmArraySizeGet(recognizer.m_InnenRotFlListe, &count);
    SInnenRotFl* thread = nullptr;
    // Stops at the first thread surface. The other half of the thread keeps its diameter and still
    // finds its core.
    for (int i = 0; i < count && !thread; ++i) {
        SInnenRotFl* s = static_cast<SInnenRotFl**>(recognizer.m_InnenRotFlListe)[i];
        if (s->iThread == 1) {
            thread = s;
        }
    }
    ASSERT_NE(thread, nullptr) << "the tapped hole has a thread surface";
    // Narrower than every cylinder of its axis: none is its core.
    thread->dDiameter = thread->dDiameter2 = 0.5;
    const std::filesystem::path log_path = std::filesystem::current_path() / "holechart.log";
    // The line must come from the search below and not from an earlier test that wrote to the same
    // folder.
    std::filesystem::remove(log_path);
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    std::string log = ulmar::test::read_file(log_path);
    std::string line = "  IGNORE THREAD " + std::to_string(thread->iSurfaceId) + "!\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // Its own run holds the thread alone, which makes no region.
    for (int i = 0; i < recognizer.m_nFlaechenbereiche; ++i) {
        SFlaechenbereich* r = region(i);
        for (int k = 0; k < r->iSurfaceCount; ++k) {
            EXPECT_NE(r->Surface(k)->iSurfaceId, thread->iSurfaceId) << "region " << i;
        }
    }
}

// KRZ_NOCHART among a region's parameters keeps its hole off the chart; a region without any
// parameter says so in the log.
TEST_F(Recognition, ParameterCheckTakesNoChartAndLogsWhenThereIsNone) {
    g_Options.TVQ_DEBUG_INFO = 1;
    // Parameters of a parent would count as found and could hide the message expected for the
    // plain region.
    g_Options.CONSIDER_PARAMETERS_FROM_PARENT = 0;
    collect();
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    SFlaechenbereich* r = region(0);
    ASSERT_GT(r->iSurfaceCount, 0);
    const std::filesystem::path log_path = std::filesystem::current_path() / "holechart.log";
    // The log is removed before each check, so the returned text belongs to that one call. This
    // matters for the second check, which must not find the message of the first.
    auto check = [&](SHoleData& h) {
        std::filesystem::remove(log_path);
        EXPECT_EQ(recognizer.CheckParameter(r, &h), 0);
        return ulmar::test::read_file(log_path);
    };
    SHoleData plain;
    std::string log = check(plain);
    EXPECT_NE(log.find("  CHECK PARAMETER\n    NO PARAMETER FOUND\n"), std::string::npos) << log;
    EXPECT_EQ(plain.iIgnore, 0);

    // Copied so that the same item serves to create the parameter and to delete it again.
    const OzmModelitem feature = r->Surface(0)->Feature;
    ASSERT_NE(feature.owner, nullptr);
    ASSERT_EQ(CKRZ_Parameter::Erzeuge(&feature, OZM_PARAM_STRING, u"KRZ_NOCHART", u"NOCHART", 0.0, 0), 0);
    SHoleData marked;
    log = check(marked);
    // Deleted straight after the check, since the feature belongs to the shared block and other
    // tests expect its hole to be charted.
    CKRZ_Parameter::Loesche(&feature, u"KRZ_NOCHART");
    EXPECT_EQ(marked.iIgnore, 1);
    EXPECT_EQ(log.find("NO PARAMETER FOUND"), std::string::npos) << log;
    // The mark is also recorded as a parameter of the hole.
    EXPECT_EQ(marked.Parameters.GetSize(), 1);
}

// A hole of direction -Z just below the chart plane moves onto it, its depths growing by the
// distance; at the limit, above the plane or without the option it stays.
TEST_F(Recognition, ProjectToNullMovesAHoleOntoTheChartPlaneWithinTheLimit) {
    const int directions[7] = {1, 1, 1, 1, 1, 1, 0};
    struct Case {
        const char* what;
        double z;
        double limit;
        // The distance moved, or 0 if the hole stays. From z = -0.5 with a limit of 1.0 it is 0.5:
        // z becomes 0, the element runs from 0.5 to 5.5, and depth and length become 5.5. At z =
        // -1.0 the distance equals the limit and nothing moves.
        double moved;
    } cases[] = {{"within the limit", -0.5, 1.0, 0.5},
                 {"at the limit", -1.0, 1.0, 0},
                 {"above the plane", 0.5, 1.0, 0},
                 {"option off", -0.5, 0, 0}};
    for (const Case& c : cases) {
        g_Options.PROJECT_TO_NULL = c.limit;
        SHoleData h;
        btk::u16::copy(h.szDirection, 32, u"-Z");
        h.CsysPosition[0] = 4;
        h.CsysPosition[1] = 6;
        h.CsysPosition[2] = c.z;
        SElement e;
        e.dStart = 0;
        e.dEnd = 5;
        e.dDepth = 5;
        h.Elements.Add(e);
        h.dLength = 5;
        // A negative value marks a depth that was not set; adding the distance would turn it into
        // -0.5.
        h.dThreadDepth = -1.0;
        h.ProjectToNull(directions, nullptr);
        EXPECT_DOUBLE_EQ(h.CsysPosition[2], c.moved != 0 ? 0 : c.z) << c.what;
        EXPECT_DOUBLE_EQ(h.CsysPosition[0], 4) << c.what;
        EXPECT_DOUBLE_EQ(h.Elements[0].dStart, c.moved) << c.what;
        EXPECT_DOUBLE_EQ(h.Elements[0].dEnd, 5 + c.moved) << c.what;
        EXPECT_DOUBLE_EQ(h.Elements[0].dDepth, 5 + c.moved) << c.what;
        EXPECT_DOUBLE_EQ(h.dLength, 5 + c.moved) << c.what;
        EXPECT_DOUBLE_EQ(h.dThreadDepth, -1.0) << c.what << ": a depth not set stays unset";
    }
}

// The tapped hole's thread is shorter than its core cylinder: THREAD_B with the length check,
// THREAD without it.
TEST_F(Recognition, ThreadShorterThanItsCoreIsThreadBWithTheLengthCheck) {
    // Runs the whole recognition once with the given option and lists the element kinds hole by
    // hole, each hole closed by a bar.
    auto kinds = [&](int check) {
        g_Options.CHECK_THREADLENGTH = check;
        collect();
        classify();
        std::string out;
        for (int i = 0; i < hole_count(); ++i) {
            for (INT_PTR k = 0; k < hole(i)->Elements.GetSize(); ++k) {
                out += btk::u16::narrow(btk::u16::view(hole(i)->Elements[k].szKind)) + " ";
            }
            out += "| ";
        }
        // The next run collects and allocates again, so surfaces, regions and holes of this one
        // have to go first.
        recognizer.Clear();
        tvq::testing::delete_holes(&holes);
        return out;
    };
    // The five holes before the tapped one have no thread and must read the same under both
    // settings.
    const std::string others = "CYLINDER | CYLINDER CYLINDER | CYLINDER CONE | CYLINDER | CYLINDER | ";
    EXPECT_EQ(kinds(0), others + "CYLINDER THREAD | ");
    EXPECT_EQ(kinds(1), others + "CYLINDER THREAD_B | ");
}

} // namespace
