// The runtime's locks over POSIX threads: the critical section is a recursive mutex, the condition
// variable a pthread condition on the monotonic clock, the thread-local key a pthread key, the native
// reader/writer lock a pthread rwlock, and the manual-reset event a mutex, a condition and a flag.
#include "basictk/rtlcore/srcmtbase/locks.h"

#include "basictk/rtlcore/srcmtbase/atomics.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

// The recursive type lets the owning thread enter again without blocking itself; each enter then
// needs its own leave. The reader/writer algorithm below depends on this for repeated write holds.
bool btk_cs_init(btk_critical_section* cs) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    const bool ok = pthread_mutex_init(&cs->mutex, &attr) == 0;
    // The attribute object is only read while the mutex is made, so it can go right away, whether
    // or not that worked.
    pthread_mutexattr_destroy(&attr);
    return ok;
}

// No thread may be inside the section or waiting for it: POSIX leaves the destruction of a locked
// mutex undefined.
void btk_cs_delete(btk_critical_section* cs) {
    pthread_mutex_destroy(&cs->mutex);
}

void btk_cs_enter(btk_critical_section* cs) {
    pthread_mutex_lock(&cs->mutex);
}

void btk_cs_leave(btk_critical_section* cs) {
    pthread_mutex_unlock(&cs->mutex);
}

// Also succeeds for the thread that already owns the section, because the mutex is recursive; a
// success must be paired with btk_cs_leave like any enter.
bool btk_cs_try_enter(btk_critical_section* cs) {
    return pthread_mutex_trylock(&cs->mutex) == 0;
}

namespace {

bool init_monotonic_cond(pthread_cond_t* cond) {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // The clock must match the one deadline_after reads. With the default real-time clock, the
    // monotonic deadlines would be compared with the wrong time, and clock changes would shift the
    // waits.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    const bool ok = pthread_cond_init(cond, &attr) == 0;
    pthread_condattr_destroy(&attr);
    return ok;
}

// Turns a span into the absolute time pthread_cond_timedwait wants. Expects a non-negative span;
// callers handle the negative "no limit" case first.
timespec deadline_after(int32_t milliseconds) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += milliseconds / 1000;
    ts.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // One carry is enough, as both parts are below a second. At 10.7 s, 1500 ms gives 11 s and
    // 1,200,000,000 ns, which becomes 12 s and 200,000,000 ns.
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

// Waits on a condition with the mutex held; negative milliseconds mean no limit. True when woken.
bool cond_wait_ms(pthread_cond_t* cond, pthread_mutex_t* mutex, int32_t milliseconds) {
    // Being woken does not prove that the awaited state holds, since POSIX allows spurious
    // wake-ups; callers must test their own condition again. The mutex should be held just once,
    // because the wait releases only one level of a recursive mutex.
    if (milliseconds < 0) {
        return pthread_cond_wait(cond, mutex) == 0;
    }
    const timespec ts = deadline_after(milliseconds);
    return pthread_cond_timedwait(cond, mutex, &ts) == 0;
}

} // namespace

// On failure nothing stays allocated: the mutex is taken down again when the condition cannot be
// made, so btk_event_delete must not follow a false result.
bool btk_event_init(btk_event* event, bool signalled) {
    if (pthread_mutex_init(&event->mutex, nullptr) != 0) {
        return false;
    }
    if (!init_monotonic_cond(&event->cond)) {
        pthread_mutex_destroy(&event->mutex);
        return false;
    }
    event->signalled = signalled;
    return true;
}

void btk_event_delete(btk_event* event) {
    pthread_cond_destroy(&event->cond);
    pthread_mutex_destroy(&event->mutex);
}

// The flag is changed under the mutex, so a waiter cannot test it, find it false and then miss the
// broadcast before it sleeps. All waiters are released, and later waits pass at once until
// btk_event_reset.
void btk_event_set(btk_event* event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = true;
    pthread_cond_broadcast(&event->cond);
    pthread_mutex_unlock(&event->mutex);
}

void btk_event_reset(btk_event* event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = false;
    pthread_mutex_unlock(&event->mutex);
}

// Gives the flag as it stands at the end, not the reason for waking. A span of 0 works as a poll,
// and a negative one waits without limit. A wait does not consume the signal.
bool btk_event_wait(btk_event* event, int32_t milliseconds) {
    pthread_mutex_lock(&event->mutex);
    if (milliseconds < 0) {
        while (!event->signalled) {
            pthread_cond_wait(&event->cond, &event->mutex);
        }
    } else {
        // Computed once, outside the loop, so that spurious wake-ups do not start the span again
        // and stretch the total wait.
        const timespec ts = deadline_after(milliseconds);
        while (!event->signalled) {
            if (pthread_cond_timedwait(&event->cond, &event->mutex, &ts) == ETIMEDOUT) {
                break;
            }
        }
    }
    // Read again after the loop, still under the mutex: a signal that arrives together with the
    // timeout counts as success.
    const bool signalled = event->signalled;
    pthread_mutex_unlock(&event->mutex);
    return signalled;
}

// Records. Each begins with its interface pointer.
struct btk_mutex_record {
    // iface_of and rw_iface read this field through the untyped record pointer, so it must stay
    // the first member.
    ThrMutexAPI* iface;
    // Points to the embedded section, to a separately allocated one or to a caller's own; users go
    // through this pointer and need not know which.
    btk_critical_section* section;
    // Called after the section is destroyed, to give back its memory. Null when there is nothing
    // to give back, as for the embedded section.
    void (*release)(void* section);
    // Must remain the last member. Records with a separate section are allocated only up to this
    // offset, so the field does not exist in them and must not be touched there.
    btk_critical_section embedded;
};

// Laid out like the mutex record: the condition is used through the pointer, and the embedded one
// comes last so that a short allocation can leave it out.
struct btk_cond_record {
    CondVariableAPI* iface;
    pthread_cond_t* cond;
    void (*release)(void* cond);
    pthread_cond_t embedded;
};

struct btk_tls_record {
    TlsKeyAPI* iface;
    // The pthread key as a number; -1 means that there is no key to delete.
    intptr_t index;
};

// The same layout again for the pthread rwlock, with the embedded lock last so that the separate
// form can be allocated without it.
struct btk_native_rwlock_record {
    SRWLockAPI* iface;
    pthread_rwlock_t* lock;
    void (*release)(void* lock);
    pthread_rwlock_t embedded;
};

