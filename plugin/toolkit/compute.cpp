#include "plugin/toolkit/compute.h"

#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void set_identity(double (*m)[4]) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m[i][j] = i == j ? 1 : 0;
        }
    }
}

// Rows: from; columns: to (inch, mm, cm, m).
constexpr int unit_codes[] = {OZM_UNIT_INCH, OZM_UNIT_MM, OZM_UNIT_CM, OZM_UNIT_M};
constexpr double unit_factors[4][4] = {
    {1, 25.4, 2.54, 0.0254},
    {1 / 25.4, 1, 0.1, 0.001},
    {0.3937007874015748, 10, 1, 0.01},
    {39.37007874015748, 1000, 100, 1},
};

int unit_index(int code) {
    for (int i = 0; i < 4; ++i) {
        if (unit_codes[i] == code) {
            return i;
        }
    }
    return -1;
}

// The angle of two vectors without a sense of rotation.
double plain_angle(const double* a, const double* b) {
    double d = dot3(a, b);
    double p = std::sqrt(dot3(a, a)) * std::sqrt(dot3(b, b));
    if (std::fabs(d - p) < 1e-9) {
        return 0;
    }
    if (std::fabs(d + p) < 1e-9) {
        return 180;
    }
    // Long vectors pass the absolute tests above while d / p is already a little beyond 1.
    return std::acos(std::clamp(d / p, -1.0, 1.0)) * 180 / pi;
}

// Screen sizes become model units of the view through the window's scale.
double window_scale() {
    OzmMatrix m;
    set_identity(m);
    OzmWindowCurrentMatrixGet(m);
    return m[0][0] != 0 ? m[0][0] : 1;
}

} // namespace

void CKRZ_Tools::CCompute::MatrixCopy(const double (*source)[4], double (*target)[4]) {
    if (!source) {
        set_identity(target);
        return;
    }
    std::copy(&source[0][0], &source[0][0] + 16, &target[0][0]);
}

int CKRZ_Tools::CCompute::MatrixInvert(const double (*source)[4], double (*target)[4]) {
    if (!source) {
        set_identity(target);
        return 1;
    }
    double s2 = dot3(source[0], source[0]);
    if (s2 < 1e-18) {
        return 0;
    }
    double inverse[4][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            inverse[i][j] = source[j][i] / s2;
        }
        inverse[i][3] = 0;
    }
    for (int j = 0; j < 3; ++j) {
        inverse[3][j] = -dot3(source[3], source[j]) / s2;
    }
    inverse[3][3] = 1;
    std::copy(&inverse[0][0], &inverse[0][0] + 16, &target[0][0]);
    return 1;
}

void CKRZ_Tools::CCompute::MatrixMultiply(const double (*a)[4], const double (*b)[4], double (*target)[4]) {
    if (!a || !b) {
        MatrixCopy(a ? a : b, target);
        return;
    }
    double product[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[i][k] * b[k][j];
            }
            product[i][j] = sum;
        }
    }
    std::copy(&product[0][0], &product[0][0] + 16, &target[0][0]);
}

void CKRZ_Tools::CCompute::VectorTransform(double (*matrix)[4], const double* vector, double* target) {
    if (!vector) {
        target[0] = target[1] = target[2] = 0;
    } else if (!matrix) {
        PointCopy(vector, target);
    } else {
        OzmVectorTrfEval(vector, matrix, target);
    }
}

void CKRZ_Tools::CCompute::PointTransform(double (*matrix)[4], const double* point, double* target) {
    if (!point) {
        target[0] = target[1] = target[2] = 0;
    } else if (!matrix) {
        PointCopy(point, target);
    } else {
        OzmPntTrfEval(point, matrix, target);
    }
}

void CKRZ_Tools::CCompute::VectorNormalize(double* vector) {
    double length = std::sqrt(dot3(vector, vector));
    if (length == 0) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        vector[i] /= length;
    }
}

void CKRZ_Tools::CCompute::PointCopy(const double* point, double* target) {
    for (int i = 0; i < 3; ++i) {
        target[i] = point ? point[i] : 0;
    }
}

bool CKRZ_Tools::CCompute::LinePlaneIntersect(const double* plane_point, const double* plane_normal,
                                              const double* line_point, const double* line_direction,
                                              double* result) {
    double e = dot3(plane_normal, line_direction);
    if (std::fabs(e) < 1e-6) {
        return false;
    }
    double to_plane[3] = {plane_point[0] - line_point[0], plane_point[1] - line_point[1],
                          plane_point[2] - line_point[2]};
    double t = dot3(plane_normal, to_plane) / e;
    for (int i = 0; i < 3; ++i) {
        result[i] = line_point[i] + t * line_direction[i];
    }
    return true;
}

