#include "plugin_runtime/sys_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(CrashPolicy, ALockedModeYieldsOnlyToAnotherLockedSetting) {
    struct Step {
        int mode;
        int lock;
        int previous;
        int after;
    };
    const Step steps[] = {
        {2, 0, -1, 2}, // -1: whatever the environment decided
        {1, 1, 2, 1},  {2, 0, 1, 1}, {3, 1, 1, 3}, {2, 0, 3, 3},
    };
    const int decided = crash_mode_get();
    EXPECT_TRUE(decided == 2 || decided == 3);
    for (const Step& s : steps) {
        const int previous = crash_mode_set_locked(s.mode, s.lock);
        if (s.previous != -1) {
            EXPECT_EQ(previous, s.previous) << s.mode << "/" << s.lock;
        }
        EXPECT_EQ(crash_mode_get(), s.after) << s.mode << "/" << s.lock;
    }
}

TEST(ConstantAnswers, RoundingAndPlaceholders) {
    struct Case {
        double x;
        double rounded;
    };
    const Case cases[] = {{2.5, 3.0}, {2.49, 2.0}, {-0.4, 0.0}, {0.0, 0.0}, {7.0, 7.0}};
    for (const Case& c : cases)
        EXPECT_EQ(round_half_up(c.x), c.rounded) << c.x;
    EXPECT_EQ(sys_true(), 1);
    EXPECT_EQ(sys_minus_one(), -1);
    EXPECT_EQ(user_id_get(), 0);
    EXPECT_EQ(group_id_get(), 0);
}

std::atomic<int> g_calls{0};
std::atomic<int> g_value{0};
void on_alarm(int value) {
    g_value = value;
    ++g_calls;
}

TEST(AlarmTimer, FiresOnceWithTenAndACancelledAlarmNever) {
    EXPECT_EQ(signal_set(ALARM_SIGNAL, on_alarm), on_alarm);
    EXPECT_EQ(signal_set(2, on_alarm), nullptr);
    EXPECT_EQ(alarm_start(3600), 0);
    alarm_cancel();
    EXPECT_EQ(alarm_start(0), 0);
    for (int i = 0; i < 500 && g_calls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(g_calls.load(), 1);
    EXPECT_EQ(g_value.load(), 10);
    // A new alarm replaces a pending one: only the second may fire, and it is cancelled too.
    alarm_start(3600);
    alarm_start(3600);
    alarm_cancel();
    EXPECT_EQ(g_calls.load(), 1);
    signal_set(ALARM_SIGNAL, nullptr);
}

} // namespace
