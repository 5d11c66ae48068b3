// Window stores, the composed screen, layered windows, update regions and the frame's drawing.
#include "platform/win/gdi.h"
#include "platform/win/testing/golden.h"
#include "platform/win/tests/win_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat::win::testing {
namespace {

// One pixel's colour without its alpha, in a form the checks can compare and print.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The test library finds this by its name and argument type, and a failed check then prints the
// three channels instead of raw bytes.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Turns a rectangle into left, top, right, bottom, so that a check compares all four at once and
// prints them on failure.
std::vector<int> edges(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Pixels are four bytes each, row after row without padding: in an image 200 wide, point 3, 1
// starts at byte (200 + 3) * 4 = 812. The point counts from the image's own corner and must lie
// inside it, since nothing checks the range. The colour is returned by value, so a temporary
// snapshot can be passed.
Rgb at(const test::Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

class Pixels : public WinTest {
public:
    // The window is visible from the start, so it can be drawn on at once, and each new one lies
    // above those created before.
    static Hwnd popup(int x, int y, int w, int h, Dword ex_style = 0) {
        return CreateWindowExW(ex_style, u"Probe", u"", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                               nullptr, nullptr);
    }

    // Draws directly, outside any WM_PAINT. The rectangle is in client coordinates, and the
    // context clips whatever reaches beyond the window.
    static void fill(Hwnd hwnd, Rect r, Colorref colour) {
        const Hdc dc = GetDC(hwnd);
        const Hbrush brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
    }

    // Retrieves and dispatches what the queue holds, WM_PAINT included.
    static void pump() {
        Msg msg;
        // WM_PAINT keeps coming while a window has an update region, so the loop ends because the
        // handling of the message validates it. A WM_PAINT answer that did not do so would keep
        // this running forever.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    // Counts lines, not occurrences. The text may stand anywhere in a line, so indented trace
    // lines count too.
    static int count(const std::vector<std::string>& lines, const std::string& text) {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(Pixels, FillRectThroughGetDcReachesEveryPixelOfStoreAndScreen) {
    const Hwnd w = popup(50, 60, 200, 100);
    pump();
    fill(w, Rect{0, 0, 200, 100}, rgb(10, 200, 30));
    const test::Image window = test::snapshot_window(w);
    ASSERT_EQ(window.width, 200);
    ASSERT_EQ(window.height, 100);
    const test::Image screen = test::snapshot_screen();
    // The pixels are counted rather than checked one by one, so a failure gives one number in
    // place of up to 20000 messages.
    int reached = 0, opaque = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // The window's corner is at 50, 60, so its pixel 0, 0 must show at 50, 60 on the
            // screen.
            reached += at(window, x, y) == Rgb{10, 200, 30} && at(screen, 50 + x, 60 + y) == Rgb{10, 200, 30};
            opaque += window.rgba[(y * 200 + x) * 4 + 3] == 255;
        }
    EXPECT_EQ(reached, 20000);
    EXPECT_EQ(opaque, 20000);
    EXPECT_EQ(at(screen, 49, 60), (Rgb{0, 0, 0})) << "the desktop beside it";
    // Starting at 3 and going in steps of 4 visits the alpha bytes alone.
    for (size_t i = 3; i < screen.rgba.size(); i += 4)
        ASSERT_EQ(screen.rgba[i], 255) << "the screen reads opaque";
    const std::string path = ::testing::TempDir() + "/fill_rect.png";
    ASSERT_TRUE(test::save_png(window, path));
    // PNG loses nothing, so the picture read back must equal the one saved in size and in every
    // byte.
    EXPECT_EQ(test::load_png(path), window);
    std::remove(path.c_str());
}

TEST_F(Pixels, CoveredWindowKeepsItsPixelsAndGetsNoPaintWhenUncovered) {
    const Hwnd below = popup(0, 0, 100, 100);
    // The two windows share the square from 50 to 100, and 75, 75 lies in it. One point thus tells
    // what the screen shows and what the covered window has kept.
    const Hwnd above = popup(50, 50, 100, 100);
    pump();
    fill(below, Rect{0, 0, 100, 100}, rgb(255, 0, 0));
    fill(above, Rect{0, 0, 100, 100}, rgb(0, 0, 255));
    EXPECT_EQ(at(test::snapshot_screen(), 75, 75), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(test::snapshot_window(below), 75, 75), (Rgb{255, 0, 0}))
        << "the store holds the covered part";
    test::trace_take();
    // The last argument asks for no repaint. The red seen afterwards at 75, 75 therefore comes
    // from the stored pixels and not from a new drawing.
    ASSERT_TRUE(MoveWindow(above, 500, 500, 100, 100, 0));
    pump();
    EXPECT_EQ(count(test::trace_take(), "WM_PAINT"), 0);
    const test::Image screen = test::snapshot_screen();
    EXPECT_EQ(at(screen, 75, 75), (Rgb{255, 0, 0})) << "uncovered from the store";
    EXPECT_EQ(at(screen, 550, 550), (Rgb{0, 0, 255}));
}

TEST_F(Pixels, HiddenWindowDrawsNothingAndChildrenDrawIntoTheirTopLevel) {
    const Hwnd hidden =
        CreateWindowExW(0, u"Probe", u"", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    // A window that is not visible has nothing to draw on, so the fill leaves its store black.
    fill(hidden, Rect{0, 0, 40, 40}, rgb(255, 255, 255));
    EXPECT_EQ(at(test::snapshot_window(hidden), 5, 5), (Rgb{0, 0, 0}));
    const Hwnd top = popup(100, 100, 80, 60);
    const Hwnd child = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 10, 20, 30, 20, top, nullptr,
                                       nullptr, nullptr);
    pump();
    // The fill reaches beyond the child on every side. The child is 30 by 20 at 10, 20 and so ends
    // at pixel 39, 39 of the top-level window; the checks look just inside and just outside these
    // edges.
    fill(child, Rect{-10, -10, 100, 100}, rgb(0, 255, 0));
    const test::Image store = test::snapshot_window(top);
    EXPECT_EQ(at(store, 10, 20), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(store, 39, 39), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(store, 9, 20), (Rgb{0, 0, 0})) << "clipped to the child";
    EXPECT_EQ(at(store, 40, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(test::snapshot_window(child).width, 30);
    // The screen point is the window's 100, 100 plus the child's 10, 20.
    EXPECT_EQ(at(test::snapshot_screen(), 110, 120), (Rgb{0, 255, 0}));
    // A parent under WS_CLIPCHILDREN leaves its child alone.
    SetWindowLongPtrW(top, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    // The fill covers the whole parent, yet 20, 25 keeps the child's green because the new style
    // cuts the child out of the parent's context.
    fill(top, Rect{0, 0, 80, 60}, rgb(0, 0, 255));
    EXPECT_EQ(at(test::snapshot_window(top), 20, 25), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(test::snapshot_window(top), 5, 5), (Rgb{0, 0, 255}));
}

TEST_F(Pixels, ContextsClipToSiblingsAboveAndToTheRegionsTheyAreGiven) {
    const Hwnd top = popup(200, 200, 100, 100);
    auto child = [&](int x, Dword style) {
        return CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE | style, x, 0, 50, 50, top, nullptr,
                               nullptr, nullptr);
    };
    // WS_CLIPSIBLINGS is on the window that draws. Without it the fill would run over the sibling,
    // which shares the columns from 25 to 50.
    const Hwnd below = child(0, WS_CLIPSIBLINGS);
    child(25, 0); // created later, so above
    pump();
    fill(below, Rect{0, 0, 50, 50}, rgb(255, 0, 0));
    const test::Image store = test::snapshot_window(top);
    EXPECT_EQ(at(store, 20, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(store, 30, 10), (Rgb{0, 0, 0})) << "the sibling above is left alone";
    // GetDCEx: within a screen region, or outside it.
    const Hrgn region = CreateRectRgn(200, 260, 210, 270);
    for (const Dword how : {DCX_INTERSECTRGN, DCX_EXCLUDERGN}) {
        // The region is in screen coordinates, while the context starts at the window's corner at
        // 200, 200. It thus covers 0 to 10 across and 60 to 70 down in the window: the first pass
        // paints that patch green, the second paints all the rest blue.
        const Hdc dc = GetDCEx(top, region, DCX_WINDOW | how);
        const Rect all{0, 0, 100, 100};
        const Hbrush brush = CreateSolidBrush(how == DCX_INTERSECTRGN ? rgb(0, 255, 0) : rgb(0, 0, 255));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(top, dc);
    }
    DeleteObject(region);
    const test::Image after = test::snapshot_window(top);
    EXPECT_EQ(at(after, 5, 65), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(after, 15, 65), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(after, 30, 10), (Rgb{0, 0, 255})) << "without DCX_CLIPCHILDREN the children are drawn over";
}

TEST_F(Pixels, LayeredBlendsAtHalfAlpha) {
    struct Case {
        const char* how;
        bool per_pixel;
        Colorref desktop;
        Rgb expected;
    };
    // At alpha 128 red gives 255 * 128 / 255 = 128 over black. Over white each channel adds 255 *
    // 127 / 255 = 127 of the background, so red comes back to 255 and the other two are 127. Both
    // ways of blending must agree.
    const Case cases[] = {{"constant alpha over black", false, 0x000000, {128, 0, 0}},
                          {"constant alpha over white", false, 0xFFFFFF, {255, 127, 127}},
                          {"per-pixel alpha over black", true, 0x000000, {128, 0, 0}},
                          {"per-pixel alpha over white", true, 0xFFFFFF, {255, 127, 127}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Every case starts from a reset system, so the class and the desktop colour are set again
        // before the window is created.
        test::reset();
        register_class();
        test::set_sys_color(COLOR_DESKTOP, c.desktop);
        const Hwnd w = popup(10, 10, 20, 20, WS_EX_LAYERED);
        pump();
        if (c.per_pixel) {
            BitmapInfo info;
            info.bmiHeader.biWidth = 20;
            // A negative height puts the top row first in memory.
            info.bmiHeader.biHeight = -20;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            const Hbitmap dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(dib, nullptr);
            for (int i = 0; i < 400; ++i)
                static_cast<uint32_t*>(bits)[i] = 0x80800000; // red at alpha 128, premultiplied
            const Hdc src = CreateCompatibleDC(nullptr);
            const Hgdiobj old = SelectObject(src, dib);
            // The constant alpha of 255 changes nothing, so the blend is decided by the alpha in
            // the pixels.
            BlendFunction blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            const Point from{0, 0};
            const Size size{20, 20};
            // The null target position leaves the window where it is, at 10, 10.
            ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, &size, src, &from, 0, &blend, ULW_ALPHA));
            // The bitmap is taken out of the context before either of them is deleted, since a
            // selected bitmap must not be deleted.
            SelectObject(src, old);
            DeleteDC(src);
            DeleteObject(dib);
        } else {
            fill(w, Rect{0, 0, 20, 20}, rgb(255, 0, 0));
            ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 128, LWA_ALPHA));
        }
        EXPECT_EQ(at(test::snapshot_screen(), 15, 15), c.expected);
        // Screen point 15, 15 is the window's 5, 5. The store holds what was handed in: red
        // already multiplied to 128 in the pushed picture, and full 255 under a constant alpha,
        // which is applied when the screen is composed.
        EXPECT_EQ(at(test::snapshot_window(w), 5, 5).r, c.per_pixel ? 128 : 255)
            << "the store keeps the source";
    }
}

// A layered window gets its look either from a pushed picture or from attributes. The test goes
// through both, checks that each shuts out the other, and then clears the choice.
TEST_F(Pixels, PushedLayeredWindowShowsOnlyItsPictureAndModesDoNotMix) {
    const Hwnd w = popup(0, 0, 10, 10, WS_EX_LAYERED);
    pump();
    fill(w, Rect{0, 0, 10, 10}, rgb(255, 0, 0));
    EXPECT_EQ(at(test::snapshot_screen(), 5, 5), (Rgb{0, 0, 0}))
        << "nothing shows before a picture or attributes";
    const Hdc src = CreateCompatibleDC(nullptr);
    BitmapInfo info;
    info.bmiHeader.biWidth = 10;
    info.bmiHeader.biHeight = -10;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const Hbitmap dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < 100; ++i)
        static_cast<uint32_t*>(bits)[i] = 0xFF00FF00; // opaque green
    const Hgdiobj old = SelectObject(src, dib);
    const Point from{0, 0};
    BlendFunction blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // With no size given the picture takes the window's own, 10 by 10, as the log line confirms.
    ASSERT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, src, &from, 0, &blend, ULW_ALPHA));
    EXPECT_EQ(test::log_take(), (std::vector<std::string>{"layered push #1 10x10 alpha 255 per-pixel"}));
    fill(w, Rect{0, 0, 10, 10}, rgb(255, 0, 0));
    EXPECT_EQ(at(test::snapshot_screen(), 5, 5), (Rgb{0, 255, 0})) << "its own drawing shows nowhere";
    // There are no attributes to report while the window shows a pushed picture.
    EXPECT_FALSE(GetLayeredWindowAttributes(w, nullptr, nullptr, nullptr));
    ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 255, LWA_ALPHA));
    // The attributes set just before have changed the mode, so a push is refused now.
    EXPECT_FALSE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, src, &from, 0, &blend, ULW_ALPHA));
    // Taking the style away and putting it back ends the attribute mode. Setting it while it was
    // still there would be no change.
    SetWindowLongPtrW(w, GWL_EXSTYLE, 0);
    SetWindowLongPtrW(w, GWL_EXSTYLE, WS_EX_LAYERED);
    EXPECT_TRUE(UpdateLayeredWindow(w, nullptr, nullptr, nullptr, src, &from, 0, &blend, ULW_ALPHA))
        << "the style set afresh forgets the attributes";
    SelectObject(src, old);
    DeleteObject(dib);
    DeleteDC(src);
}

