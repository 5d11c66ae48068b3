#include "plugin_runtime/file_access.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/objdata.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "pfa/pfafs.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kLongestName = 32;
// The destination exists and cannot be written (the layer's code 12).
constexpr int32_t kCantWrite = PFA_IS_FOLDER;

int32_t g_slot_key = -1;

void free_slot_value(void* value) {
    freemem(value);
}

int32_t& slot_key() {
    if (g_slot_key < 0) {
        objdata_key_register(&free_slot_value, nullptr, nullptr, &g_slot_key);
    }
    return g_slot_key;
}

// A name the local file system would refuse: empty, too long, or with a separator in it.
bool name_allowed(const char16_t* name) {
    if (name == nullptr || name[0] == 0) {
        return false;
    }
    int32_t n = 0;
    for (; name[n] != 0; ++n) {
        if (name[n] == u'/' || name[n] == u'\\') {
            return false;
        }
    }
    return n < PFA_NAME_SIZE - kLongestName;
}

// The object with its name and extension replaced by the new name (split at its last ".").
pfa* renamed_copy(pfa* file, const char16_t* new_name) {
    pfa* copy = pfa_dup(file);
    if (copy == nullptr) {
        return nullptr;
    }
    std::u16string name(new_name);
    std::u16string ext;
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) {
        ext = name.substr(dot + 1);
        name.resize(dot);
    }
    if (pfa_put_name(copy, name.c_str()) != PFA_OK || pfa_put_ext(copy, ext.c_str()) != PFA_OK) {
        pfa_free_ozm_file(&copy);
    }
    return copy;
}

int32_t rename_one(pfa* from, pfa* to) {
    char16_t old_name[PFA_NAME_SIZE];
    char16_t new_name[PFA_NAME_SIZE];
    if (pfa_get_full_name(from, old_name) != PFA_OK || pfa_get_full_name(to, new_name) != PFA_OK) {
        return PFA_NO_NAME;
    }
    return pfaloc_call_FPP(from, PfaRenameFile, old_name, new_name);
}

int32_t rename_every_version(pfa* file, pfa* to) {
    std::vector<int32_t> versions;
    if (pfa_get_versions(file, &versions) <= 0) {
        return PFA_NOT_FOUND;
    }
    const int32_t own = pfa_get_version(file);
    int32_t result = PFA_OK;
    for (int32_t v : versions) {
        pfa_put_version(file, v);
        pfa_put_version(to, v);
        if (const int32_t rc = rename_one(file, to); rc != PFA_OK && result == PFA_OK) {
            result = rc;
        }
    }
    pfa_put_version(file, own);
    return result;
}

} // namespace

extern "C" int32_t pfa_ext_slot_get(pfa* file, void** value) {
    if (!pfa_is_valid(file) || value == nullptr) {
        return PFA_NOT_FOUND;
    }
    void** slot = objdata_slot_get(reinterpret_cast<objdata_pair**>(&file->keyed_data), slot_key(), 0);
    if (slot == nullptr) {
        return PFA_NOT_FOUND;
    }
    *value = *slot;
    return PFA_OK;
}

extern "C" int32_t pfa_ext_slot_set(pfa* file, void* value) {
    if (!pfa_is_valid(file)) {
        return PFA_NOT_FOUND;
    }
    void** slot = objdata_slot_get(reinterpret_cast<objdata_pair**>(&file->keyed_data), slot_key(), 1);
    if (slot == nullptr) {
        return PFA_NOT_FOUND;
    }
    *slot = value;
    return PFA_OK;
}

