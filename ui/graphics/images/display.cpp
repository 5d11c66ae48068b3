// What the images take from the display: colours of colour indices, the colour depth and the display
// scaling factor.
#include "ui/events/settings/display.h"
#include "platform/win/gdi.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/kernel.h"

namespace {

constexpr int kWindowsLevel = 2;
constexpr int kDepthWithoutDisplay = 24;

int forced_factor = 0;
const uint32_t* given_colours = nullptr;

} // namespace

namespace ui_images {

uint32_t index_rgb(int index) {
    // Colour indices get their colours from the colour table of the event layer; without it they are black.
    return given_colours != nullptr && index >= 0 && index < 256 ? given_colours[index] : 0;
}

void set_index_colours(const uint32_t* colours) {
    given_colours = colours;
}

int display_depth() {
    if (_ui_sysdep_level() != kWindowsLevel) {
        return kDepthWithoutDisplay;
    }
    const plat::win::Hdc screen = plat::win::GetDC(nullptr);
    const int bits = plat::win::GetDeviceCaps(screen, plat::win::BITSPIXEL);
    plat::win::ReleaseDC(nullptr, screen);
    return bits;
}

int scale_factor() {
    return forced_factor > 0 ? forced_factor : _ui_scale_by_dpi(kUnscaled);
}

void set_scale_factor(int factor) {
    forced_factor = factor;
}

int scale(int value) {
    const int factor = scale_factor();
    if (factor == kUnscaled) {
        return value;
    }
    const int64_t magnitude = int64_t(value < 0 ? -value : value) * factor / kUnscaled;
    return int(value < 0 ? -magnitude : magnitude);
}

int unscale(int value) {
    const int factor = scale_factor();
    if (factor == kUnscaled) {
        return value;
    }
    const int64_t magnitude = (int64_t(value < 0 ? -value : value) * kUnscaled + factor - 1) / factor;
    return int(value < 0 ? -magnitude : magnitude);
}

} // namespace ui_images
