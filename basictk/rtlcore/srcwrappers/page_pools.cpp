// The private page pools. Address space comes from the system in 2 MiB regions aligned to 2 MiB; small
// regions cut their pages into blocks of one class or hand out whole pages, large regions hand out 32
// pieces of 64 KiB. Freed small blocks go to per-thread class caches; a cache that overflows, and every
// chain given back without an owner, goes on the class's lock-free block queue; frees that go to the
// owner use the owning pool's cross-thread queues, so a foreign free never takes a pool's locks.
#include "basictk/rtlcore/srcwrappers/page_pools.h"

#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The whole layout rests on this value, so btk_pvtpgm_init leaves the pools off when the system's
// page size is different.
constexpr int32_t kPage = 4096;
constexpr int32_t kClasses = 8; // 16 << k up to half a page
constexpr int32_t kLarge = 65536;
constexpr size_t kRegionBytes = size_t{1} << 21;
constexpr int kRegionShift = 21;
constexpr int32_t kRegionPages = static_cast<int32_t>(kRegionBytes / kPage);
// A region has 512 pages, and 512 descriptors of 16 bytes take 8,192 bytes, so the table fills
// pages 0 and 1 and page 2 is the first one that can be given out.
constexpr int32_t kHeaderPages = 2; // one 16-byte descriptor per page
constexpr int32_t kPieces = static_cast<int32_t>(kRegionBytes / kLarge);
// Piece indexes run from 0 to 31, so this value cannot be mistaken for one.
constexpr uint8_t kPieceEnd = 255;
constexpr uint32_t kRegionMarker = 0x52504750; // "PGPR"
constexpr uint8_t kPageFree = 0;
constexpr uint8_t kPageDivided = 1;
constexpr uint8_t kPageWhole = 0xFF;
constexpr int32_t kCacheFull = 257;
constexpr int32_t kCacheKeep = 129;
constexpr int32_t kBuckets = 64;
constexpr uint32_t kGolden = 0x9E3779B1u;

struct Pool;

// Page descriptor; descriptor 0 of a region is the region header instead.
struct PageDesc {
    // Fresh anonymous memory reads as zero, which equals kPageFree, so a new region needs no pass
    // over its descriptors.
    uint8_t state;
    uint8_t klass;
    uint16_t first_free; // block index + 1, 0 for none
    // Counts the blocks taken from the page's own list and is not lowered by a free: freed blocks
    // circulate through the caches and queues, so a divided page stays divided and keeps its
    // class.
    uint16_t in_use;
    uint16_t reserved;
    PageDesc* next; // the pool's list of pages of the class with free blocks
};
static_assert(sizeof(PageDesc) == 16);

struct RegionDesc;

struct RegionHeader {
    RegionDesc* owner;
    uint32_t marker;
    // Zero can mean none because page 0 holds this header. Each free page on the list keeps the
    // index of the next one in its first two bytes.
    uint16_t first_free_page; // page index, 0 for none
    uint16_t pages_in_use;
};
static_assert(sizeof(RegionHeader) == 16);

// The record lives outside the region because a large region hands out its full 2 MiB as pieces
// and has no room for a header. For the same reason its free list is the pieces array, where each
// entry holds the index of the next free piece.
struct RegionDesc {
    RegionDesc* next;
    Pool* pool;
    char* base;
    bool large;
    uint8_t first_piece;
    uint8_t pieces[kPieces];
    uint32_t pieces_used; // bit per piece, so a piece is never taken back twice
    // A region leaves its pool's list once it has nothing to give and returns with the next free
    // into it. alloc_large relies on this: a listed large region has at least one free piece.
    bool in_list;
    int32_t busy;
    RegionDesc* chain; // next region of the same registry chain
    std::mutex lock;   // the page list of a small region
    // Pages from here on were never given out and are not on the free list; they are taken in order
    // once the list is empty, so a fresh region touches only the pages it hands out.
    int32_t untouched = 0;
};

// The chains are packed: the front of the array holds one chain per set bit of the bitmap, in bit
// order, so the number of set bits equals the number of chains.
struct Bucket {
    std::mutex lock;
    uint64_t bitmap;
    RegionDesc* chains[64];
};
struct BucketArray {
    int64_t count;
    Bucket buckets[kBuckets];
};

// Lock-free FIFO of block chains (8, one per class, then the stack of spare nodes). Head and tail pack a node
// pointer with a generation in one 64-bit word: user addresses here stay below 2^48, so the top 16 bits count
// changes and defeat reuse races.
constexpr uint64_t kPtrMask = (uint64_t{1} << 48) - 1;
struct QNode {
    std::atomic<uint64_t> next;
    std::atomic<void*> chain;
    std::atomic<int32_t> count;
};
static_assert(sizeof(QNode) <= 24);
struct alignas(128) BlockQueue {
    std::atomic<uint64_t> head;
    std::atomic<uint64_t> tail;
};

