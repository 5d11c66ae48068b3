// Splitting file names into folder, base name, extension and version, and sizes as text.
#pragma once

#include <cstdint>

extern "C" {

// Copies the name into `out`; when its base name ends in "." and digits, cuts them off and gives the
// number; 0 otherwise (also for a name ending in a separator, which is dropped).
int path_split_version(const char* name, char* out);
// The folder up to its last separator, the base name, and the extension from the first "." of the
// name (a leading "." does not count); 0.
int path_split_parts(const char16_t* path, char16_t* directory, char16_t* base, char16_t* extension);
// "<n> bytes", "Kbytes", "Mbytes" or "Gbytes", the size divided down and truncated.
void size_to_text(uint64_t size, char* out);
// The file layer's parts of a wide name: location, base name, extension, version; 1.
int parse_filename_buffer_w(const char16_t* name, char16_t* location, char16_t* base, char16_t* extension,
                            char16_t* version);
}
