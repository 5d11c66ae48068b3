// The fixture end to end: a test-class button in a Dialog from resource text, driven by injected
// input and by trails, and its picture.
#include "ui/testing/fixture.h"

#include "platform/win/testing/golden.h"

#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Counts the ACTIVATE calls that reach CountActivate, the callback SetUp puts on the button go.
// Injected clicks and played trails both end in this counter, so a test can compare the two ways
// of driving the dialog. It is shared by all tests here, so SetUp sets it back to 0 once the
// dialog stands.
int activations = 0;

// Ignores both arguments, as go is the one component it is registered on.
int CountActivate(void*, void*) {
    ++activations;
    return 0;
}

// UI_TESTING_TRAILS must be set before the tests run, as a std::string cannot be built from the
// null that getenv gives for an unset variable.
std::string Trail(const char* name) {
    return std::string(std::getenv("UI_TESTING_TRAILS")) + "/" + name;
}

// Each test gets its own dialog "panel" and loses it in TearDown, so labels, actions and focus set
// by one test do not reach the next. googletest skips the test body after a failed ASSERT in SetUp
// but still runs TearDown.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui_testing::StartOptions options;
        // The class has to be chosen before start. The button variant is needed for the mnemonic:
        // the '&' in "&Go" makes the G the underlined letter of the golden picture.
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
        ASSERT_EQ(ui_testing::create_device("panel", "(Dialog panel (Components (PushButton go))"
                                                     " (Resources (go.Label \"&Go\")))"),
                  0);
        ASSERT_EQ(ui_set_action("panel", "go", UI_ACTIVATE_ACTION, CountActivate, nullptr, nullptr), 0);
        // The handle is good only until TearDown destroys the panel, so it is looked up again for
        // each test.
        go_ = ui_testing::component("panel", "go");
        ASSERT_NE(go_, DB_NULL_HANDLE);
        activations = 0;
        // Empties the log of the calls made while the dialog was built, so that a test's first
        // take holds only its own. It runs before any test captures stderr, so the printed lines
        // do not get into a captured text.
        for (auto& l : ui_testing::slot_log_take())
            fprintf(stderr, "LOG %s\n", l.c_str());
    }
    void TearDown() override { ui_testing::destroy_device("panel"); }

    DBHandle go_ = DB_NULL_HANDLE;
};

TEST_F(Fixture, AnInjectedClickGivesOneActivate) {
    ASSERT_TRUE(ui_testing::click(go_));
    EXPECT_EQ(activations, 1);
    // A press outside the button does nothing.
    ASSERT_TRUE(ui_testing::click_at(go_, -5, -5));
    // Still 1, not 0: the counter is not reset between the two clicks.
    EXPECT_EQ(activations, 1);
}

TEST_F(Fixture, TheButtonsPictureIsOpaqueAndMatchesItsGolden) {
    const plat::win::test::Image image = ui_testing::snapshot(go_);
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 20);
    // Walks the alpha bytes only: each pixel is four bytes, red first and alpha at offset 3. For
    // 40 x 20 that is 800 pixels, i running 3, 7, .. 3199, and i / 4 names the pixel, 799 for the
    // last.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        ASSERT_EQ(image.rgba[i], 255) << "pixel " << i / 4;
    }
    EXPECT_TRUE(ui_testing::expect_golden(
        image, "test_class_button",
        "a light grey 40x20 box with a black 1-pixel frame and \"Go\" centred, its G underlined"));
}