struct btk_rwlock_record {
    RWLockAPI* iface;
    // Serialises changes to the reader count, so the step from 0 to 1 and the step back to 0 are
    // each finished before another reader comes in.
    btk_critical_section reader_gate;
    // Held by a writer for its whole hold. The first reader only passes through it, which makes
    // that reader wait for a writer to finish.
    btk_critical_section writer_section;
    int32_t read_holds;
    // Changed only by the thread inside writer_section. It counts nested write holds and tells
    // own_unlock which kind of hold to release.
    int32_t write_holds;
    // Set while no reader is admitted. It is reset only inside writer_section, so a writer that
    // has the section and finds it set cannot be overtaken by a first reader.
    btk_event no_readers;
};

namespace {

// The acquire load pairs with the release stores at the end of the set-up calls: whoever sees the
// initialised bit also sees the finished record behind impl.
uint32_t flags_of(const btk_rtl_handle* h) {
    return h->flags.load(std::memory_order_acquire);
}

bool is_interface(uint32_t f) {
    return (f & kBtkHandleInterface) != 0;
}
bool is_raw(uint32_t f) {
    return (f & kBtkHandleRaw) != 0;
}
// Both bits are needed before an OS object may be destroyed: one that was never set up, or that
// belongs to someone else, must be left alone.
bool owned_and_initialised(uint32_t f) {
    return (f & (kBtkHandleInitialised | kBtkHandleOwnsObject)) ==
           (kBtkHandleInitialised | kBtkHandleOwnsObject);
}

// Only this bit goes; impl keeps its old value. A handle must therefore be set up again before its
// next use.
void clear_initialised(btk_rtl_handle* h) {
    h->flags.fetch_and(~kBtkHandleInitialised, std::memory_order_acq_rel);
}

// Gives btk_sys_free the exact signature the release members need.
void sys_free_object(void* object) {
    btk_sys_free(object);
}

// An interface record's first word points to the interface object.
template <typename Api> Api* iface_of(void* record) {
    return *static_cast<Api**>(record);
}

// A raw handle holds the section itself in impl, any other a record that points to it. Interface
// handles must be sorted out by the caller first, as their records may have another layout.
btk_critical_section* section_of(btk_rtl_handle* h, uint32_t f) {
    if (is_raw(f)) {
        return static_cast<btk_critical_section*>(h->impl);
    }
    auto* rec = static_cast<btk_mutex_record*>(h->impl);
    return rec != nullptr ? rec->section : nullptr;
}

// Reaches the same section as the rtl_mutex_ calls do without a virtual call, for callers that
// hold only the record and its interface.
class BuiltInMutexAPI final : public ThrMutexAPI {
public:
    void Destroy(void* record, uint32_t flags) override {
        auto* rec = static_cast<btk_mutex_record*>(record);
        if (owned_and_initialised(flags)) {
            btk_cs_delete(rec->section);
            if (rec->release != nullptr) {
                rec->release(rec->section);
            }
        }
        // The OS object and the record have separate owners. A record inside a larger block
        // carries this bit, because freeing an address in the middle of a block would corrupt the
        // heap.
        if ((flags & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(rec);
        }
    }
    int Lock(void* record) override {
        btk_cs_enter(static_cast<btk_mutex_record*>(record)->section);
        return 0;
    }
    int Unlock(void* record) override {
        btk_cs_leave(static_cast<btk_mutex_record*>(record)->section);
        return 0;
    }
    bool TryLock(void* record) override {
        return btk_cs_try_enter(static_cast<btk_mutex_record*>(record)->section);
    }
};

class BuiltInCondAPI final : public CondVariableAPI {
public:
    void Destroy(void* record, uint32_t flags) override {
        auto* rec = static_cast<btk_cond_record*>(record);
        if (owned_and_initialised(flags)) {
            pthread_cond_destroy(rec->cond);
            if (rec->release != nullptr) {
                rec->release(rec->cond);
            }
        }
        if ((flags & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(rec);
        }
    }
    bool Wait(void* record, btk_rtl_handle* mutex) override { return TimedWait(record, mutex, -1); }
    bool TimedWait(void* record, btk_rtl_handle* mutex, int32_t milliseconds) override {
        // The wait needs the pthread mutex itself. A mutex that is not initialised or is served by
        // a foreign interface has none to offer, so the call gives false at once, the same result
        // as a timeout.
        const uint32_t mf = flags_of(mutex);
        if ((mf & kBtkHandleInitialised) == 0 || is_interface(mf)) {
            return false;
        }
        btk_critical_section* cs = section_of(mutex, mf);
        if (cs == nullptr) {
            return false;
        }
        return cond_wait_ms(static_cast<btk_cond_record*>(record)->cond, &cs->mutex, milliseconds);
    }
    void Signal(void* record) override { pthread_cond_signal(static_cast<btk_cond_record*>(record)->cond); }
    void Broadcast(void* record) override {
        pthread_cond_broadcast(static_cast<btk_cond_record*>(record)->cond);
    }
};

class BuiltInTlsAPI final : public TlsKeyAPI {
public:
    void Destroy(void* record, uint32_t flags) override {
        auto* rec = static_cast<btk_tls_record*>(record);
        // Deleting a pthread key runs no destructor for values that threads still hold; those
        // values must be released by their users.
        if (owned_and_initialised(flags) && rec->index != -1) {
            pthread_key_delete(static_cast<pthread_key_t>(rec->index));
        }
        if ((flags & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(rec);
        }
    }
    bool Set(void* record, void* value) override {
        return pthread_setspecific(static_cast<pthread_key_t>(static_cast<btk_tls_record*>(record)->index),
                                   value) == 0;
    }
    void* Get(void* record) override {
        return pthread_getspecific(static_cast<pthread_key_t>(static_cast<btk_tls_record*>(record)->index));
    }
};

// Serves the native lock through the interface and keeps kBtkHandleExclusiveHeld on the handle in
// step with the write hold. Read holds leave no mark on the handle.
class NativeRWLockAPI final : public SRWLockAPI {
public:
    void ReadLock(void* record) override { pthread_rwlock_rdlock(rec(record)->lock); }
    bool TryReadLock(void* record) override { return pthread_rwlock_tryrdlock(rec(record)->lock) == 0; }
    void WriteLock(void* record, btk_rtl_handle* handle) override {
        pthread_rwlock_wrlock(rec(record)->lock);
        // Set only once the lock is held; set earlier, the bit would claim a hold while another
        // thread still had the lock.
        handle->flags.fetch_or(kBtkHandleExclusiveHeld, std::memory_order_acq_rel);
    }
    bool TryWriteLock(void* record, btk_rtl_handle* handle) override {
        if (pthread_rwlock_trywrlock(rec(record)->lock) != 0) {
            return false;
        }
        handle->flags.fetch_or(kBtkHandleExclusiveHeld, std::memory_order_acq_rel);
        return true;
    }
    void Unlock(void* record, btk_rtl_handle* handle) override {
        // Cleared before the unlock. Afterwards another writer could already have the lock and
        // have set its own bit, which this line would then wipe out. For a read hold the bit is
        // already clear.
        handle->flags.fetch_and(~kBtkHandleExclusiveHeld, std::memory_order_acq_rel);
        pthread_rwlock_unlock(rec(record)->lock);
    }
    void Destroy(void* record, uint32_t flags) override {
        auto* r = rec(record);
        if (owned_and_initialised(flags)) {
            pthread_rwlock_destroy(r->lock);
            if (r->release != nullptr) {
                r->release(r->lock);
            }
        }
        if ((flags & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(r);
        }
    }

private:
    static btk_native_rwlock_record* rec(void* record) {
        return static_cast<btk_native_rwlock_record*>(record);
    }
};

// The runtime's own reader/writer algorithm: a reader gate, a recursive writer section, the hold
// counts and the no-readers event.
void own_read_lock(btk_rwlock_record* r) {
    btk_cs_enter(&r->reader_gate);
    // Only the first reader goes through the writer section; it waits there for an active writer
    // while it keeps the gate, so later readers queue behind it. Readers A and B make the count 1
    // and 2, and B never touches the section.
    if (__atomic_add_fetch(&r->read_holds, 1, __ATOMIC_ACQ_REL) == 1) {
        btk_cs_enter(&r->writer_section);
        // Done inside the writer section, so that a writer sees either no admitted reader with the
        // event set, or an admitted one with the event reset.
        btk_event_reset(&r->no_readers);
        // Readers do not keep the section. From here on the count and the reset event hold writers
        // back, and further readers can join even while a writer waits.
        btk_cs_leave(&r->writer_section);
    }
    btk_cs_leave(&r->reader_gate);
}

bool own_try_read_lock(btk_rwlock_record* r) {
    btk_cs_enter(&r->reader_gate);
    if (__atomic_add_fetch(&r->read_holds, 1, __ATOMIC_ACQ_REL) == 1) {
        if (!btk_cs_try_enter(&r->writer_section)) {
            // Takes the count back before the gate opens, so other readers never see this failed
            // attempt. A writer may read the brief 1, but the event is still set then and lets it
            // pass.
            __atomic_sub_fetch(&r->read_holds, 1, __ATOMIC_ACQ_REL);
            btk_cs_leave(&r->reader_gate);
            return false;
        }
        btk_event_reset(&r->no_readers);
        btk_cs_leave(&r->writer_section);
    }
    btk_cs_leave(&r->reader_gate);
    return true;
}

// The writer reads the count outside the reader gate, as the algorithm does, so every change of it is
// atomic.
int32_t read_holds(btk_rwlock_record* r) {
    return __atomic_load_n(&r->read_holds, __ATOMIC_ACQUIRE);
}

// Keeps the section while it waits for the readers to leave, which stops a new first reader. A
// thread that holds a read must release it before asking for the write: otherwise it waits here
// for its own release.
void own_write_lock(btk_rwlock_record* r) {
    btk_cs_enter(&r->writer_section);
    // A count above 0 may also come from a first reader that is still waiting for the section. It
    // has not reset the event, so the wait returns at once and the writer goes first.
    if (read_holds(r) > 0) {
        btk_event_wait(&r->no_readers, -1);
    }
    ++r->write_holds;
}

bool own_try_write_lock(btk_rwlock_record* r) {
    if (!btk_cs_try_enter(&r->writer_section)) {
        return false;
    }
    // The zero-length wait only looks at the event. It tells admitted readers, with the event
    // reset, from a first reader that is merely queued, with the event still set.
    if (read_holds(r) > 0 && !btk_event_wait(&r->no_readers, 0)) {
        btk_cs_leave(&r->writer_section);
        return false;
    }
    ++r->write_holds;
    return true;
}

void own_unlock(btk_rwlock_record* r) {
    // No reader can be releasing while this is above 0, as the writer waited them out; only the
    // writing thread itself gets here then. If it took the write and then a read, the first unlock
    // ends the write and the second the read.
    if (r->write_holds > 0) {
        --r->write_holds;
        btk_cs_leave(&r->writer_section);
        return;
    }
    btk_cs_enter(&r->reader_gate);
    // The last reader sets the event while it has the gate, so a new first reader cannot reset it
    // in between. With three readers the count goes 2, 1, 0, and only the third release wakes the
    // waiting writer.
    if (__atomic_sub_fetch(&r->read_holds, 1, __ATOMIC_ACQ_REL) == 0) {
        btk_event_set(&r->no_readers);
    }
    btk_cs_leave(&r->reader_gate);
}

// For a lock that nobody holds or waits for. The memory of the record is left to the caller.
void own_delete(btk_rwlock_record* r) {
    btk_cs_delete(&r->reader_gate);
    btk_cs_delete(&r->writer_section);
    btk_event_delete(&r->no_readers);
}

// One body for two interface types: SRWLockAPI for btkSRWLock and ReRWLockAPI for records made by
// rtl_own_rwlock_new. The handle argument is not used, because the record itself counts the holds.
template <typename Base> class OwnRWLockAPI final : public Base {
public:
    void ReadLock(void* record) override { own_read_lock(rec(record)); }
    bool TryReadLock(void* record) override { return own_try_read_lock(rec(record)); }
    void WriteLock(void* record, btk_rtl_handle*) override { own_write_lock(rec(record)); }
    bool TryWriteLock(void* record, btk_rtl_handle*) override { return own_try_write_lock(rec(record)); }
    void Unlock(void* record, btk_rtl_handle*) override { own_unlock(rec(record)); }
    void Destroy(void* record, uint32_t flags) override {
        // Asks no ownership flag, unlike the other classes: the gate, section and event always lie
        // inside the record and end with it.
        own_delete(rec(record));
        if ((flags & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(record);
        }
    }

private:
    static btk_rwlock_record* rec(void* record) { return static_cast<btk_rwlock_record*>(record); }
};

using SRWLockCustomAPI = OwnRWLockAPI<SRWLockAPI>;
using ReRWLockCustomAPI = OwnRWLockAPI<ReRWLockAPI>;

// constinit makes the compiler guarantee that these objects need no start-up code, so locks made
// by static constructors elsewhere can already use them. They hold no state of their own; all of
// it is in the records.
constinit BuiltInMutexAPI g_mutex_api;
constinit BuiltInCondAPI g_cond_api;
constinit BuiltInTlsAPI g_tls_api;
constinit NativeRWLockAPI g_native_rwlock_api;
constinit ReRWLockCustomAPI g_rerwlock_api;

// Lock module state: created at the first btkSRWLock of the module.
struct LockModule {
    // Successful starts not yet undone by a finish; only the step from 0 to 1 does the set-up.
    int32_t users = 0;
    std::atomic<int32_t> state{BTK_E_NOT_INITIALIZED};
    SRWLockCustomAPI* custom_api = nullptr;
    // Read without a lock once the module is started; the release store in module_once_run makes
    // its value visible.
    bool native = true;
};
constinit LockModule g_lock_module;

// Module-wide set-up run once before a first use, undone by the module's clean-up.
struct ModuleOnce {
    // Set to null after it has run; lock_module_finish puts it back for another start.
    int32_t (*initialiser)();
    btk_cleanup_fn finaliser;
    // Moves from not initialised over in progress to the initialiser's result.
    std::atomic<int32_t> value{BTK_E_NOT_INITIALIZED};
    // Locks made before the runtime exists cannot register the finaliser yet; a later use does.
    std::atomic<bool> registered{false};
};

int32_t lock_module_start() {
    if (btk_atomic_increment(&g_lock_module.users) == 1) {
        g_lock_module.state.store(BTK_E_IN_PROGRESS, std::memory_order_release);
        // Locks made before a clean-up still point at the instance, so a restart keeps the first one.
        if (g_lock_module.custom_api == nullptr) {
            g_lock_module.custom_api = new (std::nothrow) SRWLockCustomAPI();
        }
        const char* value = std::getenv("BTK_USE_NATIVE_SRWLCK");
        // Only the exact value "f" selects the runtime's own algorithm. Unset, empty or "F" all
        // leave the pthread rwlock in use.
        g_lock_module.native = !(value != nullptr && std::strcmp(value, "f") == 0);
        g_lock_module.state.store(0, std::memory_order_release);
    }
    return 0;
}

// Declared ahead because g_lock_once needs its address and its body in turn re-arms g_lock_once.
void lock_module_finish(void* argument);

constinit ModuleOnce g_lock_once{lock_module_start, lock_module_finish};

void lock_module_finish(void*) {
    if (btk_atomic_decrement(&g_lock_module.users) == 0) {
        g_lock_module.state.store(BTK_E_NOT_INITIALIZED, std::memory_order_release);
    }
    // Armed again, so that a use after the clean-up starts the module afresh instead of counting the
    // users below zero.
    g_lock_once.initialiser = lock_module_start;
    g_lock_once.registered.store(false, std::memory_order_release);
    // Stored last: a thread that sees the module as not initialised may start it at once and must
    // then find the initialiser already in place.
    g_lock_once.value.store(BTK_E_NOT_INITIALIZED, std::memory_order_release);
}

void run_lock_module_cleanups() {
    // The address of lock_module_start is the key of this module's clean-ups; module_once_register
    // must use the same one.
    btk_run_module_cleanups(reinterpret_cast<const void*>(&lock_module_start));
}

void module_once_register(ModuleOnce* once) {
    bool expected = false;
    // Lets a single thread register the finaliser when several arrive together; the others leave
    // at once.
    if (!once->registered.compare_exchange_strong(expected, true)) {
        return;
    }
    const int rc = btk_register_module_cleanup(reinterpret_cast<const void*>(&lock_module_start),
                                               once->finaliser, nullptr);
    if (rc < 0) {
        // A failed registration opens the way again, so that the next use of the module tries once
        // more.
        once->registered.store(false);
    } else if (rc == 1) {
        // Only the result 1 also arranges for the clean-ups to run at module exit; other successes
        // leave that step out.
        btk_at_module_exit(run_lock_module_cleanups);
    }
}

// Safe to call before every use: once the value is settled it costs a few atomic loads. One thread
// wins the exchange and runs the initialiser, and the rest wait for its result.
void module_once_run(ModuleOnce* once) {
    int32_t expected = BTK_E_NOT_INITIALIZED;
    if (once->value.load(std::memory_order_acquire) == BTK_E_NOT_INITIALIZED &&
        once->value.compare_exchange_strong(expected, BTK_E_IN_PROGRESS)) {
        int32_t result = 0;
        if (once->initialiser != nullptr) {
            result = once->initialiser();
            once->initialiser = nullptr;
        }
        // The release store publishes what the initialiser wrote; threads that read the value with
        // acquire then see the chosen lock kind and the interface object.
        once->value.store(result, std::memory_order_release);
    } else {
        while (once->value.load(std::memory_order_acquire) == BTK_E_IN_PROGRESS) {
            // Gives up the time slice instead of blocking, because the runtime's own locks may not
            // be usable yet at this point.
            sched_yield();
        }
    }
    // Looked at on every call and not only on the first, since the runtime context can appear
    // after the module was started.
    if (!once->registered.load(std::memory_order_acquire) && btk_rtl_context() != nullptr) {
        module_once_register(once);
    }
}

void lock_module_init() {
    module_once_run(&g_lock_once);
}

// Builds a complete record or nothing, and reports through *error, which must not be null here.
// The interface pointer decides which class later serves the record.
btk_rwlock_record* own_record_new(RWLockAPI* iface, int32_t* error) {
    auto* r = static_cast<btk_rwlock_record*>(btk_sys_alloc(sizeof(btk_rwlock_record)));
    if (r == nullptr) {
        *error = BTK_E_NO_MEMORY;
        return nullptr;
    }
    r->iface = iface;
    btk_cs_init(&r->reader_gate);
    btk_cs_init(&r->writer_section);
    r->read_holds = 0;
    r->write_holds = 0;
    // Starts signalled because no reader exists yet; the first reader resets it.
    if (!btk_event_init(&r->no_readers, true)) {
        btk_cs_delete(&r->reader_gate);
        btk_cs_delete(&r->writer_section);
        btk_sys_free(r);
        *error = BTK_E_SYSTEM_ERROR;
        return nullptr;
    }
    *error = 0;
    return r;
}

// Ownership is the default, and the creation flag takes it away. Without it the destroy calls
// leave the OS object alone but still free a record they own.
uint32_t ownership_bits(uint32_t creation_flags) {
    return (creation_flags & kBtkCreateNoOwnership) != 0 ? 0 : kBtkHandleOwnsObject;
}

} // namespace

int32_t rtl_mutex_init(btk_rtl_handle* handle, uint32_t creation_flags) {
    // Puts the handle in a state that rtl_mutex_destroy accepts before anything can fail: no
    // record and no initialised bit.
    handle->flags.store(kBtkHandleBuiltIn, std::memory_order_relaxed);
    handle->impl = nullptr;
    const bool separate = (creation_flags & kBtkCreateSeparate) != 0;
    // The separate form stops before the embedded section, which it would never use; the section
    // then gets its own allocation.
    const size_t size = separate ? offsetof(btk_mutex_record, embedded) : sizeof(btk_mutex_record);
    auto* rec = static_cast<btk_mutex_record*>(btk_sys_alloc(size));
    if (rec == nullptr) {
        return BTK_E_NO_MEMORY;
    }
    rec->iface = &g_mutex_api;
    if (separate) {
        rec->section = static_cast<btk_critical_section*>(btk_sys_alloc(sizeof(btk_critical_section)));
        if (rec->section == nullptr) {
            btk_sys_free(rec);
            return BTK_E_NO_MEMORY;
        }
        rec->release = &sys_free_object;
    } else {
        rec->section = &rec->embedded;
        rec->release = nullptr;
    }
    btk_cs_init(rec->section);
    handle->impl = rec;
    // The flags come last and with release order, so a thread that sees the initialised bit also
    // finds impl and the record complete.
    handle->flags.store(kBtkHandleBuiltIn | ownership_bits(creation_flags) | kBtkHandleInitialised |
                            (creation_flags & kBtkCreateSeparate),
                        std::memory_order_release);
    return 0;
}

// Takes over a section that the caller has already initialised. With ownership, destruction also
// destroys the section and then calls release, if there is one; a null section makes a new,
// separately allocated one instead.
int32_t rtl_mutex_init_shared(btk_rtl_handle* handle, btk_critical_section* section, void (*release)(void*),
                              uint32_t creation_flags) {
    if (section == nullptr) {
        const int32_t rc = rtl_mutex_init(handle, creation_flags | kBtkCreateSeparate);
        if (rc == 0) {
            handle->flags.fetch_or(kBtkHandleSeparateObject | kBtkHandleInitialised,
                                   std::memory_order_acq_rel);
        }
        return rc;
    }
    auto* rec = static_cast<btk_mutex_record*>(btk_sys_alloc(offsetof(btk_mutex_record, embedded)));
    if (rec == nullptr) {
        handle->flags.store(kBtkHandleBuiltIn, std::memory_order_relaxed);
        handle->impl = nullptr;
        return BTK_E_NO_MEMORY;
    }
    rec->iface = &g_mutex_api;
    rec->section = section;
    rec->release = release;
    handle->impl = rec;
    handle->flags.store(kBtkHandleBuiltIn | ownership_bits(creation_flags) | kBtkHandleSeparateObject |
                            kBtkHandleInitialised,
                        std::memory_order_release);
    return 0;
}

// Allocates nothing: impl is the OS object itself and the raw bit says so. With ownership the
// mutex and condition destroy calls return it through btk_sys_free, so such an object must come
// from btk_sys_alloc.
int32_t rtl_handle_wrap(btk_rtl_handle* handle, void* os_object, uint32_t creation_flags) {
    handle->impl = os_object;
    handle->flags.store(kBtkHandleBuiltIn | kBtkHandleRaw | ownership_bits(creation_flags) |
                            kBtkHandleSeparateObject | kBtkHandleInitialised,
                        std::memory_order_release);
    return 0;
}

namespace {

// Handle and record share one allocation. The handle must stay first, because rtl_mutex_delete
// frees the block through the handle's address.
struct HeapMutex {
    btk_rtl_handle handle;
    btk_mutex_record record;
};

} // namespace

btk_rtl_handle* rtl_mutex_new(int32_t* error) {
    auto* block = static_cast<HeapMutex*>(btk_sys_alloc(sizeof(HeapMutex)));
    if (block == nullptr) {
        if (error != nullptr) {
            *error = BTK_E_NO_MEMORY;
        }
        return nullptr;
    }
    block->record.iface = &g_mutex_api;
    block->record.section = &block->record.embedded;
    block->record.release = nullptr;
    btk_cs_init(&block->record.embedded);
    block->handle.impl = &block->record;
    // The storage bit marks the record as part of the block, so rtl_mutex_destroy destroys the
    // section but does not free the record by itself.
    block->handle.flags.store(kBtkHandleBuiltIn | kBtkHandleStorageNotOwned | kBtkHandleOwnsObject |
                                  kBtkHandleInitialised,
                              std::memory_order_release);
    if (error != nullptr) {
        *error = 0;
    }
    return &block->handle;
}

void rtl_mutex_delete(btk_rtl_handle** handle) {
    if (handle == nullptr || *handle == nullptr) {
        return;
    }
    // Destroy first, while the record is still readable; the free after it returns handle and
    // record together. The caller's pointer is then cleared, which makes a second call do nothing.
    rtl_mutex_destroy(*handle);
    btk_sys_free(*handle);
    *handle = nullptr;
}

// Foreign mutexes go through their interface; built-in and raw ones go straight to the section, so
// the usual case needs no virtual call. The handle must be initialised, which is not checked here.
int rtl_mutex_lock(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        return iface_of<ThrMutexAPI>(handle->impl)->Lock(handle->impl);
    }
    btk_cs_enter(section_of(handle, f));
    return 0;
}

int rtl_mutex_unlock(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        return iface_of<ThrMutexAPI>(handle->impl)->Unlock(handle->impl);
    }
    btk_cs_leave(section_of(handle, f));
    return 0;
}

bool rtl_mutex_trylock(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        return iface_of<ThrMutexAPI>(handle->impl)->TryLock(handle->impl);
    }
    return btk_cs_try_enter(section_of(handle, f));
}

// Three shapes: an interface destroys itself, a raw handle has only the section, and a record may
// own the section and its memory separately. A handle whose set-up failed has a null impl and
// passes through.
void rtl_mutex_destroy(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        iface_of<ThrMutexAPI>(handle->impl)->Destroy(handle->impl, f);
    } else if (is_raw(f)) {
        if (owned_and_initialised(f)) {
            btk_cs_delete(static_cast<btk_critical_section*>(handle->impl));
            if ((f & kBtkHandleStorageNotOwned) == 0) {
                btk_sys_free(handle->impl);
            }
        }
    } else if (handle->impl != nullptr) {
        auto* rec = static_cast<btk_mutex_record*>(handle->impl);
        if (owned_and_initialised(f)) {
            btk_cs_delete(rec->section);
            if (rec->release != nullptr) {
                rec->release(rec->section);
            }
        }
        if ((f & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(rec);
        }
    }
    clear_initialised(handle);
}

// Gives null when the handle is not initialised or an interface serves it, since neither has a
// section that could be handed out.
btk_critical_section* rtl_mutex_native(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if ((f & kBtkHandleInitialised) == 0 || is_interface(f)) {
        return nullptr;
    }
    return section_of(handle, f);
}

namespace {

// The record comes last, and its embedded condition last in turn, so the separate form can cut the
// block short at that point.
struct HeapCond {
    btk_rtl_handle handle;
    btk_cond_record record;
};

pthread_cond_t* cond_of(btk_rtl_handle* h, uint32_t f) {
    if (is_raw(f)) {
        return static_cast<pthread_cond_t*>(h->impl);
    }
    return static_cast<btk_cond_record*>(h->impl)->cond;
}

} // namespace

int32_t rtl_cond_create(btk_rtl_handle** handle, uint32_t creation_flags) {
    const bool separate = (creation_flags & kBtkCreateSeparate) != 0;
    // The shortened size counts from the start of the block: the offset of the record plus the
    // offset of the embedded condition inside it.
    const size_t size =
        separate ? offsetof(HeapCond, record) + offsetof(btk_cond_record, embedded) : sizeof(HeapCond);
    auto* block = static_cast<HeapCond*>(btk_sys_alloc(size));
    if (block == nullptr) {
        return BTK_E_NO_MEMORY;
    }
    btk_cond_record* rec = &block->record;
    rec->iface = &g_cond_api;
    if (separate) {
        rec->cond = static_cast<pthread_cond_t*>(btk_sys_alloc(sizeof(pthread_cond_t)));
        if (rec->cond == nullptr) {
            btk_sys_free(block);
            return BTK_E_NO_MEMORY;
        }
        rec->release = &sys_free_object;
    } else {
        rec->cond = &rec->embedded;
        rec->release = nullptr;
    }
    init_monotonic_cond(rec->cond);
    block->handle.impl = rec;
    // The record belongs to the block, so rtl_cond_destroy ends the condition but leaves the block
    // itself allocated.
    block->handle.flags.store(kBtkHandleBuiltIn | kBtkHandleStorageNotOwned | kBtkHandleInitialised |
                                  ownership_bits(creation_flags) | (creation_flags & kBtkCreateSeparate),
                              std::memory_order_release);
    *handle = &block->handle;
    return 0;
}

void rtl_cond_signal(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        iface_of<CondVariableAPI>(handle->impl)->Signal(handle->impl);
        return;
    }
    pthread_cond_signal(cond_of(handle, f));
}

void rtl_cond_broadcast(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        iface_of<CondVariableAPI>(handle->impl)->Broadcast(handle->impl);
        return;
    }
    pthread_cond_broadcast(cond_of(handle, f));
}