TEST_F(Pixels, LayeredColourKeyShowsWhatIsBelow) {
    const Hwnd below = popup(0, 0, 50, 50);
    // It covers the same square as the window below, so every pixel on the screen is decided by
    // the key.
    const Hwnd keyed = popup(0, 0, 50, 50, WS_EX_LAYERED);
    pump();
    fill(below, Rect{0, 0, 50, 50}, rgb(0, 0, 255));
    fill(keyed, Rect{0, 0, 50, 50}, rgb(255, 0, 255));
    fill(keyed, Rect{0, 0, 10, 10}, rgb(0, 255, 0));
    // The alpha of 0 is not used, because the flags name the colour key alone; with it the green
    // corner would vanish as well.
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, rgb(255, 0, 255), 0, LWA_COLORKEY));
    const test::Image screen = test::snapshot_screen();
    EXPECT_EQ(at(screen, 5, 5), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(screen, 30, 30), (Rgb{0, 0, 255}));
    Colorref key = 0;
    uint8_t alpha = 0;
    Dword flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(keyed, &key, &alpha, &flags));
    EXPECT_EQ(key, rgb(255, 0, 255));
    EXPECT_EQ(flags, LWA_COLORKEY);
    EXPECT_FALSE(SetLayeredWindowAttributes(below, 0, 128, LWA_ALPHA)) << "not a layered window";
}

