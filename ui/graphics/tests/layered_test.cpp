// Layered windows and fades over the window system: a layered top-level window hands its picture to
// the screen, the same opacity set twice pushes once, a child window cannot be layered, and a fade of
// 100 ms loses 63 of its alpha a tick and ends after the fifth. With the switch at F (a program of its
// own) windows stay opaque. The windows of a layered window paint into its one picture, each only on
// what of it they show; nothing is drawn while the window awaits its repaint, and contexts closed
// while the picture is being pushed make the push repaint again instead of pushing themselves.
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/tests/gfx_fixture.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace plat::win;

int Pushes(const std::vector<std::string>& log) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("layered push") != std::string::npos;
    }));
}

class LayeredTest : public GfxTest {
protected:
    LayeredTest() {
        // The window system was reset: the class is registered again.
        WndClassExW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"LayeredTest";
        RegisterClassExW(&wc);
        top = CreateWindowExW(0, u"LayeredTest", u"top", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr,
                              nullptr, nullptr, nullptr);
        child = CreateWindowExW(0, u"LayeredTest", u"child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                                nullptr, nullptr, nullptr);
        (void)test::log_take();
    }
    ~LayeredTest() override {
        _ui_gfx_set_layered(top, 0, 0);
        DestroyWindow(top);
    }

    Hwnd top = nullptr;
    Hwnd child = nullptr;
};

TEST_F(LayeredTest, ALayeredWindowPushesItsPictureAndAChildCannotBeLayered) {
    if (std::getenv("UI_LAYERED_WINDOWS")) {
        // Switched off: windows stay opaque.
        EXPECT_EQ(_ui_gfx_set_layered(top, 40, 30), -1);
        EXPECT_EQ(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        EXPECT_EQ(Pushes(test::log_take()), 0);
        return;
    }
    EXPECT_EQ(_ui_gfx_set_layered(child, 10, 10), -1);
    ASSERT_EQ(_ui_gfx_set_layered(top, 40, 30), 0);
    EXPECT_NE(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(Pushes(test::log_take()), 1);
    // One opacity set twice pushes once.
    EXPECT_EQ(_ui_gfx_set_alpha(top, 128), 0);
    EXPECT_EQ(_ui_gfx_set_alpha(top, 128), 0);
    EXPECT_EQ(Pushes(test::log_take()), 1);
    // A context opened on the child draws into the top-level window's picture; closing it shows it.
    uiGC child_gc{};
    ASSERT_EQ(_ui_gfx_get_gc(child, 0, &child_gc), 0);
    EXPECT_EQ(child_gc.depth, 32);
    _ui_gfx_set_foreground(&child_gc, ui_rgb(255, 0, 0));
    EXPECT_EQ(_ui_gfx_fill_rect(&child_gc, nullptr, 0, 0, 10, 10), 0);
    EXPECT_EQ(_ui_gfx_release_gc(&child_gc), 0);
    EXPECT_EQ(Pushes(test::log_take()), 1);
    // A zero size ends it.
    EXPECT_EQ(_ui_gfx_set_layered(top, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

// A window without a picture of its own takes its opacity from the window system; full opacity on an
// opaque window leaves it as it is.
TEST_F(LayeredTest, AWindowWithoutAPictureTakesItsOpacityAsAnAttribute) {
    EXPECT_EQ(_ui_gfx_set_alpha(top, 255), 0);
    EXPECT_EQ(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(_ui_gfx_set_alpha(top, 100), 0);
    EXPECT_NE(GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    uint8_t alpha = 0;
    Dword flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(top, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 100);
    EXPECT_NE(flags & LWA_ALPHA, 0u);
    EXPECT_EQ(Pushes(test::log_take()), 0);
}

TEST_F(LayeredTest, AHundredMillisecondFadeLoses63ATickAndEndsAfterTheFifth) {
    EXPECT_EQ(ui_gfx_detail::fade_step(100), 63);
    EXPECT_EQ(ui_gfx_detail::fade_step(250), 25);
    int alpha = 255;
    std::vector<int> seen;
    int ticks = 0;
    while (true) {
        ++ticks;
        if (!ui_gfx_detail::fade_tick(&alpha, ui_gfx_detail::fade_step(100))) {
            break;
        }
        seen.push_back(alpha);
    }
    EXPECT_EQ(seen, (std::vector<int>{192, 129, 66, 3}));
    EXPECT_EQ(ticks, 5);

    // The fade thread runs the same ticks on its own window, then ends.
    const Hbitmap snapshot = CreateCompatibleBitmap(screen_dc, 8, 8);
    ASSERT_NE(snapshot, nullptr);
    const uiRect rect{100, 100, 8, 8};
    ASSERT_EQ(_ui_gfx_fade_window(snapshot, &rect, 100), 0);
    int last = 0;
    ASSERT_TRUE(ui_gfx_detail::fades_wait(10000, &last));
    EXPECT_EQ(last, 5);
    // The fade window's class, as the first fade registered it.
    WndClassExW fade_class{};
    ASSERT_TRUE(GetClassInfoExW(_uint_instance(), u"Fade", &fade_class));
    EXPECT_EQ(fade_class.hCursor, LoadCursorW(nullptr, make_int_resource(IDC_ARROW)));
    EXPECT_EQ(fade_class.style & 0x0800u, 0x0800u) << "the class saves what its windows cover";
}

// Windows that paint their client area in their colour through the drawing calls; a paint may ask for
// the repaint of another window once.
struct Painter {
    int32_t colour = 0;
    Hwnd then_invalidate = nullptr;
    int paints = 0;
    // The last paint's rectangle, and whether the window still awaited a paint while it drew.
    Rect painted{};
    bool pending_while_drawing = false;
};
std::map<Hwnd, Painter>& Painters() {
    static std::map<Hwnd, Painter> painters;
    return painters;
}

void Fill(Hwnd window, uiGC* gc) {
    Rect client{};
    GetClientRect(window, &client);
    _ui_gfx_set_foreground(gc, Painters()[window].colour);
    _ui_gfx_fill_rect(gc, nullptr, 0, 0, client.right, client.bottom);
}

Lresult PaintProc(Hwnd window, Uint message, Wparam wp, Lparam lp) {
    if (message == WM_PRINTCLIENT) {
        // Printed into the context it is given, as when the window became layered.
        uiGC gc{};
        if (_ui_gfx_wrap_dc(window, reinterpret_cast<Hdc>(wp), &gc) == 0) {
            Fill(window, &gc);
        }
        return 0;
    }
    if (message != WM_PAINT) {
        return message == WM_ERASEBKGND ? 1 : DefWindowProcW(window, message, wp, lp);
    }
    Painter& painter = Painters()[window];
    ++painter.paints;
    uiPaint paint{};
    uiGC gc{};
    if (_ui_gfx_begin_paint(window, &paint, &gc) == 0) {
        painter.painted = paint.rcPaint;
        painter.pending_while_drawing = GetUpdateRect(window, nullptr, 0) != 0;
        Fill(window, &gc);
        if (painter.then_invalidate) {
            InvalidateRect(painter.then_invalidate, nullptr, 0);
            painter.then_invalidate = nullptr;
        }
        _ui_gfx_end_paint(window, &paint, &gc);
    }
    return 0;
}

class LayeredPaintTest : public GfxTest {
protected:
    LayeredPaintTest() {
        // The window system was reset: the class is registered again.
        WndClassExW wc{};
        wc.lpfnWndProc = PaintProc;
        wc.lpszClassName = u"LayeredPaintTest";
        RegisterClassExW(&wc);
        Painters().clear();
        // b is made last, so it lies in front of a where they overlap; hidden is not shown.
        top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 40, 30, nullptr, kBlue);
        a = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, kGreen);
        b = Make(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, top, kRed);
        hidden = Make(WS_CHILD, 20, 0, 10, 10, top, kRed);
        (void)test::log_take();
    }
    // Every case starts from the window made layered and drawn into its picture.
    void SetUp() override {
        if (std::getenv("UI_LAYERED_WINDOWS")) {
            GTEST_SKIP() << "layered windows are off";
        }
        ASSERT_EQ(_ui_gfx_set_layered(top, 40, 30), 0);
        pushes_made_layered = Pushes(test::log_take());
    }
    ~LayeredPaintTest() override {
        _ui_gfx_set_layered(top, 0, 0);
        DestroyWindow(top);
    }
    Hwnd Make(Dword style, int x, int y, int w, int h, Hwnd parent, int32_t colour) {
        const Hwnd window = CreateWindowExW(0, u"LayeredPaintTest", u"", style, x, y, w, h, parent, nullptr,
                                            nullptr, nullptr);
        Painters()[window].colour = colour;
        return window;
    }
    // The picture's alpha at a point.
    uint32_t Alpha(int x, int y) const {
        const Atom property = FindAtomW(u"UINT Layered Window Buffer");
        const auto buffer = static_cast<Hbitmap>(GetPropW(top, make_int_atom(property)));
        return at(test::snapshot_bitmap(buffer), x, y) & 0xFF;
    }
    // The picture's colour at a point, without its alpha.
    uint32_t Picture(int x, int y) const {
        // The picture is kept under the local atom of its property's name.
        const Atom property = FindAtomW(u"UINT Layered Window Buffer");
        const auto buffer = static_cast<Hbitmap>(GetPropW(top, make_int_atom(property)));
        return at(test::snapshot_bitmap(buffer), x, y) >> 8;
    }
    static constexpr int32_t kBlue = ui_rgb(0, 0, 255);
    static constexpr int32_t kGreen = ui_rgb(0, 255, 0);
    static constexpr int32_t kRed = ui_rgb(255, 0, 0);
    static constexpr int32_t kWhite = ui_rgb(255, 255, 255);

    Hwnd top = nullptr;
    Hwnd a = nullptr;
    Hwnd b = nullptr;
    Hwnd hidden = nullptr;
    int pushes_made_layered = 0;
};

// Fills the window's client area white through a context of its own (not a paint's).
void FillWhite(Hwnd window, uiGC* gc) {
    ASSERT_EQ(_ui_gfx_get_gc(window, 0, gc), 0);
    _ui_gfx_set_foreground(gc, ui_rgb(255, 255, 255));
    _ui_gfx_fill_rect(gc, nullptr, 0, 0, 10, 10);
}

TEST_F(LayeredPaintTest, EachWindowPaintsOnlyWhatItShowsOfThePicture) {
    EXPECT_EQ(pushes_made_layered, 1);
    struct Point {
        const char* what;
        int x, y;
        uint32_t rgb;
    };
    const Point points[] = {
        {"the top-level window around its children", 30, 20, 0x0000FF},
        {"a where nothing covers it", 1, 1, 0x00FF00},
        {"b in front of a", 6, 6, 0xFF0000},
        {"b beyond a", 14, 14, 0xFF0000},
        {"the hidden child's place", 25, 5, 0x0000FF},
    };
    for (const Point& point : points) {
        EXPECT_EQ(Picture(point.x, point.y), point.rgb) << point.what;
    }
    // A context of a window behind a sibling, or of a hidden one, stays within what shows of it.
    for (const Hwnd window : {a, hidden}) {
        uiGC gc{};
        FillWhite(window, &gc);
        _ui_gfx_release_gc(&gc);
    }
    EXPECT_EQ(Picture(1, 1), 0xFFFFFFu);
    EXPECT_EQ(Picture(6, 6), 0xFF0000u);
    EXPECT_EQ(Picture(25, 5), 0x0000FFu);
}

TEST_F(LayeredPaintTest, NothingIsDrawnWhileTheWindowAwaitsItsRepaint) {
    InvalidateRect(top, nullptr, 0);
    uiGC gc{};
    FillWhite(a, &gc);
    EXPECT_EQ(gc.dc, nullptr);
    EXPECT_EQ(_ui_gfx_release_gc(&gc), 0);
    EXPECT_EQ(Pushes(test::log_take()), 0);
    EXPECT_EQ(Picture(1, 1), 0x00FF00u);
    // The repaint that follows draws the window again and pushes it.
    Painters()[top].colour = kWhite;
    UpdateWindow(top);
    EXPECT_EQ(Pushes(test::log_take()), 1);
    EXPECT_EQ(Picture(30, 20), 0xFFFFFFu);
    EXPECT_EQ(Picture(1, 1), 0x00FF00u);
}

TEST_F(LayeredPaintTest, PaintsDuringAPushRepaintAgainInsteadOfPushing) {
    // b's paint, inside a's push, asks for a's repaint; that one comes in a further round of the
    // same push.
    Painters()[a].colour = kWhite;
    Painters()[a].then_invalidate = b;
    Painters()[b].colour = kGreen;
    Painters()[b].then_invalidate = a;
    const int a_paints = Painters()[a].paints;
    InvalidateRect(a, nullptr, 0);
    UpdateWindow(a);
    EXPECT_EQ(Pushes(test::log_take()), 1);
    EXPECT_EQ(Painters()[a].paints, a_paints + 2);
    Rect pending{};
    EXPECT_FALSE(GetUpdateRect(a, &pending, 0));
    EXPECT_FALSE(GetUpdateRect(b, &pending, 0));
    EXPECT_EQ(Picture(1, 1), 0xFFFFFFu);
    EXPECT_EQ(Picture(14, 14), 0x00FF00u);
}

// Printed into the picture, a window draws at its place and only where it shows: a grandchild reaching
// out of its parent is cut to the parent, and to what the parent's sibling in front leaves.
TEST_F(LayeredPaintTest, APrintedGrandchildStaysInsideWhatShowsOfItsParent) {
    const Hwnd c = Make(WS_CHILD | WS_VISIBLE, 0, 5, 20, 20, a, kWhite);
    ASSERT_EQ(_ui_gfx_set_layered(top, 40, 30), 0);
    EXPECT_EQ(Picture(2, 7), 0xFFFFFFu) << "c inside a";
    EXPECT_EQ(Picture(6, 7), 0xFF0000u) << "b in front of a and c";
    EXPECT_EQ(Picture(2, 12), 0x0000FFu) << "below a: the top-level window";
    EXPECT_EQ(Picture(18, 20), 0x0000FFu) << "beyond a and b: the top-level window";
    DestroyWindow(c);
}

// A child's context draws at the child's place in the picture, and so does the alpha it writes.
TEST_F(LayeredPaintTest, AChildsAlphaLandsOnItsOwnPlaceInThePicture) {
    uiGC gc{};
    ASSERT_EQ(_ui_gfx_get_gc(b, 0, &gc), 0);
    _ui_gfx_fill_rect(&gc, ui_gfx_alpha_value(128), 0, 0, 10, 10);
    _ui_gfx_release_gc(&gc);
    EXPECT_EQ(Alpha(14, 14), 128u);
    EXPECT_EQ(Alpha(5, 5), 128u);
    EXPECT_EQ(Alpha(4, 4), 255u);
    EXPECT_EQ(Alpha(16, 16), 255u);
}

// A paint into the picture is over as soon as it starts, and covers the whole window, whatever part
// of it asked to be painted.
TEST_F(LayeredPaintTest, APaintIntoThePictureCoversTheWholeWindowAndEndsAtOnce) {
    Painters()[b].colour = kWhite;
    const Rect corner{0, 0, 2, 2};
    InvalidateRect(b, &corner, 0);
    UpdateWindow(b);
    const Painter& painter = Painters()[b];
    EXPECT_EQ(painter.painted.left, 0);
    EXPECT_EQ(painter.painted.top, 0);
    EXPECT_EQ(painter.painted.right, 10);
    EXPECT_EQ(painter.painted.bottom, 10);
    EXPECT_FALSE(painter.pending_while_drawing);
    EXPECT_EQ(Pushes(test::log_take()), 1);
    EXPECT_EQ(Picture(14, 14), 0xFFFFFFu);
}

// A window printed into a bitmap of the caller's own draws into that bitmap, not into the layered
// picture: the caller gets what it asked for, and the picture and the screen stay as they were.
TEST_F(LayeredPaintTest, AChildPrintedIntoACallersBitmapDrawsThere) {
    const Hdc screen = GetDC(nullptr);
    const Hdc dc = CreateCompatibleDC(screen);
    const Hbitmap bitmap = CreateCompatibleBitmap(screen, 10, 10);
    ReleaseDC(nullptr, screen);
    const Hgdiobj previous = SelectObject(dc, bitmap);
    Painters()[a].colour = kWhite;
    SendMessageW(a, WM_PRINTCLIENT, reinterpret_cast<Wparam>(dc), PRF_CLIENT);
    SelectObject(dc, previous);
    DeleteDC(dc);
    EXPECT_EQ(at(test::snapshot_bitmap(bitmap), 1, 1) >> 8, 0xFFFFFFu);
    DeleteObject(bitmap);
    EXPECT_EQ(Pushes(test::log_take()), 0);
    EXPECT_EQ(Picture(1, 1), 0x00FF00u);
}

} // namespace
