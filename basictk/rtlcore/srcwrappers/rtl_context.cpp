// Binding of the runtime, the module's runtime context and the process-shared records. The first module
// of a process creates the root context and publishes it; later modules attach to it.
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include "basictk/rtlcore/srcmtbase/atomics.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory_table.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/page_pools.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/sys_heap.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void* __dso_handle; // this module's, from the C runtime's start files

namespace {

constexpr int32_t kContextKind = 1;
constexpr int32_t kContextVersion = 1;

// Constant-initialised: the first allocation of the process can bind before dynamic initialisers run.
constinit int32_t g_bind_count = 0;
constinit std::atomic<int32_t> g_state{BTK_E_NOT_INITIALIZED};
// Published whole once made: a thread that binds while the first binder is still in the runtime's
// initialisation reads it without a lock.
constinit std::atomic<btkRtlContext*> g_context{nullptr};
constinit int32_t g_page_size = 0;
constinit std::atomic<int32_t> g_cores{-1};
constinit std::atomic<int32_t> g_threads{-1};
// The two machine settings as read once (-1 when unset); kNotRead until then.
constexpr int32_t kNotRead = -2;
constinit std::atomic<int32_t> g_cores_setting{kNotRead};
constinit std::atomic<int32_t> g_threads_setting{kNotRead};
// The process id in the names of the environment records, 0 until read; a forked child reads its own.
constinit std::atomic<int> g_record_pid{0};

void forget_record_pid() {
    g_record_pid.store(0, std::memory_order_relaxed);
}

int record_pid() {
    int pid = g_record_pid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const bool forgotten_at_fork = pthread_atfork(nullptr, nullptr, forget_record_pid) == 0;
        pid = static_cast<int>(getpid());
        if (forgotten_at_fork) {
            g_record_pid.store(pid, std::memory_order_relaxed);
        }
    }
    return pid;
}

// The private heap's handle: glibc's allocator serves every heap, the handle names it for the records.
struct PrivateHeap {
    int32_t index;
};

// The heap record lives for the process: every module of the process finds it through the
// environment, and one module's last unbind does not end the others' use of it. The environment holds
// it only as text, so this pointer is what keeps it reachable (and "used" keeps the compiler from
// dropping a pointer that is only ever written).
[[gnu::used]] constinit PrivateHeap* g_private_heap = nullptr;

int32_t positive_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value, &end, 10);
    if (errno != 0 || *end != '\0' || n <= 0 || n > INT32_MAX) {
        return -1;
    }
    return static_cast<int32_t>(n);
}

// Cores are the online processors that come first in their own sibling list; the processor count when
// the topology is unknown. Nothing here allocates through the runtime: it runs inside its start.
int32_t count_cores() {
    int32_t cores = 0;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    for (long cpu = 0; cpu < online; ++cpu) {
        char path[128];
        std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu%ld/topology/thread_siblings_list", cpu);
        FILE* f = std::fopen(path, "r");
        if (f == nullptr) {
            continue;
        }
        long first = -1;
        if (std::fscanf(f, "%ld", &first) == 1 && first == cpu) {
            ++cores;
        }
        std::fclose(f);
    }
    if (cores > 0) {
        return cores;
    }
    return online > 0 ? static_cast<int32_t>(online) : 1;
}

int32_t machine_setting(std::atomic<int32_t>& kept, const char* name) {
    int32_t value = kept.load(std::memory_order_acquire);
    if (value == kNotRead) {
        value = positive_env(name);
        kept.store(value, std::memory_order_release);
    }
    return value;
}

// The settings count as the start saw them.
void measure_machine() {
    g_page_size = static_cast<int32_t>(sysconf(_SC_PAGESIZE));
    machine_setting(g_cores_setting, "R_NUM_PROCESSOR_CORES");
    machine_setting(g_threads_setting, "R_NUM_CPU_THREADS");
    btk_num_processor_cores();
}

