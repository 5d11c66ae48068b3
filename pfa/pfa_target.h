// The target search: one or several typed names looked for at once along the
// search components chosen by the sixteen switches of an options record,
// each directory matched against every active target, directly or by
// pattern, and library folders through their ".ctg" catalogue file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct pfa;
struct ozm_search;

struct ozm_search_target {
    std::u16string text; // what is matched: location, name, extension, version
    int32_t type = 0;
    std::u16string generic; // lower case
    std::u16string name;
    std::vector<std::u16string> matches;
    bool active = false;
    bool literal = false;
    ozm_search* search = nullptr;
};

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
// Kinds as the search components have them: 0 and 4 a directory, 6 and 7 a
// library folder (looked up through its catalogue).
int32_t ozm_search_component_matches(const char16_t* name, const char16_t* path, int32_t kind,
                                     ozm_search* search);
int32_t search_dir_matches(const char16_t* dir_name, ozm_search* search);
int32_t ozm_search_record_match(const char16_t* path, ozm_search_target* target);
// Looks the target up in the catalogue of the folder; 1 when found.
int32_t search_obj_from_cata(const char16_t* dir_name, ozm_search_target* target);
int32_t search_op_end(ozm_search** holder);

// `output`: 260 characters. 1 when found.
int32_t search_one(int32_t type, const char16_t* name, char16_t* output, ozm_search* search);
int32_t search_many(int32_t count, const int32_t* types, const char16_t* const* names, char16_t** outputs,
                    ozm_search* search);
// 0 found (parsed into `out`), 4 not found, 92 an invalid object.
int32_t find_file_on_search_path(pfa* file, pfa* out);
