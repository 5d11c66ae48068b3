/*
 * Checks path parsing, drive mapping, file entries, lists and the narrow path functions, partly
 * through tables of inputs and expected results and partly on real files. The tables mark an
 * expected failure with nullptr or a length of -1. The drive tests share the environment variable
 * PFA_DRIVES, which each sets before its lookups and unsets afterwards. The tests on real files
 * build their trees under one folder, which the fixture clears before and removes after each test.
 */
#include "basictk/baselib/fsentry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(PathRep, ParsesAndNormalisesEachForm) {
    struct Case {
        const char* input;
        const char* text; // nullptr: the parse fails
        // Offset in the text where the last component starts, or -1 when there is none after the
        // root. In //srv/share/dir/f.txt the f stands at 16, while //srv/sh is all root and gives
        // -1.
        int16_t last;
        uint32_t flags;
    };
    const Case cases[] = {
        {"C:/a/./b/../c/", "C:/a/c", 5, 0},
        {"C:\\a\\b", "C:/a/b", 5, 0},
        {"..\\x", "../x", 3, btkPathRep::kUnresolvedUp},
        {"a\\..\\..\\x", "../x", 3, btkPathRep::kUnresolvedUp},
        {"/usr//lib/", "/usr/lib", 5, 0},
        {"/..", "/", -1, 0},
        {"\\\\srv\\share\\dir\\f.txt", "//srv/share/dir/f.txt", 16, 0},
        {"\\\\?\\UNC\\srv\\sh\\a\\..\\b", "//srv/sh/a/../b", 14, 0},
        {"\\\\?\\C:\\x\\.\\y", "C:/x/./y", 7, 0},
        {"\\\\?\\nowhere", nullptr, 0, 0},
        {"\\\\.\\pipe\\x", nullptr, 0, 0},
        {"file:///C:/a", "C:/a", 3, 0},
        {"file://srv/sh", "//srv/sh", -1, 0},
        {"file:////x", nullptr, 0, 0},
        {"file:notes.txt", "notes.txt", 0, 0},
        {"*.txt", "*.txt", 0, btkPathRep::kWildcard},
        {"", "", -1, 0},
    };
    for (const Case& c : cases) {
        btkPathRep path;
        bool parsed = path.Parse(std::string(c.input));
        // A failed parse must also leave the object empty with a root of -1, so no half-read path
        // remains in it.
        if (c.text == nullptr) {
            EXPECT_FALSE(parsed) << c.input;
            EXPECT_TRUE(path.Empty()) << c.input;
            EXPECT_EQ(path.Root(), -1) << c.input;
            continue;
        }
        ASSERT_TRUE(parsed) << c.input;
        EXPECT_EQ(path.Narrow(), c.text) << c.input;
        EXPECT_EQ(path.LastComponent(), c.last) << c.input;
        EXPECT_EQ(path.Flags(), c.flags) << c.input;
    }
}

TEST(PathRep, ResolvesDrivesThroughTheDriveTable) {
    setenv("PFA_DRIVES", "C=/,D=/mnt/data/", 1);
    struct Case {
        const char* input;
        const char* native; // nullptr: cannot be reached here
    };
    const Case cases[] = {
        {"C:\\etc\\hosts", "/etc/hosts"}, {"d:/x", "/mnt/data/x"}, {"D:\\", "/mnt/data"}, {"E:\\x", nullptr},
        {"\\\\srv\\sh\\x", nullptr},      {"rel/x", "rel/x"},
    };
    for (const Case& c : cases) {
        btkPathRep path;
        ASSERT_TRUE(path.Parse(std::string(c.input)));
        std::string native;
        bool reached = path.Native(native);
        EXPECT_EQ(reached, c.native != nullptr) << c.input;
        if (c.native != nullptr) {
            EXPECT_EQ(native, c.native) << c.input;
        }
    }
    // With the variable gone, C: has no folder, so C:/etc must be missing even where /etc exists.
    // A table kept from the lookups above could still find it.
    unsetenv("PFA_DRIVES");
    btkFSEntry unmapped("C:/etc");
    EXPECT_FALSE(unmapped.Exists());
    EXPECT_EQ(unmapped.Status(), BTK_FS_NOT_FOUND);
}

// The one reader of the drive table: letters in either case on both sides, the first entry of a letter,
// nothing for an unmapped letter, a letter without a folder or a character that is no letter.
TEST(PathRep, TheDriveTableIsReadOneWay) {
    setenv("PFA_DRIVES", "c=/,D=/mnt/data,C=/other,E=,x", 1);
    struct Case {
        char16_t letter;
        const char* root;
    };
    const Case cases[] = {{u'C', "/"}, {u'c', "/"}, {u'd', "/mnt/data"}, {u'E', ""},
                          {u'F', ""},  {u'x', ""},  {u'1', ""},          {u'\u00c4', ""}};
    for (const Case& c : cases) {
        // The cast makes a failure show the code unit as a number, since a char stream does not
        // print char16_t as a character.
        EXPECT_EQ(btk_drive_root(c.letter), c.root) << static_cast<int>(c.letter);
    }
    unsetenv("PFA_DRIVES");
    EXPECT_EQ(btk_drive_root(u'C'), "");
}

