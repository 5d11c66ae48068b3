// The pooled memory style: up to 64 memory managers, one per thread on demand plus the shared one. A
// thread's own manager is used without a lock; blocks that other threads free wait in its deferred
// batches until the owner frees, trims or ends. Freed memory is overwritten with 0xFF.
#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/arena.h"
#include "basictk/rtlcore/srcwrappers/memory_debug.h"
#include "basictk/rtlcore/srcwrappers/memory_table.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/sys_heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

// Named, not anonymous: the manager record below holds these and has external linkage.
namespace btk_pooled_detail {

constexpr int32_t kMaxManagers = 64;
constexpr int32_t kBatchSize = 64;
constexpr int32_t kTrimBatches = 4;
constexpr int32_t kPoisonWhole = 3999;
constexpr int32_t kPoisonEnds = 1000;
constexpr int32_t kReleased = -1;
constexpr uint32_t kLongHeader = 2;
constexpr uint8_t kSlotKind = 's';

constexpr int32_t kFlagThreadOwned = 1;
constexpr int32_t kFlagNoZero = 2;
constexpr int32_t kFlagOwnedNoLock = 4;

struct Batch {
    Batch* next;
    int32_t count;
    void* blocks[kBatchSize];
};

// Statistics are read by other threads, so they are atomics; the owner's updates stay plain stores.
struct Counter {
    std::atomic<int64_t> value{0};
    void add(int64_t n) { value.store(value.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }
    void add_shared(int64_t n) { value.fetch_add(n, std::memory_order_relaxed); }
    int64_t get() const { return value.load(std::memory_order_relaxed); }
};

constexpr int32_t kSmallMax = 1024;
constexpr int32_t kClassCount = kSmallMax / 8;
constexpr int32_t kClassSlots = 128;
constexpr int32_t kClassChunkCap = 65500;
constexpr int32_t kDefaultChunk = 65435;
constexpr int32_t kPageCache = 8;
constexpr uint16_t kPageMarker = 0x8531;
constexpr uint8_t kSlotFree = 0xF5;
// A 40-byte page header, then the slots: each slot's 8-byte header ends on a 16-byte boundary and its
// stride is a multiple of 16, so every slot is 16-byte aligned.
constexpr int32_t kSlotsStart = 40;

struct SlotHeader {
    uint32_t tag;
    uint8_t state;
    uint8_t reserved;
    uint16_t index; // own position while in use, the next free position while free (8-byte units)
};
static_assert(sizeof(SlotHeader) == 8);

// Plain blocks that the owner of a manager frees are kept by size class for its next allocations, so
// the common free and the allocation after it skip the heap's own bins. A kept block holds 0xFF from
// its header on, as every freed block does, and is zeroed when it is given out again. The address
// sanitizer sees only what goes back to the heap, so its builds keep nothing.
// (GCC names the sanitizer by a macro, clang by a feature.)
#if defined(__SANITIZE_ADDRESS__)
#define BTK_POOLED_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BTK_POOLED_ASAN 1
#endif
#endif
#if defined(BTK_POOLED_ASAN)
constexpr bool kKeepFreed = false;
#else
constexpr bool kKeepFreed = true;
#endif
constexpr int32_t kKeptLargest = 1024;
constexpr int32_t kKeptDepth = 64;
constexpr int64_t kKeptBytes = 256 * 1024; // of one manager, headers included

constexpr int32_t kKeptClasses = kKeptLargest / 8;
struct KeptBlocks {
    void* blocks[kKeptClasses][kKeptDepth];
};

} // namespace btk_pooled_detail

using namespace btk_pooled_detail;

struct btk_pool;

struct SlotPage {
    btk_pool* pool;
    SlotPage* prev;
    SlotPage* next;
    uint16_t first_free;
    uint16_t in_use;
    uint16_t marker;
    // Slots from this position on were never given out and their headers are not written yet: the free
    // list ends there, so a fresh page touches only the slots it hands out.
    uint16_t fresh;
    // Copies of the pool's fields, so that the common take and free of a size class's slot read no
    // more than its page and the manager: the index of the pool's manager (kNoManager for a pool of
    // pool_create and for a manager with a block lock, whose slots always take the general path),
    // the slot's usable bytes and whether it is filled.
    uint8_t manager_index;
    bool fills;
    uint16_t usable;
    uint16_t end;       // the position after the last slot
    uint8_t size_class; // of a manager's size-class pool
};
static_assert(sizeof(SlotPage) <= kSlotsStart);
constexpr uint8_t kNoManager = 0xFF;

struct btk_pool {
    SlotPage* first;
    SlotPage* last;
    SlotPage* spare;
    int32_t owner;
    std::mutex lock;
    bool locked;
    bool no_zero;
    bool page_aligned;
    bool default_chunk;
    int32_t page_count;
    int32_t slot_size;
    int32_t stride;
    int32_t chunk;
    int32_t page_bytes;
    btk_memmgr* manager; // a size class's manager; NULL for a pool of pool_create
    // Where the manager keeps a copy of `first` for the common take (NULL: no copy).
    SlotPage** first_copy;
};

struct btk_memmgr {
    // Managers sit next to each other in the system heap and each is written by its own thread on
    // every allocation: a cache line at each end keeps one thread's writes off its neighbour's lines.
    char guard_before[64];
    // Owner thread id; 0 for a manager without owner, kReleased while it waits for reuse.
    std::atomic<int32_t> owner;
    int32_t flags;
    bool shared_kind;
    bool has_block_lock;
    std::mutex block_lock;
    std::mutex deferred_lock;
    Batch* deferred;
    std::atomic<int32_t> deferred_batches;
    void* parked;
    void* debug_record;
    std::mutex class_lock;
    // One pool per 8-byte size class, made on first use; in the record, so that taking a slot loads
    // one pointer fewer. Read without the class lock: published whole once made.
    std::atomic<btk_pool*> classes[kClassCount];
    // Each size class's first page, kept with the pool's own by a manager without block lock, so that
    // the common take reads the page straight from the manager.
    SlotPage* class_first[kClassCount];
    void* page_cache[kPageCache];
    int32_t cached_pages;
    bool default_chunk;
    bool registering = false; // a size class is being made
    // Plain blocks, slots and pages are counted apart, so that a block or a slot changes two counters;
    // the statistics sum them when read. Bytes including headers are the plain blocks' bytes, 16 per
    // plain block and the pages' bytes, which hold the slots.
    Counter bytes;
    Counter blocks;
    Counter slot_bytes;
    Counter slots;
    Counter page_bytes;
    // The common take and free of a size class's slot count it here alone, by its class, so that
    // they change one counter.
    Counter class_slots[kClassCount];
    // Touched by the owner only; the blocks' table is made on its first free of a block that it keeps.
    KeptBlocks* kept;
    int64_t kept_bytes;
    uint8_t kept_count[kKeptClasses];
    int32_t index;
    int32_t next_free;
    int32_t heap_index;
    char guard_after[64];
};

namespace btk_memtable {
namespace {

// 16 bytes, so that every block stays 16-byte aligned: {manager, tag word, size word}; the size word's
// low byte, read at block minus 4, tells the kind, and bit 1 marks a manager's block.
struct alignas(16) BlockHeader {
    btk_memmgr* manager;
    uint32_t tag;
    uint32_t size_word;
};
static_assert(sizeof(BlockHeader) == 16);

struct Managers {
    btk_memmgr* table[kMaxManagers + 1] = {};
    int32_t created = 0;
    int32_t free_head = -1;
    btk_memmgr* shared = nullptr;
    btk_memmgr* default_manager = nullptr;
    std::mutex lock;
    std::atomic<bool> per_thread{false};
    std::atomic<bool> small_blocks{false};
    std::atomic<bool> default_chunk{false};
    std::atomic<int32_t> out_of_memory{0};
    std::atomic<int64_t> peak_system{0};
    std::atomic<btk_memmgr_peak_hook> peak_hook{nullptr};
};
// Constant-initialised: operator new may run before any dynamic initialiser of this file.
constinit Managers g_managers;

constinit thread_local btk_memmgr* t_manager = nullptr;
// Set while relocmem moves a tracked block: the move hands the slot on instead of recording anew.
constinit thread_local bool t_untracked = false;

BlockHeader* header_of(const void* block) {
    return static_cast<BlockHeader*>(const_cast<void*>(block)) - 1;
}

int32_t usable_size(int32_t n) {
    return ((n - 1) & ~7) + 8;
}

btk_memmgr* new_manager(int32_t flags, int32_t owner) {
    void* record = btk_sys_alloc(sizeof(btk_memmgr));
    if (record == nullptr) {
        return nullptr;
    }
    auto* mgr = new (record) btk_memmgr{};
    mgr->flags = flags;
    mgr->owner.store(owner, std::memory_order_relaxed);
    mgr->has_block_lock = (flags & (kFlagThreadOwned | kFlagOwnedNoLock)) == 0;
    mgr->next_free = -1;
    mgr->heap_index = btk_heap_index_for_thread(btk_thread_id());
    return mgr;
}

btk_memmgr* shared_manager() {
    btk_memmgr* mgr = __atomic_load_n(&g_managers.shared, __ATOMIC_ACQUIRE);
    if (mgr != nullptr) {
        return mgr;
    }
    std::lock_guard<std::mutex> hold(g_managers.lock);
    if (g_managers.shared == nullptr) {
        btk_memmgr* created = new_manager(0, 0);
        if (created == nullptr) {
            print_line("Unable to initialize memory manager locks.  Exiting.\n");
            std::exit(1);
        }
        created->shared_kind = true;
        __atomic_store_n(&g_managers.shared, created, __ATOMIC_RELEASE);
    }
    return g_managers.shared;
}

// Fills 8 to 128 bytes with two runs of fixed length, one from each end, stored 8 or 16 bytes at a
// time: left to memset, the compiler writes some of these lengths as `rep stos`, whose start-up costs
// more than the whole fill.
using Fill16 = unsigned char __attribute__((vector_size(16)));
[[gnu::always_inline]] inline void store_run(char* at, Fill16 v, int n16) {
    for (int i = 0; i < n16; ++i) {
        std::memcpy(at + 16 * i, &v, 16);
    }
}
[[gnu::always_inline]] inline void fill_short(void* at, int32_t length, int value) {
    char* const start = static_cast<char*>(at);
    char* const end = start + length;
    if (length <= 16) {
        const uint64_t word = 0x0101010101010101ull * static_cast<uint8_t>(value);
        std::memcpy(start, &word, 8);
        std::memcpy(end - 8, &word, 8);
        return;
    }
    const Fill16 v = Fill16{} + static_cast<unsigned char>(value);
    if (length <= 32) {
        store_run(start, v, 1);
        store_run(end - 16, v, 1);
    } else if (length <= 64) {
        store_run(start, v, 2);
        store_run(end - 32, v, 2);
    } else if (length <= 96) {
        store_run(start, v, 4);
        store_run(end - 32, v, 2);
    } else {
        store_run(start, v, 4);
        store_run(end - 64, v, 4);
    }
}
constexpr int32_t kFillShort = 128;

// A run longer than kFillShort. Where the compiler can bound the length it writes memset inline as
// `rep stos`, whose start-up costs more than the whole fill of a block under a few KiB; hiding the
// length makes it call the library's vector loop.
[[gnu::always_inline]] inline void fill_long(void* at, size_t length, int value) {
    asm("" : "+r"(length));
    std::memset(at, value, length);
}
// The same as a call that gives back `at`.
[[gnu::always_inline]] inline void* fill_long_at(void* at, size_t length, int value) {
    asm("" : "+r"(length));
    return std::memset(at, value, length);
}
// The largest usable size whose block, with its header, glibc's per-thread cache holds.
constexpr int32_t kMallocCached = 1032 - 16;

// Any length from 8 bytes on.
inline void fill_run(void* at, int32_t length, int value) {
    if (length <= kFillShort) {
        fill_short(at, length, value);
    } else {
        fill_long(at, static_cast<size_t>(length), value);
    }
}

// Overwrites a freed block with 0xFF: whole when small, else the first and last 1,000 bytes.

// The compiler drops stores into memory that is freed right after; the empty statement that claims
// to read the block keeps the fill.
[[gnu::always_inline]] inline void poison(BlockHeader* h, int32_t usable) {
    const int32_t total = static_cast<int32_t>(sizeof(BlockHeader)) + usable;
    if (total <= kFillShort) {
        fill_short(h, total, 0xFF);
    } else if (total <= kPoisonWhole) {
        fill_long(h, static_cast<size_t>(total), 0xFF);
    } else {
        fill_long(h, kPoisonEnds, 0xFF);
        fill_long(reinterpret_cast<char*>(h + 1) + usable - kPoisonEnds, kPoisonEnds, 0xFF);
    }
    asm volatile("" : : "r"(h) : "memory");
}

int32_t usable_of(const BlockHeader* h) {
    return static_cast<int32_t>(h->size_word & ~7u);
}

[[gnu::noinline]] KeptBlocks* make_kept(btk_memmgr* mgr) {
    void* record = btk_sys_alloc(sizeof(KeptBlocks));
    if (record != nullptr) {
        mgr->kept = static_cast<KeptBlocks*>(record);
    }
    return mgr->kept;
}

// The owner's free of a plain block already filled with 0xFF: kept for its next allocation of the
// size while the manager keeps few enough; false when it is not kept.
[[gnu::always_inline]] inline bool try_keep(btk_memmgr* mgr, BlockHeader* h, int32_t usable) {
    const uint32_t k = static_cast<uint32_t>(usable) / 8 - 1;
    const int64_t total = static_cast<int64_t>(sizeof(BlockHeader)) + usable;
    if (!kKeepFreed || usable > kKeptLargest || mgr->kept == nullptr || mgr->kept_count[k] >= kKeptDepth ||
        mgr->kept_bytes + total > kKeptBytes) {
        return false;
    }
    const int32_t count = mgr->kept_count[k];
    mgr->kept->blocks[k][count] = h;
    mgr->kept_count[k] = static_cast<uint8_t>(count + 1);
    mgr->kept_bytes += total;
    return true;
}

// The same, making the manager's table of kept blocks on first use; what is not kept goes back to
// the heap.
[[gnu::always_inline]] inline void keep_or_free(btk_memmgr* mgr, BlockHeader* h, int32_t usable) {
    if (try_keep(mgr, h, usable)) {
        return;
    }
    if (kKeepFreed && usable <= kKeptLargest && mgr->kept == nullptr && make_kept(mgr) != nullptr &&
        try_keep(mgr, h, usable)) {
        return;
    }
    std::free(h);
}

// A kept block of the usable size for the owner's allocation, zeroed unless the manager never zeroes;
// NULL when none waits. The caller writes the header.
[[gnu::always_inline]] inline BlockHeader* take_kept(btk_memmgr* mgr, int32_t usable) {
    if (!kKeepFreed || usable > kKeptLargest) {
        return nullptr;
    }
    const uint32_t k = static_cast<uint32_t>(usable) / 8 - 1;
    const int32_t count = mgr->kept_count[k];
    if (count == 0) {
        return nullptr;
    }
    auto* h = static_cast<BlockHeader*>(mgr->kept->blocks[k][count - 1]);
    mgr->kept_count[k] = static_cast<uint8_t>(count - 1);
    mgr->kept_bytes -= static_cast<int64_t>(sizeof(BlockHeader)) + usable;
    if ((mgr->flags & kFlagNoZero) == 0) {
        fill_run(h + 1, usable, 0);
    }
    return h;
}

// Slots and pages of a slot pool.
[[gnu::always_inline]] inline void count(btk_memmgr* mgr, int64_t slots, int64_t bytes, int64_t pages,
                                         bool shared_counters) {
    if (shared_counters) {
        mgr->slots.add_shared(slots);
        mgr->slot_bytes.add_shared(bytes);
        mgr->page_bytes.add_shared(pages);
        return;
    }
    if (slots != 0 || bytes != 0) {
        mgr->slots.add(slots);
        mgr->slot_bytes.add(bytes);
    }
    if (pages != 0) {
        mgr->page_bytes.add(pages);
    }
}

int64_t slots_in_use(const btk_memmgr* mgr) {
    int64_t n = mgr->slots.get();
    for (const Counter& c : mgr->class_slots) {
        n += c.get();
    }
    return n;
}

// The usable bytes of a slot of size class k: its stride, a multiple of 16, less the header.
constexpr int32_t class_usable(int32_t k) {
    return (((k + 1) * 8 + static_cast<int32_t>(sizeof(SlotHeader)) + 15) & ~15) -
           static_cast<int32_t>(sizeof(SlotHeader));
}

int64_t bytes_in_use(const btk_memmgr* mgr) {
    int64_t n = mgr->bytes.get() + mgr->slot_bytes.get();
    for (int32_t k = 0; k < kClassCount; ++k) {
        n += mgr->class_slots[k].get() * class_usable(k);
    }
    return n;
}

// A slot's header as one word: tag 0 (a slot never carries one), its state and its index.
[[gnu::always_inline]] inline void write_slot_header(SlotHeader* h, uint8_t state, int32_t index) {
    const uint64_t word =
        static_cast<uint64_t>(static_cast<uint16_t>(index)) << 48 | static_cast<uint64_t>(state) << 32;
    std::memcpy(h, &word, sizeof word);
}

btk_memmgr* shared_manager();

// Slot pools. A slot's header sits just before it; its position gives the page, the page the pool.
SlotHeader* slot_header(const void* slot) {
    return static_cast<SlotHeader*>(const_cast<void*>(slot)) - 1;
}
SlotHeader* slot_at(SlotPage* page, int32_t position) {
    return reinterpret_cast<SlotHeader*>(reinterpret_cast<char*>(page) + static_cast<size_t>(position) * 8);
}
SlotPage* page_of_slot(SlotHeader* h) {
    auto* page = reinterpret_cast<SlotPage*>(reinterpret_cast<char*>(h) - static_cast<size_t>(h->index) * 8);
    if (page->marker != kPageMarker) {
        misuse("pool_freemem", "invalid pool page");
    }
    return page;
}
int32_t slot_usable(const btk_pool* pool) {
    return pool->stride - static_cast<int32_t>(sizeof(SlotHeader));
}
// Statistics of a pool go to its manager; pools of pool_create count in the shared manager.
btk_memmgr* counting_manager(const btk_pool* pool) {
    return pool->manager != nullptr ? pool->manager : shared_manager();
}

int32_t slots_end(const btk_pool* pool) {
    const int32_t slots = (pool->page_bytes - kSlotsStart) / pool->stride;
    return kSlotsStart / 8 + slots * (pool->stride / 8);
}

void format_page(btk_pool* pool, SlotPage* page) {
    page->pool = pool;
    page->prev = nullptr;
    page->next = nullptr;
    page->in_use = 0;
    page->marker = kPageMarker;
    page->first_free = static_cast<uint16_t>(kSlotsStart / 8);
    page->fresh = page->first_free;
    page->manager_index = pool->manager != nullptr && !pool->manager->has_block_lock
                              ? static_cast<uint8_t>(pool->manager->index)
                              : kNoManager;
    page->fills = !pool->no_zero;
    page->usable = static_cast<uint16_t>(slot_usable(pool));
    page->end = static_cast<uint16_t>(slots_end(pool));
    page->size_class = pool->manager != nullptr ? static_cast<uint8_t>(pool->slot_size / 8 - 1) : 0;
}

// The free slot at the head of the page's list leaves it; a slot at the fresh mark moves the mark on.
void unlink_first_free(const btk_pool* pool, SlotPage* page, SlotHeader* h) {
    if (page->first_free != page->fresh) {
        page->first_free = h->index;
        return;
    }
    const int32_t next = page->fresh + pool->stride / 8;
    page->fresh = static_cast<uint16_t>(next);
    page->first_free = static_cast<uint16_t>(next < slots_end(pool) ? next : 0);
}

void set_first(btk_pool* pool, SlotPage* page) {
    pool->first = page;
    if (pool->first_copy != nullptr) {
        *pool->first_copy = page;
    }
}
void unlink_page(btk_pool* pool, SlotPage* page) {
    if (page->prev != nullptr) {
        page->prev->next = page->next;
    } else {
        set_first(pool, page->next);
    }
    (page->next != nullptr ? page->next->prev : pool->last) = page->prev;
    page->prev = nullptr;
    page->next = nullptr;
}
void link_front(btk_pool* pool, SlotPage* page) {
    page->next = pool->first;
    (pool->first != nullptr ? pool->first->prev : pool->last) = page;
    set_first(pool, page);
}
void link_back(btk_pool* pool, SlotPage* page) {
    page->prev = pool->last;
    if (pool->last != nullptr) {
        pool->last->next = page;
    } else {
        set_first(pool, page);
    }
    pool->last = page;
}

void drop_page(btk_pool* pool, SlotPage* page, bool shared_counters) {
    count(counting_manager(pool), 0, 0, -pool->page_bytes, shared_counters);
    std::free(page);
}

SlotPage* new_page(btk_pool* pool, bool shared_counters) {
    SlotPage* page = nullptr;
    if (pool->spare != nullptr) {
        page = pool->spare;
        pool->spare = nullptr;
    } else if (btk_memmgr* mgr = pool->manager; pool->default_chunk && mgr != nullptr) {
        std::unique_lock<std::mutex> hold(mgr->class_lock, std::defer_lock);
        if (pool->locked) {
            hold.lock();
        }
        if (mgr->cached_pages > 0) {
            page = static_cast<SlotPage*>(mgr->page_cache[--mgr->cached_pages]);
        }
    }
    if (page == nullptr) {
        page = static_cast<SlotPage*>(std::malloc(static_cast<size_t>(pool->page_bytes)));
        if (page == nullptr) {
            memmgr_info("pool_getmem", "memmgr_getmem_internal() failed");
            std::abort();
        }
        count(counting_manager(pool), 0, 0, pool->page_bytes, shared_counters);
    }
    format_page(pool, page);
    ++pool->page_count;
    link_front(pool, page);
    return page;
}

// The slot at `position`, just off its page's free list, is handed out: marked, counted in `counted`
// (the pool's counting manager) and zeroed.
[[gnu::always_inline]] inline void* hand_out_slot(btk_pool* pool, btk_memmgr* counted, SlotPage* page,
                                                  SlotHeader* h, int32_t position, bool shared_counters) {
    write_slot_header(h, kSlotKind, position);
    ++page->in_use;
    const int32_t usable = slot_usable(pool);
    count(counted, 1, usable, 0, shared_counters);
    // Last, so that a long fill can be the function's last call.
    if (!pool->no_zero) {
        fill_run(h + 1, usable, 0);
    }
    return h + 1;
}

// The slot in use at `position` goes on its page's free list, filled with 0xFF unless `fills` is
// off, and leaves the counts of `counted`.
[[gnu::always_inline]] inline void return_slot(btk_memmgr* counted, SlotPage* page, SlotHeader* h,
                                               int32_t position, int32_t usable, bool fills,
                                               bool shared_counters) {
    write_slot_header(h, kSlotFree, page->first_free);
    page->first_free = static_cast<uint16_t>(position);
    --page->in_use;
    count(counted, -1, -usable, 0, shared_counters);
    // Last, so that a long fill can be the function's last call.
    if (fills) {
        const int32_t total = static_cast<int32_t>(sizeof(SlotHeader)) + usable;
        if (total <= kPoisonWhole) {
            fill_run(h + 1, usable, 0xFF);
        } else {
            fill_long(h + 1, kPoisonEnds, 0xFF);
            fill_long(reinterpret_cast<char*>(h + 1) + usable - kPoisonEnds, kPoisonEnds, 0xFF);
        }
    }
}
[[gnu::always_inline]] inline void take_back_slot(btk_pool* pool, btk_memmgr* counted, SlotPage* page,
                                                  SlotHeader* h, int32_t position, bool shared_counters) {
    return_slot(counted, page, h, position, slot_usable(pool), !pool->no_zero, shared_counters);
}

void* slot_take(btk_pool* pool, bool shared_counters) {
    SlotPage* page = pool->first;
    if (page != nullptr && page->first_free == 0) {
        if (page->next != nullptr && page->next->first_free != 0) {
            memmgr_info("pool_getmem", "should never have empty slots after full pages");
            std::abort();
        }
        page = nullptr;
    }
    if (page == nullptr) {
        page = new_page(pool, shared_counters);
    }
    const int32_t position = page->first_free;
    SlotHeader* h = slot_at(page, position);
    unlink_first_free(pool, page, h);
    if (page->first_free == 0 && page != pool->last) {
        unlink_page(pool, page);
        link_back(pool, page);
    }
    return hand_out_slot(pool, counting_manager(pool), page, h, position, shared_counters);
}

void slot_release(btk_pool* pool, SlotHeader* h, bool shared_counters) {
    SlotPage* page = page_of_slot(h);
    if (h->state != kSlotKind) {
        misuse("pool_freemem", "slot not in use");
    }
    const bool was_full = page->first_free == 0;
    take_back_slot(pool, counting_manager(pool), page, h, h->index, shared_counters);
    if (page->in_use == 0 && pool->page_count > 1) {
        unlink_page(pool, page);
        --pool->page_count;
        btk_memmgr* mgr = pool->manager;
        if (pool->default_chunk && mgr != nullptr) {
            std::unique_lock<std::mutex> hold(mgr->class_lock, std::defer_lock);
            if (pool->locked) {
                hold.lock();
            }
            if (mgr->cached_pages < kPageCache) {
                mgr->page_cache[mgr->cached_pages++] = page;
                return;
            }
        } else if (pool->spare == nullptr) {
            pool->spare = page;
            return;
        }
        drop_page(pool, page, shared_counters);
        return;
    }
    if (was_full && page != pool->first) {
        unlink_page(pool, page);
        link_front(pool, page);
    }
}

btk_pool* make_pool(btk_memmgr* mgr, int32_t slot_size, int32_t chunk, int32_t flags) {
    void* record = btk_sys_alloc(sizeof(btk_pool));
    if (record == nullptr) {
        return nullptr;
    }
    auto* pool = new (record) btk_pool{};
    pool->slot_size = (slot_size + 7) & ~7;
    pool->stride = (pool->slot_size + static_cast<int32_t>(sizeof(SlotHeader)) + 15) & ~15;
    pool->default_chunk = chunk == 0;
    // Slot positions are 16-bit counts of 8 bytes.
    chunk = chunk == 0 ? kDefaultChunk : std::min(chunk, 524000);
    pool->chunk = std::max(chunk, pool->stride);
    pool->page_bytes = pool->chunk + kSlotsStart;
    pool->manager = mgr;
    pool->owner = (flags & kFlagThreadOwned) != 0 ? btk_thread_id() : 0;
    pool->no_zero = (flags & kFlagNoZero) != 0;
    pool->page_aligned = (flags & 8) != 0 && checks_on();
    return pool;
}

// "memmgr_register_clump": the manager's pool of the size class of n bytes, made on first use; NULL
// when the calling thread may not make it.
btk_pool* class_pool(btk_memmgr* mgr, int32_t n) {
    const int32_t k = (n - 1) / 8;
    if (btk_pool* made = mgr->classes[k].load(std::memory_order_acquire); made != nullptr) {
        return made;
    }
    const int32_t owner = mgr->owner.load(std::memory_order_acquire);
    if (owner != 0 && owner != btk_thread_id()) {
        memmgr_info("memmgr_register_clump", "thread mismatch %d != %d", owner, btk_thread_id());
        if (checks_on()) {
            std::abort();
        }
        return nullptr;
    }
    std::unique_lock<std::mutex> hold(mgr->class_lock, std::defer_lock);
    if (mgr->has_block_lock) {
        hold.lock();
    }
    if (mgr->registering) {
        // Making a pool asked for another one of the same manager.
        memmgr_info("memmgr_register_clump", "auto registration when pools busy");
        if (checks_on()) {
            std::abort();
        }
        return nullptr;
    }
    if (mgr->classes[k].load(std::memory_order_relaxed) == nullptr) {
        const int32_t stride = ((k + 1) * 8 + static_cast<int32_t>(sizeof(SlotHeader)) + 15) & ~15;
        const int32_t chunk = g_managers.default_chunk.load(std::memory_order_relaxed)
                                  ? 0
                                  : std::min(kClassSlots * stride, kClassChunkCap - kClassChunkCap % stride);
        mgr->registering = true;
        btk_pool* pool = make_pool(mgr, (k + 1) * 8, chunk, 0);
        mgr->registering = false;
        if (pool != nullptr) {
            // The manager's block lock, when it has one, covers its size classes.
            pool->no_zero = (mgr->flags & kFlagNoZero) != 0;
            if (!mgr->has_block_lock) {
                pool->first_copy = &mgr->class_first[k];
            }
        }
        mgr->classes[k].store(pool, std::memory_order_release);
    }
    return mgr->classes[k].load(std::memory_order_relaxed);
}

memmgr_debug_hooks* hooks_of(btk_memmgr* mgr) {
    return static_cast<memmgr_debug_hooks*>(mgr->debug_record);
}

// While the shared manager carries a debug record, every plain block is offered to its manager's
// record, which starts on demand; the slot id goes into the block's tag word.
void track_block(btk_memmgr* mgr, BlockHeader* h) {
    btk_memmgr* shared = __atomic_load_n(&g_managers.shared, __ATOMIC_ACQUIRE);
    if (t_untracked || shared == nullptr || shared->debug_record == nullptr) {
        return;
    }
    if (mgr->debug_record == nullptr && hooks_of(shared)->start != nullptr) {
        hooks_of(shared)->start(mgr, -1);
    }
    memmgr_debug_hooks* hooks = hooks_of(mgr);
    if (hooks != nullptr && hooks->alloc != nullptr) {
        h->tag = hooks->alloc(mgr, hooks, h + 1, "-");
    }
}

// A tracked block that leaves: its record lets go of the slot.
void untrack_block(BlockHeader* h) {
    const uint32_t id = h->tag;
    h->tag = 0;
    memmgr_debug_hooks* hooks = id != 0 && h->manager != nullptr ? hooks_of(h->manager) : nullptr;
    if (hooks != nullptr && hooks->release != nullptr) {
        hooks->release(h->manager, hooks, id);
    }
}

// A tracked block that moved: its record supersedes the slot with one for the new place.
void retrack_block(btk_memmgr* mgr, BlockHeader* h) {
    memmgr_debug_hooks* hooks = h->tag != 0 ? hooks_of(mgr) : nullptr;
    if (hooks != nullptr && hooks->realloc != nullptr) {
        hooks->realloc(mgr, hooks, &h->tag, h + 1, "-");
    }
}

void pause_tracking(btk_memmgr* mgr, int on) {
    memmgr_debug_hooks* hooks = hooks_of(mgr);
    if (hooks != nullptr && hooks->pause != nullptr) {
        hooks->pause(mgr, hooks, on);
    }
}

void release_block(btk_memmgr* mgr, BlockHeader* h, bool shared_counters) {
    if ((h->size_word & 0xFF) == kSlotKind) {
        SlotHeader* slot = slot_header(h + 1);
        slot_release(page_of_slot(slot)->pool, slot, shared_counters);
        return;
    }
    // Released where the block itself is: a block freed by another thread waits for its owner.
    if (h->tag != 0) {
        untrack_block(h);
    }
    const int32_t usable = usable_of(h);
    poison(h, usable);
    // Only the owner frees without the shared counters, and only a manager without block lock is owned.
    if (!shared_counters && !mgr->has_block_lock) {
        keep_or_free(mgr, h, usable);
    } else {
        std::free(h);
    }
    if (shared_counters) {
        mgr->bytes.add_shared(-usable);
        mgr->blocks.add_shared(-1);
    } else {
        mgr->bytes.add(-usable);
        mgr->blocks.add(-1);
    }
}

Batch* take_deferred(btk_memmgr* mgr) {
    Batch* chain = mgr->deferred;
    mgr->deferred = nullptr;
    mgr->deferred_batches.store(0, std::memory_order_relaxed);
    return chain;
}

void release_chain(btk_memmgr* mgr, Batch* chain, bool shared_counters) {
    while (chain != nullptr) {
        Batch* next = chain->next;
        for (int32_t i = 0; i < chain->count; ++i) {
            release_block(mgr, header_of(chain->blocks[i]), shared_counters);
        }
        btk_sys_free(chain);
        chain = next;
    }
}

// Frees the blocks other threads handed back; only the owner calls it.
void free_deferred(btk_memmgr* mgr) {
    Batch* chain;
    {
        std::lock_guard<std::mutex> hold(mgr->deferred_lock);
        chain = take_deferred(mgr);
    }
    release_chain(mgr, chain, false);
}

// The same with the deferred lock held, for a manager that no thread owns any more.
void free_deferred_locked(btk_memmgr* mgr) {
    release_chain(mgr, take_deferred(mgr), true);
}

void* alloc_from(btk_memmgr* mgr, const char* label, int32_t n, bool report) {
    if (n == 0) {
        return nullptr;
    }
    if (n < 0) {
        misuse(label, "overmax request");
    }
    if (n > std::numeric_limits<int32_t>::max() - 64) {
        // The usable size and header would wrap; treated as memory the heap cannot give.
        if (report) {
            print_line(" Serious error - out of virtual memory.\n");
        }
        g_managers.out_of_memory.store(1, std::memory_order_relaxed);
        return nullptr;
    }
    if (n <= kSmallMax && g_managers.small_blocks.load(std::memory_order_relaxed)) {
        const int32_t owner = mgr->owner.load(std::memory_order_relaxed);
        btk_pool* pool = owner == 0 || owner == btk_thread_id() ? class_pool(mgr, n) : nullptr;
        if (pool != nullptr) {
            std::unique_lock<std::mutex> hold(mgr->block_lock, std::defer_lock);
            if (mgr->has_block_lock) {
                hold.lock();
            }
            return slot_take(pool, false);
        }
    }
    const int32_t usable = usable_size(n);
    const bool zero = (mgr->flags & kFlagNoZero) == 0;
    const size_t total = sizeof(BlockHeader) + static_cast<size_t>(usable);
    BlockHeader* h = nullptr;
    if (!mgr->has_block_lock && mgr->owner.load(std::memory_order_relaxed) == btk_thread_id()) {
        h = take_kept(mgr, usable);
    }
    if (h == nullptr) {
        h = static_cast<BlockHeader*>(zero ? std::calloc(1, total) : std::malloc(total));
    }
    if (h == nullptr) {
        if (report) {
            print_line(" Serious error - out of virtual memory.\n");
        }
        g_managers.out_of_memory.store(1, std::memory_order_relaxed);
        return nullptr;
    }
    h->manager = mgr;
    h->tag = 0;
    h->size_word = static_cast<uint32_t>(usable) | kLongHeader;
    if (mgr->has_block_lock) {
        std::lock_guard<std::mutex> hold(mgr->block_lock);
        mgr->bytes.add(usable);
        mgr->blocks.add(1);
    } else {
        mgr->bytes.add(usable);
        mgr->blocks.add(1);
    }
    track_block(mgr, h);
    return h + 1;
}

void release_current_manager(void*);

btk_memmgr* take_manager();

btk_memmgr* current_manager() {
    btk_memmgr* mgr = t_manager;
    return mgr != nullptr ? mgr : take_manager();
}

// A thread's first call: the shared manager, or a manager of its own once per-thread managers are on.
[[gnu::noinline]] btk_memmgr* take_manager() {
    btk_memmgr* mgr = nullptr;
    if (!g_managers.per_thread.load(std::memory_order_acquire)) {
        return shared_manager();
    }
    const int32_t me = btk_thread_id();
    {
        std::lock_guard<std::mutex> hold(g_managers.lock);
        if (g_managers.free_head >= 0) {
            mgr = g_managers.table[g_managers.free_head];
            g_managers.free_head = mgr->next_free;
            mgr->next_free = -1;
            std::lock_guard<std::mutex> takeover(mgr->deferred_lock);
            mgr->owner.store(me, std::memory_order_release);
        } else if (g_managers.created < kMaxManagers) {
            mgr = new_manager(kFlagThreadOwned, me);
            if (mgr != nullptr) {
                mgr->index = ++g_managers.created;
                g_managers.table[mgr->index] = mgr;
            }
        }
        btkRtlContext* ctx = btk_rtl_context();
        if (mgr != nullptr && g_managers.default_manager == nullptr && ctx != nullptr &&
            ctx->root->main_thread == me) {
            g_managers.default_manager = mgr;
        }
    }
    if (mgr == nullptr) {
        mgr = shared_manager();
    } else {
        btk_register_thread_cleanup(reinterpret_cast<const void*>(&release_current_manager),
                                    &release_current_manager, nullptr, 1);
    }
    t_manager = mgr;
    return mgr;
}

// Thread end: the manager goes back for reuse, the free list kept ordered by bytes in use, largest first.
void release_current_manager(void*) {
    btk_memmgr* mgr = t_manager;
    if (mgr == nullptr || mgr->shared_kind) {
        return;
    }
    {
        // Released and drained in one step under the deferred lock: a freer that saw the old owner
        // either appended before (drained here) or finds the manager released and frees directly.
        std::lock_guard<std::mutex> release(mgr->deferred_lock);
        mgr->owner.store(kReleased, std::memory_order_release);
        free_deferred_locked(mgr);
    }
    std::lock_guard<std::mutex> hold(g_managers.lock);
    int32_t* link = &g_managers.free_head;
    while (*link >= 0 && bytes_in_use(g_managers.table[*link]) >= bytes_in_use(mgr)) {
        link = &g_managers.table[*link]->next_free;
    }
    mgr->next_free = *link;
    *link = mgr->index;
    t_manager = nullptr;
}

bool usable_here(btk_memmgr* mgr) {
    const int32_t owner = mgr->owner.load(std::memory_order_acquire);
    return owner == 0 || owner == btk_thread_id();
}

[[gnu::noinline]] void free_general(void* block);

// The rest of the owner's free of a plain block filled with 0xFF.
[[gnu::always_inline]] inline void finish_free(btk_memmgr* mgr, BlockHeader* h, int32_t usable) {
    keep_or_free(mgr, h, usable);
    mgr->bytes.add(-usable);
    mgr->blocks.add(-1);
    if (mgr->deferred_batches.load(std::memory_order_relaxed) > 0) {
        free_deferred(mgr);
    }
}
[[gnu::noinline]] void free_poisoned(btk_memmgr* mgr, BlockHeader* h, int32_t usable) {
    finish_free(mgr, h, usable);
}

[[gnu::noinline]] void plain_free(btk_memmgr* mgr, BlockHeader* h) {
    const int32_t usable = usable_of(h);
    poison(h, usable);
    finish_free(mgr, h, usable);
}

[[gnu::noinline]] void slot_free_rest(void* block);

// The common slot free, inline in freemem: a slot of a size class of the thread's own manager that
// neither fills nor empties its page, while no frees of other threads wait, goes straight back on its
// page's list. The caller has seen the "s" state and passes the thread's manager. Only the slot's
// page and the manager are read, and neither waits for the other.
static_assert(kSmallMax + 16 <= kPoisonWhole, "a size class's slot is filled whole");
[[gnu::always_inline]] inline bool take_back_own_slot(void* block, btk_memmgr* mgr) {
    SlotHeader* slot = slot_header(block);
    const int32_t position = slot->index;
    auto* page =
        reinterpret_cast<SlotPage*>(reinterpret_cast<char*>(slot) - static_cast<size_t>(position) * 8);
    // Pages of a manager with a block lock carry no manager index, so a match is the thread's own
    // unlocked manager.
    if (mgr == nullptr || page->marker != kPageMarker || page->manager_index != mgr->index ||
        mgr->deferred_batches.load(std::memory_order_relaxed) != 0 || page->first_free == 0 ||
        page->in_use <= 1) {
        return false;
    }
    // The count first and the list head last, with the header between: the two page fields are not
    // merged into one word, which costs more than two plain stores.
    const int32_t next = page->first_free;
    --page->in_use;
    write_slot_header(slot, kSlotFree, next);
    page->first_free = static_cast<uint16_t>(position);
    const int32_t usable = page->usable;
    mgr->class_slots[page->size_class].add(-1);
    if (page->fills) {
        fill_run(block, usable, 0xFF);
    }
    return true;
}

// Any other slot: of a size class of the calling thread's own manager, or of anything else.
[[gnu::noinline]] void slot_free_rest(void* block) {
    SlotHeader* slot = slot_header(block);
    btk_pool* pool = page_of_slot(slot)->pool;
    btk_memmgr* mgr = pool->manager;
    if (mgr != nullptr && mgr == t_manager && !mgr->has_block_lock) {
        slot_release(pool, slot, false);
        if (mgr->deferred_batches.load(std::memory_order_relaxed) > 0) {
            free_deferred(mgr);
        }
        return;
    }
    free_general(block);
}

void p_freemem(void* block) {
    if (block == nullptr) {
        return;
    }
    // The thread's manager is read first: in position-independent code its read is a call until the
    // linker resolves it, and nothing read before it has to be kept across it.
    btk_memmgr* const own = t_manager;
    // A slot's short header leaves the manager word to its neighbour, so the kind is looked at first.
    BlockHeader* h = header_of(block);
    if ((h->size_word & 0xFF) == kSlotKind) {
        if (!take_back_own_slot(block, own)) {
            slot_free_rest(block);
        }
        return;
    }
    // The common free: an untracked plain block of the calling thread's own manager. Only the owner
    // holds it in its thread slot, and a manager without block lock is one that a thread owns.
    if (h->tag == 0) [[likely]] {
        btk_memmgr* mgr = h->manager;
        if (mgr == own && !mgr->has_block_lock) [[likely]] {
            // A short block is filled and kept here; the rest, after the fill, out of line.
            const int32_t usable = usable_of(h);
            if (usable + static_cast<int32_t>(sizeof(BlockHeader)) > kFillShort) {
                plain_free(mgr, h);
                return;
            }
            poison(h, usable);
            if (mgr->deferred_batches.load(std::memory_order_relaxed) == 0 && try_keep(mgr, h, usable)) {
                mgr->bytes.add(-usable);
                mgr->blocks.add(-1);
                return;
            }
            free_poisoned(mgr, h, usable);
            return;
        }
    }
    free_general(block);
}

[[gnu::noinline]] void free_general(void* block) {
    BlockHeader* h = header_of(block);
    btk_memmgr* mgr = nullptr;
    // A slot's short header leaves the manager word to its neighbour: only a plain block's is read.
    if ((h->size_word & 0xFF) != kSlotKind) {
        mgr = h->manager;
    } else {
        btk_pool* pool = page_of_slot(slot_header(block))->pool;
        mgr = pool->manager;
        if (mgr == nullptr) {
            std::unique_lock<std::mutex> hold(pool->lock, std::defer_lock);
            if (pool->locked) {
                hold.lock();
            }
            slot_release(pool, slot_header(block), pool->locked);
            return;
        }
    }
    const int32_t owner = mgr->owner.load(std::memory_order_acquire);
    if (owner == 0) {
        std::lock_guard<std::mutex> hold(mgr->block_lock);
        release_block(mgr, h, true);
        return;
    }
    if (owner == btk_thread_id()) {
        release_block(mgr, h, false);
        if (mgr->deferred_batches.load(std::memory_order_relaxed) > 0) {
            free_deferred(mgr);
        }
        return;
    }
    std::lock_guard<std::mutex> hold(mgr->deferred_lock);
    // The owner word only leaves kReleased under this lock, so one freer at a time takes a released
    // manager over, and never while a new owner adopts it.
    int32_t expected = kReleased;
    if (mgr->owner.compare_exchange_strong(expected, kReleased, std::memory_order_acq_rel)) {
        release_block(mgr, h, true);
        return;
    }
    Batch* batch = mgr->deferred;
    if (batch == nullptr || batch->count == kBatchSize) {
        auto* fresh = static_cast<Batch*>(btk_sys_alloc(sizeof(Batch)));
        if (fresh == nullptr) {
            // No room to defer: the block stays allocated rather than racing its owner.
            return;
        }
        fresh->next = batch;
        mgr->deferred = fresh;
        mgr->deferred_batches.fetch_add(1, std::memory_order_relaxed);
        batch = fresh;
    }
    batch->blocks[batch->count++] = block;
}

// Out of line, so that the checks before it need no saved registers; NULL when the heap says no.
// A plain block of the owner's manager leaves with its header written and is counted.
[[gnu::always_inline]] inline void* hand_out_block(btk_memmgr* mgr, BlockHeader* h, int32_t usable) {
    h->manager = mgr;
    h->tag = 0;
    h->size_word = static_cast<uint32_t>(usable) | kLongHeader;
    mgr->bytes.add(usable);
    mgr->blocks.add(1);
    return h + 1;
}

// The rest of a plain block's allocation from the thread's own manager; the general path when the
// heap says no, so that it reports the failure.
[[gnu::noinline]] void* plain_alloc(btk_memmgr* mgr, int32_t n, const char* label, bool report) {
    const int32_t usable = usable_size(n);
    if (BlockHeader* kept = take_kept(mgr, usable)) {
        return hand_out_block(mgr, kept, usable);
    }
    const size_t total = sizeof(BlockHeader) + static_cast<size_t>(usable);
    // Blocks that fit glibc's per-thread cache (chunks up to 1,032 bytes) are taken by malloc, which
    // serves them from that cache where calloc does not, and zeroed here; calloc knows when larger
    // memory is fresh and needs no zeroing.
    auto* h = static_cast<BlockHeader*>(usable > kMallocCached && (mgr->flags & kFlagNoZero) == 0
                                            ? std::calloc(1, total)
                                            : std::malloc(total));
    if (h == nullptr) [[unlikely]] {
        return alloc_from(mgr, label, n, report);
    }
    if (usable <= kMallocCached && (mgr->flags & kFlagNoZero) == 0) {
        if (usable <= kFillShort) {
            fill_short(h + 1, usable, 0);
        } else {
            fill_long(h + 1, static_cast<size_t>(usable), 0);
        }
    }
    return hand_out_block(mgr, h, usable);
}

// A thread's first allocation, which takes its manager.
[[gnu::noinline]] void* first_getmem(int32_t n, const char* label, bool report) {
    return alloc_from(current_manager(), label, n, report);
}

// The common allocations, done without alloc_from's frame, from the calling thread's own manager: a
// free slot of the size class's first page that is not its last free one while the small-block
// switch is on (the manager's copy of the first page is kept only where no block lock is needed),
// otherwise a plain block while no debugging record is to be told. Everything else goes to
// alloc_from.
[[gnu::always_inline]] inline void* fast_getmem(int32_t n, const char* label, bool report) {
    btk_memmgr* mgr = t_manager;
    if (mgr == nullptr) [[unlikely]] {
        return first_getmem(n, label, report);
    }
    if (static_cast<uint32_t>(n) - 1 < static_cast<uint32_t>(kSmallMax) &&
        g_managers.small_blocks.load(std::memory_order_relaxed)) {
        SlotPage* page = mgr->class_first[static_cast<uint32_t>(n - 1) / 8];
        if (page != nullptr) [[likely]] {
            const int32_t position = page->first_free;
            SlotHeader* h = slot_at(page, position);
            // The next free slot: the one the header names, or at the fresh mark the slot after it.
            int32_t next = 0;
            if (position != page->fresh) [[likely]] {
                next = position != 0 ? h->index : 0;
            } else if (const int32_t after = position + (page->usable + 8) / 8; after < page->end) {
                page->fresh = static_cast<uint16_t>(after);
                next = after;
            }
            if (next != 0) [[likely]] {
                page->first_free = static_cast<uint16_t>(next);
                write_slot_header(h, kSlotKind, position);
                ++page->in_use;
                const int32_t usable = page->usable;
                mgr->class_slots[static_cast<uint32_t>(n - 1) / 8].add(1);
                if (!page->fills) {
                    return h + 1;
                }
                if (usable > kFillShort) {
                    // A call the function ends with.
                    return fill_long_at(h + 1, static_cast<size_t>(usable), 0);
                }
                fill_short(h + 1, usable, 0);
                return h + 1;
            }
        }
        return alloc_from(mgr, label, n, report);
    }
    if (!mgr->has_block_lock &&
        static_cast<uint32_t>(n) - 1 < static_cast<uint32_t>(std::numeric_limits<int32_t>::max() - 64))
        [[likely]] {
        const btk_memmgr* shared = __atomic_load_n(&g_managers.shared, __ATOMIC_ACQUIRE);
        if (shared == nullptr || shared->debug_record == nullptr) [[likely]] {
            // A short kept block is zeroed here; the rest out of line.
            const int32_t usable = usable_size(n);
            if (usable <= kFillShort) {
                if (BlockHeader* kept = take_kept(mgr, usable)) {
                    return hand_out_block(mgr, kept, usable);
                }
            }
            return plain_alloc(mgr, n, label, report);
        }
    }
    return alloc_from(mgr, label, n, report);
}

void* p_getmem(int32_t n) {
    return fast_getmem(n, "getmem", true);
}
void* p_memmgr_getmem(btk_memmgr* mgr, int32_t n) {
    return alloc_from(mgr != nullptr ? mgr : current_manager(), "memmgr_getmem", n, true);
}
void* p_getmem_null(int32_t n) {
    return fast_getmem(n, "getmem_null", false);
}
void* p_memmgr_getmem_null(btk_memmgr* mgr, int32_t n) {
    return alloc_from(mgr != nullptr ? mgr : current_manager(), "getmem_null", n, false);
}
void* p_getmem_null_align16(int32_t n) {
    if (n > 0 && n <= std::numeric_limits<int32_t>::max() - 64) {
        n = (n + 15) & ~15;
    }
    return alloc_from(shared_manager(), "getmem_null_align16", n, false);
}

int32_t p_getmem_size(const void* block) {
    if (block == nullptr) {
        return 0;
    }
    const int32_t plain = pooled_plain_size(block);
    return plain >= 0 ? plain : slot_usable(page_of_slot(slot_header(block))->pool);
}

btk_memmgr* p_memmgr_of_block(const void* block) {
    if (block == nullptr) {
        return nullptr;
    }
    const BlockHeader* h = header_of(block);
    if ((h->size_word & 0xFF) == kSlotKind) {
        return page_of_slot(slot_header(block))->pool->manager;
    }
    return h->manager;
}

// A plain block grows or shrinks where the heap lets it stand, and moves only when it must.
void* resize_plain(btk_memmgr* mgr, void* block, int32_t n, int32_t old_usable) {
    const int32_t usable = usable_size(n);
    const size_t total = sizeof(BlockHeader) + static_cast<size_t>(usable);
    auto* h = static_cast<BlockHeader*>(std::realloc(header_of(block), total));
    if (h == nullptr) {
        print_line(" Serious error - out of virtual memory.\n");
        g_managers.out_of_memory.store(1, std::memory_order_relaxed);
        return nullptr;
    }
    if (h + 1 != block) {
        retrack_block(mgr, h);
    }
    h->size_word = static_cast<uint32_t>(usable) | kLongHeader;
    if (usable > old_usable && (mgr->flags & kFlagNoZero) == 0) {
        std::memset(reinterpret_cast<char*>(h + 1) + old_usable, 0, static_cast<size_t>(usable - old_usable));
    }
    std::unique_lock<std::mutex> hold(mgr->block_lock, std::defer_lock);
    if (mgr->has_block_lock) {
        hold.lock();
    }
    mgr->bytes.add(usable - old_usable);
    return h + 1;
}

void* p_relocmem(void* block, int32_t n) {
    if (block == nullptr) {
        return p_getmem(n);
    }
    if (n == 0) {
        p_freemem(block);
        return nullptr;
    }
    if (n < 0) {
        misuse("relocmem", "overmax request");
    }
    const int32_t old_usable = p_getmem_size(block);
    if (n <= std::numeric_limits<int32_t>::max() - 64 && usable_size(n) == old_usable) {
        return block;
    }
    btk_memmgr* mgr = p_memmgr_of_block(block);
    const bool plain = (header_of(block)->size_word & 0xFF) != kSlotKind;
    const bool classed = n <= kSmallMax && g_managers.small_blocks.load(std::memory_order_relaxed);
    if (plain && !classed && mgr != nullptr && usable_here(mgr) &&
        n <= std::numeric_limits<int32_t>::max() - 64) {
        return resize_plain(mgr, block, n, old_usable);
    }
    // A slot that the new size would be given from again (its own size class) stays where it is.
    if (!plain && classed && mgr != nullptr && usable_here(mgr) && n <= old_usable &&
        mgr->classes[(n - 1) / 8].load(std::memory_order_acquire) == page_of_slot(slot_header(block))->pool) {
        return block;
    }
    btk_memmgr* target = mgr != nullptr && usable_here(mgr) ? mgr : current_manager();
    const uint32_t slot_id = plain ? header_of(block)->tag : 0;
    t_untracked = slot_id != 0 && target == mgr;
    void* moved = alloc_from(target, "relocmem", n, true);
    t_untracked = false;
    if (moved == nullptr) {
        return nullptr;
    }
    const int32_t keep = old_usable < p_getmem_size(moved) ? old_usable : p_getmem_size(moved);
    std::memcpy(moved, block, static_cast<size_t>(keep));
    if (slot_id != 0 && target == mgr && (header_of(moved)->size_word & 0xFF) != kSlotKind) {
        header_of(moved)->tag = slot_id;
        header_of(block)->tag = 0;
        retrack_block(mgr, header_of(moved));
    }
    p_freemem(block);
    return moved;
}

// Walks one size-class pool; stops the process at the first damage it finds.
void check_pool(const btk_pool* pool) {
    int32_t linked = 0;
    const int32_t start = kSlotsStart / 8;
    const int32_t step = pool->stride / 8;
    for (SlotPage* page = pool->first; page != nullptr; page = page->next) {
        ++linked;
        // Only the slots below the fresh mark were ever given out.
        const int32_t end = std::min<int32_t>(page->fresh, slots_end(pool));
        for (int32_t position = start; position < end; position += step) {
            const SlotHeader* h = slot_at(page, position);
            if (h->state != kSlotKind && h->state != kSlotFree) {
                memmgr_info("memmgr_pool_visit_slots", "invalid password found in slot %d", position);
                std::abort();
            }
        }
        int32_t guard = (end - start) / step;
        for (int32_t position = page->first_free; position != 0 && position != page->fresh;
             position = slot_at(page, position)->index) {
            if (position < start || position >= end || (position - start) % step != 0 || guard-- == 0) {
                memmgr_info("memmgr_pool_visit_slots", "invalid slot id %d found in free slot", position);
                std::abort();
            }
            if (slot_at(page, position)->state != kSlotFree) {
                memmgr_info("pool statistics", "slot id %d is on free list with bad password", position);
                std::abort();
            }
        }
        for (int32_t position = start; position < end; position += step) {
            const SlotHeader* h = slot_at(page, position);
            if (h->state == kSlotKind && h->index != position) {
                memmgr_info("pool slot_statistics", "invalid slot id %d found in used slot %d", h->index,
                            position);
                std::abort();
            }
        }
    }
    if (checks_on() && linked != pool->page_count) {
        memmgr_info("pool_statistics", "page count mismatch, pool %d vs linked %d", pool->page_count, linked);
        std::abort();
    }
}

// Calls `visit` with every size-class pool of every manager this thread may use, and of the released
// ones, which no thread uses while the manager table's lock is held; each under its manager's locks.
template <class Visit> void for_each_usable_pool(Visit visit) {
    std::lock_guard<std::mutex> hold(g_managers.lock);
    const int32_t me = btk_thread_id();
    auto pools_of = [me, &visit](btk_memmgr* mgr) {
        if (mgr == nullptr) {
            return;
        }
        const int32_t owner = mgr->owner.load(std::memory_order_acquire);
        if (owner != 0 && owner != me && owner != kReleased) {
            return;
        }
        std::unique_lock<std::mutex> lock(mgr->block_lock, std::defer_lock);
        if (mgr->has_block_lock) {
            lock.lock();
        }
        std::lock_guard<std::mutex> deferred(mgr->deferred_lock);
        for (int32_t k = 0; k < kClassCount; ++k) {
            if (btk_pool* pool = mgr->classes[k].load(std::memory_order_acquire); pool != nullptr) {
                visit(mgr, pool);
            }
        }
    };
    for (int32_t i = 1; i <= g_managers.created; ++i) {
        pools_of(g_managers.table[i]);
    }
    pools_of(g_managers.shared);
}

int p_check_pools() {
    for_each_usable_pool([](btk_memmgr*, const btk_pool* pool) { check_pool(pool); });
    return 0;
}

int p_out_of_memory() {
    return g_managers.out_of_memory.load(std::memory_order_relaxed);
}

int p_debug_record(btk_memmgr* mgr, void** record_word) {
    if (record_word == nullptr) {
        return 0;
    }
    if (mgr == nullptr) {
        *record_word = nullptr;
        return 0;
    }
    // Blocks that carry a debugging record need the plain path.
    g_managers.small_blocks.store(false, std::memory_order_relaxed);
    *record_word = &mgr->debug_record;
    return 1;
}

void p_update_peak(int64_t size) {
    int64_t high = g_managers.peak_system.load(std::memory_order_relaxed);
    while (size > high) {
        if (g_managers.peak_system.compare_exchange_weak(high, size)) {
            if (btk_memmgr_peak_hook hook = g_managers.peak_hook.load(std::memory_order_acquire)) {
                hook(size);
            }
            return;
        }
    }
}

void p_set_peak_hook(btk_memmgr_peak_hook hook) {
    g_managers.peak_hook.store(hook, std::memory_order_release);
}

int p_statistics_detail(int detail, btk_memmgr_pool_list* pools, int32_t* blocks, int64_t* bytes,
                        int64_t* with_headers, int64_t* peak) {
    int64_t b = 0;
    int64_t n = 0;
    int64_t w = 0;
    auto add = [&](btk_memmgr* mgr) {
        if (mgr != nullptr) {
            b += mgr->blocks.get() + slots_in_use(mgr);
            n += bytes_in_use(mgr);
            w += mgr->bytes.get() + mgr->blocks.get() * static_cast<int64_t>(sizeof(BlockHeader)) +
                 mgr->page_bytes.get();
        }
    };
    {
        std::lock_guard<std::mutex> hold(g_managers.lock);
        for (int32_t i = 1; i <= g_managers.created; ++i) {
            add(g_managers.table[i]);
        }
        add(g_managers.shared);
    }
    p_update_peak(w);
    if (blocks != nullptr) {
        *blocks = static_cast<int32_t>(b);
    }
    if (bytes != nullptr) {
        *bytes = n;
    }
    if (with_headers != nullptr) {
        *with_headers = w;
    }
    if (peak != nullptr) {
        *peak = g_managers.peak_system.load(std::memory_order_relaxed);
    }
    if (detail != 0 && pools != nullptr) {
        pools->count = 0;
        for_each_usable_pool([pools](const btk_memmgr* mgr, const btk_pool* pool) {
            btk_memmgr_pool_slots entry{mgr == g_managers.shared ? 0 : mgr->index, pool->slot_size, 0, 0};
            for (const SlotPage* page = pool->first; page != nullptr; page = page->next) {
                ++entry.pages;
                entry.in_use += page->in_use;
            }
            if (pools->count < pools->capacity) {
                pools->entries[pools->count] = entry;
            }
            ++pools->count;
        });
    }
    return 0;
}

int p_statistics(int32_t* blocks, int64_t* bytes, int64_t* with_headers, int64_t* peak) {
    return p_statistics_detail(0, nullptr, blocks, bytes, with_headers, peak);
}

int p_print_statistics() {
    int32_t blocks = 0;
    int64_t bytes = 0;
    int64_t with_headers = 0;
    int64_t peak = 0;
    p_statistics(&blocks, &bytes, &with_headers, &peak);
    print_line("%d blocks;  Size: %d; Overhead: %d; Peak system size: %d.\n", blocks, static_cast<int>(bytes),
               static_cast<int>(with_headers - bytes), static_cast<int>(peak));
    return 0;
}

int p_initialize() {
    shared_manager();
    g_managers.per_thread.store(true, std::memory_order_release);
    current_manager();
    return 0;
}

int p_zero() {
    return 0;
}
int p_hint(int) {
    return 0;
}
// Slot 31: a chunk argument makes the size classes use pages of the default chunk.
int p_small_blocks(int on, const void* chunk) {
    g_managers.default_chunk.store(chunk != nullptr, std::memory_order_relaxed);
    return g_managers.small_blocks.exchange(on != 0) ? 1 : 0;
}

btk_memmgr* p_current() {
    return current_manager();
}

btk_memmgr* p_create(int32_t flags, int32_t owner) {
    if ((flags & (kFlagThreadOwned | kFlagOwnedNoLock)) != 0 && owner == 0) {
        owner = btk_thread_id();
    }
    std::lock_guard<std::mutex> hold(g_managers.lock);
    if (g_managers.created >= kMaxManagers) {
        return nullptr;
    }
    btk_memmgr* mgr = new_manager(flags, owner);
    if (mgr != nullptr) {
        mgr->index = ++g_managers.created;
        g_managers.table[mgr->index] = mgr;
    }
    return mgr;
}

btk_memmgr* p_shared() {
    return shared_manager();
}

void p_trim() {
    btk_memmgr* mgr = t_manager;
    if (mgr != nullptr && mgr->deferred_batches.load(std::memory_order_relaxed) > kTrimBatches) {
        free_deferred(mgr);
    }
}

// pool_create's pools: without owner and without flag 4 they take their own lock; a pool owned by a
// thread takes it too, so that a slot freed by another thread is safe.
btk_pool* p_pool_create(int32_t slot_size, int32_t chunk, int32_t flags) {
    if (slot_size <= 0 || slot_size > 0xFFFF || chunk < 0) {
        misuse("pool_create", "invalid request");
    }
    btk_pool* pool = make_pool(nullptr, slot_size, chunk, flags);
    if (pool == nullptr) {
        return nullptr;
    }
    pool->locked = (flags & kFlagOwnedNoLock) == 0;
    if (!pool->default_chunk) {
        new_page(pool, pool->locked);
    }
    return pool;
}

void* p_pool_getmem(btk_pool* pool) {
    std::unique_lock<std::mutex> hold(pool->lock, std::defer_lock);
    if (pool->locked) {
        hold.lock();
    }
    return slot_take(pool, pool->locked);
}

void p_pool_freemem(btk_pool*, void* slot) {
    p_freemem(slot);
}

void p_pool_reset(btk_pool* pool) {
    std::unique_lock<std::mutex> hold(pool->lock, std::defer_lock);
    if (pool->locked) {
        hold.lock();
    }
    SlotPage* keep = pool->first;
    if (keep == nullptr) {
        return;
    }
    const int32_t usable = slot_usable(pool);
    for (SlotPage* page = pool->first; page != nullptr;) {
        SlotPage* next = page->next;
        count(counting_manager(pool), -page->in_use, -static_cast<int64_t>(page->in_use) * usable, 0,
              pool->locked);
        if (page != keep) {
            drop_page(pool, page, pool->locked);
        }
        page = next;
    }
    if (!pool->no_zero) {
        std::memset(keep, 0, static_cast<size_t>(pool->page_bytes));
    }
    set_first(pool, nullptr);
    pool->last = nullptr;
    format_page(pool, keep);
    link_front(pool, keep);
    pool->page_count = 1;
}

void p_pool_destroy(btk_pool* pool) {
    if (pool == nullptr) {
        return;
    }
    const int32_t usable = slot_usable(pool);
    for (SlotPage* page = pool->first; page != nullptr;) {
        SlotPage* next = page->next;
        count(counting_manager(pool), -page->in_use, -static_cast<int64_t>(page->in_use) * usable, 0,
              pool->locked);
        drop_page(pool, page, pool->locked);
        page = next;
    }
    if (pool->spare != nullptr) {
        drop_page(pool, pool->spare, pool->locked);
    }
    pool->~btk_pool();
    btk_sys_free(pool);
}

void* arena_chunk_alloc(btk_memmgr* mgr, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 64)) {
        return nullptr;
    }
    return alloc_from(mgr != nullptr ? mgr : shared_manager(), "arena_getmem", static_cast<int32_t>(size),
                      false);
}

constexpr btk_arena_impl::ChunkSource kPooledChunks = {&arena_chunk_alloc, &p_freemem, false};

btk_arena* p_arena_create(btk_memmgr* mgr, int32_t chunk_size, int32_t flags) {
    // A shared arena of a thread-owned manager lives in the shared manager.
    if (mgr == nullptr || ((flags & 1) == 0 && mgr->owner.load(std::memory_order_relaxed) != 0)) {
        mgr = (flags & 1) != 0 ? current_manager() : shared_manager();
    }
    return btk_arena_impl::create(mgr, chunk_size, flags, &kPooledChunks);
}

int p_arena_check(btk_arena* arena) {
    return arena != nullptr ? 1 : 0;
}

void* p_growth_begin(btk_memmgr* mgr, int32_t elem_size) {
    if (mgr != nullptr && usable_here(mgr) && !mgr->shared_kind) {
        void** parked = reinterpret_cast<void**>(&mgr->parked);
        const int32_t n = *parked != nullptr ? xar_count(parked) : 0;
        if (n > 0) {
            void* array = static_cast<void**>(*parked)[n - 1];
            xar_shrink(parked, 1);
            xar_resize(&array, 0);
            // Header: the element size sits in the last two bytes before the elements.
            std::memcpy(static_cast<char*>(array) - 2, &elem_size, 2);
            return array;
        }
    }
    return mgr != nullptr ? memmgr_xar_alloc(mgr, 0, elem_size, 16) : xar_alloc(0, elem_size, 16);
}

void* p_growth_begin_here(int32_t elem_size) {
    return p_growth_begin(current_manager(), elem_size);
}

void p_gxar_begin(void* array, void* out) {
    void* data = *static_cast<void**>(array);
    if (data == nullptr) {
        return;
    }
    if (static_cast<uint8_t*>(data)[-4] != 'I') {
        misuse("gxar_begin", "invalid xar");
    }
    if (out != nullptr) {
        xar_cpy(array, out);
    }
    btk_memmgr* mgr = p_memmgr_of_block(static_cast<char*>(data) - 8);
    if (mgr == nullptr || mgr->shared_kind || !usable_here(mgr)) {
        xar_free(array);
        return;
    }
    void** parked = reinterpret_cast<void**>(&mgr->parked);
    if (*parked == nullptr) {
        pause_tracking(mgr, 1);
        *parked = memmgr_xar_alloc(mgr, 0, sizeof(void*), 1);
        pause_tracking(mgr, 0);
    }
    xar_append(parked, 1, &data);
    *static_cast<void**>(array) = nullptr;
}

void p_visit_managers(int (*visitor)(btk_memmgr*, int32_t, void*, int), void* user, int) {
    btk_memmgr* found[kMaxManagers + 1] = {};
    {
        std::lock_guard<std::mutex> hold(g_managers.lock);
        for (int32_t i = 1; i <= g_managers.created; ++i) {
            found[i] = g_managers.table[i];
        }
        found[0] = g_managers.shared;
    }
    for (int32_t i = kMaxManagers; i >= 0; --i) {
        if (found[i] != nullptr) {
            visitor(found[i], i, user, 0);
        }
    }
}

// A manager may go when no block, parked array, deferred batch or debug record refers to it and no
// living thread other than the caller owns it: a block's header names its manager, so one that still
// holds blocks must stay for their frees.
bool manager_idle(const btk_memmgr* mgr) {
    const int32_t owner = mgr->owner.load(std::memory_order_acquire);
    return mgr->blocks.get() + slots_in_use(mgr) == 0 && mgr->parked == nullptr && mgr->deferred == nullptr &&
           mgr->debug_record == nullptr && (owner == 0 || owner == kReleased || owner == btk_thread_id());
}

void free_manager(btk_memmgr* mgr) {
    for (std::atomic<btk_pool*>& made : mgr->classes) {
        if (btk_pool* pool = made.load(std::memory_order_acquire); pool != nullptr) {
            p_pool_destroy(pool);
        }
    }
    for (int32_t i = 0; i < mgr->cached_pages; ++i) {
        std::free(mgr->page_cache[i]);
    }
    if (mgr->kept != nullptr) {
        for (int32_t k = 0; k < kKeptClasses; ++k) {
            for (int32_t i = 0; i < mgr->kept_count[k]; ++i) {
                std::free(mgr->kept->blocks[k][i]);
            }
        }
        btk_sys_free(mgr->kept);
    }
    mgr->~btk_memmgr();
    btk_sys_free(mgr);
}

// All or nothing: the table's indices stay valid while any manager lives, and a module unloaded with
// its blocks all given back leaves no record behind.
void p_end_managers() {
    std::lock_guard<std::mutex> hold(g_managers.lock);
    for (int32_t i = 1; i <= g_managers.created; ++i) {
        if (!manager_idle(g_managers.table[i])) {
            return;
        }
    }
    if (g_managers.shared != nullptr && !manager_idle(g_managers.shared)) {
        return;
    }
    for (int32_t i = 1; i <= g_managers.created; ++i) {
        free_manager(g_managers.table[i]);
        g_managers.table[i] = nullptr;
    }
    if (g_managers.shared != nullptr) {
        free_manager(g_managers.shared);
    }
    __atomic_store_n(&g_managers.shared, nullptr, __ATOMIC_RELEASE);
    g_managers.created = 0;
    g_managers.free_head = -1;
    g_managers.default_manager = nullptr;
    g_managers.per_thread.store(false, std::memory_order_release);
    t_manager = nullptr;
}

} // namespace

