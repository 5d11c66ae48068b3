// Import features and their id maps: which item of the model each entity of the imported file became.
// Only features of the import type answer; the map comes from the model file.
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <cstdlib>

namespace kormo::api {

namespace {

constexpr int import_feature_type = 932;

// The import feature an item names, or the status that refuses it.
int import_feature(const OzmModelitem* feature, const Feature** out) {
    Model* m = feature ? model_of(feature->owner) : nullptr;
    if (!m || feature->type != OZM_TYPE_FEATURE) {
        return OZM_TK_BAD_INPUTS;
    }
    const Feature* f = m->feature(feature->id);
    if (!f) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (f->type != import_feature_type) {
        return OZM_TK_INVALID_TYPE;
    }
    *out = f;
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmImportfeatDataGet_v(int, const OzmModelitem* feature, OzmImportfeatdata* data) {
    const Feature* f = nullptr;
    if (!data) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = import_feature(feature, &f); status != OZM_TK_NO_ERROR) {
        return status;
    }
    data->id_count = static_cast<int>(f->import_ids.size());
    return OZM_TK_NO_ERROR;
}

int OzmImportfeatIdArrayCreate_v(int, const OzmModelitem* feature, OzmImportfeatIdEntry** entries,
                                 int* count) {
    const Feature* f = nullptr;
    if (!entries || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = import_feature(feature, &f); status != OZM_TK_NO_ERROR) {
        return status;
    }
    if (f->import_ids.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    auto* out =
        static_cast<OzmImportfeatIdEntry*>(std::malloc(f->import_ids.size() * sizeof(OzmImportfeatIdEntry)));
    if (!out) {
        return OZM_TK_GENERAL_ERROR;
    }
    for (std::size_t i = 0; i < f->import_ids.size(); ++i) {
        out[i] = {f->import_ids[i][0], f->import_ids[i][1], f->import_ids[i][2]};
    }
    *entries = out;
    *count = static_cast<int>(f->import_ids.size());
    return OZM_TK_NO_ERROR;
}

int OzmImportfeatIdArrayFree_v(int, OzmImportfeatIdEntry* entries) {
    if (!entries) {
        return OZM_TK_BAD_INPUTS;
    }
    std::free(entries);
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
