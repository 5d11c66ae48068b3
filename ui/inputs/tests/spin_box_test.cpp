// SpinBox in a dialog from resource text: the start value, stepping with and without Wrap, the snap to
// Intervals, the refusals, a held arrow button on the virtual clock with its speed-up and its UPDATE
// timing, the keys, typing an expression, the mixed-value state and the button views.
#include "ui/inputs/spin_box.h"
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/overlap_listener.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/native/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;
using win::test::MouseButton;

// Operation numbers for ui_do_operation. Step passes the first with an int count, and the Double
// test passes the second with a double amount.
enum : int { kIncrementIntegerOp = 2006, kIncrementDoubleOp = 2149 };
// Attribute numbers read through Get. The armed attribute reads 0 once a press has ended, and the
// shadow attribute follows Decorated just as the four frame margins do.
constexpr int k_SpinBoxArmed = 600;
constexpr int k_ListOuterShadow = 616;

// Pins the pure stepping rule without a dialog. A step past a wrapping bound is brought back once
// by the range plus one, and the result is then clamped. For example, 8 + 5 = 13 on 0..9 gives 13
// - 10 = 3. With equal bounds there is no range to wrap or clamp to, so only the 32-bit limits
// apply.
TEST(SpinBoxArithmetic, StepsWrapAndClampIn64Bits) {
    struct Case {
        const char* what;
        int32_t value;
        // The count is 64 bits wide so that a sum such as 32767 + 2^40 can be formed and then
        // clamped. In 32 bits it could not be held.
        int64_t n;
        // min may be greater than max. A reversed range of 10..0 still spans 11 values, so
        // stepping 0 down by one gives -1 + 11 = 10.
        int32_t min, max;
        bool wrap;
        int32_t expected;
    };
    const Case cases[] = {
        {"9 up wraps to 0", 9, 1, 0, 9, true, 0},
        {"8 + 5 wraps to 3", 8, 5, 0, 9, true, 3},
        {"8 + 5 without Wrap stops at 9", 8, 5, 0, 9, false, 9},
        {"0 down wraps to 9", 0, -1, 0, 9, true, 9},
        {"a reversed range wraps the other way", 0, -1, 10, 0, true, 10},
        {"a reversed range clamps to its ends", 10, 1, 10, 0, false, 10},
        {"a step past 32 bits is clamped, not wrapped round", 32767, int64_t(1) << 40, -32768, 32767, false,
         32767},
        {"a step far past a wrapping bound wraps once, then clamps", 9, int64_t(1) << 33, 0, 9, true, 9},
        {"equal bounds only add", 5, 7, 3, 3, true, 12},
        {"equal bounds keep the sum in 32 bits", 2147483600, 1000, 3, 3, false, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spin_box::step(c.value, c.n, c.min, c.max, c.wrap), c.expected) << c.what;
    }
    // Doubles wrap by the range plus one as integers do, here 11 rather than 10. So 10 + 1 lands
    // exactly on 0, while 9.5 + 1 - 11 = -0.5 falls below the minimum and is clamped to 0.
    EXPECT_EQ(spin_box::step(10.0, 1.0, 0.0, 10.0, true), 0.0) << "11 - 11";
    EXPECT_EQ(spin_box::step(9.5, 1.0, 0.0, 10.0, true), 0.0) << "10.5 - 11, clamped";
    // The first argument is the button, 0 for up and 1 for down. The second is true for a reversed
    // range, which flips the sign: up is then -1, the same as down on an ordinary range.
    EXPECT_EQ(spin_box::direction(0, true), -1) << "the up button moves towards MaxInteger";
    EXPECT_EQ(spin_box::direction(1, false), -1);
}

// Snapping measures the distance from min, not from zero, and either rounds or cuts it to whole
// steps. On 100..0 with 10 intervals, 37 is 63 away from min, or 6.3 steps, so both modes give 6
// steps and 40. On 0..100 it is 3.7 steps, so the modes differ: 40 against 30. Intervals of -1
// leaves the value alone.
TEST(SpinBoxArithmetic, SnapsToIntervalsWithinTheBounds) {
    struct Case {
        int32_t value, min, max, intervals;
        bool rounding;
        int32_t expected;
    };
    const Case cases[] = {
        {37, 0, 100, 10, true, 40},
        {37, 0, 100, 10, false, 30},
        {37, 0, 100, -1, true, 37},
        {37, 100, 0, 10, true, 40},
        {37, 100, 0, 10, false, 40},
        {-37, 0, -100, 10, true, -40},
        // Intervals of 4 on 0..14: rounding the last value up would give 16.
        {14, 0, 14, 3, true, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spin_box::snap(c.value, c.min, c.max, c.intervals, c.rounding), c.expected)
            << c.value << " on " << c.min << ".." << c.max << " / " << c.intervals;
    }
    // Five intervals on 0..10 are 2.0 wide, so 3.7 is 1.85 steps from the minimum: rounded it
    // becomes 2 steps, cut it becomes 1.
    EXPECT_DOUBLE_EQ(spin_box::snap(3.7, 0.0, 10.0, 5, true), 4.0);
    EXPECT_DOUBLE_EQ(spin_box::snap(3.7, 0.0, 10.0, 5, false), 2.0);
}