TEST_F(Pixels, DesktopXorTwiceRestores) {
    const Hwnd w = popup(100, 100, 200, 100);
    pump();
    fill(w, Rect{0, 0, 200, 100}, rgb(40, 80, 120));
    const test::Image before = test::snapshot_screen();
    auto band = [] {
        const Hdc screen = GetDC(nullptr);
        // Inverts a band 100 wide and 3 high that lies wholly over the window.
        PatBlt(screen, 120, 140, 100, 3, DSTINVERT);
        ReleaseDC(nullptr, screen);
    };
    band();
    const Hdc desktop = GetWindowDC(GetDesktopWindow()); // the desktop's context is the screen's
    // Each channel is taken from 255: 40, 80, 120 become 215, 175, 135.
    EXPECT_EQ(GetPixel(desktop, 150, 141), rgb(215, 175, 135));
    ReleaseDC(GetDesktopWindow(), desktop);
    const test::Image once = test::snapshot_screen();
    EXPECT_EQ(at(once, 150, 141), (Rgb{215, 175, 135})) << "the band shows on the screen";
    // The window starts at 100, 100, so screen point 150, 141 is its 50, 41. Drawing on the screen
    // goes over the composed picture and leaves the store alone.
    EXPECT_EQ(at(test::snapshot_window(w), 50, 41), (Rgb{40, 80, 120})) << "but not in the window";
    band();
    EXPECT_TRUE(test::snapshot_screen() == before) << "drawn twice, nothing is left";
    band();
    // The band is on the screen once more when the window moves. The old place is composed anew
    // from the desktop and the new one from the store, and neither holds the band.
    ASSERT_TRUE(MoveWindow(w, 600, 100, 200, 100, 0));
    const test::Image moved = test::snapshot_screen();
    EXPECT_EQ(at(moved, 150, 141), (Rgb{0, 0, 0})) << "the band went with what was under it";
    EXPECT_EQ(at(moved, 650, 141), (Rgb{40, 80, 120}));
}

