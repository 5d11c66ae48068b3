// A 64 x 64 offscreen context made 32-bit, drawn through the native driver level.
#pragma once

#include "platform/win/test.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/native.h"

#include <gtest/gtest.h>

#include <cstring>

class GfxTest : public ::testing::Test {
protected:
    static constexpr int kSide = 64;

    GfxTest() {
        plat::win::test::reset();
        _ui_set_sysdep_level(2);
        screen_dc = plat::win::GetDC(nullptr);
        _ui_gfx_wrap_dc(nullptr, screen_dc, &screen);
        EXPECT_EQ(_ui_gfx_create_offscreen_gc(&screen, kSide, kSide, &gc), 0);
        EXPECT_EQ(_ui_gfx_set_depth(&gc, 32), 0);
        EXPECT_EQ(gc.depth, 32);
    }
    ~GfxTest() override {
        _ui_gfx_destroy_offscreen_gc(&gc);
        plat::win::ReleaseDC(nullptr, screen_dc);
        _uint_free_dc_cache();
        // The atoms the native level made (the layered windows' properties) go as at shut-down.
        _uint_destroy_app_window();
        _ui_set_sysdep_level(0);
        EXPECT_TRUE(plat::win::test::reset().empty());
    }

    plat::win::test::Image pixels() const { return plat::win::test::snapshot_bitmap(gc.bitmap); }
    // The pixel as R, G, B, A bytes packed 0xRRGGBBAA.
    static uint32_t at(const plat::win::test::Image& img, int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }

    plat::win::Hdc screen_dc = nullptr;
    uiGC screen{};
    uiGC gc{};
};

inline constexpr int32_t ui_rgb(uint8_t r, uint8_t g, uint8_t b) {
    return 0x01000000 | r | g << 8 | b << 16;
}
