#include "coretools/background_run.h"

#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "platform/process/process.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kCommandBufferSize = 2048;

exec_hook_fn g_before_run = nullptr;
exec_hook_fn g_after_run = nullptr;

bool bg_is_directory(const char* path) {
    return btk_is_directory(path) == 1;
}

int format_and_run(const char* name, int shell, int in_temp_dir, const char* format, va_list args) {
    const char* text = format != nullptr ? ct_vsprintf(nullptr, format, args) : nullptr;
    if (text == nullptr || std::strlen(text) >= kCommandBufferSize) {
        fatal_error(name, "bad format %s", format != nullptr ? format : "");
        return 0;
    }
    char command[kCommandBufferSize];
    std::strcpy(command, text);
    return background_command_run(command, shell, in_temp_dir);
}

// A program is a file; a folder that a run of words names is none.
bool names_a_file(const std::string& path) {
    return btk_access(path.c_str(), kBtkAccessExists) == 0 && !bg_is_directory(path.c_str());
}

// The command with its program path quoted; `always` quotes a path without a blank too.
// The longest run of words that names a file is the program, so that a file planted where
// the path's first blank would cut it is never started in its place.
std::string quote_program_path(const std::string& text, bool always) {
    if (text.find(' ') == std::string::npos || text.find('"') != std::string::npos) {
        return text;
    }
    // Ends of the leading runs of words, longest first.
    std::vector<size_t> ends;
    for (size_t at = text.find_first_not_of(' '); at != std::string::npos;) {
        const size_t end = text.find(' ', at);
        ends.push_back(end == std::string::npos ? text.size() : end);
        at = end == std::string::npos ? end : text.find_first_not_of(' ', end);
    }
    const size_t start = text.find_first_not_of(' ');
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        const std::string program = text.substr(start, *it - start);
        if (!names_a_file(program)) {
            continue;
        }
        std::string quoted =
            always || program.find(' ') != std::string::npos ? "\"" + program + "\"" : program;
        const size_t rest = text.find_first_not_of(' ', *it);
        if (rest != std::string::npos) {
            quoted += " " + text.substr(rest);
        }
        return quoted;
    }
    return text;
}

} // namespace

extern "C" int command_quote_program_path(const char* command, char** out) {
    if (command == nullptr || out == nullptr) {
        return 0;
    }
    *out = ct_strdup(quote_program_path(command, true).c_str());
    return 1;
}

extern "C" int background_command_run(const char* command, int shell, int in_temp_dir) {
    if (command == nullptr) {
        return 0;
    }
    const std::string line = quote_program_path(command, false);
    plat::proc::SpawnRequest request;
    if (shell != 0) {
        request.argv = {"/bin/sh", "-c", line};
    } else {
        // The program is the first word as the splitter reads the line.
        request.argv = sys_split_words(line);
        if (request.argv.empty()) {
            return 0;
        }
    }
    if (in_temp_dir != 0) {
        const char* tmp = std::getenv("TMP");
        if (tmp != nullptr && bg_is_directory(tmp) && btk_access(tmp, kBtkAccessWrite) == 0) {
            request.working_dir = tmp;
        }
    }
    // Detached from our process group, as the original's detached process.
    request.new_group = true;
    plat::proc::Process process;
    if (plat::proc::spawn(request, process) != plat::proc::Result::kOk) {
        return 0;
    }
    // Nobody waits for a background process; a watcher collects its exit so
    // that it leaves no zombie behind.
    std::thread([child = std::move(process)]() mutable { child.wait(-1); }).detach();
    return 1;
}

extern "C" int ozm_exec_background_shell(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int started = format_and_run("ozm_exec_background_shell", 1, 0, format, args);
    va_end(args);
    return started;
}

extern "C" int ozm_start_background_process(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int started = format_and_run("ozm_start_background_process", 0, 1, format, args);
    va_end(args);
    return started;
}

extern "C" void exec_hook_set_before_run(exec_hook_fn hook) {
    g_before_run = hook;
}

extern "C" void exec_hook_set_after_run(exec_hook_fn hook) {
    g_after_run = hook;
}

extern "C" void exec_hook_before_run(void) {
    if (g_before_run != nullptr) {
        g_before_run();
    }
}

extern "C" void exec_hook_after_run(void) {
    if (g_after_run != nullptr) {
        g_after_run();
    }
}
