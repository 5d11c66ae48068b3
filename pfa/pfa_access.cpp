/*
 * Answers whether an object exists and can be run, written or read, and reads or changes a file's
 * owner and group. Win32_pfa_access_work turns the object into a system name, stats it and picks a
 * check by mode: permission questions go through CheckNTFSAccess, while a folder on a drive that
 * is not fixed may be judged by creating a probe file in it. The probe's answer is kept in the
 * folder cache under the location text, so a later question needs no new probe. Small wrappers fit
 * these functions to the location method table, which pfafs_register_access_methods fills.
 */
#include "pfa/pfa_access.h"

#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Allowed(const std::string& name, int how) {
    return btk_access_effective(name.c_str(), how) == 0;
}

} // namespace

// Only a mask holding every bit of the write mask asks for write access. The read mask 0x120089
// shares just 0x120000 with 0x120116, so it falls to the read check.
int32_t check_ntfs_access_low(const char* name, int32_t mask) {
    // The permission bits and access lists of the file for the effective ids: the write rights ask
    // for write access, any other mask for read access.
    const int how = (mask & kPfaWriteAccessMask) == kPfaWriteAccessMask ? kBtkAccessWrite : kBtkAccessRead;
    return name != nullptr && Allowed(name, how) ? 1 : 0;
}

int32_t CheckNTFSAccess(const char* name, int32_t mask) {
    // Recorded and replayed under the sandbox controller when it runs; direct otherwise.
    return btk_sb_text_int_call("CheckNTFSAccess", check_ntfs_access_low, name, mask);
}

namespace {

// The folder whose rights govern the name: "/data/a.txt" gives "/data", "/a.txt" gives "/", and a
// bare "a.txt" gives ".". A folder stands for itself.
std::string DirPart(const std::string& name, bool is_dir) {
    if (is_dir) {
        return name;
    }
    const size_t cut = name.rfind('/');
    if (cut == std::string::npos) {
        return ".";
    }
    return cut == 0 ? "/" : name.substr(0, cut);
}

// The drive's type, fixed when it is not known.
uint32_t DriveTypeOf(const std::string& path) {
    const drive_record* record = get_path_drive_record(path.c_str());
    return record != nullptr ? record->info.type : DRIVE_TYPE_FIXED;
}

// On these drives the permission bits are taken as the final answer and no probe file is created.
bool IsFixed(uint32_t type) {
    return type == DRIVE_TYPE_FIXED || type == DRIVE_TYPE_RAMDISK;
}

// File servers may decide otherwise than the permission bits the client
// shows, so folders there are tested by creating a file.
bool NeedsFileTest(const std::string& dir) {
    return path_is_samba(dir.c_str()) || !can_open_for_write(dir.c_str());
}

std::string AccountOfUser(uint32_t uid, bool* ok) {
    char name[1024] = {};
    *ok = btk_user_name_of(uid, name, sizeof name) == 0;
    return *ok ? std::string(name) : std::string();
}

std::string AccountOfGroup(uint32_t gid, bool* ok) {
    char name[1024] = {};
    *ok = btk_group_name_of(gid, name, sizeof name) == 0;
    return *ok ? std::string(name) : std::string();
}

// A null output is skipped; a name longer than 63 bytes is cut so that the terminator fits.
void PutAccount(char* out, const std::string& name) {
    if (out) {
        std::snprintf(out, size_t(PFA_ACCOUNT_SIZE), "%s", name.c_str());
    }
}

int32_t Access(pfa* file, int32_t mode, int32_t) {
    return Win32_pfa_access_work(mode, file);
}

int32_t GetOwners(pfa* file, void* owner, void* group) {
    std::string name;
    if (pfafs_system_name(file, &name) != PFA_OK) {
        return PFA_INVALID;
    }
    return pfa_get_owners(name.c_str(), static_cast<char*>(owner), static_cast<char*>(group), nullptr);
}

int32_t Chown(pfa* file, void* owner, void* group) {
    std::string name;
    if (pfafs_system_name(file, &name) != PFA_OK) {
        return PFA_INVALID;
    }
    return pfa_chown(btk::u16::widen(name.c_str()).c_str(), static_cast<const char*>(owner),
                     static_cast<const char*>(group));
}

// The function pointer is stored untyped and cast back by the caller according to the signature
// code, so the code must match the wrapper's real parameters: PLM_CALL_FII for the object and two
// integers, PLM_CALL_FPP for the object and two pointers.
template <typename Fn> void AccessReg(int32_t type, int32_t method, int32_t signature, Fn fn) {
    pfa_loc_method_register(type, method, signature, reinterpret_cast<pfa_method_fn>(fn));
}

} // namespace

