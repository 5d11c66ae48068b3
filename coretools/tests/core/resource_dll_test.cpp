// Resource libraries made here by a small writer of the PE format: lookups by number, by "#n" and
// by name, the group rule of icons, refusal of files that are not resource libraries, truncation
// at every point, a file that shrinks under its mapping, and the in-memory copy. Libraries of this
// platform's ELF form, made by a small writer here too: lookups, and entries or sections that reach
// past the file refused.
#include "coretools/pe_resources.h"
#include "coretools/resource_dll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Key {
    bool is_name;
    std::u16string name;
    uint32_t number;
    bool operator<(const Key& other) const {
        if (is_name != other.is_name)
            return is_name; // named entries come first
        return is_name ? name < other.name : number < other.number;
    }
};
Key num(uint32_t n) {
    return {false, {}, n};
}
Key named(const std::u16string& n) {
    return {true, n, 0};
}

using Tree = std::map<Key, std::map<Key, Bytes>>;

void put16(Bytes& out, size_t at, uint32_t v) {
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(Bytes& out, size_t at, uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

// The resource section for a section placed at `address`.
Bytes resource_section(const Tree& tree, uint32_t address) {
    size_t names = 0;
    size_t leaves = 0;
    for (const auto& [type, entries] : tree)
        names += entries.size();
    leaves = names;
    const size_t root_size = 16 + 8 * tree.size();
    const size_t types_size = 16 * tree.size() + 8 * names;
    const size_t langs_size = 24 * leaves;
    const size_t data_entries = root_size + types_size + langs_size;
    size_t strings = data_entries + 16 * leaves;
    Bytes out(strings);
    std::vector<std::pair<size_t, const Bytes*>> blobs;
    size_t type_at = root_size;
    size_t lang_at = root_size + types_size;
    size_t leaf = 0;
    auto directory = [&](size_t at, const auto& entries) {
        size_t n = 0;
        for (const auto& entry : entries)
            n += entry.first.is_name ? 1 : 0;
        put16(out, at + 12, static_cast<uint32_t>(n));
        put16(out, at + 14, static_cast<uint32_t>(entries.size() - n));
    };
    auto entry_name = [&](size_t at, const Key& key) {
        if (!key.is_name) {
            put32(out, at, key.number);
            return;
        }
        const size_t where = out.size();
        out.resize(where + 2 + 2 * key.name.size());
        put16(out, where, static_cast<uint32_t>(key.name.size()));
        for (size_t i = 0; i < key.name.size(); ++i)
            put16(out, where + 2 + 2 * i, key.name[i]);
        put32(out, at, 0x80000000u | static_cast<uint32_t>(where));
    };
    directory(0, tree);
    size_t root_entry = 16;
    for (const auto& [type, entries] : tree) {
        entry_name(root_entry, type);
        put32(out, root_entry + 4, 0x80000000u | static_cast<uint32_t>(type_at));
        root_entry += 8;
        directory(type_at, entries);
        size_t name_entry = type_at + 16;
        for (const auto& [name, bytes] : entries) {
            entry_name(name_entry, name);
            put32(out, name_entry + 4, 0x80000000u | static_cast<uint32_t>(lang_at));
            name_entry += 8;
            put16(out, lang_at + 14, 1);
            put32(out, lang_at + 16, 1033);
            put32(out, lang_at + 20, static_cast<uint32_t>(data_entries + 16 * leaf));
            blobs.push_back({data_entries + 16 * leaf, &bytes});
            lang_at += 24;
            ++leaf;
        }
        type_at += 16 + 8 * entries.size();
    }
    for (const auto& [entry, bytes] : blobs) {
        out.resize((out.size() + 3) & ~size_t{3});
        put32(out, entry, address + static_cast<uint32_t>(out.size()));
        put32(out, entry + 4, static_cast<uint32_t>(bytes->size()));
        out.insert(out.end(), bytes->begin(), bytes->end());
    }
    return out;
}

struct ImageShape {
    uint16_t magic = 0x20B;
    uint16_t characteristics = 0x2022;
};

Bytes pe_image(const Tree& tree, ImageShape shape = {}) {
    const bool plus = shape.magic == 0x20B;
    const uint16_t optional_size = plus ? 240 : 224;
    const uint32_t address = 0x1000;
    const uint32_t raw = 0x200;
    const Bytes section = resource_section(tree, address);
    Bytes out(raw);
    out[0] = 'M';
    out[1] = 'Z';
    put32(out, 60, 0x40);
    std::memcpy(out.data() + 0x40, "PE\0\0", 4);
    put16(out, 0x44, plus ? 0x8664 : 0x14C);
    put16(out, 0x46, 1);
    put16(out, 0x54, optional_size);
    put16(out, 0x56, shape.characteristics);
    const size_t optional = 0x58;
    put16(out, optional, shape.magic);
    const size_t resource_dir = optional + (plus ? 112 : 96) + 16;
    put32(out, resource_dir, address);
    put32(out, resource_dir + 4, static_cast<uint32_t>(section.size()));
    const size_t table = optional + optional_size;
    std::memcpy(out.data() + table, ".rsrc", 5);
    put32(out, table + 8, static_cast<uint32_t>(section.size()));
    put32(out, table + 12, address);
    put32(out, table + 16, static_cast<uint32_t>(section.size()));
    put32(out, table + 20, raw);
    out.insert(out.end(), section.begin(), section.end());
    return out;
}

Bytes text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

// A string block: 16 counted UTF-16 strings, the block's first ones given.
Bytes string_block(const std::vector<std::u16string>& strings) {
    Bytes out;
    for (size_t i = 0; i < 16; ++i) {
        const std::u16string s = i < strings.size() ? strings[i] : std::u16string();
        out.push_back(static_cast<unsigned char>(s.size()));
        out.push_back(0);
        for (char16_t c : s) {
            out.push_back(static_cast<unsigned char>(c));
            out.push_back(static_cast<unsigned char>(c >> 8));
        }
    }
    return out;
}

Bytes big_bitmap() {
    Bytes out(5000);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<unsigned char>(i * 7 + 3);
    return out;
}

const Tree& sample_tree() {
    static const Tree tree = {
        {num(RES_TYPE_BITMAP), {{num(101), big_bitmap()}, {named(u"LOGO"), text("BM-logo")}}},
        {num(RES_TYPE_ICON), {{num(1), text("icon-image")}, {num(2), text("lone-icon")}}},
        {num(RES_TYPE_STRING), {{num(7), string_block({u"Open", u"Close"})}}},
        {num(RES_TYPE_GROUP_ICON), {{num(1), text("icon-group")}}},
        {named(u"TABLES"), {{named(u"HOLES"), text("table-bytes")}}},
    };
    return tree;
}

class ResourceDllTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::current_path() / "resources";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { resource_dll_raw_load_set(0); }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path folder_;
};

Bytes found(ResourceDll* dll, const char* type, const char* name) {
    int32_t size = -1;
    const void* data = resource_dll_find(dll, type, name, &size);
    if (data == nullptr) {
        EXPECT_EQ(size, 0);
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Bytes(bytes, bytes + size);
}

TEST_F(ResourceDllTest, FindsResourcesByteForByte) {
    ResourceDll* dll = resource_dll_load(write("ui.so", pe_image(sample_tree())).c_str());
    ASSERT_NE(dll, nullptr);
    struct Case {
        const char* type;
        const char* name;
        Bytes expected;
    };
    const Case cases[] = {
        {resource_id(RES_TYPE_STRING), resource_id(7), string_block({u"Open", u"Close"})},
        {"#6", "#7", string_block({u"Open", u"Close"})},
        {resource_id(RES_TYPE_BITMAP), resource_id(101), big_bitmap()},
        {resource_id(RES_TYPE_BITMAP), "#101", big_bitmap()},
        {resource_id(RES_TYPE_BITMAP), "logo", text("BM-logo")},
        {resource_id(RES_TYPE_ICON), resource_id(1), text("icon-group")}, // the group comes first
        {resource_id(RES_TYPE_ICON), resource_id(2), text("lone-icon")},
        {resource_id(RES_TYPE_GROUP_ICON), resource_id(1), text("icon-group")},
        {"Tables", "holes", text("table-bytes")},
        {resource_id(RES_TYPE_BITMAP), resource_id(102), {}},
        {resource_id(RES_TYPE_BITMAP), "#1x", {}},
        {resource_id(RES_TYPE_CURSOR), resource_id(1), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(dll, c.type, c.name), c.expected) << reinterpret_cast<uintptr_t>(c.name);
    }

    std::vector<std::string> names;
    EXPECT_EQ(resource_dll_enum_names(
                  dll, resource_id(RES_TYPE_BITMAP),
                  [](const char* name, void* context) {
                      static_cast<std::vector<std::string>*>(context)->push_back(name);
                  },
                  &names),
              1);
    EXPECT_EQ(names, (std::vector<std::string>{"LOGO", "#101"}));
    EXPECT_EQ(resource_dll_enum_names(
                  dll, resource_id(RES_TYPE_CURSOR), [](const char*, void*) {}, nullptr),
              0);
    resource_dll_free(dll);
}

TEST_F(ResourceDllTest, RefusesFilesThatAreNotResourceLibraries) {
    Bytes not_mz = pe_image(sample_tree());
    not_mz[0] = 'Z';
    Bytes no_pe = pe_image(sample_tree());
    no_pe[0x41] = 'X';
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    };
    const Case cases[] = {
        {"32-bit image", pe_image(sample_tree(), {0x10B, 0x2022}), true},
        {"64-bit image", pe_image(sample_tree(), {0x20B, 0x2022}), true},
        {"program, not a library", pe_image(sample_tree(), {0x20B, 0x0022}), false},
        {"unknown optional header", pe_image(sample_tree(), {0x107, 0x2022}), false},
        {"no MZ signature", not_mz, false},
        {"no PE signature", no_pe, false},
        {"empty file", {}, false},
        {"text", text("MZ is not enough"), false},
    };
    for (const Case& c : cases) {
        ResourceDll* dll = resource_dll_load(write("probe.so", c.bytes).c_str());
        EXPECT_EQ(dll != nullptr, c.loads) << c.what;
        if (dll != nullptr) {
            EXPECT_EQ(found(dll, "#2", "#101"), big_bitmap()) << c.what;
        }
        resource_dll_free(dll);
    }
    EXPECT_EQ(resource_dll_load((folder_ / "missing.so").c_str()), nullptr);
}

TEST_F(ResourceDllTest, TruncatedLibraryIsRefusedAtEveryCut) {
    const Bytes image = pe_image(sample_tree());
    for (size_t cut = 0; cut < image.size(); cut += 13) {
        const Bytes part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        ResourceDll* dll = resource_dll_load(write("cut.so", part).c_str());
        if (dll != nullptr) {
            EXPECT_TRUE(found(dll, "#2", "#101").empty()) << cut;
            EXPECT_TRUE(found(dll, "#6", "#7").empty()) << cut;
        }
        resource_dll_free(dll);
    }
}

TEST_F(ResourceDllTest, FileShrinkingUnderTheMappingIsAnInPageError) {
    const std::string path = write("shrinks.so", pe_image(sample_tree()));
    ResourceDll* dll = resource_dll_load(path.c_str());
    ASSERT_NE(dll, nullptr);
    ASSERT_EQ(found(dll, "#2", "#101"), big_bitmap());
    std::filesystem::resize_file(path, 0x300);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(found(dll, "#2", "#101").empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "EXCEPTION_IN_PAGE_ERROR, count = 9\n");
    resource_dll_free(dll);
}

TEST_F(ResourceDllTest, RawLoadKeepsItsOwnCopy) {
    resource_dll_raw_load_set(1);
    const std::string path = write("copied.so", pe_image(sample_tree()));
    ResourceDll* dll = resource_dll_load(path.c_str());
    ASSERT_NE(dll, nullptr);
    std::filesystem::resize_file(path, 0x300);
    EXPECT_EQ(found(dll, "#2", "logo"), text("BM-logo"));
    resource_dll_free(dll);
}

struct ElfEntry {
    uint32_t type;
    std::string name;
    Bytes data;
};

void put_le(Bytes& out, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A 64-bit shared object holding only its section names and the resource section. `damage` may change
// the section's bytes (offsets from the section's start) before it is placed.
Bytes elf_image(const std::vector<ElfEntry>& entries, const std::function<void(Bytes&)>& damage = {}) {
    Bytes section(8 + 16 * entries.size());
    std::memcpy(section.data(), "URES", 4);
    put_le(section, 4, entries.size(), 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t record = 8 + 16 * i;
        put_le(section, record, entries[i].type, 4);
        put_le(section, record + 4, section.size(), 4);
        section.insert(section.end(), entries[i].name.begin(), entries[i].name.end());
        section.push_back(0);
        put_le(section, record + 8, section.size(), 4);
        put_le(section, record + 12, entries[i].data.size(), 4);
        section.insert(section.end(), entries[i].data.begin(), entries[i].data.end());
    }
    if (damage)
        damage(section);
    const std::string names("\0.shstrtab\0.ulmar_resources\0", 28);
    Bytes image(64);
    std::memcpy(image.data(),
                "\x7f"
                "ELF\x02\x01\x01",
                7);
    image.insert(image.end(), names.begin(), names.end());
    const size_t section_at = image.size();
    image.insert(image.end(), section.begin(), section.end());
    while (image.size() % 8 != 0)
        image.push_back(0);
    const size_t headers = image.size();
    image.resize(headers + 3 * 64);
    put_le(image, 16, 3, 2);    // shared object
    put_le(image, 18, 0x3E, 2); // x86-64
    put_le(image, 20, 1, 4);
    put_le(image, 40, headers, 8);
    put_le(image, 52, 64, 2);
    put_le(image, 58, 64, 2);
    put_le(image, 60, 3, 2);
    put_le(image, 62, 1, 2);
    const auto header = [&](size_t index, uint32_t name, uint32_t type, size_t offset, size_t size) {
        const size_t at = headers + 64 * index;
        put_le(image, at, name, 4);
        put_le(image, at + 4, type, 4);
        put_le(image, at + 24, offset, 8);
        put_le(image, at + 32, size, 8);
    };
    header(1, 1, 3, 64, names.size());
    header(2, 11, 1, section_at, section.size());
    return image;
}

TEST_F(ResourceDllTest, ElfLibraryEntriesAreFoundByTypeAndName) {
    ResourceDll* dll = resource_dll_load(
        write("demo_resources.so", elf_image({{RES_TYPE_RCDATA, "demo.res", text("compiled")},
                                              {RES_TYPE_RCDATA, "common.res", text("other")},
                                              {RES_TYPE_BITMAP, "demo.res", text("BM")}}))
            .c_str());
    ASSERT_NE(dll, nullptr);
    EXPECT_EQ(found(dll, resource_id(RES_TYPE_RCDATA), "demo.res"), text("compiled"));
    EXPECT_EQ(found(dll, "#10", "DEMO.RES"), text("compiled"));
    EXPECT_EQ(found(dll, resource_id(RES_TYPE_BITMAP), "demo.res"), text("BM"));
    EXPECT_TRUE(found(dll, resource_id(RES_TYPE_RCDATA), "absent.res").empty());
    std::vector<std::string> names;
    EXPECT_EQ(resource_dll_enum_names(
                  dll, resource_id(RES_TYPE_RCDATA),
                  [](const char* name, void* context) {
                      static_cast<std::vector<std::string>*>(context)->push_back(name);
                  },
                  &names),
              1);
    EXPECT_EQ(names, (std::vector<std::string>{"demo.res", "common.res"}));
    resource_dll_free(dll);
}

TEST_F(ResourceDllTest, ElfLibraryReachingPastItsBytesIsRefused) {
    const std::vector<ElfEntry> entries = {{RES_TYPE_RCDATA, "demo.res", text("compiled")}};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes past_file = elf_image(entries);
    put_le(past_file, past_file.size() - 64 + 32, 1u << 20, 8); // the section's size
    Bytes headers_past = elf_image(entries);
    put_le(headers_past, 40, headers_past.size() - 64, 8); // section headers cut by the end
    Bytes cut = elf_image(entries);
    cut.resize(40);
    Bytes program = elf_image(entries);
    put_le(program, 16, 2, 2); // an executable, not a shared object
    const Case cases[] = {
        {"entry past the section", elf_image(entries, [](Bytes& s) { put_le(s, 8 + 12, 1u << 30, 4); })},
        {"entry name without its end", elf_image(entries,
                                                 [](Bytes& s) {
                                                     put_le(s, 8 + 4, s.size() - 1, 4);
                                                     s.back() = 'x';
                                                 })},
        {"more entries than the section holds", elf_image(entries, [](Bytes& s) { put_le(s, 4, 1000, 4); })},
        {"section past the file", past_file},
        {"section headers past the file", headers_past},
        {"not a shared object", program},
        {"cut in the headers", cut},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resource_dll_load(write("damaged.so", c.bytes).c_str()), nullptr) << c.what;
    }
}

// The prefix folder is read once, as its full name: a relative RESOURCE_DLL_PATH still names the
// same folder after the current folder changed. In a fresh process, where it was not read yet.
TEST_F(ResourceDllTest, RelativePrefixFolderKeepsItsFullName) {
    write("prefixed.so", pe_image(sample_tree()));
    const std::filesystem::path base = folder_.parent_path();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::filesystem::current_path(base);
            setenv("RESOURCE_DLL_PATH", "resources", 1);
            ResourceDll* first = resource_dll_load("elsewhere/prefixed.so");
            std::filesystem::current_path("/");
            ResourceDll* second = resource_dll_load("elsewhere/prefixed.so");
            std::_Exit(first != nullptr && second != nullptr ? 0 : 1 + (first != nullptr ? 2 : 0));
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
