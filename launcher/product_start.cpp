#include "launcher/globals.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"
#include "launcher/start_file.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Whether the command names the host CAD program: a word whose last path
// component is "kormo".
bool names_host_program(const std::string& command) {
    const std::string name = "kormo";
    auto boundary_before = [](char c) { return c == ' ' || c == '\t' || c == '/' || c == '"' || c == '\''; };
    auto boundary_after = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    for (size_t pos = command.find(name); pos != std::string::npos; pos = command.find(name, pos + 1)) {
        bool before = pos == 0 || boundary_before(command[pos - 1]);
        size_t end = pos + name.size();
        bool after = end == command.size() || boundary_after(command[end]);
        if (before && after) {
            return true;
        }
    }
    return false;
}

std::string strip_quotes(std::string text) {
    if (!text.empty() && text.front() == '"') {
        text.erase(0, 1);
    }
    if (!text.empty() && text.back() == '"') {
        text.pop_back();
    }
    return text;
}

std::string first_program_word(const std::string& command) {
    if (!command.empty() && command.front() == '"') {
        return rvn::sys::token(command, 0, "\"");
    }
    if (command.find(' ') != std::string::npos) {
        return rvn::sys::token(command, 0, " ");
    }
    return command;
}

// The words of a command that the shell would take as they stand (no quotes, expansions,
// redirections, patterns, comments or leading assignment), so it can be started without one; empty
// when the command needs the shell.
std::vector<std::string> plain_words(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    for (char c : command + " ") {
        if (c == ' ') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
            continue;
        }
        const bool plain =
            std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_-./,:+@%=", c) != nullptr;
        if (!plain) {
            return {};
        }
        word += c;
    }
    if (words.empty() || words.front().find('=') != std::string::npos) {
        return {};
    }
    return words;
}

} // namespace

int ACF_File::StartCommand(const std::string& command_text, const std::string& args, bool last,
                           bool wait_flag, bool user) {
    std::string command = command_text;
    if (last) {
        std::string program = strip_quotes(command);
        if (!rvn::sys::program_exists(program) && !rvn::sys::program_exists(first_program_word(command))) {
            rvnLog(program, " DOESN'T SEEM TO EXIST!!");
        }
        if (!args.empty()) {
            command += " " + args;
        }
    } else if (!user) {
        std::string program = first_program_word(command);
        if (!rvn::sys::program_exists(program)) {
            rvnLog(program, " DOESN'T SEEM TO EXIST!!");
            return 1;
        }
    }
    bool host_program = names_host_program(command);
    if (rvnRestartAware) {
        if (host_program) {
            if (int own = rvn::sys::process_id(); own != 0) {
                command += " -ppid " + std::to_string(own);
            }
            if (rvnRestarted) {
                command += " -restart";
            }
        } else if (last) {
            rvnRestartAware = false;
        }
    }
    // A command ending in "&" is not waited for; without the wait flag every command is marked so.
    size_t end = command.find_last_not_of(" \t");
    bool background = end != std::string::npos && command[end] == '&' && (end == 0 || command[end - 1] != '&');
    if (!wait_flag && !background) {
        command += " &";
        end = command.size() - 1;
        background = true;
    }
    rvnLog("");
    rvnLog("CmdLine: [", command, "]");
    // The shell must not see the mark: it would put the program in the background and end at once.
    if (background) {
        command.erase(end);
        command.erase(command.find_last_not_of(" \t") + 1);
    }
    plat::proc::SpawnRequest request;
    request.argv = plain_words(command);
    request.new_group = true;
    plat::proc::Process process;
    // A plain command starts without a shell; when it cannot be started so (not found, not an
    // executable file), the shell runs it and says why as it always did.
    const bool started =
        !request.argv.empty() && plat::proc::spawn(request, process) == plat::proc::Result::kOk;
    request.argv = {"/bin/sh", "-c", command};
    const bool through_shell = !started;
    if (!started && plat::proc::spawn(request, process) != plat::proc::Result::kOk) {
        if (rvnRestartAware && last) {
            rvnRestartAware = false;
        }
        return 0;
    }
    if (wait_flag && !background) {
        int code = -1;
        if (process.wait(-1, &code) != plat::proc::Result::kOk) {
            code = -1;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (process.wait(0, &code) != plat::proc::Result::kOk) {
                code = -1;
            }
        }
        rvnLog("ExitCode = ", code);
        if (last) {
            rvnExitProcess(code);
        }
        return 1;
    }
    if (rvnRestartAware && host_program) {
        child_process_id = process.pid();
        child = std::move(process);
        child_through_shell = through_shell;
    }
    return 1;
}
