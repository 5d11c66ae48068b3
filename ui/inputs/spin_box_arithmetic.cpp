/*
 * Does the number work and the geometry of a spin box in functions that keep no state. The integer
 * and double forms of clamp, snap and step share ClampTo, so bounds in either order and equal
 * bounds are treated alike. Integer snap and step compute in 64 bits, which keeps their sums and
 * differences from overflowing.
 */
#include "ui/inputs/spin_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace spin_box {

namespace {

template <typename T> T ClampTo(T value, T first, T second) {
    if (first == second) {
        return value;
    }
    return std::clamp(value, std::min(first, second), std::max(first, second));
}

} // namespace

int32_t clamp(int32_t value, int32_t first, int32_t second) {
    return ClampTo(value, first, second);
}

double clamp(double value, double first, double second) {
    return ClampTo(value, first, second);
}

int32_t snap(int32_t value, int32_t min, int32_t max, int32_t intervals, bool rounding) {
    if (intervals <= 0) {
        return value;
    }
    // At least 1, so that more intervals than the range holds do not make the % below divide by
    // zero. The remainder has the sign of the offset, so the cut goes towards min in both
    // directions. For 0 to 10 in 3 intervals the size is 3, and 7 rounds as 7 + 1 = 8, less 2, to
    // 6.
    const int64_t size = std::max<int64_t>(std::abs(int64_t(max) - min) / intervals, 1);
    int64_t offset = int64_t(value) - min;
    if (rounding) {
        offset += max < min ? -(size / 2) : size / 2;
    }
    // Rounding up from the last partial interval would pass the far bound.
    const int64_t snapped = min + offset - offset % size;
    return int32_t(ClampTo<int64_t>(snapped, min, max));
}

double snap(double value, double min, double max, int32_t intervals, bool rounding) {
    if (intervals <= 0) {
        return value;
    }
    const double size = std::abs(max - min) / intervals;
    if (!(size > 0)) {
        return value;
    }
    double offset = value - min;
    if (rounding) {
        offset += min > max ? -size / 2 : size / 2;
    }
    return ClampTo(std::trunc(offset / size) * size + min, min, max);
}

int32_t step(int32_t value, int64_t n, int32_t min, int32_t max, bool wrap) {
    int64_t sum = int64_t(value) + n;
    if (min == max) {
        return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
    const bool normal = max > min;
    if (wrap) {
        // Both bounds are points of the cycle, hence one more than their distance: in 0 to 10,
        // stepping 10 by 1 gives 11 - 11 = 0.
        const int64_t size = int64_t(max) - min + (normal ? 1 : -1);
        if (normal ? sum < min : sum > min) {
            sum += size;
        } else if (normal ? sum > max : sum < max) {
            sum -= size;
        }
    }
    return int32_t(ClampTo<int64_t>(sum, min, max));
}

double step(double value, double x, double min, double max, bool wrap) {
    double sum = value + x;
    if (min == max) {
        return sum;
    }
    const bool normal = max > min;
    if (wrap) {
        // An overshoot below 1 ends on the opposite bound through the clamp: in 0 to 10, 10.5
        // becomes -0.5, then 0.
        const double size = max - min + (normal ? 1.0 : -1.0);
        if (normal ? sum < min : sum > min) {
            sum += size;
        } else if (normal ? sum > max : sum < max) {
            sum -= size;
        }
    }
    return ClampTo(sum, min, max);
}

int direction(int button, bool reversed) {
    const int sign = button == 0 ? 1 : -1;
    return reversed ? -sign : sign;
}

bool layout(int width, int height, const int32_t* frame, int button_width, const int32_t* up,
            const int32_t* down, bool buttons_left, Layout* out) {
    if (width < 0 || height < 0) {
        return false;
    }
    Layout l{};
    l.text.y = frame[1];
    l.text.height = height - frame[3] - frame[1];
    l.up.width = l.down.width = button_width;
    l.up.y = up[1];
    // An odd height gives its extra row to the up button: 21 splits into 11 and 10, before the
    // outer margins.
    l.up.height = height - height / 2 - up[1];
    l.down.y = l.up.height + up[1];
    l.down.height = height - l.down.y - down[3];
    if (buttons_left) {
        l.up.x = l.down.x = std::max(up[0], down[0]);
        l.text.x = l.up.x + button_width;
        l.text.width = width - l.text.x - frame[2];
    } else {
        l.up.x = l.down.x = width - std::max(up[2], down[2]) - button_width;
        l.text.x = frame[0];
        l.text.width = l.up.x - frame[0];
    }
    *out = l;
    return true;
}

} // namespace spin_box
