// The arithmetic of the Slider: the range clamp, the grid of Intervals steps, the snap to it, the
// value at a point of the thumb's travel and the thumb's offset for a value. An Intervals of 0 or less
// means one step per unit, and a travel of 0 pixels or less gives no value (the caller keeps its own).
#pragma once

#include <cstdint>

namespace slider {

constexpr int32_t kNoValue = 65535;

// Into the closed range between low and high, whichever is smaller; kNoValue stays.
int32_t clamp(int32_t value, int32_t low, int32_t high);
// |high - low| / intervals, at least 1.
int32_t grid_step(int32_t low, int32_t high, int32_t intervals);
// Down to the grid from low (towards low), or to the nearest point with `rounding`.
int32_t snap(int32_t value, int32_t low, int32_t step, bool rounding);
// The value at `d` pixels along a travel `length` pixels long, snapped with rounding; false when
// the travel has no length.
bool value_at(int d, int length, int32_t low, int32_t high, int32_t step, int32_t* value);
// Pixels from the travel's start to the thumb centre of the value.
int thumb_offset(int32_t value, int32_t low, int32_t high, int length);

} // namespace slider
