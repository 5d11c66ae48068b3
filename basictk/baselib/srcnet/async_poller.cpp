#include "basictk/baselib/srcnet/async_poller.h"

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr long kAsyncTickNanoseconds = 10'000'000;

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
    int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer < 0) {
        return;
    }
    itimerspec every{};
    every.it_value.tv_nsec = kAsyncTickNanoseconds;
    every.it_interval.tv_nsec = kAsyncTickNanoseconds;
    timerfd_settime(timer, 0, &every, nullptr);
    for (;;) {
        uint64_t expirations = 0;
        if (read(timer, &expirations, sizeof expirations) != sizeof expirations) {
            break;
        }
        if (pending.load() > 0) {
            if (btk_async_dispatch_hook hook = async_dispatch_hook.load()) {
                hook(btk_async_poll_callback, nullptr);
            }
        } else if (idle_ticks.fetch_sub(1) - 1 <= 0) {
            break;
        }
    }
    close(timer);
}