// False stands for a timeout as well as for a mutex that cannot be used here, so the two look
// alike to the caller. The mutex must be held on entry and is held again on return.
bool rtl_cond_timedwait(btk_rtl_handle* handle, btk_rtl_handle* mutex, int32_t milliseconds) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        return iface_of<CondVariableAPI>(handle->impl)->TimedWait(handle->impl, mutex, milliseconds);
    }
    const uint32_t mf = flags_of(mutex);
    if ((mf & kBtkHandleInitialised) == 0 || is_interface(mf)) {
        return false;
    }
    btk_critical_section* cs = section_of(mutex, mf);
    if (cs == nullptr) {
        return false;
    }
    return cond_wait_ms(cond_of(handle, f), &cs->mutex, milliseconds);
}

bool rtl_cond_wait(btk_rtl_handle* handle, btk_rtl_handle* mutex) {
    // A negative span means no limit, so this waits until it is woken; the caller still has to
    // test its condition in a loop.
    return rtl_cond_timedwait(handle, mutex, -1);
}

void rtl_cond_destroy(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        iface_of<CondVariableAPI>(handle->impl)->Destroy(handle->impl, f);
    } else if (is_raw(f)) {
        if (owned_and_initialised(f) && (f & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(handle->impl);
        }
    } else {
        auto* rec = static_cast<btk_cond_record*>(handle->impl);
        if (owned_and_initialised(f)) {
            pthread_cond_destroy(rec->cond);
            if (rec->release != nullptr) {
                rec->release(rec->cond);
            }
        }
        if ((f & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(rec);
        }
    }
    clear_initialised(handle);
}

// No record is made: the key number itself is stored in impl, which is why the handle is raw.
// pthread calls the destructor at thread exit for values that are not null.
int32_t rtl_tls_key_create_dtor(btk_rtl_handle* handle, void (*destructor)(void*), uint32_t creation_flags) {
    handle->flags.store(kBtkHandleBuiltIn | kBtkHandleRaw | kBtkHandleSeparateObject,
                        std::memory_order_relaxed);
    // The mark for "no key": a failed creation leaves it in place and the initialised bit unset.
    // Key 0 is a valid key, so null could not serve here.
    handle->impl = reinterpret_cast<void*>(intptr_t{-1});
    pthread_key_t key;
    if (pthread_key_create(&key, destructor) != 0) {
        return BTK_E_NO_MEMORY;
    }
    handle->impl = reinterpret_cast<void*>(static_cast<intptr_t>(key));
    handle->flags.fetch_or(ownership_bits(creation_flags) | kBtkHandleInitialised |
                               (creation_flags & kBtkCreateSeparate),
                           std::memory_order_acq_rel);
    return 0;
}

int32_t rtl_tls_key_create(btk_rtl_handle* handle, uint32_t creation_flags) {
    return rtl_tls_key_create_dtor(handle, nullptr, creation_flags);
}

btk_rtl_handle* rtl_tls_key_new(void (*destructor)(void*), int32_t* error) {
    auto* handle = static_cast<btk_rtl_handle*>(btk_sys_alloc(sizeof(btk_rtl_handle)));
    int32_t rc = BTK_E_NO_MEMORY;
    if (handle != nullptr) {
        rc = rtl_tls_key_create_dtor(handle, destructor, 0);
        if (rc != 0) {
            btk_sys_free(handle);
            handle = nullptr;
        } else {
            // Tells that the handle's memory came from this call; the key itself is still owned
            // and goes with rtl_tls_key_destroy.
            handle->flags.fetch_or(kBtkHandleStorageNotOwned, std::memory_order_acq_rel);
        }
    }
    if (error != nullptr) {
        *error = rc;
    }
    return handle;
}

void* rtl_tls_get(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        return iface_of<TlsKeyAPI>(handle->impl)->Get(handle->impl);
    }
    return pthread_getspecific(static_cast<pthread_key_t>(rtl_tls_key_index(handle)));
}