void fill_pooled() {
    manager_usable = &usable_here;
    visit_managers = &p_visit_managers;
    end_managers = &p_end_managers;
    Table& t = g_table;
    set(t.getmem, &p_getmem);
    set(t.memmgr_getmem, &p_memmgr_getmem);
    set(t.getmem_null, &p_getmem_null);
    set(t.memmgr_getmem_null, &p_memmgr_getmem_null);
    set(t.getmem_null_align16, &p_getmem_null_align16);
    set(t.memmgr_getmem_any, &p_memmgr_getmem);
    set(t.relocmem, &p_relocmem);
    set(t.freemem, &p_freemem);
    set(t.getmem_size, &p_getmem_size);
    set(t.memmgr_of_block, &p_memmgr_of_block);
    set(t.memmgr_check_pools, &p_check_pools);
    set(t.memmgr_out_of_memory, &p_out_of_memory);
    set(t.memmgr_debug_record, &p_debug_record);
    set(t.memmgr_statistics, &p_statistics);
    set(t.memmgr_statistics_detail, &p_statistics_detail);
    set(t.memmgr_update_peak, &p_update_peak);
    set(t.memmgr_set_peak_hook, &p_set_peak_hook);
    set(t.memmgr_initialize, &p_initialize);
    set(t.memmgr_print_statistics, &p_print_statistics);
    set(t.memmgr_is_slim, &p_zero);
    set(t.memmgr_hint, &p_hint);
    set(t.memmgr_current, &p_current);
    set(t.memmgr_small_blocks, &p_small_blocks);
    set(t.memmgr_trim, &p_trim);
    set(t.memmgr_shared, &p_shared);
    set(t.memmgr_create, &p_create);
    set(t.pool_create, &p_pool_create);
    set(t.pool_getmem, &p_pool_getmem);
    set(t.pool_freemem, &p_pool_freemem);
    set(t.pool_reset, &p_pool_reset);
    set(t.pool_destroy, &p_pool_destroy);
    set(t.arena_create, &p_arena_create);
    set(t.arena_bytes_in_use, &btk_arena_impl::bytes_in_use);
    set(t.arena_print, &btk_arena_impl::print);
    set(t.arena_destroy, &btk_arena_impl::destroy);
    set(t.arena_reset, &btk_arena_impl::reset);
    set(t.arena_getmem, &btk_arena_impl::get);
    set(t.arena_release, &btk_arena_impl::release);
    set(t.arena_check, &p_arena_check);
    set(t.memmgr_xar_growth_begin, &p_growth_begin);
    set(t.xar_growth_begin, &p_growth_begin_here);
    set(t.gxar_begin, &p_gxar_begin);
}

bool pooled_block_zero_filled(const void* block) {
    const BlockHeader* h = header_of(block);
    if ((h->size_word & 0xFF) == kSlotKind) {
        return !page_of_slot(slot_header(block))->pool->no_zero;
    }
    return h->manager == nullptr || (h->manager->flags & kFlagNoZero) == 0;
}

int32_t pooled_getmem_size(const void* block) {
    return p_getmem_size(block);
}

} // namespace btk_memtable
