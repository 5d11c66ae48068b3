// Any mount table, the kernel's or one that PFA_MOUNTINFO names, is read without a fault, and the mount
// found for "/" is the root or a line without a mount point.
#include "fuzz/support.h"
#include "pfa/pfa_drive.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string table = [] {
        std::string path = (fuzz::scratch_dir() / "mountinfo").string();
        setenv("PFA_MOUNTINFO", path.c_str(), 1);
        return path;
    }();
    fuzz::write_scratch("mountinfo", data, size);
    pfa_mount mount;
    if (pfa_mount_of("/", &mount) && mount.mount_point != "/" && !mount.mount_point.empty()) {
        std::abort();
    }
    std::string point;
    std::string rest;
    pfa_unc_mount_point("server", "", &point, &rest);
    return 0;
}
