// Ghost playback ("play"): GhostFile lines enter their copies in the file table for the resource
// reader, names outside the ghost file form are refused, and lines of no kind go to the trail.
#include "ui/events/desktop/ghost.h"

#include "ui/events/desktop/ghost_arguments.h"

#include "ui/events/desktop/tests/ghost_attributes.h"
#include "ui/events/ghost.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/timers.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/operations.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <cstring>
#include <vector>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

TEST(GhostPlay, PlaybackWinsOverRecording) {
    ASSERT_TRUE(ui_testing::start());
    EXPECT_EQ(_ui_ghost_playback_on(), 1);
    EXPECT_EQ(_ui_ghost_recording_on(), 0);
    const char data[] = "x";
    EXPECT_EQ(_ui_ghost_event(UI_GHOST_LIBRARY_ENTRY, u"login", u".res", data, int32_t(sizeof data)), -1);
    // The replay writes no trail of its own.
    EXPECT_EQ(_ui_trail_output_on(), 0);
}

// Tests of what a replay does once per program run in a fresh program with the ghost options given;
// its exit status, and what it wrote in fresh.log.
constexpr const char* kFreshSwitch = "GHOST_PLAY_FRESH";

int RunFresh(const char* test, const char* options) {
    const std::string command = std::string("UI_GHOST='") + options + "' " + kFreshSwitch + "=1 " +
                                std::filesystem::read_symlink("/proc/self/exe").string() + " --gtest_filter=" + test +
                                " > fresh.log 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FreshLog() {
    std::ifstream in("fresh.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the bare name "probe" finds probe.png.
TEST(GhostPlayFresh, ABareNameFindsItsPngFile) {
    if (std::getenv(kFreshSwitch) == nullptr) {
        GTEST_SKIP() << "run by GhostPlay.PngFilesComeFirstUnlessTheWordBifIsSet";
    }
    // What the program chose before the replay started.
    _ui_image_set_png_first(0);
    ASSERT_TRUE(ui_testing::start());
    std::_Exit(_ui_image_load("probe", 0) == 0 ? 10 : 11);
}

// A replay searches PNG files first, whatever the program chose, unless the options hold "bif".
TEST(GhostPlay, PngFilesComeFirstUnlessTheWordBifIsSet) {
    std::vector<uint32_t> pixels(4, 0xff2040c0u);
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS | (7 << 24), 2, 2, 32, 0, 0,
                       pixels.data()};
    void* png = nullptr;
    int32_t size = 0;
    ASSERT_EQ(_ui_image_write_data("probe", &frame, &png, &size), 0);
    std::ofstream("probe.png", std::ios::binary).write(static_cast<const char*>(png), size);
    freemem(png);
    struct Case {
        const char* options;
        int exit_code;
    };
    for (const Case& c : {Case{"play", 10}, Case{"play bif", 11}}) {
        EXPECT_EQ(RunFresh("GhostPlayFresh.ABareNameFindsItsPngFile", c.options), c.exit_code) << c.options;
    }
    std::remove("probe.png");
}

int idles = 0;
int CountIdle(void*, void*) {
    ++idles;
    return 0;
}

// The replay's first AddComponent on the desktop, like its first Create, ends the callback
// processing of the program, and only once: the idle timer armed before it is killed once.
TEST(GhostPlayFresh, TheFirstDesktopAddComponentEndsCallbacksOnce) {
    if (std::getenv(kFreshSwitch) == nullptr) {
        GTEST_SKIP() << "run by GhostPlay.TheFirstDesktopAddComponentEndsCallbacksOnce";
    }
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_krn_global_add_action(UI_IDLE_ACTION, CountIdle, nullptr, nullptr), 0);
    ASSERT_EQ(_ui_krn_set_idle_delay(100), 0);
    struct Step {
        const char16_t* line;
        int idles;
    };
    const Step steps[] = {
        {u"~ GhostExecute `UI Desktop` `UI Desktop` `AddComponent` 2053 \\\n 5", 0},
        {u"~ GhostExecute `UI Desktop` `UI Desktop` `AddComponent` 2053 \\\n 5", 1},
        {u"~ GhostCreate `fresh` `no such resource`", 2},
    };
    for (const Step& step : steps) {
        _ui_idle_timer_arm();
        ::testing::internal::CaptureStderr();
        _ui_ghost_replay_line(step.line);
        ::testing::internal::GetCapturedStderr();
        ui_testing::advance(200);
        EXPECT_EQ(idles, step.idles) << std::string(step.line, step.line + 20);
    }
    _ui_krn_set_idle_delay(0);
    std::_Exit(::testing::Test::HasFailure() ? 11 : 10);
}

