// The memory API's entry points: each jumps through its slot. Before binding a slot holds its lazy entry,
// which binds the runtime and then calls through the same slot again.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/memory_debug.h"
#include "basictk/rtlcore/srcwrappers/memory_table.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace btk_memtable {
namespace {

// One instantiation per table member, since the member pointer is a template argument: two slots
// of the same signature still get different entries, and each can tell whether its own slot is
// still unbound.
template <auto Member, typename F> struct Lazy;

template <auto Member, typename R, typename... A> struct Lazy<Member, R (*)(A...)> {
    static R call(A... args) {
        btk_rtl_bind();
        // A second thread can get here while the first still initialises: fill the table itself.
        if ((g_table.*Member).load(std::memory_order_acquire) == &call) {
            // Without this fill the load below could return this same entry and recurse without
            // end.
            fill_table();
        }
        return (g_table.*Member).load(std::memory_order_relaxed)(args...);
    }
};

// -1 until the first fill decides, then 0 for pooled or 1 for slim; it does not change after that.
constinit std::atomic<int> g_style{-1};
constinit std::atomic<bool> g_checks{false};

bool any_manager_usable(btk_memmgr*) {
    return true;
}

void no_managers(int (*)(btk_memmgr*, int32_t, void*, int), void*, int) {}

void nothing_to_end() {}

} // namespace

bool (*manager_usable)(btk_memmgr* mgr) = &any_manager_usable;
void (*visit_managers)(int (*visitor)(btk_memmgr*, int32_t, void*, int), void* user, int flag) = &no_managers;
void (*end_managers)() = &nothing_to_end;

bool checks_on() {
    return g_checks.load(std::memory_order_relaxed);
}

#define BTK_MEMTABLE_LAZY(slot, name, result, params) {&Lazy<&Table::name, name##_fn>::call},
// Constant-initialised, so an allocation made by another file's dynamic initialiser already finds
// callable slots.
constinit Table g_table = {BTK_MEMTABLE_SLOTS(BTK_MEMTABLE_LAZY)};
#undef BTK_MEMTABLE_LAZY

// Also false while the style is undecided (-1), so the answer means something only once the table
// is filled.
bool slim_style() {
    return g_style.load(std::memory_order_relaxed) == 1;
}

// May run in several threads at once and more than once: the style is settled a single time and
// each run then stores that style's functions.
void fill_table() {
    int style = g_style.load(std::memory_order_acquire);
    if (style < 0) {
        const char* value = std::getenv("ULMAR_MEMMGR_STYLE");
        // The match is exact and case-sensitive; an unset variable or any other text gives 0, the
        // pooled style.
        style = value != nullptr && (std::strcmp(value, "slim") == 0 || std::strcmp(value, "purify") == 0);
        int expected = -1;
        // The first thread to get here decides. For a loser the failed exchange writes the
        // winner's value into expected: having computed 0 but finding 1, it goes on with 1, so the
        // table never mixes two styles.
        if (!g_style.compare_exchange_strong(expected, style)) {
            style = expected;
        }
    }
    if (style == 1) {
        fill_slim();
    } else {
        fill_pooled();
    }
    // The pooled fill leaves slots such as xar_alloc and har_access alone, so this call is needed
    // in that style too.
    fill_arrays(style == 1);
}

void print_line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Through the runtime's own printf engine, which needs no heap for these lines.
    btk_vprintf(format, args);
    va_end(args);
    // abort need not flush stdio, so without this the last line before misuse stops the process
    // could be lost.
    std::fflush(stdout);
}

// Does not return and, unlike memmgr_fatal, does not run the break hook.
void misuse(const char* label, const char* message) {
    print_line("%s:  %s\n", label, message);
    std::abort();
}

} // namespace btk_memtable

using btk_memtable::g_table;

