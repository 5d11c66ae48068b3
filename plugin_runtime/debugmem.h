// Memory-debug tracking: per memory manager, every block handed out is recorded with the owner that
// asked for it, so that live blocks can be listed, grouped by owner and written to files at the end of
// a run, and a later run with the same allocation sequence stops at the request that made a leak.
// The manager reaches it through the hooks at the head of its debug record; a debugger or a harness
// drives it through the entry points below.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory_debug.h"
#include "coretools/objdata.h"
#include "coretools/rbtree.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

struct btk_arena;

extern "C" {

struct debugmem_known_leak {
    debugmem_known_leak* next;
    int32_t request_id;
    int32_t size;
};

struct debugmem_owner_key {
    const char* name;
    int32_t id;
};

// A node of the owner table: the red-black node, then the owner's known leaks and request counter.
struct debugmem_owner {
    rbtree_node node; // data points at the key
    debugmem_known_leak* leaks;
    int32_t requests;
};

struct debugmem_slot {
    debugmem_owner* owner;
    void* block; // NULL once superseded by a reallocation
    void* tracker[4];
    uint32_t request_id; // in a free slot: the next free slot
    uint32_t predecessor;
    uint32_t size;
};

struct debugmem_record {
    memmgr_debug_hooks hooks;
    btk_arena* arena;
    rbtree* owners;
    debugmem_owner* default_owner;
    char** slot_chunks;
    objdata_pair* object_data;
    uint32_t slot_count;
    uint32_t free_head;
    int32_t state; // 0 inactive, 1 tracking, 2 frozen
    int32_t tracking_id;
    int32_t default_id;
    std::atomic<int32_t> busy;
    int32_t leaks_loaded;
};

// The manager's hooks.
void memmgr_debug_tracking_start(btk_memmgr* mgr, int32_t tracking_id);
uint32_t debugmem_alloc(btk_memmgr* mgr, void* record, void* block, const char* owner);
uint32_t debugmem_realloc(btk_memmgr* mgr, void* record, uint32_t* slot_id, void* block, const char* owner);
void debugmem_release(btk_memmgr* mgr, void* record, uint32_t slot_id);
void debugmem_check(btk_memmgr* mgr, void* record);
void debugmem_pause(btk_memmgr* mgr, void* record, int on);
void debugmem_slot_owner_text(btk_memmgr* mgr, void* record, uint32_t slot_id, char* buffer);
void debugmem_destroy_record(btk_memmgr* mgr, void* record);

// Entry points.
void debugmem_control(const char16_t* command);
void debugmem_start_current();
int debugmem_freeze_all();
void debugmem_discard_all();
void debugmem_write_unreleased();
void debugmem_write_owner_summary();
void debugmem_finish();
void debugmem_set_watch(const char* text);

typedef void (*debugmem_on_alloc_fn)(void** word, void* user, void* block, btk_memmgr* mgr);
typedef void (*debugmem_on_release_fn)(void** word, void* user);
typedef void (*debugmem_print_fn)(FILE* file, void** word, void* user);
typedef int (*debugmem_compare_fn)(void** a, void** b, void* user);
void debugmem_add_app_tracker(debugmem_on_alloc_fn on_alloc, debugmem_on_release_fn on_release,
                              debugmem_print_fn print, debugmem_compare_fn compare, void* user);

int debugmem_objdata_get(btk_memmgr* mgr, int32_t key, int create, void*** slot);
void debugmem_pause_manager(btk_memmgr* mgr, int on);
debugmem_slot* debugmem_slot_access(btk_memmgr* mgr, debugmem_record* record, uint32_t slot_id, int add);

// One line of a known-leak file: owner name (at most name_size - 1 bytes), owner id, request id and
// size; 1 when all four convert.
int debugmem_parse_known_leak(const char* line, char* name, int32_t name_size, int32_t* owner_id,
                              int32_t* request_id, int32_t* size);
}
