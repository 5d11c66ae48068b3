// The choosers' path routines: the wildcard test, pattern lists, drive and directory parts of
// lettered, rooted and network names, and the drive list's images and labels by drive kind.
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "ui/builtin/chooser_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(ChooserWildcard, MatchesByThePatternRules) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        // With 0 the case is folded, beyond ASCII too, as the last row shows with a capital and a
        // small a umlaut; with 1 the letters must be the same.
        int exact_case;
        int expected;
    };
    // In "abcabd" the "ab" at the start fits "*abd" but the "c" after it does not, so the star has
    // to take more and try again at the second "ab". "a?c" refuses "ac" because the "?" uses up
    // the "c" and the pattern's own "c" is left over, while "a?" accepts "a" because only a
    // wildcard is left.
    const Case cases[] = {
        {u"Report.TXT", u"*.txt", 0, 1},
        {u"Report.TXT", u"*.txt", 1, 0},
        {u"Report.txt", u"*.txt", 1, 1},
        // A "?" after a "*" goes with it, and a rest of wildcards matches the ended name.
        {u"a", u"a*?", 0, 1},
        {u"a", u"a?", 0, 1},
        {u"ab", u"a?", 0, 1},
        {u"abc", u"a?", 0, 0},
        {u"abc", u"a?c", 0, 1},
        {u"ac", u"a?c", 0, 0},
        {u"", u"*", 0, 1},
        {u"", u"", 0, 1},
        {u"x", u"", 0, 0},
        {u"y.TXT", u"*.dat", 0, 0},
        {u"abcabd", u"*abd", 0, 1},
        {u"abcab", u"*abd", 0, 0},
        {u"a.b.c", u"*.*.c", 0, 1},
        {u"\u00c4rger.TXT", u"\u00e4*", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_wildcard_match(c.name, c.pattern, c.exact_case), c.expected)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)).size();
    }
}

// Every name is all "a" and every pattern ends in "b", so there is no match. A matcher that tried
// every split between the stars would run practically without end. No time is measured: such a
// matcher would show as a test that hangs.
TEST(ChooserWildcard, ManyStarsAgainstALongNameEndQuickly) {
    const std::u16string pattern = std::u16string(30, u'*') + u"b";
    const std::u16string name(1000, u'a');
    EXPECT_EQ(_ui_wildcard_match(name.c_str(), pattern.c_str(), 0), 0);
    const std::u16string stars_between = u"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
    EXPECT_EQ(_ui_wildcard_match(name.c_str(), stars_between.c_str(), 0), 0);
}

TEST(ChooserWildcard, AnyOfThePatternsMatches) {
    const std::vector<std::string> patterns = {"*.c", "*.h"};
    EXPECT_EQ(_ui_wildcard_match_any("main.H", patterns, 0), 1);
    // A pattern must cover the whole name, so "*.c" does not take "main.cpp". An empty list
    // matches nothing.
    EXPECT_EQ(_ui_wildcard_match_any("main.cpp", patterns, 0), 0);
    EXPECT_EQ(_ui_wildcard_match_any("main.c", {}, 0), 0);
}

// A run of separators counts as one and gives no empty words. A text of separators alone is no
// error: it returns 0 with an empty list. The case of the words is kept.
TEST(ChooserPatterns, SplitsAtBlanksTabsLineEndsAndCommas) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"*.c, *.h\t*.cpp", {"*.c", "*.h", "*.cpp"}},
        {",, \r\n", {}},
        {"*.UIS", {"*.UIS"}},
        {"a\nb,c d", {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        EXPECT_EQ(_ui_chooser_split_patterns(c.text, &words), 0) << c.text;
        EXPECT_EQ(words, c.words) << c.text;
    }
}

// 1023 characters are accepted and the new word replaces the old content of the list. The second
// text has 4 + 1020 = 1024 characters and is refused; the list is then empty, without even the
// "*.c" that stood within the limit.
TEST(ChooserPatterns, RefusesATextOverTheLimitWhole) {
    std::vector<std::string> words = {"kept?"};
    EXPECT_EQ(_ui_chooser_split_patterns(std::string(1023, 'a').c_str(), &words), 0);
    EXPECT_EQ(words.size(), 1u);
    EXPECT_EQ(_ui_chooser_split_patterns(("*.c " + std::string(1020, 'a')).c_str(), &words), -1);
    EXPECT_TRUE(words.empty());
}

