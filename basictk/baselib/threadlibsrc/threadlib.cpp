/*
 * Runs thread objects on a pool of detached system threads, and supplies the mutexes, semaphores,
 * thread-local slots and traps that go with them. Start gives a thrThread to a parked pool record
 * or to a new system thread; thr_pool_run then carries out Run and End, clears what the work left
 * behind, signals done_ for Wait and parks for the next job. Threading has to be enabled first:
 * until then mutexes do nothing, semaphore waits fail and Start aborts. The idle list and each
 * parked record's run field are changed under the pool's guard. Traps and thread-local values
 * belong to the system thread that uses them. The C functions at the end are mostly thin entries
 * to these classes.
 */
#include "basictk/baselib/threadlibsrc/threadlib.h"

#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/baselib/threadlibsrc/thr_cores.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <thread>

namespace {

// A thread that finishes when 15 are already parked ends instead of parking.
constexpr size_t kMaxIdle = 15;
// While fewer than 4 threads are parked, counting the one about to wait, the wait has no time
// limit, so a small reserve stays ready.
constexpr size_t kIdleWithoutLimit = 4;

uint64_t current_thread_id() {
    return static_cast<uint64_t>(btk_thread_id());
}

// The file and line passed on are those of this function, so the function argument is what tells
// callers apart in the report.
void thr_abort(const char* message, const char* function) {
    btk_abort(message, function, __FILE__, __LINE__);
    std::abort(); // the misuse must not go on even when a hook returns
}

std::atomic<int> threading_on{0};
std::atomic<uint64_t> main_thread{0};
std::atomic<int32_t> active_threads{0};
std::atomic<int32_t> idle_timeout_ms{60000};
std::atomic<int32_t> top_level_counter{0};

thrMutex& library_lock() {
    // Allocated once and not destroyed, so code that runs during exit can still take it. It is not
    // recursive: once threading is on, a second lock by the same thread aborts.
    static thrMutex* lock = new thrMutex(false);
    return *lock;
}

// Every mutex, so a thread's work can release what it left locked.
struct MutexRegistry {
    std::mutex guard;
    std::vector<thrMutex*> all;
};

MutexRegistry& mutexes() {
    static MutexRegistry* registry = new MutexRegistry;
    return *registry;
}

// Shared thread-local record: indexes handed to objects and the value arrays
// of every thread.
struct LocalRecord {
    std::mutex guard;
    int32_t high_water = 0;
    int32_t live = 0;
    std::vector<int32_t> free_indexes;
};

// Kept in the library's own storage and never destroyed: objects may still go after the exit
// handlers, and a module that is unloaded leaves nothing of it on the heap.
LocalRecord& locals() {
    alignas(LocalRecord) static unsigned char storage[sizeof(LocalRecord)];
    static LocalRecord* record = new (storage) LocalRecord;
    return *record;
}

// Values of this thread, placed by the index of their thrLocalObject. The array grows when a value
// is set and is emptied by thr_pool_run after each job.
thread_local std::vector<void*> thread_values;
thread_local thrThread* current_thread = nullptr;
// The pool record this system thread runs on, null for a thread the pool did not start. Naming and
// the fault filter use it to tell the two apart.
thread_local thrPoolRecord* current_record = nullptr;

// One nested thr_trap_run call: the conditions it catches and the functions to run if a raise
// passes through or stops at it.
struct TrapRecord {
    uint32_t mask;
    std::vector<std::pair<void (*)(void*), void*>> cleanups;
};

// pending and pending_mask keep a raise that came while traps were disabled, and only the latest
// mask is kept. raising is set while cleanups run, so a raise from inside a cleanup is dropped.
struct TrapState {
    bool enabled = true;
    bool pending = false;
    uint32_t pending_mask = 0;
    bool raising = false;
    std::vector<TrapRecord> stack;
};

thread_local TrapState traps;

// Thrown to unwind to the chosen trap. level is that trap's place in the stack, by which each
// thr_trap_run knows whether the exception is meant for it.
struct TrapRaised {
    uint32_t mask;
    size_t level;
};

// The process-wide set; destroyed at exit, when it reports what is left.
thrMTSafeStaticsSet& mt_safe_statics() {
    static thrMTSafeStaticsSet set;
    return set;
}

std::atomic<thr_unhandled_fn> unhandled_hook{nullptr};

void report_unhandled(thrThread*, const char* message) {
    // An installed hook replaces the crash: when it returns, so does this function.
    if (thr_unhandled_fn hook = unhandled_hook.load()) {
        hook(message);
        return;
    }
    btk_crash(message != nullptr ? message : "Crash in secondary thread");
}

} // namespace

