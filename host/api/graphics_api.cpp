// Highlights, preview graphics, windows and 2D display lists. Window 1 shows the current model;
// object windows opened on other models follow it. What is drawn or highlighted is recorded.
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <array>
#include <cstdio>
#include <map>

namespace kormo::api {

namespace {

constexpr int the_window = 1;
int g_color = 0;
// Windows opened on models, after window 1; the current one; the model each shows.
int g_windows = 1;
int g_current_window = the_window;
std::map<int, const Model*> g_window_models;

bool window_known(int window) {
    return window >= the_window && window <= g_windows;
}

struct Displist {
    OzmDisplistCallback callback = nullptr;
    std::array<void*, 4> arguments{};
};
std::map<int, Displist> g_displists;

// The text of the session: DejaVu Sans at 15 units, as the host's default.
constexpr OzmTextAttributes kTextAttributes = {15.0, 0.75, 0.0, 0.0};

std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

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
    if (!session().current && g_current_window == the_window) {
        return OZM_TK_E_NOT_FOUND;
    }
    *window = g_current_window;
    return OZM_TK_NO_ERROR;
}

int OzmWindowCurrentSet_v(int, int window) {
    if (!window_known(window)) {
        return OZM_TK_BAD_INPUTS;
    }
    g_current_window = window;
    session().record("window", "current " + std::to_string(window));
    return OZM_TK_NO_ERROR;
}

// A new window on a model of the session, named by name and type.
int OzmObjectwindowMdlnameCreate_v(int, const char16_t* name, OzmMdlType type, int* window) {
    Model* m = name ? session().models.find(btk::u16::to_utf8(name)) : nullptr;
    if (!window || !m || static_cast<int>(m->kind) != static_cast<int>(type)) {
        return OZM_TK_BAD_INPUTS;
    }
    *window = ++g_windows;
    g_window_models[*window] = m;
    session().record("window", std::to_string(*window) + " opened on " + m->name);
    return OZM_TK_NO_ERROR;
}

// The newest window opened on the model, else window 1 when the model is the current one.
int OzmMdlWindowGet_v(int, OzmMdl model, int* window) {
    const Model* m = model_of(model);
    if (!m || !window) {
        return OZM_TK_BAD_INPUTS;
    }
    for (auto it = g_window_models.rbegin(); it != g_window_models.rend(); ++it) {
        if (it->second == m) {
            *window = it->first;
            return OZM_TK_NO_ERROR;
        }
    }
    if (session().current != m) {
        return OZM_TK_E_NOT_FOUND;
    }
    *window = the_window;
    return OZM_TK_NO_ERROR;
}

int OzmWindowActivate_v(int, int window) {
    return window_known(window) ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

// -1 stands for all windows.
int OzmWindowRepaint_v(int, int window) {
    return window_known(window) || window == -1 ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

int OzmSolidDisplay_v(int, OzmMdl model) {
    Model* m = model_of(model);
    if (!m || m->kind == ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("graphics", "display " + m->name + " in window " + std::to_string(g_current_window));
    return OZM_TK_NO_ERROR;
}

// Every window shows its model from the front: the view matrix is the identity.
int OzmViewMatrixGet_v(int, OzmMdl model, OzmView, OzmMatrix matrix) {
    if (!model_of(model) || !matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            matrix[r][c] = r == c ? 1.0 : 0.0;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmTextAttributesCurrentGet_v(int, OzmTextAttributes* attributes) {
    if (!attributes) {
        return OZM_TK_BAD_INPUTS;
    }
    *attributes = kTextAttributes;
    return OZM_TK_NO_ERROR;
}

int OzmGraphicsTextDisplay_v(int, OzmPoint3d point, const char16_t* text,
                             const OzmTextAttributes* attributes) {
    if (!point || !text) {
        return OZM_TK_BAD_INPUTS;
    }
    const OzmTextAttributes& a = attributes ? *attributes : kTextAttributes;
    session().record("graphics", "text window=" + std::to_string(g_current_window) + " at " +
                                     number_text(point[0]) + "," + number_text(point[1]) + " height=" +
                                     number_text(a.height) + " \"" + btk::u16::to_utf8(text) + "\"");
    return OZM_TK_NO_ERROR;
}

// A display list keeps its callback and arguments; showing it runs the callback, whose drawing lands
// in the current window.
int OzmDisplist2dCreate_v(int, int id, OzmMatrix, OzmDisplistCallback callback, void* first, void* second,
                          void* third, void* fourth) {
    if (!callback || g_displists.count(id) != 0) {
        return OZM_TK_BAD_INPUTS;
    }
    g_displists[id] = Displist{callback, {first, second, third, fourth}};
    return OZM_TK_NO_ERROR;
}

int OzmDisplist2dDisplay_v(int, int id, OzmMatrix) {
    auto found = g_displists.find(id);
    if (found == g_displists.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    const Displist list = found->second;
    session().record("graphics", "display list " + std::to_string(id));
    list.callback(list.arguments[0], list.arguments[1], list.arguments[2], list.arguments[3]);
    return OZM_TK_NO_ERROR;
}

int OzmDisplist2dDelete_v(int, int id) {
    return g_displists.erase(id) != 0 ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

// The window shows the whole sheet at all times; a refit is only recorded.
int OzmWindowRefit_v(int, int window) {
    if (!window_known(window)) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("refit", "window " + std::to_string(window));
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
