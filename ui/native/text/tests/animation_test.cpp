// The animation service on the toolkit's timers, on the virtual clock without a display.
#include "ui/native/text/animation.h"

#include "ui/events/trail_files.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// What the owner's step function saw.
struct Owner {
    std::vector<int32_t> values;
    int go_on = 1;
};

int Record(int32_t value, void* user_data) {
    auto* owner = static_cast<Owner*>(user_data);
    owner->values.push_back(value);
    return owner->go_on;
}

class Animation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override { ui_testing::run_until_idle(); }
};

// The frame interval: the duration over the frames, both divisions on integers. 100 ms at 30 fps is
// 100 / (1000 / 30) = 3 frames, one every 33 ms.
TEST_F(Animation, StepsComeOneFrameIntervalApart) {
    Owner owner;
    const uiAnimationHandle handle = _ui_animation_start(0, 0, 100, 100, 30, Record, &owner);
    ASSERT_NE(handle, 0u);
    ui_testing::advance(32);
    EXPECT_TRUE(owner.values.empty());
    ui_testing::advance(1);
    EXPECT_EQ(owner.values, std::vector<int32_t>{33});
    ui_testing::advance(33);
    ui_testing::advance(33);
    EXPECT_EQ(owner.values, (std::vector<int32_t>{33, 66, 99}));
    ui_testing::advance(33);
    EXPECT_EQ(owner.values.back(), 100) << "the step at 132 ms ends it";
    ui_testing::advance(100);
    EXPECT_EQ(owner.values.size(), 4u) << "no step after the end";
    EXPECT_EQ(_ui_animation_stop(handle), -1) << "an ended animation stops nothing";
}

// 150 ms at 200 fps makes 30 frames of 5 ms; the window system, as Windows does, runs a timer at
// most every 10 ms, so the resizing shows 15 steps, each at its time, and ends on time.
TEST_F(Animation, ResizingEndsOnTimeAtTheFastestTimerRate) {
    Owner owner;
    // As the component resizing starts it: sine out, progress in 1/65536 units.
    ASSERT_NE(_ui_animation_start(14, 0, 65536, 150, 200, Record, &owner), 0u);
    for (int t = 10; t <= 150; t += 10) {
        ui_testing::advance(10);
        ASSERT_EQ(owner.values.size(), size_t(t / 10)) << t << " ms";
        EXPECT_NEAR(owner.values.back(), 65536 * std::sin(t / 150.0 * M_PI / 2), 1) << t << " ms";
    }
    EXPECT_EQ(owner.values.back(), 65536);
    ui_testing::advance(50);
    EXPECT_EQ(owner.values.size(), 15u);
}

TEST_F(Animation, RefusesWhatMakesFewerThanTwoFramesOrHasNoOwner) {
    struct Row {
        int32_t duration_ms, frames_per_second;
        int ease;
        bool step;
        bool started;
    } const rows[] = {
        {150, 200, 14, true, true}, // 30 frames of 5 ms
        {9, 200, 0, true, false},   // 1 frame
        {10, 200, 0, true, true},   // 2 frames
        {40, 20, 0, true, false},   // 40 / 50: no frame
        {100, 20, 0, true, true},   // 2 frames
        {99, 20, 0, true, false},   // 1 frame
        {0, 20, 0, true, false},     {-5, 20, 0, true, false},    {150, 0, 0, true, false},
        {150, -1, 0, true, false},   {150, 1001, 0, true, false}, {2, 1000, 0, true, true}, // 1 ms apart
        {150, 200, 0, false, false}, // no step function
        {150, 200, 31, true, false}, // no such curve
        {150, 200, -1, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.duration_ms << " ms at " << row.frames_per_second << " fps");
        Owner owner;
        const uiAnimationHandle handle = _ui_animation_start(
            row.ease, 0, 10, row.duration_ms, row.frames_per_second, row.step ? Record : nullptr, &owner);
        EXPECT_EQ(handle != 0, row.started);
        if (handle != 0) {
            EXPECT_EQ(_ui_animation_stop(handle), 0);
        }
    }
}

TEST_F(Animation, TheTwoHundredFiftySeventhAnimationGetsNone) {
    Owner owner;
    std::vector<uiAnimationHandle> running;
    for (int i = 0; i < UI_ANIMATION_SLOTS; ++i) {
        running.push_back(_ui_animation_start(0, 0, 100, 1000, 20, Record, &owner));
        ASSERT_NE(running.back(), 0u) << i;
    }
    EXPECT_EQ(_ui_animation_start(0, 0, 100, 1000, 20, Record, &owner), 0u);
    EXPECT_EQ(_ui_animation_stop(running.front()), 0);
    running.front() = _ui_animation_start(0, 0, 100, 1000, 20, Record, &owner);
    EXPECT_NE(running.front(), 0u) << "a stopped animation frees its slot";
    for (uiAnimationHandle handle : running) {
        EXPECT_EQ(_ui_animation_stop(handle), 0);
    }
    ui_testing::advance(100);
    EXPECT_TRUE(owner.values.empty()) << "stopped animations make no step";
}

