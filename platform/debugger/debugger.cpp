#include "platform/debugger/debugger.h"

#include "platform/clock/tick.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
// answer is kept for a tenth of a second of the system's clock (a test's virtual one moves only when
// the test moves it), in the process that read it (a forked child asks anew).
constexpr uint64_t kRecheckMs = 100;
std::atomic<uint64_t> checked_until{0};
std::atomic<pid_t> checked_by{0};
std::atomic<bool> traced{false};

} // namespace

bool debugger_present() {
    // Peeked: asking does not count as a read that moves a virtual clock on.
    const uint64_t now = plat::clock::tick_peek_ms();
    const pid_t self = ::getpid();
    if (checked_by.load(std::memory_order_acquire) == self &&
        now < checked_until.load(std::memory_order_acquire)) {
        return traced.load(std::memory_order_acquire);
    }
    const bool present = tracer_in_status();
    traced.store(present, std::memory_order_release);
    checked_by.store(self, std::memory_order_release);
    checked_until.store(now + kRecheckMs, std::memory_order_release);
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