// Without its folder a golden is never found: the comparison fails, also when goldens are rewritten.
TEST_F(Fixture, AGoldenWithoutItsFolderFails) {
    // One picture serves all the cases, so only the environment differs between a failing
    // comparison and the passing one at the end.
    const plat::win::test::Image image = ui_testing::snapshot(go_);
    // Read before the loop changes ULMAR_GOLDEN_DIR; afterwards the real folder could not be found
    // again.
    const std::string kept = plat::win::testing::golden_dir();
    struct Case {
        const char* folder;
        const char* update;
    };
    // Both ways to lack a folder, unset and naming one that does not exist, each with and without
    // rewriting.
    const Case cases[] = {{nullptr, nullptr},
                          {nullptr, "1"},
                          {"no_such_golden_folder", nullptr},
                          {"no_such_golden_folder", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder != nullptr ? c.folder : "(unset)") +
                     (c.update != nullptr ? ", updating" : ""));
        // A null stands for an unset variable, which is not the same as one set to an empty text.
        c.folder != nullptr ? setenv("ULMAR_GOLDEN_DIR", c.folder, 1) : unsetenv("ULMAR_GOLDEN_DIR");
        c.update != nullptr ? setenv("ULMAR_UPDATE_GOLDEN", c.update, 1) : unsetenv("ULMAR_UPDATE_GOLDEN");
        const ::testing::AssertionResult result =
            ui_testing::expect_golden(image, "test_class_button", "the button");
        EXPECT_FALSE(result);
        // The message has to name the folder, else a failure over differing pixels would pass for
        // the one wanted here.
        EXPECT_NE(std::string(result.message()).find("golden folder"), std::string::npos) << result.message();
    }
    // The environment belongs to the whole process, and the last case leaves updating switched on.
    // It goes off before the last call, which is meant to compare with the golden and not to write
    // it.
    unsetenv("ULMAR_UPDATE_GOLDEN");
    setenv("ULMAR_GOLDEN_DIR", kept.c_str(), 1);
    EXPECT_TRUE(ui_testing::expect_golden(image, "test_class_button", "the button, found again"));
}

TEST_F(Fixture, ATrailPlaysEveryLine) {
    const ui_testing::TrailResult result = ui_testing::play_trail(Trail("two_presses.txt"));
    EXPECT_TRUE(result.ok());
    // Two lines played and two activations: the trail reaches the same callback as a click does.
    EXPECT_EQ(result.lines_played, 2);
    EXPECT_EQ(activations, 2);
}

TEST_F(Fixture, ATrailStopsAtItsFirstFailedLine) {
    ::testing::internal::CaptureStderr();
    const ui_testing::TrailResult result = ui_testing::play_trail(Trail("bad_line_2.txt"));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.ok());
    // Lines count from 1. The first line has pressed the button, hence the one activation below,
    // and the second stops the trail.
    EXPECT_EQ(result.failed_line, 2);
    EXPECT_EQ(activations, 1) << "the line after the failed one is not played";
    EXPECT_NE(errors.find("missing"), std::string::npos) << errors;
}

// The player runs the action of a line whose data it refused (and answers as for a played line); the
// line still fails the trail, and nothing after it plays.
TEST_F(Fixture, ALineWhoseDataIsRefusedFailsTheTrail) {
    ::testing::internal::CaptureStderr();
    const ui_testing::TrailResult result = ui_testing::play_trail(Trail("bad_data_1.txt"));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // The refused line is reported as the failed one and is not counted among the lines played,
    // though its action ran.
    EXPECT_EQ(result.failed_line, 1);
    EXPECT_EQ(result.lines_played, 0);
    EXPECT_EQ(activations, 0) << "the line after the failed one is not played";
    EXPECT_NE(errors.find("Invalid trail file data"), std::string::npos) << errors;
}

TEST_F(Fixture, TheTestClassLogsItsSlotCalls) {
    // The closing 0 ends the list of attribute and value pairs.
    ASSERT_EQ(ui_modify("panel", "go", uiattr::kLabel, u"Stop", 0), 0);
    const std::vector<std::string> log = ui_testing::slot_log_take();
    // Looks for one whole line anywhere in the log, so other slot calls made by the same change do
    // not matter.
    EXPECT_NE(std::find(log.begin(), log.end(), "modify go 2"), log.end());
}

