// Memory clusters of the resource parser: every block a parse allocates is
// entered in one cluster, so that a failed object goes with its whole subtree.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/parser/parse_tree.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

// The slot of each block, in an open table (linear probing, half full at most); a cluster that is
// given one block twice is searched slot by slot. A cluster has one only once a block was looked for
// below its newest slots.
struct ui_cluster_index_t {
    struct Entry {
        const void* block;
        int32_t slot;
    };
    std::vector<Entry> entries = std::vector<Entry>(64, Entry{nullptr, -1});
    size_t filled = 0;
    bool scan = false;

    // Room for `count` blocks without growing.
    void reserve(size_t count) {
        size_t size = entries.size();
        while ((count + 1) * 2 > size) {
            size *= 2;
        }
        entries.assign(size, Entry{nullptr, -1});
    }

    size_t home(const void* block) const {
        const auto bits = reinterpret_cast<uintptr_t>(block);
        return size_t((bits >> 4) * 0x9E3779B97F4A7C15ull >> 20) & (entries.size() - 1);
    }
    size_t place(const void* block) const {
        size_t at = home(block);
        while (entries[at].block && entries[at].block != block) {
            at = (at + 1) & (entries.size() - 1);
        }
        return at;
    }
    int32_t find(const void* block) const {
        const Entry& e = entries[place(block)];
        return e.block ? e.slot : -1;
    }
    // False when the block is there already.
    bool insert(const void* block, int32_t slot) {
        if ((filled + 1) * 2 > entries.size()) {
            std::vector<Entry> old(entries.size() * 2, Entry{nullptr, -1});
            old.swap(entries);
            for (const Entry& e : old) {
                if (e.block) {
                    entries[place(e.block)] = e;
                }
            }
        }
        Entry& e = entries[place(block)];
        if (e.block) {
            return false;
        }
        e = {block, slot};
        ++filled;
        return true;
    }
    void erase(const void* block) {
        size_t at = place(block);
        if (!entries[at].block) {
            return;
        }
        // Moves back the entries after it that the gap would hide from their home.
        const size_t mask = entries.size() - 1;
        for (size_t next = (at + 1) & mask; entries[next].block; next = (next + 1) & mask) {
            const size_t wanted = home(entries[next].block);
            if (((next - wanted) & mask) >= ((next - at) & mask)) {
                entries[at] = entries[next];
                at = next;
            }
        }
        entries[at] = {nullptr, -1};
        --filled;
    }
};

