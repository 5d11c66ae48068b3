// The host's visits: the action runs over the items in order, the filter's non-zero answer skips an
// item, and the action's first status other than 0 ends the visit.
#pragma once

#include "host/model.h"
#include "toolkit/api/ozm_types.h"

#include <vector>

namespace kormo::api {

// Items are taken by value: the action may change the model the list was made from.
template <class Action, class Filter>
int visit_items(std::vector<OzmModelitem> items, Action action, Filter filter, void* data) {
    for (OzmModelitem& item : items) {
        if (filter && filter(&item, data) != 0) {
            continue;
        }
        if (int status = action(&item, OZM_TK_NO_ERROR, data)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

// The model's surfaces of one quilt (0: the solid's own), each handed out as its record's address.
inline int visit_quilt_surfaces(Model& model, int quilt, OzmSurfaceVisitAction action,
                                OzmSurfaceFilterAction filter, void* data) {
    for (Surface& s : model.surfaces) {
        if (s.quilt != quilt) {
            continue;
        }
        auto handle = reinterpret_cast<OzmSurface>(&s);
        if (filter && filter(handle, data) != 0) {
            continue;
        }
        if (int status = action(handle, OZM_TK_NO_ERROR, data)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
