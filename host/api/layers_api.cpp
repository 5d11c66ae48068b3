// Version stamps, models retrieved by name, layers with their items and display states, and the
// surfaces of quilts. A stamp is the model's version as text; layers are handed out as items of type
// 41 with ids counted from 1 in the model's order.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/visit_items.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <cstdlib>
#include <cstring>

namespace kormo::api {

namespace {

constexpr int layer_type = 41;

const Layer* layer_of(const OzmLayer* layer) {
    Model* m = layer ? model_of(layer->owner) : nullptr;
    if (!m || layer->type != layer_type || layer->id < 1 || layer->id > int(m->layers.size())) {
        return nullptr;
    }
    return &m->layers[layer->id - 1];
}

} // namespace

int OzmMdlVerstampGet_v(int, OzmMdl model, OzmVerstamp* stamp) {
    Model* m = model_of(model);
    if (!m || !stamp) {
        return OZM_TK_BAD_INPUTS;
    }
    *stamp = reinterpret_cast<OzmVerstamp>(btk::u16::malloc_copy(std::to_string(m->version)));
    return OZM_TK_NO_ERROR;
}

int OzmVerstampStringGet_v(int, OzmVerstamp stamp, char** text) {
    if (!stamp || !text) {
        return OZM_TK_BAD_INPUTS;
    }
    *text = btk::u16::malloc_copy(reinterpret_cast<const char*>(stamp));
    return OZM_TK_NO_ERROR;
}

int OzmVerstampFree_v(int, OzmVerstamp* stamp) {
    if (!stamp) {
        return OZM_TK_BAD_INPUTS;
    }
    std::free(*stamp);
    *stamp = nullptr;
    return OZM_TK_NO_ERROR;
}

int OzmVerstampStringFree_v(int, char* text) {
    std::free(text);
    return OZM_TK_NO_ERROR;
}

// Only models the session has read are found; nothing is read from disk by name.
int OzmMdlRetrieve_v(int, const char16_t* name, int type, OzmMdl* model) {
    if (!name || !model) {
        return OZM_TK_BAD_INPUTS;
    }
    Model* m = session().models.find(btk::u16::to_utf8(name));
    if (!m || static_cast<int>(m->kind) != type) {
        return OZM_TK_E_NOT_FOUND;
    }
    *model = handle_of(m);
    return OZM_TK_NO_ERROR;
}

int OzmMdlLayersCollect_v(int, OzmMdl model, OzmArray* layers) {
    Model* m = model_of(model);
    if (!m || !layers) {
        return OZM_TK_BAD_INPUTS;
    }
    if (m->layers.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (int status = arrays::alloc(0, sizeof(OzmLayer), 1, layers)) {
        return status;
    }
    for (int i = 0; i < int(m->layers.size()); ++i) {
        OzmLayer layer{layer_type, i + 1, model};
        if (int status = arrays::add(layers, -1, 1, &layer)) {
            arrays::free_array(layers);
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmLayerItemsGet_v(int, const OzmLayer* layer, OzmArray* items, int* count) {
    const Layer* l = layer_of(layer);
    if (!l || !items || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = arrays::alloc(0, sizeof(OzmLayerItem), 1, items)) {
        return status;
    }
    for (const auto& [type, id] : l->items) {
        OzmLayerItem item{type, id, layer->owner};
        if (int status = arrays::add(items, -1, 1, &item)) {
            arrays::free_array(items);
            return status;
        }
    }
    *count = int(l->items.size());
    return OZM_TK_NO_ERROR;
}

int OzmLayerDisplaystatusGet_v(int, const OzmLayer* layer, int* status) {
    const Layer* l = layer_of(layer);
    if (!l || !status) {
        return OZM_TK_BAD_INPUTS;
    }
    static const std::pair<const char*, int> codes[] = {{"shown", OZM_LAYER_SHOWN},
                                                        {"isolate", OZM_LAYER_ISOLATE},
                                                        {"hidden", OZM_LAYER_HIDDEN},
                                                        {"blank", OZM_LAYER_BLANK}};
    for (const auto& [word, code] : codes) {
        if (l->display == word) {
            *status = code;
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_GENERAL_ERROR;
}

int OzmQuiltInit_v(int, OzmMdl model, int id, OzmQuilt* quilt) {
    Model* m = model_of(model);
    if (!m || !quilt) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const Surface& s : m->surfaces) {
        if (s.quilt == id) {
            *quilt = OzmQuilt{OZM_TYPE_QUILT, id, model};
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

// A quilt that a visit of the solid handed out, as the solid's geometry item of that type.
int OzmQuiltToGeomitem_v(int application, OzmMdl solid, OzmQuilt quilt, OzmModelitem* item) {
    if (quilt.type != OZM_TYPE_QUILT || quilt.owner != solid || !item) {
        return OZM_TK_BAD_INPUTS;
    }
    if (quilt.id == 0) {
        return OZM_TK_E_NOT_FOUND; // the surfaces of no quilt
    }
    return OzmQuiltInit_v(application, solid, quilt.id, item);
}

// Ends with the action's first status other than 0, else 0 once every surface was visited.
int OzmQuiltSurfaceVisit_v(int, const OzmQuilt* quilt, OzmSurfaceVisitAction action,
                           OzmSurfaceFilterAction filter, void* data) {
    Model* m = quilt ? model_of(quilt->owner) : nullptr;
    if (!m || !action || quilt->type != OZM_TYPE_QUILT) {
        return OZM_TK_BAD_INPUTS;
    }
    return visit_quilt_surfaces(*m, quilt->id, action, filter, data);
}

int OzmSurfaceToGeomitem_v(int, OzmMdl model, OzmSurface surface, OzmModelitem* item) {
    Model* m = model_of(model);
    if (!m || !surface || !item) {
        return OZM_TK_BAD_INPUTS;
    }
    const auto* s = reinterpret_cast<const Surface*>(surface);
    if (s < m->surfaces.data() || s >= m->surfaces.data() + m->surfaces.size()) {
        return OZM_TK_BAD_INPUTS;
    }
    *item = OzmModelitem{OZM_TYPE_SURFACE, s->id, model};
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
