// Resource libraries: the string, bitmap and icon resources of a PE resource library, or the entries
// of this platform's ELF resource library (coretools/elf_resources.h), read as data from a read-only
// mapping of the file or a copy of it in memory; no library goes to the dynamic loader, so no code
// of a file found runs. Resources come back as their raw bytes, as the dialog toolkit takes them.
#pragma once

#include <cstdint>

struct ResourceDll;

// Resource types of the format that the lookups treat specially.
enum : uint32_t {
    RES_TYPE_CURSOR = 1,
    RES_TYPE_BITMAP = 2,
    RES_TYPE_ICON = 3,
    RES_TYPE_STRING = 6,
    RES_TYPE_RCDATA = 10,
    RES_TYPE_GROUP_CURSOR = 12,
    RES_TYPE_GROUP_ICON = 14,
};

// A numeric id passed where a name is taken, as the format's callers do (values up to 0xFFFF).
inline const char* resource_id(uint32_t number) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(number));
}

// Null when the file is not a resource library or could not be read.
ResourceDll* resource_dll_load(const char* file_name);
void resource_dll_free(ResourceDll* handle);

// The resource's bytes, valid until the handle is freed, and their number in *size; null when not
// found. Type and name are numbers (resource_id, or "#" and decimal digits) or names (upper-cased).
// Icons and cursors come from their group resource when there is one.
const void* resource_dll_find(ResourceDll* handle, const char* type, const char* name, int32_t* size);

// Calls `each` with every name of the type (numbers as "#<n>"); 0 when the type is missing.
int resource_dll_enum_names(ResourceDll* handle, const char* type,
                            void (*each)(const char* name, void* context), void* context);

// Read every library into memory instead of mapping it; off unless a caller turns it on.
void resource_dll_raw_load_set(int on);
