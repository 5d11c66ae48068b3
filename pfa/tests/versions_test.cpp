// Version lists, the highest version and the resolution of versioned names over a folder of
// numbered files written by the test.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_vers_assoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class Versions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root() = fs::current_path() / "versions";
        fs::remove_all(root());
        fs::create_directories(root());
        for (const char* name :
             {"a.prt.1", "a.prt.3", "a.prt.12", "box.prt", "box.prt.3", "plain.prt", "Sk.sec.4"}) {
            std::ofstream(root() / name) << "x";
        }
    }
    static fs::path& root() {
        static fs::path path;
        return path;
    }
    static std::u16string In(const std::string& name) { return Wide((root() / name).string()); }
};

TEST_F(Versions, HighestVersionIsNumericNotTextual) {
    EXPECT_EQ(ozm_get_highest_version_obj(In("a.prt").c_str(), nullptr, 2, 1), 12);
    EXPECT_EQ(ozm_get_highest_version_low(In("a.prt").c_str()), 12);
    EXPECT_EQ(ozm_get_highest_version_low(In("box.prt").c_str()), 3);
    EXPECT_EQ(ozm_get_highest_version_low(In("missing.prt").c_str()), 0);
    // An unversioned file counts as one only while the rule is on and allowed.
    EXPECT_EQ(ozm_get_highest_version_obj(In("plain.prt").c_str(), nullptr, 2, 1), 1);
    EXPECT_EQ(ozm_get_highest_version_obj(In("plain.prt").c_str(), nullptr, 2, 0), 0);
}

// In a folder the object type's case rule applies: a part's name folds to lower case, a name of a type
// that keeps its case is looked up as written.
TEST_F(Versions, HighestVersionInAFolderFollowsTheTypesCaseRule) {
    pfa* dir = pfa_new_dir_from_name(root().string().c_str());
    ASSERT_NE(dir, nullptr);
    struct Case {
        const char16_t* name;
        int32_t type;
        int32_t highest;
    };
    const Case cases[] = {
        {u"a.prt", 2, 12}, {u"A.PRT", 2, 12}, {u"Sk.sec", 7, 4}, {u"sk.sec", 7, 0}, {u"box.prt", 2, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(ozm_get_highest_version_obj(c.name, dir, c.type, 0), c.highest)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
    pfa_free_ozm_file(&dir);
}

TEST_F(Versions, ListsAllVersionsAscending) {
    struct Case {
        const char* name;
        std::vector<uint16_t> versions;
    } cases[] = {
        {"a.prt", {1, 3, 12}},
        {"box.prt", {1, 3}},
        {"missing.prt", {}},
    };
    for (const Case& c : cases) {
        uint16_t* list = nullptr;
        const int32_t count = ozm_get_all_versions(In(c.name).c_str(), &list);
        EXPECT_EQ(std::vector<uint16_t>(list, list + std::max(count, 0)), c.versions) << c.name;
        EXPECT_EQ(list == nullptr, count < 1);
        freemem(list);
    }
}

TEST_F(Versions, ResolvesVersionSuffixes) {
    struct Case {
        const char* name;
        int32_t flags;
        int32_t result;
        const char* out; // relative to the folder; nullptr: not checked
    } cases[] = {
        {"a.prt", 0, 12, "a.prt.12"},       {"a.prt.3", 0, 3, "a.prt.3"},
        {"a.prt.3", 1, 12, "a.prt.12"},     {"a.prt.2", 0, -1, nullptr},
        {"a.prt.-1", 0, 3, "a.prt.3"},      {"a.prt.-2", 0, 1, "a.prt.1"},
        {"a.prt.-3", 0, -1, nullptr},       {"plain.prt.1", 0, 1, "plain.prt.1"},
        {"plain.prt", 0, 1, "plain.prt.1"}, {"missing.prt", 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        char16_t out[300] = {};
        EXPECT_EQ(resolve_versioned_name(In(c.name).c_str(), out, c.flags), c.result) << c.name;
        if (c.out != nullptr) {
            EXPECT_EQ(std::u16string(out), In(c.out)) << c.name;
        }
    }
    char16_t out[300] = {};
    EXPECT_EQ(resolve_versioned_name(u"", out, 0), -1);
    // A dot in a folder name is no version suffix.
    const std::u16string folder = Wide((root() / "app.2").string() + "/file");
    EXPECT_EQ(resolve_versioned_name(folder.c_str(), out, 0), -1);
    EXPECT_EQ(std::u16string(out), folder);
    unversioned_counts_as_one = 0;
    EXPECT_EQ(resolve_versioned_name(In("missing.prt").c_str(), out, 0), 0);
    EXPECT_EQ(resolve_versioned_name(In("plain.prt").c_str(), out, 0), 0);
    unversioned_counts_as_one = 1;
}

TEST(SimpleNames, TypeFromTheOneExtension) {
    EXPECT_EQ(type_of_simple_name(u"box.prt"), 2);
    EXPECT_EQ(type_of_simple_name(u"box.prt.3"), -2);
    EXPECT_EQ(type_of_simple_name(u"dir/box.prt"), -2);
    EXPECT_EQ(type_of_simple_name(u"box"), -2);
}

} // namespace
