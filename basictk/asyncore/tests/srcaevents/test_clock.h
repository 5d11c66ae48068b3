// The virtual clock of the framework's tests. The dispatcher's thread reads the clock for the rest of
// the process, so the clock is made once and never destroyed.
#pragma once

#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "platform/clock/clock.h"

inline plat::clock::VirtualClock& asyncore_test_clock() {
    static auto* clock = new plat::clock::VirtualClock({1800000000, 0});
    return *clock;
}

// Moves the clock on one millisecond at a time, letting every due run complete at each step.
inline void asyncore_advance_ms(int milliseconds) {
    for (int i = 0; i < milliseconds; ++i) {
        asyncore_test_clock().advance(1000000);
        btk_thr_pool()->Settle();
    }
}