namespace {

constexpr int32_t kInitialSlots = 256;
constexpr int32_t kGrowSlots = 64;
// A cluster without a table is looked through its oldest slots, then its newest, then the rest: the
// parser frees mostly an object's first nodes once it closes (the oldest of its own cluster, and in a
// long text's cluster the slots freed before them, the oldest there too) or what it has just made. Once the looks through the rest
// add up to kScanRounds times its slots, the cluster makes its table (a look at a slot costs a small
// part of entering a block in the table, which every block after it then costs).
constexpr int32_t kScannedSlots = 256;
constexpr int32_t kOldSlots = 16;
constexpr int32_t kScanRounds = 16;

bool ClusterUsable(ui_cluster_t* pool, int32_t cluster, const char* operation) {
    if (cluster < 0 || cluster >= UI_CLUSTER_COUNT || pool[cluster].capacity == 0) {
        _ui_msg_error(4, "%s: Internal memory cluster error.", operation);
        return false;
    }
    return true;
}

// The table of every block the cluster holds, kept up from then on.
void MakeIndex(ui_cluster_t& cluster) {
    cluster.index = new ui_cluster_index_t;
    cluster.index->reserve(size_t(cluster.top));
    for (int32_t i = 0; i < cluster.top && !cluster.index->scan; ++i) {
        if (cluster.slots[i].block && !cluster.index->insert(cluster.slots[i].block, i)) {
            cluster.index->scan = true;
        }
    }
}

// The last of the slots [from, to) that holds the block, or -1.
int32_t LastIn(const ui_cluster_t& cluster, const void* block, int32_t from, int32_t to) {
    const ui_cluster_slot_t* slots = cluster.slots;
    int32_t at = to;
    // Four slots a step, without a branch for each.
    for (; at - 4 >= from; at -= 4) {
        if ((slots[at - 1].block == block) | (slots[at - 2].block == block) | (slots[at - 3].block == block) |
            (slots[at - 4].block == block)) {
            break;
        }
    }
    for (--at; at >= from; --at) {
        if (slots[at].block == block) {
            return at;
        }
    }
    return -1;
}

// A slot that holds the block (-1 for none, and for no block); of a block entered twice, the last
// among the slots looked through first.
int32_t SlotOf(ui_cluster_t& cluster, const void* block) {
    if (!block) {
        return -1;
    }
    if (cluster.index && !cluster.index->scan) {
        return cluster.index->find(block);
    }
    if (cluster.index) {
        return LastIn(cluster, block, 0, cluster.top);
    }
    const int32_t oldest = std::min(cluster.top, kOldSlots);
    const int32_t newest = std::max(oldest, cluster.top - kScannedSlots);
    int32_t at = LastIn(cluster, block, 0, oldest);
    if (at < 0) {
        at = LastIn(cluster, block, newest, cluster.top);
    }
    if (at < 0 && oldest < newest) {
        at = LastIn(cluster, block, oldest, newest);
        cluster.scanned += newest - std::max(at, oldest);
        if (cluster.scanned / kScanRounds > cluster.top) {
            MakeIndex(cluster);
        }
    }
    return at;
}

void DropIndex(ui_cluster_t& cluster) {
    delete cluster.index;
    cluster.index = nullptr;
}

// The slot tables of released clusters of the first size, kept for the next clusters: a parse makes
// and merges away one cluster for every nested object. The slots past a cluster's top are never read
// before they are written, so a kept table needs no clearing.
struct SpareTables {
    static constexpr int kKept = 16;
    ui_cluster_slot_t* tables[kKept] = {};
    int count = 0;
    ~SpareTables() {
        while (count > 0) {
            freemem(tables[--count]);
        }
    }
};
thread_local SpareTables spares;

// The chunks that ClusterAllocParse cuts blocks from, for each pool that has some; a block is cleared
// as it is cut. Spare chunks are kept for the next parse, up to 16 MB (a dialog of 5,000 components
// takes about 13 MB, most of it the attribute records of components, of which only the used ones are
// ever written).
constexpr int32_t kChunkSize = 128 * 1024;
constexpr int32_t kChunkedLargest = 4096;
constexpr size_t kSpareChunks = 128;

// Small blocks (nodes, names, values) and larger ones (the attribute records of components) are cut
// from chunks of their own, so that the nodes that the tree walks lie close together.
constexpr int32_t kSmallBlock = 256;

struct PoolChunks {
    ui_cluster_t* pool = nullptr;
    std::vector<char*> chunks;
    char* current[2] = {};
    int32_t used[2] = {kChunkSize, kChunkSize}; // bytes cut from each current chunk
};

struct ChunkStore {
    std::vector<PoolChunks> pools;
    std::vector<char*> spare;
    ~ChunkStore() {
        for (PoolChunks& owner : pools) {
            for (char* chunk : owner.chunks) {
                freemem(chunk);
            }
        }
        for (char* chunk : spare) {
            freemem(chunk);
        }
    }
    PoolChunks* find(const ui_cluster_t* pool) {
        for (PoolChunks& owner : pools) {
            if (owner.pool == pool) {
                return &owner;
            }
        }
        return nullptr;
    }
};
thread_local ChunkStore chunk_store;

void* CutFromChunks(ui_cluster_t* pool, int32_t size, bool clear) {
    PoolChunks* owner = chunk_store.find(pool);
    if (!owner) {
        chunk_store.pools.push_back(PoolChunks{});
        owner = &chunk_store.pools.back();
        owner->pool = pool;
    }
    const int lane = size > kSmallBlock ? 1 : 0;
    const int32_t rounded = (size + 15) & ~15;
    if (owner->used[lane] + rounded > kChunkSize) {
        char* chunk = nullptr;
        if (!chunk_store.spare.empty()) {
            chunk = chunk_store.spare.back();
            chunk_store.spare.pop_back();
        } else {
            chunk = static_cast<char*>(getmem_null(kChunkSize));
            if (!chunk) {
                return nullptr;
            }
        }
        owner->chunks.push_back(chunk);
        owner->current[lane] = chunk;
        owner->used[lane] = 0;
    }
    char* block = owner->current[lane] + owner->used[lane];
    owner->used[lane] += rounded;
    if (clear) {
        std::memset(block, 0, size_t(size));
    }
    return block;
}

void GiveBackTable(ui_cluster_t& cluster) {
    if (cluster.room == kInitialSlots && spares.count < SpareTables::kKept) {
        spares.tables[spares.count++] = cluster.slots;
    } else {
        freemem(cluster.slots);
    }
}

// The next free slot after the given one taken from the free list.
int32_t NextFree(const ui_cluster_t& cluster, int32_t slot) {
    if (slot < cluster.top) {
        return cluster.slots[slot].next_free;
    }
    return slot + 1 < cluster.capacity ? slot + 1 : -1;
}

// A cluster widens by 64 slots; its table's memory grows by half again or more at a time, so that a
// cluster that takes many blocks is not copied every 64.
bool Widen(ui_cluster_t& cluster) {
    const int32_t capacity = cluster.capacity + kGrowSlots;
    if (capacity > cluster.room) {
        const int32_t room = std::max(capacity, cluster.room + cluster.room / 2);
        auto* slots = static_cast<ui_cluster_slot_t*>(
            relocmem(cluster.slots, room * static_cast<int32_t>(sizeof(ui_cluster_slot_t))));
        if (!slots) {
            return false;
        }
        cluster.slots = slots;
        cluster.room = room;
    }
    cluster.capacity = capacity;
    return true;
}

// A full cluster grows; the new slots lie past the top, where each is followed by the next.
bool Grow(ui_cluster_t& cluster) {
    const int32_t first = cluster.capacity;
    if (!Widen(cluster)) {
        return false;
    }
    cluster.free_head = first;
    return true;
}

bool Enter(ui_cluster_t& cluster, void* block, int32_t chunked) {
    if (cluster.free_head < 0 && !Grow(cluster)) {
        return false;
    }
    const int32_t slot = cluster.free_head;
    cluster.free_head = NextFree(cluster, slot);
    cluster.slots[slot].block = block;
    cluster.slots[slot].next_free = -1;
    cluster.slots[slot].chunked = chunked;
    cluster.top = slot + 1 > cluster.top ? slot + 1 : cluster.top;
    if (cluster.index && block && !cluster.index->scan && !cluster.index->insert(block, slot)) {
        cluster.index->scan = true;
    }
    return true;
}

// Empties the slot without giving it back to the free list.
void Forget(ui_cluster_t& cluster, int32_t slot) {
    if (const void* block = cluster.slots[slot].block; block && cluster.index && !cluster.index->scan) {
        cluster.index->erase(block);
    }
    cluster.slots[slot].block = nullptr;
}

void Vacate(ui_cluster_t& cluster, int32_t slot) {
    Forget(cluster, slot);
    cluster.slots[slot].next_free = cluster.free_head;
    cluster.free_head = slot;
}

// Takes the block's slot out of the cluster; false after the message when the block is not there (or,
// to be handed over, lies in the pool's chunks). `chunked` tells whether it lies in them.
bool TakeOut(ui_cluster_t* pool, void* block, int32_t cluster, const char* operation, bool handed,
             bool* chunked) {
    if (!ClusterUsable(pool, cluster, operation)) {
        return false;
    }
    const int32_t slot = SlotOf(pool[cluster], block);
    if (slot < 0 || !block || (handed && pool[cluster].slots[slot].chunked)) {
        _ui_msg_error(4, "%s: Internal memory cluster error.", operation);
        return false;
    }
    *chunked = pool[cluster].slots[slot].chunked != 0;
    Vacate(pool[cluster], slot);
    return true;
}

void ReleaseBlock(ui_cluster_t* pool, void* block, int32_t cluster) {
    if (block) {
        ReleaseClusterBlock(pool, block, cluster);
    }
}

void ReleaseStrip(ui_cluster_t* pool, GridStrip* strip, int32_t cluster) {
    if (strip) {
        ReleaseBlock(pool, strip->elements, cluster);
        ReleaseBlock(pool, strip, cluster);
    }
}

} // namespace

