// The MPSC queue against std::mutex plus std::deque, with 1 to 8 producers and one consumer. Thread 0
// of each run consumes; the others produce. A producer starts a round only when the consumer has taken
// every item of the previous one, since the queue's nodes are reused from round to round.
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// Each iteration is one round that moves kPerProducer items from every producer to the consumer.
// Thread 0 builds the shared container before the loop and deletes it afterwards; the library's
// barriers at both ends of the timed loop keep the other threads from using it too early or too
// late. g_rounds_done tells the producers how many rounds have been emptied, and both benchmarks
// share it.
constexpr int kPerProducer = 4096;

struct Node {
    btkMPSCQueueBase::Link link;
};

btkMPSCQueueBase* g_queue;
std::vector<Node>* g_nodes;
std::mutex g_mutex;
std::deque<void*>* g_deque;
std::atomic<int64_t> g_rounds_done{0};

// Spins until the consumer has emptied that many rounds. Round 0 passes at once, as 0 < 0 is
// false; round 1 waits for the first fetch_add. The acquire load pairs with that release, so the
// consumer is done with the nodes before they are pushed again.
void wait_for_round(int64_t round) {
    while (g_rounds_done.load(std::memory_order_acquire) < round) {
    }
}

void ours_queue(benchmark::State& state) {
    const int producers = state.threads() - 1;
    if (state.thread_index() == 0) {
        g_queue = new btkMPSCQueueBase;
        g_nodes = new std::vector<Node>(static_cast<size_t>(producers * kPerProducer));
        // The counter outlives a run; a count left over would let producers reuse nodes that are
        // still queued.
        g_rounds_done.store(0);
    }
    int64_t round = 0;
    for (auto _ : state) {
        if (state.thread_index() == 0) {
            int taken = 0;
            void* out = nullptr;
            while (taken < producers * kPerProducer) {
                if (g_queue->Pop(&out)) {
                    ++taken;
                }
            }
            g_rounds_done.fetch_add(1, std::memory_order_release);
        } else {
            wait_for_round(round++);
            // The slices don't overlap: thread 1 has nodes 0 to 4095, thread 2 has 4096 to 8191.
            Node* mine = g_nodes->data() + (state.thread_index() - 1) * kPerProducer;
            for (int i = 0; i < kPerProducer; ++i) {
                g_queue->Push(&mine[i]);
            }
        }
    }
    if (state.thread_index() == 0) {
        delete g_queue;
        delete g_nodes;
    }
    state.SetItemsProcessed(state.iterations() * kPerProducer);
}

void ref_queue(benchmark::State& state) {
    const int producers = state.threads() - 1;
    if (state.thread_index() == 0) {
        g_deque = new std::deque<void*>;
        g_rounds_done.store(0);
    }
    int64_t round = 0;
    for (auto _ : state) {
        if (state.thread_index() == 0) {
            int taken = 0;
            while (taken < producers * kPerProducer) {
                std::lock_guard<std::mutex> hold(g_mutex);
                // Drains all that is there under one lock. taken can't pass the target, since no
                // producer starts the next round before the fetch_add.
                while (!g_deque->empty()) {
                    g_deque->pop_front();
                    ++taken;
                }
            }
            g_rounds_done.fetch_add(1, std::memory_order_release);
        } else {
            wait_for_round(round++);
            for (int i = 0; i < kPerProducer; ++i) {
                std::lock_guard<std::mutex> hold(g_mutex);
                g_deque->push_back(&g_mutex);
            }
        }
    }
    if (state.thread_index() == 0) {
        delete g_deque;
    }
    state.SetItemsProcessed(state.iterations() * kPerProducer);
}

} // namespace

BENCHMARK(ours_queue)->Name("ours/mpsc")->DenseThreadRange(2, 9)->UseRealTime()->MinTime(0.1);
BENCHMARK(ref_queue)->Name("ref/mpsc")->DenseThreadRange(2, 9)->UseRealTime()->MinTime(0.1);
