#include "plugin_runtime/file_access.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "pfa/obj_type.h"
#include "pfa/pfa_access.h"
#include "pfa/pfa_name.h"
#include "plugin_runtime/tests/scratch_folder.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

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

// A fresh name in the object's own folder, with the type's extension; a folder type makes a folder
// whose name ends in "/". Two calls never give the same name.
TEST_F(FileVersions, UniqueNamesInTheObjectsFolder) {
    std::string ext = obj_type_get_ext(1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        int32_t type;
        std::string suffix;
        bool folder;
    };
    for (const Case& c : {Case{1, "." + ext, false}, Case{PFA_TYPE_DIR, "/", true}}) {
        std::set<std::string> names;
        for (int i = 0; i < 2; ++i) {
            pfa* file = object("seed.txt");
            ASSERT_EQ(pfa_make_unique_name(file, c.type), PFA_OK);
            char16_t full[PFA_NAME_SIZE] = {};
            ASSERT_EQ(pfa_get_full_name(file, full), PFA_OK);
            std::string name;
            for (const char16_t* p = full; *p; ++p)
                name += static_cast<char>(*p);
            EXPECT_EQ(name.rfind(dir_.string() + "/", 0), 0u) << name;
            EXPECT_EQ(name.substr(name.size() - c.suffix.size()), c.suffix) << name;
            EXPECT_EQ(fs::is_directory(name), c.folder) << name;
            EXPECT_EQ(pfa_get_obj_type(file), c.type);
            names.insert(name);
            pfa_free_ozm_file(&file);
        }
        EXPECT_EQ(names.size(), 2u);
    }
}

// The batch rename a location was handed: the old and new full names and the caller's out.
struct BatchSeen {
    std::vector<std::u16string> old_names;
    std::vector<std::u16string> new_names;
    void* out = nullptr;
};
BatchSeen g_batch;
int32_t fake_rename_files(pfa*, void* p, void*) {
    const auto* request = static_cast<const pfa_rename_request*>(p);
    g_batch = {};
    for (int32_t i = 0; i < request->count; ++i) {
        g_batch.old_names.push_back(request->old_names[i]);
        g_batch.new_names.push_back(request->new_names[i]);
    }
    g_batch.out = request->out;
    return 3;
}

int32_t fake_supports(pfa*, int32_t method) {
    return method == PfaRenameFiles ? 1 : 0;
}

struct Method {
    int32_t method;
    int32_t signature;
    pfa_method_fn function;
};

// A location type with the local file system's methods and the given ones in their place.
void register_like_file_system(int32_t type, std::initializer_list<Method> methods) {
    pfa_setup_layer();
    ASSERT_EQ(pfa_loc_register_setup(type), 1);
    pfa_loc_type_inherit_methods(type, PFA_LOC_STD_FS);
    for (const Method& m : methods) {
        pfa_loc_method_register(type, m.method, m.signature, m.function);
    }
    pfa_loc_register_setup(0);
}

// A location like the local file system that also renames in batches; registered once per process.
constexpr int32_t kBatchLocation = 15;
void register_batch_location() {
    static bool done = false;
    if (!done) {
        done = true;
        register_like_file_system(
            kBatchLocation,
            {{PfaRenameFiles, PLM_CALL_FPP, reinterpret_cast<pfa_method_fn>(fake_rename_files)},
             {PfaLocSupportsMethod, PLM_CALL_FI, reinterpret_cast<pfa_method_fn>(fake_supports)}});
    }
}

std::u16string wide(const fs::path& path) {
    const std::string text = path.string();
    return std::u16string(text.begin(), text.end());
}

// The batch goes to the location only once it offers one, with every name checked first.
TEST_F(FileVersions, BatchRenameHandsTheLocationBothNameLists) {
    pfa* files[] = {object("a.txt"), object("b.prt")};
    const char16_t* names[] = {u"c.txt", u"d.prt"};
    int out = 0;
    EXPECT_EQ(pfa_rename_batch(files, 0, names, &out), PFA_OK) << "an empty list";
    EXPECT_EQ(pfa_rename_batch(files, 2, names, &out), PFA_UNRESOLVABLE) << "the local file system has none";
    register_batch_location();
    files[0]->loc_type = kBatchLocation;
    EXPECT_EQ(pfa_rename_batch(files, 2, names, &out), PFA_BAD_ARG) << "two location types";
    files[1]->loc_type = kBatchLocation;
    const char16_t* bad[] = {u"c.txt", u"sub/d.prt"};
    EXPECT_EQ(pfa_rename_batch(files, 2, bad, &out), PFA_NO_NAME);
    EXPECT_TRUE(g_batch.old_names.empty()) << "nothing handed over for a refused name";
    EXPECT_EQ(pfa_rename_batch(files, 2, names, &out), 3);
    EXPECT_EQ(g_batch.old_names, (std::vector<std::u16string>{wide(dir_ / "a.txt"), wide(dir_ / "b.prt")}));
    EXPECT_EQ(g_batch.new_names, (std::vector<std::u16string>{wide(dir_ / "c.txt"), wide(dir_ / "d.prt")}));
    EXPECT_EQ(g_batch.out, &out);
    for (pfa* p : files) {
        pfa_free_ozm_file(&p);
    }
}

