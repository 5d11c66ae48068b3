// Surface, contour, quilt, edge and datum records and the interface-data
// container, built, read and freed in the application's process. The
// toolkit API's OzmSurfacedata, OzmEdge and OzmContour are the host's views
// the plug-in reads, so these records carry Record names. Fill calls are
// named after their read calls (...Init); calls without a toolkit name, and
// those of the compact records, have tk_ names.
#pragma once

#include "toolkit/utils/curve_data.h"

#include <cstdint>

extern "C" {

enum : int {
    OZM_SURFACE_PLANE = 34,
    OZM_SURFACE_CYLINDER = 36,
    OZM_SURFACE_CONE = 37,
    OZM_SURFACE_TORUS = 38,
    OZM_SURFACE_SPLINE = 40,
    OZM_SURFACE_FILLET = 41,
    OZM_SURFACE_RULED = 42,
    OZM_SURFACE_REVOLVED = 43,
    OZM_SURFACE_TABULATED = 44,
    OZM_SURFACE_BSPLINE = 45,
    OZM_SURFACE_FOREIGN = 46,
    OZM_SURFACE_CYLINDER_SPLINE = 48,
    // The tag word of a tagged surface record.
    OZM_SURFACE_TAG = 1234567890,
    // The most points a toolkit array holds (2,047,984 bytes of 24-byte points).
    OZM_MAX_POINT_ARRAY_COUNT = 2047984 / 24,
};

typedef struct {
    OzmVector e1, e2, e3, origin;
} OzmShapeFrame;

// The spline-surface field set (type 40, and within type 48).
typedef struct {
    OzmArray u_parameters, v_parameters;                     // doubles
    OzmArray points, u_tangents, v_tangents, uv_derivatives; // OzmVector
    int32_t u_count, v_count;
} OzmSplineSurfaceFields;
}

// The shape union over either curve layout: full records, or compact ones whose curves follow each
// other at the compact spacing.
template <typename Curve> union OzmSurfaceShapeLayout {
    struct {
        OzmShapeFrame frame;
    } plane;
    struct {
        OzmShapeFrame frame;
        double radius;
    } cylinder;
    struct {
        OzmShapeFrame frame;
        double alpha;
    } cone;
    struct {
        OzmShapeFrame frame;
        double radius1, radius2;
    } torus;
    OzmSplineSurfaceFields spline;
    struct {
        Curve splines[3];
    } fillet;
    struct {
        OzmShapeFrame frame;
        Curve curve1, curve2;
    } ruled;
    struct {
        OzmShapeFrame frame;
        Curve curve;
    } revolved; // also the tabulated cylinder (44)
    struct {
        int32_t u_degree, v_degree;
        OzmArray u_knots, v_knots; // doubles
        // Above OZM_MAX_POINT_ARRAY_COUNT control points both are huge arrays of the base runtime
        // (har_*), else toolkit arrays.
        void* weights;
        void* control_points;
        int32_t u_knot_count, v_knot_count, point_count;
    } bspline;
    struct {
        OzmShapeFrame frame;
        int32_t foreign_id;
    } foreign;
    struct {
        OzmShapeFrame frame;
        OzmSplineSurfaceFields spline;
    } cylinder_spline;
};

typedef struct {
    int32_t traversal; // -1 internal, 0 none, other external
    OzmArray edge_ids; // int32_t
} OzmContourRecord;

template <typename Curve> struct OzmSurfaceRecordLayout {
    int32_t type;
    double uv_min[2], uv_max[2];
    int32_t orientation;
    OzmSurfaceShapeLayout<Curve> shape;
    struct {
        int32_t tag;
        int32_t tagged_id;
        int32_t id;
        OzmArray contour_mirror;
    } extension;
    OzmArray contours; // OzmContourRecord
};

template <typename Curve> struct OzmEdgeRecordLayout {
    int32_t id;
    int32_t surface_ids[2];
    int32_t directions[2];
    OzmArray uv_points; // two doubles each, may be null
    Curve* uv_curves[2];
    Curve* curve;
};

typedef OzmSurfaceShapeLayout<OzmCurveRecord> OzmSurfaceShape;
typedef OzmSurfaceRecordLayout<OzmCurveRecord> OzmSurfaceRecord;
typedef OzmEdgeRecordLayout<OzmCurveRecord> OzmEdgeRecord;
typedef OzmSurfaceShapeLayout<OzmCompactCurveRecord> OzmCompactSurfaceShape;
typedef OzmSurfaceRecordLayout<OzmCompactCurveRecord> OzmCompactSurfaceRecord;
typedef OzmEdgeRecordLayout<OzmCompactCurveRecord> OzmCompactEdgeRecord;

