#include "platform/volume/volume.h"

#include <mntent.h>
#include <sys/statvfs.h>

#include <cstdio>

namespace plat::volume {

bool space_of(const char* path, Space* out) {
    struct statvfs info {};
    if (path == nullptr || out == nullptr || ::statvfs(path, &info) != 0) {
        return false;
    }
    out->fragment = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    out->available = info.f_bavail;
    out->total = info.f_blocks;
    return true;
}

std::vector<Mount> mounts() {
    std::vector<Mount> found;
    if (FILE* table = setmntent("/proc/self/mounts", "r"); table != nullptr) {
        while (mntent* m = getmntent(table)) {
            found.push_back({m->mnt_fsname, m->mnt_dir, m->mnt_type});
        }
        endmntent(table);
    }
    return found;
}

} // namespace plat::volume
