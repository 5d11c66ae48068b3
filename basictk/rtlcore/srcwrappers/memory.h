// The memory API of the base runtime: every allocation of the libraries goes through these entry points,
// each a jump through the module's memory operation table, filled by the style chosen at binding.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct btk_memmgr;
struct btk_pool;
struct btk_arena;

// Blocks: zero-filled, sizes are signed 32-bit byte counts.
void* getmem(int32_t size);
void* memmgr_getmem(btk_memmgr* mgr, int32_t size);
void* getmem_null(int32_t size);
void* memmgr_getmem_null(btk_memmgr* mgr, int32_t size);
void* getmem_null_align16(int32_t size);
void* memmgr_getmem_any(btk_memmgr* mgr, int32_t size);
void* relocmem(void* block, int32_t size);
void freemem(void* block);
// Takes the address of a block pointer (any pointer type), frees the block and stores NULL.
void freemem_and_clear(void* block_address);
int32_t getmem_size(const void* block);

// Managers.
btk_memmgr* memmgr_of_block(const void* block);
int memmgr_check_pools();
int memmgr_debug_record(btk_memmgr* mgr, void** record_word);
int memmgr_initialize();
int memmgr_hint(int hint);
btk_memmgr* memmgr_current();
btk_memmgr* memmgr_shared();
// A manager of its own: flags 1 thread-owned by owner (0: the calling thread), 2 no zero fill, 4 thread-owned
// without a lock. NULL when 64 managers exist, and in the slim style.
btk_memmgr* memmgr_create(int32_t flags, int32_t owner);
void memmgr_trim();
int memmgr_is_slim();
int memmgr_out_of_memory();
// Switches the small-block pools on or off; gives the previous setting.
int memmgr_small_blocks(int on, const void* chunk);
int memmgr_debug_mode();
void memmgr_set_checks(int on);
// Sums over all managers.
int memmgr_statistics(int32_t* blocks, int64_t* bytes, int64_t* bytes_with_overhead, int64_t* peak_system);
// The slots of one size-class pool (manager index, 0 for the shared manager).
struct btk_memmgr_pool_slots {
    int32_t manager;
    int32_t slot_size;
    int32_t pages;
    int32_t in_use;
};
// Room for the pools the detail form lists; `count` gets the number of pools, which may pass `capacity`.
struct btk_memmgr_pool_list {
    btk_memmgr_pool_slots* entries;
    int32_t capacity;
    int32_t count;
};
// As memmgr_statistics; with `detail` set also the slots of every pool of the managers this thread may
// use.
int memmgr_statistics_detail(int detail, btk_memmgr_pool_list* pools, int32_t* blocks, int64_t* bytes,
                             int64_t* bytes_with_overhead, int64_t* peak_system);
