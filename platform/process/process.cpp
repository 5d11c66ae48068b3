#include "platform/process/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace plat::proc {
namespace {

int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

Result result_of_errno(int error) {
    switch (error) {
    case ENOENT:
    case ESRCH:
    case ENOTDIR:
        return Result::kNotFound;
    case EACCES:
    case EPERM:
        return Result::kDenied;
    default:
        return Result::kFailed;
    }
}

int exit_code_of(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Waits until `pidfd` turns readable (the process ended) or the time is up.
Result poll_pidfd(int pidfd, int timeout_ms) {
    pollfd entry{pidfd, POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int left = timeout_ms;
        if (timeout_ms > 0) {
            left =
                static_cast<int>(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            deadline - std::chrono::steady_clock::now())
                                                            .count()));
        }
        int ready = poll(&entry, 1, left);
        if (ready > 0) {
            return Result::kOk;
        }
        if (ready == 0) {
            return Result::kTimeout;
        }
        if (errno != EINTR) {
            return Result::kFailed;
        }
    }
}

// Without pidfds (old kernels) a process that is not a child is polled.
Result poll_alive(pid_t pid, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (kill(pid, 0) != 0 && errno == ESRCH) {
            return Result::kOk;
        }
        if (timeout_ms == 0 || (timeout_ms > 0 && std::chrono::steady_clock::now() >= deadline)) {
            return Result::kTimeout;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<char*> pointers_of(const std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (const std::string& word : words) {
        pointers.push_back(const_cast<char*>(word.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The parent id and short name from /proc/<pid>/stat; the name may hold
// blanks and parentheses, so it runs to the last ")".
bool read_stat(pid_t pid, pid_t& parent, std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) {
        return false;
    }
    size_t open = line.find('(');
    size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 4 > line.size()) {
        return false;
    }
    name = line.substr(open + 1, close - open - 1);
    // After ") " come the state and the parent id.
    size_t parent_at = line.find(' ', close + 2);
    if (parent_at == std::string::npos) {
        return false;
    }
    parent = static_cast<pid_t>(std::strtol(line.c_str() + parent_at + 1, nullptr, 10));
    return true;
}

std::string exe_path(pid_t pid) {
    char target[4096];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) {
        return {};
    }
    std::string path(target, static_cast<size_t>(length));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
        path.resize(path.size() - deleted.size());
    }
    return path;
}

std::string exe_base_name(pid_t pid) {
    std::string path = exe_path(pid);
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Process::~Process() {
    if (pidfd_ >= 0) {
        close(pidfd_);
    }
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), child_(other.child_), reaped_(other.reaped_),
      exit_code_(other.exit_code_) {
    other.pid_ = -1;
    other.pidfd_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        if (pidfd_ >= 0) {
            close(pidfd_);
        }
        pid_ = other.pid_;
        pidfd_ = other.pidfd_;
        child_ = other.child_;
        reaped_ = other.reaped_;
        exit_code_ = other.exit_code_;
        other.pid_ = -1;
        other.pidfd_ = -1;
    }
    return *this;
}

Result Process::wait(int timeout_ms, int* exit_code) {
    if (pid_ <= 0) {
        return Result::kNotFound;
    }
    if (!reaped_) {
        if (child_) {
            if (timeout_ms >= 0 && pidfd_ >= 0) {
                if (Result ready = poll_pidfd(pidfd_, timeout_ms); ready != Result::kOk) {
                    return ready;
                }
            }
            int status = 0;
            // The pidfd said the child ended, or we wait without limit; a
            // time-out without pidfd (old kernels) is polled.
            int flags = timeout_ms >= 0 && pidfd_ < 0 ? WNOHANG : 0;
            auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
            pid_t done;
            for (;;) {
                while ((done = waitpid(pid_, &status, flags)) < 0 && errno == EINTR) {
                }
                if (done != 0 || std::chrono::steady_clock::now() >= deadline) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (done == 0) {
                return Result::kTimeout;
            }
            if (done < 0) {
                return result_of_errno(errno);
            }
            exit_code_ = exit_code_of(status);
        } else {
            Result ended = pidfd_ >= 0 ? poll_pidfd(pidfd_, timeout_ms) : poll_alive(pid_, timeout_ms);
            if (ended != Result::kOk) {
                return ended;
            }
        }
        reaped_ = true;
    }
    if (exit_code != nullptr) {
        *exit_code = exit_code_;
    }
    return Result::kOk;
}

Result Process::terminate() {
    if (pid_ <= 0) {
        return Result::kNotFound;
    }
    if (reaped_) {
        return Result::kOk;
    }
#ifdef SYS_pidfd_send_signal
    if (pidfd_ >= 0) {
        // Through the pidfd, so a recycled id is never hit.
        return syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) == 0 ? Result::kOk
                                                                                : result_of_errno(errno);
    }
#endif
    return kill(pid_, SIGKILL) == 0 ? Result::kOk : result_of_errno(errno);
}

Result spawn(const SpawnRequest& request, Process& process, int* error) {
    auto fail = [error](int code) {
        if (error != nullptr) {
            *error = code;
        }
        return result_of_errno(code);
    };
    if (request.argv.empty() || request.argv[0].empty()) {
        return fail(ENOENT);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const int wanted[3] = {request.std_in, request.std_out, request.std_err};
    for (int target = 0; target < 3; ++target) {
        if (wanted[target] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, wanted[target], target);
        }
    }
    // The child gets its standard handles and nothing else of ours, but for the descriptors it inherits.
    // Closing one that is not open is no error for a spawn; a dup2 onto itself clears close-on-exec.
    int highest_kept = 2;
    for (const int fd : request.inherit) {
        highest_kept = std::max(highest_kept, fd);
    }
    for (int fd = 3; fd <= highest_kept; ++fd) {
        if (std::find(request.inherit.begin(), request.inherit.end(), fd) == request.inherit.end()) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
    }
    for (const int fd : request.inherit) {
        if (fd > 2) {
            posix_spawn_file_actions_adddup2(&actions, fd, fd);
        }
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, highest_kept + 1);
    if (!request.working_dir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, request.working_dir.c_str());
    }
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (request.new_group) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> argv = pointers_of(request.argv);
    std::vector<char*> envp;
    if (request.environment != nullptr) {
        envp = pointers_of(*request.environment);
    }
    char* const* env = request.environment != nullptr ? envp.data() : environ;
    pid_t pid = -1;
    int code = request.argv[0].find('/') == std::string::npos
                   ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env)
                   : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (code != 0) {
        return fail(code);
    }
    // The child is not reaped before this, so its id cannot have been reused.
    process = Process(pid, open_pidfd(pid), true);
    return Result::kOk;
}

