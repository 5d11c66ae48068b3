#include "pfa/pfa_hints.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/objdata.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/entry_points.h"
#include "pfa/obj_type.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_name.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kHintTraceMode = 9998;
constexpr int32_t kHintDetailMode = 7324468;
constexpr int32_t kTagTraceMode = 2000;
constexpr int32_t kHintNxPartType = 872;

objdata_pair** HintData(pfa* file) {
    return reinterpret_cast<objdata_pair**>(&file->keyed_data);
}

void FreeProperties(pfa_content_hints* hints) {
    for (int32_t i = 0; hints->properties != nullptr && i < hints->property_count; ++i) {
        freemem(hints->properties[i].text);
    }
    freemem(hints->properties);
    hints->properties = nullptr;
    hints->property_count = 0;
}

char* CopyText(const char* text) {
    const size_t size = std::strlen(text != nullptr ? text : "") + 1;
    char* copy = static_cast<char*>(getmem_null(int32_t(size)));
    if (copy != nullptr) {
        std::memcpy(copy, text != nullptr ? text : "", size);
    }
    return copy;
}

// Copies the properties into the record; false when memory ran out (the
// record then holds none).
bool StoreProperties(pfa_content_hints* hints, int32_t count, const pfa_content_property* properties) {
    if (count == 0) {
        return true;
    }
    hints->properties = static_cast<pfa_content_property*>(
        getmem_null(int32_t(sizeof(pfa_content_property) * size_t(count))));
    if (hints->properties == nullptr) {
        return false;
    }
    std::memset(hints->properties, 0, sizeof(pfa_content_property) * size_t(count));
    hints->property_count = count;
    for (int32_t i = 0; i < count; ++i) {
        hints->properties[i].id = properties[i].id;
        hints->properties[i].text = CopyText(properties[i].text);
        if (hints->properties[i].text == nullptr) {
            FreeProperties(hints);
            return false;
        }
    }
    return true;
}

void FreeHints(void* value) {
    auto* hints = static_cast<pfa_content_hints*>(value);
    if (hints != nullptr) {
        FreeProperties(hints);
        freemem(hints);
    }
}

void CopyHints(void* value, void** slot) {
    const auto* source = static_cast<const pfa_content_hints*>(value);
    auto* copy = static_cast<pfa_content_hints*>(getmem_null(int32_t(sizeof(pfa_content_hints))));
    if (copy != nullptr) {
        *copy = *source;
        copy->properties = nullptr;
        copy->property_count = 0;
        if (!StoreProperties(copy, source->property_count, source->properties)) {
            dbg_err_crash("pfa_content_hints_copy", "out of memory");
        }
    }
    *slot = copy;
}

// The new owner's location hears of its hints once the copy is complete.
void CopiedHints(void*, void**, void* owner) {
    if (owner != nullptr) {
        (void)pfaloc_call_F(static_cast<pfa*>(owner),
                            PfaSetContentHints); // a location without hints ignores them
    }
}

int32_t HintKey() {
    static const int32_t key = [] {
        int32_t registered = -1;
        objdata_key_register(FreeHints, CopyHints, CopiedHints, &registered);
        return registered;
    }();
    return key;
}

pfa_content_hints* FindHints(pfa* file) {
    void** slot = objdata_slot_get(HintData(file), HintKey(), 0);
    return slot != nullptr ? static_cast<pfa_content_hints*>(*slot) : nullptr;
}

// The model's name and extension, its real file's when it is an internal name.
void ModelName(pfa* model, char16_t* out) {
    out[0] = 0;
    char16_t full[PFA_NAME_SIZE] = {};
    if (pfa_get_full_name(model, full) == PFA_OK && is_morvel_internal_name(full)) {
        char16_t location[PFA_NAME_SIZE] = {}, name[PFA_NAME_SIZE] = {}, ext[PFA_NAME_SIZE] = {},
                 version[PFA_NAME_SIZE] = {};
        if (get_real_name_components_from_iname(full, location, name, ext, version)) {
            std::u16string composed = name;
            if (ext[0] != 0) {
                composed += u'.';
                composed += ext;
            }
            btk::u16::copy(out, PFA_NAME_SIZE, composed);
            return;
        }
    }
    (void)pfa_get_name_parts(model, PFA_P_NAME | PFA_P_EXT, out); // a model without a name leaves it empty
}

