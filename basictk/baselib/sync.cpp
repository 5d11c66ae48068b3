/*
 * Implements events, descriptor and lock holders, one-time initialisation, counted module start
 * and stop, and the base library's own module. Events are a flag under a mutex with a condition
 * variable; wait slots make one only when the waiter arrives before the signal, and btk_call_once
 * queues its callers on such slots. The first btk_baselib_start binds the runtime, installs the
 * text-case table, follows the "i18n" component and starts the sandbox. The last btk_baselib_stop
 * undoes these steps. Time stamps and the worker count at the end stand on their own.
 */
#include "basictk/baselib/sync.h"

#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/baselib/streamsrc/textcase.h"
#include "basictk/baselib/threadlibsrc/thr_cores.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/baselib/timeval.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/clock/clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <new>
#include <thread>

// The mutex guards set; manual_reset does not change after creation.
struct btk_event_object {
    std::mutex mutex;
    std::condition_variable changed;
    bool manual_reset;
    bool set;
};

// On failed allocation *out is null, which the other event functions accept.
int32_t btk_event_create(btk_event_handle* out, bool manual_reset, bool initially_set) {
    if (out == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    *out = new (std::nothrow) btk_event_object{{}, {}, manual_reset, initially_set};
    return *out != nullptr ? BTK_E_OK : BTK_E_NO_MEMORY;
}

// No thread may still be waiting on the event, as its mutex and condition variable go with it.
void btk_event_destroy(btk_event_handle* handle) {
    if (handle != nullptr) {
        delete *handle;
        *handle = nullptr;
    }
}

void btk_event_set(btk_event_handle handle) {
    if (handle == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(handle->mutex);
    handle->set = true;
    // A manual event stays set, so all waiters may pass; an automatic one lets a single waiter
    // through, so waking one is enough. Setting an automatic event twice before a wait still
    // releases only one.
    if (handle->manual_reset) {
        handle->changed.notify_all();
    } else {
        handle->changed.notify_one();
    }
}

void btk_event_reset(btk_event_handle handle) {
    if (handle != nullptr) {
        std::lock_guard<std::mutex> lock(handle->mutex);
        handle->set = false;
    }
}

int32_t btk_event_wait(btk_event_handle handle, int32_t milliseconds) {
    if (handle == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    std::unique_lock<std::mutex> lock(handle->mutex);
    // Checking the flag covers both an event set before the wait and spurious wake-ups. With 0
    // milliseconds the wait is a mere poll.
    auto is_set = [handle] { return handle->set; };
    if (milliseconds < 0) {
        handle->changed.wait(lock, is_set);
    } else if (!handle->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), is_set)) {
        return BTK_E_TIMEDOUT;
    }
    // Cleared under the same lock that saw it set, so two waiters cannot both take one automatic
    // signal.
    if (!handle->manual_reset) {
        handle->set = false;
    }
    return BTK_E_OK;
}

// An earlier event is destroyed first, so nobody may be waiting on it when Create is called again.
bool btkWinEvent::Create(bool manual_reset, bool initially_set) {
    btk_event_destroy(&event_);
    return btk_event_create(&event_, manual_reset, initially_set) == BTK_E_OK;
}

// Each failure becomes BTK_E_TIMEDOUT, including a wait before Create has made an event.
int32_t btkWinEvent::Wait(int32_t milliseconds) {
    return event_ != nullptr && btk_event_wait(event_, milliseconds) == BTK_E_OK ? BTK_E_OK : BTK_E_TIMEDOUT;
}

int32_t btkWinEvent::WaitTimeVal(const btkTimeVal& timeout) {
    if (timeout.IsNoLimit()) {
        return Wait(-1);
    }
    // A negative value would mean waiting without limit in Wait, so -5 becomes 0 and only polls.
    int64_t millis = std::clamp<int64_t>(timeout.Milliseconds(), 0, btkTimeVal::kNoLimit - 1);
    return Wait(static_cast<int32_t>(millis));
}

int32_t btkWinEvent::WaitForever() {
    // Gives 1 only when there is no event, because an unlimited wait on an existing one ends only
    // when it is set.
    return Wait(-1) == BTK_E_OK ? 0 : 1;
}

void btkWinHandle::Close() {
    if (handle_ >= 0) {
        btk_close(handle_);
        // Marking the holder empty keeps the destructor from closing a descriptor number that the
        // system may have handed out again.
        handle_ = -1;
    }
}

int btkWinMutex::Release() {
    // Until threading is on, the thread library's locks are no-ops.
    if (mutex_ == nullptr || (thr_threading_enabled() != 0 && !mutex_->OwnedByCaller())) {
        return 1;
    }
    mutex_->Unlock();
    return 0;
}

// The lock is recursive: a thread may enter again while holding it, and must leave as many times
// as it entered.
struct btkCriticalSection::Section {
    std::recursive_mutex mutex;
};

// Destroy comes first to free an earlier section, and the words are cleared after it because it
// fills them with kDestroyed. If allocation fails, Enter and Leave do nothing.
bool btkCriticalSection::Init(uint32_t) {
    Destroy();
    section_ = new (std::nothrow) Section;
    free_ = [](Section* section) { delete section; };
    owned_ = true;
    words_[0] = words_[1] = 0;
    return section_ != nullptr;
}

void btkCriticalSection::Destroy() {
    words_[0] = words_[1] = kDestroyed;
    if (owned_ && section_ != nullptr && free_ != nullptr) {
        free_(section_);
    }
    // Nulling the pointer makes a repeated Destroy, such as the destructor's, free nothing.
    section_ = nullptr;
}

void btkCriticalSection::Enter() {
    if (section_ != nullptr) {
        section_->mutex.lock();
    }
}

int btkCriticalSection::Leave() {
    if (section_ != nullptr) {
        section_->mutex.unlock();
    }
    return 0;
}

namespace {

// An event's address is aligned and so cannot be 1. The slot's word is therefore 0 (untouched), 1
// (signalled) or the address of the waiter's event.
constexpr uintptr_t kSignalled = 1;

} // namespace

void btkWaitSlot::Wait() {
    if (word_.load() == kSignalled) {
        return;
    }
    btk_event_handle event = nullptr;
    if (btk_event_create(&event, false, false) != BTK_E_OK) {
        // Without an event the wait can only spin until the marker comes.
        while (word_.load() != kSignalled) {
            std::this_thread::yield();
        }
        return;
    }
    uintptr_t expected = 0;
    // The exchange fails if Signal put its marker there after the first check; the wait is then
    // skipped, as nobody would set this event.
    if (word_.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(event))) {
        btk_event_wait(event, 0x7FFFFFFF);
    }
    btk_event_destroy(&event);
}

