// Native events at the window-system level: a timer on the test clock that waits while actions are
// queued, and a click on a dialog that a modal dialog blocks.
#include "ui/events/loop/tests/events_world.h"

#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/events/desktop_services.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/native.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/timers.h"
#include "ui/events/loop/loop.h"
#include "coretools/bind.h"

#include <algorithm>

#include <cstdint>
#include <vector>

namespace {

namespace win = plat::win;

// Milliseconds on the toolkit's clock: 2 seconds and 350000 microseconds give 2350. The seconds
// are widened to 64 bits before they are multiplied.
int64_t Now() {
    ui_time_value now{};
    _ui_time_now(&now);
    return int64_t(now.seconds) * 1000 + now.microseconds / 1000;
}

std::vector<int64_t> ticks;
// Each entry is the number of ticks seen when the activate callback ran, so {0} means it ran
// before any tick.
std::vector<int> activations;
std::vector<int> beeps;
std::vector<win::Uint> delivered;
int arms = 0;
int disarms = 0;

// Notes when the timer fired. After this return value the timer goes on, as the second tick in the
// test shows.
int Tick(void*, void*) {
    ticks.push_back(Now());
    return 1;
}

int Activated(void*, void*) {
    activations.push_back(int(ticks.size()));
    return 0;
}

// Stands in for the beep service and keeps the kind of each beep. A test that installs it must put
// the saved service back.
int Beep(int kind) {
    beeps.push_back(kind);
    return 1;
}

int Armed(void*, void*) {
    ++arms;
    return 0;
}

int Disarmed(void*, void*) {
    ++disarms;
    return 0;
}

// Notes the message and then passes it on. The default procedure has to answer the creation
// messages, or CreateWindowExW would fail.
win::Lresult Record(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    delivered.push_back(message);
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

class NativeTest : public events_test::EventsTest {
protected:
    // Level 2 makes the base SetUp open the window system and TearDown close it.
    NativeTest() : EventsTest(2) {}
    void SetUp() override {
        // The base runs first, so whatever the start-up records is dropped by the clears below.
        // The lists are shared by all tests in the process and would otherwise carry over.
        EventsTest::SetUp();
        ticks.clear();
        activations.clear();
        beeps.clear();
        delivered.clear();
        arms = disarms = 0;
    }
};

// One message from the queue, handled as the loop handles it.
void DispatchNext() {
    win::Msg message;
    ASSERT_TRUE(win::GetMessageW(&message, nullptr, 0, 0));
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(message.message, win::WM_TIMER);
    win::DispatchMessageW(&message);
}

// The action is queued before the first timer message is handled, so that message finds the queue
// occupied and Tick is not called. Once the action has been processed, the next two timer messages
// each give a tick.
TEST_F(NativeTest, TimerTickWaitsWhileAnActionIsQueued) {
    const int64_t start = Now();
    void* timer = _ui_timer_add(100, Tick, nullptr, nullptr);
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(
        _ui_krn_add_action(go_, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Activated), nullptr, nullptr), 0);
    ASSERT_EQ(_ui_krn_push_action_simple(go_, UI_ACTIVATE_ACTION), 0);

    DispatchNext();
    EXPECT_TRUE(ticks.empty());
    // Handling the timer message must not run the queued action either; that takes the explicit
    // call below.
    EXPECT_EQ(_ui_krn_actions_pending(), 1);

    _ui_krn_process_queued_action();
    EXPECT_EQ(activations, std::vector<int>{0});
    DispatchNext();
    // The tick due at 100 ms was passed over; the timer runs on at its interval.
    ASSERT_EQ(ticks.size(), 1u);
    // The first tick seen is the one due at 200 ms. With a start at 1000 it lands from 1200 up to,
    // but not including, 1300.
    EXPECT_GE(ticks[0] - start, 200);
    EXPECT_LT(ticks[0] - start, 300);
    DispatchNext();
    ASSERT_EQ(ticks.size(), 2u);
    // The test clock moves only as far as the wait needs, so the gap is compared exactly.
    EXPECT_EQ(ticks[1] - ticks[0], 100);
    EXPECT_EQ(_ui_timer_kill(timer), 0);
}

// A press and a release go to a window whose dialog is blocked. Neither may reach its window
// procedure, yet the beep service and the global arm and disarm actions each run once.
TEST_F(NativeTest, ClickUnderAModalDialogIsSwallowedWithOneBeep) {
    const DBHandle behind = events_test::MakeDialog("behind", UI_PARENT_MODAL);
    const DBHandle modal = events_test::MakeDialog("modal", UI_APPLICATION_MODAL);
    ASSERT_EQ(_ui_krn_manage_sub_tree(behind), 0);
    ASSERT_EQ(_ui_krn_manage_sub_tree(modal), 0);
    // The modal dialog is managed last and has to be the blocking one, or the click below would
    // not be under anything.
    ASSERT_EQ(_ui_current_blocking_dialog(), modal);

    win::WndClassExW window_class;
    window_class.lpfnWndProc = Record;
    window_class.lpszClassName = u"EventsBehind";
    const win::Atom atom = win::RegisterClassExW(&window_class);
    ASSERT_NE(atom, 0);
    // The window is the toolkit's own, standing for the dialog behind.
    _ui_register_window_class_proc(Record, atom);
    const win::Hwnd window =
        win::CreateWindowExW(0, u"EventsBehind", u"behind", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The user data ties the window to its component; through it the toolkit can tell that the
    // click belongs to the blocked dialog.
    win::SetWindowLongPtrW(window, win::GWLP_USERDATA, intptr_t(behind));

    const ui_beep_service_fn saved = _ui_set_beep_service(Beep);
    ASSERT_EQ(_ui_krn_global_add_action(UI_ARM_ACTION, Armed, nullptr, nullptr), 0);
    ASSERT_EQ(_ui_krn_global_add_action(UI_DISARM_ACTION, Disarmed, nullptr, nullptr), 0);
    win::test::queue_input(window, win::WM_LBUTTONDOWN, 1, 0);
    win::test::queue_input(window, win::WM_LBUTTONUP, 0, 0);
    // One call for each queued message: the press first, then the release.
    EXPECT_EQ(_uint_krn_process_event(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(_uint_krn_process_event(nullptr, nullptr, nullptr), 0);
    // The service and the global actions are put back before the checks, so a failed check cannot
    // leave them installed.
    _ui_set_beep_service(saved);
    _ui_krn_global_remove_action(UI_ARM_ACTION, Armed);
    _ui_krn_global_remove_action(UI_DISARM_ACTION, Disarmed);

    // Other messages, such as those of creation and showing, may have arrived; only the two button
    // messages are ruled out.
    for (win::Uint message : delivered) {
        EXPECT_NE(message, win::WM_LBUTTONDOWN);
        EXPECT_NE(message, win::WM_LBUTTONUP);
    }
    // One beep of kind 1 for the whole click: the press beeps and the release stays silent.
    EXPECT_EQ(beeps, std::vector<int>{1});
    EXPECT_EQ(arms, 1);
    EXPECT_EQ(disarms, 1);

    // The window goes before its class, because a class cannot be unregistered while a window of
    // it exists.
    win::DestroyWindow(window);
    win::UnregisterClassW(u"EventsBehind", nullptr);
    _ui_krn_unmanage_sub_tree(modal);
    _ui_krn_unmanage_sub_tree(behind);
    _ui_krn_destroy_sub_tree(modal);
    _ui_krn_destroy_sub_tree(behind);
}

// A host application's loop hands its messages in: the toolkit delivers those of its free devices,
// swallows input under a modal one (with a beep, unless the application lets a foreign window have it)
// and leaves the host's own to the host.
int accept_blocked = 0;
// Kept apart from `delivered`, so that a message can be traced to the procedure of the class that
// got it.
std::vector<win::Uint> foreign_delivered;

// Answers for the application: 1 lets blocked input through to the host, 0 keeps it swallowed.
// Each case sets the value before its call.
int AllowBlocked(win::Msg*) {
    return accept_blocked;
}

win::Lresult ForeignRecord(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    foreign_delivered.push_back(message);
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// Each case hands one hand-made message to the toolkit and checks three things: the return value,
// whether the window's procedure saw the message, and the number of beeps. The windows differ in
// who owns their class, which component they name and what they lie inside.
TEST_F(NativeTest, AHostsMessagesAreDeliveredSwallowedOrLeftToTheHost) {
    // Bound before the first use: the hook is looked up once.
    ozm_bind("_ui_allow_blocked_input", reinterpret_cast<ozm_bound_fn>(AllowBlocked));
    const DBHandle behind = events_test::MakeDialog("hosted_behind", UI_PARENT_MODAL);
    const DBHandle modal = events_test::MakeDialog("hosted_modal", UI_APPLICATION_MODAL);
    ASSERT_EQ(_ui_krn_manage_sub_tree(behind), 0);
    ASSERT_EQ(_ui_krn_manage_sub_tree(modal), 0);

    win::WndClassExW toolkit_class;
    toolkit_class.lpfnWndProc = Record;
    toolkit_class.lpszClassName = u"HostedToolkit";
    const win::Atom atom = win::RegisterClassExW(&toolkit_class);
    ASSERT_NE(atom, 0);
    // Only this class is registered with the toolkit. HostedForeign is left out, which makes its
    // windows the host's.
    _ui_register_window_class_proc(Record, atom);
    win::WndClassExW foreign_class;
    foreign_class.lpfnWndProc = ForeignRecord;
    foreign_class.lpszClassName = u"HostedForeign";
    ASSERT_NE(win::RegisterClassExW(&foreign_class), 0);
    // Makes a visible window and ties it to a component if one is given. With the null handle the
    // user data is left alone, so the window names no component.
    const auto make = [](const char16_t* cls, win::Dword style, win::Hwnd parent, DBHandle component) {
        const win::Hwnd hwnd = win::CreateWindowExW(0, cls, u"", style | win::WS_VISIBLE, 0, 0, 100, 100, parent,
                                                    nullptr, nullptr, nullptr);
        if (component != DB_NULL_HANDLE) {
            win::SetWindowLongPtrW(hwnd, win::GWLP_USERDATA, intptr_t(component));
        }
        return hwnd;
    };
    // The same class serves both: this one names the dialog behind and is blocked, the next names
    // the modal dialog itself and is free.
    const win::Hwnd blocked = make(u"HostedToolkit", win::WS_POPUP, nullptr, behind);
    const win::Hwnd free = make(u"HostedToolkit", win::WS_POPUP, nullptr, modal);
    const win::Hwnd child = make(u"HostedForeign", win::WS_CHILD, blocked, DB_NULL_HANDLE);
    const win::Hwnd host = make(u"HostedForeign", win::WS_POPUP, nullptr, DB_NULL_HANDLE);
    // A toolkit window that names no component, with a window of the host's inside it.
    const win::Hwnd unknown = make(u"HostedToolkit", win::WS_POPUP, nullptr, DB_NULL_HANDLE);
    const win::Hwnd unknown_child = make(u"HostedForeign", win::WS_CHILD, unknown, DB_NULL_HANDLE);
    // Destroyed at once, to have a handle that no longer names a window when its case runs.
    const win::Hwnd gone = make(u"HostedForeign", win::WS_POPUP, nullptr, DB_NULL_HANDLE);
    win::DestroyWindow(gone);

    const ui_beep_service_fn saved = _ui_set_beep_service(Beep);
    // A result of 1 means the toolkit has dealt with the message, 0 that the host still has to.
    // `delivered` tells whether the toolkit passed it to the window's procedure. A swallowed
    // message therefore has result 1 without delivery, and one left to the host has result 0
    // without delivery.
    const struct {
        const char* what;
        win::Hwnd hwnd;
        win::Uint message;
        win::Wparam wp;
        int accept;
        int result;
        bool delivered;
        size_t beeps;
    } cases[] = {
        {"click on a free device", free, win::WM_LBUTTONDOWN, 1, 0, 1, true, 0},
        {"click under the modal one", blocked, win::WM_LBUTTONDOWN, 1, 0, 1, false, 1},
        {"key under the modal one", blocked, win::WM_KEYDOWN, 'A', 0, 1, false, 1},
        {"click on a foreign child under it", child, win::WM_LBUTTONDOWN, 1, 0, 1, false, 1},
        {"the same, let through by the application", child, win::WM_LBUTTONDOWN, 1, 1, 0, false, 0},
        {"click on the host's own window", host, win::WM_LBUTTONDOWN, 1, 0, 0, false, 0},
        {"a window that is gone", gone, win::WM_LBUTTONDOWN, 1, 0, 0, false, 0},
        {"click below a toolkit window of no device", unknown_child, win::WM_LBUTTONDOWN, 1, 0, 1, false, 1},
        {"the same, let through by the application", unknown_child, win::WM_LBUTTONDOWN, 1, 1, 0, false, 0},
        {"key down there: no component to take it, so the host's", unknown_child, win::WM_KEYDOWN, 'A', 0, 0,
         false, 0},
        {"key up there is held back", unknown_child, win::WM_KEYUP, 'A', 0, 1, false, 0},
        {"a plain move there is not held back", unknown_child, win::WM_MOUSEMOVE, 0, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        // Both lists and the beeps start empty for each case, since creating the windows and
        // earlier cases have left entries.
        delivered.clear();
        foreign_delivered.clear();
        beeps.clear();
        accept_blocked = c.accept;
        win::Msg message;
        message.hwnd = c.hwnd;
        message.message = c.message;
        message.wParam = c.wp;
        message.time = uint32_t(win::GetMessageTime());
        int queued = 0;
        EXPECT_EQ(_uint_process_ozme_event(&message, &queued), c.result) << c.what;
        // Only `free` and `blocked` are looked up in the toolkit's list; the other windows in the
        // table use ForeignRecord.
        const std::vector<win::Uint>& got = c.hwnd == free || c.hwnd == blocked ? delivered : foreign_delivered;
        // Only the case's own message is looked for; others that arrive on the side do not count.
        EXPECT_EQ(std::count(got.begin(), got.end(), c.message) > 0, c.delivered) << c.what;
        EXPECT_EQ(beeps.size(), c.beeps) << c.what;
    }
    accept_blocked = 0;
    _ui_set_beep_service(saved);
    // Children come before their parents, because destroying a parent destroys its children too
    // and their handles would be dead by their turn. `gone` is already destroyed.
    for (win::Hwnd hwnd : {child, blocked, free, host, unknown_child, unknown}) {
        win::DestroyWindow(hwnd);
    }
    win::UnregisterClassW(u"HostedToolkit", nullptr);
    win::UnregisterClassW(u"HostedForeign", nullptr);
    _ui_krn_unmanage_sub_tree(modal);
    _ui_krn_unmanage_sub_tree(behind);
    _ui_krn_destroy_sub_tree(modal);
    _ui_krn_destroy_sub_tree(behind);
}

// While input is held back (trail playback, flushes) the loop drains the queue: the application's
// hook may take a message, which ends the drain; input is thrown away, presses as INPUT actions.
constexpr win::Uint kTaken = win::WM_USER + 2;
int inputs = 0;

// A nonzero answer claims the message: it is not dispatched to the window, and the drain stops
// there.
int TakeOwn(win::Msg* message) {
    return message->message == kTaken ? 1 : 0;
}

int Input(void*, void*) {
    ++inputs;
    return 0;
}

// A shown window of a toolkit class of that name whose procedure records what it is sent.
win::Hwnd ToolkitWindow(const char16_t* class_name, win::Hinstance instance) {
    win::WndClassExW toolkit_class;
    toolkit_class.lpfnWndProc = Record;
    toolkit_class.lpszClassName = class_name;
    const win::Atom atom = win::RegisterClassExW(&toolkit_class);
    // Not an ASSERT, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_NE(atom, 0);
    _ui_register_window_class_proc(Record, atom);
    return win::CreateWindowExW(0, class_name, u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                nullptr, instance, nullptr);
}

// Five messages wait in the queue and two drains work through them. The first delivers WM_USER + 1
// and ends at the message TakeOwn claims. The second delivers WM_USER + 3 and throws away the key
// and the button press, each of which runs the INPUT action.
TEST_F(NativeTest, HeldBackInputIsThrownAwayAndTheApplicationTakesItsOwnMessages) {
    ozm_bind("_ui_process_external_msgs", reinterpret_cast<ozm_bound_fn>(TakeOwn));
    const win::Hwnd window = ToolkitWindow(u"HeldBack", nullptr);
    ASSERT_EQ(_ui_krn_global_add_action(UI_INPUT_ACTION, Input, nullptr, nullptr), 0);
    inputs = 0;
    win::PostMessageW(window, win::WM_USER + 1, 0, 0);
    win::PostMessageW(window, kTaken, 0, 0);
    win::PostMessageW(window, win::WM_USER + 3, 0, 0);
    win::test::queue_input(window, win::WM_KEYDOWN, 'A', 0);
    win::test::queue_input(window, win::WM_LBUTTONDOWN, 1, 0);
    // `inputs` is a running total that is not reset between the drains: 0 after the first, 2 after
    // the second. `delivered` is cleared for each.
    const struct {
        std::vector<win::Uint> delivered;
        int inputs;
    } drains[] = {{{win::WM_USER + 1}, 0}, {{win::WM_USER + 3}, 2}};
    for (const auto& drain : drains) {
        delivered.clear();
        _uint_process_external_msgs(nullptr, 0);
        // Painting and the system's own messages go through as well; here only these count.
        std::vector<win::Uint> counted;
        for (win::Uint id : delivered) {
            // Input messages are kept in the comparison on purpose: if a held-back press reached
            // the window, it would show up here.
            if (id >= win::WM_USER || _uint_is_input_message(id) != 0) {
                counted.push_back(id);
            }
        }
        EXPECT_EQ(counted, drain.delivered);
        EXPECT_EQ(inputs, drain.inputs);
    }
    _ui_krn_global_remove_action(UI_INPUT_ACTION, Input);
    win::DestroyWindow(window);
    win::UnregisterClassW(u"HeldBack", nullptr);
}

int HoldInput() {
    return 1;
}

// A window that took the mouse capture while a modal state held input back loses it at the next step:
// it is told WM_CANCELMODE through its own procedure and the capture is released. Outside such a state
// a capture stays.
TEST_F(NativeTest, ACaptureTakenWhileInputIsHeldBackIsCancelledAtTheNextStep) {
    const win::Hwnd window = ToolkitWindow(u"Captured", _uint_instance());
    ASSERT_NE(window, nullptr);
    // The round without the hook is the control: the same window and the same steps, but the
    // capture must stay.
    for (const bool held : {false, true}) {
        win::SetCapture(window);
        ASSERT_EQ(win::GetCapture(), window);
        _ui_set_modal_hook(held ? HoldInput : nullptr);
        // The flush has to run while the hook is set. The hook is gone again before the step
        // below, so the cancelling there rests on what the flush met.
        _uint_flush_events();
        _ui_set_modal_hook(nullptr);
        // Cleared after the flush, so that a WM_CANCELMODE counted below can only have come from
        // the step.
        delivered.clear();
        // Gives the step a message to find. It is posted to the thread and not to a window, so it
        // adds nothing to `delivered`.
        ASSERT_TRUE(win::PostMessageW(nullptr, win::WM_USER + 9, 0, 0));
        int queued = 0;
        _uint_process_next_event(nullptr, 0, 0, &queued);
        EXPECT_EQ(win::GetCapture() == nullptr, held) << held;
        EXPECT_EQ(std::count(delivered.begin(), delivered.end(), win::Uint(win::WM_CANCELMODE)), held ? 1 : 0)
            << held;
        // Needed after the control round, where the capture is still held.
        win::ReleaseCapture();
    }
    win::DestroyWindow(window);
    win::UnregisterClassW(u"Captured", nullptr);
}

// The non-blocking update works through waiting events as the loop does: components whose drawing
// waits wake before the events are handled.
TEST_F(NativeTest, TheNonBlockingUpdateWakesWaitingDrawing) {
    // Puts the button on the list of components whose drawing waits; the next check makes sure it
    // is there before the update runs.
    ASSERT_EQ(_ui_redraw_list_suspend(go_), 0);
    ASSERT_EQ(_ui_redraw_pending(), 1);
    // The waiting event for the update to work through. It has no window, so no window procedure
    // plays a part in the result.
    ASSERT_TRUE(win::PostMessageW(nullptr, win::WM_USER + 7, 0, 0));
    _ui_update();
    EXPECT_EQ(_ui_redraw_pending(), 0);
}

} // namespace
