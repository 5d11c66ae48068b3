// The memory operation table behind the memory API: the slot numbers, their signatures, and what the two
// styles and the runtime binding share to fill it. Internal to the base runtime.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <atomic>

// Slots reached by an entry point: X(slot, name, result, (parameters)).
#define BTK_MEMTABLE_SLOTS(X)                                                                                \
    X(1, getmem, void*, (int32_t))                                                                           \
    X(2, memmgr_getmem, void*, (btk_memmgr*, int32_t))                                                       \
    X(3, getmem_null, void*, (int32_t))                                                                      \
    X(4, memmgr_getmem_null, void*, (btk_memmgr*, int32_t))                                                  \
    X(5, getmem_null_align16, void*, (int32_t))                                                              \
    X(6, memmgr_getmem_any, void*, (btk_memmgr*, int32_t))                                                   \
    X(7, relocmem, void*, (void*, int32_t))                                                                  \
    X(8, freemem, void, (void*))                                                                             \
    X(9, getmem_size, int32_t, (const void*))                                                                \
    X(10, memmgr_of_block, btk_memmgr*, (const void*))                                                       \
    X(11, memmgr_check_pools, int, ())                                                                       \
    X(12, memmgr_out_of_memory, int, ())                                                                     \
    X(14, memmgr_debug_record, int, (btk_memmgr*, void**))                                                   \
    X(17, memmgr_create, btk_memmgr*, (int32_t, int32_t))                                                    \
    X(18, memmgr_statistics, int, (int32_t*, int64_t*, int64_t*, int64_t*))                                  \
    X(19, memmgr_statistics_detail, int,                                                                     \
      (int, btk_memmgr_pool_list*, int32_t*, int64_t*, int64_t*, int64_t*))                                  \
    X(21, memmgr_initialize, int, ())                                                                        \
    X(22, memmgr_print_statistics, int, ())                                                                  \
    X(25, memmgr_is_slim, int, ())                                                                           \
    X(26, memmgr_hint, int, (int))                                                                           \
    X(28, memmgr_current, btk_memmgr*, ())                                                                   \
    X(29, memmgr_update_peak, void, (int64_t))                                                               \
    X(30, memmgr_set_peak_hook, void, (btk_memmgr_peak_hook))                                                \
    X(31, memmgr_small_blocks, int, (int, const void*))                                                      \
    X(34, memmgr_trim, void, ())                                                                             \
    X(35, memmgr_shared, btk_memmgr*, ())                                                                    \
    X(44, pool_create, btk_pool*, (int32_t, int32_t, int32_t))                                               \
    X(45, pool_getmem, void*, (btk_pool*))                                                                   \
    X(47, pool_freemem, void, (btk_pool*, void*))                                                            \
    X(48, pool_reset, void, (btk_pool*))                                                                     \
    X(50, pool_destroy, void, (btk_pool*))                                                                   \
    X(52, har_access, void*, (const void*, int32_t, int32_t*, int32_t*))                                     \
    X(54, har_append, void*, (void*, int32_t, const void*))                                                  \
    X(56, har_remove, void, (void*, int32_t, int32_t))                                                       \
    X(58, har_shrink, void, (void*, int32_t))                                                                \
    X(63, xar_alloc, void*, (int32_t, int32_t, int32_t))                                                     \
    X(64, memmgr_xar_alloc, void*, (btk_memmgr*, int32_t, int32_t, int32_t))                                 \
    X(65, xar_append, void*, (void*, int32_t, const void*))                                                  \
    X(66, xar_extend, void*, (void*, int32_t))                                                               \
    X(67, xar_free, void, (void*))                                                                           \
    X(68, xar_last, void*, (void*))                                                                          \
    X(69, xar_shrink, void*, (void*, int32_t))                                                               \
    X(70, xar_count, int32_t, (const void*))                                                                 \
    X(71, xar_count_safe, int32_t, (const void*))                                                            \
    X(72, xar_reserved_size, int32_t, (const void*))                                                         \
    X(73, xar_resize, void*, (void*, int32_t))                                                               \
    X(74, xar_resize_w_check, int, (void*, int32_t))                                                         \
    X(75, xar_params, void, (const void*, int32_t*, int32_t*, int32_t*, int32_t*))                           \
    X(76, xar_insert, void*, (void*, int32_t, int32_t, const void*))                                         \
    X(77, xar_remove, void*, (void*, int32_t, int32_t))                                                      \
    X(78, xar_replicate, void*, (void*, int32_t, int32_t))                                                   \
    X(79, xar_check, int, (const void*))                                                                     \
    X(80, xar_cpy, void*, (const void*, void*))                                                              \
    X(81, memmgr_xar_growth_begin, void*, (btk_memmgr*, int32_t))                                            \
    X(82, xar_growth_begin, void*, (int32_t))                                                                \
    X(83, gxar_begin, void, (void*, void*))                                                                  \
    X(84, xar_max_count, int32_t, (int32_t))                                                                 \
    X(95, arena_create, btk_arena*, (btk_memmgr*, int32_t, int32_t))                                         \
    X(96, arena_bytes_in_use, int64_t, (btk_arena*))                                                         \
    X(97, arena_print, void, (btk_arena*))                                                                   \
    X(98, arena_destroy, void, (btk_arena*))                                                                 \
    X(99, arena_reset, void, (btk_arena*))                                                                   \
    X(100, arena_getmem, void*, (btk_arena*, int32_t))                                                       \
    X(101, arena_release, void, (btk_arena*, void*))                                                         \
    X(102, arena_check, int, (btk_arena*))

