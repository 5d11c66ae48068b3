/*
 * Works out vector, distance, circle and matrix results in plain arithmetic on arrays the caller
 * owns. The larger functions are built from the small ones: the distances from difference,
 * normalising and dot product, the coordinate-system transform from frame building, product and
 * inversion. Matrices act on row vectors, so in a product the left factor is applied first. A null
 * matrix counts as the identity in copy, product and inversion, and the thresholds at the top
 * decide when an input is too degenerate to compute with.
 */
#include "toolkit/utils/testlib/vector_utils.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/test_log.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kShortestNormalised = 1e-9;
constexpr double kParallel = 1e-6;
// Compared with the squared sine of the angle at b, so a sine below 1e-5 counts as flat.
constexpr double kFlatTriangle = 1e-10;
// Also a squared quantity: it stands for an x axis shorter than 1e-9.
constexpr double kDegenerateAxis = 1e-18;
constexpr double kNoCircleRadius = 1e11;

void identity(OzmMatrix out) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out[i][j] = i == j ? 1.0 : 0.0;
        }
    }
}

// Counts the angle from 0 upwards through one turn, since atan2 answers between -pi and pi: a
// point straight below the centre gives -pi/2 and comes back as 3*pi/2. Only x and y matter.
double angle_around(const double* p, const double* centre) {
    const double dx = p[0] - centre[0];
    const double dy = p[1] - centre[1];
    if (dx == 0.0 && dy == 0.0) {
        return 0.0;
    }
    const double angle = std::atan2(dy, dx);
    return angle < 0.0 ? angle + 2.0 * std::numbers::pi : angle;
}

} // namespace

extern "C" {

// A null source writes zeros, which OzmUtilVectorsFromMatrix relies on for a null matrix.
void OzmUtilVectorCopy(const double* source, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = source ? source[i] : 0.0;
    }
}

void OzmUtilVectorSum(const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + b[i];
    }
}

void OzmUtilVectorDiff(const double* a, const double* b, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] - b[i];
    }
}

void OzmUtilVectorScale(double s, const double* v, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = s * v[i];
    }
}

void OzmUtilVectorLinear(double s, const double* u, double t, const double* v, double* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = s * u[i] + t * v[i];
    }
}

double OzmUtilVectorDot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// All three components are computed before the first write, so out may be a or b.
void OzmUtilVectorCross(const double* a, const double* b, double* out) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

double OzmUtilVectorLength(const double* v) {
    return std::sqrt(OzmUtilVectorDot(v, v));
}

void OzmUtilVectorNormalize(const double* v, double* out) {
    const double length = OzmUtilVectorLength(v);
    if (length < kShortestNormalised) {
        OzmUtilVectorCopy(v, out);
        return;
    }
    OzmUtilVectorScale(1.0 / length, v, out);
}

double OzmUtilPointDist(const double* p, const double* q) {
    double d[3];
    OzmUtilVectorDiff(p, q, d);
    return OzmUtilVectorLength(d);
}

// Projects p onto the line through a and b and measures to the foot. With a = (0,0,0), b =
// (10,0,0) and p = (3,4,0), u is (-1,0,0), the dot product -3, the foot (3,0,0) and the distance
// 4. If a and b coincide, u stays zero and the result is the distance to a.
double OzmUtilPointLineDist(const double* p, const double* a, const double* b) {
    double u[3];
    double to_p[3];
    double foot[3];
    OzmUtilVectorDiff(a, b, u);
    OzmUtilVectorNormalize(u, u);
    OzmUtilVectorDiff(p, a, to_p);
    OzmUtilVectorLinear(1.0, a, OzmUtilVectorDot(u, to_p), u, foot);
    return OzmUtilPointDist(p, foot);
}

double OzmUtilPointPlaneDist(const double* p, const double* q, const double* n) {
    double d[3];
    OzmUtilVectorDiff(p, q, d);
    return OzmUtilVectorDot(d, n);
}

