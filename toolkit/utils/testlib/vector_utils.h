// Geometry arithmetic of the test collection: 3D vectors and points, distances,
// a line-plane intersection, the circle through three points, the order of arc
// ends and 4x4 transforms (rows 0-2 the axes, row 3 the origin; p' = p*R + o).
// Only the point, vector and coordinate-system transforms call the host.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

void OzmUtilVectorCopy(const double* source, double* out);
void OzmUtilVectorSum(const double* a, const double* b, double* out);
void OzmUtilVectorDiff(const double* a, const double* b, double* out);
void OzmUtilVectorScale(double s, const double* v, double* out);
void OzmUtilVectorLinear(double s, const double* u, double t, const double* v, double* out);
double OzmUtilVectorDot(const double* a, const double* b);
void OzmUtilVectorCross(const double* a, const double* b, double* out);
double OzmUtilVectorLength(const double* v);
// Vectors shorter than 1e-9 come back unchanged.
void OzmUtilVectorNormalize(const double* v, double* out);
double OzmUtilPointDist(const double* p, const double* q);
double OzmUtilPointLineDist(const double* p, const double* a, const double* b);
// Signed, and scaled by the length of n.
double OzmUtilPointPlaneDist(const double* p, const double* q, const double* n);
// Null when the line runs parallel to the plane.
double* OzmUtilLinePlaneIntersect(const double* plane_point, const double* normal, const double* line_point,
                                  const double* direction, double* out);
// A null vector leaves its row as it was.
int OzmUtilMatrixFromVectors(const double* x, const double* y, const double* z, const double* origin,
                             OzmMatrix out);
int OzmUtilVectorsFromMatrix(const OzmMatrix matrix, double* x, double* y, double* z, double* origin);
void OzmUtilMatrixCopy(const OzmMatrix source, OzmMatrix out);
void OzmUtilMatrixProduct(const OzmMatrix a, const OzmMatrix b, OzmMatrix out);
// Exact for axes that are orthogonal and of one length; 0 for a degenerate transform.
int OzmUtilMatrixInvert(const OzmMatrix m, OzmMatrix out);
// 1 with radius and centre; 0 with the radius 1e11 when the points make no circle.
int OzmUtilCircleBy3Points(const double* a, const double* b, const double* c, double* radius, double* centre);
// Start and end such that the arc run counterclockwise (in x-y) from start to end passes p3.
int OzmUtilArcEndsOrder(OzmPoint3d p1, OzmPoint3d p2, OzmPoint3d p3, OzmPoint3d centre, double* start,
                        double* end);
void OzmUtilPointTrans(OzmMatrix matrix, const double* point, double* out);
void OzmUtilVectorTrans(OzmMatrix matrix, const double* vector, double* out);
// The transform from assembly coordinates into the coordinate system's own.
int OzmUtilCsysTransformGet(OzmSelection selection, const OzmGeomitemdata* csys_data, OzmMatrix out);
}
