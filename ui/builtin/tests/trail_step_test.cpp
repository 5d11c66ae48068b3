// The single-step window driven while a trail plays: each stop runs the window's loop, and queued
// presses of its buttons (from timers of that loop) decide how playback goes on.
#include "ui/builtin/point_help.h"
#include "ui/builtin/trail_step.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_intname.h"
#include "ui/kernel/api/builtin_hooks.h"
#include "ui/events/trail/coordinator.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
using colour_drive::Step;
using colour_drive::Wide;

constexpr const char* kStep = "ui_single_step";
constexpr const char* kViewer = "ui_singlestep_trail_dlg";
constexpr const char* kBox = "UI Message Dialog";
// A run mode other than normal: the full window.
constexpr int32_t kDebugMode = 7;

int presses = 0;
int Count(void*, void*) {
    ++presses;
    return 0;
}

// Line 1 the header, line 2 asks for stepping, lines 3 to 8 press the target's button; a line
// `bad` (1-based position among the presses) names a device that does not exist.
std::string WriteTrail(const std::string& name, int bad = 0, bool stepping = true) {
    std::ofstream trail(name);
    trail << "!UI trail file version 1\n" << (stepping ? "!single_step_mode\n" : "!\n");
    for (int i = 1; i <= 6; ++i) {
        trail << (i == bad ? "~ Activate `nosuch` `b`\n" : "~ Activate `target` `b`\n");
    }
    return name;
}

Step Press(const char* device, const char* button) {
    return [=] { ui_push_action(device, button, UI_ACTIVATE_ACTION); };
}

std::string Title() {
    return btk::u16::to_utf8(Wide(kStep, kStep, a::kLabel));
}
bool Has(const char* device, const char* component) {
    return ui_testing::component(device, component) != DB_NULL_HANDLE;
}
int Int(const char* device, const char* component, int attribute) {
    int value = -1;
    ui_inquire(device, component, attribute, &value, 0);
    return value;
}

// Plays the trail with the steps run from timers of the loops that come up meanwhile.
ui_testing::TrailResult Play(const std::string& trail, std::vector<Step> steps) {
    presses = 0;
    return colour_drive::Drive(std::move(steps), [&] { return ui_testing::play_trail(trail); });
}

class TrailStep : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_builtin_install();
        ASSERT_TRUE(ui_testing::start());
        ASSERT_EQ(ui_testing::create_device("target", "(Dialog target (Components (PushButton b)) (Resources (b.Label \"B\")))"), 0);
        ui_set_action("target", "b", UI_ACTIVATE_ACTION, Count, nullptr, nullptr);
    }
    void SetUp() override { previous_mode = run_mode_get(); }
    void TearDown() override {
        trail_step::hook(2);
        tc_set_driven(false);
        run_mode_set(previous_mode);
    }
    int32_t previous_mode = 0;
};

TEST_F(TrailStep, NormalModeHasStepContinueAndEndOnly) {
    ASSERT_EQ(run_mode_get(), 0);
    std::vector<bool> has;
    std::string title;
    ::testing::internal::CaptureStderr();
    const auto result = Play(WriteTrail("normal.txt"), {[&] {
                                 title = Title();
                                 for (const char* name : {"step", "continue", "end", "run", "line", "pause_resume",
                                                          "show_file"}) {
                                     has.push_back(Has(kStep, name));
                                 }
                             },
                             Press(kStep, "step"), Press(kStep, "continue")});
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(title, "Single Step Trail");
    EXPECT_EQ(has, (std::vector<bool>{true, true, true, false, false, false, false}));
    // The window is made without a refused attribute on the way.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("cannot be programmatically modified"),
              std::string::npos);
    EXPECT_EQ(presses, 6);
    // Continue let the rest run: the trail played to its end without stopping.
    EXPECT_FALSE(tc_is_driven());
    EXPECT_FALSE(Has(kStep, kStep));
    EXPECT_EQ(run_mode_get(), 0);
}

// The window asks whether it and its viewer exist before each stop; a missing one is no error.
TEST_F(TrailStep, TheWindowsExistenceChecksReportNothing) {
    ::testing::internal::CaptureStderr();
    Play(WriteTrail("quiet.txt"), {Press(kStep, "step"), Press(kStep, "end")});
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.find("error finding device"), std::string::npos) << report;
    EXPECT_FALSE(Has(kStep, kStep));
}

// Stepping ends with the trail that asked for it: the next trail that does not ask plays through.
TEST_F(TrailStep, TheNextTrailDoesNotStepUnlessItAsks) {
    Play(WriteTrail("stepped.txt"), {Press(kStep, "step"), Press(kStep, "end")});
    EXPECT_FALSE(tc_is_driven());
    const auto result = Play(WriteTrail("plain.txt", 0, false), {Press(kStep, "end")});
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(presses, 6);
}

TEST_F(TrailStep, EndStopsPlaybackAndClosesTheWindow) {
    // The window stops before each line: End at the first stop plays none.
    const auto result = Play(WriteTrail("end.txt"), {Press(kStep, "end")});
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(Has(kStep, kStep));
    (void)result;
}

