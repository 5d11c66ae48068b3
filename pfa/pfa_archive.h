// Archives opened as folders. The layer reads no archive format itself: a handler installed by the
// program opens an archive file as a folder object, reads its members and releases it. Without a
// handler every call answers PFA_NO_ARCHIVE_HANDLER.
#pragma once

#include "pfa/pfa.h"

#include <cstdint>

struct pfa_archive_handler {
    // Opens the archive of an existing file as a new folder object; 0 on success.
    int32_t (*open)(pfa* file, pfa** folder);
    // A member read whole into a new block (release with freemem): refused (PFA_REFUSED) when it is
    // larger than `cap` bytes or packed more tightly than the handler's compression-ratio cap,
    // PFA_NOT_FOUND when the archive has no such member; 0 on success.
    int32_t (*read_member)(pfa* folder, const char* member, int64_t cap, void** data, int64_t* size);
    // Releases a folder object of open and clears the caller's pointer; 0 on success.
    int32_t (*close)(pfa** folder);
};

extern "C" {

// Installs the program's handler (null removes it); the handler outlives every folder it opened.
void pfa_archive_install(const pfa_archive_handler* handler);
// Non-zero once a handler is installed.
int pfa_archive_hook_installed();
// 11 for an invalid object or out pointer, 13 without a handler, else the handler's answer.
int32_t pfa_archive_open(pfa* file, pfa** folder);
int32_t pfa_archive_read_member(pfa* folder, const char* member, int64_t cap, void** data, int64_t* size);
int32_t pfa_archive_close(pfa** folder);

} // extern "C"
