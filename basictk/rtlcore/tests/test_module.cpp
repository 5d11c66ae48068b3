// A module carrying its own copy of the runtime, loaded twice under two names by the modules test.
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/system_folders.h"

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

// First calls that start the runtime on their own, each as a module's very first use.
MODULE_EXPORT void module_thread_data() {
    btk_thread_data();
}

MODULE_EXPORT void module_notifications() {
    // An id of no callback: the registry is looked up all the same.
    btk_ntf_remove_callback(1);
}

MODULE_EXPORT void module_system_folders() {
    btk_init_system_folders();
}

MODULE_EXPORT void module_main_thread() {
    btk_is_main_thread();
}
