// The ScrollBar in a dialog, driven by injected pointer, wheel and key input on the virtual clock:
// the value model's defaults and refusals, the auto-repeat of a held arrow, the actions of a press
// with and without Tracking, the delayed UPDATE of a wheel burst, paging and thumb drags, the trail
// lines the bar records and plays, its context menu in a popup pane, and its looks.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/dispatch.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/inputs/scroll_bar_menu.h"
#include "ui/inputs/detail/scroll_bar.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/menu_stack.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/inputs/scroll_bar_sides.h"
#include "ui/menus/tests/fade_recorder.h"
#include "ui/graphics/draw/transitions.h"
#include "msgcat/msg.h"
#include "pfa/pfa_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::MouseButton;

// A relative name, so the recording lands in the working directory of the test run. The suite's
// set-up and the first test must agree on it.
const char* const kRecorded = "scroll_bar_trail_out.txt";
// The actions heard so far, in the order they fired, as texts such as "UPDATE 90". Log appends,
// Take hands the list over and empties it, and SetUp clears what an earlier test left behind.
std::vector<std::string> fired;

// Both pointers carry integers, as Watch packs them: the bar's handle and the action's number. The
// value is read when the callback runs, not when the step was made, so several actions delivered
// after a run of steps show the same final value.
int Log(void* bar, void* action) {
    const auto component = DBHandle(uintptr_t(bar));
    fired.push_back(std::string(_ui_action_short_name(int(intptr_t(action)))) + " " +
                    std::to_string(_ui_attr_retrieve_int(component, uiattr::kInteger)));
    return 0;
}

// A file that cannot be opened gives an empty string, which makes the caller's searches fail and
// print nothing found. Binary mode keeps the line ends as stored, and the searches that end in a
// line feed depend on that.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Shared by the tests below: Create makes a dialog with one component named bar, Watch hooks its
// actions into the log, Press, MoveTo and Release inject the pointer, and Take compares what was
// heard. Time moves on only through ui_testing::advance, so a held button repeats exactly as far
// as a test lets it.
class ScrollBars : public ::testing::Test {
protected:
    // Runs once before the first test. The old recording is deleted first, since lines of an
    // earlier run could otherwise satisfy the searches, and the output file is set before the
    // toolkit starts.
    static void SetUpTestSuite() {
        std::remove(kRecorded);
        ui_trail_install();
        ASSERT_EQ(_ui_trail_set_output_file(kRecorded), 0);
        ASSERT_TRUE(ui_testing::start());
    }
    void SetUp() override { fired.clear(); }
    // Tests with a table of cases call this themselves after a case, and the framework calls it
    // again at the end. The lookup of the dialog makes the second call harmless when the device is
    // already gone. The second of virtual time outlasts the 500 ms wait of a held arrow, so no
    // timer of this bar runs on into the next case.
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
        ui_testing::advance(1000);
    }

    // A vertical bar 0..100 in steps of one, ten to a page, with more resources; a resource text naming
    // an Integer and the Intervals gives the whole range itself, one naming Orientation the orientation.
    void Create(const std::string& resources = "", const std::string& name = "") {
        // Counted names keep the dialogs of different cases apart. A fixed name is passed where
        // text outside the test has to match it, as in a recorded or played trail.
        device = name.empty() ? "s" + std::to_string(++made) : name;
        // Both searches are plain substring matches. "(bar.Integer 50)" names no Intervals and
        // still gets the default range, while "(bar.LineIntervals 2)" matches the second search
        // but not the first and gets it too. A text with "MinInteger 0" and "PageIntervals" counts
        // as giving its own range, so it has to spell out whatever it needs.
        const bool own_range = resources.find("Integer ") != std::string::npos &&
                               resources.find("Intervals") != std::string::npos;
        const std::string range =
            own_range ? "" : "(bar.MinInteger 0) (bar.MaxInteger 100) (bar.Intervals 100) (bar.PageIntervals 10) ";
        // Vertical unless the resources say otherwise, because the pointer helpers below work
        // along the height.
        const std::string orientation =
            resources.find("Orientation") == std::string::npos ? " (bar.Orientation True)" : "";
        const std::string text = "(Dialog " + device + " (Components (ScrollBar bar))" +
                                 " (Resources (.Label \"Bar\") (.Layout (Grid (Rows 1) (Cols 1) bar))"
                                 " (bar.Length 16) " + range + resources + orientation + "))";
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        ui_testing::run_until_idle();
    }
    // Looked up anew at each call, so after a further Create it gives the new bar and not a handle
    // of the destroyed one.
    DBHandle Bar() const { return ui_testing::component(device, "bar"); }
    int Int(int attribute) const { return _ui_attr_retrieve_int(Bar(), attribute); }
    // Call it after Create: the handle handed to Log is the one the bar has now, and a bar made
    // later needs its own Watch. Actions that are not listed leave no trace in the log, so an
    // expected list speaks for the watched ones alone.
    void Watch(std::initializer_list<int> actions) const {
        for (const int action : actions) {
            ASSERT_EQ(ui_add_action(device.c_str(), "bar", action, Log, reinterpret_cast<void*>(uintptr_t(Bar())),
                                    reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    // Pending events run first, so actions still queued are in the result. The swap leaves the log
    // empty, and the next call returns what fired since this one; a test can thus expect an empty
    // list to show that nothing more came.
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    // The screen point at an offset from the bar's top left.
    void At(int dx, int dy, int* x, int* y) const {
        int mx = 0;
        int my = 0;
        // The point found is taken as the bar's middle, so half the size leads back to the top
        // left. With a middle at (208, 150) and a bar of 16 x 100, the offset (8, 10) becomes the
        // screen point (208, 110).
        ASSERT_TRUE(ui_testing::point_of(Bar(), &mx, &my));
        *x = mx - Int(uiattr::k_Width) / 2 + dx;
        *y = my - Int(uiattr::k_Height) / 2 + dy;
    }
    // Offsets of the increasing arrow's middle and of the thumb's middle.
    int UpArrowY() const { return Int(uiattr::k_TopPos) / 2; }
    // LeftPos and RightPos are the bare track above and below the thumb, and what they leave of
    // MaxWidth is the thumb itself. With an arrow of 16, a track of 68, 60 above and 0 below, the
    // thumb is 8 long and its middle is at 16 + 60 + 4 = 80. The result moves with the value, so
    // read it again after a step.
    int ThumbY() const {
        const int track = Int(uiattr::k_MaxWidth);
        const int length = track - Int(uiattr::k_LeftPos) - Int(uiattr::k_RightPos);
        return Int(uiattr::k_TopPos) + Int(uiattr::k_LeftPos) + length / 2;
    }
    // The button stays down afterwards, so a test can advance the clock to see the repeat or call
    // MoveTo to drag. Pair it with Release, or the next press starts with the button still held.
    void Press(int dx, int dy) const {
        int x = 0;
        int y = 0;
        At(dx, dy, &x, &y);
        win::test::mouse_press(MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }
    void MoveTo(int dx, int dy) const {
        int x = 0;
        int y = 0;
        At(dx, dy, &x, &y);
        win::test::mouse_move(x, y);
        ui_testing::run_until_idle();
    }
    void Release(int dx, int dy) const {
        int x = 0;
        int y = 0;
        At(dx, dy, &x, &y);
        win::test::mouse_release(MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }

    // Static because the framework makes a new fixture object for each test, while the counter
    // must go on so that names do not come back. Tests that build their own dialog set device too:
    // Bar, Int and TearDown work from it.
    static inline std::string device;
    static inline int made = 0;
};

// First, so that the recording holds this drag alone.
TEST_F(ScrollBars, AThumbDragRecordsUpdateAndDisarmWithTheValue) {
    // The name is fixed because the expected trail lines below contain it.
    Create("", "recorded");
    Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_UPDATE_ACTION});
    const int middle = Int(uiattr::k_Width) / 2;
    Press(middle, ThumbY());
    // Far beyond the top arrow. The drag is cut off at the highest value, 100 less the page of 10,
    // and does not reach MaxInteger.
    MoveTo(middle, ThumbY() - 1000);
    // ThumbY is evaluated again and now gives the thumb at the top. It was gripped at its middle
    // and is let go at its middle, so the release leaves the value at 90.
    Release(middle, ThumbY());
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM 0", "UPDATE 90", "DISARM 90"}))
        << "past the top the thumb holds the highest value, 100 less a page";
    // The flush comes before the reading, so that recorded lines still waiting in a buffer are in
    // the file as well.
    tc_flush_output();
    const std::string recorded = ReadFile(kRecorded);
    // The closing line feed is part of each search. It shows that Arm is recorded without a value,
    // while Update and Disarm end in theirs.
    EXPECT_NE(recorded.find("~ Arm `recorded` `bar`\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("~ Update `recorded` `bar` 90\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("~ Disarm `recorded` `bar` 90\n"), std::string::npos) << recorded;
}

// trails/drag_thumb.txt: the lines a thumb drag to 40 records.
TEST_F(ScrollBars, ATrailDrivesTheThumb) {
    // Trail lines address a component by the names of its dialog and itself, as the recording
    // above shows, so this dialog has to carry the name used in the trail.
    Create("", "trailbar");
    Watch({UI_UPDATE_ACTION});
    // At value 0 the thumb rests at the bottom and the bare track above it is as long as it gets.
    // A higher value must make it shorter.
    const int thumb_before = Int(uiattr::k_LeftPos);
    // UI_INPUTS_TRAILS has to be set in the environment of the test run and name the folder with
    // the trails.
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_INPUTS_TRAILS")) + "/drag_thumb.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 3);
    EXPECT_EQ(Int(uiattr::kInteger), 40);
    EXPECT_LT(Int(uiattr::k_LeftPos), thumb_before) << "the thumb moved up";
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE 40"}));
}

TEST_F(ScrollBars, TheCursorImageLivesAsLongAsTheBar) {
    // Static, like the list after it, because the hook is a plain function pointer: a lambda can
    // become one only without captures, and then it reaches no local variable. Being static, the
    // list keeps its content between runs and is cleared before use.
    static const ui_image_hooks* saved = nullptr;
    static std::vector<std::string> destroyed;
    saved = _ui_image_get_hooks();
    destroyed.clear();
    // A copy of the whole table with one entry replaced, so the other image functions work as
    // before. The replacement notes the name and passes the call on, which means the image is
    // really released.
    ui_image_hooks hooks = *saved;
    hooks.destroy_by_name = [](const char* name) {
        destroyed.emplace_back(name);
        return saved->destroy_by_name(name);
    };
    // made + 1 is the number Create is about to use, so the cursor's name belongs to this bar
    // alone and no other test can have loaded the image already.
    const std::string cursor = "bar_cursor_" + std::to_string(made + 1);
    Create("(bar.Cursor \"" + cursor + "\")");
    EXPECT_NE(_ui_image_handle_by_name(cursor.c_str()), 0u) << "loaded at creation";
    // The hooks are swapped in just for the destruction. Running until idle before they are
    // swapped back catches a release that is put off, and the swap back must come before this
    // function returns, since the table is a local variable.
    _ui_image_set_hooks(&hooks);
    ui_testing::destroy_device(device);
    ui_testing::run_until_idle();
    _ui_image_set_hooks(saved);
    // A count of exactly 1 rules out both an image left behind and one released twice.
    EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), cursor), 1) << "released with the bar";
}

