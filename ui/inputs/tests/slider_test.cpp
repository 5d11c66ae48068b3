// Slider in a dialog from resource text: the grid of Intervals, a click on the track, a drag of the
// thumb with and without Tracking, the arrow keys, the values it refuses, a trail, its look.
#include "ui/inputs/slider.h"
#include "ui/testing/fades.h"
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/images_let_go.h"

#include "platform/clock/tick.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/desktop/delay.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;

// Checks the slider's pure arithmetic on its own, with no dialog or window, so that a failure here
// separates wrong sums from wrong event handling in the fixture tests below.
TEST(SliderArithmetic, GridAndPointValues) {
    struct StepCase {
        int32_t low, high, intervals, step;
    };
    // The step is the width of the range divided by the intervals, whole and at least 1. 255 / 5
    // gives 51, and 10..0 counts as width 10, so 5 intervals give 2. 3 / 10 would truncate to 0
    // and is held at 1. Zero or negative intervals also give a step of 1, every integer in the
    // range.
    for (const StepCase& c : {StepCase{0, 255, -1, 1}, StepCase{0, 255, 0, 1}, StepCase{0, 255, 5, 51},
                              StepCase{10, 0, 5, 2}, StepCase{0, 3, 10, 1}, StepCase{-32768, 32767, 1, 65535}}) {
        EXPECT_EQ(slider::grid_step(c.low, c.high, c.intervals), c.step) << c.low << ".." << c.high << " / " << c.intervals;
    }
    struct PointCase {
        const char* what;
        // How far along the travel the point lies, and how long that travel is, both in the same
        // unit.
        int d, length;
        int32_t low, high, step;
        // The expected return of value_at: false when the length is zero or negative and no value
        // can be worked out.
        bool known;
        int32_t value;
    };
    // A point goes to the nearest grid value, not the one below: 59 of 100 on 0..255 is about 150,
    // which lies 2.95 steps of 51 along and becomes 3 * 51 = 153. Points off either end take the
    // value of that end.
    const PointCase points[] = {
        {"60 % of 0..255 on a grid of 51", 60, 100, 0, 255, 51, true, 153},
        {"near 60 % still snaps there", 59, 100, 0, 255, 51, true, 153},
        {"before the start", -5, 100, 0, 255, 51, true, 0},
        {"past the end", 150, 100, 0, 255, 51, true, 255},
        {"a backwards range", 50, 100, 10, 0, 1, true, 5},
        {"a travel of no length", 10, 0, 0, 255, 1, false, 0},
        {"a thumb longer than the track", 10, -4, 0, 255, 1, false, 0},
    };
    for (const PointCase& c : points) {
        int32_t value = 0;
        EXPECT_EQ(slider::value_at(c.d, c.length, c.low, c.high, c.step, &value), c.known) << c.what;
        // With no travel there is no value to compare, so just the return is checked for those
        // rows.
        if (c.known) {
            EXPECT_EQ(value, c.value) << c.what;
        }
    }
    // The range runs backwards here, low 10 and high 0, so 12 lies beyond the low end and comes
    // back as 10.
    EXPECT_EQ(slider::clamp(12, 10, 0), 10);
    EXPECT_EQ(slider::snap(160, 0, 51, false), 153);
    // The inverse of the first row of points: 153 is 60 % of 0..255, so the offset is 60 on a
    // travel of 100.
    EXPECT_EQ(slider::thumb_offset(153, 0, 255, 100), 60);
}

// The action codes in the order they arrived. Shared by the tests of this process, so Create
// empties it for each new dialog.
std::vector<int> fired;
// The action callback. The action code itself travels in the data pointer, so one function can
// serve ARM, UPDATE and DISARM.
int Record(void* data, void*) {
    fired.push_back(int(reinterpret_cast<intptr_t>(data)));
    return 0;
}