TEST(FSEntry, NamesParentsAndExtensions) {
    struct Case {
        const char* path;
        const char* parent;
        const char* name;
        const char* extension;
        const char* stripped;
    };
    // A drive or slash root is its own parent and has no name, but C: without a slash has neither
    // parent nor name. Only the last dot of the name counts: archive.tar.gz has the extension gz,
    // and the dot in /dir.d/file gives none.
    const Case cases[] = {
        {"C:\\a", "C:/", "a", "", "C:/a"},
        {"C:\\", "C:/", "", "", "C:/"},
        {"C:", "", "", "", "C:"},
        {"name.txt", "", "name.txt", "txt", "name"},
        {"/a", "/", "a", "", "/a"},
        {"/dir.d/file", "/dir.d", "file", "", "/dir.d/file"},
        {"x/y/archive.tar.gz", "x/y", "archive.tar.gz", "gz", "x/y/archive.tar"},
    };
    for (const Case& c : cases) {
        btkFSEntry entry(c.path);
        EXPECT_EQ(entry.GetParent().Text(), c.parent) << c.path;
        EXPECT_EQ(entry.GetName(), c.name) << c.path;
        EXPECT_EQ(entry.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(entry.StripExtension(), c.stripped) << c.path;
    }
    btkFSEntry base("/srv/data");
    EXPECT_EQ(btkFSEntry(base, "sub/f.txt").Text(), "/srv/data/sub/f.txt");
    btkFSEntry suffixed(base);
    // Concat adds the text as it is, without the separator that the two-argument constructor puts
    // in.
    suffixed.Concat(".bak");
    EXPECT_EQ(suffixed.Text(), "/srv/data.bak");
    EXPECT_TRUE(base.IsAbsolute());
    EXPECT_FALSE(btkFSEntry("rel").IsAbsolute());
}

// A tree with a link to a folder outside it, as a user's work folder may hold.
class TempTree : public ::testing::Test {
protected:
    // The path is made absolute because it becomes a link target, and a relative target would be
    // looked up from the link's own folder. Clearing first removes what an aborted run left. The
    // folder name is fixed, so these tests must run one after another in a working directory.
    void SetUp() override {
        root_ = fs::absolute("tree_case");
        fs::remove_all(root_);
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "outside" / "precious.txt") << "keep me";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(TempTree, CopiesAndRemovesATreeWithoutFollowingItsLinks) {
    btkFSEntry tree((root_ / "tree" / "deep" / "deeper").string());
    ASSERT_TRUE(tree.MakeDir(true));
    // False here means that nothing was made, not that the folder is missing; Status tells the two
    // apart.
    EXPECT_FALSE(tree.MakeDir(true));
    EXPECT_EQ(tree.Status(), BTK_FS_EXISTS);
    std::ofstream(root_ / "tree" / "deep" / "file.txt") << "data";
    fs::create_directory_symlink(root_ / "outside", root_ / "tree" / "deep" / "link");

    btkFSEntry source((root_ / "tree").string());
    btkFSEntry copy((root_ / "copy").string());
    // The target does not exist yet, so it takes the place of the source itself: deep lands in
    // copy/deep, not in copy/tree/deep.
    EXPECT_EQ(source.CopyTo(copy), 0u);
    EXPECT_TRUE(fs::is_symlink(root_ / "copy" / "deep" / "link"));
    EXPECT_EQ(fs::read_symlink(root_ / "copy" / "deep" / "link"), root_ / "outside");
    EXPECT_TRUE(fs::is_directory(root_ / "copy" / "deep" / "deeper"));
    std::ifstream copied(root_ / "copy" / "deep" / "file.txt");
    std::string text;
    copied >> text;
    EXPECT_EQ(text, "data");

    // Removing must delete the link and not what it points to. Had either call gone through it,
    // precious.txt would be gone at the last check.
    EXPECT_EQ(source.RemoveTree(), 0u);
    EXPECT_EQ(copy.RemoveTree(), 0u);
    EXPECT_FALSE(fs::exists(root_ / "tree"));
    EXPECT_FALSE(fs::exists(root_ / "copy"));
    EXPECT_TRUE(fs::exists(root_ / "outside" / "precious.txt"));
}

TEST_F(TempTree, CopiesAFileIntoAFolderAndReportsAMissingSource) {
    std::ofstream(root_ / "a.txt") << "x";
    btkFSEntry file((root_ / "a.txt").string());
    btkFSEntry folder((root_ / "outside").string());
    // The target is an existing folder this time, so the file goes into it under its own name.
    EXPECT_EQ(file.CopyTo(folder), 0u);
    EXPECT_TRUE(fs::exists(root_ / "outside" / "a.txt"));
    btkFSEntry missing((root_ / "none").string());
    EXPECT_EQ(missing.CopyTo(folder), uint32_t{BTK_FS_NOT_FOUND});
}

TEST_F(TempTree, MakesTemporaryFilesThatExist) {
    btkFSEntry folder(root_.string());
    btkFSEntry first, second;
    ASSERT_TRUE(first.SetTempFileIn(folder, "tv"));
    ASSERT_TRUE(second.SetTempFileIn(folder, "tv"));
    // The first file already exists when the second is asked for, so the same prefix must lead to
    // another name.
    EXPECT_NE(first.Text(), second.Text());
    EXPECT_TRUE(first.IsFile());
    EXPECT_EQ(first.GetName().rfind("tv", 0), 0u);
    struct stat info {};
    ASSERT_EQ(stat(first.Text().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; what is left allows reading and writing to
    // the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TempTree, ListsWithAPatternAndCachesAttributes) {
    std::ofstream(root_ / "one.log") << "1";
    std::ofstream(root_ / "two.log") << "22";
    std::ofstream(root_ / "other.txt") << "3";
    fs::create_symlink(root_ / "one.log", root_ / "link.log");
    btkFSList logs(btkFSEntry(root_.string()), "*.log");
    ASSERT_EQ(logs.Count(), 3);
    // The loop adds up totals instead of checking positions, so the test does not depend on the
    // order of the list.
    int links = 0;
    int64_t bytes = 0;
    for (int32_t i = 0; i < logs.Count(); ++i) {
        EXPECT_TRUE(logs[i]->Valid());
        links += logs[i]->IsLink() ? 1 : 0;
        bytes += logs[i]->IsFile() ? logs[i]->Size() : 0;
    }
    EXPECT_EQ(links, 1);
    // One byte from one.log and two from two.log. If link.log also counted as a file, its size
    // would be added and the sum would exceed 3.
    EXPECT_EQ(bytes, 3);
}

TEST_F(TempTree, AnswersWritableAndReadOnly) {
    std::ofstream(root_ / "w.txt") << "x";
    btkFSEntry file((root_ / "w.txt").string());
    EXPECT_TRUE(file.IsWritable());
    ASSERT_TRUE(file.SetReadOnly(true));
    EXPECT_FALSE(file.IsWritable());
    ASSERT_TRUE(file.SetReadOnly(false));
    EXPECT_TRUE(file.IsWritable());
    EXPECT_TRUE(btkFSEntry(root_.string()).IsWritable());
    // Neither x nor the folder "nothing" exists, so the search has to go up two steps.
    EXPECT_EQ(btkFSEntry((root_ / "nothing" / "x").string()).GetExistingAncestor(), root_.string());
}

TEST(NarrowPaths, JoinAndNormaliseTheSandboxesTexts) {
    EXPECT_EQ(path_root_kind("\\\\srv"), 2);
    EXPECT_EQ(path_root_kind("/x"), 1);
    EXPECT_EQ(path_root_kind("C:\\x"), 3);
    EXPECT_EQ(path_root_kind("rel"), 0);

    struct Join {
        const char* base;
        const char* more;
        int32_t length; // -1: the join fails
        const char* out;
        int32_t last;
    };
    // Joining folds "." and ".." as it goes: /a/./b with ../c gives /a/c. Climbing above a
    // relative start fails here, whereas btkPathRep keeps the "..". A byte that is not valid UTF-8
    // comes out as a question mark.
    const Join joins[] = {
        {"/a/./b", "../c", 4, "/a/c", 3},     {"C:\\data", "x\\y", 11, "C:/data/x/y", 10},
        {"/", nullptr, 1, "/", -1},           {"a", "../..", -1, "", 0},
        {"/bad\xff", nullptr, 5, "/bad?", 1},
    };
    for (const Join& j : joins) {
        std::string out;
        // The start value -2 is no valid result, so a call that leaves the offset unset is
        // noticed.
        int32_t last = -2;
        int32_t length = path_join_narrow(j.base, j.more, out, &last);
        EXPECT_EQ(length, j.length) << j.base;
        if (length >= 0) {
            EXPECT_EQ(out, j.out) << j.base;
            EXPECT_EQ(last, j.last) << j.base;
        }
    }

    struct Slash {
        const char* in;
        const char* out;
        int32_t last;
    };
    const Slash slashes[] = {
        {"a\\b//c\\", "a/b//c", 5}, {"name", "name", 0}, {"/", "/", -1}, {"C:\\", "C:/", -1}};
    for (const Slash& c : slashes) {
        std::string out;
        int32_t last = -2;
        path_normalise_slashes(c.in, out, &last);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(last, c.last) << c.in;
    }
}

} // namespace