TEST_F(ScrollBars, ADefaultBarSpansTheShortRangeInUnitSteps) {
    ASSERT_EQ(ui_testing::create_device("plain", "(Dialog plain (Components (ScrollBar bar))"
                                                 " (Resources (.Layout (Grid (Rows 1) (Cols 1) bar))))"),
              0);
    // Create would have added a range, so the dialog is made by hand and its name stored here for
    // Int, Bar and TearDown.
    device = "plain";
    EXPECT_EQ(Int(uiattr::kInteger), 0);
    // The bar gives no range: 65535 is 32767 - (-32768) in steps of one, and the page is a tenth
    // of it, rounded down. The value starts at 0, well above MinInteger.
    EXPECT_EQ(Int(uiattr::kIntervals), 65535);
    EXPECT_EQ(Int(uiattr::kPageIntervals), 6553);
    EXPECT_EQ(Int(uiattr::kLineIntervals), 1);
    ASSERT_EQ(_ui_krn_set_focus(Bar()), 0);
    ui_testing::run_until_idle();
    // End goes as far as a page allows: 65535 - 6553 = 58982 steps from -32768 make 26214.
    ui_testing::key(win::VK_END);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::kInteger), 26214) << "58982 steps above MinInteger";
}

// The ends 10 and 0 are given in reverse, and the range is still 0..10: 11 and -1 are refused, 3
// is taken. Intervals may be as many as the range has units, so 10 passes on 0..10 and 20 does
// not. A refusal returns -1, writes its message and changes nothing.
TEST_F(ScrollBars, ValuesAndIntervalsOutsideTheRangeAreRefused) {
    struct Case {
        const char* resources;
        int attribute;
        int value;
        int result;
        const char* said;
    };
    const Case cases[] = {
        {"(bar.MinInteger 10) (bar.MaxInteger 0) (bar.Intervals -1)", uiattr::kInteger, 11, -1,
         "scrollbar_validate - integer value specified is outside of the current range for scrollbar: "},
        {"(bar.MinInteger 10) (bar.MaxInteger 0) (bar.Intervals -1)", uiattr::kInteger, -1, -1,
         "scrollbar_validate - integer value specified is outside of the current range for scrollbar: "},
        {"(bar.MinInteger 10) (bar.MaxInteger 0) (bar.Intervals -1)", uiattr::kInteger, 3, 0, ""},
        {"(bar.MinInteger 0) (bar.MaxInteger 10) (bar.Intervals 4)", uiattr::kIntervals, 20, -1,
         "scrollbar_validate - number of intervals specified is greater than the range of the scrollbar: "},
        {"(bar.MinInteger 0) (bar.MaxInteger 10) (bar.Intervals 4)", uiattr::kIntervals, 10, 0, ""},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        const int before = Int(c.attribute);
        // The capture surrounds just the one call, and it is ended before the expectations, so
        // their own output is not swallowed and the message can be compared.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ui_modify(device.c_str(), "bar", c.attribute, c.value, 0), c.result) << c.value;
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.result != 0) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(Int(c.attribute), before) << "the old value stays";
        } else {
            EXPECT_EQ(Int(c.attribute), c.value);
        }
        // Ends this case's dialog, so the next one starts from a new bar and not from the value
        // just set.
        TearDown();
    }
}

