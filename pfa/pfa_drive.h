// What kind of storage a drive or folder lives on (fixed, removable, remote,
// CD, RAM disk), its file system and, for a network mount, the server and
// share behind it, from statfs and the mount table; and the list of drives
// of the drive table that the NoDrives policy does not hide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Recorded and replayed as its raw bytes, so the layout is fixed.
struct drive_info {
    char volume[260];
    char server[260];
    char share[260];
    char file_system[32];
    char letter;
    char unused[3];
    uint32_t type;
    uint32_t media_type;
    int32_t media_class;
};
static_assert(sizeof(drive_info) == 828, "drive_info is recorded as 828 bytes");

enum : uint32_t {
    DRIVE_TYPE_UNKNOWN = 0,
    DRIVE_TYPE_NO_ROOT = 1,
    DRIVE_TYPE_REMOVABLE = 2,
    DRIVE_TYPE_FIXED = 3,
    DRIVE_TYPE_REMOTE = 4,
    DRIVE_TYPE_CDROM = 5,
    DRIVE_TYPE_RAMDISK = 6,
};

// 0, or 4 when the letter has no root folder in the drive table.
int32_t get_win32_drive_info(char letter, drive_info* out, int query_volume);
// The same for the file system that holds `path` (letter 0).
int32_t get_path_drive_info(const char* path, drive_info* out);
// Replaceable; by default the call above through the record-and-replay
// sandbox.
extern int32_t (*drive_info_hook)(char letter, drive_info* out, int query_volume);

uint32_t probe_removable_media(char letter);
int32_t media_class_of(uint32_t media_type);
// Appends a record for each present drive not hidden by NoDrives; the
// number of records in `out`.
int32_t list_drive_infos(std::vector<drive_info>* out);
// The bit mask of hidden drives (bit 0 = A), 0 when not set.
uint32_t pfa_no_drives_mask();

// One line of the mount table.
struct pfa_mount {
    std::string mount_point;
    std::string fs_type;
    std::string source;
    unsigned major = 0, minor = 0;
};
// The mount that holds `path` (the mount table is PFA_MOUNTINFO, else
// /proc/self/mountinfo); false when none is found.
bool pfa_mount_of(const char* path, pfa_mount* out);
// The mount point of a cifs/smb mount of //server/share (compared without
// regard to case; an empty share: any share of the server), and the
// sub-folder the mount's source names.
bool pfa_unc_mount_point(const std::string& server, const std::string& share, std::string* mount_point,
                         std::string* source_rest);