// The text sits inside the frame margin and the buttons inside the larger inset. For width 60 the
// buttons end at 60 - 2 = 58 and start at 58 - 13 = 45, which leaves the text 1..45, or 44 wide.
// Height 22 less two insets is 18, split 9 and 9; height 21 leaves 17, split 9 and 8.
TEST(SpinBoxArithmetic, LaysOutTheTextAndTheButtons) {
    const int32_t frame[4] = {1, 1, 1, 1};
    const int32_t inset[4] = {2, 2, 2, 2};
    struct Case {
        const char* what;
        int width, height;
        bool buttons_left;
        spin_box::Layout expected;
    };
    const Case cases[] = {
        {"buttons right of the text", 60, 22, false, {{1, 1, 44, 20}, {45, 2, 13, 9}, {45, 11, 13, 9}}},
        {"buttons left of the text", 60, 22, true, {{15, 1, 44, 20}, {2, 2, 13, 9}, {2, 11, 13, 9}}},
        {"an odd height gives the up button the larger half",
         60,
         21,
         false,
         {{1, 1, 44, 19}, {45, 2, 13, 9}, {45, 11, 13, 8}}},
    };
    for (const Case& c : cases) {
        spin_box::Layout l{};
        // A failed layout stops the test here, because the rectangles compared below would mean
        // nothing without it.
        ASSERT_TRUE(spin_box::layout(c.width, c.height, frame, 13, inset, inset, c.buttons_left, &l))
            << c.what;
        for (const auto& [got, want] : {std::pair{l.text, c.expected.text}, std::pair{l.up, c.expected.up},
                                        std::pair{l.down, c.expected.down}}) {
            // The rectangles are compared as vectors so that a failure prints all four numbers of
            // both sides at once.
            EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
                      std::vector<int>({want.x, want.y, want.width, want.height}))
                << c.what;
        }
    }
    spin_box::Layout l{};
    EXPECT_FALSE(spin_box::layout(-1, 20, frame, 13, inset, inset, false, &l)) << "a negative width";
}

// Log of the actions fired on the box, in order. It is shared by every test in the suite, so
// Create empties it and tests clear it again when a setup click might have added to it.
std::vector<int> fired;
// The action number travels inside the callback's data pointer itself. Nothing is allocated for
// it, and the pointer must not be dereferenced.
int Record(void* data, void*) {
    fired.push_back(int(reinterpret_cast<intptr_t>(data)));
    return 0;
}

int CountOf(int action) {
    int count = 0;
    for (const int a : fired) {
        count += a == action ? 1 : 0;
    }
    return count;
}

