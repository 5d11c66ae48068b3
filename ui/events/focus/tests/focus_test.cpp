// The focus as it moves: Tab and Shift+Tab with their FocusIn and FocusOut actions, focus-outs, the
// first component of a dialog and a focus change deferred while a dialog is busy.
#include "ui/events/focus/focus_events.h"
#include "ui/testing/fixture.h"

#include "ui/events/focus/tests/focus_start.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/instances.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;

// The action number serves twice: it selects the list LogFocus is added to, and it comes back as
// data2 so that LogFocus knows which action ran.
constexpr int kFocusIn = 31;
constexpr int kFocusOut = 32;

// Filled by LogFocus in the order the actions run. It is shared by the whole suite, so SetUp and
// some tests clear it once the starting focus has settled.
std::vector<std::string> focus_log;

// data1 is the component's name and data2 the action number carried in a pointer: "a" with 31 logs
// "FocusIn a", and a number other than 31 logs as FocusOut. Returns 0 in either case.
int LogFocus(void* data1, void* data2) {
    focus_log.push_back(
        std::string(reinterpret_cast<intptr_t>(data2) == kFocusIn ? "FocusIn " : "FocusOut ") +
        static_cast<const char*>(data1));
    return 0;
}

class Focus : public ::testing::Test {
protected:
    // The toolkit starts once for the suite, while the dialog f is created and destroyed around
    // each test.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFocusToolkit()); }
    void SetUp() override {
        ASSERT_EQ(
            ui_testing::create_device(
                "f", "(Dialog f (Components (PushButton a) (PushButton b) (PushButton c))"
                     " (Resources (.Layout (Grid (Rows 1) (Cols 1 1 1) a b c))))"),
            0);
        // The dialog lays its buttons out in its window; it counts as shown and its components as
        // placed, so that the focus moves.
        ASSERT_EQ(_ui_attr_modify(C("f"), uiattr::kMapped, 1, 0), 0);
        for (const char* name : {"a", "b", "c"}) {
            ASSERT_EQ(_ui_attr_modify(C(name), uiattr::k_X, 0, 0), 0);
            ASSERT_EQ(_ui_attr_modify(C(name), uiattr::k_Y, 0, 0), 0);
        }
        // The dialog logs as well as its buttons, so a focus that leaves the whole device shows up
        // as "FocusOut f".
        for (const char* name : {"f", "a", "b", "c"}) {
            for (const int action : {kFocusIn, kFocusOut}) {
                // The names are string literals, so the pointers kept as action data stay valid
                // after SetUp returns, when LogFocus reads them.
                ASSERT_EQ(_ui_krn_class_add_action(C(name), action, reinterpret_cast<void*>(LogFocus),
                                                   const_cast<char*>(name),
                                                   reinterpret_cast<void*>(intptr_t(action))),
                          0)
                    << name;
            }
        }
        // Each test starts with a focused and an empty log; the actions caused by this first focus
        // are dropped by the clear.
        Give("a");
        focus_log.clear();
    }
    void TearDown() override { ui_testing::destroy_device("f"); }

    static DBHandle C(const char* name) { return ui_testing::component("f", name); }
    static win::Hwnd W(const char* name) { return ui_testing::test_class_window(C(name)); }
    // Moves the native focus rather than calling the toolkit, then runs the queue so that the
    // resulting focus actions have finished before the caller looks at the log.
    static void Give(const char* name) {
        win::SetFocus(W(name));
        ui_testing::run_until_idle();
    }
    // Shift goes down before Tab and up after it, or the next forward Tab would still count as
    // backward. The queue then runs until idle so that the focus actions are in the log on return.
    static void Tab(bool backward = false) {
        if (backward) {
            ui_testing::key(win::VK_SHIFT, win::test::KeyAction::down);
        }
        ui_testing::key(win::VK_TAB);
        if (backward) {
            ui_testing::key(win::VK_SHIFT, win::test::KeyAction::up);
        }
        ui_testing::run_until_idle();
    }
};

// The focus goes from a to b to c and back to b, two entries a step. The exact comparison also
// proves that no "FocusOut f" slipped in, since the dialog logs its own actions.
TEST_F(Focus, TabAndShiftTabGiveFocusOutThenFocusInAndNoDeviceFocusOut) {
    Tab();
    Tab();
    Tab(true);
    EXPECT_EQ(focus_log, (std::vector<std::string>{"FocusOut a", "FocusIn b", "FocusOut b", "FocusIn c",
                                                   "FocusOut c", "FocusIn b"}));
    EXPECT_EQ(win::GetFocus(), W("b"));
    EXPECT_EQ(_ui_get_focus_component(), C("b"));
    EXPECT_EQ(_ui_get_focus_device(), C("f"));
}