// Holds one dialog at a time, with a slider named level in it. Create builds it and records its
// name in device; Level, Get and Set then reach the slider through that name.
class Sliders : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        // Tests that loop destroy their dialogs themselves, so the component is looked up first. A
        // dialog left by a test that ended early at a failed ASSERT is removed here.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // Builds the dialog from resource text and returns the result of create_device, 0 on success.
    // The caller's text is spliced in: resources go inside the dialog's own Resources, while after
    // follows the closed dialog and can hold a further definition such as a menu pane.
    static int Create(const std::string& resources, const std::string& components = "(Slider level)",
                      const std::string& grid = "(Rows 1) (Cols 1) level", const std::string& after = "") {
        // A fresh name per dialog, s1, s2 and so on, keeps one case from meeting what another left
        // under the same name.
        device = "s" + std::to_string(++made);
        const int made_device = ui_testing::create_device(
            device, "(Dialog " + device + " (Components " + components + ") (Resources (.Label \"Slider\")"
                        " (.Layout (Grid " + grid + ")) (level.Length 20) " + resources + ")) " + after);
        // The actions can be added only once the component exists, so a failed creation skips them
        // and the caller sees its code.
        if (made_device == 0) {
            for (const int action : {UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}) {
                ui_add_action(device.c_str(), "level", action, Record, reinterpret_cast<void*>(intptr_t(action)),
                              nullptr);
            }
        }
        // Cleared last, so that anything recorded up to here does not count towards the test's own
        // list of actions.
        fired.clear();
        return made_device;
    }
    static DBHandle Level() { return ui_testing::component(device, "level"); }
    // Reads through the kernel by handle, whereas Set goes through ui_modify by device and
    // component name, the way an application does, and returns 0 or -1 for a refusal.
    static int Get(int attribute) { return _ui_attr_retrieve_int(Level(), attribute); }
    static int Set(int attribute, int value) { return ui_modify(device.c_str(), "level", attribute, value, 0); }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(Sliders, TheGridFollowsIntervalsAndTheRange) {
    struct Case {
        const char* resources;
        int intervals;
        int integer;
    };
    // Without Intervals, or with 0, the count is the width of the range: 255 for 0..255 and 4 for
    // 5..9. With 5 intervals the step is 51, so 160 becomes 3 * 51 = 153.
    const Case cases[] = {
        {"(level.MinInteger 0) (level.MaxInteger 255)", 255, 0},
        {"(level.MinInteger 5) (level.MaxInteger 9)", 4, 5},
        {"(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 0)", 255, 0},
        {"", 65535, 0},
        {"(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5) (level.Integer 160)", 5, 153},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0) << c.resources;
        EXPECT_EQ(Get(uiattr::kIntervals), c.intervals) << c.resources;
        EXPECT_EQ(Get(uiattr::kInteger), c.integer) << c.resources << ": snapped down to the grid";
        ui_testing::destroy_device(device);
    }
    ASSERT_EQ(Create("(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5)"), 0);
    // A LineIntervals above Intervals is accepted and reduced, so the call returns 0. Too many
    // Intervals, in the next test, are refused instead.
    ASSERT_EQ(Set(uiattr::kLineIntervals, 10), 0);
    EXPECT_EQ(Get(uiattr::kLineIntervals), 5) << "cut to Intervals";
}