QNode* node_of(uint64_t word) {
    return reinterpret_cast<QNode*>(word & kPtrMask);
}
// The generation of the replaced word goes up by one, so a word with generation 5 is replaced by
// the new pointer with generation 6. A compare-exchange then fails even if the same node came back
// in between.
uint64_t pack(QNode* node, uint64_t old) {
    return reinterpret_cast<uint64_t>(node) | ((old & ~kPtrMask) + (uint64_t{1} << 48));
}

// Locks nest in the order class lock, region_lock, a region's own lock. A registry bucket's lock
// is innermost, and no other lock is taken while it is held.
struct Pool {
    btkSRWLock region_lock;
    std::mutex large_lock;
    std::mutex class_lock[kClasses];
    btkMPSCQueueBase foreign[kClasses];
    PageDesc* class_pages[kClasses];
    void* pending[kClasses]; // popped foreign chains, linked through the blocks' second word
    RegionDesc* regions;
    RegionDesc* large_regions;
    int32_t region_count;
    int32_t index;
};

struct PoolArray {
    intptr_t zero;
    intptr_t count;
    Pool* pools[1];
};

struct ThreadCache {
    int32_t block_size;
    int32_t klass;
    int32_t count;
    void* list;
    void* mark; // the 129th block from the bottom, valid while count >= 129
};

constinit PoolArray* g_pools = nullptr;
constinit BucketArray* g_buckets = nullptr;
constinit BlockQueue* g_queues = nullptr;
constinit thread_local ThreadCache* t_caches = nullptr;

// The smallest block, 16 bytes, has room for exactly two words. Word 0 links the thread caches and
// the queued chains, word 1 the chains on their way back to an owning pool.
void*& word_at(void* block, int i) {
    return static_cast<void**>(block)[i];
}

// Rounds up to the next power of two: 16 gives 0, 17 gives 1, and 100 gives 3, the class of 128.
// The size must not exceed 2,048, or the result passes the last class.
int32_t class_of(int32_t size) {
    int32_t k = 0;
    while ((16 << k) < size) {
        ++k;
    }
    return k;
}

uint32_t thread_hash() {
    return static_cast<uint32_t>(btk_thread_id() / 4) * kGolden;
}

Pool* hashed_pool() {
    return g_pools->pools[thread_hash() % static_cast<uint32_t>(g_pools->count)];
}

// Registry: region number = address >> 21.
Bucket& bucket_of(uintptr_t number) {
    return g_buckets->buckets[((static_cast<uint32_t>(number) * kGolden) >> 6) & (kBuckets - 1)];
}
// The multiplier is odd, so 64 neighbouring region numbers map to 64 different bits; number 1
// gives 49 and number 2 gives 34. Regions that share both bucket and bit share a chain.
int bit_of(uintptr_t number) {
    return static_cast<int>((static_cast<uint32_t>(number) * static_cast<uint32_t>(-15)) & 63);
}
// Counts the set bits below this one, which is the chain's place in the packed array. With bits 3,
// 10 and 40 set, bit 40 is at position 2.
int position_of(const Bucket& b, int bit) {
    return __builtin_popcountll(b.bitmap & ((uint64_t{1} << bit) - 1));
}

void register_region(RegionDesc* r) {
    const uintptr_t number = reinterpret_cast<uintptr_t>(r->base) >> kRegionShift;
    Bucket& b = bucket_of(number);
    const int bit = bit_of(number);
    std::lock_guard<std::mutex> hold(b.lock);
    const int pos = position_of(b, bit);
    if ((b.bitmap & (uint64_t{1} << bit)) == 0) {
        const int used = __builtin_popcountll(b.bitmap);
        // Opens a gap for the new chain. With three chains and position 1, two pointers move up
        // one place. The count is read before the bit is set, so it covers the old chains alone.
        std::memmove(&b.chains[pos + 1], &b.chains[pos],
                     sizeof(RegionDesc*) * static_cast<size_t>(used - pos));
        b.chains[pos] = nullptr;
        b.bitmap |= uint64_t{1} << bit;
    }
    r->chain = b.chains[pos];
    b.chains[pos] = r;
}

// The region must be registered, since the walk ends only on reaching it.
void unregister_region(RegionDesc* r) {
    const uintptr_t number = reinterpret_cast<uintptr_t>(r->base) >> kRegionShift;
    Bucket& b = bucket_of(number);
    const int bit = bit_of(number);
    std::lock_guard<std::mutex> hold(b.lock);
    const int pos = position_of(b, bit);
    RegionDesc** link = &b.chains[pos];
    while (*link != r) {
        link = &(*link)->chain;
    }
    *link = r->chain;
    // An emptied chain gives up its slot together with its bit; otherwise position_of would count
    // a chain that is gone and point lookups at the wrong slot.
    if (b.chains[pos] == nullptr) {
        const int used = __builtin_popcountll(b.bitmap);
        std::memmove(&b.chains[pos], &b.chains[pos + 1],
                     sizeof(RegionDesc*) * static_cast<size_t>(used - pos - 1));
        b.bitmap &= ~(uint64_t{1} << bit);
    }
}

