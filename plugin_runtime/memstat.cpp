#include "plugin_runtime/memstat.h"

#include "basictk/rtlcore/srcwrappers/memory_debug.h"

namespace {

// The kind whose managers offer the block walk these reports read.
constexpr int kWalkingKind = 0;
constexpr int32_t kNoWalk = 2;

} // namespace

extern "C" int32_t memstat_gather_sorted(memstat_record*) {
    // Without a block walk there is nothing to gather; the record stays as it is.
    return 0;
}

extern "C" int32_t memstat_report(pfa*) {
    return memmgr_kind() == kWalkingKind ? 0 : kNoWalk;
}

extern "C" int32_t memstat_increment_report(pfa*) {
    return memmgr_kind() == kWalkingKind ? 0 : kNoWalk;
}

extern "C" int32_t memstat_report_kept(pfa*) {
    return memmgr_kind() == kWalkingKind ? 0 : kNoWalk;
}

// The key lists are empty in this system.
extern "C" int memstat_key_listed(const char*) {
    return 0;
}

extern "C" int memstat_key_listed_2(const char*) {
    return 0;
}