// One system thread of the pool.
struct thrPoolRecord {
    bool poolable = false;
    thrThread* thread = nullptr;
    int32_t priority = 0;
    btkWinEvent wake;
    int run = 1; // 1 work waiting, 0 parked, 2 retire
    int32_t children = 0;
    char name[thrThread::kNameSize] = {};
};

namespace {

struct Pool {
    std::mutex guard;
    std::vector<thrPoolRecord*> idle;
    bool shutdown = false;
};

Pool& pool() {
    static Pool* state = new Pool;
    return *state;
}

void apply_priority(int32_t priority) {
    // Niceness is per thread on Linux; raising it needs privileges, so only
    // lowering takes effect for an ordinary user.
    btk_thread_set_niceness(-thrThread::GetWinPriority(priority) * 5);
}

// Names show descent. A thread started from outside the pool gets 0_1, 0_2 and so on; the second
// thread started by 0_1 is called 0_1_2. This must run on the starting thread, since
// current_record is the starter's.
void name_record(thrPoolRecord* record) {
    if (current_record != nullptr) {
        int32_t child = ++current_record->children;
        // The starter's name may fill the field: the new name is cut to fit.
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%d", child);
        // Leaves room for the suffix and the terminator, so a long starter name loses its tail and
        // the child's number is kept.
        size_t keep =
            std::min(std::strlen(current_record->name), sizeof record->name - 1 - std::strlen(suffix));
        std::memcpy(record->name, current_record->name, keep);
        std::memcpy(record->name + keep, suffix, std::strlen(suffix) + 1);
    } else {
        std::snprintf(record->name, sizeof record->name, "0_%d", ++top_level_counter);
    }
}

void release_owned_mutexes() {
    MutexRegistry& registry = mutexes();
    std::vector<thrMutex*> owned;
    {
        // The registry guard is held only while the list is gathered; the mutexes are released
        // after it is dropped. Other threads can't take ownership away meanwhile, since only the
        // owner gives a mutex up.
        std::lock_guard<std::mutex> lock(registry.guard);
        for (thrMutex* mutex : registry.all) {
            if (mutex->OwnedByCaller()) {
                owned.push_back(mutex);
            }
        }
    }
    for (thrMutex* mutex : owned) {
        mutex->ReleaseIfOwnedByCaller();
    }
}

std::atomic<bool> pool_fault_seen{false};

} // namespace

int thr_pool_fault_filter(const btk_fault_record* fault) {
    if (current_record == nullptr) {
        return 0;
    }
    // Nothing the traceback does may be recorded or replayed.
    btk_sb_guard(1);
    // The exchange lets just the first faulting pool thread print and call the traceback hook.
    // Later ones skip that and still return 1, while a thread outside the pool gets 0.
    if (!pool_fault_seen.exchange(true)) {
        std::fputs("generate traceback and exit\n", stdout);
        std::fflush(stdout);
        btk_call_traceback_hook(const_cast<btk_fault_record*>(fault));
    }
    return 1;
}

