/*
 * Class handles are addresses of entries in a static table: creating a class claims the first
 * unused entry and records its size, and allocation reads the size back through the handle. A
 * handle is valid while its address lies in the table and its entry is in use. Blocks keep no tie
 * to their class, so freeing ignores the context argument and goes straight to freemem.
 */
#include "plugin_runtime/block_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/memory_debug.h"

namespace {

constexpr int32_t kClasses = 500;
constexpr int32_t kSlots = 12;

block_class_entry g_classes[kClasses];

int64_t index_of(const block_class_entry* handle) {
    return handle - g_classes;
}

bool valid(const block_class_entry* handle) {
    const int64_t i = index_of(handle);
    return i >= 0 && i < kClasses && g_classes[i].in_use != 0;
}

void* alloc_forwarder(block_class_entry* handle) {
    return block_class_alloc(handle);
}

template <typename F> memmgr_interface_fn slot(F fn) {
    return reinterpret_cast<memmgr_interface_fn>(fn);
}

// Slots 2 and 5 are null. Create, alloc, check and destroy appear a second time at 6, 7, 10 and
// 11. An entry has to be cast back to its real signature before it is called.
memmgr_interface_fn g_table[kSlots] = {
    slot(&block_class_create),   slot(&block_class_alloc),   nullptr,
    slot(&block_class_check),    slot(&block_class_destroy), nullptr,
    slot(&block_class_create),   slot(&alloc_forwarder),     slot(&block_class_free),
    slot(&block_class_free_ref), slot(&block_class_check),   slot(&block_class_destroy),
};

} // namespace

extern "C" block_class_entry* block_class_create(int32_t size) {
    if (size == 0) {
        memmgr_fatal("block_class_create", "zero size");
    }
    for (block_class_entry& entry : g_classes) {
        if (entry.in_use == 0) {
            entry.size = static_cast<uint16_t>(size);
            entry.in_use = 1;
            return &entry;
        }
    }
    memmgr_fatal("block_class_create", "no free block class");
}

extern "C" void* block_class_alloc(block_class_entry* handle) {
    if (!valid(handle)) {
        memmgr_fatal("block_class_alloc", "invalid block class");
    }
    // getmem hands out zero-filled blocks.
    return getmem(handle->size);
}

extern "C" void block_class_check(block_class_entry* handle) {
    if (handle != nullptr && !valid(handle)) {
        memmgr_fatal("block_class_check", "invalid block class");
    }
}

extern "C" void block_class_destroy(block_class_entry* handle) {
    if (handle == nullptr) {
        return;
    }
    // A second destroy of the same handle ends in memmgr_fatal, because in_use is already 0. Once
    // cleared, the entry can be given out again by a later create.
    block_class_check(handle);
    handle->in_use = 0;
}

extern "C" void block_class_free(void*, void* block) {
    freemem(block);
}

extern "C" void block_class_free_ref(void*, void** block) {
    if (block != nullptr) {
        freemem(*block);
    }
}

extern "C" memmgr_interface_fn* memmgr_interface_table() {
    return g_table;
}
