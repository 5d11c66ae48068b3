/*
 * Draws with the graphics calls, reads the picture back and checks it pixel by pixel. Most tests
 * draw on the fixture's 32-bit surface, where a pixel that has gained alpha also shows which
 * pixels a call reached. The value from at() holds red, green, blue and alpha from the high byte
 * to the low, so a shift right by 8 compares colour alone. A null brush means the context's
 * foreground, which therefore has to be set before the fill. The later tests turn to buffered,
 * paint and window contexts, with real windows whose class and handles must be released in order.
 */
#include "ui/graphics/tests/gfx_fixture.h"

#include <functional>

namespace {

using namespace plat::win;

using DrawTest = GfxTest;

// The rectangle is half open: x 3 to 12 and y 4 to 8 are inside, 10 x 5 = 50 pixels. The loop
// compares only alpha at each position, and the count of opaque red pixels adds the check on
// colour.
TEST_F(DrawTest, FillCoversExactlyWidthTimesHeightOpaquePixels) {
    _ui_gfx_set_foreground(&gc, ui_rgb(255, 0, 0));
    ASSERT_EQ(_ui_gfx_fill_rect(&gc, nullptr, 3, 4, 10, 5), 0);
    const test::Image img = pixels();
    int red = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= 3 && x < 13 && y >= 4 && y < 9;
            const uint32_t p = at(img, x, y);
            red += p == 0xFF0000FF;
            EXPECT_EQ(p & 0xFF, inside ? 0xFFu : 0u) << x << "," << y;
        }
    EXPECT_EQ(red, 50);
}

// Colours become pixels as the colour service gives them: a colour that is no colour shows the
// service's warning colour, not black.
TEST_F(DrawTest, ABadColourDrawsInTheWarningColour) {
    _ui_gfx_set_foreground(&gc, -1);
    ASSERT_EQ(_ui_gfx_fill_rect(&gc, nullptr, 0, 0, 4, 4), 0);
    EXPECT_EQ(at(pixels(), 1, 1), 0xFDECA5FFu);
}

// An alpha value passed in place of a brush writes only the fourth byte of each pixel. The
// expected counts follow from the shapes: the fill covers 6 x 4 = 24, the one-pixel outline 2 x 6
// + 2 x 4 - 4 = 16 because corners count once, and the line from x 1 to 9 covers 8 because its end
// point is left out.
TEST_F(DrawTest, AlphaValueSetsAlphaOnlyOn32Bits) {
    struct Case {
        const char* name;
        std::function<void(uiGC*)> draw;
        int pixels;
    };
    const Case cases[] = {
        {"fill rectangle", [](uiGC* c) { _ui_gfx_fill_rect(c, ui_gfx_alpha_value(128), 2, 2, 6, 4); }, 24},
        {"rectangle outline",
         [](uiGC* c) {
             const uiRect r{2, 2, 6, 4};
             _ui_gfx_draw_rect(c, ui_gfx_alpha_value(128), &r, 1);
         },
         16},
        {"horizontal line", [](uiGC* c) { _ui_gfx_draw_line(c, ui_gfx_alpha_value(128), 1, 1, 9, 1); }, 8},
    };
    // A second context left at its initial depth of 24, where the same calls must change nothing.
    uiGC plain{};
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 16, 16, &plain), 0);
    ASSERT_EQ(plain.depth, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ui_gfx_fill_rect(&gc, ui_gfx_alpha_value(0), 0, 0, 0, 0); // nothing: empty
        const uiRect all{0, 0, kSide, kSide};
        // Each case starts from black with alpha 1. The black fill makes the surface opaque, so
        // alpha is lowered after it; then an alpha of 128 can come only from the call under test,
        // and a colour byte other than 0 shows that the call touched colour.
        _ui_gfx_set_foreground(&gc, ui_rgb(0, 0, 0));
        _ui_gfx_fill_rects(&gc, nullptr, &all, 1);
        _ui_gfx_fill_rects(&gc, ui_gfx_alpha_value(1), &all, 1);
        c.draw(&gc);
        const test::Image img = pixels();
        int half = 0;
        for (int i = 0; i < kSide * kSide; ++i) {
            EXPECT_EQ(img.rgba[i * 4], 0) << "colour untouched";
            half += img.rgba[i * 4 + 3] == 128;
        }
        EXPECT_EQ(half, c.pixels);
        // The snapshot is taken anew in each round, so a difference points to this case's call and
        // not to an earlier one.
        const test::Image before = test::snapshot_bitmap(plain.bitmap);
        c.draw(&plain);
        EXPECT_EQ(test::snapshot_bitmap(plain.bitmap), before) << "nothing happens below 32 bits";
    }
    _ui_gfx_destroy_offscreen_gc(&plain);
}

