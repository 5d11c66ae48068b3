#include "platform/volume/volume.h"

#include <mntent.h>

#include <cstdio>

namespace plat::volume {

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
