// The image table as components load and drop their images and cursors by name.
#pragma once

#include <cstdint>

// Loads the named image (or cursor image) through the image search of the search id; 0 when loaded.
int _ui_image_load(const char* name, int search_id);
int _ui_cursor_image_load(const char* name, int search_id);
// The handle of a loaded image, 0 when none of that name is loaded.
uintptr_t _ui_image_handle_by_name(const char* name);
// Drops the named image; -1 when none of that name is loaded.
int _ui_image_destroy_by_name(const char* name);