// Pattern n gives the foreground n quarters of the area: on 8 x 8 = 64 pixels that is 16, 32 and
// 48.
TEST_F(DrawTest, StipplePatternsShareForegroundByQuarters) {
    struct Case {
        int pattern;
        int foreground_pixels; // of 64
    };
    const Case cases[] = {{1, 16}, {2, 32}, {3, 48}};
    _ui_gfx_set_foreground(&gc, ui_rgb(0, 0, 0));
    _ui_gfx_set_background(&gc, ui_rgb(255, 255, 255));
    for (const Case& c : cases) {
        uiBrush brush = _ui_gfx_create_brush(&gc, ui_rgb(0, 0, 0), c.pattern);
        ASSERT_NE(brush, nullptr);
        _ui_gfx_fill_rect(&gc, brush, 0, 0, 8, 8);
        // Destroying takes the brush by address and clears the handle, so it can't be used again
        // by mistake.
        _ui_gfx_destroy_brush(&brush);
        EXPECT_EQ(brush, nullptr);
        const test::Image img = pixels();
        int fg = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Black with full alpha is compared, not just black: an undrawn pixel is 0 in all
                // four bytes and would otherwise count as foreground.
                fg += at(img, x, y) == 0x000000FF;
                if (c.pattern == 2) {
                    EXPECT_EQ(at(img, x, y) == 0x000000FF, (x + y) % 2 == 0) << "a checkerboard";
                }
            }
        EXPECT_EQ(fg, c.foreground_pixels) << c.pattern;
    }
}

TEST_F(DrawTest, MaskedCopyMakesMaskZeroPixelsOpaque) {
    uiGC src{};
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 8, 2, &src), 0);
    _ui_gfx_set_foreground(&src, ui_rgb(0, 255, 0));
    _ui_gfx_fill_rect(&src, nullptr, 0, 0, 8, 2);
    // Rows of a one-bit bitmap are padded to 16 bits, so each 8-pixel row takes two bytes and the
    // second is padding. The highest bit is the leftmost pixel: 0xF0 sets x 0 to 3.
    const uint8_t rows[4] = {0xF0, 0, 0x0F, 0}; // row 0: left half set; row 1: right half set
    Hbitmap mask = CreateBitmap(8, 2, 1, 1, rows);
    // Where the mask bit is 0 the source's green arrives with full alpha; where it is 1 the target
    // keeps its 0. Four pixels in each of two rows give the 8 opaque ones counted below, which
    // also shows that nothing outside the 8 x 2 area changed.
    ASSERT_EQ(_ui_gfx_masked_copy(&gc, 10, 10, 8, 2, &src, 0, 0, mask, 0, 0, 0), 0);
    const test::Image img = pixels();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool mask_set = y == 0 ? x < 4 : x >= 4;
            EXPECT_EQ(at(img, 10 + x, 10 + y), mask_set ? 0u : 0x00FF00FFu) << x << "," << y;
        }
    int opaque = 0;
    for (int i = 0; i < kSide * kSide; ++i)
        opaque += img.rgba[i * 4 + 3] == 255;
    EXPECT_EQ(opaque, 8);
    DeleteObject(mask);
    _ui_gfx_destroy_offscreen_gc(&src);
}