// A count of 0 has two causes here. Intervals 0 is a request and is replaced by one step per unit,
// 10 for 0..10. Equal ends leave no steps whatever is asked for, and the value, which no resource
// gives, comes out as the single one possible, 3.
TEST_F(ScrollBars, ResourcesWithoutStepsStillGiveADefinedBar) {
    struct Case {
        const char* what;
        const char* resources;
        int intervals;
        int value;
    };
    const Case cases[] = {
        {"Intervals 0: one step per unit", "(bar.MinInteger 0) (bar.MaxInteger 10) (bar.Intervals 0) (bar.PageIntervals 0)", 10, 0},
        {"one value: no steps", "(bar.MinInteger 3) (bar.MaxInteger 3) (bar.Intervals -1)", 0, 3},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        EXPECT_EQ(Int(uiattr::kIntervals), c.intervals) << c.what;
        EXPECT_EQ(Int(uiattr::kInteger), c.value) << c.what;
        if (c.intervals == 0) {
            EXPECT_EQ(Int(uiattr::k_LeftPos) + Int(uiattr::k_RightPos), 0) << "the thumb fills the track";
            // The arrow is pressed although no step exists, to show that the input path also copes
            // with a grid of 0 steps.
            Press(Int(uiattr::k_Width) / 2, UpArrowY());
            Release(Int(uiattr::k_Width) / 2, UpArrowY());
            EXPECT_EQ(Int(uiattr::kInteger), 3) << "the arrow has nowhere to go";
        }
        TearDown();
    }
    // Intervals above the range fail the bar's set-up, and with it the dialog made from the text.
    static std::string said;
    // The listener is a function pointer and reaches this string only because it is static, so an
    // earlier run's text has to go first.
    said.clear();
    _ui_msg_set_error_listener([](int, const char* text) { said += text; });
    // This local made hides the fixture's counter. It is the result of the creation, which has to
    // be -1.
    const int made = ui_testing::create_device(
        "wide", "(Dialog wide (Components (ScrollBar bar)) (Resources (.Layout (Grid (Rows 1) (Cols 1) bar))"
                " (bar.MinInteger 0) (bar.MaxInteger 10) (bar.Intervals 20)))");
    // Taken away before the expectations, so messages of later tests do not end up in this string.
    _ui_msg_set_error_listener(nullptr);
    EXPECT_EQ(made, -1);
    EXPECT_EQ(ui_testing::component("wide", "wide"), DB_NULL_HANDLE) << "nothing of the dialog stays";
    EXPECT_NE(said.find("scrollbar_init_resource - number of intervals specified is > range of the scrollbar: "),
              std::string::npos)
        << said;
}

// The times add up from the press: value 1 at 0 ms, 2 at 500, 3 at 550 and 4 at 600. Eight more
// ticks of 50 ms reach 1000 ms and the value 12.
TEST_F(ScrollBars, AHeldArrowStepsOnceThenAfterTheDoubleClickTimeThenEvery50Ms) {
    Create();
    Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_UPDATE_ACTION});
    Press(Int(uiattr::k_Width) / 2, UpArrowY());
    EXPECT_EQ(Int(uiattr::kInteger), 1) << "one step at the press";
    struct Step {
        uint64_t ms;
        int value;
    };
    // The times are increments chosen around each limit: 499 ms shows nothing yet and 1 ms more
    // brings the step, then 49 and 1 do the same for the shorter interval.
    for (const Step& s : {Step{499, 1}, Step{1, 2}, Step{49, 2}, Step{1, 3}, Step{50, 4}}) {
        ui_testing::advance(s.ms);
        EXPECT_EQ(Int(uiattr::kInteger), s.value) << "after " << s.ms << " ms more";
    }
    for (int tick = 0; tick < 8; ++tick) {
        ui_testing::advance(50);
    }
    EXPECT_EQ(Int(uiattr::kInteger), 12) << "a second after the press";
    // ARM carries 1 and not 0 because the first step is already made when the action is heard.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM 1"})) << "without Tracking no UPDATE while held";
    Release(Int(uiattr::k_Width) / 2, UpArrowY());
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE 12", "DISARM 12"}));
    // Time for four more ticks of 50 ms, had the repeat gone on.
    ui_testing::advance(200);
    EXPECT_EQ(Int(uiattr::kInteger), 12) << "the repeat ends with the release";
}

// A replayed value is shown as the user would reach it: arrow steps from the old value to the new
// one (each heard with Tracking), the value then set; no repeat goes on after them.
TEST_F(ScrollBars, AReplayedValueStepsThereByTheArrow) {
    // No range is named, so Create adds 0..100 in unit steps; LineIntervals 2 makes an arrow step
    // move the value by two.
    Create("(bar.Tracking True) (bar.LineIntervals 2)");
    Watch({UI_UPDATE_ACTION});
    ASSERT_EQ(Int(uiattr::kInteger), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2182, UI_UPDATE_ACTION, 7), 0);
    EXPECT_EQ(Int(uiattr::kInteger), 7);
    // Four steps of two (the last one past 7), each an UPDATE heard once the replay is done.
    EXPECT_EQ(Take(), std::vector<std::string>(4, "UPDATE 7"));
    // From 7 down to 3 the steps of two land exactly, 5 and then 3, so two UPDATEs. Both show 3,
    // because Log reads the value after the replay has finished.
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2182, UI_UPDATE_ACTION, 3), 0);
    EXPECT_EQ(Take(), std::vector<std::string>(2, "UPDATE 3"));
    // Longer than the 500 ms after which a held arrow would start to repeat.
    ui_testing::advance(1000);
    EXPECT_EQ(Int(uiattr::kInteger), 3) << "no repeat after the replay";
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(ScrollBars, AWheelBurstArmsOnceAndUpdatesAfterTheLastNotchDelay) {
    Create("(bar.Tracking True) (bar.UpdateDelay 200)");
    Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_UPDATE_ACTION});
    // The kernel hands the wheel to the component with the focus.
    ASSERT_EQ(_ui_krn_set_focus(Bar()), 0);
    ui_testing::run_until_idle();
    // One notch is 120, and it moves the value by three lines, so three notches give 9. The pauses
    // of 50 ms stay below the UpdateDelay of 200: each further notch starts the wait again, and
    // the burst is answered once.
    for (int notch = 0; notch < 3; ++notch) {
        ASSERT_TRUE(ui_testing::wheel(Bar(), 120));
        ui_testing::advance(50);
    }
    const int value = Int(uiattr::kInteger);
    EXPECT_EQ(value, 9) << "three lines a notch";
    // ARM comes with the first notch and shows 3. Although Tracking is on, no UPDATE follows the
    // single steps, as the delay holds it back.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM 3"}));
    // The loop already let 50 ms pass after the last notch, so 149 more make 199 and the next one
    // reaches the 200 of UpdateDelay.
    ui_testing::advance(149);
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "199 ms after the last notch";
    ui_testing::advance(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE 9"}));
    ui_testing::advance(300);
    EXPECT_EQ(Take(), (std::vector<std::string>{"DISARM 9"})) << "the wheel sequence ends";
}

