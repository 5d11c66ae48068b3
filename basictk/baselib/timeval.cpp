/*
 * Keeps spans in a form where seconds and microseconds share a sign. Sums and differences are
 * formed field by field and then normalised, after a no-limit operand has been caught. The
 * comparisons read the fields as they stand and so rely on that form.
 */
#include "basictk/baselib/timeval.h"

#include "platform/clock/clock.h"

#include <chrono>
#include <cmath>
#include <thread>

// One carry is enough after adding two fractions below a second: 1.7 s + 0.6 s arrives as {1,
// 1300000} and leaves as {2, 300000}.
void btkTimeVal::Normalize() {
    if (microseconds < -1000000) {
        microseconds += 1000000;
        --seconds;
    } else if (microseconds > 1000000) {
        microseconds -= 1000000;
        ++seconds;
    }
    // Makes the signs agree: 5.2 s - 3.5 s gives {2, -300000}, which becomes {1, 700000}.
    if (microseconds < 0 && seconds > 0) {
        --seconds;
        microseconds += 1000000;
    } else if (microseconds > 0 && seconds < 0) {
        ++seconds;
        microseconds -= 1000000;
    }
}

btkTimeVal btkTimeVal::operator-(const btkTimeVal& other) const {
    if (IsNoLimit() || other.IsNoLimit()) {
        return {kNoLimit, 0};
    }
    btkTimeVal result{seconds - other.seconds, microseconds - other.microseconds};
    result.Normalize();
    return result;
}

btkTimeVal btkTimeVal::operator+(const btkTimeVal& other) const {
    if (IsNoLimit() || other.IsNoLimit()) {
        return {kNoLimit, 0};
    }
    btkTimeVal result{seconds + other.seconds, microseconds + other.microseconds};
    result.Normalize();
    return result;
}

btkTimeVal btkTimeVal::operator/(int32_t divisor) const {
    if (IsNoLimit()) {
        return *this;
    }
    if (divisor == kNoLimit || divisor == 0) {
        return {0, 0};
    }
    // Taken in 64 bits, since a large span in microseconds overflows 32; {5, 0} / 2 gives 2500000,
    // so {2, 500000}.
    int64_t total = (int64_t{seconds} * 1000000 + microseconds) / divisor;
    return {static_cast<int32_t>(total / 1000000), static_cast<int32_t>(total % 1000000)};
}

bool btkTimeVal::LaterThan(const btkTimeVal& other) const {
    return seconds != other.seconds ? seconds > other.seconds : microseconds > other.microseconds;
}

bool btkTimeVal::LaterThan(int32_t whole_seconds) const {
    return seconds > whole_seconds || (seconds == whole_seconds && microseconds > 0);
}

btkTimeVal btkTimeVal::FromSeconds(double value) {
    // Truncation towards zero gives both parts one sign: -1.25 becomes {-1, -250000}.
    double whole = std::trunc(value);
    return {static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((value - whole) * 1e6))};
}

btkTimeVal btkTimeVal::Now() {
    const plat::clock::WallTime now = plat::clock::wall_now();
    // Cut to whole milliseconds: 123456789 ns gives 123000 microseconds.
    return {static_cast<int32_t>(now.seconds), now.nanoseconds / 1000000 * 1000};
}

void btkTimeVal::Sleep() const {
    if (seconds < 0 || (seconds == 0 && microseconds <= 0)) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds));
}
