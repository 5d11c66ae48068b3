// Colour schemes: the text format, activation into the colour table, adding and deleting.
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/schemes.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Activating a scheme changes state shared by the whole process, so TearDown puts Standard back
// after each test; a test may therefore start from Standard whatever ran before it.
class Schemes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override { _ui_set_color_scheme("Standard"); }

    // The name field is the lookup key and the call fills in the colours. EXPECT is used because a
    // gtest ASSERT returns without a value and cannot stand in a function that returns a record.
    static ui_color_scheme Record(const char* name) {
        ui_color_scheme record{name, {}, {}};
        EXPECT_EQ(_ui_color_get_scheme_record(&record), 0) << name;
        return record;
    }
};

TEST_F(Schemes, StandardIsCurrentAtOpenAndAllTwentyThreeAreSortedIgnoringCase) {
    const char* name = nullptr;
    ASSERT_EQ(_ui_get_scheme_name(&name), 0);
    EXPECT_STREQ(name, "Standard");
    char** names = nullptr;
    const int count = _ui_color_scheme_names(&names);
    ASSERT_GE(count, 23);
    // Neighbours are compared, which is enough to prove the whole order; names that differ only in
    // case compare as 0 and pass.
    for (int i = 1; i < count; ++i) {
        EXPECT_LE(strcasecmp(names[i - 1], names[i]), 0) << names[i - 1] << " before " << names[i];
    }
    // The caller owns each string as well as the array. The strings go first, since their
    // addresses are read from the array.
    for (int i = 0; i < count; ++i) {
        freemem(names[i]);
    }
    freemem(names);
}

TEST_F(Schemes, TheListGivesEachNameWithItsOwnKey) {
    int count = -1;
    // With no output pointers at all the call answers -1 instead of writing.
    EXPECT_EQ(_ui_color_scheme_list(nullptr, nullptr, nullptr), -1);
    DBHandle* keys = nullptr;
    char** names = nullptr;
    ASSERT_EQ(_ui_color_scheme_list(&count, &keys, &names), 0);
    ASSERT_GE(count, 23);
    for (int i = 0; i < count; ++i) {
        // The two arrays run in parallel: keys[i] must be the key that a lookup of names[i] finds,
        // so the name is freed only after the comparison.
        EXPECT_EQ(keys[i], _ui_krn_color_get_scheme(names[i])) << names[i];
        freemem(names[i]);
    }
    freemem(names);
    freemem(keys);
}

TEST_F(Schemes, StandardWritesItsTextAndReadsBackTheSameRecord) {
    const ui_color_scheme standard = Record("Standard");
    char* text = nullptr;
    ASSERT_EQ(_ui_write_color_scheme(&standard, &text), 0);
    // The copy serves the searches; the original stays allocated because the parser's position
    // points into it until the end of the test.
    const std::string written = text;
    EXPECT_NE(written.find("    (.User      FFFFE1)\n"), std::string::npos) << written;
    // This line holds 29 pairs of hex digits, one fewer than the thirty that the parser refuses in
    // the next test.
    EXPECT_NE(written.find("    (.Window    0F07080007000F080700040F8000040F070807070007070707070C0007)\n"),
              std::string::npos)
        << written;
    // Zeroed first, so that any non-zero colour found later was put there by the parser.
    ui_color_scheme read{};
    const char* at = text;
    ASSERT_EQ(_ui_parse_color_scheme(&at, &read), 0);
    EXPECT_STREQ(read.name, "Standard");
    EXPECT_EQ(std::memcmp(read.user, standard.user, sizeof read.user), 0);
    EXPECT_EQ(std::memcmp(read.window, standard.window, sizeof read.window), 0);
    // The parser moves the caller's pointer past what it read; here it must have used up the whole
    // text.
    EXPECT_EQ(*at, '\0');
    freemem(text);
}

TEST_F(Schemes, WindowLinesOfThirtyPairsFailAndOfFiveFillTheFirstFiveAndTwentyOne) {
    ui_color_scheme record{};
    // Sixty digits make thirty pairs.
    const std::string thirty = "(Scheme Long\n (.Window " + std::string(60, '0') + ")\n)\n";
    const char* at = thirty.c_str();
    EXPECT_EQ(_ui_parse_color_scheme(&at, &record), -1);

    ui_color_scheme five{};
    // The fill value marks entries that the parser does not touch; 0x55 is none of the values in
    // the text below.
    std::fill(std::begin(five.window), std::end(five.window), 0x55);
    const char* text = "junk before\n(Scheme Short\n    (.Window 0102030405)\n)\n";
    // The text starts with other words, so this also shows that the parser skips ahead to the
    // scheme.
    at = text;
    ASSERT_EQ(_ui_parse_color_scheme(&at, &five), 0);
    for (int i = 0; i < 5; ++i) {
        // Pair n lands at index n - 1: 01 in window[0], 05 in window[4].
        EXPECT_EQ(five.window[i], i + 1);
    }
    // Entry 21 is filled too, although the line ends after five pairs; it holds the value of the
    // fifth.
    EXPECT_EQ(five.window[21], 5);
    EXPECT_EQ(five.window[5], 0x55) << "colours after the last pair stay";
}

