// Time spans of the system layer: seconds and microseconds, where the largest
// seconds value means "no limit" and passes through the arithmetic unchanged.
#pragma once

#include <cstdint>

struct btkTimeVal {
    static constexpr int32_t kNoLimit = 2147483647;

    int32_t seconds = 0;
    int32_t microseconds = 0;

    bool IsNoLimit() const { return seconds == kNoLimit; }
    void Normalize();
    btkTimeVal operator-(const btkTimeVal& other) const;
    btkTimeVal operator+(const btkTimeVal& other) const;
    btkTimeVal operator/(int32_t divisor) const;
    bool LaterThan(const btkTimeVal& other) const;
    bool LaterThan(int32_t whole_seconds) const;
    bool Equals(int32_t whole_seconds) const { return seconds == whole_seconds && microseconds == 0; }
    static btkTimeVal FromSeconds(double seconds);
    static btkTimeVal Now();
    void Sleep() const;
    int64_t Milliseconds() const { return int64_t{seconds} * 1000 + microseconds / 1000; }
};
