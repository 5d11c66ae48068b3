// Painting an expose from the view tree into the window, compared with a reviewed picture, and the
// count of fills an expose of many stacked opaque views asks for.
#include "ui/native/paint.h"
#include "ui/native/views.h"

#include "platform/win/test.h"
#include "ui/graphics/draw/gc.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/krn.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

namespace wt = plat::win::test;

// A draw callback gets only the view and the context, so it looks its colour up here. The entry
// must exist before the view first draws, as a missing one would be added with the value 0.
std::map<const uiView*, int32_t> colours;
// Sum over all CountingFill calls since it was last set to 0. A pixel drawn by two views counts
// twice.
long long painted_pixels = 0;

void Fill(uiView* view, uiGC* gc) {
    _ui_gfx_set_foreground(gc, colours[view]);
    _ui_gfx_fill_rect(gc, 0, 0, 0, view->width, view->height);
}

// Counts the pixels the clip lets through, then fills.
void CountingFill(uiView* view, uiGC* gc) {
    // GetClipRgn copies into an existing region, hence the empty one made first. It returns 1 only
    // if the context has a clip; without one nothing is counted.
    plat::win::Hrgn clip = plat::win::CreateRectRgn(0, 0, 0, 0);
    if (plat::win::GetClipRgn(gc->dc, clip) == 1) {
        // The first call, without a buffer, gives the number of rectangles; the second fills them
        // in.
        std::vector<uiRect> rects(size_t(_ui_gfx_get_region_rects(clip, nullptr)));
        _ui_gfx_get_region_rects(clip, rects.data());
        for (const uiRect& r : rects) {
            // The rectangles of a region do not overlap, so their areas add up to the number of
            // pixels.
            painted_pixels += static_cast<long long>(r.width) * r.height;
        }
    }
    plat::win::DeleteObject(clip);
    Fill(view, gc);
}

// Red is in the lowest byte and blue in the third, the reverse of what PixelAt returns: kBlue,
// 0x01FF0000, is read back from a picture as 0x0000FF.
constexpr int32_t kRed = 0x010000FF;
constexpr int32_t kBlue = 0x01FF0000;
constexpr int32_t kGreen = 0x0100C000;

// Gives each test a window whose client area is covered by a red root view of 120 by 100; the
// tests stack their views on that root.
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
        // Backwards, so that children go before the parent they were made under. The window needs
        // no release here, since destroying the root view releases it.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            _ui_view_destroy(&*it);
        }
        colours.clear();
        ui_testing::run_until_idle();
    }

    // Makes a visible view and records it for TearDown. The rectangle is in the parent's space;
    // without a parent the view is a root. The colour is entered first, so it is there whenever
    // the view comes to draw.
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
    // 128 of 255 is about half, so blue over the red root turns purple. The green view covers the
    // square from (40, 40) to (60, 60).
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
    // The root counts as well, since the parts no other view covers are its share of the total.
    root_->draw = CountingFill;
    for (int i = 0; i < 1000; ++i) {
        // Offsets stay below 80 and 60, so each 40 by 40 view lies within the root's 120 by 100.
        // The unsigned product wraps and its low 24 bits scatter the colours.
        Make(root_, {(i * 7) % 80, (i * 3) % 60, 40, 40}, 0x01000000 | (i * 2654435761u & 0xFFFFFF),
             CountingFill);
    }
    ui_testing::run_until_idle();
    // Set to 0 only after the first paint of the new views is over, so that a single expose is
    // measured.
    painted_pixels = 0;
    _ui_view_invalidate(root_, nullptr);
    ui_testing::run_until_idle();
    // The 1000 views alone have 1,600,000 pixels. The sum can be 12,000 only if each view's clip
    // leaves out what the views above it cover.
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
    // In the root's space the window spans (10, 10) to (70, 60) and the cover starts at (40, 30).
    // The hole is therefore (30, 20) to (60, 50) in the window's own space: (35, 25) is in it,
    // while (55, 5) lies above it.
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
    // The effect on the window is checked without running the event loop, so it has to happen
    // within the call.
    _ui_view_set_geometry(cover, &all, 1, 1);
    EXPECT_EQ(plat::win::IsWindowVisible(child), 0);
    // A second argument of 1 hides the view; 0, as in Make, shows it.
    _ui_view_show(cover, 1);
    EXPECT_NE(plat::win::IsWindowVisible(child), 0);
    // No region, or one without the hole.
    if (plat::win::GetWindowRgn(child, shape) != 0) {
        EXPECT_NE(plat::win::PtInRegion(shape, 35, 25), 0);
    }
    plat::win::DeleteObject(shape);
}

