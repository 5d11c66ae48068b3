// Hooks of ghost sessions (recorded file accesses played back in a later session).
#pragma once

#include <cstdint>

enum { UI_GHOST_FILE_FOUND = 0, UI_GHOST_LIBRARY_ENTRY = 1 };

// Records a file access: kind UI_GHOST_FILE_FOUND (name, extension, path) for a file found along a
// search list; kind UI_GHOST_LIBRARY_ENTRY (name, extension, data, size) for an entry found in a
// resource library. 0.
int _ui_ghost_event(int kind, ...);
// During ghost playback the recorded path of the file (wide), else null.
const char16_t* ui_files_have_versions_helper(const char16_t* name, const char16_t* extension);
