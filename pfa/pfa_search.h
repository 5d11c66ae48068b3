// Named search components (SYSTEM_DIRECTORY, CURRENT_DIR, lists of other
// components, directory arrays), path-list parsing, and the whole-name
// searches that open or find a file along a list of components.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct pfa;

// Component kinds.
enum : int32_t {
    PFA_SC_DIR = 0,
    PFA_SC_LIST = 2,
    PFA_SC_CURRENT_DIR = 4,
    PFA_SC_DIR_ARRAY = 5,
    PFA_SC_LIBRARY = 6,
    PFA_SC_LIBRARY_2 = 7,
};

// The directories of a kind-5 component, in the order added.
struct pfa_dir_array {
    std::vector<std::u16string> paths;
};

// The directories already searched in one search, with their kinds.
struct pfa_path_match {
    std::vector<std::pair<std::u16string, int32_t>> entries;
};

// Setting a component calls the callbacks of this "change_searchpath"
// application (event 0).
int32_t pfa_search_path_application();
int32_t ozm_search_cmplx_component_set(const char16_t* name, const char16_t* path, int32_t kind,
                                       pfa_dir_array* list);
int32_t ozm_search_component_set(const char16_t* name, const char16_t* path);
// The component's path, or null when it is absent or empty. Valid until the
// component is set again.
const char16_t* search_component_get(const char16_t* name);
// The kind of the named component and a copy of its path (a kind-4 one
// refreshed to the current directory); for kind 5 also its directory array,
// which a search may prune of folders that are gone. False when absent.
bool search_component_lookup(const char16_t* name, int32_t* kind, std::u16string* path,
                             pfa_dir_array** array);
// 92 for a component of another kind than 5, 4 when it is absent.
int32_t set_search_path_list(const char* name, const char16_t* list, int32_t maximum);
// 92 without array, 78 when full, 100 when `keep_invalid` is set and none of
// the tokens tried existed.
int32_t add_path_to_array_low(const char16_t* text, pfa_dir_array* array, int32_t maximum, int split,
                              int keep_invalid);
// One token of a path list (separators ';', ' ' and ','; quotes group and are
// dropped) from `*cursor`, which advances. 0 with a token, 1 cut to the
// capacity, 11 for an unbalanced quote, 5 when none is left.
int32_t tokenize_path_list(const char16_t** cursor, char16_t* token, int32_t capacity);
// 1 when the path was searched already (or lies below a searched library
// location); otherwise adds it when `add` is set and gives 0.
int add_check_path_match(const char16_t* path, int32_t kind, int add, pfa_path_match* list);
// With null, a cleared list for one search, from the pool when it has one; with a list, the list given
// back: kept for reuse while fewer than four are pooled, else freed (reported once per process).
// Returns the list taken, or null after giving one back.
pfa_path_match* init_or_clear_path_match_info(pfa_path_match* list);
// A list of the pool for one search's scope.
class pfa_path_match_lease {
public:
    pfa_path_match_lease() : list_(init_or_clear_path_match_info(nullptr)) {}
    ~pfa_path_match_lease() { init_or_clear_path_match_info(list_); }
    pfa_path_match_lease(const pfa_path_match_lease&) = delete;
    pfa_path_match_lease& operator=(const pfa_path_match_lease&) = delete;
    pfa_path_match* get() const { return list_; }

private:
    pfa_path_match* list_;
};
int pdm_workspace_defined();

// Opens the object in the first directory of the comma-separated components
// where that works; 0 opened, 1 nowhere, 2 no directory to try.
int32_t pfa_search_fopen(pfa* file, const char16_t* components, const char* mode, int32_t version);
// The full name of the first existing file of that name along the
// components; 1 found, 0 not.
int ozm_perform_search_no_ver(const char16_t* name, const char16_t* ext, const char* components, int lower,
                              char16_t* output, int mark);