// Entry points are written out so that each keeps its parameter names readable in a debugger.
void* getmem(int32_t size) {
    // In the pooled style size 0 gives NULL, a negative size stops the process, and a failed
    // allocation prints a line and gives NULL.
    return g_table.getmem.load(std::memory_order_relaxed)(size);
}
// The pooled style takes a NULL manager to mean the calling thread's current one.
void* memmgr_getmem(btk_memmgr* mgr, int32_t size) {
    return g_table.memmgr_getmem.load(std::memory_order_relaxed)(mgr, size);
}
// Differs from getmem in the pooled style by staying silent when the heap is exhausted; a negative
// size still stops the process.
void* getmem_null(int32_t size) {
    return g_table.getmem_null.load(std::memory_order_relaxed)(size);
}
void* memmgr_getmem_null(btk_memmgr* mgr, int32_t size) {
    return g_table.memmgr_getmem_null.load(std::memory_order_relaxed)(mgr, size);
}
// The pooled style rounds the size up to a multiple of 16 (20 becomes 32) and takes the block from
// the shared manager, whichever thread calls.
void* getmem_null_align16(int32_t size) {
    return g_table.getmem_null_align16.load(std::memory_order_relaxed)(size);
}
void* memmgr_getmem_any(btk_memmgr* mgr, int32_t size) {
    return g_table.memmgr_getmem_any.load(std::memory_order_relaxed)(mgr, size);
}
// In the pooled style a NULL block allocates and size 0 frees and gives NULL. When growing fails
// the result is NULL but the old block stays valid, so the caller must not overwrite its only
// pointer with the result.
void* relocmem(void* block, int32_t size) {
    return g_table.relocmem.load(std::memory_order_relaxed)(block, size);
}
void freemem(void* block) {
    g_table.freemem.load(std::memory_order_relaxed)(block);
}
// Takes the address of the caller's pointer, as void* so that a pointer to any object pointer
// converts without a cast.
void freemem_and_clear(void* block_address) {
    if (block_address == nullptr) {
        return;
    }
    void** slot = static_cast<void**>(block_address);
    freemem(*slot);
    *slot = nullptr;
}
// The usable size, not the requested one: the pooled style rounds up to 8 bytes, so a block asked
// for with 20 reports 24. NULL reports 0.
int32_t getmem_size(const void* block) {
    return g_table.getmem_size.load(std::memory_order_relaxed)(block);
}
// NULL in the pooled style also for a slot from a pool_create pool, which belongs to no manager.
btk_memmgr* memmgr_of_block(const void* block) {
    return g_table.memmgr_of_block.load(std::memory_order_relaxed)(block);
}
int memmgr_check_pools() {
    return g_table.memmgr_check_pools.load(std::memory_order_relaxed)();
}
// Sticky in the pooled style: once an allocation has failed it keeps answering 1, even if later
// ones succeed.
int memmgr_out_of_memory() {
    return g_table.memmgr_out_of_memory.load(std::memory_order_relaxed)();
}
// The word receives the address of the manager's record field, not the record. In the pooled style
// asking for it also switches small blocks off, because only plain blocks have a tag word for the
// tracking id.
int memmgr_debug_record(btk_memmgr* mgr, void** record_word) {
    return g_table.memmgr_debug_record.load(std::memory_order_relaxed)(mgr, record_word);
}
int memmgr_statistics(int32_t* blocks, int64_t* bytes, int64_t* bytes_with_overhead, int64_t* peak_system) {
    return g_table.memmgr_statistics.load(std::memory_order_relaxed)(blocks, bytes, bytes_with_overhead,
                                                                     peak_system);
}
// In the pooled style each result pointer may be NULL. The pool list's count can exceed its
// capacity: with room for 10 and 12 pools found, count is 12 and 10 entries are filled, so a
// caller must bound its loop by both.
int memmgr_statistics_detail(int detail, btk_memmgr_pool_list* pools, int32_t* blocks, int64_t* bytes,
                             int64_t* bytes_with_overhead, int64_t* peak_system) {
    return g_table.memmgr_statistics_detail.load(std::memory_order_relaxed)(detail, pools, blocks, bytes,
                                                                            bytes_with_overhead, peak_system);
}
// The pooled style only ever raises the peak, and runs the peak hook when it does; reading the
// statistics comes through the same step.
void memmgr_update_peak(int64_t system_size) {
    g_table.memmgr_update_peak.load(std::memory_order_relaxed)(system_size);
}
void memmgr_set_peak_hook(btk_memmgr_peak_hook hook) {
    g_table.memmgr_set_peak_hook.load(std::memory_order_relaxed)(hook);
}
// Turns on per-thread managers in the pooled style; until then a thread without its own manager is
// served by the shared one.
int memmgr_initialize() {
    return g_table.memmgr_initialize.load(std::memory_order_relaxed)();
}
int memmgr_print_statistics() {
    return g_table.memmgr_print_statistics.load(std::memory_order_relaxed)();
}
int memmgr_is_slim() {
    return g_table.memmgr_is_slim.load(std::memory_order_relaxed)();
}
int memmgr_hint(int hint) {
    return g_table.memmgr_hint.load(std::memory_order_relaxed)(hint);
}
btk_memmgr* memmgr_current() {
    return g_table.memmgr_current.load(std::memory_order_relaxed)();
}
// Gives back the previous state of the switch in the pooled style, so that a caller can restore
// it.
int memmgr_small_blocks(int on, const void* chunk) {
    return g_table.memmgr_small_blocks.load(std::memory_order_relaxed)(on, chunk);
}
// The pooled style acts only when more than 4 deferred batches of up to 64 blocks wait for the
// calling thread's manager.
void memmgr_trim() {
    g_table.memmgr_trim.load(std::memory_order_relaxed)();
}
btk_memmgr* memmgr_shared() {
    return g_table.memmgr_shared.load(std::memory_order_relaxed)();
}
// In the pooled style owner 0 together with flag 1 or 4 means the calling thread, and the result
// is NULL once 64 managers exist.
btk_memmgr* memmgr_create(int32_t flags, int32_t owner) {
    return g_table.memmgr_create.load(std::memory_order_relaxed)(flags, owner);
}
int memmgr_debug_mode() {
    return 0;
}
void memmgr_set_checks(int on) {
    btk_memtable::g_checks.store(on != 0, std::memory_order_relaxed);
}
void memmgr_info(const char* label, const char* format, ...) {
    // On the stack, so that a report about a failing heap needs no block from it. Text beyond 511
    // characters is cut off.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (label != nullptr) {
        btk_memtable::print_line("%s: %s (MEMMGR_INFO)\n", label, message);
    } else {
        btk_memtable::print_line("%s (MEMMGR_INFO)\n", message);
    }
}
btk_pool* pool_create(int32_t slot_size, int32_t chunk_size, int32_t flags) {
    return g_table.pool_create.load(std::memory_order_relaxed)(slot_size, chunk_size, flags);
}
void* pool_getmem(btk_pool* pool) {
    return g_table.pool_getmem.load(std::memory_order_relaxed)(pool);
}
// The pooled style ignores the pool argument and finds the pool through the slot's own header.
void pool_freemem(btk_pool* pool, void* slot) {
    g_table.pool_freemem.load(std::memory_order_relaxed)(pool, slot);
}
// The pooled style keeps the first page and frees the other linked ones, so every slot handed out
// earlier becomes invalid.
void pool_reset(btk_pool* pool) {
    g_table.pool_reset.load(std::memory_order_relaxed)(pool);
}
void pool_destroy(btk_pool* pool) {
    g_table.pool_destroy.load(std::memory_order_relaxed)(pool);
}
void* har_access(const void* har, int32_t index, int32_t* chunk, int32_t* offset) {
    return g_table.har_access.load(std::memory_order_relaxed)(har, index, chunk, offset);
}
void* har_append(void* har, int32_t n, const void* source) {
    return g_table.har_append.load(std::memory_order_relaxed)(har, n, source);
}
void har_remove(void* har, int32_t index, int32_t n) {
    g_table.har_remove.load(std::memory_order_relaxed)(har, index, n);
}
void har_shrink(void* har, int32_t n) {
    g_table.har_shrink.load(std::memory_order_relaxed)(har, n);
}
void* xar_alloc(int32_t count, int32_t elem_size, int32_t growth) {
    return g_table.xar_alloc.load(std::memory_order_relaxed)(count, elem_size, growth);
}
void* memmgr_xar_alloc(btk_memmgr* mgr, int32_t count, int32_t elem_size, int32_t growth) {
    return g_table.memmgr_xar_alloc.load(std::memory_order_relaxed)(mgr, count, elem_size, growth);
}
void* xar_append_slot(void* array, int32_t n, const void* source) {
    return g_table.xar_append.load(std::memory_order_relaxed)(array, n, source);
}
void* xar_extend(void* array, int32_t n) {
    return g_table.xar_extend.load(std::memory_order_relaxed)(array, n);
}
void xar_free(void* array) {
    g_table.xar_free.load(std::memory_order_relaxed)(array);
}
void* xar_last(void* array) {
    return g_table.xar_last.load(std::memory_order_relaxed)(array);
}
void* xar_shrink(void* array, int32_t n) {
    return g_table.xar_shrink.load(std::memory_order_relaxed)(array, n);
}
int32_t xar_count(const void* array) {
    return g_table.xar_count.load(std::memory_order_relaxed)(array);
}
int32_t xar_count_safe(const void* array) {
    return g_table.xar_count_safe.load(std::memory_order_relaxed)(array);
}
int32_t xar_reserved_size(const void* array) {
    return g_table.xar_reserved_size.load(std::memory_order_relaxed)(array);
}
void* xar_resize(void* array, int32_t count) {
    return g_table.xar_resize.load(std::memory_order_relaxed)(array, count);
}
int xar_resize_w_check(void* array, int32_t count) {
    return g_table.xar_resize_w_check.load(std::memory_order_relaxed)(array, count);
}
void xar_params(const void* array, int32_t* elem_size, int32_t* growth, int32_t* count, int32_t* max_count) {
    g_table.xar_params.load(std::memory_order_relaxed)(array, elem_size, growth, count, max_count);
}
void* xar_insert(void* array, int32_t index, int32_t n, const void* source) {
    return g_table.xar_insert.load(std::memory_order_relaxed)(array, index, n, source);
}
void* xar_remove(void* array, int32_t index, int32_t n) {
    return g_table.xar_remove.load(std::memory_order_relaxed)(array, index, n);
}
void* xar_replicate(void* array, int32_t from, int32_t to) {
    return g_table.xar_replicate.load(std::memory_order_relaxed)(array, from, to);
}
int xar_check(const void* array) {
    return g_table.xar_check.load(std::memory_order_relaxed)(array);
}
void* xar_cpy(const void* array, void* out) {
    return g_table.xar_cpy.load(std::memory_order_relaxed)(array, out);
}
// The pooled style first reuses an array that gxar_begin parked with this manager, emptied and
// given the new element size; otherwise it makes a new one.
void* memmgr_xar_growth_begin(btk_memmgr* mgr, int32_t elem_size) {
    return g_table.memmgr_xar_growth_begin.load(std::memory_order_relaxed)(mgr, elem_size);
}
void* xar_growth_begin(int32_t elem_size) {
    return g_table.xar_growth_begin.load(std::memory_order_relaxed)(elem_size);
}
// In the pooled style the caller's pointer ends up NULL: the array is copied to out when that is
// given, then parked with its manager, or freed when the manager is shared or owned by another
// thread.
void gxar_begin(void* array, void* out) {
    g_table.gxar_begin.load(std::memory_order_relaxed)(array, out);
}
int32_t xar_max_count(int32_t elem_size) {
    return g_table.xar_max_count.load(std::memory_order_relaxed)(elem_size);
}
btk_arena* arena_create(btk_memmgr* mgr, int32_t chunk_size, int32_t flags) {
    return g_table.arena_create.load(std::memory_order_relaxed)(mgr, chunk_size, flags);
}
int64_t arena_bytes_in_use(btk_arena* arena) {
    return g_table.arena_bytes_in_use.load(std::memory_order_relaxed)(arena);
}
void arena_print(btk_arena* arena) {
    g_table.arena_print.load(std::memory_order_relaxed)(arena);
}
void arena_destroy(btk_arena* arena) {
    g_table.arena_destroy.load(std::memory_order_relaxed)(arena);
}
void arena_reset(btk_arena* arena) {
    g_table.arena_reset.load(std::memory_order_relaxed)(arena);
}
void* arena_getmem(btk_arena* arena, int32_t size) {
    return g_table.arena_getmem.load(std::memory_order_relaxed)(arena, size);
}
void arena_release(btk_arena* arena, void* mark) {
    g_table.arena_release.load(std::memory_order_relaxed)(arena, mark);
}
int arena_check(btk_arena* arena) {
    return g_table.arena_check.load(std::memory_order_relaxed)(arena);
}

