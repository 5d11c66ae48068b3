#include "coretools/pe_resources.h"

namespace pe_res {
namespace {

uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool fits(size_t size, uint64_t offset, uint64_t length) {
    return offset <= size && length <= size - offset;
}

// The image's resource section: file offset of the directory, and how addresses map to offsets.
struct Layout {
    uint64_t root = 0;          // file offset of the root directory
    uint64_t section_end = 0;   // file offset just past the section's raw data
    uint32_t section_address = 0;
    uint32_t raw_offset = 0;
    uint32_t section_size = 0;
};

bool layout_of(const unsigned char* image, size_t size, Layout* out) {
    if (probe(image, size) == 0) return false;
    const uint32_t pe = u32(image + 60);
    const unsigned char* header = image + pe + 4;
    const uint16_t sections = u16(header + 2);
    const uint16_t optional_size = u16(header + 16);
    const uint64_t optional = static_cast<uint64_t>(pe) + 24;
    const bool plus = u16(image + optional) == 0x20B;
    const uint64_t directories = optional + (plus ? 112 : 96);
    const uint64_t resource_entry = directories + 2 * 8;
    if (resource_entry + 8 > optional + optional_size || !fits(size, resource_entry, 8)) return false;
    const uint32_t address = u32(image + resource_entry);
    if (address == 0) return false;
    const uint64_t table = optional + optional_size;
    if (!fits(size, table, static_cast<uint64_t>(sections) * 40)) return false;
    for (uint16_t i = 0; i < sections; ++i) {
        const unsigned char* section = image + table + static_cast<uint64_t>(i) * 40;
        const uint32_t virtual_size = u32(section + 8);
        const uint32_t virtual_address = u32(section + 12);
        const uint32_t raw_size = u32(section + 16);
        const uint32_t raw_offset = u32(section + 20);
        const uint32_t span = virtual_size > raw_size ? virtual_size : raw_size;
        if (address < virtual_address || address - virtual_address >= span) continue;
        const uint64_t end = static_cast<uint64_t>(raw_offset) + raw_size;
        if (end > size) return false; // truncated inside the resources
        out->section_address = virtual_address;
        out->raw_offset = raw_offset;
        out->section_size = raw_size;
        out->section_end = end;
        out->root = static_cast<uint64_t>(raw_offset) + (address - virtual_address);
        return out->root < end;
    }
    return false;
}

struct Walker {
    const unsigned char* image;
    size_t size;
    Layout layout;

    bool directory(uint64_t offset, uint16_t* named, uint16_t* ids) const {
        if (offset + 16 > layout.section_end) return false;
        *named = u16(image + offset + 12);
        *ids = u16(image + offset + 14);
        return offset + 16 + (static_cast<uint64_t>(*named) + *ids) * 8 <= layout.section_end;
    }

    // The UTF-16 name an entry points at, counted; false when it lies outside the section.
    bool entry_name(uint32_t field, std::u16string* out) const {
        const uint64_t at = layout.root + (field & 0x7FFFFFFF);
        if (at + 2 > layout.section_end) return false;
        const uint16_t length = u16(image + at);
        if (at + 2 + static_cast<uint64_t>(length) * 2 > layout.section_end) return false;
        out->clear();
        for (uint16_t i = 0; i < length; ++i) out->push_back(static_cast<char16_t>(u16(image + at + 2 + i * 2)));
        return true;
    }

    // The field that follows the entry matching `id` in the directory at `offset`.
    bool lookup(uint64_t offset, const Id& id, uint32_t* next) const {
        uint16_t named = 0;
        uint16_t ids = 0;
        if (!directory(offset, &named, &ids)) return false;
        const uint64_t entries = offset + 16;
        if (id.any) {
            if (named + ids == 0) return false;
            *next = u32(image + entries + 4);
            return true;
        }
        // Named entries first, then id entries, each group sorted: a binary search in the right one.
        int64_t low = id.is_name ? 0 : named;
        int64_t high = id.is_name ? named - 1 : named + ids - 1;
        while (low <= high) {
            const int64_t middle = (low + high) / 2;
            const unsigned char* entry = image + entries + middle * 8;
            const uint32_t field = u32(entry);
            int order;
            if (id.is_name) {
                std::u16string name;
                if ((field & 0x80000000u) == 0 || !entry_name(field, &name)) return false;
                order = name.compare(id.name);
            } else {
                order = field < id.number ? -1 : (field > id.number ? 1 : 0);
            }
            if (order == 0) {
                *next = u32(entry + 4);
                return true;
            }
            if (order < 0) {
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        return false;
    }

    bool subdirectory(uint32_t field, uint64_t* offset) const {
        if ((field & 0x80000000u) == 0) return false;
        *offset = layout.root + (field & 0x7FFFFFFF);
        return true;
    }

    bool data(uint32_t field, Found* out) const {
        if ((field & 0x80000000u) != 0) return false;
        const uint64_t at = layout.root + field;
        if (at + 16 > layout.section_end) return false;
        const uint32_t address = u32(image + at);
        const uint32_t length = u32(image + at + 4);
        if (address < layout.section_address) return false;
        const uint64_t start = static_cast<uint64_t>(address - layout.section_address) + layout.raw_offset;
        if (start > layout.section_end || length > layout.section_end - start) return false;
        out->data = image + start;
        out->size = length;
        return true;
    }
};

} // namespace

int probe(const unsigned char* image, size_t size) {
    if (size < 64 || image[0] != 0x4D || image[1] != 0x5A) return 0;
    const uint32_t pe = u32(image + 60);
    if (pe == 0 || !fits(size, pe, 26)) return 0;
    const unsigned char* at = image + pe;
    if (at[0] != 0x50 || at[1] != 0x45 || at[2] != 0 || at[3] != 0) return 0;
    if ((u16(at + 4 + 18) & 0x2000) == 0) return 0;
    const uint16_t magic = u16(at + 24);
    if (magic == 0x10B) return 32;
    if (magic == 0x20B) return 64;
    return 0;
}

bool find(const unsigned char* image, size_t size, const Id& type, const Id& name, const Id& language,
          Found* out) {
    Walker walker{image, size, {}};
    if (!layout_of(image, size, &walker.layout)) return false;
    uint32_t field = 0;
    uint64_t offset = walker.layout.root;
    if (!walker.lookup(offset, type, &field) || !walker.subdirectory(field, &offset)) return false;
    if (!walker.lookup(offset, name, &field) || !walker.subdirectory(field, &offset)) return false;
    if (!walker.lookup(offset, language, &field)) return false;
    return walker.data(field, out);
}

bool enumerate(const unsigned char* image, size_t size, const Id& type, const std::function<void(const Id&)>& each) {
    Walker walker{image, size, {}};
    if (!layout_of(image, size, &walker.layout)) return false;
    uint32_t field = 0;
    uint64_t offset = walker.layout.root;
    if (!walker.lookup(offset, type, &field) || !walker.subdirectory(field, &offset)) return false;
    uint16_t named = 0;
    uint16_t ids = 0;
    if (!walker.directory(offset, &named, &ids)) return false;
    for (uint32_t i = 0; i < static_cast<uint32_t>(named) + ids; ++i) {
        const uint32_t entry = u32(image + offset + 16 + i * 8);
        Id id;
        if ((entry & 0x80000000u) != 0) {
            id.is_name = true;
            if (!walker.entry_name(entry, &id.name)) return false;
        } else {
            id.number = entry;
        }
        each(id);
    }
    return true;
}

} // namespace pe_res
