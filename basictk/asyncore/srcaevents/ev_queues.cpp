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

btkNtfNode* btkNtfSideQueue::MakeMarker() {
    btkNtfNode* marker = btkNtfTakeNode();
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

void btkNtfSideQueue::sendMarker(EvQueueEventT* record) {
    // Without a marker the nodes stay queued; the next attach or first push sends another.
    if (btkNtfNode* marker = MakeMarker()) {
        record->signalQueue.PushNode(marker);
    }
}

void btkNtfSideQueue::Wake() {
    std::lock_guard<std::mutex> held(lock_);
    if (attached_ != nullptr) {
        sendMarker(attached_);
    }
}

void btkNtfSideQueue::AttachTo(EvQueueEventT* record) {
    std::lock_guard<std::mutex> held(lock_);
    attached_ = record;
    // A drain in progress sends the marker itself when it sees the change.
    if (record != nullptr && draining_.load(std::memory_order_relaxed) == nullptr) {
        sendMarker(record);
    }
}

bool btkNtfSideQueue::DrainedHereBy(const EvEventT* record) const {
    return record != nullptr && draining_.load(std::memory_order_acquire) == record &&
           drainThread_.load(std::memory_order_acquire) == btk_thread_id();
}

void btkNtfSideQueue::DrainInto(EvQueueEventT* record) {
    {
        std::lock_guard<std::mutex> held(lock_);
        // A stale marker (the queue moved on), or a drain already running further up this thread or
        // on another: that drain delivers what is here.
        if (attached_ != record || draining_.load(std::memory_order_relaxed) != nullptr) {
            return;
        }
        draining_.store(record, std::memory_order_release);
        drainThread_.store(btk_thread_id(), std::memory_order_release);
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> held(lock_);
            if (attached_ != record) {
                break;
            }
        }
        btkNtfNode* node = nullptr;
        if (!Take(&node)) {
            break;
        }
        record->DeliverNode(node, false);
    }
    std::lock_guard<std::mutex> held(lock_);
    draining_.store(nullptr, std::memory_order_release);
    drainThread_.store(0, std::memory_order_release);
    if (attached_ != nullptr && attached_ != record) {
        sendMarker(attached_);
    }
}