int32_t heap_pool_size_setting() {
    const char* value = std::getenv("BTK_PVTHEAP_POOL_SIZE");
    if (value == nullptr || *value == '\0') {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value, &end, 10);
    if (errno != 0 || *end != '\0' || n < 0) {
        return 0;
    }
    const int32_t cores = btk_num_processor_cores();
    return n > cores ? cores : static_cast<int32_t>(n);
}

// {count, heap handles}, shared through PVTHEAP_POOL.
struct HeapPool {
    int32_t count;
    PrivateHeap* heaps[1];
};
constinit HeapPool* g_heap_pool = nullptr;

constexpr uint32_t kGoldenRatio = 0x9E3779B1u;

void set_up_heap_pool() {
    const int32_t n = heap_pool_size_setting();
    if (n <= 0) {
        return;
    }
    auto* pool = static_cast<HeapPool*>(btk_env_record_get("PVTHEAP_POOL"));
    if (pool == nullptr) {
        pool = static_cast<HeapPool*>(btk_sys_alloc(sizeof(HeapPool) + sizeof(PrivateHeap*) * n));
        if (pool == nullptr) {
            return;
        }
        pool->count = n;
        for (int32_t i = 0; i < n; ++i) {
            pool->heaps[i] = static_cast<PrivateHeap*>(btk_sys_alloc(sizeof(PrivateHeap)));
            if (pool->heaps[i] != nullptr) {
                pool->heaps[i]->index = i + 1;
            }
        }
        btk_env_record_put("PVTHEAP_POOL", pool);
    }
    g_heap_pool = pool;
}

void set_up_system_allocator() {
    auto* root = static_cast<btkRtlContext*>(btk_env_record_get("LIBS_CTX"));
    if (root != nullptr && root->version < 2 && root->sys_allocator != nullptr) {
        btk_sys_set_allocator(root->sys_allocator);
        return;
    }
    btk_sys_use_private_heap();
    g_private_heap = static_cast<PrivateHeap*>(btk_env_record_get("PVTHEAP"));
    if (g_private_heap == nullptr) {
        g_private_heap = static_cast<PrivateHeap*>(btk_sys_alloc(sizeof(PrivateHeap)));
        if (g_private_heap != nullptr) {
            btk_env_record_put("PVTHEAP", g_private_heap);
        }
    }
}

void thread_key_destructor(void* value) {
    auto* record = static_cast<btkThreadRecord*>(value);
    btk_thread_record_teardown_full(record);
    btk_sys_free(record);
    if (btkRtlContext* ctx = g_context.load(std::memory_order_acquire)) {
        btk_atomic_decrement(&ctx->root->thread_records);
    }
}

btkRtlContext* new_context() {
    auto* ctx = static_cast<btkRtlContext*>(btk_sys_alloc(sizeof(btkRtlContext)));
    if (ctx == nullptr) {
        return nullptr;
    }
    ctx->kind = kContextKind;
    ctx->version = kContextVersion;
    ctx->self = ctx;
    ctx->use_count = 1;
    return ctx;
}