// A location like the local file system whose files can all be read and none written, as a
// read-only share answers its access test (the tests run with rights that no file on disk refuses).
constexpr int32_t kReadOnlyLocation = 16;
int32_t read_only_access(pfa* file, int32_t mode, int32_t) {
    return mode == 2 ? 0 : Win32_pfa_access_work(mode, file);
}
void register_read_only_location() {
    static bool done = false;
    if (!done) {
        done = true;
        register_like_file_system(kReadOnlyLocation, {{PfaAccess, PLM_CALL_FII,
                                                       reinterpret_cast<pfa_method_fn>(read_only_access)}});
    }
}

// What a copy or delete answers by what the user may do with the names, and what stays on disk.
// A name that runs through a file is one the user cannot reach; one merely missing is reachable.
TEST_F(FileVersions, CopyAndDeleteFollowWhatTheUserMayReach) {
    make("a.txt", "payload");
    make("plain", "not a folder");
    make("kept.txt", "old");
    pfa* source = object("a.txt");
    pfa* unreachable = object("plain/a.txt");
    pfa* missing = object("none.txt");
    // The test locations registered in this program take over the names they are asked about.
    for (pfa* p : {source, unreachable, missing}) {
        p->loc_type = PFA_LOC_STD_FS;
    }
    EXPECT_EQ(pfa_delete_versions(unreachable, 0), PFA_BUSY);
    EXPECT_NE(pfa_delete_versions(missing, 0), PFA_BUSY) << "a missing file is no unreachable one";
    struct Case {
        const char* what;
        const char* destination;
        int32_t location;
        int32_t mode;
        int32_t status;
    };
    const Case cases[] = {
        {"an existing destination that cannot be written", "kept.txt", kReadOnlyLocation, 0, PFA_IS_FOLDER},
        {"an unreachable destination with a version mode", "plain/b.txt", PFA_LOC_STD_FS, 1, PFA_BUSY},
        {"a missing destination is reachable", "fresh.txt", PFA_LOC_STD_FS, 2, PFA_OK},
    };
    register_read_only_location();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pfa* destination = object(c.destination);
        destination->loc_type = c.location;
        EXPECT_EQ(pfa_copy_file(source, 0, destination, c.mode), c.status);
        pfa_free_ozm_file(&destination);
    }
    EXPECT_EQ(ulmar::test::read_file(dir_ / "kept.txt"), "old");
    EXPECT_EQ(listing(), (std::set<std::string>{"a.txt", "plain", "kept.txt", "fresh.txt.1"}));
    for (pfa* p : {source, unreachable, missing}) {
        pfa_free_ozm_file(&p);
    }
}

int g_reports = 0;
void note_report(const char*, const char*) {
    ++g_reports;
}

// Every name goes into the list once; a name already there is reported, whichever call brings it.
TEST(FileList, DuplicateNamesAreReported) {
    const int reporting = dbg_err_reporting_enabled();
    dbg_err_reporting_set(1);
    dbg_err_continue_log_hook_set(note_report);
    auto names = [](std::initializer_list<const char*> words) {
        char** array = static_cast<char**>(xar_alloc(0, sizeof(char*), 4));
        for (const char* w : words) {
            char* copy = static_cast<char*>(getmem(static_cast<int32_t>(std::strlen(w)) + 1));
            std::strcpy(copy, w);
            xar_append(&array, 1, &copy);
        }
        return array;
    };
    struct Case {
        std::initializer_list<const char*> words;
        int reported;
    };
    const Case cases[] = {{{"a.prt", "b.prt"}, 0}, {{"c.prt", "a.prt"}, 1}, {{"d.prt", "d.prt"}, 2}};
    for (const Case& c : cases) {
        pfac_filelist_set(names(c.words));
        EXPECT_EQ(g_reports, c.reported);
    }
    dbg_err_continue_log_hook_set(nullptr);
    dbg_err_reporting_set(reporting);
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
