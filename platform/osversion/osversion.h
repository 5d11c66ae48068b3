// Stand-in for the Windows version services: the version the system reports to a program
// (GetVersionEx), the check whether the system is at least a given version (VerifyVersionInfo with
// major and minor version both greater-or-equal) and the shell-scaling library's presence (the
// system library that exports GetProcessDpiAwareness).
#pragma once

#include <cstdint>

namespace plat::osver {

struct Version {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    int32_t platform_id = 0; // 2: the NT family
    char service_pack[128] = {};
    uint16_t service_pack_major = 0;
    uint16_t service_pack_minor = 0;
    uint16_t suite_mask = 0;
    uint8_t product_type = 0; // 1: workstation
};

// This system counts as a Windows 10.0 workstation of the NT family; the service-pack text is the
// kernel's release. True when it could be read.
bool get_version_ex(Version* out);

// Whether the system is at least major.minor.
bool verify_version_at_least(int32_t major, int32_t minor);

// Whether the shell-scaling library can be loaded and exports GetProcessDpiAwareness: the window
// layer here scales per monitor as part of the system, so it always can.
bool shell_scaling_present();

} // namespace plat::osver
