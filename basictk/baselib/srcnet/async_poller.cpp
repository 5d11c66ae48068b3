#include "basictk/baselib/srcnet/async_poller.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kAsyncTick{10};

std::atomic<btk_async_dispatch_hook> async_dispatch_hook{nullptr};
std::atomic<btk_async_poll_hook> async_poll_hook{nullptr};

} // namespace

void btk_async_set_dispatch_hook(btk_async_dispatch_hook hook) {
    async_dispatch_hook.store(hook);
}

void btk_async_set_poll_hook(btk_async_poll_hook hook) {
    async_poll_hook.store(hook);
}

void btk_async_poll_callback(void*) {
    btk_async_poll_hook hook = async_poll_hook.load();
    if (hook != nullptr && thr_is_main_thread()) {
        hook();
    }
}

void AsyncPollerThread::Run() {
    // Ticks on the monotonic clock; ticks missed while a hook ran are taken as one, as a periodic
    // timer reports them.
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now() + kAsyncTick;
    for (;;) {
        std::this_thread::sleep_until(next);
        next += kAsyncTick * ((Clock::now() - next) / kAsyncTick + 1);
        if (pending.load() > 0) {
            if (btk_async_dispatch_hook hook = async_dispatch_hook.load()) {
                hook(btk_async_poll_callback, nullptr);
            }
        } else if (idle_ticks.fetch_sub(1) - 1 <= 0) {
            break;
        }
    }
}
