// Curve data records that a toolkit application builds, reads, copies and
// frees in its own process: a kind word and the fields of that kind. The
// toolkit API's OzmCurvedata is the host's flat edge-curve view used by the
// plug-in, so the record here is OzmCurveRecord. The toolkit's own calls are
// Ozm...; the calls of kinds without a toolkit name (6, 8, 10, 40), the kind
// word, the component allocation, the curve check and the compact records'
// calls have tk_ names.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdint>

extern "C" {

enum : int {
    OZM_CURVE_POINT = 1,
    OZM_CURVE_LINE = 2,
    OZM_CURVE_ARC = 3,
    OZM_CURVE_KIND6 = 6,
    OZM_CURVE_KIND8 = 8,
    OZM_CURVE_KIND10 = 10,
    OZM_CURVE_SPLINE = 12,
    OZM_CURVE_BSPLINE = 19,
    OZM_CURVE_ELLIPSE = 30,
    OZM_CURVE_KIND40 = 40,
    OZM_CURVE_COMPOSITE = 41,
    OZM_CURVE_SURFACE_CURVE = 56,
    // The kind word of a released record.
    OZM_CURVE_RELEASED = -1,
};
}

// The two layouts of a curve record: the full one, and the compact one whose kind 6 carries one
// trailing double less. Every other kind has the same fields at the same places in both.
template <int TrailingValues> struct OzmCurveLayout {
    int32_t kind;
    union {
        OzmVector position;
        struct {
            OzmVector end1, end2;
        } line;
        struct {
            OzmVector vector1, vector2, origin;
            double start_angle, end_angle, radius;
        } arc;
        struct {
            OzmVector origin, x_axis, y_axis;
            double x_length, y_length, start_parameter, end_parameter;
        } ellipse;
        struct {
            OzmVector point1, point2;
            double value;
        } kind10;
        struct {
            char16_t text[260];
            OzmVector point;
            double value;
            int32_t number;
            char16_t name[32];
            double values[TrailingValues];
        } kind6;
        struct {
            OzmVector point1, point2;
        } kind8;
        struct {
            OzmArray parameters; // doubles
            OzmArray points;     // OzmVector
            OzmArray tangents;   // OzmVector
            int32_t count;
        } spline;
        struct {
            int32_t degree;
            OzmArray knots;          // doubles
            OzmArray weights;        // doubles, null when absent
            OzmArray control_points; // OzmVector
            int32_t knot_count;
            int32_t point_count;
        } bspline;
        struct {
            int32_t value;
            OzmVector* points; // a plain memory block
            int32_t count;
        } kind40;
        struct {
            OzmArray components; // component records of the same layout
        } composite;
        struct {
            int32_t surface_id;
            OzmCurveLayout* curve;
        } surface_curve;
    } data;
};

// The element of a composite curve.
template <typename Curve> struct OzmComponentLayout {
    Curve curve;
    int32_t direction;
};

typedef OzmCurveLayout<4> OzmCurveRecord;
typedef OzmComponentLayout<OzmCurveRecord> OzmComponentCurve;
typedef OzmCurveLayout<3> OzmCompactCurveRecord;
typedef OzmComponentLayout<OzmCompactCurveRecord> OzmCompactComponentCurve;