extern "C" {

typedef struct {
    int32_t id;
    OzmArray surfaces; // OzmSurfaceRecord* (OzmCompactSurfaceRecord* in a compact quilt), owned
} OzmQuiltRecord;

typedef struct {
    int32_t id;
    int32_t type; // 25, 62 (carries a curve) or 176
    char16_t name[32];
    OzmCurveRecord curve;
} OzmDatumRecord;

typedef struct {
    int32_t accuracy_type;
    double accuracy;
    OzmVector outline[2];
    // Huge arrays (har_*) of records by value, made on the first append.
    void* surfaces;
    void* quilts;
    void* edges;
    void* datums;
} OzmIntfData;

typedef struct {
    int32_t type;
    union {
        void* data;          // type 1
        char16_t* file_name; // other types, owned
    } source;
} OzmIntfDataSource;

// Shapes: frame vectors given as null are stored as zeros.
int OzmPlanedataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                     OzmSurfaceShape* out);
int OzmPlanedataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin);
int OzmCylinderdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                        double radius, OzmSurfaceShape* out);
int OzmCylinderdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                       double* radius);
int OzmConedataInit(const double* e1, const double* e2, const double* e3, const double* origin, double alpha,
                    OzmSurfaceShape* out);
int OzmConedataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                   double* alpha);
int OzmTorusdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                     double radius1, double radius2, OzmSurfaceShape* out);
int OzmTorusdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                    double* radius1, double* radius2);
int OzmSplinesrfdataInit(OzmArray u_parameters, OzmArray v_parameters, OzmArray points, OzmArray u_tangents,
                         OzmArray v_tangents, OzmArray uv_derivatives, int u_count, int v_count,
                         OzmSurfaceShape* out);
int OzmSplinesrfdataGet(const OzmSurfaceShape* shape, OzmArray* u_parameters, OzmArray* v_parameters,
                        OzmArray* points, OzmArray* u_tangents, OzmArray* v_tangents,
                        OzmArray* uv_derivatives, int* u_count, int* v_count);
int OzmFilsrfdataInit(const OzmCurveRecord* spline1, const OzmCurveRecord* spline2,
                      const OzmCurveRecord* spline3, OzmSurfaceShape* out);
int OzmFilsrfdataGet(const OzmSurfaceShape* shape, OzmCurveRecord* spline1, OzmCurveRecord* spline2,
                     OzmCurveRecord* spline3);
int OzmRulsrfdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                      const OzmCurveRecord* curve1, const OzmCurveRecord* curve2, OzmSurfaceShape* out);
int OzmRulsrfdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                     OzmCurveRecord* curve1, OzmCurveRecord* curve2);
int OzmSrfrevdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                      const OzmCurveRecord* curve, OzmSurfaceShape* out);
int OzmSrfrevdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                     OzmCurveRecord* curve);
int OzmTabcyldataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                      const OzmCurveRecord* curve, OzmSurfaceShape* out);
int OzmTabcyldataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                     OzmCurveRecord* curve);
// degrees[2], then the knots, weights (or null) and control points; see OZM_MAX_POINT_ARRAY_COUNT.
int OzmBsplinesrfdataInit(const int* degrees, OzmArray u_knots, OzmArray v_knots, void* weights,
                          void* control_points, int u_knot_count, int v_knot_count, int point_count,
                          OzmSurfaceShape* out);
int OzmBsplinesrfdataGet(const OzmSurfaceShape* shape, int* degrees, OzmArray* u_knots, OzmArray* v_knots,
                         void** weights, void** control_points, int* u_knot_count, int* v_knot_count,
                         int* point_count);
int OzmCylsplsrfdataInit(const double* e1, const double* e2, const double* e3, const double* origin,
                         OzmArray u_parameters, OzmArray v_parameters, OzmArray points, OzmArray u_tangents,
                         OzmArray v_tangents, OzmArray uv_derivatives, int u_count, int v_count,
                         OzmSurfaceShape* out);
int OzmCylsplsrfdataGet(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                        OzmArray* u_parameters, OzmArray* v_parameters, OzmArray* points,
                        OzmArray* u_tangents, OzmArray* v_tangents, OzmArray* uv_derivatives, int* u_count,
                        int* v_count);
