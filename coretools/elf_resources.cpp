/*
 * Finds the resource section of an ELF shared object held in memory and hands out its entries.
 * probe checks the file header and the section table, looks the section up by name and has Walk
 * check its records; enumerate then runs Walk again with the caller's callback. Nothing is copied,
 * so entries point into the caller's image and last only as long as it does.
 */
#include "coretools/elf_resources.h"

#include <cstring>

namespace elf_res {
namespace {

constexpr size_t kHeaderSize = 64;
constexpr size_t kSectionHeaderSize = 64;
constexpr uint32_t kProgbits = 1;
constexpr uint16_t kSharedObject = 3;

// Goes from the last byte to the first, so the bytes 34 12 give 0x1234 whatever the host's byte
// order, and p needs no alignment.
uint64_t Le(const unsigned char* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// [offset, offset + length) lies inside [0, size).
bool Inside(uint64_t offset, uint64_t length, size_t size) {
    // Subtracts instead of adding, because offset + length could wrap for huge 64-bit values; size
    // - offset cannot once offset <= size holds.
    return offset <= size && length <= size - offset;
}

struct Section {
    uint32_t name;
    uint32_t type;
    uint64_t offset;
    uint64_t size;
};

// Checks no bounds: the caller must have shown that the whole table lies in the image and that
// index is below its count.
Section SectionAt(const unsigned char* image, uint64_t table, uint64_t index) {
    const unsigned char* p = image + table + index * kSectionHeaderSize;
    return {static_cast<uint32_t>(Le(p, 4)), static_cast<uint32_t>(Le(p + 4, 4)), Le(p + 24, 8),
            Le(p + 32, 8)};
}

// The entry table of the section: its count fits, and each record's name and bytes lie inside it.
bool Walk(const unsigned char* section, size_t size, const std::function<bool(const Entry&)>* each) {
    if (size < 8 || std::memcmp(section, "URES", 4) != 0)
        return false;
    const uint64_t count = Le(section + 4, 4);
    // Dividing avoids a product: a section of 40 bytes has room for (40 - 8) / 16 = 2 records.
    if (count > (size - 8) / 16)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* record = section + 8 + i * 16;
        const uint64_t name = Le(record + 4, 4);
        const uint64_t data = Le(record + 8, 4);
        const uint64_t length = Le(record + 12, 4);
        if (name >= size || std::memchr(section + name, 0, size - name) == nullptr ||
            !Inside(data, length, size)) {
            return false;
        }
    }
    // A null callback asks for the check alone, as probe does.
    if (each == nullptr)
        return true;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* record = section + 8 + i * 16;
        Entry entry;
        entry.type = static_cast<uint32_t>(Le(record, 4));
        entry.name = reinterpret_cast<const char*>(section + Le(record + 4, 4));
        entry.data = section + Le(record + 8, 4);
        entry.size = static_cast<uint32_t>(Le(record + 12, 4));
        if (!(*each)(entry))
            break;
    }
    // Also true when the callback stopped the walk early; false means a damaged table.
    return true;
}

} // namespace

bool probe(const unsigned char* image, size_t size, size_t* section, size_t* section_size) {
    if (image == nullptr || size < kHeaderSize ||
        std::memcmp(image,
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        image[4] != 2 || image[5] != 1 || Le(image + 16, 2) != kSharedObject) {
        return false;
    }
    const uint64_t table = Le(image + 40, 8);
    const uint64_t entry_size = Le(image + 58, 2);
    const uint64_t count = Le(image + 60, 2);
    const uint64_t names_index = Le(image + 62, 2);
    if (entry_size != kSectionHeaderSize || count == 0 || names_index >= count ||
        !Inside(table, count * kSectionHeaderSize, size)) {
        return false;
    }
    const Section names = SectionAt(image, table, names_index);
    if (!Inside(names.offset, names.size, size))
        return false;
    const size_t wanted = std::strlen(kSectionName) + 1;
    for (uint64_t i = 0; i < count; ++i) {
        const Section s = SectionAt(image, table, i);
        // wanted counts the terminator, so a longer name with the same beginning does not match.
        // The first test keeps the subtraction in the second from wrapping.
        if (s.name >= names.size || names.size - s.name < wanted ||
            std::memcmp(image + names.offset + s.name, kSectionName, wanted) != 0) {
            continue;
        }
        // The first section with the right name decides; if it is damaged, no later one is tried.
        if (s.type != kProgbits || !Inside(s.offset, s.size, size) ||
            !Walk(image + s.offset, s.size, nullptr)) {
            return false;
        }
        if (section != nullptr)
            *section = s.offset;
        if (section_size != nullptr)
            *section_size = s.size;
        return true;
    }
    return false;
}

bool enumerate(const unsigned char* image, size_t size, const std::function<bool(const Entry&)>& each) {
    size_t offset = 0;
    size_t length = 0;
    return probe(image, size, &offset, &length) && Walk(image + offset, length, &each);
}

} // namespace elf_res