// The result is used after the bucket's lock is dropped. It stays valid for a block that is still
// given out, because that block's page or piece counts as in use and a region is released only
// when that count is zero.
RegionDesc* find_region(const void* block) {
    const uintptr_t number = reinterpret_cast<uintptr_t>(block) >> kRegionShift;
    Bucket& b = bucket_of(number);
    const int bit = bit_of(number);
    std::lock_guard<std::mutex> hold(b.lock);
    if ((b.bitmap & (uint64_t{1} << bit)) == 0) {
        return nullptr;
    }
    for (RegionDesc* r = b.chains[position_of(b, bit)]; r != nullptr; r = r->chain) {
        if (reinterpret_cast<uintptr_t>(r->base) >> kRegionShift == number) {
            return r;
        }
    }
    return nullptr;
}

// 2 MiB of address space on a 2 MiB boundary.
char* reserve_region() {
    // Twice the size always contains one aligned region; the rest is unmapped. A mapping at
    // 0x7f0000300000 gives the region 0x7f0000400000, with 1 MiB cut off in front and 1 MiB
    // behind. If the start is already aligned, the whole 2 MiB cut is behind.
    void* raw = mmap(nullptr, 2 * kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kRegionBytes - 1) & ~(kRegionBytes - 1);
    if (aligned > start) {
        munmap(raw, aligned - start);
    }
    const uintptr_t tail = start + 2 * kRegionBytes - (aligned + kRegionBytes);
    if (tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + kRegionBytes), tail);
    }
    return reinterpret_cast<char*>(aligned);
}

RegionDesc* new_region(Pool* pool, bool large) {
    char* base = reserve_region();
    if (base == nullptr) {
        return nullptr;
    }
    void* record = btk_sys_alloc(sizeof(RegionDesc));
    if (record == nullptr) {
        munmap(base, kRegionBytes);
        return nullptr;
    }
    auto* r = new (record) RegionDesc{};
    r->pool = pool;
    r->base = base;
    r->large = large;
    if (large) {
        for (int32_t i = 0; i < kPieces; ++i) {
            // Links the pieces 0, 1, 2 up to 31 and then the end mark. first_piece is already 0
            // from the value-initialisation.
            r->pieces[i] = static_cast<uint8_t>(i + 1 < kPieces ? i + 1 : kPieceEnd);
        }
    } else {
        auto* header = reinterpret_cast<RegionHeader*>(base);
        header->owner = r;
        header->marker = kRegionMarker;
        header->first_free_page = 0;
        r->untouched = kHeaderPages;
    }
    // Comes after the fields are filled in, since from here on a lookup in another thread can
    // reach the record.
    register_region(r);
    ++pool->region_count;
    return r;
}

// The caller holds the lock of the pool's list, and the region is no longer on it. Unregistering
// comes before the unmapping: once unmapped, the address range may be given to a new region, and a
// lookup there could still find the old record.
void release_region(RegionDesc* r) {
    unregister_region(r);
    --r->pool->region_count;
    munmap(r->base, kRegionBytes);
    r->~RegionDesc();
    btk_sys_free(r);
}

PageDesc* page_desc(RegionDesc* r, int32_t page) {
    return reinterpret_cast<PageDesc*>(r->base) + page;
}

// Takes a free page of the region (the region's lock held); 0 when it has none.
int32_t take_page(RegionDesc* r) {
    // Pages that were given back go first, then untouched ones in order. A page's link is read
    // only when it comes off the free list, so an untouched page is not read here.
    auto* header = reinterpret_cast<RegionHeader*>(r->base);
    int32_t page = header->first_free_page;
    if (page != 0) {
        header->first_free_page = *reinterpret_cast<uint16_t*>(r->base + static_cast<size_t>(page) * kPage);
    } else if (r->untouched < kRegionPages) {
        page = r->untouched++;
    } else {
        return 0;
    }
    ++header->pages_in_use;
    return page;
}

// Looks without the region's own lock. This holds because the caller has region_lock for writing,
// while the other paths that take or return pages hold it for reading or writing.
bool has_free_page(const RegionDesc* r) {
    return reinterpret_cast<const RegionHeader*>(r->base)->first_free_page != 0 ||
           r->untouched < kRegionPages;
}

// A free page of one of the pool's regions, a new region when none has one.
char* pool_page(Pool* pool, RegionDesc** region, int32_t* page) {
    // The first search needs just the read side, so threads serving different classes can look for
    // pages together; each region's own lock guards the actual take.
    pool->region_lock.ReadLock();
    for (RegionDesc* r = pool->regions; r != nullptr; r = r->next) {
        std::lock_guard<std::mutex> hold(r->lock);
        if ((*page = take_page(r)) != 0) {
            pool->region_lock.Unlock();
            *region = r;
            return r->base + static_cast<size_t>(*page) * kPage;
        }
    }
    pool->region_lock.Unlock();
    pool->region_lock.WriteLock();
    // Full regions leave the list here; a page given back puts them in front again.
    RegionDesc** link = &pool->regions;
    RegionDesc* found = nullptr;
    // Another thread may have freed a page or added a region between the two locks, so the list is
    // searched again before new address space is mapped. The walk stops at the first region with a
    // free page, so full regions behind it stay listed for now.
    while (*link != nullptr) {
        RegionDesc* r = *link;
        if (!has_free_page(r)) {
            r->in_list = false;
            *link = r->next;
            continue;
        }
        found = r;
        break;
    }
    if (found == nullptr && (found = new_region(pool, false)) != nullptr) {
        found->next = pool->regions;
        found->in_list = true;
        pool->regions = found;
    }
    if (found != nullptr) {
        std::lock_guard<std::mutex> hold(found->lock);
        *page = take_page(found);
    }
    pool->region_lock.Unlock();
    if (found == nullptr || *page == 0) {
        return nullptr;
    }
    *region = found;
    return found->base + static_cast<size_t>(*page) * kPage;
}