// Body of a pool thread, one turn of the outer loop per job. The record belongs to this thread,
// which deletes it on the way out.
void thr_pool_run(thrPoolRecord* record) {
    current_record = record;
    // The hooks are copied from the root context once, before the first job, so a root hook
    // changed later does not reach a thread that is already running.
    if (btkThreadRecord* runtime_record = btk_thread_data(); runtime_record != nullptr) {
        if (const btkRtlContext* ctx = btk_rtl_context(); ctx != nullptr && ctx->root != nullptr) {
            runtime_record->crash_hook = ctx->root->crash_hook;
            runtime_record->traceback_hook = ctx->root->traceback_hook;
        }
    }
    for (;;) {
        thrThread* thread = record->thread;
        if (record->priority != 0) {
            apply_priority(record->priority);
        }
        current_thread = thread;
        thread->system_thread_.store(current_thread_id());
        btkThreadRecord* runtime_record = btk_thread_data();
        if (runtime_record != nullptr) {
            runtime_record->service_words[kBtkThreadWordName] = record->name;
        }
        try {
            thread->Run();
            thread->End();
        } catch (const TrapRaised&) {
            // A trap exception that gets this far ends the job but not the thread, which goes on
            // to the normal clean-up below. Any other exception aborts the program.
            std::fputs(" ALL TRAPS EXAUSTED\n", stdout);
        } catch (...) {
            std::fputs("thrExceptionFilter continue from C++ exception\n", stdout);
            std::fflush(stdout);
            thr_abort("Unhandled exception in secondary thread", "thrAbortMsg");
        }
        // The clean-up comes before done_ is signalled: whoever waits may delete the thread object
        // as soon as Wait returns, so the object must not be touched after that point.
        int32_t mode = thread->mode_;
        thread->state_.store(2);
        thread_values.clear();
        release_owned_mutexes();
        current_thread = nullptr;
        // The word points into the record's own name buffer, which is rewritten for the next job
        // or freed with the record, so it is cleared here.
        if (runtime_record != nullptr) {
            runtime_record->service_words[kBtkThreadWordName] = nullptr;
        }
        // For mode 1, Start has already set done_, so there is nobody left to signal and the
        // object is left alone.
        if (mode != 1) {
            if (thread->delete_when_done_) {
                delete thread;
            } else {
                thread->done_.Set();
            }
        }
        --active_threads;

        // Park for reuse.
        Pool& state = pool();
        std::unique_lock<std::mutex> lock(state.guard);
        record->thread = nullptr;
        // Leaving here, the record is not on the idle list, so no starter can pick it while it is
        // being deleted.
        if (!record->poolable || state.shutdown || state.idle.size() >= kMaxIdle) {
            break;
        }
        record->run = 0;
        state.idle.push_back(record);
        for (;;) {
            // Worked out anew on each turn, because the number of parked threads may have changed
            // since the last wait. The guard is dropped for the wait itself, or no starter could
            // reach the list.
            bool without_limit = state.idle.size() < kIdleWithoutLimit;
            lock.unlock();
            int32_t woke = record->wake.Wait(without_limit ? -1 : idle_timeout_ms.load());
            lock.lock();
            // Checked before the timeout. A starter may have taken this record off the list just
            // as the wait ran out; run is then 1 and the job must be done, not lost.
            if (record->run == 1) {
                break;
            }
            // A nonzero result is treated as time run out. With 5 parked, two may retire in turn
            // (5, then 4) and the last 3 go on waiting. The record leaves the list under the
            // guard, so it can't be handed work afterwards.
            if (woke != 0 && state.idle.size() > kIdleWithoutLimit - 1) {
                record->run = 2;
                state.idle.erase(std::find(state.idle.begin(), state.idle.end(), record));
                break;
            }
        }
        if (record->run == 2) {
            break;
        }
    }
    current_record = nullptr;
    delete record;
}

// Names still counted at exit are printed and passed to release_ with their counts, and the list
// is emptied only after the walk, so the indexes stay valid.
thrMTSafeStaticsSet::~thrMTSafeStaticsSet() {
    for (int32_t i = 0; i < names_.Count(); ++i) {
        auto& pair = names_.PairAt(i);
        std::printf(
            "thrMTSafeStaticsSet::~thrMTSafeStaticsSet: WARNING:\n\tstatic variable %s is still in the lock "
            "set, count=%i\n",
            pair.key, pair.value);
        if (release_ != nullptr) {
            release_(pair.key, pair.value);
        }
    }
    names_.RemoveAll();
}

