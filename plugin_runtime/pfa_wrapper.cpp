#include "plugin_runtime/pfa_wrapper.h"

#include "coretools/dbg_err.h"
#include "coretools/objdata.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_name.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kTraceMode = 57168;
constexpr int32_t kVirtualFolder = 1;
constexpr int32_t kNoUiInfo = 1;

int32_t g_key = -1;
int g_trace = -1;

bool wrap_tracing() {
    if (g_trace < 0) {
        g_trace = run_mode_is_active(kTraceMode) != 0 ? 1 : 0;
    }
    return g_trace != 0;
}

std::string wrap_narrow(const char16_t* text) {
    char out[PFA_MB_SIZE];
    // A text that does not convert is traced empty.
    if (pfa_wstrtos(text, out, sizeof out) != PFA_OK) {
        return {};
    }
    return out;
}

void wrap_copy_appinfo(void* value, void** destination) {
    *destination = value != nullptr ? pfa_dup(static_cast<const pfa*>(value)) : nullptr;
}

int32_t wrap_key() {
    if (g_key < 0) {
        objdata_key_register(&pfawrap_free_appinfo, &wrap_copy_appinfo, nullptr, &g_key);
    }
    return g_key;
}

void** wrap_slot_of(pfa* file, int create) {
    return objdata_slot_get(reinterpret_cast<objdata_pair**>(&file->keyed_data), wrap_key(), create);
}

int32_t wrap_get_loc_string(pfa* file, char16_t* buffer, int16_t* position, int32_t capacity,
                            bool with_host) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    if (info == nullptr || buffer == nullptr) {
        return PFA_FAILED;
    }
    char16_t host[PFA_NAME_SIZE] = u"";
    char16_t path[PFA_NAME_SIZE] = u"";
    if (with_host) {
        pfa_get_host(file, host);
    }
    pfa_get_dir_path(file, path);
    std::u16string text = std::u16string(host) + path;
    if (static_cast<int32_t>(text.size()) >= capacity) {
        return PFA_NO_MEMORY;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    if (position != nullptr) {
        *position = static_cast<int16_t>(text.size());
    }
    if (wrap_tracing()) {
        dbg_err_crash(with_host ? "pfawrap_get_loc_string" : "pfawrap_get_neutral_loc", "returning %s",
                      wrap_narrow(buffer).c_str());
    }
    return PFA_OK;
}

int32_t wrap_loc_string(pfa* file, char16_t* buffer, int16_t* position, int32_t capacity) {
    return wrap_get_loc_string(file, buffer, position, capacity, true);
}

int32_t wrap_neutral_loc(pfa* file, char16_t* buffer, int16_t* position, int32_t capacity) {
    return wrap_get_loc_string(file, buffer, position, capacity, false);
}

int32_t wrap_access(pfa* file, int32_t mode, int32_t flags) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr ? pfaloc_call_FII(info, PfaAccess, mode, flags) : 0;
}

int32_t wrap_not_cached(pfa*, void*) {
    return 0;
}

int32_t wrap_virtual_folder(pfa*) {
    return kVirtualFolder;
}

int32_t wrap_no_ui_info(pfa*, int32_t, void*) {
    return kNoUiInfo;
}

int32_t wrap_top_parent(pfa* file, void* out) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr ? pfaloc_call_FP(info, PfaTopParentName, out) : PFA_FAILED;
}

int32_t wrap_is_folder(pfa* file) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr && pfa_is_dir(info) ? PFA_IS_FOLDER : PFA_OK;
}

int32_t wrap_forwarded_answer(pfa* file, int32_t method) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    if (info == nullptr) {
        return 0;
    }
    const int32_t answer = pfaloc_call_F(info, method);
    return answer < 0 ? 0 : answer;
}

int32_t wrap_transient(pfa* file) {
    return wrap_forwarded_answer(file, PfaLocIsTransient);
}

int32_t wrap_case_sensitive(pfa* file) {
    return wrap_forwarded_answer(file, PfaCaseSensitiveLoc);
}

int32_t wrap_file_size(pfa* file, void* size) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr ? pfaloc_call_FP(info, PfaGetFileSize, size) : PFA_FAILED;
}

// Wrapped objects keep their location parts where the standard file system keeps them.
int32_t wrap_host_index(pfa*) {
    return PFA_C_LOC1;
}
int32_t wrap_device_index(pfa*) {
    return PFA_C_LOC2;
}
int32_t wrap_path_index(pfa*) {
    return PFA_C_LOC3;
}

template <typename F> pfa_method_fn method(F fn) {
    return reinterpret_cast<pfa_method_fn>(fn);
}

} // namespace