TEST_F(Pixels, UpdateRegionsGatherAndBeginPaintClipsToThem) {
    const Hwnd w = popup(0, 0, 100, 100);
    // Paints what creation invalidated, so that the update region starts empty.
    pump();
    ASSERT_FALSE(GetUpdateRect(w, nullptr, 0));
    const Rect a{10, 10, 20, 20}, b{50, 60, 70, 80};
    // The last argument asks for the background to be erased; the first call does not ask, the
    // second does, and one request is enough for the whole paint.
    InvalidateRect(w, &a, 0);
    InvalidateRect(w, &b, 1);
    Rect box;
    ASSERT_TRUE(GetUpdateRect(w, &box, 0));
    // The box spans both rectangles and so takes in points such as 30, 30 that belong to neither.
    // The region tells them apart.
    EXPECT_EQ(edges(box), (std::vector<int>{10, 10, 70, 80}));
    // GetUpdateRgn fills an existing region, so an empty one is made beforehand.
    const Hrgn rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(w, rgn, 0), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(rgn, 15, 15));
    EXPECT_FALSE(PtInRegion(rgn, 30, 30));
    const Rect part{0, 0, 15, 100};
    // Validating the columns up to 15 cuts the first rectangle in half and leaves 15 to 20 of it.
    // The painted box therefore starts at 15 and not at 10.
    ValidateRect(w, &part);
    GetUpdateRgn(w, rgn, 0);
    EXPECT_FALSE(PtInRegion(rgn, 12, 15));
    EXPECT_TRUE(PtInRegion(rgn, 16, 15));
    DeleteObject(rgn);
    PaintStruct seen;
    answers[WM_PAINT] = [&](Hwnd hwnd, Wparam, Lparam) -> Lresult {
        const Hdc dc = BeginPaint(hwnd, &seen);
        const Rect all{0, 0, 100, 100};
        const Hbrush brush = CreateSolidBrush(rgb(255, 255, 0));
        // The handler fills the whole window on purpose; the context from BeginPaint is what
        // confines the yellow to the update region.
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &seen);
        return 0;
    };
    pump();
    EXPECT_EQ(edges(seen.rcPaint), (std::vector<int>{15, 10, 70, 80}));
    // The flag stays set when erasing was asked for and nobody did it, which leaves the background
    // to the handler.
    EXPECT_TRUE(seen.fErase) << "no class brush erased it";
    const test::Image image = test::snapshot_window(w);
    EXPECT_EQ(at(image, 16, 15), (Rgb{255, 255, 0}));
    EXPECT_EQ(at(image, 12, 15), (Rgb{0, 0, 0})) << "validated before painting";
    EXPECT_EQ(at(image, 30, 30), (Rgb{0, 0, 0})) << "outside the update region";
    EXPECT_EQ(at(image, 60, 70), (Rgb{255, 255, 0}));
    // BeginPaint has emptied the update region, so no further WM_PAINT is due.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, 0));
    Msg msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// The windows have not been pumped yet, so all three still wait for their first paint. The one
