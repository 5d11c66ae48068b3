// Search paths: numbered lists of search-component names along which the
// toolkit finds resource, translation, image and compiled resource files,
// and the resource libraries of their folders.
#pragma once

#include <cstdint>

struct pfa;

// Kinds of _ui_search_path.
enum { UI_SP_RESOURCE = 0, UI_SP_TRANSLATION = 1, UI_SP_IMAGE = 2, UI_SP_COMPILED = 3, UI_SP_USER = 4 };

// Largest path that _ui_find_file writes, terminator excluded.
inline constexpr int UI_FIND_PATH_MAX = 1559;

// Sets the fixed search components and creates the default search path (index 0). 0 or -1.
int _ui_search_path_init();
// A new search path for the folders (an empty or null name stands for the system folders): its
// index, 0 when none of the folders exists, -1 on failure. Before _ui_search_path_init the request
// is queued and the number of queued requests returned.
int _ui_create_search_path(int count, const char* const* names);
// The comma-separated component list of a path for one kind of file; a static buffer per kind. Index
// -1 means no added path. Null for UI_SP_COMPILED while compiled resources are off.
const char* _ui_search_path(int index, int kind);
const char* _ui_resource_search_path(int index);
const char* _ui_translation_search_path(int index);
const char* _ui_image_search_path(int index);
const char* _ui_compiled_search_path(int index);
const char* _ui_user_search_path();
// A checksum of the current folders of the list's components.
uint32_t _ui_search_list_checksum(const char* list);
// Finds name with the extension along the list and opens it with mode; the open file or null.
// path_out (UI_FIND_PATH_MAX + 1 units, may be null) receives the full path.
pfa* _ui_find_file(const char* list, const char* name, const char* extension, const char* mode,
                   char16_t* path_out);
// The data of the named entry of a resource or translation library of the search path, or null.
const void* _ui_find_in_resource_library(const char* name, const char* extension, int index, int record,
                                         int32_t* size);
const void* _ui_find_in_translation_library(const char* name, const char* extension, int index, int record,
                                            int32_t* size);
// Follows the language with UI_OZMTK_TRANSLATION; -1 when the language is negative, else 0.
int _ui_set_ozmtk_translation_folder();
void _ui_free_resource_libraries();
// 1 while compiled resources are on (the compiled-resource switch), else 0.
int _ui_compiled_resources_on();
// Sets the default of the current-folder switch; the old default.
int _ui_set_search_current_dir_default(int on);
