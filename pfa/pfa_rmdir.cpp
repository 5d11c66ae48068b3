/*
 * Removes a directory, optionally emptying it first. Cheap refusals come first (invalid, open,
 * working directory, root, no write access), and a recursive call then walks the tree twice:
 * RmCheckTree looks for entries that would block the removal, and RmRemoveTree deletes. Both walks
 * go through directory descriptors and names relative to them, so no path is rebuilt on the way
 * down. The top directory itself is removed last, through the location's own PfaRemoveDir
 * operation.
 */
#include "pfa/pfa_rmdir.h"

#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kRmTraceMode = 9998;

// The read-only mark of an entry is its owner's write bit, so that the
// answer does not depend on who runs the removal.
bool RmWritable(const struct stat& info) {
    return (info.st_mode & S_IWUSR) != 0;
}

// One listed entry with its lstat-style record, so a link is described as a link and not as its
// target.
struct RmEntry {
    std::string name;
    struct stat info;
};

// The entries of an open directory, without "." and "..". The descriptor
// stays owned by the caller.
bool RmList(int fd, std::vector<RmEntry>* entries) {
    // Closing the listing also closes the descriptor it was given, so it gets a copy and `fd`
    // stays usable for the caller's calls on the entries.
    const int copy = btk_dup(fd);
    if (copy < 0) {
        return false;
    }
    btk_dir* listing = btk_fdopendir(copy);
    if (listing == nullptr) {
        btk_close(copy);
        return false;
    }
    // The copy shares the read offset with `fd`, which an earlier pass left
    // at the end.
    btk_rewinddir(listing);
    while (dirent* entry = btk_readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        RmEntry item{name, {}};
        if (btk_fstatat(fd, name.c_str(), &item.info, AT_SYMLINK_NOFOLLOW) != 0) {
            btk_closedir(listing);
            return false;
        }
        entries->push_back(item);
    }
    btk_closedir(listing);
    return true;
}

// O_NOFOLLOW makes the open fail if the name has become a symbolic link since it was listed, which
// keeps the walk inside the tree.
int RmOpenDir(int parent, const char* name) {
    return btk_openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
}

// Every entry below must be writable; with force, one that is not must at
// least accept the owner's write bit (its mode is put back afterwards).
bool RmCheckTree(int fd, bool force) {
    std::vector<RmEntry> entries;
    if (!RmList(fd, &entries)) {
        return false;
    }
    for (const RmEntry& e : entries) {
        // A link's own mode does not matter, and fchmodat with flag 0 would change the target,
        // which may lie outside the tree.
        if (S_ISLNK(e.info.st_mode)) {
            continue;
        }
        if (!RmWritable(e.info)) {
            if (!force) {
                return false;
            }
            // The mask drops the file type and keeps the permission bits: a regular file with mode
            // 0444 is tried as 0644 and then set back to 0444.
            const mode_t mode = e.info.st_mode & 07777;
            if (fchmodat(fd, e.name.c_str(), mode | S_IWUSR, 0) != 0) {
                return false;
            }
            fchmodat(fd, e.name.c_str(), mode, 0);
        }
        if (S_ISDIR(e.info.st_mode)) {
            const int sub = RmOpenDir(fd, e.name.c_str());
            if (sub < 0) {
                return false;
            }
            const bool ok = RmCheckTree(sub, force);
            btk_close(sub);
            if (!ok) {
                return false;
            }
        }
    }
    return true;
}