// created last is the highest.
TEST_F(Pixels, PaintComesInZOrderParentsFirst) {
    const Hwnd bottom = popup(0, 0, 50, 50);
    const Hwnd top = popup(0, 0, 50, 50);
    const Hwnd child = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr,
                                       nullptr, nullptr);
    test::trace_take();
    pump();
    std::vector<int> order;
    // Lines that begin with D # stand for dispatched messages. The number starts after those three
    // characters, and stoi stops at the first character that is no digit.
    for (const std::string& line : test::trace_take())
        if (line.rfind("D #", 0) == 0 && line.find("WM_PAINT") != std::string::npos)
            order.push_back(std::stoi(line.substr(3)));
    EXPECT_EQ(order, (std::vector<int>{test::window_number(top), test::window_number(child),
                                       test::window_number(bottom)}));
}

TEST_F(Pixels, RedrawWindowAndUpdateWindowPaintNow) {
    const Hwnd w = popup(0, 0, 40, 40);
    const Hwnd child =
        CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, nullptr, nullptr, nullptr);
    pump();
    test::trace_take();
    // RDW_UPDATENOW has the paint sent before the call returns, which is why the trace is searched
    // for S lines without any pump.
    RedrawWindow(w, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<std::string> sent = test::trace_take();
    EXPECT_EQ(count(sent, "S #1 WM_PAINT"), 1);
    EXPECT_EQ(count(sent, "S #2 WM_PAINT"), 1) << "children with RDW_ALLCHILDREN";
    EXPECT_EQ(count(sent, "S #1 WM_NCPAINT 1 0"), 1);
    // One for each of the two windows, since RDW_ERASE reaches the child along with
    // RDW_ALLCHILDREN.
    EXPECT_EQ(count(sent, "WM_ERASEBKGND"), 2);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    Rect box;
    EXPECT_FALSE(GetUpdateRect(child, &box, 0));
    EXPECT_TRUE(UpdateWindow(w));
    EXPECT_EQ(count(test::trace_take(), "S #1 WM_PAINT"), 1);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT);
    // Two things can make WM_PAINT due here, the invalid area and the internal request. Both have
    // to be withdrawn, or the message would still come.
    RedrawWindow(w, nullptr, nullptr, RDW_VALIDATE | RDW_NOINTERNALPAINT);
    Msg msg;
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Pixels, RedrawingTheDesktopTakesTheScreensCoordinates) {
    const Hwnd left = popup(0, 0, 40, 40);
    const Hwnd right = popup(100, 50, 40, 40);
    pump();
    // A screen rectangle over the right window only: its part there, in its own coordinates.
    const Rect area{110, 60, 120, 70};
    // A null window means the desktop, whose coordinates are the screen's. The right window starts
    // at 100, 50, so the area's corner 110, 60 becomes its own 10, 10; the left one ends at 40 and
    // is not touched.
    RedrawWindow(nullptr, &area, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    Rect box;
    EXPECT_FALSE(GetUpdateRect(left, &box, 0));
    ASSERT_TRUE(GetUpdateRect(right, &box, 0));
    EXPECT_EQ(edges(box), (std::vector<int>{10, 10, 20, 20}));
}

TEST_F(Pixels, ScrollWindowExMovesPixelsAndInvalidatesWhatItUncovers) {
    const Hwnd w = popup(0, 0, 100, 100);
    pump();
    fill(w, Rect{0, 0, 100, 100}, rgb(0, 0, 255));
    // The stripe at 40 to 50 moves up by 30 to 10 to 20, so 50, 15 must turn red. The point 50, 45
    // receives what was at 75, which is blue.
    fill(w, Rect{0, 40, 100, 50}, rgb(255, 0, 0));
    const Hrgn uncovered = CreateRectRgn(0, 0, 0, 0);
    Rect box;
    // Nothing moves into the lowest 30 rows. They are reported as the uncovered region and box
    // and, because of SW_INVALIDATE, added to the window's update region as well.
    EXPECT_EQ(ScrollWindowEx(w, 0, -30, nullptr, nullptr, uncovered, &box, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_EQ(edges(box), (std::vector<int>{0, 70, 100, 100}));
    const test::Image image = test::snapshot_window(w);
    EXPECT_EQ(at(image, 50, 15), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(image, 50, 45), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(test::snapshot_screen(), 50, 15), (Rgb{255, 0, 0}));
    Rect update;
    ASSERT_TRUE(GetUpdateRect(w, &update, 0));
    EXPECT_EQ(edges(update), (std::vector<int>{0, 70, 100, 100}));
    DeleteObject(uncovered);
}

TEST_F(Pixels, ScrolledPixelsOfARectangleLandOutsideItWithinTheClip) {
    const Hwnd w = popup(0, 0, 100, 100);
    pump();
    // The rectangle 50 to 100 moves 20 to the left: its stripe at 60 lands at 40, outside it, unless
    // a clip rectangle keeps it in.
    const Rect scroll{50, 0, 100, 100};
    // The second case uses the scrolled rectangle itself as the clip, so nothing may land left of
    // 50 and the blue at 45 stays.
    const struct {
        const Rect* clip;
        Rgb at_45;
    } cases[] = {{nullptr, Rgb{255, 0, 0}}, {&scroll, Rgb{0, 0, 255}}};
    for (const auto& c : cases) {
        fill(w, Rect{0, 0, 100, 100}, rgb(0, 0, 255));
        fill(w, Rect{60, 0, 70, 100}, rgb(255, 0, 0));
        // Clears the update region left by the pass before, so the rectangle read below belongs to
        // this scroll.
        ValidateRect(w, nullptr);
        EXPECT_NE(ScrollWindow(w, -20, 0, &scroll, c.clip), 0);
        const test::Image image = test::snapshot_window(w);
        EXPECT_EQ(at(image, 45, 50), c.at_45);
        // This point receives what was at 85, so the red stripe has left its old place with or
        // without the clip.
        EXPECT_EQ(at(image, 65, 50), (Rgb{0, 0, 255}));
        Rect update;
        ASSERT_TRUE(GetUpdateRect(w, &update, 0));
        // The moved part ends at 100 - 20 = 80, which leaves the last 20 columns to be painted
        // again.
        EXPECT_EQ(edges(update), (std::vector<int>{80, 0, 100, 100}));
    }
}

TEST_F(Pixels, WindowTextGoesThroughItsMessages) {
    const Hwnd w = popup(0, 0, 10, 10);
    EXPECT_TRUE(SetWindowTextW(w, u"Hello"));
    char16_t buffer[4];
    // The buffer's size includes the closing zero, so four places hold three letters. The result
    // counts the letters copied, while the length asked for below is that of the full text.
    EXPECT_EQ(GetWindowTextW(w, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Hel");
    EXPECT_EQ(GetWindowTextLengthW(w), 5);
}

// A 300 x 200 overlapped window "Frame" drawn active and inactive: a 4-pixel frame and a 23-pixel
// caption in the caption colour, "Frame" in bold at the left, minimize, maximize and close strokes at
// the right, around a white client area.
class FramePixels : public Pixels, public ::testing::WithParamInterface<bool> {};

TEST_P(FramePixels, FrameMatchesGolden) {
    // The pictures contain text, so where the text drawing does not fit the stored ones the test
    // is skipped with the reason and does not fail.
    if (const std::string why = text_stamp_mismatch(); !why.empty())
        GTEST_SKIP() << why;
    const bool active = GetParam();
    const Hwnd w = CreateWindowExW(0, u"Probe", u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                                   200, nullptr, nullptr, nullptr, nullptr);
    pump();
    // The client area is what the frame leaves: 300 - 2 * 4 = 292 wide and 200 - 2 * 4 - 23 = 169
    // high.
    fill(w, Rect{0, 0, 292, 169}, rgb(255, 255, 255));
    // Has the frame drawn in the wanted state directly, so the picture does not depend on which
    // window is active.
    SendMessageW(w, WM_NCACTIVATE, active ? 1 : 0, 0);
    const std::string miss =
        compare_golden(test::snapshot_window(w), active ? "frame_active" : "frame_inactive");
    EXPECT_TRUE(miss.empty()) << miss;
}

// Runs the test for false and true, and the function gives the two runs readable names.
INSTANTIATE_TEST_SUITE_P(States, FramePixels, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Active" : "Inactive";
                         });

// A caption is one line: a title's line ends take no room and draw nothing.
TEST_F(Pixels, ACaptionDrawsNoLineEnds) {
    // Builds the same window at the same place for each title, so the title is the sole difference
    // between the two pictures.
    const auto framed = [&](const char16_t* title) {
        const Hwnd w = CreateWindowExW(0, u"Probe", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                       nullptr, nullptr, nullptr, nullptr);
        pump();
        fill(w, Rect{0, 0, 292, 169}, rgb(255, 255, 255));
        SendMessageW(w, WM_NCACTIVATE, 1, 0);
        const test::Image picture = test::snapshot_window(w);
        // The first window is gone before the second is made and cannot influence it.
        DestroyWindow(w);
        return picture.rgba;
    };
    // The comparison is made outside the check, so a failure does not print 300 * 200 * 4 = 240000
    // bytes for each picture.
    EXPECT_TRUE(framed(u"Step: 3\r\n") == framed(u"Step: 3"));
}

TEST_F(Pixels, RegisteredMessagesAndGlobalAtomsStandApartFromLocalAtoms) {
    const Uint id = RegisterWindowMessageW(u"Ulmar.Wake");
    // Registered messages get numbers from 0xC000 up, as global atoms do below.
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"ULMAR.WAKE"), id) << "case ignored";
    EXPECT_NE(RegisterWindowMessageW(u"Ulmar.Other"), id);
    EXPECT_EQ(FindAtomW(u"Ulmar.Wake"), 0);
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
    const Atom global = GlobalAddAtomW(u"Shared");
    EXPECT_GE(global, 0xC000);
    EXPECT_EQ(GlobalFindAtomW(u"shared"), global);
    EXPECT_EQ(FindAtomW(u"Shared"), 0);
    // The same text now stands in both tables. Deleting it from the global one must leave the
    // local entry and its number as they are.
    const Atom local = AddAtomW(u"Shared");
    // Zero means success here.
    EXPECT_EQ(GlobalDeleteAtom(global), 0);
    EXPECT_EQ(GlobalFindAtomW(u"Shared"), 0);
    EXPECT_EQ(FindAtomW(u"Shared"), local) << "the local one stays";
    DeleteAtom(local);
}

// Called once for each monitor. The last argument carries the address of the caller's vector, and
// the rectangle is copied into it. Returning 1 asks for the next monitor.
Bool collect_monitor(Hmonitor monitor, Hdc, Rect* rect, Lparam data) {
    reinterpret_cast<std::vector<std::pair<Hmonitor, Rect>>*>(data)->push_back({monitor, *rect});
    return 1;
}

TEST_F(Pixels, MonitorsFollowTheScreenLayout) {
    const Hdc held = GetDC(nullptr); // got before the screen grows, used after
    ASSERT_FALSE(test::set_screen("1280x"));
    ASSERT_FALSE(test::set_screen("99999x99999")) << "larger than any screen, refused before allocating it";
    // The monitors would reach from -32000 to 16000 + 16384 = 32384, a span of 64384 pixels.
    ASSERT_FALSE(test::set_screen("800x600;-32000,0,16000x600;16000,0,16384x600")) << "too wide together";
    // The first entry is the primary monitor at the origin, with its dots per inch after the @.
    // Later entries begin with their left and top, so the second one runs from 1280 to 1280 + 1024
    // = 2304.
    ASSERT_TRUE(test::set_screen("1280x1024@96;1280,0,1024x768"));
    const Hmonitor second = MonitorFromPoint(Point{1300, 10}, MONITOR_DEFAULTTONULL);
    MonitorInfoExW info;
    ASSERT_TRUE(GetMonitorInfoW(second, &info));
    EXPECT_EQ(edges(info.rcMonitor), (std::vector<int>{1280, 0, 2304, 768}));
    EXPECT_EQ(edges(info.rcWork), (std::vector<int>{1280, 0, 2304, 768}));
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(std::u16string(info.szDevice), u"\\\\.\\DISPLAY2");
    const Hmonitor primary = MonitorFromPoint(Point{10, 10}, MONITOR_DEFAULTTONULL);
    MonitorInfo plain;
    ASSERT_TRUE(GetMonitorInfoW(primary, &plain));
    // The primary monitor's work area is 40 pixels shorter than its 1024 rows, while the second
    // monitor's is its full area.
    EXPECT_EQ(edges(plain.rcWork), (std::vector<int>{0, 0, 1280, 984}));
    EXPECT_EQ(plain.dwFlags, MONITORINFOF_PRIMARY);
    // Right of the primary and below the second monitor's 768 rows, this point is on no monitor,
    // so the answer depends on the flag.
    EXPECT_EQ(MonitorFromPoint(Point{1300, 900}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(Point{1300, 900}, MONITOR_DEFAULTTOPRIMARY), primary);
    // The point is just over 30 pixels below the second monitor but about 120 to the right of the
    // primary.
    EXPECT_EQ(MonitorFromPoint(Point{1400, 800}, MONITOR_DEFAULTTONEAREST), second);
    // Of the 200 columns 80 lie on the primary and 120 on the second monitor.
    const Rect straddle{1200, 10, 1400, 100};
    EXPECT_EQ(MonitorFromRect(&straddle, MONITOR_DEFAULTTONULL), second) << "the larger share";
    const Hwnd w = popup(1500, 100, 50, 50);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), second);
    std::vector<std::pair<Hmonitor, Rect>> seen;
    // The rectangle crosses the border at 1280, so each monitor is reported with its own part of
    // it and not with its full area.
    const Rect clip{1000, 0, 1400, 100};
    EnumDisplayMonitors(nullptr, &clip, collect_monitor, reinterpret_cast<Lparam>(&seen));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(edges(seen[0].second), (std::vector<int>{1000, 0, 1280, 100}));
    EXPECT_EQ(edges(seen[1].second), (std::vector<int>{1280, 0, 1400, 100}));
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    fill(w, Rect{0, 0, 50, 50}, rgb(255, 255, 255));
    const test::Image screen = test::snapshot_screen();
    EXPECT_EQ(screen.width, 2304);
    EXPECT_EQ(at(screen, 1510, 110), (Rgb{255, 255, 255}));
    // The point lies beyond the old right edge, so the context obtained at the start must follow
    // the screen to its new size.
    SetPixel(held, 2300, 700, rgb(0, 0, 255));
    ReleaseDC(nullptr, held);
    EXPECT_EQ(at(test::snapshot_screen(), 2300, 700), (Rgb{0, 0, 255}));
}

TEST_F(Pixels, ScreenFromTheEnvironmentHoldsAcrossResets) {
    ASSERT_EQ(setenv("ULMAR_WIN_SCREEN", "1280x1024@96;1280,0,1024x768", 1), 0);
    // The variable takes effect at a reset, so each change of it here is followed by one.
    test::reset();
    MonitorInfo info;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(Point{1300, 10}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(edges(info.rcMonitor), (std::vector<int>{1280, 0, 2304, 768}));
    EXPECT_EQ(test::snapshot_screen().width, 2304);
    test::reset();
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304) << "a reset keeps the environment's monitors";
    // The first entry is well formed and the second is not; the width of 1280 afterwards shows
    // that no second monitor came of it.
    ASSERT_EQ(setenv("ULMAR_WIN_SCREEN", "1280x1024;oops", 1), 0);
    test::reset();
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1280) << "a malformed text leaves the one monitor";
    // The variable belongs to the whole process. It is removed before the last reset, so that
    // later tests do not start with these monitors.
    unsetenv("ULMAR_WIN_SCREEN");
    test::reset();
}

TEST_F(Pixels, ScreenLeftOfThePrimaryHasNegativeCoordinates) {
    ASSERT_TRUE(test::set_screen("1280x1024@144;-800,0,800x600"));
    // The virtual screen begins at its leftmost monitor, here 800 pixels left of the primary's
    // origin.
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -800);
    const Hdc screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 144);
    const Rect left{-10, 0, -5, 5};
    // A stock brush belongs to the system and is not deleted after use.
    FillRect(screen, &left, static_cast<Hbrush>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(nullptr, screen);
    // The snapshot counts from the left end of the virtual screen, so column -10 is found at 800 -
    // 10 = 790.
    EXPECT_EQ(at(test::snapshot_screen(), 790, 2), (Rgb{255, 255, 255}));
}

} // namespace
} // namespace plat::win::testing