TEST_F(DrawTest, CopyOntoSurfaceKeepsOrMakesAlpha) {
    struct Case {
        const char* name;
        int source_depth;
        uint32_t expected;
    };
    // Or-ing with 0xFF replaces the low byte, so the first expected pixel is 0x336699FF: the
    // source's colour, fully opaque.
    const Case cases[] = {{"24-bit source becomes opaque", 24, 0x3366991Fu | 0xFF},
                          {"32-bit source keeps its alpha", 32, 0x33669980u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uiGC src{};
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 4, 4, &src), 0);
        // The depth has to change before anything is drawn, since a change of depth discards the
        // picture.
        if (c.source_depth == 32)
            _ui_gfx_set_depth(&src, 32);
        _ui_gfx_set_foreground(&src, ui_rgb(0x33, 0x66, 0x99));
        _ui_gfx_fill_rect(&src, nullptr, 0, 0, 4, 4);
        // Both sources get this call, but it has an effect only at 32 bits. There the copy must
        // bring 0x80 along; at 24 bits the source has no alpha to give, and the copy makes the
        // pixel opaque.
        _ui_gfx_fill_rect(&src, ui_gfx_alpha_value(0x80), 0, 0, 4, 4);
        ASSERT_EQ(_ui_gfx_copy_area(&gc, 20, 20, 4, 4, &src, 0, 0, 0), 0);
        EXPECT_EQ(at(pixels(), 21, 21), c.expected);
        _ui_gfx_destroy_offscreen_gc(&src);
    }
}

// The line runs on to x 30 but the clip ends at x 10, so alpha must stop where the colour does.
// The lower bound of 5 leaves room for how a slanted line is rasterised while still proving that
// the part inside the clip was drawn.
TEST_F(DrawTest, SlantedLineGetsAlphaOnlyInsideClip) {
    const uiRect clip{0, 0, 10, 64};
    ASSERT_EQ(_ui_gfx_set_clip_rects(&gc, &clip, 1), 0);
    _ui_gfx_draw_line(&gc, nullptr, 0, 0, 30, 20);
    const test::Image img = pixels();
    int opaque = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (img.rgba[(static_cast<size_t>(y) * kSide + x) * 4 + 3]) {
                ++opaque;
                EXPECT_LT(x, 10);
            }
    EXPECT_GT(opaque, 5);
}

TEST_F(DrawTest, ClipRectangleCountLimits) {
    const uiRect nine[9] = {};
    EXPECT_EQ(_ui_gfx_set_clip_rects(&gc, nine, 9), -1);
    const uiRect small{0, 0, 2, 2};
    ASSERT_EQ(_ui_gfx_set_clip_rects(&gc, &small, 1), 0);
    // No rectangles means no clip, not an empty one. If the 2 x 2 clip were still in force, the
    // fill below would leave 4 opaque pixels instead of 64.
    ASSERT_EQ(_ui_gfx_set_clip_rects(&gc, nullptr, 0), 0);
    _ui_gfx_fill_rect(&gc, nullptr, 0, 0, 8, 8);
    int opaque = 0;
    const test::Image img = pixels();
    for (int i = 0; i < kSide * kSide; ++i)
        opaque += img.rgba[i * 4 + 3] == 255;
    EXPECT_EQ(opaque, 64) << "no clip left";
}

TEST_F(DrawTest, DepthChangesDiscardThePicture) {
    _ui_gfx_fill_rect(&gc, nullptr, 0, 0, 8, 8);
    const Hbitmap before = gc.bitmap;
    // A depth that isn't supported is refused before anything is given up: the same bitmap and the
    // depth of 32 stay in place.
    EXPECT_EQ(_ui_gfx_set_depth(&gc, 12), -1);
    EXPECT_EQ(gc.bitmap, before);
    EXPECT_EQ(gc.depth, 32);
    ASSERT_EQ(_ui_gfx_set_depth(&gc, 24), 0);
    EXPECT_EQ(GetObjectType(before), 0u) << "the old surface is gone";
    ASSERT_EQ(_ui_gfx_set_depth(&gc, 32), 0);
    const test::Image img = pixels();
    EXPECT_EQ(img.width, kSide);
    EXPECT_EQ(at(img, 1, 1), 0u) << "a fresh surface is transparent";
}

