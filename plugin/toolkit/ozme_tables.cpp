#include "plugin/toolkit/ozme_tables.h"

#include "plugin/entry/host_stubs.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/wide.h"

#include <map>

namespace {

// The stamps last seen, by model; they live as long as the process.
std::map<OzmMdl, std::string>& seen_stamps() {
    static std::map<OzmMdl, std::string> stamps;
    return stamps;
}

// The layers last collected, by model: one list for all models would let another model's layers stand
// for this one's after a stamp check that only looked at this model.
std::map<OzmMdl, OzmArray>& layer_cache() {
    static std::map<OzmMdl, OzmArray> layers;
    return layers;
}

struct QuiltSearch {
    OzmMdl model;
    const OzmModelitem* surface;
};

int surface_is_item(OzmSurface surface, int, void* data) {
    auto* search = static_cast<QuiltSearch*>(data);
    OzmModelitem item{};
    if (OzmSurfaceToGeomitem(search->model, surface, &item) != 0) {
        return 0;
    }
    return item.id == search->surface->id && item.type == search->surface->type ? OZM_TK_E_FOUND : 0;
}

bool layer_holds(const OzmLayer& layer, const OzmModelitem& surface) {
    OzmArray items = nullptr;
    int count = 0;
    if (OzmLayerItemsGet(&layer, &items, &count) != 0) {
        return false;
    }
    bool holds = false;
    auto* list = static_cast<const OzmLayerItem*>(items);
    for (int i = 0; i < count && !holds; ++i) {
        if (list[i].id == surface.id) {
            holds = true;
        } else if (list[i].type == OZM_TYPE_QUILT) {
            OzmQuilt quilt{};
            QuiltSearch search{layer.owner, &surface};
            holds = OzmQuiltInit(layer.owner, list[i].id, &quilt) == 0 &&
                    OzmQuiltSurfaceVisit(&quilt, surface_is_item, nullptr, &search) == OZM_TK_E_FOUND;
        }
    }
    OzmArrayFree(&items);
    return holds;
}

} // namespace

int CKRZ_OzmE::Dwgtable::CelltextGet(const OzmDwgtable* table, int column, int row, char16_t* text,
                                     int mode) {
    text[0] = 0;
    OzmArray lines = nullptr;
    if (int status = OzmDwgtableCelltextGet(table, column, row, mode, &lines)) {
        return status;
    }
    int count = 0;
    if (OzmArraySizeGet(lines, &count) == 0 && count > 0) {
        tvq::wcopy(text, 256, tvq::wview(static_cast<char16_t**>(lines)[0]));
    }
    OzmWstringArrayFree(&lines);
    return OZM_TK_NO_ERROR;
}

int CKRZ_OzmE::Dwgtable::TextEnter(const OzmDwgtable* table, int column, int row, const char16_t* text) {
    const char16_t* log_name = u"CKRZ_OzmE::Dwgtable::TextEnter()";
    std::u16string wanted(tvq::wview(text));
    OzmArray current = nullptr;
    if (OzmDwgtableCelltextGet(table, column, row, 1, &current) == 0) {
        int count = 0;
        std::u16string shown;
        bool has_line = OzmArraySizeGet(current, &count) == 0 && count > 0;
        if (has_line) {
            shown = tvq::wview(static_cast<char16_t**>(current)[0]);
        }
        OzmWstringArrayFree(&current);
        if (has_line && (shown == wanted || (shown == u" " && wanted.empty()))) {
            return OZM_TK_NO_CHANGE;
        }
    }
    OzmArray lines = nullptr;
    int status = OzmArrayAlloc(0, sizeof(char16_t*), 1, &lines);
    if (status == 0) {
        const char16_t* line = text;
        status = OzmArrayObjectAdd(&lines, -1, 1, &line);
    }
    if (status == 0) {
        status = OzmDwgtableTextEnter(table, column, row, lines);
    }
    if (lines) {
        OzmArrayFree(&lines);
    }
    if (status != 0) {
        CKRZ_Text::TrailResult(u"OzmDwgtableTextEnter()", log_name, status, true);
        CKRZ_Text::TrailLeave(log_name);
    }
    return status;
}

std::string CKRZ_OzmE::Mdl::VerstampGet(OzmMdl model) {
    OzmVerstamp stamp = nullptr;
    if (OzmMdlVerstampGet(model, &stamp) != 0) {
        return {};
    }
    char* text = nullptr;
    if (OzmVerstampStringGet(stamp, &text) != 0) {
        OzmVerstampFree(&stamp);
        return {};
    }
    std::string result = text ? text : "";
    OzmVerstampStringFree(text);
    OzmVerstampFree(&stamp);
    return result;
}

int CKRZ_OzmE::Mdl::VerstampChanged(OzmMdl model) {
    std::string stamp = VerstampGet(model);
    if (stamp.empty()) {
        return OZM_TK_NO_ERROR;
    }
    auto [entry, added] = seen_stamps().try_emplace(model, stamp);
    if (added) {
        return OZM_TK_NO_ERROR;
    }
    if (entry->second == stamp) {
        return OZM_TK_NO_CHANGE;
    }
    entry->second = stamp;
    return OZM_TK_NO_ERROR;
}

int CKRZ_OzmE::Mdl::Retrieve(const char16_t* name, int type, OzmMdl* model) {
    CKRZ_Text::TrailComment((u"MLD RETRIEVE: " + std::u16string(tvq::wview(name))).c_str());
    return OzmMdlRetrieve(name, type, model);
}

int CKRZ_OzmE::Layer::HiddenItemsCollect(const OzmModelitem* surface, int* hidden) {
    *hidden = 0;
    OzmMdl model = surface->owner;
    OzmArray& layers = layer_cache()[model];
    if (Mdl::VerstampChanged(model) == 0 && layers) {
        OzmArrayFree(&layers);
        layers = nullptr;
    }
    if (!layers) {
        if (int status = OzmMdlLayersCollect(model, &layers)) {
            layers = nullptr;
            return status;
        }
    }
    int count = 0;
    if (int status = OzmArraySizeGet(layers, &count)) {
        return status;
    }
    auto* list = static_cast<const OzmLayer*>(layers);
    for (int i = 0; i < count; ++i) {
        if (list[i].owner != model || !layer_holds(list[i], *surface)) {
            continue;
        }
        int display = 0;
        if (OzmLayerDisplaystatusGet(&list[i], &display) == 0 &&
            (display == OZM_LAYER_HIDDEN || display == OZM_LAYER_BLANK)) {
            *hidden = 1;
            break;
        }
    }
    return OZM_TK_NO_ERROR;
}
