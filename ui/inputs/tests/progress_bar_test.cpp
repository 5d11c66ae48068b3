// ProgressBar in a dialog from resource text: the filled length and text, the chunks, the range
// rules it refuses, the clamp that follows the range, the marquee on the virtual clock, its look.
#include "ui/inputs/progress_bar.h"
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/images_let_go.h"
#include "ui/inputs/tests/overlap_listener.h"

#include "ui/graphics/base/images.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Attribute numbers the tests read through Get to see what the bar last drew.
constexpr int kProgressFrame = 616;
constexpr int kProgressFrames = 617;
constexpr int kProgressSize = 619;
constexpr int kProgressPosition = 620;
// An operation number, not an attribute: it goes to ui_do_operation.
constexpr int kIncrementIntegerOp = 2006;

TEST(ProgressBarArithmetic, FilledLengthAndText) {
    struct Case {
        const char* what;
        int length;
        int32_t value, low, high;
        int chunk;
        int filled;
    };
    // Fractions are dropped: 101 * 5 / 10 is 50.5 and gives 50. Chunks cut a partial fill to whole
    // pieces, so 40 px in chunks of 7 gives 5 * 7 = 35, but a full bar stays at 80 instead of 77.
    // With the ends swapped the fill is measured from low, here (10 - 8) / 10 of 80 = 16. The
    // widest range spans 65535, which no signed 16-bit difference could hold.
    const Case cases[] = {
        {"half of 0..10 over 101 px", 101, 5, 0, 10, 0, 50},
        {"7 px chunks of a 40 px fill", 80, 5, 0, 10, 7, 35},
        {"the full length is not cut to chunks", 80, 10, 0, 10, 7, 80},
        {"a backwards range", 80, 8, 10, 0, 0, 16},
        {"the whole 16-bit range", 100, 32767, -32768, 32767, 0, 100},
        {"a zero length", 0, 5, 0, 10, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progress_bar::filled_length(c.length, c.value, c.low, c.high, c.chunk), c.filled) << c.what;
    }
    EXPECT_EQ(progress_bar::text_of(progress_bar::kPercentageStyle, 5, 0, 10), u"50%");
    EXPECT_EQ(progress_bar::text_of(progress_bar::kNumberStyle, -7, -10, 10), u"-7");
    EXPECT_EQ(progress_bar::text_of(progress_bar::kChunkedStyle, 5, 0, 10), u"");
    // The bounds may come in either order; 12 still ends at the larger one.
    EXPECT_EQ(progress_bar::clamp(12, 10, 0), 10);
    // kNoValue passes through unchanged instead of being pulled to an end of the range.
    EXPECT_EQ(progress_bar::clamp(progress_bar::kNoValue, 0, 10), progress_bar::kNoValue);
}

// Each test builds a dialog under the shared static name in device, and the helpers find the bar
// through that name. Because the members are static, lambdas without captures can call Get and Set
// too.
class ProgressBars : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        // A test may already have destroyed its dialog, so the teardown looks it up by name first.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // Takes a new number for each dialog, so no two share a name, and splices the given resource
    // text in after the layout. Returns 0 on success; device already holds the new name even when
    // creation fails.
    static int Create(const std::string& resources) {
        device = "p" + std::to_string(++made);
        return ui_testing::create_device(device, "(Dialog " + device +
                                                     " (Components (ProgressBar bar)) (Resources (.Label \"Progress\")"
                                                     " (.Layout (Grid (Rows 1) (Cols 1) bar)) " +
                                                     resources + "))");
    }
    // Looked up afresh on each call, so a handle from a destroyed dialog is not kept.
    static DBHandle Bar() { return ui_testing::component(device, "bar"); }
    static int Get(int attribute) { return _ui_attr_retrieve_int(Bar(), attribute); }
    // Goes through the public ui_modify by name, so the range rules apply; a refused value returns
    // -1.
    static int Set(int attribute, int value) { return ui_modify(device.c_str(), "bar", attribute, value, 0); }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(ProgressBars, StartsAtZeroOrTheMinimumAndWithinTheRange) {
    struct Case {
        const char* resources;
        int integer;
    };
    // Without an Integer the bar starts at 0, or at the minimum of 5 in 5..9. A given 20 in 0..10
    // is clamped to 10 at creation.
    for (const Case& c : {Case{"", 0}, Case{"(bar.MinInteger 5) (bar.MaxInteger 9)", 5},
                          Case{"(bar.MinInteger 0) (bar.MaxInteger 10) (bar.Integer 20)", 10}}) {
        ASSERT_EQ(Create(c.resources), 0) << c.resources;
        EXPECT_EQ(Get(uiattr::kInteger), c.integer) << c.resources;
        // The next Create overwrites device, and TearDown would then know only the last dialog.
        ui_testing::destroy_device(device);
    }
}