btkRtlContext* create_root() {
    btkRtlContext* ctx = new_context();
    if (ctx == nullptr) {
        return nullptr;
    }
    ctx->root = ctx;
    ctx->flags = kBtkCtxRoot | kBtkCtxInitialised;
    if (std::getenv("NOINTERACT") != nullptr) {
        ctx->flags |= kBtkCtxNonInteractive;
    }
    ctx->main_thread = btk_thread_id();
    ctx->modules = static_cast<btkModuleSlot*>(btk_sys_alloc(sizeof(btkModuleSlot) * kBtkModuleSlots));
    if (ctx->modules == nullptr) {
        btk_sys_free(ctx);
        return nullptr;
    }
    for (int32_t i = 0; i < kBtkModuleSlots; ++i) {
        btk_cs_init(&ctx->modules[i].section);
    }
    ctx->modules[0].context = ctx;
    ctx->module_lock = &ctx->modules[0].section;
    rtl_tls_key_create_dtor(&ctx->thread_key, &thread_key_destructor, 0);
    rtl_mutex_init(&ctx->context_lock, 0x30040);
    rtl_cond_create(&ctx->traceback_cond, 0);
    char cwd[4096];
    int32_t count = 0;
    // The wrapper table is filled by now, so the directory is decoded as the UTF-8 it is; a name that
    // is not valid UTF-8 is not kept.
    if (getcwd(cwd, sizeof cwd) != nullptr &&
        btk_mbs_to_wcs_flags(nullptr, 0, &count, cwd, -1, kBtkConvCountAll) == 0) {
        ctx->start_directory =
            static_cast<char16_t*>(btk_sys_alloc((static_cast<size_t>(count) + 1) * sizeof(char16_t)));
        if (ctx->start_directory != nullptr &&
            btk_mbs_to_wcs_flags(ctx->start_directory, count + 1, &count, cwd, -1, 0) != 0) {
            btk_sys_free(ctx->start_directory);
            ctx->start_directory = nullptr;
        }
    }
    btk_env_record_put("LIBS_CTX", ctx);
    return ctx;
}

btkRtlContext* create_child(btkRtlContext* root) {
    int32_t index = -1;
    for (int32_t i = 1; i < kBtkModuleSlots && index < 0; ++i) {
        btk_cs_enter(&root->modules[i].section);
        if (root->modules[i].context == nullptr) {
            index = i;
        } else {
            btk_cs_leave(&root->modules[i].section);
        }
    }
    if (index < 0) {
        return nullptr;
    }
    btkRtlContext* ctx = new_context();
    if (ctx != nullptr) {
        ctx->root = root;
        ctx->flags = kBtkCtxInitialised | (root->flags & 0xFF);
        ctx->module_index = index;
        ctx->main_thread = root->main_thread;
        ctx->module_lock = &root->modules[index].section;
        rtl_handle_wrap(&ctx->thread_key, root->thread_key.impl, kBtkCreateNoOwnership);
        rtl_mutex_init_shared(&ctx->context_lock, rtl_mutex_native(&root->context_lock), nullptr,
                              kBtkCreateNoOwnership);
        root->modules[index].context = ctx;
        btk_atomic_increment(&root->use_count);
    }
    btk_cs_leave(&root->modules[index].section);
    return ctx;
}

void destroy_context(btkRtlContext* ctx) {
    if (ctx->root != ctx) {
        btkModuleSlot* slot = &ctx->root->modules[ctx->module_index];
        btk_cs_enter(&slot->section);
        slot->context = nullptr;
        btk_cs_leave(&slot->section);
        rtl_mutex_destroy(&ctx->context_lock);
    } else {
        // The root's lock was made without ownership so that the modules' wrappers share it; its
        // section ends with the root, also when the root module unbinds before the others.
        btk_critical_section* section = rtl_mutex_native(&ctx->context_lock);
        rtl_mutex_destroy(&ctx->context_lock);
        if (section != nullptr) {
            btk_cs_delete(section);
            btk_sys_free(section);
        }
        btk_sys_free(ctx->start_directory);
        for (int32_t i = 0; i < kBtkModuleSlots; ++i) {
            btk_cs_delete(&ctx->modules[i].section);
        }
        btk_sys_free(ctx->modules);
        if (ctx->traceback_cond != nullptr) {
            rtl_cond_destroy(ctx->traceback_cond);
            btk_sys_free(ctx->traceback_cond);
        }
        for (int32_t i = 0; i < ctx->cleanups.count; ++i) {
            btk_sys_array_free(&ctx->cleanups.items[i].pairs);
            btk_sys_array_free(&ctx->cleanups.items[i].threads);
        }
        btk_sys_array_free(&ctx->cleanups);
        btk_ntf_registry_free(ctx->service_slots[kBtkServiceSlotNotifications]);
    }
    btk_sys_free(ctx);
}

void unbind_at_exit() {
    btk_rtl_unbind();
}

