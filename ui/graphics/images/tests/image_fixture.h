// A kernel on a fresh DB store with its image registry, at display level 0 or, with a window system,
// at level 2 with a 32-bit offscreen context; images are added from pixel rows.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/test.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/images.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/detail/msg_settings.h"
#include "ui/kernel/native.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace images_test {

// The nominal RGB of the 16 basic colours (red in the low byte); every other index is white.
inline const uint32_t* BasicColours() {
    static uint32_t table[256];
    static const uint32_t kBasic[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int i = 0; i < 256; ++i) {
        table[i] = i < 16 ? kBasic[i] : 0xFFFFFF;
    }
    return table;
}

inline std::string Errors(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

inline uiImageFrame Frame(int width, int height, int depth, void* pixels, int hot_x = -1, int hot_y = -1) {
    int32_t flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    if (hot_x >= 0) {
        flags |= UI_FRAME_HOTSPOT;
    }
    return uiImageFrame{flags, width, height, depth, hot_x, hot_y, pixels};
}

// RGBA bytes of one colour for every pixel.
inline std::vector<uint8_t> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> out;
    for (int i = 0; i < width * height; ++i) {
        out.insert(out.end(), {r, g, b, a});
    }
    return out;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("UI_MSG_AUDIENCE", "QUORVANT", 1);
        ui_msg_forget_settings();
        ASSERT_TRUE(db_initialize(29));
        root_ = db_add_key("/", "UI", DB_DIRECT_KEY);
        ASSERT_EQ(_ui_krn_initialize(root_), 0);
        ui_images::set_index_colours(BasicColours());
    }
    void TearDown() override {
        // As the toolkit's shut-down does before the store goes: the entries' pixels are freed.
        _ui_image_destroy_all();
        ui_images::set_index_colours(nullptr);
        ui_images::set_scale_factor(0);
        _ui_krn_clear_classes();
        _ui_krn_release_attr_db();
        _ui_krn_set_class_root(DB_NULL_HANDLE);
        db_terminate();
    }

    DBHandle Add(const char* name, int width, int height, int depth, std::vector<uint8_t> pixels,
                 int hot_x = -1, int hot_y = -1) {
        const uiImageFrame frame = Frame(width, height, depth, pixels.data(), hot_x, hot_y);
        return _ui_image_add(name, &frame);
    }

    DBHandle root_ = DB_NULL_HANDLE;
};

// The same at level 2, drawing into a 32-bit offscreen context of `kWidth` x `kHeight`.
class DrawTest : public ImageTest {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 90;

    void SetUp() override {
        plat::win::test::reset();
        ImageTest::SetUp();
        _ui_set_sysdep_level(2);
        screen_dc_ = plat::win::GetDC(nullptr);
        _ui_gfx_wrap_dc(nullptr, screen_dc_, &screen_);
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen_, kWidth, kHeight, &gc_), 0);
        ASSERT_EQ(_ui_gfx_set_depth(&gc_, 32), 0);
        Clear(0xFFFFFF);
    }
    void TearDown() override {
        // While the display is there: the bitmaps of every image go, the static ones' as well.
        _ui_image_destroy_all();
        _ui_gfx_destroy_offscreen_gc(&gc_);
        plat::win::ReleaseDC(nullptr, screen_dc_);
        _uint_free_dc_cache();
        _ui_set_sysdep_level(0);
        ImageTest::TearDown();
        const auto leaks = plat::win::test::reset();
        EXPECT_TRUE(leaks.empty()) << leaks.front();
    }

    void Clear(uint32_t rgb) {
        const uint32_t old = _ui_gfx_get_foreground(&gc_);
        _ui_gfx_set_foreground(&gc_, int32_t(rgb) | 0x01000000);
        _ui_gfx_fill_rect(&gc_, nullptr, 0, 0, kWidth, kHeight);
        _ui_gfx_set_foreground_pixel(&gc_, old);
    }
    plat::win::test::Image Pixels() const { return plat::win::test::snapshot_bitmap(gc_.bitmap); }
    // The pixel as 0xRRGGBB.
    static uint32_t At(const plat::win::test::Image& img, int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    uiImageDesc Desc(const char* name, int x, int y) {
        uiImageDesc d;
        d.name = name;
        d.x = x;
        d.y = y;
        d.gc = &gc_;
        return d;
    }

    plat::win::Hdc screen_dc_ = nullptr;
    uiGC screen_{};
    uiGC gc_{};
};

} // namespace images_test