TEST_F(ProgressBars, ThePaintRecordsTheFillOfTheValue) {
    ASSERT_EQ(Create("(bar.MinInteger 0) (bar.MaxInteger 10) (bar.Integer 5)"), 0);
    ui_testing::run_until_idle();
    const int size = Get(kProgressSize);
    ASSERT_GT(size, 0);
    // The position is recorded by the paint, so the loop has to run idle before it is read.
    EXPECT_EQ(Get(kProgressPosition), size * 5 / 10);
    // 5 + 20 is 25, which the operation clamps to 10; setting an outside value directly is refused
    // instead.
    ASSERT_EQ(ui_do_operation(device.c_str(), "bar", kIncrementIntegerOp, 20), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Get(uiattr::kInteger), 10) << "the step is clamped into the range";
    EXPECT_EQ(Get(kProgressPosition), size);
}

TEST_F(ProgressBars, RefusesValuesOutsideTheRules) {
    ASSERT_EQ(Create("(bar.MinInteger 0) (bar.MaxInteger 10) (bar.Integer 5)"), 0);
    struct Case {
        const char* what;
        int attribute;
        int value;
        const char* message;
    };
    // The rows share one bar and rely on each refusal leaving 0..10 and the value 5 in place for
    // the next.
    const Case cases[] = {
        {"a maximum past 16 bits", uiattr::kMaxInteger, 40000,
         "invalid integer value 40000 for attribute: MaxInteger, component: "},
        {"a minimum equal to the maximum", uiattr::kMinInteger, 10, "cannot set the minimum value to be the same"},
        {"a maximum equal to the minimum", uiattr::kMaxInteger, 0, "cannot set the maximum value to be the same"},
        {"a value outside the range", uiattr::kInteger, 11, "outside of the current range for progressbar"},
        {"the orientation once managed", uiattr::kOrientation, 1, "Cannot modify Orientation after managing ProgressBar"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Set(c.attribute, c.value), -1) << c.what;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
        if (c.value == 40000) {
            EXPECT_NE(messages.find("Must be in the range -32768 to 32767"), std::string::npos) << messages;
        }
    }
    EXPECT_EQ(Get(uiattr::kInteger), 5);
    EXPECT_EQ(Get(uiattr::kMaxInteger), 10);
    // Lowering the maximum below the value is accepted, unlike a value set outside the range: the
    // 5 is pulled down to 3.
    ASSERT_EQ(Set(uiattr::kMaxInteger, 3), 0);
    EXPECT_EQ(Get(uiattr::kInteger), 3) << "the value follows the lowered maximum";
}

TEST_F(ProgressBars, TheMarqueeRunsOnTheClockUntilItIsTurnedOff) {
    ASSERT_EQ(Create(""), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Get(kProgressFrames), 0) << "the classic look has no pulse";
    ASSERT_EQ(Set(uiattr::kInfiniteRange, 1), 0);
    ui_testing::run_until_idle();
    const int frames = Get(kProgressFrames);
    ASSERT_GT(frames, 0);
    // A marquee has no filled length, which the bar reports as -1.
    EXPECT_EQ(Get(kProgressSize), -1);
    const int before = Get(kProgressFrame);
    // The clock is virtual, so the tick comes without any real waiting.
    ui_testing::advance(100);
    const int after = Get(kProgressFrame);
    EXPECT_NE(after, before) << "a tick moved the blocks";
    EXPECT_LT(after, frames);
    ASSERT_EQ(Set(uiattr::kInfiniteRange, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Get(kProgressFrames), 0);
    // Back in the ordinary mode, the size is a real length again.
    EXPECT_GE(Get(kProgressSize), 0);
}

TEST_F(ProgressBars, HorizontalAndVerticalAtHalf) {
    device = "p" + std::to_string(++made);
    // Create makes only one bar, so this dialog is written out in full. Naming up in both grid
    // rows stretches it beside the two horizontal bars. ProgressStyle 1 makes count show its
    // number; the others keep the default percentage.
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog " + device +
                              " (Components (ProgressBar bar) (ProgressBar count) (ProgressBar up))"
                              " (Resources (.Label \"Progress\") (.Layout (Grid (Rows 1 1) (Cols 1 1) bar up count up))"
                              " (bar.MinInteger 0) (bar.MaxInteger 10) (bar.Integer 5) (bar.Length 14)"
                              " (count.ProgressStyle 1) (count.MinInteger 0) (count.MaxInteger 100) (count.Integer 30)"
                              " (up.Orientation 1) (up.Length 5) (up.MinInteger 0) (up.MaxInteger 10) (up.Integer 5)))"),
              0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(device, device)), "progress_bars",
        "a dialog titled \"Progress\": top left a white bar filled blue over its left half with \"50%\" centred "
        "and legible where it meets the blue; below it a bar under a third filled reading \"30\"; on the "
        "right a tall bar filled blue from the bottom to its middle, reading \"50%\" across the edge; every "
        "text white over the blue and blue over the white"));
}

