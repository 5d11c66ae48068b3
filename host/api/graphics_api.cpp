// Highlights, preview graphics and windows. The session has one window, 1, showing the current
// model; what is drawn or highlighted is recorded.
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

namespace {

constexpr int the_window = 1;
int g_color = 0;

std::string item_text(const OzmModelitem& item) {
    Model* m = model_of(item.owner);
    return "type=" + std::to_string(item.type) + " id=" + std::to_string(item.id) +
           " model=" + (m ? m->name : "?");
}

std::string point_text(const double* p) {
    return vec({p[0], p[1], p[2]});
}

} // namespace

int OzmSelectionHighlight_v(int, OzmSelection selection, int color) {
    SelectionRecord* s = session().selection(selection);
    if (!s) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string row = s->table_row >= 0 ? " row=" + std::to_string(s->table_row) : "";
    session().record("highlight", item_text(s->item) + row + " color=" + std::to_string(color));
    return OZM_TK_NO_ERROR;
}

int OzmSelectionUnhighlight_v(int, OzmSelection selection) {
    SelectionRecord* s = session().selection(selection);
    if (!s) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("highlight", item_text(s->item) + " off");
    return OZM_TK_NO_ERROR;
}

int OzmGraphicsColorSet_v(int, int color, int* old_color) {
    if (old_color) {
        *old_color = g_color;
    }
    g_color = color;
    session().record("graphics", "color " + std::to_string(color));
    return OZM_TK_NO_ERROR;
}

void OzmGraphicsPenPosition_v(int, double* point) {
    if (point) {
        session().record("graphics", "pen " + point_text(point));
    }
}

void OzmGraphicsLineDraw_v(int, double* point) {
    if (point) {
        session().record("graphics", "line " + point_text(point));
    }
}

int OzmGraphicsPolygonDraw_v(int, OzmPoint3d* points, int count, int fill_color) {
    if (!points || count < 2) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string what = "polygon fill=" + std::to_string(fill_color);
    for (int i = 0; i < count; ++i) {
        what += " " + point_text(points[i]);
    }
    session().record("graphics", what);
    return OZM_TK_NO_ERROR;
}

int OzmWindowCurrentGet_v(int, int* window) {
    if (!window) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!session().current) {
        return OZM_TK_E_NOT_FOUND;
    }
    *window = the_window;
    return OZM_TK_NO_ERROR;
}

int OzmWindowActivate_v(int, int window) {
    return window == the_window ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

// -1 stands for all windows.
int OzmWindowRepaint_v(int, int window) {
    return window == the_window || window == -1 ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

// The window shows the whole sheet at all times; a refit is only recorded.
int OzmWindowRefit_v(int, int window) {
    if (window != the_window) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("refit", "window " + std::to_string(window));
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
