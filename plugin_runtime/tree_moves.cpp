#include "plugin_runtime/tree_moves.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_format.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_rmdir.h"
#include "pfa/pfa_vers_assoc.h"
#include "plugin_runtime/detail/aside_name.h"
#include "plugin_runtime/file_access.h"

#include <string>

namespace {

// Owns a file-layer object.
struct Object {
    pfa* p;
    ~Object() { pfa_free_ozm_file(&p); }
};

constexpr size_t kLongestName = 256;

std::string narrow(const std::u16string& text) {
    char out[PFA_MB_SIZE];
    return pfa_wstrtos(text.c_str(), out, sizeof out) == PFA_OK ? std::string(out) : std::string();
}

// Where the version part of a name begins (its second "." of the base name), npos without one.
size_t version_part(const std::u16string& name) {
    const size_t separator = name.find_last_of(u"\\/");
    const size_t base = separator == std::u16string::npos ? 0 : separator + 1;
    const size_t first = name.find(u'.', base);
    if (first == std::u16string::npos || name.find(u'.', first + 1) == std::u16string::npos)
        return std::u16string::npos;
    return name.rfind(u'.');
}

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

int dir_delete_by_name2(const char* name, int force) {
    Object dir{pfa_new_dir_from_name(name)};
    return dir.p != nullptr && pfa_delete_dir(dir.p, 1, force) == PFA_OK ? 1 : 0;
}

int dir_delete_by_name_w(const char16_t* name, int recursive) {
    return dir_delete_by_name(narrow(name).c_str(), recursive);
}

int File_rename(const char16_t* old_name, const char16_t* new_name) {
    std::u16string from(old_name);
    std::u16string to(new_name);
    if (from.size() > kLongestName || to.size() > kLongestName) {
        ct_printf("File_rename: invalid filenames :\n %ws \n %ws\n", old_name, new_name);
        return 0;
    }
    const size_t from_version = version_part(from);
    if (from_version == std::u16string::npos || from.compare(from_version, std::u16string::npos, u".*") != 0)
        return file_move_by_name(narrow(from).c_str(), narrow(to).c_str()) == PFA_OK ? 1 : 0;
    from.resize(from_version);
    if (const size_t to_version = version_part(to); to_version != std::u16string::npos)
        to.resize(to_version);
    const int32_t highest = ozm_get_highest_version_low(from.c_str());
    if (highest <= 0)
        return 0;
    for (int32_t i = 1; i <= highest; ++i) {
        const std::string digits = "." + std::to_string(i);
        const std::u16string version(digits.begin(), digits.end());
        std::string source = narrow(from + version);
        if (!exists(source)) {
            if (i != 1 || !exists(narrow(from)))
                continue;
            source = narrow(from); // the unversioned file becomes version 1
        }
        if (file_move_by_name(source.c_str(), narrow(to + version).c_str()) != PFA_OK)
            return 0;
    }
    return 1;
}

} // extern "C"
