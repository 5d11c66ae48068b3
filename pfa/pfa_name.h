// Names of file-access objects: parsing text into the six components (with
// $VAR and ~ substitution, versions, revisions and family instances, relative
// resolution) and composing the components back into text.
#pragma once

#include "pfa/pfa.h"

#include <cstddef>
#include <cstdint>

// Parse modes: 0 file, 1 directory, -1 file unless an existing folder.
pfa* pfa_new_from_name(const char* name);
pfa* pfa_new_file_from_name(const char* name);
pfa* pfa_new_marked_file_from_name(const char* name);
pfa* pfa_new_from_wname(const char16_t* name);
pfa* pfa_new_from_wname_rel(pfa* base, const char16_t* name);
pfa* pfa_new_file_from_wname(const char16_t* name);
pfa* pfa_new_from_native_wname(const char16_t* name);
pfa* pfa_new_dir_from_name(const char* name);
pfa* pfa_new_dir_from_wname(const char16_t* name);
pfa* pfa_alloc_wfile_of_type(const char16_t* name, int32_t type);
pfa* pfa_new_for_open(const char* name, const char* mode, int32_t* version_request);

int32_t pfa_parse_name(pfa* file, const char* name);
int32_t pfa_parse_wname(pfa* file, const char16_t* name);
int32_t pfa_parse_name_rel(pfa* file, pfa* base, const char* name);
int32_t pfa_parse_to_ozm_file_private(pfa* file, pfa* base, const char* name, int32_t mode);
int32_t pfa_w_parse_to_ozm_file_private(pfa* file, pfa* base, const char16_t* name, int32_t mode);
int32_t parse_to_pfa(pfa* file, int32_t loc_type, const char* name);
int32_t pfa_parse_components(const char16_t* name, int copy, int check_case, int32_t mode, pfa* file,
                             int32_t loc_type);
int pfa_is_absolute(pfa* file);
int32_t pfa_parse_filename_tail(const char16_t* text, char16_t* name, char16_t* ext, char16_t* revision,
                                int16_t* version, int* instance);
int pfa_substitute_name(const char16_t* source, char16_t* result);
int32_t pfa_get_home_dir(pfa* file);
int32_t pfa_resolve_in_dir(pfa* base, pfa* name, pfa* result);
int32_t pfa_resolve_relative(pfa* base, pfa* file);
int32_t pfa_append_rel_path(pfa* base, pfa* file, const char16_t* rel);
int32_t pfa_resolve_relative_copy(pfa* base, pfa* dir, pfa* result);
int32_t pfa_settle_obj_type(pfa* file, int32_t mode, int32_t hint);
// Drops a version or revision that the object's location does not use; 1 when one was dropped.
int pfa_clean_up_version(pfa* file);

// Part selection of composition.
enum : uint32_t {
    PFA_P_HOST = 0x1,
    PFA_P_DEVICE = 0x2,
    PFA_P_PATH = 0x4,
    PFA_P_NAME = 0x8,
    PFA_P_EXT = 0x10,
    PFA_P_VERSION = 0x20,
    PFA_P_REVISION = 0x40,
    PFA_P_ALL = 0x7F,
    PFA_P_LOCATION = 0x7,
};

int32_t pfa_get_full_name_low(pfa* file, char16_t* out, int lower, uint32_t selection);
int32_t pfa_get_file_name_mixed_case(pfa* file, uint32_t selection, char16_t* out, int lower);
int32_t pfa_get_full_name(pfa* file, char16_t* out);
int32_t pfa_get_full_name_mb_long(pfa* file, char* out);
int32_t pfa_get_full_name_mb_case(pfa* file, char* out, int lower);
int32_t pfa_get_full_name_mb_cap(pfa* file, char* out, int32_t capacity, int lower);
int32_t pfa_get_name_parts(pfa* file, uint32_t selection, char16_t* out);
int32_t pfa_get_file_name_mixed_case_mb(pfa* file, uint32_t selection, char* out);
int32_t pfa_get_dir_text(pfa* file, char16_t* out);
int32_t pfa_wstrtos(const char16_t* text, char* out, int32_t capacity);
// 1 when the object type asks for lower-case composition.
int pfa_case_rule(const pfa* file);

