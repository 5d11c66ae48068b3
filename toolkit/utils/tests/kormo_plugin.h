// kormo run with a test plug-in: the caller's OZM* and KORMO_* settings and those the test gives are
// dropped from the environment, the registry and the test log go into the run's folder, and the test's
// settings are added; the exit code and what kormo wrote to its output and error.
#pragma once

#include "platform/process/process.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kormo_plugin {

namespace fs = std::filesystem;

struct Run {
    int code = -1;
    std::string output;
};

// Runs argv in `root`, which it empties first; `settings` are NAME=VALUE entries.
inline Run run(const fs::path& root, const std::vector<std::string>& argv,
               const std::vector<std::string>& settings) {
    fs::remove_all(root);
    fs::create_directories(root);
    const auto given = [&settings](const std::string& entry) {
        for (const std::string& setting : settings) {
            if (entry.compare(0, setting.find('=') + 1, setting, 0, setting.find('=') + 1) == 0) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("OZM", 0) != 0 && entry.rfind("KORMO_", 0) != 0 && !given(entry)) {
            env.push_back(entry);
        }
    }
    env.push_back("ULMAR_REGISTRY_DIR=" + root.string());
    env.push_back("OZMTOOL_LOG_DIR=" + root.string());
    env.insert(env.end(), settings.begin(), settings.end());
    const fs::path out_file = root / "kormo.out";
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = argv;
    request.environment = &env;
    request.working_dir = root.string();
    request.std_out = out;
    request.std_err = out;
    plat::proc::Process process;
    Run result;
    EXPECT_EQ(plat::proc::spawn(request, process), plat::proc::Result::kOk);
    process.wait(-1, &result.code);
    close(out);
    result.output = ulmar::test::read_file(out_file);
    return result;
}

} // namespace kormo_plugin