// Counts uses per name: after two Adds, one Remove leaves the name findable and the second takes
// it out.
void thrMTSafeStaticsSet::Add(const char* name) {
    std::lock_guard<std::mutex> lock(guard_);
    if (int32_t* count = names_.Find(name)) {
        ++*count;
    } else {
        names_.Set(name, 1);
    }
}

void thrMTSafeStaticsSet::Remove(const char* name) {
    std::lock_guard<std::mutex> lock(guard_);
    int32_t* count = names_.Find(name);
    if (count != nullptr && --*count <= 0) {
        names_.Remove(name);
    }
}

bool thrMTSafeStaticsSet::Find(const char* name) const {
    std::lock_guard<std::mutex> lock(guard_);
    return names_.Find(name) != nullptr;
}

// This and the three conversions below stop the program when an object is asked for a kind it is
// not. thr_abort does not come back, so the null return only satisfies the compiler.
thrBaseObject::operator thrCThread*() {
    thr_abort("Illegal casting from thrBaseObject to thrCThread",
              "thrBaseObject::operator class thrCThread *");
    return nullptr;
}

thrBaseObject::operator thrLocalObject*() {
    thr_abort("Illegal casting from thrBaseObject to thrLocalObject",
              "thrBaseObject::operator class thrLocalObject *");
    return nullptr;
}

thrBaseObject::operator thrMutex*() {
    thr_abort("Illegal casting from thrBaseObject to thrMutex", "thrBaseObject::operator class thrMutex *");
    return nullptr;
}

thrBaseObject::operator thrSemaphore*() {
    thr_abort("Illegal casting from thrBaseObject to thrSemaphore",
              "thrBaseObject::operator class thrSemaphore *");
    return nullptr;
}

// Each mutex registers itself so that release_owned_mutexes can find it. threading_seen_ is a
// private copy of the global flag, which Active refreshes until it has once been seen on.
thrMutex::thrMutex(bool recursive)
    : recursive_(recursive ? 1 : 0), threading_seen_(threading_on.load() != 0) {
    std::lock_guard<std::mutex> lock(mutexes().guard);
    mutexes().all.push_back(this);
}

thrMutex::~thrMutex() {
    // Switched off first, so that a late Lock or Unlock on this object becomes a no-op through
    // Active.
    enabled_.store(false);
    MutexRegistry& registry = mutexes();
    std::lock_guard<std::mutex> lock(registry.guard);
    registry.all.erase(std::remove(registry.all.begin(), registry.all.end(), this), registry.all.end());
}

bool thrMutex::Active() {
    if (!enabled_.load()) {
        return false;
    }
    if (threading_seen_.load()) {
        return true;
    }
    if (threading_on.load() == 0) {
        return false;
    }
    threading_seen_.store(true);
    return true;
}

void thrMutex::Lock() {
    if (!Active()) {
        return;
    }
    uint64_t me = current_thread_id();
    // Only the calling thread could have stored its own id, so this test needs no lock. A
    // recursive mutex counts repeats in depth_, which stays 0 after the first Lock: three Locks
    // leave it at 2 and need three Unlocks.
    if (owner_.load() == me) {
        if (recursive_ == 0) {
            thr_abort("Thread can't lock non-recursive mutex twice or unlock non-locked mutex",
                      "thrAbortMsg");
        }
        ++depth_;
        return;
    }
    lock_.lock();
    owner_.store(me);
}

