// Trails end to end on test classes: a login dialog played from a trail file while recording, the
// class readers, directives and failing lines.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "coretools/build_code.h"
#include "coretools/notification.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_intname.h"
#include "platform/clock/tick.h"
#include "ui/events/ghost.h"
#include "ui/events/loop/loop.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/command_lines.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/timers.h"
#include "ui/native/base/window_services.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char* const kOutput = "trail_playback_out.txt";
int activations = 0;

int CountActivate(void*, void*) {
    ++activations;
    return 0;
}

std::string WriteTrail(const std::string& name, const std::string& body) {
    std::ofstream(name, std::ios::binary) << body;
    return name;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every step until playback ends; the number of failed lines.
int PlayAll(const std::string& file) {
    ui_testing::reset_trail();
    EXPECT_EQ(_ui_trail_set_input_file(file.c_str()), 0);
    EXPECT_EQ(_ui_krn_open_trail(), 0);
    int failed = 0;
    for (int step = _ui_trail_play_step(); step != 0; step = _ui_trail_play_step()) {
        failed += step == -1 ? 1 : 0;
        ui_testing::run_until_idle();
    }
    ui_testing::run_until_idle();
    return failed;
}

// What the program's key-map concatenation was handed while collecting: each text with its flag.
bool concatenating = false;
std::vector<std::pair<std::u16string, int>> concatenated;
int CollectConcatenated(const char16_t* text, int flag) {
    if (concatenating) {
        concatenated.emplace_back(text, flag);
    }
    return 0;
}

// The program's filter, bound by name as programs bind it: 1 lets bad data go on.
int bound_filter_answer = 1;
int BoundFilter() {
    return bound_filter_answer;
}

const std::string kHeader = "!UI trail file version 1\n!Application name  `trail_test`\n";
const std::string kLogin = "~ Input `login` `name` `alice`\n"
                           "~ Activate `login` `remember` 1\n"
                           "~ Activate `login` `ok`\n";

class Trails : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::remove(kOutput);
        ui_trail_install();
        ASSERT_EQ(_ui_trail_set_output_file(kOutput), 0);
        // Recorded before the application opens: it follows the header.
        ASSERT_EQ(_ui_trail_write_text(u"!before the open\n"), 0);
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_TEXT_AREA, ui_testing::TestVariant::text_field},
                                {UI_CLASS_CHECK_BUTTON, ui_testing::TestVariant::toggle},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
        ozm_bind("mapkey_wconcat", reinterpret_cast<ozm_bound_fn>(CollectConcatenated));
        ozm_bind("_dui_filter_last_error", reinterpret_cast<ozm_bound_fn>(BoundFilter));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("login", "(Dialog login (Components (TextArea name)"
                                                     " (CheckButton remember) (PushButton ok))"
                                                     " (Resources (ok.Label \"OK\")))"),
                  0);
        ASSERT_EQ(ui_set_action("login", "ok", UI_ACTIVATE_ACTION, CountActivate, nullptr, nullptr), 0);
        activations = 0;
    }
    void TearDown() override { ui_testing::destroy_device("login"); }
    static DBHandle Part(const char* name) { return ui_testing::component("login", name); }
};

// First, so that the recording holds this trail alone.
TEST_F(Trails, ALoginTrailPlaysAndRecordsTheSameLines) {
    EXPECT_EQ(PlayAll(WriteTrail("login_trail.txt", kHeader + kLogin)), 0);
    EXPECT_FALSE(_ui_trail_failed());
    const auto* value = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Part("name"), uiattr::kValue));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), u"alice");
    EXPECT_EQ(_ui_attr_retrieve_int(Part("remember"), uiattr::kSet), 1);
    EXPECT_EQ(activations, 1);
    tc_flush_output();
    const std::string recorded = ReadFile(kOutput);
    ASSERT_EQ(
        recorded.rfind("!UI trail file version 1\n!Application name  `uitesting`\n!before the open\n", 0), 0u)
        << recorded;
    EXPECT_NE(recorded.find("\n" + kLogin), std::string::npos) << recorded;
}

// At the end of playback the user takes over: what waited to be drawn is drawn, and the focus
// device is activated with the focus on the component it recorded.
TEST_F(Trails, TheEndDrawsWhatWaitedAndGivesTheRecordedFocusBack) {
    ui_testing::set_test_class_keyboard(true);
    ASSERT_EQ(_ui_focus_in(Part("remember")), 0);
    ASSERT_EQ(_ui_krn_set_device_focus(Part("name")), 0);
    _ui_forget_focus_component();
    ASSERT_EQ(_ui_redraw_list_suspend(Part("ok")), 0);
    ASSERT_EQ(_ui_redraw_pending(), 1);
    EXPECT_EQ(PlayAll(WriteTrail("focus_end.txt", kHeader)), 0);
    EXPECT_EQ(_ui_redraw_pending(), 0);
    EXPECT_EQ(_ui_get_focus_component(), Part("name"));
    ui_testing::set_test_class_keyboard(false);
}

// Each played line is echoed with its line number, as read (a continued line as one, with the number
// of its last physical line), ending in a single new line; a non-ASCII text is echoed as it stands in the file.
TEST_F(Trails, PlayedLinesAreEchoedWithTheirNumbers) {
    const std::string body = kHeader + "~ Input `login` `name` `caf\xC3\xA9`\n!note\n~ Activate `login` `ok`\n" +
                             "~ Input `login` `name` \\\n `bob`\n";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(PlayAll(WriteTrail("echo_trail.txt", body)), 0);
    const std::string echoed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(echoed, "3::  ~ Input `login` `name` `caf\xC3\xA9`\n"
                      "5::  ~ Activate `login` `ok`\n"
                      "7::  ~ Input `login` `name`  `bob`\n");
}

TEST_F(Trails, ActivateWithoutDataStepsTheState) {
    const int expected[] = {1, 0, 1};
    for (int set : expected) {
        PlayAll(WriteTrail("toggle_trail.txt", kHeader + "~ Activate `login` `remember`\n"));
        EXPECT_EQ(_ui_attr_retrieve_int(Part("remember"), uiattr::kSet), set);
    }
    _ui_attr_modify(Part("remember"), uiattr::k3State, 1, 0);
    _ui_attr_modify(Part("remember"), uiattr::kSet, 0, 0);
    const int three[] = {1, 2, 0};
    for (int set : three) {
        PlayAll(WriteTrail("toggle_trail.txt", kHeader + "~ Activate `login` `remember`\n"));
        EXPECT_EQ(_ui_attr_retrieve_int(Part("remember"), uiattr::kSet), set);
    }
}

TEST_F(Trails, ContinuedLinesDropACommentBetweenThem) {
    EXPECT_EQ(
        PlayAll(WriteTrail("joined_trail.txt", kHeader + "~ Input `login` `name` \\\n!between\n `bob`\n")),
        0);
    const auto* value = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Part("name"), uiattr::kValue));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), u"bob");
}

TEST_F(Trails, ADottedDialogNamePlaysOnTheDialog) {
    EXPECT_EQ(PlayAll(WriteTrail("dotted_trail.txt", kHeader + "~ Activate `login.2` `ok`\n")), 0);
    EXPECT_EQ(activations, 1);
}

