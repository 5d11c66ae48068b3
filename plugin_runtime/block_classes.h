// Fixed-size block classes of the memory interface table: a size is registered once for a class handle,
// and zero-filled blocks of that size are then allocated by the handle.
#pragma once

#include <cstdint>

extern "C" {

struct block_class_entry {
    uint16_t in_use;
    uint16_t size;
};

block_class_entry* block_class_create(int32_t size);
void* block_class_alloc(block_class_entry* handle);
void block_class_check(block_class_entry* handle);
void block_class_destroy(block_class_entry* handle);
void block_class_free(void* context, void* block);
// Frees the block the pointer refers to; the pointer itself is left as it is.
void block_class_free_ref(void* context, void** block);

// The interface table with the block-class operations in their slots (0 to 11).
typedef void (*memmgr_interface_fn)();
memmgr_interface_fn* memmgr_interface_table();
}