int32_t bind(bool register_exit) {
    if (btk_atomic_increment(&g_bind_count) == 1) {
        g_state.store(BTK_E_IN_PROGRESS, std::memory_order_release);
        g_state.store(btk_rtl_init(), std::memory_order_release);
    }
    if (register_exit) {
        btk_at_module_exit(&unbind_at_exit);
    }
    return g_state.load(std::memory_order_acquire);
}

// Position of the module base in the root's sorted cleanup list, or where it would go.
int32_t find_module(btkRtlContext* root, void* base, bool* found) {
    int32_t lo = 0;
    int32_t hi = root->cleanups.count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (root->cleanups.items[mid].module_base < base) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    *found = lo < root->cleanups.count && root->cleanups.items[lo].module_base == base;
    return lo;
}

} // namespace

int32_t btk_heap_index_for_thread(int32_t thread_id) {
    if (g_heap_pool == nullptr || g_heap_pool->count <= 0) {
        return 0;
    }
    const uint32_t hash = static_cast<uint32_t>(thread_id) / 4u * kGoldenRatio;
    return static_cast<int32_t>(hash % static_cast<uint32_t>(g_heap_pool->count)) + 1;
}

int32_t btk_heap_pool_size() {
    return g_heap_pool != nullptr ? g_heap_pool->count : 0;
}

int32_t btk_rtl_bind() {
    return bind(true);
}

int32_t btk_rtl_bind_direct() {
    return bind(false);
}

int32_t btk_rtl_ensure_init() {
    return bind(false);
}

namespace {

void run_this_modules_cleanups() {
    btk_run_module_cleanups(reinterpret_cast<const void*>(&run_this_modules_cleanups));
}

void unbind_at_module_end(void*) {
    btk_rtl_unbind();
}

} // namespace

int32_t btk_rtl_ensure_init_for_module() {
    const int32_t status = btk_rtl_ensure_init();
    if (btk_register_module_cleanup(reinterpret_cast<const void*>(&run_this_modules_cleanups),
                                    &unbind_at_module_end, nullptr) < 0) {
        // No context to keep the clean-up in: the use ends here.
        btk_rtl_unbind();
        return status;
    }
    // The module's end (exit, or the unload of a loaded module) runs its clean-ups, whoever made their
    // entry; a second run finds none.
    static std::atomic<bool> end_arranged{false};
    if (!end_arranged.exchange(true)) {
        btk_at_module_exit(&run_this_modules_cleanups);
    }
    return status;
}

namespace {

// Set when the module's end handlers start: for the root module, the process exits.
constinit std::atomic<bool> g_module_ending{false};

// The root module's last use ends at process exit while other threads still hold thread records: their
// runs and their ends read the root context and the thread-data key, and the system ends them only after
// the exit handlers. The runtime stays bound for them and the process's end takes it.
bool others_still_need_the_runtime() {
    btkRtlContext* ctx = g_context.load(std::memory_order_acquire);
    if (!g_module_ending.load(std::memory_order_acquire) || ctx == nullptr || ctx->root != ctx) {
        return false;
    }
    const int32_t own = rtl_tls_get(&ctx->thread_key) != nullptr ? 1 : 0;
    return __atomic_load_n(&ctx->thread_records, __ATOMIC_ACQUIRE) > own;
}

} // namespace

void btk_rtl_unbind() {
    int32_t count = __atomic_load_n(&g_bind_count, __ATOMIC_ACQUIRE);
    do {
        if (count == 1 && others_still_need_the_runtime()) {
            return;
        }
    } while (!__atomic_compare_exchange_n(&g_bind_count, &count, count - 1, false, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));
    if (count - 1 == 0) {
        btk_rtl_shutdown();
        btk_memtable::end_managers();
        g_state.store(BTK_E_NOT_INITIALIZED, std::memory_order_release);
    }
}

