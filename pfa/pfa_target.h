// The target search: one or several typed names looked for at once along the
// search components chosen by the sixteen switches of an options record,
// each directory matched against every active target, directly, by pattern
// or through the family table the product binds, and library folders
// through their ".ctg" catalogue file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct pfa;
struct pfa_dir_array;
struct ozm_search;

struct ozm_search_target {
    std::u16string text; // what is matched: location, name, extension, version
    int32_t type = 0;
    std::u16string generic; // lower case
    std::u16string name;
    std::vector<std::u16string> matches;
    bool active = false;
    bool literal = false;
    // Found paths must be NX part files (a part name too long for the type).
    bool verify_nx = false;
    // The family table is asked for a name not found as it stands: the name
    // and extension it is asked with, and whether that was decided yet.
    std::u16string family_name;
    std::u16string family_ext;
    bool family_lookup = false;
    bool family_checked = false;
    ozm_search* search = nullptr;
};

// The family table: 0 with the generic that holds `name` as an instance in
// `dir` written to `generic` (260 characters).
using ozm_family_name_fn = int (*)(pfa* dir, const char16_t* name, char16_t* generic, int32_t type);

inline constexpr int OZM_SEARCH_SWITCHES = 16;

struct ozm_search_options {
    bool changed = true;
    bool on[OZM_SEARCH_SWITCHES + 1] = {}; // 1 to 16
};

struct ozm_search {
    std::vector<ozm_search_target> targets;
    int32_t matched = 0;
    // May refuse a found path (non-zero keeps it).
    int (*accept)(const char16_t* path, void* data) = nullptr;
    void* accept_data = nullptr;
    bool stop_at_first = false;
    bool need_all = false;
    bool use_generic = false;
    bool owned = false;
    bool no_internal_names = false;
    ozm_family_name_fn family_name = nullptr;
    bool family_bound = false;
    ozm_search_options options;
    bool trace = false;
    std::u16string component;
    std::u16string names; // the component list of `options`
};

// The process defaults of the switches (changes apply to new searches).
ozm_search_options& ozm_search_default_options();
// The comma-separated component names of the set switches, in order.
std::u16string search_option_names(ozm_search* search);

int32_t ozm_search_setup(ozm_search** holder, const char16_t* const* names, int32_t count, int32_t type);
int32_t ozm_search_add_target(ozm_search* search, const char16_t* name, int32_t type);
int32_t ozm_search_set_target(ozm_search* search, ozm_search_target* target, const char16_t* name,
                              int32_t type, int reset, int replace_ext);
int32_t ozm_perform_search_low(const char16_t* components, ozm_search* search);
int32_t ozm_search_find_match(const char16_t* components, ozm_search* search);
int32_t search_run(ozm_search* search);
// Kinds as the search components have them: 0 and 4 a directory, 2 a list
// of components, 5 a directory array, 6 and 7 a library folder (asked with
// the location's library search, else through its catalogue).
int32_t ozm_search_component_matches(const char16_t* name, const char16_t* path, int32_t kind,
                                     ozm_search* search);
// `dir`: the folder's object, or null to parse it from `dir_name`.
int32_t search_dir_matches(const char16_t* dir_name, pfa* dir, ozm_search* search);
// The folders of a kind-5 component; those that are gone are dropped.
int32_t ozm_search_array_list_search(const char16_t* name, pfa_dir_array* array, ozm_search* search);
// The function bound as "find_file_fam_name" (looked up once) and whether it
// is really bound.
void find_file_fam_name(ozm_family_name_fn* function, bool* bound);
int32_t ozm_search_record_match(const char16_t* path, ozm_search_target* target);
// Looks the target up in the catalogue of the folder; 1 when found.
int32_t search_obj_from_cata(const char16_t* dir_name, ozm_search_target* target);
int32_t search_op_end(ozm_search** holder);

// 1 with the first match in `output` (260 characters), 0 when none; the
// type comes from the extension, given with its dot.
int32_t search_op_dont_return_iname(const char16_t* name, const char16_t* ext, const char* components,
                                    char16_t* output, int no_internal_names);

// `output`: 260 characters. 1 when found.
int32_t search_one(int32_t type, const char16_t* name, char16_t* output, ozm_search* search);
int32_t search_many(int32_t count, const int32_t* types, const char16_t* const* names, char16_t** outputs,
                    ozm_search* search);
// 0 found (parsed into `out`), 4 not found, 92 an invalid object.
int32_t find_file_on_search_path(pfa* file, pfa* out);
