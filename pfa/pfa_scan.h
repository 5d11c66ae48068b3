// Directory scans into lists of file objects (filtered by pattern lists,
// sorted by name and version, merged to the highest version of each name),
// the versions of one file, and version resolution for opening.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct pfa;

// Scan flags.
enum : int32_t {
    PFA_SCAN_PRINT = 0x1,
    PFA_SCAN_FILES = 0x2,
    PFA_SCAN_DIRS = 0x4,
    PFA_SCAN_SORT = 0x8,
    PFA_SCAN_LEAVE_OPEN = 0x10,
    PFA_SCAN_INSTANCES = 0x20,
    PFA_SCAN_CASELESS = 0x40,
    PFA_SCAN_MERGE = 0x80,
    PFA_SCAN_DIR_FLAG = 0x100,
    PFA_SCAN_ENTRY_PARSE = 0x200,
    PFA_SCAN_BY_REVISION = 0x800,
    PFA_SCAN_CALLER_OWNS = 0x1000,
};

struct pfa_scan_filter {
    std::vector<std::u16string> patterns;
    std::vector<bool> typed;  // the pattern's extension names a registered type
    int32_t version_mode = 2; // 0 that version only, 1 the highest of each name, else all
    int32_t version = 0;
};

// 0, or 6 for a list of more than 989 characters.
int32_t pfa_scan_filter_build(const char16_t* list, int32_t version_mode, int32_t version,
                              pfa_scan_filter* out);

// Without PFA_SCAN_CALLER_OWNS the array and its objects belong to the
// calling thread until its next scan; with it the caller frees them with
// pfa_free_array. Arrays end with a null pointer.
int32_t pfa_scandir(pfa* dir, int32_t flags, const pfa_scan_filter* filter, void* value, int32_t* count,
                    pfa*** out);
int32_t pfa_scandir_pattern(pfa* dir, int32_t flags, const char16_t* patterns, int32_t* count, pfa*** out,
                            int32_t version_mode);
void pfa_free_array(pfa** array);

int32_t pfautl_comp_entry_names(pfa* a, pfa* b);
int32_t pfautl_comp_all_versions(pfa* a, pfa* b);
int32_t pfautl_comp_string_versions(pfa* a, pfa* b);
int32_t pfautl_merge_versions(pfa* existing, pfa* added);

// The versions of the file in its folder, ascending as found; -1 on failure.
int32_t pfa_get_versions(pfa* file, std::vector<int32_t>* out);
// Requests: 0 the object's version, 1 the highest, 2 (and 5) the next.
int32_t pfa_get_file_vers_low(pfa* dir, const char16_t* name, int32_t request, int32_t* out, int try_location,
                              pfa* file);
int32_t pfa_get_version_for(pfa* file, int32_t request, int32_t* out);
int32_t pfa_set_version_from_location(int32_t request, pfa* file, int32_t* out);
int32_t pfa_set_highest_version(pfa* file, int32_t* out);
int32_t pfa_set_next_version(pfa* file);
int32_t pfa_resolve_version(pfa* file);
int32_t pfa_set_version_if_missing(pfa* file);
int32_t pfa_library_search(pfa* dir, int32_t count, void* a, void* b, void* c);