TEST_F(ScrollBars, HoldingOnTheTrackPagesUntilTheThumbReachesThePointer) {
    Create("(bar.Integer 90) (bar.MinInteger 0) (bar.MaxInteger 100) (bar.Intervals 100) (bar.PageIntervals 10)");
    ASSERT_EQ(Int(uiattr::k_LeftPos), 0) << "the thumb at the top";
    const int middle = Int(uiattr::k_Width) / 2;
    // Three quarters of the way down the track, well under a thumb that sits at the top. Each page
    // takes the value down by 10 and brings the thumb closer to this point.
    const int below = Int(uiattr::k_TopPos) + Int(uiattr::k_MaxWidth) * 3 / 4;
    Press(middle, below);
    EXPECT_EQ(Int(uiattr::kInteger), 80);
    // Two seconds are ample: eight pages would take 80 to 0. A value that is still above 0
    // afterwards therefore shows that the thumb's arrival ended the paging, not a lack of time.
    for (int tick = 0; tick < 40; ++tick) {
        ui_testing::advance(50);
    }
    const int value = Int(uiattr::kInteger);
    EXPECT_GT(value, 0) << "stopped before the end of the range";
    EXPECT_LT(value, 80);
    const int top = Int(uiattr::k_TopPos) + Int(uiattr::k_LeftPos);
    const int bottom = Int(uiattr::k_TopPos) + Int(uiattr::k_MaxWidth) - Int(uiattr::k_RightPos);
    // The pointer must lie between the thumb's ends. The upper end gets one pixel of tolerance,
    // since the geometry is rounded to whole pixels.
    EXPECT_LE(top, below + 1);
    EXPECT_GE(bottom, below) << "the thumb came under the pointer";
    Release(middle, below);
    EXPECT_EQ(Int(uiattr::kInteger), value);
}

// Pointer positions come in the window's coordinates: a bar below and right of the window's corner must
// still find its arrows, track and thumb under the pointer.
TEST_F(ScrollBars, ABarAwayFromTheWindowCornerFindsItsPartsUnderThePointer) {
    // Create lays the bar out alone in its dialog, so the text is written here with a button in
    // the row above.
    device = "s" + std::to_string(++made);
    const std::string text = "(Dialog " + device + " (Components (PushButton above) (ScrollBar bar))" +
                             " (Resources (.Label \"Bar\") (above.Label \"A wide button above the bar\")"
                             " (.Layout (Grid (Rows 1 1) (Cols 1) above bar)) (bar.Length 16) (bar.Orientation True)"
                             " (bar.MinInteger 0) (bar.MaxInteger 100) (bar.Intervals 100) (bar.PageIntervals 10)"
                             " (bar.Integer 50)))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    // The precondition of the whole test: for a bar in the window's corner its own coordinates and
    // the window's would be the same, and a mix-up would go unseen.
    ASSERT_GT(Int(uiattr::k_X), 0);
    ASSERT_GT(Int(uiattr::k_Y), 0);
    Watch({UI_ARM_ACTION});
    const int middle = Int(uiattr::k_Width) / 2;
    struct Case {
        const char* area;
        int dy;
        int value;
    };
    // BottomPos is the length of the lower arrow, so half of it up from the bar's end is that
    // arrow's middle.
    const int bottom_arrow = Int(uiattr::k_Height) - Int(uiattr::k_BottomPos) / 2;
    const int above_thumb = Int(uiattr::k_TopPos) + Int(uiattr::k_LeftPos) / 2;
    // The cases build on one another: 50 to 51 by the top arrow, back to 50 by the bottom one,
    // then a page up to 60. The point above the thumb was computed at 50 and fits the third case
    // because the value is 50 again by then.
    for (const Case& c : {Case{"top arrow", UpArrowY(), 51}, Case{"bottom arrow", bottom_arrow, 50},
                          Case{"track above the thumb", above_thumb, 60}}) {
        Press(middle, c.dy);
        Release(middle, c.dy);
        EXPECT_EQ(Int(uiattr::kInteger), c.value) << c.area;
        // Past the double-click time, so the next press counts as a new one.
        ui_testing::advance(1000);
    }
    // Drops the ARMs of the three presses. The value in the next ARM then tells what was hit: 60
    // unchanged means the thumb, where an arrow or the track would have moved it.
    Take();
    Press(middle, ThumbY());
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM 60"})) << "the thumb";
    Release(middle, ThumbY());
}

// A line or page key behaves as a short press, with ARM, UPDATE and DISARM. End jumps and reports
// just the UPDATE, and Home on a bar that is already at the lowest value changes nothing and
// reports nothing.
TEST_F(ScrollBars, KeysOfTheFocusedBarStepAndEndWithTheirRelease) {
    struct Case {
        const char* what;
        int start;
        win::Uint vk;
        int value;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"Up steps up a line", 50, win::VK_UP, 51, {"ARM 51", "UPDATE 51", "DISARM 51"}},
        {"Page Down steps down a page", 50, win::VK_NEXT, 40, {"ARM 40", "UPDATE 40", "DISARM 40"}},
        {"End goes to the highest value", 50, win::VK_END, 90, {"UPDATE 90"}},
        {"Home on a bar at MinInteger fires nothing", 0, win::VK_HOME, 0, {}},
    };
    for (const Case& c : cases) {
        Create("(bar.Integer " + std::to_string(c.start) +
               ") (bar.MinInteger 0) (bar.MaxInteger 100) (bar.Intervals 100) (bar.PageIntervals 10)");
        Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_UPDATE_ACTION});
        // Keys go to the component with the focus, so it is set before the key is injected.
        ASSERT_EQ(_ui_krn_set_focus(Bar()), 0);
        ui_testing::run_until_idle();
        ui_testing::key(c.vk);
        EXPECT_EQ(Int(uiattr::kInteger), c.value) << c.what;
        EXPECT_EQ(Take(), c.fired) << c.what;
        TearDown();
    }
}