int32_t CreateCluster(ui_cluster_t* pool) {
    for (int32_t i = 0; i < UI_CLUSTER_COUNT; ++i) {
        ui_cluster_t& cluster = pool[i];
        if (cluster.capacity != 0) {
            continue;
        }
        if (spares.count > 0) {
            cluster.slots = spares.tables[--spares.count];
        } else {
            cluster.slots = static_cast<ui_cluster_slot_t*>(
                getmem_null(kInitialSlots * static_cast<int32_t>(sizeof(ui_cluster_slot_t))));
            if (!cluster.slots) {
                return -1;
            }
        }
        // Slots 0 to 255 are chained by lying past the top.
        cluster.room = kInitialSlots;
        cluster.capacity = kInitialSlots;
        cluster.top = 0;
        cluster.scanned = 0;
        cluster.index = nullptr;
        cluster.free_head = 0;
        return i;
    }
    return -1;
}

void* ClusterAlloc(ui_cluster_t* pool, int32_t size, int32_t cluster) {
    if (!ClusterUsable(pool, cluster, "ClusterAlloc")) {
        return nullptr;
    }
    void* block = getmem_null(size > 0 ? size : 1);
    if (!block) {
        return nullptr;
    }
    if (!Enter(pool[cluster], block, 0)) {
        freemem(block);
        return nullptr;
    }
    return block;
}

