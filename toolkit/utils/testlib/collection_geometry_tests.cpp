// The collection tests that work from a picked curve or surface: the components of a composite
// curve, the contours of a surface with their edges, and the solid's axes parallel to a plane.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/curve_data.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/collection_tests.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/detail/collection_support.h"
#include "toolkit/utils/testlib/model_utils.h"

#include <cstdio>
#include <string>

namespace {

using namespace testlib::collection;

// The axis-by-plane collector's mode for axes perpendicular to the plane's normal, which lie parallel
// to the plane.
enum { kAlongPlane = 1 };

const char* traversal_name(int traversal) {
    switch (traversal) {
    case OZM_CONTOUR_TRAV_INTERNAL:
        return "Internal";
    case OZM_CONTOUR_TRAV_EXTERNAL:
        return "External";
    case OZM_CONTOUR_TRAV_NONE:
        return "Erroneous";
    default:
        return "Undefined";
    }
}

// The edge lines of one contour; none when its edges cannot be collected.
void write_contour_edges(const char* test, OzmSurface surface, OzmContour contour) {
    OzmArray edges = nullptr;
    if (OzmUtilCollectContourEdges(surface, contour, &edges) != 0) {
        return;
    }
    int count = 0;
    reported("OzmArraySizeGet()", test, OzmArraySizeGet(edges, &count));
    write("\t" + std::to_string(count) + " edges: \n");
    for (int j = 0; j < count; ++j) {
        const OzmEdge edge = static_cast<OzmEdge*>(edges)[j];
        int id = 0;
        int type = 0;
        double length = 0;
        OzmEdgeIdGet(edge, &id);
        reported("OzmEdgeLengthEval()", test, OzmEdgeLengthEval(edge, &length));
        reported("OzmEdgeTypeGet()", test, OzmEdgeTypeGet(edge, &type));
        char line[160];
        std::snprintf(line, sizeof line, "\tID: %d,\tType: %s, \tLen: %f\n", id, type_name(edge_types, type),
                      length);
        write(line);
    }
    reported("OzmArrayFree()", test, OzmArrayFree(&edges));
}

} // namespace

extern "C" {

int OzmTestCollectCurveComponents(void*, int) {
    const char* self = "OzmTestCollectCurveComponents()";
    write("\n# Curve components\n");
    OzmSelection pick = nullptr;
    OzmCurve curve = nullptr;
    if (select_one(self, u"Select the composite curve", "curve", &pick) != 0 ||
        OzmUtilSelectedCurveGet(pick, &curve) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    int type = 0;
    if (reported("OzmCurveTypeGet()", self, OzmCurveTypeGet(curve, &type)) != 0 ||
        type != OZM_CURVE_COMPOSITE) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray components = nullptr;
    int status = OzmUtilCollectCurveComponents(curve, &components);
    if (status != 0) {
        return status;
    }
    int size = 0;
    status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(components, &size));
    write("Number of curve components:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        const testlib::CurveCompRecord& component = static_cast<testlib::CurveCompRecord*>(components)[i];
        write("Index " + std::to_string(component.index) + (component.flip == 1 ? ", flipped" : "") + "\n");
    }
    return reported("OzmArrayFree()", self, OzmArrayFree(&components));
}

int OzmTestCollectContours(void*, int) {
    const char* self = "OzmTestCollectContours()";
    write("\n# Contours\n");
    OzmSelection pick = nullptr;
    OzmSurface surface = nullptr;
    if (select_one(self, u"Select the surface", "surface", &pick) != 0 ||
        OzmUtilSelectedSurfaceGet(pick, &surface) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray contours = nullptr;
    if (OzmUtilCollectSurfaceContours(surface, &contours) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    int size = 0;
    reported("OzmArraySizeGet()", self, OzmArraySizeGet(contours, &size));
    write("Number of contours:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        const OzmContour contour = static_cast<OzmContour*>(contours)[i];
        int traversal = OZM_CONTOUR_TRAV_NONE;
        reported("OzmContourTraversalGet()", self, OzmContourTraversalGet(contour, &traversal));
        write(std::string("Contour: ") + traversal_name(traversal) + "\n");
        write_contour_edges(self, surface, contour);
    }
    return reported("OzmArrayFree()", self, OzmArrayFree(&contours));
}

int OzmTestCollectSolidAxisByPlane(void*, int) {
    const char* self = "OzmTestCollectSolidAxisByPlane()";
    write("\n# Solid axis by plane\n");
    OzmSelection pick = nullptr;
    if (select_one(self, u"Select the plane", "surface", &pick) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem item{};
    OzmSurface plane = nullptr;
    int status = reported("OzmSelectionModelitemGet()", self, OzmSelectionModelitemGet(pick, &item));
    if (status == 0) {
        status = reported("OzmGeomitemToSurface()", self, OzmGeomitemToSurface(&item, &plane));
    }
    if (status != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray axes = nullptr;
    status = OzmUtilCollectSolidAxisByPlane(item.owner, plane, kAlongPlane, &axes);
    if (status != 0) {
        return status;
    }
    return write_names(self, &axes, "Number solid axis parallel to selected plane:\t", false);
}
}
