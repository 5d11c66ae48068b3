#include "plugin_runtime/tree_moves.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_rmdir.h"
#include "plugin_runtime/detail/aside_name.h"
#include "plugin_runtime/file_access.h"

#include <string>

namespace {

// Owns a file-layer object.
struct Object {
    pfa* p;
    ~Object() { pfa_free_ozm_file(&p); }
};

bool exists(const std::string& name) {
    return btk_access(name.c_str(), 0) == 0;
}

bool full_name(pfa* object, std::string& out) {
    char name[4 * PFA_NAME_SIZE];
    if (pfa_get_full_name_mb(object, name) != PFA_OK)
        return false;
    out = name;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return true;
}

int32_t delete_tree(const std::string& name) {
    Object dir{pfa_new_dir_from_name(name.c_str())};
    return dir.p != nullptr ? pfa_delete_dir(dir.p, 1, 1) : PFA_BAD_ARG;
}

} // namespace

extern "C" {

int32_t file_move_by_name(const char* old_name, const char* new_name) {
    Object from{pfa_new_file_from_name(old_name)};
    Object to{pfa_new_file_from_name(new_name)};
    if (from.p == nullptr || to.p == nullptr)
        return PFA_BAD_ARG;
    return pfa_move_file(from.p, to.p);
}

int32_t dir_move_by_name(const char* old_name, const char* new_name) {
    Object from{pfa_new_dir_from_name(old_name)};
    Object to{pfa_new_dir_from_name(new_name)};
    std::string source;
    std::string target;
    if (from.p == nullptr || to.p == nullptr || !full_name(from.p, source) || !full_name(to.p, target))
        return PFA_BAD_ARG;
    if (!exists(source))
        return PFA_NOT_FOUND;
    std::string aside;
    if (exists(target)) {
        aside = plugin_runtime_detail::aside_name(target);
        if (aside.empty() || btk_rename(target.c_str(), aside.c_str()) != 0)
            return PFA_FAILED;
    }
    if (btk_rename(source.c_str(), target.c_str()) != 0) {
        if (!aside.empty() && btk_rename(aside.c_str(), target.c_str()) != 0)
            return PFA_BUSY; // the old target stays under its aside name
        return PFA_FAILED;
    }
    // The move stands; an aside copy that cannot be removed is left behind, not lost.
    if (!aside.empty())
        delete_tree(aside);
    return PFA_OK;
}

int dir_delete_by_name(const char* name, int recursive) {
    Object dir{pfa_new_dir_from_name(name)};
    return dir.p != nullptr && pfa_delete_dir(dir.p, recursive, 0) == PFA_OK ? 1 : 0;
}

} // extern "C"
