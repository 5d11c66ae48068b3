/*
 * Translates between the text of a location and the host, device and path slots of a pfa record
 * for the standard file system. pfafs_claim_location splits a name into those slots and reports
 * how many characters it took; LocationString and NeutralLocation write the slots back as text,
 * and pfafs_system_name joins them with the file name into what system calls receive. The device
 * "/" is a marker for the drive list, spelled "pfafs:drives", which has no system name.
 * pfa_register_std_filesystem enters the local functions in the method table.
 */
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/sys_info.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/internal/pfafs_methods.h"
#include "pfa/internal/wtext.h"
#include "pfa/pfa_access.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <cstring>
#include <string>

namespace {

// Slot numbers in the record's components. The stream methods use the bare numbers 0 and 1 for
// host and device, so renumbering here would break them.
constexpr int kHost = 0, kDevice = 1, kPath = 2;
// In UTF-16 units. A longer token after "///" fails the claim, while a first colon beyond index 31
// is simply not looked at as a host separator.
constexpr size_t kTokenMax = 31;

std::u16string LocationComp(const pfa* f, int i) {
    return std::u16string(pfa_comp_ptr(f, i), size_t(pfa_comp_len(f, i)));
}

int32_t HostIdx(pfa*) {
    return kHost;
}
int32_t DeviceIdx(pfa*) {
    return kDevice;
}
int32_t PathIdx(pfa*) {
    return kPath;
}

bool SetComp(pfa* f, int i, const std::u16string& text) {
    return pfa_comp_set(f, i, text.c_str(), int32_t(text.size()), 1) == PFA_OK;
}

bool IsProtocol(const std::u16string& prefix, const std::u16string& after) {
    for (const char16_t* p : {u"ftp", u"http", u"pfazip", u"zrk", u"srcs", u"srws"}) {
        if (prefix == p && after.rfind(u"//", 0) == 0) {
            return true;
        }
    }
    return (prefix == u"hvpub" || prefix == u"hvws") && !after.empty() && after[0] == u'/';
}

bool AsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int32_t ClaimLocation(pfa* file, const char16_t* text, const char16_t* colon, int16_t* length) {
    return pfafs_claim_location(file, text, colon, length);
}

// Appends the readable form at *position and moves it on. Host "srv", device "D" and folder "/a/"
// give "//srv/D$/a/"; without the host it is "D:/a/", and without the device "srv:/a/".
int32_t LocationString(pfa* file, char16_t* out, int16_t* position, int32_t capacity) {
    const std::u16string host = LocationComp(file, kHost), device = LocationComp(file, kDevice);
    std::u16string text;
    if (!host.empty()) {
        text += device.empty() ? host + u":" : u"//" + host + u"/";
    }
    if (device == u"/") {
        text += u"pfafs:drives";
    } else {
        if (!device.empty()) {
            text += device + (host.empty() ? u":" : u"$");
        }
        char16_t dir[PFA_NAME_SIZE];
        pfa_get_dir_path(file, dir);
        text += dir;
    }
    // Equality is refused too, because the terminator needs a unit: 5 units at position 10 fit a
    // capacity of 16 but not of 15. Nothing has been written at this point.
    if (*position + text.size() >= size_t(capacity)) {
        return PFA_FAILED;
    }
    std::memcpy(out + *position, text.c_str(), text.size() * sizeof(char16_t));
    *position = int16_t(*position + text.size());
    out[*position] = 0;
    return PFA_OK;
}

// Writes the form that the "///" branch of pfafs_claim_location reads back. Host "srv", device "C"
// and path "a/b" become "/////srv///C/a/b/".
int32_t NeutralLocation(pfa* file, char16_t* out, int16_t* position, int32_t capacity) {
    const std::u16string host = LocationComp(file, kHost), device = LocationComp(file, kDevice);
    std::u16string text;
    if (!host.empty()) {
        text += u"/////" + host;
    }
    if (device == u"/") {
        text += u"pfafs:drives";
    } else {
        if (!device.empty()) {
            text += u"///" + device;
        }
        std::u16string path = LocationComp(file, kPath);
        for (char16_t& c : path) {
            if (c == u'\\') {
                c = u'/';
            }
        }
        if (!path.empty() && path.back() != u'/') {
            path += u'/';
        }
        // The bar keeps a missing path apart from the root: "///C|" has no path, "///C/" has the
        // path "/".
        if (path.empty() && (!host.empty() || !device.empty())) {
            path = u"|";
        } else if (!path.empty() && path[0] != u'/' && (!host.empty() || !device.empty())) {
            // Without this slash the path would run into the token before it: "///C" and "a/"
            // would read back as device "Ca".
            path = u"/" + path;
        }
        text += path;
    }
    if (*position + text.size() >= size_t(capacity)) {
        return PFA_FAILED;
    }
    std::memcpy(out + *position, text.c_str(), text.size() * sizeof(char16_t));
    *position = int16_t(*position + text.size());
    out[*position] = 0;
    return PFA_OK;
}

// Anything that has no system name, such as the drive list or a name with a host, counts as no
// folder instead of giving an error.
int32_t IsFolder(pfa* file) {
    std::string name;
    if (pfafs_system_name(file, &name) != PFA_OK) {
        return 0;
    }
    return is_directory(btk::u16::widen(name.c_str()).c_str()) ? PFA_IS_FOLDER : 0;
}

// Handles only the step above a root. A deeper path gives PFA_FAILED; the root of a local drive
// gets the drive list as parent; the drive list itself, names with a host and names without a
// device have no parent here.
int32_t MakeParent(pfa* file, pfa* parent) {
    const std::u16string path = LocationComp(file, kPath);
    if (!path.empty() && path != u"/") {
        return PFA_FAILED;
    }
    if (LocationComp(file, kDevice) == u"/" || pfa_comp_len(file, kHost) > 0 ||
        pfa_comp_len(file, kDevice) == 0) {
        return PFA_UNRESOLVABLE;
    }
    if (parent == nullptr ||
        pfa_parse_components(u"pfafs:drives", 1, 0, 1, parent, PFA_LOC_STD_FS) != PFA_OK) {
        return PFA_UNRESOLVABLE;
    }
    return PFA_OK;
}

int32_t CaseSensitive(pfa*) {
    // Names are case-sensitive on this platform.
    return 1;
}

// The cast erases the function's type, so the compiler cannot check that the signature constant
// fits the parameters of the function passed in.
template <typename Fn> void LocationReg(int32_t type, int32_t method, int32_t signature, Fn fn) {
    pfa_loc_method_register(type, method, signature, reinterpret_cast<pfa_method_fn>(fn));
}

} // namespace