// Bound to this module's handle, as the C library's own atexit binds it: a sanitizer's atexit runs
// every handler at process exit, when an unloaded module's code is gone.
int btk_at_module_exit(void (*handler)()) {
    return __cxxabiv1::__cxa_atexit(
        [](void* call) {
            g_module_ending.store(true, std::memory_order_release);
            reinterpret_cast<void (*)()>(call)();
        },
        reinterpret_cast<void*>(handler), &__dso_handle);
}

int32_t btk_rtl_use_count() {
    return __atomic_load_n(&g_bind_count, __ATOMIC_ACQUIRE);
}

int32_t btk_rtl_state() {
    return g_state.load(std::memory_order_acquire);
}

int32_t btk_rtl_init() {
    btk_memtable::fill_table();
    btk_rtl_wrappers_init();
    measure_machine();
    set_up_system_allocator();
    set_up_heap_pool();
    btk_num_cpu_threads();

    auto* root = static_cast<btkRtlContext*>(btk_env_record_get("LIBS_CTX"));
    if (root != nullptr && (root->kind != kContextKind || root->version >= 2 || root->self != root)) {
        root = nullptr;
    }
    btkRtlContext* const ctx = root != nullptr ? create_child(root) : create_root();
    g_context.store(ctx, std::memory_order_release);

    btk_memtable::install_alloc_hooks();
    // The Unicode mode is the one the environment gives at the start.
    btk_unicode_enabled();
    if (ctx != nullptr && rtl_tls_get(&ctx->thread_key) == nullptr) {
        btk_thread_record_new(nullptr);
    }
    btk_pvtpgm_init();
    memmgr_initialize();
    return ctx != nullptr ? btk_rtl_publish_rtlcore() : BTK_E_INVALID_ARG;
}

namespace {

// The record texts this module gave putenv; a text replaced by a newer one is freed only when it is
// one of these (an inherited or another module's text is not ours to free).
constinit char* g_env_texts[8] = {};

int put_env_text(char* kept, size_t name_length) {
    // The name is copied on the stack: this runs while the runtime shuts down, where an allocation
    // through operator new would bind the runtime afresh.
    char key[128];
    if (name_length >= sizeof key) {
        btk_sys_free(kept);
        return BTK_E_INVALID_ARG;
    }
    std::memcpy(key, kept, name_length);
    key[name_length] = '\0';
    const char* value = std::getenv(key);
    char* previous = value != nullptr ? const_cast<char*>(value) - name_length - 1 : nullptr;
    if (putenv(kept) != 0) {
        btk_sys_free(kept);
        return BTK_E_SYSTEM_ERROR;
    }
    char** free_slot = nullptr;
    for (char*& slot : g_env_texts) {
        if (previous != nullptr && slot == previous) {
            btk_sys_free(previous);
            slot = kept;
            return 0;
        }
        if (slot == nullptr && free_slot == nullptr) {
            free_slot = &slot;
        }
    }
    if (free_slot != nullptr) {
        *free_slot = kept;
    }
    return 0;
}

} // namespace

void btk_rtl_shutdown() {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        return;
    }
    btkRtlContext* root = ctx->root;
    if (btk_atomic_decrement(&root->use_count) == 0) {
        btkThreadRecord* record = static_cast<btkThreadRecord*>(rtl_tls_get(&ctx->thread_key));
        if (record != nullptr) {
            rtl_tls_set(&ctx->thread_key, nullptr);
            btk_thread_record_teardown_full(record);
            btk_sys_free(record);
            btk_atomic_decrement(&root->thread_records);
        }
        rtl_tls_key_destroy(&root->thread_key);
        if (ctx != root) {
            destroy_context(ctx);
        }
        char text[64];
        std::snprintf(text, sizeof text, "BTK_LIBS_CTX:%d=", record_pid());
        char* kept = static_cast<char*>(btk_sys_alloc(std::strlen(text) + 1));
        if (kept != nullptr) {
            std::strcpy(kept, text);
            put_env_text(kept, std::strlen(text) - 1);
        }
        destroy_context(root);
    } else {
        if (ctx != root) {
            btk_ntf_withdraw_module(ctx);
        }
        auto* record = static_cast<btkThreadRecord*>(rtl_tls_get(&ctx->thread_key));
        if (record != nullptr) {
            btk_thread_module_record_drop(record, -1);
        }
        destroy_context(ctx);
    }
    g_context.store(nullptr, std::memory_order_release);
}

