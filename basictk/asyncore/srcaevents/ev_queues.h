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
    // Asked by a record's dispatch before each take from this queue on its queue stack; record null
    // when the dispatcher gives up its stack. False: the dispatcher drops the queue from its stack.
    virtual bool BeginDrain(EvQueueEventT* record, bool /*resumed*/) { return record == attached_; }
    // The dispatch that took this queue onto its stack found it empty.
    virtual void EndDrain(const EvQueueEventT* /*record*/) {}
    // A marker node of this queue reached its record's dispatch.
    virtual void RecycleMarker(btkNtfNode* /*marker*/) {}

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
// went idle sends a marker node into the record's queue; the record's dispatch then takes this queue
// onto its queue stack in place of the marker and drains it, so the object's notifications keep their
// order among those of the record.
class btkNtfSideQueue : public btkNtfSubQueue {
public:
    // Takes a reference on owner, given back when the queue's own count reaches zero.
    explicit btkNtfSideQueue(btkRefCountable* owner);
    ~btkNtfSideQueue() override;

    void Wake() override;
    // The count starts at 1 (the owner's); each marker in flight holds one more, which becomes the
    // reference of the drain it starts and goes when that drain ends.
    void AddRef();
    void Release();
    int32_t RefCount() const { return refs_.load(std::memory_order_acquire); }
    // Makes record the one that dispatches this queue (null detaches) and sends it a marker. A drain
    // in progress hands over to the new record at its next take instead.
    void AttachTo(EvQueueEventT* record);
    bool BeginDrain(EvQueueEventT* record, bool resumed) override;
    void EndDrain(const EvQueueEventT* record) override;
    void RecycleMarker(btkNtfNode* marker) override;
    // True when the calling thread drains this queue for record now.
    bool DrainedHereBy(const EvEventT* record) const;
    // A marker node standing for this queue, holding a reference on it; from the pool unless fresh.
    // Null when none can be had.
    btkNtfNode* MakeMarker(bool fresh);

private:
    void sendMarker(EvQueueEventT* record, bool fresh);
    void clearDrain();

    mutable std::mutex lock_;
    std::atomic<int32_t> refs_{1};
    std::atomic<EvQueueEventT*> draining_{nullptr};
    std::atomic<int32_t> drainThread_{0};
    btkRefCountable* owner_;
    // Spare markers; taken under lock_, given back by the dispatch that met them.
    btkNotifyQueue pool_;
};
