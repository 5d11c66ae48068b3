// A call from a second thread with threading on: the dispatcher runs its body on the main thread,
// which serves the task queue, and the call's result comes back to the caller.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "coretools/main_thread_task.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/main_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ApiFromOtherThread, ModifyRunsOnTheMainThread) {
    thr_threading_enable();
    MainThread_mt_utility_enable(0);
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("shared", 1), 0);
    const int main_thread = btk_thread_id();

    int result = 99;
    int caller_thread = -1;
    std::thread caller([&] {
        caller_thread = btk_thread_id();
        result = ui_modify("shared", "shared", uiattr::kLabel, u"from afar", 0);
        // The final task ends the main thread's service below.
        WorkerThread_do_task(WT_TASK_SYNC, nullptr, MainThread_task_queue(), nullptr);
    });
    EXPECT_EQ(MainThread_serve_tasks(), 1);
    caller.join();

    EXPECT_EQ(result, 0);
    EXPECT_NE(caller_thread, main_thread);
    EXPECT_EQ(apitest::LastModifyThread(), main_thread);
}

int ExitFromCallback(void* name, void* value) {
    ui_exit_device(static_cast<const char*>(name), static_cast<int>(reinterpret_cast<intptr_t>(value)));
    return 0;
}

TEST(ApiFromOtherThread, QueuedCallbackWakesTheLoopOfAModalDialog) {
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("waiting", 3), 0);
    static char name[] = "waiting";
    // Whenever it is queued, the callback runs inside the dialog's loop, the only caller of the queue.
    std::thread other([] { _main_thread_add_callback(ExitFromCallback, name, reinterpret_cast<void*>(11)); });
    EXPECT_EQ(ui_activate_device("waiting"), 11);
    other.join();
    EXPECT_EQ(ui_unmanage_device("waiting"), 0);
}

} // namespace
