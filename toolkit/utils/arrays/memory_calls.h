// Plain memory blocks for toolkit applications, from the same memory manager
// as the blocks the toolkit calls hand out, so that either can free them.
#pragma once

extern "C" {

// A zero-filled block; null for size 0 or when none can be had (each with an information message).
void* OzmMemoryAllocate(int size);
// The memory manager's resize: a null block allocates, size 0 frees, a grown part is zero-filled.
void* OzmMemoryReallocate(void* block, int size);
// Frees the block and clears the pointer; 0 (a null address only writes a message).
int OzmMemoryFree(void** block);
// The same free, answering OZM_TK_COMM_ERROR for a null address instead of writing a message.
int tk_memory_free(void** block);
}
