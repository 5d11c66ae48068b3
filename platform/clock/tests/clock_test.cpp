#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <thread>

namespace {

namespace clk = plat::clock;

int64_t nanos(clk::WallTime t) {
    return t.seconds * 1000000000 + t.nanoseconds;
}

int64_t nanos(const timespec& t) {
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

TEST(WallClock, ReadsTheFineRealTimeClock) {
    timespec before, after;
    ::clock_gettime(CLOCK_REALTIME, &before);
    const clk::WallTime now = clk::wall_now();
    ::clock_gettime(CLOCK_REALTIME, &after);
    EXPECT_GE(now.nanoseconds, 0);
    EXPECT_LT(now.nanoseconds, 1000000000);
    EXPECT_LE(nanos(before), nanos(now));
    EXPECT_LE(nanos(now), nanos(after));
}

TEST(VirtualClock, IsTheClockWhileItLivesAndMovesOnlyWhenTold) {
    {
        clk::VirtualClock virt({1797487884, 999000000});
        EXPECT_EQ(nanos(clk::wall_now()), nanos(clk::WallTime{1797487884, 999000000}));
        EXPECT_EQ(nanos(clk::wall_now()), nanos(virt.now()));
        virt.set({100, 5});
        EXPECT_EQ(nanos(clk::wall_now()), 100 * 1000000000LL + 5);
    }
    // The real clock is back: far from the virtual second.
    EXPECT_GT(clk::wall_now().seconds, 1000000000);
}

TEST(VirtualClock, AdvanceCarriesAcrossSeconds) {
    struct Case {
        clk::WallTime start;
        int64_t step;
        clk::WallTime expected;
    };
    const Case cases[] = {
        {{10, 999999999}, 1, {11, 0}},
        {{10, 500000000}, 2500000000, {13, 0}},
        {{10, 0}, -1, {9, 999999999}},
        {{0, 0}, -1500000000, {-2, 500000000}},
    };
    for (const Case& c : cases) {
        clk::VirtualClock virt(c.start);
        virt.advance(c.step);
        const clk::WallTime got = clk::wall_now();
        EXPECT_EQ(got.seconds, c.expected.seconds) << c.start.seconds << " + " << c.step;
        EXPECT_EQ(got.nanoseconds, c.expected.nanoseconds) << c.start.seconds << " + " << c.step;
    }
}

// Readers on other threads while virtual clocks come and go: each reading is either one of the virtual
// times or the real clock, never a clock already gone (the sanitizer build sees a read after free).
TEST(VirtualClock, ReadersMeetClocksThatComeAndGo) {
    constexpr int64_t kVirtualSecond = 1000;
    std::atomic<bool> stop{false};
    std::atomic<int> strange{0};
    std::thread readers[2];
    for (std::thread& reader : readers) {
        reader = std::thread([&] {
            while (!stop.load()) {
                const clk::WallTime t = clk::wall_now();
                if (t.seconds != kVirtualSecond && t.seconds < 1000000000)
                    strange.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 20000; ++i) {
        auto* clock = new clk::VirtualClock({kVirtualSecond, i % 1000});
        delete clock;
    }
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(strange.load(), 0);
}

} // namespace
