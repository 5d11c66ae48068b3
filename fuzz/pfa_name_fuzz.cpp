// File-name parsing and composition: a name of any text parsed in each mode, narrow and wide,
// relative to a base, then composed back in every part selection and split into family parts.
// Byte 0 picks how it is parsed; the rest is the name (UTF-16LE for the wide forms). The fixed-size
// calls get names of at most the size they are written for.
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void compose(pfa* file) {
    if (file == nullptr) {
        return;
    }
    char16_t out[PFA_NAME_SIZE];
    char mb[PFA_MB_SIZE];
    pfa_get_full_name(file, out);
    pfa_get_full_name_mb(file, mb);
    const uint32_t selections[] = {PFA_P_ALL, PFA_P_LOCATION, PFA_P_NAME | PFA_P_EXT,
                                   PFA_P_PATH | PFA_P_VERSION, PFA_P_REVISION};
    for (uint32_t selection : selections) {
        pfa_get_full_name_low(file, out, 1, selection);
        pfa_get_file_name_mixed_case(file, selection, out, 0);
        pfa_get_name_parts(file, selection, out);
    }
    pfa_get_dir_text(file, out);
    pfa_is_absolute(file);
    char generic[64], instance[64];
    pfa_split_instance(file, generic, instance, sizeof generic);
    pfa_free_ozm_file(&file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string narrow(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string wide((size - 1) / 2, u'\0');
    std::memcpy(wide.data(), data + 1, wide.size() * 2);
    switch (data[0] % 6) {
    case 0:
        compose(pfa_new_from_name(narrow.c_str()));
        break;
    case 1:
        compose(pfa_new_file_from_name(narrow.c_str()));
        compose(pfa_new_dir_from_name(narrow.c_str()));
        break;
    case 2:
        compose(pfa_new_from_wname(wide.c_str()));
        compose(pfa_new_from_native_wname(wide.c_str()));
        break;
    case 3: {
        // Byte 0 also picks the base: a folder, one on a drive, or a drive with no path.
        const int which = (data[0] / 6) % 3;
        pfa* base = which == 2 ? pfa_new_from_name("C:")
                               : pfa_new_dir_from_name(which == 1 ? "C:/models" : "/usr/share/ulmar/models");
        compose(pfa_new_from_wname_rel(base, wide.c_str()));
        pfa_free_ozm_file(&base);
        break;
    }
    case 4: {
        int32_t version = 0;
        compose(pfa_new_for_open(narrow.c_str(), "r", &version));
        compose(pfa_new_marked_file_from_name(narrow.c_str()));
        break;
    }
    default: {
        const std::u16string bounded = wide.substr(0, PFA_NAME_SIZE - 1);
        char16_t result[PFA_NAME_SIZE], name[PFA_NAME_SIZE], ext[PFA_NAME_SIZE], revision[PFA_NAME_SIZE];
        pfa_substitute_name(bounded.c_str(), result);
        int16_t version = 0;
        int instance = 0;
        pfa_parse_filename_tail(bounded.c_str(), name, ext, revision, &version, &instance);
        break;
    }
    }
    return 0;
}