TEST_F(Painting, DestroyingAViewOverAChildWindowGivesTheWindowItsWholeShapeBack) {
    uiView* owner = Make(root_, {10, 10, 60, 50}, kBlue, Fill);
    _ui_view_add_window(owner);
    ASSERT_NE(owner->window, nullptr);
    const plat::win::Hwnd child = owner->window->hwnd;
    uiView* cover = Make(root_, {0, 0, 120, 100}, kGreen, Fill);
    ui_testing::run_until_idle();
    EXPECT_EQ(plat::win::IsWindowVisible(child), 0);
    // The cover was made last, so this takes it off the list; otherwise TearDown would destroy it
    // a second time.
    made_.pop_back();
    _ui_view_destroy(&cover);
    ui_testing::run_until_idle();
    EXPECT_NE(plat::win::IsWindowVisible(child), 0);
    plat::win::Hrgn shape = plat::win::CreateRectRgn(0, 0, 0, 0);
    if (plat::win::GetWindowRgn(child, shape) != 0) {
        EXPECT_NE(plat::win::PtInRegion(shape, 35, 25), 0);
    }
    plat::win::DeleteObject(shape);
}

} // namespace

namespace {

namespace win = plat::win;

// Draw calls per view, counted by CountedFill and cleared once the set-up has painted.
std::map<const uiView*, int> draws;
void CountedFill(uiView* view, uiGC* gc) {
    ++draws[view];
    Fill(view, gc);
}

// A blue view with a green stripe at x 30 to 40 of its own space.
void Striped(uiView* view, uiGC* gc) {
    Fill(view, gc);
    _ui_gfx_set_foreground(gc, kGreen);
    _ui_gfx_fill_rect(gc, 0, 30, 0, 10, view->height);
}

// Returns 0xRRGGBB and leaves out the fourth byte. The position is not checked against the image's
// size.
uint32_t PixelAt(const wt::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[size_t(y * image.width + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The first paint is finished before a test starts, so neither pending areas nor draw counts from
// the set-up mix into its results.
class Repainting : public Painting {
protected:
    void SetUp() override {
        Painting::SetUp();
        ui_testing::run_until_idle();
        draws.clear();
    }

    // The box of what the window has left to paint.
    win::Rect Pending() {
        // Only asks: the last argument, 0, requests no erasing, and the area stays pending. With
        // nothing to paint the box is all zeros.
        win::Rect box{0, 0, 0, 0};
        win::GetUpdateRect(window_->hwnd, &box, 0);
        return box;
    }
};

// Nothing is asked for under a hidden parent, at opacity 0, at width 0 or outside the root. The
// container spans (0, 60) to (100, 100) and its foreign child takes the left 50 pixels, which
// leaves (50, 60) to (100, 100).
TEST_F(Repainting, OnlyWhatShowsIsAskedForAndForeignContentIsLeftOut) {
    uiView* hidden_parent = Make(root_, {0, 0, 50, 50}, kBlue, Fill);
    uiView* under_hidden = Make(hidden_parent, {5, 5, 10, 10}, kBlue, Fill);
    _ui_view_show(hidden_parent, 1);
    uiView* transparent = Make(root_, {60, 0, 20, 20}, kBlue, Fill);
    _ui_view_set_opacity(transparent, 0);
    uiView* flat = Make(root_, {60, 30, 0, 20}, kBlue, Fill);
    uiView* outside = Make(root_, {200, 200, 20, 20}, kBlue, Fill);
    uiView* container = Make(root_, {0, 60, 100, 40}, kBlue, Fill);
    uiView* foreign = Make(container, {0, 0, 50, 40}, kGreen, Fill);
    _ui_view_set_foreign(foreign, 1);
    ui_testing::run_until_idle();
    const struct {
        uiView* view;
        win::Rect pending;
    } cases[] = {
        {under_hidden, {0, 0, 0, 0}},      {transparent, {0, 0, 0, 0}}, {flat, {0, 0, 0, 0}},
        {outside, {0, 0, 0, 0}},           {container, {50, 60, 100, 100}},
        {hidden_parent, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Clears what the row before left pending. The event loop is not run within the table, so
        // the request is still there to be read.
        win::ValidateRect(window_->hwnd, nullptr);
        _ui_view_invalidate(c.view, nullptr);
        const win::Rect box = Pending();
        EXPECT_EQ(box.left, c.pending.left);
        EXPECT_EQ(box.top, c.pending.top);
        EXPECT_EQ(box.right, c.pending.right);
        EXPECT_EQ(box.bottom, c.pending.bottom);
    }
}

TEST_F(Repainting, PaintingNowFromAViewDrawsItAndWhatIsAboveItAndValidatesIt) {
    // The root shows through the view, which does not hide what lies below it.
    uiView* below = Make(root_, {10, 10, 60, 60}, kBlue, CountedFill);
    _ui_view_set_opaque(below, 0);
    // Placed in the space of the view below, it starts at (30, 30) in the window.
    uiView* above = Make(below, {20, 20, 60, 60}, kGreen, CountedFill);
    root_->draw = CountedFill;
    ui_testing::run_until_idle();
    const struct {
        int from_root;
        int root;
        int below;
        int above;
    } cases[] = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        draws.clear();
        _ui_view_invalidate(root_, nullptr);
        // In the space of the view painted from, so (10, 10) to (70, 70) in the window. That holds
        // the point (15, 15) but not (100, 90), which stays pending because the root was
        // invalidated as a whole.
        const uiRect area{0, 0, 60, 60};
        _ui_view_paint_now(below, &area, c.from_root);
        EXPECT_EQ(draws[root_], c.root);
        EXPECT_EQ(draws[below], c.below);
        EXPECT_EQ(draws[above], c.above);
        // The painted part is no longer pending; the rest of the root is.
        win::Hrgn pending = win::CreateRectRgn(0, 0, 0, 0);
        win::GetUpdateRgn(window_->hwnd, pending, 0);
        EXPECT_EQ(win::PtInRegion(pending, 15, 15), 0);
        EXPECT_NE(win::PtInRegion(pending, 100, 90), 0);
        win::DeleteObject(pending);
    }
    const wt::Image image = wt::snapshot_window(window_->hwnd, wt::Area::client);
    EXPECT_EQ(PixelAt(image, 15, 15), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, 50, 50), 0x00C000u);
}

TEST_F(Repainting, AViewContextDrawsInTheViewsSpaceOnlyWhereItShows) {
    uiView* view = Make(root_, {10, 10, 60, 60}, kBlue, Fill);
    Make(root_, {40, 10, 40, 40}, kGreen, Fill);
    // Paints everything first, so that no pending paint later covers what is drawn through the
    // context.
    ui_testing::run_until_idle();
    uiGC gc;
    ASSERT_EQ(_ui_view_get_gc(view, nullptr, 0, &gc), 0);
    _ui_gfx_set_foreground(&gc, kRed);
    _ui_gfx_fill_rect(&gc, 0, 0, 0, 60, 60);
    _ui_view_release_gc(&gc);
    const wt::Image image = wt::snapshot_window(window_->hwnd, wt::Area::client);
    // The fill covers (10, 10) to (70, 70) in the window. The green sibling spans (40, 10) to (80,
    // 50), so (45, 15) keeps its colour while (45, 65), below it, turns red.
    EXPECT_EQ(PixelAt(image, 12, 12), 0xFF0000u);
    EXPECT_EQ(PixelAt(image, 45, 15), 0x00C000u); // under the green sibling stacked above
    EXPECT_EQ(PixelAt(image, 45, 65), 0xFF0000u);
    // Without a native ancestor there is no context.
    uiViewClass plain;
    uiView* loose = _ui_view_create(sizeof(uiView), &plain);
    // A value other than null beforehand, so that the null checked afterwards must come from the
    // failed call.
    gc.dc = reinterpret_cast<win::Hdc>(1);
    EXPECT_EQ(_ui_view_get_gc(loose, nullptr, 0, &gc), -1);
    EXPECT_EQ(gc.dc, nullptr);
    // Not made through Make, so TearDown does not know of it.
    _ui_view_destroy(&loose);
}

TEST_F(Repainting, ScrollingMovesWhatShowsBeforeAndAfterAndRepaintsTheRest) {
    // Half of the view lies outside the root: only its left 60 pixels show, at x 60 to 120.
    uiView* view = Make(root_, {60, 0, 100, 50}, kBlue, Striped);
    ui_testing::run_until_idle();
    ASSERT_EQ(PixelAt(wt::snapshot_window(window_->hwnd, wt::Area::client), 95, 10), 0x00C000u);
    const uiRect area{0, 0, 100, 50};
    // The stripe shows at x 90 to 100 in the window and moves to 70 to 80. What should come in at
    // 100 to 120 lay outside the root and has no pixels to copy, so that strip is left pending.
    // The picture is taken before the event loop runs and so shows the move itself, not a repaint.
    _ui_view_scroll(view, &area, -20, 0);
    const wt::Image image = wt::snapshot_window(window_->hwnd, wt::Area::client);
    EXPECT_EQ(PixelAt(image, 75, 10), 0x00C000u);
    EXPECT_EQ(PixelAt(image, 95, 10), 0x0000FFu);
    const win::Rect box = Pending();
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 120);
    EXPECT_EQ(box.bottom, 50);
}

} // namespace

namespace {

// Read through the playback hook, so the test switches playback on and off by setting it.
int playing = 0;
int Playing() {
    return playing;
}

std::map<const uiView*, int> window_draws;
void CountWindowDraw(uiView* view, uiGC*) {
    ++window_draws[view];
}

TEST(PaintQueue, DuringPlaybackExposesOfManyWindowsArePaintedInBatches) {
    ASSERT_TRUE(ui_testing::start());
    std::vector<uiNativeWindow*> windows;
    std::vector<uiView*> roots;
    // Windows of 30 by 30 on a grid 40 apart, 30 to a row, so none covers another and each exposes
    // on its own.
    for (int i = 0; i < 300; ++i) {
        uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, nullptr);
        const uiRect rect{(i % 30) * 40, (i / 30) * 40, 30, 30};
        _uint_window_set_rect(window, &rect);
        uiViewClass view_class;
        view_class.draw = CountWindowDraw;
        uiView* root = _ui_view_create(sizeof(uiView), &view_class);
        const uiRect size{0, 0, 30, 30};
        _ui_view_set_geometry(root, &size, 0, 0);
        _ui_view_show(root, 0);
        // Destroying the root view releases its window: the test keeps a reference of its own.
        _uint_window_ref(window);
        _ui_view_set_native_window(root, window);
        _uint_window_show(window, 0, 0, 0);
        windows.push_back(window);
        roots.push_back(root);
    }
    ui_testing::run_until_idle();
    // Outside playback every expose paints at once and starts the interval.
    window_draws.clear();
    _ui_view_flush_paints();
    ui_trail_hooks hooks{};
    hooks.playback_active = Playing;
    _ui_trail_set_hooks(&hooks);
    playing = 1;
    for (uiView* root : roots) {
        _ui_view_invalidate(root, nullptr);
    }
    // A window exposed twice is painted once.
    _ui_view_invalidate(roots[0], nullptr);
    ui_testing::run_until_idle();
    int painted = 0;
    for (uiView* root : roots) {
        // Looking up a root that has not drawn adds it with 0, so windows still waiting count as
        // nothing.
        painted += window_draws[root];
    }
    // The 257th expose finds the queue full: the first 256 are painted and it paints itself.
    EXPECT_EQ(painted, 257);
    // The end of playback paints the rest.
    playing = 0;
    // The event loop is not run after this call, so the 43 windows still waiting must be painted
    // within it. A count of exactly 1 for each root shows that none of the 257 was painted again.
    _ui_krn_global_call_action(56);
    painted = 0;
    for (uiView* root : roots) {
        painted += window_draws[root];
        EXPECT_EQ(window_draws[root], 1);
    }
    EXPECT_EQ(painted, 300);
    // Taken out before the windows go, so neither the clean-up nor a later test in this program
    // asks the test's hook.
    _ui_trail_set_hooks(nullptr);
    for (size_t i = 0; i < roots.size(); ++i) {
        _ui_view_destroy(&roots[i]);
        _uint_window_release(&windows[i]);
    }
    ui_testing::run_until_idle();
}

} // namespace