// Step 6 of the claim: directory part, with "." and ".." as last element.
int32_t pfafs_claim_path(pfa* file, const std::u16string& name, size_t from, int16_t* length) {
    // Stores everything up to the last separator as the directory and leaves the rest to the
    // caller through *length: "/a/b/c.txt" from 0 stores "/a/b/" and gives 5, so "c.txt" remains.
    size_t start = from;
    if (name.compare(start, 4, u"\\\\?\\") == 0) {
        start += 4;
    }
    std::u16string rest = name.substr(start);
    const size_t cut = rest.find_last_of(u"/\\");
    std::u16string dir = cut == std::u16string::npos ? std::u16string() : rest.substr(0, cut + 1);
    const std::u16string last = cut == std::u16string::npos ? rest : rest.substr(cut + 1);
    size_t consumed = start + (cut == std::u16string::npos ? 0 : cut + 1);
    // A final dot element is a folder, not a file name. "/a/.." is stored as "/a/../" and "/a/."
    // as "/a/", and the whole text is consumed so that no dots are left over as a name.
    if (last == u"." || last == u"..") {
        if (last == u"..") {
            dir += u"../";
        }
        consumed = name.size();
    }
    if (!dir.empty() && pfa_put_dir_path(file, dir.c_str()) != PFA_OK) {
        return PFA_BAD_ARG;
    }
    *length = int16_t(consumed);
    return PFA_OK;
}


std::string pfafs_drive_root(char16_t letter) {
    return sys_drive_root(letter);
}

// Writes *out only at the end of a successful run. With D mapped to /mnt/data, path "/x/" and name
// "f.prt" give "/mnt/data/x/f.prt".
int32_t pfafs_system_name(pfa* file, std::string* out) {
    if (!pfa_is_valid(file)) {
        return PFA_NO_NAME;
    }
    if (file->loc_type == PFA_LOC_UNC) {
        return pfaunc_system_name(file, out);
    }
    if (pfa_comp_len(file, kHost) > 0) {
        return PFA_BUSY;
    }
    const std::u16string device = LocationComp(file, kDevice);
    std::string text;
    if (device == u"/") {
        return PFA_NO_NAME;
    }
    if (!device.empty()) {
        // The drive table is looked up by a single letter, so a longer device name can have no
        // entry.
        if (device.size() != 1) {
            return PFA_NOT_FOUND;
        }
        text = pfafs_drive_root(device[0]);
        if (text.empty()) {
            return PFA_NOT_FOUND;
        }
        if (text.back() != '/') {
            text += '/';
        }
    }
    char16_t dir[PFA_NAME_SIZE];
    pfa_get_dir_path(file, dir);
    std::string path = btk::u16::narrow(dir);
    // The mapped root already ends in one slash, so leading ones are dropped from the path:
    // "/mnt/data/" and "/x/" join as "/mnt/data/x/".
    if (!text.empty()) {
        while (!path.empty() && path[0] == '/') {
            path.erase(0, 1);
        }
    }
    text += path;
    char16_t tail[PFA_NAME_SIZE] = {};
    // For a folder object the tail stays empty and the name ends with the directory part.
    if (!pfa_is_dir(file) && pfa_get_full_name_low(file, tail, pfa_case_rule(file),
                                                   PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION) != PFA_OK) {
        return PFA_NO_NAME;
    }
    text += btk::u16::narrow(tail);
    if (text.empty()) {
        return PFA_NO_NAME;
    }
    *out = text;
    return PFA_OK;
}

