// The base runtime's synchronisation objects on one handle form: the runtime mutex, condition variable,
// thread-local key, the slim reader/writer lock btkSRWLock and the re-entrant btkReRWLock. The handle's
// flags say whether the object sits behind an interface object, is a raw operating-system object, or a
// record the runtime built around one, so that modules can share the root module's objects.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

// The operating-system objects: a recursive mutex (the critical section) and a manual-reset event.
struct btk_critical_section {
    pthread_mutex_t mutex;
};
bool btk_cs_init(btk_critical_section* cs);
void btk_cs_delete(btk_critical_section* cs);
void btk_cs_enter(btk_critical_section* cs);
void btk_cs_leave(btk_critical_section* cs);
bool btk_cs_try_enter(btk_critical_section* cs);

struct btk_event {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    bool signalled;
};
bool btk_event_init(btk_event* event, bool signalled);
void btk_event_delete(btk_event* event);
void btk_event_set(btk_event* event);
void btk_event_reset(btk_event* event);
// Milliseconds, negative for no limit; true when signalled.
bool btk_event_wait(btk_event* event, int32_t milliseconds);

// Handle flag bits.
constexpr uint32_t kBtkHandleInterface = 0x001;
constexpr uint32_t kBtkHandleBuiltIn = 0x002;
constexpr uint32_t kBtkHandleRaw = 0x004;
constexpr uint32_t kBtkHandleStorageNotOwned = 0x008;
constexpr uint32_t kBtkHandleOwnsObject = 0x020;
constexpr uint32_t kBtkHandleSeparateObject = 0x040;
constexpr uint32_t kBtkHandleInitialised = 0x080;
constexpr uint32_t kBtkHandleExclusiveHeld = 0x100;
// Creation flags.
constexpr uint32_t kBtkCreateNoOwnership = 0x10000;
constexpr uint32_t kBtkCreateSeparate = 0x40;

// {flags, implementation}. The flags word is atomic: btkSRWLock's exclusive holder changes a bit of it
// while other threads read it.
struct btk_rtl_handle {
    std::atomic<uint32_t> flags;
    void* impl;
};

struct btk_mutex_record;
struct btk_cond_record;
struct btk_tls_record;
struct btk_rwlock_record;

class ThrMutexAPI {
public:
    virtual void Destroy(void* record, uint32_t flags) = 0;
    virtual int Lock(void* record) = 0;
    virtual int Unlock(void* record) = 0;
    virtual bool TryLock(void* record) = 0;

protected:
    ~ThrMutexAPI() = default;
};

class CondVariableAPI {
public:
    virtual void Destroy(void* record, uint32_t flags) = 0;
    virtual bool Wait(void* record, btk_rtl_handle* mutex) = 0;
    virtual bool TimedWait(void* record, btk_rtl_handle* mutex, int32_t milliseconds) = 0;
    virtual void Signal(void* record) = 0;
    virtual void Broadcast(void* record) = 0;

protected:
    ~CondVariableAPI() = default;
};

class TlsKeyAPI {
public:
    virtual void Destroy(void* record, uint32_t flags) = 0;
    virtual bool Set(void* record, void* value) = 0;
    virtual void* Get(void* record) = 0;

protected:
    ~TlsKeyAPI() = default;
};

class RWLockAPI {
public:
    virtual void ReadLock(void* record) = 0;
    virtual bool TryReadLock(void* record) = 0;
    virtual void WriteLock(void* record, btk_rtl_handle* handle) = 0;
    virtual bool TryWriteLock(void* record, btk_rtl_handle* handle) = 0;
    virtual void Unlock(void* record, btk_rtl_handle* handle) = 0;
    virtual void Destroy(void* record, uint32_t flags) = 0;

protected:
    ~RWLockAPI() = default;
};

class SRWLockAPI : public RWLockAPI {
protected:
    ~SRWLockAPI() = default;
};

class ReRWLockAPI : public RWLockAPI {
protected:
    ~ReRWLockAPI() = default;
};

