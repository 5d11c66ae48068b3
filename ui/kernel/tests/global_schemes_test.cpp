// The colour schemes as global attributes and operations: the current scheme, the list of schemes,
// and a scheme added, read, written, parsed and deleted through the operation numbers.
#include "ui/events/settings/colors.h"
#include "ui/events/settings/schemes.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the colour schemes through attributes 4024 and 4025 and operations 6021 to 6026 and 6055,
// then checks what came of each call in the colour table, the scheme records or the error text.
// The current scheme, the list of schemes and the colour table live in the library, which is
// started once for the suite, so a change made by one test is visible to the next. TearDown
// therefore selects Standard again, and a test that adds a scheme deletes it before it ends. A
// scheme travels as a record: an operation fills it by name, the test edits it, and other
// operations add it, turn it into text or parse it back.
class GlobalSchemes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // Tests here begin by expecting Standard, so a test that leaves Modern selected would make a
    // later one fail.
    void TearDown() override { _ui_set_color_scheme("Standard"); }

    // The inquiry hands over an allocated name, which is copied into a string before it is freed.
    // A null name becomes "<null>", so a comparison fails with readable text instead of crashing.
    static std::string Current() {
        char* name = nullptr;
        // EXPECT is needed here because ASSERT returns without a value and so fits only void
        // functions. The closing 0 ends the attribute list.
        EXPECT_EQ(_ui_krn_global_inquire(4024, &name, 0), 0);
        std::string copy = name != nullptr ? name : "<null>";
        freemem(name);
        return copy;
    }
};

// Takes a plain function pointer, so the lambdas passed in cannot capture. GoogleTest allows one
// stderr capture at a time, so the body must not start another.
std::string Errors(void (*body)()) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(GlobalSchemes, TheCurrentSchemeIsReadAndSetByName) {
    EXPECT_EQ(Current(), "Standard");
    ASSERT_EQ(_ui_krn_global_modify(4024, "Modern", 0), 0);
    EXPECT_EQ(Current(), "Modern");
    int32_t popup = 0;
    ASSERT_EQ(_ui_get_color_by_index(28, &popup), 0);
    // The pixel keeps red in its lowest byte: 225 is 0xE1, so (255, 255, 225) reads as 0xE1FFFF.
    // The mask drops the top byte. Index 28 is window colour 12, since the window colours start at
    // 16.
    EXPECT_EQ(popup & 0xFFFFFF, 0xE1FFFF) << "Modern's user colour 3 (255, 255, 225) shows";
    EXPECT_EQ(_ui_krn_global_modify(4024, "No Such Scheme", 0), -1);
    EXPECT_EQ(Current(), "Modern") << "an unknown name changes nothing";
}

TEST_F(GlobalSchemes, TheListOfSchemesIsSortedAndReadOnly) {
    int count = 0;
    char** names = nullptr;
    char* current = nullptr;
    // The list takes two words; the attribute after it still reads its own.
    ASSERT_EQ(_ui_krn_global_inquire(4025, &count, &names, 4024, &current, 0), 0);
    // A lower bound, so that schemes added elsewhere do not break the test.
    ASSERT_GE(count, 23);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "Brick");
    EXPECT_STREQ(current, "Standard");
    // Starts at 1 because each name is compared with the one before it. The order ignores case,
    // and equal names would pass.
    for (int i = 1; i < count; ++i) {
        EXPECT_LE(strcasecmp(names[i - 1], names[i]), 0) << names[i - 1] << " before " << names[i];
    }
    // The caller owns each name, the array and the current name separately. The names go first, as
    // they are reached through the array.
    for (int i = 0; i < count; ++i) {
        freemem(names[i]);
    }
    freemem(names);
    freemem(current);

    // The two words of the list attribute are passed even though the write is refused, so that the
    // closing 0 stands where the list ends.
    const std::string errors = Errors([] { EXPECT_EQ(_ui_krn_global_modify(4025, 0, nullptr, 0), -1); });
    EXPECT_NE(errors.find("Cannot modify the list of available color schemes"), std::string::npos) << errors;
}

