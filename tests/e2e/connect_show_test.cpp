// runvane under the application type "ozme" hands a model to a running kormo found through the name
// server, or starts the product when no session of this user runs; a toolkit application starts
// kormo with a "-rpc:" argument and waits for its start callback.
#include "platform/process/process.h"
#include "testing/files.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string binary_dir() {
    const char* dir = std::getenv("ULMAR_BINARY_DIR");
    return dir != nullptr ? dir : ".";
}

bool contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

// Waits (polling, up to a minute) until the file holds the text.
bool wait_for_text(const fs::path& file, const std::string& what) {
    return ulmar::test::wait_until([&] { return contains(ulmar::test::read_file(file), what); });
}

// One folder per test: the name server with its records file, the message modules' runtime
// folder, an installation whose start file's RUN= line is a probe, and the model file.
class ConnectShow : public testing::Test {
protected:
    void SetUp() override {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = fs::absolute("connect-" + name);
        fs::remove_all(root_);
        // The hidden window's socket lives in the runtime folder: a short path, as socket names are.
        char runtime[] = "/tmp/e2e-connect-XXXXXX";
        ASSERT_NE(mkdtemp(runtime), nullptr);
        runtime_ = runtime;
        fs::create_directories(root_ / "registry");
        fs::create_directories(root_ / "inst/bin");
        fs::create_directories(root_ / "inst/text");
        fs::create_symlink(binary_dir() + "/bin/runvane", root_ / "inst/bin/ozme");
        fs::create_directory_symlink(binary_dir() + "/inst/text/usascii", root_ / "inst/text/usascii");
        std::ofstream(root_ / "inst/bin/ozme.psf")
            << "! Ulmar - PSF: ozme\nDESC=the product\nRUN=echo ran > \"" << (root_ / "probe.ran").string()
            << "\"\n";
        model_ = (root_ / "part.prt").string();
        std::ofstream(model_) << R"({"kind": "part", "name": "PART", "features": [], "surfaces": []})";
        records_ = root_ / "records.txt";
        std::ofstream(records_) << "# sessions and services\n";
        start_nameserver();
    }

    void TearDown() override {
        if (nameserver_.pid() > 0) {
            plat::proc::signal_group(nameserver_.pid(), SIGTERM);
            nameserver_.wait(-1);
        }
        std::error_code ignored;
        fs::remove_all(runtime_, ignored);
    }