TEST_F(DrawTest, AlphaBlendWithAlphaZeroDrawsNothing) {
    uiGC src{};
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 4, 4, &src), 0);
    _ui_gfx_set_foreground(&src, ui_rgb(255, 255, 255));
    _ui_gfx_fill_rect(&src, nullptr, 0, 0, 4, 4);
    const test::Image before = pixels();
    // Alpha 0 is a success that changes no pixel, while alpha 255 lets the white source replace
    // the target's colour.
    EXPECT_EQ(_ui_gfx_alpha_blend(&gc, 0, 0, 4, 4, &src, 0, 0, 4, 4, 0, 1), 0);
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(_ui_gfx_alpha_blend(&gc, 0, 0, 4, 4, &src, 0, 0, 4, 4, 255, 1), 0);
    EXPECT_EQ(at(pixels(), 1, 1) >> 8, 0xFFFFFFu);
    test::fail_next(test::FailOp::alpha_blend);
    EXPECT_EQ(_ui_gfx_alpha_blend(&gc, 8, 0, 4, 4, &src, 0, 0, 4, 4, 255, 1), 0)
        << "the pixel loop stands in";
    EXPECT_EQ(at(pixels(), 9, 1) >> 8, 0xFFFFFFu);
    const test::Image blended = pixels();
    // A target 0 pixels wide must succeed and leave the picture alone, even with the system call
    // set to fail.
    test::fail_next(test::FailOp::alpha_blend);
    EXPECT_EQ(_ui_gfx_alpha_blend(&gc, 8, 0, 0, 4, &src, 0, 0, 4, 4, 255, 1), 0) << "an empty target";
    EXPECT_EQ(pixels(), blended);
    _ui_gfx_destroy_offscreen_gc(&src);
}

TEST_F(DrawTest, GradientRunsBetweenColoursWithOrWithoutTheSystemFill) {
    for (bool system : {true, false}) {
        SCOPED_TRACE(system ? "system fill" : "strip");
        // Makes the system's gradient call fail in the second round, so that the strip has to draw
        // the same rectangle.
        if (!system)
            test::fail_next(test::FailOp::gradient_fill);
        const uiRect r{0, 0, 4, 5};
        ASSERT_EQ(_ui_gfx_fill_gradient(&gc, &r, nullptr, 1, ui_rgb(255, 0, 0), ui_rgb(0, 0, 255)), 0);
        const test::Image img = pixels();
        EXPECT_EQ(at(img, 2, 0), 0xFF0000FFu);
        // The system fill stops short of the far edge (255 x 4 / 5); the strip reaches it.
        EXPECT_EQ(img.rgba[(4 * kSide + 2) * 4 + 2], system ? 204 : 255);
        // Row 2 lies midway down, so the fill has to set alpha too, not just colour. The next
        // check reads x 5, beyond the last column, x 3.
        EXPECT_EQ(img.rgba[(2 * kSide + 2) * 4 + 3], 255);
        EXPECT_EQ(img.rgba[(2 * kSide + 5) * 4 + 3], 0) << "outside the rectangle";
    }
}

// The picture mixes full alpha with a partial alpha of 77 over a gradient. A writer or reader that
// multiplied colour by alpha, or dropped alpha, would not give back the same bytes.
TEST_F(DrawTest, ContextSavedAsPngReadsBackIdentical) {
    _ui_gfx_set_foreground(&gc, ui_rgb(10, 200, 30));
    const uiRect r{0, 0, 40, 30};
    _ui_gfx_fill_gradient(&gc, &r, nullptr, 0, ui_rgb(255, 0, 0), ui_rgb(0, 0, 255));
    _ui_gfx_fill_rect(&gc, ui_gfx_alpha_value(77), 5, 5, 20, 10);
    const uiRect e{30, 30, 20, 14};
    _ui_gfx_fill_ellipse(&gc, nullptr, &e, 1);
    const test::Image img = pixels();
    ASSERT_TRUE(test::save_png(img, "context.png"));
    EXPECT_EQ(test::load_png("context.png"), img);
}