namespace btk_memtable {

#define BTK_MEMTABLE_SIGNATURE(slot, name, result, params) using name##_fn = result(*) params;
BTK_MEMTABLE_SLOTS(BTK_MEMTABLE_SIGNATURE)
#undef BTK_MEMTABLE_SIGNATURE

// The module's table, in slot order. Only the slots that an entry point reaches are kept. Relaxed loads
// compile to plain reads; the slots are written once at binding.
struct Table {
#define BTK_MEMTABLE_MEMBER(slot, name, result, params) std::atomic<name##_fn> name;
    BTK_MEMTABLE_SLOTS(BTK_MEMTABLE_MEMBER)
#undef BTK_MEMTABLE_MEMBER
};
extern Table g_table;

template <typename F> inline void set(std::atomic<F>& slot, F fn) {
    slot.store(fn, std::memory_order_release);
}

// Chooses the style from ULMAR_MEMMGR_STYLE and fills every slot; safe to call again.
void fill_table();
// True when the module chose the slim style.
bool slim_style();

// Each style's filler.
void fill_slim();
void fill_pooled();
// Array operations; both styles share them, the slim style grows exactly and knows the empty token.
void fill_arrays(bool slim);

// The pooled style's getmem_size, for the pooled array operations to call without the table.
int32_t pooled_getmem_size(const void* block);
// Whether the pooled style's block came from a manager that zero-fills (not made with flag 2).
bool pooled_block_zero_filled(const void* block);
// The pooled style's usable size of a plain block, read from the size word just before it so that the
// common array operations make no call; -1 for a pool slot (kind byte "s"), whose size its pool holds.
// Usable sizes stay below 2^31, so the size is never negative.
inline int32_t pooled_plain_size(const void* block) {
    uint32_t word;
    __builtin_memcpy(&word, static_cast<const char*>(block) - sizeof word, sizeof word);
    return (word & 0xFF) == 's' ? -1 : static_cast<int32_t>(word & 0x7FFFFFF8u);
}

// Memory checks switched on by the run modes (memmgr_set_checks).
bool checks_on();
// True when the calling thread may use the manager directly (pooled style; always for NULL).
extern bool (*manager_usable)(btk_memmgr* mgr);
// The style's walk over its managers for memmgr_visit_all; the slim style has none to visit.
extern void (*visit_managers)(int (*visitor)(btk_memmgr*, int32_t, void*, int), void* user, int flag);
// The last unbind: the style's managers go back to the system heap when none holds a block any more.
extern void (*end_managers)();

// Points the allocation hooks at btk_malloc, btk_realloc and freemem (runtime initialisation).
void install_alloc_hooks();

// Misuse of the memory API: prints "<label>:  <message>" and stops the process.
[[noreturn]] void misuse(const char* label, const char* message);
// Plain line to standard output, flushed at once so it precedes an abort.
void print_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace btk_memtable
