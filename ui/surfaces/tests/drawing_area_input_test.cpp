// The DrawingArea driven by injected pointer and key input on the virtual clock: the actions each
// gesture queues (clicks and double clicks, a release outside, a lost grab, motion with and without
// Tracking, keys with and without KeyboardInput) and the pointer position it keeps.
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"
#include "ui/surfaces/surface_children.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;
using win::test::MouseButton;

enum : int { kGetCursorPos = 2075, kGetKeyPressed = 2076 };

std::vector<std::string> fired;

int Log(void* name, void* action) {
    fired.push_back(std::string(static_cast<const char*>(name)) + " " + _ui_action_short_name(int(intptr_t(action))));
    return 0;
}

class DrawingAreaInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override { fired.clear(); }
    void TearDown() override {
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
    }
    // An area of 80 x 60 above a button "start" with the accelerator Ctrl+T.
    DBHandle Make(const std::string& resources = "") {
        static int made = 0;
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
        device_ = "input" + std::to_string(++made);
        const std::string text = "(Dialog " + device_ +
                                 " (Components (DrawingArea area) (PushButton start)) (Resources (.Layout (Grid"
                                 " (Rows 1 1) (Cols 1) area start)) (area.DrawingWidth 80) (area.DrawingHeight 60)"
                                 " (start.Label \"Start\")" +
                                 resources + "))";
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        EXPECT_EQ(ui_modify(device_.c_str(), "start", uiattr::kAccelerator, u"Ctrl+T", 0), 0);
        ui_testing::run_until_idle();
        area_ = ui_testing::component(device_, "area");
        return area_;
    }
    void Watch(const char* name, std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(ui_add_action(device_.c_str(), name, action, Log, const_cast<char*>(name),
                                    reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    void WatchButtons() {
        Watch("area", {UI_LBUTTON_ARM_ACTION, UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION,
                       UI_LBUTTON_DBLCLK_ACTION});
    }
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    // The screen point of a point of the drawing (inside the area's one-pixel frame).
    void Screen(int x, int y, int* sx, int* sy) const {
        int mx = 0;
        int my = 0;
        ASSERT_TRUE(ui_testing::point_of(area_, &mx, &my));
        const int width = _ui_attr_retrieve_int(area_, uiattr::k_Width);
        const int height = _ui_attr_retrieve_int(area_, uiattr::k_Height);
        const int frame = (width - 80) / 2;
        *sx = mx - width / 2 + frame + x;
        *sy = my - height / 2 + frame + y;
    }
    void Press(int x, int y) {
        int sx = 0, sy = 0;
        Screen(x, y, &sx, &sy);
        win::test::mouse_press(MouseButton::left, sx, sy);
        ui_testing::run_until_idle();
    }
    void Release(int x, int y) {
        int sx = 0, sy = 0;
        Screen(x, y, &sx, &sy);
        win::test::mouse_release(MouseButton::left, sx, sy);
        ui_testing::run_until_idle();
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    void Move(int x, int y) {
        int sx = 0, sy = 0;
        Screen(x, y, &sx, &sy);
        win::test::mouse_move(sx, sy);
        ui_testing::run_until_idle();
    }
    std::string device_;
    DBHandle area_ = DB_NULL_HANDLE;
};

const std::vector<std::string> kClick{"area LBUTTON_ARM", "area LBUTTON_DISARM", "area LBUTTON_ACTIVATE"};
const std::vector<std::string> kDoubleClick{"area LBUTTON_ARM", "area LBUTTON_DISARM", "area LBUTTON_DBLCLK"};

// A second click within the double-click time (500 ms) is a double click; one after it a click.
TEST_F(DrawingAreaInput, ClicksActivateAndQuickSecondClicksDoubleClick) {
    Make();
    WatchButtons();
    struct Case {
        int wait_ms;
        int x, y;
        const std::vector<std::string>& actions;
    } const cases[] = {
        {1000, 10, 10, kClick}, {100, 10, 10, kDoubleClick}, {100, 11, 10, kClick},
        {400, 12, 11, kDoubleClick}, {600, 12, 11, kClick}, {200, 12, 11, kDoubleClick},
    };
    for (const Case& c : cases) {
        ui_testing::advance(uint64_t(c.wait_ms));
        Click(c.x, c.y);
        EXPECT_EQ(Take(), c.actions) << "after " << c.wait_ms << " ms at " << c.x << ", " << c.y;
    }
}

// A release outside the drawing disarms without activating.
TEST_F(DrawingAreaInput, ReleaseOutsideTheDrawingOnlyDisarms) {
    Make();
    WatchButtons();
    struct Case {
        int x, y;
    } const cases[] = {{85, 10}, {10, 70}, {-5, 10}, {10, -3}};
    for (const Case& c : cases) {
        ui_testing::advance(1000);
        Press(20, 20);
        Move(c.x, c.y);
        Release(c.x, c.y);
        EXPECT_EQ(Take(), (std::vector<std::string>{"area LBUTTON_ARM", "area LBUTTON_DISARM"})) << c.x << ", " << c.y;
    }
}

// The grab lost between press and release: GRAB_REMOVED when it has a callback, else the disarm.
TEST_F(DrawingAreaInput, LostGrabEndsThePress) {
    struct Case {
        bool grab_removed;
        std::vector<std::string> actions;
    } const cases[] = {
        {true, {"area LBUTTON_ARM", "area GRAB_REMOVED"}},
        {false, {"area LBUTTON_ARM", "area LBUTTON_DISARM"}},
    };
    for (const Case& c : cases) {
        Make();
        WatchButtons();
        if (c.grab_removed) {
            Watch("area", {UI_GRAB_REMOVED_ACTION});
        }
        Press(20, 20);
        // Another window takes the pointer: the window system cancels the press.
        uiNativeWindow* window = _ui_view_root_window(surface_content_view(area_));
        ASSERT_NE(window, nullptr);
        win::SendMessageW(window->hwnd, win::WM_CANCELMODE, 0, 0);
        ui_testing::run_until_idle();
        Release(20, 20);
        EXPECT_EQ(Take(), c.actions) << c.grab_removed;
    }
}

TEST_F(DrawingAreaInput, MotionIsReportedOnlyWhileTracking) {
    struct Case {
        const char* resources;
        std::vector<std::string> actions;
    } const cases[] = {
        {"", {}},
        {" (area.Tracking True)", {"area ENTER", "area MOVE", "area MOVE", "area EXIT"}},
    };
    for (const Case& c : cases) {
        Make(c.resources);
        Watch("area", {UI_MOVE_ACTION, UI_ENTER_ACTION, UI_EXIT_ACTION});
        Move(30, 200);
        Take();
        Move(10, 10);
        Move(30, 20);
        Move(30, 200);
        EXPECT_EQ(Take(), c.actions) << c.resources;
    }
    // The position of the last move, relative to the drawing.
    int32_t point[2] = {};
    Make(" (area.Tracking True)");
    Watch("area", {UI_MOVE_ACTION});
    Move(10, 10);
    Move(25, 15);
    ASSERT_EQ(_ui_krn_do_operation_v(area_, kGetCursorPos, point), 0);
    EXPECT_EQ(point[0], 25);
    EXPECT_EQ(point[1], 15);
}

// A key goes to KEY only while the area takes keyboard input; otherwise to the toolkit's key
// dispatch, which here finds the button's accelerator.
TEST_F(DrawingAreaInput, KeysGoToKeyOnlyWithKeyboardInput) {
    struct Case {
        const char* resources;
        std::vector<std::string> actions;
    } const cases[] = {
        // Ctrl comes as a key of its own.
        {" (area.KeyboardInput True)", {"area KEY", "area KEY", "start ACTIVATE"}},
        {" (area.KeyboardInput False)", {"start ACTIVATE"}},
    };
    for (const Case& c : cases) {
        Make(c.resources);
        Watch("area", {UI_KEY_ACTION});
        Watch("start", {UI_ACTIVATE_ACTION});
        ASSERT_EQ(_ui_krn_set_focus(area_), 0);
        ui_testing::run_until_idle();
        ui_testing::key(win::VK_CONTROL, KeyAction::down);
        ui_testing::key('T');
        ui_testing::key(win::VK_CONTROL, KeyAction::up);
        // The button shows its press for a moment before it activates.
        ui_testing::advance(500);
        EXPECT_EQ(Take(), c.actions) << c.resources;
    }
    int32_t key = 0;
    ASSERT_EQ(_ui_krn_do_operation_v(area_, kGetKeyPressed, &key), 0);
}

// The kernel giving the area the focus (as its dialog's activation does) gives its content view the
// keyboard focus with the focus-in: the area's FOCUSIN runs.
TEST_F(DrawingAreaInput, TheFocusSetByTheKernelRunsTheAreasFocusIn) {
    Make(" (area.KeyboardInput True)");
    ASSERT_EQ(_ui_krn_set_focus(ui_testing::component(device_, "start")), 0);
    ui_testing::run_until_idle();
    Watch("area", {UI_FOCUSIN_ACTION});
    ASSERT_EQ(_ui_krn_set_focus(area_), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Take(), std::vector<std::string>{"area FOCUSIN"});
    EXPECT_EQ(_ui_get_focus_component(), area_);
}

TEST_F(DrawingAreaInput, CursorPositionIsUnsetUntilTheFirstInput) {
    Make();
    int32_t point[2] = {7, 7};
    ASSERT_EQ(_ui_krn_do_operation_v(area_, kGetCursorPos, point), 0);
    EXPECT_EQ(point[0], -1);
    EXPECT_EQ(point[1], -1);
    EXPECT_EQ(_ui_krn_do_operation_v(area_, kGetCursorPos, nullptr), -1);
    WatchButtons();
    Click(33, 44);
    ASSERT_EQ(_ui_krn_do_operation_v(area_, kGetCursorPos, point), 0);
    EXPECT_EQ(point[0], 33);
    EXPECT_EQ(point[1], 44);
}

// A replayed pointer action keeps its recorded point as the last input's and moves the pointer into
// the area; a replayed arm or disarm then waits the trail's pacing (the desktop's Delay over 15).
TEST_F(DrawingAreaInput, ReplayedActionsKeepTheirPointAndArmsArePaced) {
    enum : int { kReplayAction = 2182 };
    Make();
    const DBHandle desktop = _ui_krn_get_desktop();
    const int32_t delay = _ui_attr_retrieve_int(desktop, uiattr::kDelay);
    ASSERT_EQ(_ui_attr_modify(desktop, uiattr::kDelay, 150, 0), 0);
    struct Case {
        int action;
        int x, y;
        bool paced;
    } const cases[] = {
        {UI_LBUTTON_ARM_ACTION, 30, 20, true},
        {UI_MOVE_ACTION, 31, 21, false},
        {UI_RBUTTON_DISARM_ACTION, 32, 22, true},
        {UI_WHEEL_ACTION, 33, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const uint64_t before = win::GetTickCount64();
        EXPECT_EQ(_ui_krn_do_operation_v(area_, kReplayAction, c.action, c.x, c.y), 0);
        const uint64_t took = win::GetTickCount64() - before;
        int32_t point[2] = {};
        ASSERT_EQ(_ui_krn_do_operation_v(area_, kGetCursorPos, point), 0);
        EXPECT_EQ(point[0], c.x);
        EXPECT_EQ(point[1], c.y);
        if (c.paced) {
            EXPECT_GE(took, 10u);
        } else {
            EXPECT_LT(took, 10u);
        }
    }
    ASSERT_EQ(_ui_attr_modify(desktop, uiattr::kDelay, delay, 0), 0);
}

// The wheel at a screen point queues WHEEL with the point in the drawing; Up and Down gain Ctrl
// when the wheel turned by one step.
TEST_F(DrawingAreaInput, WheelIsReportedAtItsPointWithCtrlOnUpAndDown) {
    Make();
    Watch("area", {UI_WHEEL_ACTION});
    int sx = 0;
    int sy = 0;
    Screen(30, 25, &sx, &sy);
    struct Case {
        uint32_t key;
        int flag;
        uint32_t noted;
    } const cases[] = {
        {ui_key_code(0, UI_KEY_DOWN), 1, ui_key_code(UI_KEY_CTRL, UI_KEY_DOWN)},
        {ui_key_code(0, 6), 1, ui_key_code(UI_KEY_CTRL, 6)},
        {ui_key_code(0, 4), 1, ui_key_code(0, 4)},
        {ui_key_code(0, UI_KEY_DOWN), 2, ui_key_code(0, UI_KEY_DOWN)},
        {ui_key_code(0, 6), 2, ui_key_code(0, 6)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_krn_mousewheel(area_, sx, sy, intptr_t(c.key), c.flag, nullptr), 1) << c.key;
        EXPECT_EQ(Take(), std::vector<std::string>{"area WHEEL"}) << c.key;
        EXPECT_EQ(uint32_t(_ui_attr_retrieve_int(area_, uiattr::k_KeyPressed)), c.noted) << c.key;
        int32_t point[2] = {};
        ASSERT_EQ(_ui_krn_do_operation_v(area_, kGetCursorPos, point), 0);
        EXPECT_EQ(point[0], 30);
        EXPECT_EQ(point[1], 25);
    }
}

// A menu pane drives an area among its items with its own operations: a select at a point of the
// area (frame included) delivers MOVE, LBUTTON_ACTIVATE or, outside the drawing, EXIT at once; a key
// delivers KEY and is taken back (answer 1) when the callbacks leave it alone.
TEST_F(DrawingAreaInput, MenuPaneOperationsDeliverTheirActions) {
    enum : int { kSelect = 2014, kKey = 2016, kMnemonic = 2196 };
    Make();
    Watch("area", {UI_MOVE_ACTION, UI_EXIT_ACTION, UI_LBUTTON_ACTIVATE_ACTION, UI_KEY_ACTION});
    const int frame = (_ui_attr_retrieve_int(area_, uiattr::k_Width) - 80) / 2;
    struct Case {
        int x, y, activate;
        const char* action;
        int32_t cursor_x, cursor_y;
    } const cases[] = {
        {frame + 10, frame + 20, 0, "area MOVE", 10, 20},
        {frame + 11, frame + 21, 1, "area LBUTTON_ACTIVATE", 11, 21},
        {frame + 80, frame + 5, 0, "area EXIT", -1, -1},
        {frame + 5, frame - 1, 1, "area EXIT", -1, -1},
    };
    for (const Case& c : cases) {
        int answer = 7;
        ASSERT_EQ(_ui_krn_do_operation_v(area_, kSelect, 1, &answer, c.x, c.y, c.activate), 0);
        EXPECT_EQ(fired, std::vector<std::string>{c.action}) << c.x << ", " << c.y << " at once";
        EXPECT_EQ(Take(), std::vector<std::string>{c.action});
        EXPECT_EQ(answer, 0) << "no child is selected";
        int32_t* cursor = nullptr;
        ASSERT_EQ(_ui_attr_retrieve(area_, uiattr::k_CursorPos, &cursor), 2);
        EXPECT_EQ(cursor[0], c.cursor_x);
        EXPECT_EQ(cursor[1], c.cursor_y);
    }
    struct KeyCase {
        uint32_t key;
        std::vector<std::string> actions;
        int answer;
    } const keys[] = {
        {u'a', {"area KEY"}, 1},
        {1u << 16, {}, 1}, // Escape with no child selected
    };
    for (const KeyCase& k : keys) {
        int answer = 7;
        ASSERT_EQ(_ui_krn_do_operation_v(area_, kKey, int(k.key), &answer), 0);
        EXPECT_EQ(Take(), k.actions) << k.key;
        EXPECT_EQ(answer, k.answer) << k.key;
    }
    for (const int character : {int(u'q'), 200}) {
        int found = 7;
        int container = 7;
        DBHandle target = DBHandle(1);
        ASSERT_EQ(_ui_krn_do_operation_v(area_, kMnemonic, character, &found, &container, &target), 0);
        EXPECT_EQ(found, 0) << character;
        EXPECT_EQ(container, 0) << character;
        EXPECT_EQ(target, DB_NULL_HANDLE) << character;
    }
}

} // namespace

namespace {

// A press the application hears arms the drag after its callback, within the drag rectangle when
// one is set: a move out of the rectangle starts the drag though it stays inside the drawing.
TEST_F(DrawingAreaInput, AHeardPressArmsTheDragWithinTheDragRectangle) {
    Make(" (area.ValidDragSite True)");
    Watch("area", {UI_LBUTTON_ARM_ACTION, UI_DRAG_ACTION});
    const int32_t rectangle[4] = {0, 0, 30, 30};
    ASSERT_EQ(_ui_krn_modify(area_, uiattr::k_Rectangle, intptr_t(rectangle), 0), 0);
    Press(10, 10);
    EXPECT_EQ(Take(), std::vector<std::string>{"area LBUTTON_ARM"});
    Move(20, 20);
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "still inside the drag rectangle";
    Move(50, 40);
    EXPECT_EQ(Take(), std::vector<std::string>{"area DRAG"});
    Release(50, 40);
}

} // namespace