TEST_F(Schemes, ModernShowsItsUserColourAsThePopupHelpBackground) {
    ASSERT_EQ(_ui_set_color_scheme("Modern"), 0);
    int32_t rgb = 0;
    ASSERT_EQ(_ui_get_color_by_index(28, &rgb), 0);
    // The stored value has red in the lowest byte, so the text form FFFFE1 reads back as 0xE1FFFF.
    // The mask drops the top byte.
    EXPECT_EQ(rgb & 0xFFFFFF, 0xE1FFFF) << "RGB (255, 255, 225)";
    // Modern maps the window background (20) onto its user colour 0, D4D0C8.
    ASSERT_EQ(_ui_get_color_by_index(20, &rgb), 0);
    // The same byte reversal: D4D0C8 in the text order becomes 0xC8D0D4.
    EXPECT_EQ(rgb & 0xFFFFFF, 0xC8D0D4);
    EXPECT_EQ(_ui_color_is_changed(20), 1);
    ASSERT_EQ(_ui_set_color_scheme("Standard"), 0);
    EXPECT_EQ(_ui_color_is_changed(20), 0) << "Standard gives the system colours back";
    EXPECT_EQ(_ui_set_color_scheme("No such scheme"), -1);
    EXPECT_EQ(_ui_set_color_scheme(""), -1);
}

// Kept at namespace scope because RecordRefresh has no argument that could carry a destination. A
// test clears it before it starts counting.
std::vector<std::pair<int, int>> refreshes;
void RecordRefresh(int mode, int look_changed) {
    refreshes.emplace_back(mode, look_changed);
}

// A scheme switch refreshes the colours; only a switch into or out of high contrast reloads the look
// (fonts and styles) as well.
TEST_F(Schemes, OnlyAHighContrastChangeReloadsTheLook) {
    const ui_settings_hooks kept = _ui_settings_hooks();
    // Starting from a copy keeps the other hooks working while refresh_colors is replaced.
    ui_settings_hooks recording = kept;
    recording.refresh_colors = RecordRefresh;
    _ui_settings_set_hooks(&recording);
    // Changes still pending from earlier tests, such as TearDown's return to Standard, are applied
    // now and then cleared from the record, so that the loop's calls are the only ones counted.
    _ui_color_apply_changes();
    refreshes.clear();
    for (const char* name : {"Teal", "Desert", "High Contrast Black", "Slate"}) {
        ASSERT_EQ(_ui_set_color_scheme(name), 0) << name;
        _ui_color_apply_changes();
    }
    // One entry per switch: Teal and Desert give {1, 0}, entering High Contrast Black gives {3,
    // 1}, and so does leaving it for Slate.
    EXPECT_EQ(refreshes, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}, {3, 1}, {3, 1}}));
    _ui_settings_set_hooks(&kept);
}

TEST_F(Schemes, StandardCannotBeDeletedAndDeletingTheCurrentOneActivatesStandard) {
    EXPECT_EQ(_ui_color_delete_scheme("Standard"), -1);
    // The new scheme takes over Teal's colours; only its name differs.
    ui_color_scheme mine = Record("Teal");
    mine.name = "Mine";
    ASSERT_EQ(_ui_color_add_scheme(&mine), 0);
    EXPECT_EQ(_ui_color_scheme_is_user("Mine"), 1);
    EXPECT_EQ(_ui_color_scheme_is_user("Teal"), 0);
    ASSERT_EQ(_ui_set_color_scheme("Mine"), 0);
    ASSERT_EQ(_ui_color_delete_scheme("Mine"), 0);
    const char* name = nullptr;
    ASSERT_EQ(_ui_get_scheme_name(&name), 0);
    EXPECT_STREQ(name, "Standard");
    // The name is gone after the first deletion, so a second one fails like the deletion of
    // Standard.
    EXPECT_EQ(_ui_color_delete_scheme("Mine"), -1);
}

} // namespace