TEST_F(Focus, TabOnTheLastComponentWrapsToTheFirst) {
    Give("c");
    focus_log.clear();
    Tab();
    EXPECT_EQ(win::GetFocus(), W("a"));
    Tab(true);
    EXPECT_EQ(win::GetFocus(), W("c")) << "Shift+Tab on the first goes to the last";
}

// The first report already takes a off as the current focus component, so the second one finds
// nothing to do: it prints a message, still answers 0 and adds no second FocusOut to the log.
TEST_F(Focus, ASecondFocusOutIsIgnored) {
    ASSERT_EQ(_ui_focus_out(C("a")), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_focus_out(C("a")), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("_ui_focus_out - a@f is not the current focus component"), std::string::npos)
        << messages;
    // 200 ms is well past the 100 ms timer, so it fires here and finds that the focus went nowhere
    // else in the toolkit.
    ui_testing::advance(200);
    ui_testing::run_until_idle();
    // The device's FocusOut runs before the one of the component.
    EXPECT_EQ(focus_log, (std::vector<std::string>{"FocusOut f", "FocusOut a"}))
        << "the timer found the focus gone from the toolkit";
    EXPECT_EQ(_ui_get_focus_device(), DB_NULL_HANDLE);
}

TEST_F(Focus, UnmanagingOrDestroyingTheDialogCancelsItsFocusOut) {
    ASSERT_EQ(_ui_focus_out(C("a")), 0);
    // Checks that the timer really waits; without this the 0 expected after unmanaging would prove
    // nothing.
    ASSERT_EQ(_ui_focus_out_pending(), 1);
    ASSERT_EQ(ui_unmanage_device("f"), 0);
    EXPECT_EQ(_ui_focus_out_pending(), 0);
    ui_testing::advance(200);
    ui_testing::run_until_idle();
    EXPECT_EQ(focus_log, (std::vector<std::string>{})) << "no FocusOut action runs for an unmanaged dialog";
    EXPECT_EQ(_ui_get_focus_device(), DB_NULL_HANDLE);

    // Shown again and destroyed while its focus-out waits: the timer goes with it.
    ASSERT_EQ(ui_manage_device("f"), 0);
    // Unmanaging left no focus device, so b has to be given the focus before it can lose it.
    Give("b");
    ASSERT_EQ(_ui_get_focus_component(), C("b"));
    ASSERT_EQ(_ui_focus_out(C("b")), 0);
    ASSERT_EQ(_ui_focus_out_pending(), 1);
    ASSERT_EQ(ui_testing::destroy_device("f"), 0);
    EXPECT_EQ(_ui_focus_out_pending(), 0);
    EXPECT_EQ(_ui_get_focus_device(), DB_NULL_HANDLE);
    ASSERT_EQ(ui_testing::create_device("f", "(Dialog f (Resources))"), 0) << "for the tear-down";
}

// Reports a as having lost the focus whichever component runs the callback; the test below
// attaches it to b.
int FocusOutOfA(void*, void*) {
    return _ui_focus_out(ui_testing::component("f", "a"));
}

