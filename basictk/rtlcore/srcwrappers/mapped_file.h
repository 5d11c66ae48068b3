// Read-only mappings of whole files, and reads of mapped bytes that survive pages which can no
// longer be read (the file shrank or its share went away under the mapping).
#pragma once

#include <cstddef>
#include <cstdint>

struct btk_mapped_file {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// 0, or -1 with errno. An empty file maps as data null, size 0.
int btk_map_file_readonly(const char* path, btk_mapped_file* out);
void btk_unmap_file(btk_mapped_file* map);

// Reads every `stride`-th byte of [data, data + size) and its last byte, adding them to *sum.
// -1 when a page could not be read, else 0. Faults outside such a read keep their old handling.
int btk_guarded_touch(const void* data, size_t size, size_t stride, uint32_t* sum);
