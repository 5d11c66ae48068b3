// A shown component as a picture: an offscreen of its size, its parent's background drawn under it and
// its own drawing over that.
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/dispatch.h"

using namespace plat::win;

namespace ui_images {

int capture(uint32_t component, int width, int height, void** bitmap, uiImageFrame* frame) {
    if (width <= 0 || height <= 0 || (bitmap == nullptr && frame == nullptr)) {
        return -1;
    }
    const Hdc desktop = GetDC(nullptr);
    if (desktop == nullptr) {
        return -1;
    }
    uiGC screen{}, offscreen{};
    if (_ui_gfx_wrap_dc(nullptr, desktop, &screen) != 0 ||
        _ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen) != 0) {
        ReleaseDC(nullptr, desktop);
        return -1;
    }
    ui_krn_rect whole{0, 0, width, height};
    _ui_krn_parent_draw_background(component, &whole, nullptr, nullptr, &offscreen);
    _ui_krn_draw_foreground(component, &whole, &offscreen);
    // The bitmap outlives the offscreen.
    const Hbitmap drawn = offscreen.bitmap;
    offscreen.flags &= ~UI_GC_OWNS_BITMAP;
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    ReleaseDC(nullptr, desktop);
    if (frame == nullptr) {
        *bitmap = drawn;
        return 0;
    }
    // Opaque pixels: the offscreen has no transparency of its own.
    frame->depth = 24;
    const int result = _ui_image_driver().from_bitmap(drawn, frame);
    Hbitmap owned = drawn;
    _ui_gfx_destroy_bitmap(&owned);
    return result;
}

} // namespace ui_images
