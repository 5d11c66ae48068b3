#include "plugin_runtime/file_access.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa_name.h"
#include "plugin_runtime/tests/scratch_folder.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

using FileVersions = plugin_runtime_test::ScratchFolder;

TEST_F(FileVersions, RenamingEveryVersionMovesExactlyThoseFiles) {
    make("a.prt.1", "one");
    make("a.prt.3", "three");
    // Neighbours that share part of the name must stay.
    make("ab.prt.2", "x");
    make("a.drw.2", "x");
    make("a.prt1", "x");
    pfa* file = object("a.prt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pfa_rename(file, u"b.prt", 3), PFA_OK);
    EXPECT_EQ(listing(), (std::set<std::string>{"b.prt.1", "b.prt.3", "ab.prt.2", "a.drw.2", "a.prt1"}));
    EXPECT_EQ(ulmar::test::read_file(dir_ / "b.prt.3"), "three");
    EXPECT_EQ(pfa_get_version(file), 0);
    pfa_free_ozm_file(&file);
}

TEST_F(FileVersions, RenameModesPickTheirVersions) {
    struct Case {
        int32_t mode;
        const char* object;
        std::set<std::string> after;
    };
    const Case cases[] = {
        // The highest version of the object goes to the same version of the new name.
        {1, "a.prt", {"a.prt.1", "b.prt.3", "b.prt.1"}},
        // The object goes to the next version of the new name.
        {2, "a.prt.3", {"a.prt.1", "b.prt.2", "b.prt.1"}},
        {0, "a.prt.1", {"b.prt.1", "a.prt.3"}},
    };
    for (const Case& c : cases) {
        SetUp();
        make("a.prt.1", "one");
        make("a.prt.3", "three");
        if (c.mode != 0) {
            make("b.prt.1", "old");
        }
        pfa* file = object(c.object);
        EXPECT_EQ(pfa_rename(file, u"b.prt", c.mode), PFA_OK) << c.mode;
        EXPECT_EQ(listing(), c.after) << c.mode;
        pfa_free_ozm_file(&file);
    }
}

TEST_F(FileVersions, RenameRefusals) {
    struct Case {
        const char* object;
        const char16_t* new_name;
        int32_t mode;
        int32_t status;
    };
    const Case cases[] = {
        {"a.prt", u"b.prt", 7, PFA_BAD_ARG},
        {"a.prt", u"", 3, PFA_NO_NAME},
        {"a.prt", u"sub/b.prt", 0, PFA_NO_NAME},
        {"missing.prt", u"b.prt", 3, PFA_NOT_FOUND},
    };
    make("a.prt.1", "x");
    for (const Case& c : cases) {
        pfa* file = object(c.object);
        EXPECT_EQ(pfa_rename(file, c.new_name, c.mode), c.status) << c.object << " mode " << c.mode;
        pfa_free_ozm_file(&file);
    }
    EXPECT_EQ(listing(), std::set<std::string>{"a.prt.1"});
    EXPECT_EQ(pfa_rename(nullptr, u"b.prt", 0), PFA_INVALID);
}

TEST_F(FileVersions, DeletingEveryVersionKeepsOtherNames) {
    make("a.prt.1", "x");
    make("a.prt.2", "x");
    make("ab.prt.1", "x");
    pfa* file = object("a.prt");
    EXPECT_EQ(pfa_delete_versions(file, 3), PFA_OK);
    EXPECT_EQ(listing(), (std::set<std::string>{"ab.prt.1"}));
    EXPECT_EQ(pfa_delete_versions(file, 2), PFA_BAD_ARG);
    pfa_free_ozm_file(&file);
}

TEST_F(FileVersions, CopyIntoAFolderTakesTheSourceName) {
    make("a.txt", "payload");
    fs::create_directories(dir_ / "out");
    pfa* source = object("a.txt");
    pfa* folder = pfa_new_dir_from_name((dir_ / "out").c_str());
    EXPECT_EQ(pfa_copy_file(source, 0, folder, 0), PFA_OK);
    EXPECT_EQ(ulmar::test::read_file(dir_ / "out" / "a.txt"), "payload");
    pfa* missing = object("none.txt");
    EXPECT_EQ(pfa_copy_file(missing, 0, folder, 0), PFA_NOT_FOUND);
    EXPECT_EQ(pfa_copy_file(source, 2, folder, 0), PFA_INVALID);
    for (pfa* p : {source, folder, missing}) {
        pfa_free_ozm_file(&p);
    }
}

TEST(ExtensionSlot, HoldsOneValuePerObject) {
    pfa* a = pfa_new_file_from_name("/tmp/a.txt");
    pfa* b = pfa_new_file_from_name("/tmp/b.txt");
    void* value = nullptr;
    EXPECT_EQ(pfa_ext_slot_get(a, &value), PFA_NOT_FOUND);
    void* stored = getmem(16);
    EXPECT_EQ(pfa_ext_slot_set(a, stored), PFA_OK);
    EXPECT_EQ(pfa_ext_slot_get(a, &value), PFA_OK);
    EXPECT_EQ(value, stored);
    EXPECT_EQ(pfa_ext_slot_get(b, &value), PFA_NOT_FOUND);
    pfa_free_ozm_file(&a);
    pfa_free_ozm_file(&b);
}

} // namespace
