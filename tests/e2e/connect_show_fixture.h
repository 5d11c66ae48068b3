// The fixture of the tests that run runvane and kormo against a name server: one folder per test
// with the name server and its records file, the message modules' runtime folder, an installation
// whose start file's RUN= line is a probe, and the model file.
#pragma once

#include "platform/process/process.h"
#include "testing/files.h"
#include "testing/processes.h"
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

namespace e2e_connect {

namespace fs = std::filesystem;

inline std::string binary_dir() {
    const char* dir = std::getenv("ULMAR_BINARY_DIR");
    return dir != nullptr ? dir : ".";
}

inline bool contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

// Waits (polling, up to a minute) until the file holds the text.
inline bool wait_for_text(const fs::path& file, const std::string& what) {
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
        // The message modules run detached and would write their registry keys into the folder again.
        EXPECT_TRUE(ulmar::test::end_runtime_users(runtime_)) << "processes of the test still run";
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

// The pipes that the running processes serve in the runtime folder.
inline std::vector<fs::path> pipes_in(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("ulmar-rpc-", 0) == 0 && entry.is_socket()) {
            found.push_back(entry.path());
        }
    }
    return found;
}

} // namespace e2e_connect
