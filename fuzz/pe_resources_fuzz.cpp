// The resource directory of a PE image: the probe, lookups by number, by name and of the first
// entry, and the walk over a type's names. Every byte handed back must lie inside the input.
#include "coretools/pe_resources.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check_inside(const uint8_t* data, size_t size, const pe_res::Found& found) {
    if (found.data < data || found.size > size || found.data > data + size - found.size) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pe_res::probe(data, size);
    pe_res::Id any;
    any.any = true;
    pe_res::Id named;
    named.is_name = true;
    named.name = u"LOGO";
    for (uint32_t type : {2u, 3u, 6u, 14u}) {
        pe_res::Id type_id;
        type_id.number = type;
        for (const pe_res::Id& name : {any, named}) {
            pe_res::Found found;
            if (pe_res::find(data, size, type_id, name, any, &found)) check_inside(data, size, found);
        }
        pe_res::Id number;
        number.number = 101;
        pe_res::Found found;
        if (pe_res::find(data, size, type_id, number, any, &found)) check_inside(data, size, found);
        pe_res::enumerate(data, size, type_id, [](const pe_res::Id&) {});
    }
    return 0;
}
