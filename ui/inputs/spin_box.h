// The arithmetic of the SpinBox: the clamp to two bounds given in either order, the snap to a number
// of intervals between them, a step that wraps past one bound to the other, and the places of the
// text and the two arrow buttons inside the box. No toolkit state; the tests read these.
#pragma once

#include <cstdint>

namespace spin_box {

// An Integer of this value has not been set yet: it is never clamped, snapped or stepped.
constexpr int32_t kUnset = 65535;

// Into the range between the bounds (either order); equal bounds clamp nothing.
int32_t clamp(int32_t value, int32_t first, int32_t second);
double clamp(double value, double first, double second);

// To the grid of `intervals` steps from `min` towards `max` (rounded to the nearest point or cut
// towards `min`), kept within the bounds; nothing for 0 intervals or less.
int32_t snap(int32_t value, int32_t min, int32_t max, int32_t intervals, bool rounding);
double snap(double value, double min, double max, int32_t intervals, bool rounding);

// value + n in 64 bits; with `wrap` a value past one bound goes on from the other (once), then it is
// clamped. Equal bounds neither wrap nor clamp: the sum is only kept within 32 bits.
int32_t step(int32_t value, int64_t n, int32_t min, int32_t max, bool wrap);
double step(double value, double x, double min, double max, bool wrap);

// The sign of a step of the up (0) or down (1) button, the keys and the wheel: the up button always
// moves towards `max`.
int direction(int button, bool reversed);

struct Rect {
    int32_t x, y, width, height;
};
struct Layout {
    Rect text, up, down;
};
// Margins are {left, top, right, bottom}: `frame` of the box, `up` and `down` of the two buttons.
// `buttons_left` puts the buttons before the text. False (nothing computed) for a negative size.
bool layout(int width, int height, const int32_t* frame, int button_width, const int32_t* up,
            const int32_t* down, bool buttons_left, Layout* out);

} // namespace spin_box