TEST_F(GlobalSchemes, AnAddedSchemeIsReadWrittenParsedAndDeletedByOperation) {
    ui_color_scheme mine{"Mine", {}, {}};
    ui_color_scheme standard{"Standard", {}, {}};
    // The record goes in with its name alone; the operation looks the scheme up by that name and
    // fills in the colours.
    ASSERT_EQ(_ui_krn_global_do_operation(6021, &standard), 0);
    std::memcpy(mine.window, standard.window, sizeof mine.window);
    mine.user[0] = UI_COLOR_NONE | 0x00332211;
    // Entries set to UI_COLOR_NONE are left out of the text: the user list checked below closes
    // right after 112233.
    for (int i = 1; i < UI_SCHEME_USER_COLORS; ++i) {
        mine.user[i] = UI_COLOR_NONE;
    }
    // Values from 0x80 (128) on refer to the scheme's own user colours, so window colour 4 now
    // follows user colour 0.
    mine.window[4] = 0x80;
    ASSERT_EQ(_ui_krn_global_do_operation(6022, &mine), 0);

    // Starts at -1, a value that is neither answer. The operation writes 1 for an added scheme and
    // 0 for a built-in one.
    int user = -1;
    ASSERT_EQ(_ui_krn_global_do_operation(6024, "Mine", &user), 0);
    EXPECT_EQ(user, 1);
    ASSERT_EQ(_ui_krn_global_do_operation(6024, "Standard", &user), 0);
    EXPECT_EQ(user, 0);
    EXPECT_EQ(_ui_krn_global_do_operation(6024, "Mine", nullptr), -1) << "no place for the answer";

    char* text = nullptr;
    ASSERT_EQ(_ui_krn_global_do_operation(6026, &mine, &text), 0);
    ASSERT_NE(text, nullptr);
    // 0x00332211 has red 0x11 in its lowest byte, so the text gives the bytes in the order red,
    // green, blue: 112233.
    EXPECT_NE(std::string(text).find("(Scheme Mine\n    (.User      112233)\n"), std::string::npos) << text;
    ui_color_scheme parsed{};
    // The operation takes the address of the pointer. Passing a second pointer keeps the start of
    // the allocation in text for freemem.
    const char* at = text;
    ASSERT_EQ(_ui_krn_global_do_operation(6025, &at, &parsed), 0);
    EXPECT_STREQ(parsed.name, "Mine");
    EXPECT_EQ(parsed.user[0], mine.user[0]);
    EXPECT_EQ(parsed.user[1], UI_COLOR_NONE);
    // Comparing the raw arrays shows that 0x80 comes back as a reference and is not replaced by
    // the colour it refers to.
    EXPECT_EQ(std::memcmp(parsed.window, mine.window, sizeof parsed.window), 0) << "with the user reference";
    freemem(text);

    ASSERT_EQ(_ui_krn_global_do_operation(6023, "Mine"), 0);
    // A fresh record is used for the lookup after the deletion, so its failure rests on the name
    // being gone from the list.
    ui_color_scheme gone{"Mine", {}, {}};
    EXPECT_EQ(_ui_krn_global_do_operation(6021, &gone), -1);
    EXPECT_EQ(_ui_krn_global_do_operation(6023, "Standard"), -1) << "Standard stays";
}

// A scheme applied for a while puts its colours into the colour table: an RGB window colour as its
// pixel, a reference to a user colour or a basic index as that colour's current pixel, and the user
// colours past the scheme's last one white; the call without a flag puts the window colours back.
TEST_F(GlobalSchemes, ATemporarySchemeLendsItsColoursUntilTheyArePutBack) {
    ui_color_scheme passing{"Passing", {}, {}};
    ui_color_scheme standard{"Standard", {}, {}};
    ASSERT_EQ(_ui_krn_global_do_operation(6021, &standard), 0);
    std::memcpy(passing.window, standard.window, sizeof passing.window);
    passing.user[0] = UI_COLOR_RGB | 0x00332211;
    for (int i = 1; i < UI_SCHEME_USER_COLORS; ++i) {
        passing.user[i] = UI_COLOR_NONE;
    }
    // One entry for each kind of window colour: an RGB value, a reference to user colour 0, and
    // basic index 9.
    passing.window[0] = UI_COLOR_RGB | 0x00665544;
    passing.window[1] = 0x80;
    passing.window[2] = 9;
    // Operation 6055 takes a name and not a record, so the scheme must be in the list before it
    // can be lent.
    ASSERT_EQ(_ui_krn_global_do_operation(6022, &passing), 0);
    const int32_t* table = _ui_krn_color_get_colors();
    ASSERT_NE(table, nullptr);
    // Copies entries 16 to 44, the 29 window colours. A copy is needed because the table is
    // changed in place and is read again through the same pointer.
    const std::vector<int32_t> before(table + 16, table + 45);

    int lent = 0;
    // The flag's address is what tells the two uses apart: with it the scheme is applied, with
    // null the saved colours return.
    ASSERT_EQ(_ui_krn_global_do_operation(6055, "Passing", &lent), 0);
    EXPECT_EQ(table[16], _ui_color_to_pixel(UI_COLOR_RGB | 0x00665544)) << "an RGB value as its pixel";
    EXPECT_EQ(table[17], _ui_color_to_pixel(UI_COLOR_RGB | 0x00332211)) << "user colour 128, as the scheme set it";
    EXPECT_EQ(table[18], table[9]) << "a basic index as its current pixel";
    // Index 129 is user colour 1, which the scheme left as UI_COLOR_NONE.
    EXPECT_EQ(_ui_krn_color_by_index(129), _ui_color_to_pixel(UI_COLOR_RGB | 0xFFFFFF))
        << "user colours past the scheme's last are white";

    ASSERT_EQ(_ui_krn_global_do_operation(6055, "Passing", nullptr), 0);
    EXPECT_EQ(std::vector<int32_t>(table + 16, table + 45), before) << "put back";
    // The name is required even where the null flag asks for the colours to be put back.
    const std::string errors = Errors([] { EXPECT_EQ(_ui_krn_global_do_operation(6055, nullptr, nullptr), -1); });
    EXPECT_NE(errors.find("UI_global_set_temp_color_scheme_Op: NULL color scheme name specified"), std::string::npos)
        << errors;
    // Selecting Standard in TearDown does not remove an added scheme, so it is deleted here.
    ASSERT_EQ(_ui_krn_global_do_operation(6023, "Passing"), 0);
}