void thrMutex::Unlock() {
    if (!Active()) {
        return;
    }
    if (owner_.load() != current_thread_id()) {
        thr_abort("Thread can't lock non-recursive mutex twice or unlock non-locked mutex", "thrAbortMsg");
    }
    if (recursive_ != 0 && depth_ > 0) {
        --depth_;
        return;
    }
    // The owner is cleared while the lock is still held; done afterwards, it could wipe the id the
    // next owner has just stored.
    owner_.store(0);
    lock_.unlock();
}

bool thrMutex::OwnedByCaller() const {
    return owner_.load() == current_thread_id();
}

void thrMutex::ReleaseIfOwnedByCaller() {
    if (OwnedByCaller()) {
        Unlock();
    }
}

thrSemaphore::thrSemaphore() : semaphore_(btk_sys_semaphore_new()) {
    if (semaphore_ == nullptr) {
        thr_abort("Cannot create a semaphore", "thrSemaphore::thrSemaphore");
    }
}

thrSemaphore::~thrSemaphore() {
    btk_sys_semaphore_free(semaphore_);
}

int32_t thrSemaphore::Count() const {
    return btk_sys_semaphore_value(semaphore_);
}

bool thrSemaphore::Decrement(const btkTimeVal& timeout) {
    if (!thr_threading_enabled()) {
        return false;
    }
    // Under the sandbox a replay gives the recorded outcome instead of waiting.
    return btk_sb_result_call("SemDecrement", [&] {
               ++waiters_;
               // -1 stands for no limit, so a negative timeout is raised to 0 and becomes a single
               // try instead of an endless wait.
               const bool got = btk_sys_semaphore_wait(
                   semaphore_, timeout.IsNoLimit() ? -1 : std::max<int64_t>(0, timeout.Milliseconds()));
               --waiters_;
               return int32_t(got ? 1 : 0);
           }) != 0;
}

void thrSemaphore::Increment() {
    // The guard joins the count check and the post, so two threads can't both take the last free
    // place below kMaxCount. At the maximum the post is dropped without notice.
    guard_.Lock();
    if (Count() < kMaxCount) {
        btk_sys_semaphore_post(semaphore_);
    }
    guard_.Unlock();
    // The count is released in a replay too: a thread outside the sandbox may wait on it.
    btk_sb_result_call("SemIncrement", [] { return int32_t(1); });
}

// Takes the most recently freed index if there is one, else the next new one, which keeps the
// per-thread arrays short.
thrLocalObject::thrLocalObject() {
    LocalRecord& record = locals();
    std::lock_guard<std::mutex> lock(record.guard);
    ++record.live;
    if (!record.free_indexes.empty()) {
        index_ = record.free_indexes.back();
        record.free_indexes.pop_back();
    } else {
        index_ = record.high_water++;
    }
}

thrLocalObject::~thrLocalObject() {
    LocalRecord& record = locals();
    std::lock_guard<std::mutex> lock(record.guard);
    // With the last object gone, numbering starts again at 0 and the list's memory is given back.
    // Otherwise the top index just lowers the mark, and one from the middle goes on the free list:
    // with 0, 1 and 2 live, deleting 1 stores it and deleting 2 makes the mark 2. Free indexes
    // thus stay below the mark.
    if (--record.live == 0) {
        record.high_water = 0;
        std::vector<int32_t>().swap(record.free_indexes);
    } else if (index_ == record.high_water - 1) {
        --record.high_water;
    } else {
        record.free_indexes.push_back(index_);
    }
}

void* thrLocalObject::Get() const {
    size_t at = static_cast<size_t>(index_);
    // A thread that has not set this slot, or has a shorter array, reads null.
    return at < thread_values.size() ? thread_values[at] : nullptr;
}

void thrLocalObject::Set(void* value) {
    size_t at = static_cast<size_t>(index_);
    if (at >= thread_values.size()) {
        thread_values.resize(at + 1, nullptr);
    }
    thread_values[at] = value;
}

int32_t thrLocalObject::HighWaterIndex() {
    std::lock_guard<std::mutex> lock(locals().guard);
    return locals().high_water;
}

thrThread::thrThread(bool delete_when_done, RunFunction run)
    : delete_when_done_(delete_when_done), run_(run) {
    done_.Create(true, true);
}

