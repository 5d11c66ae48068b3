// Tolerances, fits and geometric tolerances that hole elements take from the dimensions of their
// feature, on a builder part of kormo's session whose holes carry dimensions.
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
#include "testing/files.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

// The suite registers with this number and each SetUp attaches with it, so both calls have to use
// the same one.
constexpr int app_id = 7;

// The part is loaded once and shared by all tests of the suite, while g_Options is a global of the
// plug-in. Each test therefore gets the options back in TearDown, but a test that changes the part
// has to undo that itself, or the tests after it see the change.
class Tolerances : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        block = &session().models.load(std::string(HOLES_FIXTURES) + "/tolerances_block.json");
    }

    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        session().current = block;
    }

    void TearDown() override { g_Options = saved; }

    // Looks a feature up by name so that the tests need no ids. A missing name is recorded as a
    // non-fatal failure and an empty item is returned, so the calling test goes on and reports its
    // own expectations too.
    static OzmModelitem hole(const std::string& name) {
        for (const kormo::Feature& f : block->features) {
            if (f.name == name) {
                return OzmModelitem{OZM_TYPE_FEATURE, f.id, handle_of(block)};
            }
        }
        ADD_FAILURE() << "no feature " << name;
        return OzmModelitem{};
    }

    // Sets only what GetGtolLimits matches on. The other fields keep the defaults of SElement, and
    // the tests read those as "no dimension matched": limits 0, decimals -1 and geometric
    // tolerance ids -1.
    static SElement element(const char16_t* kind, double value, double depth) {
        SElement e;
        btk::u16::copy(e.szKind, 32, kind);
        e.dValue = value;
        e.dDepth = depth;
        return e;
    }

    static inline Model* block = nullptr;
    SOptions saved;
};

TEST_F(Tolerances, DiameterAndDepthDimensionsGiveTheElementsTolerancesAndTexts) {
    // With 0 GetGtolLimits doesn't visit the model's geometric tolerances at all, which is why
    // both ids are expected to stay -1 below.
    g_Options.iTolPlaceholder = 0;
    OzmModelitem fit = hole("FIT");
    SElement e = element(u"CYLINDER", 10, 12);
    ASSERT_EQ(CUtilities::GetGtolLimits(&fit, &e), 0);
    // The limits are copied from the dimension without arithmetic, so they are compared exactly.
    EXPECT_EQ(e.dValueTolUp, 0.015);
    EXPECT_EQ(e.dValueTolLow, 0);
    EXPECT_EQ(e.iValueTolLabel, 1);
    EXPECT_EQ(std::u16string(e.szValueText), u"H7") << "the label name followed by its number";
    EXPECT_EQ(e.iValueDecimals, 3);
    EXPECT_EQ(std::u16string(e.szValuePrefix), u"\u2300");
    EXPECT_EQ(std::u16string(e.szValueSuffix), u" H7");
    EXPECT_EQ(e.dDepthTolUp, 0.2);
    EXPECT_EQ(e.dDepthTolLow, -0.1) << "the lower tolerance as the plug-in keeps it, below the value";
    EXPECT_EQ(e.iDepthTolLabel, 0);
    EXPECT_EQ(std::u16string(e.szDepthText), u"");
    EXPECT_EQ(e.iDepthDecimals, 1);
    EXPECT_EQ(std::u16string(e.szDepthPrefix), u"\u21a7");
    EXPECT_EQ(e.ValueGtol.id, -1) << "no format asks for geometric tolerances";
    EXPECT_EQ(e.DepthGtol.id, -1);
    // Value, depth and kind are the keys of the search and must come out as they went in.
    EXPECT_EQ(e.dValue, 10);
    EXPECT_EQ(e.dDepth, 12);
    EXPECT_EQ(std::u16string(e.szKind), u"CYLINDER");
}

