// Finding and opening files whose names may differ in case, the numbered
// search lists of application text folders, joining host, drive, folder and
// name into one path, splitting names into fixed-capacity texts, and the
// host-identification text.
#pragma once

#include <cstdint>
#include <cstdio>

struct pfa;

int pfa_exists_any_version(pfa* file);
// 1 when the file exists as named or under a name that differs only in case;
// the name found is kept in the object.
int pfa_find_case_variant(pfa* file);
int find_case_variant_name(const char16_t* name, char16_t* out);
// The full name of a name with the extension set (when given) and no version: 0, 92 for a null name
// or output, 11 when no object could be made, 100 when the result is empty.
int32_t full_name_with_ext(const char16_t* name, const char16_t* ext, char16_t* out);
// 0 when the access is granted, -1 otherwise.
int ozm_access_case(const char16_t* name, int32_t mode);
FILE* ozm_fopen_name_case(const char16_t* name, const char* mode);

// The seven numbered lists of application text folders (1 language texts,
// 2 menus, 4 full help, 7 resources ...); duplicates are ignored.
int app_text_path_add(int32_t list, const char16_t* dir);
int app_text_path_remove(int32_t list, const char16_t* dir);
int search_list_find_file(const char16_t* name, int32_t list, char16_t* out);
FILE* ozm_fopen_search(const char16_t* name, int32_t list, int report);

int ozm_cat_full_path_name(const char16_t* host, const char16_t* device, const char16_t* dir,
                           const char16_t* name, int32_t version, char16_t* out);
int ozm_cat_full_path_name_ext(const char16_t* host, const char16_t* device, const char16_t* dir,
                               const char16_t* name, const char16_t* ext, int32_t version, char16_t* out);

// Outputs may be null; 0 on success, 100 when a part does not fit or the
// name cannot be parsed.
int32_t generic_parse_filename_buffers(const char16_t* name, char16_t* location, int32_t location_cap,
                                       char16_t* instance, int32_t instance_cap, char16_t* generic,
                                       int32_t generic_cap, char16_t* ext, int32_t ext_cap, char16_t* version,
                                       int32_t version_cap);
int32_t generic_parse_filename(const char16_t* name, char16_t* location, char16_t* instance,
                               char16_t* generic, char16_t* ext, char16_t* version);
int32_t parse_filename_buffer(const char16_t* name, char16_t* location, char16_t* base, char16_t* ext,
                              char16_t* version);

// "<fourth>_<system>_<version>_<build>", each cut to 15 characters; the
// length + 1, or 92 for a null output.
int32_t host_id_text(char16_t* out);
