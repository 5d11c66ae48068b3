#include "toolkit/utils/testlib/geometry_print.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/test_log.h"

#include <cmath>
#include <string>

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

int reported(const char* call, int status) {
    tk_test_call_report(call, kCurvePrinter, status, status != 0);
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
    int status = reported("OzmCurvedataTypeGet()", tk_curve_kind_get(curve, &type));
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
        break;
    }
    default:
        line(file, head + "Type Unsupported (" + std::to_string(type) + ")");
        break;
    }
    return status;
}
}
