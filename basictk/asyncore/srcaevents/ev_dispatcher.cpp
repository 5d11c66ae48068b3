/*
 * Runs one loop thread that hands bus nodes to handlers or listeners and starts records whose due
 * time has come. Other threads add to two lists under guard_ and set woken_; the loop empties the
 * node list before it looks at records, and calls out only with the guard released. taking_ and
 * running_ count work that has left the lists but has not ended, and Settle waits for both to
 * reach zero.
 */
#include "basictk/asyncore/srcaevents/ev_dispatcher.h"

#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/ev_record.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"

#include <chrono>
#include <thread>

namespace {

// A due time on a virtual clock moves without telling anyone: the loop looks again this often while a
// record waits for its time.
constexpr auto kClockLookSlice = std::chrono::milliseconds(2);

class DispatcherThread : public thrThread {
public:
    explicit DispatcherThread(btkThrPool* pool) : thrThread(false), pool_(pool) {}
    void Run() override { loop_(pool_); }
    static void (*loop_)(btkThrPool* pool);

private:
    btkThrPool* pool_;
};
void (*DispatcherThread::loop_)(btkThrPool* pool) = nullptr;

} // namespace

btkThrPool* btk_thr_pool() {
    // Lives to the end of the process: its thread serves until then. One for all modules.
    static btkThrPool* pool = [] {
        btkAsyncModuleRecord* record = btk_asyncore_module_record();
        std::lock_guard<std::mutex> held(record->guard);
        if (record->dispatcher == nullptr) {
            auto* made = new btkThrPool;
            if (!thr_threading_enabled()) {
                thr_threading_enable();
            }
            // Loop is private and open to this function as a friend, so the thread class reaches
            // it through this pointer. It must be set before Start, as the new thread calls it at
            // once.
            DispatcherThread::loop_ = [](btkThrPool* p) { p->Loop(); };
            made->started_ = (new DispatcherThread(made))->Start(1);
            record->dispatcher = made;
        }
        return record->dispatcher;
    }();
    return pool;
}

void btkThrPool::Post(EvEventT* record) {
    std::lock_guard<std::mutex> held(guard_);
    records_.push_back(record);
    // Set under the guard, so a post that falls between the loop's scan and its wait is not slept
    // through.
    woken_ = true;
    posted_.notify_one();
}

void btkThrPool::PostNode(btkNtfNode* node, bool delivered) {
    std::lock_guard<std::mutex> held(guard_);
    nodes_.push_back({node, delivered});
    woken_ = true;
    posted_.notify_one();
}

// Entered and left with the guard held, but released while the nodes are served. The swap lets new
// posts collect in an empty list meanwhile.
void btkThrPool::RunNodes(std::unique_lock<std::mutex>& held) {
    std::vector<PostedNode> nodes;
    nodes.swap(nodes_);
    taking_ += static_cast<int32_t>(nodes.size());
    held.unlock();
    for (const PostedNode& posted : nodes) {
        btkNtfNode* node = posted.node;
        const uint32_t flags = node->flags.load(std::memory_order_relaxed);
        // Only a handler request (no request bit) holds a handler in its identifier word; a tagged
        // request holds its tag there.
        const bool request = (flags & btkBus::kRequest) != 0;
        void* identifier = node->sideQueue;
        // Cleared before the node moves on, so it does not carry the handler pointer into the
        // handler's queue.
        node->sideQueue = nullptr;
        if (!request && identifier != nullptr) {
            auto* handler = static_cast<btkEvHandler*>(identifier);
            handler->Deliver(node);
            // Gives up the reference taken by PostHandlerRequest. The node is not freed here,
            // because Deliver has taken it over.
            handler->Release();
            continue;
        }
        if (!posted.delivered) {
            btkEvListener listener = GetEventBus()->ListenerOf(node->code, node->value);
            if (listener != nullptr) {
                void* data = request && identifier != nullptr ? identifier : node->userData;
                btk_ev_delivery()(node->code, node->value, data, flags & btkBus::kDeliveryBits, listener);
            }
        }
        btkNtfFreeNode(node);
    }
    held.lock();
    taking_ -= static_cast<int32_t>(nodes.size());
}

void btkThrPool::Wake() {
    std::lock_guard<std::mutex> held(guard_);
    woken_ = true;
    posted_.notify_one();
}

void btkThrPool::RunEnded() {
    std::lock_guard<std::mutex> held(guard_);
    --running_;
}

// The caller holds guard_. A due time of 0 means at once.
bool btkThrPool::HasDueWork(int64_t now) const {
    for (EvEventT* record : records_) {
        const int64_t due = record->dueTime.load(std::memory_order_relaxed);
        if (due == 0 || due <= now) {
            return true;
        }
    }
    return false;
}

// Looks every 100 microseconds. A run started by the loop must not call it: running_ counts that
// run until it ends, so it would wait for itself.
void btkThrPool::Settle() {
    for (;;) {
        {
            std::lock_guard<std::mutex> held(guard_);
            if (taking_ == 0 && running_ == 0 && nodes_.empty() && !HasDueWork(btk_ev_now())) {
                return;
            }
            woken_ = true;
            posted_.notify_one();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void btkThrPool::Loop() {
    std::vector<EvEventT*> due_now;
    std::unique_lock<std::mutex> held(guard_);
    for (;;) {
        if (!nodes_.empty()) {
            RunNodes(held);
            continue;
        }
        const int64_t now = btk_ev_now();
        int64_t next = INT64_MAX;
        for (size_t i = 0; i < records_.size();) {
            EvEventT* record = records_[i];
            const int64_t due = record->dueTime.load(std::memory_order_relaxed);
            if (due == 0 || due <= now) {
                due_now.push_back(record);
                // The last record fills the gap and i stays, so that one is looked at next: with
                // A, B, C and A due, the list becomes C, B and C is checked at index 0. The order
                // of records is not kept.
                records_[i] = records_.back();
                records_.pop_back();
            } else {
                next = due < next ? due : next;
                ++i;
            }
        }
        if (!due_now.empty()) {
            // Counted as running before the lock goes, so that Settle never sees a gap.
            taking_ += static_cast<int32_t>(due_now.size());
            held.unlock();
            for (EvEventT* record : due_now) {
                // The record may decline the run; it then only leaves the taking_ count.
                const bool run = record->TakeForRun();
                held.lock();
                --taking_;
                if (run) {
                    ++running_;
                }
                held.unlock();
                if (run) {
                    // Called without the guard, so that the run can post again or report its end
                    // through RunEnded, which both lock it.
                    record->kickFn(record);
                }
            }
            due_now.clear();
            held.lock();
            continue;
        }
        // Cleared under the same hold as the scan, so a later post sets it again and ends the
        // wait. The earliest due time only decides whether the wait is sliced, not how long it
        // lasts.
        woken_ = false;
        if (next == INT64_MAX) {
            posted_.wait(held, [this] { return woken_; });
        } else {
            posted_.wait_for(held, kClockLookSlice, [this] { return woken_; });
        }
    }
}