extern "C" int32_t pfa_rename(pfa* file, const char16_t* new_name, int32_t version_mode) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    if (!name_allowed(new_name)) {
        return PFA_NO_NAME;
    }
    if (version_mode < 0 || version_mode > 3) {
        return PFA_BAD_ARG;
    }
    pfa* to = renamed_copy(file, new_name);
    if (to == nullptr) {
        return PFA_NO_NAME;
    }
    int32_t result = PFA_OK;
    int32_t version = 0;
    switch (version_mode) {
    case 1:
        result = pfa_set_highest_version(file, &version);
        pfa_put_version(to, pfa_get_version(file));
        break;
    case 2:
        result = pfa_get_version_for(to, 2, &version);
        pfa_put_version(to, version > 0 ? version : 1);
        break;
    default:
        break;
    }
    if (result == PFA_OK) {
        result = version_mode == 3 ? rename_every_version(file, to) : rename_one(file, to);
    }
    pfa_free_ozm_file(&to);
    return result;
}

extern "C" int32_t pfa_delete_versions(pfa* file, int32_t mode) {
    if (!pfa_is_valid(file) || pfa_is_dir(file)) {
        return PFA_INVALID;
    }
    if (pfa_is_open(file)) {
        return PFA_BUSY;
    }
    switch (mode) {
    case 0:
        return pfaloc_call_F(file, PfaDeleteFile);
    case 1: {
        int32_t version = 0;
        if (const int32_t rc = pfa_set_highest_version(file, &version); rc != PFA_OK) {
            return rc;
        }
        return pfaloc_call_F(file, PfaDeleteFile);
    }
    case 3: {
        std::vector<int32_t> versions;
        if (pfa_get_versions(file, &versions) < 0) {
            return PFA_REFUSED;
        }
        const int32_t own = pfa_get_version(file);
        int32_t result = PFA_OK;
        for (int32_t v : versions) {
            pfa_put_version(file, v);
            if (const int32_t rc = pfaloc_call_F(file, PfaDeleteFile); rc != PFA_OK && result == PFA_OK) {
                result = rc;
            }
        }
        pfa_put_version(file, own);
        return result;
    }
    default:
        return PFA_BAD_ARG;
    }
}

extern "C" int32_t pfa_copy_file(pfa* source, int32_t source_mode, pfa* destination, int32_t destination_mode) {
    if (!pfa_is_valid(source) || !pfa_is_valid(destination) || pfa_is_dir(source) || source_mode < 0 ||
        source_mode > 1 || destination_mode < 0 || destination_mode > 2) {
        return PFA_INVALID;
    }
    if (pfa_is_open(source)) {
        dbg_err_crash("pfa_copy_file", "Cannot copy from an opened file");
        return PFA_BUSY;
    }
    if (pfa_is_open(destination)) {
        dbg_err_crash("pfa_copy_file", "Cannot copy to an opened file");
        return PFA_BUSY;
    }
    int32_t version = 0;
    if (source_mode == 1 && pfa_set_highest_version(source, &version) != PFA_OK) {
        return PFA_NOT_FOUND;
    }
    if (pfa_access(source, 0) == 0) {
        return PFA_NOT_FOUND;
    }
    if (pfa_access(source, 4) == 0) {
        return PFA_REFUSED;
    }
    if (destination_mode != 0) {
        pfa_set_version_from_location(destination_mode, destination, &version);
    }
    if (!pfa_has_location_type(source, PFA_LOC_STD_FS) || !pfa_has_location_type(destination, PFA_LOC_STD_FS)) {
        return PFA_UNRESOLVABLE;
    }
    std::string from;
    std::string to;
    if (pfafs_system_name(source, &from) != PFA_OK || pfafs_system_name(destination, &to) != PFA_OK) {
        return PFA_NO_NAME;
    }
    if (pfa_is_dir(destination)) {
        char16_t name[PFA_NAME_SIZE];
        char mb[PFA_MB_SIZE];
        if (pfa_get_name_parts(source, PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION, name) != PFA_OK ||
            pfa_wstrtos(name, mb, sizeof mb) != PFA_OK) {
            return PFA_NO_NAME;
        }
        if (pfa_access(destination, 2) == 0) {
            return PFA_REFUSED;
        }
        to += "/";
        to += mb;
    }
    return btk_CopyFileA(from.c_str(), to.c_str(), 0) != 0 ? PFA_OK : kCantWrite;
}