TEST_F(Trails, BadLinesAreReportedAndMarkTheRunFailed) {
    // A letter line is refused and the next line plays in the same step.
    EXPECT_EQ(PlayAll(WriteTrail("letter_trail.txt", kHeader + "x marks\n~ Activate `login` `ok`\n")), 0);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(_ui_trail_failed());
    // A line naming no component goes out of sync and ends the trail.
    EXPECT_EQ(PlayAll(WriteTrail("oos_trail.txt",
                                 kHeader + "~ Activate `login` `nope`\n~ Activate `login` `ok`\n")),
              1);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(_ui_trail_failed());
}

TEST_F(Trails, AFailingReaderWithTheFilterAnsweringZeroGoesOutOfSync) {
    ui_trail_set_error_filter([] { return 0; });
    EXPECT_EQ(PlayAll(WriteTrail("filter_trail.txt",
                                 kHeader + "~ Activate `login` `remember` 99999999999\n~ Activate `login` `ok`\n")),
              1);
    ui_trail_set_error_filter(nullptr);
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(_ui_trail_failed());
}

// The filter the program bound by name decides whether a line with bad data goes on.
TEST_F(Trails, TheFilterBoundByNameDecidesABadLine) {
    struct Case {
        int answer;
        int failed;
        int activations;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        activations = 0;
        bound_filter_answer = c.answer;
        EXPECT_EQ(PlayAll(WriteTrail("bound_filter_trail.txt",
                                     kHeader + "~ Activate `login` `remember` 99999999999\n~ Activate `login` `ok`\n")),
                  c.failed)
            << c.answer;
        EXPECT_EQ(activations, c.activations) << c.answer;
        EXPECT_TRUE(_ui_trail_failed()) << c.answer;
    }
    bound_filter_answer = 1;
}

// A line whose head does not parse is reported as such after the reason; a program line that a TRAIL
// record without a function cannot take names its first character.
TEST_F(Trails, ALineThatCannotBeReadIsReportedWithItsReason) {
    struct Case {
        const char* line;
        const char* reason;
        const char* report;
    };
    const Case cases[] = {
        {"~ Frobnicate `login` `ok`\n", "Invalid trail file action type 'Frobnicate'", "Invalid trail file line"},
        {"~ Activate `login`\n", nullptr, "Invalid trail file line"},
        {"program text\n", nullptr, "Invalid trail file command prefix, 'p'"},
    };
    ASSERT_EQ(_ui_krn_global_set_action(UI_TRAIL_ACTION, nullptr, nullptr, nullptr), 0);
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        PlayAll(WriteTrail("unreadable_trail.txt", kHeader + c.line));
        const std::string messages = ::testing::internal::GetCapturedStderr();
        if (c.reason != nullptr) {
            EXPECT_NE(messages.find(c.reason), std::string::npos) << messages;
        }
        EXPECT_NE(messages.find(c.report), std::string::npos) << c.line << messages;
    }
    ASSERT_EQ(_ui_krn_global_remove_action(UI_TRAIL_ACTION, nullptr), 0);
}

// The mouse animation directives switch the flag the tutorial player reads.
TEST_F(Trails, MouseAnimationDirectivesSwitchTheFlag) {
    mouse_animation_set(0);
    PlayAll(WriteTrail("animation_on.txt", "!x\n!start_mouse_animation\n"));
    EXPECT_EQ(mouse_animation_get(), 1);
    PlayAll(WriteTrail("animation_off.txt", "!x\n!stop_mouse_animation\n"));
    EXPECT_EQ(mouse_animation_get(), 0);
    // A breakpoint and a memory check change nothing that plays.
    EXPECT_EQ(PlayAll(WriteTrail("checks.txt", "!x\n!breakpoint\n!checkmem_chain\n~ Activate `login` `ok`\n")), 0);
    EXPECT_EQ(activations, 1);
}

TEST_F(Trails, DirectivesWorkFromTheSecondLine) {
    _ui_set_debug_apis(0);
    PlayAll(WriteTrail("first_directive.txt", "!!> trl_debug ui_debug_apis_on\n!x\n"));
    EXPECT_EQ(_ui_debug_apis_on(), 0);
    PlayAll(WriteTrail("one_bang.txt", "!x\n!> trl_debug ui_debug_apis_on\n~ Activate `login` `ok`\n"));
    EXPECT_EQ(_ui_debug_apis_on(), 0);
    PlayAll(
        WriteTrail("second_directive.txt", "!x\n!!> trl_debug ui_debug_apis_on\n~ Activate `login` `ok`\n"));
    EXPECT_EQ(_ui_debug_apis_on(), 1);
    _ui_set_debug_apis(0);
}

// A ghost line that ends the run is the run's last: playback reads no further line after it.
TEST_F(Trails, AGhostLineThatEndsTheRunEndsItOnce) {
    static const ui_ghost_hooks hooks = {
        [](int, va_list*) { return 0; },
        [](const char16_t*, const char16_t*) -> const char16_t* { return nullptr; },
        [](const char16_t* line) {
            if (line[0] != u'G') {
                return -1;
            }
            if (std::u16string(line).rfind(u"Gend", 0) == 0) {
                _ui_krn_global_do_operation(6016);
            }
            return 0;
        },
        nullptr,
        nullptr,
        nullptr};
    _ui_ghost_set_hooks(&hooks);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PlayAll(WriteTrail("ghost_end.txt", kHeader + "Gkept\nGend\n~ Activate `login` `ok`\n")), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    _ui_ghost_set_hooks(nullptr);
    EXPECT_EQ(activations, 0);
    const size_t first = messages.find("End of trail file");
    ASSERT_NE(first, std::string::npos) << messages;
    EXPECT_EQ(messages.find("End of trail file", first + 1), std::string::npos) << messages;
}

TEST_F(Trails, AHeaderOnlyTrailEndsAtOnce) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PlayAll(WriteTrail("header_trail.txt", kHeader)), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("End of trail file"), std::string::npos) << messages;
    EXPECT_EQ(_ui_trail_playback_active(), 0);
}