int can_open_for_write(const char* name) {
    struct stat info;
    if (name == nullptr || btk_stat(name, &info) != 0) {
        return 0;
    }
    // A folder cannot be opened for writing, so its permission is asked for instead.
    if (S_ISDIR(info.st_mode)) {
        return Allowed(name, kBtkAccessWrite) ? 1 : 0;
    }
    // Neither O_CREAT nor O_TRUNC is given, so the test leaves the file's content alone.
    // O_NONBLOCK keeps a pipe without a reader from hanging the call, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = btk_open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return 0;
    }
    btk_close(fd);
    return 1;
}

int write_test_by_file(const char* dir, const char16_t* location) {
    if (dir == nullptr) {
        return 0;
    }
    std::string folder = dir;
    // "/srv/x//" becomes "/srv/x"; the size test keeps the root as "/".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    // The times must be taken before the probe, because creating and removing a file both change
    // the folder's modification time.
    struct stat before;
    if (btk_stat(folder.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) {
        return 0;
    }
    // A negative cached value means the answer is not known yet. The folder check above comes
    // first, so a folder that has gone is refused whatever the cache holds.
    int32_t known = -1;
    if (location && pfa_dir_cache_get_answer(location, &known) && known >= 0) {
        return known;
    }
    // write.acc, or write.acc.937 when that name is taken, created exclusively: no file of the
    // user's is ever opened, truncated or removed by the test, so when both names are taken a
    // fresh one stands in.
    std::string probe = folder + "/write.acc";
    // Only EEXIST leads to another name; a different error, such as a missing right, goes straight
    // to the answer 0.
    int fd = btk_open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        probe = folder + "/write.acc.937";
        fd = btk_open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0 && errno == EEXIST) {
        probe = folder + "/write.acc.XXXXXX";
        // The X characters are replaced in the string itself, so the unlink below removes the file
        // that was really created.
        fd = btk_mkostemps(probe.data(), 0);
    }
    int answer = 0;
    if (fd >= 0) {
        btk_close(fd);
        btk_unlink(probe.c_str());
        const timespec times[2] = {before.st_atim, before.st_mtim};
        btk_utimens(folder.c_str(), times);
        answer = 1;
    }
    // A refusal is cached as well as a grant. With a null location the answer is neither looked up
    // nor kept.
    if (location) {
        pfa_dir_cache_set_answer(location, answer);
    }
    return answer;
}

