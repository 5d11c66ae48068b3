// The main-thread callback queue. Each pass calls, in order, the entries that were queued when it
// began, each removed just before its call; serials tell whether the queue's head is still one of the
// pass's entries, since other threads and the callbacks themselves change the queue meanwhile.
#include "ui/kernel/main_thread.h"

#include "coretools/dbg_err.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct CallbackEntry {
    ui_main_thread_fn function;
    void* data;
    void* data2;
    int32_t serial;
};

constexpr size_t kSnapshotEntries = 16;
constexpr size_t kGrowStep = 3;

std::vector<CallbackEntry> queue;
int32_t serial_counter = 0;
std::atomic<ui_main_thread_wake_fn> wake_hook{nullptr};
bool running = false;
CallbackEntry static_snapshot[kSnapshotEntries];

// Any thread may feed the queue, also before the thread library's switch is on, while its mutexes do
// nothing: the queue's own lock always locks. Constant-initialised, so no first use races to make it.
constinit std::mutex queue_lock;

// The queue lock for one scope.
using QueueGuard = std::lock_guard<std::mutex>;

void EraseFront() {
    queue.erase(queue.begin());
}

} // namespace

extern "C" int _main_thread_add_callback(ui_main_thread_fn function, void* data, void* data2) {
    if (function == nullptr) {
        return 0;
    }
    QueueGuard guard(queue_lock);
    if (queue.size() == queue.capacity()) {
        queue.reserve(queue.size() + kGrowStep);
    }
    queue.push_back({function, data, data2, ++serial_counter});
    if (ui_main_thread_wake_fn wake = wake_hook.load(); wake != nullptr) {
        wake();
    }
    return 1;
}

extern "C" int _main_thread_remove_callback(ui_main_thread_fn function, void* data, void* data2) {
    QueueGuard guard(queue_lock);
    for (auto at = queue.begin(); at != queue.end(); ++at) {
        if (at->function == function && at->data == data && at->data2 == data2) {
            queue.erase(at);
            return 1;
        }
    }
    return 0;
}

extern "C" int _main_thread_callback_count(void) {
    QueueGuard guard(queue_lock);
    return static_cast<int>(queue.size());
}

extern "C" int _main_thread_call_callbacks(void) {
    if (running) {
        dbg_err_crash("_main_thread_call_callbacks", "Illegal event loop started from callback");
        return 0;
    }
    running = true;
    CallbackEntry* snapshot = static_snapshot;
    std::vector<CallbackEntry> heap_snapshot;
    size_t n = 0;
    {
        QueueGuard guard(queue_lock);
        n = queue.size();
        if (n > kSnapshotEntries) {
            heap_snapshot.assign(queue.begin(), queue.end());
            snapshot = heap_snapshot.data();
        } else {
            std::copy(queue.begin(), queue.end(), snapshot);
        }
        if (n > 0) {
            EraseFront();
        }
    }
    for (size_t j = 0; j < n;) {
        snapshot[j].function(snapshot[j].data, snapshot[j].data2);
        if (j + 1 == n) {
            break;
        }
        QueueGuard guard(queue_lock);
        if (queue.empty()) {
            break;
        }
        const int32_t head = queue.front().serial;
        size_t k = j + 1;
        while (k < n && snapshot[k].serial != head) {
            ++k;
        }
        if (k == n) {
            break;
        }
        EraseFront();
        j = k;
    }
    running = false;
    return n > 0 ? 1 : 0;
}

extern "C" void _main_thread_set_wake_hook(ui_main_thread_wake_fn hook) {
    ui_main_thread_wake_fn none = nullptr;
    wake_hook.compare_exchange_strong(none, hook);
}

extern "C" void _main_thread_wake(void) {
    if (ui_main_thread_wake_fn wake = wake_hook.load(); wake != nullptr) {
        wake();
    }
    // A pass that is taking the queue finishes first, so the loop looks at its state afresh.
    QueueGuard guard(queue_lock);
}
