// runvane under the application type "ozme" hands a model, or the page of a .pha file, to a running
// kormo found through the name server.
#include "tests/e2e/connect_show_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e_connect;

TEST_F(ConnectShow, RunningKormoLoadsTheModelAndNothingStarts) {
    plat::proc::Process kormo;
    ASSERT_TRUE(start_kormo(kormo)) << ulmar::test::read_file(root_ / "kormo.out");
    const std::string records = ulmar::test::read_file(records_);
    EXPECT_TRUE(contains(records, "_ProcessName=Ozm/Engineer\n")) << records;
    EXPECT_TRUE(contains(records, "_Adr1=1\n")) << records;
    EXPECT_TRUE(contains(records, "_RPC_number=")) << records;

    EXPECT_EQ(run_ozme(), 0) << log();
    EXPECT_EQ(end_of(kormo), 0) << ulmar::test::read_file(root_ / "kormo.out");
    const std::string dump = ulmar::test::read_file(root_ / "dump.txt");
    EXPECT_TRUE(contains(dump, "remote session start")) << dump;
    EXPECT_TRUE(contains(dump, "remote callback 2 status=0")) << dump;
    EXPECT_TRUE(contains(dump, "remote OzmMdlLoad \"" + model_ + "\" status=0")) << dump;
    EXPECT_TRUE(contains(dump, "remote OzmMdlWindowGet PART")) << dump;
    EXPECT_TRUE(contains(dump, "remote OzmMdlDisplay PART")) << dump;
    EXPECT_TRUE(contains(dump, "remote session end")) << dump;
    EXPECT_TRUE(contains(log(), "rvnPreLaunchApp set launch_app to [0]")) << log();
    EXPECT_FALSE(fs::exists(root_ / "probe.ran"));
    // The session's block leaves the records file with it.
    EXPECT_FALSE(contains(ulmar::test::read_file(records_), "Ozm/Engineer"));
}

TEST_F(ConnectShow, TheApplicationCallsKormoOverItsPipe) {
    plat::proc::Process kormo;
    ASSERT_TRUE(start_kormo(kormo)) << ulmar::test::read_file(root_ / "kormo.out");
    const std::vector<fs::path> pipes = pipes_in(runtime_);
    ASSERT_FALSE(pipes.empty());
    for (const fs::path& pipe : pipes) {
        EXPECT_EQ(fs::status(pipe).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << pipe;
    }
    EXPECT_EQ(run_ozme(), 0) << log();
    EXPECT_EQ(end_of(kormo), 0) << ulmar::test::read_file(root_ / "kormo.out");
    const std::string dump = ulmar::test::read_file(root_ / "dump.txt");
    EXPECT_TRUE(contains(dump, "remote OzmMdlDisplay PART")) << dump;
}

TEST_F(ConnectShow, APageOfAPhaFileIsShownInTheRunningSession) {
    plat::proc::Process kormo;
    ASSERT_TRUE(start_kormo(kormo)) << ulmar::test::read_file(root_ / "kormo.out");
    const std::string pha = (root_ / "page.pha").string();
    std::ofstream(pha) << "pha_type=ozme.pha\ndisplay_url = http://example.com/page\n";
    const std::vector<std::string> env = {"RVN_LOG=" + (root_ / "runvane.log").string()};
    EXPECT_EQ(run({(root_ / "inst/bin/ozme").string(), pha}, "ozme.out", env), 0) << log();
    EXPECT_EQ(end_of(kormo), 0) << ulmar::test::read_file(root_ / "kormo.out");
    const std::string dump = ulmar::test::read_file(root_ / "dump.txt");
    EXPECT_TRUE(contains(dump, "remote OzmWindowURLShow")) << dump;
    EXPECT_TRUE(contains(dump, "\"http://example.com/page\"")) << dump;
    EXPECT_TRUE(contains(log(), "OzmWindowURLShow is good!")) << log();
    EXPECT_FALSE(fs::exists(root_ / "probe.ran"));
}

} // namespace
