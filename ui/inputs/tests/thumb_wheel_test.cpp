// ThumbWheel in a dialog from resource text: the turn of a drag and the value it gives, the bounds, the
// mouse wheel, the angle that follows the value, the values it refuses, a trail, its look.
#include "ui/inputs/thumb_wheel.h"
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/overlap_listener.h"

#include "platform/clock/tick.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/desktop/delay.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
// Number of the attribute through which Get reads the wheel's angle. The angle is kept apart from
// the value and can stand at 360 as well as at 0, as the change to -360 below shows.
constexpr int kDegrees = 616;
// Operation number whose argument is a count of steps. With two steps 65534 becomes 65536, so one
// step is one unit here.
constexpr int kIncrementIntegerOp = 2006;

TEST(ThumbWheelArithmetic, TurnsValuesAndAngles) {
    using namespace thumb_wheel;
    // One drag worked out without a window: size and shadow give the drag length, delta the pixels
    // moved along it, start the value at the press and units the value of one full rotation.
    struct DragCase {
        const char* what;
        int size, shadow, delta;
        int32_t start, units;
        int32_t value;
    };
    // The rows fit a drag length of the size less the border on both sides and 8 px more, with 1
    // as the least, and a turn of 150 degrees over that whole length. For 162 px with a border of
    // 2 that is 162 - 4 - 8 = 150, so 15 px turn 15 degrees. At 10 px the length is 2, and a
    // single pixel turns 150 / 2 = 75 degrees.
    const DragCase drags[] = {
        {"15 px of a 150 px drag length at 360 units", 158, 0, 15, 0, 360, 15},
        {"backwards", 158, 0, -30, 0, 360, -30},
        {"a decorated wheel's border is left out", 162, 2, 15, 0, 360, 15},
        {"a wheel 10 px long has a drag length of 2", 10, 0, 1, 0, 360, 75},
        {"a wheel 4 px long, also 1", 4, 2, -1, 0, 360, -150},
        {"units past 32 bits saturate at the top", 158, 0, 150, 2147483000, 2147483647, kHighest},
        {"and at the bottom", 158, 0, -150, -2147483000, 2147483647, kLowest},
    };
    for (const DragCase& c : drags) {
        // The turn stays in 64 bits until value_after_turn narrows it. In the saturating rows 150
        // degrees of 2147483647 units add about 894 million to a start just below the limit, and
        // the result has to stop at the bound instead of wrapping round.
        const int64_t t = turn(c.delta, drag_length(c.size, c.shadow));
        EXPECT_EQ(value_after_turn(c.start, t, c.units), c.value) << c.what;
    }
    // A size of 8 leaves nothing after the margin, and the length still has to be 1 because the
    // turn is divided by it.
    EXPECT_EQ(drag_length(8, 0), 1);
    // The widest change of value there is, at one unit per rotation: 4294967294 full turns. The
    // product with 360 needs 64 bits, as the change itself already passes the 32-bit range.
    EXPECT_EQ(turn_of_change(-2147483647, 2147483647, 1), int64_t(4294967294) * 360) << "no overflow";

    struct AngleCase {
        int degrees;
        int32_t from, to, units;
        int angle;
    };
    // The change from one value to the other is turned into degrees, added to the old angle and
    // wrapped. From 0 to 5 at 10 units per rotation is half a turn, 180; from 350 a change of 20
    // passes the full circle and ends at 10. The last row adds whole turns only, so its angle
    // stays 10.
    const AngleCase angles[] = {
        {0, 360, 0, 360, 360}, // exactly -360 comes to 360
        {0, 0, -90, 360, 270},
        {350, 0, 20, 360, 10},
        {0, 0, 5, 10, 180},
        {10, -2147483647, 2147483647, 1, int((10 + int64_t(4294967294) * 360) % 360)},
    };
    for (const AngleCase& c : angles) {
        EXPECT_EQ(angle_after_change(c.degrees, c.from, c.to, c.units), c.angle) << c.from << " to " << c.to;
    }
    // The first argument is the key kind in the upper half of the codes the kernel's wheel entry
    // takes: 0xB0000 carries 11 and 0x70000 carries 7. Kinds 10 and 11 step by 150, kinds 6 and 7
    // by 10, the odd ones downwards.
    EXPECT_EQ(notch_step(11, 360), -150);
    EXPECT_EQ(notch_step(10, 360), 150);
    EXPECT_EQ(notch_step(6, 360), 10);
    EXPECT_EQ(notch_step(7, 360), -10);
    EXPECT_EQ(wrap_angle(-15), 345);
}