TEST(GhostPlay, TheFirstDesktopAddComponentEndsCallbacksOnce) {
    EXPECT_EQ(RunFresh("GhostPlayFresh.TheFirstDesktopAddComponentEndsCallbacksOnce", "play"), 10) << FreshLog();
}

// A line the trail plays itself first shows what the replayed lines before it drew.
TEST(GhostPlay, ATrailLineFlushesSuspendedRedraws) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("held", "(Dialog held (Components (PushButton ok)) (Resources))"), 0);
    ASSERT_EQ(_ui_redraw_list_suspend(ui_testing::component("held", "ok")), 0);
    ASSERT_EQ(_ui_redraw_pending(), 1);
    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostManage `held`"), 0);
    EXPECT_EQ(_ui_redraw_pending(), 1);
    EXPECT_EQ(_ui_ghost_replay_line(u"~ Activate `held` `ok`"), -1);
    EXPECT_EQ(_ui_redraw_pending(), 0);
    ui_testing::destroy_device("held");
}

TEST(GhostPlay, FileLinesServeTheirCopies) {
    ASSERT_TRUE(ui_testing::start());
    struct Case {
        const char16_t* line;
        int result;
    };
    const Case cases[] = {
        {u"~ GhostFile `login` `.res` `ghost000001.res`", 0},
        {u"~ GhostFILE `other` `.res` `ghost000002.res`", 0},
        // Refused, and so reported as not replayed, but consumed.
        {u"~ GhostFile `evil` `.res` `../x.res`", 0},
        {u"~ GhostFile `evil2` `.res` `/etc/ghost000003.res`", 0},
        {u"~ GhostFile `cut` `.res`", 0},
        {u"~ GhostFile `login` `.res` `ghost000001.res`", 0},
        {u"~ GhostBogus 1", -1},
        {u"~ Activate `login` `ok`", -1},
        {u"~ Command `bold` 1", 0},
        {u"! comment", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_ghost_replay_line(c.line), c.result) << std::string(c.line, c.line + 24);
    }
    const char16_t* login = ui_files_have_versions_helper(u"login", u".res");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(std::u16string(login), u"ghost_play/ghost000001.res");
    EXPECT_NE(ui_files_have_versions_helper(u"other", u".res"), nullptr);
    EXPECT_EQ(ui_files_have_versions_helper(u"evil", u".res"), nullptr);
    EXPECT_EQ(ui_files_have_versions_helper(u"evil2", u".res"), nullptr);
    EXPECT_EQ(ui_files_have_versions_helper(u"login", u".crc"), nullptr);
}

