#include "toolkit/utils/surface_data.h"

#include "toolkit/utils/record_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"

#include <atomic>
#include <cstring>

namespace {

using tk_records::array_count;
using tk_records::copy_array;
using tk_records::copy_out;
using tk_records::copy_vector;
using tk_records::free_array;
using tk_records::put;
using tk_records::zeroed_alloc;

std::atomic<bool> g_tagging{false};

// Frame vectors given as null are zeros.
void frame_fill(OzmShapeFrame& frame, const double* e1, const double* e2, const double* e3,
                const double* origin) {
    frame = {};
    copy_vector(frame.e1, e1);
    copy_vector(frame.e2, e2);
    copy_vector(frame.e3, e3);
    copy_vector(frame.origin, origin);
}

void frame_read(const OzmShapeFrame& frame, double* e1, double* e2, double* e3, double* origin) {
    copy_vector(e1, frame.e1);
    copy_vector(e2, frame.e2);
    copy_vector(e3, frame.e3);
    copy_vector(origin, frame.origin);
}

template <typename T> int free_only(T* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    freemem(record);
    return OZM_TK_NO_ERROR;
}

template <typename T> int release_then_free(T* record, int (*release)(T*)) {
    const int status = release(record);
    if (status == OZM_TK_NO_ERROR) {
        freemem(record);
    }
    return status;
}

struct SplineArrays {
    OzmArray* arrays[6];
};

SplineArrays arrays_of(OzmSplineSurfaceFields& fields) {
    return {{&fields.u_parameters, &fields.v_parameters, &fields.points, &fields.u_tangents,
             &fields.v_tangents, &fields.uv_derivatives}};
}

constexpr int kSplineElementSize[6] = {sizeof(double),    sizeof(double),    sizeof(OzmVector),
                                       sizeof(OzmVector), sizeof(OzmVector), sizeof(OzmVector)};

void spline_fields_release(OzmSplineSurfaceFields& fields) {
    for (OzmArray* array : arrays_of(fields).arrays) {
        free_array(array);
    }
}

int spline_fields_fill(const OzmArray (&given)[6], int u_count, int v_count, OzmSplineSurfaceFields& out) {
    OzmSplineSurfaceFields fields{};
    SplineArrays copies = arrays_of(fields);
    for (int i = 0; i < 6; ++i) {
        const int status = copy_array(given[i], kSplineElementSize[i], copies.arrays[i]);
        if (status != OZM_TK_NO_ERROR) {
            spline_fields_release(fields);
            return status;
        }
    }
    fields.u_count = u_count;
    fields.v_count = v_count;
    out = fields;
    return OZM_TK_NO_ERROR;
}

int spline_fields_read(const OzmSplineSurfaceFields& fields, OzmArray* const (&outs)[6], int* u_count,
                       int* v_count) {
    OzmSplineSurfaceFields source = fields;
    SplineArrays arrays = arrays_of(source);
    for (int i = 0; i < 6; ++i) {
        const int status = copy_out(*arrays.arrays[i], kSplineElementSize[i], outs[i]);
        if (status != OZM_TK_NO_ERROR) {
            return status;
        }
    }
    put(u_count, static_cast<int>(fields.u_count));
    put(v_count, static_cast<int>(fields.v_count));
    return OZM_TK_NO_ERROR;
}

// The kinds a surface curve may have; -2 when the kind cannot be read, -44 for another kind.
int surface_curve_check(const OzmCurveRecord* curve, bool point_allowed, int* kind) {
    if (tk_curve_kind_get(curve, kind) != OZM_TK_NO_ERROR) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (*kind) {
    case OZM_CURVE_LINE:
    case OZM_CURVE_ARC:
    case OZM_CURVE_ELLIPSE:
    case OZM_CURVE_SPLINE:
    case OZM_CURVE_BSPLINE:
        return OZM_TK_NO_ERROR;
    case OZM_CURVE_POINT:
        return point_allowed ? OZM_TK_NO_ERROR : OZM_TK_BAD_SRF_CRV;
    default:
        return OZM_TK_BAD_SRF_CRV;
    }
}

// -43 when the curve is a B-spline with multiple inner knots, else 0.
int inner_knot_status(const OzmCurveRecord* curve) {
    int kind = 0;
    tk_curve_kind_get(curve, &kind);
    return kind == OZM_CURVE_BSPLINE && tk_bspline_inner_knots_separated(curve) == 0
               ? OZM_TK_BSPL_MULTI_INNER_KNOTS
               : OZM_TK_NO_ERROR;
}

int one_curve_fill(const double* e1, const double* e2, const double* e3, const double* origin,
                   const OzmCurveRecord* curve, OzmSurfaceShape* out) {
    int kind = 0;
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = surface_curve_check(curve, false, &kind);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    frame_fill(out->revolved.frame, e1, e2, e3, origin);
    std::memcpy(&out->revolved.curve, curve, sizeof *curve);
    return inner_knot_status(curve);
}

int one_curve_read(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                   OzmCurveRecord* curve) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_read(shape->revolved.frame, e1, e2, e3, origin);
    if (curve != nullptr) {
        std::memcpy(curve, &shape->revolved.curve, sizeof *curve);
    }
    return OZM_TK_NO_ERROR;
}

bool huge_count(int point_count) {
    return point_count > OZM_MAX_POINT_ARRAY_COUNT;
}

void* huge_copy(const void* har_value) {
    void* copy = nullptr;
    har_cpy(&har_value, &copy);
    return copy;
}

