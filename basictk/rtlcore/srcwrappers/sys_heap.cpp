// The system allocator table and the private heap under it. The private heap is glibc's allocator with a
// 16-byte prefix that records the requested size, so that a block's heap size is exact and the block
// stays 16-byte aligned; every module of a process uses the same functions and so frees the others'
// blocks.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include "basictk/rtlcore/srcwrappers/sys_heap.h"

#include <cstdlib>
#include <cstring>

namespace {

// Two words so that the block after it keeps the 16-byte alignment of glibc's blocks.
struct alignas(16) HeapPrefix {
    size_t size;
};
static_assert(sizeof(HeapPrefix) == 16);

void* lazy_sys_alloc(size_t size);
void* lazy_sys_realloc(void* block, size_t size);
void lazy_sys_free(void* block);

constinit btk_sys_allocator g_sys = {&lazy_sys_alloc, &lazy_sys_realloc, &lazy_sys_free};

void bind_sys() {
    if (__atomic_load_n(&g_sys.alloc, __ATOMIC_ACQUIRE) == &lazy_sys_alloc) {
        btk_sys_use_private_heap();
    }
}

void* lazy_sys_alloc(size_t size) {
    bind_sys();
    return g_sys.alloc(size);
}
void* lazy_sys_realloc(void* block, size_t size) {
    bind_sys();
    return g_sys.realloc(block, size);
}
void lazy_sys_free(void* block) {
    bind_sys();
    g_sys.free(block);
}

HeapPrefix* prefix_of(const void* block) {
    return static_cast<HeapPrefix*>(const_cast<void*>(block)) - 1;
}

} // namespace

void* btk_heap_alloc(size_t size) {
    if (size == 0) {
        size = 1;
    }
    if (size > SIZE_MAX / 2) {
        return nullptr;
    }
    auto* prefix = static_cast<HeapPrefix*>(std::calloc(1, sizeof(HeapPrefix) + size));
    if (prefix == nullptr) {
        return nullptr;
    }
    prefix->size = size;
    return prefix + 1;
}

void* btk_heap_realloc(void* block, size_t size) {
    if (block == nullptr) {
        return btk_heap_alloc(size);
    }
    if (size == 0) {
        size = 1;
    }
    if (size > SIZE_MAX / 2) {
        return nullptr;
    }
    auto* prefix = static_cast<HeapPrefix*>(std::realloc(prefix_of(block), sizeof(HeapPrefix) + size));
    if (prefix == nullptr) {
        return nullptr;
    }
    prefix->size = size;
    return prefix + 1;
}

void btk_heap_free(void* block) {
    if (block != nullptr) {
        std::free(prefix_of(block));
    }
}

size_t btk_heap_size(const void* block) {
    return block == nullptr ? 0 : prefix_of(block)->size;
}

void btk_sys_use_private_heap() {
    btk_sys_allocator heap = {&btk_heap_alloc, &btk_heap_realloc, &btk_heap_free};
    btk_sys_set_allocator(&heap);
}

void btk_sys_set_allocator(const btk_sys_allocator* table) {
    __atomic_store_n(&g_sys.realloc, table->realloc, __ATOMIC_RELEASE);
    __atomic_store_n(&g_sys.free, table->free, __ATOMIC_RELEASE);
    __atomic_store_n(&g_sys.alloc, table->alloc, __ATOMIC_RELEASE);
}

btk_sys_allocator* btk_get_sys_allocator() {
    return &g_sys;
}

void* btk_sys_alloc(size_t size) {
    return __atomic_load_n(&g_sys.alloc, __ATOMIC_ACQUIRE)(size);
}

void* btk_sys_realloc(void* block, size_t size) {
    return __atomic_load_n(&g_sys.realloc, __ATOMIC_ACQUIRE)(block, size);
}

void btk_sys_free(void* block) {
    __atomic_load_n(&g_sys.free, __ATOMIC_ACQUIRE)(block);
}

size_t btk_sys_size(const void* block) {
    return btk_heap_size(block);
}