// A compiled copy goes into the resource store as its line is played (the reader would not look for
// it), through the global operation that compares a compiled file's version with the store's.
TEST(GhostPlay, ACompiledCopyIsInTheStoreAtOnce) {
    ASSERT_TRUE(ui_testing::start());
    std::ofstream("ghost_play/ccopy.res") << "(Dialog ccopy (Components (PushButton b)) (Resources))\n";
    void* block = nullptr;
    int32_t size = 0;
    ASSERT_EQ(WriteCompiledResourceFile("ghost_play/ccopy.res", &block, &size), 0);
    std::ofstream("ghost_play/ghost000009.crc", std::ios::binary).write(static_cast<const char*>(block), size);
    freemem(block);
    const DBHandle root = _ui_mgr_resource_root();
    ASSERT_EQ(db_subkey_by_name(root, "ccopy"), DB_NULL_HANDLE);
    ASSERT_EQ(_ui_ghost_replay_line(u"~ GhostFile `ccopy` `.crc` `ghost000009.crc`"), 0);
    const DBHandle dialog = db_subkey_by_name(root, "ccopy");
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    EXPECT_NE(db_subkey_by_name(dialog, "b"), DB_NULL_HANDLE);

    struct Case {
        const char* path;
        bool out;
        int result;
        int same;
    };
    const Case cases[] = {
        {"ghost_play/ghost000009.crc", true, 0, 1},
        {"ghost_play/none.crc", true, 0, 0},
        {"ghost_play/ccopy.res", true, 0, 0},
        {"ghost_play/ghost000009.crc", false, -1, -7},
    };
    for (const Case& c : cases) {
        int same = -7;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_krn_global_do_operation(6065, c.path, "ccopy2", c.out ? &same : nullptr), c.result) << c.path;
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(same, c.same) << c.path;
    }
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

int exit_result = 0;

// What the application did inside the activated dialog's loop: it ended the dialog.
int ReplayExit(void*, void*) {
    exit_result = _ui_ghost_replay_line(u"~ GhostExit `session`");
    return 0;
}

// A session as the recorder writes it, replayed in a program that has no dialog of its own: the
// dialog comes from its ghost copy, and each line does to it what the application did.
TEST(GhostPlay, DeviceAndModifyLinesRedoTheSession) {
    ASSERT_TRUE(ui_testing::start());
    std::ofstream("ghost_play/ghost000007.res") << "(Dialog session (Components (PushButton name)) (Resources))";
    ASSERT_EQ(_ui_ghost_replay_line(u"~ GhostFile `session` `.res` `ghost000007.res`"), 0);
    ASSERT_EQ(_ui_ghost_replay_line(u"~ GhostCreate `session` `session`"), 0);
    const DBHandle name = ui_testing::component("session", "name");
    ASSERT_NE(name, DB_NULL_HANDLE);
    const int attribute = AttributeOfKind(name, {4});
    ASSERT_NE(attribute, 0);
    const std::string attribute_name = _ui_krn_attr_name(name, attribute);
    // The recorder continues a Modify line before its value.
    const std::string modify =
        "~ GhostModify `session` `name` `" + attribute_name + "` " + std::to_string(attribute) + " \\\n `Your name`";
    ASSERT_EQ(_ui_ghost_replay_line(Wide(modify).c_str()), 0);
    const auto* stored = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(name, attribute));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::u16string(stored), u"Your name");
    // A one-bit attribute, turned to the other state.
    const int bit = AttributeOfKind(name, {6});
    ASSERT_NE(bit, 0);
    const int turned = _ui_attr_retrieve_int(name, bit) == 0 ? 1 : 0;
    const std::string bit_line = "~ GhostModify `session` `name` `" + std::string(_ui_krn_attr_name(name, bit)) + "` " +
                                 std::to_string(bit) + " \\\n " + std::to_string(turned);
    ASSERT_EQ(_ui_ghost_replay_line(Wide(bit_line).c_str()), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(name, bit), turned) << bit_line;

    const DBHandle session = ui_testing::component("session", "session");
    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostManage `session`"), 0);
    EXPECT_NE(_ui_attr_retrieve_int(session, uiattr::k_Managed), 0);
    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostUnmanage `session`"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(session, uiattr::k_Managed), 0);
    // Activation runs the dialog's loop until the Exit line ends it, which stops the trail's step.
    ASSERT_NE(ui_set_timer(10, ReplayExit, nullptr, nullptr), nullptr);
    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostActivate `session`"), 0);
    EXPECT_EQ(exit_result, -2);
    EXPECT_NE(_ui_attr_retrieve_int(session, uiattr::k_Managed), 0);
    // The dialog's loop has ended.
    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostExit `session`"), 0);
    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostDestroy `session`"), 0);
    EXPECT_EQ(ui_testing::component("session", "session"), DB_NULL_HANDLE);
}