// The page must have a free block. With size 64 and first_free 3 the block is index 2, at byte 128
// of the page, and its first two bytes hold the next value for first_free.
void* take_from_page(PageDesc* d, char* page, int32_t size) {
    const int32_t index = d->first_free - 1;
    char* block = page + static_cast<size_t>(index) * static_cast<size_t>(size);
    d->first_free = *reinterpret_cast<uint16_t*>(block);
    ++d->in_use;
    return block;
}

// The descriptor table starts at the region's aligned base, so clearing the low 21 bits of a
// descriptor's address finds the region. A descriptor at offset 0x50 is number 5, and its page
// starts at offset 0x5000.
char* page_of_desc(PageDesc* d) {
    auto* first = reinterpret_cast<PageDesc*>(reinterpret_cast<uintptr_t>(d) & ~(kRegionBytes - 1));
    return reinterpret_cast<char*>(first) + static_cast<size_t>(d - first) * kPage;
}

// Serves a small block from the pool (its class lock held).
void* pool_alloc_small(Pool* pool, int32_t k) {
    // Sources are tried from cheap to dear: a page already divided for the class, then blocks that
    // frees sent back to this pool, and last a new page, which needs the region lock.
    const int32_t size = 16 << k;
    if (PageDesc* d = pool->class_pages[k]; d != nullptr) {
        void* block = take_from_page(d, page_of_desc(d), size);
        if (d->first_free == 0) {
            pool->class_pages[k] = d->next;
            d->next = nullptr;
        }
        return block;
    }
    if (pool->pending[k] == nullptr) {
        void* link = nullptr;
        // Popping happens under the class lock, so the queue has one consumer at a time while
        // other threads push without a lock. One pop yields a whole chain, and its remaining
        // blocks serve later calls through pending.
        if (pool->foreign[k].Pop(&link)) {
            pool->pending[k] = link;
        }
    }
    if (void* block = pool->pending[k]; block != nullptr) {
        pool->pending[k] = word_at(block, 1);
        return block;
    }
    RegionDesc* r = nullptr;
    int32_t index = 0;
    char* page = pool_page(pool, &r, &index);
    if (page == nullptr) {
        return nullptr;
    }
    const int32_t blocks = kPage / size;
    // Each block's first two bytes get the number of the next block, counted from 1, and the last
    // one gets 0. For 2,048-byte blocks there are two: the first stores 2, the second 0.
    for (int32_t i = 0; i < blocks; ++i) {
        *reinterpret_cast<uint16_t*>(page + static_cast<size_t>(i) * static_cast<size_t>(size)) =
            static_cast<uint16_t>(i + 2 < blocks + 1 ? i + 2 : 0);
    }
    PageDesc* d = page_desc(r, index);
    d->state = kPageDivided;
    d->klass = static_cast<uint8_t>(k);
    d->first_free = 1;
    d->in_use = 0;
    void* block = take_from_page(d, page, size);
    // Even the largest class gets two blocks from a page, so one is still free after the take and
    // the page may join the list, whose entries must have a free block.
    d->next = pool->class_pages[k];
    pool->class_pages[k] = d;
    return block;
}

void* alloc_small_locked(int32_t k) {
    Pool* pool = hashed_pool();
    // The second choice differs from the first, which takes at least two pools. A block from
    // another pool still finds its way back, because a free goes by the pool of the block's region
    // and not by the thread.
    if (!pool->class_lock[k].try_lock()) {
        // Busy: wait for the first other pool instead.
        pool = g_pools->pools[pool->index == 0 ? 1 : 0];
        pool->class_lock[k].lock();
    }
    void* block = pool_alloc_small(pool, k);
    pool->class_lock[k].unlock();
    return block;
}

// Spent queue nodes wait on a stack behind the 8 queues and serve only as nodes again, so a thread
// that still reads a node it saw in a queue never reads a caller's block.
std::atomic<uint64_t>& node_stack() {
    return g_queues[kClasses].head;
}

void push_node(QNode* node) {
    std::atomic<uint64_t>& top = node_stack();
    uint64_t old = top.load(std::memory_order_acquire);
    do {
        // The link is stored without its generation; the changes are counted in the top word
        // alone.
        node->next.store(old & kPtrMask, std::memory_order_relaxed);
    } while (!top.compare_exchange_weak(old, pack(node, old), std::memory_order_acq_rel));
}

