// The wheel step of the native driver: which component takes the wheel action and which window the
// message is then delivered to.
#include "ui/events/loop/native_events.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/kernel/class.h"
#include "ui/kernel/native.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;

// The fixture starts the toolkit once for the suite and builds a fresh dialog for each test, with
// button c inside layout box. Its last step before a test is to discard the slot log, so what a
// test reads comes from its own input.
class Wheel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LAYOUT, ui_testing::TestVariant::plain},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("w", "(Dialog w (Components (SubLayout box)) (Resources))\n"
                                                 "(Layout box (Components (PushButton c)) (Resources))"),
                  0);
        const win::Hwnd box = ui_testing::test_class_window(C("box"));
        ASSERT_NE(box, nullptr);
        // The box gets a fixed place and size. Running until idle lets what follows from the move
        // finish before the log is discarded.
        win::MoveWindow(box, 10, 10, 100, 40, 1);
        ui_testing::run_until_idle();
        ui_testing::slot_log_take();
    }
    void TearDown() override {
        // The pointer outlives the device, so it is taken back to the corner; otherwise the next
        // test would begin with it where this one left it.
        win::test::mouse_move(0, 0);
        ui_testing::destroy_device("w");
    }
    static DBHandle C(const char* name) { return ui_testing::component("w", name); }
    static std::vector<std::string> Wheels() {
        std::vector<std::string> lines;
        for (const std::string& line : ui_testing::slot_log_take()) {
            // rfind with position 0 matches only at the start of the line, so an entry that
            // mentions the word further on is not counted.
            if (line.rfind("mousewheel ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// The component under the pointer takes the wheel action, and its window still receives the message.
TEST_F(Wheel, TheComponentsWindowGetsTheMessageAsWell) {
    const win::Hwnd button = ui_testing::test_class_window(C("c"));
    ASSERT_NE(button, nullptr);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("c"), &x, &y));
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    // The mouse move can leave entries of its own, so both the slot log and the message trace are
    // emptied here, between the move and the wheel.
    ui_testing::slot_log_take();
    win::test::trace_take();
    // 240 is two wheel notches of 120 each; the one log entry expected for them carries 6.
    win::test::mouse_wheel(240, false);
    ui_testing::run_until_idle();
    EXPECT_EQ(Wheels(), (std::vector<std::string>{"mousewheel c 6"}));
    const std::string delivered = "D #" + std::to_string(win::test::window_number(button)) + " WM_MOUSEWHEEL";
    const std::vector<std::string> trace = win::test::trace_take();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [&](const std::string& line) { return line.find(delivered) != std::string::npos; }))
        << ::testing::PrintToString(trace);
}

win::Lresult ForeignProc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// A window of the toolkit's module that is not the toolkit's own, inside the button's window: the
// button's component takes the wheel, and the message goes on to the window under the pointer.
TEST_F(Wheel, AForeignChildUnderThePointerReceivesTheMessage) {
    const win::Hwnd button = ui_testing::test_class_window(C("c"));
    win::WndClassExW wc{};
    wc.lpfnWndProc = ForeignProc;
    wc.lpszClassName = u"WheelForeignChild";
    win::RegisterClassExW(&wc);
    const win::Hwnd foreign = win::CreateWindowExW(0, u"WheelForeignChild", u"", win::WS_CHILD | win::WS_VISIBLE, 0, 0,
                                                   8, 8, button, nullptr, _uint_instance(), nullptr);
    ASSERT_NE(foreign, nullptr);
    // The point lies inside the 8 by 8 child. It is converted to screen coordinates because both
    // the pointer position and the message's pt are given in them.
    win::Point at{2, 2};
    win::ClientToScreen(foreign, &at);
    win::test::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    ui_testing::slot_log_take();
    win::Msg message{};
    message.message = win::WM_MOUSEWHEEL;
    // A wheel message carries its delta in the high word of wParam, hence the shift by 16.
    message.wParam = win::Wparam(uint16_t(240)) << 16;
    message.pt = at;
    message.hwnd = foreign;
    EXPECT_EQ(_uint_mouse_wheel(&message), 0);
    EXPECT_EQ(Wheels(), (std::vector<std::string>{"mousewheel c 6"}));
    // The driver step is called directly here, so delivery is judged by the message it leaves
    // behind: its target must still be the child, although the log names c.
    EXPECT_EQ(message.hwnd, foreign);
    win::DestroyWindow(foreign);
}

} // namespace
