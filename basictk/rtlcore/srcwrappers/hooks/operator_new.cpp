// The global operator new and delete of a deliverable, through the runtime's allocation hooks: memory
// from operator new is zero-filled, 16-byte aligned, and a request of 0 bytes gives a usable block.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <new>

namespace {

void* hooked_new(size_t size) {
    for (;;) {
        void* p = btk_get_alloc_hooks()->malloc(size);
        if (p != nullptr) {
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

} // namespace

void* operator new(size_t size) {
    return hooked_new(size);
}
void* operator new[](size_t size) {
    return hooked_new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return btk_get_alloc_hooks()->malloc(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return btk_get_alloc_hooks()->malloc(size);
}
void operator delete(void* block) noexcept {
    btk_get_alloc_hooks()->free(block);
}
void operator delete[](void* block) noexcept {
    btk_get_alloc_hooks()->free(block);
}
void operator delete(void* block, size_t) noexcept {
    btk_get_alloc_hooks()->free(block);
}
void operator delete[](void* block, size_t) noexcept {
    btk_get_alloc_hooks()->free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    btk_get_alloc_hooks()->free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    btk_get_alloc_hooks()->free(block);
}
