#include "basictk/asyncore/srcaevents/ev_queues.h"

#include "basictk/asyncore/srcaevents/ev_record.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/notify.h"

namespace {
constexpr int kWakeResult = 1;
} // namespace

btkNotifyQueue::~btkNotifyQueue() {
    DrainAll();
}

void btkNotifyQueue::DrainAll() {
    btkNtfNode* node = nullptr;
    while (Take(&node)) {
        btkNtfReleaseNode(node);
    }
}

int btkNotifyQueue::Activate(void*) {
    return kWakeResult;
}

void btkNotifyQueue::Notify(int result) {
    if (result == kWakeResult) {
        Wake();
    }
}

bool btkNotifyQueue::Take(btkNtfNode** out) {
    if (put_back_ != nullptr) {
        *out = put_back_;
        put_back_ = static_cast<btkNtfNode*>(put_back_->next.load(std::memory_order_relaxed));
        return true;
    }
    void* item = nullptr;
    if (!Pop(&item)) {
        return false;
    }
    *out = static_cast<btkNtfNode*>(item);
    return true;
}

void btkNotifyQueue::PutBack(btkNtfNode* node) {
    node->next.store(put_back_, std::memory_order_relaxed);
    put_back_ = node;
}

void btkNtfSignalQueue::Wake() {
    if (attached_ != nullptr) {
        attached_->WakeRecord();
    }
}

bool btkNtfSignalQueue::OnEmpty() {
    // The base step first: it marks the consumer idle, so that the next push wakes the record.
    const bool empty = btkMPSCQueueImpl::OnEmpty();
    if (!empty || attached_ == nullptr) {
        return empty;
    }
    return !attached_->WaitForWork();
}

namespace {

// A marker released without having reached its record's dispatch (the record went) gives its
// reference back, so the object can still go.
void release_marker(void* sideQueue, void*) {
    static_cast<btkNtfSideQueue*>(sideQueue)->Release();
}

} // namespace

btkNtfSideQueue::btkNtfSideQueue(btkRefCountable* owner) : owner_(owner) {
    owner_->AddRef();
}

btkNtfSideQueue::~btkNtfSideQueue() {
    DrainAll();
}

void btkNtfSideQueue::AddRef() {
    refs_.fetch_add(1, std::memory_order_relaxed);
}

void btkNtfSideQueue::Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    btkRefCountable* owner = owner_;
    delete this;
    owner->Release();
}

btkNtfNode* btkNtfSideQueue::MakeMarker(bool fresh) {
    btkNtfNode* marker = nullptr;
    if (!fresh) {
        void* spare = nullptr;
        if (pool_.Pop(&spare)) {
            marker = static_cast<btkNtfNode*>(spare);
            marker->owner = marker;
        }
    }
    if (marker == nullptr) {
        marker = btkNtfTakeNode();
    }
    if (marker == nullptr) {
        return nullptr;
    }
    AddRef();
    marker->flags.store(btkNtf::kMarkerNode | 1, std::memory_order_relaxed);
    marker->sideQueue = this;
    marker->userData = this;
    marker->releaseCb = &release_marker;
    return marker;
}

void btkNtfSideQueue::RecycleMarker(btkNtfNode* marker) {
    // Its reference is now the drain's: the spare carries none.
    marker->next.store(nullptr, std::memory_order_relaxed);
    marker->code = 0;
    marker->value = 0;
    marker->target = nullptr;
    marker->sideQueue = nullptr;
    marker->userData = nullptr;
    marker->releaseCb = nullptr;
    marker->flags.store(1, std::memory_order_relaxed);
    pool_.PushNode(marker);
}

void btkNtfSideQueue::sendMarker(EvQueueEventT* record, bool fresh) {
    // Without a marker the nodes stay queued; the next attach or first push sends another.
    if (btkNtfNode* marker = MakeMarker(fresh)) {
        record->signalQueue.PushNode(marker);
    }
}

void btkNtfSideQueue::clearDrain() {
    draining_.store(nullptr, std::memory_order_release);
    drainThread_.store(0, std::memory_order_release);
}

void btkNtfSideQueue::Wake() {
    std::lock_guard<std::mutex> held(lock_);
    if (attached_ != nullptr) {
        sendMarker(attached_, false);
    }
}

void btkNtfSideQueue::AttachTo(EvQueueEventT* record) {
    std::lock_guard<std::mutex> held(lock_);
    attached_ = record;
    // A drain in progress sends the marker itself when it sees the change.
    if (record != nullptr && draining_.load(std::memory_order_relaxed) == nullptr) {
        sendMarker(record, true);
    }
}

bool btkNtfSideQueue::BeginDrain(EvQueueEventT* record, bool resumed) {
    std::unique_lock<std::mutex> held(lock_);
    EvQueueEventT* draining = draining_.load(std::memory_order_relaxed);
    if (record != nullptr && record == attached_) {
        if (resumed || draining == nullptr) {
            draining_.store(record, std::memory_order_release);
            drainThread_.store(btk_thread_id(), std::memory_order_release);
        }
        return true;
    }
    if (record == nullptr) {
        if (attached_ == draining || attached_ == nullptr) {
            clearDrain();
            if (attached_ != nullptr) {
                // Still ours: the stack keeps the queue, and its drain reference, for the next run.
                return true;
            }
        } else {
            sendMarker(attached_, true);
            clearDrain();
        }
        held.unlock();
        Release();
        return false;
    }
    if (!resumed && record == draining) {
        // Moved to another record while this one drained it: the rest is the new record's.
        if (attached_ != nullptr) {
            sendMarker(attached_, true);
        }
        clearDrain();
    }
    held.unlock();
    Release();
    return false;
}

void btkNtfSideQueue::EndDrain(const EvQueueEventT* record) {
    {
        std::lock_guard<std::mutex> held(lock_);
        // A drain the queue has handed to another record since is that record's to end.
        if (draining_.load(std::memory_order_relaxed) == record &&
            drainThread_.load(std::memory_order_relaxed) == btk_thread_id()) {
            clearDrain();
        }
    }
    Release();
}

bool btkNtfSideQueue::DrainedHereBy(const EvEventT* record) const {
    return record != nullptr && draining_.load(std::memory_order_acquire) == record &&
           drainThread_.load(std::memory_order_acquire) == btk_thread_id();
}
