#include "platform/restart/restart.h"

#include "platform/paths/paths.h"

#include <fcntl.h>
#include <unistd.h>

namespace plat::restart {

std::string default_record(const std::string& program) {
    return join_path(runtime_dir(), program + "-restart-" + std::to_string(getpid()));
}

bool register_command_line(const std::string& record, const std::string& command_line) {
    int fd = open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::string text = command_line + "\n";
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
}

} // namespace plat::restart
