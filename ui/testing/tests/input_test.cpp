// Injected input through the native driver: mouse enter and leave along nested windows, dropped repeat
// moves, the wheel action, the Alt key and the swallowed Alt+F10 key-up.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/native.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace win = plat::win;

// Runs the whole suite on one started toolkit with a fresh dialog "p" for each test. Tests inject
// input or queue messages, then read what arrived from the slot log or from the platform's message
// trace. Both are emptied by taking them, so a test takes once to drop old lines, acts, and takes
// again to check.
class Input : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // Layout gives the two boxes, PushButton the buttons c and d inside them, and NakedWindow
        // the popup that the Alt tests post.
        options.test_classes = {{UI_CLASS_LAYOUT, ui_testing::TestVariant::plain},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button},
                                {UI_CLASS_NAKED_WINDOW, ui_testing::TestVariant::popup}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    // Two boxes, top-level windows of 100 x 40 at (10, 10) and (10, 60), each with a button window
    // inside at (5, 5).
    void SetUp() override {
        // The Dialog only names the boxes; the two Layout lists that follow give them their
        // contents, c in b1 and d in b2.
        ASSERT_EQ(ui_testing::create_device(
                      "p",
                      "(Dialog p (Components (SubLayout b1) (SubLayout b2) (NakedWindow pop)) (Resources))\n"
                      "(Layout b1 (Components (PushButton c)) (Resources))\n"
                      "(Layout b2 (Components (PushButton d)) (Resources))"),
                  0);
        // Fixed places keep the geometry of the tests known: b1 covers y 10 to 49 and b2 y 60 to
        // 99, so they never overlap and a point lies in one box at most.
        for (const auto& [box, y] : {std::pair{"b1", 10}, std::pair{"b2", 60}}) {
            const win::Hwnd window = ui_testing::test_class_window(C(box));
            ASSERT_NE(window, nullptr) << box;
            win::MoveWindow(window, 10, y, 100, 40, 1);
        }
        // The enter and leave chains checked below hold only if the button is a real child window
        // of its box.
        ASSERT_EQ(win::GetParent(ui_testing::test_class_window(C("c"))),
                  ui_testing::test_class_window(C("b1")));
        // The boxes are top-level windows that are not devices, which take mouse moves while inactive
        // only under a device with AcceptFirstMouse (a resource's value, set here directly).
        ASSERT_EQ(_ui_attr_modify(C("p"), uiattr::kAcceptFirstMouse, 1, 0), 0);
        // Lets the messages from moving the windows run out first; emptied earlier, the log would
        // still collect their slot calls.
        ui_testing::run_until_idle();
        ui_testing::slot_log_take();
    }
    void TearDown() override {
        // Takes the pointer out of both boxes, so that the next test's first move enters from
        // outside and not from a window left under it.
        win::test::mouse_move(0, 0);
        ui_testing::destroy_device("p");
    }

    static DBHandle C(const char* name) { return ui_testing::component("p", name); }
    // The slot log's lines of one kind ("enter", "leave", "mousewheel").
    static std::vector<std::string> Logged(std::initializer_list<const char*> kinds) {
        // Keeps the order of the log. The rest of the log is lost with the take, so kinds whose
        // order matters must be asked for in one call, as Hover does.
        std::vector<std::string> lines;
        for (const std::string& line : ui_testing::slot_log_take()) {
            for (const char* kind : kinds) {
                // The added space makes the kind match as a whole first word.
                if (line.rfind(std::string(kind) + " ", 0) == 0) {
                    lines.push_back(line);
                }
            }
        }
        return lines;
    }
    static std::vector<std::string> Hover() { return Logged({"enter", "leave"}); }
};

TEST_F(Input, BetweenUnrelatedWindowsBothChainsHearOfIt) {
    ASSERT_TRUE(ui_testing::move_at(C("c"), 10, 10));
    // Entering goes from the outside in. Kind 8 is logged for the window the pointer ends in, 10
    // for the box it only passes through.
    EXPECT_EQ(Hover(), (std::vector<std::string>{"enter b1 10", "enter c 8"}));
    ASSERT_TRUE(ui_testing::move_at(C("d"), 10, 10));
    // Leaving goes from the inside out, and all of the old chain is told before any of the new
    // one.
    EXPECT_EQ(Hover(), (std::vector<std::string>{"leave c 8", "leave b1 10", "enter b2 10", "enter d 8"}));
}