bool rtl_tls_set(btk_rtl_handle* handle, void* value) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        return iface_of<TlsKeyAPI>(handle->impl)->Set(handle->impl, value);
    }
    return pthread_setspecific(static_cast<pthread_key_t>(rtl_tls_key_index(handle)), value) == 0;
}

void rtl_tls_key_destroy(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if (is_interface(f)) {
        iface_of<TlsKeyAPI>(handle->impl)->Destroy(handle->impl, f);
    } else {
        const intptr_t index = rtl_tls_key_index(handle);
        // An index of -1 covers a handle that never got its key, so nothing foreign is deleted.
        if (owned_and_initialised(f) && index != -1) {
            pthread_key_delete(static_cast<pthread_key_t>(index));
        }
    }
    clear_initialised(handle);
}

// Gives -1 for handles without a key of this kind. For raw handles the pointer value is the
// number: key 5 is stored as the address 5 and must never be followed.
intptr_t rtl_tls_key_index(btk_rtl_handle* handle) {
    const uint32_t f = flags_of(handle);
    if ((f & kBtkHandleInitialised) == 0 || is_interface(f)) {
        return -1;
    }
    if (is_raw(f)) {
        return reinterpret_cast<intptr_t>(handle->impl);
    }
    return static_cast<btk_tls_record*>(handle->impl)->index;
}

