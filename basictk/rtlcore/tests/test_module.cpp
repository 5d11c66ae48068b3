// A module carrying its own copy of the runtime, loaded twice under two names by the modules test.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

MODULE_EXPORT void* module_getmem(int32_t size) {
    return getmem(size);
}

MODULE_EXPORT void module_freemem(void* block) {
    freemem(block);
}

MODULE_EXPORT void* module_sys_alloc(size_t size) {
    return btk_sys_alloc(size);
}

MODULE_EXPORT void module_sys_free(void* block) {
    btk_sys_free(block);
}

MODULE_EXPORT btkRtlContext* module_context() {
    btk_rtl_ensure_init();
    return btk_rtl_context();
}