// Counted by the two callbacks below and set back by Create, so that a test sees just the actions
// fired after its own dialog was made.
int updates = 0;
int disarms = 0;
int Updated(void*, void*) {
    ++updates;
    return 0;
}
int Disarmed(void*, void*) {
    ++disarms;
    return 0;
}

// Fixture for one dialog with a single wheel, driven through the kernel as an application and a
// user would. The static device name ties the helpers together: Create sets it, and Wheel, Get,
// Set and Drag find the wheel through it, so they work on the dialog created last.
class ThumbWheels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        // The dialog bears the device's own name as a component. Looking it up first covers tests
        // that have already destroyed their dialog and the one whose creation is refused.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // Builds the dialog from resource text with the caller's settings added at the end, and hands
    // back the creation result so that a test can expect a refusal. The callbacks are added after
    // a success only, as there is no wheel to add them to otherwise.
    static int Create(const std::string& resources) {
        device = "w" + std::to_string(++made);
        const int made_device = ui_testing::create_device(
            device, "(Dialog " + device +
                        " (Components (ThumbWheel wheel)) (Resources (.Label \"Wheel\")"
                        " (.Layout (Grid (Rows 1) (Cols 1) wheel)) " +
                        resources + "))");
        if (made_device == 0) {
            ui_add_action(device.c_str(), "wheel", UI_UPDATE_ACTION, Updated, nullptr, nullptr);
            ui_add_action(device.c_str(), "wheel", UI_DISARM_ACTION, Disarmed, nullptr, nullptr);
        }
        // Cleared after the callbacks are in place, so that nothing from the creation or from an
        // earlier test is counted.
        updates = 0;
        disarms = 0;
        return made_device;
    }
    static DBHandle Wheel() { return ui_testing::component(device, "wheel"); }
    static int Get(int attribute) { return _ui_attr_retrieve_int(Wheel(), attribute); }
    static int Set(int attribute, int value) { return ui_modify(device.c_str(), "wheel", attribute, value, 0); }
    // Presses in the middle, moves by dx in steps of 5 px and releases there.
    static void Drag(int dx) {
        int x = 0;
        int y = 0;
        // A failed assertion here leaves Drag alone, not the test that called it; the checks after
        // the drag then fail as well.
        ASSERT_TRUE(ui_testing::point_of(Wheel(), &x, &y));
        win::test::mouse_press(win::test::MouseButton::left, x, y);
        ui_testing::run_until_idle();
        // The last step is cut to what remains, so the loop meets dx exactly: 7 goes 5, 7 and -15
        // goes -5, -10, -15. Overshooting would keep it from ending. A dx of 0 presses and
        // releases without a move.
        for (int moved = 0; moved != dx;) {
            moved += dx > 0 ? std::min(5, dx - moved) : std::max(-5, dx - moved);
            win::test::mouse_move(x + moved, y);
            // Handles each move before the next is sent. The tracking test relies on it when it
            // counts three updates for 15 px.
            ui_testing::run_until_idle();
        }
        win::test::mouse_release(win::test::MouseButton::left, x + dx, y);
        ui_testing::run_until_idle();
    }
    static inline std::string device;
    // Counts on through all the tests of the fixture, so no two dialogs named from it share a
    // name.
    static inline int made = 0;
};

