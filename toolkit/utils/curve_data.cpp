#include "toolkit/utils/curve_data.h"

#include "toolkit/utils/record_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <cstring>

namespace {

using tk_records::array_count;
using tk_records::copy_array;
using tk_records::copy_out;
using tk_records::copy_vector;
using tk_records::free_array;
using tk_records::put;

constexpr double kRelativeTolerance = 1e-9;

int kind_of(const OzmCurveRecord* record) {
    return record->kind & 0xFF;
}

// -2 without a record, -18 for another kind, 0 otherwise.
int read_check(const OzmCurveRecord* record, int kind) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    return kind_of(record) == kind ? OZM_TK_NO_ERROR : OZM_TK_INVALID_TYPE;
}

double knot_tolerance(const double* knots, int count) {
    return kRelativeTolerance * std::fabs(knots[count - 1] - knots[0]);
}

// The owned curve of a kind-56 record: a full one is freed only when its release succeeded, a compact
// one is freed whatever its release gave. The pointer is cleared once the curve is gone.
int owned_curve_free(OzmCurveRecord*& curve) {
    const int status = OzmCurvedataFree(curve);
    if (status == OZM_TK_NO_ERROR) {
        curve = nullptr;
    }
    return status;
}

int owned_curve_free(OzmCompactCurveRecord*& curve) {
    const int status = tk_compact_curve_free(curve);
    curve = nullptr;
    return status;
}

// Releases the arrays and blocks a spline, B-spline or kind-40 record owns.
template <typename Curve> void release_owned_arrays(Curve& record) {
    switch (record.kind & 0xFF) {
    case OZM_CURVE_SPLINE:
        free_array(&record.data.spline.parameters);
        free_array(&record.data.spline.points);
        free_array(&record.data.spline.tangents);
        break;
    case OZM_CURVE_BSPLINE:
        free_array(&record.data.bspline.weights);
        free_array(&record.data.bspline.knots);
        free_array(&record.data.bspline.control_points);
        break;
    case OZM_CURVE_KIND40:
        if (record.data.kind40.points != nullptr) {
            freemem(record.data.kind40.points);
            record.data.kind40.points = nullptr;
        }
        break;
    default:
        break;
    }
}

template <typename Curve> int release_layout(Curve* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (record->kind & 0xFF) {
    case OZM_CURVE_COMPOSITE: {
        OzmArray& components = record->data.composite.components;
        const int count = array_count(components);
        for (int i = 0; i < count; ++i) {
            auto* component = static_cast<OzmComponentLayout<Curve>*>(components) + i;
            const int status = release_layout(&component->curve);
            if (status != OZM_TK_NO_ERROR) {
                return status;
            }
        }
        free_array(&components);
        break;
    }
    case OZM_CURVE_SURFACE_CURVE:
        if (record->data.surface_curve.curve != nullptr) {
            const int status = owned_curve_free(record->data.surface_curve.curve);
            if (status != OZM_TK_NO_ERROR) {
                return status;
            }
        }
        break;
    default:
        release_owned_arrays(*record);
        break;
    }
    record->kind = OZM_CURVE_RELEASED;
    return OZM_TK_NO_ERROR;
}

template <typename Curve> int array_free_layout(Curve** block, int count) {
    if (block == nullptr || *block == nullptr || count <= 0) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < count; ++i) {
        release_owned_arrays((*block)[i]);
    }
    freemem(*block);
    *block = nullptr;
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" {

int OzmPointdataInit(const double* position, OzmCurveRecord* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = OZM_CURVE_POINT;
    copy_vector(out->data.position, position);
    return OZM_TK_NO_ERROR;
}

int OzmPointdataGet(const OzmCurveRecord* record, double* position) {
    const int status = read_check(record, OZM_CURVE_POINT);
    if (status == OZM_TK_NO_ERROR) {
        copy_vector(position, record->data.position);
    }
    return status;
}

int OzmLinedataInit(const double* end1, const double* end2, OzmCurveRecord* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = OZM_CURVE_LINE;
    copy_vector(out->data.line.end1, end1);
    copy_vector(out->data.line.end2, end2);
    return OZM_TK_NO_ERROR;
}

int OzmLinedataGet(const OzmCurveRecord* record, double* end1, double* end2) {
    const int status = read_check(record, OZM_CURVE_LINE);
    if (status == OZM_TK_NO_ERROR) {
        copy_vector(end1, record->data.line.end1);
        copy_vector(end2, record->data.line.end2);
    }
    return status;
}

