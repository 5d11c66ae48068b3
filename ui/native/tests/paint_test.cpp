// Painting an expose from the view tree into the window, compared with a reviewed picture, and the
// count of fills an expose of many stacked opaque views asks for.
#include "ui/native/paint.h"
#include "ui/native/views.h"

#include "platform/win/test.h"
#include "ui/graphics/draw/gc.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

namespace wt = plat::win::test;

std::map<const uiView*, int32_t> colours;
long long painted_pixels = 0;

void Fill(uiView* view, uiGC* gc) {
    _ui_gfx_set_foreground(gc, colours[view]);
    _ui_gfx_fill_rect(gc, 0, 0, 0, view->width, view->height);
}

// Counts the pixels the clip lets through, then fills.
void CountingFill(uiView* view, uiGC* gc) {
    plat::win::Hrgn clip = plat::win::CreateRectRgn(0, 0, 0, 0);
    if (plat::win::GetClipRgn(gc->dc, clip) == 1) {
        std::vector<uiRect> rects(size_t(_ui_gfx_get_region_rects(clip, nullptr)));
        _ui_gfx_get_region_rects(clip, rects.data());
        for (const uiRect& r : rects) {
            painted_pixels += static_cast<long long>(r.width) * r.height;
        }
    }
    plat::win::DeleteObject(clip);
    Fill(view, gc);
}

constexpr int32_t kRed = 0x010000FF;
constexpr int32_t kBlue = 0x01FF0000;
constexpr int32_t kGreen = 0x0100C000;

class Painting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        window_ = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, nullptr);
        const uiRect rect{40, 40, 120, 100};
        _uint_window_set_rect(window_, &rect);
        root_ = Make(nullptr, {0, 0, 120, 100}, kRed, Fill);
        _ui_view_set_native_window(root_, window_);
        _uint_window_show(window_, 0, 0, 0);
    }

    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            _ui_view_destroy(&*it);
        }
        colours.clear();
        ui_testing::run_until_idle();
    }

    uiView* Make(uiView* parent, uiRect rect, int32_t colour, uiViewDraw draw) {
        uiViewClass view_class;
        view_class.draw = draw;
        uiView* view = _ui_view_create(sizeof(uiView), &view_class);
        colours[view] = colour;
        if (parent != nullptr) {
            _ui_view_reparent(parent, view, 1, nullptr);
        }
        _ui_view_set_geometry(view, &rect, 0, 0);
        _ui_view_show(view, 0);
        made_.push_back(view);
        return view;
    }

    uiNativeWindow* window_ = nullptr;
    uiView* root_ = nullptr;
    std::vector<uiView*> made_;
};

TEST_F(Painting, TranslucentAndOpaqueViewsOverARedRoot) {
    uiView* half = Make(root_, {10, 10, 50, 50}, kBlue, Fill);
    _ui_view_set_opacity(half, 128);
    Make(root_, {40, 40, 60, 40}, kGreen, Fill);
    ui_testing::run_until_idle();
    const wt::Image image = wt::snapshot_window(window_->hwnd, wt::Area::client);
    EXPECT_TRUE(
        ui_testing::expect_golden(image, "views_blend",
                                  "a red window, a half-blended purple square at the top left, and a green "
                                  "rectangle over its lower right corner"));
}

TEST_F(Painting, AnExposeOfStackedOpaqueViewsDrawsEachPixelOnce) {
    colours[root_] = kRed;
    root_->draw = CountingFill;
    for (int i = 0; i < 1000; ++i) {
        Make(root_, {(i * 7) % 80, (i * 3) % 60, 40, 40}, 0x01000000 | (i * 2654435761u & 0xFFFFFF),
             CountingFill);
    }
    ui_testing::run_until_idle();
    painted_pixels = 0;
    _ui_view_invalidate(root_, nullptr);
    ui_testing::run_until_idle();
    EXPECT_EQ(painted_pixels, 120 * 100);
}

} // namespace

namespace {

TEST_F(Painting, AnOpaqueViewOverAChildWindowCutsAHoleInItsShape) {
    uiView* owner = Make(root_, {10, 10, 60, 50}, kBlue, Fill);
    _ui_view_add_window(owner);
    ASSERT_NE(owner->window, nullptr);
    const plat::win::Hwnd child = owner->window->hwnd;
    EXPECT_NE(plat::win::IsWindowVisible(child), 0);
    uiView* cover = Make(root_, {40, 30, 60, 40}, kGreen, Fill);
    ui_testing::run_until_idle();
    plat::win::Hrgn shape = plat::win::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(plat::win::GetWindowRgn(child, shape), 0);
    // The cover lies over the window's lower right part, (30, 20) on in the window's space.
    EXPECT_NE(plat::win::PtInRegion(shape, 5, 5), 0);
    EXPECT_EQ(plat::win::PtInRegion(shape, 35, 25), 0);
    EXPECT_NE(plat::win::PtInRegion(shape, 55, 5), 0);
    // Covered entirely it is hidden; uncovered it shows whole again.
    const uiRect all{0, 0, 120, 100};
    _ui_view_set_geometry(cover, &all, 1, 1);
    EXPECT_EQ(plat::win::IsWindowVisible(child), 0);
    _ui_view_show(cover, 1);
    EXPECT_NE(plat::win::IsWindowVisible(child), 0);
    // No region, or one without the hole.
    if (plat::win::GetWindowRgn(child, shape) != 0) {
        EXPECT_NE(plat::win::PtInRegion(shape, 35, 25), 0);
    }
    plat::win::DeleteObject(shape);
}

} // namespace