void* ClusterAllocParse(ui_cluster_t* pool, int32_t size, int32_t cluster, bool clear) {
    if (size > kChunkedLargest) {
        return ClusterAlloc(pool, size, cluster);
    }
    if (!ClusterUsable(pool, cluster, "ClusterAlloc")) {
        return nullptr;
    }
    void* block = CutFromChunks(pool, size > 0 ? size : 1, clear);
    if (!block || !Enter(pool[cluster], block, 1)) {
        // A block cut and not entered stays in its chunk until the chunk goes.
        return nullptr;
    }
    return block;
}

int ClusterAdd(ui_cluster_t* pool, void* block, int32_t cluster) {
    if (!ClusterUsable(pool, cluster, "ClusterAdd")) {
        return 0;
    }
    return Enter(pool[cluster], block, 0) ? 1 : 0;
}

int ClusterFree(ui_cluster_t* pool, void* block, int32_t cluster) {
    bool chunked = false;
    if (!TakeOut(pool, block, cluster, "ClusterFree", false, &chunked)) {
        return 0;
    }
    if (!chunked) {
        freemem(block);
    }
    return 1;
}

int ReleaseClusterBlock(ui_cluster_t* pool, void* block, int32_t cluster) {
    bool chunked = false;
    return TakeOut(pool, block, cluster, "ReleaseClusterBlock", true, &chunked) ? 1 : 0;
}

int32_t ClusterByAddress(ui_cluster_t* pool, const void* block) {
    if (!block) {
        return -1;
    }
    for (int32_t i = 0; i < UI_CLUSTER_COUNT; ++i) {
        if (pool[i].capacity != 0 && SlotOf(pool[i], block) >= 0) {
            return i;
        }
    }
    return -1;
}