int OzmArcdataInit(const double* vector1, const double* vector2, const double* origin, double start_angle,
                   double end_angle, double radius, OzmCurveRecord* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = OZM_CURVE_ARC;
    auto& arc = out->data.arc;
    copy_vector(arc.vector1, vector1);
    copy_vector(arc.vector2, vector2);
    copy_vector(arc.origin, origin);
    arc.start_angle = start_angle;
    arc.end_angle = end_angle;
    arc.radius = radius;
    return OZM_TK_NO_ERROR;
}

int OzmArcdataGet(const OzmCurveRecord* record, double* vector1, double* vector2, double* origin,
                  double* start_angle, double* end_angle, double* radius) {
    const int status = read_check(record, OZM_CURVE_ARC);
    if (status == OZM_TK_NO_ERROR) {
        const auto& arc = record->data.arc;
        copy_vector(vector1, arc.vector1);
        copy_vector(vector2, arc.vector2);
        copy_vector(origin, arc.origin);
        put(start_angle, arc.start_angle);
        put(end_angle, arc.end_angle);
        put(radius, arc.radius);
    }
    return status;
}

int OzmEllipsedataInit(const double* origin, const double* x_axis, const double* y_axis, double x_length,
                       double y_length, double start_parameter, double end_parameter, OzmCurveRecord* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = OZM_CURVE_ELLIPSE;
    auto& ellipse = out->data.ellipse;
    copy_vector(ellipse.origin, origin);
    copy_vector(ellipse.x_axis, x_axis);
    copy_vector(ellipse.y_axis, y_axis);
    ellipse.x_length = x_length;
    ellipse.y_length = y_length;
    ellipse.start_parameter = start_parameter;
    ellipse.end_parameter = end_parameter;
    return OZM_TK_NO_ERROR;
}

int OzmEllipsedataGet(const OzmCurveRecord* record, double* origin, double* x_axis, double* y_axis,
                      double* x_length, double* y_length, double* start_parameter, double* end_parameter) {
    const int status = read_check(record, OZM_CURVE_ELLIPSE);
    if (status == OZM_TK_NO_ERROR) {
        const auto& ellipse = record->data.ellipse;
        copy_vector(origin, ellipse.origin);
        copy_vector(x_axis, ellipse.x_axis);
        copy_vector(y_axis, ellipse.y_axis);
        put(x_length, ellipse.x_length);
        put(y_length, ellipse.y_length);
        put(start_parameter, ellipse.start_parameter);
        put(end_parameter, ellipse.end_parameter);
    }
    return status;
}