// Fixture around one dialog at a time, named by the static device. Create builds it, the helpers
// all look up "spin" in it, and TearDown removes it. Because the members are static, a helper
// called before the dialog exists would act on the previous name.
class SpinBoxes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        // Tests that loop over cases destroy their own dialogs, so the component may already be
        // gone here. The check also covers a dialog left behind when an ASSERT ended the test
        // early.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    static int Create(const std::string& resources) {
        // Each call takes a new name, sb1, sb2 and so on, so a dialog does not meet anything
        // registered under an earlier one. The tests that look for a name in a message therefore
        // match only the "sb" part.
        device = "sb" + std::to_string(++made);
        // The caller's resources come after the common ones in the same list. The OK button gives
        // the dialog a second component beside the box.
        const int made_device = ui_testing::create_device(
            device, "(Dialog " + device +
                        " (Components (SpinBox spin) (PushButton ok)) (Resources (.Label \"Spin\")"
                        " (.Layout (Grid (Rows 1) (Cols 1 1) spin ok)) (ok.Label \"OK\") " +
                        resources + "))");
        // Callbacks can only be attached to a dialog that exists. When creation fails, the code is
        // still handed back, so the caller decides whether that is an error.
        if (made_device == 0) {
            for (const int action : {UI_ACTIVATE_ACTION, UI_UPDATE_ACTION, UI_ARM_ACTION, UI_DISARM_ACTION}) {
                ui_add_action(device.c_str(), "spin", action, Record,
                              reinterpret_cast<void*>(intptr_t(action)), nullptr);
            }
        }
        // Pending messages are run before the log is emptied, so that actions caused by creating
        // and showing the dialog are not counted as the test's own.
        ui_testing::run_until_idle();
        fired.clear();
        return made_device;
    }
    static DBHandle Spin() { return ui_testing::component(device, "spin"); }
    static int Get(int attribute) { return _ui_attr_retrieve_int(Spin(), attribute); }
    // Goes through the public call, so the box's validation applies: 0 means accepted and -1
    // refused. Get reads the stored attribute directly instead.
    static int Set(int attribute, int value) {
        return ui_modify(device.c_str(), "spin", attribute, value, 0);
    }
    static int Step(int n) { return ui_do_operation(device.c_str(), "spin", kIncrementIntegerOp, n); }
    static std::u16string Shown() {
        // The text the user sees belongs to the box's first sub-component, so this checks the
        // display separately from the stored number. A null value counts as empty text, and the
        // returned string is a copy that outlives the dialog.
        const DBHandle ta = _ui_krn_get_sub_component(Spin(), 0);
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(ta, uiattr::kValue));
        return text != nullptr ? text : u"";
    }
    // The screen point of the middle of an arrow button (0 up, 1 down) from the box's own layout.
    static void ButtonPoint(int button, int* x, int* y) {
        int cx = 0;
        int cy = 0;
        ASSERT_TRUE(ui_testing::point_of(Spin(), &cx, &cy));
        const int width = Get(uiattr::k_Width);
        const int height = Get(uiattr::k_Height);
        // These margins, and the button width of 13 below, must match what the box itself uses
        // when decorated. Otherwise the computed point misses the button.
        const int32_t frame[4] = {1, 1, 1, 1};
        const int32_t inset[4] = {2, 2, 2, 2};
        spin_box::Layout l{};
        // Alignment 0 puts the buttons to the left of the text. The result is relative to the
        // box's corner, so the lines below go back from the box's centre by half its size and then
        // add the middle of the button.
        ASSERT_TRUE(
            spin_box::layout(width, height, frame, 13, inset, inset, Get(uiattr::kAlignment) == 0, &l));
        const spin_box::Rect& r = button == 0 ? l.up : l.down;
        *x = cx - width / 2 + r.x + r.width / 2;
        *y = cy - height / 2 + r.y + r.height / 2;
    }
    // Leaves the mouse button down, so the repeat goes on with the clock until Release is called.
    // Each Press needs its Release, or the box stays armed.
    static void Press(int button) {
        int x = 0;
        int y = 0;
        ButtonPoint(button, &x, &y);
        win::test::mouse_press(MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }
    static void Release(int button) {
        int x = 0;
        int y = 0;
        ButtonPoint(button, &x, &y);
        win::test::mouse_release(MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }
    // Window timers do not pile up while the clock jumps: time goes on in small steps, as it does for
    // a person holding a button.
    static void Wait(uint64_t ms) {
        for (uint64_t waited = 0; waited < ms; waited += 10) {
            // The last step is cut to what is left, so the total is exact: Wait(499) makes 49
            // steps of 10 ms and one of 9. That lets a test look just before a timer is due.
            ui_testing::advance(std::min<uint64_t>(10, ms - waited));
        }
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(SpinBoxes, StartsAtZeroOrTheFirstBound) {
    struct Case {
        const char* resources;
        int integer;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"", 0, u"0"},
        {"(spin.MinInteger 5) (spin.MaxInteger 20)", 5, u"5"},
        {"(spin.MinInteger 0) (spin.MaxInteger 100) (spin.Intervals 10) (spin.Integer 37)", 30, u"30"},
        {"(spin.InputType 3) (spin.Double 2.5) (spin.Digits 2)", 0, u"2.50"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0) << c.resources;
        // InputType 2 is the integer type. The row with InputType 3 holds a double, so its integer
        // column is only a filler and is not compared.
        if (Get(uiattr::kInputType) == 2) {
            EXPECT_EQ(Get(uiattr::kInteger), c.integer) << c.resources;
        }
        EXPECT_EQ(Shown(), c.shown) << c.resources;
        // Destroyed inside the loop because the next Create changes the device name, and TearDown
        // only removes the dialog named last.
        ui_testing::destroy_device(device);
    }
}

// Takes the wrap rule through the whole box: the attribute is set, the operation run, and both the
// stored value and the text are read back.
TEST_F(SpinBoxes, StepsWrapPastTheBounds) {
    struct Case {
        const char* resources;
        int start;
        int n;
        int integer;
    };
    const Case cases[] = {
        {"(spin.Wrap 1)", 9, 1, 0},
        {"(spin.Wrap 1)", 8, 5, 3},
        {"(spin.Wrap 0)", 8, 5, 9},
        {"(spin.Wrap 1)", 0, -1, 9},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(spin.MinInteger 0) (spin.MaxInteger 9) ") + c.resources), 0);
        ASSERT_EQ(Set(uiattr::kInteger, c.start), 0);
        ASSERT_EQ(Step(c.n), 0);
        EXPECT_EQ(Get(uiattr::kInteger), c.integer) << c.resources << " " << c.start << " + " << c.n;
        // The bounds are 0 and 9, so the expected text is one digit and can be built from the
        // number.
        EXPECT_EQ(Shown(), std::u16string(1, char16_t(u'0' + c.integer)));
        EXPECT_TRUE(fired.empty()) << "an application's step fires nothing";
        ui_testing::destroy_device(device);
    }
}

TEST_F(SpinBoxes, ReadsTypedTextSnappedToIntervals) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 100) (spin.Intervals 10)"), 0);
    // The point 4 pixels in from the left lies in the text, as the buttons are on the right by
    // default.
    ASSERT_TRUE(ui_testing::click_at(Spin(), 4, Get(uiattr::k_Height) / 2)) << "the text takes the focus";
    ui_testing::key(win::VK_END);
    // One backspace is enough, since the box starts at "0". Without it the typed digits would be
    // added to that zero.
    ui_testing::key(win::VK_BACK);
    ui_testing::type(u"37");
    ui_testing::key(win::VK_RETURN);
    EXPECT_EQ(Get(uiattr::kInteger), 40) << "rounded to the nearest interval";
    EXPECT_EQ(Shown(), u"40");
    ASSERT_EQ(Step(3), 0);
    EXPECT_EQ(Get(uiattr::kInteger), 43) << "an application's step is not snapped";
    ASSERT_EQ(Set(uiattr::kIntervals, 20), 0);
    // Twenty intervals on 0..100 are 5 wide. 43 is 8.6 steps, cut to 8, which gives 40. Typed text
    // is rounded instead, as 37 above became 40.
    EXPECT_EQ(Get(uiattr::kInteger), 40) << "setting Intervals cuts 43 down to the grid of 5, not up to 45";
}