    std::vector<std::string> environment(const std::vector<std::string>& more) const {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("RVN_", 0) != 0 && entry.rfind("OZM", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
                entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("WAIT_FROZME=", 0) != 0 &&
                entry.rfind("ULMAR_SUPPRESS_RESTART_AWARE=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
        env.push_back("ULMAR_REGISTRY_DIR=" + (root_ / "registry").string());
        env.push_back("OZM_COMM_MSG_EXE=" + std::string(E2E_MSG_MODULE));
        env.push_back("ROVARIDUDURO=" + port_);
        env.push_back("RVN_RESTART_RECORD=" + (root_ / "restart.record").string());
        // kormo's release and build are the launcher's, so the version check lets it through.
        env.push_back("KORMO_VERSION=34");
        env.push_back("KORMO_BUILD=2019292");
        env.insert(env.end(), more.begin(), more.end());
        return env;
    }

    bool start(const std::vector<std::string>& argv, const std::string& out_name,
               plat::proc::Process& process, const std::vector<std::string>& more_env = {}) const {
        const std::vector<std::string> env = environment(more_env);
        const int out = open((root_ / out_name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        plat::proc::SpawnRequest request;
        request.argv = argv;
        request.environment = &env;
        request.working_dir = root_.string();
        request.std_out = out;
        request.std_err = out;
        // Its own group, so that a signal reaches it and the message module it starts.
        request.new_group = true;
        const bool started = plat::proc::spawn(request, process) == plat::proc::Result::kOk;
        close(out);
        return started;
    }

    int run(const std::vector<std::string>& argv, const std::string& out_name,
            const std::vector<std::string>& more_env = {}) const {
        plat::proc::Process process;
        int code = -1;
        if (start(argv, out_name, process, more_env)) {
            process.wait(-1, &code);
        }
        return code;
    }

    // kormo serving one client session and publishing itself; returns once it is registered.
    bool start_kormo(plat::proc::Process& kormo) const {
        return start({E2E_KORMO, "--serve", "--publish", records_.string(), "--serve-sessions", "1", "--dump",
                      (root_ / "dump.txt").string()},
                     "kormo.out", kormo) &&
               wait_for_text(root_ / "kormo.out", "kormo: serving");
    }

    int run_ozme(const std::vector<std::string>& more_env = {}) const {
        std::vector<std::string> env = {"RVN_LOG=" + (root_ / "runvane.log").string()};
        env.insert(env.end(), more_env.begin(), more_env.end());
        return run({(root_ / "inst/bin/ozme").string(), model_}, "ozme.out", env);
    }

    std::string log() const { return ulmar::test::read_file(root_ / "runvane.log"); }

    // kormo's exit code once it ended by itself (within a minute); otherwise it is ended, and -1.
    static int end_of(plat::proc::Process& kormo) {
        int code = -1;
        if (kormo.wait(60000, &code) == plat::proc::Result::kOk) {
            return code;
        }
        kormo.terminate();
        kormo.wait(-1);
        return -1;
    }

    bool probe_ran() const {
        // The product runs in the background; give it the time it needs to write its mark.
        return wait_for_text(root_ / "probe.ran", "ran");
    }

    fs::path root_;
    fs::path runtime_;
    fs::path records_;
    std::string model_;
    std::string port_;
    plat::proc::Process nameserver_;

private:
    void start_nameserver() {
        ASSERT_TRUE(start({E2E_NAMESERVER, "-records", records_.string(), "-port", "0"}, "nameserver.out",
                          nameserver_));
        ASSERT_TRUE(wait_for_text(root_ / "nameserver.out", "listening on port "));
        const std::string text = ulmar::test::read_file(root_ / "nameserver.out");
        const size_t at = text.find("listening on port ") + std::strlen("listening on port ");
        port_ = text.substr(at, text.find('\n', at) - at);
    }
};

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

// The pipes that the running processes serve in the runtime folder.
std::vector<fs::path> pipes_in(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("ulmar-rpc-", 0) == 0 && entry.is_socket()) {
            found.push_back(entry.path());
        }
    }
    return found;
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
    // The pipes go with the processes that served them.
    EXPECT_TRUE(pipes_in(runtime_).empty());
}

// A pipe that others may use is refused, and the call does not go out over TCP instead: the
// session is not reached although its port is open.
TEST_F(ConnectShow, APipeWithWiderPermissionsIsRefused) {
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

TEST_F(ConnectShow, WithoutASessionTheLogSaysSoAndTheProductStarts) {
    EXPECT_EQ(run_ozme(), 0) << log();
    EXPECT_TRUE(contains(log(), "TKConnectLoad failed with Error -4")) << log();
    EXPECT_TRUE(contains(log(), "rvnPreLaunchApp set launch_app to [1]")) << log();
    EXPECT_TRUE(probe_ran());
}

TEST_F(ConnectShow, ASessionOfAnotherUserIsNotChosen) {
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

TEST_F(ConnectShow, EngineerStartGetsTheStartCallback) {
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

TEST_F(ConnectShow, EngineerStartOfASilentSessionEndsAfterTheWait) {
    const int code =
        run({E2E_ENGINEER_START, "/bin/true", (root_ / "app").string()}, "start.out", {"WAIT_FROZME=2"});
    EXPECT_EQ(code, 0) << ulmar::test::read_file(root_ / "start.out");
    EXPECT_TRUE(contains(ulmar::test::read_file(root_ / "start.out"), "OzmEngineerStart=0"));
}

} // namespace
