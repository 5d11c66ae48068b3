#include "platform/debugger/debugger.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace plat::dbg {

namespace {

bool tracer_in_status() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[4096];
    size_t used = 0;
    for (;;) {
        const ssize_t got = ::read(fd, text + used, sizeof text - 1 - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        used += static_cast<size_t>(got);
        if (used == sizeof text - 1) {
            break;
        }
    }
    ::close(fd);
    text[used] = '\0';
    const char* line = std::strstr(text, "TracerPid:");
    return line != nullptr && std::strtol(line + std::strlen("TracerPid:"), nullptr, 10) != 0;
}

// Reading the status costs tens of microseconds, and the console output asks before every line: the
// answer is kept for a tenth of a second, in the process that read it (a forked child asks anew).
constexpr int64_t kRecheckNanoseconds = 100'000'000;
std::atomic<int64_t> checked_until{0};
std::atomic<pid_t> checked_by{0};
std::atomic<bool> traced{false};

int64_t now_nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool debugger_present() {
    const int64_t now = now_nanoseconds();
    const pid_t self = ::getpid();
    if (checked_by.load(std::memory_order_acquire) == self &&
        now < checked_until.load(std::memory_order_acquire)) {
        return traced.load(std::memory_order_acquire);
    }
    const bool present = tracer_in_status();
    traced.store(present, std::memory_order_release);
    checked_by.store(self, std::memory_order_release);
    checked_until.store(now + kRecheckNanoseconds, std::memory_order_release);
    return present;
}

void output_debug_string_a(const char* text) {
    if (text == nullptr) {
        return;
    }
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t put = ::write(STDERR_FILENO, text, left);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        text += put;
        left -= static_cast<size_t>(put);
    }
}

} // namespace plat::dbg
