#include "toolkit/async/xdr_pfa_name.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The multibyte fields of the file layer; its directory field is wider than ours.
struct NameFields {
    char node[kPfaXdrLocationChars] = {};
    char device[kPfaXdrLocationChars] = {};
    char dir[PFA_NAME_SIZE] = {};
    char name[kPfaXdrNameChars] = {};
    char type[kPfaXdrExtChars] = {};
};

// A peer's field must hold its terminator.
bool code_field(XDR* xdrs, char* field, u_int size) {
    if (!xdr_vector(xdrs, field, size, 1, reinterpret_cast<xdrproc_t>(xdr_char))) {
        return false;
    }
    return std::memchr(field, '\0', size) != nullptr;
}

// The file layer cuts location parts to their field; a cut part must not travel.
bool location_fits(const pfa* file, int i) {
    const std::u16string_view part(pfa_comp_ptr(file, i), size_t(pfa_comp_len(file, i)));
    return btk::u16::narrow(part).size() < kPfaXdrLocationChars;
}

// Directories travel with blanks for separators unless they hold a blank already.
void swap_chars(char* text, char from, char to) {
    std::replace(text, text + std::strlen(text), from, to);
}

bool encode(XDR* xdrs, pfa* file) {
    NameFields f;
    if (!pfa_is_valid(file) || !location_fits(file, PFA_C_LOC1) || !location_fits(file, PFA_C_LOC2) ||
        pfa_to_fixed_fields(file, f.node, f.device, f.dir, f.name, f.type) != PFA_OK ||
        std::strlen(f.dir) >= kPfaXdrDirChars) {
        return false;
    }
    if (std::strchr(f.dir, ' ') == nullptr) {
        swap_chars(f.dir, '/', ' ');
    }
    short version = static_cast<short>(pfa_get_version(file));
    short type = static_cast<short>(pfa_get_obj_type(file));
    return code_field(xdrs, f.node, kPfaXdrLocationChars) &&
           code_field(xdrs, f.device, kPfaXdrLocationChars) && code_field(xdrs, f.dir, kPfaXdrDirChars) &&
           code_field(xdrs, f.name, kPfaXdrNameChars) && code_field(xdrs, f.type, kPfaXdrExtChars) &&
           xdr_short(xdrs, &version) && xdr_short(xdrs, &type);
}

bool decode(XDR* xdrs, pfa** file) {
    NameFields f;
    short version = 0;
    short type = 0;
    if (!code_field(xdrs, f.node, kPfaXdrLocationChars) ||
        !code_field(xdrs, f.device, kPfaXdrLocationChars) || !code_field(xdrs, f.dir, kPfaXdrDirChars) ||
        !code_field(xdrs, f.name, kPfaXdrNameChars) || !code_field(xdrs, f.type, kPfaXdrExtChars) ||
        !xdr_short(xdrs, &version) || !xdr_short(xdrs, &type)) {
        return false;
    }
    if (std::strchr(f.dir, '/') == nullptr) {
        swap_chars(f.dir, ' ', '/');
    }
    const bool allocated = *file == nullptr;
    if (allocated && pfa_alloc_ozm_file(file) != PFA_OK) {
        return false;
    }
    if (pfa_from_fixed_fields(*file, f.node, f.device, f.dir, f.name, f.type) == PFA_OK &&
        pfa_put_version(*file, version) == PFA_OK && pfa_store_obj_type(*file, type) == PFA_OK) {
        return true;
    }
    if (allocated) {
        pfa_free_ozm_file(file);
    }
    return false;
}

} // namespace

extern "C" {

bool_t xdr_pfa_name(XDR* xdrs, pfa** file) {
    if (file == nullptr) {
        return 0;
    }
    switch (xdrs->x_op) {
    case XDR_ENCODE:
        return encode(xdrs, *file);
    case XDR_DECODE:
        return decode(xdrs, file);
    case XDR_FREE:
        if (*file != nullptr) {
            pfa_free_ozm_file(file);
            *file = nullptr;
        }
        return 1;
    }
    return 0;
}
}