// trails/progress_resize.txt: the dialog widened; the bar follows and keeps its share filled.
TEST_F(ProgressBars, ATrailResizesTheDialog) {
    device = "ptrail";
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog ptrail (Components (ProgressBar bar))"
                                                " (Resources (.Label \"Progress\") (.Layout (Grid (Rows 1) (Cols 1) bar))"
                                                " (bar.AttachLeft 1) (bar.AttachRight 1)"
                                                " (bar.MinInteger 0) (bar.MaxInteger 4) (bar.Integer 1)))"),
              0);
    ui_testing::run_until_idle();
    const int narrow = _ui_attr_retrieve_int(Bar(), uiattr::k_Width);
    // UI_INPUTS_TRAILS must be set in the environment to the folder that holds the trail.
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_INPUTS_TRAILS")) + "/progress_resize.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    ui_testing::run_until_idle();
    EXPECT_GT(Get(uiattr::k_Width), narrow);
    // The value 1 in 0..4 is a quarter, so the share can be checked at whatever width the dialog
    // ends up with.
    EXPECT_EQ(Get(kProgressPosition), Get(kProgressSize) / 4);
}

// The Cursor image is loaded with the bar and let go with it.
TEST_F(ProgressBars, TheCursorImageLivesAsLongAsTheBar) {
    // Create raises made before using it, so made + 1 is the number of the coming dialog, and the
    // cursor name differs from test to test.
    const std::string cursor = "bar_cursor_" + std::to_string(made + 1);
    ASSERT_EQ(Create("(bar.Cursor \"" + cursor + "\")"), 0);
    EXPECT_NE(_ui_image_handle_by_name(cursor.c_str()), 0u) << "loaded at creation";
    // Made while the image is still loaded, then asked once the bar is gone and the loop has run
    // idle.
    const ImagesLetGo let_go;
    ui_testing::destroy_device(device);
    ui_testing::run_until_idle();
    EXPECT_TRUE(let_go.Holds(cursor)) << "let go with the bar";
}

// An ancestor drawn over the bar hears of each change it must draw again above: the bar drawn,
// hidden, shown or given another range.
TEST_F(ProgressBars, AnOverlappingAncestorHearsOfEveryDrawing) {
    ASSERT_EQ(Create(""), 0);
    ui_testing::run_until_idle();
    // Its destructor still modifies the bar and restores the ancestor's method, so it has to end
    // before the dialog is destroyed. It does, since TearDown runs after the test body.
    OverlapListener ancestor(Bar(), ui_testing::component(device, device));
    // The first Take throws away notices from earlier steps, so the second counts only those of
    // this change. One is enough; the exact number is left open.
    const auto heard = [&](const char* what, const std::function<void()>& change) {
        ancestor.Take();
        change();
        EXPECT_GT(ancestor.Take(), 0) << what;
    };
    // Hiding, showing and a new range must send their notice at once, without the loop running.
    heard("hidden", [] { ASSERT_EQ(Set(uiattr::kVisible, 0), 0); });
    heard("shown", [] { ASSERT_EQ(Set(uiattr::kVisible, 1), 0); });
    heard("a new range", [] { ASSERT_EQ(Set(uiattr::kMaxInteger, 50), 0); });
    // A new value is heard of when the bar is drawn, so this step runs the loop before the count
    // is taken. 40 fits below the maximum of 50 set just before.
    heard("drawn at a new value", [] {
        ASSERT_EQ(Set(uiattr::kInteger, 40), 0);
        ui_testing::run_until_idle();
    });
}

} // namespace
