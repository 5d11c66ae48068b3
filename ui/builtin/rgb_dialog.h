// The RGB colour dialog's geometry and colour rules, open to the tests.
#pragma once

#include <cstdint>

namespace rgb_dialog {

inline constexpr const char* kDevice = "UI RGB Select Dialog";

struct Rgb {
    int red;
    int green;
    int blue;
};

// The wheel's square in its area: side, top left and radius.
struct Wheel {
    int side;
    int x;
    int y;
    int radius;
};
Wheel wheel_geometry(int drawing_width, int drawing_height);

// The full-value colour of the wheel's point at (dx, dy) from its centre (dy downwards).
Rgb wheel_colour(int dx, int dy, int radius);

// The colour with the lightness of another.
Rgb with_lightness(Rgb colour, double lightness);
double lightness_of(Rgb colour);

// The bar's rows: the lightness of a row, and the row of a lightness.
double row_lightness(int row, int height);
int lightness_row(double lightness, int height);

} // namespace rgb_dialog
