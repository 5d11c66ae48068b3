// The toolkit's handle on another process: start a command with chosen
// standard streams or attach to a running process by id, tell whether it runs,
// wait for its end with a time-out, collect its exit code and name its image.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/object.h"

#include <cstdint>

namespace plat::proc {
class Process;
}
struct btkTimeVal;

class btkProcess : public btkObject {
public:
    // Interfaces of streams a child process can take as its standard streams:
    // each gives the descriptor the child inherits, -1 when the stream has none.
    class IStream {
    public:
        virtual ~IStream() = default;
        virtual int GetHandle() const { return -1; }
    };
    class OStream {
    public:
        virtual ~OStream() = default;
        virtual int GetHandle() const { return -1; }
    };
    // Given as a standard stream, it stands for the parent's own one.
    class DefaultStream : public IStream, public OStream {
    public:
        int GetHandle() const override { return -1; }
    };
    // Its end as an event of a wait list (process_event.h).
    class ExitEvent;

    static DefaultStream StdStream;

    // Flags of Run.
    enum : uint32_t { kNewGroup = 1, kHidden = 2, kShell = 4, kNoHandles = 8 };
    // Statuses left on the object by a failing operation.
    enum : uint32_t {
        kNoInputHandle = 129,
        kNoOutputHandle = 130,
        kNoErrorHandle = 131,
        kStartFailed = 134,
        kNotActive = 138,
        kNotEnded = 139,
        kNotWaitable = 141,
    };

    btkProcess() = default;
    btkProcess(const btkProcess&) = delete;
    btkProcess& operator=(const btkProcess&) = delete;
    // Lets go of the process; it is never ended by this class.
    ~btkProcess() override;

    // Starts `command` with the parent's standard streams; an empty or null
    // working folder is the parent's.
    bool Run(const char* command, const char* working_dir, uint32_t flags);
    bool Run(const char* command, const IStream& std_in, const OStream& std_out, const OStream& std_err,
             const char* working_dir, uint32_t flags);
    // Opens a running process by its id.
    bool Attach(int32_t pid);
    bool IsRunning();
    // Collects the exit code of an ended process without blocking. A process
    // that is not our child ends without a code: -1.
    bool Wait(int32_t* exit_code);
    // True when the process ended within `timeout`; Wait then collects the code.
    bool WaitTimeout(const btkTimeVal& timeout);
    // The full path of the process's program image; 0, or 1 on failure.
    int32_t GetImageName(btkWString* name);
    // Lets go of the process without ending it.
    virtual void ReleaseHandle();

    int32_t Pid() const { return pid_; }
    int32_t ExitCode() const { return exit_code_; }
    // The descriptor that turns readable at the process's end; -1 when none.
    int Handle() const;
    bool IsActive() const { return active_; }
    bool IsWaitable() const { return waitable_; }
    bool IsNewGroup() const { return new_group_; }
    bool ExitCollected() const { return exit_collected_; }

private:
    plat::proc::Process* process_ = nullptr;
    int32_t pid_ = 0;
    int32_t exit_code_ = 0;
    bool exit_collected_ = false;
    bool waitable_ = false;
    bool new_group_ = false;
    bool active_ = false;
};

// The process operations, replaceable (for example by a recording sandbox).
struct btkProcessOps {
    // Opens a running process by id; null when it cannot be opened.
    plat::proc::Process* (*open)(int32_t pid);
    // Waits for the end (without limit when `block`, else only looks); true
    // when it ended, with its exit code.
    bool (*wait)(plat::proc::Process* process, bool block, int32_t* exit_code);
    // Closes the handle.
    void (*close)(plat::proc::Process* process);
    // Whether the handle may be waited on.
    bool (*waitable)(const plat::proc::Process* process);
    // A second check that reports an end seen by other means.
    bool (*ended_otherwise)(const plat::proc::Process* process);
};

btkProcessOps& btk_process_ops();
// The operations of this platform.
const btkProcessOps& btk_process_default_ops();