TEST_F(Trails, TrailOutputOffStillRecordsTheDefaultButton) {
    _ui_attr_modify(Part("login"), uiattr::kTrailOutput, 0, 0);
    ASSERT_EQ(_ui_trail_write_action(Part("ok"), UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_trail_write_action(Part("login"), UI_DEFAULT_BUTTON_ACTION), 0);
    _ui_attr_modify(Part("login"), uiattr::kTrailOutput, 1, 0);
    // The dialog's class has no trail bit for Select: nothing is written.
    ASSERT_EQ(_ui_trail_write_action(Part("login"), UI_SELECT_ACTION), 0);
    tc_flush_output();
    const std::string recorded = ReadFile(kOutput);
    const std::string tail = recorded.substr(recorded.rfind("~ Activate `login` `ok`\n") + 24);
    EXPECT_EQ(tail, "~ DefaultButton `login` `login`\n") << recorded;
}

TEST_F(Trails, UserActionsHaveWords) {
    EXPECT_EQ(_ui_trail_action_of_word("UserDefined3"), 130);
    EXPECT_EQ(_ui_trail_word_of_action(135), "UserDefined8");
    EXPECT_EQ(_ui_trail_action_of_word("None"), -1);
}

// Every action's word reads back as the first action that has it; bit 7 of each byte is dropped,
// and a word is compared whole.
TEST_F(Trails, EveryActionWordReadsBackAsTheFirstActionWithIt) {
    for (int action = 1; action < UI_ACTION_COUNT; ++action) {
        const std::string word = _ui_trail_word_of_action(action);
        if (word.empty()) {
            continue;
        }
        int first = 1;
        while (_ui_trail_word_of_action(first) != word) {
            ++first;
        }
        EXPECT_EQ(_ui_trail_action_of_word(word), first) << word;
        std::string high = word;
        high[0] = char(high[0] | 0x80);
        EXPECT_EQ(_ui_trail_action_of_word(high), first) << word;
        EXPECT_EQ(_ui_trail_action_of_word(word + "x"), -1) << word;
    }
}

// The event loop itself plays the trail until its Activate line runs.
std::atomic<int> looped_activations{0};
int loop_counter = 0;
constexpr int kTrailLoopLevel = 7;

int LeaveLoop(void*, void*) {
    ++looped_activations;
    loop_counter = 0;
    return 0;
}

void OpenForTheLoop(const std::string& file) {
    ASSERT_EQ(ui_set_action("login", "ok", UI_ACTIVATE_ACTION, LeaveLoop, nullptr, nullptr), 0);
    looped_activations = 0;
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file(file.c_str()), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
}

void RunTheLoop() {
    loop_counter = kTrailLoopLevel;
    _ui_run_event_loop(kTrailLoopLevel, &loop_counter);
    _ui_trail_stop_playback();
}

// The loop blocks while the line waits for its tag; the tag's watchdog wakes it when the minute
// passes, and the run ends.
TEST_F(Trails, ASyncTagThatNeverComesEndsTheRun) {
    const std::string file = WriteTrail("sync_trail.txt", kHeader + "~ Sync tagA\n~ Activate `login` `ok`\n");
    EXPECT_EXIT(
        {
            // The switch is read once, at the first wait for a tag, which no test before this one has.
            setenv("UI_TRAIL_TAG_TIMEOUT", "T", 1);
            std::freopen("/dev/stderr", "w", stdout);
            // The minute passes on the virtual clock, whenever the watchdog starts.
            std::thread([] {
                for (;;) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    plat::clock::tick_advance(5000);
                }
            }).detach();
            OpenForTheLoop(file);
            RunTheLoop();
        },
        ::testing::ExitedWithCode(1),
        "Trail tag tagA timed out after 60 seconds. \\(The trail tag was never registered\\)\n\n"
        "This test is killed due to time out");
}

// Without time-outs the loop waits as long as it takes: a peer on another thread marks the tag ready
// and wakes it, and only then does the line run.
TEST_F(Trails, ALoopWaitingForATagGoesOnWhenAPeerMarksItReady) {
    OpenForTheLoop(WriteTrail("peer_trail.txt", kHeader + "~ Sync fromPeer\n~ Activate `login` `ok`\n"));
    std::atomic<int> activations_before_ready{-1};
    std::thread peer([&] {
        // Most often the loop blocks by now; a tag marked ready earlier lets the line run as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        activations_before_ready = looped_activations.load();
        tc_tag_ready("fromPeer");
    });
    RunTheLoop();
    peer.join();
    EXPECT_EQ(activations_before_ready, 0);
    EXPECT_EQ(looped_activations, 1);
}

TEST_F(Trails, APasswordReachesTheTrailOnlyAsAsterisks) {
    ASSERT_EQ(_ui_attr_modify(Part("name"), uiattr::kPassword, 1, 0), 0);
    EXPECT_EQ(PlayAll(WriteTrail("password_trail.txt", kHeader + "~ Input `login` `name` `abc`\n")), 0);
    ASSERT_EQ(_ui_attr_modify(Part("name"), uiattr::kPassword, 0, 0), 0);
    tc_flush_output();
    const std::string recorded = ReadFile(kOutput);
    EXPECT_EQ(recorded.substr(recorded.rfind("~ ")), "~ Input `login` `name` `***`\n") << recorded;
    EXPECT_EQ(recorded.find("abc"), std::string::npos) << recorded;
}

// The rectangle the dialog was asked to take; other operations go on to the class.
int (*dialog_operation)(DBHandle, int, ui_krn_args*) = nullptr;
int32_t asked_rect[4] = {};

int NoteRect(DBHandle component, int operation, ui_krn_args* arguments) {
    if (operation != 2297) {
        return dialog_operation(component, operation, arguments);
    }
    std::memcpy(asked_rect, arguments->next_pointer(), sizeof asked_rect);
    return 0;
}

// Trail units are converted to pixels: 30.30 horizontally, 30.13 vertically.
TEST_F(Trails, AResizeBelowTheMinimumPlaysAtTheMinimum) {
    const DBHandle dialog = Part("login");
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_MinWidth, 120, 0), 0);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_MinHeight, 90, 0), 0);
    auto& slot = ui_krn_class_record(UI_CLASS_DIALOG)->methods.do_operation;
    dialog_operation = std::exchange(slot, NoteRect);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PlayAll(WriteTrail("resize_trail.txt", kHeader + "~ Resize `login` `login` 4 10 20 1 5\n")), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    slot = dialog_operation;
    EXPECT_NE(messages.find("attempted resize width of login@login = 30, smaller than min width 120"),
              std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("smaller than min height"), std::string::npos) << messages;
    EXPECT_EQ(std::vector<int32_t>(asked_rect, asked_rect + 4), (std::vector<int32_t>{303, 602, 120, 150}));
    EXPECT_FALSE(_ui_trail_failed());
    // A size alone leaves the position to the dialog: it is passed on as missing.
    dialog_operation = std::exchange(slot, NoteRect);
    EXPECT_EQ(PlayAll(WriteTrail("resize_size_trail.txt", kHeader + "~ Resize `login` `login` 2 5 6\n")), 0);
    slot = dialog_operation;
    EXPECT_EQ(std::vector<int32_t>(asked_rect, asked_rect + 4), (std::vector<int32_t>{-32768, -32768, 151, 180}));
}

std::vector<std::u16string> source_lines;
std::u16string source_line;

const char16_t* FromSource() {
    if (source_lines.empty()) {
        return nullptr;
    }
    source_line = source_lines.front();
    source_lines.erase(source_lines.begin());
    return source_line.c_str();
}

int SigninIsLogin(const char* device, char* fixed) {
    if (std::strcmp(device, "signin") != 0) {
        return 0;
    }
    std::strcpy(fixed, "login");
    return 1;
}

TEST_F(Trails, ALineSourceAndAnInputFixerFeedPlayback) {
    // Installed as the application does, through their global operations.
    ASSERT_EQ(_ui_krn_global_do_operation(6002, reinterpret_cast<void*>(&SigninIsLogin)), 0);
    source_lines = {u"~ Activate `signin` `ok`\n", u"~ Activate `login` `ok`\n"};
    ASSERT_EQ(_ui_krn_global_do_operation(6060, reinterpret_cast<void*>(&FromSource)), 0);
    EXPECT_EQ(PlayAll(WriteTrail("source_trail.txt", kHeader + "~ Activate `login` `nope`\n")), 0);
    ASSERT_EQ(_ui_krn_global_do_operation(6060, nullptr), 0);
    EXPECT_EQ(activations, 2);
    EXPECT_FALSE(_ui_trail_failed());
}

// A text component's Activate whose value stands on the next line takes that line with it.
TEST_F(Trails, AnActivateValueOnTheNextLineIsReadByTheClass) {
    source_lines = {u"~ Activate `login` `name` \\\n", u"`carol`\n", u"~ Activate `login` `ok`\n"};
    ASSERT_EQ(_ui_krn_global_do_operation(6060, reinterpret_cast<void*>(&FromSource)), 0);
    const int failed = PlayAll(WriteTrail("next_line_value.txt", kHeader));
    ASSERT_EQ(_ui_krn_global_do_operation(6060, nullptr), 0);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(_ui_trail_failed());
    const auto* value = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Part("name"), uiattr::kValue));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), u"carol");
    EXPECT_EQ(activations, 1);
}

