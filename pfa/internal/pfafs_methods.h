// Registration of the standard file system's stream and file methods, and the
// record its streams keep, shared by the location types that inherit them.
#pragma once

#include "pfa/pfa.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The standard file system's stream record: a descriptor or a C stream.
struct pfafs_stream {
    int32_t descriptor;
    FILE* file;
};

void pfafs_register_stream_methods(int32_t type);

// The directory part of a claimed name from `from` on, "." and ".." as last element included; the
// length claimed goes to `length`. 9 when the directory does not fit.
int32_t pfafs_claim_path(pfa* file, const std::u16string& name, size_t from, int16_t* length);
