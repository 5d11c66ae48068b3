// A posted message's round trip between two threads (post, wake, GetMessageW, post back) against the
// same ping-pong over two mutex-and-condition-variable queues.
#include "platform/win/user.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace plat::win;

// Times one value going to a second thread and back, first over thread message queues and then
// over two CvQueue objects. A thread's queue exists once it has called PeekMessageW, so the echo
// thread does that before it hands over its id, and no post can come too early. Each run ends with
// a stop item, WM_QUIT or 0, and then a join. Wall-clock time is used, because part of the trip
// runs on the other thread.
void ours_round_trip(benchmark::State& state) {
    std::promise<Dword> echo_ready;
    const Dword main_thread = GetCurrentThreadId();
    Msg m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE); // the main thread's queue exists before the echo posts
    std::thread echo([&] {
        Msg got;
        PeekMessageW(&got, nullptr, 0, 0, PM_NOREMOVE);
        echo_ready.set_value(GetCurrentThreadId());
        while (GetMessageW(&got, nullptr, 0, 0) > 0)
            PostThreadMessageW(main_thread, WM_APP, got.wParam, 0);
    });
    const Dword echo_thread = echo_ready.get_future().get();
    Wparam n = 0;
    for (auto _ : state) {
        PostThreadMessageW(echo_thread, WM_APP, ++n, 0);
        GetMessageW(&m, nullptr, 0, 0);
        benchmark::DoNotOptimize(m.wParam);
    }
    PostThreadMessageW(echo_thread, WM_QUIT, 0, 0);
    echo.join();
}
BENCHMARK(ours_round_trip)->Name("ours/posted_round_trip")->UseRealTime();

struct CvQueue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<uintptr_t> items;

    void push(uintptr_t v) {
        {
            // The lock ends with this block, so the woken thread does not find it still held by
            // the notifier.
            std::lock_guard lock(mutex);
            items.push_back(v);
        }
        ready.notify_one();
    }
    uintptr_t pop() {
        std::unique_lock lock(mutex);
        // The condition covers spurious wake-ups and an item pushed before the wait began.
        ready.wait(lock, [&] { return !items.empty(); });
        const uintptr_t v = items.front();
        items.pop_front();
        return v;
    }
};

void ref_round_trip(benchmark::State& state) {
    CvQueue to_echo, to_main;
    std::thread echo([&] {
        for (uintptr_t v; (v = to_echo.pop()) != 0;)
            to_main.push(v);
    });
    uintptr_t n = 0;
    for (auto _ : state) {
        // Counts from 1, so 0 stays free as the stop value.
        to_echo.push(++n);
        benchmark::DoNotOptimize(to_main.pop());
    }
    to_echo.push(0);
    echo.join();
}
BENCHMARK(ref_round_trip)->Name("ref/posted_round_trip")->UseRealTime();

} // namespace