TEST_F(Input, AnInactiveWindowWithoutAcceptFirstMouseGetsNoMouseMoves) {
    ASSERT_EQ(_ui_attr_modify(C("p"), uiattr::kAcceptFirstMouse, 0, 0), 0);
    // With b2 in the foreground, b1 is the inactive window. The check after it makes sure of that,
    // as otherwise the missing enter lines would prove nothing.
    win::SetForegroundWindow(ui_testing::test_class_window(C("b2")));
    ASSERT_NE(win::GetForegroundWindow(), ui_testing::test_class_window(C("b1")));
    ASSERT_TRUE(ui_testing::move_at(C("c"), 10, 10));
    EXPECT_EQ(Hover(), (std::vector<std::string>{}));
    ASSERT_TRUE(ui_testing::move_at(C("d"), 10, 10));
    // No leave lines come before these: the move over c was never reported, so there is no old
    // chain to leave.
    EXPECT_EQ(Hover(), (std::vector<std::string>{"enter b2 10", "enter d 8"})) << "the foreground window";
    ASSERT_EQ(_ui_attr_modify(C("p"), uiattr::kAcceptFirstMouse, 1, 0), 0);
    ASSERT_TRUE(ui_testing::move_at(C("c"), 10, 10));
    // The same move over c as at the start now counts, though nothing has activated b1; only the
    // attribute has changed.
    EXPECT_EQ(Hover(), (std::vector<std::string>{"leave d 8", "leave b2 10", "enter b1 10", "enter c 8"}));
}

TEST_F(Input, IntoAChildAndBackOutToItsParent) {
    // The point (80, 30) lies in the box but outside its button, which covers x 5 to 44 and y 5 to
    // 24.
    ASSERT_TRUE(ui_testing::move_at(C("b1"), 80, 30));
    EXPECT_EQ(Hover(), (std::vector<std::string>{"enter b1 8"}));
    ASSERT_TRUE(ui_testing::move_at(C("c"), 10, 10));
    // Between a box and its own button only these two are told, with kinds of their own: 4 for the
    // box and 1 for the button, both on the way in and on the way back.
    EXPECT_EQ(Hover(), (std::vector<std::string>{"leave b1 4", "enter c 1"}));
    ASSERT_TRUE(ui_testing::move_at(C("b1"), 80, 30));
    EXPECT_EQ(Hover(), (std::vector<std::string>{"leave c 1", "enter b1 4"}));
}

TEST_F(Input, LeavingForNoWindowSaysLeaveToTheWholeChain) {
    ASSERT_TRUE(ui_testing::move_at(C("c"), 10, 10));
    Hover();
    // (600, 400) is outside both boxes. This call only moves the pointer, so the queue has to be
    // run by hand before the log is read.
    win::test::mouse_move(600, 400);
    ui_testing::run_until_idle();
    EXPECT_EQ(Hover(), (std::vector<std::string>{"leave c 8", "leave b1 10"}));
}

// A dialog blocked by a modal one does not scroll under the wheel, though the pointer is over it.
// A wheel turn that reaches the driver (addressed to the focus window of a dialog free for input) while
// the pointer is over a dialog blocked by a modal one: no component of the blocked dialog scrolls, and
// the message goes on to the application window.
TEST_F(Input, TheWheelOverABlockedDialogGoesToNoComponentOfIt) {
    int x = 0;
    int y = 0;
    // The same screen point places the pointer and fills the message's pt, so the two agree on c.
    ASSERT_TRUE(ui_testing::point_of(C("c"), &x, &y));
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    ui_testing::slot_log_take();
    // The message is built by hand and handed to the driver directly. The turn is in the high word
    // of wParam, here 240, two notches of 120. It is addressed to d while the pointer is over c,
    // so the log shows which of the two decides.
    win::Msg message{};
    message.message = win::WM_MOUSEWHEEL;
    message.wParam = win::Wparam(uint16_t(240)) << 16;
    message.pt = win::Point{x, y};
    message.hwnd = ui_testing::test_class_window(C("d"));
    // The handler gets a pointer and may change the message, as the last check shows for hwnd, so
    // the second call needs an untouched copy.
    const win::Msg free_message = message;
    _uint_mouse_wheel(&message);
    // Two notches of 3 lines each make 6, and they go to c under the pointer, not to d in hwnd.
    EXPECT_EQ(Logged({"mousewheel"}), (std::vector<std::string>{"mousewheel c 6"}));
    // Marks the dialog as blocked without opening a modal one. The level goes back to 0 before the
    // checks, so a failing one does not leave p blocked.
    ASSERT_EQ(_ui_attr_modify(C("p"), uiattr::k_BlockingLevel, -1, 0), 0);
    message = free_message;
    _uint_mouse_wheel(&message);
    ASSERT_EQ(_ui_attr_modify(C("p"), uiattr::k_BlockingLevel, 0, 0), 0);
    const std::vector<std::string> blocked = Logged({"mousewheel"});
    EXPECT_TRUE(std::find(blocked.begin(), blocked.end(), "mousewheel c 6") == blocked.end())
        << ::testing::PrintToString(blocked);
    // The handler has changed hwnd from d's window to the application window.
    EXPECT_EQ(message.hwnd, _uint_app_window());
}

