#include "toolkit/utils/arrays/memory_calls.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "toolkit/api/ozm_types.h"

#include <cstring>

extern "C" {

void* OzmMemoryAllocate(int size) {
    if (size == 0) {
        dbg_info_msg("OzmMemoryAllocate", "size 0");
        return nullptr;
    }
    void* block = size > 0 ? getmem_null(size) : nullptr;
    if (block == nullptr) {
        dbg_info_msg("OzmMemoryAllocate", "Couldn't allocate %ud", static_cast<unsigned>(size));
        return nullptr;
    }
    std::memset(block, 0, static_cast<size_t>(size));
    return block;
}

void* OzmMemoryReallocate(void* block, int size) {
    if (block == nullptr) {
        return size > 0 ? OzmMemoryAllocate(size) : nullptr;
    }
    if (size <= 0) {
        freemem(block);
        return nullptr;
    }
    const int32_t old_size = getmem_size(block);
    void* moved = relocmem(block, size);
    if (moved != nullptr && size > old_size) {
        std::memset(static_cast<char*>(moved) + old_size, 0, static_cast<size_t>(size - old_size));
    }
    return moved;
}

int OzmMemoryFree(void** block) {
    if (block == nullptr) {
        dbg_info_msg("OzmMemoryAllocate", "NULL input");
        return OZM_TK_NO_ERROR;
    }
    freemem_and_clear(block);
    return OZM_TK_NO_ERROR;
}

int tk_memory_free(void** block) {
    if (block == nullptr) {
        return OZM_TK_COMM_ERROR;
    }
    freemem_and_clear(block);
    return OZM_TK_NO_ERROR;
}

} // extern "C"