// The component told that another acts is the one holding the focus; while a trail plays it is the
// acting dialog's own focus component, as the trail moved no real focus.
TEST_F(Fixture, TheFocusComponentHearsOfAnActionAndDuringPlaybackTheActingDialogsFocus) {
    ASSERT_EQ(ui_testing::create_device("side",
                                        "(Dialog side (Components (PushButton act) (PushButton typed))"
                                        " (Resources))"),
              0);
    const DBHandle side = ui_testing::component("side", "side");
    // The store takes the value as an integer of pointer size, so the component's name goes in as
    // a cast pointer.
    ASSERT_EQ(_ui_attr_modify(side, uiattr::kFocus, intptr_t("typed"), 0), 0);
    // The focus goes to go in the other dialog, while side's own Focus names typed. The two differ
    // on purpose: the name in the log then tells which of them was used.
    ASSERT_EQ(_ui_focus_in(go_), 0);
    ui_testing::run_until_idle();
    // Taking the log empties it, so lines of other slots are dropped here, and each call reports
    // only what came since the last one.
    const auto notified = [] {
        std::vector<std::string> lines;
        for (const std::string& line : ui_testing::slot_log_take()) {
            if (line.rfind("action_notify ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    // Throws away whatever the focus change logged.
    notified();
    // Raises the action directly, without a click that could move the focus.
    ASSERT_EQ(_ui_krn_callback(ui_testing::component("side", "act"), UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(notified(), std::vector<std::string>{"action_notify go"});

    // Set again so that the playback case does not rest on what the first action left in Focus.
    ASSERT_EQ(_ui_attr_modify(side, uiattr::kFocus, intptr_t("typed"), 0), 0);
    {
        // The inner block closes the stream, which writes the file out before play_trail opens it.
        std::ofstream trail("focus_notified.txt");
        trail << "~ Activate `side` `act`\n";
    }
    const ui_testing::TrailResult result = ui_testing::play_trail("focus_notified.txt");
    EXPECT_TRUE(result.ok());
    // The whole list is compared, so this also shows that go, which was given the focus above, is
    // not told.
    EXPECT_EQ(notified(), std::vector<std::string>{"action_notify typed"});
    ui_testing::destroy_device("side");
}

// A copy of a sub-component holding the focus stands for its source: both hear of another's action,
// the copy first; an action of the source itself tells only the copy.
TEST_F(Fixture, TheSourceOfAFocusedSubComponentCopyHearsOfAnActionToo) {
    ASSERT_EQ(ui_testing::create_device("copies",
                                        "(Dialog copies (Components (PushButton act) (PushButton source)"
                                        " (PushButton holder)) (Resources))"),
              0);
    const DBHandle act = ui_testing::component("copies", "act");
    const DBHandle source = ui_testing::component("copies", "source");
    const DBHandle copy = _ui_krn_create_sub_component_copy(source, ui_testing::component("copies", "holder"), 0);
    ASSERT_NE(copy, DB_NULL_HANDLE);
    // The copy takes the focus, not its source; the source can hear of an action only through the
    // copy.
    ASSERT_EQ(_ui_focus_in(copy), 0);
    ui_testing::run_until_idle();
    const auto notified = [] {
        std::vector<std::string> lines;
        for (const std::string& line : ui_testing::slot_log_take()) {
            if (line.rfind("action_notify ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    notified();
    ASSERT_EQ(_ui_krn_callback(act, UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    // The copy keeps its source's name: the first line is the copy's, the second the source's.
    EXPECT_EQ(notified(), (std::vector<std::string>{"action_notify source", "action_notify source"}));
    // Now the source is the one acting, so of the two lines above only the copy's is left.
    ASSERT_EQ(_ui_krn_callback(source, UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(notified(), std::vector<std::string>{"action_notify source"});
    ui_testing::destroy_device("copies");
}

} // namespace
