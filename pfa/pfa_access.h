// Whether a file may be read, written or run (faccessat with the process's
// effective ids, and on file servers a test by creating a file), who owns a
// file (getpwuid_r, getgrgid_r), and changing its owner and group.
#pragma once

#include <cstdint>

struct pfa;

// Access modes: 0 exists, 1 execute, 2 write, 4 read.
// 1 granted, 0 refused.
int32_t Win32_pfa_access_work(int32_t mode, pfa* file);
// The access check of a file for a mask of rights (the file's generic read or write rights): 1
// granted. CheckNTFSAccess goes through the sandbox controller when it runs.
constexpr int32_t kPfaReadAccessMask = 0x120089;
constexpr int32_t kPfaWriteAccessMask = 0x120116;
int32_t CheckNTFSAccess(const char* name, int32_t mask);
int32_t check_ntfs_access_low(const char* name, int32_t mask);
int can_open_for_write(const char* name);
// The write test of a folder: a new file of a unique name is created
// exclusively and removed again, and the folder's times are put back. The
// answer is kept with the folder's cached listing.
int write_test_by_file(const char* dir, const char16_t* location);

inline constexpr int PFA_ACCOUNT_SIZE = 64;
// Outputs of PFA_ACCOUNT_SIZE bytes, each may be null; 0, or 1 on failure.
int32_t pfa_get_owners(const char* name, char* owner, char* group, char* second_owner);
int32_t pfa_chown(const char16_t* name, const char* owner, const char* group);

// Registers PfaAccess, PfaGetOwners and PfaChown for a type being registered.
void pfafs_register_access_methods(int32_t type);