// The second fill and read pair of the type-48 fields.
int tk_cylspline_surface_init(const double* e1, const double* e2, const double* e3, const double* origin,
                              OzmArray u_parameters, OzmArray v_parameters, OzmArray points,
                              OzmArray u_tangents, OzmArray v_tangents, OzmArray uv_derivatives, int u_count,
                              int v_count, OzmSurfaceShape* out);
int tk_cylspline_surface_get(const OzmSurfaceShape* shape, double* e1, double* e2, double* e3, double* origin,
                             OzmArray* u_parameters, OzmArray* v_parameters, OzmArray* points,
                             OzmArray* u_tangents, OzmArray* v_tangents, OzmArray* uv_derivatives,
                             int* u_count, int* v_count);
// Releases what a shape of the surface type owns (the compact form releases compact curves).
int tk_surface_shape_release(int type, OzmSurfaceShape* shape);
int tk_compact_shape_release(int type, OzmCompactSurfaceShape* shape);
// A lone shape: a zeroed one, or -10; its free releases by type and frees it when that succeeded.
int tk_surface_shape_alloc(OzmSurfaceShape** out);
int tk_surface_shape_free(int type, OzmSurfaceShape* shape);
int tk_compact_shape_free(int type, OzmCompactSurfaceShape* shape);
// Copy the frame (e1, e2, e3, origin) of one shape of the kind into another; both are needed.
int tk_plane_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination);
int tk_cylinder_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination);
int tk_cone_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination);
int tk_torus_frame_copy(const OzmSurfaceShape* source, OzmSurfaceShape* destination);

// The process-wide tagging switch (off at start).
void tk_surface_tagging_set(int on);
int tk_surface_tagging_get(void);
int OzmSurfacedataInit(int type, const double* uv_min, const double* uv_max, int orientation,
                       const OzmSurfaceShape* shape, int id, OzmSurfaceRecord* out);
int OzmSurfacedataGet(const OzmSurfaceRecord* record, int* type, double* uv_min, double* uv_max,
                      int* orientation, OzmSurfaceShape* shape, int* id);
int OzmSurfacedataContourArraySet(OzmSurfaceRecord* record, OzmArray contours);
int OzmSurfacedataContourArrayGet(const OzmSurfaceRecord* record, OzmArray* contours);
int OzmSurfacedataAlloc(OzmSurfaceRecord** out);
int OzmSurfacedataMemoryFree(OzmSurfaceRecord* record);
int OzmSurfacedataFree(OzmSurfaceRecord* record);
// Frees the record without releasing what it holds (for shallow copies).
int tk_surface_free_only(OzmSurfaceRecord* record);
// Compact surface records: memory-free by the compact shape release, free, and the contour array
// (with the same tag handling).
int tk_compact_surface_memory_free(OzmCompactSurfaceRecord* record);
int tk_compact_surface_free(OzmCompactSurfaceRecord* record);
int tk_compact_surface_contour_array_set(OzmCompactSurfaceRecord* record, OzmArray contours);
int tk_compact_surface_contour_array_get(const OzmCompactSurfaceRecord* record, OzmArray* contours);

int OzmContourdataAlloc(OzmContourRecord** out);
int OzmContourdataFree(OzmContourRecord* record);
int OzmContourdataTraversalSet(OzmContourRecord* record, int traversal);
// The contour's traversal: -1 internal, 0 none, other values external.
int OzmContourdataGet(const OzmContourRecord* record, int* traversal);
int OzmContourdataEdgeIdArraySet(OzmContourRecord* record, OzmArray edge_ids);
// The record's own array, not a copy.
int OzmContourdataEdgeIdArrayGet(const OzmContourRecord* record, OzmArray* edge_ids);

int OzmQuiltdataAlloc(OzmQuiltRecord** out);
int OzmQuiltdataIdSet(int id, OzmQuiltRecord* record);
int OzmQuiltdataIdGet(const OzmQuiltRecord* record, int* id);
int OzmQuiltdataSurfArraySet(OzmQuiltRecord* record, OzmArray surfaces);
int OzmQuiltdataSurfArrayGet(const OzmQuiltRecord* record, OzmArray* surfaces);
int OzmQuiltdataMemoryFree(OzmQuiltRecord* record);
int OzmQuiltdataFree(OzmQuiltRecord* record);
int tk_quilt_free_only(OzmQuiltRecord* record);
// A quilt of compact surface records.
int tk_compact_quilt_memory_free(OzmQuiltRecord* record);
int tk_compact_quilt_free(OzmQuiltRecord* record);

int OzmEdgedataInit(int id, const int* surface_ids, const int* directions, OzmArray uv_points,
                    const OzmCurveRecord* const* uv_curves, const OzmCurveRecord* curve, OzmEdgeRecord* out);
