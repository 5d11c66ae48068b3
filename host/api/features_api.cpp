// Feature and geometry-item visits, components as features, coordinate-system and point handles, the
// matrix of a coordinate system, and layer changes (new layers, display states, items put on them).
// A visit runs in model order and ends with the action's first status other than 0 (0 when it ran
// through); an assembly's components follow its own features as features of type 1000.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/visit_items.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <filesystem>
#include <vector>

namespace kormo::api {

namespace {

constexpr int layer_type = 41;

Component* component_of(const OzmModelitem* item) {
    Model* m = item ? model_of(item->owner) : nullptr;
    if (!m || item->type != OZM_TYPE_FEATURE) {
        return nullptr;
    }
    for (Component& c : m->components) {
        if (c.id == item->id) {
            return &c;
        }
    }
    return nullptr;
}

template <class T>
void add_owned(std::vector<OzmModelitem>& out, const std::vector<T>& all, int type, int feature,
               OzmMdl owner) {
    for (const T& x : all) {
        if (x.feature == feature) {
            out.push_back(OzmModelitem{type, x.id, owner});
        }
    }
}

const char* display_word(int status) {
    switch (status) {
    case OZM_LAYER_SHOWN:
        return "shown";
    case OZM_LAYER_ISOLATE:
        return "isolate";
    case OZM_LAYER_HIDDEN:
        return "hidden";
    case OZM_LAYER_BLANK:
    case OZM_LAYER_DISPLAY_BLANK_NEW:
        return "blank";
    default:
        return nullptr;
    }
}

Layer* layer_of(const OzmLayer* layer, Model** model) {
    Model* m = layer ? model_of(layer->owner) : nullptr;
    if (!m || layer->type != layer_type || layer->id < 1 || layer->id > static_cast<int>(m->layers.size())) {
        return nullptr;
    }
    *model = m;
    return &m->layers[static_cast<std::size_t>(layer->id - 1)];
}

} // namespace

int OzmSolidFeatVisit_v(int, OzmMdl solid, OzmFeatureVisitAction action, OzmFeatureFilterAction filter,
                        void* data) {
    Model* m = model_of(solid);
    if (!m || !action || m->kind == ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmModelitem> items;
    for (const Feature& f : m->features) {
        items.push_back(OzmModelitem{OZM_TYPE_FEATURE, f.id, solid});
    }
    for (const Component& c : m->components) {
        // A component may also stand among the features (of type 1000); it is visited once.
        if (!m->feature(c.id)) {
            items.push_back(OzmModelitem{OZM_TYPE_FEATURE, c.id, solid});
        }
    }
    return visit_items(items, action, filter, data);
}

int OzmFeatureGeomitemVisit_v(int, const OzmModelitem* feature, int type, OzmGeomitemVisitAction action,
                              OzmGeomitemFilterAction filter, void* data) {
    Model* m = feature ? model_of(feature->owner) : nullptr;
    if (!m || !action || feature->type != OZM_TYPE_FEATURE) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!m->feature(feature->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<OzmModelitem> items;
    auto wanted = [&](int t) { return type == -1 || type == t; };
    if (wanted(OZM_TYPE_SURFACE)) {
        add_owned(items, m->surfaces, OZM_TYPE_SURFACE, feature->id, feature->owner);
    }
    if (wanted(OZM_TYPE_EDGE)) {
        for (const Edge& e : m->edges) {
            const Surface* first = m->surface(e.surfaces[0]);
            if (first && first->feature == feature->id) {
                items.push_back(OzmModelitem{OZM_TYPE_EDGE, e.id, feature->owner});
            }
        }
    }
    if (wanted(OZM_TYPE_AXIS)) {
        add_owned(items, m->axes, OZM_TYPE_AXIS, feature->id, feature->owner);
    }
    if (wanted(OZM_TYPE_CSYS)) {
        add_owned(items, m->csys, OZM_TYPE_CSYS, feature->id, feature->owner);
    }
    if (wanted(OZM_TYPE_POINT)) {
        add_owned(items, m->points, OZM_TYPE_POINT, feature->id, feature->owner);
    }
    return visit_items(items, action, filter, data);
}

int OzmSolidCsysVisit_v(int, OzmMdl solid, OzmCsysVisitAction action, OzmCsysFilterAction filter,
                        void* data) {
    Model* m = model_of(solid);
    if (!m || !action || m->kind == ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmModelitem> items;
    for (const Csys& c : m->csys) {
        items.push_back(OzmModelitem{OZM_TYPE_CSYS, c.id, solid});
    }
    return visit_items(items, action, filter, data);
}

namespace {

// An item that a visit of the solid handed out, as the solid's geometry item of that type.
template <class Item>
int visited_geomitem(OzmMdl solid, const OzmModelitem& visited, int type, std::vector<Item> Model::*items,
                     OzmModelitem* item) {
    Model* m = model_of(solid);
    if (!m || !item || visited.type != type || visited.owner != solid) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const Item& known : m->*items) {
        if (known.id == visited.id) {
            *item = OzmModelitem{type, known.id, solid};
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

} // namespace

int OzmCsysToGeomitem_v(int, OzmMdl solid, OzmCsys csys, OzmModelitem* item) {
    return visited_geomitem(solid, csys, OZM_TYPE_CSYS, &Model::csys, item);
}

int OzmAxisToGeomitem_v(int, OzmMdl solid, OzmAxis axis, OzmModelitem* item) {
    return visited_geomitem(solid, axis, OZM_TYPE_AXIS, &Model::axes, item);
}

int OzmAsmcompMdlGet_v(int, const OzmModelitem* component, OzmMdl* model) {
    if (!component || !model) {
        return OZM_TK_BAD_INPUTS;
    }
    Component* c = component_of(component);
    if (!c || !c->model) {
        return OZM_TK_E_NOT_FOUND;
    }
    *model = handle_of(c->model);
    return OZM_TK_NO_ERROR;
}

// A component's model name and file type: its model's when the session has read it, else the name of
// the file it names and -1, as nothing says what kind of file it is.
int OzmAsmcompMdlMdlnameGet_v(int, const OzmModelitem* component, int* file_type, char16_t* name) {
    Component* c = component_of(component);
    if (!c || !file_type || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::string text = c->model ? c->model->name : std::filesystem::path(c->file).stem().string();
    btk::u16::copy(name, sizeof(OzmFileName) / sizeof(char16_t), btk::u16::from_utf8(text));
    *file_type = c->model ? static_cast<int>(c->model->kind) : -1;
    return OZM_TK_NO_ERROR;
}

int OzmGeomitemToCsys_v(int app_id, const OzmModelitem* item, OzmCsys* csys) {
    if (!item || !csys || item->type != OZM_TYPE_CSYS) {
        return OZM_TK_BAD_INPUTS;
    }
    return OzmModelitemInit_v(app_id, item->owner, item->id, item->type, csys);
}

int OzmCsysDataGet_v(int app_id, const OzmCsys* csys, OzmGeomitemdata** data) {
    if (!csys || csys->type != OZM_TYPE_CSYS) {
        return OZM_TK_BAD_INPUTS;
    }
    return OzmGeomitemdataGet_v(app_id, csys, data);
}

int OzmGeomitemToPoint_v(int app_id, const OzmModelitem* item, OzmPoint* point) {
    if (!item || !point || item->type != OZM_TYPE_POINT) {
        return OZM_TK_BAD_INPUTS;
    }
    return OzmModelitemInit_v(app_id, item->owner, item->id, item->type, point);
}

// Rows 1 to 3 the axes, row 4 the origin (the toolkit's row form).
int OzmMatrixInit_v(int, const double* x_axis, const double* y_axis, const double* z_axis,
                    const double* origin, OzmMatrix matrix) {
    if (!x_axis || !y_axis || !z_axis || !origin || !matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    const double* rows[4] = {x_axis, y_axis, z_axis, origin};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            matrix[i][j] = rows[i][j];
        }
        matrix[i][3] = i == 3 ? 1 : 0;
    }
    return OZM_TK_NO_ERROR;
}

// A layer of that name exists already: -5 with its handle.
int OzmLayerCreate_v(int, OzmMdl model, const char16_t* name, OzmLayer* layer) {
    Model* m = model_of(model);
    if (!m || !name || !layer || !name[0] || std::u16string_view(name).size() > 31) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string wanted = btk::u16::to_utf8(name);
    for (std::size_t i = 0; i < m->layers.size(); ++i) {
        if (m->layers[i].name == wanted) {
            *layer = OzmLayer{layer_type, static_cast<int>(i) + 1, model};
            return OZM_TK_E_FOUND;
        }
    }
    Layer created;
    created.name = wanted;
    m->layers.push_back(created);
    m->touch();
    *layer = OzmLayer{layer_type, static_cast<int>(m->layers.size()), model};
    return OZM_TK_NO_ERROR;
}

// -1 is the display state the host gives a new layer whose items are not shown, the same as blank.
int OzmLayerDisplaystatusSet_v(int, const OzmLayer* layer, int status) {
    Model* m = nullptr;
    Layer* l = layer_of(layer, &m);
    const char* word = display_word(status);
    if (!l || !word) {
        return OZM_TK_BAD_INPUTS;
    }
    if (l->display != word) {
        l->display = word;
        m->touch();
    }
    return OZM_TK_NO_ERROR;
}

int OzmLayerItemInit_v(int, int type, int id, OzmMdl model, OzmLayerItem* item) {
    if (!model_of(model) || !item) {
        return OZM_TK_BAD_INPUTS;
    }
    *item = OzmLayerItem{type, id, model};
    return OZM_TK_NO_ERROR;
}

// An item already on the layer is not added twice (-5).
int OzmLayerItemAdd_v(int, const OzmLayer* layer, const OzmLayerItem* item) {
    Model* m = nullptr;
    Layer* l = layer_of(layer, &m);
    if (!l || !item || item->owner != layer->owner) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const auto& [type, id] : l->items) {
        if (id == item->id) {
            return OZM_TK_E_FOUND;
        }
    }
    l->items.emplace_back(item->type, item->id);
    m->touch();
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