// In playback the focus-out prints its message in place of starting the timer. Nothing is pending
// afterwards, and moving the clock on by 200 ms brings no FocusOut.
TEST_F(Focus, WhileATrailPlaysAFocusOutStartsNoTimer) {
    // The trail presses b, whose callback reports that a lost the focus.
    ASSERT_EQ(_ui_krn_class_add_action(C("b"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(FocusOutOfA),
                                       nullptr, nullptr),
              0);
    {
        // The inner block closes the stream, which puts the line into the file before the trail is
        // played.
        std::ofstream trail("focus_out_trail.txt", std::ios::binary);
        trail << "~Activate `f` b\n";
    }
    ::testing::internal::CaptureStderr();
    const ui_testing::TrailResult result = ui_testing::play_trail("focus_out_trail.txt");
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(result.ok());
    EXPECT_NE(messages.find("_ui_focus_out - No timer in trail file mode"), std::string::npos) << messages;
    ui_testing::advance(200);
    ui_testing::run_until_idle();
    EXPECT_EQ(focus_log, (std::vector<std::string>{})) << "no FocusOut action runs";
    EXPECT_EQ(_ui_focus_out_pending(), 0);
}

int ModalHookOn() {
    return 1;
}

// While the modal hook answers, the focus moves as during playback: no focus-out timer, and only
// a focus change the application asked for runs its FocusIn.
TEST_F(Focus, WhileTheModalHookAnswersTabRunsNoFocusActions) {
    _ui_set_modal_hook(ModalHookOn);
    Tab();
    EXPECT_EQ(win::GetFocus(), W("b"));
    // The dialog's recorded focus still moves to b; only the actions are left out.
    EXPECT_EQ(_ui_krn_get_focus(C("f")), C("b"));
    EXPECT_EQ(_ui_focus_out_pending(), 0);
    ui_testing::advance(200);
    ui_testing::run_until_idle();
    // The hook is global to the toolkit, so it is taken off again before the next test.
    _ui_set_modal_hook(nullptr);
    EXPECT_EQ(focus_log, (std::vector<std::string>{}));
}

// Tells the focus that counts from the one the window has. In the second row _ui_update_focus
// makes b the focus component while the window focus stays on a; applying the deferred focus then
// moves the window focus to b and logs "FocusIn b", with no FocusOut for a. Rows that do not wait
// move the window focus at once and log nothing.
TEST_F(Focus, WhileTheModalHookAnswersAnApplicationFocusChangeWaitsForTheAction) {
    struct Case {
        int prog_focus_change;
        bool deferred_before; // b was deferred before, with earlier_flag
        int earlier_flag;
        bool waits;
        const char* why;
    };
    const Case cases[] = {
        {0, false, 0, false, "a user's change moves at once"},
        {1, false, 0, true, "an application change to a component with FocusIn waits"},
        {0, true, 1, true, "a component deferred before stays deferred with its flag"},
        {0, true, -1, false, "a component deferred before with flag -1 moves at once"},
    };
    _ui_set_modal_hook(ModalHookOn);
    for (const Case& c : cases) {
        Give("a");
        focus_log.clear();
        // Sets the deferred component afresh for each row; the null handle clears whatever the row
        // before left there.
        _ui_swap_deferred_focus(c.deferred_before ? C("b") : DB_NULL_HANDLE, c.earlier_flag, nullptr);
        ASSERT_EQ(_ui_attr_modify(C("f"), uiattr::k_ProgFocusChange, c.prog_focus_change, 0), 0);
        EXPECT_EQ(_ui_update_focus(C("b")), 0) << c.why;
        EXPECT_EQ(win::GetFocus(), W(c.waits ? "a" : "b")) << c.why;
        // Holds for rows that wait and rows that do not, because a deferred component already
        // counts as the focus.
        EXPECT_EQ(_ui_get_focus_component(), C("b")) << c.why;
        // Answers 0 also when nothing waits, so the call needs no check beforehand.
        EXPECT_EQ(_ui_apply_deferred_focus(), 0) << c.why;
        ui_testing::run_until_idle();
        EXPECT_EQ(win::GetFocus(), W("b")) << c.why;
        EXPECT_EQ(focus_log, c.waits ? std::vector<std::string>{"FocusIn b"} : std::vector<std::string>{})
            << c.why;
    }
    _ui_set_modal_hook(nullptr);
}

// A FocusIn waiting at the head of the queue runs before the FocusOut of the component left.
TEST_F(Focus, AQueuedFocusInRunsAheadOfTheFocusOut) {
    // Only c's action is queued; c itself never gets the focus. The focus-in on b follows the
    // focus-out of a without the clock moving on, so the log has no "FocusOut f".
    ASSERT_EQ(_ui_krn_push_action_simple(C("c"), kFocusIn), 0);
    ASSERT_EQ(_ui_focus_out(C("a")), 0);
    ASSERT_EQ(_ui_focus_in(C("b")), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(focus_log, (std::vector<std::string>{"FocusIn c", "FocusOut a", "FocusIn b"}));
}

// Finding nothing is not an error for the caller: the answer is 0, a message names the dialog as
// component@device, and no focus is recorded.
TEST_F(Focus, ADialogOfLabelsHasNothingToFocusFirst) {
    ASSERT_EQ(ui_testing::create_device("l", "(Dialog l (Components (Label t)) (Resources))"), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_focus_first_component(ui_testing::component("l", "l")), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("There are no focusable components in the dialog <l@l>"), std::string::npos)
        << messages;
    EXPECT_EQ(_ui_krn_get_focus(ui_testing::component("l", "l")), DB_NULL_HANDLE) << "nothing recorded";
    ui_testing::destroy_device("l");
}

TEST_F(Focus, AFocusRequestForABusyDialogWaitsForTheCallbacksEnd) {
    ASSERT_EQ(_ui_attr_modify(C("f"), uiattr::kDialogStyle, 1, 0), 0);
    ASSERT_EQ(_ui_attr_modify(C("f"), uiattr::k_UserInput, 1, 0), 0);
    // Style 1 with k_UserInput 1 gives state 1, the busy state in which the request below is
    // deferred.
    ASSERT_EQ(_ui_dlg_can_get_user_input(C("f")), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_update_focus(C("c")), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Deferring setting focus onto component <c@f>"), std::string::npos) << messages;
    EXPECT_EQ(win::GetFocus(), W("a"));
    EXPECT_EQ(_ui_get_focus_component(), C("c")) << "the deferred component counts as the focus";
    // Ends the busy state; applying the deferred focus then moves the window focus from a to c.
    ASSERT_EQ(_ui_attr_modify(C("f"), uiattr::k_UserInput, 0, 0), 0);
    EXPECT_EQ(_ui_apply_deferred_focus(), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(win::GetFocus(), W("c"));
    ASSERT_EQ(_ui_attr_modify(C("f"), uiattr::kDialogStyle, 0, 0), 0);
}

// From the last component of f the search either goes into the child g or wraps to a, and only
// AllowParentFocus on g decides which. Both rows of the table use the same two dialogs.
TEST_F(Focus, TabOnTheLastComponentEntersAChildDialogThatAllowsParentFocus) {
    ASSERT_EQ(
        ui_testing::create_device("g", "(Dialog g (Components (PushButton d) (PushButton e)) (Resources))"),
        0);
    const DBHandle g = ui_testing::component("g", "g");
    const DBHandle d = ui_testing::component("g", "d");
    for (const char* name : {"d", "e"}) {
        // Places the buttons as SetUp does for those of f, so that they can take the focus.
        ASSERT_EQ(_ui_attr_modify(ui_testing::component("g", name), uiattr::k_X, 0, 0), 0);
        ASSERT_EQ(_ui_attr_modify(ui_testing::component("g", name), uiattr::k_Y, 0, 0), 0);
    }
    // Modeless both, so that the managed child blocks no input to its parent.
    const int style = _ui_attr_retrieve_int(C("f"), uiattr::kDialogStyle);
    for (const DBHandle dialog : {C("f"), g}) {
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kDialogStyle, 1, 0), 0);
    }
    ASSERT_EQ(_ui_attr_modify(g, uiattr::kMapped, 1, 0), 0);
    // The parent link is the parent's handle stored as an integer attribute.
    ASSERT_EQ(_ui_attr_modify(g, uiattr::k_Parent, int32_t(C("f")), 0), 0);
    struct Case {
        int allow_parent_focus;
        DBHandle next;
        const char* why;
    };
    const Case cases[] = {
        {1, d, "the child dialog's first component follows the parent's last"},
        {0, C("a"), "without AllowParentFocus the parent wraps to its first"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_attr_modify(g, uiattr::kAllowParentFocus, c.allow_parent_focus, 0), 0);
        // The search inside the parent ends at c in both rows, so the next component can only come
        // from the child dialog or from wrapping.
        EXPECT_EQ(_ui_krn_get_focus_target_in_parent(C("c")), DB_NULL_HANDLE) << "c is the parent's last";
        EXPECT_EQ(_ui_next_focus_candidate(C("c"), 1), c.next) << c.why;
    }

    // The loop ended with the attribute at 0, so it is set again before the real Tab.
    ASSERT_EQ(_ui_attr_modify(g, uiattr::kAllowParentFocus, 1, 0), 0);
    Give("c");
    Tab();
    // Each dialog records its own focus: g gets d, while f keeps c although the Tab left it.
    EXPECT_EQ(_ui_krn_get_focus(g), d) << "the Tab recorded d as the child dialog's focus";
    EXPECT_EQ(_ui_krn_get_focus(C("f")), C("c"));

    ASSERT_EQ(_ui_attr_modify(g, uiattr::kAllowParentFocus, 0, 0), 0);
    // Tab wraps only from the last component, so the focus goes back to c first.
    Give("c");
    Tab();
    EXPECT_EQ(win::GetFocus(), W("a")) << "no companion: Tab wraps";
    ui_testing::destroy_device("g");
    ASSERT_EQ(_ui_attr_modify(C("f"), uiattr::kDialogStyle, style, 0), 0);
}

} // namespace