TEST_F(Input, AnExactRepeatOfAMouseMoveIsDropped) {
    const win::Hwnd window = ui_testing::test_class_window(C("c"));
    ASSERT_TRUE(ui_testing::move_at(C("c"), 10, 10));
    // Drops the trace of the move above, which would otherwise be counted too.
    win::test::trace_take();
    const std::string move = "WM_MOUSEMOVE";
    // lParam holds y in the high word and x in the low one, so both messages say (7, 7). That
    // differs from the (10, 10) before, so the first is a real move and only the second repeats
    // one.
    win::test::queue_input(window, win::WM_MOUSEMOVE, 0, win::Lparam((7 << 16) | 7));
    win::test::queue_input(window, win::WM_MOUSEMOVE, 0, win::Lparam((7 << 16) | 7));
    ui_testing::run_until_idle();
    const std::vector<std::string> trace = win::test::trace_take();
    // Counts only trace lines with both marks, since the trace holds other messages and other
    // kinds of line.
    const auto moves = std::count_if(trace.begin(), trace.end(), [&](const std::string& line) {
        return line.find("D #") != std::string::npos && line.find(move) != std::string::npos;
    });
    EXPECT_EQ(moves, 1) << ::testing::PrintToString(trace);
}

TEST_F(Input, TheWheelScrollsBySystemLinesTimesWholeNotches) {
    ASSERT_TRUE(ui_testing::wheel(C("c"), 240));
    EXPECT_EQ(Logged({"mousewheel"}), (std::vector<std::string>{"mousewheel c 6"}));
    // 119 / 120 gives no whole notch, so nothing is logged.
    ASSERT_TRUE(ui_testing::wheel(C("c"), 119));
    EXPECT_EQ(Logged({"mousewheel"}), (std::vector<std::string>{})) << "less than a notch";
    // One line per notch now: -360 is three notches and gives 3. The 119 from before has no part
    // in it, as the sum -241 would hold only two. The logged amount has no sign, though the wheel
    // turns the other way.
    win::test::set_spi(win::SPI_GETWHEELSCROLLLINES, 1);
    ASSERT_TRUE(ui_testing::wheel(C("d"), -360));
    EXPECT_EQ(Logged({"mousewheel"}), (std::vector<std::string>{"mousewheel d 3"}));
    // Back to 3 lines per notch for the next call and for the other tests, since the setting does
    // not belong to the dialog and TearDown leaves it alone.
    win::test::set_spi(win::SPI_GETWHEELSCROLLLINES, 3);
    ASSERT_TRUE(ui_testing::wheel(C("c"), 120, true));
    EXPECT_EQ(Logged({"mousewheel"}), (std::vector<std::string>{"mousewheel c 3"})) << "horizontal";
}

TEST_F(Input, TheWheelKeyValueNamesItsDirection) {
    win::Msg message;
    message.message = win::WM_MOUSEWHEEL;
    // The cast through uint16_t keeps the sign inside the 16 bits of the high word: -120 becomes
    // 65416. Widened directly, its sign bits would fill the rest of wParam.
    message.wParam = win::Wparam(uint16_t(int16_t(-120))) << 16;
    EXPECT_EQ(_uint_wheel_key_code(&message), 7 << 16) << "down";
    // The same message with a positive turn changes the code from 7 to 6, so the direction comes
    // from the sign alone.
    message.wParam = win::Wparam(120) << 16;
    EXPECT_EQ(_uint_wheel_key_code(&message), 6 << 16) << "up";
    // Only the message number changes here; wParam keeps the 120 that meant up a moment ago.
    message.message = 0x020E;
    EXPECT_EQ(_uint_wheel_key_code(&message), 5 << 16) << "right";
}