// Above the limit the weights may come as a plain array of the control-point count: they are moved
// into a new huge array of doubles.
void* huge_weights(void* weights, int point_count) {
    if (array_count(weights) == point_count) {
        void* huge = har_alloc(sizeof(double), 100);
        har_append(&huge, point_count, weights);
        return huge;
    }
    return huge_copy(weights);
}

void huge_free(void** har_value) {
    if (*har_value != nullptr) {
        har_free(har_value);
        *har_value = nullptr;
    }
}

int contour_release(OzmContourRecord* contour) {
    free_array(&contour->edge_ids);
    return OZM_TK_NO_ERROR;
}

template <typename Record> void tag_update(Record* record) {
    if (record->extension.tag == OZM_SURFACE_TAG) {
        record->extension.tagged_id = record->extension.id;
        record->extension.contour_mirror = record->contours;
    }
}

// The release of a curve held in a shape or an edge, by layout.
int curve_release(OzmCurveRecord* curve) {
    return OzmCurvedataMemoryFree(curve);
}

int curve_release(OzmCompactCurveRecord* curve) {
    return tk_compact_curve_release(curve);
}

int surface_free(OzmSurfaceRecord* surface) {
    return OzmSurfacedataFree(surface);
}

int surface_free(OzmCompactSurfaceRecord* surface) {
    return tk_compact_surface_free(surface);
}

// Releases what a shape of the surface type owns.
template <typename Curve> int shape_release_layout(int type, OzmSurfaceShapeLayout<Curve>* shape) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (type) {
    case OZM_SURFACE_SPLINE:
        spline_fields_release(shape->spline);
        return OZM_TK_NO_ERROR;
    case OZM_SURFACE_CYLINDER_SPLINE:
        spline_fields_release(shape->cylinder_spline.spline);
        return OZM_TK_NO_ERROR;
    case OZM_SURFACE_BSPLINE: {
        auto& bspline = shape->bspline;
        free_array(&bspline.u_knots);
        free_array(&bspline.v_knots);
        if (huge_count(bspline.point_count)) {
            huge_free(&bspline.weights);
            huge_free(&bspline.control_points);
        } else {
            free_array(&bspline.weights);
            free_array(&bspline.control_points);
        }
        return OZM_TK_NO_ERROR;
    }
    case OZM_SURFACE_FILLET:
        for (Curve& spline : shape->fillet.splines) {
            const int status = curve_release(&spline);
            if (status != OZM_TK_NO_ERROR) {
                return status;
            }
        }
        return OZM_TK_NO_ERROR;
    case OZM_SURFACE_RULED: {
        const int status = curve_release(&shape->ruled.curve1);
        return status != OZM_TK_NO_ERROR ? status : curve_release(&shape->ruled.curve2);
    }
    case OZM_SURFACE_REVOLVED:
    case OZM_SURFACE_TABULATED:
        return curve_release(&shape->revolved.curve);
    default:
        return OZM_TK_NO_ERROR;
    }
}

// A lone shape: released by type, then freed when that succeeded.
template <typename Curve> int shape_free_layout(int type, OzmSurfaceShapeLayout<Curve>* shape) {
    const int status = shape_release_layout(type, shape);
    if (status == OZM_TK_NO_ERROR) {
        freemem(shape);
    }
    return status;
}