// The program reads the next line from its own line source when it installed one.
TEST_F(Trails, TheProgramReadsFromItsOwnLineSource) {
    source_lines = {u"program text\n"};
    ASSERT_EQ(_ui_krn_global_do_operation(6060, reinterpret_cast<void*>(&FromSource)), 0);
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file(WriteTrail("own_source.txt", kHeader + "from the file\n").c_str()), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    char* line = nullptr;
    EXPECT_EQ(ui_read_trail(&line), 0);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "program text\n");
    ASSERT_EQ(_ui_krn_global_do_operation(6060, nullptr), 0);
    _ui_trail_stop_playback();
}

TEST_F(Trails, AGivenLinePlaysAtOnceAndAPlayingTrailIsTerminated) {
    const int before = activations;
    EXPECT_EQ(_ui_krn_global_do_operation(6063, u"~ Activate `login` `ok`"), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, before + 1);
    EXPECT_EQ(_ui_krn_global_do_operation(6063, u"~ Activate `login` `nope`"), -1);
    int playing = -1;
    ASSERT_EQ(ui_global_inquire(4043, &playing, 0), 0);
    EXPECT_EQ(playing, 0);
    int line = -1;
    ASSERT_EQ(ui_global_inquire(4007, &line, 0), 0);
    EXPECT_EQ(line, 0);
    // Set through the input file attribute, a trail plays from its first line until terminated.
    const std::string file =
        WriteTrail("given_trail.txt", kHeader + "~ Activate `login` `ok`\n~ Activate `login` `ok`\n");
    ui_testing::reset_trail();
    ASSERT_EQ(ui_global_modify(4036, file.c_str(), 0), 0);
    char* name = nullptr;
    ASSERT_EQ(ui_global_inquire(4036, &name, 0), 0);
    EXPECT_STREQ(name, file.c_str());
    freemem(name);
    ASSERT_EQ(ui_global_inquire(4043, &playing, 0), 0);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(_ui_trail_play_step(), 1);
    ASSERT_EQ(ui_global_inquire(4007, &line, 0), 0);
    EXPECT_EQ(line, 3);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_global_do_operation(6016), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Trail file processing terminated by application"), std::string::npos)
        << messages;
    ASSERT_EQ(ui_global_inquire(4043, &playing, 0), 0);
    EXPECT_EQ(playing, 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, before + 2);
    EXPECT_EQ(_ui_krn_global_do_operation(6037, 1), 0);
    EXPECT_TRUE(tc_is_driven());
    EXPECT_EQ(_ui_krn_global_do_operation(6037, 0), 0);
    EXPECT_FALSE(tc_is_driven());
}

// The input file may be named again until its trail opens; from then on it stays, also after that
// trail ended, whether a program names another by call or by the input file attribute.
TEST_F(Trails, TheInputFileCannotBeNamedAgainOnceItsTrailOpened) {
    ui_testing::reset_trail();
    WriteTrail("named_first.txt", kHeader + "~ Activate `login` `nope`\n");
    const std::string played = WriteTrail("named_second.txt", kHeader + kLogin);
    ASSERT_EQ(_ui_trail_set_input_file("named_first"), 0);
    ASSERT_EQ(_ui_trail_set_input_file(played.c_str()), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    const int before = activations;
    for (int step = _ui_trail_play_step(); step != 0; step = _ui_trail_play_step()) {
        EXPECT_NE(step, -1);
        ui_testing::run_until_idle();
    }
    ASSERT_EQ(_ui_trail_playback_active(), 0);
    ASSERT_EQ(activations, before + 1) << "the name given last played";

    const std::string other = WriteTrail("named_after.txt", kHeader + kLogin);
    struct Case {
        const char* how;
        std::function<int()> name_again;
    };
    const Case cases[] = {
        {"by call", [&] { return _ui_trail_set_input_file(other.c_str()); }},
        {"by the input file attribute", [&] { return ui_global_modify(4036, other.c_str(), 0); }},
    };
    // Application errors may be kept from standard error; the listener hears them all.
    static std::string messages;
    _ui_msg_set_error_listener([](int, const char* text) { messages += text; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        messages.clear();
        EXPECT_EQ(c.name_again(), -1);
        EXPECT_NE(messages.find("Cannot modify UI_trail_input_file_Attr because trail input has started"),
                  std::string::npos)
            << messages;
        char* name = nullptr;
        ASSERT_EQ(ui_global_inquire(4036, &name, 0), 0);
        EXPECT_STREQ(name, played.c_str());
        freemem(name);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_trail_playback_active(), 0);
        EXPECT_EQ(activations, before + 1) << "nothing more played";
    }
    // A missing name is still reported as such.
    messages.clear();
    EXPECT_EQ(_ui_trail_set_input_file(""), -1);
    EXPECT_NE(messages.find("NULL filename given for UI_trail_input_file_Attr"), std::string::npos) << messages;
    _ui_msg_set_error_listener(nullptr);
}

// A line acts only where a user could: an unavailable button is reported and, with the filter
// answering 0, its line fails; a dialog blocked by a modal one always fails the line.
TEST_F(Trails, AnUnavailableComponentOrABlockedDialogIsReported) {
    struct Case {
        const char* component;
        int attribute;
        int value;
        bool filter_stops;
        int failed;
        const char* report;
    };
    const Case cases[] = {
        {"ok", uiattr::kSensitive, 0, false, 0, "Component: ok is not available (insensitive). Cannot do action: Activate"},
        {"ok", uiattr::kSensitive, 0, true, 1, "Component: ok is not available (insensitive). Cannot do action: Activate"},
        {"ok", uiattr::kVisible, 0, true, 1, "Component: ok is not available (invisible). Cannot do action: Activate"},
        {"login", uiattr::k_BlockingLevel, 1, false, 1,
         "Device: login, is blocked by device login. Cannot do action: Activate, on component: ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const int before = _ui_attr_retrieve_int(Part(c.component), c.attribute);
        ASSERT_EQ(_ui_attr_modify(Part(c.component), c.attribute, c.value, 0), 0);
        ui_trail_set_error_filter(c.filter_stops ? +[] { return 0; } : nullptr);
        ::testing::internal::CaptureStderr();
        const int failed = PlayAll(WriteTrail("unavailable_trail.txt", kHeader + "~ Activate `login` `ok`\n"));
        const std::string messages = ::testing::internal::GetCapturedStderr();
        ui_trail_set_error_filter(nullptr);
        ASSERT_EQ(_ui_attr_modify(Part(c.component), c.attribute, before, 0), 0);
        EXPECT_EQ(failed, c.failed) << messages;
        EXPECT_NE(messages.find(c.report), std::string::npos) << messages;
        EXPECT_EQ(activations, 0);
    }
}

uiCmdCommand* TypedCommand(const char* name, int32_t type) {
    uiCmdCommand* command = uicmd_cmd_find(name);
    if (command == nullptr) {
        command = _uicmd_command_alloc_holder(name);
    }
    command->type = type;
    return command;
}

// Parsing finds what a line acts on and reads its data into it; nothing is carried out yet.
TEST_F(Trails, AParsedLineNamesItsTargetWithoutActing) {
    uiCmdCommand* go = TypedCommand("go", UI_CMD_TYPE_PUSH);
    struct Case {
        const char16_t* line;
        int result;
        const char* component; // null: none
        int action;
        uiCmdCommand* command;
    };
    const Case cases[] = {
        {u"~ Activate `login` `ok`", 0, "ok", UI_ACTIVATE_ACTION, nullptr},
        {u"~ Input `login` `name` `bob`", 0, "name", UI_INPUT_ACTION, nullptr},
        {u"~ Command `go`", 0, nullptr, 0, go},
        {u"~ Activate `login` `nope`", -1, nullptr, 0, nullptr},
        {u"~ Nonsense `login` `ok`", -1, nullptr, 0, nullptr},
        {u"Activate `login` `ok`", -1, nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
        ui_trail_parsed_line parsed;
        parsed.component = Part("remember");
        parsed.command = go;
        ::testing::internal::CaptureStderr();
        const int result = _ui_trail_parse_line(c.line, &parsed);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(parsed.component, c.component != nullptr ? Part(c.component) : DB_NULL_HANDLE);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.command, c.command);
        uicmd_free_value(&parsed.value);
    }
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 0);
    const auto* value = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Part("name"), uiattr::kValue));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), u"bob");
}

