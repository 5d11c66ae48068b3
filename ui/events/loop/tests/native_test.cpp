// Native events at the window-system level: a timer on the test clock that waits while actions are
// queued, and a click on a dialog that a modal dialog blocks.
#include "ui/events/loop/tests/events_world.h"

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
#include "ui/kernel/krn.h"
#include "ui/kernel/timers.h"

#include <cstdint>
#include <vector>

namespace {

namespace win = plat::win;

int64_t Now() {
    ui_time_value now{};
    _ui_time_now(&now);
    return int64_t(now.seconds) * 1000 + now.microseconds / 1000;
}

std::vector<int64_t> ticks;
std::vector<int> activations;
std::vector<int> beeps;
std::vector<win::Uint> delivered;
int arms = 0;
int disarms = 0;

int Tick(void*, void*) {
    ticks.push_back(Now());
    return 1;
}

int Activated(void*, void*) {
    activations.push_back(int(ticks.size()));
    return 0;
}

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

win::Lresult Record(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    delivered.push_back(message);
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

class NativeTest : public events_test::EventsTest {
protected:
    NativeTest() : EventsTest(2) {}
    void SetUp() override {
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
    ASSERT_EQ(message.message, win::WM_TIMER);
    win::DispatchMessageW(&message);
}

TEST_F(NativeTest, TimerTickWaitsWhileAnActionIsQueued) {
    const int64_t start = Now();
    void* timer = _ui_timer_add(100, Tick, nullptr, nullptr);
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(
        _ui_krn_add_action(go_, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Activated), nullptr, nullptr), 0);
    ASSERT_EQ(_ui_krn_push_action_simple(go_, UI_ACTIVATE_ACTION), 0);

    DispatchNext();
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(_ui_krn_actions_pending(), 1);

    _ui_krn_process_queued_action();
    EXPECT_EQ(activations, std::vector<int>{0});
    DispatchNext();
    // The tick due at 100 ms was passed over; the timer runs on at its interval.
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0] - start, 200);
    EXPECT_LT(ticks[0] - start, 300);
    DispatchNext();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[1] - ticks[0], 100);
    EXPECT_EQ(_ui_timer_kill(timer), 0);
}

TEST_F(NativeTest, ClickUnderAModalDialogIsSwallowedWithOneBeep) {
    const DBHandle behind = events_test::MakeDialog("behind", UI_PARENT_MODAL);
    const DBHandle modal = events_test::MakeDialog("modal", UI_APPLICATION_MODAL);
    ASSERT_EQ(_ui_krn_manage_sub_tree(behind), 0);
    ASSERT_EQ(_ui_krn_manage_sub_tree(modal), 0);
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
    win::SetWindowLongPtrW(window, win::GWLP_USERDATA, intptr_t(behind));

    const ui_beep_service_fn saved = _ui_set_beep_service(Beep);
    ASSERT_EQ(_ui_krn_global_add_action(UI_ARM_ACTION, Armed, nullptr, nullptr), 0);
    ASSERT_EQ(_ui_krn_global_add_action(UI_DISARM_ACTION, Disarmed, nullptr, nullptr), 0);
    win::test::queue_input(window, win::WM_LBUTTONDOWN, 1, 0);
    win::test::queue_input(window, win::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(_uint_krn_process_event(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(_uint_krn_process_event(nullptr, nullptr, nullptr), 0);
    _ui_set_beep_service(saved);
    _ui_krn_global_remove_action(UI_ARM_ACTION, Armed);
    _ui_krn_global_remove_action(UI_DISARM_ACTION, Disarmed);

    for (win::Uint message : delivered) {
        EXPECT_NE(message, win::WM_LBUTTONDOWN);
        EXPECT_NE(message, win::WM_LBUTTONUP);
    }
    EXPECT_EQ(beeps, std::vector<int>{1});
    EXPECT_EQ(arms, 1);
    EXPECT_EQ(disarms, 1);

    win::DestroyWindow(window);
    win::UnregisterClassW(u"EventsBehind", nullptr);
    _ui_krn_unmanage_sub_tree(modal);
    _ui_krn_unmanage_sub_tree(behind);
    _ui_krn_destroy_sub_tree(modal);
    _ui_krn_destroy_sub_tree(behind);
}

} // namespace
