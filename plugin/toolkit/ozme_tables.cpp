#include "plugin/toolkit/ozme_tables.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// The stamps last seen, by model; they live as long as the process.
std::map<OzmMdl, std::string>& seen_stamps() {
    static std::map<OzmMdl, std::string> stamps;
    return stamps;
}

// The layers last collected, by model: one list for all models would let another model's layers stand
// for this one's after a stamp check that only looked at this model.
// Never destroyed: the host's layer arrays it holds stay with the session.
std::map<OzmMdl, OzmArray>& layer_cache() {
    static auto* layers = new std::map<OzmMdl, OzmArray>;
    return *layers;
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
            OzmModelitem sought = surface;
            holds = OzmQuiltInit(layer.owner, list[i].id, &quilt) == 0 &&
                    OzmQuiltSurfaceVisit(&quilt, CKRZ_Tools::CVisit::SurfaceIsItem, nullptr, &sought) ==
                        OZM_TK_E_FOUND;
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
        btk::u16::copy(text, 256, btk::u16::view(static_cast<char16_t**>(lines)[0]));
    }
    OzmWstringArrayFree(&lines);
    return OZM_TK_NO_ERROR;
}

int CKRZ_OzmE::Dwgtable::TextEnter(const OzmDwgtable* table, int column, int row, const char16_t* text) {
    const char16_t* log_name = u"CKRZ_OzmE::Dwgtable::TextEnter()";
    std::u16string wanted(btk::u16::view(text));
    OzmArray current = nullptr;
    if (OzmDwgtableCelltextGet(table, column, row, 1, &current) == 0) {
        int count = 0;
        std::u16string shown;
        bool has_line = OzmArraySizeGet(current, &count) == 0 && count > 0;
        if (has_line) {
            shown = btk::u16::view(static_cast<char16_t**>(current)[0]);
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

int CKRZ_OzmE::Dwgtable::Retrieve(OzmMdl drawing, const char16_t* name, const char16_t* path,
                                  double* position, OzmDwgtable* table) {
    OzmName table_name = u"";
    OzmPath table_path = u"";
    btk::u16::copy(table_name, 32, btk::u16::view(name));
    btk::u16::copy(table_path, 260, btk::u16::view(path));
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, ",X%.3lf|Y%.3lf)", position[0], position[1]);
    std::u16string log_name = u"CKRZ_OzmE::Dwgtable::Retrieve(" + std::u16string(btk::u16::view(table_name)) +
                              u"," + std::u16string(btk::u16::view(table_path)) + btk::u16::widen(numbers);
    const CKRZ_TrailScope trail(log_name.c_str());
    auto fail = [&](const char16_t* label, int status) {
        CKRZ_Text::TrailResult(label, log_name.c_str(), status, true);
        return status;
    };
    int status = OzmDwgtableRetrieve(drawing, table_name, table_path, 0, position, nullptr, nullptr, table);
    if (status != 0) {
        return fail(u"OzmDwgtableRetrieve()", status);
    }
    int rows = 0;
    if ((status = OzmDwgtableRowsCount(table, &rows))) {
        return fail(u"OzmDwgtableRowsCount()", status);
    }
    // A row added and taken away again shows which way the table grows from its placement point.
    OzmDwgtableInfo before{}, after{};
    int before_status = OzmDwgtableInfoGet(table, 0, &before);
    if ((status = OzmDwgtableRowAdd(table, rows, 0, 1))) {
        return fail(u"OzmDwgtableRowAdd()", status);
    }
    int after_status = OzmDwgtableInfoGet(table, 0, &after);
    if ((status = OzmDwgtableRowDelete(table, rows + 1, 0))) {
        return fail(u"OzmDwgtableRowDelete()", status);
    }
    if (before_status == 0 && after_status == 0 &&
        std::fabs(after.outline[1][1] - before.outline[1][1]) > 0.001) {
        if ((status = OzmDwgtableDelete(table, 1))) {
            return fail(u"OzmDwgtableDelete()", status);
        }
        position[1] += std::fabs(before.outline[1][1] - before.outline[0][1]);
        status = OzmDwgtableRetrieve(drawing, table_name, table_path, 0, position, nullptr, nullptr, table);
        if (status != 0) {
            return fail(u"OzmDwgtableRetrieve()", status);
        }
    }
    return OZM_TK_NO_ERROR;
}

int CKRZ_OzmE::Dtlnotetext::StringSet(const OzmModelitem* note, const char16_t* text) {
    std::u16string log_name = u"CKRZ_OzmE::Dtlnotetext::StringSet(" + btk::u16::number(note->id) + u"," +
                              std::u16string(btk::u16::view(text)) + u")";
    log_name = std::u16string(btk::u16::cut(log_name, 255));
    const CKRZ_TrailScope trail(log_name.c_str());
    OzmDtlnotedata data = nullptr;
    OzmArray lines = nullptr;
    OzmArray texts = nullptr;
    int status = 0;
    auto step = [&](const char16_t* label, int result) {
        status = result;
        CKRZ_Text::TrailResult(label, log_name.c_str(), result, result != 0);
        return result == 0;
    };
    auto count_of = [](OzmArray array) {
        int n = 0;
        return array && OzmArraySizeGet(array, &n) == 0 ? n : 0;
    };
    bool ok = step(u"OzmDtlnoteDataGet()", OzmDtlnoteDataGet(note, nullptr, 0, &data)) &&
              step(u"OzmDtlnotedataLinesCollect()", OzmDtlnotedataLinesCollect(data, &lines));
    if (ok && count_of(lines) < 1) {
        CKRZ_Text::TrailFixedResult(u"OzmArraySizeGet(nAnzLines < 1)", log_name.c_str(),
                                    u"OZM_TK_E_NOT_FOUND");
        status = OZM_TK_E_NOT_FOUND;
        ok = false;
    }
    OzmDtlnoteline first_line = ok ? static_cast<OzmDtlnoteline*>(lines)[0] : nullptr;
    ok = ok && step(u"OzmDtlnotelineTextsCollect()", OzmDtlnotelineTextsCollect(first_line, &texts));
    if (ok && count_of(texts) < 1) {
        CKRZ_Text::TrailFixedResult(u"OzmArraySizeGet(nAnzTexts < 1)", log_name.c_str(),
                                    u"OZM_TK_E_NOT_FOUND");
        status = OZM_TK_E_NOT_FOUND;
        ok = false;
    }
    if (ok) {
        OzmLine line = u"";
        btk::u16::copy(line, 81, btk::u16::view(text));
        OzmDtlnotetext first_text = static_cast<OzmDtlnotetext*>(texts)[0];
        ok = step(u"OzmDtlnotetextStringSet()", OzmDtlnotetextStringSet(first_text, line)) &&
             step(u"OzmDtlnotelineTextsSet()", OzmDtlnotelineTextsSet(first_line, texts)) &&
             step(u"OzmDtlnoteldataLinesSet()", OzmDtlnoteldataLinesSet(data, lines)) &&
             step(u"OzmDtlnoteErase()", OzmDtlnoteErase(note)) &&
             step(u"OzmDtlnoteModify()", OzmDtlnoteModify(note, nullptr, data));
        if (ok) {
            ok = step(u"OzmDtlnotedataFree()", OzmDtlnotedataFree(data));
            data = nullptr;
        }
        ok = ok && step(u"OzmDtlnoteShow()", OzmDtlnoteShow(note));
    }
    if (data) {
        OzmDtlnotedataFree(data);
    }
    if (texts) {
        OzmArrayFree(&texts);
    }
    if (lines) {
        OzmArrayFree(&lines);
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
    CKRZ_Text::TrailComment((u"MLD RETRIEVE: " + std::u16string(btk::u16::view(name))).c_str());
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
