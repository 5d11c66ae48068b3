#include "basictk/asyncore/srcthreads/thr_thread.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <cstdio>
#include <cstdlib>
#include <new>

// The pooled system thread that carries one run; it deletes itself when the run is over.
class btkThreadWorker : public thrThread {
public:
    explicit btkThreadWorker(btkThread* thread) : thrThread(true), thread_(thread) {}
    void Run() override { thread_->Entry(); }

private:
    btkThread* thread_;
};

const char* btkThread::UnhandledMessage() {
    return "A program exception was not handled in a secondary thread";
}

btkThread* btkThread::NewThread() {
    return new btkThread;
}

bool btkThread::SetRunner(RunFn function, void* object, intptr_t value) {
    int32_t idle = kIdle;
    if (!state_.compare_exchange_strong(idle, kConfiguring)) {
        return false;
    }
    runFn_ = function;
    runObject_ = object;
    runValue_ = value;
    state_.store(kIdle);
    return true;
}

int32_t btkThread::Start(const btkThreadOptions* options) {
    if (options != nullptr && !options->valid) {
        return 35;
    }
    int32_t idle = kIdle;
    if (!state_.compare_exchange_strong(idle, kConfiguring)) {
        return 45;
    }
    workerThreadId_.store(0);
    if (!thr_threading_enabled()) {
        thr_threading_enable();
    }
    auto* worker = new (std::nothrow) btkThreadWorker(this);
    if (worker == nullptr) {
        state_.store(kIdle);
        return 112;
    }
    {
        std::lock_guard<std::mutex> held(endGuard_);
        runEnded_ = false;
    }
    // The run holds a reference of its own, dropped by the entry.
    AddRef();
    state_.store(kRunning);
    const int32_t stack = options != nullptr ? options->stackSize : 0;
    const int32_t priority = options != nullptr ? options->priority : 0;
    if (!worker->Start(0, stack, priority)) {
        delete worker;
        {
            std::lock_guard<std::mutex> held(endGuard_);
            runEnded_ = true;
        }
        state_.store(kIdle);
        Release();
        return 112;
    }
    return 0;
}

void btkThread::Entry() {
    workerThreadId_.store(btk_thread_id());
    // A run that overflows its stack is still reported by the process's fault handler, which needs a
    // stack of its own to run on. Once per pooled thread.
    btk_thread_altstack_install();
    bool failed = false;
    try {
        runFn_(runObject_, runValue_);
    } catch (...) {
        int32_t running = kRunning;
        if (!state_.compare_exchange_strong(running, kFinishing) && running == kJoining) {
            failed = true;
        } else {
            std::fprintf(stderr, "%s (thrExceptionFilter)\n", UnhandledMessage());
            std::fflush(nullptr);
            std::_Exit(3);
        }
    }
    if (!failed) {
        int32_t running = kRunning;
        if (state_.compare_exchange_strong(running, kFinishing)) {
            state_.store(kFinished);
        }
    }
    {
        std::lock_guard<std::mutex> held(endGuard_);
        runEnded_ = true;
        ended_.notify_all();
    }
    Release();
}

int32_t btkThread::Join() {
    if (workerThreadId_.load() == btk_thread_id()) {
        // Waiting for its own end would never return: the thread's fatal-error hook, else the
        // runtime's fatal path, stops the process.
        const char* message = "btkThread::Join called from its own run";
        const btkThreadRecord* record = btk_thread_data();
        if (record != nullptr && record->crash_hook != nullptr) {
            record->crash_hook(message);
        } else {
            btk_crash(message);
        }
        return 45;
    }
    int32_t running = kRunning;
    if (!state_.compare_exchange_strong(running, kJoining)) {
        return 45;
    }
    std::unique_lock<std::mutex> held(endGuard_);
    ended_.wait(held, [this] { return runEnded_; });
    state_.store(kIdle);
    return 0;
}

int32_t btkThread::Cancel() {
    // A pooled run cannot be torn down from outside; the run ends by itself.
    return 45;
}
