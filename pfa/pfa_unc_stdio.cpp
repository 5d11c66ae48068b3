#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/internal/pfafs_methods.h"
#include "pfa/internal/wtext.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <cstring>
#include <string>

namespace {

std::u16string UncComp(const pfa* f, int i) {
    return std::u16string(pfa_comp_ptr(f, i), size_t(pfa_comp_len(f, i)));
}

int32_t Append(const std::u16string& text, char16_t* out, int16_t* position, int32_t capacity) {
    if (*position + text.size() >= size_t(capacity)) {
        return PFA_FAILED;
    }
    std::memcpy(out + *position, text.c_str(), text.size() * sizeof(char16_t));
    *position = int16_t(*position + text.size());
    out[*position] = 0;
    return PFA_OK;
}

template <typename Fn> void UncReg(int32_t type, int32_t method, int32_t signature, Fn fn) {
    pfa_loc_method_register(type, method, signature, reinterpret_cast<pfa_method_fn>(fn));
}

// Network names: host "//server", device "/share", then the path. Two
// leading slashes or two backslashes ("\\\\srv", "//srv"), but not three slashes.
int32_t pfaunc_claim_location(pfa* file, const char16_t* text, const char16_t*, int16_t* length) {
    std::u16string name = text ? text : u"";
    if (name.size() < 2 || (name[0] != u'/' && name[0] != u'\\') || name[1] != name[0] ||
        (name[0] == u'/' && name.size() > 2 && name[2] == u'/')) {
        return PFA_BAD_ARG;
    }
    for (char16_t& c : name) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    *length = int16_t(name.size());
    const size_t host_end = std::min(name.find(u'/', 2), name.size());
    const std::u16string host = name.substr(0, host_end);
    if (pfa_comp_set(file, 0, host.c_str(), int32_t(host.size()), 1) != PFA_OK) {
        return PFA_BAD_ARG;
    }
    if (host_end + 1 >= name.size()) {
        return PFA_OK;
    }
    const size_t share_end = std::min(name.find(u'/', host_end + 1), name.size());
    const std::u16string share = name.substr(host_end, share_end - host_end);
    if (pfa_comp_set(file, 1, share.c_str(), int32_t(share.size()), 1) != PFA_OK) {
        return PFA_BAD_ARG;
    }
    if (share_end == name.size()) {
        return pfa_put_dir_path(file, u"/") == PFA_OK ? PFA_OK : PFA_BAD_ARG;
    }
    return pfafs_claim_path(file, name, share_end, length);
}

int32_t UncLocation(pfa* file, char16_t* out, int16_t* position, int32_t capacity) {
    char16_t dir[PFA_NAME_SIZE];
    pfa_get_dir_path(file, dir);
    std::u16string text = UncComp(file, 0) + UncComp(file, 1);
    std::u16string path = dir;
    if (!path.empty() && path[0] != u'/') {
        path = u"/" + path;
    }
    return Append(text + path, out, position, capacity);
}

int32_t UncNeutral(pfa* file, char16_t* out, int16_t* position, int32_t capacity) {
    std::u16string path = UncComp(file, 2);
    if (!path.empty() && path.back() != u'/') {
        path += u'/';
    }
    return Append(UncComp(file, 0) + UncComp(file, 1) + (path.empty() ? std::u16string(u"|") : path), out,
                  position, capacity);
}

int32_t UncIsFolder(pfa* file) {
    if (UncComp(file, 0) == u"//") {
        return PFA_IS_FOLDER;
    }
    if (pfa_comp_len(file, 1) == 0) {
        return net_resource_exists(btk::u16::narrow(UncComp(file, 0).c_str()).c_str()) ? PFA_IS_FOLDER : 0;
    }
    std::string name;
    if (pfaunc_system_name(file, &name) != PFA_OK) {
        return 0;
    }
    return is_directory(btk::u16::widen(name.c_str()).c_str()) ? PFA_IS_FOLDER : 0;
}

// The network and a server list as empty levels; a share lists the folder
// of the mount that serves it.
int32_t UncDirOpen(pfa* dir, pfa_stream* holder, void*, void* filter, void* want_sizes, int32_t) {
    const char16_t* prefix = static_cast<const char16_t*>(filter);
    if (holder && holder->loc) {
        return pfafs_dir_open_named(dir, holder, std::string(), pfafs_listing_kind::kFolder, prefix,
                                    want_sizes);
    }
    if (pfa_comp_len(dir, 1) == 0) {
        return pfafs_dir_open_named(dir, holder, std::string(), pfafs_listing_kind::kNetwork, prefix,
                                    want_sizes);
    }
    std::string name;
    if (pfaunc_system_name(dir, &name) != PFA_OK) {
        return PFA_NO_NAME;
    }
    return pfafs_dir_open_named(dir, holder, name, pfafs_listing_kind::kFolder, prefix, want_sizes);
}

int32_t UncMakeParent(pfa* file, pfa* parent) {
    if (parent == nullptr) {
        return PFA_UNRESOLVABLE;
    }
    pfa_copy(file, parent);
    const std::u16string path = UncComp(file, 2);
    if (!path.empty() && path != u"/") {
        return PFA_FAILED;
    }
    if (pfa_comp_len(file, 1) > 0) {
        pfa_comp_set(parent, 2, u"", 0, 1);
        pfa_comp_set(parent, 1, u"", 0, 1);
        return PFA_OK;
    }
    if (pfa_comp_len(file, 0) <= 2) {
        return PFA_UNRESOLVABLE;
    }
    pfa_comp_set(parent, 0, u"//", 2, 1);
    return PFA_OK;
}

int32_t One(pfa*) {
    return 1;
}

int32_t Zero(pfa*) {
    return 0;
}

int32_t UncDisallowsKvord(pfa* file) {
    return pfa_is_valid(file) && !pfa_is_dir(file) && pfa_comp_len(file, 2) > 0 ? 1 : 0;
}

// Standard streams: device "stdio://", name in, out or err.
int32_t pfastdio_claim_location(pfa* file, const char16_t* text, const char16_t* colon, int16_t* length) {
    if (text == nullptr || colon != text + 5) {
        return PFA_BAD_ARG;
    }
    const std::u16string name = text;
    if (name != u"stdio://in" && name != u"stdio://out" && name != u"stdio://err") {
        return PFA_BAD_ARG;
    }
    if (pfa_comp_set(file, 1, u"stdio://", 8, 1) != PFA_OK) {
        return PFA_BAD_ARG;
    }
    *length = 8;
    return PFA_OK;
}

int32_t StdioLocation(pfa* file, char16_t* out, int16_t* position, int32_t capacity) {
    return Append(UncComp(file, 1), out, position, capacity);
}

int StdioIndex(pfa* file) {
    const std::u16string name = UncComp(file, PFA_C_NAME);
    return name == u"in" ? 0 : name == u"out" ? 1 : name == u"err" ? 2 : -1;
}

FILE* StdioStream(int index) {
    return index == 0 ? stdin : index == 1 ? stdout : stderr;
}

int32_t StdioFopen(pfa* file, pfa_stream* holder, void* name_buffer, void* mode, int32_t, void*, int32_t,
                   int32_t) {
    if (holder == nullptr || mode == nullptr) {
        return PFA_BAD_ARG;
    }
    if (name_buffer) {
        static_cast<char16_t*>(name_buffer)[0] = 0;
    }
    const int index = StdioIndex(file);
    if (index < 0) {
        return PFA_INVALID;
    }
    const char first = static_cast<const char*>(mode)[0];
    const bool reading = first == 'r' || first == 'R';
    if ((index == 0) != reading) {
        return PFA_CANT_OPEN;
    }
    holder->loc = new pfafs_stream{-1, StdioStream(index)};
    return PFA_OK;
}

int32_t StdioOpen(pfa* file, pfa_stream* holder, void*, int32_t flags, int32_t) {
    const int index = StdioIndex(file);
    if (holder == nullptr || index < 0) {
        return PFA_INVALID;
    }
    if (index == 0 && (flags & 1)) {
        return PFA_CANT_OPEN;
    }
    holder->loc = new pfafs_stream{-1, StdioStream(index)};
    return PFA_OK;
}

int32_t StdioClose(pfa*, pfa_stream* holder) {
    auto* rec = holder ? static_cast<pfafs_stream*>(holder->loc) : nullptr;
    if (rec == nullptr) {
        return PFA_BAD_ARG;
    }
    // The process's own standard stream stays open.
    delete rec;
    holder->loc = nullptr;
    return PFA_OK;
}

// A listing of the standard streams holds at most the one name it was
// opened with.
int32_t StdioDirOpen(pfa*, pfa_stream* holder, void*, void* text, void*, int32_t) {
    if (holder == nullptr) {
        return PFA_BAD_ARG;
    }
    delete static_cast<std::u16string*>(holder->loc);
    holder->loc = new std::u16string(text ? static_cast<const char16_t*>(text) : u"");
    return PFA_OK;
}

using StdioFilter = int (*)(const char16_t* name, int is_dir, void* argument);

int32_t StdioDirReadNext(pfa* dir, pfa_stream* holder, void* output, void* callback, void* argument,
                         int32_t) {
    auto* text = holder ? static_cast<std::u16string*>(holder->loc) : nullptr;
    pfa* entry = static_cast<pfa*>(output);
    if (text == nullptr || text->empty() || entry == nullptr) {
        return PFA_EOF;
    }
    const std::u16string name = *text;
    text->clear();
    auto accept = reinterpret_cast<StdioFilter>(callback);
    if (accept && accept(name.c_str(), 0, argument) != 0) {
        return PFA_EOF;
    }
    pfa_copy(dir, entry);
    pfa_comp_set(entry, PFA_C_NAME, name.c_str(), int32_t(name.size()), 1);
    return PFA_OK;
}

int32_t StdioDirClose(pfa*, pfa_stream* holder) {
    if (holder) {
        delete static_cast<std::u16string*>(holder->loc);
        holder->loc = nullptr;
    }
    return PFA_OK;
}

int32_t StdioAccess(pfa* file, int32_t mode, int32_t) {
    const int index = StdioIndex(file);
    if (index < 0) {
        return PFA_INVALID;
    }
    return (mode == 2 && index > 0) || (mode == 4 && index == 0) ? 1 : 0;
}

} // namespace