TEST_F(Input, AltF10KeyUpReachesNoWindowProcedure) {
    ASSERT_TRUE(ui_testing::click(C("c")));
    // Drops the click's own messages, so that the counts below cover the key presses alone.
    win::test::trace_take();
    // Alt stays down around the whole F10 press, which is why F10 arrives as a system key. The 121
    // in the trace lines is the value of VK_F10.
    ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
    ui_testing::key(win::VK_F10);
    ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    const std::vector<std::string> trace = win::test::trace_take();
    const auto down = std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
        return line.find("WM_SYSKEYDOWN 121") != std::string::npos;
    });
    const auto up = std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
        return line.find("WM_SYSKEYUP 121") != std::string::npos;
    });
    // The key-down is checked too: without it, a trace that lost both messages would look like a
    // swallowed key-up.
    EXPECT_EQ(down, 1) << ::testing::PrintToString(trace);
    EXPECT_EQ(up, 0) << ::testing::PrintToString(trace);
}

TEST_F(Input, AltAloneActivatesTheAcceleratorForAltOnceAndAltFNone) {
    // The accelerator for Alt alone is the code 4 << 24, or 67108864, and the slot logs the same
    // number.
    ASSERT_EQ(_ui_krn_set_accelerator(C("c"), 4u << 24), 0);
    // Keys go to the window with the focus, so c needs it before Alt is pressed.
    win::SetFocus(ui_testing::test_class_window(C("c")));
    ui_testing::run_until_idle();
    ui_testing::slot_log_take();
    // A full press, down and up, with no other key between; it gives exactly one accelerator line.
    ui_testing::key(win::VK_MENU);
    EXPECT_EQ(Logged({"accelerator"}),
              (std::vector<std::string>{"accelerator c " + std::to_string(4 << 24)}));
    EXPECT_EQ(_uint_alt_pending(), 0);
    ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
    // Alt going down only sets the flag. Whether it counts as Alt alone is not known until the
    // next key event.
    EXPECT_EQ(_uint_alt_pending(), 1);
    ui_testing::key('F');
    EXPECT_EQ(_uint_alt_pending(), 0) << "another key clears the flag";
    // With the flag cleared by F, releasing Alt gives no accelerator.
    ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    EXPECT_EQ(Logged({"accelerator"}), (std::vector<std::string>{}));
}

TEST_F(Input, AltWithAPopupPostedCancelsTheCaptureWindowsModeAndClosesThePopup) {
    const win::Hwnd popup = ui_testing::test_class_window(C("pop"));
    win::SetFocus(ui_testing::test_class_window(C("c")));
    ASSERT_EQ(ui_testing::post_test_popup(C("pop")), 0);
    // The capture is on the popup while the focus is on c, so the trace can show which of the two
    // is sent the cancel message.
    win::SetCapture(popup);
    ui_testing::run_until_idle();
    ui_testing::slot_log_take();
    win::test::trace_take();
    ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
    const std::vector<std::string> trace = win::test::trace_take();
    // The window's number is part of the text searched for, so a WM_CANCELMODE sent to another
    // window is not counted.
    const std::string cancel = "#" + std::to_string(win::test::window_number(popup)) + " WM_CANCELMODE";
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [&](const std::string& line) { return line.find(cancel) != std::string::npos; }),
              1)
        << ::testing::PrintToString(trace);
    // Closing the popup uses up the Alt press: the flag is not set, so the release below has
    // nothing left to do.
    EXPECT_EQ(_uint_alt_pending(), 0);
    EXPECT_FALSE(ui_testing::test_popup_posted(C("pop")));
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    EXPECT_EQ(win::GetCapture(), nullptr);
    ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    EXPECT_EQ(Logged({"accelerator"}), (std::vector<std::string>{}));
}

TEST_F(Input, AltShowsTheDialogsMnemonicAndFocusCuesAlsoWhenItClosesAPopup) {
    // The second round adds the popup. Both rounds expect the same cues, and the posted value
    // printed on a failure tells them apart.
    for (const bool posted : {false, true}) {
        win::SetFocus(ui_testing::test_class_window(C("c")));
        if (posted) {
            ASSERT_EQ(ui_testing::post_test_popup(C("pop")), 0);
        }
        ui_testing::run_until_idle();
        // Hides the cues again. Without this the second round would start with the cues that the
        // first one switched on.
        ASSERT_EQ(_ui_attr_modify_int(C("p"), uiattr::k_DisplayFlags, 0), 0);
        // Checks the starting state, as cues already shown would let the test pass without Alt
        // doing anything.
        ASSERT_EQ(_ui_comp_hides_accel_cues(C("c")), 1);
        ASSERT_EQ(_ui_comp_hides_focus_cues(C("c")), 1);
        ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
        // Alt is still down here: the cues appear on the press and do not wait for the release.
        EXPECT_EQ(_ui_comp_hides_accel_cues(C("c")), 0) << posted;
        EXPECT_EQ(_ui_comp_hides_focus_cues(C("c")), 0) << posted;
        EXPECT_FALSE(ui_testing::test_popup_posted(C("pop")));
        // Ends each round with Alt up, so the next round's press is a new one.
        ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    }
}

