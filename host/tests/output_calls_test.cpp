// A written surface colour lands on the surface and in the dump, a wrong owner or kind is refused;
// no surface is a datum plane; tree refresh, regeneration and refit are recorded for their models.
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace kormo;

struct OutputCallsFixture : ::testing::Test {
    static void SetUpTestSuite() {
        auto made = std::make_unique<Model>();
        made->name = "COLOUR_PART";
        Surface s;
        s.id = 7;
        made->surfaces.push_back(s);
        part = &session().models.add(std::move(made));
        auto drawing = std::make_unique<Model>();
        drawing->kind = ModelKind::drawing;
        drawing->name = "COLOUR_DRW";
        sheet = &session().models.add(std::move(drawing));
    }
    static bool has_line(const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    static Model* part;
    static Model* sheet;
};
Model* OutputCallsFixture::part = nullptr;
Model* OutputCallsFixture::sheet = nullptr;

TEST_F(OutputCallsFixture, SurfaceColourIsWrittenFromTheRecord) {
    unsigned char record[280] = {};
    const double values[4] = {0.5, 1.0, 0.25, 0.0};
    std::memcpy(record + 40, values, sizeof values);
    struct Case {
        OzmMdl owner;
        int kind;
        int id;
        void* props;
        int result;
    };
    const Case cases[] = {
        {handle_of(part), 1, 7, record, 0},  // only surfaces carry colours
        {handle_of(part), 2, 8, record, 0},  // no such surface
        {handle_of(sheet), 2, 7, record, 0}, // the drawing has none
        {handle_of(part), 2, 7, nullptr, 0}, // no record
        {handle_of(part), 2, 7, record, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(api::ozmdb_set_surface_props_v(1, c.owner, c.kind, c.id, 0, c.props), c.result)
            << "kind " << c.kind << " id " << c.id;
    }
    const Surface* s = part->surface(7);
    ASSERT_TRUE(s->coloured);
    EXPECT_EQ(s->transparency, 0.5);
    EXPECT_EQ(s->colour.x, 1.0);
    EXPECT_EQ(s->colour.y, 0.25);
    EXPECT_EQ(s->colour.z, 0.0);
    EXPECT_TRUE(has_line(session().events(), "COLOUR_PART surface 7"));
    EXPECT_TRUE(has_line(dump_lines(session()), "COLOUR_PART surface 7 colour=(1 0.25 0) transparency=0.5"));
}

TEST_F(OutputCallsFixture, NoSurfaceIsADatumPlane) {
    OzmBoolean datum = -1;
    OzmModelitem surface{OZM_TYPE_SURFACE, 7, handle_of(part)};
    EXPECT_EQ(api::OzmSurfaceIsDatumPlane_v(1, &surface, &datum), OZM_TK_NO_ERROR);
    EXPECT_EQ(datum, 0);
    OzmModelitem missing{OZM_TYPE_SURFACE, 8, handle_of(part)};
    EXPECT_EQ(api::OzmSurfaceIsDatumPlane_v(1, &missing, &datum), OZM_TK_E_NOT_FOUND);
    OzmModelitem feature{OZM_TYPE_FEATURE, 7, handle_of(part)};
    EXPECT_EQ(api::OzmSurfaceIsDatumPlane_v(1, &feature, &datum), OZM_TK_BAD_INPUTS);
}

TEST_F(OutputCallsFixture, TreeRegenerationAndRefitAreRecorded) {
    EXPECT_EQ(api::OzmTreetoolRefresh_v(1, handle_of(part)), OZM_TK_NO_ERROR);
    EXPECT_EQ(api::OzmSolidRegenerate_v(1, handle_of(part), 0), OZM_TK_NO_ERROR);
    EXPECT_EQ(api::OzmSolidRegenerate_v(1, handle_of(sheet), 0), OZM_TK_BAD_INPUTS)
        << "a drawing is no solid";
    EXPECT_EQ(api::OzmWindowRefit_v(1, 1), OZM_TK_NO_ERROR);
    EXPECT_EQ(api::OzmWindowRefit_v(1, 2), OZM_TK_BAD_INPUTS) << "the session has one window";
    const auto& events = session().events();
    EXPECT_TRUE(has_line(events, "tree COLOUR_PART"));
    EXPECT_TRUE(has_line(events, "regenerate COLOUR_PART flags=0"));
    EXPECT_FALSE(has_line(events, "regenerate COLOUR_DRW"));
    EXPECT_TRUE(has_line(events, "refit window 1"));
}

} // namespace
