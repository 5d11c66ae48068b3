// Notification queues over the runtime's MPSC queue: the plain queue with a put-back list, the
// signal queue of a queue event record, whose first push wakes the record, and the side queue of one
// event object, which a marker node splices into the queue of the record that dispatches the object.
#pragma once

#include "basictk/asyncore/srcaevents/ev_node.h"
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"

#include <atomic>
#include <mutex>

class EvEventT;
class EvQueueEventT;
class btkRefCountable;

class btkNotifyQueue : public btkMPSCQueueImpl {
public:
    btkNotifyQueue() = default;
    // Releases every node still queued or put back.
    ~btkNotifyQueue() override;

    void PushNode(btkNtfNode* node) { Push(node); }
    // The put-back list first, then the queue. One consumer at a time.
    bool Take(btkNtfNode** out);
    // The consumer gives a node back; it is taken again before anything queued.
    void PutBack(btkNtfNode* node);
    // Called when a push made the queue non-empty while its consumer was idle.
    virtual void Wake() {}

protected:
    int Activate(void* item) override;
    void Notify(int result) override;
    void DrainAll();

private:
    btkNtfNode* put_back_ = nullptr;
};

class btkNtfSubQueue : public btkNotifyQueue {
public:
    EvQueueEventT* AttachedRecord() const { return attached_; }
    void Attach(EvQueueEventT* record) { attached_ = record; }

protected:
    EvQueueEventT* attached_ = nullptr;
};

class btkNtfSignalQueue : public btkNtfSubQueue {
public:
    explicit btkNtfSignalQueue(EvQueueEventT* record) { attached_ = record; }
    ~btkNtfSignalQueue() override { DrainAll(); }
    void Wake() override;
    // In waiting mode an empty queue blocks its consumer until work arrives or the wait runs out.
    bool OnEmpty() override;
};

// The private queue of one event object. While attached to a record, each first push after the queue
// went idle sends a marker node into the record's queue; the record's dispatch then drains this queue
// in place of the marker, so the object's notifications keep their order among those of the record.
class btkNtfSideQueue : public btkNtfSubQueue {
public:
    // Takes a reference on owner, given back when the queue's own count reaches zero.
    explicit btkNtfSideQueue(btkRefCountable* owner);
    ~btkNtfSideQueue() override;

    void Wake() override;
    // The count starts at 1 (the owner's); each marker in flight holds one more.
    void AddRef();
    void Release();
    // Makes record the one that dispatches this queue (null detaches) and sends it a marker. A drain
    // running on another thread hands over to the new record when it ends.
    void AttachTo(EvQueueEventT* record);
    // A marker of this queue reached record's dispatch on the calling thread.
    void DrainInto(EvQueueEventT* record);
    // True when the calling thread drains this queue for record now.
    bool DrainedHereBy(const EvEventT* record) const;
    // A marker node standing for this queue, holding a reference on it; null when none can be had.
    btkNtfNode* MakeMarker();

private:
    void sendMarker(EvQueueEventT* record);

    mutable std::mutex lock_;
    std::atomic<int32_t> refs_{1};
    std::atomic<EvQueueEventT*> draining_{nullptr};
    std::atomic<int32_t> drainThread_{0};
    btkRefCountable* owner_;
};