// Works depth first, because a directory can be unlinked only once it is empty. The first failure
// ends the walk and is passed up unchanged; entries removed before it stay removed. The directory
// behind `fd` is left in place, empty, for the caller.
int32_t RmRemoveTree(int fd) {
    std::vector<RmEntry> entries;
    if (!RmList(fd, &entries)) {
        return PFA_FAILED;
    }
    for (const RmEntry& e : entries) {
        // Here the added write bit is kept, since a subdirectory needs it before its own entries
        // can be unlinked. Links are left out for the same reason as in RmCheckTree.
        if (!S_ISLNK(e.info.st_mode) && !RmWritable(e.info) &&
            fchmodat(fd, e.name.c_str(), (e.info.st_mode & 07777) | S_IWUSR, 0) != 0) {
            return PFA_REFUSED;
        }
        if (S_ISDIR(e.info.st_mode)) {
            const int sub = RmOpenDir(fd, e.name.c_str());
            if (sub < 0) {
                return PFA_FAILED;
            }
            const int32_t rc = RmRemoveTree(sub);
            btk_close(sub);
            if (rc != PFA_OK) {
                return rc;
            }
            if (btk_unlinkat(fd, e.name.c_str(), AT_REMOVEDIR) != 0) {
                return PFA_FAILED;
            }
        } else if (btk_unlinkat(fd, e.name.c_str(), 0) != 0) {
            return PFA_FAILED;
        }
    }
    return PFA_OK;
}

// A pfa_access answer of -1 is treated as no answer, and the owner's write bit decides instead.
// Any other answer is final, and only a positive one means writable.
bool RmDirWritable(pfa* dir, const std::string& path) {
    const int32_t answer = pfa_access(dir, 2);
    if (answer != -1) {
        return answer > 0;
    }
    struct stat info;
    return btk_lstat(path.c_str(), &info) == 0 && RmWritable(info);
}

} // namespace

int32_t pfa_delete_dir(pfa* dir, int recursive, int force) {
    if (run_mode_is_active(kRmTraceMode)) {
        dbg_info_msg("pfa_delete_dir", "Remove this directory.");
    }
    if (!pfa_is_valid(dir) || !pfa_is_dir(dir)) {
        return PFA_INVALID;
    }
    if (pfa_is_open(dir)) {
        return PFA_BUSY;
    }
    // The absolute form is built on a duplicate so that the caller's object keeps its name. The
    // duplicate is freed before the results are tested, so no return below has to release it.
    pfa* absolute = pfa_dup(dir);
    if (absolute == nullptr) {
        return PFA_INVALID;
    }
    pfa_make_absolute(absolute);
    const bool working = pfa_same_location(absolute, pfa_get_current_dir());
    std::string path;
    const int32_t named = pfafs_system_name(absolute, &path);
    pfa_free_ozm_file(&absolute);
    if (working) {
        dbg_err_crash("pfa_delete_dir_low", "refusing to delete the working directory");
        return PFA_BUSY;
    }
    // lstat on a name ending in a slash would follow a link. Without the slashes, "/tmp/link/" is
    // examined as the link itself and fails the S_ISDIR test below. "/" keeps its one character
    // and is caught as root.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (dir->loc_type == PFA_LOC_STD_FS && (named != PFA_OK || path.size() <= 1)) {
        dbg_err_crash("pfa_delete_dir_low", "refusing to delete root dir");
        return PFA_BUSY;
    }
    struct stat info;
    if (btk_lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return PFA_INVALID;
    }
    // Must come before RmDirWritable, so that the test already sees the added write bit.
    if (force && !RmWritable(info) && btk_chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) {
        return PFA_REFUSED;
    }
    if (!RmDirWritable(dir, path)) {
        return PFA_REFUSED;
    }
    if (recursive) {
        const int fd = btk_open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return PFA_FAILED;
        }
        // The whole tree is checked before anything is deleted, so a read-only entry found deep
        // down without `force` refuses the call while the tree is still complete.
        if (!RmCheckTree(fd, force != 0)) {
            btk_close(fd);
            return PFA_REFUSED;
        }
        const int32_t rc = RmRemoveTree(fd);
        btk_close(fd);
        if (rc != PFA_OK) {
            return rc;
        }
    }
    // A non-recursive call arrives here without looking at the contents, so a directory that still
    // has entries is left for this operation to reject.
    const int32_t rc = pfaloc_call_F(dir, PfaRemoveDir);
    if (rc == PFA_OK) {
        pfa_dir_cache_invalidate(dir, 1);
    }
    return rc;
}