TEST_F(TrailStep, RunToStopsAtTheTargetLineAndALineBehindAsksAgain) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    ASSERT_EQ(run_mode_get(), kDebugMode);
    std::string first;
    std::string after_behind;
    int presses_after_behind = -1;
    std::string at_target;
    int presses_at_target = -1;
    const auto set_line = [](int line) {
        return [=] { ui_modify(kStep, "line", a::kInteger, line, 0); };
    };
    const auto result = Play(WriteTrail("runto.txt"),
                             {[&] { first = Title(); }, set_line(2), Press(kStep, "run"),
                              [&] {
                                  after_behind = Title();
                                  presses_after_behind = presses;
                              },
                              set_line(5), Press(kStep, "run"),
                              [&] {
                                  at_target = Title();
                                  presses_at_target = presses;
                              },
                              Press(kStep, "continue")});
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(first, "Single Step Trail: 3\n");
    // Line 2 lies behind: the window asked again at the same line.
    EXPECT_EQ(after_behind, "Single Step Trail: 3\n");
    EXPECT_EQ(presses_after_behind, 0);
    EXPECT_EQ(at_target, "Single Step Trail: 5\n");
    // Lines 3 and 4 played; the window stopped before line 5.
    EXPECT_EQ(presses_at_target, 2);
    EXPECT_EQ(run_mode_get(), kDebugMode);
}

TEST_F(TrailStep, PauseLeavesWithFourShowsResumeAndWarnsOnce) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    pfa_set_input_mode(1);
    int32_t mode_paused = -1;
    int32_t mode_resumed = -1;
    std::u16string warning;
    std::u16string paused_label;
    int step_sensitive = -1;
    int presses_paused = -1;
    bool box_on_second_pause = true;
    const auto result = Play(
        WriteTrail("pause.txt"),
        {Press(kStep, "pause_resume"), [&] { warning = Wide(kBox, kBox, a::kLabel); }, Press(kBox, "ok"),
         [&] {
             paused_label = Wide(kStep, "pause_resume", a::kLabel);
             step_sensitive = Int(kStep, "step", a::kSensitive);
             presses_paused = presses;
             mode_paused = pfa_get_input_mode();
         },
         Press(kStep, "pause_resume"), [&] { mode_resumed = pfa_get_input_mode(); }, Press(kStep, "pause_resume"),
         [&] { box_on_second_pause = Int(kBox, kBox, a::k_Managed) == 1; }, Press(kStep, "pause_resume"),
         Press(kStep, "end")});
    (void)result;
    EXPECT_EQ(warning, u"Switch to pause mode");
    EXPECT_EQ(paused_label, u"Resume");
    EXPECT_EQ(step_sensitive, 0);
    // Leaving with 4 let the line it stopped before play.
    EXPECT_EQ(presses_paused, 1);
    EXPECT_FALSE(box_on_second_pause);
    // The process's input mode follows: 0 while paused, 1 once resumed.
    EXPECT_EQ(mode_paused, 0);
    EXPECT_EQ(mode_resumed, 1);
    // Pausing switched to the single-step run mode; End left it.
    EXPECT_EQ(run_mode_get(), -1);
}

TEST_F(TrailStep, FailingLinePausesWithAnInterception) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    std::u16string title;
    std::u16string label;
    const auto result = Play(WriteTrail("oos.txt", 2),
                             {Press(kStep, "step"), Press(kStep, "step"), [&] { title = Wide(kBox, kBox, a::kLabel); },
                              Press(kBox, "ok")});
    // The failed line ends this playback; the window stays, paused.
    label = Wide(kStep, "pause_resume", a::kLabel);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(title, u"OOS Interception");
    EXPECT_EQ(label, u"Resume");
    EXPECT_EQ(run_mode_get(), 1111);
}

// Continue lets the trail run without stopping; a line that fails then still pauses it.
TEST_F(TrailStep, AFailingLineAfterContinuePausesAgain) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    pfa_set_input_mode(1);
    std::u16string title;
    int presses_at_box = -1;
    const auto result = Play(WriteTrail("oos_continue.txt", 3), {Press(kStep, "continue"),
                                                                 [&] {
                                                                     title = Wide(kBox, kBox, a::kLabel);
                                                                     presses_at_box = presses;
                                                                 },
                                                                 Press(kBox, "ok")});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(title, u"OOS Interception");
    EXPECT_EQ(presses_at_box, 2);
    EXPECT_EQ(Wide(kStep, "pause_resume", a::kLabel), u"Resume");
    EXPECT_EQ(Int(kStep, "step", a::kSensitive), 0);
    EXPECT_EQ(pfa_get_input_mode(), 0);
    // Paused in the single-step run mode: the window stops at the next line without the trail asking.
    EXPECT_EQ(run_mode_get(), 1111);
    EXPECT_EQ(trail_step::hook(0), -1) << "no trail open";
}

