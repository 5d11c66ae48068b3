// Stand-in for the Windows process services: starting programs (posix_spawn
// with argv and redirected standard handles), waiting for a process, child or
// not (waitpid, pidfd), ending it, and the snapshot of running processes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::proc {

enum class Result {
    kOk,
    kNotFound, // no such program or process
    kDenied,
    kTimeout,
    kFailed,
};

struct SpawnRequest {
    // argv[0] names the program; without a "/" it is searched in PATH.
    std::vector<std::string> argv;
    // "NAME=value" entries; null keeps this process's environment.
    const std::vector<std::string>* environment = nullptr;
    // Empty: the current folder.
    std::string working_dir;
    // Descriptors that become the child's standard handles; -1 keeps ours.
    int std_in = -1;
    int std_out = -1;
    int std_err = -1;
    // A new process group led by the child (for a break sent to the group).
    bool new_group = false;
    // Descriptors the child inherits under their own numbers (handles named on its command line);
    // every other one above the standard three is closed.
    std::vector<int> inherit;
};

// A started or opened process. Waiting works for children (whose exit code
// is collected) and for other processes (through a pidfd, without code).
class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool valid() const { return pid_ > 0; }
    // The descriptor that turns readable when the process ends; -1 without one.
    int pidfd() const { return pidfd_; }

    // `timeout_ms` < 0 waits without limit, 0 only polls. `exit_code` gets the
    // child's exit status (128 + signal when a signal ended it), -1 when the
    // process is not our child.
    Result wait(int timeout_ms, int* exit_code = nullptr);
    bool running() { return wait(0) == Result::kTimeout; }

    // Ends the process at once (SIGKILL).
    Result terminate();

private:
    friend Result spawn(const SpawnRequest& request, Process& process, int* error);
    friend Result open_process(pid_t pid, Process& process);
    Process(pid_t pid, int pidfd, bool child) : pid_(pid), pidfd_(pidfd), child_(child) {}

    pid_t pid_ = -1;
    int pidfd_ = -1;
    bool child_ = false;
    bool reaped_ = false;
    int exit_code_ = -1;
};

// Starts a program without a shell. `error` gets the errno of a failure.
Result spawn(const SpawnRequest& request, Process& process, int* error = nullptr);

// Opens a running process by id, so that it can be waited for.
Result open_process(pid_t pid, Process& process);

// Sends `signal_number` to the process group `group`.
Result signal_group(pid_t group, int signal_number);

struct ProcessEntry {
    pid_t pid;
    pid_t parent;
    // The base name of the program image (what /proc/<pid>/exe resolves to),
    // else the kernel's short command name.
    std::string name;
};

// The processes running now, in the order of their ids.
std::vector<ProcessEntry> snapshot();

// The image name of one process, empty when it is gone.
std::string image_name(pid_t pid);

// The full path of the program image of one process (what /proc/<pid>/exe
// resolves to), empty when it cannot be read.
std::string image_path(pid_t pid);

} // namespace plat::proc
