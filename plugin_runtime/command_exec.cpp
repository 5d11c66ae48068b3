#include "plugin_runtime/command_exec.h"

#include "basictk/rtlcore/srcwrappers/printf.h"
#include "coretools/background_run.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "platform/process/process.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kCommandBuffer = 2048;
constexpr size_t kNewCommandBuffer = 512;
// The version check's line holds the program and its arguments, each after one blank.
constexpr size_t kVersionCheckLine = 2078;

enum class Formatted { kOk, kBadFormat, kTooLong };

// Formats into `out` (of `size` bytes); a text that does not leave one spare byte is too long, as
// the guard byte at the buffer's end would have shown.
Formatted format_command(char* out, size_t size, const char* format, va_list arguments) {
    const int n = btk_vsnprintf(out, size, format, arguments);
    if (n < 0)
        return Formatted::kBadFormat;
    return static_cast<size_t>(n) + 1 >= size ? Formatted::kTooLong : Formatted::kOk;
}

std::string tmp_folder() {
    const char* tmp = std::getenv("TMP");
    return tmp != nullptr ? tmp : "";
}

// Children started without waiting for them. Each start collects those that have ended, so an ended
// background command does not stay a zombie beyond the next command.
std::vector<plat::proc::Process>& background_children() {
    static std::vector<plat::proc::Process> children;
    return children;
}

void collect_ended_children() {
    std::vector<plat::proc::Process>& children = background_children();
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](plat::proc::Process& child) {
                                      return child.wait(0) != plat::proc::Result::kTimeout;
                                  }),
                   children.end());
}

// Starts argv; with `wait` the exit code goes to `exit_code`. The errno of a failed start goes to
// `error`.
bool start(std::vector<std::string> argv, bool wait, bool start_in_tmp, int* exit_code, int* error) {
    collect_ended_children();
    plat::proc::SpawnRequest request;
    request.argv = std::move(argv);
    if (start_in_tmp)
        request.working_dir = tmp_folder();
    plat::proc::Process process;
    int failure = 0;
    if (plat::proc::spawn(request, process, &failure) != plat::proc::Result::kOk) {
        if (error != nullptr)
            *error = failure;
        return false;
    }
    if (wait) {
        int code = -1;
        process.wait(-1, &code);
        if (exit_code != nullptr)
            *exit_code = code;
    } else {
        background_children().push_back(std::move(process));
    }
    return true;
}

std::vector<std::string> shell(const char* command) {
    return {"/bin/sh", "-c", command};
}

std::string shell_quoted(const char* word) {
    std::string out = "'";
    for (const char* p = word; *p != '\0'; ++p)
        out += *p == '\'' ? std::string("'\\''") : std::string(1, *p);
    return out + "'";
}

} // namespace