// What a capture of the component draws: the bar for a rectangle of the capture's choosing.
TEST_F(ScrollBars, DrawingIntoAContextLaysTheBarOutForItsRectangle) {
    Create();
    // Without a rectangle and a context there is nothing to draw into, and the call has to refuse
    // with -1.
    EXPECT_EQ(_ui_krn_draw_foreground(Bar(), nullptr, nullptr), -1);
    const win::Hdc desktop = win::GetDC(nullptr);
    uiGC screen{};
    uiGC offscreen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    // 27 x 110 is just large enough for the rectangle below, which starts at (10, 10) and is 17 x
    // 100. The margin of 10 px at the left and top is there to show whether anything is drawn
    // outside.
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 27, 110, &offscreen), 0);
    const ui_krn_rect area{10, 10, 17, 100};
    EXPECT_EQ(_ui_krn_draw_foreground(Bar(), const_cast<ui_krn_rect*>(&area), &offscreen), 0);
    // The layout follows the rectangle and not the bar's place in its dialog: two arrows of 17
    // leave 66 px of track.
    EXPECT_EQ(Int(uiattr::k_MaxWidth), 100 - 17 - 17) << "the geometry of the rectangle is stored";
    // Both pixels lie in the middle column, x = 10 + 8. This one is at y = 29, two pixels below
    // the arrow; at value 0 the thumb is at the bottom, so the track is bare here.
    const win::Colorref track = win::GetPixel(offscreen.dc, 18, 10 + 17 + 2);
    const win::Colorref arrow_face = win::GetPixel(offscreen.dc, 18, 10 + 8);
    EXPECT_EQ(track & 0xFFFFFF, 0xC8C8C8u) << "the scroll-bar colour below the top arrow";
    EXPECT_NE(arrow_face & 0xFFFFFF, track & 0xFFFFFF) << "the arrow over the track";
    EXPECT_EQ(win::GetPixel(offscreen.dc, 2, 2) & 0xFFFFFF, 0u) << "nothing outside the rectangle";
    // The offscreen context was made from the one that wraps the desktop's, so it goes first. A
    // context from GetDC has to be given back with ReleaseDC.
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    win::ReleaseDC(nullptr, desktop);
}

TEST_F(ScrollBars, WithAutoSensitiveTheArrowAtTheEndDrawsDisabled) {
    Create("(bar.AutoSensitive True)");
    // Slots: top arrow, top track, thumb, bottom track, bottom arrow; Disabled is 4.
    const auto States = [this] {
        // A bar without stored states gives an empty list, which fails the comparison instead of
        // reading through a null pointer.
        const auto* states = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Bar(), uiattr::k_StyleStates));
        return states != nullptr ? std::vector<int>{states[0], states[4]} : std::vector<int>{};
    };
    EXPECT_EQ(States(), (std::vector<int>{0, 4})) << "at MinInteger the decreasing arrow at the bottom";
    // 90 and not 100 is the end for this arrow, because the page of 10 is taken off the range.
    ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::kInteger, 90, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(States(), (std::vector<int>{4, 0})) << "at the highest value the increasing arrow at the top";
}

// A menu pane hands a press on its scroll bar over with menu_item_select (2014) and the press flag.
TEST_F(ScrollBars, AForwardedPressStepsUntilTheButtonComesUp) {
    Create();
    Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_UPDATE_ACTION});
    const int middle = Int(uiattr::k_Width) / 2;
    // The button went down elsewhere, over the pane that forwards the press.
    int x = 0;
    int y = 0;
    // 40 px to the right of the bar's middle and so outside a bar of Length 16. The button is
    // really down, but the bar has not seen the press itself.
    At(middle + 40, UpArrowY(), &x, &y);
    win::test::mouse_press(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    int accepted = 0;
    // The last argument is the press flag. With it the bar takes over the press that began
    // elsewhere and keeps stepping until the button is released.
    ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2014, 1, &accepted, middle, UpArrowY(), 1), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::kInteger), 1);
    ui_testing::advance(500);
    EXPECT_EQ(Int(uiattr::kInteger), 2) << "the press repeats as a real one";
    Release(middle, UpArrowY());
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM 1", "UPDATE 2", "DISARM 2"}));
    // The same call with the flag at 0; the value has to stay at the 2 reached before.
    ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2014, 0, &accepted, middle, UpArrowY(), 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::kInteger), 2) << "without the press flag nothing happens";
}

// In both modes the last value is reported before DISARM. Without Tracking that happens at the
// release; with it each step was reported already, so the release adds no further UPDATE.
TEST_F(ScrollBars, WithoutTrackingAPressArmsOnceAndReleasesWithOneUpdate) {
    struct Case {
        const char* what;
        const char* resources;
        std::vector<std::string> while_held;
        std::vector<std::string> at_release;
    };
    const Case cases[] = {
        {"Tracking off", "", {"ARM 1"}, {"UPDATE 2", "DISARM 2"}},
        {"Tracking on: UPDATE with each step", "(bar.Tracking True)", {"ARM 1", "UPDATE 1", "UPDATE 2"},
         {"DISARM 2"}},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_UPDATE_ACTION});
        Press(Int(uiattr::k_Width) / 2, UpArrowY());
        // Exactly the wait before the repeat, so one more step follows the one at the press.
        ui_testing::advance(500);
        EXPECT_EQ(Take(), c.while_held) << c.what;
        Release(Int(uiattr::k_Width) / 2, UpArrowY());
        EXPECT_EQ(Take(), c.at_release) << c.what;
        TearDown();
    }
}

TEST_F(ScrollBars, ScrollBarPositionNamesTheSidesThatGetBars) {
    ASSERT_EQ(ui_testing::create_device("sides", "(Dialog sides (Components (SubLayout lay))"
                                                 " (Resources (.Layout (Grid (Rows 1) (Cols 1) lay))))"
                                                 " (Layout lay (Components (Label l))"
                                                 " (Resources (.Layout (Grid (Rows 1) (Cols 1) l))))"),
              0);
    device = "sides";
    const DBHandle layout = ui_testing::component(device, "lay");
    struct Case {
        int position;
        int horizontal;
        int vertical;
    };
    // Row by row from the top left: the middle row has no horizontal bar, the middle column no vertical.
    const Case cases[] = {{1, 1, 1}, {2, 1, 0}, {3, 1, 1}, {4, 0, 1}, {5, 0, 0},
                          {6, 0, 1}, {7, 1, 1}, {8, 1, 0}, {9, 1, 1}};
    for (const Case& c : cases) {
        // Fixed once the layout exists: the value is stored as a resource would give it.
        ASSERT_EQ(_ui_attr_modify(layout, uiattr::kScrollBarPosition, c.position, 0), 0);
        // Starting at -1 tells an output that was not written from a real 0.
        int horizontal = -1;
        int vertical = -1;
        EXPECT_EQ(_ui_scrollbar_position_sides(layout, &horizontal, &vertical), 0);
        EXPECT_EQ(horizontal, c.horizontal) << c.position;
        EXPECT_EQ(vertical, c.vertical) << c.position;
    }
    int horizontal = -1;
    int vertical = -1;
    // The call fails, and still both outputs are set: left untouched they would add up to -2.
    EXPECT_EQ(_ui_scrollbar_position_sides(ui_testing::component(device, device), &horizontal, &vertical), -1)
        << "a dialog has no ScrollBarPosition";
    EXPECT_EQ(horizontal + vertical, 0);
}