int32_t pfaunc_system_name(pfa* file, std::string* out) {
    if (!pfa_is_valid(file) || out == nullptr) {
        return PFA_NO_NAME;
    }
    const std::u16string host = UncComp(file, 0), share = UncComp(file, 1);
    if (host.size() <= 2 || share.size() <= 1) {
        return PFA_NO_NAME;
    }
    std::string mount, source_rest;
    if (!pfa_unc_mount_point(btk::u16::narrow(host.c_str() + 2), btk::u16::narrow(share.c_str() + 1), &mount,
                             &source_rest)) {
        return PFA_NOT_FOUND;
    }
    char16_t dir[PFA_NAME_SIZE] = {};
    pfa_get_dir_path(file, dir);
    std::string path = btk::u16::narrow(dir);
    if (path.empty() || path[0] != '/') {
        path = "/" + path;
    }
    // A mount of a share's sub-folder serves only names below it.
    if (!source_rest.empty()) {
        if (path.compare(0, source_rest.size(), source_rest) != 0 ||
            (path.size() > source_rest.size() && path[source_rest.size()] != '/')) {
            return PFA_NOT_FOUND;
        }
        path.erase(0, source_rest.size());
    }
    std::string text = mount;
    while (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    text += path.empty() ? "/" : path;
    char16_t tail[PFA_NAME_SIZE] = {};
    if (!pfa_is_dir(file) && pfa_get_full_name_low(file, tail, pfa_case_rule(file),
                                                   PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION) != PFA_OK) {
        return PFA_NO_NAME;
    }
    if (tail[0] && text.back() != '/') {
        text += '/';
    }
    *out = text + btk::u16::narrow(tail);
    return PFA_OK;
}

void pfa_register_unc() {
    constexpr int32_t t = PFA_LOC_UNC;
    if (!pfa_loc_register_setup(t)) {
        return;
    }
    pfa_loc_type_inherit_methods(t, PFA_LOC_STD_FS);
    UncReg(t, PfaClaimLocation, PLM_CALL_FPPP, pfaunc_claim_location);
    UncReg(t, PfaGetLocationString, PLM_CALL_FPPS, UncLocation);
    UncReg(t, PfaGetNeutralLocation, PLM_CALL_FPPS, UncNeutral);
    UncReg(t, PfaIsFolder, PLM_CALL_F, UncIsFolder);
    UncReg(t, PfaMakeParent, PLM_CALL_FF, UncMakeParent);
    UncReg(t, PfaDirOpen, PLM_CALL_FLPPPI, UncDirOpen);
    UncReg(t, PfaLocDisallowsKVORD, PLM_CALL_F, UncDisallowsKvord);
    UncReg(t, PfaIsRemoteMounted, PLM_CALL_F, One);
    pfa_loc_register_setup(0);
}

void pfa_register_stdio() {
    constexpr int32_t t = PFA_LOC_STDIO;
    if (!pfa_loc_register_setup(t)) {
        return;
    }
    pfa_loc_type_inherit_methods(t, PFA_LOC_STD_FS);
    UncReg(t, PfaClaimLocation, PLM_CALL_FPPP, pfastdio_claim_location);
    UncReg(t, PfaGetLocationString, PLM_CALL_FPPS, StdioLocation);
    UncReg(t, PfaGetNeutralLocation, PLM_CALL_FPPS, StdioLocation);
    UncReg(t, PfaOpen, PLM_CALL_FLPII, StdioOpen);
    UncReg(t, PfaFopen, PLM_CALL_FLPPIPII, StdioFopen);
    UncReg(t, PfaCloseFile, PLM_CALL_FL, StdioClose);
    UncReg(t, PfaAccess, PLM_CALL_FII, StdioAccess);
    UncReg(t, PfaDirOpen, PLM_CALL_FLPPPI, StdioDirOpen);
    UncReg(t, PfaDirReadNext, PLM_CALL_FLPPPI, StdioDirReadNext);
    UncReg(t, PfaDirClose, PLM_CALL_FL, StdioDirClose);
    UncReg(t, PfaDirCanOpenSubset, PLM_CALL_F, Zero);
    UncReg(t, PfaIsRemoteMounted, PLM_CALL_F, Zero);
    UncReg(t, PfaLocGetVersioning, PLM_CALL_F, Zero);
    pfa_loc_register_setup(0);
}
