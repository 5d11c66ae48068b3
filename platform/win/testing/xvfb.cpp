/*
 * Finds an Xvfb program and runs it as a child process whose life is tied to an object. The child
 * reports its display number through a pipe, and display() stays empty if any step of that fails.
 */
#include "platform/win/testing/xvfb.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat::win::testing {

std::string find_xvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The bound is <= so that an empty last entry is visited too; at then moves past the size and
    // ends the loop.
    for (size_t at = 0; at <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, end - at) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        at = end + 1;
    }
    return {};
}

Xvfb::Xvfb(const std::string& program) {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        // Reached when execl fails. _exit skips the exit handlers and stream buffers copied from
        // the parent.
        _exit(127);
    }
    // Without this close the parent would hold a write end itself, and read would not report the
    // end when the child dies early.
    close(fds[1]);
    // The server writes its display number once it is ready.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            number.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos) {
        display_ = ":" + number.substr(0, number.find('\n'));
    }
}

Xvfb::~Xvfb() {
    // A failed fork leaves -1, and kill with -1 would signal every process it may reach.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

} // namespace plat::win::testing
