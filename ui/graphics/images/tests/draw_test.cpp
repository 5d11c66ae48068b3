// Drawing images into a 32-bit context at level 2: fills, display scaling, nine sections, state
// drawings and the software path.
#include "platform/win/testing/golden.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/events/settings/colors.h"
#include "ui/kernel/images.h"

namespace {

using images_test::DrawTest;
using images_test::Solid;

using ImageDrawTest = DrawTest;

// Copies r out of img, four bytes a pixel. Nothing is clipped, so r must lie wholly inside img:
// the source of output point (0, 1) is pixel (r.y + 1) * img.width + r.x.
plat::win::test::Image Crop(const plat::win::test::Image& img, const uiRect& r) {
    plat::win::test::Image out{r.width, r.height, std::vector<uint8_t>(size_t(r.width) * r.height * 4)};
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            std::memcpy(&out.rgba[(size_t(y) * r.width + x) * 4],
                        &img.rgba[(size_t(r.y + y) * img.width + r.x + x) * 4], 4);
        }
    }
    return out;
}

// A 12 x 12 frame: red corners of 4 x 4 with a black outer pixel, blue edges, a yellow centre.
std::vector<uint8_t> FramePixels() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The bands are 4, 4 and 4 pixels wide, matching the insets {4, 4, 4, 4} that the
            // tests draw with. An outer pixel also satisfies edge_x && edge_y, so outer has to be
            // tested first or the black pixels would turn red.
            const bool edge_x = x < 4 || x >= 8, edge_y = y < 4 || y >= 8;
            const bool outer = (x == 0 || x == 11) && (y == 0 || y == 11);
            if (outer) {
                px.insert(px.end(), {0, 0, 0, 255});
            } else if (edge_x && edge_y) {
                px.insert(px.end(), {220, 0, 0, 255});
            } else if (edge_x || edge_y) {
                px.insert(px.end(), {0, 0, 200, 255});
            } else {
                px.insert(px.end(), {250, 230, 0, 255});
            }
        }
    }
    return px;
}

// A one-colour image covers the whole 100 x 20 rectangle although it is 4 x 4 itself: the fill
// runs from (10, 10) to (109, 29), and (110, 30) is already background. The fill must leave the
// context's foreground as it was, which is why it is set to green, not the image's red, and
// compared afterwards.
TEST_F(ImageDrawTest, UniformImageIsOneFillAndTheForegroundStays) {
    Add("red", 4, 4, 32, Solid(4, 4, 255, 0, 0));
    _ui_gfx_set_foreground(&gc_, 0x01000000 | 0x00FF00);
    const uint32_t before = _ui_gfx_get_foreground(&gc_);
    uiImageDesc d = Desc("red", 0, 0);
    const uiRect rect{10, 10, 100, 20};
    ASSERT_EQ(_ui_image_draw_in_rect(&d, 0, &rect, nullptr, nullptr, 0, 0), 0);
    const auto img = Pixels();
    EXPECT_EQ(At(img, 10, 10), 0xFF0000u);
    EXPECT_EQ(At(img, 109, 29), 0xFF0000u);
    EXPECT_EQ(At(img, 110, 30), 0xFFFFFFu);
    EXPECT_EQ(_ui_gfx_get_foreground(&gc_), before);
    void* colour = nullptr;
    _ui_krn_image_get_native(d.handle, &colour, nullptr, nullptr, nullptr);
    EXPECT_NE(colour, nullptr) << "the natives are made on the way";
}

// A wholly transparent image is a success that paints nothing, while an unknown name is an error
// with -1 and a message.
TEST_F(ImageDrawTest, TransparentImageDrawsNothing) {
    Add("clear", 4, 4, 32, Solid(4, 4, 255, 0, 0, 0));
    uiImageDesc d = Desc("clear", 5, 5);
    EXPECT_EQ(_ui_image_draw(&d, 0), 0);
    EXPECT_EQ(At(Pixels(), 6, 6), 0xFFFFFFu);
    uiImageDesc none = Desc("missing", 0, 0);
    EXPECT_NE(images_test::Errors([&] {
                  EXPECT_EQ(_ui_image_draw(&none, 0), -1);
              }).find("Failed to find image \"missing\""),
              std::string::npos);
}