void LowerInPlace(char16_t* text) {
    char16_t lowered[PFA_NAME_SIZE] = {};
    int32_t length = 0;
    const int32_t in_length = int32_t(btk::u16::length(text));
    if (btk_wcs_tolower(lowered, PFA_NAME_SIZE, &length, text, in_length, 0) == 0) {
        btk::u16::copy(text, PFA_NAME_SIZE, std::u16string_view(lowered, size_t(length)));
    }
}

bool CategoryDefaultsToGeneral(int32_t dependency) {
    return dependency == 1 || dependency == 5 || dependency == 9 || dependency == 13;
}

} // namespace

int32_t pfa_set_content_hints_pfa(pfa* file, pfa* model, int32_t dependency, int32_t flags,
                                  const char16_t* category, int32_t count,
                                  const pfa_content_property* properties) {
    static const char* const kName = "pfa_set_content_hints_pfa";
    if (!pfa_is_valid(file)) {
        return PFA_BAD_ARG;
    }
    char16_t model_name[PFA_NAME_SIZE] = {};
    const bool has_model = pfa_is_valid(model) != 0;
    if (has_model) {
        ModelName(model, model_name);
    }
    if (dependency >= 2 && dependency <= 4 && model_name[0] == 0) {
        return PFA_BAD_ARG;
    }
    void** slot = objdata_slot_get(HintData(file), HintKey(), 1);
    if (slot == nullptr) {
        return PFA_CANT_OPEN;
    }
    auto* hints = static_cast<pfa_content_hints*>(*slot);
    if (hints != nullptr) {
        dbg_info_msg(kName, "overwriting existing data");
        FreeProperties(hints);
    } else {
        hints = static_cast<pfa_content_hints*>(getmem_null(int32_t(sizeof(pfa_content_hints))));
        if (hints == nullptr) {
            return PFA_NO_MEMORY;
        }
        *slot = hints;
    }
    std::memset(hints, 0, sizeof(pfa_content_hints));
    btk::u16::copy(hints->model_name, PFA_NAME_SIZE, model_name);
    if (has_model && !obj_type_keeps_case(model->obj_type)) {
        LowerInPlace(hints->model_name);
    }
    if (category != nullptr) {
        btk::u16::copy(hints->category, PFA_NAME_SIZE, category);
    } else if (has_model && CategoryDefaultsToGeneral(dependency) &&
               obj_type_is_foreign_model(model->obj_type)) {
        btk::u16::copy(hints->category, PFA_NAME_SIZE, u"GENERAL");
    }
    hints->dependency = dependency;
    hints->flags = flags;
    if (count < 0 || count > PFA_HINT_MOST_PROPERTIES) {
        dbg_err_crash(kName, "unexpected number of properties");
        count = 0;
    }
    if (count > 0 && properties == nullptr) {
        dbg_err_crash(kName, "NULL properties");
        count = 0;
    }
    if (!StoreProperties(hints, count, properties)) {
        return PFA_NO_MEMORY;
    }
    if (run_mode_is_active(kHintTraceMode) || run_mode_is_active(kHintDetailMode)) {
        char object[PFA_MB_SIZE] = {};
        (void)pfa_get_full_name_mb(file, object); // the trace shows what could be composed
        dbg_info_msg(kName, "setting %s %s %d %d for %s", btk::u16::narrow(hints->model_name).c_str(),
                     btk::u16::narrow(hints->category).c_str(), dependency, flags, object);
    }
    (void)pfaloc_call_F(file, PfaSetContentHints); // a location without hints ignores them
    return PFA_OK;
}

int32_t pfa_set_content_hints(pfa* file, const char16_t* model_name, int32_t dependency, int32_t flags,
                              const char16_t* category, int32_t count,
                              const pfa_content_property* properties) {
    pfa* model = pfa_new_file_from_wname(model_name);
    if (model != nullptr && pfa_is_valid(file) && file->obj_type == kHintNxPartType &&
        (dependency == 1 || dependency == 5)) {
        pfa_put_obj_type_keep_ext(model, kHintNxPartType);
    }
    const int32_t rc = pfa_set_content_hints_pfa(file, model, dependency, flags, category, count, properties);
    if (model != nullptr) {
        pfa_free_ozm_file(&model);
    }
    return rc;
}