// Called with the new peak whenever the peak system size grows.
using btk_memmgr_peak_hook = void (*)(int64_t peak_system);
void memmgr_update_peak(int64_t system_size);
void memmgr_set_peak_hook(btk_memmgr_peak_hook hook);
int memmgr_print_statistics();
// Information line: "<label>: <message> (MEMMGR_INFO)".
void memmgr_info(const char* label, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Fixed-size-slot pools. Creation flags: 1 thread-owned, 2 no zero fill, 4 no lock.
btk_pool* pool_create(int32_t slot_size, int32_t chunk_size, int32_t flags);
void* pool_getmem(btk_pool* pool);
void pool_freemem(btk_pool* pool, void* slot);
void pool_reset(btk_pool* pool);
void pool_destroy(btk_pool* pool);

// Bump-allocation arenas. Creation flags: 1 thread-owned, 2 no zero fill, 4 oversize pieces allowed,
// 8 new chunk becomes current.
btk_arena* arena_create(btk_memmgr* mgr, int32_t chunk_size, int32_t flags);
void arena_destroy(btk_arena* arena);
void* arena_getmem(btk_arena* arena, int32_t size);
void arena_reset(btk_arena* arena);
void arena_release(btk_arena* arena, void* mark);
int64_t arena_bytes_in_use(btk_arena* arena);
int arena_check(btk_arena* arena);
void arena_print(btk_arena* arena);

// Growable arrays: "array" arguments are the address of the caller's element pointer (any type).
void* xar_alloc(int32_t count, int32_t elem_size, int32_t growth);
void* memmgr_xar_alloc(btk_memmgr* mgr, int32_t count, int32_t elem_size, int32_t growth);
// The table's append; xar_append below does the common case itself and calls this for the rest.
void* xar_append_slot(void* array, int32_t n, const void* source);
// The inline append's way on for a marked array of the pooled style, from a source outside its used
// part, whose block shows no room left (or is a pool slot): the room or the growth, and the copy.
void* xar_append_grown(void* array, const void* source);
void* xar_extend(void* array, int32_t n);
void xar_free(void* array);
void* xar_last(void* array);
void* xar_shrink(void* array, int32_t n);
int32_t xar_count(const void* array);
int32_t xar_count_safe(const void* array);
int32_t xar_reserved_size(const void* array);
void* xar_resize(void* array, int32_t count);
int xar_resize_w_check(void* array, int32_t count);
void xar_params(const void* array, int32_t* elem_size, int32_t* growth, int32_t* count, int32_t* max_count);
void* xar_insert(void* array, int32_t index, int32_t n, const void* source);
void* xar_remove(void* array, int32_t index, int32_t n);
void* xar_replicate(void* array, int32_t from, int32_t to);
int xar_check(const void* array);
void* xar_cpy(const void* array, void* out);
int32_t xar_max_count(int32_t elem_size);
void* memmgr_xar_growth_begin(btk_memmgr* mgr, int32_t elem_size);
void* xar_growth_begin(int32_t elem_size);
void gxar_begin(void* array, void* out);
void xar_concat(void* target, const void* source);
void* xar_alloc_or_append(void* array, int32_t n, int32_t elem_size, int32_t growth, const void* source);
void* xar_alloc_or_extend(void* array, int32_t n, int32_t elem_size, int32_t growth);
void* xar_alloc_or_resize(void* array, int32_t count, int32_t elem_size, int32_t growth);

// Chunked arrays: a directory array of chunk pointers; "har" is the address of the directory pointer.
void* har_alloc(int32_t elem_size, int32_t growth);
void* memmgr_har_alloc(btk_memmgr* mgr, int32_t elem_size, int32_t growth);
int32_t har_count(const void* har);
void* har_access(const void* har, int32_t index, int32_t* chunk, int32_t* offset);
void* har_append(void* har, int32_t n, const void* source);
void har_shrink(void* har, int32_t n);
void har_resize(void* har, int32_t count);
void har_remove(void* har, int32_t index, int32_t n);
void* har_cpy(const void* har, void* out);
void har_free(void* har);

// In-place sort of pointer-size elements; not stable.
void sort_ptr_array(int32_t count, int (*compare)(const void*, const void*), void** array);
void sort_ptr_array_ctx(int32_t count, int (*compare)(const void*, const void*, void*), void** array,
                        void* context);

// Allocation hooks used by the global operator new and delete.
struct btk_alloc_hooks {
    void* (*malloc)(size_t size);
    void* (*realloc)(void* block, size_t size);
    void (*free)(void* block);
};
btk_alloc_hooks* btk_get_alloc_hooks();
void* btk_malloc(size_t size);
void* btk_realloc(void* block, size_t size);
void* btk_hooked_realloc(void* block, size_t size);
// Frees a block of btk_malloc or btk_realloc (and any block of the memory API); NULL is ignored.
void btk_free(void* block);

// The allocator under the managers and the runtime's own records; shared by every module of a process.
struct btk_sys_allocator {
    void* (*alloc)(size_t size);
    void* (*realloc)(void* block, size_t size);
    void (*free)(void* block);
};
void* btk_sys_alloc(size_t size);
void* btk_sys_realloc(void* block, size_t size);
void btk_sys_free(void* block);
size_t btk_sys_size(const void* block);
btk_sys_allocator* btk_get_sys_allocator();

namespace btk_xar_inline {
// All ones while the pooled style fills the append slot, zero before and in the slim style: the array
// pointer taken through it reads NULL unless the common append may be done inline, which then costs
// the inline path one test instead of two.
extern std::atomic<uintptr_t> g_pooled_append;

inline char* inline_data(const void* array) {
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(*static_cast<void* const*>(array)) &
                                   g_pooled_append.load(std::memory_order_relaxed));
}

inline uint32_t load32(const char* at) {
    uint32_t v;
    __builtin_memcpy(&v, at, sizeof v);
    return v;
}

// The array's header {count, 'I', growth, element size} is read and written as one 8-byte word: a
// 4-byte store of the count followed by the next append's 8-byte load of the same place would make
// that load wait for the store to reach the cache instead of taking its value on the way.
inline uint64_t load_header(const char* data) {
    uint64_t v;
    __builtin_memcpy(&v, data - 8, sizeof v);
    return v;
}
inline void store_header(char* data, uint64_t header) {
    __builtin_memcpy(data - 8, &header, sizeof header);
}

// The marker and the count's two top bits: a count of 2^30 or more, or a negative one, leaves the
// inline path, which then never carries the count into the marker.
constexpr uint64_t kMarkerAndLimit = 0x000000FFC0000000ull;
constexpr uint64_t kMarkerBits = uint64_t{'I'} << 32;
constexpr uint64_t kElemShift = 48;

// The inline appends' ways out, kept apart from the loops they sit in so that the common case runs
// straight on: the table's append of one element, and the growth of a full array.
[[gnu::cold, gnu::noinline]] inline void* append_one_by_table(void* array, const void* source) {
    return xar_append_slot(array, 1, source);
}
[[gnu::cold, gnu::noinline]] inline void* append_one_grown(void* array, const void* source) {
    return xar_append_grown(array, source);
}

// The plain block's size word sits just before the header: {usable bytes | 2}; a pool slot's kind byte
// 's' in the same place means its size is kept in its pool.
inline bool plain_block_room(uint32_t word, uint64_t bytes_after) {
    return (word & 0xFF) != 's' && bytes_after + 8 <= (word & 0x7FFFFFF8u);
}

// One element from a source outside the array (or none) into a marked array: a plain pooled block with
// room left takes it here, a full one or a pool slot goes straight to the growth; every other case to
// the table's append.
inline void* append_one(void* array, const void* source) {
    char* data = array != nullptr ? inline_data(array) : nullptr;
    if (data != nullptr) [[likely]] {
        const uint64_t header = load_header(data);
        const uint64_t elem_size = header >> kElemShift;
        const uint64_t used = static_cast<uint32_t>(header) * elem_size;
        // Unsigned: NULL and every address outside the used part lie at or beyond the used bytes from
        // the first element.
        if ((header & kMarkerAndLimit) == kMarkerBits &&
            reinterpret_cast<uintptr_t>(source) - reinterpret_cast<uintptr_t>(data) >= used) {
            if (!plain_block_room(load32(data - 12), used + elem_size)) [[unlikely]] {
                return append_one_grown(array, source);
            }
            store_header(data, header + 1);
            char* at = data + used;
            if (source != nullptr) {
                // The source is as long as the array's element, which the compiler cannot see here.
                asm("" : "+r"(source));
                switch (elem_size) {
                case 4:
                    __builtin_memcpy(at, source, 4);
                    break;
                case 8:
                    __builtin_memcpy(at, source, 8);
                    break;
                default:
                    __builtin_memcpy(at, source, elem_size);
                    break;
                }
            }
            return at;
        }
    }
    return append_one_by_table(array, source);
}

// One element for a caller whose pointer and source have one scalar type: the element size is known,
// so the header's check takes it in and the copy is a single move. A marked array with no room left
// (or in a pool slot) goes straight to the growth; every other case to the table's append.
template <typename T> inline void* append_scalar(T** array, const T* source) {
    if (char* data = inline_data(array)) [[likely]] {
        const uint64_t header = load_header(data);
        constexpr uint64_t kWanted = (uint64_t{sizeof(T)} << kElemShift) | kMarkerBits;
        const uint64_t used = static_cast<uint32_t>(header) * uint64_t{sizeof(T)};
        if ((header & (uint64_t{0xFFFF} << kElemShift | kMarkerAndLimit)) == kWanted &&
            reinterpret_cast<uintptr_t>(source) - reinterpret_cast<uintptr_t>(data) >= used) {
            if (!plain_block_room(load32(data - 12), used + sizeof(T))) [[unlikely]] {
                return append_one_grown(array, source);
            }
            store_header(data, header + 1);
            char* at = data + used;
            if (source != nullptr) {
                __builtin_memcpy(at, source, sizeof(T));
            }
            return at;
        }
    }
    return append_one_by_table(array, source);
}
} // namespace btk_xar_inline

inline void* xar_append(void* array, int32_t n, const void* source) {
    if (n == 1) {
        return btk_xar_inline::append_one(array, source);
    }
    return xar_append_slot(array, n, source);
}

// Chosen where the array's pointer and the source have the same scalar type; an array whose element
// size differs from the type's goes the general way.
template <typename T>
requires std::is_scalar_v<T>
inline void* xar_append(T** array, int32_t n, const T* source) {
    if (n == 1) {
        return btk_xar_inline::append_scalar(array, source);
    }
    return xar_append_slot(array, n, source);
}