TEST_F(ImageDrawTest, AtOneHundredFiftyPercentTheVariantIsDrawn) {
    std::vector<uint8_t> px = Solid(16, 16, 0, 0, 255);
    px[3] = 0; // one transparent pixel keeps it from being uniform
    Add("icon", 16, 16, 32, px);
    // The factor counts 256 as one hundred per cent: 384 / 256 = 1.5, so 16 pixels become 24 and
    // an image placed at 2 ends at 2 + 24 - 1 = 25. The enlarged variant is an image of its own,
    // found under a name that carries its size.
    ui_images::set_scale_factor(384);
    uiImageDesc d = Desc("icon", 2, 2);
    ASSERT_EQ(_ui_image_draw(&d, 0), 0);
    EXPECT_NE(_ui_krn_image_handle("icon:24x24"), DB_NULL_HANDLE);
    const auto img = Pixels();
    EXPECT_EQ(At(img, 25, 25), 0x0000FFu);
    EXPECT_EQ(At(img, 26, 26), 0xFFFFFFu);
    uiImageDesc plain = Desc("icon", 40, 2);
    // UI_DRAW_SCALED says that sizes are final, so the 16 pixels from 40 end at 55 despite the
    // factor.
    ASSERT_EQ(_ui_image_draw(&plain, UI_DRAW_SCALED), 0);
    const auto after = Pixels();
    EXPECT_EQ(At(after, 55, 17), 0x0000FFu);
    EXPECT_EQ(At(after, 56, 18), 0xFFFFFFu) << "already scaled: drawn at 16 x 16";
}

TEST_F(ImageDrawTest, NineSectionsKeepTheCornersAtEverySize) {
    Add("frame", 12, 12, 32, FramePixels());
    const uiImageInsets insets{4, 4, 4, 4};
    struct Case {
        const char* golden;
        uiRect rect;
    };
    // The first rectangle has the size of the source, so nothing is stretched; the others stretch
    // mainly across or mainly down. Even with the two-pixel margin added below, the three areas do
    // not overlap, so one context serves them without clearing in between.
    const Case cases[] = {
        {"image_nine_section_small", {2, 2, 12, 12}},
        {"image_nine_section_wide", {2, 20, 80, 24}},
        {"image_nine_section_tall", {90, 2, 24, 80}},
    };
    for (const Case& c : cases) {
        uiImageDesc d = Desc("frame", 0, 0);
        ASSERT_EQ(_ui_image_draw_in_rect(&d, UI_DRAW_SCALED, &c.rect, nullptr, &insets, 0, 0), 0) << c.golden;
        const auto img = Pixels();
        const int right = c.rect.x + c.rect.width - 1, bottom = c.rect.y + c.rect.height - 1;
        for (auto [x, y] :
             {std::pair{c.rect.x, c.rect.y}, {right, c.rect.y}, {c.rect.x, bottom}, {right, bottom}}) {
            EXPECT_EQ(At(img, x, y), 0x000000u) << c.golden;
        }
        // Three pixels in from the outer corner is the far end of a 4 x 4 corner section. Red
        // there (220 is 0xDC) shows that the corner was not stretched.
        EXPECT_EQ(At(img, c.rect.x + 3, c.rect.y + 3), 0xDC0000u) << c.golden;
        EXPECT_EQ(At(img, right - 3, bottom - 3), 0xDC0000u) << c.golden;
        const uiRect shown{c.rect.x - 2, c.rect.y - 2, c.rect.width + 4, c.rect.height + 4};
        // The golden shows red corners with a black outer pixel, blue edges and a yellow centre,
        // the edges and centre stretched to the rectangle.
        EXPECT_EQ(plat::win::testing::compare_golden(Crop(img, shown), c.golden), "") << c.golden;
    }
}

