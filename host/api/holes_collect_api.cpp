// The hole collection's model changes and queries: deleting features (with the axes, points and
// coordinate systems they made), a drawing view's transform from view to drawing, and an edge's two
// neighbour surfaces and tessellation (a line's two ends; an arc in 16 equal steps).
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kormo::api {

namespace {

template <typename T> void erase_of_feature(std::vector<T>& items, int feature) {
    items.erase(std::remove_if(items.begin(), items.end(), [&](const T& x) { return x.feature == feature; }),
                items.end());
}

constexpr int arc_steps = 16;

Model* edge_owner(OzmEdge edge, const Edge** found) {
    const auto* e = reinterpret_cast<const Edge*>(edge);
    for (const auto& m : session().models.models()) {
        if (!m->edges.empty() && e >= m->edges.data() && e < m->edges.data() + m->edges.size()) {
            *found = e;
            return m.get();
        }
    }
    return nullptr;
}

OzmSurface surface_handle(Model& m, int id) {
    return reinterpret_cast<OzmSurface>(m.surface(id));
}

} // namespace

// Every id must name a feature, else nothing is deleted (-4). The delete options are accepted as given.
int OzmFeatureDelete_v(int, OzmMdl solid, const int* feature_ids, int count, const int* options,
                       int option_count) {
    Model* m = model_of(solid);
    if (!m || !feature_ids || count < 1 || option_count < 0 || (option_count > 0 && !options)) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < count; ++i) {
        if (!m->feature(feature_ids[i])) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    for (int i = 0; i < count; ++i) {
        erase_of_feature(m->axes, feature_ids[i]);
        erase_of_feature(m->points, feature_ids[i]);
        erase_of_feature(m->csys, feature_ids[i]);
        m->delete_feature(feature_ids[i]);
    }
    return OZM_TK_NO_ERROR;
}

namespace {

// The inverse of a transform of row vectors (translation in the last row); false when its
// rotation part is singular.
bool invert(const Transform& t, Transform& inverse) {
    const auto& m = t.m;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-12) {
        return false;
    }
    auto& r = inverse.m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
        }
    }
    for (int j = 0; j < 3; ++j) {
        r[3][j] = -(m[3][0] * r[0][j] + m[3][1] * r[1][j] + m[3][2] * r[2][j]);
        r[j][3] = 0;
    }
    r[3][3] = 1;
    return true;
}

} // namespace

// Drawing to view is the inverse of the view's transform.
int OzmDrawingViewTransformGet_v(int, OzmMdl drawing, OzmView view, OzmBoolean view_to_drawing,
                                 OzmMatrix matrix) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const View& v : d->views) {
        if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
            Transform t = v.transform;
            if (!view_to_drawing && !invert(v.transform, t)) {
                return OZM_TK_GENERAL_ERROR;
            }
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    matrix[r][c] = t.m[r][c];
                }
            }
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_BAD_INPUTS;
}

int OzmEdgeNeighborsGet_v(int, OzmEdge edge, OzmSurface* first, OzmSurface* second) {
    const Edge* e = nullptr;
    Model* m = edge_owner(edge, &e);
    if (!m || !first || !second) {
        return OZM_TK_BAD_INPUTS;
    }
    *first = surface_handle(*m, e->surfaces[0]);
    *second = surface_handle(*m, e->surfaces[1]);
    return *first && *second ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

// A host array of points (three doubles each); free it with OzmArrayFree.
int OzmEdgeTessellationGet_v(int, OzmEdge edge, OzmArray* points) {
    const Edge* e = nullptr;
    if (!edge_owner(edge, &e) || !points) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<Vec3> list;
    if (e->type == EdgeType::line) {
        list = {e->start, e->end};
    } else if (e->type == EdgeType::curve) {
        list = e->points;
    } else {
        Vec3 y = cross(e->axis, e->x_dir);
        for (int i = 0; i <= arc_steps; ++i) {
            double a = (e->angle0 + (e->angle1 - e->angle0) * i / arc_steps) * std::numbers::pi / 180.0;
            double c = std::cos(a) * e->radius, s = std::sin(a) * e->radius;
            list.push_back({e->center.x + c * e->x_dir.x + s * y.x, e->center.y + c * e->x_dir.y + s * y.y,
                            e->center.z + c * e->x_dir.z + s * y.z});
        }
    }
    void* array = nullptr;
    if (int status = arrays::alloc(0, sizeof(double[3]), 1, &array)) {
        return status;
    }
    for (const Vec3& v : list) {
        double p[3] = {v.x, v.y, v.z};
        arrays::add(&array, -1, 1, p);
    }
    *points = array;
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
