#include "plugin_runtime/tree_moves.h"

#include "pfa/pfa.h"
#include "plugin_runtime/file_names.h"
#include "plugin_runtime/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TreeMoves : public plugin_runtime_test::ScratchFolder {
protected:
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    void file(const std::string& name, const std::string& text) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name) << text;
    }
    std::string text(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(TreeMoves, ReplacesAnExistingTargetTree) {
    file("src/a.txt", "new");
    file("dst/old.txt", "old");
    EXPECT_EQ(dir_move_by_name(at("src").c_str(), at("dst").c_str()), PFA_OK);
    EXPECT_FALSE(fs::exists(dir_ / "src"));
    EXPECT_EQ(text("dst/a.txt"), "new");
    EXPECT_FALSE(fs::exists(dir_ / "dst/old.txt"));
    EXPECT_EQ(listing(), (std::set<std::string>{"dst"}));
}

TEST_F(TreeMoves, AFailedMoveLeavesSourceAndTargetAsTheyWere) {
    struct Case {
        const char* source;
        const char* target;
        const char* kept_in_target; // a file of the old target that must survive
    };
    const Case cases[] = {
        // A tree cannot move into itself: the target below it keeps its files.
        {"tree", "tree/inner", "tree/inner/keep.txt"},
        // The target's parent is a plain file, so nothing can be written there.
        {"tree", "plain.txt/sub", nullptr},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file("tree/data.txt", "data");
        file("tree/inner/keep.txt", "keep");
        file("plain.txt", "plain");
        EXPECT_NE(dir_move_by_name(at(c.source).c_str(), at(c.target).c_str()), PFA_OK) << c.target;
        EXPECT_EQ(text("tree/data.txt"), "data") << c.target;
        if (c.kept_in_target != nullptr) {
            EXPECT_EQ(text(c.kept_in_target), "keep") << c.target;
        }
        EXPECT_EQ(listing(), (std::set<std::string>{"tree", "plain.txt"})) << c.target;
        EXPECT_EQ(fs::directory_entry(dir_ / "tree/inner").is_directory(), true);
    }
}

TEST_F(TreeMoves, MissingSourceAndFileMoves) {
    EXPECT_EQ(dir_move_by_name(at("none").c_str(), at("dst").c_str()), PFA_NOT_FOUND);
    file("one.txt", "1");
    EXPECT_EQ(file_move_by_name(at("one.txt").c_str(), at("two.txt").c_str()), PFA_OK);
    EXPECT_EQ(text("two.txt"), "1");
    EXPECT_FALSE(fs::exists(dir_ / "one.txt"));
    file("gone/x.txt", "x");
    EXPECT_EQ(dir_delete_by_name(at("gone").c_str(), 1), 1);
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// The second deletion removes the whole tree; a read-only file below stops it unless forced.
TEST_F(TreeMoves, SecondDeletionForcesReadOnlyEntries) {
    struct Case {
        int force;
        int result;
        bool remains;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 1, false}}) {
        file("locked/inner/x.txt", "x");
        fs::permissions(dir_ / "locked/inner/x.txt", fs::perms::owner_read);
        EXPECT_EQ(dir_delete_by_name2(at("locked").c_str(), c.force), c.result) << c.force;
        EXPECT_EQ(fs::exists(dir_ / "locked/inner/x.txt"), c.remains) << c.force;
    }
    EXPECT_EQ(dir_delete_by_name2(at("never").c_str(), 1), 0);
}

TEST_F(TreeMoves, RenamesAFileWithAllItsVersions) {
    struct Case {
        std::set<std::string> before;
        std::string from;
        std::string to;
        int result;
        std::set<std::string> after;
    };
    const Case cases[] = {
        {{"m.prt.1", "m.prt.2", "m.prt.3"}, "m.prt.*", "n.prt", 1, {"n.prt.1", "n.prt.2", "n.prt.3"}},
        {{"m.prt.1", "m.prt.3"}, "m.prt.*", "n.prt.*", 1, {"n.prt.1", "n.prt.3"}},
        {{"m.prt.1", "m.prt.3"}, "m.prt.3", "k.prt.3", 1, {"m.prt.1", "k.prt.3"}},
        {{"u.prt"}, "u.prt.*", "w.prt", 1, {"w.prt.1"}},
        {{"plain.txt"}, "plain.txt", "other.txt", 1, {"other.txt"}},
        {{"m.prt.1", "m.prt.2"}, "m.prt.*", "none/n.prt", 0, {"m.prt.1", "m.prt.2"}},
        {{"x.prt.1"}, "m.prt.*", "n.prt", 0, {"x.prt.1"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const std::string& name : c.before)
            file(name, name);
        const std::string from = at(c.from);
        const std::string to = at(c.to);
        EXPECT_EQ(File_rename(std::u16string(from.begin(), from.end()).c_str(),
                              std::u16string(to.begin(), to.end()).c_str()),
                  c.result)
            << c.from << " -> " << c.to;
        EXPECT_EQ(listing(), c.after) << c.from << " -> " << c.to;
    }
    const std::u16string long_name(300, u'a');
    EXPECT_EQ(File_rename(long_name.c_str(), u"b"), 0);
}

TEST(FileNames, VersionsPartsAndSizes) {
    char out[64];
    EXPECT_EQ(path_split_version("dir/name.prt.12", out), 12);
    EXPECT_STREQ(out, "dir/name.prt");
    EXPECT_EQ(path_split_version("C:\\d\\name.prt", out), 0);
    EXPECT_STREQ(out, "C:\\d\\name.prt");
    EXPECT_EQ(path_split_version("dir.3\\", out), 0);
    EXPECT_STREQ(out, "dir.3");
    EXPECT_EQ(path_split_version("v1.2x", out), 0);

    struct Parts {
        const char16_t* path;
        const char16_t* directory;
        const char16_t* base;
        const char16_t* extension;
    };
    const Parts parts[] = {
        {u"C:\\a\\b.c.d", u"C:\\a\\", u"b", u".c.d"},
        {u"/x/.profile", u"/x/", u".profile", u""},
        {u"name", u"", u"name", u""},
        {u"/x/", u"/x/", u"", u""},
    };
    for (const Parts& c : parts) {
        char16_t d[64];
        char16_t b[64];
        char16_t e[64];
        EXPECT_EQ(path_split_parts(c.path, d, b, e), 0);
        EXPECT_EQ(std::u16string(d), c.directory);
        EXPECT_EQ(std::u16string(b), c.base);
        EXPECT_EQ(std::u16string(e), c.extension);
    }

    struct Size {
        uint64_t bytes;
        const char* text;
    };
    const Size sizes[] = {{0, "0 bytes"},           {1023, "1023 bytes"},    {1024, "1 Kbytes"},
                          {1048575, "1023 Kbytes"}, {1048576, "1 Mbytes"},   {1073741823, "1023 Mbytes"},
                          {1073741824, "1 Gbytes"}, {5ull << 30, "5 Gbytes"}};
    for (const Size& c : sizes) {
        size_to_text(c.bytes, out);
        EXPECT_STREQ(out, c.text) << c.bytes;
    }
}

} // namespace
