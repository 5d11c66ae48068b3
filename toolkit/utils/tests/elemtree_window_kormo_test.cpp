// kormo loads a plug-in that draws an element tree into a graphics window: the dump shows the
// window opened on "feature_tree", display list 5 shown and each piece of text at its place, and the
// window that was current is current again.
#include "platform/process/process.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(ElemtreeWindowKormo, TheTreeIsDrawnLineByLineIntoANewWindow) {
    const fs::path root = fs::absolute("elemtree-window-kormo");
    fs::remove_all(root);
    fs::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("OZM", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
            entry.rfind("GRAPH_WINDOW=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("ULMAR_REGISTRY_DIR=" + root.string());
    env.push_back("OZMTOOL_LOG_DIR=" + root.string());
    env.push_back("GRAPH_WINDOW=yes");
    const fs::path out_file = root / "kormo.out";
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = {ULMAR_KORMO,
                    "--plugin",
                    ULMAR_ELEMTREE_WINDOW_MODULE,
                    "--open",
                    std::string(TESTLIB_FIXTURES) + "/collect_part.json",
                    "--dump",
                    (root / "session.dump").string()};
    request.environment = &env;
    request.working_dir = root.string();
    request.std_out = out;
    request.std_err = out;
    plat::proc::Process process;
    int code = -1;
    ASSERT_EQ(plat::proc::spawn(request, process), plat::proc::Result::kOk);
    process.wait(-1, &code);
    close(out);
    ASSERT_EQ(code, 0) << ulmar::test::read_file(out_file);

    const std::string dump = ulmar::test::read_file(root / "session.dump");
    // The session visits the elements below the tree: its children stand at depth 0.
    for (const std::string& line :
         {std::string("window 2 opened on feature_tree"), std::string("window current 2"),
          std::string("graphics display feature_tree in window 2"), std::string("graphics display list 5"),
          std::string("graphics text window=2 at 0,800 height=15 \"Element tree\""),
          std::string("graphics text window=2 at 0,765 height=15 \"============\""),
          std::string("graphics text window=2 at 0,695 height=15 \"FEATURE_TYPE  \""),
          std::string("graphics text window=2 at 315,695 height=15 \"VALUE (INT)       = 917\""),
          std::string("graphics text window=2 at 0,660 height=15 \"SKETCHER  \""),
          std::string("graphics text window=2 at 225,660 height=15 \"VALUE (WSTRING)   = S2D0001\""),
          std::string("window current 1")}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
    // The window goes back only after the drawing.
    EXPECT_LT(dump.find("graphics display list 5"), dump.rfind("window current 1"));
}

} // namespace
