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
    v.transform.m[0][1] = 0.5; // sheared, so that the inverse is more than a transpose
    v.transform.m[3][1] = -12;
    drawing->views.push_back(v);
    Model& d = session().models.add(std::move(drawing));
    OzmView view = reinterpret_cast<OzmView>(&d.views[0]);
    OzmMatrix matrix;
    ASSERT_EQ(OzmDrawingViewTransformGet_v(1, handle_of(&d), view, 1, matrix), OZM_TK_NO_ERROR);
    EXPECT_DOUBLE_EQ(matrix[0][0], 0.5);
    EXPECT_DOUBLE_EQ(matrix[3][0], 40);
    EXPECT_DOUBLE_EQ(matrix[2][2], 1);
    // Drawing to view takes a point of the sheet back to where the view put it from.
    ASSERT_EQ(OzmDrawingViewTransformGet_v(1, handle_of(&d), view, 0, matrix), OZM_TK_NO_ERROR);
    const Vec3 model_point{3, -2, 7};
    const Vec3 on_sheet = d.views[0].transform.point(model_point);
    const double row[4] = {on_sheet.x, on_sheet.y, on_sheet.z, 1};
    for (int c = 0; c < 3; ++c) {
        double back = 0;
        for (int r = 0; r < 4; ++r) {
            back += row[r] * matrix[r][c];
        }
        EXPECT_NEAR(back, (c == 0 ? model_point.x : c == 1 ? model_point.y : model_point.z), 1e-12) << c;
    }
    d.views[0].transform.m[1][1] = 0; // flattened: no way back
    EXPECT_EQ(OzmDrawingViewTransformGet_v(1, handle_of(&d), view, 0, matrix), OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(OzmDrawingViewTransformGet_v(1, handle_of(&d), nullptr, 1, matrix), OZM_TK_BAD_INPUTS);
}

TEST(HostHolesCollect, EdgeNeighboursAndTessellation) {
    auto part = std::make_unique<Model>();
    part->name = "EDGE_PART";
    for (int id : {1, 2}) {
        Surface s;
        s.id = id;
        part->surfaces.push_back(s);
    }
    Edge line;
    line.id = 3;
    line.surfaces[0] = 2;
    line.surfaces[1] = 1;
    line.start = {0, 0, 0};
    line.end = {4, 0, 0};
    Edge arc = line;
    arc.id = 4;
    arc.type = EdgeType::arc;
    arc.radius = 2;
    arc.angle0 = 0;
    arc.angle1 = 180;
    Edge dangling = line;
    dangling.id = 5;
    dangling.surfaces[1] = 9;
    part->edges = {line, arc, dangling};
    Model& m = session().models.add(std::move(part));
    OzmSurface a = nullptr, b = nullptr;
    ASSERT_EQ(OzmEdgeNeighborsGet_v(1, reinterpret_cast<OzmEdge>(&m.edges[0]), &a, &b), OZM_TK_NO_ERROR);
    EXPECT_EQ(a, reinterpret_cast<OzmSurface>(&m.surfaces[1]));
    EXPECT_EQ(b, reinterpret_cast<OzmSurface>(&m.surfaces[0]));
    EXPECT_EQ(OzmEdgeNeighborsGet_v(1, reinterpret_cast<OzmEdge>(&m.edges[2]), &a, &b), OZM_TK_E_NOT_FOUND);

    OzmArray points = nullptr;
    int n = 0;
    ASSERT_EQ(OzmEdgeTessellationGet_v(1, reinterpret_cast<OzmEdge>(&m.edges[0]), &points), OZM_TK_NO_ERROR);
    OzmArraySizeGet_v(1, points, &n);
    EXPECT_EQ(n, 2);
    EXPECT_DOUBLE_EQ(static_cast<double*>(points)[3], 4);
    OzmArrayFree_v(1, &points);
    ASSERT_EQ(OzmEdgeTessellationGet_v(1, reinterpret_cast<OzmEdge>(&m.edges[1]), &points), OZM_TK_NO_ERROR);
    OzmArraySizeGet_v(1, points, &n);
    ASSERT_EQ(n, 17);
    const double* last = static_cast<double*>(points) + 3 * 16;
    EXPECT_NEAR(last[0], -2, 1e-9) << "half a circle ends opposite its start";
    EXPECT_NEAR(last[1], 0, 1e-9);
    OzmArrayFree_v(1, &points);
    EXPECT_EQ(OzmEdgeTessellationGet_v(1, nullptr, &points), OZM_TK_BAD_INPUTS);
}

} // namespace
