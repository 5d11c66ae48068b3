// The chart coordinate system's matrices from a selection in kormo's session: the system picked as
// itself or as its datum feature, and selections that name no coordinate system.
#include "host/session.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/holes/utilities.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

// These numbers are the contract between the model built in SetUpTestSuite and the cases below.
// Ids 5 and 6 name one coordinate system twice, by its datum feature and by itself.
constexpr int app_id = 7;
constexpr int csys_feature = 5;
constexpr int csys_id = 6;
constexpr int other_feature = 7;
constexpr int wall = 8;

// The suite builds one part and shares it through part_, while attaching to the session is
// repeated before each test. Registration under app_id has to come first, because the attach uses
// the same id.
class RecordsViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        // A coordinate system turned a quarter about Z, at (10, 0, 0); the other feature makes a wall only.
        auto part = std::make_unique<Model>();
        part->name = "RECORDS_VIEWS_PART";
        kormo::Feature datum;
        datum.id = csys_feature;
        datum.type = 979;
        datum.name = "CHART_CS";
        kormo::Feature cut;
        cut.id = other_feature;
        cut.type = 911;
        cut.name = "HOLE";
        part->features = {datum, cut};
        // The entry holds the origin, then the X, Y and Z axes. Its third value ties it to the
        // datum feature, the link a pick of that feature depends on.
        part->csys.push_back({csys_id, "CS0", csys_feature, {10, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}});
        kormo::Surface s;
        s.id = wall;
        s.type = kormo::SurfaceType::cylinder;
        s.feature = other_feature;
        s.orientation = -1;
        s.radius = 3;
        s.v1 = 5;
        part->surfaces = {s};
        // The session takes ownership of the part, so the pointer is taken from what add returns;
        // the local unique_ptr is empty after the move.
        part_ = &session().models.add(std::move(part));
    }

    void SetUp() override { ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0); }

    // Builds a selection of an item in the part itself, with an empty component path. The caller
    // frees the result. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    OzmSelection pick(int id, int type) {
        OzmMdl model = handle_of(part_);
        OzmModelitem item;
        OzmAsmcomppath path;
        OzmSelection selection = nullptr;
        EXPECT_EQ(OzmModelitemInit(model, id, type, &item), 0);
        EXPECT_EQ(OzmAsmcomppathInit(model, nullptr, 0, &path), 0);
        EXPECT_EQ(OzmSelectionAlloc(&path, &item, &selection), 0);
        return selection;
    }

    static Model* part_;
};

Model* RecordsViews::part_ = nullptr;

TEST_F(RecordsViews, CsysMatricesFromTheSystemOrItsDatumFeature) {
    struct Case {
        const char* what;
        int id, type;
        int expected;
    } cases[] = {
        {"the coordinate system", csys_id, OZM_TYPE_CSYS, 0},
        {"its datum feature", csys_feature, OZM_TYPE_FEATURE, 0},
        {"a feature without one", other_feature, OZM_TYPE_FEATURE, OZM_TK_BAD_INPUTS},
        {"a surface", wall, OZM_TYPE_SURFACE, OZM_TK_BAD_INPUTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OzmSelection selection = pick(c.id, c.type);
        OzmMatrix matrix, inverse;
        ASSERT_EQ(CUtilities::GetTransMatrixFromSelCsys(selection, matrix, inverse), c.expected);
        OzmSelectionFree(&selection);
        // A refused selection is checked by its error code alone; the matrices are not read after
        // a failure.
        if (c.expected != 0) {
            continue;
        }
        // Rows 0 to 2 are the system's axes in model coordinates and row 3 is its origin, so
        // vectors multiply from the left.
        const double expected[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(matrix[i][j], expected[i][j], 1e-12) << i << "," << j;
            }
        }
        // The model point (10, 1, 0) lies one along the system's X axis.
        double model_point[3] = {10, 1, 0}, local[3];
        // The inverse goes from model to system coordinates: (10, 1, 0) less the origin is (0, 1,
        // 0), which is the system's X axis, hence (1, 0, 0).
        ASSERT_EQ(OzmPntTrfEval(model_point, inverse, local), 0);
        EXPECT_NEAR(local[0], 1, 1e-12);
        EXPECT_NEAR(local[1], 0, 1e-12);
        EXPECT_NEAR(local[2], 0, 1e-12);
    }
}

} // namespace
