// The hole collection's model changes and drawing queries: deleting features (with the axes, points
// and coordinate systems they made) and a drawing view's transform from view to drawing.
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <algorithm>

namespace kormo::api {

namespace {

template <typename T> void erase_of_feature(std::vector<T>& items, int feature) {
    items.erase(std::remove_if(items.begin(), items.end(), [&](const T& x) { return x.feature == feature; }),
                items.end());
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

// Only the view-to-drawing direction is modelled; the other answers -9.
int OzmDrawingViewTransformGet_v(int, OzmMdl drawing, OzmView view, OzmBoolean view_to_drawing,
                                 OzmMatrix matrix) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const View& v : d->views) {
        if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
            if (!view_to_drawing) {
                return OZM_TK_NOT_IMPLEMENTED;
            }
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    matrix[r][c] = v.transform.m[r][c];
                }
            }
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_BAD_INPUTS;
}

} // namespace kormo::api