// The wParam of each mouse move ForeignProc gets. It is shared by all windows of the ForeignChild
// class, so a test clears it just before the input it checks.
std::vector<win::Wparam> foreign_moves;

// Stands for a window the toolkit did not make: it only records the moves and leaves all else to
// the default procedure.
win::Lresult ForeignProc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == win::WM_MOUSEMOVE) {
        foreign_moves.push_back(wp);
    }
    return win::DefWindowProcW(window, message, wp, lp);
}

// Windows refuses to register a class name twice, so each test that calls this must unregister the
// class at its end, after destroying its windows, as a class with windows left cannot be
// unregistered.
bool RegisterForeignChild() {
    win::WndClassExW wc;
    wc.lpfnWndProc = ForeignProc;
    wc.lpszClassName = u"ForeignChild";
    return win::RegisterClassExW(&wc) != 0;
}

TEST_F(Input, AModifierKeyGivesTheForeignWindowUnderTheCursorAMouseMove) {
    ASSERT_TRUE(RegisterForeignChild());
    // At (60, 5) and 30 x 30 it lies beside the button c, whose right edge is at 45, so the
    // pointer can be over one or the other.
    const win::Hwnd foreign =
        win::CreateWindowExW(0, u"ForeignChild", u"", win::WS_CHILD | win::WS_VISIBLE, 60, 5, 30, 30,
                             ui_testing::test_class_window(C("b1")), nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(_uint_get_window_proc(foreign), ForeignProc);
    // Swaps the procedure out and back to show that the pair of functions agree. ForeignProc must
    // be back in place before the keys, or nothing would be recorded.
    _uint_set_window_proc(foreign, win::DefWindowProcW);
    EXPECT_EQ(_uint_get_window_proc(foreign), win::DefWindowProcW);
    _uint_set_window_proc(foreign, ForeignProc);
    win::SetFocus(ui_testing::test_class_window(C("c")));
    // (70, 15) in the box is a point inside the foreign window, which spans x 60 to 89 and y 5 to
    // 34.
    ASSERT_TRUE(ui_testing::move_at(C("b1"), 70, 15));
    // The real move has been recorded as well; cleared here, the list holds only what the key
    // causes.
    foreign_moves.clear();
    ui_testing::key(win::VK_SHIFT);
    // wParam carries the modifier state: 4 while Shift is held, 0 once it is up. So the press and
    // the release each give one move.
    EXPECT_EQ(foreign_moves, (std::vector<win::Wparam>{0x0004, 0})) << "Shift down, then up";
    ASSERT_TRUE(ui_testing::move_at(C("c"), 10, 10));
    foreign_moves.clear();
    ui_testing::key(win::VK_CONTROL);
    EXPECT_TRUE(foreign_moves.empty()) << "a toolkit window under the cursor gets nothing";
    win::DestroyWindow(foreign);
    win::UnregisterClassW(u"ForeignChild", nullptr);
}

int foreign_activations = 0;
std::vector<win::Uint> button_heard;
// The button's own procedure, to which ButtonRecord passes every message. It must be set before
// ButtonRecord is installed and is put back at the end of the test.
win::WndProc button_procedure = nullptr;

int CountForeignActivation(void*, void*) {
    ++foreign_activations;
    return 0;
}

// Keeps only the few messages the test compares, so that painting and mouse moves do not upset the
// exact lists. Every message still goes on to the button, which therefore acts as usual.
win::Lresult ButtonRecord(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == 29699 || message == win::WM_KEYDOWN || message == win::WM_CHAR ||
        message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONUP) {
        button_heard.push_back(message);
    }
    return win::CallWindowProcW(button_procedure, window, message, wp, lp);
}

