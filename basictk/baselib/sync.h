// Holders of the synchronisation objects the thread library and the messaging
// framework use (events, handles, critical sections), the once-only
// initialisation of lazily made statics, reference-counted module start and
// stop, and the worker-thread count of parallel code.
#pragma once

#include <atomic>
#include <cstdint>

struct btkTimeVal;
class thrMutex;

// An event as the system uses it: manual or automatic reset, set or not.
struct btk_event_object;
using btk_event_handle = btk_event_object*;

// 0 on success; 112 when the cell cannot be had, 35 for a null output.
int32_t btk_event_create(btk_event_handle* out, bool manual_reset, bool initially_set);
void btk_event_destroy(btk_event_handle* handle);
void btk_event_set(btk_event_handle handle);
void btk_event_reset(btk_event_handle handle);
// Negative milliseconds wait without limit; 0 when set, 131 on time-out, 35
// for a null handle.
int32_t btk_event_wait(btk_event_handle handle, int32_t milliseconds);

class btkWinEvent {
public:
    btkWinEvent() = default;
    ~btkWinEvent() { btk_event_destroy(&event_); }
    btkWinEvent(const btkWinEvent&) = delete;
    btkWinEvent& operator=(const btkWinEvent&) = delete;

    bool Create(bool manual_reset, bool initially_set);
    void Set() { btk_event_set(event_); }
    void Reset() { btk_event_reset(event_); }
    // 0 when signalled, 131 otherwise; negative waits without limit.
    int32_t Wait(int32_t milliseconds);
    int32_t WaitTimeVal(const btkTimeVal& timeout);
    // 0 when signalled, 1 otherwise.
    int32_t WaitForever();
    btk_event_handle Handle() const { return event_; }

private:
    btk_event_handle event_ = nullptr;
};

// Owns one descriptor of this platform (-1 = none).
class btkWinHandle {
public:
    explicit btkWinHandle(int handle = -1) : handle_(handle) {}
    ~btkWinHandle() { Close(); }
    btkWinHandle(const btkWinHandle&) = delete;
    btkWinHandle& operator=(const btkWinHandle&) = delete;

    void Close();
    int Get() const { return handle_; }
    void Set(int handle) {
        Close();
        handle_ = handle;
    }

private:
    int handle_;
};

// Holds a mutex of the thread library that the caller has locked.
class btkWinMutex {
public:
    explicit btkWinMutex(thrMutex* mutex = nullptr) : mutex_(mutex) {}

    // 0 when released; 1 without a mutex or when the caller does not hold it
    // (before threading is on, locks are no-ops and releasing succeeds).
    int Release();
    thrMutex* Get() const { return mutex_; }

private:
    thrMutex* mutex_;
};

// A recursive lock in a heap block, as the original's critical section.
class btkCriticalSection {
public:
    static constexpr uint32_t kDestroyed = 0xDEADBEEF;

    btkCriticalSection() = default;
    ~btkCriticalSection() { Destroy(); }
    btkCriticalSection(const btkCriticalSection&) = delete;
    btkCriticalSection& operator=(const btkCriticalSection&) = delete;

    // The spin count is accepted for the original's callers; the lock spins by
    // itself.
    bool Init(uint32_t spin_count);
    void Destroy();
    void Enter();
    int Leave();
    bool Valid() const { return section_ != nullptr; }
    uint32_t Word(int index) const { return words_[index]; }

private:
    struct Section;
    Section* section_ = nullptr;
    void (*free_)(Section*) = nullptr;
    bool owned_ = true;
    uint32_t words_[2] = {0, 0};
};

// One word a thread waits on; the signalling side may come first, and then
// no event is ever made.
class btkWaitSlot {
public:
    void Wait();
    void Signal();

private:
    std::atomic<uintptr_t> word_{0};
};

struct btk_once_waiter;

struct btk_once_flag {
    std::atomic<int32_t> done{0};
    std::atomic<btk_once_waiter*> tail{nullptr};
    void* result = nullptr;
};

// Runs `function(argument)` once per flag; every caller returns after it ran.
// `result` (may be null) gets the function's stored result. Returns `argument`.
void* btk_call_once(btk_once_flag* flag, void* argument, void* (*function)(void*), void** result);

// A reference-counted module: 33 before the first start and after the last
// stop, 162 while starting, else the start-up result.
struct btk_module_state {
    static constexpr int32_t kNotStarted = 33;
    static constexpr int32_t kStarting = 162;
    std::atomic<int32_t> users{0};
    std::atomic<int32_t> state{kNotStarted};
};

int32_t btk_module_start(btk_module_state* module, int32_t (*startup)());
void btk_module_stop(btk_module_state* module, void (*shutdown)());

// The base library module itself. Its start binds the runtime and follows
// the "i18n" component: while that is loaded, its record is the text-
// conversion hook.
int32_t btk_baselib_start();
void btk_baselib_stop();
int32_t btk_baselib_state();
const void* btk_baselib_conversion_hook();

// Precise time stamps: 100 ns units since 1601-01-01 UTC.
uint64_t btk_precise_filetime();

// Threads parallel code may use: the processor cores (R_NUM_PROCESSOR_CORES
// overrides them), at most 8; a non-zero override word wins.
int32_t btk_worker_count();
void btk_worker_count_override(int32_t count);