// Either kind of slash separates and may trail, and a name without one is its own last component.
TEST(ChooserPaths, LastComponentIgnoresATrailingSeparator) {
    struct Case {
        const char* path;
        const char* last;
    };
    const Case cases[] = {
        {"/a/b/", "b"}, {"/a/b", "b"}, {"name", "name"}, {"t:/x/", "x"}, {"a\\b\\", "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_chooser_last_component(c.path), c.last) << c.path;
    }
}

// A rooted name has no drive, a lettered one has its letter with the case as given, and a network
// name counts server and share together as the drive. Backslashes come out as slashes in both
// parts.
TEST(ChooserPaths, DrivePartsOfRootedLetteredAndNetworkNames) {
    // An empty drive: "x" names no folder on it.
    const std::filesystem::path root = std::filesystem::current_path() / "paths_drive_t";
    std::filesystem::create_directories(root);
    // The 1 replaces a value that is already set. The variable stays set after the test, so each
    // test that depends on the drive table sets its own.
    setenv("PFA_DRIVES", ("T=" + root.string()).c_str(), 1);
    struct Case {
        const char* name;
        const char* drive;
        const char* dir;
    };
    const Case cases[] = {
        {"/x", "", "/x"},
        {"t:/x", "t:", "/x"},
        {"T:\\x", "T:", "/x"},
        {"//srv/sh/x", "//srv/sh", "/x"},
        {"\\\\srv\\sh\\x", "//srv/sh", "/x"},
    };
    for (const Case& c : cases) {
        pfa* location = _ui_chooser_new_location(c.name);
        ASSERT_NE(location, nullptr) << c.name;
        std::string drive;
        std::string dir;
        EXPECT_EQ(_ui_chooser_drive_part(location, &drive), 0);
        EXPECT_EQ(_ui_chooser_dir_part(location, &dir), 0);
        EXPECT_EQ(drive, c.drive) << c.name;
        EXPECT_EQ(dir, c.dir) << c.name;
        // The test owns each location it makes and frees it before the next turn.
        pfa_free_ozm_file(&location);
    }
}

// The medium number decides the image only in the removable rows: 2 and 1 give the two diskette
// images, 11 and the unlisted 40 the general one. A label starts with "c: " and goes on with the
// volume name, or with the share's path when both server and share are known. An unknown kind has
// no image but still a label.
TEST(ChooserDrives, ImageAndLabelByDriveKind) {
    struct Case {
        const char* what;
        uint32_t type;
        uint32_t media_type;
        const char* volume;
        const char* server;
        const char* share;
        const char* image;
        const char16_t* label;
    };
    const Case cases[] = {
        {"fixed", DRIVE_TYPE_FIXED, 0, "DATA", "", "", "UI fixed device image", u"c: DATA"},
        {"3.5-inch diskette", DRIVE_TYPE_REMOVABLE, 2, "", "", "", "UI floppy device image", u"c: "},
        {"removable medium", DRIVE_TYPE_REMOVABLE, 11, "", "", "", "UI removable device image", u"c: "},
        {"unknown medium", DRIVE_TYPE_REMOVABLE, 40, "", "", "", "UI removable device image", u"c: "},
        {"5.25-inch diskette", DRIVE_TYPE_REMOVABLE, 1, "", "", "", "UI floppy 5.25 device image", u"c: "},
        {"share", DRIVE_TYPE_REMOTE, 0, "", "srv", "data", "UI remote device image", u"c: //srv/data"},
        {"share without its path", DRIVE_TYPE_REMOTE, 0, "", "srv", "", "UI remote device image", u"c: "},
        {"CD", DRIVE_TYPE_CDROM, 0, "DISC", "", "", "UI cdrom device image", u"c: DISC"},
        {"RAM disk", DRIVE_TYPE_RAMDISK, 0, "", "", "", "UI memory device image", u"c: "},
        {"unknown kind", DRIVE_TYPE_UNKNOWN, 0, "", "", "", "", u"c: "},
    };
    for (const Case& c : cases) {
        // Starts from a zeroed record in each row, so no text of the row before remains behind a
        // shorter one.
        drive_info record{};
        record.letter = 'C';
        record.type = c.type;
        record.media_type = c.media_type;
        std::strcpy(record.volume, c.volume);
        std::strcpy(record.server, c.server);
        std::strcpy(record.share, c.share);
        std::string image;
        std::u16string label;
        EXPECT_EQ(_ui_chooser_drive_info("c:", &record, 0, &image, &label), 0) << c.what;
        EXPECT_EQ(image, c.image) << c.what;
        EXPECT_EQ(label, c.label) << c.what;
    }
    // The strings start filled, so the check proves that the call empties them and does not merely
    // leave them alone.
    std::string image = "kept";
    std::u16string label = u"kept";
    EXPECT_EQ(_ui_chooser_drive_info("//srv/data", nullptr, 0, &image, &label), 0);
    EXPECT_TRUE(image.empty() && label.empty()) << "a share name is no drive letter";
}

// The table names T and U in capitals and the list must give "t:" and "u:" in the same order. Both
// folders are made first, so that each drive has a place to point to.
TEST(ChooserDrives, ListedDrivesAreTheDriveTableLowerCased) {
    const std::filesystem::path root = std::filesystem::current_path() / "paths_drives";
    std::filesystem::create_directories(root / "t");
    std::filesystem::create_directories(root / "u");
    setenv("PFA_DRIVES", ("T=" + (root / "t").string() + ",U=" + (root / "u").string()).c_str(), 1);
    std::vector<ui_chooser_drive> drives;
    ASSERT_EQ(_ui_chooser_list_drives(&drives), 0);
    // Asserted, not just expected, because the lines below index the first two entries.
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].name, "t:");
    EXPECT_EQ(drives[1].name, "u:");
    // Only the first three characters are compared, so the rest of the label may differ between
    // machines.
    EXPECT_EQ(drives[0].label.substr(0, 3), u"t: ");
}

// The slash and 1023 letters make 1024 characters, one over what is accepted. The location must
// still read "/x" afterwards, so a refused join changes nothing. A new location of 1024 characters
// is not made at all, which leaves only the first one to free.
TEST(ChooserPaths, JoinedLocationsOverTheLimitAreRefusedWhole) {
    pfa* location = _ui_chooser_new_location("/x");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(_ui_chooser_set_location(location, "", "/" + std::string(1023, 'a')), -1);
    std::string dir;
    _ui_chooser_dir_part(location, &dir);
    EXPECT_EQ(dir, "/x") << "a refused join leaves the location as it was";
    EXPECT_EQ(_ui_chooser_new_location(std::string(1024, 'a')), nullptr);
    pfa_free_ozm_file(&location);
}

} // namespace