extern "C" {

int exec_command_run(const char* command, int mode, int* status) {
    int result = -1;
    exec_hook_before_run();
    if (mode == EXEC_MODE_BACKGROUND) {
        result = start(shell(command), false, false, nullptr, nullptr) ? 0 : -1;
        exec_hook_after_run();
        return result;
    }
    int code = -1;
    if (start(shell(command), true, false, &code, nullptr))
        result = code;
    exec_hook_after_run();
    if (status != nullptr)
        *status = result < 0 ? -1 : result;
    return result;
}

int ozm_exec_command(int mode, const char* format, ...) {
    char command[kCommandBuffer];
    va_list arguments;
    va_start(arguments, format);
    const Formatted f = format_command(command, sizeof command, format, arguments);
    va_end(arguments);
    if (f == Formatted::kBadFormat) {
        fatal_error("ozm_exec_command", "bad format %s", format);
        return -1;
    }
    if (f == Formatted::kTooLong) {
        fatal_error("ozm_exec_command", "resulting command string too long");
        return -1;
    }
    return exec_command_run(command, mode, nullptr);
}

int ozm_system_call(int* status, int mode, const char* format, ...) {
    char command[kCommandBuffer];
    va_list arguments;
    va_start(arguments, format);
    const Formatted f = format_command(command, sizeof command, format, arguments);
    va_end(arguments);
    if (f != Formatted::kOk) {
        if (f == Formatted::kBadFormat)
            fatal_error("ozm_system_call", "bad format %s", format);
        else
            fatal_error("ozm_system_call", "resulting command string too long");
        if (status != nullptr)
            *status = -1;
        return 100;
    }
    int run_status = -1;
    const int result = exec_command_run(command, mode, &run_status);
    if (status != nullptr)
        *status = mode == EXEC_MODE_BACKGROUND ? result : run_status;
    return result >= 0 ? 0 : 100;
}

int exec_command_new_run(const char* command, int wait, int shell_flag, int start_in_tmp,
                         uint32_t* exit_code) {
    exec_hook_before_run();
    int error = 0;
    std::vector<std::string> argv;
    if (shell_flag != 0) {
        argv = shell(command);
    } else {
        char words[kCommandBuffer];
        char* slots[32];
        if (command_split_argv(command, words, sizeof words, slots, 32) != 0 || slots[0] == nullptr) {
            exec_hook_after_run();
            return 0;
        }
        for (char** p = slots; *p != nullptr; ++p)
            argv.emplace_back(*p);
    }
    int code = -1;
    const bool started = start(argv, wait != 0, start_in_tmp != 0 && !tmp_folder().empty(), &code, &error);
    if (exit_code != nullptr)
        *exit_code = static_cast<uint32_t>(!started ? 0 : wait != 0 ? code : 1);
    exec_hook_after_run();
    return started ? 1 : 0;
}

int ozm_exec_command_new(int wait, const char* format, ...) {
    char command[kNewCommandBuffer];
    va_list arguments;
    va_start(arguments, format);
    const Formatted f = format_command(command, sizeof command, format, arguments);
    va_end(arguments);
    if (f != Formatted::kOk) {
        fatal_error("ozm_exec_command_new", f == Formatted::kBadFormat ? "bad format %s" : "%s too long",
                    format);
        return -1;
    }
    uint32_t code = 0;
    return exec_command_new_run(command, wait, 1, 0, &code);
}

int exec_program_with_args(const char* program, const char* arguments, int wait, int launch_mode,
                           int keep_windows, int start_in_tmp, int hidden, int* code) {
    (void)keep_windows; // no console windows here to keep or hide
    (void)hidden;
    if (program == nullptr || *program == '\0') {
        if (code != nullptr)
            *code = -2;
        return 0;
    }
    std::vector<std::string> argv;
    if (launch_mode == 0) {
        char words[kCommandBuffer];
        char* slots[32];
        if (command_split_argv(arguments != nullptr ? arguments : "", words, sizeof words, slots, 32) != 0)
            return 0;
        argv.emplace_back(program);
        for (char** p = slots; *p != nullptr; ++p)
            argv.emplace_back(*p);
    } else {
        const std::string line = shell_quoted(program) + " " + (arguments != nullptr ? arguments : "");
        argv = shell(line.c_str());
    }
    int error = 0;
    int exit_code = -1;
    exec_hook_before_run();
    const bool started =
        start(argv, wait != 0, start_in_tmp != 0 && !tmp_folder().empty(), &exit_code, &error);
    if (code != nullptr)
        *code = !started ? error : wait != 0 ? exit_code : 1;
    exec_hook_after_run();
    return started ? 1 : 0;
}

int command_split_argv(const char* line, char* buffer, int32_t buffer_size, char** argv, int32_t slots) {
    int32_t used = 0;
    int32_t words = 0;
    while (true) {
        while (*line == ' ')
            ++line;
        if (*line == '\0') {
            argv[words] = nullptr;
            return 0;
        }
        if (words >= slots - 1)
            return -1;
        argv[words++] = buffer + used;
        while (*line != '\0' && *line != ' ') {
            if (used + 1 >= buffer_size)
                return -1;
            buffer[used++] = *line++;
        }
        buffer[used++] = '\0';
    }
}

void env_expand_percent_refs(const char* input, char* output) {
    std::string out;
    const char* p = input;
    while (*p != '\0') {
        const char* open = std::strchr(p, '%');
        if (open == nullptr) {
            out += p;
            break;
        }
        out.append(p, open);
        const char* close = std::strchr(open + 1, '%');
        if (close == nullptr) {
            out += open;
            break;
        }
        const std::string name(open + 1, close);
        const char* value = std::getenv(name.c_str());
        out += value != nullptr ? std::string(value) : "%" + name + "%";
        p = close + 1;
    }
    std::memcpy(output, out.c_str(), out.size() + 1);
}

int ozm_spawn_for_version_check(const char* program, const char* const* arguments) {
    std::string path = program != nullptr ? program : "";
    if (!path.empty() && path.front() == '"') {
        path.erase(0, 1);
        if (!path.empty() && path.back() == '"')
            path.pop_back();
    }
    path.resize(std::min(path.size(), kVersionCheckLine));
    std::vector<std::string> argv{path};
    size_t line = path.size();
    for (const char* const* p = arguments; p != nullptr && *p != nullptr && line < kVersionCheckLine; ++p) {
        ++line; // the blank before the argument
        const std::string word(*p, std::min(std::strlen(*p), kVersionCheckLine - line));
        line += word.size();
        // The child's own parser would drop an empty word between two blanks.
        if (!word.empty())
            argv.push_back(word);
    }
    int error = 0;
    int code = 0;
    exec_hook_before_run();
    int result = 0;
    if (!start(argv, true, false, &code, &error)) {
        redir_fprintf(stderr, "ozm_spawn_for_version_check() : SPAWN FAILED: %s\n", std::strerror(error));
        result = -1;
    } else if (code != 0) {
        redir_fprintf(stderr, "ozm_spawn_for_version_check() : SPAWNED PROCESS DID NOT EXIT NORMALLY\n");
    }
    exec_hook_after_run();
    return result;
}

int spawn_for_version_check_line(char* line) {
    std::vector<const char*> arguments;
    for (char* p = line; *p != '\0'; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p)) != 0) {
            *p = '\0';
            arguments.push_back(p + 1);
        }
    }
    arguments.push_back(nullptr);
    return ozm_spawn_for_version_check(line, arguments.data());
}

int exec_stub_zero() {
    return 0;
}

} // extern "C"