TEST_F(ImageDrawTest, TransparentDeepImageWithTilingIsComposedInSoftware) {
    std::vector<uint8_t> px = FramePixels();
    // Clears the alpha of pixel (0, 0), which makes the image a transparent one.
    px[3] = 0;
    Add("tiles", 12, 12, 32, px);
    const uiImageInsets insets{4, 4, 4, 4};
    uiImageDesc d = Desc("tiles", 0, 0);
    const uiRect rect{10, 10, 40, 12};
    plat::win::Hrgn clip = _ui_gfx_create_rect_region(&rect);
    const uiRect second{60, 10, 40, 12};
    // From here on the clip covers both rectangles, x from 10 to 49 and from 60 to 99. The gap
    // between them is where x = 55 is checked.
    _ui_gfx_combine_region_rect(&clip, &second, 3);
    const uiRect all{10, 10, 90, 12};
    ASSERT_EQ(_ui_image_draw_in_rect(&d, UI_DRAW_SCALED, &all, clip, &insets, 1, 0), 0);
    _ui_gfx_destroy_region(&clip);
    const auto img = Pixels();
    EXPECT_EQ(At(img, 10, 10), 0xFFFFFFu) << "the transparent corner pixel";
    EXPECT_EQ(At(img, 13, 13), 0xDC0000u);
    // The top middle repeats its four source columns from x = 14.
    EXPECT_EQ(At(img, 14, 11), 0x0000C8u);
    EXPECT_EQ(At(img, 55, 11), 0xFFFFFFu) << "outside the clip";
    // The rectangle is as high as the source, so rows map one to one, and its right corner section
    // spans x from 96 to 99. This point is therefore source column 8, row 10: corner red.
    EXPECT_EQ(At(img, 96, 20), 0xDC0000u);
    EXPECT_EQ(_ui_krn_image_handle("UI Image Stretch") != DB_NULL_HANDLE, true);
    // The scratch image stays registered after the draw, but without a size.
    EXPECT_EQ(ui_images::entry_read(_ui_krn_image_handle("UI Image Stretch")).width, 0);
}

// The image is drawn twice. At first colour 18, which paints the dark pixels, is white and cannot
// be told from the background; with black in its place the second draw shows which pixels were
// painted.
TEST_F(ImageDrawTest, InsensitiveDrawingPaintsOnlyTheDarkPixels) {
    // Black and white at depth 1: 0 is dark, 1 light.
    Add("mono", 2, 1, 1, {0, 1});
    uiImageDesc d = Desc("mono", 10, 10);
    ASSERT_EQ(_ui_image_draw(&d, UI_DRAW_INSENSITIVE | UI_DRAW_DARK_ONLY), 0);
    auto img = Pixels();
    EXPECT_EQ(At(img, 10, 10), 0xFFFFFFu) << "colour 18 is white in this test's table";
    EXPECT_EQ(At(img, 11, 10), 0xFFFFFFu);
    uint32_t shadow_black[256];
    // Works on a copy, so that the table shared by the tests keeps its white entry 18.
    std::memcpy(shadow_black, images_test::BasicColours(), sizeof shadow_black);
    shadow_black[18] = 0x000000;
    ui_images::set_index_colours(shadow_black);
    ASSERT_EQ(_ui_image_draw(&d, UI_DRAW_INSENSITIVE | UI_DRAW_DARK_ONLY), 0);
    img = Pixels();
    EXPECT_EQ(At(img, 10, 10), 0x000000u);
    EXPECT_EQ(At(img, 11, 10), 0xFFFFFFu) << "light pixels stay";
    EXPECT_EQ(At(img, 11, 11), 0xFFFFFFu) << "no highlight one pixel down with the dark-only flag";
}

// The x and y of the description are the point asked about, not a place to draw at. Only pixel (0,
// 0) is transparent, so (0, 0) misses and (1, 0) hits. hit starts at -1 so that a result never
// written cannot pass for 0 or 1.
TEST_F(ImageDrawTest, HitTestFollowsTheVisiblePixels) {
    std::vector<uint8_t> px = Solid(2, 2, 1, 2, 3);
    px[3] = 0;
    Add("dots", 2, 2, 32, px);
    uiImageDesc d = Desc("dots", 0, 0);
    int hit = -1;
    ASSERT_EQ(_ui_image_hit_test(&d, nullptr, nullptr, 0, 0, &hit), 0);
    EXPECT_EQ(hit, 0);
    d.x = 1;
    ASSERT_EQ(_ui_image_hit_test(&d, nullptr, nullptr, 0, 0, &hit), 0);
    EXPECT_EQ(hit, 1);
    // Stretched over 4 x 4, point (1, 1) reads source (0, 0).
    const uiRect big{0, 0, 4, 4};
    d.x = 1;
    d.y = 1;
    ASSERT_EQ(_ui_image_hit_test(&d, &big, nullptr, 0, 0, &hit), 0);
    EXPECT_EQ(hit, 0);
}

