#include "basictk/asyncore/srcaevents/ev_queues.h"

#include "basictk/asyncore/srcaevents/ev_record.h"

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
