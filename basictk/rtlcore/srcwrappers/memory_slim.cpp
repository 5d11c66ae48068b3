// The slim memory style: every block is a plain block of the system allocator, so that memory checkers
// see each allocation on its own. Pools and arenas are thin layers over single allocations.
#include "basictk/rtlcore/srcwrappers/arena.h"
#include "basictk/rtlcore/srcwrappers/memory_table.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <cstring>
#include <mutex>

namespace btk_memtable {
namespace {

// Fills the operation table with functions that turn each getmem or pool request into its own
// system allocation. The getmem family and pool_getmem funnel through slim_alloc, which holds the
// rules for zero, negative and failed requests, while arenas get their chunks straight from
// btk_sys_alloc. With no managers here, manager queries answer null, zero or "no statistics".
// Pools exist only as entries in a fixed handle array, shared by all threads under g_clump_lock.
// Nothing is reachable until fill_slim stores the addresses in g_table.
constexpr int32_t kPoolHandles = 500;

// A pool is just this record: no slot list and no free list. A zero in_use marks the entry as
// free, so the zeroed array starts with every handle available.
struct PoolHandle {
    uint16_t in_use;
    uint16_t slot_size;
};

constinit PoolHandle g_pool_handles[kPoolHandles] = {};
// Guards in_use and slot_size of every handle; constant initialisation makes it usable from other
// static initialisers.
constinit std::mutex g_clump_lock;

// A zero size yields null without counting as a failure, even for callers that stop on failure. A
// negative size stops the process even for the getmem_null variants; stop_on_failure decides only
// what an exhausted allocator does.
void* slim_alloc(const char* label, int32_t size, bool stop_on_failure) {
    if (size == 0) {
        return nullptr;
    }
    if (size < 0) {
        misuse(label, "overmax request");
    }
    void* block = btk_sys_alloc(static_cast<size_t>(size));
    if (block == nullptr && stop_on_failure) {
        misuse(label, "out of memory");
    }
    return block;
}

void* slim_getmem(int32_t size) {
    return slim_alloc("getmem", size, true);
}
void* slim_memmgr_getmem(btk_memmgr*, int32_t size) {
    return slim_alloc("memmgr_getmem", size, true);
}
void* slim_getmem_null(int32_t size) {
    return slim_alloc("getmem_null", size, false);
}
void* slim_memmgr_getmem_null(btk_memmgr*, int32_t size) {
    return slim_alloc("getmem_null", size, false);
}
void* slim_getmem_null_align16(int32_t size) {
    return slim_alloc("getmem_null_align16", size, false);
}

// Resizes by allocate, copy and free, so any change of size, even a shrink, goes through a new
// block and old pointers become stale. A null block makes this a plain getmem, where size 0 gives
// null again.
void* slim_relocmem(void* block, int32_t size) {
    if (size < 0) {
        misuse("relocmem", "bad request");
    }
    if (block == nullptr) {
        return slim_alloc("getmem", size, true);
    }
    const size_t old_size = btk_sys_size(block);
    if (static_cast<size_t>(size) == old_size) {
        return block;
    }
    if (size == 0) {
        btk_sys_free(block);
        return nullptr;
    }
    void* moved = btk_sys_alloc(static_cast<size_t>(size));
    if (moved == nullptr) {
        misuse("ulmar_pure_realloc", "our of memory");
    }
    // Copies the smaller of the two sizes: growing 100 to 260 copies 100 bytes and leaves the
    // other 160 unset, shrinking 260 to 100 copies 100. The old block must stay alive until this
    // is done.
    std::memcpy(moved, block, old_size < static_cast<size_t>(size) ? old_size : static_cast<size_t>(size));
    btk_sys_free(block);
    return moved;
}

void slim_freemem(void* block) {
    btk_sys_free(block);
}

int32_t slim_getmem_size(const void* block) {
    return static_cast<int32_t>(btk_sys_size(block));
}

btk_memmgr* slim_no_manager(const void*) {
    return nullptr;
}
btk_memmgr* slim_no_create(int32_t, int32_t) {
    return nullptr;
}
btk_memmgr* slim_no_current() {
    return nullptr;
}
// Shared by several table slots that have no work without a manager, so changing its result
// affects all of them.
int slim_zero() {
    return 0;
}
int slim_one() {
    return 1;
}
int slim_hint(int) {
    return 0;
}
int slim_small_blocks(int, const void*) {
    return 0;
}
void slim_nothing() {}

// Clears the caller's word so that it never keeps a stale record pointer.
int slim_debug_record(btk_memmgr*, void** record_word) {
    if (record_word != nullptr) {
        *record_word = nullptr;
    }
    return 0;
}

// Each output is optional and is zeroed before the -1, so a caller that ignores the result still
// reads defined values.
int slim_statistics(int32_t* blocks, int64_t* bytes, int64_t* bytes_with_overhead, int64_t* peak_system) {
    for (int64_t* value : {bytes, bytes_with_overhead, peak_system}) {
        if (value != nullptr) {
            *value = 0;
        }
    }
    if (blocks != nullptr) {
        *blocks = 0;
    }
    return -1;
}

int slim_statistics_detail(int, btk_memmgr_pool_list* pools, int32_t* blocks, int64_t* bytes,
                           int64_t* bytes_with_overhead, int64_t* peak_system) {
    if (pools != nullptr) {
        pools->count = 0;
    }
    return slim_statistics(blocks, bytes, bytes_with_overhead, peak_system);
}

// The slim style keeps no peak.
void slim_no_peak(int64_t) {}
void slim_no_peak_hook(btk_memmgr_peak_hook) {}

int slim_initialize() {
    // The memory and clump locks are constant-initialised mutexes here; nothing can fail.
    return 0;
}

// The caller must hold g_clump_lock, since in_use is read here. The range test comes first so that
// a null or foreign pointer is rejected without being dereferenced.
PoolHandle* checked_handle(btk_pool* pool) {
    auto* handle = reinterpret_cast<PoolHandle*>(pool);
    if (handle < g_pool_handles || handle >= g_pool_handles + kPoolHandles || handle->in_use == 0) {
        misuse("pool_getmem", "invalid pool");
    }
    return handle;
}

btk_pool* slim_pool_create(int32_t slot_size, int32_t, int32_t) {
    // The upper bound is what the 16-bit slot_size can hold: 65535 fits, while 65536 would be
    // stored as 0.
    if (slot_size <= 0 || slot_size > 0xFFFF) {
        misuse("pool_create", "invalid request");
    }
    std::lock_guard<std::mutex> hold(g_clump_lock);
    // Takes the first free entry, so a destroyed pool's handle is soon reused and an old pointer
    // to it then names the new pool. With all 500 in use, the next create stops the process.
    for (PoolHandle& handle : g_pool_handles) {
        if (handle.in_use == 0) {
            handle.in_use = 1;
            handle.slot_size = static_cast<uint16_t>(slot_size);
            return reinterpret_cast<btk_pool*>(&handle);
        }
    }
    misuse("pool_create", "too many pools");
}

void* slim_pool_getmem(btk_pool* pool) {
    int32_t slot_size;
    {
        // The lock covers only the handle lookup; the size is copied out so that the allocation
        // itself runs unlocked.
        std::lock_guard<std::mutex> hold(g_clump_lock);
        slot_size = checked_handle(pool)->slot_size;
    }
    return slim_alloc("pool_getmem", slot_size, true);
}

// The pool is not consulted, so a slot can be freed without the lock and even after its pool was
// destroyed.
void slim_pool_freemem(btk_pool*, void* slot) {
    btk_sys_free(slot);
}

void slim_pool_reset(btk_pool* pool) {
    std::lock_guard<std::mutex> hold(g_clump_lock);
    checked_handle(pool);
}

// Gives back only the handle; slots still held stay allocated until they reach pool_freemem.
void slim_pool_destroy(btk_pool* pool) {
    std::lock_guard<std::mutex> hold(g_clump_lock);
    checked_handle(pool)->in_use = 0;
}

// Unlike slim_alloc, a failure here goes back to the arena code as null instead of stopping the
// process.
void* arena_chunk_alloc(btk_memmgr*, size_t size) {
    return btk_sys_alloc(size);
}

constexpr btk_arena_impl::ChunkSource kSlimChunks = {&arena_chunk_alloc, &btk_sys_free, true};

btk_arena* slim_arena_create(btk_memmgr*, int32_t chunk_size, int32_t flags) {
    return btk_arena_impl::create(nullptr, chunk_size, flags, &kSlimChunks);
}

} // namespace

// The har and xar slots are not set here. The set template deduces one function type from both
// arguments, so a function whose signature differs from its slot does not compile.
void fill_slim() {
    Table& t = g_table;
    set(t.getmem, &slim_getmem);
    set(t.memmgr_getmem, &slim_memmgr_getmem);
    set(t.getmem_null, &slim_getmem_null);
    set(t.memmgr_getmem_null, &slim_memmgr_getmem_null);
    set(t.getmem_null_align16, &slim_getmem_null_align16);
    set(t.memmgr_getmem_any, &slim_memmgr_getmem);
    set(t.relocmem, &slim_relocmem);
    set(t.freemem, &slim_freemem);
    set(t.getmem_size, &slim_getmem_size);
    set(t.memmgr_of_block, &slim_no_manager);
    set(t.memmgr_check_pools, &slim_zero);
    set(t.memmgr_out_of_memory, &slim_zero);
    set(t.memmgr_debug_record, &slim_debug_record);
    set(t.memmgr_statistics, &slim_statistics);
    set(t.memmgr_statistics_detail, &slim_statistics_detail);
    set(t.memmgr_update_peak, &slim_no_peak);
    set(t.memmgr_set_peak_hook, &slim_no_peak_hook);
    set(t.memmgr_initialize, &slim_initialize);
    set(t.memmgr_print_statistics, &slim_zero);
    set(t.memmgr_is_slim, &slim_one);
    set(t.memmgr_hint, &slim_hint);
    set(t.memmgr_current, &slim_no_current);
    set(t.memmgr_small_blocks, &slim_small_blocks);
    set(t.memmgr_trim, &slim_nothing);
    set(t.memmgr_shared, &slim_no_current);
    set(t.memmgr_create, &slim_no_create);
    set(t.pool_create, &slim_pool_create);
    set(t.pool_getmem, &slim_pool_getmem);
    set(t.pool_freemem, &slim_pool_freemem);
    set(t.pool_reset, &slim_pool_reset);
    set(t.pool_destroy, &slim_pool_destroy);
    set(t.arena_create, &slim_arena_create);
    set(t.arena_bytes_in_use, &btk_arena_impl::bytes_in_use);
    set(t.arena_print, &btk_arena_impl::print);
    set(t.arena_destroy, &btk_arena_impl::destroy);
    set(t.arena_reset, &btk_arena_impl::reset);
    set(t.arena_getmem, &btk_arena_impl::get);
    set(t.arena_release, &btk_arena_impl::release);
    set(t.arena_check, &btk_arena_impl::check);
}

} // namespace btk_memtable