// The frame sits first in every shape that has one.
int frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination) {
    if (source == nullptr || destination == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(&destination->plane.frame, &source->plane.frame, sizeof(OzmShapeFrame));
    return OZM_TK_NO_ERROR;
}

template <typename Curve> int contours_set_layout(OzmSurfaceRecordLayout<Curve>* record, OzmArray contours) {
    if (record == nullptr || contours == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray copy = nullptr;
    const int status = copy_array(contours, sizeof(OzmContourRecord), &copy);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    free_array(&record->contours);
    record->contours = copy;
    tag_update(record);
    return OZM_TK_NO_ERROR;
}

template <typename Curve>
int contours_get_layout(const OzmSurfaceRecordLayout<Curve>* record, OzmArray* contours) {
    if (record == nullptr || contours == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    return copy_out(record->contours, sizeof(OzmContourRecord), contours);
}

template <typename Curve> int surface_release_layout(OzmSurfaceRecordLayout<Curve>* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int contour_status = OZM_TK_NO_ERROR;
    const int count = array_count(record->contours);
    for (int i = 0; i < count && contour_status == OZM_TK_NO_ERROR; ++i) {
        contour_status = contour_release(static_cast<OzmContourRecord*>(record->contours) + i);
    }
    free_array(&record->contours);
    const int shape_status = shape_release_layout(record->type, &record->shape);
    *record = {};
    return shape_status != OZM_TK_NO_ERROR ? shape_status : contour_status;
}

template <typename Surface> int quilt_release_layout(OzmQuiltRecord* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int status = OZM_TK_NO_ERROR;
    const int count = array_count(record->surfaces);
    for (int i = 0; i < count && status == OZM_TK_NO_ERROR; ++i) {
        Surface* surface = static_cast<Surface**>(record->surfaces)[i];
        status = surface != nullptr ? surface_free(surface) : OZM_TK_NO_ERROR;
    }
    free_array(&record->surfaces);
    *record = {};
    return status;
}

template <typename Curve>
int edge_get_layout(const OzmEdgeRecordLayout<Curve>* record, int* id, int* surface_ids, int* directions,
                    OzmArray* uv_points, Curve* uv_curves, Curve* curve) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    put(id, static_cast<int>(record->id));
    for (int i = 0; i < 2; ++i) {
        if (surface_ids != nullptr) {
            surface_ids[i] = record->surface_ids[i];
        }
        if (directions != nullptr) {
            directions[i] = record->directions[i];
        }
    }
    const int status = copy_out(record->uv_points, 2 * sizeof(double), uv_points);
    Curve* outs[3] = {uv_curves, uv_curves != nullptr ? uv_curves + 1 : nullptr, curve};
    const Curve* held[3] = {record->uv_curves[0], record->uv_curves[1], record->curve};
    for (int i = 0; i < 3; ++i) {
        if (outs[i] == nullptr) {
            continue;
        }
        if (held[i] != nullptr) {
            std::memcpy(outs[i], held[i], sizeof(Curve));
        } else {
            *outs[i] = {};
            outs[i]->kind = OZM_CURVE_RELEASED;
        }
    }
    return status;
}

template <typename Curve> int edge_release_layout(OzmEdgeRecordLayout<Curve>* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    free_array(&record->uv_points);
    // The edge curve's failure first, then the second uv curve's, then the first's.
    Curve* owned[3] = {record->curve, record->uv_curves[1], record->uv_curves[0]};
    int result = OZM_TK_NO_ERROR;
    for (Curve* curve : owned) {
        if (curve == nullptr) {
            continue;
        }
        const int status = curve_release(curve);
        freemem(curve);
        if (result == OZM_TK_NO_ERROR) {
            result = status;
        }
    }
    *record = {};
    return result;
}

// The element at index of a huge array of records, or null.
void* huge_element(void* const* har, int index) {
    if (har == nullptr || *har == nullptr || index < 0 || index >= har_count(har)) {
        return nullptr;
    }
    int32_t chunk = 0;
    int32_t offset = 0;
    return har_access(har, index, &chunk, &offset);
}

int huge_count_of(void* const* har, int* count) {
    put(count, 0);
    if (count == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *count = *har != nullptr ? har_count(har) : 0;
    return OZM_TK_NO_ERROR;
}

template <typename T>
int huge_get(const OzmIntfData* record, void* const OzmIntfData::*member, int index, T** out) {
    if (record == nullptr || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    void* element = huge_element(&(record->*member), index);
    if (element == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const int status = zeroed_alloc(out);
    if (status == OZM_TK_NO_ERROR) {
        std::memcpy(*out, element, sizeof(T));
    }
    return status;
}

template <typename T> int huge_append(OzmIntfData* record, void* OzmIntfData::*member, const T* element) {
    if (record == nullptr || element == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    void** har = &(record->*member);
    if (*har == nullptr) {
        *har = har_alloc(sizeof(T), 5);
        if (*har == nullptr) {
            return OZM_TK_OUT_OF_MEMORY;
        }
    }
    har_append(har, 1, element);
    return OZM_TK_NO_ERROR;
}

// Runs the release on every element and frees the huge array; the first failure.
template <typename T> int huge_release(void** har, int (*release)(T*)) {
    int first = OZM_TK_NO_ERROR;
    if (*har == nullptr) {
        return first;
    }
    const int count = har_count(har);
    for (int i = 0; i < count; ++i) {
        const int status = release(static_cast<T*>(huge_element(har, i)));
        if (first == OZM_TK_NO_ERROR) {
            first = status;
        }
    }
    huge_free(har);
    return first;
}

} // namespace

extern "C" {

int OzmPlanedataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                     OzmSurfaceShape* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_fill(out->plane.frame, e1, e2, e3, origin);
    return OZM_TK_NO_ERROR;
}

int OzmPlanedataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_read(shape->plane.frame, e1, e2, e3, origin);
    return OZM_TK_NO_ERROR;
}

int OzmCylinderdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                        double radius, OzmSurfaceShape* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_fill(out->cylinder.frame, e1, e2, e3, origin);
    out->cylinder.radius = radius;
    return OZM_TK_NO_ERROR;
}

int OzmCylinderdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                       double* radius) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_read(shape->cylinder.frame, e1, e2, e3, origin);
    put(radius, shape->cylinder.radius);
    return OZM_TK_NO_ERROR;
}

int OzmConedataInit(const double* e1, const double* e2, const double* e3, const double* origin, double alpha,
                    OzmSurfaceShape* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_fill(out->cone.frame, e1, e2, e3, origin);
    out->cone.alpha = alpha;
    return OZM_TK_NO_ERROR;
}

int OzmConedataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                   double* alpha) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_read(shape->cone.frame, e1, e2, e3, origin);
    put(alpha, shape->cone.alpha);
    return OZM_TK_NO_ERROR;
}

int OzmTorusdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                     double radius1, double radius2, OzmSurfaceShape* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_fill(out->torus.frame, e1, e2, e3, origin);
    out->torus.radius1 = radius1;
    out->torus.radius2 = radius2;
    return OZM_TK_NO_ERROR;
}

int OzmTorusdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                    double* radius1, double* radius2) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_read(shape->torus.frame, e1, e2, e3, origin);
    put(radius1, shape->torus.radius1);
    put(radius2, shape->torus.radius2);
    return OZM_TK_NO_ERROR;
}

int OzmSplinesrfdataInit(OzmArray u_parameters, OzmArray v_parameters, OzmArray points, OzmArray u_tangents,
                         OzmArray v_tangents, OzmArray uv_derivatives, int u_count, int v_count,
                         OzmSurfaceShape* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmArray given[6] = {u_parameters, v_parameters, points, u_tangents, v_tangents, uv_derivatives};
    return spline_fields_fill(given, u_count, v_count, out->spline);
}

