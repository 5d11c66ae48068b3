// kormo as the CAD session of a toolkit application that visits the items of a part: the actions and
// filters stay with the application and travel as callback indexes, and kormo calls back by index
// for every item, the application answering further calls of its actions while kormo waits.
#include "toolkit/utils/tests/kormo_app.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VisitsKormo, TheSessionCallsTheApplicationBackForEveryItem) {
    const kormo_app::Run run("visits");
    const kormo_app::fs::path dump = run.root() / "kormo.dump";
    const std::string kormo = std::string(ULMAR_KORMO) + " --dump " + dump.string() + " --open " +
                              TOOLKIT_UTILS_FIXTURES "/collect_part.json";
    const std::string out = run.output_of({ULMAR_KORMO_APP, kormo, (run.root() / "app").string()},
                                          {"KORMO_VERSION=34", "KORMO_BUILD=2019292"});
    // The collectors' arrays fill through their actions, called back for each item.
    for (const char* line : {"started=1 init=0\n", "csys=0 32 33 34\n", "axes=0 30\n", "features=0 1 2\n",
                             "csys_by_name=0 25:33\n", "axis_by_name=0 21:30\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // Model items travel as type, id and owner handle, both ways; a feature's geometry is a visit of
    // its own, with the item sent out.
    for (const char* line :
         {"item=0 21:30 feature=0 3:2 type=0 916 model=0 same=1\n", "feature_axes=0 30\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // An action names the item's model through a call of its own; the filter's skip and the action's
    // stop reach kormo's visit; no action is no function for kormo, which refuses the visit.
    for (const char* line : {"visit=0 3:1@COLLECT_PART 3:2@COLLECT_PART\n", "filtered=0 3:2@COLLECT_PART\n",
                             "stopped=-5 3:1@COLLECT_PART\n", "none=-2\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    ASSERT_TRUE(kormo_app::wait_for_text(dump, "callback 300 index=5 item=3:1 status=-5"))
        << ulmar::test::read_file(dump);
    const std::string text = ulmar::test::read_file(dump);
    // The filter is asked before the action, each by the index of its own row.
    EXPECT_NE(text.find("remote callback 301 index=1 item=25:32 status=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("remote callback 300 index=0 item=25:32 status=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("remote callback 301 index=4 item=3:1 status=-7\n"), std::string::npos) << text;
}

} // namespace
