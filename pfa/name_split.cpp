#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "pfa/name_chars.h"
#include "pfa/name_find.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

#include <string>

namespace {

constexpr int32_t kTooLong = 100;
constexpr int32_t kGenericMax = 81;
constexpr int32_t kInstanceMax = 32;

void Clear(char16_t* out) {
    if (out) {
        out[0] = 0;
    }
}

// False when the text does not fit; the output is then left empty.
bool Put(char16_t* out, int32_t capacity, const std::u16string& text) {
    if (out == nullptr) {
        return true;
    }
    if (capacity <= 0 || text.size() >= size_t(capacity)) {
        out[0] = 0;
        return false;
    }
    btk::u16::copy(out, size_t(capacity), btk::u16::view(text.c_str()));
    return true;
}

std::u16string VersionText(int16_t version) {
    return version ? btk::u16::widen(std::to_string(version).c_str()) : std::u16string();
}

// Location, name, extension and version of a structured name.
struct Split {
    char16_t location[PFA_NAME_SIZE] = {};
    char16_t name[PFA_NAME_SIZE] = {};
    char16_t ext[PFA_NAME_SIZE] = {};
    int16_t version = 0;
};

bool SplitName(const char16_t* name, Split* out, const char* caller) {
    int32_t loc_type = 0;
    if (pfa_parse_to_family_components(name, nullptr, nullptr, out->location, &loc_type, out->name, out->ext,
                                       nullptr, &out->version) != PFA_OK) {
        dbg_err_crash(caller, "couldn't parse");
        return false;
    }
    return true;
}

} // namespace

int32_t pfa_parse_to_family_components(const char16_t* name, char16_t* generic, char16_t* instance,
                                       char16_t* location, int32_t* loc_type, char16_t* base, char16_t* ext,
                                       char16_t* revision, int16_t* version) {
    static const char* const kName = "pfa_parse_to_family_components";
    if (name == nullptr || btk::u16::length(name) >= size_t(PFA_NAME_SIZE - 1) ||
        (instance && (generic == nullptr || base == nullptr))) {
        return PFA_BAD_ARG;
    }
    for (char16_t* out : {generic, instance, location, base, ext, revision}) {
        Clear(out);
    }
    if (version) {
        *version = 0;
    }
    char16_t plain[PFA_NAME_SIZE] = {};
    if (location || loc_type) {
        pfa file{};
        pfa_init_record(&file);
        int32_t rc = pfa_parse_wname(&file, name);
        if (rc == PFA_OK) {
            int32_t type = 0;
            if (file.loc_type != PFA_LOC_NONE) {
                rc = pfa_get_location_string(&file, location, &type, PfaGetLocationString);
            }
            if (loc_type) {
                *loc_type = rc == PFA_OK ? type : 0;
            }
            btk::u16::copy(
                plain, PFA_NAME_SIZE,
                std::u16string_view(pfa_comp_ptr(&file, PFA_C_NAME), pfa_comp_len(&file, PFA_C_NAME)));
            if (ext && !pfa_is_dir(&file)) {
                btk::u16::copy(
                    ext, PFA_NAME_SIZE,
                    std::u16string_view(pfa_comp_ptr(&file, PFA_C_EXT), pfa_comp_len(&file, PFA_C_EXT)));
            }
            if (revision) {
                btk::u16::copy(
                    revision, 32,
                    std::u16string_view(pfa_comp_ptr(&file, PFA_C_ITER), pfa_comp_len(&file, PFA_C_ITER)));
            }
            if (version) {
                *version = file.version;
            }
        }
        pfa_clear(&file);
        if (rc != PFA_OK) {
            return rc;
        }
    } else {
        char16_t rev[PFA_NAME_SIZE] = {};
        if (pfa_parse_filename_tail(name, plain, ext, rev, version, nullptr) != PFA_OK) {
            dbg_err_crash(kName, "parse_tail failed");
            return PFA_NO_NAME;
        }
        if (revision) {
            btk::u16::copy(revision, 32, btk::u16::view(rev));
        }
    }
    if (base) {
        btk::u16::copy(base, PFA_NAME_SIZE, btk::u16::view(plain));
    }
    if (generic) {
        if (split_family_name(plain, generic, instance ? instance : nullptr) != 0 && instance) {
            dbg_err_crash(kName, "bad family");
            btk::u16::copy(generic, PFA_NAME_SIZE, btk::u16::view(plain));
            instance[0] = 0;
        }
    }
    return PFA_OK;
}

