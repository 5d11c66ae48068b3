// The lock module starts at the first reader/writer lock and is undone by the module's clean-up.
#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include <gtest/gtest.h>

namespace {

TEST(LockModule, CleanUpReturnsTheStateToNotInitialised) {
    ASSERT_EQ(BTK_E_OK, btk_rtl_ensure_init());
    const void* module = reinterpret_cast<const void*>(&rtl_lock_module_state);
    {
        btkSRWLock lock;
        lock.WriteLock();
        lock.Unlock();
        EXPECT_EQ(0, rtl_lock_module_state());
    }
    btkSRWLock second;
    EXPECT_EQ(0, rtl_lock_module_state());

    btk_run_module_cleanups(module);
    EXPECT_EQ(BTK_E_NOT_INITIALIZED, rtl_lock_module_state());

    // A lock made after the clean-up starts the module again, and a second clean-up undoes it again.
    btkSRWLock third;
    EXPECT_EQ(0, rtl_lock_module_state());
    btk_run_module_cleanups(module);
    EXPECT_EQ(BTK_E_NOT_INITIALIZED, rtl_lock_module_state());
    btk_rtl_unbind();
}

} // namespace