extern "C" {

int OzmPointdataInit(const double* position, OzmCurveRecord* out);
int OzmPointdataGet(const OzmCurveRecord* record, double* position);
int OzmLinedataInit(const double* end1, const double* end2, OzmCurveRecord* out);
int OzmLinedataGet(const OzmCurveRecord* record, double* end1, double* end2);
int OzmArcdataInit(const double* vector1, const double* vector2, const double* origin, double start_angle,
                   double end_angle, double radius, OzmCurveRecord* out);
int OzmArcdataGet(const OzmCurveRecord* record, double* vector1, double* vector2, double* origin,
                  double* start_angle, double* end_angle, double* radius);
int OzmEllipsedataInit(const double* origin, const double* x_axis, const double* y_axis, double x_length,
                       double y_length, double start_parameter, double end_parameter, OzmCurveRecord* out);
int OzmEllipsedataGet(const OzmCurveRecord* record, double* origin, double* x_axis, double* y_axis,
                      double* x_length, double* y_length, double* start_parameter, double* end_parameter);
int tk_curve_kind10_init(OzmCurveRecord* out, const double* point1, const double* point2,
                         const double* value);
int tk_curve_kind10_get(double* point1, double* point2, double* value, const OzmCurveRecord* record);
// text: 260 wide characters; name: 32 wide characters; values: four doubles or null.
int tk_curve_kind6_init(const char16_t* text, const double* point, double value, int32_t number,
                        const char16_t* name, const double* values, OzmCurveRecord* out);
int tk_curve_kind6_get(const OzmCurveRecord* record, char16_t* text, double* point, double* value,
                       int32_t* number, char16_t* name, double* values);
int tk_curve_kind8_init(const double* point1, const double* point2, OzmCurveRecord* out);
int tk_curve_kind8_get(const OzmCurveRecord* record, double* point1, double* point2);
// parameters: doubles; points and tangents: OzmVector; each holds count elements.
int OzmSplinedataInit(OzmArray parameters, OzmArray points, OzmArray tangents, int count,
                      OzmCurveRecord* out);
int OzmSplinedataGet(const OzmCurveRecord* record, OzmArray* parameters, OzmArray* points, OzmArray* tangents,
                     int* count);
int OzmBsplinedataInit(int degree, OzmArray knots, OzmArray weights, OzmArray control_points, int knot_count,
                       int point_count, OzmCurveRecord* out);
int OzmBsplinedataGet(const OzmCurveRecord* record, int* degree, OzmArray* knots, OzmArray* weights,
                      OzmArray* control_points, int* knot_count, int* point_count);
int tk_curve_kind40_init(int32_t value, const OzmVector* points, int count, OzmCurveRecord* out);
// The points are a new block (freed with OzmMemoryFree) when both they and the count are asked for.
int tk_curve_kind40_get(const OzmCurveRecord* record, int32_t* value, OzmVector** points, int* count);
int OzmCompositeCurvedataInit(OzmArray components, OzmCurveRecord* out);
int OzmCompositeCurvedataGet(const OzmCurveRecord* record, OzmArray* components);
int OzmSurfcurvedataInit(int32_t surface_id, const OzmCurveRecord* curve, OzmCurveRecord* out);
// The curve is a new record (freed with OzmCurvedataFree).
int OzmSurfcurvedataGet(const OzmCurveRecord* record, int32_t* surface_id, OzmCurveRecord** curve);

// The low 8 bits of the kind word (255 for a released record).
int tk_curve_kind_get(const OzmCurveRecord* record, int* kind);
// The curve's type under the toolkit's name for it: the kind as tk_curve_kind_get reads it.
int OzmCurvedataTypeGet(const OzmCurveRecord* record, int* type);
int tk_curve_kind_set(OzmCurveRecord* record, int kind_word);

int OzmComponentCurvedataInit(const OzmCurveRecord* curve, int32_t direction, OzmComponentCurve* out);
int OzmComponentCurvedataGet(const OzmComponentCurve* record, OzmCurveRecord* curve, int32_t* direction);
int tk_component_curve_alloc(OzmComponentCurve** out);
int tk_component_curve_free(OzmComponentCurve* record);

int OzmCurvedataAlloc(OzmCurveRecord** out);
int OzmCurvedataMemoryFree(OzmCurveRecord* record);
int OzmCurvedataFree(OzmCurveRecord* record);
int OzmCurvedataCopy(const OzmCurveRecord* source, OzmCurveRecord* destination);

// The degree and knot-order checks (-2), then -41 for degree 4 or more, -42 for non-standard end knots.
int tk_bspline_knots_check(int degree, OzmArray knots, int knot_count);
// 1 when a B-spline's inner knots are pairwise apart by at least 1e-9 of the knot range.
int tk_bspline_inner_knots_separated(const OzmCurveRecord* record);
// Copies the record bitwise; -43 for a B-spline with multiple inner knots.
int tk_curve_check(const OzmCurveRecord* record, OzmCurveRecord* out);
// Frees a block of count curve records (from getmem or OzmMemoryAllocate) after releasing the arrays of
// its splines, B-splines and kind-40 records; the first failure through the internal result table.
int tk_curve_array_free(OzmCurveRecord** block, int count);
// Copies the whole record bitwise (the arrays stay shared).
int tk_curve_bitwise_copy(const OzmCurveRecord* source, OzmCurveRecord* destination);

// Compact records: the release (a composite's components at the compact spacing, an owned kind-56
// curve released with itself), the free (frees the record even when the release failed) and the
// array free.
int tk_compact_curve_release(OzmCompactCurveRecord* record);
int tk_compact_curve_free(OzmCompactCurveRecord* record);
int tk_compact_curve_array_free(OzmCompactCurveRecord** block, int count);
}
