// The visits of the collectors over a small part: solid surfaces without the quilts' surfaces, each
// quilt once, axes, dimensions, the main window, the empty visits of what no model here holds; edge
// ids, lengths and the contour's traversal; animations made, visited, played and taken apart.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace kormo;

// COLLECT_PART: surfaces 10 (solid), 11 and 12 (quilt 5), 13 (quilt 6), 14 (solid, quilt 5's
// again); axes 20 and 21; feature 1 with dimensions 30 and 31; a line edge 40 from (0,0,0) to (3,4,0),
// an arc edge 41 of radius 2 over 90 degrees and a curve edge 42 through (0,0,0), (1,0,0), (1,1,0).
struct CollectVisits : ::testing::Test {
    static void SetUpTestSuite() {
        auto part = std::make_unique<Model>();
        part->name = "COLLECT_PART";
        const int quilts[] = {0, 5, 5, 6, 0};
        for (int i = 0; i < 5; ++i) {
            Surface s;
            s.id = 10 + i;
            s.quilt = quilts[i];
            part->surfaces.push_back(s);
        }
        for (int id : {20, 21}) {
            Axis a;
            a.id = id;
            a.origin = {1, 2, 3};
            a.direction = {0, 0, id == 20 ? 1.0 : -1.0};
            part->axes.push_back(a);
        }
        Feature f;
        f.id = 1;
        for (int id : {30, 31}) {
            Dimension d;
            d.id = id;
            f.dimensions.push_back(d);
        }
        part->features.push_back(f);
        Edge line;
        line.id = 40;
        line.surfaces[0] = 10;
        line.start = {0, 0, 0};
        line.end = {3, 4, 0};
        Edge arc;
        arc.id = 41;
        arc.type = EdgeType::arc;
        arc.surfaces[0] = 10;
        arc.radius = 2;
        arc.angle0 = 0;
        arc.angle1 = 90;
        Edge curve;
        curve.id = 42;
        curve.type = EdgeType::curve;
        curve.surfaces[0] = 10;
        curve.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        part->edges = {line, arc, curve};
        plate = &session().models.add(std::move(part));
        auto drawing = std::make_unique<Model>();
        drawing->kind = ModelKind::drawing;
        drawing->name = "COLLECT_DRW";
        sheet = &session().models.add(std::move(drawing));
    }
    static Model* plate;
    static Model* sheet;
};
Model* CollectVisits::plate = nullptr;
Model* CollectVisits::sheet = nullptr;

int keep_item(OzmModelitem* item, int, void* data) {
    static_cast<std::vector<int>*>(data)->push_back(item->id);
    return 0;
}
int keep_surface(OzmSurface surface, int, void* data) {
    static_cast<std::vector<int>*>(data)->push_back(reinterpret_cast<const Surface*>(surface)->id);
    return 0;
}
int keep_window(int window, void* data) {
    static_cast<std::vector<int>*>(data)->push_back(window);
    return 0;
}
int keep_frame(OzmAnimframe frame, void* data) {
    static_cast<std::vector<OzmAnimframe>*>(data)->push_back(frame);
    return 0;
}
int keep_object(OzmAnimobject object, void* data) {
    static_cast<std::vector<OzmAnimobject>*>(data)->push_back(object);
    return 0;
}