// Ownership can always be taken on, but given up only for a separate object. An embedded object
// cannot outlive its record, so handing it to someone else would leave a dangling pointer.
bool rtl_handle_set_owned(btk_rtl_handle* handle, bool own) {
    const uint32_t f = flags_of(handle);
    if ((f & kBtkHandleInitialised) == 0) {
        return false;
    }
    if (own) {
        handle->flags.fetch_or(kBtkHandleOwnsObject, std::memory_order_acq_rel);
        return true;
    }
    if (is_interface(f) || (f & kBtkHandleSeparateObject) == 0) {
        return false;
    }
    handle->flags.fetch_and(~kBtkHandleOwnsObject, std::memory_order_acq_rel);
    return true;
}

int rtl_handle_is_initialised(const btk_rtl_handle* handle) {
    return (flags_of(handle) & kBtkHandleInitialised) != 0 ? 1 : 0;
}

// Makes a record of the runtime's own algorithm without a handle. A btkReRWLock can be built over
// it, either calling the algorithm directly or going through the interface stored in the record.
btk_rwlock_record* rtl_own_rwlock_new(int32_t* error) {
    int32_t rc = 0;
    btk_rwlock_record* r = own_record_new(&g_rerwlock_api, &rc);
    if (error != nullptr) {
        *error = rc;
    }
    return r;
}

