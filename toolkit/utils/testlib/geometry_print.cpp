#include "toolkit/utils/testlib/geometry_print.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/test_log.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPrintedZero = 1e-6;
constexpr size_t kWrapColumn = 70;

const char* const kCurvePrinter = "OzmUtilCurvedataPrint()";

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

void line(FILE* file, const std::string& text) {
    btk_fputs((text + "\n").c_str(), file);
}

void vector_line(FILE* file, const std::string& prefix, const char* label, const double* v) {
    line(file, prefix + label + " ( " + number(v[0]) + ", " + number(v[1]) + ", " + number(v[2]) + ")");
}

int reported(const char* call, int status, const char* printer = kCurvePrinter) {
    tk_test_call_report(call, printer, status, status != 0);
    return status;
}

// The doubles a toolkit array holds, `per_item` to each of its elements.
void array_print(FILE* file, const std::string& prefix, OzmArray array, int per_item) {
    int size = 0;
    if (array == nullptr || OzmArraySizeGet(array, &size) != 0) {
        return;
    }
    OzmUtilDoubleArrayPrint(file, prefix.c_str(), static_cast<const double*>(array), size * per_item);
}

const char* const kSurfacePrinter = "OzmUtilSurfacedataPrint()";
const char* const kIntfPrinter = "OzmUtilIntfdataPrint()";

int surface_reported(const char* call, int status) {
    return reported(call, status, kSurfacePrinter);
}

// Prints an array the accessor handed out as a copy, then frees the copy.
void copy_print(FILE* file, const std::string& prefix, OzmArray* copy, int per_item) {
    array_print(file, prefix, *copy, per_item);
    if (*copy != nullptr) {
        OzmArrayFree(copy);
    }
}

// Above the point-array limit a B-spline surface's weights and points are huge arrays.
void huge_print(FILE* file, const std::string& prefix, void** huge, int per_item) {
    std::vector<double> values;
    const int32_t count = har_count(huge);
    for (int32_t i = 0; i < count; ++i) {
        int32_t chunk = 0;
        int32_t offset = 0;
        const auto* item = static_cast<const double*>(har_access(huge, i, &chunk, &offset));
        values.insert(values.end(), item, item + per_item);
    }
    OzmUtilDoubleArrayPrint(file, prefix.c_str(), values.data(), static_cast<int>(values.size()));
    har_free(huge);
}

void frame_print(FILE* file, const std::string& prefix, const double* e1, const double* e2, const double* e3,
                 const double* origin) {
    vector_line(file, prefix, "e1", e1);
    vector_line(file, prefix, "e2", e2);
    vector_line(file, prefix, "e3", e3);
    vector_line(file, prefix, "origin", origin);
}

void spline_block(FILE* file, const std::string& head, const std::string& inner, OzmArray (&arrays)[6]) {
    const char* const titles[6] = {"U Param Array", "V Param Array", "Point Array",
                                   "U Der Array",   "V Der Array",   "UV Der Array"};
    for (int i = 0; i < 6; ++i) {
        line(file, head + titles[i]);
        copy_print(file, inner, &arrays[i], i < 2 ? 1 : 3);
    }
}