// In the single-step run mode the window stops before each line of a trail that does not ask for
// stepping; Continue leaves that mode and the rest plays.
TEST_F(TrailStep, TheSingleStepRunModeStopsATrailThatDoesNotStep) {
    ASSERT_EQ(run_mode_set(1111), 0);
    std::string title;
    int presses_at_stop = -1;
    const auto result = Play(WriteTrail("mode_1111.txt", 0, false), {[&] {
                                                                         title = Title();
                                                                         presses_at_stop = presses;
                                                                     },
                                                                     Press(kStep, "continue")});
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(title, "Single Step Trail: 3\n");
    EXPECT_EQ(presses_at_stop, 0);
    EXPECT_EQ(presses, 6);
    EXPECT_EQ(run_mode_get(), -1);
}

TEST_F(TrailStep, ShowFileReusesOneViewerAndHighlightsTheCurrentLine) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    std::u16string first;
    std::u16string moved;
    bool second_viewer = true;
    const auto result = Play(WriteTrail("show.txt"),
                             {Press(kStep, "show_file"), Press(kStep, "show_file"),
                              [&] {
                                  first = Wide(kViewer, "text_area", a::kRichValue);
                                  second_viewer = Has("ui_singlestep_trail_dlg 1", "ui_singlestep_trail_dlg 1");
                              },
                              Press(kStep, "step"), [&] { moved = Wide(kViewer, "text_area", a::kRichValue); },
                              Press(kStep, "end")});
    (void)result;
    EXPECT_FALSE(second_viewer);
    // The text area keeps the markup in its own spelling: the style is what marks the line.
    const std::u16string mark = u"style=\"background:#00ff00\">";
    EXPECT_NE(first.find(mark + u"3.  ~ Activate"), std::u16string::npos) << btk::u16::to_utf8(first);
    EXPECT_NE(moved.find(mark + u"4.  ~ Activate"), std::u16string::npos) << btk::u16::to_utf8(moved);
    EXPECT_EQ(moved.find(mark + u"3."), std::u16string::npos) << btk::u16::to_utf8(moved);
}

// Each key the full window answers is named in its button's help text.
TEST_F(TrailStep, TheFullWindowsButtonsNameTheirKeysInTheirHelp) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    dbg_err_reporting_set(1);
    const struct {
        const char* button;
        uint32_t code;
        std::u16string help;
    } rows[] = {{"step", 0x180000, u"F10"},       {"continue", 0x130000, u"F5"}, {"end", 0x1130000, u"Shift+F5"},
                {"run", 0x2180000, u"Ctrl+F10"}, {"spy", 0x2590000, u"Ctrl+Y"}};
    std::vector<std::u16string> helps;
    std::vector<int> codes;
    bool find_shown = true;
    Play(WriteTrail("help.txt"), {[&] {
                                      for (const auto& row : rows) {
                                          helps.push_back(Wide(kStep, row.button, a::kHelpText));
                                          codes.push_back(Int(kStep, row.button, a::kAcceleratorCode));
                                      }
                                      // Without text-origin tracking there is no text to find.
                                      find_shown = Has(kStep, "find");
                                  },
                                  Press(kStep, "end")});
    dbg_err_reporting_set(0);
    ASSERT_EQ(helps.size(), std::size(rows));
    for (size_t i = 0; i < helps.size(); ++i) {
        EXPECT_EQ(helps[i], rows[i].help) << rows[i].button;
        EXPECT_EQ(uint32_t(codes[i]), rows[i].code) << rows[i].button;
    }
    EXPECT_FALSE(find_shown);
}

int spy_opened = -1;
int RecordSpy(int text_search) {
    spy_opened = text_search;
    return 0;
}

// With serious-error reporting on, Spy opens the inspection window through global operation 6084,
// which reaches the built-in layer's entry.
TEST_F(TrailStep, SpyButtonOpensTheInspectionWindowThroughTheGlobalOperation) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    const ui_builtin_hooks* installed = _ui_get_builtin_hooks();
    ASSERT_NE(installed, nullptr);
    ui_builtin_hooks hooks = *installed;
    hooks.open_spy = RecordSpy;
    _ui_set_builtin_hooks(&hooks);
    dbg_err_reporting_set(1);
    spy_opened = -1;
    Play(WriteTrail("spy.txt"), {Press(kStep, "spy"), Press(kStep, "end")});
    EXPECT_EQ(spy_opened, 0);
    EXPECT_EQ(ui_global_do_operation(6089), 0);
    EXPECT_EQ(spy_opened, 1);
    dbg_err_reporting_set(0);
    _ui_set_builtin_hooks(installed);
}

TEST_F(TrailStep, StepWindowInADebuggingRunMode) {
    ASSERT_EQ(run_mode_set(kDebugMode), 0);
    plat::win::test::Image picture;
    const auto result = Play(WriteTrail("picture.txt"),
                             {[&] { picture = ui_testing::snapshot(ui_testing::component(kStep, kStep)); },
                              Press(kStep, "end")});
    (void)result;
    EXPECT_TRUE(ui_testing::expect_golden(picture, "trail_step_window",
                                          "the step window titled \"Single Step Trail: 3\": Step, Continue, End, "
                                          "Show File and Pause with Run to and its line field, Step, the first "
                                          "button, in the dotted focus mark"));
}

} // namespace
