#include "basictk/baselib/streamsrc/process.h"
#include "basictk/baselib/streamsrc/process_event.h"

#include "basictk/baselib/sys_utils.h"
#include "basictk/baselib/timeval.h"
#include "platform/process/process.h"

btkProcess::DefaultStream btkProcess::StdStream;

namespace {

plat::proc::Process* process_open_default(int32_t pid) {
    auto* process = new plat::proc::Process();
    if (plat::proc::open_process(pid, *process) != plat::proc::Result::kOk) {
        delete process;
        return nullptr;
    }
    return process;
}

bool process_wait_default(plat::proc::Process* process, bool block, int32_t* exit_code) {
    int code = -1;
    if (process == nullptr || process->wait(block ? -1 : 0, &code) != plat::proc::Result::kOk) {
        return false;
    }
    if (exit_code != nullptr) {
        *exit_code = code;
    }
    return true;
}

void process_close_default(plat::proc::Process* process) {
    delete process;
}

bool process_waitable_default(const plat::proc::Process*) {
    return true;
}

bool process_ended_otherwise_default(const plat::proc::Process*) {
    return false;
}

constexpr btkProcessOps kProcessDefaultOps = {process_open_default, process_wait_default,
                                              process_close_default, process_waitable_default,
                                              process_ended_otherwise_default};

btkProcessOps g_btk_process_ops = kProcessDefaultOps;

} // namespace

btkProcessOps& btk_process_ops() {
    return g_btk_process_ops;
}

const btkProcessOps& btk_process_default_ops() {
    return kProcessDefaultOps;
}

btkProcess::~btkProcess() {
    if (active_) {
        ReleaseHandle();
    }
    active_ = false;
}

bool btkProcess::Run(const char* command, const char* working_dir, uint32_t flags) {
    return Run(command, StdStream, StdStream, StdStream, working_dir, flags);
}

bool btkProcess::Run(const char* command, const IStream& std_in, const OStream& std_out,
                     const OStream& std_err, const char* working_dir, uint32_t flags) {
    int handles[3] = {-1, -1, -1};
    if (&std_in != static_cast<const IStream*>(&StdStream) && (handles[0] = std_in.GetHandle()) < 0) {
        SetStatus(kNoInputHandle);
        return false;
    }
    if (&std_out != static_cast<const OStream*>(&StdStream) && (handles[1] = std_out.GetHandle()) < 0) {
        SetStatus(kNoOutputHandle);
        return false;
    }
    if (&std_err != static_cast<const OStream*>(&StdStream) && (handles[2] = std_err.GetHandle()) < 0) {
        SetStatus(kNoErrorHandle);
        return false;
    }
    uint32_t spawn_flags = flags & (SYS_SPAWN_SHELL | SYS_SPAWN_NO_HANDLES);
    if ((flags & kNewGroup) != 0) {
        spawn_flags |= SYS_SPAWN_NEW_GROUP;
    }
    if ((flags & kHidden) != 0) {
        spawn_flags |= SYS_SPAWN_HIDDEN;
    }
    auto* process = new plat::proc::Process();
    int32_t pid = 0;
    const char* folder = working_dir != nullptr && *working_dir != '\0' ? working_dir : nullptr;
    if (!sys_process_spawn(process, &pid, command, folder, handles[0], handles[1], handles[2], spawn_flags)) {
        delete process;
        SetStatus(kStartFailed);
        return false;
    }
    if (process_ != nullptr) {
        // The caller did not release the last process; its handle goes now.
        btk_process_ops().close(process_);
    }
    process_ = process;
    pid_ = pid;
    exit_collected_ = false;
    waitable_ = true;
    new_group_ = (flags & kNewGroup) != 0;
    active_ = true;
    return true;
}

bool btkProcess::Attach(int32_t pid) {
    if (active_) {
        SetStatus(kNotEnded);
        return false;
    }
    plat::proc::Process* process = btk_process_ops().open(pid);
    if (process == nullptr) {
        SetStatus(kStartFailed);
        return false;
    }
    process_ = process;
    pid_ = pid;
    new_group_ = false;
    exit_collected_ = false;
    active_ = true;
    waitable_ = btk_process_ops().waitable(process);
    return true;
}

bool btkProcess::IsRunning() {
    return active_ && process_ != nullptr && !btk_process_ops().wait(process_, false, nullptr) &&
           !btk_process_ops().ended_otherwise(process_);
}

bool btkProcess::Wait(int32_t* exit_code) {
    if (!active_) {
        SetStatus(kNotActive);
        return false;
    }
    if (!waitable_) {
        SetStatus(kNotWaitable);
        return false;
    }
    int32_t code = -1;
    if (!btk_process_ops().wait(process_, false, &code)) {
        SetStatus(kNotEnded);
        return false;
    }
    btk_process_ops().close(process_);
    process_ = nullptr;
    waitable_ = false;
    active_ = false;
    exit_collected_ = true;
    exit_code_ = code;
    if (exit_code != nullptr) {
        *exit_code = code;
    }
    return true;
}

bool btkProcess::WaitTimeout(const btkTimeVal& timeout) {
    ExitEvent event(this);
    btkEvent::List list;
    list.Append(&event);
    return list.Wait(timeout, btkTimeVal{0, 10000}) > 0;
}

int32_t btkProcess::GetImageName(btkWString* name) {
    if (name == nullptr) {
        return 1;
    }
    const std::string path = pid_ > 0 ? plat::proc::image_path(pid_) : std::string();
    *name = path.c_str();
    return path.empty() ? 1 : 0;
}

void btkProcess::ReleaseHandle() {
    if (process_ != nullptr) {
        if (waitable_) {
            int32_t code = -1;
            if (btk_process_ops().wait(process_, false, &code)) {
                exit_code_ = code;
            }
        }
        btk_process_ops().close(process_);
        process_ = nullptr;
    }
    pid_ = 0;
    exit_collected_ = false;
    waitable_ = false;
    active_ = false;
}

int btkProcess::Handle() const {
    return process_ != nullptr ? process_->pidfd() : -1;
}

btkProcess::ExitEvent::ExitEvent(btkProcess* process) : process_(process) {
    Bind();
}

void btkProcess::ExitEvent::Prepare() {
    Bind();
}

void btkProcess::ExitEvent::Bind() {
    const int handle =
        process_ != nullptr && process_->IsActive() && process_->IsWaitable() ? process_->Handle() : -1;
    if (handle == bound_) {
        return;
    }
    SetWaitObject(handle >= 0 ? new btkPROCESSEvent(handle) : nullptr);
    bound_ = handle;
}