TEST_F(Tolerances, WhichDimensionGivesTheValueByElementKind) {
    g_Options.iTolPlaceholder = 0;
    // The rows probe both sides of the matching. A cone of 60 is met by a dimension of 30, since 2
    // * 30 = 60, but a cone of 15 is not, because a dimension of twice the value doesn't count.
    // 8.001 misses the diameter 8 by 0.001 and the radius 4 by 0.0005, both more than the 0.0001
    // allowed.
    struct Case {
        const char* hole;
        const char16_t* kind;
        double value;
        double up; // 0: the element is left as it was
        double low;
    } cases[] = {
        {"TWO", u"CYLINDER", 8, 0.3, -0.2}, // diameter 8, then radius 4: the later wins
        {"TWO", u"THREAD", 8, 0.3, -0.2},
        {"TWO", u"TORUS", 4, 0.3, -0.2}, // a torus takes the radius as it stands
        {"TWO", u"TORUS", 8, 0, 0},
        {"FIT", u"CONE", 60, 0.5, 0},  // a cone dimension of half the value
        {"FIT", u"CONE", 120, 0.9, 0}, // and one of the value
        {"FIT", u"CONE", 15, 0, 0},
        {"FIT", u"PLANE", 10, 0, 0},
        {"FIT", u"cylinder", 10, 0, 0}, // kinds compare exactly
        {"TWO", u"CYLINDER", 8.001, 0, 0},
    };
    for (const Case& c : cases) {
        OzmModelitem feature = hole(c.hole);
        // A depth of 99 fits no length dimension of these features, so each row tests the value
        // side alone.
        SElement e = element(c.kind, c.value, 99);
        ASSERT_EQ(CUtilities::GetGtolLimits(&feature, &e), 0);
        std::string what =
            std::string(c.hole) + " " + btk::u16::narrow(c.kind) + " " + std::to_string(c.value);
        EXPECT_EQ(e.dValueTolUp, c.up) << what;
        EXPECT_EQ(e.dValueTolLow, c.low) << what;
        EXPECT_EQ(e.dDepthTolUp, 0) << what << ": no length dimension of 99";
        // The upper limit doubles as the flag for a match: the matching dimensions here have 2
        // decimals, and an element without a match keeps -1.
        EXPECT_EQ(e.iValueDecimals, c.up != 0 ? 2 : -1) << what;
    }
}

TEST_F(Tolerances, GeometricTolerancesOnlyWhenAFormatAsksForThem) {
    OzmModelitem fit = hole("FIT");
    g_Options.iTolPlaceholder = 1;
    SElement e = element(u"CYLINDER", 10, 12);
    ASSERT_EQ(CUtilities::GetGtolLimits(&fit, &e), 0);
    EXPECT_EQ(e.ValueGtol.id, 1);
    EXPECT_EQ(e.ValueGtol.owner, handle_of(block));
    EXPECT_EQ(e.DepthGtol.id, 3) << "the first tolerance on the depth placed with type 1 or 2";

    OzmModelitem two = hole("TWO");
    SElement other = element(u"CYLINDER", 8, 99);
    ASSERT_EQ(CUtilities::GetGtolLimits(&two, &other), 0);
    // The tolerances of the whole model are collected for this feature as well, but none is placed
    // on one of its dimensions, so the id keeps its default.
    EXPECT_EQ(other.ValueGtol.id, -1) << "no tolerance is on its dimensions";
}

// Of two dimensions that give the value the later takes over the tolerances; it has no geometric
// tolerance of its own, so the earlier one's stays.
TEST_F(Tolerances, LaterValueDimensionWithoutGeometricToleranceKeepsTheEarlierOne) {
    g_Options.iTolPlaceholder = 1;
    // Tolerance 4 is placed with type 1 on dimension 90, the diameter. The radius, dimension 91,
    // gets none, so its later match replaces the limits and leaves ValueGtol alone.
    block->gtols.push_back(kormo::Gtol{4, 1, 90});
    block->touch();
    OzmModelitem two = hole("TWO");
    SElement e = element(u"CYLINDER", 8, 99);
    // EXPECT and not ASSERT: a fatal failure would leave the test here, and the added tolerance
    // would stay on the part that the other tests share.
    EXPECT_EQ(CUtilities::GetGtolLimits(&two, &e), 0);
    block->gtols.pop_back();
    block->touch();
    EXPECT_EQ(e.dValueTolUp, 0.3) << "the radius dimension comes after the diameter";
    EXPECT_EQ(e.ValueGtol.id, 4) << "the diameter dimension's tolerance";
    EXPECT_EQ(e.DepthGtol.id, -1);
}

