// Search paths in a temporary installation. The switches are read once per
// process, so each case runs in a child process of its own.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_search.h"
#include "ui/resources/parser/search_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The paths are made absolute when the object is built, before a test moves the process into work,
// so they keep naming the same folders afterwards. Nothing removes the folders at the end. The
// next construction clears what an earlier child process left behind.
struct Installation {
    fs::path root = fs::absolute("install");
    fs::path extra = fs::absolute("extra");
    fs::path work = fs::absolute("work");

    Installation() {
        fs::remove_all(root);
        fs::remove_all(extra);
        fs::remove_all(work);
        fs::create_directories(root / "text/resource");
        fs::create_directories(extra / "text/resource");
        fs::create_directories(work);
        // Each folder gets a demo.res, so the path a search returns tells which folder won. The
        // file here.res exists in work alone, so finding it proves that the current folder was
        // searched. Each stream is a temporary that closes at the end of its statement, which puts
        // the contents on disk before a search runs.
        std::ofstream(root / "text/resource/demo.res") << "(installed)\n";
        std::ofstream(extra / "text/resource/demo.res") << "(extra)\n";
        std::ofstream(work / "demo.res") << "(current)\n";
        std::ofstream(work / "here.res") << "(only here)\n";
    }
};

// Copies the converted text into a string before freeing the buffer, which belongs to this
// function. A null conversion result becomes an empty string, so a comparison with an expected
// path fails instead of crashing.
std::string Narrow(const char16_t* text) {
    char* narrow = ct_wcs_to_mbs_dup(text);
    std::string out = narrow ? narrow : "";
    freemem(narrow);
    return out;
}

