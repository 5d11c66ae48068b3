/*
 * Connects a memory tracker with the managers and reports memory errors. A full check visits the
 * managers one by one, follows each record field to the hook table at its start, runs the check
 * hook found there and ends with the pools' own walk. The reports print first and then call a
 * process-wide hook, which the setters swap atomically. A break stops the process even when its
 * hook returns.
 */
#include "basictk/rtlcore/srcwrappers/memory_debug.h"

#include "basictk/rtlcore/srcwrappers/memory_table.h"

#include <atomic>
#include <cstdlib>

namespace {

constinit std::atomic<memmgr_plain_hook> g_break_hook{nullptr};
constinit std::atomic<memmgr_plain_hook> g_not_released_hook{nullptr};

int check_one(btk_memmgr* mgr, int32_t, void*, int) {
    void** field = nullptr;
    // The order matters: field is NULL when the lookup fails, so it may be read only after the
    // first test.
    if (memmgr_debug_record_slot(mgr, &field) == 0 || *field == nullptr) {
        return 0;
    }
    auto* hooks = static_cast<memmgr_debug_hooks*>(*field);
    if (hooks->check != nullptr) {
        hooks->check(mgr, hooks);
    }
    // The pooled walk ignores this result and goes on to the next manager.
    return 0;
}

} // namespace

extern "C" int memmgr_kind() {
    return 2;
}

extern "C" int memmgr_debug_record_slot(btk_memmgr* mgr, void*** out) {
    void* word = nullptr;
    const int ok = memmgr_debug_record(mgr, &word);
    *out = ok != 0 ? static_cast<void**>(word) : nullptr;
    return *out != nullptr ? 1 : 0;
}

extern "C" void memmgr_visit_all(memmgr_visitor_fn visitor, void* user, int flag) {
    memmgr_current(); // binds the runtime, so the style's walk is in place
    btk_memtable::visit_managers(visitor, user, flag);
}

extern "C" int memmgr_is_shared(btk_memmgr*) {
    return 0;
}

extern "C" int memmgr_check_all() {
    memmgr_visit_all(&check_one, nullptr, 0);
    return memmgr_check_pools();
}

extern "C" int memmgr_strict() {
    return btk_memtable::checks_on() ? 1 : 0;
}

extern "C" void memmgr_break() {
    if (memmgr_plain_hook hook = g_break_hook.load(); hook != nullptr) {
        hook();
    }
    std::abort();
}

extern "C" void memmgr_fatal(const char* label, const char* message) {
    btk_memtable::print_line("%s:  %s\n", label, message);
    memmgr_break();
}

extern "C" void debug_memory_not_released(uint32_t size, const void* block, const char* text) {
    if (size > 0) {
        memmgr_info("debug_memory_not_released", "%u bytes at %lx won't get released. %s", size,
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)),
                    text != nullptr ? text : "");
    }
    if (memmgr_plain_hook hook = g_not_released_hook.load(); hook != nullptr) {
        hook();
    }
}

extern "C" memmgr_plain_hook memmgr_set_break_hook(memmgr_plain_hook hook) {
    // The exchange hands back the old hook in one step, so an installer can restore it later.
    return g_break_hook.exchange(hook);
}

extern "C" memmgr_plain_hook memmgr_set_not_released_hook(memmgr_plain_hook hook) {
    return g_not_released_hook.exchange(hook);
}