int32_t rtl_own_rwlock_read_holds(const btk_rwlock_record* record) {
    return __atomic_load_n(&record->read_holds, __ATOMIC_ACQUIRE);
}

int32_t rtl_own_rwlock_write_holds(const btk_rwlock_record* record) {
    // A plain read: the count is changed inside the writer section, so its value is steady only
    // for the thread that holds the write.
    return record->write_holds;
}

bool rtl_own_rwlock_no_readers(btk_rwlock_record* record) {
    // A zero wait only looks at the event and does not change it. The answer may be out of date as
    // soon as another thread takes a read.
    return btk_event_wait(&record->no_readers, 0);
}

int32_t rtl_lock_module_state() {
    return g_lock_module.state.load(std::memory_order_acquire);
}

bool rtl_native_srwlock() {
    // The choice is read from the environment by the module's start, so that must have happened
    // before the flag is looked at.
    lock_module_init();
    return g_lock_module.native;
}

// A constructor can return no error: when an allocation fails it leaves before the store that sets
// kBtkHandleInitialised.
btkSRWLock::btkSRWLock(uint32_t creation_flags) {
    lock_module_init();
    uint32_t f = 0;
    if (g_lock_module.native) {
        f = kBtkHandleBuiltIn;
        const bool separate = (creation_flags & kBtkCreateSeparate) != 0;
        auto* rec = static_cast<btk_native_rwlock_record*>(btk_sys_alloc(
            separate ? offsetof(btk_native_rwlock_record, embedded) : sizeof(btk_native_rwlock_record)));
        if (rec == nullptr) {
            handle.flags.store(f, std::memory_order_release);
            return;
        }
        rec->iface = &g_native_rwlock_api;
        if (separate) {
            rec->lock = static_cast<pthread_rwlock_t*>(btk_sys_alloc(sizeof(pthread_rwlock_t)));
            if (rec->lock == nullptr) {
                btk_sys_free(rec);
                handle.flags.store(f, std::memory_order_release);
                return;
            }
            rec->release = &sys_free_object;
        } else {
            rec->lock = &rec->embedded;
            rec->release = nullptr;
        }
        pthread_rwlock_init(rec->lock, nullptr);
        handle.impl = rec;
    } else {
        int32_t rc = 0;
        // f stays 0 on this path. Without the built-in bit, native_path refuses the handle and
        // each call goes through the interface stored in the record.
        handle.impl = own_record_new(g_lock_module.custom_api, &rc);
        if (handle.impl == nullptr) {
            return;
        }
    }
    handle.flags.store(f | ownership_bits(creation_flags) | kBtkHandleInitialised |
                           (creation_flags & kBtkCreateSeparate),
                       std::memory_order_release);
}