// Runs the body in a child with the switch set (null: unset); the child's exit code is 0 when every
// check held.
void InChild(const char* current_dir_switch, const std::function<bool(const Installation&)>& body,
             const char* errors = "") {
    // The environment, the current folder and the product prefix are set before
    // _ui_search_path_init, because the switches are read once per process. They change only in
    // the child and end with it. The body runs only when the set-up returned 0. The errors text is
    // a pattern matched against the child's stderr, and an empty one accepts whatever is printed.
    EXPECT_EXIT(
        {
            Installation install;
            if (current_dir_switch) {
                setenv("UI_SEARCH_CURRENT_DIR", current_dir_switch, 1);
            } else {
                // Leaving the variable alone would not do, because the child inherits the parent's
                // environment. Unset has to be forced to be a case of its own.
                unsetenv("UI_SEARCH_CURRENT_DIR");
            }
            setenv("OZM_DIRECTORY", install.root.c_str(), 1);
            fs::current_path(install.work);
            set_product_prefix(nullptr);
            std::exit(_ui_search_path_init() == 0 && body(install) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), errors);
}

TEST(SearchPath, ExistingFolderGetsANumberedListAndTheMissingOneIsIgnored) {
    InChild(
        "false",
        [](const Installation& install) {
            // The array below holds bare pointers, so this string must live as long as the calls
            // that take names.
            const std::string folder = install.extra.string();
            const char* names[] = {folder.c_str(), "/no/such/folder"};
            const int index = _ui_create_search_path(2, names);
            const std::string resource = _ui_search_path(index, 0);
            const std::string translation = _ui_search_path(index, 1);
            const std::string all = _ui_search_path(0, 0);
            const std::string none = _ui_search_path(-1, 0);
            bool ok = true;
            // Failures go to stderr and into ok, because an expectation that fails inside the
            // child would not be counted by the parent, which sees the exit code and the stderr
            // text. The checks continue after a failure, so one run prints each failed condition.
            auto check = [&](bool condition, const std::string& what) {
                if (!condition) {
                    std::fprintf(stderr, "failed: %s\n", what.c_str());
                    ok = false;
                }
            };
            // Two folders were passed but one exists. The call still yields a single list, number
            // 1, with one UI_SEARCH_1 entry, and the missing folder leaves no trace in it.
            check(index == 1, "index " + std::to_string(index));
            check(resource == "UI_USER_RESOURCE,UI_USER_APP_RESOURCE,UI_OZMTK_RESOURCE,UI_SEARCH_1_RES,",
                  resource);
            check(translation ==
                      "UI_USER_RESOURCE,UI_USER_APP_RESOURCE,UI_OZMTK_TRANSLATION,UI_SEARCH_1_TRANS,",
                  translation);
            // List 0 is the general one. It holds UI_SYSTEM_RESOURCE, which the numbered lists
            // lack, takes in the folder of list 1, and ends without a comma.
            check(all == "UI_USER_RESOURCE,UI_USER_APP_RESOURCE,UI_OZMTK_RESOURCE,UI_SYSTEM_RESOURCE,UI_"
                         "SEARCH_1_RES",
                  all);
            check(none == "UI_USER_RESOURCE,UI_USER_APP_RESOURCE,UI_OZMTK_RESOURCE,", none);
            // The same folder again gets the next number.
            const int again = _ui_create_search_path(1, names);
            check(again == 2 &&
                      std::string(_ui_search_path(again, 0)).find("UI_SEARCH_2_RES,") != std::string::npos,
                  "second call");
            const char* missing[] = {"/no/such/folder"};
            // When no folder is kept the answer is 0, which is also the index of the general list.
            check(_ui_create_search_path(1, missing) == 0, "no folder kept");
            // A number with no list behind it, such as 99, gets the same plain list as -1.
            check(_ui_search_path(99, 0) == none, "out of range");
            // Compiled resources are on unless switched off.
            check(_ui_search_path(index, 3) != nullptr, "compiled list");

            char16_t path[UI_FIND_PATH_MAX + 1] = {};
            // This list lacks UI_SYSTEM_RESOURCE, so the file of the extra folder is expected.
            // List 0, used further down, has both and must reach the installed file first. The
            // extension is accepted with its dot and without it.
            pfa* file = _ui_find_file(resource.c_str(), "demo", "res", "r", path);
            check(file != nullptr, "found");
            check(Narrow(path) == (install.extra / "text/resource/demo.res").string(), Narrow(path));
            pfa_dispose(&file);
            file = _ui_find_file(_ui_search_path(0, 0), "demo", ".res", "r", path);
            check(Narrow(path) == (install.root / "text/resource/demo.res").string(), Narrow(path));
            pfa_dispose(&file);
            check(_ui_find_file(resource.c_str(), "absent", "res", "r", path) == nullptr, "absent");
            return ok;
        },
        "ui_create_search_path: Ignoring non-existent folder \"/no/such/folder\"");
}

// The current folder is searched last: its file never hides an installed one, and is found only while
// the switch is on.
TEST(SearchPath, CurrentFolderIsSearchedLastAndOnlyWhileItsSwitchIsOn) {
    struct Case {
        const char* value;
        bool current;
    };
    // An unset switch counts as on. The words and their first letters are accepted in the cases
    // shown, "true" and "f" among them.
    for (const Case& c :
         {Case{"true", true}, Case{"T", true}, Case{"false", false}, Case{"f", false}, Case{nullptr, true}}) {
        InChild(c.value, [c](const Installation& install) {
            const std::string list = _ui_search_path(0, 0);
            const std::string tail = "CURRENT_DIR,";
            const bool listed = list.find("CURRENT_DIR") != std::string::npos;
            // The size is compared first because the subtraction is unsigned and would wrap for a
            // list shorter than the tail.
            const bool last =
                list.size() >= tail.size() && list.compare(list.size() - tail.size(), tail.size(), tail) == 0;
            char16_t path[UI_FIND_PATH_MAX + 1] = {};
            pfa* file = _ui_find_file(list.c_str(), "demo", "res", "r", path);
            const bool installed =
                file != nullptr && Narrow(path) == (install.root / "text/resource/demo.res").string();
            pfa_dispose(&file);
            char16_t here_path[UI_FIND_PATH_MAX + 1] = {};
            pfa* here = _ui_find_file(list.c_str(), "here", "res", "r", here_path);
            const bool found_here =
                here != nullptr && Narrow(here_path) == (install.work / "here.res").string();
            pfa_dispose(&here);
            // The installed demo.res must win in each case, whereas the other three conditions
            // have to follow the switch: the entry is listed, it stands last, and here.res is
            // found.
            const bool ok = installed && listed == c.current && last == c.current && found_here == c.current;
            if (!ok) {
                std::fprintf(stderr, "%s: list %s path %s\n", c.value ? c.value : "(unset)", list.c_str(),
                             Narrow(path).c_str());
            }
            return ok;
        });
    }
}

TEST(SearchPath, ChecksumFollowsTheFolders) {
    InChild("false", [](const Installation& install) {
        const uint32_t before = _ui_search_list_checksum("UI_SYSTEM_RESOURCE,UI_OZMTK_RESOURCE");
        const std::u16string folder = u"/tmp";
        ozm_search_component_set(u"UI_OZMTK_RESOURCE", folder.c_str());
        const uint32_t after = _ui_search_list_checksum("UI_SYSTEM_RESOURCE,UI_OZMTK_RESOURCE");
        (void)install;
        // At first UI_OZMTK_RESOURCE adds nothing to the sum, so the sum over both components
        // equals the sum over UI_SYSTEM_RESOURCE alone. Once the component names a folder, the sum
        // over both changes.
        return before != after && before == _ui_search_list_checksum("UI_SYSTEM_RESOURCE");
    });
}

// The application's resource folder comes from the variable named by the product prefix in upper
// case, whatever case the prefix was given in.
TEST(SearchPath, TheApplicationFolderVariableIsThePrefixInUpperCase) {
    for (const char* prefix : {"OZM", "ozm"}) {
        SCOPED_TRACE(prefix);
        // InChild clears the prefix before the set-up, so this test needs a child of its own,
        // where the prefix and OZM_RES_DIRECTORY are in place before _ui_search_path_init reads
        // them.
        EXPECT_EXIT(
            {
                Installation install;
                setenv("OZM_DIRECTORY", install.root.c_str(), 1);
                setenv("OZM_RES_DIRECTORY", install.extra.c_str(), 1);
                set_product_prefix(prefix);
                const bool ok = _ui_search_path_init() == 0 &&
                                Narrow(search_component_get(u"UI_USER_APP_RESOURCE")).find("extra") !=
                                    std::string::npos;
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(SearchPath, RequestsBeforeTheTableAreQueued) {
    // InChild would make the table before its body runs, so the child is written out here. The
    // early request already gets number 1, and after the set-up list 1 must contain the queued
    // folder. A count of 40000 is refused with -1.
    EXPECT_EXIT(
        {
            Installation install;
            setenv("OZM_DIRECTORY", install.root.c_str(), 1);
            set_product_prefix(nullptr);
            const std::string folder = install.extra.string();
            const char* names[] = {folder.c_str()};
            const int queued = _ui_create_search_path(1, names);
            const bool ok = queued == 1 && _ui_search_path_init() == 0 &&
                            std::string(_ui_search_path(1, 0)).find("UI_SEARCH_1_RES,") != std::string::npos;
            std::exit(ok && _ui_create_search_path(40000, names) == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
