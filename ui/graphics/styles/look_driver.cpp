// The look services of the display drivers; only the window system's driver (level 2) has any.
#include "ui/graphics/styles/look_driver.h"
#include "platform/win/gdi.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/event_driver.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/window_services.h"
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/glass.h"
#include "ui/graphics/styles/themed.h"

#include <algorithm>
#include <vector>

namespace look_driver {

namespace win = plat::win;

// The test depends on the pixel layout. At depth 32 any non-zero fourth byte counts, so a
// half-transparent pixel is opaque here. Up to depth 8 there is one byte per pixel and 255 marks
// no pixel. Other depths use four bytes: with bit 0 of the last byte set, bit 1 decides; otherwise
// a first byte of 255 means no pixel.
bool Opaque(const uint8_t* pixels, int depth, int32_t index) {
    if (depth == 32) {
        return pixels[size_t(index) * 4 + 3] != 0;
    }
    if (depth <= 8) {
        return pixels[index] != 255;
    }
    const uint8_t* p = pixels + size_t(index) * 4;
    return (p[3] & 1) != 0 ? (p[3] & 2) == 0 : p[0] != 255;
}

// The caller owns the region left in *out. An image with no opaque pixel still answers 0, with an
// empty region rather than null, so null with answer 0 means only "the whole image".
int RegionFromImage(const uiImageDesc* image, win::Hrgn* out) {
    *out = nullptr;
    const auto* pixels = static_cast<const uint8_t*>(image->pixels);
    if (pixels == nullptr || image->width <= 0 || image->height <= 0) {
        return -1;
    }
    // Runs of opaque pixels; a run of the same columns as the last rectangle, when that ends on the row
    // above, extends it.
    std::vector<win::Rect> rects;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width;) {
            if (!Opaque(pixels, image->depth, y * image->width + x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < image->width && Opaque(pixels, image->depth, y * image->width + end)) {
                ++end;
            }
            // Only the last rectangle is compared. Columns 1 and 2 opaque on rows 0 and 1 give one
            // rectangle {1, 0, 3, 2}; rows holding two runs each stay separate pieces, which the
            // union below joins all the same.
            if (!rects.empty() && rects.back().left == x && rects.back().right == end &&
                rects.back().bottom == y) {
                rects.back().bottom = y + 1;
            } else {
                rects.push_back({x, y, end, y + 1});
            }
            x = end;
        }
    }
    if (rects.size() == 1 && rects[0].left == 0 && rects[0].top == 0 && rects[0].right == image->width &&
        rects[0].bottom == image->height) {
        return 0;
    }
    // Starts empty and grows by union. CombineRgn copies the piece into the target, so each piece
    // is deleted at once.
    win::Hrgn region = win::CreateRectRgn(0, 0, 0, 0);
    for (const win::Rect& r : rects) {
        win::Hrgn piece = win::CreateRectRgnIndirect(&r);
        win::CombineRgn(region, region, piece, win::RGN_OR);
        win::DeleteObject(piece);
    }
    *out = region;
    return 0;
}

// Layering goes off first, whatever region follows. Without a given region, a window that has
// neither caption nor border answers 0 and its window region is not touched.
int DefaultWindowShape(win::Hwnd window, const uiRect* rect, win::Hrgn region) {
    _ui_gfx_set_layered(window, 0, 0);
    const auto style = win::Dword(win::GetWindowLongPtrW(window, win::GWL_STYLE));
    if (region == nullptr && (style & (win::WS_CAPTION | win::WS_BORDER)) != 0) {
        if (win::IsZoomed(window) != 0) {
            // Adjusting an empty rectangle yields the bare frame widths: left and top negative,
            // right and bottom positive. Adding them to the edges therefore grows the rectangle on
            // every side.
            win::Rect frame{0, 0, 0, 0};
            const auto ex_style = win::Dword(win::GetWindowLongPtrW(window, win::GWL_EXSTYLE));
            win::AdjustWindowRectEx(&frame, style, 0, ex_style);
            ui_monitor_rect monitor{}, work{}, usable{};
            int32_t value = 0;
            _ui_get_point_screen_rect(rect->x + rect->width / 2, rect->y + rect->height / 2, &monitor, &work,
                                      &usable, &value);
            // The screen rectangle grown by the frame, cut to the monitor, relative to the window.
            const int left = std::max(rect->x + frame.left, work.x);
            const int top = std::max(rect->y + frame.top, work.y);
            const int right = std::min(rect->x + rect->width + frame.right, work.x + work.width);
            const int bottom = std::min(rect->y + rect->height + frame.bottom, work.y + work.height);
            region = win::CreateRectRgn(left - rect->x, top - rect->y, right - rect->x, bottom - rect->y);
        } else {
            // Window regions are relative to the window's own corner, so rect's position plays no
            // part here.
            region = win::CreateRectRgn(0, 0, rect->width, rect->height);
        }
    }
    if (region == nullptr) {
        return 0;
    }
    return _uint_set_window_region(window, region, 1) != 0 ? 0 : -1;
}


const uiLookDriver kWindows = {RegionFromImage, DefaultWindowShape, _ui_look_themed_init, _ui_look_glass_init};
// Every slot is filled, so callers such as the glass and themed installers call through without a
// null check and take -1 as "not available".
const uiLookDriver kNone = {
    [](const uiImageDesc*, win::Hrgn*) { return -1; },
    [](win::Hwnd, const uiRect*, win::Hrgn) { return -1; },
    [](const char*, uiStyle*) { return -1; },
    [](const char*, uiStyle*) { return -1; },
};

} // namespace look_driver

// The level is asked at every call, so the answer follows a display driver that is chosen later.
const uiLookDriver* _ui_look_driver() {
    return _ui_sysdep_level() == 2 ? &look_driver::kWindows : &look_driver::kNone;
}
