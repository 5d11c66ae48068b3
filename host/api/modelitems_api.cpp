// Model items: items checked against their model, their names, the model's own item, the feature
// that owns a piece of geometry, and the solid a drawing view shows.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <algorithm>

namespace kormo::api {

namespace {

// Searches from the front and answers the first match, or null. The pointer leads into the vector
// itself, so it must not be kept across a change to that vector.
template <typename T> const T* by_id(const std::vector<T>& items, int id) {
    auto it = std::find_if(items.begin(), items.end(), [&](const T& x) { return x.id == id; });
    return it == items.end() ? nullptr : &*it;
}

bool is_model_type(int type) {
    return type == OZM_MDL_ASSEMBLY || type == OZM_MDL_PART || type == OZM_MDL_DRAWING;
}

// Whether the model holds an item of the type and id: 0, -4 when it does not, -2 for a type the
// session does not keep. The model's own item is identified by its type; its id is not checked.
int find_item(const Model& m, int type, int id) {
    bool found = false;
    switch (type) {
    case OZM_MDL_ASSEMBLY:
    case OZM_MDL_PART:
    case OZM_MDL_DRAWING:
        // Only the kind is compared, so asking a part for its assembly item gives not found,
        // whatever the id.
        found = static_cast<int>(m.kind) == type;
        break;
    case OZM_TYPE_FEATURE:
        // The lookups answer pointers, and a non-null one becomes true.
        found = m.feature(id);
        break;
    case OZM_TYPE_SURFACE:
        found = m.surface(id);
        break;
    case OZM_TYPE_EDGE:
        found = by_id(m.edges, id);
        break;
    case OZM_TYPE_AXIS:
        found = by_id(m.axes, id);
        break;
    case OZM_TYPE_CSYS:
        found = by_id(m.csys, id);
        break;
    case OZM_TYPE_POINT:
        found = by_id(m.points, id);
        break;
    case collection_item_type:
        found = by_id(m.collections, id);
        break;
    case OZM_TYPE_CURVE:
        break; // models hold no curves
    case OZM_TYPE_DETAIL_NOTE:
        found = by_id(m.notes, id);
        // A table cell's note is an item of its drawing too.
        for (const Table& t : m.tables) {
            for (const auto& [at, cell] : t.cells) {
                // A cell without a note holds 0. Without the test for 0, an id of 0 would match
                // every such cell. The leading found keeps a match already made among the
                // drawing's own notes.
                found = found || (cell.note != 0 && cell.note == id);
            }
        }
        break;
    case OZM_TYPE_SYMBOL_INSTANCE:
        found = by_id(m.symbols, id);
        break;
    case OZM_TYPE_DRAWING_TABLE:
        found = by_id(m.tables, id);
        break;
    default:
        // An unknown type is told apart from a missing item, so callers can pass either status on
        // unchanged.
        return OZM_TK_BAD_INPUTS;
    }
    return found ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

// The name an item has of its own; empty when it has none.
std::string own_name(const Model& m, const OzmModelitem& item) {
    // A missing item gives the same empty string as an unnamed one. OzmModelitemNameGet_v
    // therefore runs find_item first.
    auto named = [](const auto* x) { return x ? x->name : std::string(); };
    switch (item.type) {
    case OZM_MDL_ASSEMBLY:
    case OZM_MDL_PART:
    case OZM_MDL_DRAWING:
        return m.name;
    case OZM_TYPE_FEATURE:
        return named(m.feature(item.id));
    case OZM_TYPE_SURFACE:
        return named(m.surface(item.id));
    case OZM_TYPE_AXIS:
        return named(by_id(m.axes, item.id));
    case OZM_TYPE_CSYS:
        return named(by_id(m.csys, item.id));
    case OZM_TYPE_POINT:
        return named(by_id(m.points, item.id));
    case OZM_TYPE_SYMBOL_INSTANCE:
        return named(by_id(m.symbols, item.id));
    default:
        // Edges, notes, tables and collections end here, so they exist for find_item but have no
        // name to give.
        return {};
    }
}

// The feature that made a piece of geometry, 0 when none did; an edge belongs to its first surface's.
int owning_feature(const Model& m, const OzmModelitem& item) {
    auto owner = [](const auto* x) { return x ? x->feature : 0; };
    switch (item.type) {
    case OZM_TYPE_SURFACE:
        return owner(m.surface(item.id));
    case OZM_TYPE_AXIS:
        return owner(by_id(m.axes, item.id));
    case OZM_TYPE_CSYS:
        return owner(by_id(m.csys, item.id));
    case OZM_TYPE_POINT:
        return owner(by_id(m.points, item.id));
    case OZM_TYPE_EDGE: {
        const Edge* e = by_id(m.edges, item.id);
        // The edge is checked before its surfaces are read. If its first surface is 12 and feature
        // 5 made surface 12, the answer is 5; the edge's other surface is not consulted.
        return e ? owner(m.surface(e->surfaces[0])) : 0;
    }
    default:
        return 0;
    }
}

} // namespace

int OzmModelitemInit_v(int, OzmMdl model, int id, int type, OzmModelitem* item) {
    Model* m = model_of(model);
    if (!m || !item) {
        return OZM_TK_BAD_INPUTS;
    }
    // The item is filled in only after this check, so a failed call leaves the caller's struct
    // untouched.
    if (int status = find_item(*m, type, id)) {
        return status;
    }
    *item = OzmModelitem{type, id, model};
    return OZM_TK_NO_ERROR;
}

int OzmModelitemMdlGet_v(int, const OzmModelitem* item, OzmMdl* model) {
    // Checks the owner alone. Whether the model still holds the item is not looked at.
    if (!item || !model || !model_of(item->owner)) {
        return OZM_TK_BAD_INPUTS;
    }
    *model = item->owner;
    return OZM_TK_NO_ERROR;
}

int OzmModelitemNameGet_v(int, const OzmModelitem* item, char16_t* name) {
    Model* m = item ? model_of(item->owner) : nullptr;
    if (!m || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    // The item is a plain struct in the caller's hands, and the model may have changed since it
    // was filled, so its existence is checked on each call.
    if (int status = find_item(*m, item->type, item->id)) {
        return status;
    }
    std::string own = own_name(*m, *item);
    // An item without a name answers the same status as an item that does not exist.
    if (own.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The caller's buffer must be a full OzmName, since that size is the limit used for the copy.
    btk::u16::copy(name, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(own));
    return OZM_TK_NO_ERROR;
}

// Features, surfaces, axes, points and coordinate systems take a name of at most 31 characters; a
// feature's axis is named with it.
int OzmModelitemNameSet_v(int, const OzmModelitem* item, const char16_t* name) {
    Model* m = item ? model_of(item->owner) : nullptr;
    // The length is counted in UTF-16 units: 31 pass and 32 are refused. An empty name is refused
    // too, as own_name uses the empty string for "no name".
    if (!m || !name || btk::u16::view(name).empty() || btk::u16::view(name).size() > 31) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string text = btk::u16::to_utf8(name);
    bool named = false;
    // Works on any list whose elements have an id and a name. It sets named on a match, which is
    // how the code after the switch learns whether the item existed.
    auto rename = [&](auto& items, int id) {
        for (auto& x : items) {
            if (x.id == id) {
                x.name = text;
                named = true;
            }
        }
    };
    switch (item->type) {
    case OZM_TYPE_FEATURE:
        rename(m->features, item->id);
        // Renaming these axes does not set named, so the feature itself decides whether the call
        // succeeds. An axis renamed on its own, in the case further down, does not rename its
        // feature.
        for (Axis& a : m->axes) {
            if (a.feature == item->id) {
                a.name = text;
            }
        }
        break;
    case OZM_TYPE_SURFACE:
        if (Surface* surface = m->surface(item->id)) {
            surface->name = text;
            named = true;
        }
        break;
    case OZM_TYPE_AXIS:
        rename(m->axes, item->id);
        break;
    case OZM_TYPE_POINT:
        rename(m->points, item->id);
        break;
    case OZM_TYPE_CSYS:
        rename(m->csys, item->id);
        break;
    default:
        return OZM_TK_BAD_INPUTS;
    }
    if (!named) {
        return OZM_TK_E_NOT_FOUND;
    }
    // Reached only once a name has changed, so refused and unsuccessful calls neither touch the
    // model nor leave an event.
    m->touch();
    session().record("name", m->name + " " + std::to_string(item->type) + " " + std::to_string(item->id) +
                                 " " + text);
    return OZM_TK_NO_ERROR;
}

// The result pairs the model's kind with its own id. find_item later accepts it by the kind alone.
int OzmMdlToModelitem_v(int, OzmMdl model, OzmModelitem* item) {
    Model* m = model_of(model);
    if (!m || !item) {
        return OZM_TK_BAD_INPUTS;
    }
    *item = OzmModelitem{static_cast<int>(m->kind), m->id, model};
    return OZM_TK_NO_ERROR;
}

int OzmGeomitemFeatureGet_v(int, const OzmModelitem* geometry, OzmModelitem* feature) {
    Model* m = geometry ? model_of(geometry->owner) : nullptr;
    // A model or a feature is not geometry, so asking for its feature is bad input. Geometry that
    // no feature made gets not found instead, further down.
    if (!m || !feature || is_model_type(geometry->type) || geometry->type == OZM_TYPE_FEATURE) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = find_item(*m, geometry->type, geometry->id)) {
        return status;
    }
    int id = owning_feature(*m, *geometry);
    // The geometry may name a feature that the model does not hold. Checking for it here means
    // that the item handed out refers to a feature present in the model.
    if (!id || !m->feature(id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    *feature = OzmModelitem{OZM_TYPE_FEATURE, id, geometry->owner};
    return OZM_TK_NO_ERROR;
}

int OzmDrawingViewSolidGet_v(int, OzmMdl drawing, OzmView view, OzmMdl* solid) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !solid) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const View& v : d->views) {
        // A view handle is the address of the View inside the drawing's own list. It is only
        // compared and never followed, so a handle from another drawing simply matches nothing.
        // Anything that moves the elements of that list makes handles given out earlier stop
        // matching.
        if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
            Model* shown = session().models.find(v.model);
            // The view is known, but the session does not hold the model it shows. This differs
            // from an unknown view, which is bad input.
            if (!shown) {
                return OZM_TK_E_NOT_FOUND;
            }
            *solid = handle_of(shown);
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_BAD_INPUTS;
}

// Looks in the session's current model, unlike the call above, and finds the view by its id. With
// no status to return, null stands for no current drawing, an unknown view and a shown model that
// is not in the session.
OzmMdl ozmdrw_get_view_model_v(int, int view_id) {
    Model* d = session().current;
    if (!d || d->kind != ModelKind::drawing) {
        return nullptr;
    }
    for (const View& v : d->views) {
        if (v.id == view_id) {
            Model* shown = session().models.find(v.model);
            return shown ? handle_of(shown) : nullptr;
        }
    }
    return nullptr;
}

// kormo keeps no family tables, so no model is an instance of one.
int OzmFaminstanceGenericGet_v(int, OzmMdl instance, OzmMdl* generic) {
    // The arguments are still checked, so a bad handle is told apart from a model that has no
    // generic. *generic is not written in either case.
    if (!model_of(instance) || !generic) {
        return OZM_TK_BAD_INPUTS;
    }
    return OZM_TK_E_NOT_FOUND;
}

} // namespace kormo::api