// Keeps the low byte of each character, which is enough for the plain ASCII texts compared here.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST_F(ScrollBars, TheContextMenuTakesItsLabelsFromTheToolkitsMessageFile) {
    // UI_INPUTS_TEXT has to be set for the test run and name the folder with the message file. The
    // search path is set before msg_init, which looks for the file by its bare name.
    const std::string folder = std::getenv("UI_INPUTS_TEXT");
    ASSERT_GE(ozm_search_component_set(u"OZM_TEXT_DIR", std::u16string(folder.begin(), folder.end()).c_str()), 0);
    msg_init(u"uimsg.ndx");
    const char* const kTexts[] = {"Scroll Here", "Left Edge",  "Right Edge", "Top",       "Bottom",
                                  "Page Left",   "Page Right", "Page Up",    "Page Down", "Scroll Left",
                                  "Scroll Right", "Scroll Up", "Scroll Down"};
    // The thirteen texts have consecutive numbers, 0x1044083 to 0x104408F, so their order in the
    // message file is part of what is checked.
    for (int i = 0; i < 13; ++i) {
        char16_t* text = nullptr;
        ASSERT_EQ(msg_translate(0x1044083 + i, &text), 1) << std::hex << 0x1044083 + i;
        EXPECT_EQ(Narrow(text), kTexts[i]);
    }
    struct Case {
        bool vertical;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {true, {"Scroll Here", "", "Top", "Bottom", "", "Page Up", "Page Down", "", "Scroll Up", "Scroll Down"}},
        {false,
         {"Scroll Here", "", "Left Edge", "Right Edge", "", "Page Left", "Page Right", "", "Scroll Left",
          "Scroll Right"}},
    };
    for (const Case& c : cases) {
        Create(c.vertical ? "" : "(bar.Orientation False)");
        ui_scrollbar_menu_entry entries[UI_SCROLLBAR_MENU_ENTRIES];
        // The second argument says that a key opens the menu. No pointer position exists then, and
        // Scroll Here, the first entry, has to be insensitive.
        _ui_scrollbar_menu_entries(Bar(), true, entries);
        std::vector<std::string> labels;
        for (const ui_scrollbar_menu_entry& e : entries) {
            labels.push_back(Narrow(e.label));
            // An entry is a separator exactly when its label is empty.
            EXPECT_EQ(e.separator, e.label.empty()) << e.name;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_FALSE(entries[0].sensitive) << "opened by a key, Scroll Here is insensitive";
        // The names do not depend on the orientation, unlike the labels: the tenth entry reads
        // Scroll Down on one bar and Scroll Right on the other.
        EXPECT_STREQ(entries[9].name, ".ScrollBarScroll2");
        TearDown();
    }
}

TEST_F(ScrollBars, ContextMenuEntriesStepTheBarAsTheirKeysDo) {
    struct Case {
        const char* what;
        int entry;
        int value;
        std::vector<std::string> fired;
    };
    // A vertical bar at 50: its top is the highest value, 90.
    const Case cases[] = {
        {"Top", 2, 90, {"UPDATE 90"}},
        {"Bottom", 3, 0, {"UPDATE 0"}},
        {"Page Up", 5, 60, {"ARM 60", "UPDATE 60", "DISARM 60"}},
        {"Scroll Down", 9, 49, {"ARM 49", "UPDATE 49", "DISARM 49"}},
    };
    // The entries are picked by their index in the menu, separators included: 2 and 3 are the
    // ends, 5 is the first page entry and 9 the last line entry. No pane is opened for this.
    for (const Case& c : cases) {
        Create("(bar.Integer 50) (bar.MinInteger 0) (bar.MaxInteger 100) (bar.Intervals 100) (bar.PageIntervals 10)");
        Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_UPDATE_ACTION});
        EXPECT_EQ(_ui_scrollbar_menu_activate(Bar(), c.entry), 0) << c.what;
        EXPECT_EQ(Int(uiattr::kInteger), c.value) << c.what;
        EXPECT_EQ(Take(), c.fired) << c.what;
        TearDown();
    }
    Create("(bar.Integer 50) (bar.MinInteger 0) (bar.MaxInteger 100) (bar.Intervals 100) (bar.PageIntervals 10)");
    EXPECT_EQ(_ui_scrollbar_menu_activate(Bar(), 1), -1) << "a separator does nothing";
    // Scroll Here at the track's top: the thumb's middle cannot rise above half its length.
    _ui_attr_modify(Bar(), uiattr::k_SelAnchorPos, Int(uiattr::k_TopPos), 0);
    // The position set just before stands for the place of the press. Centring the thumb there
    // would push it out of the track, so it stops at the top with the highest value, 100 - 10.
    EXPECT_EQ(_ui_scrollbar_menu_activate(Bar(), 0), 0);
    EXPECT_EQ(Int(uiattr::kInteger), 90);
    EXPECT_EQ(Int(uiattr::k_LeftPos), 0) << "the thumb at the top";
}

TEST_F(ScrollBars, LooksOfTheBar) {
    const std::string text =
        "(Dialog looks (Components (ScrollBar vbar) (ScrollBar hbar))"
        " (Resources (.Label \"Bars\") (.Layout (Grid (Rows 1) (Cols 1 1) vbar hbar))"
        " (vbar.Orientation True) (vbar.Length 10) (vbar.MinInteger 0) (vbar.MaxInteger 100) (vbar.Intervals 100)"
        " (vbar.PageIntervals 25) (vbar.Integer 50) (vbar.KeyboardInput 1)"
        " (hbar.Length 8) (hbar.MinInteger 0) (hbar.MaxInteger 10) (hbar.Intervals 10) (hbar.PageIntervals 2)))";
    // Stored before the dialog is made, so that TearDown can find and destroy it.
    device = "looks";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    const DBHandle dialog = ui_testing::component(device, device);
    const DBHandle vbar = ui_testing::component(device, "vbar");
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(dialog), "scrollbar_normal",
                                          "a vertical bar, its thumb two thirds of the way up (50 of 0..75), and "
                                          "a horizontal bar with its thumb at the left: raised arrows with black "
                                          "arrow heads and raised thumbs on grey tracks"));
    int mx = 0;
    int my = 0;
    ASSERT_TRUE(ui_testing::point_of(vbar, &mx, &my));
    // The fixture's helpers look for a component named bar, so the middle of this bar's top arrow
    // is worked out here in the same way: from the middle up by half the height, then down by half
    // an arrow.
    const int top_arrow_y = my - _ui_attr_retrieve_int(vbar, uiattr::k_Height) / 2 +
                            _ui_attr_retrieve_int(vbar, uiattr::k_TopPos) / 2;
    win::test::mouse_press(MouseButton::left, mx, top_arrow_y);
    // The clock stands still while the button is held, so the press makes one step, 50 to 51, and
    // no repeat.
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(dialog), "scrollbar_pressed",
                                          "the vertical bar's top arrow sunk while held: dark top and left edges, "
                                          "its arrow head one pixel down and right"));
    win::test::mouse_release(MouseButton::left, mx, top_arrow_y);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_set_focus(vbar), 0);
    ui_testing::run_until_idle();
    // The earlier press left the value at 51. A page of 25 would make 76, and the highest value is
    // 100 - 25 = 75, so the thumb ends at the top.
    ui_testing::key(win::VK_PRIOR);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(vbar, uiattr::kInteger), 75) << "Page Up from the focus";
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(dialog), "scrollbar_focused",
                                          "the vertical bar after Page Up from the keyboard: its thumb at the "
                                          "top of the track"));
    ASSERT_EQ(ui_modify(device.c_str(), "vbar", uiattr::kSensitive, 0, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "hbar", uiattr::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    // The bare parts add up to the whole track, which leaves a thumb of length 0. On a bar without
    // steps the same sum is 0, because there the thumb fills the track.
    EXPECT_EQ(_ui_attr_retrieve_int(vbar, uiattr::k_LeftPos) + _ui_attr_retrieve_int(vbar, uiattr::k_RightPos),
              _ui_attr_retrieve_int(vbar, uiattr::k_MaxWidth))
        << "no thumb";
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(dialog), "scrollbar_insensitive",
                                          "both bars insensitive: their arrows (heads still black, the look has "
                                          "no disabled arrow) and empty tracks, no thumb"));
}

