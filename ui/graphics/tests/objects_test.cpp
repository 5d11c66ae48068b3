/*
 * Checks the region calls of the drawing layer against known geometry. Rectangles are combined and
 * measured by rectangle count and bounding box, arcs are probed with one point inside and one
 * outside, and a filled ellipse is compared with its region pixel by pixel. Each test makes its
 * own regions and destroys them through the address of the handle.
 */
#include "ui/graphics/tests/gfx_fixture.h"

namespace {

using namespace plat::win;

using RegionCallsTest = GfxTest;

TEST_F(RegionCallsTest, RegionsCombineAndReport) {
    const uiRect a{0, 0, 10, 10};
    const uiRect b{5, 5, 10, 10};
    Hrgn target = _ui_gfx_create_rect_region(&a);
    ASSERT_NE(target, nullptr);
    struct Case {
        int mode;
        int rects;
        uiRect box;
    };
    // Modes: 0 copy, 1 difference, 2 and, 3 or, 4 xor.
    const Case cases[] = {{2, 1, {5, 5, 5, 5}},
                          {0, 1, {5, 5, 10, 10}},
                          {3, 3, {0, 0, 15, 15}},
                          {1, 2, {0, 0, 10, 10}},
                          {4, 4, {0, 0, 15, 15}}};
    // For or, the union splits into three bands, y 0 to 5, 5 to 10 and 10 to 15; xor cuts the
    // middle band in two, hence four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Mode 0 puts a back into the target, so no case builds on the result before it.
        _ui_gfx_combine_region_rect(&target, &a, 0);
        ASSERT_EQ(_ui_gfx_combine_region_rect(&target, &b, c.mode), 0);
        EXPECT_EQ(_ui_gfx_get_region_rects(target, nullptr), c.rects);
        uiRect box;
        ASSERT_EQ(_ui_gfx_get_region_box(target, &box), 0);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
    const uiRect far{40, 40, 2, 2};
    // The target still holds the xor, which lacks the 5 x 5 overlap, so a rectangle only partly
    // inside counts as in.
    EXPECT_EQ(_ui_gfx_rect_in_region(target, &b), 1);
    EXPECT_EQ(_ui_gfx_rect_in_region(target, &far), 0);
    Hrgn copy = _ui_gfx_create_region_copy(target);
    _ui_gfx_offset_region(copy, 1, 1);
    uiRect box;
    _ui_gfx_get_region_box(copy, &box);
    EXPECT_EQ(box.x, 1);
    Hrgn empty = _ui_gfx_create_region_copy(nullptr);
    EXPECT_EQ(_ui_gfx_get_region_rects(empty, nullptr), -1);
    for (Hrgn* r : {&target, &copy, &empty}) {
        _ui_gfx_destroy_region(r);
        EXPECT_EQ(*r, nullptr);
    }
}

TEST_F(RegionCallsTest, ArcRegionsArePiesOrChords) {
    // The quarter from the ray to the right round to the ray upwards, counter-clockwise.
    const uiArc quarter{0, 0, 40, 40, 40, 20, 20, 0};
    struct Case {
        int chord;
        Point in;
        Point out;
    };
    // The chord runs along y = x - 20: (32, 8) lies above it, (24, 16) on the centre's side.
    const Case cases[] = {
        {0, {24, 16}, {16, 24}}, // a pie holds points near the centre in its quarter
        {1, {32, 8}, {24, 16}},  // a chord only the cap beyond the line between the ends
    };
    for (const Case& c : cases) {
        Hrgn r = _ui_gfx_create_arc_region(&quarter, c.chord, 1);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.chord;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.chord;
        _ui_gfx_destroy_region(&r);
    }
}

TEST_F(RegionCallsTest, FillRegionGivesItsPixelsAlpha) {
    const uiRect e{10, 10, 21, 13};
    Hrgn r = _ui_gfx_create_ellipse_region(&e);
    _ui_gfx_fill_region(&gc, nullptr, r);
    const test::Image img = pixels();
    // Equality checks both directions: a pixel outside the region with alpha 255 fails too.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            EXPECT_EQ(img.rgba[(static_cast<size_t>(y) * kSide + x) * 4 + 3] == 255,
                      PtInRegion(r, x, y) != 0);
    _ui_gfx_destroy_region(&r);
}

} // namespace