int OzmSplinesrfdataGet(const OzmSurfaceShape* shape, OzmArray* u_parameters, OzmArray* v_parameters,
                        OzmArray* points, OzmArray* u_tangents, OzmArray* v_tangents,
                        OzmArray* uv_derivatives, int* u_count, int* v_count) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray* const outs[6] = {u_parameters, v_parameters, points, u_tangents, v_tangents, uv_derivatives};
    return spline_fields_read(shape->spline, outs, u_count, v_count);
}

int OzmFilsrfdataInit(const OzmCurveRecord* spline1, const OzmCurveRecord* spline2,
                      const OzmCurveRecord* spline3, OzmSurfaceShape* out) {
    if (out == nullptr || spline1 == nullptr || spline2 == nullptr || spline3 == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->fillet.splines[0] = *spline1;
    out->fillet.splines[1] = *spline2;
    out->fillet.splines[2] = *spline3;
    return OZM_TK_NO_ERROR;
}

int OzmFilsrfdataGet(const OzmSurfaceShape* shape, OzmCurveRecord* spline1, OzmCurveRecord* spline2,
                     OzmCurveRecord* spline3) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmCurveRecord* outs[3] = {spline1, spline2, spline3};
    for (int i = 0; i < 3; ++i) {
        put(outs[i], shape->fillet.splines[i]);
    }
    return OZM_TK_NO_ERROR;
}

int OzmRulsrfdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                      const OzmCurveRecord* curve1, const OzmCurveRecord* curve2, OzmSurfaceShape* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int kind1 = 0;
    int kind2 = 0;
    int status = surface_curve_check(curve1, true, &kind1);
    if (status == OZM_TK_NO_ERROR) {
        status = surface_curve_check(curve2, true, &kind2);
    }
    if (status == OZM_TK_NO_ERROR && kind1 == OZM_CURVE_POINT && kind2 == OZM_CURVE_POINT) {
        status = OZM_TK_BAD_SRF_CRV;
    }
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    frame_fill(out->ruled.frame, e1, e2, e3, origin);
    out->ruled.curve1 = *curve1;
    out->ruled.curve2 = *curve2;
    status = inner_knot_status(curve1);
    return status != OZM_TK_NO_ERROR ? status : inner_knot_status(curve2);
}

int OzmRulsrfdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                     OzmCurveRecord* curve1, OzmCurveRecord* curve2) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_read(shape->ruled.frame, e1, e2, e3, origin);
    put(curve1, shape->ruled.curve1);
    put(curve2, shape->ruled.curve2);
    return OZM_TK_NO_ERROR;
}

int OzmSrfrevdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                      const OzmCurveRecord* curve, OzmSurfaceShape* out) {
    return one_curve_fill(e1, e2, e3, origin, curve, out);
}

int OzmSrfrevdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                     OzmCurveRecord* curve) {
    return one_curve_read(shape, e1, e2, e3, origin, curve);
}

int OzmTabcyldataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                      const OzmCurveRecord* curve, OzmSurfaceShape* out) {
    return one_curve_fill(e1, e2, e3, origin, curve, out);
}

int OzmTabcyldataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                     OzmCurveRecord* curve) {
    return one_curve_read(shape, e1, e2, e3, origin, curve);
}

int OzmBsplinesrfdataInit(const int* degrees, OzmArray u_knots, OzmArray v_knots, void* weights,
                          void* control_points, int u_knot_count, int v_knot_count, int point_count,
                          OzmSurfaceShape* out) {
    if (out == nullptr || degrees == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmArray knots[2] = {u_knots, v_knots};
    const int knot_counts[2] = {u_knot_count, v_knot_count};
    bool high_degree = false;
    bool inner_knots = false;
    bool end_knots = false;
    for (int d = 0; d < 2; ++d) {
        const int status = tk_bspline_knots_check(degrees[d], knots[d], knot_counts[d]);
        if (status == OZM_TK_BAD_INPUTS) {
            return status;
        }
        high_degree = high_degree || status == OZM_TK_BSPL_UNSUITABLE_DEGREE;
        end_knots = end_knots || status == OZM_TK_BSPL_NON_STD_END_KNOTS;
        OzmCurveRecord direction{};
        direction.kind = OZM_CURVE_BSPLINE;
        direction.data.bspline.degree = degrees[d];
        direction.data.bspline.knots = knots[d];
        inner_knots = inner_knots || tk_bspline_inner_knots_separated(&direction) == 0;
    }
    auto& bspline = out->bspline;
    bspline = {};
    bspline.u_degree = degrees[0];
    bspline.v_degree = degrees[1];
    int status = copy_array(u_knots, sizeof(double), &bspline.u_knots);
    if (status == OZM_TK_NO_ERROR) {
        status = copy_array(v_knots, sizeof(double), &bspline.v_knots);
    }
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    if (huge_count(point_count)) {
        if (control_points == nullptr) {
            return OZM_TK_BAD_INPUTS;
        }
        bspline.control_points = huge_copy(control_points);
        bspline.weights = weights != nullptr ? huge_weights(weights, point_count) : nullptr;
    } else {
        OzmArray copy = nullptr;
        status = copy_array(control_points, sizeof(OzmVector), &copy);
        bspline.control_points = copy;
        if (status == OZM_TK_NO_ERROR && weights != nullptr) {
            status = copy_array(weights, sizeof(double), &copy);
            bspline.weights = copy;
        }
        if (status != OZM_TK_NO_ERROR) {
            return status;
        }
    }
    bspline.u_knot_count = u_knot_count;
    bspline.v_knot_count = v_knot_count;
    bspline.point_count = point_count;
    if (high_degree) {
        return OZM_TK_BSPL_UNSUITABLE_DEGREE;
    }
    if (inner_knots) {
        return OZM_TK_BSPL_MULTI_INNER_KNOTS;
    }
    return end_knots ? OZM_TK_BSPL_NON_STD_END_KNOTS : OZM_TK_NO_ERROR;
}

int OzmBsplinesrfdataGet(const OzmSurfaceShape* shape, int* degrees, OzmArray* u_knots, OzmArray* v_knots,
                         void** weights, void** control_points, int* u_knot_count, int* v_knot_count,
                         int* point_count) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const auto& bspline = shape->bspline;
    if (degrees != nullptr) {
        degrees[0] = bspline.u_degree;
        degrees[1] = bspline.v_degree;
    }
    int status = copy_out(bspline.u_knots, sizeof(double), u_knots);
    if (status == OZM_TK_NO_ERROR) {
        status = copy_out(bspline.v_knots, sizeof(double), v_knots);
    }
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    const bool huge = huge_count(bspline.point_count);
    if (control_points != nullptr) {
        *control_points = nullptr;
        if (huge) {
            *control_points = huge_copy(bspline.control_points);
        } else {
            OzmArray copy = nullptr;
            status = copy_out(bspline.control_points, sizeof(OzmVector), &copy);
            *control_points = copy;
        }
    }
    if (status == OZM_TK_NO_ERROR && weights != nullptr) {
        *weights = nullptr;
        if (huge && bspline.weights != nullptr) {
            *weights = huge_weights(bspline.weights, bspline.point_count);
        } else {
            OzmArray copy = nullptr;
            status = copy_out(bspline.weights, sizeof(double), &copy);
            *weights = copy;
        }
    }
    put(u_knot_count, static_cast<int>(bspline.u_knot_count));
    put(v_knot_count, static_cast<int>(bspline.v_knot_count));
    put(point_count, static_cast<int>(bspline.point_count));
    return status;
}

int OzmCylsplsrfdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                         OzmArray u_parameters, OzmArray v_parameters, OzmArray points, OzmArray u_tangents,
                         OzmArray v_tangents, OzmArray uv_derivatives, int u_count, int v_count,
                         OzmSurfaceShape* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmArray given[6] = {u_parameters, v_parameters, points, u_tangents, v_tangents, uv_derivatives};
    const int status = spline_fields_fill(given, u_count, v_count, out->cylinder_spline.spline);
    if (status == OZM_TK_NO_ERROR) {
        frame_fill(out->cylinder_spline.frame, e1, e2, e3, origin);
    }
    return status;
}

int OzmCylsplsrfdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                        OzmArray* u_parameters, OzmArray* v_parameters, OzmArray* points,
                        OzmArray* u_tangents, OzmArray* v_tangents, OzmArray* uv_derivatives, int* u_count,
                        int* v_count) {
    if (shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    frame_read(shape->cylinder_spline.frame, e1, e2, e3, origin);
    OzmArray* const outs[6] = {u_parameters, v_parameters, points, u_tangents, v_tangents, uv_derivatives};
    return spline_fields_read(shape->cylinder_spline.spline, outs, u_count, v_count);
}

int tk_cylspline_surface_init(const double* e1, const double* e2, const double* e3, const double* origin,
                              OzmArray u_parameters, OzmArray v_parameters, OzmArray points,
                              OzmArray u_tangents, OzmArray v_tangents, OzmArray uv_derivatives, int u_count,
                              int v_count, OzmSurfaceShape* out) {
    return OzmCylsplsrfdataInit(e1, e2, e3, origin, u_parameters, v_parameters, points, u_tangents,
                                v_tangents, uv_derivatives, u_count, v_count, out);
}

int tk_cylspline_surface_get(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                             OzmArray* u_parameters, OzmArray* v_parameters, OzmArray* points,
                             OzmArray* u_tangents, OzmArray* v_tangents, OzmArray* uv_derivatives,
                             int* u_count, int* v_count) {
    return OzmCylsplsrfdataGet(shape, e1, e2, e3, origin, u_parameters, v_parameters, points, u_tangents,
                               v_tangents, uv_derivatives, u_count, v_count);
}

int tk_surface_shape_release(int type, OzmSurfaceShape* shape) {
    return shape_release_layout(type, shape);
}

int tk_compact_shape_release(int type, OzmCompactSurfaceShape* shape) {
    return shape_release_layout(type, shape);
}

int tk_surface_shape_alloc(OzmSurfaceShape** out) {
    return zeroed_alloc(out);
}

int tk_surface_shape_free(int type, OzmSurfaceShape* shape) {
    return shape_free_layout(type, shape);
}

int tk_compact_shape_free(int type, OzmCompactSurfaceShape* shape) {
    return shape_free_layout(type, shape);
}

int tk_plane_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination) {
    return frame_copy(source, destination);
}

int tk_cylinder_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination) {
    return frame_copy(source, destination);
}

int tk_cone_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination) {
    return frame_copy(source, destination);
}

int tk_torus_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination) {
    return frame_copy(source, destination);
}

void tk_surface_tagging_set(int on) {
    g_tagging = on != 0;
}

int tk_surface_tagging_get(void) {
    return g_tagging ? 1 : 0;
}