QNode* pop_node() {
    std::atomic<uint64_t>& top = node_stack();
    uint64_t old = top.load(std::memory_order_acquire);
    while (node_of(old) != nullptr) {
        // Another thread may have popped this node already, so the link read here can be out of
        // date. The exchange then fails on the changed generation and the loop starts over with
        // the new top.
        const uint64_t next = node_of(old)->next.load(std::memory_order_acquire);
        if (top.compare_exchange_weak(old, pack(node_of(next), old), std::memory_order_acq_rel)) {
            return node_of(old);
        }
    }
    return nullptr;
}

// Queue nodes are class-32 blocks taken straight from a pool, so a node never depends on a cache.
QNode* new_node(void* chain, int32_t count) {
    // A block that becomes a node goes back to the stack and not to its pool, so the number of
    // nodes follows the largest number needed at once.
    QNode* node = pop_node();
    if (node == nullptr) {
        node = static_cast<QNode*>(alloc_small_locked(1));
    }
    if (node != nullptr) {
        node->next.store(0, std::memory_order_relaxed);
        node->chain.store(chain, std::memory_order_relaxed);
        node->count.store(count, std::memory_order_relaxed);
    }
    return node;
}

void return_to_owners(int32_t k, void* chain);

void enqueue(BlockQueue& q, void* chain, int32_t count) {
    QNode* node = new_node(chain, count);
    if (node == nullptr) {
        // Without a node the chain cannot be queued, so its blocks go back to their pools instead
        // of being lost. The queue's position in the array is the class.
        return_to_owners(static_cast<int32_t>(&q - g_queues), chain);
        return;
    }
    for (;;) {
        uint64_t tail = q.tail.load(std::memory_order_acquire);
        uint64_t next = node_of(tail)->next.load(std::memory_order_acquire);
        if (tail != q.tail.load(std::memory_order_acquire)) {
            continue;
        }
        if (node_of(next) == nullptr) {
            // Adding takes two steps: link the node behind the last one, then move the tail. The
            // chain is queued after the first. If the second exchange fails, another thread has
            // already moved the tail.
            if (node_of(tail)->next.compare_exchange_weak(next, pack(node, next),
                                                          std::memory_order_acq_rel)) {
                q.tail.compare_exchange_strong(tail, pack(node, tail), std::memory_order_acq_rel);
                return;
            }
        } else {
            // The tail lags behind a node that another thread linked. Moving it on here means no
            // thread has to wait for that one to finish.
            q.tail.compare_exchange_strong(tail, pack(node_of(next), tail), std::memory_order_acq_rel);
        }
    }
}

// The oldest chain, with the node it leaves behind for the caller to give back; NULL when empty.
void* dequeue(BlockQueue& q, int32_t* count, QNode** spent) {
    // The node at the head is a dummy whose chain is already used up or was never there; the
    // oldest chain sits in the node after it. Taking that chain makes its node the new dummy and
    // leaves the old one as spent.
    for (;;) {
        uint64_t head = q.head.load(std::memory_order_acquire);
        uint64_t tail = q.tail.load(std::memory_order_acquire);
        uint64_t next = node_of(head)->next.load(std::memory_order_acquire);
        if (head != q.head.load(std::memory_order_acquire)) {
            continue;
        }
        if (node_of(head) == node_of(tail)) {
            if (node_of(next) == nullptr) {
                return nullptr;
            }
            q.tail.compare_exchange_strong(tail, pack(node_of(next), tail), std::memory_order_acq_rel);
            continue;
        }
        // Both values are read before the head moves. Afterwards another thread could take this
        // node off in turn and reuse it. Values read too late are dropped, because the exchange
        // fails then.
        void* chain = node_of(next)->chain.load(std::memory_order_relaxed);
        const int32_t n = node_of(next)->count.load(std::memory_order_relaxed);
        if (q.head.compare_exchange_weak(head, pack(node_of(next), head), std::memory_order_acq_rel)) {
            *count = n;
            *spent = node_of(head);
            return chain;
        }
    }
}

void cache_push(ThreadCache* c, void* block) {
    word_at(block, 0) = c->list;
    c->list = block;
    if (++c->count == kCacheKeep) {
        c->mark = block;
    } else if (c->count == kCacheFull) {
        // The older 128 go to the block queue; the newest 129 stay.
        void* older = word_at(c->mark, 0);
        // At 257 blocks the marked one is the 129th from the bottom, with 128 newer blocks above
        // it and 128 older ones below. Cutting its link splits the list without a walk, and the
        // top block becomes the 129th of what remains.
        word_at(c->mark, 0) = nullptr;
        c->count = kCacheKeep;
        c->mark = c->list;
        enqueue(g_queues[c->klass], older, kCacheFull - kCacheKeep);
    }
}

void* cache_pop(ThreadCache* c) {
    void* block = c->list;
    if (block != nullptr) {
        c->list = word_at(block, 0);
        if (c->count-- == kCacheKeep) {
            c->mark = nullptr;
        }
    }
    return block;
}

