// Symbols and user-defined features from the installation's library: symbol definitions read from
// "<name>.sym" files into a drawing, symbol instances made from the legacy detail record, the
// current directory, and UDFs placed from "<name>.gph" files in the current directory, recorded
// with the references and variable dimensions they were placed with.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/item_ids.h"
#include "host/api/visit_items.h"
#include "host/generated/api_functions.h"
#include "host/session.h"
#include "host/symbol_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

struct OzmUdfdataData {
    std::string file;
    std::vector<std::pair<std::string, std::string>> references;
    std::vector<std::pair<std::string, double>> dimensions;
};

namespace kormo::api {

namespace {

constexpr int udf_group_type = 1104;

Model* library_drawing(OzmMdl drawing) {
    Model* d = model_of(drawing);
    return d && d->kind == ModelKind::drawing ? d : nullptr;
}

Model* library_solid(OzmMdl solid) {
    Model* m = model_of(solid);
    return m && (m->kind == ModelKind::part || m->kind == ModelKind::assembly) ? m : nullptr;
}

} // namespace

int ozmdtl_retrieve_sym_def_v(int, OzmMdl drawing, const char16_t* directory, const char16_t* name) {
    Model* d = library_drawing(drawing);
    if (!d || !directory || !name || !name[0]) {
        return -1;
    }
    const std::string wanted = btk::u16::to_utf8(name);
    for (const SymbolDef& known : d->symbol_defs) {
        if (known.name == wanted) {
            return known.id;
        }
    }
    std::ifstream in(std::filesystem::path(btk::u16::to_utf8(directory)) / (wanted + ".sym"));
    if (!in) {
        return -1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    SymbolDef definition;
    std::string message;
    if (!parse_symbol_definition(text.str(), definition, message)) {
        session().record("error", wanted + ".sym " + message);
        return -1;
    }
    definition.id = static_cast<int>(d->symbol_defs.size()) + 1;
    definition.name = wanted;
    d->symbol_defs.push_back(definition);
    d->touch();
    session().record("symbol definition", d->name + " " + wanted);
    return definition.id;
}

int ozmdtl_create_v(int, OzmMdl drawing, int kind, const void* record) {
    Model* d = library_drawing(drawing);
    if (!d || kind != OZM_DTL_SYMINST || !record) {
        return -1;
    }
    const auto& r = *static_cast<const OzmDtlSyminstRecord*>(record);
    const auto definition = std::find_if(d->symbol_defs.begin(), d->symbol_defs.end(),
                                         [&](const SymbolDef& s) { return s.id == r.definition; });
    const auto view =
        std::find_if(d->views.begin(), d->views.end(), [&](const View& v) { return v.id == r.view; });
    if (r.id != -1 || definition == d->symbol_defs.end() || view == d->views.end() || r.vartext_count < 0 ||
        r.vartext_count > OZM_DTL_VARTEXT_MAX) {
        return -1;
    }
    Symbol symbol;
    for (const Symbol& s : d->symbols) {
        symbol.id = std::max(symbol.id, s.id);
    }
    ++symbol.id;
    symbol.name = definition->name;
    symbol.definition = definition->id;
    symbol.sheet = view->sheet;
    symbol.view = view->id;
    symbol.position[0] = r.position[0];
    symbol.position[1] = r.position[1];
    symbol.angle = r.angle;
    for (int t = 0; t < r.vartext_count; ++t) {
        const std::string text_name = btk::u16::to_utf8(r.vartexts[t].name);
        if (std::find(definition->vartexts.begin(), definition->vartexts.end(), text_name) ==
            definition->vartexts.end()) {
            return -1;
        }
        symbol.texts.emplace_back(text_name, std::u16string(btk::u16::view(r.vartexts[t].value)));
    }
    d->symbols.push_back(symbol);
    d->touch();
    session().record("create", d->name + " symbol " + std::to_string(symbol.id) + " " + symbol.name);
    return symbol.id;
}

int ozmdtl_display_v(int, OzmMdl drawing, int kind, int id, int mode) {
    Model* d = library_drawing(drawing);
    if (!d || kind != OZM_DTL_SYMINST || mode != OZM_DTL_DISPLAY_NORMAL) {
        return 0;
    }
    return std::any_of(d->symbols.begin(), d->symbols.end(), [&](const Symbol& s) { return s.id == id; }) ? 1
                                                                                                          : 0;
}

// kormo draws nothing: showing an instance, like erasing it, answers whether the drawing holds it.
int OzmDtlsyminstShow_v(int app_id, const OzmModelitem* instance) {
    return OzmDtlsyminstErase_v(app_id, instance);
}

int OzmDirectoryChange_v(int, const char16_t* path) {
    if (!path || !path[0]) {
        return OZM_TK_BAD_INPUTS;
    }
    std::error_code failed;
    std::filesystem::current_path(btk::u16::to_utf8(path), failed);
    return failed ? OZM_TK_INVALID_DIR : OZM_TK_NO_ERROR;
}

int OzmUdfdataAlloc_v(int, const char16_t* name, int, int, OzmUdfdata* data) {
    if (!name || !name[0] || !data) {
        return OZM_TK_BAD_INPUTS;
    }
    *data = new OzmUdfdataData{btk::u16::to_utf8(name), {}, {}};
    return OZM_TK_NO_ERROR;
}

int OzmUdfdataReferenceAdd_v(int, OzmUdfdata data, const char16_t* prompt, OzmSelection reference) {
    const SelectionRecord* picked = reference ? session().selection(reference) : nullptr;
    if (!data || !prompt || !picked) {
        return OZM_TK_BAD_INPUTS;
    }
    data->references.emplace_back(btk::u16::to_utf8(prompt),
                                  std::to_string(picked->item.type) + " " + std::to_string(picked->item.id));
    return OZM_TK_NO_ERROR;
}

int OzmUdfdataUdfvardimAdd_v(int, OzmUdfdata data, const char16_t* name, int, double value) {
    if (!data || !name || !name[0]) {
        return OZM_TK_BAD_INPUTS;
    }
    data->dimensions.emplace_back(btk::u16::to_utf8(name), value);
    return OZM_TK_NO_ERROR;
}

int OzmUdfdataFree_v(int, OzmUdfdata data) {
    delete data;
    return OZM_TK_NO_ERROR;
}

// The group is a head feature named by the UDF, one coordinate-system feature and its coordinate
// system (the feature's id + 1), as the plug-in's coordinate-system UDFs hold.
int OzmUdfCreate_v(int, OzmMdl solid, OzmUdfdata data, const OzmAsmcomppath*, const int*, int,
                   OzmGroup* group) {
    Model* m = library_solid(solid);
    if (!m || !data || !group) {
        return OZM_TK_BAD_INPUTS;
    }
    std::error_code failed;
    if (!std::filesystem::is_regular_file(data->file + ".gph", failed)) {
        return OZM_TK_E_NOT_FOUND;
    }
    Feature head;
    head.id = next_item_id(*m);
    head.type = udf_group_type;
    head.name = data->file;
    head.group_head = head.id;
    m->create_feature(head);
    Feature member;
    member.id = head.id + 1;
    member.type = OZM_FEAT_CSYS;
    member.name = data->file;
    member.group_head = head.id;
    m->create_feature(member);
    Csys csys;
    csys.id = member.id + 1;
    csys.name = data->file;
    csys.feature = member.id;
    m->csys.push_back(csys);
    m->udfs.push_back({head.id, data->file, data->references, data->dimensions});
    m->touch();
    session().record("create", m->name + " udf " + std::to_string(head.id) + " " + data->file);
    *group = {OZM_TYPE_GROUP, head.id, solid};
    return OZM_TK_NO_ERROR;
}

int OzmGroupFeatureVisit_v(int, const OzmGroup* group, OzmFeatureVisitAction action,
                           OzmFeatureFilterAction filter, void* data) {
    Model* m = group ? model_of(group->owner) : nullptr;
    if (!m || !action || group->type != OZM_TYPE_GROUP || !m->feature(group->id)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmModelitem> features{{OZM_TYPE_FEATURE, group->id, group->owner}};
    for (const Feature& f : m->features) {
        if (f.group_head == group->id && f.id != group->id) {
            features.push_back({OZM_TYPE_FEATURE, f.id, group->owner});
        }
    }
    return visit_items(features, action, filter, data);
}

int ozmdb_first_udf_v(int, OzmMdl solid) {
    Model* m = library_solid(solid);
    return m && !m->udfs.empty() ? m->udfs.front().group : -1;
}

int ozmdb_next_udf_v(int, OzmMdl solid, int udf) {
    Model* m = library_solid(solid);
    if (!m) {
        return -1;
    }
    auto it =
        std::find_if(m->udfs.begin(), m->udfs.end(), [&](const PlacedUdf& u) { return u.group == udf; });
    return it != m->udfs.end() && it + 1 != m->udfs.end() ? (it + 1)->group : -1;
}

} // namespace kormo::api
