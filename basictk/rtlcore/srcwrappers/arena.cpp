/*
 * Hands out memory by advancing a pointer through chunks kept on a singly linked list whose head
 * is the current chunk. A request goes to the current chunk, then to the one spare chunk, and
 * after that to a newly allocated one. Going back to a mark empties and unlinks the chunks ahead
 * of it, while a reset frees everything but the tail of the list. A count of the bytes used behind
 * the head is updated at each of these steps, so the total in use needs no walk. Arenas created
 * without the owned flag take a mutex around these calls.
 */
#include "basictk/rtlcore/srcwrappers/arena.h"

#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory_table.h"

#include <cstring>
#include <mutex>
#include <new>

// Named, not anonymous: the handle type below holds these and has external linkage.
namespace btk_arena_impl {

constexpr int32_t kDefaultChunk = 65435;
constexpr int32_t kArenaMark = 2004;
constexpr int32_t kFlagOwned = 1;
// Turns off zero filling in both styles: empty_from skips it for pooled chunks and take skips it
// for slim pieces.
constexpr int32_t kFlagNoZero = 2;
constexpr int32_t kFlagOversize = 4;
constexpr int32_t kFlagNewFirst = 8;

// 32 bytes so that the data after it starts 16-byte aligned.
struct alignas(16) Chunk {
    Chunk* next;
    char* free;
    int32_t capacity;
    int32_t remaining;
    char* data;
};
static_assert(sizeof(Chunk) == 32);

} // namespace btk_arena_impl

struct btk_arena {
    btk_arena_impl::Chunk* current;
    // At most one emptied chunk, not on the current list. release puts it here and get takes it
    // back when a request fits.
    btk_arena_impl::Chunk* spare;
    int32_t owner_thread;
    int32_t flags;
    // Null for an owned arena, so ArenaLock does nothing; otherwise it points at lock_storage in
    // this same record, which therefore must stay at its address.
    std::mutex* lock;
    // Bytes used in all chunks behind the current one. Whatever relinks, cuts or removes chunks
    // has to keep it in step, since bytes_in_use adds just the current chunk's share to it.
    int64_t older_bytes;
    int32_t chunk_size;
    int32_t mark;
    btk_memmgr* mgr;
    const btk_arena_impl::ChunkSource* source;
    std::mutex lock_storage;
};