void contours_print(FILE* file, const std::string& head, const std::string& inner,
                    const OzmSurfaceRecord* record) {
    OzmArray contours = nullptr;
    int count = 0;
    surface_reported("OzmSurfacedataContourArrayGet()", OzmSurfacedataContourArrayGet(record, &contours));
    if (contours != nullptr) {
        OzmArraySizeGet(contours, &count);
    }
    line(file, head + "Contours [" + std::to_string(count) + "]");
    for (int i = 0; i < count; ++i) {
        const OzmContourRecord* contour = &static_cast<const OzmContourRecord*>(contours)[i];
        int traversal = 0;
        OzmArray edge_ids = nullptr;
        surface_reported("OzmContourdataGet()", OzmContourdataGet(contour, &traversal));
        surface_reported("OzmContourdataEdgeIdArrayGet()", OzmContourdataEdgeIdArrayGet(contour, &edge_ids));
        int ids = 0;
        if (edge_ids != nullptr) {
            OzmArraySizeGet(edge_ids, &ids);
        }
        line(file, head + "Contour " + std::to_string(i + 1));
        line(file, inner + "Traversal " +
                       (traversal == -1  ? "internal"
                        : traversal == 0 ? "none"
                                         : "external"));
        line(file, inner + "Edge Id Array [" + std::to_string(ids) + "]");
        std::string text = head + "        ";
        for (int k = 0; k < ids; ++k) {
            text += (k > 0 ? "," : "") + std::to_string(static_cast<const int32_t*>(edge_ids)[k]);
        }
        line(file, text);
    }
    if (contours != nullptr) {
        OzmArrayFree(&contours);
    }
}