TEST_F(CollectVisits, SurfacesQuiltsAxesAndDimensionsInModelOrder) {
    std::vector<int> seen;
    ASSERT_EQ(api::OzmSolidSurfaceVisit_v(1, handle_of(plate), keep_surface, nullptr, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{10, 14})) << "a quilt's surfaces are not the solid's";
    seen.clear();
    ASSERT_EQ(api::OzmSolidQuiltVisit_v(1, handle_of(plate), keep_item, nullptr, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
    seen.clear();
    ASSERT_EQ(api::OzmSolidAxisVisit_v(1, handle_of(plate), keep_item, nullptr, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{20, 21}));
    seen.clear();
    ASSERT_EQ(api::OzmSolidDimensionVisit_v(1, handle_of(plate), 0, keep_item, nullptr, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{30, 31}));
    seen.clear();
    ASSERT_EQ(api::OzmSolidDimensionVisit_v(1, handle_of(plate), 1, keep_item, nullptr, &seen), 0);
    EXPECT_TRUE(seen.empty()) << "no reference dimensions";
    EXPECT_EQ(api::OzmSolidQuiltVisit_v(1, handle_of(sheet), keep_item, nullptr, &seen), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmSolidAxisVisit_v(1, handle_of(plate), nullptr, nullptr, &seen), OZM_TK_BAD_INPUTS);
}

// A visited quilt is its solid's geometry item; one of another type, another solid or none the solid
// has is refused.
TEST_F(CollectVisits, AVisitedQuiltIsAGeometryItemOfItsSolid) {
    struct Case {
        OzmQuilt quilt;
        int status;
    };
    const Case cases[] = {
        {{OZM_TYPE_QUILT, 6, handle_of(plate)}, OZM_TK_NO_ERROR},
        {{OZM_TYPE_QUILT, 7, handle_of(plate)}, OZM_TK_E_NOT_FOUND},
        {{OZM_TYPE_QUILT, 0, handle_of(plate)}, OZM_TK_E_NOT_FOUND},
        {{OZM_TYPE_SURFACE, 6, handle_of(plate)}, OZM_TK_BAD_INPUTS},
        {{OZM_TYPE_QUILT, 6, handle_of(sheet)}, OZM_TK_BAD_INPUTS},
    };
    for (const Case& c : cases) {
        OzmModelitem item{};
        EXPECT_EQ(api::OzmQuiltToGeomitem_v(1, handle_of(plate), c.quilt, &item), c.status)
            << c.quilt.type << ":" << c.quilt.id;
        if (c.status == OZM_TK_NO_ERROR) {
            EXPECT_EQ(item.type, OZM_TYPE_QUILT);
            EXPECT_EQ(item.id, 6);
            EXPECT_EQ(item.owner, handle_of(plate));
        }
    }
}

TEST_F(CollectVisits, KindsNoModelHoldsVisitNothing) {
    const OzmMdl part = handle_of(plate);
    const OzmMdl drawing = handle_of(sheet);
    const OzmMdl unknown = reinterpret_cast<OzmMdl>(0x77);
    std::vector<int> seen;
    EXPECT_EQ(api::OzmSolidSimprepVisit_v(1, part, keep_item, nullptr, &seen), 0);
    EXPECT_EQ(api::OzmProcstepVisit_v(1, part, keep_item, nullptr, &seen), 0);
    EXPECT_EQ(api::OzmSolidExpldstateVisit_v(1, part, keep_item, nullptr, &seen), 0);
    EXPECT_EQ(api::OzmMdlNoteVisit_v(1, drawing, keep_item, nullptr, &seen), 0);
    EXPECT_EQ(api::OzmExtobjVisit_v(1, part, u"Mekvora", keep_item, nullptr, &seen), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(api::OzmSolidSimprepVisit_v(1, drawing, keep_item, nullptr, &seen), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmProcstepVisit_v(1, unknown, keep_item, nullptr, &seen), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmExtobjVisit_v(1, part, nullptr, keep_item, nullptr, &seen), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmMdlNoteVisit_v(1, unknown, keep_item, nullptr, &seen), OZM_TK_BAD_INPUTS);

    ASSERT_EQ(api::OzmWindowsVisit_v(1, keep_window, nullptr, &seen), 0);
    EXPECT_EQ(seen, std::vector<int>{1});

    const OzmModelitem feature{OZM_TYPE_FEATURE, 1, part};
    const OzmModelitem missing{OZM_TYPE_FEATURE, 9, part};
    OzmBoolean ncseq = 1;
    ASSERT_EQ(api::OzmFeatureIsNcseq_v(1, &feature, &ncseq), 0);
    EXPECT_EQ(ncseq, 0);
    EXPECT_EQ(api::OzmFeatureIsNcseq_v(1, &missing, &ncseq), OZM_TK_E_NOT_FOUND);
}

TEST_F(CollectVisits, AxisDataAndEdgeReads) {
    const OzmModelitem axis{OZM_TYPE_AXIS, 21, handle_of(plate)};
    OzmGeomitemdata* data = nullptr;
    ASSERT_EQ(api::OzmAxisDataGet_v(1, &axis, &data), 0);
    EXPECT_EQ(data->curve.end1[2], 3);
    EXPECT_EQ(data->curve.end2[2], 2) << "one unit along the axis's direction";
    api::OzmGeomitemdataFree_v(1, &data);
    const OzmModelitem csys{OZM_TYPE_CSYS, 21, handle_of(plate)};
    EXPECT_EQ(api::OzmAxisDataGet_v(1, &csys, &data), OZM_TK_BAD_INPUTS);

    struct Case {
        std::size_t edge;
        int id;
        double length;
    };
    const Case cases[] = {{0, 40, 5.0}, {1, 41, std::numbers::pi}, {2, 42, 2.0}};
    for (const Case& c : cases) {
        auto edge = reinterpret_cast<OzmEdge>(&plate->edges[c.edge]);
        int id = 0;
        double length = 0;
        ASSERT_EQ(api::OzmEdgeIdGet_v(1, edge, &id), 0);
        ASSERT_EQ(api::OzmEdgeLengthEval_v(1, edge, &length), 0);
        EXPECT_EQ(id, c.id);
        EXPECT_NEAR(length, c.length, 1e-12);
    }
    int id = 0;
    EXPECT_EQ(api::OzmEdgeIdGet_v(1, reinterpret_cast<OzmEdge>(&id), &id), OZM_TK_BAD_INPUTS);

    int traversal = 0;
    ASSERT_EQ(api::OzmContourTraversalGet_v(1, reinterpret_cast<OzmContour>(&plate->surfaces[0]), &traversal),
              0);
    EXPECT_EQ(traversal, OZM_CONTOUR_TRAV_EXTERNAL);
    EXPECT_EQ(api::OzmContourTraversalGet_v(1, reinterpret_cast<OzmContour>(&id), &traversal),
              OZM_TK_BAD_INPUTS);
}

int count_frame(OzmAnimframe, int index, void* data) {
    static_cast<std::vector<int>*>(data)->push_back(index);
    return 0;
}
int count_end(void* data) {
    static_cast<std::vector<int>*>(data)->push_back(-1);
    return 0;
}

TEST_F(CollectVisits, AnimationsAreMadePlayedAndTakenApart) {
    SelectionRecord picked;
    picked.item = OzmModelitem{OZM_MDL_PART, 0, handle_of(plate)};
    const OzmSelection pick = session().add_selection(picked);
    OzmMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    OzmAnimmovie movie = nullptr;
    ASSERT_EQ(api::OzmAnimmovieCreate_v(1, handle_of(plate), &movie), 0);
    std::vector<OzmAnimframe> frames(2);
    OzmAnimobject object = nullptr;
    ASSERT_EQ(api::OzmAnimobjectCreate_v(1, pick, identity, &object), 0);
    for (OzmAnimframe& frame : frames) {
        ASSERT_EQ(api::OzmAnimframeCreate_v(1, identity, &frame), 0);
        ASSERT_EQ(api::OzmAnimframeObjAdd_v(1, frame, object), 0);
        ASSERT_EQ(api::OzmAnimmovieFrameAdd_v(1, movie, frame), 0);
    }
    EXPECT_EQ(api::OzmAnimmovieFrameAdd_v(1, movie, frames[0]), OZM_TK_E_FOUND)
        << "a frame is in a movie once";
    EXPECT_EQ(api::OzmAnimobjectCreate_v(1, reinterpret_cast<OzmSelection>(&picked), identity, &object),
              OZM_TK_BAD_INPUTS)
        << "not a selection the session handed out";

    std::vector<int> played;
    ASSERT_EQ(api::OzmBatchAnimationStart_v(1, movie, count_frame, count_end, &played), 0);
    EXPECT_EQ(played, (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(session().events().back().find("animation COLLECT_PART frames=2") != std::string::npos, true)
        << session().events().back();

    std::vector<OzmAnimframe> visited;
    ASSERT_EQ(api::OzmAnimmovieFrameVisit_v(1, movie, keep_frame, nullptr, &visited), 0);
    EXPECT_EQ(visited, frames);
    std::vector<OzmAnimobject> objects;
    ASSERT_EQ(api::OzmAnimframeObjVisit_v(1, frames[1], keep_object, nullptr, &objects), 0);
    EXPECT_EQ(objects, std::vector<OzmAnimobject>{object});

    // Deleting takes a record out of whatever holds it; a deleted handle is refused.
    ASSERT_EQ(api::OzmAnimobjectDelete_v(1, object), 0);
    objects.clear();
    ASSERT_EQ(api::OzmAnimframeObjVisit_v(1, frames[1], keep_object, nullptr, &objects), 0);
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(api::OzmAnimframeObjRemove_v(1, frames[1], object), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(api::OzmAnimmovieFrameRemove_v(1, movie, frames[0]), 0);
    EXPECT_EQ(api::OzmAnimmovieFrameRemove_v(1, movie, frames[0]), OZM_TK_E_NOT_FOUND);
    ASSERT_EQ(api::OzmAnimframeDelete_v(1, frames[1]), 0);
    visited.clear();
    ASSERT_EQ(api::OzmAnimmovieFrameVisit_v(1, movie, keep_frame, nullptr, &visited), 0);
    EXPECT_TRUE(visited.empty());
    EXPECT_EQ(api::OzmAnimframeDelete_v(1, frames[0]), 0);
    EXPECT_EQ(api::OzmAnimmovieDelete_v(1, movie), 0);
    EXPECT_EQ(api::OzmAnimmovieDelete_v(1, movie), OZM_TK_BAD_INPUTS);
}

TEST(CollectVisitsArrays, WideStringArraysTakeCopiesOfTheTexts) {
    OzmArray array = nullptr;
    ASSERT_EQ(api::OzmArrayAlloc_v(1, 0, sizeof(char16_t*), 1, &array), 0);
    char16_t first[] = u"first";
    char16_t* texts[] = {first, nullptr};
    ASSERT_EQ(api::OzmWstringArrayObjectAdd_v(1, &array, -1, 2, texts), 0);
    first[0] = u'F';
    int size = 0;
    ASSERT_EQ(api::OzmArraySizeGet_v(1, array, &size), 0);
    ASSERT_EQ(size, 2);
    EXPECT_EQ(std::u16string(static_cast<char16_t**>(array)[0]), u"first") << "a copy, not the caller's text";
    EXPECT_EQ(std::u16string(static_cast<char16_t**>(array)[1]), u"") << "a null text is an empty one";
    EXPECT_EQ(api::OzmWstringArrayObjectAdd_v(1, &array, -1, 0, texts), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmWstringArrayFree_v(1, &array), 0);
}

} // namespace