TEST_F(SpinBoxes, AnExpressionAndReturnGiveItsValueAndActivate) {
    ASSERT_EQ(Create(""), 0);
    ASSERT_TRUE(ui_testing::click_at(Spin(), 4, Get(uiattr::k_Height) / 2));
    ui_testing::key(win::VK_END);
    ui_testing::key(win::VK_BACK);
    // The text is evaluated when Return is pressed, and both the value and the display become the
    // result, 16.
    ui_testing::type(u"2*8");
    ui_testing::key(win::VK_RETURN);
    ui_testing::run_until_idle();
    EXPECT_EQ(Get(uiattr::kInteger), 16);
    EXPECT_EQ(Shown(), u"16");
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.back(), UI_ACTIVATE_ACTION);
    EXPECT_EQ(CountOf(UI_ACTIVATE_ACTION), 1);
}

// Each refused change must return -1, give its own message and leave the box as it was. The 16-bit
// check comes before the range check, so 40000 gets the first message although it is also above 9.
// Ten intervals are refused because 0..9 spans only 9.
TEST_F(SpinBoxes, RefusesValuesOutsideTheRules) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 9) (spin.Integer 4)"), 0);
    struct Case {
        const char* what;
        int attribute;
        int value;
        const char* message;
    };
    const Case cases[] = {
        {"Integer beyond 16 bits", uiattr::kInteger, 40000,
         "Invalid Integer value: 40000, component: spin@sb"},
        {"the range it names", uiattr::kInteger, 40000, ". Must be in the range -32768 to 32767"},
        {"Integer outside the bounds", uiattr::kInteger, 12,
         "Integer value: 12 is outside of the current range"},
        {"InputType 1", uiattr::kInputType, 1, "Must be either UI_INTEGER or UI_DOUBLE"},
        {"a minimum at the maximum", uiattr::kMinInteger, 9,
         "Cannot set the MinInteger to be the same as the MaxInteger, for component: "},
        {"more intervals than the range", uiattr::kIntervals, 10,
         "spinbox_validate - number of intervals specified is greater than the range of the SpinBox: "},
        {"a rate that would divide by zero", uiattr::kRate, 0, "Rate"},
        {"a negative rate", uiattr::kRate, -5, "Rate"},
        {"Columns once managed", uiattr::kColumns, 8, "Cannot modify Columns after managing SpinBox: "},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Set(c.attribute, c.value), -1) << c.what;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
    }
    double value = 1.0;
    EXPECT_EQ(ui_modify(device.c_str(), "spin", uiattr::kDouble, &value, 0), -1)
        << "Double on an integer box";
    // All the refusals ran on this same box, so these two reads show that none of them changed it:
    // Integer is still 4 and Rate still has its default of 10.
    EXPECT_EQ(Get(uiattr::kInteger), 4);
    EXPECT_EQ(Get(uiattr::kRate), 10);
}