// Tries the fixed drive list name, then the neutral "///" form, then the everyday spellings. Each
// match fills a slot and moves `at` forward; pfafs_claim_path takes the directory from there.
int32_t pfafs_claim_location(pfa* file, const char16_t* text, const char16_t* colon, int16_t* length) {
    if (text == nullptr || length == nullptr) {
        return PFA_BAD_ARG;
    }
    std::u16string name(text, std::min(btk::u16::length(text), size_t(PFA_NAME_SIZE - 1)));
    (void)colon;
    if (name == u"pfafs:drives") {
        if (!SetComp(file, kDevice, u"/")) {
            return PFA_BAD_ARG;
        }
        *length = int16_t(name.size());
        return PFA_OK;
    }
    size_t at = 0;
    // Reads up to the next bar or slash, or to the end of the name, since npos is larger than any
    // size. The stop character itself is not consumed.
    auto token = [&](size_t from, size_t* end) {
        const size_t stop = std::min(name.find_first_of(u"|/", from), name.size());
        *end = stop;
        return name.substr(from, stop - from);
    };
    if (name.rfind(u"///", 0) == 0 && name.size() >= 4) {
        size_t end = 0;
        // Five slashes also begin with three, so the host form has to be tested before the text is
        // read as a device.
        if (name.rfind(u"/////", 0) == 0) {
            const std::u16string host = token(5, &end);
            if (host.empty() || host.size() > kTokenMax || !SetComp(file, kHost, host)) {
                return PFA_BAD_ARG;
            }
            at = end;
            if (name.compare(at, 3, u"///") == 0) {
                const std::u16string device = token(at + 3, &end);
                if (device.empty() || device.size() > kTokenMax || !SetComp(file, kDevice, device)) {
                    return PFA_BAD_ARG;
                }
                at = end;
            }
        } else {
            const std::u16string device = token(3, &end);
            if (device.empty() || device.size() > kTokenMax || !SetComp(file, kDevice, device)) {
                return PFA_BAD_ARG;
            }
            at = end;
        }
        // The bar is only a separator and is skipped. A slash stays, because it is the root of the
        // path: "///C/a/f" goes on at "/a/f".
        if (at < name.size() && name[at] == u'|') {
            ++at;
        }
        return pfafs_claim_path(file, name, at, length);
    }
    const size_t first_colon = name.find(u':');
    if (first_colon != std::u16string::npos && first_colon <= kTokenMax) {
        const std::u16string prefix = name.substr(0, first_colon);
        const std::u16string after = name.substr(first_colon + 1);
        const bool two_colons = !after.empty() && after[0] == u':';
        // At least two characters are required before ":/", otherwise "C:/x" would be taken for a
        // host.
        const bool slash_host = !after.empty() && after[0] == u'/' && prefix.size() >= 2;
        if ((two_colons || slash_host) && !IsProtocol(prefix, after) &&
            prefix.find_first_of(u"/\\") == std::u16string::npos) {
            if (!SetComp(file, kHost, prefix)) {
                return PFA_BAD_ARG;
            }
            // "srv:/d/f" goes on at 4, keeping the slash as the root; "srv::d/f" goes on at 5,
            // past both colons, and its path is relative.
            at = first_colon + (two_colons ? 2 : 1);
        }
    }
    // Tested at `at` and not at 0, so a drive may follow a host, as in "srv::C:/x".
    if (at + 1 < name.size() && name[at + 1] == u':' && AsciiLetter(name[at])) {
        if (!SetComp(file, kDevice, name.substr(at, 1))) {
            return PFA_BAD_ARG;
        }
        at += 2;
    } else if (at < name.size() && name[at] == u'$') {
        const size_t slash = name.find(u'/', at);
        // Without a slash after it, the "$" is left in place as part of the name.
        if (slash != std::u16string::npos) {
            const std::u16string device = name.substr(at + 1, slash - at - 1);
            if (device.empty() || device.size() > kTokenMax || !SetComp(file, kDevice, device)) {
                return PFA_BAD_ARG;
            }
            at = slash;
        }
    }
    // Accepts only the form \\srv\C$\dir here: the separator is at 5, the drive letter at 6, and
    // the path goes on at 8 with its backslash. Names with a colon, such as \\?\C:\a, skip this
    // branch and lose their prefix in pfafs_claim_path.
    if (first_colon == std::u16string::npos && name.rfind(u"\\\\", 0) == 0) {
        const size_t sep = name.find(u'\\', 2);
        if (sep == std::u16string::npos || sep - 2 > kTokenMax || sep + 3 >= name.size() + 1 ||
            !AsciiLetter(name[sep + 1]) || name.compare(sep + 2, 2, u"$\\") != 0) {
            return PFA_BAD_ARG;
        }
        if (!SetComp(file, kHost, name.substr(2, sep - 2)) ||
            !SetComp(file, kDevice, name.substr(sep + 1, 1))) {
            return PFA_BAD_ARG;
        }
        at = sep + 3;
    }
    return pfafs_claim_path(file, name, at, length);
}