int CKRZ_Tools::CCompute::PointInsidePolygon(const double* point, const double (*vertices)[2], int* inside,
                                             int count) {
    if (count < 3) {
        return OZM_TK_BAD_INPUTS;
    }
    double px = point[0], py = point[1];
    int crossings = 0;
    for (int i = 0; i < count; ++i) {
        double x1 = vertices[i][0], y1 = vertices[i][1];
        double x2 = vertices[(i + 1) % count][0], y2 = vertices[(i + 1) % count][1];
        double x3 = vertices[(i + 2) % count][0];
        if (px < std::min(x1, x2) || px > std::max(x1, x2) || py > std::max(y1, y2) ||
            std::fabs(x2 - x1) < 1e-5) {
            continue;
        }
        // Where the outline passes on through the end vertex, the next edge counts that vertex.
        if (px == x2 && (x3 - x2) * (x2 - x1) > 0) {
            continue;
        }
        double m = (y2 - y1) / (x2 - x1);
        if (py <= y1 + m * (px - x1)) {
            ++crossings;
        }
    }
    if (crossings % 2 == 1) {
        *inside = 1;
    }
    return OZM_TK_NO_ERROR;
}

int CKRZ_Tools::CCompute::UnitFactor(int from_unit, int to_unit, double* factor) {
    int from = unit_index(from_unit), to = unit_index(to_unit);
    if (from_unit == to_unit) {
        *factor = 1;
        return OZM_TK_NO_ERROR;
    }
    if (from < 0 || to < 0) {
        *factor = 1;
        return OZM_TK_NOT_IMPLEMENTED;
    }
    *factor = unit_factors[from][to];
    return OZM_TK_NO_ERROR;
}

double CKRZ_Tools::CCompute::AngleBetween(const double* a, const double* b, double* result,
                                          const double* reference) {
    double angle = plain_angle(a, b);
    if (reference) {
        double c[3] = {a[2] * b[1] - a[1] * b[2], b[2] * a[0] - a[2] * b[0], a[1] * b[0] - b[1] * a[0]};
        if (dot3(c, c) > 0 && plain_angle(reference, c) > 90) {
            angle = 360 - angle;
        }
    }
    if (result) {
        *result = angle;
    }
    return angle;
}

int CKRZ_Tools::GetUnitFactor(OzmMdl model_a, OzmMdl model_b, double* factor) {
    int unit_a = 0, unit_b = 0;
    // Legacy query: a model it cannot answer for leaves the code 0, which the table refuses.
    ozmdb_get_model_units(model_a, &unit_a);
    ozmdb_get_model_units(model_b, &unit_b);
    return CCompute::UnitFactor(unit_a, unit_b, factor);
}

void CKRZ_Tools::CGraphics::DrawMarker(double x, double y, double size, int color, int fill_color) {
    int old_color = 0;
    OzmGraphicsColorSet(color, &old_color);
    double c = size / (2 * window_scale());
    OzmPoint3d corners[5] = {
        {x + c, y - c, 0}, {x + c, y + c, 0}, {x - c, y + c, 0}, {x - c, y - c, 0}, {x + c, y - c, 0}};
    OzmGraphicsPolygonDraw(corners, 5, fill_color);
    OzmGraphicsColorSet(old_color, nullptr);
}

void CKRZ_Tools::CGraphics::DrawCross(double x, double y, double size) {
    int old_color = 0;
    OzmGraphicsColorSet(0, &old_color);
    double c = size / (2 * window_scale());
    double strokes[4][3] = {{x - c, y + c, 0}, {x + c, y - c, 0}, {x - c, y - c, 0}, {x + c, y + c, 0}};
    OzmGraphicsPenPosition(strokes[0]);
    OzmGraphicsLineDraw(strokes[1]);
    OzmGraphicsPenPosition(strokes[2]);
    OzmGraphicsLineDraw(strokes[3]);
    OzmGraphicsColorSet(old_color, nullptr);
}

void CKRZ_Tools::CGraphics::DrawCircle(double x, double y, double size, int color) {
    int old_color = 0;
    OzmGraphicsColorSet(color, &old_color);
    double r = size / (2 * window_scale());
    OzmPoint3d points[24];
    for (int i = 0; i < 24; ++i) {
        double theta = i * 15 * pi / 180;
        points[i][0] = x + r * std::cos(theta);
        points[i][1] = y + r * std::sin(theta);
        points[i][2] = 0;
    }
    OzmGraphicsPolygonDraw(points, 24, 3);
    OzmGraphicsColorSet(old_color, nullptr);
}

void CKRZ_Tools::CGraphics::DrawColoredLine(const double* from, const double* to, const OzmColor* color,
                                            int line_style) {
    OzmColor old_color{};
    int old_style = 0;
    OzmGraphicsColorModify(color, &old_color);
    OzmLinestyleSet(line_style, &old_style);
    double a[3] = {from[0], from[1], from[2]};
    double b[3] = {to[0], to[1], to[2]};
    OzmGraphicsPenPosition(a);
    OzmGraphicsLineDraw(b);
    OzmGraphicsColorModify(&old_color, nullptr);
    OzmLinestyleSet(old_style, nullptr);
}