TEST_F(Sliders, RefusesValuesOutsideTheRules) {
    // A backwards range is legal: MinInteger 10 is the start and MaxInteger 0 the end, giving a
    // width of 10.
    ASSERT_EQ(Create("(level.MinInteger 10) (level.MaxInteger 0)"), 0);
    struct Case {
        const char* what;
        int attribute;
        int value;
        const char* message;
    };
    const Case cases[] = {
        {"12 on a range 10..0", uiattr::kInteger, 12, "integer value specified is outside of the current range for slider"},
        {"more intervals than the range", uiattr::kIntervals, 300,
         "slider_validate - number of intervals specified is greater than the range of the slider: "},
        {"a minimum past 16 bits", uiattr::kMinInteger, -40000, "Must be in the range -32768 to 32767"},
        {"a maximum at the minimum", uiattr::kMaxInteger, 10, "cannot set the maximum value to be the same"},
        {"the orientation once managed", uiattr::kOrientation, 1, "Cannot modify Orientation after managing Slider"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // Each refusal must both return -1 and explain itself on stderr. The capture is opened and
        // read per case, so a message cannot satisfy a later row.
        EXPECT_EQ(Set(c.attribute, c.value), -1) << c.what;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
    }
    // None of the five refusals may leave a trace: the value is still the 10 at the start of the
    // range, and Intervals still its width.
    EXPECT_EQ(Get(uiattr::kInteger), 10);
    EXPECT_EQ(Get(uiattr::kIntervals), 10);
}

TEST_F(Sliders, AClickOnTheTrackJumpsToTheGridPoint) {
    // Alone in its dialog, and below and right of other components.
    struct Place {
        const char* components;
        const char* grid;
    };
    // The second place gives the slider a position away from the dialog's corner, so a mix-up
    // between dialog and slider coordinates would send the click to another value.
    for (const Place& place : {Place{"(Slider level)", "(Rows 1) (Cols 1) level"},
                               Place{"(Label above) (Label left) (Slider level)",
                                     "(Rows 1 1) (Cols 1 1) above above left level"}}) {
        ASSERT_EQ(Create("(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5) (above.Label \"Above\")"
                         " (left.Label \"Left\")",
                         place.components, place.grid),
                  0);
        // The thumb centre travels from 2 + half the thumb to the other end less half the thumb.
        const int thumb = 9;
        // The 4 is the 2 pixel margin at both ends; what remains after the thumb's own 9 pixels is
        // how far it can move.
        const int travel = Get(uiattr::k_Width) - 4 - thumb;
        // Six tenths of the travel is 3 of 5 steps, so the value is 153. The division may drop a
        // fraction of a pixel, which rounding to the nearest grid point absorbs.
        ASSERT_TRUE(ui_testing::click_at(Level(), 2 + thumb / 2 + travel * 6 / 10, Get(uiattr::k_Height) / 2));
        EXPECT_EQ(Get(uiattr::kInteger), 153) << place.components;
        EXPECT_EQ(fired, (std::vector<int>{UI_UPDATE_ACTION, UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}))
            << "the jump's UPDATE, then the thumb's press and release";
        ui_testing::destroy_device(device);
    }
}

TEST_F(Sliders, ADragReportsAsTrackingSays) {
    struct Case {
        const char* resources;
        std::vector<int> actions;
    };
    // The drag crosses three grid points. With Tracking each of them reports an UPDATE as it is
    // reached; without it a single UPDATE comes for the whole drag.
    const Case cases[] = {
        {"(level.Tracking 0)", {UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}},
        {"(level.Tracking 1)",
         {UI_ARM_ACTION, UI_UPDATE_ACTION, UI_UPDATE_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5) ") + c.resources), 0);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(Level(), &x, &y));
        // point_of gives the middle of the slider on the screen, so half the width back is its
        // left edge. The mouse calls below take screen positions, unlike click_at, which takes
        // them from the component.
        const int left = x - Get(uiattr::k_Width) / 2;
        const int travel = Get(uiattr::k_Width) - 4 - 9;
        // The centre of the thumb at the minimum: 2 pixels of margin, then 9 / 2 = 4. Pressing
        // there grabs the thumb, where a press elsewhere on the track would make it jump.
        const int start = left + 2 + 4;
        win::test::mouse_press(win::test::MouseButton::left, start, y);
        ui_testing::run_until_idle();
        for (const int step : {1, 2, 3}) {
            win::test::mouse_move(start + travel * step / 5, y);
            // Each move is handled before the next is sent, so that the values 51, 102 and 153 are
            // all seen and the count of UPDATEs is fixed.
            ui_testing::run_until_idle();
        }
        // Released where the last move ended, so the release brings no new value and, with
        // Tracking, no fourth UPDATE.
        win::test::mouse_release(win::test::MouseButton::left, start + travel * 3 / 5, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(Get(uiattr::kInteger), 153) << c.resources;
        EXPECT_EQ(fired, c.actions) << c.resources;
        ui_testing::destroy_device(device);
    }
}

TEST_F(Sliders, ArrowKeysStepTheGridAndHoldOffTheApplication) {
    ASSERT_EQ(Create("(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5) (level.Tracking 1)"), 0);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Level(), &x, &y));
    // Position 6 is the centre of the thumb at the minimum, 2 + 4, so the click gives focus
    // without moving the value from 0.
    ASSERT_TRUE(ui_testing::click_at(Level(), 6, Get(uiattr::k_Height) / 2)) << "the thumb takes the focus";
    // Drops the actions of the focusing click; the list checked below then belongs to the key
    // alone.
    fired.clear();
    ui_testing::key(win::VK_RIGHT, KeyAction::down);
    EXPECT_EQ(Get(uiattr::kInteger), 51);
    // Between ARM and DISARM the slider belongs to the user, and a change by the application
    // returns -1. The same call succeeds after the key is released.
    EXPECT_EQ(Set(uiattr::kInteger, 204), -1) << "refused while the key is held";
    ui_testing::key(win::VK_RIGHT, KeyAction::up);
    EXPECT_EQ(fired, (std::vector<int>{UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}));
    EXPECT_EQ(Set(uiattr::kInteger, 204), 0);
    // One step down from 204 is 204 - 51 = 153.
    ui_testing::key(win::VK_LEFT);
    EXPECT_EQ(Get(uiattr::kInteger), 153);
}

TEST_F(Sliders, AWheelTurnEndsWhenItsTimerRunsOut) {
    ASSERT_EQ(Create("(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5) (level.Integer 153)"), 0);
    // The kernel's wheel entry, as the views call it with the key kind of the notch (6 Up, 7 Down).
    EXPECT_EQ(_ui_krn_mousewheel(Level(), 0, 0, 0x60000, 1, nullptr), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(Get(uiattr::kInteger), 102) << "a notch up turns a horizontal slider down";
    EXPECT_EQ(_ui_krn_mousewheel(Level(), 0, 0, 0x70000, 2, nullptr), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(Get(uiattr::kInteger), 204);
    EXPECT_EQ(fired, (std::vector<int>{UI_ARM_ACTION})) << "one ARM for the turn, UPDATE waits for its end";
    // Passing the time without another notch ends the turn, and just then do UPDATE and DISARM
    // arrive, in that order.
    ui_testing::advance(2000);
    EXPECT_EQ(fired, (std::vector<int>{UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}));
    // At the maximum there is no room for a further notch towards higher values, so the wheel call
    // returns 0.
    ASSERT_EQ(Set(uiattr::kInteger, 255), 0);
    EXPECT_EQ(_ui_krn_mousewheel(Level(), 0, 0, 0x70000, 1, nullptr), 0) << "a notch that cannot move it";
}

// A replayed UPDATE is shown as the user made it: an open menu closes, the pointer goes to the
// thumb's centre at the new value, the value is set and the playback pauses; a value the slider
// refuses leaves the pointer and the value alone; other actions are not the slider's to show.
TEST_F(Sliders, AReplayedUpdatePointsAtTheThumbWhereTheValuePutsIt) {
    enum : int { kReplayActionOp = 2182 };
    // The menu pane goes in as the after text, beside the dialog and not among its resources, and
    // is found by name below.
    ASSERT_EQ(Create("(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5)", "(Slider level)",
                     "(Rows 1) (Cols 1) level", "(MenuPane ctx (Components (PushButton go)) (Resources (go.Label \"Go\")))"),
              0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_popup_menu(Level(), _ui_krn_find_menu(Level(), "ctx"), nullptr), 0);
    ui_testing::run_until_idle();
    // The menu must really be open here, or the later check that none is open would prove nothing.
    ASSERT_NE(_ui_active_menu_top(), DB_NULL_HANDLE);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Level(), &x, &y));
    const int left = x - Get(uiattr::k_Width) / 2;
    const int travel = Get(uiattr::k_Width) - 4 - 9;
    const uint64_t before = plat::clock::tick_peek_ms();
    // The value goes in as the last argument. 153 is a grid point at 60 % of the range, so the
    // thumb's place can be worked out exactly.
    EXPECT_EQ(ui_do_operation(device.c_str(), "level", kReplayActionOp, UI_UPDATE_ACTION, 153), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    // The replay pauses before it returns, so the time taken by the call is at least the delay for
    // 50.
    EXPECT_GE(plat::clock::tick_peek_ms() - before, uint64_t(_ui_delay_wait(50)));
    EXPECT_EQ(Get(uiattr::kInteger), 153);
    plat::win::Point pointer{};
    ASSERT_TRUE(plat::win::GetCursorPos(&pointer));
    // Left edge, margin, the part of the travel that 153 of 255 stands for, then half the thumb to
    // reach its centre.
    EXPECT_EQ(pointer.x, left + 2 + travel * 153 / 255 + 9 / 2);
    EXPECT_EQ(pointer.y, y);

    ::testing::internal::CaptureStderr();
    // 300 lies outside 0..255. The pointer is read again afterwards to show that the check of the
    // value comes before the move.
    EXPECT_EQ(ui_do_operation(device.c_str(), "level", kReplayActionOp, UI_UPDATE_ACTION, 300), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("outside of the current range"), std::string::npos);
    plat::win::Point after{};
    ASSERT_TRUE(plat::win::GetCursorPos(&after));
    EXPECT_EQ(after.x, pointer.x) << "a refused value moves no pointer";
    EXPECT_EQ(Get(uiattr::kInteger), 153);
    ui_do_operation(device.c_str(), "level", kReplayActionOp, UI_DISARM_ACTION, 51);
    EXPECT_EQ(Get(uiattr::kInteger), 153) << "DISARM shows nothing of its own";
    EXPECT_TRUE(fired.empty()) << "a replay fires no actions";
}

// The thumb's change of look, timed by the style, cross-fades: the press shows the old look first,
// half-way each pixel mixes the two; placing the slider again ends a running fade; without a time
// the look changes at once.
TEST_F(Sliders, TheThumbCrossFadesBetweenLooksTheStyleTimes) {
    // A look whose pressed thumb is dark; without the keyboard the press leaves the focus, and so the
    // frame, alone.
    const std::string path = ::testing::TempDir() + "pressed_thumb";
    // The stream is a temporary, closed at the end of this statement, so the style is fully
    // written before Create loads it. Both looks have the same size; the colour alone differs, and
    // the thumb's position stays as computed below.
    std::ofstream(path + ".sdf", std::ios::binary)
        << "Name = Pressed Thumb\n[SliderHorzButton]\nSize = 9, 16\nBGColor = White\n"
           "[SliderHorzButton(Pressed)]\nSize = 9, 16\nBGColor = DarkBlue\n";
    ASSERT_EQ(Create("(level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5) (level.KeyboardInput 0)"
                     " (level.Style \"" + path + "\")"),
              0);
    ui_testing::run_until_idle();
    // Takes the whole dialog, so a change anywhere in it would show in the comparisons.
    const auto Picture = [] { return ui_testing::snapshot(ui_testing::component(device, device)); };
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Level(), &x, &y));
    const int thumb_x = x - Get(uiattr::k_Width) / 2 + 2 + 4;
    const win::test::Image before = Picture();
    {
        // Gives this style a 200 ms change of look while the scope lasts and drives the fade by
        // hand through Step. Its end matters too: the press after the block relies on the time
        // being gone.
        ui_testing::FadeScope fades(Get(uiattr::k_StyleID), 200);
        win::test::mouse_press(win::test::MouseButton::left, thumb_x, y);
        ui_testing::run_until_idle();
        ASSERT_EQ(fades.started.size(), 1u);
        EXPECT_EQ(fades.started[0].duration, 200);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
        EXPECT_EQ(Picture(), before) << "a fade shows the old look first";
        // Step takes the progress out of 255, so 128 is about half-way and 255 completes the fade
        // and frees its transition.
        fades.Step(128);
        const win::test::Image middle = Picture();
        fades.Step(255);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        const win::test::Image pressed = Picture();
        EXPECT_NE(pressed, before);
        EXPECT_NE(middle, before);
        EXPECT_NE(middle, pressed);
        // Being different from both ends is not enough: a wrong colour would also differ. Each
        // pixel has to lie between the two looks.
        EXPECT_TRUE(ui_testing::between(middle, before, pressed));

        win::test::mouse_release(win::test::MouseButton::left, thumb_x, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 1) << "the release fades back";
        // One pixel wider at the same place, while the fade of the release still runs. The
        // unchanged left edge keeps thumb_x on the thumb for the last press.
        ASSERT_EQ(_ui_krn_resize(Level(), Get(uiattr::k_X), Get(uiattr::k_Y), Get(uiattr::k_Width) + 1,
                                 Get(uiattr::k_Height)),
                  0);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        EXPECT_EQ(fades.stopped, 1);
    }
    win::test::mouse_press(win::test::MouseButton::left, thumb_x, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0) << "no time, no fade";
    EXPECT_NE(Picture(), before);
    win::test::mouse_release(win::test::MouseButton::left, thumb_x, y);
    ui_testing::run_until_idle();
    std::remove((path + ".sdf").c_str());
}