void btkWaitSlot::Signal() {
    // The marker is never removed, so a slot serves one wait. An old value of 0 means the waiter
    // has yet to come and will find the marker.
    uintptr_t old = word_.exchange(kSignalled);
    if (old != 0 && old != kSignalled) {
        btk_event_set(reinterpret_cast<btk_event_handle>(old));
    }
}

// Lives on the stack of a thread inside btk_call_once. The predecessor signals wake when it is
// this thread's turn; the successor signals linked once next points to it.
struct btk_once_waiter {
    btkWaitSlot wake;
    std::atomic<btk_once_waiter*> next{nullptr};
    btkWaitSlot linked;
};

// Callers queue behind flag->tail and pass one at a time. If B arrives while A runs the function,
// B links itself to A and sleeps; A sets done and wakes B, which sees done and skips the call. The
// function must not use the same flag again, as it would wait for its own caller.
void* btk_call_once(btk_once_flag* flag, void* argument, void* (*function)(void*), void** result) {
    if (flag->done.load() == 0) {
        btk_once_waiter self;
        if (btk_once_waiter* previous = flag->tail.exchange(&self)) {
            previous->next.store(&self);
            previous->linked.Signal();
            self.wake.Wait();
        }
        if (flag->done.load() == 0) {
            flag->result = function(argument);
            flag->done.exchange(1);
        }
        // A successor, once it swapped itself into the tail, always signals
        // our link slot; we wait for that before our record goes away.
        btk_once_waiter* expected = &self;
        // Success means nobody queued behind us. Otherwise next may not be stored yet, so it is
        // read only after linked is signalled.
        if (!flag->tail.compare_exchange_strong(expected, nullptr)) {
            self.linked.Wait();
            self.next.load()->wake.Signal();
        }
    }
    if (result != nullptr) {
        *result = flag->result;
    }
    return argument;
}

