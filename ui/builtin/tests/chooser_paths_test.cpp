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
        int exact_case;
        int expected;
    };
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
    EXPECT_EQ(_ui_wildcard_match_any("main.cpp", patterns, 0), 0);
    EXPECT_EQ(_ui_wildcard_match_any("main.c", {}, 0), 0);
}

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

TEST(ChooserPatterns, RefusesATextOverTheLimitWhole) {
    std::vector<std::string> words = {"kept?"};
    EXPECT_EQ(_ui_chooser_split_patterns(std::string(1023, 'a').c_str(), &words), 0);
    EXPECT_EQ(words.size(), 1u);
    EXPECT_EQ(_ui_chooser_split_patterns(("*.c " + std::string(1020, 'a')).c_str(), &words), -1);
    EXPECT_TRUE(words.empty());
}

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

TEST(ChooserPaths, DrivePartsOfRootedLetteredAndNetworkNames) {
    // An empty drive: "x" names no folder on it.
    const std::filesystem::path root = std::filesystem::current_path() / "paths_drive_t";
    std::filesystem::create_directories(root);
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
        pfa_free_ozm_file(&location);
    }
}

} // namespace