// Allocation hooks. They bind lazily like the table; after binding they hold btk_malloc, btk_realloc
// and freemem.
namespace {

// Sizes the memory API cannot express are refused here rather than truncated to 32 bits.
int32_t hook_size(size_t size) {
    // The pooled allocator's own bound, which leaves room for header and rounding: 2147483583
    // passes, 2147483584 gives -1.
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 64) {
        return -1;
    }
    // Zero becomes 1 because relocmem treats 0 as a free: btk_realloc(block, 0) shrinks the block
    // instead of releasing it.
    return size == 0 ? 1 : static_cast<int32_t>(size);
}

void* lazy_hook_malloc(size_t size);
void* lazy_hook_realloc(void* block, size_t size);
void lazy_hook_free(void* block);

constinit btk_alloc_hooks g_hooks = {&lazy_hook_malloc, &lazy_hook_realloc, &lazy_hook_free};

void install_hooks_if_lazy() {
    btk_rtl_bind();
    // Tested after the bind, so that a malloc hook already replaced by then is not overwritten.
    if (g_hooks.malloc == &lazy_hook_malloc) {
        btk_memtable::install_alloc_hooks();
    }
}

void* lazy_hook_malloc(size_t size) {
    install_hooks_if_lazy();
    // Through the table again rather than straight to btk_malloc, so that a caller's replacement
    // is honoured.
    return g_hooks.malloc(size);
}
void* lazy_hook_realloc(void* block, size_t size) {
    install_hooks_if_lazy();
    return g_hooks.realloc(block, size);
}
void lazy_hook_free(void* block) {
    install_hooks_if_lazy();
    g_hooks.free(block);
}

} // namespace

