// Layered windows and fades over the window system: a layered top-level window hands its picture to
// the screen, the same opacity set twice pushes once, a child window cannot be layered, and a fade of
// 100 ms loses 63 of its alpha a tick and ends after the fifth. With the switch at F (a program of its
// own) windows stay opaque.
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/tests/gfx_fixture.h"

#include <algorithm>
#include <cstdlib>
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
        static const Atom registered = [] {
            WndClassExW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = u"LayeredTest";
            return RegisterClassExW(&wc);
        }();
        (void)registered;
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
}

} // namespace