// In the order of the menu. The position in this list is also the index that
// _ui_scrollbar_menu_activate takes.
const std::vector<std::string> kEntryNames = {
    ".ScrollBarHere",  ".ScrollBarSep1",  ".ScrollBarEnd1",    ".ScrollBarEnd2",    ".ScrollBarSep2",
    ".ScrollBarPage1", ".ScrollBarPage2", ".ScrollBarSep3", ".ScrollBarScroll1", ".ScrollBarScroll2"};

// A right press on the track posts the bar's own pane at the pointer; an entry picked with the pointer
// moves the value.
TEST_F(ScrollBars, ARightPressPostsTheOwnMenuAndItsEntriesMoveTheValue) {
    struct Case {
        const char* entry;
        int value; // -1: below 50, the thumb's middle at the press
    };
    const Case cases[] = {{".ScrollBarHere", -1}, {".ScrollBarEnd1", 90}, {".ScrollBarPage2", 40}};
    for (const Case& c : cases) {
        // No Intervals are named, so Create adds the usual range and End1 leads to 100 - 10 = 90.
        Create("(bar.Integer 50)");
        Watch({UI_UPDATE_ACTION});
        const int middle = Int(uiattr::k_Width) / 2;
        // Below the thumb of a bar at 50, so Scroll Here has to lower the value.
        const int press_y = Int(uiattr::k_TopPos) + Int(uiattr::k_MaxWidth) * 3 / 4;
        int x = 0;
        int y = 0;
        At(middle, press_y, &x, &y);
        win::test::mouse_press(MouseButton::right, x, y);
        win::test::mouse_release(MouseButton::right, x, y);
        ui_testing::run_until_idle();
        // The bar's own pane is its first sub-component and exists from the first opening on.
        const DBHandle pane = _ui_krn_get_sub_component(Bar(), 0);
        ASSERT_NE(pane, DB_NULL_HANDLE) << c.entry;
        EXPECT_STREQ(db_key_name(pane), ".ScrollBarPopupMenu");
        EXPECT_EQ(_ui_active_menu_top(), pane) << "posted";
        EXPECT_EQ(ui_testing::child_names(pane), kEntryNames);
        EXPECT_EQ(_ui_attr_retrieve_int(db_subkey_by_name(pane, ".ScrollBarHere"), uiattr::kSensitive), 1)
            << "opened by the pointer, Scroll Here can be picked";
        EXPECT_EQ(Int(uiattr::kInteger), 50) << "posting moves nothing";
        ASSERT_TRUE(ui_testing::click(db_subkey_by_name(pane, c.entry))) << c.entry;
        ui_testing::run_until_idle();
        EXPECT_NE(_ui_active_menu_top(), pane) << "picking closes the menu";
        if (c.value >= 0) {
            EXPECT_EQ(Int(uiattr::kInteger), c.value) << c.entry;
        } else {
            // The exact value depends on the bar's height in pixels. The test therefore checks the
            // direction and then the thumb's place, with one pixel for halving and rounding.
            EXPECT_LT(Int(uiattr::kInteger), 50) << c.entry;
            const int thumb = Int(uiattr::k_MaxWidth) - Int(uiattr::k_LeftPos) - Int(uiattr::k_RightPos);
            EXPECT_NEAR(Int(uiattr::k_TopPos) + Int(uiattr::k_LeftPos) + thumb / 2, press_y, 1)
                << "the thumb's middle at the press";
        }
        EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE " + std::to_string(Int(uiattr::kInteger))})) << c.entry;
        TearDown();
    }
}

// The own pane is made once: a second opening, now by the context-menu key, posts the same pane with
// Scroll Here insensitive, at the thumb.
TEST_F(ScrollBars, TheOwnMenuIsKeptAndAKeyPostsItAtTheThumb) {
    Create("(bar.Integer 50) (bar.KeyboardInput 1)");
    // The first opening comes from the pointer and makes the pane; the later one from the key has
    // to find it and make Scroll Here insensitive again.
    ASSERT_TRUE(ui_testing::click_at(Bar(), Int(uiattr::k_Width) / 2, ThumbY(), MouseButton::right));
    ui_testing::run_until_idle();
    const DBHandle pane = _ui_krn_get_sub_component(Bar(), 0);
    ASSERT_NE(pane, DB_NULL_HANDLE);
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    ASSERT_NE(_ui_active_menu_top(), pane) << "Escape closed it";
    ASSERT_EQ(_ui_krn_set_focus(Bar()), 0);
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_APPS);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_active_menu_top(), pane) << "the same pane again";
    EXPECT_EQ(_ui_krn_get_sub_component(Bar(), 0), pane);
    EXPECT_EQ(ui_testing::child_names(pane), kEntryNames) << "the entries are not added twice";
    EXPECT_EQ(_ui_attr_retrieve_int(db_subkey_by_name(pane, ".ScrollBarHere"), uiattr::kSensitive), 0);
    // Placed at the thumb's rectangle on the screen, below it while there is room.
    ui_krn_rect at{0, 0, 0, 0};
    // Operation 2348 fills in the bar's rectangle on the screen. Adding the upper arrow, the bare
    // track above the thumb and the thumb's length gives the line where the pane must start.
    ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2348, &at), 0);
    const int thumb = Int(uiattr::k_MaxWidth) - Int(uiattr::k_LeftPos) - Int(uiattr::k_RightPos);
    EXPECT_EQ(_ui_attr_retrieve_int(pane, uiattr::k_X), at.x);
    EXPECT_EQ(_ui_attr_retrieve_int(pane, uiattr::k_Y), at.y + Int(uiattr::k_TopPos) + Int(uiattr::k_LeftPos) + thumb)
        << "the thumb's bottom";
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
}