// The shape block of a surface by its type.
int shape_print(FILE* file, const std::string& head, const std::string& inner, int type,
                const OzmSurfaceShape& shape) {
    double e1[3] = {};
    double e2[3] = {};
    double e3[3] = {};
    double origin[3] = {};
    switch (type) {
    case OZM_SURFACE_PLANE:
        line(file, head + "Type Plane");
        surface_reported("OzmPlanedataGet()", OzmPlanedataGet(&shape, e1, e2, e3, origin));
        frame_print(file, head, e1, e2, e3, origin);
        break;
    case OZM_SURFACE_CYLINDER: {
        double radius = 0;
        line(file, head + "Type Cylinder");
        surface_reported("OzmCylinderdataGet()", OzmCylinderdataGet(&shape, e1, e2, e3, origin, &radius));
        frame_print(file, head, e1, e2, e3, origin);
        line(file, head + "radius " + number(radius));
        break;
    }
    case OZM_SURFACE_CONE: {
        double alpha = 0;
        line(file, head + "Type Cone");
        surface_reported("OzmConedataGet()", OzmConedataGet(&shape, e1, e2, e3, origin, &alpha));
        frame_print(file, head, e1, e2, e3, origin);
        line(file, head + "alpha " + number(alpha));
        break;
    }
    case OZM_SURFACE_TORUS: {
        double radius1 = 0;
        double radius2 = 0;
        line(file, head + "Type Torus");
        surface_reported("OzmTorusdataGet()",
                         OzmTorusdataGet(&shape, e1, e2, e3, origin, &radius1, &radius2));
        frame_print(file, head, e1, e2, e3, origin);
        line(file, head + "radius1 " + number(radius1));
        line(file, head + "radius2 " + number(radius2));
        break;
    }
    case OZM_SURFACE_SPLINE: {
        OzmArray arrays[6] = {};
        int u_count = 0;
        int v_count = 0;
        line(file, head + "Type Spline");
        surface_reported("OzmSplinesrfdataGet()",
                         OzmSplinesrfdataGet(&shape, &arrays[0], &arrays[1], &arrays[2], &arrays[3],
                                             &arrays[4], &arrays[5], &u_count, &v_count));
        spline_block(file, head, inner, arrays);
        break;
    }
    case OZM_SURFACE_FILLET: {
        OzmCurveRecord splines[3] = {};
        line(file, head + "Type Fillet");
        surface_reported("OzmFilsrfdataGet()",
                         OzmFilsrfdataGet(&shape, &splines[0], &splines[1], &splines[2]));
        const char* const titles[3] = {"Pnt Spline", "Ctr Spline", "Tan Spline"};
        for (int i = 0; i < 3; ++i) {
            line(file, head + titles[i]);
            OzmUtilCurvedataPrint(file, inner.c_str(), &splines[i]);
        }
        break;
    }
    case OZM_SURFACE_RULED: {
        OzmCurveRecord curve1{};
        OzmCurveRecord curve2{};
        line(file, head + "Type Ruled");
        surface_reported("OzmRulsrfdataGet()",
                         OzmRulsrfdataGet(&shape, e1, e2, e3, origin, &curve1, &curve2));
        frame_print(file, head, e1, e2, e3, origin);
        line(file, head + "Curve_1");
        OzmUtilCurvedataPrint(file, inner.c_str(), &curve1);
        line(file, head + "Curve_2");
        OzmUtilCurvedataPrint(file, inner.c_str(), &curve2);
        break;
    }
    case OZM_SURFACE_REVOLVED:
    case OZM_SURFACE_TABULATED: {
        OzmCurveRecord curve{};
        const bool revolved = type == OZM_SURFACE_REVOLVED;
        line(file, head + (revolved ? "Type Rev" : "Type Tabcyl"));
        surface_reported(revolved ? "OzmSrfrevdataGet()" : "OzmTabcyldataGet()",
                         revolved ? OzmSrfrevdataGet(&shape, e1, e2, e3, origin, &curve)
                                  : OzmTabcyldataGet(&shape, e1, e2, e3, origin, &curve));
        frame_print(file, head, e1, e2, e3, origin);
        line(file, head + "Curve");
        OzmUtilCurvedataPrint(file, inner.c_str(), &curve);
        break;
    }
    case OZM_SURFACE_BSPLINE: {
        int degrees[2] = {};
        OzmArray u_knots = nullptr;
        OzmArray v_knots = nullptr;
        void* weights = nullptr;
        void* points = nullptr;
        int u_knot_count = 0;
        int v_knot_count = 0;
        int point_count = 0;
        line(file, head + "Type B_spline");
        surface_reported("OzmBsplinesrfdataGet()",
                         OzmBsplinesrfdataGet(&shape, degrees, &u_knots, &v_knots, &weights, &points,
                                              &u_knot_count, &v_knot_count, &point_count));
        line(file, head + "degree " + std::to_string(degrees[0]) + ", " + std::to_string(degrees[1]));
        line(file, head + "U Param Array");
        copy_print(file, inner, &u_knots, 1);
        line(file, head + "V Param Array");
        copy_print(file, inner, &v_knots, 1);
        const bool huge = point_count > OZM_MAX_POINT_ARRAY_COUNT;
        if (weights != nullptr) {
            line(file, head + "Weights Array");
            huge ? huge_print(file, inner, &weights, 1) : copy_print(file, inner, &weights, 1);
        }
        line(file, head + "Point Array");
        if (points != nullptr) {
            huge ? huge_print(file, inner, &points, 3) : copy_print(file, inner, &points, 3);
        }
        break;
    }
    case OZM_SURFACE_FOREIGN: {
        const OzmShapeFrame& frame = shape.foreign.frame;
        line(file, head + "Type Foreign");
        frame_print(file, head, frame.e1, frame.e2, frame.e3, frame.origin);
        line(file, head + "Forein Id " + std::to_string(shape.foreign.foreign_id));
        break;
    }
    case OZM_SURFACE_CYLINDER_SPLINE: {
        OzmArray arrays[6] = {};
        int u_count = 0;
        int v_count = 0;
        line(file, head + "Type Cyl Spl");
        surface_reported("OzmCylsplsrfdataGet()",
                         OzmCylsplsrfdataGet(&shape, e1, e2, e3, origin, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr));
        frame_print(file, head, e1, e2, e3, origin);
        // Its spline is a type-40 field set, read by the spline surface's own accessor.
        OzmSurfaceShape spline{};
        spline.spline = shape.cylinder_spline.spline;
        surface_reported("OzmSplinesrfdataGet()",
                         OzmSplinesrfdataGet(&spline, &arrays[0], &arrays[1], &arrays[2], &arrays[3],
                                             &arrays[4], &arrays[5], &u_count, &v_count));
        line(file, head + "Spline Srf");
        spline_block(file, head, inner, arrays);
        break;
    }
    default:
        line(file, head + "Type Unsupported (" + std::to_string(type) + ")");
        break;
    }
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" {

void OzmUtilDoubleArrayPrint(FILE* file, const char* prefix, const double* values, int count) {
    std::string text = prefix;
    for (int i = 0; i < count; ++i) {
        const double value = std::fabs(values[i]) < kPrintedZero ? 0.0 : values[i];
        text += number(value);
        const bool last = i == count - 1;
        if (!last) {
            text += ",";
        }
        if (text.size() > kWrapColumn || last) {
            line(file, text);
            text = prefix;
        } else {
            text += " ";
        }
    }
}

int OzmUtilCurvedataPrint(FILE* file, const char* prefix, const OzmCurveRecord* curve) {
    const std::string head = prefix;
    const std::string inner = head + "    ";
    int type = 0;
    int status = reported("OzmCurvedataTypeGet()", OzmCurvedataTypeGet(curve, &type));
    double a[3] = {};
    double b[3] = {};
    double c[3] = {};
    switch (type) {
    case OZM_CURVE_POINT:
        line(file, head + "Type Point");
        status = reported("OzmPointdataGet()", OzmPointdataGet(curve, a));
        vector_line(file, inner, "pos", a);
        break;
    case OZM_CURVE_LINE:
        line(file, head + "Type Line ");
        status = reported("OzmLinedataGet()", OzmLinedataGet(curve, a, b));
        vector_line(file, inner, "end1", a);
        vector_line(file, inner, "end2", b);
        break;
    case OZM_CURVE_ARC: {
        double start = 0;
        double end = 0;
        double radius = 0;
        line(file, head + "Type Arc");
        status = reported("OzmArcdataGet()", OzmArcdataGet(curve, a, b, c, &start, &end, &radius));
        vector_line(file, inner, "vec1", a);
        vector_line(file, inner, "vec2", b);
        vector_line(file, inner, "origin", c);
        line(file, inner + "start_angle " + number(start));
        line(file, inner + "end_angle " + number(end));
        line(file, inner + "radius " + number(radius));
        break;
    }
    case OZM_CURVE_SPLINE: {
        OzmArray parameters = nullptr;
        OzmArray points = nullptr;
        OzmArray tangents = nullptr;
        int count = 0;
        line(file, head + "Type Spline");
        status =
            reported("OzmSplinedataGet()", OzmSplinedataGet(curve, &parameters, &points, &tangents, &count));
        line(file, head + "Parameters");
        array_print(file, inner, parameters, 1);
        line(file, head + "Points");
        array_print(file, inner, points, 3);
        line(file, head + "Tangent Vectors");
        array_print(file, inner, tangents, 3);
        break;
    }
    case OZM_CURVE_BSPLINE: {
        int degree = 0;
        OzmArray knots = nullptr;
        OzmArray weights = nullptr;
        OzmArray control_points = nullptr;
        int knot_count = 0;
        int point_count = 0;
        line(file, head + "Type B_spline");
        status =
            reported("OzmBsplinedataGet()", OzmBsplinedataGet(curve, &degree, &knots, &weights,
                                                              &control_points, &knot_count, &point_count));
        line(file, inner + "Degree " + std::to_string(degree));
        line(file, head + "Parameters");
        array_print(file, inner, knots, 1);
        if (weights != nullptr) {
            line(file, head + "Weights");
            array_print(file, inner, weights, 1);
        }
        line(file, head + "Points");
        array_print(file, inner, control_points, 3);
        break;
    }
    case OZM_CURVE_ELLIPSE: {
        double x_length = 0;
        double y_length = 0;
        double start = 0;
        double end = 0;
        line(file, head + "Type Ellipse");
        status = reported("OzmEllipsedataGet()",
                          OzmEllipsedataGet(curve, a, b, c, &x_length, &y_length, &start, &end));
        vector_line(file, inner, "origin", a);
        vector_line(file, inner, "x axis", b);
        vector_line(file, inner, "y axis", c);
        line(file, inner + "x axis length " + number(x_length));
        line(file, inner + "y axis length " + number(y_length));
        line(file, inner + "start_angle parameter " + number(start));
        line(file, inner + "end_angle parameter " + number(end));
        line(file, inner + "start_angle " +
                       number(std::atan2(y_length * std::sin(start), x_length * std::cos(start))));
        line(file,
             inner + "end_angle " + number(std::atan2(y_length * std::sin(end), x_length * std::cos(end))));
        break;
    }
    case OZM_CURVE_COMPOSITE: {
        OzmArray components = nullptr;
        line(file, head + "Type Composite");
        status = reported("OzmCompositeCurvedataGet()", OzmCompositeCurvedataGet(curve, &components));
        int size = 0;
        if (components == nullptr || reported("OzmArraySizeGet()", OzmArraySizeGet(components, &size)) != 0) {
            OzmArrayFree(&components);
            break;
        }
        line(file, head + "Components [" + std::to_string(size) + "]");
        for (int i = 0; i < size; ++i) {
            OzmCurveRecord component{};
            int32_t direction = 0;
            status = reported("OzmComponentCurvedataGet()",
                              OzmComponentCurvedataGet(&static_cast<const OzmComponentCurve*>(components)[i],
                                                       &component, &direction));
            line(file, inner + "Component " + std::to_string(i));
            line(file, inner + "Direction " + std::to_string(direction));
            status = OzmUtilCurvedataPrint(file, inner.c_str(), &component);
        }
        // The component array is a copy handed out to the printer.
        OzmArrayFree(&components);
        break;
    }
    default:
        line(file, head + "Type Unsupported (" + std::to_string(type) + ")");
        break;
    }
    return status;
}

int OzmUtilSurfacedataPrint(FILE* file, const char* prefix, const OzmSurfaceRecord* surface) {
    const std::string head = prefix;
    const std::string inner = head + "    ";
    int type = 0;
    double uv_min[2] = {};
    double uv_max[2] = {};
    int orientation = 0;
    OzmSurfaceShape shape{};
    int id = 0;
    surface_reported("OzmSurfacedataGet()",
                     OzmSurfacedataGet(surface, &type, uv_min, uv_max, &orientation, &shape, &id));
    line(file, head + "Id  " + std::to_string(id));
    line(file, head + "Uv min ( " + number(uv_min[0]) + ", " + number(uv_min[1]) + ")");
    line(file, head + "Uv max ( " + number(uv_max[0]) + ", " + number(uv_max[1]) + ")");
    line(file, head + "Orient " + std::to_string(orientation));
    contours_print(file, head, inner, surface);
    return shape_print(file, head, inner, type, shape);
}

int OzmUtilIntfdataPrint(FILE* file, const OzmIntfData* data) {
    double accuracy = 0;
    int accuracy_type = 0;
    OzmVector outline[2] = {};
    reported("OzmIntfDataAccuracyGet()", OzmIntfDataAccuracyGet(data, &accuracy), kIntfPrinter);
    reported("OzmIntfDataAccuracytypeGet()", OzmIntfDataAccuracytypeGet(data, &accuracy_type), kIntfPrinter);
    reported("OzmIntfDataOutlineGet()", OzmIntfDataOutlineGet(data, outline), kIntfPrinter);
    line(file, "Accuracy " + number(accuracy));
    line(file, "Accuracy type " + std::to_string(accuracy_type));
    line(file, "Outline ( " + number(outline[0][0]) + ", " + number(outline[0][1]) + ", " +
                   number(outline[0][2]) + ") - ( " + number(outline[1][0]) + ", " + number(outline[1][1]) +
                   ", " + number(outline[1][2]) + ")");

    int count = 0;
    reported("OzmIntfDataSurfaceCount()", OzmIntfDataSurfaceCount(data, &count), kIntfPrinter);
    line(file, "Surfaces [" + std::to_string(count) + "]");
    for (int i = 0; i < count; ++i) {
        OzmSurfaceRecord* surface = nullptr;
        if (reported("OzmIntfDataSurfaceGet()", OzmIntfDataSurfaceGet(data, i, &surface), kIntfPrinter) !=
            0) {
            continue;
        }
        line(file, "Surface  " + std::to_string(i + 1));
        OzmUtilSurfacedataPrint(file, "    ", surface);
        tk_surface_free_only(surface);
    }

    count = 0;
    reported("OzmIntfDataEdgeCount()", OzmIntfDataEdgeCount(data, &count), kIntfPrinter);
    line(file, "Edges [" + std::to_string(count) + "]");
    for (int i = 0; i < count; ++i) {
        OzmEdgeRecord* edge = nullptr;
        if (reported("OzmIntfDataEdgeGet()", OzmIntfDataEdgeGet(data, i, &edge), kIntfPrinter) != 0) {
            continue;
        }
        int id = 0;
        int surface_ids[2] = {};
        int directions[2] = {};
        OzmArray uv_points = nullptr;
        OzmCurveRecord uv_curves[2] = {};
        OzmCurveRecord curve{};
        reported("OzmEdgedataGet()",
                 OzmEdgedataGet(edge, &id, surface_ids, directions, &uv_points, uv_curves, &curve),
                 kIntfPrinter);
        line(file, "Edge " + std::to_string(i + 1));
        line(file, "    Id " + std::to_string(id));
        line(file,
             "    Surfaces Ids " + std::to_string(surface_ids[0]) + " " + std::to_string(surface_ids[1]));
        line(file, "    Edge dirs " + std::to_string(directions[0]) + " " + std::to_string(directions[1]));
        line(file, "    Edge curve");
        OzmUtilCurvedataPrint(file, "    ", &curve);
        line(file, "    Edge uv curve[0]");
        OzmUtilCurvedataPrint(file, "        ", &uv_curves[0]);
        line(file, "    Edge uv curve[1]");
        OzmUtilCurvedataPrint(file, "        ", &uv_curves[1]);
        line(file, "    Edge uv point array");
        // A uv point is two values {u, v}.
        copy_print(file, "        ", &uv_points, 2);
        tk_edge_free_only(edge);
    }

    count = 0;
    reported("OzmIntfDataQuiltCount()", OzmIntfDataQuiltCount(data, &count), kIntfPrinter);
    line(file, "Quits [" + std::to_string(count) + "]");
    for (int i = 0; i < count; ++i) {
        OzmQuiltRecord* quilt = nullptr;
        if (reported("OzmIntfDataQuiltGet()", OzmIntfDataQuiltGet(data, i, &quilt), kIntfPrinter) != 0) {
            continue;
        }
        int id = 0;
        OzmArray surfaces = nullptr;
        reported("OzmQuiltdataIdGet()", OzmQuiltdataIdGet(quilt, &id), kIntfPrinter);
        reported("OzmQuiltdataSurfArrayGet()", OzmQuiltdataSurfArrayGet(quilt, &surfaces), kIntfPrinter);
        int size = 0;
        if (surfaces != nullptr) {
            OzmArraySizeGet(surfaces, &size);
        }
        line(file, "Quit " + std::to_string(i + 1));
        line(file, "    Id " + std::to_string(id));
        line(file, "    Quit surfaces " + std::to_string(size));
        for (int j = 0; j < size; ++j) {
            line(file, "    Quit surface  " + std::to_string(j + 1));
            OzmUtilSurfacedataPrint(file, "        ", static_cast<OzmSurfaceRecord**>(surfaces)[j]);
        }
        if (surfaces != nullptr) {
            OzmArrayFree(&surfaces);
        }
        tk_quilt_free_only(quilt);
    }
    return OZM_TK_NO_ERROR;
}
}
