// The ScrollBar's arithmetic, which needs no running toolkit: the value grid its Integer moves on (steps, the
// index of a value, clamping and snapping) and the split of its rectangle into arrows, track and
// thumb. Ranges reach 2^32 - 2, so every product is taken in 64 bits or in double precision.
#pragma once

#include "ui/kernel/methods.h"

#include <cstdint>

namespace scroll_bar {

// The value that stands for "no value yet".
inline constexpr int32_t kNoValue = 2147483647;

struct Range {
    int32_t min = -32768;
    int32_t max = 32767;
    // Steps the range is divided into: at most the range; 0 on a range of one value.
    int64_t intervals = 65535;
};

// |max - min|.
int64_t RangeSize(int32_t min, int32_t max);
// The intervals a stored Intervals stands for: below 1 one step per unit of the range, as the range.
int64_t EffectiveIntervals(int64_t intervals, int32_t min, int32_t max);
// The value of step i (held to 0 ... intervals); min on a grid without steps.
int32_t StepValue(const Range& range, int64_t step);
// The nearest step at or below the value, at most highest; 0 on a grid without steps.
int64_t StepOf(const Range& range, int32_t value, int64_t highest);
// The value moved into the range (ends in either order); the one value of a range of one value; no
// value passes unchanged.
int32_t Clamp(const Range& range, int32_t value);
// Clamped, then replaced by the value of its step (at most highest).
int32_t Snap(const Range& range, int32_t value, int64_t highest);

// What the geometry needs of the bar and its style.
struct GeometryInput {
    bool vertical = false;
    int32_t width = 0;
    int32_t height = 0;
    // Preferred sizes along the axis of the decreasing arrow, the increasing arrow and the thumb,
    // already fitted to the bar's thickness; the thumb's margin sum along the axis.
    int32_t decreasing = 0;
    int32_t increasing = 0;
    int32_t thumb = 0;
    int32_t thumb_margins = 0;
    bool sensitive = true;
    int64_t intervals = 0;
    int64_t page = 0;
    // The step of the value (0 without a value), at most intervals - page.
    int64_t step = 0;
};

struct Geometry {
    ui_krn_rect increasing{};
    ui_krn_rect decreasing{};
    ui_krn_rect thumb{};
    // Track length, track before and after the thumb (above and below it when vertical), arrow sizes
    // at the top or left end and at the bottom or right end.
    int32_t max_width = 0;
    int32_t left_pos = 0;
    int32_t right_pos = 0;
    int32_t top_pos = 0;
    int32_t bottom_pos = 0;
};

Geometry Compute(const GeometryInput& in);

// The value the thumb stands for when d of the free track space lies between it and the track's
// decreasing end, snapped with the highest step intervals - page.
int32_t DragValue(const Range& range, int64_t d, int32_t free_space, int64_t page);

} // namespace scroll_bar