thrThread::~thrThread() = default;

void thrThread::Run() {
    if (run_ != nullptr) {
        run_(this);
    }
}

void thrThread::End() {
    if (end_ != nullptr) {
        end_(this);
    }
    // Last added runs first. Each entry is copied and removed before its call, so a function may
    // add further ones and they will run too.
    while (!on_exit_.empty()) {
        OnExit last = on_exit_.back();
        on_exit_.pop_back();
        last.function(last.data);
    }
}

void thrThread::Unhandled(const char* message) {
    if (unhandled_ != nullptr) {
        unhandled_(this, message);
    } else {
        report_unhandled(this, message);
    }
}

int thrThread::GetWinPriority(int32_t priority) {
    // Indexed by priority 0 to 5. Both 0 and 3 map to the normal level 0, which is why Start can
    // treat 3 as 0.
    static constexpr int kWindows[] = {0, -2, -1, 0, 1, 2};
    if (priority < 0 || priority > 5) {
        thr_abort("Unrecognized thrThreadPriority", "thrThread::GetWinPriority");
    }
    return kWindows[priority];
}

bool thrThread::Start(int32_t mode, int32_t stack_size, int32_t priority) {
    if (!thr_threading_enabled()) {
        thr_abort("Threading must be enabled before using threads", "thrAbortMsg");
    }
    // Called for its range check alone, which aborts on a bad priority before any state has
    // changed.
    GetWinPriority(priority);
    // Counted before the thread can run, because thr_pool_run takes the count back at the end and
    // a short job could finish first.
    ++active_threads;
    mode_ = mode;
    state_.store(0);
    if (mode == 1) {
        done_.Set();
    } else {
        done_.Reset();
    }
    if (priority == 3) {
        priority = 0;
    }
    Pool& state = pool();
    std::unique_lock<std::mutex> lock(state.guard);
    // A parked thread already has its stack, so a request for a given size needs a new system
    // thread.
    if (stack_size != 0 || state.idle.empty()) {
        lock.unlock();
        auto* record = new thrPoolRecord;
        record->poolable = mode != 1 && stack_size == 0;
        record->wake.Create(false, false);
        record->thread = this;
        record->priority = priority;
        name_record(record);
        // The name is copied into the object before the thread starts, since a running thread may
        // delete its record at any moment.
        std::memcpy(name_, record->name, sizeof name_);
        record_ = record;
        const bool started = btk_thread_start_detached(
            [](void* argument) -> void* {
                thr_pool_run(static_cast<thrPoolRecord*>(argument));
                return nullptr;
            },
            record, stack_size > 0 ? static_cast<size_t>(stack_size) : 0);
        // Undoes the preparations: the thread function never took over the record, and done_ is
        // set so that a later Wait does not hang.
        if (!started) {
            delete record;
            record_ = nullptr;
            --active_threads;
            done_.Set();
            return false;
        }
        return true;
    }
    // The longest-parked record is reused. The guard is held to the end of the function, so the
    // record can't time out and retire between being taken from the list and being marked as
    // having work.
    thrPoolRecord* record = state.idle.front();
    state.idle.erase(state.idle.begin());
    name_record(record);
    std::memcpy(name_, record->name, sizeof name_);
    record->thread = this;
    record->priority = priority;
    record->run = 1;
    record_ = record;
    record->wake.Set();
    return true;
}

void thrThread::Wait() {
    // A thread waiting for itself would never see done_ set, so that call returns at once.
    if (!thr_threading_enabled() || system_thread_.load() == current_thread_id()) {
        return;
    }
    done_.WaitForever();
}

thrCThread::thrCThread() : thrThread(false, nullptr) {}

// Calls the function given to SetFunction with its data and does not use run_, which the
// constructor passes as null.
void thrCThread::Run() {
    if (function_ != nullptr) {
        function_(data_);
    }
}

void thrCThread::End() {
    thrThread::End();
}