// Pushes a chain (linked through the first word) on the owning pools' foreign queues, one push per pool.
void return_to_owners(int32_t k, void* chain) {
    // Each round takes the blocks of the first block's pool out of the chain and leaves the others
    // linked. For A and C of pool 0 with B of pool 1 between them, the first round pushes C and A,
    // the second B. Each block must lie in a registered region, and an empty chain does nothing.
    while (chain != nullptr) {
        Pool* owner = find_region(chain)->pool;
        void* mine = nullptr;
        void** rest = &chain;
        while (*rest != nullptr) {
            void* block = *rest;
            if (find_region(block)->pool == owner) {
                *rest = word_at(block, 0);
                word_at(block, 1) = mine;
                mine = block;
            } else {
                rest = &word_at(block, 0);
            }
        }
        owner->foreign[k].Push(mine);
    }
}

void release_caches(void*) {
    ThreadCache* caches = t_caches;
    // Cleared before the blocks go back, so a later call on this thread sets up new caches instead
    // of using the released array.
    t_caches = nullptr;
    if (caches == nullptr) {
        return;
    }
    for (int32_t k = 0; k < kClasses; ++k) {
        return_to_owners(k, caches[k].list);
    }
    btk_sys_free(caches);
}

ThreadCache* caches_of_thread() {
    if (t_caches == nullptr) {
        auto* caches = static_cast<ThreadCache*>(btk_sys_alloc(sizeof(ThreadCache) * kClasses));
        if (caches == nullptr) {
            return nullptr;
        }
        for (int32_t k = 0; k < kClasses; ++k) {
            caches[k] = ThreadCache{16 << k, k, 0, nullptr, nullptr};
        }
        t_caches = caches;
        // Registered once for each set of caches. Without it the blocks a finished thread still
        // holds would be lost to the pools.
        btk_register_thread_cleanup(reinterpret_cast<const void*>(&release_caches), &release_caches, nullptr,
                                    1);
    }
    return t_caches;
}

void* alloc_small(int32_t k) {
    ThreadCache* caches = caches_of_thread();
    if (caches != nullptr) {
        ThreadCache* c = &caches[k];
        if (c->list == nullptr) {
            QNode* spent = nullptr;
            int32_t count = 0;
            // The block queue is asked only when the thread's cache is empty, and the whole chain
            // becomes the new cache, so the next allocations of the class need neither queue nor
            // lock.
            if (void* chain = dequeue(g_queues[k], &count, &spent); chain != nullptr) {
                c->list = chain;
                c->count = count;
                c->mark = nullptr;
                push_node(spent);
            }
        }
        if (void* block = cache_pop(c); block != nullptr) {
            return block;
        }
    }
    return alloc_small_locked(k);
}

void* alloc_page() {
    RegionDesc* r = nullptr;
    int32_t index = 0;
    char* page = pool_page(hashed_pool(), &r, &index);
    if (page != nullptr) {
        // Marks the page as given out whole; btk_pvtpgm_free takes a page-sized block back only in
        // this state.
        page_desc(r, index)->state = kPageWhole;
    }
    return page;
}

void* alloc_large() {
    Pool* pool = g_pools->pools[0];
    if (!pool->large_lock.try_lock()) {
        // Picks one of the pools after the first: with four pools the remainder is 0 to 2 and the
        // index 1 to 3. With a single pool the divisor would be zero, which the check in
        // btk_pvtpgm_alloc rules out.
        pool = g_pools->pools[1 + thread_hash() % static_cast<uint32_t>(g_pools->count - 1)];
        pool->large_lock.lock();
    }
    std::lock_guard<std::mutex> hold(pool->large_lock, std::adopt_lock);
    RegionDesc* r = pool->large_regions;
    if (r == nullptr) {
        r = new_region(pool, true);
        if (r == nullptr) {
            return nullptr;
        }
        r->in_list = true;
        pool->large_regions = r;
    }
    const uint8_t piece = r->first_piece;
    r->first_piece = r->pieces[piece];
    r->pieces_used |= uint32_t{1} << piece;
    ++r->busy;
    // The last free piece is gone, so the region leaves the list. It was taken from the head, so
    // moving the head on is enough.
    if (r->first_piece == kPieceEnd) {
        pool->large_regions = r->next;
        r->in_list = false;
    }
    return r->base + static_cast<size_t>(piece) * kLarge;
}

// Releases empty regions from the head of a list while another region follows (list lock held).
void release_empty_heads(RegionDesc** head, bool large) {
    // Keeps at least one region even when it is empty, which saves the next allocation a new
    // mapping. The walk ends at the first head still in use, so empty regions behind it stay.
    while (*head != nullptr && (*head)->next != nullptr) {
        RegionDesc* r = *head;
        const bool empty = large ? r->busy == 0 : reinterpret_cast<RegionHeader*>(r->base)->pages_in_use == 0;
        if (!empty) {
            return;
        }
        *head = r->next;
        release_region(r);
    }
}

