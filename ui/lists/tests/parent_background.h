// What a child component gets when it asks its parent for the background behind it: the middle pixel
// of that background drawn into a context of the child's size.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"

#include <cstdint>
#include <optional>

namespace lists_testing {

// The background's middle pixel (0x00BBGGRR), or nothing when the parent drew none.
inline std::optional<uint32_t> ParentBackgroundPixel(DBHandle child) {
    const int width = _ui_attr_retrieve_int(child, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(child, uiattr::k_Height);
    if (width < 1 || height < 1) {
        return std::nullopt;
    }
    const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
    uiGC screen{};
    uiGC offscreen{};
    std::optional<uint32_t> pixel;
    if (_ui_gfx_wrap_dc(nullptr, desktop, &screen) == 0 &&
        _ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen) == 0) {
        const ui_krn_rect whole{0, 0, width, height};
        if (_ui_krn_parent_draw_background(child, &whole, nullptr, nullptr, &offscreen) == 0) {
            pixel = uint32_t(plat::win::GetPixel(offscreen.dc, width / 2, height / 2)) & 0xFFFFFF;
        }
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
    plat::win::ReleaseDC(nullptr, desktop);
    return pixel;
}

} // namespace lists_testing
