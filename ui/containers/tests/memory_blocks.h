// The memory manager's count of blocks in use, for tests that check what a call leaves allocated.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>

namespace containers_test {

inline int32_t MemoryBlocks() {
    int32_t count = 0;
    int64_t bytes = 0, overhead = 0, peak = 0;
    memmgr_statistics(&count, &bytes, &overhead, &peak);
    return count;
}

} // namespace containers_test
