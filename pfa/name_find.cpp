#include "pfa/name_find.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "pfa/name_chars.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace {

bool SystemName(pfa* file, std::string* name) {
    return pfafs_system_name(file, name) == PFA_OK;
}

bool Exists(pfa* file) {
    std::string name;
    return SystemName(file, &name) && btk_access(name.c_str(), kBtkAccessExists) == 0;
}

std::u16string Comp(const pfa* file, int i) {
    return std::u16string(pfa_comp_ptr(file, i), size_t(pfa_comp_len(file, i)));
}

std::u16string Mapped(const std::u16string& text, bool upper) {
    std::u16string out = text;
    for (char16_t& c : out) {
        c = upper ? btk::u16::upper(c) : btk::u16::lower(c);
    }
    return out;
}

// Stores name and extension as they stand: composition must not fold them.
bool TryVariant(pfa* file, const std::u16string& name, const std::u16string& ext) {
    if (pfa_comp_set_text(file, PFA_C_NAME, name.c_str()) != PFA_OK ||
        pfa_comp_set_text(file, PFA_C_EXT, ext.c_str()) != PFA_OK) {
        return false;
    }
    file->flags |= PFA_F_EXACT_CASE;
    return Exists(file);
}

// A name of the object's folder equal to its name and extension without
// regard to case.
bool ScanFolder(pfa* file, const std::u16string& name, const std::u16string& ext) {
    std::string path;
    TryVariant(file, name, ext);
    if (!SystemName(file, &path)) {
        return false;
    }
    const size_t cut = path.rfind('/');
    const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : path.substr(0, cut));
    const std::string tail = cut == std::string::npos ? path : path.substr(cut + 1);
    btk_dir* listing = btk_opendir(dir.c_str());
    if (listing == nullptr) {
        return false;
    }
    std::string found;
    while (dirent* entry = btk_readdir(listing)) {
        if (::strcasecmp(entry->d_name, tail.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    btk_closedir(listing);
    if (found.empty()) {
        return false;
    }
    // The version suffix stays in the object's version; only name and
    // extension take the case found.
    const std::u16string wide = btk::u16::widen(found.c_str());
    const size_t name_len = name.size();
    if (wide.size() < name_len + (ext.empty() ? 0 : ext.size() + 1)) {
        return false;
    }
    const std::u16string new_name = wide.substr(0, name_len);
    const std::u16string new_ext = ext.empty() ? std::u16string() : wide.substr(name_len + 1, ext.size());
    return TryVariant(file, new_name, new_ext);
}

struct SearchLists {
    std::mutex lock;
    std::array<std::vector<std::u16string>, 7> dirs;
};

SearchLists& Lists() {
    static SearchLists lists;
    return lists;
}

std::u16string CurrentPath() {
    char16_t path[PFA_NAME_SIZE] = {};
    pfa_get_file_name_mixed_case(pfa_current_dir_object(), PFA_P_PATH, path, 0);
    return path;
}

std::u16string CurrentDevice() {
    char16_t device[PFA_NAME_SIZE] = {};
    pfa_get_device(pfa_current_dir_object(), device);
    return Mapped(device, false);
}

std::u16string Cut15(const char* text) {
    return btk::u16::widen(std::string(text).substr(0, 15).c_str());
}

} // namespace

int pfa_exists_any_version(pfa* file) {
    if (!pfa_is_valid(file)) {
        return 0;
    }
    if (Exists(file)) {
        return 1;
    }
    if (file->version == 1) {
        file->version = 0;
        if (Exists(file)) {
            return 1;
        }
        file->version = 1;
    }
    return 0;
}

int pfa_find_case_variant(pfa* file) {
    if (pfa_exists_any_version(file)) {
        return 1;
    }
    if (!pfa_is_valid(file) || pfa_is_dir(file) || pfa_loc_case_sensitive(file) != 1) {
        return 0;
    }
    const std::u16string name = Comp(file, PFA_C_NAME);
    const std::u16string ext = Comp(file, PFA_C_EXT);
    const uint32_t flags = file->flags;
    const std::pair<bool, bool> cases[] = {{false, false}, {true, true}, {false, true}, {true, false}};
    for (const auto& [upper_name, upper_ext] : cases) {
        if (TryVariant(file, Mapped(name, upper_name), Mapped(ext, upper_ext))) {
            return 1;
        }
    }
    // Files written on a case-blind system may carry any mix of cases.
    if (ScanFolder(file, name, ext)) {
        return 1;
    }
    TryVariant(file, name, ext);
    file->flags = flags;
    return 0;
}

int find_case_variant_name(const char16_t* name, char16_t* out) {
    pfa* file = name ? pfa_new_file_from_wname(name) : nullptr;
    int found = 0;
    if (file && pfa_find_case_variant(file) && out) {
        found = pfa_get_full_name(file, out) == PFA_OK ? 1 : 0;
    }
    pfa_free_ozm_file(&file);
    return found;
}

int32_t full_name_with_ext(const char16_t* name, const char16_t* ext, char16_t* out) {
    if (name == nullptr || out == nullptr) {
        return 92;
    }
    pfa* file = pfa_new_file_from_wname(name);
    if (file == nullptr) {
        return PFA_INVALID;
    }
    if (ext != nullptr) {
        pfa_put_ext(file, ext);
    }
    pfa_put_version(file, 0);
    out[0] = 0;
    const int32_t rc = pfa_get_full_name(file, out);
    pfa_free_ozm_file(&file);
    return rc == PFA_OK && out[0] != 0 ? 0 : 100;
}

int ozm_access_case(const char16_t* name, int32_t mode) {
    if (name == nullptr) {
        return -1;
    }
    if (mode == 0) {
        struct stat info;
        if (btk_stat(btk::u16::narrow(name).c_str(), &info) == 0) {
            return 0;
        }
    }
    pfa* file = pfa_new_file_from_wname(name);
    if (file == nullptr) {
        return -1;
    }
    int result = -1;
    std::string system;
    if (pfa_find_case_variant(file) && SystemName(file, &system)) {
        const int bits = (mode & 2 ? kBtkAccessWrite : 0) | (mode & 4 ? kBtkAccessRead : 0) |
                         (mode & 1 ? kBtkAccessExecute : 0);
        result = mode == 0 || btk_access(system.c_str(), bits) == 0 ? 0 : -1;
    }
    pfa_free_ozm_file(&file);
    return result;
}

FILE* ozm_fopen_name_case(const char16_t* name, const char* mode) {
    if (name == nullptr || mode == nullptr) {
        return nullptr;
    }
    if (std::strcmp(mode, "r") == 0) {
        pfa* file = pfa_new_file_from_wname(name);
        std::string system;
        FILE* stream = nullptr;
        if (file && pfa_find_case_variant(file) && SystemName(file, &system)) {
            stream = pfa_c_fopen(system.c_str(), mode);
        }
        pfa_free_ozm_file(&file);
        return stream;
    }
    char16_t location[PFA_NAME_SIZE], base[PFA_NAME_SIZE], ext[PFA_NAME_SIZE], version[32];
    if (parse_filename_buffer(name, location, base, ext, version) != 0) {
        return nullptr;
    }
    std::u16string text = std::u16string(location) + Mapped(base, false);
    if (ext[0]) {
        text += u'.' + Mapped(ext, false);
        if (version[0]) {
            text += u'.' + std::u16string(version);
        }
    }
    pfa* file = pfa_new_file_from_wname(text.c_str());
    std::string system;
    const bool named = file && SystemName(file, &system);
    pfa_free_ozm_file(&file);
    return named ? pfa_c_fopen(system.c_str(), mode) : nullptr;
}

int app_text_path_add(int32_t list, const char16_t* dir) {
    if (list < 1 || list > 7 || dir == nullptr || btk::u16::length(dir) >= size_t(PFA_NAME_SIZE)) {
        return 0;
    }
    SearchLists& lists = Lists();
    std::lock_guard<std::mutex> hold(lists.lock);
    auto& dirs = lists.dirs[size_t(list - 1)];
    for (const std::u16string& known : dirs) {
        if (known == dir) {
            return 1;
        }
    }
    dirs.emplace_back(dir);
    return 1;
}

int app_text_path_remove(int32_t list, const char16_t* dir) {
    if (list < 1 || list > 7 || dir == nullptr) {
        return 0;
    }
    SearchLists& lists = Lists();
    std::lock_guard<std::mutex> hold(lists.lock);
    auto& dirs = lists.dirs[size_t(list - 1)];
    for (auto it = dirs.begin(); it != dirs.end(); ++it) {
        if (*it == dir) {
            dirs.erase(it);
            return 1;
        }
    }
    return 0;
}

int search_list_find_file(const char16_t* name, int32_t list, char16_t* out) {
    if (name == nullptr || list < 1 || list > 7) {
        return 0;
    }
    SearchLists& lists = Lists();
    std::lock_guard<std::mutex> hold(lists.lock);
    for (const std::u16string& dir : lists.dirs[size_t(list - 1)]) {
        char16_t joined[PFA_NAME_SIZE];
        if (!cat_dir_name_ext_vers(dir.c_str(), -1, name, nullptr, 0, joined)) {
            continue;
        }
        struct stat info;
        if (btk_stat(btk::u16::narrow(joined).c_str(), &info) == 0) {
            if (out) {
                btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(joined));
            }
            return 1;
        }
        if (find_case_variant_name(joined, joined)) {
            if (out) {
                btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(joined));
            }
            return 1;
        }
    }
    return 0;
}