TEST_F(DrawTest, WithoutDisplayEveryCallFails) {
    // The copy is taken while the display level still allows drawing, so it holds valid handles.
    // The calls below therefore fail because of the level and not because of an empty context.
    uiGC copy = gc;
    _ui_set_sysdep_level(0);
    uiGC none{};
    const uiRect r{0, 0, 4, 4};
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"get context", [&] { return _ui_gfx_get_gc(nullptr, 0, &none); }},
        {"offscreen", [&] { return _ui_gfx_create_offscreen_gc(&copy, 4, 4, &none); }},
        {"fill", [&] { return _ui_gfx_fill_rect(&copy, nullptr, 0, 0, 4, 4); }},
        {"line", [&] { return _ui_gfx_draw_line(&copy, nullptr, 0, 0, 4, 4); }},
        {"foreground", [&] { return _ui_gfx_set_foreground(&copy, ui_rgb(1, 2, 3)); }},
        {"clip", [&] { return _ui_gfx_set_clip_rects(&copy, &r, 1); }},
        {"copy", [&] { return _ui_gfx_copy_area(&copy, 0, 0, 4, 4, &copy, 0, 0, 0); }},
        {"depth", [&] { return _ui_gfx_set_depth(&copy, 24); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), -1) << c.name;
    EXPECT_EQ(_ui_gfx_create_rect_region(&r), nullptr);
    EXPECT_EQ(_ui_gfx_create_bitmap(&copy, 4, 4), nullptr);
    // The level is global state and is put back here. The checks above use EXPECT, which carries
    // on after a failure, so this line is still reached.
    _ui_set_sysdep_level(2);
}

} // namespace

namespace {

using namespace plat::win;

using ContextTest = GfxTest;

TEST_F(ContextTest, BufferedContextReachesItsWindowOnlyOnRelease) {
    uiGC target{};
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 16, 16, &target), 0);
    // Both structures share one device context and bitmap, so only target is destroyed at the end.
    uiGC window = target; // stands for a window context whose rectangle is known
    window.region = nullptr;
    window.flags = 0;
    window.rect = {4, 2, 8, 6};
    uiGC buffer{};
    ASSERT_EQ(_ui_gfx_get_buffered_gc(nullptr, &window, &buffer), 0);
    EXPECT_EQ(buffer.saved_dc, window.dc);
    EXPECT_EQ(buffer.rect.x, 4);
    _ui_gfx_set_foreground(&buffer, ui_rgb(255, 0, 0));
    // The buffer takes window coordinates although it stands for the 8 x 6 rectangle at 4,2. Until
    // the release the target shows no colour; afterwards exactly x 4 to 11 and y 2 to 7 are red.
    _ui_gfx_fill_rect(&buffer, nullptr, 4, 2, 8, 6); // window coordinates
    const test::Image blank = test::snapshot_bitmap(target.bitmap);
    EXPECT_EQ(at(blank, 5, 3) >> 8, 0u);
    ASSERT_EQ(_ui_gfx_release_gc(&buffer), 0);
    const test::Image shown = test::snapshot_bitmap(target.bitmap);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(at(shown, x, y) >> 8 == 0xFF0000, x >= 4 && x < 12 && y >= 2 && y < 8) << x << "," << y;
    EXPECT_EQ(window.dc, target.dc) << "the window context stays open for its owner";
    _ui_gfx_destroy_offscreen_gc(&target);
}

TEST_F(ContextTest, ExposeAndWindowContextsOpenAndClose) {
    WndClassExW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"GfxProbe";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    const Hwnd hwnd =
        CreateWindowExW(0, u"GfxProbe", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    uiPaint paint;
    uiGC expose{};
    ASSERT_EQ(_ui_gfx_begin_paint(hwnd, &paint, &expose), 0);
    EXPECT_NE(expose.dc, nullptr);
    EXPECT_EQ(expose.depth, 24);
    EXPECT_EQ(_ui_gfx_fill_rect(&expose, nullptr, 0, 0, 4, 4), 0);
    // Ending the paint clears the context's handle, as the release does for a window context
    // below.
    EXPECT_EQ(_ui_gfx_end_paint(hwnd, &paint, &expose), 0);
    EXPECT_EQ(expose.dc, nullptr);
    uiGC window{};
    ASSERT_EQ(_ui_gfx_get_gc(hwnd, 1, &window), 0);
    EXPECT_EQ(window.flags, UI_GC_OVER_CHILDREN);
    uiRect size{};
    EXPECT_EQ(_ui_gfx_get_size(&window, &size), 0);
    EXPECT_EQ(size.width, 10) << "the client rectangle";
    EXPECT_EQ(size.height, 10);
    EXPECT_EQ(_ui_gfx_release_gc(&window), 0);
    EXPECT_EQ(window.dc, nullptr);
    DestroyWindow(hwnd);
    UnregisterClassW(u"GfxProbe", nullptr);
}

// Windows of one class for the tests of a window and its children; the class goes with the test.
class WindowTest : public GfxTest {
protected:
    // Uses EXPECT because a constructor can't contain ASSERT, which returns a value from the
    // function on failure.
    WindowTest() {
        WndClassExW wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = kClass;
        EXPECT_NE(RegisterClassExW(&wc), 0);
    }
    // The parent goes first and takes its children with it; a class can't be unregistered while a
    // window of it exists.
    ~WindowTest() override {
        DestroyWindow(parent_);
        UnregisterClassW(kClass, nullptr);
    }
    // A visible top-level window of 40 x 40 at the screen's corner.
    Hwnd Parent() {
        parent_ = CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                  nullptr, nullptr);
        return parent_;
    }
    // Parent() must have run, since a child window can't be created without a parent. The position
    // is relative to the parent's client area, and the handle needs no clean-up of its own.
    Hwnd Child(Dword ex_style, Dword style, int x, int y, int w, int h) {
        return CreateWindowExW(ex_style, kClass, u"", WS_CHILD | style, x, y, w, h, parent_, nullptr, nullptr,
                               nullptr);
    }

    static constexpr const char16_t* kClass = u"GfxWindows";
    // Null until Parent() runs. It holds one window, so a second call in the same test would lose
    // the first.
    Hwnd parent_ = nullptr;
};

