// The runtime context of a module and the process-shared records through which the modules of one
// process find the root context; binding of the runtime, abort and crash handling, traceback hook,
// processor counts and module clean-ups.
#pragma once

#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"

#include <cstdint>

struct btkModuleSlot {
    btkRtlContext* context;
    btk_critical_section section;
};

struct btkModuleCleanup {
    void* module_base;
    btkSysArray<btkCleanupPair> pairs;
    btkSysArray<btkThreadRecord*> threads; // sorted by address
};

using btk_abort_hook = int (*)(const char* message, const char* file, int line, const char* detail);
using btk_crash_hook = int (*)(const char* message);
using btk_traceback_hook = int (*)(void* record);

constexpr int32_t kBtkModuleSlots = 256;
constexpr uint32_t kBtkCtxRoot = 1u << 31;
constexpr uint32_t kBtkCtxInitialised = 1u << 30;
constexpr uint32_t kBtkCtxNonInteractive = 1u << 0;
constexpr uint32_t kBtkCtxNtfDispatching = 1u << 10; // root: load notifications being dispatched
constexpr uint32_t kBtkCtxTracebackBusy = 1u << 11;
constexpr uint32_t kBtkCtxTracebackDone = 1u << 12;

struct btkRtlContext {
    int32_t kind;
    int32_t version;
    btkRtlContext* self;
    btkRtlContext* root;
    uint32_t flags;
    int32_t module_index;
    int32_t use_count;
    btk_rtl_handle thread_key;
    btk_rtl_handle context_lock;
    btk_critical_section* module_lock;
    int32_t main_thread;
    btk_crash_hook crash_hook;
    btk_traceback_hook traceback_hook;
    btk_abort_hook abort_hooks[2];
    struct btk_sys_allocator* sys_allocator;
    btkModuleSlot* modules;
    char16_t* start_directory;
    btk_rtl_handle* traceback_cond;
    btkSysArray<btkModuleCleanup> cleanups; // sorted by module base
    // Process-wide objects that other subsystems keep in the root context.
    void* service_slots[16];
    int32_t traceback_thread; // the thread writing the traceback while it is busy
    // Thread records held in the thread-data key (root only), counted up and down: a thread that holds
    // one reads the root until its end.
    int32_t thread_records;
};

int32_t btk_rtl_bind();
// Binding without the exit registration, for a module's first clean-up.
int32_t btk_rtl_bind_direct();
void btk_rtl_unbind();
// Runs the runtime initialisation of the module once and gives its result. Each call is one use; the
// caller gives it back with btk_rtl_unbind.
int32_t btk_rtl_ensure_init();
// btk_rtl_ensure_init for a use that lasts as long as this module: its end gives the runtime back.
int32_t btk_rtl_ensure_init_for_module();
// One use of the runtime for a scope.
class btkRtlUse {
public:
    btkRtlUse() : status_(btk_rtl_ensure_init()) {}
    ~btkRtlUse() { btk_rtl_unbind(); }
    btkRtlUse(const btkRtlUse&) = delete;
    btkRtlUse& operator=(const btkRtlUse&) = delete;
    int32_t status() const { return status_; }

private:
    int32_t status_;
};
// 33 before binding and after shutdown, 162 while the initialisation runs, its result afterwards.
int32_t btk_rtl_state();
// How many users the runtime has now (binds not yet unbound).
int32_t btk_rtl_use_count();
int32_t btk_rtl_init();
void btk_rtl_shutdown();
// Runs `handler` when the module that calls this ends: at its dlclose, or at exit for the program and
// a module still loaded then. 0 when registered.
int btk_at_module_exit(void (*handler)());

btkRtlContext* btk_rtl_context();

// Holds a context's lock for a scope; a null context holds nothing.
class btkRtlContextLock {
public:
    explicit btkRtlContextLock(btkRtlContext* ctx) : ctx_(ctx) {
        if (ctx_ != nullptr) {
            rtl_mutex_lock(&ctx_->context_lock);
        }
    }
    ~btkRtlContextLock() {
        if (ctx_ != nullptr) {
            rtl_mutex_unlock(&ctx_->context_lock);
        }
    }
    btkRtlContextLock(const btkRtlContextLock&) = delete;
    btkRtlContextLock& operator=(const btkRtlContextLock&) = delete;

private:
    btkRtlContext* ctx_;
};

// Process-shared records: environment variables "BTK_<name>:<pid>" holding a pointer in hexadecimal.
int btk_env_record_put(const char* name, const void* pointer);
void* btk_env_record_get(const char* name);

void btk_abort(const char* message, const char* detail, const char* file, int line);
int btk_crash(const char* message);
// Hooks of this module's context; code pointers come only from in-process registration.
void btk_set_abort_hook(btk_abort_hook hook);
void btk_set_crash_hook(btk_crash_hook hook);
void btk_set_traceback_hook(btk_traceback_hook hook, int force);
int btk_call_traceback_hook(void* record);
bool btk_traceback_claim(bool check_only);
void btk_traceback_done();

int32_t btk_num_processor_cores();
int32_t btk_num_cpu_threads();
int32_t btk_page_size();
int32_t btk_image_path_override(char16_t* buffer, int32_t size);
int32_t btk_module_of_address(void** base, const void* address);

int btk_register_module_cleanup(const void* address, btk_cleanup_fn function, void* argument);
// Takes out the latest pair with the function and hands its argument back; 1 when found.
int btk_unregister_module_cleanup(const void* address, btk_cleanup_fn function, void** argument);
void btk_run_module_cleanups(const void* address);
