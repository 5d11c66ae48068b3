#include "coretools/background_run.h"

#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/dbg_err.h"
#include "platform/process/process.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

} // namespace

extern "C" int background_command_run(const char* command, int shell, int in_temp_dir) {
    if (command == nullptr) {
        return 0;
    }
    plat::proc::SpawnRequest request;
    if (shell != 0) {
        request.argv = {"/bin/sh", "-c", command};
    } else {
        // The program is the first word as the splitter reads the line; a
        // path with blanks must be quoted, it is never guessed from prefixes.
        request.argv = sys_split_words(command);
        if (request.argv.empty()) {
            return 0;
        }
    }
    if (in_temp_dir != 0) {
        const char* tmp = std::getenv("TMP");
        if (bg_is_directory(tmp)) {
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
