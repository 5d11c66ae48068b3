#include "plugin_runtime/tree_moves.h"

#include "pfa/pfa.h"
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

} // namespace
