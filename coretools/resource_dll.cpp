#include "coretools/resource_dll.h"

#include "basictk/rtlcore/srcwrappers/mapped_file.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/elf_resources.h"
#include "coretools/pe_resources.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

struct ResourceDll {
    ResourceDll* self = nullptr;
    std::string file_name;
    bool mapped = false;
    bool elf = false; // the ELF form; else the PE form
    btk_mapped_file map;
    std::vector<unsigned char> copy;

    const unsigned char* image() const { return mapped ? map.data : copy.data(); }
    size_t size() const { return mapped ? map.size : copy.size(); }
};

namespace {

std::atomic<int> g_raw_load{0};
std::atomic<uint32_t> g_checksum{0};

const std::string& resource_prefix() {
    static const std::string prefix = [] {
        const char* value = btk_getenv("RESOURCE_DLL_PATH");
        btk_file_status status;
        if (value == nullptr || value[0] == '\0' || btk_file_status_of(value, &status) != 0 ||
            status.type != BTK_FILE_DIRECTORY) {
            return std::string();
        }
        // Its full name: a relative folder would otherwise follow later changes of the current folder.
        char full[4096];
        return std::string(btk_fullpath(full, value, sizeof full) != nullptr ? full : value);
    }();
    return prefix;
}

bool read_whole(const std::string& name, std::vector<unsigned char>* out) {
    FILE* file = btk_fopen(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    out->clear();
    unsigned char chunk[65536];
    size_t got = 0;
    while ((got = btk_fread(chunk, 1, sizeof chunk, file)) > 0)
        out->insert(out->end(), chunk, chunk + got);
    btk_fclose(file);
    return true;
}

// An ELF image carries its resource section anywhere in the file, so the whole file is looked at.
bool probe_elf(const std::string& name) {
    btk_mapped_file map;
    if (btk_map_file_readonly(name.c_str(), &map) != 0)
        return false;
    const bool found = elf_res::probe(map.data, map.size, nullptr, nullptr);
    btk_unmap_file(&map);
    return found;
}

// The file's headers, read as the format lays them out: 0, 32 or 64; -1 for the ELF form.
int probe_file(const std::string& name) {
    FILE* file = btk_fopen(name.c_str(), "rb");
    if (file == nullptr)
        return 0;
    unsigned char magic[4] = {};
    if (btk_fread(magic, 1, 4, file) == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' &&
        magic[3] == 'F') {
        btk_fclose(file);
        return probe_elf(name) ? -1 : 0;
    }
    btk_fseeki64(file, 0, SEEK_SET);
    std::vector<unsigned char> head(64);
    int bits = 0;
    if (btk_fread(head.data(), 1, 64, file) == 64 && head[0] == 0x4D && head[1] == 0x5A) {
        const uint32_t offset = static_cast<uint32_t>(head[60]) | static_cast<uint32_t>(head[61]) << 8 |
                                static_cast<uint32_t>(head[62]) << 16 | static_cast<uint32_t>(head[63]) << 24;
        if (offset != 0 && offset >= 64) {
            head.resize(static_cast<size_t>(offset) + 26);
            if (btk_fread(head.data() + 64, 1, offset - 64 + 26, file) == offset - 64 + 26) {
                bits = pe_res::probe(head.data(), head.size());
            }
        }
    }
    btk_fclose(file);
    return bits;
}

bool map_load(ResourceDll* dll) {
    if (btk_map_file_readonly(dll->file_name.c_str(), &dll->map) != 0)
        return false;
    dll->mapped = true;
    return true;
}

bool raw_load(ResourceDll* dll) {
    dll->mapped = false;
    return read_whole(dll->file_name, &dll->copy);
}

bool reload(ResourceDll* dll) {
    if (!dll->mapped)
        return false;
    btk_unmap_file(&dll->map);
    return map_load(dll) && (dll->elf ? elf_res::probe(dll->image(), dll->size(), nullptr, nullptr)
                                      : pe_res::probe(dll->image(), dll->size()) != 0);
}

// A number (up to 0xFFFF, or "#" and digits) or a name, upper-cased.
pe_res::Id to_id(const char* text) {
    pe_res::Id id;
    const uintptr_t value = reinterpret_cast<uintptr_t>(text);
    if (value <= 0xFFFF) {
        id.number = static_cast<uint32_t>(value);
        return id;
    }
    if (text[0] == '#' && text[1] != '\0') {
        uint32_t number = 0;
        bool digits = true;
        for (const char* p = text + 1; *p != '\0'; ++p) {
            if (*p < '0' || *p > '9' || number > 0xFFFF) {
                digits = false;
                break;
            }
            number = number * 10 + static_cast<uint32_t>(*p - '0');
        }
        if (digits) {
            id.number = number;
            return id;
        }
    }
    id.is_name = true;
    id.name = btk::u16::from_utf8(text);
    for (char16_t& c : id.name)
        c = static_cast<char16_t>(btk_towupper(c));
    return id;
}

bool mapping_shrunk(const ResourceDll* dll) {
    if (!dll->mapped)
        return false;
    btk_file_status status;
    return btk_file_status_of(dll->file_name.c_str(), &status) != 0 || status.size < 0 ||
           static_cast<uint64_t>(status.size) < dll->map.size;
}

pe_res::Id any_language() {
    pe_res::Id id;
    id.any = true;
    return id;
}

// An ELF entry's name compares like a PE name: upper-cased; numbers as "#<n>".
bool elf_name_matches(const char* entry, const pe_res::Id& id) {
    if (!id.is_name)
        return entry[0] == '#' && std::to_string(id.number) == entry + 1;
    std::u16string name = btk::u16::from_utf8(entry);
    for (char16_t& c : name)
        c = static_cast<char16_t>(btk_towupper(c));
    return name == id.name;
}

bool find_in_elf(const ResourceDll* dll, const pe_res::Id& type, const pe_res::Id& name, pe_res::Found* out) {
    if (type.is_name)
        return false;
    bool found = false;
    elf_res::enumerate(dll->image(), dll->size(), [&](const elf_res::Entry& entry) {
        if (entry.type != type.number || !elf_name_matches(entry.name, name))
            return true;
        out->data = entry.data;
        out->size = entry.size;
        found = true;
        return false;
    });
    return found;
}

bool find_in_image(const ResourceDll* dll, const pe_res::Id& type, const pe_res::Id& name,
                   pe_res::Found* out) {
    if (dll->elf)
        return find_in_elf(dll, type, name, out);
    auto find_type = [&](uint32_t number) {
        pe_res::Id group;
        group.number = number;
        return pe_res::find(dll->image(), dll->size(), group, name, any_language(), out);
    };
    if (!type.is_name && type.number == RES_TYPE_ICON && find_type(RES_TYPE_GROUP_ICON))
        return true;
    if (!type.is_name && type.number == RES_TYPE_CURSOR && find_type(RES_TYPE_GROUP_CURSOR))
        return true;
    return pe_res::find(dll->image(), dll->size(), type, name, any_language(), out);
}

} // namespace

void resource_dll_raw_load_set(int on) {
    g_raw_load.store(on != 0 ? 1 : 0);
}

ResourceDll* resource_dll_load(const char* file_name) {
    if (file_name == nullptr)
        return nullptr;
    std::string name = file_name;
    const std::string& prefix = resource_prefix();
    if (!prefix.empty()) {
        const size_t cut = name.find_last_of("/\\");
        const std::string candidate = prefix + "/" + (cut == std::string::npos ? name : name.substr(cut + 1));
        if (probe_file(candidate) != 0)
            name = candidate;
    }
    const int form = probe_file(name);
    if (form == 0)
        return nullptr;

    auto* dll = new ResourceDll();
    dll->self = dll;
    dll->file_name = name;
    dll->elf = form < 0;
    bool loaded = false;
    if (g_raw_load.load() != 0) {
        dbg_info_msg("resource_dll_load", "Using raw load for %s", name.c_str());
    } else {
        // Never loaded as code: every image is mapped as data.
        loaded = map_load(dll);
        if (!loaded)
            dbg_info_msg("resource_dll_load", "resource_dll_map_load: failed loading dll file %s",
                         name.c_str());
    }
    if (!loaded)
        loaded = raw_load(dll);
    if (!loaded) {
        dbg_info_msg("resource_dll_load", "resource_dll_raw_load: failed loading dll file %s", name.c_str());
        delete dll;
        return nullptr;
    }
    return dll;
}

void resource_dll_free(ResourceDll* handle) {
    if (handle == nullptr)
        return;
    if (handle->mapped)
        btk_unmap_file(&handle->map);
    delete handle;
}

const void* resource_dll_find(ResourceDll* handle, const char* type, const char* name, int32_t* size) {
    if (size != nullptr)
        *size = 0;
    if (handle == nullptr || type == nullptr || name == nullptr)
        return nullptr;
    const pe_res::Id type_id = to_id(type);
    const pe_res::Id name_id = to_id(name);
    for (int attempt = 10; attempt > 0; --attempt) {
        // The pages of a mapping go when its file shrinks: such a mapping is not walked at all, and the
        // bytes found are sampled under a guard before they are handed out.
        if (!mapping_shrunk(handle)) {
            pe_res::Found found;
            if (!find_in_image(handle, type_id, name_id, &found))
                return nullptr;
            uint32_t sum = g_checksum.load(std::memory_order_relaxed);
            if (btk_guarded_touch(found.data, found.size, 1024, &sum) == 0) {
                g_checksum.store(sum, std::memory_order_relaxed);
                if (size != nullptr)
                    *size = static_cast<int32_t>(found.size);
                return found.data;
            }
        }
        redir_fprintf(stderr, "EXCEPTION_IN_PAGE_ERROR, count = %d\n", attempt - 1);
        if (!reload(handle))
            return nullptr;
    }
    return nullptr;
}

int resource_dll_enum_names(ResourceDll* handle, const char* type,
                            void (*each)(const char* name, void* context), void* context) {
    if (handle == nullptr || type == nullptr || each == nullptr)
        return 0;
    if (handle->elf) {
        const pe_res::Id type_id = to_id(type);
        bool any = false;
        const bool walked = !type_id.is_name && elf_res::enumerate(handle->image(), handle->size(),
                                                                   [&](const elf_res::Entry& entry) {
                                                                       if (entry.type == type_id.number) {
                                                                           any = true;
                                                                           each(entry.name, context);
                                                                       }
                                                                       return true;
                                                                   });
        return walked && any ? 1 : 0;
    }
    return pe_res::enumerate(handle->image(), handle->size(), to_id(type),
                             [&](const pe_res::Id& id) {
                                 const std::string text = id.is_name ? btk::u16::to_utf8(id.name)
                                                                     : "#" + std::to_string(id.number);
                                 each(text.c_str(), context);
                             })
               ? 1
               : 0;
}
