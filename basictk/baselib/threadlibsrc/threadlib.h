// The thread library: thread objects run on a pool of reused system threads,
// mutexes that know their owner, semaphores, thread-local values, per-thread
// traps, and the thr_ plain-function interface over them.
#pragma once

#include "basictk/baselib/inc/containers.h"
#include "basictk/baselib/sync.h"
#include "basictk/baselib/timeval.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class thrCThread;
class thrLocalObject;
class thrMutex;
class thrSemaphore;
struct btk_sys_semaphore;
struct thrPoolRecord;

class thrBaseObject {
public:
    // Checked down-casts: the wrong one stops the process.
    virtual operator thrCThread*();
    virtual operator thrLocalObject*();
    virtual operator thrMutex*();
    virtual operator thrSemaphore*();
    virtual ~thrBaseObject() = default;
};

class thrMutex : public thrBaseObject {
public:
    explicit thrMutex(bool recursive = false);
    ~thrMutex() override;
    thrMutex(const thrMutex&) = delete;
    thrMutex& operator=(const thrMutex&) = delete;
    operator thrMutex*() override { return this; }

    void Lock();
    void Unlock();
    void UnlockIfEnabled() { Unlock(); }
    bool OwnedByCaller() const;
    // Releases one level when the calling thread still holds it (work ended
    // or a trap was raised with the lock held).
    void ReleaseIfOwnedByCaller();

private:
    bool Active();

    std::mutex lock_;
    int32_t recursive_;
    int32_t depth_ = 0;
    std::atomic<bool> enabled_{true};
    // Latched by whichever thread first finds threading on.
    std::atomic<bool> threading_seen_;
    std::atomic<uint64_t> owner_{0};
};

// The library-wide recursive guard.
class MT_LIBRARY_GUARD : public thrMutex {
public:
    MT_LIBRARY_GUARD() : thrMutex(true) {}
};

// A system semaphore (count 0 to 65535) with the library's own non-recursive mutex embedded, which
// keeps a post and its check of the largest count together.
class thrSemaphore : public thrBaseObject {
public:
    static constexpr int32_t kMaxCount = 65535;
    thrSemaphore();
    ~thrSemaphore() override;
    thrSemaphore(const thrSemaphore&) = delete;
    thrSemaphore& operator=(const thrSemaphore&) = delete;
    operator thrSemaphore*() override { return this; }
    // False only when the wait timed out; the largest seconds value waits
    // without limit. A no-op giving false while threading is off.
    bool Decrement(const btkTimeVal& timeout);
    // One count more, none past kMaxCount.
    void Increment();
    int32_t Waiters() const { return waiters_.load(); }
    // The count now (for tests and reports).
    int32_t Count() const;
    thrMutex& Guard() { return guard_; }

private:
    btk_sys_semaphore* semaphore_;
    thrMutex guard_{false};
    std::atomic<int32_t> waiters_{0};
};

// A value per thread; all objects share one slot of each thread.
class thrLocalObject : public thrBaseObject {
public:
    thrLocalObject();
    ~thrLocalObject() override;
    thrLocalObject(const thrLocalObject&) = delete;
    thrLocalObject& operator=(const thrLocalObject&) = delete;
    operator thrLocalObject*() override { return this; }

    void* Get() const;
    void Set(void* value);
    int32_t Index() const { return index_; }

    // The next index a new object would get, for tests of reuse.
    static int32_t HighWaterIndex();

private:
    int32_t index_;
};

enum thrThreadPriority : int32_t {
    THR_PRIORITY_DEFAULT = 0,
    THR_PRIORITY_LOWEST = 1,
    THR_PRIORITY_BELOW_NORMAL = 2,
    THR_PRIORITY_NORMAL = 3,
    THR_PRIORITY_ABOVE_NORMAL = 4,
    THR_PRIORITY_HIGHEST = 5,
};

class thrThread : public thrBaseObject {
public:
    using RunFunction = void (*)(thrThread*);
    using EndFunction = void (*)(thrThread*);
    using UnhandledFunction = void (*)(thrThread*, const char* message);
    static constexpr size_t kNameSize = 64;

    explicit thrThread(bool delete_when_done = false, RunFunction run = nullptr);
    ~thrThread() override;
    thrThread(const thrThread&) = delete;
    thrThread& operator=(const thrThread&) = delete;

    virtual void Run();
    virtual void End();
    virtual void Unhandled(const char* message);

    // Mode 1: the caller does not wait for the thread (no completion).
    bool Start(int32_t mode = 0, int32_t stack_size = 0, int32_t priority = 0);
    // Waits for the work to finish; at once when called from its own thread.
    void Wait();
    static int GetWinPriority(int32_t priority);

    void SetEndFunction(EndFunction end) { end_ = end; }
    void SetUnhandledFunction(UnhandledFunction unhandled) { unhandled_ = unhandled; }
    void* UserData() const { return user_data_; }
    void SetUserData(void* data) { user_data_ = data; }
    int32_t State() const { return state_.load(); }
    void AddOnExit(void (*function)(void*), void* data) { on_exit_.push_back({function, data}); }
    // The name of the system thread that runs this object.
    const char* Name() const { return name_; }

private:
    friend void thr_pool_run(thrPoolRecord* record);
    struct OnExit {
        void (*function)(void*);
        void* data;
    };

