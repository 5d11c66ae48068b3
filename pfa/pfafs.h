// The three location types of this platform: the standard file system (local
// paths, drive letters through PFA_DRIVES, host:/path names), network shares
// ("//server/share/...") and the standard streams ("stdio://out").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct pfa;

void pfa_register_std_filesystem();
void pfa_register_unc();
void pfa_register_stdio();

int32_t pfafs_claim_location(pfa* file, const char16_t* name, const char16_t* colon, int16_t* length);
int is_drive_relative(pfa* file);
int drive_number_of(char16_t c);
int prefix_current_drive(char16_t* path, pfa* file);
int is_directory(const char16_t* path);
int is_directory_mb(const char* text);

// The folder a drive letter stands for, from PFA_DRIVES ("C=/,D=/mnt/data");
// empty when the letter is not mapped.
std::string pfafs_drive_root(char16_t letter);
// The name handed to the system: the object's device mapped through the drive
// table, its path, name, extension and version. 2 for an unmapped drive, 8
// for a name on another host, 4 when no name can be formed.
int32_t pfafs_system_name(pfa* file, std::string* out);

// The C runtime's fopen and open on a multibyte path, for callers outside the
// pfa record (redirected output, files named by other layers).
FILE* pfa_c_fopen(const char* path, const char* mode);
int pfa_c_open(const char* path, int flags, int permission);
