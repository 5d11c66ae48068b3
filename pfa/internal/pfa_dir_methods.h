// The standard file system's directory methods shared with the network-share
// type, and the per-drive records behind the directory-cache rules.
#pragma once

#include "pfa/pfa_drive.h"

#include <cstdint>
#include <string>

struct pfa;
struct pfa_stream;

// Registers PfaDirOpen, PfaDirReadNext, PfaDirClose, PfaDirCacheEligible,
// PfaDirCacheInvalid and PfaDirCanOpenSubset for a type being registered.
void pfafs_register_dir_methods(int32_t type);

// How the directory is named to the system: a folder, the drive list or a
// network level (server list or a server's shares).
enum class pfafs_listing_kind { kFolder, kDrives, kNetwork };
// PfaDirOpen once the directory's system name is known.
int32_t pfafs_dir_open_named(pfa* dir, pfa_stream* holder, const std::string& name, pfafs_listing_kind kind,
                             const char16_t* filter, void* want_sizes);

// A directory stream over objects a search found instead of a listing:
// each read hands out a copy of the next one. The objects are copied.
int32_t pfafs_dir_open_found(pfa_stream* holder, pfa* const* objects, int32_t count);

// Gives a listed entry without location the listed directory's location,
// makes a folder entry a directory (its name becomes the last path element)
// and a file entry a settled file; marks the name as found on disk.
void pfa_dir_settle_entry(pfa* dir, pfa* entry);

// The system name of a network name: the mount point of the cifs/smb mount
// of its server and share, then its path. 4 without share, 2 when no mount
// serves it.
int32_t pfaunc_system_name(pfa* file, std::string* out);

struct drive_record {
    drive_info info;
    // The file system keeps reliable folder modification times (the rule
    // the directory cache needs).
    int keeps_dir_times;
};
// The record of a drive letter, or of the file system holding a path; null
// when there is none. Records live for the process.
const drive_record* get_drive_record(char letter);
const drive_record* get_path_drive_record(const char* path);
int drive_is_remote(char letter);
int drive_is_samba(char letter);
int path_is_samba(const char* path);
// 1 when the server's clock difference is known (never here: no time
// service is asked).
int remote_time_skew(const char* server, int64_t* difference);
int net_resource_exists(const char* name);