// Status codes of the creators: 0, 112 out of memory, 3 event not created.
int32_t rtl_mutex_init(btk_rtl_handle* handle, uint32_t creation_flags);
int32_t rtl_mutex_init_shared(btk_rtl_handle* handle, btk_critical_section* section,
                              void (*release)(void* section), uint32_t creation_flags);
int32_t rtl_handle_wrap(btk_rtl_handle* handle, void* os_object, uint32_t creation_flags);
btk_rtl_handle* rtl_mutex_new(int32_t* error);
void rtl_mutex_delete(btk_rtl_handle** handle);
int rtl_mutex_lock(btk_rtl_handle* handle);
int rtl_mutex_unlock(btk_rtl_handle* handle);
bool rtl_mutex_trylock(btk_rtl_handle* handle);
void rtl_mutex_destroy(btk_rtl_handle* handle);
btk_critical_section* rtl_mutex_native(btk_rtl_handle* handle);

int32_t rtl_cond_create(btk_rtl_handle** handle, uint32_t creation_flags);
void rtl_cond_signal(btk_rtl_handle* handle);
void rtl_cond_broadcast(btk_rtl_handle* handle);
bool rtl_cond_wait(btk_rtl_handle* handle, btk_rtl_handle* mutex);
// Milliseconds, negative for no limit; false on time-out.
bool rtl_cond_timedwait(btk_rtl_handle* handle, btk_rtl_handle* mutex, int32_t milliseconds);
void rtl_cond_destroy(btk_rtl_handle* handle);

int32_t rtl_tls_key_create(btk_rtl_handle* handle, uint32_t creation_flags);
int32_t rtl_tls_key_create_dtor(btk_rtl_handle* handle, void (*destructor)(void*), uint32_t creation_flags);
btk_rtl_handle* rtl_tls_key_new(void (*destructor)(void*), int32_t* error);
void* rtl_tls_get(btk_rtl_handle* handle);
bool rtl_tls_set(btk_rtl_handle* handle, void* value);
void rtl_tls_key_destroy(btk_rtl_handle* handle);
intptr_t rtl_tls_key_index(btk_rtl_handle* handle);

bool rtl_handle_set_owned(btk_rtl_handle* handle, bool own);
int rtl_handle_is_initialised(const btk_rtl_handle* handle);

// The runtime's own reader/writer record (a recursive writer section), for owners that build a
// btkReRWLock of the record kind; NULL with the status in error on failure.
btk_rwlock_record* rtl_own_rwlock_new(int32_t* error);

class btkSRWLock {
public:
    explicit btkSRWLock(uint32_t creation_flags = 0);
    ~btkSRWLock();
    btkSRWLock(const btkSRWLock&) = delete;
    btkSRWLock& operator=(const btkSRWLock&) = delete;

    void ReadLock();
    void WriteLock();
    void Unlock();

    btk_rtl_handle handle{};
};

// Built by its owner around a record; the operations dispatch on the handle's kind.
class btkReRWLock {
public:
    btkReRWLock(uint32_t flags, void* impl);
    ~btkReRWLock();
    btkReRWLock(const btkReRWLock&) = delete;
    btkReRWLock& operator=(const btkReRWLock&) = delete;

    void ReadLock();
    bool TryReadLock();
    void WriteLock();
    bool TryWriteLock();
    void Unlock();

    btk_rtl_handle handle{};
};

// Read-only view of the own reader/writer record's counts, for checks.
int32_t rtl_own_rwlock_read_holds(const btk_rwlock_record* record);
int32_t rtl_own_rwlock_write_holds(const btk_rwlock_record* record);
bool rtl_own_rwlock_no_readers(btk_rwlock_record* record);
// The lock module's state: 33 before the first btkSRWLock and after the module's clean-up, else 0.
int32_t rtl_lock_module_state();
// The module's native switch: off only when BTK_USE_NATIVE_SRWLCK is exactly "f".
bool rtl_native_srwlock();
