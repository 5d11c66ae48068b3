// A toolkit application starts kormo with a "-rpc:" argument and waits for its start callback.
#include "tests/e2e/connect_show_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e_connect;

class EngineerStart : public ConnectShow {};

TEST_F(EngineerStart, EngineerStartGetsTheStartCallback) {
    const std::string command = std::string(E2E_KORMO) + " --dump " + (root_ / "started.dump").string();
    const int code = run({E2E_ENGINEER_START, command, (root_ / "app").string()}, "start.out");
    EXPECT_EQ(code, 1) << ulmar::test::read_file(root_ / "start.out");
    EXPECT_TRUE(contains(ulmar::test::read_file(root_ / "start.out"), "OzmEngineerStart=1"));
    // kormo ends once the application is gone.
    ASSERT_TRUE(wait_for_text(root_ / "started.dump", "remote callback 2 status=0"))
        << ulmar::test::read_file(root_ / "started.dump");
    const std::string dump = ulmar::test::read_file(root_ / "started.dump");
    EXPECT_TRUE(contains(dump, "remote started by -rpc:")) << dump;
    EXPECT_TRUE(contains(dump, ":" + (root_ / "app").string() + ":-1")) << dump;
    EXPECT_TRUE(contains(dump, "remote OzmRunmodeGet 0")) << dump;
}

// The session reads the status the application's start answers, a refusal too.
TEST_F(EngineerStart, TheSessionSeesTheStatusTheApplicationStartsWith) {
    const std::string command = std::string(E2E_KORMO) + " --dump " + (root_ / "refused.dump").string();
    run({E2E_ENGINEER_START, command, (root_ / "app").string()}, "start.out", {"START_STATUS=-4"});
    ASSERT_TRUE(wait_for_text(root_ / "refused.dump", "remote callback 2 status=-4"))
        << ulmar::test::read_file(root_ / "refused.dump");
}

TEST_F(EngineerStart, EngineerStartOfASilentSessionEndsAfterTheWait) {
    const int code =
        run({E2E_ENGINEER_START, "/bin/true", (root_ / "app").string()}, "start.out", {"WAIT_FROZME=2"});
    EXPECT_EQ(code, 0) << ulmar::test::read_file(root_ / "start.out");
    EXPECT_TRUE(contains(ulmar::test::read_file(root_ / "start.out"), "OzmEngineerStart=0"));
}

} // namespace