int ClusterMerge(ui_cluster_t* pool, int32_t from, int32_t to) {
    if (from == to || !ClusterUsable(pool, from, "ClusterMerge") ||
        !ClusterUsable(pool, to, "ClusterMerge")) {
        return 0;
    }
    ui_cluster_t& source = pool[from];
    ui_cluster_t& target = pool[to];
    int32_t i = 0;
    // Into the target's free slots below its top one by one; once none is left there (and it keeps
    // no table of its blocks), the rest go in a row from its top, as they would one by one.
    for (; i < source.top; ++i) {
        const bool in_a_row = !target.index && (target.free_head == target.top ||
                                                (target.free_head < 0 && target.top == target.capacity));
        if (in_a_row) {
            break;
        }
        if (source.slots[i].block && !Enter(target, source.slots[i].block, source.slots[i].chunked)) {
            return 0;
        }
        Forget(source, i);
    }
    if (i < source.top) {
        int32_t live = 0;
        for (int32_t j = i; j < source.top; ++j) {
            live += source.slots[j].block ? 1 : 0;
        }
        while (target.capacity - target.top < live) {
            if (!Widen(target)) {
                return 0;
            }
        }
        for (int32_t j = i; j < source.top; ++j) {
            if (void* block = source.slots[j].block) {
                target.slots[target.top++] = ui_cluster_slot_t{block, -1, source.slots[j].chunked};
                source.slots[j].block = nullptr;
            }
        }
        target.free_head = target.top < target.capacity ? target.top : -1;
    }
    ReleaseCluster(pool, from);
    return 1;
}

void ReleaseCluster(ui_cluster_t* pool, int32_t cluster) {
    if (!ClusterUsable(pool, cluster, "ReleaseCluster")) {
        return;
    }
    GiveBackTable(pool[cluster]);
    DropIndex(pool[cluster]);
    pool[cluster] = ui_cluster_t{};
}

void DeleteCluster(ui_cluster_t* pool, int32_t cluster) {
    if (!ClusterUsable(pool, cluster, "DeleteCluster")) {
        return;
    }
    ui_cluster_t& record = pool[cluster];
    for (int32_t i = 0; i < record.top; ++i) {
        if (!record.slots[i].chunked) {
            freemem(record.slots[i].block);
        }
    }
    GiveBackTable(record);
    DropIndex(record);
    record = ui_cluster_t{};
}

void _ui_delete_all_clusters(ui_cluster_t* pool) {
    for (int32_t i = 0; i < UI_CLUSTER_COUNT; ++i) {
        if (pool[i].capacity != 0) {
            DeleteCluster(pool, i);
        }
    }
    _ui_free_cluster_chunks(pool);
}

void _ui_free_cluster_chunks(ui_cluster_t* pool) {
    PoolChunks* owner = chunk_store.find(pool);
    if (!owner) {
        return;
    }
    for (char* chunk : owner->chunks) {
        if (chunk_store.spare.size() < kSpareChunks) {
            chunk_store.spare.push_back(chunk);
        } else {
            freemem(chunk);
        }
    }
    if (owner != &chunk_store.pools.back()) {
        *owner = std::move(chunk_store.pools.back());
    }
    chunk_store.pools.pop_back();
}

void _ui_release_grid(ui_cluster_t* pool, Grid* grid, int32_t cluster) {
    if (!grid) {
        return;
    }
    const int cells = (grid->cols ? grid->cols->count : 0) * (grid->rows ? grid->rows->count : 0);
    if (grid->cells) {
        for (int i = 0; i < cells; ++i) {
            GridCell& cell = grid->cells[i];
            if (cell.kind == UI_CELL_COMPONENT) {
                ReleaseBlock(pool, cell.content, cluster);
            } else if (cell.kind == UI_CELL_SUBGRID && (cell.flags & UI_CELL_FIRST)) {
                _ui_release_grid(pool, static_cast<Grid*>(cell.content), cluster);
            }
        }
        ReleaseBlock(pool, grid->cells, cluster);
    }
    ReleaseStrip(pool, grid->cols, cluster);
    ReleaseStrip(pool, grid->rows, cluster);
    if (grid->name != nullptr) {
        ReleaseBlock(pool, grid->name, cluster);
    }
    ReleaseBlock(pool, grid, cluster);
}

void _ui_release_grid_by_address(ui_cluster_t* pool, Grid* grid) {
    if (grid) {
        _ui_release_grid(pool, grid, ClusterByAddress(pool, grid));
    }
}
