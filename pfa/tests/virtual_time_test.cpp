// The runtime's time services under the virtual clock: only the clock moves them.
#include "pfa/pfa_time.h"
#include "platform/clock/tick.h"

#include <gtest/gtest.h>

namespace {

TEST(PfaVirtualTime, ClockDrivesTimeOfDayAndElapsed) {
    plat::clock::tick_reset();
    EXPECT_EQ(ct_elapsed_msec(), 0) << "the first call starts the count";
    struct Case {
        uint64_t advance;
        int64_t elapsed;
    } steps[] = {{0, 1}, {1500, 1502}, {60000, 61503}};
    for (const Case& c : steps) {
        plat::clock::tick_advance(c.advance);
        // Each reading without a wait in between moves the clock by 1 ms.
        EXPECT_EQ(ct_elapsed_msec(), c.elapsed) << c.advance;
    }
    plat::clock::tick_reset();
    time_value now{};
    ct_gettimeofday(&now);
    EXPECT_EQ(now.seconds, 1577836800 + 1000) << "2020-01-01 UTC plus the clock's 1,000,000 ms";
    EXPECT_EQ(now.microseconds, 0);
}

} // namespace
