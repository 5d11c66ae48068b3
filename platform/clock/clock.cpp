#include "platform/clock/clock.h"

#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace plat::clock {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

// The virtual time lives here, not in the clock object: a reader that saw a clock installed could
// otherwise read it after its destructor ran. One word, so readers see whole values.
constexpr int64_t kNoVirtualClock = INT64_MIN;
std::atomic<int64_t> virtual_ns{kNoVirtualClock};

int64_t to_nanos(WallTime t) {
    return t.seconds * kNanosPerSecond + t.nanoseconds;
}

WallTime from_nanos(int64_t ns) {
    // Floor division, so a time before 1970 still has nanoseconds in 0 .. 999,999,999.
    int64_t seconds = ns / kNanosPerSecond;
    int64_t rest = ns % kNanosPerSecond;
    if (rest < 0) {
        rest += kNanosPerSecond;
        --seconds;
    }
    return WallTime{seconds, static_cast<int32_t>(rest)};
}

} // namespace

WallTime wall_now() {
    if (const int64_t ns = virtual_ns.load(std::memory_order_acquire); ns != kNoVirtualClock)
        return from_nanos(ns);
    // The fine real-time clock: time() reads the coarse one, which can lag it by a tick.
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return WallTime{static_cast<int64_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec)};
}

VirtualClock::VirtualClock(WallTime start) {
    int64_t expected = kNoVirtualClock;
    // Two virtual clocks at once would leave readers with one of them at random.
    if (!virtual_ns.compare_exchange_strong(expected, to_nanos(start), std::memory_order_acq_rel))
        std::abort();
}

VirtualClock::~VirtualClock() {
    virtual_ns.store(kNoVirtualClock, std::memory_order_release);
}

void VirtualClock::set(WallTime to) {
    virtual_ns.store(to_nanos(to), std::memory_order_release);
}

void VirtualClock::advance(int64_t nanoseconds) {
    virtual_ns.fetch_add(nanoseconds, std::memory_order_acq_rel);
}

WallTime VirtualClock::now() const {
    return from_nanos(virtual_ns.load(std::memory_order_acquire));
}

} // namespace plat::clock