TEST_F(Animation, LinearValuesFollowTheClockAndEndOnTheEndValue) {
    Owner owner;
    ASSERT_NE(_ui_animation_start(0, 0, 100, 1000, 20, Record, &owner), 0u);
    ui_testing::advance(250);
    ASSERT_FALSE(owner.values.empty());
    EXPECT_EQ(owner.values.back(), 25);
    for (int t = 250; t < 950; t += 50) {
        ui_testing::advance(50);
    }
    EXPECT_LT(owner.values.back(), 100) << "at 950 ms";
    ui_testing::advance(50);
    EXPECT_EQ(owner.values.back(), 100) << "the first step at 1000 ms";
    const size_t steps = owner.values.size();
    ui_testing::advance(200);
    EXPECT_EQ(owner.values.size(), steps) << "and it was the last";
}

TEST_F(Animation, AFadeFallsToExactlyZero) {
    Owner owner;
    // As a fading overlay runs it.
    ASSERT_NE(_ui_animation_start(14, 255, 0, 1000, 20, Record, &owner), 0u);
    for (int t = 0; t < 1100; t += 50) {
        ui_testing::advance(50);
    }
    ASSERT_EQ(owner.values.size(), 20u);
    EXPECT_LT(owner.values.front(), 255);
    for (size_t i = 1; i < owner.values.size(); ++i) {
        EXPECT_LE(owner.values[i], owner.values[i - 1]) << i;
    }
    EXPECT_EQ(owner.values.back(), 0);
}

TEST_F(Animation, BackInEndsOnItsEndValueWhenTheTimeIsUp) {
    Owner owner;
    // 1 - sin(pi) falls short of 1, so the eased offset alone would stay at 99 for ever.
    const uiAnimationHandle handle = _ui_animation_start(25, 0, 100, 1000, 20, Record, &owner);
    ASSERT_NE(handle, 0u);
    for (int t = 0; t < 1000; t += 50) {
        ui_testing::advance(50);
    }
    EXPECT_EQ(owner.values.back(), 100);
    EXPECT_LT(*std::min_element(owner.values.begin(), owner.values.end()), 0)
        << "back in dips below the start";
    const size_t steps = owner.values.size();
    ui_testing::advance(500);
    EXPECT_EQ(owner.values.size(), steps);
    EXPECT_EQ(_ui_animation_stop(handle), -1);
}

TEST_F(Animation, AStepFunctionAnsweringZeroEndsIt) {
    Owner owner;
    owner.go_on = 0;
    const uiAnimationHandle handle = _ui_animation_start(0, 0, 100, 1000, 20, Record, &owner);
    ui_testing::advance(200);
    EXPECT_EQ(owner.values.size(), 1u);
    EXPECT_EQ(_ui_animation_stop(handle), -1);
}

TEST_F(Animation, AStaleHandleStopsNothing) {
    Owner first;
    const uiAnimationHandle ended = _ui_animation_start(0, 0, 100, 100, 20, Record, &first);
    ui_testing::advance(100);
    ASSERT_EQ(first.values.back(), 100);
    Owner second;
    // Its slot is the first free one again.
    const uiAnimationHandle running = _ui_animation_start(0, 0, 100, 1000, 20, Record, &second);
    ASSERT_NE(running, 0u);
    EXPECT_NE(running, ended);
    EXPECT_EQ(_ui_animation_stop(ended), -1);
    EXPECT_EQ(_ui_animation_stop(0), -1);
    ui_testing::advance(100);
    EXPECT_FALSE(second.values.empty()) << "the slot's new animation goes on";
    EXPECT_EQ(_ui_animation_stop(running), 0);
    EXPECT_EQ(_ui_animation_stop(running), -1) << "a second stop";
    const size_t steps = second.values.size();
    ui_testing::advance(100);
    EXPECT_EQ(second.values.size(), steps);
}

int StopFromInside(int32_t value, void* user_data) {
    static Owner successor;
    auto* handles = static_cast<std::vector<uiAnimationHandle>*>(user_data);
    EXPECT_EQ(_ui_animation_stop(handles->front()), 0);
    // The freed slot serves a new animation at once; the old one's step must leave it alone.
    handles->push_back(_ui_animation_start(0, value, 100, 1000, 20, Record, &successor));
    return 1;
}