std::u16string LabelOf(DBHandle component, int attribute) {
    const auto* stored = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, attribute));
    return stored != nullptr ? stored : u"";
}

// Lines recorded inside two runs of a callback are kept apart, not replayed when read, and each
// run of the application's callback replays the lines of its own recorded run.
TEST(GhostPlay, CallbackLinesWaitForTheirCallback) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("live", "(Dialog live (Components (PushButton ok)) (Resources))"), 0);
    const DBHandle live = ui_testing::component("live", "live");
    const DBHandle ok = ui_testing::component("live", "ok");
    const int attribute = AttributeOfKind(ok, {4});
    ASSERT_NE(attribute, 0);
    const std::string modify = "~ GhostModify `live` `ok` `" + std::string(_ui_krn_attr_name(ok, attribute)) + "` " +
                               std::to_string(attribute) + " \\\n ";
    const std::string begin = "~ GhostBegin `live` `live` `PostManageNotify` 64";
    const std::string end = "~ GhostEnd `live` `live` `PostManageNotify` 64";
    const std::string nested_begin = "~ GhostBegin `live` `ok` `Resize` 6";
    const std::string nested_end = "~ GhostEnd `live` `ok` `Resize` 6";
    struct Line {
        std::string text;
        int result;
    };
    const Line lines[] = {
        {begin, 0},
        {modify + "`First`", 0},
        // Kept with the run, and the End of the nested callback does not close the outer one.
        {nested_begin, 0},
        {nested_end, 0},
        // A line of no kind is dropped while a run is read.
        {"~ Activate `live` `ok`", 0},
        {end, 0},
        {begin, 0},
        {modify + "`Second`", 0},
        {end, 0},
        // After the run the lines are the trail's again.
        {"~ Activate `live` `ok`", -1},
    };
    for (const Line& line : lines) {
        EXPECT_EQ(_ui_ghost_replay_line(Wide(line.text).c_str()), line.result) << line.text;
    }
    EXPECT_EQ(LabelOf(ok, attribute), u"");
    EXPECT_EQ(_ui_ghost_has_callback_lines(live, 64), 1);
    EXPECT_EQ(_ui_ghost_has_callback_lines(live, 6), 0);
    EXPECT_EQ(_ui_ghost_has_callback_lines(ok, 6), 0);

    ASSERT_EQ(_ui_ghost_event(13, uint32_t(live), 64), 0);
    EXPECT_EQ(LabelOf(ok, attribute), u"First");
    // The nested callback's run was read again as it was replayed.
    EXPECT_EQ(_ui_ghost_has_callback_lines(ok, 6), 1);
    ASSERT_EQ(_ui_ghost_event(14, uint32_t(live), 64), 0);
    EXPECT_EQ(_ui_ghost_has_callback_lines(live, 64), 1);
    ASSERT_EQ(_ui_ghost_event(13, uint32_t(live), 64), 0);
    EXPECT_EQ(LabelOf(ok, attribute), u"Second");
    ASSERT_EQ(_ui_ghost_event(14, uint32_t(live), 64), 0);
    EXPECT_EQ(_ui_ghost_has_callback_lines(live, 64), 0);
    EXPECT_EQ(_ui_ghost_event(13, uint32_t(live), 64), -1);
    // Not a notification.
    EXPECT_EQ(_ui_ghost_event(13, uint32_t(live), 1), -1);
    ui_testing::destroy_device("live");
}

int performed = 0;

int CountPerformed(void*, void*) {
    ++performed;
    return 0;
}

