/*
 * Converts between values and step indices on a scroll bar's grid, and lays out arrows, track and
 * thumb from plain numbers. StepValue turns a step into a value and StepOf goes back. Both use the
 * same rounded offset from min, so they agree on where each step lies. Snap chains the two, and
 * DragValue turns a thumb position into a step and passes its value through Snap. No state is kept
 * between calls.
 */
#include "ui/inputs/scroll_bar_grid.h"

#include <algorithm>
#include <cmath>

namespace scroll_bar {
namespace {

int64_t Offset(int64_t step, int64_t range, int64_t intervals) {
    // Half up, in double precision: step x range reaches 2^63.
    return int64_t(std::floor(double(step) * double(range) / double(intervals) + 0.5));
}

} // namespace

int64_t RangeSize(int32_t min, int32_t max) {
    // Widened before subtracting, because the distance between two int32_t ends can exceed 32
    // bits.
    const int64_t d = int64_t(max) - int64_t(min);
    return d < 0 ? -d : d;
}

int64_t EffectiveIntervals(int64_t intervals, int32_t min, int32_t max) {
    return intervals > 0 ? intervals : RangeSize(min, max);
}

int32_t StepValue(const Range& range, int64_t step) {
    const int64_t size = RangeSize(range.min, range.max);
    if (range.intervals <= 0 || size == 0) {
        return range.min;
    }
    step = std::clamp<int64_t>(step, 0, range.intervals);
    const int64_t offset = Offset(step, size, range.intervals);
    // With max below min the grid runs downward: min 10, max 0, 4 intervals puts step 1 at 10 - 3
    // = 7.
    return int32_t(range.max >= range.min ? int64_t(range.min) + offset : int64_t(range.min) - offset);
}

int64_t StepOf(const Range& range, int32_t value, int64_t highest) {
    const int64_t size = RangeSize(range.min, range.max);
    if (range.intervals <= 0 || size == 0) {
        return 0;
    }
    const int64_t distance = RangeSize(range.min, Clamp(range, value));
    int64_t step = int64_t(std::floor(double(distance) * double(range.intervals) / double(size) + 0.5));
    // The inner max keeps the upper bound from going below 0 when highest is negative; std::clamp
    // needs ordered bounds.
    step = std::clamp<int64_t>(step, 0, std::max<int64_t>(0, std::min(highest, range.intervals)));
    // Rounding may pick the step above the value. On 0 ... 10 with 4 intervals, 7 gives step 3,
    // whose value is 8, so step 2 (value 5) is taken.
    if (step > 0 && Offset(step, size, range.intervals) > distance) {
        --step;
    }
    return step;
}

int32_t Clamp(const Range& range, int32_t value) {
    if (value == kNoValue) {
        return value;
    }
    const int32_t low = std::min(range.min, range.max);
    const int32_t high = std::max(range.min, range.max);
    return std::clamp(value, low, high);
}

int32_t Snap(const Range& range, int32_t value, int64_t highest) {
    if (value == kNoValue) {
        return value;
    }
    return StepValue(range, StepOf(range, value, highest));
}

Geometry Compute(const GeometryInput& in) {
    const int32_t along = in.vertical ? in.height : in.width;
    int64_t decreasing = in.decreasing;
    int64_t increasing = in.increasing;
    const int64_t minimum = in.thumb_margins >= 9 ? in.thumb_margins : 8;
    // Arrows that don't fit share the whole length and leave no track: 15 pixels become 7 and 8.
    if (along < decreasing + increasing) {
        decreasing = along / 2;
        increasing = along - decreasing;
    }
    const int64_t track = std::max<int64_t>(0, along - decreasing - increasing);
    int64_t length = 0;
    int64_t before = 0; // from the track's decreasing end to the thumb
    if (!in.sensitive || track <= 0) {
        length = 0;
    } else if (in.page >= in.intervals) {
        // Taking page >= intervals here also keeps the divisor intervals - page below above zero.
        length = track;
    } else {
        length = in.page != 0 ? std::max(track * in.page / in.intervals, minimum) : in.thumb;
        if (length >= track) {
            // A thumb that can't move within the track is dropped, and the whole track counts as
            // after it.
            length = 0;
        } else {
            // Track 100, intervals 50, page 10, step 20: length 20, before 80 * 20 / 40 = 40.
            before = (track - length) * std::clamp<int64_t>(in.step, 0, in.intervals - in.page) /
                     (in.intervals - in.page);
        }
    }
    const int64_t after = track - before - length;
    Geometry g;
    g.max_width = int32_t(track);
    if (in.vertical) {
        g.increasing = {0, 0, in.width, int32_t(increasing)};
        g.decreasing = {0, int32_t(in.height - decreasing), in.width, int32_t(decreasing)};
        // Vertical bars increase upward, so the thumb's top is measured past the increasing arrow
        // and the space after it.
        g.thumb = {0, int32_t(increasing + after), in.width, int32_t(length)};
        g.top_pos = int32_t(increasing);
        g.bottom_pos = int32_t(decreasing);
        g.left_pos = int32_t(after);
        g.right_pos = int32_t(before);
    } else {
        g.decreasing = {0, 0, int32_t(decreasing), in.height};
        g.increasing = {int32_t(in.width - increasing), 0, int32_t(increasing), in.height};
        g.thumb = {int32_t(decreasing + before), 0, int32_t(length), in.height};
        g.top_pos = int32_t(decreasing);
        g.bottom_pos = int32_t(increasing);
        g.left_pos = int32_t(before);
        g.right_pos = int32_t(after);
    }
    return g;
}

int32_t DragValue(const Range& range, int64_t d, int32_t free_space, int64_t page) {
    int32_t candidate = 0;
    if (free_space != 0) {
        // Adding half the divisor rounds to the nearest step: d 25 of 80 free, with 40 movable
        // steps, gives 1040 / 80 = 13.
        const int64_t step = (d * (range.intervals - page) + free_space / 2) / free_space;
        candidate = StepValue(range, std::clamp<int64_t>(step, 0, range.intervals));
    }
    return Snap(range, candidate, range.intervals - page);
}

} // namespace scroll_bar
