// Ghost playback ("play"): GhostFile lines enter their copies in the file table for the resource
// reader, names outside the ghost file form are refused, and lines of no kind go to the trail.
#include "ui/events/desktop/ghost.h"

#include "ui/events/desktop/tests/ghost_attributes.h"
#include "ui/events/ghost.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/krn.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

TEST(GhostPlay, PlaybackWinsOverRecording) {
    ASSERT_TRUE(ui_testing::start());
    EXPECT_EQ(_ui_ghost_playback_on(), 1);
    EXPECT_EQ(_ui_ghost_recording_on(), 0);
    const char data[] = "x";
    EXPECT_EQ(_ui_ghost_event(UI_GHOST_LIBRARY_ENTRY, u"login", u".res", data, int32_t(sizeof data)), -1);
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

} // namespace
