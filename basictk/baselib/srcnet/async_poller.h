// The socket layer's poller thread: every 10 ms, while work is pending, it
// hands the process's poll callback to the dispatch hook, which runs it on
// the main thread.
#pragma once

#include "basictk/baselib/threadlibsrc/threadlib.h"

#include <atomic>
#include <cstdint>

using btk_async_callback = void (*)(void* argument);
// Takes a callback and its argument to the main thread.
using btk_async_dispatch_hook = void (*)(btk_async_callback callback, void* argument);
using btk_async_poll_hook = void (*)();

// Both hooks are empty until a user of the socket layer sets them.
void btk_async_set_dispatch_hook(btk_async_dispatch_hook hook);
void btk_async_set_poll_hook(btk_async_poll_hook hook);
// Runs the poll hook when called on the main thread; what the poller dispatches.
void btk_async_poll_callback(void* argument);

class AsyncPollerThread : public thrThread {
public:
    AsyncPollerThread() = default;
    void Run() override;

    // Work waiting for the main thread: while above 0 every tick dispatches.
    std::atomic<int32_t> pending{0};
    // Idle ticks left: the thread ends on the tick that takes it to 0.
    std::atomic<int32_t> idle_ticks{0};
};