Result open_process(pid_t pid, Process& process) {
    if (pid <= 0) {
        return Result::kNotFound;
    }
    // A child of ours is waited for with waitpid, so its exit code is kept.
    siginfo_t info{};
    bool child = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
    int pidfd = open_pidfd(pid);
    if (pidfd < 0 && errno != ENOSYS) {
        return result_of_errno(errno);
    }
    if (pidfd < 0 && kill(pid, 0) != 0 && errno == ESRCH) {
        return Result::kNotFound;
    }
    process = Process(pid, pidfd, child);
    return Result::kOk;
}

Result signal_group(pid_t group, int signal_number) {
    if (group <= 0) {
        return Result::kNotFound;
    }
    return kill(-group, signal_number) == 0 ? Result::kOk : result_of_errno(errno);
}

std::vector<ProcessEntry> snapshot() {
    std::vector<ProcessEntry> entries;
    DIR* dir = opendir("/proc");
    if (dir == nullptr) {
        return entries;
    }
    while (dirent* item = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(item->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        ProcessEntry entry{static_cast<pid_t>(pid), 0, {}};
        std::string short_name;
        if (!read_stat(entry.pid, entry.parent, short_name)) {
            continue; // ended while we looked
        }
        entry.name = exe_base_name(entry.pid);
        if (entry.name.empty()) {
            entry.name = short_name;
        }
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return entries;
}

std::string image_name(pid_t pid) {
    std::string name = exe_base_name(pid);
    pid_t parent = 0;
    if (name.empty() && !read_stat(pid, parent, name)) {
        return {};
    }
    return name;
}

std::string image_path(pid_t pid) {
    return pid > 0 ? exe_path(pid) : std::string();
}

} // namespace plat::proc
