// Stand-in for the Windows volume queries the system makes (the file system
// of a volume, GetVolumeInformation; the server and share of a network drive,
// WNetGetConnection; the free room, GetDiskFreeSpace): the table of mounted file systems.
#pragma once

#include <string>
#include <vector>

namespace plat::volume {

struct Mount {
    std::string source; // device, or "server:/path" and "//server/share" for network file systems
    std::string dir;    // where it is mounted
    std::string type;   // the file system's name ("ext4", "nfs4", "cifs")
};

// The room of the file system that holds a path (GetDiskFreeSpace): its fragment size in bytes and
// its fragments free to this user and in all.
struct Space {
    unsigned long long fragment = 0;
    unsigned long long available = 0;
    unsigned long long total = 0;
};
// False when the path cannot be asked.
bool space_of(const char* path, Space* out);

// The file systems mounted for this process, in the order they were mounted;
// empty when the table cannot be read.
std::vector<Mount> mounts();

} // namespace plat::volume
