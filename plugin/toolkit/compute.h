// CKRZ_Tools::CCompute and CKRZ_Tools::CGraphics: the plug-in's small geometry library (matrices in
// the host's row layout, vectors, a line and a plane, a point in a polygon, unit factors, angles) and
// the preview marks drawn into the current window while the user places notes.
#pragma once

#include "plugin/toolkit/tools.h"

struct CKRZ_Tools::CCompute {
    static void MatrixCopy(const double (*source)[4], double (*target)[4]);
    // 1, or 0 with the target untouched when the x axis is (nearly) zero.
    static int MatrixInvert(const double (*source)[4], double (*target)[4]);
    static void MatrixMultiply(const double (*a)[4], const double (*b)[4], double (*target)[4]);
    static void VectorTransform(double (*matrix)[4], const double* vector, double* target);
    static void PointTransform(double (*matrix)[4], const double* point, double* target);
    // The zero vector stays zero.
    static void VectorNormalize(double* vector);
    static void PointCopy(const double* point, double* target);
    static bool LinePlaneIntersect(const double* plane_point, const double* plane_normal,
                                   const double* line_point, const double* line_direction, double* result);
    // 0, or -2 for fewer than 3 vertices; sets inside to 1 only when the point is inside.
    static int PointInsidePolygon(const double* point, const double (*vertices)[2], int* inside, int count);
    static int UnitFactor(int from_unit, int to_unit, double* factor);
    // Degrees; with a reference vector the sense of rotation gives angles up to 360.
    static double AngleBetween(const double* a, const double* b, double* result, const double* reference);
};

struct CKRZ_Tools::CGraphics {
    static void DrawMarker(double x, double y, double size, int color, int fill_color);
    static void DrawCross(double x, double y, double size);
    static void DrawCircle(double x, double y, double size, int color);
    static void DrawColoredLine(const double* from, const double* to, const OzmColor* color, int line_style);
};