double* OzmUtilLinePlaneIntersect(const double* plane_point, const double* normal, const double* line_point,
                                  const double* direction, double* out) {
    // The step along the line is the plane's offset divided by this product, so the length of
    // normal cancels out. For the plane z = 5 and a line from the origin along (0,0,2) the step is
    // 5 / 2 = 2.5. On a null return out is untouched.
    const double along = OzmUtilVectorDot(normal, direction);
    if (std::fabs(along) < kParallel) {
        return nullptr;
    }
    double to_plane[3];
    OzmUtilVectorDiff(plane_point, line_point, to_plane);
    OzmUtilVectorLinear(1.0, line_point, OzmUtilVectorDot(to_plane, normal) / along, direction, out);
    return out;
}

int OzmUtilMatrixFromVectors(const double* x, const double* y, const double* z, const double* origin,
                             OzmMatrix out) {
    const double* rows[4] = {x, y, z, origin};
    for (int i = 0; i < 4; ++i) {
        if (rows[i]) {
            OzmUtilVectorCopy(rows[i], out[i]);
        }
        out[i][3] = i == 3 ? 1.0 : 0.0;
    }
    return 0;
}

int OzmUtilVectorsFromMatrix(const OzmMatrix matrix, double* x, double* y, double* z, double* origin) {
    double* rows[4] = {x, y, z, origin};
    for (int i = 0; i < 4; ++i) {
        OzmUtilVectorCopy(matrix ? matrix[i] : nullptr, rows[i]);
    }
    return 0;
}

void OzmUtilMatrixCopy(const OzmMatrix source, OzmMatrix out) {
    if (!source) {
        identity(out);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out[i][j] = source[i][j];
        }
    }
}

void OzmUtilMatrixProduct(const OzmMatrix a, const OzmMatrix b, OzmMatrix out) {
    if (!b || !a) {
        // With one factor null the other is copied; with both null, out becomes the identity.
        OzmUtilMatrixCopy(a ? a : b, out);
        return;
    }
    // out may be a or b.
    OzmMatrix product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            product[i][j] = 0.0;
            for (int k = 0; k < 4; ++k) {
                product[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    OzmUtilMatrixCopy(product, out);
}

int OzmUtilMatrixInvert(const OzmMatrix m, OzmMatrix out) {
    if (!m) {
        identity(out);
        return 1;
    }
    // The squared length of the x axis stands for all three axes, and the inverse is the transpose
    // divided by it. With axes of length 2 and the origin (6,0,0), s is 4, the diagonal becomes 2
    // / 4 = 0.5 and the new origin -12 / 4 = -3, which undoes p' = 2p + 6.
    const double s = OzmUtilVectorDot(m[0], m[0]);
    if (s < kDegenerateAxis) {
        return 0;
    }
    OzmMatrix inverse;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            inverse[i][j] = m[j][i] / s;
        }
        inverse[i][3] = 0.0;
        inverse[3][i] = -OzmUtilVectorDot(m[i], m[3]) / s;
    }
    inverse[3][3] = 1.0;
    OzmUtilMatrixCopy(inverse, out);
    return 1;
}

