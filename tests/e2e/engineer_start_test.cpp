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

// A session in the other text mode sends the start words again, and the application starts with
// those; in the same mode it sends none and the words of the start call stand.
TEST_F(EngineerStart, ASessionInTheOtherTextModeSendsTheStartWordsAgain) {
    struct Case {
        const char* what;
        const char* sessionUnicode;
        const char* sent;
    };
    const Case cases[] = {
        {"same mode", "1", "remote OzmTK_AppUnicodeencoding_Set 1 arguments=0"},
        {"other mode", "0", "remote OzmTK_AppUnicodeencoding_Set 1 arguments="},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string dump = "words" + std::to_string(index) + ".dump";
        const std::string out = "words" + std::to_string(index) + ".out";
        const std::string command = std::string(E2E_KORMO) + " --dump " + (root_ / dump).string();
        run({E2E_ENGINEER_START, command, (root_ / "app").string()}, out,
            {"SHOW_START_WORDS=1", std::string("KORMO_UNICODE=") + c.sessionUnicode});
        ASSERT_TRUE(wait_for_text(root_ / dump, "remote callback 2 status=0")) << c.what;
        const std::string recorded = ulmar::test::read_file(root_ / dump);
        EXPECT_TRUE(contains(recorded, c.sent)) << c.what << "\n" << recorded;
        // The session's own command words, whole: the program, its dump file and the start argument.
        const std::string shown = ulmar::test::read_file(root_ / out);
        EXPECT_TRUE(contains(shown, "start words=4\nstart word 0=" + std::string(E2E_KORMO) +
                                        "\nstart word 1=--dump\nstart word 2=" + (root_ / dump).string() +
                                        "\nstart word 3=-rpc:"))
            << c.what << "\n"
            << shown;
        ++index;
    }
    EXPECT_FALSE(contains(ulmar::test::read_file(root_ / "words1.dump"),
                          "remote OzmTK_AppUnicodeencoding_Set 1 arguments=0"))
        << "the session in the other mode sends its words";
}

TEST_F(EngineerStart, EngineerStartOfASilentSessionEndsAfterTheWait) {
    const int code =
        run({E2E_ENGINEER_START, "/bin/true", (root_ / "app").string()}, "start.out", {"WAIT_FROZME=2"});
    EXPECT_EQ(code, 0) << ulmar::test::read_file(root_ / "start.out");
    EXPECT_TRUE(contains(ulmar::test::read_file(root_ / "start.out"), "OzmEngineerStart=0"));
}

} // namespace
