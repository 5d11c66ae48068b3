// Notifications from producer threads to one threaded handler, against a queue guarded by a mutex and
// a condition variable with one consumer thread: the latency of one post until it is handled, and the
// throughput of 1 and 8 producers.
#include "basictk/asyncore/srcaevents/ev_handler.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// With 8 producers one iteration makes 8 * 20000 = 160000 posts.
constexpr int kPerProducer = 20000;

// Shared by all four benchmarks and never reset; each wait computes its target from the current
// value. That holds only while no posts from an earlier round are still outstanding.
std::atomic<int64_t> handled{0};

void count_one(btkEvHandler*, int32_t, uintptr_t, intptr_t, void*, void*, void*) {
    handled.fetch_add(1, std::memory_order_release);
}

// The reference: one consumer thread over a locked deque.
class LockedQueue {
public:
    LockedQueue() : consumer_([this] { Consume(); }) {}
    // stop_ is set under the lock so that the consumer cannot miss it between testing its
    // condition and going to sleep. The join then waits until the items still queued have been
    // handled.
    ~LockedQueue() {
        {
            std::lock_guard<std::mutex> held(guard_);
            stop_ = true;
        }
        ready_.notify_one();
        consumer_.join();
    }
    void Post(uintptr_t code, intptr_t value) {
        {
            std::lock_guard<std::mutex> held(guard_);
            items_.push_back({code, value});
        }
        // Notified after the lock is released, so the woken consumer does not at once block on it.
        // One notification is enough, as there is a single consumer.
        ready_.notify_one();
    }

private:
    struct Item {
        uintptr_t code;
        intptr_t value;
    };
    void Consume() {
        std::unique_lock<std::mutex> held(guard_);
        for (;;) {
            ready_.wait(held, [this] { return stop_ || !items_.empty(); });
            // The wait ends on stop_ or on an item, so an empty queue here means stop_ is set.
            // With stop_ set and items left, the loop keeps handling them first.
            if (items_.empty()) {
                return;
            }
            items_.pop_front();
            // The item is counted without the lock, so producers can post meanwhile. The lock must
            // be held again before the next wait, which tests the queue.
            held.unlock();
            handled.fetch_add(1, std::memory_order_release);
            held.lock();
        }
    }
    std::mutex guard_;
    std::condition_variable ready_;
    std::deque<Item> items_;
    bool stop_ = false;
    // Declared last because members are constructed in order: the thread starts running Consume at
    // once and needs the mutex, the condition variable, the queue and stop_ to exist.
    std::thread consumer_;
};

void await(int64_t target) {
    while (handled.load(std::memory_order_acquire) < target) {
        std::this_thread::yield();
    }
}

// Returns once every post has been handled, not merely made, so the queue is empty again for the
// next iteration. Starting and joining the producer threads is part of the time, equally for both
// sides.
template <typename PostFn> void run_producers(int producers, PostFn post) {
    const int64_t target = handled.load() + static_cast<int64_t>(producers) * kPerProducer;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        // The index is captured by value since p changes as the loop goes on; post can be captured
        // by reference because the threads are joined before this function returns. It is called
        // from several threads at once.
        threads.emplace_back([p, &post] {
            for (int i = 0; i < kPerProducer; ++i) {
                post(static_cast<uintptr_t>(p), i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    await(target);
}

void ours_throughput(benchmark::State& state) {
    btkEvHandler* handler = nullptr;
    // Created before the timed loop and stopped after it, so the cost of setting up the handler is
    // not in the result.
    CreateHandler(&handler, &count_one, nullptr, nullptr, 0, btkEv::kThreaded);
    const int producers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        run_producers(producers, [handler](uintptr_t code, intptr_t value) {
            handler->Post(nullptr, code, value, nullptr, nullptr, 0, nullptr);
        });
    }
    state.SetItemsProcessed(state.iterations() * producers * kPerProducer);
    handler->Stop(true);
    handler->Release();
}
BENCHMARK(ours_throughput)->Name("ours/throughput")->Arg(1)->Arg(8)->UseRealTime();

void ref_throughput(benchmark::State& state) {
    LockedQueue queue;
    const int producers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        run_producers(producers, [&queue](uintptr_t code, intptr_t value) { queue.Post(code, value); });
    }
    state.SetItemsProcessed(state.iterations() * producers * kPerProducer);
}
BENCHMARK(ref_throughput)->Name("ref/throughput")->Arg(1)->Arg(8)->UseRealTime();

void ours_latency(benchmark::State& state) {
    btkEvHandler* handler = nullptr;
    CreateHandler(&handler, &count_one, nullptr, nullptr, 0, btkEv::kThreaded);
    for (auto _ : state) {
        const int64_t target = handled.load() + 1;
        handler->Post(nullptr, 0, 0, nullptr, nullptr, 0, nullptr);
        // One post is outstanding at a time, so each iteration includes getting an idle handler
        // going again, not just the passing of an item.
        await(target);
    }
    handler->Stop(true);
    handler->Release();
}
BENCHMARK(ours_latency)->Name("ours/post_to_handle")->UseRealTime();

// Uses the same counter and the same yielding wait as ours_latency, so that the polling cost falls
// on both.
void ref_latency(benchmark::State& state) {
    LockedQueue queue;
    for (auto _ : state) {
        const int64_t target = handled.load() + 1;
        queue.Post(0, 0);
        await(target);
    }
}
BENCHMARK(ref_latency)->Name("ref/post_to_handle")->UseRealTime();

} // namespace
