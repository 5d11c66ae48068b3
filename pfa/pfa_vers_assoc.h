// The desktop association of numbered versions: each extension ".N" in use
// is tied in the registry to the one versioned-file type whose open command
// starts the product, extended lazily up to the highest version met.
#pragma once

#include "platform/registry/registry.h"

#include <cstdint>

// 1 when the value is a non-empty string or expandable string (copied into
// `buffer` of `size` bytes, UTF-8); the buffer is empty otherwise.
int reg_read_string(plat::reg::Key root, const char* subkey, const char* value_name, char* buffer,
                    uint32_t size);

// Makes sure the extensions ".1" up to ".<wanted>" are associated; the
// highest number registered by this call, or 0 when nothing needed to be or
// could be done.
int32_t uses_morvelFileVers(int32_t wanted);

struct pfa;

// While set (the default), an existing file without version counts as version 1.
extern int unversioned_counts_as_one;

// The versions of the name, ascending, an unversioned file given as 1, in a new getmem block
// (freed with freemem; null for a count below 1). The count, or -1 when the name cannot be read.
int32_t ozm_get_all_versions(const char16_t* name, uint16_t** list);
// The highest version; 0 when the query fails or nothing exists.
int32_t ozm_get_highest_version_low(const char16_t* name);
// With `dir` the highest version of the name in that folder object; an existing unversioned
// file gives 1 when `allow_one` and unversioned_counts_as_one are set.
int32_t ozm_get_highest_version_obj(const char16_t* name, pfa* dir, int32_t object_type, int allow_one);
// The type of a name with one '.' and only valid name characters before it, else -2.
int32_t type_of_simple_name(const char16_t* name);
// Bit 0: always the highest version; bit 1: an unversioned file does not count as one.
// The version used (its ".N" appended to the output), 0 for the plain name, or -1.
int32_t resolve_versioned_name(const char16_t* name, char16_t* out, int32_t flags, const char16_t* base,
                               pfa* dir);
int32_t resolve_versioned_name(const char16_t* name, char16_t* out, int32_t flags);