int OzmUtilCircleBy3Points(const double* a, const double* b, const double* c, double* radius,
                           double* centre) {
    double p[3];
    double q[3];
    double up[3];
    double uq[3];
    double normal[3];
    OzmUtilVectorDiff(c, b, p);
    OzmUtilVectorDiff(a, b, q);
    const double lp = OzmUtilVectorLength(p);
    const double lq = OzmUtilVectorLength(q);
    // Stays 0 when a or c coincides with b, which sends that case into the no-circle branch;
    // centre is left unwritten there.
    double sine_squared = 0.0;
    if (lp != 0.0 && lq != 0.0) {
        OzmUtilVectorScale(1.0 / lp, p, up);
        OzmUtilVectorScale(1.0 / lq, q, uq);
        OzmUtilVectorCross(up, uq, normal);
        sine_squared = OzmUtilVectorDot(normal, normal);
    }
    if (sine_squared < kFlatTriangle) {
        *radius = kNoCircleRadius;
        return 0;
    }
    const double cosine = OzmUtilVectorDot(up, uq);
    *radius = OzmUtilPointDist(c, a) / (2.0 * std::sqrt(sine_squared));
    // The centre is b + alpha*p + beta*q. For b at the origin, c = (2,0,0) and a = (0,2,0) the
    // cosine is 0 and the squared sine 1, so both factors are 0.5, the centre (1,1,0) and the
    // radius 1.414.
    const double alpha = (1.0 - cosine * lq / lp) * 0.5 / sine_squared;
    const double beta = (1.0 - cosine * lp / lq) * 0.5 / sine_squared;
    double from_b[3];
    OzmUtilVectorLinear(alpha, p, beta, q, from_b);
    OzmUtilVectorSum(b, from_b, centre);
    return 1;
}

int OzmUtilArcEndsOrder(OzmPoint3d p1, OzmPoint3d p2, OzmPoint3d p3, OzmPoint3d centre, double* start,
                        double* end) {
    const double t1 = angle_around(p1, centre);
    const double t2 = angle_around(p2, centre);
    const double t3 = angle_around(p3, centre);
    // If t3 lies outside the span of t1 and t2, the arc through p3 crosses angle 0 and so starts
    // at the larger angle: with p1, p2, p3 at 10, 90 and 180 degrees it starts at p2. With p3 at
    // 50 it starts at p1.
    const bool same_side = (t1 < t3 && t2 < t3) || (t1 > t3 && t2 > t3);
    bool first_starts;
    if (same_side) {
        first_starts = t1 >= t2;
    } else {
        first_starts = t1 < t2;
    }
    OzmUtilVectorCopy(first_starts ? p1 : p2, start);
    OzmUtilVectorCopy(first_starts ? p2 : p1, end);
    return 0;
}

void OzmUtilPointTrans(OzmMatrix matrix, const double* point, double* out) {
    if (!matrix) {
        OzmUtilVectorCopy(point, out);
        return;
    }
    const int status = OzmPntTrfEval(point, matrix, out);
    tk_test_call_report("OzmPntTrfEval", "OzmUtilPointTrans()", status, status != 0);
}

void OzmUtilVectorTrans(OzmMatrix matrix, const double* vector, double* out) {
    if (!matrix) {
        OzmUtilVectorCopy(vector, out);
        return;
    }
    const int status = OzmVectorTrfEval(vector, matrix, out);
    tk_test_call_report("OzmVectorTrfEval", "OzmUtilVectorTrans", status, status != 0);
}

int OzmUtilCsysTransformGet(OzmSelection selection, const OzmGeomitemdata* csys_data, OzmMatrix out) {
    OzmAsmcomppath path{};
    OzmMatrix path_transform;
    identity(path_transform);
    int status = OzmSelectionAsmcomppathGet(selection, &path);
    tk_test_call_report("OzmSelectionAsmcomppathGet", "OzmUtilCsysTransformGet", status, status != 0);
    status = OzmAsmcomppathTrfGet(&path, 1, path_transform);
    tk_test_call_report("OzmAsmcomppathTrfGet", "OzmUtilCsysTransformGet", status, status != 0);
    OzmMatrix frame;
    identity(frame);
    const OzmCsysdata& csys = csys_data->csys;
    OzmUtilMatrixFromVectors(csys.x_vector, csys.y_vector, csys.z_vector, csys.origin, frame);
    // frame leads from the coordinate system to its component and path_transform on to the
    // assembly, so this order matters; the inverse then leads back. The product may be written
    // over frame because it is built in a local matrix.
    OzmUtilMatrixProduct(frame, path_transform, frame);
    OzmUtilMatrixInvert(frame, out);
    return 0;
}
}
