// Framework threads: a reference-counted object that runs one function once on a worker taken from the
// thread library's pool. Its entry catches every exception of the run.
#pragma once

#include "basictk/rtlcore/srcwrappers/notify.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct btkThreadOptions {
    bool valid = false;
    int32_t stackSize = 0;
    int32_t priority = 0;
};

class btkThreadWorker;

class btkThread : public virtual btkRefCountable {
public:
    using RunFn = void (*)(void* object, intptr_t value);

    enum State : int32_t {
        kIdle = 0,
        kRunning = 2,
        kFinished = 3,
        kConfiguring = 6,
        kJoining = 7,
        kFinishing = 8,
    };

    // An idle thread object with one reference; null when none can be made.
    static btkThread* NewThread();

    // Only while idle; false otherwise.
    bool SetRunner(RunFn function, void* object, intptr_t value);
    // 0; 35 for options not marked valid; 45 when not idle; 112 when no worker could be had.
    int32_t Start(const btkThreadOptions* options = nullptr);
    int32_t StartDefault() { return Start(nullptr); }
    // Waits for the run to end: 0, or 45 when it is not running. From the thread's own run it stops the
    // process.
    int32_t Join();
    int32_t Cancel();
    int32_t GetState() const { return state_.load(); }
    // The system thread id of the run, 0 before it starts.
    int32_t WorkerThreadId() const { return workerThreadId_.load(); }

    // The framework's message for a program exception that no run caught.
    static const char* UnhandledMessage();

private:
    friend class btkThreadWorker;
    btkThread() = default;
    void Entry();

    std::atomic<int32_t> state_{kIdle};
    RunFn runFn_ = [](void*, intptr_t) {};
    void* runObject_ = nullptr;
    intptr_t runValue_ = 0;
    std::atomic<int32_t> workerThreadId_{0};
    std::mutex endGuard_;
    std::condition_variable ended_;
    bool runEnded_ = true;
};
