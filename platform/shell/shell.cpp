#include "platform/shell/shell.h"

#include "platform/process/process.h"

#include <cstdlib>
#include <iostream>

namespace plat::shell {

namespace {

std::string opener_program() {
    const char* named = std::getenv("ULMAR_OPENER");
    return named != nullptr && *named != 0 ? named : "xdg-open";
}

} // namespace

Opened open_document(const std::string& target, int* exit_code) {
    return open_document(target, std::cerr, exit_code);
}

Opened open_document(const std::string& target, std::ostream& log, int* exit_code) {
    const std::string program = opener_program();
    proc::SpawnRequest request;
    request.argv = {program, target};
    proc::Process process;
    if (proc::spawn(request, process) != proc::Result::kOk) {
        log << "open: " << target << " (no opener: " << program << " cannot run)" << std::endl;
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

} // namespace plat::shell