// An application PopupMenu gets the entries and a separator before its own items for one opening and
// loses them once it closed.
TEST_F(ScrollBars, AnApplicationPopupMenuLendsItsPaneForOneOpening) {
    device = "sp" + std::to_string(++made);
    const std::string text = "(Dialog " + device + " (Components (ScrollBar bar))" +
                             " (Resources (.Label \"Bar\") (.Layout (Grid (Rows 1) (Cols 1) bar))"
                             " (bar.Length 16) (bar.MinInteger 0) (bar.MaxInteger 100) (bar.Intervals 100)"
                             " (bar.PageIntervals 10) (bar.Integer 50) (bar.Orientation True)"
                             " (bar.PopupMenu \"appmenu\")))"
                             " (MenuPane appmenu (Components (PushButton mine)) (Resources (mine.Label \"Mine\")))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    const DBHandle menu = ui_testing::component(device, "appmenu");
    ASSERT_NE(menu, DB_NULL_HANDLE);
    Watch({UI_UPDATE_ACTION});
    // The second round shows that the borrowed entries are gone after the first and can be added
    // again: entries left behind would appear twice in the list. Page Up is picked in each round,
    // so the value goes from 50 to 60 and then 70.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ui_testing::click_at(Bar(), Int(uiattr::k_Width) / 2, ThumbY(), MouseButton::right));
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_active_menu_top(), menu) << round;
        // The bar's ten entries come first, then the extra separator, then the application's own
        // item, which keeps its place at the end.
        std::vector<std::string> expected = kEntryNames;
        expected.push_back(".ScrollBarTopSep");
        expected.push_back("mine");
        EXPECT_EQ(ui_testing::child_names(menu), expected) << round;
        EXPECT_EQ(_ui_krn_get_sub_component(Bar(), 0), DB_NULL_HANDLE) << "no own pane";
        ASSERT_TRUE(ui_testing::click(db_subkey_by_name(menu, ".ScrollBarPage1")));
        ui_testing::run_until_idle();
        EXPECT_EQ(ui_testing::child_names(menu), std::vector<std::string>{"mine"}) << "cleaned up after CLOSE, round " << round;
    }
    EXPECT_EQ(Int(uiattr::kInteger), 70) << "Page Up twice";
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE 60", "UPDATE 70"}));
}

// The keys that open the menu: the context-menu key, and the accelerator of the bar's popup menu or,
// without one, of the menu pane class.
TEST_F(ScrollBars, TheMenuKeysFollowThePopupMenusAccelerator) {
    device = "sk" + std::to_string(++made);
    const std::string text = "(Dialog " + device + " (Components (ScrollBar bar) (ScrollBar other))" +
                             " (Resources (.Label \"Bar\") (.Layout (Grid (Rows 1) (Cols 1 1) bar other))"
                             " (bar.PopupMenu \"keyed\")))"
                             " (MenuPane keyed (Components (PushButton mine)) (Resources (mine.Label \"Mine\")))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    // The accelerator belongs to the menu, not to the bar, and is set after creation, so the bar
    // has to ask for it when a key is tested.
    ASSERT_EQ(_ui_krn_class_modify(ui_testing::component(device, "keyed"), uiattr::kAcceleratorCode, intptr_t(5308416), 0),
              0);
    const DBHandle other = ui_testing::component(device, "other");
    const uint32_t pane_default = 18350080;
    struct Case {
        const char* what;
        DBHandle bar;
        uint32_t key;
        bool opens;
    };
    // A menu with its own accelerator replaces the default of the pane class, so that default does
    // not open this bar's menu but opens the one of the other bar, which has no PopupMenu. A
    // character in the low bits of the key does not matter to the comparison.
    const Case cases[] = {
        {"the context-menu key", Bar(), UI_KEY_MENU << UI_KEY_VALUE_SHIFT, true},
        {"its menu's accelerator", Bar(), 5308416, true},
        {"its menu's accelerator, with a character", Bar(), 5308416 | 'a', true},
        {"the pane default over its own menu", Bar(), pane_default, false},
        {"the pane default without a menu", other, pane_default, true},
        {"another key", other, 5308416, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scroll_bar::IsContextMenuKey(c.bar, c.key), c.opens) << c.what;
    }
}

TEST_F(ScrollBars, LooksOfThePostedMenu) {
    Create("(bar.Integer 50)");
    ASSERT_TRUE(ui_testing::click_at(Bar(), Int(uiattr::k_Width) / 2, ThumbY(), MouseButton::right));
    ui_testing::run_until_idle();
    const DBHandle pane = _ui_krn_get_sub_component(Bar(), 0);
    ASSERT_NE(pane, DB_NULL_HANDLE);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(pane), "scrollbar_menu",
                                          "the vertical bar's own menu, a grey pane in a raised two-pixel "
                                          "frame: black \"Scroll Here\", a gap for a separator, \"Top\" and "
                                          "\"Bottom\", a gap, \"Page Up\" and \"Page Down\", a gap, \"Scroll "
                                          "Up\" and \"Scroll Down\"; none greyed, none highlighted"));
    // Closes the menu before TearDown destroys the dialog it belongs to.
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
}

} // namespace

namespace {

// A part whose look changes cross-fades over the style's time from the look it showed last: the
// thumb entered, then pressed; the track's segments change at once. Without a time nothing fades.
TEST_F(ScrollBars, AThumbsChangeOfLookCrossFadesOverTheStylesTime) {
    // With 0 ms the same pointer moves must record no fade at all, which shows that the fades of
    // the second pass come from the style's time.
    for (const int ms : {0, 150}) {
        SCOPED_TRACE(ms);
        Create("(bar.Integer 50)");
        const int middle = Int(uiattr::k_Width) / 2;
        {
            // The recorder gets the style of this bar and lives in a block of its own, so it is
            // gone before the bar is destroyed.
            FadeRecorder fades(Int(uiattr::k_StyleID), ms);
            ASSERT_TRUE(fades.valid());
            // The pointer enters first, so the press that follows starts from the hot look.
            // Finishing the fade in between keeps the two changes apart.
            MoveTo(middle, ThumbY());
            fades.Finish();
            ui_testing::run_until_idle();
            Press(middle, ThumbY());
            fades.Finish();
            ui_testing::run_until_idle();
            const auto* drawn =
                static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Bar(), uiattr::k_StyleStates));
            ASSERT_NE(drawn, nullptr);
            // Slot 2 is the thumb. The check runs in both passes: the final look must be the same
            // with and without a fade.
            EXPECT_EQ(drawn[2], 2) << "the thumb drawn last pressed";
            if (ms == 0) {
                EXPECT_TRUE(fades.durations.empty());
            } else {
                // Normal to hot, hot to pressed, each over the style's time.
                EXPECT_GE(fades.durations.size(), 2u);
                // The count of entries equal to ms must be the whole list, so a fade with another
                // duration fails the test.
                EXPECT_EQ(std::count(fades.durations.begin(), fades.durations.end(), ms),
                          std::ptrdiff_t(fades.durations.size()));
            }
            Release(middle, ThumbY());
            fades.Finish();
            ui_testing::run_until_idle();
            // After the release and its last fade no transition may be left in use.
            EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        }
        // Done inside the loop so that each pass starts with a new bar. TearDown then finds the
        // device gone and just lets time pass.
        ui_testing::destroy_device(device);
        ui_testing::advance(1000);
    }
}

} // namespace
