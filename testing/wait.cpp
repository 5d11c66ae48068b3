#include "testing/wait.h"

#include "testing/files.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace ulmar::test {

namespace {

// Short at first, for what happens at once; longer later, so a long wait does not spin.
std::chrono::microseconds next_pause(std::chrono::microseconds pause) {
    return std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
}

} // namespace

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::chrono::microseconds pause(50);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return done();
        }
        std::this_thread::sleep_for(pause);
        pause = next_pause(pause);
    }
    return true;
}

bool holds_for(const std::function<bool()>& held, std::chrono::milliseconds span) {
    return !wait_until([&held] { return !held(); }, span);
}

std::string this_task() {
    // "/proc/thread-self" links to "<pid>/task/<tid>".
    return std::filesystem::read_symlink("/proc/thread-self").filename().string();
}

bool wait_until_blocked(const std::string& task, std::chrono::milliseconds limit) {
    const std::string stat = "/proc/self/task/" + task + "/stat";
    return wait_until(
        [&stat] {
            // The state follows the command name, which is in parentheses and may hold spaces.
            const std::string text = read_file(stat);
            const size_t close = text.rfind(')');
            return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
        },
        limit);
}

} // namespace ulmar::test
