// runvane under the application type "ozme" starts the product, without handing it anything, when
// no session of this user runs or the session's pipe may be used by others.
#include "tests/e2e/connect_show_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace e2e_connect;

class ConnectRefusal : public ConnectShow {};

// A pipe that others may use is refused, and the call does not go out over TCP instead: the
// session is not reached although its port is open.
TEST_F(ConnectRefusal, APipeWithWiderPermissionsIsRefused) {
    plat::proc::Process kormo;
    ASSERT_TRUE(start_kormo(kormo)) << ulmar::test::read_file(root_ / "kormo.out");
    for (const fs::path& pipe : pipes_in(runtime_)) {
        fs::permissions(pipe, fs::perms::group_read | fs::perms::group_write, fs::perm_options::add);
    }
    run_ozme();
    const std::string out = ulmar::test::read_file(root_ / "ozme.out");
    EXPECT_TRUE(contains(out, "may be used by others (mode 0660, wider than 0600); refused")) << out;
    plat::proc::signal_group(kormo.pid(), SIGTERM);
    end_of(kormo);
    EXPECT_FALSE(contains(ulmar::test::read_file(root_ / "dump.txt"), "remote session start"));
}

TEST_F(ConnectRefusal, WithoutASessionTheLogSaysSoAndTheProductStarts) {
    EXPECT_EQ(run_ozme(), 0) << log();
    EXPECT_TRUE(contains(log(), "TKConnectLoad failed with Error -4")) << log();
    EXPECT_TRUE(contains(log(), "rvnPreLaunchApp set launch_app to [1]")) << log();
    EXPECT_TRUE(probe_ran());
}

TEST_F(ConnectRefusal, ASessionOfAnotherUserIsNotChosen) {
    plat::proc::Process kormo;
    ASSERT_TRUE(start_kormo(kormo)) << ulmar::test::read_file(root_ / "kormo.out");
    // The running session is registered as another user's.
    std::string records = ulmar::test::read_file(records_);
    const size_t user = records.find("_UserID=");
    ASSERT_NE(user, std::string::npos) << records;
    records.replace(user, records.find('\n', user) - user, "_UserID=SOMEONE_ELSE");
    std::ofstream(records_.string() + ".new") << records;
    fs::rename(records_.string() + ".new", records_);

    EXPECT_EQ(run_ozme(), 0) << log();
    EXPECT_TRUE(contains(log(), "TKConnectLoad failed with Error -4")) << log();
    EXPECT_TRUE(probe_ran());
    plat::proc::signal_group(kormo.pid(), SIGTERM);
    end_of(kormo);
    EXPECT_FALSE(contains(ulmar::test::read_file(root_ / "dump.txt"), "remote session start"));
}

} // namespace
