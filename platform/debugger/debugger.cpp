#include "platform/debugger/debugger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat::dbg {

bool debugger_present() {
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