int OzmSurfacedataInit(int type, const double* uv_min, const double* uv_max, int orientation,
                       const OzmSurfaceShape* shape, int id, OzmSurfaceRecord* out) {
    if (out == nullptr || shape == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *out = {};
    out->type = type;
    if (uv_min != nullptr) {
        std::memcpy(out->uv_min, uv_min, sizeof out->uv_min);
    }
    if (uv_max != nullptr) {
        std::memcpy(out->uv_max, uv_max, sizeof out->uv_max);
    }
    out->orientation = orientation;
    std::memcpy(&out->shape, shape, sizeof *shape);
    out->extension.id = id;
    if (g_tagging) {
        out->extension.tag = OZM_SURFACE_TAG;
        tag_update(out);
    }
    return OZM_TK_NO_ERROR;
}

int OzmSurfacedataGet(const OzmSurfaceRecord* record, int* type, double* uv_min, double* uv_max,
                      int* orientation, OzmSurfaceShape* shape, int* id) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    put(type, static_cast<int>(record->type));
    if (uv_min != nullptr) {
        std::memcpy(uv_min, record->uv_min, sizeof record->uv_min);
    }
    if (uv_max != nullptr) {
        std::memcpy(uv_max, record->uv_max, sizeof record->uv_max);
    }
    put(orientation, static_cast<int>(record->orientation));
    if (shape != nullptr) {
        std::memcpy(shape, &record->shape, sizeof *shape);
    }
    const bool tagged = record->extension.tag == OZM_SURFACE_TAG;
    put(id, static_cast<int>(tagged ? record->extension.tagged_id : record->extension.id));
    return OZM_TK_NO_ERROR;
}

int OzmSurfacedataContourArraySet(OzmSurfaceRecord* record, OzmArray contours) {
    return contours_set_layout(record, contours);
}

int OzmSurfacedataContourArrayGet(const OzmSurfaceRecord* record, OzmArray* contours) {
    return contours_get_layout(record, contours);
}

int OzmSurfacedataAlloc(OzmSurfaceRecord** out) {
    return zeroed_alloc(out);
}

int OzmSurfacedataMemoryFree(OzmSurfaceRecord* record) {
    return surface_release_layout(record);
}

int OzmSurfacedataFree(OzmSurfaceRecord* record) {
    return release_then_free(record, OzmSurfacedataMemoryFree);
}

int tk_surface_free_only(OzmSurfaceRecord* record) {
    return free_only(record);
}

int tk_compact_surface_memory_free(OzmCompactSurfaceRecord* record) {
    return surface_release_layout(record);
}

int tk_compact_surface_free(OzmCompactSurfaceRecord* record) {
    return release_then_free(record, tk_compact_surface_memory_free);
}

int tk_compact_surface_contour_array_set(OzmCompactSurfaceRecord* record, OzmArray contours) {
    return contours_set_layout(record, contours);
}

int tk_compact_surface_contour_array_get(const OzmCompactSurfaceRecord* record, OzmArray* contours) {
    return contours_get_layout(record, contours);
}

int OzmContourdataAlloc(OzmContourRecord** out) {
    return zeroed_alloc(out);
}

int OzmContourdataFree(OzmContourRecord* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    contour_release(record);
    freemem(record);
    return OZM_TK_NO_ERROR;
}

int OzmContourdataTraversalSet(OzmContourRecord* record, int traversal) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->traversal = traversal;
    return OZM_TK_NO_ERROR;
}