TEST_F(ImageDrawTest, MonochromeImageAtOneHundredFiftyPercentTakesTheForeground) {
    Add("mono", 2, 2, 1, {0, 0, 0, 1});
    ui_images::set_scale_factor(384);
    _ui_gfx_set_foreground(&gc_, 0x01000000 | 0x0000FF);
    _ui_gfx_set_background(&gc_, 0x01000000 | 0x00FF00);
    uiImageDesc d = Desc("mono", 0, 0);
    ASSERT_EQ(_ui_image_draw(&d, 0), 0);
    // The 3 x 3 variant is interpolated, so edge pixels carry a little of their neighbours.
    auto near = [](uint32_t got, uint32_t want) {
        // Compares red, green and blue one by one with a tolerance of 8, so a small difference in
        // one channel cannot be mistaken for a large one in the packed value.
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 8) {
                return false;
            }
        }
        return true;
    };
    auto img = Pixels();
    // The foreground was set as 0x0000FF with red in the lowest byte, whereas At gives red in the
    // highest, hence 0xFF0000.
    EXPECT_TRUE(near(At(img, 0, 0), 0xFF0000u)) << "value 0 in the foreground";
    EXPECT_EQ(At(img, 2, 2), 0x00FF00u) << "value 1 in the background";
    EXPECT_EQ(ui_images::entry_read(_ui_krn_image_handle("UI Image Colored")).width, 0)
        << "emptied after the draw";
    uiImageDesc plain = Desc("mono", 10, 0);
    // UI_DRAW_PLAIN leaves the context's colours out. Black then shows as 0x000001, the (0, 0, 1)
    // that index 0 becomes on the way from depth 1 to a deep image.
    ASSERT_EQ(_ui_image_draw(&plain, UI_DRAW_PLAIN), 0);
    img = Pixels();
    EXPECT_TRUE(near(At(img, 10, 0), 0x000001u))
        << "its own black, kept apart from transparent in the deep variant";
    EXPECT_EQ(At(img, 12, 2), 0xFFFFFFu) << "its own white";
}

// Black at half strength over white comes to about 127, with 2 allowed either way for rounding.
// The fourth pixel has alpha 0 and must not be blended.
TEST_F(ImageDrawTest, FadedImageIsHalfStrengthOverTheBackground) {
    Add("black", 2, 2, 32, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0});
    _ui_gfx_set_background(&gc_, 0x01000000 | 0xFFFFFF);
    uiImageDesc d = Desc("black", 4, 4);
    ASSERT_EQ(_ui_image_draw(&d, UI_DRAW_FADED), 0);
    const auto img = Pixels();
    EXPECT_NEAR(double(At(img, 4, 4) & 0xFF), 127.0, 2.0);
    EXPECT_EQ(At(img, 5, 5), 0xFFFFFFu) << "the transparent pixel leaves the destination";
}

TEST_F(ImageDrawTest, WithoutAFadeBufferHalfTheVisiblePixelsTakeTheBackground) {
    Add("black", 2, 2, 32, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0});
    uiImageDesc d = Desc("black", 4, 4);
    // Makes the image's own bitmaps before the failure is armed. Otherwise the one failing bitmap
    // could be one of these and not the fade buffer, and the fallback would go untested.
    ASSERT_EQ(_ui_image_create(&d), 0);
    _ui_gfx_set_background(&gc_, 0x01000000 | 0x00FF00);
    plat::win::test::fail_next(plat::win::test::FailOp::bitmap);
    ASSERT_EQ(_ui_image_draw(&d, UI_DRAW_FADED), 0);
    const auto img = Pixels();
    EXPECT_EQ(At(img, 4, 4), 0x00FF00u) << "even squares of the checker";
    EXPECT_EQ(At(img, 5, 4), 0x000000u);
    EXPECT_EQ(At(img, 4, 5), 0x000000u);
    // This is an even square of the checker like (4, 4), so it would turn green if the fallback
    // ignored transparency.
    EXPECT_EQ(At(img, 5, 5), 0xFFFFFFu) << "the transparent pixel stays";
}

} // namespace

