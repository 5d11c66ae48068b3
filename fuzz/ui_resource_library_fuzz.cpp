// The resource libraries of this platform's ELF form: the probe of headers and section table, and the
// walk over the entry table. Every entry handed out must lie inside the input.
#include "coretools/elf_resources.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t section = 0;
    size_t length = 0;
    if (elf_res::probe(data, size, &section, &length) && (section > size || length > size - section))
        std::abort();
    elf_res::enumerate(data, size, [&](const elf_res::Entry& entry) {
        const auto* name = reinterpret_cast<const uint8_t*>(entry.name);
        if (name < data || name >= data + size ||
            std::memchr(name, 0, size_t(data + size - name)) == nullptr) {
            std::abort();
        }
        if (entry.data < data || entry.size > size || entry.data > data + size - entry.size)
            std::abort();
        return true;
    });
    return 0;
}