TEST_F(SpinBoxes, AHeldUpButtonRepeatsThenSpeedsUp) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 1000) (spin.Integer 0)"), 0);
    Press(0);
    EXPECT_EQ(Get(uiattr::kInteger), 1) << "one step at once";
    // The double-click time (500 ms), then Rate 10 steps a second; after Delay (2000 ms) of
    // repeating, steps of FastIncrement.
    struct Point {
        uint64_t at;
        int integer;
    };
    // The first step comes with the press. The second is due exactly at 500 ms, so 499 still reads
    // 1. Ten more steps at 100 ms each then take 2 to 12 by 1500 ms.
    const Point points[] = {{499, 1}, {500, 2}, {1500, 12}};
    uint64_t now = 0;
    for (const Point& p : points) {
        Wait(p.at - now);
        now = p.at;
        EXPECT_EQ(Get(uiattr::kInteger), p.integer) << "at " << p.at << " ms";
    }
    Wait(2500 - now);
    int last = Get(uiattr::kInteger);
    // Only a lower bound, because the change to fast steps falls near this moment. Slow steps from
    // 500 to 2400 ms already make 21, and a fast one may have been added by now.
    EXPECT_GE(last, 21);
    for (int tick = 1; tick <= 5; ++tick) {
        Wait(100);
        EXPECT_EQ(Get(uiattr::kInteger), last + 10) << "at " << 2500 + tick * 100 << " ms";
        // Taken from the box rather than computed, so each tick is compared with the one before it
        // and a single wrong step does not fail all the later ones.
        last = Get(uiattr::kInteger);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Set(uiattr::kInteger, 500), -1) << "refused while held";
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("Integer value"), std::string::npos)
        << "without a message of its own";
    Release(0);
    const int released = Get(uiattr::kInteger);
    // One large jump of the clock is enough here, since no repeat should be running and a stray
    // step would still change the value.
    ui_testing::advance(1000);
    EXPECT_EQ(Get(uiattr::kInteger), released) << "the repeat ends with the release";
    EXPECT_EQ(Get(k_SpinBoxArmed), 0);
    EXPECT_EQ(Set(uiattr::kInteger, 500), 0);
}

TEST_F(SpinBoxes, AResourceRateBelowOneIsRefused) {
    // The repeat period is 1000 / Rate milliseconds.
    ::testing::internal::CaptureStderr();
    const int made_device = Create("(spin.MinInteger 0) (spin.MaxInteger 1000) (spin.Rate 0)");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid value: 0, found for attribute: Rate"),
              std::string::npos);
    // The dialog may or may not be created after the message. If it is, the rate must have fallen
    // back to the default and not kept the 0.
    if (made_device == 0) {
        EXPECT_EQ(Get(uiattr::kRate), 10);
    }
}

TEST_F(SpinBoxes, UpdateFollowsTrackingAndUpdateDelay) {
    struct Case {
        const char* resources;
        int while_held;
        int after_release;
    };
    const Case cases[] = {
        {"(spin.Tracking 0)", 0, 1},
        // Repeat steps at 600, 700, 800, 900 and 1000 ms, each with its UPDATE.
        {"(spin.Tracking 1) (spin.UpdateDelay 0)", 5, 6},
        // Each step restarts the 500 ms timer: the release fires the one UPDATE.
        {"(spin.Tracking 1) (spin.UpdateDelay 500) (spin.Rate 10)", 0, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(spin.MinInteger 0) (spin.MaxInteger 1000) ") + c.resources), 0);
        Press(0);
        Wait(1000);
        EXPECT_EQ(CountOf(UI_UPDATE_ACTION), c.while_held) << c.resources;
        Release(0);
        // Time runs on past the longest UpdateDelay in the table, so an UPDATE timer left running
        // after the release would show up as an extra count.
        ui_testing::advance(1000);
        EXPECT_EQ(CountOf(UI_UPDATE_ACTION), c.after_release) << c.resources;
        // With this and the next check, the UPDATE fired by the release must come before the
        // DISARM, and nothing may come before the ARM.
        EXPECT_EQ(fired.back(), UI_DISARM_ACTION) << c.resources;
        EXPECT_EQ(fired.front(), UI_ARM_ACTION) << c.resources;
        ui_testing::destroy_device(device);
    }
}

TEST_F(SpinBoxes, ArrowKeysStepAsTheButtons) {
    ASSERT_EQ(Create("(spin.MinInteger 10) (spin.MaxInteger 0) (spin.Integer 5)"), 0);
    ASSERT_TRUE(ui_testing::click_at(Spin(), 4, Get(uiattr::k_Height) / 2));
    // The click that gave the text the focus may have fired actions, so the log is emptied to
    // leave only those of the two keys.
    fired.clear();
    ui_testing::key(win::VK_UP);
    EXPECT_EQ(Get(uiattr::kInteger), 4) << "on a reversed range, up moves towards MaxInteger 0";
    ui_testing::key(win::VK_DOWN);
    EXPECT_EQ(Get(uiattr::kInteger), 5);
    // A key press is a complete cycle of its own: ARM, UPDATE and DISARM for each key, with no
    // waiting for a timer.
    EXPECT_EQ(fired, (std::vector<int>{UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION, UI_ARM_ACTION,
                                       UI_UPDATE_ACTION, UI_DISARM_ACTION}));
}

TEST_F(SpinBoxes, AMixedValueShowsNothingUntilAStepChangesIt) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 9) (spin.Integer 9)"), 0);
    ASSERT_EQ(Set(uiattr::k_MixedValue, 1), 0);
    EXPECT_EQ(Shown(), u"");
    int value = 0;
    ::testing::internal::CaptureStderr();
    // The public inquiry is refused in the mixed state, which is why it is used here in place of
    // Get.
    EXPECT_EQ(ui_inquire(device.c_str(), "spin", uiattr::kInteger, &value, 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("when it is in mixed-value state"),
              std::string::npos);
    // Wrap is off, so 9 + 1 is clamped back to 9. The value has not changed, and the mixed state
    // is left only when it does: the step of -2 then gives 7, which shows the old 9 was kept
    // underneath.
    ASSERT_EQ(Step(1), 0);
    EXPECT_EQ(Get(uiattr::k_MixedValue), 1) << "9 + 1 stays 9: still mixed";
    ASSERT_EQ(Step(-2), 0);
    EXPECT_EQ(Get(uiattr::k_MixedValue), 0);
    EXPECT_EQ(Shown(), u"7");
}