// "C:x" and a bare "C:" are relative to the drive, "C:/x" is not; the drive list marker is
// excluded.
int is_drive_relative(pfa* file) {
    if (!pfa_is_valid(file) || file->loc_type != PFA_LOC_STD_FS) {
        return 0;
    }
    const std::u16string device = LocationComp(file, kDevice), path = LocationComp(file, kPath);
    return !device.empty() && device != u"/" && (path.empty() || path[0] != u'/') ? 1 : 0;
}

// Numbers start at 1 and ignore case: 'a' and 'A' give 1, 'Z' gives 26, any other character -1.
int drive_number_of(char16_t c) {
    return AsciiLetter(c) ? int(btk::u16::upper(c) - u'A') + 1 : -1;
}

// Edits the buffer in place, so it must hold PFA_NAME_SIZE units. With device "C", "/a" becomes
// "C:/a"; two leading separators mean a share and are left alone.
int prefix_current_drive(char16_t* path, pfa* file) {
    if (path == nullptr || !pfa_text::IsSep(path[0]) || pfa_text::IsSep(path[1])) {
        return 0;
    }
    pfa* source = pfa_is_valid(file) ? file : pfa_current_dir_object();
    if (source->loc_type != PFA_LOC_STD_FS) {
        return 0;
    }
    const std::u16string device = LocationComp(source, kDevice);
    const std::u16string joined = device + u":" + path;
    if (device.empty() || joined.size() >= size_t(PFA_NAME_SIZE)) {
        return 0;
    }
    btk::u16::copy(path, PFA_NAME_SIZE, btk::u16::view(joined.c_str()));
    return 1;
}

int is_directory(const char16_t* path) {
    if (path == nullptr) {
        return 0;
    }
    char16_t copy[PFA_NAME_SIZE];
    btk::u16::copy(copy, PFA_NAME_SIZE, btk::u16::view(path));
    const size_t n = btk::u16::length(copy);
    // Removes one trailing separator, so "/a/" is tested as "/a". "/" and "C:/" keep theirs, since
    // without it they would name something else.
    if (n >= 2 && pfa_text::IsSep(copy[n - 1]) && copy[n - 2] != u'/' && copy[n - 2] != u':' &&
        copy[n - 2] != u'\\') {
        copy[n - 1] = 0;
    }
    struct stat info;
    return btk_stat(btk::u16::narrow(copy).c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

int is_directory_mb(const char* text) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    return is_directory(btk::u16::widen(text).c_str());
}

void pfa_register_std_filesystem() {
    constexpr int32_t t = PFA_LOC_STD_FS;
    // A refusal here also leaves out the standard streams, which are registered last, after the
    // closing call with 0.
    if (!pfa_loc_register_setup(t)) {
        return;
    }
    pfafs_register_stream_methods(t);
    pfafs_register_dir_methods(t);
    pfafs_register_access_methods(t);
    LocationReg(t, PfaDeviceIdx, PLM_CALL_F, DeviceIdx);
    LocationReg(t, PfaHostIdx, PLM_CALL_F, HostIdx);
    LocationReg(t, PfaPathIdx, PLM_CALL_F, PathIdx);
    LocationReg(t, PfaClaimLocation, PLM_CALL_FPPP, ClaimLocation);
    LocationReg(t, PfaGetLocationString, PLM_CALL_FPPS, LocationString);
    LocationReg(t, PfaGetNeutralLocation, PLM_CALL_FPPS, NeutralLocation);
    LocationReg(t, PfaIsFolder, PLM_CALL_F, IsFolder);
    LocationReg(t, PfaMakeParent, PLM_CALL_FF, MakeParent);
    LocationReg(t, PfaCaseSensitiveLoc, PLM_CALL_F, CaseSensitive);
    pfa_loc_register_setup(0);
    pfa_register_stdio();
}
