// Resource libraries in a temporary installation: the fixture dialog compiled into the installation's
// default library serves a device; a text file of the same name still wins over it, and with compiled
// resources off the library serves nothing; a broken library is reported once; libraries are taken
// only by their installed paths, never from the current folder. The switches are read once per process, so
// each case runs in a child of its own.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/search_path.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Installation {
    fs::path root = fs::absolute("library_install");
    fs::path work = fs::absolute("library_work");
    fs::path library = root / "text/compiled_resource/ozm_default_resources.so";

    // The installation holds translations but no text resources: only the library can serve "demo".
    explicit Installation(bool broken) {
        fs::remove_all(root);
        fs::remove_all(work);
        fs::create_directories(root / "text/resource");
        fs::create_directories(root / "text/compiled_resource");
        fs::create_directories(work);
        fs::copy(restest::Fixtures() + "/install/text/resource/german", root / "text/resource/german");
        if (broken) {
            std::ofstream(library) << "not a library\n";
        } else {
            fs::copy_file(std::getenv("RESTEST_LIBRARY"), library);
        }
    }
};

// Runs the body in a child over a fresh installation; the child's exit code is 0 when the body held,
// and its standard error must match errors. A text resource given is put into the application's
// resource folder, and the switch of compiled resources is set off when asked, before anything reads
// it, as is the switch of the resource diagnostics.
void InChild(bool broken, const std::function<bool(const Installation&)>& body, const char* errors,
             const char* demo_text = nullptr, bool compiled_off = false, const char* diagnostics = nullptr) {
    EXPECT_EXIT(
        {
            Installation install(broken);
            if (demo_text) {
                // In the application's own resource folder, which every resource search passes.
                const fs::path own = install.work.parent_path() / "library_own";
                fs::remove_all(own);
                fs::create_directories(own);
                std::ofstream(own / "demo.res") << demo_text;
                setenv("OZM_RES_DIRECTORY", own.c_str(), 1);
            }
            if (compiled_off) {
                setenv("UI_COMPILED_RESOURCES", "false", 1);
            }
            if (diagnostics) {
                setenv("UI_RESOURCE_DIAGNOSTICS", diagnostics, 1);
            }
            fs::current_path(install.work);
            restest::World(install.root.string());
            std::exit(body(install) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), errors);
}

TEST(ResourceLibrary, CompiledDialogInTheDefaultLibraryServesADevice) {
    InChild(
        false,
        [](const Installation&) {
            const DBHandle d1 = _ui_mgr_create_device_in_context("d1", "demo", 0);
            const std::string dump = restest::DumpKeys(restest::World());
            const bool same = dump == restest::ReadText(restest::Fixtures() + "/golden/demo_db.txt");
            if (!same) {
                std::fprintf(stderr, "%s", dump.c_str());
            }
            return d1 != DB_NULL_HANDLE && same;
        },
        "Loading resources from .*library_install/text/compiled_resource/ozm_default_resources.so");
}

TEST(ResourceLibrary, ATextFileWinsAndWithoutCompiledResourcesTheLibraryServesNothing) {
    // The text dialog has a label the compiled one lacks.
    static const char* const kText = "(Dialog demo (Components (Label from_text)) (Resources (from_text.Label \"T\")))\n";
    InChild(
        false,
        [](const Installation&) {
            const DBHandle d1 = _ui_mgr_create_device_in_context("d1", "demo", 0);
            return d1 != DB_NULL_HANDLE && db_subkey_by_name(d1, "from_text") != DB_NULL_HANDLE;
        },
        "", kText);
    InChild(
        false,
        [](const Installation&) { return _ui_mgr_create_device_in_context("d1", "demo", 0) == DB_NULL_HANDLE; },
        "Could not open resource file 'demo'", nullptr, true);
}

TEST(ResourceLibrary, BrokenLibraryIsReportedOnceAndNotTriedAgain) {
    InChild(
        true,
        [](const Installation& install) {
            int32_t size = -1;
            const bool first = _ui_find_in_resource_library("demo", ".res", 0, 0, &size) == nullptr;
            // Nothing may be written between the two marks: the second lookup neither loads nor reports.
            std::fprintf(stderr, "again\n");
            const bool again = _ui_find_in_resource_library("demo", ".res", 0, 0, &size) == nullptr;
            std::fprintf(stderr, "quiet\n");
            const bool none = first && again && size == 0;
            std::fprintf(stderr, "checked %s\n", install.library.c_str());
            return none && _ui_mgr_create_device_in_context("d1", "demo", 0) == DB_NULL_HANDLE;
        },
        "Failed to load resource dll [^\n]*ozm_default_resources.so\n"
        "again\nquiet\n(.|\n)*checked [^\n]*ozm_default_resources.so\n"
        "(.|\n)*Could not open resource file 'demo'");
}

TEST(ResourceLibrary, LibraryInTheCurrentFolderIsNeverTaken) {
    InChild(
        false,
        [](const Installation& install) {
            // A library planted in the current folder: under the installed library's name, and named
            // as a search path of its own.
            fs::copy_file(install.library, install.work / "ozm_default_resources.so");
            fs::copy_file(install.library, install.work / "planted_resources.so");
            const char* planted[] = {"planted_resources.so"};
            _ui_create_search_path(1, planted);
            int32_t size = 0;
            const bool found = _ui_find_in_resource_library("demo", ".res", 0, 1, &size) != nullptr;
            std::fprintf(stderr, "done\n");
            return found && size > 0;
        },
        "^(.|\n)*Ignoring non-existent folder \"planted_resources.so\"(.|\n)*"
        "Loading resources from [^\n]*library_install/text/compiled_resource/ozm_default_resources.so\n"
        "(.|\n)*Found file demo.res in resource dll\n(.|\n)*done\n$");
}

// With the resource diagnostics on, a dialog and an image that an application's own search path
// gives but the installation does not are reported; what the installation holds is not.
TEST(ResourceLibrary, DiagnosticsReportFilesOutsideTheInstallation) {
    InChild(
        false,
        [](const Installation& install) {
            const fs::path app = install.work / "app";
            const fs::path own = app / "text/resource";
            fs::create_directories(own);
            std::ofstream(own / "extra.res") << "(Dialog extra (Components (Label l)) (Resources (l.Label \"E\")))\n";
            std::ofstream(own / "mark.png", std::ios::binary) << "\x89PNG";
            const std::string folder = app.string();
            const char* names[] = {folder.c_str()};
            const int search = _ui_create_search_path(1, names);
            dbg_err_reporting_set(1);
            setenv("DBG_ERR_SHOW_DIALOG", "", 1);
            static std::string seen;
            dbg_err_confirm_callback_set([](const char* name, const char* message) {
                seen += std::string(name) + ": " + message + "|";
                return 0;
            });
            run_mode_set(9029);
            const bool made = _ui_mgr_create_device_in_context("e1", "extra", search) != DB_NULL_HANDLE;
            void* data = nullptr;
            int32_t size = 0;
            int owned = 0;
            const bool read = _ui_mgr_read_image_file("mark", ".png", nullptr, "rb", &data, &size, &owned, search) == 0;
            if (owned && data != nullptr) {
                freemem(data);
            }
            // The library's dialog raises no report.
            const bool library = _ui_mgr_create_device_in_context("d1", "demo", 0) != DB_NULL_HANDLE;
            std::fprintf(stderr, "seen [%s]\n", seen.c_str());
            return made && read && library;
        },
        "seen \\[_ui_mgr_parse_resource_file: Failed to find resource file 'extra' in a resource DLL\n"
        "Check that resources have been compiled and if necessary\nhave also been copied into your "
        "local-install\\|_ui_mgr_read_image_file: Failed to find image file 'mark' in a resource DLL\n"
        "(.|\n)*\\|\\]",
        nullptr, false, "true");
}

} // namespace