TEST(GhostPlay, PerformLinesRunTheCallbacks) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("acts", "(Dialog acts (Components (PushButton ok)) (Resources))"), 0);
    int activate = 1;
    while (activate < 96 && std::string_view(_ui_action_word(activate)) != "Activate") {
        ++activate;
    }
    ASSERT_EQ(ui_set_action("acts", "ok", activate, CountPerformed, nullptr, nullptr), 0);
    const std::string number = std::to_string(activate);
    struct Case {
        std::string line;
        int performed;
    };
    const Case cases[] = {
        {"~ GhostPerform `acts` `ok` `Activate` " + number, 1},
        // Reported and consumed without running anything.
        {"~ GhostPerform `acts` `missing` `Activate` " + number, 0},
        {"~ GhostPerform `acts` `ok` `Activate` 136", 0},
        {"~ GhostPerform `acts` `ok` `Activate`", 0},
    };
    for (const Case& c : cases) {
        performed = 0;
        EXPECT_EQ(_ui_ghost_replay_line(Wide(c.line).c_str()), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(performed, c.performed) << c.line;
    }
    ui_testing::destroy_device("acts");
}

TEST(GhostPlayDeathTest, TheEndOfTheTrailWaitsForShownDialogs) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_ghost_playback_on(), 1);
    EXPECT_EQ(_ui_krn_global_action_exists(56), 1);
    // No dialog is shown: the program ends at once, successfully.
    EXPECT_EXIT(_ui_ghost_trail_ended(), ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(ui_testing::create_device("last", "(Dialog last (Components (PushButton ok)) (Resources))"), 0);
    const DBHandle last = ui_testing::component("last", "last");
    ASSERT_NE(_ui_attr_retrieve_int(last, uiattr::kMapped), 0);
    EXPECT_EQ(_ui_ghost_trail_ended(), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(last, uiattr::k_UserInput), 0);
    // Closing the dialog ends the program.
    EXPECT_EXIT(
        {
            ui_push_action("last", "last", 5);
            ui_testing::run_until_idle();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    ui_testing::destroy_device("last");
}

// Trail playback hands its lines to the ghost player; the dialog stays shown at the end.
TEST(GhostPlay, TrailPlaybackReplaysGhostLines) {
    ASSERT_TRUE(ui_testing::start());
    std::ofstream("ghost_play/ghost000008.res") << "(Dialog walk (Components (PushButton ok)) (Resources))";
    {
        std::ofstream trail("ghost_walk.txt", std::ios::binary);
        trail << "!UI trail file version 1\n"
              << "~ GhostFile `walk` `.res` `ghost000008.res`\n"
              << "~ GhostCreate `walk` `walk`\n"
              << "~ GhostManage `walk`\n";
    }
    const ui_testing::TrailResult result = ui_testing::play_trail("ghost_walk.txt");
    EXPECT_TRUE(result.ok()) << result.failed_line;
    const DBHandle walk = ui_testing::component("walk", "walk");
    ASSERT_NE(walk, DB_NULL_HANDLE);
    EXPECT_NE(_ui_attr_retrieve_int(walk, uiattr::k_Managed), 0);
    ui_testing::destroy_device("walk");
}

TEST(GhostPlay, BrokenDeviceLinesAreConsumedAndLeaveNoDevice) {
    ASSERT_TRUE(ui_testing::start());
    const char16_t* const lines[] = {
        u"~ GhostCreate `gone`",
        u"~ GhostCreate `` `gone`",
        u"~ GhostCreate `gone` `no such resource`",
        u"~ GhostManage ``",
        u"~ GhostDestroy",
        u"~ GhostModify `gone` `name` `Label` 1 \\\n 5",
        u"~ GhostModify `gone` `name` `Label` 776 5",
        u"~ GhostExecute `gone` `name` `Clear` 2001",
        u"~ GhostBegin `gone` `gone` `Resize` 136",
        u"~ GhostBegin `gone` `` `Resize` 6",
    };
    for (const char16_t* line : lines) {
        EXPECT_EQ(_ui_ghost_replay_line(line), 0) << std::string(line, line + 20);
    }
    EXPECT_EQ(ui_testing::component("gone", "gone"), DB_NULL_HANDLE);
}

// A double as the flat word an operation reads it from.
intptr_t DoubleWord(double value) {
    intptr_t word = 0;
    std::memcpy(&word, &value, sizeof value);
    return word;
}

// Each row's arguments are written in their trail forms; reading them back gives the words of the
// same call, so writing those again gives the same texts.
TEST(GhostArguments, WrittenArgumentsReadBackToTheSameCall) {
    ASSERT_TRUE(ui_testing::start());
    static const char* const names[] = {"a", "b"};
    static const char* const labels[] = {"A", "B c"};
    static const char* const images[] = {"x", "y"};
    static const int32_t points[] = {1, 2, 3, 4};
    static const double doubles[] = {0.25, 4};
    static const uint8_t pixels[] = {0xAB, 0x01};
    static const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 1, 8, 0, 0,
                                    const_cast<uint8_t*>(pixels)};
    static const int32_t rect[] = {1, 2, 3, 4};
    int32_t output = 0;
    const std::string value = std::to_string(uiattr::kValue);
    struct Case {
        const char* what;
        std::vector<int32_t> kinds;
        std::vector<intptr_t> words;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"count before its arrays", {29, 32, 32}, {2, intptr_t(names), intptr_t(labels)}, {" 2", " `a` `b`", " `A` `B c`"}},
        {"arrays before their count",
         {32, 34, 29, 8},
         {intptr_t(images), intptr_t(points), 2, 9},
         {" `x` `y`", " 2 1 2 3 4", " 2", " 9"}},
        {"a double, doubles and an attribute list",
         {12, 29, 31, 3},
         {DoubleWord(1.5), 2, intptr_t(doubles), uiattr::kValue, intptr_t(u"v"), 0},
         {" 1.500000", " 2", " 0.250000 4.000000", " `Value` " + value + " `v` `` 0"}},
        {"flags with and without written values",
         {13, 5},
         {intptr_t("node"), 1, intptr_t(u"help"), 0x40, 7, 0x10, intptr_t(&output), 0},
         {" `node`", " 1 `help` 64 7 0"}},
        {"image data and a record behind a pointer",
         {13, 22, 25},
         {intptr_t("img"), intptr_t(&frame), intptr_t(rect)},
         {" `img`", " 23 2 1 8 `AB01`", " 1 1 2 3 4"}},
        {"an output is not written", {1, 8}, {intptr_t(&output), 5}, {" 5"}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> kinds = c.kinds;
        kinds.resize(16, 0);
        ui_krn_args arguments(c.words.data());
        std::vector<std::u16string> texts;
        ASSERT_TRUE(_ui_ghost_write_arguments(0, 0, kinds.data(), &arguments, &texts)) << c.what;
        ASSERT_EQ(texts.size(), c.texts.size()) << c.what;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i], Wide(c.texts[i])) << c.what << " " << i;
        }
        ui_ghost_arguments read;
        ASSERT_TRUE(_ui_ghost_read_arguments(0, 0, kinds.data(), texts, &read)) << c.what;
        ui_krn_args again(read.words.data());
        std::vector<std::u16string> rewritten;
        ASSERT_TRUE(_ui_ghost_write_arguments(0, 0, kinds.data(), &again, &rewritten)) << c.what;
        EXPECT_EQ(rewritten, texts) << c.what;
        if (c.kinds[0] == 1) {
            EXPECT_NE(read.words[0], 0) << "an output gets a record to write to";
        }
    }
    // Texts that do not fit their kinds.
    struct Bad {
        std::vector<int32_t> kinds;
        std::u16string text;
    };
    const Bad bad[] = {
        {{8}, u" `x`"},
        {{13}, u" 5"},
        {{8}, u" 5 6"},
        {{22}, u" 23 2 1 8 `AB0`"},
        {{34, 29}, u" 3 1 2"},
        // A record array holds as many records as its count says (one without a count), or none.
        {{34, 29}, u" 1 1 2 2"},
        {{29, 34}, u" 2 1 1 2"},
        {{34}, u" 2 1 2 3 4"},
        // A flag list holds only the flags that are written, each with its value.
        {{13, 5}, u" `node` 3 1 0"},
        {{13, 5}, u" `node` 16 5 0"},
        {{13, 6}, u" `node` 64 5 0"},
        {{14}, u" `NoSuchClass`"},
    };
    for (const Bad& b : bad) {
        std::vector<int32_t> kinds = b.kinds;
        kinds.resize(16, 0);
        ui_ghost_arguments read;
        EXPECT_FALSE(_ui_ghost_read_arguments(0, 0, kinds.data(), {b.text}, &read)) << std::string(b.text.begin(), b.text.end());
    }
}

