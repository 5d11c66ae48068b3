#include "modelfile/storage/zst_paths.h"

#include "basictk/rtlcore/srcwrappers/system_folders.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "modelfile/storage/internal/setting.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_query.h"
#include "pfa/pfa_search.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kStoragePrefixes[] = {"pfazip://", "tryout:", "kernel://",
                                            "mem://",    "srws://", "bnfs://"};
constexpr const char* kResourceEndings[] = {".mnu", ".png", ".cmp", ".fnt"};
constexpr size_t kFolderUnits = 260;

std::string slashed(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool under(std::string_view path, std::string_view prefix) {
    return !prefix.empty() && path.substr(0, prefix.size()) == prefix;
}

bool has_resource_ending(std::string_view path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ending(path.substr(path.size() - 4));
    for (char& c : ending) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::find(std::begin(kResourceEndings), std::end(kResourceEndings), ending) !=
           std::end(kResourceEndings);
}

// Makes the folder and its parents; true when it exists afterwards.
bool make_folders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        (void)btk_mkdir(path.substr(0, at).c_str()); // a parent that exists already is fine
    }
    (void)btk_mkdir(path.c_str()); // checked below
    return pfa_is_directory(path.c_str()) != 0;
}

std::string& workspace_root() {
    static std::string root = [] {
        const std::string named = slashed(zst_internal::setting("ULMAR_BR_ROOT"));
        if (!named.empty() && make_folders(named)) {
            return named;
        }
        std::string data = slashed(btk_roaming_app_data_folder());
        if (!data.empty() && data.back() != '/') {
            data += '/';
        }
        return data + "Ulmar/OzmENGINEER/Brennar";
    }();
    return root;
}

struct Roots {
    std::string system;
    std::vector<std::string> special;
    std::string fittinglib;
    std::string text;
    std::string vrm_text;
    std::string tmp;
    std::string temp;
    std::string workspace;
    std::string root_folder;
    std::string project_text;
    std::string current;
};

const Roots& roots() {
    static const Roots made = [] {
        Roots r;
        if (const char16_t* dir = search_component_get(u"SYSTEM_DIRECTORY")) {
            r.system = slashed(btk::u16::to_utf8(dir));
            if (!r.system.empty() && r.system.back() != '/') {
                r.system += '/';
            }
        }
        const std::string& s = r.system;
        r.special = {s + "bin/", s + "libs/", s + "graphic-library/"};
        if (const std::string platform = zst_internal::setting("PLATFORM"); !platform.empty()) {
            r.special.push_back(s + platform + "/");
        }
        r.text = s + "text/";
        r.fittinglib = s + "text/piping_data/fittinglib";
        r.vrm_text = s + "vrm/text/";
        r.tmp = slashed(zst_internal::setting("TMP"));
        r.temp = slashed(zst_internal::setting("TEMP"));
        r.workspace = workspace_root();
        if (ozm_is_bound("GetRootFolder")) {
            char folder[kFolderUnits] = {};
            if (ozm_call_as<int (*)(char*)>("GetRootFolder")(folder) != 0) {
                folder[kFolderUnits - 1] = '\0';
                r.root_folder = slashed(folder);
            }
        }
        const std::string project = zst_internal::setting("P_PROJECT_PATH");
        const std::string current_project = zst_internal::setting("P_CURR_PROJ");
        if (!project.empty() && !current_project.empty()) {
            r.project_text = slashed(project + "/" + current_project + "/text/");
        }
        char current[PFA_MB_SIZE] = {};
        if (btk_getcwd(current, sizeof current) != nullptr) {
            r.current = slashed(current);
            while (r.current.size() > 1 && r.current.back() == '/') {
                r.current.pop_back();
            }
        }
        return r;
    }();
    return made;
}

// Separators as "/", runs of them as one, except that a leading pair stays.
std::string normalised(std::string_view path, bool* separated) {
    std::string out;
    *separated = false;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i] == '\\' ? '/' : path[i];
        if (c == '/') {
            *separated = true;
            if (!out.empty() && out.back() == '/' && out.size() != 1) {
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::mutex registry_lock;
std::vector<std::string> registry;
bool registering = false;

} // namespace

int zst_path_is_special(const char* path) {
    if (path == nullptr) {
        return 0;
    }
    for (const char* prefix : kStoragePrefixes) {
        if (std::strncmp(path, prefix, std::strlen(prefix)) == 0) {
            return 1;
        }
    }
    const Roots& r = roots();
    bool separated = false;
    const std::string p = normalised(path, &separated);
    if (!r.system.empty() && under(p, r.system)) {
        for (const std::string& folder : r.special) {
            if (under(p, folder)) {
                return 1;
            }
        }
        if ((under(p, r.text) && !under(p, r.fittinglib)) || under(p, r.vrm_text)) {
            return 1;
        }
    }
    if (under(p, r.workspace) || under(p, r.root_folder) || under(p, r.project_text)) {
        return 1;
    }
    if (!zst_path_registry(p.c_str(), 1) && (under(p, r.tmp) || under(p, r.temp))) {
        return 1;
    }
    if (!separated && p.size() > 4 && has_resource_ending(p)) {
        return 1;
    }
    if (r.current.size() > 3 && under(p, r.current) && p.size() > r.current.size() + 1 &&
        p[r.current.size()] == '/') {
        const std::string_view name = std::string_view(p).substr(r.current.size() + 1);
        if (name.size() > 3 && name.find('/') == std::string_view::npos && has_resource_ending(name)) {
            return 1;
        }
    }
    return 0;
}

bool zst_path_registry(const char* path, int query) {
    if (path == nullptr || *path == '\0') {
        return false;
    }
    std::lock_guard<std::mutex> hold(registry_lock);
    const bool covered = std::any_of(registry.begin(), registry.end(),
                                     [path](const std::string& prefix) { return under(path, prefix); });
    if (query != 0 || covered) {
        return query != 0 && covered;
    }
    registry.emplace_back(path);
    return true;
}

bool zst_path_register_special(const char* path) {
    return registering && path != nullptr && *path != '\0' && zst_path_is_special(path) != 0 &&
           zst_path_registry(path, 0);
}

int zst_path_register_files(pfa* const* files) {
    if (!registering || files == nullptr) {
        return 0;
    }
    int registered = 0;
    for (pfa* const* file = files; *file != nullptr; ++file) {
        char path[1040] = {};
        if (pfa_is_valid(*file) && pfa_get_full_name_mb_cap(*file, path, sizeof path, 0) == 0 &&
            zst_path_register_special(path)) {
            registered = 1;
        }
    }
    return registered;
}

void zst_path_registering_set(int on) {
    registering = on != 0;
}

int zst_workspace_root_get(char* buffer, int32_t size) {
    const std::string& root = workspace_root();
    if (buffer == nullptr || size <= 0 || !make_folders(root)) {
        return 0;
    }
    const size_t n = std::min(root.size(), size_t(size - 1));
    std::memcpy(buffer, root.data(), n);
    buffer[n] = '\0';
    return 1;
}
