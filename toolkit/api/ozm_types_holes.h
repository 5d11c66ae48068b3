// Types of the host toolkit API's surface, edge, feature-group, geometry-item-data and drawing-view
// families that hole recognition reaches, shared by the host session and the plug-in.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// Surface types.
enum OzmSrfType : int {
    OZM_SRF_PLANE = 34,
    OZM_SRF_CYL = 36,
    OZM_SRF_CONE = 37,
    OZM_SRF_TORUS = 38,
    OZM_SRF_REVOLVED = 43,
};

// What the host knows of a surface. Angles are radians: u runs around the axis; v runs along the axis
// for cylinders and cones (from the apex for a cone) and around the tube for a torus.
typedef struct {
    int type;
    int orientation;  // -1: the material lies outside the surface (a hole wall)
    double uv_min[2]; // lower bounds of u and v
    double uv_max[2]; // upper bounds of u and v
    double e1[3];     // where u = 0
    double e2[3];
    double e3[3];      // the axis; a plane's normal
    double origin[3];  // a point on a plane; the axis point where v = 0 otherwise
    double radius;     // cylinder; torus: the distance of the tube's centre from the axis
    double radius2;    // torus: the tube's radius
    double half_angle; // cone
} OzmSurfacedata;

typedef struct OzmContourData* OzmContour;
typedef struct OzmEdgeData* OzmEdge;

typedef int (*OzmContourVisitAction)(OzmContour contour, int status, void* data);
typedef int (*OzmContourFilterAction)(OzmContour contour, void* data);
typedef int (*OzmEdgeVisitAction)(OzmEdge edge, int status, void* data);
typedef int (*OzmEdgeFilterAction)(OzmEdge edge, void* data);

// Edge and curve types.
enum OzmCurveType : int { OZM_ENT_LINE = 2, OZM_ENT_ARC = 3, OZM_ENT_SPLINE = 7 };

// The curve of an edge or of a datum axis: ends of a line; centre (origin), axes and radius of an arc.
typedef struct {
    int type;
    double end1[3];
    double end2[3];
    double origin[3];
    double vector1[3];
    double vector2[3];
    double radius;
    double start_angle, end_angle;
} OzmCurvedata;

typedef struct {
    double x_vector[3];
    double y_vector[3];
    double z_vector[3];
    double origin[3];
} OzmCsysdata;

// The geometry of a datum axis or edge (a curve) or of a coordinate system.
typedef struct {
    int obj_type;
    OzmCurvedata curve;
    OzmCsysdata csys;
} OzmGeomitemdata;

// A group of features is handed out as a model item of this type whose id is its head feature's.
enum { OZM_TYPE_GROUP = 78 };
typedef OzmModelitem OzmGroup;
typedef OzmModelitem OzmPattern;

// An import feature's id map: for each item the import made, its type, the id the imported file gave
// it and its id in the model.
typedef struct {
    int item_type;
    int user_id;
    int item_id;
} OzmImportfeatIdEntry;

// What the host tells of an import feature.
typedef struct {
    int id_count; // entries of its id map
} OzmImportfeatdata;

} // extern "C"