// The modes are single choices, not bits to combine: 6 for read and write ends in the default
// branch and is refused.
int32_t Win32_pfa_access_work(int32_t mode, pfa* file) {
    if (!pfa_is_valid(file)) {
        return 0;
    }
    // Answered from the mode alone, before a system name is built: 0 and 4 are granted, the others
    // refused.
    if (pfa_comp_len(file, 1) == 1 && pfa_comp_ptr(file, 1)[0] == u'/' && file->loc_type == PFA_LOC_STD_FS) {
        return mode == 0 || mode == 4 ? 1 : 0;
    }
    if (file->loc_type == PFA_LOC_UNC && pfa_comp_len(file, 1) == 0) {
        // The network or a server: only whether it can be listed.
        if (mode != 0 && mode != 4) {
            return 0;
        }
        char16_t location[PFA_NAME_SIZE] = {};
        pfa_get_location_string(file, location, nullptr, PfaGetLocationString);
        return net_resource_exists(btk::u16::narrow(location).c_str());
    }
    std::string name;
    if (pfafs_system_name(file, &name) != PFA_OK) {
        return 0;
    }
    struct stat info;
    if (btk_stat(name.c_str(), &info) != 0) {
        return 0;
    }
    const bool is_dir = S_ISDIR(info.st_mode);
    switch (mode) {
    case 0:
        return 1;
    case 1:
        // On a folder the execute bit means the right to search it, so folders are refused here.
        return !is_dir && Allowed(name, kBtkAccessExecute) ? 1 : 0;
    case 2: {
        // A file must pass its own permission check before its folder is looked at. A folder is
        // not refused yet, since on a server a probe may still succeed where the bits say no.
        if (!is_dir && !Allowed(name, kBtkAccessWrite)) {
            return 0;
        }
        const std::string dir = DirPart(name, is_dir);
        if (IsFixed(DriveTypeOf(dir))) {
            return CheckNTFSAccess(name.c_str(), kPfaWriteAccessMask);
        }
        if (NeedsFileTest(dir)) {
            char16_t location[PFA_NAME_SIZE] = {};
            pfa_get_location_string(file, location, nullptr, PfaGetLocationString);
            return write_test_by_file(dir.c_str(), location);
        }
        return 1;
    }
    case 4:
        // Also on a file server: the mount shows the server's answer, and granting an unreadable
        // file there would be a wrong answer.
        return CheckNTFSAccess(name.c_str(), kPfaReadAccessMask);
    default:
        dbg_info_msg("Win32_pfa_access_work", "bad mode %d", mode);
        return 0;
    }
}

int32_t pfa_get_owners(const char* name, char* owner, char* group, char* second_owner) {
    struct stat info;
    if (name == nullptr || btk_stat(name, &info) != 0) {
        dbg_info_msg("pfa_get_owners", "GetFileSecurity failed: %d", errno);
        return 1;
    }
    // The group is resolved first, so when its lookup fails both owner outputs are left untouched.
    // When the owner lookup fails, the group has already been written.
    if (group) {
        bool ok = false;
        const std::string text = AccountOfGroup(info.st_gid, &ok);
        if (!ok) {
            dbg_info_msg("pfa_get_owners", "LookupAccountSid for group failed: %d", errno);
            return 1;
        }
        PutAccount(group, text);
    }
    // Skips the user lookup, and its possible failure, for a caller who wants only the group.
    if (owner == nullptr && second_owner == nullptr) {
        return 0;
    }
    bool ok = false;
    const std::string text = AccountOfUser(info.st_uid, &ok);
    if (!ok) {
        dbg_info_msg("pfa_get_owners", "LookupAccountSid for owner failed: %d", errno);
        return 1;
    }
    PutAccount(owner, text);
    PutAccount(second_owner, text);
    return 0;
}

// Owner and group are both required. Both names are turned into ids before anything changes, so an
// unknown group leaves the owner as it was.
int32_t pfa_chown(const char16_t* name, const char* owner, const char* group_name) {
    if (name == nullptr || owner == nullptr || group_name == nullptr) {
        dbg_info_msg("pfa_chown", "LookupAccountName failed: %d", EINVAL);
        return 1;
    }
    uint32_t uid = 0;
    if (btk_user_id_of(owner, &uid) != 0) {
        dbg_info_msg("pfa_chown", "LookupAccountName failed: %d", errno);
        return 1;
    }
    uint32_t gid = 0;
    if (btk_group_id_of(group_name, &gid) != 0) {
        dbg_info_msg("pfa_chown", "LookupAccountName failed: %d", errno);
        return 1;
    }
    if (btk_chown(btk::u16::narrow(name).c_str(), uid, gid) != 0) {
        dbg_info_msg("pfa_chown", "SetFileSecurity failed: %d", errno);
        return 1;
    }
    return 0;
}

void pfafs_register_access_methods(int32_t t) {
    AccessReg(t, PfaAccess, PLM_CALL_FII, Access);
    AccessReg(t, PfaGetOwners, PLM_CALL_FPP, GetOwners);
    AccessReg(t, PfaChown, PLM_CALL_FPP, Chown);
}