btkRtlContext* btk_rtl_context() {
    return g_context.load(std::memory_order_acquire);
}

int btk_env_record_put(const char* name, const void* pointer) {
    char text[128];
    const int n = std::snprintf(text, sizeof text, "BTK_%s:%d=%" PRIxPTR, name, record_pid(),
                                reinterpret_cast<uintptr_t>(pointer));
    if (n <= 0 || n >= static_cast<int>(sizeof text)) {
        return BTK_E_INVALID_ARG;
    }
    // putenv keeps the text itself, so it comes from the allocator every module shares.
    char* kept = static_cast<char*>(btk_sys_alloc(static_cast<size_t>(n) + 1));
    if (kept == nullptr) {
        return BTK_E_NO_MEMORY;
    }
    std::memcpy(kept, text, static_cast<size_t>(n) + 1);
    return put_env_text(kept, std::strchr(kept, '=') - kept);
}

void* btk_env_record_get(const char* name) {
    char key[96];
    std::snprintf(key, sizeof key, "BTK_%s:%d", name, record_pid());
    const char* value = std::getenv(key);
    if (value == nullptr || *value == '\0') {
        return nullptr;
    }
    uintptr_t pointer = 0;
    if (std::sscanf(value, "%" SCNxPTR, &pointer) != 1) {
        return nullptr;
    }
    return reinterpret_cast<void*>(pointer);
}

namespace {

// A hook set before anything else used the runtime binds it, so that the hook is kept.
btkRtlContext* bound_context() {
    if (btkRtlContext* ctx = btk_rtl_context(); ctx != nullptr) {
        return ctx;
    }
    btk_rtl_ensure_init_for_module();
    return btk_rtl_context();
}

} // namespace

void btk_set_abort_hook(btk_abort_hook hook) {
    if (btkRtlContext* ctx = bound_context(); ctx != nullptr) {
        btkRtlContextLock hold(ctx);
        ctx->abort_hooks[0] = hook;
    }
}

void btk_set_crash_hook(btk_crash_hook hook) {
    if (btkRtlContext* ctx = bound_context(); ctx != nullptr) {
        btkRtlContextLock hold(ctx);
        ctx->crash_hook = hook;
    }
}

int btk_crash(const char* message) {
    btkRtlContext* ctx = btk_rtl_context();
    btk_crash_hook hook = nullptr;
    if (ctx != nullptr) {
        hook = ctx->crash_hook != nullptr ? ctx->crash_hook : ctx->root->crash_hook;
    }
    if (hook != nullptr) {
        return hook(message);
    }
    // The non-continuable exception of the original: nothing may resume after it.
    std::abort();
}

void btk_abort(const char* message, const char* detail, const char* file, int line) {
    btkRtlContext* ctx = btk_rtl_context();
    btk_abort_hook hook = nullptr;
    if (ctx != nullptr) {
        hook = ctx->abort_hooks[0];
        if (hook == nullptr) {
            hook =
                ctx->root->abort_hooks[0] != nullptr ? ctx->root->abort_hooks[0] : ctx->root->abort_hooks[1];
        }
    }
    if (hook != nullptr && hook(message, file, line, detail) == 0) {
        return;
    }
    if (message != nullptr) {
        std::fprintf(stdout, "%s\n", message);
        std::fflush(stdout);
    }
    if (ctx != nullptr && (ctx->flags & kBtkCtxNonInteractive) != 0) {
        btk_crash("Non-interactive mode - aborting");
    }
    btk_crash(message);
}

