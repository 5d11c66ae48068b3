// Finding a running CAD session through the stand-in name server: the query's keys, the choice
// among several sessions, the record's required keys and the address decoding; the start
// argument, the text root and the exit path of an application.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "testing/wait.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/app/app_main.h"
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/app/cad_connect.h"
#include "toolkit/async/callbacks.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/async/message_module.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A session record as kormo writes it, with the message module at 127.0.0.1 and `program`.
std::string session_record(const std::string& user, int program, const std::string& skip = "") {
    std::string record;
    const auto put = [&](const std::string& key, const std::string& value) {
        if (key != skip) {
            record += key + "=" + value + "\n";
        }
    };
    char display[260] = "";
    nms_own_display(display, sizeof display);
    put("_ProcessName", "Ozm/Engineer");
    put("_PeerType", "1");
    put("_ContactFlag", "1");
    put("_Display", display);
    put("_UserID", user);
    put("_Version", "34");
    put("_Datecode", "2019292");
    put("_Adr1", "1");
    put("_RPC_Peer_address_version", "1");
    put("_RPC_Peer_channel_address_type", "1");
    put("_RPC_number", std::to_string(program));
    put("_RPC_version", "2");
    put("_RPC_inetaddr", "7F00000100000000");
    put("_RPC_inetaddrlen", "4");
    return record + "\n";
}