TEST_F(SpinBoxes, DoubleStepsWrapByTheRangePlusOne) {
    ASSERT_EQ(Create("(spin.InputType 3) (spin.MinDouble 0) (spin.MaxDouble 10) (spin.Wrap 1) (spin.Digits 1)"
                     " (spin.Double 9.5)"),
              0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "spin", kIncrementDoubleOp, 1.0), 0);
    // 9.5 + 1 = 10.5 passes the maximum and wraps by 11 to -0.5, which is clamped to the minimum.
    // The result is the bound itself, so an exact comparison holds.
    EXPECT_EQ(_ui_attr_retrieve_double(Spin(), uiattr::kDouble), 0.0);
    EXPECT_EQ(Shown(), u"0.0");
}

TEST_F(SpinBoxes, TheFrameMarginsFollowDecorated) {
    struct Case {
        const char* resources;
        int margin;
    };
    for (const Case& c : {Case{"(spin.Decorated 1)", 1}, Case{"(spin.Decorated 0)", 0}}) {
        ASSERT_EQ(Create(c.resources), 0);
        // All four sides and the shadow attribute must agree. The margin of 1 for a decorated box
        // is also what ButtonPoint assumes.
        for (const int attribute : {uiattr::k_LeftDecorDim, uiattr::k_TopDecorDim, uiattr::k_RightDecorDim,
                                    uiattr::k_BottomDecorDim}) {
            EXPECT_EQ(Get(attribute), c.margin) << c.resources;
        }
        EXPECT_EQ(Get(k_ListOuterShadow), c.margin) << c.resources;
        ui_testing::destroy_device(device);
    }
}

// The buttons change sides with Alignment but keep their meaning: from 5, up gives 6 and down
// gives 4 on either side. A press and release with no wait makes one step and one UPDATE.
TEST_F(SpinBoxes, EitherButtonStepsWhereAlignmentPutsIt) {
    struct Case {
        const char* resources;
        int button;
        int integer;
    };
    const Case cases[] = {
        {"(spin.Alignment 1)", 0, 6},
        {"(spin.Alignment 1)", 1, 4},
        {"(spin.Alignment 0)", 0, 6},
        {"(spin.Alignment 0)", 1, 4},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(
            Create(std::string("(spin.MinInteger 0) (spin.MaxInteger 9) (spin.Integer 5) ") + c.resources),
            0);
        Press(c.button);
        Release(c.button);
        EXPECT_EQ(Get(uiattr::kInteger), c.integer) << c.resources << " button " << c.button;
        EXPECT_EQ(fired, (std::vector<int>{UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}))
            << c.resources;
        ui_testing::destroy_device(device);
    }
}

TEST_F(SpinBoxes, AnInsensitiveOrReadOnlyBoxIgnoresPresses) {
    for (const char* resources : {"(spin.Sensitive 0)", "(spin.Editable 0)"}) {
        ASSERT_EQ(
            Create(std::string("(spin.MinInteger 0) (spin.MaxInteger 9) (spin.Integer 5) ") + resources), 0);
        Press(0);
        // Held well past the 500 ms before repeating starts, so a box that ignored only the first
        // step would still be caught.
        Wait(1000);
        Release(0);
        EXPECT_EQ(Get(uiattr::kInteger), 5) << resources;
        EXPECT_TRUE(fired.empty()) << resources;
        ui_testing::destroy_device(device);
    }
}

TEST_F(SpinBoxes, APressDraggedOffTheButtonKeepsTheGrabUntilTheRelease) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 1000) (spin.Integer 0)"), 0);
    int x = 0;
    int y = 0;
    ButtonPoint(0, &x, &y);
    win::test::mouse_press(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    // Far outside the 13 by 9 button, so the pointer has clearly left it. The mouse is driven
    // directly here because Press and Release work on the button's own point.
    win::test::mouse_move(x + 100, y + 60);
    ui_testing::run_until_idle();
    Wait(700);
    EXPECT_EQ(Get(uiattr::kInteger), 4) << "still repeating off the button: at 0, 500, 600 and 700 ms";
    win::test::mouse_release(MouseButton::left, x + 100, y + 60);
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<int>{UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}));
    Wait(500);
    EXPECT_EQ(Get(uiattr::kInteger), 4) << "released outside, the box is disarmed";
    EXPECT_EQ(Get(k_SpinBoxArmed), 0);
}

