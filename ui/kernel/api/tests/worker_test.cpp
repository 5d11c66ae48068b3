// A worker thread at the no-display level: it queues work for the main thread, which pushes ACTIVATE
// through the public API. One wake message reaches the waiting loop and the callback runs once, on
// the main thread.
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "coretools/bind.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/main_thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

namespace win = plat::win;

int wakes = 0;
std::vector<int> activated_on;

int CountWakes(win::Msg* message) {
    if (message->message == win::WM_APP) {
        ++wakes;
    }
    return 0;
}

int Activated(void*, void*) {
    activated_on.push_back(btk_thread_id());
    ui_exit_device("worker", 11);
    return 0;
}

int PushActivate(void*, void*) {
    ui_push_action("worker", "go", UI_ACTIVATE_ACTION);
    return 0;
}

TEST(WorkerThread, ActivateFromAWorkerWakesTheLoopOnce) {
    ASSERT_EQ(ozm_bind("_ui_process_external_msgs", reinterpret_cast<ozm_bound_fn>(CountWakes)), 1);
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("worker", 3), 0);
    ASSERT_EQ(ui_add_action("worker", "go", UI_ACTIVATE_ACTION, Activated, nullptr, nullptr), 0);
    const int main_thread = btk_thread_id();

    std::thread worker([] { _main_thread_add_callback(PushActivate, nullptr, nullptr); });
    EXPECT_EQ(ui_activate_device("worker"), 11);
    worker.join();
    // A wake posted before the loop waited is still queued.
    win::Msg left;
    while (win::PeekMessageW(&left, nullptr, 0, 0, win::PM_REMOVE)) {
        CountWakes(&left);
    }

    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(activated_on, std::vector<int>{main_thread});
    EXPECT_EQ(ui_unmanage_device("worker"), 0);
}

} // namespace
