// The one clock of the system. Everything that tells the time of day reads `wall_now()`: the real-time
// clock, or a test's virtual clock while one is installed, so that two readers never disagree.
#pragma once

#include <cstdint>

namespace plat::clock {

// A time of day: seconds since 1970-01-01 UTC and the nanoseconds into that second (0 to 999,999,999).
struct WallTime {
    int64_t seconds = 0;
    int32_t nanoseconds = 0;
};

// The time of day now, seconds and nanoseconds from one reading.
WallTime wall_now();

// A clock that stands still until the test moves it. While one exists it is the clock of the process;
// its destructor puts the real-time clock back. One at a time; it must outlive the readers it serves.
class VirtualClock {
public:
    explicit VirtualClock(WallTime start);
    ~VirtualClock();
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void set(WallTime to);
    // Moves the clock on by `nanoseconds` (which may be negative, as a clock set back by hand).
    void advance(int64_t nanoseconds);
    WallTime now() const;
};

} // namespace plat::clock