namespace {

// The interface that serves a btkSRWLock or btkReRWLock handle, or NULL for the native built-in path.
RWLockAPI* rw_iface(btk_rtl_handle* h, uint32_t) {
    if (h->impl == nullptr) {
        return nullptr;
    }
    // The native record stores an SRWLockAPI pointer, here read as its base RWLockAPI; this works
    // only while the base lies at the start of the object.
    return *static_cast<RWLockAPI**>(h->impl);
}

pthread_rwlock_t* native_lock_of(btk_rtl_handle* h, uint32_t f) {
    if (is_raw(f)) {
        return static_cast<pthread_rwlock_t*>(h->impl);
    }
    return static_cast<btk_native_rwlock_record*>(h->impl)->lock;
}

// True when impl leads to a pthread rwlock, directly or through a built-in record. Such handles
// skip the virtual call.
bool native_path(uint32_t f) {
    return is_raw(f) || ((f & kBtkHandleBuiltIn) != 0 && !is_interface(f) && g_lock_module.native);
}

} // namespace

void btkSRWLock::ReadLock() {
    const uint32_t f = flags_of(&handle);
    if (native_path(f)) {
        pthread_rwlock_rdlock(native_lock_of(&handle, f));
        return;
    }
    RWLockAPI* api = rw_iface(&handle, f);
    // Reached when the handle has no record or its record holds no interface. There is nothing to
    // lock then, so the misuse is reported instead of letting the caller go on as if protected.
    if (api == nullptr) {
        btk_abort("btkSRWLock::ReadLock", nullptr, "btksrwlock", 234);
        return;
    }
    api->ReadLock(handle.impl);
}

void btkSRWLock::WriteLock() {
    const uint32_t f = flags_of(&handle);
    if (native_path(f)) {
        pthread_rwlock_wrlock(native_lock_of(&handle, f));
        // Follows the acquisition for the same reason as in NativeRWLockAPI: the bit speaks only
        // for a hold that exists.
        handle.flags.fetch_or(kBtkHandleExclusiveHeld, std::memory_order_acq_rel);
        return;
    }
    RWLockAPI* api = rw_iface(&handle, f);
    if (api == nullptr) {
        btk_abort("btkSRWLock::WriteLock", nullptr, "btksrwlock", 341);
        return;
    }
    api->WriteLock(handle.impl, &handle);
}

