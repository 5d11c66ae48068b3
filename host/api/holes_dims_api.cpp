// What hole recognition reads of dimensions and geometric tolerances beyond their values: the name a
// dimension has in its user-defined feature, whether it was regenerated negative, and the model's
// geometric tolerances with the dimension each is attached to.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/visit_items.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

namespace {

constexpr int dimension_item_type = 10;
constexpr int gtol_item_type = 40;

// The dimension and the feature that carries it, or null.
const Dimension* dimension_with_carrier(const Model& m, const OzmDimension& item, const Feature** carrier) {
    if (item.type != dimension_item_type) {
        return nullptr;
    }
    for (const Feature& f : m.features) {
        for (const Dimension& d : f.dimensions) {
            if (d.id == item.id) {
                *carrier = &f;
                return &d;
            }
        }
    }
    return nullptr;
}

} // namespace

// Only dimensions of the group's features have a name in it; one declared without a name has none.
int OzmUdfDimensionNameGet_v(int, const OzmGroup* udf, const OzmDimension* dimension, char16_t* name) {
    Model* m = udf && dimension ? model_of(udf->owner) : nullptr;
    if (!m || !name || udf->type != OZM_TYPE_GROUP || dimension->owner != udf->owner) {
        return OZM_TK_BAD_INPUTS;
    }
    const Feature* carrier = nullptr;
    const Dimension* d = dimension_with_carrier(*m, *dimension, &carrier);
    if (!d || (carrier->id != udf->id && carrier->group_head != udf->id) || d->udf_name.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    btk::u16::copy(name, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(d->udf_name));
    return OZM_TK_NO_ERROR;
}

int OzmDimensionIsRegenednegative_v(int, const OzmDimension* dimension, OzmBoolean* negative) {
    Model* m = dimension ? model_of(dimension->owner) : nullptr;
    if (!m || !negative) {
        return OZM_TK_BAD_INPUTS;
    }
    const Feature* carrier = nullptr;
    const Dimension* d = dimension_with_carrier(*m, *dimension, &carrier);
    if (!d) {
        return OZM_TK_E_NOT_FOUND;
    }
    *negative = d->negative ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

// Geometric tolerances are items of their own type, visited in the order the model file lists them.
int OzmMdlGtolVisit_v(int, OzmMdl model, OzmGeomitemVisitAction action, OzmGeomitemFilterAction filter,
                      void* data) {
    Model* m = model_of(model);
    if (!m || !action) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmModelitem> items;
    for (const Gtol& g : m->gtols) {
        items.push_back(OzmModelitem{gtol_item_type, g.id, model});
    }
    return visit_items(items, action, filter, data);
}

// A tolerance attached to no dimension gives the item {-1, -1, null}.
int OzmGtolPlacementGet_v(int, const OzmModelitem* gtol, int* type, OzmModelitem* attached) {
    Model* m = gtol ? model_of(gtol->owner) : nullptr;
    if (!m || !type || !attached || gtol->type != gtol_item_type) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const Gtol& g : m->gtols) {
        if (g.id == gtol->id) {
            *type = g.placement;
            *attached = g.dimension ? OzmModelitem{dimension_item_type, g.dimension, gtol->owner}
                                    : OzmModelitem{-1, -1, nullptr};
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

} // namespace kormo::api
