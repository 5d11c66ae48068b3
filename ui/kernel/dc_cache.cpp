// The memory device context cache of the native layer; main thread only, like the toolkit.
#include "ui/kernel/dc_cache.h"

#include <cstddef>
#include <vector>

namespace {

using namespace plat::win;

// The most contexts kept between uses: with eight already cached, a ninth one released is deleted
// at once.
constexpr size_t kCached = 8;

std::vector<Hdc>& free_dcs() {
    static std::vector<Hdc> dcs;
    return dcs;
}

} // namespace

Hdc _uint_get_compatible_dc(Hdc reference) {
    std::vector<Hdc>& dcs = free_dcs();
    while (!dcs.empty()) {
        const Hdc dc = dcs.back();
        dcs.pop_back();
        // A cached handle may have been deleted elsewhere meanwhile, so its type is checked before
        // reuse; one that fails is dropped and the next is tried.
        if (GetObjectType(reinterpret_cast<Hgdiobj>(dc)) == OBJ_MEMDC)
            return dc;
    }
    return CreateCompatibleDC(reference);
}

void _uint_release_compatible_dc(Hdc dc) {
    if (!dc)
        return;
    std::vector<Hdc>& dcs = free_dcs();
    if (dcs.size() < kCached)
        dcs.push_back(dc);
    else
        DeleteDC(dc);
}

void _uint_free_dc_cache() {
    for (Hdc dc : free_dcs())
        DeleteDC(dc);
    free_dcs().clear();
}
