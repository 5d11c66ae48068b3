// What the images take from the display: colours of colour indices from the colour table, the colour
// depth and the display scaling; tests may give their own colours and scaling factor.
#include "ui/events/settings/display.h"
#include "platform/win/gdi.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/kernel.h"

namespace {

constexpr int kWindowsLevel = 2;
constexpr int kDepthWithoutDisplay = 24;

int forced_factor = 0;
const uint32_t* given_colours = nullptr;

} // namespace

namespace ui_images {

// An index outside 0 to 255 gives 0, which is black.
uint32_t index_rgb(int index) {
    if (index < 0 || index > 255) {
        return 0;
    }
    if (given_colours != nullptr) {
        return given_colours[index];
    }
    int32_t rgb = 0;
    _ui_get_color_by_index(index, &rgb);
    return uint32_t(rgb) & 0xFFFFFF;
}

// Only the pointer is kept, so the table must hold 256 entries and outlive its use. Passing
// nullptr goes back to the colour table.
void set_index_colours(const uint32_t* colours) {
    given_colours = colours;
}

// The colour table's depth wins if it is positive; the screen is asked only at the Windows level.
int display_depth() {
    const int table_depth = _ui_krn_color_get_depth();
    if (table_depth > 0) {
        return table_depth;
    }
    if (_ui_sysdep_level() != kWindowsLevel) {
        return kDepthWithoutDisplay;
    }
    const plat::win::Hdc screen = plat::win::GetDC(nullptr);
    const int bits = plat::win::GetDeviceCaps(screen, plat::win::BITSPIXEL);
    // A context from GetDC must be given back, so the depth is read into bits first.
    plat::win::ReleaseDC(nullptr, screen);
    return bits;
}

int scale_factor() {
    return forced_factor > 0 ? forced_factor : _ui_scaled_pixels(kUnscaled);
}

void set_scale_factor(int factor) {
    forced_factor = factor;
}

// A forced factor cuts towards zero on the magnitude, so both signs behave alike: at one and a
// half times kUnscaled, 5 becomes 7 and -5 becomes -7.
int scale(int value) {
    if (forced_factor == 0) {
        return _ui_scale_by_dpi(value);
    }
    const int factor = scale_factor();
    const int64_t magnitude = int64_t(value < 0 ? -value : value) * factor / kUnscaled;
    return int(value < 0 ? -magnitude : magnitude);
}

int unscale(int value) {
    if (forced_factor == 0) {
        return _ui_unscale_by_dpi(value);
    }
    const int factor = scale_factor();
    // Rounding up here undoes the cut in scale: at one and a half times kUnscaled, 7 goes back to
    // 5, where plain division would give 4.
    const int64_t magnitude = (int64_t(value < 0 ? -value : value) * kUnscaled + factor - 1) / factor;
    return int(value < 0 ? -magnitude : magnitude);
}

} // namespace ui_images