int32_t pfa_get_dir_path(pfa* file, char16_t* out);
int32_t pfa_get_dir_path_mb(pfa* file, char* out);
int32_t pfa_get_name(pfa* file, char16_t* out);
int32_t pfa_get_name_mb(pfa* file, char* out);
int32_t pfa_get_ext(pfa* file, char16_t* out);
int32_t pfa_get_ext_mb(pfa* file, char* out);
int32_t pfa_get_string_wversion(pfa* file, char16_t* out);
int32_t pfa_get_host(pfa* file, char16_t* out);
int32_t pfa_get_host_mb(pfa* file, char* out);
int32_t pfa_get_device(pfa* file, char16_t* out);
int32_t pfa_get_device_mb(pfa* file, char* out);
int32_t pfa_get_location_string(pfa* file, char16_t* out, int32_t* type, int32_t method);
int32_t pfa_get_location_string_mb(pfa* file, char* out, int32_t* type);
// Whether the object lies in a data-management location, by its location
// text: a workspace ("srws:", "hvws:") or a commonspace ("srcs:", "hvpub:",
// "zrk:"). Only objects of the data-management location types (2, 5, 17)
// lie in one, and this system registers none of them.
enum { PFA_DM_NONE = 0, PFA_DM_WORKSPACE = 1, PFA_DM_COMMONSPACE = 2 };
int pfa_dm_location_kind(pfa* file);
// The name of the data-management location the object lies in (its location
// text, up to 259 characters): 0, or 9 when it lies in none.
int32_t pfa_dm_location_name(pfa* file, char16_t* out);

int32_t pfa_put_dir_path(pfa* file, const char16_t* text);
int32_t pfa_put_name(pfa* file, const char16_t* text);
int32_t pfa_put_name_mb(pfa* file, const char* text);
int32_t pfa_put_ext(pfa* file, const char16_t* text);
int32_t pfa_put_ext_mb(pfa* file, const char* text);
int32_t pfa_put_obj_type(pfa* file, int32_t type);
int32_t pfa_put_obj_type_keep_ext(pfa* file, int32_t type);
int32_t pfa_put_version(pfa* file, int32_t version);
int32_t pfa_put_string_version(pfa* file, const char16_t* text);
int32_t pfa_put_location(pfa* file, const char16_t* text, int32_t type);
int32_t pfa_put_location_mb(pfa* file, const char* text, int32_t type);

// generic and instance hold `size` bytes each; PFA_FAILED when a part does not fit.
int32_t pfa_split_instance(pfa* file, char* generic, char* instance, size_t size);
int32_t pfa_remove_inst(pfa* file, char* instance, int clear);
int32_t pfa_put_instance(pfa* file, const char16_t* instance);
int pfa_mark_instance(pfa* file);

int32_t pfa_compare_names(pfa* a, pfa* b, int use_case_rule);
int32_t pfa_compare_names_ci(pfa* a, pfa* b);
int pfa_same_location(pfa* a, pfa* b);
int pfa_loc_case_sensitive(pfa* file);
int pfa_is_remote_mounted(pfa* file);

// Splits a name into family generic and instance, location text and type,
// name, extension, revision and version; every output may be null. 9 for a
// name of 259 characters or more, or an instance asked without generic and
// name outputs.
int32_t pfa_parse_to_family_components(const char16_t* name, char16_t* generic, char16_t* instance,
                                       char16_t* location, int32_t* loc_type, char16_t* base, char16_t* ext,
                                       char16_t* revision, int16_t* version);
// Makes a fresh name (created exclusively) for type t in the object's own
// folder when it may be written there, else in the temporary folder.
int32_t pfa_make_temp_name(pfa* file, int32_t type);
// The five fields of the asynchronous client: node 32, device 32,
// directory 260, name 32 and type 4 bytes.
int32_t pfa_to_fixed_fields(pfa* file, char* node, char* device, char* dir, char* name, char* type);
int32_t pfa_from_fixed_fields(pfa* file, const char* node, const char* device, const char* dir,
                              const char* name, const char* type);
// Stores a type as it stands, for a record whose name parts came from a
// peer that already settled its type; nothing is recomputed.
int32_t pfa_store_obj_type(pfa* file, int32_t type);
int32_t pfa_absolute_wname(const char16_t* name, char16_t* out);
int pfa_wname_is_relative(const char16_t* name);
int pfa_wstr_is_blank(const char16_t* text);
int pfa_str_is_blank(const char* text);
int32_t pfa_get_property(pfa* file, int32_t property, void* out);

extern "C" {
// The full multibyte name (out: 260 bytes), case rule by object type.
int32_t pfa_get_full_name_mb(pfa* file, char* out);
}