// Each executed command gives one line: its name (with the context), then its value as its type
// writes it; a text typed in a password field travels as asterisks only.
TEST_F(Trails, CommandLinesCarryTheValueByTheCommandsType) {
    uiCmdCommand* secret = TypedCommand("secret", UI_CMD_TYPE_STRING_VALUE);
    ASSERT_EQ(_uicmd_cmd_register_action(secret, Part("name"), UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_attr_modify(Part("name"), uiattr::kPassword, 1, 0), 0);
    char a[] = "a";
    char bc[] = "bc";
    char* texts[] = {a, bc};
    char** array = static_cast<char**>(xar_alloc(2, int32_t(sizeof(char*)), 3));
    array[0] = texts[0];
    array[1] = texts[1];
    uiCmdValue many;
    uicmd_init_value(&many, UI_CMD_VAL_STRING_ARRAY);
    uicmd_set_char_array_value(&many, array);
    xar_free(&array);
    uiCmdValue on;
    uicmd_init_value(&on, UI_CMD_VAL_BOOL)->data.integer = 1;
    uiCmdValue word;
    uicmd_init_value(&word, UI_CMD_VAL_STRING);
    uicmd_set_char_value(&word, "abc");
    uiCmdValue open;
    uicmd_init_value(&open, UI_CMD_VAL_STRING);
    uicmd_set_char_value(&open, "open");
    struct Case {
        uiCmdCommand* command;
        const char* context;
        const uiCmdValue* value;
        int action;
        int result;
        const char* line;
    };
    const Case cases[] = {
        {TypedCommand("bold", UI_CMD_TYPE_TOGGLE), nullptr, &on, UI_ACTIVATE_ACTION, 0, "~ Command `bold`  1\n"},
        {TypedCommand("bold", UI_CMD_TYPE_TOGGLE), "main", &on, UI_ACTIVATE_ACTION, 0, "~ Command `bold@main`  1\n"},
        {TypedCommand("bold", UI_CMD_TYPE_TOGGLE), nullptr, &word, UI_ACTIVATE_ACTION, -1, "~ Command `bold` \n"},
        {TypedCommand("bold", UI_CMD_TYPE_TOGGLE), nullptr, &on, UI_COMMAND_HOVER_ACTION, 0,
         "~ CommandHover `bold`  0\n"},
        {secret, nullptr, &word, UI_ACTIVATE_ACTION, 0, "~ Command `secret`  `***`\n"},
        {TypedCommand("plain", UI_CMD_TYPE_STRING_VALUE), nullptr, &open, UI_ACTIVATE_ACTION, 0,
         "~ Command `plain`  `open`\n"},
        {TypedCommand("pick", UI_CMD_TYPE_MULTI_SELECT), nullptr, &many, UI_ACTIVATE_ACTION, 0,
         "~ Command `pick`  2 `a` `bc`\n"},
        {TypedCommand("go", UI_CMD_TYPE_PUSH), nullptr, &on, UI_ACTIVATE_ACTION, 0, "~ Command `go` \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_trail_write_command(c.context, c.command, c.value, c.action, DB_NULL_HANDLE), c.result);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        tc_flush_output();
        const std::string recorded = ReadFile(kOutput);
        EXPECT_EQ(recorded.substr(recorded.rfind("~ ")), c.line) << messages;
        if (c.result == -1) {
            EXPECT_NE(messages.find("conflicting cmd and value type for cmd 'bold'"), std::string::npos) << messages;
        }
    }
    ASSERT_EQ(_ui_attr_modify(Part("name"), uiattr::kPassword, 0, 0), 0);
    uicmd_free_value(&many);
    uicmd_free_value(&word);
    uicmd_free_value(&open);
    EXPECT_EQ(ReadFile(kOutput).find("abc"), std::string::npos);
}

// The program renames what is written: the device (and an action on the dialog itself), a command's
// context; a command's tags go in front of its line; a null hook is refused; the program's command
// switch turns command lines off.
bool renaming = true;
int device_fixer_calls = 0;
int RenameDevice(const char* device, char* fixed) {
    ++device_fixer_calls;
    if (!renaming || std::strcmp(device, "login") != 0) {
        return 0;
    }
    std::strcpy(fixed, "signin");
    return 1;
}
int modal = 0;
int Modal() {
    return modal;
}
// While the program is modal, the OK button's line is written as the key map's.
int RenameMappedKey(const char* device, char* fixed_device, const char* component, char* fixed_component) {
    if (!renaming || std::strcmp(component, "ok") != 0) {
        return 0;
    }
    std::strcpy(fixed_device, device[0] == 's' ? "keys" : "");
    std::strcpy(fixed_component, "enter");
    return 1;
}
const char* RenameContext(const char* context) {
    return renaming && std::strcmp(context, "main") == 0 ? "desk" : nullptr;
}

TEST_F(Trails, WrittenNamesAreTheProgramsAndACommandCarriesItsTags) {
    ASSERT_EQ(ui_global_do_operation(6003, reinterpret_cast<void*>(RenameDevice)), 0);
    ASSERT_EQ(ui_global_do_operation(6098, reinterpret_cast<void*>(RenameContext)), 0);
    ASSERT_EQ(ui_global_do_operation(6059, reinterpret_cast<void*>(RenameMappedKey)), 0);
    _ui_trail_set_modal_state_hook(Modal);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_trail_add_output_fixer(nullptr), -1);
    EXPECT_EQ(_ui_trail_add_context_output_fixer(nullptr), -1);
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("_ui_trail_add_output_fixer - NULL function ptr"), std::string::npos) << refused;
    EXPECT_NE(refused.find("_ui_trail_add_context_output_fixer - NULL function ptr"), std::string::npos) << refused;

    uiCmdCommand* bold = TypedCommand("bold", UI_CMD_TYPE_TOGGLE);
    std::vector<size_t> indices;
    ASSERT_EQ(tc_register_tag("saved", &indices), 1);
    intptr_t tags[] = {intptr_t(indices[0])};
    ASSERT_EQ(_ui_attr_modify(bold->attributes, uiattr::k_TrailTagList, intptr_t(tags), 1), 0);
    uiCmdValue on;
    uicmd_init_value(&on, UI_CMD_VAL_BOOL)->data.integer = 1;
    struct Case {
        const char* what;
        std::function<int()> write;
        const char* tail;
    };
    const Case cases[] = {
        {"a component of the dialog", [] { return _ui_trail_write_action_line(Part("ok"), UI_ACTIVATE_ACTION); },
         "~ Activate `signin` `ok`\n"},
        {"a mapped key while modal",
         [] {
             modal = 1;
             const int written = _ui_trail_write_action_line(Part("ok"), UI_ACTIVATE_ACTION);
             modal = 0;
             return written;
         },
         "~ Activate `keys` `enter`\n"},
        {"the dialog itself", [] { return _ui_trail_write_action_line(Part("login"), UI_DEFAULT_BUTTON_ACTION); },
         "~ DefaultButton `signin` `signin`\n"},
        {"a command in a renamed context, with its tag",
         [&] { return _ui_trail_write_command("main", bold, &on, UI_ACTIVATE_ACTION, DB_NULL_HANDLE); },
         "~ Sync saved\n~ Command `bold@desk`  1\n"},
        {"a command in another context, its tags taken off",
         [&] {
             _ui_attr_modify(bold->attributes, uiattr::k_TrailTagList, intptr_t(tags), 0);
             return _ui_trail_write_command("side", bold, &on, UI_ACTIVATE_ACTION, DB_NULL_HANDLE);
         },
         "1\n~ Command `bold@side`  1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.write(), 0);
        tc_flush_output();
        const std::string recorded = ReadFile(kOutput);
        const std::string tail = c.tail;
        ASSERT_GE(recorded.size(), tail.size());
        EXPECT_EQ(recorded.substr(recorded.size() - tail.size()), tail) << recorded;
    }
    // An action that is no trail action of the class reaches neither the fixers nor the trail actions.
    ASSERT_EQ(_ui_krn_class_trail_bit(_ui_krn_get_class_id(Part("ok")), UI_RESIZE_ACTION), 255);
    static int trail_actions = 0;
    const ui_krn_global_action_fn count = [](void*, void*) { return ++trail_actions, 0; };
    ASSERT_EQ(_ui_krn_global_add_action(UI_TRAIL_PRE_WRITE_ACTION, count, nullptr, nullptr), 0);
    ASSERT_EQ(_ui_krn_global_add_action(UI_TRAIL_WRITTEN_ACTION, count, nullptr, nullptr), 0);
    const std::string before = ReadFile(kOutput);
    device_fixer_calls = 0;
    EXPECT_EQ(_ui_trail_write_action_line(Part("ok"), UI_RESIZE_ACTION), 0);
    tc_flush_output();
    EXPECT_EQ(ReadFile(kOutput), before);
    EXPECT_EQ(device_fixer_calls, 0);
    EXPECT_EQ(trail_actions, 0);
    EXPECT_EQ(_ui_trail_write_action_line(Part("ok"), UI_ACTIVATE_ACTION), 0);
    EXPECT_EQ(device_fixer_calls, 1);
    EXPECT_EQ(trail_actions, 2);
    _ui_krn_global_remove_action(UI_TRAIL_PRE_WRITE_ACTION, count);
    _ui_krn_global_remove_action(UI_TRAIL_WRITTEN_ACTION, count);

    renaming = false;
    _ui_trail_set_modal_state_hook(nullptr);
    uicmd_free_value(&on);

    // The program's line-end marker stands before the LF of action and command lines.
    ASSERT_EQ(ui_global_modify(4030, int('$'), 0), 0);
    uiCmdCommand* go = TypedCommand("go", UI_CMD_TYPE_PUSH);
    ASSERT_EQ(_ui_trail_write_action_line(Part("ok"), UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_trail_write_command(nullptr, go, nullptr, UI_ACTIVATE_ACTION, DB_NULL_HANDLE), 0);
    ASSERT_EQ(ui_global_modify(4030, 0, 0), 0);
    ASSERT_EQ(_ui_trail_write_command(nullptr, go, nullptr, UI_ACTIVATE_ACTION, DB_NULL_HANDLE), 0);
    tc_flush_output();
    const std::string marked = ReadFile(kOutput);
    const std::string ends = "~ Activate `login` `ok`$\n~ Command `go` $\n~ Command `go` \n";
    ASSERT_GE(marked.size(), ends.size());
    EXPECT_EQ(marked.substr(marked.size() - ends.size()), ends) << marked;

    EXPECT_TRUE(_ui_trail_cmd_output_enabled(DB_NULL_HANDLE));
    ASSERT_EQ(ui_global_modify(4033, 0, 0), 0);
    EXPECT_FALSE(_ui_trail_cmd_output_enabled(DB_NULL_HANDLE));
    ASSERT_EQ(ui_global_modify(4033, 1, 0), 0);
    EXPECT_TRUE(_ui_trail_cmd_output_enabled(DB_NULL_HANDLE));
}

// What the program sets for its trails reads back and shapes what is written; a setting that cannot
// stand in a line, and a null fixer, are refused with one report each.
TEST_F(Trails, TheProgramsTrailSettingsReadBackAndShapeTheLines) {
    struct Case {
        int attribute;
        intptr_t value;
        int result;
        int32_t reads;
    };
    const Case cases[] = {
        {4029, '#', 0, '#'}, {4029, '\n', -1, '#'}, {4029, 0x10000, -1, '#'}, {4030, '$', 0, '$'},
        {4030, 0, 0, 0},     {4033, 0, 0, 0},       {4033, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui_global_modify(c.attribute, c.value, 0), c.result);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages.find("is not available"), std::string::npos) << messages;
        int32_t read = -1;
        ASSERT_EQ(ui_global_inquire(c.attribute, &read, 0), 0);
        EXPECT_EQ(read, c.reads);
    }
    // The comment character begins the program's comments; playback skips header lines by it.
    ASSERT_EQ(ui_trail_printf_comment("step %d\n", 3), 0);
    tc_flush_output();
    const std::string recorded = ReadFile(kOutput);
    EXPECT_EQ(recorded.substr(recorded.rfind('\n', recorded.size() - 2) + 1), "# step 3\n") << recorded;
    EXPECT_EQ(PlayAll(WriteTrail("hash_trail.txt", "#UI trail file version 1\n~ Activate `login` `ok`\n")), 0);
    EXPECT_EQ(activations, 1);
    ASSERT_EQ(ui_global_modify(4029, int('!'), 0), 0);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_global_do_operation(6003, nullptr), -1);
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("_ui_trail_add_output_fixer - NULL function ptr"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("is not available"), std::string::npos) << refused;
}