int OzmContourdataGet(const OzmContourRecord* record, int* traversal) {
    if (record == nullptr || traversal == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *traversal = record->traversal;
    return OZM_TK_NO_ERROR;
}

int OzmContourdataEdgeIdArraySet(OzmContourRecord* record, OzmArray edge_ids) {
    if (record == nullptr || edge_ids == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    return copy_array(edge_ids, sizeof(int32_t), &record->edge_ids);
}

int OzmContourdataEdgeIdArrayGet(const OzmContourRecord* record, OzmArray* edge_ids) {
    if (record == nullptr || edge_ids == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *edge_ids = record->edge_ids;
    return OZM_TK_NO_ERROR;
}

int OzmQuiltdataAlloc(OzmQuiltRecord** out) {
    return zeroed_alloc(out);
}

int OzmQuiltdataIdSet(int id, OzmQuiltRecord* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->id = id;
    return OZM_TK_NO_ERROR;
}

int OzmQuiltdataIdGet(const OzmQuiltRecord* record, int* id) {
    if (record == nullptr || id == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *id = record->id;
    return OZM_TK_NO_ERROR;
}

int OzmQuiltdataSurfArraySet(OzmQuiltRecord* record, OzmArray surfaces) {
    if (record == nullptr || surfaces == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    return copy_array(surfaces, sizeof(OzmSurfaceRecord*), &record->surfaces);
}

int OzmQuiltdataSurfArrayGet(const OzmQuiltRecord* record, OzmArray* surfaces) {
    if (record == nullptr || surfaces == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    return copy_out(record->surfaces, sizeof(OzmSurfaceRecord*), surfaces);
}

int OzmQuiltdataMemoryFree(OzmQuiltRecord* record) {
    return quilt_release_layout<OzmSurfaceRecord>(record);
}

int OzmQuiltdataFree(OzmQuiltRecord* record) {
    return release_then_free(record, OzmQuiltdataMemoryFree);
}

int tk_quilt_free_only(OzmQuiltRecord* record) {
    return free_only(record);
}

int tk_compact_quilt_memory_free(OzmQuiltRecord* record) {
    return quilt_release_layout<OzmCompactSurfaceRecord>(record);
}

int tk_compact_quilt_free(OzmQuiltRecord* record) {
    return release_then_free(record, tk_compact_quilt_memory_free);
}

int OzmEdgedataInit(int id, const int* surface_ids, const int* directions, OzmArray uv_points,
                    const OzmCurveRecord* const* uv_curves, const OzmCurveRecord* curve, OzmEdgeRecord* out) {
    if (out == nullptr || surface_ids == nullptr || directions == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmEdgeRecord edge{};
    edge.id = id;
    for (int i = 0; i < 2; ++i) {
        edge.surface_ids[i] = surface_ids[i];
        edge.directions[i] = directions[i];
    }
    int status = uv_points != nullptr ? copy_array(uv_points, 2 * sizeof(double), &edge.uv_points) : 0;
    const OzmCurveRecord* given[3] = {uv_curves != nullptr ? uv_curves[0] : nullptr,
                                      uv_curves != nullptr ? uv_curves[1] : nullptr, curve};
    OzmCurveRecord** owned[3] = {&edge.uv_curves[0], &edge.uv_curves[1], &edge.curve};
    for (int i = 0; i < 3 && status == OZM_TK_NO_ERROR; ++i) {
        if (given[i] != nullptr) {
            status = OzmCurvedataAlloc(owned[i]);
            if (status == OZM_TK_NO_ERROR) {
                std::memcpy(*owned[i], given[i], sizeof(OzmCurveRecord));
            }
        }
    }
    if (status != OZM_TK_NO_ERROR) {
        free_array(&edge.uv_points);
        for (OzmCurveRecord** record : owned) {
            if (*record != nullptr) {
                freemem(*record);
            }
        }
        return status;
    }
    *out = edge;
    return OZM_TK_NO_ERROR;
}

int OzmEdgedataGet(const OzmEdgeRecord* record, int* id, int* surface_ids, int* directions,
                   OzmArray* uv_points, OzmCurveRecord* uv_curves, OzmCurveRecord* curve) {
    return edge_get_layout(record, id, surface_ids, directions, uv_points, uv_curves, curve);
}

int OzmEdgedataAlloc(OzmEdgeRecord** out) {
    return zeroed_alloc(out);
}

int OzmEdgedataMemoryFree(OzmEdgeRecord* record) {
    return edge_release_layout(record);
}

int OzmEdgedataFree(OzmEdgeRecord* record) {
    return release_then_free(record, OzmEdgedataMemoryFree);
}

int tk_edge_free_only(OzmEdgeRecord* record) {
    return free_only(record);
}

int tk_compact_edge_get(const OzmCompactEdgeRecord* record, int* id, int* surface_ids, int* directions,
                        OzmArray* uv_points, OzmCompactCurveRecord* uv_curves, OzmCompactCurveRecord* curve) {
    return edge_get_layout(record, id, surface_ids, directions, uv_points, uv_curves, curve);
}

int tk_compact_edge_memory_free(OzmCompactEdgeRecord* record) {
    return edge_release_layout(record);
}

int tk_compact_edge_free(OzmCompactEdgeRecord* record) {
    return release_then_free(record, tk_compact_edge_memory_free);
}

int OzmDatumdataInit(int id, int type, const char16_t* name, const OzmCurveRecord* curve,
                     OzmDatumRecord* out) {
    if (out == nullptr || curve == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    out->id = id;
    std::memset(out->name, 0, sizeof out->name);
    if (name != nullptr) {
        int n = 0;
        while (n < 31 && name[n] != 0) {
            ++n;
        }
        std::memcpy(out->name, name, static_cast<size_t>(n) * sizeof(char16_t));
    }
    std::memcpy(&out->curve, curve, sizeof *curve);
    if (type != 25 && type != 62 && type != 176) {
        return OZM_TK_BAD_INPUTS;
    }
    out->type = type;
    return OZM_TK_NO_ERROR;
}

int OzmDatumdataGet(const OzmDatumRecord* record, int* id, int* type, char16_t* name, OzmCurveRecord* curve) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    put(id, static_cast<int>(record->id));
    put(type, static_cast<int>(record->type));
    if (name != nullptr) {
        std::memcpy(name, record->name, sizeof record->name);
    }
    put(curve, record->curve);
    return OZM_TK_NO_ERROR;
}

int OzmDatumdataAlloc(OzmDatumRecord** out) {
    const int status = zeroed_alloc(out);
    if (status == OZM_TK_NO_ERROR) {
        (*out)->id = -1;
    }
    return status;
}

int OzmDatumdataMemoryFree(OzmDatumRecord* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    switch (record->type) {
    case 25:
    case 176:
    case -1:
        return OZM_TK_NO_ERROR;
    case 62:
        return OzmCurvedataMemoryFree(&record->curve);
    default:
        // A freshly allocated record (type 0) owns nothing either.
        return record->type == 0 ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
    }
}

int OzmDatumdataFree(OzmDatumRecord* record) {
    return release_then_free(record, OzmDatumdataMemoryFree);
}

int tk_datum_free_only(OzmDatumRecord* record) {
    return free_only(record);
}

int OzmIntfDataAlloc(OzmIntfData** out) {
    return zeroed_alloc(out);
}

int OzmIntfDataAccuracytypeGet(const OzmIntfData* record, int* type) {
    if (record == nullptr || type == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = record->accuracy_type;
    return OZM_TK_NO_ERROR;
}

int OzmIntfDataAccuracytypeSet(OzmIntfData* record, int type) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->accuracy_type = type;
    return OZM_TK_NO_ERROR;
}

int OzmIntfDataAccuracyGet(const OzmIntfData* record, double* accuracy) {
    if (record == nullptr || accuracy == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *accuracy = record->accuracy;
    return OZM_TK_NO_ERROR;
}

int OzmIntfDataAccuracySet(OzmIntfData* record, double accuracy) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->accuracy = accuracy;
    return OZM_TK_NO_ERROR;
}

int OzmIntfDataOutlineGet(const OzmIntfData* record, OzmVector* outline) {
    if (record == nullptr || outline == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(outline, record->outline, sizeof record->outline);
    return OZM_TK_NO_ERROR;
}

int OzmIntfDataOutlineSet(OzmIntfData* record, const OzmVector* outline) {
    if (record == nullptr || outline == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(record->outline, outline, sizeof record->outline);
    return OZM_TK_NO_ERROR;
}

int OzmIntfDataSurfaceCount(const OzmIntfData* record, int* count) {
    return record != nullptr ? huge_count_of(&record->surfaces, count) : OZM_TK_BAD_INPUTS;
}

int OzmIntfDataQuiltCount(const OzmIntfData* record, int* count) {
    return record != nullptr ? huge_count_of(&record->quilts, count) : OZM_TK_BAD_INPUTS;
}

int OzmIntfDataEdgeCount(const OzmIntfData* record, int* count) {
    return record != nullptr ? huge_count_of(&record->edges, count) : OZM_TK_BAD_INPUTS;
}

int OzmIntfDataDatumCount(const OzmIntfData* record, int* count) {
    return record != nullptr ? huge_count_of(&record->datums, count) : OZM_TK_BAD_INPUTS;
}

int OzmIntfDataSurfaceGet(const OzmIntfData* record, int index, OzmSurfaceRecord** out) {
    return huge_get(record, &OzmIntfData::surfaces, index, out);
}

int OzmIntfDataQuiltGet(const OzmIntfData* record, int index, OzmQuiltRecord** out) {
    return huge_get(record, &OzmIntfData::quilts, index, out);
}

int OzmIntfDataEdgeGet(const OzmIntfData* record, int index, OzmEdgeRecord** out) {
    return huge_get(record, &OzmIntfData::edges, index, out);
}

int OzmIntfDataDatumGet(const OzmIntfData* record, int index, OzmDatumRecord** out) {
    return huge_get(record, &OzmIntfData::datums, index, out);
}

int OzmIntfDataSurfaceAppend(OzmIntfData* record, const OzmSurfaceRecord* element) {
    return huge_append(record, &OzmIntfData::surfaces, element);
}

int OzmIntfDataQuiltAppend(OzmIntfData* record, const OzmQuiltRecord* element) {
    return huge_append(record, &OzmIntfData::quilts, element);
}

int OzmIntfDataEdgeAppend(OzmIntfData* record, const OzmEdgeRecord* element) {
    return huge_append(record, &OzmIntfData::edges, element);
}

int OzmIntfDataDatumAppend(OzmIntfData* record, const OzmDatumRecord* element) {
    return huge_append(record, &OzmIntfData::datums, element);
}

int OzmIntfDataFree(OzmIntfData* record) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const int datums = huge_release(&record->datums, OzmDatumdataMemoryFree);
    const int edges = huge_release(&record->edges, OzmEdgedataMemoryFree);
    const int quilts = huge_release(&record->quilts, OzmQuiltdataMemoryFree);
    const int surfaces = huge_release(&record->surfaces, OzmSurfacedataMemoryFree);
    freemem(record);
    for (const int status : {edges, quilts, surfaces, datums}) {
        if (status != OZM_TK_NO_ERROR) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmIntfDataSourceInit(int type, const void* data_or_name, OzmIntfDataSource* out) {
    switch (type) {
    case 6:
    case 7:
    case 9:
    case 20:
    case 21:
        return OZM_TK_INVALID_TYPE;
    case 29:
        return OZM_TK_NOT_IMPLEMENTED;
    default:
        break;
    }
    if (out == nullptr || data_or_name == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    if (type == 1) {
        out->type = type;
        out->source.data = const_cast<void*>(data_or_name);
        return OZM_TK_NO_ERROR;
    }
    const auto* name = static_cast<const char16_t*>(data_or_name);
    int n = 0;
    while (n < 259 && name[n] != 0) {
        ++n;
    }
    auto* copy = static_cast<char16_t*>(getmem_null(static_cast<int32_t>((n + 1) * sizeof(char16_t))));
    if (copy == nullptr) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    std::memcpy(copy, name, static_cast<size_t>(n) * sizeof(char16_t));
    copy[n] = 0;
    out->type = type;
    out->source.file_name = copy;
    return OZM_TK_NO_ERROR;
}

int tk_intf_data_source_release(OzmIntfDataSource* source) {
    if (source == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    if (source->type != 1 && source->source.file_name != nullptr) {
        freemem(source->source.file_name);
        source->source.file_name = nullptr;
    }
    return OZM_TK_NO_ERROR;
}

int tk_three_word_har_count(void* har, int* count) {
    if (har == nullptr || count == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *count = har_count(&har);
    return OZM_TK_NO_ERROR;
}

int tk_three_word_har_item_get(void* har, int index, OzmThreeWordItem* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    const void* item = huge_element(&har, index);
    if (item == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(out, item, sizeof *out);
    return OZM_TK_NO_ERROR;
}

int tk_three_word_har_free(void** har) {
    if (har == nullptr || *har == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    huge_free(har);
    return OZM_TK_NO_ERROR;
}

int tk_number_init(int kind, const void* number, OzmNumberRecord* out) {
    if (out == nullptr || (number == nullptr && (kind == 0 || kind == 1))) {
        return OZM_TK_BAD_INPUTS;
    }
    out->kind = kind;
    if (kind == 0) {
        std::memcpy(&out->value.integer, number, sizeof out->value.integer);
    } else if (kind == 1) {
        std::memcpy(&out->value.real, number, sizeof out->value.real);
    }
    return OZM_TK_NO_ERROR;
}

int tk_number_kind_map(int kind) {
    switch (kind) {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 0;
    }
}

} // extern "C"