TEST_F(ThumbWheels, ADragTurnsTheWheelAndTheValue) {
    struct Case {
        const char* tracking;
        int updates;
    };
    // With tracking on, a drag of 15 px in steps of 5 gives 15 / 5 = 3 updates; with it off the
    // value is reported once, at the release. Both ways the value, the angle and the single disarm
    // are the same.
    for (const Case& c : {Case{"1", 3}, Case{"0", 1}}) {
        ASSERT_EQ(Create(std::string("(wheel.Tracking ") + c.tracking + ")"), 0);
        // The wheel has no border here, hence the shadow of 0. The width is read from the laid-out
        // wheel, so the expected value follows whatever size the dialog gives it.
        const int length = thumb_wheel::drag_length(Get(uiattr::k_Width), 0);
        Drag(15);
        const int32_t expected = thumb_wheel::value_after_turn(0, thumb_wheel::turn(15, length), 360);
        // Guards the checks below: if the wheel were so long that 15 px came to no whole unit, a
        // wheel that ignored the drag would pass them.
        ASSERT_NE(expected, 0);
        EXPECT_EQ(Get(uiattr::kInteger), expected) << "Tracking " << c.tracking;
        EXPECT_EQ(Get(kDegrees), thumb_wheel::wrap_angle(thumb_wheel::turn(15, length)));
        EXPECT_EQ(updates, c.updates) << "Tracking " << c.tracking << ": one per 5 px step, or one at the release";
        EXPECT_EQ(disarms, 1);
        // The next round gives device a new name, after which TearDown could no longer reach this
        // dialog.
        ui_testing::destroy_device(device);
    }
}

TEST_F(ThumbWheels, ABoundedWheelAtItsMaximumDoesNotTurnFurther) {
    ASSERT_EQ(Create("(wheel.InfiniteRange 0) (wheel.MinInteger 0) (wheel.MaxInteger 100) (wheel.Integer 100)"), 0);
    // Kept from before the drag, since the angle that belongs to 100 is not what matters, only
    // that pushing against the maximum leaves it alone.
    const int degrees = Get(kDegrees);
    Drag(20);
    EXPECT_EQ(Get(uiattr::kInteger), 100);
    EXPECT_EQ(Get(kDegrees), degrees);
    EXPECT_EQ(updates, 0);
    Drag(-15);
    EXPECT_LT(Get(uiattr::kInteger), 100) << "back into the range it turns";
}

