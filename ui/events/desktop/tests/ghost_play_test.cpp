// Ghost playback ("play"): GhostFile lines enter their copies in the file table for the resource
// reader, names outside the ghost file form are refused, and lines of no kind go to the trail.
#include "ui/events/desktop/ghost.h"

#include "ui/events/ghost.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
