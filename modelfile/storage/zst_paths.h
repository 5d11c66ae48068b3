// Which file paths the storage client treats as special before it subscribes
// files (archives, kernel and memory files, storage locations, the
// installation's folders, temporary folders, the workspace root, a few
// resource file types), the registry of subscribed special paths, and the
// workspace root folder.
#pragma once

#include <cstdint>

struct pfa;

extern "C" {

// 1 when the narrow path is special, else 0.
int zst_path_is_special(const char* path);
// Query: whether the path lies under a registered prefix. Otherwise adds the
// path unless it is covered already; true when it was added.
bool zst_path_registry(const char* path, int query);
// Registers a special path while registering is on; true when newly registered.
bool zst_path_register_special(const char* path);
// Registers the full path of each valid file of the null-ended list; 1 when
// at least one was registered.
int zst_path_register_files(pfa* const* files);
// Registering is off until its owner turns it on.
void zst_path_registering_set(int on);
// The workspace root (ULMAR_BR_ROOT, else the application-data folder's
// Ulmar/OzmENGINEER/Brennar), made with its parents when missing: 1 with its
// path in `buffer`, 0 when it can be neither found nor made.
int zst_workspace_root_get(char* buffer, int32_t size);
}