namespace btk_arena_impl {
namespace {

class ArenaLock {
public:
    explicit ArenaLock(btk_arena* arena) : lock_(arena->lock) {
        if (lock_ != nullptr) {
            lock_->lock();
        }
    }
    ~ArenaLock() {
        if (lock_ != nullptr) {
            lock_->unlock();
        }
    }
    ArenaLock(const ArenaLock&) = delete;
    ArenaLock& operator=(const ArenaLock&) = delete;

private:
    std::mutex* lock_;
};

int32_t used(const Chunk* chunk) {
    return chunk->capacity - chunk->remaining;
}

// Slim chunks keep their data in a block of its own so that memory checkers see it alone.
Chunk* new_chunk(btk_arena* arena, int32_t capacity) {
    const ChunkSource* src = arena->source;
    Chunk* chunk;
    if (src->slim) {
        chunk = static_cast<Chunk*>(src->alloc(arena->mgr, sizeof(Chunk)));
        if (chunk == nullptr) {
            return nullptr;
        }
        chunk->data = static_cast<char*>(src->alloc(arena->mgr, static_cast<size_t>(capacity)));
        if (chunk->data == nullptr) {
            // The header is already allocated here and no one else knows of it, so it has to go
            // back before failing.
            src->free(chunk);
            return nullptr;
        }
    } else {
        chunk = static_cast<Chunk*>(src->alloc(arena->mgr, sizeof(Chunk) + static_cast<size_t>(capacity)));
        if (chunk == nullptr) {
            return nullptr;
        }
        chunk->data = reinterpret_cast<char*>(chunk + 1);
    }
    chunk->next = nullptr;
    chunk->free = chunk->data;
    chunk->capacity = capacity;
    chunk->remaining = capacity;
    return chunk;
}

void free_chunk(btk_arena* arena, Chunk* chunk) {
    if (arena->source->slim) {
        // The data pointer lives in the header, so the data block must be freed first.
        arena->source->free(chunk->data);
    }
    arena->source->free(chunk);
}

// Empties a chunk from the given position on: zero for the pooled style (pieces are handed out as they
// lie), 0xFF for the slim style (pieces are zeroed when handed out).
void empty_from(btk_arena* arena, Chunk* chunk, char* from) {
    // Only the bytes handed out since the given position are refilled. Bytes beyond the free
    // pointer still hold what the allocation or an earlier emptying left there, which for zeroed
    // pooled chunks is zero.
    const size_t n = static_cast<size_t>(chunk->free - from);
    if (arena->source->slim) {
        std::memset(from, 0xFF, n);
    } else if ((arena->flags & kFlagNoZero) == 0) {
        std::memset(from, 0, n);
    }
    chunk->free = from;
    // With a capacity of 1000 and a position 200 bytes into the data, 800 bytes remain.
    chunk->remaining = chunk->capacity - static_cast<int32_t>(from - chunk->data);
}

void give_up(btk_arena* arena, Chunk* chunk) {
    empty_from(arena, chunk, chunk->data);
    if (arena->spare == nullptr) {
        chunk->next = nullptr;
        arena->spare = chunk;
    } else {
        free_chunk(arena, chunk);
    }
}

void recount_older(btk_arena* arena) {
    int64_t older = 0;
    for (Chunk* c = arena->current != nullptr ? arena->current->next : nullptr; c != nullptr; c = c->next) {
        older += used(c);
    }
    arena->older_bytes = older;
}

// The caller has already rounded the size and checked that it fits; nothing is tested here.
char* take(btk_arena* arena, Chunk* chunk, int32_t size) {
    char* piece = chunk->free;
    chunk->free += size;
    chunk->remaining -= size;
    if (arena->source->slim && (arena->flags & kFlagNoZero) == 0) {
        std::memset(piece, 0, static_cast<size_t>(size));
    }
    return piece;
}

} // namespace

btk_arena* create(btk_memmgr* mgr, int32_t chunk_size, int32_t flags, const ChunkSource* source) {
    if (chunk_size <= 0 || chunk_size == kDefaultChunk) {
        chunk_size = kDefaultChunk;
    }
    void* record = source->alloc(mgr, sizeof(btk_arena));
    if (record == nullptr) {
        if (source->slim) {
            btk_memtable::misuse("manage_memory", "out of memory");
        }
        return nullptr;
    }
    // Constructed in place because the record contains a mutex; the matching destructor call is
    // made by hand before the storage is freed. The empty braces also leave the spare null and the
    // older count at 0.
    auto* arena = new (record) btk_arena{};
    arena->flags = flags;
    arena->chunk_size = chunk_size;
    arena->mark = kArenaMark;
    arena->mgr = mgr;
    arena->source = source;
    arena->owner_thread = (flags & kFlagOwned) != 0 ? btk_thread_id() : 0;
    arena->lock = (flags & kFlagOwned) != 0 ? nullptr : &arena->lock_storage;
    arena->current = new_chunk(arena, chunk_size);
    if (arena->current == nullptr) {
        if (source->slim) {
            btk_memtable::misuse("manage_memory", "out of memory");
        }
        arena->~btk_arena();
        source->free(record);
        return nullptr;
    }
    return arena;
}

// Takes no lock, as the mutex itself goes away here; no other call may be using the arena.
void destroy(btk_arena* arena) {
    if (arena == nullptr) {
        return;
    }
    for (Chunk* c = arena->current; c != nullptr;) {
        Chunk* next = c->next;
        free_chunk(arena, c);
        c = next;
    }
    if (arena->spare != nullptr) {
        free_chunk(arena, arena->spare);
    }
    // Copied out first, because the arena's fields may not be read once its destructor has run.
    void (*release_record)(void*) = arena->source->free;
    arena->~btk_arena();
    release_record(arena);
}

void* get(btk_arena* arena, int32_t size) {
    if (size < 0) {
        btk_memtable::misuse("arena_getmem", "invalid request");
    }
    // Rounds up to a multiple of 8, so pieces stay 8-byte aligned: 13 becomes 16 and 16 stays 16.
    // A size of 0 stays 0 and gives the current position without moving it.
    size = (size + 7) & ~7;
    ArenaLock hold(arena);
    Chunk* cur = arena->current;
    if (size <= cur->remaining) {
        return take(arena, cur, size);
    }
    if (arena->spare != nullptr && size <= arena->spare->remaining) {
        Chunk* spare = arena->spare;
        arena->spare = nullptr;
        // The old head moves behind the spare, so its use now counts as older. Its unused rest is
        // not offered to later requests while it sits there.
        arena->older_bytes += used(cur);
        spare->next = cur;
        arena->current = spare;
        return take(arena, spare, size);
    }
    int32_t capacity = arena->chunk_size;
    if (size > capacity) {
        if ((arena->flags & kFlagOversize) == 0) {
            btk_memtable::misuse("arena_getmem", "request larger than the arena's chunk");
        }
        capacity = size;
    }
    Chunk* chunk = new_chunk(arena, capacity);
    if (chunk == nullptr) {
        btk_memtable::print_line(" Serious error - out of virtual memory.\n");
        return nullptr;
    }
    // The piece is cut before the chunk is placed, so the comparison below sees the room that is
    // left after it.
    char* piece = take(arena, chunk, size);
    const bool new_first = (arena->flags & kFlagNewFirst) != 0;
    bool make_current;
    if (arena->source->slim) {
        // The chunk with more room left normally becomes current. If the current one has 100 bytes
        // left and a new chunk of 1000 serves 952, 48 remain and the new one goes behind. The
        // new-first flag works in opposite ways: it forces a pooled chunk to the front and keeps a
        // slim one behind.
        make_current = !new_first && cur->remaining < chunk->remaining;
    } else {
        make_current = new_first || cur->remaining < chunk->remaining;
    }
    if (make_current) {
        arena->older_bytes += used(cur);
        chunk->next = cur;
        arena->current = chunk;
    } else {
        chunk->next = cur->next;
        cur->next = chunk;
        arena->older_bytes += size;
    }
    return piece;
}

void reset(btk_arena* arena) {
    ArenaLock hold(arena);
    Chunk* oldest = arena->current;
    // Keeps the tail of the list, which need not be the first chunk made, since get can link a
    // newer one behind it. The spare is left alone.
    while (oldest->next != nullptr) {
        Chunk* c = oldest;
        oldest = oldest->next;
        free_chunk(arena, c);
    }
    empty_from(arena, oldest, oldest->data);
    arena->current = oldest;
    arena->older_bytes = 0;
}

void release(btk_arena* arena, void* mark) {
    ArenaLock hold(arena);
    char* at = static_cast<char*>(mark);
    Chunk* holder = arena->current;
    // The end position is included, so a mark taken when a chunk was exactly full still finds that
    // chunk.
    while (holder != nullptr && !(at >= holder->data && at <= holder->free)) {
        holder = holder->next;
    }
    if (holder == nullptr) {
        btk_memtable::misuse("arena_release", "mark lies in no chunk of the arena");
    }
    while (arena->current != holder) {
        Chunk* c = arena->current;
        arena->current = c->next;
        give_up(arena, c);
    }
    // The holder stays current but loses what came after the mark, and the chunks ahead of it are
    // gone, so the older count is rebuilt from the list.
    empty_from(arena, holder, at);
    recount_older(arena);
}

int64_t bytes_in_use(btk_arena* arena) {
    ArenaLock hold(arena);
    return arena->older_bytes + used(arena->current);
}

int check(btk_arena* arena) {
    return arena != nullptr && arena->mark == kArenaMark ? 1 : 0;
}

void print(btk_arena* arena) {
    ArenaLock hold(arena);
    int index = 0;
    for (Chunk* c = arena->current; c != nullptr; c = c->next) {
        // The first figure is the bytes left, not the bytes used.
        btk_memtable::print_line("block %d: %d / %d\n", index++, c->remaining, c->capacity);
    }
}

btk_memmgr* manager(btk_arena* arena) {
    return arena->mgr;
}

} // namespace btk_arena_impl
