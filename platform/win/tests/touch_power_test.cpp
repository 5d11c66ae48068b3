// Touch input's mark, gestures and flicks; the power broadcast.
#include "platform/win/gesture.h"
#include "platform/win/power.h"
#include "platform/win/tests/extras_fixture.h"
#include "platform/win/tests/win_fixture.h"

namespace plat::win::testing {
namespace {

using Touch = WinTest;
using Power = WinTest;

TEST_F(Touch, TouchInputIsMarked) {
    // The handlers capture nothing and reach their results through statics. These outlive a test,
    // so they are cleared in case it runs again in the same process.
    static std::vector<Lparam> marks;
    marks.clear();
    answers[WM_LBUTTONDOWN] = [](Hwnd, Wparam, Lparam) {
        marks.push_back(GetMessageExtraInfo());
        return Lresult(0);
    };
    CreateWindowExW(0, u"Probe", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                    nullptr);
    serve_queue();
    test::mouse_press(test::MouseButton::left, 10, 10);
    test::mouse_release();
    test::set_input_source(test::InputSource::touch);
    test::mouse_press(test::MouseButton::left, 11, 10);
    test::mouse_release();
    test::set_input_source(test::InputSource::pen);
    test::advance(1000);
    test::mouse_press(test::MouseButton::left, 10, 10);
    // All three presses are made before the queue is served, so each message must carry the mark
    // of the source that was set when it was made, not of the one set last.
    serve_queue();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0], 0) << "a mouse's click";
    // Touch and pen share one signature, and only the touch bit tells them apart.
    EXPECT_EQ(marks[1] & kSignatureMask, kPenSignature);
    EXPECT_TRUE(marks[1] & kTouchBit);
    EXPECT_EQ(marks[2] & kSignatureMask, kPenSignature);
    EXPECT_FALSE(marks[2] & kTouchBit) << "a pen is not a finger";
}

TEST_F(Touch, GestureInfoLivesUntilClosed) {
    static std::vector<std::string> seen;
    static Hgestureinfo kept = nullptr;
    seen.clear();
    answers[WM_GESTURENOTIFY] = [](Hwnd, Wparam, Lparam lp) {
        const auto* notify = reinterpret_cast<const GestureNotifyStruct*>(lp);
        seen.push_back("notify " + std::to_string(notify->ptsLocation.x) + "," +
                       std::to_string(notify->ptsLocation.y));
        return Lresult(0);
    };
    answers[WM_GESTURE] = [](Hwnd, Wparam wp, Lparam lp) {
        // The handle is stored and left open although the handler answers 1, which makes the test
        // responsible for closing it.
        kept = reinterpret_cast<Hgestureinfo>(lp);
        GestureInfo info;
        if (GetGestureInfo(kept, &info))
            seen.push_back("gesture " + std::to_string(wp) + " id " + std::to_string(info.dwID) + " at " +
                           std::to_string(info.ptsLocation.x) + "," + std::to_string(info.ptsLocation.y));
        return Lresult(1);
    };
    const Hwnd hwnd = make_window();
    // GF_BEGIN starts a gesture, so the notification arrives ahead of the gesture itself. GID_PAN
    // is 4, and it comes both as the message's wParam and as dwID.
    test::gesture(hwnd, GID_PAN, {30, 40}, 0, GF_BEGIN);
    EXPECT_EQ(seen, (std::vector<std::string>{"notify 30,40", "gesture 4 id 4 at 30,40"}));
    GestureInfo info;
    EXPECT_TRUE(GetGestureInfo(kept, &info)) << "the window did not close it";
    EXPECT_TRUE(CloseGestureInfoHandle(kept));
    EXPECT_FALSE(GetGestureInfo(kept, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // With this handler gone, only a notification could add a third entry, so the count of 2 shows
    // that a gesture without GF_BEGIN sends none.
    answers.erase(WM_GESTURE);
    test::gesture(hwnd, GID_ZOOM, {1, 2}, 0, 0);
    test::reset();
    EXPECT_EQ(seen.size(), 2u) << "no notification within a gesture";
}

TEST_F(Touch, FlickCarriesItsPoint) {
    static Lparam point = 0;
    answers[WM_TABLET_FLICK] = [](Hwnd, Wparam, Lparam lp) {
        point = lp;
        return Lresult(1);
    };
    // The window's answer of 1 comes back as the result. Both coordinates travel in one lParam as
    // signed 16-bit halves, and the negative y shows that the sign survives.
    EXPECT_EQ(test::flick(make_window(), {300, -20}, 0x10), 1);
    EXPECT_EQ(get_x_lparam(point), 300);
    EXPECT_EQ(get_y_lparam(point), -20);
}

TEST_F(Power, PowerQueryDenyReturned) {
    static std::vector<std::string> heard;
    heard.clear();
    // Windows are numbered in the order they were made, and each entry records the window and the
    // event: 0 asks to suspend, 2 says the request failed, 4 announces the suspend.
    answers[WM_POWERBROADCAST] = [](Hwnd hwnd, Wparam wp, Lparam) {
        const int n = test::window_number(hwnd);
        heard.push_back("#" + std::to_string(n) + " " + std::to_string(wp));
        return n == 2 && wp == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY : Lresult(1);
    };
    make_window();
    make_window(); // on top: asked first
    // The first window asked refuses, so the other is never asked, and nobody has agreed who would
    // need to hear of the failure.
    EXPECT_EQ(test::power_broadcast(PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    EXPECT_EQ(heard, std::vector<std::string>{"#2 0"}) << "no PBT_APMSUSPEND after a refusal";

    heard.clear();
    // Now the lower window refuses after the upper one has agreed. Only the upper one, #2, is told
    // of the failure; the window that refused is not.
    answers[WM_POWERBROADCAST] = [](Hwnd hwnd, Wparam wp, Lparam) {
        heard.push_back("#" + std::to_string(test::window_number(hwnd)) + " " + std::to_string(wp));
        return test::window_number(hwnd) == 1 && wp == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY
                                                                           : Lresult(1);
    };
    EXPECT_EQ(test::power_broadcast(PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    EXPECT_EQ(heard, (std::vector<std::string>{"#2 0", "#1 0", "#2 2"}))
        << "those asked before hear it failed";

    heard.clear();
    answers[WM_POWERBROADCAST] = [](Hwnd hwnd, Wparam wp, Lparam) {
        heard.push_back("#" + std::to_string(test::window_number(hwnd)) + " " + std::to_string(wp));
        return Lresult(1);
    };
    // Once both agree, the suspend goes to each window in the order they were asked.
    EXPECT_EQ(test::power_broadcast(PBT_APMQUERYSUSPEND, 0), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"#2 0", "#1 0", "#2 4", "#1 4"}));
}

} // namespace
} // namespace plat::win::testing
