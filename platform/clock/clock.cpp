#include "platform/clock/clock.h"

#include <time.h>

#include <atomic>
#include <cstdlib>

namespace plat::clock {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

std::atomic<VirtualClock*> installed{nullptr};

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
    if (const VirtualClock* clock = installed.load(std::memory_order_acquire))
        return clock->now();
    // The fine real-time clock: time() reads the coarse one, which can lag it by a tick.
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return WallTime{static_cast<int64_t>(now.tv_sec), static_cast<int32_t>(now.tv_nsec)};
}

VirtualClock::VirtualClock(WallTime start) : since_epoch_ns_(to_nanos(start)) {
    VirtualClock* expected = nullptr;
    // Two virtual clocks at once would leave readers with one of them at random.
    if (!installed.compare_exchange_strong(expected, this, std::memory_order_acq_rel))
        std::abort();
}

VirtualClock::~VirtualClock() {
    installed.store(nullptr, std::memory_order_release);
}

void VirtualClock::set(WallTime to) {
    since_epoch_ns_.store(to_nanos(to), std::memory_order_release);
}

void VirtualClock::advance(int64_t nanoseconds) {
    since_epoch_ns_.fetch_add(nanoseconds, std::memory_order_acq_rel);
}

WallTime VirtualClock::now() const {
    return from_nanos(since_epoch_ns_.load(std::memory_order_acquire));
}

} // namespace plat::clock