// What the children of a window cover: the visible ones that are not transparent, each by its client
// rectangle in the parent's coordinates.
TEST_F(WindowTest, ChildRegionJoinsTheVisibleChildren) {
    const Hwnd parent = Parent();
    Child(0, WS_VISIBLE, 2, 3, 5, 4);
    Child(0, WS_VISIBLE, 20, 10, 5, 4);
    Child(0, 0, 30, 30, 5, 4);                          // hidden
    Child(WS_EX_TRANSPARENT, WS_VISIBLE, 10, 30, 5, 4); // transparent
    // An empty region to be filled through its address; the test owns it and deletes it at the
    // end.
    Hrgn covered = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(_ui_gfx_child_region(&covered, nullptr, parent, 0, 0), 0);
    Rect box{};
    GetRgnBox(covered, &box);
    // The two counted children span x 2 to 7 and 20 to 25, y 3 to 7 and 10 to 14, with the far
    // edges exclusive, so the box is 2, 3, 25, 14. Either of the other two children would push the
    // bottom to 34.
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 25);
    EXPECT_EQ(box.bottom, 14);
    // These are the last pixels inside each child. The point 10,10 lies within the bounding box
    // but in neither child, which tells a true union from a plain box.
    EXPECT_NE(PtInRegion(covered, 6, 6), 0);
    EXPECT_NE(PtInRegion(covered, 24, 13), 0);
    EXPECT_EQ(PtInRegion(covered, 10, 10), 0) << "between the children";
    DeleteObject(covered);
}

// A context over a window's children still leaves its siblings alone: a sibling above it keeps its
// picture where the two overlap.
TEST_F(WindowTest, AContextOverTheChildrenLeavesTheSiblingsUnpainted) {
    const Hwnd parent = Parent();
    const Hwnd below = Child(0, WS_VISIBLE, 0, 0, 20, 20);
    const Hwnd above = Child(0, WS_VISIBLE, 10, 10, 20, 20);
    // Fixes the stacking order instead of relying on the order of creation. The flags keep
    // position and size, so the zeros are ignored.
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    uiGC over{};
    ASSERT_EQ(_ui_gfx_get_gc(below, 1, &over), 0);
    _ui_gfx_set_foreground(&over, ui_rgb(255, 0, 0));
    EXPECT_EQ(_ui_gfx_fill_rect(&over, nullptr, 0, 0, 20, 20), 0);
    EXPECT_EQ(_ui_gfx_release_gc(&over), 0);
    const test::Image shown = test::snapshot_window(parent);
    // Point 5,5 belongs to the lower window alone, while 15,15 lies in the overlap, x and y 10 to
    // 19. The fill covers both, so only clipping against the sibling keeps red out of the second.
    EXPECT_EQ(at(shown, 5, 5) >> 8, 0xFF0000u) << "the window itself";
    EXPECT_NE(at(shown, 15, 15) >> 8, 0xFF0000u) << "the sibling above it";
}

} // namespace