TEST_F(Animation, AStepFunctionMayStopItsOwnAnimationAndStartAnother) {
    std::vector<uiAnimationHandle> handles;
    handles.push_back(_ui_animation_start(0, 0, 100, 1000, 20, StopFromInside, &handles));
    ui_testing::advance(50);
    ASSERT_EQ(handles.size(), 2u);
    ASSERT_NE(handles[1], 0u);
    EXPECT_EQ(_ui_animation_stop(handles[0]), -1);
    EXPECT_EQ(_ui_animation_stop(handles[1]), 0) << "the new animation survived its start";
}

int playing = 0;
int Playing() {
    return playing;
}

TEST_F(Animation, DuringPlaybackOneStepGivesTheEndValue) {
    ASSERT_EQ(_ui_trail_global_operation(6061, reinterpret_cast<void*>(&Playing)), 0);
    playing = 1;
    Owner owner;
    const uiAnimationHandle handle = _ui_animation_start(14, 0, 65536, 150, 200, Record, &owner);
    ASSERT_NE(handle, 0u);
    ui_testing::run_until_idle();
    EXPECT_EQ(owner.values, std::vector<int32_t>{65536});

    Owner stopped;
    EXPECT_EQ(_ui_animation_stop(_ui_animation_start(0, 0, 10, 100, 20, Record, &stopped)), 0);
    ui_testing::run_until_idle();
    playing = 0;
    _ui_trail_global_operation(6061, nullptr);
    ui_testing::advance(200);
    EXPECT_EQ(owner.values.size(), 1u) << "no timer was started";
    EXPECT_TRUE(stopped.values.empty()) << "a stopped one withdraws its queued step";
    EXPECT_EQ(_ui_animation_stop(handle), -1);
}

// With input driven nobody watches: the same single step, and no timer left behind.
TEST_F(Animation, WithoutAUserOneStepGivesTheEndValue) {
    int driven = 1;
    ASSERT_EQ(_ui_trail_global_operation(6037, &driven), 0);
    Owner owner;
    const uiAnimationHandle handle = _ui_animation_start(0, 0, 255, 100, 20, Record, &owner);
    ASSERT_NE(handle, 0u);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_trail_global_operation(6037, nullptr), 0);
    ui_testing::advance(200);
    EXPECT_EQ(owner.values, std::vector<int32_t>{255});
    EXPECT_EQ(_ui_animation_stop(handle), -1);
}

TEST_F(Animation, EachCurveHalfwayAndAtItsEnd) {
    // Values of the curves at x = 0.5, worked out by hand from their formulas; a curve past its end
    // value ends there.
    const double halfway[UI_EASE_COUNT] = {
        0.5,        0.25,      0.75, 0.5, // linear, quadratic
        0.125,      0.875,     0.5,       // cubic
        0.0625,     0.9375,    0.5,       // quartic
        0.03125,    0.96875,   0.5,       // quintic
        0.2928932,  0.7071068, 0.5,       // sine: 1 - sqrt(1/2), sqrt(1/2)
        0.1339746,  0.8660254, 0.5,       // circular: 1 - sqrt(3/4), sqrt(3/4)
        0.03125,    0.96875,   0.5,       // exponential: 2^-5
        -0.0220971, 1,         0.5,       // elastic: sin(13 pi/4) / 32; out overshoots
        -0.375,     1,         0.5,       // back: 1/8 - 1/2; out overshoots
        0.28125,    0.71875,   0.5,       // bounce: 363/160 - 99/20 + 17/5
    };
    for (int ease = 0; ease < UI_EASE_COUNT; ++ease) {
        SCOPED_TRACE(ease);
        Owner owner;
        // Two frames, one every 500 ms.
        ASSERT_NE(_ui_animation_start(ease, 0, 1000000, 1000, 2, Record, &owner), 0u);
        ui_testing::advance(500);
        ASSERT_EQ(owner.values.size(), 1u);
        EXPECT_NEAR(owner.values[0], halfway[ease] * 1000000, 1);
        ui_testing::advance(500);
        EXPECT_EQ(owner.values.back(), 1000000);
        EXPECT_LE(owner.values.size(), 2u);
    }
}

TEST_F(Animation, ResizingIsAnimatedWhenTheSwitchSaysTrue) {
    // The test's environment sets the switch to "True".
    EXPECT_EQ(_ui_animation_resize_enabled(), 1);
}

} // namespace
