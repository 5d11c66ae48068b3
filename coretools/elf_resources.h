// The resource entries of a resource library in the ELF form of this platform: a shared object whose
// section ".ulmar_resources" holds a table of typed, named entries and their bytes. The file is read
// as data only; every header, offset and size is checked against the image, so a damaged or
// truncated file gives "not found", never a stray read.
//
// Section layout (little-endian, offsets from the section's start):
//   "URES", uint32 count, then count records {uint32 type, uint32 name, uint32 data, uint32 size};
//   each name is a zero-terminated UTF-8 text, each entry's bytes lie inside the section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace elf_res {

inline constexpr const char* kSectionName = ".ulmar_resources";

// True when the bytes are a 64-bit little-endian ELF shared object with a well-formed resource
// section; its place in the image goes to *section and *section_size.
bool probe(const unsigned char* image, size_t size, size_t* section, size_t* section_size);

struct Entry {
    uint32_t type = 0;
    const char* name = nullptr; // inside the image
    const unsigned char* data = nullptr;
    uint32_t size = 0;
};

// Calls `each` with every entry of the section until it answers false; false when the table is damaged
// (no entry is handed out then).
bool enumerate(const unsigned char* image, size_t size, const std::function<bool(const Entry&)>& each);

} // namespace elf_res