TEST_F(ThumbWheels, TheMouseWheelStepsByTheNotch) {
    ASSERT_EQ(Create(""), 0);
    // The kernel's wheel entry, as the views call it with the key kind of the notch.
    constexpr intptr_t kDownArrow = 0x70000;
    // The values run on from one call to the next: 0 - 10 = -10, then -10 - 150 = -160, then two
    // notches of 10 up to -140. The entry answers 1 when the value moved and 0 when it could not.
    constexpr intptr_t kPageDown = 0xB0000;
    constexpr intptr_t kUpArrow = 0x60000;
    EXPECT_EQ(_ui_krn_mousewheel(Wheel(), 0, 0, kDownArrow, 1, nullptr), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(Get(uiattr::kInteger), -10) << "a notch down";
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(_ui_krn_mousewheel(Wheel(), 0, 0, kPageDown, 1, nullptr), 1);
    // Read without running until idle first, so the value has to change within the call itself.
    EXPECT_EQ(Get(uiattr::kInteger), -160);
    EXPECT_EQ(_ui_krn_mousewheel(Wheel(), 0, 0, kUpArrow, 2, nullptr), 1);
    EXPECT_EQ(Get(uiattr::kInteger), -140);
    // Puts the minimum exactly at the present value, which leaves a step down no room.
    ASSERT_EQ(Set(uiattr::kMinInteger, -140), 0);
    EXPECT_EQ(_ui_krn_mousewheel(Wheel(), 0, 0, kPageDown, 1, nullptr), 0) << "a notch that cannot move it";
}

TEST_F(ThumbWheels, TheAngleFollowsTheValueAndBadValuesAreRefused) {
    // The range has to reach past 65536 for the checks around 65535, and below -360 for the full
    // turn back.
    ASSERT_EQ(Create("(wheel.MinInteger -1000) (wheel.MaxInteger 70000)"), 0);
    ASSERT_EQ(Set(uiattr::kInteger, -360), 0);
    EXPECT_EQ(Get(kDegrees), 360) << "exactly -360 degrees";
    // 65535 is the toolkit's mark of a value not set: neither a step nor a notch changes it.
    constexpr intptr_t kUpArrow = 0x60000;
    ASSERT_EQ(Set(uiattr::kInteger, 65535), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "wheel", kIncrementIntegerOp, 1), 0);
    EXPECT_EQ(Get(uiattr::kInteger), 65535);
    EXPECT_EQ(_ui_krn_mousewheel(Wheel(), 0, 0, kUpArrow, 1, nullptr), 0);
    EXPECT_EQ(Get(uiattr::kInteger), 65535);
    ASSERT_EQ(Set(uiattr::kInteger, 65534), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "wheel", kIncrementIntegerOp, 2), 0);
    EXPECT_EQ(Get(uiattr::kInteger), 65536) << "a step may pass over it";
    struct Case {
        const char* what;
        int attribute;
        int value;
        const char* message;
    };
    // Refused values change nothing, so every row meets the same wheel: range -1000 to 70000,
    // value 65536. INT32_MIN lies one below the lowest value allowed, and 70001 one above the
    // maximum.
    const Case cases[] = {
        {"no units per turn", uiattr::kUnitsPerRotation, 0, "integer value specified is zero or too large"},
        {"the lowest integer", uiattr::kMinInteger, INT32_MIN, "Must be in the range -2147483647 to 2147483647"},
        {"a minimum at the maximum", uiattr::kMinInteger, 70000, "cannot set the minimum value to be the same"},
        {"outside the range with InfiniteRange", uiattr::kInteger, 70001, "outside of the current range for thumbwheel"},
        {"the length once managed", uiattr::kLength, 3, "Cannot modify Length after managing ThumbWheel"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // A non-fatal check on purpose of the capture around it: leaving the test here would keep
        // stderr captured, and googletest allows one capture at a time.
        EXPECT_EQ(Set(c.attribute, c.value), -1) << c.what;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
    }
    // The value still stands at 65536 from the step above, so the new maximum has to pull it down.
    ASSERT_EQ(Set(uiattr::kMaxInteger, 100), 0);
    EXPECT_EQ(Get(uiattr::kInteger), 100) << "the value follows the lowered maximum";
}

TEST_F(ThumbWheels, TheRidgesRepeatEveryTwelveDegrees) {
    ASSERT_EQ(Create("(wheel.Length 16)"), 0);
    ui_testing::run_until_idle();
    const auto at_zero = ui_testing::snapshot(ui_testing::component(device, device));
    // At 360 units per rotation one unit is one degree. 12 moves the ridges on by exactly one,
    // which gives the same picture; 15 leaves 15 - 12 = 3 degrees over, a quarter of the spacing.
    ASSERT_EQ(Set(uiattr::kInteger, 12), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(ui_testing::snapshot(ui_testing::component(device, device)), at_zero) << "one ridge on";
    ASSERT_EQ(Set(uiattr::kInteger, 15), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(ui_testing::snapshot(ui_testing::component(device, device)), at_zero) << "a quarter ridge on";
}

TEST_F(ThumbWheels, AResourceValueOutsideTheRangeIsRefused) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Create("(wheel.MinInteger 0) (wheel.MaxInteger 10) (wheel.Integer 11)"), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("thumbwheel_init_resource - integer value specified is outside"), std::string::npos)
        << messages;
}

// trails/wheel_update.txt: two Update lines; the value and the angle follow each.
TEST_F(ThumbWheels, ATrailTurnsTheWheel) {
    device = "wtrail";
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog wtrail (Components (ThumbWheel wheel))"
                                                " (Resources (.Label \"Wheel\") (.Layout (Grid (Rows 1) (Cols 1) wheel))))"),
              0);
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_INPUTS_TRAILS")) + "/wheel_update.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    // At 360 units per rotation the angle is the value wrapped into the circle: -345 + 360 = 15.
    EXPECT_EQ(Get(uiattr::kInteger), -345);
    EXPECT_EQ(Get(kDegrees), 15);
}

