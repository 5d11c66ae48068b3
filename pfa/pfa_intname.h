// Ties of the file layer to the product it runs in: the internal-name
// services an embedding product may bind, the product prefix and the system
// directory it names, and a few process values other layers read here.
#pragma once

#include <cstdint>

struct pfa;

// Internal-name services; without a binding they answer 0 (the last, 1).
int pfainame_get_internal_name_pfa(const char16_t* name, int32_t type, pfa* out_object, char16_t* out_name);
int get_real_name_components_from_iname(void* a, void* b, void* c, void* d, void* e);
int get_real_name_from_iname_w_case(void* a, void* b, void* c, void* d, void* e);
int is_morvel_internal_name(const char16_t* name);
int should_use_morvel_internal_name(const char16_t* name, int flag);
int pfainame_get_real_pfa();

// "OZM" until set otherwise.
const char* get_product_prefix();
// The upper-cased prefix followed by "_DIRECTORY".
const char* get_install_dir_var_name();
// Stores the prefix (when given), defines SYSTEM_DIRECTORY from the
// installation variable when that is set, and tells the model-file format
// whether the prefix is the default one. 1.
int set_product_prefix(const char* prefix);
// SYSTEM_DIRECTORY; the process ends with status 4 when it cannot be found.
const char16_t* get_system_dir();
// The system directory followed by `sub_path`, parsed into `out`. 0.
int32_t get_system_dir_path(const char* sub_path, pfa* out);
// 1 for null, empty, or "default" followed by the end or a separator.
int is_default_search_name(const char16_t* text);
// The full name of a directory (the current one for null or a standard
// stream name); 1 on success.
int resolve_dir_full_name(const char16_t* name, char16_t* out);

// 1 when the file is a part file of the NX CAD system (type 872, which it
// then gets). `asked`: -1 when the object's type or mark answered, 1 when
// the file's properties or contents did, 0 for a remembered answer or a
// file that cannot be opened.
int is_ug_file(pfa* file, int* asked);
int is_ug_file_by_name(const char16_t* name);
// A type of the fixed foreign list, or an NX part file.
int is_foreign_model_file(pfa* file);

int32_t pfa_get_input_mode();
// A change of mode calls the callbacks of the "inputmode" application
// (event 0) with their id and data, 0 and the new mode.
void pfa_set_input_mode(int32_t mode);
int32_t pfa_input_mode_application();
// Stores the value and gives the previous one.
int32_t pfa_swap_model_tag_mode(int32_t value);
int32_t model_db_type_number();

// What the UI style reader asks before it decodes a protected style file.
// This program installs no hooks: the functions then answer 13.
struct protected_file_hooks {
    int installed;
    int32_t (*decode)(pfa* file, pfa* temporary);
    int32_t (*release)(pfa* temporary);
};
protected_file_hooks* pfa_protected_file_hooks();