void btk_set_traceback_hook(btk_traceback_hook hook, int force) {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        return;
    }
    btkRtlContextLock hold(ctx);
    if (force != 0 || ctx->root == ctx) {
        ctx->traceback_hook = hook;
    }
    if (ctx->root == ctx) {
        btk_env_record_put("WIN_TRACEBACK", reinterpret_cast<const void*>(hook));
    }
}

int btk_call_traceback_hook(void* record) {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        return 0;
    }
    // The published record is never called: a code pointer is taken only from this process's contexts.
    btk_traceback_hook hook =
        ctx->traceback_hook != nullptr ? ctx->traceback_hook : ctx->root->traceback_hook;
    return hook != nullptr ? hook(record) : 0;
}

bool btk_traceback_claim(bool check_only) {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        return false;
    }
    btkRtlContext* root = ctx->root;
    const int32_t thread = btk_thread_id();
    btkRtlContextLock hold(ctx);
    // The writer's own thread faulting again never sees the flag clear: it gives up at once.
    if ((root->flags & kBtkCtxTracebackBusy) != 0 && root->traceback_thread == thread) {
        return false;
    }
    bool waited = false;
    while ((root->flags & kBtkCtxTracebackBusy) != 0) {
        rtl_cond_wait(root->traceback_cond, &ctx->context_lock);
        waited = true;
    }
    if (waited || (root->flags & kBtkCtxTracebackDone) != 0) {
        return false;
    }
    if (!check_only) {
        root->flags |= kBtkCtxTracebackBusy;
        root->traceback_thread = thread;
    }
    return true;
}

void btk_traceback_done() {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        return;
    }
    btkRtlContext* root = ctx->root;
    btkRtlContextLock hold(ctx);
    root->flags = (root->flags & ~kBtkCtxTracebackBusy) | kBtkCtxTracebackDone;
    rtl_cond_broadcast(root->traceback_cond);
}

int32_t btk_num_processor_cores() {
    int32_t cores = g_cores.load(std::memory_order_acquire);
    if (cores < 0) {
        cores = machine_setting(g_cores_setting, "R_NUM_PROCESSOR_CORES");
        if (cores < 0) {
            cores = count_cores();
        }
        g_cores.store(cores, std::memory_order_release);
    }
    return cores;
}

int32_t btk_num_cpu_threads() {
    int32_t threads = g_threads.load(std::memory_order_acquire);
    if (threads < 0) {
        threads = machine_setting(g_threads_setting, "R_NUM_CPU_THREADS");
        if (threads < 0) {
            const long online = sysconf(_SC_NPROCESSORS_ONLN);
            threads = online > 0 ? static_cast<int32_t>(online) : 1;
        }
        const int32_t cores = btk_num_processor_cores();
        if (threads < cores) {
            threads = cores;
        }
        g_threads.store(threads, std::memory_order_release);
    }
    return threads;
}

int32_t btk_page_size() {
    return g_page_size != 0 ? g_page_size : static_cast<int32_t>(sysconf(_SC_PAGESIZE));
}

int32_t btk_image_path_override(char16_t* buffer, int32_t size) {
    if (size == 0) {
        return 1;
    }
    if (buffer == nullptr) {
        return -1;
    }
    buffer[0] = u'\0';
    return 0;
}

namespace {

struct ModuleSearch {
    uintptr_t address;
    void* base;
};

// The object whose loaded segments hold the address, and where its mapping starts: the first page of
// its lowest segment, which is what dladdr names the object's base. dladdr also looks for the nearest
// symbol, a walk over the whole symbol table of a large static program.
int FindModuleBase(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    uintptr_t lowest = UINTPTR_MAX;
    bool inside = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        lowest = start < lowest ? start : lowest;
        inside = inside || (search->address >= start && search->address - start < segment.p_memsz);
    }
    if (!inside) {
        return 0;
    }
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    search->base = reinterpret_cast<void*>(lowest & ~(page - 1));
    return 1;
}

} // namespace

