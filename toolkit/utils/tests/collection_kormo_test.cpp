// kormo loads a plug-in that runs the collection tests needing only a model over a JSON part, through
// the host's function table: "visitcollect.dat" equals the golden file derived from the part, and the
// test log holds the collectors' reports in the log's column form.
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

// One report line: call and caller padded to 37 columns, the status with a space for its sign.
std::string report(std::string call, std::string caller, int status) {
    call.resize(std::max<size_t>(call.size(), 37), ' ');
    caller.resize(37, ' ');
    return call + " " + caller + (status < 0 ? "" : " ") + std::to_string(status) + "\n";
}

TEST(CollectionKormo, TestsOverAJsonPartWriteTheGoldenLinesAndTheirReports) {
    const fs::path root = fs::absolute("collection-kormo");
    fs::remove_all(root);
    fs::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("OZM", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
            entry.rfind("R_OZMDEV_REGRESS=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("ULMAR_REGISTRY_DIR=" + root.string());
    env.push_back("OZMTOOL_LOG_DIR=" + root.string());
    // The report mode writes every call into the test log.
    env.push_back("R_OZMDEV_REGRESS=no_crash");
    const fs::path out_file = root / "kormo.out";
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = {ULMAR_KORMO, "--plugin", ULMAR_COLLECTION_MODULE, "--open",
                    std::string(TESTLIB_FIXTURES) + "/collect_part.json"};
    request.environment = &env;
    request.working_dir = root.string();
    request.std_out = out;
    request.std_err = out;
    plat::proc::Process process;
    int code = -1;
    ASSERT_EQ(plat::proc::spawn(request, process), plat::proc::Result::kOk);
    process.wait(-1, &code);
    close(out);

    EXPECT_EQ(code, 0) << ulmar::test::read_file(out_file);
    EXPECT_EQ(ulmar::test::read_file(root / "visitcollect.dat"),
              ulmar::test::read_file(fs::path(TESTLIB_FIXTURES) / "collect_part.visitcollect"));
    const std::string log = ulmar::test::read_file(root / "collection.log");
    for (const std::string& line : {report("OzmArrayAlloc()", "OzmUtilCollectSolidCsys()", 0),
                                    report("OzmCsysFilterAction", "OzmUtilDefaultFilter", 0),
                                    report("OzmCsysVisitAction", "OzmUtilCollect2ParamDBVisitAction", 0),
                                    report("OzmSolidCsysVisit", "OzmUtilCollectSolidCsys()", 0),
                                    report("OzmModelitemNameGet()", "OzmTestCollectSolidCsys()", 0),
                                    report("OzmSolidQuiltVisit", "OzmUtilCollectSolidQuilts()", 0),
                                    report("OzmMdlNoteVisit", "OzmUtilCollectModelNotes()", 0)}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
}

} // namespace