// trails/spin_box_update.txt: an Update line and an Activate line, each carrying Integer.
TEST_F(SpinBoxes, ATrailSetsTheValue) {
    device = "sbtrail";
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog sbtrail (Components (SpinBox spin))"
                          " (Resources (.Label \"Spin\") (.Layout (Grid (Rows 1) (Cols 1) spin))"
                          " (spin.MinInteger 0) (spin.MaxInteger 9)))"),
              0);
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_INPUTS_TRAILS")) + "/spin_box_update.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 2);
    EXPECT_EQ(Get(uiattr::kInteger), 3);
    EXPECT_EQ(Shown(), u"3");
}

// trails/spin_box_outside.txt: an Update line whose Integer lies outside the box's range is refused as
// a caller's would be; the box keeps its value and its text.
TEST_F(SpinBoxes, ATrailValueOutsideTheRangeIsRefused) {
    device = "sbfar";
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog sbfar (Components (SpinBox spin))"
                          " (Resources (.Label \"Spin\") (.Layout (Grid (Rows 1) (Cols 1) spin))"
                          " (spin.MinInteger 0) (spin.MaxInteger 9) (spin.Integer 4)))"),
              0);
    ::testing::internal::CaptureStderr();
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_INPUTS_TRAILS")) + "/spin_box_outside.txt");
    const std::string heard = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(played.ok());
    EXPECT_NE(heard.find("Integer value: 12 is outside of the current range"), std::string::npos) << heard;
    EXPECT_EQ(Get(uiattr::kInteger), 4);
    EXPECT_EQ(Shown(), u"4");
}

TEST_F(SpinBoxes, AWheelBurstArmsOnceAndEndsAfterTheDoubleClickTime) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 30) (spin.Integer 5)"), 0);
    // The kernel's wheel entry, as the views call it, with the key kind of the notch in bits 16-23.
    struct Notch {
        // As the table shows, kinds 6 and 7 move the value by 1 up and down, and 10 and 11 by 10.
        // The rows build on one another: 5, 6, 5, 15, 5.
        intptr_t kind;
        int integer;
    };
    for (const Notch& n : {Notch{6, 6}, Notch{7, 5}, Notch{10, 15}, Notch{11, 5}}) {
        EXPECT_EQ(_ui_krn_mousewheel(Spin(), 0, 0, n.kind << 16, 1, nullptr), 1) << "kind " << n.kind;
        ui_testing::run_until_idle();
        EXPECT_EQ(Get(uiattr::kInteger), n.integer) << "kind " << n.kind;
    }
    EXPECT_EQ(fired, std::vector<int>{UI_ARM_ACTION}) << "one ARM for the burst, UPDATE waits for its end";
    // The burst has no release to end it. It ends when 500 ms pass without a notch, and only then
    // do UPDATE and DISARM follow.
    Wait(500);
    EXPECT_EQ(fired, (std::vector<int>{UI_ARM_ACTION, UI_UPDATE_ACTION, UI_DISARM_ACTION}));
    fired.clear();
    EXPECT_EQ(_ui_krn_mousewheel(Spin(), 0, 0, 7 << 16, 1, nullptr), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, std::vector<int>{UI_ARM_ACTION}) << "a new burst";
    // Setting the value is accepted during a wheel burst, unlike during a held button. It puts the
    // box at its minimum, so the next notch down has nowhere to go and returns 0 for not handled.
    ASSERT_EQ(Set(uiattr::kInteger, 0), 0);
    EXPECT_EQ(_ui_krn_mousewheel(Spin(), 0, 0, 7 << 16, 1, nullptr), 0) << "a notch that cannot move it";
}

// What a capture of the box draws: frame, buttons and text for a rectangle of the capture's choosing.
TEST_F(SpinBoxes, DrawingIntoAContextLaysTheBoxOutForItsRectangle) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 9) (spin.Integer 5)"), 0);
    // Without a graphics context there is nothing to draw into, and the call reports -1.
    EXPECT_EQ(_ui_krn_draw_foreground(Spin(), nullptr, nullptr), -1);
    const win::Hdc desktop = win::GetDC(nullptr);
    uiGC screen{};
    uiGC offscreen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    // The bitmap is 5 pixels larger than the drawn rectangle on each side, 5 + 60 + 5 by 5 + 22 +
    // 5, so drawing outside the rectangle can be detected.
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 70, 32, &offscreen), 0);
    const ui_krn_rect area{5, 5, 60, 22};
    EXPECT_EQ(_ui_krn_draw_foreground(Spin(), const_cast<ui_krn_rect*>(&area), &offscreen), 0);
    const auto Pixel = [&](int x, int y) { return win::GetPixel(offscreen.dc, x, y) & 0xFFFFFF; };
    // The up button of a 60 x 22 box lies at 45, 2 (13 x 9); its arrow's tip is the middle of the top
    // row of a 5 x 3 arrow centred in it.
    const int tip_x = 5 + 45 + (13 - 5) / 2 + 2;
    // The point works out as x = 5 + 45 + 4 + 2 = 56 and y = 5 + 2 + 3 = 10. Two pixels to the
    // left in that row is the button's face, and two rows lower the same column is the left end of
    // the arrow's base.
    const int tip_y = 5 + 2 + (9 - 3) / 2;
    EXPECT_NE(Pixel(tip_x, tip_y), Pixel(tip_x - 2, tip_y)) << "the tip of the up arrow on the button's face";
    EXPECT_EQ(Pixel(tip_x - 2, tip_y + 2), Pixel(tip_x, tip_y)) << "the arrow's base row is 5 wide";
    EXPECT_NE(Pixel(5, 5), 0u) << "the frame's corner";
    // The offscreen bitmap starts out black, so a pixel still 0 was not painted.
    EXPECT_EQ(Pixel(2, 2), 0u) << "nothing outside the rectangle";
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    win::ReleaseDC(nullptr, desktop);
}