int tk_curve_kind10_init(OzmCurveRecord* out, const double* point1, const double* point2,
                         const double* value) {
    if (out == nullptr || point1 == nullptr || point2 == nullptr || value == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = OZM_CURVE_KIND10;
    copy_vector(out->data.kind10.point1, point1);
    copy_vector(out->data.kind10.point2, point2);
    out->data.kind10.value = *value;
    return OZM_TK_NO_ERROR;
}

int tk_curve_kind10_get(double* point1, double* point2, double* value, const OzmCurveRecord* record) {
    const int status = read_check(record, OZM_CURVE_KIND10);
    if (status == OZM_TK_NO_ERROR) {
        copy_vector(point1, record->data.kind10.point1);
        copy_vector(point2, record->data.kind10.point2);
        put(value, record->data.kind10.value);
    }
    return status;
}

int tk_curve_kind6_init(const char16_t* text, const double* point, double value, int32_t number,
                        const char16_t* name, const double* values, OzmCurveRecord* out) {
    if (out == nullptr || text == nullptr || point == nullptr || name == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = OZM_CURVE_KIND6;
    auto& data = out->data.kind6;
    std::memcpy(data.text, text, sizeof data.text);
    copy_vector(data.point, point);
    data.value = value;
    data.number = number;
    std::memcpy(data.name, name, sizeof data.name);
    if (values != nullptr) {
        std::memcpy(data.values, values, sizeof data.values);
    }
    return OZM_TK_NO_ERROR;
}

int tk_curve_kind6_get(const OzmCurveRecord* record, char16_t* text, double* point, double* value,
                       int32_t* number, char16_t* name, double* values) {
    const int status = read_check(record, OZM_CURVE_KIND6);
    if (status == OZM_TK_NO_ERROR) {
        const auto& data = record->data.kind6;
        if (text != nullptr) {
            std::memcpy(text, data.text, sizeof data.text);
        }
        copy_vector(point, data.point);
        put(value, data.value);
        put(number, data.number);
        if (name != nullptr) {
            std::memcpy(name, data.name, sizeof data.name);
        }
        if (values != nullptr) {
            std::memcpy(values, data.values, sizeof data.values);
        }
    }
    return status;
}

int tk_curve_kind8_init(const double* point1, const double* point2, OzmCurveRecord* out) {
    if (out == nullptr || point1 == nullptr || point2 == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = OZM_CURVE_KIND8;
    copy_vector(out->data.kind8.point1, point1);
    copy_vector(out->data.kind8.point2, point2);
    return OZM_TK_NO_ERROR;
}

int tk_curve_kind8_get(const OzmCurveRecord* record, double* point1, double* point2) {
    const int status = read_check(record, OZM_CURVE_KIND8);
    if (status == OZM_TK_NO_ERROR) {
        copy_vector(point1, record->data.kind8.point1);
        copy_vector(point2, record->data.kind8.point2);
    }
    return status;
}

int OzmSplinedataInit(OzmArray parameters, OzmArray points, OzmArray tangents, int count,
                      OzmCurveRecord* out) {
    // A spline without points has no parameter range; it is refused.
    if (out == nullptr || count < 1 || array_count(parameters) != count || array_count(points) != count ||
        array_count(tangents) != count) {
        return OZM_TK_BAD_INPUTS;
    }
    const auto* values = static_cast<const double*>(parameters);
    const double step = kRelativeTolerance * std::fabs(values[count - 1] - values[0]);
    for (int i = 0; i + 1 < count; ++i) {
        if (values[i + 1] < values[i] + step) {
            return OZM_TK_BAD_INPUTS;
        }
    }
    OzmArray copies[3] = {};
    int status = copy_array(parameters, sizeof(double), &copies[0]);
    if (status == OZM_TK_NO_ERROR) {
        status = copy_array(points, sizeof(OzmVector), &copies[1]);
    }
    if (status == OZM_TK_NO_ERROR) {
        status = copy_array(tangents, sizeof(OzmVector), &copies[2]);
    }
    if (status != OZM_TK_NO_ERROR) {
        for (OzmArray& copy : copies) {
            free_array(&copy);
        }
        return status;
    }
    out->kind = OZM_CURVE_SPLINE;
    out->data.spline.parameters = copies[0];
    out->data.spline.points = copies[1];
    out->data.spline.tangents = copies[2];
    out->data.spline.count = count;
    return OZM_TK_NO_ERROR;
}

int OzmSplinedataGet(const OzmCurveRecord* record, OzmArray* parameters, OzmArray* points, OzmArray* tangents,
                     int* count) {
    int status = read_check(record, OZM_CURVE_SPLINE);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    const auto& spline = record->data.spline;
    status = copy_out(spline.parameters, sizeof(double), parameters);
    if (status == OZM_TK_NO_ERROR) {
        status = copy_out(spline.points, sizeof(OzmVector), points);
    }
    if (status == OZM_TK_NO_ERROR) {
        status = copy_out(spline.tangents, sizeof(OzmVector), tangents);
    }
    put(count, static_cast<int>(spline.count));
    return status;
}

int OzmBsplinedataInit(int degree, OzmArray knots, OzmArray weights, OzmArray control_points, int knot_count,
                       int point_count, OzmCurveRecord* out) {
    if (out == nullptr || array_count(knots) != knot_count || array_count(control_points) != point_count ||
        (weights != nullptr && array_count(weights) != point_count)) {
        return OZM_TK_BAD_INPUTS;
    }
    auto& bspline = out->data.bspline;
    out->kind = OZM_CURVE_BSPLINE;
    bspline.knot_count = knot_count;
    bspline.point_count = point_count;
    bspline.degree = degree;
    bspline.knots = nullptr;
    bspline.weights = nullptr;
    bspline.control_points = nullptr;
    if (degree <= 0) {
        return OZM_TK_BAD_INPUTS;
    }
    int status = copy_array(knots, sizeof(double), &bspline.knots);
    if (status == OZM_TK_NO_ERROR) {
        status = copy_array(control_points, sizeof(OzmVector), &bspline.control_points);
    }
    if (status == OZM_TK_NO_ERROR && weights != nullptr) {
        status = copy_array(weights, sizeof(double), &bspline.weights);
    }
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    return tk_bspline_knots_check(degree, knots, knot_count);
}

int tk_bspline_knots_check(int degree, OzmArray knots, int knot_count) {
    if (degree <= 0 || knot_count < 2 || array_count(knots) < knot_count) {
        return OZM_TK_BAD_INPUTS;
    }
    const auto* k = static_cast<const double*>(knots);
    const double tol = knot_tolerance(k, knot_count);
    for (int i = 0; i + 1 < knot_count; ++i) {
        if (k[i + 1] < k[i] - tol) {
            return OZM_TK_BAD_INPUTS;
        }
    }
    if (degree >= 4) {
        return OZM_TK_BSPL_UNSUITABLE_DEGREE;
    }
    if (knot_count < degree + 1) {
        return OZM_TK_BSPL_NON_STD_END_KNOTS;
    }
    for (int i = 0; i <= degree; ++i) {
        if (std::fabs(k[i] - k[0]) > tol || std::fabs(k[knot_count - 1 - i] - k[knot_count - 1]) > tol) {
            return OZM_TK_BSPL_NON_STD_END_KNOTS;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmBsplinedataGet(const OzmCurveRecord* record, int* degree, OzmArray* knots, OzmArray* weights,
                      OzmArray* control_points, int* knot_count, int* point_count) {
    put(degree, 0);
    put(knots, OzmArray{nullptr});
    put(weights, OzmArray{nullptr});
    put(control_points, OzmArray{nullptr});
    put(knot_count, 0);
    put(point_count, 0);
    int status = read_check(record, OZM_CURVE_BSPLINE);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    const auto& bspline = record->data.bspline;
    put(degree, static_cast<int>(bspline.degree));
    status = copy_out(bspline.knots, sizeof(double), knots);
    if (status == OZM_TK_NO_ERROR) {
        status = copy_out(bspline.weights, sizeof(double), weights);
    }
    if (status == OZM_TK_NO_ERROR) {
        status = copy_out(bspline.control_points, sizeof(OzmVector), control_points);
    }
    put(knot_count, static_cast<int>(bspline.knot_count));
    put(point_count, static_cast<int>(bspline.point_count));
    return status;
}

int tk_curve_kind40_init(int32_t value, const OzmVector* points, int count, OzmCurveRecord* out) {
    if (out == nullptr || points == nullptr || count <= 0) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* block = static_cast<OzmVector*>(getmem_null(count * static_cast<int32_t>(sizeof(OzmVector))));
    if (block == nullptr) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    std::memcpy(block, points, static_cast<size_t>(count) * sizeof(OzmVector));
    out->kind = OZM_CURVE_KIND40;
    out->data.kind40.value = value;
    out->data.kind40.points = block;
    out->data.kind40.count = count;
    return OZM_TK_NO_ERROR;
}

int tk_curve_kind40_get(const OzmCurveRecord* record, int32_t* value, OzmVector** points, int* count) {
    const int status = read_check(record, OZM_CURVE_KIND40);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    const auto& data = record->data.kind40;
    put(value, data.value);
    if (points != nullptr && count != nullptr) {
        const size_t bytes = static_cast<size_t>(data.count) * sizeof(OzmVector);
        auto* block = static_cast<OzmVector*>(getmem_null(static_cast<int32_t>(bytes)));
        if (block == nullptr) {
            return OZM_TK_OUT_OF_MEMORY;
        }
        std::memcpy(block, data.points, bytes);
        *points = block;
        *count = data.count;
    }
    return OZM_TK_NO_ERROR;
}

int OzmCompositeCurvedataInit(OzmArray components, OzmCurveRecord* out) {
    if (out == nullptr || components == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray copy = nullptr;
    const int status = copy_array(components, sizeof(OzmComponentCurve), &copy);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    out->kind = OZM_CURVE_COMPOSITE;
    out->data.composite.components = copy;
    return OZM_TK_NO_ERROR;
}

int OzmCompositeCurvedataGet(const OzmCurveRecord* record, OzmArray* components) {
    const int status = read_check(record, OZM_CURVE_COMPOSITE);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    return copy_out(record->data.composite.components, sizeof(OzmComponentCurve), components);
}

int OzmSurfcurvedataInit(int32_t surface_id, const OzmCurveRecord* curve, OzmCurveRecord* out) {
    if (curve == nullptr || out == nullptr || surface_id == 0) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (kind_of(curve)) {
    case OZM_CURVE_POINT:
    case OZM_CURVE_LINE:
    case OZM_CURVE_ARC:
    case OZM_CURVE_SPLINE:
    case OZM_CURVE_BSPLINE:
    case OZM_CURVE_COMPOSITE:
        break;
    default:
        return OZM_TK_INVALID_TYPE;
    }
    out->kind = OZM_CURVE_SURFACE_CURVE;
    out->data.surface_curve.surface_id = surface_id;
    out->data.surface_curve.curve = nullptr;
    OzmCurveRecord* owned = nullptr;
    const int status = OzmCurvedataAlloc(&owned);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    OzmCurvedataCopy(curve, owned);
    out->data.surface_curve.curve = owned;
    return OZM_TK_NO_ERROR;
}

int OzmSurfcurvedataGet(const OzmCurveRecord* record, int32_t* surface_id, OzmCurveRecord** curve) {
    const int status = read_check(record, OZM_CURVE_SURFACE_CURVE);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    put(surface_id, record->data.surface_curve.surface_id);
    if (curve != nullptr) {
        *curve = nullptr;
        OzmCurveRecord* copy = nullptr;
        const int alloc_status = OzmCurvedataAlloc(&copy);
        if (alloc_status != OZM_TK_NO_ERROR) {
            return alloc_status;
        }
        if (record->data.surface_curve.curve != nullptr) {
            OzmCurvedataCopy(record->data.surface_curve.curve, copy);
        }
        *curve = copy;
    }
    return OZM_TK_NO_ERROR;
}

int tk_curve_kind_get(const OzmCurveRecord* record, int* kind) {
    if (record == nullptr || kind == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *kind = kind_of(record);
    return OZM_TK_NO_ERROR;
}

int OzmCurvedataTypeGet(const OzmCurveRecord* record, int* type) {
    return tk_curve_kind_get(record, type);
}

int tk_curve_kind_set(OzmCurveRecord* record, int kind_word) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->kind = kind_word;
    return OZM_TK_NO_ERROR;
}

int OzmComponentCurvedataInit(const OzmCurveRecord* curve, int32_t direction, OzmComponentCurve* out) {
    if (curve == nullptr || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(&out->curve, curve, sizeof *curve);
    out->direction = direction;
    return OZM_TK_NO_ERROR;
}

int OzmComponentCurvedataGet(const OzmComponentCurve* record, OzmCurveRecord* curve, int32_t* direction) {
    if (record == nullptr || curve == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(curve, &record->curve, sizeof *curve);
    put(direction, record->direction);
    return OZM_TK_NO_ERROR;
}

int tk_component_curve_alloc(OzmComponentCurve** out) {
    return tk_records::zeroed_alloc(out);
}

int tk_component_curve_free(OzmComponentCurve* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = OzmCurvedataMemoryFree(&record->curve);
    freemem(record);
    return status;
}

int OzmCurvedataAlloc(OzmCurveRecord** out) {
    return tk_records::zeroed_alloc(out);
}

int OzmCurvedataMemoryFree(OzmCurveRecord* record) {
    return release_layout(record);
}

int OzmCurvedataFree(OzmCurveRecord* record) {
    const int status = OzmCurvedataMemoryFree(record);
    if (status == OZM_TK_NO_ERROR) {
        freemem(record);
    }
    return status;
}

int OzmCurvedataCopy(const OzmCurveRecord* source, OzmCurveRecord* destination) {
    int kind = 0;
    int status = tk_curve_kind_get(source, &kind);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    switch (kind) {
    case OZM_CURVE_POINT:
    case OZM_CURVE_LINE:
    case OZM_CURVE_ARC:
    case OZM_CURVE_ELLIPSE:
    case OZM_CURVE_KIND6:
    case OZM_CURVE_KIND8:
    case OZM_CURVE_KIND10:
        // Nothing owned: the read and fill of these kinds copy fields only.
        if (destination == nullptr) {
            return OZM_TK_BAD_INPUTS;
        }
        std::memcpy(destination, source, sizeof *source);
        return OZM_TK_NO_ERROR;
    case OZM_CURVE_SPLINE: {
        OzmArray parameters = nullptr, points = nullptr, tangents = nullptr;
        int count = 0;
        status = OzmSplinedataGet(source, &parameters, &points, &tangents, &count);
        if (status == OZM_TK_NO_ERROR) {
            status = OzmSplinedataInit(parameters, points, tangents, count, destination);
        }
        free_array(&parameters);
        free_array(&points);
        free_array(&tangents);
        return status;
    }
    case OZM_CURVE_BSPLINE: {
        int degree = 0, knot_count = 0, point_count = 0;
        OzmArray knots = nullptr, weights = nullptr, control_points = nullptr;
        status =
            OzmBsplinedataGet(source, &degree, &knots, &weights, &control_points, &knot_count, &point_count);
        if (status == OZM_TK_NO_ERROR) {
            status = OzmBsplinedataInit(degree, knots, weights, control_points, knot_count, point_count,
                                        destination);
        }
        free_array(&knots);
        free_array(&weights);
        free_array(&control_points);
        return status;
    }
    case OZM_CURVE_KIND40: {
        int32_t value = 0;
        OzmVector* points = nullptr;
        int count = 0;
        status = tk_curve_kind40_get(source, &value, &points, &count);
        if (status == OZM_TK_NO_ERROR) {
            status = tk_curve_kind40_init(value, points, count, destination);
        }
        if (points != nullptr) {
            freemem(points);
        }
        return status;
    }
    case OZM_CURVE_COMPOSITE: {
        OzmArray components = nullptr;
        status = OzmCompositeCurvedataGet(source, &components);
        if (status == OZM_TK_NO_ERROR) {
            status = OzmCompositeCurvedataInit(components, destination);
        }
        free_array(&components);
        if (status != OZM_TK_NO_ERROR) {
            return status;
        }
        // The array copy shares each component's arrays with the source; the copy gets its own, so
        // that releasing one record leaves the other whole.
        OzmArray copy = destination->data.composite.components;
        const int count = array_count(copy);
        for (int i = 0; i < count; ++i) {
            OzmCurveRecord& curve = static_cast<OzmComponentCurve*>(copy)[i].curve;
            const OzmCurveRecord shared = curve;
            status = OzmCurvedataCopy(&shared, &curve);
            if (status != OZM_TK_NO_ERROR) {
                return status;
            }
        }
        return OZM_TK_NO_ERROR;
    }
    case OZM_CURVE_SURFACE_CURVE: {
        int32_t surface_id = 0;
        OzmCurveRecord* curve = nullptr;
        status = OzmSurfcurvedataGet(source, &surface_id, &curve);
        if (status == OZM_TK_NO_ERROR) {
            status = OzmSurfcurvedataInit(surface_id, curve, destination);
        }
        if (curve != nullptr) {
            OzmCurvedataFree(curve);
        }
        return status;
    }
    default:
        dbg_order_msg("OzmCurvedataCopy", "Unknown curve type %d \n", kind);
        return -1;
    }
}

int tk_bspline_inner_knots_separated(const OzmCurveRecord* record) {
    if (record == nullptr || kind_of(record) != OZM_CURVE_BSPLINE) {
        return 0;
    }
    const auto& bspline = record->data.bspline;
    const int n = array_count(bspline.knots);
    const int degree = bspline.degree;
    if (n < 2 || n < degree + 1) {
        return 0;
    }
    const auto* k = static_cast<const double*>(bspline.knots);
    const double tol = knot_tolerance(k, n);
    const int last = n - degree - 2;
    int i = degree;
    while (i < last && std::fabs(k[i + 1] - k[i]) >= tol) {
        ++i;
    }
    return i == last ? 1 : 0;
}

int tk_curve_check(const OzmCurveRecord* record, OzmCurveRecord* out) {
    int kind = 0;
    if (tk_curve_kind_get(record, &kind) != OZM_TK_NO_ERROR || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = kind == OZM_CURVE_BSPLINE && tk_bspline_inner_knots_separated(record) == 0
                           ? OZM_TK_BSPL_MULTI_INNER_KNOTS
                           : OZM_TK_NO_ERROR;
    std::memcpy(out, record, sizeof *record);
    return status;
}

int tk_curve_array_free(OzmCurveRecord** block, int count) {
    return array_free_layout(block, count);
}

int tk_curve_bitwise_copy(const OzmCurveRecord* source, OzmCurveRecord* destination) {
    if (source == nullptr || destination == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(destination, source, sizeof *source);
    return OZM_TK_NO_ERROR;
}

int tk_compact_curve_release(OzmCompactCurveRecord* record) {
    return release_layout(record);
}

int tk_compact_curve_free(OzmCompactCurveRecord* record) {
    const int status = tk_compact_curve_release(record);
    if (record != nullptr) {
        freemem(record);
    }
    return status;
}

int tk_compact_curve_array_free(OzmCompactCurveRecord** block, int count) {
    return array_free_layout(block, count);
}

} // extern "C"
