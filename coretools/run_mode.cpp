#include "coretools/run_mode.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/dbg_err.h"

#include <strings.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

std::atomic<int32_t> run_mode_detail::code{0};

namespace {

std::vector<int32_t> extra_active_codes;

bool is_regression_code(int32_t code) {
    return code == 9029 || code == 9129 || code == 9229 || code == 9329;
}

struct ExitState {
    std::mutex mutex;
    std::vector<void (*)(int)> callbacks;
    int (*hook)(int) = nullptr;
    void (*first_shutdown)(int) = nullptr;
    void (*second_shutdown)(int) = nullptr;
    void (*final_callback)(int) = nullptr;
    std::vector<std::u16string> temp_files;
    std::vector<std::u16string> temp_dirs;
    bool callbacks_done = false;
    bool shutdown_done = false;
    bool cleanup_done = false;
};

ExitState& exit_state() {
    static ExitState* state = new ExitState; // outlives every static destructor
    return *state;
}

std::string narrow_path(const std::u16string& path) {
    std::string out(path.size() * 3 + 1, '\0');
    if (ct_wcs_to_mbs(out.data(), path.c_str()) == nullptr) {
        return {};
    }
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

void run_shutdown(int kind) {
    ExitState& state = exit_state();
    if (!state.shutdown_done) {
        state.shutdown_done = true;
        if (state.first_shutdown != nullptr) {
            state.first_shutdown(1);
        }
        if (state.second_shutdown != nullptr) {
            state.second_shutdown(kind);
        }
    }
}

void run_cleanup() {
    ExitState& state = exit_state();
    if (!state.cleanup_done) {
        state.cleanup_done = true;
        SysRemoveDirAsyncSafe();
    }
}

// The exit proper; a C++ exception out of a callback is caught by app_exit.
int exit_proper(int status) {
    const char* expected_text = std::getenv("OZM_EXPECTED_EXIT_STATUS");
    if (expected_text != nullptr && *expected_text != '\0') {
        errno = 0;
        int expected = std::atoi(expected_text);
        if (errno == 0) {
            if (status != expected || (status != 0 && expected != 0)) {
                ct_printf("Status - expected: %d, actual: %d\n", expected, status);
            }
            if (status == expected) {
                status = 0;
            }
        }
    }
    if (exit_state().hook != nullptr) {
        return exit_state().hook(status);
    }
    exit_handlers_run(status == 0 ? APP_EXIT_NORMAL : status == 3 ? APP_EXIT_FAILED : APP_EXIT_ERROR);
    std::exit(status);
}

} // namespace

extern "C" {

int32_t run_mode_get() {
    return run_mode_detail::code.load();
}

int32_t run_mode_set(int32_t code) {
    if (!can_change_run_mode(code)) {
        return run_mode_detail::code.load();
    }
    int32_t previous = run_mode_detail::code.exchange(code);
    // Any test or debugging regime lets the memory manager check more.
    memmgr_set_checks(code != 0 ? 1 : 0);
    return previous;
}

int can_change_run_mode(int32_t code) {
    if (!is_regression_code(run_mode_detail::code.load()) || (code != 1111 && code != 2222)) {
        return 1;
    }
    const char* allow = std::getenv("ALLOW_SINGLE_STEP");
    if (allow != nullptr && strcasecmp(allow, "YES") == 0) {
        return 1;
    }
    dbg_err_crash("can_change_run_mode", "Cannot change to single step mode in regression run mode\n"
                                         "unless environment variable ALLOW_SINGLE_STEP is set to YES\n");
    return 0;
}

int run_mode_is_regression() {
    return is_regression_code(run_mode_detail::code.load()) ? 1 : 0;
}

int run_mode_is_normal() {
    return run_mode_detail::code.load() == 0 ? 1 : 0;
}

int run_mode_is_active(int32_t code) {
    if (code == run_mode_detail::code.load()) {
        return 1;
    }
    for (int32_t active : extra_active_codes) {
        if (active == code) {
            return 1;
        }
    }
    return 0;
}

int run_mode_add_active(int32_t code) {
    extra_active_codes.push_back(code);
    return 1;
}

int app_exit(int status) {
    try {
        return exit_proper(status);
    } catch (...) {
        try {
            run_shutdown(APP_EXIT_FAILED);
            run_cleanup();
        } catch (...) {
            ExitState& state = exit_state();
            if (state.first_shutdown != nullptr) {
                state.first_shutdown(APP_EXIT_FAILED);
            }
            if (state.second_shutdown != nullptr) {
                state.second_shutdown(APP_EXIT_FAILED);
            }
        }
    }
    return 0;
}

void exit_handlers_run(int kind) {
    ExitState& state = exit_state();
    if (!state.callbacks_done) {
        for (size_t i = 0; i < state.callbacks.size(); ++i) {
            state.callbacks[i](kind);
        }
    }
    run_shutdown(kind);
    run_cleanup();
    if (!state.callbacks_done) {
        if (state.final_callback != nullptr) {
            state.final_callback(kind);
        }
        state.callbacks_done = true;
    }
}

int exit_handler_add(void (*callback)(int kind)) {
    ExitState& state = exit_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    try {
        state.callbacks.push_back(callback);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void SysRemoveDirAsyncSafe() {
    ExitState& state = exit_state();
    for (const std::u16string& file : state.temp_files) {
        if (file.empty()) {
            continue;
        }
        std::string path = narrow_path(file);
        if (btk_sys_unlink(path.c_str()) != 0) {
            struct stat info {};
            // A read-only file is made writable and tried once more.
            if (btk_sys_stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0 &&
                btk_sys_chmod(path.c_str(), int(info.st_mode | S_IWUSR)) == 0) {
                btk_sys_unlink(path.c_str());
            }
        }
    }
    for (auto dir = state.temp_dirs.rbegin(); dir != state.temp_dirs.rend(); ++dir) {
        std::string path = narrow_path(*dir);
        if (btk_sys_rmdir(path.c_str()) != 0 && (errno == ENOTEMPTY || errno == EEXIST)) {
            dbg_err_crash("SysRemoveDirAsyncSafe", "dir %s is not empty", path.c_str());
        }
    }
}

void app_exit_hook_set(int (*hook)(int status)) {
    exit_state().hook = hook;
}

void app_exit_shutdown_callbacks_set(void (*first)(int), void (*second)(int)) {
    exit_state().first_shutdown = first;
    exit_state().second_shutdown = second;
}

void app_exit_final_callback_set(void (*final_callback)(int)) {
    exit_state().final_callback = final_callback;
}

int app_exit_temp_file_add(const char16_t* path) {
    exit_state().temp_files.emplace_back(path != nullptr ? path : u"");
    return 1;
}

int app_exit_temp_dir_add(const char16_t* path) {
    exit_state().temp_dirs.emplace_back(path != nullptr ? path : u"");
    return 1;
}
}
