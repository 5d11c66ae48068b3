#include "toolkit/async/named_lock.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "platform/namedmutex/namedmutex.h"
#include "toolkit/async/net_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr int kLockLogModule = 2;
constexpr int kLockLogLevel = 2;
constexpr int kPrefixedNameBytes = 512;

char lock_name_prefix[8] = "";

struct LockState {
    std::string name;
    int depth = 0;
};

// Open handles by descriptor: their names (for the test of other holders) and how often this process
// took each one.
std::map<int, LockState>& locks() {
    static std::map<int, LockState> open;
    return open;
}

LockState* state_of(ulmar_lock lock) {
    const auto found = locks().find(lock);
    return found == locks().end() ? nullptr : &found->second;
}

void log_failure(const char* caller, const char* format) {
    ozm_log_printf(kLockLogModule, kLockLogLevel, caller, format, std::strerror(errno != 0 ? errno : EBADF));
}

int open_named(const char* name, ulmar_lock* out, const char* caller) {
    errno = 0;
    const int handle = name == nullptr ? -1 : plat::mutex::create(name);
    if (handle < 0 || out == nullptr) {
        log_failure(caller, "%s");
        return 0;
    }
    locks()[handle] = LockState{name, 0};
    *out = handle;
    return 1;
}

int take(ulmar_lock lock, const char* caller, const char* format) {
    LockState* state = state_of(lock);
    errno = 0;
    if (state == nullptr || (state->depth == 0 && !plat::mutex::wait(lock))) {
        log_failure(caller, format);
        return 0;
    }
    ++state->depth;
    return 1;
}

} // namespace

extern "C" {

int ulmar_lock_create(const char* name, ulmar_lock* out) {
    return open_named(name, out, "ulmar_lock_create");
}

int lock_create_prefixed(const char* name, ulmar_lock* out) {
    char full[kPrefixedNameBytes];
    if (btk_snprintf(full, sizeof full, "%s%s", lock_name_prefix, name != nullptr ? name : "") < 0) {
        return 0;
    }
    return ulmar_lock_create(full, out);
}

int ulmar_lock_open(const char* name, ulmar_lock* out) {
    return open_named(name, out, "ulmar_lock_open");
}

int ulmar_read_lock(ulmar_lock lock) {
    return take(lock, "ulmar_read_lock", "WaitForSingleObjectEx failed %s");
}

int ulmar_write_lock(ulmar_lock lock) {
    return take(lock, "ulmar_write_lock", "WaitForSingleObjectEx failed- %s");
}

int ulmar_nt_release_one_lock(ulmar_lock lock) {
    LockState* state = state_of(lock);
    if (state == nullptr || state->depth == 0) {
        errno = EPERM;
        log_failure("ulmar_nt_release_one_lock", "ReleaseMutex failed- %s");
        return 0;
    }
    if (--state->depth == 0) {
        plat::mutex::release(lock);
    }
    return 1;
}

int release_lock_fully(ulmar_lock lock) {
    LockState* state = state_of(lock);
    if (state == nullptr || state->depth == 0) {
        return 0;
    }
    state->depth = 0;
    plat::mutex::release(lock);
    return 1;
}

int ulmar_is_locked(ulmar_lock lock, int milliseconds) {
    LockState* state = state_of(lock);
    if (state == nullptr) {
        errno = EBADF;
        log_failure("ulmar_is_locked", "other- %s");
        return 0;
    }
    // A lock this process holds is taken again at once, as a recursive mutex is.
    if (state->depth > 0) {
        return 0;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (!plat::mutex::marker_exists(state->name.c_str())) {
            return 0;
        }
        if (std::chrono::steady_clock::now() >= end) {
            errno = ETIMEDOUT;
            log_failure("ulmar_is_locked", "timeout- %s");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int ulmar_is_locked_now(ulmar_lock lock) {
    return ulmar_is_locked(lock, 0);
}

int lock_close(ulmar_lock lock) {
    if (locks().erase(lock) != 0) {
        plat::mutex::close(lock);
    }
    return 1;
}

const char* get_lock_name_prefix() {
    return lock_name_prefix;
}

} // extern "C"
