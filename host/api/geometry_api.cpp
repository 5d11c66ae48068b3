// Transformations of points and vectors, the legacy length-unit query, the window's size and
// pan-zoom matrix and the preview line's colour and style. Colour and style changes and matrices set
// are recorded like the other graphics.
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

namespace {

OzmColor g_rgb{OZM_COLOR_METHOD_RGB, 0, 0, 0, 0};
int g_line_style = 0;

constexpr int zoomed_window = 1;
// The one window's pan and zoom: sheet units to screen units, the identity until a plug-in sets one.
double g_window_matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Row vector (v, w) times the matrix; w 1 for points, 0 for vectors.
int row_times(const double* v, OzmMatrix m, double w, double* out) {
    if (!v || !m || !out) {
        return OZM_TK_BAD_INPUTS;
    }
    double r[3];
    for (int j = 0; j < 3; ++j) {
        r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + w * m[3][j];
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmVectorTrfEval_v(int, const double* vector, OzmMatrix matrix, double* result) {
    return row_times(vector, matrix, 0, result);
}

int OzmPntTrfEval_v(int, const double* point, OzmMatrix matrix, double* result) {
    return row_times(point, matrix, 1, result);
}

int ozmdb_get_model_units_v(int, OzmMdl model, int* length_unit) {
    Model* m = model_of(model);
    if (!m || !length_unit) {
        return OZM_TK_BAD_INPUTS;
    }
    static const std::pair<const char*, int> codes[] = {
        {"inch", OZM_UNIT_INCH}, {"mm", OZM_UNIT_MM}, {"cm", OZM_UNIT_CM}, {"m", OZM_UNIT_M}};
    for (const auto& [word, code] : codes) {
        if (m->units == word) {
            *length_unit = code;
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_GENERAL_ERROR;
}

int OzmWindowCurrentMatrixGet_v(int, OzmMatrix matrix) {
    if (!matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            matrix[i][j] = g_window_matrix[i][j];
        }
    }
    return OZM_TK_NO_ERROR;
}

// The window fills the screen: its width and height are 1, as fractions of the screen.
int OzmWindowSizeGet_v(int, int window, double* width, double* height) {
    if (window != zoomed_window || !width || !height) {
        return OZM_TK_BAD_INPUTS;
    }
    *width = 1;
    *height = 1;
    return OZM_TK_NO_ERROR;
}

// A matrix that scales by zero would show nothing and is refused.
int OzmWindowPanZoomMatrixSet_v(int, int window, OzmMatrix matrix) {
    if (window != zoomed_window || !matrix || matrix[0][0] == 0) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string rows;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            g_window_matrix[i][j] = matrix[i][j];
        }
        rows += (i ? " " : "") + vec({matrix[i][0], matrix[i][1], matrix[i][2]});
    }
    session().record("window", "pan-zoom " + std::to_string(window) + " " + rows);
    return OZM_TK_NO_ERROR;
}

int OzmGraphicsColorModify_v(int, const OzmColor* color, OzmColor* old_color) {
    if (color && color->method != OZM_COLOR_METHOD_RGB && color->method != OZM_COLOR_METHOD_TYPE) {
        return OZM_TK_BAD_INPUTS;
    }
    if (old_color) {
        *old_color = g_rgb;
    }
    if (color) {
        g_rgb = *color;
        session().record("graphics", color->method == OZM_COLOR_METHOD_RGB
                                         ? "rgb " + vec({color->red, color->green, color->blue})
                                         : "colortype " + std::to_string(color->type));
    }
    return OZM_TK_NO_ERROR;
}

int OzmLinestyleSet_v(int, int style, int* old_style) {
    if (old_style) {
        *old_style = g_line_style;
    }
    g_line_style = style;
    session().record("graphics", "linestyle " + std::to_string(style));
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
