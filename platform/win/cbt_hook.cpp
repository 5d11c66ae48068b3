// Thread CBT hooks: a list of installed procedures, each with its thread, called outside every
// lock, newest first.
#include "platform/win/hooks.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/hooks.h"
#include "platform/win/internal/state.h"
#include "platform/win/messages.h"

#include <atomic>
#include <mutex>

namespace plat::win {

namespace detail {

namespace {

inline constexpr uint32_t kKindHook = 13;

struct Hook {
    Dword thread = 0;
    HookProc proc = nullptr;
    uint64_t order = 0; // installation order; the chain runs from the newest
    // The hook's own handle value, kept so that next_hook can hand out a handle from the record
    // alone.
    uint32_t value = 0;
};

// The mutex guards the table and `installed`. `count` changes under it too, but is atomic so that
// cbt_hooked can read it without locking.
struct Hooks {
    std::mutex mutex;
    HandleTable<Hook> table{kKindHook};
    uint64_t installed = 0;
    std::atomic<int> count{0};
};

Hooks& hooks() {
    static Hooks* state = new Hooks; // outlives threads that unhook at exit
    return *state;
}

// The next hook of the thread installed before `order`, or the newest when `order` is 0.
bool next_hook(Dword thread, uint64_t order, HookProc* proc, Hhook* handle) {
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    // This points into the table, so the procedure and handle are copied out before the lock is
    // released.
    const Hook* best = nullptr;
    h.table.for_each([&](const Hook& hook) {
        if (hook.thread == thread && (order == 0 || hook.order < order) &&
            (!best || hook.order > best->order))
            best = &hook;
    });
    if (!best)
        return false;
    *proc = best->proc;
    *handle = to_handle<Hhook>(best->value);
    return true;
}

} // namespace

bool cbt_hooked() {
    // A cheap early test over the hooks of all threads. Relaxed order is enough because next_hook
    // looks again under the mutex.
    return hooks().count.load(std::memory_order_relaxed) > 0;
}

bool cbt_refuses(int code, Wparam wp, Lparam lp) {
    if (!cbt_hooked())
        return false;
    HookProc proc = nullptr;
    Hhook handle = nullptr;
    // Only the thread's newest hook is called; older ones run if it passes the call on through
    // CallNextHookEx. The lock is free by then, so the procedure may itself install or remove
    // hooks.
    if (!next_hook(current_thread(), 0, &proc, &handle))
        return false;
    return proc(code, wp, lp) != 0;
}

std::vector<std::string> clear_hooks() {
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    std::vector<std::string> leaks;
    if (const int n = h.count.load())
        leaks.push_back(std::to_string(n) + " hook(s)");
    h.table.clear();
    // `installed` is not reset, so later hooks still get larger order numbers.
    h.count = 0;
    return leaks;
}

} // namespace detail

using namespace detail;

Hhook SetWindowsHookExW(int id, HookProc proc, Hinstance, Dword thread_id) {
    if (id != WH_CBT || !proc) {
        set_last_error(id != WH_CBT ? ERROR_INVALID_HOOK_FILTER : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (thread_id == 0) {
        set_last_error(ERROR_HOOK_NEEDS_HMOD);
        return nullptr;
    }
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    auto hook = std::make_unique<Hook>();
    hook->thread = thread_id;
    hook->proc = proc;
    // Incremented before use, so orders start at 1 and 0 is free to mean the newest hook in
    // next_hook.
    hook->order = ++h.installed;
    // The handle value is known only after the table has taken ownership, so the record is kept by
    // raw pointer to receive it. The lock hides the unfinished record from other threads.
    Hook* record = hook.get();
    const uint32_t value = h.table.add(std::move(hook));
    if (!value) {
        set_last_error(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    record->value = value;
    ++h.count;
    return to_handle<Hhook>(value);
}

Bool UnhookWindowsHookEx(Hhook hook) {
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    if (!h.table.remove(handle_value(hook))) {
        set_last_error(ERROR_INVALID_HOOK_HANDLE);
        return 0;
    }
    --h.count;
    return 1;
}

Lresult CallNextHookEx(Hhook hook, int code, Wparam wp, Lparam lp) {
    Dword thread = 0;
    uint64_t order = 0;
    {
        Hooks& h = hooks();
        std::lock_guard lock(h.mutex);
        // A hook that has already been removed ends the chain with 0.
        const Hook* current = h.table.get(handle_value(hook));
        if (!current)
            return 0;
        thread = current->thread;
        order = current->order;
    }
    HookProc proc = nullptr;
    Hhook next = nullptr;
    // Runs after the block above has released the mutex, since next_hook locks it again. With
    // orders 1 and 3 on this thread and 2 on another, hook 3 passes to hook 1.
    return next_hook(thread, order, &proc, &next) ? proc(code, wp, lp) : 0;
}

} // namespace plat::win