FILE* ozm_fopen_search(const char16_t* name, int32_t list, int report) {
    FILE* stream = ozm_fopen_name_case(name, "r");
    if (stream == nullptr) {
        char16_t found[PFA_NAME_SIZE];
        if (search_list_find_file(name, list, found)) {
            stream = ozm_fopen_name_case(found, "r");
        }
    }
    if (stream == nullptr && report) {
        std::printf("Could not find file %s\n", btk::u16::narrow(name).c_str());
    }
    return stream;
}

int ozm_cat_full_path_name(const char16_t* host, const char16_t* device, const char16_t* dir,
                           const char16_t* name, int32_t version, char16_t* out) {
    return ozm_cat_full_path_name_ext(host, device, dir, name, nullptr, version, out);
}

int ozm_cat_full_path_name_ext(const char16_t* host, const char16_t* device, const char16_t* dir,
                               const char16_t* name, const char16_t* ext, int32_t version, char16_t* out) {
    std::u16string file = name ? name : u"";
    if (ext && ext[0]) {
        file += u'.';
        file += ext;
    }
    const bool has_host = host && host[0];
    const bool has_device = device && device[0];
    if (!has_host && !has_device) {
        return cat_dir_name_ext_vers(dir, -1, file.c_str(), nullptr, version, out);
    }
    if (out == nullptr) {
        return 0;
    }
    out[0] = 0;
    dbg_order_msg("ozm_cat_full_path_name", "called with non-NULL device or host");
    std::u16string h = has_host ? host : u"";
    std::u16string d = has_device ? device : u"";
    std::u16string path = dir ? dir : u"";
    if (h.size() + d.size() + path.size() + file.size() >= size_t(PFA_NAME_SIZE)) {
        return 0;
    }
    for (char16_t& c : path) {
        c = c == u'\\' ? PFA_SEP : c;
    }
    if (d.empty()) {
        d = CurrentDevice();
    }
    if (path.empty() || path[0] != PFA_SEP) {
        path = CurrentPath() + path;
    }
    std::u16string text;
    if (!h.empty()) {
        text = std::u16string(2, PFA_SEP) + h + PFA_SEP + d + (d.empty() ? u"" : u"$") + path;
    } else {
        text = d + (d.empty() ? u"" : u":") + path;
    }
    if (!text.empty() && text.back() != PFA_SEP && !file.empty()) {
        text += PFA_SEP;
    }
    text += file;
    if (version != 0) {
        const std::u16string suffix = btk::u16::widen(("." + std::to_string(version)).c_str());
        if (text.size() + suffix.size() < size_t(PFA_NAME_SIZE)) {
            text += suffix;
        }
    }
    if (text.size() >= size_t(PFA_NAME_SIZE)) {
        return 0;
    }
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(text.c_str()));
    return 1;
}

int32_t host_id_text(char16_t* out) {
    if (out == nullptr) {
        return 92;
    }
    struct utsname info {};
    btk_uname(&info);
    const std::u16string text = Cut15(info.machine) + u'_' + Cut15(info.sysname) + u'_' +
                                Cut15(info.release) + u'_' + Cut15(info.version);
    btk::u16::copy(out, PFA_NAME_SIZE, btk::u16::view(text.c_str()));
    return int32_t(btk::u16::length(out) + 1);
}