// A hovered thumb takes its hot look only while the slider has the focus or the focus does not follow
// the pointer.
TEST_F(Sliders, TheHoveredThumbIsHotOnlyWhereTheFocusAllowsIt) {
    const std::string path = ::testing::TempDir() + "hot_thumb";
    std::ofstream(path + ".sdf", std::ios::binary)
        << "Name = Hot Thumb\n[SliderHorzButton]\nSize = 9, 16\nBGColor = White\n"
           "[SliderHorzButton(Hot)]\nSize = 9, 16\nBGColor = DarkBlue\n";
    // Without the keyboard the slider does not hold the focus, so follows alone decides: 0 allows
    // the hot look, 1 withholds it.
    for (const int follows : {0, 1}) {
        SCOPED_TRACE(follows);
        ASSERT_EQ(Create("(level.MinInteger 0) (level.MaxInteger 255) (level.KeyboardInput 0)"
                         " (level.Style \"" + path + "\")"),
                  0);
        ASSERT_EQ(_ui_attr_modify(Level(), uiattr::k_FocusFollowsPointer, follows, 0), 0);
        // Parks the pointer in the corner of the screen, away from the thumb, so that the first
        // picture shows the plain look.
        win::test::mouse_move(1, 1);
        ui_testing::run_until_idle();
        const auto Picture = [] { return ui_testing::snapshot(ui_testing::component(device, device)); };
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(Level(), &x, &y));
        const win::test::Image before = Picture();
        win::test::mouse_move(x - Get(uiattr::k_Width) / 2 + 2 + 4, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(Picture() != before, follows == 0) << "the hot look";
        // Leaves the thumb before the dialog goes, so the next round does not begin with the
        // pointer resting on it.
        win::test::mouse_move(1, 1);
        ui_testing::destroy_device(device);
    }
    std::remove((path + ".sdf").c_str());
}