int free_large(RegionDesc* r, void* block) {
    const uintptr_t offset = static_cast<uintptr_t>(static_cast<char*>(block) - r->base);
    if (offset % kLarge != 0) {
        return 0;
    }
    const auto piece = static_cast<uint8_t>(offset / kLarge);
    Pool* pool = r->pool;
    std::lock_guard<std::mutex> hold(pool->large_lock);
    // A piece that is not given out is refused here, so a second free of it cannot link it into
    // the free list twice.
    if ((r->pieces_used & (uint32_t{1} << piece)) == 0) {
        return 0;
    }
    // Decommitted: the pages come back zero-filled on next use.
    madvise(block, kLarge, MADV_DONTNEED);
    r->pieces_used &= ~(uint32_t{1} << piece);
    r->pieces[piece] = r->first_piece;
    r->first_piece = piece;
    --r->busy;
    if (!r->in_list) {
        if (r->busy == 0) {
            release_region(r);
            return 1;
        }
        r->next = pool->large_regions;
        r->in_list = true;
        pool->large_regions = r;
    }
    release_empty_heads(&pool->large_regions, true);
    return 1;
}

int free_page(RegionDesc* r, int32_t index) {
    Pool* pool = r->pool;
    // The write side is needed because the region may go back on the list, and empty ones may be
    // unmapped while no other thread walks it.
    pool->region_lock.WriteLock();
    auto* header = reinterpret_cast<RegionHeader*>(r->base);
    {
        std::lock_guard<std::mutex> hold(r->lock);
        // With the state back at free, a repeated free of the page gets 0 from btk_pvtpgm_free
        // until the page is given out again.
        page_desc(r, index)->state = kPageFree;
        *reinterpret_cast<uint16_t*>(r->base + static_cast<size_t>(index) * kPage) = header->first_free_page;
        header->first_free_page = static_cast<uint16_t>(index);
        --header->pages_in_use;
    }
    if (!r->in_list) {
        if (header->pages_in_use == 0) {
            release_region(r);
            pool->region_lock.Unlock();
            return 1;
        }
        r->next = pool->regions;
        r->in_list = true;
        pool->regions = r;
    }
    release_empty_heads(&pool->regions, false);
    pool->region_lock.Unlock();
    return 1;
}

Pool* new_pool(int32_t index) {
    void* record = btk_sys_alloc(sizeof(Pool));
    if (record == nullptr) {
        return nullptr;
    }
    // Value-initialised: the plain fields start at zero and the locks use their explicit
    // default constructors, which list-initialisation may not call.
    auto* pool = new (record) Pool();
    pool->index = index;
    return pool;
}

int32_t pool_count_setting() {
    const char* value = std::getenv("BTK_PVTPGM_NUM_POOLS");
    int32_t n = 2;
    if (value != nullptr) {
        char* end = nullptr;
        const long parsed = std::strtol(value, &end, 10);
        // Values outside 2 to 4,096 and text without a leading number leave the default of 2: "1"
        // and "5000" both give 2. With "8" on four cores the result is 4. It does not fall below
        // two, since the allocation paths count on a second pool.
        if (end != value && parsed >= 2 && parsed <= 4096) {
            n = static_cast<int32_t>(parsed);
        }
    }
    // Two pools never exceed a machine of two or more cores, so the topology is read only for more.
    if (n > 2) {
        const int32_t cores = btk_num_processor_cores();
        if (cores >= 2 && n > cores) {
            n = cores;
        }
    }
    return n;
}

bool create_pools(int32_t n) {
    auto* pools =
        static_cast<PoolArray*>(btk_sys_alloc(sizeof(PoolArray) + sizeof(Pool*) * static_cast<size_t>(n)));
    auto* buckets = static_cast<BucketArray*>(btk_sys_alloc(sizeof(BucketArray)));
    auto* queues = static_cast<BlockQueue*>(btk_sys_alloc(sizeof(BlockQueue) * (kClasses + 1) + 128));
    if (pools == nullptr || buckets == nullptr || queues == nullptr) {
        return false;
    }
    new (buckets) BucketArray{};
    buckets->count = kBuckets;
    pools->zero = 0;
    pools->count = n;
    for (int32_t i = 0; i < n; ++i) {
        if ((pools->pools[i] = new_pool(i)) == nullptr) {
            return false;
        }
    }
    // The system allocator aligns to 16; the queues want their own 128-byte lines.
    auto* aligned =
        reinterpret_cast<BlockQueue*>((reinterpret_cast<uintptr_t>(queues) + 127) & ~uintptr_t{127});
    // The order matters: new_node below draws its blocks through g_pools, registers their region
    // through g_buckets and looks for spare nodes through g_queues, so these must be set before
    // the first dummy is made.
    g_pools = pools;
    g_buckets = buckets;
    for (int32_t k = 0; k <= kClasses; ++k) {
        new (&aligned[k]) BlockQueue{};
    }
    g_queues = aligned;
    // Each of the eight queues starts with a dummy node that head and tail both point to, because
    // enqueue and dequeue follow these pointers without a null check. The ninth entry, the node
    // stack, stays zero, which means empty.
    for (int32_t k = 0; k < kClasses; ++k) {
        QNode* dummy = new_node(nullptr, 0);
        if (dummy == nullptr) {
            return false;
        }
        aligned[k].head.store(reinterpret_cast<uint64_t>(dummy), std::memory_order_relaxed);
        aligned[k].tail.store(reinterpret_cast<uint64_t>(dummy), std::memory_order_relaxed);
    }
    return true;
}

} // namespace