int32_t btk_module_of_address(void** base, const void* address) {
    if (base == nullptr || address == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    ModuleSearch search{reinterpret_cast<uintptr_t>(address), nullptr};
    if (dl_iterate_phdr(FindModuleBase, &search) == 0 || search.base == nullptr) {
        return BTK_E_MODULE_NOT_FOUND;
    }
    *base = search.base;
    return 0;
}

int btk_register_module_cleanup(const void* address, btk_cleanup_fn function, void* argument) {
    btkRtlContext* ctx = btk_rtl_context();
    void* base = nullptr;
    if (ctx == nullptr || function == nullptr || btk_module_of_address(&base, address) != 0) {
        return -1;
    }
    btkRtlContext* root = ctx->root;
    bool created = false;
    {
        btkRtlContextLock hold(ctx);
        btk_cs_enter(ctx->module_lock);
        bool found = false;
        const int32_t at = find_module(root, base, &found);
        bool ok = true;
        if (!found) {
            btkModuleCleanup entry{};
            entry.module_base = base;
            ok = btk_sys_array_insert(&root->cleanups, at, entry);
            created = ok;
        }
        if (ok) {
            ok = btk_sys_array_push(&root->cleanups.items[at].pairs, btkCleanupPair{function, argument});
        }
        btk_cs_leave(ctx->module_lock);
        if (!ok) {
            return -1;
        }
    }
    if (created) {
        // The runtime must outlive the module's clean-ups.
        btk_rtl_bind_direct();
    }
    return created ? 1 : 0;
}

int btk_unregister_module_cleanup(const void* address, btk_cleanup_fn function, void** argument) {
    btkRtlContext* ctx = btk_rtl_context();
    void* base = nullptr;
    if (ctx == nullptr || btk_module_of_address(&base, address) != 0) {
        return 0;
    }
    btkRtlContext* root = ctx->root;
    btkRtlContextLock hold(ctx);
    btk_cs_enter(ctx->module_lock);
    bool found = false;
    const int32_t at = find_module(root, base, &found);
    int result = 0;
    if (found) {
        btkSysArray<btkCleanupPair>& pairs = root->cleanups.items[at].pairs;
        for (int32_t i = pairs.count - 1; i >= 0; --i) {
            if (pairs.items[i].callback == function) {
                if (argument != nullptr) {
                    *argument = pairs.items[i].argument;
                }
                btk_sys_array_erase(&pairs, i);
                result = 1;
                break;
            }
        }
    }
    btk_cs_leave(ctx->module_lock);
    return result;
}

void btk_run_module_cleanups(const void* address) {
    btkRtlContext* ctx = btk_rtl_context();
    void* base = nullptr;
    if (ctx == nullptr || btk_module_of_address(&base, address) != 0) {
        return;
    }
    btkRtlContext* root = ctx->root;
    btkModuleCleanup entry{};
    {
        // Held over the walk of the threads too: a thread that ends meanwhile tears its records down
        // under the same lock, and leaves the list before it frees them.
        btkRtlContextLock hold(ctx);
        btk_cs_enter(ctx->module_lock);
        bool found = false;
        const int32_t at = find_module(root, base, &found);
        if (found) {
            entry = root->cleanups.items[at];
            btk_sys_array_erase(&root->cleanups, at);
        }
        btk_cs_leave(ctx->module_lock);
        if (!found) {
            return;
        }
        for (int32_t i = 0; i < entry.threads.count; ++i) {
            btkThreadRecord* record = entry.threads.items[i];
            for (int32_t m = 0; m < record->module_capacity; ++m) {
                if (record->modules[m] != nullptr) {
                    btk_module_record_remove_module(record->modules[m], base);
                }
            }
        }
    }
    for (int32_t i = entry.pairs.count - 1; i >= 0; --i) {
        entry.pairs.items[i].callback(entry.pairs.items[i].argument);
    }
    btk_sys_array_free(&entry.pairs);
    btk_sys_array_free(&entry.threads);
    btk_rtl_unbind();
}