int32_t pfa_has_content_hints(pfa* file, int* has) {
    if (!pfa_is_valid(file) || has == nullptr) {
        return PFA_BAD_ARG;
    }
    *has = FindHints(file) != nullptr ? 1 : 0;
    return PFA_OK;
}

int32_t pfa_get_content_hints(pfa* file, pfa_content_hints** record, int32_t* dependency, int32_t* flags,
                              const char16_t** category, int32_t* count, pfa_content_property** properties) {
    if (!pfa_is_valid(file) || record == nullptr || dependency == nullptr || flags == nullptr) {
        return PFA_BAD_ARG;
    }
    pfa_content_hints* hints = FindHints(file);
    *record = hints != nullptr && hints->model_name[0] != 0 ? hints : nullptr;
    *dependency = hints != nullptr ? hints->dependency : 0;
    *flags = hints != nullptr ? hints->flags : 0;
    if (category != nullptr) {
        *category = hints != nullptr && hints->category[0] != 0 ? hints->category : nullptr;
    }
    if (count != nullptr) {
        *count = hints != nullptr ? hints->property_count : 0;
    }
    if (properties != nullptr) {
        *properties = hints != nullptr ? hints->properties : nullptr;
    }
    if (hints == nullptr) {
        if (run_mode_is_active(kHintTraceMode)) {
            dbg_info_msg("pfa_get_content_hints", "clueless");
        }
        return PFA_NOT_FOUND;
    }
    return PFA_OK;
}

int32_t pfa_apply_content_names(pfa* file) {
    if (!pfaloc_supports_method(file, PfaGetContentNames)) {
        return PFA_OK;
    }
    const pfa_content_hints* hints = FindHints(file);
    if (hints == nullptr || hints->model_name[0] == 0 || hints->dependency == 1) {
        return PFA_OK;
    }
    // Setting the name drops the object's keyed data, the hints with it.
    std::u16string name = hints->model_name;
    std::u16string ext;
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos) {
        ext = name.substr(dot + 1);
        name.resize(dot);
    }
    (void)pfa_put_name(file, name.c_str()); // a name the model had fits the object too
    (void)pfa_put_ext(file, ext.c_str());
    return PFA_OK;
}

int32_t pfaloc_ugc_tag_control(const char16_t* text, pfa* file, int32_t value) {
    const int32_t answer = pfaloc_call_FIP(file, PfaLocUGCTagControl, value, const_cast<char16_t*>(text));
    if (answer == 0 || answer == 64 || answer == 128) {
        return answer;
    }
    if (answer != -1) {
        dbg_err_crash("pfaloc_ugc_tag_control", "invalid result %d", answer);
    }
    return 0;
}

int32_t pfaloc_put_ugc_tag_hints(pfa* file, const char16_t* const tags[2]) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    if (tags == nullptr || tags[0] == nullptr || tags[1] == nullptr) {
        return PFA_BAD_ARG;
    }
    if (run_mode_is_active(kTagTraceMode)) {
        dbg_info_msg("pfaloc_put_ugc_tag_hints", "Asking for %d tags", 2);
        for (int i = 0; i < 2; ++i) {
            dbg_info_msg("pfaloc_put_ugc_tag_hints", "Asking for %s", btk::u16::narrow(tags[i]).c_str());
        }
    }
    (void)pfaloc_call_FIP(file, PfaLocUgcTagHint, 2, const_cast<char16_t**>(tags)); // hints are advice only
    return PFA_OK;
}

int pfa_supports_ugc_tag_hints(pfa* file) {
    return pfaloc_supports_method(file, PfaLocUgcTagHint);
}

int32_t pfa_propagate_nd(pfa*, pfa*) {
    return PFA_OK;
}

int32_t pfa_move_nd_info(pfa*, pfa*) {
    return PFA_OK;
}