int OzmEdgedataGet(const OzmEdgeRecord* record, int* id, int* surface_ids, int* directions,
                   OzmArray* uv_points, OzmCurveRecord* uv_curves, OzmCurveRecord* curve);
int OzmEdgedataAlloc(OzmEdgeRecord** out);
int OzmEdgedataMemoryFree(OzmEdgeRecord* record);
int OzmEdgedataFree(OzmEdgeRecord* record);
int tk_edge_free_only(OzmEdgeRecord* record);
// Edges holding compact curve records.
int tk_compact_edge_get(const OzmCompactEdgeRecord* record, int* id, int* surface_ids, int* directions,
                        OzmArray* uv_points, OzmCompactCurveRecord* uv_curves, OzmCompactCurveRecord* curve);
int tk_compact_edge_memory_free(OzmCompactEdgeRecord* record);
int tk_compact_edge_free(OzmCompactEdgeRecord* record);

int OzmDatumdataInit(int id, int type, const char16_t* name, const OzmCurveRecord* curve,
                     OzmDatumRecord* out);
int OzmDatumdataGet(const OzmDatumRecord* record, int* id, int* type, char16_t* name, OzmCurveRecord* curve);
int OzmDatumdataAlloc(OzmDatumRecord** out);
int OzmDatumdataMemoryFree(OzmDatumRecord* record);
int OzmDatumdataFree(OzmDatumRecord* record);
int tk_datum_free_only(OzmDatumRecord* record);

int OzmIntfDataAlloc(OzmIntfData** out);
int OzmIntfDataAccuracytypeGet(const OzmIntfData* record, int* type);
int OzmIntfDataAccuracytypeSet(OzmIntfData* record, int type);
int OzmIntfDataAccuracyGet(const OzmIntfData* record, double* accuracy);
int OzmIntfDataAccuracySet(OzmIntfData* record, double accuracy);
int OzmIntfDataOutlineGet(const OzmIntfData* record, OzmVector* outline);
int OzmIntfDataOutlineSet(OzmIntfData* record, const OzmVector* outline);
int OzmIntfDataSurfaceCount(const OzmIntfData* record, int* count);
int OzmIntfDataQuiltCount(const OzmIntfData* record, int* count);
int OzmIntfDataEdgeCount(const OzmIntfData* record, int* count);
int OzmIntfDataDatumCount(const OzmIntfData* record, int* count);
// A new record sharing the element's arrays: free it with the free-only call.
int OzmIntfDataSurfaceGet(const OzmIntfData* record, int index, OzmSurfaceRecord** out);
int OzmIntfDataQuiltGet(const OzmIntfData* record, int index, OzmQuiltRecord** out);
int OzmIntfDataEdgeGet(const OzmIntfData* record, int index, OzmEdgeRecord** out);
int OzmIntfDataDatumGet(const OzmIntfData* record, int index, OzmDatumRecord** out);
// Appends a bitwise copy; the container then owns what the element held.
int OzmIntfDataSurfaceAppend(OzmIntfData* record, const OzmSurfaceRecord* element);
int OzmIntfDataQuiltAppend(OzmIntfData* record, const OzmQuiltRecord* element);
int OzmIntfDataEdgeAppend(OzmIntfData* record, const OzmEdgeRecord* element);
int OzmIntfDataDatumAppend(OzmIntfData* record, const OzmDatumRecord* element);
int OzmIntfDataFree(OzmIntfData* record);

int OzmIntfDataSourceInit(int type, const void* data_or_name, OzmIntfDataSource* out);
int tk_intf_data_source_release(OzmIntfDataSource* source);

// Huge arrays (har_*) of three-word items: the count, a copy of the item at an index in
// 0 .. count - 1, and the free of every chunk and the huge array (the pointer is cleared).
typedef struct {
    int32_t words[3];
} OzmThreeWordItem;
int tk_three_word_har_count(void* har, int* count);
int tk_three_word_har_item_get(void* har, int index, OzmThreeWordItem* out);
int tk_three_word_har_free(void** har);

// A small number record: kind 0 an integer, kind 1 a double.
typedef struct {
    int32_t kind;
    union {
        int32_t integer;
        double real;
    } value;
} OzmNumberRecord;
// Stores the kind and, for kinds 0 and 1, the number of that kind.
int tk_number_init(int kind, const void* number, OzmNumberRecord* out);
// 1 for kind 0, 2 for kind 1, 0 for any other kind.
int tk_number_kind_map(int kind);
}