void thrCThread::Unhandled(const char* message) {
    thrThread::Unhandled(message);
}

// Set this before Start; the running thread reads function_ and data_ without a lock.
thrCThread::Function thrCThread::SetFunction(Function function, void* data) {
    Function previous = function_;
    function_ = function;
    data_ = data;
    return previous;
}

extern "C" {

int thr_threading_enabled() {
    return threading_on.load();
}

// The first caller becomes the main thread and later calls leave that alone. A mutex locked before
// this call was not really taken, so enabling must not fall between a Lock and its Unlock: the
// owner check would abort.
void thr_threading_enable() {
    uint64_t expected = 0;
    main_thread.compare_exchange_strong(expected, current_thread_id());
    threading_on.store(1);
}

int thr_locks_enabled() {
    return 1;
}

int thr_is_main_thread() {
    // With threading off there is only one thread to speak of, so the caller counts as main.
    return threading_on.load() == 0 || current_thread_id() == main_thread.load() ? 1 : 0;
}

uint64_t thr_main_thread_id() {
    return threading_on.load() == 0 ? 1 : main_thread.load();
}

void thr_lib_lock() {
    library_lock().Lock();
}

void thr_lib_unlock() {
    library_lock().Unlock();
}

thrMutex* thr_obj_mutex_new() {
    return new (std::nothrow) thrMutex(false);
}

thrMutex* thr_obj_recursive_mutex_new() {
    return new (std::nothrow) thrMutex(true);
}

void thr_mutex_holder_new(thrMutex** holder) {
    *holder = thr_obj_mutex_new();
}

void thr_recursive_mutex_holder_new(thrMutex** holder) {
    *holder = thr_obj_recursive_mutex_new();
}

// An empty holder is accepted, and the holder is set to null so that a second call does nothing.
void thr_mutex_holder_delete(thrMutex** holder) {
    delete *holder;
    *holder = nullptr;
}

void thr_obj_lock(thrBaseObject* object) {
    static_cast<thrMutex*>(*object)->Lock();
}

void thr_obj_unlock(thrBaseObject* object) {
    static_cast<thrMutex*>(*object)->Unlock();
}

void thr_obj_delete(thrBaseObject* object) {
    delete object;
}

thrSemaphore* thr_semaphore_new() {
    return new (std::nothrow) thrSemaphore;
}

void thr_semaphore_wait(thrSemaphore* semaphore) {
    // Waits without limit while threading is on; with threading off Decrement returns at once and
    // nothing is taken.
    semaphore->Decrement({btkTimeVal::kNoLimit, 0});
}

void thr_semaphore_post(thrSemaphore* semaphore) {
    semaphore->Increment();
}

thrLocalObject* thr_local_new() {
    return new (std::nothrow) thrLocalObject;
}

void* thr_local_get(thrLocalObject* local) {
    return local->Get();
}

void thr_local_set(thrLocalObject* local, void* value) {
    local->Set(value);
}

thrCThread* thr_cthread_new() {
    return new (std::nothrow) thrCThread;
}

thrCThread::Function thr_cthread_set_func(thrCThread* thread, thrCThread::Function function, void* data) {
    return thread->SetFunction(function, data);
}

int thr_thread_start(thrThread* thread) {
    return thread->Start(0, 0, 0) ? 1 : 0;
}

void thr_thread_wait(thrThread* thread) {
    thread->Wait();
}

void* thr_thread_user_data(thrThread* thread) {
    return thread->UserData();
}

void thr_thread_set_user_data(thrThread* thread, void* data) {
    thread->SetUserData(data);
}

int thr_on_exit_add(void (*function)(void*), void* data) {
    // Only a running thrThread has an exit list, so other threads get 0 and the function is not
    // kept.
    if (current_thread == nullptr) {
        return 0;
    }
    current_thread->AddOnExit(function, data);
    return 1;
}

// For threads run by other means; Start and thr_pool_run already count their own.
void thr_active_count_add() {
    ++active_threads;
}

void thr_active_count_sub() {
    --active_threads;
}

int32_t thr_active_count() {
    return active_threads.load();
}

int thr_mt_safe_static_find(const char* name) {
    return name != nullptr && mt_safe_statics().Find(name) ? 1 : 0;
}

void thr_mt_safe_static_add(const char* name) {
    mt_safe_statics().Add(name);
}

void thr_mt_safe_static_remove(const char* name) {
    mt_safe_statics().Remove(name);
}

// Returns 0 when body finishes and 1 when a raise was caught here. The stack is cut back to its
// earlier depth in both cases, including before a rethrow, so an outer trap finds its own record
// on top.
int thr_trap_run(uint32_t mask, void (*body)(void*), void* data) {
    size_t level = traps.stack.size();
    traps.stack.push_back({mask, {}});
    try {
        body(data);
    } catch (const TrapRaised& raised) {
        traps.stack.resize(level);
        // The raise picked an outer trap. With masks 1 outside and 2 inside, raising 1 throws
        // level 0; the inner call, at level 1, passes it on and the outer one returns 1.
        if (raised.level != level) {
            throw;
        }
        return 1;
    }
    traps.stack.resize(level);
    return 0;
}

int thr_trap_cleanup_add(void (*function)(void*), void* data) {
    if (traps.stack.empty()) {
        return 0;
    }
    // Bound to the innermost trap, and dropped without being called if that trap's body ends
    // normally.
    traps.stack.back().cleanups.emplace_back(function, data);
    return 1;
}

int thr_trap_is_enabled() {
    return traps.enabled ? 1 : 0;
}

void thr_trap_disable() {
    traps.enabled = false;
}

void thr_trap_enable() {
    traps.enabled = true;
    if (traps.pending) {
        // Cleared before the raise, which may throw out of this function; otherwise the next
        // enable would raise it again.
        traps.pending = false;
        thr_trap_raise(traps.pending_mask);
    }
}

void thr_trap_raise(uint32_t mask) {
    // Done before any other check, so mutexes are given up even when no trap is set or the raise
    // is put off.
    release_owned_mutexes();
    if (traps.raising || traps.stack.empty()) {
        return;
    }
    if (!traps.enabled) {
        traps.pending = true;
        traps.pending_mask = mask;
        return;
    }
    traps.raising = true;
    // Goes from the innermost trap outwards, running the cleanups of each, the matching one
    // included, before it throws. Traps that do not match lose their cleanups as well.
    for (size_t level = traps.stack.size(); level-- > 0;) {
        TrapRecord& record = traps.stack[level];
        // Moved out first, so that a cleanup can't run a second time.
        auto cleanups = std::move(record.cleanups);
        record.cleanups.clear();
        for (auto& [function, data] : cleanups) {
            function(data);
        }
        if ((record.mask & mask) != 0) {
            traps.raising = false;
            throw TrapRaised{mask, level};
        }
    }
    // No mask matched: the flag is reset for later raises, and control returns to the caller
    // instead of unwinding.
    traps.raising = false;
    std::fputs(" ALL TRAPS EXAUSTED\n", stdout);
}

thr_unhandled_fn thr_unhandled_hook_get() {
    return unhandled_hook.load();
}

void thr_unhandled_hook_set(thr_unhandled_fn hook) {
    unhandled_hook.store(hook);
}

int32_t thr_pool_idle_count() {
    std::lock_guard<std::mutex> lock(pool().guard);
    return static_cast<int32_t>(pool().idle.size());
}

void thr_pool_idle_timeout_set(int32_t milliseconds) {
    idle_timeout_ms.store(milliseconds);
    // Parked threads take up the new time at once.
    std::lock_guard<std::mutex> lock(pool().guard);
    // A parked thread woken this way finds run still 0, goes round its loop and waits again with
    // the new limit.
    for (thrPoolRecord* record : pool().idle) {
        record->wake.Set();
    }
}
}
