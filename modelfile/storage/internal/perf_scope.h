// A performance-timer scope around one storage operation, under the number
// an outside monitor knows it by; without a monitor it costs a flag test.
#pragma once

#include "coretools/perf_timer.h"

#include <cstdint>

namespace zst_internal {

enum : int32_t {
    kPerfCloseTransaction = 92,
    kPerfSubscriptions = 94,
    kPerfGetItems = 96,
    kPerfListChapters = 98,
    kPerfNamedChapters = 99,
    kPerfWriteChapters = 100,
    kPerfTocPropertiesSet = 102,
    kPerfPropertiesGet = 103,
    kPerfGetContent = 104,
};

class PerfScope {
public:
    explicit PerfScope(int32_t operation) {
        (void)perf_timer_start(&timer_, operation); // a timer nobody watches has nothing to report
    }
    ~PerfScope() { perf_timer_stop(&timer_); }
    PerfScope(const PerfScope&) = delete;
    PerfScope& operator=(const PerfScope&) = delete;

private:
    PerfTimer timer_{};
};

} // namespace zst_internal
