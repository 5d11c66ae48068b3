// Special paths of the storage client: storage schemes, the installation's
// folders (but not its fitting library), the workspace root, the host's root
// folder, project texts, temporary folders until registered, and resource
// files by name or in the current folder.
#include "modelfile/storage/zst_paths.h"

#include "coretools/bind.h"
#include "pfa/pfa_search.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets up the surroundings that make a path special, then checks zst_path_is_special, the path
// registry and the workspace root against them. settings() makes the environment, the search
// component and the root folder callback once, and each test calls it first so that it can also
// run alone. The registry and its switch outlive a test, which is why the switch is turned off
// again after use.
int root_folder(char* folder) {
    std::strcpy(folder, "//server/share");
    return 1;
}

// The root table is made on the first test of the process; the settings come first.
struct Settings {
    ulmar::test::ScratchFolder folder{"zst_paths"};
    std::string temp;
    std::string workspace;
    std::string current;

    Settings() {
        const fs::path& base = folder.path();
        temp = (base / "temp").string();
        workspace = (base / "work" / "space").string();
        // Only the temporary folder is created; the workspace stays missing so that its own test
        // can show it being made.
        fs::create_directories(temp);
        current = fs::current_path().string();
        ::setenv("TEMP", temp.c_str(), 1);
        ::unsetenv("TMP");
        ::setenv("ULMAR_BR_ROOT", workspace.c_str(), 1);
        ::setenv("PLATFORM", "x86e_linux64", 1);
        ::setenv("P_PROJECT_PATH", "/proj", 1);
        ::setenv("P_CURR_PROJ", "p1", 1);
        ozm_search_component_set(u"SYSTEM_DIRECTORY", u"C:\\ROOT\\");
        ozm_bind("GetRootFolder", reinterpret_cast<ozm_bound_fn>(root_folder));
    }
};

const Settings& settings() {
    // A function's static object is built on the first call, so the settings are applied once
    // however many tests ask for them.
    static const Settings made;
    return made;
}

TEST(ZstPaths, SpecialPaths) {
    const Settings& s = settings();
    struct Case {
        std::string path;
        int special;
    };
    // The rows come in pairs that differ in one point. Slashes of both kinds and doubled ones
    // match the root, the fitting library is taken out of the text folder, the ending .mnu counts
    // in either case but needs a name before it, the host's root needs two leading slashes, and
    // only the current project's texts count.
    const Case cases[] = {
        {"pfazip://archive/a.prt", 1},
        {"kernel://x", 1},
        {"C:\\ROOT\\\\text\\a.txt", 1},
        {"C:/ROOT/text/piping_data/fittinglib/elbow.txt", 0},
        {"C:/ROOT/bin/tool", 1},
        {"C:/ROOT/x86e_linux64/lib.so", 1},
        {"C:/ROOT/vrm/text/a.txt", 1},
        {"C:/ROOT/other/a.txt", 0},
        {"x.MNU", 1},
        {"a.mnu", 1},
        {".mnu", 0},
        {"x.txt", 0},
        {s.workspace + "/model.prt", 1},
        {"\\\\server\\share\\a.txt", 1},
        {"/server/share/a.txt", 0},
        {"/proj/p1/text/a.txt", 1},
        {"/proj/p2/text/a.txt", 0},
        {s.current + "/menu.mnu", 1},
        {s.current + "/menu.txt", 0},
        {s.current + "/sub/menu.mnu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(zst_path_is_special(c.path.c_str()), c.special);
    }
    EXPECT_EQ(zst_path_is_special(nullptr), 0);
}

TEST(ZstPaths, TemporaryFolderSpecialUntilRegistered) {
    const Settings& s = settings();
    const std::string file = s.temp + "/part.prt";
    EXPECT_EQ(zst_path_is_special(file.c_str()), 1);
    // With 1 the call asks whether the path is covered; with 0 it adds the path and answers true
    // only for a new entry. Asking first must fail because neither file nor folder is registered
    // yet.
    EXPECT_FALSE(zst_path_registry(file.c_str(), 1));
    EXPECT_TRUE(zst_path_registry(s.temp.c_str(), 0));
    EXPECT_FALSE(zst_path_registry(file.c_str(), 0)) << "covered by the folder";
    EXPECT_TRUE(zst_path_registry(file.c_str(), 1));
    // The registered folder covers the files below it, so the same path that was special above is
    // now an ordinary one.
    EXPECT_EQ(zst_path_is_special(file.c_str()), 0);
    EXPECT_FALSE(zst_path_registry("", 0));
}

TEST(ZstPaths, RegisteringOnlyWhenOn) {
    settings();
    EXPECT_FALSE(zst_path_register_special("C:/ROOT/libs/a.so"));
    // The switch holds for the whole process, so it is set back below.
    zst_path_registering_set(1);
    EXPECT_TRUE(zst_path_register_special("C:/ROOT/libs/a.so"));
    EXPECT_FALSE(zst_path_register_special("C:/ROOT/libs/a.so")) << "registered already";
    EXPECT_FALSE(zst_path_register_special("C:/ROOT/other/a.txt")) << "not special";
    zst_path_registering_set(0);
}

TEST(ZstPaths, WorkspaceRootIsMade) {
    const Settings& s = settings();
    char buffer[1024] = {};
    ASSERT_EQ(zst_workspace_root_get(buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), s.workspace);
    EXPECT_TRUE(fs::is_directory(s.workspace));
    // Five bytes hold four characters and the terminator. The call still answers 1 and cuts the
    // path.
    char small[5] = {};
    EXPECT_EQ(zst_workspace_root_get(small, sizeof small), 1);
    EXPECT_EQ(std::string(small), s.workspace.substr(0, 4));
}

} // namespace
