// A toolkit application program run against kormo, which the application starts as its CAD
// session: the application's environment, its output, and waiting for what kormo writes as it ends.
// The test defines ULMAR_MSG_MODULE, the message module both sides start.
#pragma once

#include "platform/process/process.h"
#include "testing/files.h"
#include "testing/processes.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kormo_app {

namespace fs = std::filesystem;

class Run {
public:
    // The folder `name` under the current one, emptied; the application's folder "app" in it.
    explicit Run(const std::string& name) : root_(fs::absolute(name)) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "app");
        // The message modules' sockets live in the runtime folder: a short path, as socket names are.
        char runtime[] = "/tmp/kormo-app-XXXXXX";
        EXPECT_NE(mkdtemp(runtime), nullptr);
        runtime_ = runtime;
    }
    ~Run() {
        // kormo leaves after the application, the message modules run detached: all are ended before
        // the folder goes, so that none writes into it again.
        EXPECT_TRUE(ulmar::test::end_runtime_users(runtime_)) << "processes of the test still run";
        std::error_code ignored;
        fs::remove_all(runtime_, ignored);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const fs::path& root() const { return root_; }

    // Runs argv in the root folder, without the caller's OZM*, KORMO_* and XDG_RUNTIME_DIR settings
    // and with `settings` added; answers what it wrote to its output and error.
    std::string output_of(const std::vector<std::string>& argv,
                          const std::vector<std::string>& settings) const {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("OZM", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
                entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
        env.push_back("ULMAR_REGISTRY_DIR=" + root_.string());
        env.push_back("OZM_COMM_MSG_EXE=" + std::string(ULMAR_MSG_MODULE));
        env.insert(env.end(), settings.begin(), settings.end());
        const fs::path out_file = root_ / "app.out";
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        plat::proc::SpawnRequest request;
        request.argv = argv;
        request.environment = &env;
        request.working_dir = root_.string();
        request.std_out = out;
        request.std_err = out;
        request.new_group = true;
        plat::proc::Process process;
        int code = -1;
        if (plat::proc::spawn(request, process) == plat::proc::Result::kOk) {
            process.wait(-1, &code);
        }
        close(out);
        return ulmar::test::read_file(out_file);
    }

private:
    fs::path root_;
    fs::path runtime_;
};

// Waits (polling, up to a minute) until the file holds the text: kormo writes its dump as it ends,
// after the application has gone.
inline bool wait_for_text(const fs::path& file, const std::string& what) {
    return ulmar::test::wait_until(
        [&] { return ulmar::test::read_file(file).find(what) != std::string::npos; });
}

} // namespace kormo_app
