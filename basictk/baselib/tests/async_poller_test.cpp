#include "basictk/baselib/srcnet/async_poller.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<int> dispatched{0};
std::atomic<int> polled{0};

// Runs the callback where it is handed over: on the poller thread.
void dispatch_at_once(btk_async_callback callback, void* argument) {
    ++dispatched;
    callback(argument);
}

void count_poll() {
    ++polled;
}

TEST(AsyncPoller, DispatchesWhileWorkIsPendingAndEndsAfterItsIdleTicks) {
    thr_threading_enable();
    btk_async_set_dispatch_hook(dispatch_at_once);
    btk_async_set_poll_hook(count_poll);

    AsyncPollerThread poller;
    poller.pending = 1;
    poller.idle_ticks = 3;
    ASSERT_TRUE(poller.Start());
    ulmar::test::wait_until([] { return dispatched.load() >= 3; });
    EXPECT_GE(dispatched.load(), 3);
    poller.pending = 0;
    poller.Wait();
    EXPECT_LE(poller.idle_ticks.load(), 0);

    // The poll hook runs only on the main thread.
    EXPECT_EQ(polled.load(), 0);
    btk_async_poll_callback(nullptr);
    EXPECT_EQ(polled.load(), 1);
}

TEST(AsyncPoller, WithoutHooksTicksDoNothing) {
    thr_threading_enable();
    btk_async_set_dispatch_hook(nullptr);
    btk_async_set_poll_hook(nullptr);
    btk_async_poll_callback(nullptr);
    AsyncPollerThread poller;
    poller.pending = 0;
    poller.idle_ticks = 1;
    ASSERT_TRUE(poller.Start());
    poller.Wait();
    EXPECT_EQ(poller.idle_ticks.load(), 0);
}

} // namespace
