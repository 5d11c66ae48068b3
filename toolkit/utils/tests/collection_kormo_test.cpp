// kormo loads a plug-in that runs the collection tests needing only a model over a JSON part, through
// the host's function table: "visitcollect.dat" equals the golden file derived from the part, and the
// test log holds the collectors' reports in the log's column form.
#include "testing/files.h"
#include "toolkit/utils/tests/kormo_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// One report line: call and caller padded to 37 columns, the status with a space for its sign.
std::string report(std::string call, std::string caller, int status) {
    call.resize(std::max<size_t>(call.size(), 37), ' ');
    caller.resize(37, ' ');
    return call + " " + caller + (status < 0 ? "" : " ") + std::to_string(status) + "\n";
}

TEST(CollectionKormo, TestsOverAJsonPartWriteTheGoldenLinesAndTheirReports) {
    const fs::path root = fs::absolute("collection-kormo");
    // The report mode writes every call into the test log.
    const kormo_plugin::Run run =
        kormo_plugin::run(root,
                          {ULMAR_KORMO, "--plugin", ULMAR_COLLECTION_MODULE, "--open",
                           std::string(TESTLIB_FIXTURES) + "/collect_part.json"},
                          {"R_OZMDEV_REGRESS=no_crash"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(ulmar::test::read_file(root / "visitcollect.dat"),
              ulmar::test::read_file(fs::path(TESTLIB_FIXTURES) / "collect_part.visitcollect"));
    const std::string log = ulmar::test::read_file(root / "collection.log");
    for (const std::string& line : {report("OzmArrayAlloc()", "OzmUtilCollectSolidCsys()", 0),
                                    report("OzmCsysFilterAction", "OzmUtilDefaultFilter", 0),
                                    report("OzmCsysVisitAction", "OzmUtilCollect2ParamDBVisitAction", 0),
                                    report("OzmSolidCsysVisit", "OzmUtilCollectSolidCsys()", 0),
                                    report("OzmCsysToGeomitem()", "OzmTestCollectSolidCsys()", 0),
                                    report("OzmModelitemNameGet()", "OzmTestCollectSolidCsys()", 0),
                                    report("OzmSolidQuiltVisit", "OzmUtilCollectSolidQuilts()", 0),
                                    report("OzmQuiltToGeomitem()", "OzmTestCollectSolidQuilts()", 0),
                                    report("OzmMdlNoteVisit", "OzmUtilCollectModelNotes()", 0)}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
}

} // namespace
