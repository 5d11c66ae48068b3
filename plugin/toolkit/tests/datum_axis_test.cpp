// A datum axis through a cylinder of a part: the axis of the surface, the feature named by a pattern
// or by the axis and surface ids, and a plane refused.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/toolkit/dtm_axis.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using kormo::session;

// Registering and attaching have to name the same application, so both take the id from here.
constexpr int app_id = 7;

// The part lives in the host session with one cylinder and one surface left at its default type.
// CreateThrough gets a selection of either, and the outcome is read back from the part's own lists
// of axes and features.
TEST(DatumAxis, ThroughACylinderNamedByPattern) {
    tvq::testing::register_with_kormo(app_id);
    ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
    auto made = std::make_unique<kormo::Model>();
    made->name = "AXIS_PRT";
    kormo::Surface wall;
    wall.id = 40;
    wall.type = kormo::SurfaceType::cylinder;
    wall.origin = {1, 2, 0};
    wall.axis = {0, 0, 1};
    wall.radius = 3;
    kormo::Surface plane;
    plane.id = 41;
    made->surfaces = {wall, plane};
    // The session takes ownership of the model, so from here on it is reached through this
    // reference; made is empty after the move.
    kormo::Model& part = session().models.add(std::move(made));
    struct Case {
        int surface;
        const char16_t* pattern;
        int status;
        std::string name; // "%a" stands for the axis feature's id
    };
    // The third pattern shows the order of work. It is cut to 31 characters first, which splits
    // <ID-SRF> into <ID-S, so nothing is left to fill in and the fragment stays in the name.
    // Without a pattern the name is built from the axis id and the surface id.
    const Case cases[] = {
        {40, u"AX_<ID-AXIS>_<ID-SRF>", 0, "AX_%a_40"},
        {40, nullptr, 0, "A_%a_SRF_40"},
        {40, u"A_VERY_LONG_AXIS_NAME_FOR_<ID-SRF>_AND_MORE", 0,
         "A_VERY_LONG_AXIS_NAME_FOR_<ID-S"}, // cut before it is filled,
        {41, nullptr, OZM_TK_BAD_INPUTS, ""},
    };
    for (const Case& c : cases) {
        OzmModelitem item;
        ASSERT_EQ(OzmModelitemInit(kormo::handle_of(&part), c.surface, OZM_TYPE_SURFACE, &item), 0);
        OzmSelection surface = nullptr;
        ASSERT_EQ(OzmSelectionAlloc(nullptr, &item, &surface), 0);
        // Earlier cases leave their axes in the part, so the count is compared with this value and
        // not with a fixed number.
        const std::size_t axes = part.axes.size();
        OzmModelitem feature{};
        EXPECT_EQ(CKRZ_DtmAxis::CreateThrough(surface, c.pattern, &feature, nullptr), c.status) << c.name;
        // Freed before the status is looked at, so that the refused case, which leaves the loop
        // body early, releases its selection too.
        OzmSelectionFree(&surface);
        if (c.status != 0) {
            EXPECT_EQ(part.axes.size(), axes);
            continue;
        }
        ASSERT_EQ(part.axes.size(), axes + 1);
        const kormo::Axis& axis = part.axes.back();
        std::string expected = c.name;
        // The feature id is known only after the call, so the expected name is completed here. The
        // first case becomes AX_, the id, then _40.
        if (std::size_t at = expected.find("%a"); at != std::string::npos) {
            expected.replace(at, 2, std::to_string(feature.id));
        }
        EXPECT_EQ(axis.name, expected.substr(0, 31));
        EXPECT_EQ(part.features.back().name, expected.substr(0, 31));
        // The axis and the returned item must refer to the same feature, and the geometry below
        // must be the origin and direction of the cylinder.
        EXPECT_EQ(axis.feature, feature.id);
        EXPECT_DOUBLE_EQ(axis.origin.x, 1);
        EXPECT_DOUBLE_EQ(axis.origin.y, 2);
        EXPECT_DOUBLE_EQ(axis.direction.z, 1);
    }
    tvq::detach_from_host();
}

} // namespace
