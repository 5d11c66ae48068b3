// kormo loads a plug-in that draws an element tree into a graphics window: the dump shows the
// window opened on "feature_tree", display list 5 shown and each piece of text at its place, and the
// window that was current is current again.
#include "toolkit/utils/tests/kormo_plugin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ElemtreeWindowKormo, TheTreeIsDrawnLineByLineIntoANewWindow) {
    const kormo_plugin::fs::path root = kormo_plugin::fs::absolute("elemtree-window-kormo");
    const kormo_plugin::Run run = kormo_plugin::run(
        root,
        {ULMAR_KORMO, "--plugin", ULMAR_ELEMTREE_WINDOW_MODULE, "--open",
         std::string(TESTLIB_FIXTURES) + "/collect_part.json", "--dump", (root / "session.dump").string()},
        {"GRAPH_WINDOW=yes"});
    ASSERT_EQ(run.code, 0) << run.output;

    const std::string dump = ulmar::test::read_file(root / "session.dump");
    // The session visits the tree's root, then the elements below it; it hands every element the
    // caller's empty path, so each line stands at depth 0.
    for (const std::string& line :
         {std::string("window 2 opened on feature_tree"), std::string("window current 2"),
          std::string("graphics display feature_tree in window 2"), std::string("graphics display list 5"),
          std::string("graphics text window=2 at 0,800 height=15 \"Element tree\""),
          std::string("graphics text window=2 at 0,765 height=15 \"============\""),
          std::string("graphics text window=2 at 0,695 height=15 \"FEATURE_TREE  \""),
          std::string("graphics text window=2 at 315,695 height=15 \" (COMPOUND) \""),
          std::string("graphics text window=2 at 0,660 height=15 \"FEATURE_TYPE  \""),
          std::string("graphics text window=2 at 315,660 height=15 \"VALUE (INT)       = 917\""),
          std::string("graphics text window=2 at 0,625 height=15 \"SKETCHER  \""),
          std::string("graphics text window=2 at 225,625 height=15 \"VALUE (WSTRING)   = S2D0001\""),
          std::string("window current 1")}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
    // The window goes back only after the drawing.
    EXPECT_LT(dump.find("graphics display list 5"), dump.rfind("window current 1"));
}

} // namespace