extern "C" int32_t pfawrap_register(int32_t type) {
    if (pfa_loc_register_setup(type) == 0) {
        return PFA_FAILED;
    }
    struct Entry {
        int32_t id;
        int32_t signature;
        pfa_method_fn fn;
    };
    const Entry entries[] = {
        {PfaDeviceIdx, PLM_CALL_F, method(&wrap_device_index)},
        {PfaHostIdx, PLM_CALL_F, method(&wrap_host_index)},
        {PfaPathIdx, PLM_CALL_F, method(&wrap_path_index)},
        {PfaGetLocationString, PLM_CALL_FPPS, method(&wrap_loc_string)},
        {PfaGetNeutralLocation, PLM_CALL_FPPS, method(&wrap_neutral_loc)},
        {PfaAccess, PLM_CALL_FII, method(&wrap_access)},
        {PfaDirCacheEligible, PLM_CALL_FP, method(&wrap_not_cached)},
        {PfaIsVirtualFolder, PLM_CALL_F, method(&wrap_virtual_folder)},
        {PfaTopParentName, PLM_CALL_FP, method(&wrap_top_parent)},
        {PfaGetUIInfo, PLM_CALL_FIP, method(&wrap_no_ui_info)},
        {PfaIsFolder, PLM_CALL_F, method(&wrap_is_folder)},
        {PfaLocIsTransient, PLM_CALL_F, method(&wrap_transient)},
        {PfaCaseSensitiveLoc, PLM_CALL_F, method(&wrap_case_sensitive)},
        {PfaGetFileSize, PLM_CALL_FP, method(&wrap_file_size)},
    };
    int32_t result = PFA_OK;
    for (const Entry& e : entries) {
        if (pfa_loc_method_register(type, e.id, e.signature, e.fn) == 0) {
            result = PFA_FAILED;
        }
    }
    // Closes the registration that the set-up opened.
    pfa_loc_register_setup(0);
    return result;
}

extern "C" pfa* pfawrap_get_appinfo_pfa(pfa* wrapped) {
    if (!pfa_is_valid(wrapped)) {
        return nullptr;
    }
    if (void** slot = wrap_slot_of(wrapped, 0); slot != nullptr && *slot != nullptr) {
        auto* info = static_cast<pfa*>(*slot);
        if (pfa_get_version(info) != pfa_get_version(wrapped)) {
            if (wrap_tracing()) {
                dbg_err_crash("pfawrap_get_appinfo_pfa", "version %d != %d", pfa_get_version(info),
                              pfa_get_version(wrapped));
            }
            pfa_put_version(info, pfa_get_version(wrapped));
        }
        return info;
    }
    char16_t path[PFA_NAME_SIZE] = u"";
    pfa_get_dir_path(wrapped, path);
    const std::string text = wrap_narrow(path);
    if (wrap_tracing()) {
        dbg_err_crash("pfawrap_get_appinfo_pfa", "regenerating for %s", text.c_str());
    }
    int16_t count = 0;
    const int32_t own_type = wrapped->loc_type;
    const int32_t claimed = pfaloc_claim_location(&count, -1, own_type, wrapped, path);
    wrapped->loc_type = own_type;
    if (claimed != PFA_OK) {
        if (wrap_tracing()) {
            dbg_err_crash("pfawrap_get_appinfo_pfa", "no one claims %s", text.c_str());
        }
        return nullptr;
    }
    void** slot = wrap_slot_of(wrapped, 0);
    if (slot == nullptr || *slot == nullptr) {
        if (wrap_tracing()) {
            dbg_err_crash("pfawrap_get_appinfo_pfa", "no info for %s", text.c_str());
        }
        return nullptr;
    }
    return static_cast<pfa*>(*slot);
}

extern "C" int32_t pfawrap_set_appinfo_pfa(pfa* wrapped, pfa* appinfo) {
    void** slot = pfa_is_valid(wrapped) ? wrap_slot_of(wrapped, 1) : nullptr;
    if (slot == nullptr) {
        return PFA_NOT_FOUND;
    }
    if (*slot != nullptr && *slot != appinfo) {
        pfawrap_free_appinfo(*slot);
    }
    *slot = appinfo;
    return PFA_OK;
}

extern "C" void pfawrap_free_appinfo(void* appinfo) {
    auto* info = static_cast<pfa*>(appinfo);
    if (info == nullptr) {
        return;
    }
    if (pfa_is_dir(info) && pfa_is_open(info)) {
        dbg_err_crash("pfawrap_free_appinfo", "dir is still open");
        pfa_dir_close(info);
    }
    pfa_free_ozm_file(&info);
}