// A black user colour is a colour like any other: it does not end the list on the way through the
// scheme text.
TEST_F(GlobalSchemes, ABlackUserColourKeepsItsPlaceThroughTheText) {
    // User colours are written as six hex digits each with nothing between them: 000000 is black
    // and FFFFE1 is (255, 255, 225).
    const char* const text = "(Scheme Night\n    (.User      000000FFFFE1)\n)\n";
    const char* at = text;
    ui_color_scheme night{};
    ASSERT_EQ(_ui_krn_global_do_operation(6025, &at, &night), 0);
    // Black must differ from UI_COLOR_NONE even though its colour bits are zero; otherwise the
    // list would seem to end at its first entry.
    EXPECT_NE(night.user[0], UI_COLOR_NONE);
    EXPECT_EQ(night.user[0] & 0xFFFFFF, 0);
    EXPECT_EQ(night.user[1], ui_color_rgb(0xFF, 0xFF, 0xE1));
    EXPECT_EQ(night.user[2], UI_COLOR_NONE);
    char* written = nullptr;
    ASSERT_EQ(_ui_krn_global_do_operation(6026, &night, &written), 0);
    // Both colours are written again, so the second one keeps its position.
    EXPECT_NE(std::string(written).find("(.User      000000FFFFE1)"), std::string::npos) << written;
    freemem(written);
}

// A temporary scheme sets the user colours and the window colours from a scheme's record for a
// while; without the flag pointer the saved window colours come back.
TEST_F(GlobalSchemes, ATemporarySchemeLastsUntilTheSavedColoursComeBack) {
    constexpr int kPopupHelpBackground = 28;
    // The window colours are saved by value, entries 16 to 44, for comparison after the restore.
    int32_t before[29] = {};
    for (int i = 0; i < 29; ++i) {
        ASSERT_EQ(_ui_get_color_by_index(16 + i, &before[i]), 0);
    }
    int flag = 0;
    ASSERT_EQ(_ui_krn_global_do_operation(6055, "Modern", &flag), 0);
    int32_t popup = 0;
    ASSERT_EQ(_ui_get_color_by_index(kPopupHelpBackground, &popup), 0);
    EXPECT_EQ(popup & 0xFFFFFF, 0xE1FFFF) << "Modern's user colour 3 (255, 255, 225) through user colour 131";
    // User colours are numbered from 128, so user colour 3 is read as index 131.
    int32_t user = 0;
    ASSERT_EQ(_ui_get_color_by_index(131, &user), 0);
    EXPECT_EQ(user & 0xFFFFFF, 0xE1FFFF);
    const char* name = nullptr;
    ASSERT_EQ(_ui_get_scheme_name(&name), 0);
    EXPECT_STREQ(name, "Standard") << "the current scheme stays";

    ASSERT_EQ(_ui_krn_global_do_operation(6055, "Modern", nullptr), 0);
    for (int i = 0; i < 29; ++i) {
        int32_t after = 0;
        ASSERT_EQ(_ui_get_color_by_index(16 + i, &after), 0);
        EXPECT_EQ(after, before[i]) << 16 + i;
    }
    EXPECT_NE(Errors([] { EXPECT_EQ(_ui_krn_global_do_operation(6055, nullptr, nullptr), -1); })
                  .find("NULL color scheme name specified"),
              std::string::npos);
    // An unknown name fails in the applying form as well, with a valid flag pointer.
    EXPECT_EQ(_ui_krn_global_do_operation(6055, "No Such Scheme", &flag), -1);
}

} // namespace
