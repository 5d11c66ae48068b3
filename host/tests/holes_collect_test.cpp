// Deleting features with the axes and points they made (all ids checked first, the dump lists the
// deleted), and a drawing view's transform from view to drawing.
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace kormo;
using namespace kormo::api;

TEST(HostHolesCollect, FeatureDeleteTakesTheFeaturesAndWhatTheyMade) {
    auto part = std::make_unique<Model>();
    part->name = "DEL_PART";
    for (int id : {1, 2, 3}) {
        Feature f;
        f.id = id;
        f.name = "F" + std::to_string(id);
        part->features.push_back(f);
    }
    Axis a;
    a.id = 11;
    a.feature = 2;
    part->axes.push_back(a);
    Point p;
    p.id = 12;
    p.feature = 3;
    part->points.push_back(p);
    Model& m = session().models.add(std::move(part));
    OzmMdl model = handle_of(&m);
    const int options[] = {6, 7};

    const int unknown[] = {2, 99};
    EXPECT_EQ(OzmFeatureDelete_v(1, model, unknown, 2, options, 2), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(m.features.size(), 3u) << "nothing is deleted when one id is wrong";
    EXPECT_EQ(OzmFeatureDelete_v(1, model, unknown, 0, options, 2), OZM_TK_BAD_INPUTS);

    long version = m.version;
    const int ids[] = {3, 2};
    ASSERT_EQ(OzmFeatureDelete_v(1, model, ids, 2, options, 2), OZM_TK_NO_ERROR);
    ASSERT_EQ(m.features.size(), 1u);
    EXPECT_EQ(m.features[0].id, 1);
    EXPECT_TRUE(m.axes.empty());
    EXPECT_TRUE(m.points.empty());
    EXPECT_GT(m.version, version);
    std::vector<std::string> lines = dump_lines(session());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("model DEL_PART", 0) == 0 && l.find("deleted") != std::string::npos;
    }));
}

TEST(HostHolesCollect, ViewTransformFromViewToDrawing) {
    auto drawing = std::make_unique<Model>();
    drawing->kind = ModelKind::drawing;
    drawing->name = "TRF_DRW";
    View v;
    v.id = 1;
    v.transform.m[3][0] = 40;
    v.transform.m[0][0] = 0.5;
    drawing->views.push_back(v);
    Model& d = session().models.add(std::move(drawing));
    OzmView view = reinterpret_cast<OzmView>(&d.views[0]);
    OzmMatrix matrix;
    ASSERT_EQ(OzmDrawingViewTransformGet_v(1, handle_of(&d), view, 1, matrix), OZM_TK_NO_ERROR);
    EXPECT_DOUBLE_EQ(matrix[0][0], 0.5);
    EXPECT_DOUBLE_EQ(matrix[3][0], 40);
    EXPECT_DOUBLE_EQ(matrix[2][2], 1);
    EXPECT_EQ(OzmDrawingViewTransformGet_v(1, handle_of(&d), view, 0, matrix), OZM_TK_NOT_IMPLEMENTED);
    EXPECT_EQ(OzmDrawingViewTransformGet_v(1, handle_of(&d), nullptr, 1, matrix), OZM_TK_BAD_INPUTS);
}

} // namespace
