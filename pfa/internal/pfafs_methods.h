// Registration of the standard file system's stream and file methods, and the
// record its streams keep, shared by the location types that inherit them.
#pragma once

#include <cstdint>
#include <cstdio>

// The standard file system's stream record: a descriptor or a C stream.
struct pfafs_stream {
    int32_t descriptor;
    FILE* file;
};

void pfafs_register_stream_methods(int32_t type);