// A window of a host's inside a toolkit window: its clicks reach the toolkit window too (and make
// the dialog the parent of dialogs opened now), its keys are told to the toolkit window.
TEST_F(Input, InputToAForeignWindowInsideAToolkitWindowReachesTheToolkitWindow) {
    ASSERT_TRUE(RegisterForeignChild());
    const win::Hwnd button = ui_testing::test_class_window(C("c"));
    // A 10 x 10 window at (2, 2) inside the button, so the click at (5, 5) below lands in it and
    // not on the button itself.
    const win::Hwnd foreign = win::CreateWindowExW(0, u"ForeignChild", u"", win::WS_CHILD | win::WS_VISIBLE,
                                                   2, 2, 10, 10, button, nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);
    // Saved while it is still the button's own; read after the change it would be ButtonRecord,
    // which would then call itself without end.
    button_procedure = _uint_get_window_proc(button);
    // The recorder stands in the button's procedure, so the window stays one of the toolkit's.
    _ui_register_window_class_proc(ButtonRecord, 0);
    _uint_set_window_proc(button, ButtonRecord);
    const struct {
        const char* what;
        bool with_callback;
        int activations;
        DBHandle parent;
    } cases[] = {
        // The callback's own steps end with no default parent.
        {"a click without a callback leaves the dialog the parent", false, 0, C("p")},
        {"a click with a callback activates the button", true, 1, DB_NULL_HANDLE},
    };
    // The order of the cases matters: the callback is added on reaching the second and stays on,
    // so a case without one has to come first.
    for (const auto& c : cases) {
        if (c.with_callback) {
            EXPECT_EQ(_ui_krn_add_action(C("c"), UI_ACTIVATE_ACTION,
                                         reinterpret_cast<void*>(CountForeignActivation), nullptr, nullptr),
                      0);
        }
        // Clears what the case before left, so the parent checked below was set by this click.
        _ui_krn_set_default_parent(DB_NULL_HANDLE);
        foreign_activations = 0;
        button_heard.clear();
        EXPECT_TRUE(ui_testing::click_at(C("c"), 5, 5)) << c.what;
        // The button hears the press and the release, each once, though the pointer is over the
        // foreign window.
        EXPECT_EQ(button_heard, (std::vector<win::Uint>{win::WM_LBUTTONDOWN, win::WM_LBUTTONUP})) << c.what;
        EXPECT_EQ(foreign_activations, c.activations) << c.what;
        EXPECT_EQ(_ui_krn_default_parent(), c.parent) << c.what;
    }
    _ui_krn_remove_action(C("c"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(CountForeignActivation));
    // The default parent is not part of the dialog, so it is cleared before p goes away.
    _ui_krn_set_default_parent(DB_NULL_HANDLE);

    win::SetFocus(foreign);
    button_heard.clear();
    // Only the press is sent, so the list ends with the character. The release follows after the
    // check.
    ui_testing::key('A', win::test::KeyAction::down);
    // The key and the character it gives, each announced.
    EXPECT_EQ(button_heard, (std::vector<win::Uint>{29699, win::WM_KEYDOWN, 29699, win::WM_CHAR}));
    ui_testing::key('A', win::test::KeyAction::up);
    // The button's own procedure goes back before TearDown destroys the window.
    _uint_set_window_proc(button, button_procedure);
    win::DestroyWindow(foreign);
    win::UnregisterClassW(u"ForeignChild", nullptr);
}

TEST_F(Input, AChildWindowWithoutUserDataBelongsToItsNearestToolkitAncestor) {
    ASSERT_TRUE(RegisterForeignChild());
    // Neither window is visible, as no input is sent to them: the lookup goes up the parent
    // windows and does not ask what is under the pointer.
    const win::Hwnd inner =
        win::CreateWindowExW(0, u"ForeignChild", u"", win::WS_CHILD, 0, 0, 10, 10,
                             ui_testing::test_class_window(C("c")), nullptr, nullptr, nullptr);
    const win::Hwnd innermost = win::CreateWindowExW(0, u"ForeignChild", u"", win::WS_CHILD, 0, 0, 5, 5,
                                                     inner, nullptr, nullptr, nullptr);
    ASSERT_NE(innermost, nullptr);
    // Two steps up: innermost and inner are both foreign, and c is the first toolkit window above
    // them.
    EXPECT_EQ(_uint_window_component(innermost), C("c"));
    EXPECT_EQ(_uint_window_component(ui_testing::test_class_window(C("c"))), C("c"));
    // Destroying inner takes innermost, its child, along, so the class can be unregistered after
    // this one call.
    win::DestroyWindow(inner);
    win::UnregisterClassW(u"ForeignChild", nullptr);
}

} // namespace