void btk_pvtpgm_init() {
    // A second call finds g_pools set and changes nothing.
    if (g_pools != nullptr || btk_page_size() != kPage) {
        return;
    }
    const char* isolate_value = std::getenv("BTK_PVTPGM_ISOLATE_POOLS");
    const bool isolate = isolate_value != nullptr && isolate_value[0] == 't';
    if (!isolate) {
        auto* pools = static_cast<PoolArray*>(btk_env_record_get("PVTPGM_PGPOOLS"));
        auto* buckets = static_cast<BucketArray*>(btk_env_record_get("PVTPGM_BUCKETS"));
        auto* queues = static_cast<BlockQueue*>(btk_env_record_get("PVTPGM_BLKQUEUES"));
        // All three records are needed, since pools, registry and queues refer to the same blocks.
        // Adopted structures are used in place, so every module that shares them must agree on
        // their layout.
        if (pools != nullptr && buckets != nullptr && queues != nullptr && pools->zero == 0) {
            g_pools = pools;
            g_buckets = buckets;
            g_queues = queues;
            return;
        }
    }
    if (!create_pools(pool_count_setting())) {
        // The allocation and free functions test g_pools alone, so clearing it turns the pools off
        // even though the other two pointers may be set.
        g_pools = nullptr;
        return;
    }
    if (!isolate) {
        btk_env_record_put("PVTPGM_PGPOOLS", g_pools);
        btk_env_record_put("PVTPGM_BUCKETS", g_buckets);
        btk_env_record_put("PVTPGM_BLKQUEUES", g_queues);
    }
}

void* btk_pvtpgm_alloc(int32_t size) {
    // Sizes up to 2,048 go to a class, 2,049 to 4,096 to a whole page and exactly 65,536 to a
    // large piece; anything between a page and that gets NULL.
    if (size <= 0 || (size > kPage && size != kLarge) || g_pools == nullptr || g_pools->count < 2) {
        return nullptr;
    }
    if (size == kLarge) {
        return alloc_large();
    }
    if (size > kPage / 2) {
        return alloc_page();
    }
    return alloc_small(class_of(size));
}

int btk_pvtpgm_free(void* block, int32_t size, int no_cache) {
    if (block == nullptr) {
        return 1;
    }
    if (size <= 0 || (size > kPage && size != kLarge) || g_pools == nullptr) {
        return 0;
    }
    RegionDesc* r = find_region(block);
    if (r == nullptr) {
        return 0;
    }
    if (r->large) {
        return size == kLarge ? free_large(r, block) : 0;
    }
    const uintptr_t offset = static_cast<uintptr_t>(static_cast<char*>(block) - r->base);
    const auto index = static_cast<int32_t>(offset / kPage);
    // The first two pages hold the header and the descriptors and are not given out, so an address
    // there is no block.
    if (index < kHeaderPages) {
        return 0;
    }
    PageDesc* d = page_desc(r, index);
    if (size > kPage / 2) {
        return size <= kPage && d->state == kPageWhole && offset % kPage == 0 ? free_page(r, index) : 0;
    }
    const int32_t k = class_of(size);
    // The page must be divided for this very class, and the address must be the start of a block.
    // Blocks divide a page evenly, so the offset in the region serves as well as the one in the
    // page: size 100 means class 3, and offset 8,576 is 67 times 128.
    if (d->state != kPageDivided || d->klass != k || offset % static_cast<uintptr_t>(16 << k) != 0) {
        return 0;
    }
    ThreadCache* caches = no_cache != 0 ? nullptr : caches_of_thread();
    if (caches != nullptr) {
        cache_push(&caches[k], block);
        return 1;
    }
    // Makes a chain of one. This path also serves a thread whose caches could not be allocated.
    word_at(block, 0) = nullptr;
    return_to_owners(k, block);
    return 1;
}

void btk_pvtpgm_free_chain(void* first, int32_t size, int to_owner) {
    if (first == nullptr || size <= 0 || size > kPage || g_pools == nullptr) {
        return;
    }
    if (size > kPage / 2) {
        while (first != nullptr) {
            // The link is read before the free, which overwrites the page's first bytes and may
            // unmap its region.
            void* next = word_at(first, 0);
            btk_pvtpgm_free(first, size, 1);
            first = next;
        }
        return;
    }
    const int32_t k = class_of(size);
    if (to_owner != 0) {
        return_to_owners(k, first);
        return;
    }
    int32_t count = 0;
    // The chain goes on the queue as a single node whatever its length, and the count travels with
    // it to the cache that takes it. Blocks are not checked one by one, so each must be of this
    // class and the last link must be null.
    for (void* b = first; b != nullptr; b = word_at(b, 0)) {
        ++count;
    }
    enqueue(g_queues[k], first, count);
}

void* btk_job_block_alloc(int32_t size) {
    return btk_pvtpgm_alloc(size);
}

// The size of 12 falls into the 16-byte class, so this takes back blocks that were requested with
// 1 to 16 bytes.
void btk_job_block_free(void* block) {
    btk_pvtpgm_free(block, 12, 0);
}
