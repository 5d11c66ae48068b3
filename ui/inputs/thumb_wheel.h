// The arithmetic of the ThumbWheel: the range clamp, the turn of a drag, the value it gives, the
// wheel angle after a change and the step of a mouse-wheel notch. Products are taken in 64 bits and
// saturate at the value range, and a drag length of 0 or less counts as 1 pixel.
#pragma once

#include <cstdint>

namespace thumb_wheel {

constexpr int32_t kLowest = -2147483647;
constexpr int32_t kHighest = 2147483647;

// Into the closed range between low and high, whichever is smaller.
int32_t clamp(int64_t value, int32_t low, int32_t high);
// The pixels a full drag across the wheel covers: its length less the border and the ends.
int drag_length(int size, int shadow);
// Degrees turned by dragging `delta` pixels over a drag length (150 degrees for the whole length).
int64_t turn(int64_t delta, int length);
// The value after turning `degrees` from `start`, within the value range.
int32_t value_after_turn(int32_t start, int64_t degrees, int32_t units_per_rotation);
// The turn that gives the value change, inverse of the above.
int64_t turn_of_change(int32_t start, int32_t value, int32_t units_per_rotation);
// An angle brought into 0 to 359.
int wrap_angle(int64_t angle);
// The angle after the value changed from `from` to `to`; a negative angle comes to
// 360 - ((-b) mod 360), so -360 becomes 360.
int angle_after_change(int degrees, int32_t from, int32_t to, int32_t units_per_rotation);
// The value change of one notch of the key kind (6 Up, 7 Down, 10 Page Up, 11 Page Down, ...).
int64_t notch_step(int kind, int32_t units_per_rotation);

} // namespace thumb_wheel