// Replayed UPDATE and DISARM lines are shown as the user made them: the pointer goes onto the
// wheel, the value is set through the modify path (refused values answer -1) and the playback
// pauses; ARM shows nothing.
TEST_F(ThumbWheels, AReplayedValueTurnsTheWheelWithThePointerOnIt) {
    enum : int { kReplayActionOp = 2182 };
    ASSERT_EQ(Create("(wheel.MinInteger 0) (wheel.MaxInteger 100)"), 0);
    ui_testing::run_until_idle();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Wheel(), &x, &y));
    // point_of gives the middle of the wheel on the screen, so half the size back from it is the
    // top left corner.
    const int left = x - Get(uiattr::k_Width) / 2;
    const int top = y - Get(uiattr::k_Height) / 2;
    // Parks the pointer away from the wheel, so that the ARM row can tell that it was not moved.
    ASSERT_TRUE(plat::win::SetCursorPos(0, 0));
    struct Case {
        int action, value, result, integer;
    };
    // The order matters. ARM comes first, while the pointer is still parked, and the expected
    // integers build on each other: 0, 40, 60, and again 60 after 200 was refused by the maximum
    // of 100.
    const Case cases[] = {
        {UI_ARM_ACTION, 40, 0, 0}, {UI_UPDATE_ACTION, 40, 0, 40}, {UI_DISARM_ACTION, 60, 0, 60}, {UI_UPDATE_ACTION, 200, -1, 60}};
    for (const Case& c : cases) {
        const uint64_t before = plat::clock::tick_peek_ms();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui_do_operation(device.c_str(), "wheel", kReplayActionOp, c.action, c.value), c.result) << c.value;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Get(uiattr::kInteger), c.integer) << c.value;
        plat::win::Point pointer{};
        ASSERT_TRUE(plat::win::GetCursorPos(&pointer));
        if (c.action == UI_ARM_ACTION) {
            EXPECT_EQ(pointer.x, 0) << "ARM moves no pointer";
            continue;
        }
        // Holds for the refused 200 too: the playback pauses although the value was not taken.
        EXPECT_GE(plat::clock::tick_peek_ms() - before, uint64_t(_ui_delay_wait(-32768))) << c.value;
        EXPECT_GE(pointer.x, left) << c.value;
        EXPECT_LE(pointer.x, left + Get(uiattr::k_Width)) << c.value;
        EXPECT_GE(pointer.y, top) << c.value;
        EXPECT_LE(pointer.y, top + Get(uiattr::k_Height)) << c.value;
    }
    EXPECT_EQ(updates + disarms, 0) << "a replay fires no actions";
}

TEST_F(ThumbWheels, HorizontalVerticalAndInsensitive) {
    // Made without Create, whose dialog has one wheel only; the counter still keeps the name
    // unique.
    device = "w" + std::to_string(++made);
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog " + device +
                              " (Components (ThumbWheel turn) (ThumbWheel off) (ThumbWheel up))"
                              " (Resources (.Label \"Wheels\") (.Layout (Grid (Rows 1 1) (Cols 1 1) turn up off up))"
                              " (turn.Length 16) (turn.Integer 30) (off.Length 16) (off.Sensitive 0)"
                              " (off.Decorated 1) (up.Orientation 1) (up.Length 8)))"),
              0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(device, device)), "thumb_wheels",
        "a dialog titled \"Wheels\": top left a wide wheel, a dark outline with brackets at both ends, dense "
        "dark ridges near the ends and wide-spaced ones in the middle, light highlights along the long "
        "edges; "
        "below it the same wheel embossed grey (insensitive) inside a raised border (the default "
        "DecoratedStyle); on the right a tall wheel with horizontal ridges"));
    ASSERT_EQ(ui_modify(device.c_str(), "off", uiattr::kDecoratedStyle, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(device, device)), "thumb_wheels_sunken",
        "the same dialog, the insensitive wheel's border sunken (DecoratedStyle 0)"));
}