// Runs inside the box's own ARM callback, with the dialog's name as its data. The box therefore
// loses its sensitivity in the middle of handling the press.
int MakeInsensitive(void* data, void*) {
    ui_modify(static_cast<const char*>(data), "spin", uiattr::kSensitive, 0, 0);
    return 0;
}

TEST_F(SpinBoxes, ABoxMadeInsensitiveWhileHeldStopsRepeatingAndLetsThePointerGo) {
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 1000) (spin.Integer 0)"), 0);
    // The callback keeps a pointer into the device string, so the string must not change while
    // this dialog can still fire. It does not: only another Create or a new test assigns it, after
    // this dialog is gone.
    ui_add_action(device.c_str(), "spin", UI_ARM_ACTION, MakeInsensitive, const_cast<char*>(device.c_str()),
                  nullptr);
    Press(0);
    EXPECT_EQ(Get(uiattr::kSensitive), 0) << "the ARM callback ran";
    Wait(1500);
    // The hold of 1500 ms would have made 12 steps on a sensitive box. The press's own step still
    // counts, because it belongs to the press already begun.
    EXPECT_EQ(Get(uiattr::kInteger), 1) << "only the press's own step";
    EXPECT_EQ(Get(k_SpinBoxArmed), 0);
    Release(0);
    EXPECT_EQ(_ui_view_get_grab(), nullptr) << "no view keeps the pointer";
}

// The tutorial playback's replay_action sets the value as the user would have, text and all.
// An ancestor drawn over the box hears of each change it must draw again above: the box shown,
// hidden or made insensitive, placed again, a button pressed and drawn.
TEST_F(SpinBoxes, AnOverlappingAncestorHearsOfEveryDrawingAndPlacement) {
    ASSERT_EQ(Create("(spin.Decorated 1)"), 0);
    OverlapListener ancestor(Spin(), ui_testing::component(device, device));
    const auto heard = [&](const char* what, const std::function<void()>& change) {
        // The first Take discards what earlier changes left behind, so the count after the change
        // belongs to that change alone.
        ancestor.Take();
        change();
        EXPECT_GT(ancestor.Take(), 0) << what;
    };
    // An ASSERT inside these lambdas only leaves the lambda, so the check for a notification still
    // runs after a failed change.
    heard("made insensitive", [] { ASSERT_EQ(Set(uiattr::kSensitive, 0), 0); });
    heard("made sensitive again and drawn", [] {
        ASSERT_EQ(Set(uiattr::kSensitive, 1), 0);
        ui_testing::run_until_idle();
    });
    heard("hidden", [] { ASSERT_EQ(Set(uiattr::kVisible, 0), 0); });
    heard("shown", [] { ASSERT_EQ(Set(uiattr::kVisible, 1), 0); });
    heard("placed again", [] {
        // The position is kept and only the width grows by 4, so the box really is laid out again.
        ASSERT_EQ(_ui_krn_resize(Spin(), Get(uiattr::k_X), Get(uiattr::k_Y), Get(uiattr::k_Width) + 4,
                                 Get(uiattr::k_Height)),
                  0);
    });
    heard("a button pressed", [] {
        Press(0);
        Release(0);
    });
}

TEST_F(SpinBoxes, AReplayedActionSetsTheValueOfTheType) {
    enum : int { kReplayActionOp = 2182 };
    ASSERT_EQ(Create("(spin.MinInteger 0) (spin.MaxInteger 9)"), 0);
    // The replay operation takes the action and then a value of the box's type: an int here, a
    // double for the InputType 3 box below.
    ASSERT_EQ(ui_do_operation(device.c_str(), "spin", kReplayActionOp, UI_UPDATE_ACTION, 7), 0);
    EXPECT_EQ(Get(uiattr::kInteger), 7);
    EXPECT_EQ(Shown(), u"7");
    // The first dialog has to go before Create moves device to a new name, as TearDown would no
    // longer find it.
    ui_testing::destroy_device(device);
    ASSERT_EQ(Create("(spin.InputType 3) (spin.MinDouble 0) (spin.MaxDouble 10) (spin.Digits 2)"), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "spin", kReplayActionOp, UI_ACTIVATE_ACTION, 2.25), 0);
    EXPECT_EQ(_ui_attr_retrieve_double(Spin(), uiattr::kDouble), 2.25);
    EXPECT_EQ(Shown(), u"2.25");
}

} // namespace
