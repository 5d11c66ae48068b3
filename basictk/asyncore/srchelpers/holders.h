// One-word holders that release their resource when they are cleared or go out of scope: a system
// allocator block, a reference, a held lock, a held runtime mutex, a critical section, a file
// descriptor, an object, and user data with its release function.
#pragma once

#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

// The common form: Release runs the policy on the word (when set) and clears it; Detach gives the word
// up without releasing it.
template <class T, class Policy> class btkHolder {
public:
    btkHolder() = default;
    explicit btkHolder(T value) : value_(value) {}
    ~btkHolder() { Release(); }
    btkHolder(const btkHolder&) = delete;
    btkHolder& operator=(const btkHolder&) = delete;

    T Get() const { return value_; }
    void Set(T value) {
        Release();
        value_ = value;
    }
    T Detach() {
        T value = value_;
        value_ = Policy::Empty();
        return value;
    }
    void Release() {
        if (value_ != Policy::Empty())
            Policy::Free(value_);
        value_ = Policy::Empty();
    }

private:
    T value_ = Policy::Empty();
};

struct btkMemoryHolderPolicy {
    static void* Empty() { return nullptr; }
    static void Free(void* block) { btk_sys_free(block); }
};
struct btkRefHolderPolicy {
    static btkRefCountable* Empty() { return nullptr; }
    static void Free(btkRefCountable* object) { object->Release(); }
};
struct btkSRWLockHolderPolicy {
    static btkSRWLock* Empty() { return nullptr; }
    static void Free(btkSRWLock* lock) { lock->Unlock(); }
};
struct btkReRWLockHolderPolicy {
    static btkReRWLock* Empty() { return nullptr; }
    static void Free(btkReRWLock* lock) { lock->Unlock(); }
};
struct btkCriticalSectionHolderPolicy {
    static btk_critical_section* Empty() { return nullptr; }
    static void Free(btk_critical_section* cs) { btk_cs_leave(cs); }
};
// The invalid handle is -1, as the system's own.
struct btkHandleHolderPolicy {
    static int Empty() { return -1; }
    static void Free(int fd) { btk_close(fd); }
};
template <class T> struct btkObjectHolderPolicy {
    static T* Empty() { return nullptr; }
    static void Free(T* object) { delete object; }
};

struct btkLockGuardPolicy {
    static btk_rtl_handle* Empty() { return nullptr; }
    static void Free(btk_rtl_handle* mutex) { (void)rtl_mutex_unlock(mutex); } // a held mutex unlocks
};

using btkMemoryHolder = btkHolder<void*, btkMemoryHolderPolicy>;
using btkRefHolder = btkHolder<btkRefCountable*, btkRefHolderPolicy>;
using btkSRWLockHolder = btkHolder<btkSRWLock*, btkSRWLockHolderPolicy>;
using btkReRWLockHolder = btkHolder<btkReRWLock*, btkReRWLockHolderPolicy>;
using btkCriticalSectionHolder = btkHolder<btk_critical_section*, btkCriticalSectionHolderPolicy>;
using btkHandleHolder = btkHolder<int, btkHandleHolderPolicy>;
template <class T> using btkObjectHolder = btkHolder<T*, btkObjectHolderPolicy<T>>;

// A runtime mutex held from the guard's making until Release or the end of its scope.
class btkLockGuard : public btkHolder<btk_rtl_handle*, btkLockGuardPolicy> {
public:
    explicit btkLockGuard(btk_rtl_handle* mutex) : btkHolder(Lock(mutex)) {}

private:
    static btk_rtl_handle* Lock(btk_rtl_handle* mutex) {
        return mutex != nullptr && rtl_mutex_lock(mutex) == 0 ? mutex : nullptr;
    }
};

// User data and the function that releases it; the function runs only when both are set.
class btkUserDataHolder {
public:
    using ReleaseFn = void (*)(void* data);

    btkUserDataHolder() = default;
    btkUserDataHolder(void* data, ReleaseFn release) : data_(data), release_(release) {}
    ~btkUserDataHolder() { Release(); }
    btkUserDataHolder(const btkUserDataHolder&) = delete;
    btkUserDataHolder& operator=(const btkUserDataHolder&) = delete;

    void* Get() const { return data_; }
    void Release() {
        if (data_ != nullptr && release_ != nullptr)
            release_(data_);
        data_ = nullptr;
        release_ = nullptr;
    }

private:
    void* data_ = nullptr;
    ReleaseFn release_ = nullptr;
};
