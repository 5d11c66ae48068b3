#include "testing/processes.h"

#include "testing/files.h"
#include "testing/wait.h"

#include <csignal>
#include <cstdlib>
#include <string>

namespace ulmar::test {

std::vector<int> runtime_users(const std::filesystem::path& runtime) {
    const std::string entry = "XDG_RUNTIME_DIR=" + runtime.string();
    std::vector<int> found;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // The environment the process started with, NUL-separated; empty for one that has ended.
        const std::string environment = read_file(process.path() / "environ");
        for (size_t at = 0; at < environment.size();) {
            const size_t end = environment.find('\0', at);
            if (environment.compare(at, end == std::string::npos ? std::string::npos : end - at, entry) ==
                0) {
                found.push_back(std::atoi(name.c_str()));
                break;
            }
            at = end == std::string::npos ? environment.size() : end + 1;
        }
    }
    return found;
}

bool end_runtime_users(const std::filesystem::path& runtime) {
    for (int pid : runtime_users(runtime)) {
        ::kill(pid, SIGTERM);
    }
    return wait_until([&] { return runtime_users(runtime).empty(); });
}

} // namespace ulmar::test
