// The private heap behind the system allocator table, and how the runtime initialisation points the
// table at it or at the table of the process's root context. Internal to the base runtime.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

// Private heap functions: zero-filled, size 0 taken as 1, NULL freed as nothing.
void* btk_heap_alloc(size_t size);
void* btk_heap_realloc(void* block, size_t size);
void btk_heap_free(void* block);
size_t btk_heap_size(const void* block);

void btk_sys_use_private_heap();
void btk_sys_set_allocator(const btk_sys_allocator* table);

// The heap pool (BTK_PVTHEAP_POOL_SIZE): its size, 0 without one, and the heap a thread's manager draws
// from (1 to N by the thread-id hash; 0 for the runtime library's heap).
int32_t btk_heap_pool_size();
int32_t btk_heap_index_for_thread(int32_t thread_id);
