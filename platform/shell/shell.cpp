#include "platform/shell/shell.h"

#include "platform/process/process.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace plat::shell {

namespace {

std::string opener_program() {
    const char* named = std::getenv("ULMAR_OPENER");
    return named != nullptr && *named != 0 ? named : "xdg-open";
}

// Without a log the line goes to stderr through stdio, so that the process
// needs no iostreams of its own.
Opened open_with(const std::string& target, std::ostream* log, int* exit_code) {
    const std::string program = opener_program();
    proc::SpawnRequest request;
    request.argv = {program, target};
    proc::Process process;
    if (proc::spawn(request, process) != proc::Result::kOk) {
        const std::string line = "open: " + target + " (no opener: " + program + " cannot run)\n";
        if (log != nullptr) {
            *log << line << std::flush;
        } else {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        return Opened::kLogged;
    }
    int code = -1;
    if (process.wait(-1, &code) != proc::Result::kOk) {
        code = -1;
    }
    if (exit_code != nullptr) {
        *exit_code = code;
    }
    return Opened::kRan;
}

} // namespace

Opened open_document(const std::string& target, int* exit_code) {
    return open_with(target, nullptr, exit_code);
}

Opened open_document(const std::string& target, std::ostream& log, int* exit_code) {
    return open_with(target, &log, exit_code);
}

} // namespace plat::shell