class NameService : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::absolute("cad-connect-" +
                               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        records_ = folder_ / "records.txt";
        std::ofstream(records_) << "# none yet\n";
        const fs::path out = folder_ / "nameserver.out";
        pid_ = fork();
        if (pid_ == 0) {
            (void)!freopen(out.c_str(), "w", stdout);
            execl(NAMESERVER_PROGRAM, NAMESERVER_PROGRAM, "-records", records_.c_str(), "-port", "0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ulmar::test::wait_until([&out] { return read_text(out).find('\n') != std::string::npos; });
        const std::string text = read_text(out);
        const size_t at = text.find("port ");
        ASSERT_NE(at, std::string::npos) << text;
        setenv("ROVARIDUDURO", text.substr(at + 5, text.find('\n') - at - 5).c_str(), 1);
    }
    void TearDown() override {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    void publish(const std::string& records) {
        std::ofstream(records_.string() + ".new") << records;
        fs::rename(records_.string() + ".new", records_);
    }
    fs::path folder_;
    fs::path records_;
    pid_t pid_ = -1;
};

struct FindResult {
    int result = -1;
    int status = 1;
    int random = -1;
    int32_t program = 0;
};

FindResult find_session(const char* display, const char* user, int allow_random) {
    FindResult found;
    PeerChannelAddress* address = nullptr;
    std::string user_text = user != nullptr ? user : "";
    found.result =
        nms_find_cad_session(display, user != nullptr ? user_text.data() : nullptr, nullptr, nullptr, nullptr,
                             nullptr, allow_random, &found.random, &address, &found.status);
    if (address != nullptr) {
        found.program = address->program;
        freemem(address);
    }
    return found;
}

TEST_F(NameService, ChoosesAmongTheRegisteredSessions) {
    struct Case {
        const char* name;
        std::string records;
        const char* user;
        int allow_random;
        int result;
        int status;
        int random;
        int32_t program;
    };
    const Case cases[] = {
        {"none registered", "", "ALICE", 1, 0, OZM_TK_E_NOT_FOUND, -1, 0},
        {"one of the user", session_record("ALICE", 0x40000011), "ALICE", 0, 1, 0, 0, 0x40000011},
        {"a lower-case user asks for the upper-case one", session_record("ALICE", 0x40000012), "alice", 0, 1,
         0, 0, 0x40000012},
        {"another user's session", session_record("BOB", 0x40000013), "ALICE", 1, 0, OZM_TK_E_NOT_FOUND, -1,
         0},
        {"two, no random choice", session_record("ALICE", 1) + session_record("ALICE", 2), "ALICE", 0, 0,
         OZM_TK_E_AMBIGUOUS, -1, 0},
        {"two, random choice takes the first", session_record("ALICE", 3) + session_record("ALICE", 4),
         "ALICE", 1, 1, 0, 1, 3},
        {"no user asked: any session", session_record("BOB", 0x40000015), nullptr, 0, 1, 0, 0, 0x40000015},
        {"a record without its date code", session_record("ALICE", 5, "_Datecode"), "ALICE", 1, 0,
         OZM_TK_E_NOT_FOUND, 0, 0},
        {"a record without its address flag", session_record("ALICE", 6, "_Adr1"), "ALICE", 1, 0,
         OZM_TK_E_NOT_FOUND, 0, 0},
        {"a record without its address", session_record("ALICE", 7, "_RPC_number"), "ALICE", 1, 0,
         OZM_TK_OUT_OF_MEMORY, 0, 0},
    };
    for (const Case& c : cases) {
        publish(c.records);
        const FindResult found = find_session("", c.user, c.allow_random);
        EXPECT_EQ(found.result, c.result) << c.name;
        EXPECT_EQ(found.status, c.status) << c.name;
        EXPECT_EQ(found.random, c.random) << c.name;
        EXPECT_EQ(found.program, c.program) << c.name;
    }
}

// The name server's answer to a search that found nothing reaches the user, as every other error does.
TEST_F(NameService, ASearchWithoutAMatchPrintsTheNameServersAnswer) {
    publish("");
    testing::internal::CaptureStdout();
    const FindResult found = find_session("", "ALICE", 1);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(found.status, OZM_TK_E_NOT_FOUND);
    EXPECT_NE(out.find("ERROR: NMS client: could not find a matching record in the NameServer database.\n"),
              std::string::npos)
        << out;
}

TEST_F(NameService, TheUserIsUpperCasedInTheCallersBuffer) {
    publish(session_record("ALICE", 9));
    char user[] = "alice";
    int random = 0;
    int status = 0;
    PeerChannelAddress* address = nullptr;
    EXPECT_EQ(nms_find_cad_session(nullptr, user, nullptr, nullptr, nullptr, nullptr, 0, &random, &address,
                                   &status),
              1);
    EXPECT_STREQ(user, "ALICE");
    freemem(address);
}

TEST_F(NameService, AHostIdThatParsesBypassesTheNameService) {
    PeerChannelAddress given = {};
    ASSERT_EQ(make_sunrpc_add_byname(&given, 0x40000077, "127.0.0.1"), 1);
    given.version = 2;
    char id[512] = "";
    ASSERT_EQ(GetIDByOzmEngineerAddress(&given, id), 1);
    int random = -1;
    int status = 1;
    PeerChannelAddress* address = nullptr;
    EXPECT_EQ(ozm_session_resolve(id, nullptr, nullptr, nullptr, 0, &random, &address, &status), 1);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->program, 0x40000077);
    EXPECT_EQ(random, 0);
    EXPECT_EQ(status, 0);
    freemem(address);
}

TEST(NameServiceDown, NoNameServerMeansNotFound) {
    setenv("ROVARIDUDURO", "1", 1);
    const FindResult found = find_session(nullptr, nullptr, 1);
    EXPECT_EQ(found.result, 0);
    EXPECT_EQ(found.status, OZM_TK_E_NOT_FOUND);
}

TEST(HexToBytes, DecodesPairsHighDigitFirst) {
    struct Case {
        const char* hex;
        int count;
        int result;
        unsigned char first;
        unsigned char second;
    };
    const Case cases[] = {
        {"7F00", 2, 1, 0x7F, 0x00},
        {"a0Bc", 2, 1, 0xA0, 0xBC},
        {"7G00", 2, 0, 0, 0},
        {"7", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        unsigned char out[2] = {};
        EXPECT_EQ(nms_hex_to_bytes(c.hex, c.count, out), c.result) << c.hex;
        if (c.result == 1) {
            EXPECT_EQ(out[0], c.first) << c.hex;
            EXPECT_EQ(out[1], c.second) << c.hex;
        }
    }
    unsigned char out[1];
    EXPECT_EQ(nms_hex_to_bytes(nullptr, 1, out), 0);
    EXPECT_EQ(nms_hex_to_bytes("00", 1, nullptr), 0);
}

TEST(TextRoot, IsTrimmedMadeAbsoluteAndLosesAFinalTextFolder) {
    const std::string cwd = fs::current_path().string();
    setenv("CAD_CONNECT_ROOT", "/opt/app", 1);
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"  /opt/app/  ", "/opt/app"},
        {"/opt/app/TEXT/", "/opt/app"},
        {"/opt/app\\text", "/opt/app"},
        {"/opt/app/texts", "/opt/app/texts"},
        {"%CAD_CONNECT_ROOT%/sub", "/opt/app/sub"},
        {"rel/./dir", cwd + "/rel/dir"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char buffer[260] = "x";
        EXPECT_EQ(rpc_normalize_text_root(c.text, buffer, sizeof buffer), 0) << c.text;
        EXPECT_EQ(std::string(buffer), c.expected) << c.text;
    }
    EXPECT_EQ(rpc_normalize_text_root("/x", nullptr, 0), OZM_TK_BAD_INPUTS);
}

TEST(ExitPath, FatalSignalsRunTheCallbacksLastFirstAndEndWithTheirCode) {
    struct Case {
        int signal_number;
        int code;
    };
    const Case cases[] = {{SIGSEGV, 4}, {SIGILL, 4}, {SIGTERM, 128 + SIGTERM}, {SIGINT, 128 + SIGINT}};
    for (const Case& c : cases) {
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        if (child == 0) {
            static int out;
            out = pipe_ends[1];
            rpc_exit_callback_add([](int) { (void)!write(out, "1", 1); });
            rpc_exit_callback_add([](int) { (void)!write(out, "2", 1); });
            rpc_install_fatal_signal_handlers(rpc_fatal_signal_exit);
            raise(c.signal_number);
            _exit(99);
        }
        close(pipe_ends[1]);
        char seen[3] = {};
        for (size_t got = 0; got < 2;) {
            const ssize_t n = read(pipe_ends[0], seen + got, 2 - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        close(pipe_ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.signal_number;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.signal_number;
        EXPECT_STREQ(seen, "21") << c.signal_number;
    }
    EXPECT_EQ(rpc_exit_callback_add(nullptr), 0);
}

TEST(AppMain, VerifyPrintsTheBuildAndTooFewArgumentsFail) {
    char program[] = "ozmdevelop";
    char verify[] = "-verify";
    char* verify_args[] = {program, verify, nullptr};
    EXPECT_EXIT(rpc_app_main(2, verify_args), testing::ExitedWithCode(0), "");
    char number[] = "1073741825";
    char* short_args[] = {program, number, nullptr};
    EXPECT_EXIT(rpc_app_main(2, short_args), testing::ExitedWithCode(1), "");
}

// A start, by the toolkit client or by the server's main, first puts the connection's own record (the
// version hook) into the callback-record table, once.
TEST(AppMain, AStartRegistersTheConnectionsVersionHookOnce) {
    const auto version_rows = [] {
        int rows = 0;
        for (int i = 0; i < rpc_callback_record_count(); ++i) {
            const rpc_callback_entry* record = rpc_callback_record_at(i);
            rows += record->function == reinterpret_cast<rpc_callback_fn>(frnpgm_get_version_number) &&
                    record->aux1 == rpc_noop_decoder && record->aux2 == rpc_noop_decoder;
        }
        return rows;
    };
    EXPECT_EXIT(
        {
            (void)toolkit_client_start(-1);
            (void)toolkit_client_start(-1);
            std::_Exit(version_rows() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

namespace {
int sync_runs = 0;
int count_run(void* argument) {
    sync_runs += *static_cast<int*>(argument);
    return 7;
}
} // namespace

TEST(SyncExec, OutsideProdModeTheFunctionRunsAtOnceAndNothingIsStacked) {
    int step = 3;
    int32_t status = -1;
    sync_runs = 0;
    EXPECT_EQ(ozmdev_synchronized_exec(count_run, &step, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(sync_runs, 3);
    // The session's request finds nothing waiting.
    EXPECT_EQ(exec_sync_function(), 0);
    EXPECT_EQ(sync_runs, 3);
}

TEST(StartArgument, IsEmptyUnlessProdModeIsSet) {
    EXPECT_STREQ(rpc_make_start_argument(), "");
}