// Execute, GlobalExecute and GlobalModify lines make the recorded calls again; lines out of range
// or with arguments that do not fit are reported and consumed.
TEST(GhostPlay, OperationAndGlobalLinesRedoTheCalls) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("ops", "(Dialog ops (Components (PushButton ok)) (Resources))"), 0);
    const std::string label = std::to_string(uiattr::kLabel);
    const std::string add = "~ GhostExecute `ops` `ops` `AddComponent` 2053 \\\n `added` \\\n `PushButton` \\\n `Label` " +
                            label + " `Hello` `` 0";
    EXPECT_EQ(_ui_ghost_replay_line(Wide(add).c_str()), 0);
    const DBHandle added = ui_testing::component("ops", "added");
    ASSERT_NE(added, DB_NULL_HANDLE);
    EXPECT_EQ(LabelOf(added, uiattr::kLabel), u"Hello");

    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostGlobalModify 4009 \\\n 7"), 0);
    EXPECT_EQ(_ui_get_dialog_top_offset(), 7);
    EXPECT_EQ(_ui_ghost_replay_line(u"~ GhostGlobalExecute `SetColorRGB` 6017 \\\n 130 \\\n 255"), 0);
    int32_t rgb = 0;
    ASSERT_EQ(_ui_get_color_by_index(130, &rgb), 0);
    EXPECT_EQ(rgb & 0xFFFFFF, 255);

    const char16_t* const refused[] = {
        u"~ GhostExecute `ops` `ops` `Nothing` 1999",
        u"~ GhostExecute `ops` `missing` `RaiseDialog` 2009",
        u"~ GhostExecute `ops` `ops` `AddComponent` 2053 \\\n 5",
        u"~ GhostGlobalModify 4034 \\\n 1",
        u"~ GhostGlobalExecute `Nothing` 6999",
        u"~ GhostGlobalExecute `SetColorRGB` 6017 \\\n `red`",
    };
    for (const char16_t* line : refused) {
        EXPECT_EQ(_ui_ghost_replay_line(line), 0) << std::string(line, line + 30);
    }
    EXPECT_EQ(ui_testing::child_names(ui_testing::component("ops", "ops")).size(), 2u);
    ui_testing::destroy_device("ops");
}