// Overwrites all three members without looking; the test for lazy entries is the caller's part.
// The members are plain pointers, hence the atomic builtins.
void btk_memtable::install_alloc_hooks() {
    __atomic_store_n(&g_hooks.malloc, &btk_malloc, __ATOMIC_RELEASE);
    __atomic_store_n(&g_hooks.realloc, &btk_realloc, __ATOMIC_RELEASE);
    __atomic_store_n(&g_hooks.free, &freemem, __ATOMIC_RELEASE);
}

// The live table, not a copy: a hook written into it takes effect for btk_hooked_realloc.
btk_alloc_hooks* btk_get_alloc_hooks() {
    return &g_hooks;
}

// Goes to getmem and not through the hooks, since the malloc hook is normally this very function.
void* btk_malloc(size_t size) {
    const int32_t n = hook_size(size);
    return n < 0 ? nullptr : getmem(n);
}

// For a refused size the old block is left untouched and still belongs to the caller.
void* btk_realloc(void* block, size_t size) {
    const int32_t n = hook_size(size);
    return n < 0 ? nullptr : relocmem(block, n);
}

void* btk_hooked_realloc(void* block, size_t size) {
    return g_hooks.realloc(block, size);
}

void btk_free(void* block) {
    freemem(block);
}

// The manager's side of memory-debug tracking (memory_debug.h).
namespace {

constinit std::atomic<memmgr_plain_hook> g_break_hook{nullptr};
constinit std::atomic<memmgr_plain_hook> g_not_released_hook{nullptr};

int check_one(btk_memmgr* mgr, int32_t, void*, int) {
    void** field = nullptr;
    if (memmgr_debug_record_slot(mgr, &field) == 0 || *field == nullptr) {
        return 0;
    }
    // The record begins with its hook table, so one pointer serves as both the table and the
    // record argument.
    auto* hooks = static_cast<memmgr_debug_hooks*>(*field);
    if (hooks->check != nullptr) {
        hooks->check(mgr, hooks);
    }
    return 0;
}

} // namespace

