// The resource directory of a PE image held in memory, read as data: every offset is checked
// against the image, so a truncated or damaged image gives "not found", never a stray read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pe_res {

// A resource id: a number below 0x10000, or a counted UTF-16 name (compared as given).
struct Id {
    uint32_t number = 0;
    std::u16string name;
    bool is_name = false;
    bool any = false; // take the first entry of the level
};

// 0 when the bytes are not a DLL image of the PE format, else 32 or 64 by the optional header.
int probe(const unsigned char* image, size_t size);

struct Found {
    const unsigned char* data = nullptr;
    uint32_t size = 0;
};

// The data of (type, name, language); false when it is missing or lies outside the image.
bool find(const unsigned char* image, size_t size, const Id& type, const Id& name, const Id& language,
          Found* out);

// Calls `each` with every name or number at the name level of `type`; false on a damaged image.
bool enumerate(const unsigned char* image, size_t size, const Id& type, const std::function<void(const Id&)>& each);

} // namespace pe_res