// The wheel stands on its own background colour where it has one, on its parent's otherwise.
TEST_F(ThumbWheels, TheWheelIsDrawnOnItsBackgroundColour) {
    ASSERT_EQ(Create("(wheel.Length 16)"), 0);
    ui_testing::run_until_idle();
    const auto plain = ui_testing::snapshot(ui_testing::component(device, device));
    ASSERT_EQ(Set(uiattr::kBackgroundColor, 1), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(ui_testing::snapshot(ui_testing::component(device, device)), plain);
}

// An ancestor drawn over the wheel hears of every change it must draw again above: the wheel drawn,
// shown or hidden, made insensitive, its border changed; a new cursor image draws nothing.
TEST_F(ThumbWheels, AnOverlappingAncestorHearsOfEveryDrawing) {
    ASSERT_EQ(Create("(wheel.Length 16)"), 0);
    ui_testing::run_until_idle();
    // Stands in for an ancestor drawn over the wheel, with the dialog in that part.
    OverlapListener ancestor(Wheel(), ui_testing::component(device, device));
    struct Case {
        int attribute;
        int value;
        bool heard;
    };
    // The rows act on one wheel in turn: the border is switched on before its style changes, and
    // the wheel hidden before it is shown again, so that each row is a real change.
    const Case cases[] = {
        {uiattr::kSensitive, 0, true},
        {uiattr::kDecorated, 1, true},
        {uiattr::kDecoratedStyle, 0, true},
        {uiattr::kVisible, 0, true},
        {uiattr::kVisible, 1, true},
    };
    for (const Case& c : cases) {
        ancestor.Take();
        ASSERT_EQ(Set(c.attribute, c.value), 0);
        // Asked before the queue is run, so the ancestor must hear of these changes within the
        // modify call. The turned wheel further down is asked about after an idle run.
        EXPECT_EQ(ancestor.Take() > 0, c.heard) << "attribute " << c.attribute << " set to " << c.value;
        ui_testing::run_until_idle();
    }
    ancestor.Take();
    ASSERT_EQ(ui_modify(device.c_str(), "wheel", uiattr::kCursor, "wheel_overlap_cursor", 0), 0);
    EXPECT_EQ(ancestor.Take(), 0) << "a new cursor changes no pixel";
    ASSERT_EQ(Set(uiattr::kInteger, 5), 0);
    ui_testing::run_until_idle();
    EXPECT_GT(ancestor.Take(), 0) << "the turned wheel drawn again";
}

// The Cursor image is loaded with the wheel and let go with it.
TEST_F(ThumbWheels, TheCursorImageLivesAsLongAsTheWheel) {
    // Static because a lambda without captures, the only kind that converts to a plain function
    // pointer, can still reach static variables.
    static const ui_image_hooks* saved = nullptr;
    static std::vector<std::string> destroyed;
    saved = _ui_image_get_hooks();
    destroyed.clear();
    // A copy with one entry replaced: the others go on working, and the replaced one notes the
    // name and passes the call on, so the image is really released.
    ui_image_hooks hooks = *saved;
    hooks.destroy_by_name = [](const char* name) {
        destroyed.emplace_back(name);
        return saved->destroy_by_name(name);
    };
    // Create raises the counter before it names the dialog, so made + 1 is the number the dialog
    // is about to get.
    const std::string cursor = "wheel_cursor_" + std::to_string(made + 1);
    ASSERT_EQ(Create("(wheel.Cursor \"" + cursor + "\")"), 0);
    EXPECT_NE(_ui_image_handle_by_name(cursor.c_str()), 0u) << "loaded at creation";
    _ui_image_set_hooks(&hooks);
    ui_testing::destroy_device(device);
    ui_testing::run_until_idle();
    // Restored before the test ends, since hooks is a local variable. No fatal assertion stands
    // between setting and restoring.
    _ui_image_set_hooks(saved);
    EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), cursor), 1) << "released with the wheel";
}

} // namespace