extern "C" int memmgr_kind() {
    return 2;
}

// memmgr_debug_record hands the field's address back as a plain void*, and the cast restores its
// level. out is written on failure too, so it must not be NULL.
extern "C" int memmgr_debug_record_slot(btk_memmgr* mgr, void*** out) {
    void* word = nullptr;
    const int ok = memmgr_debug_record(mgr, &word);
    *out = ok != 0 ? static_cast<void**>(word) : nullptr;
    return *out != nullptr ? 1 : 0;
}

// The pooled walk copies the manager list under its lock and calls the visitor after letting go,
// so the visitor may itself call functions that take that lock.
extern "C" void memmgr_visit_all(memmgr_visitor_fn visitor, void* user, int flag) {
    memmgr_current(); // binds the runtime, so the style's walk is in place
    btk_memtable::visit_managers(visitor, user, flag);
}

extern "C" int memmgr_is_shared(btk_memmgr*) {
    return 0;
}

// Has a lasting effect in the pooled style: looking up the records switches small blocks off.
extern "C" int memmgr_check_all() {
    memmgr_visit_all(&check_one, nullptr, 0);
    return memmgr_check_pools();
}

extern "C" int memmgr_strict() {
    return btk_memtable::checks_on() ? 1 : 0;
}

extern "C" void memmgr_break() {
    // Loaded once into a local, so that the pointer tested is the one called even if another
    // thread swaps the hook in between.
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
    // Outside the size test: a block of size 0 prints nothing but still reaches the hook.
    if (memmgr_plain_hook hook = g_not_released_hook.load(); hook != nullptr) {
        hook();
    }
}

extern "C" memmgr_plain_hook memmgr_set_break_hook(memmgr_plain_hook hook) {
    return g_break_hook.exchange(hook);
}

extern "C" memmgr_plain_hook memmgr_set_not_released_hook(memmgr_plain_hook hook) {
    return g_not_released_hook.exchange(hook);
}
