// Extension libraries: each sub-folder of the extensions folder may bring compiled resources and a
// library whose "<name>_register" function adds its classes.
#include "basictk/baselib/sysquery.h"
#include "coretools/build_code.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_query.h"
#include "pfa/pfa_scan.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"

#include <string>
#include <vector>

namespace {

constexpr ui_hidden_name kExtensionsSwitch = ui_hide("UI_EXTENSIONS_DIR");

// The sub-folders of a folder, as full paths with their names.
struct Folder {
    std::string path;
    std::string name;
};

std::vector<Folder> SubFolders(const char* directory) {
    std::vector<Folder> folders;
    pfa* dir = pfa_new_dir_from_name(directory);
    if (dir == nullptr) {
        return folders;
    }
    int32_t count = 0;
    pfa** list = nullptr;
    if (pfa_scandir_pattern(dir, PFA_SCAN_DIRS | PFA_SCAN_SORT | PFA_SCAN_CALLER_OWNS, u"*", &count, &list,
                            2) == 0) {
        for (int32_t i = 0; i < count; ++i) {
            char full[4 * PFA_NAME_SIZE] = {};
            if (!pfa_is_dir(list[i]) || pfa_get_full_name_mb(list[i], full) != 0) {
                continue;
            }
            std::string path(full);
            while (path.size() > 1 && path.back() == '/') {
                path.pop_back();
            }
            const size_t slash = path.rfind('/');
            folders.push_back(Folder{path, slash == std::string::npos ? path : path.substr(slash + 1)});
        }
        pfa_free_array(list);
    }
    pfa_free_ozm_file(&dir);
    return folders;
}

void LoadExtension(const Folder& folder) {
    const std::string library =
        folder.path + "/bin/" + platform_name_get(btk_current_platform_key()).c_str() + "/obj/" + folder.name;
    if (pfa_is_directory((folder.path + "/text/compiled_resource").c_str())) {
        const char* directories[] = {folder.path.c_str()};
        _ui_krn_create_search_path(1, directories);
    }
    void* handle = nullptr;
    if (!dll_load(library.c_str(), &handle)) {
        return;
    }
    void* function = nullptr;
    const std::string symbol = folder.name + "_register";
    if (dll_get_func_ptr(handle, nullptr, symbol.c_str(), &function) && function != nullptr) {
        reinterpret_cast<void (*)()>(function)();
    }
}

} // namespace

void _ui_load_extensions() {
    const char* directory = _ui_getenv_hidden(kExtensionsSwitch);
    if (directory == nullptr || !pfa_is_directory(directory)) {
        return;
    }
    for (const Folder& folder : SubFolders(directory)) {
        LoadExtension(folder);
    }
}