void btkSRWLock::Unlock() {
    const uint32_t f = flags_of(&handle);
    if (native_path(f)) {
        // pthread's unlock releases either hold; the bit is kept for the handle's readers.
        handle.flags.fetch_and(~kBtkHandleExclusiveHeld, std::memory_order_acq_rel);
        pthread_rwlock_unlock(native_lock_of(&handle, f));
        return;
    }
    RWLockAPI* api = rw_iface(&handle, f);
    if (api == nullptr) {
        btk_abort("btkSRWLock::Unlock", nullptr, "btksrwlock", 448);
        return;
    }
    api->Unlock(handle.impl, &handle);
}

btkSRWLock::~btkSRWLock() {
    const uint32_t f = flags_of(&handle);
    if (is_interface(f)) {
        iface_of<RWLockAPI>(handle.impl)->Destroy(handle.impl, f);
    } else if (is_raw(f)) {
        if (owned_and_initialised(f) && (f & kBtkHandleStorageNotOwned) == 0) {
            btk_sys_free(handle.impl);
        }
    } else if ((f & kBtkHandleBuiltIn) != 0 && g_lock_module.native) {
        // Called directly on the shared object, without reading the interface from the record. Its
        // flag checks decide what is destroyed and what is freed.
        if (handle.impl != nullptr) {
            g_native_rwlock_api.Destroy(handle.impl, f);
        }
    } else if (handle.impl != nullptr) {
        RWLockAPI* api = rw_iface(&handle, f);
        if (api == nullptr) {
            btk_abort("btkSRWLock::~btkSRWLock", nullptr, "btksrwlock", 177);
        } else {
            api->Destroy(handle.impl, f);
        }
    }
    clear_initialised(&handle);
}

// Takes flags and impl exactly as given; nothing is allocated or checked. The flags must fit the
// object, because re_kind decides by them alone how impl is read.
btkReRWLock::btkReRWLock(uint32_t flags, void* impl) {
    handle.impl = impl;
    handle.flags.store(flags, std::memory_order_release);
}

namespace {

// The record kind runs the own algorithm directly; interface and built-in kinds dispatch; raw is refused.
enum class ReKind { Own, Dispatch, Refused };

// The raw bit is tested first and wins over the built-in bit, which rtl_handle_wrap sets together
// with it. A handle with none of the three bits is taken to hold a btk_rwlock_record.
ReKind re_kind(uint32_t f) {
    if (is_raw(f)) {
        return ReKind::Refused;
    }
    if (is_interface(f) || (f & kBtkHandleBuiltIn) != 0) {
        return ReKind::Dispatch;
    }
    return ReKind::Own;
}

} // namespace

// Forms the whole body of a method and returns on every path, so nothing can follow it. OWN and
// CALL are expressions, evaluated only on their own branch; CALL may use the local name api.
// RAW_LINE and NULL_LINE keep the two kinds of misuse apart in the report.
#define BTK_RERW_DISPATCH(NAME, RAW_LINE, NULL_LINE, OWN, CALL, FAIL)                                        \
    const uint32_t f = flags_of(&handle);                                                                    \
    switch (re_kind(f)) {                                                                                    \
    case ReKind::Refused:                                                                                    \
        btk_abort("btkReRWLock::" NAME, nullptr, "btkrerwlock", RAW_LINE);                                   \
        return FAIL;                                                                                         \
    case ReKind::Own:                                                                                        \
        return OWN;                                                                                          \
    case ReKind::Dispatch:                                                                                   \
        break;                                                                                               \
    }                                                                                                        \
    RWLockAPI* api = rw_iface(&handle, f);                                                                   \
    if (api == nullptr) {                                                                                    \
        btk_abort("btkReRWLock::" NAME, nullptr, "btkrerwlock", NULL_LINE);                                  \
        return FAIL;                                                                                         \
    }                                                                                                        \
    return CALL

void btkReRWLock::ReadLock() {
    // void() fills the result slot, since C++ lets a void function return a void expression; one
    // macro can so serve both void and bool methods.
    BTK_RERW_DISPATCH("ReadLock", 244, 251, own_read_lock(static_cast<btk_rwlock_record*>(handle.impl)),
                      api->ReadLock(handle.impl), void());
}

bool btkReRWLock::TryReadLock() {
    // For the try calls the failure value is false, so a refused handle looks like a lock that is
    // taken once btk_abort has reported it.
    BTK_RERW_DISPATCH("TryReadLock", 244, 251,
                      own_try_read_lock(static_cast<btk_rwlock_record*>(handle.impl)),
                      api->TryReadLock(handle.impl), false);
}

void btkReRWLock::WriteLock() {
    BTK_RERW_DISPATCH("WriteLock", 351, 358, own_write_lock(static_cast<btk_rwlock_record*>(handle.impl)),
                      api->WriteLock(handle.impl, &handle), void());
}

bool btkReRWLock::TryWriteLock() {
    // On the direct path the handle is not involved: the record counts the hold, while the
    // dispatched path passes the handle on for locks that mark it.
    BTK_RERW_DISPATCH("TryWriteLock", 351, 358,
                      own_try_write_lock(static_cast<btk_rwlock_record*>(handle.impl)),
                      api->TryWriteLock(handle.impl, &handle), false);
}

void btkReRWLock::Unlock() {
    BTK_RERW_DISPATCH("Unlock", 458, 465, own_unlock(static_cast<btk_rwlock_record*>(handle.impl)),
                      api->Unlock(handle.impl, &handle), void());
}

#undef BTK_RERW_DISPATCH

// Written out and not made with the macro, because the macro returns on each path and
// clear_initialised has to run last for every kind.
btkReRWLock::~btkReRWLock() {
    const uint32_t f = flags_of(&handle);
    switch (re_kind(f)) {
    case ReKind::Refused:
        btk_abort("btkReRWLock::~btkReRWLock", nullptr, "btkrerwlock", 185);
        break;
    case ReKind::Own:
        // A null record means that there was nothing to tear down. Otherwise the inner locks go
        // first and the memory after them, unless the storage belongs to someone else.
        if (handle.impl != nullptr) {
            own_delete(static_cast<btk_rwlock_record*>(handle.impl));
            if ((f & kBtkHandleStorageNotOwned) == 0) {
                btk_sys_free(handle.impl);
            }
        }
        break;
    case ReKind::Dispatch: {
        RWLockAPI* api = rw_iface(&handle, f);
        if (api == nullptr) {
            btk_abort("btkReRWLock::~btkReRWLock", nullptr, "btkrerwlock", 193);
        } else {
            api->Destroy(handle.impl, f);
        }
        break;
    }
    }
    clear_initialised(&handle);
}