    bool delete_when_done_;
    RunFunction run_;
    UnhandledFunction unhandled_ = nullptr;
    EndFunction end_ = nullptr;
    std::atomic<int32_t> state_{0};
    void* user_data_ = nullptr;
    int32_t mode_ = 2;
    thrPoolRecord* record_ = nullptr;
    btkWinEvent done_;
    std::atomic<uint64_t> system_thread_{0};
    std::vector<OnExit> on_exit_;
    char name_[kNameSize] = {};
};

// A thread running a plain function.
class thrCThread : public thrThread {
public:
    using Function = void (*)(void* data);

    thrCThread();
    operator thrCThread*() override { return this; }
    void Run() override;
    void End() override;
    void Unhandled(const char* message) override;
    Function SetFunction(Function function, void* data);

private:
    Function function_ = nullptr;
    void* data_ = nullptr;
};

// Names of statics that code initialises lazily and that must not be touched
// so while their name is in the set; compared bytewise, with a count each.
class thrMTSafeStaticsSet {
public:
    using Release = void (*)(const char* name, int32_t count);
    explicit thrMTSafeStaticsSet(Release release = nullptr) : release_(release) {}
    // Warns about every name still in the set, releases it and empties the set.
    ~thrMTSafeStaticsSet();
    thrMTSafeStaticsSet(const thrMTSafeStaticsSet&) = delete;
    thrMTSafeStaticsSet& operator=(const thrMTSafeStaticsSet&) = delete;

    void Add(const char* name);
    void Remove(const char* name);
    bool Find(const char* name) const;

private:
    mutable std::mutex guard_;
    btkNonOwnerStringMap<int32_t> names_;
    Release release_;
};

// The plain-function interface.
extern "C" {
// A fault in a pool thread: the first one of the process prints "generate traceback and exit" and
// calls the runtime's traceback hook, later ones only end the process. 0 when the caller is no pool thread.
struct btk_fault_record;
int thr_pool_fault_filter(const btk_fault_record* fault);

int thr_threading_enabled();
// Switches threading on for the process, recording the calling thread as
// the main one; run once on the main thread before any thread starts.
void thr_threading_enable();
int thr_locks_enabled();
int thr_is_main_thread();
uint64_t thr_main_thread_id();
void thr_lib_lock();
void thr_lib_unlock();
thrMutex* thr_obj_mutex_new();
thrMutex* thr_obj_recursive_mutex_new();
void thr_mutex_holder_new(thrMutex** holder);
void thr_recursive_mutex_holder_new(thrMutex** holder);
void thr_mutex_holder_delete(thrMutex** holder);
void thr_obj_lock(thrBaseObject* object);
void thr_obj_unlock(thrBaseObject* object);
void thr_obj_delete(thrBaseObject* object);
thrSemaphore* thr_semaphore_new();
void thr_semaphore_wait(thrSemaphore* semaphore);
void thr_semaphore_post(thrSemaphore* semaphore);
thrLocalObject* thr_local_new();
void* thr_local_get(thrLocalObject* local);
void thr_local_set(thrLocalObject* local, void* value);
thrCThread* thr_cthread_new();
thrCThread::Function thr_cthread_set_func(thrCThread* thread, thrCThread::Function function, void* data);
int thr_thread_start(thrThread* thread);
void thr_thread_wait(thrThread* thread);
void* thr_thread_user_data(thrThread* thread);
void thr_thread_set_user_data(thrThread* thread, void* data);
// 0 when the caller runs no thread object.
int thr_on_exit_add(void (*function)(void*), void* data);
void thr_active_count_add();
void thr_active_count_sub();
int32_t thr_active_count();
int thr_mt_safe_static_find(const char* name);
void thr_mt_safe_static_add(const char* name);
void thr_mt_safe_static_remove(const char* name);

// Traps: thr_trap_run runs `body` with a trap for `mask`; a raise that shares
// a bit with the mask unwinds back to it (as an exception, so C++ frames
// in between clean up) and the call gives 1; otherwise 0.
int thr_trap_run(uint32_t mask, void (*body)(void*), void* data);
int thr_trap_cleanup_add(void (*function)(void*), void* data);
int thr_trap_is_enabled();
void thr_trap_disable();
void thr_trap_enable();
void thr_trap_raise(uint32_t mask);

// The handler of unhandled errors in secondary threads: only what this
// process registers, never a pointer taken from the environment.
typedef void (*thr_unhandled_fn)(const char* message);
thr_unhandled_fn thr_unhandled_hook_get();
void thr_unhandled_hook_set(thr_unhandled_fn hook);

// Pool figures, and the idle time after which a parked thread beyond the
// third retires (60 s unless a test shortens it).
int32_t thr_pool_idle_count();
void thr_pool_idle_timeout_set(int32_t milliseconds);
}
