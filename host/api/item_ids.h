// The id a new feature or geometry item of a model takes: one above every id the model uses.
#pragma once

#include "host/model.h"

#include <algorithm>

namespace kormo::api {

inline int next_item_id(const Model& m) {
    int id = 0;
    auto take = [&](const auto& items) {
        for (const auto& x : items) {
            id = std::max(id, x.id);
        }
    };
    take(m.features);
    take(m.surfaces);
    take(m.edges);
    take(m.axes);
    take(m.points);
    take(m.csys);
    take(m.components);
    return id + 1;
}

} // namespace kormo::api