// trails/slider_update.txt: two Update lines; the second, off the grid, is snapped down to it.
TEST_F(Sliders, ATrailMovesTheSlider) {
    // Set by hand because this test bypasses Create: the dialog has a fixed name, and Level and
    // TearDown still find it through device.
    device = "strail";
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog strail (Components (Slider level))"
                                                " (Resources (.Label \"Slider\") (.Layout (Grid (Rows 1) (Cols 1) level))"
                                                " (level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5)))"),
              0);
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_INPUTS_TRAILS")) + "/slider_update.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    // 153 is a grid point, 3 * 51, so it is the value expected after the second line has been
    // snapped.
    EXPECT_EQ(Get(uiattr::kInteger), 153);
}

// The Cursor image is loaded with the slider and let go with it.
TEST_F(Sliders, TheCursorImageLivesAsLongAsTheSlider) {
    // made + 1 is the number Create is about to use, so the image name is new to this dialog and a
    // handle found for it cannot stem from an earlier one.
    const std::string cursor = "slider_cursor_" + std::to_string(made + 1);
    ASSERT_EQ(Create("(level.Cursor \"" + cursor + "\")"), 0);
    EXPECT_NE(_ui_image_handle_by_name(cursor.c_str()), 0u) << "loaded at creation";
    // Stands before the destruction so that it is already in place when the image is released.
    const ImagesLetGo let_go;
    ui_testing::destroy_device(device);
    // Lets any work left over from the destruction finish before the image is looked for.
    ui_testing::run_until_idle();
    EXPECT_TRUE(let_go.Holds(cursor)) << "let go with the slider";
}

} // namespace