// The program's key-map concatenation gets the head of each recorded line (flag 1), then each value
// and the line-end marker (flag 0), until the program turns it off.
TEST_F(Trails, EachRecordedPieceReachesTheKeyMapConcatenation) {
    ASSERT_EQ(ui_global_modify(4030, int('$'), 0), 0);
    uiCmdCommand* bold = TypedCommand("bold", UI_CMD_TYPE_TOGGLE);
    uiCmdValue on;
    uicmd_init_value(&on, UI_CMD_VAL_BOOL)->data.integer = 1;
    concatenated.clear();
    concatenating = true;
    ASSERT_EQ(_ui_trail_write_action_line(Part("remember"), UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_trail_write_command(nullptr, bold, &on, UI_ACTIVATE_ACTION, DB_NULL_HANDLE), 0);
    const std::vector<std::pair<std::u16string, int>> expected = {
        {u"~ Activate `login` `remember`", 1}, {u" 0", 0}, {u"$", 0},
        {u"~ Command `bold` ", 1},             {u" 1", 0}, {u"$", 0},
    };
    EXPECT_EQ(concatenated, expected);
    concatenated.clear();
    EXPECT_EQ(_ui_trail_set_mapkey_concat(0), 1);
    ASSERT_EQ(_ui_trail_write_command(nullptr, bold, &on, UI_ACTIVATE_ACTION, DB_NULL_HANDLE), 0);
    EXPECT_TRUE(concatenated.empty());
    EXPECT_EQ(_ui_trail_set_mapkey_concat(1), 0);
    concatenating = false;
    uicmd_free_value(&on);
    ASSERT_EQ(ui_global_modify(4030, 0, 0), 0);
}

// The loop may go on at once when the next line's tags are ready, or whenever the program's comment
// character is not "!".
TEST_F(Trails, NobodyWaitsAtTheScreenWhileInputIsDrivenOrInTheTrailDrivenRunMode) {
    EXPECT_EQ(_ui_trail_noninteractive(), 0);
    tc_set_driven(true);
    EXPECT_EQ(_ui_trail_noninteractive(), 1);
    tc_set_driven(false);
    const int32_t previous = run_mode_set(1111);
    EXPECT_EQ(_ui_trail_noninteractive(), 1);
    run_mode_set(previous);
    EXPECT_EQ(_ui_trail_noninteractive(), 0);
}

static int CountTick(void* ticks, void*) {
    ++*static_cast<int*>(ticks);
    return 0;
}

// A timer made while input is driven or in the trail-driven run mode is held: it neither fires nor
// restarts until the session has a user again, and one killed while held is gone for good.
TEST_F(Trails, TimersMadeWithoutAUserWaitUntilTheSessionHasOneAgain) {
    struct Case {
        bool driven;
        int32_t run_mode;
    };
    for (const Case c : {Case{true, -1}, Case{false, 1111}}) {
        SCOPED_TRACE(c.driven ? "driven" : "run mode 1111");
        tc_set_driven(c.driven);
        const int32_t previous = c.run_mode >= 0 ? run_mode_set(c.run_mode) : -1;
        int ticks = 0;
        int killed_ticks = 0;
        void* timer = _ui_timer_add(10, CountTick, &ticks, nullptr);
        void* killed = _ui_timer_add(10, CountTick, &killed_ticks, nullptr);
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(killed, nullptr);
        ui_testing::advance(50);
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(_ui_timer_restart_timers(), -1);
        ui_testing::advance(50);
        EXPECT_EQ(ticks, 0);
        EXPECT_EQ(_ui_timer_kill(killed), 0);
        tc_set_driven(false);
        if (previous >= 0) {
            run_mode_set(previous);
        }
        EXPECT_EQ(_ui_timer_restart_timers(), 0);
        ui_testing::advance(9);
        EXPECT_EQ(ticks, 0);
        ui_testing::advance(1);
        EXPECT_EQ(ticks, 1);
        ui_testing::advance(50);
        EXPECT_EQ(ticks, 1);
        EXPECT_EQ(killed_ticks, 0);
        EXPECT_EQ(_ui_timer_kill(timer), 0);
    }
}

TEST_F(Trails, TheNextLineIsReadyByItsTagsOrByAnotherCommentCharacter) {
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file(WriteTrail("ready_trail.txt", kHeader + "~ Sync tagB\n~ Activate `login` `ok`\n").c_str()),
              0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    EXPECT_EQ(_ui_trail_line_ready(), 0);
    ASSERT_EQ(ui_global_modify(4029, int('#'), 0), 0);
    EXPECT_EQ(_ui_trail_line_ready(), 1);
    ASSERT_EQ(ui_global_modify(4029, int('!'), 0), 0);
    EXPECT_EQ(_ui_trail_line_ready(), 0);
    ASSERT_EQ(tc_register_tag("tagB", nullptr), 1);
    ASSERT_TRUE(tc_tag_ready("tagB"));
    EXPECT_EQ(_ui_trail_line_ready(), 1);
    _ui_trail_stop_playback();
    EXPECT_EQ(activations, 0);
}

// What the program reads back while it is offered a line is that line: a line that is not a "~" line
// (through the TRAIL action), and a line that failed (through the coordinator's handlers).
std::vector<std::string> read_back;
void ReadOffered() {
    char* line = nullptr;
    read_back.push_back(_ui_trail_next_line(&line) == 0 ? line : "(none)");
}
int ReadInTrailAction(void*, void*) {
    ReadOffered();
    return 0;
}
int ReadInHandler(void*, intptr_t) {
    ReadOffered();
    return 0;
}

TEST_F(Trails, TheProgramReadsTheLineItIsOffered) {
    ASSERT_EQ(_ui_krn_global_add_action(UI_TRAIL_ACTION, ReadInTrailAction, nullptr, nullptr), 0);
    ASSERT_EQ(tc_add_handler(ReadInHandler, nullptr, 0), 0);
    read_back.clear();
    ::testing::internal::CaptureStderr();
    PlayAll(WriteTrail("offered_trail.txt",
                       kHeader + "program text\n~ Activate `nowhere` `x`\n~ Activate `login` `ok`\n"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_back, (std::vector<std::string>{"program text\n", "~ Activate `nowhere` `x`\n"}));
    // Not offered once the program turns it off.
    EXPECT_EQ(_ui_trail_set_offer_unknown(0), 1);
    read_back.clear();
    ::testing::internal::CaptureStderr();
    PlayAll(WriteTrail("unoffered_trail.txt", kHeader + "~ Activate `nowhere` `x`\n"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(read_back.empty());
    EXPECT_EQ(_ui_trail_set_offer_unknown(1), 0);
    EXPECT_EQ(tc_remove_handler(ReadInHandler, nullptr), 1);
    ASSERT_EQ(_ui_krn_global_remove_action(UI_TRAIL_ACTION, ReadInTrailAction), 0);
}

// A line for the program ends the step only when the program queued actions for it; those run
// before the next line is read.
bool queue_on_trail_line = false;
int QueueOnTrailLine(void*, void*) {
    if (queue_on_trail_line) {
        _ui_krn_push_action_simple(ui_testing::component("login", "ok"), UI_ACTIVATE_ACTION);
    }
    return 0;
}

TEST_F(Trails, AProgramLineEndsTheStepOnlyWhenItQueuedActions) {
    struct Case {
        bool queues;
        int steps;
        int activations;
    };
    const Case cases[] = {{false, 1, 1}, {true, 2, 2}};
    ASSERT_EQ(_ui_krn_global_add_action(UI_TRAIL_ACTION, QueueOnTrailLine, nullptr, nullptr), 0);
    for (const Case& c : cases) {
        activations = 0;
        queue_on_trail_line = c.queues;
        const std::string file =
            WriteTrail("queueing_trail.txt", kHeader + "program text\n~ Activate `login` `ok`\n");
        ui_testing::reset_trail();
        ASSERT_EQ(_ui_trail_set_input_file(file.c_str()), 0);
        ASSERT_EQ(_ui_krn_open_trail(), 0);
        int steps = 0;
        for (int step = _ui_trail_play_step(); step != 0; step = _ui_trail_play_step()) {
            EXPECT_EQ(step, 1) << c.queues;
            ++steps;
            ui_testing::run_until_idle();
        }
        EXPECT_EQ(steps, c.steps) << c.queues;
        EXPECT_EQ(activations, c.activations) << c.queues;
        EXPECT_FALSE(_ui_trail_failed()) << c.queues;
    }
    queue_on_trail_line = false;
    ASSERT_EQ(_ui_krn_global_remove_action(UI_TRAIL_ACTION, QueueOnTrailLine), 0);
}

// A line the program left unread is not handed out once playback has ended.
int IgnoreTrailLine(void*, void*) {
    return 0;
}

TEST_F(Trails, AnOfferedLineIsHandedOutOnlyWhilePlaying) {
    ASSERT_EQ(_ui_krn_global_add_action(UI_TRAIL_ACTION, IgnoreTrailLine, nullptr, nullptr), 0);
    ::testing::internal::CaptureStderr();
    PlayAll(WriteTrail("unread_trail.txt", kHeader + "left for later\n"));
    ::testing::internal::GetCapturedStderr();
    char* line = nullptr;
    EXPECT_EQ(ui_read_trail(&line), -1);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(_ui_trail_current_line(), 0);
    ASSERT_EQ(_ui_krn_global_remove_action(UI_TRAIL_ACTION, IgnoreTrailLine), 0);
}

// With the program's playback-state hook, switching playback on and off is the process's input mode,
// which its listeners hear of once per change.
std::vector<int32_t> modes;
void HearMode(int32_t, void*, int32_t, int32_t mode) {
    modes.push_back(mode);
}
int AlwaysPlaying() {
    return 1;
}

TEST_F(Trails, WithAPlaybackStateHookPlaybackIsTheInputMode) {
    const int32_t listener = ozm_notification_add(pfa_input_mode_application(), 0,
                                                  reinterpret_cast<ozm_notify_fn>(HearMode), nullptr, nullptr);
    ASSERT_GE(listener, 0);
    _ui_trail_set_playback_state_hook(AlwaysPlaying);
    ASSERT_EQ(ui_global_modify(4043, 1, 0), 0);
    modes.clear();
    for (int on : {0, 0, 1}) {
        ASSERT_EQ(ui_global_modify(4043, on, 0), 0);
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(pfa_get_input_mode(), 1);
    _ui_trail_set_playback_state_hook(nullptr);
    ASSERT_EQ(ui_global_modify(4043, 0, 0), 0);
    ozm_notification_remove(pfa_input_mode_application(), 0, reinterpret_cast<ozm_notify_fn>(HearMode));
}

// Repaints that wait are drawn when asked for, except while a trail plays outside tutorial mode.
TEST_F(Trails, WhileATrailPlaysWaitingRepaintsStay) {
    ASSERT_EQ(ui_modify("login", "login", uiattr::k_Redraw, 0, 0), 0);
    ASSERT_EQ(_ui_redraw_pending(), 1);
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file(WriteTrail("redraw_trail.txt", kHeader + kLogin).c_str()), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    _ui_flush_redraw_list();
    EXPECT_EQ(_ui_redraw_pending(), 1);
    _ui_trail_stop_playback();
    _ui_flush_redraw_list();
    EXPECT_EQ(_ui_redraw_pending(), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(Part("login"), uiattr::k_Redraw), 1);
}

std::vector<std::string> ListOf(DBHandle component, int attribute) {
    std::vector<std::string> names;
    const auto* values = static_cast<char* const*>(_ui_attr_retrieve_ptr(component, attribute));
    for (int i = 0; values != nullptr && i < _ui_attr_count(component, attribute); ++i) {
        names.emplace_back(values[i]);
    }
    return names;
}

// An entered item read by name goes to its index where the component keeps one (an unknown name is
// reported); the selected names are set; both are written back as they were read.
TEST_F(Trails, SharedItemReadersTakeNamesToIndicesAndSelections) {
    ASSERT_EQ(ui_testing::create_device("picks", "(Dialog picks (Components (List fruit))"
                                                 " (Resources (fruit.Names \"apple\" \"pear\" \"plum\") (fruit.SelectionPolicy 3)))"),
              0);
    const DBHandle list = ui_testing::component("picks", "fruit");
    ASSERT_EQ(_ui_krn_has_attr(list, uiattr::k_LastEnteredItemId), 1);
    const struct {
        const char16_t* data;
        int result;
        int32_t index;
    } kEntered[] = {{u"`pear`", 0, 1}, {u"``", 0, -1}, {u"`plum`", 0, 2}, {u"`fig`", -1, -1}};
    for (const auto& c : kEntered) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_trl_get_last_entered_item(list, UI_RBUTTON_ARM_ACTION, c.data), c.result);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(_ui_attr_retrieve_int(list, uiattr::k_LastEnteredItemId), c.index);
        EXPECT_EQ(messages.find("item 'fig' is not in UI_names_Attr") != std::string::npos, c.result == -1)
            << messages;
    }

    EXPECT_EQ(_ui_trl_get_selected_names(list, UI_SELECT_ACTION, u"2 `apple` `plum`"), 0);
    EXPECT_EQ(ListOf(list, uiattr::k_SelectedNames), (std::vector<std::string>{"apple", "plum"}));
    EXPECT_EQ(_ui_trl_get_selected_names(list, UI_SELECT_ACTION, u"1 `pear`"), 0);
    EXPECT_EQ(ListOf(list, uiattr::k_SelectedNames), (std::vector<std::string>{"pear"}));
    EXPECT_EQ(_ui_attr_retrieve_int(list, uiattr::k_FocusItem), 1) << "the next key goes on from pear";
    // The List's own checks refuse a name it does not hold; the selection stays.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_trl_get_selected_names(list, UI_SELECT_ACTION, u"1 `fig`"), -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ListOf(list, uiattr::k_SelectedNames), (std::vector<std::string>{"pear"}));

    // The List names its entered item by the index: the writer asks the class.
    ASSERT_EQ(_ui_trl_get_last_entered_item(list, UI_RBUTTON_ARM_ACTION, u"`plum`"), 0);
    ASSERT_EQ(_ui_trail_write_selected_names(list, UI_SELECT_ACTION), 0);
    ASSERT_EQ(_ui_trail_write_last_entered_item(list, UI_RBUTTON_ARM_ACTION), 0);
    tc_flush_output();
    const std::string recorded = ReadFile(kOutput);
    EXPECT_NE(recorded.rfind(" 1 `pear`\n `plum`\n"), std::string::npos) << recorded;
    ui_testing::destroy_device("picks");
}

int held_back_paints = 0;
void CountHeldBackPaints() {
    ++held_back_paints;
}

// While a trail plays outside tutorial mode the view layer is asked to paint what it held back, but
// only once no suspended component waits; otherwise it is not asked at all.
TEST_F(Trails, WhileATrailPlaysTheViewLayerPaintsWhatItHeldBackOnceNothingWaits) {
    const ui_view_services& installed = _ui_view_services();
    ASSERT_NE(installed.process_pending_repaints, nullptr);
    ui_view_services counting = installed;
    counting.process_pending_repaints = CountHeldBackPaints;
    _ui_set_view_services(&counting);
    held_back_paints = 0;
    _ui_flush_redraw_list();
    EXPECT_EQ(held_back_paints, 0) << "no trail plays";

    ASSERT_EQ(ui_modify("login", "login", uiattr::k_Redraw, 0, 0), 0);
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file(WriteTrail("held_back_trail.txt", kHeader + kLogin).c_str()), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    _ui_flush_redraw_list();
    EXPECT_EQ(held_back_paints, 0) << "a component waits";
    EXPECT_EQ(_ui_redraw_pending(), 1);

    ASSERT_EQ(ui_modify("login", "login", uiattr::k_Redraw, 1, 0), 0);
    ASSERT_EQ(_ui_redraw_pending(), 0);
    _ui_flush_redraw_list();
    EXPECT_EQ(held_back_paints, 1) << "nothing waits";
    _ui_trail_stop_playback();
    _ui_set_view_services(&installed);
}

} // namespace
