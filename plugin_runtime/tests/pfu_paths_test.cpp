/*
 * Checks the path and file functions of the pfu layer against real files. The fixture gives a test
 * an empty folder and makes it the current directory, so relative names passed to the layer and
 * absolute paths built from dir_ reach the same files. Files are set up and inspected through the
 * standard library, which keeps the expected state independent of the layer. Paths that the layer
 * reports use '|' as separator and are compared through neutral_path. Results are numeric codes:
 * for the file operations 1 stands for success and 5 for a path that cannot be found.
 */
#include "plugin_runtime/pfu_paths.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "plugin_runtime/string_arrays.h"
#include "plugin_runtime/tests/neutral_path.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using plugin_runtime_test::neutral_path;

// Each test works in a fresh folder of its own; misuse reports are logged off and do not stop.
class PfuPaths : public testing::Test {
protected:
    // The starting directory is stored before the change, since dir_ is built from it and TearDown
    // returns to it. Leftovers of an earlier test or run are removed first, so a test may count
    // the entries in its folder.
    void SetUp() override {
        fatal_error_crash_set(0);
        fatal_error_log_set(0, nullptr);
        home_ = fs::current_path();
        dir_ = home_ / "pfu_paths";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    // Without this step the next SetUp would take the test folder for home and nest another one
    // inside it. The files stay on disk until that SetUp clears them.
    void TearDown() override { fs::current_path(home_); }

    // Binary mode keeps line ends and sizes exactly as given. The temporary stream closes at the
    // end of the statement, so the bytes are in the file before the next call looks at it; an
    // empty string still creates the file.
    static void write(const fs::path& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string bytes(const fs::path& name) { return ulmar::test::read_file(name); }
    // Returns a set because directory entries come in no fixed order. The names are copied into it
    // before the array is freed.
    static std::set<std::string> list(const char* folder, const char* pattern) {
        char** names = nullptr;
        EXPECT_EQ(pfu_dir_list(folder, pattern, &names), 1);
        std::set<std::string> out;
        for (int32_t i = 0; i < xar_count(&names); ++i) {
            out.insert(names[i]);
        }
        str_xar_free(&names);
        return out;
    }

    fs::path home_;
    // Absolute, because current_path returns an absolute path, so it stays valid whatever the
    // current directory is.
    fs::path dir_;
};

TEST_F(PfuPaths, ConvertsBetweenTheNeutralAndTheNativeForms) {
    struct Case {
        const char* path;
        const char* neutral;
        int result;
    };
    // Both kinds of slash become '|' and a separator at the end is dropped, so a lone "|" becomes
    // empty. A space or tab ends the conversion with 0: in "a/b c/d" the first slash is changed
    // and the one after the space is kept.
    const Case cases[] = {
        {"/a/b/", "|a|b", 1}, {"C:\\x\\y", "C:|x|y", 1}, {"a|b\\c/d", "a|b|c|d", 1},
        {"|", "", 1},         {"a/b c/d", "a|b c/d", 0}, {"x\ty/z", "x\ty/z", 0},
    };
    for (const Case& c : cases) {
        char path[PFU_PATH_SIZE];
        std::strcpy(path, c.path);
        EXPECT_EQ(pfu_path_to_neutral(path), c.result) << c.path;
        EXPECT_STREQ(path, c.neutral) << c.path;
    }
    char path[] = "|a|b|c";
    // Style 4 writes backslashes and style 3 below writes slashes. The call with 5 gets a text
    // without any '|' and leaves it unchanged.
    pfu_path_to_native(path, 4);
    EXPECT_STREQ(path, "\\a\\b\\c");
    pfu_path_to_native(path, 5);
    EXPECT_STREQ(path, "\\a\\b\\c");
    char other[] = "|a|b";
    pfu_path_to_native(other, 3);
    EXPECT_STREQ(other, "/a/b");
}

TEST_F(PfuPaths, SplitsJoinsAndTestsParents) {
    struct Split {
        const char* name;
        const char* directory;
        const char* base;
        int result;
    };
    // A bare root such as "|" or "C:|" has no base name and answers 29. A root keeps its separator
    // in the directory part, while "a|b|c" loses it and gives "a|b". Separators inside the
    // directory part are not converted, as "a/b" shows.
    const Split splits[] = {
        {"|", "|", "", 29},      {"C:|", "C:|", "", 29},   {"C:|name", "C:|", "name", 1},
        {"|x", "|", "x", 1},     {"a|b|c", "a|b", "c", 1}, {"a/b\\c", "a/b", "c", 1},
        {"name", "", "name", 1},
    };
    for (const Split& c : splits) {
        // The "?" shows that an empty part is really written and not just left alone.
        char directory[PFU_PATH_SIZE] = "?";
        char base[PFU_PATH_SIZE] = "?";
        EXPECT_EQ(pfu_split_path(c.name, directory, base), c.result) << c.name;
        EXPECT_STREQ(directory, c.directory) << c.name;
        EXPECT_STREQ(base, c.base) << c.name;
    }
    char directory[PFU_PATH_SIZE];
    // For a name without a directory this variant reports the current directory, where
    // pfu_split_path gives an empty text. The base name may be left out with null.
    EXPECT_EQ(pfu_split_path_cwd("name", directory, nullptr), 1);
    EXPECT_EQ(std::string(directory), neutral_path(dir_));
    EXPECT_STREQ(pfu_basename("a|b/c"), "c");
    // An empty path has no base name: the answer is null, not an empty text.
    EXPECT_EQ(pfu_basename(""), nullptr);

    char out[PFU_PATH_SIZE] = "?";
    // An overflow is logged as an A-level error, which never stops the process, even in crash mode.
    fatal_error_crash_set(1);
    fatal_error_log_set(1, (dir_ / "errors.log").c_str());
    // 200 characters, a separator and 60 more make 261, which is too long. The call answers 0 and
    // empties the output instead of leaving a shortened path that might name another file.
    EXPECT_EQ(pfu_cat_path(std::string(200, 'a').c_str(), std::string(60, 'b').c_str(), out), 0);
    fatal_error_log_set(0, nullptr);
    fatal_error_crash_set(0);
    EXPECT_STREQ(out, "");
    // The log is a text file of the file layer, which starts a file it opens with "w" with the UTF-8 mark.
    EXPECT_EQ(bytes(dir_ / "errors.log"), "\xEF\xBB\xBF\n*** A-LEVEL ERROR in pfu_cat_path : ***\n\tOverflow!\n");
    // Exactly one '|' joins the parts, whether the directory ends in '|', in '/' or in neither. A
    // null directory or an empty name adds no separator.
    EXPECT_EQ(pfu_cat_path("a|", "b", out), 1);
    EXPECT_STREQ(out, "a|b");
    EXPECT_EQ(pfu_cat_path("a/", "b", out), 1);
    EXPECT_STREQ(out, "a|b");
    EXPECT_EQ(pfu_cat_path(nullptr, "b", out), 1);
    EXPECT_STREQ(out, "b");
    EXPECT_EQ(pfu_cat_path("a", "", out), 1);
    EXPECT_STREQ(out, "a");

    struct Parent {
        const char* child;
        const char* parent;
        int result;
        const char* remainder;
    };
    // Whole components are compared, so "|a|b" is no parent of "|a|bc" although the text starts
    // the same. Kinds of slash do not matter. A path counts as its own parent with an empty
    // remainder, and an empty parent contains any path listed here that is not empty itself. On 0
    // the remainder is not touched.
    const Parent parents[] = {
        {"|a|bc", "|a|b", 0, "?"}, {"|a|b|c", "|a|b", 1, "c"}, {"/a/b/c", "\\a\\b", 1, "c"},
        {"|a|b", "|a|b", 1, ""},   {"|a|b", "", 1, "|a|b"},    {"", "|a", 0, "?"},
    };
    for (const Parent& c : parents) {
        char remainder[PFU_PATH_SIZE] = "?";
        EXPECT_EQ(pfu_is_parent_path(c.child, c.parent, remainder), c.result)
            << c.child << " in " << c.parent;
        EXPECT_STREQ(remainder, c.remainder) << c.child << " in " << c.parent;
    }
}

TEST_F(PfuPaths, AbsolutePaths) {
    struct Case {
        const char* path;
        int absolute;
        const char* normalised;
    };
    // A drive letter is enough to count as absolute, even in "C:rel". The text is normalised in
    // place also when the answer is 0.
    const Case cases[] = {
        {"C:rel", 1, "C:rel"}, {"C:\\x", 1, "C:|x"}, {"/x/", 1, "|x"}, {"rel/x", 0, "rel|x"}};
    for (const Case& c : cases) {
        char path[PFU_PATH_SIZE];
        std::strcpy(path, c.path);
        EXPECT_EQ(pfu_abs_path(path), c.absolute) << c.path;
        EXPECT_STREQ(path, c.normalised) << c.path;
    }
    char out[PFU_PATH_SIZE];
    EXPECT_EQ(pfu_make_abs_path("sub/x", out), 1);
    EXPECT_EQ(std::string(out), neutral_path(dir_ / "sub" / "x"));
    // An absolute path is only normalised; the current directory is not put before it.
    EXPECT_EQ(pfu_make_abs_path("/etc", out), 1);
    EXPECT_STREQ(out, "|etc");
    EXPECT_EQ(pfu_getcwd(out), 1);
    EXPECT_EQ(std::string(out), neutral_path(dir_));
}

TEST_F(PfuPaths, DriveLettersResolveThroughTheDriveTable) {
    write(dir_ / "f.txt", "abc");
    int32_t size = 0;
    // The neutral form of dir_ already starts with '|', so the drive letter is put straight before
    // it.
    EXPECT_EQ(pfu_file_size(("C:" + neutral_path(dir_ / "f.txt")).c_str(), &size), 1); // C is "/"
    EXPECT_EQ(size, 3);
    EXPECT_EQ(pfu_is_dir("D:|"), 1);
    EXPECT_EQ(pfu_stat("Q:|x", nullptr), 5); // an unmapped letter is not found
}

TEST_F(PfuPaths, ReplacesTextAlsoAcrossTheWindowEdge) {
    struct Case {
        std::string data;
        const char* old_text;
        const char* new_text;
    };
    const std::string needle = "NEEDLE";
    // In the first case the needle takes bytes 508 to 513. The second makes the text grow, with
    // matches at the start and the very end. "aaaa" gives "bb", since matches do not overlap, and
    // an empty old text copies the file unchanged.
    const Case cases[] = {
        {std::string(508, 'x') + needle + std::string(600, 'y'), "NEEDLE", "pin"}, // straddles 511
        {needle + "a" + needle + std::string(2000, 'z') + needle, "NEEDLE", "a much longer text"},
        {std::string(1500, 'q'), "NEEDLE", "x"},
        {"aaaa", "aa", "b"},
        {"", "x", "y"},
        {"keep as it is", "", "y"},
    };
    for (const Case& c : cases) {
        write(dir_ / "in.txt", c.data);
        EXPECT_EQ(pfu_replace_string(c.old_text, c.new_text, "in.txt", "out.txt"), 1);
        std::string expected = c.data;
        const std::string from = c.old_text;
        // Works out the expected text in memory. Stepping over the new text keeps it from being
        // searched again: "aaaa" becomes "baa", then "bb". An empty search text has to be
        // excluded, as it matches everywhere and the loop would never end.
        for (size_t at = 0; !from.empty() && (at = expected.find(from, at)) != std::string::npos;
             at += std::strlen(c.new_text)) {
            expected.replace(at, from.size(), c.new_text);
        }
        EXPECT_EQ(bytes(dir_ / "out.txt"), expected) << c.data.size() << " bytes, " << c.old_text;
    }
    // A search text of 512 characters is refused with 4.
    EXPECT_EQ(pfu_replace_string(std::string(512, 'a').c_str(), "b", "in.txt", "out.txt"), 4);
    // The source is opened always: a missing one is made empty, and so is the target.
    EXPECT_EQ(pfu_replace_string("a", "b", "missing.txt", "out.txt"), 1);
    EXPECT_EQ(bytes(dir_ / "out.txt"), "");
    // The file cannot be created here, because its folder does not exist.
    EXPECT_EQ(pfu_replace_string("a", "b", "no/such/folder.txt", "out.txt"), 5);
}

TEST_F(PfuPaths, DirectoriesAreReadWithoutDotEntries) {
    fs::create_directories(dir_ / "d" / "sub");
    write(dir_ / "d" / "a.txt", "");
    write(dir_ / "d" / "b.dat", "");
    EXPECT_EQ(list("d", nullptr), (std::set<std::string>{"a.txt", "b.dat", "sub"}));
    // '*' matches a run of characters and '?' a single one, so "a.txt" fits while "b.dat" and
    // "sub" do not.
    EXPECT_EQ(list("d", "*.t?t"), (std::set<std::string>{"a.txt"}));

    PFU_Dir* reader = nullptr;
    ASSERT_EQ(pfu_dir_open("d|sub", &reader), 1);
    char name[PFU_PATH_SIZE];
    // 3 marks the end of the entries. It comes on the first read, since the folder is empty and
    // its dot entries are skipped.
    EXPECT_EQ(pfu_dir_read(reader, name), 3);
    EXPECT_EQ(pfu_dir_close(&reader), 1);
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(pfu_dir_open("missing", &reader), 5);
    char** names = nullptr;
    EXPECT_EQ(pfu_dir_list("missing", nullptr, &names), 5);
    // A failed listing leaves the array null, so there is nothing to free.
    EXPECT_EQ(names, nullptr);
}

TEST_F(PfuPaths, TreesAreMadeAndRemovedWithoutFollowingLinks) {
    EXPECT_EQ(pfu_make_path("t|u|v", 1, 1), 1);
    EXPECT_TRUE(fs::is_directory(dir_ / "t" / "u" / "v"));
    // With 0 as second argument nothing is created: an existing folder answers 1, and a missing
    // one answers 5 as below. A plain file in the way gives 14.
    EXPECT_EQ(pfu_make_path("t|u", 0, 0), 1);
    write(dir_ / "t" / "file", "x");
    EXPECT_EQ(pfu_make_path("t|file", 1, 0), 14);
    EXPECT_EQ(pfu_make_path("none|deeper", 0, 0), 5);

    fs::create_directories(dir_ / "outside");
    write(dir_ / "outside" / "kept.txt", "kept");
    // The link lies inside the tree and points outside it. Removal has to delete the link itself;
    // going through it would take kept.txt along.
    fs::create_directory_symlink(dir_ / "outside", dir_ / "t" / "u" / "link");
    EXPECT_EQ(pfu_remove_tree("t", 1, 1), 1);
    EXPECT_FALSE(fs::exists(dir_ / "t"));
    EXPECT_EQ(bytes(dir_ / "outside" / "kept.txt"), "kept");
    EXPECT_EQ(pfu_remove_tree("t", 1, 0), 1); // already gone
    // The flag 1 accepts a file that is already gone, where the plain call below answers 5.
    EXPECT_EQ(pfu_remove_file_checked("gone.txt", 1), 1);
    EXPECT_EQ(pfu_remove_file("gone.txt"), 5);
}

TEST_F(PfuPaths, CopiesFilesAndRefusesFolders) {
    // The "\r\n" at the end would show any translation of line ends during the copy.
    write(dir_ / "src.txt", std::string(1300, 'c') + "\r\n");
    fs::create_directories(dir_ / "folder");
    EXPECT_EQ(pfu_copy_file("src.txt", "dst.txt", 1), 1);
    EXPECT_EQ(bytes(dir_ / "dst.txt"), bytes(dir_ / "src.txt"));
    // 16 reports a folder, whether it is given as the source or as the target.
    EXPECT_EQ(pfu_copy_file("folder", "x", 1), 16);
    EXPECT_EQ(pfu_copy_file("src.txt", "folder", 1), 16);
    EXPECT_EQ(pfu_copy_file("missing", "x", 1), 5);
    EXPECT_EQ(pfu_copy_file("src.txt", "no|such|dir", 1), 5);
}

TEST_F(PfuPaths, RenameReplacesTheTargetOnlyOnceTheSourceMoved) {
    fs::create_directories(dir_ / "old" / "in");
    write(dir_ / "old" / "in" / "f", "new content");
    fs::create_directories(dir_ / "target" / "deep");
    write(dir_ / "target" / "deep" / "g", "old content");
    // The target is a folder with content, and its old content must be gone afterwards, not merged
    // with the new.
    EXPECT_EQ(pfu_rename("old", "target", 0, 1), 1);
    EXPECT_EQ(bytes(dir_ / "target" / "in" / "f"), "new content");
    EXPECT_FALSE(fs::exists(dir_ / "target" / "deep"));
    EXPECT_FALSE(fs::exists(dir_ / "old"));
    // Only the renamed folder may be left, so this count has to come before further files are
    // written.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no aside left";

    write(dir_ / "a.txt", "a");
    write(dir_ / "b.txt", "b");
    EXPECT_EQ(pfu_rename("a.txt", "b.txt", 0, 0), 1);
    EXPECT_EQ(bytes(dir_ / "b.txt"), "a");
    EXPECT_EQ(pfu_rename("missing", "b.txt", 0, 0), 5);

    // A target that cannot be written: the source stays where it was.
    write(dir_ / "plain", "");
    // "plain" is a file, so nothing can be created below it.
    EXPECT_NE(pfu_rename("b.txt", "plain|b.txt", 0, 0), 1);
    EXPECT_EQ(bytes(dir_ / "b.txt"), "a");
    // A folder that cannot replace a file: both stay.
    fs::create_directories(dir_ / "tree" / "leaf");
    // The target lies inside the folder that is to be moved, so the move cannot be done and the
    // tree has to survive the attempt.
    EXPECT_NE(pfu_rename("tree", "tree|leaf|inner", 0, 0), 1);
    EXPECT_TRUE(fs::is_directory(dir_ / "tree" / "leaf"));
}

TEST_F(PfuPaths, FileFacts) {
    write(dir_ / "f.txt", "12345");
    pfu_stat_info facts{};
    ASSERT_EQ(pfu_stat("f.txt", &facts), 1);
    EXPECT_EQ(facts.is_directory, 0);
    EXPECT_EQ(facts.size, 5);
    EXPECT_EQ(facts.is_link, 0);
    EXPECT_EQ(facts.owner_class, 6);
    EXPECT_EQ(pfu_set_file_time("f.txt", 1000000000), 1);
    // Read again, because facts still holds the values from before the time was set.
    ASSERT_EQ(pfu_stat("f.txt", &facts), 1);
    EXPECT_EQ(facts.modification_time, 1000000000);
    EXPECT_EQ(pfu_is_dir("."), 1);
    EXPECT_EQ(pfu_is_readable("f.txt"), 1);
    EXPECT_EQ(pfu_is_writable("f.txt"), 1);
    EXPECT_EQ(pfu_is_executable("f.txt"), 0);
    EXPECT_EQ(pfu_stat("missing", &facts), 5);
    EXPECT_EQ(pfu_is_dir("missing"), 0);
    int32_t size = -1;
    EXPECT_EQ(pfu_file_size("f.txt", &size), 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(pfu_chmod("f.txt", 0600, 0), 2);
    EXPECT_EQ(pfu_chmod_checked("missing", 0600, 0), 5);
    fs::create_symlink(dir_ / "f.txt", dir_ / "l.txt");
    // Asks about the link itself and not about the file it points to.
    EXPECT_EQ(pfu_is_link("l.txt"), 1);
    EXPECT_EQ(pfu_set_file_time("missing", 0), 5);

    char parent[PFU_PATH_SIZE];
    int mode = 0;
    int changed = -1;
    // A bare name has the current directory as its parent. changed starts at -1, so the 0 checked
    // below must come from the call.
    EXPECT_EQ(pfu_parent_access("f.txt", 0, parent, &mode, &changed), 1);
    EXPECT_EQ(std::string(parent), neutral_path(dir_));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(pfu_parent_access("none|f.txt", 0, parent, &mode, &changed), 5);

    pfu_set_default_modes(0700, 0600);
    EXPECT_EQ(pfu_get_dir_mode(), 0700);
    EXPECT_EQ(pfu_get_file_mode(), 0600);
    // The modes outlast the test, so it does not leave the narrower ones behind for later tests.
    pfu_set_default_modes(0755, 0644);
}

TEST_F(PfuPaths, WalkVisitsParentsBeforeTheirEntries) {
    fs::create_directories(dir_ / "w" / "x");
    write(dir_ / "w" / "x" / "f", "");
    write(dir_ / "w" / "g", "");
    std::vector<std::string> seen;
    // Writes each visit as one text: the path, '/' for a folder and '?' when the mode is not 0755.
    // The lambda captures nothing, so it can be passed as a plain callback, and the list travels
    // through the user pointer.
    auto visit = [](void* user, const char* path, const pfu_stat_info* facts, int mode) {
        static_cast<std::vector<std::string>*>(user)->push_back(
            std::string(path) + (facts->is_directory ? "/" : "") + (mode == 0755 ? "" : "?"));
    };
    EXPECT_EQ(pfu_walk_tree("w", visit, &seen), 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "w/");
    // Gives the place of a visit in the list, or the list's size, here 4, when there was no such
    // visit. That is why a place below 4 proves that "w|g" was seen; its place among its siblings
    // is not fixed.
    const auto at = [&](const std::string& name) {
        return std::find(seen.begin(), seen.end(), name) - seen.begin();
    };
    EXPECT_LT(at("w|x/"), at("w|x|f?"));
    EXPECT_LT(at("w|g?"), 4);
    EXPECT_EQ(pfu_walk_tree("missing", visit, &seen), 5);
}

TEST_F(PfuPaths, NamesOfTheComputerTheUserAndAStream) {
    char name[PFU_PATH_SIZE];
    EXPECT_EQ(pfu_get_computer_name(name, sizeof name), 1);
    EXPECT_STRNE(name, "");
    EXPECT_EQ(pfu_get_user_name(name, sizeof name), 1);
    EXPECT_STRNE(name, "");
    // One byte has room for the terminator only, so the answer is 0 and the text is empty.
    EXPECT_EQ(pfu_get_user_name(name, 1), 0); // the default does not fit either
    EXPECT_STREQ(name, "");

    PF_File_Ptr f = nullptr;
    ASSERT_EQ(pfu_fopen("s.txt", 6, PFU_TEXT, 64, &f), 1);
    pfu_get_path(f, name);
    // The stream was opened by a relative name but reports its full path.
    EXPECT_EQ(std::string(name), neutral_path(dir_ / "s.txt"));
    pfu_fclose(&f);
    PF_File_Ptr w = nullptr;
    PF_File_Ptr r = nullptr;
    ASSERT_EQ(pfu_pipe(PFU_TEXT, PFU_TEXT, 64, 64, &w, &r), 1);
    pfu_get_path(r, name);
    // A pipe has no path. name still held the path of s.txt, so the call must have cleared it.
    EXPECT_STREQ(name, "");
    pfu_fclose(&w);
    pfu_fclose(&r);
}

} // namespace
