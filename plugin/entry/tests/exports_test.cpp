// The dynamic symbols tvq100.so defines: the host's start and end calls, the build and marker
// exports, the machine and system texts and the start-up's named calls, and nothing the static
// libraries bring.
#include "testing/files.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Defined global symbols of the ELF file's dynamic symbol table, by name, with their type.
std::map<std::string, int> defined_dynamic_symbols(const std::string& file) {
    const std::string image = ulmar::test::read_file(file);
    std::map<std::string, int> symbols;
    if (image.size() < sizeof(Elf64_Ehdr)) {
        return symbols;
    }
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shoff + std::size_t(header.e_shnum) * sizeof(Elf64_Shdr) > image.size()) {
        return symbols;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_DYNSYM || s.sh_link >= sections.size()) {
            continue;
        }
        const Elf64_Shdr& names = sections[s.sh_link];
        for (std::size_t at = s.sh_offset; at + sizeof(Elf64_Sym) <= s.sh_offset + s.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, image.data() + at, sizeof sym);
            int bind = ELF64_ST_BIND(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) ||
                sym.st_name >= names.sh_size) {
                continue;
            }
            symbols[std::string(image.data() + names.sh_offset + sym.st_name)] = ELF64_ST_TYPE(sym.st_info);
        }
    }
    return symbols;
}

TEST(Exports, OnlyTheHostsEntriesMarkersAndTexts) {
    const std::map<std::string, int> required = {
        {"user_initialize_plus", STT_FUNC},
        {"user_terminate_plus", STT_FUNC},
        // The task interface's entry.
        {"ExecuteTavolix", STT_FUNC},
        {"i_am_312012130_000", STT_FUNC},
        {"dont_ever_call_me_000", STT_FUNC},
        {"dont_ever_call_me_l01_000", STT_FUNC},
        {"dont_ever_call_me_k03_000", STT_FUNC},
        {"dont_ever_call_me_l03_000", STT_FUNC},
        {"OZM_MACHINE_TYPE", STT_OBJECT},
        {"OZM_OS_TYPE", STT_OBJECT},
        // The plug-in start-up's own exports, which other applications call by name.
        {"user_initialize", STT_FUNC},
        {"user_terminate", STT_FUNC},
        {"_SetParentMenuAndPrefix", STT_FUNC},
        {"_SetDefaultOptionsToKRT", STT_FUNC},
        {"_SetDefaultOptionsToLNV", STT_FUNC},
    };
    const std::map<std::string, int>& allowed = required;
    const std::map<std::string, int> defined = defined_dynamic_symbols(TVQ_PLUGIN);
    for (const auto& [name, type] : required) {
        auto found = defined.find(name);
        EXPECT_TRUE(found != defined.end() && found->second == type) << name;
    }
    for (const auto& [name, type] : defined) {
        auto known = allowed.find(name);
        EXPECT_TRUE(known != allowed.end() && known->second == type) << "exported: " << name;
    }
}

} // namespace
