#include "plugin_runtime/command_exec.h"

#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/background_run.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


// The process's environment block, as the C library keeps it.
extern "C" char** environ;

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

// The command with its program path quoted when it holds blanks.
std::string quoted_program(const char* command) {
    char* quoted = nullptr;
    command_quote_program_path(command, &quoted);
    std::string line = quoted != nullptr ? quoted : "";
    freemem(quoted);
    return line;
}

// The words of a command line as the started program's own parser reads them.
std::vector<std::string> command_words(const std::string& line) {
    return sys_split_words(line);
}

bool valid_shell_name(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)) != 0; });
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
    // The shell substitutes "$NAME" and takes several lines itself, so the command goes to it as it is.
    const std::string line = quoted_program(command);
    exec_hook_before_run();
    int result = -1;
    if (mode == EXEC_MODE_BACKGROUND) {
        collect_ended_children();
        result = background_command_run(command, 1, 0);
    } else {
        int code = -1;
        if (start(shell(line.c_str()), true, false, &code, nullptr))
            result = code;
    }
    exec_hook_after_run();
    if (mode != EXEC_MODE_BACKGROUND && status != nullptr)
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

namespace {

int system_call(int* status, int mode, const char* format, va_list arguments) {
    char command[kCommandBuffer];
    const Formatted f = format_command(command, sizeof command, format, arguments);
    if (f != Formatted::kOk) {
        if (f == Formatted::kBadFormat)
            fatal_error("ozm_system_call", "bad format %s", format);
        else
            fatal_error("ozm_system_call", "resulting command string too long");
        if (status != nullptr)
            *status = -1;
        return 100;
    }
    const int result = exec_command_run(command, mode, status);
    return result >= 0 ? 0 : 100;
}

} // namespace

int ozm_system_call(int* status, int mode, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = system_call(status, mode, format, arguments);
    va_end(arguments);
    return result;
}

int ozm_system_call_legacy(int* status, int mode, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = system_call(status, mode, format, arguments);
    va_end(arguments);
    return result;
}

int exec_command_new_run(const char* command, int wait, int shell_flag, int start_in_tmp,
                         uint32_t* exit_code) {
    exec_hook_before_run();
    std::vector<std::string> argv = shell_flag != 0 ? shell(command) : command_words(command);
    if (argv.empty()) {
        exec_hook_after_run();
        return 0;
    }
    int error = 0;
    int code = -1;
    const bool started = start(argv, wait != 0, start_in_tmp != 0 && !tmp_folder().empty(), &code, &error);
    if (exit_code != nullptr)
        *exit_code = static_cast<uint32_t>(!started ? 0 : wait != 0 ? code : 1);
    exec_hook_after_run();
    return started ? 1 : 0;
}

int exec_command_quoted_run(const char* command, int wait, int shell_flag, int keep_windows, int start_in_tmp,
                            uint32_t* exit_code, int hidden) {
    (void)keep_windows; // no console windows here to keep or hide
    (void)hidden;
    const std::string line = quoted_program(command);
    return exec_command_new_run(line.c_str(), wait, shell_flag, start_in_tmp, exit_code);
}

int exec_command_quoted(const char* command, int wait, int shell_flag, int keep_windows, int start_in_tmp,
                        uint32_t* exit_code) {
    return exec_command_quoted_run(command, wait, shell_flag, keep_windows, start_in_tmp, exit_code, 0);
}

namespace {

// Formats a command of the 512-byte kind; false (reported) for a bad or over-long format.
bool format_new_command(char (&command)[kNewCommandBuffer], const char* format, va_list arguments) {
    const Formatted f = format_command(command, sizeof command, format, arguments);
    if (f != Formatted::kOk) {
        fatal_error("ozm_exec_command_new", f == Formatted::kBadFormat ? "bad format %s" : "%s too long",
                    format);
        return false;
    }
    return true;
}

} // namespace

int ozm_exec_command_new_opts(int wait, int shell_flag, int keep_windows, int start_in_tmp, uint32_t* exit_code,
                              const char* format, ...) {
    char command[kNewCommandBuffer];
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = format_new_command(command, format, arguments);
    va_end(arguments);
    if (!formatted) {
        return -1;
    }
    return exec_command_quoted(command, wait, shell_flag != 0 && wait == 0 ? 1 : 0, keep_windows, start_in_tmp,
                               exit_code);
}

int ozm_exec_command_new(int wait, const char* format, ...) {
    char command[kNewCommandBuffer];
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = format_new_command(command, format, arguments);
    va_end(arguments);
    if (!formatted) {
        return -1;
    }
    uint32_t code = 0;
    return exec_command_new_run(command, wait, 1, 0, &code);
}

int exec_program_with_args(const char* program, const char* arguments, int wait, int launch_mode,
                           int keep_windows, int start_in_tmp, int hidden, int* code) {
    (void)keep_windows; // no console windows here to keep or hide
    (void)hidden;
    const bool named = program != nullptr && *program != '\0';
    if (named && launch_mode == 1) {
        if (code != nullptr)
            *code = -2;
        return 0;
    }
    const char* text = arguments != nullptr ? arguments : "";
    std::vector<std::string> argv;
    if (launch_mode == 0) {
        // The program gets the words of its command line as its own parser reads them.
        argv = named ? command_words(text) : command_words(quoted_program(text));
        if (named)
            argv.insert(argv.begin(), program);
        if (argv.empty())
            return 0;
    } else {
        const std::string line = named ? shell_quoted(program) + " " + text : quoted_program(text);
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

int exec_via_batch_file_run(const char* command, int* exit_code) {
    const std::string line = quoted_program(command);
    // The script goes to the folder for temporary files, under the first free name.
    const std::string folder = plat::temp_dir();
    std::string script;
    int fd = -1;
    for (int counter = 0; fd < 0; ++counter) {
        script = plat::join_path(folder, "~tempbat" + std::to_string(counter) + ".sh");
        fd = btk_sys_open(script.c_str(), BTK_O_CREAT | BTK_O_EXCL | BTK_O_RDWR, 0600);
        if (fd < 0 && errno != EEXIST)
            return 0;
    }
    // Every variable of this process, quoted for the shell, then the command.
    std::string body;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (**entry == '=' || equals == nullptr)
            continue;
        const std::string name(*entry, static_cast<size_t>(equals - *entry));
        // A name the shell cannot take (it would end the script) is inherited as it is.
        if (!valid_shell_name(name))
            continue;
        body += "export " + name + "=" + shell_quoted(equals + 1) + "\n";
    }
    body += line + "\n";
    const bool written = btk_write(fd, body.data(), body.size()) == static_cast<long>(body.size());
    btk_close(fd);
    int result = 0;
    if (written) {
        const std::string started_as = "/bin/sh " + script;
        int code = -1;
        if (start({"/bin/sh", script}, true, false, &code, nullptr)) {
            redir_printf("Process \"%s is called via CreateProcess \"%s\n", line.c_str(), started_as.c_str());
            if (exit_code != nullptr)
                *exit_code = code;
            result = 1;
        } else {
            redir_printf("Process \"%s\" failed\n", script.c_str());
        }
    }
    btk_sys_unlink(script.c_str());
    return result;
}

int exec_via_batch_file(const char* command) {
    int code = -1;
    return exec_via_batch_file_run(command, &code) != 0 ? code : -1;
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