namespace {

// The wavy underline: the wave's opaque pixels take the colour asked (or the context's foreground for
// -1 and 255), its clear ones leave the background, it repeats across the rectangle, and the scratch
// image is left without size or pixels.
TEST_F(ImageDrawTest, SquiggleDrawsTheWaveInTheColourAndLeavesTheImageEmpty) {
    struct Case {
        int32_t colour;
        uint32_t expected;
    };
    const Case cases[] = {{ui_color_rgb(255, 0, 0), 0xFF0000u}, {-1, 0x0000FFu}, {255, 0x0000FFu}};
    for (const Case& c : cases) {
        // The cases share one rectangle, and the last two expect the same blue, so a wave left
        // from the case before could pass for the new one.
        Clear(0xFFFFFF);
        _ui_gfx_set_foreground(&gc_, ui_color_rgb(0, 0, 255));
        const uiRect rect{20, 20, 12, 5};
        ASSERT_EQ(_ui_gfx_draw_squiggle(&gc_, &rect, c.colour), 0) << c.colour;
        const auto img = Pixels();
        for (int repeat = 0; repeat < 2; ++repeat) {
            // The wave is 6 pixels wide, so the 12-pixel rectangle holds two, starting at x = 20
            // and x = 26.
            const int x = 20 + 6 * repeat;
            EXPECT_EQ(At(img, x + 2, 21), c.expected) << c.colour;
            EXPECT_EQ(At(img, x + 0, 23), c.expected) << c.colour;
            EXPECT_EQ(At(img, x + 0, 20), 0xFFFFFFu) << c.colour;
            EXPECT_EQ(At(img, x + 2, 23), 0xFFFFFFu) << c.colour;
        }
        EXPECT_EQ(At(img, 32, 21), 0xFFFFFFu) << "nothing beyond the rectangle";
        int32_t width = -1, height = -1, depth = -1;
        // data starts as a non-null address and the sizes as -1, so the zeros and the null checked
        // below can only have been written by the call.
        void* data = &width;
        const DBHandle image = _ui_krn_image_handle("UI Squiggle Image");
        ASSERT_NE(image, DB_NULL_HANDLE);
        _ui_krn_image_get_info(image, &width, &height, &depth, nullptr, &data);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(depth, 1);
        EXPECT_EQ(data, nullptr);
    }
    // A rectangle without width is a success, not an error.
    const uiRect empty{0, 0, 0, 5};
    EXPECT_EQ(_ui_gfx_draw_squiggle(&gc_, &empty, ui_color_rgb(255, 0, 0)), 0);
}

// One wave wide, the squiggle is drawn through the image's own bitmap: each of two squiggles in two
// colours shows its own colour, the second not the first's bitmap again.
TEST_F(ImageDrawTest, TwoSquigglesOneWaveWideEachShowTheirOwnColour) {
    Clear(0xFFFFFF);
    const struct {
        uiRect rect;
        int32_t colour;
        uint32_t expected;
    } squiggles[] = {{{10, 10, 6, 5}, ui_color_rgb(255, 0, 0), 0xFF0000u},
                     {{30, 10, 6, 5}, ui_color_rgb(0, 160, 0), 0x00A000u}};
    // Both squiggles are drawn before the pixels are read, and each rectangle is exactly one
    // 6-pixel wave wide. A bitmap kept from the first would show the second in red instead of
    // 0x00A000, the green of value 160.
    for (const auto& s : squiggles) {
        ASSERT_EQ(_ui_gfx_draw_squiggle(&gc_, &s.rect, s.colour), 0);
    }
    const auto img = Pixels();
    for (const auto& s : squiggles) {
        EXPECT_EQ(At(img, s.rect.x + 2, s.rect.y + 1), s.expected) << s.rect.x;
        EXPECT_EQ(At(img, s.rect.x + 5, s.rect.y + 3), s.expected) << s.rect.x;
        EXPECT_EQ(At(img, s.rect.x + 2, s.rect.y + 3), 0xFFFFFFu) << s.rect.x;
    }
}

} // namespace
