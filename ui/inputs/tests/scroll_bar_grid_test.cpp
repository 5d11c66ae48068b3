// The ScrollBar's value grid and geometry without a toolkit: steps rounded half up, the step of a
// value found downwards, clamping in either order of the ends, ranges that reach 2^32 - 2, grids
// without steps, and the split of a bar into arrows, track and thumb.
#include "ui/inputs/scroll_bar_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using scroll_bar::Range;

// Passing the count through EffectiveIntervals lets a case give 0 or -1 and still hold the real
// number of steps: Grid(-2, 2, -1) has 4, and Grid(7, 7, -1) has 0.
Range Grid(int32_t min, int32_t max, int64_t intervals) {
    return Range{min, max, scroll_bar::EffectiveIntervals(intervals, min, max)};
}

// What gets rounded is the distance from min, not the value. On 0..10 the first step is 2.5, so 3;
// from 10 down to 0 the same distance is taken off, 10 - 3 = 7, where rounding 7.5 itself would
// give 8.
TEST(ScrollBarGrid, StepsAreRoundedHalfUpInEitherDirection) {
    struct Case {
        const char* what;
        Range range;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {"2.5 per step on 0..10", Grid(0, 10, 4), {0, 3, 5, 8, 10}},
        {"the same range from 10 down to 0", Grid(10, 0, 4), {10, 7, 5, 2, 0}},
        {"one step per unit below 0", Grid(-2, 2, -1), {-2, -1, 0, 1, 2}},
        {"Intervals 0 counts as one step per unit", Grid(0, 3, 0), {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> values;
        for (int64_t i = 0; i <= c.range.intervals; ++i) {
            values.push_back(scroll_bar::StepValue(c.range, i));
        }
        EXPECT_EQ(values, c.values) << c.what;
    }
}

TEST(ScrollBarGrid, SnappingFindsTheStepAtOrBelowWithinTheHighestAllowed) {
    struct Case {
        const char* what;
        Range range;
        int32_t value;
        int64_t highest;
        int32_t snapped;
    };
    // The highest step is the intervals less a page. For 0..10 in 4 steps with a page of 1 it is
    // 3, whose 7.5 rounds to 8. The default bar allows 65535 - 6553 = 58982 steps, and -32768 +
    // 58982 = 26214.
    const Case cases[] = {
        {"a grid value stays", Grid(0, 10, 4), 8, 4, 8},
        {"7 lies below the step at 8", Grid(0, 10, 4), 7, 4, 5},
        {"with PageIntervals 1 the highest value is 8", Grid(0, 10, 4), 10, 3, 8},
        {"outside the range: clamped first", Grid(0, 10, 4), 99, 4, 10},
        {"reversed ends clamp too", Grid(10, 0, 4), -5, 4, 0},
        {"the default bar's highest value", Grid(-32768, 32767, -1), 32767, 65535 - 6553, 26214},
        {"no value passes", Grid(0, 10, 4), scroll_bar::kNoValue, 4, scroll_bar::kNoValue},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scroll_bar::Snap(c.range, c.value, c.highest), c.snapped) << c.what;
    }
}

// With one value both the size of the range and the number of steps are 0, so neither can serve as
// a divisor when values and steps are converted. The answer is then min or step 0, even when step
// 3 is asked for.
TEST(ScrollBarGrid, ARangeOfOneValueHasNoStepsAndDividesNothing) {
    const Range one = Grid(7, 7, -1);
    EXPECT_EQ(one.intervals, 0);
    EXPECT_EQ(scroll_bar::StepValue(one, 3), 7);
    EXPECT_EQ(scroll_bar::StepOf(one, 7, 5), 0);
    EXPECT_EQ(scroll_bar::Clamp(one, 100), 7) << "the range holds the one value";
    EXPECT_EQ(scroll_bar::Snap(one, -100, 0), 7);
    EXPECT_EQ(scroll_bar::DragValue(one, 40, 0, 0), 7);
}

TEST(ScrollBarGrid, TheWidestRangeKeepsItsProductsExact) {
    // |2147483646 - (-2147483648)| = 2^32 - 2: the range and its products overflow 32 bits.
    const Range wide = Grid(INT32_MIN, 2147483646, 65535);
    ASSERT_EQ(scroll_bar::RangeSize(wide.min, wide.max), 4294967294LL);
    EXPECT_EQ(scroll_bar::StepValue(wide, 65535), 2147483646);
    EXPECT_EQ(scroll_bar::StepValue(wide, 32768), 32767) << "-2^31 + round(32768 x (2^32 - 2) / 65535)";
    // Step 32767 has the value -32769 and step 32768 the value 32767. 0 lies between them, so the
    // search downwards gives 32767.
    EXPECT_EQ(scroll_bar::StepOf(wide, 0, 65535), 32767);
    const Range units = Grid(INT32_MIN, 2147483646, -1);
    EXPECT_EQ(units.intervals, 4294967294LL);
    EXPECT_EQ(scroll_bar::Snap(units, 123456789, units.intervals), 123456789);
}

// Two arrows of 16 px leave 100 - 32 = 68 px of track. step counts from the lowest value up to
// intervals less page, which is 90 for 100 and 10.
scroll_bar::GeometryInput Vertical100(int64_t intervals, int64_t page, int64_t step) {
    scroll_bar::GeometryInput in;
    in.vertical = true;
    in.width = 16;
    in.height = 100;
    in.decreasing = in.increasing = in.thumb = 16;
    in.intervals = intervals;
    in.page = page;
    in.step = step;
    return in;
}

TEST(ScrollBarGeometry, ArrowsTrackAndThumbShareTheBar) {
    struct Case {
        const char* what;
        scroll_bar::GeometryInput in;
        int32_t track;
        int32_t thumb_y;
        int32_t thumb_length;
    };
    scroll_bar::GeometryInput insensitive = Vertical100(100, 10, 0);
    insensitive.sensitive = false;
    scroll_bar::GeometryInput short_bar = Vertical100(100, 10, 0);
    short_bar.height = 20;
    scroll_bar::GeometryInput wide_margins = Vertical100(100, 10, 0);
    wide_margins.thumb_margins = 12;
    // A page of 10 in 100 steps is 6.8 px of the 68, raised to 8, so 60 px stay free. Step 0 puts
    // the thumb at 16 + 60, step 45 at 16 + 30 and step 90 at 16.
    const Case cases[] = {
        {"100 px with 16 px arrows: 68 px of track, the thumb 8 px (the minimum, not 6) at the bottom",
         Vertical100(100, 10, 0), 68, 16 + 60, 8},
        {"at the highest step the thumb is at the top", Vertical100(100, 10, 90), 68, 16, 8},
        {"half way", Vertical100(100, 10, 45), 68, 16 + 30, 8},
        {"margins of 9 or more are the minimum", wide_margins, 68, 16 + 56, 12},
        {"a page of all the steps fills the track", Vertical100(10, 10, 0), 68, 16, 68},
        {"a grid without steps fills the track", Vertical100(0, 0, 0), 68, 16, 68},
        {"insensitive: no thumb", insensitive, 68, 16 + 68, 0},
        {"shorter than its arrows: no track, no thumb", short_bar, 0, 10, 0},
    };
    for (const Case& c : cases) {
        const scroll_bar::Geometry g = scroll_bar::Compute(c.in);
        EXPECT_EQ(g.max_width, c.track) << c.what;
        EXPECT_EQ(g.thumb.y, c.thumb_y) << c.what;
        EXPECT_EQ(g.thumb.height, c.thumb_length) << c.what;
        EXPECT_EQ(g.left_pos + g.right_pos + c.thumb_length, c.track) << c.what;
    }
    const scroll_bar::Geometry split = scroll_bar::Compute(short_bar);
    EXPECT_EQ(split.increasing.height, 10);
    EXPECT_EQ(split.decreasing.y, 10);
    EXPECT_EQ(split.decreasing.height, 10);
}

// The ends swap against the vertical bar: the decreasing arrow comes first, at 0, and the
// increasing one last, at 100 - 16 = 84. A growing step therefore moves the thumb away from 16
// instead of towards it.
TEST(ScrollBarGeometry, AHorizontalBarRunsFromTheLeft) {
    scroll_bar::GeometryInput in = Vertical100(100, 10, 0);
    in.vertical = false;
    in.width = 100;
    in.height = 16;
    const scroll_bar::Geometry low = scroll_bar::Compute(in);
    EXPECT_EQ(low.decreasing.x, 0);
    EXPECT_EQ(low.increasing.x, 84);
    EXPECT_EQ(low.thumb.x, 16);
    in.step = 90;
    EXPECT_EQ(scroll_bar::Compute(in).thumb.x, 16 + 60);
}

TEST(ScrollBarGeometry, ADragPastTheEndHoldsTheHighestValue) {
    // 30 of the 60 px are half of the 90 steps, so 45. The cap of 90 is the 100 intervals less the
    // page of 10, and it holds for 500 px as it does for 60.
    const Range range = Grid(0, 100, 100);
    struct Case {
        int64_t d;
        int32_t value;
    };
    // 60 px of free track for 90 steps.
    for (const Case& c : {Case{-20, 0}, Case{0, 0}, Case{30, 45}, Case{60, 90}, Case{500, 90}}) {
        EXPECT_EQ(scroll_bar::DragValue(range, c.d, 60, 10), c.value) << c.d << " px";
    }
}

} // namespace
