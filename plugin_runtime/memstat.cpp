#include "plugin_runtime/memstat.h"

namespace {

// The reports print from the block walk of a kind-0 manager; the managers of this runtime are of kind 2
// (memmgr_kind) and walk nothing, so each report answers this at once.
constexpr int32_t kNoWalk = 2;

int32_t without_walk() {
    return kNoWalk;
}

} // namespace

extern "C" int32_t memstat_gather_sorted(memstat_record*) {
    // Without a block walk there is nothing to gather; the record stays as it is.
    return 0;
}

extern "C" int32_t memstat_report(pfa*) {
    return without_walk();
}

extern "C" int32_t memstat_increment_report(pfa*) {
    return without_walk();
}

extern "C" int32_t memstat_report_kept(pfa*) {
    return without_walk();
}

// The key lists are empty in this system.
extern "C" int memstat_key_listed(const char*) {
    return 0;
}

extern "C" int memstat_key_listed_2(const char*) {
    return 0;
}
