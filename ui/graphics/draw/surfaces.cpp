// The registry of 32-bit surfaces the driver made: sorted by handle value, searched by halves.
#include "ui/graphics/draw/driver.h"
#include "ui/events/settings/colors.h"

#include <algorithm>
#include <vector>

namespace ui_gfx_detail {

namespace {

struct SurfaceRecord {
    Hbitmap bitmap;
    uint8_t* pixels;
    int stride;
};

std::vector<SurfaceRecord>& records() {
    static std::vector<SurfaceRecord> r;
    return r;
}

std::vector<SurfaceRecord>::iterator lower(Hbitmap bitmap) {
    auto& r = records();
    return std::lower_bound(r.begin(), r.end(), bitmap,
                            [](const SurfaceRecord& a, Hbitmap b) { return a.bitmap < b; });
}

} // namespace

bool surface_add(Hbitmap bitmap, uint8_t* pixels, int stride) {
    auto it = lower(bitmap);
    if (it != records().end() && it->bitmap == bitmap)
        return false;
    auto& r = records();
    if (r.size() == r.capacity())
        r.reserve(r.size() + 16);
    r.insert(lower(bitmap), {bitmap, pixels, stride});
    return true;
}

bool surface_remove(Hbitmap bitmap) {
    auto it = lower(bitmap);
    if (it == records().end() || it->bitmap != bitmap)
        return false;
    records().erase(it);
    return true;
}

bool surface_find(Hbitmap bitmap, uint8_t** pixels, int* stride) {
    auto it = lower(bitmap);
    if (!bitmap || it == records().end() || it->bitmap != bitmap)
        return false;
    if (pixels)
        *pixels = it->pixels;
    if (stride)
        *stride = it->stride;
    return true;
}

uint32_t color_to_pixel(int32_t colour) {
    return static_cast<uint32_t>(_ui_color_to_pixel(colour)) & 0x00FFFFFF;
}

} // namespace ui_gfx_detail
