// The known-leak file of memory-debug tracking: the input is written as memmgr9.dat in the private folder,
// tracking starts with id 9 and reads it, a few blocks are allocated so that listed requests are matched,
// then the record is discarded.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "plugin_runtime/debugmem.h"
#include "support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_dir();
    fuzz::write_scratch("memmgr9.dat", data, size);
    btk_memmgr* shared = memmgr_shared();
    memmgr_debug_tracking_start(shared, 9);
    void* blocks[4];
    for (int i = 0; i < 4; ++i) {
        blocks[i] = memmgr_getmem(shared, 8 * (i + 1));
    }
    for (void* block : blocks) {
        freemem(block);
    }
    debugmem_discard_all();
    return 0;
}