int32_t generic_parse_filename_buffers(const char16_t* name, char16_t* location, int32_t location_cap,
                                       char16_t* instance, int32_t instance_cap, char16_t* generic,
                                       int32_t generic_cap, char16_t* ext, int32_t ext_cap, char16_t* version,
                                       int32_t version_cap) {
    static const char* const kName = "generic_parse_filename_buffer";
    static const char* const kNames = "generic_parse_filename_buffers";
    for (char16_t* out : {location, instance, generic, ext, version}) {
        Clear(out);
    }
    if (name == nullptr) {
        return kTooLong;
    }
    if (!name_has_special_chars(name)) {
        if (!Put(generic, generic_cap, name)) {
            dbg_info_msg(kName, "name too long");
            return kTooLong;
        }
        return 0;
    }
    Split split;
    if (!SplitName(name, &split, kName)) {
        return kTooLong;
    }
    const std::u16string base = split.name;
    if (generic && base.size() >= size_t(generic_cap)) {
        dbg_info_msg(kName, "name too long");
        return kTooLong;
    }
    char16_t gen[PFA_NAME_SIZE] = {};
    char16_t inst[PFA_NAME_SIZE] = {};
    split_family_name(split.name, gen, inst);
    if (inst[0] && btk::u16::length(gen) <= 31) {
        if (!Put(instance, instance_cap, inst)) {
            dbg_err_crash(kNames, "instance name too long");
            return kTooLong;
        }
        if (!Put(generic, generic_cap, gen)) {
            dbg_err_crash(kNames, "generic name too long");
            return kTooLong;
        }
    } else if (!Put(generic, generic_cap, base)) {
        dbg_err_crash(kNames, "name generic too long");
        return kTooLong;
    }
    if (!Put(location, location_cap, split.location) || !Put(ext, ext_cap, split.ext) ||
        !Put(version, version_cap, VersionText(split.version))) {
        return kTooLong;
    }
    return 0;
}

int32_t generic_parse_filename(const char16_t* name, char16_t* location, char16_t* instance,
                               char16_t* generic, char16_t* ext, char16_t* version) {
    return generic_parse_filename_buffers(name, location, PFA_NAME_SIZE, instance, kInstanceMax, generic,
                                          kGenericMax, ext, PFA_NAME_SIZE, version, 32);
}

int32_t parse_filename_buffer(const char16_t* name, char16_t* location, char16_t* base, char16_t* ext,
                              char16_t* version) {
    static const char* const kName = "parse_filename_buffer";
    for (char16_t* out : {location, base, ext, version}) {
        Clear(out);
    }
    if (name == nullptr) {
        return kTooLong;
    }
    if (!name_has_special_chars(name)) {
        if (btk::u16::length(name) > 80) {
            dbg_info_msg(kName, "name too long");
            return kTooLong;
        }
        Put(base, kGenericMax, name);
        return 0;
    }
    Split split;
    if (!SplitName(name, &split, "generic_parse_filename_buffer")) {
        return kTooLong;
    }
    if (btk::u16::length(split.name) > 80) {
        dbg_info_msg(kName, "name too long");
        return kTooLong;
    }
    Put(location, PFA_NAME_SIZE, split.location);
    Put(base, kGenericMax, split.name);
    Put(ext, PFA_NAME_SIZE, split.ext);
    Put(version, 32, VersionText(split.version));
    return 0;
}