TEST_F(Tolerances, DebugInfoTwoWritesTheDimensionsToTheTrailFile) {
    OzmModelitem two = hole("TWO");
    // Closes whatever trail is open and removes the old file, so that the text returned comes from
    // this run alone. The trail is closed again before the file is read.
    auto run = [&](int debug) {
        session().close_trail();
        session().settings.trail_file = "tolerances_trail.txt";
        std::remove("tolerances_trail.txt");
        g_Options.TVQ_DEBUG_INFO = debug;
        SElement e = element(u"CYLINDER", 8, 99);
        CUtilities::GetGtolLimits(&two, &e);
        session().close_trail();
        return ulmar::test::read_file("tolerances_trail.txt");
    };
    // Only level 2 writes the dimensions; level 1 must leave no trace of them.
    EXPECT_EQ(run(1).find("FEAT:"), std::string::npos);
    std::string trail = run(2);
    std::string head = "!FEAT: " + std::to_string(two.id) + "   DIM: 91|";
    EXPECT_NE(trail.find(head), std::string::npos) << trail;
    // Value and limits are three comments in a row, each on a line of its own behind "!", with
    // three decimals from the %.3lf format.
    EXPECT_NE(trail.find("VALUE: 4.000\n!   LOWERLIMIT: -0.200\n!   UPPERLIMIT: 0.300\n"), std::string::npos)
        << trail;
}

// The whole path: the recognised blind hole's cylinder element carries the fit of its diameter
// dimension and the tolerance of its depth dimension.
TEST_F(Tolerances, RecognisedHoleElementCarriesItsDimensionsFit) {
    g_Options.iTolPlaceholder = 0;
    CGeometrie recognizer;
    tvq::testing::bind_and_collect_surfaces(block, recognizer);
    // A fatal assertion inside a helper ends only the helper, so the test has to ask for it and
    // stop itself.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(recognizer.ErmittleFlaechenbereiche(), 0);
    std::filesystem::path dir = tvq::testing::start_folder / "holes_tolerances_cfg";
    std::filesystem::create_directories(dir);
    tvq::testing::load_default_types(dir);
    ASSERT_FALSE(HasFatalFailure());
    OzmArray holes = nullptr;
    // The array holds pointers to SHoleData and not the records, hence the element size here and
    // the cast to SHoleData** below.
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes), 0);
    // The list and the hole types have to be set on the recognizer before GetHoleTypesFromAxes is
    // called.
    recognizer.m_OzmEHolesList = &holes;
    recognizer.m_pDefTypes = &FileData::DefTypes();
    ASSERT_EQ(recognizer.GetHoleTypesFromAxes(), 0);
    int n = 0;
    OzmArraySizeGet(holes, &n);
    ASSERT_EQ(n, 2);
    const SHoleData* fit = static_cast<SHoleData**>(holes)[0];
    ASSERT_GE(fit->Elements.GetSize(), 1);
    const SElement& e = fit->Elements[0];
    EXPECT_DOUBLE_EQ(e.dValue, 10);
    EXPECT_EQ(e.dValueTolUp, 0.015);
    EXPECT_EQ(std::u16string(e.szValueText), u"H7");
    EXPECT_EQ(e.iValueDecimals, 3);
    EXPECT_EQ(e.dDepthTolUp, 0.2);
    EXPECT_EQ(e.dDepthTolLow, -0.1);
    tvq::testing::delete_holes(&holes);
    recognizer.Clear();
}

} // namespace