// Recorded lines of a notification make its action one the kernel runs, and its run replays them.
TEST(GhostPlay, RecordedCallbacksRunWhenTheKernelRunsTheAction) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("kern", "(Dialog kern (Components (PushButton ok)) (Resources))"), 0);
    const DBHandle kern = ui_testing::component("kern", "kern");
    const DBHandle ok = ui_testing::component("kern", "ok");
    constexpr int kChildResize = 73;
    EXPECT_EQ(_ui_krn_action_is_set(kern, kChildResize), 0);
    const std::string label = std::to_string(uiattr::kLabel);
    const std::string lines[] = {
        "~ GhostBegin `kern` `kern` `ChildResize` 73",
        "~ GhostModify `kern` `ok` `Label` " + label + " \\\n `Resized`",
        "~ GhostEnd `kern` `kern` `ChildResize` 73",
    };
    for (const std::string& line : lines) {
        ASSERT_EQ(_ui_ghost_replay_line(Wide(line).c_str()), 0) << line;
    }
    EXPECT_EQ(_ui_krn_action_is_set(kern, kChildResize), 1);
    EXPECT_EQ(LabelOf(ok, uiattr::kLabel), u"");
    _ui_krn_process_action(kern, kChildResize);
    EXPECT_EQ(LabelOf(ok, uiattr::kLabel), u"Resized");
    // The run is used up and let go at its End.
    EXPECT_EQ(_ui_krn_action_is_set(kern, kChildResize), 0);
    ui_testing::destroy_device("kern");
}

} // namespace