// Only the first user runs startup. A failed start still counts as a user and its result is kept:
// if startup gave 112, a second start returns 112 without trying again, until as many stops have
// followed.
int32_t btk_module_start(btk_module_state* module, int32_t (*startup)()) {
    if (module->users.fetch_add(1) == 0) {
        module->state.store(btk_module_state::kStarting);
        module->state.store(startup != nullptr ? startup() : 0);
    }
    return module->state.load();
}

void btk_module_stop(btk_module_state* module, void (*shutdown)()) {
    if (module->users.fetch_sub(1) == 1) {
        if (shutdown != nullptr) {
            shutdown();
        }
        module->state.store(btk_module_state::kNotStarted);
    }
}

namespace {

btk_module_state baselib_module;
std::atomic<int32_t> worker_override{0};
std::atomic<const void*> conversion_hook{nullptr};
// Negative means there is no callback to remove.
int64_t i18n_registration = -1;
bool sandbox_started = false;

// Keeps the hook equal to the component's data while it is published; other events change nothing.
int follow_i18n(uint32_t, int, const char*, void*, void* data, void*, int event) {
    if (event == kBtkNtfPublished) {
        conversion_hook.store(data);
    } else if (event == kBtkNtfRemoved) {
        conversion_hook.store(nullptr);
    }
    return 0;
}

// The system's real-time clock is precise on this platform, so no
// component's clock is ever needed in its place.
int32_t baselib_startup() {
    int32_t status = btk_rtl_ensure_init();
    conversion_hook.store(nullptr);
    if (status != BTK_E_OK) {
        return status;
    }
    // Installed before the steps that may still fail, so the case operations are bound even if one
    // of them does.
    btk_text_case_table_set(nullptr);
    int32_t error = 0;
    i18n_registration =
        btk_ntf_add_callback(kBtkNtfCodeComponents, "i18n", follow_i18n, nullptr, nullptr, 0, &error);
    if (i18n_registration < 0) {
        return error;
    }
    // Set before the call, so shutdown stops the sandbox even when its start reports an error.
    sandbox_started = true;
    return btk_sb_start();
}

// Undoes only the steps that startup reached. The callback goes before the hook is cleared, since
// a later event could fill it again. With the stubs back, the next case operation starts the
// library anew.
void baselib_shutdown() {
    if (sandbox_started) {
        sandbox_started = false;
        btk_sb_stop();
    }
    if (i18n_registration >= 0) {
        btk_ntf_remove_callback(i18n_registration);
        i18n_registration = -1;
    }
    conversion_hook.store(nullptr);
    btk_text_case_table_unbind();
    btk_rtl_unbind();
}

} // namespace

int32_t btk_baselib_start() {
    return btk_module_start(&baselib_module, baselib_startup);
}

void btk_baselib_stop() {
    btk_module_stop(&baselib_module, baselib_shutdown);
}

int32_t btk_baselib_state() {
    return baselib_module.state.load();
}

const void* btk_baselib_conversion_hook() {
    return conversion_hook.load();
}

uint64_t btk_precise_filetime() {
    // The distance from 1601 to 1970 in units of 100 ns. One second and 250 ns after 1970 gives
    // this value plus 10000000 plus 2, the remainder being dropped.
    constexpr uint64_t kUnixEpoch = 116444736000000000ULL;
    // The system's one clock, so that a test's virtual clock moves this stamp with every other.
    const plat::clock::WallTime now = plat::clock::wall_now();
    return kUnixEpoch + static_cast<uint64_t>(now.seconds) * 10000000ULL +
           static_cast<uint64_t>(now.nanoseconds) / 100;
}

int32_t btk_worker_count() {
    // The limit of 8 applies only to the detected count: 16 cores give 8, but an override of 20
    // gives 20.
    if (int32_t forced = worker_override.load(); forced != 0) {
        return forced;
    }
    return std::min(thr_num_processor_cores(), 8);
}

// Passing 0 removes the override.
void btk_worker_count_override(int32_t count) {
    worker_override.store(count);
}
